/*
 * Builds the metadata editor as a ribbon window over a presenter, with two small dialogs for the
 * name of a copy and for load errors. The presenter holds the values: ReadPage copies the controls
 * into it and ShowPageValues copies them back, so a command in Run reads, executes and shows again
 * in that order. Ribbon tab, tool bar and page share one index, 0 for the general page, 1 to 3 for
 * the lists and 4 for the database. ShowMetadataEditor ties project, presenter and window
 * together, and the hooks let the presenter raise the small dialogs.
 */
#include "ui/qt/MetadataEditorWindow.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "ui/presenters/editor/DBTab.h"
#include "ui/presenters/editor/EditorProjectScope.h"
#include "ui/presenters/designer/DesignerShared.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/CellDelegate.h"
#include "ui/qt/DBTabWidget.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/MsgBoxWindow.h"
#include "ui/qt/LayoutBuilder.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

namespace {

// The page's text fields, in the window's order: the control, its label,
// the page value it edits.
struct TEditorPageEdit {
  const char* Name;
  const char* Label;
  // A pointer to member lets ReadPage and ShowPageValues move the text fields in one loop over the
  // table, with no line of code per field.
  std::string TGeneralParams::*Value;
};
// Name serves as the object name, as the key in FEdits and as the name by which Run finds the
// field to focus. BuildGeneralEdits also compares it to choose masks, lengths and the digit
// filter, so a renamed row loses those unless the comparisons are changed with it.
const TEditorPageEdit kEditorPageEdits[] = {
    {"DefSessionName", "Наименование сеанса контроля*", &TGeneralParams::DefSessionName},
    {"KOName", "Фирменное наименование КО", &TGeneralParams::KOName},
    {"KORegN", "Рег. № КО", &TGeneralParams::KORegN},
    {"FilName", "Наименование филиала КО", &TGeneralParams::FilName},
    {"FilNumb", "Порядковый № филиала", &TGeneralParams::FilNumb},
    {"PodrName", "Наименование внутреннего структурного подразделения", &TGeneralParams::PodrName},
    {"IdIvsTorv", "ИД ИВС ТОРВ", &TGeneralParams::IdIvsTorv},
    {"CheckStartDate", "Дата начала проверки", &TGeneralParams::CheckStartDate},
    {"MinZavekVersion", "Минимальная версия ЗавеК", &TGeneralParams::MinZavekVersion},
};

struct TEditorPageCheck {
  const char* Name;
  const char* Caption;
  bool TGeneralParams::*Value;
};
// The check boxes that need nothing but copying. "FlagCalcHashSum" shares the FChecks map but is
// built and copied separately, because it also switches the two hash combo boxes.
const TEditorPageCheck kEditorPageChecks[] = {
    {"cbCreateZND", "Формировать загружаемый набор данных", &TGeneralParams::CreateZND},
    {"FlagExclFile", "Формировать файлы c исключёнными записями (excluded)", &TGeneralParams::ExclFile},
    {"FlagBadFile", "Формировать файлы с отбракованными записями (bad)", &TGeneralParams::BadFile},
    {"cbFlagNegativeFile", "Формировать файлы с негативными записями (negative)", &TGeneralParams::NegativeFile},
    {"cbControlXSD", "Осуществлять контроль по схемам XSD", &TGeneralParams::ControlXSD},
    {"cbControlLogic", "Осуществлять логический контроль", &TGeneralParams::ControlLogic},
};

// A key press in the two number fields goes through the digit filter.
class TEditorDigitFilter final : public QObject {
 public:
  TEditorDigitFilter(TMetadataEditorPresenter& Presenter, QObject* Parent) : QObject(Parent), FPresenter(Presenter) {}
  // Returning true swallows the key, false lets the edit handle it. Paste, Copy, Cut and Backspace
  // are recognised first and passed on as the control characters 22, 3, 24 and 8, so the presenter
  // judges them by the same call as typed characters. A typed character outside ASCII, a Cyrillic
  // letter for instance, leaves c at 0 and is put to the presenter as that.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    auto* edit = qobject_cast<QLineEdit*>(Watched);
    if (!edit) return false;
    char c = 0;
    if (key->matches(QKeySequence::Paste))
      c = 22;
    else if (key->matches(QKeySequence::Copy))
      c = 3;
    else if (key->matches(QKeySequence::Cut))
      c = 24;
    else if (key->key() == Qt::Key_Backspace)
      c = 8;
    else if (key->text().size() == 1 && key->text()[0].unicode() < 128)
      c = static_cast<char>(key->text()[0].unicode());
    else if (key->text().isEmpty())
      return false;  // arrows, Home, Delete and the like move or delete as usual
    // The presenter gets the text as it stands before the key takes effect. Its answer says
    // whether the key is accepted, hence the negation for Qt's "handled" result.
    return !FPresenter.DigitKey(c, Std8(edit->text()));
  }

