// The hash tasks over the real tool: plain files and archive members, the
// failures that leave the other files going, and a stop that ends a slow tool.
// The project and the progress display are strict recording fakes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "TestSupport.h"
#include "integrity/HashManager.h"
#include "archive/ArchiveFixtures.h"
#include "archive/ArchiveManager.h"
#include "platform/FileIO.h"
#include "platform/Mutex.h"
#include "platform/Seam.h"
#include "carriers/MDFile.h"

namespace zavek {
namespace {

// A message of 63 digits and its expected 256-bit value, 64 upper-case hexadecimal characters.
// Comparing with the full value proves that the right bytes were hashed, which a length check
// can't.
const std::string kM1 = "012345678901234567890123456789012345678901234567890123456789012";
const std::string kM1Gost256 = "9D151EEFD8590B89DAA6BA6CB74AF9275DD051026BB149A452FD84E5E57B5500";

// Counts what the manager reports. The counters are atomic because tasks finish on several
// threads, and Len can be changed so that a test can switch to a length without a hash.
class TRecordingProject : public IHashProject {
 public:
  explicit TRecordingProject(enumHashSumLEN len) : Len(len) {}
  enumHashSumLEN HashSumLen() const override { return Len; }
  void ResetCompletedTasks() override { ++Resets; }
  void TaskCompleted() override { ++Completed; }
  bool IsWorkWithCarrier() const override { return false; }
  enumHashSumLEN Len;
  std::atomic<int> Resets{0}, Completed{0};
};

class TRecordingProgress : public IHashProgress {
 public:
  void BeginProgress(int32_t max, const std::string& caption) override {
    // Max and Caption are written together under the lock; the plain counters below are atomic and
    // do without it.
    std::lock_guard<std::mutex> l(Lock);
    Max = max;
    Caption = caption;
  }
  void IncProgress(int32_t) override { ++Steps; }
  void EndProgress() override { ++Ends; }
  TMutex Lock;
  // Stays at -1 until BeginProgress is called, so a missing call can't pass for a maximum of 0.
  int Max = -1;
  std::string Caption;
  std::atomic<int> Steps{0}, Ends{0};
};

// Log entries come from several threads.
class TLockedLog final : public ILogSink {
 public:
  // The sink in force is remembered before this one replaces it, and the destructor puts it back,
  // so a test leaves the logging as it found it.
  TLockedLog() : FPrevious(&LogSink()) { SetLogSink(this); }
  ~TLockedLog() override { SetLogSink(FPrevious); }
  void WriteEntry(const std::string& text, bool, int) override {
    std::lock_guard<std::mutex> l(FLock);
    FText += text + "\n";
  }
  bool Has(const std::string& part) {
    // Reading takes the same lock as writing, since an entry may still arrive while a test
    // searches the text.
    std::lock_guard<std::mutex> l(FLock);
    return FText.find(part) != std::string::npos;
  }

 private:
  ILogSink* FPrevious;
  TMutex FLock;
  std::string FText;
};

struct HashManagerTest : ::testing::Test {
  HashManagerTest() { std::filesystem::create_directories(Temp); }

  TMDFile& PlainFile(const std::string& name, const std::string& data) {
    WriteFileAtomic(Dir.File(name), data);
    return NewFile(Dir.File(name));
  }
  TMDFile& NewFile(const std::string& fullName) {
    // Each file is held by pointer, so the references handed out stay valid when the vector grows.
    // The manager gets raw pointers from it, so the files must outlive the run.
    Files.push_back(std::make_unique<TMDFile>());
    Files.back()->SetFullName(fullName);
    Files.back()->SetName(std::filesystem::path(fullName).filename().string());
    return *Files.back();
  }
  // Describes a file inside an archive without unpacking it. inner ends with a slash or is empty,
  // since it is joined directly to the name: "in/" and "m1.txt" give the entry "in/m1.txt".
  TMDFile& Member(const std::string& archive, const std::string& inner, const std::string& name) {
    Files.push_back(std::make_unique<TMDFile>());
    TMDFile& f = *Files.back();
    f.SetArchFileName(archive);
    f.SetPathInArch(inner);
    f.SetName(name);
    f.SetFileNameInArc(inner + name);
    f.SetUseArchExtrsManager(true);
    return f;
  }
  // Runs the manager over the files; the test thread is the main thread.
  void Run(THashManager& m) {
    // The handler is set before Start() so that even a very short run can't end unnoticed.
    m.OnStopCalculate = [this](THashManager&) { ++Stops; };
    for (auto& f : Files) m.AddTask(f.get(), false);
    m.Start();
    // The main queue has to be served while waiting, because the manager is given it as its
    // MainQueue. A failed assertion here leaves Run() alone; the test itself goes on.
    ASSERT_TRUE(Main.ProcessUntil([&] { return m.Finished(); }));
  }
  // The usual settings, which a test changes before it makes its manager. The setup points to the
  // fixture's project, progress and queue, so these must outlive the manager.
  THashManagerSetup Setup(const std::string& tool = ZAVEK_TALLYX_PATH) {
    THashManagerSetup s;
    s.Project = &Project;
    s.Progress = &Progress;
    s.MainQueue = &Main;
    s.ToolPath = tool;
    s.TempFolder = Temp;
    // Three tools at a time; the stop test counts on this number.
    s.MaxThreadHash = 3;
    s.CheckWorkPlace = [] { return true; };
    return s;
  }
  bool TempEmpty() const { return std::filesystem::is_empty(Temp); }

