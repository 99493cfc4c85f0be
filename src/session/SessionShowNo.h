#pragma once
// The display of a session that runs without a window (the hidden control
// run and silent batch runs). It accepts every display call, keeps the few
// values the session or an automation client reads back (the file progress,
// the last progress pair and the break request) and ignores the rest.
#include <cstdint>
#include <string>

#include "vocabulary/SessionShow.h"

namespace zavek {

class TSessionShowNo final : public ISessionShow {
 public:
  TSessionShowNo() = default;

  TSessionShowMode GetSessionShowMode() override { return FSessionShowMode; }
  void Prepare(TOperationMetadata*, TLogger2*) override {}
  void SetCaption(const std::string&) override {}
  std::string GetCaption() override { return {}; }
  void FileStarted(const std::string&, int64_t) override {}
  void SetStatusText(const std::string&, int) override {}
  void SetFileProgress(int64_t fileSize, int64_t offset, TDateTime startTime, int64_t offsetAddend) override;
  void SetProgress(int64_t total, int64_t position) override;
  void ProgressDone() override {}
  void RefreshCounters() override {}
  int32_t ShowModal() override { return 0; }
  void Show() override {}
  void StopSession(bool) override {}
  void BeginOperation(TMDEOperation*) override {}
  void EndOperation(TMDEOperation*) override {}
  void AddFileRow(TMDEOperation*, TMDEFileInfo*) override {}
  void FileDone(TMDEOperation*, TMDEFileInfo*) override {}
  void SetProtocolProgress(int64_t total, int64_t position) override;
  void ShowAuxProgress(int64_t, bool) override {}
  void HideAuxProgress() override {}
  void SetAuxPosition(int64_t) override {}
  int32_t GetProtocolPercent() override { return ProgressPercent(fFileSizeP, fFileOffsetP); }
  void SetCurrentOper(TMDEOperation*) override {}
  TMDEOperation* GetCurrentOper() override { return nullptr; }
  bool GetBreakExecSns() override { return fBreakExecSns; }
  void SetBreakExecSns(bool value) override { fBreakExecSns = value; }
  TWindowHandle GetHandle() override { return 0; }
  ISessionShow* GetForm() override { return nullptr; }
  void SetTimerEnabled(bool) override {}
  int64_t GetProgressFileSize() override { return FFileSize; }
  int64_t GetProgressFileOffset() override { return FFileOffset; }
  void SetCurrentNodeData(TTreeNodeData*) override {}
  TTreeNodeData* GetCurrentNodeData() override { return nullptr; }

 private:
  int64_t FFileSize = 0;
  int64_t FFileOffset = 0;
  TSessionShowMode FSessionShowMode = ssmNo;
  int64_t fFileOffsetP = 0;
  int64_t fFileSizeP = 0;
  bool fBreakExecSns = false;
};

}  // namespace zavek
