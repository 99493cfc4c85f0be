#include "project/RowCollection.h"

namespace zavek {

void AddObjComments(TCfgRows& List, const TMDObj& Obj, enumCommentDest Dest) {
  if (Obj.MDCommentInfo) AddCommentText(List, Obj.MDCommentInfo->GetComments(Dest));
}

void AddCommentText(TCfgRows& List, const std::string& Text) {
  if (!Text.empty()) List.push_back(Text);
}

void TMDRowCollection::WriteBlockHeader(TCfgRows& List, size_t ItemCount) const {
  AddObjComments(List, *this, ecdSect);
  List.push_back(Utf8ToCp1251(MDCaption()));
  AddObjComments(List, *this, ecdAttr);
  List.push_back(std::to_string(ItemCount));
}

void TMDRowCollection::NameNewItem(TMDObj& Item, const std::string& NewName) const {
  Item.SetMDName(GetUniqMDName(Item.Id(), NewName.empty() ? Item.MDName() : NewName));
}

std::string TypeFieldRowCode(enumTypeField Type) {
  return Type == tfNONE || Type == tfUNKNOWN ? std::string() : std::string(enumTypeFieldInfos[Type].Code);
}

constinit const TSyClassInfo TMDRowCollection::ClassInfo = SyClassInfo<TMDRowCollection, TMDObj>("TMDRowCollection");

}  // namespace zavek
