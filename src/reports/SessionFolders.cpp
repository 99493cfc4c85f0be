/*
 * Finds session folders, brings them into the output folder and keeps the list of sessions up to
 * date. TReadOutDirSelf scans the output folder itself, while TAddToOutDir takes a folder chosen
 * elsewhere and links or copies it in. Both pass accepted folders to AddSessionFolder, which adds
 * to two lists together: the saved session list behind AllSessions() and the in-memory items of
 * FCollect. Both runs hold the host's control-file lock from start to end, and SaveAllSessions
 * writes the list before the lock is released. TItemOutInfo stands for one folder and loads its
 * files on request.
 */
#include "reports/SessionFolders.h"

#include <algorithm>

#include "platform/AsciiCase.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/Regex.h"
#include "platform/StrFormat.h"
#include "reports/FillStatisticsError.h"
#include "reports/OutInfo.h"
#include "reports/OutInfoSessions.h"
#include "reports/UserInfo.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"

namespace zavek {


namespace {

// The year has two or four digits, and month and day may be a single digit. \5 and \9 repeat the
// separators found earlier, so a time like 09.15.30 or 09:15:30 fits but 09:15.30 does not.
// Milliseconds are optional and need exactly three digits.
constexpr const char* kSessionFolderExpression =
    R"((((19|20)\d\d)|(\d\d))([\.])(0?[1-9]|1[012])\5(0?[1-9]|[12][0-9]|3[01]) ([01][0-9]|2[0-3])([\:.])([0-5][0-9])\9([0-5][0-9])(\.([0-9][0-9][0-9]))?)";
constexpr const char* kOutInfoFile = "OutInfo.xml";
constexpr const char* kStatInfoFile = "StatInfo.xml";
constexpr const char* kServiceRoot = "SESSIONSINFOS";
constexpr const char* kFilesMissingText =
    "В добавляемой директории сеанса отсутствуют или недоступны служебные файлы логического контроля:\r\n";
constexpr const char* kForeignNameText =
    "Имя выбранной директории не соответствует стандартному имени директории сеанса:\r\n";

// The search may hit anywhere in the value, so the bounds check demands that the match found
// covers all of it. At least one capture group must also have taken part: an expression without
// groups gives false even when it covers the whole value.
bool FullMatch(const TRegex& Re, std::string_view Value) {
  TRegexMatch m;
  if (!Re.Search(Value.data(), Value.size(), 0, m)) return false;
  if (m.Start(0) != 0 || m.End(0) != Value.size()) return false;
  for (int i = 1; i < m.GroupCount(); ++i)
    if (m.Matched(i)) return true;
  return false;
}

// The trailing delimiter goes first, as otherwise the name after the last delimiter would be
// empty.
std::string LastName(const std::string& Folder) { return ExtractFileName(ExcludeTrailingPathDelimiter(Folder)); }

// The subfolders of the folder, full paths, in the order the file system
// lists them.
std::vector<std::string> SubFolders(const std::string& Folder) {
  std::vector<std::string> out;
  const std::string base = IncludeTrailingPathDelimiter(Folder);
  for (const std::string& name : ListFolder(Folder))
    if (FileKindOf(base + name) == TFileKind::Folder) out.push_back(base + name);
  return out;
}

// The output folder's subfolders, or none after the log says why; a
// missing output folder is made.
std::vector<std::string> OutputSubFolders(const std::string& out) {
  // A folder that cannot be listed does not stop the run. The reason is logged, a missing folder
  // is created, and the scan goes on with no subfolders.
  try {
    return SubFolders(out);
  } catch (const std::exception&) {
    LogMsg(StrFormat("Невозможно прочитать содержимое папки %s", out.c_str()));
    if (!DirectoryExists(out)) {
      LogMsg(StrFormat("Ненайдена папка %s, создаём новую.", out.c_str()));
      std::string error;
      if (!MakeFolders(out, error)) LogMsg(error);
    }
    return {};
  }
}

// With 10 folders found, 7 correct and 2 new, the three lines show 10, 7 and 2. Found is cast
// because %d reads an int, not a size_t.
std::string SummaryText(size_t Found, int32_t Correct, int32_t Added) {
  return StrFormat("Всего было найдено каталогов: %d.\r\nИз них корректных: %d.\r\nДобавлено новых: %d",
                   static_cast<int>(Found), Correct, Added);
}

}  // namespace

// Compiles the expression on each call. One that does not compile counts as no match instead of
// raising an error.
bool IsFullRegExMatch(std::string_view Value, std::string_view Expression) {
  try {
    return FullMatch(TRegex(Expression), Value);
  } catch (const ERegexError&) {
    return false;
  }
}

bool IsSessionFolderName(std::string_view Name) {
  // Compiled once; each call matches with its own match data.
  static const TRegex re(kSessionFolderExpression);
  return FullMatch(re, Name);
}

// The file name is appended directly, so Folder must end with a path delimiter.
bool IsCompleteSessionFolder(const std::string& Folder) { return IsExistingFile(Folder + kOutInfoFile); }

// Both paths lose their trailing delimiter first, because a link's path with a slash at the end
// refers to what the link leads to, not to the link.
bool CreateDirectoryJunction(const std::string& Target, const std::string& Link) {
  // Whether the link stands is asked of the file system, whatever the call said.
  (void)Files().MakeLink(ExcludeTrailingPathDelimiter(Target), ExcludeTrailingPathDelimiter(Link));
  return DirectoryExists(Link);
}

// Walks the path piece by piece, replacing links by their targets. If /data/s links to ../store,
// then /data/s/x becomes /store/x/. Pieces that are not links, including missing ones, are kept as
// they are. A non-empty path comes back ending in "/", which TAddToOutDir::Run relies on.
std::string ResolveLinkedPath(const std::string& Path) {
  std::string result;
  size_t at = 0;
  if (!Path.empty() && Path[0] == '/') {
    result.push_back('/');
    at = 1;
  }
  while (at < Path.size()) {
    size_t end = Path.find('/', at);
    if (end == std::string::npos) end = Path.size();
    const std::string piece = Path.substr(at, end - at);
    at = end + 1;
    if (piece.empty()) continue;
    const std::string here = result + piece;
    std::string target;
    if (FilesKindOf(here, false) == TFileKind::Link && Files().ReadLink(here, target)) {
      // A relative target is meant from the folder that holds the link, so it is joined to the
      // part resolved so far and then normalised to remove "..".
      result = IncludeTrailingPathDelimiter(NormalizePath(JoinPath(result, target)));
      continue;
    }
    result = here + "/";
  }
  return result;
}

// ---- One session folder

TItemOutInfo::TItemOutInfo() : FLOutInfo(std::make_unique<TFLOutInfo>()) {}
// Defined here, where TFLOutInfo is a complete type, as the unique_ptr needs that to delete it.
TItemOutInfo::~TItemOutInfo() = default;

// Records what the folder holds without loading it. LoadFile and LoadStat go by the flags set
// here, so Init has to come first. An error is logged and not passed on, and a null DS gives zero
// counts.
void TItemOutInfo::Init(const std::string& Path, const std::string& Name, TFLCollectSimpleDS* DS) {
  try {
    // A linked session is a link folder in the output folder: its path is
    // read as any other.
    SnsPath = IncludeTrailingPathDelimiter(Path);
    SnsName = Name;
    IsFileExists = IsExistingFile(FullFolderPath() + kOutInfoFile);
    IsStatFileExists = IsExistingFile(FullFolderPath() + kStatInfoFile);
    DSCollect = DS;
    CountDS = DS ? DS->Count() : 0;
    CountBadDS = DS ? DS->BadDSCount() : 0;
  } catch (const std::exception& e) {
    LogMsg(StrFormat("Ошибка работы c файлом \"%s\"\r\n%s", Path.c_str(), e.what()));
  }
}

// There are three outcomes: false when Init saw no file or it has gone since, true when it is
// loaded, and an exception when loading fails. Success is remembered and the file is not read
// twice; a failed load is tried again on the next call.
bool TItemOutInfo::LoadFile() {
  if (!IsFileExists) return false;
  if (IsSuccessfulLoad) return true;
  const std::string file = FullFolderPath() + kOutInfoFile;
  try {
    if (!IsExistingFile(file)) return false;
    const std::string error = FLOutInfo->Load(file);
    if (!error.empty()) throw Exception(error);
    // Set after Load, so that the path is the folder's present place whatever the file brought in.
    FLOutInfo->SESSIONINFO->SourcePath = FullFolderPath();
    IsSuccessfulLoad = true;
    return true;
  } catch (const std::exception& e) {
    IsSuccessfulLoad = false;
    LogMsg(StrFormat("Ошибка загрузки файла \"%s\"\r\n%s", file.c_str(), e.what()));
    throw Exception(StrFormat("Ошибка загрузки файла \"%s\".", file.c_str()));
  }
}

bool TItemOutInfo::LoadStat(TMessageQueue* MainQueue) {
  if (!IsStatFileExists) return false;
  if (!IsSuccessfulLoadStat) {
    const std::string file = FullFolderPath() + kStatInfoFile;
    try {
      // The loader returns an error text, so empty means success. A returned error makes this
      // method give false, while a thrown one is replaced by an exception that names the file.
      IsSuccessfulLoadStat = LoadSessionStatistics(file, MainQueue).empty();
    } catch (...) {
      IsSuccessfulLoadStat = false;
      throw Exception(StrFormat("Ошибка загрузки файла \"%s\".", file.c_str()));
    }
  }
  return IsSuccessfulLoadStat;
}

// Each entry is the tag FILENAME, the control character 0x1D and the full path of a protocol.
std::vector<std::string> TItemOutInfo::GetProtocolsName() const {
  std::vector<std::string> out;
  const std::string folder = FullFolderPath();
  // In name order, as the folder lists them on the desktop: the main
  // protocol first, its appendices after it.
  std::vector<std::string> names = ListFolder(folder);
  // Sorting goes by byte value, where "." comes before digits and "_", so ProtocolDM.txt precedes
  // ProtocolDM_1.txt.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names)
    if (MatchesFileMask(name, "ProtocolDM*.txt") && IsExistingFile(folder + name))
      out.push_back("FILENAME\x1D" + folder + name);
  return out;
}

// Removes the session from the service file first and its folder second. Without a service file
// nothing is deleted. False can also mean that the entry was removed but the folder was already
// gone.
bool TItemOutInfo::DeleteWorkDirectory(const std::string& ServiceFile) const {
  if (!IsExistingFile(ServiceFile)) return false;
  {
    TFLCollectOutSessionDSInfo sessions;
    const std::string error = sessions.Load(ServiceFile);
    if (!error.empty()) throw Exception(error);
    for (int i = 0; i < sessions.Count(); ++i)
      if (sessions.GetItemSession(i)->DateTimeInfo == SnsName) {
        // The loop ends right after the deletion, since the indexes behind the removed entry have
        // shifted.
        sessions.Delete(i);
        break;
      }
    // When the last session goes, the file is deleted rather than saved empty. AllSessions()
    // treats a missing file as an empty list.
    if (sessions.Count() > 0)
      sessions.Save(ServiceFile);
    else
      DeleteFileOrLog(ServiceFile);
  }
  const std::string folder = SnsPath + SnsName;
  // A session brought in from elsewhere on a fixed drive is a link: the
  // link goes, the folder it points to stays.
  if (FileKindOf(folder, false) == TFileKind::Link) {
    std::string error;
    return RemoveFileEntry(folder, error);
  }
  return DirectoryExists(folder) && ShellDeleteFolder(folder);
}

// ---- The sessions page's list

TCollectOutInfo::TCollectOutInfo() { GetCurrentUserNameAndSid(UserName, SID); }

// Items are held through unique_ptr, so the returned reference stays valid while the list grows,
// until that item is deleted.
TItemOutInfo& TCollectOutInfo::AddItemOutInfo() { return *FItems.emplace_back(std::make_unique<TItemOutInfo>()); }

// Looks the item up by address, not by name, and does nothing when it is not in the list. A
// matched item is destroyed, so the caller's reference must not be used afterwards.
void TCollectOutInfo::Delete(const TItemOutInfo& Item) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (it->get() == &Item) {
      FItems.erase(it);
      return;
    }
}

