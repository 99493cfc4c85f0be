#include "app/ApplicationInit.h"

#include <atomic>
#include <thread>

#include "app/MDAppProject.h"
#include "app/ProgramStartUp.h"
#include "carriers/CarrierSession.h"
#include "carriers/MDCarrier.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/MessageQueue.h"
#include "platform/StrFormat.h"
#include "project/Project.h"
#include "project/ModelFiles.h"
#include "project/SessionMetadata.h"
#include "project/WorkAnimate.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/LibraryLoad.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

std::atomic<TMDApplicationInit*> gInstance{nullptr};
std::atomic<int32_t> gUpdateNestingCount{0};

// The resource is among the files this build carries.
bool IsCarried(const std::string& resourceName) {
  for (const TEmbeddedFile& f : EmbeddedFiles())
    if (resourceName == f.ResourceName) return true;
  return false;
}

// A carried file of a folder and the text that names it when it cannot be
// restored.
struct TCarriedFile {
  const char* Folder;
  const char* Name;
  const char* MissingText;  // "%s": the bare name
};

constexpr const char* kCarriersFile = "ReestrQuery.xml";

constexpr const char* kMissingTemplate = "Отсутствует шаблон протокола %s";
constexpr const char* kMissingSprav = "Отсутствует справочник кассовых операций %s";

constexpr TCarriedFile kCarriedFiles[] = {
    {"Forms/", "invtempled.dat", kMissingTemplate},   {"Forms/", "invtemplvnd.dat", kMissingTemplate},
    {"Forms/", "invtempled_css.dat", kMissingTemplate}, {"Forms/", "invtemplvnd_css.dat", kMissingTemplate},
    {"Forms/", "logtempl.dat", kMissingTemplate},     {"Forms/", "logtemplp1.dat", kMissingTemplate},
    {"Forms/", "logtemplp2.dat", kMissingTemplate},   {"Forms/", "logtemplp3.dat", kMissingTemplate},
    {"Forms/", "logtemplp4.dat", kMissingTemplate},   {"Forms/", "logtemplp5.dat", kMissingTemplate},
    {"Forms/", "tabtempl.dat", kMissingTemplate},     {"Sprav/", "F202_R.txt", kMissingSprav},
    {"Sprav/", "GLMX.txt", kMissingSprav},
};

// The default CFG files and schemas of "Metadata/", by folder.
struct TDefaultMetadata {
  const char* Dir;
  const char* Name;
  bool DatabaseModesOnly;  // only in the modes that upload to a database
};

constexpr TDefaultMetadata kDefaultMetadata[] = {
    {"KO", "4927UMSSQL.cfg", true},          {"KO", "DefaultMSSQL.cfg", true},
    {"KO", "METADB_MSSQL_Default.XML", true}, {"KO", "METADB_MSSQL_4927U.XML", true},
    {"KO", "6406u.cfg", false},              {"KO", "Default.cfg", false},
    {"KO", "Clients.cfg", false},            {"KO", "4927U.cfg", false},
    {"KO", "MPL_UTF.cfg", false},            {"KO", "MPL_WIN.cfg", false},
    {"KO", "SERB_SDRB_UTF.cfg", false},      {"KO", "SERB_SDRB_WIN.cfg", false},
    {"KO", "SNTx_UTF.cfg", false},           {"KO", "SNTx_WIN.cfg", false},
    {"KO", "STCP_STTR_UTF.cfg", false},      {"KO", "STCP_STTR_WIN.cfg", false},
    {"ПДН", "PDN_KO_UTF.cfg", false},        {"ПДН", "PDN_KO_WIN.cfg", false},
    {"ПДН", "PDN_MFO_UTF.cfg", false},       {"ПДН", "PDN_MFO_WIN.cfg", false},
    {"РЗМФО", "RZMFO_PL.cfg", false},        {"РКТФЛ", "RKTFL_PL (28.11.2024).cfg", false},
    {"XSD", "LSOp.xsd", false},              {"XSD", "LSOp_6406.xsd", false},
    {"XSD", "LSOs.xsd", false},              {"XSD", "LSOs_6406.xsd", false},
    {"XSD", "LSOZ.xsd", false},              {"XSD", "LSOZ_6406.xsd", false},
    {"XSD", "STL.xsd", false},
};

