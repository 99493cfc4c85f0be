// Registration throughput: 8 workers register 1,000,000 5KO findings each
// through their own agents into their own logger files, against the same
// records appended by 8 threads to one file with a mutex around fwrite (what
// a plain locked logger would do). Counters:
//   findings/s   agent findings per second (all threads, wall clock)
//   base/s       the locked fwrite's records per second
//   ratio        findings/s over base/s (goal >= 1.0)
//   allocs/finding  operator new calls per finding while registering (goal 0)
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "logging/Logger2.h"
#include "logging/LoggerSeams.h"
#include "metadata/model/MDOMetadata.h"
#include "datafiles/BufferLibrary.h"
#include "rules/ExpressionContext.h"

namespace zavek::bench {
namespace {

// Runs two timed phases over equal numbers of records and reports them as counters. In the first,
// each thread registers through its own agent, data set and writer, sharing only the operation and
// the field; in the second, the threads format similar records and append them to one file under a
// mutex. Loading the buffer library, starting the logger and one warming finding per agent come
// before the first clock starts. Both phases include closing their files, so the rates compare
// finished output.
constexpr int kThreads = 8;
constexpr int kFindings = 1'000'000;

// BuffWriteLogKO returns a reference to the pointer, which is how the benchmark installs a writer
// after construction. The pointer does not own the writer; the ST one stays null.
class TBenchKO final : public ILoggerDataSetKO {
 public:
  TBenchKO() { FFiles.push_back({"/in/data.txt", "0", false}); }
  const std::string& Id() const override { return FId; }
  std::vector<TLoggerKOFile>& Files() override { return FFiles; }
  const TLoggerKOPosition& Position() const override { return FPos; }
  TBufferWriter*& BuffWriteLogKO() override { return FKO; }
  TBufferWriter* BuffWriteLogST() const override { return FST; }
  const std::vector<std::string>& FieldIds() const override { return FFields; }

 private:
  std::string FId = "KO";
  std::vector<TLoggerKOFile> FFiles;
  TLoggerKOPosition FPos{0, 1, -1, 0};
  TBufferWriter* FKO = nullptr;
  TBufferWriter* FST = nullptr;
  std::vector<std::string> FFields{"ACC", "SUM"};
};

// Plays both the operation and a list holding just itself, so Item ignores its index. Main is
// mutable and Item casts const away because the const interface methods must return non-const
// pointers. The findings name the per-thread sets, not Main.
class TBenchOperation final : public ILoggerOperation, public ILoggerOperationList {
 public:
  const std::string& UniqueID() const override { return FId; }
  const std::string& OperID() const override { return FId; }
  int32_t Position() const override { return 1; }
  enumTypeOperation TypeOperation() const override { return toCONV; }
  enumTypeOperationData TypeOperationDataMax() const override { return todESDasESD; }
  bool IndexingMode() const override { return false; }
  enumControlTehnologyStepKind ControlStep() const override { return ctsControlByKO; }
  void SetRowStateDSKO(enumRowState) override {}
  int32_t& StatIndex() override { return FStat; }
  int32_t DataSetKOCount() const override { return 1; }
  ILoggerDataSetKO* DataSetKO(int32_t) const override { return &Main; }
  ILoggerDataSetKO* DSKOI_A() const override { return &Main; }
  int32_t DataSetCount() const override { return 0; }
  ILoggerDataSet* DataSet(int32_t) const override { return nullptr; }
  int32_t Count() const override { return 1; }
  ILoggerOperation* Item(int32_t) const override { return const_cast<TBenchOperation*>(this); }

  mutable TBenchKO Main;