// ---- The two runs

TBaseReadDir::TBaseReadDir(TCollectOutInfo& Collect, ISessionFoldersHost& Host, std::string ServiceFile)
    : FCollect(Collect),
      FHost(Host),
      FServiceFile(ServiceFile.empty() ? ProgramFolder() + "SessionsDSInfo.xml" : std::move(ServiceFile)) {}

TBaseReadDir::~TBaseReadDir() = default;

// Loads the list on first use and keeps it for the rest of the run. A missing service file is
// normal and gives an empty list; one that cannot be read raises an exception.
TFLCollectOutSessionDSInfo& TBaseReadDir::AllSessions() {
  if (!FAllSessions) {
    FAllSessions = std::make_unique<TFLCollectOutSessionDSInfo>();
    if (IsExistingFile(FServiceFile)) {
      const std::string error = FAllSessions->Load(FServiceFile);
      if (!error.empty()) throw Exception(error);
    }
  }
  return *FAllSessions;
}

void TBaseReadDir::SaveAllSessions() {
  // Cleared before writing, so a save that throws leaves it false and TakeSavedSessions() hands
  // out nothing.
  FSaved = false;
  SaveObjectToXml(FServiceFile, AllSessions(), kServiceRoot);
  FSaved = true;
}

// Hands the list over once, and only after a successful save. Ownership goes to the caller, so a
// later AllSessions() would read the service file again.
std::unique_ptr<TFLCollectOutSessionDSInfo> TBaseReadDir::TakeSavedSessions() {
  if (!FSaved) return nullptr;
  FSaved = false;
  return std::move(FAllSessions);
}

