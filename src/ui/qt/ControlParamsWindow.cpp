/*
 * Shows the control parameters in a dialog and carries them to and from TControlParamsPresenter,
 * whose Controls hold the values and whose Layout says what is visible and enabled. ShowControls
 * writes presenter to widgets and TakeControls reads them back. A handler that lets the presenter
 * change something calls TakeControls first and ShowControls after, or the user's other unsaved
 * entries would be overwritten. The date option is the exception: it changes only through
 * ChooseDatePrefix and is never read from the radio buttons. The dialog closes with the result the
 * presenter gives for start or output settings.
 */
#include "ui/qt/ControlParamsWindow.h"

#include <QtCore/QEvent>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include "platform/DialogPresenter.h"
#include "ui/qt/LayoutBuilder.h"
#include "ui/qt/QtText.h"

namespace zavek {

namespace {

QCheckBox* ControlParamsBox(QWidget* Parent, const char* Name, const char* Caption) {
  auto* box = new QCheckBox(Qt8(Caption), Parent);
  box->setObjectName(Name);
  return box;
}

// Qt's automatic exclusion is off, so the code itself must clear the other buttons of a group. A
// click on a button already chosen would also switch it off, which is why the click handlers set
// the state again.
QRadioButton* ControlParamsRadio(QWidget* Parent, const char* Name, const char* Caption) {
  auto* radio = new QRadioButton(Qt8(Caption), Parent);
  radio->setObjectName(Name);
  radio->setAutoExclusive(false);
  return radio;
}

}  // namespace

// ShowControls touches the widgets of every group, so it may run only after all of them are built.
// Presenter is kept by reference and must outlive the dialog.
TControlParamsWindow::TControlParamsWindow(TControlParamsPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      FPresenter(Presenter) {
  setObjectName("uwDialogStartLogicControl");
  setWindowTitle(Qt8(TControlParamsPresenter::kCaption));
  const TControlParamsPresenter::TLayout& shown = FPresenter.Layout();
  QGroupBox* protocol = BuildProtocolGroup();
  auto* header = new QGroupBox(Qt8("Правила чтения заголовков XML"), this);
  header->setObjectName("gbHeaderRules");
  FHeaderEnd = ControlParamsBox(header, "cbReadHeaderEnd", "Дочитывать заголовок после секции данных");
  layout::Column{FHeaderEnd}.AttachTo(header);

  BuildDatePrefixGroup(shown);
  BuildSettingsGroups(shown);
  FBadFile = ControlParamsBox(this, "cbCreateBadFile", "Включить формирование файла с отклонёнными записями");

  FStart = new QPushButton(Qt8("Старт"), this);
  FStart->setObjectName("ButtonOk");
  FStart->setDefault(true);
  connect(FStart, &QPushButton::clicked, this, [this] { StartPressed(); });
  FCancel = new QPushButton(Qt8("Отмена"), this);
  FCancel->setObjectName("ButtonCancel");
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* all = layout::Column{
      protocol, header, FDateGroup, FRules, FOutput, FBadFile,
      layout::Row{layout::Stretch{1}, FStart, FCancel},
  }.AttachTo(this);
  // The dialog keeps to its layout's size hint, so it shrinks when ShowControls hides a group.
  all->setSizeConstraint(QLayout::SetFixedSize);
  ShowControls();
  // Start has the focus, so Enter starts at once. Focus in the count or date field would already
  // change a choice, through eventFilter.
  FStart->setFocus();
}

QGroupBox* TControlParamsWindow::BuildProtocolGroup() {
  auto* protocol = new QGroupBox(Qt8("Протоколирование"), this);
  protocol->setObjectName("GroupBox1");
  FAll = ControlParamsRadio(protocol, "RadioButtonAllMessage", "Показывать все сообщения каждого вида");
  FCount = ControlParamsRadio(protocol, "RadioButtonInputCountMessage", "Показывать");
  FSpin = new QSpinBox(protocol);
  FSpin->setObjectName("SpinEditCountMessage");
  // The range also limits what ShowControls sets: a stored count of 0 shows as 1 and is read back
  // as 1.
  FSpin->setRange(1, 1000000000);
  FSpin->installEventFilter(this);
  connect(FAll, &QRadioButton::clicked, this, [this] {
    FAll->setChecked(true);
    FCount->setChecked(false);
  });
  // The button is checked before the focus moves, so eventFilter finds the choice made and does
  // nothing more.
  connect(FCount, &QRadioButton::clicked, this, [this] {
    FCount->setChecked(true);
    FAll->setChecked(false);
    FSpin->setFocus();
  });
  FExtended = ControlParamsBox(protocol, "cbShowExtendedStatMessages", "Статистика в разрезе полей данных");
  FNesootv = ControlParamsBox(protocol, "CheckBoxNesootv", "Выводить в протокол несоответствия");
  FWarning = ControlParamsBox(protocol, "CheckBoxWarning", "Выводить в протокол предупреждения");
  FInformation = ControlParamsBox(protocol, "CheckInformation", "Выводить в протокол информацию");
  FLevels[0] = ControlParamsBox(protocol, "DetailMainProtokol", "Формировать протоколы 1-го уровня (DM)");
  FLevels[1] = ControlParamsBox(protocol, "DetailSP", "Формировать протоколы 2-го уровня (SP)");
  FLevels[2] = ControlParamsBox(protocol, "DetailDeveloper", "Формировать протоколы 3-го уровня (DV)");
  using namespace layout;
  Column{
      FAll,
      Row{FCount, FSpin, new QLabel(Qt8("сообщений каждого вида"), protocol), Stretch{1}},
      FExtended,
      FNesootv,
      FWarning,
      FInformation,
      FLevels[0],
      FLevels[1],
      FLevels[2],
  }.AttachTo(protocol);
  return protocol;

}

// The date prefix of TIME fields: the default, an alternative date or none.
QGroupBox* TControlParamsWindow::BuildDatePrefixGroup(const TControlParamsPresenter::TLayout& Shown) {
  // The index in FDate is the presenter's DatePrefix value: the click handlers pass it on and
  // ShowControls compares with it. The buttons must keep this order.
  FDateGroup = new QGroupBox(Qt8("Префикс составляющей даты для полей типа TIME"), this);
  FDateGroup->setObjectName("GroupBoxDatePrefix4TimeVal");
  FDate[0] = ControlParamsRadio(FDateGroup, "RadioButtonUseDefDatePrefix4TimeVal", Shown.DefaultPrefixCaption.c_str());
  FDate[1] = ControlParamsRadio(FDateGroup, "RadioButtonUseAltDatePrefix4TimeVal", "Использовать альтернативный префикс");
  FDate[2] = ControlParamsRadio(FDateGroup, "RadioButtonNonePrefix4TimeVal", "Не использовать префикс");
  FDateEdit = new QLineEdit(FDateGroup);
  FDateEdit->setObjectName("DateEditDatePrefix4TimeVal");
  // The dots are fixed and only digits are typed: 31122024 gives 31.12.2024.
  FDateEdit->setInputMask("99.99.9999; ");
  FDateEdit->setMaxLength(10);
  FDateEdit->setFixedWidth(100);
  FDateEdit->installEventFilter(this);
  for (int i = 0; i < 3; ++i)
    connect(FDate[i], &QRadioButton::clicked, this, [this, i] {
      // The order matters: the other entries are saved, the presenter switches the option, and the
      // display then clears the two buttons not chosen.
      TakeControls();
      FPresenter.ChooseDatePrefix(i);
      ShowControls();
      if (i == TControlParamsPresenter::dpAlternative) FDateEdit->setFocus();
    });
  connect(FDateEdit, &QLineEdit::editingFinished, this, [this] {
    // The typed date has to be in the presenter before LeaveDate judges it.
    TakeControls();
    // Leaving for another date option or "Отмена" is not a finished date.
    QWidget* towards = focusWidget();
    // The alternative option is not in this list, because it needs the date. On Enter the focus is
    // still in the field, so the date is checked as well.
    const bool other = towards == FDate[0] || towards == FDate[2] || towards == FCancel;
    if (!FPresenter.LeaveDate(other)) FDateEdit->setFocus();
  });
  using namespace layout;
  Column{FDate[0], Row{FDate[1], FDateEdit, Stretch{1}}, FDate[2]}.AttachTo(FDateGroup);
  return FDateGroup;

}

// The rules' and the output's settings, each a dialog of its own.
void TControlParamsWindow::BuildSettingsGroups(const TControlParamsPresenter::TLayout& Shown) {
  FRules = new QGroupBox(Qt8("Правила контроля"), this);
  FRules->setObjectName("GroupBoxRulesParams");
  auto* rules = new QPushButton(Qt8("Настройки"), FRules);
  rules->setObjectName("btRules");
  rules->setEnabled(Shown.RulesEnabled);
  connect(rules, &QPushButton::clicked, this, [this] { FPresenter.RulesSettings(); });
  layout::Row{layout::Grow{rules, 0, Qt::AlignLeft}}.AttachTo(FRules);

  FOutput = new QGroupBox(Qt8("Вывод"), this);
  FOutput->setObjectName("GroupBox2");
  auto* output = new QPushButton(Qt8("Настройки"), FOutput);
  output->setObjectName("Button1");
  output->setEnabled(Shown.OutputEnabled);
  connect(output, &QPushButton::clicked, this, [this] {
    // The output settings work on the same controls, so they must see what is entered here.
    TakeControls();
    const int result = FPresenter.OutputSettings();
    // mrOk and mrAbort end this dialog too, with the same result; after any other result it stays
    // open.
    if (result == mrOk || result == mrAbort) done(result);
  });
  layout::Row{layout::Grow{output, 0, Qt::AlignLeft}}.AttachTo(FOutput);

}

// setChecked does not send clicked, so the handlers stay quiet and this can be called from inside
// them. Hidden widgets are filled too, since TakeControls reads them whether visible or not.
void TControlParamsWindow::ShowControls() {
  const TControlParamsPresenter::TControls& c = FPresenter.Controls();
  const TControlParamsPresenter::TLayout& l = FPresenter.Layout();
  FAll->setChecked(c.AllMessages);
  FCount->setChecked(!c.AllMessages);
  FSpin->setValue(c.MessageCount);
  FExtended->setChecked(c.ExtendedStat);
  FNesootv->setChecked(c.Nesootv);
  FWarning->setChecked(c.Warning);
  FInformation->setChecked(c.Information);
  FInformation->setVisible(l.Information);
  FInformation->setEnabled(l.InformationEnabled);
  // Both arrays follow the order of FLevels: DM, SP, DV.
  const bool levels[3] = {c.LevelDM, c.LevelSP, c.LevelDV};
  const bool enabled[3] = {l.LevelDMEnabled, l.LevelSPEnabled, l.LevelDVEnabled};
  for (int i = 0; i < 3; ++i) {
    FLevels[i]->setChecked(levels[i]);
    FLevels[i]->setEnabled(enabled[i]);
    FLevels[i]->setVisible(l.Levels);
  }
  FHeaderEnd->setChecked(c.ReadHeaderEnd);
  FDateGroup->setVisible(l.DatePrefixGroup);
  // With DatePrefix 1 only the middle button is on. A value outside 0 to 2 would leave all three
  // off.
  for (int i = 0; i < 3; ++i) FDate[i]->setChecked(c.DatePrefix == i);
  FDateEdit->setText(Qt8(c.DateText));
  FRules->setVisible(l.Rules);
  FOutput->setVisible(l.Output);
  FBadFile->setVisible(l.BadFile);
  FBadFile->setChecked(c.BadFile);
}

// Reacts to the focus only and always passes the event on, so the field still receives it.
bool TControlParamsWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::FocusIn) {
    if (Watched == FSpin && !FCount->isChecked()) {
      FCount->setChecked(true);
      FAll->setChecked(false);
    } else if (Watched == FDateEdit && !FDate[TControlParamsPresenter::dpAlternative]->isChecked()) {
      // ShowControls rewrites every widget, so the current entries are taken first. The check
      // above keeps this from running again when the option is already chosen.
      TakeControls();
      FPresenter.ChooseDatePrefix(TControlParamsPresenter::dpAlternative);
      ShowControls();
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

// c refers to the presenter's own controls, so each line takes effect there at once. DatePrefix is
// left out on purpose, as ChooseDatePrefix has set it already.
void TControlParamsWindow::TakeControls() {
  TControlParamsPresenter::TControls& c = FPresenter.Controls();
  c.AllMessages = FAll->isChecked();
  c.MessageCount = FSpin->value();
  c.ExtendedStat = FExtended->isChecked();
  c.Nesootv = FNesootv->isChecked();
  c.Warning = FWarning->isChecked();
  c.Information = FInformation->isChecked();
  c.LevelDM = FLevels[0]->isChecked();
  c.LevelSP = FLevels[1]->isChecked();
  c.LevelDV = FLevels[2]->isChecked();
  c.ReadHeaderEnd = FHeaderEnd->isChecked();
  // The masked field gives its separators alone when nothing is typed: that
  // is the blank date, which the alternative option fills with the default.
  c.DateText = Std8(FDateEdit->text());
  // One digit is enough to count as typed: ".." becomes the blank date, while "1.." stays as it is
  // for the presenter to judge.
  if (c.DateText.find_first_of("0123456789") == std::string::npos) c.DateText = TControlParamsPresenter::kBlankDate;
  c.BadFile = FBadFile->isChecked();
}

// mrRetry keeps the dialog open with its entries; any other result closes it and becomes the
// result of the dialog.
void TControlParamsWindow::StartPressed() {
  TakeControls();
  const int result = FPresenter.Start();
  if (result == mrRetry) return;
  done(result);
}

}  // namespace zavek