 private:
  TMetadataEditorPresenter& FPresenter;
};

// A choice that becomes ticked when its field receives the focus.
class TFocusTicks final : public QObject {
 public:
  TFocusTicks(QRadioButton* Choice, QObject* Parent) : QObject(Parent), FChoice(Choice) {}

 protected:
  // The event goes on to the base filter, so the field still receives its focus; the tick is only
  // a side effect.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::FocusIn && !FChoice->isChecked()) FChoice->setChecked(true);
    return QObject::eventFilter(Watched, Event);
  }

 private:
  QRadioButton* FChoice;
};

// Every one-line edit of a window gets the program's Russian edit menu in
// place of the toolkit's own.
void GiveEditMenus(QWidget& Window) {
  // A spin box asks for its own menu; its text takes the program's.
  for (QAbstractSpinBox* spin : Window.findChildren<QAbstractSpinBox*>()) {
    // The editable part of a spin box is a line edit inside it. It gets the menu, and the spin
    // box's own menu request is passed to that edit, since the spin box would otherwise put up the
    // toolkit's menu.
    QLineEdit* line = spin->findChild<QLineEdit*>();
    if (!line) continue;
    TCellDelegate::GiveEditMenu(*line);
    spin->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(spin, &QWidget::customContextMenuRequested, line,
                     [line](const QPoint& At) { emit line->customContextMenuRequested(At); });
  }
  // This search also meets the edits inside the spin boxes. Only an edit whose policy is still the
  // default is touched, so one with a menu arrangement of its own keeps it.
  for (QLineEdit* edit : Window.findChildren<QLineEdit*>())
    if (edit->contextMenuPolicy() == Qt::DefaultContextMenu) TCellDelegate::GiveEditMenu(*edit);
}

}  // namespace

// ---- The editor

TMetadataEditorWindow::TMetadataEditorWindow(TMetadataEditorPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint), FPresenter(Presenter) {
  setObjectName("TuwProjectManager");
  setMinimumSize(800, 640);

  // The actions come before the menus, the ribbon and the lists, which look them up with
  // FActions[id]: for an action not made yet that would insert a null pointer and hand it to Qt.
  for (const TEditorActionInfo& info : EditorActions()) {
    auto* action = new QAction(Qt8(info.Caption), this);
    action->setObjectName(info.Name);
    action->setToolTip(Qt8(info.Hint));
    action->setStatusTip(Qt8(info.Hint));
    // An empty string stands for no shortcut, so the first character is tested before a key
    // sequence is made.
    if (*info.Shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(info.Shortcut)));
    const TEditorAction id = info.Action;
    connect(action, &QAction::triggered, this, [this, id] { Run(id); });
    // Added to the window itself, the action answers its shortcut even while the tool bar that
    // shows it is on a hidden ribbon tab.
    addAction(action);
    FActions[id] = action;
  }

  QToolBar* quick = BuildQuickAccess();

  BuildRibbon();

  // The pages, their own tabs hidden: the ribbon selects them.
  FPages = new QStackedWidget(this);
  FPages->setObjectName("cxPageControlProjectStatus");
  // The order of these calls fixes the page numbers. BuildList also appends to FLists, so the list
  // of page n is FLists[n - 1]; a page inserted between them shifts SelectTab's arithmetic and the
  // fixed index 4 of the database page.
  FPages->addWidget(BuildGeneralPage());
  FPages->addWidget(BuildList(FPresenter.ListDS(), TEditorObjectRows::rkDataSets, "cxListDS"));
  FPages->addWidget(BuildList(FPresenter.ListDSKO(), TEditorObjectRows::rkDataSetsKO, "cxListDSKO"));
  FPages->addWidget(BuildList(FPresenter.ListLink(), TEditorObjectRows::rkOperations, "cxListLink"));
  // The database page exists only when the presenter's tab is of this kind; otherwise a label
  // holds its place so that index 4 stays filled. The other methods therefore test FDBPage before
  // they use it.
  if (auto* tab = dynamic_cast<TDBTabPresenter*>(&FPresenter.DBTab())) {
    FDBPage = new TDBTabWidget(*tab, FPresenter.SessionLevel(), this);
    // The database page brings its own actions, which join the bar of the fifth ribbon tab.
    // BuildRibbon must have run by now, and the tab table needs at least five entries.
    auto* bar = static_cast<QToolBar*>(FToolBars->widget(4));
    for (QAction* a : {FDBPage->CreateAction(), FDBPage->SaveAction(), FDBPage->DeleteAction()}) bar->addAction(a);
    FPages->addWidget(FDBPage);
  } else {
    auto* db = new QLabel("Работа с БД: настройки подключения задаются в файле настроек проекта.", this);
    db->setObjectName("DBTabSheet");
    db->setAlignment(Qt::AlignCenter);
    FPages->addWidget(db);
  }

  auto* close = new QPushButton(Qt8(TMetadataEditorPresenter::kCloseText), this);
  close->setObjectName("cxButton2");
  // The button goes through reject, as the Exit command does, so the question about closing is
  // asked on this way out too.
  connect(close, &QPushButton::clicked, this, &TMetadataEditorWindow::reject);
  using namespace layout;
  Column{quick, FTabs, FToolBars, Grow{FPages, 1}, Row{Stretch{1}, close}, Spacing{2}}.AttachTo(this);

  // The order matters from here. The menus are given by searching the window's children, so the
  // pages must already be in it. The values are shown before the first SelectTab because that
  // begins with ReadPage, which would otherwise copy the empty controls over the presenter's
  // values.
  GiveEditMenus(*this);
  ShowPageValues();
  SelectTab(0);
  ShowCaption();
  resize(1060, 720);
}

