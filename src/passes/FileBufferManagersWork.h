#pragma once
// The process-wide pool of buffer-library readers, one per file set: two
// external data sets (or two passes) that read the same files map them once.
// The pool owns every reader it holds; the parser that created a reader takes
// it back out (ItemDel) and frees it when its pass ends, and Reset frees what
// is left after every operation.
//
// A reader has no lock and serves one thread at a time: a reader found here
// is read by the parsers of the thread that prepares the pass; the B-readers
// of pipeline workers read through readers of their own (see
// TFSmartParserOper::OperPrep).
//
//   TFileBufferManagersWork& pool = FileBufferManagers();
//   TFileBufferManager* bm = pool.ItemByFiles(files);   // "a\r\nb"
//   if (!bm) bm = pool.Items(pool.ItemAdd(NewFileBufferManager(files, fbomRead)));
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/FileBufferManager.h"

namespace zavek {

class TBTree;

// The cap a multi-threaded run puts on the buffer of every reader and index
// file that shares the process's address space; inactive: no cap.
struct TBuffCap {
  bool Active = false;
  // May be 0 or less when the space is short: every buffer is then refused.
  int64_t Limit = 0;
  // A buffer larger than the limit is set to it. The reader's refusal fails
  // with "Ошибка установки лимитов буферов для текущих BM в
  // TOperThreadSVisor.MemoryBuffSizesSet()." around its cause, wherever
  // the cap is applied.
  void Apply(TFileBufferManager& BM) const;
  void Apply(TBTree& Tree) const;
};

class TFileBufferManagersWork {
 public:
  // The free address space of the process; replaceable for tests.
  using TFreeMemoryFunc = std::function<uint64_t()>;

  TFileBufferManagersWork();
  ~TFileBufferManagersWork();
  TFileBufferManagersWork(const TFileBufferManagersWork&) = delete;
  TFileBufferManagersWork& operator=(const TFileBufferManagersWork&) = delete;

  // Takes the reader unless it is already held; its position.
  int32_t ItemAdd(std::unique_ptr<TFileBufferManager> BM);
  // Hands the reader back to its creator (null when the pool does not hold
  // it).
  std::unique_ptr<TFileBufferManager> ItemDel(TFileBufferManager* BM);
  int32_t IndexOf(const TFileBufferManager* BM) const;
  // The reader whose file set has the same names, in any order and letter
  // case; Files are CR LF separated. Null for an empty text or no match.
  TFileBufferManager* ItemByFiles(const std::string& Files) const;
  // How many readers the file sets (CR LF separated names each) would add:
  // one per set that neither the pool nor a set before it has.
  int32_t CountMissing(const std::vector<std::string>& FileSets) const;
  // Raises when another reader already maps one of BM's files.
  void CheckDupsBM(const TFileBufferManager* BM) const;
  // Caps the buffer of every reader at 3/4 of the free address space shared
  // among the open readers; the space is FreeMemory's, or FreeSpace where
  // the caller tells it.
  void MemoryBuffSizesSet();
  void MemoryBuffSizesSet(uint64_t FreeSpace);
  // Frees every reader, last first.
  void Reset();

  int32_t Count() const { return static_cast<int32_t>(FBML.size()); }
  TFileBufferManager* Items(int32_t Index) const;
  int32_t CountOpenedBM() const;

  TFreeMemoryFunc FreeMemory;

 private:
  std::vector<std::unique_ptr<TFileBufferManager>> FBML;
};

// The program's pool.
TFileBufferManagersWork& FileBufferManagers();

}  // namespace zavek