// The name without ".", blanks and brackets, letters as they stand.
std::string StrippedName(const std::string& name) {
  std::string out;
  for (char c : name)
    if (c != '.' && c != ' ' && c != '(' && c != ')') out += c;
  return out;
}

// A folder that cannot be made fails the restore of the files into it, with
// their own message.
void MakeFolder(const std::string& path) {
  std::string error;
  (void)MakeFolders(path, error);
}

}  // namespace

TMDApplicationInit* ApplicationInitInstance() { return gInstance.load(); }
int32_t UpdateNestingCount() { return gUpdateNestingCount.load(); }

class TMDApplicationInit::TCarrierLinks final : public ICarrierApplication {
 public:
  explicit TCarrierLinks(TMDApplicationInit& App) : FApp(App), FBefore(SetCarrierApplication(this)) {}
  ~TCarrierLinks() override {
    if (CarrierApplication() == this) SetCarrierApplication(FBefore);
  }
  // Only the links' files are looked up here; what a carrier does to the
  // project when it drops a file stays with the part that drops it.
  ICarrierProject* CurrentProject() override { return nullptr; }
  TMDCollectCarrier* CarrierSessionCarriers() override { return &FApp.CarrierSession().CollectCarrier(); }
  void ShowFileLink(TMDFileLink&, void*) override {}

 private:
  TMDApplicationInit& FApp;
  ICarrierApplication* FBefore;
};

TMDApplicationInit::TMDApplicationInit(TMessageQueue* mainQueue)
    : TMDApplicationInit(
          std::make_unique<TRunContext>(GetAppParams(), SessionServices(), ProgramMTE(), ProgramFolders()), nullptr,
          mainQueue) {}

TMDApplicationInit::TMDApplicationInit(TRunContext& Run, TMessageQueue* mainQueue)
    : TMDApplicationInit(nullptr, &Run, mainQueue) {}

TMDApplicationInit::TMDApplicationInit(std::unique_ptr<TRunContext> OwnRun, TRunContext* Run,
                                       TMessageQueue* mainQueue)
    : FOwnRun(std::move(OwnRun)),
      FRun(Run ? Run : FOwnRun.get()),
      FMainQueue(mainQueue),
      fCarrierSession(std::make_unique<TMDCarrierSession>()) {
  fStatus = soNone;
  FProject = NewAppProject(FRun->Params());
  FErrorListBefore = SetErrorListFromBD(&FErrorListFromBD);
  FCarrierLinks = std::make_unique<TCarrierLinks>(*this);
  gInstance.store(this);
  fStatus = soUnknown;
}

TMDApplicationInit::~TMDApplicationInit() {
  TMDApplicationInit* self = this;
  gInstance.compare_exchange_strong(self, nullptr);
  if (::zavek::ErrorListFromBD() == &FErrorListFromBD) SetErrorListFromBD(FErrorListBefore);
  FCarrierLinks.reset();
}

void TMDApplicationInit::ClearCarrierSession() { fCarrierSession = std::make_unique<TMDCarrierSession>(); }

void TMDApplicationInit::ClearEvents() {
  if (auto* project = dynamic_cast<TMDAppProject*>(FProject.get())) {
    project->Project().OnLoadCFGFile = nullptr;
    project->Project().OnBuildTambrix = nullptr;
  }
  TMDCollectCarrier& carriers = fCarrierSession->CollectCarrier();
  carriers.OnAddCarrier = nullptr;
  carriers.OnDeleteCarrier = nullptr;
}

IAppProject* TMDApplicationInit::GetCurrProject() {
  try {
    return FProject.get();
  } catch (...) {
    RaiseWrapped("Ошибка получения текущего проекта TMDApplicationInit.GetCurrProject");
  }
}

