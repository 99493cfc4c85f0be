// The viewer window on the offscreen platform: its pages, menus, panel and
// status bar, and printing every page to a PDF.
#include "ViewerWindow.h"

#include <gtest/gtest.h>

#include <QtCore/QRect>
#include <QtCore/QTimer>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/SharedLibrary.h"
#include "plugins/abi/ViewerEntries.h"

namespace zavek::testing {
namespace {

using namespace zavek::lantern;

// Drives the viewer window in process: a test writes a file into a temporary folder, hands its
// path to Load as a parsed entry, shows the form, lets the event loop run once and then looks up
// child widgets by type. Messages and questions go to a recorder and modal dialogs to a
// replaceable RunDialog, so nothing waits for a user. The application object is created on first
// use and is never deleted; it has to exist before a window is constructed. Monitor placement is
// checked as plain arithmetic, and the last test goes through the shared library's exported
// functions instead of the classes.
QApplication& LanternApp() {
  // QApplication keeps references to argc and argv for its whole life, so these must be static and
  // not locals of the first call.
  static int argc = 1;
  static char name[] = "test_plugins_fileview_window";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Keeps the text of each message in order of arrival instead of opening a box, which would block
// the test run.
class TSilentDialogs final : public IViewerDialogs {
 public:
  void Warn(const TViewerWarning& w) override { Shown.push_back(w.Title + w.Text); }
  // Answers every question with a refusal, so code that asks before going on takes its "no" branch
  // here.
  bool Ask(const std::string& q) override {
    Shown.push_back(q);
    return false;
  }
  void Notice(const std::string& t) override { Shown.push_back(t); }
  void ViewerError(const std::string& t) override { Shown.push_back(t); }
  void ViewerWarning(const std::string& t) override { Shown.push_back(t); }
  std::vector<std::string> Shown;
};

class LanternWindow : public ::testing::Test {
 protected:
  // Stores the bytes exactly as given and returns the full path; a test that wants a code page
  // converts the text before the call.
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFileAtomic(dir.File(name), bytes);
    return dir.File(name);
  }
  // Flattens the menu bar into lines that can be compared: a bar title stands at the margin, an
  // entry has one blank per level, and a shortcut follows in brackets. An entry of a submenu
  // therefore starts with two blanks, as in "  &KOI8-R". Mnemonic ampersands stay in the text.
  std::vector<std::string> MenuTexts() {
    std::vector<std::string> texts;
    // The lambda calls itself for submenus, so it needs a named std::function that it can capture
    // by reference; an auto variable could not be used in its own initializer.
    std::function<void(QMenu*, int)> walk = [&](QMenu* m, int depth) {
      for (QAction* a : m->actions()) {
        texts.push_back(std::string(depth, ' ') + a->text().toStdString() +
                        (a->shortcut().isEmpty() ? "" : " (" + a->shortcut().toString().toStdString() + ")"));
        if (a->menu()) walk(a->menu(), depth + 1);
      }
    };
    // Each entry of the bar must carry a menu, because walk uses the pointer without testing it.
    for (QAction* a : window.Form().findChild<QMenuBar*>()->actions()) {
      texts.push_back(a->text().toStdString());
      walk(a->menu(), 1);
    }
    return texts;
  }
  // Members are built in this order and destroyed in reverse. The application must come before the
  // window, and so must dialogs and work, whose addresses the window receives; they also outlive
  // it.
  QApplication& app = LanternApp();
  TTempFolder dir{"lanternwin"};
  TSilentDialogs dialogs;
  TImmediateWork work;
  TLanternWindow window{&dialogs, &work};
};

TEST_F(LanternWindow, OnePageHidesTheTabsAndTheMenusAreThoseOfTheViewer) {
  const std::string a = Write("ProtocolSP.txt", Utf8ToCp1251("ПРОТОКОЛ\r\nИТОГО: 3\r\n"));
  // An entry is a key and a value joined by the character 0x1D. The FINSSTR value must reach the
  // search box and also be searched for during Load, since a selection is expected below without
  // any key press.
  window.Load(ParseViewerEntries({"FILENAME\x1D" + a, "FINSSTR\x1DИТОГО"}), pcUNKNOWN);
  window.Form().show();
  QApplication::processEvents();
  EXPECT_EQ(window.Form().windowTitle().toStdString(), "ProtocolSP.txt");
  // A child of a hidden window also reports itself as not visible, so this proves something about
  // the tab bar only because the form was shown first.
  EXPECT_FALSE(window.Form().findChild<QTabWidget*>()->tabBar()->isVisible());
  EXPECT_EQ(window.Form().findChild<QLineEdit*>()->text().toStdString(), "ИТОГО");
  EXPECT_TRUE(window.Form().findChild<QStatusBar*>()->findChildren<QLabel*>().isEmpty());
  ASSERT_EQ(window.Session().ActivePage()->Selection.Kind, TFound::Found);
  const auto menus = MenuTexts();
  for (const char* expected :
       {"Файл", " &Открыть... (Ctrl+O)", " Печатать все (Ctrl+Shift+P)", " Параметры страницы", "Правка",
        " Найти следующий (F3)", " Найти предыдущий (Ctrl+F3)", " Перейти... (Ctrl+G)", " Перенос по словам (Ctrl+W)",
        " Непечатные символы (Ctrl+N)", "  &KOI8-R", "  U&TF-16LE(юникод)", " Поверх остальных окон"})
    EXPECT_NE(std::find(menus.begin(), menus.end(), expected), menus.end()) << expected;
  // The code page in effect is ticked, in the menu and in the pop-up menu.
  std::vector<std::string> ticked;
  // The search is recursive and takes in the pop-up menu as well as those of the bar. The code
  // page is therefore expected twice, with its mnemonic from one menu and without it from the
  // other.
  for (QMenu* m : window.Form().findChildren<QMenu*>())
    for (QAction* a : m->actions())
      if (a->isChecked()) ticked.push_back(a->text().toStdString());
  // Sorting by bytes puts the ampersand first, then the Latin letter, then the Cyrillic text,
  // whatever order the menus were found in.
  std::sort(ticked.begin(), ticked.end());
  EXPECT_EQ(ticked, (std::vector<std::string>{"&Windows-1251", "Windows-1251", "Перенос по словам"}));
  std::vector<std::string> buttons;
  // This list is compared unsorted, so the order in which the buttons are found among the form's
  // children is part of the check.
  for (QPushButton* b : window.Form().findChildren<QPushButton*>()) buttons.push_back(b->text().toStdString());
  EXPECT_EQ(buttons, (std::vector<std::string>{"Назад", "Вперёд", "Закрыть"}));
}

TEST_F(LanternWindow, TwoPagesShowTheirTabsAndPrintToOnePdf) {
  std::string many;
  for (int i = 0; i < 150; ++i) many += "Строка протокола " + std::to_string(i) + "\n";
  const std::string a = Write("ProtocolSP.txt", Utf8ToCp1251(many));
  const std::string b = Write("ProtocolSP_1.txt", Utf8ToCp1251("Приложение 1\n"));
  // An explicit code page is passed here, unlike the pcUNKNOWN of the one-page test. That is what
  // the fourth status panel reports as expected, where the other test finds no panels at all.
  window.Load(ParseViewerEntries({"FILENAME\x1D" + a, "FILENAME\x1D" + b}), pcWIN1251);
  window.Form().show();
  QApplication::processEvents();
  auto* tabs = window.Form().findChild<QTabWidget*>();
  EXPECT_TRUE(tabs->tabBar()->isVisible());
  EXPECT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(1).toStdString(), "ProtocolSP_1.txt");
  EXPECT_EQ(tabs->currentIndex(), 0);
  const auto panels = window.Form().findChild<QStatusBar*>()->findChildren<QLabel*>();
  ASSERT_EQ(panels.size(), 4);
  EXPECT_EQ(panels[3]->text().toStdString(), "Ожидалось: Windows-1251");

