#pragma once
// The session folders of the output folder: the rule that makes a folder a
// session folder, the entry of one folder as the sessions page shows it, and
// the two runs that keep the program's list of known sessions
// ("SessionsDSInfo.xml") in step with the folders: the rescan of the output
// folder and the adding of a folder from elsewhere (linked when it lies on a
// fixed drive, copied otherwise).
//
//   TCollectOutInfo page;
//   TReadOutDirSelf scan(page, host);      // host: the page's questions and progress
//   scan.ShowMessageError = false;         // silent: asks nothing, still saves
//   int rc = scan.Run();                   // 0, or -1 after a failure
//
// The sessions page runs both on a thread of their own.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DriveKind.h"

namespace zavek {

class TFLCollectOutSessionDSInfo;
class TFLCollectSimpleDS;
class TFLOutInfo;
class TMessageQueue;

// True when the expression matches the whole value from its first character
// and some parenthesised group took part.
bool IsFullRegExMatch(std::string_view Value, std::string_view Expression);
// "yyyy.m.d hh.nn.ss" and its variants ("24.01.31 10:20:30", ".zzz" behind).
bool IsSessionFolderName(std::string_view Name);
// The folder (with its trailing "/") holds the session's "OutInfo.xml". The
// statistics file is not asked for: a session run without the statistics
// plug-in (every batch run) has none and is still a whole session.
bool IsCompleteSessionFolder(const std::string& Folder);

// A link to a folder (the target stays where it is). True when the link
// folder exists afterwards.
bool CreateDirectoryJunction(const std::string& Target, const std::string& Link);
// The path (ending with "/") with every link among its folders replaced by
// its target.
std::string ResolveLinkedPath(const std::string& Path);

// One session folder of the sessions page.
class TItemOutInfo {
 public:
  TItemOutInfo();
  ~TItemOutInfo();
  TItemOutInfo(const TItemOutInfo&) = delete;
  TItemOutInfo& operator=(const TItemOutInfo&) = delete;

  // The folder holding the session folder (with its trailing "/"), the
  // session folder's name and its record in the list of known sessions.
  // Failures are logged, never raised.
  void Init(const std::string& Path, const std::string& Name, TFLCollectSimpleDS* DS);
  // "OutInfo.xml", loaded at most once; raises "Ошибка загрузки файла "%s"."
  bool LoadFile();
  // The statistics, loaded at most once, through the plug-in whose objects
  // are made on MainQueue's thread (none: the calling thread); raises
  // "Ошибка загрузки файла "%s"."
  bool LoadStat(TMessageQueue* MainQueue);
  // "FILENAME", 0x1D and the full path of each "ProtocolDM*.txt" of the
  // folder, for the file viewer.
  std::vector<std::string> GetProtocolsName() const;
  // Drops the session from the list of known sessions and deletes its
  // folder; a linked session loses the link, never its target. False when
  // the list does not exist or the folder is not there.
  bool DeleteWorkDirectory(const std::string& ServiceFile) const;

  std::string FullFolderPath() const { return SnsPath + SnsName + "/"; }

  std::string SnsName, SnsPath, SessionDescr;
  bool IsFileExists = false, IsStatFileExists = false;
  bool IsSuccessfulLoad = false, IsSuccessfulLoadStat = false;
  int32_t CountDS = 0, CountBadDS = 0;
  TFLCollectSimpleDS* DSCollect = nullptr;  // not owned
  std::unique_ptr<TFLOutInfo> FLOutInfo;
};

// The sessions page's list, with the account that looks at it.
class TCollectOutInfo {
 public:
  TCollectOutInfo();
  TItemOutInfo& AddItemOutInfo();
  TItemOutInfo& GetItemOutInfo(int Index) const { return *FItems[static_cast<size_t>(Index)]; }
  int Count() const { return static_cast<int>(FItems.size()); }
  void Delete(const TItemOutInfo& Item);
  std::string UserName, SID;

