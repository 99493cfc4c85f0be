// Reading date-time texts by a prepared mask against the C library's strptime
// with the equivalent format, on the same texts in the same run. strptime only
// fills a broken-down time; the second baseline also builds the program's
// date-time value from it, as a caller of strptime would have to.
//
// Goal: at least as fast as strptime with the value built (ratio >= 1.0).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "Common/kernel/DateTimeDecode.h"
#include "platform/Calendar.h"

namespace zavek {
namespace {

struct TTexts {
  std::vector<std::string> Texts;
  TDateTimeFormat Mask;
  TTexts() {
    std::string err;
    (void)PrepareDateTimeFormat("dd.mm.yyyy hh:nn:ss", &Mask, dtftDtTm, err);
    char buf[32];
    for (int i = 0; i < 4096; ++i) {
      std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", 1 + i % 28, 1 + i % 12, 1900 + i % 200,
                    i % 24, (i * 7) % 60, (i * 13) % 60);
      Texts.emplace_back(buf);
    }
  }
};

const TTexts& Texts() {
  static const TTexts t;
  return t;
}

void BM_DecodeDateTimeTextPreparedMask(benchmark::State& state) {
  const TTexts& t = Texts();
  size_t i = 0;
  for (auto _ : state) {
    const std::string& s = t.Texts[i++ & 4095];
    TDateTime v;
    benchmark::DoNotOptimize(DecodeDateTimeText(s.data(), static_cast<int>(s.size()), &t.Mask, v, true));
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_DecodeDateTimeTextPreparedMask);

void BM_StrptimeOnly(benchmark::State& state) {
  const TTexts& t = Texts();
  size_t i = 0;
  for (auto _ : state) {
    const std::string& s = t.Texts[i++ & 4095];
    std::tm tm{};
    benchmark::DoNotOptimize(strptime(s.c_str(), "%d.%m.%Y %H:%M:%S", &tm));
    benchmark::DoNotOptimize(tm);
  }
}
BENCHMARK(BM_StrptimeOnly);

void BM_StrptimeWithValue(benchmark::State& state) {
  const TTexts& t = Texts();
  size_t i = 0;
  for (auto _ : state) {
    const std::string& s = t.Texts[i++ & 4095];
    std::tm tm{};
    TDateTime v = 0, time = 0;
    if (strptime(s.c_str(), "%d.%m.%Y %H:%M:%S", &tm) &&
        TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, v) &&
        TryEncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, 0, time))
      v = ComposeDateTime(v, time);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_StrptimeWithValue);

}  // namespace
}  // namespace zavek
