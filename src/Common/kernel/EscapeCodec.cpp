#include "Common/kernel/EscapeCodec.h"

#include <array>

namespace zavek {
namespace {

constexpr int8_t kNoRow = -1;

// Per byte, the first single-character row (in kind order) that writes it and
// the first that reads it after a backslash. Every row of the table has its
// own character, so one row per byte is enough; the kind's taking part is
// checked per call.
struct TEscapeLookup {
  std::array<int8_t, 256> ByDst{};
  std::array<int8_t, 256> BySrc{};
  TEscapeLookup() {
    ByDst.fill(kNoRow);
    BySrc.fill(kNoRow);
    for (const TConvertStrInfo& row : ConvertStrInfoTable()) {
      if (row.ChrKind != cscSingleChar || row.StrSrc.size() != 1 || row.StrDst.size() != 1) continue;
      auto d = static_cast<unsigned char>(row.StrDst[0]);
      auto s = static_cast<unsigned char>(row.StrSrc[0]);
      if (ByDst[d] == kNoRow) ByDst[d] = static_cast<int8_t>(row.StrKind);
      if (BySrc[s] == kNoRow) BySrc[s] = static_cast<int8_t>(row.StrKind);
    }
  }
};

const TEscapeLookup& Lookup() {
  static const TEscapeLookup lookup;
  return lookup;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class TOut {
 public:
  TOut(char* dst, int size) : FDst(dst), FSize(size) {}
  void Put(char c) {
    if (FLen < FSize) FDst[FLen] = c;
    ++FLen;
  }
  void Put(std::string_view s) {
    for (char c : s) Put(c);
  }
  int Len() const { return FLen; }

 private:
  char* FDst;
  int FSize;
  int FLen = 0;
};

// A numeric escape is read greedily up to three digits, so a code followed by
// a digit in the source is written with three digits ("\0015", not "\15").
void PutCode(TOut& out, unsigned code, bool padToThree) {
  out.Put('\\');
  if (padToThree || code >= 100) out.Put(static_cast<char>('0' + code / 100));
  if (padToThree || code >= 10) out.Put(static_cast<char>('0' + code / 10 % 10));
  out.Put(static_cast<char>('0' + code % 10));
}

// After a backslash that the set does not escape, the source is taken to hold
// an escape sequence of its own, and the next character is copied unchanged.
// A control character is not part of any escape sequence, though: copying it
// raw would put a line break inside a CFG row and split the row. It is
// escaped instead, unless its escape could not be read back (a NUL written
// as "\0" inside a longer text is read by the numeric form only).
bool EscapeAfterRawBackslash(unsigned char c, TConvertStrKindSet kinds) {
  if (!IsConvertControlChar(c)) return false;
  return c != 0 || kinds.TakesPart(cskCharByCode);
}

}  // namespace

int EscapeStrTo(const char* src, int len, TConvertStrKindSet kinds, bool doubleBackslash, char* dst,
                int dstSize) {
  const TEscapeLookup& lookup = Lookup();
  const bool byCode = kinds.TakesPart(cskCharByCode);
  TOut out(dst, dstSize);
  bool afterRawBackslash = false;
  for (int i = 0; i < len; ++i) {
    const char c = src[i];
    const auto uc = static_cast<unsigned char>(c);
    const bool nextIsDigit = i + 1 < len && IsDigit(src[i + 1]);
    if (afterRawBackslash) {
      afterRawBackslash = false;
      if (!EscapeAfterRawBackslash(uc, kinds)) {
        out.Put(c);
        continue;
      }
    }
    const int8_t kind = lookup.ByDst[uc];
    if (kind != kNoRow && kinds.TakesPart(static_cast<enumConvertStrKind>(kind))) {
      if (kind == cskBackSlash) {
        out.Put('\\');
        if (doubleBackslash) out.Put('\\');
      } else if (kind == cskCharByNull && byCode && nextIsDigit) {
        PutCode(out, 0, true);
      } else {
        out.Put('\\');
        out.Put(ConvertStrInfo(static_cast<enumConvertStrKind>(kind)).StrSrc);
      }
      continue;
    }
    if (byCode && IsConvertControlChar(uc)) {
      PutCode(out, uc, nextIsDigit);
      continue;
    }
    out.Put(c);
    afterRawBackslash = c == '\\';
  }
  return out.Len();
}

int UnEscapeStrTo(const char* src, int len, TConvertStrKindSet kinds, char* dst) {
  const TEscapeLookup& lookup = Lookup();
  const bool byCode = kinds.TakesPart(cskCharByCode);
  // "\0" stands for NUL only as the whole text; inside a longer one it is
  // left to the numeric form, so that texts like paths keep "\0".
  const bool wholeIsShort = len <= 2;
  int o = 0;
  int i = 0;
  while (i < len) {
    const char c = src[i];
    if (c != '\\' || i + 1 >= len) {
      dst[o++] = c;
      ++i;
      continue;
    }
    const char n = src[i + 1];
    const int8_t kind = lookup.BySrc[static_cast<unsigned char>(n)];
    if (kind != kNoRow && kinds.TakesPart(static_cast<enumConvertStrKind>(kind)) &&
        (kind != cskCharByNull || wholeIsShort)) {
      dst[o++] = ConvertStrInfo(static_cast<enumConvertStrKind>(kind)).StrDst[0];
      i += 2;
      continue;
    }
    if (byCode && IsDigit(n)) {
      int digits = 1;
      if (i + 2 < len && IsDigit(src[i + 2])) {
        digits = 2;
        if (i + 3 < len && IsDigit(src[i + 3])) digits = 3;
      }
      unsigned code = 0;
      for (int k = 1; k <= digits; ++k) code = code * 10 + static_cast<unsigned>(src[i + k] - '0');
      if (code < 256 && IsConvertControlChar(static_cast<unsigned char>(code))) {
        dst[o++] = static_cast<char>(code);
        i += 1 + digits;
        continue;
      }
    }
    dst[o++] = c;
    ++i;
  }
  return o;
}

bool IsEscapePair(char a, char b, TConvertStrKindSet kinds) {
  if (a != '\\') return false;
  const char pair[2] = {a, b};
  char out[2];
  return UnEscapeStrTo(pair, 2, kinds, out) != 2;
}

std::string EscapeStr(std::string_view src, TConvertStrKindSet kinds, bool doubleBackslash) {
  std::string out(static_cast<size_t>(EscapedMaxLen(static_cast<int>(src.size()))), '\0');
  out.resize(static_cast<size_t>(
      EscapeStrTo(src.data(), static_cast<int>(src.size()), kinds, doubleBackslash, out.data(),
                  static_cast<int>(out.size()))));
  return out;
}

std::string UnEscapeStr(std::string_view src, TConvertStrKindSet kinds) {
  std::string out(src);
  out.resize(static_cast<size_t>(UnEscapeStrInPlace(out.data(), static_cast<int>(out.size()), kinds)));
  return out;
}

}  // namespace zavek
