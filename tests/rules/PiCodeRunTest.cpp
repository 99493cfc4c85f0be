// Runs the cases of tests/data/rules/picode_run.cases: each expression is
// translated, loaded and run on one record of the rig's fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>

#include "Common/kernel/FixedConstsA.h"
#include "platform/FileIO.h"
#include "platform/StrFormat.h"
#include "rules/PiCodeSupport.h"
#include "rules/PiCompare.h"
#include "rules/PiFunctions.h"
#include "rules/PiTree.h"
#include "GoldenFile.h"
#include "PiTestRig.h"
#include "TestSupport.h"

namespace zavek::pi::test {
namespace {

struct TRunCase {
  int Line = 0;
  std::string Expression;
  std::map<std::string, std::string> Set;  // P, T, N, D, none, mode, var, varvalue
  std::string Key;                         // result, text or error
  std::string Expected;
};

struct TRunFile {
  std::vector<TPiConstInfo> Consts;
  std::vector<TRunCase> Cases;
};

TRunFile ReadRunCases() {
  std::stringstream in(ReadGoldenFile("rules/picode_run.cases"));
  TRunFile file;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) throw std::runtime_error("no key in line " + std::to_string(number));
    const std::string key = line.substr(0, colon);
    const std::string value = line.size() > colon + 1 ? line.substr(colon + 2) : "";
    if (key == "const") {
      std::stringstream words(value);
      std::string id, type;
      words >> id >> type;
      const size_t at = value.find(type) + type.size();
      file.Consts.push_back({id, tcSTRING, Utf8ToCp1251(at < value.size() ? value.substr(at + 1) : "")});
    } else if (key == "case") {
      file.Cases.push_back({number, Utf8ToCp1251(value), {}, "", ""});
    } else if (file.Cases.empty()) {
      throw std::runtime_error("a key before the first case in line " + std::to_string(number));
    } else if (key == "result" || key == "text" || key == "error") {
      file.Cases.back().Key = key;
      file.Cases.back().Expected = value;
    } else {
      file.Cases.back().Set[key] = value;
    }
  }
  return file;
}

TEST(PiCodeRun, CasesOfTheDataFile) {
  const TRunFile file = ReadRunCases();
  ASSERT_FALSE(file.Cases.empty());
  for (const auto& c : file.Cases) {
    SCOPED_TRACE("picode_run.cases:" + std::to_string(c.Line) + " " + Cp1251ToUtf8(c.Expression));
    TPiRig rig;
    rig.AddField("P");
    rig.AddField("T");
    rig.AddField("N", tfREAL);
    rig.AddField("D", tfDATE);
    TRigVar& v = rig.AddVar("$V");
    rig.Names.Consts = file.Consts;
    const auto set = [&](const char* key) -> const std::string* {
      const auto it = c.Set.find(key);
      return it == c.Set.end() ? nullptr : &it->second;
    };
    if (auto s = set("P")) rig.Field("P").Set(Utf8ToCp1251(*s));
    if (auto s = set("T")) rig.Field("T").Set(Utf8ToCp1251(*s));
    if (auto s = set("N")) rig.Field("N").SetNumber(*s);
    if (auto s = set("D")) rig.Field("D").Set("", std::stold(*s));
    if (auto s = set("none")) rig.Field(*s).SetNone();
    if (auto s = set("var")) v.SetText(Utf8ToCp1251(*s));
    if (auto s = set("varvalue")) v.Value = *s == "INF#" ? TExtendedX87(kExtendedInfinity) : TExtendedX87(std::stold(*s));
    const bool strMode = set("mode") && *set("mode") == "string";
    std::string text;
    long double result = 0;
    const std::string error = ErrorOf([&] {
      auto p = rig.Compile(Cp1251ToUtf8(c.Expression), strMode);
      result = rig.Run(*p, &text);
    });
    if (c.Key == "error") {
      const size_t last = error.rfind("\r\n");
      EXPECT_EQ(last == std::string::npos ? error : error.substr(last + 2), c.Expected);
      continue;
    }
    ASSERT_EQ(error, "(no exception)");
    if (c.Key == "text") {
      EXPECT_EQ(text, c.Expected);
    } else {
      EXPECT_EQ(result, std::stold(c.Expected));
    }
  }
}

const long double kRunInfinity = std::numeric_limits<long double>::infinity();

// DTDIFF keeps the thread's last difference by its operands and unit: runs
// that change only one operand, only the unit, or only a zero's sign, one
// after another, each give the difference of their own operands.
TEST(PiCodeRun, DateDifferenceFollowsEachOperandAndTheUnit) {
  TPiRig rig;
  rig.AddField("D1", tfDATE);
  rig.AddField("D2", tfDATE);
  rig.AddConst("$DAYS", tcSTRING, "D");
  rig.AddConst("$HOURS", tcSTRING, "h");
  TPiProcPtr days = rig.Compile("DTDIFF(D1,D2,$DAYS)");
  TPiProcPtr hours = rig.Compile("DTDIFF(D1,D2,$HOURS)");
  TPiProcPtr again = rig.Compile("DTDIFF(D1,D2,$DAYS)");
  const struct {
    long double A, B;
  } pairs[] = {{43000, 43010}, {43000, 43011}, {43001, 43011}, {43001.5L, 43011}, {0.0L, 2}, {-0.0L, 2},
               {2, 0.0L},      {2, -0.0L},     {43011, 43001}, {43011, 43001},    {43001, 43011}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(std::to_string(static_cast<double>(p.A)) + " " + std::to_string(static_cast<double>(p.B)));
    rig.Field("D1").Set("", p.A);
    rig.Field("D2").Set("", p.B);
    EXPECT_EQ(rig.Run(*days), static_cast<long double>(DateTimeDiffByUnit(p.A, p.B, 'D')));
    EXPECT_EQ(rig.Run(*hours), static_cast<long double>(DateTimeDiffByUnit(p.A, p.B, 'h')));
    EXPECT_EQ(rig.Run(*again), static_cast<long double>(DateTimeDiffByUnit(p.A, p.B, 'D')));
  }
  // A failed difference is not kept: the unknown date fails every time.
  rig.Field("D1").Set("", kRunInfinity);
  EXPECT_NE(ErrorOf([&] { rig.Run(*days); }), "(no exception)");
  EXPECT_NE(ErrorOf([&] { rig.Run(*days); }), "(no exception)");
}

// Lines joined with CR LF, each line ended.
std::string PiRunLines(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out.append(l).append("\r\n");
  return out;
}

// A text '+' whose result cell is its own first operand appends to the
// text it made for the record before, past the buffer's first room.
TEST(PiCodeRun, TextAddOntoItsOwnResultGrowsItsText) {
  TPiRig rig;
  rig.AddField("A");
  const std::string text = PiRunLines({"x", "2", "0;A", "TmpVar0;", "T;F", "1", "0;0;3;1;-1;-1;-1"});
  for (const bool interpret : {true, false}) {
    SCOPED_TRACE(interpret ? "interpreted" : "compact");
    TPiProcPtr p = rig.Load(text, true);
    std::string expected;
    for (int r = 0; r < 40; ++r) {
      const std::string piece = r % 3 ? "xyz" : "ab";
      rig.Field("A").Set(piece);
      expected += piece;
      const char* s = nullptr;
      int32_t len = 0;
      if (interpret)
        PiProcInterpretValue(*p, s, len, nullptr);
      else
        PiProcExecuteValue(*p, s, len, nullptr);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(std::string(s, static_cast<size_t>(len)), expected);
    }
  }
}