// The quick-access bar and the application menu above the ribbon.
QToolBar* TMetadataEditorWindow::BuildQuickAccess() {
  auto* quick = new QToolBar(this);
  quick->setObjectName("QuickAccess");
  quick->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* appMenuButton = new QToolButton(quick);
  appMenuButton->setObjectName("AppMenu");
  appMenuButton->setText("Файл");
  appMenuButton->setPopupMode(QToolButton::InstantPopup);
  auto* appMenu = new QMenu(appMenuButton);
  for (TEditorAction a : EditorApplicationMenu()) {
    // In the action tables eaActionCount is no action but marks the place of a separator;
    // BuildList reads its menu in the same way.
    if (a == eaActionCount)
      appMenu->addSeparator();
    else
      appMenu->addAction(FActions[a]);
  }
  appMenu->addSeparator();
  appMenu->addAction(FActions[eaExit]);
  appMenuButton->setMenu(appMenu);
  quick->addWidget(appMenuButton);
  quick->addSeparator();
  for (TEditorAction a : EditorQuickAccess()) {
    if (a == eaActionCount)
      quick->addSeparator();
    else
      quick->addAction(FActions[a]);
  }
  return quick;
}

// The ribbon: a tab bar over one tool bar per tab.
void TMetadataEditorWindow::BuildRibbon() {
  FTabs = new QTabBar(this);
  FTabs->setObjectName("dxRibbon1");
  FTabs->setExpanding(false);
  FToolBars = new QStackedWidget(this);
  // One bar is added per tab, in the same order, so a tab's index also selects its bar. An action
  // whose Tab matches none of them gets no place in the ribbon but can still stand in the menus
  // and answer its shortcut.
  for (size_t t = 0; t < EditorTabs().size(); ++t) {
    FTabs->addTab(Qt8(EditorTabs()[t].Caption));
    auto* bar = new QToolBar(FToolBars);
    bar->setObjectName(EditorTabs()[t].Name);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const TEditorActionInfo& info : EditorActions())
      if (info.Tab == static_cast<int>(t)) bar->addAction(FActions[info.Action]);
    FToolBars->addWidget(bar);
  }
  // The height of the first bar is fixed for the whole stack, so changing tabs does not move the
  // pages below. This needs at least one tab.
  FToolBars->setFixedHeight(FToolBars->widget(0)->sizeHint().height());
  // The click signal is used and not the change of the current tab, because SelectTab and Run set
  // the current tab themselves and would otherwise set off another SelectTab. A click beside the
  // tabs arrives as -1 and is dropped.
  connect(FTabs, &QTabBar::tabBarClicked, this, [this](int tab) {
    if (tab >= 0) SelectTab(tab);
  });
}

TMetadataEditorWindow::~TMetadataEditorWindow() = default;

QAction* TMetadataEditorWindow::Action(TEditorAction Action) const {
  // A lookup with find gives null for an unknown action and adds no empty entry to the map, as
  // operator[] would.
  const auto it = FActions.find(Action);
  return it == FActions.end() ? nullptr : it->second;
}

