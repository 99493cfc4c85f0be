// Date-time to text by pattern against the C library's strftime on the same
// values. strftime is given its broken-down time ready made (the conversion
// from the program's date-time value is not charged to it) and has no
// milliseconds, so the full pattern is compared with seconds only as well.
// A second baseline charges strftime with the conversion from the value,
// as a caller that holds the program's date-time values would pay it.
//
// Goal: at least as fast as strftime charged with the conversion from the
// value (ratio >= 1.0).
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "Common/kernel/DateTimeTextA.h"

namespace zavek {
namespace {

struct TValues {
  std::vector<TDateTime> Values;
  std::vector<std::tm> Tms;
  TValues() {
    SetProgramFormatSettings();
    // Spread over two centuries, with a time of day.
    for (int i = 0; i < 4096; ++i) {
      const TDateTime v = -36000.0 + i * 17.37 + (i % 97) / 97.0;
      Values.push_back(v);
      std::tm tm{};
      int y, mo, d, h, mi, s, ms;
      DecodeDate(v, y, mo, d);
      DecodeTime(v, h, mi, s, ms);
      tm.tm_year = y - 1900;
      tm.tm_mon = mo - 1;
      tm.tm_mday = d;
      tm.tm_hour = h;
      tm.tm_min = mi;
      tm.tm_sec = s;
      Tms.push_back(tm);
    }
  }
};

const TValues& Values() {
  static const TValues values;
  return values;
}

void BM_DateTimeToTextA(benchmark::State& state, const char* pattern) {
  const auto& v = Values().Values;
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DateTimeToTextA(buf, sizeof buf, pattern, v[i++ & 4095]));
    benchmark::ClobberMemory();
  }
}

void BM_Strftime(benchmark::State& state, const char* pattern) {
  const auto& tms = Values().Tms;
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strftime(buf, sizeof buf, pattern, &tms[i++ & 4095]));
    benchmark::ClobberMemory();
  }
}

// strftime as a caller of it would format the program's date-time value:
// whole seconds since 1970 broken down by gmtime_r first.
void BM_StrftimeFromValue(benchmark::State& state, const char* pattern) {
  const auto& v = Values().Values;
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    const double seconds = (v[i++ & 4095] - 25569.0) * 86400.0;
    const auto t = static_cast<std::time_t>(seconds < 0 ? seconds - 0.5 : seconds + 0.5);
    std::tm tm;
    gmtime_r(&t, &tm);
    benchmark::DoNotOptimize(std::strftime(buf, sizeof buf, pattern, &tm));
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(BM_DateTimeToTextA, Date, "dd.mm.yyyy");
BENCHMARK_CAPTURE(BM_Strftime, Date, "%d.%m.%Y");
BENCHMARK_CAPTURE(BM_StrftimeFromValue, Date, "%d.%m.%Y");
BENCHMARK_CAPTURE(BM_DateTimeToTextA, DateTimeSeconds, "dd.mm.yyyy hh:nn:ss");
BENCHMARK_CAPTURE(BM_Strftime, DateTimeSeconds, "%d.%m.%Y %H:%M:%S");
BENCHMARK_CAPTURE(BM_StrftimeFromValue, DateTimeSeconds, "%d.%m.%Y %H:%M:%S");
BENCHMARK_CAPTURE(BM_DateTimeToTextA, DateTimeMillis, "dd.mm.yyyy hh:nn:ss.zzz");
BENCHMARK_CAPTURE(BM_DateTimeToTextA, Compact, "yyyymmddhhnnss");
BENCHMARK_CAPTURE(BM_Strftime, Compact, "%Y%m%d%H%M%S");
BENCHMARK_CAPTURE(BM_StrftimeFromValue, Compact, "%Y%m%d%H%M%S");

}  // namespace
}  // namespace zavek
