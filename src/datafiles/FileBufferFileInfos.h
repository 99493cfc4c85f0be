#pragma once
// The file set of a buffer reader: a numbered list of files given as one text
// of names separated by line breaks, the line number of a name being its file
// index (a blank line leaves a slot without a file). TProcessFileInfos holds
// the (index, name) pairs taken from the text while they are validated;
// TFileBufferFileInfos is the reader's table, indexed directly by file index,
// whose slots carry the handles, the size and the number of mapped blocks of
// each file. The program reads a reader's table to see which files it holds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/BufferTypes.h"
#include "datafiles/FormatFile.h"
#include "platform/Encoding.h"

namespace zavek {

struct TProcessFileInfo {
  int32_t FileIndx = -1;
  std::string FileName;  // the line, untrimmed

  void Init() {
    FileIndx = -1;
    FileName.clear();
  }
};

struct TProcessFileInfos {
  std::vector<std::unique_ptr<TProcessFileInfo>> Items;
  int32_t fCount = 0;

  void Init();
  // One entry per line (CR LF, LF or CR end a line; a final line break adds
  // no empty line), blank lines included, the line number as the index.
  void PrepByFiles(const std::string& FNames);
  TProcessFileInfo* Add(const std::string& FName, int32_t FIndex);
  // Refuses a bad index, a missing file in read mode, a name or an index
  // listed twice and a list of blank lines only.
  void Check(TFileBufferOpenMode OpMode) const;
};

struct TFileBufferFileInfo {
  int64_t FBlckCnt = 0;      // blocks of this file the reader has mapped
  int32_t FileIndx = -1;
  std::string FileName;      // as listed; empty for a blank line
  int64_t FileSize = 0;      // as known to the reader
  enumFormatFile FileExtn = ffNONE;
  TFileHandle FileHndl = kNoFileHandle;
  // The descriptor the reader maps the file's blocks through: its own
  // duplicate of FileHndl, so that it stays the reader's even when the file
  // handle is the caller's. 0 = no mapping.
  TFileHandle FMapHndl = kNoFileHandle;
  bool FAuClose = false;     // the reader opened FileHndl and closes it
  const TEncoding* FileEncoding = nullptr;  // never set by the reader

  TFileBufferFileInfo() = default;
  TFileBufferFileInfo(const TFileBufferFileInfo&) = delete;
  TFileBufferFileInfo& operator=(const TFileBufferFileInfo&) = delete;
  ~TFileBufferFileInfo();

  void Init();
  void BlockInc() { ++FBlckCnt; }
  // A file the reader is not working on is closed as soon as its last block
  // goes.
  void BlockDec(int32_t CurrFileIndex);
  // Closes the mapping always and the file handle only when the reader opened
  // it; FBlckCnt becomes 0.
  void CloseFile();
};

struct TFileBufferFileInfos {
  int32_t fCount = 0;
  std::vector<std::unique_ptr<TFileBufferFileInfo>> Items;
  int32_t IndexLow = -1;
  int32_t IndexHig = -1;
  int32_t IndexCur = -1;

  // The largest file index a set may use.
  static constexpr int32_t kMaxFileIndex = 694444;

  void Init();
  int32_t Count() const { return fCount; }
  TFileBufferFileInfo* Add();
  int64_t GetAllFilSize() const;
  std::string GetAsString() const;
  int32_t GetFistIndex() const;
  TFileBufferFileInfo* ItemByFileName(const std::string& FName) const;
  void CloseFiles();
  void PrepByFiles(const TProcessFileInfos& Files);
  // The single file of a handle the caller opened; the reader never closes it.
  void PrepByFileHandle(TFileHandle FHndl, const std::string& FName);
};

}  // namespace zavek
