#include "ui/qt/MsgBoxWindow.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "ui/qt/DialogHost.h"
#include "ui/qt/QtLook.h"
#include "ui/qt/QtText.h"

namespace zavek {

namespace {

QString JoinedLines(const std::vector<std::string>& Lines) {
  QStringList lines;
  for (const std::string& l : Lines) lines << Qt8(l);
  return lines.join('\n');
}

QPushButton* OkButton(const char* Name, const char* Text, QDialog* Dialog) {
  auto* ok = new QPushButton(Qt8(Text), Dialog);
  ok->setObjectName(Name);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, Dialog, &QDialog::accept);
  return ok;
}

}  // namespace

TMsgBoxWindow::TMsgBoxWindow(TMsgBoxPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      FPresenter(Presenter) {
  setObjectName("MsgBox");
  setWindowTitle(Qt8(FPresenter.Caption()));
  setMinimumSize(300, 200);
  resize(640, 420);

  FText = new QPlainTextEdit(this);
  FText->setObjectName("mmMsg");
  FText->setReadOnly(true);
  FText->setFont(ProgramFont("Courier New", -13));
  FText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Unwrapped lines run past the right edge: there is no horizontal bar.
  FText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FText->setPlainText(JoinedLines(FPresenter.Lines()));

  auto* wrap = new QCheckBox(Qt8(TMsgBoxPresenter::kWordWrapText), this);
  wrap->setObjectName("cbWordWrap");
  auto applyWrap = [this] {
    FText->setLineWrapMode(FPresenter.WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  };
  wrap->setChecked(FPresenter.WordWrap());
  applyWrap();
  connect(wrap, &QCheckBox::toggled, this, [this, applyWrap](bool on) {
    FPresenter.SetWordWrap(on);
    applyWrap();
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(wrap);
  buttons->addStretch(1);
  buttons->addWidget(OkButton("bOK", TMsgBoxPresenter::kOkText, this));
  auto* all = new QVBoxLayout(this);
  all->addWidget(FText, 1);
  all->addLayout(buttons);
}

TErrorInfoWindow::TErrorInfoWindow(const TErrorInfoPresenter& Presenter, QWidget* Parent) : QDialog(Parent) {
  setObjectName("ErrorInfo");
  setWindowTitle(Qt8(TErrorInfoPresenter::kCaption));
  setMinimumSize(300, 400);
  resize(480, 400);

  auto* heading = new QLabel(Qt8(Presenter.Heading()), this);
  heading->setObjectName("Label1");
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->setAlignment(Qt::AlignCenter);
  heading->setWordWrap(true);

  auto* list = new QPlainTextEdit(this);
  list->setObjectName("ListBox1");
  list->setReadOnly(true);
  list->setLineWrapMode(QPlainTextEdit::NoWrap);
  list->setPlainText(JoinedLines(Presenter.Lines()));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkButton("Button1", TErrorInfoPresenter::kOkText, this));
  buttons->addStretch(1);
  auto* all = new QVBoxLayout(this);
  all->addWidget(heading);
  all->addWidget(list, 1);
  all->addLayout(buttons);
}

void ShowMsgBox(const std::string& Text, const std::string& Caption) {
  TMsgBoxPresenter presenter(Text, Caption);
  TMsgBoxWindow window(presenter, QApplication::activeWindow());
  TDialogHost::Run(window);
}

void ShowErrorInfo(const std::string& Heading, const std::string& Items) {
  TErrorInfoPresenter presenter(Heading, Items);
  TErrorInfoWindow window(presenter, QApplication::activeWindow());
  TDialogHost::Run(window);
}

}  // namespace zavek
