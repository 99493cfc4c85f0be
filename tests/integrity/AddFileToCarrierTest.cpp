#include "integrity/AddFileToCarrier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "archive/ArchiveFixtures.h"
#include "integrity/ScanSeams.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/MessageQueue.h"
#include "platform/Path.h"
#include "platform/Seam.h"
#include "carriers/CarrierSession.h"
#include "carriers/MDCarrier.h"
#include "services/FileRoutines.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;
using test::TMemberSpec;
using test::TWriteKind;

// Asks the scan to stop once it has handled the given number of files.
class TStoppingApplication final : public IScanApplication {
 public:
  explicit TStoppingApplication(int after) : FAfter(after) {}
  void BeginUpdate() override { ++Updates; }
  void EndUpdate() override { --Updates; }
  void BeginProgress(int32_t max, const std::string& caption, TWorkerThread* stopper) override {
    Max = max, Caption = caption, FStopper = stopper;
  }
  void SetProgressCaption(const std::string&) override {}
  void IncProgress(int32_t) override {
    if (++Steps == FAfter && FStopper) FStopper->Terminate();
  }
  void EndProgress() override { Ended = true; }
  void ResetScrollBars() override {}
  int Updates = 0, Steps = 0, Max = 0;
  bool Ended = false;
  std::string Caption;

 private:
  int FAfter;
  TWorkerThread* FStopper = nullptr;
  TScopedInstall<IScanApplication*> FInstalled{&SetScanApplication, this};
};

class FolderScan : public ::testing::Test {
 protected:
  FolderScan() { fs::create_directories(In); }

  void Put(const std::string& name, const std::string& data = "x") {
    fs::create_directories(fs::path(In + name).parent_path());
    WriteFileAtomic(In + name, data);
  }
  // One scan of In, run here (questions are then shown on this thread).
  void Scan(bool archives = true) {
    TAddFileToCarrier scan;
    scan.SetWait({[this](const std::string& Caption) { Waits.push_back(Caption); },
                  [this] { Waits.push_back("stop"); }});
    scan.SetContainingFolder(In);
    scan.SetCollectCarriers(&Carriers);
    scan.SetIncludeArchContent(archives);
    scan.Execute();
  }
  TMDCarrier& Only() {
    EXPECT_EQ(Carriers.Count(), 1);
    return Carriers.GetItemCarrier(0);
  }
  std::set<std::string> Names() {
    std::set<std::string> names;
    TMDCarrier& c = Only();
    for (int i = 0; i < c.Count(); ++i)
      if (TMDFile* f = c.GetItemFile(i)) names.insert(f->Name());
    return names;
  }
  // What the program's temporary folder holds.
  static std::set<std::string> TempEntries() {
    std::set<std::string> names;
    if (fs::is_directory(TempDir()))
      for (const auto& e : fs::recursive_directory_iterator(TempDir())) names.insert(e.path().string());
    return names;
  }
  TTempFolder Dir{"scan"};
  std::string In = Dir.File("in/");
  TArchiveManager Archives;
  TScopedInstall<TArchExtrsManager*> Installed{&SetArchExtrsManager, &Archives};
  TMDCollectCarrier Carriers;
  test::TScriptedDialogs Dialogs;
  TCapturedLog Log;
  std::vector<std::string> Waits;  // the wait captions shown, in order
};

const char* const kUnchanged =
    "Выбранный каталог был добавлен ранее. Файлы, отсутствующие в списке для контроля, не обнаружены.";

TEST_F(FolderScan, PlainFilesMakeOneCarrierAndAnUnchangedRescanSaysSo) {
  Put("a.txt"), Put("b.txt"), Put("sub/c.txt");
  Scan();
  EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt", "c.txt"}));
  EXPECT_TRUE(Dialogs.Seen.empty());
  EXPECT_TRUE(Log.Has("Выбран каталог с файлами для контроля: \"" + In + "\""));
  EXPECT_TRUE(Log.Has("Добавлен каталог с файлами для контроля: \"" + In + "\""));

  Scan();
  EXPECT_EQ(Only().Count(), 3);
  EXPECT_EQ(Dialogs.Texts(), std::vector<std::string>{kUnchanged});
  // Each scan looks for the carrier's files under the wait animation.
  EXPECT_EQ(Waits, (std::vector<std::string>{"Проверка наличия файлов...", "stop", "Проверка наличия файлов...",
                                             "stop"}));
}

