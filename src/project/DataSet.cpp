/*
 * Builds a requested data set and its fields from a metadata record and writes them back as CFG
 * rows. InitRecord turns Cp1251 record text into UTF-8 members, and GetResultMetadataInfo turns it
 * back to Cp1251, each field adding its own row. The name, caption, version, type and several
 * collections live in the default instance, fItemInstance, so it must exist before anything else
 * is set. A field keeps one attribute child, whose class tells a requested field from an external
 * one. The Access tables at the end name what the persistence layer handles, and
 * RegisterDataSetClasses hands the classes to its registry.
 */
#include "project/DataSet.h"

#include <charconv>

#include "Common/Sy/SyRegistry.h"
#include "Common/kernel/EscapeCodec.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOInstances.h"
#include "platform/Cp1251.h"
#include "project/EnumPropNames.h"
#include "platform/Exception.h"
#include "project/DataSetList.h"
#include "project/MasterStepStatus.h"
#include "project/SessionInfo.h"
#include "project/SessionParamsMTE.h"
#include "rules/ExpressionContextFields.h"
#include "services/SharedHelpers.h"

namespace zavek {

namespace {

// Names for the persistence properties only. The CFG row takes its page code and output codes from
// the enum...Infos tables instead, so a change here does not reach the CFG.
constexpr const char* kPageCodeNames[] = {"pcWIN1251", "pcDOS866", "pcUTF16LE", "pcUTF16BE",
                                          "pcUTF8",    "pcNONE",   "pcUNKNOWN"};
// The CFG row writes this value as its number, while the persistence property uses these names.
constexpr const char* kCriticalUsesNames[] = {"cusGeneral", "cusUserSet", "cusNONE", "cusUNKNOWN"};
constexpr const char* kOutDirectNames[] = {"odrFile",         "odrDB",   "odrAll",     "odrTable", "odrFileDB",
                                           "odrDBAll",        "odrDBStandAlone", "oudNONE", "oudUNKNOWN"};

// The delimiters: TAB, LF and CR as their escapes; escapes already there stay.
constexpr TConvertStrKindSet kDelimKinds{cskCH9, cskCH10, cskCH13};
// Used only when the row is written. InitRecord escapes with kDelimKinds, which has no cskTZ, so
// the member can still hold what this set escapes on output.
constexpr TConvertStrKindSet kFieldDelimKinds{cskTZ, cskCH9, cskCH10, cskCH13};

// The type of data set in its row: the code, or "NONE"/"UNKNOWN" for the
// two values without one.
std::string TypeDatasetRowText(enumTypeDataset Type) {
  const auto& info = enumTypeDatasetInfos[Type];
  return std::string(info.Code.empty() ? info.Note : info.Code);
}

// Fmt may hold up to three %d and nothing else; arguments beyond its specifiers are ignored, so
// "%d.%d" with 18 and 2 gives "18.2". Text past 63 characters would be cut.
std::string Format(const char* Fmt, int A, int B = 0, int C = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, Fmt, A, B, C);
  return buf;
}

}  // namespace

// ---- Data set ----------------------------------------------------------------------

TMDDataSet::TMDDataSet() = default;

// Null both for an index out of range and for a child that is not a field, so callers that loop up
// to Count() still have to test the result.
TMDField* TMDDataSet::GetField(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return dynamic_cast<TMDField*>(Items(Index));
}

TMDField* TMDDataSet::FindField(const std::string& AFieldID) const {
  const int i = FindIndex(AFieldID);
  return i < 0 ? nullptr : GetField(i);
}

// The position counts all children, not only fields, and so fits GetField directly. Names are
// compared exactly; with duplicates the first one wins, and -1 means none.
int TMDDataSet::FindIndex(const std::string& AFieldID) const {
  for (int i = 0; i < Count(); ++i)
    if (TMDField* f = GetField(i); f && f->MDName() == AFieldID) return i;
  return -1;
}

