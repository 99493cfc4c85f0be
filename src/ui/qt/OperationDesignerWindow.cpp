/*
 * Shows the operation designer as two data-set lists on either side of a chart and tabs, all views
 * of one presenter. A user action is passed to FPresenter, and RefillAll then reads the
 * presenter's state back into the lists, chart and buttons; expanding or sorting a data-set list
 * refills just the two lists. Nested dialogs edit the presenter's working copy and are followed by
 * AfterNested. Dragging is handled in eventFilter on the lists' viewports, with a separate data
 * format for fields and for field links. The window ends through Finish, which closes it when the
 * presenter returns a result.
 */
#include "ui/qt/OperationDesignerWindow.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include <QtCore/QMimeData>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtGui/QDrag>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/FieldLink.h"
#include "project/Project.h"
#include "ui/qt/DesignerListView.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/GuardedSlot.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/LayoutBuilder.h"
#include "ui/qt/OperationChartView.h"
#include "ui/qt/OperationDialogWindows.h"
#include "ui/qt/PopupEditors.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

constexpr TRgb kDesignerSetBackground = 0xB9D1EA;
constexpr TRgb kDesignerKeyColour = 0xFF0000;
constexpr TRgb kDesignerSetColour = 0x0000FF;

// The shown columns of the two lists; the external list shows one "Ключ"
// column, the key's place or its picture.
std::vector<TViewColumn> LoadedListColumns() {
  return {{"№ п/п", caRight, 40}, {"№ поля", caRight, 44}, {"Имя поля", caLeft, 78},
          {"Описание", caLeft, 62}, {"Ключ", caCenter, 34}, {"Действие", caCenter, 38}};
}
std::vector<TViewColumn> ExternalListColumns() {
  return {{"Действие", caCenter, 38}, {"Ключ", caCenter, 34}, {"№ п/п", caRight, 40},
          {"№ поля", caRight, 44}, {"Имя поля", caLeft, 78}, {"Описание", caLeft, 62}};
}
// Positions in the two column lists above: "Действие" is the sixth loaded column and the first
// external one. Moving a column also means changing the cell order in DataSetTableRows and the
// sort tables in WireDataSetLists.
constexpr int kLoadedActionColumn = 5, kExternalActionColumn = 0;
constexpr int kLoadedNumberColumn = 0, kExternalNumberColumn = 2;
// The field links' context menu and FieldLinkSideOf use the same positions 4 and 10 as plain
// numbers.
constexpr int kFieldLinkStatusColumn = 4, kFieldLinkRuleColumn = 10;

// "Связь": a link's status picture, 16 by 16: 0 both sides and no rule, a
// green arrow to the left; 1 a side missing and a rule, a speech bubble with
// a warning sign; 2 a side missing and no rule, a yellow warning triangle;
// 3 both sides and a rule, a speech bubble with a green arrow.
QIcon FieldLinkStatusPicture(int Status) {
  QPixmap pixmap(16, 16);
  // A new pixmap has undefined contents, so it is cleared before anything is painted.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor green(0x2E, 0x8B, 0x3C), yellow(0xE8, 0xB0, 0x10);
  const auto arrowLeft = [&](QRectF Box) {
    p.setPen(QPen(green, 2));
    p.drawLine(QPointF(Box.right() - 1, Box.center().y()), QPointF(Box.left() + 4, Box.center().y()));
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    const qreal y = Box.center().y(), x = Box.left();
    p.drawPolygon(QPolygonF({QPointF(x, y), QPointF(x + 5, y - 4), QPointF(x + 5, y + 4)}));
  };
  const auto bubble = [&] {
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(Qt::white);
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, 15, 11), 3, 3);
    path.moveTo(4, 11.5);
    path.lineTo(3, 15.5);
    path.lineTo(8, 11.5);
    // simplified joins the bubble and its tail into one outline.
    p.drawPath(path.simplified());
  };
  switch (Status) {
    case 0: arrowLeft(QRectF(1, 2, 14, 12)); break;
    case 1:
      bubble();
      p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2));
      p.drawLine(QPointF(8, 2.5), QPointF(8, 7));
      p.drawPoint(QPointF(8, 9.5));
      break;
    // The bubble is filled white, so it has to be painted before the arrow that lies on it.
    case 3: bubble(); arrowLeft(QRectF(3, 2, 10, 8)); break;
    // Status 2 and any number outside 0 to 3 end here.
    default:
      p.setPen(Qt::NoPen);
      p.setBrush(yellow);
      p.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15, 15), QPointF(1, 15)}));
      p.setPen(QPen(Qt::black, 1.6));
      p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
      p.drawPoint(QPointF(8, 13));
      break;
  }
  // The painter must let go of the pixmap before the icon is made from it.
  p.end();
  return QIcon(pixmap);
}

// The picture of "Связь" drawn in the middle of its cell, with nothing else.
class TCentredPictureDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
    QStyledItemDelegate::initStyleOption(Option, Index);
    Option->decorationAlignment = Qt::AlignCenter;
    Option->displayAlignment = Qt::AlignCenter;
    // Cleared after the base class has filled the option, which would otherwise put the cell's
    // text back.
    Option->text.clear();
  }
};

