#pragma once
// The progress window of a control session ("Индикация процесса контроля")
// over TProgressPresenter, and the session's window seam that makes it. The
// window is shown modally; its first show queues the session's start, so the
// whole session runs inside the window's loop and the window stays live
// while it runs.
//
// Object names: "VirtualStringTree1", "ButtonCPUUsage", "Label1",
// "bViewStatistics", "ButtonViewProtocol", "ButtonStop1",
// "ProgressBarProgress", "GroupBoxCPUUsage", "stBar", "PB".
//
//   TQtSessionWindow seam;               // at start-up
//   ProgramMain(args, &seam);          // the program's sessions show in it
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QtWidgets/QDialog>

#include "session/SessionSeams.h"
#include "ui/presenters/run/CpuLoad.h"
#include "ui/presenters/run/Progress.h"
#include "ui/qt/DialogHost.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace zavek {

class TRowsModel;

// One processor's load as a line over the last seconds.
class TCpuScope final : public QWidget {
 public:
  explicit TCpuScope(QWidget* Parent = nullptr);
  void AddLoad(double Load);

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  std::vector<double> FLoads;
};

class TProgressWindow final : public QDialog, public IProgressView {
 public:
  TProgressWindow(IProgressSession& Session, TPresenterServices& Services, QWidget* Parent = nullptr,
                  TCpuLoadProbe::TReadStat ReadStat = {});
  ~TProgressWindow() override;

  TProgressPresenter& Presenter() { return *FPresenter; }
  // The CPU group shows or hides ("Использование ЦПУ").
  void ToggleCpuUsage();
  bool CpuUsageShown() const { return FCpuShown; }
  int CpuScopeCount() const { return static_cast<int>(FScopes.size()); }

  // IProgressView
  void Refresh() override;
  void ProcessEvents() override;
  int ShowModal() override;
  void Show() override { show(); }
  void Close() override;
  TWindowHandle Handle() override { return WindowHandleOf(this); }

  // Esc is "СТОП".
  void reject() override;

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void BuildTree();
  void BuildStatusBar();
  void BuildCpuScopes();
  void SampleCpu();
  void PlaceSubBar();

  std::unique_ptr<TProgressPresenter> FPresenter;
  TPresenterServices& FServices;
  std::unique_ptr<TRowsModel> FModel;
  QTreeView* FTree = nullptr;
  QPushButton* FCpuButton = nullptr;
  QLabel* FMessages = nullptr;
  QPushButton* FStatistics = nullptr;
  QPushButton* FProtocol = nullptr;
  QPushButton* FStop = nullptr;
  QProgressBar* FBar = nullptr;
  QProgressBar* FSubBar = nullptr;
  QGroupBox* FCpuGroup = nullptr;
  QLabel* FPanels[4] = {};
  QWidget* FStatusBar = nullptr;
  std::vector<TCpuScope*> FScopes;
  std::unique_ptr<TCpuLoadProbe> FProbe;
  TCpuLoadProbe::TReadStat FReadStat;
  IScheduler::TTimerId FCpuTimer = 0;
  int FCpuGroupHeight = 154;
  bool FCpuShown = false;
  bool FStartQueued = false;
  bool FClosing = false;
  // The state as the widgets show it now (all of it once the first update
  // has been shown).
  TProgressViewState FShown;
  bool FShownOnce = false;
  // Updates since the window first showed (the progress benchmark's figure).
  int64_t FRefreshes = 0;
  std::chrono::steady_clock::time_point FShownAt{};
};

// The session's progress-window seam: a window per session over the
// runner, owned by the display the session holds.
class TQtSessionWindow final : public ISessionWindow {
 public:
  // A start without windows makes the GUI application through the hook
  // when its session first shows a window; false: none could be made.
  explicit TQtSessionWindow(std::function<bool()> EnsureApplication = {})
      : FEnsureApplication(std::move(EnsureApplication)) {}
  std::shared_ptr<ISessionShow> Create(TOperationMetadata& Runner) override;

 private:
  std::function<bool()> FEnsureApplication;
};

}  // namespace zavek
