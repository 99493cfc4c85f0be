// The per-field conversions against the standard library on the same inputs.
//
// Goal: each conversion at least as fast as its standard-library counterpart
// (ratio >= 1.0).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Common/kernel/NumTextA.h"

namespace zavek {
namespace {

// A linear congruential step modulo 2^64. The shift drops the low 11 bits, which in such a
// generator repeat after very short periods; the callers take small remainders such as % 4, so
// they would see those patterns. Each call advances the caller's state, so adding or reordering a
// draw changes every later text.
uint64_t Next(uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return state >> 11;
}

// Field-like integer texts of 1 to 19 digits, a quarter negative.
const std::vector<std::string>& IntegerTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> v;
    // A fixed seed gives the same texts in every run, so results of separate runs compare.
    uint64_t s = 42;
    for (int i = 0; i < 1024; ++i) {
      // The remainder is 0 to 17, so a text has 1 to 18 digits and its value fits int64_t.
      int digits = 1 + static_cast<int>(Next(s) % 18);
      std::string t = Next(s) % 4 == 0 ? "-" : "";
      // No leading zero, so the drawn length is the number of significant digits.
      t += static_cast<char>('1' + Next(s) % 9);
      for (int d = 1; d < digits; ++d) t += static_cast<char>('0' + Next(s) % 10);
      v.push_back(t);
    }
    return v;
  }();
  return texts;
}

// Decimal texts as data files carry them: up to 18 significant digits, a
// point, some with an exponent.
const std::vector<std::string>& FloatTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> v;
    uint64_t s = 7;
    for (int i = 0; i < 1024; ++i) {
      int digits = 1 + static_cast<int>(Next(s) % 18);
      // Ranges from 0 to digits inclusive. With three digits 123, point 0 gives ".123", 1 gives
      // "1.23", and 3 gives "123", since the loop ends before reaching it.
      int point = static_cast<int>(Next(s) % (digits + 1));
      std::string t = Next(s) % 4 == 0 ? "-" : "";
      for (int d = 0; d < digits; ++d) {
        if (d == point) t += '.';
        t += static_cast<char>('0' + Next(s) % 10);
      }
      if (Next(s) % 8 == 0) {
        t += 'E';
        // Exponents run from -30 to 29.
        t += std::to_string(static_cast<int>(Next(s) % 60) - 30);
      }
      v.push_back(t);
    }
    return v;
  }();
  return texts;
}

// The values of FloatTexts() in the same order, parsed once by TextToExtendedA, so both formatting
// benchmarks get identical input.
const std::vector<long double>& FloatValues() {
  static const std::vector<long double> values = [] {
    std::vector<long double> v;
    TFormatSettings s = TFormatSettings::UserDefault();
    // The texts are written with a point, whatever separator the default settings hold.
    s.DecimalSeparator = '.';
    for (const std::string& t : FloatTexts()) {
      TExtendedX87 x;
      TextToExtendedA(t.data(), static_cast<int>(t.size()), x, s);
      v.push_back(x.Value());
    }
    return v;
  }();
  return values;
}

void BM_Int64Parse_PCharToInt64(benchmark::State& state) {
  // Fetched ahead of the loop, so building the texts on first use is not timed.
  const auto& texts = IntegerTexts();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const std::string& t : texts) sum += PCharToInt64(t.data(), static_cast<int>(t.size()));
    benchmark::DoNotOptimize(sum);
  }
  // One item is one text, so the reported rate is conversions per second, not passes over the 1024
  // texts.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_Int64Parse_PCharToInt64);

void BM_Int64Parse_StdFromChars(benchmark::State& state) {
  const auto& texts = IntegerTexts();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const std::string& t : texts) {
      int64_t v = 0;
      std::from_chars(t.data(), t.data() + t.size(), v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_Int64Parse_StdFromChars);

void BM_ExtendedParse_TextToExtendedA(benchmark::State& state) {
  const auto& texts = FloatTexts();
  TFormatSettings s = TFormatSettings::UserDefault();
  s.DecimalSeparator = '.';
  for (auto _ : state) {
    long double sum = 0;
    for (const std::string& t : texts) {
      TExtendedX87 v;
      TextToExtendedA(t.data(), static_cast<int>(t.size()), v, s);
      // Turning the result into a long double is part of the timed work here.
      sum += v.Value();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_ExtendedParse_TextToExtendedA);

void BM_ExtendedParse_Strtold(benchmark::State& state) {
  const auto& texts = FloatTexts();
  for (auto _ : state) {
    long double sum = 0;
    for (const std::string& t : texts) sum += std::strtold(t.c_str(), nullptr);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_ExtendedParse_Strtold);

void BM_ExtendedText_FloatToTextA(benchmark::State& state) {
  const auto& values = FloatValues();
  TFormatSettings s = TFormatSettings::UserDefault();
  s.DecimalSeparator = '.';
  char buf[kFloatTextBufferSize];
  for (auto _ : state) {
    int total = 0;
    // 18 significant digits, as in the snprintf counterpart; wrapping the long double in
    // TExtendedX87 is timed too.
    for (long double v : values) total += FloatToTextA(buf, TExtendedX87(v), ffGeneral, 18, 0, s, true);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_ExtendedText_FloatToTextA);

void BM_ExtendedText_Snprintf18Lg(benchmark::State& state) {
  const auto& values = FloatValues();
  char buf[64];
  for (auto _ : state) {
    int total = 0;
    // The L is required for a long double argument. The returned lengths are summed to give the
    // loop a result to keep.
    for (long double v : values) total += std::snprintf(buf, sizeof buf, "%.18Lg", v);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_ExtendedText_Snprintf18Lg);

}  // namespace
}  // namespace zavek