// ---- The compact run against the interpreter


// What one run leaves: the result's ten bytes, its text, the last lexeme,
// every cell, the variables' usage marks, or the failure's message. The
// cells a tree keeps in registers (unwritten) are left out of both runs'
// traces: no step but the next one ever reads them.
struct TRunTrace {
  std::string Value, Text, Cells, Marks, Error;
  int32_t Last = 0;
  bool operator==(const TRunTrace&) const = default;
};

TRunTrace TraceRun(TPiRig& rig, TPiProc& p, bool interpret, const std::vector<bool>& unwritten) {
  TRunTrace t;
  const char* s = nullptr;
  int32_t len = 0;
  t.Error = ErrorOf([&] {
    TExtendedX87 v;
    StoreX87(v, interpret ? PiProcInterpretValue(p, s, len, nullptr) : PiProcExecuteValue(p, s, len, nullptr));
    t.Value.assign(reinterpret_cast<const char*>(v.AsBytes), 10);
  });
  if (s) t.Text.assign(s, static_cast<size_t>(len));
  t.Last = p.i_Lex;
  for (size_t c = 0; c < p.MMod.size(); ++c)
    if (c >= unwritten.size() || !unwritten[c]) t.Cells.append(reinterpret_cast<const char*>(p.MMod[c].AsBytes), 10);
  for (const TRigVar& v : rig.Names.Vars) t.Marks += v.Usage ? '1' : '0';
  return t;
}

// Two loads of one program, one always interpreted and one run the compact
// way where it can, over the same records: every record must leave the same
// trace. Returns whether the compact way took the program, and tells
// whether it took it as a tree.
bool RunBothWays(TPiRig& rig, const std::function<TPiProcPtr()>& load, int records,
                 const std::function<void(int)>& setRecord, bool* asTree = nullptr) {
  TPiProcPtr interpreted, compact;
  try {
    interpreted = load();
    compact = load();
  } catch (const std::exception&) {
    return false;  // a text the loader refuses has nothing to run
  }
  if (!interpreted || !compact) return false;
  const bool steps = PiProcRunsSteps(*compact);
  const std::vector<bool> unwritten = compact->Tree ? compact->Tree->Unwritten : std::vector<bool>();
  if (asTree) *asTree = compact->Tree != nullptr;
  for (int round = 0; round < 2; ++round)  // cells keep values between records
    for (int r = 0; r < records; ++r) {
      SCOPED_TRACE("record " + std::to_string(r));
      setRecord(r);
      const TRunTrace a = TraceRun(rig, *interpreted, true, unwritten);
      const TRunTrace b = TraceRun(rig, *compact, false, unwritten);
      EXPECT_EQ(a.Value, b.Value);
      EXPECT_EQ(a.Text, b.Text);
      EXPECT_EQ(a.Cells, b.Cells);
      EXPECT_EQ(a.Marks, b.Marks);
      EXPECT_EQ(a.Error, b.Error);
      EXPECT_EQ(a.Last, b.Last);
    }
  return steps;
}

// The values where the two ways could part: unknown (infinite) and not a
// number, values inside and just outside the comparisons' tolerance, signed
// zeros, the largest magnitudes, none fields.
const long double kEdgeValues[] = {0.0L, -0.0L, 1.0L, 1.0L + 1e-17L, 1e-30L, -3.5L, 7.0L, 150.0L, 1e4930L,
                                    kRunInfinity, -kRunInfinity, std::numeric_limits<long double>::quiet_NaN(), 1e300L * 1e10L};
constexpr int kEdgeCount = sizeof kEdgeValues / sizeof kEdgeValues[0];

