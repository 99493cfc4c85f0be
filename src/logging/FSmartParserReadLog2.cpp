#include "logging/FSmartParserReadLog2.h"

#include <cstring>

#include "logging/LoggerDelimiters.h"
#include "parsing/PlainScan.h"
#include "platform/Exception.h"

namespace zavek {

namespace {
// The field buffer holds a block and the carried bytes, the zero byte behind
// the value and the slack of the sixteen-byte scan.
constexpr size_t kScanSlack = 17;
}  // namespace

TFSmartParserReadLog2::TFSmartParserReadLog2() { FLogFld.resize(32008); }

void TFSmartParserReadLog2::Init() {
  SetDelimFldTXT(L2FieldDelim());
  SetDelimRowTXT(L2RowDelim());
  SetQuoteCH(0);
  FLostSize = 0;
  ResetField();
  FFields = 0;
  FRecStart = 0;
  InitFF(ffTXT);
  InitRead();
}

void TFSmartParserReadLog2::NewField(int32_t, const char*, int32_t, int32_t, int32_t) {}
void TFSmartParserReadLog2::NewRecord(int64_t, int32_t, int64_t) {}

inline void TFSmartParserReadLog2::ResetField() {
  FFieldPos = -1;
  FTrimLeft = -1;
  FTrimRight = -1;
  FLeadingBlanks = true;
  RecTXT.FDelimFld.Nmb = RecTXT.FDelimRow.Nmb = 1;
}

inline void TFSmartParserReadLog2::TrackTrim(const char* Run, int32_t Len, int32_t At) {
  int32_t i = 0;
  if (FLeadingBlanks) {
    while (i < Len && Run[i] == ' ') ++i;
    if (i == Len) {
      FTrimLeft = At + Len;  // behind the blanks read so far
      return;
    }
    FTrimLeft = At + i;
    FLeadingBlanks = false;
  }
  int32_t last = Len - 1;
  while (last >= i && Run[last] == ' ') --last;
  if (last >= i) FTrimRight = At + last;
}

inline void TFSmartParserReadLog2::FieldEnd() {
  const int32_t len = FFieldPos + 1;
  FLogFld[static_cast<size_t>(len)] = 0;
  ++FFields;
  int32_t trimPos = 0, trimLen = 0;
  if (FTrimLeft >= 0) {
    trimPos = FTrimLeft;
    if (FTrimRight >= 0) trimLen = FTrimRight - FTrimLeft + 1;
  }
  NewField(FFields, FLogFld.data(), len, trimPos, trimLen);
  ResetField();
  FLostSize = 0;
}

inline bool TFSmartParserReadLog2::RowEnd(int64_t BuffOffs, int32_t Pos) {
  FieldEnd();
  NewRecord(FRowNumber, FFields, FRecStart);
  RecTXT.FNewRecordCall = true;
  FRowNumberCorr = FRowNumber;
  ++FRowNumber;
  ++FCurRowInSess;
  if (Broken()) return false;
  FFields = 0;
  FRecStart = PosOffset(BuffOffs, Pos);
  FLostSize = 0;
  WaitWhilePaused();
  return !RowLimitReached();
}

// Delimiters of several bytes are matched one byte at a time, each with its
// own match position; a value byte that breaks a partial match is stored and
// the bytes matched so far are dropped. A byte that continues both
// delimiters advances both, and a completed delimiter wins: with "\1\2\3"
// and "\3\2\1" the last byte of a row delimiter is also the first of a
// field delimiter, and checking the field delimiter first would never end a
// row.
void TFSmartParserReadLog2::StepGeneral(const char* BuffStr, int32_t& CurrPos, int64_t BuffOffs, int32_t& Complete,
                                        bool& Stop) {
  TDelimiterTXT& fld = RecTXT.FDelimFld;
  TDelimiterTXT& row = RecTXT.FDelimRow;
  RecTXT.FNewRecordCall = false;
  const char c = BuffStr[CurrPos++];
  const bool fldHit = fld.Len > 0 && c == fld.Chars[fld.Nmb - 1];
  const bool rowHit = row.Len > 0 && c == row.Chars[row.Nmb - 1];
  if (fldHit && fld.Nmb == fld.Len) {
    FieldEnd();
    Complete = CurrPos;
    return;
  }
  if (rowHit && row.Nmb == row.Len) {
    Complete = CurrPos;
    Stop = !RowEnd(BuffOffs, CurrPos);
    return;
  }
  if (fldHit || rowHit) {
    fld.Nmb = fldHit ? fld.Nmb + 1 : 1;
    row.Nmb = rowHit ? row.Nmb + 1 : 1;
    return;
  }
  fld.Nmb = row.Nmb = 1;
  FLogFld[static_cast<size_t>(++FFieldPos)] = c;
  TrackTrim(&c, 1, FFieldPos);
}

bool TFSmartParserReadLog2::ExecuteBlockTXTDirt(const char* BuffStr, int32_t BuffLen, int32_t& CurrPos,
                                                 int64_t BuffOffs) {
  try {
    const int32_t limit = FParseLimit;
    // Room for the whole rest of the block behind what is carried.
    const size_t need = static_cast<size_t>(FFieldPos + 1) + static_cast<size_t>(BuffLen) + kScanSlack;
    if (FLogFld.size() < need) FLogFld.resize(need);
    if (FLostSize <= 0) ResetField();
    if (FFields == 0 && FFieldPos < 0 && RecTXT.FDelimFld.Nmb == 1 && RecTXT.FDelimRow.Nmb == 1)
      FRecStart = PosOffset(BuffOffs, CurrPos);
    int32_t complete = CurrPos;  // behind the last field or record end
    bool stop = false;
    const bool oneByte = RecTXT.FDelimFld.Len == 1 && RecTXT.FDelimRow.Len == 1 &&
                         RecTXT.FDelimFld.Chars[0] != RecTXT.FDelimRow.Chars[0];
    if (oneByte) {
      // Every byte is a delimiter or a value byte: runs of value bytes are
      // found and copied sixteen at a time.
      const char fldCh = RecTXT.FDelimFld.Chars[0];
      const TPlainScan scan(FTXTStops);
      char* const buf = FLogFld.data();
      const char* const bufEnd = buf + FLogFld.size();
      while (CurrPos < limit && !stop) {
        const int32_t at = scan.Copy(BuffStr, CurrPos, limit, BuffLen, buf + FFieldPos + 1, bufEnd);
        if (at > CurrPos) {
          TrackTrim(BuffStr + CurrPos, at - CurrPos, FFieldPos + 1);
          FFieldPos += at - CurrPos;
          RecTXT.FNewRecordCall = false;
        }
        CurrPos = at;
        if (CurrPos >= limit) break;
        const char c = BuffStr[CurrPos++];
        complete = CurrPos;
        if (c == fldCh)
          FieldEnd();
        else
          stop = !RowEnd(BuffOffs, CurrPos);
      }
    } else {
      while (CurrPos < limit && !stop) StepGeneral(BuffStr, CurrPos, BuffOffs, complete, stop);
    }
    if (CurrPos > complete) FLostSize += CurrPos - complete;
  } catch (...) {
    RaiseWrapped("Сбой парсинга блока Log-файла в TFSmartParserReadLog2.ExecuteBlockTXTDirt.");
  }
  return true;
}

}  // namespace zavek
