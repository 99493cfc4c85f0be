// The physical-integrity list without its window: the rows it shows, the
// hidden control run (which waits for the calculation before its check),
// typed-in values, the workbook export, and a list let go while its
// calculation still runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <thread>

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
  void TaskCompleted() override {
    if (OnTaskCompleted) OnTaskCompleted();
  }
  bool IsWorkWithCarrier() const override { return true; }
  // Runs on the task's thread at the end of every task.
  std::function<void()> OnTaskCompleted;
};

struct InputHashTest : ::testing::Test {
  InputHashTest() { std::filesystem::create_directories(Dir.File("Temp")); }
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
  TInputHash::TSettings settings = Settings(smCheckCarriers);
  settings.ShowUnconfirmed = true;
  TInputHash view({{"/cd1/", {&good, &bad}}}, settings);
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

// The list is let go (as a hidden run that ends does) while a task's tool
// still runs and its last step is held back: the calculation stops, the tool
// is ended, and the list is gone only after the task's last step, whether
// the main queue is still served or already stopped with the program. The
// file goes right after the list, so a task that outlived it would write
// into freed memory.
TEST_F(InputHashTest, AListLetGoWhileATaskRunsStopsAndWaitsForTheTask) {
  for (const bool queueStopped : {false, true}) {
    SCOPED_TRACE(queueStopped ? "the main queue stopped" : "the main queue served");
    TTempFolder dir("zavek_inputhash_release");
    std::filesystem::create_directories(dir.File("Temp"));
    const std::string started = dir.File("started.txt");
    const std::string tool = dir.File("blocking");
    // Tells its process number, then runs until it is ended.
    WriteFileAtomic(tool, "#!/bin/sh\necho $$ > \"" + started + ".new\"\nmv \"" + started + ".new\" \"" + started +
                              "\"\nexec sleep 30\n");
    ::chmod(tool.c_str(), 0755);
    auto file = std::make_unique<TMDFile>();
    WriteFileAtomic(dir.File("a.txt"), kM1);
    file->SetFullName(dir.File("a.txt"));
    file->SetName("a.txt");
    file->SetIsLink(true);
    TMessageQueue queue;
    TInputHash::TSettings settings = Settings(smCheckCarriers);
    settings.Manager.MainQueue = &queue;
    settings.Manager.ToolPath = tool;
    settings.Manager.TempFolder = dir.File("Temp/");

    std::atomic<bool> released{false}, listGone{false};
    std::atomic<int> stepsBegun{0}, stepsEnded{0}, stepsAfterTheList{0};
    Project.OnTaskCompleted = [&] {
      ++stepsBegun;
      while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (listGone) ++stepsAfterTheList;
      ++stepsEnded;
    };
    auto list = std::make_unique<TInputHash>(std::vector<TInputHashCarrier>{{"/cd1/", {file.get()}}}, settings);
    list->UpdateView(false, 0);
    ASSERT_TRUE(list->StartHashCalc());
    ASSERT_TRUE(queue.ProcessUntil([&] { return std::filesystem::exists(started); }));
    const pid_t toolPid = std::stoi(ReadWholeFile(started));
    ASSERT_GT(toolPid, 0);
    if (queueStopped) queue.Stop();

    // The task's last step is let go only after the list has begun to go.
    std::thread releaser([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      released = true;
    });
    const auto start = std::chrono::steady_clock::now();
    list.reset();
    const bool releasedBeforeTheEnd = released;
    listGone = true;
    file.reset();
    releaser.join();
    // Time for a task that outlived the list to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    EXPECT_TRUE(releasedBeforeTheEnd) << "the list went before its task's last step";
    EXPECT_EQ(stepsBegun, 1);
    EXPECT_EQ(stepsEnded, 1);
    EXPECT_EQ(stepsAfterTheList, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the tool was not ended";
    // The tool was ended and reaped, its folders removed.
    EXPECT_EQ(::kill(toolPid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("Temp")));
    Project.OnTaskCompleted = nullptr;
  }
}

}  // namespace
}  // namespace zavek
