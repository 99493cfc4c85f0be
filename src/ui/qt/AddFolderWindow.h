#pragma once
// "Добавление набора файлов или носителей" over its presenter: the folder
// tree "ShellTreeViewSelectDir" (folders only), the carrier page
// "PageControl1" with "ListBoxCarrierList", the box
// "CheckBoxIncludeArchContents" and the buttons "ButtonAdd" and
// "ButtonCancel". In carrier mode the list is filled once the tree has stood
// still for 500 ms.
#include <QtWidgets/QDialog>

#include "ui/presenters/mainwindow/AddFolder.h"

class QCheckBox;
class QFileSystemModel;
class QListWidget;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QTreeView;

namespace zavek {

class TAppParams;
class TMDApplicationInit;

class TAddFolderWindow final : public QDialog {
 public:
  explicit TAddFolderWindow(TAddFolderPresenter& Presenter, QWidget* Parent = nullptr);

  TAddFolderPresenter& Presenter() { return FPresenter; }
  // The tree shows the folders below this one only (the whole file system
  // by default).
  void SetTreeRoot(const std::string& Folder);
  // The folder the tree shows as chosen.
  void ChooseFolder(const std::string& Folder);
  // The carrier list at once, as the timer would fill it.
  void FillCarrierList();

  // The carriers chosen in the list (carrier mode).
  std::vector<std::string> ChosenCarriers() const;
  // The tree shows the chosen folder (its parents have been read).
  bool ShowsChosenFolder() const;

  void accept() override;

 protected:
  void showEvent(QShowEvent* Event) override;
  // The tree's width is kept for the next showing.
  void hideEvent(QHideEvent* Event) override;

 private:
  void FollowPresenter();
  // Selects the chosen folder in the tree and scrolls it into view.
  void ShowChosen();

  TAddFolderPresenter& FPresenter;
  QFileSystemModel* FFolders = nullptr;
  QTreeView* FTree = nullptr;
  QTabWidget* FPages = nullptr;
  QListWidget* FList = nullptr;
  QCheckBox* FIncludeArch = nullptr;
  QPushButton* FAdd = nullptr;
  QTimer* FFillTimer = nullptr;
  QSplitter* FSplitter = nullptr;
  int FKeptTreeWidth = 0;  // the folder tree's width of the last showing
};

// Installs the window as the one the open-folder command shows; the one
// installed before comes back when the returned object goes. The window
// opens for the work mode of the run's parameters at the time it is asked
// for and the session type of App (none: the credit organisations'); both
// must outlive the install.
class TAddFolderWindowInstall {
 public:
  TAddFolderWindowInstall(const TAppParams& Params, const TMDApplicationInit* App);
  ~TAddFolderWindowInstall();
  TAddFolderWindowInstall(const TAddFolderWindowInstall&) = delete;
  TAddFolderWindowInstall& operator=(const TAddFolderWindowInstall&) = delete;

 private:
  TAddFileWindow FBefore;
  TAddCarrierWindow FCarriersBefore;
};

}  // namespace zavek
