/*
 * Leads the user from the chapters, which are the folders under Metadata/ plus one for loose CFG
 * files in Metadata/ itself, to one chosen configuration file. Reload builds the chapters from
 * disk, and a chapter's profile supplies the lines that are shown; until it has run there is no
 * active chapter. Choosing ends in FChosen and FResult, which tell the outcome. User actions and
 * reported folder changes work on the same folders and profiles, so the code has to keep caption,
 * folder, lines and profile file of a chapter in step and must not save a list into a folder that
 * is gone.
 */
#include "ui/presenters/mainwindow/WorkMode.h"

#include <algorithm>
#include <sstream>

#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"
#include "platform/Encoding.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "app/ApplicationInit.h"
#include "platform/FileIO.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

namespace {

// The chapters DeleteChapter refuses to remove. Apart from "Иное" they are also the ones put back
// when their folder disappears.
constexpr const char* kServiceChapterNames[] = {"Иное", "KO", "РЗМФО", "РКТФЛ", "ПУРЦБ", "ПДН"};
// Names refused for a new or renamed chapter, and chapters that cannot be renamed. The table is
// wider than the service names: a chapter "RZMFO" can be deleted but not renamed.
constexpr const char* kReservedChapterNames[] = {"Иное", "KO", "КО", "КO", "KО", "РЗМФО", "RZMFO", "РКТФЛ", "ПУРЦБ", "ПДН"};
// The Cyrillic pair and the two mixtures of a Cyrillic and a Latin letter. The purely Latin "KO"
// is the real chapter and must stay out of this table.
constexpr const char* kLookalikeNames[] = {"КО", "КO", "KО"};
constexpr const char* kPurcbChapter = "ПУРЦБ";

// Compared in CP1251, where a Cyrillic letter is a single byte, so case is ignored for Russian
// names too: "иное" equals "Иное".
bool WorkModeSameName(const std::string& a, const std::string& b) {
  return Cp1251SameText(Utf8ToCp1251(a), Utf8ToCp1251(b));
}

template <size_t N>
bool WorkModeNameIn(const std::string& name, const char* const (&table)[N]) {
  return std::any_of(std::begin(table), std::end(table), [&](const char* t) { return WorkModeSameName(name, t); });
}

int WorkModeWarn(const std::string& title, const std::string& text) {
  return ShowTaskMessage({}, text, tmkWarning, tbOk, title);
}
int WorkModeError(const std::string& title, const std::string& text) {
  return ShowTaskMessage({}, text, tmkError, tbOk, title);
}

// The names of the folders in a folder (links followed); none when it
// cannot be read.
std::vector<std::string> WorkModeFolders(const std::string& folder) {
  std::vector<std::string> names, folders;
  if (!Files().List(folder, names)) return folders;
  for (const std::string& name : names)
    if (FilesKindOf(JoinPath(folder, name)) == TFileKind::Folder) folders.push_back(name);
  return folders;
}

std::string WorkModeFileName(const std::string& path) { return ExtractFileName(path); }

// An empty folder stays empty; adding the delimiter would turn it into the root "/".
std::string WorkModeWithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

bool IsServiceChapterName(const std::string& Name) { return WorkModeNameIn(Name, kServiceChapterNames); }
bool IsReservedChapterName(const std::string& Name) { return WorkModeNameIn(Name, kReservedChapterNames); }
// The look-alikes differ from "KO" only by the alphabet of a letter, which
// a case-insensitive comparison would keep apart anyway: compare exactly
// after upper-casing.
bool IsKOLookalike(const std::string& Name) {
  // Upper-casing makes Cyrillic "ко" match as well, while Latin "ko" becomes the real "KO" and
  // does not.
  const std::string upper = Cp1251UpperCopy(Utf8ToCp1251(Name));
  return std::any_of(std::begin(kLookalikeNames), std::end(kLookalikeNames),
                     [&](const char* t) { return upper == Utf8ToCp1251(t); });
}

// These are the printable characters Windows does not allow in file names, refused on any
// platform. A "/" would also turn the chapter name into a path with a subfolder.
bool IsChapterNameCharRefused(char32_t Ch) {
  switch (Ch) {
    case U'"': case U'*': case U'/': case U':': case U'<': case U'>': case U'?': case U'\\': case U'|':
      return true;
    default:
      return false;
  }
}

// Looks for a line containing DBWRITEINFO and takes the line after it as a path, relative to the
// folder of the CFG. The answer is true only when that path is an existing file; a marker followed
// by an empty line or by a missing file does not count, but the search goes on to later markers.
bool CfgHasDbWriteInfo(const std::string& CfgFile) {
  // Read as the CFG reader reads it: a pipe is refused, not waited on.
  std::istringstream in;
  try {
    in.str(ReadWholeFile(CfgFile));
  } catch (const std::exception&) {
    // A CFG that cannot be read counts as having no such entry.
    return false;
  }
  const std::string folder = WorkModeWithSlash(ExtractFileDir(CfgFile));
  std::string line;
  bool next = false;
  while (std::getline(in, line)) {
    // With CRLF line ends getline leaves the "\r" in place, and the path below would then name no
    // existing file.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (next) {
      const std::string target = Cp1251ToUtf8(line);
      if (!target.empty() && FilesKindOf(ExpandPath(folder, target)) == TFileKind::File) return true;
      next = false;
    }
    // Tested after the path check, so the marker line is never taken for its own path; the flag
    // applies to the following line.
    if (line.find("DBWRITEINFO") != std::string::npos) next = true;
  }
  return false;
}

