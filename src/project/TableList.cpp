/*
 * Builds the project's analytic tables from the metadata records and writes them out as CFG rows.
 * Loading goes down from TMDCollectTables::InitRecord through each table into its fields,
 * variables, constants and rules, turning CP1251 text into UTF-8. Writing takes the same path and
 * appends to one shared list, so the order of the calls is the order of the rows. The property
 * tables at the end publish the same data by name.
 */
#include "project/TableList.h"

#include "metadata/model/MDOTables.h"
#include "platform/Cp1251.h"
#include "project/EnumPropNames.h"

namespace zavek {

// ---- Table fields -------------------------------------------------------------------

void TMDItemTablesFields::InitRecord(const TMDOTableField& Field) {
  // Only the record's address is kept, so the record has to outlive any use of MDCommentInfo. The
  // const_cast is there because the member takes a non-const pointer.
  MDCommentInfo = const_cast<TMDOTableField*>(&Field);
  SetMDName(Cp1251ToUtf8(Field.Id));
  SetMDCaption(Cp1251ToUtf8(Field.Name));
  SerialNumber = Field.NPP;
  Expression = Cp1251ToUtf8(Field.Expression);
  TypeField = Field.TypeField;
  AggrKind = Field.AggrKind;
  AggrExpression = Cp1251ToUtf8(Field.AggrExpression);
}

std::string TMDItemTablesFields::GetResultMDInfo(int Npp) const {
  // Six cells with no closing semicolon. Beginning with a std::string makes every + a
  // concatenation; an int first would be added to the character code of ';'.
  return std::to_string(Npp) + ';' + StdCell(MDName()) + ';' + StdCell(MDCaption()) + ';' +
         TypeFieldRowCode(TypeField) + ';' + StdCell(Expression) + ';' + StdCell(AggrExpression);
}

TMDItemTablesFields* TMDCollectTablesFields::GetItemTablesFields(int Index) const {
  return ItemAs<TMDItemTablesFields>(Index);
}

TMDItemTablesFields* TMDCollectTablesFields::AddItemTablesFields() {
  return &AddNew<TMDItemTablesFields>();
}

void TMDCollectTablesFields::InitRecord(const TMDOTableFields& RecFields) {
  // Without clearing, loading a table again would append: three fields would become six.
  Clear();
  MDCommentInfo = const_cast<TMDOTableFields*>(&RecFields);
  for (int i = 0; i < RecFields.GetCount(); ++i) AddItemTablesFields()->InitRecord(*RecFields.Items(i));
}

void TMDCollectTablesFields::GetResultMetadataInfo(TCfgRows& List) const {
  // The static_cast isn't checked: it relies on the collection holding only TMDItemTablesFields,
  // the one type AddItemTablesFields creates.
  WriteSection(List, [](const TMDObj& Item, int Npp) {
    return static_cast<const TMDItemTablesFields&>(Item).GetResultMDInfo(Npp);
  });
}

// ---- Tables ---------------------------------------------------------------------------

TMDItemTable::TMDItemTable()
    : fCollectTablesFields(std::make_unique<TMDCollectTablesFields>()),
      fCollectVars(std::make_unique<TMDCollectVars>()),
      fCollectConst(std::make_unique<TMDCollectConsts>()),
      fCollectRules(std::make_unique<TMDCollectRules>()) {
  fCollectTablesFields->SetMDCaption("OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\FIELDS");
  fCollectVars->SetMDCaption("OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\VARS");
  fCollectConst->SetMDCaption("OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\CONSTS");
  fCollectRules->SetMDCaption("OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\RULES");
  // The collections must exist before this call, which gets plain pointers; ownership stays with
  // the unique_ptr members.
  TMDRowCollection::SetOwners(
      this, {fCollectTablesFields.get(), fCollectVars.get(), fCollectConst.get(), fCollectRules.get()});
}

void TMDItemTable::InitRecord(const TMDOTable& Table) {
  MDCommentInfo = const_cast<TMDOTable*>(&Table);
  SetMDName(Cp1251ToUtf8(Table.Id));
  SetMDCaption(Cp1251ToUtf8(Table.Name));
  fCollectTablesFields->InitRecord(Table.Fields());
  fCollectVars->InitRecord(Table.Vars());
  fCollectConst->InitRecord(Table.Consts());
  fCollectRules->InitRecord(Table.Rules());
}

void TMDItemTable::GetResultMetadataInfo(TCfgRows& List) const {
  // The two comment calls frame the keyword: section comments go above it, attribute comments
  // between it and the row of values. Swapping any of these steps would part a comment from its
  // line.
  AddObjComments(List, *this, ecdSect);
  List.emplace_back("OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE");
  AddObjComments(List, *this, ecdAttr);
  List.push_back(StdCell(MDName()) + ';' + StdCell(MDCaption()));
  fCollectTablesFields->GetResultMetadataInfo(List);
  fCollectVars->GetResultMetadataInfo(List);
  fCollectConst->GetResultMetadataInfo(List);
  fCollectRules->GetResultMetadataInfo(List);
}

TMDItemTable* TMDCollectTables::GetItemTable(int Index) const { return ItemAs<TMDItemTable>(Index); }

TMDItemTable* TMDCollectTables::AddTable(const std::string& NewName) {
  return AddNamedItem<TMDItemTable>(NewName);
}

void TMDCollectTables::InitRecord(const TMDOTables& RecTables) {
  Clear();
  MDCommentInfo = const_cast<TMDOTables*>(&RecTables);
  // AddTable first gives a default name, which the table's InitRecord then replaces with its Id.
  for (int i = 0; i < RecTables.GetCount(); ++i) AddTable()->InitRecord(*RecTables.Items(i));
}

void TMDCollectTables::GetResultMetadataInfo(TCfgRows& List) const {
  // No tables means no rows at all, unlike a table's field section, which is written even when
  // empty.
  if (Count() == 0) return;
  WriteBlockHeader(List);
  for (int i = 0; i < Count(); ++i)
    if (const TMDItemTable* t = GetItemTable(i)) t->GetResultMetadataInfo(List);
}

// ---- Persistence ------------------------------------------------------------------

namespace {
// Only the position ties a name to its enumAggrKind value, so the order has to follow the enum.
constexpr const char* kAggrKindNames[] = {"akCNT", "akMAX", "akMIN", "akSUM",  "akSUMMAXFOR",
                                          "akSUMMINFOR", "akFST", "akLST", "akNONE", "akUNKNOWN"};
}  // namespace

struct TMDItemTablesFieldsAccess {
  using A = TMDItemTablesFields;
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&TMDObj::GetMDCaption, &TMDObj::SetMDCaption>("MDCaption"),
      SyProp<&A::SerialNumber>("SerialNumber"),
      SyEnumProp<&A::TypeField>("TypeField", kTypeFieldPropNames, "enumTypeField"),
      SyProp<&A::Expression>("Expression"),
      SyEnumProp<&A::AggrKind>("AggrKind", kAggrKindNames, "enumAggrKind"),
      SyProp<&A::AggrExpression>("AggrExpression"),
  };
};

