#pragma once
// Sixteen bytes of a field's text classified at once, as bit masks (bit k:
// byte k): the control characters that make a text other than plain, and
// its blanks and the bytes that are no digits.
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>

namespace zavek {

[[gnu::always_inline]] inline __m128i LoadText16(const char* P) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
}

// The bytes below the blank, and DEL.
[[gnu::always_inline]] inline uint32_t ControlBytes16(__m128i X) {
  const __m128i below = _mm_set1_epi8(0x1F), del = _mm_set1_epi8(0x7F);
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(X, below), X), _mm_cmpeq_epi8(X, del))));
}

[[gnu::always_inline]] inline uint32_t BlankBytes16(__m128i X) {
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(X, _mm_set1_epi8(' '))));
}

// The bytes other than the digits 0-9 (from 0x80 on below "0" as signed).
[[gnu::always_inline]] inline uint32_t NonDigitBytes16(__m128i X) {
  return static_cast<uint32_t>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmplt_epi8(X, _mm_set1_epi8('0')), _mm_cmpgt_epi8(X, _mm_set1_epi8('9')))));
}

}  // namespace zavek
#endif
