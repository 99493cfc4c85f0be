// The integrity hashes of delivered files:
//  - tallyx "/G" over one large file against `rhash --gost12-256` (the same
//    librhash digest; goal: tallyx at least as fast);
//  - many small files through the hash manager's N tasks, each against one
//    task (goal: at least 0.6·N times as fast), and through tallyx's own N
//    threads against one.
// Files live in the page cache (written just before). The sizes can be made
// smaller with ZAVEK_BENCH_BIG_MB and ZAVEK_BENCH_FILES.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "integrity/HashManager.h"
#include "platform/FileIO.h"
#include "platform/HostInfo.h"
#include "platform/Process.h"
#include "carriers/MDFile.h"

namespace zavek {
namespace {

long EnvOr(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atol(v) : fallback;
}

struct TBenchFolder {
  TBenchFolder() {
    Path = (std::filesystem::temp_directory_path() / ("zavek_carrier_bench_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(Path + "/Temp");
  }
  ~TBenchFolder() { std::filesystem::remove_all(Path); }
  std::string Path;
};

TBenchFolder& Folder() {
  static TBenchFolder folder;
  return folder;
}

const std::string& BigFile() {
  static const std::string path = [] {
    const std::string p = Folder().Path + "/big.bin";
    std::ofstream out(p, std::ios::binary);
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 2654435761u >> 13);
    for (long mb = 0; mb < EnvOr("ZAVEK_BENCH_BIG_MB", 1024); ++mb) out.write(block.data(), std::streamsize(block.size()));
    return p;
  }();
  return path;
}

const std::vector<std::string>& SmallFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    std::filesystem::create_directories(Folder().Path + "/small");
    std::string data(4096, 'x');
    for (long i = 0; i < EnvOr("ZAVEK_BENCH_FILES", 10000); ++i) {
      out.push_back(Folder().Path + "/small/f" + std::to_string(i) + ".dat");
      data[0] = char(i);
      std::ofstream(out.back(), std::ios::binary).write(data.data(), std::streamsize(data.size()));
    }
    return out;
  }();
  return files;
}

std::string Tallyx() { return ProgramFolder() + "tallyx"; }

void RunTimed(benchmark::State& state, const std::string& program, const std::vector<std::string>& args) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (RunProgramAndWait(program, args) != 0) state.SkipWithError("the program failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void BM_TallyxBigFile(benchmark::State& state) {
  const std::string list = Folder().Path + "/big.lst";
  WriteFileAtomic(list, BigFile() + "\r\n");
  RunTimed(state, Tallyx(), {"-F", list, Folder().Path + "/big.sum", "/G"});
  state.SetBytesProcessed(int64_t(state.iterations()) * EnvOr("ZAVEK_BENCH_BIG_MB", 1024) << 20);
}
BENCHMARK(BM_TallyxBigFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RhashBigFile(benchmark::State& state) {
  RunTimed(state, "rhash", {"--gost12-256", "-o", Folder().Path + "/big.rhash", BigFile()});
  state.SetBytesProcessed(int64_t(state.iterations()) * EnvOr("ZAVEK_BENCH_BIG_MB", 1024) << 20);
}
BENCHMARK(BM_RhashBigFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

class TBenchProject : public IHashProject {
 public:
  enumHashSumLEN HashSumLen() const override { return hsLEN256; }
  void ResetCompletedTasks() override {}
  void TaskCompleted() override {}
  bool IsWorkWithCarrier() const override { return false; }
};

// The manager with N hash tasks over the small files, one tool run per file.
void BM_ManagerTasks(benchmark::State& state) {
  const std::vector<std::string>& names = SmallFiles();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<TMDFile>> files;
    for (const std::string& n : names) {
      files.push_back(std::make_unique<TMDFile>());
      files.back()->SetFullName(n);
    }
    TBenchProject project;
    TMessageQueue main;
    THashManagerSetup setup;
    setup.Project = &project;
    setup.MainQueue = &main;
    setup.ToolPath = Tallyx();
    setup.TempFolder = Folder().Path + "/Temp/";
    setup.MaxThreadHash = int(state.range(0));
    setup.CheckWorkPlace = [] { return true; };
    THashManager manager(setup);
    for (auto& f : files) manager.AddTask(f.get(), false);
    state.ResumeTiming();
    manager.Start();
    main.ProcessUntil([&] { return manager.Finished(); });
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
}
BENCHMARK(BM_ManagerTasks)
    ->Arg(1)
    ->Arg(std::max(2, ProcessorCount()))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// tallyx with N threads over one list of the small files.
void BM_TallyxThreads(benchmark::State& state) {
  std::string list;
  for (const std::string& n : SmallFiles()) list += n + "\r\n";
  WriteFileAtomic(Folder().Path + "/small.lst", list);
  RunTimed(state, Tallyx(),
           {"-F", Folder().Path + "/small.lst", Folder().Path + "/small.sum", "/G", "/T:" + std::to_string(state.range(0))});
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(SmallFiles().size()));
}
BENCHMARK(BM_TallyxThreads)
    ->Arg(1)
    ->Arg(std::max(2, ProcessorCount()))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace zavek
