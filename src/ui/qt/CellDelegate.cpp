#include "ui/qt/CellDelegate.h"

#include <climits>

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QStyle>

#include "Common/kernel/DateTimeTextA.h"
#include "platform/FormatSettings.h"
#include "ui/presenters/common/DateEditor.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

namespace {

// Which kind of editor a widget is, kept on the widget itself.
constexpr const char* kKindProperty = "zavekEditorKind";

QDate QDateOfText(const std::string& Text) {
  TDateTime d;
  if (!TryTextToDateDMY(Text, d, FormatSettings().DateSeparator)) return QDate::currentDate();
  int y, m, day;
  DecodeDate(d, y, m, day);
  return QDate(y, m, day);
}

}  // namespace

void TCellDelegate::GiveEditMenu(QLineEdit& Line) {
  Line.setContextMenuPolicy(Qt::CustomContextMenu);
  QLineEdit* line = &Line;
  QObject::connect(line, &QWidget::customContextMenuRequested, line, [line](const QPoint& At) {
    QMenu menu(line);
    menu.setObjectName("PopupActionEdit");
    const bool writable = !line->isReadOnly();
    const bool selected = line->hasSelectedText();
    menu.addAction("Отменить", line, &QLineEdit::undo)->setEnabled(writable && line->isUndoAvailable());
    menu.addSeparator();
    menu.addAction("Вырезать", line, &QLineEdit::cut)->setEnabled(writable && selected);
    menu.addAction("Копировать", line, &QLineEdit::copy)->setEnabled(selected);
    menu.addAction("Вставить", line, &QLineEdit::paste)
        ->setEnabled(writable && !QGuiApplication::clipboard()->text().isEmpty());
    menu.addAction("Удалить", line, &QLineEdit::del)->setEnabled(writable && selected);
    menu.addSeparator();
    menu.addAction("Выделить все", line, &QLineEdit::selectAll)->setEnabled(!line->text().isEmpty());
    menu.exec(line->mapToGlobal(At));
  });
}

QWidget* TCellDelegate::CreateEditor(const TEditControlDescr& Descr, QWidget* Parent) {
  QWidget* editor = nullptr;
  switch (Descr.Kind) {
    case TEditControlDescr::ecEdit: editor = new QLineEdit(Qt8(Descr.Text), Parent); break;
    case TEditControlDescr::ecSpinEdit: {
      auto* spin = new QSpinBox(Parent);
      if (Descr.MinValue != Descr.MaxValue)
        spin->setRange(static_cast<int>(Descr.MinValue), static_cast<int>(Descr.MaxValue));
      else
        spin->setRange(INT_MIN, INT_MAX);
      spin->setValue(Qt8(Descr.Text).toInt());
      editor = spin;
      break;
    }
    case TEditControlDescr::ecComboBox: {
      auto* combo = new QComboBox(Parent);
      for (const auto& item : Descr.Items) combo->addItem(Qt8(item.Text), QVariant::fromValue<qlonglong>(item.Value));
      combo->setEditable(!Descr.DropDownList);
      if (Descr.ItemIndex >= 0)
        combo->setCurrentIndex(Descr.ItemIndex);
      else if (combo->isEditable())
        combo->setEditText(Qt8(Descr.Text));
      editor = combo;
      break;
    }
    case TEditControlDescr::ecCheckBox: {
      auto* check = new QCheckBox(Parent);
      check->setChecked(Descr.Text == "1");
      editor = check;
      break;
    }
    case TEditControlDescr::ecButtonedEdit: {
      auto* edit = new QLineEdit(Qt8(Descr.Text), Parent);
      if (Descr.RightButtonVisible) {
        QAction* button = edit->addAction(edit->style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                          QLineEdit::TrailingPosition);
        if (Descr.OnRightButton) {
          auto action = Descr.OnRightButton;
          QObject::connect(button, &QAction::triggered, edit, [edit, action] {
            const QRect r = edit->geometry();
            // The button may run a modal dialog, in whose loop the view
            // closes and deletes its editor: only a live one takes the text.
            const QPointer<QLineEdit> alive(edit);
            const std::string text = action({r.left(), r.top(), r.right(), r.bottom()});
            if (!alive) return;
            edit->setText(Qt8(text));
            edit->selectAll();
          });
        }
      }
      editor = edit;
      break;
    }
    case TEditControlDescr::ecDateEdit: {
      auto* date = new QDateEdit(QDateOfText(Descr.Text), Parent);
      date->setCalendarPopup(true);
      date->setDisplayFormat("dd.MM.yyyy");
      editor = date;
      break;
    }
  }
  if (editor) editor->setProperty(kKindProperty, static_cast<int>(Descr.Kind));
  // Every text an editor takes has the program's own edit commands.
  if (auto* line = qobject_cast<QLineEdit*>(editor)) GiveEditMenu(*line);
  else if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit()) GiveEditMenu(*combo->lineEdit());
  return editor;
}

