#pragma once
// What the variable evaluation and the rule chain need of the execution-time
// data set under control and of its logger agent. Both live above this
// library (the run-time data sets and the error registration), so they are
// reached through these interfaces; the run-time implements them.
#include <cstdint>
#include <string_view>

#include "metadata/catalog/ReservedErrorKind.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class IRunField;
class IRunDataSetControl;
class TExpressionContext;
class TMDORule;

// A reserved message about a record of a data set, in the context of its
// expressions. The caller builds it on its stack for one call; its texts are
// UTF-8, empty where the message has none.
struct TRunDSFinding {
  IRunDataSetControl& DataSet;
  TExpressionContext& Context;
  TReservedErrorKind ErrorKind = errNONE;
  enumLogLevel LogLevel = llNONE;
  enumErrorMsgPrefix MsgPrfx = empNONE;
  // The agent applies the criticality it holds for the kind.
  bool CriticalApply = false;
  int64_t RowNumber = 0;
  std::string_view ErrMessage = {};
  std::string_view ErrMsgAdd1 = {};
  std::string_view ErrMsgAdd2 = {};
  // The field the message is about; none for the whole record.
  const IRunField* FieldDS = nullptr;
  // The rule whose number the record shows in place of ErrMsgAdd1; -1: none.
  int32_t RuleIndex = -1;
};

// The data set's logger agent: registers findings and applies their
// criticality to the record's row state. May raise the program's critical
// exception when a message of criticality eclStopOper cannot be written; the
// evaluation lets it pass unchanged.
class ILoggerAgentDS {
 public:
  virtual ~ILoggerAgentDS() = default;
  virtual void AddError_DS(const TRunDSFinding& F) = 0;
  // The message of a fulfilled rule.
  virtual void AddError_DS_RUL(IRunDataSetControl& dsi, enumLogLevel logLevel, int64_t rowNumber, TMDORule& rule,
                               TExpressionContext& context) = 0;
  // The own message of a variable (its ErrorCode), named by the variable.
  virtual void AddError_DS_VAR(IRunDataSetControl& dsi, enumLogLevel logLevel, int64_t rowNumber,
                               int32_t errorCode, std::string_view varName, TExpressionContext& context) = 0;
};

// The execution-time data set whose records are being controlled.
class IRunDataSetControl {
 public:
  virtual ~IRunDataSetControl() = default;
  // A data set whose output goes to an analytic table ignores every state
  // but rsCorrect.
  virtual void SetRowState(enumRowState state) = 0;
  virtual int64_t GetRowCountSaved() const = 0;  // RowCountSaved
  virtual enumOutDirect OutDirect() const = 0;                  // fOutDirect of its description
  virtual enumTypeOperationData TypeOperationData() const = 0;  // fTypeOperationData
  // The criticality of a reserved message for the data set's operation type.
  virtual enumErrorCriticalLevel ReservedCritical(TReservedErrorKind kind) const = 0;
  virtual ILoggerAgentDS& LAgent() = 0;  // FLAgent
};

}  // namespace zavek
