// Session folders of the output folder: the name rule, the rescan that
// registers folders missing from the list of known sessions, the adding of
// a folder from elsewhere, and the deletion of a session.
#include "platform/Seam.h"
#include "reports/SessionFolders.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>

#include "TestSupport.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "reports/OutInfo.h"
#include "reports/OutInfoSessions.h"
#include "services/FileRoutines.h"

namespace zavek::testing {
namespace {

namespace fs = std::filesystem;

TEST(SessionFolders, NamesOfSessionFolders) {
  struct Case {
    const char* name;
    bool session;
  };
  const Case cases[] = {
      {"2024.01.31 10.20.30.123", true},  {"2024.1.5 07.05.09", true},       {"24.01.31 10:20:30", true},
      {"1999.12.01 23.59.59", true},      {"2024.01.31 10.20:30", false},    {"2024.13.01 10.20.30", false},
      {"2024.01.31 24.00.00", false},     {"2024.01.31 10.20.30.12", false}, {" 2024.1.5 07.05.09", false},
      {"2024.1.5 07.05.09 ", false},      {"2024/01/31 10.20.30", false},    {"2024.01.31", false},
      {"2024.01-31 10.20.30", false},     {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsSessionFolderName(c.name), c.session);
  }
  // The whole value, and some group must take part.
  EXPECT_TRUE(IsFullRegExMatch("xa", "x(a)"));
  EXPECT_FALSE(IsFullRegExMatch("abc", "abc")) << "no group";
  EXPECT_FALSE(IsFullRegExMatch("xab", "x(a)"));
  EXPECT_FALSE(IsFullRegExMatch("a", "(")) << "an expression that does not compile";
}

// The person's side, scripted: every question is recorded and answered from
// the queue (with the box ticked when the answer says so).
class TScriptedHost final : public ISessionFoldersHost {
 public:
  struct Answer {
    int Button;
    bool Tick = false;
  };
  std::deque<Answer> Answers;
  std::vector<std::string> Asked;
  int Locks = 0, Progress = 0;
  std::string Out;  // the run's output folder

  std::string OutputFolder() override { return Out; }
  std::string OperationsDescr(TFLOutInfo&, const std::string& Folder) override {
    return "descr of " + ExtractFileName(Folder);
  }
  void LockControlFile() override { ++Locks; }
  void UnLockControlFile() override { --Locks; }
  int AskSkipOrCancel(const std::string&, const std::string& Text, bool& Remember) override {
    return Next(Text, Remember);
  }
  int AskYesNoCancel(const std::string&, const std::string& Text, bool& Remember) override {
    return Next(Text, Remember);
  }
  void BeginProgress(int32_t, const std::string&) override { ++Progress; }
  void IncProgress() override {}
  void EndProgress() override { --Progress; }

 private:
  int Next(const std::string& Text, bool& Remember) {
    Asked.push_back(Text.substr(Text.rfind('/') + 1));
    if (Answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << Text;
      return faCancel;
    }
    const Answer a = Answers.front();
    Answers.pop_front();
    if (a.Tick) Remember = !Remember;
    return a.Button;
  }
};

struct TSilentDialogs final : DialogPresenter {
  int ShowTaskMessage(const TTaskMessage& m) override {
    Shown.push_back(m.Text);
    return mrOk;
  }
  std::vector<std::string> Shown;
};

class SessionFolderRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Out = dir.File("Out") + "/";
    fs::create_directories(dir.File("Out"));
    presenter.emplace(&SetDialogPresenter, &dialogs);
  }
  void TearDown() override { presenter.reset(); }

  // A session folder as a batch run leaves it: its output info with one
  // data set, no statistics file.
  std::string Session(const std::string& parent, const std::string& name, int64_t bad = 0) {
    const std::string folder = dir.File(parent + "/" + name);
    fs::create_directories(folder);
    TFLOutInfo info;
    TFLDataset& ds = info.DATASETS->AddDataset();
    ds.ID = "CLIENTS";
    ds.ROWCOUNT = 3;
    ds.ROWCOUNTBAD = bad;
    info.SESSIONINFO->ISKOSESSION = false;
    info.Save(folder + "/OutInfo.xml");
    WriteFileAtomic(folder + "/ProtocolDM.txt", "p");
    return folder;
  }
  std::string Folder(const std::string& path) {
    fs::create_directories(dir.File(path));
    return dir.File(path);
  }
  std::unique_ptr<TFLCollectOutSessionDSInfo> Saved() {
    auto list = std::make_unique<TFLCollectOutSessionDSInfo>();
    EXPECT_EQ(list->Load(serviceFile), "");
    return list;
  }

  TTempFolder dir{"sessfold"};
  std::string serviceFile = dir.File("SessionsDSInfo.xml");
  TSilentDialogs dialogs;
  std::optional<TScopedInstall<DialogPresenter*>> presenter;
  TScriptedHost host;
  TCollectOutInfo page;
};

