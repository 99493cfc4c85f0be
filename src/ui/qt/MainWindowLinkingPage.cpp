/*
 * Builds and runs the page that links files to data sets: two trees over one presenter, with link
 * and unlink buttons between them and a row of commands beneath. Clicks and drops are turned into
 * lists of files or links and passed to the presenter, which changes the data. Such a change can
 * rebuild the trees, so each linking command records the user's place in both trees first, runs,
 * reopens rows, and then goes back to that place. Rows may also arrive in batches from fill
 * threads; the hooks set in the constructor then do the reopening and returning batch by batch,
 * with a last pass when the fill ends.
 */
#include "ui/qt/MainWindowLinkingPage.h"

#include <algorithm>

#include <QtGui/QAction>
#include <QtCore/QCoreApplication>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QHelpEvent>
#include <QtGui/QIcon>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolTip>

#include "carriers/CarrierSession.h"
#include "carriers/MasterFileLink.h"
#include "platform/MessageQueue.h"
#include "ui/qt/DropFilesFilter.h"
#include "ui/qt/LayoutBuilder.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

namespace {

// The serial of the drag this process started last: a drop names it, so
// rows of an earlier drag (or of another process) are never taken.
quint64 LinkingDragSerial = 0;

// Compares keys by value and never turns Key into a node, so a key whose row is gone is simply not
// found. A top-level row's own key gives false, since the search covers the second level alone.
bool RowsHoldChild(const IViewRows& Rows, TRowKey Key) {
  for (int i = 0; i < Rows.RowCount(kRootRow); ++i) {
    const TRowKey top = Rows.Row(kRootRow, i);
    for (int j = 0; j < Rows.RowCount(top); ++j)
      if (Rows.Row(top, j) == Key) return true;
  }
  return false;
}

}  // namespace

// ---- TLinkingTreeView ------------------------------------------------------------

TLinkingTreeView::TLinkingTreeView(TSide Side, TRowsModel& Model, QWidget* Parent)
    : QTreeView(Parent), FSide(Side), FModel(Model) {
  setObjectName(Side == lsSource ? "TLStep3Source" : "TLStep3Main");
  setModel(&Model);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setUniformRowHeights(true);
  header()->setSectionsClickable(true);
  header()->setStretchLastSection(true);
  for (int c = 0; c < Model.columnCount(); ++c) {
    // A width of zero or less leaves the header's default size for that column.
    const TViewColumn column = Model.Rows().Column(c);
    if (column.Width > 0) header()->resizeSection(c, column.Width);
  }
}

// Walks the rows instead of asking the selection for its indexes, which gives tree order whatever
// order the user clicked in. Selected top-level rows are left out, and so are their children
// unless they are selected themselves.
std::vector<TRowKey> TLinkingTreeView::SelectedChildRows() const {
  std::vector<TRowKey> rows;
  const IViewRows& r = FModel.Rows();
  for (int i = 0; i < r.RowCount(kRootRow); ++i) {
    const TRowKey top = r.Row(kRootRow, i);
    for (int j = 0; j < r.RowCount(top); ++j) {
      const TRowKey child = r.Row(top, j);
      if (selectionModel()->isRowSelected(j, FModel.IndexOfKey(top))) rows.push_back(child);
    }
  }
  return rows;
}

// Selected top-level rows alone start no drag and use up no serial. The actions offered by the
// view are ignored, because the side of the tree decides the action.
void TLinkingTreeView::startDrag(Qt::DropActions) {
  const std::vector<TRowKey> rows = SelectedChildRows();
  if (rows.empty()) return;
  // The payload is plain words: process id, serial, side, then the row keys. In process 4120, the
  // third drag, taken from the left tree with rows 77 and 91, reads "4120 3 0 77 91". Raising the
  // serial here makes any earlier payload fail the check in ReadDrag.
  QStringList words = {QString::number(QCoreApplication::applicationPid()), QString::number(++LinkingDragSerial),
                       QString::number(FSide)};
  for (TRowKey row : rows) words << QString::number(static_cast<quint64>(row));
  auto* data = new QMimeData;
  data->setData(kMimeType, words.join(' ').toLatin1());
  // Qt disposes of the drag object after the drag, and the drag object owns the MIME data, so
  // neither is deleted here.
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  // The left tree links, the right one moves.
  drag->exec(FSide == lsSource ? Qt::LinkAction : Qt::MoveAction);
}

