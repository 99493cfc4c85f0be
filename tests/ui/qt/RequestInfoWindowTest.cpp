// Smoke tests of the request information dialog on the offscreen platform.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/RequestInfoWindow.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;

// The hook presses Save twice in one opening: the blank name brings up the scripted message and
// leaves the dialog open, the second name lets it close with 1.
TEST(RequestInfoWindowSmoke, EmptyDatesStayEmptyAfterSaveAndABlankNameIsRefused) {
  TMDItemInstance instance;
  instance.SetMDCaption("Клиенты");
  instance.RequestInfo().RequestNumber = "12";
  instance.RequestInfo().RequestNumPoint = "3";
  instance.RequestInfo().PlanEndDate = "15.03.2025";
  test::TScriptedDialogs dialogs;
  // Queued before the dialog opens, since the message comes up inside ShowRequestInfoEdit.
  dialogs.Expect("Укажите Наименование набора данных!", mrOk);
  bool refusedStaysOpen = false;
  TScopedOpenedHook answer([&](QDialog& d) {
    EXPECT_EQ(Child<QDateEdit>(d, "DateEditRIDate")->text().trimmed().toStdString(), "");
    Child<QLineEdit>(d, "EditDSCaption")->setText("   ");
    ClickButton(d, "ButtonSave");
    // Read between the two saves: the second one closes the dialog.
    refusedStaysOpen = d.isVisible();
    // Three spaces count as no name, yet the spaces around a real name are kept in the caption as
    // typed.
    Child<QLineEdit>(d, "EditDSCaption")->setText(" Клиенты ");
    ClickButton(d, "ButtonSave");
  });
  EXPECT_EQ(ShowRequestInfoEdit(instance), 1);
  EXPECT_TRUE(refusedStaysOpen);
  EXPECT_EQ(instance.MDCaption(), " Клиенты ");
  // Dates that were never set come back as empty strings, not as some default day.
  EXPECT_EQ(instance.RequestInfo().RequestDate, "");
  EXPECT_EQ(instance.RequestInfo().FactEndDate, "");
  EXPECT_EQ(instance.RequestInfo().PlanEndDate, "15.03.2025");
}

// The day is loaded into one field and picked in another, and both must come back, while the
// untouched FactEndDate stays empty: the day can't double as the mark of an empty date.
TEST(RequestInfoWindowSmoke, TheFirstDayOf1900IsADateLikeAnyOther) {
  TMDItemInstance instance;
  instance.SetMDCaption("Клиенты");
  instance.RequestInfo().RequestNumber = "12";
  instance.RequestInfo().RequestNumPoint = "3";
  instance.RequestInfo().PlanEndDate = "01.01.1900";
  test::TScriptedDialogs dialogs;
  TScopedOpenedHook answer([&](QDialog& d) {
    EXPECT_EQ(Child<QDateEdit>(d, "DateEditRIPointDatePlan")->text().toStdString(), "01.01.1900");
    Child<QDateEdit>(d, "DateEditRIDate")->setDate(QDate(1900, 1, 1));
    ClickButton(d, "ButtonSave");
  });
  EXPECT_EQ(ShowRequestInfoEdit(instance), 1);
  EXPECT_EQ(instance.RequestInfo().RequestDate, "01.01.1900");
  EXPECT_EQ(instance.RequestInfo().PlanEndDate, "01.01.1900");
  EXPECT_EQ(instance.RequestInfo().FactEndDate, "");
}

TEST(RequestInfoWindowSmoke, CancelGivesTwoAndKeepsTheModel) {
  TMDItemInstance instance;
  instance.SetMDCaption("Клиенты");
  TScopedOpenedHook answer([&](QDialog& d) {
    // The typed number must not reach the instance: RequestNumber is still empty after the cancel.
    Child<QLineEdit>(d, "EditRINumb")->setText("99");
    ClickButton(d, "ButtonCancel");
  });
  EXPECT_EQ(ShowRequestInfoEdit(instance), 2);
  EXPECT_EQ(instance.RequestInfo().RequestNumber, "");
}

}  // namespace
}  // namespace zavek
