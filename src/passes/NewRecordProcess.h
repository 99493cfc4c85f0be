#pragma once
// The per-record processing an operation pass installs in its parser: each
// record the parser has read goes through NewRecord (NewRecord.h) over the
// parser's operation, external data set, agent and value-format instance.
//
//   TNewRecordProcess process;
//   parser.RecordProcess = &process;
//   parser.Init(&operation, operation.DataSetsKO().DSKOI_A, &agent, true);
//   ... parser.Execute() ...
//
// The values and checks of the data-set fields and the logger bookkeeping of
// the record's end come from objects beside the parser: a pass without them
// (the index pass, a test) leaves the fields as the links made them.
#include <cstdint>
#include <memory>
#include <vector>

#include "passes/NewRecord.h"
#include "passes/SmartParserOper.h"

namespace zavek {

// The value and field checks of every field of a data set for the current
// record.
class IDataSetFieldControl {
 public:
  virtual ~IDataSetFieldControl() = default;
  virtual void FieldValues(TFSmartParserOper& Parser, TMDEDataSet& DS) = 0;
  // After the variables: the fields they filled as saved variables.
  virtual void RefreshSavedVarFields(TFSmartParserOper& Parser, TMDEDataSet& DS) = 0;
};

// The values and checks of the data-set fields (FieldValues.h) over the
// operation pass: findings of a data set go to its agent under the number
// the record will have in it, findings of the external record to the
// parser's agent. One value engine per data set, made on first use.
class TDataSetFieldControl final : public IDataSetFieldControl {
 public:
  TDataSetFieldControl();
  ~TDataSetFieldControl() override;
  void FieldValues(TFSmartParserOper& Parser, TMDEDataSet& DS) override;
  void RefreshSavedVarFields(TFSmartParserOper& Parser, TMDEDataSet& DS) override;

 private:
  class TDataSetHost;
  TDataSetHost& HostOf(TFSmartParserOper& Parser, TMDEDataSet& DS);
  TDataSetHost& FindHost(TFSmartParserOper& Parser, TMDEDataSet& DS);
  std::vector<std::unique_ptr<TDataSetHost>> fHosts;
  TDataSetHost* fLast = nullptr;  // the host last asked for
};

// The registration's end of a record: grey records of a data set and the
// count of records with external-record messages.
class INewRecordBookkeeping {
 public:
  virtual ~INewRecordBookkeeping() = default;
  virtual void FlushGreyBuffersIfNeed(TMDEDataSet& DS, TMDEDataSetKO& KO, int64_t RowNumber) = 0;
  virtual void AddKORowShown(TMDEDataSet& FirstDS) = 0;
};

class TNewRecordProcess final : public IOperRecordProcess, private INewRecordHost {
 public:
  IDataSetFieldControl* FieldControl = nullptr;
  INewRecordBookkeeping* Bookkeeping = nullptr;

  // IOperRecordProcess
  void NewRecord(TFSmartParserOper& Parser, int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override;
  void InitAfterRow(TFSmartParserOper& Parser) override;
  void HasLinkedField(TFSmartParserOper& Parser, TMDEIndex& IndexI, TMDEIndex& IndexC) override;

 private:
  // INewRecordHost over the parser of the current record.
  void ProcessHeaderAndMapFields() override;
  void DataSetFieldValues(TMDEDataSet& DS) override;
  void RefreshSavedVarFields(TMDEDataSet& DS) override;
  void AddError_KO(TReservedErrorKind Kind, enumLogLevel Level, enumErrorMsgPrefix Prefix, bool Critical,
                   const std::string& Part1, const std::string& Part2) override;
  void FlushGreyBuffersIfNeed(TMDEDataSet& DS, int64_t RowNumber) override;
  void AddKORowShown(TMDEDataSet& FirstDS) override;

  TFSmartParserOper* fParser = nullptr;
  TNewRecordPass fPass;
};

}  // namespace zavek
