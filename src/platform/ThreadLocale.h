#pragma once
// The C library's character conversions of one thread, for libraries that
// convert names by the calling thread's locale (the archive library).

namespace zavek {

// While the object lives, the calling thread converts characters as UTF-8,
// whatever locale the process runs in; the process locale stays untouched.
// Where the system has no UTF-8 locale, the thread keeps its own.
class TUtf8ThreadLocale {
 public:
  TUtf8ThreadLocale();
  ~TUtf8ThreadLocale();
  TUtf8ThreadLocale(const TUtf8ThreadLocale&) = delete;
  TUtf8ThreadLocale& operator=(const TUtf8ThreadLocale&) = delete;

 private:
  void* FPrevious = nullptr;  // the thread's locale before
};

}  // namespace zavek
