#pragma once
// The header of the windows' lists and trees: the column titles under the
// bands the rows give (a caption over several columns), and in a column
// whose header has a check box, a box with three states that ticks or
// clears every row of the column at once. It reads both from the item-model
// adapter (TRowsModel).
//
//   auto* header = new THeaderView(tree);
//   tree->setHeader(header);     // before setModel
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyleOptionHeader>

namespace zavek {

class TRowsModel;

class THeaderView final : public QHeaderView {
 public:
  explicit THeaderView(QWidget* Parent = nullptr);

  // Where a column's check box is drawn, in the header's coordinates; empty
  // for a column without one.
  QRect CheckRect(int LogicalIndex) const;

  QSize sizeHint() const override;
  // Titles too long for their column break into lines within the header's
  // height instead of being cut.
  void SetWrapTitles(bool Wrap) { FWrapTitles = Wrap; }

 protected:
  void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;
  void mousePressEvent(QMouseEvent* Event) override;

 private:
  const TRowsModel* Rows() const;
  bool HasBands() const;
  // The band over the column: its title and its whole width; an empty
  // title when none is.
  QString BandOf(int LogicalIndex, QRect* BandRect, const QRect& Section) const;
  QRect CheckRectIn(const QRect& Section) const;
  // The sort arrow of a section drawn by parts, when it is the sorted one;
  // where it went (empty when none).
  QRect DrawSortArrow(QPainter* Painter, const QStyleOptionHeader& Section) const;
  bool FWrapTitles = false;
};

}  // namespace zavek
