#include "metadata/model/MDODataset.h"

#include <utility>

#include "Common/kernel/EscapeCodec.h"
#include "metadata/catalog/AttributeKeys.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"
#include "services/AppParams.h"

namespace zavek {

namespace {

IDatasetSectionsDialog* gSectionsDialog = nullptr;

void PrepFormat(std::string_view mask, TDateTimeFormat& record, TDTFormatType kind) {
  std::string error;
  if (!PrepareDateTimeFormat(mask, &record, kind, error)) throw Exception(error);
}

void Append(TFormNotices& out, TFormNotices more) { out.insert(out.end(), more.begin(), more.end()); }

constexpr const char* kNodeAttributes[15] = {
    attrKey_ODSMD_DS_01, attrKey_ODSMD_DS_02, attrKey_ODSMD_DS_03, attrKey_ODSMD_DS_04, attrKey_ODSMD_DS_05,
    attrKey_ODSMD_DS_06, attrKey_ODSMD_DS_07, attrKey_ODSMD_DS_08, attrKey_ODSMD_DS_09, attrKey_ODSMD_DS_10,
    attrKey_ODSMD_DS_11, attrKey_ODSMD_DS_12, attrKey_ODSMD_DS_13, attrKey_ODSMD_DS_14, attrKey_ODSMD_DS_15};

// The escaped delimiters the editor offers.
constexpr const char* kRecordDelims[] = {"@^&\\r\\n", "\\r\\n", ";", "\\", "\\t", "\\r", "\\n"};
constexpr const char* kFieldDelims[] = {"$~#\\t", ";", "\\", "\\t", "\\r", "\\n"};

bool LoadsDatabase(enumOutDirect d) { return d == odrDB || d == odrAll || d == odrDBAll || d == odrDBStandAlone; }

// A "code - caption" list with a last item "<Отсутствует>" for the NONE value.
template <class Row, size_t N, class E>
TEditControlDescr ListWithAbsent(const TEditControlDescr& base, const Row (&rows)[N], E value, E none) {
  TEditControlDescr d = EnumListControl(base, rows, value, TRowLabel::CodeAndNote);
  d.Items.push_back({To8("<Отсутствует>"), static_cast<int64_t>(none)});
  if (value == none) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
  return d;
}

TEditControlDescr DelimList(TEditControlDescr d, const char* const* items, size_t n, const std::string& current) {
  const std::string escaped = EscapeStr(current, {}, false);
  for (size_t i = 0; i < n; ++i) {
    d.Items.push_back({items[i], static_cast<int64_t>(i)});
    if (escaped == items[i]) d.ItemIndex = static_cast<int32_t>(i);
  }
  if (d.ItemIndex < 0) d.Text = escaped;
  return d;
}

class TCMDODataSet final : public IMDODataSet {
 public:
  explicit TCMDODataSet(TMDODataset& ds) : D(ds) {}
  int16_t GetSaveBadDataToFile() const override { return D.SaveBadDataToFile ? -1 : 0; }
  void SetSaveBadDataToFile(int16_t v) override { D.SaveBadDataToFile = v != 0; }
  std::string GetID() const override { return MsgText(D.Id); }
  void SetID(std::string_view v) override { D.Id = To8(v); }
  int16_t GetSaveExcludedDataToFile() const override { return D.SaveExcludedDataToFile ? -1 : 0; }
  void SetSaveExcludedDataToFile(int16_t v) override { D.SaveExcludedDataToFile = v != 0; }
  int16_t IsVirtual() const override { return D.IsVirtual() ? -1 : 0; }

 private:
  TMDODataset& D;
};

class TCMDODatasets final : public IMDODataSets {
 public:
  explicit TCMDODatasets(TMDODatasets& list) : L(list) {}
  int32_t GetCount() const override { return L.GetCount(); }
  std::shared_ptr<IMDODataSet> GetItems(int32_t index) const override { return L.Items(index)->Com(); }

