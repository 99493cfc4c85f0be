/*
 * Runs the dialog that edits one dataset description: its properties, fields, control-rule
 * instances and tables, plus an index page that is built but hidden. The constructor builds the
 * pages and puts row models over the presenter's lists; edits go to the presenter, and the views
 * follow it through model signals. Pop-up editors deliver their text through a confirm callback.
 * Closing by button, Esc or close box goes through Finish, which keeps the window open when the
 * presenter gives no result. ExecuteDesignerDatasetBase creates the presenter and the window and
 * returns the dialog's result.
 */
#include "ui/qt/DesignerDatasetBaseWindow.h"

#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "app/ApplicationInit.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "platform/DialogPresenter.h"
#include "project/DataSet.h"
#include "project/IndexList.h"
#include "project/InstanceList.h"
#include "project/TableList.h"
#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/CellDelegate.h"
#include "ui/qt/DataTypeFrameWidget.h"
#include "ui/qt/DesignerListView.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/EditorWindows.h"
#include "ui/qt/GuardedSlot.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/LayoutBuilder.h"
#include "ui/qt/MenuBuilder.h"
#include "ui/qt/PickerWindows.h"
#include "ui/qt/PopupEditors.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

// Shared by the field menu and the instance menu; the instance menu uses just the first two.
enum TFieldCommand : int32_t { fmAdd = 1, fmDelete, fmUp, fmDown };

TMenuItemDescr DesignerMenuItem(const char* Caption, int32_t Command, bool Enabled) {
  TMenuItemDescr item;
  item.Caption = Caption;
  item.Command = Command;
  item.Enabled = Enabled;
  return item;
}

// The three variable lists of a page under their tabs: expression, mask,
// directory.
QTabWidget* DesignerVarPages(const char* Name, TDesignerList& Expression, const char* ExpressionName,
                             TDesignerList& Mask, const char* MaskName, TDesignerList& Library,
                             const char* LibraryName) {
  auto* pages = new QTabWidget;
  pages->setObjectName(Name);
  // addTab reparents the new views, so the tab widget owns and deletes them.
  pages->addTab(new TDesignerListView(Expression, ExpressionName), "Получение значения параметра по выражению");
  pages->addTab(new TDesignerListView(Mask, MaskName), "Получение значения параметра по маске");
  pages->addTab(new TDesignerListView(Library, LibraryName), "Получение значения параметра по справочнику");
  return pages;
}

// A grid of property rows: caption and value.
QTreeView* DesignerParamGrid(TRowsModel& Model, const char* Name) {
  auto* grid = new QTreeView;
  grid->setObjectName(Name);
  grid->setModel(&Model);
  grid->setRootIsDecorated(false);
  // The grid is the delegate's parent because setItemDelegate does not take ownership.
  auto* delegate = new TCellDelegate(grid);
  delegate->SetButtonCellsReadOnly(true);
  grid->setItemDelegate(delegate);
  // AllEditTriggers opens an editor as soon as a cell becomes current, so a caption and value grid
  // needs no extra click.
  grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  grid->setAlternatingRowColors(true);
  for (int c = 0; c < Model.Rows().ColumnCount(); ++c) grid->header()->resizeSection(c, Model.Rows().Column(c).Width);
  return grid;
}

// A list of objects on the left, the focused one's pages on the right; the
// pages show only while an object is focused.
template <class Page, class Item>
QSplitter* DesignerMasterPage(const char* Name, Page& P, TDesignerList& List, const char* ListName,
                              QTabWidget* SubPages) {
  auto* view = new TDesignerListView(List, ListName);
  // Brings the page presenter in line with the list. The comparison skips Focus when the object is
  // already the focused one, so a signal that changes nothing does not load the sub-pages again.
  const auto follow = [&P, &List, SubPages] {
    auto* item = List.template ObjectAs<Item>(List.Focused());
    if (item != P.Focused()) P.Focus(item);
    SubPages->setVisible(P.SubPagesVisible());
  };
  // Rows coming and going are watched as well as the current row, because they too can change
  // which object the list reports as focused. The view is the context object, so the connections
  // end with it.
  QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view, follow);
  QObject::connect(&view->Model(), &QAbstractItemModel::rowsRemoved, view, follow);
  QObject::connect(&view->Model(), &QAbstractItemModel::rowsInserted, view, follow);
  // No signal has fired yet, so the first visibility is set by hand. A row the list already has in
  // focus is then made current in the view.
  SubPages->setVisible(P.SubPagesVisible());
  if (List.Focused() >= 0) view->setCurrentIndex(view->Model().index(List.Focused(), 0));
  auto* split = new QSplitter;
  split->setObjectName(Name);
  split->addWidget(view);
  auto* right = new QWidget;
  auto* layout = new QVBoxLayout(right);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(SubPages, 1);
  split->addWidget(right);
  // The right side has the stretch: widening the window by 100 pixels gives them to the pages and
  // leaves the list's width as it was.
  split->setStretchFactor(1, 1);
  split->setSizes({200, 760});
  return split;
}

}  // namespace

