#pragma once
// Reading the logger files back for the protocols. A reader finds the files
// of one protocol part of one operation, parses them record by record with
// the logger block parser, keeps what the protocol shows and links the
// messages to the protocol in the per-operation error report.
//
// Every logger record of parts 1PI to 6DS starts with the same head: a time
// field, the error code, the detail level digit and the message prefix digit;
// the part's own fields follow. The integrity readers here load all records
// of an operation at once into arrays:
//
//   TLogger2Read_ControlPhysicalIntegrityFiles pi;
//   pi.Init(loi);
//   for (int32_t i : *pi.GetFileInfoRowsByFName(name)) show(pi.GetLogInfoArrItem(i));
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logging/FSmartParserReadLog2.h"
#include "metadata/catalog/ReservedErrorKind.h"
#include "vocabulary/Logger2PartType.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {
class ISessionShow;
}

namespace zavek {

class ILoggerDataSet;
class TLogger2OperInfo;

// The folder of the session's protocols: message links in the error report
// name the protocol files in it. The session sets it before the protocols.
const std::string& ProtocolFolder();
void SetProtocolFolder(std::string Folder);

// What the readers need of the protocol being made (the report of one detail
// level); the report side implements it.
class ILogReadReport {
 public:
  virtual ~ILogReadReport() = default;
  virtual enumLogLevel LogLevel() const = 0;
  // The protocol file the report writes.
  virtual const std::string& ReportFileName() const = 0;
  // The appendices made so far.
  virtual int32_t PartsCount() const = 0;
  virtual bool LIShowRows() const = 0;
  virtual void SetLIShowRows() = 0;
  // The report shows messages of the prefix.
  virtual bool ValidateFixedMessage(enumErrorMsgPrefix Prefix) const = 0;
};

// The field buffers of a reader: field k of a record in buffer k - 1, each
// zero-terminated, keeping the value of the last record that had the field.
class TLogger2FldValues {
 public:
  static constexpr size_t kBufferSize = 32008;
  explicit TLogger2FldValues(int32_t Count);
  // A field longer than its buffer gets a buffer of its length; a field
  // beyond the buffers gets new ones.
  void Store(int32_t FieldNo, const char* Value, int32_t Len);
  const char* Value(int32_t FieldNo) const;  // "" for a field never stored
  int32_t Count() const { return static_cast<int32_t>(FBuffs.size()); }

 private:
  std::vector<std::vector<char>> FBuffs;
};

// The common frame: a reader receives the fields and rows of its parser.
class TLogger2ReadBase {
 public:
  virtual ~TLogger2ReadBase() = default;
  virtual void FieldStore(int32_t FieldNo, const char* Value, int32_t Len) { FFldVals.Store(FieldNo, Value, Len); }
  virtual void RowRead(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) = 0;
  // The parser has read the logger file up to Offset; shown as the file
  // progress of the display given to ShowProgressOn.
  virtual void FileProgress(int64_t Offset);
  // The session's display that shows how far each file is read; none: no
  // progress is shown.
  void ShowProgressOn(ISessionShow* Show) { FProgressShow = Show; }

 protected:
  explicit TLogger2ReadBase(int32_t Buffers) : FFldVals(Buffers) {}
  // Parses every existing logger file of the part of the operation; a
  // failure names the file being read.
  void ReadAllFiles(TLogger2OperInfo& LOI, TLogger2PartType Part);
  // Parses one logger file from its start.
  void ParseFile(const std::string& FileName);
  // The common head of the record in the buffers.
  std::string Field(int32_t FieldNo) const { return FFldVals.Value(FieldNo); }
  int32_t Code() const;
  enumLogLevel Level() const;
  enumErrorMsgPrefix Prefix() const;

  TLogger2FldValues FFldVals;
  std::string FFileName;  // the logger file being read

