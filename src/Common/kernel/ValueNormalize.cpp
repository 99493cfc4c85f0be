#include "Common/kernel/ValueNormalize.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zavek {

const TMnemTypeInfo MnemTypeInfos[5] = {
    {cQoutKav, '"', "&quot;"}, {cXML_Lt, '<', "&lt;"}, {cXML_Gt, '>', "&gt;"},
    {cXML_amp, '&', "&amp;"},  {cQoutApos, '\'', "&apos;"},
};

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDigitOrPoint(char c) { return IsDigit(c) || c == '.'; }
// "+", "-", "." and the digits.
bool IsSignNumberChar(char c) { return IsDigitOrPoint(c) || c == '+' || c == '-'; }
bool IsControlChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u < 32 || u == 127) && c != '\t' && c != '\n' && c != '\r';
}

void Remove(char* value, int& len, int from, int count) {
  std::memmove(value + from, value + from + count, static_cast<size_t>(len - from - count));
  len -= count;
}

bool StartsWith(const char* value, int len, const char* text, int textLen) {
  return textLen <= len && std::memcmp(value, text, static_cast<size_t>(textLen)) == 0;
}

bool EndsWith(const char* value, int len, const char* text, int textLen) {
  return textLen <= len && std::memcmp(value + len - textLen, text, static_cast<size_t>(textLen)) == 0;
}

TNormalizeFlags TrimLeadingBlanks(char* value, int& len) {
  int i = 0;
  while (i < len && IsBlankChar(value[i])) ++i;
  if (i == 0) return TNormalizeFlags::None;
  Remove(value, len, 0, i);
  return TNormalizeFlags::EndsTrimmed;
}

TNormalizeFlags TrimTrailingBlanks(char* value, int& len) {
  TNormalizeFlags flags = TNormalizeFlags::None;
  while (len > 0 && IsBlankChar(value[len - 1])) {
    --len;
    flags = TNormalizeFlags::EndsTrimmed;
  }
  return flags;
}

}  // namespace

TNormalizeFlags TrimValue(char* value, int& len, const char* delimiter, char quote) {
  if (len <= 0) return TNormalizeFlags::None;
  TNormalizeFlags flags = TrimLeadingBlanks(value, len);
  if (len > 1) {
    flags |= TrimTrailingBlanks(value, len);
    if (quote != '\0' && len > 0 && value[0] == quote) {
      Remove(value, len, 0, 1);
      flags |= TNormalizeFlags::QuoteRemoved;
      const int delimLen = delimiter ? static_cast<int>(std::strlen(delimiter)) : 0;
      if (len > 0) {
        if (delimLen > 0 && !StartsWith(value, len, delimiter, delimLen)) flags |= TrimLeadingBlanks(value, len);
        if (len > 1 && delimLen > 0 && !EndsWith(value, len, delimiter, delimLen))
          flags |= TrimTrailingBlanks(value, len);
      }
    }
  }
  value[len] = '\0';
  return flags;
}

