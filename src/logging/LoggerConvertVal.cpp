/*
 * Replaces the control bytes of a value by printable sequences taken from a 256-entry table built
 * at compile time. LenOf looks a byte up and answers how many bytes it turns into, 0 meaning that
 * it is copied as it is; the check and both conversions rest on it, so they agree on what is
 * replaced. Convert fills a second buffer from the front, ConvertInPlace widens one buffer from
 * the back, and the public methods only choose whether tabs and line breaks are kept.
 */
#include "logging/LoggerConvertVal.h"

#include <array>
#include <cstring>

namespace zavek {

namespace {

struct TConvEntry {
  // Not zero-terminated: a three-byte sequence fills it, so Len alone tells where it ends.
  char Seq[3] = {};
  uint8_t Len = 0;  // 0: the byte stays
  bool Fmt = false;  // a formatting character, kept by the variants that keep them
};

constexpr std::array<TConvEntry, 256> MakeTable() {
  std::array<TConvEntry, 256> t{};
  for (int c = 0; c < 32; ++c) {
    TConvEntry& e = t[c];
    e.Seq[0] = '\\';
    if (c == 9 || c == 10 || c == 13) {
      e.Seq[1] = c == 9 ? 't' : c == 10 ? 'n' : 'r';
      e.Len = 2;
      e.Fmt = true;
    } else if (c < 10) {
      e.Seq[1] = static_cast<char>('0' + c);
      e.Len = 2;
    } else {
      // Two decimal digits: 31 gives '0' + 3 and '0' + 1 behind the backslash.
      e.Seq[1] = static_cast<char>('0' + c / 10);
      e.Seq[2] = static_cast<char>('0' + c % 10);
      e.Len = 3;
    }
  }
  return t;
}
constexpr std::array<TConvEntry, 256> kTable = MakeTable();
static_assert(kTable[1].Len == 2 && kTable[1].Seq[1] == '1');
static_assert(kTable[31].Len == 3 && kTable[31].Seq[1] == '3' && kTable[31].Seq[2] == '1');
static_assert(kTable[' '].Len == 0 && kTable['\\'].Len == 0);

inline int LenOf(uint8_t c, bool keepFmt) {
  const TConvEntry& e = kTable[c];
  return keepFmt && e.Fmt ? 0 : e.Len;
}

}  // namespace

bool TLoggerConvertVal::NeedsConversion(const char* Src, int SrcLen, bool WithoutFmtChars) {
  for (int p = 0; p < SrcLen; ++p)
    if (LenOf(static_cast<uint8_t>(Src[p]), WithoutFmtChars) != 0) return true;
  return false;
}

namespace {

int Convert(const char* src, int srcLen, char* dst, int dstCap, bool keepFmt) {
  if (dstCap <= 0) return 0;
  const int limit = dstCap - 1;  // room for the zero byte
  int n = 0;
  for (int p = 0; p < srcLen; ++p) {
    const uint8_t c = static_cast<uint8_t>(src[p]);
    const int l = LenOf(c, keepFmt);
    if (l == 0) {
      if (n + 1 > limit) break;
      dst[n++] = static_cast<char>(c);
    } else {
      // The copy ends at the first sequence that does not fit, even if a later plain byte would:
      // with dstCap 4, the bytes A, B, 0x01, C give AB.
      if (n + l > limit) break;
      std::memcpy(dst + n, kTable[c].Seq, static_cast<size_t>(l));
      n += l;
    }
  }
  dst[n] = 0;
  return n;
}

void ConvertInPlace(char* buf, int& len, int cap, bool keepFmt) {
  if (cap <= 0) {
    len = 0;
    return;
  }
  // First the length the bytes that fit grow to, then the fill from the
  // back, so that no byte moves twice and none is read after it is written.
  const int limit = cap - 1;
  int out = 0, used = 0;
  for (; used < len; ++used) {
    const int l = LenOf(static_cast<uint8_t>(buf[used]), keepFmt);
    const int w = l == 0 ? 1 : l;
    if (out + w > limit) break;
    out += w;
  }
  int q = out;
  // q stays above p, as each byte takes at least one place. For A, 0x01, B the length is 4: B goes
  // to 3, the sequence to 1 and 2, A to 0.
  for (int p = used - 1; p >= 0; --p) {
    const uint8_t c = static_cast<uint8_t>(buf[p]);
    const int l = LenOf(c, keepFmt);
    if (l == 0) {
      buf[--q] = static_cast<char>(c);
    } else {
      q -= l;
      std::memcpy(buf + q, kTable[c].Seq, static_cast<size_t>(l));
    }
  }
  len = out;
  buf[out] = 0;
}

}  // namespace

int TLoggerConvertVal::ConvertLogChrToPrnNew(const char* Src, int SrcLen, char* Dst, int DstCap) {
  return Convert(Src, SrcLen, Dst, DstCap, false);
}
int TLoggerConvertVal::ConvertLogChrToPrnNewWithoutFmtChars(const char* Src, int SrcLen, char* Dst, int DstCap) {
  return Convert(Src, SrcLen, Dst, DstCap, true);
}
void TLoggerConvertVal::ConvertLogChrToPrn(char* Buf, int& Len, int Cap) { ConvertInPlace(Buf, Len, Cap, false); }
void TLoggerConvertVal::ConvertLogChrToPrnWithoutFmtChars(char* Buf, int& Len, int Cap) {
  ConvertInPlace(Buf, Len, Cap, true);
}

}  // namespace zavek