// With MakeLink the folder lies elsewhere and is first brought into the output folder; without it
// the folder is already there. Failures after the first checks are logged and swallowed, so one
// bad folder does not end the caller's loop.
void TBaseReadDir::AddSessionFolder(const std::string& Folder, bool MakeLink, bool Replace) {
  const std::string source = ExcludeTrailingPathDelimiter(Folder);
  const std::string name = LastName(source);
  // The name is appended directly, so the host's output folder must end with a path delimiter.
  const std::string target = FHost.OutputFolder() + name;
  // The folder is already at its place in the output folder, and linking it would point it at
  // itself.
  if (MakeLink && AsciiSameText(target, source)) return;
  TFLOutSessionDSInfo* session = nullptr;
  TItemOutInfo* item = nullptr;
  try {
    // The old entry of that name goes first, otherwise the list would hold the session twice.
    if (Replace) AllSessions().DelExisting(name);
    session = &AllSessions().AddInfo();
    item = &FCollect.AddItemOutInfo();
    if (MakeLink) {
      // A link would stop working once a removable or network drive is gone, so only folders on
      // fixed drives are linked and others are copied whole.
      if (DriveKind(source) != dkFixed) {
        Files().MakeFolders(target).Check();
        CopyTree(source, target, TCopyMode::Overwrite).Check();
      } else if (!CreateDirectoryJunction(source, target)) {
        throw Exception(StrFormat("Не удалось создать ссылку на директорию сеанса \"%s\".", source.c_str()));
      }
    }
    item->Init(FHost.OutputFolder(), name, nullptr);
    // Must follow Init, which sets the flag LoadFile tests, and precede the description and the
    // parameters, which are taken from the loaded output info.
    item->LoadFile();
    const std::string descr = FHost.OperationsDescr(*item->FLOutInfo, target);
    // The statistics are checked where they exist; the list entry is
    // described from the output info, which every session folder has.
    item->LoadStat(FHost.MainQueue());
    session->InitSessionParams(name, descr, *item->FLOutInfo->DATASETS);
    item->SessionDescr = descr;
    session->HashCalc = item->FLOutInfo->SESSIONINFO->HASHCALCULATED;
    session->KOSession = item->FLOutInfo->SESSIONINFO->ISKOSESSION;
    session->NotPassedControlsDSCount = item->FLOutInfo->NotPassedDSCnt;
  } catch (...) {
    // The list goes on without the folder it cannot describe.
    LogDroppedFailure(StrFormat("Сеанс \"%s\" не добавлен в список сеансов.", name.c_str()));
    // Both pointers start as null, so only what was really added is taken back and the two lists
    // stay in step.
    if (session) AllSessions().Delete(AllSessions().IndexOf(session));
    if (item) FCollect.Delete(*item);
  }
}

