/*
 * Checks how carriers, folders whose inf subfolder holds description files, are found, measured
 * against path limits, compared with their recorded hashes and added to a collection. The tests
 * build small folder trees, call the routine and read the outcome from the collection, the
 * captured log and the scripted dialogs. A hash tool that reverses text lets expected hashes be
 * written by hand. Some tests replace a global hook or write the operation modes file, whose path
 * they share, so they restore or remove these at the end.
 */
#include "carrierlayout/CarrierAdd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../archive/ArchiveFixtures.h"
#include "Common/system/Base64FileList.h"
#include "Common/system/ShellHelpers.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "integrity/WorkerThread.h"
#include "archive/ArchiveManager.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/MessageQueue.h"
#include "platform/Path.h"
#include "platform/Seam.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"
#include "carriers/CarrierClasses.h"
#include "carriers/CarrierSession.h"
#include "carriers/MDCarrier.h"
#include "services/FileRoutines.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

// Parent folders are made first, so a test can name a deep path directly. Writing to an existing
// path replaces the content, which the hash tests use to change a description.
void Put(const std::string& path, const std::string& data = "x") {
  fs::create_directories(fs::path(path).parent_path());
  WriteFileAtomic(path, data);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A hash tool whose hash is the file's text reversed: a changed file shows.
// It keeps the paths it hashed.
class TReversingHashTool final : public IFileHashTool {
 public:
  // A file that cannot be opened reads as empty text and so gets an empty hash.
  std::string CalcFileHashByTool(const std::string& path, uint8_t kind) override {
    EXPECT_EQ(kind, 0) << "the 256-bit code";
    Hashed.push_back(path);
    std::string text = ReadText(path);
    return std::string(text.rbegin(), text.rend());
  }
  std::vector<std::string> Hashed;
};

// All three files must lie under inf for a folder to count as a carrier. The folder has to end
// with a slash, because the names are simply appended.
void MakeCarrier(const std::string& folder) {
  for (const char* name : {"MD.xml", "CurrCDInfo.xml", "FullCDInfo.xml"}) Put(folder + "inf/" + name, "<x/>");
}

TEST(CarrierList, AFolderIsItsOwnCarrierOrListsItsCarrierSubFolders) {
  TTempFolder dir{"carriers"};
  const std::string root = dir.Path() + "/";
  MakeCarrier(root + "CD1/");
  MakeCarrier(root + "CD2/");
  Put(root + "plain/file.txt");
  // One of the three description files is not enough, so this folder must not appear in the list.
  Put(root + "half/inf/MD.xml");

  TCarrierList list;
  // The folder is passed without a closing slash and listed with one.
  EXPECT_TRUE(FillCarrierList(root + "CD1", list));
  EXPECT_EQ(list.Items, std::vector<std::string>{root + "CD1/"});
  EXPECT_EQ(list.Selected, 0);

  EXPECT_TRUE(FillCarrierList(dir.Path(), list));
  // Folders are enumerated in no fixed order, so a sorted copy is compared.
  std::vector<std::string> sorted = list.Items;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{root + "CD1/", root + "CD2/"}));
  EXPECT_EQ(list.Selected, 0);
  EXPECT_EQ(list.CurrentPath, list.Items.back());  // the next timer refills

  EXPECT_TRUE(FillCarrierList(root + "plain", list));
  EXPECT_TRUE(list.Items.empty());
  EXPECT_EQ(list.Selected, -1);
  // Once CurrentPath equals the folder with its closing slash, the call returns false and the list
  // need not be filled again.
  list.CurrentPath = root + "plain/";
  EXPECT_FALSE(FillCarrierList(root + "plain", list));
}

class PathLength : public ::testing::Test {
 protected:
  // A file whose full path has exactly the length, in characters, with
  // Cyrillic names (two bytes each, one character).
  std::string FileOfLength(int length) {
    std::string path = Dir.Path() + "/";
    // This counts bytes, which equals characters while the temporary folder's path is plain ASCII.
    // Afterwards the count is kept by hand, since each folder added below has 102 bytes but 101
    // characters. The wanted length must be greater than this start.
    int have = static_cast<int>(path.size());
    // The loop leaves 1 to 101 characters for the file name, so no name is empty or too long for
    // the file system. With 237 characters to add, two folders take 202 and the name gets 35.
    while (length - have > 101) {
      path += std::string("д") + std::string(99, 'a') + "/";  // 101 characters
      have += 101;
    }
    path += std::string(static_cast<size_t>(length - have), 'f');
    Put(path);
    return path;
  }
  TTempFolder Dir{"paths"};
  // Installed takes the address of Archives, so Archives must be declared first; it is then also
  // destroyed after Installed.
  TArchiveManager Archives;
  TScopedInstall<TArchExtrsManager*> Installed{&SetArchExtrsManager, &Archives};
};

