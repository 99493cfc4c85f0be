// The translator against the case file tests/data/rules/translate.cases (one
// case: expression, lists, Pi-code text or message), plus the properties that
// cannot be written as one case: repeated and concurrent translations.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "GoldenFile.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "rules/Translator.h"

namespace zavek {
namespace {

// One case with its defaults: a case that names no fields gets A, B and F. HasVarsOut tells a case
// that expects an empty list from one that does not check the list at all.
struct TTranslateCase {
  std::string Expression;  // windows-1251
  TArrayOfString Fields{"A", "B", "F"};
  TArrayOfString Vars, Prefixes, VarsOut;
  bool HasVarsOut = false;
  bool ResultFalse = false;
  std::string PiCode;  // with CR LF line ends
  std::string Error;   // lines joined by CR LF
  int Line = 0;
};

// An empty text gives an empty list, so a key without a value clears a default. "A;;B" keeps its
// empty middle item, while a semicolon at the very end adds none.
TArrayOfString SplitList(const std::string& text) {
  TArrayOfString items;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ';');) items.push_back(Utf8ToCp1251(item));
  return items;
}

std::vector<TTranslateCase> ReadCases() {
  std::stringstream in(ReadGoldenFile("rules/translate.cases"));
  std::vector<TTranslateCase> cases;
  std::string line;
  int number = 0;
  // Reads the lines up to "end" and uses that line up too. It shares the stream, the line and the
  // counter with the loop below, so line numbers stay right after a block. With crlfEach, lines a
  // and b give "a", CR LF, "b", CR LF and are converted to windows-1251; without it CR LF stands
  // only between them and the text stays UTF-8.
  const auto block = [&](bool crlfEach) {
    std::string text;
    bool first = true;
    while (std::getline(in, line) && (++number, line != "end")) {
      if (crlfEach) {
        text += Utf8ToCp1251(line) + "\r\n";
      } else {
        if (!first) text += "\r\n";
        text += line;
      }
      first = false;
    }
    return text;
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    // The value starts after a colon and a blank, but the key ends at the colon alone, so "pi:" is
    // a key with an empty value.
    const size_t colon = line.find(": ");
    const std::string key = line.substr(0, line.find(':'));
    const std::string value = colon == std::string::npos ? "" : line.substr(colon + 2);
    if (key == "case") {
      TTranslateCase c;
      std::string e = value;
      // Bars around an expression protect its outer blanks: "| A |" gives " A ". The size check
      // leaves a single bar as it is.
      if (e.size() >= 2 && e.front() == '|' && e.back() == '|') e = e.substr(1, e.size() - 2);
      c.Expression = Utf8ToCp1251(e);
      c.Line = number;
      cases.push_back(c);
      continue;
    }
    if (cases.empty()) throw std::runtime_error("a key before the first case");
    // The reference holds until the next push_back, which happens only in the branch above that
    // ends with continue.
    TTranslateCase& c = cases.back();
    if (key == "fields") c.Fields = SplitList(value);
    else if (key == "vars") c.Vars = SplitList(value);
    else if (key == "prefixes") c.Prefixes = SplitList(value);
    else if (key == "varsout") c.VarsOut = SplitList(value), c.HasVarsOut = true;
    else if (key == "result") c.ResultFalse = value == "false";
    else if (key == "pi") c.PiCode = block(true);
    else if (key == "error") c.Error = block(false);
    else throw std::runtime_error("unknown key in line " + std::to_string(number));
  }
  return cases;
}

