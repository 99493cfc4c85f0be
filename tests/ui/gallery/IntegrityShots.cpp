/*
 * Builds sample windows with made-up data for a picture gallery and hands them out by name. A
 * lambda in the table at the end calls KeepShot, which constructs one shot object, stores it in
 * the caller's holder and returns a widget pointer borrowed from it. A shot's constructor fills
 * its data, puts a presenter over them where the window needs one, and then creates the window or
 * page. Members are declared in that same order, so destruction runs backwards and the widget goes
 * before what it refers to. The hosts answer with fixed values, so no real work starts behind a
 * picture.
 */
#include "IntegrityShots.h"

#include <QtWidgets/QTreeView>

#include <memory>
#include <string>

#include "Common/system/Base64FileList.h"
#include "carriers/MDFile.h"
#include "integrity/InputHash.h"
#include "platform/MessageQueue.h"
#include "platform/Cp1251.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "ui/qt/CarrierCreateWindow.h"
#include "ui/qt/CfgCompareWindow.h"
#include "ui/qt/RequestInfoWindow.h"
#include "ui/qt/SettingsArchiversWindow.h"
#include "ui/qt/SettingsWindow.h"
#include "ui/qt/PagesView.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowSessionPages.h"
#include "ui/presenters/common/FakeServices.h"
#include "services/FileRoutines.h"
#include "services/RunFolders.h"
#include <QtWidgets/QTabWidget>
#include "reports/OutInfo.h"
#include "reports/OutInfoSessions.h"
#include "platform/FileIO.h"
#include "TestSupport.h"
#include <filesystem>
#include "project/Project.h"
#include "project/SessionInfo.h"
#include "project/ProjectTestSupport.h"
#include "ui/qt/InputHashWindow.h"

