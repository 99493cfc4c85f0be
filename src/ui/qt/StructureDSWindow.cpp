/*
 * Runs the dialog that describes a data file's structure: its fields, its text format and a
 * preview. The presenter holds the state; ShowValues copies it into the widgets, and ReadFormat
 * copies the format back when "Обновить" is pressed. FFilling keeps that filling from being taken
 * for the user's edits. The ways out ask the presenter first, and Finish closes the window only
 * when it gets a result, with FClosing letting the close through.
 */
#include "ui/qt/StructureDSWindow.h"

#include "platform/Exception.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "Common/kernel/EscapeCodec.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/presenters/designer/StructureDS.h"
#include "ui/qt/CellDelegate.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/LayoutBuilder.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

namespace {

// Escaping and unescaping share this set, so a delimiter that is shown and read back comes out the
// same.
constexpr TConvertStrKindSet kStructureWindowDelimKinds{cskCH9, cskCH10, cskCH13};

// The delimiter items are shown escaped ("\t"); a typed real tab counts as
// the same delimiter.
std::string StructureDelimiterOf(const QString& Shown) {
  // The codec is given CP1251 text while the window and the presenter use UTF-8, hence the
  // conversion on either side. The two shown characters "\t" become a single tab.
  return Cp1251ToUtf8(UnEscapeStr(Utf8ToCp1251(Std8(Shown)), kStructureWindowDelimKinds));
}

QString StructureDelimiterShown(const std::string& Delimiter) {
  return Qt8(Cp1251ToUtf8(EscapeStr(Utf8ToCp1251(Delimiter), kStructureWindowDelimKinds, false)));
}

// The combo is editable, so a delimiter that is not among the offered items can be typed.
QComboBox* StructureDelimiterCombo(const char* Name, QWidget* Parent) {
  auto* c = new QComboBox(Parent);
  c->setObjectName(Name);
  c->setEditable(true);
  for (const char* item : TStructureDSPresenter::kDelimiterItems) c->addItem(Qt8(item));
  return c;
}

}  // namespace

// FFields wraps rows that belong to the presenter, so the presenter must outlive the window.
TStructureDSWindow::TStructureDSWindow(TStructureDSPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowCloseButtonHint),
      FPresenter(Presenter),
      FFields(std::make_unique<TRowsModel>(Presenter.FieldRows())) {
  setObjectName("TwStructureDS");
  setWindowTitle(Qt8(TStructureDSPresenter::kCaption));
  resize(900, 560);

  using namespace layout;
  auto* pathCaption = new QLabel("Путь к  файлу", this);
  FPath = New<QLineEdit>("eFilePath", this);
  FPath->setReadOnly(true);
  auto* choose = New<QToolButton>("bFilePath", this);
  choose->setText("...");
  // The values are reloaded after the call whatever its outcome, since a new file can change the
  // path, format and preview together.
  connect(choose, &QToolButton::clicked, this, [this] {
    FPresenter.ChooseFile();
    ShowValues();
  });
  auto* left = new QTabWidget(this);
  left->addTab(BuildFieldTree(left), "Структура данных");
  left->addTab(BuildFormatPage(left), "Формат TXT файла");
  auto* right = new QTabWidget(this);
  right->addTab(BuildPreviewPage(right), "Содержимое файла");
  auto* split = new QSplitter(this);
  split->addWidget(left);
  split->addWidget(right);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);

  auto* ok = New<QPushButton>("bOk", "Ok", this);
  auto* cancel = New<QPushButton>("bCancel", "Отмена", this);
  // The buttons do not close the dialog themselves: the presenter may answer with no result, and
  // the window then stays open.
  connect(ok, &QPushButton::clicked, this, [this] { Finish(FPresenter.PressOk()); });
  connect(cancel, &QPushButton::clicked, this, [this] { Finish(FPresenter.PressCancel()); });
  Column{
      Row{pathCaption, Grow{FPath, 1}, choose},
      Grow{split, 1},
      Row{Stretch{1}, ok, cancel},
  }.AttachTo(this);
  // This comes last because it writes to widgets from the format and preview pages, which must
  // exist by now.
  ShowValues();
}

