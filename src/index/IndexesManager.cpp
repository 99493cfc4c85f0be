#include "index/IndexesManager.h"

#include <algorithm>
#include <exception>

#include "datafiles/MDEFileInfos.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"

namespace zavek {

PIndexManHndl TIndexesManager::Add(const std::string& DSKOId, const std::string& IDXId, const TMDEFileInfos& DatFList,
                                   const std::string& IdxFName, const std::string& IdxFList) {
  auto h = std::make_unique<TIndexManHndl>();
  h->DataSetKOId = DSKOId;
  h->IndexId = IDXId;
  h->IndexFileName = IdxFName;
  h->IndexFileList = IdxFList;
  h->DataFilesList.reserve(static_cast<size_t>(DatFList.Count()));
  for (int32_t i = 0; i < DatFList.Count(); ++i) h->DataFilesList.push_back({i, DatFList[i]->Attrs()->OSName()});
  FIMH.push_back(std::move(h));
  return FIMH.back().get();
}

PIndexManHndl TIndexesManager::GetItems(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(StrFormat("Некорректный индекс ИМ (%d).", Index));
  return FIMH[static_cast<size_t>(Index)].get();
}

PIndexManHndl TIndexesManager::Find(const std::string& DSKOId, const std::string& IDXId,
                                    const TMDEFileInfos* DatFList) const {
  if (DSKOId.empty() || IDXId.empty() || !DatFList || DatFList->Count() == 0) return nullptr;
  for (const auto& h : FIMH) {
    if (h->DataSetKOId != DSKOId || h->IndexId != IDXId) continue;
    if (static_cast<int32_t>(h->DataFilesList.size()) != DatFList->Count()) continue;
    bool same = true;
    for (int32_t j = 0; j < DatFList->Count() && same; ++j) {
      const TIndexManFile& f = h->DataFilesList[static_cast<size_t>(j)];
      same = f.FileIndx == j && SameFileInfoName(f.FileName, (*DatFList)[j]->Attrs()->OSName(), kFileInfoIgnoreCase);
    }
    if (same) return h.get();
  }
  return nullptr;
}

void TIndexesManager::Open(PIndexManHndl Hndl, int64_t BuffSize) {
  if (!Hndl) throw Exception("Не задан описатель индекса.");
  try {
    if (!Hndl->IndexBT) Hndl->IndexBT = std::make_unique<TBTree>();
    if (Hndl->IndexBT->BTMode() == btmClose) Hndl->IndexBT->Open(Hndl->IndexFileName, BuffSize);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой открытия индекса \"%s.%s\". \"%s\"", Hndl->DataSetKOId.c_str(), Hndl->IndexId.c_str(),
                           Hndl->IndexFileName.c_str()));
  }
}

// Every tree is closed even when one fails; the first failure is raised.
void TIndexesManager::CloseAll() {
  std::exception_ptr failure;
  for (const auto& h : FIMH) {
    if (!h->IndexBT) continue;
    std::unique_ptr<TBTree> tree = std::move(h->IndexBT);
    try {
      tree->Close();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  try {
    if (failure) std::rethrow_exception(failure);
    if (!FIMH.empty()) LogText("Индексы операции закрыты.");
  } catch (...) {
    RaiseWrapped("Сбой закрытия индексов.");
  }
}

void TIndexesManager::Init() {
  try {
    CloseAll();
    for (const auto& h : FIMH) {
      for (const std::string* name : {&h->IndexFileName, &h->IndexFileList}) {
        if (!name->empty()) Files().Remove(*name).Check();
      }
    }
    FIMH.clear();
  } catch (...) {
    RaiseWrapped("Сбой удаления индексов сеанса.");
  }
}

TIndexesManager& IndexesManager() {
  static TIndexesManager manager;
  return manager;
}

void TBTreeList::Add(TBTree* Tree) {
  std::lock_guard<std::mutex> lock(FLock);
  FItems.push_back(Tree);
}

void TBTreeList::Remove(TBTree* Tree) {
  std::lock_guard<std::mutex> lock(FLock);
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Tree), FItems.end());
}

void TBTreeList::Clear() {
  std::lock_guard<std::mutex> lock(FLock);
  FItems.clear();
}

int32_t TBTreeList::Count() const {
  std::lock_guard<std::mutex> lock(FLock);
  return static_cast<int32_t>(FItems.size());
}

std::vector<TBTree*> TBTreeList::Items() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FItems;
}

TBTreeList& OpenBTrees() {
  static TBTreeList list;
  return list;
}

}  // namespace zavek
