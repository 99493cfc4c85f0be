// Forms stated as trees of rows, columns and grids get the Qt layouts a
// hand-built form has: the same nesting, names, margins and geometry.
#include <gtest/gtest.h>

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include "ui/qt/LayoutBuilder.h"

namespace zavek {
namespace {

using namespace layout;

// Builds forms from trees of layout parts and then looks into the Qt layouts that come out. A tree
// is a temporary: AttachTo() turns it into real layouts on the host within the same statement, and
// from then on the host owns the widgets. Widgets inside nested rows and grids also become
// children of the host, since a layout is no widget and cannot be a parent widget. Counts and
// casts are asserted before items are read, because a missing item would be a null pointer.
TEST(LayoutBuilder, NestsRowsInColumnsAndReparentsTheirWidgetsToTheHost) {
  QWidget host;
  QLabel* title = nullptr;
  auto* ok = New<QPushButton>("bOk", "Сохранить");
  auto* cancel = New<QPushButton>("bCancel", "Отмена");
  Column{
      Bind(title, New<QLabel>("cxLabel1", "Диаграмма")),
      Row{Stretch{2}, ok, Space{7}, cancel},
  }.AttachTo(&host);

  auto* column = qobject_cast<QVBoxLayout*>(host.layout());
  ASSERT_NE(column, nullptr);
  ASSERT_EQ(column->count(), 2);
  EXPECT_EQ(column->itemAt(0)->widget(), title);
  auto* row = qobject_cast<QHBoxLayout*>(column->itemAt(1)->layout());
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->count(), 4);
  EXPECT_NE(row->itemAt(0)->spacerItem(), nullptr);
  EXPECT_EQ(row->stretch(0), 2);
  EXPECT_EQ(row->itemAt(1)->widget(), ok);
  ASSERT_NE(row->itemAt(2)->spacerItem(), nullptr);
  EXPECT_EQ(row->itemAt(2)->spacerItem()->sizeHint().width(), 7);
  EXPECT_EQ(row->itemAt(3)->widget(), cancel);
  // Named inline, found by name, owned by the form.
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Диаграмма");
  EXPECT_EQ(host.findChild<QPushButton*>("bCancel"), cancel);
  EXPECT_EQ(ok->parentWidget(), &host);
}

// A part shown only sometimes is named null where it would stand: it takes
// no place and Qt is asked to add nothing null.
TEST(LayoutBuilder, PassesOverNullWidgetsAndLayoutsOfARowOrColumn) {
  QWidget host;
  QLabel* none = nullptr;
  // A null widget and a null layout are different types to the tree, so both are tried.
  QBoxLayout* noRow = nullptr;
  auto* text = New<QLabel>("text", "Текст");
  auto* ok = New<QPushButton>("ok", "Да");
  // Four entries give two items and the inner row's three give two. Later parts move up: text
  // stands at 0 although it is written second.
  Column{none, text, noRow, Row{none, Stretch{1}, ok}}.AttachTo(&host);
  QLayout* column = host.layout();
  ASSERT_EQ(column->count(), 2);
  EXPECT_EQ(column->itemAt(0)->widget(), text);
  QLayout* row = column->itemAt(1)->layout();
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->count(), 2);
  EXPECT_NE(row->itemAt(0)->spacerItem(), nullptr);
  EXPECT_EQ(row->itemAt(1)->widget(), ok);
}

