#pragma once
// The control of one record of an operation pass, run when the parser has
// read and converted every field of the record of the driving external data
// set: the B records are looked up through the A indexes, then every output
// data set of the operation fills and checks its fields, evaluates its
// variables and rules, and finally each data set writes the record into the
// output its row state selects (result, rejected, excluded or NEGATIVE).
//
// The routines are plain functions over one record's pass state; they run on
// the parser's thread and touch only that worker's run-time objects.
//
//   TNewRecordPass pass{&operation, &dataSetKO, &host, &joinParser, &strDll};
//   pass.FileFormat = ffTXT;
//   ... per record, after the parser took its fields:
//   pass.NumBlock = block;
//   NewRecord(pass, rowNumber, fieldsRead);
#include <cstdint>
#include <string>

#include "metadata/catalog/ReservedErrorKind.h"
#include "datafiles/FormatFile.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class IJoinParser;
class TMDEDataSet;
class TMDEDataSetKO;
class TMDEOperation;
class TStrDll;

// What the record control needs of the parser and the registration around
// it. The operation pass implements it; tests record the calls.
class INewRecordHost {
 public:
  virtual ~INewRecordHost() = default;
  // The header-data, table-attribute and mapped or calculated fields of the
  // external record, handed over as if read.
  virtual void ProcessHeaderAndMapFields() = 0;
  // Every field of the data set gets its value and its field checks, in
  // field order; this may worsen the data set's and the operation's row
  // state through critical findings.
  virtual void DataSetFieldValues(TMDEDataSet& DS) = 0;
  // The fields the variables filled as saved variables take their values
  // again.
  virtual void RefreshSavedVarFields(TMDEDataSet& DS) = 0;
  // A finding of the external record (the parser's row number); the agent
  // applies the criticality of the kind when Critical. Parts are UTF-8.
  virtual void AddError_KO(TReservedErrorKind Kind, enumLogLevel Level, enumErrorMsgPrefix Prefix, bool Critical,
                           const std::string& Part1, const std::string& Part2) = 0;
  // The end of the record for the data set's agent: the grey records go out
  // with a record within the limit, or are dropped.
  virtual void FlushGreyBuffersIfNeed(TMDEDataSet& DS, int64_t RowNumber) = 0;
  // The record wrote external-record messages: counted once, in the agent
  // of the operation's first data set.
  virtual void AddKORowShown(TMDEDataSet& FirstDS) = 0;
};

// One operation pass as the record control sees it.
struct TNewRecordPass {
  TMDEOperation* Oper = nullptr;
  TMDEDataSetKO* DSKO = nullptr;  // the set whose file is read
  INewRecordHost* Host = nullptr;
  IJoinParser* Join = nullptr;  // the parser, for the A-index look-ups
  TStrDll* StrDll = nullptr;    // the parser's value-format instance
  enumFormatFile FileFormat = ffTXT;
  int32_t NumBlock = 0;
  int64_t RowNumber = 0;  // the record's row number in its file
};

// The whole control of the record R of which N fields were read. Failures
// other than a skipped block or a critical one come back as "Сбой процедуры
// чтения/разбора строки. Строка: R" over the inner text; a critical one
// still does the record's logger bookkeeping first.
void NewRecord(TNewRecordPass& P, int64_t R, int32_t N);
// The keys of the A indexes and the B records they find; a record whose
// obligatory B record is missing is not saved (NEGATIVE output).
void NewRecordProcess_IndexesA(TNewRecordPass& P, int32_t N);
// The control of the record in every data set of the operation.
void NewRecordProcess_DataSets(TNewRecordPass& P, int32_t N);
// Back to the start of a record: fields, data sets, external data sets and
// the operation's row state. The parsers also call it to abandon a record.
void NewRecordProcess_InitAfterRow(TMDEOperation& O);
// The per-record counters the logger limits its protocol by; fixes the log
// writers' positions for the next record.
void NewRecordProcess_LogLimit(TMDEOperation& O, INewRecordHost& Host);

// The record a data set failed on, for the failure text: one "Id = value"
// line per field, each value masked unless the run keeps values in the log
// (UTF-8).
std::string DataSetFieldValuesForLog(const TMDEDataSet& DS);

}  // namespace zavek
