// Smoke tests of the error report for support, reached as the program
// reaches it: through the developer block of the program log.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "carriers/CarrierSession.h"
#include "platform/MessageQueue.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/LibraryLoad.h"
#include "services/ZavekLog.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/ErrorReportWindow.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;

// The run's parameters put back after the test.
struct TErrorReportAppParams {
  ~TErrorReportAppParams() {
    GetAppParams().ExecAUTO = ExecAUTO;
    GetAppParams().NoStopMsg = NoStopMsg;
  }
  bool ExecAUTO = GetAppParams().ExecAUTO, NoStopMsg = GetAppParams().NoStopMsg;
};

TEST(ErrorReportWindow, TheDeveloperBlockShowsTheReportWithTheErrorAndItsButtons) {
  test::TCurrentProject current;
  ASSERT_FALSE(FileExists(GetLogFileName(true)));  // nothing to pack in this folder
  int opened = 0;
  QString title, text, button, close, after;
  bool textVisible = false;
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Ошибка создания отчёта", mrOk).Expect("Ошибка создания отчёта", mrOk);
  TScopedOpenedHook answer([&](QDialog& d) {
    ++opened;
    title = d.windowTitle();
    text = Child<QLabel>(d, "Label2")->text();
    textVisible = Child<QLabel>(d, "Label2")->isVisible();
    button = Child<QPushButton>(d, "CreateGetReport")->text();
    close = Child<QPushButton>(d, "CloseForm")->text();
    ClickButton(d, "CreateGetReport");  // no log, no metadata: refused
    after = Child<QPushButton>(d, "CreateGetReport")->text();
    ClickButton(d, "CloseForm");
  });
  LogDeveloperInfo("TOperationMetadata.OperationsRun: сбой", "Сбой выполнения операции.", true);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(title, "Ошибка");
  EXPECT_EQ(text, "Сбой выполнения операции.");
  EXPECT_TRUE(textVisible);
  EXPECT_EQ(button, "Сформировать отчёт об ошибке");
  EXPECT_EQ(close, "Закрыть");
  EXPECT_EQ(after, "Сформировать отчёт об ошибке");
  // The window of the run serves the next error too.
  LogDeveloperInfo("Второй сбой", "Второй сбой.", true);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(text, "Второй сбой.");
}

TEST(ErrorReportWindow, AWorkersErrorIsShownOnTheWindowsThreadWhileTheWorkerWaits) {
  test::TCurrentProject current;
  std::atomic<bool> onGui{false}, done{false};
  int locks = -1;
  TScopedOpenedHook answer([&](QDialog& d) {
    onGui = QThread::currentThread() == qApp->thread();
    locks = current.Project.LockCount();
    ClickButton(d, "CloseForm");
  });
  std::thread worker([&] {
    LogDeveloperInfo("Сбой потока", "Сбой вычислительного потока.", true);
    done = true;
  });
  EXPECT_TRUE(MainThreadQueue()->ProcessUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_TRUE(onGui);
  EXPECT_EQ(locks, 1);  // the CFG stays locked while the report is open
  EXPECT_EQ(current.Project.LockCount(), 0);
  // The window's close waits for the end of the wait; an error meanwhile
  // opens it again all the same.
  int reopened = 0;
  TScopedOpenedHook again([&](QDialog& d) {
    ++reopened;
    ClickButton(d, "CloseForm");
  });
  ShowMsgErrorReport("Следующий сбой.", "Ошибка");
  EXPECT_EQ(reopened, 1);
}

TEST(ErrorReportWindow, AnErrorWhileTheReportIsOpenShowsInTheOpenWindow) {
  test::TCurrentProject current;
  int opened = 0;
  QString text;
  TScopedOpenedHook answer([&](QDialog& d) {
    ++opened;
    ShowMsgErrorReport("Ещё один сбой.", "Ошибка");
    text = Child<QLabel>(d, "Label2")->text();
    ClickButton(d, "CloseForm");
  });
  ShowMsgErrorReport("Первый сбой.", "Ошибка");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(text, "Ещё один сбой.");
}

TEST(ErrorReportWindow, AnAutomaticRunWithoutStopsShowsNothing) {
  TErrorReportAppParams saved;
  GetAppParams().ExecAUTO = true;
  GetAppParams().NoStopMsg = true;
  int opened = 0;
  TScopedOpenedHook answer([&](QDialog& d) {
    ++opened;
    d.reject();
  });
  test::TScriptedDialogs dialogs;  // records: no error box either
  LogDeveloperInfo("Сбой", "Сбой.", true);
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(dialogs.Seen.empty());
}

}  // namespace
}  // namespace zavek
