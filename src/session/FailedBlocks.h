#pragma once
// Rejected blocks: data the pipeline cannot parse because the file's
// structure is badly broken (a block with no record boundary, garbage after
// the last record, fragments the XML parser skips) is kept byte for byte in
// "_FAILED_" files beside the session's results, and every rejected fragment
// is reported by a 605 message that says where it lies.
//
// A writer (one per worker and one for the single-threaded run) writes the
// pieces of one block and notes where bad fragments start and end. The
// manager (one per operation, owned by the file visor) remembers the pieces,
// fragments and good blocks of every data file; when a data file is finished
// it registers the 605 messages (AddErrorToLog) and glues the pieces in block
// order into one file (Concat).
//
//   writer.ResetFile();  writer.SetFileName(dataFile);  writer.NumBlock = n;
//   writer.WriteDelimString(-1, pbNoneStart);  writer.SaveBlock(p, len, &rejected);
//   writer.WriteDelimString(-1, pbEnd);
//   if (!writer.CloseFile(false)) manager.AddFileInfo(writer, n);
//   ...  manager.AddErrorToLog(sink);  manager.Concat(dataFile);
//
// Piece names: "<data file name>_FAILED_hh-nn-ss-zzz.TXT"; the glued file:
// "<data file name>_FAILED_hh_nn_ss_zzz.TXT", so a glued file is never taken
// for a piece. A file is made under its name in one exclusive step; when the
// name is taken (two pieces of one millisecond) the stamp moves one
// millisecond on, so names never repeat and keep the order they were made in. Every file operation of writers and manager runs under the
// process-wide operation lock, because workers write pieces while the save
// step reads the lists.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/LoggerAgent.h"
#include "parsing/ParserSeams.h"
#include "platform/ByteStream.h"
#include "runtime/MDEOperation.h"

namespace zavek {

// Time of day for the names of the pieces. Writers and managers read the
// local time of the machine unless they are given a clock of their own.
struct TFailedClockTime {
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};
using TFailedClock = std::function<TFailedClockTime()>;
// The time one millisecond later (after 23:59:59.999 comes 00:00:00.000).
TFailedClockTime NextMillisecond(TFailedClockTime Time);

// "<Folder><data file name>_FAILED_hh<sep>nn<sep>ss<sep>zzz.TXT".
std::string FailedFileName(const std::string& Folder, const std::string& DataFileName, char Sep,
                           const TFailedClockTime& Time);

class TFailedBlockFileWriter final : public TFailedBlockWriter {
 public:
  // OutFolder: where the pieces go (the run's session folder), with its
  // trailing delimiter.
  explicit TFailedBlockFileWriter(std::string OutFolder, std::mutex& OperationLock = TMDEOperation::OperationLock());
  ~TFailedBlockFileWriter() override;
  TFailedBlockFileWriter(const TFailedBlockFileWriter&) = delete;
  TFailedBlockFileWriter& operator=(const TFailedBlockFileWriter&) = delete;

  int32_t NumBlock = 0;

  // The seam the parsers use.
  void ResetFile() override;
  void CloseFile() override { CloseFile(false); }
  void SetCanWrite(bool Value) override { fCanWrite = Value; }
  std::string FileName() const override { return FFileName; }
  void WriteDelimString(int64_t RecId, enumPlaceBlock Place) override;

  void SetFileName(const std::string& Value) { FFileName = Value; }
  // The time of the piece names; empty: the local time of the machine.
  void SetClock(TFailedClock Clock) { FClock = std::move(Clock); }
  const std::string& FailedName() const { return fFailedName; }
  bool CanWrite() const { return fCanWrite; }
  bool CanFlush() const { return fCanFlush; }

  void SaveBlock(const char* BuffIn, int64_t Len, std::atomic<int64_t>* SizeSave) override;
  // The parser's buffer of skipped characters.
  void InitBuffer();
  void AppendedChar(char c);
  void FlushBuffer(int64_t* SizeSave);
  void SetCanFlush(bool Value) { fCanFlush = Value && !fBuff.empty(); }
  int32_t GetBufLen() const { return fBufPos; }
  void DecPosition(int32_t Value);
  bool FindTag(std::string_view TagName) const;
  // Flushes, then cuts Len (a negative count) bytes off the end of the piece.
  void DeleteBlockFromEnd(int64_t Len);
  void SetBadSizeInc(int64_t* Counter) { fBadSizeInc = Counter; }
  // True when no piece is left on disk (nothing was written, or ForceDelete):
  // the name is forgotten; false when a non-empty piece was kept.
  bool CloseFile(bool ForceDelete);

  // Bad-fragment starts and ends, as decimal texts.
  void SetStartRecId(int64_t RowNumNL, int64_t RowNum, int64_t RecId);
  void SetEndRecId(int64_t RowNumNL, int64_t RecId);
  void ClearRec();
  bool GetBadBlockEntry() const { return !fStartRecId.empty() || !fEndRecId.empty(); }
  const std::vector<std::string>& StartRowNumNL() const { return fStartRowNumNL; }
  const std::vector<std::string>& StartRowNum() const { return fStartRowNum; }
  const std::vector<std::string>& StartRecsIds() const { return fStartRecId; }
  const std::vector<std::string>& EndRowNumNL() const { return fEndRowNumNL; }
  const std::vector<std::string>& EndRecsIds() const { return fEndRecId; }

 private:
  void OpenFailedFileLocked();
  void WriteLocked(const char* p, int64_t n);