// Returns -1 when an error ended the scan and 0 otherwise, also after the user stopped it. The
// loop is left by break and not by return, so that the progress and the lock are always closed
// below.
int TReadOutDirSelf::Run() {
  CorrectDir = Count = 0;
  const std::string out = FHost.OutputFolder();
  bool progress = false;
  FHost.LockControlFile();
  int result = 0;
  try {
    const std::vector<std::string> folders = OutputSubFolders(out);
    FHost.BeginProgress(static_cast<int32_t>(folders.size()), "Поиск сеансов контроля...");
    progress = true;
    // A silent rescan asks nothing: damaged and foreign folders are skipped.
    int answerFiles = ShowMessageError ? faCancel : faSkip;
    // Each kind of problem keeps its own last answer, though CheckValue is shared. A question is
    // left out only when CheckValue is set and that kind was last answered with skip, so silencing
    // damaged folders does not yet silence foreign ones.
    int answerName = answerFiles;
    if (!ShowMessageError) CheckValue = true;
    LogMsg(StrFormat("Начато сканирование каталога %s", out.c_str()));
    const char* title = "Невозможно добавить папку сеанса для анализа!";
    bool stopped = false;
    for (const std::string& folder : folders) {
      if (StopRequested) {
        LogMsg(StrFormat("Сканирование каталога %s было прервано пользователем.", out.c_str()));
        stopped = true;
        break;
      }
      FHost.IncProgress();
      const std::string name = LastName(folder);
      const std::string path = IncludeTrailingPathDelimiter(folder);
      if (IsSessionFolderName(name)) {
        if (IsCompleteSessionFolder(path)) {
          // Counted before the duplicate check, so CorrectDir includes sessions already in the
          // list, whereas Count does not.
          ++CorrectDir;
          if (AllSessions().CheckExistSession(name)) continue;
          AddSessionFolder(folder, false, false);
          LogMsg(StrFormat("Добавлен каталог %s", folder.c_str()), true);
          ++Count;
        } else if (!(CheckValue && answerFiles == faSkip)) {
          answerFiles = FHost.AskSkipOrCancel(title, kFilesMissingText + folder, CheckValue);
          if (answerFiles == faClosed || answerFiles == faCancel) {
            stopped = true;
            break;
          }
        }
      } else if (!(CheckValue && answerName == faSkip)) {
        answerName = FHost.AskSkipOrCancel(title, kForeignNameText + folder, CheckValue);
        if (answerName == faCancel) {
          stopped = true;
          break;
        }
      }
    }
    // A stopped scan writes nothing: the service file stays as it was, and TakeSavedSessions()
    // gives null.
    if (!stopped) {
      SaveAllSessions();
      LogMsg(StrFormat("Закончено сканирование каталога %s. Было найдено каталогов %d, было добавлено %d каталогов",
                       out.c_str(), static_cast<int>(folders.size()), Count));
      if (ShowMessageError)
        ShowInformation(SummaryText(folders.size(), CorrectDir, Count), tbOk, "Список сеансов обновлен.");
    }
  } catch (const std::exception& e) {
    ShowTaskMessage(TaskMessageCaption(tmkError), e.what(), tmkError, tbOk);
    result = -1;
  }
  if (progress) FHost.EndProgress();
  FHost.UnLockControlFile();
  return result;
}