TEST(LayoutBuilder, KeepsTheStyleMarginsOfTheOuterLayoutAndNoneInside) {
  QWidget host;
  Column{Row{New<QLabel>("a", "a")}, Grid{New<QLabel>("b", "b")}}.AttachTo(&host);
  const int styleMargin = host.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &host);
  // The margin is asked of the style, since it differs between styles. With a style margin of 0
  // the outer and inner layouts would look alike and the checks below would prove nothing.
  ASSERT_GT(styleMargin, 0);
  EXPECT_EQ(host.layout()->contentsMargins().left(), styleMargin);
  EXPECT_EQ(host.layout()->itemAt(0)->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(host.layout()->itemAt(1)->layout()->contentsMargins(), QMargins(0, 0, 0, 0));

  QWidget bare;
  // NoMargins and Spacing stand among the parts but set up the layout itself and take no place in
  // it.
  Row{New<QLabel>("c", "c"), NoMargins, Spacing{3}}.AttachTo(&bare);
  EXPECT_EQ(bare.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(bare.layout()->spacing(), 3);
  QWidget own;
  // QMargins takes left, top, right, bottom.
  Column{New<QLabel>("d", "d"), Margins{QMargins(1, 2, 3, 4)}}.AttachTo(&own);
  EXPECT_EQ(own.layout()->contentsMargins(), QMargins(1, 2, 3, 4));
}

TEST(LayoutBuilder, FillsGridCellsRowByRowWithSpansAndGaps) {
  QWidget host;
  auto* a = new QLabel("a");
  auto* b = new QLineEdit;
  auto* c = new QLabel("c");
  auto* d = new QLineEdit;
  auto* e = new QLabel("e");
  // Cells fill from the left and Br starts the next row. Row 0 has a in column 0 and b over
  // columns 1 and 2. In row 1 Space leaves column 0 empty, so c lands in column 1. In row 2 d
  // covers columns 0 to 2 and two rows, so e follows in column 3. The last four parts set up the
  // whole grid and take no cell.
  QGridLayout* grid = Grid{a, Span{b, 2}, Br{}, Space{}, c, Br{}, Span{d, 3, 2, Qt::AlignTop}, e,
                           HSpacing{10}, VSpacing{5}, RowStretch{2, 1}, ColumnStretch{1, 4}}
                          .AttachTo(&host);
  struct Case {
    QWidget* Widget;
    int Row, Column, Rows, Columns;
  };
  // Span names columns before rows, while these cases and Qt name rows first: Span{d, 3, 2} is
  // checked as 2 rows and 3 columns.
  const Case cases[] = {{a, 0, 0, 1, 1}, {b, 0, 1, 1, 2}, {c, 1, 1, 1, 1}, {d, 2, 0, 2, 3}, {e, 2, 3, 1, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Widget->metaObject()->className());
    const int index = grid->indexOf(k.Widget);
    ASSERT_GE(index, 0);
    // No expected value is -1, so a position that was not filled in cannot pass.
    int row = -1, column = -1, rows = -1, columns = -1;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    EXPECT_EQ(row, k.Row);
    EXPECT_EQ(column, k.Column);
    EXPECT_EQ(rows, k.Rows);
    EXPECT_EQ(columns, k.Columns);
  }
  EXPECT_EQ(grid->itemAt(grid->indexOf(d))->alignment(), Qt::AlignTop);
  EXPECT_EQ(grid->horizontalSpacing(), 10);
  EXPECT_EQ(grid->verticalSpacing(), 5);
  // Both stretch parts name the index first and the factor second: row 2 gets 1, column 1 gets 4.
  EXPECT_EQ(grid->rowStretch(2), 1);
  EXPECT_EQ(grid->columnStretch(1), 4);
}

TEST(LayoutBuilder, PutsFormRowsAsCaptionAndFieldOrAsOneWholeRow) {
  QWidget host;
  auto* heading = new QLabel("<b>Формат файла</b>");
  auto* codePage = new QLineEdit;
  auto* rowsLabel = new QLabel("Количество");
  auto* rows = new QLineEdit;
  // A bare widget takes the whole row. A Field given text makes its own label and ties it to the
  // field as its buddy; a Field given a label uses that one.
  QFormLayout* form = Form{heading, Field{"Кодировка", codePage}, Field{rowsLabel, rows}}.AttachTo(&host);
  ASSERT_EQ(form->rowCount(), 3);
  EXPECT_EQ(form->itemAt(0, QFormLayout::SpanningRole)->widget(), heading);
  auto* made = qobject_cast<QLabel*>(form->itemAt(1, QFormLayout::LabelRole)->widget());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->text(), "Кодировка");
  EXPECT_EQ(made->buddy(), codePage);
  EXPECT_EQ(form->itemAt(1, QFormLayout::FieldRole)->widget(), codePage);
  EXPECT_EQ(form->itemAt(2, QFormLayout::LabelRole)->widget(), rowsLabel);
  EXPECT_EQ(form->itemAt(2, QFormLayout::FieldRole)->widget(), rows);
}

