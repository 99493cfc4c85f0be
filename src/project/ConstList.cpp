/*
 * Turns the constants of CFG metadata into project objects and writes them back as
 * semicolon-separated rows. InitRecord empties the collection and adds one item per source record,
 * converting its 8-bit texts to UTF-8; on output GetResultMetadataInfo supplies WriteItemRows with
 * the row text of each item. Items and collection keep pointers to their source records, so the
 * metadata must live as long as those pointers are used.
 */
#include "project/ConstList.h"

#include "metadata/model/MDOConsts.h"

namespace zavek {

void TMDConst::InitConst(const TMDOConst& AConst) {
  MDCommentInfo = const_cast<TMDOConst*>(&AConst);
  SetMDName(Cp1251ToUtf8(AConst.Id));
  TypeConst = AConst.TypeConst;
  Value = Cp1251ToUtf8(AConst.CfgValue);
}

std::string TMDConst::TypeInfo() const {
  switch (TypeConst) {
    case tcDATE: return "Дата";
    case tcTIME: return "Время";
    case tcDATETIME: return "Дата и время";
    case tcREAL: return "Число";
    case tcINT: return "Целое";
    case tcSTRING: return "Строка";
    default: return "Неопределенный";
  }
}

std::string TMDConst::GetResultMDInfo(int Npp) const {
  // A constant without a known type leaves its type column empty but keeps the column, so the
  // value stays fourth: number 3, name RATE and value 5 give "3;RATE;;5".
  const bool known = TypeConst != tcNONE && TypeConst != tcUNKNOWN;
  // The value goes through the standard escapes too: a value read from a CFG
  // is already escaped and stays as it is, while one typed in the designer
  // with a ";" would otherwise shift the columns.
  return std::to_string(Npp) + ';' + StdCell(MDName()) + ';' +
         (known ? EscapeStrStd(std::string(enumTypeConstInfos[TypeConst].Code)) : std::string()) + ';' +
         StdCell(Value);
}

TMDConst* TMDCollectConsts::GetConst(int Index) const { return ItemAs<TMDConst>(Index); }

TMDConst* TMDCollectConsts::AddConst() {
  auto owned = std::make_unique<TMDConst>();
  // The pointer is taken before the move empties owned. The collection owns the object afterwards,
  // so callers must not delete the result.
  TMDConst* c = owned.get();
  Add(std::move(owned));
  return c;
}

TMDConst* TMDCollectConsts::AddNewConst(const std::string& NewName) {
  return AddNamedItem<TMDConst>(NewName);
}

// Clearing first makes a repeated call replace the constants and not append to them.
void TMDCollectConsts::InitRecord(const TMDOConsts& RecConsts) {
  Clear();
  MDCommentInfo = const_cast<TMDOConsts*>(&RecConsts);
  for (int i = 0; i < RecConsts.GetCount(); ++i) AddConst()->InitConst(*RecConsts.Items(i));
}

std::vector<std::string> TMDCollectConsts::ArrConstsNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < Count(); ++i)
    if (const TMDConst* c = GetConst(i)) names.push_back(Utf8ToCp1251(c->MDName()));
  return names;
}

void TMDCollectConsts::GetResultMetadataInfo(TCfgRows& List) const {
  WriteItemRows(List, [](const TMDObj& Item, int Npp) {
    return static_cast<const TMDConst&>(Item).GetResultMDInfo(Npp);
  });
}

namespace {
constexpr const char* kTypeConstNames[] = {"tcDATE", "tcTIME",   "tcDATETIME", "tcREAL",
                                           "tcINT",  "tcSTRING", "tcNONE",     "tcUNKNOWN"};
constexpr TSyPropInfo kConstProps[] = {
    SyEnumProp<&TMDConst::TypeConst>("TypeConst", kTypeConstNames, "enumTypeConst"),
    SyProp<&TMDConst::Value>("Value"),
};
}  // namespace

constinit const TSyClassInfo TMDConst::ClassInfo = SyClassInfo<TMDConst, TMDObj>("TMDConst", kConstProps);
constinit const TSyClassInfo TMDCollectConsts::ClassInfo =
    SyClassInfo<TMDCollectConsts, TMDRowCollection>("TMDCollectConsts");

}  // namespace zavek
