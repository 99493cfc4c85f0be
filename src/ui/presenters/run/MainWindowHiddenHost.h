#pragma once
// The main window's side of the hidden control run ("-CONSILENS -INI
// job.xml"): the window's project and carriers take the job's CFG and files,
// the hash list computes the hashes without its window, and the control run
// goes through the window's run.
//
//   TMainWindowHiddenHost host(window, &app, params, jobFolder, hooks);   // window: IProjectApplication
//   return RunHiddenJob(params.ZavekINIFile, host);
#include <functional>
#include <memory>
#include <string>

#include "ui/presenters/run/HiddenRunJob.h"

namespace zavek {

class IProjectApplication;
class TMDApplicationInit;
class TInputHash;
class TMDCarrier;
class TMDFile;
class TMessageQueue;

// What the host asks of the window program.
struct TMainWindowHiddenHooks {
  // The control run of the window; none: the current project's run.
  std::function<bool()> RunControl;
  // The hash list's window, when the run parameters ask for the errors to
  // be shown; none shows nothing.
  std::function<int(TInputHash&)> ShowHashErrors;
  // A line on standard output; none: printed there.
  std::function<void(const std::string&)> Console;
  // Where the hash tasks end; none: the main thread's queue.
  TMessageQueue* MainQueue = nullptr;
  // The hash tool; "" the one in the program folder.
  std::string HashTool;
};

class TMainWindowHiddenHost final : public IHiddenRunHost {
 public:
  using THooks = TMainWindowHiddenHooks;

  // App: the application object whose project the window shows and in
  // whose run the control goes (none: no CFG loads and no run starts).
  // Params: the window's run parameters. Relative paths of the job are
  // read against JobFolder (the job file's folder), as the batch run reads
  // those of its parameters file.
  TMainWindowHiddenHost(IProjectApplication& Window, TMDApplicationInit* App, TAppParams& Params, std::string JobFolder,
                        THooks Hooks = {});
  ~TMainWindowHiddenHost() override;

  TAppParams& Params() override { return FParams; }
  void NewSession() override;
  bool FileExists(const std::string& Path) override;
  std::string DefaultCfg() override;
  bool LoadCfg(const std::string& Path, std::string& Error) override;
  void ApplyBatchSettings(const THiddenRunProtocolSwitches& Switches) override;
  bool AddAndLink(int Index, const THiddenRunItem& Item) override;
  void ComputeHashes() override;
  bool RunControl() override;
  void Console(const std::string& Text) override;

  // The path as the job means it.
  std::string Resolve(const std::string& Path) const;
  // The carrier the job's files go into; none before the first file.
  TMDCarrier* Carrier() const { return FCarrier; }

 private:
  IProjectApplication& FWindow;
  TMDApplicationInit* FApp;
  TAppParams& FParams;
  std::string FJobFolder;
  THooks FHooks;
  TMDCarrier* FCarrier = nullptr;
};

}  // namespace zavek
