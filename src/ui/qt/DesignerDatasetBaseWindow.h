#pragma once
// The loaded data-set designer's window: the pages "Свойства" (the property
// grid) and "Поля" (the field grid with its bands) over the designer's
// presenter, and "Сохранить" / "Отмена" below them. Every way of closing
// asks the presenter, which may keep the window open.
//
//   TQtDatasetBaseDesigner designer;
//   TScopedInstall<IDatasetBaseDesigner*> d{&SetDatasetBaseDesigner, &designer};
#include <memory>

#include <QtWidgets/QDialog>

#include "ui/presenters/designer/DesignerDatasetBase.h"
#include "ui/presenters/common/DropForm.h"
#include "ui/presenters/editor/EditorSeams.h"

class QKeyEvent;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeView;

namespace zavek {

class TDataTypeFrameWidget;
class TDesignerListView;
class TRowsModel;

class TDesignerDatasetBaseWindow final : public QDialog {
 public:
  explicit TDesignerDatasetBaseWindow(TDesignerDatasetBasePresenter& Presenter, QWidget* Parent = nullptr);
  ~TDesignerDatasetBaseWindow() override;

  TDesignerDatasetBasePresenter& Presenter() { return FPresenter; }
  QTabWidget* Pages() const { return FPages; }
  QTreeView* PropertyGrid() const { return FPropertyGrid; }
  QTreeView* FieldGrid() const { return FFieldGrid; }
  QTreeView* InstanceList() const { return FInstanceList; }
  TDataTypeFrameWidget* TypeFrame() const { return FTypeFrame; }
  // The session level the type frame follows (only widths change in OLM).
  void SetSessionLevel(enumSessionType Level) { FSessionLevel = Level; }
  // Opens the type frame under the field's type cell.
  void OpenTypeFrame(int Field);

  void reject() override;
  QPushButton* SaveButton() const { return FSave; }
  QPushButton* CancelButton() const { return FCancel; }

 protected:
  void closeEvent(QCloseEvent* Event) override;
  // Keys typed on the property grid start an edit through the presenter,
  // and the identifier's editor takes only what an identifier may hold.
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // Tab on the properties page goes row by row, then to "Сохранить" and
  // "Отмена", then back to the first row.
  bool focusNextPrevChild(bool Next) override;

 private:
  void Finish(std::optional<int> Result);
  bool PropertyKey(QKeyEvent& Key);
  void ShowFailedProperty();
  void UpdateCaption();
  int FocusedField() const;
  // The property grid and the field grid with its pop-up menu.
  QTreeView* BuildPropertyGrid();
  QTreeView* BuildFieldGrid();
  void ShowFieldMenu(const QPoint& At);
  QWidget* BuildInstancesPage();
  QWidget* BuildTablesPage();
  QWidget* BuildIndexesPage();
  void ShowInstanceMenu(const QPoint& At);
  void FocusInstanceRow(const TMDItemInstance* Instance);
  void RenewFilterButton();
  // The drop-down check list of the message filter under its button.
  void DropFilterList();
  void InstallPopUps();
  // Opens the text (or date) pop-up editor under the focused cell for the
  // rows' cell; its confirmation goes through the presenter's guard.
  void OpenPopUp(IViewRows& Rows, TRowKey Row, int Column, const std::string& Current, bool Date);

  TDesignerDatasetBasePresenter& FPresenter;
  std::unique_ptr<TRowsModel> FPropertyModel, FFieldModel;
  QTabWidget* FPages = nullptr;
  QTreeView* FPropertyGrid = nullptr;
  QTreeView* FFieldGrid = nullptr;
  std::unique_ptr<TRowsModel> FInstanceModel, FInstanceParamModel;
  QTreeView* FInstanceList = nullptr;
  QTreeView* FInstanceParams = nullptr;
  QTabWidget* FInstancePages = nullptr;
  QToolButton* FFilter = nullptr;
  TCheckComboItems FFilterItems;  // the fields the open filter list ticks
  std::unique_ptr<TRowsModel> FTableParamModel, FIndexParamModel;
  QTabWidget* FTableSubPages = nullptr;
  QTabWidget* FIndexSubPages = nullptr;
  TDataTypeFrameWidget* FTypeFrame = nullptr;
  QPushButton* FSave = nullptr;
  QPushButton* FCancel = nullptr;
  enumSessionType FSessionLevel = stLvlKO;
  bool FClosing = false;
};

// The designer the metadata editor opens: the window over the data set,
// modal through the dialog host.
class TQtDatasetBaseDesigner final : public IDatasetBaseDesigner {
 public:
  int ExecuteDesignerDatasetBase(TMDDatasetBase& DataSet, bool ShowTabs) override;
};

}  // namespace zavek
