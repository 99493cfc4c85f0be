// The per-field checks of data-set fields on 1,000,000 generated records,
// against the standard library and PCRE2 on the same texts. Ours checks as
// the control run does: a number field's text converted first as the parser
// converts it (PCharToInt64, TextToExtendedA) and the 80-bit value checked
// against the list; text fields get their text in the field's buffer. The
// "GivenText" rows hand the number fields' list checks the text instead
// (SignValueCheckText, which reads a short plain decimal as a decimal and
// anything else as the parser does): the run does not call that entry, as
// its per-field path needs the converted value anyway. The baseline reads the
// text with std::from_chars and looks it up with std::binary_search, an
// unordered_set or a JIT-compiled PCRE2 pattern. The verdicts of all three
// are checked equal before timing. The "allocs" counter counts operator new
// calls inside the timed loop.
//
// Goal: every kind of check at least as fast as its baseline (ratio >= 1.0).
#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "AllocationCounter.h"
#include "Common/kernel/NumTextA.h"
#include "metadata/model/MDODataset.h"
#include "platform/FormatSettings.h"

namespace zavek {
namespace {

constexpr int kRecords = 1000000;

uint64_t Next(uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return state >> 11;
}

// The texts of one field over all records, one buffer with offsets.
struct TColumn {
  std::string bytes;
  std::vector<uint32_t> start;
  std::vector<int32_t> len;
  void Add(std::string_view t) {
    start.push_back(static_cast<uint32_t>(bytes.size()));
    len.push_back(static_cast<int32_t>(t.size()));
    bytes += t;
    bytes += '\0';
  }
  const char* At(int i) const { return bytes.data() + start[static_cast<size_t>(i)]; }
  std::string_view View(int i) const { return {At(i), static_cast<size_t>(len[static_cast<size_t>(i)])}; }
};

const std::vector<std::string> kIntLegal = {"7", "15", "100", "256", "1024", "4096", "65535", "999999"};
const std::vector<std::string> kRealLegal = {"0.5", "1.25", "3.75", "10.1", "99.99", "100.5", "250.25", "1000.125"};
const std::vector<std::string> kIntNotAllowed = {"0", "13", "666", "1000", "4095", "80000", "123456", "7777777"};

std::string Digits(uint64_t& s, int n) {
  std::string t;
  for (int i = 0; i < n; ++i) t += static_cast<char>('0' + Next(s) % 10);
  return t;
}

std::vector<std::string> Codes() {
  std::vector<std::string> v;
  for (int i = 0; i < 20; ++i) v.push_back("CODE" + std::to_string(i * 37 % 101));
  return v;
}

// Half the values of each column come from the field's list, half not.
struct TData {
  TColumn ints, reals, codes, notAllowed, mask1012, mask20;
  // Out of line, as the other set-ups: their accessors stay a test of a
  // flag inside the timed loops.
  [[gnu::noinline]] TData() {
    uint64_t s = 2026;
    const std::vector<std::string> codeList = Codes();
    for (int i = 0; i < kRecords; ++i) {
      const bool hit = Next(s) % 2 == 0;
      ints.Add(hit ? kIntLegal[Next(s) % 8] : std::to_string(Next(s) % 2000000));
      reals.Add(hit ? kRealLegal[Next(s) % 8] : std::to_string(Next(s) % 5000) + "." + Digits(s, 2));
      codes.Add(hit ? codeList[Next(s) % 20] : "CODE" + std::to_string(Next(s) % 200));
      notAllowed.Add(hit ? kIntNotAllowed[Next(s) % 8] : std::to_string(Next(s) % 9000000));
      const int l = static_cast<int>(Next(s) % 4);
      std::string m = Digits(s, l == 0 ? 10 : l == 1 ? 12 : l == 2 ? 11 : 10);
      if (l == 3) m[Next(s) % 10] = 'x';
      mask1012.Add(m);
      std::string m20 = Digits(s, Next(s) % 3 == 0 ? 19 : 20);
      if (Next(s) % 5 == 0) m20[3] = ' ';
      mask20.Add(m20);
    }
  }
};

const TData& Data() {
  static const TData d;
  return d;
}

// One data set whose fields carry the lists and masks of the columns.
struct TModel {
  TAppParams AppParams;
  TMDODataset ds{nullptr, AppParams};
  TMDODatasetField* fInt;
  TMDODatasetField* fReal;
  TMDODatasetField* fCode;
  TMDODatasetField* fNot;
  TMDODatasetField* fMask1012;
  TMDODatasetField* fMask20;
  [[gnu::noinline]] TModel() {
    SetProgramFormatSettings();
    ds.Id = "BENCH";
    ds.DateFormat = "dd.mm.yyyy";
    ds.TimeFormat = "hh:nn:ss";
    ds.DtTmFormat = "dd.mm.yyyy hh:nn:ss";
    auto add = [&](const char* id, enumTypeField type) {
      TMDODatasetField* f = ds.Fields().Add();
      f->Id = id;
      f->TypeField = type;
      return f;
    };
    fInt = add("I", tfINT);
    fInt->SetLegalValue = kIntLegal;
    fReal = add("R", tfREAL);
    fReal->SetLegalValue = kRealLegal;
    fCode = add("C", tfSTRING);
    fCode->SetLegalValue = Codes();
    fNot = add("N", tfINT);
    fNot->NeDopZnach = kIntNotAllowed;
    fMask1012 = add("M", tfSTRING);
    fMask1012->Maska = "\\d{10}|\\d{12}";
    fMask20 = add("L", tfSTRING);
    fMask20->Maska = "\\d{20}";
    ds.Prep();
  }
};

TModel& Model() {
  static TModel m;
  return m;
}

void Put(TMDODatasetField* f, const TColumn& c, int i) {
  const int32_t len = c.len[static_cast<size_t>(i)];
  std::memcpy(f->ValueStrOut.data(), c.At(i), static_cast<size_t>(len));
  f->ValueStrOutLen = len;
}

// ---- ours

// The settings as a parser holds them for its run.
const TFormatSettings& RunSettings() {
  static const TFormatSettings& s = FormatSettings();
  return s;
}
bool TextLegal(TMDODatasetField* f, const TColumn& c, int i) {
  return f->SignValueCheckText(c.At(i), c.len[static_cast<size_t>(i)], RunSettings());
}
bool TextNotAllowed(TMDODatasetField* f, const TColumn& c, int i) {
  return f->NoSignValueCheckText(c.At(i), c.len[static_cast<size_t>(i)], RunSettings());
}
bool OursInt(TMDODatasetField* f, const TColumn& c, int i) {
  f->ValueCurrency = TExtendedX87(static_cast<long double>(PCharToInt64(c.At(i), c.len[static_cast<size_t>(i)])));
  return f->SignValueCheck();
}
bool OursNot(TMDODatasetField* f, const TColumn& c, int i) {
  f->ValueCurrency = TExtendedX87(static_cast<long double>(PCharToInt64(c.At(i), c.len[static_cast<size_t>(i)])));
  return f->NoSignValueCheck();
}
bool OursReal(TMDODatasetField* f, const TColumn& c, int i) {
  TextToExtendedA(c.At(i), c.len[static_cast<size_t>(i)], f->ValueCurrency, RunSettings());
  return f->SignValueCheck();
}
bool OursCode(TMDODatasetField* f, const TColumn& c, int i) {
  Put(f, c, i);
  return f->SignValueCheck();
}
bool OursMask(TMDODatasetField* f, const TColumn& c, int i) {
  Put(f, c, i);
  return f->VerifyByMaskStringFieldLength() && f->VerifyByMaskStringFieldDigital();
}

// ---- baseline

struct TBaseline {
  std::vector<int64_t> ints, notAllowed;
  std::vector<double> reals;
  std::unordered_set<std::string_view> codes;
  std::vector<std::string> codeStore = Codes();
  pcre2_code* re1012;
  pcre2_code* re20;
  pcre2_match_data* md;
  static pcre2_code* Compile(const char* pattern) {
    int err = 0;
    PCRE2_SIZE off = 0;
    pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &err, &off, nullptr);
    pcre2_jit_compile(re, PCRE2_JIT_COMPLETE);
    return re;
  }
  [[gnu::noinline]] TBaseline() {
    for (const auto& t : kIntLegal) ints.push_back(std::stoll(t));
    for (const auto& t : kIntNotAllowed) notAllowed.push_back(std::stoll(t));
    for (const auto& t : kRealLegal) reals.push_back(std::stod(t));
    std::sort(ints.begin(), ints.end());
    std::sort(notAllowed.begin(), notAllowed.end());
    std::sort(reals.begin(), reals.end());
    for (const auto& t : codeStore) codes.insert(t);
    re1012 = Compile("^(?:\\d{10}|\\d{12})$");
    re20 = Compile("^\\d{20}$");
    md = pcre2_match_data_create_from_pattern(re1012, nullptr);
  }
  static bool InInts(const std::vector<int64_t>& v, std::string_view t) {
    int64_t x = 0;
    std::from_chars(t.data(), t.data() + t.size(), x);
    return std::binary_search(v.begin(), v.end(), x);
  }
  bool Int(std::string_view t) const { return InInts(ints, t); }
  bool Not(std::string_view t) const { return InInts(notAllowed, t); }
  bool Real(std::string_view t) const {
    double x = 0;
    std::from_chars(t.data(), t.data() + t.size(), x);
    return std::binary_search(reals.begin(), reals.end(), x);
  }
  bool Code(std::string_view t) const { return codes.count(t) != 0; }
  bool Mask(const pcre2_code* re, std::string_view t) const {
    return pcre2_jit_match(re, reinterpret_cast<PCRE2_SPTR>(t.data()), t.size(), 0, 0, md, nullptr) >= 0;
  }
};

TBaseline& Baseline() {
  static TBaseline b;
  return b;
}

enum TKind { kInt, kReal, kCode, kNotAllowed, kMask1012, kMask20 };

[[gnu::noinline]] bool OursGivenText(TKind k, int i) {
  TModel& m = Model();
  const TData& d = Data();
  switch (k) {
    case kInt: return TextLegal(m.fInt, d.ints, i);
    case kReal: return TextLegal(m.fReal, d.reals, i);
    case kCode: return OursCode(m.fCode, d.codes, i);
    case kNotAllowed: return TextNotAllowed(m.fNot, d.notAllowed, i);
    case kMask1012: return OursMask(m.fMask1012, d.mask1012, i);
    default: return OursMask(m.fMask20, d.mask20, i);
  }
}

[[gnu::noinline]] bool Ours(TKind k, int i) {
  TModel& m = Model();
  const TData& d = Data();
  switch (k) {
    case kInt: return OursInt(m.fInt, d.ints, i);
    case kReal: return OursReal(m.fReal, d.reals, i);
    case kCode: return OursCode(m.fCode, d.codes, i);
    case kNotAllowed: return OursNot(m.fNot, d.notAllowed, i);
    case kMask1012: return OursMask(m.fMask1012, d.mask1012, i);
    default: return OursMask(m.fMask20, d.mask20, i);
  }
}

[[gnu::noinline]] bool Base(TKind k, int i) {
  const TBaseline& b = Baseline();
  const TData& d = Data();
  switch (k) {
    case kInt: return b.Int(d.ints.View(i));
    case kReal: return b.Real(d.reals.View(i));
    case kCode: return b.Code(d.codes.View(i));
    case kNotAllowed: return b.Not(d.notAllowed.View(i));
    case kMask1012: return b.Mask(b.re1012, d.mask1012.View(i));
    default: return b.Mask(b.re20, d.mask20.View(i));
  }
}

// Both sides must reach the same verdict on every record before either is timed.
void CheckVerdicts(benchmark::State& state, TKind k) {
  static bool checked[6] = {};
  if (checked[k]) return;
  for (int i = 0; i < kRecords; ++i)
    if (Ours(k, i) != Base(k, i) || OursGivenText(k, i) != Base(k, i)) {
      state.SkipWithError(("verdicts differ at record " + std::to_string(i)).c_str());
      return;
    }
  checked[k] = true;
}

// Each side's check is a call of its own per value, so that neither pays
// for a call the other's inlining saves.
template <bool (*Check)(TKind, int)>
void Run(benchmark::State& state) {
  const TKind k = static_cast<TKind>(state.range(0));
  CheckVerdicts(state, k);
  uint64_t allocs = 0;
  for (auto _ : state) {
    const uint64_t before = gAllocations.load(std::memory_order_relaxed);
    int hits = 0;
    for (int i = 0; i < kRecords; ++i) hits += Check(k, i);
    benchmark::DoNotOptimize(hits);
    allocs += gAllocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs"] = static_cast<double>(allocs);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void Kinds(benchmark::internal::Benchmark* b) {
  b->ArgName("kind");
  for (int k = kInt; k <= kMask20; ++k) b->Arg(k);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(Run<Ours>)->Name("FieldCheck/Ours")->Apply(Kinds);
BENCHMARK(Run<OursGivenText>)->Name("FieldCheck/OursGivenText")->Apply([](benchmark::internal::Benchmark* b) {
  b->ArgName("kind");
  for (int k = kInt; k <= kNotAllowed; ++k) b->Arg(k);
  b->Unit(benchmark::kMillisecond);
});
BENCHMARK(Run<Base>)->Name("FieldCheck/Baseline")->Apply(Kinds);

}  // namespace
}  // namespace zavek
