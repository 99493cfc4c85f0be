#pragma once
// The physical-integrity list without its window: the carriers of a session
// with their files, the hash calculation started and stopped over them, the
// confirmation of stated against computed values, and the export of the list
// to a workbook. The window binds to it; a hidden control run uses it alone
// (ShowInputHash).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "integrity/HashManager.h"

namespace zavek {

class TMDFile;

// A carrier as the list shows it.
struct TInputHashCarrier {
  std::string OutDirectoryCDInf;
  std::vector<TMDFile*> Files;
};

struct TInputHashRow {
  int Carrier = 0;          // position from 0
  int File = -1;            // position in the carrier from 0; -1 for the carrier row
  TMDFile* MDFile = nullptr;
};

// The file rows are checked against an inventory (carriers) or files are
// hashed one by one.
enum enumIHMode { smCheckFiles, smCheckCarriers };

class TInputHash {
 public:
  struct TSettings {
    enumIHMode IHMode = smCheckFiles;
    // "Соответствие" and the stated value are shown.
    bool ColInputVisible = false;
    THashManagerSetup Manager;
    // The run asks for the error display of the hash control ("-HASHCTRL"
    // with its error keys): the hidden run shows what it left unconfirmed.
    bool ShowUnconfirmed = false;
    // The session logger's start and finish times of the calculation.
    std::function<void(bool finished)> MarkCalcTime;
  };

  TInputHash(std::vector<TInputHashCarrier> carriers, TSettings settings);
  ~TInputHash();

  // The rows: with IndexPage 1 the files linked to a data set, with 0 every
  // file (SelectOnly: the selected ones), with any other page none; a
  // carrier without file rows is left out.
  void UpdateView(bool SelectOnly, int IndexPage);
  const std::vector<TInputHashRow>& Rows() const { return FRows; }

  // Some listed file that exists and is not damaged still lacks a value.
  bool HashesComplete();
  // The files the last calculation failed to hash or unpack (0 before any).
  int ErrorCount() const { return FErrorCount; }
  // The start button: false when the tool is missing (nothing starts).
  bool StartHashCalc();
  // The stop button: stops the run and frees the manager.
  void StopHashCalc();
  void AbortOperation();
  bool Running() const { return FRunning; }
  // The final check after a run; sets EndWork when values do not match.
  void FinishCalculation();
  void ClearList();
  void ConfirmAll();
  // With the carrier switch and single files: true at once.
  bool AllConfirmed(bool carrierSwitch) const;
  // A stated value typed in: stored in capitals, confirmed when it equals the
  // computed value.
  void EditHashEntry(TMDFile& file, const std::string& text);
  void ToggleConfirm(TMDFile& file);
  // Writes the list to an .xlsx file; false when the save failed.
  bool ExportExcel(const std::string& fileName);

  bool EndWork() const { return flgEndWork; }
  bool CanceledByUser() const { return pushStop; }
  THashManager* Manager() { return CalculateHash.get(); }
  TMessageQueue& MainQueue() { return *FSettings.Manager.MainQueue; }
  // Stops a run still going, waits for its tasks and frees the manager.
  void ReleaseManager();
  // The user's messages of the list (warnings and information), in order.
  std::vector<std::string> Messages;
  // Called on the main queue's thread once a run has ended (a window
  // follows the end without asking).
  std::function<void()> OnStopped;

  const std::vector<TInputHashCarrier>& Carriers() const { return FCarriers; }
  const TSettings& Settings() const { return FSettings; }
  // The progress of the next runs; the list keeps it until every run's
  // manager has gone, so the manager's thread never reaches a freed one.
  // A progress that is also an IArchiveProgress counts each member's
  // unpacking too.
  void SetProgress(std::shared_ptr<IHashProgress> Progress) {
    FProgress = std::move(Progress);
    FSettings.Manager.Progress = FProgress.get();
    FSettings.Manager.ArchiveProgress = dynamic_cast<IArchiveProgress*>(FProgress.get());
  }

 private:
  void CreateNewTasks();
  void HashCalcStopped();
  std::vector<TMDFile*> ListedFiles() const;

  std::vector<TInputHashCarrier> FCarriers;
  TSettings FSettings;
  std::shared_ptr<IHashProgress> FProgress;
  std::vector<TInputHashRow> FRows;
  std::unique_ptr<THashManager> CalculateHash;
  bool flgEndWork = false;
  bool pushStop = false;
  bool hotClear = false;
  bool FRunning = false;
  int FErrorCount = 0;
};

// The hidden control run: starts the calculation, waits on the main queue
// until it has ended, then, when the settings ask for the error display and
// some value is missing or not confirmed, runs the final check and calls
// showModal. Returns 2 (cancel), as the hidden window does.
int ShowInputHashHidden(TInputHash& view, bool SelectOnly, int IndexPage,
                        const std::function<int(TInputHash&)>& showModal);

}  // namespace zavek
