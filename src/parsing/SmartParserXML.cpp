// The XML block parser: a character state machine over the layout of the
// controlled data files (a table element holding one row element per record,
// fields as child elements or attributes). It is no general XML parser: it
// keeps the byte-exact value lengths, RecIDs and line numbers the findings
// need, and every structural decision goes to the control object.
#include <algorithm>
#include <array>
#include <cstring>

#include <emmintrin.h>

#include "parsing/ControlTag.h"
#include "parsing/SmartParser.h"
#include "datafiles/ESDFileName.h"
#include "datafiles/MDEFileInfos.h"
#include "datafiles/XMLServiceNames.h"
#include "platform/Cp1251Case.h"
#include "platform/Cp1251.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "services/AppParams.h"
#include "services/Depersonalize.h"
#include "services/SharedHelpers.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// Depersonalised records of one operation the program log takes without "-LUR".
constexpr int64_t kDepRecsInLogLimit = 100;

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The byte at i, or 0 past the block's end.
inline char ByteAt(const char* b, int32_t len, int32_t i) { return i < len ? b[i] : 0; }

// Byte classes of the fast path: the bytes that end a tag's name, and the
// bytes that may end a line.
enum : uint8_t { kEndsName = 1, kLineByte = 2 };

constexpr std::array<uint8_t, 256> MakeXmlByteClasses() {
  std::array<uint8_t, 256> t{};
  for (unsigned char c : {'<', '>', '!', '/', ' ', '\t'}) t[c] = kEndsName;
  for (unsigned char c : {'\r', '\n'}) t[c] = kEndsName | kLineByte;
  return t;
}
constexpr std::array<uint8_t, 256> kXmlByteClasses = MakeXmlByteClasses();

// The bytes from p before the first of class Ends, at most Max; the classes
// of the bytes passed are added to Seen.
inline int32_t RunLength(const char* p, int32_t Max, uint8_t Ends, uint8_t& Seen) {
  int32_t n = 0;
  while (n < Max) {
    const uint8_t k = kXmlByteClasses[static_cast<unsigned char>(p[n])];
    if (k & Ends) break;
    Seen |= k;
    ++n;
  }
  return n;
}

// The bytes from p before the first End (one byte), at most Max; a line
// byte among them is added to Seen. Sixteen bytes at a time.
[[gnu::always_inline]] inline int32_t RunTo(const char* p, int32_t Max, char End, uint8_t& Seen) {
  const __m128i end = _mm_set1_epi8(End);
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  int32_t n = 0;
  for (; n + 16 <= Max; n += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
    const auto ends = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, end)));
    const auto lines =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
    if (ends != 0) {
      const int k = __builtin_ctz(ends);
      if (lines & ((1u << k) - 1)) Seen |= kLineByte;
      return n + k;
    }
    if (lines != 0) Seen |= kLineByte;
  }
  for (; n < Max && p[n] != End; ++n)
    if (p[n] == '\r' || p[n] == '\n') Seen |= kLineByte;
  return n;
}

// The bytes from p before the first that ends a tag's name, at most Max;
// sixteen at a time.
[[gnu::always_inline]] inline int32_t NameRunLength(const char* p, int32_t Max) {
  int32_t n = 0;
  for (; n + 16 <= Max; n += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
    hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('!')), _mm_cmpeq_epi8(v, _mm_set1_epi8('/'))));
    hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))));
    hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
    const auto ends = static_cast<uint32_t>(_mm_movemask_epi8(hit));
    if (ends != 0) return n + __builtin_ctz(ends);
  }
  while (n < Max && !(kXmlByteClasses[static_cast<unsigned char>(p[n])] & kEndsName)) ++n;
  return n;
}

// The line count over the bytes from From to To, as the character path
// counts a line at the byte after each line end.
inline void PassLines(int64_t& Rows, enumXMLParseStateNL& NL, const char* b, int32_t len, int32_t From, int32_t To) {
  for (int32_t i = From; i < To; ++i) {
    if (NL == stnlYes) ++Rows;
    NL = (b[i] == '\n' || (b[i] == '\r' && ByteAt(b, len, i + 1) != '\n')) ? stnlYes : stnlNot;
  }
}

inline int32_t Room(const TFSmartParserBuff& b) { return TFSmartParserBuff::kCapacity - 1 - b.Len(); }

// Element text: the size and the size without trailing blanks grow.
inline void CountText(TMDControlTag& x, const char* p, int32_t n) {
  int32_t last = n - 1;
  while (last >= 0 && p[last] == ' ') --last;
  if (last >= 0) x.fRealLength = x.fTextSize + last + 1;
  x.fTextSize += n;
}

// One fast-forward run: the bytes it may take, where it started and where it
// must stop, whether a value is still open, and the byte classes passed. A
// step takes the bytes of one state and names the state the run goes on
// with, or kRunEnds when the character path must decide.
constexpr TParserStates kRunEnds = prNoneState;

struct TXMLRun {
  TXMLRun(const TMDControlTag& x, const char* Buff, int32_t BuffLen, int32_t Start, int32_t Limit)
      : b(Buff),
        len(BuffLen),
        start(Start),
        limit(Limit),
        field(x.fFlagStartReadField),
        fieldEnd(Start),
        stop(field ? std::min(Limit, Start + Room(x.fField)) : Limit),
        pos(Start) {}

  const char* const b;
  const int32_t len;
  const int32_t start;
  const int32_t limit;
  // Bytes read while a value is open are collected in it; the value stays
  // open from the start or closes once on the way, so they are a prefix.
  bool field;
  int32_t fieldEnd;
  int32_t stop;
  uint8_t seen = 0;
  int32_t pos;

  char At(int32_t i) const { return ByteAt(b, len, i); }
  static uint8_t ClassOf(char ch) { return kXmlByteClasses[static_cast<unsigned char>(ch)]; }

  // The value closes at the byte being read: that byte is still its own.
  void CloseField(TMDControlTag& x) {
    x.fFlagStartReadField = false;
    if (field) {
      field = false;
      fieldEnd = pos + 1;
      stop = limit;
    }
  }
  // The byte at pos is taken, and the run goes on in state Next.
  TParserStates Enter(TMDControlTag& x, TParserStates Next) {
    x.SetState(Next);
    ++pos;
    return Next;
  }

  [[gnu::always_inline]] TParserStates StartRead(TMDControlTag& x) {
    if (pos >= stop) return kRunEnds;
    if (b[pos] != '<') {
      pos += RunTo(b + pos, stop - pos, '<', seen);
      return prStartRead;
    }
    x.fTextSize = x.fRealLength = 0;
    return Enter(x, prStartRec);
  }

