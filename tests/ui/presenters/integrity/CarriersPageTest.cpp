// The carriers page over a temporary "_OutCD": creation folders listed only
// with a carrier, their time shown with colons, delete into the trash,
// move with retry that moves a link as a link, and the hash command's files.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "FailingFiles.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "carriers/MDFile.h"
#include "platform/FileIO.h"
#include "ui/presenters/integrity/CarriersPage.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;
using C = TCarriersPagePresenter;

// Stands in for the program around the page: it answers from fields a test sets beforehand and
// records what the page asks of it.
class TFakeCarriersHost final : public ICarriersPageHost {
 public:
  explicit TFakeCarriersHost(std::string Out) : Out(std::move(Out)) {}
  std::string OutCDFolder() override { return Out; }
  bool FolderFilesAccessible(const std::string&) override { return true; }
  // The folder is recorded before the outcome is decided, so Trashed holds refused attempts too.
  // On success the folder really goes from the disk, so a page that reads the disk again no longer
  // finds it.
  bool MoveToTrash(const std::string& Folder) override {
    Trashed.push_back(Folder);
    if (!TrashWorks) return false;
    fs::remove_all(Folder);
    return true;
  }
  std::optional<std::string> ChooseTarget(const std::string&) override {
    // Runs while the choice is still open, so a test can change the disk between the page's
    // request and the answer.
    if (WhileChoosing) WhileChoosing();
    return Target;
  }
  std::function<void()> WhileChoosing;
  std::string ResourcesText() override { return "ресурсы"; }
  std::string OutputFolder() override { return Sessions; }
  std::string ServiceFile() override { return List; }
  void NewSession() override { ++NewSessions; }
  // The lock, the unlock and the progress calls all write to the one Trace, so a test can check
  // their order against each other and not just their number.
  void LockControlFile() override { Trace.push_back("lock"); }
  void UnLockControlFile() override { Trace.push_back("unlock"); }
  void BeginProgress(int32_t Count, const std::string& Text) override {
    // Text and count make one entry, for example "Перенос носителя 2" for a move of two steps.
    Trace.push_back(Text + " " + std::to_string(Count));
  }
  void IncProgress() override { Trace.push_back("+1"); }
  void EndProgress() override { Trace.push_back("end"); }
  std::vector<std::string> Trace;
  std::string Sessions, List;
  int NewSessions = 0;
  std::string Out;
  std::vector<std::string> Trashed;
  bool TrashWorks = true;
  std::optional<std::string> Target;
};

// Dir is declared before Host because Host's initializer asks it for a path, and members are built
// in the order of declaration.
struct CarriersPage : ::testing::Test {
  // Lays out a creation folder with one disc, CD1. Only inf/HInfo.dat makes it a carrier for the
  // page; without it the folder exists but is not listed.
  void Carrier(const std::string& Run, bool WithInfo) {
    fs::create_directories(Dir.File("_OutCD/" + Run + "/CD1/inf"));
    if (WithInfo) WriteFileAtomic(Dir.File("_OutCD/" + Run + "/CD1/inf/HInfo.dat"), "info");
  }
  TTempFolder Dir;
  TFakeCarriersHost Host{Dir.File("_OutCD/")};
};

// The second folder has no HInfo.dat, so one row remains of two. Only the time part changes its
// dots to colons, 10.20.30 to 10:20:30, while the date keeps its own. A name that is no date and
// time comes back unchanged.
TEST_F(CarriersPage, OnlyCreationFoldersWithACarrierAreListedWithColonsInTheirTime) {
  Carrier("02.01.2023 10.20.30", true);
  Carrier("03.01.2023 11.00.00", false);
  C page(Host);
  page.Refresh();
  ASSERT_EQ(page.FlatCount(), 1);
  EXPECT_EQ(page.Text(page.Row(kRootRow, 0), 0), "02.01.2023 10:20:30");
  EXPECT_EQ(C::DisplayName("один два три"), "один два три");
}

