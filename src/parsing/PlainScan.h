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

// The stop bytes of the delimited walk: those that may start a delimiter or a quote (at most three
// different ones), as a table and as a list for a vector scan.
struct TTXTStopBytes {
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
// copies the bytes of s from Pos up to the first stop byte or Stop into
// Out and returns where it stopped. The vector scan reads and writes whole
// 16-byte groups: it reads no further than MemEnd (the end of the block's
// memory) and writes no further than OutEnd; the bytes written behind the
// run lie behind the value's end.
class TPlainScan {
 public:
  explicit TPlainScan(const TTXTStopBytes& Stops) : sp(Stops) {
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
  const TTXTStopBytes& sp;
#if defined(__SSE2__)
  __m128i a, b, c;
#endif
};

// The delimiter and quote bytes of the block as bits, 64 bytes a group: the fields of a
// delimited record are mostly shorter than a group, so the scan of one group
// serves several fields, and a field between two such bytes is found
// without touching its bytes again. It reads no further than MemEnd.
class TStopBits {
 public:
  TStopBits(const TTXTStopBytes& Stops, const char* s, int32_t MemEnd) : sp(&Stops), b(s), memEnd(MemEnd) {
#if defined(__SSE2__)
    a = _mm_set1_epi8(Stops.Chars[0]);
    bb = _mm_set1_epi8(Stops.Chars[Stops.Count > 1 ? 1 : 0]);
    c = _mm_set1_epi8(Stops.Chars[Stops.Count > 2 ? 2 : 0]);
#endif
  }

  // Starts the walk at Pos: Take gives the stop bytes from Pos on.
  void Seek(int32_t Pos) {
    const uint32_t rel = static_cast<uint32_t>(Pos - base);  // below base: very large
    if (rel < 64) {
      bits &= ~uint64_t{0} << rel;
      return;
    }
    Load(Pos);
  }

  // The next stop byte before Limit, taken: the walk goes on behind it,
  // whatever the caller's position (so the walk's own chain from one byte
  // to the next is one bit cleared). Limit when there is none; nothing is
  // taken then.
  int32_t Take(int32_t Limit) {
    while (bits == 0) {
      if (base + 64 >= Limit) return Limit;
      Load(base + 64);
    }
    const int32_t at = base + __builtin_ctzll(bits);
    if (at >= Limit) return Limit;
    bits &= bits - 1;
    return at;
  }

  // Gives back the byte the last Take gave, for the next Take.
  void Untake(int32_t At) { bits |= uint64_t{1} << (At - base); }

 private:
  // The group from Pos; at the end of the memory, its bytes one by one.
  void Load(int32_t Pos) {
    base = Pos;
    if (Pos + 64 <= memEnd) {
      bits = Group(b + Pos);
      return;
    }
    bits = 0;
    for (int32_t k = 0; Pos + k < memEnd; ++k)
      if (sp->Table[static_cast<unsigned char>(b[Pos + k])]) bits |= uint64_t{1} << k;
  }

  uint64_t Group(const char* p) const {
    uint64_t r = 0;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const __m128i hit =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, bb)), _mm_cmpeq_epi8(x, c));
      r |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (16 * k);
    }
#else
    for (int k = 0; k < 64; ++k)
      if (sp->Table[static_cast<unsigned char>(p[k])]) r |= uint64_t{1} << k;
#endif
    return r;
  }

  const TTXTStopBytes* sp;
  const char* b;
  int32_t memEnd;
  int32_t base = -128;  // the group's first byte; none is read yet
  uint64_t bits = 0;
#if defined(__SSE2__)
  __m128i a, bb, c;
#endif
};

}  // namespace zavek