// Members are initialised in the order of their declaration, so FProgram must be declared before
// FMetadata and FDefaultPath, which are built from it: "/opt/zavek" gives "/opt/zavek/" and
// "/opt/zavek/Metadata/". No chapter is read here; that is left to Reload.
TWorkModePresenter::TWorkModePresenter(std::string ProgramFolder, TAppMode Mode, IFileChooser& Files,
                                       TAskChapterName AskName)
    : FProgram(WorkModeWithSlash(std::move(ProgramFolder))),
      FMetadata(FProgram + "Metadata/"),
      FMode(Mode),
      FFiles(Files),
      FAskName(std::move(AskName)),
      FDefaultPath(FProgram),
      FRestore([](bool Replace) { TMDApplicationInit::CheckTemplates(Replace); }) {}

TWorkModePresenter::~TWorkModePresenter() {
  // Closing saves every list that changed; a list that cannot be written
  // is told, the others are still saved.
  for (auto& c : FChapters) {
    // A chapter has no profile while its list has not been loaded, as with "ПУРЦБ" before its tab
    // is opened.
    if (!c->Profile) continue;
    // Caught for each chapter separately, because an exception leaving a destructor would end the
    // program.
    try {
      c->Profile->SaveProfile();
    } catch (const std::exception& e) {
      LogText(e.what());
    }
  }
}

// Clears the way for the chapter "Иное", which stands for the loose files of Metadata/ and
// therefore may not exist as a folder. Its files go up into Metadata/, then the folder is removed,
// and last the profile of Metadata/ is deleted so that LoadChapterList scans the folder and finds
// the moved files. A failed move or removal stops the sequence before the profile is touched.
void TWorkModePresenter::DissolveOtherFolder() {
  std::string other;
  for (const std::string& name : WorkModeFolders(FMetadata))
    if (WorkModeSameName(name, kOtherChapter)) other = FMetadata + name;
  if (other.empty()) return;
  std::vector<std::string> names;
  (void)Files().List(other, names);  // a folder that cannot be read has nothing to move
  for (const std::string& name : names) {
    const std::string from = other + "/" + name;
    if (FilesKindOf(from) != TFileKind::File) continue;
    // A file that cannot be moved keeps the folder: removing it would take
    // the file along.
    if (const TFilesResult moved = Files().Rename(from, FMetadata + name); !moved) {
      WorkModeError("Ошибка", "Не удалось переместить файл " + from + ": " + moved.SystemText());
      return;
    }
  }
  if (const TFilesResult removed = Files().RemoveTree(other); !removed) {
    WorkModeError("Ошибка", "Не удалось удалить каталог " + other + ": " + removed.SystemText());
    return;
  }
  (void)Files().Remove(FMetadata + "CFGProfile.xml");  // the list is read anew from the folder
  WarnOther(!names.empty());
}

void TWorkModePresenter::WarnOther(bool HadEntries) {
  WorkModeWarn(HadEntries ? "Подпапка \"Иное\" является системной, все найденные файлы перемещены в каталог Metadata\\"
                          : "Подпапка \"Иное\" является системной.",
               "Создание папки с именем \"Иное\" недопустимо. Папка удалена.");
}

// The folder is scanned only when it had no profile file; otherwise the stored list is used. The
// profile is given the address of Chapter.Lines, and since chapters are held by unique_ptr, that
// address does not change when FChapters grows.
void TWorkModePresenter::LoadChapterList(TWorkModeChapter& Chapter) {
  const bool hadProfile = EntryExists(Chapter.Folder + "CFGProfile.xml");
  Chapter.Profile = std::make_unique<TProfileCFGManager>(Chapter.Folder, &Chapter.Lines);
  if (!hadProfile) Chapter.Profile->ReadCFGDir(Chapter.Folder);
  Chapter.Profile->UpdateFrame();
  // Selects the first line when nothing was selected. An empty list keeps its negative index, by
  // which CanChoose knows that there is nothing to take.
  if (!Chapter.Lines.Lines.empty() && Chapter.Lines.Index < 0) Chapter.Lines.Index = 0;
}

// The chapters in memory are not touched; a restored folder gets its tab with the next Reload.
void TWorkModePresenter::RestoreMissingKO() {
  if (FilesKindOf(FMetadata + "KO") == TFileKind::Folder) return;
  WorkModeWarn("Обнаружено удаление системной папки \"КО\"!", "Запущено автоматическое восстановление.");
  if (FRestore) FRestore(false);
}

namespace {
// Drops trailing delimiters, so that "KO/" is recognised as an entry directly under Metadata/ by
// the tests for "/".
std::string WatchedPath(std::string Path) {
  while (!Path.empty() && Path.back() == '/') Path.pop_back();
  return Path;
}
}  // namespace

