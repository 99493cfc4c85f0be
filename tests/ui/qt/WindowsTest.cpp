// One smoke test per window: opened as the user opens it, its widgets found
// by name, its title and labels compared byte for byte, one path driven.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Seam.h"
#include "logging/Logger2.h"
#include "services/AppParams.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/MsgBoxWindow.h"
#include "ui/qt/PopupEditors.h"
#include "ui/qt/QtLook.h"
#include "ui/qt/ResultDialogs.h"
#include "ui/qt/WorkAnimatePanel.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;

TEST(MsgBoxWindow, ShowsOneLinePerLineEndAndSwitchesWordWrap) {
  // Supplies the project whose lock ShowMsgBox takes: the count must be 1 while the box is open
  // and 0 once it has closed.
  test::TCurrentProject current;
  // The starting values are ones the checks below reject, so a hook that never ran fails the test
  // instead of passing it.
  int lockWhileOpen = -1;
  QString title, text, wrapText;
  bool wrapsFirst = false, wrapsAfterClick = true;
  // The hook runs while ShowMsgBox is still waiting for an answer. What it sees is copied into
  // locals, because the dialog's widgets cannot be relied on after the call returns.
  TScopedOpenedHook answer([&](QDialog& d) {
    lockWhileOpen = current.Project.LockCount();
    title = d.windowTitle();
    auto* memo = Child<QPlainTextEdit>(d, "mmMsg");
    text = memo->toPlainText();
    auto* wrap = Child<QCheckBox>(d, "cbWordWrap");
    wrapText = wrap->text();
    wrapsFirst = memo->lineWrapMode() == QPlainTextEdit::WidgetWidth && wrap->isChecked();
    // A check box reacts only over its mark and text. The click therefore goes 4 pixels from the
    // left edge, since the middle of a wide box could fall on empty space.
    QTest::mouseClick(wrap, Qt::LeftButton, {}, QPoint(4, wrap->height() / 2));
    wrapsAfterClick = memo->lineWrapMode() == QPlainTextEdit::WidgetWidth;
    EXPECT_EQ(Child<QPushButton>(d, "bOK")->text(), "OK");
    ClickButton(d, "bOK");
  });
  // The text mixes "\r\n" with a bare "\n"; each must give a single break, so three lines come out
  // with no blank one between them.
  ShowMsgBox("Строка 1\r\nСтрока 2\nСтрока 3", "Ошибка проверки текущих метаданных");
  EXPECT_EQ(title, "Ошибка проверки текущих метаданных");
  EXPECT_EQ(text, "Строка 1\nСтрока 2\nСтрока 3");
  EXPECT_EQ(wrapText, "переносить по словам");
  EXPECT_TRUE(wrapsFirst);
  EXPECT_FALSE(wrapsAfterClick);
  EXPECT_EQ(lockWhileOpen, 1);
  EXPECT_EQ(current.Project.LockCount(), 0);
}

TEST(ErrorInfoWindow, ListsEachQuotedFileOnItsOwnLine) {
  QString title, heading;
  QStringList lines;
  TScopedOpenedHook answer([&](QDialog& d) {
    title = d.windowTitle();
    heading = Child<QLabel>(d, "Label1")->text();
    lines = Child<QPlainTextEdit>(d, "ListBox1")->toPlainText().split('\n');
    ClickButton(d, "Button1");
  });
  // The names arrive quoted and separated by commas. The quotes are dropped, the space in "b
  // c.txt" does not split the name, and the comma at the end yields a third, empty line.
  ShowErrorInfo("С набором данных «Клиенты» не могут быть связаны следующие файлы:", "\"a.txt\",\"b c.txt\",");
  EXPECT_EQ(title, "Ошибка связывания данных");
  EXPECT_EQ(heading, "С набором данных «Клиенты» не могут быть связаны следующие файлы:");
  EXPECT_EQ(lines, (QStringList{"a.txt", "b c.txt", ""}));
}

