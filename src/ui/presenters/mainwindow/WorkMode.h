#pragma once
// The work-mode and CFG choice ("Выбор режима работы"): one tab per chapter
// (a subfolder of the program's "Metadata" folder) with the chapter's known
// CFG files, the commands on the lists and on the chapters, and the rules a
// chosen CFG must pass before the main window loads it. Qt-free: the window
// shows the tabs and lines and calls the commands.
//
//   TWorkModePresenter dlg(ProgramFolder(), params.AppMode(), files, askName);
//   dlg.Reload(true);
//   if (dlg.Choose()) Load(dlg.ChosenCfgFileName());
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "metadata/cfg/ProfileCFG.h"
#include "services/AppParams.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class IFileChooser;

// Result codes of the dialog.
enum TWorkModeResult : int {
  wmrAlreadyOpen = -1,
  wmrNone = 0,
  wmrChapterCfg = 1,     // "Выбрать": a CFG of a chapter
  wmrRequestCfg = 2,     // a CFG picked from disk for a request
  wmrCarrierControl = 3, // carrier control with inventory
  wmrCfgEditor = 4,      // "Редактор CFG"
  wmrMessageConfig = 5,  // "Конфигуратор сообщений"
};

// The list box of one tab, as plain lines.
class TChapterLines final : public IFrameSelectCFG {
 public:
  void SetPath(const std::string& path) override { Path = path; }
  void SetProfiler(TProfileCFGManager* profiler) override { Profiler = profiler; }
  int ItemIndex() const override { return Index; }
  void SetItemIndex(int index) override { Index = index >= 0 && index < static_cast<int>(Lines.size()) ? index : -1; }
  void Clear() override {
    Lines.clear();
    Index = -1;
  }
  void AddLine(const std::string& text) override { Lines.push_back(text); }
  int TextWidth(const std::string& text) const override { return static_cast<int>(text.size()) * 6; }
  void SetScrollWidth(int) override {}
  void Repaint() override {}

  std::string Path;
  TProfileCFGManager* Profiler = nullptr;
  std::vector<std::string> Lines;
  int Index = -1;
};

struct TWorkModeChapter {
  std::string Caption;  // the folder name; "Иное" for the loose CFGs of "Metadata"
  std::string Folder;   // full path, ending in '/'
  TChapterLines Lines;
  // None for "ПУРЦБ" until its tab is first opened.
  std::unique_ptr<TProfileCFGManager> Profile;
};

// Compared ignoring letter case (Latin and Cyrillic).
bool IsServiceChapterName(const std::string& Name);
bool IsReservedChapterName(const std::string& Name);
// "КО", "КO", "KО": names that look like the Latin "KO" but are not.
bool IsKOLookalike(const std::string& Name);
// The characters a chapter name may not hold (a typed one is dropped).
bool IsChapterNameCharRefused(char32_t Ch);
// The editors ("Редактор CFG", "Конфигуратор сообщений" and the first
// page's editor button) are offered only in a ТОРВ session outside mode ПЛ.
bool WorkModeEditorsVisible(TAppMode Mode, enumSessionType Session);
// The first page's "Редактор метаданных", where the program has the
// editor's mode (EditorMode). A program without an application object
// (Running none) takes the session its work mode names.
bool WorkModeEditorButtonVisible(bool EditorMode, TAppMode Mode, std::optional<enumSessionType> Running);
// A line holding "DBWRITEINFO" whose next line names an existing file
// (relative to the CFG's folder).
bool CfgHasDbWriteInfo(const std::string& CfgFile);

// What the dialog keeps from one opening to the next within a run: the tab
// active at the last close and each tab's selected line (by the tab's
// caption). The window that opens the dialog owns it.
struct TWorkModeMemory {
  int LastChapterIndex = 0;
  std::map<std::string, int> ChapterItemIndexes;
};

class TWorkModePresenter {
 public:
  static constexpr const char* kCaption = "Выбор режима работы";
  static constexpr const char* kOtherChapter = "Иное";
  static constexpr size_t kMaxPathLength = 259;
  static constexpr const char* kListLabel = "Список операций контроля информации:";
  static constexpr const char* kRequestButton =
      "Загрузить описания наборов данных и правила контроля информации из приложенного к Заявке конфигурационного "
      "файла ЗаВеК";
  static constexpr const char* kCarrierButton =
      "Контроль носителя с описью (режим для передачи носителей, сформированных средствами ЗаВеК)";

  // Asks a chapter name with the initial text; none when cancelled.
  using TAskChapterName = std::function<std::optional<std::string>(const std::string& Initial)>;

  TWorkModePresenter(std::string ProgramFolder, TAppMode Mode, IFileChooser& Files, TAskChapterName AskName);
  ~TWorkModePresenter();
  TWorkModePresenter(const TWorkModePresenter&) = delete;
  TWorkModePresenter& operator=(const TWorkModePresenter&) = delete;

  // At opening: a missing chapter "KO" is told and the program's CFGs are
  // put back.
  void RestoreMissingKO();
  // Rebuilds the tabs from the folder; Warn shows the look-alike warning
  // (once per opening). Resets the result; keeps the active tab by caption.
  void Reload(bool Warn);
  // The look-alike warning may show again (a folder of such a name changed).
  void RearmLookalikeWarning() { FAlreadyShown = false; }