// Takes a change reported under Metadata/, with paths relative to it, and returns true when it
// concerns a CFG file or a folder. It adjusts profiles and restores system folders itself but does
// not rebuild the chapters.
bool TWorkModePresenter::MetadataChanged(TMetadataChange Kind, const std::string& Path, const std::string& OldPath) {
  const std::string path = WatchedPath(Path);
  // Only Metadata/ and the chapter folders matter: "KO/a.cfg" has one delimiter and goes on,
  // "KO/sub/a.cfg" has two and is ignored.
  if (path.empty() || std::count(path.begin(), path.end(), '/') > 1) return false;
  const bool cfg = AsciiSameText(ExtractFileExt(path), ".cfg");
  switch (Kind) {
    case mcFileDeleted:
      if (cfg) ForgetDeletedCfg(FMetadata + path);
      return cfg;
    case mcFileCreated:
    case mcFileChanged:
    case mcItemRenamed:
      return cfg;
    case mcFolderCreated:
      // A look-alike of "KO" is warned about again.
      if (IsKOLookalike(ExtractFileName(path))) RearmLookalikeWarning();
      return true;
    case mcFolderRenamed: {
      if (IsKOLookalike(ExtractFileName(path))) RearmLookalikeWarning();
      const std::string old = WatchedPath(OldPath);
      // Both names must lie directly under Metadata/; a folder renamed inside a chapter does not
      // change the chapters.
      if (!old.empty() && old.find('/') == std::string::npos && path.find('/') == std::string::npos) {
        // Follows the rename before anything is restored, so the chapter's list already points to
        // the new folder when the old one is made again.
        FollowRenamedChapter(old, path);
        // When "KO" becomes "Old", the old name is checked and "KO" is put back beside it. When
        // neither name is a system one, the check of the new name does nothing.
        RestoreIfSystemFolder(IsServiceChapterName(old) || IsReservedChapterName(old) ? old : path);
      }
      return true;
    }
    case mcFolderRemoved:
      RestoreIfSystemFolder(path);
      return true;
  }
  return false;
}

// File is a full path, while the lists are searched by the path relative to the program folder:
// "/opt/zavek/Metadata/KO/a.cfg" is looked up as "Metadata/KO/a.cfg".
void TWorkModePresenter::ForgetDeletedCfg(const std::string& File) {
  for (auto& c : FChapters) {
    // The lists keep their paths as the profile stores them.
    if (!c->Profile || !c->Profile->RemoveCFG(ExtractRelativePath(ProgramFolder(), File))) continue;
    TCollectCFGs* list = c->Profile->Info() ? c->Profile->Info()->CFGCOLLECT() : nullptr;
    if (list && list->Count() == 0) {
      // Nothing is left to keep: the next reading scans the folder.
      (void)Files().Remove(c->Profile->FullFileName());
      // The list is written only while its profile file still exists, so a profile deleted along
      // with its CFG files is not made again.
      list->fNeedUpdate = false;
    } else if (FilesKindOf(c->Profile->FullFileName()) != TFileKind::None) {
      c->Profile->SaveProfile();
    }
  }
}

void TWorkModePresenter::FollowRenamedChapter(const std::string& OldName, const std::string& NewName) {
  for (auto& c : FChapters) {
    if (!c->Profile || !WorkModeSameName(c->Caption, OldName)) continue;
    // The profile file went along with the folder; its entries still name
    // the old folder, and read as they are they would all be dropped.
    c->Caption = NewName;
    c->Folder = FMetadata + NewName + "/";
    c->Lines.Path = c->Folder;
    c->Profile->SetFullFileName(FMetadata + NewName);
    // The folder may have been moved again by the time the change is handled; then nothing is
    // saved under this name.
    if (FilesKindOf(c->Folder) == TFileKind::Folder) c->Profile->SaveProfile();
  }
}

void TWorkModePresenter::RestoreIfSystemFolder(const std::string& Name) {
  // Only a chapter the program carries is put back ("Иное" it removes
  // itself, and a look-alike of "KO" is no chapter of its own); a chapter
  // still there is left as it is.
  if (!IsServiceChapterName(Name) || WorkModeSameName(Name, kOtherChapter) ||
      FilesKindOf(FMetadata + Name) == TFileKind::Folder)
    return;
  WorkModeWarn("Обнаружено удаление системной папки \"" + Name + "\"!", "Запущено автоматическое восстановление.");
  if (FRestore) FRestore(true);
}