TEST(UploadResultWindow, ShowsTheCountersOfTheSessionsLogger) {
  TLogger2 logger;
  TMDOMetadata metadata{GetAppParams()};
  TMDODataset* ds = metadata.Datasets().Add();
  ds->Id = "DS1";
  ds->Name = "ACC";
  // The logger only points at the metadata, which stays owned by this test. The one dataset added
  // above is what makes the single row in the window.
  logger.FMetadata = &metadata;
  bool opened = false;
  QStringList header;
  int rows = -1, headerHeight = 0;
  QString zeros;
  TScopedOpenedHook answer([&](QDialog& d) {
    opened = true;
    EXPECT_EQ(d.windowTitle(), "Результаты загрузки записей в БД");
    auto* tree = Child<QTreeView>(d, "VirtualStringTree1");
    rows = tree->model()->rowCount();
    headerHeight = tree->header()->height();
    for (int c = 0; c < tree->model()->columnCount(); ++c)
      header << tree->model()->headerData(c, Qt::Horizontal).toString();
    // Joins columns 1 to 5 of the only row. Nothing was loaded, so five counters of 0 read
    // "00000"; column 0 is left out because it names the dataset.
    for (int c = 1; c < 6; ++c) zeros += tree->model()->index(0, c).data().toString();
    EXPECT_EQ(Child<QPushButton>(d, "Button1")->text(), "Закрыть");
    ClickButton(d, "Button1");
  });
  ShowUploadResult(nullptr, &logger);
  // metadata is declared after logger and so is destroyed first. Clearing the pointer keeps the
  // logger from holding a dangling one during its own destruction.
  logger.FMetadata = nullptr;
  ASSERT_TRUE(opened);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(zeros, "00000");
  EXPECT_EQ(headerHeight, 30);
  // The captions are compared exactly, including the tab that begins the third one.
  EXPECT_EQ(header, (QStringList{"Обрабатываемые наборы данных", "Обработано записей", "\tЗагружено записей успешно",
                                 "Загружено в BAD", "Загружено в EXCLUDED", "Не загружено"}));
}

TEST(VisualStyleWindow, TheChosenStyleAppliesOnOkAndCancelKeepsTheStyle) {
  // A known starting style is needed, since the hook expects row 1, "Windows", to be ticked when
  // the dialog opens.
  ASSERT_TRUE(ApplyVisualStyle("Windows"));
  // Cancel goes first and leaves "Windows" active, so both rounds open with the same row ticked.
  // With OK first, the second round would open on "Sapphire Kamri".
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Отмена");
    QStringList names;
    bool windowsTicked = false;
    TScopedOpenedHook answer([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), "Стили");
      auto* list = Child<QListWidget>(d, "CheckListBox1");
      for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
      windowsTicked = list->item(1)->checkState() == Qt::Checked && list->item(0)->checkState() == Qt::Unchecked;
      // The list works as a single choice: a click in the middle of row 0 ticks it and clears row
      // 1. The active style is compared only after the dialog has closed.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
      EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
      EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
      EXPECT_EQ(Child<QPushButton>(d, "bCancel")->text(), "Отмена");
      ClickButton(d, ok ? "bOK" : "bCancel");
    });
    SelectVisualStyle();
    EXPECT_EQ(names, (QStringList{"Sapphire Kamri", "Windows"}));
    EXPECT_TRUE(windowsTicked);
    EXPECT_EQ(ActiveVisualStyle(), ok ? "Sapphire Kamri" : "Windows");
  }
  // Switching styles must leave the application's font alone.
  EXPECT_EQ(QApplication::font().family(), "DejaVu Sans");
}

TEST(WorkAnimate, ThePanelRunsOverTheActiveWindowAndGoesWhenStopped) {
  QWidget form;
  form.resize(600, 400);
  form.show();
  form.activateWindow();
  // The panel takes the active window as its parent, so the form has to be active before the
  // animation starts.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  TQtWorkAnimateHook hook;
  // Declared after the hook, so it goes out of scope first and the hook object is still alive
  // while it is installed.
  TScopedInstall<IWorkAnimateHook*> installed(&SetWorkAnimateHook, &hook);
  const std::string caption = "Подготовка к запуску контроля данных, подождите...";
  StartWorkAnimate(caption);
  ASSERT_TRUE(IsWorkAnimateRunning());
  // A QPointer turns null when its object is destroyed, which is how the last check sees the panel
  // go without touching freed memory.
  QPointer<TWorkAnimatePanel> panel = hook.Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parentWidget(), &form);
  EXPECT_EQ(panel->height(), 75);
  // Two steps show that the animation advances and was not merely drawn once. The wait ends as
  // soon as the condition holds; 60000 ms is only the ceiling for a slow machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel->Step() >= 2; }, 60000));
  EXPECT_EQ(panel->width(), WorkAnimatePanelWidth(hook.CaptionWidth(caption)));
  EXPECT_EQ(panel->Caption().toStdString(), caption);
  EXPECT_EQ(panel->Elapsed().size(), 8);  // "hh:mm:ss"
  StopWorkAnimate();
  EXPECT_FALSE(IsWorkAnimateRunning());
  // The running state ends at once, but the panel itself may go later through the event loop,
  // hence the wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }, 60000));
}

