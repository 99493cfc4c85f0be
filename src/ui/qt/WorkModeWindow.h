#pragma once
// "Выбор режима работы" over its presenter: one tab per chapter with the
// chapter's CFG list, the list buttons beside the tabs, the editors' panel
// and the two wide buttons below; and "Раздел", the chapter-name question.
//
// Object names: "uwOpenMetadataFile" with "cxPageControl1", "ButtonChoose",
// "ButtonAddNew", "ButtonDelFromList", "ButtonReset", "Panel3",
// "ButtonCFGEdit", "ButtonEditErrors", "Button2", "Button3"; the lists
// "ListBoxConfigList"; "FormNewChapter" with "Edit1", "bOK", "bCancel".
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <QtWidgets/QDialog>

#include "ui/presenters/mainwindow/DropFiles.h"
#include "ui/presenters/mainwindow/WorkMode.h"

class QTimer;

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zavek {

class TAppParams;

class TQtDropFiles;

class TWorkModeWindow final : public QDialog {
 public:
  // The chapters of ProgramFolder's "Metadata" folder.
  TWorkModeWindow(std::string ProgramFolder, TAppMode Mode, enumSessionType Session, IFileChooser& Files,
                  QWidget* Parent = nullptr);
  ~TWorkModeWindow() override;

  TWorkModePresenter& Presenter() { return *FPresenter; }
  // The tabs and lists follow the presenter.
  void FollowPresenter();

 private:
  void AddTabMenu();
  void UpdateButtons();
  void CloseWith(bool Closes);
  // The watch of "Metadata": what changes there outside the dialog shows.
  void WatchMetadata();
  // The watch ignores a moment of changes after the dialog's own commands.
  void QuietWatch();
  bool Quiet() const;
  QListWidget* ActiveList() const;

  std::unique_ptr<TWorkModePresenter> FPresenter;
  enumSessionType FSession;
  QTabWidget* FTabs = nullptr;
  QPushButton* FChoose = nullptr;
  QPushButton* FAdd = nullptr;
  QPushButton* FExclude = nullptr;
  QWidget* FEditors = nullptr;
  bool FFollowing = false;
  TDropFiles FDrop;
  std::unique_ptr<TQtDropFiles> FDropFilter;
  std::unique_ptr<class TShellNotification> FWatch;
  QTimer* FReload = nullptr;
  std::chrono::steady_clock::time_point FQuietUntil;
};

// "Раздел": the name typed, the nine characters a file name may not hold
// dropped as they are typed.
class TNewChapterWindow final : public QDialog {
 public:
  explicit TNewChapterWindow(const std::string& Initial, QWidget* Parent = nullptr);
  std::string Name() const;

 private:
  QLineEdit* FEdit = nullptr;
};

// The chapter name after "OK"; none after "Отмена".
std::optional<std::string> InputChapterName(QWidget* Owner, const std::string& Initial);

// The dialog over the owner, modal; the result code, -1 while one is open
// already. Chosen receives the chosen CFG. Memory (the opener's): the tab
// and lines chosen at the last closing, kept within the run. Params: the
// run's parameters, whose work mode the dialog offers its choices for.
// Session: the session type of the application object the choice is for;
// none (no application object): the one of the work mode.
int ShowWorkModeDialog(QWidget* Owner, const TAppParams& Params, std::optional<enumSessionType> Session,
                       std::string& Chosen, TWorkModeMemory* Memory = nullptr);

}  // namespace zavek
