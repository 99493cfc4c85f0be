// The buffer library against the plain system calls it stands in for, on a
// 1 GB file in the page cache. Both sides of each pair read every byte (they
// sum it) or write every byte. The library is used as the program uses it:
// loaded from libkeelson.so and called through the shared abstract classes.
//
// The data file lives under /tmp and is made on the first run.
//
// Goal: each of the library's sides at least half as fast as the plain
// system calls (ratio >= 0.5).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "datafiles/BufferLibraryBind.h"
#include "datafiles/BufferLibrary.h"

namespace zavek {
namespace {

constexpr int64_t kFileSize = int64_t{1} << 30;
constexpr size_t kChunk = 1 << 20;
constexpr int kRandomReads = 100000;
constexpr int kRandomLen = 4096;
constexpr int kRecordLen = 100;

std::string Folder() {
  const char* dir = std::getenv("ZAVEK_BENCH_DIR");
  std::string folder = dir && *dir ? dir : "/tmp/zavek_bench_buffers";
  ::mkdir(folder.c_str(), 0755);
  return folder + "/";
}

[[gnu::noinline]] uint64_t SumBytes(const char* p, size_t n) {
  uint64_t s = 0;
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) s += u[i];
  return s;
}

void ReadAll(int fd, char* buf) {
  while (::read(fd, buf, kChunk) > 0) {
  }
}

// The 1 GB data file, made once and read once so that it is in the page cache.
const std::string& DataFile() {
  static const std::string path = [] {
    std::string p = Folder() + "data_1g.bin";
    struct stat st;
    if (::stat(p.c_str(), &st) != 0 || st.st_size != kFileSize) {
      int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      std::vector<char> chunk(kChunk);
      std::mt19937 rng(3);
      for (int64_t done = 0; done < kFileSize; done += kChunk) {
        for (auto& c : chunk) c = static_cast<char>(rng());
        if (::write(fd, chunk.data(), kChunk) != static_cast<ssize_t>(kChunk)) std::abort();
      }
      ::close(fd);
    }
    std::vector<char> buf(kChunk);
    int fd = ::open(p.c_str(), O_RDONLY);
    ReadAll(fd, buf.data());
    ::close(fd);
    return p;
  }();
  return path;
}

// ---- sequential reading -----------------------------------------------------

void BM_SequentialRead_Manager(benchmark::State& state) {
  BindBufferLibraryOrAbort();
  const std::string& path = DataFile();
  auto reader = NewFileBufferManager("", fbomRead);
  for (auto _ : state) {
    reader->OpenFileName(path, fbomRead);
    uint64_t sum = 0;
    for (int64_t off = 0; off < kFileSize;) {
      char* p = nullptr;
      int32_t len = 0;
      reader->GetDataPtr(off, p, len);
      sum += SumBytes(p, static_cast<size_t>(len));
      off += len;
    }
    reader->Close();
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_SequentialRead_Read2(benchmark::State& state) {
  const std::string& path = DataFile();
  std::vector<char> buf(kChunk);
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    uint64_t sum = 0;
    ssize_t got;
    while ((got = ::read(fd, buf.data(), kChunk)) > 0) sum += SumBytes(buf.data(), static_cast<size_t>(got));
    ::close(fd);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

// ---- random 4 KB reads ------------------------------------------------------

const std::vector<int64_t>& RandomOffsets() {
  static const std::vector<int64_t> offsets = [] {
    std::vector<int64_t> v(kRandomReads);
    std::mt19937_64 rng(5);
    for (auto& o : v) o = static_cast<int64_t>(rng() % static_cast<uint64_t>(kFileSize - kRandomLen));
    return v;
  }();
  return offsets;
}

uint64_t ReadRandom(TFileBufferManager& reader) {
  uint64_t sum = 0;
  for (int64_t off : RandomOffsets()) {
    int32_t left = kRandomLen;
    while (left > 0) {  // a read that crosses a block edge takes two windows
      char* p = nullptr;
      int32_t len = 0;
      reader.GetDataPtr(off, p, len);
      const int32_t n = std::min(len, left);
      sum += SumBytes(p, static_cast<size_t>(n));
      off += n;
      left -= n;
    }
  }
  return sum;
}

// The reader stays open, as the index files keep theirs: after the first
// pass the blocks touched are mapped.
void BM_RandomRead_Manager(benchmark::State& state) {
  BindBufferLibraryOrAbort();
  auto reader = NewFileBufferManager("", fbomRead);
  reader->SetReadMode(fbmReadRundom);
  reader->OpenFileName(DataFile(), fbomRead);
  // Passes before timing map the blocks and let the system settle its page
  // tables for them.
  for (int pass = 0; pass < 3; ++pass) benchmark::DoNotOptimize(ReadRandom(*reader));
  for (auto _ : state) benchmark::DoNotOptimize(ReadRandom(*reader));
  state.SetBytesProcessed(state.iterations() * kRandomReads * int64_t{kRandomLen});
}

// A new reader for every pass: each block touched is mapped anew.
void BM_RandomRead_ManagerCold(benchmark::State& state) {
  BindBufferLibraryOrAbort();
  auto reader = NewFileBufferManager("", fbomRead);
  reader->SetReadMode(fbmReadRundom);
  for (auto _ : state) {
    reader->OpenFileName(DataFile(), fbomRead);
    benchmark::DoNotOptimize(ReadRandom(*reader));
    reader->Close();
  }
  state.SetBytesProcessed(state.iterations() * kRandomReads * int64_t{kRandomLen});
}

void BM_RandomRead_Pread(benchmark::State& state) {
  int fd = ::open(DataFile().c_str(), O_RDONLY);
  std::vector<char> buf(kRandomLen);
  for (int pass = 0; pass < 3; ++pass)
    for (int64_t off : RandomOffsets())
      if (::pread(fd, buf.data(), kRandomLen, off) != kRandomLen) std::abort();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (int64_t off : RandomOffsets()) {
      if (::pread(fd, buf.data(), kRandomLen, off) != kRandomLen) std::abort();
      sum += SumBytes(buf.data(), kRandomLen);
    }
    benchmark::DoNotOptimize(sum);
  }
  ::close(fd);
  state.SetBytesProcessed(state.iterations() * kRandomReads * int64_t{kRandomLen});
}

// ---- writing 1 GB of 100-byte records -----------------------------------------

std::string OutFile() { return Folder() + "out_1g.bin"; }

void BM_WriteRecords_Writer(benchmark::State& state) {
  BindBufferLibraryOrAbort();
  const int32_t bufferSize = static_cast<int32_t>(state.range(0));
  char record[kRecordLen];
  for (int i = 0; i < kRecordLen; ++i) record[i] = static_cast<char>('a' + i % 26);
  record[kRecordLen - 1] = '\n';
  for (auto _ : state) {
    auto writer = NewBufferWriter(nullptr, nullptr, bufferSize, OutFile(), true);
    for (int64_t done = 0; done < kFileSize; done += kRecordLen) writer->Write(record, kRecordLen);
    writer->FlushBuffer(true);
    writer.reset();
    state.PauseTiming();
    ::unlink(OutFile().c_str());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_WriteRecords_Write2(benchmark::State& state) {
  std::vector<char> chunk(kChunk);
  for (size_t i = 0; i < kChunk; ++i) chunk[i] = static_cast<char>('a' + (i % kRecordLen) % 26);
  for (auto _ : state) {
    int fd = ::open(OutFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (int64_t done = 0; done < kFileSize; done += kChunk)
      if (::write(fd, chunk.data(), kChunk) != static_cast<ssize_t>(kChunk)) std::abort();
    ::close(fd);
    state.PauseTiming();
    ::unlink(OutFile().c_str());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

BENCHMARK(BM_SequentialRead_Read2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SequentialRead_Manager)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RandomRead_Pread)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RandomRead_Manager)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RandomRead_ManagerCold)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteRecords_Write2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteRecords_Writer)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace zavek