  // Printing goes to a PDF file, so the test needs no printer and can count the pages in the bytes
  // written.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(dir.File("all.pdf")));
  window.PrintAll(printer);
  const std::string pdf = ReadWholeFile(dir.File("all.pdf"));
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  // Page objects are counted in two ways, and the larger count is used. This one wants a line
  // break straight after the name; the other accepts whatever follows.
  size_t pages = 0;
  for (size_t at = pdf.find("/Type /Page\n"); at != std::string::npos; at = pdf.find("/Type /Page\n", at + 1)) ++pages;
  size_t pagesAlt = 0;
  // "/Type /Page" is also the beginning of "/Type /Pages", the node of the page tree. Comparing 12
  // characters leaves that node out, so it is not counted as a page.
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pagesAlt;
  EXPECT_GE(std::max(pages, pagesAlt), 3u);  // 150 lines over two pages, then the second file
}

// Returns the first action whose text matches exactly, searching the bar's menus, submenus and
// pop-up menus alike, or nullptr. An ampersand in the action's text would have to be in the
// argument too.
QAction* ActionNamed(QDialog& Form, const char* Text) {
  for (QMenu* m : Form.findChildren<QMenu*>())
    for (QAction* a : m->actions())
      if (a->text() == QString::fromUtf8(Text)) return a;
  return nullptr;
}

TEST_F(LanternWindow, FindAgainWithNothingToFindAsksInItsDirectionAndTheTabIsFound) {
  const std::string a = Write("ProtocolDM.txt", "ROW 1\tA\r\nROW 2\tB\r\n");
  struct Case {
    const char* Action;
    bool Back;
  };
  // Each command runs against a new window, because a search text left from the first round would
  // keep the second from asking.
  for (const Case c : {Case{"Найти предыдущий", true}, Case{"Найти следующий", false}}) {
    SCOPED_TRACE(c.Action);
    // Each showing is a window of its own, as the viewer's entry makes it.
    TLanternWindow w{&dialogs, &work};
    w.Load(ParseViewerEntries({"FILENAME\x1D" + a}), pcUNKNOWN);
    w.Form().show();
    QApplication::processEvents();
    int asked = 0;
    // Starts as the opposite of the expected value, so the check below fails if the dialog never
    // runs.
    bool back = !c.Back;
    // Stands in for running the dialog modally: it notes the direction that the command preset,
    // fills in the form as a user would and accepts it.
    w.RunDialog = [&](QDialog& d) {
      ++asked;
      back = d.findChild<QRadioButton*>(QStringLiteral("chkDirBackward"))->isChecked();
      // The box receives two characters, a backslash and a t; the search has to read them as one
      // tab.
      d.findChild<QComboBox*>()->setEditText(QStringLiteral("\\t"));
      // Searched from the start of the file, forwards, for the tab.
      d.findChild<QRadioButton*>(QStringLiteral("chkDirForward"))->setChecked(true);
      d.findChild<QRadioButton*>(QStringLiteral("chkOriginEntire"))->setChecked(true);
      return int(QDialog::Accepted);
    };
    QAction* act = ActionNamed(w.Form(), c.Action);
    ASSERT_NE(act, nullptr);
    act->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(back, c.Back);
    const TFound& found = w.Session().ActivePage()->Selection;
    ASSERT_EQ(found.Kind, TFound::Found);
    // "ROW 1" takes offsets 0 to 4, so the first tab is at 5. The backward command finds it too,
    // because the dialog was switched to forward and to the entire file.
    EXPECT_EQ(found.Offset, 5);
    EXPECT_EQ(found.Length, 1);
    // Something to look for now: the next press searches without asking.
    w.RunDialog = [&](QDialog&) {
      // A second dialog is reported as a failure and rejected, which keeps the test from hanging
      // on it.
      ADD_FAILURE() << "asked again";
      return int(QDialog::Rejected);
    };
    ActionNamed(w.Form(), "Найти следующий")->trigger();
    // The first line ends with A, CR and LF at offsets 6 to 8. The second starts at 9, which puts
    // its tab at 14.
    EXPECT_EQ(w.Session().ActivePage()->Selection.Offset, 14);
  }
}

TEST_F(LanternWindow, AnEmptyFileShowsNoData) {
  const std::string empty = Write("empty.txt", "");
  const std::string full = Write("full.txt", "ROW\r\n");
  // Loads a file into the fixture's window, the same one for both calls, and counts the dark
  // pixels in the middle of the page that is then current.
  auto pixels = [&](const std::string& File) {
    window.Load(ParseViewerEntries({"FILENAME\x1D" + File}), pcUNKNOWN);
    window.Form().show();
    // The pending events lay out the page, which has to have its real size before it is grabbed.
    QApplication::processEvents();
    QWidget* page = window.Form().findChild<QTabWidget*>()->currentWidget();
    const QImage image = page->grab().toImage();
    // The dark pixels in the middle band of the page.
    int dark = 0;
    // Rows run from a third of the height up to two thirds, the end excluded: for 300 rows, 100 to
    // 199. A pixel counts as dark when its grey value is below half of the 0 to 255 scale.
    for (int y = image.height() / 3; y < 2 * image.height() / 3; ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
  };
  // The limit is deliberately loose, as the exact number of dark pixels depends on the font.
  EXPECT_GT(pixels(empty), 20) << kEmptyCaption << " is drawn";
  EXPECT_EQ(pixels(full), 0) << "a file's first line stands at the top";
}

// Through the library, under the GUI application: a list without a file
// returns at once, an empty list leaves a hidden window for FreeForm.
// Maximised once, the viewer comes back maximised; made normal again, it
// comes back normal.
TEST_F(LanternWindow, TheWindowStateIsKeptBetweenShowings) {
  const std::string file = Write("a.txt", "line\r\n");
  const std::string state = dir.File("lantern.ini");
  const TViewerRequest request = ParseViewerEntries({"FILENAME\x1D" + file});
  // One showing with a window object of its own; the state file is the one thing that can carry
  // the window state to the next. It returns the state found on opening, before the new one is
  // set.
  auto showing = [&](bool maximise) {
    TLanternWindow viewer{&dialogs, &work};
    viewer.StateFile = state;
    viewer.Load(request, pcUNKNOWN);
    bool cameMaximised = false;
    // The timer has to be armed before ExecModal, which does not return while the form is open.
    // With a delay of zero it fires inside the modal loop, and reject ends that loop, so
    // cameMaximised is set by the time it is returned.
    QTimer::singleShot(0, [&] {
      cameMaximised = viewer.Form().windowState() & Qt::WindowMaximized;
      viewer.Form().setWindowState(maximise ? Qt::WindowMaximized : Qt::WindowNoState);
      viewer.Form().reject();
    });
    viewer.ExecModal();
    return cameMaximised;
  };
  // Each call reports what the previous one left: nothing saved gives normal, the first leaves the
  // window maximised for the second, and the second leaves it normal for the third.
  EXPECT_FALSE(showing(true)) << "the first showing is normal";
  EXPECT_TRUE(showing(false));
  EXPECT_FALSE(showing(false));
}

TEST(LanternPlacement, TheViewerGoesToTheMonitorNearestItsOwner) {
  // The monitors stand side by side: the first covers x from 0 to 1919, the second from 1920 to
  // 3199.
  const std::vector<QRect> two = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  struct {
    const char* What;
    QRect Owner;
    std::vector<QRect> Monitors;
    int Nearest;
  } cases[] = {
      {"on the first", QRect(100, 100, 800, 600), two, 0},
      {"on the second", QRect(2000, 100, 800, 600), two, 1},
      {"mostly on the second, its corner on the first", QRect(1800, 100, 800, 600), two, 1},
      {"across both, a little more on the first", QRect(1500, 100, 800, 600), two, 0},
      {"right of every monitor", QRect(4000, 300, 200, 200), two, 1},
      {"above the first", QRect(300, -900, 400, 300), two, 0},
      {"no monitors", QRect(0, 0, 10, 10), {}, -1},
  };
  // Overlap decides first. An owner at 1800 with width 800 has 120 pixels on the first monitor and
  // 680 on the second, giving 1; at 1500 it has 420 and 380, giving 0. Without overlap distance
  // decides: an owner at 4000 is 800 from the second monitor's right edge. An empty list gives -1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(NearestMonitor(c.Owner, c.Monitors), c.Nearest);
  }
}

TEST(LanternEntries, AListWithoutAFileShowsNothingAndReturns) {
  // The library creates a widget, and Qt requires the application object to exist before that.
  LanternApp();
  TSharedLibrary lib;
  ASSERT_TRUE(lib.Load(ZAVEK_LANTERN_PATH)) << lib.ErrorText();
  auto show = lib.SymbolAs<lantern::TViewerShowFiles>("ShowFiles");
  auto handle = lib.SymbolAs<lantern::TViewerGetHandleWindow>("GetHandleWindow");
  auto free = lib.SymbolAs<lantern::TViewerFreeForm>("FreeForm");
  ASSERT_TRUE(show && handle && free);
  // Neither entry has the FILENAME key, so there is nothing to show although the list is not
  // empty.
  const char* params[] = {"FINSSTR\x1DИТОГО", "STRING\x1DKO_CL"};
  EXPECT_EQ(show(0, 0, params, 2, 6), 0);
  EXPECT_EQ(show(0, 0, nullptr, 0, 6), 0);
  // The handle is the widget's address as an integer, which works because caller and library share
  // one process and one Qt. It must not be used after the call to free below.
  auto* window = reinterpret_cast<QWidget*>(handle(0));
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->windowTitle().toStdString(), "Просмотр файлов");
  free();
}

}  // namespace
}  // namespace zavek::testing