// The presenter is held by reference and its lists are bound to the views, so it has to outlive
// the window.
TDesignerDatasetBaseWindow::TDesignerDatasetBaseWindow(TDesignerDatasetBasePresenter& Presenter, QWidget* Parent)
    : QDialog(Parent), FPresenter(Presenter) {
  setObjectName("TuwDesignerDatasetBase");
  FPages = new QTabWidget;
  FPages->setObjectName("cxPageControlMain");
  // The order of the pages matters. Index 0 is the property page that ShowFailedProperty and
  // focusNextPrevChild bring to the front, index 4 is the one hidden below, and the same index is
  // what SetCurrentPage receives.
  FPages->addTab(BuildPropertyGrid(), "Свойства");
  FPages->addTab(BuildFieldGrid(), "Поля");
  FPages->addTab(BuildInstancesPage(), "Экземпляры правил контроля");
  FPages->addTab(BuildTablesPage(), "Подготовка аналитической информации");
  // The index page is filled but not offered in this window.
  FPages->addTab(BuildIndexesPage(), "Правила получения групп записей");
  FPages->setTabVisible(4, false);
  FPages->tabBar()->setVisible(Presenter.ShowTabs());
  // Connected after the pages are added: the first addTab makes its page current, and that is not
  // a page change to report to the presenter.
  connect(FPages, &QTabWidget::currentChanged, this, Guarded([this](int Index) { FPresenter.SetCurrentPage(Index); }));
  FTypeFrame = new TDataTypeFrameWidget(FPresenter.TypeFrame(), this);
  // As a child of the window the frame would appear with it, on top of the pages. It stays hidden
  // until OpenTypeFrame turns it into a pop-up.
  FTypeFrame->hide();
  // The frame widget does not hide itself on Apply or Cancel. This handler does it, after the
  // presenter has ended its edit.
  FPresenter.TypeFrame().OnClose = [this] {
    FPresenter.EndTypeEdit();
    FTypeFrame->hide();
  };
  InstallPopUps();

  using namespace layout;
  FSave = New<QPushButton>("bSave", "Сохранить");
  // A push button in a dialog is auto-default unless told otherwise, and Enter pressed in a grid
  // could then press it and close the window.
  FSave->setDefault(false);
  FSave->setAutoDefault(false);
  FCancel = New<QPushButton>("bCancel", "Отмена");
  FCancel->setAutoDefault(false);
  connect(FSave, &QPushButton::clicked, this, Guarded([this] { Finish(FPresenter.PressSave()); }));
  connect(FCancel, &QPushButton::clicked, this, Guarded([this] { Finish(FPresenter.PressCancel()); }));
  // The selection model comes into being with setModel, so this connection has to follow
  // BuildPropertyGrid.
  connect(FPropertyGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          Guarded([this](const QModelIndex& Current) {
            FPresenter.PropertyFocused(TDesignerPropertyRows::PropertyOf(FPropertyModel->KeyOf(Current)),
                                       FPresenter.KeyboardLanguage());
          }));
  // The caption comes from the presenter and may depend on an edited property, so it is read again
  // after each data change.
  connect(FPropertyModel.get(), &QAbstractItemModel::dataChanged, this, Guarded([this] { UpdateCaption(); }));
  Column{Grow{FPages, 1}, Row{Stretch{1}, FSave, FCancel}}.AttachTo(this);
  resize(980, 560);
  UpdateCaption();
}


// Builds the property tree: group rows at the top level and the properties below them. The rows
// are expanded once and cannot be folded by the user, so each property stays in reach of the
// keyboard.
QTreeView* TDesignerDatasetBaseWindow::BuildPropertyGrid() {
  FPropertyModel = std::make_unique<TRowsModel>(FPresenter.Properties());
  FPropertyGrid = new QTreeView;
  FPropertyGrid->setObjectName("VS1");
  FPropertyGrid->setModel(FPropertyModel.get());
  auto* propertyDelegate = new TCellDelegate(FPropertyGrid);
  // Up and Down leave an open editor with its value, for the next property.
  propertyDelegate->SetRowKeysCommit(true);
  FPropertyGrid->setItemDelegate(propertyDelegate);
  // Typing is not among the triggers. Key presses on the grid go through the event filter to
  // PropertyKey, which decides whether and with what text an editor opens.
  FPropertyGrid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  FPropertyGrid->installEventFilter(this);
  FPropertyGrid->setItemsExpandable(false);
  FPropertyGrid->setAlternatingRowColors(true);
  for (int c = 0; c < FPresenter.Properties().ColumnCount(); ++c)
    FPropertyGrid->header()->resizeSection(c, FPresenter.Properties().Column(c).Width);
  // A group's caption runs across the row, as it names the rows below it.
  for (int g = 0; g < FPropertyModel->rowCount(); ++g) FPropertyGrid->setFirstColumnSpanned(g, {}, true);
  FPropertyGrid->expandAll();
  // One click on a property's value opens it for editing; the identifier's
  // editor keeps to the identifier rule however it was opened.
  connect(FPropertyGrid, &QAbstractItemView::clicked, this, Guarded([this](const QModelIndex& At) {
            const int property = TDesignerPropertyRows::PropertyOf(FPropertyModel->KeyOf(At));
            // Column 2 holds the value, and property 0 means a row that is no property, such as a
            // group. If the click has already opened an editor through the edit triggers, that
            // editor is left alone.
            if (At.column() != 2 || property == 0 || FPropertyGrid->indexWidget(At)) return;
            FPropertyGrid->setCurrentIndex(At);
            FPropertyGrid->edit(At);
            // Property 1 is the identifier. Each opening creates a new line edit, so the filter
            // has to be installed again each time.
            if (auto* line = qobject_cast<QLineEdit*>(FPropertyGrid->indexWidget(At)); line && property == 1)
              line->installEventFilter(this);
          }));
  return FPropertyGrid;
}