QTreeView* TStructureDSWindow::BuildFieldTree(QTabWidget* Pages) {
  FTree = new QTreeView(Pages);
  FTree->setObjectName("cxTreeEditDS");
  FTree->setRootIsDecorated(false);
  FTree->setHeader(new THeaderView(FTree));
  FTree->setItemDelegate(new TCellDelegate(FTree));
  FTree->setModel(FFields.get());
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  // The header has sections only after setModel, so the widths cannot be set earlier.
  for (int c = 0; c < FPresenter.FieldRows().ColumnCount(); ++c)
    FTree->header()->resizeSection(c, FPresenter.FieldRows().Column(c).Width);
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    QMenu menu(this);
    menu.addAction("Добавить")->setEnabled(false);  // no action of its own
    QAction* del = menu.addAction("Удалить");
    del->setEnabled(FTree->indexAt(At).isValid());
    // exec returns null when the menu is dismissed, so only a click on "Удалить" goes on.
    if (menu.exec(FTree->viewport()->mapToGlobal(At)) != del) return;
    std::vector<int> rows;
    // Deletes the whole selection, not just the row under the pointer. Plain row numbers are
    // collected first, because model indexes do not stay valid once rows are removed.
    for (const QModelIndex& i : FTree->selectionModel()->selectedRows()) rows.push_back(i.row());
    FPresenter.DeleteFields(rows);
  });
  return FTree;
}

// The TXT format's settings; an edit offers "Обновить".
QWidget* TStructureDSWindow::BuildFormatPage(QTabWidget* Pages) {
  using namespace layout;
  auto* format = new QWidget(Pages);
  FUpdate = new QPushButton("Обновить", format);
  FUpdate->setObjectName("cxButtonAutoUpdate");
  FPageCode = new QComboBox(format);
  FPageCode->setObjectName("cxDSParamEditorPageCode");
  for (const char* item : TStructureDSPresenter::kCodePages) FPageCode->addItem(Qt8(item));
  FDelimRecords = StructureDelimiterCombo("cxDSParamDelimRecords", format);
  FHeaderRows = new QSpinBox(format);
  FHeaderRows->setObjectName("cxDSParamTXTHeaderRowCount");
  // The box clamps to this range: a stored count of 150 would show as 100, and "Обновить" would
  // then read back 100.
  FHeaderRows->setRange(0, 100);
  // The radio buttons get a parent of their own, which is what makes them exclude each other.
  auto* parser = new QWidget(format);
  parser->setObjectName("cxDSParamTypeParser");
  FByDelimiter = new QRadioButton("по разделителю", parser);
  FByFormat = new QRadioButton("по описанию структуры", parser);
  Row{FByDelimiter, FByFormat, NoMargins}.AttachTo(parser);
  FDelimFields = StructureDelimiterCombo("cxDSParamDelimFields", format);
  FFormatDef = new QPlainTextEdit(format);
  FFormatDef->setObjectName("cxDSParamPersingMetaformat");
  FFormatDef->setMaximumHeight(80);
  auto* rowsLabel = new QLabel("Количество лидирующих записей с комментариями", format);
  rowsLabel->setWordWrap(true);
  Column{
      Grow{FUpdate, 0, Qt::AlignLeft},
      Form{
          new QLabel("<b>Формат файла</b>", format),
          Field{"Кодировка", FPageCode},
          Field{"Разделитель записей", FDelimRecords},
          new QLabel("<b>Формата записи</b>", format),
          Field{rowsLabel, FHeaderRows},
          Field{"Вариант разбора записи на параметры", parser},
          Field{"Разделитель параметров записи", FDelimFields},
          Field{"Описание структуры записи", FFormatDef},
      },
      Stretch{1},
  }.AttachTo(format);
  // Setting a widget from code emits the same signals as typing, so this handler does nothing
  // while ShowValues is filling.
  auto edited = [this] {
    if (FFilling) return;
    FPresenter.FormatEdited();
    FUpdate->setEnabled(true);
  };
  connect(FPageCode, &QComboBox::currentIndexChanged, this, edited);
  // The text signal is used for the delimiters because it reports typed text as well as a picked
  // item.
  connect(FDelimRecords, &QComboBox::currentTextChanged, this, edited);
  connect(FDelimFields, &QComboBox::currentTextChanged, this, edited);
  connect(FHeaderRows, &QSpinBox::valueChanged, this, edited);
  // Listening to one button of the exclusive pair is enough: it toggles on every switch, and a
  // second connection would report the same change twice.
  connect(FByDelimiter, &QRadioButton::toggled, this, edited);
  connect(FFormatDef, &QPlainTextEdit::textChanged, this, edited);
  connect(FUpdate, &QPushButton::clicked, this, [this] {
    // The widgets are read before the presenter updates, or it would work on the old format.
    // ShowValues then shows the outcome and sets the button's state again.
    ReadFormat();
    FPresenter.PressUpdate();
    ShowValues();
  });

  return format;
}

