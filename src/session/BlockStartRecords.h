#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "session/FailedBlocks.h"

namespace zavek {

class ILoggerOperation;
class TLogger2;
class TMDEDataSet;
class TMDEFileInfoHDR;

// Where a block starts in its file, registered through the session logger's
// row agent ahead of the block's own records, which count their rows from
// the block's start: per data set the rows it saved before (602), and for
// the operation's main external set the file's records and lines before
// (582, 583). The readers add these to the block's row numbers. They are the
// run's bookkeeping, not findings: the statistics leave them out.
class TBlockStartRecords {
 public:
  // Nothing is registered without the logger's row agent or the operation's
  // logging view.
  TBlockStartRecords(TLogger2& Logger, ILoggerOperation* View, int32_t FileIndex, const TMDEFileInfoHDR& H);
  ~TBlockStartRecords();
  // Into the data set's logger buffer (the data set at Index in the
  // operation's view).
  void DataSet(int32_t Index, TMDEDataSet& DS, int64_t Saved);
  // Into the main external set's logger buffer; BadLines: the lines of the
  // block's rejected fragments, which count in its line numbers.
  void ExternalSet(int64_t BadLines);
  // The header variables the expressions use and the file's header lacks
  // (616), told once per file at its first block, and in the program log.
  void HeaderVars(const std::string& FileName, const std::string& Missing);

 private:
  class TAtStart;
  TLogger2& fLogger;
  ILoggerOperation* fView;
  const TMDEFileInfoHDR& fH;
  std::unique_ptr<TAtStart> fAt;
};

// The block's records into its file's running count and the operation's
// count of external records read. Records are what the block delivered, so
// that a file's count is its records alone: no header or title row, and no
// row for a file nothing was read from.
void CountBlockRows(TLogger2& Logger, TMDEFileInfoHDR& H, int64_t Records);
// The same for a block of either run, with an XML block's lines (its own
// and those of the rejected data in front of it) into the file's line
// count. The result tells where the block lies, for the positions of the
// file's rejected fragments.
TFailedManager::TBlockRows CountFileBlock(TLogger2& Logger, TMDEFileInfoHDR& H, bool Xml, int64_t BadLines,
                                          int64_t Lines, int64_t Records);

}  // namespace zavek
