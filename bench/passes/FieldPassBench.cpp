// One external field per iteration through the conversion of the KO reader
// and the output value with the field checks of its data set, against the
// standard library reading the same texts: std::from_chars for whole
// numbers, strtod for numbers with a fraction. The texts are generated once
// (some with blanks around, some with a comma) and copied into the field's
// buffers as a reader does. The "allocs" counter counts operator new calls
// inside the timed loop. BM_PassIntGeneral sends the whole numbers through
// the general course of every step, for comparison with the plain-number
// course BM_PassInt takes.
//
// Goal: at least half as fast as the bare standard-library conversion
// (ratio >= 0.5).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "passes/FieldValues.h"
#include "platform/FormatSettings.h"
#include "runtime/MDEFields.h"

namespace zavek {
namespace {

constexpr int kTexts = 4096;

uint64_t Next(uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return state >> 11;
}

std::vector<std::string> Texts(bool real) {
  std::vector<std::string> out;
  uint64_t s = real ? 7 : 3;
  for (int i = 0; i < kTexts; ++i) {
    std::string t = std::to_string(Next(s) % 10000000);
    if (real) t += (Next(s) % 4 == 0 ? "," : ".") + std::to_string(Next(s) % 100);
    if (Next(s) % 8 == 0) t = " " + t + " ";
    out.push_back(t);
  }
  return out;
}

class TNullKOHost : public IKOFieldHost {
 public:
  void AddError_KO(const TFieldFinding&, const TMDODatasetKOField&) override { ++Findings; }
  void ControlStepByKO() override {}
  void RowSkipKO() override {}
  void DowngradePresentation() override {}
  int64_t Findings = 0;
};

class TNullDSHost : public IDSFieldHost {
 public:
  void AddError_DS(const TFieldFinding&, const TMDODatasetField&) override { ++Findings; }
  void AddError_KO(const TFieldFinding&, const TMDODatasetKOField&) override { ++Findings; }
  enumRowState RowState() const override { return rsCorrect; }
  void SetRowState(enumRowState) override {}
  void SetTypeOperationDataEVI() override {}
  bool ConstValue(std::string_view, std::string_view&) override { return false; }
  int64_t Findings = 0;
};

// A KO field linked to an output field of the same type and width.
struct TRig {
  TMDODatasetKO DSKO{nullptr};
  TAppParams AppParams;
  TMDODataset DS{nullptr, AppParams};
  TMDEField KE;
  TMDODatasetKOField* K = nullptr;
  TMDODatasetField* F = nullptr;
  TFormatSettings Fmt;
  TNullKOHost KOHost;
  TNullDSHost DSHost;
  TKOFieldConvertEnv KOEnv;
  TDSFieldEnv DSEnv;

  explicit TRig(enumTypeField type) {
    K = DSKO.Fields().Add();
    K->Id = "K";
    K->TypeField = type;
    K->WidthRec = {12, type == tfREAL ? 2 : 0};
    K->Prep(&DSKO);
    F = DS.Fields().Add();
    F->Id = "F";
    F->TypeField = type;
    F->WidthRec = K->WidthRec;
    F->PRecDataset = &DS;
    F->Prep();
    KE.PrepBy_KO(K);
    F->PFieldsKOInfo.push_back({&KE, -1});
    F->PFieldKOAssigned = true;
    TDSFieldValues::BindFieldKO(KE, *F);
    K->PRecField = F;
    Fmt.DecimalSeparator = '.';
    KOEnv.FileFormat = ffTXT;
    KOEnv.DecimalSeps['.'] = KOEnv.DecimalSeps[','] = true;
    KOEnv.DecimalSepList = {'.', ','};
    KOEnv.FormatSettings = &Fmt;
    KOEnv.Host = &KOHost;
    DSEnv.DataSet = &DS;
    DSEnv.FormatSettings = &Fmt;
    DSEnv.Host = &DSHost;
  }

  void Load(const std::string& t) {
    std::memcpy(K->ValueStrSrc.data(), t.data(), t.size());
    K->ValueStrSrcLen = static_cast<int32_t>(t.size());
    size_t b = 0, e = t.size();
    while (b < e && t[b] == ' ') ++b;
    while (e > b && t[e - 1] == ' ') --e;
    std::memcpy(K->ValueString.data(), t.data() + b, e - b);
    K->ValueString[e - b] = 0;
    K->ValueStringLen = static_cast<int32_t>(e - b);
  }
};

void RunOurs(benchmark::State& state, enumTypeField type, bool plainCourse = true) {
  const std::vector<std::string> texts = Texts(type == tfREAL);
  TRig rig(type);
  TKOFieldConverter conv(rig.KOEnv);
  TDSFieldValues values(rig.DSEnv);
  conv.UsePlainCourse(plainCourse);
  values.UsePlainCourse(plainCourse);
  size_t i = 0;
  const uint64_t before = gAllocations.load();
  int64_t fields = 0;
  for (auto _ : state) {
    rig.Load(texts[i]);
    conv.ConvertField(*rig.K);
    values.ProcessField(*rig.F);
    benchmark::DoNotOptimize(rig.F->ValueCurrency);
    i = (i + 1) % texts.size();
    ++fields;
  }
  state.counters["allocs"] = static_cast<double>(gAllocations.load() - before);
  state.counters["findings"] =
      static_cast<double>(rig.KOHost.Findings + rig.DSHost.Findings) / static_cast<double>(fields);
}

void BM_PassInt(benchmark::State& state) { RunOurs(state, tfINT); }
void BM_PassReal(benchmark::State& state) { RunOurs(state, tfREAL); }
// Every field the general way: what the plain-number course saves.
void BM_PassIntGeneral(benchmark::State& state) { RunOurs(state, tfINT, false); }

void BM_FromCharsInt(benchmark::State& state) {
  const std::vector<std::string> texts = Texts(false);
  size_t i = 0;
  for (auto _ : state) {
    const std::string& t = texts[i];
    size_t b = 0, e = t.size();
    while (b < e && t[b] == ' ') ++b;
    while (e > b && t[e - 1] == ' ') --e;
    int64_t v = 0;
    std::from_chars(t.data() + b, t.data() + e, v);
    benchmark::DoNotOptimize(v);
    i = (i + 1) % texts.size();
  }
}

void BM_StrtodReal(benchmark::State& state) {
  std::vector<std::string> texts = Texts(true);
  for (std::string& t : texts)
    for (char& c : t)
      if (c == ',') c = '.';
  size_t i = 0;
  for (auto _ : state) {
    double v = std::strtod(texts[i].c_str(), nullptr);
    benchmark::DoNotOptimize(v);
    i = (i + 1) % texts.size();
  }
}

BENCHMARK(BM_PassInt);
BENCHMARK(BM_FromCharsInt);
BENCHMARK(BM_PassIntGeneral);
BENCHMARK(BM_PassReal);
BENCHMARK(BM_StrtodReal);

}  // namespace
}  // namespace zavek