// From and Rows are written only once the header words have passed, so a false result leaves both
// as the caller had them. The row keys themselves are not checked against the tree here; OnDropped
// does that before it uses them.
bool TLinkingTreeView::ReadDrag(const QMimeData* Data, TSide& From, std::vector<TRowKey>& Rows) const {
  if (!Data || !Data->hasFormat(kMimeType)) return false;
  const QStringList words = QString::fromLatin1(Data->data(kMimeType)).split(' ', Qt::SkipEmptyParts);
  if (words.size() < 3 || words[0].toLongLong() != QCoreApplication::applicationPid() ||
      words[1].toULongLong() != LinkingDragSerial)
    return false;
  const int side = words[2].toInt();
  if (side != lsSource && side != lsMain) return false;
  From = static_cast<TSide>(side);
  Rows.clear();
  for (qsizetype i = 3; i < words.size(); ++i) Rows.push_back(static_cast<TRowKey>(words[i].toULongLong()));
  return true;
}

TRowKey TLinkingTreeView::TargetAt(const QPoint& At) const { return FModel.KeyOf(indexAt(At)); }

// An enter event is also a move event in Qt, so both get the same answer from one place.
void TLinkingTreeView::dragEnterEvent(QDragEnterEvent* Event) { dragMoveEvent(Event); }

// Decides the cursor's answer for the row under it. Rows of this page are judged by CanDrop, and
// an unset CanDrop refuses them. File-manager files are considered just when the data is not such
// a drag, and then on the left tree alone while its Files handler is active.
void TLinkingTreeView::dragMoveEvent(QDragMoveEvent* Event) {
  TSide from = lsSource;
  std::vector<TRowKey> rows;
  bool take = false;
  if (ReadDrag(Event->mimeData(), from, rows))
    take = CanDrop && CanDrop(from, TargetAt(Event->position().toPoint()));
  else if (FSide == lsSource && Files && Files->Active())
    take = !TQtDropFiles::LocalFiles(Event->mimeData()).empty();
  if (take)
    Event->acceptProposedAction();
  else
    Event->ignore();
}

// A drag of the page's own rows ends in the first branch even if Dropped is unset, so it cannot be
// taken for files. CanDrop is not asked again here; the handler receives the side, rows and target
// and sorts them out itself.
void TLinkingTreeView::dropEvent(QDropEvent* Event) {
  TSide from = lsSource;
  std::vector<TRowKey> rows;
  if (ReadDrag(Event->mimeData(), from, rows)) {
    Event->acceptProposedAction();
    if (Dropped) Dropped(from, rows, TargetAt(Event->position().toPoint()));
    return;
  }
  if (FSide == lsSource && Files && Files->Active()) {
    std::vector<std::string> files = TQtDropFiles::LocalFiles(Event->mimeData());
    if (!files.empty()) {
      Event->acceptProposedAction();
      const QPoint at = Event->position().toPoint();
      Files->Drop(std::move(files), {at.x(), at.y()});
      return;
    }
  }
  Event->ignore();
}

// Returning true for a tooltip keeps the base view from showing one of its own. An empty hint
// hides the text still standing from the row the mouse has just left.
bool TLinkingTreeView::viewportEvent(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip && HintOf) {
    auto* help = static_cast<QHelpEvent*>(Event);
    const std::string hint = HintOf(TargetAt(help->pos()));
    if (hint.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), Qt8(hint), viewport());
    return true;
  }
  return QTreeView::viewportEvent(Event);
}

// ---- TLinkingPageWidget ----------------------------------------------------------

TLinkingPageWidget::TLinkingPageWidget(TLinkingPage::THooks Hooks, QWidget* Parent) : QWidget(Parent) {
  setObjectName("TabSheetStep3");
  // The fill threads hand their rows to the GUI thread's queue; a host
  // without one fills the trees in place.
  if (!Hooks.PostToGui && MainThreadQueue())
    Hooks.PostToGui = [](std::function<void()> Call) {
      // The queue is looked up anew at each call, not captured, so a fill thread that posts after
      // the queue is gone gets false instead of a stale pointer.
      TMessageQueue* queue = MainThreadQueue();
      if (!queue) return false;
      TMessage message;
      message.Call = std::move(Call);
      return queue->Post(std::move(message));
    };
  // A row opens once its first children are in (a view does not keep a row
  // without children open): the last row before the batch may have had its
  // children come with it.
  Hooks.RowsArrived = [this](bool MainTree, int First, int Count) {
    // Steps back one row to include the one before the batch. With First 5 and Count 3 the range
    // is rows 4 to 7; with First 0 there is no earlier row and it stays 0 to 2.
    const int from = First > 0 ? First - 1 : 0;
    RestoreExpansion(MainTree, from, First + Count - from);
    ReturnToPlaces(MainTree, false);
  };
  // The caller's handler is moved into the capture before the new one replaces it, so it still
  // runs, and runs last: by then the places are settled and the buttons are up to date.
  Hooks.Filled = [this, filled = std::move(Hooks.Filled)] {
    ReturnToPlaces(false, true);
    ReturnToPlaces(true, true);
    AfterFill();
    if (filled) filled();
  };
  // The models refer to the row sets inside the page, so the page is made first. The member order
  // in the class also makes it outlive them on destruction.
  FPage = std::make_unique<TLinkingPage>(std::move(Hooks));
  FSourceModel = std::make_unique<TRowsModel>(FPage->Source());
  FMainModel = std::make_unique<TRowsModel>(FPage->Main());

  // WireTrees comes after the builders because it connects to both trees and the link buttons, and
  // ends by reading their state in UpdateButtons.
  QSplitter* splitter = BuildTrees();
  QHBoxLayout* commands = BuildCommands();
  layout::Column{layout::Grow{splitter, 1}, commands, layout::Margins{QMargins(0, 0, 0, 4)}}.AttachTo(this);
  WireTrees();
}


