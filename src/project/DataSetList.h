#pragma once
// The two data-set lists of a project: its requested data sets and its
// external data sets. Look-ups compare exactly and give nullptr or -1 when
// nothing matches.
#include <string>

#include "project/DataSet.h"

namespace zavek {

class TMDDataSetKO;

class TMDCollectDS : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDDatasetBase* GetDataset(int Index) const;
  TMDDatasetBase* FindDSByID(const std::string& Id) const;
};

// The items are external data sets; the accessors give them as that class
// wherever it is complete (T may name a base for callers that need less).
class TMDCollectDSKO : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  template <class T = TMDDataSetKO>
  T* GetItemDSKO(int Index) const {
    return Index < 0 || Index >= Count() ? nullptr : dynamic_cast<T*>(Items(Index));
  }
  template <class T = TMDDataSetKO>
  T* GetItemDSKOByID(const std::string& Id) const {
    return GetItemDSKO<T>(IndexById(Id));
  }
  template <class T = TMDDataSetKO>
  T* GetItemsDSKOByName(const std::string& Name) const {
    return GetItemDSKO<T>(GetIndexDSKOByName(Name));
  }
  int GetIndexDSKOByName(const std::string& Name) const;

 private:
  int IndexById(const std::string& Id) const;
};

// External data sets kept as resources of a project file; it adds nothing to
// the list it is.
class TMDCollectResourceDSKO : public TMDCollectDSKO {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
};

}  // namespace zavek
