/*
 * Presents a mapped file as lines of text or as rows of 16 hex bytes. A scan made on demand
 * records the offset of one line start in every FEvery, and lookups by line or by offset go to the
 * nearest such checkpoint and walk the breaks from there. SetEncoding settles the unit size, the
 * hex mode and the fold and word tables, so it runs in the constructor, before any lookup.
 * Searches compare the file's own bytes, in windows that overlap by one byte less than the needle.
 * TFieldSearch builds on them to step through messages and the field before each.
 */
#include "TextDocument.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <string.h>
#include <functional>
#include <memory>

#include "platform/Cp1251.h"
#include "platform/Encoding.h"
#include "platform/Exception.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "platform/Koi8r.h"
#include "platform/MemoryMap.h"
#include "platform/StrFormat.h"
#include "platform/SystemError.h"

namespace zavek::lantern {

namespace {

// Work is cut into pieces of this size, so progress and a stop come often.
constexpr int64_t kViewChunk = int64_t{16} << 20;
// Lines are counted in blocks of this size.
constexpr int64_t kViewCountBlock = int64_t{64} << 10;
// The block whose zero bytes make a file binary.
constexpr int64_t kViewFirstBlock = 4096;
constexpr int kHexRowBytes = 16;

// The two code page converters are built on the first call and live until the process ends, so the
// returned reference stays valid for callers. Ansi leaves the switch and shares the final return
// with any value outside the enumerators.
const TEncoding& ViewEncodingOf(TViewEncoding E) {
  static const std::unique_ptr<TEncoding> oem = CreateCodePageEncoding(kCodePage866);
  static const std::unique_ptr<TEncoding> koi8 = CreateCodePageEncoding(kCodePageKoi8r);
  switch (E) {
    case TViewEncoding::Oem:
      return *oem;
    case TViewEncoding::Koi8:
      return *koi8;
    case TViewEncoding::Utf8:
      return TEncoding::UTF8();
    case TViewEncoding::Utf16LE:
      return TEncoding::Unicode();
    case TViewEncoding::Utf16BE:
      return TEncoding::BigEndianUnicode();
    case TViewEncoding::Ansi:
      break;
  }
  return TEncoding::Ansi();
}

bool IsUtf16View(TViewEncoding E) { return E == TViewEncoding::Utf16LE || E == TViewEncoding::Utf16BE; }

// Lower case of the letters a code point may have in the viewer's
// languages: Latin and Cyrillic.
char32_t ViewLower(char32_t c) {
  // Three ranges with three distances: Latin letters move by 32, U+0410 to U+042F by 0x20, and
  // U+0400 to U+040F by 0x50, so U+0401 becomes U+0451. A lowered letter falls in none of the
  // ranges, which makes a second call harmless.
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
  return c;
}

bool ViewIsWordChar(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         (c >= 0x0400 && c <= 0x04FF);
}

// The line feeds of a block, sixteen bytes a step: byte counters that are
// summed before they can overflow.
int64_t CountLineFeeds(const char* p, size_t n) {
  int64_t total = 0;
  size_t i = 0;
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (n - i >= 64) {
    __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
    // A matching byte compares as 0xFF, that is -1, so subtracting it adds one to its counter. A
    // byte counter holds at most 255, hence the limit of 255 steps before the sums are taken. A 64
    // KiB block is 1024 steps: four full rounds of 255 and one of 4.
    for (int k = 0; k < 255 && n - i >= 64; ++k, i += 64) {
      a0 = _mm_sub_epi8(a0, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), lf));
      a1 = _mm_sub_epi8(a1, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16)), lf));
      a2 = _mm_sub_epi8(a2, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 32)), lf));
      a3 = _mm_sub_epi8(a3, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 48)), lf));
    }
    for (__m128i a : {a0, a1, a2, a3}) {
      // The sum of absolute differences against zero adds up the sixteen counters as two 64-bit
      // halves; the next line joins the low and the high half.
      const __m128i s = _mm_sad_epu8(a, zero);
      total += _mm_cvtsi128_si64(s) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s));
    }
  }
  // The tail of fewer than 64 bytes is counted singly, so nothing past n is read.
  for (; i < n; ++i) total += p[i] == '\n';
  return total;
}

