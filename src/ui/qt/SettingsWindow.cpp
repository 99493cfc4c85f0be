#include "ui/qt/SettingsWindow.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "project/ProjectApplication.h"
#include "ui/presenters/PresenterServices.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/QtText.h"

namespace zavek {

using S = TSettingsPresenter;

TSettingsWindow::TSettingsWindow(TSettingsPresenter& Presenter, TPresenterServices& Services, QWidget* Parent)
    : QDialog(Parent), FPresenter(Presenter), FServices(Services) {
  setObjectName("wSettings");
  setWindowTitle(Qt8(Presenter.Caption()));
  FPages = new QStackedWidget(this);
  FPages->addWidget(ContextPage());
  FPages->addWidget(FoldersPage());
  FPages->addWidget(DbmsPage());

  auto* body = new QHBoxLayout;
  if (Presenter.Options().ShowPageList) {
    FPageList = new QListWidget(this);
    FPageList->setObjectName("PageList");
    for (const char* page : S::kPages) FPageList->addItem(Qt8(page));
    FPageList->setFixedWidth(FPageList->sizeHintForColumn(0) + 16);
    FPageList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(FPageList, &QListWidget::currentRowChanged, FPages, &QStackedWidget::setCurrentIndex);
    FPageList->setCurrentRow(0);
    body->addWidget(FPageList);
  }
  body->addWidget(FPages, 1);

  auto* apply = new QPushButton(Qt8("Применить"), this);
  apply->setObjectName("bApply");
  apply->setDefault(true);
  connect(apply, &QPushButton::clicked, this, &TSettingsWindow::Apply);
  auto* cancel = new QPushButton(Qt8("Отмена"), this);
  cancel->setObjectName("bCancel");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(apply);
  buttons->addWidget(cancel);
  auto* all = new QVBoxLayout(this);
  all->addLayout(body, 1);
  all->addLayout(buttons);
  FPages->setCurrentIndex(0);
  if (!FTexts.empty()) FTexts.front().Edit->setFocus();
  resize(Presenter.Options().ShowPageList ? 900 : 660, sizeHint().height());
}

QWidget* TSettingsWindow::ContextPage() {
  auto* page = new QWidget(this);
  page->setObjectName("tsContext");
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  S::TFields& f = FPresenter.Fields();
  const S::TOptions& o = FPresenter.Options();
  auto add = [&](const char* Caption, const char* Name, std::string& Value) {
    auto* l = new QLabel(Qt8(Caption), page);
    l->setWordWrap(true);
    auto* e = new QLineEdit(Qt8(Value), page);
    e->setObjectName(Name);
    l->setBuddy(e);
    v->addWidget(l);
    v->addWidget(e);
    FTexts.push_back({e, &Value});
  };
  add("Полное фирменное наименование поднадзорной организации:", "LabeledKOName", f.KOName);
  add("Регистрационный номер поднадзорной организации:", "LabeledKORegN", f.KORegN);
  add("Полное наименование филиала поднадзорной организации:", "LabeledFilName", f.FilName);
  add("Порядковый номер филиала поднадзорной организации:", "LabeledFilNumb", f.FilNumb);
  add("Наименование и (или) номер (при их наличии) внутреннего структурного подразделения ПО:", "LabeledPodrName",
      f.PodrName);
  add("Наименование сеанса контроля:", "cxTextEditDefSessionName", f.DefSessionName);
  add("Дата начала проверки:", "cxTextEditCheckStartDate", f.CheckStartDate);
  if (o.ShowCarriersNums) add("Номера отчуждаемых съемных носителей:", "cxTextEditCarriersInfos", f.CarriersNums);
  if (o.ShowIdIvsTorv) add("ИД ИВС ТОРВ:", "cxTextEditIdIvsTorv", f.IdIvsTorv);
  auto* hash = new QGroupBox(Qt8("Настройки хэширования"), page);
  hash->setObjectName("HashSelect");
  hash->setEnabled(o.HashChoiceEnabled);
  auto* h = new QHBoxLayout(hash);
  auto* h256 = new QRadioButton(Qt8("Хэш-сумма 256 бит"), hash);
  FHash512 = new QRadioButton(Qt8("Хэш-сумма 512 бит"), hash);
  FHash512->setObjectName("Hash512");
  (f.Hash512 ? FHash512 : h256)->setChecked(true);
  h->addWidget(h256);
  h->addWidget(FHash512);
  h->addStretch(1);
  v->addWidget(hash);
  v->addStretch(1);
  return page;
}

QWidget* TSettingsWindow::FoldersPage() {
  auto* page = new QWidget(this);
  page->setObjectName("tsFolders");
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  S::TFields& f = FPresenter.Fields();
  auto* curLabel = new QLabel(Qt8("Рабочий каталог программы:"), page);
  auto* cur = new QLineEdit(Qt8(f.DirCur), page);
  cur->setObjectName("leDirCur");
  cur->setEnabled(false);
  v->addWidget(curLabel);
  v->addWidget(cur);
  auto folder = [&](const char* Caption, const char* Name, std::string& Value) {
    auto* l = new QLabel(Qt8(Caption), page);
    auto* e = new QLineEdit(Qt8(Value), page);
    e->setObjectName(Name);
    auto* choose = new QPushButton(QStringLiteral("..."), page);
    choose->setFixedWidth(32);
    connect(choose, &QPushButton::clicked, this, [this, e] {
      if (auto chosen = FServices.Files->ChooseFolder("Выбор каталога", Std8(e->text().trimmed())))
        e->setText(Qt8(S::ChosenFolder(*chosen)));
    });
    auto* h = new QHBoxLayout;
    h->addWidget(e, 1);
    h->addWidget(choose);
    v->addWidget(l);
    v->addLayout(h);
    FTexts.push_back({e, &Value});
  };
  folder("Каталог с результатами контроля:", "leDirOut", f.DirOut);
  folder("Каталог для служебной информации:", "leDirTmp", f.DirTmp);
  v->addStretch(1);
  return page;
}

QWidget* TSettingsWindow::DbmsPage() {
  auto* page = new QWidget(this);
  page->setObjectName("tsDBMS");
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  auto* group = new QGroupBox(Qt8("Тип СУБД: "), page);
  group->setObjectName("rgTypeSUBD");
  auto* g = new QVBoxLayout(group);
  FMSSQL = new QRadioButton(Qt8("MS SQL"), group);
  FMSSQL->setObjectName("MSSQL");
  // A stored Oracle kind shows no tick and stays until this one is ticked.
  FMSSQL->setChecked(FPresenter.Fields().MSSQL);
  g->addWidget(FMSSQL);
  v->addWidget(group);
  v->addStretch(1);
  return page;
}

void TSettingsWindow::Apply() {
  for (const TTextField& t : FTexts) *t.Value = Std8(t.Edit->text());
  FPresenter.Fields().Hash512 = FHash512->isChecked();
  FPresenter.Fields().MSSQL = FMSSQL->isChecked();
  if (FPresenter.Apply() == 1) accept();
}

int ShowSettings(const TSettingsPresenter::TOptions& Options) {
  TMDProject* project = CurrentProject();
  if (!project) return 2;
  TSettingsPresenter presenter(*project, ProgramSettingsHost(), Options);
  TSettingsWindow window(presenter, ProgramPresenterServices(), TDialogHost::Owner());
  return TDialogHost::Run(window) == QDialog::Accepted ? 1 : 2;
}

}  // namespace zavek
