// The request information dialog: required fields checked after trimming
// and stored untrimmed, empty dates kept empty, "Отмена" changing nothing,
// and the comment presets.
#include <gtest/gtest.h>

#include "ScriptedDialogs.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "ui/presenters/mainwindow/RequestInfo.h"

namespace zavek {
namespace {

using R = TRequestInfoPresenter;

// Edits the fields held by TRequestInfoPresenter and checks what reaches the TMDItemInstance
// behind it. Save checks the required fields before it writes anything: it returns 1 when all is
// stored, or 0 with the first blank field in FocusField. Cancel returns 2. Messages are answered
// by TScriptedDialogs, which has to exist before Save is called.
TEST(RequestInfo, TheFirstBlankRequiredFieldIsNamedAndNothingIsWritten) {
  struct Case {
    const char* caption;
    const char* number;
    const char* point;
    const char* told;
    R::TField focus;
  };
  // The check runs caption, number, point and stops at the first blank. In the second row number
  // and point are both blank, and only the number is told; a tab counts as blank too.
  const Case cases[] = {
      {"   ", "12", "3", "Укажите Наименование набора данных!", R::rfCaption},
      {"Клиенты", " \t", "", "Укажите Номер заявки!", R::rfNumber},
      {"Клиенты", "12", "  ", "Укажите Номер пункта заявки!", R::rfPoint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    TMDItemInstance instance;
    instance.SetMDCaption("Было");
    R dialog(instance);
    dialog.Fields().Caption = c.caption;
    dialog.Fields().RequestNumber = c.number;
    dialog.Fields().RequestNumPoint = c.point;
    test::TScriptedDialogs dialogs;
    dialogs.Expect(c.told, mrOk);
    EXPECT_EQ(dialog.Save(), 0);
    EXPECT_EQ(dialog.FocusField(), c.focus);
    EXPECT_EQ(instance.MDCaption(), "Было");
    EXPECT_EQ(instance.RequestInfo().RequestNumber, "");
  }
}

TEST(RequestInfo, SavedFieldsStayAsTypedAndEmptyDatesStayEmpty) {
  TMDItemInstance instance;
  R dialog(instance);
  EXPECT_EQ(dialog.Fields().RequestDate, "");  // never today by itself
  dialog.Fields().Caption = "  Клиенты  ";
  dialog.Fields().RequestNumber = " 12";
  dialog.Fields().RequestNumPoint = "3 ";
  dialog.Fields().FactEndDate = "01.02.2025";
  dialog.Fields().PlanEndDate = "15.03.2025";  // after the actual one: stored as it is
  // No message is scripted, as a complete form is saved without a question.
  test::TScriptedDialogs dialogs;
  EXPECT_EQ(dialog.Save(), 1);
  const TMDRequestInfo& r = instance.RequestInfo();
  EXPECT_EQ(instance.MDCaption(), "  Клиенты  ");
  EXPECT_EQ(r.RequestNumber, " 12");
  EXPECT_EQ(r.RequestNumPoint, "3 ");
  EXPECT_EQ(r.RequestDate, "");
  EXPECT_EQ(r.PlanEndDate, "15.03.2025");
  EXPECT_EQ(r.FactEndDate, "01.02.2025");
}

TEST(RequestInfo, CancelReturnsTwoAndLeavesTheModel) {
  TMDItemInstance instance;
  instance.SetMDCaption("Клиенты");
  instance.RequestInfo().RequestNumber = "7";
  R dialog(instance);
  // The edits live in the presenter's fields until Save, so Cancel has nothing to undo in the
  // instance.
  dialog.Fields().Caption = "Другое";
  dialog.Fields().RequestNumber = "8";
  EXPECT_EQ(dialog.Cancel(), 2);
  EXPECT_EQ(instance.MDCaption(), "Клиенты");
  EXPECT_EQ(instance.RequestInfo().RequestNumber, "7");
}

TEST(RequestInfo, APresetReplacesTheSelectionOrGoesInAtTheCaret) {
  // The arguments are the text, the selection's start and length, and the preset's index.
  // Positions count characters, not UTF-8 bytes: the first text has 10 characters, so 10 is the
  // caret at its end. Below, the 4 characters from 0 are replaced and the rest follows with no
  // space added.
  EXPECT_EQ(R::InsertPreset("Передано: ", 10, 0, 2), "Передано: Иное ");
  EXPECT_EQ(R::InsertPreset("см. ниже", 0, 4, 0), "В паспорт проверки, только в эл. видениже");
  // \x61 is a Latin letter inside a Cyrillic word. It looks the same but has other bytes, so
  // retyping the label in Cyrillic would break the match.
  EXPECT_STREQ(R::Label(R::rfDate), "Дата з\x61явки");
  EXPECT_NE(std::string(R::Label(R::rfDate)), "Дата заявки");
}

}  // namespace
}  // namespace zavek
