// One control run's per-record work: 100,000 generated records of 10 fields,
// 3 expression variables and a chain of 20 rules (arithmetic, comparisons,
// AND/OR, STRLEN, STRCOMP, substrings, CONCAT, DTDIFF) through
// RunVarALL_DataSetRowControl + RulesChainRun, against the same logic written
// as C++ lambdas over the same field buffers, calling the same collation and
// date helpers (the ceiling). Both sides copy each record into the fields the
// same way; the fulfilled rules of every record are checked equal before
// timing. Report: ns per record; the ratio is Chain / Lambdas.
//
// TreesAlone is not a way to run rules: the record copy, the variables and
// each rule's tree called straight from a list, in the chain's order, with
// no walk over the rules, no result kept and no finding registered. It was
// the floor of the walk by the plan's entries (Chain / TreesAlone what that
// walk cost); the chain's compiled walk makes the usual truths in line and
// runs at about TreesAlone's time with all of the walk's duties.
// TreesAlone / Lambdas is what the tree evaluation of the rules' semantics
// costs against compiled code that ignores them (exact comparisons instead
// of tolerant 80-bit ones, no marks, no failure positions).
//
// ChainAgainstLambdas runs both sides turn about in slices of one loop and
// reports their ratio from that one loop, the figure to read on a shared
// machine (see there).
//
// Goal: the chain within twice the time of the compiled lambdas (ratio >=
// 0.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "rules/ModelRig.h"
#include "rules/ModelEngine.h"
#include "rules/PiFunctions.h"
#include "rules/PiTree.h"

namespace zavek::test {
namespace {

constexpr int kRecords = 100000;

struct TRecord {
  long double A, B, C, D;
  std::string S1, S2, ACC, NAME;
  long double D1, D2;
  std::string Texts[10];  // the numbers and dates as the file holds them
};

uint64_t Next(uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return state >> 11;
}

std::string Word(uint64_t& s, int minLen, int maxLen) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij\xc0\xc1\xc2\xc3\xe0\xe1\xe2\xe3";
  const int n = minLen + static_cast<int>(Next(s) % static_cast<uint64_t>(maxLen - minLen + 1));
  std::string w;
  for (int i = 0; i < n; ++i) w += letters[Next(s) % (sizeof letters - 1)];
  return w;
}

std::vector<TRecord> MakeRecords() {
  std::vector<TRecord> records(kRecords);
  uint64_t s = 12345;
  static const char* kAccounts[] = {"40702810", "40817810", "20202810", "30102810", "45815810"};
  for (TRecord& r : records) {
    r.A = static_cast<long double>(Next(s) % 100);
    r.B = static_cast<long double>(Next(s) % 100);
    r.C = static_cast<long double>(Next(s) % 100000) / 100;
    r.D = static_cast<long double>(Next(s) % 100);
    r.S1 = Word(s, 0, 6);
    r.S2 = Word(s, 1, 6);
    r.ACC = std::string(kAccounts[Next(s) % 5]) + std::to_string(100000000000ull + Next(s) % 900000000000ull);
    r.NAME = Word(s, 5, 20);
    r.D1 = 43000 + static_cast<long double>(Next(s) % 2000);
    r.D2 = 43000 + static_cast<long double>(Next(s) % 2000);
    const long double nums[] = {r.A, r.B, r.C, r.D, 0, 0, 0, 0, r.D1, r.D2};
    for (int i : {0, 1, 2, 3, 8, 9}) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2Lf", nums[i]);
      r.Texts[i] = buf;
    }
  }
  return records;
}

// A data set whose agent counts the findings without allocating.
class TCountingDataSet final : public IRunDataSetControl, public ILoggerAgentDS {
 public:
  uint32_t Mask = 0;
  uint64_t Findings = 0;
  void SetRowState(enumRowState) override {}
  int64_t GetRowCountSaved() const override { return 0; }
  enumOutDirect OutDirect() const override { return odrFile; }
  enumTypeOperationData TypeOperationData() const override { return todEVIasEVI; }
  enumErrorCriticalLevel ReservedCritical(TReservedErrorKind) const override { return eclContinue; }
  ILoggerAgentDS& LAgent() override { return *this; }
  void AddError_DS(const TRunDSFinding&) override {
    std::abort();  // no record of the benchmark fails a variable
  }
  void AddError_DS_RUL(IRunDataSetControl&, enumLogLevel, int64_t, TMDORule& rule, TExpressionContext&) override {
    Mask |= 1u << rule.Index;
    ++Findings;
  }
  void AddError_DS_VAR(IRunDataSetControl&, enumLogLevel, int64_t, int32_t, std::string_view,
                       TExpressionContext&) override {}
};