TEST_F(PathLength, TheLimitLeavesRoomForTheOutputCarrierInTheControlMode) {
  FileOfLength(258);
  // The control mode counts four characters on top of the longest path: 258 + 4 = 262.
  EXPECT_EQ(MaxPathLength(Dir.Path(), false, apmZAVEKKO), 262);
  // The same folder passes or fails by selection and mode. For files in the control mode the
  // program folder is added too: by the sum in the next test, 4 + 258 + 3 + 34 - 1 = 298, far
  // above 258.
  struct {
    enumSelectMode Select;
    TAppMode Mode;
    bool Fits;
  } cases[] = {
      {smCarriers, apmZAVEKKO, true},
      {smFiles, apmZAVEKOLM, true},
      {smFiles, apmZAVEKTORV, true},
      {smFiles, apmZAVEKKO, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Select) + "/" + std::to_string(c.Mode));
    EXPECT_EQ(CheckPathLength(Dir.Path(), c.Select, false, c.Mode, "/p"), c.Fits);
  }
  // One more character is too much everywhere.
  FileOfLength(259);
  EXPECT_FALSE(CheckPathLength(Dir.Path(), smCarriers, false, apmZAVEKKO, "/p"));
}

TEST_F(PathLength, AtTheControlModesLimitTheProgramFolderCounts) {
  // 4 + 218 + 3 ("/p/") + 34 - 1 = 258.
  FileOfLength(218);
  EXPECT_TRUE(CheckPathLength(Dir.Path(), smFiles, false, apmZAVEKKO, "/p"));
  // One more character in the program folder takes the sum to 259, just past the limit.
  EXPECT_FALSE(CheckPathLength(Dir.Path(), smFiles, false, apmZAVEKKO, "/pp"));
}

TEST_F(PathLength, LongMemberPathsCountOnlyWithArchiveContents) {
  // The member path has 240 + 6 = 246 characters, more than the 218 that the control mode allows
  // beside this program folder, while the archive's own path is short. The result thus depends on
  // whether members are counted.
  test::WriteArchive(Dir.File("a.zip"), test::TWriteKind::Zip, {{std::string(240, 'm') + "/x.txt", "1"}});
  // The file begins like a zip and then breaks off. Opening it fails, which must be logged without
  // stopping the scan, whose closing message is expected too.
  Put(Dir.File("bad.zip"), "PK\x03\x04 broken");
  TCapturedLog log;
  EXPECT_TRUE(CheckPathLength(Dir.Path(), smFiles, false, apmZAVEKKO, "/p"));
  EXPECT_FALSE(CheckPathLength(Dir.Path(), smFiles, true, apmZAVEKKO, "/p"));
  // In the other modes a member counts with its archive's own path.
  EXPECT_TRUE(CheckPathLength(Dir.Path(), smFiles, true, apmZAVEKOLM, "/p"));
  EXPECT_TRUE(log.Has("Ошибка открытия архивного файла: \"" + Dir.File("bad.zip") + "\"."));
  EXPECT_TRUE(log.Has("Начало сканирование каталога"));
  EXPECT_TRUE(log.Has("Окончание сканирование каталога"));
}

class CarrierHashes : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so Temp already has its value. The roots are
  // set through a free function and would outlast the fixture, so the destructor empties them
  // again.
  CarrierHashes() {
    SetDeletableRoots({Temp});
    Put(Inf + "MD.xml", "<md/>");
    Put(Inf + "CurrCDInfo.xml", "<cur/>");
    Put(Dir.File("outside.txt"), "o");
  }
  ~CarrierHashes() override { SetDeletableRoots({}); }
  void WriteInventory(std::vector<std::string> lines) { SaveStringListBase64(lines, Inf + "HInfo.dat"); }
  // Inf and Temp are built from Dir, so Dir must stay declared before them.
  TTempFolder Dir{"hashes"};
  std::string Inf = Dir.File("CD1/inf/");
  std::string Temp = Dir.File("Temp/");  // the run's service folder
  test::TScriptedDialogs Dialogs;
  TReversingHashTool Tool;
};

