// The program's messages as Qt dialogs: what the user sees and which answer
// each button gives; the dialog host and its control-file lock.
#include "ui/qt/QtDialogPresenter.h"

#include <gtest/gtest.h>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QCommandLinkButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "QtTestSupport.h"
#include "reports/FillStatisticsError.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "ui/qt/DialogHost.h"

namespace zavek {
namespace {

using test::Child;

TTaskMessage Question() {
  TTaskMessage m;
  m.Kind = tmkConfirmation;
  m.Title = "Сохранить изменения?";
  m.Text = "Проект был изменён.";
  m.Buttons = tbYes | tbNo | tbCancel;
  m.CustomButtons = {{"Сохранить как…", 100, false}};
  return m;
}

TEST(QtDialogs, ATaskMessageShowsItsCaptionTextsButtonsInOrderAndCommandLinks) {
  TTaskDialogWindow w(Question());
  EXPECT_EQ(w.windowTitle(), "Подтверждение");
  EXPECT_EQ(Child<QLabel>(w, "taskTitle")->text(), "Сохранить изменения?");
  EXPECT_EQ(Child<QLabel>(w, "taskText")->text(), "Проект был изменён.");
  EXPECT_NE(Child<QLabel>(w, "taskIcon")->pixmap().isNull(), true);
  EXPECT_EQ(Child<QCommandLinkButton>(w, "customButton0")->text(), "Сохранить как…");
  std::vector<QString> captions;
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (!qobject_cast<QCommandLinkButton*>(b)) captions.push_back(b->text());
  EXPECT_EQ(captions, (std::vector<QString>{"Да", "Нет", "Отмена"}));
  EXPECT_TRUE(Child<QPushButton>(w, "buttonYes")->isDefault());
  // Every common button, in the dialog's order, with its caption.
  TTaskMessage all;
  all.Buttons = tbYes | tbNo | tbOk | tbCancel | tbAbort | tbRetry | tbIgnore | tbClose;
  all.Caption = "Своя";
  TTaskDialogWindow every(all);
  EXPECT_EQ(every.windowTitle(), "Своя");
  for (const TTaskButtonInfo& b : TaskButtons())
    EXPECT_EQ(Child<QPushButton>(every, TTaskDialogWindow::ButtonName(b.Button).toUtf8())->text(), b.Caption);
}

TEST(QtDialogs, CommandLinksShowTheirHintsAndTheExplanationOpensOnRequest) {
  TTaskMessage m;
  m.Title = "Каталог с таким именем уже существует.";
  m.Buttons = 0;
  m.CustomButtons = {{"Перезаписать", 100, true}, {"Добавить", 101, false}};
  m.CustomHints = {"Предыдущие данные будут удалены."};
  m.ExpandedText = "Перезаписать - существующий каталог будет удалён.";
  TTaskDialogWindow w(m);
  w.show();
  EXPECT_EQ(Child<QCommandLinkButton>(w, "customButton0")->description(), "Предыдущие данные будут удалены.");
  EXPECT_EQ(Child<QCommandLinkButton>(w, "customButton1")->description(), "");
  auto* more = Child<QLabel>(w, "taskExpanded");
  EXPECT_FALSE(more->isVisible());
  Child<QPushButton>(w, "taskExpand")->click();
  EXPECT_TRUE(more->isVisible());
  EXPECT_EQ(more->text(), "Перезаписать - существующий каталог будет удалён.");
}

TEST(QtDialogs, EachButtonAnswersItsResultAndEscapeAnswersCancelOnlyWhereThereIsOne) {
  test::TCurrentProject current;
  TQtDialogPresenter qt;
  struct Case {
    const char* what;
    TTaskMessage message;
    std::function<void(QDialog&)> answer;
    int result;
  };
  TTaskMessage okOnly;
  okOnly.Kind = tmkError;
  okOnly.Text = "Ошибка создания отчёта";
  const Case cases[] = {
      {"Нет", Question(), [](QDialog& d) { test::ClickButton(d, "buttonNo"); }, mrNo},
      {"a command link", Question(), [](QDialog& d) { test::ClickButton(d, "customButton0"); }, 100},
      {"Escape", Question(), [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, mrCancel},
      {"Escape without cancel waits, then ОК", okOnly,
       [](QDialog& d) {
         QTest::keyClick(&d, Qt::Key_Escape);
         EXPECT_TRUE(d.isVisible());
         test::ClickButton(d, "buttonOk");
       },
       mrOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int lockWhileOpen = -1;
    TScopedOpenedHook hook([&](QDialog& d) {
      lockWhileOpen = current.Project.LockCount();
      c.answer(d);
    });
    EXPECT_EQ(qt.ShowTaskMessage(c.message), c.result);
    EXPECT_EQ(lockWhileOpen, 1);
    EXPECT_EQ(current.Project.LockCount(), 0);
  }
}

// A timed question closes itself with its unattended answer once its time
// is up, counting down in its footer; a person may still answer first.
TEST(QtDialogs, ATimedQuestionCountsDownAndClosesWithItsDefault) {
  EXPECT_EQ(TTaskDialogWindow::RemainingText(29'400), "00:00:29");
  EXPECT_EQ(TTaskDialogWindow::RemainingText(3'723'000), "01:02:03");
  EXPECT_EQ(TTaskDialogWindow::RemainingText(-5), "00:00:00");
  TQtDialogPresenter qt;
  TTaskMessage timed;
  timed.Kind = tmkError;
  timed.Caption = "Ошибка";
  timed.Text = "Ошибка расчёта хэш-суммы";
  timed.Buttons = tbIgnore | tbCancel;
  timed.DefaultResult = mrIgnore;
  timed.TimeoutSeconds = 2;
  QString early;
  bool visibleAfterOneSecond = false;
  TScopedOpenedHook watch([&](QDialog& d) {
    auto* footer = Child<QLabel>(d, "taskFooter");
    EXPECT_EQ(footer->text(), " ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return footer->text() != " "; }, 1000));
    early = footer->text();
    QTest::qWait(1000);
    visibleAfterOneSecond = d.isVisible();
  });
  EXPECT_EQ(qt.ShowTaskMessage(timed), mrIgnore);
  EXPECT_EQ(early, "00:00:01");
  EXPECT_TRUE(visibleAfterOneSecond);
  // Answered before the time is up, the answer stands.
  TScopedOpenedHook answer([](QDialog& d) { test::ClickButton(d, "buttonCancel"); });
  EXPECT_EQ(qt.ShowTaskMessage(timed), mrCancel);
}

// "Запомнить выбор" opens unticked each time and tells its caller whether
// the user ticked it; a message without it has no box.
TEST(QtDialogs, AVerificationBoxOpensUntickedAndReportsItsTick) {
  TQtDialogPresenter qt;
  TTaskMessage m;
  m.Kind = tmkWarning;
  m.Text = "Отсутствуют файлы сеанса";
  m.Buttons = 0;
  m.CustomButtons = {{"Пропустить", mrIgnore, true}, {"Отмена", mrCancel, false}};
  m.VerificationText = "Запомнить выбор";
  bool ticked = true;
  m.VerificationTicked = &ticked;
  for (bool tick : {true, false}) {
    SCOPED_TRACE(tick);
    bool openedUnticked = false;
    QString caption;
    TScopedOpenedHook answer([&](QDialog& d) {
      auto* box = Child<QCheckBox>(d, "taskVerification");
      openedUnticked = !box->isChecked();
      caption = d.windowTitle();
      if (tick) box->click();
      Child<QCommandLinkButton>(d, "customButton0")->click();
    });
    EXPECT_EQ(qt.ShowTaskMessage(m), mrIgnore);
    EXPECT_TRUE(openedUnticked);
    EXPECT_EQ(caption, "Предупреждение");
    EXPECT_EQ(ticked, tick);
  }
  m.VerificationText.clear();
  TScopedOpenedHook plain([](QDialog& d) {
    EXPECT_EQ(d.findChild<QCheckBox*>("taskVerification"), nullptr);
    Child<QCommandLinkButton>(d, "customButton1")->click();
  });
  EXPECT_EQ(qt.ShowTaskMessage(m), mrCancel);
  EXPECT_FALSE(ticked);
}

// The program's dialogs over the Qt presenter (the GUI application installs
// them) still answer an unattended run at once: no dialog opens.
TEST(QtDialogs, AnUnattendedRunAnswersWithoutADialog) {
  bool opened = false;
  TScopedOpenedHook hook([&](QDialog& d) {
    opened = true;
    d.reject();
  });
  GetAppParams().ExecAUTO = true;
  const int answer = ShowWarning("Файл занят.", tbRetry | tbCancel);
  GetAppParams().ExecAUTO = false;
  EXPECT_EQ(answer, mrCancel);
  EXPECT_FALSE(opened);
}

// The statistics plug-in's window opens over the window a dialog of ours
// would: the innermost open dialog.
TEST(QtDialogs, TheStatisticsWindowOpensOverTheInnermostOpenDialog) {
  const TStatisticsOwnerProbe probe = SetStatisticsOwnerProbe(nullptr);
  SetStatisticsOwnerProbe(probe);
  ASSERT_NE(probe, nullptr) << "the GUI application installs it";
  QDialog outer, inner(&outer);
  uintptr_t overOuter = 0, overInner = 0;
  TScopedOpenedHook answer([&](QDialog& d) {
    if (&d == &outer) {
      overOuter = probe();
      TDialogHost::Run(inner);
      d.reject();
    } else {
      overInner = probe();
      d.reject();
    }
  });
  TDialogHost::Run(outer);
  EXPECT_EQ(overOuter, reinterpret_cast<uintptr_t>(static_cast<QWidget*>(&outer)));
  EXPECT_EQ(overInner, reinterpret_cast<uintptr_t>(static_cast<QWidget*>(&inner)));
}

// A dialog is modal over every window of the program, also one opened over
// a window; once it has closed, no window stays blocked, whether it was
// opened from the window's own event loop or from a wait nested in it (a
// question a worker brings over).
TEST(QtDialogs, ADialogBlocksEveryWindowWhileOpenAndNoneAfterItClosed) {
  QWidget owner, other;
  owner.show();
  other.show();
  for (bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "from a nested wait" : "from the event loop");
    QDialog dialog(&owner);
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* modal = nullptr;
    TScopedOpenedHook answer([&](QDialog& d) {
      modality = d.windowModality();
      modal = QApplication::activeModalWidget();
      d.accept();
    });
    if (nested) {
      QEventLoop wait;
      QTimer::singleShot(0, &wait, [&] {
        TDialogHost::Run(dialog);
        wait.quit();
      });
      wait.exec();
    } else {
      TDialogHost::Run(dialog);
    }
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(modal, &dialog);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
  }
}

}  // namespace
}  // namespace zavek
