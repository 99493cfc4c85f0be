#pragma once
// The service-tag (3ST) logger file of a delivered file is written block by
// block, in file order, by both ways of running an operation, so that the
// single-threaded run and the block pipeline leave the same records:
//
//   - the file visor opens the file's writer when it opens the file and
//     closes it at the file's end (OpenServiceTagLog, CloseServiceTagLog);
//   - an XML block's findings follow two boundary records that give the
//     file's row and line count at the block's start, from which the
//     readers turn the block's line numbers into file line numbers; a block
//     without findings leaves no boundary records behind;
//   - behind the block's own findings comes the check of the RecID
//     numbering across the boundary to the file's previous block;
//   - the file's counters grow by the block's service parameters and by the
//     service-tag findings its agent registered, before the agent is merged
//     into the session.
//
//   TServiceTagBlock st(logger, sessionOperation, file, fmt == ffXML, h.FRowCount, h.FRowCountNL + bad);
//   ... the block is parsed, its rows counted into h ...
//   st.Parsed(control, h.FRowCount);
//   st.Finish(agent, workerOwnBuffer, block.IsLast);   // then the agent is merged
#include <cstdint>

#include "metadata/catalog/ReservedErrors.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

class ILoggerOperation;
class TBufferWriter;
class TLogger2;
class TLoggerAgent;
class TLoggerStatsInfos;
class TMDControlTag;
class TMDEFileInfo;

// The finding kinds counted as the service-tag errors of a file, the
// duplicates among them, and the service parameters of rows and tables.
const TReservedErrorKindSet& ServiceTagKinds();
const TReservedErrorKindSet& ServiceTagDuplicateKinds();
const TReservedErrorKindSet& ServiceTagParamKinds();

// The service-tag findings that statistics hold for an operation and have
// not passed on yet.
struct TServiceTagCounts {
  int64_t All = 0;
  int64_t Duplicates = 0;
  int64_t Params[4] = {};  // the service parameters' findings by prefix 0..3
};
TServiceTagCounts ServiceTagCounts(const TLoggerStatsInfos& Stats, int32_t StatIdx);
// What an agent registered for the file since it was last merged: added to
// the file's counters (call before the merge).
void AddServiceTagCounts(TMDEFileInfo& File, TLoggerAgent& Agent, int32_t StatIdx);

// The file's 3ST writer, or null when the file has no 3ST logger file or it
// is not open.
TBufferWriter* ServiceTagBuffer(const TMDEFileInfo& File);
// At the file's opening: its writer opened, its counters and its RecID
// continuity started afresh. "Ошибка создания буфера для ST ошибок логера в
// TOperThreadFVisor.LogBuffWriteSTCreate()." wraps a failure.
void OpenServiceTagLog(TMDEFileInfo& File);
// At the file's end: the logger file takes the file's counters and its
// writer is flushed and closed (the file removed when it stayed empty).
// "Сбой освобождения буфера для ST ошибок логера." wraps a failure.
void CloseServiceTagLog(TMDEFileInfo& File);

// An empty file (no byte at all) delivered where documents are expected
// (the operation's data-presentation variant is todESDasEVI or todESDasESD)
// is a finding of its own in the file's service-tag log (a significant
// non-conformity where the document itself was requested, a notice where
// it is taken as a sample of records), and the file is finished without
// being read. False, with nothing registered, for any
// other variant or a file without a service-tag log: the file is then read
// like any other.
bool RegisterEmptyFile(TLoggerAgent& Agent, enumTypeOperationData Tod, const TMDEFileInfo& File);
// Whether RegisterEmptyFile registers the file under Tod. The records of a
// run only ever move the variant from one document kind to the other
// (todESDasESD to todESDasEVI), so the answer is the same whenever it is
// asked; which of the two texts and prefixes the finding takes is not.
bool EmptyFileIsAFinding(enumTypeOperationData Tod, const TMDEFileInfo& File);

class TServiceTagBlock {
 public:
  // Operation: the session's operation as the row agent registers for it.
  // Row, RowNL: the file's rows and lines before the block. Boundary records
  // are written for an XML file with an open 3ST writer only.
  TServiceTagBlock(TLogger2& Logger, ILoggerOperation* Operation, TMDEFileInfo& File, bool Xml, int64_t Row,
                   int64_t RowNL);
  TServiceTagBlock(const TServiceTagBlock&) = delete;
  TServiceTagBlock& operator=(const TServiceTagBlock&) = delete;

  // The block was parsed and its rows counted (RowsTotal: the file's rows
  // so far): the RecID numbering across the boundary and the table's
  // parameters, registered by the control into its own data set's writer;
  // the block's service parameters into the file's counters. LastBlock: the
  // file's last block, where a table that never closed is counted too.
  void Parsed(TMDControlTag* Control, int64_t RowsTotal, bool LastBlock);
  // The findings of the block are complete. Own: the block's findings kept
  // apart (a pipeline worker's buffer), appended behind the boundary
  // records and emptied; null when they went straight into the file's
  // writer. Agent: the agent that registered them, not merged yet.
  void Finish(TLoggerAgent& Agent, TBufferWriter* Own, bool LastBlock);

 private:
  TMDEFileInfo& fFile;
  TBufferWriter* fST = nullptr;
  int32_t fStatIdx = -1;
  int64_t fRowNL = 0;
  bool fBoundary = false;
  int32_t fBefore = 0;  // the writer's position before the boundary records
  int32_t fAfter = 0;   // and after them
};

}  // namespace zavek
