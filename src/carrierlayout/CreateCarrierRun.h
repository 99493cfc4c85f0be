#pragma once
// The creation of output carriers from the control sessions a user chose:
// the sessions are read from their folders, their files collected, the user
// sees the files whose carrier path would be too long, the files are laid
// out on carriers of the media type and the carriers get their service
// folders. The run works on a worker thread of its own; what a window shows
// (status line, progress, the over-long path list) goes through an observer,
// called on the thread that started the run.
//
//   TCarrierCreateRun run(host, observer, context.Folders().Temp());
//   run.MediaType = estCD;
//   run.Sessions.push_back({"/data/sessions/", "2026-04-15", {}});
//   int result = run.Execute();   // 1 done, -1 failed or broken off
//   // from a button while it runs: run.Cancel();
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "carrierlayout/CarrierLayout.h"

namespace zavek {

class TFLCollectSimpleDS;

// A ticked session of the session tree.
struct TChosenSession {
  std::string SnsPath;  // the folder of the session folders, with its delimiter
  std::string SnsName;  // the session folder's name
  // The data sets whose node is not ticked: their operations are left out.
  std::vector<std::string> UncheckedDataSets;
  // A session node without data-set nodes stays an empty item.
  bool HasDataSetNodes = true;
  // The session record's data sets, flagged on a name conflict; may be unset.
  TFLCollectSimpleDS* DataSets = nullptr;
};

class ICarrierCreateObserver {
 public:
  virtual ~ICarrierCreateObserver() = default;
  // The status line.
  virtual void SetStatus(const std::string& Text) = 0;
  // The over-long paths; false stops the run before anything is laid out.
  virtual bool ConfirmLongPaths(const TLongPathList& List) = 0;
  // The overall progress: its maximum and one step.
  virtual void ProgressMax(int Value) { (void)Value; }
  virtual void ProgressStep() {}
};

class TCarrierCreateRun {
 public:
  // ServiceFolder: that of the run it works for (TempDir), where the files
  // of archives are unpacked and packed on their way to a carrier.
  TCarrierCreateRun(ICarrierLayoutHost& Host, ICarrierCreateObserver& Observer, std::string ServiceFolder);

  int MediaType = estNone;
  std::vector<TChosenSession> Sessions;
  std::string OutFolder;  // "_OutCD/" of the program folder
  std::string TempDir;    // the run's service folder
  // Loads a session's project and carriers from the session folder; by
  // default "Project.xml" and "ReestrQuery.xml".
  std::function<void(TMDLocationItemProjects& Item)> LoadSession;

  // Runs the creation on its worker and waits for it, serving the main
  // thread's queue meanwhile. 1 when the run ended without a reported
  // failure, -1 when it failed on a name conflict, a missing file or an
  // unpacking failure, or when it was broken off. A run with no session, or
  // whose sessions hold no file for a carrier, lays out nothing: it warns
  // and gives -1, never the success text.
  int Execute();
  // From any thread while the run works: the current extraction and the
  // next packing stop, the current packing goes to its end.
  void Cancel();

  const std::string& RootDir() const { return fRootDir; }
  // The run's date-and-time folder once the run has logged its start (past
  // the over-long paths); empty before, and when it never got there.
  const std::string& RunName() const { return fRunName; }
  const std::string& Status() const { return fStatus; }

 private:
  int Worker();
  void Create();
  void ReadSessions(TMDLocationCollectProjects& Collect);
  void ReadSession(TMDLocationCollectProjects& Collect, const TChosenSession& Session);
  void SetStatus(const std::string& Text);
  // Ends a run that has nothing to lay out: told, logged, and -1.
  void Refuse(const char* Text);

  ICarrierLayoutHost& FHost;
  ICarrierCreateObserver& FObserver;
  std::atomic<bool> FTerminated{false};
  std::atomic<int> FCloseValue{0};
  int fProgressMax = 0;
  std::string fRootDir;
  std::string fRunName;
  std::string fStatus;
  const TChosenSession* FocusedNode = nullptr;
  TMDLocationProjects* fLocationProjects = nullptr;
};

// The texts of the run's end.
inline constexpr const char* kCarrierDone = "Носитель успешно сформирован.";
inline constexpr const char* kCarrierProblems =
    "При формировании носителя возникли проблемы - детальная информация помещена в zavek.log.";
inline constexpr const char* kCarrierBrokenOff = "Пользователь прервал формирование носителя.";
inline constexpr const char* kCarrierNoSession = "Не выбран ни один сеанс для формирования носителя.";
inline constexpr const char* kCarrierNoFiles = "В выбранных сеансах нет файлов для формирования носителя.";

}  // namespace zavek