// A two-byte UTF-8 sequence lowered in place: the letters the viewer folds
// (Latin-1 has none of them, Cyrillic all) keep their two bytes.
void LowerUtf8Pair(unsigned char& Lead, unsigned char& Trail) {
  // The lead byte can change along with the trail byte: D0 A0 is U+0420, its lower case U+0440 is
  // D1 80. Callers therefore have to fold both bytes together and cannot use a table by single
  // byte.
  const char32_t cp = (static_cast<char32_t>(Lead & 0x1Fu) << 6) | (Trail & 0x3Fu);
  const char32_t low = ViewLower(cp);
  // A result outside 0x80 to 0x7FF would not take two bytes. The overlong pair C1 81, for one,
  // decodes to 'A' and is left as it stands.
  if (low == cp || low < 0x80 || low > 0x7FF) return;
  Lead = static_cast<unsigned char>(0xC0 | (low >> 6));
  Trail = static_cast<unsigned char>(0x80 | (low & 0x3F));
}

// The second byte is looked at only when it lies before n, so a lead byte at the very end is no
// pair and is compared as a plain byte.
bool IsUtf8PairAt(const unsigned char* p, int64_t i, int64_t n) {
  return (p[i] & 0xE0) == 0xC0 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80;
}

// UTF-8 text with its letters lowered; its length stays, so a match in the
// file has the length of the lowered text.
std::string LowerUtf8(std::string_view Text) {
  std::string out(Text);
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  const auto n = static_cast<int64_t>(out.size());
  for (int64_t i = 0; i < n; ++i) {
    if (p[i] < 0x80) {
      p[i] = static_cast<unsigned char>(ViewLower(p[i]));
    } else if (IsUtf8PairAt(p, i, n)) {
      LowerUtf8Pair(p[i], p[i + 1]);
      ++i;
    }
  }
  return out;
}

// Needs two readable bytes at p. Putting the unit together from bytes works at any address and in
// either order: 41 04 gives 0x0441 in little-endian and 0x4104 in big-endian order.
uint16_t UnitAt(const char* p, bool BigEndian) {
  const auto a = static_cast<unsigned char>(p[0]), b = static_cast<unsigned char>(p[1]);
  return static_cast<uint16_t>(BigEndian ? (a << 8) | b : (b << 8) | a);
}

}  // namespace

TTextDocument::TTextDocument(const std::string& Path, int64_t CheckpointEvery)
    : FPath(Path), FEvery(std::max<int64_t>(1, CheckpointEvery)) {
  try {
    TReadOnlyFile probe(Path);
    if (!probe.IsPlainFile()) throw Exception("not a file");
    FSize = probe.Size();
  } catch (const std::exception& e) {
    throw Exception(StrFormat("Ошибка доступа к %s: %s", Path.c_str(), e.what()));
  }
  FHandle = OpenFileHandle(Path, TFileAccess::Read);
  if (FHandle < 0)
    throw Exception(StrFormat("Ошибка доступа к %s: %s", Path.c_str(), LastSystemErrorText().c_str()));
  // An empty file is not mapped, because a mapping of length zero is refused by the system. The
  // methods below rely on FSize being checked before FData is read.
  if (FSize > 0) {
    FData = MapFileView(FHandle, 0, static_cast<size_t>(FSize), TFileViewAccess::Read);
    if (!FData) {
      // The text is fetched before the handle is closed, since closing may replace the system's
      // last error. The handle is closed by hand because the destructor does not run for an object
      // whose constructor throws.
      const std::string error = LastSystemErrorText();
      CloseFileHandle(FHandle);
      throw Exception(StrFormat("Ошибка доступа к %s: %s", Path.c_str(), error.c_str()));
    }
  }
  FCheckpoints.push_back(0);
  SetEncoding(TViewEncoding::Ansi);
}

TTextDocument::~TTextDocument() {
  if (FData) UnmapMemory(FData, static_cast<size_t>(FSize));
  if (FHandle >= 0) CloseFileHandle(FHandle);
}

