#pragma once
// The file visor walks the data files of an operation's controlled data set
// one after the other and cuts each into blocks that end on a record
// boundary. It detects the code page by the byte-order mark, converts every
// block in place to the windows-1251 bytes the parsers read (a character cut
// by the block end is read again at the start of the next block), has the
// file header read, and hands the block over in a block descriptor. What
// cannot be aligned on a record boundary goes to the rejected-block files
// instead of to a parser.
//
//   TOperThreadFVisor visor(files, host);
//   descriptor.AllocateMemInBuf(size + 1);
//   for (;;) {
//     descriptor.SetBuffLen(size);
//     bool good = visor.GetBlock(descriptor, writer);   // EExceptionSkipBlock skips a file
//     if (descriptor.BuffLen() == 0 && descriptor.IsLast && !visor.HasNextInfo()) break;
//     if (good) parse(descriptor);
//   }
//
// What the visor needs of the run (the data set's delimiters, the header
// reader, the registrations, archive members) comes through IFVisorHost.
// One thread at a time cuts; HasNextInfo may be asked from any thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "parsing/BlockDescriptor.h"
#include "datafiles/MDEFileInfos.h"
#include "platform/ByteStream.h"
#include "platform/Exception.h"
#include "platform/Mutex.h"
#include "vocabulary/RunVocabulary.h"
#include "session/FailedBlocks.h"

namespace zavek {

class TOperThreadWorker;
class TOperThreadFVisor;

// A data file's bytes that are not valid in its encoding.
class EEncodingError : public Exception {
 public:
  using Exception::Exception;
};

// How the records of a file are laid out.
struct TFVisorFormat {
  enumFormatFile Fmt = ffTXT;
  std::string RowDelim;      // text: the record delimiter (8-bit)
  std::string RowTagName;    // XML: record tag
  std::string TableTagName;  // XML: table tag
  int32_t DBFRecordLen = 0;  // DBF: from the file's header
  enumPageCode DeclaredPage = pcWIN1251;
};

// What the header reader found in the first block.
struct TFVisorHeader {
  int64_t Position = 0;  // length of the header in the converted block; 0: none
  bool Valid = false;
  bool Empty = true;
  enumXMLParseStateNL StateNL = stnlUNKNOWN;
  int32_t DBFRecordLen = 0;  // DBF: record length read from the header
};

class IFVisorHost {
 public:
  virtual ~IFVisorHost() = default;
  // The file became current: the data set's current and header file index.
  virtual void FileSelected(int32_t FileIndex, TMDEFileInfo& File) = 0;
  virtual TFVisorFormat FileFormat(TMDEFileInfo& File) = 0;
  // Reads the header out of the converted first block of the file (and
  // registers a code-page mismatch and the header's findings). May raise.
  virtual TFVisorHeader ReadFileHeader(TOperThreadBlockDescriptor& Block, enumPageCode Found) = 0;
  // The file's bytes are not valid in its encoding: the finding.
  virtual void EncodingError(TMDEFileInfo& File) = 0;
  // The file has no byte at all. True: its emptiness was registered as the
  // finding it is, and the file is finished unread (the visor raises
  // EHeaderException, as for a file its header skips); false: it is refused
  // with the zero-size skip.
  virtual bool EmptyFile(TMDEFileInfo&) { return false; }
  // A block was rejected whole (the supervisor's progress).
  virtual void BlockRejected() {}
  // A header read while the blocks of earlier files are still being parsed
  // leaves its findings with the host: they go to the logger in the file's
  // turn of the save (ReleaseFileFindings with the file's index, which lets
  // out those of every file up to it), or, for a header whose reading
  // stopped the operation, once the blocks cut before it are saved
  // (ReleaseHeldFindings lets out everything still held).
  virtual void ReleaseHeldFindings() {}
  virtual void ReleaseFileFindings(int32_t FileIndex) { (void)FileIndex; }
  // The operation is told to stop.
  virtual bool StopExec() = 0;
  // Extracts an archive member into Folder; returns the extracted file's
  // name. Raises when it cannot.
  virtual std::string ExtractFile(TMDEFileInfo& File, const std::string& Folder);
  // The file could not be extracted (the program log has why): it is
  // registered as a file that is not available, and the operation stops.
  // The visor then refuses the file.
  virtual void ExtractFailed(TMDEFileInfo&) {}
  // The user broke the session off at a damaged archive.
  virtual void BreakSession() {}
  // Whether the drive has room to unpack the archive member; false stops
  // the session before anything is unpacked.
  virtual bool SpaceToExtract(TMDEFileInfo&) { return true; }
  // Called while the session is paused; returns when it may go on.
  virtual void WaitWhilePaused() {}
  // The visor that cuts for this host: it reads a file's tail for a header
  // that stands behind the data (ReadTailForHeader).
  virtual void AttachVisor(TOperThreadFVisor&) {}
};

// Opens a data file for the visor to read. Tests replace it to have a file
// fail part-way through; by default the file itself is read.
using TFVisorStreamOpen = std::function<std::unique_ptr<TByteStream>(const std::string& Name)>;
TFVisorStreamOpen& FVisorStreamOpen();

class TOperThreadFVisor {
 public:
  // TempFolder: where archive members are extracted, one new folder per
  // file (the run's service folder).
  TOperThreadFVisor(TMDEFileInfos& Files, IFVisorHost& Host, const std::string& TempFolder);
  ~TOperThreadFVisor();
  TOperThreadFVisor(const TOperThreadFVisor&) = delete;
  TOperThreadFVisor& operator=(const TOperThreadFVisor&) = delete;

