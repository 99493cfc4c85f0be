#pragma once
// Windows state their layout as a tree of rows, columns and grids instead of
// a run of addWidget calls, so that the shape of a form reads from its code.
// Widgets are made and named inline; each item of the tree becomes the Qt
// layout item it names, with Qt's own defaults (a layout set on a widget
// keeps the style's margins, a nested one has none), so a form built here
// looks exactly like one built by hand.
//
//   using namespace zavek::layout;
//   Column{
//       Bind(FTitle, New<QLabel>("cxLabel1", "Диаграмма")),
//       Row{Stretch{1}, New<QPushButton>("Button2", "Создать"), Space{6}, cancel},
//       Grow{list, 1},
//       Group("Panel2", "Перед записью", Column{recreate, append}),
//       NoMargins, Spacing{4},
//   }.AttachTo(this);
//
// Grids fill their cells left to right; Br{} starts the next row and Span
// lets an item take more than one cell:
//
//   Grid{name, Span{file, 2}, Br{}, ok, cancel, ColumnStretch{1, 1}}.AttachTo(page);
//
// Forms are rows of a caption and its field; an item alone takes the whole
// row:
//
//   Form{heading, Field{"Кодировка", codePage}, Field{rowsLabel, rows}}.Make();
//
// A row or column passes over a null widget or layout: a part that a window
// shows only sometimes is made or left null and named in its place.
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <QtCore/QMargins>
#include <QtCore/QString>
#include <QtCore/Qt>

class QBoxLayout;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QLayout;
class QSplitter;
class QTabWidget;
class QWidget;

namespace zavek::layout {

// A widget of kind W made with Args and given its object name (the name the
// tests and the saved settings know it by; the accessible name stays Qt's).
template <class W, class... A>
W* New(const char* ObjectName, A&&... Args) {
  W* widget = new W(std::forward<A>(Args)...);
  widget->setObjectName(ObjectName);
  return widget;
}

// Keeps a made widget in the window's member as well, for use in the tree.
template <class W, class V>
V* Bind(W*& Into, V* Widget) {
  Into = Widget;
  return Widget;
}

// The layout's own settings, given among its items.
struct Margins {
  QMargins Value;
};
inline const Margins NoMargins{QMargins(0, 0, 0, 0)};
struct Spacing {
  int Value;
};
// For grids: the space between columns and between rows apart.
struct HSpacing {
  int Value;
};
struct VSpacing {
  int Value;
};
struct RowStretch {
  int Row;
  int Factor;
};
struct ColumnStretch {
  int Column;
  int Factor;
};

// Items that take no widget: a stretch with its factor, a fixed space, the
// start of a grid's next row.
struct Stretch {
  int Factor = 0;  // as QBoxLayout::addStretch: a stretch of factor 0 still takes the free room
};
struct Space {
  int Size;
};
struct Br {};

class TBox;
class TGrid;
class TForm;

// One entry of a layout: a widget, a layout made elsewhere or nested here,
// an item without a widget, or one of the layout's settings.
class TItem {
 public:
  TItem(QWidget* Widget) : FWhat(Widget) {}
  TItem(QLayout* Layout) : FWhat(Layout) {}
  TItem(const TBox& Box);
  TItem(const TGrid& Grid);
  TItem(const TForm& Form);
  TItem(Stretch S) : FWhat(S) {}
  TItem(Space S) : FWhat(S) {}
  TItem(Br B) : FWhat(B) {}
  TItem(Margins M) : FWhat(M) {}
  TItem(Spacing S) : FWhat(S) {}
  TItem(HSpacing S) : FWhat(S) {}
  TItem(VSpacing S) : FWhat(S) {}
  TItem(RowStretch S) : FWhat(S) {}
  TItem(ColumnStretch S) : FWhat(S) {}

  using TWhat = std::variant<QWidget*, QLayout*, Stretch, Space, Br, Margins, Spacing, HSpacing, VSpacing, RowStretch,
                             ColumnStretch>;
  const TWhat& What() const { return FWhat; }