TEST_F(FolderScan, ARescanDropsGoneFilesAndAddsNewOnesOnlyWhenTheUserAgrees) {
  Put("a.txt"), Put("b.txt");
  Scan();
  fs::remove(In + "a.txt");
  Put("c.txt");
  Dialogs.Answers = {mrOk, mrNo};
  Scan();
  ASSERT_EQ(Dialogs.Seen.size(), 2u);
  EXPECT_NE(Dialogs.Seen[0].Text.find("Будет исключено (привязанные файлы будут отвязаны) 1 файлов."),
            std::string::npos);
  EXPECT_EQ(Dialogs.Seen[1].Text,
            "Выбранный каталог был добавлен ранее.\r\nОбнаружены файлы, отсутствующие в списке для контроля. "
            "Будет добавлено 1 файлов\r\n");
  EXPECT_EQ(Names(), std::set<std::string>{"b.txt"});

  Dialogs.Answers = {mrYes};
  Scan();
  EXPECT_EQ(Names(), (std::set<std::string>{"b.txt", "c.txt"}));
}

TEST_F(FolderScan, ScanningAParentWidensTheCarrierBelowIt) {
  Put("sub/a.txt"), Put("b.txt");
  TAddFileToCarrier first;
  first.SetContainingFolder(In + "sub");
  first.SetCollectCarriers(&Carriers);
  first.Execute();
  Dialogs.Answers = {mrYes};
  Scan();
  EXPECT_EQ(Only().OutDirectoryCDInf(), In);
  EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt"}));
}

TEST_F(FolderScan, ZipMembersShareOneIdentifierAndFoldersAreNoFiles) {
  test::WriteArchive(In + "d.zip", TWriteKind::Zip,
                     {{"one.txt", "1"}, {"empty/", "", AE_IFDIR}, {"p/two.txt", "22"}});
  Scan();
  TMDCarrier& c = Only();
  ASSERT_EQ(c.Count(), 2);
  std::set<std::string> guids, names;
  for (int i = 0; i < c.Count(); ++i) {
    TMDFile* f = c.GetItemFile(i);
    EXPECT_EQ(f->ArchFileName(), In + "d.zip");
    guids.insert(f->ArchGUID());
    names.insert(f->FullName());
  }
  EXPECT_EQ(guids.size(), 1u);
  EXPECT_FALSE(guids.begin()->empty());
  EXPECT_EQ(names, (std::set<std::string>{In + "[d.zip]/one.txt", In + "[d.zip]/p/two.txt"}));

  // Without archive contents the zip becomes one file and its members go,
  // counted among the excluded.
  Dialogs.Answers = {mrOk, mrYes};
  Scan(false);
  EXPECT_EQ(Names(), std::set<std::string>{"d.zip"});
  ASSERT_FALSE(Dialogs.Seen.empty());
  EXPECT_NE(Dialogs.Seen[0].Text.find("отвязаны) 2 файлов."), std::string::npos);
}

TEST_F(FolderScan, ADamagedArchiveIsShownByItsPlaceholderAndLogged) {
  Put("bad.zip", "PK\x03\x04 this is no zip at all");
  Put("ok.txt");
  Scan();
  EXPECT_EQ(Names(), (std::set<std::string>{kDamagedArchiveFile, "ok.txt"}));
  EXPECT_TRUE(Log.Has("Не удалось распаковать архив " + In + "bad.zip"));
}

TEST_F(FolderScan, ANamelessXzMemberTakesTheArchivesName) {
  test::WriteArchive(In + "data.xz", TWriteKind::XzStream, {{"data", "payload"}});
  Scan();
  EXPECT_EQ(Names(), std::set<std::string>{"data"});
}

TEST_F(FolderScan, CompressedTarsAreListedFromTheirStreamsAfterOneQuestion) {
  test::WriteArchive(Dir.File("t.tar"), TWriteKind::Tar, {{"m1.txt", "1"}, {"m2.txt", "2"}});
  std::ifstream tar(Dir.File("t.tar"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(tar)), std::istreambuf_iterator<char>());
  for (const char* name : {"a.tar.gz", "b.tar.gz"}) test::WriteArchive(In + name, TWriteKind::GzStream, {{"", bytes}});
  const std::set<std::string> temp = TempEntries();
  Dialogs.Answers = {mrYes};
  Scan();
  ASSERT_EQ(Dialogs.Seen.size(), 1u);
  EXPECT_EQ(Dialogs.Seen[0].Title, "Найдены архивы формата .tar.gz.");
  TMDCarrier& c = Only();
  ASSERT_EQ(c.Count(), 4);
  for (int i = 0; i < c.Count(); ++i) {
    TMDFile* f = c.GetItemFile(i);
    SCOPED_TRACE(f->FullName());
    EXPECT_TRUE(f->ArcIsTarGZ());
    const std::string source = f->SourceArchFileName();
    EXPECT_TRUE(source == In + "a.tar.gz" || source == In + "b.tar.gz");
    EXPECT_EQ(f->ArchFileName(), source);
    EXPECT_EQ(f->ArchiveToRead(), source) << "no tar stands between";
    EXPECT_TRUE(f->CheckExistsFile());
  }
  EXPECT_EQ(TempEntries(), temp) << "nothing is unpacked";
}