  [[gnu::always_inline]] TParserStates SkipEmptyData(TMDControlTag& x) {
    if (pos >= stop) return kRunEnds;
    if (b[pos] != '>') {
      pos += RunTo(b + pos, stop - pos, '>', seen);
      return prSkipEmptyData;
    }
    return Enter(x, prGotoReadData);
  }

  [[gnu::always_inline]] TParserStates GotoReadData(TMDControlTag& x) {
    if (pos >= stop) return kRunEnds;
    const char c = b[pos];
    if (c == '<') {
      const char after = At(pos + 1);
      if (after == '/' || x.TableTagInfo.XMLEdition != 1 || x.fOpenTagName.Len() == 0 ||
          (!x.fTagNewRecIsOpen && !x.fFlagStartReadField)) {
        if (after != '/') CloseField(x);
        return Enter(x, prOpenTag);
      }
      x.fTextSize = x.fRealLength = 1;
      return Enter(x, prFindBeginTag);
    }
    seen |= ClassOf(c);
    x.fTextSize = 1;
    x.fRealLength = c == ' ' ? 0 : 1;
    return Enter(x, prFindBeginTag);
  }

  [[gnu::always_inline]] TParserStates FindBeginTag(TMDControlTag& x) {
    if (pos >= stop) return kRunEnds;
    if (b[pos] != '<') {
      const int32_t n = RunTo(b + pos, stop - pos, '<', seen);
      CountText(x, b + pos, n);
      pos += n;
      return prFindBeginTag;
    }
    return Enter(x, prOpenTag);
  }

  [[gnu::always_inline]] TParserStates OpenTag(TMDControlTag& x) {
    if (pos >= stop) return kRunEnds;
    const char c = b[pos];
    seen |= ClassOf(c);
    if ((c == '!' || c == '?') && !x.fFlagStartReadField) return Enter(x, prSkipEmptyData);
    if (c == '/') return Enter(x, prCheckEndTag);
    if (!x.fFlagStartReadField) {
      if (x.fOpenTagName.Len() > 0 && x.fOpenTagName.ParentTagLen() == 0)
        x.fOpenTagName.SetParentTagName(x.fOpenTagName.Data(), x.fOpenTagName.Len());
      x.fOpenTagName.Reset();
      x.fOpenTagName.AppendByte(c);
      x.fTextSize = x.fRealLength = 0;
      return Enter(x, prStartRec);
    }
    if (x.fPrevState == prFindBeginTag) return Enter(x, prFindBeginTag);
    CloseField(x);
    return Enter(x, prStartRec);
  }

  [[gnu::always_inline]] TParserStates StartRec(TMDControlTag& x) {
    if (pos >= stop) return kRunEnds;
    const char c = b[pos];
    if (c == '!') return Enter(x, prSkipEmptyData);
    if (c == '/') {
      Enter(x, prCheckCorrectTagName);
      return kRunEnds;
    }
    if (c == '<') return Enter(x, prOpenTag);
    if (IsBlank(c) || c == '>') return kRunEnds;  // the name is complete: the control object decides
    int32_t n;
    if (x.fFlagStartReadField) {
      n = RunLength(b + pos, stop - pos, kEndsName, seen);
      CountText(x, b + pos, n);
    } else {
      n = RunLength(b + pos, std::min(stop - pos, Room(x.fOpenTagName)), kEndsName, seen);
      if (n == 0) return kRunEnds;
      x.fOpenTagName.AppendBytes(b + pos, n);
    }
    pos += n;
    return prStartRec;
  }

  [[gnu::always_inline]] TParserStates CheckEndTag(TMDControlTag& x) {
    if (pos >= stop) return kRunEnds;
    const char c = b[pos];
    seen |= ClassOf(c);
    if (c == '>') return Enter(x, prGotoReadData);
    x.fCloseTagName.Reset();
    x.fCloseTagName.AppendByte(c);
    return Enter(x, prCloseTag);
  }

  // Its ">" is a decision.
  [[gnu::always_inline]] TParserStates CloseTag(TMDControlTag& x) {
    if (pos >= stop) return kRunEnds;
    const int32_t n = RunTo(b + pos, std::min(stop - pos, Room(x.fCloseTagName)), '>', seen);
    if (n == 0) return kRunEnds;
    x.fCloseTagName.AppendBytes(b + pos, n);
    pos += n;
    return prCloseTag;
  }

  // An opening tag's attribute list. The tag's end, a value's closing double
  // quote (the value may map to a field), "/", "<" and what follows a value
  // are decisions or rare and stay with the character path.
  [[gnu::always_inline]] TParserStates StartReadAttr(TMDControlTag& x) {
    if (pos >= stop) return kRunEnds;
    const char c = b[pos];
    if (IsBlank(c)) {
      seen |= ClassOf(c);
      ++pos;
      return prStartReadAttr;
    }
    if (c == '/' || c == '>') return kRunEnds;
    if (x.fCanGetAttr)
      if (TMDItemAttr* a = x.CurrAttr()) {
        if (Room(a->fNameAttr) == 0) return kRunEnds;
        a->fNameAttr.AppendByte(c);
      }
    seen |= ClassOf(c);
    return Enter(x, prCheckReadAttrValue);
  }

  [[gnu::always_inline]] TParserStates CheckReadAttrValue(TMDControlTag& x) {
    if (pos >= stop) return kRunEnds;
    const char c = b[pos];
    if (c == '=') return Enter(x, prFindStartValueAttr);
    if (c == '<' || c == '>') return kRunEnds;
    TMDItemAttr* a = x.fCanGetAttr ? x.CurrAttr() : nullptr;
    const int32_t max = a ? std::min(stop - pos, Room(a->fNameAttr)) : stop - pos;
    int32_t n = 0;
    for (; n < max; ++n) {
      const char ch = b[pos + n];
      if (ch == '=' || ch == '<' || ch == '>') break;
      seen |= ClassOf(ch);
    }
    if (n == 0) return kRunEnds;
    if (a) a->fNameAttr.AppendBytes(b + pos, n);
    pos += n;
    return prCheckReadAttrValue;
  }

  [[gnu::always_inline]] TParserStates FindStartValueAttr(TMDControlTag& x) {
    if (pos >= stop) return kRunEnds;
    const char c = b[pos];
    if (c == '"') return Enter(x, prStartReadValueAttr);
    if (c == '\'') return Enter(x, prStartDoubleQuotes);
    if (c != ' ') return kRunEnds;
    ++pos;
    return prFindStartValueAttr;
  }

