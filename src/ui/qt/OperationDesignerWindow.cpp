#include "ui/qt/OperationDesignerWindow.h"

#include <QtCore/QMimeData>
#include <QtGui/QCloseEvent>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/Project.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/OperationChartView.h"
#include "ui/qt/OperationDialogWindows.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

constexpr TRgb kDesignerSetBackground = 0xB9D1EA;
constexpr TRgb kDesignerKeyColour = 0xFF0000;
constexpr TRgb kDesignerFreeColour = 0x808080;

std::vector<TViewColumn> DesignerListColumns() {
  return {{"№ п/п", caRight, 42}, {"№ поля", caRight, 48}, {"Имя поля", caLeft, 82}, {"Описание", caLeft, 110}};
}

// "Связь": the status pictures drawn as signs.
const char* FieldLinkStatusSign(int Status) {
  switch (Status) {
    case 0: return "←";
    case 1: return "?";
    case 3: return "← ƒ";
    default: return "!";
  }
}

QTreeView* DesignerList(const char* Name, TRowsModel& Model) {
  auto* v = new QTreeView;
  v->setObjectName(Name);
  v->setHeader(new THeaderView(v));
  v->setModel(&Model);
  v->setRootIsDecorated(false);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->setTextElideMode(Qt::ElideRight);
  for (int c = 0; c < Model.columnCount(); ++c) {
    const TViewColumn col = Model.Rows().Column(c);
    if (col.Width > 0) v->header()->resizeSection(c, col.Width);
  }
  return v;
}

// Rows of data sets with their fields: the set's row bold on blue, a field
// that is a key of its set in bold red, the sets the operation does not
// read greyed.
template <class TList, class TGet>
std::vector<TOperationTableRows::TRow> DataSetRows(const TMDDSLink& Op, const TList& List, TGet Get, bool External,
                                                   std::vector<TDragItem>& Items) {
  std::vector<TOperationTableRows::TRow> Rows;
  Items.clear();
  for (int i = 0; i < List.Count(); ++i) {
    const TMDDataSet* DS = Get(List, i);
    if (!DS) continue;
    const bool Used = Op.FindDS(DS->Id(), External ? kTypeDataSetKO : kTypeDatasetBase);
    TOperationTableRows::TRow head;
    head.Cells = {"", "", DS->MDName(), DS->MDCaption()};
    head.Bold = true;
    head.Background = kDesignerSetBackground;
    if (!Used) head.Foreground = kDesignerFreeColour;
    Rows.push_back(std::move(head));
    Items.push_back({External, i, -1});
    const auto* KO = dynamic_cast<const TMDDataSetKO*>(DS);
    for (int f = 0; f < DS->CountField(); ++f) {
      const TMDField* F = DS->GetField(f);
      if (!F) continue;
      TOperationTableRows::TRow row;
      row.Cells = {std::to_string(f + 1), std::to_string(f + 1), F->MDName(), F->MDCaption()};
      bool Key = false;
      if (KO)
        for (const auto& k : KO->ListKeyField()) Key = Key || k.Name == F->MDName();
      if (Key) {
        row.Bold = true;
        row.Foreground = kDesignerKeyColour;
      } else if (!Used) {
        row.Foreground = kDesignerFreeColour;
      }
      Rows.push_back(std::move(row));
      Items.push_back({External, i, f});
    }
  }
  return Rows;
}

}  // namespace

