#pragma once
// The row writers every project object shares, and a collection that writes
// its own CFG rows under the keyword in its caption.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Common/kernel/EscapeCodec.h"
#include "platform/Cp1251.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"
#include "vocabulary/MDObj.h"

namespace zavek {

using TCfgRows = std::vector<std::string>;

// Row writers of the project model: the comments of the given kind of the
// object's CFG source as one row, when there are any.
void AddObjComments(TCfgRows& List, const TMDObj& Obj, enumCommentDest Dest);
// An 8-bit comment text as one row when not empty.
void AddCommentText(TCfgRows& List, const std::string& Text);

// A wide (UTF-8) text as an 8-bit CFG value with the standard escapes.
inline std::string StdCell(const std::string& Utf8) { return EscapeStrStd(Utf8ToCp1251(Utf8)); }
// Every escape kind, a backslash written single.
inline std::string EscapeAll(std::string_view Text) { return EscapeStr(Text, TConvertStrKindSet(), false); }

// The type code of a field in a row; empty for NONE and UNKNOWN.
std::string TypeFieldRowCode(enumTypeField Type);

// A collection that writes its own CFG rows under the keyword in its caption.
class TMDRowCollection : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  virtual void GetResultMetadataInfo(TCfgRows& List) const { (void)List; }
  // A collection held as a property of an object (not as its child) still
  // answers ParMDObj with that object.
  void SetOwner(TMDObj* Owner) { FParent = Owner; }
  static void SetOwners(TMDObj* Owner, std::initializer_list<TMDRowCollection*> Parts) {
    for (TMDRowCollection* p : Parts) p->SetOwner(Owner);
  }

 protected:
  // The item at the index as T, or nullptr.
  template <class T>
  T* ItemAs(int Index) const {
    return Index < 0 || Index >= Count() ? nullptr : dynamic_cast<T*>(Items(Index));
  }
  // A new item named by NameNewItem, then appended.
  template <class T>
  T* AddNamedItem(const std::string& NewName) {
    auto owned = std::make_unique<T>();
    T* item = owned.get();
    NameNewItem(*item, NewName);
    Add(std::move(owned));
    return item;
  }
  // The items that are of class T, in order; an item of another class (a
  // project file may hold anything) has no row here.
  template <class T>
  std::vector<T*> ItemsOf() const {
    std::vector<T*> items;
    for (int i = 0; i < Count(); ++i)
      if (auto* item = dynamic_cast<T*>(Items(i))) items.push_back(item);
    return items;
  }
  // The head of a section of item blocks: the section comments, the keyword
  // in the caption, the row comments and the item count, each a row.
  void WriteBlockHeader(TCfgRows& List, size_t ItemCount) const;
  // The keyword with the count, then per item its row comments and the row
  // made for it with its number from 1; written also without items.
  template <class T, class F>
  void WriteSection(TCfgRows& List, F&& Row) const {
    const std::vector<const T*> items = ItemsOf<const T>();
    AddObjComments(List, *this, ecdSect);
    List.push_back(Utf8ToCp1251(MDCaption()) + ';' + std::to_string(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
      AddObjComments(List, *items[i], ecdAttr);
      List.push_back(Row(*items[i], static_cast<int>(i) + 1));
    }
  }
  // Nothing for no items; else an empty line and the section.
  template <class T, class F>
  void WriteItemRows(TCfgRows& List, F&& Row) const {
    if (ItemsOf<const T>().empty()) return;
    List.emplace_back();
    WriteSection<T>(List, Row);
  }
  // Names a new item before it is added: unique among the items, NewName or
  // the item's default name.
  void NameNewItem(TMDObj& Item, const std::string& NewName) const;
};

}  // namespace zavek