// Returns -1 when the chosen folder is the output folder or lies inside it, as it cannot be added
// to itself. The lock is taken before the try block and released after both of them.
int TAddToOutDir::Run() {
  Count = CorrectDir = 0;
  FHost.LockControlFile();
  bool progress = false;
  int result = 0;
  try {
    const std::string out = FHost.OutputFolder();
    if (!DirectoryExists(out)) {
      LogMsg(StrFormat("Ненайдена папка %s, создаём новую.", out.c_str()));
      std::string error;
      if (!MakeFolders(out, error)) LogMsg(error);
    }
    const std::string chosen = IncludeTrailingPathDelimiter(FileName);
    // Links are resolved on both sides, so a detour through a link is noticed too. Both results
    // end in "/", so /data/out/ is not mistaken for a part of /data/out2/.
    if (ResolveLinkedPath(chosen).find(ResolveLinkedPath(out)) != std::string::npos) {
      result = -1;
    } else {
      FExisting.clear();
      for (const std::string& f : SubFolders(out)) FExisting.push_back(LastName(f));
      // A folder named "Out" in any letter case is taken as another output folder and its
      // subfolders are added one by one. Any other name is treated as a single session.
      if (AsciiSameText(LastName(chosen), "Out")) {
        const std::vector<std::string> folders = SubFolders(chosen);
        FHost.BeginProgress(static_cast<int32_t>(folders.size()), "Добавление сеансов контроля...");
        progress = true;
        FAnswerFiles = 0;
        bool stopped = false;
        for (const std::string& folder : folders) {
          FHost.IncProgress();
          if (!CheckAndAddFolder(folder, false)) {
            stopped = true;
            break;
          }
        }
        if (!stopped)
          ShowInformation(SummaryText(folders.size(), CorrectDir, Count), tbOk, "Список сеансов обновлен.");
      } else {
        CheckAndAddFolder(FileName, true);
      }
    }
  } catch (const std::exception& e) {
    ShowTaskMessage(TaskMessageCaption(tmkError), e.what(), tmkError, tbOk, "Ошибка чтения сессий");
  }
  if (progress) FHost.EndProgress();
  // Saved even after a cancel or an error, unlike in the scan, so folders already brought in keep
  // their entries. It has its own try block so that a failing save still reaches the unlock.
  try {
    SaveAllSessions();
  } catch (const std::exception& e) {
    ShowTaskMessage(TaskMessageCaption(tmkError), e.what(), tmkError, tbOk, "Ошибка чтения сессий");
  }
  FHost.UnLockControlFile();
  return result;
}