// The splitter places its children in the order they are created: left tree, button column, right
// tree. The stretch factors 0, 1 and 2 below rely on that order; only the two trees take up extra
// width.
QSplitter* TLinkingPageWidget::BuildTrees() {
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName("Splitter1");
  FSource = new TLinkingTreeView(TLinkingTreeView::lsSource, *FSourceModel, splitter);
  FSource->Files = &FDropFiles;
  auto* buttons = new QWidget(splitter);
  buttons->setObjectName("PanelButtons");
  auto* column = new QVBoxLayout(buttons);
  column->setContentsMargins(2, 0, 2, 0);
  FSendRight = new QPushButton(Qt8("ПРИВЯЗАТЬ"), buttons);
  FSendRight->setObjectName("ButtonSendRight");
  FSendRight->setToolTip(Qt8("Привязать выбранные файлы к набору данных"));
  FSendLeft = new QPushButton(Qt8("ОТВЯЗАТЬ"), buttons);
  FSendLeft->setObjectName("ButtonSendLeft");
  FSendLeft->setToolTip(Qt8("Отвязать выбранные файлы от набора данных"));
  for (QPushButton* b : {FSendRight, FSendLeft}) {
    // The narrow column between the trees reads its captions top down.
    const QString word = b->text();
    QStringList letters;
    for (const QChar c : word) letters << QString(c);
    b->setText(letters.join(QLatin1Char('\n')));
    // The caption is now broken into one letter per line, so the whole word is kept for screen
    // readers.
    b->setAccessibleName(word);
    // Room for one text line per letter plus 12 pixels, but at least 120. With a line spacing of
    // 16 the nine letters of "ПРИВЯЗАТЬ" need 156; with a spacing of 12 the eight of "ОТВЯЗАТЬ"
    // come to 108 and get 120.
    b->setMinimumHeight(std::max(120, b->fontMetrics().lineSpacing() * static_cast<int>(letters.size()) + 12));
    column->addWidget(b);
  }
  // The stretch holds the link buttons at the top and pushes the save button, added next, to the
  // foot of the column.
  column->addStretch();
  AddSaveButton(*buttons);
  FMain = new TLinkingTreeView(TLinkingTreeView::lsMain, *FMainModel, splitter);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  splitter->setStretchFactor(2, 1);
  // Neither tree may be dragged out of sight.
  splitter->setChildrenCollapsible(false);
  FSource->setMinimumWidth(kMinTreeWidth);
  FMain->setMinimumWidth(kMinTreeWidth);
  return splitter;
}

// The page's commands under the trees, "Продолжить" at the right.
QHBoxLayout* TLinkingPageWidget::BuildCommands() {
  // The table stores pointers to the hook members, not the hooks' values. A hook is read at the
  // click, so the window may assign it after the page is built, and one left unset makes the click
  // do nothing. A null entry marks the automatic linking, which the page runs itself.
  auto* commands = new QHBoxLayout;
  struct TCommand {
    const char* Name;
    const char* Text;
    std::function<void()> TLinkingPageWidget::*Hook;
  };
  const TCommand kCommands[] = {
      {"ButtonWorkMode1", "Выбор режима работы", &TLinkingPageWidget::OnWorkMode},
      {"ButtonOpenDir", "Выбор расположения\nфайлов для контроля", &TLinkingPageWidget::OnOpenDir},
      {"ButtonAuto1", "Автоматическая установка связей", nullptr},
      {"ButtonNext3", "Продолжить", &TLinkingPageWidget::OnContinue},
  };
  for (const TCommand& c : kCommands) {
    auto* button = new QPushButton(Qt8(c.Text), this);
    button->setObjectName(c.Name);
    button->setMinimumHeight(44);
    if (c.Hook) {
      // Copied because the lambda outlives the local table that c refers to.
      auto hook = c.Hook;
      connect(button, &QPushButton::clicked, this, [this, hook] {
        if (this->*hook) (this->*hook)();
      });
    } else {
      connect(button, &QPushButton::clicked, this, [this] {
        LinkAll();
        if (OnAutoLinked) OnAutoLinked();
      });
    }
    if (std::string(c.Name) == "ButtonNext3") commands->addStretch();
    commands->addWidget(button);
  }
  return commands;
}

