#pragma once
// The synonym editor of an external field and the calculation order of an
// instance's variables, drawn over their presenters.
//
// Object names: "SynonymEdit" with "EditGrid", "StatusBar1", "BitBtn1",
// "Button1", "Button2"; "VarsCalcOrder" with "cxTL", "cxButton1".
#include <memory>

#include <QtWidgets/QDialog>

#include "ui/presenters/designer/SynonymEdit.h"
#include "ui/presenters/designer/VarsCalcOrder.h"
#include "vocabulary/CommentedObject.h"

class QStatusBar;
class QTableWidget;
class QTreeView;

namespace zavek {

class TRowsModel;

// Without a caption bar, under the cell that opened it; leaving it accepts
// it as "OK" does.
class TSynonymEditWindow final : public QDialog {
 public:
  explicit TSynonymEditWindow(TSynonymEditPresenter& Presenter, QWidget* Parent = nullptr);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  void ShowGrid(int CurrentPair);
  void ShowText();
  TSynonymEditPresenter& FPresenter;
  QTableWidget* FGrid;
  QStatusBar* FStatus;
};

class TVarsCalcOrderWindow final : public QDialog {
 public:
  explicit TVarsCalcOrderWindow(TVarsCalcOrderPresenter& Presenter, QWidget* Parent = nullptr);
  ~TVarsCalcOrderWindow() override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TVarsCalcOrderPresenter& FPresenter;
  std::unique_ptr<TRowsModel> FModel;
  QTreeView* FTree;
  int FDragRow = -1;
  QPoint FPressAt;
  bool FDragging = false;
};

// The synonym editor of the field under the cell (client coordinates of
// the active window); the edited text on OK, the field's own on Cancel.
std::string EditKOFieldSynonyms(TMDODatasetKOField& Field, const TEditControlDescr::TCellRect& Cell);
// The user orders the variables; the collection changes at once.
int EditVarsCalcOrder(QWidget* Owner, TMDCollectVars* CollectVars);

}  // namespace zavek
