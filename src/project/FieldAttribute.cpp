/*
 * Moves field attributes and request data between three forms: the records read from CFG, the
 * editable objects, and the project tree. InitRecord fills an object from a record, converting
 * most texts from windows-1251 to UTF-8, and GetResultMDInfo turns the object back into row cells.
 * The tree form is split: single values go through the property tables at the end, while value
 * lists and the synonym are written by SaveItemsToTree and read by LoadItemsFromTree. Values that
 * may be one control character pass through TCodedValue, whose code outranks its text.
 */
#include "project/FieldAttribute.h"

#include "Common/Sy/SyRegistry.h"
#include "Common/Sy/SyTreeNode.h"
#include "Common/kernel/EscapeCodec.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOInstances.h"
#include "platform/Cp1251.h"
#include "project/DataSet.h"
#include "services/SharedHelpers.h"

namespace zavek {

namespace {

// The lines are joined first and then escaped together, so a whole list takes up one cell of the
// row.
std::string JoinCell(const std::vector<std::string>& Lines) {
  return StdCell(TCommentedObject::JoinValueList(Lines));
}
// The kind set holds one member, so other escape sequences stay in the text as they were given.
// The value lists are read back with UnEscapeStrStd instead.
std::string UnEscapeNul(const std::string& Text) { return UnEscapeStr(Text, TConvertStrKindSet{cskCharByNull}); }

// Writes one parameter per line, all under the same name and in list order. An empty list writes
// nothing, which loads back as empty because loading clears the lists first.
void SaveLines(ISyTreeNode& Node, const char* Name, const std::vector<std::string>& Lines) {
  for (const std::string& s : Lines) Node.AddParam(Name, TSyValue::FromText(EscapeStrStd(s)));
}

}  // namespace

// Writes one half and leaves the other alone: a tab sets Code to 9, while a space (32), a longer
// text or an empty one goes to Text. An earlier code therefore stays in force over a later text
// unless the caller resets the value first, as SetValPusto does.
void TCodedValue::Set(const std::string& Value) {
  // The cast matters where char is signed: a byte such as 0xC0 would compare as -64 and pass for a
  // control character.
  if (Value.size() == 1 && static_cast<unsigned char>(Value[0]) < 32)
    Code = static_cast<unsigned char>(Value[0]);
  else
    Text = Value;
}

// ---- The requested field's attribute ------------------------------------------

std::string TMDFieldAttributeDS::InitValueXML() const { return EscapeStrStd(InitValue); }
// The setters take the saved form, so a plain value assigned through them still has its "\0"
// sequences undone.
void TMDFieldAttributeDS::SetInitValueXML(std::string V) { InitValue = UnEscapeNul(V); }
std::string TMDFieldAttributeDS::MaskDopustXML() const { return EscapeStrStd(MaskDopust); }
void TMDFieldAttributeDS::SetMaskDopustXML(std::string V) { MaskDopust = UnEscapeNul(V); }
std::string TMDFieldAttributeDS::MaskIzvlObSostXML() const { return EscapeStrStd(MaskIzvlObSost); }
void TMDFieldAttributeDS::SetMaskIzvlObSostXML(std::string V) { MaskIzvlObSost = UnEscapeNul(V); }
std::string TMDFieldAttributeDS::ValObSostXML() const { return EscapeStrStd(ValObSost); }
void TMDFieldAttributeDS::SetValObSostXML(std::string V) { ValObSost = UnEscapeNul(V); }
std::string TMDFieldAttributeDS::ValNeizvXML() const { return EscapeStrStd(ValNeizv.Get()); }
// Going through Set means that a saved "\0" becomes a single null character and is stored as code
// 0, which Get honours because it tests for 0 or more.
void TMDFieldAttributeDS::SetValNeizvXML(std::string V) { ValNeizv.Set(UnEscapeNul(V)); }
std::string TMDFieldAttributeDS::ValPustoXML() const { return EscapeStrStd(ValPusto.Get()); }
void TMDFieldAttributeDS::SetValPustoXML(std::string V) { ValPusto.Set(UnEscapeNul(V)); }
std::string TMDFieldAttributeDS::ValNeobjazatORACLEXML() const { return EscapeStrStd(ValNeobjazatORACLE.Text); }
// Unlike the two values above, this one and the MSSQL one read and write Text directly; their
// codes travel solely through the separate Code properties.
void TMDFieldAttributeDS::SetValNeobjazatORACLEXML(std::string V) { ValNeobjazatORACLE.Text = UnEscapeNul(V); }
std::string TMDFieldAttributeDS::ValNeobjazatMSSQLXML() const { return EscapeStrStd(ValNeobjazatMSSQL.Text); }
void TMDFieldAttributeDS::SetValNeobjazatMSSQLXML(std::string V) { ValNeobjazatMSSQL.Text = UnEscapeNul(V); }

void TMDFieldAttributeDS::InitRecord(const TMDODatasetField& Field) {
  // Keeps the record's address, not a copy, so the record must outlive every use of MDCommentInfo.
  // The cast is there because the member takes a non-const pointer.
  MDCommentInfo = const_cast<TMDODatasetField*>(&Field);
  // Converts a list line by line, keeping its order and length.
  const auto wide = [](const std::vector<std::string>& src) {
    std::vector<std::string> out;
    out.reserve(src.size());
    for (const std::string& s : src) out.push_back(Cp1251ToUtf8(s));
    return out;
  };
  SetLegalValue = wide(Field.SetLegalValue);
  NeDopZnach = wide(Field.NeDopZnach);
  SetIgnoreSVal = wide(Field.SetIgnoreSVal);
  InitValue = Cp1251ToUtf8(Field.InitValue);
  VariantValue = Field.VariantValue;
  MaskDopust = Cp1251ToUtf8(Field.MaskDopust);
  MaskIzvlObSost = Cp1251ToUtf8(Field.MaskIzvlObSost);
  IgnoreInDS = Field.IgnoreInDS;
  // The flag is inverted here and inverted again in GetResultMDInfo: a record with true gives
  // false here and is written as "1".
  EmptyValue = !Field.EmptyValue;
  ValNeizv.Set(Cp1251ToUtf8(EscapeAll(Field.ValIsNull)));
  // Stays in its 8-bit form, without the conversion its neighbours get; it is likewise published
  // as tkLString and written with EscapeStrStd.
  ValPusto.Set(EscapeAll(Field.ValIsEmpty));
  ValNeobjazatORACLE.Set(Cp1251ToUtf8(EscapeAll(Field.ValNepredORACLE)));
  ValNeobjazatMSSQL.Set(Cp1251ToUtf8(EscapeAll(Field.ValNepredMSSQL)));
  ValObSost = Cp1251ToUtf8(EscapeAll(Field.ValObSost));
}

// Builds fourteen cells, each preceded by ";", so the result can be appended straight to a row.
// The order of the list is the column order, and an unset value still takes its cell, since
// dropping one would shift the columns after it.
std::string TMDFieldAttributeDS::GetResultMDInfo() const {
  // The table is indexed before the vvNONE test below, so VariantValue must be a valid index in
  // every case.
  const auto& variant = EnumVariantValueInfos[VariantValue];
  std::string r;
  // The braced list lives until the loop ends, so the references to its temporary strings stay
  // valid.
  for (const std::string& cell :
       {StdCell(InitValue), VariantValue == vvNONE ? std::string() : EscapeStrStd(std::string(variant.Code)),
        JoinCell(SetLegalValue), JoinCell(NeDopZnach), std::string(EmptyValue ? "0" : "1"),
        JoinCell(SetIgnoreSVal), StdCell(MaskDopust), StdCell(ValNeizv.Get()), EscapeStrStd(ValPusto.Get()),
        StdCell(ValNeobjazatORACLE.Get()), StdCell(ValNeobjazatMSSQL.Get()), StdCell(MaskIzvlObSost),
        StdCell(ValObSost), std::string(enumFlagIgnoreFieldInfos[IgnoreInDS].Code)}) {
    r += ';';
    r += cell;
  }
  return r;
}

void TMDFieldAttributeDS::SaveItemsToTree(ISyTreeNode& Node) {
  TMDObj::SaveItemsToTree(Node);
  SaveLines(Node, "ItemLegalValue", SetLegalValue);
  SaveLines(Node, "ItemNeDopZnach", NeDopZnach);
  SaveLines(Node, "ItemIgnoreSVal", SetIgnoreSVal);
}

void TMDFieldAttributeDS::LoadItemsFromTree(ISyTreeNode& Node) {
  TMDObj::LoadItemsFromTree(Node);
  // Cleared first, so that loading into an object that already has values replaces them instead of
  // appending.
  SetLegalValue.clear();
  NeDopZnach.clear();
  SetIgnoreSVal.clear();
  // Walks by position because a name repeats once per line: two "ItemLegalValue" parameters and
  // one "ItemIgnoreSVal" give lists of two and one. Parameters with other names are passed over.
  for (int i = 0; i < Node.GetParamsCount(); ++i) {
    const std::string& name = Node.GetParamName(i);
    std::vector<std::string>* list = name == "ItemLegalValue"   ? &SetLegalValue
                                     : name == "ItemNeDopZnach" ? &NeDopZnach
                                     : name == "ItemIgnoreSVal" ? &SetIgnoreSVal
                                                                : nullptr;
    if (list) list->push_back(UnEscapeStrStd(Node.GetParamValue(i).AsText()));
  }
}

// ---- The external field's attribute ---------------------------------------------

void TMDFieldAttributeDSKO::SetValPusto(std::string Value) {
  // A new value replaces the old one whole: a text typed over a control
  // character must not leave the character's code in force.
  ValPusto = TCodedValue();
  // For an empty value the fresh state stands: no text and code -1.
  if (!Value.empty()) ValPusto.Set(Value);
}

void TMDFieldAttributeDSKO::InitRecord(const TMDODatasetKOField& Field) {
  MDCommentInfo = const_cast<TMDODatasetKOField*>(&Field);
  MaskExternalFormatting = Cp1251ToUtf8(Field.MaskP1ExtFmt);
  MappingXML = Cp1251ToUtf8(Field.MappingXML);
  // Taken without conversion, since the synonym is held as 8-bit text.
  Synonym = Field.SrcSynonym();
  Expression = Cp1251ToUtf8(Field.Expression);
  ValNeizv = Cp1251ToUtf8(EscapeAll(Field.ValIsNull));
  ValPusto.Text = EscapeAll(Field.ValIsEmpty);
  ValNeobjazat = Cp1251ToUtf8(EscapeAll(Field.NoValueNeeded));
}

// Builds six cells, each preceded by ";". UTF-8 texts are turned back into windows-1251 before
// EscapeAll, so that it sees the same kind of bytes as in InitRecord.
std::string TMDFieldAttributeDSKO::GetResultMDInfo() const {
  std::string r;
  for (const std::string& cell :
       {EscapeAll(Utf8ToCp1251(MaskExternalFormatting)), EscapeAll(Utf8ToCp1251(ValNeizv)), EscapeAll(ValPusto.Text),
        EscapeAll(Utf8ToCp1251(ValNeobjazat)), EscapeStrStd(Synonym), StdCell(Expression)}) {
    r += ';';
    r += cell;
  }
  return r;
}

void TMDFieldAttributeDSKO::SaveItemsToTree(ISyTreeNode& Node) {
  TMDObj::SaveItemsToTree(Node);
  // The synonym is stored as an ANSI value of its own, outside the property table, and must be
  // read back with AsAnsiText.
  Node.AddParam("ItemSynonim", TSyValue::FromAnsi(Synonym));
}

void TMDFieldAttributeDSKO::LoadItemsFromTree(ISyTreeNode& Node) {
  TMDObj::LoadItemsFromTree(Node);
  // If the parameter is absent, the current synonym is kept.
  if (const int i = Node.GetParamIndex("ItemSynonim"); i >= 0) Synonym = Node.GetParamValue(i).AsAnsiText();
}

// ---- Request info ---------------------------------------------------------------

void TMDRequestInfo::InitRecord(const TMDORequestInfo& Info) {
  MDCommentInfo = const_cast<TMDORequestInfo*>(&Info);
  RequestNumber = Cp1251ToUtf8(Info.Numb);
  RequestDate = Cp1251ToUtf8(Info.Date);
  RequestID = Cp1251ToUtf8(Info.ID);
  RequestNumPoint = Cp1251ToUtf8(Info.PointNumb);
  PlanEndDate = Cp1251ToUtf8(Info.PointDatePlan);
  FactEndDate = Cp1251ToUtf8(Info.PointDateFact);
  FilePathInfo = Cp1251ToUtf8(Info.FilePathInfo);
  Comment = Cp1251ToUtf8(Info.Comment);
}

std::string TMDRequestInfo::GetCaption() const {
  // IsEmpty looks at number, date and point, so a request with nothing but an identifier also gets
  // this text.
  if (IsEmpty()) return "Нет информации о заявке";
  return "п. " + (RequestNumPoint.empty() ? std::string("?") : RequestNumPoint) + " заявки от " +
         (RequestDate.empty() ? std::string("??.??.????") : RequestDate) + " № " +
         (RequestNumber.empty() ? std::string("?") : RequestNumber);
}

// Writes eight cells with no leading ";", the identifier first. While RequestID is empty, each
// call produces a different identifier, so two results for the same object differ.
std::string TMDRequestInfo::GetResultMDInfo() const {
  std::string r = RequestID.empty() ? EscapeStrStd(NewUniqueID()) : StdCell(RequestID);
  // This is the column order, which differs from the order in which the fields are declared.
  for (const std::string* s :
       {&RequestNumber, &RequestDate, &RequestNumPoint, &PlanEndDate, &FactEndDate, &FilePathInfo, &Comment}) {
    r += ';';
    r += StdCell(*s);
  }
  return r;
}

}  // namespace zavek