TEST(PiCodeRun, TheCompactRunAgreesWithTheInterpreterBitForBit) {
  int taken = 0, programs = 0;
  // The cases of the data file, each over its own record and the edge values.
  const TRunFile file = ReadRunCases();
  for (const auto& c : file.Cases) {
    SCOPED_TRACE("picode_run.cases:" + std::to_string(c.Line) + " " + Cp1251ToUtf8(c.Expression));
    TPiRig rig;
    rig.AddField("P");
    rig.AddField("T");
    rig.AddField("N", tfREAL);
    rig.AddField("D", tfDATE);
    TRigVar& v = rig.AddVar("$V");
    rig.Names.Consts = file.Consts;
    const auto it = c.Set.find("T");
    const std::string t = it == c.Set.end() ? "" : Utf8ToCp1251(it->second);
    const bool strMode = c.Set.count("mode") && c.Set.at("mode") == "string";
    ++programs;
    taken += RunBothWays(
        rig, [&] { return rig.Compile(Cp1251ToUtf8(c.Expression), strMode); }, kEdgeCount + 1, [&](int r) {
          if (r == kEdgeCount) {
            rig.Field("N").SetNone();
            v.IsNone = true;
            return;
          }
          rig.Field("P").Set(r % 2 ? "" : "ABC");
          rig.Field("T").Set(t);
          rig.Field("N").Set("1", kEdgeValues[r]);
          rig.Field("D").Set("", kEdgeValues[(r + 3) % kEdgeCount]);
          v.IsNone = false;
          v.Value = kEdgeValues[(r + 5) % kEdgeCount];
        });
  }
  // Hand-written texts of the loader's corpus: cells read before written,
  // reused cells, jumps of every kind.
  TPiRig rig;
  rig.AddField("A", tfINT);
  rig.AddField("B", tfSTRING);
  rig.AddField("D", tfDATE);
  rig.AddVar("$V").SetText("01.02.2020");
  rig.AddVar("$S", vkVarSprav);
  rig.AddConst("$C", tcSTRING, "AB");
  rig.AddConst("$N", tcSTRING, "2");
  rig.AddConst("$U", tcSTRING, "D");
  rig.AddConst("$R", tcREAL, "1.5");
  rig.AddConst("$T", tcDATE, "01.01.2020");
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(ZAVEK_TEST_DATA_DIR) + "/../fuzz/corpus/picode_load")) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = ReadWholeFile(entry.path().string());
    if (bytes.empty()) continue;
    ++programs;
    taken += RunBothWays(
        rig, [&] { return rig.Load(bytes.substr(1), bytes[0] & 1); }, kEdgeCount, [&](int r) {
          rig.Field("A").Set(r % 3 ? "12" : "", kEdgeValues[r]);
          rig.Field("B").Set(r % 2 ? "ABCABC" : "");
          rig.Field("D").Set("", kEdgeValues[(r + 1) % kEdgeCount]);
        });
  }
  // A function after a comparison: it may rewrite the cell the comparison
  // wrote (its kept truth value must go), and a failure reports the
  // function's own position.
  const char* const functionAfterComparison[] = {"0;-1;19;-1;3;-1;-1\r\n0;0;17;-1;-1;-1;-1",
                                                 "0;-1;24;-1;4;-1;-1"};
  for (const char* lexemes : functionAfterComparison) {
    SCOPED_TRACE(lexemes);
    ++programs;
    const std::string text = PiRunLines({"x", "5", "0;A;1;STRCOMP(B,$C);DTDIFF(B,D,$U)", "TmpVar0;;;;", "T;F;C;C;C",
                                         std::strchr(lexemes, '\n') ? "3" : "2", "0;1;6;2;-1;-1;-1", lexemes});
    EXPECT_TRUE(RunBothWays(
        rig, [&] { return rig.Load(text, false); }, kEdgeCount, [&](int r) {
          rig.Field("A").Set("12", kEdgeValues[r]);
          rig.Field("B").Set(r % 2 ? "ABCABC" : "");
          rig.Field("D").Set("", kEdgeValues[(r + 1) % kEdgeCount]);
        }));
    ++taken;
  }
  // The shapes of a rule chain's rules, and cells reused by hand.
  TPiRig chain;
  for (const char* id : {"A", "B", "C"}) chain.AddField(id, tfINT);
  chain.AddField("S");
  chain.AddVar("$X");
  const char* const expressions[] = {
      "A + B > 150",      "A * 2 - B < 0",          "C / 4 > 100",     "A = B",
      "A > 10 AND B < 50", "A < 5 OR C > 90",        "NOT (A > 50)",    "C - A >= 20",
      "A + B + C > 200 OR C < 1", "(A > 20 AND B > 20) OR (C > 900 AND $X < 10)", "B <> C",
      "STRLEN(S) > 2 AND A <= B", "A / B * C - $X", "A >= B", "A - B < 0", "B + 1 <= A * 2", "NOT A OR NOT (B = C)", "$X + A = 2 * B",
      "A * A - B > 0",
      // Truths below an AND, OR or NOT in every place, and arithmetic over a
      // node below on either side, against a constant.
      "STRLEN(S) > 2 OR A < 5", "NOT (STRLEN(S) > 2)", "NOT (A > 1 AND B < 2)", "NOT (A = B)",
      "(A > 1 AND B < 2) AND STRLEN(S) <= 3", "A < 5 AND (B >= 1 AND C <= 2)", "A - B * C >= 1",
      "(A + B) * C > 10", "(A + B) - (B + C) = 0", "A * 2 - B < 0 OR (A > 1 AND B < 2)",
      "$X - A * 2 > 0", "NOT ($X > 0) OR A = 0",
  };
  const auto setChain = [&](int r) {
    // Every pair of values for A and B, so that each comparison meets its
    // equal, tolerance-close and unordered operands.
    chain.Field("A").Set("a", kEdgeValues[r % kEdgeCount]);
    chain.Field("B").Set("b", kEdgeValues[r / kEdgeCount % kEdgeCount]);
    chain.Field("C").Set("c", kEdgeValues[(r * 5 + 2) % kEdgeCount]);
    chain.Field("S").Set(r % 2 ? "ABCD" : "");
    if (r % 11 == 3) chain.Field("B").SetNone();
    chain.Names.Vars.front().Value = kEdgeValues[(r + 4) % kEdgeCount];
  };
  for (const char* e : expressions) {
    SCOPED_TRACE(e);
    ++programs;
    bool asTree = false;
    const bool steps =
        RunBothWays(chain, [&] { return chain.Compile(e); }, kEdgeCount * kEdgeCount, setChain, &asTree);
    EXPECT_TRUE(steps);
    EXPECT_TRUE(asTree);  // every shape of a chain's rules runs as a tree
    taken += steps;
  }
  // A comparison against a constant decides outside the constant's bounds
  // without the tolerances: values just inside and just outside them, by
  // the absolute and by the relative tolerance, on both sides.
  for (const char* constant : {"0", "1", "150", "-3.5", "0.000001", "123456789012345678"}) {
    const long double c = std::stold(constant);
    std::vector<long double> near = {c, -c, 0.0L, -0.0L, kRunInfinity, -kRunInfinity,
                                     std::numeric_limits<long double>::quiet_NaN(), 1e4930L, -1e4930L};
    for (long double step : {1e-17L, std::fabs(c) * 1e-19L})
      for (long double m : {0.5L, 1.0L, 2.0L, 3.0L, 4.0L, 5.0L, 15.0L, 16.0L, 17.0L, 40.0L, 1e3L})
        for (long double side : {1.0L, -1.0L}) near.push_back(c + side * m * step);
    for (long double toward : {kRunInfinity, -kRunInfinity}) {
      long double v = c;
      for (int k = 0; k < 40; ++k) near.push_back(v = std::nextafter(v, toward));
      near.push_back(static_cast<long double>(std::nextafter(static_cast<double>(c), static_cast<double>(toward))));
    }
    for (const char* op : {">", "<", ">=", "<=", "=", "<>"}) {
      const std::string e = std::string("A ") + op + " " + constant;
      SCOPED_TRACE(e);
      ++programs;
      bool asTree = false;
      const bool steps = RunBothWays(
          chain, [&] { return chain.Compile(e); }, static_cast<int>(near.size()) + 1,
          [&](int r) {
            if (r == static_cast<int>(near.size())) return chain.Field("A").SetNone();
            chain.Field("A").Set("a", near[static_cast<size_t>(r)]);
          },
          &asTree);
      EXPECT_TRUE(steps);
      EXPECT_TRUE(asTree);
      taken += steps;
    }
  }
  const char* const reused[] = {"0;3;17;-1;-1;-1;-1", "0;3;11;3;-1;-1;-1", "0;3;12;2;-1;-1;-1",
                                "-1;3;0;3;3;1;-1",    "-1;3;0;1;3;0;-1"};
  for (const char* lexeme : reused) {
    SCOPED_TRACE(lexeme);
    ++programs;
    taken += RunBothWays(
        chain,
        [&] {
          return chain.Load(PiRunLines({"x", "4", "0;A;1;0", "TmpVar0;;;TmpVar1", "T;F;C;T", "3", "3;1;6;2;-1;-1;-1",
                                    "3;3;4;2;-1;-1;-1", lexeme}));
        },
        kEdgeCount, setChain);
  }
  // Most programs of a rule chain run the compact way.
  EXPECT_GT(taken, programs / 4);
}

// Generated rules of the shapes a tree takes (arithmetic, comparisons, AND,
// OR, NOT, STRLEN, STRCOMP, DTDIFF, substrings) over generated records of
// edge values: the tree, where it takes the rule, gives what the
// interpreter gives. A fixed seed, so that a failure repeats.
class TRuleGrammar {
 public:
  explicit TRuleGrammar(uint64_t seed) : FState(seed) {}