  // The order of these members matters. Temp is built from Dir, and Installed takes the address of
  // Archives, so each must come after what it uses. Destruction runs the other way round.
  TTempFolder Dir;
  std::string Temp = Dir.File("Temp/");
  TMessageQueue Main;
  TArchiveManager Archives;
  TScopedInstall<TArchExtrsManager*> Installed{&SetArchExtrsManager, &Archives};
  TRecordingProject Project{hsLEN256};
  TRecordingProgress Progress;
  TLockedLog Log;
  std::vector<std::unique_ptr<TMDFile>> Files;
  int Stops = 0;
};

TEST_F(HashManagerTest, PlainFilesAndMembersGetTheirValuesAndLeaveNoFolders) {
  TMDFile& a = PlainFile("m1.txt", kM1);
  TMDFile& b = PlainFile("other.txt", "x");
  test::WriteArchive(Dir.File("a.zip"), test::TWriteKind::Zip, {{"in/m1.txt", kM1}});
  TMDFile& m = Member(Dir.File("a.zip"), "in/", "m1.txt");
  {
    // The inner block destroys the manager first, so the values and the empty folder below are
    // checked after its cleanup.
    THashManager manager(Setup());
    Run(manager);
    EXPECT_EQ(manager.CountHash(), 3);
    EXPECT_EQ(manager.CountArc(), 1);
    EXPECT_EQ(manager.ErrorCount(), 0);
  }
  EXPECT_EQ(a.HashCalc(), kM1Gost256);
  EXPECT_TRUE(a.ConfirmHash());
  EXPECT_EQ(a.StartCalcInfo, TMDFile::eciValue);
  EXPECT_EQ(b.HashCalc().size(), 64u);
  EXPECT_EQ(m.HashCalc(), kM1Gost256);
  // The path of the unpacked copy is cleared after the run, since that copy has been removed.
  EXPECT_EQ(m.FileToUnArc(), "");
  EXPECT_EQ(Stops, 1);
  EXPECT_EQ(Project.Completed, 3);
  // A plain file counts for two steps and an archive member for four: two files and one member
  // make 8.
  EXPECT_EQ(Progress.Max, 2 * 2 + 4 * 1);
  EXPECT_EQ(Progress.Caption, "Расчёт хэш-функции  ");
  EXPECT_EQ(Progress.Ends, 1);
  EXPECT_TRUE(TempEmpty());
}

// A member that does not fit on the temporary folder's disk is neither
// unpacked nor hashed, and says why in its value; one that fits is.
// Its task folders go under the folder its run names and are removed up to
// it: a setup that names none is refused before anything is made.
TEST_F(HashManagerTest, ASetupWithoutTheRunsServiceFolderIsRefused) {
  THashManagerSetup setup = Setup();
  setup.TempFolder.clear();
  // The constructor itself refuses, before any task or Start(). The rest of the setup is the usual
  // one, so the empty folder is the sole cause.
  EXPECT_EQ(ErrorOf([&] { THashManager manager(setup); }), "Не указан служебный каталог для расчёта хэш-функции.");
}

TEST_F(HashManagerTest, AMemberThatDoesNotFitIsLeftWithTheReasonInsteadOfUnpacked) {
  test::WriteArchive(Dir.File("a.zip"), test::TWriteKind::Zip, {{"big.txt", kM1}, {"small.txt", "x"}});
  TMDFile& big = Member(Dir.File("a.zip"), "", "big.txt");
  TMDFile& small = Member(Dir.File("a.zip"), "", "small.txt");
  std::vector<uint64_t> asked;
  std::mutex lock;
  {
    THashManagerSetup setup = Setup();
    // Called from the extracting tasks, which may overlap, hence the lock around the shared
    // vector.
    setup.RoomFor = [&](const std::string& Folder, uint64_t Bytes) {
      std::lock_guard guard(lock);
      // rfind with position 0 matches at the very beginning, so this checks that the folder asked
      // about lies under Temp.
      EXPECT_EQ(Folder.rfind(Temp, 0), 0u) << Folder;
      asked.push_back(Bytes);
      // The member of one byte fits, the one of 63 bytes does not.
      return Bytes < 10;
    };
    THashManager manager(setup);
    Run(manager);
    EXPECT_EQ(manager.ErrorCount(), 0) << "no room is no extraction error";
  }
  // The tasks ask in no fixed order, so the sizes are sorted before they are compared.
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<uint64_t>{1, kM1.size()}));
  // The reason stands where the hash value would be, so a text in HashCalc() is not by itself
  // proof of a hash.
  EXPECT_EQ(big.HashCalc(), "Не хватает места для распаковки");
  EXPECT_EQ(small.HashCalc().size(), 64u);
  EXPECT_EQ(Stops, 1);
  EXPECT_TRUE(TempEmpty());
}