 private:
  TMDODatasets& L;
};

}  // namespace

IDatasetSectionsDialog* SetDatasetSectionsDialog(IDatasetSectionsDialog* dialog) {
  return std::exchange(gSectionsDialog, dialog);
}

// ---- TMDODataset

TMDODataset::TMDODataset(TCommentedObject* owner, const TAppParams& params)
    : TCommentedAtt(owner), fRunParams(params) {
  Init();
  fConsts = std::make_unique<TMDOConsts>(this);
  fVars = std::make_unique<TMDOVars>(this);
  fRules = std::make_unique<TMDORules>(this);
  fFields = std::make_unique<TMDODatasetFields>(this);
  fRequestInfo = std::make_unique<TMDORequestInfo>(this);
  fErrors = std::make_unique<TMDOErrors>(this);
  fInstances = std::make_unique<TMDODatasetInstances>(this);
  fIndexes = std::make_unique<TMDOIndexes>(this);
  fTables = std::make_unique<TMDOTables>(this);
}

TMDODataset::~TMDODataset() {
  fCom.reset();
  fVars.reset();
  fConsts.reset();
  fRules.reset();
  fFields.reset();
  fRequestInfo.reset();
  fErrors.reset();
  fInstances.reset();
  fIndexes.reset();
  fTables.reset();
}

TMDODatasets* TMDODataset::Parent() const { return dynamic_cast<TMDODatasets*>(Owner()); }

int32_t TMDODataset::GetIndex() const {
  const TMDODatasets* list = Parent();
  return list ? list->IndexOf(this) : -1;
}

void TMDODataset::Init() {
  Id.clear();
  Name.clear();
  UsingVersion = uvNONE;
  TypeDataset = tdNONE;
  DelimRecords.clear();
  DelimFields.clear();
  DateFormat.clear();
  TimeFormat.clear();
  DtTmFormat.clear();
  DecimalSep = FormatSettings().DecimalSeparator;
  PageCode = pcWIN1251;
  CriticalUses = cusGeneral;
  FramingValue.clear();
  DelimChangeValue.clear();
  DelimFields4Out.clear();
  DateFormat4Out.clear();
  TimeFormat4Out.clear();
  DtTmFormat4Out.clear();
  DateTimeFormatClear(&DateFormatRec);
  DateTimeFormatClear(&TimeFormatRec);
  DateTimeFormatClear(&DtTmFormatRec);
  DateOraclePrefix.clear();
  DateMSSQLPrefix.clear();
  NormDelimArr.clear();
  NormDelimLenArr.clear();
  for (std::string* t : {&OutORACLEFieldIsNepredDateActFmt, &OutORACLEFieldIsNepredTimeActFmt,
                         &OutORACLEFieldIsNepredDateTimeActFmt, &OutORACLEFieldIsNepredNumberActSep,
                         &OutMSSQLFieldIsNepredDateActFmt, &OutMSSQLFieldIsNepredTimeActFmt,
                         &OutMSSQLFieldIsNepredDateTimeActFmt, &OutMSSQLFieldIsNepredNumberActSep})
    t->clear();
  for (int32_t* n : {&OutORACLEFieldIsNepredDateActFmtLen, &OutORACLEFieldIsNepredTimeActFmtLen,
                     &OutORACLEFieldIsNepredDateTimeActFmtLen, &OutORACLEFieldIsNepredNumberActSepLen,
                     &OutMSSQLFieldIsNepredDateActFmtLen, &OutMSSQLFieldIsNepredTimeActFmtLen,
                     &OutMSSQLFieldIsNepredDateTimeActFmtLen, &OutMSSQLFieldIsNepredNumberActSepLen})
    *n = 0;
  // Stored directly: the save flags are not touched.
  fOutDirect = NewDataSetOutDirect(fRunParams.AppMode());
}

void TMDODataset::InitDefault() {
  Init();
  DateFormat = "dd.mm.yyyy";
  TimeFormat = "hh:nn:ss.zzz";
  DtTmFormat = "dd.mm.yyyy hh:nn:ss.zzz";
  if (DecimalSep == '\0') DecimalSep = '.';
  DelimRecords = "\r\n";
  DelimFields = "\t";
}

void TMDODataset::SetOutDirect(enumOutDirect value) {
  if (value == fOutDirect) return;
  fOutDirect = value;
  if (value == odrDB && fRunParams.Embedding) return;
  SaveBadDataToFile = false;
  SaveExcludedDataToFile = false;
}

void TMDODataset::Assign_Attr(const TMDODataset* src) {
  if (!src) return;
  Id = src->Id;
  Name = src->Name;
  UsingVersion = src->UsingVersion;
  TypeDataset = src->TypeDataset;
  DelimRecords = src->DelimRecords;
  DelimFields = src->DelimFields;
  DateFormat = src->DateFormat;
  TimeFormat = src->TimeFormat;
  DtTmFormat = src->DtTmFormat;
  DelimFields4Out = src->DelimFields4Out;
  DateFormat4Out = src->DateFormat4Out;
  TimeFormat4Out = src->TimeFormat4Out;
  DtTmFormat4Out = src->DtTmFormat4Out;
  DecimalSep = src->DecimalSep;
  PageCode = src->PageCode;
  CriticalUses = src->CriticalUses;
  SetOutDirect(src->fOutDirect);
  FramingValue = src->FramingValue;
  DelimChangeValue = src->DelimChangeValue;
  // Last, so that the reset in SetOutDirect does not lose them.
  SaveBadDataToFile = src->SaveBadDataToFile;
  SaveExcludedDataToFile = src->SaveExcludedDataToFile;
}

void TMDODataset::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDODataset*>(&source);
  if (!src || src == this) return;
  TCommentedAtt::Assign(source);
  Init();
  Assign_Attr(src);
  fRequestInfo->Assign(*src->fRequestInfo);
  fFields->Assign(*src->fFields);
  fVars->Assign(*src->fVars);
  fConsts->Assign(*src->fConsts);
  fRules->Assign(*src->fRules);
  fErrors->Assign(*src->fErrors);
  fInstances->Assign(*src->fInstances);
  fTables->Assign(*src->fTables);
  fIndexes->Assign(*src->fIndexes);
}