  std::string Truth(int depth) {
    switch (depth > 0 ? Pick(6) : 0) {
      case 1: return Truth(depth - 1) + " AND " + Truth(depth - 1);
      case 2: return Truth(depth - 1) + " OR " + Truth(depth - 1);
      case 3: return "NOT (" + Truth(depth - 1) + ")";
      case 4: return "(" + Truth(depth - 1) + ")";
      default: {
        static const char* const kOps[] = {" > ", " < ", " >= ", " <= ", " = ", " <> "};
        return Number(depth) + kOps[Pick(6)] + Number(depth);
      }
    }
  }
  std::string Number(int depth) {
    static const char* const kLeaves[] = {"A", "B", "C", "$X", "0", "1", "150", "-3.5", "0.000001", "2"};
    static const char* const kFunctions[] = {"STRLEN(S)", "STRCOMP(S,T)", "DTDIFF(D1,D2,$U)", "DTDIFF(D2,D1,$M)",
                                             "S{1,2}"};
    static const char* const kArith[] = {" + ", " - ", " * ", " / "};
    switch (depth > 0 ? Pick(5) : Pick(2)) {
      case 0: return kLeaves[Pick(10)];
      case 1: return kFunctions[Pick(5)];
      case 2: return "(" + Number(depth - 1) + kArith[Pick(4)] + Number(depth - 1) + ")";
      case 3: return Number(depth - 1) + kArith[Pick(4)] + Number(depth - 1);
      default: return "(" + Truth(depth - 1) + ")";
    }
  }
  int Pick(int n) {
    FState = FState * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((FState >> 33) % static_cast<uint64_t>(n));
  }

 private:
  uint64_t FState;
};

// A comparison against a constant decides quickly only beyond bounds that
// lie outside the constant by every tolerance; operands just inside, just
// outside and far off, for constants that floats do not hold exactly, tiny
// and beyond the floats' range, give what the interpreter gives.
TEST(PiCodeRun, ComparisonsAgainstConstantsAgreeAtTheirBounds) {
  TPiRig rig;
  rig.AddField("A", tfINT);
  rig.AddField("B", tfINT);
  const struct {
    const char* Constant;
    long double Value;
  } kConstants[] = {{"150", 150}, {"0.1", 0.1L}, {"0.000001", 1e-6L}, {"1E300", 1e300L}, {"-1E300", -1e300L},
                    {"3.5E38", 3.5e38L}, {"16777217", 16777217}};
  const long double kOffsets[] = {0,     1e-18L, -1e-18L, 1e-15L, -1e-15L, 1e-12L, -1e-12L,
                                  1e-9L, -1e-9L, 1e-7L,   -1e-7L, 1e-5L,   -1e-5L, 1e-3L};
  constexpr int kOffsetCount = sizeof kOffsets / sizeof kOffsets[0];
  int trees = 0;
  for (const auto& c : kConstants)
    for (const char* shape : {"A > %s", "A < %s", "A >= %s", "A = %s", "A <> %s", "A + B <= %s",
                              "A > %s AND B < %s", "A < %s OR B > %s"}) {
      const std::string e = StrFormat(shape, c.Constant, c.Constant);
      SCOPED_TRACE(e);
      bool asTree = false;
      EXPECT_TRUE(RunBothWays(
          rig, [&] { return rig.Compile(e); }, kOffsetCount * 2,
          [&](int r) {
            const long double a = c.Value * (1 + kOffsets[r % kOffsetCount]);
            rig.Field("A").Set("1", r < kOffsetCount ? a : c.Value + kOffsets[r % kOffsetCount]);
            rig.Field("B").Set("1", r % 3 ? 0 : c.Value);
          },
          &asTree));
      trees += asTree;
    }
  EXPECT_GT(trees, 40);
}

// A leaf against a constant is weighed by its bytes' place in the order of
// the values: both zeros, denormals, negative values, the last magnitudes
// below 2^1023 and the first from it on, the scale's end, the infinities,
// not a number and a none field give what the interpreter gives.
TEST(PiCodeRun, LeavesAgainstConstantsAgreeOverEveryClassOfValue) {
  TPiRig rig;
  rig.AddField("A", tfINT);
  const long double kDenormal = std::numeric_limits<long double>::denorm_min();
  const long double kValues[] = {0.0L, -0.0L, kDenormal, -kDenormal * 3, 1e-4940L, -1e-30L, 0.1L, -0.1L, 149.5L,
                                 150.0L, 150.5L, -150.0L, -149.5L, -151.0L, 3.4e38L, 3.5e38L, -3.5e38L,
                                 std::nextafter(0x1p1023L, 0.0L), 0x1p1023L, -0x1p1023L,
                                 static_cast<long double>(std::numeric_limits<double>::max()), 0x1.fffffffffffff8p1023L,
                                 1e4930L, -1e4930L, kRunInfinity, -kRunInfinity,
                                 std::numeric_limits<long double>::quiet_NaN()};
  constexpr int kValueCount = sizeof kValues / sizeof kValues[0];
  int trees = 0;
  for (const char* constant : {"150", "-150", "0", "0.1", "1E300", "-3.5E38", "3.5E38"})
    for (const char* shape : {"A > %s", "A < %s", "A >= %s", "A <= %s", "A = %s", "A <> %s", "NOT (A > %s)",
                              "A > %s AND A < %s", "A < %s OR A > %s"}) {
      const std::string e = StrFormat(shape, constant, constant);
      SCOPED_TRACE(e);
      bool asTree = false;
      EXPECT_TRUE(RunBothWays(
          rig, [&] { return rig.Compile(e); }, kValueCount + 1,
          [&](int r) {
            if (r == kValueCount)
              rig.Field("A").SetNone();
            else
              rig.Field("A").Set("1", kValues[r]);
          },
          &asTree));
      trees += asTree;
    }
  EXPECT_GT(trees, 50);
}

// The sum, difference and product of two whole leaves are made in whole
// numbers: pairs at the edges of that course (2^52, products near 2^62, a
// zero product of a negative factor, negative zeros, fractions, the
// infinities) give what the interpreter gives, alone and against constants.
TEST(PiCodeRun, ArithmeticOfWholeLeavesAgreesAtItsEdges) {
  TPiRig rig;
  rig.AddField("A", tfINT);
  rig.AddField("B", tfINT);
  const long double kValues[] = {0.0L, -0.0L, 1.0L, -1.0L, 5.0L, -7.0L, 150.0L, 0.5L, -2.25L,
                                 0x1p52L - 1, 0x1p52L, -0x1p52L, 0x1p31L, 0x1p31L + 1, 3037000499.0L,
                                 0x1p62L, kRunInfinity, std::numeric_limits<long double>::quiet_NaN()};
  constexpr int kValueCount = sizeof kValues / sizeof kValues[0];
  int trees = 0;
  for (const char* shape : {"A + B", "A - B", "A * B", "A * 2 - B", "A + B > 150", "A - B <= -1", "A * B < 0",
                            "A * B >= 9.2E18", "A + B = 9007199254740991", "A + B + A > 0"}) {
    SCOPED_TRACE(shape);
    bool asTree = false;
    EXPECT_TRUE(RunBothWays(
        rig, [&] { return rig.Compile(shape); }, kValueCount * kValueCount,
        [&](int r) {
          rig.Field("A").Set("1", kValues[r / kValueCount]);
          rig.Field("B").Set("1", kValues[r % kValueCount]);
        },
        &asTree));
    trees += asTree;
  }
  EXPECT_EQ(trees, 10);
}

