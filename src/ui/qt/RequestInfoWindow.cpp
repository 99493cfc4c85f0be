/*
 * Copies a presenter's request fields into Qt widgets and, on saving, copies them all back before
 * the presenter accepts or refuses them. The constructor builds and fills the rows, Save reads
 * them back by the same array positions, and Field finds the widget to focus after a refusal. An
 * empty date travels as a reserved picker date, which the two date helpers turn into empty text
 * and back. The window keeps only a reference to its presenter, so the presenter must outlive it.
 */
#include "ui/qt/RequestInfoWindow.h"

#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "ui/qt/DialogHost.h"
#include "ui/qt/QtText.h"

namespace zavek {
namespace {

using R = TRequestInfoPresenter;

// The picker's lowest date stands for "no date": a day no request carries,
// so that every real date, 01.01.1900 included, is kept as it was typed.
const QDate kNoDate(100, 1, 1);

}  // namespace

std::string DatePickerText(const QDateEdit& Edit) {
  return Edit.date() == kNoDate ? std::string() : Std8(Edit.date().toString("dd.MM.yyyy"));
}

// Text that is no real date in this format leaves the picker empty: an empty string and
// "31.02.2020" both parse to an invalid QDate and become kNoDate.
void SetDatePickerText(QDateEdit& Edit, const std::string& Text) {
  const QDate d = QDate::fromString(Qt8(Text), "dd.MM.yyyy");
  Edit.setDate(d.isValid() ? d : kNoDate);
}

TRequestInfoWindow::TRequestInfoWindow(TRequestInfoPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent), FPresenter(Presenter) {
  setObjectName("RequestInfoEditForm");
  setWindowTitle(Qt8(R::kCaption));
  setMinimumWidth(680);
  auto* grid = new QGridLayout;
  int row = 0;
  // Puts a label in the current row without moving on; text and date add their field beside it and
  // then advance the row. The comment calls label directly, so the row advances where its editor
  // is added.
  auto label = [&](R::TField f, const char* name) {
    auto* l = new QLabel(Qt8(R::Label(f)), this);
    l->setObjectName(name);
    l->setWordWrap(true);
    grid->addWidget(l, row, 0);
    return l;
  };
  auto text = [&](R::TField f, const char* labelName, const char* name, const std::string& value) {
    QLabel* l = label(f, labelName);
    auto* e = new QLineEdit(Qt8(value), this);
    e->setObjectName(name);
    l->setBuddy(e);
    grid->addWidget(e, row++, 1);
    return e;
  };
  auto date = [&](R::TField f, const char* labelName, const char* name, const std::string& value) {
    QLabel* l = label(f, labelName);
    auto* d = new QDateEdit(this);
    d->setObjectName(name);
    d->setDisplayFormat("dd.MM.yyyy");
    d->setCalendarPopup(true);
    // Must come before the value is set: QDateEdit's default minimum lies in 1752 and would clamp
    // kNoDate, so an empty date would come back as a real one.
    d->setMinimumDate(kNoDate);
    // Qt shows the special text whenever the picker stands at its minimum, so kNoDate appears as a
    // blank.
    d->setSpecialValueText(" ");
    SetDatePickerText(*d, value);
    l->setBuddy(d);
    auto* clear = new QToolButton(this);
    clear->setText(QStringLiteral("×"));
    clear->setToolTip(Qt8("Очистить дату"));
    connect(clear, &QToolButton::clicked, d, [d] { d->setDate(kNoDate); });
    auto* h = new QHBoxLayout;
    h->addWidget(d);
    h->addWidget(clear);
    h->addStretch(1);
    grid->addLayout(h, row++, 1);
    return d;
  };
  R::TFields& v = Presenter.Fields();
  // Save and Field use the same array positions, so the order here cannot change alone.
  FTexts[0] = text(R::rfCaption, "LabelDSCaption", "EditDSCaption", v.Caption);
  FTexts[1] = text(R::rfNumber, "LabelRINumb", "EditRINumb", v.RequestNumber);
  FDates[0] = date(R::rfDate, "LabelRIDate", "DateEditRIDate", v.RequestDate);
  FTexts[2] = text(R::rfPoint, "LabelRIPointNumb", "EditRIPointNumb", v.RequestNumPoint);
  FDates[1] = date(R::rfPlanDate, "LabelRIPointDatePlan", "DateEditRIPointDatePlan", v.PlanEndDate);
  FDates[2] = date(R::rfFactDate, "LabelRIPointDateFact", "DateEditRIPointDateFact", v.FactEndDate);
  FTexts[3] = text(R::rfPathInfo, "LabelRIFilePathInfo", "EditRIFilePathInfo", v.FilePathInfo);
  label(R::rfComment, "LabelRIComment");
  FComment = new QPlainTextEdit(Qt8(v.Comment), this);
  FComment->setObjectName("MemoRIComment");
  FComment->setFixedHeight(80);
  FComment->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FComment, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    for (int i = 0; i < 3; ++i)
      menu.addAction(Qt8(R::kPresets[i]), this, [this, i] {
        // Cursor positions count UTF-16 units, and a character outside the basic plane takes two.
        // With one such character followed by "ab" and the caret after "a", start is 3, left(3)
        // holds two code points and startCp is 2.
        QTextCursor c = FComment->textCursor();
        const int start = std::min(c.selectionStart(), c.selectionEnd());
        const int length = std::abs(c.selectionEnd() - c.selectionStart());
        const QString before = FComment->toPlainText();
        // Positions in characters of the presenter are code points.
        const int startCp = before.left(start).toUcs4().size();
        const int lengthCp = before.mid(start, length).toUcs4().size();
        FComment->setPlainText(Qt8(R::InsertPreset(Std8(before), startCp, lengthCp, i)));
      });
    // exec returns only once the menu has closed, so a menu on the stack lives long enough for the
    // chosen action.
    menu.exec(FComment->mapToGlobal(at));
  });
  grid->addWidget(FComment, row++, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(0, 220);

  auto* save = new QPushButton(Qt8("Сохранить"), this);
  save->setObjectName("ButtonSave");
  save->setDefault(true);
  connect(save, &QPushButton::clicked, this, &TRequestInfoWindow::Save);
  auto* cancel = new QPushButton(Qt8("Отмена"), this);
  cancel->setObjectName("ButtonCancel");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addLayout(buttons);
}

