/*
 * Adds content to a project's carriers in two ways: loose files found by a background scan of a
 * folder, or finished carriers read from the descriptions in their inf folders. Both entry points
 * keep the control file locked, start from the folder remembered in the operation modes, ask
 * through a replaceable window and then store the folder in OperationModes.xml. The carrier way
 * loads, links and checks everything before it returns; the file way returns once the scan is
 * started. The path-length checks and the search for carriers under a folder take no part in these
 * two flows.
 */
#include "carrierlayout/CarrierAdd.h"

#include <thread>
#include <unordered_map>
#include <utility>

#include "Common/kernel/StrUtilsA.h"
#include "Common/system/Base64FileList.h"
#include "Common/system/ShellHelpers.h"
#include "integrity/AddFileToCarrier.h"
#include "archive/ArchiveManager.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/MessageQueue.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "project/Project.h"
#include "carriers/CarrierSession.h"
#include "carriers/MDCarrier.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/SharedHelpers.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {


constexpr const char* kContentTitle = "Ошибка содержимого";
constexpr const char* kHashList = "HInfo.dat";
// The long-path prefix the lengths are counted with.
constexpr int kLongPathPrefix = 4;
// Counted in UTF-16 units and without the long-path prefix, so a total that includes the prefix
// has to drop it before the comparison.
constexpr int kMaxPath = 258;
// "_OutCD\BDXL01\", "dd.mm.yyyy hh.nn.ss" and a delimiter: what the carrier
// layout puts between the program folder and a file.
constexpr int kOutCarrierPart = 34;

// Paths are measured as the file system of the delivering side counts them.
int Utf16Length(std::string_view s) {
  // Counts from UTF-8 bytes without decoding: continuation bytes (10xxxxxx) add nothing, other
  // bytes add one, and a four-byte lead adds a second for the surrogate pair. "я" (D1 8F) gives 1,
  // an emoji (F0 9F 98 80) gives 2. The input must be valid UTF-8 for the count to hold.
  int n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++n;
    if (c >= 0xF0) ++n;  // a character outside the basic plane takes two
  }
  return n;
}

// The slot for the file window, empty until SetAddFileWindow fills it. Being a function static it
// is built on first use, so setting it from another file's static initialiser works. It is
// returned by reference because the setter exchanges its content in place.
TAddFileWindow& AddFileWindow() {
  static TAddFileWindow window;
  return window;
}

TAddCarrierWindow& AddCarrierWindow() {
  static TAddCarrierWindow window;
  return window;
}

// The current project's control file stays as it is while the folder is
// chosen.
struct TControlFileLock {
  // Held by reference: the project must outlive the lock. The destructor also unlocks when an
  // exception leaves the scope.
  TMDProject& Project;
  explicit TControlFileLock(TMDProject& p) : Project(p) { Project.LockControlFile(); }
  ~TControlFileLock() { Project.UnLockControlFile(); }
};

}  // namespace

// All three descriptions must be present; one missing file is enough to refuse the folder. Their
// content is not read here.
bool IsCarrierInfoFolder(const std::string& Folder) {
  const std::string inf = IncludeTrailingPathDelimiter(Folder) + "inf/";
  for (const char* name : {"MD.xml", "CurrCDInfo.xml", "FullCDInfo.xml"})
    if (!IsExistingFile(inf + name)) return false;
  return true;
}

// Returns false, with the list untouched, when Path is already the list's current path. Otherwise
// the list is rebuilt: a carrier folder gives itself as the single item, another folder gives
// those direct subfolders that are carriers. Deeper levels are not searched.
bool FillCarrierList(const std::string& Path, TCarrierList& List) {
  const std::string folder = IncludeTrailingPathDelimiter(Path);
  if (folder == List.CurrentPath) return false;
  List.Items.clear();
  List.Selected = -1;
  if (IsCarrierInfoFolder(folder)) {
    List.CurrentPath = folder;
    List.Items.push_back(folder);
  } else {
    std::vector<std::string> names;
    // A folder that cannot be listed counts as one without carriers: the list stays empty,
    // Selected stays -1 and the result is still true.
    try {
      names = ListFolder(folder);
    } catch (const std::exception&) {
    }
    for (const std::string& name : names) {
      const std::string sub = folder + name + "/";
      if (FileKindOf(folder + name, false) != TFileKind::Folder || !IsCarrierInfoFolder(sub)) continue;
      List.Items.push_back(sub);
      List.CurrentPath = sub;
    }
  }
  if (!List.Items.empty()) List.Selected = 0;
  return true;
}

