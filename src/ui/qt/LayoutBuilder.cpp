/*
 * Turns the declared trees of rows, columns, grids and forms into Qt layouts. A nested box, grid
 * or form becomes a QLayout as soon as it is wrapped in a TItem, so inner layouts exist before the
 * outer Make runs. Make then walks its entries in order, offers each to ApplySetting first and
 * adds the rest by the kind held in the variant. The items hold plain pointers to objects already
 * made, so a tree is meant for one Make or AttachTo: a second would add the same widgets again.
 */
#include "ui/qt/LayoutBuilder.h"

#include <cassert>

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>

namespace zavek::layout {

namespace {

// Joins several lambdas into one visitor for std::visit. A lambda naming the exact type wins over
// the generic one, so [](auto) catches only the kinds not listed.
template <class... F>
struct TOverload : F... {
  using F::operator()...;
};

// The settings every layout takes; false for an item that is not one.
bool ApplySetting(QLayout& Layout, const TItem::TWhat& What) {
  if (const auto* m = std::get_if<Margins>(&What)) {
    Layout.setContentsMargins(m->Value);
    return true;
  }
  // In a grid this sets both directions, so the order of items counts: HSpacing{8} followed by
  // Spacing{4} ends with 4 between the columns too.
  if (const auto* s = std::get_if<Spacing>(&What)) {
    Layout.setSpacing(s->Value);
    return true;
  }
  return false;
}

}  // namespace

// The layout is made here and has no parent until an outer layout or a widget takes it. Copying
// the entries into their vector copies only this pointer.
TItem::TItem(const TBox& Box) : FWhat(static_cast<QLayout*>(Box.Make())) {}
TItem::TItem(const TGrid& Grid) : FWhat(static_cast<QLayout*>(Grid.Make())) {}
TItem::TItem(const TForm& Form) : FWhat(static_cast<QLayout*>(Form.Make())) {}

QBoxLayout* TBox::Make() const {
  // The cast gives both branches one type; a QVBoxLayout* and a QHBoxLayout* have none in common
  // by themselves.
  QBoxLayout* box = FVertical ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
  for (const TEntry& e : FEntries) {
    const TItem::TWhat& what = e.Item.What();
    if (ApplySetting(*box, what)) continue;
    std::visit(TOverload{
                   [&](QWidget* W) {
                     if (W) box->addWidget(W, e.Factor, e.Align);
                   },
                   [&](QLayout* L) {
                     if (L) box->addLayout(L, e.Factor);
                   },
                   [&](Stretch S) { box->addStretch(S.Factor); },
                   [&](Space S) { box->addSpacing(S.Size); },
                   // A grid's settings mean nothing in a row or column.
                   [](auto) { assert(!"not an item of a row or column"); },
               },
               what);
  }
  return box;
}

QBoxLayout* TBox::AttachTo(QWidget* Widget) const {
  QBoxLayout* box = Make();
  // The widget takes over the layout and becomes the parent of the widgets in it. It must not have
  // a layout yet, as Qt does not replace one.
  Widget->setLayout(box);
  return box;
}

QGridLayout* TGrid::Make() const {
  auto* grid = new QGridLayout;
  // The next free cell. Grid{name, Span{file, 2}, Br{}, ok} puts name at (0, 0) and file at (0, 1)
  // over two columns, which moves column to 3; Br makes it (1, 0), where ok goes.
  int row = 0, column = 0;
  for (const TEntry& e : FEntries) {
    const TItem::TWhat& what = e.Item.What();
    if (ApplySetting(*grid, what)) continue;
    std::visit(TOverload{
                   [&](QWidget* W) {
                     // Only the column moves on, by the item's width. Cells that a taller item
                     // covers in later rows are stepped over with Space: Span{a, 1, 2}, b, Br{},
                     // Space{0}, c puts c at (1, 1).
                     grid->addWidget(W, row, column, e.Rows, e.Columns, e.Align);
                     column += e.Columns;
                   },
                   [&](QLayout* L) {
                     grid->addLayout(L, row, column, e.Rows, e.Columns, e.Align);
                     column += e.Columns;
                   },
                   // An empty cell.
                   [&](Space) { column += e.Columns; },
                   [&](Br) {
                     ++row;
                     column = 0;
                   },
                   [&](HSpacing S) { grid->setHorizontalSpacing(S.Value); },
                   [&](VSpacing S) { grid->setVerticalSpacing(S.Value); },
                   [&](RowStretch S) { grid->setRowStretch(S.Row, S.Factor); },
                   [&](ColumnStretch S) { grid->setColumnStretch(S.Column, S.Factor); },
                   [](auto) { assert(!"not an item of a grid"); },
               },
               what);
  }
  return grid;
}

QGridLayout* TGrid::AttachTo(QWidget* Widget) const {
  QGridLayout* grid = Make();
  Widget->setLayout(grid);
  return grid;
}

QFormLayout* TForm::Make() const {
  auto* form = new QFormLayout;
  for (const TEntry& e : FEntries) {
    // For a Field the entry's own Item is just a default Stretch, so the content has to come from
    // the Field.
    const TItem::TWhat& what = e.Row ? e.Row->Item.What() : e.Item.What();
    if (!e.Row && ApplySetting(*form, what)) continue;
    const auto* widget = std::get_if<QWidget*>(&what);
    const auto* layout = std::get_if<QLayout*>(&what);
    // With asserts compiled out, any other kind of item adds no row.
    assert((widget || layout) && "a form row holds a widget or a layout");
    if (!e.Row) {
      if (widget) form->addRow(*widget);
      else if (layout) form->addRow(*layout);
      continue;
    }
    // Given a text, Qt makes the label and ties it to a field widget as its buddy; a label of the
    // caller's is used as it stands.
    if (!e.Row->Label) {
      if (widget) form->addRow(e.Row->Text, *widget);
      else if (layout) form->addRow(e.Row->Text, *layout);
    } else {
      QWidget* label = e.Row->Label;
      if (widget) form->addRow(label, *widget);
      else if (layout) form->addRow(label, *layout);
    }
  }
  return form;
}

QFormLayout* TForm::AttachTo(QWidget* Widget) const {
  QFormLayout* form = Make();
  Widget->setLayout(form);
  return form;
}

QWidget* Widget(const char* ObjectName, const TBox& Box) {
  auto* w = new QWidget;
  // An empty name leaves the widget unnamed. The pointer itself is read, so it must not be null.
  if (*ObjectName) w->setObjectName(ObjectName);
  Box.AttachTo(w);
  return w;
}

QWidget* Widget(const char* ObjectName, const TGrid& Grid) {
  auto* w = new QWidget;
  if (*ObjectName) w->setObjectName(ObjectName);
  Grid.AttachTo(w);
  return w;
}

QGroupBox* Group(const char* ObjectName, const QString& Title, const TBox& Box) {
  auto* g = New<QGroupBox>(ObjectName, Title);
  Box.AttachTo(g);
  return g;
}

QGroupBox* Group(const char* ObjectName, const QString& Title, const TGrid& Grid) {
  auto* g = New<QGroupBox>(ObjectName, Title);
  Grid.AttachTo(g);
  return g;
}

QTabWidget* Tabs(const char* ObjectName, std::initializer_list<Tab> Pages) {
  auto* tabs = New<QTabWidget>(ObjectName);
  for (const Tab& t : Pages) tabs->addTab(t.Page, t.Caption);
  return tabs;
}

QSplitter* Splitter(const char* ObjectName, Qt::Orientation Orientation, std::initializer_list<QWidget*> Panes) {
  auto* s = New<QSplitter>(ObjectName, Orientation);
  for (QWidget* p : Panes) s->addWidget(p);
  return s;
}

}  // namespace zavek::layout
