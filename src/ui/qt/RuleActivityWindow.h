#pragma once
// "Управление правилами контроля" over TRuleActivityPresenter: a tab per
// data set and container kind over one tree, the tristate box of
// "Включить" in its header, "Вернуть", "Восстановить из cfg", "OK" and
// "Отмена".
//
// Object names: "PageControl1", "vstRules", "Button1" (OK), "Button2",
// "Button3" (Вернуть), "Button4" (Восстановить из cfg), "EmptyText".
#include <memory>

#include <QtWidgets/QDialog>

#include "ui/presenters/run/RuleActivity.h"

class QLabel;
class QPushButton;
class QTabBar;
class QTreeView;

namespace zavek {

class TRowsModel;

class TRuleActivityWindow final : public QDialog {
 public:
  explicit TRuleActivityWindow(TRuleActivityPresenter& Presenter, QWidget* Parent = nullptr);
  ~TRuleActivityWindow() override;
  void FollowPresenter();

 protected:
  // Space on a rule in "Включить" switches it as a click does.
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // The first showing grows the form with its tree (FitHeightToTree).
  void showEvent(QShowEvent* Event) override;

 private:
  void BuildTree();
  bool FFitted = false;
  TRuleActivityPresenter& FPresenter;
  std::unique_ptr<TRowsModel> FModel;
  QTabBar* FTabs = nullptr;
  QTreeView* FTree = nullptr;
  QLabel* FEmpty = nullptr;
  QPushButton* FUndo = nullptr;
};

}  // namespace zavek