// Returns the longest file path under Folder in UTF-16 units, with the 4 units of the prefix
// included, or -1 when nothing was measured. Folders themselves do not count. With
// IncludeArchContents an archive is measured through its members; one that fails to open is logged
// and the walk goes on.
int MaxPathLength(const std::string& Folder, bool IncludeArchContents, TAppMode Mode) {
  int longest = -1;
  WalkFolder(IncludeTrailingPathDelimiter(Folder), true, [&](const std::string& path, bool isFolder) {
    if (isFolder) return;
    const int own = kLongPathPrefix + Utf16Length(path);
    if (!(IncludeArchContents && CheckOnArchive(path))) {
      longest = std::max(longest, own);
      return;
    }
    try {
      std::unique_ptr<TArcEntryList> members = GetArchExtrsManager().GetFileNamesInArc(path);
      if (!members) return;
      // The archive is treated as a folder holding its members, and the two added ones are the
      // delimiters after the directory and after the archive name. For /d/a.zip with member x.txt:
      // 4 + 2 + 1 + 5 + 1 = 13, and 13 + 5 = 18.
      const int inside = kLongPathPrefix + Utf16Length(ExtractFileDir(path)) + 1 + Utf16Length(ExtractFileName(path)) + 1;
      for (const TArcEntry& m : *members)
        longest = std::max(longest, Mode == apmZAVEKKO ? inside + Utf16Length(m.Name) : own);
    } catch (const std::exception&) {
      // The file names here are the user's own: the entry keeps them.
      LogMsgUnmasked(StrFormat("Ошибка открытия архивного файла: \"%s\".", path.c_str()));
    }
  });
  return longest;
}

bool CheckPathLength(const std::string& Folder, enumSelectMode SelectMode, bool IncludeArchContents, TAppMode Mode,
                     const std::string& ProgramDir) {
  LogMsg("Начало сканирование каталога");
  // A local object, so the closing log line is written on both returns and also when the walk
  // throws.
  struct TEndLog {
    ~TEndLog() { LogMsg("Окончание сканирование каталога"); }
  } endLog;
  const int longest = MaxPathLength(Folder, IncludeArchContents, Mode);
  // The prefix comes off again here: a path of 258 units measures 262 and passes, one of 259
  // fails. A result of -1 from an empty folder passes too.
  if (Mode != apmZAVEKKO || SelectMode == smCarriers) return longest - kLongPathPrefix <= kMaxPath;
  const int programDir = Utf16Length(IncludeTrailingPathDelimiter(ProgramDir));
  // Here the prefix stays in, and room is kept for the program folder and the carrier layout (14 +
  // 19 + 1 = 34). With a program folder of 20 units, a path of 201 measures 205, and 205 + 20 + 33
  // = 258 just passes; 202 fails.
  return longest + programDir + kOutCarrierPart - 1 <= kMaxPath;
}

