// Smoke tests of the settings dialog on the offscreen platform.
#include <gtest/gtest.h>

#include <filesystem>

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "integrity/ArchRun.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "project/SessionInfo.h"
#include "project/SessionParamsMTE.h"
#include "services/FileRoutines.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/SettingsWindow.h"

namespace zavek {
namespace {

using test::Child;

// In-memory host for the presenter. The setters keep the text exactly as it arrives, so a test
// reads Results or Service to see what Apply passed on. SetPriority agrees but stores nothing, and
// Priority goes on answering ppNormal, so a test that picks another priority has to look for it in
// the presenter's fields.
class TSmokeSettingsHost final : public ISettingsHost {
 public:
  std::string ResultsFolder() override { return Results; }
  void SetResultsFolder(const std::string& F) override { Results = F; }
  std::string ServiceFolder() override { return Service; }
  void SetServiceFolder(const std::string& F) override { Service = F; }
  TProcessPriority Priority() override { return ppNormal; }
  bool SetPriority(TProcessPriority, std::string&) override { return true; }
  bool FolderWritable(const std::string&, std::string&) override { return true; }
  void ClearSessionHashes() override {}
  bool TestArchiver(const std::string&, const std::string&, const std::string&, std::string&) override { return true; }
  std::string Results = "/srv/out/", Service = "/srv/tmp/";
};

TEST(SettingsWindowSmoke, TheInspectionLevelListsThreePagesAndApplyStoresTheTypedText) {
  // Called on the class, since the applied folders outlive any one presenter. It runs at the start
  // and again at the end, so neither an earlier test's folders nor these ones leak into a
  // neighbour.
  TSettingsPresenter::ForgetAppliedFolders();
  TMDProject project{test::RunParams()};
  TSmokeSettingsHost host;
  test::TFakeServices fakes;
  TSettingsPresenter::TOptions options;
  // The page list exists only when this is set; the next test leaves it at its default and finds
  // no list at all.
  options.ShowPageList = true;
  TSettingsPresenter presenter(project, host, options);
  TSettingsWindow window(presenter, fakes.Services);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.windowTitle().toStdString(), "Настройки");
  EXPECT_EQ(Child<QListWidget>(window, "PageList")->count(), 3);
  Child<QLineEdit>(window, "LabeledKOName")->setText("Банк");
  fakes.Files.Answer = "/srv/tmp2";
  Child<QListWidget>(window, "PageList")->setCurrentRow(1);
  // The folder fields carry their captions as names: a screen reader and
  // the keyboard reach them by what the page says.
  for (const auto& [name, caption] : {std::pair{"leDirOut", "Каталог с результатами контроля:"},
                                      std::pair{"leDirTmp", "Каталог для служебной информации:"},
                                      std::pair{"leDirCur", "Рабочий каталог программы:"}}) {
    // Qt answers null for an object without an accessible interface, so the assertion has to come
    // before the name is read through the pointer.
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Child<QLineEdit>(window, name));
    ASSERT_NE(field, nullptr) << name;
    EXPECT_EQ(field->text(QAccessible::Name).toStdString(), caption) << name;
  }
  // Typed without a closing slash on purpose: the host must receive "/srv/tmp2/", so the slash is
  // added on the way from the field to the host.
  Child<QLineEdit>(window, "leDirTmp")->setText("/srv/tmp2");
  test::ClickButton(window, "bApply");
  EXPECT_EQ(project.SessionInfo().KOName, "Банк");
  EXPECT_EQ(host.Service, "/srv/tmp2/");
  // Apply also closes the window once the values are stored.
  EXPECT_FALSE(window.isVisible());
  TSettingsPresenter::ForgetAppliedFolders();
}

// The window without a page list has another title as well. findChild is used for the two absent
// widgets because null is the expected result here.
TEST(SettingsWindowSmoke, OtherLevelsShowTheContextAloneWithoutTheHiddenField) {
  TMDProject project{test::RunParams()};
  TSmokeSettingsHost host;
  test::TFakeServices fakes;
  TSettingsPresenter::TOptions options;
  options.ShowIdIvsTorv = false;
  TSettingsPresenter presenter(project, host, options);
  TSettingsWindow window(presenter, fakes.Services);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.windowTitle().toStdString(), "Информация о контексте проверки");
  EXPECT_EQ(window.findChild<QListWidget*>("PageList"), nullptr);
  EXPECT_EQ(window.findChild<QLineEdit*>("cxTextEditIdIvsTorv"), nullptr);
}

