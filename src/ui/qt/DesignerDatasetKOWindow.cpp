#include "ui/qt/DesignerDatasetKOWindow.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "platform/DialogPresenter.h"
#include "platform/Path.h"
#include "project/DataSetKO.h"
#include "ui/presenters/PresenterServices.h"
#include "ui/qt/CellDelegate.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"
#include "ui/qt/StructureDSWindow.h"

namespace zavek {

namespace {

QTreeView* KODesignerList(const char* Name, TRowsModel& Model, const IViewRows& Rows, QWidget* Parent) {
  auto* tree = new QTreeView(Parent);
  tree->setObjectName(Name);
  tree->setHeader(new THeaderView(tree));
  tree->setItemDelegate(new TCellDelegate(tree));
  tree->setModel(&Model);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  for (int c = 0; c < Rows.ColumnCount(); ++c)
    if (const int w = Rows.Column(c).Width) tree->header()->resizeSection(c, w);
  return tree;
}

}  // namespace

TDesignerDatasetKOWindow::TDesignerDatasetKOWindow(TDesignerDatasetKOPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      FPresenter(Presenter),
      FPropertyModel(std::make_unique<TRowsModel>(Presenter.Properties())),
      FFieldModel(std::make_unique<TRowsModel>(Presenter.Fields())),
      FIndexModel(std::make_unique<TRowsModel>(Presenter.Indexes())) {
  setObjectName("TuwDesignerDatasetKO");
  setMinimumSize(480, 640);
  FPages = new QTabWidget(this);
  FPages->setObjectName("cxPageControl1");

  FGrid = KODesignerList("VS1", *FPropertyModel, Presenter.Properties(), FPages);
  FGrid->setEditTriggers(Presenter.ReadOnly() ? QAbstractItemView::NoEditTriggers
                                              : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                    QAbstractItemView::SelectedClicked);
  SpanGroupRows();
  FPages->addTab(FGrid, "Свойства");

  FFields = KODesignerList("cxTreeListFields", *FFieldModel, Presenter.Fields(), FPages);
  FFields->setRootIsDecorated(false);
  FFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(FFields, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
    if (auto r = FPresenter.DoubleClickField(i.row())) Finish(r);
  });
  connect(FFields->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) { FPresenter.SetFocusedField(i.isValid() ? i.row() : -1); });
  FPages->addTab(FFields, "Поля");

