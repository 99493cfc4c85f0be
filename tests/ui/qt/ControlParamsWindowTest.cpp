// "Параметры контроля" on the offscreen platform: a refused date keeps the
// dialog open with the error shown, a good one closes it with the start.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "ui/presenters/run/FakeControlParamsModel.h"
#include "ui/qt/ControlParamsWindow.h"
#include "ui/qt/DialogHost.h"

namespace zavek {
namespace {

using test::Child;

// Plays the user on a modal dialog and checks what its presenter stores in a fake model. Running
// the dialog blocks until it closes, so each test puts its clicks in a hook that is called with
// the opened dialog and checks the result code and the stored values afterwards. Both set the date
// prefix mode to 0 before the presenter opens, so that they start from the default prefix option
// whatever ran before.
TEST(ControlParamsWindow, ARefusedDateKeepsItOpenAndAGoodOneStarts) {
  ControlParamsDatePrefixMode() = 0;
  test::TFakeControlParamsModel model;
  TControlParamsPresenter presenter(model);
  presenter.Open();
  TControlParamsWindow window(presenter);
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Дата не может быть меньше '01.01.1900'", mrOk);
  bool stayed = false;
  TScopedOpenedHook answer([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Параметры контроля");
    EXPECT_FALSE(Child<QGroupBox>(d, "GroupBoxDatePrefix4TimeVal")->isHidden());
    EXPECT_TRUE(Child<QRadioButton>(d, "RadioButtonUseDefDatePrefix4TimeVal")->isChecked());
    QTest::mouseClick(Child<QRadioButton>(d, "RadioButtonUseAltDatePrefix4TimeVal"), Qt::LeftButton);
    auto* date = Child<QLineEdit>(d, "DateEditDatePrefix4TimeVal");
    // One day below the limit of 01.01.1900, so this is the nearest date that must be refused.
    date->setText("31.12.1899");
    QTest::mouseClick(Child<QPushButton>(d, "ButtonOk"), Qt::LeftButton);
    // Read between the two clicks, because the second one closes the dialog.
    stayed = d.isVisible();
    // One day above the limit. It also differs from the default 01.01.1900, so finding it in the
    // model proves that the typed text was stored.
    date->setText("02.01.1900");
    QTest::mouseClick(Child<QPushButton>(d, "ButtonOk"), Qt::LeftButton);
  });
  EXPECT_EQ(TDialogHost::Run(window), mrOk);
  EXPECT_TRUE(stayed);
  ASSERT_TRUE(model.Stored.has_value());
  EXPECT_EQ(model.Stored->DatePrefix, "02.01.1900");
}

// Entering the count field chooses "Показывать" and entering the date
// field the alternative prefix, as a click on their options does.
TEST(ControlParamsWindow, EnteringAFieldChoosesItsOption) {
  ControlParamsDatePrefixMode() = 0;
  test::TFakeControlParamsModel model;
  TControlParamsPresenter presenter(model);
  presenter.Open();
  TControlParamsWindow window(presenter);
  TScopedOpenedHook answer([&](QDialog& d) {
    // The hook may also be called for a message opened over this dialog. Rejecting it after noting
    // the failure lets the run go on instead of waiting for an answer.
    if (d.windowTitle() != "Параметры контроля") {
      QLabel* text = d.findChild<QLabel*>("taskText");
      ADD_FAILURE() << "an unexpected dialog: " << d.windowTitle().toStdString() << " "
                    << (text ? text->text().toStdString() : std::string());
      d.reject();
      return;
    }
    auto* all = Child<QRadioButton>(d, "RadioButtonAllMessage");
    auto* count = Child<QRadioButton>(d, "RadioButtonInputCountMessage");
    auto* alternative = Child<QRadioButton>(d, "RadioButtonUseAltDatePrefix4TimeVal");
    ASSERT_TRUE(all->isChecked());
    ASSERT_FALSE(alternative->isChecked());
    // A click gives a field the focus only in an active window, and entering a field is what
    // should switch the options, so activation comes first.
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::mouseClick(Child<QWidget>(d, "SpinEditCountMessage"), Qt::LeftButton);
    EXPECT_TRUE(count->isChecked());
    EXPECT_FALSE(all->isChecked());
    QTest::mouseClick(Child<QLineEdit>(d, "DateEditDatePrefix4TimeVal"), Qt::LeftButton);
    EXPECT_TRUE(alternative->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(d, "RadioButtonUseDefDatePrefix4TimeVal")->isChecked());
    // The blank field takes the default prefix, which the start accepts.
    EXPECT_EQ(Child<QLineEdit>(d, "DateEditDatePrefix4TimeVal")->text(), "01.01.1900");
    QTest::mouseClick(Child<QPushButton>(d, "ButtonOk"), Qt::LeftButton);
  });
  EXPECT_EQ(TDialogHost::Run(window), mrOk);
  ASSERT_TRUE(model.Stored.has_value());
  EXPECT_NE(model.Stored->MaxErrors, 0) << "a count of messages, not all of them";
}

}  // namespace
}  // namespace zavek
