#pragma once
// The Qt face of "Настройки": the check context, the folders and the
// database kind, with the page list at the inspection level. The thread,
// archiver and output-file pages are built and written back on Apply, but
// the navigation offers them at no level.
#include <utility>
#include <vector>

#include <QtWidgets/QDialog>

#include "ui/presenters/mainwindow/Settings.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSlider;
class QVBoxLayout;
class QStackedWidget;

namespace zavek {

struct TPresenterServices;

class TSettingsWindow final : public QDialog {
 public:
  TSettingsWindow(TSettingsPresenter& Presenter, TPresenterServices& Services, QWidget* Parent = nullptr);

 private:
  QWidget* NewPage(const char* Name, QVBoxLayout*& Layout);
  QWidget* ContextPage();
  QWidget* FoldersPage();
  QWidget* DbmsPage();
  QWidget* ThreadsPage();
  QWidget* ArchiverPage();
  QWidget* OutputPage();
  void Apply();

  TSettingsPresenter& FPresenter;
  TPresenterServices& FServices;
  QStackedWidget* FPages = nullptr;
  QListWidget* FPageList = nullptr;
  struct TTextField {
    QLineEdit* Edit;
    std::string* Value;
  };
  std::vector<TTextField> FTexts;
  QRadioButton* FHash512 = nullptr;
  QRadioButton* FMSSQL = nullptr;
  QButtonGroup* FPriority = nullptr;
  std::vector<std::pair<QCheckBox*, bool*>> FChecks;
  std::vector<std::pair<QSlider*, int*>> FSliders;
  std::vector<std::pair<QListWidget*, std::vector<bool>*>> FCores;
};

// The dialog on the current project, over the folders of the run it
// changes: 1 after Apply, 2 after "Отмена".
int ShowSettings(const TSettingsPresenter::TOptions& Options, TRunFolders& Folders);

}  // namespace zavek
