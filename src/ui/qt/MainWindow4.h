#pragma once
// The program's main window over its frame presenter: the four pages (the
// linking page with its two trees), the status bar of five panels, and the
// work-mode command that opens "Выбор режима работы" when the window first
// shows.
//
// Object names: "uwMainWindow4" with "PageControl1", "TreeCarriers",
// "TreeDatasets", the status panels "StatusPanel0" … "StatusPanel4".
#include <array>
#include <memory>

#include <QtWidgets/QMainWindow>

#include "ui/presenters/FreeSpace.h"
#include "ui/presenters/MainWindow.h"

class QLabel;
class QTabWidget;
class QTreeWidget;

namespace zavek {

class TMainWindow4 final : public QMainWindow {
 public:
  // Without hooks the window's own: the dialog, the current project's
  // loader, the CFG editor and the message configurator.
  explicit TMainWindow4(TMainWindowPresenter::THooks Hooks = {}, QWidget* Parent = nullptr);
  ~TMainWindow4() override;

  TMainWindowPresenter& Presenter() { return *FPresenter; }
  // The work-mode command; the caption follows the loaded CFG.
  int RunWorkModeCommand();
  // Whether the work-mode command opens once the window has first shown.
  void SetWorkModeAtFirstShow(bool Open) { FWorkModeAtShow = Open; }
  QLabel* StatusPanel(int Index) const { return FStatus[static_cast<size_t>(Index)]; }
  // The free-space guard; none without the program's services.
  TFreeSpaceMonitor* FreeSpace() const { return FFreeSpace.get(); }

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  TMainWindowPresenter::THooks OwnHooks();

  std::unique_ptr<TMainWindowPresenter> FPresenter;
  QTabWidget* FPages = nullptr;
  std::array<QLabel*, 5> FStatus{};
  std::unique_ptr<TFreeSpaceMonitor> FFreeSpace;
  bool FWorkModeAtShow = true;
  bool FClosingForced = false;
  bool FShown = false;
};

// The interactive start: the application object with its service files,
// the main window until it closes; the exit status.
int RunMainWindow();

}  // namespace zavek
