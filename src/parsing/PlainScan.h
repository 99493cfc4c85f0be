#pragma once
// The plain-byte scan of delimited text: the bytes that may start a
// delimiter or a quote, and the run of other bytes before the next of them,
// found sixteen bytes at a time. The data-file parser and the logger-file
// parser share it.
#include <algorithm>
#include <array>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zavek {

// The bytes that may start a delimiter or a quote (at most three
// different ones), as a table and as a list for a vector scan.
struct TTXTSpecialBytes {
  std::array<bool, 256> Table{};
  std::array<char, 3> Chars{};
  int32_t Count = 0;
  void Clear() {
    Table.fill(false);
    Count = 0;
  }
  void Add(char c) {
    if (Table[static_cast<unsigned char>(c)]) return;
    Table[static_cast<unsigned char>(c)] = true;
    Chars[static_cast<size_t>(Count++)] = c;
  }
};

// Finds the end of a run of bytes that start no delimiter or quote. Copy
// copies the bytes of s from Pos up to the first special byte or Stop into
// Out and returns where it stopped. The vector scan reads and writes whole
// 16-byte groups: it reads no further than MemEnd (the end of the block's
// memory) and writes no further than OutEnd; the bytes written behind the
// run lie behind the value's end.
class TPlainScan {
 public:
  explicit TPlainScan(const TTXTSpecialBytes& Special) : sp(Special) {
#if defined(__SSE2__)
    a = _mm_set1_epi8(sp.Chars[0]);
    b = _mm_set1_epi8(sp.Chars[sp.Count > 1 ? 1 : 0]);
    c = _mm_set1_epi8(sp.Chars[sp.Count > 2 ? 2 : 0]);
#endif
  }

  int32_t Copy(const char* s, int32_t Pos, int32_t Stop, int32_t MemEnd, char* Out, const char* OutEnd) const {
#if defined(__SSE2__)
    if (sp.Count > 0) {
      while (Pos < Stop && Pos + 16 <= MemEnd && OutEnd - Out >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + Pos));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), x);
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b)), _mm_cmpeq_epi8(x, c));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        const int32_t n = std::min(mask ? __builtin_ctz(mask) : 16, Stop - Pos);
        Pos += n;
        Out += n;
        if (n < 16) return Pos;
      }
    }
#endif
    while (Pos < Stop && !sp.Table[static_cast<unsigned char>(s[Pos])]) *Out++ = s[Pos++];
    return Pos;
  }

 private:
  const TTXTSpecialBytes& sp;
#if defined(__SSE2__)
  __m128i a, b, c;
#endif
};

}  // namespace zavek