QTreeView* TDesignerDatasetBaseWindow::BuildFieldGrid() {
  FFieldModel = std::make_unique<TRowsModel>(FPresenter.Fields());
  FFieldGrid = new QTreeView;
  FFieldGrid->setObjectName("cxTreeEditDSBase");
  // The header is replaced first: setHeader deletes the old one, and the widths, the sort arrow
  // and the click connection below belong to whichever header is in place when they are set.
  FFieldGrid->setHeader(new THeaderView(FFieldGrid));
  FFieldGrid->setModel(FFieldModel.get());
  FFieldGrid->setRootIsDecorated(false);
  FFieldGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Whole rows are selected because ShowFieldMenu asks for selectedRows(), which reports a row
  // just when all its columns are selected.
  FFieldGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  auto* fieldDelegate = new TCellDelegate(FFieldGrid);
  // A cell with a button is written through the pop-up editor only.
  fieldDelegate->SetButtonCellsReadOnly(true);
  FFieldGrid->setItemDelegate(fieldDelegate);
  FFieldGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed);
  // The type cell opens the type frame as its drop-down.
  new TRowDragFilter(*FFieldGrid, [this](int From, int Target) {
    // When the presenter refuses the drop, the current row stays. Otherwise DropPlace gives the
    // row where the moved field ended up, and the focus follows it.
    if (FPresenter.DropField(From, Target))
      FFieldGrid->setCurrentIndex(FFieldModel->index(DropPlace(From, Target), 0));
  });
  connect(FFieldGrid, &QTreeView::doubleClicked, this, Guarded([this](const QModelIndex& I) {
    if (I.column() == TDesignerFieldRows::ColumnOf(TDesignerFieldRows::fcolType)) OpenTypeFrame(I.row());
  }));
  for (int c = 0; c < FPresenter.Fields().ColumnCount(); ++c)
    FFieldGrid->header()->resizeSection(c, FPresenter.Fields().Column(c).Width);
  // A header click sorts the rows, a second one on the column turns them.
  FFieldGrid->header()->setSectionsClickable(true);
  FFieldGrid->header()->setSortIndicatorShown(true);
  // Section -1 shows no arrow: the rows start in their own order.
  FFieldGrid->header()->setSortIndicator(-1, Qt::AscendingOrder);
  connect(FFieldGrid->header(), &QHeaderView::sectionClicked, this, Guarded([this](int Column) {
            TDesignerFieldRows& rows = FPresenter.Fields();
            // The field number is read before the sort, since afterwards the same row may hold
            // another field. If field 4 is focused in row 4 and the sort moves it to row 0, the
            // loop below finds it at r = 0 and makes that row current.
            const int field = rows.FieldAt(FocusedField());
            // A column that takes no sort leaves the arrow and the focused row as they are.
            if (!rows.HeaderClick(Column)) return;
            FFieldGrid->header()->setSortIndicator(rows.SortColumn(),
                                                   rows.SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
            // The focused field stays focused wherever its row went.
            for (int r = 0; r < rows.FlatCount(); ++r)
              if (field >= 0 && rows.FieldAt(r) == field) FFieldGrid->setCurrentIndex(FFieldModel->index(r, 0));
          }));
  FFieldGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FFieldGrid, &QWidget::customContextMenuRequested, this, Guarded([this](const QPoint& At) { ShowFieldMenu(At); }));
  return FFieldGrid;
}

// Shows the field menu at a point given in viewport coordinates. The focused row is read once,
// before the menu opens, and both the enabled states and the commands use that row; it is -1 when
// no row is current, which disables the delete command.
void TDesignerDatasetBaseWindow::ShowFieldMenu(const QPoint& At) {
  const int focused = FocusedField();
  TMenuItemDescr root;
  root.Items = {DesignerMenuItem("Добавить", fmAdd, true), DesignerMenuItem("Удалить", fmDelete, focused >= 0),
                DesignerMenuItem("Подвинуть вверх", fmUp, FPresenter.CanMoveField(focused, -1)),
                DesignerMenuItem("Подвинуть вниз", fmDown, FPresenter.CanMoveField(focused, +1))};
  QMenu menu(this);
  menu.setObjectName("PopupMenuFields");
  // A cell to type into once the menu has gone, which would close an
  // editor opened while it is still up.
  QModelIndex typeInto;
  // The handler may hold typeInto by reference because exec() blocks: the chosen command has run
  // by the time exec() returns, and the variable is still alive.
  BuildMenu(menu, root, [this, focused, &typeInto](const TMenuItemDescr& Item) {
    switch (Item.Command) {
      case fmAdd: {
        FPresenter.AddField();
        // The new field's identifier opens for typing, wherever a sort
        // put its row.
        TDesignerFieldRows& rows = FPresenter.Fields();
        // A new field has the highest number: with 5 fields numbered 0 to 4, the added one is 5,
        // which is CountField() 6 minus 1. Its row is searched for by that number, as a sorted
        // grid may show it anywhere.
        const int added = FPresenter.DataSet().CountField() - 1;
        for (int r = 0; r < rows.FlatCount(); ++r)
          if (rows.FieldAt(r) == added) {
            const QModelIndex id = FFieldModel->index(r, TDesignerFieldRows::ColumnOf(TDesignerFieldRows::fcolId));
            FFieldGrid->setCurrentIndex(id);
            FFieldGrid->scrollTo(id);
            typeInto = id;
          }
        break;
      }
      case fmDelete: {
        // The rows are gathered first and deleted in one call. Deleted one by one they would
        // shift: once row 2 is gone, the former row 4 is row 3. With nothing selected, the focused
        // row is taken.
        std::vector<int> rows;
        for (const QModelIndex& i : FFieldGrid->selectionModel()->selectedRows()) rows.push_back(i.row());
        if (rows.empty()) rows.push_back(focused);
        FPresenter.DeleteFields(rows);
        break;
      }
      case fmUp:
      case fmDown: {
        const int delta = Item.Command == fmUp ? -1 : +1;
        // The focus goes along with the moved field, so the same command can be repeated on it;
        // after a refused move the focus stays.
        if (FPresenter.MoveField(focused, delta))
          FFieldGrid->setCurrentIndex(FFieldModel->index(focused + delta, 0));
        break;
      }
      default: break;
    }
  });
  menu.exec(FFieldGrid->viewport()->mapToGlobal(At));
  if (typeInto.isValid()) FFieldGrid->edit(typeInto);
}

