/*
 * Compiles patterns with TRegex and checks what Search and Matches answer, largely from tables
 * whose rows carry a pattern, flags, a text and the expected groups. Search fills a TRegexMatch
 * that the caller owns, while Matches gives only yes or no. The remaining tests cover error texts,
 * one pattern shared between threads, a very long repetition and moved patterns.
 */
#include "platform/Regex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

TEST(Regex, BadPatternNamesThePatternAndPcreMessage) {
  struct Case {
    const char* pattern;
    const char* message;  // part of PCRE2's own text
  };
  const Case cases[] = {
      {"(FIELD|VAR", "missing closing parenthesis"},
      {"[a-", "missing terminating ]"},
      {"x{2,1}", "out of order"},
      // the pattern is windows-1251; the message shows it as UTF-8
      {"\xCF\xEE\xEB\xE5(", "missing closing parenthesis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const std::string text = ErrorOf([&] { TRegex bad(c.pattern); });
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    // The pattern must appear between double quotes and converted, so the last row's bytes are
    // looked for in their UTF-8 form.
    EXPECT_NE(text.find("\"" + Cp1251ToUtf8(c.pattern) + "\""), std::string::npos) << text;
  }
  EXPECT_THROW(TRegex("("), ERegexError);
}

TEST(Regex, SearchReportsGroupsByIndex) {
  struct Case {
    const char* pattern;
    uint32_t flags;
    const char* text;
    size_t start;
    bool found;
    const char* groups[3];  // group 0..2; nullptr for a group that did not take part
  };
  // In the second row the search starts at offset 1, behind the V of VAR, so VAR[A] no longer fits
  // and CONST[B] is the first match.
  const Case cases[] = {
      {"(FIELD|VAR|CONST)\\[([$A-Z_][(,)A-Z0-9\\-_]*?)\\]", 0, "a FIELD[NAME,2] b", 0, true, {"FIELD[NAME,2]", "FIELD", "NAME,2"}},
      {"(FIELD|VAR|CONST)\\[([$A-Z_][(,)A-Z0-9\\-_]*?)\\]", 0, "VAR[A] CONST[B]", 1, true, {"CONST[B]", "CONST", "B"}},
      {"(FIELD|VAR|CONST)\\[([$A-Z_][(,)A-Z0-9\\-_]*?)\\]", 0, "field[a]", 0, false, {}},
      {"(a)|(b)", 0, "xb", 0, true, {"b", nullptr, "b"}},
      {"(a)(b)?", 0, "a", 0, true, {"a", "a", nullptr}},
      {"abc", rxCaseless, "xABC", 0, true, {"ABC"}},
      {"^b$", 0, "a\nb", 0, false, {}},
      {"^b$", rxMultiline, "a\nb", 0, true, {"b"}},
      {"a.b", 0, "a\nb", 0, false, {}},
      {"a.b", rxDotAll, "a\nb", 0, true, {"a\nb"}},
      {"\\d{4}_\\d{4}", rxWhole, "1234_5678", 0, true, {"1234_5678"}},
      {"\\d{4}_\\d{4}", rxWhole, "1234_56789", 0, false, {}},
      {"\\d{4}_\\d{4}", rxWhole, "x1234_5678", 0, false, {}},
      {"\\d{4}_\\d{4}", rxWhole, "x1234_5678", 1, true, {"1234_5678"}},
      // windows-1251 bytes are matched as bytes: no UTF-8 check refuses them
      {"[\xC0-\xDF]+", 0, "ab\xC0\xC1\xE0", 0, true, {"\xC0\xC1"}},
      {"x", 0, "abc", 4, false, {}},  // start past the end
      {"", 0, "", 0, true, {""}},
  };
  TRegexMatch m;  // one match object serves every pattern
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
    const TRegex re(c.pattern, c.flags);
    const std::string text = c.text;
    ASSERT_EQ(re.Search(text, c.start, m), c.found);
    // substr throws for a start beyond the end, so the row with start 4 in a text of 3 characters
    // is left to Search alone.
    if (c.start <= text.size()) {
      EXPECT_EQ(re.Matches(text.substr(c.start)), c.found);
    }
    if (!c.found) continue;
    for (int i = 0; i <= re.CaptureCount() && i < 3; ++i) {
      SCOPED_TRACE(i);
      if (!c.groups[i]) {
        EXPECT_FALSE(m.Matched(i));
        EXPECT_EQ(m.Start(i), TRegexMatch::npos);
        continue;
      }
      ASSERT_TRUE(m.Matched(i));
      EXPECT_EQ(m.Group(i), c.groups[i]);
      EXPECT_EQ(text.substr(m.Start(i), m.End(i) - m.Start(i)), c.groups[i]);
    }
    // An index past the pattern's groups must read as unmatched although m was used before:
    // (a)(b)? sets group 1, and abc, which has no groups, must not show it afterwards.
    EXPECT_FALSE(m.Matched(re.CaptureCount() + 1));
  }
}

TEST(Regex, MatchesIsSafeFromManyThreadsAtOnce) {
  const TRegex re("\\d{4}_\\d{4}", rxWhole);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        // A missed match and a false one count alike; the counter is atomic because four threads
        // may raise it at once.
        if (!re.Matches("2024_0001") || re.Matches("2024-0001")) ++wrong;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(Regex, DeepPatternGetsTheSameAnswerWithOrWithoutMachineCode) {
  // A group repeated over a long text needs more than the machine-code
  // matcher's stack; the answer must still be a match.
  const TRegex re("(a|b)*c");
  const std::string text = std::string(200000, 'a') + "c";
  TRegexMatch m;
  ASSERT_TRUE(re.Search(text, 0, m));
  // The match covers all 200001 characters, and the repeated group keeps its last repetition, the
  // a just before the c.
  EXPECT_EQ(m.End(0), text.size());
  EXPECT_EQ(m.Group(1), "a");
}

TEST(Regex, MovedPatternKeepsWorking) {
  TRegex a("b+");
  TRegex b(std::move(a));
  EXPECT_TRUE(b.Matches("abbc"));
  // Assigns back into the object that was moved from, which must take the pattern again.
  a = std::move(b);
  EXPECT_TRUE(a.Matches("abbc"));
  EXPECT_EQ(a.Pattern(), "b+");
}

}  // namespace
}  // namespace zavek