void TTextDocument::SetEncoding(TViewEncoding Encoding) {
  // A switch between one-byte and two-byte units drops the index even when nothing was counted,
  // because hex mode may have set FComplete without moving FIndexedTo. Other switches drop it once
  // a scan has begun.
  const bool reindex = IsUtf16View(Encoding) != IsUtf16View(FEncoding) || FCheckpoints.size() > 1 || FIndexedTo > 0;
  FEncoding = Encoding;
  const std::string_view first = Bytes().substr(0, kViewFirstBlock);
  // UTF-16 text holds zero bytes as a matter of course, so it is never taken for binary. In the
  // other encodings only the first 4096 bytes decide: a zero at offset 5000 leaves the file a
  // text.
  FHex = !IsUtf16View(Encoding) && first.find('\0') != std::string_view::npos;
  // The byte-wise tables of the 8-bit pages (for UTF-8 its ASCII; its
  // two-byte letters fold as pairs in the search).
  const TEncoding& enc = ViewEncodingOf(Encoding);
  for (int b = 0; b < 256; ++b) {
    FFold[b] = static_cast<unsigned char>(b);
    // Bytes from 0x80 up start as word characters. For UTF-8 that stays so, and a whole-word
    // search treats any byte of a multi-byte character as part of a word; the 8-bit pages replace
    // the value below.
    FWord[b] = b >= 0x80;
    char32_t cp = static_cast<char32_t>(b);
    if (b >= 0x80 && (Encoding == TViewEncoding::Ansi || Encoding == TViewEncoding::Oem ||
                      Encoding == TViewEncoding::Koi8)) {
      const std::string utf8 = enc.ToUtf8(std::string(1, static_cast<char>(b)));
      DecodeUtf8(utf8.data(), utf8.size(), cp);
      const std::string back = enc.FromUtf8([&] {
        std::string s;
        AppendUtf8(s, ViewLower(cp));
        return s;
      }());
      // A byte folds only when its lower case is again a single byte of the same page; a '?' is
      // taken for a letter the page lacks, and the byte then folds to itself. In the Windows
      // Cyrillic page 0xC0 becomes U+0410, then U+0430, then 0xE0.
      if (back.size() == 1 && back[0] != '?') FFold[b] = static_cast<unsigned char>(back[0]);
      FWord[b] = ViewIsWordChar(cp);
    } else if (b < 0x80) {
      FFold[b] = static_cast<unsigned char>(ViewLower(cp));
      FWord[b] = ViewIsWordChar(cp);
    }
  }
  // These four fields describe one scan and have to be reset together: a stale FComplete would
  // stop IndexTo from counting under the new unit size.
  if (reindex) {
    FCheckpoints.assign(1, 0);
    FIndexedTo = 0;
    FIndexedLines = 0;
    FComplete = false;
  }
}

int TTextDocument::UnitSize() const { return IsUtf16View(FEncoding) ? 2 : 1; }

// The offset after the Lines-th line break from From, or Limit when there
// are fewer (the count found is not needed by the callers).
int64_t TTextDocument::ScanLines(int64_t From, int64_t Lines, int64_t Limit) const {
  // Rows need no scan: three rows from offset 32 end at 80, or at Limit if that comes first.
  if (FHex) return std::min(Limit, From + Lines * kHexRowBytes);
  int64_t at = From;
  if (UnitSize() == 1) {
    while (Lines > 0 && at < Limit) {
      const void* p = std::memchr(FData + at, '\n', static_cast<size_t>(Limit - at));
      if (!p) return Limit;
      at = static_cast<const char*>(p) - FData + 1;
      --Lines;
    }
    return at;
  }
  const bool be = FEncoding == TViewEncoding::Utf16BE;
  for (; Lines > 0 && at + 1 < Limit; at += 2)
    if (UnitAt(FData + at, be) == '\n') {
      --Lines;
      if (Lines == 0) return at + 2;
    }
  return Lines > 0 ? Limit : at;
}

