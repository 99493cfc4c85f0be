#pragma once
// The job file of the hidden control run ("-CONSILENS -INI job.xml") and the
// run's steps. The job names the CFG, the data files with their data sets
// and stated hash values, and three switches:
//
//   <Job>
//     <ConfigFile>/srv/zavek/Metadata/KO/KO_CL.cfg</ConfigFile>
//     <HashCtrl>ON</HashCtrl>              hashes, then the control run
//     <HashCtrl_Err_Show>ON</HashCtrl_Err_Show>
//     <BATCH_RES_SHOW>ON</BATCH_RES_SHOW>
//     <DATA>
//       <File1><Path>/in/a.xml</Path><DataSet>ko_cl</DataSet><HashEntry>AB..</HashEntry></File1>
//     </DATA>
//   </Job>
//
// Only the document element's direct children count, each by its name (the
// first of a name); switch texts and data-set names are upper-cased. The
// file is read through the platform's DOM: no network, no DTD, no entities
// expanded.
#include <string>
#include <vector>

#include "platform/Exception.h"

namespace zavek {

class TAppParams;

class EHiddenRunJob : public Exception {
 public:
  using Exception::Exception;
};

struct THiddenRunItem {
  std::string Path;
  std::string DataSet;  // upper-cased
  std::string HashEntry;
};

struct THiddenRunJob {
  bool HasConfigFile = false, HasHashCtrl = false, HasHashCtrlErrShow = false, HasBatchResShow = false,
       HasData = false;
  std::string ConfigFile;
  std::string HashCtrl, HashCtrlErrShow, BatchResShow;  // upper-cased
  std::vector<THiddenRunItem> Data;
  bool HashOn() const { return HashCtrl == "ON"; }
};

// The job in the bytes of its file; a file that is not well-formed raises
// EHiddenRunJob with the parser's message.
THiddenRunJob ReadHiddenRunJob(const std::string& Bytes);

// What the run needs of the program's main window and session.
// The protocol switches a hidden run takes from its command line instead of
// the CFG's, as the batch run does.
struct THiddenRunProtocolSwitches {
  bool WarnOn = true;
  bool NesootvOn = true;
};

class IHiddenRunHost {
 public:
  virtual ~IHiddenRunHost() = default;
  // The run parameters of the window the job runs in: the job's switches
  // (hash control, its error display, the result form) go there, and the
  // hash calculation and the control run read them.
  virtual TAppParams& Params() = 0;
  // A new session with everything cleared.
  virtual void NewSession() = 0;
  virtual bool FileExists(const std::string& Path) = 0;
  // "Metadata/Default.cfg" below the program folder.
  virtual std::string DefaultCfg() = 0;
  // Loads the CFG and builds the project from it; false with the reason.
  virtual bool LoadCfg(const std::string& Path, std::string& Error) = 0;
  // The loaded project's protocols follow the run's switches: warnings and
  // mismatches as given, the header and the list of downloads on, no
  // physical-integrity part, the decision-making form.
  virtual void ApplyBatchSettings(const THiddenRunProtocolSwitches& Switches) = 0;
  // The first file makes the carrier over its folder, every later one joins
  // it; then the file is linked to the one data set that accepts its name,
  // else to the data set of that name. False when no data set takes it.
  virtual bool AddAndLink(int Index, const THiddenRunItem& Item) = 0;
  // Runs the hash calculation and returns once every task has ended.
  virtual void ComputeHashes() = 0;
  // The control run; false when it did not run to its end.
  virtual bool RunControl() = 0;
  // A line for standard output with the console switch.
  virtual void Console(const std::string& Text) = 0;
};

// The run's steps; the exit status (0, or the batch failure).
int RunHiddenJob(const std::string& JobFile, IHiddenRunHost& Host);
int RunHiddenJob(const THiddenRunJob& Job, IHiddenRunHost& Host);

}  // namespace zavek
