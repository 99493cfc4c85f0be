#pragma once
// The operation designer's link chart: the nodes of BuildChart laid out
// left to right (a level per column, children stacked, a parent centred on
// them) and drawn in their shapes; the root and data-set nodes grey with
// white bold text. A click on a node is reported by its position.
#include <functional>
#include <vector>

#include <QtWidgets/QGraphicsView>

#include "ui/presenters/operation/OperationChart.h"

class QComboBox;
class QGraphicsScene;
class QMimeData;

namespace zavek {

class TOperationChartView final : public QGraphicsView {
 public:
  explicit TOperationChartView(QWidget* Parent = nullptr);
  void SetNodes(const std::vector<TChartNode>& Nodes);
  // Node positions are recomputed: the default width follows the view.
  void SetNodeWidth(int Width);
  // The scene rectangle of each node, in node order.
  const std::vector<QRectF>& NodeRects() const { return FRects; }
  // The node under a point of the view; -1 for none.
  int NodeAt(const QPoint& ViewPoint) const;
  // The node a click of any mouse button selected last; -1 for none.
  int SelectedNode() const { return FSelected; }
  std::function<void(int Node)> OnNodeClicked;
  // The version combo directly under the root node, shown only with a
  // choice; the user's choice is reported by its item.
  void SetVersions(const TInstanceChoice& Choice);
  QComboBox* VersionCombo() const { return FVersion; }
  std::function<void(int Item)> OnVersionChosen;
  // A drop of the designer's own item: whether it is taken, and taking it.
  std::function<bool(const std::string& Mime, const std::string& Data)> OnCanDrop, OnDrop;
  // What a drag over the chart and a drop on it do with the data.
  bool CanTake(const QMimeData* Data) const;
  bool Take(const QMimeData* Data);

 protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  void Layout();
  void FitChart();
  QGraphicsScene* FScene;
  std::vector<TChartNode> FNodes;
  std::vector<QRectF> FRects;
  int FNodeWidth = 210;
  int FSelected = -1;
  QComboBox* FVersion = nullptr;
  void PlaceVersions();
};

}  // namespace zavek
