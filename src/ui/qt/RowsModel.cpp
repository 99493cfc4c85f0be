/*
 * Translates between Qt's model indexes and the row keys of an IViewRows, which holds all row
 * data; only the icons are kept here. Each index carries its row's key as internal id, and the
 * invalid index stands for kRootRow. Views read through data, flags and the tree methods, and
 * edits go back through setData and setHeaderData. In the other direction the rows report their
 * changes through the observer methods at the end, which become Qt's model signals. The rows must
 * outlive the model.
 */
#include "ui/qt/RowsModel.h"

#include <stdexcept>
#include <thread>

#include <QtCore/QThread>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QApplication>

#include "ui/qt/QtText.h"

namespace zavek {

namespace {

// Left is the fallback for values outside the switch. AlignCenter already includes vertical
// centring, which the other two must add.
Qt::Alignment AlignmentOf(TCellAlign Align) {
  switch (Align) {
    case caRight: return Qt::AlignRight | Qt::AlignVCenter;
    case caCenter: return Qt::AlignCenter;
    case caLeft: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Red is in the high byte: 0xFF8000 gives 255, 128, 0.
QColor ColourOf(TRgb Rgb) { return QColor((Rgb >> 16) & 0xFF, (Rgb >> 8) & 0xFF, Rgb & 0xFF); }

}  // namespace

TRowsModel::TRowsModel(IViewRows& Rows, QObject* Parent) : QAbstractItemModel(Parent), FRows(Rows) {
  // FGuiThread has just been set to the constructing thread's id, so this check is what makes it
  // the GUI thread's. Throwing before SetObserver keeps the rows from holding a pointer to a model
  // that was never finished.
  if (!qApp || QThread::currentThread() != qApp->thread())
    throw std::logic_error("Модель строк окна вызвана не из потока окон.");
  FRows.SetObserver(this);
}

TRowsModel::~TRowsModel() {
  // Another observer may have taken this one's place meanwhile, and it must not be removed.
  if (FRows.Observer() == this) FRows.SetObserver(nullptr);
}

void TRowsModel::CheckThread() const {
  // The model is made on the GUI thread (checked there the Qt way); the
  // thread's id is the cheap check a view's layout of 100,000 rows makes
  // on every call.
  if (std::this_thread::get_id() != FGuiThread) throw std::logic_error("Модель строк окна вызвана не из потока окон.");
}

TRowKey TRowsModel::KeyOf(const QModelIndex& Index) const {
  return Index.isValid() ? static_cast<TRowKey>(Index.internalId()) : kRootRow;
}

// The row number is asked from the rows at each call, since inserts and removals shift it while
// the key stays with the row.
QModelIndex TRowsModel::IndexOfKey(TRowKey Row, int Column) const {
  if (Row == kRootRow) return {};
  return createIndex(FRows.IndexOf(Row), Column, static_cast<quintptr>(Row));
}

std::optional<TEditControlDescr> TRowsModel::EditorOf(const QModelIndex& Index) const {
  CheckThread();
  if (!Index.isValid()) return std::nullopt;
  return FRows.Editor(KeyOf(Index), Index.column());
}

QModelIndex TRowsModel::index(int Row, int Column, const QModelIndex& Parent) const {
  CheckThread();
  // Only cells of column 0 have children, as usual in Qt models; rowCount, hasChildren and
  // canFetchMore keep the same rule.
  if (Row < 0 || Column < 0 || Column >= FRows.ColumnCount() || Parent.column() > 0) return {};
  const TRowKey parent = KeyOf(Parent);
  if (Row >= FRows.RowCount(parent)) return {};
  return createIndex(Row, Column, static_cast<quintptr>(FRows.Row(parent, Row)));
}

// The parent index is in column 0, the default of IndexOfKey, and a top-level row's parent
// kRootRow becomes the invalid index.
QModelIndex TRowsModel::parent(const QModelIndex& Child) const {
  CheckThread();
  if (!Child.isValid()) return {};
  return IndexOfKey(FRows.ParentOf(KeyOf(Child)));
}

int TRowsModel::rowCount(const QModelIndex& Parent) const {
  CheckThread();
  if (Parent.column() > 0) return 0;
  return FRows.RowCount(KeyOf(Parent));
}

int TRowsModel::columnCount(const QModelIndex&) const {
  CheckThread();
  return FRows.ColumnCount();
}

// Rows still to be fetched count as children, or the view would offer no way to open a row and so
// start the fetch.
bool TRowsModel::hasChildren(const QModelIndex& Parent) const {
  CheckThread();
  if (Parent.column() > 0) return false;
  return FRows.HasChildren(KeyOf(Parent)) || FRows.CanFetchMore(KeyOf(Parent));
}

bool TRowsModel::canFetchMore(const QModelIndex& Parent) const {
  CheckThread();
  return Parent.column() <= 0 && FRows.CanFetchMore(KeyOf(Parent));
}

// Nothing is announced here; views learn of fetched rows through the observer methods below.
void TRowsModel::fetchMore(const QModelIndex& Parent) {
  CheckThread();
  FRows.FetchMore(KeyOf(Parent));
}

QVariant TRowsModel::data(const QModelIndex& Index, int Role) const {
  CheckThread();
  if (!Index.isValid()) return {};
  const TRowKey row = KeyOf(Index);
  const int column = Index.column();
  switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return Qt8(FRows.Text(row, column));
    case Qt::CheckStateRole:
      switch (FRows.Check(row, column)) {
        // An empty value means no check box at all, unlike Unchecked, which draws an empty one.
        case ccNone: return {};
        case ccUnchecked: return Qt::Unchecked;
        case ccChecked: return Qt::Checked;
        case ccPartial: return Qt::PartiallyChecked;
      }
      return {};
    case Qt::ForegroundRole:
      if (auto c = FRows.Foreground(row, column)) return QBrush(ColourOf(*c));
      return {};
    case Qt::BackgroundRole:
      if (auto c = FRows.Background(row, column)) return QBrush(ColourOf(*c));
      return {};
    case Qt::FontRole: {
      const bool bold = FRows.Bold(row, column), italic = FRows.Italic(row, column);
      // With no value the view uses its own font; a bold or italic cell starts from the
      // application's font instead.
      if (!bold && !italic) return {};
      QFont f = QApplication::font();
      f.setBold(bold);
      f.setItalic(italic);
      return f;
    }
    case Qt::DecorationRole: {
      const int icon = FRows.IconId(row, column);
      // An id outside the icon list, such as -1 or any id before SetIcons is called, shows no
      // icon.
      if (icon >= 0 && icon < static_cast<int>(FIcons.size())) return FIcons[icon];
      return {};
    }
    case Qt::TextAlignmentRole: return static_cast<int>(AlignmentOf(FRows.Column(column).Align));
    case Qt::ToolTipRole: {
      const std::string hint = FRows.Hint(row, column);
      if (hint.empty()) return {};
      return Qt8(hint);
    }
    default: return {};
  }
}

// Only a full tick counts as checked: Qt::Checked is 2, so a partial state, 1, clears the box. The
// view is told of a change only when the rows accept it, and only for this cell; DisplayRole is
// added because edited text is also the shown text.
bool TRowsModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  CheckThread();
  if (!Index.isValid()) return false;
  const TRowKey row = KeyOf(Index);
  bool changed = false;
  if (Role == Qt::CheckStateRole)
    changed = FRows.SetCheck(row, Index.column(), Value.toInt() == Qt::Checked);
  else if (Role == Qt::EditRole)
    changed = FRows.SetText(row, Index.column(), Std8(Value.toString()));
  if (changed) emit dataChanged(Index, Index, {Role, Qt::DisplayRole});
  return changed;
}

QVariant TRowsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  CheckThread();
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= FRows.ColumnCount()) return {};
  if (Role == Qt::DisplayRole) return Qt8(FRows.Column(Section).Title);
  if (Role == Qt::TextAlignmentRole) return static_cast<int>(AlignmentOf(FRows.Column(Section).Align));
  if (Role == Qt::ToolTipRole) {
    const std::string hint = FRows.ColumnHint(Section);
    return hint.empty() ? QVariant() : QVariant(Qt8(hint));
  }
  if (Role == Qt::CheckStateRole) {
    switch (FRows.HeaderCheck(Section)) {
      case ccNone: return {};
      case ccUnchecked: return Qt::Unchecked;
      case ccChecked: return Qt::Checked;
      case ccPartial: return Qt::PartiallyChecked;
    }
  }
  return {};
}

