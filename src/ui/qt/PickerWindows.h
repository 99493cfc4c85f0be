#pragma once
// The pickers drawn over their presenters: the sections of a new data set,
// the checked list of model objects, the data sets of another project and
// the drop-down check list of a check combo box.
//
// Object names: "SelectSection" with "Label1", "ListBox1", "bOK",
// "bCancel"; "CheckedList" with "cxTL", "cxButtonOk", "cxButton1";
// "ChooseNDbyCFG" with "cxTree", "cxButtonAppend", "cxButtonCancel";
// "DropForm" with "cxCheckListBox1", "bOK", "bCancel".
#include <memory>

#include <QtWidgets/QDialog>

#include "ui/presenters/common/CheckedList.h"
#include "ui/presenters/common/ChooseNDbyCFG.h"
#include "ui/presenters/common/DropForm.h"
#include "ui/presenters/common/SelectSection.h"

class QListWidget;
class QPushButton;
class QTreeView;

namespace zavek {

class TRowsModel;

class TSelectSectionWindow final : public QDialog {
 public:
  explicit TSelectSectionWindow(TSelectSectionPresenter& Presenter, QWidget* Parent = nullptr);
};

class TCheckedListWindow final : public QDialog {
 public:
  explicit TCheckedListWindow(TCheckedListPresenter& Presenter, QWidget* Parent = nullptr);
  ~TCheckedListWindow() override;

 private:
  std::unique_ptr<TRowsModel> FModel;
};

class TChooseNDbyCFGWindow final : public QDialog {
 public:
  explicit TChooseNDbyCFGWindow(TChooseNDbyCFGPresenter& Presenter, QWidget* Parent = nullptr);
  ~TChooseNDbyCFGWindow() override;

 private:
  std::unique_ptr<TRowsModel> FModel;
};

// Borderless, under the combo it edits; it lives for the whole program and
// takes a fresh presenter each time it drops down.
class TDropFormWindow final : public QWidget {
 public:
  explicit TDropFormWindow(QWidget* Owner = nullptr);
  ~TDropFormWindow() override;
  void Open(std::unique_ptr<TDropFormPresenter> Presenter, QPoint At, int Width);
  TDropFormPresenter* Presenter() const { return FPresenter.get(); }

 protected:
  void changeEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void Finish(bool Ok);
  std::unique_ptr<TDropFormPresenter> FPresenter;
  QListWidget* FList;
};

// The dialog the data-set model asks for the sections of a new data set.
IDatasetSectionsDialog& QtDatasetSectionsDialog();
// The user ticks model objects of the collection; the ticked ones, or none
// when the list was cancelled.
std::vector<std::pair<std::string, TMDObj*>> ShowCheckedList(const std::string& Caption, const TSyCollection& Items);
// The data sets of the source project the user ticks are copied into the
// target project; true when one was.
bool ChooseDatasetsFromProject(QWidget* Owner, TMDProject& SourceProject, TMDProject& TargetProject);
// Drops the shared check list down at the point (screen coordinates) over
// the combo's items; the caller sets fOnMyClose on the presenter.
TDropFormWindow* ShowDropForm(QPoint At, int Width, TCheckComboItems& Combo, QWidget* Owner);

}  // namespace zavek
