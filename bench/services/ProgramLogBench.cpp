// The program log under load: 4 threads writing 250,000 entries each, against
// the least a log can do - one write(2) of a ready entry under a std::mutex -
// in the same run and to the same kind of file.
//
// Goal: at least half as fast as the locked write(2) (ratio >= 0.5).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "platform/Cp1251.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

std::string BenchFolder() {
  static const std::string folder = [] {
    std::string pattern = "/tmp/zavek_logbench_XXXXXX";
    return std::string(::mkdtemp(pattern.data()));
  }();
  return folder;
}

// A step message as the program writes thousands of them (no path in it).
const std::string& StepMessage() {
  static const std::string m = Utf8ToCp1251("Контроль физической целостности файлов. СТАРТ. Блок 1834 обработан.");
  return m;
}
const std::string& PathMessage() {
  static const std::string m = Utf8ToCp1251("Файл /data/in/Отчет_2024.txt обработан");
  return m;
}

TZavekLog& BenchLog() {
  static TZavekLog* log = [] {
    auto* l = new TZavekLog(BenchFolder() + "/zavek.log", BenchFolder() + "/zavek_CUT.LOG");
    l->DeleteLogFiles();
    l->LogStart();
    return l;
  }();
  return *log;
}

void BM_LogMsgA(benchmark::State& state) {
  TZavekLog& log = BenchLog();
  for (auto _ : state) log.LogMsgA(StepMessage());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogMsgA)->Threads(4)->Iterations(250000)->UseRealTime();

// The baseline: the same entry (line breaks, time stamp, text) prepared
// once, written by one write(2) per call under one mutex.
void BM_WriteUnderMutex(benchmark::State& state) {
  static std::mutex lock;
  static const int fd = ::open((BenchFolder() + "/baseline.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_TRUNC, 0644);
  const std::string entry = "\r\n\r\n2024.03.05 14:07:09 " + StepMessage();
  for (auto _ : state) {
    std::lock_guard guard(lock);
    benchmark::DoNotOptimize(::write(fd, entry.data(), entry.size()));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteUnderMutex)->Threads(4)->Iterations(250000)->UseRealTime();

// For the record: entries that carry a path are searched and masked.
void BM_LogMsgAWithPath(benchmark::State& state) {
  TZavekLog& log = BenchLog();
  for (auto _ : state) log.LogMsgA(PathMessage());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogMsgAWithPath)->Threads(4)->Iterations(25000)->UseRealTime();

}  // namespace
}  // namespace zavek
