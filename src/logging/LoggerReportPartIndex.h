#pragma once
// The index beside a value-control appendix of the control protocol: a
// tab-separated file ("<appendix>_index.xls") that a spreadsheet opens, with
// one row per listed source record, one column per message code of the
// appendix and an "X" where the record has that message:
//
//   Имя файла\tЗапись №\tRecID\t№ строки в файле\t  r\t   12\r\n
//   a.xml\t5\t17\t40\tX\tX\t\r\n
//
// The protocol builder makes it before it renders an appendix; the logger-file
// readers register each record's messages (which also links the messages to
// the appendix in the per-operation error report), then write the row.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vocabulary/RunVocabulary.h"

namespace zavek {

class ILoggerOperation;
class TBufferWriter;
class TLogger2;

// The appendix being produced, as the index sees it: its kind and the
// operation whose data sets it lists.
class IReportPartOfIndex {
 public:
  virtual ~IReportPartOfIndex() = default;
  virtual enumReportPartKinds Kind() const = 0;
  virtual ILoggerOperation* Operation() const = 0;
};

class TLoggerReportPartIndex {
 public:
  // The reserved codes 500 … 658 have a block of their own.
  static constexpr int32_t kCountResErr = 159;

  TLoggerReportPartIndex();
  ~TLoggerReportPartIndex();
  TLoggerReportPartIndex(const TLoggerReportPartIndex&) = delete;
  TLoggerReportPartIndex& operator=(const TLoggerReportPartIndex&) = delete;

  // Opens the index file beside the appendix (rewritten) and forgets any
  // columns; "Не определено имя файла для индексного приложения." without a
  // name.
  void Init(TLogger2* L2, IReportPartOfIndex* RP, const std::string& ReportPartFileName);
  // The columns from the session's statistics, and the header row.
  void RowStatPrepare();
  // One message of the current record; a code without a column is ignored.
  void RegisterErrCode(int32_t ErrCode, enumErrorMsgPrefix errMsgPrefix, const std::string& DSKORowInfo);
  void WriteRow();
  void RowStatClear();
  void BufferClose();
  // An appendix without rows: the index goes too.
  void FileDel();

  const std::string& PartFileName() const { return FPartFileName; }
  // The column codes, in column order.
  const std::vector<int32_t>& Columns() const { return Err; }

 private:
  void WriteHeader();
  // The columns of a code, one per block that holds it (at most three).
  template <class F>
  void ForColumnsOf(int32_t Code, F&& f) const;

  TLogger2* FL2 = nullptr;
  IReportPartOfIndex* FRP = nullptr;
  std::unique_ptr<TBufferWriter> FBuffWriter;
  std::string FPartFileName;
  std::string fReportPartFileName;
  std::string WriteRowStr;
  std::vector<char> FRowStat;
  std::vector<int32_t> Err;
  // Code → column, per block: the reserved block directly; the data set's
  // and the instance's codes as sorted pairs, because a CFG may give codes
  // 1 and 2,000,000,000 to one data set and a table by span would not fit.
  std::array<int32_t, kCountResErr> FResColumn{};
  std::vector<std::pair<int32_t, int32_t>> FDSColumns, FInstColumns;
  int32_t MinErrCodeDS = 0, MaxErrCodeDS = -1;
  int32_t MinErrCodeInst = 0, MaxErrCodeInst = -1;
  bool FlagRowStr = false;
};

// The index of the appendix being rendered, or null; the protocol builder
// sets and clears it, the value readers use it.
TLoggerReportPartIndex*& ReportPartIndexCurrent();

}  // namespace zavek
