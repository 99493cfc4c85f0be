// A 20-digit account checked by its mask through the value-format library,
// against PCRE2 (JIT) matching the equivalent regular expression on the same
// values: bare, as the baseline, and through the program's regex layer, which
// the rules and parsers use.
//
// Goal: at least as fast as bare PCRE2 JIT (ratio >= 1.0).
#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <pcre2.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Common/strdll/StrDll.h"
#include "platform/Regex.h"

namespace {

// Accounts of 20 digits; every eighth one has a letter in it or a digit
// missing, as real files do now and then.
const std::vector<std::string>& Accounts() {
  static const std::vector<std::string> values = [] {
    // The fixed seed repeats the same values from run to run of one build, so timings stay
    // comparable.
    std::mt19937 rng(20240131);
    std::uniform_int_distribution<int> digit(0, 9);
    const char* currencies[] = {"810", "840", "978"};
    std::vector<std::string> v;
    // The runners wrap their index with & 4095, which only works because 4096 is a power of two;
    // change both together.
    for (int i = 0; i < 4096; ++i) {
      std::string s;
      for (int k = 0; k < 5; ++k) s.push_back(char('0' + digit(rng)));
      s += currencies[i % 3];
      for (int k = 0; k < 12; ++k) s.push_back(char('0' + digit(rng)));
      // The damage lands inside the string because it still has 20 characters here: i = 3 spoils
      // position 3, i = 27 position 7, which is in the currency code. With the shortened values
      // below, 1024 of the 4096 fail and 3072 match either regular expression.
      if (i % 8 == 3) s[size_t(i % 20)] = 'O';
      if (i % 8 == 5) s.pop_back();
      v.push_back(s);
    }
    return v;
  }();
  return values;
}

zavek::TStrDll& Dll() {
  static zavek::TStrDll* dll = [] {
    // Binding comes before the object is made; without the library there is nothing to measure, so
    // the process ends. The object is made once and kept until exit.
    if (!zavek::BindCoverDll()) {
      std::fprintf(stderr, "libvadaz.so not found beside the benchmark\n");
      std::exit(1);
    }
    return new zavek::TStrDll();
  }();
  return *dll;
}

void RunVadaz(benchmark::State& state, const char* format) {
  zavek::TStrDll& dll = Dll();
  // The first call builds the values, so it stays ahead of the timed loop, as does measuring the
  // format.
  const auto& values = Accounts();
  const int fmtLen = int(std::char_traits<char>::length(format));
  size_t i = 0;
  long good = 0;
  for (auto _ : state) {
    const std::string& v = values[i++ & 4095];
    dll.ResultStringFormat(v.data(), int(v.size()), format, fmtLen);
    // An err of 0 counts as a match. The total is kept only so that the checks have a used result.
    good += dll.fStrFmt->err == 0;
  }
  benchmark::DoNotOptimize(good);
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void RunPcre2(benchmark::State& state, const char* pattern) {
  int errcode = 0;
  PCRE2_SIZE erroffset = 0;
  pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &errcode,
                                 &erroffset, nullptr);
  // Returning before the loop reports an error instead of timing an interpreted match under the
  // JIT name.
  if (!re || pcre2_jit_compile(re, PCRE2_JIT_COMPLETE) != 0) {
    state.SkipWithError("PCRE2 JIT not available");
    return;
  }
  // One match block, sized from the pattern, serves all the matches, so no allocation for it is
  // timed.
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(re, nullptr);
  const auto& values = Accounts();
  size_t i = 0;
  long good = 0;
  for (auto _ : state) {
    const std::string& v = values[i++ & 4095];
    // The direct JIT entry skips the argument checks of pcre2_match; a negative result means no
    // match or an error.
    good += pcre2_jit_match(re, reinterpret_cast<PCRE2_SPTR>(v.data()), v.size(), 0, 0, md, nullptr) >= 0;
  }
  benchmark::DoNotOptimize(good);
  state.SetItemsProcessed(int64_t(state.iterations()));
  pcre2_match_data_free(md);
  pcre2_code_free(re);
}

void RunRegexLayer(benchmark::State& state, const char* pattern) {
  // Compiled once outside the loop, so only matching is timed.
  const zavek::TRegex re(pattern);
  const auto& values = Accounts();
  size_t i = 0;
  long good = 0;
  for (auto _ : state) {
    const std::string& v = values[i++ & 4095];
    good += re.Matches(v.data(), v.size());
  }
  benchmark::DoNotOptimize(good);
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_Vadaz_Account20(benchmark::State& s) { RunVadaz(s, "#{20}"); }
// \A and \z make the whole value count: 21 digits fail, and so does a trailing newline, which $
// would let through.
void BM_Pcre2Jit_Account20(benchmark::State& s) { RunPcre2(s, "\\A[0-9]{20}\\z"); }
void BM_Regex_Account20(benchmark::State& s) { RunRegexLayer(s, "\\A[0-9]{20}\\z"); }
void BM_Vadaz_AccountCurrency(benchmark::State& s) { RunVadaz(s, "#{5}(810|840|978)#{12}"); }
void BM_Pcre2Jit_AccountCurrency(benchmark::State& s) { RunPcre2(s, "\\A[0-9]{5}(?:810|840|978)[0-9]{12}\\z"); }
void BM_Regex_AccountCurrency(benchmark::State& s) { RunRegexLayer(s, "\\A[0-9]{5}(?:810|840|978)[0-9]{12}\\z"); }

BENCHMARK(BM_Vadaz_Account20);
BENCHMARK(BM_Pcre2Jit_Account20);
BENCHMARK(BM_Regex_Account20);
BENCHMARK(BM_Vadaz_AccountCurrency);
BENCHMARK(BM_Pcre2Jit_AccountCurrency);
BENCHMARK(BM_Regex_AccountCurrency);

}  // namespace
