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
#include <utility>
#include <vector>

#include <QtCore/QPoint>
#include <QtWidgets/QDialog>

#include "ui/presenters/editor/EditorSeams.h"
#include "ui/presenters/operation/OperationDesigner.h"
#include "ui/presenters/operation/OperationTableRows.h"

class QModelIndex;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeView;

class QMimeData;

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
  QTreeView* DataSetView(bool External) const { return External ? FExternalView : FLoadedView; }
  QSplitter* Splitter() const { return FSplitter; }
  QTabWidget* Pages() const { return FPages; }
  QTreeView* TabView(TTabList List) const { return FTabViews[static_cast<size_t>(List)]; }
  // Every view from the presenter's operation.
  void RefillAll();
  // What a drag from a row of the field links carries: the row and the
  // column it started in.
  static constexpr const char* kFieldLinkDragMime = "application/x-zavek-field-link";
  static std::string EncodeFieldLinkDrag(int Row, int Column);
  // A drop on the field links at a point of its viewport: a field from a
  // data-set list goes into the link under it (a new link below the rows);
  // a row of the links exchanges a side with the row under it.
  bool DropOnFieldLinkView(const QMimeData& Data, QPoint At);
  // A row of the field links dropped on a data-set list: its link loses the
  // side of the column the drag started in.
  bool DropOnDataSetList(const QMimeData& Data);
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  // The steps of the window's making: the tab lists over the presenter's,
  // the splitters' limits, and the commands of buttons, lists and chart.
  void MakeTabViews();
  void KeepChartHeight(QSplitter* Vertical);
  void ClampSideAreas();
  void WireButtons(QPushButton* Create, QPushButton* Cancel);
  void WireFieldLinks();
  void WireDataSetLists();
  void WireChart();
  void Finish(std::optional<bool> Result);
  // A nested dialog ran on the working copy: the views follow it.
  void AfterNested();
  void FillDataSetLists();
  // A click on a data-set list: "Действие" acts, the expander of a set's
  // row opens or closes it.
  void ClickDataSetList(bool External, const QModelIndex& At);
  // The column each list is sorted by and its direction.
  TFieldLinkSortColumn FLinkSort = TFieldLinkSortColumn::flNone;
  bool FLinkSortDescending = false;
  std::pair<TFieldSortColumn, bool> FListSort[2] = {{TFieldSortColumn::fsNone, false}, {TFieldSortColumn::fsNone, false}};
  TOperationDesignerPresenter& FPresenter;
  TOperationTableRows FLoaded, FExternal, FFieldLinks;
  std::unique_ptr<TRowsModel> FLoadedModel, FExternalModel, FFieldLinkModel;
  // The constants, the three kinds of variables and the rules, in the
  // order of TTabList, over the presenter's lists.
  std::vector<QTreeView*> FTabViews;
  QTabWidget *FPages = nullptr, *FVarPages = nullptr;
  // The list of the active tab; none on "Поля".
  std::optional<TTabList> ActiveTab() const;
  // The shared text editor on a cell of a tab, and its confirmation.
  void OpenTabTextEditor(TTabList List, int Row, TDesignerColumnId Column, const std::string& Current);
  void ConfirmTabText(const std::string& Text);
  struct TTabEdit {
    TTabList List;
    int Row;
    TDesignerColumnId Column;
  };
  std::optional<TTabEdit> FTabEdit;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  QPoint FPressAt;
  QTreeView* FPressedList = nullptr;
  bool FDragging = false;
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
