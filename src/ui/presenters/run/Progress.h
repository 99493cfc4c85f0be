#pragma once
// The progress window of a control session ("Индикация процесса контроля")
// without Qt: one row per operation and data set with its files, sizes,
// records, message counts and times, the main and the secondary bar, the
// status panels, the message total, the stop question, and at the end the
// protocol and the statistics. It is the session's display (ISessionShow):
// the window binding shows it modally, and its first activation runs the
// whole session, whose reports come back through ISessionShow.
//
//   TProgressPresenter progress(session, services, view);
//   progress.Prepare(&runner, logger);  // the rows
//   progress.Activate();                // runs the session, then finished
//   progress.Stop();                    // "СТОП": the question, the break
//
// Times are reckoned on the presenter services' clock, so a test moves
// them; the counters and times refresh once a second, never per record.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ui/presenters/common/PresenterServices.h"
#include "ui/presenters/common/ViewRows.h"
#include "ui/presenters/run/ProgressSession.h"

namespace zavek {

// What the presenter asks of its window.
class IProgressView {
 public:
  virtual ~IProgressView() = default;
  // The state below changed: the window shows it again.
  virtual void Refresh() = 0;
  // The window lets the application process pending events (a long step of
  // a session that runs on the windows' thread).
  virtual void ProcessEvents() = 0;
  virtual int ShowModal() = 0;
  virtual void Show() = 0;
  // The window closes (the end of an unattended run, the auto-close).
  virtual void Close() = 0;
  virtual TWindowHandle Handle() = 0;
};

// A bar of the window: range and position.
struct TProgressBarState {
  int32_t Minimum = 0;
  int32_t Maximum = 1000;
  int32_t Position = 0;
  bool Visible = true;
  // The bar's centred text: the percent of the position.
  std::string Text() const;
};

struct TProgressViewState {
  std::string Caption = "Индикация процесса контроля";
  std::string Panels[4];
  TProgressBarState MainBar;
  // The secondary bar on the status bar (hidden until needed).
  TProgressBarState SubBar{0, 100, 0, false};
  std::string MessagesText = "Сообщений, всего: 0";
  bool MessagesRed = false;
  std::string StopCaption = "СТОП";
  bool StopEnabled = false;
  // The stop button closes the window (after the end).
  bool StopCloses = false;
  bool ProtocolEnabled = false;
  bool StatisticsEnabled = false;
  bool CopyEnabled = false;
  // The frame's close box: none while the session runs.
  bool Closable = true;
  bool Finished = false;
  // The button that has the focus at the end: "protocol" or "stop".
  std::string FocusOn;
};

class TProgressPresenter final : public ISessionShow, public IViewRows {
 public:
  static constexpr const char* kCaption = "Индикация процесса контроля";
  static constexpr const char* kBrokenCaption = "Выполнение прервано пользователем";
  static constexpr const char* kFailedCaption = "Выполнение прервано из-за ошибки";
  static constexpr const char* kCloseCaption = "Закрыть";
  static constexpr int kTickMs = 1000;

  TProgressPresenter(IProgressSession& Session, TPresenterServices& Services, IProgressView& View);
  ~TProgressPresenter() override;
  TProgressPresenter(const TProgressPresenter&) = delete;
  TProgressPresenter& operator=(const TProgressPresenter&) = delete;

  // ---- The window's events
  // The first activation runs the session; later ones do nothing.
  void Activate();
  // "СТОП" (Esc): the stop question while the session runs; after the end
  // it closes the window. False: the window stays open.
  bool Stop();
  void ViewProtocol();
  void ViewStatistics();
  // The table as tab-separated text with a header line (Ctrl+C).
  std::string CopyText() const;
  // The window closes.
  void Closed();

  const TProgressViewState& State() const { return FState; }
  // The stop question of the session's stage now; empty for a stage that has
  // none.
  std::string StopQuestion() const;
  // The failure message of a session that ended on an internal failure.
  const std::string& FailureText() const { return FFailure; }
  bool BreakExecSns() const { return fBreakExecSns; }
  int32_t RootRowCount() const { return static_cast<int32_t>(FRows.size()); }
  const TTreeNodeData& RootData(int32_t Index) const;
  int32_t FileRowCount(int32_t Index) const;
  // Column 0 of a root row: "1. Name [state]".
  std::string RootTitle(int32_t Index) const;

