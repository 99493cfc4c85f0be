/*
 * Draws a tree of nodes into a graphics scene and turns mouse presses and drops on it into
 * callbacks. New nodes, a new node width and a changed selection all go through Layout, which
 * rebuilds the scene from FNodes and ends in FitChart; that rescales the view and then has
 * PlaceVersions put the combo under the root. FRects runs parallel to FNodes in scene coordinates,
 * and both hit testing and the combo's place are read from it, so it is right only after a layout.
 * Callbacks are looked up when an event comes, so the owner may set them after construction.
 */
#include "ui/qt/OperationChartView.h"

#include <algorithm>

#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainterPath>
#include <QtGui/QTextDocument>
#include <QtGui/QTextOption>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsTextItem>

#include "ui/presenters/operation/OperationDrag.h"
#include "ui/qt/GuardedSlot.h"
#include "ui/qt/QtText.h"

namespace zavek {
namespace {

constexpr int kChartNodeHeight = 41;
constexpr int kChartIndent = 33;

// Index and key-field nodes are two units high, 82 against 41 for the other kinds.
int ChartNodeHeight(const TChartNode& Node) {
  return Node.Kind == TChartNodeKind::cnIndexes || Node.Kind == TChartNodeKind::cnKeyFields ? 2 * kChartNodeHeight
                                                                                           : kChartNodeHeight;
}

}  // namespace

TOperationChartView::TOperationChartView(QWidget* Parent) : QGraphicsView(Parent), FScene(new QGraphicsScene(this)) {
  setObjectName("dxOrgLink");
  setScene(FScene);
  setRenderHint(QPainter::Antialiasing);
  setFrameShape(QFrame::NoFrame);
  setMinimumSize(200, 200);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The combo is a child of the viewport, not a scene item, so FitChart's scaling leaves its text
  // size alone and PlaceVersions has to move it by hand.
  FVersion = new QComboBox(viewport());
  FVersion->setObjectName("cxComboBoxVersionDSBase");
  FVersion->setAccessibleName("Версия правил контроля");
  FVersion->setEditable(false);
  FVersion->setFrame(false);
  FVersion->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  FVersion->setStyleSheet("QComboBox { background: #808080; color: white; border: none; }");
  FVersion->hide();
  // Qt sends activated for the user's choice only, so SetVersions cannot trigger the callback by
  // setting the current item.
  connect(FVersion, qOverload<int>(&QComboBox::activated), this, Guarded([this](int Item) {
            if (OnVersionChosen) OnVersionChosen(Item);
          }));
}

void TOperationChartView::SetVersions(const TInstanceChoice& Choice) {
  const QSignalBlocker quiet(FVersion);
  FVersion->clear();
  for (const std::string& item : Choice.Items) FVersion->addItem(Qt8(item));
  // Set after the items are in, because clear and the first addItem change the current index
  // themselves.
  FVersion->setCurrentIndex(Choice.Selected);
  // The drop-down shows 1 to 10 lines: no items give 1, 25 items give 10.
  FVersion->setMaxVisibleItems(std::min<int>(10, std::max<int>(1, static_cast<int>(Choice.Items.size()))));
  FVersion->setVisible(Choice.Visible);
  PlaceVersions();
}

// The null check covers calls made before the constructor has created the combo. Without nodes
// there is no root to stand under.
void TOperationChartView::PlaceVersions() {
  if (!FVersion || FRects.empty()) return;
  // Under the root, as wide as it and a little over on both sides, or as
  // wide as its text where the chart leaves room, so that no choice is cut.
  const QRect root = mapFromScene(FRects[0]).boundingRect();
  // The room ends where the next level of the chart begins.
  int end = viewport()->width();
  for (size_t i = 0; i < FNodes.size() && i < FRects.size(); ++i)
    if (FNodes[i].Level == 1) end = std::min(end, mapFromScene(FRects[i]).boundingRect().left() - 4);
  const int room = std::max(0, end - (root.left() - 3));
  // With the root at 10 and 100 wide and the next level at 150, end is 146 and room 139. A text
  // 130 wide gets 130, one of 200 is held to 139, and one of 60 gets the root's 106.
  const int width = std::max(root.width() + 6, std::min(FVersion->sizeHint().width(), room));
  FVersion->setGeometry(root.left() - 3, root.bottom() + 1, width, FVersion->sizeHint().height());
}

void TOperationChartView::SetNodes(const std::vector<TChartNode>& Nodes) {
  // The selection is a position in the list, so it outlives a refill of the same length and is
  // dropped when the count changes.
  if (Nodes.size() != FNodes.size()) FSelected = -1;
  FNodes = Nodes;
  Layout();
}

void TOperationChartView::SetNodeWidth(int Width) {
  FNodeWidth = std::max(120, Width);
  Layout();
}

void TOperationChartView::resizeEvent(QResizeEvent* Event) {
  QGraphicsView::resizeEvent(Event);
  // Half the viewport after 80 pixels are set aside: 600 gives 260, while 200 would give 60 and is
  // raised to 120. A width set through SetNodeWidth therefore lasts until the next resize.
  const int Width = std::max(120, (viewport()->width() - 80) / 2);
  if (Width != FNodeWidth) SetNodeWidth(Width);
  else FitChart();
}

void TOperationChartView::Layout() {
  // This deletes the scene's items, so no pointer to one may be kept from one layout to the next.
  FScene->clear();
  FRects.assign(FNodes.size(), QRectF());
  if (FNodes.empty()) return;
  // Parent is used directly as an index, so it must be negative for a root or a position inside
  // FNodes.
  std::vector<std::vector<int>> Children(FNodes.size());
  for (size_t i = 0; i < FNodes.size(); ++i)
    if (FNodes[i].Parent >= 0) Children[static_cast<size_t>(FNodes[i].Parent)].push_back(static_cast<int>(i));
  // Leaves take the next free height; a parent sits in the middle of its
  // children.
  double NextY = 0;
  // Returns the node's vertical centre. Two leaves of height 41 get centres 20.5 and 78, and their
  // parent 49.25.
  std::function<double(int)> Place = [&](int n) -> double {
    const TChartNode& Node = FNodes[static_cast<size_t>(n)];
    const double W = Node.Shape == TChartShape::csDiamond ? FNodeWidth / 2.0 : FNodeWidth;
    const double H = ChartNodeHeight(Node);
    const double X = Node.Level * (FNodeWidth + kChartIndent);
    double Centre;
    if (Children[static_cast<size_t>(n)].empty()) {
      Centre = NextY + H / 2;
      NextY += H + kChartIndent / 2.0;
    } else {
      double First = 0, Last = 0;
      for (size_t c = 0; c < Children[static_cast<size_t>(n)].size(); ++c) {
        const double y = Place(Children[static_cast<size_t>(n)][c]);
        if (c == 0) First = y;
        Last = y;
      }
      Centre = (First + Last) / 2;
      // A parent can reach lower than its children: one 82 high over a single leaf of 41 is
      // centred at 20.5 and moves NextY from 57.5 to 78.
      NextY = std::max(NextY, Centre + H / 2 + kChartIndent / 2.0);
    }
    FRects[static_cast<size_t>(n)] = QRectF(X, Centre - H / 2, W, H);
    return Centre;
  };
  // Several roots share NextY, so their trees are stacked one below the other.
  for (size_t i = 0; i < FNodes.size(); ++i)
    if (FNodes[i].Parent < 0) Place(static_cast<int>(i));
  const QPen Line(QColor(80, 80, 80), 1);
  // Connectors are added before the nodes, since items of equal depth are painted in the order
  // they were added.
  for (size_t i = 0; i < FNodes.size(); ++i) {
    if (FNodes[i].Parent < 0) continue;
    const QRectF& a = FRects[static_cast<size_t>(FNodes[i].Parent)];
    const QRectF& b = FRects[i];
    const double MidX = a.right() + kChartIndent / 2.0;
    QPainterPath path(QPointF(a.right(), a.center().y()));
    path.lineTo(MidX, a.center().y());
    path.lineTo(MidX, b.center().y());
    path.lineTo(b.left(), b.center().y());
    FScene->addPath(path, Line);
  }
  for (size_t i = 0; i < FNodes.size(); ++i) {
    const TChartNode& Node = FNodes[i];
    const QRectF& r = FRects[i];
    const bool Grey = Node.Level <= 1 && Node.Kind != TChartNodeKind::cnIndexes && Node.Kind != TChartNodeKind::cnKeyFields &&
                      Node.Kind != TChartNodeKind::cnTerminal;
    const QBrush Fill = Grey ? QBrush(QColor(128, 128, 128)) : QBrush(QColor(255, 255, 225));
    const QPen Border(QColor(60, 60, 60), 1);
    QPainterPath shape;
    switch (Node.Shape) {
      case TChartShape::csRectangle: shape.addRect(r); break;
      case TChartShape::csRoundRect: shape.addRoundedRect(r, 12, 12); break;
      case TChartShape::csEllipse: shape.addEllipse(r); break;
      case TChartShape::csDiamond: {
        QPolygonF p;
        p << QPointF(r.center().x(), r.top()) << QPointF(r.right(), r.center().y())
          << QPointF(r.center().x(), r.bottom()) << QPointF(r.left(), r.center().y());
        shape.addPolygon(p);
        // addPolygon leaves the outline open; without this the edge back to the top would have no
        // border.
        shape.closeSubpath();
        break;
      }
    }
    // The selected node stands out by its border.
    FScene->addPath(shape, static_cast<int>(i) == FSelected ? QPen(QColor(0, 0, 200), 3) : Border, Fill);
    if (Node.Kind == TChartNodeKind::cnRoot) {
      // The loaded data set's arrow points at it from the right.
      const double y = r.center().y(), R = r.right();
      QPainterPath arrow(QPointF(R + 2, y));
      arrow.lineTo(R + 12, y);
      arrow.moveTo(R, y);
      arrow.lineTo(R + 8, y + 4);
      arrow.moveTo(R + 1, y);
      arrow.lineTo(R + 8, y - 4);
      FScene->addPath(arrow, Border);
    }
    if (Node.Text.empty()) continue;
    auto* text = FScene->addText(Qt8(Node.Text));
    QFont font = text->font();
    font.setBold(Grey);
    text->setFont(font);
    text->setDefaultTextColor(Grey ? Qt::white : Qt::black);
    // An ellipse narrows towards its ends, so 12% is kept free on each side: of 210, 25.2 twice,
    // leaving 159.6 for the text.
    const double Inset = Node.Shape == TChartShape::csEllipse ? r.width() * 0.12 : 4;
    text->setTextWidth(r.width() - 2 * Inset);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->document()->setDefaultTextOption(option);
    const QRectF box = text->boundingRect();
    // Text taller than its node starts at the node's top edge and runs over below, so its
    // beginning stays in place.
    text->setPos(r.left() + Inset, r.center().y() - std::min(box.height(), r.height()) / 2);
  }
  // Set anew each time because a scene's own rectangle grows with its items but does not shrink.
  FScene->setSceneRect(FScene->itemsBoundingRect().adjusted(-6, -6, 6, 6));
  FitChart();
}

void TOperationChartView::FitChart() {
  // The whole chart stays in view: scaled down when it is larger, never up.
  resetTransform();
  const QRectF r = sceneRect();
  const QSize v = viewport()->size();
  if (r.isEmpty() || v.isEmpty()) return;
  // A chart of 1000 by 500 in a viewport of 800 by 400 is scaled by 0.8. The transform was reset
  // first because scale multiplies what is already there.
  const double k = std::min({1.0, v.width() / r.width(), v.height() / r.height()});
  if (k < 1.0) scale(k, k);
  PlaceVersions();
}

// Tests the bounding rectangles, so the corner beside an ellipse or diamond counts as the node.
int TOperationChartView::NodeAt(const QPoint& ViewPoint) const {
  const QPointF at = mapToScene(ViewPoint);
  for (size_t i = 0; i < FRects.size(); ++i)
    if (FRects[i].contains(at)) return static_cast<int>(i);
  return -1;
}

void TOperationChartView::mousePressEvent(QMouseEvent* Event) {
  QGraphicsView::mousePressEvent(Event);
  // Any button selects the node under the pointer (none: no selection).
  const int Node = NodeAt(Event->pos());
  if (Node != FSelected) {
    FSelected = Node;
    Layout();
  }
  // The right button leaves the rest to the chart's pop-up menu.
  if (Event->button() == Qt::RightButton) return;
  // Called last, after the selection is drawn, so the callback may replace the nodes. A press on
  // the node already selected is reported again.
  if (Node >= 0 && OnNodeClicked) RunGuarded([&] { OnNodeClicked(Node); });
}

}  // namespace zavek