// Arithmetic of a node of two leaves and a leaf against a constant is made
// and weighed in whole numbers: sums, differences and products that reach
// 2^62 or pass it, zero products of a negative factor, negative zeros,
// fractions, the infinities, not a number and a none field give what the
// interpreter gives.
TEST(PiCodeRun, ArithmeticOverAWholeNodeAgreesAtItsEdges) {
  TPiRig rig;
  for (const char* id : {"A", "B", "C"}) rig.AddField(id, tfINT);
  const long double kValues[] = {0.0L, -0.0L, 1.0L, -3.0L, 150.0L, 0.5L, 0x1p52L - 1, -(0x1p52L - 1), 0x1p52L,
                                 0x1p31L - 1, 0x1p31L, 0x1p31L + 1, kRunInfinity,
                                 std::numeric_limits<long double>::quiet_NaN()};
  constexpr int kValueCount = sizeof kValues / sizeof kValues[0];
  const auto set = [&](const char* id, int i) {
    if (i == kValueCount)
      rig.Field(id).SetNone();
    else
      rig.Field(id).Set("1", kValues[i]);
  };
  constexpr int kPer = kValueCount + 1;
  int trees = 0;
  for (const char* shape : {"A * 2 - B < 0", "A + B + C > 200", "A - B - C <= -1", "A * B - C >= 0",
                            "A * B * C > 4.6E18", "A * B * C = 0", "A * B + C < -4611686018427387903",
                            "A * B + C < 5E18",
                            "A + B * C > 0", "A + B + C > 200 OR C < 1"}) {
    SCOPED_TRACE(shape);
    bool asTree = false;
    EXPECT_TRUE(RunBothWays(
        rig, [&] { return rig.Compile(shape); }, kPer * kPer * kPer,
        [&](int r) {
          set("A", r / (kPer * kPer));
          set("B", r / kPer % kPer);
          set("C", r % kPer);
        },
        &asTree));
    trees += asTree;
  }
  EXPECT_EQ(trees, 10);
}

// A leaf divided by a power of two against a constant is weighed by the
// quotient's place: dividends of every class (zeros, denormals, the least
// normal, values at the bounds, the last magnitudes below 2^1023 and beyond,
// the infinities, not a number, none) over divisors that are powers of two
// (large and small enough for the quotient to leave the normal range,
// below one, negative) and that are not give what the interpreter gives.
TEST(PiCodeRun, DivisionsByPowersOfTwoAgreeOverEveryClassOfValue) {
  TPiRig rig;
  rig.AddField("A", tfREAL);
  rig.AddField("B", tfREAL);
  const long double kDenormal = std::numeric_limits<long double>::denorm_min();
  const long double kDividends[] = {0.0L, -0.0L, kDenormal, std::numeric_limits<long double>::min(), 400.0L,
                                    400.04L, 399.96L, -400.0L, 2.0L, 0x1p1024L, -0x1p1030L, 1e4930L,
                                    kRunInfinity, -kRunInfinity, std::numeric_limits<long double>::quiet_NaN()};
  const long double kDivisors[] = {4.0L, 1.0L, 0.25L, 0x1p16000L, 0x1p-16000L, -4.0L, 3.0L, 0.0L, -0.0L,
                                   kDenormal, kRunInfinity, std::numeric_limits<long double>::quiet_NaN()};
  constexpr int kDividendCount = sizeof kDividends / sizeof kDividends[0];
  constexpr int kDivisorCount = sizeof kDivisors / sizeof kDivisors[0];
  constexpr int kPer = kDividendCount + 1;
  int trees = 0;
  for (const char* shape : {"A / B > 100", "A / B < 0.5", "A / B >= -100", "A / B = 100", "A / B <> 0",
                            "A / 4 > 100", "A / 0.25 <= 1E300", "NOT (A / 8 <= -1)", "A / 4 > 100 AND B < 5"}) {
    SCOPED_TRACE(shape);
    bool asTree = false;
    EXPECT_TRUE(RunBothWays(
        rig, [&] { return rig.Compile(shape); }, kPer * kDivisorCount,
        [&](int r) {
          if (r / kDivisorCount == kDividendCount)
            rig.Field("A").SetNone();
          else
            rig.Field("A").Set("1", kDividends[r / kDivisorCount]);
          rig.Field("B").Set("1", kDivisors[r % kDivisorCount]);
        },
        &asTree));
    trees += asTree;
  }
  EXPECT_EQ(trees, 9);
}

TEST(PiCodeRun, GeneratedRulesRunAsTreesAsTheInterpreterRunsThem) {
  TPiRig rig;
  for (const char* id : {"A", "B", "C"}) rig.AddField(id, tfINT);
  rig.AddField("S");
  rig.AddField("T");
  rig.AddField("D1", tfDATE);
  rig.AddField("D2", tfDATE);
  TRigVar& x = rig.AddVar("$X");
  rig.AddConst("$U", tcSTRING, "D");
  rig.AddConst("$M", tcSTRING, "M");
  // Dates at month and year ends, a leap day, the first day and days off
  // the calendar's scale.
  const long double kDates[] = {43861, 43889, 43890, 43891, 44196, 44197.5L, 0, -1, 2958465, 1e30L};
  constexpr int kDateCount = sizeof kDates / sizeof kDates[0];
  const char* const kTexts[] = {"", "A", "ABC", "abc", "\xc0\xe0", "ABCDEFGHIJKLMN"};
  TRuleGrammar grammar(20261220);
  int trees = 0;
  constexpr int kRules = 400, kRecords = 24;
  for (int i = 0; i < kRules; ++i) {
    const std::string e = grammar.Truth(i % 4);
    SCOPED_TRACE(e);
    uint64_t state = static_cast<uint64_t>(i) * 7919u + 1;
    const auto pick = [&](int n) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
    };
    bool asTree = false;
    RunBothWays(
        rig, [&] { return rig.Compile(e); }, kRecords,
        [&](int r) {
          for (const char* id : {"A", "B", "C"}) {
            TRigField& f = rig.Field(id);
            if (pick(9) == 0)
              f.SetNone();
            else
              f.Set("1", pick(3) ? static_cast<long double>(pick(200) - 50) : kEdgeValues[pick(kEdgeCount)]);
          }
          rig.Field("S").Set(kTexts[pick(6)]);
          rig.Field("T").Set(kTexts[pick(6)]);
          rig.Field("D1").Set("", kDates[pick(kDateCount)]);
          if (pick(12) == 0) rig.Field("D1").SetNone();
          rig.Field("D2").Set("", r % 2 ? kDates[pick(kDateCount)] : 43861 + pick(400));
          x.IsNone = pick(10) == 0;
          x.Value = kEdgeValues[pick(kEdgeCount)];
        },
        &asTree);
    trees += asTree;
  }
  // The grammar's shapes are the tree's own: nearly every rule runs as one.
  EXPECT_GT(trees, kRules * 9 / 10);
}

}  // namespace
}  // namespace zavek::pi::test

