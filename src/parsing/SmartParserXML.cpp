// The XML block parser: a character state machine over the layout of the
// controlled data files (a table element holding one row element per record,
// fields as child elements or attributes). It is no general XML parser: it
// keeps the byte-exact value lengths, RecIDs and line numbers the findings
// need, and every structural decision goes to the control object.
#include <cstring>

#include "parsing/ControlTag.h"
#include "parsing/SmartParser.h"
#include "parsing/buffers/ESDFileName.h"
#include "parsing/buffers/MDEFileInfos.h"
#include "parsing/buffers/XMLServiceNames.h"
#include "platform/Cp1251Case.h"
#include "platform/Cp1251.h"
#include "platform/StrFormat.h"
#include "project/base/Exceptions.h"
#include "services/AppParams.h"
#include "services/Depersonalize.h"
#include "services/SharedHelpers.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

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
    while (CurrPos < FParseLimit) {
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
          throw EParserErrorRead(StrFormat("Выровненный по закрывающему тэгу блок №%lld начинается с плохих данных.",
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
          if (a) NewField(x.fIndexTagField + 1, a->fTextAttr.ResultField(), a->fTextAttr.Len(), 0, a->fTextAttr.Len());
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
            LogDepersonalizedRecord(BuffStr, fRecStartInBlock, fRecStartInBlock < 0 ? 0 : CurrPos - fRecStartInBlock);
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
  } catch (...) {
    if (fFailedXMLBlockWriter && FBlockDscr) fFailedXMLBlockWriter->CloseFile();
    RaiseWrapped("Ошибка в TFSmartParser.ExecuteBlockXMLDirt().");
  }
  if (FBlockDscr) FBlockDscr->LastGoodRecId = x.fRecIdLast;
  if (fFailedXMLBlockWriter && FBlockDscr) fFailedXMLBlockWriter->CloseFile();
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
