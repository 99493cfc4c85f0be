// The compressor that packs each data file of an output carrier into a zip of
// its own: TShellZip::Zip of a large text file against zlib's raw deflate of
// the same bytes at the same level (zlib's default, the zip writer's), with
// the CRC-32 a zip entry needs and the output written to a file. Goal: the
// zip at least 0.9 times as fast (BM_ZlibDeflate time / BM_ShellZip time).
// The text is 64 MB unless ZAVEK_BENCH_ZIP_MB says otherwise (1024 for the
// full measurement).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/ShellZip.h"

namespace zavek {
namespace {

long ZipMegabytes() {
  const char* v = std::getenv("ZAVEK_BENCH_ZIP_MB");
  return v && *v ? std::atol(v) : 64;
}

struct TZipBenchFolder {
  TZipBenchFolder() {
    Path = (std::filesystem::temp_directory_path() / ("zavek_zip_bench_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(Path);
  }
  ~TZipBenchFolder() { std::filesystem::remove_all(Path); }
  std::string Path;
};

TZipBenchFolder& Folder() {
  static TZipBenchFolder folder;
  return folder;
}

// Delimited records of words and numbers, as delivered data files look.
const std::string& TextFile() {
  static const std::string path = [] {
    const std::string p = Folder().Path + "/data.txt";
    static const char* const words[] = {"Иванов", "Петров", "Сидорова", "Москва", "Тверь",  "улица",
                                        "счет",   "оплата", "договор",  "ООО",    "АО",     "итого"};
    std::ofstream out(p, std::ios::binary);
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    std::string block;
    const long total = ZipMegabytes() << 20;
    for (long written = 0; written < total;) {
      block.clear();
      while (block.size() < (1 << 20)) {
        block += std::to_string(next() % 100000000) + "|" + words[next() % 12] + "|" + words[next() % 12] + "|" +
                 std::to_string(next() % 100000) + "." + std::to_string(next() % 100) + "|" +
                 std::to_string(1 + next() % 28) + ".0" + std::to_string(1 + next() % 9) + ".2024\r\n";
      }
      out.write(block.data(), std::streamsize(block.size()));
      written += long(block.size());
    }
    return p;
  }();
  return path;
}

void BM_ShellZip(benchmark::State& state) {
  const std::string src = TextFile();
  const int64_t size = int64_t(std::filesystem::file_size(src));
  TShellZip zip;
  for (auto _ : state) zip.Zip(src, Folder().Path + "/data.txt.zip", size);
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["packed"] = double(std::filesystem::file_size(Folder().Path + "/data.txt.zip"));
}

void BM_ZlibDeflate(benchmark::State& state) {
  const std::string src = TextFile();
  const int64_t size = int64_t(std::filesystem::file_size(src));
  std::vector<char> in(1 << 20), out(1 << 20);
  size_t packed = 0;
  for (auto _ : state) {
    const int fd = ::open(src.c_str(), O_RDONLY);
    const int outFd = ::open((Folder().Path + "/data.deflate").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    uLong crc = crc32(0, nullptr, 0);
    packed = 0;
    for (;;) {
      const ssize_t got = ::read(fd, in.data(), in.size());
      const int flush = got <= 0 ? Z_FINISH : Z_NO_FLUSH;
      if (got > 0) crc = crc32(crc, reinterpret_cast<const Bytef*>(in.data()), uInt(got));
      z.next_in = reinterpret_cast<Bytef*>(in.data());
      z.avail_in = got > 0 ? uInt(got) : 0;
      int rc;
      do {
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        rc = deflate(&z, flush);
        const size_t have = out.size() - z.avail_out;
        packed += have;
        if (have && ::write(outFd, out.data(), have) < 0) state.SkipWithError("write");
      } while (z.avail_out == 0);
      if (flush == Z_FINISH && rc == Z_STREAM_END) break;
    }
    deflateEnd(&z);
    ::fsync(outFd);
    ::close(outFd);
    ::close(fd);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["packed"] = double(packed);
}

BENCHMARK(BM_ShellZip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibDeflate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zavek
