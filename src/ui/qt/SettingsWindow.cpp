/*
 * Edits the settings held in the presenter's Fields() through a dialog of stacked pages. The page
 * builders fill the widgets from the fields and record pairs of widget and field address in
 * FTexts, FChecks, FSliders and FCores; a few single widgets are kept as members instead. Apply
 * walks those lists, copies the widgets back and lets the presenter decide whether the dialog may
 * close. The stored addresses require the fields object to stay in place for as long as the window
 * lives. ShowSettings builds the presenter on the current project and runs the dialog.
 */
#include "ui/qt/SettingsWindow.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "platform/FileIO.h"
#include "project/ProjectApplication.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/QtText.h"
#include "ui/qt/SettingsArchiversWindow.h"

namespace zavek {

using S = TSettingsPresenter;

// Both references are kept and used by the button handlers, so the presenter and the services must
// outlive the window. The six page builders run here because Apply reads widgets from pages the
// user may never open.
TSettingsWindow::TSettingsWindow(TSettingsPresenter& Presenter, TPresenterServices& Services, QWidget* Parent)
    : QDialog(Parent), FPresenter(Presenter), FServices(Services) {
  setObjectName("wSettings");
  setWindowTitle(Qt8(Presenter.Caption()));
  FPages = new QStackedWidget(this);
  // A row number in the page list is used directly as an index into this stack, so the offered
  // pages come first and in the order of S::kPages. A page inserted before them would shift what
  // each row opens.
  FPages->addWidget(ContextPage());
  FPages->addWidget(FoldersPage());
  FPages->addWidget(DbmsPage());
  // Offered by no page list; their fields go back to the project on Apply.
  FPages->addWidget(ThreadsPage());
  FPages->addWidget(ArchiverPage());
  FPages->addWidget(OutputPage());

  auto* body = new QHBoxLayout;
  // Without the list FPageList stays null and the stack remains on page 0, the context page.
  if (Presenter.Options().ShowPageList) {
    FPageList = new QListWidget(this);
    FPageList->setObjectName("PageList");
    for (const char* page : S::kPages) FPageList->addItem(Qt8(page));
    // The width is measured from the widest caption, so the items must already be in the list; 16
    // pixels are added to it.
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
  // The button goes to Apply and not straight to accept, because the presenter can refuse and keep
  // the dialog open.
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
  // ContextPage is built first, so the front entry is its first edit, the organisation's name.
  if (!FTexts.empty()) FTexts.front().Edit->setFocus();
  resize(Presenter.Options().ShowPageList ? 900 : 660, sizeHint().height());
}

// A page of the list: named for the tests and the stored page, its fields
// in one column without a margin of its own.
QWidget* TSettingsWindow::NewPage(const char* Name, QVBoxLayout*& Layout) {
  // The window is the parent only at first: adding the page to FPages hands it to the stack. The
  // page's column layout goes back to the caller through Layout.
  auto* page = new QWidget(this);
  page->setObjectName(Name);
  Layout = new QVBoxLayout(page);
  Layout->setContentsMargins(0, 0, 0, 0);
  return page;
}

// Binds the check context to its edits. Which of the edits exist, and whether the hash size can be
// changed, depends on the presenter's options.
QWidget* TSettingsWindow::ContextPage() {
  QVBoxLayout* v = nullptr;
  QWidget* page = NewPage("tsContext", v);
  S::TFields& f = FPresenter.Fields();
  const S::TOptions& o = FPresenter.Options();
  // Value has to be a reference to a member of the fields, since its address is stored in FTexts
  // and written through later, after this method has returned.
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
  // With the option off no edit is made and nothing goes into FTexts, so Apply leaves the stored
  // value as it is. The same holds for the next field.
  if (o.ShowCarriersNums) add("Номера отчуждаемых съемных носителей:", "cxTextEditCarriersInfos", f.CarriersNums);
  if (o.ShowIdIvsTorv) add("ИД ИВС ТОРВ:", "cxTextEditIdIvsTorv", f.IdIvsTorv);
  auto* hash = new QGroupBox(Qt8("Настройки хэширования"), page);
  hash->setObjectName("HashSelect");
  // A disabled group still shows the current choice, and Apply reads back the same value because
  // the user cannot change it.
  hash->setEnabled(o.HashChoiceEnabled);
  auto* h = new QHBoxLayout(hash);
  auto* h256 = new QRadioButton(Qt8("Хэш-сумма 256 бит"), hash);
  // Only this button is kept as a member. The two share a parent and exclude each other, so an
  // unticked 512 means 256 bits.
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

// Shows the working folder for information and binds the two folders the user may change, each
// with a button that opens a folder chooser.
QWidget* TSettingsWindow::FoldersPage() {
  QVBoxLayout* v = nullptr;
  QWidget* page = NewPage("tsFolders", v);
  S::TFields& f = FPresenter.Fields();
  auto* curLabel = new QLabel(Qt8("Рабочий каталог программы:"), page);
  auto* cur = new QLineEdit(Qt8(f.DirCur), page);
  cur->setObjectName("leDirCur");
  // This edit is display only: it is disabled and has no entry in FTexts, so DirCur is not written
  // back from it.
  cur->setEnabled(false);
  curLabel->setBuddy(cur);
  v->addWidget(curLabel);
  v->addWidget(cur);
  auto folder = [&](const char* Caption, const char* Name, std::string& Value) {
    auto* l = new QLabel(Qt8(Caption), page);
    auto* e = new QLineEdit(Qt8(Value), page);
    e->setObjectName(Name);
    // The caption names the field for the keyboard and the screen reader.
    l->setBuddy(e);
    auto* choose = new QPushButton(QStringLiteral("..."), page);
    choose->setFixedWidth(32);
    // The handler runs long after the lambda around it has returned, so it captures the edit's
    // pointer by value. The dialog starts from the typed text without outer spaces. A cancelled
    // choice leaves the edit alone, and a made one changes only the edit; the field follows when
    // the edits are copied back.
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

// The button is not recorded in FChecks; Apply reads it through FMSSQL.
QWidget* TSettingsWindow::DbmsPage() {
  QVBoxLayout* v = nullptr;
  QWidget* page = NewPage("tsDBMS", v);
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

// Builds the process priority choice, three sliders with an automatic option each, and two lists
// of processor cores.
QWidget* TSettingsWindow::ThreadsPage() {
  QVBoxLayout* v = nullptr;
  QWidget* page = NewPage("tsThreads", v);
  S::TFields& f = FPresenter.Fields();
  auto* priority = new QGroupBox(Qt8(" Приоритет процесса: "), page);
  priority->setObjectName("rgProcessPriority");
  auto* pv = new QVBoxLayout(priority);
  FPriority = new QButtonGroup(priority);
  // The button id is the index into S::kPriorities and also the value of f.Priority, so Apply can
  // store checkedId unchanged.
  for (int i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(Qt8(S::kPriorities[i]), priority);
    b->setObjectName(QStringLiteral("Priority%1").arg(i));
    FPriority->addButton(b, i);
    pv->addWidget(b);
  }
  // A stored priority outside 0 to 3 has no button, so none is ticked. checkedId is then -1 and
  // Apply keeps the stored value until the user picks one.
  if (QAbstractButton* b = FPriority->button(f.Priority)) b->setChecked(true);
  v->addWidget(priority);
  // Makes one row of a check box and a slider. The two are independent: ticking the box neither
  // disables the slider nor stops its position from being written back.
  auto count = [&](const char* Caption, const char* Box, bool& Auto, const char* Bar, int& Value, int Min, int Max) {
    v->addWidget(new QLabel(Qt8(Caption), page));
    auto* h = new QHBoxLayout;
    auto* check = new QCheckBox(Qt8("Рассчитывать автоматически"), page);
    check->setObjectName(Box);
    check->setChecked(Auto);
    auto* slider = new QSlider(Qt::Horizontal, page);
    slider->setObjectName(Bar);
    // The maximum first, then the minimum, then the position.
    slider->setMaximum(Max);
    slider->setMinimum(Min);
    // The slider clamps the value to its range, and Apply stores what the slider holds. With a
    // range of 1 to 8, a stored 12 shows as 8 and is written back as 8.
    slider->setValue(Value);
    h->addWidget(check);
    h->addWidget(slider, 1);
    v->addLayout(h);
    FChecks.push_back({check, &Auto});
    FSliders.push_back({slider, &Value});
  };
  count("Количество одновременно исполняемых потоков обработки данных", "CheckBoxAutoThreadCount", f.AutoThreadCount,
        "cxTrackBarThreadCount", f.ThreadCount, f.ThreadCountMin, f.ThreadCountMax);
  count("Количество обработчиков (блоков) данных", "CheckBoxAutofThreadWorkerCount", f.AutoThreadWorkerCount,
        "cxTrackBarThreadWorkerCount", f.ThreadWorkerCount, f.ThreadWorkerCountMin, f.ThreadWorkerCountMax);
  count("Размер входного буфера обработчика данных (Mb)", "CheckBoxIsAutofBuffSizeInMb", f.AutoBuffSize,
        "cxTrackBarBuffSizeInMb", f.BuffSizeInMb, f.BuffSizeInMbMin, f.BuffSizeInMbMax);
  // The length of Ticks decides how many cores are listed. The address of the whole vector is
  // stored, because the elements of std::vector<bool> are packed and cannot be pointed to with a
  // bool*.
  auto cores = [&](const char* Caption, const char* List, std::vector<bool>& Ticks, const char* Box, bool& NoBinding) {
    v->addWidget(new QLabel(Qt8(Caption), page));
    auto* list = new QListWidget(page);
    list->setObjectName(List);
    for (size_t i = 0; i < Ticks.size(); ++i) {
      // Captions count from 1 and the vector from 0, so Ticks[0] is shown as "ЦП1".
      auto* item = new QListWidgetItem(QStringLiteral("ЦП%1").arg(i + 1), list);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // A list item draws its check box only once it has a check state, so the unticked state is
      // set explicitly too.
      item->setCheckState(Ticks[i] ? Qt::Checked : Qt::Unchecked);
    }
    list->setMaximumHeight(80);
    auto* check = new QCheckBox(Qt8("Без привязки к ядрам ЦП"), page);
    check->setObjectName(Box);
    check->setChecked(NoBinding);
    v->addWidget(list);
    v->addWidget(check);
    FCores.push_back({list, &Ticks});
    FChecks.push_back({check, &NoBinding});
  };
  cores("Привязка управляющих потоков к ядрам ЦП:", "cxCombobBoxMTWTCpuAffMask", f.WTCores,
        "CheckBoxAutofMTWTCpuAffMask", f.NoWTAffinity);
  cores("Привязка рабочих потоков к ядрам ЦП:", "cxCombobBoxMTSTCpuAffMask", f.STCores, "CheckBoxAutofMTSTCpuAffMask",
        f.NoSTAffinity);
  v->addStretch(1);
  return page;
}

// Binds the archiver's path and its two parameter strings, and adds buttons that fill the edits
// from a file dialog or the settings list, or test them.
QWidget* TSettingsWindow::ArchiverPage() {
  QVBoxLayout* v = nullptr;
  QWidget* page = NewPage("tsArchiver", v);
  S::TFields& f = FPresenter.Fields();
  // Returns the edit so that the button handlers below can change its text.
  auto text = [&](const char* Caption, const char* Name, std::string& Value) {
    auto* l = new QLabel(Qt8(Caption), page);
    auto* e = new QLineEdit(Qt8(Value), page);
    e->setObjectName(Name);
    l->setBuddy(e);
    v->addWidget(l);
    v->addWidget(e);
    FTexts.push_back({e, &Value});
    return e;
  };
  QLineEdit* path = text("Путь к архиватору:", "LabeledEditPathForArchEXE", f.PathForArchEXE);
  auto* browse = new QPushButton(QStringLiteral("..."), page);
  browse->setObjectName("ButtonPathForArchEXE");
  browse->setFixedWidth(32);
  // The chooser opens in the program folder, whatever path is typed. Cancelling it keeps the typed
  // path.
  connect(browse, &QPushButton::clicked, this, [this, path] {
    if (auto chosen = FServices.Files->OpenFile("Выбор архиватора", ProgramFolder(), "EXE files (*.exe)"))
      path->setText(Qt8(*chosen));
  });
  v->addWidget(browse);
  QLineEdit* toArch = text("Параметры для запуска ахивирования:", "LabeledEditParamPunArchEXE", f.ParamRunArchEXE);
  QLineEdit* fromArch =
      text("Параметры для запуска разархивирования:", "LabeledEditParamRunUnArchEXE", f.ParamRunUnArchEXE);
  auto* fromList = new QPushButton(Qt8("Выбрать настройки из справочника"), page);
  fromList->setObjectName("ButtonArchSettings");
  connect(fromList, &QPushButton::clicked, this, [this, path, toArch, fromArch] {
    S::TFields& fields = FPresenter.Fields();
    // A false result means nothing was taken, and the edits stay. Otherwise the presenter has
    // changed the fields, and the edits must be reloaded from them: Apply copies edits over fields
    // and would put the old text back.
    if (!FPresenter.TakeArchiverChoice(ShowArchSettings())) return;
    path->setText(Qt8(fields.PathForArchEXE));
    toArch->setText(Qt8(fields.ParamRunArchEXE));
    fromArch->setText(Qt8(fields.ParamRunUnArchEXE));
  });
  v->addWidget(fromList);
  auto* test = new QPushButton(Qt8("Протестировать текущие настройки"), page);
  test->setObjectName("ButtonTestArch");
  connect(test, &QPushButton::clicked, this, [this] {
    // Copies the text edits of all pages into the fields first, so that the presenter tests what
    // is typed now and not what was loaded.
    for (const TTextField& t : FTexts) *t.Value = Std8(t.Edit->text());
    FPresenter.TestArchiver();
  });
  v->addWidget(test);
  v->addStretch(1);
  return page;
}

QWidget* TSettingsWindow::OutputPage() {
  QVBoxLayout* v = nullptr;
  QWidget* page = NewPage("tsOutputFiles", v);
  S::TFields& f = FPresenter.Fields();
  auto flag = [&](const char* Caption, const char* Name, bool& Value) {
    auto* check = new QCheckBox(Qt8(Caption), page);
    check->setObjectName(Name);
    check->setChecked(Value);
    v->addWidget(check);
    FChecks.push_back({check, &Value});
    return check;
  };
  flag("Формирование файла с отбракованными записями", "cbGenerateFileBAD", f.FlagBadFile);
  flag("Формирование файлов с исключенными записями", "cbFlagExclFile", f.FlagExclFile);
  // The box is hidden, not left out: it remains in FChecks, and Apply writes its loaded value back
  // unchanged.
  flag("Вычислять ХЭШ сумму для выходных файлов", "cbCheckHASHOutputFiles", f.FlagCalcHashSum)
      ->setVisible(FPresenter.Options().ShowHashOutputFiles);
  v->addStretch(1);
  return page;
}

// Copies the widgets into the fields first and only then calls the presenter's Apply, which works
// on those fields. The dialog closes on a result of 1; any other result leaves it open with the
// user's input in place.
void TSettingsWindow::Apply() {
  for (const TTextField& t : FTexts) *t.Value = Std8(t.Edit->text());
  S::TFields& f = FPresenter.Fields();
  // checkedId is -1 when no priority is ticked, and that must not replace the stored value.
  if (FPriority && FPriority->checkedId() >= 0) f.Priority = FPriority->checkedId();
  for (const auto& [check, value] : FChecks) *value = check->isChecked();
  for (const auto& [slider, value] : FSliders) *value = slider->value();
  // The loop is bounded by both the list and the vector, so a vector whose length has changed
  // since the page was built is not overrun.
  for (const auto& [list, ticks] : FCores)
    for (int i = 0; i < list->count() && size_t(i) < ticks->size(); ++i)
      (*ticks)[size_t(i)] = list->item(i)->checkState() == Qt::Checked;
  FPresenter.Fields().Hash512 = FHash512->isChecked();
  FPresenter.Fields().MSSQL = FMSSQL->isChecked();
  if (FPresenter.Apply() == 1) accept();
}

// Returns 2 both when there is no current project and when the user cancels, so a caller cannot
// tell the two apart.
int ShowSettings(const TSettingsPresenter::TOptions& Options, TRunFolders& Folders) {
  TMDProject* project = CurrentProject();
  if (!project) return 2;
  TRunSettingsHost host(Folders);
  TSettingsPresenter presenter(*project, host, Options);
  // The window refers to the presenter, and the presenter is given the host. Declared in this
  // order, they are destroyed in reverse, users before what they use.
  TSettingsWindow window(presenter, ProgramPresenterServices(), TDialogHost::Owner());
  return TDialogHost::Run(window) == QDialog::Accepted ? 1 : 2;
}

}  // namespace zavek
