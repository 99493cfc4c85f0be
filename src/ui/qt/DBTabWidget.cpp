/*
 * Shows the database settings, the pages of tables and the links of the chosen table, all held by
 * TDBTabPresenter. ShowValues fills every widget from the presenter, and ReadValues carries the
 * entries back. Most fields send nothing while being typed in, so ReadValues has to run before the
 * presenter creates a script or changes the page. FFilling is set while the code fills widgets, so
 * that the tab bar's signals are not taken for the user's choice. The links are edited straight
 * through their own model, and only the creation script is refreshed after that.
 */
#include "ui/qt/DBTabWidget.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "services/FileRoutines.h"
#include "ui/presenters/editor/DBTab.h"
#include "ui/qt/CellDelegate.h"
#include "ui/qt/DataTypeFrameWidget.h"
#include "ui/qt/EditorStylesQt.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/LayoutBuilder.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

namespace {

QLineEdit* DBTabEdit(const char* Name, QWidget* Parent) {
  auto* e = new QLineEdit(Parent);
  e->setObjectName(Name);
  return e;
}

QSpinBox* DBTabSpin(const char* Name, int Max, QWidget* Parent) {
  auto* s = new QSpinBox(Parent);
  s->setObjectName(Name);
  s->setRange(0, Max);
  return s;
}

QPlainTextEdit* DBTabMemo(const char* Name, QWidget* Parent) {
  auto* m = new QPlainTextEdit(Parent);
  m->setObjectName(Name);
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The scripts indent their columns by tabs: four blanks wide, as an SQL
  // editor shows them.
  m->setTabStopDistance(4 * m->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  return m;
}

// Returns the box to be laid out, while the caller keeps its own pointer to Control. Laying
// Control out in the box makes the box its parent.
QWidget* DBTabLabelled(const char* Caption, QWidget* Control, QWidget* Parent) {
  auto* box = new QWidget(Parent);
  // The caption names its control, also to a screen reader.
  auto* label = new QLabel(Qt8(Caption), box);
  label->setBuddy(Control);
  layout::Column{label, layout::Grow{Control, 1}, layout::NoMargins, layout::Spacing{1}}.AttachTo(box);
  return box;
}

// The file-name field takes no character that a file name cannot hold.
class TDBFileNameFilter final : public QObject {
 public:
  using QObject::QObject;
  // Returning true swallows the key, and false lets the field have it. Only typing passes here;
  // pasted text does not, so UpdateActions tests the whole name again.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return QObject::eventFilter(Watched, Event);
    const QString text = static_cast<QKeyEvent*>(Event)->text();
    // Arrows and modifiers bring no text, and Backspace, Enter and the Ctrl shortcuts bring a
    // control character below the blank. They must pass, or the field could not be edited.
    if (text.isEmpty() || text.at(0).unicode() < ' ') return false;
    // Each character is tried as a file name of its own; blanks are refused before that test.
    return text.at(0).isSpace() || !IsValidFileName(Std8(text));
  }
};

}  // namespace

// The actions and all widgets must exist before ShowValues at the end, which fills them and then
// calls UpdateActions. Presenter is kept by reference and must outlive the widget.
TDBTabWidget::TDBTabWidget(TDBTabPresenter& Presenter, enumSessionType Level, QWidget* Parent)
    : QWidget(Parent), FPresenter(Presenter), FLinks(std::make_unique<TRowsModel>(Presenter.LinkRows())),
      FLevel(Level) {
  setObjectName("DBTabSheet");
  // "Предупреждения" flags a column named otherwise than its field with
  // one of the shared arrow pictures.
  FLinks->SetIcons(ArrowPictures());
  MakeActions();
  QGroupBox* settings = BuildSettingsPanel();
  // The table pages: a tab per data set over one set of table controls.
  FPageTables = new QTabBar(this);
  FPageTables->setObjectName("PageTables");
  FPageTables->setExpanding(false);
  // Rebuilding the tabs in ShowValues also changes the current one, and without the check that
  // would start a page change in the middle of filling. The index is -1 when the last tab goes.
  connect(FPageTables, &QTabBar::currentChanged, this, [this](int page) {
    if (!FFilling && page >= 0) SelectTablePage(page);
  });
  FTablePanel = new QWidget(this);
  auto* sub = new QTabWidget(FTablePanel);
  sub->setObjectName("PageControl1");
  sub->addTab(BuildTablePage(sub), "Таблица");
  sub->addTab(BuildOperationsPage(sub), "Операции");
  layout::Column{sub, layout::NoMargins}.AttachTo(FTablePanel);
  // An edited link can change the creation script. Only that memo is rewritten, because ShowValues
  // would discard what is typed in the other fields and not yet read.
  connect(FLinks.get(), &QAbstractItemModel::dataChanged, this, [this] {
    FFilling = true;
    FCreateSQL->setPlainText(Qt8(FPresenter.Table().CreateSQL));
    FFilling = false;
  });

  layout::Column{settings, FPageTables, layout::Grow{FTablePanel, 1}}.AttachTo(this);
  ShowValues();
}

