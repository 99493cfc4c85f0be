#pragma once
// The operation designer's window: the loaded data sets on the left, the
// external ones on the right, the link chart over the field links in the
// middle, and "Создать", "Сохранить", "Отмена" below. Every command goes to
// the presenter; after a nested dialog the presenter takes the operation
// again and every view is refilled from it.
//
//   TQtOperationDesigner designer;
//   TScopedInstall<IOperationDesigner*> d{&SetOperationDesigner, &designer};
#include <memory>
#include <optional>
#include <vector>

#include <QtCore/QPoint>
#include <QtWidgets/QDialog>

#include "ui/presenters/EditorSeams.h"
#include "ui/presenters/OperationDesigner.h"
#include "ui/presenters/OperationTableRows.h"

class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeView;

namespace zavek {

class TOperationChartView;
class TRowsModel;

class TOperationDesignerWindow final : public QDialog {
 public:
  explicit TOperationDesignerWindow(TOperationDesignerPresenter& Presenter, QWidget* Parent = nullptr);
  ~TOperationDesignerWindow() override;

  TOperationDesignerPresenter& Presenter() { return FPresenter; }
  TOperationChartView* Chart() const { return FChart; }
  QTreeView* FieldLinks() const { return FFieldLinkView; }
  QSplitter* Splitter() const { return FSplitter; }
  // Every view from the presenter's operation.
  void RefillAll();
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  void Finish(std::optional<bool> Result);
  // A nested dialog ran on the working copy: the views follow it.
  void AfterNested();
  void FillDataSetLists();
  TOperationDesignerPresenter& FPresenter;
  TOperationTableRows FLoaded, FExternal, FFieldLinks;
  std::unique_ptr<TRowsModel> FLoadedModel, FExternalModel, FFieldLinkModel;
  // The constants, the three kinds of variables and the rules, in the
  // order of TTabList.
  std::vector<std::unique_ptr<TOperationTableRows>> FTabRows;
  std::vector<std::unique_ptr<TRowsModel>> FTabModels;
  std::vector<QTreeView*> FTabViews;
  void FillTabs();
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // What a row of the loaded and the external list carries in a drag.
  std::vector<TDragItem> FLoadedItems, FExternalItems;
  QPoint FPressAt;
  QTreeView* FPressedList = nullptr;
  QTreeView *FLoadedView = nullptr, *FExternalView = nullptr, *FFieldLinkView = nullptr;
  TOperationChartView* FChart = nullptr;
  QSplitter* FSplitter = nullptr;
  QPushButton *FAutoLink = nullptr, *FSave = nullptr;
  bool FClosing = false;
};

// The designer the metadata editor opens: the window over the project's
// operation, modal through the dialog host.
class TQtOperationDesigner final : public IOperationDesigner {
 public:
  bool ShowOperationDesigner(TMDProject& Project, int Position, const std::string& Caption) override;
};

}  // namespace zavek
