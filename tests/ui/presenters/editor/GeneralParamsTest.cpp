// The page "Общие параметры": the version and date fields as typed, the
// digit filter, the database list, and the page written into the project
// and shown from it.
#include <gtest/gtest.h>

#include "ui/presenters/common/FakeServices.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"
#include "ui/presenters/designer/DesignerShared.h"
#include "ui/presenters/editor/GeneralParams.h"

namespace zavek {
namespace {

// Blanks are dropped from each part, which is then filled with zeros to widths 2, 2, 2 and 4: "
// 1.12. 3.  45" gives 01, 12, 03 and 0045. Blanks on either side of a digit lead to the same
// result.
TEST(GeneralParams, TheVersionIsPaddedPartByPart) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {" 1.12. 3.  45", "01.12.03.0045"}, {"1.2.3.4", "01.02.03.0004"}, {"10.11.12.1314", "10.11.12.1314"},
      {"  .  .  .    ", "00.00.00.0000"},
      // Typed with "." jumping on, the mask leaves each short part on the left.
      {"1 .12.3 .45  ", "01.12.03.0045"}, {"1 .2 .3 .4   ", "01.02.03.0004"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeVersionText(c.in), c.out) << c.in;

  TTestProject project;
  TGeneralParams page;
  SaveGeneralParams(page, project);
  EXPECT_EQ(project.OperationModes().VersionMinMCD, "0.0.0.0") << "the empty mask";
  page.MinZavekVersion = " 1.12. 3.  45";
  SaveGeneralParams(page, project);
  EXPECT_EQ(project.OperationModes().VersionMinMCD, "01.12.03.0045");
}

TEST(GeneralParams, TheStartDateIsAcceptedEmptyOrAsARealDateFrom1900) {
  struct Case {
    const char* in;
    const char* error;  // nullptr: accepted
  };
  // The blank mask counts as no date. 31.02.2020 has the right shape but names no real day, so it
  // gets the format error, while 31.12.1899 is a real day and fails on the lower limit alone.
  const Case cases[] = {
      {"  .  .    ", nullptr},
      {"01.01.1900", nullptr},
      {"29.02.2024", nullptr},
      {"31.02.2020", kStartDateFormatError},
      {" 1.02.2020", kStartDateFormatError},
      {"01.13.2020", kStartDateFormatError},
      {"31.12.1899", kStartDateTooEarly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const std::optional<std::string> error = StartDateError(c.in);
    // With value_or an error that failed to appear shows up as the word accepted in the failure
    // text, instead of reading an empty optional.
    if (c.error)
      EXPECT_EQ(error.value_or("accepted"), c.error);
    else
      EXPECT_FALSE(error) << *error;
  }
}

TEST(GeneralParams, TheNumberFieldsTakeAtMostFiveDigits) {
  test::TFakeClipboard clipboard;
  struct Case {
    char key;
    const char* field;
    const char* clipboard;
    bool passes;
    const char* error;
  };
  // Control keys arrive as characters: 22 is Ctrl+V and 8 is Backspace. Backspace has to pass even
  // in a full field, or the user could not shorten it.
  constexpr char kPaste = 22, kBackspace = 8;
  const Case cases[] = {
      {'7', "1234", "", true, ""},
      {'7', "12345", "", false, ""},  // a sixth digit is dropped silently
      {'x', "", "", false, ""},
      {kBackspace, "12345", "", true, ""},
      {kPaste, "", "123456", false, "Максимум 5 цифр."},
      {kPaste, "", "12a", false, "Допускаются только цифры."},
      {kPaste, "", "123", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + "/" + c.clipboard);
    // The clipboard is filled before the key is filtered, because a paste is judged by its
    // content: six digits and a letter are refused with different messages.
    clipboard.Content = c.clipboard;
    const TDigitKeyResult r = FilterDigitKey(c.key, c.field, &clipboard);
    EXPECT_EQ(r.Passes, c.passes);
    EXPECT_EQ(r.Error, c.error);
  }
}

TEST(GeneralParams, OracleIsOfferedOnlyToAProjectThatHasIt) {
  struct Case {
    enumTypeSUBD kind;
    std::vector<std::string> items;
    int selected;
  };
  const Case cases[] = {
      {tsubdMSSQL, {"MSSQL"}, 0}, {tsubdORACLE, {"ORACLE", "MSSQL"}, 0}, {tsubdNONE, {"MSSQL"}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    TTestProject project;
    project.OperationModes().TypeSUBD = c.kind;
    const TGeneralParams page = ShowGeneralParams(project);
    EXPECT_EQ(page.SUBDItems, c.items);
    EXPECT_EQ(page.SUBDIndex, c.selected);
    // Saving the shown page must not change the kind. For tsubdNONE the index is -1 although MSSQL
    // is listed, so an unselected list must not be stored as MSSQL.
    SaveGeneralParams(page, project);
    EXPECT_EQ(project.OperationModes().TypeSUBD, c.kind);
  }
}

TEST(GeneralParams, ThePageGoesIntoTheProjectAndBack) {
  TTestProject project;
  TGeneralParams page;
  page.DefSessionName = "Проверка";
  page.KOName = "Банк";
  page.CheckStartDate = "17.05.2024";
  page.AllMessages = true;
  page.GostNum = 0;
  page.ExclFile = false;
  SaveGeneralParams(page, project);
  // The tick for all messages is stored as a maximum of 0 errors, and showing the page turns that
  // 0 back into the tick.
  EXPECT_EQ(project.OperationModes().MaxErrors, 0);
  const TGeneralParams shown = ShowGeneralParams(project);
  EXPECT_EQ(shown.DefSessionName, "Проверка");
  EXPECT_EQ(shown.CheckStartDate, "17.05.2024");
  EXPECT_TRUE(shown.AllMessages);
  EXPECT_EQ(shown.GostNum, 0);
  EXPECT_FALSE(shown.ExclFile);
  // Clearing restores starting values, not zeros: 10 messages, GostNum 1 and ExclFile ticked,
  // although the page shown had 0 and false in the last two.
  const TGeneralParams cleared = ClearedGeneralParams(shown);
  EXPECT_EQ(cleared.DefSessionName, "");
  EXPECT_EQ(cleared.CountMessage, 10);
  EXPECT_EQ(cleared.GostNum, 1);
  EXPECT_TRUE(cleared.ExclFile);
}

TEST(DesignerShared, ExpressionWordsAreSplitAtTheOperators) {
  struct Case {
    const char* in;
    std::vector<std::string> words;
  };
  // Repeated words are listed once and empty ones between operators are dropped. Brackets do not
  // split, so "(A" and "A" count as two different words.
  const Case cases[] = {
      {"A + B*A", {"A", "B"}}, {"", {}}, {"A--B", {"A", "B"}}, {"(A+B)*A", {"(A", "B)", "A"}}, {"  ", {}}};
  for (const Case& c : cases) EXPECT_EQ(GetAllField(c.in), c.words) << c.in;
}

TEST(DesignerShared, TheLayoutSwitchRestoresOnlyTheTwoKnownLayouts) {
  struct TRecordingLayout final : IKeyboardLayout {
    std::vector<std::string> Activated;
    void Activate(const std::string& Id) override { Activated.push_back(Id); }
  };
  struct Case {
    uint32_t current;
    std::vector<std::string> switches;
  };
  const Case cases[] = {{kLangRussian, {"00000409", "00000419"}},
                        {kLangEnglish, {"00000409", "00000409"}},
                        {1031, {"00000409"}}};  // a third layout: the English one stays
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    TRecordingLayout layout;
    uint32_t saved = 0;
    ChangeLanguage(true, saved, layout, c.current);
    ChangeLanguage(true, saved, layout, kLangEnglish);  // a second entry keeps the first saved id
    // The second entry also switches to English. Its record is removed so that the expected lists
    // hold just the first entry and the restore, if there is one.
    layout.Activated.pop_back();
    ChangeLanguage(false, saved, layout);
    EXPECT_EQ(layout.Activated, c.switches);
    EXPECT_EQ(saved, 0u);
  }
  TRecordingLayout layout;
  uint32_t saved = 0;
  TStateDesignInfo row;
  row.Index = 2;
  row.DisplayIndex = 1;
  ChangeLanguage(true, &row, 2, saved, layout, kLangRussian);
  ChangeLanguage(false, &row, 2, saved, layout, kLangRussian);  // another designer: DisplayIndex decides
  // A null row switches nothing: the entry gave the first record and the restore the second, so
  // this call must add no third.
  ChangeLanguage(true, nullptr, 2, saved, layout);
  EXPECT_EQ(layout.Activated, (std::vector<std::string>{"00000409", "00000419"}));
}

}  // namespace
}  // namespace zavek