// A small archive that unpacks to far more than it takes: the scan lists its
// member from the stream and writes nothing anywhere, where it unpacked the
// whole tar into "Temp" first.
TEST_F(FolderScan, ACompressedTarBombIsListedWithoutUnpackingIt) {
  const std::string bomb = In + "bomb.tar.gz";
  test::WriteWholeTarGzBomb(bomb, "zeros.bin", 256);
  ASSERT_LT(fs::file_size(bomb), 1u << 20);
  const std::set<std::string> temp = TempEntries();
  Dialogs.Answers = {mrYes};
  Scan();
  TMDCarrier& c = Only();
  ASSERT_EQ(c.Count(), 1);
  TMDFile& f = *c.GetItemFile(0);
  EXPECT_EQ(f.Name(), "zeros.bin");
  EXPECT_EQ(f.FileSize(), int64_t{256} << 20);
  EXPECT_EQ(f.ArchiveToRead(), bomb);
  EXPECT_EQ(TempEntries(), temp);
}

TEST_F(FolderScan, ACompressedTarRefusedStaysOnePlainFile) {
  test::WriteArchive(In + "a.tar.gz", TWriteKind::GzStream, {{"", "not even a tar"}});
  Dialogs.Answers = {mrNo};
  Scan();
  EXPECT_EQ(Names(), std::set<std::string>{"a.tar.gz"});
}

TEST_F(FolderScan, ACompressedTarThatCannotBeUnpackedAddsNothing) {
  Put("bad.tar.gz", "no gzip stream here");
  Put("ok.txt");
  Dialogs.Answers = {mrYes};
  Scan();
  EXPECT_EQ(Names(), std::set<std::string>{"ok.txt"});
  EXPECT_TRUE(Log.Has("Не удалось распаковать архив " + In + "bad.tar.gz"));
}

TEST_F(FolderScan, AStopDuringTheWalkTakesBackWhatTheScanAdded) {
  Put("a.txt"), Put("b.txt"), Put("c.txt");
  TStoppingApplication app(2);
  Scan();
  EXPECT_EQ(Carriers.Count(), 0);  // the new carrier left without files goes
  EXPECT_EQ(app.Steps, 2);
  EXPECT_EQ(app.Max, 3);
  EXPECT_EQ(app.Caption, "Добавление файлов...");
  EXPECT_TRUE(app.Ended);
  EXPECT_EQ(app.Updates, 0);
  EXPECT_TRUE(Log.Has("Каталог \"" + In + "\" с файлами для контроля не был добавлен"));
}

TEST_F(FolderScan, AnEmptyFolderLeavesTheCollectionAlone) {
  fs::create_directories(In + "only/folders");
  Scan();
  EXPECT_EQ(Carriers.Count(), 0);
  EXPECT_FALSE(Log.Has("Добавлен каталог"));
}

TEST_F(FolderScan, ALinkToAFolderIsNotFollowed) {
  TTempFolder outside{"outside"};
  WriteFileAtomic(outside.File("secret.txt"), "s");
  Put("a.txt");
  fs::create_directory_symlink(outside.Path(), In + "link");
  Scan();
  EXPECT_EQ(Names(), std::set<std::string>{"a.txt"});
}

// The worker asks its questions on the main thread and waits for the answer.
TEST_F(FolderScan, QuestionsOfTheWorkerAreShownOnTheMainThread) {
  Put("a.txt");
  Scan();
  Put("b.txt");
  TMessageQueue main;
  TScopedInstall<TMessageQueue*> mainThread(&SetMainThreadQueue, &main);
  auto* scan = new TAddFileToCarrier();
  scan->SetContainingFolder(In);
  scan->SetCollectCarriers(&Carriers);
  bool ended = false;
  scan->OnTerminate = [&](TWorkerThread&) { ended = true; };
  scan->FreeOnTerminate = true;
  Dialogs.Answers = {mrYes};
  scan->Start();
  EXPECT_TRUE(main.ProcessUntil([&] { return ended; }));
  ASSERT_EQ(Dialogs.Threads.size(), 1u);
  EXPECT_EQ(Dialogs.Threads[0], std::this_thread::get_id());
  EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt"}));
}

}  // namespace
}  // namespace zavek
