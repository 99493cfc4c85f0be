#pragma once
// The comparison a person expects when the program sorts names for them:
// by the user's locale (LC_ALL, then LC_COLLATE, then LANG), letters of one
// alphabet together whatever their case, and yet case-sensitive, so that two
// names differing only in case keep a fixed order (the lower-case one first)
// and never compare equal. Byte order does neither: it puts every capital
// before every small letter and Cyrillic after "z" by its UTF-8 bytes.
// Texts are UTF-8. A collator is made for one sort and dropped with it.
#include <memory>
#include <string>
#include <string_view>

namespace zavek {

class TLocaleCollator {
public:
  // The user's locale; the locale-neutral order where it names none ("C",
  // "POSIX" or nothing) or one the collation data does not know.
  TLocaleCollator();
  // A named locale ("ru_RU", "en_US.UTF-8"); tests use it to be independent
  // of the machine's settings.
  explicit TLocaleCollator(std::string_view LocaleName);
  ~TLocaleCollator();
  TLocaleCollator(const TLocaleCollator&) = delete;
  TLocaleCollator& operator=(const TLocaleCollator&) = delete;

  // -1, 0 or 1. Equal only for texts that are the same in every respect
  // the locale sees; invalid UTF-8 is compared as the bytes it holds.
  int Compare(std::string_view A, std::string_view B) const;
  bool Less(std::string_view A, std::string_view B) const { return Compare(A, B) < 0; }

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// The name of the user's collation locale as the environment gives it,
// without encoding and modifier ("ru_RU.UTF-8@euro" -> "ru_RU"); empty for
// "C", "POSIX" or nothing.
std::string UserCollationLocale();

}  // namespace zavek