void TMDApplicationInit::NewProject() { FProject = NewAppProject(FRun->Params()); }

void TMDApplicationInit::SetFilesErrorLoad(const std::string& Value) {
  if (FFilestErrorLoad.empty()) FFilestErrorCount = 0;
  if (Value == FFilestErrorLoad) return;
  FFilestErrorLoad = Value;
  ++FFilestErrorCount;
}

void TMDApplicationInit::DamagedServiceFile(const std::string& fileName, bool& result) {
  LogMsg(StrFormat("Служебный файл %s поврежден.\r\nВыполнена очистка текущего сеанса.", fileName.c_str()));
  DeleteFileOrLog(ProgramFolder() + fileName);
  SetFilesErrorLoad(FFilestErrorLoad + "• " + fileName + "\r\n");
  result = false;
}

bool TMDApplicationInit::Init(bool LoadProjectXml) {
  bool result = true;
  CheckTemplates(false);
  IAppProject* project = GetCurrProject();
  const std::string modes = ProgramFolder() + "OperationModes.xml";
  bool modesLoaded = false;
  try {
    modesLoaded = !FileExists(modes) || project->LoadOperationModes(modes);
  } catch (const std::exception&) {
    modesLoaded = false;
  }
  if (!modesLoaded) DamagedServiceFile("OperationModes.xml", result);
  const TAppParams& p = FRun->Params();
  switch (p.AppMode()) {
    case apmZAVEKTORV:
      fSessionType = stLvlTORV;
      break;
    case apmZAVEKOLM:
      fSessionType = stLvlOLM;
      break;
    default:
      fSessionType = stLvlKO;
      if (!p.ConfigLoaded && !p.Embedding && LoadProjectXml) {
        // The carriers first: the project's links name their files.
        if (!LoadCarriers()) DamagedServiceFile(kCarriersFile, result);
        bool loaded = false;
        try {
          loaded = project->LoadProject(Run().MTE());
        } catch (const std::exception&) {
          loaded = false;
        }
        if (!loaded) DamagedServiceFile(project->ProjectFileName(), result);
        if (result) project->NameSessionCfg();
      }
  }
  // The metadata names the session's CFG from the start on, not only after
  // the next CFG load.
  if (result && !p.Embedding) project->GiveSessionCfgToMetadata();
  return result;
}