namespace {

bool StopsPlainPart(char c, char quote) {
  const auto u = static_cast<unsigned char>(c);
  return u < 32 || u == 127 || (quote != '\0' && c == quote);
}

// The length of the leading part that the walk below copies as it is: no
// control character (TAB, LF and CR stop it too), no DEL, no quote, no two
// spaces in a row. It never ends in a space, because the walk holds a space
// back until it sees the next character; so the walk can start behind it as
// if it had walked there itself. Most field texts are plain through and
// through.
int PlainPartLength(const char* value, int len, char quote) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i below32 = _mm_set1_epi8(31);
  const __m128i del = _mm_set1_epi8(127);
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i quotes = _mm_set1_epi8(quote);  // NUL when there is none: a control character anyway
  // Bits of the stops and of the spaces among sixteen characters.
  const auto masks = [&](__m128i x, unsigned& spaces) {
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(x, below32), x);
    const __m128i stop = _mm_or_si128(low, _mm_or_si128(_mm_cmpeq_epi8(x, del), _mm_cmpeq_epi8(x, quotes)));
    spaces = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, blank)));
    return static_cast<unsigned>(_mm_movemask_epi8(stop));
  };
  // The first stop or pair of spaces by the bits of positions 0 .. 15 from
  // base, or end; the part never ends in a space.
  const auto first = [&](int base, unsigned stops, unsigned spaces, int end) {
    // Bit k: characters k and k + 1 are both spaces.
    const unsigned found = stops | (spaces & (spaces >> 1));
    const int at = found != 0 ? base + __builtin_ctz(found) : end;
    return at > 0 && value[at - 1] == ' ' ? at - 1 : at;
  };
  bool lastIsSpace = false;
  for (; i + 16 <= len; i += 16) {
    unsigned spaces = 0;
    const unsigned stops = masks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(value + i)), spaces);
    if (lastIsSpace && (spaces & 1u)) return i - 1;  // a pair across the chunks; the one before is no space
    if ((stops | (spaces & (spaces >> 1))) != 0) return first(i, stops, spaces, len);
    lastIsSpace = (spaces & 0x8000u) != 0;
  }
  if (i < len && len >= 16) {
    // The last sixteen characters, overlapping the chunks read: those hold
    // no stop and no pair, except a pair across into the rest.
    unsigned spaces = 0;
    const unsigned stops = masks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(value + len - 16)), spaces);
    return first(len - 16, stops, spaces, len);
  }
  if (len >= 8 && len < 16) {
    // Eight to fifteen characters: the first and the last eight, their bits
    // laid at their positions (the overlap agrees).
    const __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(value)),
                                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(value + len - 8)));
    unsigned spaces = 0;
    const unsigned stops = masks(x, spaces);
    const int shift = len - 8;
    return first(0, (stops & 0xFFu) | ((stops >> 8) << shift), (spaces & 0xFFu) | ((spaces >> 8) << shift), len);
  }
#endif
  for (; i < len; ++i) {
    const char c = value[i];
    if (StopsPlainPart(c, quote) || (c == ' ' && i + 1 < len && value[i + 1] == ' ')) break;
  }
  return i > 0 && value[i - 1] == ' ' ? i - 1 : i;
}

// The walk from `from`, where `from` characters were copied as they are.
TNormalizeFlags NormalizeSpacesFrom(char* value, int& len, char quote, int from) {
  TNormalizeFlags flags = TNormalizeFlags::None;
  int out = from;
  int spaces = 0;
  bool pendingQuote = false;  // one quote read, its partner not (yet)
  bool cut = false;
  for (int i = from; i < len; ++i) {
    const char c = value[i];
    if (IsControlChar(c)) {
      flags |= TNormalizeFlags::InnerBlanks;
      continue;
    }
    if (pendingQuote && c != quote) {
      // A lone quote inside the text closes the value: what follows is not part of it.
      flags |= TNormalizeFlags::OutsideQuotes;
      cut = true;
      break;
    }
    if (c == ' ') {
      ++spaces;
      continue;
    }
    if (spaces > 0) {
      if (spaces >= 2) {
        if (!(i == len - 1 && quote != '\0' && c == quote)) flags |= TNormalizeFlags::InnerBlanks;
        spaces = 1;
      }
      for (; spaces > 0; --spaces) value[out++] = ' ';
    }
    if (quote != '\0' && c == quote) {
      if (pendingQuote) {
        value[out++] = quote;
        flags |= TNormalizeFlags::QuotePairs;
      }
      pendingQuote = !pendingQuote;
      continue;
    }
    value[out++] = c;
  }
  if (!cut)
    for (; spaces > 0; --spaces) value[out++] = ' ';
  // A final lone quote is the closing one left by the trim: it goes silently.
  len = out;
  flags |= TrimTrailingBlanks(value, len);
  value[len] = '\0';
  return flags;
}

}  // namespace

TNormalizeFlags NormalizeSpaces(char* value, int& len, char quote) {
  if (len <= 0) return TNormalizeFlags::None;
  const int plain = PlainPartLength(value, len, quote);
  if (plain == len) {
    // Plain through and through: it ends in no blank either, so the walk
    // would change nothing.
    value[len] = '\0';
    return TNormalizeFlags::None;
  }
  return NormalizeSpacesFrom(value, len, quote, plain);
}

