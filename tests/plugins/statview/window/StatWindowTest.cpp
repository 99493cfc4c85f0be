// The statistics window on the offscreen platform: its texts, the double
// click that opens a protocol part in the viewer, and the copy.
#include "StatWindow.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include "StatModel.h"
#include "TestSupport.h"
#include "platform/FileIO.h"

namespace zavek::testing {
namespace {

// Runs the real statistics window on a small model, with a callback in place of the viewer that
// records the parameters it would receive. The fixture creates the protocol file, fills the model,
// builds the tree and shows the form, so each test starts from a visible window. Opening a
// protocol part is posted to the event loop, which is why the tests process events before they
// look at the recorded calls. The application must exist before the window, and the recording list
// must outlive it.
QApplication& App() {
  static int argc = 1;
  static char name[] = "test_plugins_statview_window";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class StatWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(dir.File("Out").c_str(), 0755);
    // The model stores "D:\Data\Out\P.txt", but the window looks for the part from Out onwards
    // below the folder it was given. The file must be there, or nothing is opened.
    WriteFileAtomic(dir.File("Out/P.txt"), "protocol");
    orrery::TStatOperation& op = model.AddOperation("Контроль");
    // The counts give a heading of 2 and a total of 3: the message has 2, the information 1, and
    // the breakdown below repeats 2 that are already counted.
    op.AddErrorByPrfx(2, orrery::empNesootvS, 20001, "Поле SUM", "D:\\Data\\Out\\P.txt", false, true, "", "Сумма");
    op.AddErrorByPrfx(2, orrery::empNesootvS, 20001, "Поле SUM", "D:\\Data\\Out\\P.txt", false, true, "SUM$1",
                      "Сумма");
    op.AddErrorByPrfx(1, orrery::empInformation, 501, "Сведения", "D:\\Data\\Out\\P.txt", false, false, "", "");
    window.BuildTree(model);
    window.EndUpdate();
    window.Form().show();
    QApplication::processEvents();
  }
  // Walks the tree depth first and returns the first row whose first cell is equal. Without a
  // match it records a failure and returns nullptr, so the caller has to test the pointer before
  // using it.
  QTreeWidgetItem* ItemOf(const std::string& firstCell) {
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
      if ((*it)->text(0).toStdString() == firstCell) return *it;
    ADD_FAILURE() << firstCell;
    return nullptr;
  }
  QTreeWidget* tree() { return window.Form().findChild<QTreeWidget*>(); }

