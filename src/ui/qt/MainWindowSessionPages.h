#pragma once
// The main window's third and fourth pages, "Просмотр сеансов контроля" and
// "Управление сформированными носителями": the sessions page over the
// program's output folder and list of known sessions, the carriers page
// over "_OutCD", both refreshed by the window's folder watches, and the
// window's "Рассчитать хэш-функцию" over its carriers.
//
//   TMainWindow4 window;
//   InstallSessionPages(window);     // owned by the window from here on
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QtCore/QObject>

#include "carrierlayout/CreateCarrierRun.h"
#include "reports/SessionFolders.h"
#include "ui/presenters/common/FreeSpace.h"
#include "ui/presenters/integrity/CarriersPage.h"
#include "ui/presenters/integrity/InputHashList.h"
#include "ui/presenters/integrity/SessionsPage.h"

namespace zavek {

class TCarriersPageView;
class TAppParams;
class TInputHash;
class TMainWindow4;
class TQtCarriersHost;
class TSessionsPageView;
struct TPresenterServices;

// The program's sessions host: the program folder's list, the output
// folder, the window's watches, the rescan and the adding of folders on a
// thread of their own (their questions as the program's dialogs, their
// progress in the window's status bar).
class TQtSessionsHost final : public ISessionsPageHost, public ISessionFoldersHost {
 public:
  // ServiceFile: the list of known sessions; "" the program folder's.
  // Params: the run parameters, in an update while a rescan or an adding
  // runs.
  TQtSessionsHost(TMainWindow4& Window, TPresenterServices& Services, TAppParams& Params, std::string ServiceFile = {});
  std::string ServiceFile() override;
  std::string OutputFolder() override;
  void SetWatches(bool On) override;
  int ScanOutputFolder(std::unique_ptr<TFLCollectOutSessionDSInfo>& Saved) override;
  bool FolderFilesAccessible(const std::string& Folder) override;
  std::optional<std::string> ChooseSessionFolder() override;
  int AddSessionFolder(const std::string& Folder) override;
  bool OutputFolderWritable() override;
  bool OpenDocument(const std::string& Path) override;
  void OffTheGuiThread(const std::function<void()>& Work) override;

  std::string OperationsDescr(TFLOutInfo& Info, const std::string& Folder) override;
  void LockControlFile() override;
  void UnLockControlFile() override;
  int AskSkipOrCancel(const std::string& Title, const std::string& Text, bool& Remember) override;
  int AskYesNoCancel(const std::string& Title, const std::string& Text, bool& Remember) override;
  void BeginProgress(int32_t Count, const std::string& Text) override;
  void IncProgress() override;
  void EndProgress() override;
  TMessageQueue* MainQueue() override;

 private:
  TMainWindow4& FWindow;
  TPresenterServices& FServices;
  TAppParams& FParams;
  std::string FServiceFile;
  bool FRunning = false;
};

class TMainWindowSessionPages final : public QObject {
 public:
  // Places both pages on the window; a child of the window, so the pages'
  // presenters outlive their views, which the window deletes first.
  TMainWindowSessionPages(TMainWindow4& Window, TPresenterServices& Services, std::string ServiceFile = {});
  ~TMainWindowSessionPages() override;

  TSessionsPagePresenter& Sessions() { return *FSessions; }
  TCarriersPagePresenter& Carriers() { return *FCarriers; }
  TSessionsPageView* SessionsView() const { return FSessionsView; }
  TCarriersPageView* CarriersView() const { return FCarriersView; }

  // The focused session's protocols in the viewer, its inventory on the
  // desktop, its statistics in the statistics tree; false when nothing was
  // shown (a session without protocols says so).
  bool ShowProtocol();
  bool ShowInventory();
  bool ShowStatistics();
  // The control page's "Протокол контроля" (the CFG's protocol with its
  // appendices, when it is there) and "Статистика" of the current session.
  bool ShowCurrentProtocol();
  bool ShowCurrentStatistics();
  // "Удалить" on the focused session: asks first.
  void DeleteSession();
  // "Рассчитать хэш-функцию" over the window's carriers: the selected
  // files, every one when none is; the number given a task.
  int CalculateHash();
  // The hash list of a calculation under way; none when nothing runs.
  TInputHash* RunningHash() const { return FRunningHash; }
  // The hash list window's choices: "Установить все соответствия" outside
  // the credit organisations' session type, "в файл описи" with a project.
  TInputHashPresenter::TOptions HashListOptions();
  // "Остановить расчёт": the running calculation is asked to break off.
  bool StopHash();
  // "Создать носитель": the ticked sessions laid out on carriers of the
  // media type in "Создание носителя"; after a done run the carriers page
  // comes up. The session list is saved and both pages refreshed however the
  // run ended. The run's result (1 done, -1 failed or broken off), 0 when
  // nothing ran (not the credit organisations' workplace, no session
  // ticked, or the program's folders could not be written).
  int CreateCarrier(int MediaType);
  // The carrier creation window (tests put their own).
  std::function<int(ICarrierLayoutHost& Host, const std::function<void(TCarrierCreateRun&)>& SetUp)>
      ShowCarrierCreate;
  // The hash list's window of the command (tests put their own).
  std::function<int(TInputHash&)> ShowHashList;
  // The viewer and the statistics tree (tests put their own).
  std::function<bool(const std::vector<std::string>& Protocols)> ShowProtocols;
  std::function<void(const std::string& StatInfo)> ShowStatInfo;

 private:
  TMainWindow4& FWindow;
  TPresenterServices& FServices;
  std::unique_ptr<TQtSessionsHost> FSessionsHost;
  std::unique_ptr<TQtCarriersHost> FCarriersHost;
  std::unique_ptr<TSessionsPagePresenter> FSessions;
  std::unique_ptr<TCarriersPagePresenter> FCarriers;
  std::unique_ptr<ICarrierLayoutHost> FLayoutHost;
  TSessionsPageView* FSessionsView = nullptr;
  TCarriersPageView* FCarriersView = nullptr;
  TInputHash* FRunningHash = nullptr;
  // While a hash window runs, a disk running out of room stops it before
  // the program ends.
  TFreeSpaceMonitor::TWorkStop FHashStop;
};

// Installs the pages on the window with the program's services; the pages
// object (owned by the window).
TMainWindowSessionPages* InstallSessionPages(TMainWindow4& Window);

}  // namespace zavek
