/*
 * Draws the wait panel and drives it for the running work. ShowPanel puts a TWorkAnimatePanel on
 * the active window, DrawFrame hands it the texts and the step and paints at once, and HidePanel
 * lets it go. The strip is computed anew from the step by WorkAnimateFrame, so no pictures are
 * kept. The form owns the panel as its Qt parent, so FPanel can turn null between two calls; the
 * methods that use the panel test for that.
 */
#include "ui/qt/WorkAnimatePanel.h"

#include <algorithm>
#include <cmath>

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

#include "ui/qt/QtText.h"

namespace zavek {

namespace {

constexpr int kStripWidth = 150;
constexpr int kStripHeight = 13;
constexpr int kBlocks = 10;

// Linear blend per channel: t = 0 gives a, t = 1 gives b. Alpha is not carried over, so the result
// is opaque. The caller keeps t within 0 to 1.
QColor Mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t);
}

}  // namespace

QPixmap WorkAnimateFrame(int Step, const QPalette& Palette) {
  QPixmap frame(kStripWidth, kStripHeight);
  frame.fill(Qt::transparent);
  QPainter p(&frame);
  p.setRenderHint(QPainter::Antialiasing);
  // A wave of light runs along ten blocks, once round in the 24 frames.
  const double head = (Step % kWorkAnimateFrames) * double(kStripWidth) / kWorkAnimateFrames;
  const QColor idle = Palette.color(QPalette::Mid);
  const QColor lit = Palette.color(QPalette::Highlight);
  const double pitch = double(kStripWidth) / kBlocks;
  for (int i = 0; i < kBlocks; ++i) {
    const double centre = i * pitch + pitch / 2;
    double d = std::fabs(centre - head);
    // The strip is treated as a ring. With the head at 0 the last block's centre, 142.5, is 142.5
    // away one way but 7.5 the other, so it glows as brightly as the first block and the wave has
    // no jump at the ends.
    d = std::min(d, kStripWidth - d);
    // The light fades to nothing 2.5 blocks (37.5 pixels) from the head: a distance of 7.5 gives
    // 0.8, 22.5 gives 0.4, 37.5 and beyond give 0.
    const double t = std::max(0.0, 1.0 - d / (pitch * 2.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Mix(idle, lit, t));
    p.drawRoundedRect(QRectF(i * pitch + 2, 1, pitch - 4, kStripHeight - 2), 2, 2);
  }
  return frame;
}

TWorkAnimatePanel::TWorkAnimatePanel(QWidget* Parent) : QFrame(Parent) {
  setObjectName("WorkAnimate");
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setAutoFillBackground(true);
  resize(kWidth, kHeight);
}

void TWorkAnimatePanel::SetFrame(const QString& Caption, const QString& Elapsed, int Step) {
  FCaption = Caption;
  FElapsed = Elapsed;
  FStep = Step;
}

void TWorkAnimatePanel::paintEvent(QPaintEvent* Event) {
  QFrame::paintEvent(Event);
  QPainter p(this);
  const QRect r = contentsRect();
  const int textHeight = fontMetrics().height();
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(QRect(r.left(), r.top() + textHeight / 2, r.width(), textHeight), Qt::AlignCenter, FCaption);
  p.drawText(QRect(r.left(), r.bottom() - textHeight - textHeight / 2, r.width(), textHeight), Qt::AlignCenter,
             FElapsed);
  const QPixmap frame = WorkAnimateFrame(FStep, palette());
  p.drawPixmap(r.center().x() - frame.width() / 2, r.center().y() - frame.height() / 2, frame);
}

TQtWorkAnimateHook::~TQtWorkAnimateHook() { delete FPanel.data(); }

bool TQtWorkAnimateHook::CanAnimate() {
  return QApplication::activeWindow() != nullptr && !QCoreApplication::closingDown();
}

void TQtWorkAnimateHook::ShowPanel() {
  QWidget* form = QApplication::activeWindow();
  if (!form) return;
  // A panel left from an earlier ShowPanel is replaced, so the hook holds one at a time.
  delete FPanel.data();
  FPanel = new TWorkAnimatePanel(form);
  // The panel's corner a little left of and above the middle of the form, so
  // that the panel sits over it.
  FPanel->move(std::max(0, form->width() / 2 - 100), std::max(0, form->height() / 2 - 25));
  FPanel->show();
  FPanel->raise();
}

int TQtWorkAnimateHook::CaptionWidth(const std::string& Caption) {
  // Measured in the panel's own font once it exists, so the width agrees with what paintEvent
  // draws.
  const QFontMetrics m(FPanel ? FPanel->font() : QApplication::font());
  return m.horizontalAdvance(Qt8(Caption));
}

void TQtWorkAnimateHook::SetPanelWidth(int Width) {
  if (FPanel) FPanel->resize(Width, FPanel->height());
}

void TQtWorkAnimateHook::DrawFrame(const std::string& Caption, const std::string& Elapsed, int Step) {
  if (!FPanel) return;
  FPanel->SetFrame(Qt8(Caption), Qt8(Elapsed), Step);
  // The main thread is busy with the work the panel waits for: the frame is
  // painted now, not at the next turn of the loop.
  FPanel->repaint();
}

void TQtWorkAnimateHook::HidePanel() {
  if (!FPanel) return;
  FPanel->hide();
  // Deletion waits for the event loop; clearing FPanel now makes a later DrawFrame do nothing in
  // the meantime.
  FPanel->deleteLater();
  FPanel = nullptr;
}

}  // namespace zavek