namespace zavek {
namespace {

// The first format of the drop that the designer reads, with its bytes.
bool ChartDropData(const QMimeData* Data, std::string& Mime, std::string& Bytes) {
  if (!Data) return false;
  if (Data->hasFormat(kOperationDragMime)) {
    Mime = kOperationDragMime;
    Bytes = Data->data(kOperationDragMime).toStdString();
    return true;
  }
  // The loop ends in its first pass: without the designer's own format the first one offered is
  // used, and with no formats at all the result is false.
  for (const QString& f : Data->formats()) {
    Mime = f.toStdString();
    Bytes = Data->data(f).toStdString();
    return true;
  }
  return false;
}

}  // namespace

bool TOperationChartView::CanTake(const QMimeData* Data) const {
  std::string mime, data;
  return ChartDropData(Data, mime, data) && OnCanDrop && OnCanDrop(mime, data);
}

bool TOperationChartView::Take(const QMimeData* Data) {
  std::string mime, data;
  return ChartDropData(Data, mime, data) && OnDrop && OnDrop(mime, data);
}

void TOperationChartView::dragEnterEvent(QDragEnterEvent* Event) {
  if (CanTake(Event->mimeData())) Event->acceptProposedAction();
  else Event->ignore();
}

// Overridden along with the enter event, since QGraphicsView would hand the moves to the scene.
void TOperationChartView::dragMoveEvent(QDragMoveEvent* Event) {
  if (CanTake(Event->mimeData())) Event->acceptProposedAction();
  else Event->ignore();
}

void TOperationChartView::dropEvent(QDropEvent* Event) {
  // Stays false unless Take returns true, so a drop that was not completed is ignored.
  bool taken = false;
  RunGuarded([&] { taken = Take(Event->mimeData()); });
  if (taken) Event->acceptProposedAction();
  else Event->ignore();
}

}  // namespace zavek
