#pragma once
// The main window's menu bar and tool bar over its commands
// (ui/presenters/mainwindow/MainWindowActions.h): every command in its menu, the most
// used ones on the tool bar "ToolBarMain", enabled and shown as the window's
// state allows (checked every quarter second and whenever a menu opens).
// The commands not installed elsewhere live here: the work mode, the CFG
// tree editor, the access check, the request data sets, the inventory and
// the settings. With the debug start the work-mode button of the tool bar
// gets the CFG drop-down "CfgDropDown".
//
//   InstallMainWindowMenus(window, InstallMainWindowCommands(window));
#include <functional>
#include <optional>
#include <string>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include "ui/presenters/mainwindow/MainWindowActions.h"

class QAbstractButton;
class QAction;
class QMenu;
class QToolBar;

namespace zavek {

class TMainWindow4;
class TMainWindowCommandsInstall;
class TMDDatasetURL;
class TMDItemInstance;

class TMainWindowMenus final : public QObject {
 public:
  TMainWindowMenus(TMainWindow4& Window, TMainWindowCommandsInstall* Commands);
  ~TMainWindowMenus() override;

  // The state the rules read, from the window, its pages and the project.
  TMainWindowState ReadState() const;
  // Also the first page's buttons, the tabs and the guidance of a page
  // after the first (without moving the focus).
  void UpdateActions();
  // The guidance of a page after the first into the status bar; the button
  // of the next step, "" none.
  std::string ApplyPageSteps(int Page, const TMainWindowState& State);
  // The action of a command; none when the window has no such command.
  QAction* Action(TMainWindowActionId Id) const;
  QToolBar* ToolBar() const { return FToolBar; }
  // The CFG drop-down of the debug start; none without it. Rebuilt whenever
  // it opens.
  QMenu* CfgDropDown() const { return FCfgMenu; }
  void RebuildCfgDropDown();
  // The recent folders' drop-down beside "ButtonOpenDir" with the debug
  // start; none without it. Rebuilt whenever it opens.
  QMenu* DirDropDown() const { return FDirMenu; }
  void RebuildDirDropDown();

  // The request dialog (1: OK) and the yes/no question; tests put their own.
  std::function<int(TMDItemInstance&)> ShowRequestInfo;
  std::function<bool(const std::string& Question)> Confirm;

  // The request reference of the right tree's focused row, and whether that
  // row stands on the top level.
  TMDDatasetURL* FocusedRequest(bool* TopLevel = nullptr) const;

  // "Сформировать опись для передачи информации" (its action runs it when the
  // rules allow): the path of "attachED.html", none when the program folders
  // cannot be written.
  std::optional<std::string> Inventory();
  // "Создать носитель" with a media type (its drop-down's entries run it
  // when the rules allow): the carrier creation's result, 0 when nothing ran.
  int CreateCarrier(int MediaType);

 private:
  void MakeOwnActions();
  void BuildMenusAndToolBar();
  void AddDebugDropDowns();
  void AddRequest();
  void EditRequest();
  void DeleteRequest();
  void DuplicateRequest();
  void CheckAccess();
  void ViewCfgTree();
  void Settings();
  void LoadFromDropDown(const std::string& Path);
  // "Продолжить" of the control page: the work may end from now on, the
  // sessions page is read again and shown.
  void EnterSessionsPage();

  TMainWindow4& FWindow;
  TMainWindowCommandsInstall* FCommands;
  QToolBar* FToolBar = nullptr;
  QMenu* FCfgMenu = nullptr;
  QMenu* FDirMenu = nullptr;
  // The debug start's arrow beside the folder button, enabled as it is.
  QPointer<QWidget> FDirArrow;
  QPointer<QWidget> FDirButton;
  QTimer FUpdate;
};

// The menus on the window (owned by it from here on); Commands may be none.
TMainWindowMenus* InstallMainWindowMenus(TMainWindow4& Window, TMainWindowCommandsInstall* Commands);

// The work-mode loop while it lives: the run parameters in an update (the
// window's commands wait), the folder watches off; on every way out the
// watches as they were, the update ended and the step guidance refreshed.
class TWorkModeLoopGuard {
 public:
  explicit TWorkModeLoopGuard(TMainWindow4& Window);
  ~TWorkModeLoopGuard();
  TWorkModeLoopGuard(const TWorkModeLoopGuard&) = delete;
  TWorkModeLoopGuard& operator=(const TWorkModeLoopGuard&) = delete;

 private:
  TMainWindow4& FWindow;
  bool FWatches;
};

// After a work-mode choice (its result code): for a CFG, a request's CFG or
// carrier control the mode of the date prefix for time values follows the
// project's operation modes and the work mode, and the operation modes take
// the run parameters' protocol information switch.
void ApplyWorkModeChoice(TMainWindow4& Window, int Code);
// The preset of the pre-run dialog's date prefix, from the project's
// operation modes and the work mode.
void ApplyDatePrefixMode(TMainWindow4& Window);

}  // namespace zavek
