#pragma once
// The reader of the external-set value control (part 5KO): one published
// item per record of a delivered file, with its row messages, its field
// messages grouped per field and its conclusions. Records of one source
// record arrive together; the first record of the next one waits in the
// pending item until the next pull.
//
//   TLogger2Read_ControlValueByDSKO ko(loi, ds, report);
//   while (ko.HasNext()) show(ko.MDSource());
#include <string>
#include <vector>

#include "logging/Logger2ReadStream.h"

namespace zavek {

struct TReservedError;

struct TLogReadKOField {
  std::string FieldName;
  std::string FieldValue;
  std::vector<TLogReadMessage> Messages;
};

// One source record (texts windows-1251).
struct TLogReadKORow {
  bool Started = false;  // the head is filled
  std::string RowNumber;
  std::string FileNameCode;
  std::string FileName;
  std::string DSKOName;
  bool DSKONameNeedPrint = false;
  std::string DSKOId;
  bool MainDSKO = true;
  std::string XMLRecID;
  std::string XMLRowNumNL;
  std::vector<TLogReadMessage> RowErrors;
  std::vector<TLogReadKOField> Fields;
  std::vector<TLogReadMessage> Conclusions;

  bool IsEmpty() const { return RowErrors.empty() && Fields.empty() && Conclusions.empty(); }
  TLogReadKOField* FindField(const std::string& FieldId);
  void Clear() { *this = TLogReadKORow(); }
};

class TLogger2Read_ControlValueByDSKO final : public TLogger2ReadStream {
 public:
  // Collects the operation's existing 5KO logger files and selects the
  // operation in the per-operation error report.
  TLogger2Read_ControlValueByDSKO(TLogger2OperInfo& LOI, ILoggerDataSet* DSI, ILogReadValueReport& Report);
  // Publishes the next source record: the same object every time, refilled.
  const TLogReadKORow& MDSource();
  void RowRead(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override;

 private:
  bool HasPending() const override { return FDSKORE2.Started; }
  void FileStarted() override;
  bool IsServiceMessage(const TReservedError* RE);
  void RowNumbersAbsolute(const TReservedError* RE);
  bool IsOutOfLimit(const TReservedError& RE, enumErrorMsgPrefix Prefix, int64_t Row);
  void RowHeaderFill(TLogReadKORow& Item);
  // Adds the current record's message; the field entry it went to, if any.
  TLogReadKOField* RowMessageAdd(TLogReadKORow& Item, const TReservedError* RE);
  std::string MessageText(const TReservedError* RE, enumLogLevel Level);
  void RowErrorsMove();
  // Registers one message of the published item in the appendix index and
  // gives the field's error-report entry the field's last message.
  void Register(const TLogReadMessage& Msg, const TLogReadKOField* Field);
  void WriteIndexRow();
  std::string FieldKey(const std::string& FieldId) const;

  TLogReadKORow FDSKORE;   // published
  TLogReadKORow FDSKORE2;  // pending
  int64_t FDSKORowNumberStartBlock = 0, FDSKORowNumbNLStartBlock = 0;
  std::string FDSKORowNumberCurrent, FDSKORowNumbNLCurrent;
  std::string FLastErrorFileCodeInProt;  // the file of FLastErrorRowNumberInProt
  // The external set of the file being read and whether it is the main one.
  std::string FDSKOId;
  std::string FDSKOName;
  bool FMainDSKO = true;
};

}  // namespace zavek
