#include "project/FileSetting.h"

#include <algorithm>

#include "Common/kernel/EscapeCodec.h"
#include "Common/Sy/SyRegistry.h"
#include "Common/Sy/SyTreeNode.h"
#include "metadata/model/MDOFileSettings.h"
#include "platform/Cp1251.h"
#include "vocabulary/CommentedObject.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

namespace {

constexpr const char* kPageCodeNames[] = {"pcWIN1251", "pcDOS866", "pcUTF16LE", "pcUTF16BE",
                                          "pcUTF8",    "pcNONE",   "pcUNKNOWN"};
constexpr const char* kFileNameTemplNames[] = {"fntLSOZ", "fntLSOs", "fntLSOp", "fntKTFL",
                                               "fntClnt", "fntCtBk", "fntNONE", "fntUNKNOWN"};

constexpr const char* kItemMaskOB = "ItemMaskOB";
constexpr const char* kItemMaskVO = "ItemMaskVO";
constexpr const char* kItemDateFormat = "ItemDateFormat";
constexpr const char* kItemTimeFormat = "ItemTimeFormat";
constexpr const char* kItemDateTimeFormat = "ItemDateTimeFormat";

// Only characters up to the blank: a mask of spaces or control characters
// names no file.
bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

const char* Flag(bool b) { return b ? "1" : "0"; }

// The CFG code of the vocabulary; UTF-16 big-endian has none in a CFG.
std::string PageCodeText(enumPageCode Code) {
  if (Code > pcUNKNOWN || Code == pcUTF16BE) return {};
  return std::string(enumPageCodeInfos[Code].Code);
}

// A tag equal to the reader's default is written empty.
std::string TagText(const std::string& Tag, std::string_view Default) {
  return Tag == Default ? std::string() : EscapeStrStd(Tag);
}

}  // namespace

struct TMDFileSettingAccess {
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&TMDFileSetting::FFileMask>("FileMask", tkLString),
      SyEnumProp<&TMDFileSetting::fPageCode>("PageCode", kPageCodeNames),
      SyProp<&TMDFileSetting::fDelimFields>("DelimFields", tkLString),
      SyProp<&TMDFileSetting::fDelimRecords>("DelimRecords", tkLString),
      SyProp<&TMDFileSetting::FSkeepHeaderRows>("SkeepHeaderRows"),
      SyProp<&TMDFileSetting::FHeaderPos>("HeaderPos"),
      SyProp<&TMDFileSetting::fDecimalSep>("DecimalSep", tkLString),
      SyProp<&TMDFileSetting::FFormatDef>("FormatDef", tkLString),
      SyProp<&TMDFileSetting::FFileName>("FileName", tkLString),
      SyProp<&TMDFileSetting::FRegExParser>("RegExParser"),
      SyProp<&TMDFileSetting::fPhysicalIntegrity>("PhysicalIntegrity"),
      SyProp<&TMDFileSetting::fLogicalIntegrity>("LogicalIntegrity"),
      SyProp<&TMDFileSetting::GetPhysicalIntegrityOB, &TMDFileSetting::SetPhysicalIntegrityOB>(
          "PhysicalIntegrityOB"),
      SyProp<&TMDFileSetting::GetLogicalIntegrityOB, &TMDFileSetting::SetLogicalIntegrityOB>("LogicalIntegrityOB"),
      SyProp<&TMDFileSetting::GetPhysicalIntegrityVO, &TMDFileSetting::SetPhysicalIntegrityVO>(
          "PhysicalIntegrityVO"),
      SyProp<&TMDFileSetting::GetLogicalIntegrityVO, &TMDFileSetting::SetLogicalIntegrityVO>("LogicalIntegrityVO"),
      SyEnumProp<&TMDFileSetting::FFileNameTmpl>("FileNameTmpl", kFileNameTemplNames),
      SyProp<&TMDFileSetting::FTableTagName>("TableTagName", tkLString),
      SyProp<&TMDFileSetting::FRowTagName>("RowTagName", tkLString),
      SyProp<&TMDFileSetting::FXSDFiles>("XSDFiles", tkLString),
      SyProp<&TMDFileSetting::fAllowQuotedFields>("AllowQuotedFields"),
      SyProp<&TMDFileSetting::fQuoteChars>("QuoteChars", tkLString),
      SyProp<&TMDFileSetting::fMDBlockTagName>("MDBlockTagName", tkLString),
  };
};

constinit const TSyClassInfo TMDFileSettingsAdd::ClassInfo =
    SyClassInfo<TMDFileSettingsAdd, TMDObj>("TMDFileSettingsAdd");
constinit const TSyClassInfo TMDFileSetting::ClassInfo =
    SyClassInfo<TMDFileSetting, TMDObj>("TMDFileSetting", TMDFileSettingAccess::kProps);