TEST_F(CarrierHashes, AChangedDescriptionFileIsNamedAndOthersAreSkipped) {
  // The first equals sign ends the name and the rest is the hash, so "=>" is no arrow: ">/dm<" is
  // "<md/>" reversed. The last three lines, a path leading out of the folder, an absent file and
  // an entry without a name, must raise no complaint.
  WriteInventory({"CurrCDInfo.xml=>/ruc<", "MD.xml=>/dm<", "../outside.txt=o", "absent.xml=zz", "=nameless"});
  CheckCarrierHashes(Inf, "CD1", Tool, Temp);
  EXPECT_TRUE(Dialogs.Seen.empty());

  // Both files change, yet one dialog names them together, in the order of the inventory and with
  // a full stop after the last.
  Put(Inf + "MD.xml", "<md changed/>");
  Put(Inf + "CurrCDInfo.xml", "<other/>");
  CheckCarrierHashes(Inf, "CD1", Tool, Temp);
  ASSERT_EQ(Dialogs.Seen.size(), 1u);
  EXPECT_EQ(Dialogs.Seen[0].Text,
            "В составе носителя \"CD1\" обнаружено несоответствие контрольных сумм для файлов:\r\n"
            "CurrCDInfo.xml,\r\nMD.xml.");
  EXPECT_EQ(Dialogs.Seen[0].Title, "Ошибка содержимого");
}

TEST_F(CarrierHashes, AMissingInventoryIsOnlyAWarningAndNoWorkFolderStays) {
  CheckCarrierHashes(Inf, "CD1", Tool, Temp);
  EXPECT_EQ(Dialogs.Texts(), std::vector<std::string>{
                         "В составе носителя \"CD1\" отсутствует файл электронной описи \"HInfo.dat\"."});
  EXPECT_TRUE(Tool.Hashed.empty());
  WriteInventory({"MD.xml=>/dm<"});
  CheckCarrierHashes(Inf, "CD1", Tool, Temp);
  // is_empty throws for a path that does not exist, so this also expects the service folder itself
  // to remain, with the work folder inside it gone.
  EXPECT_TRUE(fs::is_empty(Temp));
}

// The copies are hashed in a work folder under the run's service folder,
// never under the program's.
TEST_F(CarrierHashes, TheCopiesAreHashedUnderTheRunsServiceFolder) {
  const TProgramTempGuard programTemp(Dir.File("ProgramTemp/"));
  WriteInventory({"MD.xml=>/dm<"});
  CheckCarrierHashes(Inf, "CD1", Tool, Temp);
  ASSERT_EQ(Tool.Hashed.size(), 1u);
  // Searching backwards from position 0 tests for a prefix: the hashed path must begin with the
  // service folder, so it is a copy and not the file in the carrier.
  EXPECT_EQ(Tool.Hashed[0].rfind(Temp, 0), 0u) << Tool.Hashed[0];
  EXPECT_EQ(ExtractFileName(Tool.Hashed[0]), "MD.xml");
  EXPECT_TRUE(fs::is_empty(Temp));
  EXPECT_FALSE(fs::exists(Dir.File("ProgramTemp")));
}

