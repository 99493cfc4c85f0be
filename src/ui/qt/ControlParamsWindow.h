#pragma once
// "Параметры контроля" over TControlParamsPresenter: the protocol group, the
// XML header rule, the date prefix of TIME values, the rule and output
// settings and the rejected-records box, with "Старт" and "Отмена".
//
// Object names: "RadioButtonAllMessage", "RadioButtonInputCountMessage",
// "SpinEditCountMessage", "cbShowExtendedStatMessages", "CheckBoxNesootv",
// "CheckBoxWarning", "CheckInformation", "DetailMainProtokol",
// "DetailSP", "DetailDeveloper", "cbReadHeaderEnd",
// "GroupBoxDatePrefix4TimeVal", "RadioButtonUseDefDatePrefix4TimeVal",
// "RadioButtonUseAltDatePrefix4TimeVal", "DateEditDatePrefix4TimeVal",
// "RadioButtonNonePrefix4TimeVal", "GroupBoxRulesParams", "btRules",
// "GroupBox2", "Button1", "cbCreateBadFile", "ButtonOk", "ButtonCancel".
#include <QtWidgets/QDialog>

#include "ui/presenters/run/ControlParams.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zavek {

class TControlParamsWindow final : public QDialog {
 public:
  explicit TControlParamsWindow(TControlParamsPresenter& Presenter, QWidget* Parent = nullptr);

  // The presenter's controls shown again (after Open).
  void ShowControls();
  // "Старт": the presenter's result closes the dialog, or keeps it open.
  void StartPressed();

 protected:
  // Entering the count field chooses "Показывать"; entering the date field
  // chooses the alternative prefix.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // The groups of the dialog: the protocols, the date prefix of TIME
  // fields, and the rules' and output's settings.
  QGroupBox* BuildProtocolGroup();
  QGroupBox* BuildDatePrefixGroup(const TControlParamsPresenter::TLayout& Shown);
  void BuildSettingsGroups(const TControlParamsPresenter::TLayout& Shown);
  void TakeControls();
  TControlParamsPresenter& FPresenter;
  QRadioButton* FAll = nullptr;
  QRadioButton* FCount = nullptr;
  QSpinBox* FSpin = nullptr;
  QCheckBox* FExtended = nullptr;
  QCheckBox* FNesootv = nullptr;
  QCheckBox* FWarning = nullptr;
  QCheckBox* FInformation = nullptr;
  QCheckBox* FLevels[3] = {};
  QCheckBox* FHeaderEnd = nullptr;
  QGroupBox* FDateGroup = nullptr;
  QRadioButton* FDate[3] = {};
  QLineEdit* FDateEdit = nullptr;
  QGroupBox* FRules = nullptr;
  QGroupBox* FOutput = nullptr;
  QCheckBox* FBadFile = nullptr;
  QPushButton* FStart = nullptr;
  QPushButton* FCancel = nullptr;
};

}  // namespace zavek