void TDBTabWidget::MakeActions() {
  FCreate = new QAction("Создать SQL запрос", this);
  FCreate->setObjectName("ActionCreateSQL");
  FSave = new QAction("Сохранить SQL запрос", this);
  FSave->setObjectName("ActionSaveSQL");
  FSave->setEnabled(false);  // the command does nothing
  FDelete = new QAction("Удалить SQL запрос", this);
  FDelete->setObjectName("ActionDeleteSQL");
  // The typed values go to the presenter first, as the script is made from them, and ShowValues
  // then brings back what it made of them.
  connect(FCreate, &QAction::triggered, this, [this] {
    ReadValues();
    FPresenter.CreateSQL();
    ShowValues();
    // Still no settings means that nothing was created, so the file name is selected for typing
    // anew.
    if (!FPresenter.HasSettings()) {
      FFileName->selectAll();
      FFileName->setFocus();
    }
  });
  // The entries are not read first, so what was typed since the last reading is dropped when the
  // presenter's state is shown.
  connect(FDelete, &QAction::triggered, this, [this] {
    FPresenter.DeleteSQL();
    ShowValues();
  });
}

QGroupBox* TDBTabWidget::BuildSettingsPanel() {
  auto* settings = new QGroupBox(this);
  settings->setObjectName("Panel2");
  FFileName = DBTabEdit("FileName", settings);
  // The filter is a child of the field and is deleted with it.
  FFileName->installEventFilter(new TDBFileNameFilter(FFileName));
  // textEdited comes from the user's typing and not from setText, so ShowValues does not set it
  // off. The name goes over at each change because the create command depends on it.
  connect(FFileName, &QLineEdit::textEdited, this, [this](const QString& t) {
    FPresenter.SetFileName(Std8(t));
    UpdateActions();
  });
  FServerType = new QComboBox(settings);
  FServerType->setObjectName("DBServerType");
  for (const char* item : TDBTabPresenter::kServerTypes) FServerType->addItem(Qt8(item));
  FCheckingNum = DBTabEdit("CheckingNum", settings);
  FKORegNum = DBTabEdit("KORegNum", settings);
  FUserName = DBTabEdit("UserName", settings);
  FPassword = DBTabEdit("Password", settings);
  FPassword->setEchoMode(QLineEdit::Password);
  FDataBase = DBTabEdit("DataBase", settings);
  FServer = DBTabEdit("Server", settings);
  FMaxErrors = DBTabSpin("MaxErrors", 1000000000, settings);
  FRowsPerBatch = DBTabSpin("RowsPerBatch", 1000000000, settings);
  FKeepNulls = new QCheckBox("Оставлять Null", settings);
  FKeepNulls->setObjectName("KeepNulls");
  FTabLock = new QCheckBox("Блокировать таблицу", settings);
  FTabLock->setObjectName("TabLock");
  FDateFormat = DBTabEdit("DateFormat", settings);
  FDateFormat->setPlaceholderText("yyyy-mm-dd");
  FTimeFormat = DBTabEdit("TimeFormat", settings);
  FTimeFormat->setPlaceholderText("hh.mm.ss");
  FDateTimeFormat = DBTabEdit("DateTimeFormat", settings);
  FDateTimeFormat->setPlaceholderText("yyyy-mm-dd hh.mm.ss");
  // The order here is the order on the screen, row by row.
  const struct {
    const char* Caption;
    QWidget* Control;
  } cells[] = {{"Имя файла", FFileName},       {"Тип сервера", FServerType},     {"Номер проверки", FCheckingNum},
               {"Номер КО", FKORegNum},        {"Имя пользователя", FUserName},  {"Пароль", FPassword},
               {"База данных", FDataBase},     {"Адрес сервера", FServer},       {"Максимум ошибок", FMaxErrors},
               {"Строк в файле", FRowsPerBatch}, {"Формат даты", FDateFormat},   {"Формат времени", FTimeFormat},
               {"Формат даты времени", FDateTimeFormat}};
  // Four controls a row, the two switches after the fields.
  QGridLayout* grid = layout::Grid{layout::HSpacing{10}}.AttachTo(settings);
  int at = 0;
  for (const auto& c : cells) {
    // Position at becomes row at / 4 and column at % 4: the thirteenth control has at = 12 and
    // opens row 3. The two switches then take columns 1 and 2 of that row.
    grid->addWidget(DBTabLabelled(c.Caption, c.Control, settings), at / 4, at % 4);
    ++at;
  }
  grid->addWidget(FKeepNulls, at / 4, at % 4);
  ++at;
  grid->addWidget(FTabLock, at / 4, at % 4);
  return settings;
}