namespace zavek {
namespace {

// Fixed answers for the hash list's project. The 256-bit length agrees with the sample hashes
// below, which have 64 hex digits of 4 bits, and completed tasks are not counted.
class TGalleryHashProject : public IHashProject {
 public:
  enumHashSumLEN HashSumLen() const override { return hsLEN256; }
  void ResetCompletedTasks() override {}
  void TaskCompleted() override {}
  bool IsWorkWithCarrier() const override { return true; }
};

// The list, its files and the window, kept while the picture is drawn.
struct TInputHashShot : QObject {
  // Fills two carriers with four files, covering a match, a mismatch, a damaged file and a match
  // on the second carrier. The list is built from them, then its presenter, and the window last,
  // after the presenter has updated its view once.
  TInputHashShot() {
    const struct {
      // Index into the carriers vector below, used without a bounds check, so a new row must use 0
      // or 1 unless another carrier is added.
      int Carrier;
      const char* Name;
      const char* Calc;
      const char* Entry;
      bool Broken;
    } files[] = {
        {0, "KO_CL_20250415.xml", "9D151EEFD8590B89DAA6BA6CB74AF9275DD051026BB149A452FD84E5E57B5500",
         "9D151EEFD8590B89DAA6BA6CB74AF9275DD051026BB149A452FD84E5E57B5500", false},
        {0, "KO_ACC_20250415.xml", "4E2A1C7795B0D1F3A8C6E0B2D9F14A6C3E8B7D05F1A2C4E6B8D0F2A4C6E8B0D2",
         "4E2A1C7795B0D1F3A8C6E0B2D9F14A6C3E8B7D05F1A2C4E6B8D0F2A4C6E8B0D3", false},
        {0, "KO_OPER_20250415.zip", "", "", true},
        {1, "KO_REST_20250415.xml", "0B6F4C1D2E3A5B7C9D8E0F1A2B3C4D5E6F708192A3B4C5D6E7F8091A2B3C4D5E",
         "0B6F4C1D2E3A5B7C9D8E0F1A2B3C4D5E6F708192A3B4C5D6E7F8091A2B3C4D5E", false},
    };
    // The first row's hash pair is equal. The second pair differs in its last digit alone, 2
    // against 3, which gives the unconfirmed file.
    std::vector<TInputHashCarrier> carriers{{"/srv/zavek/_OutCD/15.04.2025 10.20.30/CD1/", {}},
                                            {"/srv/zavek/_OutCD/15.04.2025 10.20.30/CD2/", {}}};
    for (const auto& f : files) {
      // The files are allocated one by one because the carriers keep raw pointers to them. When
      // Files grows it moves the unique_ptrs, while the TMDFile objects stay at their addresses.
      Files.push_back(std::make_unique<TMDFile>());
      TMDFile& file = *Files.back();
      file.SetName(f.Name);
      file.SetFullName(std::string("/srv/zavek/In/") + f.Name);
      file.SetIsLink(true);
      file.SetHashCalc(f.Calc);
      file.SetHashEntry(f.Entry);
      // Both parts are needed. Without the test of the first character, a file with neither a
      // calculated nor an entered hash would compare equal and count as confirmed.
      file.SetConfirmHash(*f.Calc && std::string(f.Calc) == f.Entry);
      file.SetCorrupted(f.Broken);
      carriers[size_t(f.Carrier)].Files.push_back(&file);
    }
    TInputHash::TSettings s;
    s.IHMode = smCheckCarriers;
    s.ColInputVisible = true;
    // The settings take plain addresses of two members, so Project and Main must outlive List.
    // They do because they are declared before it.
    s.Manager.Project = &Project;
    s.Manager.MainQueue = &Main;
    List = std::make_unique<TInputHash>(std::move(carriers), s);
    Presenter = std::make_unique<TInputHashPresenter>(*List, ProgramPresenterServices(), TInputHashPresenter::TOptions{});
    Presenter->UpdateView(false, 1);
    Window = std::make_unique<TInputHashWindow>(*Presenter);
  }
  // The declaration order is a rule here: Window, Presenter and List are destroyed first, and the
  // files, project and queue they were built on go after them.
  TMessageQueue Main;
  TGalleryHashProject Project;
  std::vector<std::unique_ptr<TMDFile>> Files;
  std::unique_ptr<TInputHash> List;
  std::unique_ptr<TInputHashPresenter> Presenter;
  std::unique_ptr<TInputHashWindow> Window;
};

// Accepts zip requests and does nothing, so no archive is written if one is asked for.
class TGalleryZipper final : public ICarrierCompressor {
 public:
  void Zip(const std::string&, const std::string&, int64_t) override {}
  void BreakProcessZip() override {}
};
class TGalleryHashTool final : public IFileHashTool {
 public:
  std::string CalcFileHashByTool(const std::string&, uint8_t) override { return {}; }
};
// Returns references to its own two members, which stay valid as long as the host does. Both
// report makers are null, so this host offers no reports.
class TGalleryLayoutHost final : public ICarrierLayoutHost {
 public:
  ICarrierCompressor& Compressor() override { return Zipper; }
  TMDReport* ReportMakerED() override { return nullptr; }
  TMDReport* ReportMakerExpansion() override { return nullptr; }
  IFileHashTool& HashTool() override { return Tool; }
  TGalleryZipper Zipper;
  TGalleryHashTool Tool;
};

// The window as it stands half-way through a run: the run is not started,
// only its state is shown.
struct TCarrierCreateShot : QObject {
  // Host is declared before Presenter and is therefore already constructed when the presenter
  // receives it here. Swapping the two members would pass on an object that does not exist yet.
  TCarrierCreateShot() : Presenter(Host, "/srv/zavek/Temp/", {}) {
    // The maximum is set before the steps are counted: 17 steps of 40 put the progress at 42.5
    // percent.
    Presenter.ProgressMax(40);
    for (int i = 0; i < 17; ++i) Presenter.ProgressStep();
    Window = std::make_unique<TCarrierCreateWindow>(Presenter, nullptr, false);
  }
  TGalleryLayoutHost Host;
  TCarrierCreatePresenter Presenter;
  std::unique_ptr<TCarrierCreateWindow> Window;
};

// The over-long path list.
struct TLongPathsShot : QObject {
  // Joins one long folder path with two long file names, so the list has two rows. The list is
  // filled before the presenter and the window are made over it.
  TLongPathsShot() {
    for (const char* f : {"KO_CL_20250415_клиенты_физические_лица_полный_перечень_за_отчётный_период.xml",
                          "KO_ACC_20250415_счета_клиентов_открытые_и_закрытые_за_отчётный_период.xml"})
      List.push_back({std::string("/srv/zavek/_OutCD/15.04.2025 10.20.30/CD1/srv/zavek/In/2025/04/Отчётность/") + f});
    Rows = std::make_unique<TLongPathsPresenter>(List);
    Window = std::make_unique<TLongPathsWindow>(*Rows);
  }
  TLongPathList List;
  std::unique_ptr<TLongPathsPresenter> Rows;
  std::unique_ptr<TLongPathsWindow> Window;
};

// A comparison with one differing row and a section count that differs.
struct TCfgCompareShot : QObject {
  // Fills both sides in step, one line to each at a time, so that equal indexes face each other.
  // The result is 14 lines a side: the file path, 8 common lines, the differing field line and 4
  // more common ones. Adding a line to one side alone would shift all the pairs after it.
  TCfgCompareShot() {
    const char* common[] = {"Секция OPERATIONMODES:", "OK.", "", "Секция OLMDATASETMETADATA:", "OK.",
                            "Содержимое секций OLMDATASETMETADATA\\DATASET:", "KO_CL - OK.", "KO_ACC - OK."};
    // The literals here are UTF-8 and are converted to code page 1251 before they go into the
    // compare lines. The pointer beside the text is null for a line that carries no section.
    Reference.push_back({Utf8ToCp1251("/srv/zavek/Metadata/Эталон/KO_2025_эталонные_метаданные.cfg"), nullptr});
    Compared.push_back({Utf8ToCp1251("/srv/zavek/Metadata/KO/KO_CL.cfg"), nullptr});
    for (const char* c : common) {
      Reference.push_back({Utf8ToCp1251(c), nullptr});
      Compared.push_back({Utf8ToCp1251(c), nullptr});
    }
    // The pair at index 9 differs in one number, 12 here against 10 on the compared side. The
    // compared line also owns a TSection, the one line in the sample that does.
    Reference.push_back({Utf8ToCp1251("FIELD;CL_INN;ИНН клиента;C;12;1"), nullptr});
    Compared.push_back({Utf8ToCp1251("FIELD;CL_INN;ИНН клиента;C;10;1"),
                        std::make_unique<TSection>("OLMDATASETMETADATA\\DATASET\\KO_OPER\\FIELDS")});
    for (const char* c : {"KO_OPER - OK.", "", "Секция SESSIONINFO:", "OK."}) {
      Reference.push_back({Utf8ToCp1251(c), nullptr});
      Compared.push_back({Utf8ToCp1251(c), nullptr});
    }
    Presenter = std::make_unique<TCfgComparePresenter>(Compared, Reference, false, ProgramPresenterServices());
    Window = std::make_unique<TCfgCompareWindow>(*Presenter);
  }
  TCompareLines Compared, Reference;
  std::unique_ptr<TCfgComparePresenter> Presenter;
  std::unique_ptr<TCfgCompareWindow> Window;
};

// A request with its number and plan date; the actual date not yet known.
struct TRequestInfoShot : QObject {
  // Writes the request through a reference into Instance, so the values are in place before the
  // presenter is made over that same object. The field for the actual date is not assigned, which
  // leaves it as Instance was constructed.
  TRequestInfoShot() {
    Instance.SetMDCaption("Сведения о клиентах кредитной организации");
    TMDRequestInfo& r = Instance.RequestInfo();
    r.RequestNumber = "12-04/2025";
    r.RequestDate = "01.04.2025";
    r.RequestNumPoint = "3";
    r.PlanEndDate = "15.04.2025";
    r.FilePathInfo = "/srv/zavek/In/2025/04/";
    r.Comment = "В паспорт проверки, только в эл. виде";
    Presenter = std::make_unique<TRequestInfoPresenter>(Instance);
    Window = std::make_unique<TRequestInfoWindow>(*Presenter);
  }
  TMDItemInstance Instance;
  std::unique_ptr<TRequestInfoPresenter> Presenter;
  std::unique_ptr<TRequestInfoWindow> Window;
};

// Reports two fixed folders and normal priority, drops what is set, and answers checks with
// success. Operating the dialog through this host therefore changes neither the process priority
// nor any folder, and the error strings are left untouched.
class TGallerySettingsHost final : public ISettingsHost {
 public:
  std::string ResultsFolder() override { return "/srv/zavek/Out/"; }
  void SetResultsFolder(const std::string&) override {}
  std::string ServiceFolder() override { return "/srv/zavek/Temp/"; }
  void SetServiceFolder(const std::string&) override {}
  TProcessPriority Priority() override { return ppNormal; }
  bool SetPriority(TProcessPriority, std::string&) override { return true; }
  bool FolderWritable(const std::string&, std::string&) override { return true; }
  void ClearSessionHashes() override {}
  bool TestArchiver(const std::string&, const std::string&, const std::string&, std::string&) override { return true; }
};

// The inspection level's dialog with its page list and a filled context.
struct TSettingsShot : QObject {
  // The session details are written into Project first, and the presenter is then made over the
  // filled project. Project and Host are declared ahead of the presenter and so outlive it.
  TSettingsShot() {
    TMDSessionInfo& si = Project.SessionInfo();
    si.KOName = "Акционерное общество «Банк Северный»";
    si.KORegN = "1234";
    si.FilName = "Филиал «Приморский»";
    si.FilNumb = "7";
    si.PodrName = "Отдел клиентских операций";
    si.DefSessionName = "Проверка 2025/04";
    si.CheckStartDate = "01.04.2025";
    si.IdIvsTorv = "ТОРВ-0417";
    TSettingsPresenter::TOptions options;
    options.ShowPageList = true;
    Presenter = std::make_unique<TSettingsPresenter>(Project, Host, options);
    Window = std::make_unique<TSettingsWindow>(*Presenter, ProgramPresenterServices());
  }
  TTestProject Project;
  TGallerySettingsHost Host;
  std::unique_ptr<TSettingsPresenter> Presenter;
  std::unique_ptr<TSettingsWindow> Window;
};

// The archiver list of the settings with the row a user made and the one
// "Добавить" gives, the made one focused.
struct TArchiversShot : QObject {
  TArchiversShot() {
    // The archiver settings file is placed in the temporary folder, which keeps the picture apart
    // from settings stored elsewhere.
    Presenter = std::make_unique<TArchiversListPresenter>(Dir.File("ArchSettings.dat"));
    // Add gives the new row's position under the root, and Row turns it into a key. The key is
    // taken once and used for the four texts, before the second Add puts another row in the list.
    const TRowKey made = Presenter->Row(kRootRow, Presenter->Add());
    Presenter->SetText(made, TArchiversListPresenter::acDescription, "7-Zip из пакета 7zip");
    Presenter->SetText(made, TArchiversListPresenter::acPath, "/usr/bin/7zz");
    Presenter->SetText(made, TArchiversListPresenter::acToArch, "a -tzip %FileOut %FileIn");
    Presenter->SetText(made, TArchiversListPresenter::acFromArch, "e %FileIn -o%FileOut");
    // This second row gets no texts, so it shows what Add itself fills in.
    Presenter->Add();
    Window = std::make_unique<TArchiversListWindow>(*Presenter);
    // The tree is looked up by object name. If no tree has that name, findChild returns null and
    // the picture is drawn without a focused row. Row 0 is the one filled in above.
    if (auto* list = Window->findChild<QTreeView*>("VirtualStringTree1")) list->setCurrentIndex(list->model()->index(0, 0));
  }
  TTempFolder Dir{"zavek_gallery_archivers"};
  std::unique_ptr<TArchiversListPresenter> Presenter;
  std::unique_ptr<TArchiversListWindow> Window;
};

class TGallerySessionsHost final : public ISessionsPageHost {
 public:
  // Folder must end with a slash, because the two paths below are made by plain joining. In the
  // initializer the inner Folder is the parameter, which hides the member of the same name.
  explicit TGallerySessionsHost(std::string Folder) : Folder(std::move(Folder)) {}
  std::string ServiceFile() override { return Folder + "SessionsDSInfo.xml"; }
  std::string OutputFolder() override { return Folder + "Out/"; }
  void SetWatches(bool) override {}
  // Returns 0 and leaves the pointer as it was, so a scan finds no sessions beyond those in the
  // saved service file.
  int ScanOutputFolder(std::unique_ptr<TFLCollectOutSessionDSInfo>&) override { return 0; }
  bool FolderFilesAccessible(const std::string&) override { return true; }
  std::optional<std::string> ChooseSessionFolder() override { return std::nullopt; }
  int AddSessionFolder(const std::string&) override { return 0; }
  bool OutputFolderWritable() override { return true; }
  bool OpenDocument(const std::string&) override { return false; }
  std::string Folder;
};

// Four sessions of a month: clean, with findings, made outside the carrier
// mode, and one without data sets.
struct TSessionsShot : QObject {
  // Writes the sessions to disk and then lets the presenter read them. The service file, the
  // session folders and the first session's output info must all exist before Refresh. Dir is
  // declared before Host, so its path is ready for the host's constructor.
  TSessionsShot() : Host(Dir.Path() + "/") {
    const struct {
      const char* Name;
      const char* Descr;
      int DataSets, Bad;
      bool Ko;
    } sessions[] = {
        {"2025.04.15 10.20.30.123", "Контроль KO_CL, KO_ACC", 2, 0, true},
        {"2025.04.16 09.05.11.004", "Контроль KO_OPER", 2, 1, true},
        {"2025.04.17 14.40.00.500", "Контроль KO_REST", 1, 0, false},
        {"2025.04.18 08.00.00.000", "Контроль без данных", 0, 0, true},
    };
    TFLCollectOutSessionDSInfo list;
    for (const auto& s : sessions) {
      TFLOutSessionDSInfo& r = list.AddInfo();
      // The same name serves as the session's date and time and as its folder under Out, which
      // ties the list entry to the files on disk.
      r.DateTimeInfo = s.Name;
      r.OperationDescr = s.Descr;
      r.KOSession = s.Ko;
      // The first Bad data sets get 3 bad rows and the rest get 0. For the second session, with
      // DataSets 2 and Bad 1, that gives 3 and 0. A session with DataSets 0 skips the loop.
      for (int i = 0; i < s.DataSets; ++i) r.DSCOLLECT->AddDataset().ROWCOUNTBAD = i < s.Bad ? 3 : 0;
      std::filesystem::create_directories(Dir.File(std::string("Out/") + s.Name));
      // Gives each session folder a minimal output file. The first one is replaced below by a full
      // one, so that save has to come after this loop.
      WriteFileAtomic(Dir.File(std::string("Out/") + s.Name + "/OutInfo.xml"), "<OUTINFO/>");
    }
    list.Save(Host.ServiceFile());
    // The first session's output info, with its two data sets.
    TFLOutInfo info;
    const struct {
      const char *Ko, *Id, *Name;
    } sets[] = {{"KO_CL", "DS_CL", "Сведения о клиентах"}, {"KO_ACC", "DS_ACC", "Счета клиентов"}};
    for (const auto& d : sets) {
      TFLDataset& ds = info.DATASETS->AddDataset();
      ds.ID = d.Id;
      ds.DATASETNAME = Utf8ToCp1251(d.Name);
      ds.DATASETSKO->AddDatasetKO().ID = d.Ko;
      ds.RequestInfo->NUMB = "12-04/2025";
      ds.RequestInfo->POINT = "3";
      ds.RequestInfo->DATE = "01.04.2025";
    }
    info.Save(Dir.File(std::string("Out/") + sessions[0].Name + "/OutInfo.xml"));
    Presenter = std::make_unique<TSessionsPagePresenter>(Host, true);
    Presenter->Refresh();
    View = std::make_unique<TSessionsPageView>(*Presenter);
    View->resize(1000, 300);
    // Opens the first row, so that its child rows appear in the picture.
    View->Tree()->expand(View->Tree()->model()->index(0, 0));
  }
  TTempFolder Dir{"zavek_gallery_sessions"};
  TGallerySessionsHost Host;
  std::unique_ptr<TSessionsPagePresenter> Presenter;
  std::unique_ptr<TSessionsPageView> View;
};

// Supplies the layouts folder and otherwise refuses or ignores requests: nothing goes to the
// trash, no target is chosen, and locking and progress calls have no effect.
class TGalleryCarriersHost final : public ICarriersPageHost {
 public:
  explicit TGalleryCarriersHost(std::string Out) : Out(std::move(Out)) {}
  std::string OutCDFolder() override { return Out; }
  bool FolderFilesAccessible(const std::string&) override { return true; }
  bool MoveToTrash(const std::string&) override { return false; }
  std::optional<std::string> ChooseTarget(const std::string&) override { return std::nullopt; }
  std::string ResourcesText() override { return {}; }
  std::string OutputFolder() override { return {}; }
  std::string ServiceFile() override { return {}; }
  void NewSession() override {}
  void LockControlFile() override {}
  void UnLockControlFile() override {}
  void BeginProgress(int32_t, const std::string&) override {}
  void IncProgress() override {}
  void EndProgress() override {}
  std::string Out;
};

// Three carrier layouts of a week.
struct TCarriersShot : QObject {
  // Creates a CD1/inf folder with a small HInfo.dat for each of three runs, then refreshes the
  // presenter so that it sees them. The host is given the same _OutCD folder the runs are written
  // under.
  TCarriersShot() : Host(Dir.File("_OutCD/")) {
    for (const char* run : {"15.04.2025 10.20.30", "16.04.2025 11.02.45", "18.04.2025 17.30.00"}) {
      std::filesystem::create_directories(Dir.File(std::string("_OutCD/") + run + "/CD1/inf"));
      WriteFileAtomic(Dir.File(std::string("_OutCD/") + run + "/CD1/inf/HInfo.dat"), "info");
    }
    Presenter = std::make_unique<TCarriersPagePresenter>(Host);
    Presenter->Refresh();
    View = std::make_unique<TCarriersPageView>(*Presenter);
    View->resize(700, 260);
  }
  TTempFolder Dir{"zavek_gallery_carriers"};
  TGalleryCarriersHost Host;
  std::unique_ptr<TCarriersPagePresenter> Presenter;
  std::unique_ptr<TCarriersPageView> View;
};

// The main window on its sessions page over the four sessions above, the
// output folder pointed there while the picture is drawn.
struct TMainWindowSessionsShot : QObject {
  // Saves the current output folder before the body changes it, so that the destructor can put it
  // back. Sessions is the first member, so its files are already on disk when this window is
  // built.
  TMainWindowSessionsShot() : Before(OutputDir()) {
    SetOutputDir(Sessions.Dir.File("Out/"));
    TMainWindowPresenter::THooks hooks;
    // The hook returns 0 at once instead of opening a dialog, which would otherwise wait for a
    // user and hold up the drawing.
    hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
    Window = std::make_unique<TMainWindow4>(GetAppParams(), ProgramFolders(), hooks);
    Window->SetWorkModeAtFirstShow(false);
    Window->Presenter().SetCaptionToProject(TMainWindowPresenter::kCaption, mwmStandard, "KO_2025.cfg");
    Window->setWindowTitle(QString::fromStdString(Window->Presenter().Caption()));
    // The pages receive the fake services and the service file that the sessions shot wrote. Fakes
    // is declared before Window, so the services are still there while the window is being
    // destroyed.
    auto* pages = new TMainWindowSessionPages(*Window, Fakes.Services, Sessions.Host.ServiceFile());
    // Tab indexes start at 0, so this selects the third tab.
    Window->Pages()->setCurrentIndex(2);
    QTreeView* tree = pages->SessionsView()->Tree();
    tree->expand(tree->model()->index(0, 0));
    tree->setCurrentIndex(tree->model()->index(0, 0));
    Window->resize(1280, 560);
  }
  ~TMainWindowSessionsShot() override {
    // The window is destroyed while the output folder still points to the sample sessions, and the
    // saved folder is restored after that. Left to member destruction, the window would go only
    // after the restore, and with the folder already switched under it.
    Window.reset();
    SetOutputDir(Before);
  }
  TSessionsShot Sessions;
  test::TFakeServices Fakes;
  std::string Before;
  std::unique_ptr<TMainWindow4> Window;
};

// Moves a new shot into the holder and returns a plain pointer to it. T must derive from QObject,
// whose virtual destructor lets the holder delete shots of different types. The pointer is taken
// before the move, which empties owned. It stays valid when the vector grows, since the shot
// itself is not moved, and ends when the holder drops the shot.
template <class T>
T* KeepShot(std::vector<std::unique_ptr<QObject>>& holder) {
  auto owned = std::make_unique<T>();
  T* raw = owned.get();
  holder.push_back(std::move(owned));
  return raw;
}

}  // namespace

// Pairs picture names with functions that build them. Calling this constructs no window; a shot
// comes into being when its function runs, so temporary folders and the changed output folder
// appear at that point. The returned widget still belongs to the shot in the holder, so the caller
// must not delete it and must keep the holder until drawing is done.
std::vector<TGalleryShot> IntegrityShots() {
  return {
      {"InputHash", [](auto& holder) -> QWidget* { return KeepShot<TInputHashShot>(holder)->Window.get(); }},
      {"CreateCarrier", [](auto& holder) -> QWidget* { return KeepShot<TCarrierCreateShot>(holder)->Window.get(); }},
      {"CompareCFG", [](auto& holder) -> QWidget* { return KeepShot<TCfgCompareShot>(holder)->Window.get(); }},
      {"Settings", [](auto& holder) -> QWidget* { return KeepShot<TSettingsShot>(holder)->Window.get(); }},
      {"SettingsArchivers", [](auto& holder) -> QWidget* { return KeepShot<TArchiversShot>(holder)->Window.get(); }},
      {"RequestInfo", [](auto& holder) -> QWidget* { return KeepShot<TRequestInfoShot>(holder)->Window.get(); }},
      {"SessionsPage", [](auto& holder) -> QWidget* { return KeepShot<TSessionsShot>(holder)->View.get(); }},
      {"CarriersPage", [](auto& holder) -> QWidget* { return KeepShot<TCarriersShot>(holder)->View.get(); }},
      {"MainWindowSessions",
       [](auto& holder) -> QWidget* { return KeepShot<TMainWindowSessionsShot>(holder)->Window.get(); }},
      {"CreateCarrierLongPaths",
       [](auto& holder) -> QWidget* { return KeepShot<TLongPathsShot>(holder)->Window.get(); }},
  };
}

}  // namespace zavek
