#pragma once
// "Внешний набор данных" over its presenter: the pages "Свойства" (the
// grouped property grid), "Поля" and "Критерии выделения групп записей
// (индексы)", and "Создать описание НД по файлу", "Сохранить", "Отмена",
// "Выбрать" below. TQtDatasetKODesigner is the metadata editor's external
// designer; the gui application installs it.
//
// Object names: "TuwDesignerDatasetKO", "cxPageControl1", "VS1",
// "cxTreeListFields", "cxTreeListIndexes", "bImportParamFromFile", "bSave",
// "bCancel", "ButtonSelect".
#include <memory>
#include <optional>
#include <vector>

#include <QtWidgets/QDialog>

#include "ui/presenters/DesignerDatasetKO.h"
#include "ui/presenters/EditorSeams.h"

class QPushButton;
class QTabWidget;
class QTreeView;

namespace zavek {

class TRowsModel;

class TDesignerDatasetKOWindow final : public QDialog {
 public:
  explicit TDesignerDatasetKOWindow(TDesignerDatasetKOPresenter& Presenter, QWidget* Parent = nullptr);
  ~TDesignerDatasetKOWindow() override;
  QTabWidget* Pages() const { return FPages; }
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  void Finish(std::optional<int> Result);
  void UpdateCaption();
  void SpanGroupRows();

  TDesignerDatasetKOPresenter& FPresenter;
  std::unique_ptr<TRowsModel> FPropertyModel, FFieldModel, FIndexModel;
  QTabWidget* FPages = nullptr;
  QTreeView *FGrid = nullptr, *FFields = nullptr, *FIndexes = nullptr;
  std::vector<std::unique_ptr<TRowsModel>> FVarModels;
  std::vector<QTreeView*> FVarLists;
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
