/*
 * Keeps each variable as an object loaded by InitVar from its metadata record and written by
 * GetResultMDInfo as a CFG row. How the value is found is not stored: VarType derives it from
 * VarKind and SetVarType writes it back there. The validity columns exist twice, as stored texts
 * for the row and the properties, and as names computed from the directory for callers of
 * IdFieldSprDBeg and IdFieldSprDEnd.
 */
#include "project/VarList.h"

#include "platform/Cp1251.h"

namespace zavek {

void TMDVar::InitVar(const TMDOVar& AVar) {
  MDCommentInfo = const_cast<TMDOVar*>(&AVar);
  // Every value but fsvSetOn becomes false, which the row shows as an empty cell.
  FlagSetValue = AVar.FlagSetValue == fsvSetOn;
  IdSprav = AVar.IdSprav;
  IdFieldSprVal = Cp1251ToUtf8(AVar.IdFieldSprVal);
  IdFieldDatCmp = Cp1251ToUtf8(AVar.IdFieldDatCmp);
  IdFieldSprCmp = Cp1251ToUtf8(AVar.IdFieldSprCmp);
  IdFieldDatDate = Cp1251ToUtf8(AVar.IdFieldDatDate);
  FIdFieldSprDBeg = Cp1251ToUtf8(AVar.IdFieldSprDBeg);
  FIdFieldSprDEnd = Cp1251ToUtf8(AVar.IdFieldSprDEnd);
  Pravilo = Cp1251ToUtf8(AVar.Expression);
  VarKind = AVar.VarKind;
  CodeError = AVar.ErrorCode;
  ErrorOut = AVar.ErrorOut;
  SetMDName(Cp1251ToUtf8(AVar.Id));
}

enumTypeVar TMDVar::VarType() const {
  switch (VarKind) {
    case vkVarSprav: return trByLibrary;
    case vkVarMetalang: return trByMask;
    case vkVarHeader: return trByHeader;
    // Besides vkVarExpression this takes in vkNONE and vkUNKNOWN, so passing the result back to
    // SetVarType turns vkNONE into vkVarExpression.
    default: return trByExpression;
  }
}

void TMDVar::SetVarType(enumTypeVar Value) {
  switch (Value) {
    case trByLibrary: VarKind = vkVarSprav; break;
    case trByMask: VarKind = vkVarMetalang; break;
    case trByHeader: VarKind = vkVarHeader; break;
    case trByExpression: VarKind = vkVarExpression; break;
  }
}

namespace {
// The validity columns are fixed by the directory, whatever the CFG says.
std::string SpravDateColumn(const TMDVar& Var, const char* Glmx, const char* F202r) {
  const enumTypeVar type = Var.VarType();
  // The kind is tested first because IdSprav starts as vsGLMX: without this, an expression
  // variable that left it so would report D_BEG.
  if (type != trByLibrary && type != trByMask) return {};
  // A mask variable on vsF202R gets DATE_IN and DATE_OUT, even when its record named other
  // columns.
  switch (Var.IdSprav) {
    case vsGLMX: return Glmx;
    case vsF202R: return F202r;
    default: return {};
  }
}
}  // namespace

std::string TMDVar::IdFieldSprDBeg() const { return SpravDateColumn(*this, "D_BEG", "DATE_IN"); }
std::string TMDVar::IdFieldSprDEnd() const { return SpravDateColumn(*this, "D_END", "DATE_OUT"); }

std::string TMDVar::GetResultMDInfo(int Npp) const {
  std::string r = std::to_string(Npp) + ';' + StdCell(MDName()) + ';' + (FlagSetValue ? "1" : "") + ';' +
                  EscapeStrStd(std::string(VarSpravCode(IdSprav)));
  // The order of the pointers is the order of cells 5 to 11. The stored F members are taken, not
  // the getters, so the row repeats the column names given in the record.
  for (const std::string* text : {&IdFieldSprVal, &IdFieldDatCmp, &IdFieldSprCmp, &IdFieldDatDate,
                                  &FIdFieldSprDBeg, &FIdFieldSprDEnd, &Pravilo})
    r += ';' + StdCell(*text);
  r += ';' + std::to_string(static_cast<int>(VarKind));
  // -1 leaves the cell empty, while 0, the initial value, is written as 0.
  r += ';' + (CodeError == -1 ? std::string() : std::to_string(CodeError));
  r += ';' + std::to_string(static_cast<int>(ErrorOut));
  return r;
}

TMDVar* TMDCollectVars::GetItemVar(int Index) const { return ItemAs<TMDVar>(Index); }

TMDVar* TMDCollectVars::AddNewVar(const std::string& NewName) {
  return AddNamedItem<TMDVar>(NewName);
}

void TMDCollectVars::InitRecord(const TMDOVars& RecVars) {
  Clear();
  MDCommentInfo = const_cast<TMDOVars*>(&RecVars);
  for (int i = 0; i < RecVars.GetCount(); ++i) AddNewVar()->InitVar(*RecVars.Items(i));
}

std::vector<std::string> TMDCollectVars::ArrVarsNames() const {
  std::vector<std::string> names;
  // A null item is skipped, so the result can be shorter than Count() and its indexes needn't
  // match those of the items.
  for (int i = 0; i < Count(); ++i)
    if (const TMDVar* v = GetItemVar(i)) names.push_back(Utf8ToCp1251(v->MDName()));
  return names;
}

void TMDCollectVars::GetResultMetadataInfo(TCfgRows& List) const {
  WriteItemRows(List, [](const TMDObj& Item, int Npp) {
    return static_cast<const TMDVar&>(Item).GetResultMDInfo(Npp);
  });
}

namespace {
// The three tables follow the order of their enums, since only the position ties a name to a
// value.
constexpr const char* kVarSpravNames[] = {"vsGLMX", "vsF202R", "vsNONE", "vsUNKNOWN"};
constexpr const char* kVarKindNames[] = {"vkVarSprav", "vkVarExpression", "vkVarMetalang",
                                         "vkVarHeader", "vkNONE",          "vkUNKNOWN"};
constexpr const char* kVarErrorOutNames[] = {"veoErrorOutByFalse", "veoErrorOutByTrue", "veoNONE", "veoUNKNOWN"};
}  // namespace

struct TMDVarAccess {
  using A = TMDVar;
  // Both validity columns are bound to the stored members, so the computed names never reach the
  // properties.
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::FlagSetValue>("FlagSetValue"),
      SyEnumProp<&A::IdSprav>("IdSprav", kVarSpravNames, "enumVarSprav"),
      SyProp<&A::IdFieldSprVal>("IdFieldSprVal"),
      SyProp<&A::IdFieldDatCmp>("IdFieldDatCmp"),
      SyProp<&A::IdFieldSprCmp>("IdFieldSprCmp"),
      SyProp<&A::IdFieldDatDate>("IdFieldDatDate"),
      SyProp<&A::FIdFieldSprDBeg>("IdFieldSprDBeg"),
      SyProp<&A::FIdFieldSprDEnd>("IdFieldSprDEnd"),
      SyProp<&A::Pravilo>("Pravilo"),
      SyEnumProp<&A::VarKind>("VarKind", kVarKindNames, "enumVarKind"),
      SyProp<&A::CodeError>("CodeError"),
      SyEnumProp<&A::ErrorOut>("ErrorOut", kVarErrorOutNames, "enumVarErrorOut"),
  };
};

constinit const TSyClassInfo TMDVar::ClassInfo = SyClassInfo<TMDVar, TMDObj>("TMDVar", TMDVarAccess::kProps);
constinit const TSyClassInfo TMDCollectVars::ClassInfo =
    SyClassInfo<TMDCollectVars, TMDRowCollection>("TMDCollectVars");

}  // namespace zavek
