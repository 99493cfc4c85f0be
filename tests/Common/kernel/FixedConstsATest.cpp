/*
 * Pins down constant tables and texts: substitutes and indicators for absent values, operator
 * tokens, reserved words and captions, along with two time stamps taken at startup. The expected
 * texts and counts are repeated here in full, so a changed table entry has to be changed in the
 * test as well.
 */
#include "Common/kernel/FixedConstsA.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace zavek {
namespace {

TEST(FixedConstsA, AbsentValueSubstitutesAreTheFirstOfJanuary1800) {
  for (const TAbsentValueSubstitutes* s : {&OracleAbsentSubstitutes(), &MsSqlAbsentSubstitutes()}) {
    // Day zero of the date count is 30 December 1899. From 1 January 1800 to 1 January 1900 there
    // are 36524 days, less 2 gives 36522, hence the minus sign before that number.
    EXPECT_EQ(s->Date, -36522);
    EXPECT_EQ(s->Time, -36522);
    EXPECT_EQ(s->DateTime, -36522);
    EXPECT_EQ(s->DateTimeSeparator, " ");
    EXPECT_EQ(s->Dash.size(), 1u);
    EXPECT_EQ(s->Number, "0.000000000000000001");
    EXPECT_EQ(s->Number.size(), 20u);
    EXPECT_EQ(s->NumberDecimalSeparator, '.');
  }
}

TEST(FixedConstsA, AbsentIndicatorsKeepTheirTextsAndLengths) {
  struct Case {
    TAbsentIndicator indicator;
    const char* text;
  };
  const Case cases[] = {
      {aiBlankDate, "        "},         {aiBlankDateTime, "              "}, {aiBlankTime, "              "},
      {aiBlankNumber, "-0.0000001"},     {aiTextDate, "18000101"},           {aiTextDateTime, "18000101000000"},
      {aiTextTime, "18000101000000"},    {aiTextString, "-"},                {aiTextNumber, "0.0000001"},
      {aiCharBlank, " "},                {aiCharZero, "0"},                  {aiCharDash, "-"},
      {aiCharBlank2, " "},               {aiCharZero2, "0"},
  };
  // Adding an indicator without a row in the table above fails here, because aiCount grows with
  // the enumeration.
  ASSERT_EQ(std::size(cases), static_cast<size_t>(aiCount));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.indicator);
    EXPECT_EQ(AbsentIndicator(c.indicator), c.text);
  }
  EXPECT_EQ(AbsentIndicator(aiBlankDate).size(), 8u);
  // The blank time is as wide as a full date with time, "18000101000000", and not just its six
  // time digits.
  EXPECT_EQ(AbsentIndicator(aiBlankTime).size(), 14u);
}

TEST(FixedConstsA, TokenAndReservedWordTablesHaveTheirRows) {
  auto tokens = RuleOperatorTokens();
  ASSERT_EQ(tokens.size(), 14u);
  EXPECT_EQ(tokens.front(), "==");
  EXPECT_EQ(tokens[9], "^^");
  EXPECT_EQ(tokens.back(), "//");
  for (auto t : tokens) EXPECT_EQ(t.size(), 2u) << t;

  auto words = MsSqlReservedWords();
  ASSERT_EQ(words.size(), 186u);
  EXPECT_EQ(words.front(), "ADD");
  EXPECT_EQ(words.back(), "PROC");
  std::set<std::string_view> distinct(words.begin(), words.end());
  // 186 stored words with one repeated leave 185 in the set.
  EXPECT_EQ(distinct.size(), 185u);  // GROUP is stored twice
  for (auto w : words)
    for (char c : w) EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == '_') << w;
}

TEST(FixedConstsA, CaptionsTagsAndNumbers) {
  EXPECT_EQ(RunModeCaption(1), "Штатная конфигурация");
  EXPECT_EQ(RunModeCaption(2), "Пользовательская конфигурация");
  EXPECT_EQ(RunModeCaption(3), "Контроль носителя");
  // A mode without a caption gives an empty text instead of an error.
  EXPECT_EQ(RunModeCaption(0), "");
  EXPECT_EQ(kJoinSeparator, "//");
  EXPECT_EQ(kTagRSHeader, "RSHEADER");
  EXPECT_EQ(kDecimalDigits, "0123456789");
  EXPECT_TRUE(std::isinf(kExtendedInfinity.Value()));
  EXPECT_GT(kExtendedInfinity.Value(), 0);
}

TEST(FixedConstsA, StartupStampsAreTakenOnceNearNow) {
  // The stamp is read before Now() is called, so it can't be the later one even if it is taken at
  // this very call.
  const long double started = StartupDateTime().Value();
  EXPECT_LE(started, Now());
  // Times are counted in days, so this allows a run of up to 24 hours.
  EXPECT_GT(started, Now() - 1.0);
  const long double time = StartupTimeOfDay().Value();
  EXPECT_GE(time, 0);
  EXPECT_LT(time, 1);
  // Equal addresses show that both calls return the same stored object.
  EXPECT_EQ(&StartupDateTime(), &StartupDateTime());
}

}  // namespace
}  // namespace zavek
