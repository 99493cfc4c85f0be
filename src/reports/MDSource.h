#pragma once
// The base of every object a template can name. A source object's published
// properties are the attributes a template reads by name (its class's
// property table, inherited entries first, in declaration order); its
// children are the items a template loop walks. A collection whose items are
// produced on demand (read from a logger file row by row) answers its own
// iterator instead of the default one over its children:
//
//   for (auto it = src.GetCommonIterator(); it && it->HasNext();)
//     if (TMDSource* item = it->MDSource()) render(*item);
#include <memory>
#include <string>

#include "vocabulary/MDObj.h"

namespace zavek {

class TMDSource;

// The items of a loop, one at a time; released with its last reference.
class IMDSourceCommonIterator {
 public:
  virtual ~IMDSourceCommonIterator() = default;
  virtual bool HasNext() = 0;
  // Advances and answers the next item; nullptr makes the loop skip a step.
  virtual TMDSource* MDSource() = 0;
};
using TMDSourceIteratorRef = std::shared_ptr<IMDSourceCommonIterator>;

enum TCommonIteratorType { citMDSourceIteratorDefault, citMDSourceIteratorCustom };

class TMDSource : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // The attribute "Number": the position among the parent's children plus
  // one, "0" without parent. A class whose number is its own redefines it.
  virtual std::string GetNumber() const;
  // The items of a loop over this object: its children unless the class
  // produces them itself.
  virtual TMDSourceIteratorRef GetCommonIterator();
  bool GetIsNotNullCountItems() const { return Count() > 0; }

  // The child at the index as a source; "Ошибка в GetItemByIndex()." for a
  // child of another kind or an index outside the children.
  TMDSource* GetItemByIndex(int Index) const;
  TSyPersistent* GetSourceItems(int Index) const { return Get(Index); }
  TCommonIteratorType CommonIteratorType() const { return FCommonIteratorType; }

  // The first direct child of exactly the class T, or nullptr.
  template <class T>
  T* ChildOf() const {
    for (int i = 0; i < Count(); ++i) {
      TSyPersistent* p = Get(i);
      if (p->ClassType() == &T::ClassInfo) return static_cast<T*>(p);
    }
    return nullptr;
  }

 protected:
  TCommonIteratorType FCommonIteratorType = citMDSourceIteratorDefault;

 private:
  // The number is not written while the object is saved.
  bool NumberStored() const { return (State() & psSaving) == 0; }
  std::string NumberText() const { return GetNumber(); }
  void IgnoreNumber(const std::string&) {}
  void IgnoreBool(bool) {}
  friend struct TMDSourceProps;
};

// The default iterator: the source's children in order, the count read on
// every step, so children added during the loop are visited.
class TMDSourceCommonIterator final : public IMDSourceCommonIterator {
 public:
  explicit TMDSourceCommonIterator(TMDSource& Source) : FMDS(Source) {}
  bool HasNext() override { return FIndex + 1 <= FMDS.Count() - 1; }
  TMDSource* MDSource() override;

 private:
  TMDSource& FMDS;
  int FIndex = -1;
};

}  // namespace zavek
