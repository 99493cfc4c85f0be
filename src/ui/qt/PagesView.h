#pragma once
// The Qt faces of the sessions page and the carriers page, as widgets the
// main window places on its pages: the buttons above and the tree over the
// page's presenter. TQtCarriersHost moves folders into the desktop's trash.
#include <functional>
#include <memory>

#include <QtWidgets/QWidget>

#include "ui/presenters/CarriersPage.h"
#include "ui/presenters/SessionsPage.h"

class QPushButton;
class QTreeView;

namespace zavek {

class TRowsModel;
struct TPresenterServices;

class TSessionsPageView final : public QWidget {
 public:
  explicit TSessionsPageView(TSessionsPagePresenter& Presenter, QWidget* Parent = nullptr);
  ~TSessionsPageView() override;
  QTreeView* Tree() const { return FTree; }
  // "Статистика по сессии" and "Протокол контроля" of the focused session.
  std::function<void()> OnShowStatistics;
  std::function<void()> OnShowProtocol;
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
};

class TCarriersPageView final : public QWidget {
 public:
  explicit TCarriersPageView(TCarriersPagePresenter& Presenter, QWidget* Parent = nullptr);
  ~TCarriersPageView() override;
  QTreeView* Tree() const { return FTree; }

 private:
  int Current() const;

  TCarriersPagePresenter& FPresenter;
  std::unique_ptr<TRowsModel> FModel;
  QTreeView* FTree = nullptr;
};

// The program's carriers host: "_OutCD/" of the program folder, the
// writability check with retry, the trash through Qt, the folder choice.
class TQtCarriersHost final : public ICarriersPageHost {
 public:
  explicit TQtCarriersHost(TPresenterServices& Services) : FServices(Services) {}
  std::string OutCDFolder() override;
  bool FolderFilesAccessible(const std::string& Folder) override;
  bool MoveToTrash(const std::string& Folder) override;
  std::optional<std::string> ChooseTarget(const std::string& Start) override;
  std::string ResourcesText() override;

 private:
  TPresenterServices& FServices;
};

}  // namespace zavek