// Rebuilds the chapters from disk and keeps the active tab by its caption, because positions shift
// when folders come or go. An exception on the way is told and sets FClosing; the chapters built
// so far remain. Pointers obtained from Active() before the call are invalid after it.
void TWorkModePresenter::Reload(bool Warn) {
  const std::string activeCaption = Active() ? Active()->Caption : std::string();
  try {
    // Runs before the folders are listed, so the files it moves up are counted among the loose
    // ones below.
    DissolveOtherFolder();
    FResult = wmrNone;
    // Pending changes must reach the disk before the chapters are dropped, since the new ones are
    // read from there.
    for (auto& c : FChapters)
      if (c->Profile) c->Profile->SaveProfile();
    FChapters.clear();
    FActive = -1;
    std::vector<std::string> folders = WorkModeFolders(FMetadata);
    // Makes the tab order independent of the order in which the file system lists the folders. The
    // comparison is by UTF-8 bytes, so Latin names come before Cyrillic ones.
    std::sort(folders.begin(), folders.end());
    std::string lookalike;
    for (const std::string& name : folders) {
      if (IsKOLookalike(name)) lookalike = name;
      if (AsciiSameText(name, "XSD")) continue;
      auto chapter = std::make_unique<TWorkModeChapter>();
      chapter->Caption = name;
      chapter->Folder = FMetadata + name + "/";
      chapter->Lines.Path = chapter->Folder;
      // A chapter whose name contains "ПУРЦБ" gets a tab but no profile yet; SetActiveTab loads it
      // on opening. Code that uses Profile must therefore expect null.
      if (name.find(kPurcbChapter) == std::string::npos) LoadChapterList(*chapter);
      FChapters.push_back(std::move(chapter));
    }
    // The chapter for loose files exists only while Metadata/ itself holds CFG files. It is added
    // after the sorted folders and so is the last tab.
    if (!CfgFilesOfFolder(FMetadata).empty()) {
      auto other = std::make_unique<TWorkModeChapter>();
      other->Caption = kOtherChapter;
      other->Folder = FMetadata;
      LoadChapterList(*other);
      FChapters.push_back(std::move(other));
    }
    // FAlreadyShown keeps later reloads from repeating the warning. A reload with Warn false
    // leaves the flag alone, so the warning is still due.
    if (Warn && !lookalike.empty() && !FAlreadyShown) {
      FAlreadyShown = true;
      WorkModeWarn("Предупреждение о наименовании раздела метаданных",
                   "В служебном каталоге \\Metadata обнаружен пользовательский каталог \"" + lookalike +
                       "\", наименование которого содержит символы кириллицы и визуально совпадает с наименованием "
                       "системного каталога \"KO\". Во избежание ошибок переименуйте пользовательский каталог \"" +
                       lookalike + "\"");
    }
  } catch (const std::exception& e) {
    WorkModeError("Ошибка работы SAX-парсера", e.what());
    FClosing = true;
  }
  // Stands after the catch so that the index fits whatever was built. The first tab is the
  // fallback when the former caption no longer exists.
  FActive = FChapters.empty() ? -1 : 0;
  for (size_t i = 0; i < FChapters.size(); ++i)
    if (FChapters[i]->Caption == activeCaption) FActive = static_cast<int>(i);
}

TWorkModeChapter* TWorkModePresenter::Active() const {
  return FActive >= 0 && FActive < static_cast<int>(FChapters.size()) ? FChapters[static_cast<size_t>(FActive)].get()
                                                                       : nullptr;
}

// Opens a tab and loads its list first if that was put off. When the files of the chapter are not
// accessible, the former tab stays active and a later call tries again.
void TWorkModePresenter::SetActiveTab(int Index) {
  if (Index < 0 || Index >= static_cast<int>(FChapters.size())) return;
  TWorkModeChapter& c = *FChapters[static_cast<size_t>(Index)];
  if (!c.Profile && c.Caption.find(kPurcbChapter) != std::string::npos) {
    if (!WaitFileAccessible(c.Folder + "CFGProfile.xml") || !CheckFolderFilesAccessible(c.Folder)) return;
    LoadChapterList(c);
  }
  FActive = Index;
}

void TWorkModePresenter::SetDefaultPath(const std::string& Folder) {
  if (!Folder.empty()) FDefaultPath = WorkModeWithSlash(Folder);
}

// Selected lines are matched by caption, so a new or missing chapter does not shift them. The tab
// is remembered by position and has to be checked against the present number of chapters.
void TWorkModePresenter::Recall(const TWorkModeMemory& Memory) {
  for (auto& c : FChapters) {
    const auto kept = Memory.ChapterItemIndexes.find(c->Caption);
    if (kept != Memory.ChapterItemIndexes.end()) c->Lines.SetItemIndex(kept->second);
  }
  if (Memory.LastChapterIndex >= 0 && Memory.LastChapterIndex < static_cast<int>(FChapters.size()))
    SetActiveTab(Memory.LastChapterIndex);
}

void TWorkModePresenter::Remember(TWorkModeMemory& Memory) const {
  if (FActive >= 0) Memory.LastChapterIndex = FActive;
  // Emptied first, so chapters that no longer exist do not stay in the memory.
  Memory.ChapterItemIndexes.clear();
  for (const auto& c : FChapters) Memory.ChapterItemIndexes[c->Caption] = c->Lines.Index;
}

void TWorkModePresenter::Select(int Item) {
  if (TWorkModeChapter* c = Active()) c->Lines.SetItemIndex(Item);
}

// Choose, ChooseEditor and Exclude depend on this check before they use Profile and Lines.Index.
bool TWorkModePresenter::CanChoose() const {
  const TWorkModeChapter* c = Active();
  return c && c->Profile && c->Lines.Index >= 0;
}