// Switches the fields only; the data set's own FEnabled keeps its value.
void TMDDataSet::SetPropFieldEnabled(bool AValue) {
  for (int i = 0; i < Count(); ++i)
    if (TMDField* f = GetField(i)) f->Enabled = AValue;
}

// ---- Requested data set ----------------------------------------------------------

TMDDatasetBase::TMDDatasetBase()
    : fItemInstance(std::make_unique<TMDItemInstance>()),
      fCollectInstances(std::make_unique<TMDCollectInstances>()),
      fCollectTables(std::make_unique<TMDCollectTables>()),
      fCollectIndexes(std::make_unique<TMDCollectIndexes>()) {
  // The captions set below are CFG section paths, of the same form as the DATASET and FIELDS
  // headings that GetResultMetadataInfo writes itself.
  fItemInstance->SetMDName("");
  fItemInstance->SetMDCaption("");
  fItemInstance->RequestInfo().SetMDCaption("OLMDATASETMETADATA\\DATASET\\REQUESTINFO");
  fItemInstance->CollectVars().SetMDCaption("OLMDATASETMETADATA\\DATASET\\VARS");
  fItemInstance->CollectConsts().SetMDCaption("OLMDATASETMETADATA\\DATASET\\CONSTS");
  fItemInstance->CollectRules().SetMDCaption("OLMDATASETMETADATA\\DATASET\\RULES");
  fItemInstance->CollectErrors().SetMDCaption("OLMDATASETMETADATA\\DATASET\\ERRORS");
  fCollectInstances->SetMDCaption("OLMDATASETMETADATA\\DATASET\\INSTANCES");
  fCollectTables->SetMDCaption("OLMDATASETMETADATA\\DATASET\\TABLES");
  fCollectIndexes->SetMDCaption("OLMDATASETMETADATA\\DATASET\\INDEXES");
  // These collections are members held by pointer and are not added as children, so they have to
  // be told their data set separately; the default instance is told by SetDataSet.
  TMDRowCollection::SetOwners(this, {fCollectInstances.get(), fCollectTables.get(), fCollectIndexes.get()});
  fItemInstance->SetDataSet(this);
  // Has to follow the creation of fItemInstance, because Reset writes the caption and the version
  // through it.
  Reset();
}

// Name and caption have their only copy in the default instance. Setting them on the instance, as
// InitRecord does, is therefore the same as setting them here.
std::string TMDDatasetBase::GetMDName() const { return fItemInstance->MDName(); }
void TMDDatasetBase::SetMDName(const std::string& Value) { fItemInstance->SetMDName(Value); }
std::string TMDDatasetBase::GetMDCaption() const { return fItemInstance->MDCaption(); }
void TMDDatasetBase::SetMDCaption(const std::string& Value) { fItemInstance->SetMDCaption(Value); }

// Restores the format settings and empties the caption. The name, the type of data set, the fields
// and the collections are left as they are.
void TMDDatasetBase::Reset() {
  SetMDCaption("");
  fItemInstance->UsingVersion = uvDECISION_MAKING;
  // The defaults are the characters themselves, whereas InitRecord stores escaped text. Code that
  // reads these members can meet both forms.
  DelimRecords = "\r\n";
  DelimFields = "\t";
  DateFormat = "dd.mm.yyyy";
  TimeFormat = "hh:nn:ss.zzz";
  DateTimeFormat = "dd.mm.yyyy hh:nn:ss.zzz";
  DecimalSep = ".";
  PageCode = pcWIN1251;
  CriticalUses = cusGeneral;
  // The work mode belongs to the project: the one that adds a data set
  // sets where it writes (TMDProject::AddNewDatasetBase).
  OutDirect = odrFile;
  FramingValue.clear();
  DelimChangeValue.clear();
}

// The data set owns the new field; the raw pointer is taken before the move and is only lent to
// the caller. As the parent is a TMDDatasetBase, the field starts with the attribute of a
// requested field.
TMDField* TMDDatasetBase::AddField() {
  auto owned = std::make_unique<TMDField>(this);
  TMDField* f = owned.get();
  Add(std::move(owned));
  return f;
}

