// The B+tree index file against SQLite and std::map: building an index of
// distinct 128-character digest keys with three references each (sorted at
// the close, as the preliminary indexing builds; and key by key, as a table's
// grouping index), and looking every key up once in shuffled order on the
// reopened file of the sorted build.
//
// One run, release build, one file system, warm cache:
//   ZAVEK_BENCH_KEYS   number of keys (default 1,000,000)
//   ZAVEK_BENCH_DIR    folder for the files (default: the system's temporary folder)
//   ZAVEK_BENCH_BUFFER buffer bytes of our index and cache of SQLite (default 1 GiB)
//   ZAVEK_BENCH_SIZEDAT expected data size given to our Init, the first size of
//                      the file (default 0: it starts at two pages and doubles)
// SQLite works with one transaction of inserts plus CREATE INDEX, journal off,
// synchronous FULL, 65,536-byte pages, a cache equal to our buffer, and a
// prepared SELECT … WHERE key=?. Both sides flush their file to disk at the
// end of the build.
//
// Goal: building and looking up each at least as fast as SQLite
// (ratio >= 1.0); std::map shows the in-memory ceiling.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "datafiles/BufferLibraryBind.h"
#include "index/BTree.h"

namespace zavek {
namespace {

constexpr int kKeyLen = 128;

int64_t EnvNumber(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoll(v) : fallback;
}

int64_t KeyCount() { return EnvNumber("ZAVEK_BENCH_KEYS", 1000000); }
int64_t BufferBytes() { return EnvNumber("ZAVEK_BENCH_BUFFER", int64_t{1} << 30); }

std::string Folder() {
  const char* v = std::getenv("ZAVEK_BENCH_DIR");
  return v && *v ? std::string(v) : std::filesystem::temp_directory_path().string();
}

uint64_t SplitMix(uint64_t& s) {
  uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keys shaped like the program's: 128 lowercase hexadecimal digits of 512
// pseudo-random bits (distinct with overwhelming probability), one after the
// other in one buffer; and a shuffled order of look-ups.
struct TKeys {
  int64_t N = 0;
  std::string Bytes;
  std::vector<int64_t> Shuffled;
  const char* Key(int64_t i) const { return Bytes.data() + i * kKeyLen; }
};

const TKeys& Keys() {
  static const TKeys keys = [] {
    TKeys k;
    k.N = KeyCount();
    k.Bytes.resize(static_cast<size_t>(k.N) * kKeyLen);
    static const char kHex[] = "0123456789abcdef";
    uint64_t seed = 20261217;
    for (size_t i = 0; i < k.Bytes.size(); i += 16) {
      uint64_t v = SplitMix(seed);
      for (int d = 0; d < 16; ++d, v >>= 4) k.Bytes[i + static_cast<size_t>(d)] = kHex[v & 15];
    }
    k.Shuffled.resize(static_cast<size_t>(k.N));
    std::iota(k.Shuffled.begin(), k.Shuffled.end(), 0);
    std::shuffle(k.Shuffled.begin(), k.Shuffled.end(), std::mt19937_64(7));
    return k;
  }();
  return keys;
}

std::string OurFile() { return Folder() + "/zavek_bench_index.IDX"; }
std::string SqliteFile() { return Folder() + "/zavek_bench_index.sqlite"; }

void Report(benchmark::State& state, const std::string& file) {
  state.counters["keys"] = static_cast<double>(Keys().N);
  state.counters["ns/key"] =
      benchmark::Counter(static_cast<double>(Keys().N), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::error_code ec;
  if (!file.empty()) state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file, ec)) / 1e6;
}

// ---- ours -----------------------------------------------------------------------

void BuildOurs(bool sorted) {
  const TKeys& k = Keys();
  TBTree tree;
  tree.Init(OurFile(), EnvNumber("ZAVEK_BENCH_SIZEDAT", 0), kKeyLen, BufferBytes());
  if (sorted) tree.BuildSorted();
  for (int64_t i = 0; i < k.N; ++i) tree.KeyAdd(k.Key(i), kKeyLen, i * 200, i, 0);
  tree.Close();
}

void BM_Build_BTree(benchmark::State& state) {
  BindBufferLibraryOrAbort();
  Keys();
  for (auto _ : state) BuildOurs(true);
  Report(state, OurFile());
}

// Key by key, as a table's grouping index is built (it searches while it
// adds).
void BM_Build_BTreeKeyByKey(benchmark::State& state) {
  BindBufferLibraryOrAbort();
  Keys();
  for (auto _ : state) BuildOurs(false);
  Report(state, OurFile());
}

void BM_Lookup_BTree(benchmark::State& state) {
  BindBufferLibraryOrAbort();
  const TKeys& k = Keys();
  if (!std::filesystem::exists(OurFile())) BuildOurs(true);
  int64_t found = 0;
  for (auto _ : state) {
    TBTree tree;
    tree.Open(OurFile(), BufferBytes());
    for (int64_t i : k.Shuffled) {
      int64_t r1, r2, r3;
      int32_t dup;
      found += tree.KeyFind(k.Key(i), kKeyLen, r1, r2, r3, dup) && r2 == i;
    }
  }
  if (found != k.N) state.SkipWithError("not every key found");
  Report(state, "");
}

// ---- SQLite ---------------------------------------------------------------------

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
    std::abort();
  }
}