QWidget* TMetadataEditorWindow::BuildGeneralPage() {
  // Made without a parent: the scroll area takes the panel over in setWidget, and the page stack
  // takes over the scroll area.
  auto* panel = new QWidget;
  panel->setObjectName("Panel1");
  QFormLayout* form = BuildGeneralEdits(panel);
  auto* hash = new QCheckBox("Выполнять вычисления хэш-значения на результирующие файлы", panel);
  hash->setObjectName("FlagCalcHashSum");
  FChecks["FlagCalcHashSum"] = hash;
  FLen = new QComboBox(panel);
  FLen->setObjectName("ParamCotrolLEN");
  // Only the index of the choice is stored in the page, here and for the standard below: 0 is "256
  // бит" and 1 is "512 бит". Reordering the items changes the meaning of the stored values.
  FLen->addItems({"256 бит", "512 бит"});
  FGost = new QComboBox(panel);
  FGost->setObjectName("rgGostNum");
  FGost->addItems({"ГОСТ Р 34.11 94", "ГОСТ Р 34.11 2012"});
  // This follows changes of the box only. Setting it to the state it already has sends no signal,
  // which is why ShowPageValues sets the enabling of both combo boxes itself.
  connect(hash, &QCheckBox::toggled, this, [this](bool on) {
    FLen->setEnabled(on);
    FGost->setEnabled(on);
  });
  using namespace layout;
  auto* hashBox = new QGroupBox("Хэш-значения результирующих файлов", panel);
  Form{hash, Field{"Длина значения хэш-функции", FLen}, Field{"ГОСТ для вычисленияхэш-значения", FGost}}.AttachTo(
      hashBox);

  auto* files = new QGroupBox("Результаты контроля", panel);
  auto* filesGrid = new QVBoxLayout(files);
  for (const TEditorPageCheck& c : kEditorPageChecks) {
    auto* box = new QCheckBox(Qt8(c.Caption), files);
    box->setObjectName(c.Name);
    FChecks[c.Name] = box;
    filesGrid->addWidget(box);
  }

  FSUBD = new QComboBox(panel);
  FSUBD->setObjectName("cmbSUBD");
  FSUBD->setMinimumWidth(120);

  auto* messages = new QGroupBox("Количество сообщений", panel);
  messages->setObjectName("rgMessages");
  FAllMessages = new QRadioButton("Показывать все сообщения каждого вида", messages);
  FAllMessages->setObjectName("rbAllMessage");
  FCountMessages = new QRadioButton("Показывать", messages);
  FCountMessages->setObjectName("rbInputCountMessage");
  FCount = new QSpinBox(messages);
  FCount->setObjectName("seCountMessage");
  // The spin box clamps what it is given: a page value of 0 is shown as 1.
  FCount->setRange(1, 1000000000);
  // A changed count ticks the choice it belongs to. ShowPageValues silences the spin box while it
  // fills it, so that a count loaded from the page does not do the same.
  connect(FCount, &QSpinBox::valueChanged, this, [this] { FCountMessages->setChecked(true); });
  // The count and its choice go together: entering the field ticks the
  // choice, and the ticked choice sends the typing into the field.
  FCount->installEventFilter(new TFocusTicks(FCountMessages, FCount));
  // The clicked signal comes from the user and not from setChecked, so the tick made by the focus
  // filter does not send the focus round again.
  connect(FCountMessages, &QRadioButton::clicked, this, [this] {
    if (FPresenter.ActivePage() == 0 && FCountMessages->isChecked()) FCount->setFocus(Qt::OtherFocusReason);
  });
  Column{
      FAllMessages,
      Row{FCountMessages, FCount, new QLabel("сообщений каждого вида", messages), Stretch{1}},
  }.AttachTo(messages);

  auto* prefix = new QGroupBox("Префикс составляющей даты для полей типа TIME", panel);
  FDefPrefix = new QRadioButton("Использовать префикс по-умолчанию", prefix);
  FDefPrefix->setObjectName("rbUseDefDatePrefix4TimeVal");
  FNoPrefix = new QRadioButton("Не использовать префикс", prefix);
  FNoPrefix->setObjectName("rbNonePrefix4TimeVal");
  Column{FDefPrefix, FNoPrefix}.AttachTo(prefix);

  Column{
      form,
      Grid{
          hashBox, files, Br{},
          messages, prefix, Br{},
          Row{new QLabel("СУБД АС Олмера:", panel), FSUBD, Stretch{1}},
      },
      Stretch{1},
  }.AttachTo(panel);

  auto* scroll = new QScrollArea;
  scroll->setObjectName("cxMainData");
  scroll->setWidgetResizable(true);
  scroll->setWidget(panel);
  return scroll;
}


// The page's fields, one row each, in the order of their table.
QFormLayout* TMetadataEditorWindow::BuildGeneralEdits(QWidget* Panel) {
  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight);
  for (const TEditorPageEdit& f : kEditorPageEdits) {
    auto* edit = new QLineEdit(Panel);
    edit->setObjectName(f.Name);
    if (std::string(f.Name) == "DefSessionName") edit->setMaxLength(256);
    if (std::string(f.Name) == "CheckStartDate") {
      // The mask's 9 demands a digit, and the part after the semicolon shows unfilled places as
      // spaces. With a mask set, Qt sends editingFinished only when the places are filled, so a
      // half-typed date does not reach the check below.
      edit->setInputMask("99.99.9999; ");
      edit->setMaximumWidth(110);
      connect(edit, &QLineEdit::editingFinished, this, [this] {
        // The presenter checks its own copy of the date, so the controls are read into it first.
        // The check may leave the presenter on another page than the ribbon shows, and then the
        // window follows it.
        ReadPage();
        FPresenter.CheckStartDateValue(true);
        if (FPresenter.ActivePage() != FTabs->currentIndex()) SelectTab(FPresenter.ActivePage());
      });
    }
    if (std::string(f.Name) == "MinZavekVersion") {
      edit->setInputMask("99.99.99.9999; ");
      edit->setMaximumWidth(130);
    }
    if (std::string(f.Name) == "KORegN" || std::string(f.Name) == "FilNumb") {
      // The edit is the filter's parent, so the filter lives exactly as long as the field it
      // watches.
      edit->installEventFilter(new TEditorDigitFilter(FPresenter, edit));
      edit->setMaximumWidth(110);
    }
    FEdits[f.Name] = edit;
    form->addRow(Qt8(f.Label), edit);
  }

  return form;
}