void TLinkingPageWidget::WireTrees() {
  connect(FSendRight, &QPushButton::clicked, this, [this] { SendRight(); });
  connect(FSendLeft, &QPushButton::clicked, this, [this] { SendLeft(); });
  connect(FSource->header(), &QHeaderView::sectionClicked, this, [this](int c) {
    // The presenter holds the sort state, so after it has handled the click RestoreExpansion
    // reopens the rows and sets the header arrows from that state.
    FPage->Source().HeaderClick(c);
    RestoreExpansion();
  });
  connect(FMain->header(), &QHeaderView::sectionClicked, this, [this](int c) {
    FPage->Main().HeaderClick(c);
    RestoreExpansion();
  });
  // The opened state of carriers and data sets is kept in the model.
  auto remember = [this](TLinkingTreeView* tree, bool open) {
    // Setting a row open from code raises these signals as well; RestoreExpansion then merely
    // writes back the value it has just read.
    return [this, tree, open](const QModelIndex& index) {
      const bool mainTree = tree == FMain;
      FPage->SetExpanded((mainTree ? *FMainModel : *FSourceModel).KeyOf(index), mainTree, open);
    };
  };
  connect(FSource, &QTreeView::expanded, this, remember(FSource, true));
  connect(FSource, &QTreeView::collapsed, this, remember(FSource, false));
  connect(FMain, &QTreeView::expanded, this, remember(FMain, true));
  connect(FMain, &QTreeView::collapsed, this, remember(FMain, false));

  connect(FSource, &QTreeView::doubleClicked, this,
          [this](const QModelIndex& Index) { FPage->OpenInViewer(FSourceModel->KeyOf(Index), false); });
  connect(FMain, &QTreeView::doubleClicked, this, [this](const QModelIndex& Index) {
    // A request's own row opens its information ("Изменить"), a file's row
    // the file.
    if (FPage->IsRequestRow(FMainModel->KeyOf(Index))) {
      if (OnRequestRow) OnRequestRow();
      return;
    }
    FPage->OpenInViewer(FMainModel->KeyOf(Index), true);
  });

  // "ПРИВЯЗАТЬ" needs a data set in focus on the right and a file selected
  // first on the left; "ОТВЯЗАТЬ" a linked file selected on the right.
  auto follow = [this] { UpdateButtons(); };
  // These connections belong to the selection models that exist now. Giving a tree another model
  // would replace its selection model, and the buttons would stop following until connected again.
  connect(FSource->selectionModel(), &QItemSelectionModel::selectionChanged, this, follow);
  connect(FMain->selectionModel(), &QItemSelectionModel::selectionChanged, this, follow);
  connect(FMain->selectionModel(), &QItemSelectionModel::currentChanged, this, follow);
  // A model reset clears the selection without a selectionChanged signal, so the buttons have to
  // follow the reset too.
  connect(FSourceModel.get(), &QAbstractItemModel::modelReset, this, follow);
  connect(FMainModel.get(), &QAbstractItemModel::modelReset, this, follow);
  UpdateButtons();

  FMain->HintOf = [this](TRowKey Row) { return Row == kRootRow ? std::string() : FPage->Main().Hint(Row); };

  // The left tree takes rows from the right tree alone, and the row under the cursor does not
  // matter, because dropping there means unlinking.
  FSource->CanDrop = [this](TLinkingTreeView::TSide From, TRowKey) {
    return From == TLinkingTreeView::lsMain && FPage->AcceptsUnlinkDrop();
  };
  FMain->CanDrop = [this](TLinkingTreeView::TSide From, TRowKey Target) {
    // From the left onto empty space: the automatic linking.
    if (Target == kRootRow) return From == TLinkingTreeView::lsSource;
    return FPage->AcceptsDrop(Target);
  };
  FSource->Dropped = [this](TLinkingTreeView::TSide From, const std::vector<TRowKey>& Rows, TRowKey Target) {
    OnDropped(From, Rows, Target, TLinkingTreeView::lsSource);
  };
  FMain->Dropped = [this](TLinkingTreeView::TSide From, const std::vector<TRowKey>& Rows, TRowKey Target) {
    OnDropped(From, Rows, Target, TLinkingTreeView::lsMain);
  };
}