 private:
  TWhat FWhat;
};

// A widget or layout with its stretch factor in a row or column, and with
// its alignment where one is given.
struct Grow {
  TItem Item;
  int Factor;
  Qt::Alignment Align = {};
};
// A grid item over Columns cells of its row and Rows rows down.
struct Span {
  TItem Item;
  int Columns;
  int Rows = 1;
  Qt::Alignment Align = {};
};

// A row or a column; its items in order.
class TBox {
 public:
  struct TEntry {
    TItem Item;
    int Factor = 0;
    Qt::Alignment Align = {};
    TEntry(Grow G) : Item(std::move(G.Item)), Factor(G.Factor), Align(G.Align) {}
    template <class T>
      requires std::is_constructible_v<TItem, const T&>
    TEntry(const T& Any) : Item(Any) {}
  };
  TBox(bool Vertical, std::initializer_list<TEntry> Entries) : FVertical(Vertical), FEntries(Entries) {}
  // A new layout of the items (the caller or its parent owns it).
  QBoxLayout* Make() const;
  // The layout, set on Widget; returns it.
  QBoxLayout* AttachTo(QWidget* Widget) const;

 private:
  bool FVertical;
  std::vector<TEntry> FEntries;
};

struct Row : TBox {
  Row(std::initializer_list<TEntry> Entries) : TBox(false, Entries) {}
};
struct Column : TBox {
  Column(std::initializer_list<TEntry> Entries) : TBox(true, Entries) {}
};

// A grid filled row by row.
class TGrid {
 public:
  struct TEntry {
    TItem Item;
    int Columns = 1;
    int Rows = 1;
    Qt::Alignment Align = {};
    TEntry(Span S) : Item(std::move(S.Item)), Columns(S.Columns), Rows(S.Rows), Align(S.Align) {}
    template <class T>
      requires std::is_constructible_v<TItem, const T&>
    TEntry(const T& Any) : Item(Any) {}
  };
  explicit TGrid(std::initializer_list<TEntry> Entries) : FEntries(Entries) {}
  QGridLayout* Make() const;
  QGridLayout* AttachTo(QWidget* Widget) const;

 private:
  std::vector<TEntry> FEntries;
};

struct Grid : TGrid {
  Grid(std::initializer_list<TEntry> Entries) : TGrid(Entries) {}
};

// A row of a form: its caption (a text, for which the form makes the label,
// or a label of the caller's) and its field.
// (Two members rather than a variant: g++ 12 at -O1 took the variant's
// moved QString for uninitialised.)
struct Field {
  QString Text;
  QWidget* Label = nullptr;
  TItem Item;
  Field(const char* Caption, TItem I) : Text(QString::fromUtf8(Caption)), Item(std::move(I)) {}
  Field(QWidget* CaptionLabel, TItem I) : Label(CaptionLabel), Item(std::move(I)) {}
};

class TForm {
 public:
  struct TEntry {
    std::optional<Field> Row;
    TItem Item = TItem(Stretch{});
    TEntry(Field F) : Row(std::move(F)) {}
    template <class T>
      requires std::is_constructible_v<TItem, const T&>
    TEntry(const T& Any) : Item(Any) {}
  };
  explicit TForm(std::initializer_list<TEntry> Entries) : FEntries(Entries) {}
  QFormLayout* Make() const;
  QFormLayout* AttachTo(QWidget* Widget) const;

 private:
  std::vector<TEntry> FEntries;
};

struct Form : TForm {
  Form(std::initializer_list<TEntry> Entries) : TForm(Entries) {}
};

// A plain widget holding the layout (a page, a panel of a splitter).
QWidget* Widget(const char* ObjectName, const TBox& Box);
QWidget* Widget(const char* ObjectName, const TGrid& Grid);
// A group box with its title (empty: none) holding the layout.
QGroupBox* Group(const char* ObjectName, const QString& Title, const TBox& Box);
QGroupBox* Group(const char* ObjectName, const QString& Title, const TGrid& Grid);

// A tab widget of its pages in order.
struct Tab {
  QString Caption;
  QWidget* Page;
};
QTabWidget* Tabs(const char* ObjectName, std::initializer_list<Tab> Pages);
// A splitter of its panes in order.
QSplitter* Splitter(const char* ObjectName, Qt::Orientation Orientation, std::initializer_list<QWidget*> Panes);

}  // namespace zavek::layout