TEST_F(CarriersPage, ClearAllAsksThenEmptiesBothFoldersDropsTheListAndBeginsANewSession) {
  Carrier("02.01.2023 10.20.30", true);
  Host.Sessions = Dir.File("Out/");
  Host.List = Dir.File("SessionsDSInfo.xml");
  fs::create_directories(Dir.File("Out/2023.01.02 10.20.30.000"));
  WriteFileAtomic(Dir.File("Out/2023.01.02 10.20.30.000/OutInfo.xml"), "<OUTINFO/>");
  WriteFileAtomic(Host.List, "<SESSIONSINFOS/>");
  // A link inside goes as a link: what it points to stays.
  fs::create_directories(Dir.File("kept"));
  WriteFileAtomic(Dir.File("kept/file.txt"), "keep");
  // Were the link followed while Out is emptied, kept/file.txt would be deleted with it; the last
  // check of the test reads that file.
  fs::create_directory_symlink(Dir.File("kept"), Dir.File("Out/link"));
  C page(Host);
  page.Refresh();
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Вы уверены, что хотите удалить все подготовленные сеансы и носители?", mrNo)
      .Expect("Вы уверены, что хотите удалить все подготовленные сеансы и носители?", mrYes);
  // The answer No must leave the list, the folders and the session as they were, so the same page
  // can be asked again.
  EXPECT_FALSE(page.ClearAll());
  EXPECT_EQ(page.FlatCount(), 1);
  EXPECT_EQ(Host.NewSessions, 0);
  EXPECT_TRUE(page.ClearAll());
  EXPECT_EQ(page.FlatCount(), 0);
  EXPECT_EQ(Host.NewSessions, 1);
  // is_empty throws for a path that does not exist, so these two checks also show that the folders
  // themselves stay and only their contents go.
  EXPECT_TRUE(fs::is_empty(Dir.File("Out")));
  EXPECT_TRUE(fs::is_empty(Dir.File("_OutCD")));
  EXPECT_FALSE(fs::exists(Host.List));
  EXPECT_EQ(ReadWholeFile(Dir.File("kept/file.txt")), "keep");
}

TEST_F(CarriersPage, DeleteAsksAndMovesTheFolderAsNamedOnDiskToTheTrash) {
  Carrier("02.01.2023 10.20.30", true);
  C page(Host);
  page.Refresh();
  // The question and the trash get the name with dots, as it is on disk, not the one with colons
  // that the row shows.
  const std::string folder = Dir.File("_OutCD/02.01.2023 10.20.30");
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Вы уверены, что хотите удалить носитель \"" + folder + "\"?", mrNo)
      .Expect("Вы уверены, что хотите удалить носитель", mrYes)
      .Expect("Носитель успешно удален!", mrOk);
  page.Delete(0);
  EXPECT_TRUE(Host.Trashed.empty());
  // Capturing starts after the refused attempt, so the record found below belongs to the delete
  // that was carried out. Its last word is the host's ResourcesText.
  TCapturedLog log;
  page.Delete(0);
  EXPECT_EQ(Host.Trashed, std::vector<std::string>{folder});
  EXPECT_EQ(page.FlatCount(), 0);
  EXPECT_TRUE(log.Has("Носитель информации \"02.01.2023 10.20.30\" удален. ресурсы"));
}

TEST_F(CarriersPage, ATrashThatRefusesIsTold) {
  Carrier("02.01.2023 10.20.30", true);
  Host.TrashWorks = false;
  C page(Host);
  page.Refresh();
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Вы уверены", mrYes).Expect("Не удалось удалить носитель \"", mrOk);
  page.Delete(0);
  // The row stays because the folder is still on the disk.
  EXPECT_EQ(page.FlatCount(), 1);
}

TEST_F(CarriersPage, MoveTakesEveryFileAndALinkAsALinkLeavingItsTargetAlone) {
  Carrier("02.01.2023 10.20.30", true);
  fs::create_directories(Dir.File("elsewhere"));
  WriteFileAtomic(Dir.File("elsewhere/keep.txt"), "keep");
  // The link counts as one entry of the carrier. Together with HInfo.dat it makes the two steps in
  // the trace below, and keep.txt behind it is neither counted nor moved.
  fs::create_directory_symlink(Dir.File("elsewhere"), Dir.File("_OutCD/02.01.2023 10.20.30/CD1/link"));
  fs::create_directories(Dir.File("target"));
  Host.Target = Dir.File("target");
  C page(Host);
  page.Refresh();
  test::TScriptedDialogs dialogs;
  // The success message is the only dialog: a move, unlike a delete, does not ask for confirmation
  // first.
  dialogs.Expect("Носитель успешно перемещен в каталог \"" + Dir.File("target/02.01.2023 10.20.30/") + "\".", mrOk);
  page.Move(0);
  const std::string moved = Dir.File("target/02.01.2023 10.20.30/CD1/");
  EXPECT_EQ(ReadWholeFile(moved + "inf/HInfo.dat"), "info");
  EXPECT_TRUE(fs::is_symlink(moved + "link"));
  EXPECT_EQ(ReadWholeFile(Dir.File("elsewhere/keep.txt")), "keep");
  EXPECT_FALSE(fs::exists(Dir.File("_OutCD/02.01.2023 10.20.30")));
  EXPECT_EQ(page.FlatCount(), 0);
  // The control file held throughout, a step of "Перенос носителя" a file.
  EXPECT_EQ(Host.Trace, (std::vector<std::string>{"lock", "Перенос носителя 2", "+1", "+1", "end", "unlock"}));
}