  // A quoted value's first byte: the value starts afresh.
  [[gnu::always_inline]] TParserStates StartReadValueAttr(TMDControlTag& x, char Quote) {
    if (pos >= stop) return kRunEnds;
    const char c = b[pos];
    TMDItemAttr* a = x.fCanGetAttr ? x.CurrAttr() : nullptr;
    if (a) a->fTextAttr.Reset();
    seen |= ClassOf(c);
    if (c == Quote) return Enter(x, prStopReadTag);
    if (a) a->fTextAttr.AppendByte(c);
    return Enter(x, Quote == '\'' ? prStopReadValueAttr : prReadValueAttr);
  }

  [[gnu::always_inline]] TParserStates ReadValueAttr(TMDControlTag& x, char Quote, TParserStates Self) {
    if (pos >= stop) return kRunEnds;
    if (b[pos] == Quote) {
      if (Quote == '"' && x.fCanGetAttr) return kRunEnds;
      seen |= ClassOf(Quote);
      return Enter(x, prStopReadTag);
    }
    TMDItemAttr* a = x.fCanGetAttr ? x.CurrAttr() : nullptr;
    const int32_t n = RunTo(b + pos, a ? std::min(stop - pos, Room(a->fTextAttr)) : stop - pos, Quote, seen);
    if (n == 0) return kRunEnds;
    if (a) a->fTextAttr.AppendBytes(b + pos, n);
    pos += n;
    return Self;
  }

  // The bytes taken while the value was open go into it, as the character
  // path would have appended them one by one.
  void CollectValue(TMDControlTag& x, bool TrimLeft) {
    if (field) fieldEnd = pos;
    if (fieldEnd <= start) return;
    const int32_t base = x.fField.Len();
    const int32_t n = fieldEnd - start;
    x.fField.AppendBytes(b + start, n);
    if (TrimLeft && x.fTrimLeftFPos < 0)
      for (int32_t i = 0; i < n; ++i)
        if (!IsBlank(b[start + i])) {
          x.fTrimLeftFPos = base + i;
          break;
        }
  }
};

}  // namespace

// Between two decisions of the control object (a tag opened or closed, an
// attribute read) the state machine only collects texts and moves between
// states. The fast path takes those bytes in one go, runs of like bytes at
// once, and leaves the control object, the collected texts, the line count
// and the characters around the position as the character path would; it
// stops before the byte of the next decision, before any byte it does not
// know, and before a byte that would overflow a buffer, so that every
// decision and every failure happens on the character path at its own byte.
void TFSmartParser::XMLFastForward(TMDControlTag& x, const char* BuffStr, int32_t BuffLen, int32_t& CurrPos) {
  // A block is far larger than the caches, and its bytes are first touched
  // here: the bytes a few elements ahead are asked for now.
  __builtin_prefetch(BuffStr + std::min(CurrPos + 512, BuffLen - 1));
  TXMLRun r(x, BuffStr, BuffLen, CurrPos, FParseLimit);
  // Each step returns the state it set, a constant on each of its paths, so
  // that once the step is inlined the jump to that state's label is direct:
  // the usual order of an element reads as a line of predictable branches.
  // The rarer states stay with the character path.
#define ZAVEK_XML_RUN_GOTO(next)               \
  switch (next) {                              \
    case prStartRead: goto startRead;          \
    case prSkipEmptyData: goto skipEmptyData;  \
    case prGotoReadData: goto gotoReadData;    \
    case prFindBeginTag: goto findBeginTag;    \
    case prOpenTag: goto openTag;              \
    case prStartRec: goto startRec;            \
    case prCheckEndTag: goto checkEndTag;      \
    case prCloseTag: goto closeTag;            \
    case prStartReadAttr: goto startReadAttr;  \
    case prCheckReadAttrValue: goto checkReadAttrValue; \
    case prFindStartValueAttr: goto findStartValueAttr; \
    case prStartReadValueAttr: goto startReadValueAttr; \
    case prStartDoubleQuotes: goto startDoubleQuotes;   \
    case prReadValueAttr: goto readValueAttr;           \
    case prStopReadValueAttr: goto stopReadValueAttr;   \
    default: goto done;                        \
  }
  ZAVEK_XML_RUN_GOTO(x.fState);
startRead:
  ZAVEK_XML_RUN_GOTO(r.StartRead(x));
skipEmptyData:
  ZAVEK_XML_RUN_GOTO(r.SkipEmptyData(x));
gotoReadData:
  ZAVEK_XML_RUN_GOTO(r.GotoReadData(x));
findBeginTag:
  ZAVEK_XML_RUN_GOTO(r.FindBeginTag(x));
openTag:
  ZAVEK_XML_RUN_GOTO(r.OpenTag(x));
startRec:
  ZAVEK_XML_RUN_GOTO(r.StartRec(x));
checkEndTag:
  ZAVEK_XML_RUN_GOTO(r.CheckEndTag(x));
closeTag:
  ZAVEK_XML_RUN_GOTO(r.CloseTag(x));
startReadAttr:
  ZAVEK_XML_RUN_GOTO(r.StartReadAttr(x));
checkReadAttrValue:
  ZAVEK_XML_RUN_GOTO(r.CheckReadAttrValue(x));
findStartValueAttr:
  ZAVEK_XML_RUN_GOTO(r.FindStartValueAttr(x));
startReadValueAttr:
  ZAVEK_XML_RUN_GOTO(r.StartReadValueAttr(x, '"'));
startDoubleQuotes:
  ZAVEK_XML_RUN_GOTO(r.StartReadValueAttr(x, '\''));
readValueAttr:
  ZAVEK_XML_RUN_GOTO(r.ReadValueAttr(x, '"', prReadValueAttr));
stopReadValueAttr:
  ZAVEK_XML_RUN_GOTO(r.ReadValueAttr(x, '\'', prStopReadValueAttr));
#undef ZAVEK_XML_RUN_GOTO
done:
  if (r.pos == r.start) return;
  r.CollectValue(x, FTrimLeft);
  // The lines passed, counted as the character path counts them.
  if (r.seen & kLineByte) {
    PassLines(x.fCounterRowNum, FStateNL, BuffStr, BuffLen, r.start, r.pos);
  } else {
    if (FStateNL == stnlYes) ++x.fCounterRowNum;
    FStateNL = stnlNot;
  }
  FCurrCH = FPrevCH = BuffStr[r.pos - 1];
  FNextCH = r.At(r.pos);
  CurrPos = FCurrPos = r.pos;
}

// ---- Whole tags -------------------------------------------------------------------------

