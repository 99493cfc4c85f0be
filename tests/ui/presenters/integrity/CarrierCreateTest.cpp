// The window "Создание носителя": a run to its end with the success
// record, the over-long path list whose "OK" lays out nothing, a break while
// a file is packed, a failed run that closes the window, the resources
// logged at its closing, the free-space watch the program's run asks, and
// the bars.
#include "carrierlayout/LayoutFixture.h"

#include "ui/presenters/common/FakeServices.h"
#include "ScriptedDialogs.h"
#include "services/ServicesTestSupport.h"
#include "ui/presenters/integrity/CarrierCreate.h"
#include "ui/presenters/common/FreeSpace.h"

namespace zavek::test {
namespace {

class CarrierCreateWindow : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    Window = std::make_unique<TCarrierCreatePresenter>(Host, Temp, [this](TLongPathsPresenter& List) {
      ++Asked;
      for (int i = 0; i < List.FlatCount(); ++i) Shown.push_back(List.Text(List.Row(kRootRow, i), 1));
      return GoOn;
    });
    TCarrierCreateRun& r = Window->Run();
    r.OutFolder = Tmp.File("_OutCD/");
    r.MediaType = estCD;
  }
  void Choose(const std::vector<TSourceFile>& Files) {
    std::filesystem::create_directories(Tmp.File("s1"));
    WriteFileAtomic(Tmp.File("s1/Project.xml"), "<TMDProject/>");
    WriteFileAtomic(Tmp.File("s1/ReestrQuery.xml"), "<TMDCarrierSession/>");
    Window->Run().Sessions.push_back({Tmp.Path() + "/", "s1", {}});
    Window->Run().LoadSession = [this, Files](TMDLocationItemProjects& Item) { AddDataSet(Item, Files, tdESD, "K"); };
  }
  bool OutFolderEmpty() const {
    const std::string out = Tmp.File("_OutCD/");
    return !std::filesystem::exists(out) || std::filesystem::is_empty(out);
  }

  std::unique_ptr<TCarrierCreatePresenter> Window;
  int Asked = 0;
  bool GoOn = true;
  std::vector<std::string> Shown;
};

TEST_F(CarrierCreateWindow, ARunToItsEndRecordsTheCarrierAndOffersClose) {
  Choose({{"a.dat", 10}, {"b.dat", 20}});
  TCapturedLog log;
  EXPECT_EQ(Window->ButtonText(), "Прервать");
  EXPECT_EQ(Window->Status(), "Носитель формируется...");
  Window->Activate();
  EXPECT_EQ(Window->Result(), 1);
  EXPECT_EQ(Window->Status(), "Носитель успешно сформирован.");
  EXPECT_EQ(Window->ButtonText(), "Закрыть");
  EXPECT_FALSE(Window->CloseRequested());
  EXPECT_EQ(Window->ProgressPosition(), Window->ProgressMax());
  const std::string root = Window->Run().RootDir();
  const std::string name = std::filesystem::path(root).parent_path().filename().string();
  EXPECT_TRUE(log.Has("Выбрано формирование носителя информации \"" + name + "\""));
  EXPECT_TRUE(log.Has("Сформирован носитель информации \"" + name + "\" в каталоге \"" + root + "\"."));
  Window->Activate();  // a second showing runs nothing
  Window->PressButton();
  EXPECT_TRUE(Window->CloseRequested());
}

TEST_F(CarrierCreateWindow, OkInTheOverLongPathListLaysOutNothingAndGivesOne) {
  Window->Run().OutFolder = Tmp.File(std::string(250, 'o') + "/");
  Choose({{"a.dat", 10}});
  TCapturedLog log;
  GoOn = false;
  Window->Activate();
  EXPECT_EQ(Asked, 1);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find("a.dat"), std::string::npos);
  EXPECT_EQ(Window->Result(), 1);
  EXPECT_TRUE(OutFolderEmpty());
  EXPECT_FALSE(log.Has("Сформирован носитель информации"));
}

