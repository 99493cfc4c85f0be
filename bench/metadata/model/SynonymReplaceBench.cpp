// The synonym replacement of an external field: 8 pairs (literal, "?" and "*"
// sources and destinations) on 1,000,000 generated values, against PCRE2 with
// JIT on the same values: each pair as an anchored pattern tried in order,
// the first match rewritten by pcre2_substitute. Ours copies the value into
// the field's raw and current buffers, as the parser leaves them, and calls
// SynonimReplace. The results of both are checked equal before timing.
//
// Goal: at least as fast as PCRE2 (ratio >= 1.0).
#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "metadata/model/MDODatasetKO.h"

namespace zavek {
namespace {

constexpr int kValues = 1000000;

// Destination first, as the CFG writes synonyms; the same pairs as patterns.
constexpr const char* kSynonyms = "X?Z//A?C//CD*//AB*//X*YZ//Q*//R//A*B//DA//1//NET//0//RUB//RUR// //-";
struct TPattern {
  const char* pattern;
  const char* replacement;
  bool removes;
};
constexpr TPattern kPatterns[] = {
    {"^A(.)C$", "X$1Z", false}, {"^AB(.*)$", "CD$1", false}, {"^Q(.*)$", "X$1YZ", false},
    {"^A.+B$", "R", false},     {"^1$", "DA", false},        {"^0$", "NET", false},
    {"^RUR$", "RUB", false},    {"^-$", "", true},
};

uint64_t Next(uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return state >> 11;
}

std::string Letters(uint64_t& s, int n) {
  std::string t;
  for (int i = 0; i < n; ++i) t += static_cast<char>('a' + Next(s) % 26);
  return t;
}

// About half the values match some pair; the rest are codes and amounts.
const std::vector<std::string>& Values() {
  static const std::vector<std::string> values = [] {
    std::vector<std::string> v;
    v.reserve(kValues);
    uint64_t s = 2026;
    for (int i = 0; i < kValues; ++i) {
      switch (Next(s) % 12) {
        case 0: v.push_back("A" + Letters(s, 1) + "C"); break;
        case 1: v.push_back("AB" + Letters(s, static_cast<int>(Next(s) % 8))); break;
        case 2: v.push_back("Q" + Letters(s, static_cast<int>(Next(s) % 6))); break;
        case 3: v.push_back("A" + Letters(s, 1 + static_cast<int>(Next(s) % 6)) + "B"); break;
        case 4: v.push_back(Next(s) % 2 ? "1" : "0"); break;
        case 5: v.push_back(Next(s) % 2 ? "RUR" : "-"); break;
        default: v.push_back(std::to_string(Next(s) % 10000000) + Letters(s, static_cast<int>(Next(s) % 4))); break;
      }
    }
    return v;
  }();
  return values;
}

struct TOurs {
  TMDODatasetKO ds{nullptr};
  TMDODatasetKOField* f;
  TOurs() {
    f = ds.Fields().Add();
    f->Id = "F";
    f->TypeField = tfSTRING;
    ParseKOFieldSynonyms(kSynonyms, f);
    f->Prep(&ds);
  }
  // The parser leaves the raw value and the current value equal.
  void Load(const std::string& v) {
    std::memcpy(f->ValueStrSrc.data(), v.data(), v.size());
    f->ValueStrSrcLen = static_cast<int32_t>(v.size());
    std::memcpy(f->ValueString.data(), v.data(), v.size());
    f->ValueStringLen = static_cast<int32_t>(v.size());
  }
  // The value after replacement, "<none>" when a pair removed it.
  std::string Run(const std::string& v) {
    Load(v);
    f->SynonimReplace(0, false);
    return f->ValueStringLen < 0 ? "<none>" : std::string(f->ValueString.data(), f->ValueStringLen);
  }
};

struct TBaseline {
  std::vector<pcre2_code*> codes;
  pcre2_match_data* md;
  char out[TMDODatasetKOField::kValueBufferSize];
  PCRE2_SIZE outLen = 0;
  bool removed = false;
  TBaseline() {
    for (const TPattern& p : kPatterns) {
      int err = 0;
      PCRE2_SIZE off = 0;
      pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p.pattern), PCRE2_ZERO_TERMINATED, PCRE2_DOTALL,
                                     &err, &off, nullptr);
      if (!re) std::abort();
      pcre2_jit_compile(re, PCRE2_JIT_COMPLETE);
      codes.push_back(re);
    }
    md = pcre2_match_data_create(4, nullptr);
  }
  ~TBaseline() {
    pcre2_match_data_free(md);
    for (pcre2_code* re : codes) pcre2_code_free(re);
  }
  // The first pattern that matches rewrites the value; none leaves it.
  void Run(const char* v, size_t len) {
    removed = false;
    for (size_t i = 0; i < codes.size(); ++i) {
      if (pcre2_jit_match(codes[i], reinterpret_cast<PCRE2_SPTR>(v), len, 0, 0, md, nullptr) < 0) continue;
      outLen = sizeof out;
      pcre2_substitute(codes[i], reinterpret_cast<PCRE2_SPTR>(v), len, 0,
                       PCRE2_SUBSTITUTE_MATCHED | PCRE2_NO_UTF_CHECK, md, nullptr,
                       reinterpret_cast<PCRE2_SPTR>(kPatterns[i].replacement), PCRE2_ZERO_TERMINATED,
                       reinterpret_cast<PCRE2_UCHAR*>(out), &outLen);
      removed = kPatterns[i].removes;
      return;
    }
    std::memcpy(out, v, len);
    outLen = len;
  }
  std::string Result() const { return removed ? "<none>" : std::string(out, outLen); }
};

bool gChecked = [] {
  TOurs ours;
  TBaseline base;
  for (const std::string& v : Values()) {
    base.Run(v.data(), v.size());
    if (ours.Run(v) != base.Result()) {
      std::fprintf(stderr, "results differ on \"%s\": \"%s\" against \"%s\"\n", v.c_str(), ours.Run(v).c_str(),
                   base.Result().c_str());
      std::abort();
    }
  }
  return true;
}();

void BM_SynonimReplace(benchmark::State& state) {
  TOurs ours;
  const std::vector<std::string>& values = Values();
  for (auto _ : state) {
    for (const std::string& v : values) {
      ours.Load(v);
      benchmark::DoNotOptimize(ours.f->SynonimReplace(0, false));
    }
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_SynonimReplace)->Unit(benchmark::kMillisecond);

void BM_SynonymPcre2Substitute(benchmark::State& state) {
  TBaseline base;
  const std::vector<std::string>& values = Values();
  for (auto _ : state) {
    for (const std::string& v : values) {
      base.Run(v.data(), v.size());
      benchmark::DoNotOptimize(base.outLen);
    }
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_SynonymPcre2Substitute)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zavek
