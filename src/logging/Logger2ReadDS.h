#pragma once
// The reader of the base-set value control (part 6DS): one published item
// per saved record of the data set, with its field messages, its rule
// messages with the fields and variable messages each rule takes up, and its
// row-level messages. Messages over the error limit stay in a shown record
// but never make a record shown; a record none of whose messages is shown
// is not published (MDSource answers nullptr), and variable messages that no
// rule takes up are withdrawn from the per-operation report's counts.
//
//   TLogger2Read_ControlValueByDS ds(loi, dataSet, report);
//   while (ds.HasNext()) if (const TLogReadDSRow* row = ds.MDSource()) show(*row);
#include <string>
#include <vector>

#include "logging/Logger2ReadStream.h"
#include "logging/Logger2Vocabulary.h"

namespace zavek {

class TMDOError;
class TMDOErrors;

struct TReservedError;

// One external row of a 6DS record's list.
struct TLogReadDSKORowInfo {
  std::string FilCode;
  int64_t RowNumb = 0;
  std::string XMLRecId;
  int64_t XMLRowNL = 0;
  bool HasDuplicate = false;
  // "file|row|RecID|line" appended to Out.
  void AppendNormalised(std::string& Out) const;
  // Named in the protocol's list of external rows: a row of its own, met
  // first in the list.
  bool Listed() const { return RowNumb != 0 && !HasDuplicate; }
};

// The list of field 6: groups of four texts separated by "|"; a last,
// shorter group gets empty parts.
std::vector<TLogReadDSKORowInfo> ParseDSKORowInfos(const std::string& Text);
std::string DSKORowInfosAsStr(const std::vector<TLogReadDSKORowInfo>& Items);

struct TLogReadDSField {
  std::string FieldName;
  std::string FieldValue;
  std::string FieldNameKO;
  std::vector<TLogReadMessage> Messages;
};

struct TLogReadDSVarMessage : TLogReadMessage {
  std::string FieldDSName;
  std::string ErrVarId;
  bool Attached = false;  // a rule took it up
  bool Banned = false;    // withdrawn from the counts
  bool Registered = false;
};

struct TLogReadDSRuleMessage : TLogReadMessage {
  std::string HintCorrect;
};

struct TLogReadDSRule {
  std::string TimeNow;
  int32_t ErrCode = 0;
  int32_t RuleIndex = -1;
  std::string VarIdList, FldIdList;
  std::vector<std::string> VarIdListSL, FldIdListSL;
  std::string RuleText;
  bool ErrMsgPrint = true;
  bool VarMesOn = false;
  std::vector<TLogReadDSField> Fields;  // name, value and KO name; no messages
  std::vector<TLogReadMessage> VarMessages;
  std::vector<TLogReadDSRuleMessage> Messages;
};

// One saved record (texts windows-1251).
struct TLogReadDSRow {
  bool Started = false;
  std::string RowNumber;
  std::string DSKORowInfo;       // the external rows as the protocol shows them, once published
  std::string DSKORowInfoAsStr;  // the external-row list, normalised
  bool RowErrInfoExist = false;  // a message to show
  std::vector<TLogReadDSKORowInfo> KORows;  // the external rows, for the appendix index
  std::vector<TLogReadDSField> Fields;
  std::vector<TLogReadDSVarMessage> VarMessages;
  std::vector<TLogReadDSRule> Rules;
  std::vector<TLogReadMessage> Conclusions;

  bool IsOnlyVarErrors() const { return Fields.empty() && !VarMessages.empty() && Rules.empty() && Conclusions.empty(); }
  void Clear() { *this = TLogReadDSRow(); }
};


class TLogger2Read_ControlValueByDS final : public TLogger2ReadStream {
 public:
  // Collects the operation's existing 6DS logger files (in a SPLIT
  // operation those of this data set) and selects the operation in the
  // per-operation error report.
  TLogger2Read_ControlValueByDS(TLogger2OperInfo& LOI, ILoggerDataSet& DSI, ILogReadValueReport& Report);
  // The next saved record, or nullptr for a pull that shows nothing.
  const TLogReadDSRow* MDSource();
  void RowRead(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override;
  int64_t DisabledRows() const { return FDisabledRows; }
  const TPrefix599Error& F599Count() const { return F599; }

 private:
  bool HasPending() const override { return FDSRE2.Started; }
  void FileStarted() override;
  bool IsOutOfLimit(int32_t Code, enumErrorMsgPrefix Prefix, int64_t Row);
  void RowHeaderFill(TLogReadDSRow& Item);
  // Adds the current record's message; whether it goes into the appendix
  // index (not for variable messages).
  bool RowMessageAdd(TLogReadDSRow& Item, bool Shown);
  std::string MessageText(int32_t Code, enumLogLevel Level);
  // The message descriptions of the evaluation the current record came from.
  const TMDOErrors* MessageList() const;
  // A description made of parts: literal parts as they stand, each field,
  // variable and constant part replaced by the value of the record's first
  // part group of the same kind and identifier.
  std::string ComplexDescrText(const TMDOError& E) const;
  void VarErrorsWithdraw(TLogReadDSRow& Item);
  void VarErrorsRegister(TLogReadDSRow& Item);
  void RowErrorsMove();
  // One message in the appendix index under every external row of the item.
  void RegisterRow(const TLogReadDSRow& Item, int32_t Code, enumErrorMsgPrefix Prefix);
  void RegisterMessage(const TLogReadDSRow& Item, int32_t Code, enumErrorMsgPrefix Prefix,
                       const std::string& FieldKey, const TLogReadDSField* Field);
  void WriteIndexRow();
  // The external rows as the protocol shows them (windows-1251).
  std::string RowInfoText(const std::vector<TLogReadDSKORowInfo>& Rows) const;
  // The groups of message parts from field 16 on: kind, id, value, KO id.
  template <class F>
  void ForPartGroups(F&& f) const;

  TLogReadDSRow FDSRE;   // published
  TLogReadDSRow FDSRE2;  // pending
  int32_t FInstIndex = -2;
  std::vector<TLogReadDSKORowInfo> FRowInfo;  // of the current record
  std::string FRowInfoAsStr;
  TPrefix599Error F599;
  int64_t FDSRowSavedCountStartBlock = 0;
  std::string FDSRowSavedCountCurrent;
  int64_t FDSKORowNumberStartBlock = 0, FDSKORowNumbNLStartBlock = 0;
  int64_t FDisabledRows = 0, FDisabledRowsReported = 0;
  int32_t FFieldCount = 0;
};

}  // namespace zavek