// True tells the loop to go on with the next folder, also when this one was passed over; false
// stops it. Single selects the messages for one chosen folder, where a problem gives false because
// there is nothing to go on with.
bool TAddToOutDir::CheckAndAddFolder(const std::string& Folder, bool Single) {
  const char* title = "Невозможно добавить директорию сеанса для анализа!";
  const std::string path = IncludeTrailingPathDelimiter(Folder);
  if (Single && ListFolder(path).empty()) {
    ShowError(StrFormat("В выбранной директории отсутствуют директории сеансов:\r\n%s", FileName.c_str()), true, tbOk,
              title);
    return false;
  }
  const std::string name = LastName(path);
  if (!IsSessionFolderName(name)) {
    if (Single)
      ShowError(StrFormat("Имя выбранной директории не соответствует стандартному имени директории сеанса или "
                          "стандартному имени выходной директории \"Out\":\r\n%s",
                          FileName.c_str()),
                true, tbOk, title);
    else
      ShowError(kForeignNameText + Folder, true, tbOk, title);
    return !Single;
  }
  if (!IsCompleteSessionFolder(path)) {
    const std::string text = kFilesMissingText + Folder;
    if (Single) {
      ShowError(text, true, tbOk, title);
      return false;
    }
    // Once skip has been chosen with CheckValue set, further incomplete folders are passed over
    // without a question.
    if (CheckValue && FAnswerFiles == faSkip) return true;
    FAnswerFiles = FHost.AskSkipOrCancel(title, text, CheckValue);
    return FAnswerFiles != faClosed && FAnswerFiles != faCancel;
  }
  ++CorrectDir;
  if (std::find(FExisting.begin(), FExisting.end(), name) == FExisting.end()) {
    AddSessionFolder(Folder, true, false);
    ++Count;
    return true;
  }
  const std::string out = FHost.OutputFolder();
  // Once CheckReplace is set the question is not repeated, and the answer kept in FResButton
  // applies to the remaining duplicates: one yes replaces them, one no leaves them.
  if (!CheckReplace)
    FResButton = FHost.AskYesNoCancel(
        title,
        StrFormat("Директория сеанса с таким именем уже существует:\r\n%s%s\r\nПереписать?", out.c_str(), name.c_str()),
        CheckReplace);
  if (FResButton == faClosed || FResButton == faCancel) return false;
  if (FResButton == faNo) return true;
  const std::string old = out + name;
  try {
    // The session being replaced may itself be a link: only the link goes.
    if (FileKindOf(old, false) == TFileKind::Link)
      DeleteFileOrLog(old);
    else
      ShellDeleteFolder(old);
    // The old folder or link has to be gone by now, since the new one takes the same path. Replace
    // is true so that its list entry goes too.
    AddSessionFolder(Folder, true, true);
  } catch (...) {
    throw Exception(StrFormat("Не удалось удалить директорию сеанса \"%s\"", old.c_str()));
  }
  return true;
}

}  // namespace zavek