void TMDODataset::Prep() {
  try {
    PrepFormat(DateFormat, DateFormatRec, dtftDate);
    PrepFormat(TimeFormat, TimeFormatRec, dtftTime);
    PrepFormat(DtTmFormat, DtTmFormatRec, dtftDtTm);
    DecimalSepArr[static_cast<unsigned char>(DecimalSep)] = true;
    for (int32_t i = 0; i < fFields->GetCount(); ++i) {
      TMDODatasetField* f = fFields->Items(i);
      f->PRecDataset = this;
      f->Prep();
    }
    fVars->Prep();
    fConsts->Prep();
    fRules->Prep(fVars.get());
    fErrors->Prep();
    fInstances->Prep();
    MarkVariableMessagesInformational(*fVars, *fErrors);
    fTables->Prep();
    fIndexes->Prep();
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой подготовки загружаемого набора \"%s\" к выполнению.", MsgText(Id).c_str()));
  }
}

std::shared_ptr<IMDODataSet> TMDODataset::Com() {
  if (!fCom) fCom = std::make_shared<TCMDODataSet>(*this);
  return fCom;
}

void ApplyOutDirectAttr(std::string_view atrVal, TMDODataset* target) {
  try {
    if (!target) throw Exception("Не указан объект.");
    if (!atrVal.empty()) target->SetOutDirect(StrToOutDirect(atrVal));
    if (target->RunParams().AppMode() == apmZAVEKKO) target->SetOutDirect(odrFile);
    if (target->OutDirect() == odrAll) target->SetOutDirect(odrDBAll);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой разбора и присвоения атрибута \"%s\". Версия процедуры: 1.",
                           AttrTitle(attrKey_ODSMD_DS_13).c_str()));
  }
}

