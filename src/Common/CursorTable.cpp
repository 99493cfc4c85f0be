#include "Common/CursorTable.h"

#include <cstdlib>

#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

constexpr std::array<TCursorEntry, CustomCursorCount> CustomCursors = {{
    {"PAN", 100},
    {"PANNING", 101},
    {"ZOOM_IN", 102},
    {"ZOOM_OUT", 103},
    {"ADJUST", 104},
    {"MOVING", 105},
    {"HOT_LINK", 106},
    {"MASTER_PAN", 107},
    {"MASTER_PANNING", 108},
    {"MASTER_SELECT", 109},
    {"SELECT", 110},
    {"SELECT_PLUS", 111},
    {"SELECT_MINUS", 112},
    {"SELECT_XOR", 113},
    {"ROTATE", 114},
    {"ROTATING", 115},
    {"MOVE", 116},
    {"COPY", 117},
    {"SELECTING", 118},
    {"FORMAT", 119},
    {"SERVICE", 120},
    {"SWITCH", 121},
    {"SHORT_CIRCUIT", 122},
    {"DATA", 123},
    {"FORMAT_MULTI", 124},
    {"MEASURE_DISTANCE", 125},
    {"MEASURE_SQUARE", 126},
    {"INFO", 127},
    {"HINT", 128},
    {"DELETE", 129},
    {"SELECT_NEXT", 130},
    {"SELECT_NEXT_LAYER", 131},
    {"NETWORK", 132},
    {"TURN", 133},
    {"GOAL", 134},
    {"CUT", 135},
    {"CUT_RECT", 136},
    {"CUT_LINE", 137},
    {"VIDEO_ROW", 140},
    {"VIDEO_ROW_PLAY", 141},
    {"ARROW_UP", 142},
    {"ARROW_DOWN", 143},
    {"ARROW_LEFT", 144},
    {"ARROW_RIGHT", 145},
    {"CUT_NODE", 146},
    {"CUT_SEGMENT", 147},
    {"SIGHT", 148},
    {"MEASURE_ANGLE", 149},
    {"MEASURE_PICKET", 150},
    {"FLIP_TRIANGLES", 151},
    {"ADD_POINT_XYZ", 152},
    {"DERRICK", 153},
    {"SHEET", 154},
    {"TREE", 155},
    {"TRIANGLE_PAINT", 156},
    {"DRAG_PLUS", 157},
    {"DRAG_INSERT_BEFORE", 158},
    {"DRAG_INSERT_AFTER", 159},
    {"EYE", 160},
    {"LOCK", 161},
    {"UNLOCK", 162},
    {"NONE", 163},
    {"NONE_SMALL", 164},
    {"ACCEPT", 165},
    {"SELECT_CHECK", 166},
    {"TEXT", 167},
    {"POINT", 170},
    {"MULTIPOINT", 171},
    {"LINE", 172},
    {"POLYLINE", 173},
    {"CIRCLE", 174},
    {"FILL_CIRCLE", 175},
    {"ELLIPSE", 176},
    {"FILL_ELLIPSE", 177},
    {"POLYGON", 178},
    {"FILL_POLYGON", 179},
    {"RECTANGLE", 180},
    {"FILL_RECTANGLE", 181},
    {"RESIZE_VERTICAL", 182},
    {"RESIZE_HORIZONTAL", 183},
    {"RESIZE_DIAGONAL_RIGHT_UP", 184},
    {"RESIZE_DIAGONAL_RIGHT_DOWN", 185},
    {"ROTATE_SIMPLE", 186},
    {"ROTATE_BOTTOM", 187},
    {"ROTATE_TOP", 188},
    {"ROTATE_LEFT", 189},
    {"ROTATE_LEFT_TOP", 190},
    {"ROTATE_LEFT_BOTTOM", 191},
    {"ROTATE_RIGHT", 192},
    {"ROTATE_RIGHT_TOP", 193},
    {"ROTATE_RIGHT_BOTTOM", 194},
    {"PAINT", 195},
    {"PEN", 196},
    {"AIR_PEN", 197},
    {"DROPPER", 198},
    {"BRUSH", 199},
    {"ERASER", 200},
    {"MAGIC", 201},
    {"FINGER_TIPS", 202},
    {"SCISSORS", 203},
    {"SMUDGE", 204},
    {"STAMP", 205},
    {"CLIP_AREA", 208},
    {"CLIP_NODES", 209},
    {"CLIP_NODES_MOVE", 210},
    {"CLIP_NODES_MOVING", 211},
    {"CLIP_CIRCLE", 212},
    {"CLIP_CIRCLE_MINUS", 213},
    {"CLIP_CIRCLE_PLUS", 214},
    {"CLIP_CIRCLE_XOR", 215},
    {"CLIP_ELLIPSE", 216},
    {"CLIP_ELLIPSE_MINUS", 217},
    {"CLIP_ELLIPSE_PLUS", 218},
    {"CLIP_ELLIPSE_XOR", 219},
    {"CLIP_RECT", 220},
    {"CLIP_RECT_MINUS", 221},
    {"CLIP_RECT_PLUS", 222},
    {"CLIP_RECT_XOR", 223},
    {"CLIP_POLYGON", 224},
    {"CLIP_POLYGON_MINUS", 225},
    {"CLIP_POLYGON_PLUS", 226},
    {"CLIP_POLYGON_XOR", 227},
    {"RESIZE", 230},
    {"SHEAR", 231},
    {"SHEAR_TOP_LEFT", 232},
    {"SHEAR_TOP_RIGHT", 233},
    {"SHEAR_BOTTOM_LEFT", 234},
    {"SHEAR_BOTTOM_RIGHT", 235},
    {"SHEAR_LEFT_UP", 236},
    {"SHEAR_LEFT_DOWN", 237},
    {"SHEAR_RIGHT_UP", 238},
    {"SHEAR_RIGHT_DOWN", 239},
    {"AIM", 240},
    {"AIM_MINUS", 241},
    {"AIM_PLUS", 242},
    {"AIM_XOR", 243},
    {"AIM_CHECK", 244},
    {"AIM_ACCEPT", 245},
    {"AIM_DELETE", 246},
    {"CROSSING", 250},
    {"AFFINE_MAP_ROTATION", 260},
    {"AFFINE_MAP_AXES_ANGLE", 261},
    {"AFFINE_MAP_OFFSET", 262},
    {"AFFINE_MAP_RATIO", 263},
    {"AFFINE_MAP_SCALE", 264},
    {"AFFINE_LAYER_ROTATION", 265},
    {"AFFINE_LAYER_AXES_ANGLE", 266},
    {"AFFINE_LAYER_OFFSET", 267},
    {"AFFINE_LAYER_RATIO", 268},
    {"AFFINE_LAYER_SCALE", 269},
    {"NUMBER1", 291},
    {"NUMBER2", 292},
    {"NUMBER3", 293},
    {"NUMBER4", 294},
    {"NUMBER5", 295},
    {"NUMBER6", 296},
    {"NUMBER7", 297},
    {"NUMBER8", 298},
    {"NUMBER9", 299},
}};