// The list a rescan hands on is the one it wrote; a stopped rescan writes
// nothing and hands on nothing.
TEST_F(SessionFolderRuns, ARescanHandsOnTheListItSavedAndAStoppedOneNone) {
  Session("Out", "2024.01.05 07.05.09.000");
  {
    TReadOutDirSelf stopped(page, host, serviceFile);
    stopped.StopRequested = true;
    EXPECT_EQ(stopped.Run(), 0);
    EXPECT_FALSE(FileExists(serviceFile));
    EXPECT_EQ(stopped.TakeSavedSessions(), nullptr);
  }
  TReadOutDirSelf scan(page, host, serviceFile);
  EXPECT_EQ(scan.Run(), 0);
  const std::unique_ptr<TFLCollectOutSessionDSInfo> handed = scan.TakeSavedSessions();
  ASSERT_NE(handed, nullptr);
  ASSERT_EQ(handed->Count(), 1);
  EXPECT_EQ(handed->GetItemSession(0)->DateTimeInfo, Saved()->GetItemSession(0)->DateTimeInfo);
  EXPECT_EQ(scan.TakeSavedSessions(), nullptr);  // handed on once
}

TEST_F(SessionFolderRuns, SilentRescanAddsBatchSessionsAsksNothingAndSaves) {
  Session("Out", "2024.01.05 07.05.09.000", 2);
  Session("Out", "2024.01.06 08.00.00.000");
  Folder("Out/2024.01.07 09.00.00.000");  // damaged: no output info
  Folder("Out/results");                  // foreign
  {
    // One of them is known already.
    TFLCollectOutSessionDSInfo known;
    known.AddInfo().DateTimeInfo = "2024.01.06 08.00.00.000";
    known.Save(serviceFile);
  }
  TReadOutDirSelf scan(page, host, serviceFile);
  EXPECT_EQ(scan.Run(), 0);
  EXPECT_TRUE(host.Asked.empty());
  EXPECT_TRUE(dialogs.Shown.empty()) << "no summary in a silent rescan";
  EXPECT_EQ(scan.CorrectDir, 2);
  EXPECT_EQ(scan.Count, 1);
  EXPECT_EQ(host.Locks, 0);
  EXPECT_EQ(host.Progress, 0);

  const auto list = Saved();
  ASSERT_EQ(list->Count(), 2);
  const TFLOutSessionDSInfo& added = *list->GetItemSession(1);
  EXPECT_EQ(added.DateTimeInfo, "2024.01.05 07.05.09.000");
  EXPECT_EQ(added.OperationDescr, "descr of 2024.01.05 07.05.09.000");
  EXPECT_FALSE(added.KOSession);
  ASSERT_EQ(added.DSCOLLECT->Count(), 1) << "described from the output info; there are no statistics";
  EXPECT_EQ(added.DSCOLLECT->BadDSCount(), 1);
  ASSERT_EQ(page.Count(), 1);
  EXPECT_EQ(page.GetItemOutInfo(0).SessionDescr, added.OperationDescr);
  EXPECT_EQ(page.GetItemOutInfo(0).GetProtocolsName(),
            std::vector<std::string>{"FILENAME\x1D" + dir.File("Out/2024.01.05 07.05.09.000/ProtocolDM.txt")});
}

// The viewer opens the protocols in the order they are given: the main
// protocol first, its appendices in their order, whatever order the folder
// lists them in.
TEST(SessionFolderProtocols, TheMainProtocolComesFirstAndTheAppendicesInTheirOrder) {
  TTempFolder dir("zavek_protocols");
  const std::string session = dir.File("2024.01.05 07.05.09.000");
  std::filesystem::create_directories(session);
  for (const char* name : {"ProtocolDMP2.txt", "Other.txt", "ProtocolDMP10.txt", "ProtocolDM.txt", "ProtocolDMP1.txt"})
    WriteFileAtomic(session + "/" + name, "x");
  TItemOutInfo item;
  item.Init(dir.Path() + "/", "2024.01.05 07.05.09.000", nullptr);
  std::vector<std::string> names;
  for (const std::string& entry : item.GetProtocolsName()) names.push_back(ExtractFileName(entry));
  EXPECT_EQ(names, (std::vector<std::string>{"ProtocolDM.txt", "ProtocolDMP1.txt", "ProtocolDMP10.txt",
                                             "ProtocolDMP2.txt"}));
}