// Finds a widget for three of the text fields; the others give nullptr, on which Save leaves the
// focus where it is.
QWidget* TRequestInfoWindow::Field(TRequestInfoPresenter::TField Field) const {
  switch (Field) {
    case R::rfCaption: return FTexts[0];
    case R::rfNumber: return FTexts[1];
    case R::rfPoint: return FTexts[2];
    default: return nullptr;
  }
}

// All fields go to the presenter before it is asked to save, so after a refusal it holds what the
// user typed and the window stays open. FocusField is read only after such a refusal.
void TRequestInfoWindow::Save() {
  R::TFields& v = FPresenter.Fields();
  v.Caption = Std8(FTexts[0]->text());
  v.RequestNumber = Std8(FTexts[1]->text());
  v.RequestNumPoint = Std8(FTexts[2]->text());
  v.FilePathInfo = Std8(FTexts[3]->text());
  v.RequestDate = DatePickerText(*FDates[0]);
  v.PlanEndDate = DatePickerText(*FDates[1]);
  v.FactEndDate = DatePickerText(*FDates[2]);
  v.Comment = Std8(FComment->toPlainText());
  if (FPresenter.Save() == 1) {
    accept();
    return;
  }
  if (QWidget* w = Field(FPresenter.FocusField())) w->setFocus();
}

// The presenter is declared first so that it is destroyed after the window that refers to it.
// Closing the window rejects the dialog as the cancel button does, and both return what Cancel
// gives.
int ShowRequestInfoEdit(TMDItemInstance& Instance) {
  TRequestInfoPresenter presenter(Instance);
  TRequestInfoWindow window(presenter, TDialogHost::Owner());
  return TDialogHost::Run(window) == QDialog::Accepted ? 1 : presenter.Cancel();
}

}  // namespace zavek