// Scans on from FIndexedTo until the break that ends Line is counted, the scan has passed Offset,
// or the file ends. Callers interested in only one of the two bounds pass INT64_MAX - 1 for the
// other; that value also keeps Line + 1 from overflowing. Returns false only when Progress asks to
// stop.
bool TTextDocument::IndexTo(int64_t Line, int64_t Offset, const TViewProgress& Progress) {
  if (FHex) {
    // Rows of a fixed size need no index.
    FComplete = true;
    return true;
  }
  const bool be = FEncoding == TViewEncoding::Utf16BE;
  while (!FComplete && FIndexedLines < Line + 1 && FIndexedTo <= Offset) {
    if (FIndexedTo >= FSize) {
      FComplete = true;
      break;
    }
    int64_t end = std::min(FSize, FIndexedTo + kViewChunk);
    if (FSize > kViewChunk) PrefaultViewPages(FData + FIndexedTo, static_cast<size_t>(end - FIndexedTo));
    if (UnitSize() == 1) {
      // Counted a block at a time; only a block that passes a checkpoint
      // is walked break by break.
      for (int64_t block = FIndexedTo; block < end; block += kViewCountBlock) {
        const int64_t blockEnd = std::min(end, block + kViewCountBlock);
        const int64_t breaks = CountLineFeeds(FData + block, static_cast<size_t>(blockEnd - block));
        if (FIndexedLines % FEvery + breaks < FEvery) {
          FIndexedLines += breaks;
          continue;
        }
        for (int64_t at = block; at < blockEnd;) {
          const void* p = std::memchr(FData + at, '\n', static_cast<size_t>(blockEnd - at));
          if (!p) break;
          at = static_cast<const char*>(p) - FData + 1;
          ++FIndexedLines;
          // Checkpoint k holds the start of line k * FEvery, which is the offset just after that
          // many breaks. LineStart and LineOf compute their index from this rule.
          if (FIndexedLines % FEvery == 0) FCheckpoints.push_back(at);
        }
      }
    } else {
      // A piece must end between two units, or the next one would read its units a byte out of
      // step. Only the last piece may end on an odd byte, which the loop then leaves out.
      if (end < FSize) end &= ~int64_t{1};
      for (int64_t at = FIndexedTo; at + 1 < end; at += 2)
        if (UnitAt(FData + at, be) == '\n') {
          ++FIndexedLines;
          if (FIndexedLines % FEvery == 0) FCheckpoints.push_back(at + 2);
        }
    }
    // Counted pieces leave memory; the shown lines map their pages again.
    if (FSize > kViewChunk) ReleaseViewPages(FData + FIndexedTo, static_cast<size_t>(end - FIndexedTo));
    // The position moves before Progress is asked, so a stop loses no work: the next call goes on
    // behind the finished piece without counting it twice.
    FIndexedTo = end;
    if (Progress && !Progress(FIndexedTo, FSize, FIndexedLines)) return false;
  }
  return true;
}

// Scans the rest of the file and returns -2 when Progress stops it. An empty file has no lines.
int64_t TTextDocument::LineCount(const TViewProgress& Progress) {
  if (!IndexTo(INT64_MAX - 1, INT64_MAX - 1, Progress)) return -2;
  // Rounds up, so a last short row counts: 17 bytes make 2 rows.
  if (FHex) return (FSize + kHexRowBytes - 1) / kHexRowBytes;
  if (FSize == 0) return 0;
  // A last line without a break counts too.
  const int64_t unit = UnitSize();
  // A trailing odd byte of UTF-16 is a last line of its own.
  const bool endsWithBreak =
      unit == 1 ? FData[FSize - 1] == '\n'
                : FSize % 2 == 0 && FSize >= 2 && UnitAt(FData + FSize - 2, FEncoding == TViewEncoding::Utf16BE) == '\n';
  // "a\nb" has one break and an open last line, so 2; "a\nb\n" has two breaks and nothing after
  // them, also 2.
  return FIndexedLines + (endsWithBreak ? 0 : 1);
}

int64_t TTextDocument::LineStart(int64_t Line, const TViewProgress& Progress) {
  if (Line < 0) return -1;
  if (Line == 0) return 0;
  if (!IndexTo(Line, INT64_MAX - 1, Progress)) return -2;
  if (FHex) return Line * kHexRowBytes < FSize ? Line * kHexRowBytes : -1;
  if (FIndexedLines < Line) return -1;
  const int64_t k = Line / FEvery;
  const int64_t from = FCheckpoints[static_cast<size_t>(k)];
  const int64_t start = ScanLines(from, Line - k * FEvery, FSize);
  // A break at the very end of the file leads to FSize, where no line begins.
  return start < FSize ? start : -1;
}

int64_t TTextDocument::LineOf(int64_t Offset) {
  Offset = std::clamp<int64_t>(Offset, 0, FSize);
  if (FHex) return Offset / kHexRowBytes;
  IndexTo(INT64_MAX - 1, Offset, nullptr);
  // The first checkpoint beyond Offset, less one, is the last at or before it. IndexTo has scanned
  // past Offset or to the end of the file by now, so no checkpoint in that range is still to come.
  const auto it = std::upper_bound(FCheckpoints.begin(), FCheckpoints.end(), Offset);
  const int64_t k = (it - FCheckpoints.begin()) - 1;
  int64_t line = k * FEvery, at = FCheckpoints[static_cast<size_t>(k)];
  while (true) {
    const int64_t next = ScanLines(at, 1, FSize);
    // An offset equal to next already belongs to the following line, hence the strict comparison.
    // Reaching FSize also ends the walk, as a closing break starts no further line.
    if (next > Offset || next >= FSize || next == at) return line;
    at = next;
    ++line;
  }
}