bool WorkModeEditorsVisible(TAppMode Mode, enumSessionType Session) {
  return Mode != apmZAVEKKO && Session == stLvlTORV;
}

// A running session decides; without one the kind follows from the work mode. In editor mode
// apmZAVEKTORV without a session gives stLvlTORV and shows the button, while apmZAVEKOLM gives
// stLvlOLM and hides it.
bool WorkModeEditorButtonVisible(bool EditorMode, TAppMode Mode, std::optional<enumSessionType> Running) {
  const enumSessionType session = Running             ? *Running
                                  : Mode == apmZAVEKTORV ? stLvlTORV
                                  : Mode == apmZAVEKOLM  ? stLvlOLM
                                                         : stLvlKO;
  return EditorMode && WorkModeEditorsVisible(Mode, session);
}

bool TWorkModePresenter::EditorsVisible(enumSessionType Session) const { return WorkModeEditorsVisible(FMode, Session); }

// Applies to a CFG that writes to a database; others pass at once. Such a CFG is refused
// altogether in mode apmZAVEKKO, and in the other modes when the program path contains "&" or "!",
// as in "/opt/a&b/". FChosen must be set before the call.
bool TWorkModePresenter::ChosenPassesModeRules() {
  if (!CfgHasDbWriteInfo(FChosen)) return true;
  if (FMode == apmZAVEKKO) {
    ShowError("Загрузка выбранной конфигурации метаданных в режиме ПЛ не допускается.");
    return false;
  }
  const bool amp = FProgram.find('&') != std::string::npos;
  const bool bang = FProgram.find('!') != std::string::npos;
  if (!amp && !bang) return true;
  const std::string which = amp && bang ? "\"&\", \"!\"" : amp ? "\"&\"" : "\"!\"";
  ShowError("Полный путь до файла zavek.exe содержит недопустимые символы для работы с СУБД, необходимо их "
            "исключить. Недопустимые символы: " +
            which);
  return false;
}

// FChosen is filled before the checks and keeps the path after a refusal, while FResult changes
// only on success. Callers have to go by the return value.
bool TWorkModePresenter::Choose() {
  TWorkModeChapter* c = Active();
  if (!CanChoose()) return false;
  TCollectCFGs* list = c->Profile->Info() ? c->Profile->Info()->CFGCOLLECT() : nullptr;
  if (!list) return false;
  // The list stores paths relative to the program folder; the checks below need the full path.
  FChosen = ExpandPath(ProgramFolder(), list->GetCfgInfo(c->Lines.Index).fPath);
  if (!ChosenPassesModeRules()) return false;
  // Failing to get write access is taken as a sign that another application holds the file. Paths
  // containing "ПУРЦБ" are exempt from this test.
  if (FChosen.find(kPurcbChapter) == std::string::npos && !IsFileWritable(FChosen)) {
    LogText("Ошибка совместного доступа к файлу \"" + FChosen + "\", файл занят другим приложением");
    const std::string name = WorkModeFileName(FChosen);
    WorkModeError("Ошибка совместного доступа к файлу.",
                  "Файл \r\n" + FChosen + "\r\nзанят другим приложением.\r\nЗакройте файл \"" + name +
                      "\" в других приложениях и продолжите работу с ЗаВеК или выберите другой конфигурационный файл.");
    return false;
  }
  FResult = wmrChapterCfg;
  return true;
}

// Returns nothing when the user cancels or the path is too long, and then leaves FChosen and
// FDefaultPath as they were. On success it sets both, so the next dialog opens in the same folder;
// AddNew changes FChosen this way too.
std::optional<std::string> TWorkModePresenter::PickCfgFile() {
  std::optional<std::string> file = FFiles.OpenFile("Загрузка описания наборов данных", FDefaultPath,
                                                    "CFG документ (*.cfg)\nXML документ (*.xml)");
  if (!file) return std::nullopt;
  // The limit is the one of the file systems the CFG travels to, counted in
  // characters there, not in the bytes of its UTF-8 form.
  if (Utf8ToUtf16(*file).size() >= kMaxPathLength) {
    ShowInformation("Длина полного пути файла " + *file +
                    " превышает допустимое значение.\r\nДанный файл не может быть выбран для использования.");
    return std::nullopt;
  }
  FDefaultPath = WorkModeWithSlash(ExtractFileDir(*file));
  FChosen = *file;
  return file;
}

bool TWorkModePresenter::ChooseRequestCfg() {
  if (!PickCfgFile()) return false;
  FResult = wmrRequestCfg;
  return true;
}

void TWorkModePresenter::ChooseEditor(TWorkModeResult Which) {
  // Set before the checks: the editor is recorded even when no line is selected, and FChosen then
  // keeps its earlier value.
  FResult = Which;
  const TWorkModeChapter* c = Active();
  if (!CanChoose() || !c->Profile->Info() || !c->Profile->Info()->CFGCOLLECT()) return;
  FChosen = ExpandPath(ProgramFolder(), c->Profile->Info()->CFGCOLLECT()->GetCfgInfo(c->Lines.Index).fPath);
}