TEST_F(CarrierCreateWindow, BreakPacksTheCurrentFileRemovesTheRunAndGivesMinusOne) {
  Choose({{"a.dat", 10}, {"b.dat", 20}, {"c.dat", 30}});
  Host.Zipper.AfterZip = [this] {
    if (Host.Zipper.Packed.size() == 2) {
      Window->PressButton();
      EXPECT_FALSE(Window->ButtonEnabled());
      EXPECT_FALSE(Window->CanClose());
    }
  };
  TCapturedLog log;
  Window->Activate();
  EXPECT_EQ(Window->Result(), -1);
  EXPECT_EQ(Host.Zipper.Packed.size(), 2u);
  EXPECT_EQ(Window->Status(), "Пользователь прервал формирование носителя.");
  EXPECT_FALSE(std::filesystem::exists(Window->Run().RootDir()));
  // The user reads the status and closes the window.
  EXPECT_FALSE(Window->CloseRequested());
  EXPECT_TRUE(Window->ButtonEnabled());
  EXPECT_EQ(Window->ButtonText(), "Закрыть");
  EXPECT_FALSE(log.Has("Сформирован носитель информации"));
}

TEST_F(CarrierCreateWindow, AMissingSourceFileClosesTheWindowWithMinusOne) {
  Choose({{"a.dat", 10}});
  Window->Run().LoadSession = [this](TMDLocationItemProjects& Item) {
    AddDataSet(Item, {{"a.dat", 10}}, tdESD, "K");
    std::filesystem::remove(Src + "a.dat");
  };
  Window->Activate();
  EXPECT_EQ(Window->Result(), -1);
  EXPECT_TRUE(Window->CloseRequested());
  EXPECT_EQ(Window->Status(), kCarrierProblems);
}

// Started with no session ticked: the warning, -1 and the window closes,
// never the success text or record.
TEST_F(CarrierCreateWindow, NoTickedSessionIsRefusedAndNoCarrierRecorded) {
  TRecordingDialogs dialogs;
  TCapturedLog log;
  Window->Activate();
  EXPECT_EQ(Window->Result(), -1);
  EXPECT_TRUE(Window->CloseRequested());
  EXPECT_EQ(Window->Status(), kCarrierNoSession);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Text, kCarrierNoSession);
  EXPECT_FALSE(log.Has("Сформирован носитель информации"));
  EXPECT_TRUE(OutFolderEmpty());
}

// Closing the window after a run that logged its start logs the system's
// resources again, once; a run refused before its start logs nothing more.
TEST_F(CarrierCreateWindow, ClosingAfterARunLogsTheResourcesAgain) {
  struct Case {
    const char* name;
    bool session;
    int atStart, atClose;
  } cases[] = {{"a run to its end", true, 1, 2}, {"no ticked session", false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.session) Choose({{"a.dat", 10}});
    TRecordingDialogs dialogs;
    TCapturedLog log;
    Window->Activate();
    const auto resources = [&] {
      int n = 0;
      for (const auto& e : log.Entries) n += e.Text.rfind("Размер доступного дискового пространства:", 0) == 0;
      return n;
    };
    EXPECT_EQ(resources(), c.atStart);
    Window->PressButton();
    Window->Closed();
    Window->Closed();
    EXPECT_EQ(resources(), c.atClose);
  }
}

