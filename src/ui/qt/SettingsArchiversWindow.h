#pragma once
// The Qt face of "Справочник настроек архиватора ": the list with cells
// edited in place, "Добавить" and "Удалить" in its pop-up menu, "Выбрать"
// while a row is focused and "Отмена".
#include <memory>
#include <optional>

#include <QtWidgets/QDialog>

#include "ui/presenters/mainwindow/SettingsArchivers.h"

class QPushButton;
class QTreeView;

namespace zavek {

class TRowsModel;

class TArchiversListWindow final : public QDialog {
 public:
  explicit TArchiversListWindow(TArchiversListPresenter& Presenter, QWidget* Parent = nullptr);
  ~TArchiversListWindow() override;

  // The focused row, or -1.
  int FocusedRow() const;

 private:
  void ShowPopup(const QPoint& At);
  void Focus(int Row);
  void UpdateChoose();

  TArchiversListPresenter& FPresenter;
  std::unique_ptr<TRowsModel> FModel;
  QTreeView* FList = nullptr;
  QPushButton* FChoose = nullptr;
};

// The list of the program folder's "ArchSettings.dat", saved on closing;
// the row chosen with "Выбрать", or none.
std::optional<TArchiversListPresenter::TChoice> ShowArchSettings();

}  // namespace zavek
