#pragma once
// The CFG tree editor's window over its presenter: the tree with the
// comment pane under it and the check's error pane on the right, the menus
// "Файл", "Работа" (the focused node's pop-up menu) and "Дополнительно",
// the tool bar, and the node's own pop-up menu.
//
// Object names: "FormCfgTree" with "VS1", "Memo2" (comment), "Memo1"
// (errors), "Splitter1", "Splitter2".
#include <memory>
#include <string>

#include <QtWidgets/QMainWindow>

#include "ui/presenters/cfgtree/CfgEditorMode.h"
#include "ui/presenters/cfgtree/CfgTree.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTreeView;

namespace zavek {

class TAppParams;

class TRowsModel;

class TCfgTreeWindow final : public QMainWindow {
 public:
  // CfgEditOnly: the "-LCE" start (no new-file command; the stored style
  // applies).
  // Params: the run parameters the editor works with (see TCfgTreePresenter).
  TCfgTreeWindow(TAppParams& Params, TCfgTreeServices Services, bool CfgEditOnly, QWidget* Parent = nullptr);
  ~TCfgTreeWindow() override;

  TCfgTreePresenter& Presenter() { return *FPresenter; }
  QTreeView* Tree() const { return FTree; }
  TRowsModel& Model() const { return *FModel; }
  // Loads the file (or the template when empty), showing a failure.
  void Open(const std::string& FileName);
  // Runs a command of the window, showing a failure in the error display,
  // then follows the presenter's state.
  void Run(void (TCfgTreePresenter::*Command)());
  // Opens every branch.
  void ExpandAll();
  // The caption, the panes and the tree follow the presenter.
  void FollowPresenter();
  // Column 0 fitted to its content after a load, an expand or a collapse.
  void FitFirstColumn();

 protected:
  void closeEvent(QCloseEvent* Event) override;
  // Up and Down on a value's editor move to the neighbouring node, unless a
  // combo list or a calendar is open.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void BuildTree();
  void MakeCommands(bool CfgEditOnly);
  void ShowNodeMenu(const QPoint& At);
  void FillWorkMenu();
  void Clicked(const QModelIndex& Index);

  std::unique_ptr<TCfgTreePresenter> FPresenter;
  std::unique_ptr<TRowsModel> FModel;
  QTreeView* FTree = nullptr;
  QPlainTextEdit* FComment = nullptr;
  QPlainTextEdit* FErrors = nullptr;
  QSplitter* FOuter = nullptr;
  QSplitter* FInner = nullptr;
  QMenu* FWorkMenu = nullptr;
  bool FSettingComment = false;
};

// The editor over the main window, modal, for the CFG chosen there, with the
// main window's run parameters.
void ShowCfgTree(TAppParams& Params, const std::string& FileName, QWidget* Owner);

// The "-LCE" start while it lives: the program runs as CFG editor
// (apmZAVEKTORV) with its log in "CFGLOG.LOG" of the program folder, and
// the editor, shown, is its window, with the run parameters' file loaded.
// The log stops when it goes.
class TCfgEditorStart {
 public:
  explicit TCfgEditorStart(TAppParams& Params);
  ~TCfgEditorStart();
  TCfgEditorStart(const TCfgEditorStart&) = delete;
  TCfgEditorStart& operator=(const TCfgEditorStart&) = delete;
  TCfgTreeWindow& Window() { return *FWindow; }

 private:
  TCfgEditorMode FMode;  // made before the window and gone after it
  std::unique_ptr<TCfgTreeWindow> FWindow;
};
// The "-LCE" start: the editor is the program's window until it closes.
int RunCfgEditorMode(TAppParams& Params);

}  // namespace zavek