  // Opens the next usable file; nothing while one is being worked on.
  void Open();
  void Close();
  bool HasInfo() const { return fStream != nullptr; }
  bool HasNextInfo();
  bool IsOperationStopExec() { return FHost.StopExec(); }
  // Cut blocks leave their bytes in the file for the thread that parses
  // them (TOperThreadBlockDescriptor::DeferHead); whoever reads a block's
  // bytes then reads them first. Off by default.
  void SetDeferHeads(bool Value) { fDeferHeads = Value; }
  // Where the bytes of the block just cut lie when its read was deferred:
  // the file, and the offset into Offset; none when it was not. Taken once.
  std::shared_ptr<const TFileByteStream> TakeDeferredFile(int64_t& Offset) {
    Offset = fDeferredOffset;
    return std::move(fDeferredFile);
  }
  IFVisorHost& Host() { return FHost; }
  // Fills the descriptor with the next block; its BuffLen on entry is the
  // block size (its buffer holds one byte more). True: a good block; false:
  // no file is left (IsLast, BuffLen 0) or the file's last block was
  // rejected, or the file could not be read on (the file is closed, IsLast
  // stays clear, BuffLen is 0). A file that cannot be begun raises
  // EExceptionSkipBlock (with the worker), after which the next call goes on
  // with the next file.
  bool GetBlock(TOperThreadBlockDescriptor& Block, TFailedBlockFileWriter& Writer,
                TOperThreadWorker* Worker = nullptr);

  TMDEFileInfos& FileInfos() { return FFileInfos; }
  TMDEFileInfo* FileInfo() const { return FFileInfo; }
  int32_t FileIndex() const { return FFileIndex; }
  int32_t BlockIndex() const { return FBlockIndex; }
  TFailedManager& FailedMan() { return FFailedMan; }
  bool IsWorkingNow() const { return FWorking; }
  bool LastFileCorrupted() const { return fLastFileCorrupted; }
  const TEncoding* FileEncoding() const { return fFileEncoding; }
  bool IsTableClosed() const { return fIsTableClosed; }
  enumXMLParseStateNL StateNL() const { return FStateNL; }
  uint64_t TotalFileSizeSum() const { return FTotalFileSizeSum; }
  uint64_t ProcessedFileSizeSum() const { return FProcessedFileSizeSum; }
  void AddProcessedFileSize(int64_t Size) { FProcessedFileSizeSum += static_cast<uint64_t>(Size); }
  int64_t RejectedFileSizeSum() const { return FRejectedFileSizeSum.load(); }
  std::vector<int32_t>& FilesIndIgnored() { return FFilesIndIgnored; }

  // The service-tag logger writers of every file closed (a file abandoned
  // on the way keeps what its saved blocks wrote).
  void LogBuffWriteSTClear();

  // An XML file's header data may stand behind its data. The last TailSize
  // bytes of the open file, in windows-1251, are searched backwards for the
  // table's closing tag (ASCII letters in any case); when it is there the
  // table counts as closed, and the bytes behind it go to ReadEnd as the
  // document's closing part. The read position is the same afterwards in
  // every case. True when ReadEnd took them.
  // "Сбой чтения заголовка XML-файла в TFReadHeader.ReadHeaderXML()." wraps
  // a failure; EExceptionSkipBlock passes.
  bool ReadTailForHeader(std::string_view TableDelim, int64_t TailSize,
                         const std::function<bool(const char*, int32_t)>& ReadEnd);

