// "Параметры контроля": the groups of each work mode, the message limit,
// the date prefix of TIME values and its checks, the database questions,
// the ОЛМ FILE question, and the unattended starts that cannot go on.
#include <gtest/gtest.h>

#include <optional>

#include "ui/presenters/run/FakeControlParamsModel.h"
#include "ScriptedDialogs.h"
#include "ui/presenters/run/ControlParams.h"

namespace zavek {
namespace {

using test::TFakeControlParamsModel;
using test::TScriptedDialogs;

// The dialog runs against a fake model whose settings and answers a test sets beforehand. Open
// loads the model's settings into the controls, the test changes the controls, and Start checks
// them: mrOk stores the settings in the model, mrRetry keeps the dialog open with nothing stored.
// The date prefix choice is remembered outside the dialog and would carry over between tests, so
// the fixture resets it to 0.
struct TControlParamsFixture {
  TControlParamsFixture() { ControlParamsDatePrefixMode() = 0; }
  TFakeControlParamsModel Model;
  // The dialog takes the model by reference, so the model must stay declared above it: members are
  // built in that order and destroyed in reverse.
  TControlParamsPresenter Dialog{Model};
};

TEST(ControlParams, TheGroupsFollowTheWorkMode) {
  struct Case {
    const char* name;
    TAppMode mode;
    bool showControl;
    bool levels, dates, rules, information;
    int shrink;
  };
  // ТОРВ appears twice because its levels group depends on a setting as well as on the mode. The
  // window shrinks by 0 only when the levels are shown.
  for (const Case& c : {Case{"ПЛ", apmZAVEKKO, true, false, false, false, false, 103},
                        Case{"ОЛМ", apmZAVEKOLM, true, false, false, true, true, 80},
                        Case{"ТОРВ with levels", apmZAVEKTORV, true, true, true, true, true, 0},
                        Case{"ТОРВ without levels", apmZAVEKTORV, false, false, true, true, true, 80}}) {
    SCOPED_TRACE(c.name);
    TControlParamsFixture f;
    // The mode and the settings are set before Open, which builds the layout from them.
    f.Model.fMode = c.mode;
    f.Model.Settings.ProtocolShowControl = c.showControl;
    // The two settings start out different so the stored value shows where it came from: ПЛ stores
    // InformOn as true, taken from the run parameter, and the other modes leave it false.
    f.Model.Settings.InformationRun = true;
    f.Model.Settings.InformOn = false;
    f.Dialog.Open();
    const auto& l = f.Dialog.Layout();
    EXPECT_EQ(l.Levels, c.levels);
    EXPECT_EQ(l.DatePrefixGroup, c.dates);
    EXPECT_EQ(l.Rules, c.rules);
    EXPECT_EQ(l.BadFile, c.rules);
    EXPECT_EQ(l.Output, c.rules);
    EXPECT_EQ(l.Information, c.information);
    EXPECT_EQ(l.Shrink, c.shrink);
    // ПЛ shows the run parameter and hands it to the project on start.
    EXPECT_EQ(f.Dialog.Controls().Information, !c.information);
    // A failed start stops the case here, before the stored settings, which may be absent, are
    // read.
    ASSERT_EQ(f.Dialog.Start(), mrOk);
    EXPECT_EQ(f.Model.Stored->InformOn, !c.information);
  }
  TControlParamsFixture f;
  f.Dialog.Open();
  EXPECT_EQ(f.Dialog.Layout().DefaultPrefixCaption, "Использовать префикс по-умолчанию (01.01.1900)");
}

TEST(ControlParams, AllMessagesOpensWithTenAndAChosenCountIsStored) {
  TControlParamsFixture f;
  f.Dialog.Open();
  // With no limit set the box for all messages is ticked, yet the count beside it is already 10,
  // ready for when the box is cleared.
  EXPECT_TRUE(f.Dialog.Controls().AllMessages);
  EXPECT_EQ(f.Dialog.Controls().MessageCount, 10);
  f.Dialog.Controls().AllMessages = false;
  f.Dialog.Controls().MessageCount = 25;
  ASSERT_EQ(f.Dialog.Start(), mrOk);
  EXPECT_EQ(f.Model.Stored->MaxErrors, 25);
  EXPECT_EQ(f.Model.RulesChanged, 1);
  // The second opening reads the stored limit of 25 and therefore clears the box for all messages.
  f.Dialog.Open();
  EXPECT_FALSE(f.Dialog.Controls().AllMessages);
  EXPECT_EQ(f.Dialog.Controls().MessageCount, 25);
}

// ТОРВ: the alternative date is checked before anything is stored.
TEST(ControlParams, TheAlternativeDateIsCheckedBeforeItIsStored) {
  struct Case {
    const char* text;
    const char* error;  // nullptr: accepted
  };
  // 01.01.1900 is the lowest date accepted and the day before it is refused with a message of its
  // own. The other refusals are a day that does not exist, a day of one digit, an empty mask and
  // wrong separators.
  for (const Case& c : {Case{"31.12.1899", "Дата не может быть меньше '01.01.1900'"}, Case{"01.01.1900", nullptr},
                        Case{"15.04.2025", nullptr}, Case{"31.02.2020", "Неверный формат даты."},
                        Case{"1.01.1900", "Неверный формат даты."}, Case{"  .  .    ", "Неверный формат даты."},
                        Case{"01/01/2000", "Неверный формат даты."}}) {
    SCOPED_TRACE(c.text);
    TControlParamsFixture f;
    f.Model.Settings.DatePrefix = "01.01.1900";
    f.Dialog.Open();
    // The choice comes before the text, because choosing an option can put the date text back to
    // 01.01.1900, as the next test shows.
    f.Dialog.ChooseDatePrefix(TControlParamsPresenter::dpAlternative);
    f.Dialog.Controls().DateText = c.text;
    TScriptedDialogs dialogs;
    // The error is expected twice: once when the date field is left and once more when "Старт"
    // repeats the check.
    if (c.error) dialogs.Expect(c.error, mrOk).Expect(c.error, mrOk);
    EXPECT_EQ(f.Dialog.LeaveDate(false), c.error == nullptr);
    const int result = f.Dialog.Start();
    if (c.error) {
      EXPECT_EQ(result, mrRetry);
      EXPECT_FALSE(f.Model.Stored.has_value());
      EXPECT_EQ(dialogs.Seen.back().Caption, "Ошибка");
      // A refused date leaves the remembered choice at 0 as well; an accepted one changes it to 1.
      EXPECT_EQ(ControlParamsDatePrefixMode(), 0);
    } else {
      EXPECT_EQ(result, mrOk);
      EXPECT_EQ(f.Model.Stored->DatePrefix, c.text);
      EXPECT_TRUE(f.Model.Stored->FlagDateAddToTime);
      EXPECT_EQ(ControlParamsDatePrefixMode(), 1);
    }
  }
}

TEST(ControlParams, OtherDateChoicesAndCancelShowNothing) {
  TControlParamsFixture f;
  f.Dialog.Open();
  TScriptedDialogs dialogs;  // records every question; none is expected
  f.Dialog.ChooseDatePrefix(TControlParamsPresenter::dpAlternative);
  EXPECT_EQ(f.Dialog.Controls().DateText, "01.01.1900");
  // An unfinished date, which the check would refuse if it were run.
  f.Dialog.Controls().DateText = "31.12.18";
  // Leaving the unfinished date for another option or "Отмена" asks nothing.
  EXPECT_TRUE(f.Dialog.LeaveDate(true));
  f.Dialog.ChooseDatePrefix(TControlParamsPresenter::dpNone);
  // Choosing no prefix also discards the unfinished text, so it cannot turn up again later.
  EXPECT_EQ(f.Dialog.Controls().DateText, "01.01.1900");
  ASSERT_EQ(f.Dialog.Start(), mrOk);
  EXPECT_EQ(f.Model.Stored->DatePrefix, "");
  EXPECT_FALSE(f.Model.Stored->FlagDateAddToTime);
  // The remembered choice is 2 for no prefix, against 0 before a choice was made and 1 for the
  // alternative date. The next opening shows the same option again.
  EXPECT_EQ(ControlParamsDatePrefixMode(), 2);
  f.Dialog.Open();
  EXPECT_EQ(f.Dialog.Controls().DatePrefix, TControlParamsPresenter::dpNone);
  EXPECT_TRUE(dialogs.Seen.empty());
}

TEST(ControlParams, AMissingDatabaseDescriptionTurnsDbIntoFileDbOnYes) {
  struct Case {
    const char* name;
    int answer;
    int result, redirected;
  };
  // "Да" switches the output over once and the start goes on; "Нет" changes nothing, stores
  // nothing and keeps the dialog open.
  for (const Case& c : {Case{"Да", mrYes, mrOk, 1}, Case{"Нет", mrNo, mrRetry, 0}}) {
    SCOPED_TRACE(c.name);
    TControlParamsFixture f;
    f.Model.Description = "/srv/zavek/Db/set.xml";
    f.Model.DescriptionExists = false;
    f.Dialog.Open();
    TScriptedDialogs dialogs;
    dialogs.Expect("Отсутствует файл с параметрами подключения к БД.", c.answer);
    EXPECT_EQ(f.Dialog.Start(), c.result);
    EXPECT_EQ(f.Model.Redirected, c.redirected);
    EXPECT_EQ(f.Model.Stored.has_value(), c.result == mrOk);
    // The number of questions is checked first, since the lines below read the first one.
    ASSERT_EQ(dialogs.Seen.size(), 1u);
    EXPECT_NE(dialogs.Seen[0].Text.find("В наборах данных: \r\n - KO_CL\r\n - KO_ACC\r\n в параметре"),
              std::string::npos)
        << dialogs.Seen[0].Text;
    EXPECT_NE(dialogs.Seen[0].Text.find("\"/srv/zavek/Db/set.xml\""), std::string::npos);
    EXPECT_EQ(dialogs.Seen[0].Buttons, unsigned(tbYes | tbNo));
  }
}

TEST(ControlParams, AFailedConnectionAsksAndATestThatRaisesKeepsTheState) {
  TControlParamsFixture f;
  f.Model.fWritesToDB = true;
  f.Model.Connects = false;
  f.Dialog.Open();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect("Ошибка подключения к базе данных.", mrNo);
    EXPECT_EQ(f.Dialog.Start(), mrRetry);
  }
  // The model logs the outcome of each connection attempt; the refused one adds a single false.
  EXPECT_EQ(f.Model.Connected, std::vector<bool>{false});
  f.Model.ConnectRaises = true;
  TScriptedDialogs dialogs;
  dialogs.Expect("Ошибка подключения к базе данных.", mrYes);
  EXPECT_EQ(f.Dialog.Start(), mrOk);
  // The attempt that raised an exception adds no entry, so the log still holds just the earlier
  // false.
  EXPECT_EQ(f.Model.Connected, std::vector<bool>{false});
  EXPECT_EQ(f.Model.Redirected, 1);
}

// Under automation nobody answers: a closed database ends the start with
// status 8 and no run, and so does a missing description.
TEST(ControlParams, AnUnattendedStartThatCannotGoOnStartsNoRun) {
  // Statuses lists what the model was told, in order: 3 and then 8 for a closed database, 3 alone
  // for a missing description, nothing for a silent start without automation.
  struct Case {
    const char* name;
    bool automation, silent, missing;
    int answer;  // the silent start's answer, mrNone: no question
    std::vector<int> statuses;
  };
  for (const Case& c : {Case{"automation, closed database", true, false, false, mrNone, {3, 8}},
                        Case{"automation, missing description", true, false, true, mrNone, {3}},
                        Case{"silent, closed database, Нет", false, true, false, mrNo, {}}}) {
    SCOPED_TRACE(c.name);
    TControlParamsFixture f;
    f.Model.fAutomation = c.automation;
    f.Model.fSilent = c.silent;
    f.Model.fWritesToDB = true;
    f.Model.Connects = false;
    if (c.missing) {
      f.Model.Description = "/srv/zavek/Db/set.xml";
      f.Model.DescriptionExists = false;
    }
    TScriptedDialogs dialogs;
    // The automation cases script no answer, because no question may appear there.
    if (c.answer != mrNone) dialogs.Expect("Ошибка подключения к базе данных.", c.answer);
    EXPECT_NE(f.Dialog.StartSilently(), 1);
    EXPECT_EQ(f.Model.Statuses, c.statuses);
    EXPECT_FALSE(f.Model.Stored.has_value());
  }
  // A silent start that goes through gives 1 and takes nothing over.
  TControlParamsFixture f;
  f.Model.fSilent = true;
  // Unlike Start, the silent start leaves the model's stored settings empty even when it succeeds.
  EXPECT_EQ(f.Dialog.StartSilently(), 1);
  EXPECT_FALSE(f.Model.Stored.has_value());
}

TEST(ControlParams, TheOlmFileQuestionCanSendTheUserToTheOutputSettings) {
  TControlParamsFixture f;
  f.Model.fMode = apmZAVEKOLM;
  // The answers are used in order: 2 is "Отмена" and 1 is "ОК". The tests below also use -1, for
  // no FILE data set to ask about.
  f.Model.FileAnswers = {2, 1};
  f.Dialog.Open();
  // "Отмена" keeps the dialog open; the output settings then open directly.
  EXPECT_EQ(f.Dialog.Start(), mrRetry);
  // The question was already asked by "Старт" in this showing, so the output settings open without
  // it and the count stays at 1.
  EXPECT_EQ(f.Dialog.OutputSettings(), mrNone);
  EXPECT_EQ(f.Model.OutDirectShown, 1);
  EXPECT_EQ(f.Model.FileQuestions, 1);
  // "Старт" asks again; "ОК" starts.
  EXPECT_EQ(f.Dialog.Start(), mrOk);
  EXPECT_EQ(f.Model.FileQuestions, 2);
  // A new showing arms the question for the output settings too: "ОК" there
  // presses "Старт", which asks once more.
  f.Model.FileAnswers = {1};
  f.Model.FileQuestions = 0;
  f.Dialog.Open();
  EXPECT_EQ(f.Dialog.OutputSettings(), mrOk);
  // One question comes from the output settings and one from the "Старт" that "ОК" presses; the
  // single answer 1 serves both. The settings window itself is not shown again.
  EXPECT_EQ(f.Model.FileQuestions, 2);
  EXPECT_EQ(f.Model.OutDirectShown, 1);
}

TEST(ControlParams, OlmOutputSettingsOpenWhateverTheFileQuestionAnswers) {
  struct Case {
    const char* name;
    int answer;  // the FILE question on "Настройки"
    int shown;
  };
  const Case cases[] = {
      {"no FILE data set", -1, 1},
      {"Отмена", 2, 1},
      {"ОК presses Старт", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TControlParamsFixture f;
    f.Model.fMode = apmZAVEKOLM;
    f.Model.FileAnswers = {c.answer};
    f.Dialog.Open();
    // The result is not checked, since it depends on the answer; what matters here is whether the
    // settings window was shown.
    f.Dialog.OutputSettings();
    EXPECT_EQ(f.Model.OutDirectShown, c.shown);
  }
}

TEST(ControlParams, ARestoreThatKeepsFileInTheOutputSettingsStartsWithoutAskingAgain) {
  TControlParamsFixture f;
  f.Model.fMode = apmZAVEKOLM;
  f.Model.FileAnswers = {-1};
  // The fake settings window ends by asking for a start, so OutputSettings returns the result of
  // that start.
  f.Model.OutDirectStarts = true;
  f.Dialog.Open();
  EXPECT_EQ(f.Dialog.OutputSettings(), mrOk);
  EXPECT_EQ(f.Model.OutDirectShown, 1);
  // Only the settings' own question: "Старт" asked none.
  EXPECT_EQ(f.Model.FileQuestions, 1);
  // The start that followed was a full one: the settings were stored even though no second
  // question was asked.
  EXPECT_TRUE(f.Model.Stored.has_value());
}

}  // namespace
}  // namespace zavek
