#pragma once
// The look of every window: the Fusion style, DejaVu in place of the
// original's Tahoma and Courier New, and the palettes of the visual styles
// (ui/presenters/common/Look.h) the user chooses from.
#include <string>
#include <string_view>

#include <QtGui/QFont>

namespace zavek {

// Fusion, the program font and the style of that name ("Sapphire Kamri"
// when the name is unknown).
void ApplyProgramLook(std::string_view VisualStyle);
// Switches the palette of every window; false (nothing changed) for a name
// the program does not know.
bool ApplyVisualStyle(std::string_view Name);
// The name of the style in use.
const std::string& ActiveVisualStyle();

// The font of the original's family at a size in points (or, with a
// negative size, pixels), in our family.
QFont ProgramFont(std::string_view OriginalFamily, int Size);

}  // namespace zavek