QWidget* TDBTabWidget::BuildTablePage(QTabWidget* Pages) {
  using namespace layout;
  auto* tablePage = new QWidget(Pages);
  FTableId = DBTabEdit("TableId", tablePage);
  FTableName = DBTabEdit("TableName", tablePage);
  FBadLen = DBTabSpin("TableBadFieldsLen", 100000, tablePage);
  // The two radio buttons share this box as their parent, so Qt lets only one be on. ReadValues
  // therefore needs to ask FRecreate alone.
  auto* mode = new QGroupBox("Перед записью", tablePage);
  mode->setObjectName("RadioGroup1");
  FRecreate = new QRadioButton("Пересоздавать таблицу (recreate)", mode);
  FAppend = new QRadioButton("Не очищать таблицу(дописывать)", mode);
  FRecreate->setObjectName("RadioRecreate");
  FAppend->setObjectName("RadioAppend");
  Column{FRecreate, FAppend}.AttachTo(mode);
  FDropIfEmpty = new QCheckBox("Удалить пустую таблицу", tablePage);
  FDropIfEmpty->setObjectName("DropIfEmpty");
  FBefore = DBTabMemo("BeforeCommand", tablePage);
  FCreateSQL = DBTabMemo("CreateSQL", tablePage);
  // The script is the presenter's product: it is shown here and never read back by ReadValues.
  FCreateSQL->setReadOnly(true);
  FAfter = DBTabMemo("AfterCommand", tablePage);
  FBefore->setMaximumHeight(4 * FBefore->fontMetrics().height());
  FAfter->setMaximumHeight(4 * FAfter->fontMetrics().height());
  // The commands around creation side by side, the script below them with
  // the room.
  Grid{
      DBTabLabelled("Префикс таблицы", FTableId, tablePage),
      DBTabLabelled("Имя таблицы", FTableName, tablePage),
      DBTabLabelled("Количество плохих записей", FBadLen, tablePage),
      Br{},
      Span{mode, 2},
      FDropIfEmpty,
      Br{},
      DBTabLabelled("Команда до создания таблицы", FBefore, tablePage),
      Span{DBTabLabelled("Команда после создания таблицы", FAfter, tablePage), 2},
      Br{},
      Span{DBTabLabelled("Команда создания таблицы", FCreateSQL, tablePage), 3},
      RowStretch{3, 1},
  }.AttachTo(tablePage);
  return tablePage;
}