QWidget* TStructureDSWindow::BuildPreviewPage(QTabWidget* Pages) {
  using namespace layout;
  auto* content = new QWidget(Pages);
  FPreview = new QListWidget(content);
  FPreview->setObjectName("cxTreeListPreview");
  FPreview->setSelectionMode(QAbstractItemView::NoSelection);
  FPreview->setWordWrap(true);
  Column{new QLabel("Предварительный просмотр", content), Grow{FPreview, 1}}.AttachTo(content);
  return content;
}

// FFields is destroyed before the base class deletes FTree, so the view is detached from the model
// first.
TStructureDSWindow::~TStructureDSWindow() { FTree->setModel(nullptr); }

// Fills the widgets from the presenter, replacing any format edits not yet read. FFilling is
// raised throughout, so these changes do not count as edits and do not enable "Обновить".
void TStructureDSWindow::ShowValues() {
  FFilling = true;
  FPath->setText(Qt8(FPresenter.CurrFile()));
  const TStructureDSFormat& f = FPresenter.Format();
  FPageCode->setCurrentIndex(f.PageCode);
  // In an editable combo setCurrentText puts the text in the edit even when no item matches, so an
  // unusual delimiter is shown too.
  FDelimRecords->setCurrentText(StructureDelimiterShown(f.DelimRecords));
  FDelimFields->setCurrentText(StructureDelimiterShown(f.DelimFields));
  FHeaderRows->setValue(f.HeaderRows);
  // Both calls are needed. Qt ignores unticking the ticked button of an exclusive pair, so going
  // back to the delimiter variant takes effect only when the other button is ticked.
  FByFormat->setChecked(f.RegExParser);
  FByDelimiter->setChecked(!f.RegExParser);
  FFormatDef->setPlainText(Qt8(f.FormatDef));
  FUpdate->setEnabled(FPresenter.UpdateEnabled());
  FPreview->clear();
  for (const std::string& line : FPresenter.Preview()) FPreview->addItem(Qt8(line));
  FFilling = false;
}

void TStructureDSWindow::ReadFormat() {
  TStructureDSFormat& f = FPresenter.Format();
  // The index is -1 when no code page is selected; the first one is then taken.
  f.PageCode = std::max(0, FPageCode->currentIndex());
  f.DelimRecords = StructureDelimiterOf(FDelimRecords->currentText());
  f.HeaderRows = FHeaderRows->value();
  f.RegExParser = FByFormat->isChecked();
  f.DelimFields = StructureDelimiterOf(FDelimFields->currentText());
  f.FormatDef = Std8(FFormatDef->toPlainText());
}

// An empty result means the presenter wants the dialog to stay open.
void TStructureDSWindow::Finish(std::optional<int> Result) {
  if (!Result) return;
  // Set before done, so that a reject or close event arriving from here on goes to QDialog and
  // does not ask the presenter again.
  FClosing = true;
  done(*Result);
}

// Escape arrives here and is treated like "Отмена": the presenter is asked, and the dialog may
// stay open.
void TStructureDSWindow::reject() {
  if (FClosing) {
    QDialog::reject();
    return;
  }
  Finish(FPresenter.PressCancel());
}

void TStructureDSWindow::closeEvent(QCloseEvent* Event) {
  if (FClosing) {
    QDialog::closeEvent(Event);
    return;
  }
  // The close box asks as "Ok" does.
  Event->ignore();
  // The event has been refused, so the window goes away only if Finish receives a result and calls
  // done.
  Finish(FPresenter.PressOk());
}

bool ShowStructureDS(TMDDataSetKO& DataSet, const std::string& Path, QWidget* Owner) {
  IFileChooser* files = nullptr;
  // If the services cannot be had, the presenter is given a null chooser and the dialog still
  // opens.
  try {
    files = ProgramPresenterServices().Files;
  } catch (const Exception&) {
    files = nullptr;
  }
  TStructureDSPresenter presenter(DataSet, Path, files);
  // When Open fails no window is shown, and the caller gets false, as after a cancel.
  if (!presenter.Open()) return false;
  TStructureDSWindow window(presenter, Owner);
  return TDialogHost::Run(window) == mrOk;
}

}  // namespace zavek
