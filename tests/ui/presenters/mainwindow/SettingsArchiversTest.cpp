// The archiver list of the settings: rows edited in place and saved on every
// way out, a row asked for before it goes, the chosen row's path and
// parameters handed to the settings, and a damaged list left on disk until
// the user makes a new one.
#include "ui/presenters/mainwindow/SettingsArchivers.h"

#include <gtest/gtest.h>

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "platform/FileIO.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"
#include "ui/presenters/mainwindow/Settings.h"

namespace zavek {
namespace {

using A = TArchiversListPresenter;

// Runs TArchiversListPresenter on a list file in a temporary folder and builds a second presenter
// on the same path to see what was really saved. Construction loads the file, Add, SetText and
// Delete change the rows, and Close saves them and returns the chosen row, or nothing for -1. A
// file that does not parse is reported during construction and left as it is by a Close with no
// new row. The last test hands a choice to TSettingsPresenter, which copies it into its fields.
constexpr const char* kDefaultDescription = "Новый элемент справочника. Требуется указать путь и параметры!";

TEST(SettingsArchivers, EditsSurviveACancelAndTheChosenRowIsHandedBack) {
  TTempFolder dir{"zavek_archivers"};
  const std::string file = dir.File("ArchSettings.dat");
  {
    A list(file);  // no file yet: an empty list
    EXPECT_EQ(list.FlatCount(), 0);
    EXPECT_EQ(list.Column(A::acDescription).Title, "Описание");
    EXPECT_EQ(list.Column(A::acFromArch).Title, "Параметры разархивирования");
    EXPECT_EQ(list.Add(), 0);
    // Add returns the index of the new row, here 1, and that index is what the later calls pass to
    // Row.
    const int rar = list.Add();
    EXPECT_EQ(list.Text(list.Row(kRootRow, rar), A::acDescription), kDefaultDescription);
    EXPECT_EQ(list.Text(list.Row(kRootRow, rar), A::acToArch), "param_A %FileOut %FileIn");
    ASSERT_TRUE(list.Editor(list.Row(kRootRow, rar), A::acPath));
    EXPECT_TRUE(list.SetText(list.Row(kRootRow, rar), A::acPath, "/usr/bin/rar"));
    EXPECT_TRUE(list.SetText(list.Row(kRootRow, rar), A::acDescription, "RAR"));
    EXPECT_FALSE(list.Close(-1));  // "Отмена": nothing chosen, the list saved all the same
  }
  A again(file);
  ASSERT_EQ(again.FlatCount(), 2);
  EXPECT_EQ(again.Text(again.Row(kRootRow, 1), A::acDescription), "RAR");
  const auto chosen = again.Close(1);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Path, "/usr/bin/rar");
  EXPECT_EQ(chosen->ToArch, "param_A %FileOut %FileIn");
  // The file marks stand in the opposite order to ToArch: the archive is the output when packing
  // and the input when unpacking.
  EXPECT_EQ(chosen->FromArch, "param_E %FileIn %FileOut");
}

TEST(SettingsArchivers, ARowGoesOnlyAfterYes) {
  TTempFolder dir{"zavek_archivers"};
  A list(dir.File("ArchSettings.dat"));
  list.Add();
  // The inner Add creates the second row and yields its index, so only that row gets a name and
  // can be told from the first.
  list.SetText(list.Row(kRootRow, list.Add()), A::acDescription, "второй");
  test::TScriptedDialogs dialogs;
  // The answers are used up in order, No for the first Delete(0) and Yes for the second. Nothing
  // is left for Delete(5), which must not ask.
  dialogs.Expect("Удалить выделенный элемент справочника?", mrNo)
      .Expect("Удалить выделенный элемент справочника?", mrYes);
  EXPECT_FALSE(list.Delete(0));
  EXPECT_EQ(list.FlatCount(), 2);
  EXPECT_TRUE(list.Delete(0));
  ASSERT_EQ(list.FlatCount(), 1);
  // The named row has moved from index 1 to 0, which shows that the right one was removed.
  EXPECT_EQ(list.Text(list.Row(kRootRow, 0), A::acDescription), "второй");
  EXPECT_FALSE(list.Delete(5));  // no row: nothing asked
}

TEST(SettingsArchivers, ADamagedListIsToldAndKeptUntilTheUserMakesANewOne) {
  TTempFolder dir{"zavek_archivers"};
  const std::string file = dir.File("ArchSettings.dat");
  // Both elements are left open, so the text breaks off before it is a whole XML document.
  const std::string damaged = "<?xml version=\"1.0\"?><TArchSettings><TItemArchSettings>";
  WriteFileAtomic(file, damaged);
  {
    test::TScriptedDialogs dialogs;
    dialogs.Answers = {mrOk};
    A list(file);
    // Only the number of messages is checked here, not their wording.
    EXPECT_EQ(dialogs.Seen.size(), 1u);
    EXPECT_EQ(list.FlatCount(), 0);
    EXPECT_FALSE(list.Close(-1));
  }
  // Compared as a whole with what was written, after a Close that elsewhere saves the list.
  EXPECT_EQ(ReadWholeFile(file), damaged);
  test::TScriptedDialogs dialogs;
  dialogs.Answers = {mrOk};
  A list(file);
  // Adding a row is what turns the empty list into a new one, so the Close that follows may
  // replace the damaged file.
  list.Add();
  list.Close(-1);
  A fresh(file);
  EXPECT_EQ(fresh.FlatCount(), 1);
}

TEST(SettingsArchivers, TheChosenRowFillsTheSettingsArchiverFields) {
  TTestProject project;
  // Set before the presenter is built, because its fields are filled from the project at
  // construction.
  project.OperationModes().PathForArchEXE = "/opt/old/rar";
  // Every answer is empty or a success, so that nothing from the host can influence the archiver
  // fields.
  struct TNoHost final : ISettingsHost {
    std::string ResultsFolder() override { return {}; }
    void SetResultsFolder(const std::string&) override {}
    std::string ServiceFolder() override { return {}; }
    void SetServiceFolder(const std::string&) override {}
    TProcessPriority Priority() override { return ppNormal; }
    bool SetPriority(TProcessPriority, std::string&) override { return true; }
    bool FolderWritable(const std::string&, std::string&) override { return true; }
    void ClearSessionHashes() override {}
    bool TestArchiver(const std::string&, const std::string&, const std::string&, std::string&) override {
      return true;
    }
  } host;
  TSettingsPresenter dialog(project, host, {});
  // An empty choice is what Close(-1) gives: it is refused with false and the old path stays.
  EXPECT_FALSE(dialog.TakeArchiverChoice(std::nullopt));
  EXPECT_EQ(dialog.Fields().PathForArchEXE, "/opt/old/rar");
  // The order is path, packing parameters, unpacking parameters. All three are strings, so swapped
  // values would compile and show only in the checks below.
  EXPECT_TRUE(dialog.TakeArchiverChoice(A::TChoice{"/usr/bin/7zz", "a %FileOut %FileIn", "e %FileIn -o%FileOut"}));
  EXPECT_EQ(dialog.Fields().PathForArchEXE, "/usr/bin/7zz");
  EXPECT_EQ(dialog.Fields().ParamRunArchEXE, "a %FileOut %FileIn");
  EXPECT_EQ(dialog.Fields().ParamRunUnArchEXE, "e %FileIn -o%FileOut");
}

}  // namespace
}  // namespace zavek