bool TSubstringStarts::MayHold(const char* value, int len) const {
  int i = 0;
#if defined(__SSE2__)
  if (fCount > 0 && fCount <= static_cast<int>(fStarts.size()) && len >= 8) {
    // The unused places repeat the first byte, so they find nothing new.
    const __m128i a = _mm_set1_epi8(fStarts[0]);
    const __m128i b = _mm_set1_epi8(fCount > 1 ? fStarts[1] : fStarts[0]);
    const __m128i c = _mm_set1_epi8(fCount > 2 ? fStarts[2] : fStarts[0]);
    const __m128i d = _mm_set1_epi8(fCount > 3 ? fStarts[3] : fStarts[0]);
    const auto hitIn = [&](__m128i x) {
      const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b)),
                                     _mm_or_si128(_mm_cmpeq_epi8(x, c), _mm_cmpeq_epi8(x, d)));
      return _mm_movemask_epi8(m) != 0;
    };
    const auto hit = [&](const char* p) { return hitIn(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); };
    if (len < 16) {
      // Eight to fifteen characters: the first and the last eight.
      return hitIn(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(value)),
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(value + len - 8))));
    }
    for (; i + 16 <= len; i += 16)
      if (hit(value + i)) return true;
    // The last sixteen, overlapping what was read.
    return i < len && hit(value + len - 16);
  }
#endif
  for (; i < len; ++i)
    if (fTable[static_cast<unsigned char>(value[i])]) return true;
  return false;
}

bool IsPlainSpacing(const char* value, int len) {
  if (len <= 0) return true;
  if (value[len - 1] == ' ') return false;
#if defined(__SSE2__)
  if (len >= 8) {
    const __m128i below32 = _mm_set1_epi8(31);
    const __m128i del = _mm_set1_epi8(127);
    const __m128i blank = _mm_set1_epi8(' ');
    // Bits of the control characters and DEL, and of the spaces.
    const auto stops = [&](__m128i x, unsigned& spaces) {
      const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(x, below32), x);
      spaces = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, blank)));
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(x, del))));
    };
    unsigned spaces = 0;
    if (len < 16) {
      // The first and the last eight; bit 7 and bit 8 are no neighbours.
      const unsigned s = stops(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(value)),
                                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(value + len - 8))),
                               spaces);
      return (s | (spaces & (spaces >> 1) & ~0x80u)) == 0;
    }
    bool lastIsSpace = false;
    int i = 0;
    for (; i + 16 <= len; i += 16) {
      const unsigned s = stops(_mm_loadu_si128(reinterpret_cast<const __m128i*>(value + i)), spaces);
      if ((s | (spaces & (spaces >> 1))) != 0 || (lastIsSpace && (spaces & 1u))) return false;
      lastIsSpace = (spaces & 0x8000u) != 0;
    }
    if (i == len) return true;
    // The last sixteen, overlapping the chunks read, pairs across into them too.
    const unsigned s = stops(_mm_loadu_si128(reinterpret_cast<const __m128i*>(value + len - 16)), spaces);
    return (s | (spaces & (spaces >> 1))) == 0;
  }
#endif
  for (int i = 0; i < len; ++i) {
    const auto u = static_cast<unsigned char>(value[i]);
    if (u < 32 || u == 127 || (u == ' ' && i + 1 < len && value[i + 1] == ' ')) return false;
  }
  return true;
}

TNormalizeFlags NormalizeSpacesPlain(char* value, int& len, char quote) {
  if (len <= 0) return TNormalizeFlags::None;
  return NormalizeSpacesFrom(value, len, quote, 0);
}

void UnquoteValue(char* work, int& workLen, const char* src, int srcLen, int& leading, int& trailing, char quote) {
  leading = 0;
  trailing = 0;
  if (srcLen <= 0) {
    workLen = 0;
    if (srcLen == 0) work[0] = '\0';
    return;
  }
  if (work != src) std::memmove(work, src, static_cast<size_t>(srcLen));
  workLen = srcLen;
  work[workLen] = '\0';
  // Where the trimmed text starts in the source: its first non-blank character.
  int firstNonBlank = 0;
  while (firstNonBlank < srcLen && IsBlankChar(src[firstNonBlank])) ++firstNonBlank;
  if (Any(TrimValue(work, workLen, "", '\0'))) {
    leading = firstNonBlank < srcLen ? firstNonBlank : srcLen;
    trailing = srcLen - leading - workLen;
    if (trailing < 0) trailing = 0;
  }
  if (quote == '\0' || workLen == 0 || work[0] != quote) return;
  ++leading;
  if (workLen == 1) {
    workLen = 0;
    work[0] = '\0';
    return;
  }
  int closing = -1;
  for (int i = 1; i < workLen;) {
    if (work[i] != quote) {
      ++i;
      continue;
    }
    int run = 0;
    while (i + run < workLen && work[i + run] == quote) ++run;
    if (run % 2 == 1) {
      closing = i + run - 1;
      if (i + run < workLen) trailing += workLen - (i + run);
      break;
    }
    i += run;
  }
  if (closing >= 0) {
    workLen = closing;  // drops the closing quote and what follows it
    ++trailing;
  }
  Remove(work, workLen, 0, 1);
  work[workLen] = '\0';
}

