// The add-folder window offscreen: "Добавить" on an empty folder keeps the
// window open with the warning, on a folder with files closes it; the
// carrier mode fills its list and follows it with "Добавить".
#include <gtest/gtest.h>

#include <filesystem>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "platform/FileIO.h"
#include "ui/qt/AddFolderWindow.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/QtText.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;
namespace fs = std::filesystem;

// The test drives a modal window from inside its own run: the hook presses "Добавить" twice, first
// on the empty folder the presenter starts with, then on the one holding a.txt, and the second
// press ends the run.
TEST(AddFolderWindow, AddStaysOpenOnAnEmptyFolderAndClosesOnOneWithFiles) {
  TTempFolder dir("zavek_addwin");
  fs::create_directories(dir.File("empty"));
  fs::create_directories(dir.File("full"));
  WriteFileAtomic(dir.File("full/a.txt"), "x");
  TAddFolderPresenter presenter({smFiles, stLvlKO, apmZAVEKOLM, "/opt/zavek/", dir.File("empty")});
  TAddFolderWindow window(presenter);
  EXPECT_EQ(window.windowTitle(), Qt8("Выбор каталога с файлами для контроля"));
  // The window is not shown yet, so isVisible would be false for every child; isVisibleTo tells
  // whether the tabs would appear once it is.
  EXPECT_FALSE(Child<QTabWidget>(window, "PageControl1")->isVisibleTo(&window));
  auto* box = Child<QCheckBox>(window, "CheckBoxIncludeArchContents");
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(Child<QPushButton>(window, "ButtonAdd")->isEnabled());

  int rounds = 0;
  // The hook has to be in place before Run, which returns only after the window has closed. Other
  // dialogs may reach it too, hence the comparison with this window.
  TScopedOpenedHook answer([&](QDialog& d) {
    if (&d != &window) return;
    test::TScriptedDialogs dialogs;
    dialogs.Expect("В каталоге \"" + dir.File("empty") + "\" файлы не обнаружены.", mrOk);
    ClickButton(d, "ButtonAdd");
    EXPECT_TRUE(d.isVisible()) << "the window stays open";
    ++rounds;
    window.ChooseFolder(dir.File("full"));
    box->setChecked(false);
    ClickButton(d, "ButtonAdd");
  });
  EXPECT_EQ(TDialogHost::Run(window), QDialog::Accepted);
  // Without this count the checks inside the hook could be skipped unnoticed.
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(presenter.Path(), dir.File("full"));
  EXPECT_FALSE(presenter.IncludeArchContents);
}

TEST(AddFolderWindow, TheCarrierListDecidesWhetherAddCanBePressed) {
  TTempFolder dir("zavek_addwin");
  fs::create_directories(dir.File("plain"));
  // These three files under inf are enough for CD to be listed as a carrier. Making the same
  // folder again on each pass does no harm.
  for (const char* name : {"MD.xml", "CurrCDInfo.xml", "FullCDInfo.xml"}) {
    fs::create_directories(dir.File("CD/inf"));
    WriteFileAtomic(dir.File(std::string("CD/inf/") + name), "x");
  }
  TAddFolderPresenter presenter({smCarriers, stLvlKO, apmZAVEKKO, "/opt/zavek/", dir.File("plain")});
  TAddFolderWindow window(presenter);
  auto* add = Child<QPushButton>(window, "ButtonAdd");
  auto* list = Child<QListWidget>(window, "ListBoxCarrierList");
  EXPECT_FALSE(Child<QCheckBox>(window, "CheckBoxIncludeArchContents")->isVisibleTo(&window));
  window.FillCarrierList();
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(add->isEnabled());
  // Choosing a folder does not search it: "Добавить" follows the list, which is still empty from
  // the plain folder until the next fill.
  window.ChooseFolder(dir.File("CD"));
  EXPECT_FALSE(add->isEnabled()) << "until the list is filled";
  window.FillCarrierList();
  ASSERT_EQ(list->count(), 1);
  // The entry is the folder that holds inf, with a closing slash, not inf itself.
  EXPECT_EQ(list->item(0)->text(), Qt8(dir.File("CD/")));
  EXPECT_TRUE(add->isEnabled());
}

}  // namespace
}  // namespace zavek