TOperationDesignerWindow::TOperationDesignerWindow(TOperationDesignerPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent),
      FPresenter(Presenter),
      FLoaded(DesignerListColumns(), {{"Загружаемый набор данных", 0, 3}}),
      FExternal(DesignerListColumns(), {{"Внешние наборы данных", 0, 3}}),
      FFieldLinks({{"№ п/п", caRight, 45},
                   {"№ поля", caRight, 50},
                   {"Имя поля", caLeft, 90},
                   {"Описание", caLeft, 100},
                   {"Связь", caCenter, 45},
                   {"№ п/п", caRight, 45},
                   {"№ поля", caRight, 50},
                   {"Имя поля", caLeft, 110},
                   {"ВНД", caLeft, 80},
                   {"Описание", caLeft, 100},
                   {"Правило", caLeft, 70}},
                  {{"Загружаемый набор данных", 0, 3}, {"Внешний набор данных", 4, 10}}) {
  setObjectName("TwDesigner");
  setWindowTitle(Qt8(Presenter.Caption()));
  FLoadedModel = std::make_unique<TRowsModel>(FLoaded);
  FExternalModel = std::make_unique<TRowsModel>(FExternal);
  FFieldLinkModel = std::make_unique<TRowsModel>(FFieldLinks);
  FLoadedView = DesignerList("cxListDataSet", *FLoadedModel);
  FExternalView = DesignerList("cxListDataSetKO", *FExternalModel);
  FFieldLinkView = DesignerList("cxTLFieldLink", *FFieldLinkModel);

  auto* centre = new QWidget;
  auto* centreLayout = new QVBoxLayout(centre);
  centreLayout->setContentsMargins(0, 0, 0, 0);
  auto* chartLabel = new QLabel("Диаграмма связей наборов данных");
  chartLabel->setObjectName("cxLabel1");
  QFont bold = chartLabel->font();
  bold.setBold(true);
  chartLabel->setFont(bold);
  FChart = new TOperationChartView;
  FChart->setMinimumHeight(200);
  auto* linksLabel = new QLabel("Определение связей");
  linksLabel->setObjectName("cxLabel2");
  linksLabel->setFont(bold);
  FAutoLink = new QPushButton("Связать автоматически");
  FAutoLink->setObjectName("Button1");
  FAutoLink->setToolTip("Связывает поля с одинаковыми именами");
  FAutoLink->setAutoDefault(false);
  auto* pages = new QTabWidget;
  pages->setObjectName("cxPageControl1");
  pages->addTab(FFieldLinkView, "Поля");
  const char* tabNames[] = {"cxTLConsts", "cxTLVarRuleExpression", "cxTLVarRuleMask", "cxTLVarRuleLibrary", "cxTLRules"};
  for (int l = 0; l < 5; ++l) {
    std::vector<TViewColumn> columns;
    for (const std::string& c : TOperationTabs::Captions(static_cast<TTabList>(l))) columns.push_back({c, caLeft, 0});
    FTabRows.push_back(std::make_unique<TOperationTableRows>(columns, std::vector<TViewBand>{},
                                                             l == static_cast<int>(TTabList::tlRules) ? 0 : -1));
    FTabModels.push_back(std::make_unique<TRowsModel>(*FTabRows.back()));
    FTabViews.push_back(DesignerList(tabNames[l], *FTabModels.back()));
  }
  pages->addTab(FTabViews[0], "Константы");
  auto* vars = new QTabWidget;
  vars->setObjectName("cxPageControl2");
  vars->addTab(FTabViews[1], "по выражению");
  vars->addTab(FTabViews[2], "по маске");
  vars->addTab(FTabViews[3], "по справочнику");
  pages->addTab(vars, "Переменные");
  pages->addTab(FTabViews[4], "Правила");
  for (QTreeView* v : FTabViews)
    for (int c = 0; c < v->model()->columnCount(); ++c) v->header()->resizeSection(c, 130);
  auto* vertical = new QSplitter(Qt::Vertical);
  vertical->setObjectName("cxSplitter4");
  vertical->addWidget(FChart);
  auto* lower = new QWidget;
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  lowerLayout->addWidget(linksLabel);
  lowerLayout->addWidget(FAutoLink);
  lowerLayout->addWidget(pages);
  vertical->addWidget(lower);
  vertical->setSizes({273, 330});
  centreLayout->addWidget(chartLabel);
  centreLayout->addWidget(vertical);

  FSplitter = new QSplitter(Qt::Horizontal);
  FSplitter->setObjectName("cxSplitter3");
  FSplitter->addWidget(FLoadedView);
  FSplitter->addWidget(centre);
  FSplitter->addWidget(FExternalView);
  FSplitter->setHandleWidth(8);
  FSplitter->setChildrenCollapsible(false);
  FLoadedView->setMinimumWidth(250);
  FExternalView->setMinimumWidth(250);
  centre->setMinimumWidth(250);
  connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
    QList<int> sizes = FSplitter->sizes();
    const int total = width();
    bool clamped = false;
    for (int side : {0, 2}) {
      const int kept = TOperationDesignerPresenter::ClampSideArea(sizes[side], total);
      if (kept != sizes[side]) {
        sizes[1] += sizes[side] - kept;
        sizes[side] = kept;
        clamped = true;
      }
    }
    if (clamped) FSplitter->setSizes(sizes);
  });

  auto* create = new QPushButton("Создать");
  create->setObjectName("Button2");
  create->setAutoDefault(false);
  FSave = new QPushButton("Сохранить");
  FSave->setObjectName("bSaveLink");
  FSave->setAutoDefault(false);
  auto* cancel = new QPushButton("Отмена");
  cancel->setObjectName("cxButtonBreak");
  cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(create);
  buttons->addWidget(FSave);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FSplitter, 1);
  layout->addLayout(buttons);

  connect(FAutoLink, &QPushButton::clicked, this, [this] {
    FPresenter.AutoLink();
    RefillAll();
  });
  connect(FSave, &QPushButton::clicked, this, [this] { Finish(FPresenter.PressSave()); });
  connect(cancel, &QPushButton::clicked, this, [this] { Finish(FPresenter.PressCancel()); });
  connect(create, &QPushButton::clicked, this, [this, create] {
    const TCreateCommands on = CreateCommandsFor(FPresenter.Operation());
    QMenu menu(this);
    menu.setObjectName("PopupMenuCreate");
    const auto add = [&](const char* Caption, bool Enabled, std::function<int()> Open) {
      QAction* a = menu.addAction(Caption);
      a->setEnabled(Enabled);
      connect(a, &QAction::triggered, this, [this, Open = std::move(Open)] {
        Open();
        AfterNested();
      });
    };
    TMDProject& copy = FPresenter.WorkingCopy();
    const int position = FPresenter.Position();
    add("Создать индекс", on.NewIndex, [&copy, position] { return ShowIndexListWindow(copy, position); });
    add("Создать связь по индексам", on.IndexLinks,
        [&copy, position] { return ShowIndexLinksWindow(copy, position, false); });
    add("Создать связь по ключевым полям", on.KeyFieldLinks,
        [&copy, position] { return ShowKeyFieldLinksWindow(copy, position, false); });
    menu.exec(create->mapToGlobal(QPoint(0, -menu.sizeHint().height())));
  });
  FFieldLinkView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FFieldLinkView, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    const QModelIndex hit = FFieldLinkView->indexAt(At);
    const int row = hit.isValid() ? hit.row() : -1;
    // The loaded band ends before "Связь"; "Связь" and "Правило" empty no side.
    const int column = hit.isValid() ? hit.column() : -1;
    QMenu menu(this);
    menu.setObjectName("PopupMenuFieldLink");
    QAction* autoLink = menu.addAction("Связать автоматически");
    autoLink->setEnabled(FPresenter.AutoLinkEnabled());
    menu.addSeparator();
    QAction* field = menu.addAction("Удалить поле");
    field->setEnabled(row >= 0 && column != 4 && column != 10);
    QAction* link = menu.addAction("Удалить связь");
    link->setEnabled(row >= 0);
    menu.addSeparator();
    QAction* clear = menu.addAction("Очистить все");
    QAction* chosen = menu.exec(FFieldLinkView->viewport()->mapToGlobal(At));
    if (chosen == autoLink) FPresenter.AutoLink();
    else if (chosen == field) FPresenter.DeleteField(row, column < 4);
    else if (chosen == link) FPresenter.DeleteLink(row);
    else if (chosen == clear) FPresenter.ClearAll();
    else return;
    RefillAll();
  });
  FChart->OnCanDrop = [this](const std::string& Mime, const std::string& Data) {
    const auto item = DecodeDragItem(Mime, Data);
    return item && FPresenter.CanDropOnChart(*item);
  };
  FChart->OnDrop = [this](const std::string& Mime, const std::string& Data) {
    const auto item = DecodeDragItem(Mime, Data);
    if (!item || FPresenter.DropOnChart(*item) < 0) return false;
    RefillAll();
    return true;
  };
  for (QTreeView* list : {FLoadedView, FExternalView}) {
    list->viewport()->installEventFilter(this);
  }
  FChart->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FChart, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    const int node = FChart->NodeAt(At);
    const TCreateCommands on = CreateCommandsFor(FPresenter.Operation());
    TMDProject& copy = FPresenter.WorkingCopy();
    const int position = FPresenter.Position();
    QMenu menu(this);
    menu.setObjectName("PopupMenuOrgLink");
    QAction* index = menu.addAction("Создать индекс");
    QAction* byIndex = menu.addAction("Создать связь по индексам");
    byIndex->setEnabled(on.IndexLinks);
    QAction* byKeys = menu.addAction("Создать связь по ключевым полям");
    byKeys->setEnabled(on.KeyFieldLinks);
    menu.addSeparator();
    QAction* remove = menu.addAction("Удалить НД");
    remove->setEnabled(node >= 0);
    QAction* chosen = menu.exec(FChart->viewport()->mapToGlobal(At));
    if (chosen == index) ShowIndexListWindow(copy, position);
    else if (chosen == byIndex) ShowIndexLinksWindow(copy, position, false);
    else if (chosen == byKeys) ShowKeyFieldLinksWindow(copy, position, false);
    else if (chosen == remove) {
      FPresenter.DeleteDataSetOfNode(node);
      RefillAll();
      return;
    } else {
      return;
    }
    AfterNested();
  });
  FChart->OnNodeClicked = [this](int Node) {
    const auto& nodes = FPresenter.Chart();
    if (Node < 0 || Node >= static_cast<int>(nodes.size())) return;
    TMDProject& copy = FPresenter.WorkingCopy();
    const int position = FPresenter.Position();
    switch (ChartClickDialog(FPresenter.Operation(), nodes[static_cast<size_t>(Node)])) {
      case TChartClickDialog::cdIndexList: ShowIndexListWindow(copy, position); break;
      case TChartClickDialog::cdKeyFieldLinks: ShowKeyFieldLinksWindow(copy, position, false); break;
      case TChartClickDialog::cdNone: return;
    }
    AfterNested();
  };
  resize(1101, 675);
  setMinimumSize(800, 600);
  FSplitter->setSizes({300, 501, 300});
  RefillAll();
}

