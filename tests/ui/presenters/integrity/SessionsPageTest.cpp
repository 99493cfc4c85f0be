// The sessions page over a temporary output folder: sessions gone from the
// disk dropped from the list file (deleted when none is left), the focused
// session kept by a refresh, the rescan's watches, names with colons in
// their time, and the states drawn red.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <utility>

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "platform/FileIO.h"
#include "platform/Cp1251.h"
#include "reports/OutInfo.h"
#include "reports/OutInfoSessions.h"
#include "ui/presenters/integrity/SessionsPage.h"

namespace zavek {
namespace {

using S = TSessionsPagePresenter;

class TFakeSessionsHost final : public ISessionsPageHost {
 public:
  explicit TFakeSessionsHost(std::string Folder) : Folder(std::move(Folder)) {}
  std::string ServiceFile() override { return Folder + "SessionsDSInfo.xml"; }
  std::string OutputFolder() override { return Folder + "Out/"; }
  void SetWatches(bool On) override { Watches.push_back(On); }
  int ScanOutputFolder(std::unique_ptr<TFLCollectOutSessionDSInfo>& Saved) override {
    ++Scans;
    if (DuringScan) DuringScan();
    Saved = std::move(Scanned);
    return ScanResult;
  }
  std::unique_ptr<TFLCollectOutSessionDSInfo> Scanned;  // the list a scan hands over
  std::function<void()> DuringScan;  // while the scan waits, as the main queue is served
  int Scans = 0;
  // As the window's host: the work on a thread of its own; Before is called
  // first and After once the work has ended, on the calling thread, as the
  // window's main queue is served around the work.
  void OffTheGuiThread(const std::function<void()>& Work) override {
    ++Depth;
    MaxDepth = std::max(MaxDepth, Depth);
    if (Before) Before();
    std::thread worker(Work);
    worker.join();
    ++OffThread;
    if (After) After();
    --Depth;
  }
  std::function<void()> Before, After;
  int OffThread = 0;
  int Depth = 0, MaxDepth = 0;  // runs of the disk work inside each other
  bool FolderFilesAccessible(const std::string&) override { return true; }
  std::optional<std::string> ChooseSessionFolder() override { return Chosen; }
  int AddSessionFolder(const std::string& F) override {
    Added.push_back(F);
    return AddResult;
  }
  bool OutputFolderWritable() override {
    ++WriteChecks;
    return Writable;
  }
  bool OpenDocument(const std::string& Path) override {
    Opened.push_back(Path);
    return OpenResult;
  }
  bool Writable = true;
  int WriteChecks = 0;
  std::vector<std::string> Opened;
  bool OpenResult = true;
  std::string Folder;
  std::optional<std::string> Chosen;
  std::vector<std::string> Added;
  int AddResult = 0;
  std::vector<bool> Watches;
  int ScanResult = 0;
};

struct SessionsPage : ::testing::Test {
  SessionsPage() { std::filesystem::create_directories(Dir.File("Out")); }
  // A listed session; with a folder holding "OutInfo.xml" when present.
  TFLOutSessionDSInfo& List(const std::string& Name, bool Present, int DataSets = 1) {
    TFLOutSessionDSInfo& r = Sessions.AddInfo();
    r.DateTimeInfo = Name;
    r.OperationDescr = "Контроль " + Name.substr(0, 4);
    for (int i = 0; i < DataSets; ++i) r.DSCOLLECT->AddDataset();
    if (Present) {
      std::filesystem::create_directories(Dir.File("Out/" + Name));
      WriteFileAtomic(Dir.File("Out/" + Name + "/OutInfo.xml"), "<OUTINFO/>");
    }
    return r;
  }
  void Save() { Sessions.Save(Host.ServiceFile()); }
  TTempFolder Dir;
  TFakeSessionsHost Host{Dir.Path() + "/"};
  TFLCollectOutSessionDSInfo Sessions;
};

TEST_F(SessionsPage, ASessionGoneFromTheDiskIsDroppedAndTheListRewritten) {
  List("2024.01.31 10.20.30.123", true);
  List("2024.02.01 09.00.00.000", false);
  List("2024.02.02 09.00.00.000", true);
  Save();
  S page(Host, false);
  page.Refresh();
  ASSERT_EQ(page.SessionCount(), 2);
  EXPECT_EQ(page.Session(page.Row(kRootRow, 1)).SnsName, "2024.02.02 09.00.00.000");
  TFLCollectOutSessionDSInfo back;
  back.Load(Host.ServiceFile());
  EXPECT_EQ(back.Count(), 2);
}

TEST_F(SessionsPage, TheListFileGoesWhenNoListedSessionIsLeft) {
  List("2024.02.01 09.00.00.000", false);
  Save();
  S page(Host, false);
  page.Refresh();
  EXPECT_EQ(page.SessionCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(Host.ServiceFile()));
}

TEST_F(SessionsPage, ARefreshKeepsTheFocusedSessionByItsFolder) {
  List("2024.01.01 00.00.00.000", true);
  List("2024.01.02 00.00.00.000", false);
  List("2024.01.03 00.00.00.000", true);
  Save();
  S page(Host, false);
  page.Refresh();
  page.SetFocused(page.Row(kRootRow, 1));
  std::filesystem::create_directories(Dir.File("Out/2024.01.02 00.00.00.000"));
  page.Refresh();
  ASSERT_NE(page.Focused(), kRootRow);
  EXPECT_EQ(page.Session(page.Focused()).SnsName, "2024.01.03 00.00.00.000");
}

TEST_F(SessionsPage, TheRescanTurnsTheWatchesBackOnAlsoWhenItFails) {
  List("2024.01.01 00.00.00.000", true);
  Save();
  S page(Host, false);
  page.Refresh();
  Host.ScanResult = -1;
  std::filesystem::remove(Host.ServiceFile());
  EXPECT_EQ(page.Rescan(), -1);
  EXPECT_EQ(page.SessionCount(), 1);  // a failed scan leaves the list
  Host.ScanResult = 0;
  EXPECT_EQ(page.Rescan(), 0);
  EXPECT_EQ(page.SessionCount(), 0);  // the scan's list, now empty, is shown
  EXPECT_EQ(Host.Watches, (std::vector<bool>{false, true, false, true}));
}

TEST_F(SessionsPage, DeletingALinkedSessionLeavesTheFolderItPointsTo) {
  List("2024.01.01 00.00.00.000", true);
  Save();
  // The session folder holds a link to a folder kept outside the output
  // folder.
  std::filesystem::create_directories(Dir.File("kept"));
  WriteFileAtomic(Dir.File("kept/protocol.txt"), "keep");
  std::filesystem::create_directory_symlink(Dir.File("kept"), Dir.File("Out/2024.01.01 00.00.00.000/link"));
  S page(Host, false);
  page.Refresh();
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Вы уверены, что хотите удалить данные сеанса \"Контроль 2024 (2024.01.01 00:00:00.000) \"?", mrNo)
      .Expect("Вы уверены, что хотите удалить данные сеанса", mrYes);
  page.DeleteSession(page.Row(kRootRow, 0));
  EXPECT_EQ(page.SessionCount(), 1);
  page.DeleteSession(page.Row(kRootRow, 0));
  EXPECT_EQ(page.SessionCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(Dir.File("Out/2024.01.01 00.00.00.000")));
  EXPECT_EQ(ReadWholeFile(Dir.File("kept/protocol.txt")), "keep");
}

TEST_F(SessionsPage, AddingASessionTurnsTheWatchesOffAndARefusedFolderRescans) {
  S page(Host, false);
  page.AddSession();  // cancelled: nothing
  EXPECT_TRUE(Host.Added.empty());
  Host.Chosen = "/srv/old/2023.12.01 10.00.00.000";
  Host.AddResult = -1;
  page.AddSession();
  EXPECT_EQ(Host.Added, std::vector<std::string>{"/srv/old/2023.12.01 10.00.00.000"});
  // Off and on for the adding, then again for the rescan.
  EXPECT_EQ(Host.Watches, (std::vector<bool>{false, true, false, true}));
}

TEST_F(SessionsPage, DataSetRowsComeWithTheirStatesAndACleanOneAloneIsTicked) {
  TFLOutSessionDSInfo& r = List("2024.01.01 00.00.00.000", true, 2);
  r.DSCOLLECT->GetItemDataset(0)->ROWCOUNTBAD = 2;
  List("2024.01.02 00.00.00.000", true, 0);
  Save();
  TFLOutInfo info;
  for (int i = 0; i < 2; ++i) {
    TFLDataset& ds = info.DATASETS->AddDataset();
    ds.ID = i == 0 ? "DS_BAD" : "DS_OK";
    ds.DATASETNAME = Utf8ToCp1251(i == 0 ? "Счета" : "Клиенты");
    ds.ROWCOUNTBAD = i == 0 ? 2 : 0;
    ds.DATASETSKO->AddDatasetKO().ID = i == 0 ? "KO_ACC" : "KO_CL";
  }
  info.DATASETS->GetItemDataset(1)->RequestInfo->NUMB = "12";
  info.DATASETS->GetItemDataset(1)->RequestInfo->POINT = "3";
  info.DATASETS->GetItemDataset(1)->RequestInfo->DATE = "01.04.2025";
  info.Save(Dir.File("Out/2024.01.01 00.00.00.000/OutInfo.xml"));
  WriteFileAtomic(Dir.File("Out/2024.01.02 00.00.00.000/OutInfo.xml"), "not xml");
  S page(Host, true);
  page.Refresh();
  const TRowKey session = page.Row(kRootRow, 0), broken = page.Row(kRootRow, 1);
  EXPECT_TRUE(page.CanFetchMore(session));
  page.FetchMore(session);
  ASSERT_EQ(page.RowCount(session), 2);
  const TRowKey bad = page.Row(session, 0), clean = page.Row(session, 1);
  EXPECT_EQ(page.ParentOf(clean), session);
  EXPECT_EQ(page.IndexOf(clean), 1);
  EXPECT_EQ(page.Text(bad, S::scContent),
            "KO_ACC->DS_BAD  Набор данных: Счета [С ошибками или существенными несоответствиями] ");
  EXPECT_EQ(page.Text(clean, S::scContent),
            "KO_CL->DS_OK  Набор данных: Клиенты п. 3 заявки № 12 от 01.04.2025  [Без ошибок и существенных несоответствий] ");
  EXPECT_EQ(page.Check(bad, S::scContent), ccNone);
  EXPECT_EQ(page.Check(clean, S::scContent), ccUnchecked);
  // A tick takes the clean data set and leaves the session mixed; a tick of
  // the mixed session clears it.
  EXPECT_TRUE(page.SetCheck(session, S::scContent, true));
  EXPECT_EQ(page.Check(session, S::scContent), ccPartial);
  EXPECT_EQ(page.Check(clean, S::scContent), ccChecked);
  EXPECT_TRUE(page.SetCheck(session, S::scContent, true));
  EXPECT_EQ(page.Check(session, S::scContent), ccUnchecked);
  EXPECT_EQ(page.Check(clean, S::scContent), ccUnchecked);
  // An output info that does not read gives its one placeholder row.
  page.FetchMore(broken);
  ASSERT_EQ(page.RowCount(broken), 1);
  EXPECT_EQ(page.Text(page.Row(broken, 0), S::scContent), "Ошибка загрузки файла OutInfo.xml");
}

TEST_F(SessionsPage, ADataSetGroupsItsProcessedFilesUnderOneRow) {
  List("2024.01.01 00.00.00.000", true, 2);
  Save();
  TFLOutInfo info;
  TFLDataset& withFiles = info.DATASETS->AddDataset();
  withFiles.ID = "DS_CL";
  TFLItemDatasetKO& ko = withFiles.DATASETSKO->AddDatasetKO();
  ko.ID = "KO_CL";
  for (const char* name : {"/in/CL_1.XML", "/in/Клиенты_2.XML"})
    ko.FILESOS->AddDSKOFileOsWithoutInit().FILENAME = name;
  TFLDataset& without = info.DATASETS->AddDataset();
  without.ID = "DS_EMPTY";
  without.DATASETSKO->AddDatasetKO().ID = "KO_EMPTY";
  info.Save(Dir.File("Out/2024.01.01 00.00.00.000/OutInfo.xml"));
  S page(Host, false);
  page.Refresh();
  const TRowKey session = page.Row(kRootRow, 0);
  page.FetchMore(session);
  ASSERT_EQ(page.RowCount(session), 2);
  const TRowKey ds = page.Row(session, 0), empty = page.Row(session, 1);
  EXPECT_TRUE(page.HasChildren(ds));
  ASSERT_EQ(page.RowCount(ds), 1);
  const TRowKey group = page.Row(ds, 0);
  EXPECT_EQ(page.Text(group, S::scContent), "Состав обрабатываемых файлов");
  EXPECT_EQ(page.ParentOf(group), ds);
  EXPECT_EQ(page.IndexOf(group), 0);
  ASSERT_EQ(page.RowCount(group), 2);
  const TRowKey second = page.Row(group, 1);
  // The name column is hidden: the content column holds the whole name.
  EXPECT_EQ(page.Text(second, S::scContent), "/in/Клиенты_2.XML");
  EXPECT_EQ(page.Text(second, S::scDate), "Клиенты_2.XML");
  EXPECT_EQ(page.ParentOf(second), group);
  EXPECT_EQ(page.IndexOf(second), 1);
  EXPECT_FALSE(page.HasChildren(second));
  EXPECT_EQ(page.Check(second, S::scContent), ccNone);
  EXPECT_FALSE(page.IsSessionRow(second));
  // A data set without files has no grouping row.
  EXPECT_EQ(page.RowCount(empty), 0);
  EXPECT_FALSE(page.HasChildren(empty));
}

// Counts what a view is told.
struct TResetCounter final : IViewRowsObserver {
  void BeginInsert(TRowKey, int, int) override {}
  void EndInsert() override {}
  void BeginRemove(TRowKey, int, int) override {}
  void EndRemove() override {}
  void Changed(TRowKey, int, int) override {}
  void BeginReset() override { ++Resets; }
  void EndReset() override {}
  int Resets = 0;
};

TEST_F(SessionsPage, ARefreshReadsTheDiskOffTheGuiThreadWhileTheViewKeepsTheRowsItHas) {
  List("2024.01.01 00.00.00.000", true);
  Save();
  S page(Host, false);
  TResetCounter view;
  page.SetObserver(&view);
  page.Refresh();
  ASSERT_EQ(page.SessionCount(), 1);
  EXPECT_EQ(Host.OffThread, 1);
  List("2024.01.02 00.00.00.000", true);
  Save();
  // While the disk is read, a view that asks meets the old rows, whole.
  int seenMeanwhile = -1, resetsMeanwhile = -1;
  Host.Before = [&] {
    seenMeanwhile = page.SessionCount();
    resetsMeanwhile = view.Resets;
    EXPECT_EQ(page.Session(page.Row(kRootRow, 0)).SnsName, "2024.01.01 00.00.00.000");
  };
  page.Refresh();
  EXPECT_EQ(seenMeanwhile, 1);
  EXPECT_EQ(resetsMeanwhile, 1);
  EXPECT_EQ(view.Resets, 2);
  EXPECT_EQ(page.SessionCount(), 2);
  page.SetObserver(nullptr);
}

// A folder watch may ask for a refresh while one waits for its disk work
// (the window serves its main queue then): run inside, it would read the
// list while the first one rewrites it, and the first would then show its
// older rows over the newer. Each request below comes as the work has ended.
TEST_F(SessionsPage, RefreshesAskedForWhileOneRunsFollowItOnceAndNeverInsideIt) {
  const std::string first = "2024.01.01 00.00.00.000", second = "2024.01.02 00.00.00.000";
  List(first, true);
  Save();
  S page(Host, false);
  page.Refresh();
  ASSERT_EQ(page.SessionCount(), 1);
  const struct {
    const char* Name;
    std::function<void()> Ask;
    int Runs, Scans;  // of the disk work and the scan, after the first run
  } cases[] = {
      // The watch's note and a second one: one more refresh.
      {"refreshes", [&] { page.Refresh(), page.Refresh(); }, 1, 0},
      // "Перечитать сеансы" pressed meanwhile: the scan follows the refresh.
      {"a rescan", [&] { EXPECT_EQ(page.Rescan(), -1); }, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(Dir.File("Out/" + second));
    Sessions.Clear();
    List(first, true);
    Save();
    page.Refresh();
    const int runs = Host.OffThread, scans = Host.Scans;
    Host.MaxDepth = 0;
    bool asked = false;
    Host.After = [&] {
      if (std::exchange(asked, true)) return;
      List(second, true);  // the change the watch tells of
      Save();
      c.Ask();
    };
    page.Refresh();
    Host.After = nullptr;
    EXPECT_EQ(Host.MaxDepth, 1);
    EXPECT_EQ(Host.OffThread - runs, 1 + c.Runs);
    EXPECT_EQ(Host.Scans - scans, c.Scans);
    ASSERT_EQ(page.SessionCount(), 2);
    EXPECT_EQ(page.Session(page.Row(kRootRow, 1)).SnsName, second);
  }
}

// The scan writes the list: a refresh asked for meanwhile waits for it, and
// follows it when the scan failed and shows nothing of its own.
TEST_F(SessionsPage, ARefreshAskedForDuringARescanFollowsTheScan) {
  List("2024.01.01 00.00.00.000", true);
  Save();
  S page(Host, false);
  for (const int result : {0, -1}) {
    SCOPED_TRACE(result);
    Host.ScanResult = result;
    if (result == 0) {
      // The list the scan wrote is shown first, the file read after it.
      Host.Scanned = std::make_unique<TFLCollectOutSessionDSInfo>();
      Host.Scanned->Load(Host.ServiceFile());
    }
    const int runs = Host.OffThread;
    bool asked = false;
    Host.DuringScan = [&] {
      if (std::exchange(asked, true)) return;
      page.Refresh();
      EXPECT_EQ(page.Rescan(), -1);  // one scan at a time
      EXPECT_EQ(Host.OffThread, runs);
    };
    EXPECT_EQ(page.Rescan(), result);
    EXPECT_EQ(Host.OffThread - runs, result == 0 ? 2 : 1);
    EXPECT_EQ(page.SessionCount(), 1);
  }
  EXPECT_EQ(Host.Scans, 2);
}

TEST_F(SessionsPage, ARescanShowsTheListTheScanWroteWithoutReadingItBack) {
  List("2024.01.01 00.00.00.000", true);
  Save();
  // What the scan wrote, handed over: the file on disk is not read again.
  Host.Scanned = std::make_unique<TFLCollectOutSessionDSInfo>();
  TFLOutSessionDSInfo& r = Host.Scanned->AddInfo();
  r.DateTimeInfo = "2024.01.02 00.00.00.000";
  r.DSCOLLECT->AddDataset();
  std::filesystem::create_directories(Dir.File("Out/2024.01.02 00.00.00.000"));
  WriteFileAtomic(Dir.File("Out/2024.01.02 00.00.00.000/OutInfo.xml"), "<OUTINFO/>");
  S page(Host, false);
  EXPECT_EQ(page.Rescan(), 0);
  ASSERT_EQ(page.SessionCount(), 1);
  EXPECT_EQ(page.Session(page.Row(kRootRow, 0)).SnsName, "2024.01.02 00.00.00.000");
  // A scan that wrote nothing leaves the page to read the file.
  EXPECT_EQ(page.Rescan(), 0);
  ASSERT_EQ(page.SessionCount(), 1);
  EXPECT_EQ(page.Session(page.Row(kRootRow, 0)).SnsName, "2024.01.01 00.00.00.000");
}

TEST_F(SessionsPage, ACarrierTakesTheTickedSessionsWithTheDataSetsLeftUnticked) {
  for (const char* name : {"2024.01.01 00.00.00.000", "2024.01.02 00.00.00.000"}) {
    List(name, true, 2);
    TFLOutInfo info;
    for (const char* id : {"DS_CL", "DS_ACC"}) {
      TFLDataset& ds = info.DATASETS->AddDataset();
      ds.ID = id;
      ds.DATASETSKO->AddDatasetKO().ID = std::string("KO_") + id;
    }
    info.Save(Dir.File(std::string("Out/") + name + "/OutInfo.xml"));
  }
  Save();
  S page(Host, true);
  page.Refresh();
  EXPECT_TRUE(page.ChosenSessions().empty());
  EXPECT_FALSE(page.HasChosenSessions()) << "no carrier is offered before a tick";
  const TRowKey first = page.Row(kRootRow, 0);
  ASSERT_TRUE(page.SetCheck(first, S::scContent, true));
  ASSERT_TRUE(page.SetCheck(page.Row(first, 1), S::scContent, false));
  ASSERT_EQ(page.Check(first, S::scContent), ccPartial);
  EXPECT_TRUE(page.HasChosenSessions()) << "a partly ticked session counts";
  const std::vector<TChosenSession> chosen = page.ChosenSessions();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].SnsPath, Dir.File("Out/"));
  EXPECT_EQ(chosen[0].SnsName, "2024.01.01 00.00.00.000");
  EXPECT_TRUE(chosen[0].HasDataSetNodes);
  EXPECT_EQ(chosen[0].UncheckedDataSets, std::vector<std::string>{"DS_ACC"});
  EXPECT_NE(chosen[0].DataSets, nullptr);
  // The last data set unticked: nothing is chosen, no carrier offered.
  ASSERT_TRUE(page.SetCheck(page.Row(first, 0), S::scContent, false));
  EXPECT_FALSE(page.HasChosenSessions());
  EXPECT_TRUE(page.ChosenSessions().empty());
}

