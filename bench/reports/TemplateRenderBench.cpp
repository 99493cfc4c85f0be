// Template rendering throughput: a loop over 1,000,000 rows that a streaming
// collection yields one at a time through one reused row object (as the
// appendix collections read logger files), against the same bytes written by
// direct record-writer calls, in the same run. Counters:
//   rows/s          rendered rows per second
//   direct/s        rows per second of the direct writer calls
//   ratio           rows/s over direct/s (goal >= 0.5)
//   cpu ratio       the same over the thread's processor time, which the
//                   waits for a disk shared with other work do not blur
//   allocs/row      operator new calls per rendered row
#include <benchmark/benchmark.h>
#include <time.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "Common/Sy/SyProperty.h"
#include "datafiles/BufferLibrary.h"
#include "reports/TemplateReport.h"

namespace zavek::bench {
namespace {

constexpr int64_t kRows = 1'000'000;

class TBenchRow : public TMDSource {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  std::string GetNumber() const override { return std::to_string(Index + 1); }

  int64_t Index = 0;
  std::string FileName;  // windows-1251
  std::string Message;   // windows-1251
  int64_t Code = 0;
  bool Essential = false;
};

constexpr TSyPropInfo kBenchRowProps[] = {
    SyProp<&TBenchRow::FileName>("FileName", tkLString),
    SyProp<&TBenchRow::Message>("Message", tkLString),
    SyProp<&TBenchRow::Code>("Code"),
    SyProp<&TBenchRow::Essential>("Essential"),
};

// Yields kRows rows through one object refilled for each, as a reader of a
// logger file does.
class TBenchRows : public TMDSource {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDSourceIteratorRef GetCommonIterator() override {
    class TRows final : public IMDSourceCommonIterator {
     public:
      bool HasNext() override { return FRow.Index + 1 < kRows; }
      TMDSource* MDSource() override {
        Fill(FRow, FRow.Index + 1);
        return &FRow;
      }
      TRows() { FRow.Index = -1; }

     private:
      TBenchRow FRow;
    };
    return std::make_shared<TRows>();
  }

  static void Fill(TBenchRow& row, int64_t index) {
    row.Index = index;
    row.FileName.assign("DATA_0001.TXT");
    row.Message.assign("\xCD\xE5\xEA\xEE\xF0\xF0\xE5\xEA\xF2\xED\xEE\xE5 \xE7\xED\xE0\xF7\xE5\xED\xE8\xE5");
    row.Code = 500 + index % 7;
    row.Essential = index % 3 == 0;
  }
};

constinit const TSyClassInfo TBenchRow::ClassInfo = SyClassInfo<TBenchRow, TMDSource>("TBenchRow", kBenchRowProps);
constinit const TSyClassInfo TBenchRows::ClassInfo = SyClassInfo<TBenchRows, TMDSource>("TBenchRows");

constexpr const char* kTemplate =
    "${for Row in TBenchRows do\r\n"
    "$Row.Number$;$Row.FileName$;$Row.Code$;$Row.Essential$;$Row.Message$\r\n"
    "}";

void AppendDecimal(std::string& out, int64_t v) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

// The same bytes through the writer alone.
void WriteDirect(const std::string& path) {
  std::unique_ptr<TBufferWriter> writer = NewBufferWriter(nullptr, nullptr, 10000000, path, true);
  TBenchRow row;
  std::string number;
  for (int64_t i = 0; i < kRows; ++i) {
    TBenchRows::Fill(row, i);
    number.clear();
    AppendDecimal(number, i + 1);
    writer->Write(number.data(), static_cast<int32_t>(number.size()));
    writer->Write(";", 1);
    writer->Write(row.FileName.data(), static_cast<int32_t>(row.FileName.size()));
    writer->Write(";", 1);
    number.clear();
    AppendDecimal(number, row.Code);
    writer->Write(number.data(), static_cast<int32_t>(number.size()));
    writer->Write(";", 1);
    writer->Write(row.Essential ? "True" : "False");
    writer->Write(";", 1);
    writer->Write(row.Message.data(), static_cast<int32_t>(row.Message.size()));
    writer->Write("\r\n", 2);
  }
  writer->FlushBuffer(true);
}

double ThreadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Compares the two outputs a megabyte at a time: reading both whole would
// zero and fill 100 MB, which is what a profile of the run then shows.
bool SameFileBytes(const std::string& a, const std::string& b) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> fa(std::fopen(a.c_str(), "rb"), &std::fclose);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> fb(std::fopen(b.c_str(), "rb"), &std::fclose);
  if (!fa || !fb) return false;
  constexpr size_t kChunk = size_t{1} << 20;
  const std::unique_ptr<char[]> ba(new char[kChunk]);
  const std::unique_ptr<char[]> bb(new char[kChunk]);
  for (;;) {
    const size_t na = std::fread(ba.get(), 1, kChunk, fa.get());
    const size_t nb = std::fread(bb.get(), 1, kChunk, fb.get());
    if (na != nb || std::memcmp(ba.get(), bb.get(), na) != 0) return false;
    if (na < kChunk) return true;
  }
}

void BM_TemplateRender(benchmark::State& state) {
  if (!BufferLibraryLoad()) {
    state.SkipWithError(BufferLibraryError().c_str());
    return;
  }
  const std::string folder = (std::filesystem::temp_directory_path() / "zavek_bench_reports").string();
  std::filesystem::create_directories(folder);
  const std::string rendered = folder + "/ProtocolSPP1.txt";
  const std::string direct = folder + "/direct.txt";
  TMDReport report;
  report.LoadReportText(kTemplate);
  report.Resource().AddNew<TBenchRows>();

  using Clock = std::chrono::steady_clock;
  double renderSeconds = 0;
  double directSeconds = 0;
  double renderCpu = 0;
  double directCpu = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = gAllocations.load();
    Clock::time_point t0 = Clock::now();
    double c0 = ThreadCpuSeconds();
    report.SaveResultToFile(rendered);
    renderSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    renderCpu += ThreadCpuSeconds() - c0;
    allocations += gAllocations.load() - before;
    t0 = Clock::now();
    c0 = ThreadCpuSeconds();
    WriteDirect(direct);
    directSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    directCpu += ThreadCpuSeconds() - c0;
  }
  if (!SameFileBytes(rendered, direct)) state.SkipWithError("rendered bytes differ");
  const double rows = static_cast<double>(kRows) * static_cast<double>(state.iterations());
  state.counters["rows/s"] = rows / renderSeconds;
  state.counters["direct/s"] = rows / directSeconds;
  state.counters["ratio"] = directSeconds / renderSeconds;
  state.counters["cpu ratio"] = directCpu / renderCpu;
  state.counters["allocs/row"] = static_cast<double>(allocations) / rows;
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_TemplateRender)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zavek::bench
