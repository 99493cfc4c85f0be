/*
 * Paints a header in up to two storeys: band captions in the upper half, column titles and check
 * boxes in the lower. Bands, titles and check states come from the rows model; under another model
 * the sections are painted by QHeaderView. Painting and mouse handling both place the box through
 * CheckRectIn, so a press is tested against the spot where the box was drawn. A tick goes back to
 * the model through setHeaderData.
 */
#include "ui/qt/HeaderView.h"

#include <algorithm>

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyleOptionHeader>

#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

THeaderView::THeaderView(QWidget* Parent) : QHeaderView(Qt::Horizontal, Parent) {
  // A QHeaderView made by hand starts with sections that take no clicks.
  setSectionsClickable(true);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Null without a model or with one of another class, which is why the callers check it first.
const TRowsModel* THeaderView::Rows() const { return qobject_cast<const TRowsModel*>(model()); }

bool THeaderView::HasBands() const { return Rows() && !Rows()->Rows().Bands().empty(); }

QSize THeaderView::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  // The band row gets the same height as the titles: a hint of 24 pixels becomes 48.
  if (HasBands()) size.setHeight(size.height() * 2);
  return size;
}

// Call it only when HasBands holds, as Rows is not checked here. Both column bounds are inclusive
// and the first band that fits wins. BandRect is left untouched when none does, so the caller
// should pass in a null rectangle to tell the cases apart.
QString THeaderView::BandOf(int LogicalIndex, QRect* BandRect, const QRect& Section) const {
  for (const TViewBand& band : Rows()->Rows().Bands()) {
    if (LogicalIndex < band.FirstColumn || LogicalIndex > band.LastColumn) continue;
    const int left = sectionViewportPosition(band.FirstColumn);
    // For a band over columns 1 to 3, each 80 wide with column 1 at x 100, the last starts at 260,
    // so right is 340 and the band 240 wide.
    const int right = sectionViewportPosition(band.LastColumn) + sectionSize(band.LastColumn);
    *BandRect = QRect(left, Section.top(), right - left, Section.height() / 2);
    return Qt8(band.Title);
  }
  return {};
}

QRect THeaderView::CheckRectIn(const QRect& Section) const {
  QStyleOptionButton option;
  const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
  // Only the size comes from the style; the box is set 4 pixels from the left edge and centred in
  // height.
  return QRect(Section.left() + 4, Section.center().y() - indicator.height() / 2, indicator.width(),
               indicator.height());
}

QRect THeaderView::CheckRect(int LogicalIndex) const {
  // A null check state means the column has no box, which is different from an unticked one.
  if (!Rows() || model()->headerData(LogicalIndex, Qt::Horizontal, Qt::CheckStateRole).isNull()) return {};
  QRect section(sectionViewportPosition(LogicalIndex), 0, sectionSize(LogicalIndex), height());
  // Only the top edge moves: in a header 48 high the section keeps rows 24 to 47, the same half
  // that paintSection leaves for the titles.
  if (HasBands()) section.setTop(height() / 2);
  return CheckRectIn(section);
}

void THeaderView::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const {
  if (!Rows()) return QHeaderView::paintSection(Painter, Rect, LogicalIndex);
  QRect titles = Rect;
  if (HasBands()) {
    // The band's caption over its columns: each of them paints its part of
    // one frame, the caption centred in the whole.
    QRect band;
    const QString caption = BandOf(LogicalIndex, &band, Rect);
    QStyleOptionHeader option;
    initStyleOption(&option);
    // A column under no band left the rectangle null and gets an empty frame of its own width.
    option.rect = band.isNull() ? QRect(Rect.left(), Rect.top(), Rect.width(), Rect.height() / 2) : band;
    option.section = LogicalIndex;
    Painter->save();
    // Without the clip each column would paint the whole band's frame and caption over its
    // neighbours.
    Painter->setClipRect(QRect(Rect.left(), Rect.top(), Rect.width(), Rect.height() / 2));
    style()->drawControl(QStyle::CE_HeaderSection, &option, Painter, this);
    Painter->drawText(option.rect, Qt::AlignCenter, caption);
    Painter->restore();
    titles.setTop(Rect.top() + Rect.height() / 2);
  }
  const QVariant check = model()->headerData(LogicalIndex, Qt::Horizontal, Qt::CheckStateRole);
  if (check.isNull() && FWrapTitles) {
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, LogicalIndex);
    option.rect = titles;
    // The title is taken out of the option so that the style draws the label without it; it is
    // drawn wrapped further down.
    const QString title = option.text;
    option.text.clear();
    style()->drawControl(QStyle::CE_HeaderSection, &option, Painter, this);
    style()->drawControl(QStyle::CE_HeaderLabel, &option, Painter, this);
    QRect text = titles.adjusted(3, 1, -3, -1);
    // The text stops short of the arrow: with its right edge at 96 and the arrow starting at 85,
    // it ends at 83.
    if (const QRect arrow = DrawSortArrow(Painter, option); !arrow.isNull())
      text.setRight(std::min(text.right(), arrow.left() - 2));
    Painter->drawText(text, Qt::AlignCenter | Qt::TextWordWrap, title);
    return;
  }
  if (check.isNull()) {
    QHeaderView::paintSection(Painter, titles, LogicalIndex);
    return;
  }
  // The section as the style draws it, its title right of the box.
  QStyleOptionHeader option;
  initStyleOption(&option);
  initStyleOptionForIndex(&option, LogicalIndex);
  option.rect = titles;
  style()->drawControl(QStyle::CE_HeaderSection, &option, Painter, this);
  QStyleOptionButton box;
  box.rect = CheckRectIn(titles);
  QStyleOptionHeader label = option;
  label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
  // With a box 14 wide in a section starting at 0, the box covers 4 to 17 and the title starts at
  // 21 or further right.
  label.rect.setLeft(std::max(label.rect.left(), box.rect.right() + 4));
  style()->drawControl(QStyle::CE_HeaderLabel, &label, Painter, this);
  box.state = QStyle::State_Enabled;
  switch (check.toInt()) {
    case Qt::Checked: box.state |= QStyle::State_On; break;
    case Qt::PartiallyChecked: box.state |= QStyle::State_NoChange; break;
    default: box.state |= QStyle::State_Off; break;
  }
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, Painter, this);
  DrawSortArrow(Painter, option);
}

QRect THeaderView::DrawSortArrow(QPainter* Painter, const QStyleOptionHeader& Section) const {
  // The sections drawn here piece by piece get the arrow the style's whole
  // section has, where the style puts it.
  if (Section.sortIndicator == QStyleOptionHeader::None) return {};
  QStyleOptionHeader arrow = Section;
  arrow.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &Section, this);
  style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, Painter, this);
  return arrow.rect;
}

void THeaderView::mousePressEvent(QMouseEvent* Event) {
  // A press beyond the last section gives -1, which must not reach CheckRect.
  const int section = logicalIndexAt(Event->position().toPoint());
  const QRect box = section >= 0 ? CheckRect(section) : QRect();
  // Two pixels around the box count as a hit. Such a press never reaches QHeaderView, so ticking
  // starts neither a sort nor a column resize.
  if (!box.isNull() && box.adjusted(-2, -2, 2, 2).contains(Event->position().toPoint())) {
    // A click ticks a partial or cleared box and clears a ticked one.
    const bool ticked = model()->headerData(section, Qt::Horizontal, Qt::CheckStateRole).toInt() == Qt::Checked;
    model()->setHeaderData(section, Qt::Horizontal, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    viewport()->update();
    return;
  }
  QHeaderView::mousePressEvent(Event);
}

}  // namespace zavek