// Builds a view without a parent; it gets one when the constructor places it in a splitter or tab.
// setModel takes no ownership, so the models stay with the window.
QTreeView* DesignerList(const char* Name, TRowsModel& Model) {
  auto* v = new QTreeView;
  v->setObjectName(Name);
  // The header is replaced before the columns are sized, since the sizes are kept by the header.
  v->setHeader(new THeaderView(v));
  v->setModel(&Model);
  v->setRootIsDecorated(false);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->setTextElideMode(Qt::ElideRight);
  for (int c = 0; c < Model.columnCount(); ++c) {
    // A width of 0 leaves the column at the header's default.
    const TViewColumn col = Model.Rows().Column(c);
    if (col.Width > 0) v->header()->resizeSection(c, col.Width);
  }
  return v;
}

// The presenter's rows as the list draws them: a set's row bold blue on
// its band colour with an expander sign in "№ п/п", used or free alike, a
// key field bold red with the key picture (or its place), other fields plain.
std::vector<TOperationTableRows::TRow> DataSetTableRows(const TOperationDataSetList& List, bool KeyPosition) {
  std::vector<TOperationTableRows::TRow> rows;
  for (const TDataSetListRow& r : List.Rows()) {
    TOperationTableRows::TRow row;
    // A negative Field marks the row of the set itself; other rows are its fields.
    const bool set = r.Field < 0;
    const std::string number = set ? (r.Expanded ? "▾" : "▸") : r.Number;
    // A key field shows its place, such as "2", only in the external list and only when
    // KeyPosition is on; otherwise it shows the tick.
    const std::string key = !r.Key ? "" : KeyPosition && List.External() ? std::to_string(r.KeyPosition) : "✓";
    // The cells must follow the order of ExternalListColumns here and of LoadedListColumns in the
    // other branch.
    if (List.External()) row.Cells = {r.Action, key, number, r.FieldNumber, r.Name, r.Caption};
    else row.Cells = {number, r.FieldNumber, r.Name, r.Caption, key, r.Action};
    row.Hint = r.Hint;  // a field's type text
    // A set's use shows in "Действие"; its row is drawn alike either way.
    if (set) {
      // The set's colours are chosen before the key's, so a set's row is blue even if its Key is
      // on.
      row.Bold = true;
      row.Background = kDesignerSetBackground;
      row.Foreground = kDesignerSetColour;
    } else if (r.Key) {
      row.Bold = true;
      row.Foreground = kDesignerKeyColour;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The designer's buttons leave Enter to the lists and editors.
QPushButton* DesignerButton(const char* Name, const char* Caption) {
  auto* b = layout::New<QPushButton>(Name, Caption);
  // In a dialog an auto-default button would be pressed by Enter.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// Builds the widgets, wires them and fills them once. The presenter is kept by reference and must
// outlive the window. The numbers after each band title are its first and last column: the field
// links' loaded band is 0 to 3, the external one 4 to 10.
TOperationDesignerWindow::TOperationDesignerWindow(TOperationDesignerPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent),
      FPresenter(Presenter),
      FLoaded(LoadedListColumns(), {{"Загружаемый набор данных", 0, 5}}),
      FExternal(ExternalListColumns(), {{"Внешние наборы данных", 0, 5}}),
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
  // Several links can be selected and deleted at once.
  FFieldLinkView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FFieldLinks.SetIconColumn(kFieldLinkStatusColumn);
  // The pictures are listed by status number, which RefillAll puts into a row's Icon; changing
  // their order would show the wrong state.
  FFieldLinkModel->SetIcons({FieldLinkStatusPicture(0), FieldLinkStatusPicture(1), FieldLinkStatusPicture(2),
                             FieldLinkStatusPicture(3)});
  // The view does not own its delegate, so the delegate is made the view's child to be deleted
  // with it.
  FFieldLinkView->setItemDelegateForColumn(kFieldLinkStatusColumn, new TCentredPictureDelegate(FFieldLinkView));

  using namespace layout;
  auto* chartLabel = New<QLabel>("cxLabel1", "Диаграмма связей наборов данных");
  QFont bold = chartLabel->font();
  bold.setBold(true);
  chartLabel->setFont(bold);
  auto* linksLabel = New<QLabel>("cxLabel2", "Определение связей");
  linksLabel->setFont(bold);
  FChart = new TOperationChartView;
  FChart->setMinimumHeight(200);
  FAutoLink = DesignerButton("Button1", "Связать автоматически");
  FAutoLink->setToolTip("Связывает поля с одинаковыми именами");
  // Must come before the tabs are put together, because it fills FTabViews, which the next lines
  // index.
  MakeTabViews();
  // ActiveTab counts these pages from tlVarExpression and the outer ones by their index, so the
  // order of pages is part of its mapping.
  FVarPages = Tabs("cxPageControl2",
                   {{"по выражению", FTabViews[1]}, {"по маске", FTabViews[2]}, {"по справочнику", FTabViews[3]}});
  FPages = Tabs("cxPageControl1", {{"Поля", FFieldLinkView},
                                   {"Константы", FTabViews[0]},
                                   {"Переменные", FVarPages},
                                   {"Правила", FTabViews[4]}});
  // FSave is made further down. The callback reads it when called, so no tab edit may arrive
  // before the button exists.
  FPresenter.OnTabEdit = [this] { FSave->setEnabled(FPresenter.SaveEnabled()); };
  QSplitter* vertical = layout::Splitter("cxSplitter4", Qt::Vertical,
                                 {FChart, Widget("", Column{linksLabel, FAutoLink, FPages, NoMargins})});
  vertical->setSizes({273, 330});
  KeepChartHeight(vertical);
  QWidget* centre = Widget("", Column{chartLabel, vertical, NoMargins});
  FSplitter = layout::Splitter("cxSplitter3", Qt::Horizontal, {FLoadedView, centre, FExternalView});
  FSplitter->setHandleWidth(8);
  FSplitter->setChildrenCollapsible(false);
  FLoadedView->setMinimumWidth(250);
  FExternalView->setMinimumWidth(250);
  centre->setMinimumWidth(250);
  ClampSideAreas();

  QPushButton* create = DesignerButton("Button2", "Создать");
  FSave = DesignerButton("bSaveLink", "Сохранить");
  QPushButton* cancel = DesignerButton("cxButtonBreak", "Отмена");
  Column{Grow{FSplitter, 1}, Row{Stretch{1}, create, FSave, cancel}}.AttachTo(this);

  // The wiring uses the views, the chart and the buttons, so it waits until they have been
  // created.
  WireButtons(create, cancel);
  WireFieldLinks();
  WireDataSetLists();
  WireChart();
  resize(1101, 675);
  setMinimumSize(800, 600);
  FSplitter->setSizes({300, 501, 300});
  // The first fill. The models have rows only after it, which is why the current rows are set
  // below.
  RefillAll();
  // The lists open on their first rows, the loaded one in its description.
  if (FLoadedModel->rowCount() > 0) FLoadedView->setCurrentIndex(FLoadedModel->index(0, 3));
  if (FExternalModel->rowCount() > 0) FExternalView->setCurrentIndex(FExternalModel->index(0, 0));
}

void TOperationDesignerWindow::MakeTabViews() {
  // The names follow the numbers of TTabList, as the loop casts its counter to that type, and one
  // is needed for each number below kTabListCount.
  const char* tabNames[] = {"cxTLConsts", "cxTLVarRuleExpression", "cxTLVarRuleMask", "cxTLVarRuleLibrary", "cxTLRules"};
  for (int l = 0; l < kTabListCount; ++l) {
    TDesignerList& list = FPresenter.Tabs().List(static_cast<TTabList>(l));
    auto* view = new TDesignerListView(list, tabNames[l]);
    // This designer offers no moves in its tabs.
    view->SetMovable(false);
    FTabViews.push_back(view);
    // The empty result means that no text is ready yet: the editor opens separately and its text
    // comes back through ConfirmTabText.
    list.OnPopUp = [this, l](int Row, TDesignerColumnId Id, const std::string& Current) {
      OpenTabTextEditor(static_cast<TTabList>(l), Row, Id, Current);
      return std::optional<std::string>();
    };
  }
}

void TOperationDesignerWindow::KeepChartHeight(QSplitter* Vertical) {
  // The chart grows no taller than the form's least height.
  connect(Vertical, &QSplitter::splitterMoved, this, Guarded([this, Vertical] {
    QList<int> sizes = Vertical->sizes();
    if (sizes.size() != 2 || sizes[0] <= minimumHeight()) return;
    // What the chart loses goes to the lower part, so the sum stays the same: with the least
    // height of 600, sizes 650 and 100 become 600 and 150.
    sizes[1] += sizes[0] - minimumHeight();
    sizes[0] = minimumHeight();
    Vertical->setSizes(sizes);
  }));
}

void TOperationDesignerWindow::ClampSideAreas() {
  // Each side list keeps to its share of the window's width.
  connect(FSplitter, &QSplitter::splitterMoved, this, Guarded([this] {
    QList<int> sizes = FSplitter->sizes();
    const int total = width();
    bool clamped = false;
    // Places 0 and 2 are the side lists and 1 is the centre, which takes up the difference. A list
    // cut from 450 to 400 gives the centre 50 more.
    for (int side : {0, 2}) {
      const int kept = TOperationDesignerPresenter::ClampSideArea(sizes[side], total);
      if (kept != sizes[side]) {
        sizes[1] += sizes[side] - kept;
        sizes[side] = kept;
        clamped = true;
      }
    }
    // Sizes are written back only when a list was really changed.
    if (clamped) FSplitter->setSizes(sizes);
  }));
}

void TOperationDesignerWindow::WireButtons(QPushButton* Create, QPushButton* Cancel) {
  connect(FAutoLink, &QPushButton::clicked, this, Guarded([this] {
    FPresenter.AutoLink();
    RefillAll();
  }));
  // PressSave and PressCancel may return no result, and Finish then leaves the window open.
  connect(FSave, &QPushButton::clicked, this, Guarded([this] { Finish(FPresenter.PressSave()); }));
  connect(Cancel, &QPushButton::clicked, this, Guarded([this] { Finish(FPresenter.PressCancel()); }));
  connect(Create, &QPushButton::clicked, this, Guarded([this, Create] {
    // Asked at each press, so the menu follows the operation as it is now.
    const TCreateCommands on = CreateCommandsFor(FPresenter.Operation());
    QMenu menu(this);
    menu.setObjectName("PopupMenuCreate");
    const auto add = [&](const char* Caption, bool Enabled, std::function<int()> Open) {
      QAction* a = menu.addAction(Caption);
      a->setEnabled(Enabled);
      // Open is moved into the handler because add's own parameter is gone by the time the action
      // fires, inside menu.exec. The dialog's result is not looked at: AfterNested follows a
      // cancelled dialog too.
      connect(a, &QAction::triggered, this, Guarded([this, Open = std::move(Open)] {
        Open();
        AfterNested();
      }));
    };
    // A reference to the presenter's own copy, so what the dialogs change is seen by the presenter
    // without being handed back.
    TMDProject& copy = FPresenter.WorkingCopy();
    const int position = FPresenter.Position();
    add("Создать индекс", on.NewIndex, [&copy, position] { return ShowIndexListWindow(copy, position); });
    add("Создать связь по индексам", on.IndexLinks,
        [&copy, position] { return ShowIndexLinksWindow(copy, position, false); });
    add("Создать связь по ключевым полям", on.KeyFieldLinks,
        [&copy, position] { return ShowKeyFieldLinksWindow(copy, position, false); });
    // Opens upwards: with a height of 70 the menu starts 70 pixels above the button and ends at
    // its top edge.
    menu.exec(Create->mapToGlobal(QPoint(0, -menu.sizeHint().height())));
  }));
}

void TOperationDesignerWindow::WireFieldLinks() {
  // A header click sorts the field links; "№ п/п" does not sort.
  FFieldLinkView->header()->setSectionsClickable(true);
  connect(FFieldLinkView->header(), &QHeaderView::sectionClicked, this, Guarded([this](int Column) {
    using enum TFieldLinkSortColumn;
    // Indexed by the clicked column, so it needs one entry for each of the eleven columns, in
    // their order. Both "№ п/п" columns, 0 and 5, hold flNone.
    static constexpr TFieldLinkSortColumn columns[] = {flNone,        flLeftNumber, flLeftName, flLeftCaption,
                                                       flStatus,      flNone,       flRightNumber, flRightName,
                                                       flDataSet,     flRightCaption, flRule};
    if (Column < 0 || Column >= 11 || columns[Column] == flNone) return;
    // Compares with the previous column, so it must run before FLinkSort is changed. The first
    // click on a column sorts ascending, the second descending, the third ascending again; another
    // column starts ascending.
    FLinkSortDescending = FLinkSort == columns[Column] && !FLinkSortDescending;
    FLinkSort = columns[Column];
    FPresenter.SortFieldLinks(FLinkSort, FLinkSortDescending);
    RefillAll();
  }));
  // "Правило": the rules of the tab to choose from, at the cell.
  connect(FFieldLinkView, &QAbstractItemView::clicked, this, Guarded([this](const QModelIndex& At) {
    if (!At.isValid() || At.column() != kFieldLinkRuleColumn) return;
    QMenu menu(this);
    menu.setObjectName("ColumnPravilo");
    const std::vector<std::string> items = FPresenter.RuleItems();
    // Filled in step with items, so the position of the chosen action is the position of its rule.
    std::vector<QAction*> actions;
    for (const std::string& i : items) actions.push_back(menu.addAction(Qt8(i)));
    QAction* chosen = menu.exec(FFieldLinkView->viewport()->mapToGlobal(FFieldLinkView->visualRect(At).bottomLeft()));
    const auto it = std::find(actions.begin(), actions.end(), chosen);
    // A menu closed without a choice returns null.
    if (!chosen || it == actions.end()) return;
    if (FPresenter.ChooseRule(At.row(), items[static_cast<size_t>(it - actions.begin())])) RefillAll();
  }));
  FFieldLinkView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FFieldLinkView, &QWidget::customContextMenuRequested, this, Guarded([this](const QPoint& At) {
    const QModelIndex hit = FFieldLinkView->indexAt(At);
    // Over empty space the row is -1. The menu still opens, but deleting a field or link is
    // disabled.
    const int row = hit.isValid() ? hit.row() : -1;
    // The loaded band ends before "Связь"; "Связь" and "Правило" empty no side.
    const int column = hit.isValid() ? hit.column() : -1;
    QMenu menu(this);
    menu.setObjectName("PopupMenuFieldLink");
    QAction* autoLink = menu.addAction("Связать автоматически");
    autoLink->setEnabled(FPresenter.AutoLinkEnabled());
    menu.addSeparator();
    QMenu* sub = menu.addMenu("Определить подгруппу внешнего набора");
    sub->setObjectName("N1");
    // The number of selected rows goes to IndexMenu with the row under the pointer; whether the
    // submenu is enabled is the presenter's answer.
    const int selected = static_cast<int>(FFieldLinkView->selectionModel()->selectedRows().size());
    const TOperationDesignerPresenter::TIndexMenu indexes = FPresenter.IndexMenu(selected, row);
    std::vector<QAction*> indexItems;
    sub->setEnabled(indexes.Enabled);
    for (size_t i = 0; i < indexes.Items.size(); ++i) {
      QAction* a = sub->addAction(Qt8(indexes.Items[i]));
      a->setCheckable(true);
      // A Marked value that is no position in the list leaves every item unchecked.
      a->setChecked(static_cast<int>(i) == indexes.Marked);
      indexItems.push_back(a);
    }
    menu.addSeparator();
    QAction* field = menu.addAction("Удалить поле");
    // Columns 4 and 10 belong to neither side. For the others, a column below 4 empties the loaded
    // side and a higher one the external side: column 7 removes the external field.
    field->setEnabled(row >= 0 && column != 4 && column != 10);
    QAction* link = menu.addAction("Удалить связь");
    link->setEnabled(row >= 0);
    menu.addSeparator();
    QAction* clear = menu.addAction("Очистить все");
    QAction* chosen = menu.exec(FFieldLinkView->viewport()->mapToGlobal(At));
    // A dismissed menu gives null, which matches none of the actions and leaves through the last
    // branch without a refill.
    if (chosen == autoLink) FPresenter.AutoLink();
    else if (chosen == field) FPresenter.DeleteField(row, column < 4);
    else if (chosen == link) {
      // Every selected row's link, or the row's under the pointer.
      std::vector<int> rows;
      // The rows are collected before anything is deleted, so DeleteLinks gets positions that all
      // refer to the same state of the list.
      for (const QModelIndex& i : FFieldLinkView->selectionModel()->selectedRows()) rows.push_back(i.row());
      if (rows.empty()) rows.push_back(row);
      FPresenter.DeleteLinks(rows);
    }
    else if (chosen == clear) FPresenter.ClearAll();
    else if (const auto it = std::find(indexItems.begin(), indexItems.end(), chosen); chosen && it != indexItems.end())
      FPresenter.ChooseIndex(row, static_cast<int>(it - indexItems.begin()));
    else return;
    RefillAll();
  }));
}

// The filter sits on the viewports because an item view receives its mouse and drag events there
// and not on itself.
void TOperationDesignerWindow::WireDataSetLists() {
  // Fields are dragged onto the field links and back; rows of the field
  // links onto each other.
  FFieldLinkView->viewport()->installEventFilter(this);
  FFieldLinkView->viewport()->setAcceptDrops(true);
  for (QTreeView* list : {FLoadedView, FExternalView}) {
    list->viewport()->installEventFilter(this);
    list->viewport()->setAcceptDrops(true);
    // The row under the pointer is the focused one while the mouse is over.
    list->viewport()->setMouseTracking(true);
    // Captured by value in the handlers below, so the same code serves both lists.
    const bool external = list == FExternalView;
    connect(list, &QAbstractItemView::clicked, this,
            Guarded([this, external](const QModelIndex& At) { ClickDataSetList(external, At); }));
    // A header click sorts the fields under each set; "Действие" and
    // "№ п/п" do not sort. A second click on the same column turns it.
    list->header()->setSectionsClickable(true);
    connect(list->header(), &QHeaderView::sectionClicked, this, Guarded([this, external](int Column) {
      // Indexed by column like the cells in DataSetTableRows. The lists order their columns
      // differently, so each has its own table: column 1 is the field number in the loaded list
      // and the key in the external one.
      static constexpr TFieldSortColumn loaded[] = {TFieldSortColumn::fsNone, TFieldSortColumn::fsNumber,
                                                    TFieldSortColumn::fsName, TFieldSortColumn::fsCaption,
                                                    TFieldSortColumn::fsKey,  TFieldSortColumn::fsNone};
      static constexpr TFieldSortColumn outer[] = {TFieldSortColumn::fsNone,   TFieldSortColumn::fsKey,
                                                   TFieldSortColumn::fsNone,   TFieldSortColumn::fsNumber,
                                                   TFieldSortColumn::fsName,   TFieldSortColumn::fsCaption};
      if (Column < 0 || Column >= 6) return;
      const TFieldSortColumn by = (external ? outer : loaded)[Column];
      if (by == TFieldSortColumn::fsNone) return;
      // Bound by reference, so the assignments below are remembered in FListSort, separately for
      // each list.
      auto& [column, descending] = FListSort[external ? 1 : 0];
      // Must be worked out before column is overwritten, or every click would look like a repeated
      // one.
      descending = column == by && !descending;
      column = by;
      FPresenter.DataSetList(external).Sort(by, descending);
      FillDataSetLists();
    }));
    connect(list, &QAbstractItemView::doubleClicked, this, Guarded([this, external](const QModelIndex& At) {
      if (!At.isValid()) return;
      FPresenter.DataSetList(external).DoubleClick(At.row());
      FillDataSetLists();
    }));
  }
}

void TOperationDesignerWindow::WireChart() {
  FChart->OnVersionChosen = [this](int Item) {
    FPresenter.ChooseInstance(Item);
    RefillAll();
  };
  // Asked on entering and on every move of a drag over the chart, so it should stay quick and
  // change nothing.
  FChart->OnCanDrop = [this](const std::string& Mime, const std::string& Data) {
    const auto item = DecodeDragItem(Mime, Data);
    return item && FPresenter.CanDropOnChart(*item);
  };
  FChart->OnDrop = [this](const std::string& Mime, const std::string& Data) {
    const auto item = DecodeDragItem(Mime, Data);
    // A negative result from DropOnChart is a refusal; the chart then ignores the drop and nothing
    // is refilled.
    if (!item || FPresenter.DropOnChart(*item) < 0) return false;
    RefillAll();
    return true;
  };
  FChart->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FChart, &QWidget::customContextMenuRequested, this, Guarded([this](const QPoint& At) {
    // Taken before the menu opens, so "Удалить НД" works on the node that was under the pointer at
    // that moment.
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
      // No dialog was open here, so a refill is enough and AfterNested is not called.
      FPresenter.DeleteDataSetOfNode(node);
      RefillAll();
      return;
    } else {
      return;
    }
    AfterNested();
  }));
  FChart->OnNodeClicked = [this](int Node) {
    const auto& nodes = FPresenter.Chart();
    // The chart reports a position in the nodes that RefillAll last gave it, and it is checked
    // against the presenter's current list before use.
    if (Node < 0 || Node >= static_cast<int>(nodes.size())) return;
    TMDProject& copy = FPresenter.WorkingCopy();
    const int position = FPresenter.Position();
    // The node is read before a dialog opens and not again afterwards, since the dialog may change
    // the project behind the chart.
    switch (ChartClickDialog(FPresenter.Operation(), nodes[static_cast<size_t>(Node)])) {
      case TChartClickDialog::cdIndexList: ShowIndexListWindow(copy, position); break;
      case TChartClickDialog::cdKeyFieldLinks: ShowKeyFieldLinksWindow(copy, position, false); break;
      // Nothing was opened, so there is nothing to refresh.
      case TChartClickDialog::cdNone: return;
    }
    AfterNested();
  };
}

