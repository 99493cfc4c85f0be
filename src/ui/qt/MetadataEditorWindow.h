#pragma once
// The metadata editor's windows: the editor itself (a ribbon of five tabs
// over five pages, a quick-access bar and the application menu), the
// identifier-and-name dialog of a copy, and the load error window of the
// check; and the entry that opens the editor on the current project.
//
// Object names: the editor "TuwProjectManager" with "dxRibbon1" (the tab
// bar), one tool bar per tab named after it, "QuickAccess", "AppMenu",
// "cxPageControlProjectStatus", the lists "cxListDS", "cxListDSKO",
// "cxListLink", the page's controls by their own names, "cxButton2"
// ("Закрыть"); the dialog "TNewFieldsName" with "LCaptionForm", "LeIdent",
// "LeName", "cxButton2" (OK), "cxButton1" (Отмена); the load error window
// "TwLoadMetaData" with "mLog" and "BitBtn3".
#include <map>
#include <memory>

#include <QtWidgets/QDialog>

#include "ui/presenters/editor/LoadMetaData.h"
#include "ui/presenters/editor/MetadataEditor.h"
#include "ui/presenters/editor/NewFieldsName.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QTreeView;

namespace zavek {

class IProjectApplication;
class TDBTabWidget;
class TRowsModel;

class TMetadataEditorWindow final : public QDialog {
 public:
  explicit TMetadataEditorWindow(TMetadataEditorPresenter& Presenter, QWidget* Parent = nullptr);
  ~TMetadataEditorWindow() override;

  // The ribbon tab (and its page) the user picks.
  void SelectTab(int Tab);
  // Exactly these rows of a list selected.
  static void SelectRows(QTreeView& List, const std::vector<int>& Rows);
  QAction* Action(TEditorAction Action) const;
  // The page's controls into the presenter and back.
  void ReadPage();
  void ShowPageValues();

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  QToolBar* BuildQuickAccess();
  void BuildRibbon();
  QWidget* BuildGeneralPage();
  QFormLayout* BuildGeneralEdits(QWidget* Panel);
  QTreeView* BuildList(TEditorObjectRows& Rows, TEditorObjectRows::TKind Kind, const char* Name);
  void Run(TEditorAction Action);
  void UpdateActions();
  void ShowCaption();
  bool AskClose();

  TMetadataEditorPresenter& FPresenter;
  QTabBar* FTabs = nullptr;
  QStackedWidget* FToolBars = nullptr;
  QStackedWidget* FPages = nullptr;
  std::map<TEditorAction, QAction*> FActions;
  std::vector<std::unique_ptr<TRowsModel>> FModels;
  std::vector<QTreeView*> FLists;  // by row kind
  std::map<std::string, QLineEdit*> FEdits;
  std::map<std::string, QCheckBox*> FChecks;
  QComboBox *FLen = nullptr, *FGost = nullptr, *FSUBD = nullptr;
  QRadioButton *FAllMessages = nullptr, *FCountMessages = nullptr, *FDefPrefix = nullptr, *FNoPrefix = nullptr;
  QSpinBox* FCount = nullptr;
  bool FClosing = false;
  TDBTabWidget* FDBPage = nullptr;
};

class TNewFieldsNameWindow final : public QDialog {
 public:
  explicit TNewFieldsNameWindow(TNewFieldsNamePresenter& Presenter, QWidget* Parent = nullptr);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

 private:
  void ShowLook();
  TNewFieldsNamePresenter& FPresenter;
  QLabel *FHeading = nullptr, *FImage = nullptr;
  QLineEdit *FIdent = nullptr, *FName = nullptr;
  QGroupBox* FGroup = nullptr;
};

class TLoadMetaDataWindow final : public QDialog {
 public:
  explicit TLoadMetaDataWindow(const TLoadMetaDataPresenter& Presenter, QWidget* Parent = nullptr);
};

// The hooks of the editor shown by these windows over the owner.
TMetadataEditorHooks QtMetadataEditorHooks(QWidget* Owner);

// Opens the editor on the application's current project: a new session
// clears what the last one loaded, the project's control file is locked and
// the project emptied while the editor runs; afterwards the project is
// emptied again, unlocked and another new session begins.
void ShowMetadataEditor(IProjectApplication& App, QWidget* Owner = nullptr);

}  // namespace zavek