QTreeView* TMetadataEditorWindow::BuildList(TEditorObjectRows& Rows, TEditorObjectRows::TKind Kind,
                                            const char* Name) {
  // The window owns the models, since a view does not take over the model set on it. Each is held
  // by its own pointer, so the raw pointer below stays valid when the vector grows.
  FModels.push_back(std::make_unique<TRowsModel>(Rows));
  TRowsModel* model = FModels.back().get();
  auto* tree = new QTreeView;
  tree->setObjectName(Name);
  tree->setRootIsDecorated(false);
  // Equal row heights let the tree skip measuring each row. The operations are left out, so their
  // rows may differ in height.
  tree->setUniformRowHeights(Kind != TEditorObjectRows::rkOperations);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setModel(model);
  if (Kind != TEditorObjectRows::rkOperations) {
    tree->setColumnHidden(1, true);
  } else {
    tree->header()->resizeSection(0, 56);
    tree->header()->resizeSection(1, 330);
    tree->header()->resizeSection(2, 110);
    tree->header()->setStretchLastSection(true);
  }
  // The connection has to follow setModel, which gives the view a new selection model; one made
  // earlier would listen to an object no longer in use.
  connect(tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, tree, Kind](const QModelIndex& current) {
            // The presenter keeps the focused row of each kind, with -1 for none; the commands and
            // the enabling of the actions go by it and not by the tree.
            FPresenter.SetFocused(Kind, current.isValid() ? current.row() : -1);
            // An operation the user moves to shows its loaded data sets
            // selected in their list.
            if (Kind == TEditorObjectRows::rkOperations && current.isValid() && tree->hasFocus() && !FLists.empty())
              SelectRows(*FLists[0], FPresenter.LoadedRowsOfOperation(current.row()));
            UpdateActions();
          });
  connect(model, &QAbstractItemModel::modelReset, this, [this, tree, Kind] {
    // A reset clears the current row of the selection model without a signal, so the presenter
    // still remembers the row from before and it can be set again here. The actions are refreshed
    // even when there is no row to return to.
    const int row = FPresenter.Focused(Kind);
    if (row >= 0) tree->setCurrentIndex(tree->model()->index(row, 0));
    UpdateActions();
  });
  connect(tree, &QTreeView::doubleClicked, this, [this, Kind](const QModelIndex& index) {
    if (!index.isValid()) return;
    // The row is reported before the command starts, so that the edit works on the row clicked. An
    // operation has a double-click command of its own in the presenter, while the two data set
    // lists run their ordinary edit action.
    FPresenter.SetFocused(Kind, index.row());
    if (Kind == TEditorObjectRows::rkOperations)
      FPresenter.EditOperationByDoubleClick();
    else
      Run(Kind == TEditorObjectRows::rkDataSets ? eaDSEdit : eaKOEdit);
  });
  FLists.push_back(tree);
  // The list's menu is made of the actions added to the tree. They are the same objects as in the
  // ribbon, so UpdateActions enables or greys them in both places at once.
  tree->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (TEditorAction a : EditorListMenu(Kind)) {
    if (a == eaActionCount) {
      auto* separator = new QAction(tree);
      separator->setSeparator(true);
      tree->addAction(separator);
    } else {
      tree->addAction(FActions[a]);
    }
  }
  return tree;
}