// A member's extraction is told to the notification queue, its start and
// its end, each while the extracting task waits.
TEST_F(HashManagerTest, EachMembersExtractionIsToldToTheNotificationQueue) {
  test::WriteArchive(Dir.File("a.zip"), test::TWriteKind::Zip, {{"m1.txt", kM1}, {"m2.txt", "x"}});
  Member(Dir.File("a.zip"), "", "m1.txt");
  Member(Dir.File("a.zip"), "", "m2.txt");
  std::vector<int> told;
  // The handler runs where the queue is served, inside Run(), so unlike the recorders called from
  // the tasks this vector has no lock.
  Main.SetHandler([&](TMessage& Message) { told.push_back(Message.Kind); });
  {
    THashManagerSetup setup = Setup();
    setup.ExtractNotify = &Main;
    THashManager manager(setup);
    Run(manager);
  }
  // The queue belongs to the fixture and outlives told, so the handler that refers to it is taken
  // off first.
  Main.SetHandler(nullptr);
  ASSERT_EQ(told.size(), 4u);
  // The tasks may overlap; each start has its end.
  EXPECT_EQ(std::count(told.begin(), told.end(), TArchiveManager::kMsgExtractStart), 2);
  EXPECT_EQ(std::count(told.begin(), told.end(), TArchiveManager::kMsgExtractEnd), 2);
  // With two members the starts and ends may interleave, but no end can come before the first
  // start.
  EXPECT_EQ(told.front(), TArchiveManager::kMsgExtractStart);
}

// Each member's unpacking is counted for the archive bar: its size first,
// the bytes written, its end; a plain file is not unpacked and not counted.
TEST_F(HashManagerTest, EachMembersUnpackingIsCountedFromItsSizeToItsEnd) {
  class TRecordingBar final : public IArchiveProgress {
   public:
    void ArchiveBegin(uint64_t Count) override { Add("begin " + std::to_string(Count)); }
    void ArchivePosition(uint64_t Done) override { Add("at " + std::to_string(Done)); }
    void ArchiveEnd() override { Add("end"); }
    void Add(const std::string& What) {
      // Positions are reported from the extracting side, so the list is guarded.
      std::lock_guard<std::mutex> l(Lock);
      Told.push_back(What);
    }
    TMutex Lock;
    std::vector<std::string> Told;
  } bar;
  // 200 * 1024 bytes: the bar must hear "begin 204800" first and "at 204800" just before "end".
  // The positions in between depend on the block size and are not checked.
  const std::string big(200 * 1024, 'b');
  test::WriteArchive(Dir.File("a.zip"), test::TWriteKind::Zip, {{"big.bin", big}});
  Member(Dir.File("a.zip"), "", "big.bin");
  PlainFile("plain.txt", "x");
  {
    THashManagerSetup setup = Setup();
    setup.ArchiveProgress = &bar;
    THashManager manager(setup);
    Run(manager);
  }
  // Asserted, because the index size() - 2 below needs these entries.
  ASSERT_GE(bar.Told.size(), 3u) << "a 200 KB member is written in blocks";
  EXPECT_EQ(bar.Told.front(), "begin " + std::to_string(big.size()));
  EXPECT_EQ(bar.Told[bar.Told.size() - 2], "at " + std::to_string(big.size()));
  EXPECT_EQ(bar.Told.back(), "end");
  // The plain file is hashed in the same run, so a second end would show that it was counted as
  // unpacked.
  EXPECT_EQ(std::count(bar.Told.begin(), bar.Told.end(), "end"), 1);
}

