#pragma once
// The block parser of logger files. Logger records are plain delimited text
// (no quoting, header rows or value control), so the parser replaces the
// data-file parser's text step with a lean one and hands every field and
// every record end to two hooks that the logger-file readers override; here
// both are empty.
//
// A field reaches its hook whole even when a block edge cuts it: the bytes
// read so far wait in the parser's own field buffer, which grows with the
// blocks and never shrinks. A last record without its row delimiter reaches
// no row hook.
#include <cstdint>
#include <vector>

#include "parsing/SmartParser.h"

namespace zavek {

class TFSmartParserReadLog2 : public TFSmartParser {
 public:
  TFSmartParserReadLog2();

  // The session's delimiters, a fresh field state and delimited-text
  // reading; called before each file.
  void Init();

  // Value holds Len bytes followed by a zero byte; TrimLeftPos and RealLen
  // locate it without blanks around it.
  void NewField(int32_t FieldNo, const char* Value, int32_t Len, int32_t TrimLeftPos, int32_t RealLen) override;
  void NewRecord(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override;
  bool ExecuteBlockTXTDirt(const char* BuffStr, int32_t BuffLen, int32_t& CurrPos, int64_t BuffOffs) override;

 protected:
  // Bytes of an unfinished field carried into the next block (0 when the
  // previous block ended on a field or record end).
  int32_t FLostSize = 0;

 private:
  void ResetField();
  void FieldEnd();
  // False when the step must stop (a break or the rows-per-session limit).
  bool RowEnd(int64_t BuffOffs, int32_t Pos);
  // The trim positions after a run of value bytes stored from At on.
  void TrackTrim(const char* Run, int32_t Len, int32_t At);
  void StepGeneral(const char* BuffStr, int32_t& CurrPos, int64_t BuffOffs, int32_t& Complete, bool& Stop);

  std::vector<char> FLogFld;  // the field being read; one zero byte behind it
  int32_t FFieldPos = -1;     // position of its last byte
  int32_t FTrimLeft = -1;
  int32_t FTrimRight = -1;
  bool FLeadingBlanks = true;
  int32_t FFields = 0;
  int64_t FRecStart = 0;
};

}  // namespace zavek