QWidget* TDBTabWidget::BuildOperationsPage(QTabWidget* Pages) {
  auto* opPage = new QWidget(Pages);
  FTree = new QTreeView(opPage);
  FTree->setObjectName("cxTreeList1");
  FTree->setRootIsDecorated(false);
  FTree->setHeader(new THeaderView(FTree));
  FTree->setItemDelegate(new TCellDelegate(FTree));
  FTree->setModel(FLinks.get());
  FTree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  // The header gets its sections from the model, so the widths are set after setModel.
  for (int c = 0; c < FPresenter.LinkRows().ColumnCount(); ++c)
    FTree->header()->resizeSection(c, FPresenter.LinkRows().Column(c).Width);
  // A header click sorts the links by that column where it sorts.
  FTree->header()->setSectionsClickable(true);
  FTree->header()->setSortIndicatorShown(true);
  // -1 means that no column is sorted, and the links keep the presenter's order until the first
  // header click. Set before the connection below, it starts no sorting itself.
  FTree->header()->setSortIndicator(-1, Qt::AscendingOrder);
  connect(FTree->header(), &QHeaderView::sortIndicatorChanged, this, [this](int Column, Qt::SortOrder Order) {
    FPresenter.LinkRows().Sort(Column, Order == Qt::AscendingOrder);
  });
  // "Тип/Размерность" drops the data-type frame down below its cell.
  FTypeFrame = new TDataTypeFrameWidget(FPresenter.TypeFrame(), this);
  FTypeFrame->hide();
  // Called when the type frame closes. EndTypeEdit tells whether the script has to be shown again,
  // and the focus returns to the list so that the keyboard goes on working there.
  FPresenter.TypeFrame().OnClose = [this] {
    FTypeFrame->hide();
    if (FPresenter.EndTypeEdit()) {
      FFilling = true;
      FCreateSQL->setPlainText(Qt8(FPresenter.Table().CreateSQL));
      FFilling = false;
    }
    FTree->setFocus();
  };
  // Only the type column opens the frame; in the other columns a double click is left to the
  // tree's own editing.
  connect(FTree, &QTreeView::doubleClicked, this, [this](const QModelIndex& Cell) {
    if (Cell.column() == TDBLinkViewRows::kColumnType) OpenTypeFrame(Cell.row());
  });
  FBeforeAppend = DBTabMemo("BeforeAppendData", opPage);
  FAfterAppend = DBTabMemo("AfterAppendData", opPage);
  using namespace layout;
  Column{
      Grow{DBTabLabelled("Команда загрузки данных", FTree, opPage), 3},
      Grow{DBTabLabelled("Команда до загрузки данных", FBeforeAppend, opPage), 1},
      Grow{DBTabLabelled("Команда после загрузки данных", FAfterAppend, opPage), 1},
  }.AttachTo(opPage);
  return opPage;
}

// FLinks is a member and is gone before the child widgets are deleted, so the tree must let go of
// it here.
TDBTabWidget::~TDBTabWidget() {
  FTree->setModel(nullptr);
}

// Overwrites every entry, so anything typed and still needed must have been read before. It can be
// called again at any time, since the tabs are rebuilt from nothing.
void TDBTabWidget::ShowValues() {
  FFilling = true;
  const TDBTabSettings& s = FPresenter.Settings();
  FFileName->setText(Qt8(FPresenter.FileName()));
  // A file's own driver ("PG", "ORACLE") is offered beside the list's items,
  // so that reading the page back keeps it instead of the first item.
  int type = FServerType->findText(Qt8(s.DBServerType));
  // A type "PG" missing from the list gives -1, is appended and selected. The next call finds it
  // there, so it is not added twice.
  if (type < 0 && !s.DBServerType.empty()) {
    FServerType->addItem(Qt8(s.DBServerType));
    type = FServerType->count() - 1;
  }
  // An empty type also gives -1 and shows the first item, which ReadValues then returns as the
  // type.
  FServerType->setCurrentIndex(std::max(0, type));
  FCheckingNum->setText(Qt8(s.CheckingNum));
  FKORegNum->setText(Qt8(s.KORegNum));
  FUserName->setText(Qt8(s.UserName));
  FPassword->setText(Qt8(s.Password));
  FDataBase->setText(Qt8(s.DataBase));
  FServer->setText(Qt8(s.Server));
  FMaxErrors->setValue(s.MaxErrors);
  FRowsPerBatch->setValue(s.RowsPerBatch);
  FKeepNulls->setChecked(s.KeepNulls);
  FTabLock->setChecked(s.TabLock);
  FDateFormat->setText(Qt8(s.DateFormat));
  FTimeFormat->setText(Qt8(s.TimeFormat));
  FDateTimeFormat->setText(Qt8(s.DateTimeFormat));
  while (FPageTables->count() > 0) FPageTables->removeTab(0);
  // The first tab added becomes current by itself, so the presenter's active page is selected only
  // after all tabs are in.
  for (int p = 0; p < FPresenter.PageCount(); ++p) FPageTables->addTab(Qt8(FPresenter.PageCaption(p)));
  if (FPresenter.ActivePage() >= 0) FPageTables->setCurrentIndex(FPresenter.ActivePage());
  FPageTables->setVisible(FPresenter.PageCount() > 0);
  FTablePanel->setVisible(FPresenter.PageCount() > 0);
  const TDBTableControls& t = FPresenter.Table();
  FTableId->setText(Qt8(t.TableId));
  FTableName->setText(Qt8(t.TableName));
  FBadLen->setValue(t.TableBadFieldsLen);
  FRecreate->setChecked(t.Recreate);
  FAppend->setChecked(!t.Recreate);
  FDropIfEmpty->setChecked(t.DropIfEmpty);
  FBefore->setPlainText(Qt8(t.BeforeCommand));
  FCreateSQL->setPlainText(Qt8(t.CreateSQL));
  FAfter->setPlainText(Qt8(t.AfterCommand));
  FBeforeAppend->setPlainText(Qt8(t.BeforeAppendData));
  FAfterAppend->setPlainText(Qt8(t.AfterAppendData));
  // The file name is not in this list: it has to stay open for typing while the settings are
  // disabled, because the create command needs it.
  for (QWidget* w : std::initializer_list<QWidget*>{FServerType, FCheckingNum, FKORegNum, FUserName, FPassword,
                                                    FDataBase, FServer, FMaxErrors, FRowsPerBatch, FKeepNulls,
                                                    FTabLock, FDateFormat, FTimeFormat, FDateTimeFormat})
    w->setEnabled(FPresenter.ControlsEnabled());
  FFilling = false;
  UpdateActions();
}

