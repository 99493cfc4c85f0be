#pragma once
// "Настройки вывода" over TOutDirectPresenter: the data sets with their
// options in one tree (the option's box in the second column) and its
// pop-up menu "Развернуть" / "Свернуть", the undo, restore and reconnect
// commands, the database state in the status line, "OK" and "Отмена".
//
// Object names: "ListDS", "ActionReturn", "ActionRetoreFromCFG",
// "ActionReconect", "StatusBar1", "ButtonOK", "ButtonCancel".
#include <memory>

#include <QtWidgets/QDialog>

#include "ui/presenters/run/OutDirect.h"

class QLabel;
class QToolButton;
class QTreeView;

namespace zavek {

class TRowsModel;

class TOutDirectWindow final : public QDialog {
 public:
  explicit TOutDirectWindow(TOutDirectPresenter& Presenter, QWidget* Parent = nullptr);
  ~TOutDirectWindow() override;
  // The commands and the status line shown again.
  void FollowPresenter();

 protected:
  // The first showing grows the dialog with its list (FitHeightToTree).
  void showEvent(QShowEvent* Event) override;

 private:
  bool FFitted = false;
  TOutDirectPresenter& FPresenter;
  std::unique_ptr<TRowsModel> FModel;
  QTreeView* FTree = nullptr;
  QToolButton* FUndo = nullptr;
  QToolButton* FReconnect = nullptr;
  QLabel* FStatus = nullptr;
};

}  // namespace zavek
