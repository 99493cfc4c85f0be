/*
 * Checks the table of custom cursors, the display names made from its entries and the loading of
 * all cursors. A fake loader counts what it loads and can refuse one name, so both the full load
 * and the program stop are reached without real resources.
 */
#include "Common/CursorTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "TestSupport.h"

namespace zavek {
namespace {

TEST(CursorTable, HoldsTheCustomCursorsWithUniqueIdentifiers) {
  std::set<int32_t> ids;
  for (const TCursorEntry& e : CustomCursors) EXPECT_TRUE(ids.insert(e.Id).second) << e.Name;
  EXPECT_EQ(ids.size(), 159u);
  EXPECT_EQ(CustomCursors.front().Id, 100);
  EXPECT_STREQ(CustomCursors.back().Name, "NUMBER9");
  EXPECT_EQ(CustomCursors.back().Id, 299);
  EXPECT_EQ(StandardCursorNames().size(), 23u);
}

TEST(CursorTable, DisplayNamesCapitaliseEachPart) {
  EXPECT_EQ(CursorDisplayName("ZOOM_IN"), "CursorZoomIn");
  EXPECT_EQ(CursorDisplayName("PAN"), "CursorPan");
  EXPECT_EQ(CursorDisplayName("RESIZE_DIAGONAL_RIGHT_UP"), "CursorResizeDiagonalRightUp");
  EXPECT_EQ(CursorDisplayName("NUMBER1"), "CursorNumber1");
}

struct TLoader final : ICursorLoader {
  std::string missing;
  int loaded = 0;
  bool LoadCursor(const std::string& name, int32_t) override {
    if (name == missing) return false;
    ++loaded;
    return true;
  }
};

TEST(CursorTable, LoadsEveryCursorOrStopsTheProgram) {
  TLoader loader;
  auto names = LoadProgramCursors(loader);
  EXPECT_EQ(loader.loaded, 159);
  EXPECT_EQ(names.size(), 23u + 159u);
  // The 23 standard names come first in the result, so index 23 is the first custom cursor.
  EXPECT_EQ(names[23].Name, "CursorPan");
  // The loader is asked for names with CURSOR_ in front, which the table's own names, such as
  // NUMBER9, do not carry.
  loader.missing = "CURSOR_ZOOM_OUT";
  const TProgramStopSeen stop = ProgramStopOf([&] { LoadProgramCursors(loader); });
  EXPECT_TRUE(stop.Raised);
  EXPECT_EQ(stop.ExitCode, EXIT_FAILURE);
  EXPECT_EQ(stop.Text, "Курсор \"CURSOR_ZOOM_OUT\" в ресурсе отсутствует. Программа не может быть запущена");
}

}  // namespace
}  // namespace zavek