TEST_F(CarrierHashes, APreparedCarrierIsReadMovedToItsFolderAndChecked) {
  RegisterCarrierClasses();
  const std::string cd = Dir.File("CD1/");
  Put(cd + "data/a.xml", "a");
  {
    TMDCarrier written;
    // The saved description names a folder other than the one it lies in, as after a carrier has
    // been moved. Reading it must replace that folder by cd, both for the carrier and for the full
    // names of its files.
    written.SetOutDirectoryCDInf("/elsewhere/CD1/");
    written.SetRootDir("/elsewhere/CD1/");
    written.AddFile("/elsewhere/CD1/data/a.xml", "", "", true, 1, "/elsewhere/CD1/", "", false);
    SaveObjectToXml(Inf + "CurrCDInfo.xml", written);
  }
  Put(Inf + "FullCDInfo.xml", "<full/>");
  // The tool returns ">/dm<" for MD.xml, so this entry cannot match and the hash step raises the
  // one dialog expected below. The carrier is added all the same.
  WriteInventory({"MD.xml=wrong"});
  TMDCollectCarrier carriers;
  std::vector<std::string> projects;
  TCapturedLog log;
  // Each long step under its wait caption; the project is loaded while
  // the first one shows, the hashes are compared under the last.
  std::vector<std::string> waits;
  TWaitHooks wait{[&](const std::string& Caption) { waits.push_back(Caption); },
                  [&] { waits.push_back("stop"); }};
  AppendCarriers(
      {cd}, carriers,
      [&](const std::string& md) {
        projects.push_back(md);
        waits.push_back("project");
      },
      Tool, Temp, wait);
  EXPECT_EQ(waits, (std::vector<std::string>{"Загрузка информации...", "project", "stop",
                                             "Подготовка каталогов носителя...", "stop",
                                             "Проверка контрольных сумм...", "stop"}));
  ASSERT_EQ(carriers.Count(), 1);
  TMDCarrier& read = carriers.GetItemCarrier(0);
  EXPECT_EQ(read.OutDirectoryCDInf(), cd);
  ASSERT_EQ(read.Count(), 1);
  EXPECT_EQ(read.GetItemFile(0)->FullName(), cd + "data/a.xml");
  EXPECT_EQ(projects, std::vector<std::string>{Inf + "MD.xml"});
  EXPECT_TRUE(log.Has("Выбран носитель: \"" + cd + "\""));
  ASSERT_EQ(Dialogs.Seen.size(), 1u);
  EXPECT_NE(Dialogs.Seen[0].Text.find("MD.xml."), std::string::npos);
}

// Carrier control: the chosen carrier starts a new session on it and
// becomes the wizard's carrier; a window closed without one changes nothing
// but the remembered folder.
TEST_F(CarrierHashes, ChoosingACarrierStartsANewSessionOnIt) {
  RegisterCarrierClasses();
  const std::string cd = Dir.File("CD1/");
  Put(cd + "data/a.xml", "a");
  {
    TMDCarrier written;
    written.SetOutDirectoryCDInf(cd);
    written.SetRootDir(cd);
    written.AddFile(cd + "data/a.xml", "", "", true, 1, cd, "", false);
    SaveObjectToXml(Inf + "CurrCDInfo.xml", written);
  }
  Put(Inf + "FullCDInfo.xml", "<full/>");
  WriteInventory({});
  TTestProject project;
  TMDCollectCarrier carriers;
  int sessions = 0;
  std::vector<std::string> answer;
  int result = mrCancel;
  TAddCarrierWindow before = SetAddCarrierWindow([&](std::string& Folder, std::vector<std::string>& Carriers) {
    Folder = Dir.Path();
    Carriers = answer;
    return result;
  });
  const TAppParams params;
  auto choose = [&] {
    return AddCarriersFromFolder(params, project, carriers, [&] { ++sessions; }, [](const std::string&) {}, Tool, Temp);
  };
  // Three outcomes are tried in turn: cancelled, confirmed without a carrier and confirmed with
  // one. The first two both return mrCancel, start no session and leave the collection empty.
  EXPECT_EQ(choose(), mrCancel);
  result = mrOk;
  EXPECT_EQ(choose(), mrCancel) << "no carrier in the chosen folder";
  EXPECT_EQ(sessions, 0);
  EXPECT_EQ(carriers.Count(), 0);

  answer = {cd};
  EXPECT_EQ(choose(), mrOk);
  EXPECT_EQ(sessions, 1);
  ASSERT_EQ(carriers.Count(), 1);
  EXPECT_EQ(carriers.GetItemCarrier(0).OutDirectoryCDInf(), cd);
  EXPECT_TRUE(project.MasterStep().IsWorkWithCarrier());
  // The wizard's path has no closing slash, unlike the carrier's own folder checked above.
  EXPECT_EQ(project.MasterStep().PathCarrier(), Dir.File("CD1"));
  EXPECT_EQ(project.OperationModes().CurrentPathDSKO(), Dir.Path());
  SetAddCarrierWindow(std::move(before));
  std::error_code ec;
  // The file is removed so that later tests do not find this folder remembered. With the error
  // code argument an absent file does not throw.
  fs::remove(OperationModesFileName(), ec);
}