TEST(SessionsPageNames, LongNamesShowColonsInTheirTime) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"2024.01.31 10.20.30.123", "2024.01.31 10:20:30.123"},
      {"2024.01.31 10.2", "2024.01.31 10.2"},
      {"Сеанс 2024 10.20.30", "Сеанс 2024 10:20:30"},  // characters, not bytes
      {"12345678901234567", "12345678901234567"},
  };
  for (const auto& c : cases) EXPECT_EQ(S::DisplayName(c.in), c.out) << c.in;
}

TEST_F(SessionsPage, StatesAndColoursAndTheCheckBoxesOfTheCreditOrganisationsMode) {
  TFLOutSessionDSInfo& notKo = List("2024.01.01 00.00.00.000", true);
  notKo.HashCalc = false;
  notKo.KOSession = false;
  List("2024.01.02 00.00.00.000", true, 0);
  List("2024.01.03 00.00.00.000", true);
  Save();
  S page(Host, true);
  page.Refresh();
  ASSERT_EQ(page.SessionCount(), 3);
  const TRowKey a = page.Row(kRootRow, 0), empty = page.Row(kRootRow, 1), clean = page.Row(kRootRow, 2);
  EXPECT_EQ(page.Text(a, S::scContent),
            "Контроль 2024 (2024.01.01 00:00:00.000)  [Сформировано не в режиме ПЛ и/или из контроля носителя с описью]");
  EXPECT_EQ(page.Foreground(a, S::scContent), S::kRed);
  EXPECT_EQ(page.Check(a, S::scContent), ccNone);
  EXPECT_EQ(page.Foreground(empty, S::scContent), S::kRed);  // no data set at all
  EXPECT_EQ(page.Check(empty, S::scContent), ccNone);
  EXPECT_EQ(page.Foreground(clean, S::scContent), std::nullopt);
  EXPECT_EQ(page.Check(clean, S::scContent), ccUnchecked);
  // Its output info lists no data set: a tick finds none to take, and the
  // session loses its box.
  EXPECT_FALSE(page.SetCheck(clean, S::scContent, true));
  EXPECT_EQ(page.Check(clean, S::scContent), ccNone);
  EXPECT_EQ(page.Text(page.Row(clean, 0), S::scContent), "Информация о наборах данных отсутствует");
  S other(Host, false);
  other.Refresh();
  EXPECT_EQ(other.Check(other.Row(kRootRow, 2), S::scContent), ccNone);
  EXPECT_FALSE(other.HasChosenSessions()) << "no carriers outside the credit organisations' mode";
}

