#pragma once
// The library's custom mouse cursors: resource names (without the "CURSOR_"
// prefix) and the fixed identifiers under which the user-interface layer
// keeps them, plus the display names of the standard cursors. The window
// program loads them at start-up through ICursorLoader.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zavek {

struct TCursorEntry {
  const char* Name;  // resource name without "CURSOR_"
  int32_t Id;
};

inline constexpr int CustomCursorCount = 159;
extern const std::array<TCursorEntry, CustomCursorCount> CustomCursors;

struct TCursorName {
  std::string Name;  // "CursorZoomIn"
  int32_t Id;
};

// The standard cursors of the user-interface layer, in their order.
const std::vector<TCursorName>& StandardCursorNames();
// "Cursor" and each "_"-separated part with its first letter upper-case and
// the rest lower-case: ZOOM_IN gives CursorZoomIn.
std::string CursorDisplayName(const char* resourceName);

// Implemented by the window program: loads the cursor group resource of that
// full name ("CURSOR_PAN") into its cursor table under the identifier.
class ICursorLoader {
 public:
  virtual ~ICursorLoader() = default;
  virtual bool LoadCursor(const std::string& resourceName, int32_t id) = 0;
};

// Loads every custom cursor and returns the name list (standard names, then
// the loaded ones). A missing resource raises EProgramStop with "Курсор "%s" в
// ресурсе отсутствует. Программа не может быть запущена" and the failure
// status EXIT_FAILURE: the program cannot be started.
std::vector<TCursorName> LoadProgramCursors(ICursorLoader& loader);

}  // namespace zavek