TEST(TextEditorWindow, ShowsUnitsAsLinesAndConfirmsWhatTheDocumentHolds) {
  QWidget owner;
  owner.show();
  std::vector<std::string> confirmed;
  // The text is four characters: a, backslash, n, b. The editor shows the written \n as a unit
  // followed by a real line break. The call returns with the editor still open, so the result
  // comes through the callback.
  ShowTextEditor(QPoint(40, 60), "a\\nb", &owner, [&](const std::string& t) { confirmed.push_back(t); });
  TTextEditorWindow* editor = SharedTextEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->pos(), QPoint(40, 60));
  EXPECT_EQ(editor->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
  QPlainTextEdit* memo = Child<QPlainTextEdit>(*editor, "Memo1");
  EXPECT_EQ(memo->toPlainText(), "a\\n\nb");
  EXPECT_EQ(Child<QPushButton>(*editor, "cxCancel")->text(), "Отмена");
  // The user goes to the end and types a line break and a letter.
  QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
  // Return inserts the whole unit, the visible \n together with its break, so the memo keeps the
  // same form as text loaded into it.
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClicks(memo, "c");
  EXPECT_EQ(memo->toPlainText(), "a\\n\nb\\n\nc");
  QTest::keyClick(memo, Qt::Key_Backspace);
  QTest::keyClick(memo, Qt::Key_Backspace);  // the unit, whole
  EXPECT_EQ(memo->toPlainText(), "a\\n\nb");
  ClickButton(*editor, "cxOk");
  EXPECT_FALSE(editor->isVisible());
  // The breaks added for display are taken out again, so the confirmed text equals the text the
  // editor was opened with. Comparing the whole vector also proves a single confirmation.
  EXPECT_EQ(confirmed, std::vector<std::string>{"a\\nb"});
  EXPECT_EQ(GetTextEditorText(), "a\\nb");
  // "Отмена", then the editor loses activation: nothing is confirmed.
  ShowTextEditor(QPoint(0, 0), "x", &owner, [&](const std::string& t) { confirmed.push_back(t); });
  EXPECT_EQ(SharedTextEditor(), editor);  // the one editor, reused
  ClickButton(*editor, "cxCancel");
  owner.activateWindow();
  // Lets the activation change be processed before the count is read; it must still be 1 from the
  // earlier "cxOk".
  QTest::qWait(20);
  EXPECT_EQ(confirmed.size(), 1u);
}

TEST(DateEditorWindow, OpensOnTheTextsDateAndConfirmsTheChosenDay) {
  QWidget owner;
  owner.show();
  std::vector<std::string> confirmed;
  ShowDateEditor(QPoint(10, 10), "15.04.2024", &owner, [&](const std::string& t) { confirmed.push_back(t); });
  TDateEditorWindow* editor = SharedDateEditor();
  ASSERT_NE(editor, nullptr);
  auto* calendar = Child<QCalendarWidget>(*editor, "MonthCalendar1");
  EXPECT_EQ(calendar->selectedDate(), QDate(2024, 4, 15));
  EXPECT_EQ(Child<QLabel>(*editor, "StatusBar1")->text(), "15.04.2024");
  // Selecting a day confirms nothing by itself: the vector ends with one entry, the one from
  // "cxOk". Dates are day.month.year both ways, so 20 April 2024 returns as "20.04.2024".
  calendar->setSelectedDate(QDate(2024, 4, 20));
  ClickButton(*editor, "cxOk");
  EXPECT_EQ(confirmed, std::vector<std::string>{"20.04.2024"});
  EXPECT_EQ(GetDateEditorText(), "20.04.2024");
}

}  // namespace
}  // namespace zavek