  std::mutex& FLock;
  std::string FOutFolder;
  TFailedClock FClock;
  std::vector<char> fBuff;
  bool fCanFlush = false;
  int32_t fBufPos = 0;
  std::unique_ptr<TFileByteStream> fStream;
  std::string FFileName;
  std::string fFileNativePath;
  std::string fFailedName;
  std::vector<std::string> fStartRowNumNL, fStartRowNum, fStartRecId, fEndRowNumNL, fEndRecId;
  bool fCanWrite = true;
  int64_t* fBadSizeInc = nullptr;
};

// Where the findings on the rejected fragments of one data file go (605
// messages): what their registration needs of the parser that read the
// file's last block, of its registration agent and of the session logger.
class IRejectedFragmentLog {
 public:
  virtual ~IRejectedFragmentLog() = default;
  // Full name of the data file of the parser's current block.
  virtual std::string DataFileName() = 0;
  // The file's header is not empty and valid.
  virtual bool HeaderIsValid() = 0;
  // Number of fields of the KO data set.
  virtual int32_t FieldCountKO() = 0;
  // One 605 finding (UTF-8 text) at level DM, "СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ".
  virtual void RegisterRejectedFragment(const std::string& Message, int64_t RowNumber,
                                        const TParams605Keeper& Keeper) = 0;
  virtual void FlushKOLogWriter() = 0;
  // The session logger's permission to merge agents.
  virtual void SetCanMergeAgents(bool Value) = 0;
  // The agent's statistics into the session logger.
  virtual void MergeAgent() = 0;
};

class TFailedManager {
 public:
  struct TFileInfo {
    std::string SourcePath;  // folder of the data file
    std::string FileName;    // full name of the piece; empty once glued
    int32_t BlockId = 0;
  };
  struct TFailedFileInfo {
    TParams605Keeper Keeper;
    std::vector<std::string> RowNumb, RowNumbNL, RecIn, RecOut, RowNumbNLOut, BlockIdx;
    std::string FileName;
    int32_t FileIndex = 0;
    std::vector<std::string> RecOutFact, RowNLOutFact;
  };
  struct TGoodFileInfo {
    std::string FileName;
    std::vector<std::string> LastGoodRecId, BlockIdx;
    // One entry per good block, in the order of BlockIdx: the block's first
    // line, and the line and row its file had reached before it; the last
    // two end with one more entry, the counts after the last good block.
    std::vector<std::string> FirstRowNL, LastGoodRowNL, LastGoodRow;
  };
  // Where a saved block lies in its data file: the file's line and row
  // counts before it, the line of its first record (behind the lines of
  // rejected data in front of it), and the counts after it.
  struct TBlockRows {
    int64_t RowNLBefore = 0, RowBefore = 0, FirstRowNL = 0, RowNLAfter = 0, RowAfter = 0;
  };

  explicit TFailedManager(std::mutex& OperationLock = TMDEOperation::OperationLock());
  ~TFailedManager();
  TFailedManager(const TFailedManager&) = delete;
  TFailedManager& operator=(const TFailedManager&) = delete;

  void AddFileInfo(const TFailedBlockFileWriter& Source, int32_t aBlockId);
  void AddGoodBlock(int64_t LastRecId, const std::string& aFileName, int32_t BlockNum);
  // The save step's counts of a block, told in block order. They are kept
  // by block number and matched to the good blocks when the file is
  // finished, so that a block without a good record, or a good block whose
  // worker was faster than the save of the block before, shifts nothing.
  void AddBlockRows(const std::string& aFileName, int32_t BlockNum, const TBlockRows& Rows);
  // The writer's starts and ends of one block.
  void AddBadBlock(const TFailedBlockFileWriter& Source, const std::string& aFileName, int32_t BlockNum,
                   int32_t aFileIndex);
  TGoodFileInfo* FindGoodCurrentFile(const std::string& aFileName, bool WithDel);
  TFailedFileInfo* FindFailedFile(const std::string& aFileName, bool WithDel);
  void ForgetFile(const std::string& aFileName);
  // Deletes the pieces of block BlockId of the data file (folder APath,
  // name AName), whose results are dropped.
  bool FailedDeleteFor(const std::string& APath, const std::string& AName, int32_t BlockId);
  // Glues the pieces of the finished data file in block order.
  void Concat(const std::string& aFileName);
  // Registers the 605 messages of the data file the sink's parser read.
  void AddErrorToLog(IRejectedFragmentLog& Sink);

  // The time of the glued files' names; empty: the local time of the machine.
  void SetClock(TFailedClock Clock) { FClock = std::move(Clock); }

  int32_t FailedFilesCount() const { return fFailedFilesCount; }
  int64_t FailedFilesSize() const { return fFailedFilesSize; }
  const std::vector<TFileInfo>& Pieces() const { return fFailedList; }

 private:
  // G's line and row lists from the counts of its saved blocks.
  void FillGoodRows(TGoodFileInfo& G);

  std::mutex& FLock;
  TFailedClock FClock;
  std::vector<TFileInfo> fFailedList;
  std::vector<std::unique_ptr<TFailedFileInfo>> fFailedFileInfoList;
  std::vector<std::unique_ptr<TGoodFileInfo>> fGoodFileInfoList;
  // Per data file, the counts of its saved blocks by block number.
  std::map<std::string, std::map<int32_t, TBlockRows>> fBlockRows;
  int32_t fFailedFilesCount = 0;
  int64_t fFailedFilesSize = 0;
};

}  // namespace zavek
