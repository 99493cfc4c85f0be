#include "vocabulary/ValueBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zavek {

namespace {

// Read-only: a write through a const access would fault instead of changing
// every unwritten buffer at once.
alignas(64) const char kZeros[TValueBuffer::kLazyLimit] = {};

}  // namespace

const char* TValueBuffer::Zeros() { return kZeros; }

TValueBuffer& TValueBuffer::operator=(const TValueBuffer& other) {
  if (this == &other) return *this;
  if (other.fData) {
    Room(other.fSize);
    std::memcpy(fData.get(), other.fData.get(), other.fSize);
  } else if (fData) {
    // Stored bytes never go back to the shared zeros: they are cleared.
    Room(other.fSize);
    std::memset(fData.get(), 0, other.fSize);
  }
  fSize = other.fSize;
  Point();
  return *this;
}

TValueBuffer& TValueBuffer::operator=(TValueBuffer&& other) noexcept {
  if (this == &other) return *this;
  fData = std::move(other.fData);
  fSize = std::exchange(other.fSize, 0);
  fCapacity = std::exchange(other.fCapacity, 0);
  Point();
  other.Point();
  return *this;
}

void TValueBuffer::Room(size_t n) {
  if (fData && n <= fCapacity) return;
  // One byte at least, which ClearText may write.
  const size_t room = std::max<size_t>(n, 1);
  fData = std::make_unique_for_overwrite<char[]>(room);
  fCapacity = room;
}

void TValueBuffer::Store() {
  fData = std::make_unique<char[]>(fSize);
  fCapacity = fSize;
  Point();
}

void TValueBuffer::assign(size_t n, char c) {
  if (!fData && c == 0 && n <= kLazyLimit) {
    fSize = n;
    Point();
    return;
  }
  Room(n);
  std::memset(fData.get(), c, n);
  fSize = n;
  Point();
}

void TValueBuffer::resize(size_t n, char c) {
  if (n == fSize) return;
  if (!fData && c == 0 && n <= kLazyLimit) {
    fSize = n;
    Point();
    return;
  }
  if (!fData || n > fCapacity) {
    const size_t room = std::max<size_t>(n, 1);
    auto grown = std::make_unique_for_overwrite<char[]>(room);
    const size_t kept = std::min(n, fSize);
    if (kept > 0) std::memcpy(grown.get(), std::as_const(*this).data(), kept);
    fData = std::move(grown);
    fCapacity = room;
  }
  if (n > fSize) std::memset(fData.get() + fSize, c, n - fSize);
  fSize = n;
  Point();
}

}  // namespace zavek