TEST(Translator, CasesOfTheCaseFile) {
  const auto cases = ReadCases();
  ASSERT_GT(cases.size(), 30u);
  for (const auto& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.Line) + ": " + Cp1251ToUtf8(c.Expression));
    // A copy, because the call may change the list and the cases are constant.
    TArrayOfString vars = c.Vars;
    std::string pi = "stale";
    bool ok = false;
    const std::string error = ErrorOf([&] { ok = RuleTranslate(c.Expression, c.Fields, c.Prefixes, vars, pi); });
    // For an expected failure only the message is compared; the Pi-code and the list are not
    // looked at.
    if (!c.Error.empty()) {
      EXPECT_EQ(error, c.Error);
      continue;
    }
    ASSERT_EQ(error, "(no exception)");
    EXPECT_EQ(ok, !c.ResultFalse);
    EXPECT_EQ(pi, c.PiCode);
    if (c.HasVarsOut) {
      EXPECT_EQ(vars, c.VarsOut);
    }
  }
}

TEST(Translator, RepeatedTranslationsGiveTheSameText) {
  TArrayOfString vars;
  std::string first, again;
  ASSERT_TRUE(RuleTranslate("STRCOMP(A,B)=1 OR NOT F{1,5}", {"A", "B", "F"}, {}, vars, first));
  ASSERT_TRUE(RuleTranslate("STRCOMP(A,B)=1 OR NOT F{1,5}", {"A", "B", "F"}, {}, vars, again));
  EXPECT_EQ(first, again);
}

// The expected texts are made on one thread before the others start. Then 8 threads run 200 rounds
// over the 6 expressions, 9600 translations in all, and any state shared between calls could show
// as a differing text.
TEST(Translator, ConcurrentTranslationsGiveTheSameTexts) {
  const std::vector<std::string> expressions = {"A+B*2", "NOT A AND B", "STRCOMP(A,B)=1", "F{1,5}", "&& !! A B",
                                                "(A+B)*(F-1)/2"};
  std::vector<std::string> expected;
  for (const auto& e : expressions) {
    TArrayOfString vars;
    std::string pi;
    RuleTranslate(e, {"A", "B", "F"}, {}, vars, pi);
    expected.push_back(pi);
  }
  // Each thread counts in its own element, so no lock is needed, and the counts are read only
  // after the joins.
  std::vector<int> mismatches(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round)
        for (size_t i = 0; i < expressions.size(); ++i) {
          TArrayOfString vars;
          std::string pi;
          RuleTranslate(expressions[i], {"A", "B", "F"}, {}, vars, pi);
          if (pi != expected[i]) ++mismatches[t];
        }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(Translator, DirectTranslationUsesTheWorkingListsAsTheyStand) {
  // This entry point takes no lists as arguments, so the reset must come first, or the result
  // would depend on what the lists held before.
  TranslatorReset();
  // Empty lists: every name is a constant cell; the state is cleared after.
  const std::string pi = TranslateToPiCode("A", true);
  EXPECT_EQ(pi, "A\r\n3\r\n0;A;INF#\r\nTmpVar0;;\r\nT;C;C\r\n1\r\n0;1;3;2;-1;-1;-1\r\n");
  EXPECT_EQ(TranslateToPiCode("A", true), pi);
}

TEST(Translator, FailedTranslationLeavesNothingForTheNext) {
  TArrayOfString vars;
  std::string pi;
  // The operand after the plus is absent, so the call must throw and leave the output text empty.
  EXPECT_NE(ErrorOf([&] { RuleTranslate("A+", {"A"}, {}, vars, pi); }), "(no exception)");
  EXPECT_EQ(pi, "");
  ASSERT_TRUE(RuleTranslate("A+B*2", {"A", "B"}, {}, vars, pi));
  // The full text shows that nothing of "A+" was carried over. The multiplication comes first: B
  // and 2 go into cell 0, then A and cell 0 into cell 3.
  EXPECT_EQ(pi, "A+B*2\r\n5\r\n0;B;2;0;A\r\nTmpVar0;;;TmpVar1;\r\nT;F;C;T;F\r\n2\r\n0;1;1;2;-1;-1;-1\r\n3;4;3;0;-1;-1;-1\r\n");
}

}  // namespace
}  // namespace zavek