TEST(LayoutBuilder, MakesGroupsTabsAndSplittersWithTheirNamesAndOrder) {
  QWidget host;
  auto* first = new QTreeView;
  auto* second = new QTreeView;
  QGroupBox* group = Group("RadioGroup1", "Перед записью", Column{New<QLabel>("x", "x")});
  // The first tab takes the tree itself as its page. The second wraps its row in a named widget,
  // so the tree inside has that page as its parent and not the tab widget.
  QTabWidget* tabs = Tabs("cxPageControl1", {{"Поля", first}, {"Правила", Widget("page", Row{second})}});
  QSplitter* split = Splitter("cxSplitter3", Qt::Horizontal, {group, tabs});
  // Grow carries the stretch factor of the widget it wraps, here 1.
  Column{Grow{split, 1}}.AttachTo(&host);
  EXPECT_EQ(group->objectName(), "RadioGroup1");
  EXPECT_EQ(group->title(), "Перед записью");
  ASSERT_NE(group->layout(), nullptr);
  EXPECT_EQ(tabs->objectName(), "cxPageControl1");
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(1), "Правила");
  EXPECT_EQ(tabs->widget(0), first);
  EXPECT_EQ(tabs->widget(1)->objectName(), "page");
  EXPECT_EQ(second->parentWidget(), tabs->widget(1));
  EXPECT_EQ(split->orientation(), Qt::Horizontal);
  EXPECT_EQ(split->widget(0), group);
  EXPECT_EQ(split->widget(1), tabs);
  EXPECT_EQ(qobject_cast<QBoxLayout*>(host.layout())->stretch(0), 1);
}

// The whole promise: the same form by hand and from the tree has the same
// geometry, so converting a window changes none of its pixels.
TEST(LayoutBuilder, GivesTheGeometryOfTheSameFormBuiltByHand) {
  // Must state the same form as fromTree below: the same object names, texts, spacing, span and
  // stretch. A change to one needs the same change in the other.
  const auto byHand = [] {
    auto* w = new QWidget;
    auto* outer = new QVBoxLayout(w);
    auto* label = new QLabel("Имя файла");
    label->setObjectName("l");
    outer->addWidget(label);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    auto* edit = new QLineEdit;
    edit->setObjectName("e");
    grid->addWidget(edit, 0, 0, 1, 2);
    auto* tree = new QTreeView;
    tree->setObjectName("t");
    outer->addLayout(grid);
    outer->addWidget(tree, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton("Сохранить");
    ok->setObjectName("b");
    buttons->addWidget(ok);
    outer->addLayout(buttons);
    return w;
  };
  const auto fromTree = [] {
    auto* w = new QWidget;
    Column{
        New<QLabel>("l", "Имя файла"),
        Grid{Span{New<QLineEdit>("e"), 2}, HSpacing{10}},
        Grow{New<QTreeView>("t"), 1},
        Row{Stretch{1}, New<QPushButton>("b", "Сохранить")},
    }.AttachTo(w);
    return w;
  };
  // Neither form has a parent, so these pointers own them and delete them with their children.
  std::unique_ptr<QWidget> hand(byHand()), tree(fromTree());
  for (QWidget* w : {hand.get(), tree.get()}) {
    w->resize(400, 300);
    w->show();
    // Lays the form out at once; otherwise the geometry could be read before Qt handles its posted
    // layout request.
    w->layout()->activate();
  }
  for (const char* name : {"l", "e", "t", "b"}) {
    SCOPED_TRACE(name);
    QWidget* a = hand->findChild<QWidget*>(name);
    QWidget* b = tree->findChild<QWidget*>(name);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // geometry() is relative to the parent, and all four widgets are direct children of their
    // form. The two windows may therefore stand at different places on the screen.
    EXPECT_EQ(a->geometry(), b->geometry());
  }
}

}  // namespace
}  // namespace zavek
