#pragma once
// A value buffer of a field: a run of bytes of a fixed size that starts as
// zeros. A metadata copy per worker prepares several such buffers for every
// field, and many of them are never written (a value that goes to no
// database, a field without external calculation); the others are written
// from the worker's first record on. So the zeros of a buffer up to
// kLazyLimit bytes are not stored until a write access asks for the bytes:
// preparing a copy neither allocates nor clears them, and the worker that
// writes takes the memory on its own thread. Reading a buffer never written
// sees shared read-only zeros; the bytes never differ from a buffer cleared
// at once.
//
//   TValueBuffer b;
//   b.assign(kFieldBufferSize, 0);       // nothing stored yet
//   b.data()[0];              // const access: 0, still nothing stored
//   std::memcpy(b.data(), "ab", 3);  // write access: stored from now on
//
// Once stored, the bytes stay where they are as long as no change needs more
// room than they have, as with a vector within its capacity: a pointer from a
// write access stays valid through assign, resize and clear within that room
// (parts of the program keep such pointers to a field's value). A reader that
// must see the bytes wherever they are reads through DataSlot(), which
// always holds the current address (the shared zeros before the first
// write), so that handing out the slot stores nothing.
#include <algorithm>
#include <cstddef>
#include <concepts>
#include <iterator>
#include <memory>
#include <utility>

namespace zavek {

class TValueBuffer {
 public:
  // Up to this size a buffer of zeros is not stored before its first write.
  static constexpr size_t kLazyLimit = 8192;

  TValueBuffer() = default;
  TValueBuffer(const TValueBuffer& other) { *this = other; }
  TValueBuffer& operator=(const TValueBuffer& other);
  TValueBuffer(TValueBuffer&& other) noexcept { *this = std::move(other); }
  TValueBuffer& operator=(TValueBuffer&& other) noexcept;

  size_t size() const { return fSize; }
  bool empty() const { return fSize == 0; }
  // True once the bytes are stored (a write access was made).
  bool Stored() const { return fData != nullptr; }

  char* data() {
    if (!fData && fSize > 0) [[unlikely]]
      Store();
    return fData.get();
  }
  // The address of the buffer's bytes, kept current through every change.
  // Only a const view may read through it before a write access stored the
  // bytes.
  char** DataSlot() { return &fSlot; }
  const char* data() const { return fData ? fData.get() : fSize > 0 ? Zeros() : nullptr; }
  char& operator[](size_t i) { return data()[i]; }
  const char& operator[](size_t i) const { return data()[i]; }
  char* begin() { return data(); }
  char* end() { return data() + fSize; }
  const char* begin() const { return data(); }
  const char* end() const { return data() + fSize; }

  // n bytes of c.
  void assign(size_t n, char c);
  template <std::input_iterator It>
  void assign(It first, It last) {
    const size_t n = static_cast<size_t>(std::distance(first, last));
    Room(n);
    std::copy(first, last, fData.get());
    fSize = n;
    Point();
  }
  // Keeps the bytes up to the new size; added bytes are c.
  void resize(size_t n, char c = 0);
  void clear() {
    fSize = 0;
    Point();
  }
  // Empties the text the buffer holds (its first byte to 0); a buffer never
  // written holds only zeros already and stays unstored. Stored bytes are
  // never fewer than one, and those behind the size are never read, so an
  // empty stored buffer takes the store as well.
  void ClearText() {
    if (fData) fData[0] = 0;
  }

 private:
  void Store();
  // Stored room for at least n bytes; the bytes already stored stay where
  // they are when they have the room (their contents are the caller's).
  void Room(size_t n);
  void Point() { fSlot = const_cast<char*>(std::as_const(*this).data()); }
  static const char* Zeros();

  std::unique_ptr<char[]> fData;
  size_t fSize = 0;
  size_t fCapacity = 0;  // bytes of fData: at least one once stored
  char* fSlot = nullptr;
};

}  // namespace zavek