const char* const kRules[] = {
    "A + B > 150",
    "A * 2 - B < 0",
    "C / 4 > 100",
    "A = B",
    "A > 10 AND B < 50",
    "A < 5 OR D > 90",
    "STRLEN(NAME) > 12",
    "STRCOMP(S1,S2) = 1",
    "STRLEN($TXT) > 10",
    "DTDIFF(D1,D2,$DAYS) > 300",
    "$SUM > 100",
    "$DD < 30",
    "NOT (A > 50)",
    "D - A >= 20",
    "C > 500 AND STRLEN(S1) < 3",
    "A + B + D > 200 OR C < 1",
    "STRCOMP(NAME,S2) = -1",
    "ACC{1,5} = 40817",
    "B <> D",
    "(A > 20 AND B > 20) OR (C > 900 AND D < 10)",
};
constexpr int kRuleCount = sizeof kRules / sizeof kRules[0];

class TChainRun {
 public:
  TChainRun() {
    for (const char* id : {"A", "B", "C", "D"}) Rig.AddField(id, tfINT);
    for (const char* id : {"S1", "S2", "ACC", "NAME"}) Rig.AddField(id);
    Rig.AddField("D1", tfDATE);
    Rig.AddField("D2", tfDATE);
    Rig.AddConst("$DAYS", tcSTRING, "D");
    Rig.AddVar("$SUM", vkVarExpression).Expression = "A + B";
    Rig.AddConst("$SEP", tcSTRING, "-");
    Rig.AddVar("$TXT", vkVarExpression).Expression = "CONCAT(S1,$SEP,S2)";
    Rig.AddVar("$DD", vkVarExpression).Expression = "DTDIFF(D1,D2,$DAYS)";
    for (int i = 0; i < kRuleCount; ++i) {
      Rig.AddMessage(1001 + i);
      Rig.AddRule("R" + std::to_string(i + 1), kRules[i], 1001 + i);
    }
    Rig.Prepare();
    for (const char* id : {"A", "B", "C", "D", "S1", "S2", "ACC", "NAME", "D1", "D2"}) F.push_back(&Rig.Field(id));
  }
  // The parser's part: the record's texts and values into the field buffers.
  void Load(const TRecord& r) {
    SetNum(*F[0], r.A, r.Texts[0]);
    SetNum(*F[1], r.B, r.Texts[1]);
    SetNum(*F[2], r.C, r.Texts[2]);
    SetNum(*F[3], r.D, r.Texts[3]);
    SetText(*F[4], r.S1);
    SetText(*F[5], r.S2);
    SetText(*F[6], r.ACC);
    SetText(*F[7], r.NAME);
    SetNum(*F[8], r.D1, r.Texts[8]);
    SetNum(*F[9], r.D2, r.Texts[9]);
  }
  uint32_t Run() {
    DSI.Mask = 0;
    RunVarALL_DataSetRowControl(Rig.Context, DSI, 1, nullptr);
    RulesChainRun(Rig.Context, DSI, 1, nullptr);
    return DSI.Mask;
  }
  static void SetText(pi::test::TRigField& f, const std::string& t) {
    std::memcpy(f.Buff.data(), t.data(), t.size());
    f.Len = static_cast<int32_t>(t.size());
    f.IsNone = false;
    f.IsEmpty = t.empty();
  }
  static void SetNum(pi::test::TRigField& f, long double v, const std::string& t) {
    std::memcpy(f.Buff.data(), t.data(), t.size());
    f.Len = static_cast<int32_t>(t.size());
    f.Value = v;
    f.IsNone = false;
    f.IsEmpty = 0;
  }