// Single selection limits the user's clicks only; through the selection model several rows can be
// marked together. The current row is not moved, so the focused row in the presenter stays, and an
// empty Rows simply clears the marks.
void TMetadataEditorWindow::SelectRows(QTreeView& List, const std::vector<int>& Rows) {
  QItemSelection selection;
  for (int row : Rows) {
    const QModelIndex at = List.model()->index(row, 0);
    selection.select(at, at);
  }
  List.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TMetadataEditorWindow::SelectTab(int Tab) {
  // Reading comes first, so that the presenter decides on the change of page with the typed values
  // in hand.
  ReadPage();
  // When the presenter refuses the page, Tab falls back to its active one, and that same index
  // then goes to the ribbon, the tool bars and the pages.
  if (!FPresenter.SelectPage(Tab)) Tab = FPresenter.ActivePage();
  FTabs->setCurrentIndex(Tab);
  FToolBars->setCurrentIndex(Tab);
  FPages->setCurrentIndex(Tab);
  if (FDBPage && Tab == 4) FDBPage->ShowValues();
  // Tabs 1 to 3 are the lists. Tab 2, for example, uses FLists[1], the "cxListDSKO" tree, and kind
  // 1, so the kinds have to be numbered in the order in which the lists were built.
  if (Tab >= 1 && Tab <= static_cast<int>(FLists.size())) {
    QTreeView* tree = FLists[static_cast<size_t>(Tab - 1)];
    const int row = FPresenter.Focused(static_cast<TEditorObjectRows::TKind>(Tab - 1));
    if (row >= 0) tree->setCurrentIndex(tree->model()->index(row, 0));
  }
  UpdateActions();
}

void TMetadataEditorWindow::ReadPage() {
  if (FDBPage) FDBPage->ReadValues();
  TGeneralParams& page = FPresenter.Page();
  // For a masked field displayText keeps the unfilled places, where text would drop them: an empty
  // date reads as two spaces, a dot, two spaces, a dot and four spaces, and not as "..". The
  // positions of the typed digits are thus preserved.
  for (const TEditorPageEdit& f : kEditorPageEdits) page.*f.Value = Std8(FEdits[f.Name]->displayText());
  page.FlagCalcHashSum = FChecks["FlagCalcHashSum"]->isChecked();
  page.ParamCotrolLEN = FLen->currentIndex();
  page.GostNum = FGost->currentIndex();
  for (const TEditorPageCheck& c : kEditorPageChecks) page.*c.Value = FChecks[c.Name]->isChecked();
  // A combo box with nothing chosen gives -1, and that is stored as it is.
  page.SUBDIndex = FSUBD->currentIndex();
  // One button of each pair is enough, as the other is its opposite. The count is stored even when
  // all messages are to be shown, so it is still there when the choice is changed back.
  page.AllMessages = FAllMessages->isChecked();
  page.CountMessage = FCount->value();
  page.UseDefDatePrefix = FDefPrefix->isChecked();
}

void TMetadataEditorWindow::ShowPageValues() {
  if (FDBPage) FDBPage->ShowValues();
  const TGeneralParams& page = FPresenter.Page();
  for (const TEditorPageEdit& f : kEditorPageEdits) FEdits[f.Name]->setText(Qt8(page.*f.Value));
  FChecks["FlagCalcHashSum"]->setChecked(page.FlagCalcHashSum);
  FLen->setCurrentIndex(page.ParamCotrolLEN);
  FGost->setCurrentIndex(page.GostNum);
  // Set directly because the handler of the check box stays silent when its state did not change,
  // as when an unticked box is set to unticked.
  FLen->setEnabled(page.HashChoicesEnabled());
  FGost->setEnabled(page.HashChoicesEnabled());
  for (const TEditorPageCheck& c : kEditorPageChecks) FChecks[c.Name]->setChecked(page.*c.Value);
  // The list is refilled each time from the page. The index is set after the items, since an index
  // without its item cannot be selected.
  FSUBD->clear();
  for (const std::string& item : page.SUBDItems) FSUBD->addItem(Qt8(item));
  FSUBD->setCurrentIndex(page.SUBDIndex);
  // Keeps valueChanged from ticking the count choice in passing; the radio buttons are then set
  // from the page alone. The block lasts to the end of the method.
  const QSignalBlocker quiet(FCount);
  FCount->setValue(page.CountMessage);
  (page.AllMessages ? FAllMessages : FCountMessages)->setChecked(true);
  (page.UseDefDatePrefix ? FDefPrefix : FNoPrefix)->setChecked(true);
}

void TMetadataEditorWindow::Run(TEditorAction Action) {
  // Values still being typed reach the presenter before the command does; otherwise ShowPageValues
  // below would overwrite them with the old ones.
  ReadPage();
  // Leaving is not passed to Execute: reject asks the question about closing and shows the caption
  // itself.
  if (Action == eaExit) {
    reject();
    return;
  }
  FPresenter.Execute(Action);
  ShowPageValues();
  // The command may have moved the presenter to another page. The three indexes are set directly
  // and not by SelectTab, which would read the controls and ask the presenter for the page once
  // more; the values are already shown.
  if (FPresenter.ActivePage() != FTabs->currentIndex()) {
    FTabs->setCurrentIndex(FPresenter.ActivePage());
    FToolBars->setCurrentIndex(FPresenter.ActivePage());
    FPages->setCurrentIndex(FPresenter.ActivePage());
  }
  ShowCaption();
  UpdateActions();
  // Done last, when the page holding the field is already in front. The name is looked up among
  // the general page's edits and then among the children of the database page; an empty name moves
  // nothing.
  const std::string focus = FPresenter.TakeFocusControl();
  if (const auto it = FEdits.find(focus); it != FEdits.end())
    it->second->setFocus();
  else if (auto* other = focus.empty() || !FDBPage ? nullptr : FDBPage->findChild<QWidget*>(QString::fromStdString(focus)))
    other->setFocus();
}

void TMetadataEditorWindow::UpdateActions() {
  // Only what the rows and the session level allow: the project is never
  // compared here.
  for (auto& [id, action] : FActions) action->setEnabled(FPresenter.Enabled(id));
}

void TMetadataEditorWindow::ShowCaption() { setWindowTitle(Qt8(FPresenter.Caption())); }

bool TMetadataEditorWindow::AskClose() {
  // An edit not yet handed over would be missed by the presenter's question, so the controls are
  // read first.
  ReadPage();
  return FPresenter.CloseQuery();
}

void TMetadataEditorWindow::reject() {
  // FClosing remembers that the question has been answered, so that a close which passes through
  // both reject and closeEvent asks only once. When the user stays, the caption is still
  // refreshed.
  if (FClosing || AskClose()) {
    FClosing = true;
    QDialog::reject();
  }
  ShowCaption();
}

void TMetadataEditorWindow::closeEvent(QCloseEvent* Event) {
  if (FClosing || AskClose()) {
    // Set before the base call, because QDialog::closeEvent calls reject in its turn, and that
    // would ask again.
    FClosing = true;
    QDialog::closeEvent(Event);
    return;
  }
  // An ignored close event keeps the window open.
  Event->ignore();
}

// ---- The identifier and name of a copy

TNewFieldsNameWindow::TNewFieldsNameWindow(TNewFieldsNamePresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      FPresenter(Presenter) {
  setObjectName("TNewFieldsName");
  FImage = new QLabel(this);
  FHeading = new QLabel(this);
  FHeading->setObjectName("LCaptionForm");
  QFont bold = FHeading->font();
  bold.setBold(true);
  FHeading->setFont(bold);
  FHeading->setWordWrap(true);
  FGroup = new QGroupBox(this);
  FGroup->setObjectName("GroupBox1");
  FIdent = new QLineEdit(FGroup);
  FIdent->setObjectName("LeIdent");
  FName = new QLineEdit(FGroup);
  FName->setObjectName("LeName");
  auto* fields = new QFormLayout(FGroup);
  fields->addRow(Qt8(TNewFieldsNamePresenter::kIdentLabel), FIdent);
  fields->addRow(Qt8(TNewFieldsNamePresenter::kNameLabel), FName);
  // Only editing sends textEdited; the setText calls that fill the fields below do not come back
  // here. Each change goes to the presenter first, as ShowLook draws the title, heading and
  // colours from it.
  connect(FIdent, &QLineEdit::textEdited, this, [this](const QString& text) {
    FPresenter.SetIdentText(Std8(text));
    ShowLook();
  });
  connect(FName, &QLineEdit::textEdited, this, [this](const QString& text) {
    FPresenter.SetNameText(Std8(text));
    ShowLook();
  });
  // Typed keys go through the identifier filter before they reach the edit.
  FIdent->installEventFilter(this);

  auto* ok = new QPushButton(Qt8(TNewFieldsNamePresenter::kOkText), this);
  ok->setObjectName("cxButton2");
  ok->setDefault(true);
  // Both texts are handed over once more before the dialog ends, so the presenter holds exactly
  // what the fields show when the caller goes on.
  connect(ok, &QPushButton::clicked, this, [this] {
    FPresenter.SetIdentText(Std8(FIdent->text()));
    FPresenter.SetNameText(Std8(FName->text()));
    accept();
  });
  auto* cancel = new QPushButton(Qt8(TNewFieldsNamePresenter::kCancelText), this);
  cancel->setObjectName("cxButton1");
  // Cancelling does not take back what was typed, since the presenter already has it; the caller
  // has to go by the dialog's result.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(FImage);
  top->addWidget(FHeading, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(FGroup);
  all->addLayout(buttons);

  FIdent->setText(Qt8(FPresenter.IdentText()));
  FName->setText(Qt8(FPresenter.NameText()));
  GiveEditMenus(*this);
  ShowLook();
  resize(440, sizeHint().height());
}

void TNewFieldsNameWindow::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The edit in question takes the focus with the caret at its end and
  // nothing selected, so that typing goes on from what is there.
  QLineEdit* focused = FPresenter.FocusedEdit() == TNewFieldsNamePresenter::edIdent ? FIdent : FName;
  focused->setFocus();
  // Put off until the event loop runs again, so that it comes after the selecting that may go with
  // receiving the focus. With the edit as context, the call is dropped if the edit is gone by
  // then.
  QTimer::singleShot(0, focused, [focused] {
    focused->deselect();
    focused->end(false);
  });
}

void TNewFieldsNameWindow::ShowLook() {
  setWindowTitle(Qt8(FPresenter.FormCaption()));
  FHeading->setText(Qt8(FPresenter.Heading()));
  FGroup->setTitle(Qt8(FPresenter.GroupCaption()));
  const QStyle::StandardPixmap icon =
      FPresenter.ErrorLook() ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation;
  FImage->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
  // The colour is written as six hexadecimal digits padded with zeros, the form a style sheet
  // expects: a value of 255 would give #0000ff. An empty sheet takes the colour off again.
  const QString red = QString("QLineEdit { background: #%1; }").arg(TNewFieldsNamePresenter::kErrorColor, 6, 16, QChar('0'));
  FIdent->setStyleSheet(FPresenter.InErrorColor(TNewFieldsNamePresenter::edIdent) ? red : QString());
  FName->setStyleSheet(FPresenter.InErrorColor(TNewFieldsNamePresenter::edName) ? red : QString());
}

bool TNewFieldsNameWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FIdent || Event->type() != QEvent::KeyPress) return QDialog::eventFilter(Watched, Event);
  auto* key = static_cast<QKeyEvent*>(Event);
  const QString text = key->text();
  // Keys without text, such as the arrows, control characters such as Backspace and Enter, and
  // combinations with Ctrl are left to the edit; only printable typing is filtered.
  if (text.isEmpty() || text[0].unicode() < 0x20 || (key->modifiers() & Qt::ControlModifier)) return false;
  // The key will be the first character when the field is empty or wholly selected, because the
  // insertion replaces the selection. With "AB" selected, a typed "1" is therefore judged as the
  // start of an identifier.
  const bool atStart = FIdent->text().isEmpty() || FIdent->selectedText() == FIdent->text();
  // The filter may give back other text than was typed, and that is what goes in; with no value
  // the key is dropped.
  const std::optional<std::string> taken = FilterIdentifierKey(Std8(text), atStart);
  if (taken) {
    FIdent->insert(Qt8(*taken));
    FPresenter.SetIdentText(Std8(FIdent->text()));
    ShowLook();
  }
  // The key counts as handled in either case; passing it on would let the edit insert the raw
  // character as well.
  return true;
}

