/*
 * Finds data sets in the project's collections by position, id or name, walking from the front so
 * that the first match wins and a miss gives null or -1.
 */
#include "project/DataSetList.h"

namespace zavek {

TMDDatasetBase* TMDCollectDS::GetDataset(int Index) const {
  // A bad index and an item of another class both end in null, so callers must test the result.
  if (Index < 0 || Index >= Count()) return nullptr;
  return dynamic_cast<TMDDatasetBase*>(Items(Index));
}

TMDDatasetBase* TMDCollectDS::FindDSByID(const std::string& Id) const {
  for (int i = 0; i < Count(); ++i)
    if (TMDDatasetBase* ds = GetDataset(i); ds && ds->Id() == Id) return ds;
  return nullptr;
}

int TMDCollectDSKO::IndexById(const std::string& Id) const {
  for (int i = 0; i < Count(); ++i)
    if (const TMDObj* ds = Items(i); ds && ds->Id() == Id) return i;
  return -1;
}

// Compares the exact name, case included.
int TMDCollectDSKO::GetIndexDSKOByName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (const TMDObj* ds = Items(i); ds && ds->MDName() == Name) return i;
  return -1;
}

constinit const TSyClassInfo TMDCollectDS::ClassInfo = SyClassInfo<TMDCollectDS, TMDObj>("TMDCollectDS");
constinit const TSyClassInfo TMDCollectDSKO::ClassInfo = SyClassInfo<TMDCollectDSKO, TMDObj>("TMDCollectDSKO");
constinit const TSyClassInfo TMDCollectResourceDSKO::ClassInfo =
    SyClassInfo<TMDCollectResourceDSKO, TMDCollectDSKO>("TMDCollectResourceDSKO");

}  // namespace zavek