  TModelRig Rig;
  TCountingDataSet DSI;
  std::vector<pi::test::TRigField*> F;
};

// The same rules by hand over the same buffers.
uint32_t Lambdas(const std::vector<pi::test::TRigField*>& F) {
  auto num = [&](int i) { return F[static_cast<size_t>(i)]->Value; };
  auto text = [&](int i) {
    return std::string_view(F[static_cast<size_t>(i)]->Buff.data(), static_cast<size_t>(F[static_cast<size_t>(i)]->Len));
  };
  const long double A = num(0), B = num(1), C = num(2), D = num(3);
  const std::string_view S1 = text(4), S2 = text(5), ACC = text(6), NAME = text(7);
  const long double sum = A + B;
  char txt[64];
  std::memcpy(txt, S1.data(), S1.size());
  txt[S1.size()] = '-';
  std::memcpy(txt + S1.size() + 1, S2.data(), S2.size());
  const size_t txtLen = S1.size() + 1 + S2.size();
  const long double dd = static_cast<long double>(pi::DateTimeDiffByUnit(num(8), num(9), 'D'));
  const bool r[kRuleCount] = {
      A + B > 150,
      A * 2 - B < 0,
      C / 4 > 100,
      A == B,
      A > 10 && B < 50,
      A < 5 || D > 90,
      NAME.size() > 12,
      pi::CollateCompare(S1, S2, false) == 1,
      txtLen > 10,
      dd > 300,
      sum > 100,
      dd < 30,
      !(A > 50),
      D - A >= 20,
      C > 500 && S1.size() < 3,
      A + B + D > 200 || C < 1,
      pi::CollateCompare(NAME, S2, false) == -1,
      ACC.substr(0, 5) == "40817",
      B != D,
      (A > 20 && B > 20) || (C > 900 && D < 10),
  };
  uint32_t mask = 0;
  for (int i = 0; i < kRuleCount; ++i)
    if (r[i]) mask |= 1u << i;
  return mask;
}

const std::vector<TRecord>& Records() {
  static const std::vector<TRecord> records = MakeRecords();
  return records;
}

TChainRun& Chain() {
  static TChainRun* run = [] {
    auto* c = new TChainRun;
    for (const TRecord& r : Records()) {
      c->Load(r);
      const uint32_t ours = c->Run(), theirs = Lambdas(c->F);
      if (ours != theirs) {
        std::fprintf(stderr, "rule results differ: %08x against %08x\n", ours, theirs);
        std::abort();
      }
    }
    return c;
  }();
  return *run;
}