// Compares the files of the inf folder with the hashes stated in its list. A missing list or a
// mismatch is only a warning and the caller goes on; a failed copy throws and ends the caller's
// work as well.
void CheckCarrierHashes(const std::string& InfFolder, const std::string& CarrierName, IFileHashTool& HashTool,
                        const std::string& TempFolder) {
  const std::string inf = IncludeTrailingPathDelimiter(InfFolder);
  if (!IsExistingFile(inf + kHashList)) {
    ShowWarning(StrFormat("В составе носителя \"%s\" отсутствует файл электронной описи \"%s\".",
                          CarrierName.c_str(), kHashList),
                tbOk, kContentTitle);
    return;
  }
  TFileHashList lines;
  LoadStringListBase64(lines, inf + kHashList);
  // A fresh GUID folder keeps this check's copies apart from others in the same temporary folder.
  // The string is declared outside the block because the clean-up object refers to it.
  const std::string work = IncludeTrailingPathDelimiter(TempFolder) + NewGuidText() + "/";
  std::string mismatches;
  {
    // Set up before the folder is made, so a failure at any later step still removes it. The block
    // also ends before the mismatch warning, so the copies are gone while the dialog is open.
    struct TWorkFolder {
      const std::string& Path;
      ~TWorkFolder() { DeleteFileOrFolder(Path); }
    } cleanUp{work};
    Files().MakeFolders(work).Check();
    for (const std::string& line : lines) {
      std::string name, stated;
      if (!SplitNameValue(line, name, stated)) continue;
      // Only the inf folder's own files: a name with a folder part would
      // reach outside it.
      if (name.find_first_of("/\\") != std::string::npos || !IsExistingFile(inf + name)) continue;
      if (!Files().Copy(inf + name, work + name, TCopyMode::Overwrite))
        throw Exception(StrFormat("Сбой копирования файла \"%s\" в \"%s\".", (inf + name).c_str(), (work + name).c_str()));
      // The tool reads the copy, not the carrier's own file. The texts are compared exactly, so a
      // difference in letter case counts as a mismatch.
      if (HashTool.CalcFileHashByTool(work + name, 0) != stated)
        mismatches += (mismatches.empty() ? "" : ",\r\n") + name;
    }
  }
  if (!mismatches.empty())
    ShowWarning(StrFormat("В составе носителя \"%s\" обнаружено несоответствие контрольных сумм для файлов:\r\n%s.",
                          CarrierName.c_str(), mismatches.c_str()),
                tbOk, kContentTitle);
}

// Loads the selected folders in turn into Carriers, which owns them afterwards. A folder without
// CurrCDInfo.xml, or whose description holds no files, adds no carrier but still has its hashes
// checked.
void AppendCarriers(const std::vector<std::string>& Selected, TMDCollectCarrier& Carriers,
                    const TLoadCarrierProject& LoadProject, IFileHashTool& HashTool, const std::string& TempFolder,
                    const TWaitHooks& Wait) {
  // A copy taken before anything is added, so that the final warning can leave out duplicates
  // known from earlier calls.
  const std::map<std::string, TMDCarrier*> before = Carriers.FileDublicateList();
  // The full names the collection holds: a carrier read from its description
  // has no name lookup of its own yet.
  std::unordered_map<std::string, TMDCarrier*> held;
  for (int c = 0; c < Carriers.Count(); ++c) {
    TMDCarrier& carrier = Carriers.GetItemCarrier(c);
    for (int i = 0; i < carrier.Count(); ++i)
      if (TMDFile* file = carrier.GetItemFile(i)) held.emplace(file->FullName(), &carrier);
  }
  for (const std::string& selected : Selected) {
    const std::string folder = IncludeTrailingPathDelimiter(selected);
    const std::string inf = folder + "inf/";
    LogMsg(StrFormat("Выбран носитель: \"%s\"", folder.c_str()));
    if (IsExistingFile(inf + "CurrCDInfo.xml")) {
      auto carrier = std::make_unique<TMDCarrier>();
      {
        TWaitShown wait(Wait, "Загрузка информации...");
        LoadObjectFromXml(inf + "CurrCDInfo.xml", *carrier, true);
        carrier->UpdateDirectDictionary();
        if (LoadProject) LoadProject(inf + "MD.xml");
      }
      if (carrier->Count() > 0) {
        TWaitShown wait(Wait, "Подготовка каталогов носителя...");
        TMDCarrier& added = *carrier;
        added.SetLink();
        added.ChangeDirectory(folder);
        // A file another carrier of the collection already holds is named in
        // the warning at the end.
        for (int i = 0; i < added.Count(); ++i)
          if (TMDFile* file = added.GetItemFile(i)) {
            const std::string name = file->FullName();
            if (auto at = held.find(name); at != held.end()) Carriers.AddDublicate(name, at->second);
            // emplace does not replace an existing entry, so a name stays with its first holder:
            // if A, B and C share a file, both B and C report A. A name repeated inside one
            // carrier is found here as well.
            held.emplace(name, &added);
          }
        // The move hands over ownership without moving the object, so added and the pointers in
        // held stay valid.
        Carriers.Add(std::move(carrier));
        if (IsExistingFile(inf + kHashList)) {
          // The stated hashes are read on a worker; the main thread stays
          // responsive meanwhile.
          std::atomic<bool> done{false};
          // An exception leaving a thread function would end the process, so it is carried over
          // and rethrown here. It is read after join, which makes the worker's write visible.
          std::exception_ptr failure;
          std::thread reader([&] {
            try {
              added.CorrectHIinfoData(inf + kHashList);
            } catch (...) {
              failure = std::current_exception();
            }
            done = true;
            if (TMessageQueue* main = MainThreadQueue()) main->Wake();
          });
          // Messages are processed only on the thread that owns the main queue; on another thread,
          // or without a queue, join simply blocks. The worker sets done before it wakes the
          // queue, so the woken loop sees the finished state.
          if (TMessageQueue* main = MainThreadQueue(); main && main->IsOwnerThread())
            main->ProcessUntil([&] { return done.load(); });
          reader.join();
          if (failure) std::rethrow_exception(failure);
        }
        // Comes after the worker has been joined, so it does not run alongside the hash
        // correction.
        added.UpdateCountLink();
      }
    }
    TWaitShown wait(Wait, "Проверка контрольных сумм...");
    CheckCarrierHashes(inf, folder, HashTool, TempFolder);
  }
  std::vector<std::string> twice;
  for (const auto& [name, carrier] : Carriers.FileDublicateList())
    if (!before.count(name)) twice.push_back(name);
  if (twice.empty()) return;
  std::string list;
  for (size_t i = 0; i < twice.size() && i <= 20; ++i) list += twice[i] + "\r\n";
  if (twice.size() > 20) list += StrFormat("... Всего: %d", static_cast<int>(twice.size()));
  ShowWarning(StrFormat("Файлы были добавлены ранее:\r\n%s", list.c_str()), tbOk, kContentTitle);
}

