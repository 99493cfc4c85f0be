#pragma once
// The one delegate of the windows' lists and trees: it makes the in-place
// editor a cell's TEditControlDescr describes (an edit, a spin edit, a combo
// box, a check box, an edit with a button, a date) and hands the edited
// value back to the rows as text: a check box gives "0" or "1", a date the
// program's short date format, every other editor its text.
#include <string>

#include <QtWidgets/QStyledItemDelegate>

#include "vocabulary/CommentedObject.h"

class QLineEdit;

namespace zavek {

class TCellDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The editor of a description, filled with its value; a cell without a
  // description gets none.
  static QWidget* CreateEditor(const TEditControlDescr& Descr, QWidget* Parent);
  // The edit pop-up menu of an in-place text: "Отменить", "Вырезать",
  // "Копировать", "Вставить", "Удалить", "Выделить все", each enabled when
  // it can act, in place of the toolkit's own.
  static void GiveEditMenu(QLineEdit& Line);
  // The value of an editor this delegate made, as the rows take it.
  static std::string EditorText(const QWidget* Editor);

  // Ctrl+Enter in an edit with a button presses the button.
  // Up and Down in an editor (an open drop-down or calendar aside) commit
  // the value and move the view to the neighbouring row, as a property grid
  // is walked; off unless asked for.
  void SetRowKeysCommit(bool On) { FRowKeysCommit = On; }
  // The edits with a button take no typing: the button (or Ctrl+Enter)
  // opens the pop-up editor, whose confirmation writes the cell.
  void SetButtonCellsReadOnly(bool On) { FButtonCellsReadOnly = On; }

  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
  void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option,
                            const QModelIndex& Index) const override;

 protected:
  bool eventFilter(QObject* Editor, QEvent* Event) override;

 private:
  bool FRowKeysCommit = false;
  bool FButtonCellsReadOnly = false;
};

}  // namespace zavek