// The tags of a record mostly come in two shapes: "<NAME>" opening an
// element, and an element's text without a line end followed by its
// closing tag "</NAME>" (or a closing tag alone). Such a tag, up to and with
// its ">", is taken here at once: its bytes leave the control object, the
// collected texts, the line count and the characters around the position as
// the character path would, and its ">" goes to the decision the character
// path takes there. Any other shape (attributes, a line end, a "<" within a
// text, markup, a long name, the parse limit) is left to the paths above.
// True when the reading stops here, as XMLApplyStatus says.
bool TFSmartParser::XMLWholeTags(TMDControlTag& x, const char* BuffStr, int32_t BuffLen, int32_t& CurrPos) {
  constexpr int32_t kShortName = 255;
  for (;;) {
    const int32_t pos = CurrPos;
    if (pos >= FParseLimit) return false;
    __builtin_prefetch(BuffStr + std::min(pos + 512, BuffLen - 1));
    const bool field = x.fFlagStartReadField;
    int32_t text = 0;
    uint8_t seen = 0;
    if (field) {
      // Right behind the element's opening tag, nothing collected yet.
      if (x.fState != prGotoReadData || x.fField.Len() != 0) return false;
      text = RunTo(BuffStr + pos, FParseLimit - pos, '<', seen);
      if (seen & kLineByte) return false;
    } else if (x.fState != prGotoReadData && x.fState != prFindBeginTag) {
      return false;
    } else if (BuffStr[pos] != '<') {
      // Between elements, mostly a record's line end: an opening tag may
      // follow it (see below).
      text = RunTo(BuffStr + pos, FParseLimit - pos, '<', seen);
    }
    const int32_t lt = pos + text;
    if (lt + 2 >= FParseLimit || BuffStr[lt] != '<') return false;
    const char first = BuffStr[lt + 1];
    if (first == '/') {
      if (!field && text > 0) return false;
      // The closing name: mostly the element's own, else up to the ">".
      // Only its first byte may be one that ends a name (see OpenTag).
      int32_t nameLen = x.fOpenTagName.Len();
      if (!field || nameLen == 0 || (kXmlByteClasses[static_cast<unsigned char>(x.fOpenTagName.Data()[0])] & kEndsName) ||
          lt + 2 + nameLen >= FParseLimit || BuffStr[lt + 2 + nameLen] != '>' ||
          !SameNameBytes(BuffStr + lt + 2, x.fOpenTagName.Data(), nameLen)) {
        uint8_t seen = 0;
        nameLen = RunTo(BuffStr + lt + 2, std::min(FParseLimit - lt - 2, kShortName), '>', seen);
        if (seen & kLineByte) return false;
      }
      const int32_t gt = lt + 2 + nameLen;
      if (nameLen == 0 || gt >= FParseLimit || BuffStr[gt] != '>') return false;
      if (field) {
        // The text and the closing tag are collected with the value, which
        // the decision cuts back to the text.
        if (gt + 1 - pos > Room(x.fField)) return false;
        if (text > 0) {
          x.fTextSize = 1;
          x.fRealLength = BuffStr[pos] == ' ' ? 0 : 1;
          CountText(x, BuffStr + pos + 1, text - 1);
        }
        x.fField.AppendBytes(BuffStr + pos, gt + 1 - pos);
        if (FTrimLeft && x.fTrimLeftFPos < 0)
          for (int32_t i = pos; i <= gt; ++i)
            if (!IsBlank(BuffStr[i])) {
              x.fTrimLeftFPos = i - pos;
              break;
            }
      }
      x.fCloseTagName.Reset();
      x.fCloseTagName.AppendBytes(BuffStr + lt + 2, nameLen);
      XMLTagBytesTaken(x, BuffStr, BuffLen, CurrPos, gt);
      x.fState = prCloseTag;
      x.SetState(prGotoReadData);
      const StatusReadXML status = x.CheckFieldEnd(FRowNumber);
      FPrevCH = '>';
      if (status != srxNone && XMLApplyStatus(x, status, BuffStr, BuffLen, CurrPos)) return true;
      continue;
    }
    // An opening tag without attributes.
    if (field || x.fOpenTagName.Len() != 0 || first == '?' ||
        (kXmlByteClasses[static_cast<unsigned char>(first)] & kEndsName))
      return false;
    const int32_t max = std::min(FParseLimit - lt - 1, kShortName);
    const int32_t nameLen = NameRunLength(BuffStr + lt + 1, max);
    const int32_t gt = lt + 1 + nameLen;
    if (nameLen >= max || BuffStr[gt] != '>') return false;
    // The text before it counts its lines; the tag's opening sets the
    // text's sizes afresh.
    if (seen & kLineByte) PassLines(x.fCounterRowNum, FStateNL, BuffStr, BuffLen, pos, lt);
    x.fOpenTagName.Reset();
    x.fOpenTagName.AppendBytes(BuffStr + lt + 1, nameLen);
    x.fTextSize = x.fRealLength = 0;
    XMLTagBytesTaken(x, BuffStr, BuffLen, CurrPos, gt);
    x.fState = prOpenTag;
    x.SetState(prStartRec);
    XMLTagNameByte(x, '>', BuffStr, BuffLen, CurrPos);
    FPrevCH = '>';
  }
}

// A tag's bytes up to its ">" at Gt were read, no line end among them; the
// ">" is the current character.
void TFSmartParser::XMLTagBytesTaken(TMDControlTag& x, const char* BuffStr, int32_t BuffLen, int32_t& CurrPos,
                                     int32_t Gt) {
  if (FStateNL == stnlYes) ++x.fCounterRowNum;
  FStateNL = stnlNot;
  FPrevCH = BuffStr[Gt - 1];
  FCurrCH = '>';
  FNextCH = ByteAt(BuffStr, BuffLen, Gt + 1);
  CurrPos = FCurrPos = Gt + 1;
}