struct TMDItemTableAccess {
  using A = TMDItemTable;
  // The friend declaration lets this struct name the private collections; they are published
  // without the leading f.
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&TMDObj::GetMDCaption, &TMDObj::SetMDCaption>("MDCaption"),
      SyProp<&A::fCollectTablesFields>("CollectTablesFields"),
      SyProp<&A::fCollectVars>("CollectVars"),
      SyProp<&A::fCollectConst>("CollectConst"),
      SyProp<&A::fCollectRules>("CollectRules"),
  };
};

constinit const TSyClassInfo TMDItemTablesFields::ClassInfo =
    SyClassInfo<TMDItemTablesFields, TMDObj>("TMDItemTablesFields", TMDItemTablesFieldsAccess::kProps);
constinit const TSyClassInfo TMDCollectTablesFields::ClassInfo =
    SyClassInfo<TMDCollectTablesFields, TMDRowCollection>("TMDCollectTablesFields");
constinit const TSyClassInfo TMDItemTable::ClassInfo =
    SyClassInfo<TMDItemTable, TMDObj>("TMDItemTable", TMDItemTableAccess::kProps);
constinit const TSyClassInfo TMDCollectTables::ClassInfo =
    SyClassInfo<TMDCollectTables, TMDRowCollection>("TMDCollectTables");

}  // namespace zavek