namespace zavek::pi::test {
namespace {

// The fields the functions' tests read: two texts and two dates.
void AddFunctionFields(TPiRig& rig) {
  rig.AddField("P");
  rig.AddField("T");
  rig.AddField("D1", tfDATE);
  rig.AddField("D2", tfDATE);
}

// Those fields, one constant for each date unit and the texts "-" ($SEP)
// and "" ($E).
void AddFunctionNames(TPiRig& rig) {
  AddFunctionFields(rig);
  // Constants' names are not case-sensitive: each unit's name is a word.
  const char* const kUnits[][2] = {{"$DAYS", "D"}, {"$HOURS", "h"},  {"$MINUTES", "m"}, {"$SECONDS", "s"},
                                   {"$MS", "z"},   {"$MONTHS", "M"}, {"$YEARS", "Y"}};
  for (const auto& u : kUnits) rig.AddConst(u[0], tcSTRING, u[1]);
  rig.AddConst("$SEP", tcSTRING, "-");
  rig.AddConst("$E", tcSTRING, "");
}

// The functions a tree calls straight (COPY, STRCOMP, DTDIFF, CONCAT and the
// others with a body of their own), each alone and inside a rule, over
// records at their edges: empty, none and
// long texts (past the buffer's first room, then short again), texts that
// are no number or a number cut by a slash, whole days and days with a time
// at the calendar's ends and beyond it, every unit, and operands of every
// kind (fields, a variable's text and value, constants). The tree gives
// the interpreter's values, texts, cells, marks, failures and positions.
TEST(PiCodeRun, FunctionsCalledStraightRunAsTheInterpreterRunsThem) {
  TPiRig rig;
  AddFunctionNames(rig);
  TRigVar& v = rig.AddVar("$V");
  rig.AddConst("$DAY", tcSTRING, "01.01.2020");
  rig.AddConst("$TWO", tcSTRING, "2");
  const char* const expressions[] = {
      "STRCOMP(P,T)", "STRCOMP(P,T) = 1", "STRCOMP($V,T) = -1", "STRCOMP(T,$SEP) <> 0",
      "STRCOMP(P,T) <= 0", "STRCOMP(P,T) >= 1", "STRCOMP(P,T) < -1",
      "P{1,5}", "P{1,5} = 40817", "P{3,4} + 1 > 0", "P{20,3} = 0", "P{1,5} <> 40817", "P{1,2} >= 40",
      "P{1,1} = 0", "DTDIFF(D1,D2,$DAYS) >= 0", "DTDIFF(D1,D2,$HOURS) = 24",
      "CONCAT(P,$SEP,T)", "CONCAT(P,$V,T)", "CONCAT($E,P,$E)",
      "DTDIFF(D1,D2,$DAYS)", "DTDIFF(D1,D2,$DAYS) > 300", "DTDIFF(D2,D1,$HOURS)", "DTDIFF(D1,D2,$MINUTES)",
      "DTDIFF(D1,D2,$SECONDS)", "DTDIFF(D1,D2,$MS)", "DTDIFF(D1,D2,$MONTHS) < 2", "DTDIFF(D2,D1,$YEARS)",
      "DTDIFF($V,D1,$DAYS)", "DTDIFF($DAY,D2,$DAYS)",
      "DTDIFF(D1,D2,$DAYS) - DTDIFF(D2,D1,$DAYS) = 0 AND STRCOMP(P,T) >= 0",
      // A failure after another function's step reports its own position.
      "DTDIFF(D2,D2,$DAYS) + DTDIFF(D1,D2,$MONTHS) > STRCOMP(P,T)",
      // The other functions with a body of their own.
      "ISEMPTY(P) = 1 OR ISNULL(T) = 0 OR ISNOSTATUTORY(P) = 1", "STRCOUNT(P,T) + STRPARTCOUNT(T,P) > 1",
      "LTRCOMP(P,T) = 0", "DTRNDDIFF(D1,D2,$DAYS) > 1", "DTRNDDIFF($DAY,D1,$HOURS) > 1", "GETDATE(P) > 0",
      "GETTIME(T) >= 0", "STRSML(P,T) > 0.5", "STRFND(T,P) > 0", "EQS(P,T,$TWO) = 1", "EQSI(P,T,$TWO) = 1",
  };
  const std::string longText(100, 'W');
  const char* const kTexts[] = {"", "40817810", "40817", "12/5", "-3", "1.5", "abc", "\xc0\xe0", "ABCDEFGHIJKLMNOPQRST",
                                " 12", "0000000000000000000012", "01.02.2020 10:30", "abc abc", "0", "-0",
                                "99999999", "40817.", "A", "a"};
  constexpr int kTextCount = sizeof kTexts / sizeof kTexts[0];
  const long double kDates[] = {43861,  43889, 43890.5L, 0,       -0.0L,   -693593, 2958465, 2958465.5L,
                                -1,     44197, 2999999,  3000000, 1e30L,   kRunInfinity, 43000, 45000};
  constexpr int kDateCount = sizeof kDates / sizeof kDates[0];
  constexpr int kRecords = kTextCount * kDateCount + 3;
  for (const char* e : expressions) {
    SCOPED_TRACE(e);
    bool asTree = false;
    const bool steps = RunBothWays(
        rig, [&] { return rig.Compile(e); }, kRecords,
        [&](int r) {
          if (r >= kRecords - 3) {
            // A long text past the room, and none fields and variable.
            rig.Field("P").Set(r == kRecords - 3 ? longText : std::string("ab"));
            if (r == kRecords - 2) rig.Field("P").SetNone();
            rig.Field("T").Set(r == kRecords - 1 ? "" : longText);
            if (r == kRecords - 1) rig.Field("D1").SetNone();
            v.IsNone = r == kRecords - 1;
            return;
          }
          rig.Field("P").Set(kTexts[r % kTextCount]);
          rig.Field("T").Set(kTexts[(r / kTextCount + r) % kTextCount]);
          rig.Field("D1").Set("", kDates[r % kDateCount]);
          rig.Field("D2").Set("", kDates[(r / kDateCount + 3 * r) % kDateCount]);
          v.IsNone = false;
          v.SetText(kTexts[(r + 1) % kTextCount]);
          v.Value = kDates[(r + 2) % kDateCount];
        },
        &asTree);
    EXPECT_TRUE(steps);
    EXPECT_TRUE(asTree);  // every shape here is a tree's, a text result's too
  }
}

// The text of a text function in its buffer: a shorter text after a longer
// one ends at its own length with a zero after it, and a text past the
// buffer's first room (64 bytes) grows it.
TEST(PiCodeRun, TextFunctionsEndTheirTextsInTheirBuffer) {
  TPiRig rig;
  rig.AddField("P");
  rig.AddField("T");
  rig.AddConst("$SEP", tcSTRING, "-");
  TPiProcPtr concat = rig.Compile("CONCAT(P,$SEP,T)", true);
  TPiProcPtr copy = rig.Compile("P{2,200}", true);
  const struct {
    const char *P, *T;
  } records[] = {{"abcdefghijklmnopqrstuvwxyz", "0123456789"}, {"a", ""}, {"", ""}, {"xyz", "q"},
                 {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz01234567", "0123456789"},
                 {"ab", "c"}};
  for (const auto& r : records) {
    SCOPED_TRACE(std::string(r.P) + "|" + r.T);
    rig.Field("P").Set(r.P);
    rig.Field("T").Set(r.T);
    for (TPiProc* p : {concat.get(), copy.get()}) {
      const std::string expected =
          p == concat.get() ? std::string(r.P) + "-" + r.T : std::string(r.P).substr(std::min<size_t>(1, std::strlen(r.P)));
      const char* s = nullptr;
      int32_t len = -1;
      PiProcExecuteValue(*p, s, len, nullptr);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(std::string(s, static_cast<size_t>(len)), expected);
      EXPECT_EQ(s[len], '\0');
    }
  }
}

// COPY's number is the part's reading up to a slash, by the program's
// decimal point; a part that is no number gives 0.
TEST(PiCodeRun, SubstringNumberIsThePartUpToASlash) {
  TPiRig rig;
  rig.AddField("P");
  TPiProcPtr p = rig.Compile("P{1,30}");
  const struct {
    const char* Text;
    long double Number;
  } cases[] = {{"40817", 40817},     {"12/5", 12},      {"-3", -3},         {"1.5", 1.5L},  {"abc", 0},
               {"-", 0},             {"/5", 0},         {" 12", 12},        {"1,5", 0},     {"12345678", 12345678},
               {"123456789", 123456789}, {"-1234567", -1234567}, {"1.2/3", 1.2L}, {"00012", 12}, {"1e3", 1000},
               {"+7", 7},
               // Around the usual part of one to eight digits: zeros of either
               // sign, the largest, a point or a slash after them.
               {"0", 0}, {"-0", -0.0L}, {"00000000", 0}, {"99999999", 99999999}, {"1234567.", 1234567},
               {"0/5", 0}, {"-00", -0.0L}, {"7 ", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    rig.Field("P").Set(c.Text);
    const long double r = rig.Run(*p);
    EXPECT_EQ(r, c.Number);
    EXPECT_EQ(std::signbit(r), std::signbit(c.Number));
  }
}

// A part of one to eight digits is read as one word: its number is, bit for
// bit, the general reading of the part up to a slash, for digits of every
// place and length around eight, with a byte just outside the digits ('/',
// ':'), a blank, a point or a sign in each place.
TEST(PiCodeRun, SubstringOfDigitsReadsAsTheGeneralReading) {
  TPiRig rig;
  rig.AddField("P");
  TPiProcPtr p = rig.Compile("P{1,30}");
  const auto general = [](const std::string& part) {
    const std::string number = part.substr(0, part.find('/'));
    TExtendedX87 v;
    if (number.empty() ||
        !TextToExtendedPlainA(number.data(), static_cast<int>(number.size()), v, FixedNumberSettings()))
      v = TExtendedX87();
    return std::string(reinterpret_cast<const char*>(v.AsBytes), 10);
  };
  std::vector<std::string> parts;
  for (const char* digits : {"0", "7", "00000000", "99999999", "10000000", "12345678", "90817", "123456789"})
    for (size_t n = 1; n <= std::strlen(digits); ++n) {
      const std::string d(digits, n);
      parts.push_back(d);
      for (size_t at = 0; at < n; ++at)
        for (char c : {'/', ':', ' ', '.', '-', '+'}) parts.push_back(d.substr(0, at) + c + d.substr(at + 1));
    }
  for (const std::string& part : parts) {
    SCOPED_TRACE(part);
    rig.Field("P").Set(part);
    TExtendedX87 r;
    StoreX87(r, rig.Run(*p));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.AsBytes), 10), general(part));
  }
}

// Each function code runs its own body (kFunctionBodies): records on which
// the functions that share a helper, or that sit next to each other, part.
TEST(PiCodeRun, EachFunctionRunsItsOwnBody) {
  TPiRig rig;
  AddFunctionFields(rig);
  rig.AddConst("$DAYS", tcSTRING, "D");
  rig.AddConst("$TWO", tcSTRING, "2");
  const struct {
    const char *Expression, *P, *T;
    long double Result;
  } cases[] = {
      {"EQS(P,T,$TWO)", "ab", "AB", 0},
      {"EQSI(P,T,$TWO)", "ab", "AB", 1},
      {"STRCOMP(P,T)", "a!b", "ab", -1},
      {"LTRCOMP(P,T)", "a!b", "ab", 0},
      {"STRCOUNT(P,T)", "a", "aXa", 2},
      {"STRPARTCOUNT(P,T)", "a", "aXaX", 3},
      {"GETDATE(P)", "01.02.2020 10:30", "", 43862},
      {"GETTIME(P)", "01.02.2020 12:00", "", 0.5L},
      {"STRFND(P,T)", "xxab", "ab", 3},
      {"STRSML(P,T)", "AB CD", "AB EF", 0.5L},
      {"ISEMPTY(P)", "", "", 1},
      {"ISNULL(P)", "", "", 0},
      {"ISNOSTATUTORY(P)", "", "", 0},
      {"P{2,2}", "1234", "", 23},
      {"DTDIFF(D1,D2,$DAYS)", "", "", 0},
      {"DTRNDDIFF(D1,D2,$DAYS)", "", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expression);
    rig.Field("P").Set(c.P);
    rig.Field("T").Set(c.T);
    rig.Field("D1").Set("", 0.75L);
    rig.Field("D2").Set("", 1.25L);
    TPiProcPtr p = rig.Compile(c.Expression);
    EXPECT_EQ(rig.Run(*p), c.Result);
  }
}

}  // namespace
}  // namespace zavek::pi::test

