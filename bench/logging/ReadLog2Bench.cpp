// The logger-file block parser against a memchr split of the same bytes.
// 256 MB of value-control records (twelve fields, the default delimiters 1
// and 2) lie in memory in record-aligned blocks of about 1 MB; both sides
// hand the same pointer and length pairs to the same hooks, which count them
// (the counts must agree). The ratio is the baseline's time divided by ours.
//
// Goal: at least half as fast as the memchr split (ratio >= 0.5).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "logging/FSmartParserReadLog2.h"

namespace zavek {
namespace {

constexpr size_t kBytes = 256u << 20;
constexpr size_t kBlock = 1u << 20;

class TCountingParser final : public TFSmartParserReadLog2 {
 public:
  void NewField(int32_t, const char* Value, int32_t Len, int32_t, int32_t RealLen) override {
    Sum += static_cast<uint64_t>(Len) + static_cast<uint64_t>(RealLen) + static_cast<unsigned char>(Value[0]);
    ++Fields;
  }
  void NewRecord(int64_t, int32_t FieldCount, int64_t) override { Rows += static_cast<uint64_t>(FieldCount); }
  uint64_t Sum = 0, Fields = 0, Rows = 0;
};

// Records shaped like the value-control part: numbers, codes, a field name,
// a value and a message text.
struct TData {
  std::string Bytes;
  std::vector<std::pair<size_t, size_t>> Blocks;  // offset, length
};

const TData& Data() {
  static const TData d = [] {
    TData r;
    r.Bytes.reserve(kBytes + 4096);
    std::mt19937 rng(7);
    char buf[64];
    while (r.Bytes.size() < kBytes) {
      const unsigned row = rng();
      std::snprintf(buf, sizeof buf, "%u", row % 1000000);
      r.Bytes += "1\x01" "5\x01";
      r.Bytes += buf;
      r.Bytes += "\x01" "0\x01" "A\x01" "x.xml\x01";
      std::snprintf(buf, sizeof buf, "%u", 500 + row % 150);
      r.Bytes += buf;
      r.Bytes += "\x01" "2\x01" "KT_EXT_INN\x01";
      r.Bytes.append(5 + row % 20, static_cast<char>('0' + row % 10));
      r.Bytes += "\x01" " Значение не соответствует маске формата. \x01" "1\x02";
    }
    size_t at = 0;
    while (at < r.Bytes.size()) {
      size_t end = std::min(r.Bytes.size(), at + kBlock);
      if (end < r.Bytes.size()) end = r.Bytes.find('\x02', end) + 1;
      r.Blocks.emplace_back(at, end - at);
      at = end;
    }
    return r;
  }();
  return d;
}

void BM_ReadLog2Parser(benchmark::State& state) {
  const TData& d = Data();
  TCountingParser p;
  p.Init();
  for (auto _ : state) {
    for (const auto& [off, len] : d.Blocks) {
      int32_t pos = 0;
      p.ExecuteBlock(d.Bytes.data() + off, static_cast<int32_t>(len), pos, static_cast<int64_t>(off), true);
    }
  }
  benchmark::DoNotOptimize(p.Sum);
  state.counters["fields"] = static_cast<double>(p.Fields) / static_cast<double>(state.iterations());
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(p.Rows) / 12.0, benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.Bytes.size()));
}

// The baseline: the next field or row delimiter by memchr, each search
// repeated only when its byte has been consumed.
void BM_MemchrSplit(benchmark::State& state) {
  const TData& d = Data();
  TCountingParser p;
  for (auto _ : state) {
    for (const auto& [off, len] : d.Blocks) {
      const char* s = d.Bytes.data() + off;
      const char* const end = s + len;
      const char* nextFld = static_cast<const char*>(std::memchr(s, 1, len));
      const char* nextRow = static_cast<const char*>(std::memchr(s, 2, len));
      int32_t field = 0;
      while (s < end) {
        if (!nextFld) nextFld = end;
        if (!nextRow) nextRow = end;
        const char* at = std::min(nextFld, nextRow);
        if (at == end) break;
        const auto n = static_cast<int32_t>(at - s);
        p.NewField(++field, s, n, 0, n);
        s = at + 1;
        if (at == nextRow) {
          p.NewRecord(0, field, 0);
          field = 0;
          nextRow = static_cast<const char*>(std::memchr(s, 2, static_cast<size_t>(end - s)));
        } else {
          nextFld = static_cast<const char*>(std::memchr(s, 1, static_cast<size_t>(end - s)));
        }
      }
    }
  }
  benchmark::DoNotOptimize(p.Sum);
  state.counters["fields"] = static_cast<double>(p.Fields) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.Bytes.size()));
}

BENCHMARK(BM_ReadLog2Parser)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MemchrSplit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace zavek