// A line that does not exist gives an empty string. MaxBytes limits the file bytes decoded, not
// the characters returned, and has no effect on hex rows.
std::string TTextDocument::LineText(int64_t Line, bool NonPrinting, size_t MaxBytes) {
  const int64_t start = LineStart(Line);
  if (start < 0) return {};
  if (FHex) {
    const int64_t n = std::min<int64_t>(kHexRowBytes, FSize - start);
    std::string out = StrFormat("%08llX ", static_cast<unsigned long long>(start));
    // A short last row is padded with three blanks for each missing byte, which keeps the
    // character column in place.
    for (int64_t i = 0; i < kHexRowBytes; ++i)
      out += i < n ? StrFormat(" %02X", static_cast<unsigned char>(FData[start + i])) : std::string("   ");
    out += "  ";
    for (int64_t i = 0; i < n; ++i) {
      const auto c = static_cast<unsigned char>(FData[start + i]);
      out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.');
    }
    return out;
  }
  int64_t end = ScanLines(start, 1, FSize);
  bool hadBreak = false;
  const int unit = UnitSize();
  const bool be = FEncoding == TViewEncoding::Utf16BE;
  // The odd byte at the end of a UTF-16 file is half a unit and no
  // character: the line break is looked for in the last whole unit.
  if (unit == 2) end = start + ((end - start) & ~int64_t{1});
  if (end > start && end - unit >= start &&
      (unit == 1 ? FData[end - 1] == '\n' : UnitAt(FData + end - 2, be) == '\n')) {
    end -= unit;
    hadBreak = true;
    // A carriage return is dropped only right before a line feed; elsewhere it stays in the text.
    if (end - unit >= start && (unit == 1 ? FData[end - 1] == '\r' : UnitAt(FData + end - 2, be) == '\r'))
      end -= unit;
  }
  int64_t from = start;
  // The byte-order mark is no character of the first line.
  if (Line == 0 && FEncoding == TViewEncoding::Utf8 && Bytes().substr(0, 3) == "\xEF\xBB\xBF") from = 3;
  if (Line == 0 && unit == 2 && FSize >= 2 && (UnitAt(FData, be) == 0xFEFF)) from = 2;
  from = std::min(from, end);
  int64_t length = std::min<int64_t>(end - from, static_cast<int64_t>(MaxBytes));
  // An odd limit would cut a code unit in half: a MaxBytes of 5 decodes 4 bytes.
  if (unit == 2) length &= ~int64_t{1};
  std::string text = ViewEncodingOf(FEncoding).ToUtf8(std::string_view(FData + from, static_cast<size_t>(length)));
  if (!NonPrinting) return text;
  std::string shown;
  // Going byte by byte is sound here because text is UTF-8 by now, and no byte of a multi-byte
  // character equals a tab or a space.
  for (char c : text) {
    if (c == '\t')
      shown += "→";
    else if (c == ' ')
      shown += "·";
    else
      shown.push_back(c);
  }
  // The mark depends on a break found in the file, so an open last line shows none.
  if (hadBreak) shown += "¶";
  return shown;
}

std::string TTextDocument::Encode(const std::string& Utf8) const { return ViewEncodingOf(FEncoding).FromUtf8(Utf8); }

std::string TTextDocument::Decode(std::string_view Bytes) const { return ViewEncodingOf(FEncoding).ToUtf8(Bytes); }

// Offsets outside the file are no word characters, which lets a whole-word match touch either end
// of the file. In UTF-16 either byte of a unit answers for the whole unit.
bool TTextDocument::IsWordByte(int64_t Offset) const {
  if (Offset < 0 || Offset >= FSize) return false;
  if (UnitSize() == 2) {
    const int64_t at = Offset & ~int64_t{1};
    return at + 1 < FSize && ViewIsWordChar(UnitAt(FData + at, FEncoding == TViewEncoding::Utf16BE));
  }
  return FWord[static_cast<unsigned char>(FData[Offset])];
}