// Meant for a newly built data set, since fields are appended to those already there. The record
// must outlive this object: MDCommentInfo and CommentCfg point into it and are not copies.
void TMDDatasetBase::InitRecord(const TMDODataset& PRecDS) {
  MDCommentInfo = const_cast<TMDODataset*>(&PRecDS);
  CommentCfg = &PRecDS.Fields();
  // The identifier is new for each build and does not come from the record; the metadata's own Id
  // becomes the name.
  SetId(NewUniqueID());
  fItemInstance->SetMDName(Cp1251ToUtf8(PRecDS.Id));
  fItemInstance->SetMDCaption(Cp1251ToUtf8(PRecDS.Name));
  fItemInstance->UsingVersion = PRecDS.UsingVersion;
  fItemInstance->TypeDataset = PRecDS.TypeDataset;
  DelimRecords = Cp1251ToUtf8(EscapeStr(PRecDS.DelimRecords, kDelimKinds, false));
  DelimFields = Cp1251ToUtf8(EscapeStr(PRecDS.DelimFields, kDelimKinds, false));
  DateFormat = Cp1251ToUtf8(PRecDS.DateFormat);
  TimeFormat = Cp1251ToUtf8(PRecDS.TimeFormat);
  DateTimeFormat = Cp1251ToUtf8(PRecDS.DtTmFormat);
  // The record holds a single character, so a one-character string is made of it before the
  // conversion.
  DecimalSep = Cp1251ToUtf8(std::string(1, PRecDS.DecimalSep));
  PageCode = PRecDS.PageCode;
  CriticalUses = PRecDS.CriticalUses;
  OutDirect = PRecDS.OutDirect();
  FramingValue = Cp1251ToUtf8(PRecDS.FramingValue);
  DelimChangeValue = Cp1251ToUtf8(PRecDS.DelimChangeValue);
  fItemInstance->RequestInfo().InitRecord(PRecDS.RequestInfo());
  for (int i = 0; i < PRecDS.Fields().GetCount(); ++i) AddField()->InitRecord(*PRecDS.Fields().Items(i));
  fItemInstance->CollectVars().InitRecord(PRecDS.Vars());
  fItemInstance->CollectConsts().InitRecord(PRecDS.Consts());
  fItemInstance->CollectRules().InitRecord(PRecDS.Rules());
  fItemInstance->CollectErrors().InitRecord(PRecDS.Errors());
  fCollectInstances->InitRecord(PRecDS.Instances());
  fCollectTables->InitRecord(PRecDS.Tables());
  fCollectIndexes->InitRecord(PRecDS.Indexes());
  IsVirtual = PRecDS.IsVirtual();
}