// Members are destroyed before the base class deletes the child widgets, so the views are parted
// from the models first.
TOperationDesignerWindow::~TOperationDesignerWindow() {
  FLoadedView->setModel(nullptr);
  FExternalView->setModel(nullptr);
  FFieldLinkView->setModel(nullptr);
  // The presenter outlives the window: nothing of it may call back here.
  FPresenter.OnTabEdit = nullptr;
  // These callbacks hold this window's pointer and sit in lists that belong to the presenter.
  for (int l = 0; l < kTabListCount; ++l) FPresenter.Tabs().List(static_cast<TTabList>(l)).OnPopUp = nullptr;
}

// The tab list on show, or nothing on the field-link page. On the variables page the inner page is
// added to tlVarExpression, so its second page gives the list after that one.
std::optional<TTabList> TOperationDesignerWindow::ActiveTab() const {
  switch (FPages->currentIndex()) {
    case 1: return TTabList::tlConsts;
    case 2: return static_cast<TTabList>(static_cast<int>(TTabList::tlVarExpression) + FVarPages->currentIndex());
    case 3: return TTabList::tlRules;
    default: return std::nullopt;
  }
}

void TOperationDesignerWindow::OpenTabTextEditor(TTabList List, int Row, TDesignerColumnId Column,
                                                 const std::string& Current) {
  // Under the cell editor, whose own text is the old value: it is closed
  // first, so that only the confirmation writes.
  QPoint at = QCursor::pos();
  // Only a focused widget inside this window counts as the cell editor; otherwise the text editor
  // opens at the mouse pointer.
  if (QWidget* editor = QApplication::focusWidget(); editor && isAncestorOf(editor)) {
    at = editor->mapToGlobal(QPoint(0, editor->height()));
    editor->clearFocus();
  }
  // Noted before the editor opens, because ConfirmTabText compares the confirmation with it.
  FTabEdit = {List, Row, Column};
  ShowTextEditor(at, Current, this, [this](const std::string& Text) { ConfirmTabText(Text); });
}