TFound TTextDocument::Find(const std::string& Text, int64_t From, const TFindOptions& Options,
                           const TViewProgress& Progress) {
  return FindBytes(Encode(Text), From, Options, Progress);
}

// Returns the first match at or after From, or, backwards, the last one that starts before it.
// Needle must already be in the file's encoding; Find does that conversion for text. An empty
// needle, or one longer than the file, finds nothing.
TFound TTextDocument::FindBytes(std::string_view Needle, int64_t From, const TFindOptions& Options,
                                const TViewProgress& Progress) {
  const int64_t m = static_cast<int64_t>(Needle.size());
  if (m == 0 || m > FSize) return {};
  const int unit = UnitSize();
  // UTF-16 folds by code unit below, UTF-8 by character, the 8-bit pages
  // byte-wise.
  const bool foldUtf8 = !Options.CaseSens && FEncoding == TViewEncoding::Utf8;
  const bool foldBytes = !Options.CaseSens && unit == 1 && !foldUtf8;
  std::string folded(Needle);
  if (foldBytes)
    for (char& c : folded) c = static_cast<char>(FFold[static_cast<unsigned char>(c)]);
  if (foldUtf8) folded = LowerUtf8(Needle);
  // The bytes a UTF-8 match may start with: the first character's own, or
  // any lead byte whose letters lower to it.
  bool utf8First[256] = {};
  // A cheap filter on the first byte, so the full comparison runs at few offsets. For a needle
  // that begins with D1 80 the bytes D1 and D0 both pass, since D0 A0 lowers to D1 80.
  if (foldUtf8) {
    const auto first = static_cast<unsigned char>(folded[0]);
    for (int b = 0; b < 256; ++b) {
      if (b < 0x80) {
        utf8First[b] = FFold[b] == first;
      } else if ((b & 0xE0) == 0xC0) {
        for (int t = 0x80; t < 0xC0 && !utf8First[b]; ++t) {
          auto lead = static_cast<unsigned char>(b), trail = static_cast<unsigned char>(t);
          LowerUtf8Pair(lead, trail);
          utf8First[b] = lead == first;
        }
      } else {
        utf8First[b] = b == first;
      }
    }
  }
  // Folds the file's bytes on the fly against the lowered needle. It reads m bytes from at, so the
  // callers keep at + m within the file.
  auto utf8Equal = [&](int64_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(FData + at);
    const auto* n = reinterpret_cast<const unsigned char*>(folded.data());
    for (int64_t i = 0; i < m; ++i) {
      if (p[i] < 0x80) {
        if (FFold[p[i]] != n[i]) return false;
      } else if (IsUtf8PairAt(p, i, m)) {
        unsigned char lead = p[i], trail = p[i + 1];
        LowerUtf8Pair(lead, trail);
        if (lead != n[i] || trail != n[i + 1]) return false;
        ++i;
      } else if (p[i] != n[i]) {
        return false;
      }
    }
    return true;
  };
  const bool be = FEncoding == TViewEncoding::Utf16BE;
  auto same = [&](char a, char b) {
    return foldBytes ? FFold[static_cast<unsigned char>(a)] == FFold[static_cast<unsigned char>(b)] : a == b;
  };
  // The last word on a candidate: alignment and folding for UTF-16, then word boundaries for any
  // encoding. For one-byte units it does not compare the text again, so the caller must have done
  // so.
  auto matchesAt = [&](int64_t at) -> bool {
    if (unit == 2) {
      if (at % 2 != 0) return false;
      // Whole code units compare as characters; a needle of an odd number
      // of bytes ends in half a unit, which compares as a byte.
      for (int64_t i = 0; i + 1 < m; i += 2) {
        char32_t a = UnitAt(FData + at + i, be), b = UnitAt(folded.data() + i, be);
        if (!Options.CaseSens) {
          a = ViewLower(a);
          b = ViewLower(b);
        }
        if (a != b) return false;
      }
      if (m % 2 != 0 && FData[at + m - 1] != folded[static_cast<size_t>(m - 1)]) return false;
    }
    if (!Options.WholeWords) return true;
    return !IsWordByte(at - unit) && !IsWordByte(at + m);
  };
  // Horspool's skips over the folded bytes (exact bytes go through memmem).
  size_t skip[256];
  for (size_t& k : skip) k = static_cast<size_t>(m);
  // The last byte is left out, as its skip would be 0 and the search would stand still. For "abc"
  // the skips are 2 for 'a', 1 for 'b' and 3 for the rest, 'c' included.
  for (int64_t i = 0; i + 1 < m; ++i) skip[static_cast<unsigned char>(folded[static_cast<size_t>(i)])] = static_cast<size_t>(m - 1 - i);
  // Gives both cases of a letter the same skip, so the raw byte of the file can index the table.
  // Lower case entries fold to themselves and keep their value throughout the loop.
  if (foldBytes)
    for (int b = 0; b < 256; ++b) skip[b] = skip[FFold[b]];
  // Returns last when there is no hit. Without byte folding it compares exactly, so UTF-16 hits at
  // odd offsets can come back and are turned down by matchesAt.
  auto searchIn = [&](const char* first, const char* last) -> const char* {
    if (!foldBytes) {
      const void* hit = ::memmem(first, static_cast<size_t>(last - first), folded.data(), folded.size());
      return hit ? static_cast<const char*>(hit) : last;
    }
    const auto* f = reinterpret_cast<const unsigned char*>(first);
    const auto* l = reinterpret_cast<const unsigned char*>(last);
    const auto* n = reinterpret_cast<const unsigned char*>(folded.data());
    for (const unsigned char* p = f; l - p >= m;) {
      int64_t i = m - 1;
      while (i >= 0 && FFold[p[i]] == n[i]) --i;
      if (i < 0) return reinterpret_cast<const char*>(p);
      p += skip[p[m - 1]];
    }
    return last;
  };
  if (!Options.Backward) {
    int64_t at = std::max<int64_t>(0, From);
    while (at + m <= FSize) {
      // The extra m - 1 bytes let a match run across the edge of a piece. With m at 5 the first
      // window ends at 16777220 and the next starts at 16777216, so each start offset is tried in
      // one window only.
      const int64_t end = std::min(FSize, at + kViewChunk + m - 1);
      if (FSize > kViewChunk) PrefaultViewPages(FData + at, static_cast<size_t>(end - at));
      const char* first = FData + at;
      const char* last = FData + end;
      while (first < last) {
        const char* hit;
        if (foldUtf8) {
          for (const char* p = first; p + m <= last; ++p)
            if (utf8First[static_cast<unsigned char>(*p)] && utf8Equal(p - FData) && matchesAt(p - FData))
              return {TFound::Found, p - FData, m};
          break;
        }
        if (unit == 2 && !Options.CaseSens) {
          hit = last;
          for (const char* p = first; p + m <= last; ++p)
            if (matchesAt(p - FData)) {
              hit = p;
              break;
            }
          if (hit == last) break;
          return {TFound::Found, hit - FData, m};
        }
        hit = searchIn(first, last);
        if (hit == last) break;
        if (matchesAt(hit - FData)) return {TFound::Found, hit - FData, m};
        // A hit that matchesAt refused is passed by one byte, not by its length, because a valid
        // match may overlap it.
        first = hit + 1;
      }
      if (FSize > kViewChunk) ReleaseViewPages(FData + at, static_cast<size_t>(end - m + 1 - at));
      // The first start offset not tried yet; pages before it are no longer needed.
      at = end - m + 1;
      if (end == FSize) break;
      if (Progress && !Progress(at, FSize, -1)) return {TFound::Cancelled};
    }
    return {};
  }
  // Backwards: the last match that starts before From.
  int64_t end = std::min(FSize, std::max<int64_t>(0, From) + m - 1);
  while (end >= m) {
    const int64_t begin = std::max<int64_t>(0, end - kViewChunk);
    for (int64_t at = end - m; at >= begin; --at) {
      if (at >= From) continue;
      // Stays true for UTF-16 without case, where matchesAt does the whole comparison; the other
      // cases are compared here first.
      bool equal = true;
      if (foldUtf8)
        equal = utf8Equal(at);
      else if (unit == 1)
        for (int64_t i = 0; i < m && equal; ++i) equal = same(FData[at + i], folded[static_cast<size_t>(i)]);
      else
        equal = Options.CaseSens ? std::memcmp(FData + at, folded.data(), static_cast<size_t>(m)) == 0 && at % 2 == 0
                                 : true;
      if (equal && matchesAt(at)) return {TFound::Found, at, m};
    }
    if (FSize > kViewChunk) ReleaseViewPages(FData + begin + m, static_cast<size_t>(std::max<int64_t>(0, end - begin - m)));
    if (begin == 0) break;
    // The next window's highest start is begin - 1, right below the lowest one tried here.
    end = begin + m - 1;
    if (Progress && !Progress(FSize - begin, FSize, -1)) return {TFound::Cancelled};
  }
  return {};
}