// The trees are child widgets, which the base class deletes after this class's members are gone.
// Without the detaching they would still point at destroyed models.
TLinkingPageWidget::~TLinkingPageWidget() {
  // The views go before the models they show.
  FSource->setModel(nullptr);
  FMain->setModel(nullptr);
}

void TLinkingPageWidget::Show(TMDCollectCarrier* Carriers, TMDProject* Project) {
  // Other carriers or another project: the places kept name rows of before.
  for (TTreePlace& place : FPlaces) place = TTreePlace();
  // The old places are cleared before this call because rows may start to arrive from it. While a
  // fill is running, the RowsArrived and Filled hooks do the reopening and the closing work that
  // is otherwise done just below.
  FPage->Show(Carriers, Project);
  // Rows that come from the fill threads open as they arrive.
  if (!FPage->Filling()) {
    RestoreExpansion();
    AfterFill();
  }
}

// Keeps no places, unlike the linking commands: only the opened rows and the sort arrows are put
// back.
void TLinkingPageWidget::Refresh() {
  FPage->Refresh();
  RestoreExpansion();
}

void TLinkingPageWidget::AfterFill() {
  // The data sets' names are read whole after a fill.
  FMain->resizeColumnToContents(1);
  UpdateButtons();
}

void TLinkingPageWidget::RestoreExpansion() {
  RestoreExpansion(false, 0, FPage->Source().RowCount(kRootRow));
  RestoreExpansion(true, 0, FPage->Main().RowCount(kRootRow));
}