// ---- TMDFileSettingsAdd -----------------------------------------------------------

void TMDFileSettingsAdd::InitRecord(TMDOFileSettingsDOP& RecFileSettingAdd) {
  MDCommentInfo = &RecFileSettingAdd;
  if (RecFileSettingAdd.Items.empty()) return;
  fPhysicalIntegrity = RecFileSettingAdd.PhysControl == fpcControlOn;
  fLogicalIntegrity = RecFileSettingAdd.LogicControl == flcControlOn;
  for (const auto& Item : RecFileSettingAdd.Items) AddMask(Item->FileMask, Item.get());
}

void TMDFileSettingsAdd::GetResultMetadataInfo(TCfgRows& AList, const std::string& Sect) const {
  if (fListMasks.empty()) return;
  AddObjComments(AList, *this, ecdSect);
  const auto Written = std::count_if(fListMasks.begin(), fListMasks.end(),
                                     [](const TMask& m) { return !IsBlank(m.Text); });
  AList.push_back(Sect + ";" + std::to_string(Written) + ";" + Flag(fPhysicalIntegrity) + ";" +
                  Flag(fLogicalIntegrity));
  int Npp = 0;
  for (const TMask& m : fListMasks) {
    if (IsBlank(m.Text)) continue;
    if (m.Item) AddCommentText(AList, m.Item->GetComments(ecdAttr));
    AList.push_back(std::to_string(++Npp) + ";" + EscapeStrStd(m.Text));
  }
}

// ---- TMDFileSetting ---------------------------------------------------------------

TMDFileSetting::TMDFileSetting() { Reset(); }

std::string TMDFileSetting::DatasetKOName() const {
  // The external data set's class lives above this file; it is known here
  // by its registered name only.
  TMDObj* Owner = ParMDObj();
  if (!Owner) return {};
  for (TSyClass c = Owner->ClassType(); c; c = c->Parent)
    if (std::string_view(c->Name) == "TMDDataSetKO") return Owner->MDName();
  return {};
}

void TMDFileSetting::Reset() {
  fFileSettingsOB->Reset();
  fFileSettingsVO->Reset();
  FFileMask.clear();
  FFileNameTmpl = fntNONE;
  fPageCode = pcWIN1251;
  fDelimFields = "\\t";
  fDelimRecords = "\\r\\n";
  FSkeepHeaderRows = 1;
  FHeaderPos = 1;
  fDateFormat = {"dd.mm.yyyy"};
  fTimeFormat = {"hh:nn:ss.zzz"};
  fDateTimeFormat = {"dd.mm.yyyy hh:nn:ss.zzz"};
  FFileName.clear();
  fDecimalSep = ".";
  FRegExParser = false;
  FFormatDef.clear();
  fPhysicalIntegrity = true;
  fLogicalIntegrity = true;
  FTableTagName.clear();
  FRowTagName.clear();
  FXSDFiles.clear();
  fAllowQuotedFields = false;
  fQuoteChars.clear();
}

void TMDFileSetting::InitRecord(TMDOFileSetting& Rec) {
  Reset();
  MDCommentInfo = &Rec;
  FFileMask = Rec.FileMask;
  FFileNameTmpl = Rec.FileNameTmpl;
  fPageCode = Rec.GetPageCode();
  constexpr TConvertStrKindSet kControls{cskCH9, cskCH10, cskCH13};
  fDelimFields = EscapeStr(Rec.DelimFields, kControls, false);
  fDelimRecords = EscapeStr(Rec.DelimRecords, kControls, false);
  FSkeepHeaderRows = Rec.SkeepHeaderRows;
  FHeaderPos = Rec.HeaderPos;
  fDecimalSep = DecimalSepA_ToStr(Rec.DecimalSepA);
  FFormatDef = Rec.FormatDef;
  FRegExParser = Rec.FormatDefOn == fdoSetOn;
  fPhysicalIntegrity = Rec.PhysControl == fpcControlOn;
  fLogicalIntegrity = Rec.LogicControl == flcControlOn;
  FTableTagName = Rec.TableTagName();
  FRowTagName = Rec.RowTagName;
  fMDBlockTagName = Rec.MDBlockName;
  FXSDFiles = Rec.XSDFileNamesList();
  fAllowQuotedFields = Rec.AllowQuotedFields == efqfSetOn;
  fQuoteChars = Rec.QuoteChars;
  fDateFormat = Rec.DateFormatA;
  fTimeFormat = Rec.TimeFormatA;
  fDateTimeFormat = Rec.DtTmFormatA;
  fFileSettingsOB->InitRecord(Rec.FileSettingsOB());
  fFileSettingsVO->InitRecord(Rec.FileSettingsVO());
}