bool TRowsModel::setHeaderData(int Section, Qt::Orientation Orientation, const QVariant& Value, int Role) {
  CheckThread();
  if (Orientation != Qt::Horizontal || Role != Qt::CheckStateRole || Section < 0 || Section >= FRows.ColumnCount())
    return false;
  // A refusal by the rows ends here, before any signal, so the header keeps its old state.
  if (!FRows.SetHeaderCheck(Section, Value.toInt() == Qt::Checked)) return false;
  emit headerDataChanged(Orientation, Section, Section);
  // Every row's box of the column may have changed with it.
  if (const int rows = FRows.RowCount(kRootRow); rows > 0)
    emit dataChanged(index(0, Section), index(rows - 1, Section), {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags TRowsModel::flags(const QModelIndex& Index) const {
  CheckThread();
  if (!Index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const TRowKey row = KeyOf(Index);
  if (FRows.Check(row, Index.column()) != ccNone) f |= Qt::ItemIsUserCheckable;
  if (FRows.Editor(row, Index.column())) f |= Qt::ItemIsEditable;
  // Lets a view skip looking for children; a row that can still fetch some must not get this flag.
  if (!FRows.HasChildren(row) && !FRows.CanFetchMore(row)) f |= Qt::ItemNeverHasChildren;
  return f;
}

// The rows must call this before they insert and EndInsert afterwards, since Qt adjusts its stored
// indexes between the two. Qt takes an inclusive last row: First 3 and Count 2 give 3 to 4, so
// Count must be at least 1.
void TRowsModel::BeginInsert(TRowKey Parent, int First, int Count) {
  CheckThread();
  beginInsertRows(IndexOfKey(Parent), First, First + Count - 1);
}
void TRowsModel::EndInsert() { endInsertRows(); }
// Called while the rows are still there, so that views can let go of them before they disappear.
void TRowsModel::BeginRemove(TRowKey Parent, int First, int Count) {
  CheckThread();
  beginRemoveRows(IndexOfKey(Parent), First, First + Count - 1);
}
void TRowsModel::EndRemove() { endRemoveRows(); }
// Both corners lie in the same row, so one call covers a run of its columns. No roles are named,
// which makes views treat all of them as changed.
void TRowsModel::Changed(TRowKey Row, int FirstColumn, int LastColumn) {
  CheckThread();
  emit dataChanged(IndexOfKey(Row, FirstColumn), IndexOfKey(Row, LastColumn));
}
// A reset makes all indexes invalid, so views drop their selection and opened rows; the insert,
// remove and change calls keep them.
void TRowsModel::BeginReset() {
  CheckThread();
  beginResetModel();
}
void TRowsModel::EndReset() { endResetModel(); }

}  // namespace zavek
