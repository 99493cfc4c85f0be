/*
 * Gives the whole application its style, font and colours. ApplyProgramLook sets all three, while
 * ApplyVisualStyle can be called again later to change the palette alone. Both build the palette
 * from a TVisualStyle found by name, and gActive records the last one applied.
 */
#include "ui/qt/QtLook.h"

#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleFactory>

#include "ui/presenters/common/Look.h"
#include "ui/qt/QtText.h"

namespace zavek {

namespace {

// Empty until ApplyVisualStyle first succeeds.
std::string gActive;

// Red is in the high byte of the low 24 bits: 0x336699 gives 51, 102, 153.
QColor Colour(TRgb Rgb) { return QColor((Rgb >> 16) & 0xFF, (Rgb >> 8) & 0xFF, Rgb & 0xFF); }

QPalette PaletteOf(const TVisualStyle& s) {
  QPalette p;
  p.setColor(QPalette::Window, Colour(s.Window));
  p.setColor(QPalette::WindowText, Colour(s.WindowText));
  p.setColor(QPalette::Base, Colour(s.Base));
  p.setColor(QPalette::AlternateBase, Colour(s.AlternateBase));
  p.setColor(QPalette::Text, Colour(s.Text));
  p.setColor(QPalette::Button, Colour(s.Button));
  p.setColor(QPalette::ButtonText, Colour(s.ButtonText));
  p.setColor(QPalette::Highlight, Colour(s.Highlight));
  p.setColor(QPalette::HighlightedText, Colour(s.HighlightedText));
  p.setColor(QPalette::Light, Colour(s.Light));
  // Derived from Light, as Shadow is from Dark below: darker(150) divides the brightness by 1.5,
  // so 150 becomes 100.
  p.setColor(QPalette::Midlight, Colour(s.Light).darker(105));
  p.setColor(QPalette::Mid, Colour(s.Mid));
  p.setColor(QPalette::Dark, Colour(s.Dark));
  p.setColor(QPalette::Shadow, Colour(s.Dark).darker(150));
  p.setColor(QPalette::ToolTipBase, Colour(s.ToolTipBase));
  p.setColor(QPalette::ToolTipText, Colour(s.ToolTipText));
  p.setColor(QPalette::Link, Colour(s.Link));
  p.setColor(QPalette::PlaceholderText, Colour(s.Mid));
  // Disabled texts grey, whatever the style.
  for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, r, Colour(s.Mid));
  return p;
}

}  // namespace

// The sign picks the unit: 10 means 10 points, -13 means 13 pixels.
QFont ProgramFont(std::string_view OriginalFamily, int Size) {
  QFont f(Qt8(ProgramFontFamily(OriginalFamily)));
  if (Size < 0)
    f.setPixelSize(-Size);
  else
    f.setPointSize(Size);
  return f;
}

bool ApplyVisualStyle(std::string_view Name) {
  const TVisualStyle* style = FindVisualStyle(Name);
  // Returns before anything is touched, so the palette and gActive stay in step.
  if (!style) return false;
  QApplication::setPalette(PaletteOf(*style));
  gActive = style->Name;
  return true;
}

const std::string& ActiveVisualStyle() { return gActive; }

void ApplyProgramLook(std::string_view VisualStyle) {
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setFont(ProgramFont("Tahoma", kProgramFontPoints));
  // An unknown name falls back to the default style.
  if (!ApplyVisualStyle(VisualStyle)) ApplyVisualStyle(kDefaultVisualStyle);
}

}  // namespace zavek