std::string TMDODataset::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) {
    if (index == 0) return Id;
    return index >= 1 && index <= 15 ? AttrTitle8(kNodeAttributes[index - 1]) : std::string();
  }
  if (column != 1) return std::string();
  switch (index) {
    case 1: return Id;
    case 2: return Name;
    case 3: return To8(enumUsingVersionInfos[UsingVersion].Code);
    case 4: return To8(enumTypeDatasetInfos[TypeDataset].Code);
    case 5: return EscapeStr(DelimRecords, {}, false);
    case 6: return EscapeStr(DelimFields, {}, false);
    case 7: return DateFormat;
    case 8: return TimeFormat;
    case 9: return DtTmFormat;
    case 10: return std::string(1, DecimalSep);
    case 11: return To8(enumPageCodeInfos[PageCode].Code);
    case 12: return To8(enumCriticalUsesInfos[CriticalUses].Note);
    case 13: return To8(enumOutDirectInfos[fOutDirect].Code);
    case 14: return EscapeStr(FramingValue, {}, false);
    case 15: return EscapeStr(DelimChangeValue, {}, false);
    default: return std::string();
  }
}

std::optional<TEditControlDescr> TMDODataset::AddControlEdit(int32_t index) {
  switch (index) {
    case 3: return ListWithAbsent(CreateComboBox(), enumUsingVersionInfos, UsingVersion, uvNONE);
    case 4: return ListWithAbsent(CreateComboBox(), enumTypeDatasetInfos, TypeDataset, tdNONE);
    case 5: return DelimList(CreateComboBox(), kRecordDelims, std::size(kRecordDelims), DelimRecords);
    case 6: return DelimList(CreateComboBox(), kFieldDelims, std::size(kFieldDelims), DelimFields);
    case 11: return EnumListControl(CreateComboBox(), enumPageCodeInfos, PageCode, TRowLabel::CodeAndNote);
    case 12: return EnumListControl(CreateComboBox(), enumCriticalUsesInfos, CriticalUses, TRowLabel::CodeAndNote);
    case 13: return EnumListControl(CreateComboBox(), enumOutDirectInfos, fOutDirect, TRowLabel::CodeAndNote);
    case 1: case 2: case 7: case 8: case 9: case 10: case 14: case 15: {
      TEditControlDescr d = CreateEdit();
      d.Text = index == 14 ? FramingValue : index == 15 ? DelimChangeValue : SetValuesToTree(1, index);
      return d;
    }
    default: return std::nullopt;
  }
}

void TMDODataset::SetValueFromTree(int32_t index, std::string_view t) {
  switch (index) {
    case 1: Id = std::string(t); return;
    case 2: Name = std::string(t); return;
    case 3:
      if (auto* row = RowByText(t, enumUsingVersionInfos, &TenumUsingVersionInfo::Code, TCaseFold::Latin))
        UsingVersion = row->Kind;
      return;
    case 4:
      if (auto* row = RowByText(t, enumTypeDatasetInfos, &TenumTypeDatasetInfo::Code, TCaseFold::Exact))
        TypeDataset = row->Kind;
      return;
    case 5: DelimRecords = UnEscapeStr(t, {}); return;
    case 6: DelimFields = UnEscapeStr(t, {}); return;
    case 7: DateFormat = std::string(t); return;
    case 8: TimeFormat = std::string(t); return;
    case 9: DtTmFormat = std::string(t); return;
    case 10:
      if (!t.empty()) DecimalSep = t.front();
      return;
    case 11:
      if (auto* row = RowByText(t, enumPageCodeInfos, &TenumPageCodeInfo::Code, TCaseFold::Exact)) PageCode = row->Kind;
      return;
    case 12:
      if (auto* row = RowByText(t, enumCriticalUsesInfos, &TenumCriticalUsesInfo::Note, TCaseFold::Exact))
        if (row->Kind == cusGeneral || row->Kind == cusUserSet) CriticalUses = row->Kind;
      return;
    case 13:
      if (auto* row = RowByText(t, enumOutDirectInfos, &TenumOutDirectInfo::Code, TCaseFold::Latin))
        if (row->Kind != odrDBStandAlone) SetOutDirect(row->Kind);
      return;
    case 14: FramingValue = std::string(t); return;
    case 15: DelimChangeValue = std::string(t); return;
    default: return;
  }
}