// ---- TFieldSearch

namespace {

const std::string& BlockHeading() {
  static const std::string heading = Utf8ToCp1251("Параметр ");
  return heading;
}

}  // namespace

// Finds the next message whose nearest preceding field has no block heading between the two.
// FStartSearch and FStartField carry the place from call to call. The needles are turned into
// Windows Cyrillic bytes whatever encoding the document is shown in.
TFound TFieldSearch::Forward(TTextDocument& Doc, const std::string& Message, const std::string& Field) {
  const std::string message = Utf8ToCp1251(Message), field = Utf8ToCp1251(Field);
  const int64_t p0 = FStartField;
  const bool hadHit = FHasHit;
  // The first search starts at the file's first byte, so a message there
  // is found too.
  int64_t from = FHasHit ? FStartSearch + 1 : FStartSearch;
  while (true) {
    const TFound m = Doc.FindBytes(message, from, {true, false, false}, nullptr);
    if (m.Kind != TFound::Found) return {};
    // Moves on even if this message is refused below, so a later call does not go through the
    // refused ones again.
    FStartSearch = m.Offset;
    from = m.Offset + 1;
    const TFound f = Doc.FindBytes(field, m.Offset, {true, true, true}, nullptr);
    if (f.Kind != TFound::Found) continue;
    // Another message under the field of the previous hit is passed over. The test needs hadHit,
    // because before the first hit p0 is only a starting position and a real field may lie at that
    // offset.
    if (hadHit && f.Offset == p0) continue;
    FStartField = f.Offset;
    const TFound p = Doc.FindBytes(BlockHeading(), f.Offset + 1, {true, false, false}, nullptr);
    // A heading strictly between field and message means they belong to different blocks, and the
    // search goes on. With the field at 100 and the message at 300, a heading at 200 refuses the
    // pair, while one at 300 or later does not.
    if (p.Kind != TFound::Found || p.Offset <= f.Offset || p.Offset >= m.Offset) {
      FHasHit = true;
      return {TFound::Found, m.Offset, static_cast<int64_t>(message.size())};
    }
  }
}