bool TFSmartParser::ExecuteBlockXMLDirt(const char* BuffStr, int32_t BuffLen, int32_t& CurrPos, int64_t BuffOffs) {
  if (!RecXML) throw Exception("Ошибка в TFSmartParser.ExecuteBlockXMLDirt().\r\nНе задан контроль тегов.");
  TMDControlTag& x = *RecXML;
  FBlockOffs = BuffOffs;
  fBuffStrLen = BuffLen;
  if (fFailedXMLBlockWriter && FBlockDscr) fFailedXMLBlockWriter->ResetFile();
  if (FDataSetKO && FOperation && FOperation->TypeOperation() == toCONV && CurrPos == 0)
    RecordReset();
  if (x.FStatusRec == srNone) x.FStatusRec = srStartRecord;
  // A record that began in an earlier read is not in this block.
  fRecStartInBlock = -1;
  try {
    // A value too long to hold loses its record where the reading can pass
    // over it, and the reading goes on behind it.
    for (bool more = true; more;) {
      try {
        if (XMLReadBlock(x, BuffStr, BuffLen, CurrPos)) return true;
        more = false;
      } catch (const EBuffOverflow&) {
        if (!PassOverRecord(x, BuffStr, BuffLen, CurrPos)) throw;
      }
    }
  } catch (const EExceptionSkipBlock&) {
    // The record cut short by the skip is not processed.
    RecordReset();
    if (fFailedXMLBlockWriter && FBlockDscr) fFailedXMLBlockWriter->CloseFile();
    throw;
  } catch (const EHeaderException&) {
    // A header finding that abandons the file (header elements repeated
    // behind the table) reaches the run as such: the run goes on with the
    // next file, where a wrapped failure would end the session.
    if (fFailedXMLBlockWriter && FBlockDscr) fFailedXMLBlockWriter->CloseFile();
    throw;
  } catch (...) {
    if (fFailedXMLBlockWriter && FBlockDscr) fFailedXMLBlockWriter->CloseFile();
    RaiseWrapped("Ошибка в TFSmartParser.ExecuteBlockXMLDirt().");
  }
  if (FBlockDscr) FBlockDscr->LastGoodRecId = x.fRecIdLast;
  if (fFailedXMLBlockWriter && FBlockDscr) fFailedXMLBlockWriter->CloseFile();
  return true;
}

// The character path: byte by byte up to the parse limit, the fast path
// taking the bytes between decisions. True when the reading stops before
// the limit (the table closed, a break, the row limit).
bool TFSmartParser::XMLReadBlock(TMDControlTag& x, const char* BuffStr, int32_t BuffLen, int32_t& CurrPos) {
  while (CurrPos < FParseLimit) {
    if (FXMLRuns) {
      if (FXMLWholeTags && XMLWholeTags(x, BuffStr, BuffLen, CurrPos)) return true;
      if (CurrPos >= FParseLimit) break;
      XMLFastForward(x, BuffStr, BuffLen, CurrPos);
      if (CurrPos >= FParseLimit) break;
    }
    const char c = BuffStr[CurrPos];
    FCurrCH = c;
    FNextCH = ByteAt(BuffStr, BuffLen, CurrPos + 1);
    ++CurrPos;
    FCurrPos = CurrPos;
    if (FStateNL == stnlYes) ++x.fCounterRowNum;
    FStateNL = (c == '\n' || (c == '\r' && FNextCH != '\n')) ? stnlYes : stnlNot;
    if (x.fFlagStartReadField) {
      x.fField.AppendChar();
      if (FTrimLeft && x.fTrimLeftFPos < 0 && !IsBlank(c)) x.fTrimLeftFPos = x.fField.Len() - 1;
    }
    const StatusReadXML status = XMLStep(x, c, BuffStr, BuffLen, CurrPos);
    FPrevCH = c;
    if (status != srxNone && XMLApplyStatus(x, status, BuffStr, BuffLen, CurrPos)) return true;
  }
  return false;
}

// One byte read in the current state; the state moves on, and a decision of
// the control object comes back as its status.
StatusReadXML TFSmartParser::XMLStep(TMDControlTag& x, char c, const char* BuffStr, int32_t BuffLen, int32_t& CurrPos) {
  switch (x.fState) {
    case prStartRead:
      if (c == '<') {
        x.fTextSize = x.fRealLength = 0;
        x.SetState(prStartRec);
      }
      return srxNone;
    case prSkipEmptyData:
      if (c == '>') x.SetState(prGotoReadData);
      return srxNone;
    case prStartRec:
      XMLTagNameByte(x, c, BuffStr, BuffLen, CurrPos);
      return srxNone;
    case prStartReadAttr:
    case prCheckReadAttrValue:
    case prFindStartValueAttr:
      XMLAttributeNameByte(x, c);
      return srxNone;
    case prStartDoubleQuotes:
    case prStartReadValueAttr:
    case prStopReadValueAttr:
    case prReadValueAttr:
    case prStopReadTag:
      return XMLAttributeValueByte(x, c);
    case prGotoReadData:
    case prFindBeginTag:
      XMLTextByte(x, c);
      return srxNone;
    case prOpenTag:
    case prCheckEndTag:
    case prCloseTag:
      return XMLTagByte(x, c);
    case prCheckCorrectTagName:
      return c == '>' ? XMLEmptyElementEnd(x, CurrPos) : srxNone;
    case prBadBlockInStart:
      throw EParserErrorRead(StrFormat("Выровненный по закрывающему тэгу блок №%lld начинается с плохих данных.",
                                       static_cast<long long>(NumBlock())));
    default:
      return srxNone;
  }
}

// A byte of an opening tag's name: a blank or ">" ends the name and the
// control object decides what the tag is.
void TFSmartParser::XMLTagNameByte(TMDControlTag& x, char c, const char* BuffStr, int32_t BuffLen, int32_t CurrPos) {
  if (c == '!') {
    x.SetState(prSkipEmptyData);
  } else if (IsBlank(c) || c == '>') {
    if (IsBlank(c) && FNextCH == '/' && ByteAt(BuffStr, BuffLen, CurrPos + 1) == '>') return;  // "<X />": closed at "/"
    x.FStatusRec = srReadField;
    if (x.CheckTagName(IsBlank(c), true)) {
      FStartRec = CurrPos - static_cast<int32_t>(x.fRowTagName.size()) - 1;
      fRecStartInBlock = FStartRec - 1;  // its "<"
      ++FRowNumber;
    }
    x.SetState(IsBlank(c) ? prStartReadAttr : prGotoReadData);
    if (c == '>' && x.fCanGetAttr) XMLFinishTagAttributes(x);
  } else if (c == '/') {
    x.SetState(prCheckCorrectTagName);
  } else if (c == '<') {
    x.SetState(prOpenTag);
  } else if (x.fFlagStartReadField) {
    ++x.fTextSize;
    if (c != ' ') x.fRealLength = x.fTextSize;
  } else {
    x.fOpenTagName.AppendChar();
  }
}