 private:
  ISessionShow* FProgressShow = nullptr;
  int64_t FProgressSize = 0;  // the size of the file ParseFile reads
};

// The parser of a reader: every field and record end goes to it, failures
// named by the logger file.
class TFSmartParserReadLog2_Reader : public TFSmartParserReadLog2 {
 public:
  TFSmartParserReadLog2_Reader(TLogger2ReadBase& Reader, const std::string& FileName)
      : FL2R(Reader), FFileName(FileName) {}
  void NewField(int32_t FieldNo, const char* Value, int32_t Len, int32_t TrimPos, int32_t TrimLen) override;
  void NewRecord(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override;
  void ShowProgress(int64_t FileOffset) override { FL2R.FileProgress(FileOffset); }

 private:
  TLogger2ReadBase& FL2R;
  const std::string& FFileName;
};

struct TLogger2Read_ControlPhysicalIntegrityFilesItem {
  std::string ErrCode;
  enumLogLevel LogLevel = llDECISION_MAKING;
  enumErrorMsgPrefix MsgPrefix = empNONE;
  std::string FileName;
  std::string IdStorage;
  std::string IdStorUnq;
  std::string ErrMessage;
};

class TLogger2Read_ControlPhysicalIntegrityFiles : public TLogger2ReadBase {
 public:
  TLogger2Read_ControlPhysicalIntegrityFiles() : TLogger2ReadBase(104) {}
  void Init(TLogger2OperInfo& LOI);
  TLogger2OperInfo* LOI() const { return FLOI; }
  int32_t LogInfoArrCount() const { return static_cast<int32_t>(FLogInfoArr.size()); }
  TLogger2Read_ControlPhysicalIntegrityFilesItem GetLogInfoArrItem(int32_t Index) const;
  // The messages about the file and about no particular file, in order,
  // joined with CR LF.
  std::string GetLogInfoMessageByFName(const std::string& FileName) const;
  // The items of the file name, in order; null when it has none.
  const std::vector<int32_t>* GetFileInfoRowsByFName(const std::string& FileName) const;
  void RowRead(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override;

 private:
  TLogger2OperInfo* FLOI = nullptr;
  std::vector<TLogger2Read_ControlPhysicalIntegrityFilesItem> FLogInfoArr;
  std::map<std::string, std::vector<int32_t>> FLogInfoFNameIndex;
};

struct TLogger2Read_ControlLogicalIntegrityFilesItem {
  std::string ErrCode;
  enumLogLevel LogLevel = llDECISION_MAKING;
  enumErrorMsgPrefix MsgPrefix = empNONE;
  std::string DSID;
  std::string FileName;
  std::string ErrMessage;
};

class TLogger2Read_ControlLogicalIntegrityFiles : public TLogger2ReadBase {
 public:
  explicit TLogger2Read_ControlLogicalIntegrityFiles(int32_t MsgArrIdxMax = 100) : TLogger2ReadBase(MsgArrIdxMax + 4) {}
  void Init(TLogger2OperInfo& LOI, ILoggerDataSet* DSI, ILogReadReport* Report);
  int32_t LogInfoArrCount() const { return static_cast<int32_t>(FLogInfoArr.size()); }
  const TLogger2Read_ControlLogicalIntegrityFilesItem& GetLogInfoArrItem(int32_t Index) const;
  std::string GetLogInfoMessageByFName(const std::string& FileName) const;
  void RowRead(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override;

 private:
  TLogger2OperInfo* FLOI = nullptr;
  ILoggerDataSet* FDSI = nullptr;
  ILogReadReport* FReport = nullptr;
  std::vector<TLogger2Read_ControlLogicalIntegrityFilesItem> FLogInfoArr;
};

struct TLogger2Read_ControlLogicalIntegrityItem {
  std::string TimeNow;
  std::string ErrCode;
  enumLogLevel LogLevel = llDECISION_MAKING;
  enumErrorMsgPrefix MsgPrefix = empNONE;
  std::string DataSetId;
  std::string FieldId;
  std::string DataSetKOId;
  std::string FieldKOId;
  std::string ErrMessage;
  std::string FileName;
};

class TLogger2Read_ControlLogicalIntegrity : public TLogger2ReadBase {
 public:
  explicit TLogger2Read_ControlLogicalIntegrity(int32_t MsgArrIdxMax = 100) : TLogger2ReadBase(MsgArrIdxMax + 4) {}
  // DataSetId: the identifier of the data-set description being reported.
  void Init(TLogger2OperInfo& LOI, const std::string& DataSetId, ILogReadReport& Report);
  TLogger2OperInfo* LOI() const { return FLOI; }
  int32_t LogInfoArrCount() const { return static_cast<int32_t>(FLogInfoArr.size()); }
  TLogger2Read_ControlLogicalIntegrityItem GetLogInfoArrItem(int32_t Index) const;
  void RowRead(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override;

 private:
  TLogger2OperInfo* FLOI = nullptr;
  std::string FDataSetId;
  ILogReadReport* FReport = nullptr;
  std::vector<TLogger2Read_ControlLogicalIntegrityItem> FLogInfoArr;
};

}  // namespace zavek


namespace zavek {

class ILoggerOperation;
class TLogger2;
struct TReservedError;

struct TLogger2Read_ControlServiseTagsItem {
  TReservedErrorKind ErrKind = errNONE;
  enumLogLevel LogLevel = llDECISION_MAKING;
  enumErrorMsgPrefix MsgPrefix = empNONE;
  std::string ErrMsg1;
  std::string ErrMsg2;
  std::string ErrPosition;
};

// The service-tag findings of one XML file, record by record, with the row
// numbers of worker blocks made file rows again; the limit rule drops the
// records over the error limit except those of a record already shown.
class TLogger2Read_ControlServiceTags : public TLogger2ReadBase {
 public:
  using TItemProc = std::function<void(TLogger2Read_ControlServiseTagsItem&)>;

