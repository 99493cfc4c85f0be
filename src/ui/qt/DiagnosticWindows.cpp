#include "ui/qt/DiagnosticWindows.h"

#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "metadata/cfg/MetadataTAMBRIX.h"
#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/FormPlacementFilter.h"
#include "ui/qt/QtText.h"

namespace zavek {

namespace {
QPointer<TMemoryAvailableWindow> gMemoryWindow;
}  // namespace

TSelectFileDBWindow::TSelectFileDBWindow(TSelectFileDBPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowCloseButtonHint), FPresenter(Presenter) {
  setObjectName("SelectFileDB");
  setWindowTitle(Qt8(TSelectFileDBPresenter::kCaption));
  auto* label = new QLabel(Qt8(TSelectFileDBPresenter::kFileLabel), this);
  label->setObjectName("Label1");
  FEdit = new QLineEdit(this);
  FEdit->setObjectName("ButtonedEdit1");
  FEdit->setReadOnly(true);
  label->setBuddy(FEdit);
  QAction* browse = FEdit->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  browse->setObjectName("ButtonedEdit1RightButton");
  connect(browse, &QAction::triggered, this, [this] {
    FPresenter.ChooseFile();
    FEdit->setText(Qt8(FPresenter.EditText()));
  });
  auto* relative = new QCheckBox(Qt8(TSelectFileDBPresenter::kRelativeText), this);
  relative->setObjectName("CheckBox1");
  connect(relative, &QCheckBox::toggled, this, [this](bool on) {
    FPresenter.SetRelative(on);
    FEdit->setText(Qt8(FPresenter.EditText()));
  });
  auto* ok = new QPushButton(Qt8(TSelectFileDBPresenter::kOkText), this);
  ok->setObjectName("bOK");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(Qt8(TSelectFileDBPresenter::kCancelText), this);
  cancel->setObjectName("bCancel");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(relative);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* all = new QVBoxLayout(this);
  all->addWidget(label);
  all->addWidget(FEdit);
  all->addStretch(1);
  all->addLayout(buttons);
  resize(460, 130);
  InstallFormPlacement(*this, "TFormSelectFileDB");
}

TMemoryAvailableWindow::TMemoryAvailableWindow(std::unique_ptr<TMemoryAvailablePresenter> Presenter, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FPresenter(std::move(Presenter)) {
  setObjectName("MemoryAvailable");
  setWindowTitle(Qt8(TMemoryAvailablePresenter::kCaption));
  auto* grid = new QGridLayout(this);
  auto value = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The values are right-aligned ten-character texts: a fixed pitch keeps
    // their digits under each other.
    l->setFont(QFont("DejaVu Sans Mono"));
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance("0000000000.00 Gb"));
    return l;
  };
  const std::pair<const char*, QLabel**> kRows[] = {
      {TMemoryAvailablePresenter::kPhysicalLabel, &FPhysical},
      {TMemoryAvailablePresenter::kVirtualLabel, &FVirtual},
      {TMemoryAvailablePresenter::kDiskLabel, &FDisk},
      {TMemoryAvailablePresenter::kMinPhysicalLabel, &FMinPhysical},
      {TMemoryAvailablePresenter::kMinVirtualLabel, &FMinVirtual},
  };
  const char* kNames[] = {"LabelPhisicalMemory", "LabelVirtualMemory", "LabelDIskSpace", "MinPhisic", "MinVirtual"};
  for (int i = 0; i < 5; ++i) {
    auto* caption = new QLabel(Qt8(kRows[i].first), this);
    caption->setObjectName(QString("Label%1").arg(i + 1));
    grid->addWidget(caption, i, 0);
    *kRows[i].second = value(kNames[i]);
    grid->addWidget(*kRows[i].second, i, 1);
  }
  auto* drive = new QComboBox(this);
  drive->setObjectName("Drive");
  for (const std::string& d : FPresenter->Drives()) drive->addItem(Qt8(d));
  drive->setCurrentIndex(FPresenter->Drive());
  connect(drive, &QComboBox::currentIndexChanged, this, [this](int i) { FPresenter->SetDrive(i); });
  grid->addWidget(drive, 2, 2);
  grid->setColumnStretch(2, 1);
  FPresenter->OnRefresh = [this] { ShowValues(); };
  resize(430, 160);
  InstallFormPlacement(*this, "TFormMemoryAvailable");
}

TMemoryAvailableWindow::~TMemoryAvailableWindow() {
  FPresenter->OnRefresh = nullptr;
  FPresenter->Close();
}

void TMemoryAvailableWindow::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  FPresenter->Open();
}

void TMemoryAvailableWindow::closeEvent(QCloseEvent* Event) {
  // The tick stops with the window, not a second later.
  FPresenter->Close();
  QWidget::closeEvent(Event);
}

void TMemoryAvailableWindow::ShowValues() {
  const TMemoryAvailableView& v = FPresenter->View();
  FPhysical->setText(Qt8(v.PhisicalMemory));
  FVirtual->setText(Qt8(v.VirtualMemory));
  FDisk->setText(Qt8(v.DiskSpace));
  FMinPhysical->setText(Qt8(v.MinPhisic));
  FMinVirtual->setText(Qt8(v.MinVirtual));
}

std::string SelectDBSettingsFile() {
  std::string cfg;
  if (TMDProject* project = CurrentProject()) cfg = project->MDTambrix().FileNameLoaded();
  TSelectFileDBPresenter presenter(cfg, *ProgramPresenterServices().Files);
  TSelectFileDBWindow window(presenter, QApplication::activeWindow());
  return presenter.Result(TDialogHost::Run(window) == QDialog::Accepted);
}

TMemoryAvailableWindow* ShowMemoryAvailable() {
  if (!gMemoryWindow) {
    TPresenterServices& services = ProgramPresenterServices();
    gMemoryWindow = new TMemoryAvailableWindow(
        std::make_unique<TMemoryAvailablePresenter>(*services.System, *services.Scheduler));
    // Closing the window frees it; the next call makes a new one.
    gMemoryWindow->setAttribute(Qt::WA_DeleteOnClose);
  }
  gMemoryWindow->show();
  gMemoryWindow->raise();
  return gMemoryWindow;
}

}  // namespace zavek
