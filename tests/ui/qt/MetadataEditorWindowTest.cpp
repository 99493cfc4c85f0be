// The metadata editor's windows opened as the user opens them: the editor
// from its entry on the current project, the identifier dialog of a copy in
// its error look, and the load error window of the check.
#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "project/ModelFiles.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/MetadataEditorWindow.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;

TEST(MetadataEditorWindow, OpensOnAnEmptiedProjectAndAsksBeforeAChangedOneCloses) {
  RegisterProjectClasses();
  test::TCurrentProject current;
  current.Project.AddNewDatasetBase().SetMDName("LEFT_OVER");
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Проект был изменён, сохранить?", mrCancel);
  dialogs.Expect("Проект был изменён, сохранить?", mrNo);
  QString title;
  QStringList tabs;
  int rowsShown = -1, lockWhileOpen = -1, closeAttempts = 0;
  bool stillOpenAfterCancel = false;
  TScopedOpenedHook answer([&](QDialog& d) {
    if (d.objectName() != "TuwProjectManager") return;
    title = d.windowTitle();
    lockWhileOpen = current.Project.LockCount();
    auto* bar = Child<QTabBar>(d, "dxRibbon1");
    for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    rowsShown = Child<QTreeView>(d, "cxListDS")->model()->rowCount();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QTest::keyClicks(Child<QLineEdit>(d, "KOName"), "Bank");
    ++closeAttempts;
    ClickButton(d, "cxButton2");  // "Отмена": stays
    stillOpenAfterCancel = d.isVisible();
    ++closeAttempts;
    ClickButton(d, "cxButton2");  // "Нет": closes
  });
  ShowMetadataEditor(current.App);
  EXPECT_EQ(title, "Редактор метаданных: Новый проект файла метаданных");
  EXPECT_EQ(tabs, (QStringList{"Общие параметры", "Загружаемые наборы данных", "Внешние наборы данных",
                               "Операции контроля (преобразования)", "Работа с БД"}));
  EXPECT_EQ(rowsShown, 0) << "the editor starts on an emptied project";
  EXPECT_TRUE(stillOpenAfterCancel);
  EXPECT_EQ(closeAttempts, 2);
  EXPECT_GE(lockWhileOpen, 1);
  EXPECT_EQ(current.Project.LockCount(), 0);
  EXPECT_EQ(current.App.NewSessions, (std::vector<TNewSessionMode>{spClearAll, spClearAll}));
}

TEST(NewFieldsNameWindow, ShowsTheErrorLookUntilTheIdentifierIsTypedAgain) {
  TNewFieldsNamePresenter presenter(nullptr);
  presenter.InitParams(1, 2, "KO_CL_PL", "Сведения о клиентах");
  QString title, heading, styleBefore, styleAfter, typed;
  TScopedOpenedHook answer([&](QDialog& d) {
    title = d.windowTitle();
    heading = Child<QLabel>(d, "LCaptionForm")->text();
    auto* ident = Child<QLineEdit>(d, "LeIdent");
    styleBefore = ident->styleSheet();
    ident->setFocus();
    ident->end(false);
    QTest::keyClicks(ident, "x1");
    QKeyEvent cyrillic(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("Ж"));
    QApplication::sendEvent(ident, &cyrillic);
    styleAfter = ident->styleSheet();
    typed = ident->text();
    ClickButton(d, "cxButton2");
  });
  TNewFieldsNameWindow window(presenter);
  EXPECT_EQ(TDialogHost::Run(window), QDialog::Accepted);
  EXPECT_EQ(title, "Ошибка");
  EXPECT_EQ(heading, "НД c таким идентификатором и (или) именем уже существует.");
  EXPECT_FALSE(styleBefore.isEmpty()) << "the taken identifier is shown in red";
  EXPECT_TRUE(styleAfter.isEmpty());
  EXPECT_EQ(typed, "KO_CL_PLX1") << "capitals, and no Cyrillic letter";
  EXPECT_EQ(presenter.IdentText(), "KO_CL_PLX1");
}

TEST(LoadMetaDataWindow, ShowsTheWholeFailureReadOnlyAndClosesOnEscape) {
  TLoadMetaDataPresenter presenter("Сбой чтения файла с метаданными.\r\nСтрока 2\r\nСтрока 3", "/m/");
  QString title, text;
  bool readOnly = false;
  TScopedOpenedHook answer([&](QDialog& d) {
    title = d.windowTitle();
    auto* log = Child<QPlainTextEdit>(d, "mLog");
    text = log->toPlainText();
    readOnly = log->isReadOnly();
    EXPECT_EQ(Child<QPushButton>(d, "BitBtn3")->text(), "Закрыть");
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  TLoadMetaDataWindow window(presenter);
  EXPECT_EQ(TDialogHost::Run(window), QDialog::Rejected);
  EXPECT_EQ(title, "Ошибка загрузки метаданных!");
  EXPECT_EQ(text, "Сбой чтения файла с метаданными.\nСтрока 2\nСтрока 3");
  EXPECT_TRUE(readOnly);
}

}  // namespace
}  // namespace zavek