// The order of the steps is the order of the CFG text: an empty row, section comments, heading,
// attribute comments, the data row, then the subsections. Comments must be added just before the
// row they belong to.
void TMDDatasetBase::GetResultMetadataInfo(TCfgRows& List) const {
  List.emplace_back();
  AddObjComments(List, *this, ecdSect);
  List.emplace_back("OLMDATASETMETADATA\\DATASET");
  AddObjComments(List, *this, ecdAttr);
  const TMDItemInstance& inst = *fItemInstance;
  // A cell is known by its position alone, so an empty value still keeps its place, and adding or
  // moving a cell changes what the row means.
  const std::string cells[] = {
      StdCell(MDName()),
      StdCell(MDCaption()),
      EscapeStrStd(Utf8ToCp1251(enumUsingVersionInfos[inst.UsingVersion].Code)),
      EscapeStrStd(Utf8ToCp1251(TypeDatasetRowText(inst.TypeDataset))),
      EscapeAll(Utf8ToCp1251(DelimRecords)),
      EscapeStr(Utf8ToCp1251(DelimFields), kFieldDelimKinds, false),
      StdCell(DateFormat),
      StdCell(TimeFormat),
      StdCell(DateTimeFormat),
      StdCell(DecimalSep),
      std::string(enumPageCodeInfos[PageCode].Code),
      std::to_string(static_cast<int>(CriticalUses)),
      std::string(enumOutDirectInfos[OutDirect].Code),
      StdCell(FramingValue),
      EscapeAll(Utf8ToCp1251(DelimChangeValue)),
  };
  // Starting from the first cell avoids a leading separator: the fifteen cells are joined by
  // fourteen semicolons.
  std::string row = cells[0];
  for (size_t i = 1; i < std::size(cells); ++i) row += ';' + cells[i];
  List.push_back(row);

  WriteRequestInfoBlock(List, inst.RequestInfo(), "OLMDATASETMETADATA\\DATASET\\REQUESTINFO");
  // Only fields have rows here, whatever else a project file put among them.
  std::vector<const TMDField*> fields;
  // The fields are gathered first because the heading carries their count: three fields give a
  // heading ending in "FIELDS;3". With no fields the whole section, heading included, is left out.
  for (int i = 0; i < CountField(); ++i)
    if (const TMDField* f = GetField(i)) fields.push_back(f);
  if (!fields.empty()) {
    // CommentCfg is set by InitRecord, so a data set made in another way may have none.
    if (CommentCfg) AddCommentText(List, CommentCfg->GetComments(ecdSect));
    List.push_back("OLMDATASETMETADATA\\DATASET\\FIELDS;" + std::to_string(fields.size()));
    for (const TMDField* f : fields) {
      AddObjComments(List, *f, ecdAttr);
      List.push_back(f->ResultMDInfo());
    }
  }
  // The casts give the list one element type; the loop could not deduce it from pointers to
  // different classes. The order of the list is the order of the sections in the CFG.
  for (const TMDRowCollection* c : {static_cast<const TMDRowCollection*>(&inst.CollectVars()),
                                    static_cast<const TMDRowCollection*>(&inst.CollectConsts()),
                                    static_cast<const TMDRowCollection*>(&inst.CollectRules()),
                                    static_cast<const TMDRowCollection*>(&inst.CollectErrors()),
                                    static_cast<const TMDRowCollection*>(fCollectInstances.get()),
                                    static_cast<const TMDRowCollection*>(fCollectTables.get()),
                                    static_cast<const TMDRowCollection*>(fCollectIndexes.get())})
    c->GetResultMetadataInfo(List);
}

// Whatever List held before is dropped. Fields are numbered from 1 by their position among the
// children, so the first gets 1, and the same List is returned to allow chaining.
TExpressionContextFields& TMDDatasetBase::GetExpressionContextFields(TExpressionContextFields& List) const {
  List.Reset();
  const std::string dataId = Utf8ToCp1251(MDName());
  List.IncFieldsSize(CountField());
  for (int i = 0; i < CountField(); ++i)
    if (const TMDField* f = GetField(i))
      List.FieldAdd(dataId, "", Utf8ToCp1251(f->MDName()), i + 1, nullptr, nullptr, nullptr);
  return List;
}

// ---- Field ---------------------------------------------------------------------------

TMDField::TMDField(TMDObj* ParentObj) {
  // The parent is only looked at here, to choose the attribute, and is not stored; AddField
  // attaches the field afterwards with Add. A parent of another class than TMDDatasetBase gives
  // the attribute of an external field.
  if (!ParentObj) throw Exception("Parent is null");
  if (dynamic_cast<TMDDatasetBase*>(ParentObj))
    Add(std::make_unique<TMDFieldAttributeDS>());
  else
    Add(std::make_unique<TMDFieldAttributeDSKO>());
  Reset();
}

