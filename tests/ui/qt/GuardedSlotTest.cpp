// A command that fails while a designer's window is open: its message is
// shown and the window stays, with what the command did before it failed.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QSpinBox>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "platform/Exception.h"
#include "ui/qt/GuardedSlot.h"
#include "ui/qt/OperationDialogWindows.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;

TEST(GuardedSlot, AFailedCommandIsShownAndItsWindowStaysOpen) {
  TScriptedDialogs dialogs;
  dialogs.Expect("Нет такого поля \"X\"", mrOk);
  TOperationTableWindow window("FormTest", "Проверка", {{"Поле", caLeft, 100}});
  int refills = 0;
  window.Refill = [&] { ++refills; };
  int done = 0;
  window.AddButton("bRun", "Выполнить", [&] {
    ++done;
    throw Exception("Нет такого поля \"X\"");
  });
  window.show();
  QApplication::processEvents();
  test::ClickButton(window, "bRun");
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(refills, 1);  // the rows show what the command did before it failed
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  EXPECT_EQ(dialogs.Seen[0].Caption, "Ошибка");
}

TEST(GuardedSlot, TakesTheSignalsArgumentsTheSlotAsksFor) {
  TScriptedDialogs dialogs;
  dialogs.Expect("слишком много", mrOk);
  QSpinBox spin;
  int seen = 0, bare = 0;
  QObject::connect(&spin, qOverload<int>(&QSpinBox::valueChanged), &spin, Guarded([&](int Value) {
                     seen = Value;
                     if (Value > 5) throw Exception("слишком много");
                   }));
  QObject::connect(&spin, qOverload<int>(&QSpinBox::valueChanged), &spin, Guarded([&] { ++bare; }));
  spin.setValue(3);
  spin.setValue(7);
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(bare, 2);  // the second slot runs after the first one failed
}

}  // namespace
}  // namespace zavek