namespace zavek::pi::test {
namespace {

// Whether some function node of the program's tree runs on its own course
// (its operands resolved when the tree was made).
bool RunsOwnCourse(TPiRig& rig, const std::string& expression) {
  TPiProcPtr p;
  try {
    p = rig.Compile(expression);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
    return false;
  }
  if (!PiProcRunsSteps(*p) || !p->Tree) return false;
  for (const TPiNode& n : p->Tree->Nodes)
    if (n.Kind == steps::skFunction && n.Call.Rez) return true;
  return false;
}

// STRCOMP, DTDIFF, COPY and CONCAT on their own course, alone, against
// constants of every side of their values (within a tolerance of -1 and 1
// too), inside AND, OR and NOT and beside a function that fails, over
// records at their edges: empty and none texts, texts that are no number,
// texts around the buffer's first room (64 bytes), parts beyond the text,
// whole dates before 1900, at the calendar's ends and beyond, dates with a
// time, every unit. The tree gives the interpreter's values, texts, cells,
// marks, failures and positions.
TEST(PiCodeRun, FunctionsOnTheirOwnCourseRunAsTheInterpreterRunsThem) {
  TPiRig rig;
  AddFunctionNames(rig);
  TRigVar& v = rig.AddVar("$V");
  rig.AddConst("$NEAR", tcREAL, "0.99999999999999999999");
  rig.AddConst("$NEARM", tcREAL, "-0.99999999999999999999");
  const struct {
    const char* Expression;
    bool OwnCourse;  // a function node of it runs on its own course
  } cases[] = {
      {"STRCOMP(P,T) = 0", true},
      {"STRCOMP(P,T) <> -1", true},
      {"STRCOMP(P,T) > -1", true},
      {"STRCOMP(P,T) < 0.5", true},
      {"STRCOMP(P,T) = 2", true},
      {"STRCOMP(P,T) >= $NEAR", true},
      {"STRCOMP(P,T) = $NEARM", true},
      {"STRCOMP(P,$E) = -1", true},
      {"STRCOMP($E,$E) = 0", true},
      {"STRCOMP($V,P) <> 0", true},
      {"NOT (STRCOMP(P,T) = 1)", true},
      {"STRCOMP(P,T) = 1 AND STRCOMP(T,P) = -1", true},
      {"STRCOMP(P,T) = 0 OR STRCOMP(T,$V) = 1", true},
      {"STRCOMP(P,T) = STRCOMP(T,P)", true},
      {"STRCOMP(P,T) + 1 > 1", true},
      {"P{0,3} = 12", true},
      {"P{1,0} = 0", true},
      {"P{2,8} >= 0", true},
      {"P{1,64} > 0", true},
      {"P{64,2} = 0", true},
      {"P{1,5} = $NEAR", true},
      {"P{1,2} + P{3,2} > 50", true},
      {"CONCAT(P,$SEP,T)", true},
      {"CONCAT(T,P,T)", true},
      {"CONCAT($E,$V,$E)", true},
      {"CONCAT(P,T,$V)", true},
      {"DTDIFF(D1,D2,$DAYS) = 0", true},
      {"DTDIFF(D1,D2,$HOURS) > 100", true},
      {"DTDIFF(D1,D2,$MINUTES) >= 60", true},
      {"DTDIFF(D1,D2,$SECONDS) < 86400", true},
      {"DTDIFF(D2,D1,$MS) <> 0", true},
      {"DTDIFF(D1,D2,$DAYS) - DTDIFF(D2,D1,$HOURS) / 24 = 0", true},
      // The calendar's units keep the body's course.
      {"DTDIFF(D1,D2,$MONTHS) = 1", false},
      {"DTDIFF(D1,D2,$YEARS) > 0", false},
      // A failure after a function that never fails, and before one.
      {"STRCOMP(P,T) + DTDIFF(D1,D2,$MONTHS) > 0", true},
      {"DTDIFF(D1,D2,$DAYS) > STRCOMP(P,T) + DTDIFF(D2,D1,$YEARS)", true},
      {"P{1,3} + DTDIFF(D1,D2,$YEARS) < P{2,2} + DTDIFF(D1,D2,$DAYS)", true},
  };
  const std::string room(64, 'R');
  const std::string kTexts[] = {"", "40817810", "12/5", "abc", "\xc0\xe0", "ABCDEFGHIJKLMNOPQRST", "0", "-0",
                                "99999999", "A", "a", room.substr(0, 30), room.substr(0, 31), room.substr(0, 32),
                                room.substr(0, 33), room.substr(0, 63), room};
  constexpr int kTextCount = sizeof kTexts / sizeof kTexts[0];
  const long double kDates[] = {43861, 43889, 43890.5L, 0,          -0.0L,   -1,           -693593, 2958465,
                                2958465.5L, 2999999, 3000000, -3000000, 1e30L,   kRunInfinity, 45000,   0.25L};
  constexpr int kDateCount = sizeof kDates / sizeof kDates[0];
  constexpr int kRecords = kTextCount * kDateCount + 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expression);
    EXPECT_EQ(RunsOwnCourse(rig, c.Expression), c.OwnCourse);
    bool asTree = false;
    const bool steps = RunBothWays(
        rig, [&] { return rig.Compile(c.Expression); }, kRecords,
        [&](int r) {
          if (r >= kRecords - 2) {
            // None fields and variable, then a none date alone.
            rig.Field("P").SetNone();
            rig.Field("T").Set("abc");
            rig.Field(r == kRecords - 2 ? "D1" : "D2").SetNone();
            v.IsNone = r == kRecords - 2;
            return;
          }
          rig.Field("P").Set(kTexts[r % kTextCount]);
          rig.Field("T").Set(kTexts[(r / kTextCount + 5 * r) % kTextCount]);
          rig.Field("D1").Set("", kDates[r % kDateCount]);
          rig.Field("D2").Set("", kDates[(r / kDateCount + 3 * r) % kDateCount]);
          v.IsNone = false;
          v.SetText(kTexts[(r + 1) % kTextCount]);
        },
        &asTree);
    EXPECT_TRUE(steps);
    EXPECT_TRUE(asTree);
  }
}

