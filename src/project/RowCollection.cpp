/*
 * Builds the text rows that a collection adds to a CFG: its comments, a caption row with the
 * count, then each item's comments and the row a callback makes for it. The writers only append,
 * so rows already in the list stay ahead of the new ones.
 */
#include "project/RowCollection.h"

namespace zavek {

void AddObjComments(TCfgRows& List, const TMDObj& Obj, enumCommentDest Dest) {
  if (Obj.MDCommentInfo) AddCommentText(List, Obj.MDCommentInfo->GetComments(Dest));
}

void AddCommentText(TCfgRows& List, const std::string& Text) {
  if (!Text.empty()) List.push_back(Text);
}

void TMDRowCollection::WriteItemRows(TCfgRows& List,
                                     const std::function<std::string(const TMDObj&, int)>& Row) const {
  if (Count() == 0) return;
  // The empty row separates this section from the rows before it; an empty collection returned
  // above and leaves no trace.
  List.emplace_back();
  WriteSection(List, Row);
}

void TMDRowCollection::WriteSection(TCfgRows& List,
                                    const std::function<std::string(const TMDObj&, int)>& Row) const {
  AddObjComments(List, *this, ecdSect);
  List.push_back(Utf8ToCp1251(MDCaption()) + ';' + std::to_string(Count()));
  for (int i = 0; i < Count(); ++i) {
    const TMDObj* item = Items(i);
    if (!item) continue;
    AddObjComments(List, *item, ecdAttr);
    List.push_back(Row(*item, i + 1));
  }
}

void TMDRowCollection::WriteBlockHeader(TCfgRows& List) const {
  AddObjComments(List, *this, ecdSect);
  List.push_back(Utf8ToCp1251(MDCaption()));
  AddObjComments(List, *this, ecdAttr);
  List.push_back(std::to_string(Count()));
}

void TMDRowCollection::NameNewItem(TMDObj& Item, const std::string& NewName) const {
  // The item's own Id goes along with the wanted name; an empty NewName falls back to the name the
  // item already has.
  Item.SetMDName(GetUniqMDName(Item.Id(), NewName.empty() ? Item.MDName() : NewName));
}

std::string TypeFieldRowCode(enumTypeField Type) {
  // Both special values return before the table is indexed.
  return Type == tfNONE || Type == tfUNKNOWN ? std::string() : std::string(enumTypeFieldInfos[Type].Code);
}

constinit const TSyClassInfo TMDRowCollection::ClassInfo = SyClassInfo<TMDRowCollection, TMDObj>("TMDRowCollection");

}  // namespace zavek