  // The application comes before the window.
  QApplication& app = App();
  // The window's initializer uses dir and its callback writes to opened, so both are declared
  // before it.
  TTempFolder dir{"statwin"};
  orrery::TStatOperations model{"/nowhere/StatInfo.xml"};
  // One element for each call of the viewer, holding the complete list of entries passed.
  std::vector<std::vector<std::string>> opened;
  orrery::TStatWindow window{dir.Path() + "/",
                             [this](const std::vector<std::string>& p, uintptr_t) { opened.push_back(p); }};
};

TEST_F(StatWindow, ShowsTheCaptionColumnsAndBoldHeadingsThatCannotBeSelected) {
  EXPECT_EQ(window.Form().windowTitle().toStdString(), "Статистика сообщений контроля");
  QTreeWidgetItem* header = tree()->headerItem();
  EXPECT_EQ(header->text(0).toStdString(), "Тип \\ Код сообщения");
  EXPECT_EQ(header->text(3).toStdString(), "Раздел протокола");
  QTreeWidgetItem* kind = ItemOf("СУЩЕСТВЕННЫХ НЕСООТВЕТСТВИЙ: 2");
  EXPECT_TRUE(kind->font(0).bold());
  EXPECT_FALSE(kind->flags() & Qt::ItemIsSelectable);
  EXPECT_TRUE(ItemOf("ИТОГО: 3"));
  EXPECT_GE(window.Form().minimumWidth(), 480);
  auto buttons = window.Form().findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_FALSE(buttons[0]->isEnabled());
}

TEST_F(StatWindow, ADoubleClickOpensTheProtocolPartAfterTheEventAndTheRowStaysExpanded) {
  struct Case {
    const char* row;
    std::vector<std::string> params;
  };
  const std::string file = dir.Path() + "/Out/P.txt";
  // Codes 20001 and "SUM (1)" carry the search string "Сумма", which follows the code; the
  // breakdown adds its field, cut from "SUM$1". Message 501 has no search string and is not
  // searched by description, so the code stands alone.
  const Case cases[] = {
      {"20001", {"FILENAME\x1D" + file, "FINSSTR\x1DСУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ. (Код сообщения 20001) Сумма"}},
      {"SUM (1)",
       {"FILENAME\x1D" + file, "FINSSTR\x1DСУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ. (Код сообщения 20001) Сумма",
        "FINFLD\x1DSUM"}},
      {"501", {"FILENAME\x1D" + file, "FINSSTR\x1DИНФОРМАЦИЯ. (Код сообщения 501)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Drops the previous row's call, so that the size of 1 below belongs to this row.
    opened.clear();
    QTreeWidgetItem* item = ItemOf(c.row);
    ASSERT_TRUE(item);
    const bool expanded = item->isExpanded();
    // Emitting the signal runs the connected slots at once and without a mouse event, so the check
    // that follows sees the state before the event loop has had a turn.
    emit tree()->itemDoubleClicked(item, 0);
    EXPECT_TRUE(opened.empty());  // posted, not called inside the click
    QApplication::processEvents();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], c.params);
    EXPECT_EQ(item->isExpanded(), expanded);
  }
  QTreeWidgetItem* kind = ItemOf("СУЩЕСТВЕННЫХ НЕСООТВЕТСТВИЙ: 2");
  emit tree()->itemDoubleClicked(kind, 0);
  QApplication::processEvents();
  EXPECT_FALSE(kind->isExpanded());
}

TEST_F(StatWindow, AMissingProtocolPartOpensNothingAndCopyGivesHtmlAndText) {
  // SetUp made this file; removing it leaves a model that names a protocol part which no longer
  // exists.
  std::remove(dir.File("Out/P.txt").c_str());
  tree()->setCurrentItem(ItemOf("20001"));
  window.OpenAttachment();
  // Opening is posted, so an empty list proves something only after the event loop has run.
  QApplication::processEvents();
  EXPECT_TRUE(opened.empty());
  window.CopyToClipboard();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(mime);
  EXPECT_NE(mime->html().toStdString().find("<td>ИТОГО: 3</td>"), std::string::npos);
  // The text form has one line per row with tabs between the cells, and the attachment appears in
  // its shortened form.
  EXPECT_NE(mime->text().toStdString().find("20001\t2\tПоле SUM\t\\Out\\P.txt\n"), std::string::npos)
      << mime->text().toStdString();
}

TEST_F(StatWindow, TheWindowBelongsToItsOwnerOnlyWhileItIsShown) {
  // SetUp has already shown the form without an owner; it is hidden so that ShowModal starts from
  // a closed window.
  window.Form().hide();
  QDialog owner;
  owner.show();
  QWidget* parentWhileShown = nullptr;
  // Armed before ShowModal, which blocks until the form is closed. The timer fires inside its
  // loop, notes the parent of that moment and rejects the form to end the loop.
  QTimer::singleShot(0, &window.Form(), [&] {
    parentWhileShown = window.Form().parentWidget();
    window.Form().reject();
  });
  // The pointer is converted to QWidget before it becomes an integer, because an integer cannot be
  // adjusted to the base class when it is turned back.
  window.ShowModal(reinterpret_cast<uintptr_t>(static_cast<QWidget*>(&owner)));
  EXPECT_EQ(parentWhileShown, &owner);
  // Qt deletes children together with their parent. The owner is a local and goes before the
  // fixture's window, so a parent left in place would have the form destroyed too early.
  EXPECT_EQ(window.Form().parentWidget(), nullptr) << "the owner may go before the window";
  EXPECT_TRUE(window.Form().isWindow());
}

}  // namespace
}  // namespace zavek::testing