std::string OperationModesFileName() { return ProgramFolder() + "OperationModes.xml"; }

// With a file present, only the folder path changes in it: the other stored modes are loaded and
// written back, not replaced by the session's. Without a file the session's modes are written
// whole.
void SaveOperationModesPath(TMDOperationModes& Modes) {
  const std::string file = OperationModesFileName();
  if (IsExistingFile(file)) {
    try {
      TMDOperationModes stored;
      LoadObjectFromXml(file, stored, true);
      stored.SetCurrentPathDSKO(Modes.CurrentPathDSKO());
      SaveObjectToXml(file, stored, "TMDOperationModes");
    } catch (const std::exception&) {
      // The path is not stored in this case. Once the file is gone, the next call takes the branch
      // below and writes a new one.
      DeleteFileOrLog(file);
    }
    return;
  }
  try {
    SaveObjectToXml(file, Modes, "TMDOperationModes");
  } catch (const std::exception&) {
    LogMsg(StrFormat("Служебный файл %s поврежден.\r\nВыполнена очистка текущего сеанса.", "OperationModes.xml"));
    LogMsg(StrFormat("Файл %s сохранён повторно.", "OperationModes.xml"));
    DeleteFileOrLog(file);
    // The second and last attempt; an exception from it reaches the caller.
    SaveObjectToXml(file, Modes, "TMDOperationModes");
  }
}