void TMDODataset::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  for (int32_t i = 1; i <= 15; ++i) AddTreeNode(tree, node, i, AttrTitle8(kNodeAttributes[i - 1]), this);
  fRequestInfo->AddVirtualNode(tree, node);
  // The parts are shown when they hold something.
  if (fFields->GetCount()) fFields->AddVirtualNode(tree, node);
  if (fVars->GetCount()) fVars->AddVirtualNode(tree, node);
  if (fConsts->GetCount()) fConsts->AddVirtualNode(tree, node);
  if (fRules->GetCount()) fRules->AddVirtualNode(tree, node);
  if (fErrors->GetCount()) fErrors->AddVirtualNode(tree, node);
  if (fInstances->GetCount()) fInstances->AddVirtualNode(tree, node);
  if (fTables->GetCount()) fTables->AddVirtualNode(tree, node);
  if (fIndexes->GetCount()) fIndexes->AddVirtualNode(tree, node);
}

void TMDODataset::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  menuItem.Items.push_back({ClassRow()->DeleteCaption, 0, {}, ClassRow()->DeleteImage});
  menuItem.Items.push_back({"-", -1, {}, -1});
  menuItem.Items.push_back({"Добавить секцию переменных", ncVars, {}, -1, fVars->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию констант", ncConsts, {}, -1, fConsts->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию правил", ncRules, {}, -1, fRules->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию сообщений", ncErrors, {}, -1, fErrors->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию полей", ncFields, {}, -1, fFields->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию экземпляров", ncInstances, {}, -1, fInstances->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию индексов", ncIndex, {}, -1, fIndexes->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию таблиц", ncTables, {}, -1, fTables->GetCount() == 0});
}

TFormNotices TMDODataset::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TFormNotices out;
  const int32_t tag = menuItem.Command;
  switch (tag) {
    case 0: out.push_back({TFormNotice::kDeleteRequest, this, ClassRow()->Notice}); break;
    case ncVars: {
      auto* added = fVars->Add();
      added->Id = fVars->AddedItemId();
      break;
    }
    case ncRules: {
      auto* added = fRules->Add();
      added->ID = fRules->AddedItemId();
      break;
    }
    case ncFields: {
      auto* added = fFields->Add();
      added->Id = fFields->AddedItemId();
      break;
    }
    case ncErrors: {
      const int32_t before = fErrors->GetCount();
      fErrors->Add()->ErrorCode = before;
      break;
    }
    case ncConsts: {
      auto* added = fConsts->Add();
      added->Id = fConsts->AddedItemId();
      break;
    }
    case ncIndex: {
      auto* added = fIndexes->Add();
      added->Id = fIndexes->AddedItemId();
      break;
    }
    case ncTables: {
      auto* added = fTables->Add();
      added->Id = fTables->AddedItemId();
      break;
    }
    case ncInstances: {
      auto* added = fInstances->Add();
      added->ID = fInstances->AddedItemId();
      break;
    }
    default: break;
  }
  if ((tag >= ncVars && tag <= ncTables) || tag == ncConsts) out.push_back({TFormNotice::kItemAdded, this, tag});
  Append(out, TCommentedAtt::DoPopUpMenuCommand(menuItem));
  return out;
}

// ---- TMDODatasets

TMDODatasets::TMDODatasets(TCommentedObject* owner, const TAppParams& params)
    : TMDOList(owner), fRunParams(params) {}

