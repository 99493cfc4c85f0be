// The physical-integrity list without its window: the rows it shows, the
// hidden control run (which waits for the calculation before its check),
// typed-in values, and the workbook export.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "integrity/InputHash.h"
#include "archive/ArchiveManager.h"
#include "platform/FileIO.h"
#include "platform/Seam.h"
#include "carriers/MDFile.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

const std::string kM1 = "012345678901234567890123456789012345678901234567890123456789012";
const std::string kM1Gost256 = "9D151EEFD8590B89DAA6BA6CB74AF9275DD051026BB149A452FD84E5E57B5500";

class TProject : public IHashProject {
 public:
  enumHashSumLEN HashSumLen() const override { return hsLEN256; }
  void ResetCompletedTasks() override {}
  void TaskCompleted() override {}
  bool IsWorkWithCarrier() const override { return true; }
};

struct InputHashTest : ::testing::Test {
  InputHashTest() { std::filesystem::create_directories(Dir.File("Temp")); }
  ~InputHashTest() override {
    GetAppParams().HashControl = GetAppParams().HashCtrl_Err_Show = false;
  }
  TMDFile& File(const std::string& name, bool linked = true) {
    WriteFileAtomic(Dir.File(name), kM1);
    Files.push_back(std::make_unique<TMDFile>());
    Files.back()->SetFullName(Dir.File(name));
    Files.back()->SetName(name);
    Files.back()->SetIsLink(linked);
    return *Files.back();
  }
  TInputHash::TSettings Settings(enumIHMode mode) {
    TInputHash::TSettings s;
    s.IHMode = mode;
    s.ColInputVisible = mode == smCheckCarriers;
    s.Manager.Project = &Project;
    s.Manager.MainQueue = &Main;
    s.Manager.ToolPath = ZAVEK_TALLYX_PATH;
    s.Manager.TempFolder = Dir.File("Temp/");
    s.Manager.CheckWorkPlace = [] { return true; };
    return s;
  }
  TTempFolder Dir;
  TMessageQueue Main;
  TArchiveManager Archives;
  TScopedInstall<TArchExtrsManager*> Installed{&SetArchExtrsManager, &Archives};
  TProject Project;
  std::vector<std::unique_ptr<TMDFile>> Files;
};

TEST_F(InputHashTest, RowsFollowThePageAndDropEmptyCarriers) {
  TMDFile& a = File("a.txt", true);
  TMDFile& b = File("b.txt", false);
  TMDFile& c = File("c.txt", false);
  TInputHash view({{"/cd1/", {&a, &b}}, {"/cd2/", {&c}}}, Settings(smCheckCarriers));
  view.UpdateView(false, 1);
  ASSERT_EQ(view.Rows().size(), 2u);
  EXPECT_EQ(view.Rows()[1].MDFile, &a);
  view.UpdateView(false, 0);
  EXPECT_EQ(view.Rows().size(), 5u);
  view.UpdateView(false, 2);
  EXPECT_TRUE(view.Rows().empty());
}

TEST_F(InputHashTest, HiddenRunChecksOnlyAfterTheCalculationEnded) {
  TMDFile& good = File("good.txt");
  TMDFile& bad = File("bad.txt");
  bad.SetHashEntry("0000");
  GetAppParams().HashControl = GetAppParams().HashCtrl_Err_Show = true;
  TInputHash view({{"/cd1/", {&good, &bad}}}, Settings(smCheckCarriers));
  int shown = 0;
  EXPECT_EQ(ShowInputHashHidden(view, false, 1, [&](TInputHash&) { return ++shown; }), 2);
  // Both values were computed before the check.
  EXPECT_EQ(good.HashCalc(), kM1Gost256);
  EXPECT_EQ(bad.HashCalc(), kM1Gost256);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(view.EndWork());
  EXPECT_EQ(view.Messages.back(),
            "Не совпадают значения хэш-функции для файлов носителя и указанных в описи. Носитель не может быть принят.");
  EXPECT_TRUE(std::filesystem::is_empty(Dir.File("Temp")));
}

TEST_F(InputHashTest, TypedValueIsStoredInCapitalsAndComparedExactly) {
  TMDFile& f = File("a.txt");
  TInputHash view({{"/cd1/", {&f}}}, Settings(smCheckCarriers));
  f.SetHashCalc("ABCD");
  view.EditHashEntry(f, "abcd");
  EXPECT_EQ(f.HashEntry(), "ABCD");
  EXPECT_TRUE(f.ConfirmHash());
  f.SetHashCalc("abcd");
  view.EditHashEntry(f, "abcd");
  EXPECT_FALSE(f.ConfirmHash());
  view.ToggleConfirm(f);
  EXPECT_TRUE(f.ConfirmHash());
}

TEST_F(InputHashTest, SingleFilesExportTheComputedValueInColumnD) {
  TMDFile& f = File("a.txt");
  f.SetHashCalc(kM1Gost256);
  TInputHash view({{"/cd1/", {&f}}}, Settings(smCheckFiles));
  view.UpdateView(false, 0);
  EXPECT_TRUE(view.AllConfirmed(true));
  const std::string target = Dir.File("hash.xlsx");
  ASSERT_TRUE(view.ExportExcel(target));
  std::filesystem::copy_file(target, Dir.File("hash.zip"));
  TArchiveManager archives;
  const std::string strings =
      ReadWholeFile(archives.ExtractFile(Dir.File("hash.zip"), "xl/sharedStrings.xml", Dir.File("x")));
  const std::string cells =
      ReadWholeFile(archives.ExtractFile(Dir.File("hash.zip"), "xl/worksheets/sheet1.xml", Dir.File("y")));
  EXPECT_NE(strings.find("Значение хэш-функции"), std::string::npos);
  EXPECT_EQ(strings.find("Соответствие"), std::string::npos);
  EXPECT_NE(strings.find(kM1Gost256), std::string::npos);
  EXPECT_NE(cells.find("r=\"D1\""), std::string::npos);
  EXPECT_NE(cells.find("r=\"D3\""), std::string::npos);
}

}  // namespace
}  // namespace zavek