TEST_F(CarrierHashes, FilesAlreadyInTheCollectionAreNamedOnceWithTheirCount) {
  RegisterCarrierClasses();
  const std::string cd = Dir.File("CD1/");
  {
    TMDCarrier written;
    written.SetOutDirectoryCDInf(cd);
    written.SetRootDir(cd);
    for (int i = 0; i < 25; ++i) {
      const std::string name = cd + "data/f" + std::to_string(100 + i) + ".xml";
      Put(name);
      written.AddFile(name, "", "", true, 1, cd, "", false);
    }
    SaveObjectToXml(Inf + "CurrCDInfo.xml", written);
  }
  // An inventory without entries still exists, so there is neither a warning about its absence nor
  // anything to compare. The dialogs then show duplicates alone.
  WriteInventory({});
  TMDCollectCarrier carriers;
  // The first call adds the 25 files without a word, and the second finds them already present.
  // Neither a project loader nor wait hooks are given, so both must be optional.
  AppendCarriers({cd}, carriers, nullptr, Tool, Temp);
  EXPECT_TRUE(Dialogs.Seen.empty());
  AppendCarriers({cd}, carriers, nullptr, Tool, Temp);
  ASSERT_EQ(Dialogs.Seen.size(), 1u);
  std::string names;
  // The message lists 21 names, f100 to f120, and gives the total of 25 in place of the other
  // four.
  for (int i = 0; i <= 20; ++i) names += cd + "data/f" + std::to_string(100 + i) + ".xml\r\n";
  EXPECT_EQ(Dialogs.Seen[0].Text, "Файлы были добавлены ранее:\r\n" + names + "... Всего: 25");
}

TEST(OperationModesPath, OnlyTheRememberedFolderChangesInAnExistingFile) {
  const std::string file = OperationModesFileName();
  std::error_code ec;
  // Without the file, the first save has to create it; the second then meets an existing one.
  fs::remove(file, ec);
  TMDOperationModes first;
  first.SetCurrentPathDSKO("/data/first");
  // The flag is flipped away from its default, which the second object keeps. If the second save
  // wrote the whole object, the flag would fall back to the default and the last comparison would
  // fail.
  first.SetFlagBadFile(!first.FlagBadFile());
  SaveOperationModesPath(first);
  ASSERT_TRUE(fs::exists(file));

  TMDOperationModes second;
  second.SetCurrentPathDSKO("/data/second");
  SaveOperationModesPath(second);
  TMDOperationModes read;
  // An empty text means that loading succeeded.
  EXPECT_EQ(LoadObjectFromXml(file, read, false), "");
  EXPECT_EQ(read.CurrentPathDSKO(), "/data/second");
  EXPECT_EQ(read.FlagBadFile(), first.FlagBadFile());
  fs::remove(file, ec);
}

TEST(AddFilesFromFolder, AHiddenRunScansTheRememberedFolderWithoutAWindow) {
  TTempFolder dir{"hidden"};
  Put(dir.File("in/a.txt")), Put(dir.File("in/b.txt"));
  TTestProject project;
  // In a hidden run this remembered folder takes the place of the one a person would choose in the
  // window.
  project.OperationModes().SetCurrentPathDSKO(dir.File("in"));
  TMDCollectCarrier carriers;
  TMessageQueue main;
  // The end of the scan is reported through this queue, so it must be installed before the scan
  // starts.
  TScopedInstall<TMessageQueue*> mainThread(&SetMainThreadQueue, &main);
  TAppParams hidden;
  hidden.ControlSilens = true;
  bool ended = false;
  const int result = AddFilesFromFolder(hidden, project, carriers, [&](TWorkerThread&) { ended = true; });
  // The scan runs in a worker and may still be busy when the call returns. The collection is
  // therefore checked after the end callback has run, which happens while the queue is processed
  // here.
  main.ProcessUntil([&] { return ended; });
  std::error_code ec;
  fs::remove(OperationModesFileName(), ec);
  EXPECT_EQ(result, mrOk);
  ASSERT_EQ(carriers.Count(), 1);
  EXPECT_EQ(carriers.GetItemCarrier(0).Count(), 2);

  // With a person and no window installed, nothing starts.
  const TAppParams attended;
  // The folder is still remembered, but without a hidden run that is not enough to start a scan.
  EXPECT_EQ(AddFilesFromFolder(attended, project, carriers, nullptr), mrCancel);
  fs::remove(OperationModesFileName(), ec);
}

}  // namespace
}  // namespace zavek
