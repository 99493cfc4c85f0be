#include "ui/qt/EditorStylesQt.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

#include "ui/presenters/common/Look.h"
#include "ui/qt/QtText.h"

namespace zavek {

QFont CellStyleFont(const TCellStyle& Style, const QFont& Base) {
  QFont f = Base;
  if (Style.FontFamily) f.setFamily(Qt8(ProgramFontFamily(Style.FontFamily)));
  f.setBold(Style.Bold);
  return f;
}

namespace {

// An arrow from left to right across the picture, in the colour given.
void DrawLinkArrow(QPainter& P, const QColor& Colour, bool Dashed, bool BothEnds) {
  QPen pen(Colour, 2);
  if (Dashed) pen.setStyle(Qt::DashLine);
  P.setPen(pen);
  P.drawLine(QPointF(2, 8), QPointF(13, 8));
  P.setPen(Qt::NoPen);
  P.setBrush(Colour);
  P.drawPolygon(QPolygonF({QPointF(15, 8), QPointF(10, 4), QPointF(10, 12)}));
  if (BothEnds) P.drawPolygon(QPolygonF({QPointF(1, 8), QPointF(6, 4), QPointF(6, 12)}));
}

}  // namespace

QIcon ArrowPicture(int Item) {
  if (Item < 1 || Item > kArrowPictureCount) return {};
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (Item) {
    case 1: DrawLinkArrow(p, QColor(0x1F, 0x6F, 0xC8), false, false); break;  // the kind-2 link
    case 2: DrawLinkArrow(p, QColor(0x2E, 0x8B, 0x3C), false, false); break;  // the kind-1 link
    case 3: DrawLinkArrow(p, QColor(0xC8, 0x7A, 0x10), false, true); break;   // the kind-3 link
    case 4: DrawLinkArrow(p, QColor(0x70, 0x70, 0x70), true, false); break;   // any other kind
    case 5: {  // a tick: in order
      p.setPen(QPen(QColor(0x2E, 0x8B, 0x3C), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
      break;
    }
    case 6: {  // a cross: in error
      p.setPen(QPen(QColor(0xB0, 0x20, 0x20), 2.4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(4, 4), QPointF(12, 12));
      p.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
    }
    case 7: {  // a warning triangle
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xE0, 0xA0, 0x10));
      p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(15, 14.5), QPointF(1, 14.5)}));
      p.setPen(QPen(Qt::black, 1.6));
      p.drawLine(QPointF(8, 5.5), QPointF(8, 10));
      p.drawPoint(QPointF(8, 12.5));
      break;
    }
    case 8: {  // a dot: not used in the run
      p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.2));
      p.setBrush(QColor(0xC8, 0xC8, 0xC8));
      p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
      break;
    }
  }
  p.end();
  return QIcon(pixmap);
}

std::vector<QIcon> ArrowPictures() {
  std::vector<QIcon> icons(1);
  for (int i = 1; i <= kArrowPictureCount; ++i) icons.push_back(ArrowPicture(i));
  return icons;
}

}  // namespace zavek