 private:
  void FileIndexNextExistsSet();
  // The stream and the file index change under HasInfoCriticalSection.
  void SetStream(std::shared_ptr<TByteStream> Stream);
  bool GetBlockInner(TOperThreadBlockDescriptor& d, TFailedBlockFileWriter& w);
  // Reads one physical block and converts it in place.
  void ReadConverted(TOperThreadBlockDescriptor& d, int32_t want, bool firstOfFile);
  // Reads only the end of a block, when that end alone decides its cut:
  // the record delimiter found there (fTailCut), or a file's last block
  // whose end passes as it is (fLastEndPassed); the block's bytes are
  // deferred. False: the block is to be read whole (nothing was read).
  bool ReadTailFirst(TOperThreadBlockDescriptor& d, int32_t want);
  // The last len bytes of an XML file's last block end in a record end
  // followed by nothing but blanks, comments and the closing tags.
  bool LastEndPasses(const char* p, int32_t len) const;
  // Where an XML file's last block ends: its last record end (RowAt) and
  // closing tag (TableAt), -1 when not found; behind the record end (and up
  // to three line breaks) the tail, which passes when it holds nothing but
  // blanks, comments and the closing tags.
  struct TLastEnd {
    int64_t RowAt = -1;
    int64_t TableAt = -1;
    int32_t TailStart = 0;
    int32_t TailLen = 0;
    bool Passes = false;
  };
  static TLastEnd MeasureLastEnd(const char* p, int32_t len, std::string_view rowDelim, std::string_view tableDelim,
                                 std::string_view commentOpen, std::string_view commentClose);
  // The text that ends a record of the current file (none for DBF).
  std::string RowDelimOf() const;
  void SetFileDelimiters(TOperThreadBlockDescriptor& d);
  bool AlignToRowDelim(TOperThreadBlockDescriptor& d);
  bool AlignToRowDelimLast(TOperThreadBlockDescriptor& d, TFailedBlockFileWriter& w);
  void RejectBlock(TOperThreadBlockDescriptor& d, TFailedBlockFileWriter& w);
  void CloseRejectedRecord(TOperThreadBlockDescriptor& d, TFailedBlockFileWriter& w);
  int32_t SkipBlanksAndComments(const TOperThreadBlockDescriptor& d, int32_t start) const;
  static int32_t SkipBlanksAndComments(const char* p, int32_t len, int32_t start, std::string_view open,
                                       std::string_view close);
  bool StartsWithRecord(const TOperThreadBlockDescriptor& d) const;
  // Bytes the first Chars converted characters of the last read took in the
  // file.
  int64_t RawLenOfChars(int64_t Chars) const;
  // Moves the stream back over the converted bytes cut from the block end.
  void UnreadTail(int32_t ConvertedLen, int32_t TailLen);

  TMDEFileInfos& FFileInfos;
  IFVisorHost& FHost;
  std::string FTempFolder;
  // Shared with the blocks whose head is still to be read from it.
  std::shared_ptr<TByteStream> fStream;
  TMDEFileInfo* FFileInfo = nullptr;
  int32_t FFileIndex = -1;
  TMutex HasInfoCriticalSection;
  bool fOpening = false;  // Open is between two files
  bool fFileOpened = false;
  int32_t FBlockIndex = 0;
  bool FWorking = false;
  TFailedManager FFailedMan;
  const TEncoding* fFileEncoding = nullptr;
  enumPageCode fPageCode = pcWIN1251;
  int32_t fMarkLen = 0;
  TFVisorFormat fFormat;
  bool fLastFileCorrupted = false;
  int64_t fNextBlockOffset = 0;
  bool fIsTableClosed = false;
  bool fPrevBlockIsBad = false;
  bool fHeaderValid = false;
  uint64_t FTotalFileSizeSum = 0;
  uint64_t FProcessedFileSizeSum = 0;
  // Grown by the rejected-block writers of the workers on the saving
  // thread and by the visor while it cuts; the supervisor shows it.
  std::atomic<int64_t> FRejectedFileSizeSum{0};
  std::vector<int32_t> FFilesIndIgnored;
  enumXMLParseStateNL FStateNL = stnlUNKNOWN;
  std::string fExtractFolder;  // the folder made for the current archive member
  // The file bytes of the last read, before conversion, and how many of them
  // the converted block covers.
  std::vector<char> fRaw;
  int64_t fRawUsed = 0;
  bool fDeferHeads = false;
  // The end of the block being cut, read on its own, and what it decided.
  std::vector<char> fCutWindow;
  std::shared_ptr<const TFileByteStream> fDeferredFile;
  int64_t fDeferredOffset = 0;
  int32_t fTailCut = -1;
  bool fLastEndPassed = false;
};

}  // namespace zavek