namespace zavek {

// Names stand in the order of the enumeration's values, so a value added there needs its name at
// the same position here.
constexpr const char* kVariantValueNames[] = {
    "vvETC", "vvREGN", "vvFREGN", "vvACCOUNT", "vvSUM",    "vvSCO",    "vvCOUNTRY", "vvSWIFT", "vvBIC",  "vvINN",
    "vvOGRN", "vvACCOUNT_NFO", "vvUID", "vvGZERO", "vvGEZERO", "vvLZERO", "vvLEZERO", "vvSNILS", "vvNONE", "vvUNKNOWN"};
constexpr const char* kFlagIgnoreFieldNames[] = {"efafSetOff", "efafSetOn", "efafNONE", "efafUNKNOWN"};

struct TMDFieldAttributeDSAccess {
  using A = TMDFieldAttributeDS;
  // Texts are published through their escaping accessors, not as raw members. The three value
  // lists are absent because SaveItemsToTree writes them.
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::InitValueXML, &A::SetInitValueXML>("InitValueXML"),
      SyEnumProp<&A::VariantValue>("VariantValue", kVariantValueNames, "EnumVariantValue"),
      SyProp<&A::EmptyValue>("EmptyValue"),
      SyProp<&A::MaskDopustXML, &A::SetMaskDopustXML>("MaskDopustXML"),
      SyProp<&A::ValNeizvCode, &A::SetValNeizvCode>("ValNeizvCode"),
      SyProp<&A::ValPustoCode, &A::SetValPustoCode>("ValPustoCode"),
      SyProp<&A::ValNeobjazatORACLECode, &A::SetValNeobjazatORACLECode>("ValNeobjazatORACLECode"),
      SyProp<&A::ValNeobjazatMSSQLCode, &A::SetValNeobjazatMSSQLCode>("ValNeobjazatMSSQLCode"),
      SyProp<&A::ValNeizvXML, &A::SetValNeizvXML>("ValNeizvXML"),
      SyProp<&A::ValPustoXML, &A::SetValPustoXML>("ValPustoXML", tkLString),
      SyProp<&A::ValNeobjazatORACLEXML, &A::SetValNeobjazatORACLEXML>("ValNeobjazatORACLEXML"),
      SyProp<&A::ValNeobjazatMSSQLXML, &A::SetValNeobjazatMSSQLXML>("ValNeobjazatMSSQLXML"),
      SyProp<&A::MaskIzvlObSostXML, &A::SetMaskIzvlObSostXML>("MaskIzvlObSostXML"),
      SyProp<&A::ValObSostXML, &A::SetValObSostXML>("ValObSostXML"),
      SyEnumProp<&A::IgnoreInDS>("IgnoreInDS", kFlagIgnoreFieldNames, "enumFlagIgnoreField"),
  };
};
struct TMDFieldAttributeDSKOAccess {
  using A = TMDFieldAttributeDSKO;
  // ValPusto is assigned through its setter, so a loaded value replaces both the text and the
  // code.
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::MaskExternalFormatting>("MaskExternalFormatting"),
      SyProp<&A::ValNeizv>("ValNeizv"),
      SyProp<&A::GetValPusto, &A::SetValPusto>("ValPusto", tkLString),
      SyProp<&A::ValNeobjazat>("ValNeobjazat"),
      SyProp<&A::Expression>("Expression"),
  };
};