bool TMDFileSetting::IsGroupFilesExists(enumTypeMask ATypeMask) const {
  switch (ATypeMask) {
    case tmOB: return fFileSettingsOB->MaskCount() > 0;
    case tmVO: return fFileSettingsVO->MaskCount() > 0;
    default: return false;
  }
}

void TMDFileSetting::GetResultMetadataInfo(TCfgRows& List) const {
  AddObjComments(List, *this, ecdAttr);
  const std::vector<std::string> Fields = {
      EscapeStrStd(DatasetKOName()),
      EscapeStrStd(FFileMask),
      EscapeStrStd(Utf8ToCp1251(enumFileNameTemplInfos[std::min(FFileNameTmpl, fntUNKNOWN)].Code)),
      PageCodeText(fPageCode),
      EscapeStrStd(fDelimFields),
      EscapeStrStd(fDelimRecords),
      std::to_string(FSkeepHeaderRows) + "." + std::to_string(FHeaderPos),
      EscapeStrStd(TCommentedObject::JoinValueList(fDateFormat)),
      EscapeStrStd(TCommentedObject::JoinValueList(fTimeFormat)),
      EscapeStrStd(TCommentedObject::JoinValueList(fDateTimeFormat)),
      EscapeStrStd(fDecimalSep),
      Flag(FRegExParser),
      EscapeStrStd(FFormatDef),
      Flag(fPhysicalIntegrity),
      Flag(fLogicalIntegrity),
      TagText(FTableTagName, "Table"),
      TagText(FRowTagName, "Rec"),
      EscapeStrStd(FXSDFiles),
      Flag(fAllowQuotedFields),
      EscapeStrStd(fQuoteChars),
      EscapeStrStd(fMDBlockTagName),
  };
  std::string Row;
  for (size_t i = 0; i < Fields.size(); ++i) Row += (i ? ";" : "") + Fields[i];
  List.push_back(std::move(Row));
  fFileSettingsOB->GetResultMetadataInfo(List, "DATAFILEMETADATA\\FILESETTINGS\\FILESOB");
  fFileSettingsVO->GetResultMetadataInfo(List, "DATAFILEMETADATA\\FILESETTINGS\\FILESVO");
}

void TMDFileSetting::SaveItemsToTree(ISyTreeNode& Node) {
  TMDObj::SaveItemsToTree(Node);
  for (const auto& m : fFileSettingsOB->fListMasks) Node.AddParam(kItemMaskOB, TSyValue::FromAnsi(m.Text));
  for (const auto& m : fFileSettingsVO->fListMasks) Node.AddParam(kItemMaskVO, TSyValue::FromAnsi(m.Text));
  for (const auto& s : fDateFormat) Node.AddParam(kItemDateFormat, TSyValue::FromAnsi(s));
  for (const auto& s : fTimeFormat) Node.AddParam(kItemTimeFormat, TSyValue::FromAnsi(s));
  for (const auto& s : fDateTimeFormat) Node.AddParam(kItemDateTimeFormat, TSyValue::FromAnsi(s));
}

void TMDFileSetting::LoadItemsFromTree(ISyTreeNode& Node) {
  TMDObj::LoadItemsFromTree(Node);
  fFileSettingsOB->fListMasks.clear();
  fFileSettingsVO->fListMasks.clear();
  fDateFormat.clear();
  fTimeFormat.clear();
  fDateTimeFormat.clear();
  for (int i = 0; i < Node.GetParamsCount(); ++i) {
    const std::string& Name = Node.GetParamName(i);
    const auto Text = [&] { return Node.GetParamValueRef(i).AsAnsiText(); };
    if (Name == kItemMaskOB) fFileSettingsOB->AddMask(Text());
    else if (Name == kItemMaskVO) fFileSettingsVO->AddMask(Text());
    else if (Name == kItemDateFormat) fDateFormat.push_back(Text());
    else if (Name == kItemTimeFormat) fTimeFormat.push_back(Text());
    else if (Name == kItemDateTimeFormat) fDateTimeFormat.push_back(Text());
  }
}

namespace {
const TSyClassInfo* const kClasses[] = {&TMDFileSettingsAdd::ClassInfo, &TMDFileSetting::ClassInfo};
}  // namespace

void RegisterFileSettingClasses() {
  for (const TSyClassInfo* c : kClasses)
    if (!GetSyClass(c->Name)) RegisterSyClass(c);
}

void UnRegisterFileSettingClasses() {
  for (const TSyClassInfo* c : kClasses)
    if (GetSyClass(c->Name) == c) UnRegisterSyClass(c);
}

}  // namespace zavek