TEST_F(CarriersPage, ACarrierGoneWhileTheTargetIsChosenIsToldAndNothingMoves) {
  Carrier("02.01.2023 10.20.30", true);
  fs::create_directories(Dir.File("target"));
  Host.Target = Dir.File("target");
  // The folder vanishes after the row was picked but before the move begins, so the page has to
  // look at the disk again once it has the target.
  Host.WhileChoosing = [&] { fs::remove_all(Dir.File("_OutCD/02.01.2023 10.20.30")); };
  C page(Host);
  page.Refresh();
  test::TScriptedDialogs dialogs;
  dialogs.Expect("По какой-то причине носитель не найден по пути: \"" + Dir.File("_OutCD/02.01.2023 10.20.30") + "\"",
                 mrOk);
  page.Move(0);
  EXPECT_FALSE(fs::exists(Dir.File("target/02.01.2023 10.20.30")));
  EXPECT_EQ(page.FlatCount(), 0);
  // No progress was begun, yet the control file is still released on this early way out.
  EXPECT_EQ(Host.Trace, (std::vector<std::string>{"lock", "unlock"}));
}

TEST_F(CarriersPage, AFailedMoveIsOfferedAgainAndNoEndsIt) {
  Carrier("02.01.2023 10.20.30", true);
  fs::create_directories(Dir.File("target"));
  // A file where the carrier's folder is to go makes every pass fail.
  WriteFileAtomic(Dir.File("target/02.01.2023 10.20.30"), "in the way");
  Host.Target = Dir.File("target");
  C page(Host);
  page.Refresh();
  test::TScriptedDialogs dialogs;
  // Yes starts one more pass, which meets the same obstacle, and No gives up.
  dialogs.Expect("Повторить?", mrYes).Expect("Повторить?", mrNo);
  page.Move(0);
  EXPECT_TRUE(fs::exists(Dir.File("_OutCD/02.01.2023 10.20.30/CD1/inf/HInfo.dat")));
  EXPECT_EQ(page.FlatCount(), 1);
  // The lock is taken once around both passes, while each pass begins and ends its own progress.
  // There is no "+1" because no file got across.
  EXPECT_EQ(Host.Trace, (std::vector<std::string>{"lock", "Перенос носителя 1", "end", "Перенос носителя 1", "end",
                                                  "unlock"}));
}

// A file whose rename fails: across two file systems (EXDEV) it is copied,
// replacing one the target already holds as a rename would, and the source
// goes only then; any other failure (a full disk) stops the move with the
// carrier whole where it was, and the move is offered again.
TEST_F(CarriersPage, AFileThatCannotBeRenamedIsCopiedOrKeepsTheCarrier) {
  struct Case {
    int code;
    const char* asked;
    int answer;
    bool moved;
  };
  const Case cases[] = {{EXDEV, "Носитель успешно перемещен в каталог", mrOk, true},
                        {ENOSPC, "Повторить?", mrNo, false}};
  // Both cases share one folder and one host, so each pass lays out its files anew. The first case
  // takes the carrier away and leaves "info" in the target; without writing "old" again the second
  // could not show that the target was left alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Carrier("02.01.2023 10.20.30", true);
    fs::create_directories(Dir.File("target/02.01.2023 10.20.30/CD1/inf"));
    WriteFileAtomic(Dir.File("target/02.01.2023 10.20.30/CD1/inf/HInfo.dat"), "old");
    Host.Target = Dir.File("target");
    C page(Host);
    page.Refresh();
    // Set up only after the files are written, so the failing renames fall into the move and not
    // into the preparation.
    TFailingFiles failing(0, c.code);
    failing.FailEvery("Rename");
    test::TScriptedDialogs dialogs;
    dialogs.Expect(c.asked, c.answer);
    page.Move(0);
    // "info" shows that the copy replaced the target's file; "old" shows that the stopped move did
    // not touch it.
    EXPECT_EQ(ReadWholeFile(Dir.File("target/02.01.2023 10.20.30/CD1/inf/HInfo.dat")), c.moved ? "info" : "old");
    EXPECT_EQ(fs::exists(Dir.File("_OutCD/02.01.2023 10.20.30/CD1/inf/HInfo.dat")), !c.moved);
    EXPECT_EQ(page.FlatCount(), c.moved ? 0 : 1);
  }
}

TEST(CarriersHash, NothingSelectedHashesEveryFileButTheDamagedOnes) {
  TMDFile a, b, broken;
  broken.SetCorrupted(true);
  // With no file selected the choice falls on each undamaged one, and AutoSelected tells the
  // caller that the user did not pick them.
  C::THashChoice all = C::ChooseHashFiles({&a, &b, &broken});
  EXPECT_TRUE(all.AutoSelected);
  EXPECT_EQ(all.Tasks, (std::vector<TMDFile*>{&a, &b}));
  b.SetSelected(true);
  C::THashChoice some = C::ChooseHashFiles({&a, &b, &broken});
  EXPECT_FALSE(some.AutoSelected);
  // One selected file is enough to leave out the rest. That a is missing here also shows that the
  // first call did not mark it as selected.
  EXPECT_EQ(some.Tasks, std::vector<TMDFile*>{&b});
}

}  // namespace
}  // namespace zavek