const std::vector<TCursorName>& StandardCursorNames() {
  static const std::vector<TCursorName> names = {
      {"CursorDefault", 0},     {"CursorNone", -1},       {"CursorArrow", -2},       {"CursorCross", -3},
      {"CursorIBeam", -4},      {"CursorSize", -22},      {"CursorSizeNESW", -6},    {"CursorSizeNS", -7},
      {"CursorSizeNWSE", -8},   {"CursorSizeWE", -9},     {"CursorUpArrow", -10},    {"CursorHourGlass", -11},
      {"CursorDrag", -12},      {"CursorNoDrop", -13},    {"CursorHSplit", -14},     {"CursorVSplit", -15},
      {"CursorMultiDrag", -16}, {"CursorSQLWait", -17},   {"CursorNo", -18},         {"CursorAppStart", -19},
      {"CursorHelp", -20},      {"CursorHandPoint", -21}, {"CursorSizeAll", -22},
  };
  return names;
}

std::string CursorDisplayName(const char* resourceName) {
  std::string out = "Cursor";
  bool first = true;
  for (const char* p = resourceName; *p; ++p) {
    if (*p == '_') {
      first = true;
      continue;
    }
    out += first ? AsciiUpper(*p) : AsciiLower(*p);
    first = false;
  }
  return out;
}

std::vector<TCursorName> LoadProgramCursors(ICursorLoader& loader) {
  std::vector<TCursorName> names = StandardCursorNames();
  for (const TCursorEntry& e : CustomCursors) {
    const std::string resource = std::string("CURSOR_") + e.Name;
    if (!loader.LoadCursor(resource, e.Id)) {
      throw EProgramStop(
          "", StrFormat("Курсор \"%s\" в ресурсе отсутствует. Программа не может быть запущена", resource.c_str()),
          EXIT_FAILURE);
    }
    names.push_back({CursorDisplayName(e.Name), e.Id});
  }
  return names;
}

}  // namespace zavek