void TOperationDesignerWindow::ConfirmTabText(const std::string& Text) {
  // The edit still stands only while its list is the active one and its row
  // is still focused there; a late confirmation is dropped.
  const std::optional<TTabList> active = ActiveTab();
  if (!FTabEdit || !active) return;
  TDesignerList& list = FPresenter.Tabs().List(*active);
  // If the editor was opened on row 3 and the focus has moved to row 5, or another tab is on show,
  // this is false and is passed on with the text.
  const bool editing = *active == FTabEdit->List && list.Focused() == FTabEdit->Row;
  FPresenter.Tabs().TextEditorConfirmed(*active, editing, FTabEdit->Column, Text);
  // One opening allows one confirmation: a second one finds no edit and returns at the check
  // above.
  FTabEdit.reset();
}

void TOperationDesignerWindow::FillDataSetLists() {
  // The loaded list is always filled without key places; ShowKeyPosition concerns the external
  // one.
  FLoaded.Reset(DataSetTableRows(FPresenter.DataSetList(false), false));
  FExternal.Reset(DataSetTableRows(FPresenter.DataSetList(true), FPresenter.ShowKeyPosition()));
}

void TOperationDesignerWindow::ClickDataSetList(bool External, const QModelIndex& At) {
  if (!At.isValid()) return;
  TOperationDataSetList& list = FPresenter.DataSetList(External);
  const int row = At.row();
  // The index comes from the rows as last drawn, so it is checked against the presenter's rows
  // before it is used on them.
  if (row < 0 || row >= static_cast<int>(list.Rows().size())) return;
  if (At.column() == (External ? kExternalActionColumn : kLoadedActionColumn)) {
    // The action can change more than this list, so everything is refilled, but only if the
    // presenter reports a change.
    if (FPresenter.ClickAction(External, row)) RefillAll();
    return;
  }
  // The expander of a set's row.
  if (At.column() == (External ? kExternalNumberColumn : kLoadedNumberColumn) &&
      list.Rows()[static_cast<size_t>(row)].Field < 0) {
    if (list.Rows()[static_cast<size_t>(row)].Expanded) list.Collapse(row);
    else list.Expand(row);
    // Opening or closing a set is shown by refilling the two data-set lists alone.
    FillDataSetLists();
  }
}

