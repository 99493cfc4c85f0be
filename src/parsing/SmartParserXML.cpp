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

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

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
inline int32_t RunTo(const char* p, int32_t Max, char End, uint8_t& Seen) {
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

inline int32_t Room(const TFSmartParserBuff& b) { return TFSmartParserBuff::kCapacity - 1 - b.Len(); }

// Element text: the size and the size without trailing blanks grow.
inline void CountText(TMDControlTag& x, const char* p, int32_t n) {
  int32_t last = n - 1;
  while (last >= 0 && p[last] == ' ') --last;
  if (last >= 0) x.fRealLength = x.fTextSize + last + 1;
  x.fTextSize += n;
}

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
  const char* const b = BuffStr;
  const int32_t start = CurrPos;
  const int32_t limit = FParseLimit;
  // Bytes read while a value is open are collected in it; the value stays
  // open from the start or closes once on the way, so they are a prefix.
  bool field = x.fFlagStartReadField;
  int32_t fieldEnd = start;
  int32_t stop = field ? std::min(limit, start + Room(x.fField)) : limit;
  uint8_t seen = 0;
  int32_t pos = start;
  int32_t n = 0;
  char c = 0;
  auto at = [&](int32_t i) -> char { return i < BuffLen ? b[i] : 0; };
  auto classOf = [](char ch) { return kXmlByteClasses[static_cast<unsigned char>(ch)]; };
  // The value closes at the byte being read: that byte is still its own.
  auto closeField = [&] {
    x.fFlagStartReadField = false;
    if (field) {
      field = false;
      fieldEnd = pos + 1;
      stop = limit;
    }
  };
  // Each state's code goes straight on to the state it sets, so that the
  // usual order of an element reads as a line of predictable branches.
  switch (x.fState) {
    case prStartRead: goto startRead;
    case prSkipEmptyData: goto skipEmptyData;
    case prGotoReadData: goto gotoReadData;
    case prFindBeginTag: goto findBeginTag;
    case prOpenTag: goto openTag;
    case prStartRec: goto startRec;
    case prCheckEndTag: goto checkEndTag;
    case prCloseTag: goto closeTag;
    default: return;  // attributes and the rarer states: the character path
  }

startRead:
  if (pos >= stop) goto done;
  if (b[pos] != '<') {
    pos += RunTo(b + pos, stop - pos, '<', seen);
    goto startRead;
  }
  x.fTextSize = x.fRealLength = 0;
  x.SetState(prStartRec);
  ++pos;
  goto startRec;

skipEmptyData:
  if (pos >= stop) goto done;
  if (b[pos] != '>') {
    pos += RunTo(b + pos, stop - pos, '>', seen);
    goto skipEmptyData;
  }
  x.SetState(prGotoReadData);
  ++pos;
  goto gotoReadData;

gotoReadData:
  if (pos >= stop) goto done;
  c = b[pos];
  if (c == '<') {
    const char after = at(pos + 1);
    if (after == '/' || x.TableTagInfo.XMLEdition != 1 || x.fOpenTagName.Len() == 0 ||
        (!x.fTagNewRecIsOpen && !x.fFlagStartReadField)) {
      if (after != '/') closeField();
      x.SetState(prOpenTag);
      ++pos;
      goto openTag;
    }
    x.fTextSize = x.fRealLength = 1;
    x.SetState(prFindBeginTag);
    ++pos;
    goto findBeginTag;
  }
  seen |= classOf(c);
  x.fTextSize = 1;
  x.fRealLength = c == ' ' ? 0 : 1;
  x.SetState(prFindBeginTag);
  ++pos;
  goto findBeginTag;

findBeginTag:
  if (pos >= stop) goto done;
  if (b[pos] != '<') {
    n = RunTo(b + pos, stop - pos, '<', seen);
    CountText(x, b + pos, n);
    pos += n;
    goto findBeginTag;
  }
  x.SetState(prOpenTag);
  ++pos;
  goto openTag;

openTag:
  if (pos >= stop) goto done;
  c = b[pos];
  seen |= classOf(c);
  if ((c == '!' || c == '?') && !x.fFlagStartReadField) {
    x.SetState(prSkipEmptyData);
    ++pos;
    goto skipEmptyData;
  }
  if (c == '/') {
    x.SetState(prCheckEndTag);
    ++pos;
    goto checkEndTag;
  }
  if (!x.fFlagStartReadField) {
    if (x.fOpenTagName.Len() > 0 && x.fOpenTagName.ParentTagLen() == 0)
      x.fOpenTagName.SetParentTagName(x.fOpenTagName.Data(), x.fOpenTagName.Len());
    x.fOpenTagName.Reset();
    x.fOpenTagName.AppendByte(c);
    x.fTextSize = x.fRealLength = 0;
    x.SetState(prStartRec);
    ++pos;
    goto startRec;
  }
  if (x.fPrevState == prFindBeginTag) {
    x.SetState(prFindBeginTag);
    ++pos;
    goto findBeginTag;
  }
  closeField();
  x.SetState(prStartRec);
  ++pos;
  goto startRec;

startRec:
  if (pos >= stop) goto done;
  c = b[pos];
  if (c == '!') {
    x.SetState(prSkipEmptyData);
    ++pos;
    goto skipEmptyData;
  }
  if (c == '/') {
    x.SetState(prCheckCorrectTagName);
    ++pos;
    goto done;
  }
  if (c == '<') {
    x.SetState(prOpenTag);
    ++pos;
    goto openTag;
  }
  if (IsBlank(c) || c == '>') goto done;  // the name is complete: the control object decides
  if (x.fFlagStartReadField) {
    n = RunLength(b + pos, stop - pos, kEndsName, seen);
    CountText(x, b + pos, n);
  } else {
    n = RunLength(b + pos, std::min(stop - pos, Room(x.fOpenTagName)), kEndsName, seen);
    if (n == 0) goto done;
    x.fOpenTagName.AppendBytes(b + pos, n);
  }
  pos += n;
  goto startRec;

checkEndTag:
  if (pos >= stop) goto done;
  c = b[pos];
  seen |= classOf(c);
  if (c == '>') {
    x.SetState(prGotoReadData);
    ++pos;
    goto gotoReadData;
  }
  x.fCloseTagName.Reset();
  x.fCloseTagName.AppendByte(c);
  x.SetState(prCloseTag);
  ++pos;
  goto closeTag;

closeTag:
  // Its ">" is a decision.
  if (pos >= stop) goto done;
  n = RunTo(b + pos, std::min(stop - pos, Room(x.fCloseTagName)), '>', seen);
  if (n == 0) goto done;
  x.fCloseTagName.AppendBytes(b + pos, n);
  pos += n;
  goto closeTag;

done:
  if (pos == start) return;
  if (field) fieldEnd = pos;
  if (fieldEnd > start) {
    const int32_t base = x.fField.Len();
    const int32_t len = fieldEnd - start;
    x.fField.AppendBytes(b + start, len);
    if (FTrimLeft && x.fTrimLeftFPos < 0)
      for (int32_t i = 0; i < len; ++i)
        if (!IsBlank(b[start + i])) {
          x.fTrimLeftFPos = base + i;
          break;
        }
  }
  if (seen & kLineByte) {
    for (int32_t i = start; i < pos; ++i) {
      if (FStateNL == stnlYes) ++x.fCounterRowNum;
      FStateNL = (b[i] == '\n' || (b[i] == '\r' && at(i + 1) != '\n')) ? stnlYes : stnlNot;
    }
  } else {
    if (FStateNL == stnlYes) ++x.fCounterRowNum;
    FStateNL = stnlNot;
  }
  FCurrCH = FPrevCH = b[pos - 1];
  FNextCH = at(pos);
  CurrPos = FCurrPos = pos;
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
  auto at = [&](int32_t i) -> char { return i < BuffLen ? BuffStr[i] : 0; };

  // The end of an opening tag's attribute list.
  auto finishTagAttributes = [&]() {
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
  };

  try {
    // A value too long to hold loses its record where the reading can pass
    // over it, and the reading goes on behind it.
    for (bool more = true; more;) {
      try {
        while (CurrPos < FParseLimit) {
          if (FXMLRuns) {
            XMLFastForward(x, BuffStr, BuffLen, CurrPos);
            if (CurrPos >= FParseLimit) break;
          }
          const char c = BuffStr[CurrPos];
          FCurrCH = c;
          FNextCH = at(CurrPos + 1);
          ++CurrPos;
          FCurrPos = CurrPos;
          if (FStateNL == stnlYes) ++x.fCounterRowNum;
          FStateNL = (c == '\n' || (c == '\r' && FNextCH != '\n')) ? stnlYes : stnlNot;
          if (x.fFlagStartReadField) {
            x.fField.AppendChar();
            if (FTrimLeft && x.fTrimLeftFPos < 0 && !IsBlank(c)) x.fTrimLeftFPos = x.fField.Len() - 1;
          }
          StatusReadXML status = srxNone;
          switch (x.fState) {
            case prStartRead:
              if (c == '<') {
                x.fTextSize = x.fRealLength = 0;
                x.SetState(prStartRec);
              }
              break;
            case prSkipEmptyData:
              if (c == '>') x.SetState(prGotoReadData);
              break;
            case prStartRec:
              if (c == '!') {
                x.SetState(prSkipEmptyData);
              } else if (IsBlank(c) || c == '>') {
                if (IsBlank(c) && FNextCH == '/' && at(CurrPos + 1) == '>') break;  // "<X />": closed at "/"
                x.FStatusRec = srReadField;
                if (x.CheckTagName(IsBlank(c), true)) {
                  FStartRec = CurrPos - static_cast<int32_t>(x.fRowTagName.size()) - 1;
                  fRecStartInBlock = FStartRec - 1;  // its "<"
                  ++FRowNumber;
                }
                x.SetState(IsBlank(c) ? prStartReadAttr : prGotoReadData);
                if (c == '>' && x.fCanGetAttr) finishTagAttributes();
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
              break;
            case prStartReadAttr:
              if (IsBlank(c)) break;
              if (c == '/') {
                x.SetState(prCheckCorrectTagName);
              } else if (c == '>') {
                finishTagAttributes();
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
                finishTagAttributes();  // an attribute without a value ends the tag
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
                finishTagAttributes();
              } else if (c != ' ' && FOperation && FOperation->fTypeOperationDataMax() == todESDasESD) {
                x.SetState(prStopReadTag);
              }
              break;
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
                if (quote == '"' && x.fCanGetAttr) status = x.MapAttribute();
              } else if (x.fCanGetAttr) {
                if (TMDItemAttr* a = x.CurrAttr()) a->fTextAttr.AppendChar();
              }
              break;
            }
            case prStopReadTag:
              x.CheckAttrHasCopy();
              if (c == '/' && FNextCH == '>') {
                finishTagAttributes();
                x.SetState(prCheckCorrectTagName);
              } else if (c == '/') {
                x.SetState(prCheckEndTag);
              } else if (c == '>') {
                finishTagAttributes();
              } else if (IsBlank(c) && FNextCH != '/') {
                if (x.fCanGetAttr) x.IncAttrIndex();
                x.SetState(prStartReadAttr);
              } else if (IsBlank(c)) {
                finishTagAttributes();
                x.SetState(prCheckCorrectTagName);
              }
              break;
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
                status = x.CheckFieldEnd(FRowNumber);
              } else {
                x.fCloseTagName.AppendChar();
              }
              break;
            case prCheckCorrectTagName:
              if (c != '>') break;
              if (x.fOpenTagName.Len() > 0) {
                if (x.CheckFieldStart(false, true)) {
                  status = srxNewField;
                  x.fField.Reset();
                } else if (FPrevCH == '/') {
                  const char* name = x.fOpenTagName.ResultField();
                  if (x.LookupNodePublic(name, x.fOpenTagName.Len()) < 0)
                    x.AddKOPublic(errUNKNOWN_XML_TAG, FRowNumber,
                                  StrFormat("Обнаружен неизвестный тег данных %s.", name));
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
              break;
            case prBadBlockInStart:
              throw EParserErrorRead(
                  StrFormat("Выровненный по закрывающему тэгу блок №%lld начинается с плохих данных.",
                            static_cast<long long>(NumBlock())));
            default:
              break;
          }
          FPrevCH = c;

          switch (status) {
            case srxNewRecAttr:
            case srxNewFieldAttr: {
              TMDItemAttr* a = x.CurrAttr();
              ++x.fFldNumber;
              if (a)
                NewField(x.fIndexTagField + 1, a->fTextAttr.ResultField(), a->fTextAttr.Len(), 0,
                         a->fTextAttr.Len());
              break;
            }
            case srxNewField: {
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
              break;
            }
            case srxEndRecord:
              if (x.fControlTagParam && x.TableTagInfo.XMLEdition != 2) x.ExecControlAttrLen();
              x.RegisterDuplicates();
              NewRecord(FRowNumber, x.fFldNumber, x.fRecOffset);
              if (x.FErrorCount > 0 && GetAppParams().LogExtSave)
                LogDepersonalizedRecord(BuffStr, fRecStartInBlock,
                                        fRecStartInBlock < 0 ? 0 : CurrPos - fRecStartInBlock);
              fRecStartInBlock = -1;
              x.ResetReedRecord();
              ++FCurRowInSess;
              x.FStatusRec = srStartRecord;
              WaitWhilePaused();
              if (Broken() || RowLimitReached()) return true;
              break;
            case srxEndTable:
              if (x.fTableIsEnd) {
                FStopRead = true;
                return true;
              }
              x.fTableIsEnd = true;
              x.TableTagInfo.TableEnd = x.FileOffset();
              x.TableTagInfo.TableEndNL = x.fCounterRowNum;
              if (FBlockDscr) FBlockDscr->CheckAbnomallyTableEnd(true);
              // Service elements repeated behind the table; an element the
              // header does not know lets the block go on.
              if (FDataSetKO && !CheckHeaderDuplicates(BuffStr, BuffLen, CurrPos)) break;
              FStopRead = true;
              return true;
            default:
              break;
          }
        }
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
  } catch (...) {
    if (fFailedXMLBlockWriter && FBlockDscr) fFailedXMLBlockWriter->CloseFile();
    RaiseWrapped("Ошибка в TFSmartParser.ExecuteBlockXMLDirt().");
  }
  if (FBlockDscr) FBlockDscr->LastGoodRecId = x.fRecIdLast;
  if (fFailedXMLBlockWriter && FBlockDscr) fFailedXMLBlockWriter->CloseFile();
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
        fFLAgent->AddError_ST(FDataSetKO ? FDataSetKO->ServiceTagWriter() : nullptr, errXML_HDR_DUPLICATE_ELEMENTS,
                              llDECISION_MAKING, empNesootvS, true, Cp1251ToUtf8(e.Name), e.Lines, 0, "%s", 0,
                              inBlockCurr, 0, inBlockCurr);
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
  if (!FDataSetKO || !FOperation) return;
  int64_t& written = FOperation->FDepRecsInLog();
  if (written >= 100 && !GetAppParams().LogUnlimRecs) return;
  ++written;
  const std::string text = ChangeSourceXML(Block, Start, Len);
  if (text.empty()) return;
  std::lock_guard<std::mutex> lock(fCriticalDepers);
  LogWriteData(Utf8ToCp1251(StrFormat("Вывод обезличенной записи из файла \"%s\" :\r\n", FileName().c_str())), text,
               true, ltBoth);
}

}  // namespace zavek
