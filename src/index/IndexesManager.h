#pragma once
// The index files of a control session: preliminary indexing builds a B+tree
// over an external data set's files for one of its indexes, and every later
// operation of the session finds it again by data set, index and file list,
// opens it for searching and closes it after the operation; the next session
// deletes it.
//
// Also the list of B+trees open while an operation runs (data-set indexes,
// analytic-table indexes), over which the pipeline shares out buffer memory.
//
// There is one manager and one list per program (IndexesManager(),
// OpenBTrees()). The manager is used from the thread that runs the session;
// lookups in its trees during a run happen under the caller's index lock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "index/BTree.h"
#include "platform/Mutex.h"

namespace zavek {

class TMDEFileInfos;

struct TIndexManFile {
  int32_t FileIndx = 0;  // position in the file list
  std::string FileName;  // the name read: extracted copy or full name
};

struct TIndexManHndl {
  std::string DataSetKOId;  // 8-bit id of the external data set
  std::string IndexId;      // 8-bit id of the index
  std::vector<TIndexManFile> DataFilesList;
  std::string IndexFileName;  // .IDX
  std::string IndexFileList;  // .LST written beside it by preliminary indexing
  std::unique_ptr<TBTree> IndexBT;
  bool IndexCreated = false;  // the index and its list file are complete
};
using PIndexManHndl = TIndexManHndl*;

class TIndexesManager {
 public:
  TIndexesManager() = default;
  TIndexesManager(const TIndexesManager&) = delete;
  TIndexesManager& operator=(const TIndexesManager&) = delete;

  // A new handle for the ids, the files of DatFList (by position) and the
  // index and list file names.
  PIndexManHndl Add(const std::string& DSKOId, const std::string& IDXId, const TMDEFileInfos& DatFList,
                    const std::string& IdxFName, const std::string& IdxFList);
  int32_t Count() const { return static_cast<int32_t>(FIMH.size()); }
  int32_t GetCount() const { return Count(); }
  // The handle at a position; outside 0..Count−1 fails.
  PIndexManHndl GetItems(int32_t Index) const;
  // The first handle, in order of addition, with exactly these ids and the
  // same files at the same positions (names compared ignoring letter case);
  // nullptr when any argument is missing or the list is empty.
  PIndexManHndl Find(const std::string& DSKOId, const std::string& IDXId, const TMDEFileInfos* DatFList) const;
  // Gives the handle a tree when it has none and opens its index file for
  // searching when the tree is closed. BuffSize 0: the buffer default.
  void Open(PIndexManHndl Hndl, int64_t BuffSize);
  // Frees the tree of every handle; the handles stay.
  void CloseAll();
  // CloseAll, then deletes every handle's index and list file and the
  // handles themselves.
  void Init();

 private:
  std::vector<std::unique_ptr<TIndexManHndl>> FIMH;
};

// The program's index manager.
TIndexesManager& IndexesManager();

// Trees entered by their owners while they are open. Not owning: an owner
// takes its tree off when it closes it, and a freed tree leaves by itself.
class TBTreeList {
 public:
  void Add(TBTree* Tree);
  void Remove(TBTree* Tree);
  void Clear();
  int32_t Count() const;
  // A copy, so that a caller may walk it while owners come and go.
  std::vector<TBTree*> Items() const;

 private:
  mutable TMutex FLock;
  std::vector<TBTree*> FItems;
};

// The program's list of open trees.
TBTreeList& OpenBTrees();

}  // namespace zavek
