/*
 * Computes progress as a whole percentage, dropping the fraction (2 of 3 gives 66) and limiting
 * the result to int32_t.
 */
#include "vocabulary/SessionShow.h"

#include <cstdint>

namespace zavek {

int32_t ProgressPercent(int64_t total, int64_t position) {
  if (total <= 0) return 0;
  const __int128 percent = static_cast<__int128>(position) * 100 / total;
  // Reachable because position may far exceed total.
  if (percent > INT32_MAX) return INT32_MAX;
  if (percent < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(percent);
}

}  // namespace zavek
