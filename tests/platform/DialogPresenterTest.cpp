/*
 * Covers the message dialogs without a person to answer them. The console presenter is asked
 * directly for its unattended answers, and the button table is compared with ButtonResult. A
 * recording presenter is then installed through SetDialogPresenter to see what ShowError passes
 * on. The last test turns the scripted presenter on itself: its failures are caught and expected.
 */
#include "platform/DialogPresenter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "ScriptedDialogs.h"
#include "platform/Seam.h"

namespace zavek {
namespace {

TEST(DialogPresenter, UnattendedAnswerIsTheFirstButtonOrTheGivenDefault) {
  struct Case {
    unsigned buttons;
    int defaultResult;
    int expected;
    // The empty default lets the rows without buttons of their own leave this field out.
    std::vector<TTaskCustomButton> custom = {};
  };
  const Case cases[] = {
      {tbYes | tbNo, mrNone, mrYes},      {tbNo | tbCancel, mrNone, mrNo},   {tbOk, mrNone, mrOk},
      {tbRetry | tbClose, mrNone, mrRetry}, {tbYes | tbNo, mrNo, mrNo},      {0, mrNone, mrNone},
      // The dialog's own buttons: the default one wins over common ones,
      // the first one answers when nothing else would.
      {tbCancel, mrNone, mrIgnore, {{"Продолжить", mrYes, false}, {"Перезапустить", mrIgnore, true}}},
      {0, mrNone, mrYes, {{"Продолжить", mrYes, false}, {"Перезапустить", mrIgnore, false}}},
      {tbCancel, mrNone, mrCancel, {{"Продолжить", mrYes, false}}},
      {0, mrNo, mrNo, {{"Продолжить", mrYes, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buttons);
    TTaskMessage msg;
    msg.Buttons = c.buttons;
    msg.DefaultResult = c.defaultResult;
    msg.CustomButtons = c.custom;
    msg.Text = "Продолжить?";
    // The order the rows fix: a custom button marked default, then DefaultResult, then the first
    // common button, then the first custom one. With tbCancel and two custom buttons of which the
    // second is marked, the answer is that one's mrIgnore; with no mark, tbCancel gives mrCancel.
    EXPECT_EQ(ConsoleDialogPresenter().ShowTaskMessage(msg), c.expected);
  }
}

TEST(DialogPresenter, CaptionsOfTheFourKinds) {
  EXPECT_STREQ(TaskMessageCaption(tmkWarning), "Предупреждение");
  EXPECT_STREQ(TaskMessageCaption(tmkError), "Ошибка");
  EXPECT_STREQ(TaskMessageCaption(tmkInformation), "Информация");
  EXPECT_STREQ(TaskMessageCaption(tmkConfirmation), "Подтверждение");
}

// The button table: every bit once, in the dialog's order, with the result
// ButtonResult gives and its caption.
TEST(DialogPresenter, CommonButtonsInTheirOrderWithTheirCaptions) {
  const char* const kCaptions[] = {"Да", "Нет", "ОК", "Отмена", "Прервать", "Повторить", "Пропустить", "Закрыть"};
  // Must stop the test on a mismatch, since the loop indexes kCaptions by the table's size.
  ASSERT_EQ(TaskButtons().size(), std::size(kCaptions));
  unsigned seen = 0;
  for (size_t i = 0; i < TaskButtons().size(); ++i) {
    const TTaskButtonInfo& b = TaskButtons()[i];
    EXPECT_STREQ(b.Caption, kCaptions[i]);
    EXPECT_EQ(ButtonResult(b.Button), b.Result);
    // No bit may come twice; together with the full set compared after the loop, this proves that
    // each button is listed exactly once.
    EXPECT_EQ(seen & b.Button, 0u);
    seen |= b.Button;
  }
  EXPECT_EQ(seen, tbYes | tbNo | tbOk | tbCancel | tbAbort | tbRetry | tbIgnore | tbClose);
}

// Keeps a copy of the last message and answers mrCancel, so a test can see both what reached the
// presenter and that its answer came back.
struct RecordingPresenter : DialogPresenter {
  TTaskMessage Last;
  int ShowTaskMessage(const TTaskMessage& msg) override {
    Last = msg;
    return mrCancel;
  }
};

TEST(DialogPresenter, ShowErrorGoesThroughTheInstalledPresenter) {
  RecordingPresenter rec;
  {
    // The recorder is declared outside this block, so it outlives its installation and can still
    // be read afterwards.
    TScopedInstall<DialogPresenter*> installed(&SetDialogPresenter, &rec);
    EXPECT_EQ(ShowError("Сбой", false, tbOk | tbCancel), mrCancel);
  }
  EXPECT_EQ(rec.Last.Caption, "Ошибка");
  EXPECT_EQ(rec.Last.Kind, tmkError);
  EXPECT_EQ(rec.Last.Text, "Сбой");
}

TTaskMessage Asking(const char* text) {
  TTaskMessage m;
  m.Text = text;
  m.Buttons = tbYes | tbNo;
  return m;
}

// The tests' strict script: the questions it names are answered in order,
// and any other question, a different one or one never asked fails the test.
TEST(ScriptedDialogs, AStrictScriptFailsOnEveryQuestionItDoesNotExpect) {
  {
    test::TScriptedDialogs dialogs;
    dialogs.Expect("Сохранить", mrNo).Expect("Удалить", mrYes);
    // The script names only a part of the question: "Сохранить" matches "Сохранить изменения?".
    EXPECT_EQ(ShowTaskMessage("", "Сохранить изменения?", tmkConfirmation, tbYes | tbNo), mrNo);
    EXPECT_EQ(ShowTaskMessage("", "Удалить \"RULE1\"?", tmkConfirmation, tbYes | tbNo), mrYes);
    EXPECT_TRUE(dialogs.AllAsked());
  }
  // The macro wants exactly one failure with this text. The first question uses up the only
  // expectation, so the second is the one that fails.
  EXPECT_NONFATAL_FAILURE(
      {
        test::TScriptedDialogs dialogs;
        dialogs.Expect("Сохранить", mrYes);
        dialogs.ShowTaskMessage(Asking("Сохранить?"));
        dialogs.ShowTaskMessage(Asking("Ещё вопрос?"));
      },
      "an unexpected question");
  // One failure in all, so the expectation that was not met must not be reported a second time
  // when the script goes out of scope.
  EXPECT_NONFATAL_FAILURE(
      {
        test::TScriptedDialogs dialogs;
        dialogs.Expect("Сохранить", mrYes);
        dialogs.ShowTaskMessage(Asking("Удалить?"));
      },
      "where the script expects");
  // Nothing is asked here, so the failure has to come when the script is destroyed at the end of
  // the block.
  EXPECT_NONFATAL_FAILURE(
      {
        test::TScriptedDialogs dialogs;
        dialogs.Expect("Сохранить", mrYes);
      },
      "was never asked");
}

}  // namespace
}  // namespace zavek