// Rebuilds what the window shows from the presenter. Handlers that change the project call it
// afterwards, since the models hold a drawn copy and do not follow the presenter by themselves.
void TOperationDesignerWindow::RefillAll() {
  FillDataSetLists();
  std::vector<TOperationTableRows::TRow> rows;
  for (const TFieldLinkRow& r : FPresenter.FieldLinks()) {
    TOperationTableRows::TRow row;
    row.Icon = r.Status;
    // A row with a parent leaves the loaded band blank except for its number and fills only the
    // external band.
    const bool child = r.Parent >= 0;
    // The eleven cells follow the column order given in the constructor. The number stands in both
    // bands, a field number of 0 is shown blank, and the empty fifth cell is left to the status
    // picture.
    row.Cells = {r.Number,
                 child || !r.LeftNumber ? "" : std::to_string(r.LeftNumber),
                 child ? "" : r.LeftName,
                 child ? "" : r.LeftCaption,
                 "",
                 r.Number,
                 r.RightNumber ? std::to_string(r.RightNumber) : "",
                 r.RightName,
                 r.DataSetCaption,
                 r.RightCaption,
                 r.RuleName};
    // A link to a key field is drawn as the key field is in its list.
    const TMDField* right = r.Link ? r.Link->RightSide().Field() : nullptr;
    // The mark is looked up by the names of the set and the field, so a right side without a field
    // or a set is drawn plain.
    if (right && right->ParentDataset() && FPresenter.KeyMarks().Has(right->ParentDataset()->MDName(), right->MDName())) {
      row.Bold = true;
      row.Foreground = kDesignerKeyColour;
    }
    rows.push_back(std::move(row));
  }
  FFieldLinks.Reset(std::move(rows));
  // The tab views are only repainted here; their rows are not passed through this window.
  for (QTreeView* v : FTabViews) v->viewport()->update();
  // Nodes go first, because SetVersions places the combo under the root rectangle of the new
  // layout.
  FChart->SetNodes(FPresenter.Chart());
  FChart->SetVersions(FPresenter.InstanceChoice());
  FAutoLink->setEnabled(FPresenter.AutoLinkEnabled());
  FSave->setEnabled(FPresenter.SaveEnabled());
}