// What a requested and an external field have alike.
template <class TRecField>
void TMDField::InitCommon(const TRecField& RecDSField) {
  // Only the address is kept, so the record has to live as long as its comments may be asked for.
  MDCommentInfo = const_cast<TRecField*>(&RecDSField);
  SetMDName(Cp1251ToUtf8(RecDSField.Id));
  SetMDCaption(Cp1251ToUtf8(RecDSField.Name));
  TypeField = RecDSField.TypeField;
  Width = Cp1251ToUtf8(RecDSField.Width);
  WidthRecM = RecDSField.WidthRec.m;
  WidthRecN = RecDSField.WidthRec.n;
  Dimension = RecDSField.Dimension;
  Maska = Cp1251ToUtf8(RecDSField.Maska);
}

// The attribute made by the constructor is replaced by a new one filled from the record, whatever
// kind it was.
void TMDField::InitRecord(const TMDODatasetField& RecDSField) {
  InitCommon(RecDSField);
  IgnoreInDS = RecDSField.IgnoreInDS;
  auto attr = std::make_unique<TMDFieldAttributeDS>();
  attr->InitRecord(RecDSField);
  SetAttributeDS(std::move(attr));
}

void TMDField::InitRecord(const TMDODatasetKOField& RecDSField) {
  InitCommon(RecDSField);
  auto attr = std::make_unique<TMDFieldAttributeDSKO>();
  attr->InitRecord(RecDSField);
  SetAttributeDSKO(std::move(attr));
}

// Clearing first keeps the attribute the only child, which the accessors rely on when they read
// Items(0). Do not hold on to a pointer got from them across this call.
void TMDField::SetAttributeDS(std::unique_ptr<TMDFieldAttributeDS> Attr) {
  Clear();
  Add(std::move(Attr));
}

void TMDField::SetAttributeDSKO(std::unique_ptr<TMDFieldAttributeDSKO> Attr) {
  Clear();
  Add(std::move(Attr));
}

// Two different failures: it throws when the field has no attribute, but returns null when the
// attribute is that of an external field. Callers that may meet either kind must test for null.
TMDFieldAttributeDS* TMDField::AttributeDS() const {
  if (Count() == 0) throw Exception("Ошибка тип поля неопределен");
  return dynamic_cast<TMDFieldAttributeDS*>(Items(0));
}

TMDFieldAttributeDSKO* TMDField::AttributeDSKO() const {
  if (Count() == 0) throw Exception("Ошибка тип поля неопределен");
  return dynamic_cast<TMDFieldAttributeDSKO*>(Items(0));
}

// Null while the field has not been added to a data set.
TMDDataSet* TMDField::ParentDataset() const { return dynamic_cast<TMDDataSet*>(ParMDObj()); }

// Disabled comes first and hides the kind: 10 for a disabled field, else 9 under a requested data
// set and 8 otherwise, also for a field without a parent.
int TMDField::ImageIndex() const {
  if (!Enabled) return 10;
  return dynamic_cast<TMDDatasetBase*>(ParMDObj()) ? 9 : 8;
}

std::string TMDField::WidthRec() const { return Format("%d.%d", WidthRecM, WidthRecN); }

// Text for display, not for the CFG. A real of width 18.2 and dimension 0 reads "Число(18.2):0";
// for integers and strings the digits after the point are not shown.
std::string TMDField::TypeInfo() const {
  switch (TypeField) {
    case tfDATE: return "Дата";
    case tfTIME: return "Время";
    case tfDATETIME: return "Дата и время";
    case tfREAL: return Format("Число(%d.%d):%d", WidthRecM, WidthRecN, Dimension);
    case tfINT: return Format("Целое(%d):%d", WidthRecM, Dimension);
    case tfSTRING: return Format("Строка(%d)", WidthRecM);
    default: return "Неопределенный";
  }
}