// Defined here, where TRowsModel is a complete type, as the unique_ptr members need it to delete
// their models.
TDesignerDatasetBaseWindow::~TDesignerDatasetBaseWindow() = default;

// Builds the instance tree on the left and the tabs of the focused instance on the right.
// Selecting a row tells the page presenter to focus that instance, and the lists on the right,
// which are bound to the same presenter, show its contents.
QWidget* TDesignerDatasetBaseWindow::BuildInstancesPage() {
  TDesignerInstancesPage& page = FPresenter.InstancesPage();
  FInstanceModel = std::make_unique<TRowsModel>(page.Instances());
  FInstanceList = new QTreeView;
  FInstanceList->setObjectName("cxTLInstanceList");
  FInstanceList->setModel(FInstanceModel.get());
  FInstanceList->setRootIsDecorated(false);
  FInstanceList->setItemsExpandable(false);
  FInstanceList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FInstanceList->expandAll();
  // The list stays open: a new fill or a collapse opens every row again.
  connect(FInstanceModel.get(), &QAbstractItemModel::modelReset, this, Guarded([this] {
    FInstanceList->expandAll();
    // A model reset drops the current row too, so the presenter's focused instance is made current
    // again.
    FocusInstanceRow(FPresenter.InstancesPage().Focused());
  }));
  connect(FInstanceList, &QTreeView::collapsed, this, Guarded([this](const QModelIndex& I) { FInstanceList->expand(I); }));
  connect(FInstanceList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          Guarded([this](const QModelIndex& Current) {
            TDesignerInstancesPage& p = FPresenter.InstancesPage();
            TMDItemInstance* inst = p.Instances().Instance(FInstanceModel->KeyOf(Current));
            // A row without an instance changes nothing. The comparison with Focused() also ends
            // the round trip: FocusInstanceRow sets the current row, which leads back here with
            // the instance already in focus.
            if (inst && inst != p.Focused()) p.Focus(inst);
          }));
  FInstanceList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FInstanceList, &QWidget::customContextMenuRequested, this,
          Guarded([this](const QPoint& At) { ShowInstanceMenu(At); }));
  FocusInstanceRow(page.Focused());

  FInstanceParamModel = std::make_unique<TRowsModel>(page.Params());
  FInstanceParams = new QTreeView;
  FInstanceParams->setObjectName("cxTLInstanceParam");
  FInstanceParams->setModel(FInstanceParamModel.get());
  FInstanceParams->setRootIsDecorated(false);
  auto* paramDelegate = new TCellDelegate(FInstanceParams);
  paramDelegate->SetButtonCellsReadOnly(true);
  FInstanceParams->setItemDelegate(paramDelegate);
  FInstanceParams->setEditTriggers(QAbstractItemView::AllEditTriggers);
  FInstanceParams->setAlternatingRowColors(true);
  for (int c = 0; c < page.Params().ColumnCount(); ++c)
    FInstanceParams->header()->resizeSection(c, page.Params().Column(c).Width);

  FInstancePages = new QTabWidget;
  FInstancePages->setObjectName("cxPageControl3");
  FInstancePages->addTab(FInstanceParams, "Свойства экземпляра");
  FInstancePages->addTab(new TDesignerListView(page.Consts(), "cxTLConsts"), "Константы");

  using namespace layout;
  auto* calc = New<QPushButton>("cxButton2", "Определить порядок расчета");
  calc->setAutoDefault(false);
  connect(calc, &QPushButton::clicked, this, Guarded([this] {
    // The presenter supplies the variables and calls back with them, so the dialog is opened from
    // the window while the choice of variables stays with the page.
    FPresenter.InstancesPage().EditCalcOrder([this](TMDCollectVars& Vars) { EditVarsCalcOrder(this, &Vars); });
  }));
  QTabWidget* varPages =
      Tabs("cxPageControl2",
           {{"Получение значения параметра по выражению",
             new TDesignerListView(page.VarExpression(), "cxTLVarRuleExpression")},
            {"Получение значения параметра по маске", new TDesignerListView(page.VarMask(), "cxTLVarRuleMask")},
            {"Получение значения параметра по справочнику",
             new TDesignerListView(page.VarLibrary(), "cxTLVarRuleLibrary")}});
  QWidget* vars = Widget("", Column{Row{calc, Stretch{1}}, Grow{varPages, 1}});
  FInstancePages->addTab(vars, "Переменные");
  FInstancePages->addTab(new TDesignerListView(page.Rules(), "cxTLRules"), "Правила");

  // A tool button stands in for a drop-down with check boxes: its text shows the filter, and a
  // click opens the list below it.
  FFilter = New<QToolButton>("cxCheckComboBoxFilterListError");
  FFilter->setMinimumWidth(260);
  FFilter->setArrowType(Qt::DownArrow);
  FFilter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(FFilter, &QToolButton::clicked, this, Guarded([this] { DropFilterList(); }));
  auto* clear = New<QPushButton>("cxButton3", "Очистить");
  clear->setAutoDefault(false);
  connect(clear, &QPushButton::clicked, this, Guarded([this] {
    FPresenter.InstancesPage().ClearFilter();
    // The button's text is not bound to a model, so it has to be renewed after each change of the
    // filter.
    RenewFilterButton();
  }));
  QWidget* errors = Widget("", Column{
                                   Row{New<QLabel>("cxLabel1", "Фильтр по полям:"), FFilter, clear, Stretch{1}},
                                   Grow{new TDesignerListView(page.Errors(), "cxTLErrors"), 1},
                               });
  FInstancePages->addTab(errors, "Сообщения");
  RenewFilterButton();

  auto* split = new QSplitter;
  split->setObjectName("cxTabSheetInstance");
  split->addWidget(FInstanceList);
  split->addWidget(FInstancePages);
  split->setStretchFactor(1, 1);
  split->setSizes({200, 760});
  return split;
}