// Copies the picked file into the folder of the active chapter and lists the copy, not the
// original, so the entry does not depend on where the file came from.
void TWorkModePresenter::AddNew() {
  TWorkModeChapter* c = Active();
  if (!c || !c->Profile) return;
  const std::optional<std::string> picked = PickCfgFile();
  if (!picked) return;
  TCollectCFGs* list = c->Profile->Info() ? c->Profile->Info()->CFGCOLLECT() : nullptr;
  if (!list) return;
  const std::string name = WorkModeFileName(*picked);
  const std::string target = c->Folder + name;
  if (FilesKindOf(target) != TFileKind::None) {
    const std::string chapter = ExtractFileName(ExcludeTrailingPathDelimiter(c->Folder));
    if (ShowTaskMessage({}, "Файл " + name + " уже присутствует в разделе \"" + chapter + "\".\r\nДобавить его в список?",
                        tmkConfirmation, tbYes | tbNo, "Файл уже существует!") != mrYes)
      return;  // "Нет" leaves the chapter's file and list as they are
    // Lists the file already in the chapter; the picked one is not copied over it, even if its
    // content differs.
    list->AddCfg(CfgDisplayName(target), target, true);
  } else {
    if (const TFilesResult copied = Files().Copy(*picked, target, TCopyMode::Overwrite); !copied) {
      ShowError("Не удалось скопировать файл " + *picked + ": " + copied.SystemText());
      return;
    }
    list->AddCfg(CfgDisplayName(target), target, true);
  }
  c->Profile->UpdateFrame();
  // The count must be taken after UpdateFrame: when four lines have become five, index 4 selects
  // the last one.
  c->Lines.SetItemIndex(static_cast<int>(c->Lines.Lines.size()) - 1);
  c->Profile->SaveProfile();
}

// Takes the selected entry out of the list and deletes no file here, so AddNew can list the file
// again.
void TWorkModePresenter::Exclude() {
  TWorkModeChapter* c = Active();
  if (!CanChoose()) return;
  TCollectCFGs* list = c->Profile->Info() ? c->Profile->Info()->CFGCOLLECT() : nullptr;
  if (!list) return;
  const int at = c->Lines.Index;
  list->DeleteCfg(list->GetCfgPathByName(c->Lines.Lines[static_cast<size_t>(at)]));
  c->Profile->UpdateFrame();
  c->Profile->SaveProfile();
  const int count = static_cast<int>(c->Lines.Lines.size());
  // Keeps the selection at the same place. Of three lines, removing index 1 leaves 1 selected,
  // removing index 2 selects 1, and removing the only line of a list gives -1.
  c->Lines.SetItemIndex(at < count ? at : count - 1);
}

namespace {
bool WorkModeIsCfg(const std::string& path) { return AsciiSameText(ExtractFileExt(path), ".cfg"); }
}  // namespace

// Copies a dropped folder into Metadata/ under its own name, provided it holds CFG files.
// FChapters is not changed, so the tab appears with the next Reload.
void TWorkModePresenter::DropFolder(const std::string& Folder) {
  // The trailing delimiter has to go first: the file name part of "/tmp/New/" would be empty, and
  // the target would then be Metadata/ itself.
  const std::string name = ExtractFileName(ExcludeTrailingPathDelimiter(NormalizePath(Folder)));
  if (CfgFilesOfFolder(WorkModeWithSlash(Folder)).empty()) {
    ShowTaskMessage("Ошибка", {}, tmkError, tbOk, "Каталог не содержит конфигурационных файлов");
    return;
  }
  const std::string target = FMetadata + name;
  if (FilesKindOf(target) != TFileKind::None) {
    TTaskMessage msg;
    msg.Caption = "Предупреждение";
    msg.Title = "Каталог с таким именем уже существует.";
    msg.Text = "Выберите действие:";
    msg.Kind = tmkWarning;
    // No standard buttons; the answer is one of the custom codes, where 100 replaces, 101 merges
    // and 102 leaves everything as it is.
    msg.Buttons = 0;
    msg.CustomButtons = {{"Перезаписать", 100, true}, {"Добавить", 101, false}, {"Отменить", 102, false}};
    msg.CustomHints = {"Предыдущие данные будут удалены.", "Данные будут добавлены к существующим.",
                       "Ничего не делать"};
    msg.ExpandedText =
        "Перезаписать - существующий каталог будет удалён, а на его место будет скопирован новый.\r\nДобавить - "
        "новые файлы будут добавлены в существующий каталог, существующие файлы будут перезаписаны.\r\nОтмен - "
        "отменяет действие.";
    const int answer = Dialogs().ShowTaskMessage(msg);
    if (answer == 100) {
      // "Перезаписать" promises that the old data go: a folder that cannot
      // be removed is told, never merged into.
      if (const TFilesResult removed = Files().RemoveTree(target); !removed) {
        ShowError("Не удалось удалить каталог " + target + ": " + removed.SystemText());
        return;
      }
    } else if (answer != 101) {
      // Reached for 102 and for any code other than 100 and 101, so an unexpected answer changes
      // nothing on disk.
      return;
    }
  }
  if (const TFilesResult copied = CopyTree(Folder, target, TCopyMode::Overwrite); !copied)
    ShowError("Не удалось скопировать каталог " + Folder + ": " + copied.SystemText());
}