void TMDApplicationInit::SaveAppParam() {
  // The program keeps one session, so the first one is the current one.
  std::string failure;
  try {
    GetCurrProject()->SaveProject();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  try {
    fCarrierSession->SaveListQuery();
  } catch (const std::exception& e) {
    failure += (failure.empty() ? "" : "\r\n") + std::string(e.what());
  }
  if (!failure.empty()) throw Exception(failure);
}

bool TMDApplicationInit::LoadCarriers() {
  const std::string file = ProgramFolder() + kCarriersFile;
  StartWorkAnimate("Идёт загрузка данных. Подождите...");
  std::atomic<bool> done{false};
  bool loaded = true;
  TMessageQueue* queue = MainThreadQueue();
  std::thread task([&] {
    try {
      if (IsExistingFile(file)) {
        LoadModelFromXmlFile(file, *fCarrierSession);
        fCarrierSession->CollectCarrier().ExecCheckFilesExists();
      }
    } catch (const std::exception&) {
      loaded = false;  // the load has logged why
    }
    done = true;
    if (queue) queue->Wake();
  });
  // The window program's queue goes on while the carriers are read.
  if (queue && queue->IsOwnerThread()) (void)queue->ProcessUntil([&] { return done.load(); });
  task.join();
  StopWorkAnimate();
  return loaded;
}

void TMDApplicationInit::RunOnMain(const std::function<void()>& call) {
  if (!FMainQueue || FMainQueue->IsOwnerThread()) {
    call();
    return;
  }
  // A stopped queue means the program is ending: nobody is left to show it.
  (void)FMainQueue->Synchronize(call);
}

void TMDApplicationInit::BeginProgress(int32_t Max, const std::string& Caption) {
  if (OnBeginProgress) RunOnMain([&] { OnBeginProgress(Max, Caption); });
}

void TMDApplicationInit::IncProgress(int32_t Value) {
  if (OnIncProgress) RunOnMain([&] { OnIncProgress(Value); });
}

void TMDApplicationInit::EndProgress() {
  if (OnEndProgress) RunOnMain([&] { OnEndProgress(); });
}

void TMDApplicationInit::SetCaptionProgress(const std::string& Value, int32_t Max) {
  if (OnSetCaptionProgress) RunOnMain([&] { OnSetCaptionProgress(Value, Max); });
}

void TMDApplicationInit::BeginUpdate() {
  ++gUpdateNestingCount;
  if (OnBeginUpdate) RunOnMain([&] { OnBeginUpdate(*this); });
}

void TMDApplicationInit::EndUpdate() {
  int32_t n = gUpdateNestingCount.load();
  while (n > 0 && !gUpdateNestingCount.compare_exchange_weak(n, n - 1)) {
  }
  if (OnEndUpdate) RunOnMain([&] { OnEndUpdate(*this); });
}

void TMDApplicationInit::CheckTemplates(bool Replace) {
  const std::string root = ProgramFolder();
  MakeFolder(root + "Forms/");
  for (const TCarriedFile& f : kCarriedFiles) {
    const std::string path = root + f.Folder + f.Name;
    if (FileExists(path)) continue;
    // A file of a part this build does not carry is that part's to bring.
    if (!IsCarried(ResourceNameOf(f.Name))) continue;
    MakeFolder(root + f.Folder);
    if (!zavek::RestoreFileFromResource(path)) throw Exception(StrFormat(f.MissingText, f.Name));
    LogMsg(StrFormat("Восстановлен файл: %s", path.c_str()));
  }
  for (const char* dir : {"ПУРЦБ", "KO", "РКТФЛ"}) MakeFolder(root + "Metadata/" + dir + "/");
  const bool databaseModes = GetAppParams().AppMode() != apmZAVEKKO;
  for (const TDefaultMetadata& m : kDefaultMetadata) {
    if (m.DatabaseModesOnly && !databaseModes) continue;
    if (std::string(m.Dir) == "XSD") MakeFolder(root + "Metadata/XSD/");
    if (!IsCarried(AsciiUpperCopy("F" + StrippedName(m.Name)))) continue;
    RestoreFileFromResource(m.Name, m.Dir, Replace);
  }
}

void TMDApplicationInit::RestoreFileFromResource(const std::string& ResName, const std::string& DirName,
                                                 bool Replace) {
  const std::string root = ProgramFolder();
  const std::string target = root + "Metadata/" + DirName + "/" + ResName;
  if (Replace) DeleteFileOrLog(target);
  if (!Replace && FileExists(target)) return;
  // The carried file is unpacked in a folder of its own under "Temp" that is
  // removed afterwards; a file for the metadata folder itself gets one too,
  // so that the removal never takes the whole "Temp".
  const std::string tempDir = root + "Temp/" + (DirName.empty() ? std::string("Metadata") : DirName) + "/";
  try {
    MakeFolder(root + "Metadata/" + DirName + "/");
    MakeFolder(tempDir);
    // The carried file's resource name is that of the stripped name, which
    // has no "." left: "F" + the name, upper-cased.
    const std::string temp = tempDir + "F" + StrippedName(ResName);
    if (!zavek::RestoreFileFromResource(temp)) throw Exception(StrFormat("Отсутствуют метаданные %s", target.c_str()));
    // Never over a file that appeared meanwhile: the copy does not replace.
    if (FileExists(target)) throw Exception(StrFormat("Файл уже существует \"%s\".", target.c_str()));
    WriteFileAtomic(target, ReadWholeFile(temp));
    LogMsg(StrFormat("Восстановлен файл: %s", target.c_str()));
  } catch (...) {
    ShellDeleteFolder(tempDir);
    throw;
  }
  ShellDeleteFolder(tempDir);
}

}  // namespace zavek
