/*
 * Shows a modal designer for one data set and lets its presenter decide on edits, key starts and
 * closing. The constructor builds three pages over row models that read the presenter's rows, and
 * view signals report the focused cell back to the presenter. Pop-up text arrives later through
 * callbacks the window hangs on the presenter's rows; the presenter outlives the window, so the
 * destructor takes them off again. Saving, cancelling, picking and closing all end in Finish,
 * where an empty result keeps the window open. RunDatasetKODesigner wires in the program's
 * services before the window is created.
 */
#include "ui/qt/DesignerDatasetKOWindow.h"

#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "app/ApplicationInit.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "project/DataSetKO.h"
#include "project/IndexList.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/CellDelegate.h"
#include "ui/qt/DataTypeFrameWidget.h"
#include "ui/qt/DesignerListView.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/GuardedSlot.h"
#include "ui/qt/PopupEditors.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/LayoutBuilder.h"
#include "ui/qt/MenuBuilder.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"
#include "ui/qt/StructureDSWindow.h"

namespace zavek {

// The property row a grid editor was opened on, for its key filter.
constexpr const char* kEditedCode = "zavekEditedCode";

namespace {

// Builds a tree view over a model that stays owned by the caller. The order matters: the header is
// replaced before the model is set, and widths come last, because a header has no sections to
// resize until the view has a model. A column whose Width is 0 keeps the header's default size.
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

// The models are made in the initializer list because the Build methods called from the body hand
// them to their views. Settings and button wiring come after the pages, since they reach for
// FIndexes, FIndexPages, FVarPages and FGrid, which the Build methods fill in.
TDesignerDatasetKOWindow::TDesignerDatasetKOWindow(TDesignerDatasetKOPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      FPresenter(Presenter),
      FPropertyModel(std::make_unique<TRowsModel>(Presenter.Properties())),
      FFieldModel(std::make_unique<TRowsModel>(Presenter.Fields())),
      FIndexParamModel(std::make_unique<TRowsModel>(Presenter.IndexPage().Params())) {
  setObjectName("TuwDesignerDatasetKO");
  setMinimumSize(480, 640);
  FPages = new QTabWidget(this);
  FPages->setObjectName("cxPageControl1");

  FPages->addTab(BuildPropertyGrid(), "Свойства");

  FPages->addTab(BuildFieldList(), "Поля");

  FPages->addTab(BuildIndexPage(), "Критерии выделения групп записей (индексы)");
  // Another page: the layout follows the cell focused there.
  connect(FPages, &QTabWidget::currentChanged, this, Guarded([this](int Page) {
    // Showing a page moves no current cell, so the selection signals stay silent and the focused
    // cell has to be reported here. Without a current cell nothing is reported. The index page,
    // page 2, has no branch here and reports through its own lists.
    if (Page == 0 && FGrid->currentIndex().isValid())
      FPresenter.PropertyFocused(TDesignerKOPropertyRows::CodeOf(FPropertyModel->KeyOf(FGrid->currentIndex())));
    else if (Page == 1 && FFields->currentIndex().isValid())
      FPresenter.FieldColumnFocused(FFields->currentIndex().column());
  }));

  const TDatasetKODesignerSettings& s = Presenter.Settings();
  if (Presenter.Mode() != TKODesignerMode::Edit) {
    // Outside Edit mode the user is held on one page: with MainPage 2 the tabs 0 and 1 are
    // disabled and the index page opens.
    for (int p = 0; p < FPages->count(); ++p) FPages->setTabEnabled(p, p == s.MainPage);
    FPages->setCurrentIndex(s.MainPage);
  }
  // A negative IndexPage means that no index page is singled out, and the index list stays visible
  // beside its pages.
  if (s.IndexPage >= 0) {
    // The picker of one index page: the index list hidden, the other pages
    // closed.
    FIndexes->setVisible(false);
    for (int p = 0; p < FIndexPages->count(); ++p) FIndexPages->setTabEnabled(p, p == s.IndexPage);
    FIndexPages->setCurrentIndex(s.IndexPage);
    // Page 3 is the variables tab, which has three tabs of its own. IndexVar is clamped to them,
    // so 5 opens tab 2 and -1 opens tab 0.
    if (s.IndexPage == 3) FVarPages->setCurrentIndex(std::clamp(s.IndexVar, 0, 2));
  }

  auto* import = FImport = new QPushButton("Создать описание НД по файлу", this);
  import->setObjectName("bImportParamFromFile");
  import->setAccessibleName("Создать описание НД по файлу");
  import->setEnabled(Presenter.ImportEnabled());
  // The presenter does the import and calls back for the structure window, which is shown over
  // this one. The grouping and the caption are renewed only when it reports success.
  connect(import, &QPushButton::clicked, this, Guarded([this] {
    if (FPresenter.ImportFromFile([this](TMDDataSetKO& set) { return ShowStructureDS(set, "", this); })) {
      SpanGroupRows();
      UpdateCaption();
    }
  }));
  auto* save = FSave = new QPushButton("Сохранить", this);
  save->setObjectName("bSave");
  auto* cancel = FCancel = new QPushButton("Отмена", this);
  cancel->setObjectName("bCancel");
  auto* select = new QPushButton("Выбрать", this);
  select->setObjectName("ButtonSelect");
  // A picker offers the select button in place of the save button, so exactly one of the two is
  // visible. Cancel is there in both cases.
  const bool picker = s.SetButtonsVisible == 1 || Presenter.Mode() == TKODesignerMode::SelectField;
  select->setVisible(picker);
  save->setVisible(!picker);
  // Push buttons in a QDialog are auto-default, so Enter could press one of them while the user
  // works in a grid. Switching that off leaves Enter to the focused widget.
  for (QPushButton* b : {import, save, cancel, select}) b->setAutoDefault(false);
  connect(save, &QPushButton::clicked, this, Guarded([this] { Finish(FPresenter.PressSave()); }));
  connect(cancel, &QPushButton::clicked, this, Guarded([this] { Finish(FPresenter.PressCancel()); }));
  connect(select, &QPushButton::clicked, this, Guarded([this] { Finish(FPresenter.PressSelect()); }));
  // QTreeView drops its spanned and expanded rows on a model reset. The view connected to this
  // signal when the model was set in BuildPropertyGrid, so its own reset runs before this slot and
  // the rows spanned here stay spanned.
  connect(FPropertyModel.get(), &QAbstractItemModel::modelReset, this, Guarded([this] {
    SpanGroupRows();
    UpdateCaption();
  }));
  connect(FPropertyModel.get(), &QAbstractItemModel::dataChanged, this, Guarded([this] { UpdateCaption(); }));

  using namespace layout;
  Column{Grow{FPages, 1}, Row{import, Stretch{1}, select, save, cancel}}.AttachTo(this);
  resize(1040, 680);
  UpdateCaption();
}


// FGrid has to be assigned before SpanGroupRows, which works on the member. The selection signal
// is connected after the model is set, because setModel gives the view a new selection model and a
// connection to the earlier one would go quiet.
QTreeView* TDesignerDatasetKOWindow::BuildPropertyGrid() {
  FGrid = KODesignerList("VS1", *FPropertyModel, FPresenter.Properties(), FPages);
  FGrid->setEditTriggers(FPresenter.ReadOnly() ? QAbstractItemView::NoEditTriggers
                                              : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                    QAbstractItemView::SelectedClicked);
  SpanGroupRows();
  // The filter sees a key before the grid does, which lets PropertyKey start an edit or swallow
  // the key ahead of the view's own key handling.
  FGrid->installEventFilter(this);
  connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, Guarded([this](const QModelIndex& i) {
    FPresenter.PropertyFocused(TDesignerKOPropertyRows::CodeOf(FPropertyModel->KeyOf(i)));
  }));
  return FGrid;
}

QTreeView* TDesignerDatasetKOWindow::BuildFieldList() {
  FFields = KODesignerList("cxTreeListFields", *FFieldModel, FPresenter.Fields(), FPages);
  FFields->setRootIsDecorated(false);
  // Several rows can be selected at once, which the delete command in ShowFieldMenu relies on.
  FFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Text cells edit through the pop-up text editor; the type cell opens
  // the type frame; a picker only chooses.
  FFields->setEditTriggers(FPresenter.ReadOnly() ? QAbstractItemView::NoEditTriggers
                                                : QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  // The presenter is asked first: a result from it closes the window through Finish. Only when it
  // returns nothing does a double click on the type cell open the type frame, and not in a
  // read-only designer.
  connect(FFields, &QTreeView::doubleClicked, this, Guarded([this](const QModelIndex& i) {
    if (auto r = FPresenter.DoubleClickField(i.row())) {
      Finish(r);
      return;
    }
    if (!FPresenter.ReadOnly() && i.column() == TDesignerKOFieldRows::kType) OpenTypeFrame(i.row());
  }));
  FTypeFrame = new TDataTypeFrameWidget(FPresenter.TypeFrame(), this);
  FTypeFrame->hide();
  // The presenter's frame calls this when it closes; the type edit begun in OpenTypeFrame is ended
  // before the widget is hidden. The lambda holds this window, so the destructor clears it.
  FPresenter.TypeFrame().OnClose = [this] {
    FPresenter.EndTypeEdit();
    FTypeFrame->hide();
  };
  // The empty optional returns at once, while the text comes later through the confirmation. By
  // then rows may have moved, so the field is looked up by pointer rather than by the old row
  // number.
  FPresenter.Fields().OnPopUp = [this](int Row, int Column, const std::string& Current) {
    // The confirmation writes into the field the row showed when the editor
    // opened, and only while the set still holds it.
    TMDField* field = FPresenter.DataSet().GetField(Row);
    OpenPopUp(Current, [this, field, Column](const std::string& Text) {
      // Row keys start at 1 and field indexes at 0: a field opened at index 2 and since moved to
      // index 4 is written under key 5.
      for (int i = 0; i < FPresenter.DataSet().CountField(); ++i)
        if (FPresenter.DataSet().GetField(i) == field) FPresenter.Fields().SetText(static_cast<TRowKey>(i) + 1, Column, Text);
    });
    return std::optional<std::string>();
  };
  // An invalid index means no row is current and is passed on as -1.
  connect(FFields->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          Guarded([this](const QModelIndex& i) { FPresenter.SetFocusedField(i.isValid() ? i.row() : -1); }));
  connect(FFields->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
          Guarded([this](const QModelIndex& i) { FPresenter.FieldColumnFocused(i.column()); }));
  if (!FPresenter.ReadOnly()) {
    // Fields are reordered by dragging one onto another, and through the
    // list's menu.
    new TRowDragFilter(*FFields, [this](int From, int Target) {
      // The row a dragged field lands on depends on the direction of the drag, so DropPlace works
      // it out from both rows. Focus moves there only if the presenter accepted the drop.
      if (FPresenter.DropField(From, Target)) FocusField(DropPlace(From, Target));
    });
    FFields->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FFields, &QWidget::customContextMenuRequested, this,
            Guarded([this](const QPoint& At) { ShowFieldMenu(At); }));
    // Ctrl+Up and Ctrl+Down move the focused field as the menu's moves do.
    for (const bool up : {true, false}) {
      // The shortcut belongs to the list and fires only while the list or a child of it has the
      // focus, so the same keys keep their meaning on the other pages.
      auto* move = new QShortcut(QKeySequence(up ? "Ctrl+Up" : "Ctrl+Down"), FFields, nullptr, nullptr,
                                 Qt::WidgetWithChildrenShortcut);
      connect(move, &QShortcut::activated, this, Guarded([this, up] {
                const int row = FFields->currentIndex().isValid() ? FFields->currentIndex().row() : -1;
                // Focus follows the field: Ctrl+Up on row 3 moves it by -1 and focuses row 2. When
                // MoveField refuses, the focus stays where it is.
                if (row >= 0 && FPresenter.MoveField(row, up ? -1 : +1)) FocusField(row + (up ? -1 : +1));
              }));
    }
  }
  return FFields;
}

// Member models are destroyed right after this body, but the child views only later, in the
// QDialog base. Detaching the models first keeps the views from holding them in between. The
// callbacks capture this window and sit in the presenter, which lives on, so each is reset here.
TDesignerDatasetKOWindow::~TDesignerDatasetKOWindow() {
  // The models go before the rows they read; the list views drop their own.
  for (QTreeView* t : {FGrid, FFields, FIndexParams}) t->setModel(nullptr);
  TDesignerIndexesPage& page = FPresenter.IndexPage();
  for (TDesignerList* l : page.Lists()) l->OnPopUp = nullptr;
  page.Params().OnPopUp = nullptr;
  FPresenter.Fields().OnPopUp = nullptr;
  FPresenter.TypeFrame().OnClose = nullptr;
}

// An index without a field opens nothing. BeginTypeEdit comes before Render so that the frame
// draws the field being edited, and the frame is then placed at the cell's lower left corner in
// screen coordinates.
void TDesignerDatasetKOWindow::OpenTypeFrame(int Field) {
  if (!FPresenter.DataSet().GetField(Field)) return;
  FPresenter.BeginTypeEdit(Field);
  FTypeFrame->Render();
  const QModelIndex cell = FFieldModel->index(Field, TDesignerKOFieldRows::kType);
  FTypeFrame->OpenAt(FFields->viewport()->mapToGlobal(FFields->visualRect(cell).bottomLeft()));
}

// The order in which tabs are added is a contract with the constructor, which addresses them by
// number: 0 properties, 1 key expressions, 2 constants, 3 variables, 4 rules. Inserting a tab in
// between would shift what the IndexPage setting opens.
QWidget* TDesignerDatasetKOWindow::BuildIndexPage() {
  // The index list ("Panel7") beside the pages of the focused index; the
  // variables by kind under "Переменные". Every list is a shared designer
  // list, whose menu acts on it alone.
  TDesignerIndexesPage& page = FPresenter.IndexPage();
  // The splitter is created without a parent and gets one when the constructor adds it as a tab.
  auto* split = new QSplitter;
  split->setObjectName("cxTabSheet1");
  FIndexes = new TDesignerListView(page.Indexes(), "cxTLIndexesList", split);
  FIndexes->SetMovable(false);
  FIndexPages = new QTabWidget(split);
  FIndexPages->setObjectName("cxPageControlIndexKO");
  FIndexParams = KODesignerList("cxTLIndexParam", *FIndexParamModel, page.Params(), FIndexPages);
  FIndexParams->setRootIsDecorated(false);
  // AllEditTriggers includes a change of the current cell, so moving onto an editable cell is
  // enough to open its editor. The other grids here need a click or a key.
  FIndexParams->setEditTriggers(FPresenter.ReadOnly() ? QAbstractItemView::NoEditTriggers
                                                      : QAbstractItemView::AllEditTriggers);
  FIndexPages->addTab(FIndexParams, "Свойства индекса");
  auto* keys = new TDesignerListView(page.KeyExpressions(), "cxTLIndexKeyExpressions");
  FIndexPages->addTab(keys, "Ключевые выражения");
  auto* consts = new TDesignerListView(page.Consts(), "cxTLIndexConst");
  FIndexPages->addTab(consts, "Константы");
  FVarPages = new QTabWidget(FIndexPages);
  FVarPages->setObjectName("cxPageControl7");
  auto* byExpression = new TDesignerListView(page.VarExpression(), "cxTLIndexVarExprassion");
  auto* byMask = new TDesignerListView(page.VarMask(), "cxTLIndexVarMask");
  auto* byLibrary = new TDesignerListView(page.VarLibrary(), "cxTLIndexVarLibrary");
  FVarPages->addTab(byExpression, "Получение значения параметра по выражению");
  FVarPages->addTab(byMask, "Получение значения параметра по маске");
  FVarPages->addTab(byLibrary, "Получение значения параметра по справочнику");
  FIndexPages->addTab(FVarPages, "Переменные");
  auto* rules = new TDesignerListView(page.Rules(), "cxTLIndexRule");
  FIndexPages->addTab(rules, "Правила");
  // A picker of key elements keeps the user from editing the list picked from.
  for (TDesignerListView* view : {consts, byExpression, byMask, byLibrary, rules})
    if (!FPresenter.OffersListMenu(view->List())) view->setContextMenuPolicy(Qt::NoContextMenu);
  // The layout follows the cell: identifiers in US English, texts in Russian.
  connect(FIndexParams->selectionModel(), &QItemSelectionModel::currentChanged, this,
          Guarded([this](const QModelIndex& i) { FPresenter.IndexCellFocused(i.row() == 0); }));
  // The identifier sits in a different column in each list, so its shown position is asked for at
  // each cell change and compared with the focused column.
  for (TDesignerListView* view : {keys, rules}) {
    const TDesignerColumnId identifier =
        view == keys ? TDesignerColumnId::KeyRuleId : TDesignerColumnId::RuleId;
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, Guarded([this, view, identifier](const QModelIndex& i) {
      FPresenter.IndexCellFocused(i.column() == view->List().ShownColumn(identifier));
    }));
  }
  // The pages follow the focused index and show only while there is one.
  const auto follow = [this] {
    TDesignerIndexesPage& p = FPresenter.IndexPage();
    auto* index = p.Indexes().ObjectAs<TMDItemIndex>(p.Indexes().Focused());
    // One user action can raise several of the signals below, so Focus is called only when the
    // index really differs. With no focused index the sub-pages are hidden.
    if (index != p.Focused()) p.Focus(index);
    FIndexPages->setVisible(p.SubPagesVisible());
  };
  connect(FIndexes->selectionModel(), &QItemSelectionModel::currentRowChanged, FIndexes, follow);
  connect(&FIndexes->Model(), &QAbstractItemModel::rowsRemoved, FIndexes, follow);
  // The follow step runs first, so the parameter rows already belong to the focused index when the
  // editor opens on them.
  connect(&FIndexes->Model(), &QAbstractItemModel::rowsInserted, FIndexes, Guarded([this, follow] {
    follow();
    // A new index opens on its properties, the identifier row focused.
    FIndexPages->setCurrentIndex(0);
    // Row 0 is the identifier's row and column 1 is the cell that gets edited.
    const QModelIndex id = FIndexParamModel->index(0, 1);
    FIndexParams->setCurrentIndex(id);
    if (!FPresenter.ReadOnly()) FIndexParams->edit(id);
  }));
  connect(&FIndexes->Model(), &QAbstractItemModel::modelReset, FIndexes, follow);
  // No signal has fired yet, so the starting visibility is set by hand. The focused row is set
  // after the connections exist, which makes currentRowChanged run the follow step for it.
  FIndexPages->setVisible(page.SubPagesVisible());
  if (page.Indexes().Focused() >= 0) FIndexes->setCurrentIndex(FIndexes->Model().index(page.Indexes().Focused(), 0));
  // Both widgets are already children of the splitter; adding them again settles their order, the
  // list on the left and the pages on the right. Extra width goes to the pages, which have the
  // stretch factor.
  split->addWidget(FIndexes);
  split->addWidget(FIndexPages);
  split->setStretchFactor(1, 1);
  split->setSizes({300, 700});
  InstallPopUps();
  return split;
}

// Shared by the field, list and parameter cells. Confirm runs later, after other edits may have
// happened, so callers let it check that its target is still there instead of trusting what was
// current at opening.
void TDesignerDatasetKOWindow::OpenPopUp(const std::string& Current, std::function<void(const std::string&)> Confirm) {
  const QPoint at = PopUpPointUnderCellEditor(*this);
  // The editor outlives this window; a confirmation after the window went
  // writes nothing.
  ShowTextEditor(at, Current, this, [window = QPointer<TDesignerDatasetKOWindow>(this), Confirm](const std::string& Text) {
    if (window) Confirm(Text);
  });
}

void TDesignerDatasetKOWindow::InstallPopUps() {
  TDesignerIndexesPage& page = FPresenter.IndexPage();
  for (TDesignerList* list : page.Lists())
    list->OnPopUp = [this, list](int Row, TDesignerColumnId Id, const std::string& Current) {
      // The confirmation writes into the object the row showed when the
      // editor opened, and only while the list still shows it.
      TMDObj* obj = list->Object(Row);
      OpenPopUp(Current, [list, obj, Id](const std::string& Text) {
        // The object's present row is used, not the one it was opened on: an object opened in row
        // 2 and now in row 0 is written to row 0. A negative row means it has left the list, and
        // the text is dropped.
        const int row = list->RowOf(obj);
        if (row >= 0) list->SetCell(row, Id, Text);
      });
      return std::optional<std::string>();
    };
  TDesignerNameRows& params = page.Params();
  params.OnPopUp = [this, &params](int Row, const std::string& Current) {
    TMDObj* obj = params.Object();
    OpenPopUp(Current, [&params, obj, Row](const std::string& Text) {
      // These rows show one object at a time, so comparing it is enough: if another index was
      // focused meanwhile, the text is dropped rather than written into that index. The row number
      // is used unchanged.
      if (params.Object() == obj) params.Commit(Row, Text);
    });
    return std::optional<std::string>();
  };
}

// A row outside the model is ignored. The current column is kept, so repeated moves of a field
// stay in the same column; without a current cell column 0 is used.
void TDesignerDatasetKOWindow::FocusField(int Row) {
  if (Row < 0 || Row >= FFieldModel->rowCount()) return;
  const QModelIndex at = FFieldModel->index(Row, FFields->currentIndex().isValid() ? FFields->currentIndex().column() : 0);
  FFields->setCurrentIndex(at);
  FFields->scrollTo(at);
}

void TDesignerDatasetKOWindow::ShowFieldMenu(const QPoint& At) {
  enum : int32_t { kfAdd = 1, kfDelete, kfUp, kfDown };
  const QModelIndex under = FFields->indexAt(At);
  // A right click on an unselected row makes it current and drops the old selection. A click
  // inside the selection leaves it alone, so that deletion still covers all the selected rows.
  if (under.isValid() && !FFields->selectionModel()->isSelected(under)) FFields->setCurrentIndex(under);
  const int row = FFields->currentIndex().isValid() ? FFields->currentIndex().row() : -1;
  const int count = FFieldModel->rowCount();
  const auto item = [](const char* Caption, int32_t Command, bool Enabled) {
    TMenuItemDescr i;
    i.Caption = Caption;
    i.Command = Command;
    i.Enabled = Enabled;
    return i;
  };
  TMenuItemDescr root;
  // The row is -1 when nothing is current, which leaves only adding enabled. With 3 fields and row
  // 2 current, moving up is enabled and moving down is not, since 2 + 1 is not below 3.
  root.Items = {item("Добавить", kfAdd, true), item("Удалить", kfDelete, row >= 0),
                item("Подвинуть вверх", kfUp, row > 0), item("Подвинуть вниз", kfDown, row >= 0 && row + 1 < count)};
  QMenu menu(this);
  menu.setObjectName("PopupMenuFields");
  BuildMenu(menu, root, [this, row](const TMenuItemDescr& Item) {
    switch (Item.Command) {
      case kfAdd: {
        // The new field is taken to be the last row, so the row count is read after AddField. Its
        // identifier cell is then opened for editing at once.
        FPresenter.AddField();
        const int last = FFieldModel->rowCount() - 1;
        const QModelIndex id = FFieldModel->index(last, TDesignerKOFieldRows::kId);
        FFields->setCurrentIndex(id);
        FFields->scrollTo(id);
        FFields->edit(id);
        break;
      }
      case kfDelete: {
        // Row numbers are copied out before DeleteFields, because model indexes do not survive the
        // removal of their rows. If no row is selected, the row current when the menu opened is
        // deleted.
        std::vector<int> rows;
        for (const QModelIndex& i : FFields->selectionModel()->selectedRows()) rows.push_back(i.row());
        if (rows.empty()) rows.push_back(row);
        FPresenter.DeleteFields(rows);
        break;
      }
      case kfUp:
        if (FPresenter.MoveField(row, -1)) FocusField(row - 1);
        break;
      case kfDown:
        if (FPresenter.MoveField(row, +1)) FocusField(row + 1);
        break;
      default: break;
    }
  });
  menu.exec(FFields->viewport()->mapToGlobal(At));
}

// Returns true when the key is used up and must not reach the grid. Code 0 and a read-only
// designer leave the key to the grid; the space key is first offered to the presenter as an action
// on the property, and only then is the key tried as the start of an edit.
bool TDesignerDatasetKOWindow::PropertyKey(QKeyEvent& Key) {
  const int code = TDesignerKOPropertyRows::CodeOf(FPropertyModel->KeyOf(FGrid->currentIndex()));
  if (code == 0 || FPresenter.ReadOnly()) return false;
  if (Key.key() == Qt::Key_Space && FPresenter.SpaceOnProperty(code)) return true;
  const std::optional<TPropertyEditStart> how = PropertyEditStartOf(Key);
  if (!how) return false;
  const std::optional<std::string> start =
      FPresenter.BeginPropertyEdit(code, *how, Std8(Key.text()), FPresenter.KeyboardLanguage());
  if (!start) return true;  // swallowed: nothing the row may start with
  const QModelIndex current = FGrid->currentIndex();
  // The editor opens in column 2 of the current row, whichever column has the focus. The parent is
  // passed along because property rows are children of group rows and their row numbers count
  // within the group.
  QLineEdit* line = StartPropertyEdit(*FGrid, FPropertyModel->index(current.row(), 2, current.parent()), *start);
  // Inside the identifier's editor every further key is an identifier's,
  // inside a count's a digit.
  if (line && (code == TDesignerDatasetKOPresenter::kCodeId || TDesignerDatasetKOPresenter::IsDigitsCode(code))) {
    // The code travels on the line edit itself, so eventFilter can tell which rule applies without
    // asking which grid row is current.
    line->setProperty(kEditedCode, code);
    line->installEventFilter(this);
  }
  return true;
}

// Serves two kinds of watched object: the property grid, and the line edits that PropertyKey
// marked. Returning true stops the key there, and events other than key presses go straight to
// QDialog.
bool TDesignerDatasetKOWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return QDialog::eventFilter(Watched, Event);
  auto& key = static_cast<QKeyEvent&>(*Event);
  if (Watched == FGrid) return PropertyKey(key);
  if (auto* line = qobject_cast<QLineEdit*>(Watched)) {
    const int code = line->property(kEditedCode).toInt();
    // In a count's editor a refused key ends here and an accepted one goes on to the line edit.
    // Backspace is passed as a flag of its own because its text is not a digit.
    if (TDesignerDatasetKOPresenter::IsDigitsCode(code))
      return TDesignerDatasetKOPresenter::RefusesKey(code, Std8(key.text()), key.key() == Qt::Key_Backspace) ||
             QDialog::eventFilter(Watched, Event);
    if (TypeIdentifierKey(*line, key)) return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

// Translates the focused widget into a tab position, lets the presenter choose the next one and
// translates that back. Shift+Tab, the select button and the cells of the other pages keep Qt's
// own order.
bool TDesignerDatasetKOWindow::focusNextPrevChild(bool Next) {
  using P = TDesignerDatasetKOPresenter;
  QWidget* focus = focusWidget();
  P::TKOTabPosition at;
  if (focus == FImport)
    at.Stop = P::tsImport;
  else if (focus == FSave)
    at.Stop = P::tsSave;
  else if (focus == FCancel)
    at.Stop = P::tsCancel;
  else if (FPages->currentIndex() == 0 && focus && (focus == FGrid || FGrid->isAncestorOf(focus)))
    at.Code = TDesignerKOPropertyRows::CodeOf(FPropertyModel->KeyOf(FGrid->currentIndex()));
  else
    return QDialog::focusNextPrevChild(Next);
  if (!Next) return QDialog::focusNextPrevChild(Next);
  const P::TKOTabPosition to = FPresenter.NextTab(at);
  if (to.Stop == P::tsGrid) {
    // The page is switched before the focus is set, because a grid on a hidden page cannot take
    // it. This matters when Tab on a button leads back to the grid while another page is open.
    FPages->setCurrentIndex(0);
    FGrid->setFocus(Qt::TabFocusReason);
    FGrid->setCurrentIndex(FPropertyModel->IndexOfKey(TDesignerKOPropertyRows::CodeRow(to.Code)));
    return true;
  }
  // Each time the focus leaves the grid, its row goes unselected.
  FGrid->selectionModel()->clear();
  (to.Stop == P::tsImport ? FImport : to.Stop == P::tsSave ? FSave : FCancel)->setFocus(Qt::TabFocusReason);
  return true;
}

// Top-level rows are the groups. Spanning and expansion are kept by the view and not by the model,
// so this has to run again after every reset.
void TDesignerDatasetKOWindow::SpanGroupRows() {
  // A group's caption runs across the row, as the grid's groups read.
  for (int g = 0; g < FPropertyModel->rowCount(); ++g) FGrid->setFirstColumnSpanned(g, QModelIndex(), true);
  FGrid->expandAll();
}

void TDesignerDatasetKOWindow::UpdateCaption() { setWindowTitle(Qt8(FPresenter.Caption())); }

// An empty result means the presenter refused to close. If it names a property, the properties
// page opens on that row; code 0 leaves the focus alone.
void TDesignerDatasetKOWindow::Finish(std::optional<int> Result) {
  if (!Result) {
    if (const int code = FPresenter.FocusedProperty()) {
      FPages->setCurrentIndex(0);
      const QModelIndex at = FPropertyModel->IndexOfKey(TDesignerKOPropertyRows::CodeRow(code));
      FGrid->setCurrentIndex(at);
    }
    return;
  }
  // Set before done, so that a reject or close event arriving during the closing goes through to
  // QDialog instead of asking the presenter a second time.
  FClosing = true;
  done(*Result);
}

// Esc in a QDialog arrives here, so it is put to the presenter like any other way of closing.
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
  // The event is refused first in every case; if the presenter agrees, Finish closes the window
  // itself through done with the right result.
  Event->ignore();
  Finish(FPresenter.PressClose());
}

// The window lives on the stack and unhooks its callbacks on return, before the caller gets the
// presenter back. If any service step throws, the designer still opens, with the keyboard reset to
// null even if it had been set a moment earlier.
int RunDatasetKODesigner(TDesignerDatasetKOPresenter& Presenter) {
  try {
    TPresenterServices& services = ProgramPresenterServices();
    Presenter.SetKeyboard(services.Keyboard);
    Presenter.SetFiles(services.Files, ProgramFolder() + "Metadata/XSD/");
    // Without an application instance the presenter keeps the session level it already has.
    if (const TMDApplicationInit* app = ApplicationInitInstance()) Presenter.SetSessionLevel(app->SessionType());
  } catch (const Exception&) {
    Presenter.SetKeyboard(nullptr);  // a window without the program's services switches no layout
  }
  TDesignerDatasetKOWindow window(Presenter, QApplication::activeWindow());
  return TDialogHost::Run(window);
}

int TQtDatasetKODesigner::CreateNewDatasetKO(TMDProject& Project) {
  // The zavek:: qualifier is needed: inside the member the bare name finds the member itself and
  // hides the free function. That function receives RunDatasetKODesigner as the way to show the
  // window.
  return zavek::CreateNewDatasetKO(Project, RunDatasetKODesigner);
}

int TQtDatasetKODesigner::EditDatasetKO(TMDDataSetKO& DataSet, bool ShowFieldsTab) {
  return zavek::EditDatasetKO(DataSet, ShowFieldsTab, nullptr, RunDatasetKODesigner);
}

}  // namespace zavek