// Puts dropped files into the active chapter. Files whose names are already there are not
// overwritten but collected, so that one question at the end covers them all instead of one for
// each file.
void TWorkModePresenter::Drop(const std::vector<std::string>& Paths) {
  TWorkModeChapter* c = Active();
  if (!c || !c->Profile) return;
  TCollectCFGs* list = c->Profile->Info() ? c->Profile->Info()->CFGCOLLECT() : nullptr;
  if (!list) return;
  std::string collected;
  std::vector<std::string> present;
  int position = 0;
  for (const std::string& path : Paths) {
    ++position;
    const std::string name = WorkModeFileName(path);
    const std::string target = c->Folder + name;
    if (!name.empty() && FilesKindOf(target) != TFileKind::None) {
      collected += name;
      if (position % 5 == 1) collected += "\r\n";
      present.push_back(target);
      continue;
    }
    if (FilesKindOf(path) == TFileKind::Folder) {
      DropFolder(path);
      return;
    }
    if (const TFilesResult copied = Files().Copy(path, target, TCopyMode::Overwrite); !copied) {
      ShowError("Не удалось скопировать файл " + path + ": " + copied.SystemText());
      // A file that cannot be copied is told and left out; the remaining ones are still handled.
      continue;
    }
    // Files of other kinds, such as an XML next to its CFG, are copied but get no line in the
    // list.
    if (WorkModeIsCfg(target)) list->AddCfg(CfgDisplayName(target), target, false);
  }
  if (!collected.empty() &&
      ShowTaskMessage({}, "Файл " + collected + " уже присутствует в разделе \"" + c->Caption + "\".\r\nДобавить файлы в список?",
                      tmkConfirmation, tbYes | tbNo, "Файлы уже существуют!") == mrYes)
    for (const std::string& target : present)
      if (WorkModeIsCfg(target) && list->GetCFGIndex(ExtractRelativePath(ProgramFolder(), target)) < 0)
        list->AddCfg(CfgDisplayName(target), target, false);
  c->Profile->UpdateFrame();
  c->Profile->SaveProfile();
}

// Offers two ways back: removing the chapter folders and restoring them, or keeping the folders
// and only making the lists anew. "ПУРЦБ" folders are spared by the first.
void TWorkModePresenter::Reset() {
  TTaskMessage msg;
  msg.Caption = "Информация";
  msg.Title = "Восстановить или перечитать?";
  msg.Text = kRestoreText;
  msg.Kind = tmkInformation;
  msg.Buttons = 0;
  msg.CustomButtons = {{"Восстановить Metadata", 100, false}, {"Перечитать Metadata", 101, false},
                       {"Закрыть", 102, true}};
  const int answer = Dialogs().ShowTaskMessage(msg);
  if (answer == 100) {
    // Checked before anything is deleted, so a file in use stops the action while all folders are
    // still complete.
    if (!CheckProgramDirsWritable({"Metadata"}) || !CheckFolderFilesAccessible(FMetadata)) return;
    std::string failed, lastError;
    std::vector<std::string> folders;
    for (const std::string& name : WorkModeFolders(FMetadata))
      if ((FMetadata + name).find(kPurcbChapter) == std::string::npos) folders.push_back(FMetadata + name);
    for (auto& c : FChapters) {
      // The lists go with their folders; the one kept folder keeps its list.
      if (c->Profile && c->Folder.find(kPurcbChapter) != std::string::npos) c->Profile->SaveProfile();
      // Profiles are dropped before their folders, because Reload saves those that are left and
      // would write lists into removed folders.
      c->Profile.reset();
    }
    for (const std::string& folder : folders) {
      if (const TFilesResult gone = Files().RemoveTree(folder); !gone) {
        // One folder that cannot be removed does not stop the others. All failed folders are named
        // together, with the reason of the last one, and the restoring is then skipped.
        failed += "\r\n" + folder;
        lastError = gone.SystemText();
      }
    }
    if (!failed.empty())
      WorkModeError("Ошибка восстановления", "Невозможно удалить файл " + failed + ". \r\n" + lastError);
    else if (FRestore)
      FRestore(false);
    // Without chapters Reload finds no active caption to return to and has no lists to save, so
    // the first tab becomes active.
    FChapters.clear();
    Reload(false);
    FActive = FChapters.empty() ? -1 : 0;
  } else if (answer == 101) {
    if (!CheckFilesAccessibleByMask(FMetadata, "*.xml")) return;
    bool sawKO = false;
    for (auto& c : FChapters) {
      if (c->Caption == "KO") {
        sawKO = true;
        // Comes before the list of "KO" is made below, so files put back by the restoring are
        // found by the scan.
        if (FRestore) FRestore(false);
      }
      if (!c->Profile) continue;
      c->Profile.reset();
      (void)Files().Remove(c->Folder + "CFGProfile.xml");  // a list left is read as it stands
      LoadChapterList(*c);
    }
    // Without a "KO" tab the loop has restored nothing, so it is done here, once.
    if (!sawKO && FRestore) FRestore(false);
  }
}