  explicit TLogger2Read_ControlServiceTags(TLogger2& L2);
  // The logger file of the data file; the operation and the data set whose
  // statistics decide what is limited; the item procedure; OnLimited is
  // called for every record dropped over the limit (the protocol then says
  // that messages were limited).
  void Init(const std::string& LogFileName, ILoggerOperation* Op, ILoggerDataSet* DS, TItemProc Proc,
            std::function<void()> OnLimited = {});
  // Reads the whole file.
  void Execute();
  // The file's header holds a duplicate-element finding in file rows.
  bool Has608InFileHeader() const { return f608inHeader; }
  int64_t TotalRowsInProt() const { return FTotalRowsInProt; }
  // A field whose buffer cannot be had (no memory for a long field) fails
  // with its length, number and text.
  void FieldStore(int32_t FieldNo, const char* Value, int32_t Len) override;
  void RowRead(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override;

 private:
  bool IsOutOfLimit(const TReservedError& RE, enumErrorMsgPrefix Prefix, int64_t RecId);
  std::string Position(bool Relative);

  TLogger2& FL2;
  std::string FLogFileName;
  ILoggerOperation* FOp = nullptr;
  ILoggerDataSet* FDS = nullptr;
  TItemProc FSTItemProcessProc;
  std::function<void()> FOnLimited;
  int64_t FRowNumberStartBlock = 0, FRowNumberNLStartBlock = 0;
  int64_t FRowNumberStartBlockPrev = 0, FRowNumberNLStartBlockPrev = 0;
  int64_t FLastErrorRecIDInProt = -1;
  int64_t FTotalRowsInProt = 0;
  bool f608inHeader = false;
};

struct TLogger2Read_Control_XSDItem {
  std::string LineNumber;
  std::string ColumnNumber;
  std::string ErrCode;
  std::string ErrMessage;
};

// The XSD findings of one XML file, record by record, as written.
class TLogger2Read_XSDTags : public TLogger2ReadBase {
 public:
  using TItemProc = std::function<void(TLogger2Read_Control_XSDItem&)>;

  explicit TLogger2Read_XSDTags(int32_t MsgArrIdxMax = 100) : TLogger2ReadBase(MsgArrIdxMax + 4) {}
  void Init(const std::string& LogFileName, TItemProc Proc);
  void Execute();
  void RowRead(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override;

 private:
  std::string FLogFileName;
  TItemProc FXSDItemProcessProc;
};

// ---- Shared by the readers of parts 3ST, 5KO and 6DS

// A decimal integer with an optional sign; false for anything else.
bool TryInt64(std::string_view Text, int64_t& Value);
// The same, "'%s' is not a valid integer value" for anything else.
int64_t Int64OrRaise(std::string_view Text);
// The catalogue entry of a reserved code, or nullptr.
const TReservedError* CatalogueEntry(int32_t Code);
// The error limit of the session's operation modes; 0: none.
int64_t SessionErrorLimit(const TLogger2& L2);
// Whether the statistics of the operation, the data set or its instance
// count errors of the kind: only such a kind is limited.
bool ReservedKindCounted(TLogger2& L2, ILoggerOperation* Op, ILoggerDataSet* DS, TReservedErrorKind Kind);
// One more message of the key and prefix in the session logger's counters;
// true when it is over the limit. FlaggedOver: the writer marked the record
// over the limit; SameRecord: it belongs to the source record last shown,
// which is then shown whole once the key went over.
bool CountOutOfLimit(TLogger2& L2, int64_t Limit, int32_t Code, const std::string& Key, enumErrorMsgPrefix Prefix,
                     bool FlaggedOver, bool SameRecord);

// The numbers written between "(*" and "*)" become file rows: each loses its
// asterisks and gets Start added, the text around them kept.
std::string ShiftMarkedRows(std::string Text, int64_t Start);
// A list "a, n1, n2": every element after the first, trimmed, gets Start added.
std::string ShiftRowList(const std::string& Text, int64_t Start);

}  // namespace zavek