void BM_RuleChain(benchmark::State& state) {
  TChainRun& c = Chain();
  uint64_t acc = 0;
  const uint64_t allocs = gAllocations.load();
  for (auto _ : state)
    for (const TRecord& r : Records()) {
      c.Load(r);
      acc += c.Run();
    }
  benchmark::DoNotOptimize(acc);
  state.counters["allocs/record"] = static_cast<double>(gAllocations.load() - allocs) /
                                    (static_cast<double>(kRecords) * static_cast<double>(state.iterations()));
  state.counters["ns/record"] = benchmark::Counter(static_cast<double>(kRecords) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RuleChain)->Unit(benchmark::kMillisecond);

void BM_Lambdas(benchmark::State& state) {
  TChainRun& c = Chain();
  uint64_t acc = 0;
  const uint64_t allocs = gAllocations.load();
  for (auto _ : state)
    for (const TRecord& r : Records()) {
      c.Load(r);
      acc += Lambdas(c.F);
    }
  benchmark::DoNotOptimize(acc);
  state.counters["allocs/record"] = static_cast<double>(gAllocations.load() - allocs) /
                                    (static_cast<double>(kRecords) * static_cast<double>(state.iterations()));
  state.counters["ns/record"] = benchmark::Counter(static_cast<double>(kRecords) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Lambdas)->Unit(benchmark::kMillisecond);

// Each rule's program and the root of its tree, when the tree's root is a
// truth; empty when any rule has none (the floor then measures nothing).
struct TRuleTree {
  pi::TPiProc* Program;
  const pi::TPiNode* Root;
};
std::vector<TRuleTree> RuleTrees(TChainRun& c) {
  std::vector<TRuleTree> trees;
  for (int i = 0; i < kRuleCount; ++i) {
    TMDORule& rule = *c.Rig.Rules.Items(i);
    pi::TPiProc* program = EngineProgram(rule.PiCod.get());
    if (!program || !program->TreeTruth || !program->TreeRoot) return {};
    trees.push_back({program, program->TreeRoot});
  }
  return trees;
}

uint32_t TreesAlone(TChainRun& c, const std::vector<TRuleTree>& trees) {
  RunVarALL_DataSetRowControl(c.Rig.Context, c.DSI, 1, nullptr);
  uint32_t mask = 0;
  for (size_t i = 0; i < trees.size(); ++i)
    mask |= static_cast<uint32_t>(trees[i].Root->Truth(*trees[i].Program, *trees[i].Root, nullptr)) << i;
  return mask;
}

void BM_TreesAlone(benchmark::State& state) {
  TChainRun& c = Chain();
  const std::vector<TRuleTree> trees = RuleTrees(c);
  if (trees.empty()) {
    state.SkipWithError("a rule's program is no tree with a truth at its root");
    return;
  }
  for (const TRecord& r : Records()) {
    c.Load(r);
    if (TreesAlone(c, trees) != Lambdas(c.F)) {
      state.SkipWithError("the trees' results differ from the lambdas'");
      return;
    }
  }
  uint64_t acc = 0;
  for (auto _ : state)
    for (const TRecord& r : Records()) {
      c.Load(r);
      acc += TreesAlone(c, trees);
    }
  benchmark::DoNotOptimize(acc);
  state.counters["ns/record"] = benchmark::Counter(static_cast<double>(kRecords) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TreesAlone)->Unit(benchmark::kMillisecond);

// The ratio itself, both sides interleaved in one loop: on a shared machine
// the speed of a core drifts by more than the gap being measured between
// two benchmarks that run seconds apart, so each side takes every other
// slice of kSlice records, turn about from pass to pass, and each is timed
// over the slices it ran. Every slice is read cold by the side that takes
// it in a pass (the records are far larger than the caches), and a drift
// of the machine falls on both sides alike. A slice is long enough that
// the caches warmed again after the other side's slice cost little of it
// (1,000 records made both sides a third slower than on their own).
// Reported: each side's ns per record and the ratio Lambdas / Chain of
// their sums.
constexpr int kSlice = 10000;

void BM_ChainAgainstLambdas(benchmark::State& state) {
  using TClock = std::chrono::steady_clock;
  TChainRun& c = Chain();
  const std::vector<TRecord>& records = Records();
  TClock::duration spent[2] = {};
  uint64_t acc = 0, pass = 0;
  for (auto _ : state) {
    for (int start = 0, slice = 0; start < kRecords; start += kSlice, ++slice) {
      const int end = std::min(start + kSlice, kRecords);
      const int side = static_cast<int>((static_cast<uint64_t>(slice) + pass) & 1);
      const TClock::time_point t0 = TClock::now();
      if (side == 0) {
        for (int i = start; i < end; ++i) {
          c.Load(records[static_cast<size_t>(i)]);
          acc += c.Run();
        }
      } else {
        for (int i = start; i < end; ++i) {
          c.Load(records[static_cast<size_t>(i)]);
          acc += Lambdas(c.F);
        }
      }
      spent[side] += TClock::now() - t0;
    }
    ++pass;
  }
  benchmark::DoNotOptimize(acc);
  // Each side ran half of every pass's records.
  const double perSide = static_cast<double>(kRecords) * static_cast<double>(state.iterations()) / 2;
  const double chainNs = std::chrono::duration<double, std::nano>(spent[0]).count();
  const double lambdasNs = std::chrono::duration<double, std::nano>(spent[1]).count();
  state.counters["chain ns/record"] = chainNs / perSide;
  state.counters["lambdas ns/record"] = lambdasNs / perSide;
  state.counters["ratio"] = chainNs > 0 ? lambdasNs / chainNs : 0;
}
BENCHMARK(BM_ChainAgainstLambdas)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zavek::test