// The program's carrier run asks the main window's free-space watch: a file
// outside archives under its condition, an archive member under the one
// that counts its unpacked copy as well; a shortage the user gives up is no
// room.
TEST(CarrierCreateFreeSpace, TheWatchAnswersForEachFileUnderItsCondition) {
  constexpr int64_t kMiB = 1048576;
  TFakeSystemProbe probe;
  probe.Disk = uint64_t(TFreeSpaceMonitor::kMinimum + 50 * kMiB);
  TFreeSpaceMonitor::THooks hooks;
  hooks.Probe = &probe;
  hooks.Folder = "/opt/zavek/";
  hooks.SessionType = [] { return stLvlKO; };
  TFreeSpaceMonitor monitor(hooks);
  TProgramCarrierLayoutHost host("/opt/zavek/Temp/", &monitor);
  ASSERT_NE(host.FreeSpace(), nullptr);
  EXPECT_EQ(TProgramCarrierLayoutHost("/opt/zavek/Temp/").FreeSpace(), nullptr);
  struct Case {
    const char* name;
    bool member;
    int64_t size;
    bool asks, room;
  } cases[] = {
      // 40 % of a file outside archives above the minimum: 40 MiB fit.
      {"a file that fits", false, 100 * kMiB, false, true},
      {"a file that does not", false, 200 * kMiB, true, false},
      // A member needs its unpacked copy too: 140 % of it.
      {"a member of the same size", true, 100 * kMiB, true, false},
      {"a small member", true, 30 * kMiB, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptedDialogs dialogs;
    if (c.asks) dialogs.Expect("Недостаточно свободного пространства на диске \"/opt/zavek/\".", mrAbort);
    EXPECT_EQ(host.FreeSpace()->HasRoomFor(c.member, c.size, ""), c.room);
  }
}

// The carriers' folder on a disk of its own: a file that disk cannot take
// finds no room, however much the program's disk has; the folder not made
// yet is measured on its nearest existing parent, and a disk whose room
// cannot be read does not refuse.
TEST(CarrierCreateFreeSpace, TheCarriersOwnDiskMustTakeTheFileToo) {
  class TTwoDisks final : public ISystemProbe {
   public:
    uint64_t AvailablePhysicalMemory() override { return 0; }
    uint64_t AvailableAddressSpace() override { return 0; }
    uint64_t FreeDiskSpace(const std::string& Path) override {
      Asked.push_back(Path);
      return Path.rfind(Small, 0) == 0 ? SmallFree : uint64_t(TFreeSpaceMonitor::kMinimum) * 4;
    }
    std::vector<std::string> MountPoints() override { return {"/"}; }
    std::string Small;
    uint64_t SmallFree = 8192;
    std::vector<std::string> Asked;
  } probe;
  TTempFolder dir("carrier_disk");
  probe.Small = dir.File("_OutCD");
  std::filesystem::create_directories(probe.Small);
  TFreeSpaceMonitor::THooks hooks;
  hooks.Probe = &probe;
  hooks.Folder = "/opt/zavek/";
  hooks.SessionType = [] { return stLvlKO; };
  TFreeSpaceMonitor monitor(hooks);
  TProgramCarrierLayoutHost host(dir.File("Temp/"), &monitor);
  const std::string run = probe.Small + "/30.12.2026 10.00.00/";
  TCapturedLog log;
  EXPECT_TRUE(host.FreeSpace()->HasRoomFor(false, 8192, run));
  EXPECT_EQ(probe.Asked.back(), probe.Small) << "the run's folder is not made yet";
  EXPECT_FALSE(host.FreeSpace()->HasRoomFor(false, 24130, run));
  EXPECT_FALSE(host.FreeSpace()->HasRoomFor(true, 24130, run));
  EXPECT_TRUE(log.Has("На диске " + run + " недостаточно свободного места. Требуется освободить не менее 15938 байт"));
  EXPECT_TRUE(host.FreeSpace()->HasRoomFor(false, 24130, dir.File("elsewhere/")));
  probe.SmallFree = 0;
  EXPECT_TRUE(host.FreeSpace()->HasRoomFor(false, 24130, run)) << "a disk whose room is unknown";
}

TEST(CarrierCreateBars, FilesAboveTheBarsLimitCountInThousandsAndNumbersKeepTheirThousandsApart) {
  test::TTestHost host;
  TCarrierCreatePresenter window(host, "/srv/zavek/Temp/", {});
  struct Case {
    uint64_t bytes, done;
    int max, pos;
  };
  for (const Case& c : {Case{2147483647ull, 5ull, 2147483647, 5}, Case{2147483648ull, 2000ull, 2147483, 2}}) {
    SCOPED_TRACE(c.bytes);
    window.FileProgressBegin(c.bytes);
    window.FileProgressPosition(c.done);
    EXPECT_EQ(window.FileProgressMax(), c.max);
    EXPECT_EQ(window.FileProgressPos(), c.pos);
  }
  TLongPathList list(1234, TLongPathRec{"/путь/к/файлу"});
  TLongPathsPresenter rows(list);
  EXPECT_EQ(rows.Text(rows.Row(kRootRow, 1233), 0), "1 234");
  EXPECT_EQ(rows.Text(rows.Row(kRootRow, 8), 0), "9");
  EXPECT_EQ(rows.LongestPath(), 13u);
}

}  // namespace
}  // namespace zavek::test