// Goes the other way round: it steps back from field to field and takes the first message after
// each. The hit returned still spans the message, not the field.
TFound TFieldSearch::Backward(TTextDocument& Doc, const std::string& Message, const std::string& Field) {
  const std::string message = Utf8ToCp1251(Message), field = Utf8ToCp1251(Field);
  const int64_t m0 = FStartSearch;
  const bool hadHit = FHasHit;
  int64_t before = FHasHit ? FStartField : Doc.Size();
  while (before > 0) {
    const TFound f = Doc.FindBytes(field, before, {true, true, true}, nullptr);
    if (f.Kind != TFound::Found) return {};
    FStartField = f.Offset;
    before = f.Offset;
    const TFound m = Doc.FindBytes(message, f.Offset, {true, false, false}, nullptr);
    if (m.Kind != TFound::Found) continue;
    // Several fields may lie before the same message; the one already reported is not returned
    // again.
    if (hadHit && m.Offset == m0) continue;
    FStartSearch = m.Offset;
    // Searching back from one past the message finds the last heading at or before it, so a single
    // comparison with the field's offset shows whether any heading lies between them.
    const TFound p = Doc.FindBytes(BlockHeading(), m.Offset + 1, {true, false, true}, nullptr);
    if (p.Kind != TFound::Found || p.Offset <= f.Offset || p.Offset >= m.Offset) {
      FHasHit = true;
      return {TFound::Found, m.Offset, static_cast<int64_t>(message.size())};
    }
  }
  return {};
}

// Puts both positions at the end the search will leave from. Clearing FHasHit matters as much: it
// lets Forward try the very first byte and stops both directions from comparing with an old hit.
void TFieldSearch::Restart(const TTextDocument& Doc, bool Backward) {
  FStartSearch = FStartField = Backward ? Doc.Size() : 0;
  FHasHit = false;
}

}  // namespace zavek::lantern
