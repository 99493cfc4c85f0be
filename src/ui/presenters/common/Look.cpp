/*
 * Answers two lookups from constant tables: a substitute for a font family, and a colour palette
 * by style name. FindVisualStyle searches the list that VisualStyles builds, so both hand out the
 * same objects.
 */
#include "ui/presenters/common/Look.h"

#include <algorithm>

#include "platform/AsciiCase.h"

namespace zavek {

namespace {

struct TFontSubstitute {
  const char* Original;
  const char* Ours;
};
constexpr TFontSubstitute kFonts[] = {
    {"Tahoma", "DejaVu Sans"}, {"MS Sans Serif", "DejaVu Sans"}, {"Segoe UI", "DejaVu Sans"},
    {"Courier New", "DejaVu Sans Mono"}, {"Consolas", "DejaVu Sans Mono"}};

// The blue-grey of the original's default style, and a plain light grey for
// the system one.
constexpr TVisualStyle kStyles[] = {
    {"Sapphire Kamri", 0xDCE4EE, 0x1E2A3A, 0xFFFFFF, 0xEEF2F7, 0x1E2A3A, 0xD2DCE8, 0x1E2A3A, 0x3A6EA5, 0xFFFFFF,
     0xF4F7FB, 0xA9B8CB, 0x6F819A, 0xFFFFE1, 0x1E2A3A, 0x1F4F8F},
    {"Windows", 0xF0F0F0, 0x000000, 0xFFFFFF, 0xF7F7F7, 0x000000, 0xE1E1E1, 0x000000, 0x0078D7, 0xFFFFFF, 0xFFFFFF,
     0xA0A0A0, 0x696969, 0xFFFFE1, 0x000000, 0x0066CC},
};

}  // namespace

std::string ProgramFontFamily(std::string_view OriginalFamily) {
  for (const TFontSubstitute& f : kFonts)
    if (AsciiSameText(OriginalFamily, f.Original)) return f.Ours;
  return std::string(OriginalFamily);
}

const std::vector<TVisualStyle>& VisualStyles() {
  // Built on the first call and constant afterwards, which keeps the pointers from FindVisualStyle
  // valid while the program runs.
  static const std::vector<TVisualStyle> styles = [] {
    std::vector<TVisualStyle> v(std::begin(kStyles), std::end(kStyles));
    // The views make this compare characters; comparing the bare pointers would order the styles
    // by address.
    std::sort(v.begin(), v.end(), [](const TVisualStyle& a, const TVisualStyle& b) {
      return std::string_view(a.Name) < std::string_view(b.Name);
    });
    return v;
  }();
  return styles;
}

// The match is exact, so "windows" finds nothing and the caller gets nullptr.
const TVisualStyle* FindVisualStyle(std::string_view Name) {
  for (const TVisualStyle& s : VisualStyles())
    if (Name == s.Name) return &s;
  return nullptr;
}

}  // namespace zavek