// Builds the tables page: the list of tables on the left, and the parameters, fields, constants,
// variables and rules of the focused one on the right. DesignerMasterPage connects the two sides.
QWidget* TDesignerDatasetBaseWindow::BuildTablesPage() {
  TDesignerTablesPage& page = FPresenter.TablesPage();
  FTableParamModel = std::make_unique<TRowsModel>(page.Params());
  FTableSubPages = new QTabWidget;
  FTableSubPages->setObjectName("cxPageControlTables");
  QTreeView* params = DesignerParamGrid(*FTableParamModel, "cxTLTablesParam");
  FTableSubPages->addTab(params, "Свойства таблицы");
  FTableSubPages->addTab(new TDesignerListView(page.Fields(), "cxTreeListTablesFields"), "Поля");
  FTableSubPages->addTab(new TDesignerListView(page.Consts(), "cxTLTablesConst"), "Константы");
  FTableSubPages->addTab(DesignerVarPages("cxPageControl5", page.VarExpression(), "cxTLTablesVarExprassion",
                                          page.VarMask(), "cxTLTablesVarMask", page.VarLibrary(),
                                          "cxTLTablesVarLibrary"),
                         "Переменные");
  FTableSubPages->addTab(new TDesignerListView(page.Rules(), "cxTLTablesRule"), "Правила");
  // Only the instances page moves its items by the menu; a table's own
  // lists keep their order here (the rules are still dragged).
  // The list view has no meta-object of its own, so findChildren would take
  // the property grid for one: each tree is asked what it is.
  for (QTreeView* tree : FTableSubPages->findChildren<QTreeView*>())
    if (auto* view = dynamic_cast<TDesignerListView*>(tree)) view->SetMovable(false);
  QSplitter* master = DesignerMasterPage<TDesignerTablesPage, TMDItemTable>("cxTabSheetTables", page, page.Tables(),
                                                                           "cxTLTablesList", FTableSubPages);
  // A new table shows its properties with its identifier open for typing,
  // once the list has done with the row it added.
  if (auto* tables = dynamic_cast<TDesignerListView*>(master->findChild<QTreeView*>("cxTLTablesList")))
    connect(&tables->Model(), &QAbstractItemModel::rowsInserted, this, Guarded([this, params] {
              // Tab 0 holds the table's properties, and row 0, column 1 is the identifier's value.
              // By the time this queued call runs, the direct handler in DesignerMasterPage has
              // updated the visibility of the sub-pages, which matters for the first table, as a
              // hidden grid cannot take the focus.
              FTableSubPages->setCurrentIndex(0);
              const QModelIndex id = params->model()->index(0, 1);
              params->setFocus();
              params->setCurrentIndex(id);
              params->edit(id);
            }),
            Qt::QueuedConnection);
  return master;
}

// Built like the tables page, with key expressions in place of fields. The constructor hides its
// tab, and InstallPopUps gives its lists no pop-up handlers.
QWidget* TDesignerDatasetBaseWindow::BuildIndexesPage() {
  TDesignerIndexesPage& page = FPresenter.IndexesPage();
  FIndexParamModel = std::make_unique<TRowsModel>(page.Params());
  FIndexSubPages = new QTabWidget;
  FIndexSubPages->setObjectName("cxPageControlIndex");
  FIndexSubPages->addTab(DesignerParamGrid(*FIndexParamModel, "cxTLIndexParam"), "Свойства правила");
  FIndexSubPages->addTab(new TDesignerListView(page.KeyExpressions(), "cxTLIndexKeyExpressions"),
                         "Ключевые выражения");
  FIndexSubPages->addTab(new TDesignerListView(page.Consts(), "cxTLIndexConst"), "Константы");
  FIndexSubPages->addTab(DesignerVarPages("cxPageControl7", page.VarExpression(), "cxTLIndexVarExprassion",
                                          page.VarMask(), "cxTLIndexVarMask", page.VarLibrary(),
                                          "cxTLIndexVarLibrary"),
                         "Переменные");
  FIndexSubPages->addTab(new TDesignerListView(page.Rules(), "cxTLIndexRule"), "Правила");
  return DesignerMasterPage<TDesignerIndexesPage, TMDItemIndex>("cxTabSheetIndex", page, page.Indexes(),
                                                                "cxTLIndexesList", FIndexSubPages);
}