// A page missing from the list is still built, and its widgets can be found by name. Apply has to
// read those widgets too, or settings on the pages not offered would be lost. The test changes
// such fields and follows each one to the presenter's fields or to the project.
TEST(SettingsWindowSmoke, TheUnofferedPagesWriteTheirFieldsBackOnApply) {
  TSettingsPresenter::ForgetAppliedFolders();
  TMDProject project{test::RunParams()};
  TSmokeSettingsHost host;
  test::TFakeServices fakes;
  TSettingsPresenter::TOptions options;
  options.ShowPageList = true;
  // Sets the length of the core list: 2 gives two rows. Rows count from 0 and captions from 1, so
  // row 1 reads "ЦП2".
  options.CoreCount = 2;
  options.ShowHashOutputFiles = false;
  TSettingsPresenter presenter(project, host, options);
  TSettingsWindow window(presenter, fakes.Services);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Three pages offered, six built.
  EXPECT_EQ(Child<QListWidget>(window, "PageList")->count(), 3);
  EXPECT_EQ(Child<QStackedWidget>(window, "")->count(), 6);
  EXPECT_FALSE(Child<QCheckBox>(window, "cbCheckHASHOutputFiles")->isVisibleTo(&window));
  // The spaces around the path tell the two copies apart: the presenter's field keeps them as
  // typed, while the project receives "/usr/bin/7z" trimmed.
  Child<QLineEdit>(window, "LabeledEditPathForArchEXE")->setText("  /usr/bin/7z  ");
  Child<QCheckBox>(window, "cbGenerateFileBAD")->setChecked(true);
  Child<QRadioButton>(window, "Priority0")->setChecked(true);
  QListWidget* cores = Child<QListWidget>(window, "cxCombobBoxMTSTCpuAffMask");
  ASSERT_EQ(cores->count(), 2);
  EXPECT_EQ(cores->item(1)->text(), "ЦП2");
  cores->item(0)->setCheckState(Qt::Unchecked);
  // With row 0 cleared and row 1 ticked the expected cores are {false, true}, and the project's
  // mask uses the same zero-based index.
  cores->item(1)->setCheckState(Qt::Checked);
  test::ClickButton(window, "bApply");
  EXPECT_FALSE(window.isVisible());
  const TSettingsPresenter::TFields& f = presenter.Fields();
  EXPECT_EQ(f.PathForArchEXE, "  /usr/bin/7z  ");
  EXPECT_EQ(project.OperationModes().PathForArchEXE, "/usr/bin/7z");
  EXPECT_TRUE(project.OperationModes().FlagBadFile());
  EXPECT_EQ(f.Priority, ppIdle);
  EXPECT_EQ(f.STCores, (std::vector<bool>{false, true}));
  EXPECT_FALSE(project.SessionPatamsMTE().GetItemMTSTCpuAffMask(0));
  EXPECT_TRUE(project.SessionPatamsMTE().GetItemMTSTCpuAffMask(1));
  TSettingsPresenter::ForgetAppliedFolders();
}

// "Выбрать настройки из справочника": the row focused in the archiver list
// fills the three archiver fields on "Выбрать"; "Отмена" leaves them, and
// "Выбрать" waits for a focused row.
TEST(SettingsWindowSmoke, TheArchiverListFillsTheArchiverFieldsWithTheChosenRow) {
  RegisterArchSettingsClasses();
  {
    // The list lives only in this inner block. By the time the dialog opens the object is gone, so
    // the two rows it shows come from the saved file.
    TArchSettings list;
    // A blank row goes first, which puts the wanted archiver at row 1. Code that took the first
    // row whatever was focused would then fill in empty texts and fail.
    list.AddItemArchSettings();
    TItemArchSettings& sevenZip = list.AddItemArchSettings();
    sevenZip.Description = "7-Zip";
    sevenZip.FileNameArch = "/usr/bin/7zz";
    sevenZip.ArchRunCMDtoRAR = "a %FileOut %FileIn";
    sevenZip.ArchRunCMDfromRAR = "e %FileIn -o%FileOut";
    SaveObjectToXml(ArchSettingsFileName(), list);
  }
  // Removes the saved list on every way out, a failed ASSERT included. It is declared before the
  // presenter and the window, so it is destroyed after them and the file stays in place while they
  // live.
  struct TGone {
    ~TGone() { std::filesystem::remove(ArchSettingsFileName()); }
  } gone;
  TSettingsPresenter::ForgetAppliedFolders();
  TMDProject project{test::RunParams()};
  // Gives the cancelled round a known text that must survive.
  project.OperationModes().PathForArchEXE = "/opt/old/rar";
  TSmokeSettingsHost host;
  test::TFakeServices fakes;
  TSettingsPresenter presenter(project, host, {});
  TSettingsWindow window(presenter, fakes.Services);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QLineEdit* path = Child<QLineEdit>(window, "LabeledEditPathForArchEXE");
  // The cancelled round has to come first. After a confirmed one the field would already hold
  // "/usr/bin/7zz", and "Отмена" could no longer be seen to keep "/opt/old/rar".
  for (const bool choose : {false, true}) {
    SCOPED_TRACE(choose);
    // Counts the openings in this round. Without the check for 1 below, a dialog that never
    // appeared would skip the expectations inside the hook unnoticed.
    int opened = 0;
    TScopedOpenedHook answer([&](QDialog& d) {
      // The hook may be handed other dialogs as well; only the archiver list is answered.
      if (d.objectName() != "uwArchSettings") return;
      ++opened;
      auto* list = Child<QTreeView>(d, "VirtualStringTree1");
      ASSERT_EQ(list->model()->rowCount(), 2);
      EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), "Путь");
      auto* ok = Child<QPushButton>(d, "ButtonOk");
      EXPECT_FALSE(ok->isEnabled());
      list->setCurrentIndex(list->model()->index(1, 0));
      EXPECT_TRUE(ok->isEnabled());
      test::ClickButton(d, choose ? "ButtonOk" : "Button1");
    });
    // The archiver page is built but not offered: its button is pressed in code.
    Child<QPushButton>(window, "ButtonArchSettings")->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(path->text().toStdString(), choose ? "/usr/bin/7zz" : "/opt/old/rar");
  }
  // Read after the confirmed round: ArchRunCMDtoRAR lands in the packing field and
  // ArchRunCMDfromRAR in the unpacking one, with their % marks unexpanded.
  EXPECT_EQ(Child<QLineEdit>(window, "LabeledEditParamPunArchEXE")->text(), "a %FileOut %FileIn");
  EXPECT_EQ(Child<QLineEdit>(window, "LabeledEditParamRunUnArchEXE")->text(), "e %FileIn -o%FileOut");
}

}  // namespace
}  // namespace zavek