// A byte of an opening tag's attribute list up to a value's quote: the
// attribute's name and its "=".
void TFSmartParser::XMLAttributeNameByte(TMDControlTag& x, char c) {
  switch (x.fState) {
    case prStartReadAttr:
      if (IsBlank(c)) break;
      if (c == '/') {
        x.SetState(prCheckCorrectTagName);
      } else if (c == '>') {
        XMLFinishTagAttributes(x);
      } else {
        if (x.fCanGetAttr)
          if (TMDItemAttr* a = x.CurrAttr()) a->fNameAttr.AppendChar();
        x.SetState(prCheckReadAttrValue);
      }
      break;
    case prCheckReadAttrValue:
      if (c == '<' && FNextCH == '/') {
        x.SetState(prOpenTag);
      } else if (c == '=') {
        x.SetState(prFindStartValueAttr);
      } else if (c == '>') {
        XMLFinishTagAttributes(x);  // an attribute without a value ends the tag
      } else if (x.fCanGetAttr) {
        if (TMDItemAttr* a = x.CurrAttr()) a->fNameAttr.AppendChar();
      }
      break;
    case prFindStartValueAttr:
      if (c == '"') {
        x.SetState(prStartReadValueAttr);
      } else if (c == '\'') {
        x.SetState(prStartDoubleQuotes);
      } else if (c == '>') {
        XMLFinishTagAttributes(x);
      } else if (c != ' ' && FOperation && FOperation->fTypeOperationDataMax() == todESDasESD) {
        x.SetState(prStopReadTag);
      }
      break;
    default:
      break;
  }
}

// A byte of an attribute's quoted value, or behind it: a double-quoted
// value closed is a decision of the control object.
StatusReadXML TFSmartParser::XMLAttributeValueByte(TMDControlTag& x, char c) {
  switch (x.fState) {
    case prStartDoubleQuotes:
    case prStartReadValueAttr: {
      const char quote = x.fState == prStartDoubleQuotes ? '\'' : '"';
      TMDItemAttr* a = x.fCanGetAttr ? x.CurrAttr() : nullptr;
      if (a) a->fTextAttr.Reset();
      if (c == quote) {
        x.SetState(prStopReadTag);
      } else {
        if (a) a->fTextAttr.AppendChar();
        x.SetState(quote == '\'' ? prStopReadValueAttr : prReadValueAttr);
      }
      break;
    }
    case prStopReadValueAttr:
    case prReadValueAttr: {
      const char quote = x.fState == prStopReadValueAttr ? '\'' : '"';
      if (c == quote) {
        x.SetState(prStopReadTag);
        // Only a double-quoted value is mapped to a field.
        if (quote == '"' && x.fCanGetAttr) return x.MapAttribute();
      } else if (x.fCanGetAttr) {
        if (TMDItemAttr* a = x.CurrAttr()) a->fTextAttr.AppendChar();
      }
      break;
    }
    case prStopReadTag:
      x.CheckAttrHasCopy();
      if (c == '/' && FNextCH == '>') {
        XMLFinishTagAttributes(x);
        x.SetState(prCheckCorrectTagName);
      } else if (c == '/') {
        x.SetState(prCheckEndTag);
      } else if (c == '>') {
        XMLFinishTagAttributes(x);
      } else if (IsBlank(c) && FNextCH != '/') {
        if (x.fCanGetAttr) x.IncAttrIndex();
        x.SetState(prStartReadAttr);
      } else if (IsBlank(c)) {
        XMLFinishTagAttributes(x);
        x.SetState(prCheckCorrectTagName);
      }
      break;
    default:
      break;
  }
  return srxNone;
}

// The end of an opening tag's attribute list.
void TFSmartParser::XMLFinishTagAttributes(TMDControlTag& x) {
  if (x.fOpenTagName.Len() > 0 && x.fIndexCurrAttr >= 0 &&
      !x.InParentListPublic(x.fOpenTagName.Data(), x.fOpenTagName.Len()))
    x.CheckFieldStart(false, false);
  if (x.fCanGetAttr) {
    if (x.fTagNewRecIsOpen && x.fOpenTagName.Len() == 0) {
      x.ExecControlAttrNRec();
      x.fRowStartOffset = x.FileOffset();
    }
    x.fCanGetAttr = false;
  }
  x.SetState(prGotoReadData);
}

// A byte between tags: element text is counted up to the next "<".
void TFSmartParser::XMLTextByte(TMDControlTag& x, char c) {
  switch (x.fState) {
    case prGotoReadData:
      if (c == '<') {
        if (FNextCH == '/' || x.TableTagInfo.XMLEdition != 1 || x.fOpenTagName.Len() == 0 ||
            (!x.fTagNewRecIsOpen && !x.fFlagStartReadField)) {
          if (FNextCH != '/') x.fFlagStartReadField = false;
          x.SetState(prOpenTag);
        } else {
          x.fTextSize = x.fRealLength = 1;
          x.SetState(prFindBeginTag);
        }
      } else {
        x.fTextSize = 1;
        x.fRealLength = c == ' ' ? 0 : 1;
        x.SetState(prFindBeginTag);
      }
      break;
    case prFindBeginTag:
      if (c == '<') {
        x.SetState(prOpenTag);
      } else {
        ++x.fTextSize;
        if (c != ' ') x.fRealLength = x.fTextSize;
      }
      break;
    default:
      break;
  }
}

// A byte behind a "<": what the tag opens, a closing tag's name, and its
// ">", which the control object decides.
StatusReadXML TFSmartParser::XMLTagByte(TMDControlTag& x, char c) {
  switch (x.fState) {
    case prOpenTag:
      if (c == '!' && !x.fFlagStartReadField) {
        x.SetState(prSkipEmptyData);
      } else if (c == '?' && !x.fFlagStartReadField) {
        x.SetState(prSkipEmptyData);  // a processing instruction carries no data
      } else if (c == '/') {
        x.SetState(prCheckEndTag);
      } else if (!x.fFlagStartReadField) {
        if (x.fOpenTagName.Len() > 0 && x.fOpenTagName.ParentTagLen() == 0)
          x.fOpenTagName.SetParentTagName(x.fOpenTagName.Data(), x.fOpenTagName.Len());
        x.fOpenTagName.Reset();
        x.fOpenTagName.AppendChar();
        x.fTextSize = x.fRealLength = 0;
        x.SetState(prStartRec);
      } else if (x.fPrevState == prFindBeginTag) {
        x.SetState(prFindBeginTag);
      } else {
        x.fFlagStartReadField = false;
        x.SetState(prStartRec);
      }
      break;
    case prCheckEndTag:
      if (c == '>') {
        x.SetState(prGotoReadData);
      } else {
        x.fCloseTagName.Reset();
        x.fCloseTagName.AppendChar();
        x.SetState(prCloseTag);
      }
      break;
    case prCloseTag:
      if (c == '>') {
        x.SetState(prGotoReadData);
        return x.CheckFieldEnd(FRowNumber);
      }
      x.fCloseTagName.AppendChar();
      break;
    default:
      break;
  }
  return srxNone;
}