// Field is a row of the grid, not a field number; FieldAt translates it, as the two differ once
// the grid is sorted. A row with no field behind it opens nothing.
void TDesignerDatasetBaseWindow::OpenTypeFrame(int Field) {
  if (!FPresenter.DataSet().GetField(FPresenter.Fields().FieldAt(Field))) return;
  // The order counts: BeginTypeEdit loads the field's type into the frame object, Render copies it
  // to the controls, and then the pop-up is shown. FSessionLevel limits what may be changed, so it
  // has to be set before this runs.
  FPresenter.BeginTypeEdit(Field, FSessionLevel);
  FTypeFrame->Render();
  const QModelIndex cell = FFieldModel->index(Field, TDesignerFieldRows::ColumnOf(TDesignerFieldRows::fcolType));
  // visualRect is in viewport coordinates. Its bottom-left corner is mapped to the screen, so the
  // frame drops down from the lower edge of the type cell.
  FTypeFrame->OpenAt(FFieldGrid->viewport()->mapToGlobal(FFieldGrid->visualRect(cell).bottomLeft()));
}

// Common path of the OnPopUp handlers. BeginPopUp notes which cell is being edited, the editor
// opens below it, and the confirmed text goes back through ConfirmPopUp together with that note.
void TDesignerDatasetBaseWindow::OpenPopUp(IViewRows& Rows, TRowKey Row, int Column, const std::string& Current,
                                           bool Date) {
  const TDesignerDatasetBasePresenter::TPopUpEdit edit = FPresenter.BeginPopUp(Rows, Row, Column);
  // The list or grid the edit came from: a confirmation moves the focus on
  // from it, as from a finished entry (the field grid keeps it).
  QPointer<QAbstractItemView> from;
  // Climbs from the focused widget, which may be a cell's editor, to the nearest item view inside
  // this window. The field and property grids do not count, so an edit begun there leaves the
  // pointer empty.
  for (QWidget* w = QApplication::focusWidget(); w && w != this && !from; w = w->parentWidget())
    if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view != FFieldGrid && view != FPropertyGrid)
      from = view;
  const QPoint at = PopUpPointUnderCellEditor(*this);
  // Both the edit and the view are captured by value, so the callback does not depend on the
  // locals of this call. The QPointer turns null if the view is deleted in the meantime.
  auto confirm = [this, edit, from](const std::string& Text) {
    FPresenter.ConfirmPopUp(edit, Text);
    if (!from || !from->isVisible()) return;
    // The focus goes back to the list first, because the step to the next control is counted from
    // the widget that has it.
    from->setFocus(Qt::OtherFocusReason);
    focusNextPrevChild(true);
  };
  if (Date)
    ShowDateEditor(at, Current, this, confirm);
  else
    ShowTextEditor(at, Current, this, confirm);
}

void TDesignerDatasetBaseWindow::InstallPopUps() {
  FPresenter.Fields().OnPopUp = [this](TRowKey Row, int Column, const std::string& Current) {
    OpenPopUp(FPresenter.Fields(), Row, Column, Current, false);
    // An empty optional means that there is no new value yet: the text arrives through
    // ConfirmPopUp once the editor is confirmed.
    return std::optional<std::string>();
  };
  // The lambda is called on the spot and gathers the lists of the instances and tables pages, so
  // that one loop can give them the same handler.
  const auto lists = [this] {
    TDesignerInstancesPage& i = FPresenter.InstancesPage();
    TDesignerTablesPage& t = FPresenter.TablesPage();
    return std::vector<TDesignerList*>{&i.VarLibrary(), &i.VarExpression(), &i.VarMask(), &i.Rules(),
                                       &i.Consts(),     &i.Errors(),        &t.Fields(),  &t.Consts(),
                                       &t.VarLibrary(), &t.VarExpression(), &t.VarMask(), &t.Rules()};
  }();
  for (TDesignerList* list : lists)
    list->OnPopUp = [this, list](int Row, TDesignerColumnId Id, const std::string& Current) {
      // The list counts rows from 0 while the row key counts from 1, so row 0 becomes key 1.
      // ShownColumn turns the column's identity into its place among the columns shown.
      OpenPopUp(*list, static_cast<TRowKey>(Row) + 1, list->ShownColumn(Id), Current, false);
      return std::optional<std::string>();
    };
  TDesignerInstanceParamRows& params = FPresenter.InstancesPage().Params();
  params.OnPopUp = [this, &params](TDesignerInstanceParamRows::TParam Param, const std::string& Current, bool Date) {
    // Column 1 is the value column. This is the one handler that passes Date on, which selects the
    // date editor in place of the text editor.
    OpenPopUp(params, TDesignerInstanceParamRows::RowOf(Param), 1, Current, Date);
    return std::optional<std::string>();
  };
  TDesignerNameRows& table = FPresenter.TablesPage().Params();
  table.OnPopUp = [this, &table](int Row, const std::string& Current) {
    // The key is again the row plus 1, with the value in column 1.
    OpenPopUp(table, static_cast<TRowKey>(Row) + 1, 1, Current, false);
    return std::optional<std::string>();
  };
}