// The counterpart of ShowValues. The table values go to the page the presenter holds as active, so
// this must run before SelectPage.
void TDBTabWidget::ReadValues() {
  TDBTabSettings& s = FPresenter.Settings();
  FPresenter.SetFileName(Std8(FFileName->text()));
  // currentText is the right item even for a driver outside the fixed list, as ShowValues has
  // added it.
  s.DBServerType = Std8(FServerType->currentText());
  s.CheckingNum = Std8(FCheckingNum->text());
  s.KORegNum = Std8(FKORegNum->text());
  s.UserName = Std8(FUserName->text());
  s.Password = Std8(FPassword->text());
  s.DataBase = Std8(FDataBase->text());
  s.Server = Std8(FServer->text());
  s.MaxErrors = FMaxErrors->value();
  s.RowsPerBatch = FRowsPerBatch->value();
  s.KeepNulls = FKeepNulls->isChecked();
  s.TabLock = FTabLock->isChecked();
  s.DateFormat = Std8(FDateFormat->text());
  s.TimeFormat = Std8(FTimeFormat->text());
  s.DateTimeFormat = Std8(FDateTimeFormat->text());
  TDBTableControls& t = FPresenter.Table();
  t.TableId = Std8(FTableId->text());
  t.TableName = Std8(FTableName->text());
  t.TableBadFieldsLen = FBadLen->value();
  t.Recreate = FRecreate->isChecked();
  t.DropIfEmpty = FDropIfEmpty->isChecked();
  t.BeforeCommand = Std8(FBefore->toPlainText());
  t.AfterCommand = Std8(FAfter->toPlainText());
  t.BeforeAppendData = Std8(FBeforeAppend->toPlainText());
  t.AfterAppendData = Std8(FAfterAppend->toPlainText());
}

// Going from page 0 to page 1, the fields still show page 0 when the signal comes. They are read
// into page 0, the presenter moves on, and page 1 is shown. In another order page 0's entries
// would be lost or land in page 1.
void TDBTabWidget::SelectTablePage(int Page) {
  ReadValues();
  FPresenter.SelectPage(Page);
  ShowValues();
}

// Returns false, with the frame left closed, when the row has no such cell or the presenter
// declines the edit.
bool TDBTabWidget::OpenTypeFrame(int Row) {
  // The choice of "Перед записью" counts as it is shown now.
  FPresenter.Table().Recreate = FRecreate->isChecked();
  const QModelIndex cell = FLinks->index(Row, TDBLinkViewRows::kColumnType);
  if (!cell.isValid() || !FPresenter.BeginTypeEdit(FPresenter.LinkRows().LinkOf(FLinks->KeyOf(cell)), FLevel))
    return false;
  // BeginTypeEdit has prepared the frame's presenter for this link, so the frame can be drawn only
  // now.
  FTypeFrame->Render();
  // The cell is scrolled into view first, since its place on the screen is measured in the next
  // step and the frame opens at its lower left corner.
  FTree->scrollTo(cell);
  FTypeFrame->OpenAt(FTree->viewport()->mapToGlobal(FTree->visualRect(cell).bottomLeft()));
  return true;
}

// Creating needs a name that is not empty and is valid as a whole; deleting needs settings that
// exist. Call it after any change to either.
void TDBTabWidget::UpdateActions() {
  FCreate->setEnabled(!FPresenter.FileName().empty() && IsValidFileName(FPresenter.FileName()));
  FDelete->setEnabled(FPresenter.HasSettings());
}

}  // namespace zavek