// Callers wait for the stop event, not for the manager's thread: a manager
// let go right after it is an ended calculation, not the user's break.
TEST_F(HashManagerTest, AManagerLetGoRightAfterItsStopEventLogsNoBreak) {
  TMDFile& a = PlainFile("m1.txt", kM1);
  // Whether the manager's thread is still finishing at that moment is a matter of timing, so the
  // round is repeated.
  for (int round = 0; round < 20; ++round) {
    // Cleared so that a value left from the round before can't pass for a new one.
    a.SetHashCalc("");
    THashManager manager(Setup());
    bool stopped = false;
    manager.OnStopCalculate = [&](THashManager&) { stopped = true; };
    manager.AddTask(&a, false);
    manager.Start();
    // Waits for the flag and not for Finished(), so the manager is destroyed at the end of the
    // round, possibly while its thread is still on its way out.
    ASSERT_TRUE(Main.ProcessUntil([&] { return stopped; }));
  }
  EXPECT_EQ(a.HashCalc(), kM1Gost256);
  EXPECT_FALSE(Log.Has("Пользователь прервал выполнение расчёта хэш-сумм"));
}

TEST_F(HashManagerTest, AFailingFileNeverStopsTheOthers) {
  TMDFile& good = PlainFile("good.txt", kM1);
  // The name is registered but no such file is written. The other failure, below, is an archive
  // that exists without the member asked for.
  TMDFile& missing = NewFile(Dir.File("gone.txt"));
  test::WriteArchive(Dir.File("b.zip"), test::TWriteKind::Zip, {{"present.txt", "p"}});
  TMDFile& absent = Member(Dir.File("b.zip"), "", "absent.txt");
  {
    THashManager manager(Setup());
    Run(manager);
  }
  EXPECT_EQ(good.HashCalc(), kM1Gost256);
  // A file that is gone gets its own mark and a log entry, while its value stays empty.
  EXPECT_TRUE(missing.IsFileNotFound());
  EXPECT_EQ(missing.HashCalc(), "");
  EXPECT_TRUE(Log.Has("Не найден файл gone.txt, расчёт хэш-функции не произведён"));
  EXPECT_EQ(absent.HashCalc(), "");
  EXPECT_EQ(Stops, 1);
  EXPECT_TRUE(TempEmpty());
}

// Each calculation counts its own failures: a second one made and run while
// the first is still held (a second window, a second run) neither clears
// the first's count nor starts from it.
TEST_F(HashManagerTest, EachCalculationCountsItsOwnFailures) {
  THashManagerSetup broken = Setup();
  // The return type is spelled out because a body that only throws would be deduced as void.
  broken.CheckWorkPlace = []() -> bool { throw Exception("Каталог недоступен"); };
  THashManager failing(broken);
  // Files is still empty here, so no file can fail: the single error counted comes from the work
  // place check.
  Run(failing);
  const int failed = failing.ErrorCount();
  ASSERT_EQ(failed, 1) << "the calculation that could not start";
  EXPECT_TRUE(Log.Has("Ошибка расчёта хэш-суммы: Каталог недоступен"));
  // Made after the first run, since Run() queues everything in Files.
  TMDFile& good = PlainFile("good.txt", kM1);
  THashManager clean(Setup());
  clean.AddTask(&good, false);
  clean.Start();
  ASSERT_TRUE(Main.ProcessUntil([&] { return clean.Finished(); }));
  EXPECT_EQ(good.HashCalc(), kM1Gost256);
  EXPECT_EQ(clean.ErrorCount(), 0);
  // Read again after the second calculation, while both managers are alive, to show that the
  // counts are separate.
  EXPECT_EQ(failing.ErrorCount(), failed);
}

