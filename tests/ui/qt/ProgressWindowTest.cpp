// The progress window on the offscreen platform: shown modally, it starts
// the session after it is on the screen, follows the rows and the buttons
// through a user's stop, closes by itself at the end as nobody can see it,
// and lays out its CPU scopes for any processor count.
#include <gtest/gtest.h>

#include <functional>

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "ui/presenters/run/FakeProgressSession.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/ProgressWindow.h"

namespace zavek {
namespace {

using test::Child;
using test::TFakeProgressSession;
using test::TFakeServices;
using test::TOpaqueSlots;
using test::TScriptedDialogs;

std::string ProcStatOf(int Cpus) {
  std::string s = "cpu  1 1 1 1 1 0 0 0\n";
  for (int i = 0; i < Cpus; ++i) s += "cpu" + std::to_string(i) + " 10 0 10 100 0 0 0 0\n";
  return s;
}

QString CellText(QTreeView& Tree, int Row, int Column) {
  return Tree.model()->index(Row, Column).data().toString();
}

TEST(ProgressWindowQt, AStopInTheSecondOperationAndTheUnseenWindowClosesAtTheEnd) {
  TOpaqueSlots opaque;
  TFakeProgressSession session;
  session.Ops = {{opaque.Op(0), {{"CL", 1, 84}}}, {opaque.Op(1), {{"ACC", 2, 2000}}}, {opaque.Op(2), {{"TRN", 1, 10}}}};
  TFakeServices services;
  TScriptedDialogs dialogs;
  dialogs.Expect("Прервать выполнение логического контроля и преобразования?", mrYes);
  TProgressWindow window(session, services.Services, nullptr, [] { return ProcStatOf(2); });
  TProgressPresenter& p = window.Presenter();
  p.Prepare(nullptr, nullptr);
  auto* tree = Child<QTreeView>(window, "VirtualStringTree1");
  auto* stop = Child<QPushButton>(window, "ButtonStop1");
  bool started = false;
  session.Script = [&](ISessionShow& s) {
    started = true;
    EXPECT_TRUE(window.isVisible());
    for (int i = 0; i < 3 && !session.fBreakRead; ++i) {
      s.SetCurrentOper(opaque.Op(i));
      s.BeginOperation(opaque.Op(i));
      s.AddFileRow(opaque.Op(i), opaque.File(i));
      if (i == 1) {
        EXPECT_TRUE(tree->isExpanded(tree->model()->index(1, 0)));
        EXPECT_EQ(stop->text(), "СТОП");
        QTest::mouseClick(stop, Qt::LeftButton);
      }
      s.FileDone(opaque.Op(i), opaque.File(i));
      s.EndOperation(opaque.Op(i));
    }
    s.StopSession(true);
  };
  EXPECT_EQ(Child<QLabel>(window, "Label1")->text(), "Сообщений, всего: 0");
  EXPECT_EQ(Child<QPushButton>(window, "ButtonCPUUsage")->text(), "Использование ЦПУ");
  EXPECT_EQ(Child<QPushButton>(window, "ButtonViewProtocol")->text(), "Протокол контроля");
  EXPECT_EQ(Child<QPushButton>(window, "bViewStatistics")->text(), "Статистика");
  // Drawn without a screen, the window closes by itself at the end: nobody
  // could press "Закрыть".
  TDialogHost::Run(window);
  EXPECT_TRUE(started);
  EXPECT_EQ(window.windowTitle(), "Выполнение прервано пользователем");
  EXPECT_EQ(CellText(*tree, 1, 0), "2. ACC [операция прервана]");
  EXPECT_EQ(CellText(*tree, 2, 0), "3. TRN [операция пропущена]");
  EXPECT_EQ(stop->text(), "Закрыть");
  EXPECT_FALSE(Child<QPushButton>(window, "ButtonViewProtocol")->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(window, "bViewStatistics")->isEnabled());
  EXPECT_FALSE(window.isVisible());
  // Ctrl+C after the end: the table as text.
  window.show();
  QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(services.Clipboard.Content.has_value());
  EXPECT_NE(services.Clipboard.Content->find("2. ACC [операция прервана]"), std::string::npos);
  window.hide();
}

// The window hands the widgets only what changed since its last update: a
// bar that comes back to a value it showed before, or a step as small as
// one, still reaches its widget.
TEST(ProgressWindowQt, TheBarsFollowEveryStepOfTheSession) {
  TFakeProgressSession session;
  TFakeServices services;
  TProgressWindow window(session, services.Services, nullptr, [] { return ProcStatOf(2); });
  TProgressPresenter& p = window.Presenter();
  auto* main = Child<QProgressBar>(window, "ProgressBarProgress");
  auto* sub = Child<QProgressBar>(window, "PB");
  struct Step {
    const char* what;
    std::function<void()> act;
    QProgressBar* bar;
    int maximum, value;
    const char* text;
  };
  const Step steps[] = {
      {"a file's first quarter", [&] { p.SetProgress(200, 50); }, main, 1000, 250, "25%"},
      {"the next file from its start", [&] { p.SetProgress(400, 0); }, main, 100, 0, "0%"},
      {"its first quarter", [&] { p.SetProgress(400, 100); }, main, 100, 25, "25%"},
      {"one step on", [&] { p.SetProgress(400, 104); }, main, 100, 26, "26%"},
      {"back to a value shown before", [&] { p.SetProgress(400, 100); }, main, 100, 25, "25%"},
      {"the secondary bar opened", [&] { p.ShowAuxProgress(10, true); }, sub, 10, 0, "0%"},
      {"its third step", [&] { p.SetAuxPosition(3); }, sub, 10, 3, "30%"},
      {"its fifth", [&] { p.SetAuxPosition(5); }, sub, 10, 5, "50%"},
      {"back to the third", [&] { p.SetAuxPosition(3); }, sub, 10, 3, "30%"},
      {"a range above 32 bits, by the thousand", [&] { p.ShowAuxProgress(3000000000LL, true); }, sub, 3000000, 0,
       "0%"},
      {"its middle", [&] { p.SetAuxPosition(1500000000LL); }, sub, 3000000, 1500000, "50%"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(s.bar->maximum(), s.maximum);
    EXPECT_EQ(s.bar->value(), s.value);
    EXPECT_EQ(s.bar->format(), s.text);
    EXPECT_FALSE(s.bar->isHidden());
  }
  p.HideAuxProgress();
  EXPECT_TRUE(sub->isHidden());
  EXPECT_FALSE(main->isHidden());
}

// The test platform's screen is narrower than the window likes to be: the
// window opens as wide as the screen, its right-hand buttons on it.
TEST(ProgressWindowQt, OnANarrowDesktopTheWindowOpensAsWideAsTheDesktop) {
  TFakeProgressSession session;
  TFakeServices services;
  TProgressWindow window(session, services.Services, nullptr, [] { return ProcStatOf(2); });
  const int desktop = QGuiApplication::primaryScreen()->availableGeometry().width();
  ASSERT_LT(desktop, 1356);
  EXPECT_EQ(window.width(), desktop);
}

TEST(ProgressWindowQt, CpuScopesForOneTwoAndEightProcessors) {
  for (int cpus : {1, 2, 8}) {
    SCOPED_TRACE(cpus);
    TFakeProgressSession session;
    TFakeServices services;
    TProgressWindow window(session, services.Services, nullptr, [cpus] { return ProcStatOf(cpus); });
    EXPECT_EQ(window.CpuScopeCount(), cpus);
    auto* group = Child<QGroupBox>(window, "GroupBoxCPUUsage");
    EXPECT_TRUE(group->isHidden());
    const int height = window.height();
    window.ToggleCpuUsage();
    EXPECT_FALSE(group->isHidden());
    EXPECT_GT(window.height(), height);
    EXPECT_EQ(services.Clock.RunningTimers(), 1);
    window.ToggleCpuUsage();
    EXPECT_EQ(window.height(), height);
    EXPECT_EQ(services.Clock.RunningTimers(), 0);
  }
}

}  // namespace
}  // namespace zavek