 private:
  std::vector<std::unique_ptr<TItemOutInfo>> FItems;
};

// Answers of the questions: the buttons' values, and 2 for a question
// closed without one.
enum TFolderAnswer { faYes = 0, faNo = 1, faClosed = 2, faCancel = 3, faSkip = 6 };

// What the two runs need of the program above them: the description of a
// session's operations (project model), the CFG lock, the person's
// questions with their "Запомнить выбор" box (each tick toggles Remember),
// the application's progress and the output folder of its run.
class ISessionFoldersHost {
 public:
  virtual ~ISessionFoldersHost() = default;
  // With its trailing "/".
  virtual std::string OutputFolder() = 0;
  virtual std::string OperationsDescr(TFLOutInfo& Info, const std::string& Folder) = 0;
  virtual void LockControlFile() = 0;
  virtual void UnLockControlFile() = 0;
  // "Пропустить" (default) and "Отмена"; "Да" (default), "Нет", "Отмена".
  virtual int AskSkipOrCancel(const std::string& Title, const std::string& Text, bool& Remember) = 0;
  virtual int AskYesNoCancel(const std::string& Title, const std::string& Text, bool& Remember) = 0;
  virtual void BeginProgress(int32_t Count, const std::string& Text) = 0;
  virtual void IncProgress() = 0;
  virtual void EndProgress() = 0;
  // The queue of the main thread of the run the page belongs to, where the
  // statistics plug-in makes its objects; none: the thread that reads.
  virtual TMessageQueue* MainQueue() { return nullptr; }
};

// What the rescan and the adding share: their copy of the list of known
// sessions and the adding of one session folder.
class TBaseReadDir {
 public:
  // ServiceFile: the list of known sessions; the program folder's
  // "SessionsDSInfo.xml" when empty.
  TBaseReadDir(TCollectOutInfo& Collect, ISessionFoldersHost& Host, std::string ServiceFile = {});
  virtual ~TBaseReadDir();

  // Loaded from the service file on first use.
  TFLCollectOutSessionDSInfo& AllSessions();
  // Registers the session folder (linked into or copied to the output
  // folder when MakeLink is set); a folder that cannot be linked, copied,
  // loaded or described is left out without a word.
  void AddSessionFolder(const std::string& Folder, bool MakeLink, bool Replace);
  // The list as the run last saved it, for a caller that shows it next
  // without reading the file back; none when the run saved nothing.
  std::unique_ptr<TFLCollectOutSessionDSInfo> TakeSavedSessions();

  int32_t CorrectDir = 0;  // complete session folders seen
  int32_t Count = 0;       // session folders added
  bool CheckValue = false;
  // Where a folder lies decides between a link and a copy.
  std::function<TDriveKind(const std::string&)> DriveKind = DriveKindOf;

 protected:
  void SaveAllSessions();

  TCollectOutInfo& FCollect;
  ISessionFoldersHost& FHost;
  std::string FServiceFile;

 private:
  std::unique_ptr<TFLCollectOutSessionDSInfo> FAllSessions;
  bool FSaved = false;
};

// The rescan of the output folder: session folders missing from the list
// are added. Silent (ShowMessageError false): no question, no summary.
class TReadOutDirSelf : public TBaseReadDir {
 public:
  using TBaseReadDir::TBaseReadDir;
  bool ShowMessageError = false;
  // Set from another thread: the rescan ends before the next folder and
  // saves nothing.
  std::atomic<bool> StopRequested{false};
  // 0, or -1 after a failure (shown as an error).
  int Run();
};

// The adding of a chosen folder: one session folder, or every session of
// another output folder ("Out").
class TAddToOutDir : public TBaseReadDir {
 public:
  using TBaseReadDir::TBaseReadDir;
  std::string FileName;
  bool CheckReplace = false;
  // 0; -1 when the chosen folder is the output folder or lies inside it.
  int Run();

 private:
  bool CheckAndAddFolder(const std::string& Folder, bool Single);
  std::vector<std::string> FExisting;
  int FResButton = 0;
  int FAnswerFiles = 0;
};

}  // namespace zavek
