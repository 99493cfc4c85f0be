#pragma once
// The reserved-message configurator's window over its presenter: the
// message list with its bands across the top, the list commands on a tool
// bar under it and the row commands as buttons in the focused row's
// "Действия" cell, the text variants and description parts of the focused
// message below, and "Закрыть".
//
// Object names: "uwErrorManager" with "cxTreeList1", "cxVariant",
// "cxDescrPart", "actErrorsAddError", "actErrorsDeleteError",
// "actErrorsSave", "actErrorsLoad", "actENodeSave", "actENodeCancel",
// "actENodeRestore", "btnClose".
#include <memory>

#include <QtCore/QPersistentModelIndex>
#include <QtWidgets/QDialog>

#include "ui/presenters/common/ErrorManager.h"

class QAction;
class QToolBar;
class QTreeView;

namespace zavek {

class TRowsModel;

class TErrorManagerWindow final : public QDialog {
 public:
  // Minimisable: the window may be minimised, as it may while it is the
  // only window of the program (the main window has not shown its data yet).
  TErrorManagerWindow(TReservedErrorsArr& Live, const std::string& FileName, QWidget* Parent = nullptr,
                      bool Minimisable = false);
  ~TErrorManagerWindow() override;
  TErrorManagerPresenter& Presenter() { return *FPresenter; }
  TRowsModel& Model() const { return *FModel; }
  // The commands enabled as the focused row's status allows.
  void Follow();
  // The presenter's focused row becomes the list's current row, in view.
  void SelectFocused();
  // A click on the header of the message list's column.
  void SortBy(int Column, bool Ascending);

 protected:
  void done(int Result) override;

 private:
  // The message list with the presenter's hooks, and the window's actions.
  void BuildList();
  QToolBar* MakeActions();
  void FocusIndex(const QModelIndex& Index);
  // The four row buttons into the focused row's "Действия" cell.
  void PlaceRowButtons();
  void Run(void (TErrorManagerPresenter::*Command)());
  // The ellipsis of a hint, variant or part cell: the shared long-text editor.
  void OpenLongText(TErrorManagerPresenter::TLongTextList List, TRowKey Row, int Column);

  std::unique_ptr<TErrorManagerPresenter> FPresenter;
  std::unique_ptr<TErrorManagerDetailRows> FVariants, FParts;
  std::unique_ptr<TRowsModel> FModel, FVariantModel, FPartModel;
  QTreeView *FList = nullptr, *FVariantView = nullptr, *FPartView = nullptr;
  QAction *FAdd = nullptr, *FDelete = nullptr, *FSave = nullptr, *FLoad = nullptr;
  QAction *FRowSave = nullptr, *FRowCancel = nullptr, *FRowRestore = nullptr, *FRowDelete = nullptr;
  QPersistentModelIndex FRowButtonsAt;  // the cell that holds the row buttons
  bool FFocusDescription = false;  // a row command asked for the description's editor
};

// The configurator over the live catalogue and "Errors.info" of the
// program folder, modal; Minimisable as for the window.
void ShowErrorManager(QWidget* Owner, bool Minimisable = false);

}  // namespace zavek