// The ">" of "/>": an element closed in its own tag. A known field starts
// and ends empty; an unknown one is a finding, and a tag the layout does
// not allow here fails the block.
StatusReadXML TFSmartParser::XMLEmptyElementEnd(TMDControlTag& x, int32_t& CurrPos) {
  StatusReadXML status = srxNone;
  if (x.fOpenTagName.Len() > 0) {
    if (x.CheckFieldStart(false, true)) {
      status = srxNewField;
      x.fField.Reset();
    } else if (FPrevCH == '/') {
      const char* name = x.fOpenTagName.ResultField();
      if (x.LookupNodePublic(name, x.fOpenTagName.Len()) < 0)
        x.AddKOPublic(errUNKNOWN_XML_TAG, FRowNumber, StrFormat("Обнаружен неизвестный тег данных %s.", name));
    } else {
      throw EParserErrorRead("Открывающий тэг не соответствует схеме документа.");
    }
  }
  x.fFlagStartReadField = false;
  x.OpenedTagWillClosed = true;
  x.SetState(prGotoReadData);
  if (FNextCH == '<' && CurrPos < FParseLimit) {
    ++CurrPos;
    FCurrPos = CurrPos;
    x.SetState(prOpenTag);
  }
  return status;
}

// A decision of the control object: a value is a field, a record or the
// table ended. True when the reading stops here.
bool TFSmartParser::XMLApplyStatus(TMDControlTag& x, StatusReadXML Status, const char* BuffStr, int32_t BuffLen,
                                   int32_t CurrPos) {
  switch (Status) {
    case srxNewRecAttr:
    case srxNewFieldAttr: {
      TMDItemAttr* a = x.CurrAttr();
      ++x.fFldNumber;
      if (a) NewField(x.fIndexTagField + 1, a->fTextAttr.ResultField(), a->fTextAttr.Len(), 0, a->fTextAttr.Len());
      return false;
    }
    case srxNewField:
      XMLNewElementField(x);
      return false;
    case srxEndRecord:
      return XMLEndRecord(x, BuffStr, CurrPos);
    case srxEndTable:
      return XMLEndTable(x, BuffStr, BuffLen, CurrPos);
    default:
      return false;
  }
}

// An element's text is a field: its value is what lies between the blanks
// trimmed on the left and, as the settings say, on the right.
void TFSmartParser::XMLNewElementField(TMDControlTag& x) {
  x.FStatusRec = srReadField;
  ++x.fFldNumber;
  const int32_t len = x.fField.Len();
  int32_t tl = x.fTrimLeftFPos < 0 ? 0 : x.fTrimLeftFPos;
  if (tl > len) tl = len;
  int32_t trailing = 0;
  while (trailing < len - tl && x.fField.Data()[len - 1 - trailing] == ' ') ++trailing;
  int32_t real = len - trailing - (FTrimRight ? tl : 0);
  if (!FTrimRight) real = len - tl;
  if (real < 0) real = 0;
  NewField(x.fIndexTagField + 1, x.fField.ResultField(), len, tl, real);
  x.ResetReedField();
}

// The row's closing tag: the record goes to the control. True when the
// reading stops (a break, the row limit).
bool TFSmartParser::XMLEndRecord(TMDControlTag& x, const char* BuffStr, int32_t CurrPos) {
  if (x.fControlTagParam && x.TableTagInfo.XMLEdition != 2) x.ExecControlAttrLen();
  x.RegisterDuplicates();
  NewRecord(FRowNumber, x.fFldNumber, x.fRecOffset);
  if (x.FErrorCount > 0 && FRunParams && FRunParams->LogExtSave)
    LogDepersonalizedRecord(BuffStr, fRecStartInBlock, fRecStartInBlock < 0 ? 0 : CurrPos - fRecStartInBlock);
  fRecStartInBlock = -1;
  x.ResetReedRecord();
  ++FCurRowInSess;
  x.FStatusRec = srStartRecord;
  WaitWhilePaused();
  return Broken() || RowLimitReached();
}

// The table's closing tag ends the data; a second one ends the reading at
// once. True when the reading stops.
bool TFSmartParser::XMLEndTable(TMDControlTag& x, const char* BuffStr, int32_t BuffLen, int32_t CurrPos) {
  if (x.fTableIsEnd) {
    FStopRead = true;
    return true;
  }
  x.fTableIsEnd = true;
  x.TableTagInfo.TableEnd = x.FileOffset();
  x.TableTagInfo.TableEndNL = x.fCounterRowNum;
  if (FBlockDscr) FBlockDscr->CheckAbnomallyTableEnd(true);
  // Service elements repeated behind the table; an element the header does
  // not know lets the block go on.
  if (FDataSetKO && !CheckHeaderDuplicates(BuffStr, BuffLen, CurrPos)) return false;
  FStopRead = true;
  return true;
}

// A value or name too long to hold makes its record unreadable, not the
// block: when the record's end tag stands in the block, the record's bytes go
// to the rejected-block file, the block notes the record for its save to
// report, and reading goes on behind it. The record keeps its row, so that
// the records behind it keep their numbers; it is counted as read and never
// passes the control. Without a record, or without its end in the block, the
// block is skipped.
bool TFSmartParser::PassOverRecord(TMDControlTag& x, const char* BuffStr, int32_t BuffLen, int32_t& CurrPos) {
  if (!x.fTagNewRecIsOpen || x.fRowTagName.empty()) return false;
  const std::string_view rest(BuffStr + CurrPos, static_cast<size_t>(std::max(BuffLen - CurrPos, 0)));
  const std::string close = "</" + x.fRowTagName;
  size_t end = std::string_view::npos;
  for (size_t at = 0; end == std::string_view::npos;) {
    at = rest.find(close, at);
    if (at == std::string_view::npos) return false;
    size_t i = at + close.size();
    while (i < rest.size() && IsBlank(rest[i])) ++i;
    if (i < rest.size() && rest[i] == '>') end = i + 1;
    at += close.size();
  }
  // The lines of the skipped bytes still count.
  for (size_t i = 0; i < end; ++i) {
    const char c = rest[i];
    if (FStateNL == stnlYes) ++x.fCounterRowNum;
    FStateNL = (c == '\n' || (c == '\r' && (i + 1 < rest.size() ? rest[i + 1] : 0) != '\n')) ? stnlYes : stnlNot;
  }
  const int32_t from = fRecStartInBlock >= 0 ? fRecStartInBlock : CurrPos;
  CurrPos += static_cast<int32_t>(end);
  FCurrPos = CurrPos;
  if (fFailedXMLBlockWriter && FBlockDscr) {
    fFailedXMLBlockWriter->WriteDelimString(-1, pbNoneStart);
    fFailedXMLBlockWriter->SaveBlock(BuffStr + from, CurrPos - from, nullptr);
    fFailedXMLBlockWriter->WriteDelimString(-1, pbNoneEnd);
  }
  if (FBlockDscr) FBlockDscr->RejectedRows.push_back({FRowNumber, x.fRecId, x.fRecIdRowNumbNL});
  RecordReset();
  RecordPassedOver();
  x.ResetReedRecord();
  x.fFlagStartReadField = false;
  x.fCanGetAttr = false;
  x.fOpenTagName.Reset();
  x.fCloseTagName.Reset();
  x.fTextSize = x.fRealLength = 0;
  x.SetState(prGotoReadData);
  x.FStatusRec = srStartRecord;
  fRecStartInBlock = -1;
  ++FCurRowInSess;
  FPrevCH = '>';
  return true;
}

