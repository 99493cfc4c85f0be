#pragma once
// The look of the windows as data: the fonts that stand in for the
// original's, and the visual styles the user chooses from, each a palette of
// ours over the Fusion style of the binding.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/presenters/common/ViewRows.h"  // TRgb

namespace zavek {

// "Tahoma" → "DejaVu Sans", "Courier New" → "DejaVu Sans Mono"; any other
// family stays itself.
std::string ProgramFontFamily(std::string_view OriginalFamily);
// The windows' own text size: Tahoma 8 of the original, in points.
constexpr int kProgramFontPoints = 9;

// The style the program starts with, and the system one beside it.
constexpr const char* kDefaultVisualStyle = "Sapphire Kamri";
constexpr const char* kSystemVisualStyle = "Windows";

struct TVisualStyle {
  const char* Name;
  TRgb Window, WindowText, Base, AlternateBase, Text, Button, ButtonText, Highlight, HighlightedText, Light, Mid,
      Dark, ToolTipBase, ToolTipText, Link;
};
// Every style the program knows, sorted by name.
const std::vector<TVisualStyle>& VisualStyles();
// The style of that name (exact, as the settings keep it); none when unknown.
const TVisualStyle* FindVisualStyle(std::string_view Name);

}  // namespace zavek