std::string TMDField::WidthRowText() const {
  // The CFG's own text ("10" or "10.0") while it still says what the field
  // holds, so that a CFG written back reads the same.
  const char* p = Width.data();
  const char* end = p + Width.size();
  int m = 0, n = 0;
  // from_chars reports failure by its code and does not throw, so empty or non-numeric text simply
  // falls back to the numbers.
  auto [afterM, errM] = std::from_chars(p, end, m);
  if (errM != std::errc() || afterM == p) return WidthRec();
  const char* rest = afterM;
  if (rest != end) {
    if (*rest != '.') return WidthRec();
    // The second number must reach the end of the text: "10.0" passes, "10." and "10.0x" do not.
    auto [afterN, errN] = std::from_chars(rest + 1, end, n);
    if (errN != std::errc() || afterN != end) return WidthRec();
  }
  // With "10" read, n stays 0, so "10" is returned unchanged while the members are 10 and 0. Once
  // WidthRecM is set to 12 the stale text no longer matches and "12.0" is written.
  return m == WidthRecM && n == WidthRecN ? Width : WidthRec();
}

std::string TMDField::ResultMDInfo() const {
  std::string row = std::to_string(ItemIndex() + 1) + ';' + StdCell(MDName()) + ';' + StdCell(MDCaption()) + ';' +
                    TypeFieldRowCode(TypeField) + ';';
  // Each branch must yield width, dimension and mask with exactly two separators, or the attribute
  // cells after them shift. Dates leave all three empty, a string of 20 gives "20;;" and its mask,
  // an integer of width "10" and dimension 0 gives "10;0;" and its mask.
  switch (TypeField) {
    case tfDATE:
    case tfTIME:
    case tfDATETIME: row += ";;"; break;
    case tfSTRING: row += std::to_string(WidthRecM) + ";;" + StdCell(Maska); break;
    // A dimension the CFG left empty is read as -999 and written empty
    // again: the reader refuses the number.
    default:
      row += EscapeStrStd(Utf8ToCp1251(WidthRowText())) + ';' + (Dimension == -999 ? std::string() : std::to_string(Dimension)) + ';' +
             StdCell(Maska);
      break;
  }
  // Reads the child directly because AttributeDS() and AttributeDSKO() throw when there is none;
  // here such a field just ends its row after the mask. No separator is added before the
  // attribute's text.
  if (Count() > 0) {
    if (auto* ds = dynamic_cast<const TMDFieldAttributeDS*>(Items(0)))
      row += ds->GetResultMDInfo();
    else if (auto* ko = dynamic_cast<const TMDFieldAttributeDSKO*>(Items(0)))
      row += ko->GetResultMDInfo();
  }
  return row;
}

// ---- Persistence ------------------------------------------------------------------

struct TMDDataSetAccess {
  // The strings are the persisted names, so renaming one affects existing project files, while a
  // member can be renamed freely. The caption goes through the virtual getter, which for a
  // requested data set reads the default instance.
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&TMDDataSet::FEnabled>("EnabledAccessibilityByOperation"),
      SyProp<&TMDObj::GetMDCaption, &TMDObj::SetMDCaption>("MDCaption"),
  };
};

// Name, version and type have no entry of their own because they belong to fItemInstance, listed
// here as DefaultInstance. CommentCfg is not listed either, so it is not restored with these
// properties.
struct TMDDatasetBaseAccess {
  using A = TMDDatasetBase;
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::fItemInstance>("DefaultInstance"),
      SyProp<&A::fCollectInstances>("CollectInstances"),
      SyProp<&A::fCollectTables>("CollectTables"),
      SyProp<&A::fCollectIndexes>("CollectIndexes"),
      SyProp<&A::DelimRecords>("DelimRecords"),
      SyProp<&A::DelimFields>("DelimFields"),
      SyProp<&A::DateFormat>("DateFormat"),
      SyProp<&A::TimeFormat>("TimeFormat"),
      SyProp<&A::DateTimeFormat>("DateTimeFormat"),
      SyProp<&A::DecimalSep>("DecimalSep"),
      SyEnumProp<&A::PageCode>("PageCode", kPageCodeNames, "enumPageCode"),
      SyEnumProp<&A::CriticalUses>("CriticalUses", kCriticalUsesNames, "enumCriticalUses"),
      SyEnumProp<&A::OutDirect>("OutDirect", kOutDirectNames, "enumOutDirect"),
      SyProp<&A::FramingValue>("FramingValue"),
      SyProp<&A::DelimChangeValue>("DelimChangeValue"),
      SyProp<&A::IsVirtual>("IsVirtual"),
      SyProp<&A::ArchiveNameMatchesDirName>("ArchiveNameMatchesDirName"),
  };
};

