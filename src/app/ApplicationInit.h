#pragma once
// The application object: the owner of the current session state (the
// current project) in every start mode, reached by the batch run, the
// protocols and the project through ApplicationInitInstance. It checks at
// start that the templates, reference directories and default CFG files the
// program carries are present, restores the missing ones, and raises the
// progress and update events of long work on the main thread whatever thread
// reports them.
//
//   TMDApplicationInit app(&mainQueue);       // publishes itself
//   if (!app.Init(false)) ShowDamaged(app.FilesErrorLoad());
//   app.GetCurrProject()->LoadMetadataTambrix(cfg);
//   project.Run(true, app.Run());             // the run's context
//
// It also carries the run context its sessions run in: the one start-up
// gives it, else the program's own (the run parameters and the session
// services start-up filled), so that the windows and automation objects
// built over an application object reach their run through it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/AppProject.h"
#include "session/RunContext.h"
#include "metadata/cfg/ClassFixedError.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDCarrierSession;
class TMessageQueue;

// The application status (the names of the automation status, plus 8 and 9
// for a database that the output needs but that is not connected).
enum TAppStatus : int32_t {
  soNone = 0,
  soSelectFolder = 1,
  soLinkData = 2,
  soUnknown = 3,
  soClose = 4,
  soStartControl = 5,
  soError = 6,
  soCanceled = 7,
};

class TMDApplicationInit {
 public:
  using TBeginProgress = std::function<void(int32_t Max, const std::string& Caption)>;
  using TIncProgress = std::function<void(int32_t Value)>;
  using TEndProgress = std::function<void()>;
  using TSetCaptionProgress = std::function<void(const std::string& Value, int32_t Max)>;
  using TNotifyEvent = std::function<void(TMDApplicationInit& Sender)>;

  // mainQueue: the queue the main thread serves; events raised on another
  // thread are handed to it and waited for. Without one, every event runs on
  // the thread that raises it. Publishes the instance and its database
  // error list, and sets Status 3.
  explicit TMDApplicationInit(TMessageQueue* mainQueue = nullptr);
  // The same in the run context given, which must outlive the object.
  explicit TMDApplicationInit(TRunContext& Run, TMessageQueue* mainQueue = nullptr);
  // Withdraws the instance and its error list when they are the published
  // ones, so nobody reaches a freed object through ApplicationInitInstance
  // or ErrorListFromBD.
  ~TMDApplicationInit();
  TMDApplicationInit(const TMDApplicationInit&) = delete;
  TMDApplicationInit& operator=(const TMDApplicationInit&) = delete;

  // Checks the carried files (CheckTemplates, whose failure passes), loads
  // the service files of the current project and sets the session type from
  // the work mode. False when a service file was damaged: it is logged,
  // removed and listed in FilesErrorLoad.
  bool Init(bool LoadProjectXml);

  // Keeps the session for the next start: the current project as its
  // "Project.xml" and the carriers as "ReestrQuery.xml" of the program
  // folder, which Init(true) reads back. Main thread only; a file that
  // cannot be written raises with the system's message (the other file is
  // still written).
  void SaveAppParam();
  // Reads "ReestrQuery.xml" of the program folder into the carriers on a
  // thread of its own, under the wait animation, while the main thread
  // serves its queue, then checks that their files are still there. A
  // missing file is no failure; false when it could not be read.
  bool LoadCarriers();

  // The context of the sessions this application object runs.
  TRunContext& Run() { return *FRun; }

  // The current project; raises "Ошибка получения текущего проекта
  // TMDApplicationInit.GetCurrProject" when it cannot be had.
  IAppProject* GetCurrProject();
  // A new project from the installed factory replaces the current one.
  void NewProject();

  // The carriers of the session: the folders and files added to it, which
  // the project's links bind to data sets.
  TMDCarrierSession& CarrierSession() { return *fCarrierSession; }
  // A new, empty carrier session; the project must have let go of the old
  // one's files first (its Clean).
  void ClearCarrierSession();
  // Takes the main window's handlers off the model: the current project's
  // OnLoadCFGFile and OnBuildTambrix and the carrier collection's
  // OnAddCarrier and OnDeleteCarrier (the metadata editor then works on the
  // project without the window following it). The progress and update
  // events stay bound.
  void ClearEvents();