// A whole count (STRLEN's, DTDIFF's of whole days in days and in
// milliseconds) against a constant is weighed in whole numbers beyond the
// constant's bounds: counts on both sides of constants that are whole, a
// fraction, within a tolerance of a whole number, zero, negative, beyond
// the floats' range, at 2^62 and beyond the integers' range give what the
// interpreter gives.
TEST(PiCodeRun, WholeCountsAgainstConstantsAgreeAtTheirBounds) {
  TPiRig rig;
  AddFunctionNames(rig);
  const char* const kConstants[] = {"12",   "12.5",  "11.99999999999999999999", "12.00000000000000000001",
                                    "0",    "-1",    "1E300",                   "-1E300",
                                    "3.5E38", "4611686018427387904", "-9.3E18", "86400000",
                                    "864000000.5", "3.1553781E14"};
  constexpr int kRecords = 66;
  for (const char* count : {"STRLEN(P)", "DTDIFF(D1,D2,$DAYS)", "DTDIFF(D2,D1,$MS)"})
    for (const char* op : {">", "<", ">=", "<=", "=", "<>"})
      for (const char* c : kConstants) {
        const std::string e = std::string(count) + " " + op + " " + c;
        SCOPED_TRACE(e);
        bool asTree = false;
        EXPECT_TRUE(RunBothWays(
            rig, [&] { return rig.Compile(e); }, kRecords,
            [&](int r) {
              // Texts of every length the field holds, counts of days
              // around the small constants, and the calendar's ends.
              rig.Field("P").Set(std::string(static_cast<size_t>(r % 65), 'x'));
              rig.Field("D1").Set("", r < 65 ? 43000 + r : -693593);
              rig.Field("D2").Set("", r < 65 ? 43000 : 2958465);
            },
            &asTree));
        EXPECT_TRUE(asTree);
      }
}

}  // namespace
}  // namespace zavek::pi::test
