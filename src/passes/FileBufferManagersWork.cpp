/*
 * Owns a pool of file buffer managers and bounds the memory their buffers take. A manager enters
 * through ItemAdd, is found again by its set of files, and leaves either to the caller through
 * ItemDel or by destruction in Reset. Buffer sizes are only ever lowered here, by a fixed limit in
 * TBuffCap or by a share of the free memory in MemoryBuffSizesSet. Failures while limiting or
 * releasing are rethrown under a message of their own, except in the destructor, which swallows
 * them.
 */
#include "passes/FileBufferManagersWork.h"

#include <algorithm>

#include "Common/system/SystemInfo.h"
#include "index/BTree.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// The lines of a CR LF separated text, sorted ignoring ASCII case and joined
// again with upper-cased letters: two file sets are the same when these
// texts are equal.
std::string SortedFileKey(const std::string& Files) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The bound is inclusive, so text ending in CR LF yields one more, empty line, which counts in
  // the key. Without a final separator, end becomes the size and start passes it, ending the loop.
  while (start <= Files.size()) {
    size_t end = Files.find("\r\n", start);
    if (end == std::string::npos) end = Files.size();
    lines.push_back(AsciiUpperCopy(std::string_view(Files).substr(start, end - start)));
    start = end + 2;
  }
  std::sort(lines.begin(), lines.end());
  std::string key;
  for (const std::string& l : lines) {
    key += l;
    key += "\r\n";
  }
  return key;
}

}  // namespace

namespace {
const char* const kCapFailure = "Ошибка установки лимитов буферов для текущих BM в TOperThreadSVisor.MemoryBuffSizesSet().";
}  // namespace

void TBuffCap::Apply(TFileBufferManager& BM) const {
  if (!Active || BM.BuffSize() <= Limit) return;
  try {
    BM.SetBuffSize(Limit);
  } catch (...) {
    RaiseWrapped(kCapFailure);
  }
}

void TBuffCap::Apply(TBTree& Tree) const {
  if (!Active || Tree.BuffSize() <= Limit) return;
  try {
    Tree.SetBuffSize(Limit);
  } catch (...) {
    RaiseWrapped(kCapFailure);
  }
}

TFileBufferManagersWork::TFileBufferManagersWork() : FreeMemory([] { return FreeVirtualMemory(); }) {}

TFileBufferManagersWork::~TFileBufferManagersWork() {
  try {
    Reset();
  } catch (...) {
    // The program ends; nothing is left to tell.
  }
}

int32_t TFileBufferManagersWork::ItemAdd(std::unique_ptr<TFileBufferManager> BM) {
  const int32_t i = IndexOf(BM.get());
  // Two unique_ptr would now own one object. Releasing the argument leaves the pool as the sole
  // owner and prevents a double delete.
  if (i >= 0) {
    (void)BM.release();  // the pool holds it already
    return i;
  }
  FBML.push_back(std::move(BM));
  return Count() - 1;
}

// Ownership passes to the caller, or null returns when the pool does not hold BM. Indexes behind
// the removed item drop by one.
std::unique_ptr<TFileBufferManager> TFileBufferManagersWork::ItemDel(TFileBufferManager* BM) {
  const int32_t i = IndexOf(BM);
  if (i < 0) return nullptr;
  std::unique_ptr<TFileBufferManager> out = std::move(FBML[static_cast<size_t>(i)]);
  FBML.erase(FBML.begin() + i);
  return out;
}

int32_t TFileBufferManagersWork::IndexOf(const TFileBufferManager* BM) const {
  if (!BM) return -1;
  for (size_t i = 0; i < FBML.size(); ++i)
    if (FBML[i].get() == BM) return static_cast<int32_t>(i);
  return -1;
}

TFileBufferManager* TFileBufferManagersWork::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("Некорректный индекс BM.");
  return FBML[static_cast<size_t>(Index)].get();
}

TFileBufferManager* TFileBufferManagersWork::ItemByFiles(const std::string& Files) const {
  // Empty text would give the key CR LF and match a manager whose own file text is empty.
  if (Files.empty()) return nullptr;
  const std::string key = SortedFileKey(Files);
  for (const auto& bm : FBML)
    if (SortedFileKey(bm->FileInfos.GetAsString()) == key) return bm.get();
  return nullptr;
}

// Counts distinct sets only: with an empty pool, "a CR LF b", "B CR LF A" and "c" give 2.
int32_t TFileBufferManagersWork::CountMissing(const std::vector<std::string>& FileSets) const {
  std::vector<std::string> added;
  for (const std::string& files : FileSets) {
    if (files.empty() || ItemByFiles(files)) continue;
    const std::string key = SortedFileKey(files);
    if (std::find(added.begin(), added.end(), key) == added.end()) added.push_back(key);
  }
  return static_cast<int32_t>(added.size());
}

// Stricter than ItemByFiles: one shared file name is enough to throw. BM itself is skipped, so it
// may already be in the pool.
void TFileBufferManagersWork::CheckDupsBM(const TFileBufferManager* BM) const {
  if (!BM) return;
  for (const auto& m : FBML) {
    if (m.get() == BM || m->FileInfos.Count() == 0) continue;
    for (int32_t i = 0; i < BM->FileInfos.Count(); ++i) {
      const std::string& name = BM->FileInfos.Items[static_cast<size_t>(i)]->FileName;
      if (m->FileInfos.ItemByFileName(name))
        throw Exception(StrFormat("Уже создан BM для указанного файла \"%s\".", name.c_str()));
    }
  }
}

int32_t TFileBufferManagersWork::CountOpenedBM() const {
  return static_cast<int32_t>(
      std::count_if(FBML.begin(), FBML.end(), [](const auto& bm) { return bm->BuffStat() == fbsOpen; }));
}

void TFileBufferManagersWork::MemoryBuffSizesSet() {
  if (CountOpenedBM() == 0) return;
  // A failed query of the free space fails the limits under their own line.
  uint64_t free = 0;
  try {
    free = FreeMemory ? FreeMemory() : 0;
  } catch (...) {
    RaiseWrapped("Сбой определения лимитов буферов для текущих BM.");
  }
  MemoryBuffSizesSet(free);
}

void TFileBufferManagersWork::MemoryBuffSizesSet(uint64_t free) {
  try {
    const int32_t k = CountOpenedBM();
    // Guards the division below, since this overload can be called directly.
    if (k == 0) return;
    // 3/4 of what is free, truncated, shared among the open readers.
    const int64_t cap = static_cast<int64_t>(free / 4 * 3 + (free % 4) * 3 / 4) / k;
    // Closed managers are capped too, though only open ones count in k.
    for (const auto& bm : FBML)
      if (bm->BuffSize() > cap) bm->SetBuffSize(cap);
  } catch (...) {
    RaiseWrapped("Сбой определения лимитов буферов для текущих BM.");
  }
}

void TFileBufferManagersWork::Reset() {
  try {
    // Read before the loop empties the list, so that releasing nothing logs nothing.
    const bool any = !FBML.empty();
    while (!FBML.empty()) FBML.pop_back();
    if (any) ProgramLogMsgAdd("Выполнено освобождение BuffMan-ов.", false, llBoth);
  } catch (...) {
    RaiseWrapped("Сбой освобождения BufferManager-ов в TFileBufferManagersWork.Reset.");
  }
}

TFileBufferManagersWork& FileBufferManagers() {
  static TFileBufferManagersWork pool;
  return pool;
}

}  // namespace zavek