void TDesignerDatasetBaseWindow::DropFilterList() {
  // One item per field as the fields are now, ticked as the filter is; the
  // ticks filter the messages when the list closes with "OK", and "Отмена"
  // or a click elsewhere leaves the filter as it was.
  TDesignerInstancesPage& page = FPresenter.InstancesPage();
  const std::vector<std::string>& ticked = page.FilterTicked();
  // The items are a member because the close handler reads the ticks from them after this method
  // has returned. Without the clear, a second opening would list each field twice.
  FFilterItems.clear();
  for (const std::string& field : page.FilterItems())
    FFilterItems.push_back({field, std::find(ticked.begin(), ticked.end(), field) != ticked.end()});
  TDropFormWindow* list =
      ShowDropForm(FFilter->mapToGlobal(QPoint(0, FFilter->height())), FFilter->width(), FFilterItems, this);
  list->Presenter()->fOnMyClose = [this](TDropFormPresenter&) {
    // The new filter is made of the ticked names. With fields A and B and a filter on A, the list
    // opens with A ticked; ticking B as well makes the filter A and B.
    std::vector<std::string> chosen;
    for (const TCheckComboItem& item : FFilterItems)
      if (item.Checked) chosen.push_back(item.Description);
    FPresenter.InstancesPage().SetFilter(chosen);
    RenewFilterButton();
  };
}

void TDesignerDatasetBaseWindow::RenewFilterButton() {
  if (FFilter) FFilter->setText(Qt8(FPresenter.InstancesPage().FilterText()));
}

// Makes the instance's row current, which in turn focuses it in the page presenter if it was not.
// An instance without a row yields kRootRow, and the selection is then left alone.
void TDesignerDatasetBaseWindow::FocusInstanceRow(const TMDItemInstance* Instance) {
  const TRowKey key = FPresenter.InstancesPage().Instances().KeyOf(Instance);
  if (key != kRootRow) FInstanceList->setCurrentIndex(FInstanceModel->IndexOfKey(key));
}

void TDesignerDatasetBaseWindow::ShowInstanceMenu(const QPoint& At) {
  TDesignerInstancesPage& page = FPresenter.InstancesPage();
  const QModelIndex under = FInstanceList->indexAt(At);
  // The row under the pointer becomes current before the menu is built, so the commands apply to
  // what was clicked. A click on empty space keeps the current row.
  if (under.isValid()) FInstanceList->setCurrentIndex(under);
  TMDItemInstance* inst = page.Instances().Instance(FInstanceModel->KeyOf(FInstanceList->currentIndex()));
  TMenuItemDescr root;
  root.Items = {DesignerMenuItem("Добавить", fmAdd, true), DesignerMenuItem("Удалить", fmDelete, page.CanDelete(inst))};
  QMenu menu(this);
  menu.setObjectName("PopupMenuInstanceList");
  BuildMenu(menu, root, [this, inst](const TMenuItemDescr& Item) {
    TDesignerInstancesPage& p = FPresenter.InstancesPage();
    if (Item.Command == fmAdd) {
      TMDItemInstance& added = p.AddInstance();
      // The new instance's row is focused before the parameter grid is used, so that the
      // identifier opened for typing is that of the new instance.
      FocusInstanceRow(&added);
      FInstancePages->setCurrentIndex(0);
      const QModelIndex id = FInstanceParamModel->IndexOfKey(
          TDesignerInstanceParamRows::RowOf(TDesignerInstanceParamRows::ipId), 1);
      FInstanceParams->setCurrentIndex(id);
      FInstanceParams->edit(id);
    } else if (Item.Command == fmDelete) {
      p.DeleteInstance(inst);
    }
  });
  menu.exec(FInstanceList->viewport()->mapToGlobal(At));
}

// Decides whether a key pressed on the property grid starts an edit. It returns false to let the
// grid handle the key, for instance on a group row or for a key that starts no edit, and true when
// the key has been used up.
bool TDesignerDatasetBaseWindow::PropertyKey(QKeyEvent& Key) {
  const QModelIndex current = FPropertyGrid->currentIndex();
  const int property = TDesignerPropertyRows::PropertyOf(FPropertyModel->KeyOf(current));
  if (property == 0) return false;
  const std::optional<TPropertyEditStart> how = PropertyEditStartOf(Key);
  if (!how) return false;
  const std::optional<std::string> start =
      FPresenter.BeginPropertyEdit(property, *how, Std8(Key.text()), FPresenter.KeyboardLanguage());
  if (!start) return true;  // swallowed: nothing an identifier may start with
  // The editor opens in column 2 of the current row, whichever column is current. The parent has
  // to be passed as well, since row numbers start again under each group.
  QLineEdit* line = StartPropertyEdit(*FPropertyGrid, FPropertyModel->index(current.row(), 2, current.parent()), *start);
  if (line && property == 1) line->installEventFilter(this);
  return true;
}

// Watches two kinds of object: the property grid, whose key presses go to PropertyKey, and the
// identifier's line edit, where TypeIdentifierKey may take the key. Returning true keeps the key
// from reaching the widget.
bool TDesignerDatasetBaseWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return QDialog::eventFilter(Watched, Event);
  auto& key = static_cast<QKeyEvent&>(*Event);
  if (Watched == FPropertyGrid) return PropertyKey(key);
  if (auto* line = qobject_cast<QLineEdit*>(Watched); line && TypeIdentifierKey(*line, key)) return true;
  return QDialog::eventFilter(Watched, Event);
}