  // ---- ISessionShow
  TSessionShowMode GetSessionShowMode() override { return ssmWMain; }
  void Prepare(TOperationMetadata* runner, TLogger2* logger) override;
  void SetCaption(const std::string& caption) override;
  std::string GetCaption() override { return FState.Caption; }
  void FileStarted(const std::string&, int64_t) override {}
  void SetStatusText(const std::string& text, int panel) override;
  void SetFileProgress(int64_t fileSize, int64_t offset, TDateTime startTime, int64_t offsetAddend) override;
  void SetProgress(int64_t total, int64_t position) override;
  void ProgressDone() override;
  void RefreshCounters() override;
  int32_t ShowModal() override { return FView.ShowModal(); }
  void Show() override { FView.Show(); }
  void StopSession(bool value) override;
  void BeginOperation(TMDEOperation* operation) override;
  void EndOperation(TMDEOperation* operation) override;
  void AddFileRow(TMDEOperation* operation, TMDEFileInfo* file) override;
  void FileDone(TMDEOperation* operation, TMDEFileInfo* file) override;
  void SetProtocolProgress(int64_t total, int64_t position) override;
  void ShowAuxProgress(int64_t maximum, bool ownBar) override;
  void HideAuxProgress() override;
  void SetAuxPosition(int64_t position) override;
  int32_t GetProtocolPercent() override { return ProgressPercent(fFileSizeP, fFilePositionP); }
  void SetCurrentOper(TMDEOperation* operation) override { FCurrentOper = operation; }
  TMDEOperation* GetCurrentOper() override { return FCurrentOper; }
  bool GetBreakExecSns() override { return fBreakExecSns; }
  void SetBreakExecSns(bool value) override { fBreakExecSns = value; }
  TWindowHandle GetHandle() override { return FView.Handle(); }
  ISessionShow* GetForm() override { return this; }
  void SetTimerEnabled(bool value) override;
  int64_t GetProgressFileSize() override { return FFileSize; }
  int64_t GetProgressFileOffset() override { return FFileOffset; }
  void SetCurrentNodeData(TTreeNodeData* data) override { FCurrentNodeData = data; }
  TTreeNodeData* GetCurrentNodeData() override { return FCurrentNodeData; }

  // ---- IViewRows: root rows and their file rows
  int ColumnCount() const override;
  TViewColumn Column(int Column) const override;
  int RowCount(TRowKey Parent) const override;
  TRowKey Row(TRowKey Parent, int Index) const override;
  TRowKey ParentOf(TRowKey Row) const override;
  int IndexOf(TRowKey Row) const override;
  std::string Text(TRowKey Row, int Column) const override;

  // The clock's tick (also once at the end of the session).
  void Tick();

 private:
  struct TRow;
  struct TFileRow;
  void BuildRows();
  void SetFinishedState(bool Finished);
  TRow* RowOf(TRowKey Key) const;
  TFileRow* FileRowOf(TRowKey Key) const;
  TRow* FirstRowOf(TMDEOperation* Operation) const;
  void RemoveFileRows(TRow& Row);
  void ChangedRow(const TRow& Row) const;
  TDateTime NowDT() const;
  void SetMessages(int64_t Count, bool RedAboveZero);

  IProgressSession& FSession;
  TPresenterServices& FServices;
  IProgressView& FView;
  TProgressViewState FState;
  std::vector<std::unique_ptr<TRow>> FRows;
  TRow* FCurrentRow = nullptr;
  TTreeNodeData* FCurrentNodeData = nullptr;
  TMDEOperation* FCurrentOper = nullptr;
  bool FPrepared = false;
  bool FActFlag = false;
  bool FRunning = false;
  bool fBreakExecSns = false;
  bool FMainIsSub = false;
  bool fSmallBar = false;
  TDateTime FStartTime = 0;
  int64_t FFileSize = 0;
  int64_t FFileOffset = 0;
  int64_t fFileSizeP = 0;
  int64_t fFilePositionP = 0;
  int64_t FAverageSpeed = 0;
  int64_t FStat02ErrorCount = -1;
  int64_t FCountErrorRS = 0;
  std::string FFailure;
  IScheduler::TTimerId FTimer = 0;
};

// The clock's time as the session's date-time (local time, days since
// 30.12.1899).
TDateTime DateTimeOfClock(std::chrono::system_clock::time_point Time);

}  // namespace zavek