 private:
  std::string FId = "OP1";
  int32_t FStat = -1;
};

const char kMessage[] = "\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5 \xED\xE5 \xF1\xEE\xEE\xF2\xE2\xE5\xF2\xF1\xF2\xE2\xF3\xE5\xF2";
// The literal is split so that the digits after \x01 are not taken into the hex escape. The value
// holds 17 bytes, among them the byte the writers use as field separator.
const char kValue[] = "40817810\x01" "00000001";

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_RegisterKO(benchmark::State& state) {
  // Static, so the library is loaded once per process however often the benchmark is repeated.
  static const bool loaded = BufferLibraryLoad();
  if (!loaded) {
    state.SkipWithError(BufferLibraryError().c_str());
    return;
  }
  BuildReservedErrors(ReservedErrors.Items);
  // Must follow the building of the table, whose entries it changes for the one error kind
  // registered below.
  for (auto& c : ReservedErrors.Items[errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT].Critical) c.Level = eclContinue;
  const std::string folder = (std::filesystem::temp_directory_path() / "zavek_bench_logging").string();
  std::filesystem::create_directories(folder);

  for (auto _ : state) {
    TAppParams appParams;
    TMDOMetadata md{appParams};
    md.OperationModes().ErrorLimit = 0;
    TBenchOperation op;
    TLogger2 logger;
    logger.SetTempFolder(folder);
    logger.Start(&md, &op);
    std::vector<TLoggerAgent*> agents;
    // Held by pointer so that the addresses given to the findings and sets stay put while the
    // vectors grow.
    std::vector<std::unique_ptr<TBenchKO>> sets;
    std::vector<std::unique_ptr<TBufferWriter>> writers;
    for (int t = 0; t < kThreads; ++t) {
      agents.push_back(logger.AgentNew(&md, &op));
      sets.push_back(std::make_unique<TBenchKO>());
      writers.push_back(NewBufferWriter("\x01", "\x02", 10'000'000,
                                        folder + "/agent" + std::to_string(t) + ".LOG", true));
      sets.back()->BuffWriteLogKO() = writers.back().get();
    }
    // The size is given without the terminator: 18 - 1 = 17 bytes. All threads read this one
    // field, so it must outlive them.
    const TLoggerKOField field{"ACC", std::string_view(kValue, sizeof kValue - 1), "4081781000000001"};

    // Warm the scratch blocks, then count from zero.
    for (int t = 0; t < kThreads; ++t)
      agents[t]->AddError_KO({.Operation = &op,
                              .DataSetKO = sets[t].get(),
                              .ErrorKind = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                              .LogLevel = llDECISION_MAKING,
                              .MsgPrfx = empNesootv,
                              .CriticalApply = true,
                              .RowNumberKO = 0,
                              .ErrMessage = kMessage,
                              .FieldKO = &field});
    // Taken after the warming findings. Starting the threads still falls inside the count, but 40
    // such allocations over 8,000,000 findings would show as only 0.000005.
    const uint64_t allocBefore = gAllocations.load();
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (int r = 1; r <= kFindings; ++r)
          agents[t]->AddError_KO({.Operation = &op,
                                  .DataSetKO = sets[t].get(),
                                  .ErrorKind = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                                  .LogLevel = llDECISION_MAKING,
                                  .MsgPrfx = empNesootv,
                                  .CriticalApply = true,
                                  .RowNumberKO = r,
                                  .ErrMessage = kMessage,
                                  .FieldKO = &field});
      });
    for (auto& th : threads) th.join();
    // Read before the agents are gathered and the writers destroyed, so the count covers
    // registration only.
    const uint64_t allocs = gAllocations.load() - allocBefore;
    const double registerSec = Seconds(start);
    for (auto* a : agents) logger.AgentGetInfo(*a, true);
    // Destroying the writers here puts their closing work inside agentSec, which runs from the
    // same start as registerSec. The sets' writer pointers are dead from now on, so no finding may
    // be registered through them.
    writers.clear();
    const double agentSec = Seconds(start);
    state.counters["register s"] = registerSec;

    // The baseline: the same records, formatted per finding, appended to one
    // file under a mutex.
    std::FILE* f = std::fopen((folder + "/locked.LOG").c_str(), "wb");
    std::mutex lock;
    // Restarted after the file is open, as the agents' writers were also opened before their
    // clock.
    start = std::chrono::steady_clock::now();
    // All of these were joined above; destroying a joinable thread would end the program.
    threads.clear();
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        // One buffer per thread. put does not check bounds, so a record must fit: the longest,
        // with r = 1,000,000, takes 76 bytes of text and 16 separators, 92 in all.
        char rec[512];
        for (int r = 1; r <= kFindings; ++r) {
          char* p = rec;
          auto put = [&](std::string_view s, char sep) {
            std::memcpy(p, s.data(), s.size());
            p += s.size();
            *p++ = sep;
          };
          put("", '\x01');
          put("564", '\x01');
          put("0", '\x01');
          put("0", '\x01');
          // to_chars writes no terminator and returns the end of the digits, so the separator is
          // added by hand.
          p = std::to_chars(p, p + 24, r).ptr;
          *p++ = '\x01';
          put("ACC", '\x01');
          // The same value with its separator byte written as a backslash and 1, making 18 bytes.
          put("40817810\\100000001", '\x01');
          put("4081781000000001", '\x01');
          put(kMessage, '\x01');
          put("", '\x01');
          put("", '\x01');
          put("", '\x01');
          put("0", '\x01');
          put("", '\x01');
          put("", '\x01');
          put("0", '\x02');
          // Taken after formatting, so the threads wait for each other only around the write and
          // records cannot mix.
          std::lock_guard<std::mutex> g(lock);
          std::fwrite(rec, 1, static_cast<size_t>(p - rec), f);
        }
      });
    for (auto& th : threads) th.join();
    // Closed before the clock is read, so flushing the stdio buffer counts too.
    std::fclose(f);
    const double baseSec = Seconds(start);

    const double total = double(kThreads) * kFindings;
    state.counters["findings/s"] = total / agentSec;
    state.counters["base/s"] = total / baseSec;
    // Both phases have the same total, so the rates' quotient reduces to the times: 6 s for the
    // baseline against 4 s for the agents gives 1.5.
    state.counters["ratio"] = baseSec / agentSec;
    state.counters["allocs/finding"] = double(allocs) / total;
    logger.Stop();
  }
  std::filesystem::remove_all(folder);
}
// One iteration already handles 16,000,000 records. Its reported time spans set-up and both
// phases, so the counters are the figures to read.
BENCHMARK(BM_RegisterKO)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zavek::bench
