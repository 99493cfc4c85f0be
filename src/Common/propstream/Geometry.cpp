#include "Common/propstream/Geometry.h"

#include <algorithm>
#include <cmath>

namespace zavek {

bool SameDouble(double a, double b) {
  const double eps = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
  if (a > b) return a - b <= eps;
  return b - a <= eps;
}

bool RectIsEmpty(const TRect& r) { return r.Left > r.Right || r.Top > r.Bottom; }
bool ModelRectIsEmpty(const TModelRect& r) { return r.Xmin > r.Xmax || r.Ymin > r.Ymax; }
bool SamePoint(const TIntegerPoint& a, const TIntegerPoint& b) { return a.X == b.X && a.Y == b.Y; }
bool SameModelPoint(const TModelPoint& a, const TModelPoint& b) { return SameDouble(a.X, b.X) && SameDouble(a.Y, b.Y); }

bool SameParallelogram(const TParallelogram& a, const TParallelogram& b) {
  for (int i = 0; i < 3; ++i)
    if (!SamePoint(a.Corners[i], b.Corners[i])) return false;
  return true;
}

bool SameModelParallelogram(const TModelParallelogram& a, const TModelParallelogram& b) {
  for (int i = 0; i < 3; ++i)
    if (!SameModelPoint(a.Corners[i], b.Corners[i])) return false;
  return true;
}

bool ParallelogramIsEmpty(const TParallelogram& p) { return SameParallelogram(p, EmptyParallelogram); }
bool ModelParallelogramIsEmpty(const TModelParallelogram& p) {
  return SameModelParallelogram(p, EmptyModelParallelogram);
}

}  // namespace zavek