// Qt calls this for Tab with Next true and for Shift+Tab with Next false. Forward steps from the
// property grid, Save and Cancel follow the presenter's round; backward steps and other controls
// keep Qt's own order.
bool TDesignerDatasetBaseWindow::focusNextPrevChild(bool Next) {
  using P = TDesignerDatasetBasePresenter;
  QWidget* focus = focusWidget();
  P::TTabPosition at;
  if (focus == FSave)
    at.Stop = P::tsSave;
  else if (focus == FCancel)
    at.Stop = P::tsCancel;
  else if (Next && FPages->currentIndex() == 0 && (focus == FPropertyGrid || FPropertyGrid->isAncestorOf(focus)))
    at.Property = TDesignerPropertyRows::PropertyOf(FPropertyModel->KeyOf(FPropertyGrid->currentIndex()));
  else
    return QDialog::focusNextPrevChild(Next);
  if (!Next) return QDialog::focusNextPrevChild(Next);
  // The position names either a button or, with the focus in the grid, the current property. An
  // editor open inside the grid counts as the grid, so Tab leaves it for the next stop too.
  const P::TTabPosition to = P::NextTab(at);
  if (to.Stop == P::tsGrid) {
    // The round may come back to the grid from a button while another page is shown. The property
    // page is brought up first, because a widget on a hidden page cannot take the focus.
    FPages->setCurrentIndex(0);
    FPropertyGrid->setFocus(Qt::TabFocusReason);
    FPropertyGrid->setCurrentIndex(FPropertyModel->IndexOfKey(TDesignerPropertyRows::PropertyRow(to.Property)));
    return true;
  }
  // A button holds the round: the grid keeps no selected row meanwhile.
  FPropertyGrid->selectionModel()->clear();
  (to.Stop == P::tsSave ? FSave : FCancel)->setFocus(Qt::TabFocusReason);
  return true;
}

// Returns the row in the field grid, or -1 without a current one. It is not the field's number;
// callers that need that go through FieldAt.
int TDesignerDatasetBaseWindow::FocusedField() const {
  const QModelIndex current = FFieldGrid->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TDesignerDatasetBaseWindow::UpdateCaption() { setWindowTitle(Qt8(FPresenter.Caption())); }

// Called when the presenter has refused to close: it shows the property the presenter has in
// focus. With property 0 there is none to show, and the page stays as it is.
void TDesignerDatasetBaseWindow::ShowFailedProperty() {
  if (FPresenter.FocusedProperty() == 0) return;
  FPages->setCurrentIndex(0);
  const QModelIndex row =
      FPropertyModel->IndexOfKey(TDesignerPropertyRows::PropertyRow(FPresenter.FocusedProperty()));
  FPropertyGrid->setCurrentIndex(row);
}

void TDesignerDatasetBaseWindow::Finish(std::optional<int> Result) {
  if (!Result) {
    ShowFailedProperty();
    return;
  }
  // Set before done(), so that a reject or close event raised while the dialog goes down passes to
  // QDialog and does not ask the presenter a second time.
  FClosing = true;
  done(*Result);
}

// The base reject() would end the dialog at once. PressClose can withhold a result instead, and
// then Finish leaves the window open.
void TDesignerDatasetBaseWindow::reject() {
  // Esc and the close box ask the presenter, as every closing does.
  if (FClosing) {
    QDialog::reject();
    return;
  }
  Finish(FPresenter.PressClose());
}

void TDesignerDatasetBaseWindow::closeEvent(QCloseEvent* Event) {
  if (FClosing) {
    QDialog::closeEvent(Event);
    return;
  }
  // The event is refused first, as accepting it would close the window before the presenter has
  // answered. If the presenter agrees, Finish closes the dialog through done().
  Event->ignore();
  Finish(FPresenter.PressClose());
}

// Runs the designer modally for one dataset and returns the dialog's result. It throws before any
// window is made if no project with metadata is found above the dataset.
int TQtDatasetBaseDesigner::ExecuteDesignerDatasetBase(TMDDatasetBase& DataSet, bool ShowTabs) {
  TMDProject* project = nullptr;
  // Climbs the parents and stops at the nearest project; a dataset outside any project leaves the
  // pointer null.
  for (TMDObj* o = DataSet.ParMDObj(); o && !project; o = o->ParMDObj()) project = dynamic_cast<TMDProject*>(o);
  TMDOMetadata* metadata = project ? project->MDTambrix().Metadata() : nullptr;
  if (!metadata) throw Exception("Нет метаданных для описания набора данных.");
  IKeyboardLayout* keyboard = nullptr;
  try {
    keyboard = ProgramPresenterServices().Keyboard;
  } catch (const Exception&) {
    keyboard = nullptr;  // a window without the program's services switches no layout
  }
  // The presenter is declared before the window and so is destroyed after it, which the window
  // needs because it holds a reference to the presenter.
  TDesignerDatasetBasePresenter presenter(DataSet, *metadata, ShowTabs, keyboard);
  TDesignerDatasetBaseWindow window(presenter, QApplication::activeWindow());
  // The session level limits what the type frame may change in a field.
  if (const TMDApplicationInit* app = ApplicationInitInstance()) window.SetSessionLevel(app->SessionType());
  const int result = TDialogHost::Run(window);
  // The save is announced just for mrOk, and just when a project application exists to supply the
  // session.
  if (result == mrOk && ProjectApplication()) presenter.NotifySaved(ProjectApplication()->CarrierSession());
  return result;
}

}  // namespace zavek
