#pragma once
// The parser of the index pass: before an operation whose external data
// sets are looked up through B indexes runs, every file of such a set is
// read once and each correct record's keys are added to the B-index files.
// It takes only the fields used for B indexes; a row cut by a block edge is
// carried on by the block parser's own continuation, so every row reaches
// NewRecord once, with all its fields.
#include <cstdint>

#include "passes/SmartParserDataSetKO.h"

namespace zavek {

class TFSmartParserIndex : public TFSmartParserDataSetKO {
 public:
  using TFSmartParserDataSetKO::TFSmartParserDataSetKO;
  using TFSmartParserDataSetKO::Init;

  // Binds the parser to the operation's first external data set.
  void Init(TMDEOperation* ropi, IParserAgent* PLAgent);

  void NewField(int32_t FieldNo, const char* Value, int32_t Len, int32_t TrimLeftPos, int32_t RealLen) override;
  void NewFields(const TFieldRef* Fields, int32_t Count) override;
  void NewRecord(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override;
  void ShowProgress(int64_t FileOffset) override;

  // The row step: counts the record and adds its keys when it is correct.
  void NewRecordProcess_IndexesB(int32_t FieldCount, int64_t RecordPos);

 private:
  void IndexField(TMDEDataSetKO& ds, bool ByFormatDef, int32_t FieldNo, const char* Value, int32_t Len,
                  int32_t TrimLeftPos, int32_t RealLen);
};

}  // namespace zavek