TEST_F(SessionFolderRuns, InteractiveRescanRemembersSkipsAndStopsWithoutSaving) {
  struct Case {
    const char* what;
    std::vector<std::string> folders;
    std::deque<TScriptedHost::Answer> answers;
    size_t asked;
    bool saved;
  };
  const Case cases[] = {
      // "Пропустить" with the box ticked skips later damaged folders.
      {"remembered skip", {"2024.01.07 09.00.00.000", "2024.01.08 09.00.00.000"}, {{faSkip, true}}, 1, true},
      {"skip without the box", {"2024.01.07 09.00.00.000", "2024.01.08 09.00.00.000"}, {{faSkip}, {faSkip}}, 2, true},
      // Esc skips a foreign folder, but ends the rescan at a damaged one.
      {"closed name question", {"results"}, {{faClosed}}, 1, true},
      {"closed files question", {"2024.01.07 09.00.00.000"}, {{faClosed}}, 1, false},
      {"cancelled name question", {"results"}, {{faCancel}}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.File("Out"));
    for (const std::string& f : c.folders) Folder("Out/" + f);
    fs::remove(serviceFile);
    dialogs.Shown.clear();
    host.Asked.clear();
    host.Answers = c.answers;
    TReadOutDirSelf scan(page, host, serviceFile);
    scan.ShowMessageError = true;
    EXPECT_EQ(scan.Run(), 0);
    EXPECT_EQ(host.Asked.size(), c.asked);
    EXPECT_TRUE(host.Answers.empty());
    EXPECT_EQ(FileExists(serviceFile), c.saved);
    if (c.saved) {
      ASSERT_EQ(dialogs.Shown.size(), 1u);
      EXPECT_EQ(dialogs.Shown[0], StrFormat("Всего было найдено каталогов: %d.\r\nИз них корректных: 0.\r\nДобавлено "
                                            "новых: 0",
                                            static_cast<int>(c.folders.size())));
    }
  }
}

TEST_F(SessionFolderRuns, AddingLinksFixedDrivesAndCopiesTheOthers) {
  const std::string fixed = Session("elsewhere", "2024.02.01 10.00.00.000");
  const std::string network = Session("share", "2024.02.02 10.00.00.000");
  for (const std::string& chosen : {fixed, network}) {
    TAddToOutDir add(page, host, serviceFile);
    add.DriveKind = [&](const std::string& p) { return p == network ? dkNetwork : dkFixed; };
    add.FileName = chosen;
    EXPECT_EQ(add.Run(), 0);
    EXPECT_EQ(add.Count, 1);
  }
  const std::string linked = host.Out + "2024.02.01 10.00.00.000";
  const std::string copied = host.Out + "2024.02.02 10.00.00.000";
  EXPECT_TRUE(fs::is_symlink(linked));
  EXPECT_EQ(fs::read_symlink(linked), fixed);
  EXPECT_FALSE(fs::is_symlink(copied));
  EXPECT_TRUE(FileExists(copied + "/OutInfo.xml"));
  EXPECT_EQ(Saved()->Count(), 2);

  // Deleting the linked session drops the link and its list entry, never
  // the folder it points to.
  TItemOutInfo& item = page.GetItemOutInfo(0);
  EXPECT_EQ(item.SnsName, "2024.02.01 10.00.00.000");
  EXPECT_TRUE(item.DeleteWorkDirectory(serviceFile));
  EXPECT_FALSE(fs::exists(fs::symlink_status(linked)));
  EXPECT_TRUE(FileExists(fixed + "/OutInfo.xml"));
  ASSERT_EQ(Saved()->Count(), 1);
  EXPECT_EQ(Saved()->GetItemSession(0)->DateTimeInfo, "2024.02.02 10.00.00.000");
  // The last session's deletion removes the list.
  EXPECT_TRUE(page.GetItemOutInfo(1).DeleteWorkDirectory(serviceFile));
  EXPECT_FALSE(FileExists(serviceFile));
  EXPECT_FALSE(fs::exists(copied));
}

TEST_F(SessionFolderRuns, AddingRefusesTheOutputFolderAndAsksBeforeReplacing) {
  const std::string inside = Session("Out", "2024.03.01 10.00.00.000");
  {
    TAddToOutDir add(page, host, serviceFile);
    add.FileName = inside;
    EXPECT_EQ(add.Run(), -1);
    EXPECT_EQ(add.Count, 0);
  }
  // Another output folder: its sessions come in; one of the same name asks
  // first, "Нет" keeps ours, a foreign folder only shows an error.
  const std::string other = Folder("other/OUT");
  Session("other/OUT", "2024.03.01 10.00.00.000");
  Session("other/OUT", "2024.03.02 10.00.00.000");
  Folder("other/OUT/notes");
  host.Answers = {{faNo}};
  TAddToOutDir add(page, host, serviceFile);
  add.FileName = other;
  EXPECT_EQ(add.Run(), 0);
  EXPECT_EQ(add.CorrectDir, 2);
  EXPECT_EQ(add.Count, 1);
  EXPECT_EQ(host.Asked, std::vector<std::string>{"2024.03.01 10.00.00.000\r\nПереписать?"});
  EXPECT_FALSE(fs::is_symlink(host.Out + "2024.03.01 10.00.00.000")) << "ours stays";
  EXPECT_TRUE(fs::is_symlink(host.Out + "2024.03.02 10.00.00.000"));
  ASSERT_EQ(dialogs.Shown.size(), 2u);
  EXPECT_NE(dialogs.Shown[0].find("notes"), std::string::npos);
  EXPECT_EQ(Saved()->Count(), 1);
}

}  // namespace
}  // namespace zavek::testing
