#pragma once
// The Qt face of the physical-integrity window: the carrier tree, the start
// button, the export menu, the close button and the progress bars. Its
// behaviour is TInputHashPresenter's.
#include <memory>

#include <QtWidgets/QDialog>

#include "ui/presenters/integrity/InputHashList.h"

class QAction;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace zavek {

class TRowsModel;

class TInputHashWindow final : public QDialog {
 public:
  explicit TInputHashWindow(TInputHashPresenter& Presenter, QWidget* Parent = nullptr);
  ~TInputHashWindow() override;

  TInputHashPresenter& Presenter() const { return FPresenter; }
  QTreeView* Tree() const { return FTree; }

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void reject() override;

 private:
  void BuildTree();
  void FollowState();
  void CopySelection();
  void ShowPopup(const QPoint& At);

  TInputHashPresenter& FPresenter;
  std::unique_ptr<TRowsModel> FModel;
  QTreeView* FTree = nullptr;
  QPushButton* FStart = nullptr;
  QPushButton* FExport = nullptr;
  QPushButton* FClose = nullptr;
  QProgressBar* FProgress = nullptr;
  QProgressBar* FArchiveBar = nullptr;
  QMenu* FExportMenu = nullptr;
  QAction* FClearList = nullptr;
  QAction* FConfirmAll = nullptr;
  QAction* FExpand = nullptr;
  QAction* FCollapse = nullptr;
  bool FActivated = false;
};

// Runs the window modally for the list; the result is the dialog's.
int ShowInputHashWindow(TInputHash& List, TInputHashPresenter::TOptions Options, bool SelectOnly, int IndexPage);

}  // namespace zavek
