#pragma once
// The in-place drop-down panel of a combo box drawn over its presenter: the
// button "Настройка полей" on top, the read-only list of rows under the
// column's caption, "Ok" (while a row is picked) and "Отмена". Borderless
// under the edit that drops it down; leaving it closes it like "Отмена".
//
// Object names: "ucInplaceEditorComboBox" with "bOption", "cxTreeList",
// "bOk", "bCancel".
#include <memory>

#include <QtWidgets/QWidget>

#include "ui/presenters/common/InplaceEditorComboBox.h"

class QPushButton;
class QTreeView;

namespace zavek {

class TRowsModel;

class TInplaceComboPanel final : public QWidget {
 public:
  // The presenter outlives the panel; its FPopupEdit hides the panel.
  explicit TInplaceComboPanel(TInplaceEditorComboBoxPresenter& Presenter, QWidget* Owner = nullptr);
  ~TInplaceComboPanel() override;

  // Drops the panel down at the point (screen coordinates), as wide as the
  // edit, with the rows the presenter was last given.
  void Popup(QPoint At, int Width);

 protected:
  void changeEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void SelectionChanged();
  TInplaceEditorComboBoxPresenter& FPresenter;
  std::unique_ptr<TRowsModel> FModel;
  QTreeView* FTree;
  QPushButton* FOk;
};

}  // namespace zavek