namespace {

// The field-link row and column a drag of the field links carries.
std::optional<std::pair<int, int>> DecodeFieldLinkDrag(const QMimeData& Data) {
  // Accepts exactly "row:column" with both numbers from 0 up: "3:7" gives 3 and 7, while "3",
  // "3:", "3:7x" and "-1:2" give nothing.
  if (!Data.hasFormat(TOperationDesignerWindow::kFieldLinkDragMime)) return std::nullopt;
  const std::string text = Data.data(TOperationDesignerWindow::kFieldLinkDragMime).toStdString();
  const char* const end = text.data() + text.size();
  int row = -1, column = -1;
  const auto [afterRow, rowError] = std::from_chars(text.data(), end, row);
  // Reaching the end is tested before the colon is read, so a text with the row alone is not read
  // past its end.
  if (rowError != std::errc() || afterRow == end || *afterRow != ':') return std::nullopt;
  const auto [afterColumn, columnError] = std::from_chars(afterRow + 1, end, column);
  if (columnError != std::errc() || afterColumn != end || row < 0 || column < 0) return std::nullopt;
  return std::pair{row, column};
}

// The side of a field link a column of the list shows: the loaded band
// (true), the external band (false), or neither ("Связь", "Правило").
std::optional<bool> FieldLinkSideOf(int Column) {
  if (Column >= 0 && Column <= 3) return true;
  if (Column >= 5 && Column <= 9) return false;
  return std::nullopt;
}

}  // namespace