namespace {
// These fields are public, so the table needs no friend struct to reach them.
constexpr TSyPropInfo kRequestInfoProps[] = {
    SyProp<&TMDRequestInfo::RequestID>("RequestID"),
    SyProp<&TMDRequestInfo::RequestNumber>("RequestNumber"),
    SyProp<&TMDRequestInfo::RequestDate>("RequestDate"),
    SyProp<&TMDRequestInfo::RequestNumPoint>("RequestNumPoint"),
    SyProp<&TMDRequestInfo::PlanEndDate>("PlanEndDate"),
    SyProp<&TMDRequestInfo::FactEndDate>("FactEndDate"),
    SyProp<&TMDRequestInfo::FilePathInfo>("FilePathInfo"),
    SyProp<&TMDRequestInfo::Comment>("Comment"),
};
constexpr TSyPropInfo kDatasetOptionsProps[] = {
    SyProp<&TMDDatasetOptions::DatasetID>("DatasetID"),
    SyProp<&TMDDatasetOptions::InstanceId>("InstanceId"),
};
}  // namespace

constinit const TSyClassInfo TMDFieldAttributeDS::ClassInfo =
    SyClassInfo<TMDFieldAttributeDS, TMDObj>("TMDFieldAttributeDS", TMDFieldAttributeDSAccess::kProps);
constinit const TSyClassInfo TMDFieldAttributeDSKO::ClassInfo =
    SyClassInfo<TMDFieldAttributeDSKO, TMDObj>("TMDFieldAttributeDSKO", TMDFieldAttributeDSKOAccess::kProps);
constinit const TSyClassInfo TMDRequestInfo::ClassInfo =
    SyClassInfo<TMDRequestInfo, TMDObj>("TMDRequestInfo", kRequestInfoProps);
constinit const TSyClassInfo TMDDatasetOptions::ClassInfo =
    SyClassInfo<TMDDatasetOptions, TMDObj>("TMDDatasetOptions", kDatasetOptionsProps);

}  // namespace zavek