// The attribute is missing here because it is a child of the field and not a property.
struct TMDFieldAccess {
  using A = TMDField;
  static constexpr TSyPropInfo kProps[] = {
      SyEnumProp<&A::TypeField>("TypeField", kTypeFieldPropNames, "enumTypeField"),
      SyProp<&A::WidthRecM>("WidthRecM"),
      SyProp<&A::WidthRecN>("WidthRecN"),
      // The width as the CFG wrote it ("10" is not "10.0"), so that a project
      // file gives back the CFG it was made from.
      SyProp<&A::Width>("Width"),
      SyProp<&A::Dimension>("Dimension"),
      SyProp<&A::Maska>("Maska"),
      SyProp<&A::KeyValue>("KeyValue"),
      SyProp<&TMDObj::GetMDCaption, &TMDObj::SetMDCaption>("MDCaption"),
  };
};

// constinit makes these constants ready before any dynamic initialisation, so code that runs at
// start-up can use them in any order.
constinit const TSyClassInfo TMDDataSet::ClassInfo =
    SyClassInfo<TMDDataSet, TMDObj>("TMDDataSet", TMDDataSetAccess::kProps);
constinit const TSyClassInfo TMDDatasetBase::ClassInfo =
    SyClassInfo<TMDDatasetBase, TMDDataSet>("TMDDatasetBase", TMDDatasetBaseAccess::kProps);
constinit const TSyClassInfo TMDField::ClassInfo = SyClassInfo<TMDField, TMDObj>("TMDField", TMDFieldAccess::kProps);

void RegisterDataSetClasses() {
  static const TSyClassInfo* const kClasses[] = {
      &TMDDataSet::ClassInfo,          &TMDDatasetBase::ClassInfo,         &TMDRequestInfo::ClassInfo,
      &TMDField::ClassInfo,            &TMDCollectDS::ClassInfo,           &TMDCollectDSKO::ClassInfo,
      &TMDFieldAttributeDS::ClassInfo, &TMDFieldAttributeDSKO::ClassInfo,  &TMDVar::ClassInfo,
      &TMDConst::ClassInfo,            &TMDRule::ClassInfo,                &TMDError::ClassInfo,
      &TMDCollectVars::ClassInfo,      &TMDCollectConsts::ClassInfo,       &TMDCollectErrors::ClassInfo,
      &TMDCollectRules::ClassInfo,     &TMDCollectTables::ClassInfo,       &TMDItemTable::ClassInfo,
      &TMDCollectTablesFields::ClassInfo, &TMDItemTablesFields::ClassInfo, &TMDCollectIndexes::ClassInfo,
      &TMDItemIndex::ClassInfo,        &TMDCollectIndexKeyExpressions::ClassInfo,
      &TMDItemKeyExpressions::ClassInfo, &TMDCollectInstances::ClassInfo,  &TMDItemInstance::ClassInfo,
      &TMDCollectIndexLinks::ClassInfo, &TMDItemIndexLinks::ClassInfo,     &TMDDatasetOptions::ClassInfo,
      &TMDRowCollection::ClassInfo,    &TMDMasterStepStatus::ClassInfo,    &TMDSessionPatamsMTE::ClassInfo,
      &TMDSessionInfo::ClassInfo};
  // A name already known is skipped, so calling this again, or after another function registered
  // the same class, does no harm; the first registration stays.
  for (const TSyClassInfo* c : kClasses)
    if (!GetSyClass(c->Name)) RegisterSyClass(c);
}

}  // namespace zavek
