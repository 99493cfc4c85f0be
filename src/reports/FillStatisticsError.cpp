/*
 * Passes the session's collected error counts to a statistics plug-in, which saves them to a file
 * or shows them as a tree in its window. The constructor binds the shared plug-in library and
 * checks its version and entry points; Operations then creates the plug-in's object on first use,
 * and the destructor releases it. PathToFile must be set before that first use. The library, its
 * folder and its lock are shared by the whole process, while each TFillStatisticsError owns its
 * operations object.
 */
#include "reports/FillStatisticsError.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

#include "logging/ErrorsReport.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/MessageQueue.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/LibraryLoad.h"
#include "services/ProgramIdentity.h"

namespace zavek {

namespace {

// The plug-in stays loaded for the rest of the process once bound; a
// different folder binds that folder's plug-in instead.
struct TStatPlugin {
  std::mutex Lock;
  std::string Folder;
  TSharedLibrary Library;
};
// A function-local static is built on first use, and the language makes that safe when several
// threads arrive together.
TStatPlugin& Plugin() {
  static TStatPlugin plugin;
  return plugin;
}

// Programs above this version need a plug-in of at least kMinPluginVersion.
const TVersion kPluginCheckedAbove = {"1", "17", "11", "0062"};
const TVersion kMinPluginVersion = {"1", "0", "0", "0021"};

// The plug-in takes 32-bit counts: 3000000000 is passed as 2147483647 instead of wrapping to a
// negative number. There is no lower limit, but FillOperations sends positive counts only.
int32_t Clamp32(int64_t Count) {
  return static_cast<int32_t>(std::min<int64_t>(Count, std::numeric_limits<int32_t>::max()));
}

// Each severity's dictionary with the plug-in's prefix, in the order the
// viewer lists them; information messages stay out of KO sessions.
struct TDictPass {
  // A pointer to member lets one loop in FillOperations walk all four dictionaries of any
  // operation.
  TOperationData::TDict TOperationData::*Dict;
  orrery::enumErrorMsgPrefix Prefix;
};
constexpr TDictPass kDictPasses[] = {
    {&TOperationData::NSSDictionary, orrery::empNesootvS},
    {&TOperationData::NSDictionary, orrery::empNesootv},
    {&TOperationData::PRDictionary, orrery::empPredupr},
    {&TOperationData::INFDictionary, orrery::empInformation},
};

void AddItem(orrery::IStatOperation& Op, orrery::enumErrorMsgPrefix Prefix, const TErrorReportItem& Item,
             int64_t Count, const std::string& VirtualCode) {
  // The text pointers need to last only for this call; a temporary string made in the argument
  // list lives until the statement ends.
  Op.AddErrorByPrfx_New(Clamp32(Count), Prefix, Item.ErrorCode(), Item.Description.c_str(),
                        Item.Attachment().c_str(), Item.SearchByDescr, Item.ShowWithCode, VirtualCode.c_str(),
                        Item.SearchString.c_str());
}

// The plug-in answers its failure as text, since no exception may cross.
void SaveOrRaise(orrery::IStatOperations& Ops, const char* RootName) {
  // Null and an empty text both mean success.
  const char* error = Ops.SaveAppSettingsSilence(RootName);
  if (error && *error) throw Exception(error);
}

}  // namespace

// Affects the next TFillStatisticsError to be constructed; a library that is already bound stays
// as it is.
void SetStatPluginFolder(const std::string& Folder) {
  std::lock_guard<std::mutex> g(Plugin().Lock);
  Plugin().Folder = Folder;
}

// Release every operations object first: their code lives in the library, and entry pointers kept
// from it are invalid after Unload. The plug-in's own clean-up must likewise run before the
// unload. Does nothing when no library is loaded.
void FreeStatPlugin() noexcept {
  std::lock_guard<std::mutex> g(Plugin().Lock);
  TSharedLibrary& lib = Plugin().Library;
  if (!lib.IsLoaded()) return;
  if (auto free = lib.SymbolAs<orrery::TFreeOperationsClass>("FreeOperationsClass")) free();
  lib.Unload();
}

std::string TFillStatisticsError::PathToDll() const {
  std::lock_guard<std::mutex> g(Plugin().Lock);
  return Plugin().Folder.empty() ? ProgramFolder() : IncludeTrailingPathDelimiter(Plugin().Folder);
}

TFillStatisticsError::TFillStatisticsError(TMessageQueue* MainQueue) : FMainQueue(MainQueue) {
  // PathToDll takes the same lock, and std::mutex is not recursive, so the path has to be computed
  // before the guard below.
  const std::string path = PathToDll() + kStatPluginFile;
  std::lock_guard<std::mutex> g(Plugin().Lock);
  TSharedLibrary& lib = Plugin().Library;
  // A library already loaded from this very path is reused; another path replaces it.
  if (!lib.IsLoaded() || lib.Path() != path) lib = LoadDllWithRestore(path, true);
  if (!IsExistingFile(path)) throw Exception("Отсутствует библиотека отображения статистики!");
  const TVersion version = GetFileVersionInfoParts(path);
  // Version 1.17.11.0062 itself is exempt, as the comparison is strict; from the next one on, a
  // plug-in below 1.0.0.0021 is refused.
  if (CompareVersions(ProgramVersion(), kPluginCheckedAbove) > 0 && CompareVersions(version, kMinPluginVersion) < 0)
    throw Exception(StrFormat("Для данной версии ЗавеК необходимо использовать библиотеку %s версии %s или выше.",
                              kStatPluginFile, VersionToString(kMinPluginVersion).c_str()));
  // All three entries belong to the contract, also those this side never
  // calls.
  for (const char* name : {"GetOperationsClass", "FreeOperationsClass", "GetHandleWindow"})
    if (!lib.Symbol(name))
      throw Exception(StrFormat("Ошибка загрузки функции %s. Ошибка: %s", name, lib.ErrorText().c_str()));
  FGetOperationsClass = lib.SymbolAs<orrery::TGetOperationsClass>("GetOperationsClass");
  // The statistics plug-in opens protocol parts in the viewer beside it:
  // restored with it, when the program carries it.
  const std::string viewer = ExtractFilePath(path) + "liblantern.so";
  // If no embedded file bears this name, nothing is restored and construction still succeeds.
  const std::string resource = ResourceNameOf(viewer);
  if (!IsExistingFile(viewer))
    for (const TEmbeddedFile& f : EmbeddedFiles())
      if (resource == f.ResourceName) RestoreFileFromResource(viewer);
}

TFillStatisticsError::~TFillStatisticsError() {
  if (FOperations) FOperations->Release();
}

// Creates the object once and returns the same one afterwards. PathToFile reaches the factory only
// at that moment.
orrery::IStatOperations& TFillStatisticsError::Operations() {
  if (PathToFile.empty()) throw Exception("Не задан путь доступа к файлу статистики!");
  if (!FGetOperationsClass) throw Exception("Ошибка загрузки библиотеки статистики!");
  if (!FOperations) {
    // The plug-in makes windows: its factory runs on the main thread only.
    auto make = [this] { FOperations = FGetOperationsClass(0, 0, PathToFile.c_str()); };
    // With no queue, or on the queue's own thread, the factory is called directly. Otherwise this
    // thread hands it over, and a false answer is treated as a load failure.
    if (FMainQueue && !FMainQueue->IsOwnerThread()) {
      if (!FMainQueue->Synchronize(make)) throw Exception("Ошибка загрузки библиотеки статистики!");
    } else {
      make();
    }
    if (!FOperations) throw Exception("Ошибка загрузки библиотеки статистики!");
  }
  return *FOperations;
}

void TFillStatisticsError::FillOperations(TErrorsReport& Report, TAppMode Mode) {
  orrery::IStatOperations& ops = Operations();
  const bool ko = Mode == apmZAVEKKO;
  for (const auto& data : Report.Collection) {
    orrery::IStatOperation* op = ops.AddOperation(data->OPInfo.c_str());
    if (!op) continue;
    op->SetISKOSESSION(ko);
    for (const TDictPass& pass : kDictPasses) {
      if (ko && pass.Prefix == orrery::empInformation) continue;
      for (const auto& [code, item] : (*data).*pass.Dict) {
        // An item without occurrences is skipped together with its children.
        if (item->Count() <= 0) continue;
        AddItem(*op, pass.Prefix, *item, item->Count(), {});
        // Children are sent as entries of their own, next to the parent and marked by their
        // virtual code: a parent of 5 with children of 3 and 2 gives three entries.
        for (const auto& [field, child] : item->Childs())
          if (child->Count() >= 1) AddItem(*op, pass.Prefix, *child, child->Count(), child->VirtualErrorCode);
      }
    }
    op->Release();
  }
}

void TFillStatisticsError::SaveStatInfo(TAppMode Mode, const std::string& SessionFolder) {
  // The name is simply appended, so SessionFolder must end with a delimiter: "/tmp/s1/" gives
  // "/tmp/s1/StatInfo.xml".
  PathToFile = SessionFolder + "StatInfo.xml";
  FillOperations(TErrorsReport::NewInstance(), Mode);
  SaveOrRaise(Operations(), "STATINFO");
}

namespace {
// Atomic because the probe may be replaced and read on different threads without a lock.
std::atomic<TStatisticsOwnerProbe> gStatisticsOwnerProbe{nullptr};
}  // namespace

TStatisticsOwnerProbe SetStatisticsOwnerProbe(TStatisticsOwnerProbe Probe) {
  // Returns the previous probe, so a caller can put it back later.
  return gStatisticsOwnerProbe.exchange(Probe);
}

std::string TFillStatisticsError::ShowTreeStatistic(const std::string& FileName, TAppMode Mode, uintptr_t Handle) {
  PathToFile = FileName;
  orrery::IStatOperations& ops = Operations();
  ops.Clear();
  const char* read = ops.LoadAppSettingsSafe();
  // Copied at once, since the pointer belongs to the plug-in and more calls to it follow. A read
  // error does not stop the display; it is returned at the end.
  const std::string readError = read ? read : "";
  if (!Handle) {
    // The probe is asked only when the caller gave no window, and may itself answer 0, which ends
    // in the exception below.
    if (const TStatisticsOwnerProbe probe = gStatisticsOwnerProbe.load()) Handle = probe();
  }
  if (!Handle) throw Exception("Отсутствует TApplication.MainForm, просмотр статистики не доступен.");
  ops.BeginUpdate();
  if (FileName.empty()) FillOperations(TErrorsReport::NewInstance(), Mode);
  ops.GenerateTree();
  ops.EndUpdate();
  if (FileName.empty()) SaveOrRaise(ops, "");
  ops.ShowStatWindow(false, Handle);
  return readError;
}

std::string LoadSessionStatistics(const std::string& StatFile, TMessageQueue* MainQueue) {
  TFillStatisticsError stat(MainQueue);
  stat.PathToFile = StatFile;
  const char* error = stat.Operations().LoadAppSettingsSafe();
  // The returned string is built before stat is destroyed, so the plug-in's text is copied while
  // its object still exists. An empty result means no error was reported.
  return error ? error : "";
}

}  // namespace zavek