// Sets up and starts a scan that frees itself when it ends. It keeps pointers to Project and
// Carriers, so both must live until the scan has finished.
void StartAddFileToCarrier(const TAppParams& Params, const std::string& Folder, TMDProject* Project,
                           TMDCollectCarrier& Carriers, bool IncludeArchContents,
                           std::function<void(TWorkerThread&)> End, const TWaitHooks& Wait,
                           std::function<void(bool Busy)> OnBusy) {
  auto* scan = new TAddFileToCarrier();
  scan->SetWait(Wait);
  scan->SetOnBusy(std::move(OnBusy));
  scan->SetShowSignMsgs(Params.AlwaysShowSignMsgs());
  scan->SetContainingFolder(Folder);
  scan->SetMDProject(Project);
  scan->SetIncludeArchContent(IncludeArchContents);
  scan->SetCollectCarriers(&Carriers);
  scan->OnTerminate = std::move(End);
  scan->FreeOnTerminate = true;
  // Start comes last because the handlers and FreeOnTerminate must be in place by then. Afterwards
  // the thread may already have deleted itself, so scan must not be touched.
  scan->Start();
}

// Returns the previous window, so a caller can put it back later.
TAddFileWindow SetAddFileWindow(TAddFileWindow Window) { return std::exchange(AddFileWindow(), std::move(Window)); }

// mrOk means that the scan was started, not that it has finished; End reports that. In silent mode
// no window is asked and the remembered or current folder is taken. Without a window set, the
// result is mrCancel.
int AddFilesFromFolder(const TAppParams& Params, TMDProject& Project, TMDCollectCarrier& Carriers,
                       std::function<void(TWorkerThread&)> End, const TWaitHooks& Wait,
                       std::function<void(bool Busy)> OnBusy) {
  TControlFileLock lock(Project);
  TMDOperationModes& modes = Project.OperationModes();
  std::string folder = modes.CurrentPathDSKO();
  if (folder.empty() || !DirectoryExists(folder)) folder = CurrentFolderOrEmpty();
  bool includeArchContents = true;
  int result = mrCancel;
  if (Params.ControlSilens)
    result = mrOk;
  else if (AddFileWindow())
    result = AddFileWindow()(folder, includeArchContents);
  if (result == mrOk) StartAddFileToCarrier(Params, folder, &Project, Carriers, includeArchContents, std::move(End), Wait,
                          std::move(OnBusy));
  // Done after a cancel too, so the folder is remembered whichever way the window was closed.
  modes.SetCurrentPathDSKO(folder);
  SaveOperationModesPath(modes);
  return result;
}

TAddCarrierWindow SetAddCarrierWindow(TAddCarrierWindow Window) {
  return std::exchange(AddCarrierWindow(), std::move(Window));
}

int AddCarriersFromFolder(const TAppParams& Params, TMDProject& Project, TMDCollectCarrier& Carriers,
                          const std::function<void()>& NewSession, const TLoadCarrierProject& LoadProject,
                          IFileHashTool& HashTool, const std::string& TempFolder, const TWaitHooks& Wait) {
  TControlFileLock lock(Project);
  TMDOperationModes& modes = Project.OperationModes();
  std::string folder = modes.CurrentPathDSKO();
  if (folder.empty() || !DirectoryExists(folder)) folder = CurrentFolderOrEmpty();
  std::vector<std::string> chosen;
  const int result = AddCarrierWindow() ? AddCarrierWindow()(folder, chosen) : static_cast<int>(mrCancel);
  if (result == mrOk && !chosen.empty()) {
    // Called only once carriers are really chosen, so a cancelled or empty choice leaves the
    // current session alone.
    if (NewSession) NewSession();
    AppendCarriers(chosen, Carriers, LoadProject, HashTool, TempFolder, Wait);
    // The step is changed after the append has succeeded; an exception there skips this and the
    // saving below, while the lock is still released. With several carriers the first one gives
    // the path.
    TMDMasterStepStatus& step = Project.MasterStep();
    step.SetPathCarrier(ExcludeTrailingPathDelimiter(chosen.front()));
    step.StartMode = smAddCarrierByZAVEK;
    step.IsRunControl = false;
    if (Params.AppMode() == apmZAVEKTORV) modes.ProtocolWarnOn = false;
  }
  modes.SetCurrentPathDSKO(folder);
  SaveOperationModesPath(modes);
  // An OK without a chosen carrier is reported as a cancel, so mrOk tells the caller that the
  // append was carried out.
  return result == mrOk && chosen.empty() ? static_cast<int>(mrCancel) : result;
}

}  // namespace zavek
