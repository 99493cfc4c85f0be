#pragma once
// The point, rectangle and parallelogram records that property streams store,
// with their empty values and tests. Stored little-endian, fields in order,
// no padding.
#include <cstdint>

namespace zavek {

struct TIntegerPoint {
  int32_t X = 0, Y = 0;
};
struct TFlatPoint {
  double X = 0, Y = 0;
};
struct TModelPoint {
  double X = 0, Y = 0;
};
struct TIntegerPoint3D {
  int32_t X = 0, Y = 0, Z = 0;
};
struct TSinglePoint3D {
  float X = 0, Y = 0, Z = 0;
};
struct TDoublePoint3D {
  double X = 0, Y = 0, Z = 0;
};
// The platform's integer rectangle.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct TModelRect {
  double Xmin = 0, Ymax = 0, Xmax = 0, Ymin = 0;
};
using TFlatRect = TModelRect;
struct TParallelogram {
  TIntegerPoint Corners[3];
};
struct TModelParallelogram {
  TModelPoint Corners[3];
};

static_assert(sizeof(TRect) == 16 && sizeof(TModelRect) == 32 && sizeof(TParallelogram) == 24 &&
              sizeof(TModelParallelogram) == 48 && sizeof(TIntegerPoint3D) == 12 && sizeof(TSinglePoint3D) == 12 &&
              sizeof(TDoublePoint3D) == 24);

inline constexpr double MaxDoubleValue = 1.7976931348623157E308;

inline constexpr TRect EmptyIntegerRect{2147483647, 2147483647, -2147483647, -2147483647};
inline constexpr TModelRect EmptyModelRect{MaxDoubleValue, -MaxDoubleValue, -MaxDoubleValue, MaxDoubleValue};
inline constexpr TParallelogram EmptyParallelogram{
    {{-2147483647, -2147483647}, {-2147483647, 2147483647}, {2147483647, 2147483647}}};
inline constexpr TModelParallelogram EmptyModelParallelogram{
    {{-MaxDoubleValue, -MaxDoubleValue}, {-MaxDoubleValue, MaxDoubleValue}, {MaxDoubleValue, MaxDoubleValue}}};

// The name of the clipboard format the library registers at start-up.
inline constexpr char ShapeFiguresClipboardFormat[] = "Kormaline Shape Figures";

// Equal within the default relative tolerance: the larger of 1e-12 and 1e-12
// times the smaller magnitude.
bool SameDouble(double a, double b);

bool RectIsEmpty(const TRect& r);
bool ModelRectIsEmpty(const TModelRect& r);
bool SamePoint(const TIntegerPoint& a, const TIntegerPoint& b);
bool SameModelPoint(const TModelPoint& a, const TModelPoint& b);
bool SameParallelogram(const TParallelogram& a, const TParallelogram& b);
bool SameModelParallelogram(const TModelParallelogram& a, const TModelParallelogram& b);
bool ParallelogramIsEmpty(const TParallelogram& p);
bool ModelParallelogramIsEmpty(const TModelParallelogram& p);

}  // namespace zavek