bool ReplaceSubstrings(char* value, int& len, int capacity, std::span<const std::string_view> list,
                       const char* replacement) {
  if (len <= 0 || list.empty()) return false;
  const std::string_view text(value, static_cast<size_t>(len));
  size_t first = list.size();
  for (size_t k = 0; k < list.size(); ++k)
    if (!list[k].empty() && text.find(list[k]) != std::string_view::npos) {
      first = k;
      break;
    }
  if (first == list.size()) return false;
  const int replLen = replacement ? static_cast<int>(std::strlen(replacement)) : 0;
  bool replaced = false;
  for (int pos = 0; pos < len;) {
    bool matched = false;
    for (size_t k = first; k < list.size(); ++k) {
      const int sLen = static_cast<int>(list[k].size());
      if (sLen == 0 || pos + sLen > len) continue;
      if (std::memcmp(value + pos, list[k].data(), static_cast<size_t>(sLen)) != 0) continue;
      if (len - sLen + replLen + 1 > capacity) {
        value[len] = '\0';
        return replaced;
      }
      std::memmove(value + pos + replLen, value + pos + sLen, static_cast<size_t>(len - pos - sLen));
      if (replLen > 0) std::memcpy(value + pos, replacement, static_cast<size_t>(replLen));
      len += replLen - sLen;
      pos += replLen;
      replaced = matched = true;
      break;
    }
    if (!matched) ++pos;
  }
  value[len] = '\0';
  return replaced;
}

bool QuoteValue(char* value, int& len, int capacity, char quote) {
  if (len < 0) return false;
  int quotes = 0;
  for (int i = 0; i < len; ++i) quotes += value[i] == quote;
  const int newLen = len + quotes + 2;
  if (newLen + 1 > capacity) return false;
  value[newLen] = '\0';
  value[newLen - 1] = quote;
  int out = newLen - 2;
  for (int i = len - 1; i >= 0; --i) {
    value[out--] = value[i];
    if (value[i] == quote) value[out--] = quote;
  }
  value[0] = quote;
  len = newLen;
  return true;
}

bool DecodeXmlEntities(char* value, int& len) {
  if (len <= 0) return false;
  // Most values hold no mnemonic at all.
  if (std::memchr(value, '&', static_cast<size_t>(len)) == nullptr) {
    value[len] = '\0';
    return false;
  }
  bool replaced = false;
  for (int i = len - 1; i >= 0; --i) {
    if (value[i] != '&') continue;
    for (const auto& e : MnemTypeInfos) {
      const std::string_view name = e.Mnem.substr(1);  // without the "&"
      const int nameLen = static_cast<int>(name.size());
      if (i + 1 + nameLen > len || std::memcmp(value + i + 1, name.data(), name.size()) != 0) continue;
      value[i] = e.Symbol;
      Remove(value, len, i + 1, nameLen);
      replaced = true;
      break;
    }
  }
  value[len] = '\0';
  return replaced;
}