TEST_F(HashManagerTest, EveryTaskFailsAndTheEndStillComesOnce) {
  struct Case {
    const char* name;
    enumHashSumLEN len;
    bool toolMissing;
    const char* logged;
  };
  const Case cases[] = {
      {"no length", hsLenNONE, false, "Не корректный тип для определения госта для расчета хэша"},
      {"no tool", hsLEN256, true, "Сбой выполнения процесса"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the files and the stop count are reset for each.
    Files.clear();
    Stops = 0;
    TMDFile& a = PlainFile("a.txt", "a");
    TMDFile& b = PlainFile("b.txt", "b");
    Project.Len = c.len;
    {
      THashManager manager(Setup(c.toolMissing ? Dir.File("no-tool") : ZAVEK_TALLYX_PATH));
      Run(manager);
    }
    // A failed file is marked in three ways: no value, the error and corrupted flags set, and no
    // confirmation. The first case fails before a tool could be chosen, the second when the tool
    // is started, and both must leave the same state.
    for (TMDFile* f : {&a, &b}) {
      EXPECT_EQ(f->HashCalc(), "");
      EXPECT_TRUE(f->IsErrorCalcHash());
      EXPECT_TRUE(f->Corrupted());
      EXPECT_FALSE(f->ConfirmHash());
    }
    EXPECT_TRUE(Log.Has(c.logged));
    EXPECT_TRUE(Log.Has("Ошибка расчёта хэш-суммы для файла " + Dir.File("a.txt") + ", ошибка: "));
    EXPECT_EQ(Stops, 1);
    EXPECT_TRUE(TempEmpty());
  }
}

TEST_F(HashManagerTest, StopKillsTheSlowToolAndRemovesTaskFolders) {
  const std::string tool = Dir.File("slow");
  // exec replaces the shell with sleep, so ending the started process ends the sleep itself and
  // leaves no child running.
  WriteFileAtomic(tool, "#!/bin/sh\nexec sleep 30\n");
  ::chmod(tool.c_str(), 0755);
  // Five files for three slots: three tools run and two files wait, which is the 2 the log entry
  // must name.
  for (int i = 0; i < 5; ++i) PlainFile("f" + std::to_string(i), "x");
  THashManager manager(Setup(tool));
  manager.OnStopCalculate = [this](THashManager&) { ++Stops; };
  for (auto& f : Files) manager.AddTask(f.get(), false);
  manager.Start();
  // Wait until the three slots run their tools.
  Main.ProcessUntil([&] { return manager.TaskCount() == 3; });
  const auto start = std::chrono::steady_clock::now();
  manager.AbortOperation();
  // Checked right after the call: AbortOperation() must have let go of its tasks by the time it
  // returns.
  EXPECT_EQ(manager.TaskCount(), 0);
  EXPECT_TRUE(Main.ProcessUntil([&] { return manager.Finished(); }));
  // Far below the tool's 30 seconds, so the run can't have ended by waiting for it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(Stops, 1);
  EXPECT_TRUE(TempEmpty());
  EXPECT_TRUE(Log.Has("Пользователь прервал выполнение расчёта хэш-сумм. В очереди на обработку было 2 файлов, "
                      "распаковывалось архивов 0. Всего обработано 0 файлов"));
  for (auto& f : Files) EXPECT_EQ(f->HashCalc(), "");
}

TEST_F(HashManagerTest, HotClearQueuesAWaitingFileOnce) {
  TMDFile& a = PlainFile("a.txt", kM1);
  THashManager manager(Setup());
  manager.OnStopCalculate = [this](THashManager&) { ++Stops; };
  // All three calls come before Start(), so the file is still waiting each time.
  manager.AddTask(&a, false);
  manager.AddTask(&a, true);
  manager.AddTask(&a, false);
  manager.Start();
  ASSERT_TRUE(Main.ProcessUntil([&] { return manager.Finished(); }));
  // Three calls lead to two completed tasks, so one of them adds none.
  EXPECT_EQ(Project.Completed, 2);
  EXPECT_EQ(Stops, 1);
}

}  // namespace
}  // namespace zavek
