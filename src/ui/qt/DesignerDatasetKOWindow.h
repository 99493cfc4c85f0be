#pragma once
// "Внешний набор данных" over its presenter: the pages "Свойства" (the
// grouped property grid), "Поля" and "Критерии выделения групп записей
// (индексы)", and "Создать описание НД по файлу", "Сохранить", "Отмена",
// "Выбрать" below. TQtDatasetKODesigner is the metadata editor's external
// designer; the gui application installs it.
//
// Object names: "TuwDesignerDatasetKO", "cxPageControl1", "VS1",
// "cxTreeListFields", "cxTLIndexesList", "cxPageControlIndexKO",
// "cxTLIndexParam", "cxTLIndexKeyExpressions", "cxTLIndexConst",
// "cxPageControl7" ("cxTLIndexVarExprassion", "cxTLIndexVarMask",
// "cxTLIndexVarLibrary"), "cxTLIndexRule", "bImportParamFromFile", "bSave",
// "bCancel", "ButtonSelect".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtWidgets/QDialog>

#include "ui/presenters/designer/DesignerDatasetKO.h"
#include "ui/presenters/editor/EditorSeams.h"

class QKeyEvent;
class QPoint;
class QPushButton;
class QTabWidget;
class QTreeView;

namespace zavek {

class TDataTypeFrameWidget;
class TDesignerListView;
class TRowsModel;

class TDesignerDatasetKOWindow final : public QDialog {
 public:
  explicit TDesignerDatasetKOWindow(TDesignerDatasetKOPresenter& Presenter, QWidget* Parent = nullptr);
  ~TDesignerDatasetKOWindow() override;
  QTabWidget* Pages() const { return FPages; }
  QTreeView* PropertyGrid() const { return FGrid; }
  QTreeView* FieldList() const { return FFields; }
  TDataTypeFrameWidget* TypeFrame() const { return FTypeFrame; }
  QPushButton* ImportButton() const { return FImport; }
  QPushButton* SaveButton() const { return FSave; }
  QPushButton* CancelButton() const { return FCancel; }
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* Event) override;
  // Typed keys, F2, Delete and Space on the property grid.
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // Tab runs the import button, "Сохранить", "Отмена" and the grid rows.
  bool focusNextPrevChild(bool Next) override;

 private:
  // The pages of the set's properties and of its fields.
  QTreeView* BuildPropertyGrid();
  QTreeView* BuildFieldList();
  void Finish(std::optional<int> Result);
  void UpdateCaption();
  void SpanGroupRows();
  QWidget* BuildIndexPage();
  void InstallPopUps();
  void OpenPopUp(const std::string& Current, std::function<void(const std::string&)> Confirm);
  bool PropertyKey(QKeyEvent& Key);
  void ShowFieldMenu(const QPoint& At);
  void FocusField(int Row);
  void OpenTypeFrame(int Field);

  TDesignerDatasetKOPresenter& FPresenter;
  std::unique_ptr<TRowsModel> FPropertyModel, FFieldModel, FIndexParamModel;
  QTabWidget *FPages = nullptr, *FIndexPages = nullptr, *FVarPages = nullptr;
  QTreeView *FGrid = nullptr, *FFields = nullptr, *FIndexParams = nullptr;
  TDesignerListView* FIndexes = nullptr;
  TDataTypeFrameWidget* FTypeFrame = nullptr;
  QPushButton *FImport = nullptr, *FSave = nullptr, *FCancel = nullptr;
  bool FClosing = false;
};

// Runs the window for a presenter and gives its result.
int RunDatasetKODesigner(TDesignerDatasetKOPresenter& Presenter);

class TQtDatasetKODesigner final : public IDatasetKODesigner {
 public:
  int CreateNewDatasetKO(TMDProject& Project) override;
  int EditDatasetKO(TMDDataSetKO& DataSet, bool ShowFieldsTab) override;
};

}  // namespace zavek
