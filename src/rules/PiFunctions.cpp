#include "rules/PiFunctions.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "Common/kernel/DateSpan.h"
#include "platform/Cp1251Case.h"
#include "platform/Exception.h"

namespace zavek::pi {

std::atomic<const uint16_t*> gCollationWeights{nullptr};

namespace {

struct TCollationTable {
  std::array<uint16_t, 256> Primary{};
  std::array<uint8_t, 256> IsSmall{};
};

constexpr uint8_t kYo = 0xA8, kYoSmall = 0xB8;

[[gnu::noinline]] TCollationTable BuildCollation() {
  TCollationTable t;
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    const unsigned char up = Cp1251Upper(c);
    t.IsSmall[b] = up != c;
    uint16_t w;
    if (c >= '0' && c <= '9') {
      w = 0x100 + (c - '0');
    } else if (up >= 'A' && up <= 'Z') {
      w = 0x200 + (up - 'A');
    } else if (up == kYo) {
      w = 0x300 + 6;  // after Е
    } else if (up >= 0xC0 && up <= 0xDF) {
      w = 0x300 + (up - 0xC0) + (up > 0xC5 ? 1 : 0);
    } else if (Cp1251IsLetter(c)) {
      w = 0x400 + up;
    } else {
      w = c;
    }
    t.Primary[b] = w;
  }
  return t;
}

// Built at its first use, whenever that comes.
const TCollationTable& Collation() {
  static const TCollationTable table = BuildCollation();
  if (!gCollationWeights.load(std::memory_order_relaxed))
    gCollationWeights.store(table.Primary.data(), std::memory_order_release);
  return table;
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// The weighing from the place `from` on, the bytes before it the same in
// both texts: equal bytes have equal weights and the same case, so they
// decide nothing in either pass.
[[gnu::noinline]] int CollateFrom(std::string_view a, std::string_view b, size_t from, bool ignoreCase) {
  const TCollationTable& t = Collation();
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = from; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (t.Primary[x] != t.Primary[y]) return Sign(int{t.Primary[x]} - int{t.Primary[y]});
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  if (ignoreCase) return 0;
  for (size_t i = from; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (t.IsSmall[x] != t.IsSmall[y]) return t.IsSmall[x] ? -1 : 1;
  }
  return 0;
}

// The place of the first byte where the texts part, n when the first n
// bytes are the same: eight bytes at a time.
size_t SharedPrefix(const char* a, const char* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    // The lowest differing byte is the first (the first byte lowest).
    if (x != y) return i + static_cast<size_t>(__builtin_ctzll(x ^ y)) / 8;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

// The usual pair parts at a byte whose weights differ: decided there,
// without the full weighing's loop.
int CollateCompare(std::string_view a, std::string_view b, bool ignoreCase) {
  const size_t n = std::min(a.size(), b.size());
  const uint16_t* w = gCollationWeights.load(std::memory_order_acquire);
  // Most pairs of words part at their first byte: no pass over shared bytes.
  int order;
  if (n && w && a[0] != b[0] && WeightsPart(w, a[0], b[0], order)) [[likely]]
    return order;
  const size_t i = SharedPrefix(a.data(), b.data(), n);
  if (i < n && w && WeightsPart(w, a[i], b[i], order)) [[likely]]
    return order;
  return CollateFrom(a, b, i, ignoreCase);
}

int CollateComparePlain(std::string_view a, std::string_view b, bool ignoreCase) {
  return CollateFrom(a, b, 0, ignoreCase);
}

void LetterCompareNormalize(char* text, int32_t& len) {
  int32_t out = 0, blanks = 0;
  for (int32_t i = 0; i < len; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == kYo) c = 0xC5;
    if (c == kYoSmall) c = 0xE5;
    if (c == ' ') {
      ++blanks;
      continue;
    }
    const bool kept = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z' && c != 'N') || (c >= 'a' && c <= 'z') ||
                      c >= 0xC0;
    if (!kept) continue;
    if (blanks) text[out++] = ' ';
    blanks = 0;
    text[out++] = static_cast<char>(c);
  }
  // A run of blanks at the end stays as it is.
  while (blanks-- > 0) text[out++] = ' ';
  len = out;
  text[len] = '\0';
}

namespace {

// Words at every blank: adjacent blanks give an empty word, a leading blank
// an empty first word, a trailing blank nothing; a double-quoted part is one
// word without its quotes. Sorted, each once.
std::vector<std::string_view> SortedWords(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '"') {
      const size_t close = s.find('"', i + 1);
      const size_t end = close == std::string_view::npos ? s.size() : close;
      words.push_back(s.substr(i + 1, end - i - 1));
      i = end + 1;
      if (i < s.size() && s[i] == ' ') ++i;
      continue;
    }
    const size_t blank = s.find(' ', i);
    const size_t end = blank == std::string_view::npos ? s.size() : blank;
    words.push_back(s.substr(i, end - i));
    i = end + 1;
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

}  // namespace

TExtendedX87 WordSimilarity(std::string_view text1, std::string_view text2) {
  const auto w1 = SortedWords(text1), w2 = SortedWords(text2);
  if (w1.size() == 1 && w2.size() == 1)
    return TExtendedX87(w2[0].size() >= w1[0].size() && Cp1251SameText(w2[0].substr(0, w1[0].size()), w1[0]) ? 1 : 0);
  const auto& shorter = w1.size() < w2.size() ? w1 : w2;
  const auto& other = w1.size() < w2.size() ? w2 : w1;
  if (other.empty()) return TExtendedX87(0);
  int found = 0;
  for (auto w : shorter) found += std::binary_search(other.begin(), other.end(), w) ? 1 : 0;
  return TExtendedX87(static_cast<long double>(found) / static_cast<long double>(other.size()));
}

namespace {
constexpr int64_t kMsPerDay = 86400000;
// Whole milliseconds since the date-time origin: the day number and the
// milliseconds of the day, rounded to the nearest.
int64_t TimeStampMs(long double v) {
  // Beyond the years 1..9999 (and for the unknown value) there is no date.
  if (!(std::fabs(v) < kDateTimeLimit)) throw Exception("Недопустимое значение даты-времени.");
  // The conversion truncates toward zero as trunc does; a plain date (no
  // time of day) needs no rounding.
  const auto days = static_cast<int64_t>(v);
  const long double part = std::fabs(v - static_cast<long double>(days));
  return days * kMsPerDay + (part == 0 ? 0 : std::llround(part * kMsPerDay));
}
}  // namespace

int64_t DateTimeDiffByUnit(long double a, long double b, char unit) {
  int64_t diff;
  if (WholeDaysDiff(TExtendedX87(a), TExtendedX87(b), unit, diff)) return diff;
  return DateTimeDiffByUnitPlain(a, b, unit);
}

int64_t DateTimeDiffByUnitPlain(long double a, long double b, char unit) {
  int64_t per = 0;
  switch (unit) {
    case 'D': per = kMsPerDay; break;
    case 'h': per = 3600000; break;
    case 'm': per = 60000; break;
    case 's': per = 1000; break;
    case 'z': per = 1; break;
    case 'M': TimeStampMs(a), TimeStampMs(b); return FullMonthsBetween(static_cast<double>(a), static_cast<double>(b));
    case 'Y': TimeStampMs(a), TimeStampMs(b); return FullYearsBetween(static_cast<double>(a), static_cast<double>(b));
    default: return 0;
  }
  const int64_t d = TimeStampMs(a) - TimeStampMs(b);
  return (d < 0 ? -d : d) / per;
}

}  // namespace zavek::pi
