#pragma once
// The main window's control page ("Контроль данных") and the control run
// it starts: the list of what a run will control ("TLStep4") with its
// pop-up menu, the run button ("ButtonFullRunKO"), which runs the checks,
// "Параметры контроля" and the project's run through the window's run host,
// and the window's ways on: "Продолжить" to the sessions page and
// "Завершить работу".
//
//   auto* page = new TControlPageWidget(window, pages);   // the page's hook
//   page->Refill();                                       // on "Продолжить"
//   RunLogicControlFromWindow(window);                    // the run button
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QtWidgets/QWidget>

#include "ui/presenters/run/ControlPage.h"
#include "ui/presenters/run/MainWindowRunHost.h"
#include "ui/presenters/run/ProjectReportApplication.h"

class QAction;
class QMenu;
class QPushButton;
class QTreeView;

namespace zavek {

class TAppParams;
class TMDApplicationInit;
class TMDProject;
class TMainWindow4;
class TRowsModel;
struct TSessionServices;

// The control page's rows from the project's links: a data set per link
// with linked files (the default link last), its files in collection order.
std::vector<TControlPageDataSet> ControlPageDataSets(TMDProject& Project);

class TControlPageWidget final : public QWidget {
 public:
  TControlPageWidget(TMainWindow4& Window, QWidget* Parent);
  ~TControlPageWidget() override;
  void Refill();
  TControlPagePresenter& Presenter() { return FPresenter; }
  QPushButton* RunButton() const { return FRun; }
  // "Контроль. Рассчитать значение хэш-функции", "Протокол контроля" and
  // "Статистика" of the current session: the buttons call these.
  std::function<void()> OnCalcHash;
  std::function<void()> OnViewProtocol;
  std::function<void()> OnViewStatistic;
  // The protocol and the statistics as the CFG allows them, none while the
  // program is updating; the window calls this as it checks its commands.
  void UpdateCommands(bool Updating);

 private:
  // The window's command of that object name ("ActionNext5", "ActWorkEnd").
  QAction* WindowAction(const char* Name) const;
  // "Развернуть", "Свернуть", "Копировать ячейку", "Копировать весь набор".
  void InstallTreeMenu();
  // The page's answers to the sessions' questions (the header data, the wait
  // animation, the room to unpack), put in place of those Services held.
  void InstallSessionHooks(TSessionServices& Services);
  TMainWindow4& FWindow;
  // The protocols of every run of this window (the page's, the hidden
  // run's, an automation client's) follow the window's current project.
  TProjectReportApplication FReportApplication;
  TReportApplicationScope FReportApplicationInstalled{FReportApplication};
  // The session services of the window's run, which its sessions read: the
  // page answers their questions there, so a window in a run of its own
  // keeps them for its sessions. None: a window without an application
  // object runs no session.
  TSessionServices* FServices = nullptr;
  // The sessions' question whether XML header data behind the data are
  // read, as it stood before this page answered it.
  std::function<bool()> FReadHeaderEndBefore;
  std::function<void(const std::string&)> FWaitAnimationBefore;
  std::function<bool(int64_t, int64_t)> FSpaceToExtractBefore;
  TControlPagePresenter FPresenter;
  std::unique_ptr<TRowsModel> FModel;
  QTreeView* FTree = nullptr;
  QPushButton* FRun = nullptr;
  QPushButton* FHash = nullptr;
  QPushButton* FProtocol = nullptr;
  QPushButton* FStatistic = nullptr;
  QPushButton* FNext = nullptr;     // "Продолжить" to the sessions page
  QPushButton* FEndWork = nullptr;  // "Завершить работу"
  QMenu* FMenu = nullptr;
  QAction* FCopySelect = nullptr;
  bool FUpdating = false;
};

// The window's control page; none on a window without one.
TControlPageWidget* ControlPageOf(QWidget& Window);

// "Параметры контроля" for the project, over its real model; the result
// code (1: start).
int ShowControlParamsDialog(TMDApplicationInit& App, TMDProject& Project, const TAppParams& Params, QWidget* Owner);

// The window's part of the run host: its watches, its pages, its free-space
// guard and the dialogs.
TMainWindowRunHost::TWindowSide MainWindowRunSide(TMainWindow4& Window);

// The run of the control page's button, and the hidden run's control step;
// nothing without a current project. True when the project's run was reached
// and ended well.
bool RunLogicControlFromWindow(TMainWindow4& Window);

}  // namespace zavek
