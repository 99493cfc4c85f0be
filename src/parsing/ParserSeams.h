#pragma once
// What the parsers need of the run-time objects above them, as narrow
// interfaces this area owns: the logger agent that registers findings, the
// run-time operation, the KO data set whose file is read, the session's pause
// and break, the rejected-block writer of a worker, and the reader of a
// file's head. The run-time, logging and header areas implement them; a
// parser without a data set (a logger-file reader) sets none.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "metadata/catalog/ReservedErrorKind.h"
#include "parsing/BlockDescriptor.h"
#include "platform/Event.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TLogger2File;
class TMDODatasetKOField;
class TFSmartParser;
class TMDEFileInfoHDR;
class IParserOperation;
class IParserDataSetKO;

// Whether a line number of a service-tag finding belongs to the block being
// parsed or to the previous one (the pipeline relates sequence breaks across
// blocks).
enum enumInBlock : uint8_t { inBlockCurr, inBlockPrev };

// What one registration of a parser carries. The caller builds the record on
// its stack for one call, so its texts (UTF-8) may point into the caller's
// own strings and temporaries; the agent converts them before the call ends.

// A finding of an external record. AddError_KO registers the message;
// AddError_KOParts also the two additional texts a protocol shows beside it,
// the items of the kind's message that apply and the field the finding is
// about.
struct TParserKOFinding {
  IParserOperation* Oper = nullptr;
  IParserDataSetKO* DSKO = nullptr;
  TReservedErrorKind Kind = errNONE;
  enumLogLevel Level = llNONE;
  enumErrorMsgPrefix Prefix = empNONE;
  // The agent applies the criticality it holds for the kind.
  bool ApplyCritical = false;
  int64_t RowNumber = 0;
  std::string_view Message = {};
  std::string_view Part1 = {};
  std::string_view Part2 = {};
  // "0"/"1" per item of the kind's message, empty for none.
  std::string_view MsgParts = {};
  // The field whose value the finding is about (the protocol shows the
  // finding under that field with its value); none for the whole record.
  const TMDODatasetKOField* Field = nullptr;
};

// A service-tag or structure finding, with the lines it relates.
struct TParserSTFinding {
  TLogger2File* Writer = nullptr;
  TReservedErrorKind Kind = errNONE;
  enumLogLevel Level = llNONE;
  enumErrorMsgPrefix Prefix = empNONE;
  bool Critical = false;
  std::string_view Part1 = {};
  std::string_view Part2 = {};
  // The lines count from the file's start.
  bool RowFromFileStart = false;
  // "... =<row>(%s)": the record the finding is about; a "%s" left in it is
  // the agent's to fill.
  std::string_view Position = {};
  int64_t Row1 = 0;
  enumInBlock Block1 = inBlockCurr;
  int64_t Row2 = 0;
  enumInBlock Block2 = inBlockCurr;
};

// The registration agent of a worker (or the session logger's own agent).
class IParserAgent {
 public:
  virtual ~IParserAgent() = default;
  virtual void AddError_KO(const TParserKOFinding& F) = 0;
  // An agent that keeps no parts registers the message.
  virtual void AddError_KOParts(const TParserKOFinding& F) { AddError_KO(F); }
  virtual void AddError_ST(const TParserSTFinding& F) = 0;
};

// The session logger: its own agent registers findings that belong to no
// worker.
class IParserLogger {
 public:
  virtual ~IParserLogger() = default;
  virtual IParserAgent& LAgent() = 0;
};

// The run-time operation a parser reads for.
class IParserOperation {
 public:
  virtual ~IParserOperation() = default;
  virtual enumTypeOperationData fTypeOperationDataMax() const = 0;
  virtual enumTypeOperation TypeOperation() const = 0;
  virtual void SetRowStateDSKO(enumRowState State) = 0;
  virtual bool IsThreadMode() const = 0;
  // Depersonalised records written into the program log; the parsers grow
  // it, the parsers of every worker reading for the operation at once.
  virtual std::atomic<int64_t>& FDepRecsInLog() = 0;
  // The operation whose findings these are. A narrower view of an operation
  // handed to a reader answers the operation it stands for, so that the
  // reader's findings register for that operation.
  virtual IParserOperation* FindingsOwner() { return this; }
};

// The run-time KO data set whose files a parser reads.
class IParserDataSetKO {
 public:
  virtual ~IParserDataSetKO() = default;
  // Fields of the data set's description: the XML control sizes its set of
  // fields seen in a record by it.
  virtual int32_t FieldCount() const = 0;
  // The DBF field list: number of fields and each one's declared length.
  virtual int32_t DBFFieldCount() const = 0;
  virtual int32_t DBFFieldLen(int32_t Index) const = 0;
  virtual enumPageCode DeclaredPageCode() const = 0;
  // The writer of the service-tag findings.
  virtual TLogger2File* ServiceTagWriter() = 0;
  // FProcessedFileSizeSum grows by a file read to its end.
  virtual void AddProcessedFileSize(int64_t Size) = 0;
  // The data set whose findings these are (see IParserOperation).
  virtual IParserDataSetKO* FindingsOwner() { return this; }
};

// The rejected-block writer a worker attaches to its parser.
class TFailedBlockWriter {
 public:
  virtual ~TFailedBlockWriter() = default;
  virtual void ResetFile() = 0;
  virtual void CloseFile() = 0;
  virtual void SetCanWrite(bool Value) = 0;
  virtual std::string FileName() const = 0;
  virtual void WriteDelimString(int64_t RecId, enumPlaceBlock Place) = 0;
  // Appends Len bytes to the piece; SizeSave, when given, grows by them.
  // The sum is shared by the writers of every worker and the file visor,
  // which write on different threads while the supervisor reads it.
  virtual void SaveBlock(const char* BuffIn, int64_t Len, std::atomic<int64_t>* SizeSave) = 0;
};

// The reader of a file's head, which the header area implements: it reads
// the header out of the parser's first block (windows-1251, converted) and
// sets the parser's structure information from it (the column list of a
// text file, the DBF geometry, the XML table tag and line count). The result
// is the header's length in the block; the parser moves behind it.
class IParserHeaderReader {
 public:
  virtual ~IParserHeaderReader() = default;
  virtual int32_t ReadHeader(TFSmartParser& Parser, const char* Block, int32_t Len, bool XMLHdrCheck,
                             TMDEFileInfoHDR* MDEFileInfoHDR) = 0;
};

// The session's break and pause, shared by every parser of a run. Break is
// polled as an atomic flag; a paused session resets Running and the parsers
// wait on it at block and record boundaries.
struct TParserSessionControl {
  std::atomic<bool> Break{false};
  std::atomic<bool> Paused{false};
  TEvent Running{TEvent::Manual, true};

  void Pause() {
    Paused.store(true);
    Running.ResetEvent();
  }
  void Resume() {
    Paused.store(false);
    Running.SetEvent();
  }
};

}  // namespace zavek