TOperationDesignerWindow::~TOperationDesignerWindow() {
  FLoadedView->setModel(nullptr);
  FExternalView->setModel(nullptr);
  FFieldLinkView->setModel(nullptr);
  for (QTreeView* v : FTabViews) v->setModel(nullptr);
}

void TOperationDesignerWindow::FillTabs() {
  const TOperationTabs& tabs = FPresenter.Tabs();
  for (int l = 0; l < 5; ++l) {
    std::vector<TOperationTableRows::TRow> rows;
    for (const TOperationTabs::TRow& r : tabs.Rows(static_cast<TTabList>(l))) {
      TOperationTableRows::TRow row;
      row.Cells = r.Cells;
      if (l == static_cast<int>(TTabList::tlRules)) row.Check = r.Checked ? ccChecked : ccUnchecked;
      if (r.SyntaxError) {
        row.Background = 0x800000;
        row.Foreground = 0xFFFFFF;
        row.Bold = true;
      }
      rows.push_back(std::move(row));
    }
    FTabRows[static_cast<size_t>(l)]->Reset(std::move(rows));
  }
}

void TOperationDesignerWindow::FillDataSetLists() {
  const TMDDSLink& op = FPresenter.Operation();
  TMDProject& copy = FPresenter.WorkingCopy();
  FLoaded.Reset(DataSetRows(op, copy.ListDS(), [](const TMDCollectDS& l, int i) -> const TMDDataSet* {
    return l.GetDataset(i);
  }, false, FLoadedItems));
  FExternal.Reset(DataSetRows(op, copy.ListDSKO(), [](const TMDCollectDSKO& l, int i) -> const TMDDataSet* {
    return l.GetItemDSKO(i);
  }, true, FExternalItems));
}