sqlite3* OpenSqlite() {
  sqlite3* db = nullptr;
  if (sqlite3_open(SqliteFile().c_str(), &db) != SQLITE_OK) std::abort();
  Exec(db, "PRAGMA page_size=65536");
  Exec(db, "PRAGMA journal_mode=OFF");
  Exec(db, "PRAGMA synchronous=FULL");
  Exec(db, ("PRAGMA cache_size=-" + std::to_string(BufferBytes() / 1024)).c_str());
  return db;
}

void BuildSqlite() {
  const TKeys& k = Keys();
  std::filesystem::remove(SqliteFile());
  sqlite3* db = OpenSqlite();
  Exec(db, "CREATE TABLE idx(key BLOB, r1 INTEGER, r2 INTEGER, r3 INTEGER)");
  Exec(db, "BEGIN");
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO idx VALUES(?,?,?,?)", -1, &ins, nullptr);
  for (int64_t i = 0; i < k.N; ++i) {
    sqlite3_bind_blob(ins, 1, k.Key(i), kKeyLen, SQLITE_STATIC);
    sqlite3_bind_int64(ins, 2, i * 200);
    sqlite3_bind_int64(ins, 3, i);
    sqlite3_bind_int64(ins, 4, 0);
    if (sqlite3_step(ins) != SQLITE_DONE) std::abort();
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  Exec(db, "CREATE INDEX idx_key ON idx(key)");
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

void BM_Build_SQLite(benchmark::State& state) {
  Keys();
  for (auto _ : state) BuildSqlite();
  Report(state, SqliteFile());
}

void BM_Lookup_SQLite(benchmark::State& state) {
  const TKeys& k = Keys();
  if (!std::filesystem::exists(SqliteFile())) BuildSqlite();
  int64_t found = 0;
  for (auto _ : state) {
    sqlite3* db = OpenSqlite();
    sqlite3_stmt* sel = nullptr;
    sqlite3_prepare_v2(db, "SELECT r1, r2, r3 FROM idx WHERE key=?", -1, &sel, nullptr);
    for (int64_t i : k.Shuffled) {
      sqlite3_bind_blob(sel, 1, k.Key(i), kKeyLen, SQLITE_STATIC);
      if (sqlite3_step(sel) == SQLITE_ROW) found += sqlite3_column_int64(sel, 1) == i;
      sqlite3_reset(sel);
    }
    sqlite3_finalize(sel);
    sqlite3_close(db);
  }
  if (found != k.N) state.SkipWithError("not every key found");
  Report(state, "");
}

// ---- std::map -------------------------------------------------------------------

struct TRefs {
  int64_t R1, R2, R3;
};
using TMap = std::map<std::string, TRefs>;

TMap& Map() {
  static TMap map;
  return map;
}

void BuildMap() {
  const TKeys& k = Keys();
  TMap().swap(Map());
  for (int64_t i = 0; i < k.N; ++i) Map().emplace(std::string(k.Key(i), kKeyLen), TRefs{i * 200, i, 0});
}

void BM_Build_StdMap(benchmark::State& state) {
  Keys();
  for (auto _ : state) BuildMap();
  Report(state, "");
}

void BM_Lookup_StdMap(benchmark::State& state) {
  const TKeys& k = Keys();
  if (Map().empty()) BuildMap();
  int64_t found = 0;
  std::string probe(kKeyLen, '\0');
  for (auto _ : state) {
    for (int64_t i : k.Shuffled) {
      probe.assign(k.Key(i), kKeyLen);
      auto it = Map().find(probe);
      found += it != Map().end() && it->second.R2 == i;
    }
  }
  if (found != k.N) state.SkipWithError("not every key found");
  Report(state, "");
}

void Cleanup(benchmark::State& state) {
  for (auto _ : state) {
  }
  std::filesystem::remove(OurFile());
  std::filesystem::remove(SqliteFile());
  TMap().swap(Map());
}

#define ONE_RUN(f) BENCHMARK(f)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()
ONE_RUN(BM_Build_BTreeKeyByKey);
ONE_RUN(BM_Build_BTree);
ONE_RUN(BM_Lookup_BTree);
ONE_RUN(BM_Build_SQLite);
ONE_RUN(BM_Lookup_SQLite);
ONE_RUN(BM_Build_StdMap);
ONE_RUN(BM_Lookup_StdMap);
BENCHMARK(Cleanup)->Iterations(1);

}  // namespace
}  // namespace zavek