// ---- Service elements behind the table -------------------------------------------------

bool TFSmartParser::CheckHeaderDuplicates(const char* Block, int32_t Len, int32_t Pos) {
  if (!FBlockDscr || !FBlockDscr->FileInfo() || !RecXML) return true;
  TMDControlTag& x = *RecXML;
  TMDEFileInfoHDR& hdr = FBlockDscr->FileInfo()->FileInfoHDR();
  struct TElement {
    std::string Name, Open;  // the name, and "<" with the name upper-cased
    std::string Lines;       // the header's line, then each further one
    bool Known;
  };
  std::vector<TElement> elements;
  for (std::string_view name : {std::string_view("TRANSPORT"), std::string_view(x.fTableTagName),
                                std::string_view(IsRSHeaderFileName(FBlockDscr->FileName()) ? "RSHEADER" : "THEADER")}) {
    const int64_t line = hdr.GetMapKeyVal(name);
    elements.push_back({std::string(name), "<" + Cp1251UpperCopy(name), std::to_string(line), line != -1});
  }
  int64_t line = x.fCounterRowNum;
  bool result = true;
  // Pieces end at a ">" followed by a line end or a "<".
  auto piece = [&](int32_t From, int32_t To) {
    const std::string upper = Cp1251UpperCopy(std::string_view(Block + From, static_cast<size_t>(To - From)));
    for (TElement& e : elements) {
      if (upper.find(e.Open) == std::string::npos) continue;
      if (!e.Known) return false;
      e.Lines += ", " + std::to_string(line);
    }
    return true;
  };
  int32_t start = Pos;
  for (int32_t i = Pos; i < Len && result; ++i) {
    const char c = Block[i];
    const char next = i + 1 < Len ? Block[i + 1] : 0;
    if (c == '>' && (next == '\n' || next == '\r' || next == '<' || next == 0)) {
      result = piece(start, i + 1);
      start = i + 1;
    }
    if (c == '\n' || (c == '\r' && next != '\n')) ++line;
  }
  if (result && start < Len) result = piece(start, Len);
  if (fFLAgent)
    for (const TElement& e : elements)
      if (e.Lines.find(", ") != std::string::npos)
        fFLAgent->AddError_ST({.Writer = FDataSetKO ? FDataSetKO->ServiceTagWriter() : nullptr,
                               .Kind = errXML_HDR_DUPLICATE_ELEMENTS,
                               .Level = llDECISION_MAKING,
                               .Prefix = empNesootvS,
                               .Critical = true,
                               .Part1 = Cp1251ToUtf8(e.Name),
                               .Part2 = e.Lines,
                               .Position = "%s"});
  return result;
}

// ---- Depersonalised records ---------------------------------------------------------

std::string TFSmartParser::ChangeSourceXML(const char* Block, int32_t Start, int32_t Len) const {
  bool found = false;
  std::string text = CopyFieldBytes(Block, Len, Start, found);
  if (!found) return text;
  try {
    // Element text and attribute values are data: masked. Tag and attribute
    // names, the service attributes' values and what stands between the
    // marks of a tag stay, so that the record's structure can be read.
    enum { kText, kTag, kValue } state = kText;
    char quote = 0;
    size_t nameStart = 0;
    bool maskValue = true;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      switch (state) {
        case kText:
          if (c == '<')
            state = kTag;
          else
            text[i] = DepersonalizeChar(c);
          break;
        case kTag:
          if (c == '>') {
            state = kText;
          } else if (c == '"' || c == '\'') {
            // The attribute's name ends at its "=" before the quote.
            size_t end = i;
            while (end > 0 && (text[end - 1] == '=' || text[end - 1] == ' ')) --end;
            nameStart = end;
            while (nameStart > 0 && text[nameStart - 1] != ' ' && text[nameStart - 1] != '<') --nameStart;
            maskValue = !IsServiceAttribute(std::string_view(text).substr(nameStart, end - nameStart));
            quote = c;
            state = kValue;
          }
          break;
        case kValue:
          if (c == quote)
            state = kTag;
          else if (maskValue)
            text[i] = DepersonalizeChar(c);
          break;
      }
    }
  } catch (const std::exception& e) {
    return StrFormat("Ошибка в процедуре обезличивания данных TFSmartParser.ChangeSourceXML: %s.", e.what());
  }
  return text + "\r\n";
}

void TFSmartParser::LogDepersonalizedRecord(const char* Block, int32_t Start, int32_t Len) {
  if (!FDataSetKO || !FOperation || !FRunParams) return;
  // One count per operation, shared by the parsers of all its workers: a
  // slot is taken before the record is written, so the limit holds exactly.
  std::atomic<int64_t>& written = FOperation->FDepRecsInLog();
  if (FRunParams->LogUnlimRecs) {
    written.fetch_add(1, std::memory_order_relaxed);
  } else {
    int64_t n = written.load(std::memory_order_relaxed);
    do {
      if (n >= kDepRecsInLogLimit) return;
    } while (!written.compare_exchange_weak(n, n + 1, std::memory_order_relaxed));
  }
  const std::string text = ChangeSourceXML(Block, Start, Len);
  if (text.empty()) return;
  std::lock_guard<std::mutex> lock(fCriticalDepers);
  LogWriteData(Utf8ToCp1251(StrFormat("Вывод обезличенной записи из файла \"%s\" :\r\n", FileName().c_str())), text,
               true, ltBoth);
}

}  // namespace zavek
