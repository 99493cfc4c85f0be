// The matcher's one-pass walk of formats that never go back, against the
// general backtracking matcher on the same compiled program: generated formats
// and values, compared on every result field the binding hands out.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ErrorCodes.h"
#include "FormatMatcher.h"
#include "FormatProgram.h"

namespace zavek::vadaz {
namespace {

TFormatProgram Compiled(const std::string& format) {
  TFormatProgram program;
  const TCompileResult r = CompileFormat(format, kMaxSlots, program);
  EXPECT_EQ(0, r.Error) << format;
  return program;
}

TFormatProgram WithoutPlan(const TFormatProgram& program) {
  TFormatProgram general = program;
  general.Linear = TLinearPlan{};
  return general;
}

std::string Describe(const TMatchResult& r) {
  std::string s = "err " + std::to_string(r.Error) + " value " + std::to_string(r.ValuePos) + " format " +
                  std::to_string(r.FormatPos) + " found " + std::to_string(r.Found) + " slots";
  for (int i = 0; i < r.SlotCount; ++i)
    s += " [" + std::to_string(r.Slots[size_t(i)].Start) + "," + std::to_string(r.Slots[size_t(i)].End) + ")";
  return s;
}

TEST(FormatMatcher, WalksFormatsWithoutChoicesInOnePass) {
  const struct {
    const char* format;
    bool linear;
    bool whole;  // also checked as a whole value when it has the width
  } cases[] = {
      {"#{20}", true, true},
      {"#{5}(810|840|978)#{12}", true, true},
      {"KS_!1(#{8})_!2(#{3}).XML", true, true},
      {"(0[1-9]|[12]#|3[01]).(0[1-9]|1[0-2]).#{4}", true, false},  // choices of sets
      {"!1{4}!2{10}!3{3}", true, true},
      {"'AB'{2}(CD){3}", true, true},
      {"@{3}", true, false},           // letters are not one range of bytes
      {"810|840|978", true, false},    // top-level alternatives: too short for a word
      {"*.XML", false, false},         // any run
      {"#{1,5}5", false, false},       // a count that may vary
      {"(#|1)", false, false},         // alternatives that can match the same character
      {"(A|AB)", false, false},        // alternatives of different widths
      {"!1;!2;", false, false},        // bare fields
      {"(A|B){0,}C", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const TFormatProgram p = Compiled(c.format);
    EXPECT_EQ(c.linear, p.Linear.Usable);
    if (kWholeValueCheck) {
      EXPECT_EQ(c.whole, p.Linear.Whole);
    }
  }
}

// Formats whose general matching nests deeper than the matcher allows keep
// the general way and its error 107.
TEST(FormatMatcher, LeavesFormatsNearTheLimitsToTheGeneralMatcher) {
  const std::string longFormat(3100, '#');
  const TFormatProgram program = Compiled(longFormat);
  EXPECT_FALSE(program.Linear.Usable);
  TFormatMatcher m;
  TMatchResult r;
  m.Match(program, std::string(3100, '1'), r);
  EXPECT_EQ(veValTooComplex, r.Error);
  EXPECT_FALSE(Compiled("(#){3000}").Linear.Usable);
  EXPECT_TRUE(Compiled("#{1000000}").Linear.Usable);  // one element, however long its run
  // Planned formats close to the budget give what the general matcher gives.
  std::string choices;
  for (int i = 0; i < 1200; ++i) choices += "(A|B)";
  for (const std::string& format : {std::string(2400, '#'), choices, std::string("!1((#){1000})")}) {
    SCOPED_TRACE(format.substr(0, 20));
    const TFormatProgram planned = Compiled(format);
    ASSERT_TRUE(planned.Linear.Usable);
    const TFormatProgram plain = WithoutPlan(planned);
    TMatchResult g;
    for (const std::string& value : {std::string(2400, '1'), std::string(1200, 'A'), std::string(1000, '1')}) {
      m.Match(planned, value, r);
      m.Match(plain, value, g);
      EXPECT_EQ(Describe(g), Describe(r));
    }
  }
  // Overlapping alternatives, repeated: going back tries every way through.
  const TFormatProgram overlapping = Compiled("(#|1){25}X");
  EXPECT_FALSE(overlapping.Linear.Usable);
  m.Match(overlapping, std::string(25, '1') + "Y", r);
  EXPECT_EQ(veValTooComplex, r.Error);
}

class TFormatGenerator {
 public:
  explicit TFormatGenerator(unsigned seed) : FRng(seed) {}

  int Pick(int n) { return int(FRng() % unsigned(n)); }

  std::string Format() {
    std::string f = Sequence(0, 1 + Pick(5));
    if (Pick(12) == 0) f += "|" + Sequence(0, 1 + Pick(3));
    return f;
  }

  // A value along the plan, mostly one that matches, then perhaps damaged.
  std::string Value(const TFormatProgram& p) {
    std::string v;
    const TLinearPlan& plan = p.Linear;
    auto byteOf = [&](const TByteTest& t) {
      const auto& set = plan.Sets[size_t(t.Set)];
      for (int tries = 0; tries < 64; ++tries) {
        const unsigned char c = kAlphabet[Pick(int(sizeof kAlphabet) - 1)];
        if (set[c]) return char(c);
      }
      for (int c = 0; c < 256; ++c)
        if (set[size_t(c)]) return char(c);
      return 'x';
    };
    for (const TLinearStep& s : plan.Steps) {
      switch (s.Kind) {
        case TLinearStepKind::Run:
          for (int i = 0; i < s.Count && v.size() < 200; ++i) v += byteOf(s.Test);
          break;
        case TLinearStepKind::Bytes:
          for (int i = 0; i < s.Count; ++i) v += byteOf(plan.Tests[size_t(s.First + i)]);
          break;
        case TLinearStepKind::Choice: {
          const int a = Pick(s.Alts);
          for (int i = 0; i < s.Count; ++i) v += byteOf(plan.Tests[size_t(s.First + a * s.Count + i)]);
          break;
        }
        default:
          break;
      }
    }
    const int damage = Pick(6);
    const char noise = char(kAlphabet[Pick(int(sizeof kAlphabet) - 1)]);
    if (damage == 1 && !v.empty()) v[size_t(Pick(int(v.size())))] = noise;
    if (damage == 2) v.resize(size_t(Pick(int(v.size()) + 1)));
    if (damage == 3) v.insert(size_t(Pick(int(v.size()) + 1)), 1, noise);
    if (damage == 4 && !v.empty()) v.erase(size_t(Pick(int(v.size()))), 1);
    return v;
  }

 private:
  static constexpr unsigned char kAlphabet[] = "0123456789ABCDx;-.\xC0\xE0";
  std::mt19937 FRng;

  std::string Sequence(int depth, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += Element(depth);
    return s;
  }

  std::string Count() {
    switch (Pick(10)) {
      case 0: return "{" + std::to_string(Pick(4)) + "}";
      case 1: return "{" + std::to_string(2 + Pick(6)) + "}";
      case 2: return "{1,2}";
      default: return "";
    }
  }

  std::string Element(int depth) {
    static const char* const kAtoms[] = {"#", "@", "?", "[0-3]", "[^;]", "[A-C]", "A", "B", "0", "-", ";", "'AB'"};
    static const char* const kGroups[] = {"(810|840|978)", "(A|B|C)", "(0[1-9]|1[0-2])", "(AB|A#)", "(#|1)",
                                          "(A|AB)",        "(;|-|.)", "([0-3]#|4[0-5])", "(AB|BA|CC)"};
    const int kind = Pick(depth < 3 ? 16 : 12);
    std::string e;
    if (kind < 10) {
      e = kAtoms[Pick(int(std::size(kAtoms)))];
    } else if (kind == 10) {
      e = kGroups[Pick(int(std::size(kGroups)))];
    } else if (kind == 11) {
      e = Pick(8) == 0 ? "*" : "'.'";
      return e;
    } else if (kind < 14) {
      e = "(" + Sequence(depth + 1, 1 + Pick(3));
      for (int a = Pick(3); a > 0; --a) e += "|" + Sequence(depth + 1, 1 + Pick(3));
      e += ")";
    } else {
      const std::string slot = "!" + std::to_string(1 + Pick(3));
      if (Pick(2) == 0) return slot + "{" + std::to_string(Pick(4)) + "}";
      e = slot + "(" + Sequence(depth + 1, 1 + Pick(3)) + ")";
    }
    return e + Count();
  }
};

TEST(FormatMatcher, OnePassWalkAgreesWithTheGeneralMatcher) {
  TFormatGenerator gen(20240131);
  TFormatMatcher fast, general;
  TMatchResult a, b;
  int programs = 0, whole = 0, matched = 0, refused = 0;
  for (int i = 0; i < 6000; ++i) {
    const std::string format = gen.Format();
    TFormatProgram program;
    if (CompileFormat(format, kMaxSlots, program).Error != 0 || !program.Linear.Usable) continue;
    ++programs;
    const TFormatProgram plain = WithoutPlan(program);
    TFormatProgram walk = program;
    walk.Linear.Whole = false;
    if (program.Linear.Whole) ++whole;
    SCOPED_TRACE("format " + format);
    for (int k = 0; k < 40; ++k) {
      const std::string value = gen.Value(program);
      fast.Match(program, value, a);
      general.Match(plain, value, b);
      ASSERT_EQ(Describe(b), Describe(a)) << "value \"" << value << "\"";
      ASSERT_EQ(b.SlotCount, a.SlotCount);
      fast.Match(walk, value, a);
      ASSERT_EQ(Describe(b), Describe(a)) << "value \"" << value << "\" without the whole-value check";
      (a.Error == 0 ? matched : refused)++;
    }
  }
  // The generator must reach both outcomes on many plans, or the check says
  // little.
  EXPECT_GT(programs, 1000);
  if (kWholeValueCheck) {
    EXPECT_GT(whole, 500);
  }
  EXPECT_GT(matched, 10000);
  EXPECT_GT(refused, 10000);
}

}  // namespace
}  // namespace zavek::vadaz