TEST_F(SessionsPage, AnOutputFolderThatCannotBeWrittenStopsTheRescanAndTheAdding) {
  Host.Writable = false;
  Host.Chosen = "/srv/old/2023.12.01 10.00.00.000";
  S page(Host, false);
  EXPECT_EQ(page.Rescan(), -1);
  page.AddSession();
  EXPECT_EQ(Host.Scans, 0);
  EXPECT_TRUE(Host.Added.empty());
  EXPECT_TRUE(Host.Watches.empty()) << "the watches stay on";
  EXPECT_EQ(Host.WriteChecks, 2);
}

TEST_F(SessionsPage, AProtocolGoesToTheViewerAndASessionWithoutOneSaysSo) {
  List("2024.01.01 00.00.00.000", true);
  List("2024.01.02 00.00.00.000", true);
  Save();
  WriteFileAtomic(Dir.File("Out/2024.01.01 00.00.00.000/ProtocolDM1.txt"), "protocol");
  S page(Host, false);
  page.Refresh();
  std::vector<std::string> shown;
  bool viewerResult = true;
  auto viewer = [&](const std::vector<std::string>& Protocols) {
    shown = Protocols;
    return viewerResult;
  };
  test::TScriptedDialogs dialogs;
  EXPECT_TRUE(page.ShowProtocol(page.Row(kRootRow, 0), viewer));
  EXPECT_EQ(shown, std::vector<std::string>{"FILENAME\x1D" + Dir.File("Out/2024.01.01 00.00.00.000/ProtocolDM1.txt")});
  // The viewer's failure is the command's.
  viewerResult = false;
  EXPECT_FALSE(page.ShowProtocol(page.Row(kRootRow, 0), viewer));
  shown.clear();
  dialogs.Expect("Информация о протоколах отсутствует.", mrOk);
  EXPECT_FALSE(page.ShowProtocol(page.Row(kRootRow, 1), viewer));
  EXPECT_TRUE(shown.empty());
}