// ---- The load error of the check

TLoadMetaDataWindow::TLoadMetaDataWindow(const TLoadMetaDataPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("TwLoadMetaData");
  setWindowTitle(Qt8(TLoadMetaDataPresenter::kCaption));
  auto* log = new QPlainTextEdit(this);
  log->setObjectName("mLog");
  log->setReadOnly(true);
  log->setFrameShape(QFrame::NoFrame);
  log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QStringList lines;
  // The lines are copied into the text box here, and the window keeps no reference to the
  // presenter.
  for (const std::string& line : Presenter.Lines()) lines << Qt8(line);
  log->setPlainText(lines.join('\n'));
  auto* close = new QPushButton(Qt8(TLoadMetaDataPresenter::kCloseText), this);
  close->setObjectName("BitBtn3");
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* all = new QVBoxLayout(this);
  all->addWidget(log, 1);
  all->addLayout(buttons);
  resize(560, 320);
}

// The lambdas keep the bare Owner pointer, so the widget has to outlive the hooks and the
// presenter that holds them.
TMetadataEditorHooks QtMetadataEditorHooks(QWidget* Owner) {
  TMetadataEditorHooks hooks;
  hooks.ShowNewFieldsName = [Owner](TNewFieldsNamePresenter& p) {
    TNewFieldsNameWindow window(p, Owner);
    // Only acceptance counts as yes; the button "cxButton1" and closing the window both give
    // false.
    return TDialogHost::Run(window) == QDialog::Accepted;
  };
  hooks.ShowMsgBox = [](const std::string& Text, const std::string& Caption) { ShowMsgBox(Text, Caption); };
  hooks.ShowLoadError = [Owner](TLoadMetaDataPresenter& p) {
    TLoadMetaDataWindow window(p, Owner);
    TDialogHost::Run(window);
  };
  return hooks;
}

void ShowMetadataEditor(IProjectApplication& App, QWidget* Owner) {
  // The scope supplies the project and is declared first, so it is destroyed last, after the
  // window and the presenter that work on it. Without a project nothing is opened.
  TEditorProjectScope scope(App);
  if (!scope.Project()) return;
  TMetadataEditorPresenter presenter(*scope.Project(), ProgramPresenterServices(), QtMetadataEditorHooks(Owner),
                                     App.CarrierSession());
  // Opened before the window is made, because the window's constructor already reads the page
  // values, the lists and the caption from the presenter.
  presenter.Open();
  TMetadataEditorWindow window(presenter, Owner);
  TDialogHost::Run(window);
}

}  // namespace zavek
