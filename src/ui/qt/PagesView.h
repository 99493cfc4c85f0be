#pragma once
// The Qt faces of the sessions page and the carriers page, as widgets the
// main window places on its pages: the buttons above and the tree over the
// page's presenter. TQtCarriersHost moves folders into the desktop's trash.
#include <functional>
#include <memory>

#include <QtWidgets/QWidget>

#include "ui/presenters/integrity/CarriersPage.h"
#include "ui/presenters/integrity/SessionsPage.h"

class QAction;
class QMenu;
class QPushButton;
class QTreeView;

namespace zavek {

class TRowsModel;
class TRunFolders;
struct TPresenterServices;

class TSessionsPageView final : public QWidget {
 public:
  explicit TSessionsPageView(TSessionsPagePresenter& Presenter, QWidget* Parent = nullptr);
  ~TSessionsPageView() override;
  QTreeView* Tree() const { return FTree; }
  // "Статистика по сессии" and "Протокол контроля" of the focused session.
  std::function<void()> OnShowStatistics;
  std::function<void()> OnShowProtocol;
  // "Опись" and "Удалить" of the focused session, from the tree's menu.
  std::function<void()> OnShowInventory;
  std::function<void()> OnDeleteSession;
  // The session commands follow the focused row and whether the program is
  // updating (the window tells, as it checks its own commands).
  void UpdateCommands(bool Updating);
  // The tree's menu for a row ("Развернуть", "Свернуть", then the session
  // commands); none for a row that is not a session's.
  QMenu* SessionMenu() const { return FMenu; }
  // "Создать носитель" with the media type chosen in its menu; the button
  // is enabled only while some session is ticked.
  std::function<void(int MediaType)> OnCreateCarrier;
  QPushButton* CreateCarrierButton() const { return FCreateCarrier; }

 private:
  void UpdateCreateCarrier();

  TSessionsPagePresenter& FPresenter;
  std::unique_ptr<TRowsModel> FModel;
  QTreeView* FTree = nullptr;
  QPushButton* FCreateCarrier = nullptr;
  QMenu* FMenu = nullptr;
  QPushButton* FAdd = nullptr;
  QPushButton* FScan = nullptr;
  QAction* FStatistics = nullptr;
  QAction* FProtocol = nullptr;
  QAction* FInventory = nullptr;
  QAction* FDelete = nullptr;
  bool FUpdating = false;
};

class TCarriersPageView final : public QWidget {
 public:
  explicit TCarriersPageView(TCarriersPagePresenter& Presenter, QWidget* Parent = nullptr);
  ~TCarriersPageView() override;
  QTreeView* Tree() const { return FTree; }
  // "Удалить носитель" and "Переместить носитель" need a carrier row and
  // no update; "Очистить все" no update.
  void UpdateCommands(bool Updating);
  // The tree's menu: the commands of a carrier.
  QMenu* CarrierMenu() const { return FMenu; }
  // After "Очистить все" (the sessions are gone too).
  std::function<void()> OnCleared;
  // The list became empty while the page is shown.
  std::function<void()> OnEmpty;

 private:
  int Current() const;

  TCarriersPagePresenter& FPresenter;
  std::unique_ptr<TRowsModel> FModel;
  QTreeView* FTree = nullptr;
  QMenu* FMenu = nullptr;
  QAction* FDelete = nullptr;
  QAction* FMove = nullptr;
  QPushButton* FClear = nullptr;
  bool FUpdating = false;
};

// The program's carriers host: "_OutCD/" of the program folder, the
// output folder of the window's run, the writability check with retry, the
// trash through Qt, the folder choice.
class TQtCarriersHost final : public ICarriersPageHost {
 public:
  // Folders: the run's, which must outlive the host. ServiceFile: the list
  // of known sessions; NewSession: the window's new session with everything
  // cleared.
  // Window: the project's control file and the window's progress, as the
  // sessions page has them; none: neither is held nor shown.
  TQtCarriersHost(TPresenterServices& Services, const TRunFolders& Folders, std::function<std::string()> ServiceFile,
                  std::function<void()> NewSession, ISessionFoldersHost* Window = nullptr)
      : FServices(Services),
        FFolders(Folders),
        FServiceFile(std::move(ServiceFile)),
        FNewSession(std::move(NewSession)),
        FWindow(Window) {}
  std::string OutCDFolder() override;
  bool FolderFilesAccessible(const std::string& Folder) override;
  bool MoveToTrash(const std::string& Folder) override;
  std::optional<std::string> ChooseTarget(const std::string& Start) override;
  std::string ResourcesText() override;
  std::string OutputFolder() override;
  std::string ServiceFile() override;
  void NewSession() override;
  void LockControlFile() override {
    if (FWindow) FWindow->LockControlFile();
  }
  void UnLockControlFile() override {
    if (FWindow) FWindow->UnLockControlFile();
  }
  void BeginProgress(int32_t Count, const std::string& Text) override {
    if (FWindow) FWindow->BeginProgress(Count, Text);
  }
  void IncProgress() override {
    if (FWindow) FWindow->IncProgress();
  }
  void EndProgress() override {
    if (FWindow) FWindow->EndProgress();
  }

 private:
  TPresenterServices& FServices;
  const TRunFolders& FFolders;
  std::function<std::string()> FServiceFile;
  std::function<void()> FNewSession;
  ISessionFoldersHost* FWindow;
};

}  // namespace zavek