// Writes what DecodeFieldLinkDrag reads, row 12 and column 7 as "12:7"; the two must be changed
// together.
std::string TOperationDesignerWindow::EncodeFieldLinkDrag(int Row, int Column) {
  return std::to_string(Row) + ':' + std::to_string(Column);
}

// Handles two kinds of drop: a field link dragged onto another swaps one side between the rows,
// and an item from a data-set list is linked here. The result tells eventFilter whether to accept
// the event.
bool TOperationDesignerWindow::DropOnFieldLinkView(const QMimeData& Data, QPoint At) {
  const QModelIndex target = FFieldLinkView->indexAt(At);
  const int row = target.isValid() ? target.row() : -1;
  if (const auto dragged = DecodeFieldLinkDrag(Data)) {
    const std::optional<bool> left = FieldLinkSideOf(dragged->second);
    // The side is decided by the column the drag started from; the target gives only its row. A
    // swap needs a target row, so a drop on empty space is refused.
    if (!left || row < 0 || !FPresenter.SwapFieldLinkSides(dragged->first, row, *left)) return false;
    RefillAll();
    return true;
  }
  if (!Data.hasFormat(kOperationDragMime)) return false;
  const auto item = DecodeDragItem(kOperationDragMime, Data.data(kOperationDragMime).toStdString());
  // Here a row of -1 is passed on, and the presenter decides what a drop on empty space means.
  if (!item || !FPresenter.DropOnFieldLinks(*item, row)) return false;
  RefillAll();
  return true;
}

// Dropping a field link on either data-set list removes the field from the side it was taken by;
// which of the two lists it lands on makes no difference.
bool TOperationDesignerWindow::DropOnDataSetList(const QMimeData& Data) {
  const auto dragged = DecodeFieldLinkDrag(Data);
  if (!dragged) return false;
  const std::optional<bool> left = FieldLinkSideOf(dragged->second);
  // The decoded row is known to be 0 or more, so only the upper end is tested, against the links
  // as they are now.
  if (!left || dragged->first >= static_cast<int>(FPresenter.FieldLinks().size())) return false;
  FPresenter.DeleteField(dragged->first, *left);
  RefillAll();
  return true;
}

