// The file viewer over a generated windows-1251 protocol of
// ZAVEK_VIEWER_BENCH_MIB mebibytes (4096 by default), in the same run:
//   - searching an absent text: our search against memmem over the same
//     mapping (goal: ratio memmem time / ours >= 0.5);
//   - counting lines: our index against `wc -l` (goal: ratio >= 0.8);
//   - the peak resident memory of the process: run with
//     --benchmark_filter=Lantern alone, at 256 and at 4096 MiB, it stays flat.
#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "TextDocument.h"
#include "platform/Cp1251.h"

namespace {

std::string BenchFile() {
  static const std::string path = [] {
    const char* mib = std::getenv("ZAVEK_VIEWER_BENCH_MIB");
    const int64_t size = (mib ? std::atoll(mib) : 4096) << 20;
    const std::string p = (std::filesystem::temp_directory_path() / ("zavek_viewer_bench_" + std::to_string(size))).string();
    std::error_code ec;
    if (std::filesystem::file_size(p, ec) == static_cast<uintmax_t>(size)) return p;
    std::string block;
    for (int i = 0; block.size() < (8u << 20); ++i)
      block += zavek::Utf8ToCp1251("Запись " + std::to_string(i) +
                                   ": ПРЕДУПРЕЖДЕНИЕ. Адрес не найден в справочнике ФИАС, поле ADDR\r\n");
    FILE* f = std::fopen(p.c_str(), "wb");
    for (int64_t written = 0; written < size;) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(size - written, static_cast<int64_t>(block.size())));
      std::fwrite(block.data(), 1, n, f);
      written += static_cast<int64_t>(n);
    }
    std::fclose(f);
    return p;
  }();
  return path;
}

double PeakRssMib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

const std::string kAbsent = zavek::Utf8ToCp1251("СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ");

void LanternFindAbsent(benchmark::State& state) {
  zavek::lantern::TTextDocument doc(BenchFile());
  for (auto _ : state) {
    const auto f = doc.FindBytes(kAbsent, 0, {true, false, false}, [](int64_t, int64_t, int64_t) { return true; });
    benchmark::DoNotOptimize(f.Offset);
  }
  state.SetBytesProcessed(state.iterations() * doc.Size());
  state.counters["peak_rss_mib"] = PeakRssMib();
}

void MemmemFindAbsent(benchmark::State& state) {
  const std::string path = BenchFile();
  const int fd = ::open(path.c_str(), O_RDONLY);
  const size_t size = std::filesystem::file_size(path);
  const char* p = static_cast<const char*>(::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0));
  for (auto _ : state) benchmark::DoNotOptimize(::memmem(p, size, kAbsent.data(), kAbsent.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
  ::munmap(const_cast<char*>(p), size);
  ::close(fd);
}

void LanternCountLines(benchmark::State& state) {
  for (auto _ : state) {
    zavek::lantern::TTextDocument doc(BenchFile());
    benchmark::DoNotOptimize(doc.LineCount([](int64_t, int64_t, int64_t) { return true; }));
  }
  state.counters["peak_rss_mib"] = PeakRssMib();
}

void WcCountLines(benchmark::State& state) {
  const std::string command = "wc -l < '" + BenchFile() + "'";
  for (auto _ : state) {
    FILE* pipe = ::popen(command.c_str(), "r");
    char buf[64] = {};
    benchmark::DoNotOptimize(std::fgets(buf, sizeof buf, pipe));
    ::pclose(pipe);
  }
}

// Interleaved, so both sides of each ratio see the same cache and load.
BENCHMARK(LanternFindAbsent)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(MemmemFindAbsent)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LanternCountLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WcCountLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