  // The index page: the list ("Panel7") beside the pages of the focused
  // index; the variables by kind under "Переменные".
  auto* indexPage = new QSplitter(FPages);
  FIndexes = KODesignerList("cxTreeListIndexes", *FIndexModel, Presenter.Indexes(), indexPage);
  FIndexes->setObjectName("cxTreeListIndexes");
  FIndexes->setRootIsDecorated(false);
  FIndexes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(FIndexes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) { FPresenter.SetFocusedIndex(i.isValid() ? i.row() : -1); });
  auto* indexPages = new QTabWidget(indexPage);
  indexPages->setObjectName("cxPageControlIndex");
  for (const char* caption : {"Свойства индекса", "Ключевые выражения", "Константы"})
    indexPages->addTab(new QWidget(indexPages), Qt8(caption));
  auto* varPages = new QTabWidget(indexPages);
  varPages->setObjectName("cxPageControlVars");
  const char* varNames[] = {"cxTreeListVarsExpr", "cxTreeListVarsMask", "cxTreeListVarsSprav"};
  const char* varCaptions[] = {"По выражению", "По маске", "По справочнику"};
  for (int kind = 0; kind < 3; ++kind) {
    FVarModels.push_back(std::make_unique<TRowsModel>(Presenter.Variables(kind)));
    QTreeView* list = KODesignerList(varNames[kind], *FVarModels.back(), Presenter.Variables(kind), varPages);
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { FPresenter.SetFocusedVariable(i.isValid() ? i.row() : -1); });
    FVarLists.push_back(list);
    varPages->addTab(list, Qt8(varCaptions[kind]));
  }
  indexPages->addTab(varPages, "Переменные");
  indexPages->addTab(new QWidget(indexPages), "Правила");
  indexPage->addWidget(FIndexes);
  indexPage->addWidget(indexPages);
  indexPage->setStretchFactor(1, 1);
  indexPage->setSizes({380, 620});
  FPages->addTab(indexPage, "Критерии выделения групп записей (индексы)");
  if (FPresenter.FocusedIndex() >= 0) FIndexes->setCurrentIndex(FIndexModel->index(FPresenter.FocusedIndex(), 0));

  const TDatasetKODesignerSettings& s = Presenter.Settings();
  if (Presenter.Mode() != TKODesignerMode::Edit) {
    for (int p = 0; p < FPages->count(); ++p) FPages->setTabEnabled(p, p == s.MainPage);
    FPages->setCurrentIndex(s.MainPage);
  }
  if (s.IndexPage >= 0) {
    // The picker of one index page: the index list hidden, the other pages
    // closed.
    FIndexes->setVisible(false);
    for (int p = 0; p < indexPages->count(); ++p) indexPages->setTabEnabled(p, p == s.IndexPage);
    indexPages->setCurrentIndex(s.IndexPage);
    if (s.IndexPage == 3) varPages->setCurrentIndex(std::clamp(s.IndexVar, 0, 2));
  }

  auto* import = new QPushButton("Создать описание НД по файлу", this);
  import->setObjectName("bImportParamFromFile");
  import->setEnabled(!Presenter.ReadOnly() && Presenter.Mode() == TKODesignerMode::Edit);
  connect(import, &QPushButton::clicked, this, [this] {
    if (FPresenter.ImportFromFile([this](TMDDataSetKO& set) { return ShowStructureDS(set, "", this); })) {
      SpanGroupRows();
      UpdateCaption();
    }
  });
  auto* save = new QPushButton("Сохранить", this);
  save->setObjectName("bSave");
  auto* cancel = new QPushButton("Отмена", this);
  cancel->setObjectName("bCancel");
  auto* select = new QPushButton("Выбрать", this);
  select->setObjectName("ButtonSelect");
  const bool picker = s.SetButtonsVisible == 1 || Presenter.Mode() == TKODesignerMode::SelectField;
  select->setVisible(picker);
  save->setVisible(!picker);
  for (QPushButton* b : {import, save, cancel, select}) b->setAutoDefault(false);
  connect(save, &QPushButton::clicked, this, [this] { Finish(FPresenter.PressSave()); });
  connect(cancel, &QPushButton::clicked, this, [this] { Finish(FPresenter.PressCancel()); });
  connect(select, &QPushButton::clicked, this, [this] { Finish(FPresenter.PressSelect()); });
  connect(FPropertyModel.get(), &QAbstractItemModel::modelReset, this, [this] {
    SpanGroupRows();
    UpdateCaption();
  });
  connect(FPropertyModel.get(), &QAbstractItemModel::dataChanged, this, [this] { UpdateCaption(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(import);
  buttons->addStretch(1);
  buttons->addWidget(select);
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto* all = new QVBoxLayout(this);
  all->addWidget(FPages, 1);
  all->addLayout(buttons);
  resize(1040, 680);
  UpdateCaption();
}

TDesignerDatasetKOWindow::~TDesignerDatasetKOWindow() {
  for (QTreeView* t : {FGrid, FFields, FIndexes}) t->setModel(nullptr);
  for (QTreeView* t : FVarLists) t->setModel(nullptr);
}

void TDesignerDatasetKOWindow::SpanGroupRows() {
  // A group's caption runs across the row, as the grid's groups read.
  for (int g = 0; g < FPropertyModel->rowCount(); ++g) FGrid->setFirstColumnSpanned(g, QModelIndex(), true);
  FGrid->expandAll();
}

void TDesignerDatasetKOWindow::UpdateCaption() { setWindowTitle(Qt8(FPresenter.Caption())); }

void TDesignerDatasetKOWindow::Finish(std::optional<int> Result) {
  if (!Result) {
    if (const int code = FPresenter.FocusedProperty()) {
      FPages->setCurrentIndex(0);
      const QModelIndex at = FPropertyModel->IndexOfKey(TDesignerKOPropertyRows::CodeRow(code));
      FGrid->setCurrentIndex(at);
    }
    return;
  }
  FClosing = true;
  done(*Result);
}

void TDesignerDatasetKOWindow::reject() {
  if (FClosing) {
    QDialog::reject();
    return;
  }
  Finish(FPresenter.PressClose());
}

void TDesignerDatasetKOWindow::closeEvent(QCloseEvent* Event) {
  if (FClosing) {
    QDialog::closeEvent(Event);
    return;
  }
  Event->ignore();
  Finish(FPresenter.PressClose());
}

int RunDatasetKODesigner(TDesignerDatasetKOPresenter& Presenter) {
  TDesignerDatasetKOWindow window(Presenter, QApplication::activeWindow());
  return TDialogHost::Run(window);
}

int TQtDatasetKODesigner::CreateNewDatasetKO(TMDProject& Project) {
  return zavek::CreateNewDatasetKO(Project, RunDatasetKODesigner);
}

int TQtDatasetKODesigner::EditDatasetKO(TMDDataSetKO& DataSet, bool ShowFieldsTab) {
  return zavek::EditDatasetKO(DataSet, ShowFieldsTab, nullptr, RunDatasetKODesigner);
}

}  // namespace zavek
