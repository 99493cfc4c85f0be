#pragma once
// The Qt face of "Настройки": the check context, the folders and the
// database kind, with the page list at the inspection level. The pages the
// navigation never offers have no widgets; their values stay in the
// presenter as the project holds them.
#include <QtWidgets/QDialog>

#include "ui/presenters/Settings.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStackedWidget;

namespace zavek {

struct TPresenterServices;

class TSettingsWindow final : public QDialog {
 public:
  TSettingsWindow(TSettingsPresenter& Presenter, TPresenterServices& Services, QWidget* Parent = nullptr);

 private:
  QWidget* ContextPage();
  QWidget* FoldersPage();
  QWidget* DbmsPage();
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
};

// The dialog on the current project: 1 after Apply, 2 after "Отмена".
int ShowSettings(const TSettingsPresenter::TOptions& Options);

}  // namespace zavek