  // What the watch of "Metadata" (with its chapters) tells: the kind and the
  // path relative to "Metadata" (the new one for a rename, OldPath the one
  // before). True when the chapters are to be read again, once the changes
  // have settled. Only the folder itself and its chapters count, and of files
  // only CFGs. At once: a deleted CFG leaves every list (a list left empty
  // loses its profile file, so the next reading scans the folder); a renamed
  // chapter's list moves with it; a system chapter that has gone is told and
  // put back.
  enum TMetadataChange { mcFileCreated, mcFileDeleted, mcFileChanged, mcItemRenamed, mcFolderCreated, mcFolderRemoved,
                         mcFolderRenamed };
  bool MetadataChanged(TMetadataChange Kind, const std::string& Path, const std::string& OldPath = {});

  const std::vector<std::unique_ptr<TWorkModeChapter>>& Chapters() const { return FChapters; }
  int ActiveTab() const { return FActive; }
  // "ПУРЦБ" gets its list here, when its files are accessible.
  void SetActiveTab(int Index);
  TWorkModeChapter* Active() const;
  void Select(int Item);

  // The button rules: a selected line for "Выбрать"/"Исключить", a tab for
  // "Добавить...", the editors only for a ТОРВ session outside mode ПЛ.
  bool CanChoose() const;
  bool CanAdd() const { return Active() != nullptr; }
  bool EditorsVisible(enumSessionType Session) const;

  // "Выбрать": true when the dialog closes with result 1.
  bool Choose();
  // The open-file dialog; the file when one of fitting length was picked.
  std::optional<std::string> PickCfgFile();
  // The wide button: true when the dialog closes with result 2.
  bool ChooseRequestCfg();
  void ChooseCarrierControl() { FResult = wmrCarrierControl; }
  void ChooseEditor(TWorkModeResult Which);
  // "Добавить...", "Исключить".
  void AddNew();
  void Exclude();
  // Files and folders dropped on the chapters: files are copied into the
  // active chapter (CFGs listed); a folder of CFGs becomes a chapter and
  // ends the drop.
  void Drop(const std::vector<std::string>& Paths);
  // "Исходное состояние...": the question with its three command links;
  // 100 restores the program's chapters, 101 reads every chapter anew.
  void Reset();
  // The program's own CFG files put back (Replace: over existing ones);
  // the application's check of its carried files unless a test sets one.
  void SetRestoreTemplates(std::function<void(bool Replace)> Restore) { FRestore = std::move(Restore); }
  static constexpr const char* kRestoreText =
      "При восстановлении: все CFG-файлы из каталога Metadata, вкладки с CFG и списки CFG с исключениями будут "
      "полностью удалены, после этого CFG-файлы будут восстановлены из ресурсов ЗаВеК (возврат к \"заводским\" "
      "настройкам).  \r\n\r\nПри перечитывании: CFG-файлы в каталоге и подкаталогах Metadata будут перезаписаны из "
      "ресурсов ЗаВеК (и/или восстановлены при их отсутствии), \"заводские\" подкаталоги внутри Metadata будут "
      "перечитаны. Созданные пользователем подкаталоги (не \"заводские\"), содержащие CFG, не будут удалены, но "
      "будут перечитаны.";
  // The chapter commands.
  void AddChapter();
  void DeleteChapter();
  void RenameChapter();

  // At opening, after the chapters are read: the tab and the lines kept
  // from the last closing (a tab or line that is no longer there is left).
  void Recall(const TWorkModeMemory& Memory);
  // At closing: the active tab and every tab's selected line.
  void Remember(TWorkModeMemory& Memory) const;
  // The start folder of "Добавить..." (kept between runs by the window).
  const std::string& DefaultPath() const { return FDefaultPath; }
  void SetDefaultPath(const std::string& Folder);

  int Result() const { return FResult; }
  // The chapters could not be read: the dialog closes with result 0.
  bool MustClose() const { return FClosing; }
  const std::string& ChosenCfgFileName() const { return FChosen; }
  const std::string& MetadataFolder() const { return FMetadata; }
  // The log line of a closing with results 1 to 3; empty for the others.
  std::string ClosingLogLine() const;

 private:
  void DissolveOtherFolder();
  void ForgetDeletedCfg(const std::string& File);
  void FollowRenamedChapter(const std::string& OldName, const std::string& NewName);
  void RestoreIfSystemFolder(const std::string& Name);
  void WarnOther(bool HadEntries);
  void DropFolder(const std::string& Folder);
  void LoadChapterList(TWorkModeChapter& Chapter);
  bool ChosenPassesModeRules();

  std::string FProgram;
  std::string FMetadata;
  TAppMode FMode;
  IFileChooser& FFiles;
  TAskChapterName FAskName;
  std::vector<std::unique_ptr<TWorkModeChapter>> FChapters;
  int FActive = -1;
  int FResult = wmrNone;
  bool FAlreadyShown = false;
  bool FClosing = false;
  std::string FChosen;
  std::string FDefaultPath;
  std::function<void(bool)> FRestore;
};

}  // namespace zavek