  // Set when the user tried to close the main window while an automation
  // client owns the program (the window stays open); the client reads and
  // resets it as CloseReqFlag.
  bool CloseRequest() const { return fCloseRequest.load(); }
  void SetCloseRequest(bool Value) { fCloseRequest = Value; }

  int32_t Status() const { return fStatus; }
  void SetStatus(int32_t value) { fStatus = value; }
  enumSessionType SessionType() const { return fSessionType; }

  const std::string& FilesErrorLoad() const { return FFilestErrorLoad; }
  // An empty stored list restarts the count; a different text replaces it
  // and counts one more.
  void SetFilesErrorLoad(const std::string& Value);
  int32_t FilesErrorCount() const { return FFilestErrorCount; }

  // The list of database failures. The object owns it and, while it lives,
  // installs it as the list every area reports into (SetErrorListFromBD).
  TClassFixedError& ErrorListFromBD() { return FErrorListFromBD; }

  // ---- Events of long work, always run on the main thread.
  TBeginProgress OnBeginProgress;
  TIncProgress OnIncProgress;
  TEndProgress OnEndProgress;
  TSetCaptionProgress OnSetCaptionProgress;
  TNotifyEvent OnBeginUpdate;
  TNotifyEvent OnEndUpdate;
  void BeginProgress(int32_t Max, const std::string& Caption);
  void IncProgress(int32_t Value);
  void EndProgress();
  void SetCaptionProgress(const std::string& Value, int32_t Max);
  // Count the open updates (UpdateNestingCount) and raise their events.
  void BeginUpdate();
  void EndUpdate();

  // Restores the carried files that are missing: the templates in "Forms/",
  // the reference directories in "Sprav/", the default CFG files and schemas
  // in "Metadata/" (those rewritten when Replace). A carried file that cannot
  // be restored raises "Отсутствует шаблон протокола %s" (or the text of its
  // kind). Files of parts this build does not carry are left to those parts.
  static void CheckTemplates(bool Replace);
  // "Metadata/<DirName>/<ResName>" from the resource "F" + the name without
  // ".", blanks and brackets, upper-cased. Raises "Отсутствуют метаданные %s"
  // when there is no such resource or it cannot be written.
  static void RestoreFileFromResource(const std::string& ResName, const std::string& DirName, bool Replace);

 private:
  void RunOnMain(const std::function<void()>& call);
  void DamagedServiceFile(const std::string& fileName, bool& result);

  // The carriers the project's file links resolve against: a project read
  // from its file names its linked files, which are found among these.
  class TCarrierLinks;
  std::unique_ptr<TCarrierLinks> FCarrierLinks;
  TMDApplicationInit(std::unique_ptr<TRunContext> OwnRun, TRunContext* Run, TMessageQueue* mainQueue);
  // The program's context when start-up gave none.
  std::unique_ptr<TRunContext> FOwnRun;
  TRunContext* FRun;
  TMessageQueue* FMainQueue;
  TClassFixedError FErrorListFromBD;
  IClassFixedError* FErrorListBefore = nullptr;
  // Before the project: its links point at the carriers' files, so the
  // carriers go after it.
  std::unique_ptr<TMDCarrierSession> fCarrierSession;
  std::unique_ptr<IAppProject> FProject;
  enumSessionType fSessionType = stLvlKO;
  int32_t fStatus = soNone;
  std::atomic<bool> fCloseRequest{false};
  std::string FFilestErrorLoad;
  int32_t FFilestErrorCount = 0;
};

// The published instance; null before the first one and after it is gone.
TMDApplicationInit* ApplicationInitInstance();
// The count of open BeginUpdate calls, never below 0.
int32_t UpdateNestingCount();

}  // namespace zavek
