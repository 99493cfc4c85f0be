#include "vocabulary/CodePage866.h"

#include <atomic>

namespace zavek {
namespace {

std::atomic<TEncoding*> gEncoding866{nullptr};

// Frees the published encoding at program end.
struct TEncoding866Release {
  ~TEncoding866Release() { delete gEncoding866.exchange(nullptr); }
} gEncoding866Release;

}  // namespace

const TEncoding& GetEncoding866() {
  TEncoding* current = gEncoding866.load(std::memory_order_acquire);
  if (current) return *current;
  TEncoding* made = CreateCodePageEncoding(kCodePage866).release();
  if (gEncoding866.compare_exchange_strong(current, made, std::memory_order_acq_rel)) return *made;
  delete made;  // another thread published first
  return *current;
}

}  // namespace zavek