// Runs the lists' drags, drops and hover focus before the views see the events. Returning true
// keeps an event from the view; what is not used here goes on to the base class.
bool TOperationDesignerWindow::eventFilter(QObject* Watched, QEvent* Event) {
  QTreeView* list = Watched == FLoadedView->viewport()     ? FLoadedView
                    : Watched == FExternalView->viewport() ? FExternalView
                    : Watched == FFieldLinkView->viewport() ? FFieldLinkView
                                                           : nullptr;
  if (!list) return QDialog::eventFilter(Watched, Event);
  const bool links = list == FFieldLinkView;
  switch (Event->type()) {
    case QEvent::DragEnter:
    // An enter event is a kind of move event in Qt, so one cast serves both cases.
    case QEvent::DragMove: {
      // The field links take fields and their own rows; a data-set list
      // takes rows of the field links only.
      auto* drag = static_cast<QDragMoveEvent*>(Event);
      const QMimeData* data = drag->mimeData();
      const bool takes = data && (data->hasFormat(kFieldLinkDragMime) || (links && data->hasFormat(kOperationDragMime)));
      if (takes) drag->acceptProposedAction();
      else drag->ignore();
      // Kept from the view, whose own drag handling could change the answer just given.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(Event);
      // Remains false if the handler does not finish, and the drop is then refused.
      bool taken = false;
      RunGuarded([&] {
        if (drop->mimeData())
          taken = links ? DropOnFieldLinkView(*drop->mimeData(), drop->position().toPoint())
                        : DropOnDataSetList(*drop->mimeData());
      });
      if (taken) drop->acceptProposedAction();
      else drop->ignore();
      return true;
    }
    case QEvent::Leave:
      // Leaving a data-set list takes its focus along, unless a drag is on.
      if (!links && !FDragging) list->setCurrentIndex(QModelIndex());
      return QDialog::eventFilter(Watched, Event);
    default: break;
  }
  // Moves without a button arrive only because WireDataSetLists turned mouse tracking on. With the
  // left button held the move belongs to a drag and is handled further down.
  if (!links && Event->type() == QEvent::MouseMove && !(static_cast<QMouseEvent*>(Event)->buttons() & Qt::LeftButton)) {
    const QModelIndex under = list->indexAt(static_cast<QMouseEvent*>(Event)->pos());
    // Only a change of row moves the focus. The current column is kept; with no current index it
    // is -1, which becomes 0.
    if (under.isValid() && under.row() != list->currentIndex().row())
      list->setCurrentIndex(under.siblingAtColumn(std::max(list->currentIndex().column(), 0)));
    return QDialog::eventFilter(Watched, Event);
  }
  if (Event->type() == QEvent::MouseButtonPress) {
    // The press is noted and still passed on at the end, so that clicking and selecting work as
    // usual.
    FPressAt = static_cast<QMouseEvent*>(Event)->pos();
    FPressedList = list;
  } else if (Event->type() == QEvent::MouseMove && FPressedList == list &&
             (static_cast<QMouseEvent*>(Event)->buttons() & Qt::LeftButton) &&
             (static_cast<QMouseEvent*>(Event)->pos() - FPressAt).manhattanLength() >= QApplication::startDragDistance()) {
    // Cleared so that one press starts one drag. The move counts once its horizontal and vertical
    // parts together reach Qt's start distance: with 10, going 6 across and 5 down is enough.
    FPressedList = nullptr;
    // Uses the place of the press, since the pointer may already be over another row.
    const QModelIndex at = list->indexAt(FPressAt);
    if (links) {
      // A row of the field links leaves with the column it was taken by.
      if (!at.isValid()) return true;
      list->setCurrentIndex(at);
      auto* data = new QMimeData;
      data->setData(kFieldLinkDragMime, QByteArray::fromStdString(EncodeFieldLinkDrag(at.row(), at.column())));
      auto* drag = new QDrag(list);
      // The drag takes over the data, so it is not deleted here.
      drag->setMimeData(data);
      drag->exec(Qt::MoveAction);
      return true;
    }
    // A drag leaves a data-set list with the row's item under our own type.
    const bool external = list == FExternalView;
    const auto& rows = FPresenter.DataSetList(external).Rows();
    if (at.isValid() && at.row() < static_cast<int>(rows.size())) {
      const TDataSetListRow& r = rows[static_cast<size_t>(at.row())];
      auto* data = new QMimeData;
      // Encoded before exec, as a drop can refill the rows and r must not be read after it. A
      // set's own row has a negative Field and can be dragged like its fields.
      data->setData(kOperationDragMime, QByteArray::fromStdString(EncodeDragItem({external, r.DataSet, r.Field})));
      auto* drag = new QDrag(list);
      drag->setMimeData(data);
      // exec returns only when the drag is over. Until then this flag stops the Leave event from
      // clearing the list's current row.
      FDragging = true;
      drag->exec(Qt::CopyAction);
      FDragging = false;
    }
    // Consumed even when the press hit no row, so the view does not start a selection of its own
    // with this move.
    return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

// The presenter takes in what the dialog changed first, because RefillAll reads its state.
void TOperationDesignerWindow::AfterNested() {
  FPresenter.AfterNestedDialog();
  RefillAll();
}

// No value means stay open, true accepts the dialog and false rejects it.
void TOperationDesignerWindow::Finish(std::optional<bool> Result) {
  if (!Result) return;
  // Set before done, so that a reject or close event from now on goes to QDialog and the presenter
  // is not asked a second time.
  FClosing = true;
  done(*Result ? QDialog::Accepted : QDialog::Rejected);
}

// Escape arrives here. The presenter is asked first, and the base class runs only once Finish has
// decided to close.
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
  // Ignored first, so the window stays if the presenter gives no result; otherwise Finish closes
  // it through done.
  Event->ignore();
  Finish(FPresenter.PressClose());
}

// Returns true only if the window was accepted. If the presenter cannot open, no window is shown
// and the result is false.
bool TQtOperationDesigner::ShowOperationDesigner(TMDProject& Project, int Position, const std::string& Caption) {
  TOperationDesignerPresenter presenter(Project, Position, Caption);
  if (!presenter.Open()) return false;
  // Declared after the presenter and so destroyed before it, which the window's destructor relies
  // on when it clears its callbacks there.
  TOperationDesignerWindow window(presenter, TDialogHost::Owner());
  return TDialogHost::Run(window) == QDialog::Accepted;
}

}  // namespace zavek