std::string TCellDelegate::EditorText(const QWidget* Editor) {
  if (!Editor) return {};
  switch (static_cast<TEditControlDescr::TKind>(Editor->property(kKindProperty).toInt())) {
    case TEditControlDescr::ecEdit:
    case TEditControlDescr::ecButtonedEdit: return Std8(static_cast<const QLineEdit*>(Editor)->text());
    case TEditControlDescr::ecSpinEdit: return Std8(static_cast<const QSpinBox*>(Editor)->cleanText());
    case TEditControlDescr::ecComboBox: return Std8(static_cast<const QComboBox*>(Editor)->currentText());
    case TEditControlDescr::ecCheckBox: return static_cast<const QCheckBox*>(Editor)->isChecked() ? "1" : "0";
    case TEditControlDescr::ecDateEdit: {
      const QDate d = static_cast<const QDateEdit*>(Editor)->date();
      TDateTime value;
      if (!TryEncodeDate(d.year(), d.month(), d.day(), value)) return {};
      return TDateEditorPresenter::DateText(value);
    }
  }
  return {};
}

QWidget* TCellDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                                     const QModelIndex& Index) const {
  const auto* model = qobject_cast<const TRowsModel*>(Index.model());
  if (!model) return QStyledItemDelegate::createEditor(Parent, Option, Index);
  const std::optional<TEditControlDescr> descr = model->EditorOf(Index);
  if (!descr) return nullptr;
  QWidget* editor = CreateEditor(*descr, Parent);
  if (editor) editor->setAutoFillBackground(true);
  if (auto* line = qobject_cast<QLineEdit*>(editor);
      line && FButtonCellsReadOnly && descr->Kind == TEditControlDescr::ecButtonedEdit && descr->RightButtonVisible)
    line->setReadOnly(true);
  return editor;
}

void TCellDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const {
  // The description filled the editor with the value when it was made.
  if (!Editor->property(kKindProperty).isValid()) QStyledItemDelegate::setEditorData(Editor, Index);
}

void TCellDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const {
  if (!Editor->property(kKindProperty).isValid()) return QStyledItemDelegate::setModelData(Editor, Model, Index);
  Model->setData(Index, Qt8(EditorText(Editor)), Qt::EditRole);
}

bool TCellDelegate::eventFilter(QObject* Editor, QEvent* Event) {
  auto* editor = qobject_cast<QWidget*>(Editor);
  if (!editor || Event->type() != QEvent::KeyPress) return QStyledItemDelegate::eventFilter(Editor, Event);
  const auto* key = static_cast<const QKeyEvent*>(Event);
  // Ctrl+Enter presses the button of an edit with a button, as a click on
  // it does; the cell stays open for the pop-up it opens.
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::ControlModifier &&
      editor->property(kKindProperty).toInt() == TEditControlDescr::ecButtonedEdit) {
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->actions().isEmpty())
      line->actions().front()->trigger();
    return true;
  }
  if (!FRowKeysCommit) return QStyledItemDelegate::eventFilter(Editor, Event);
  const int delta = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? +1 : 0;
  if (delta == 0 || key->modifiers() != Qt::NoModifier) return QStyledItemDelegate::eventFilter(Editor, Event);
  // An open list or calendar takes its own keys.
  if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->view() && combo->view()->isVisible())
    return QStyledItemDelegate::eventFilter(Editor, Event);
  if (auto* date = qobject_cast<QDateEdit*>(editor); date && date->calendarWidget() && date->calendarWidget()->isVisible())
    return QStyledItemDelegate::eventFilter(Editor, Event);
  auto* view = qobject_cast<QAbstractItemView*>(parent());
  if (!view) return QStyledItemDelegate::eventFilter(Editor, Event);
  const QModelIndex at = view->currentIndex();
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
  // The view's own move, as the key gives it with no editor open.
  view->setFocus();
  if (at.isValid()) view->setCurrentIndex(at);
  QKeyEvent move(QEvent::KeyPress, key->key(), Qt::NoModifier);
  QCoreApplication::sendEvent(view, &move);
  return true;
}

void TCellDelegate::updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option,
                                         const QModelIndex&) const {
  // The cell's own bounds: the column's left and right, the row's top and
  // bottom.
  Editor->setGeometry(Option.rect);
}

}  // namespace zavek
