/*
 * Calls and FileProgress grow in call order and are not cleared here, so a test hands the object
 * to the code it exercises and then compares both vectors with the sequence it expects. The
 * getters answer with neutral values (zero, false, null or an empty string), except the mode,
 * which a test can set beforehand through the public field.
 */
#pragma once
// A session display that records what a test looks at: captions and the
// secondary progress as lines of text, the file progress as pairs of size
// and offset. Everything else is accepted and dropped.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vocabulary/SessionShow.h"

namespace zavek {

class TRecordingShow final : public ISessionShow {
 public:
  std::vector<std::string> Calls;
  std::vector<std::pair<int64_t, int64_t>> FileProgress;
  TSessionShowMode Mode{};
  TSessionShowMode GetSessionShowMode() override { return Mode; }
  void Prepare(TOperationMetadata*, TLogger2*) override {}
  void SetCaption(const std::string& c) override { Calls.push_back("caption " + c); }
  std::string GetCaption() override { return {}; }
  void FileStarted(const std::string&, int64_t) override {}
  void SetStatusText(const std::string&, int) override {}
  // The recorded offset is the sum of both parts: offset 100 with addend 20 gives 120 beside the
  // size. The time argument is dropped.
  void SetFileProgress(int64_t size, int64_t offset, TDateTime, int64_t addend) override {
    FileProgress.emplace_back(size, offset + addend);
  }
  void SetProgress(int64_t, int64_t) override {}
  void ProgressDone() override {}
  void RefreshCounters() override {}
  int32_t ShowModal() override { return 0; }
  void Show() override {}
  void StopSession(bool) override {}
  void BeginOperation(TMDEOperation*) override {}
  void EndOperation(TMDEOperation*) override {}
  void AddFileRow(TMDEOperation*, TMDEFileInfo*) override {}
  void FileDone(TMDEOperation*, TMDEFileInfo*) override {}
  void SetProtocolProgress(int64_t, int64_t) override {}
  // The flag becomes the last word: max 10 gives "start 10 own" or "start 10 main". Sharing one
  // list with the captions keeps their relative order checkable.
  void ShowAuxProgress(int64_t max, bool own) override {
    Calls.push_back("start " + std::to_string(max) + (own ? " own" : " main"));
  }
  void HideAuxProgress() override { Calls.push_back("stop"); }
  void SetAuxPosition(int64_t p) override { Calls.push_back("at " + std::to_string(p)); }
  int32_t GetProtocolPercent() override { return 0; }
  void SetCurrentOper(TMDEOperation*) override {}
  TMDEOperation* GetCurrentOper() override { return nullptr; }
  bool GetBreakExecSns() override { return false; }
  void SetBreakExecSns(bool) override {}
  TWindowHandle GetHandle() override { return 0; }
  ISessionShow* GetForm() override { return nullptr; }
  void SetTimerEnabled(bool) override {}
  int64_t GetProgressFileSize() override { return 0; }
  int64_t GetProgressFileOffset() override { return 0; }
  void SetCurrentNodeData(TTreeNodeData*) override {}
  TTreeNodeData* GetCurrentNodeData() override { return nullptr; }
};

}  // namespace zavek