TEST_F(SessionsPage, TheInventoryOpensOnTheDesktopOrAWarningNamesItsPath) {
  List("2024.01.01 00.00.00.000", true);
  List("2024.01.02 00.00.00.000", true);
  Save();
  const std::string inventory = Dir.File("Out/2024.01.01 00.00.00.000/attachED.html");
  WriteFileAtomic(inventory, "<html/>");
  S page(Host, false);
  page.Refresh();
  test::TScriptedDialogs dialogs;
  EXPECT_TRUE(page.ShowInventory(page.Row(kRootRow, 0)));
  EXPECT_EQ(Host.Opened, std::vector<std::string>{inventory});
  const std::string missing = Dir.File("Out/2024.01.02 00.00.00.000/attachED.html");
  dialogs.Expect("Не удалось открыть файл \"" + missing + "\".", mrOk);
  EXPECT_FALSE(page.ShowInventory(page.Row(kRootRow, 1)));
  // A desktop that cannot open it is told the same way.
  Host.OpenResult = false;
  dialogs.Expect("Не удалось открыть файл \"" + inventory + "\".", mrOk);
  EXPECT_FALSE(page.ShowInventory(page.Row(kRootRow, 0)));
}

TEST_F(SessionsPage, SessionCommandsNeedAFocusedSessionRowAndNoUpdate) {
  List("2024.01.01 00.00.00.000", true);
  Save();
  S page(Host, false);
  page.Refresh();
  const TRowKey session = page.Row(kRootRow, 0);
  struct Case {
    TRowKey Focused;
    bool Updating, Stat, Open;
  };
  // The statistics file is written in the middle of the table.
  const Case before[] = {{kRootRow, false, false, false}, {session, false, false, true}, {session, true, false, false}};
  for (const Case& c : before) {
    SCOPED_TRACE(testing::Message() << c.Focused << " " << c.Updating);
    page.SetFocused(c.Focused);
    EXPECT_EQ(page.CanOpenSession(c.Updating), c.Open);
    EXPECT_EQ(page.CanShowStatistics(c.Updating), c.Stat);
  }
  WriteFileAtomic(Dir.File("Out/2024.01.01 00.00.00.000/StatInfo.xml"), "<STATINFO/>");
  page.Refresh();
  page.SetFocused(page.Row(kRootRow, 0));
  EXPECT_TRUE(page.CanShowStatistics(false));
  EXPECT_FALSE(page.CanShowStatistics(true));
  // A data-set row is no session row.
  page.FetchMore(page.Row(kRootRow, 0));
  page.SetFocused(page.Row(page.Row(kRootRow, 0), 0));
  EXPECT_FALSE(page.CanOpenSession(false));
}

}  // namespace
}  // namespace zavek
