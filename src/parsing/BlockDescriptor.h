#pragma once
// The unit of work of the multi-threaded pipeline: one record-aligned piece
// of one data file with its own copy of the bytes, linked to the file's
// description, and what cutting it found out (its place, its delimiters,
// whether it starts in bad data). Also the separator texts that frame bad
// fragments in the rejected-block files.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/FormatFile.h"
#include "platform/ByteStream.h"
#include "platform/Memory.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TEncoding;
class TMDEFileInfo;

// The place of a bad fragment in its file.
enum enumPlaceBlock : uint8_t {
  pbStartFile,
  pbStartRecBlock,
  pbMiddleBegin,
  pbMiddleEnd,
  pbEnd,
  pbEndRecBlock,
  pbNoneStart,
  pbNoneEnd
};
struct TEnumPlaceBlockInfo {
  enumPlaceBlock Kind;
  std::string_view Info;  // UTF-8; "%d" is the RecID of the neighbouring valid record
};
extern const TEnumPlaceBlockInfo enumPlaceBlockInfos[pbNoneEnd + 1];

class TOperThreadBlockDescriptor {
 public:
  int64_t BlckOff = 0;
  bool IsFirst = false;
  bool IsLast = false;
  std::string RowDelim;      // 8-bit
  std::string RowStart;      // 8-bit
  std::string CommentStart;  // 8-bit
  std::string CommentClose;  // 8-bit
  int32_t TableDelimLen = 0;
  int32_t RowDelimLen = 0;
  int64_t BlockNum = 0;
  bool BlockStartsFromBad = false;
  bool BadStartsFromBlock = false;
  std::atomic<int64_t>* BadSizeRejectData = nullptr;
  std::string TableDelim;  // 8-bit, "</table>"
  std::string EndOfTable;  // 8-bit
  int64_t BadBlocksLinesCount = 0;
  int64_t LastGoodRecId = 0;
  // The visor cut the rejected end of the file's last block off (a record
  // cut short, or bytes that are no record): the bytes went to the
  // rejected-block file, and the fragment they make starts after the
  // block's last good record.
  bool RejectedTail = false;
  // The records of the block, by their row within it, that the parser passed
  // over as unreadable (a value longer than it can hold); their bytes went
  // to the rejected-block file. The save of the block reports each at its
  // row in the file, which only the save knows.
  struct TRejectedRecord {
    int64_t Row;     // in the block
    int64_t RecId;   // -1: none read
    int64_t LineNL;  // the line of its row tag, in the block's lines
  };
  std::vector<TRejectedRecord> RejectedRows;
  // A skip that ended the parsing of the block, for the block's save to
  // register at its row in the file (the full text, the decision-maker's
  // detail).
  struct TSkipFailure {
    bool Pending = false;
    int32_t FileIndex = -1;
    std::string FullText, Detail;
  };
  TSkipFailure Skipped;

  TOperThreadBlockDescriptor() = default;
  ~TOperThreadBlockDescriptor();
  TOperThreadBlockDescriptor(const TOperThreadBlockDescriptor&) = delete;
  TOperThreadBlockDescriptor& operator=(const TOperThreadBlockDescriptor&) = delete;

  TMDEFileInfo* FileInfo() const { return fFileInfo; }
  void SetFileInfo(TMDEFileInfo* Value) { fFileInfo = Value; }
  // The save pass reads the file index of every worker, one being filled
  // among them.
  int32_t FileIndex() const { return fFileIndex.load(std::memory_order_relaxed); }
  void SetFileIndex(int32_t Value) { fFileIndex.store(Value, std::memory_order_relaxed); }
  const TEncoding* Encoding() const { return fEncoding; }
  void SetEncoding(const TEncoding* Value) { fEncoding = Value; }

  // Room for BufSize bytes, owned by the descriptor.
  void AllocateMemInBuf(int32_t BufSize);
  // Makes the pages of the buffer's first Bytes present on a thread of its
  // own (see TPrefault), in the time between the making of the buffer and
  // its first block; Bytes is bounded by the buffer. Every use of the
  // buffer through the descriptor waits for the touching first, so no block
  // read into the buffer can be overwritten by it.
  void PrefaultInBuf(int64_t Bytes);
  char* BuffIn() const { return Buffer(); }
  int32_t BuffLen() const { return FBuffLen; }
  void SetBuffLen(int32_t Value) { FBuffLen = Value; }

  // The extracted copy when there is one, else the file's full name.
  std::string FileName() const;
  enumFormatFile FileFmt() const;
  enumPageCode ReadPageCode() const;
  void WritePageCode(enumPageCode APageCode);

  bool Fictive() const { return fFictive; }
  // Only the last block of a file can be fictive.
  void SetFictive(bool Value) { fFictive = Value && IsLast; }

  // The block's bytes, all BuffLen of them, are still in the file at
  // Offset: cutting a block needs only its end, which the cutting thread
  // reads on its own, so the block's buffer is first touched and filled by
  // the thread that parses the block, in parallel with the cutting of the
  // next blocks. Only bytes that need no conversion are left so.
  void DeferHead(std::shared_ptr<const TFileByteStream> File, int64_t Offset);
  bool HeadDeferred() const { return fHeadFile != nullptr; }
  // Reads deferred bytes (nothing when there are none) and ends them with a
  // zero; every reader of the block's bytes calls it first. A file that
  // gives fewer bytes than it gave when the block was cut raises
  // EStreamError.
  void ReadDeferredHead();
  // Forgets deferred bytes: the buffer is read anew.
  void DropDeferredHead() { fHeadFile.reset(); }

  // Bytes that BuffLen bytes of 8-bit text take in the block's encoding.
  int64_t RealSizeBuff() const;
  // The block lies after a table end reported by an earlier block.
  bool InDeprecatedZone() const;
  // A table end met in this block, unless it is the file's last block,
  // marks the file's table as ended abnormally from this block on.
  void CheckAbnomallyTableEnd(bool TableIsEnd);

 private:
  char* Buffer() const {
    fPrefault.Wait();
    return FBuffIn.get();
  }

  TMDEFileInfo* fFileInfo = nullptr;
  std::atomic<int32_t> fFileIndex{-1};
  TLargeBuffer FBuffIn;
  // Declared after the buffer: it ends its touching before the buffer goes.
  mutable TPrefault fPrefault;
  int32_t FBuffLen = 0;
  const TEncoding* fEncoding = nullptr;
  bool fFictive = false;
  std::shared_ptr<const TFileByteStream> fHeadFile;
  int64_t fHeadOffset = 0;
};

}  // namespace zavek