TMDODataset* TMDODatasets::Add() { return fItems.Append(std::make_unique<TMDODataset>(this, fRunParams)); }

std::unique_ptr<TMDODataset> TMDODatasets::Del(int32_t index) {
  if (index < 0 || index > GetCount()) throw Exception(StrFormat("Индекс элемента выходит за границы списка %d.", index));
  return fItems.Delete(index);
}

TMDODataset* TMDODatasets::DSByID(std::string_view id, TOptionFindByStrIdSet options) const {
  try {
    for (const auto& ds : fItems)
      if (IdMatches(ds->Id, id, options)) return ds.get();
    if (options.Contains(fbsExceptionIfNull))
      throw Exception(StrFormat("Не найден загружаемый набор с идентификатором \"%s\".", MsgText(id).c_str()));
    return nullptr;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой поиска ЗНД с идентификатором \"%s\".", MsgText(id).c_str()));
  }
}

int32_t TMDODatasets::DSIndexOf(const TMDODataset* ds, TOptionFindByStrIdSet options) const {
  try {
    const int32_t idx = IndexOf(ds);
    if (idx == -1 && options.Contains(fbsExceptionIfNull))
      throw Exception(StrFormat("Не найден загружаемый набор с идентификатором \"%s\".",
                                ds ? MsgText(ds->Id).c_str() : ""));
    return idx;
  } catch (...) {
    RaiseWrapped("Сбой поиска ЗНД.");
  }
}

bool TMDODatasets::FindConstByID(std::string_view dsId, std::string_view constId) const {
  const TMDODataset* ds = DSByID(dsId);
  return ds && ds->FindConstByID(constId);
}

std::string TMDODatasets::GetDSName() const {
  std::string out;
  for (const auto& ds : fItems) out += ",\"" + ds->Id + "\"";
  return out.empty() ? out : out.substr(1);
}

bool TMDODatasets::GetOutDirectForBD() const {
  for (const auto& ds : fItems)
    if (LoadsDatabase(ds->OutDirect())) return true;
  return false;
}

void TMDODatasets::Assign(const TCommentedObject& source) { AssignItems<TMDODatasets>(source); }

std::shared_ptr<IMDODataSets> TMDODatasets::Com() {
  if (!fCom) fCom = std::make_shared<TCMDODatasets>(*this);
  return fCom;
}

void TMDODatasets::Prep() {
  try {
    for (const auto& ds : fItems) ds->Prep();
  } catch (...) {
    RaiseWrapped("Сбой подготовки ЗНД-х для выполнения.");
  }
}

void TMDODatasets::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 2, "DATASETS", this);
  for (const auto& ds : fItems) {
    if (ds->IsVirtual()) continue;
    ds->AddVirtualNode(tree, AddTreeNode(tree, own, 0, ds->Id, ds.get()));
  }
}

std::string TMDODatasets::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) {
    if (index == 1) return To8("Версия");
    if (index == 2) return "DATASETS";
    if (index == 3) return To8("Минимальная версия ЗавеК");
    return std::string();
  }
  const auto* root = dynamic_cast<const IMetadataVersions*>(Owner());
  if (column != 1 || !root) return std::string();
  return index == 1 ? root->MetadataVersion() : index == 3 ? root->MetadataMinZavekVersion() : std::string();
}

TFormNotices TMDODatasets::DoPopUpMenuCommand(const TMenuItemDescr&) {
  TFormNotices out;
  std::vector<uint8_t> sections;
  if (!gSectionsDialog || !gSectionsDialog->SelectDatasetSections(sections)) return out;
  TMDODataset* ds = Add();
  ds->Id = AddedItemId();
  out.push_back({TFormNotice::kItemAdded, this, ClassRow()->Notice});
  for (uint8_t tag : sections) {
    if (tag == 0) continue;
    TMenuItemDescr item;
    item.Command = tag;
    Append(out, ds->DoPopUpMenuCommand(item));
  }
  return out;
}

}  // namespace zavek