void TOperationDesignerWindow::RefillAll() {
  FillDataSetLists();
  std::vector<TOperationTableRows::TRow> rows;
  for (const TFieldLinkRow& r : FPresenter.FieldLinks()) {
    TOperationTableRows::TRow row;
    const bool child = r.Parent >= 0;
    row.Cells = {r.Number,
                 child || !r.LeftNumber ? "" : std::to_string(r.LeftNumber),
                 child ? "" : r.LeftName,
                 child ? "" : r.LeftCaption,
                 FieldLinkStatusSign(r.Status),
                 r.Number,
                 r.RightNumber ? std::to_string(r.RightNumber) : "",
                 r.RightName,
                 r.DataSetCaption,
                 r.RightCaption,
                 r.RuleName};
    rows.push_back(std::move(row));
  }
  FFieldLinks.Reset(std::move(rows));
  FillTabs();
  FChart->SetNodes(FPresenter.Chart());
  FAutoLink->setEnabled(FPresenter.AutoLinkEnabled());
  FSave->setEnabled(FPresenter.SaveEnabled());
}

bool TOperationDesignerWindow::eventFilter(QObject* Watched, QEvent* Event) {
  // A drag leaves a data-set list with the row's item under our own type.
  QTreeView* list = Watched == FLoadedView->viewport()     ? FLoadedView
                    : Watched == FExternalView->viewport() ? FExternalView
                                                           : nullptr;
  if (!list) return QDialog::eventFilter(Watched, Event);
  if (Event->type() == QEvent::MouseButtonPress) {
    FPressAt = static_cast<QMouseEvent*>(Event)->pos();
    FPressedList = list;
  } else if (Event->type() == QEvent::MouseMove && FPressedList == list &&
             (static_cast<QMouseEvent*>(Event)->buttons() & Qt::LeftButton) &&
             (static_cast<QMouseEvent*>(Event)->pos() - FPressAt).manhattanLength() >= QApplication::startDragDistance()) {
    FPressedList = nullptr;
    const QModelIndex at = list->indexAt(FPressAt);
    const auto& items = list == FExternalView ? FExternalItems : FLoadedItems;
    if (at.isValid() && at.row() < static_cast<int>(items.size())) {
      auto* data = new QMimeData;
      data->setData(kOperationDragMime, QByteArray::fromStdString(EncodeDragItem(items[static_cast<size_t>(at.row())])));
      auto* drag = new QDrag(list);
      drag->setMimeData(data);
      drag->exec(Qt::CopyAction);
    }
    return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

void TOperationDesignerWindow::AfterNested() {
  FPresenter.AfterNestedDialog();
  RefillAll();
}

void TOperationDesignerWindow::Finish(std::optional<bool> Result) {
  if (!Result) return;
  FClosing = true;
  done(*Result ? QDialog::Accepted : QDialog::Rejected);
}

void TOperationDesignerWindow::reject() {
  if (FClosing) {
    QDialog::reject();
    return;
  }
  Finish(FPresenter.PressClose());
}

void TOperationDesignerWindow::closeEvent(QCloseEvent* Event) {
  if (FClosing) {
    QDialog::closeEvent(Event);
    return;
  }
  Event->ignore();
  Finish(FPresenter.PressClose());
}

bool TQtOperationDesigner::ShowOperationDesigner(TMDProject& Project, int Position, const std::string& Caption) {
  TOperationDesignerPresenter presenter(Project, Position, Caption);
  if (!presenter.Open()) return false;
  TOperationDesignerWindow window(presenter, TDialogHost::Owner());
  return TDialogHost::Run(window) == QDialog::Accepted;
}

}  // namespace zavek