// First and Count are top-level rows and must lie within the tree, as each one is read by
// position. A row with no remembered state is left as the view has it. The sort arrows of both
// headers are refreshed whichever tree is asked for.
void TLinkingPageWidget::RestoreExpansion(bool MainTree, int First, int Count) {
  const IViewRows& rows = MainTree ? static_cast<const IViewRows&>(FPage->Main()) : FPage->Source();
  TLinkingTreeView* tree = MainTree ? FMain : FSource;
  const TRowsModel& model = MainTree ? *FMainModel : *FSourceModel;
  for (int i = First; i < First + Count; ++i) {
    const TRowKey key = rows.Row(kRootRow, i);
    if (const std::optional<bool> open = FPage->KeptExpanded(key, MainTree)) tree->setExpanded(model.IndexOfKey(key), *open);
  }
  // Both headers show an arrow only for a sort column above 0.
  const int sourceSort = FPage->Source().SortColumn();
  FSource->header()->setSortIndicatorShown(sourceSort > 0);
  if (sourceSort > 0)
    FSource->header()->setSortIndicator(sourceSort, FPage->Source().Ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
  const int mainSort = FPage->Main().SortColumn();
  FMain->header()->setSortIndicatorShown(mainSort > 0);
  if (mainSort > 0)
    FMain->header()->setSortIndicator(mainSort, FPage->Main().Ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Column must already have its layout, as BuildTrees gives it, because the button is added to that
// layout at the end.
void TLinkingPageWidget::AddSaveButton(QWidget& Column) {
  // A small service button, out of the way of the linking commands above it.
  auto* save = new QToolButton(&Column);
  save->setObjectName("Save");
  save->setText("Save");
  save->setToolTip(Qt8("Сохранить параметры программы и файл параметров"));
  save->setIcon(QIcon::fromTheme(QStringLiteral("document-save"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
  save->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  save->setAutoRaise(true);
  connect(save, &QToolButton::clicked, this, [this] {
    if (OnSave) OnSave();
  });
  Column.layout()->addWidget(save);
  Column.layout()->setAlignment(save, Qt::AlignHCenter);
}

// Linking goes by the current row on the right, which need not be selected, while unlinking goes
// by the selected rows there. FUnlinkAllowed keeps the window's last word, so a later change of
// selection cannot enable unlinking against it.
void TLinkingPageWidget::UpdateButtons() {
  const TRowKey focused = FMainModel->KeyOf(FMain->currentIndex());
  FSendRight->setEnabled(FPage->Main().TargetOf(focused) != nullptr && !FSource->SelectedChildRows().empty());
  FSendLeft->setEnabled(FUnlinkAllowed && !FMain->SelectedChildRows().empty());
}

// Buttons are found by object name, so renaming one in BuildCommands without changing it here
// would silently cut it off from the window's state. A missing button is skipped, and one already
// in the wanted state is left untouched.
void TLinkingPageWidget::SetCommandStates(const TLinkingButtonStates& States) {
  const struct {
    const char* Name;
    bool Enabled;
  } buttons[] = {{"ButtonWorkMode1", States.WorkMode},
                 {"ButtonOpenDir", States.OpenDir},
                 {"ButtonAuto1", States.AutoLink},
                 {"ButtonNext3", States.Continue}};
  for (const auto& b : buttons)
    if (auto* button = findChild<QPushButton*>(QLatin1String(b.Name)); button && button->isEnabled() != b.Enabled)
      button->setEnabled(b.Enabled);
  // Each name is looked up throughout the page, and all actions bearing it are set, since more
  // than one may carry the same name.
  for (const char* name : {"ActionDelete", "ActionDeleteFolder", "ActSelectAllNode", "ActionDeSelect"})
    for (QAction* action : findChildren<QAction*>(QLatin1String(name))) action->setEnabled(States.FreeFileCommands);
  // The unlink button also depends on the selection, so its state goes through UpdateButtons and
  // is not set directly.
  if (FUnlinkAllowed != States.Unlink) {
    FUnlinkAllowed = States.Unlink;
    UpdateButtons();
  }
}

std::vector<TMDFile*> TLinkingPageWidget::SelectedFiles() const {
  std::vector<TMDFile*> files;
  for (TRowKey row : FSource->SelectedChildRows())
    if (TMDFile* f = FPage->Source().FileOf(row)) files.push_back(f);
  return files;
}

std::vector<TMDMasterFileLink*> TLinkingPageWidget::SelectedLinks() const {
  std::vector<TMDMasterFileLink*> links;
  for (TRowKey row : FMain->SelectedChildRows())
    if (TMDMasterFileLink* l = FPage->Main().LinkOf(row)) links.push_back(l);
  return links;
}

// Ignores the selection and takes the children of all top rows. The cast is unchecked and relies
// on each child row of the left tree holding a TMDFile.
std::vector<TMDFile*> TLinkingPageWidget::AllFreeFiles() const {
  std::vector<TMDFile*> files;
  for (const TLinkingTreeRows::TNode* top : FPage->Source().Top())
    for (const TLinkingTreeRows::TNode* child : top->Children) files.push_back(static_cast<TMDFile*>(child->Object));
  return files;
}

// The target and the places are read while the present rows still exist, since the command may
// rebuild the trees. Rows are reopened before the return to the places because opening them shifts
// what lies below. The target is passed on even when it is null.
void TLinkingPageWidget::SendRight() {
  TMDDatasetURL* target = FPage->Main().TargetOf(FMainModel->KeyOf(FMain->currentIndex()));
  KeepPlaces();
  FPage->SendRight(SelectedFiles(), target);
  RestoreExpansion();
  ReturnToPlacesAfterCommand();
}

void TLinkingPageWidget::SendLeft() {
  KeepPlaces();
  FPage->Unlink(SelectedLinks());
  RestoreExpansion();
  ReturnToPlacesAfterCommand();
}

// Returns the presenter's count of links made. Finishing the fill first matters because
// AllFreeFiles sees just the rows already in the tree.
int TLinkingPageWidget::LinkAll() {
  // Every free file: the rows still coming are taken first.
  FPage->FinishFill();
  KeepPlaces();
  const int linked = FPage->AutoLink(AllFreeFiles());
  RestoreExpansion();
  ReturnToPlacesAfterCommand();
  return linked;
}

// Records a row by its object as well as by its position, so that it can be found after a rebuild.
// The child at index 2 under the top row at index 1 gives Top 1 and Child 2. A top row leaves
// Parent null and Child at -1, and an index without a row gives an empty place.
TLinkingPageWidget::TRowPlace TLinkingPageWidget::PlaceOf(bool MainTree, const QModelIndex& Index) const {
  TRowPlace place;
  const TRowKey key = (MainTree ? *FMainModel : *FSourceModel).KeyOf(Index);
  if (key == kRootRow) return place;
  const TLinkingTreeRows::TNode* node = TLinkingTreeRows::NodeOf(key);
  place.Object = node->Object;
  if (node->Parent) {
    place.Parent = node->Parent->Object;
    place.Top = node->Parent->Index;
    place.Child = node->Index;
  } else {
    place.Top = node->Index;
  }
  return place;
}

// Looks for the object itself first, and for a child row only under the top row it had before, so
// a link moved to another data set is not followed there. Without Nearest a miss returns kRootRow,
// which lets the caller try again when more rows have come.
TRowKey TLinkingPageWidget::FindPlace(bool MainTree, const TRowPlace& Place, bool Nearest) const {
  if (!Place.Object) return kRootRow;
  const TLinkingTreeRows& rows = MainTree ? static_cast<const TLinkingTreeRows&>(FPage->Main()) : FPage->Source();
  const std::vector<TLinkingTreeRows::TNode*>& top = rows.Top();
  const TLinkingTreeRows::TNode* parent = nullptr;
  for (const TLinkingTreeRows::TNode* t : top) {
    if (!Place.Parent && t->Object == Place.Object) return TLinkingTreeRows::KeyOf(t);
    if (Place.Parent && t->Object == Place.Parent) {
      parent = t;
      for (const TLinkingTreeRows::TNode* c : t->Children)
        if (c->Object == Place.Object) return TLinkingTreeRows::KeyOf(c);
    }
  }
  if (!Nearest || top.empty()) return kRootRow;
  // The row is gone: the row now in its place under the same top row, or
  // that top row itself, or the top row now in its place.
  if (parent) {
    if (parent->Children.empty()) return TLinkingTreeRows::KeyOf(parent);
    // Clamps the old position to the rows left. If Child was 4 and three children remain, the last
    // one, at 2, is taken; with six remaining, the one at 4 is.
    const size_t at = std::min<size_t>(static_cast<size_t>(std::max(Place.Child, 0)), parent->Children.size() - 1);
    return TLinkingTreeRows::KeyOf(parent->Children[at]);
  }
  // Reached for a lost top row, or for a child whose top row is lost too. Top 3 with two top rows
  // left gives the row at 1.
  const size_t at = std::min<size_t>(static_cast<size_t>(std::max(Place.Top, 0)), top.size() - 1);
  return TLinkingTreeRows::KeyOf(top[at]);
}

void TLinkingPageWidget::KeepPlaces() {
  for (bool mainTree : {false, true}) {
    TLinkingTreeView* tree = mainTree ? FMain : FSource;
    TTreePlace& place = FPlaces[mainTree];
    // The point just inside the viewport's corner hits the first visible row. An empty tree gives
    // an empty place, and with no current row either nothing is left pending.
    place.First = PlaceOf(mainTree, tree->indexAt(QPoint(1, 1)));
    place.Focus = PlaceOf(mainTree, tree->currentIndex());
    place.Pending = place.First.Object || place.Focus.Object;
  }
}

// Called for each batch of rows and once more with Final set. Before that last call only exact
// matches count; the final one accepts the nearest row and then drops the place whether or not
// anything was found.
void TLinkingPageWidget::ReturnToPlaces(bool MainTree, bool Final) {
  TTreePlace& place = FPlaces[MainTree];
  if (!place.Pending) return;
  TLinkingTreeView* tree = MainTree ? FMain : FSource;
  TRowsModel& model = MainTree ? *FMainModel : *FSourceModel;
  // The focus first: making a row current scrolls to it.
  if (place.Focus.Object && place.Focus.Found == kRootRow) {
    // The focus is set once, when its row is found, so later batches do not pull it back if the
    // user has moved on. The selection is left as it is.
    place.Focus.Found = FindPlace(MainTree, place.Focus, Final);
    if (place.Focus.Found != kRootRow)
      tree->selectionModel()->setCurrentIndex(model.IndexOfKey(place.Focus.Found), QItemSelectionModel::NoUpdate);
  }
  if (place.First.Object && place.First.Found == kRootRow) place.First.Found = FindPlace(MainTree, place.First, Final);
  // Repeated on each call while the place is pending, because rows opened or added since may have
  // moved the first row away from the top.
  if (place.First.Found != kRootRow) tree->scrollTo(model.IndexOfKey(place.First.Found), QAbstractItemView::PositionAtTop);
  // A place that was never recorded counts as reached. If the first row turns up in the second
  // batch and the focused one in the fifth, the place stays pending until the fifth.
  const bool done = (!place.First.Object || place.First.Found != kRootRow) &&
                    (!place.Focus.Object || place.Focus.Found != kRootRow);
  if (done || Final) place = TTreePlace();
}

void TLinkingPageWidget::ReturnToPlacesAfterCommand() {
  // Without fill threads the trees were rebuilt in place; a command that
  // changed nothing started no fill either.
  if (FPage->Filling()) return;
  // Both trees are complete at this point, so the nearest row may stand in at once. During a fill
  // the places stay pending for the hooks instead.
  ReturnToPlaces(false, true);
  ReturnToPlaces(true, true);
}

void TLinkingPageWidget::OnDropped(TLinkingTreeView::TSide From, const std::vector<TRowKey>& Rows, TRowKey Target,
                                   TLinkingTreeView::TSide To) {
  // Only rows the page shows now are read.
  const IViewRows& fromRows = From == TLinkingTreeView::lsSource ? static_cast<const IViewRows&>(FPage->Source())
                                                                  : static_cast<const IViewRows&>(FPage->Main());
  std::vector<TMDFile*> files;
  std::vector<TMDMasterFileLink*> links;
  KeepPlaces();
  for (TRowKey row : Rows) {
    // The keys come from the drag's text, and the trees may have been rebuilt while the drag went
    // on. A key is therefore looked up among the present rows before FileOf or LinkOf reads it,
    // and one that is gone is passed over.
    if (!RowsHoldChild(fromRows, row)) continue;
    if (From == TLinkingTreeView::lsSource) {
      if (TMDFile* f = FPage->Source().FileOf(row)) files.push_back(f);
    } else if (TMDMasterFileLink* l = FPage->Main().LinkOf(row)) {
      links.push_back(l);
    }
  }
  // The two sides give four cases: right to left unlinks, left to right links, right to right
  // moves links to the target's data set, and left to left does nothing.
  if (To == TLinkingTreeView::lsSource) {
    if (From == TLinkingTreeView::lsMain) FPage->Unlink(links);
  } else if (From == TLinkingTreeView::lsSource) {
    FPage->DropOnMain(files, FPage->Main().TargetOf(Target));
  } else {
    FPage->MoveLinks(links, FPage->Main().TargetOf(Target));
  }
  RestoreExpansion();
  ReturnToPlacesAfterCommand();
}

void TLinkingPageWidget::InsertCommandAfter(const char* Neighbour, QPushButton* Button) {
  // The neighbour's position is looked up at each call because earlier insertions shift it: once
  // the metadata button stands at 1, "ButtonAuto1" has moved from 2 to 3.
  auto* before = findChild<QPushButton*>(Neighbour, Qt::FindDirectChildrenOnly);
  QBoxLayout* row = nullptr;
  for (int i = 0; layout() && i < layout()->count() && !row; ++i)
    if (auto* inner = qobject_cast<QBoxLayout*>(layout()->itemAt(i)->layout()); inner && inner->indexOf(before) >= 0)
      row = inner;
  if (row)
    row->insertWidget(row->indexOf(before) + 1, Button);
  else
    layout()->addWidget(Button);
}

QPushButton* TLinkingPageWidget::AddCfgEditorButton(std::function<void()> Run, std::function<bool()> Visible) {
  auto* button = new QPushButton(Qt8("Редактор метаданных"), this);
  button->setObjectName("Button3");
  button->setMinimumHeight(44);
  connect(button, &QPushButton::clicked, this, [Run] {
    if (Run) Run();
  });
  // Beside the work-mode button, in the row of the page's commands.
  InsertCommandAfter("ButtonWorkMode1", button);
  // Without a Visible function the button stays hidden. The button is also the connection's
  // context, so the check ends when the button is deleted.
  auto follow = [button, Visible] { button->setVisible(Visible && Visible()); };
  connect(FSourceModel.get(), &QAbstractItemModel::modelReset, button, follow);
  follow();
  return button;
}

QPushButton* TLinkingPageWidget::AddHashCommand(QAction* Hash) {
  auto* button = new QPushButton(Hash->text(), this);
  button->setObjectName("ButtonCalcHash");
  button->setMinimumHeight(44);
  button->setToolTip(Hash->toolTip());
  connect(button, &QPushButton::clicked, Hash, &QAction::trigger);
  InsertCommandAfter("ButtonAuto1", button);
  FSource->addAction(Hash);
  // State flows one way: the left tree's rows enable the action, and the action's change enables
  // the button. Insertions and removals are followed besides resets, so the command also keeps up
  // with rows that come or go singly or in batches.
  auto follow = [this, Hash] { Hash->setEnabled(FSourceModel->rowCount() > 0); };
  connect(FSourceModel.get(), &QAbstractItemModel::modelReset, Hash, follow);
  connect(FSourceModel.get(), &QAbstractItemModel::rowsInserted, Hash, follow);
  connect(FSourceModel.get(), &QAbstractItemModel::rowsRemoved, Hash, follow);
  connect(Hash, &QAction::changed, button, [button, Hash] { button->setEnabled(Hash->isEnabled()); });
  follow();
  // Set directly as well, because follow may leave the action as it was, and then no changed
  // signal reaches the button.
  button->setEnabled(Hash->isEnabled());
  return button;
}

}  // namespace zavek