TNormalizeFlags NormalizeNumber(char* work, char* value, int& len, const TDecimalSepArrayOfBoolean& seps,
                                char& sepFound, int& fractionDigits) {
  if (len <= 0) return TNormalizeFlags::None;
  if (len == 1 && IsDigitOrPoint(value[0])) {
    value[1] = '\0';
    return TNormalizeFlags::None;
  }
  auto allowed = [&](char c) { return seps[static_cast<unsigned char>(c)]; };
  fractionDigits = 0;
  TNormalizeFlags flags = TNormalizeFlags::None;

  // Where the number starts.
  int start = -1;
  bool plus = false;
  for (int i = 0; i < len && start < 0; ++i) {
    const char c = value[i];
    const bool numberFollows = i + 1 < len && IsDigitOrPoint(value[i + 1]);
    if ((c == '-' || c == '+') && numberFollows) {
      start = i;
      plus = c == '+';
    } else if (allowed(c) && IsSignNumberChar(c)) {
      if (numberFollows) start = i;
    } else if (allowed(c) || IsDigitOrPoint(c)) {
      start = i;
    }
  }
  if (start < 0) {
    len = 0;
    value[0] = '\0';
    return TNormalizeFlags::NumberLeadingJunk;
  }
  if (start > 0) flags |= TNormalizeFlags::NumberLeadingJunk;

  int out = 0;
  int i = start;
  bool found = false;
  if (plus) {
    flags |= TNormalizeFlags::EndsTrimmed;
    ++i;
  } else if (value[i] == '-') {
    work[out++] = '-';
    ++i;
  }
  if (i < len && allowed(value[i])) {
    // "-,5" and ",5" are read as "-0,5" and "0,5".
    work[out++] = '0';
    work[out++] = value[i];
    sepFound = value[i];
    found = true;
    flags |= TNormalizeFlags::NumberPartFixed;
    ++i;
  }
  for (; i < len; ++i) {
    const char c = value[i];
    if (IsDigit(c)) {
      work[out++] = c;
      if (found) ++fractionDigits;
    } else if (allowed(c) && !found) {
      work[out++] = c;
      sepFound = c;
      found = true;
    } else if (c == '.') {
      work[out++] = c;
    } else if (c == ' ') {
      flags |= TNormalizeFlags::InnerBlanks;
    } else {
      flags |= TNormalizeFlags::NumberInnerJunk;
    }
  }

  if (found)
    while (fractionDigits > 0 && out > 0 && work[out - 1] == '0') {
      --out;
      --fractionDigits;
      flags |= TNormalizeFlags::NumberPartFixed;
    }
  if (out > 0 && work[out - 1] == sepFound) --out;

  const int sign = out > 0 && work[0] == '-' ? 1 : 0;
  int zeros = 0;
  while (sign + zeros + 1 < out && work[sign + zeros] == '0' && IsDigit(work[sign + zeros + 1])) ++zeros;
  if (zeros > 0) {
    std::memmove(work + sign, work + sign + zeros, static_cast<size_t>(out - sign - zeros));
    out -= zeros;
    flags |= TNormalizeFlags::EndsTrimmed;
  }
  if (out == 2 && work[0] == '-' && work[1] == '0') {
    work[0] = '0';
    out = 1;
    flags |= TNormalizeFlags::EndsTrimmed;
  }

  std::memcpy(value, work, static_cast<size_t>(out));
  len = out;
  value[len] = '\0';
  return flags;
}

uint8_t TrimNumberZeros(char* value, int& len, char sep, const TDeclaredSize* declared) {
  if (len <= 0) return 0;
  int zeros = 0;
  while (zeros < len && value[zeros] == '0') ++zeros;
  Remove(value, len, 0, zeros);

  int result = 0;
  int sepPos = -1;
  for (int i = len - 1; i >= 0; --i)
    if (value[i] == sep) {
      sepPos = i;
      break;
    }
  if (sepPos >= 0) {
    int fraction = len - sepPos - 1;
    int trailing = 0;
    while (trailing < fraction && value[len - 1 - trailing] == '0') ++trailing;
    int cut = trailing;
    if (declared && fraction - cut < declared->Decimals) cut = fraction - declared->Decimals;
    if (cut > 0) {
      len -= cut;
      fraction -= cut;
    }
    result = fraction;
  }

  if (len == 0 || (len == 1 && value[0] == sep)) {
    value[0] = '0';
    len = 1;
    result = 0;
  } else if (value[len - 1] == sep) {
    --len;
    result = 0;
  }
  if (len > 0 && value[0] == sep) {
    std::memmove(value + 1, value, static_cast<size_t>(len));
    value[0] = '0';
    ++len;
  }
  value[len] = '\0';
  return static_cast<uint8_t>(result > 255 ? 255 : result);
}

}  // namespace zavek
