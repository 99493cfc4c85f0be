#pragma once
// A scripted control session for the progress window: the operations and
// data sets it opens with, the counters it reports, its break and pause
// flags, and a script that plays the session's reports on the display as
// the session engine makes them. And a view that counts what it was asked.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/presenters/run/Progress.h"

namespace zavek::test {

// Operations and files are only compared by the window: distinct addresses
// stand for them.
struct TOpaqueSlots {
  alignas(8) char Ops[8][8] = {};
  alignas(8) char Files[8][8] = {};
  TMDEOperation* Op(int i) { return reinterpret_cast<TMDEOperation*>(Ops[i]); }
  TMDEFileInfo* File(int i) { return reinterpret_cast<TMDEFileInfo*>(Files[i]); }
};

class TFakeProgressSession final : public IProgressSession {
 public:
  std::vector<TProgressOperation> Ops;
  std::map<TMDEOperation*, bool> NotExecutable;
  std::function<void(ISessionShow&)> Script;
  int64_t Records = 0, Total = 0, SignificantRS = 0;
  TProgressOperationCounts Counts;
  bool fBreakRead = false, fBreakExecSns = false, Formed = true, fAutoClose = false, fCloseWhenDone = false;
  enumModeControl fStage = mcLOGICAL_INTEGRITY;
  std::string Failure;
  std::vector<bool> Pauses;
  std::vector<std::string> Protocols{"/out/S1/ProtocolDM.txt"};
  std::vector<std::string> Shown;
  int Statistics = 0, StatSaved = 0, AfterRuns = 0, AfterFailures = 0, Aborts = 0;

  std::vector<TProgressOperation> Operations() override { return Ops; }
  bool CanExec(TMDEOperation* Operation) override { return !NotExecutable[Operation]; }
  const TProgressOperation* Find(TMDEOperation* Operation) const {
    for (const auto& o : Ops)
      if (o.Operation == Operation) return &o;
    return nullptr;
  }
  bool HasDataSets(TMDEOperation* Operation) override {
    const TProgressOperation* o = Find(Operation);
    return o && !o->DataSets.empty();
  }
  bool HasFiles(TMDEOperation* Operation) override {
    const TProgressOperation* o = Find(Operation);
    if (!o) return false;
    for (const auto& d : o->DataSets)
      if (d.FileCount > 0) return true;
    return false;
  }
  std::string FileName(TMDEFileInfo*) override { return FileText; }
  int64_t FileSize(TMDEFileInfo*) override { return FileBytes; }
  std::string FileText = "/data/CL_1.TXT";
  int64_t FileBytes = 1234567;
  int64_t CurrentRecords() override { return Records; }
  bool HasCurrentOperationLog() override { return true; }
  int64_t XmlElements() override { return 0; }
  int64_t XmlErrors() override { return 0; }
  TProgressOperationCounts OperationCounts(TMDEOperation*) override { return Counts; }
  int64_t SignificantReserved() override { return SignificantRS; }
  int64_t TotalMessages() override { return Total; }
  bool BreakRead() override { return fBreakRead; }
  bool BreakExecSns() override { return fBreakExecSns; }
  void Break() override { fBreakRead = fBreakExecSns = true; }
  void SetPaused(bool Paused) override { Pauses.push_back(Paused); }
  enumModeControl Stage() override { return fStage; }
  std::string FailureText() override { return Failure; }
  bool ProtocolsFormed() override { return Formed && !fBreakExecSns; }
  bool AutoClose() override { return fAutoClose; }
  bool CloseWhenDone() override { return fCloseWhenDone; }
  bool IsThreadMode() override { return true; }
  void Run(ISessionShow& Show) override {
    if (Script) Script(Show);
  }
  void AfterFailure() override { ++AfterFailures; }
  void AfterRun() override { ++AfterRuns; }
  void AbortExtraction() override { ++Aborts; }
  void SaveStatInfo() override { ++StatSaved; }
  void WindowClosed() override {}
  std::vector<std::string> ProtocolFiles() override { return Protocols; }
  void ShowProtocol(const std::vector<std::string>& Entries, TWindowHandle) override { Shown = Entries; }
  void ShowStatistics(TWindowHandle) override { ++Statistics; }
};

class TFakeProgressView final : public IProgressView {
 public:
  void Refresh() override { ++Refreshes; }
  void ProcessEvents() override { ++Pumps; }
  int ShowModal() override { return 0; }
  void Show() override {}
  void Close() override { ++Closes; }
  TWindowHandle Handle() override { return 77; }
  int Refreshes = 0, Pumps = 0, Closes = 0;
};

}  // namespace zavek::test