// Asks again after a reserved name, but ends after a name that is already in use or a folder that
// cannot be made. An empty answer or a cancel ends it too.
void TWorkModePresenter::AddChapter() {
  for (;;) {
    const std::optional<std::string> name = FAskName ? FAskName({}) : std::nullopt;
    if (!name || name->empty()) return;
    if (IsKOLookalike(*name) || IsReservedChapterName(*name)) {
      WorkModeError("Ошибка добавления раздела", "Папка \"" + *name +
                                                     "\" является системной. Наименование раздела зарезервировано. "
                                                     "Выберите другое наименование раздела.");
      continue;
    }
    if (FilesKindOf(FMetadata + *name) != TFileKind::None) {
      WorkModeWarn("Ошибка работы с разделами",
                   "Раздел \"" + *name + "\" уже существует. Задайте другое имя раздела.");
      return;
    }
    bool taken = false;
    if (const TFilesResult made = Files().MakeNewFolder(FMetadata + *name, taken); !made) {
      WorkModeError("Ошибка работы с разделами", "Не удалось создать каталог " + FMetadata + *name + ": " +
                                                     made.SystemText());
      return;
    }
    Reload(false);
    // Reload returns to the tab that was active before, so the new chapter has to be looked up and
    // selected afterwards.
    for (size_t i = 0; i < FChapters.size(); ++i)
      if (FChapters[i]->Caption == *name) FActive = static_cast<int>(i);
    return;
  }
}

void TWorkModePresenter::DeleteChapter() {
  TWorkModeChapter* c = Active();
  if (!c) return;
  const std::string caption = c->Caption;
  // This also protects "Иное", whose folder is Metadata/ itself: deleting that chapter would take
  // all the others with it.
  if (IsServiceChapterName(caption)) {
    WorkModeError("Ошибка работы с разделами",
                  "Раздел \"" + caption + "\" является служебным. Выберите другой раздел для удаления.");
    return;
  }
  if (ShowTaskMessage({}, "При удалении раздела удаляется папка с файлами CFG.", tmkConfirmation, tbYes | tbNo,
                      "Удалить раздел \"" + caption + "\"?") != mrYes)
    return;
  c->Profile.reset();  // nothing left to save
  if (const TFilesResult removed = Files().RemoveTree(ExcludeTrailingPathDelimiter(c->Folder)); !removed)
    WorkModeError("Ошибка работы с разделами", "Не удалось удалить каталог " + c->Folder + ": " + removed.SystemText());
  // Destroys the chapter that c points to, so c must not be used after this. A chapter whose
  // folder could not be removed comes back with its tab.
  Reload(false);
}

// Renames the folder and adjusts the chapter in place, without Reload, so its tab keeps its
// position and its selection. The question is repeated until a name works or the user gives up; an
// unchanged name counts as giving up.
void TWorkModePresenter::RenameChapter() {
  TWorkModeChapter* c = Active();
  if (!c) return;
  const std::string caption = c->Caption;
  if (IsReservedChapterName(caption)) {
    WorkModeError("Ошибка переименования раздела", "Наименование раздела \"" + caption +
                                                       "\" является служебным. Выберите другое наименование раздела.");
    return;
  }
  for (;;) {
    const std::optional<std::string> name = FAskName ? FAskName(caption) : std::nullopt;
    if (!name || name->empty() || *name == caption) return;
    if (IsKOLookalike(*name) || IsReservedChapterName(*name)) {
      WorkModeError("Ошибка переименования раздела", "Наименование раздела \"" + *name +
                                                         "\" является служебным. Выберите другое наименование раздела.");
      continue;
    }
    const std::string target = FMetadata + *name;
    if (FilesKindOf(target) == TFileKind::None) (void)Files().Rename(FMetadata + caption, target);  // judged below
    // The state of the disk decides, not the result of Rename: the new name must exist and the old
    // one be gone. If the target already existed, no rename was tried, the old folder is still
    // there and the user is asked again.
    if (FilesKindOf(target) != TFileKind::None && FilesKindOf(FMetadata + caption) == TFileKind::None) {
      c->Caption = *name;
      c->Folder = target + "/";
      c->Lines.Path = c->Folder;
      if (c->Profile) c->Profile->SetFullFileName(target);
      return;
    }
    WorkModeError("Ошибка наименования раздела", "Наименование раздела \"" + *name +
                                                     "\" уже используется. Выберите другое наименование раздела.");
  }
}

// Results without a case here, the editors among them, give an empty text.
std::string TWorkModePresenter::ClosingLogLine() const {
  switch (FResult) {
    case wmrChapterCfg:
      return "Режим работы: \"Выбрать\"";
    case wmrRequestCfg:
      return std::string("Режим работы: \"") + kRequestButton + "\"";
    case wmrCarrierControl:
      return std::string("Режим работы: \"") + kCarrierButton + "\"";
    default:
      return {};
  }
}

}  // namespace zavek
