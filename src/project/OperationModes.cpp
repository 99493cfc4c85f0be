/*
 * Copies the run settings of a loaded CFG into the project, keeps the output flags in step with
 * the metadata while bound to it, and writes the settings out again as CFG rows. InitRecord makes
 * the binding; Unbind ends it, called by the destructor, by the next InitRecord or by the
 * metadata's own callback before it is destroyed. The property tables at the end tie the fields to
 * their names in the model files, and the output flags are listed there with their getters and
 * setters, so they follow the binding too.
 */
#include "project/OperationModes.h"

#include "metadata/catalog/ReservedErrors.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/StrFormat.h"
#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "services/AppINI.h"
#include "services/AppParams.h"
#include "services/LibraryLoad.h"

namespace zavek {

namespace {

// "ORACLE", "MSSQL", "NONE" or "UNKNOWN".
std::string SUBDText(enumTypeSUBD Kind) {
  // The table is indexed by the enum value itself, so Kind must be one of its entries. An entry
  // without a code gives its note.
  const auto& info = enumTypeSUBDInfos[Kind];
  return std::string(info.Code.empty() ? info.Note : info.Code);
}

// The database kind an OLM workstation's parameters file asks for, when it
// does; a value it does not know is logged and ORACLE taken.
bool OlmSUBDFromParams(enumTypeSUBD& Kind) {
  // Kind is written only when the answer is true; otherwise InitRecord falls back on the CFG's
  // kind. The project asked is the current one, which the modes being filled do not have to belong
  // to.
  TMDProject* project = CurrentProject();
  if (!project || !project->MasterStep().IsWorkAsOLM()) return false;
  TMDAppINIParam* param = AppINIRoot().Params().GetParamByCode(MPR_ZAVEK_OLM_OM_SUBD);
  if (!param || !param->FIsSetted) return false;
  // The match is exact and case-sensitive: "oracle" ends in the last branch, which logs it and
  // still takes ORACLE.
  if (param->ValS == "ORACLE") {
    Kind = tsubdORACLE;
  } else if (param->ValS == "MSSQL") {
    Kind = tsubdMSSQL;
  } else {
    // The block names the project's CFG once its structure is loaded.
    const TMDOMetadata* metadata = project->MDTambrix().Metadata();
    // Without metadata the version stays empty and the log call below gets a null pointer in place
    // of this block.
    const TDeveloperCfg cfg{project->MetadataFileName(), metadata ? metadata->Version : std::string()};
    LogDeveloperInfo(AppErrorInfo(MER_00003) + "\r\n" +
                         StrFormat("Некорректный вид СУБД \"%s\" в файле инициализации. Будет использовано значение "
                                   "по умолчанию \"%s\".",
                                   param->ValS.c_str(), "ORACLE"),
                     {}, false, metadata ? &cfg : nullptr);
    Kind = tsubdORACLE;
  }
  // An unknown value also ends here, so the ORACLE taken for it overrides the kind written in the
  // CFG.
  return true;
}

}  // namespace

// The callback stored in the metadata holds a raw pointer to this object. It has to be removed
// here, or metadata that lives longer would call into a destroyed object.
TMDOperationModes::~TMDOperationModes() { Unbind(); }

// Does nothing when there is no binding, so it can be called repeatedly. Afterwards the output
// flags are read from the project's own copies.
void TMDOperationModes::Unbind() {
  if (!fOperationModes) return;
  fOperationModes->OnBeforeDestroy = nullptr;
  fOperationModes = nullptr;
  MDCommentInfo = nullptr;
}

// The output flags are set in the project's own copies, not through the setters. Bound metadata
// therefore keeps its values, and the getters go on returning those until the binding ends.
void TMDOperationModes::Reset() {
  MaxErrors = 10;
  FFlagGenFile = true;
  TypeSUBD = tsubdORACLE;
  FFlagBadFile = true;
  FFlagNegativeFile = true;
  ParamCotrolHASH = hsGOST2012;
  ParamCotrolLEN = hsLEN256;
  FlagXSDControl = false;
  FlagLogicControl = true;
  FlagDateAddToTime = false;
  ProtocolWarnOn = true;
  ProtocolNesootvOn = true;
  FFlagExtendedStatMsgs = false;
  ProtocolRuleChangedCount = 0;
  ListRuleChanged.clear();
  FProcessPriority = 1;
  fCheckHASHOutputFiles = true;
  for (bool* v : {&ProtokolVar1, &ProtokolVar2, &ProtokolVar3, &ProtokolVar4, &ProtokolVar5, &ProtokolVar6,
                  &ProtokolVar7, &ProtokolVar8})
    *v = true;
  FCurrentPathDSKO.clear();
  ProtocolInformOn = false;
}

namespace {

// An output flag read from the bound metadata (on when its value is the "on"
// value), else from the project's own copy.
template <class E>
bool Followed(const TMDOOperationModes* md, E TMDOOperationModes::*field, E on, bool own) {
  // The pointer to member lets one template serve flags of different enum types. While bound, the
  // own copy is ignored: metadata at "off" with an own copy of true reads as false, and so does
  // any value other than the "on" one.
  return md ? md->*field == on : own;
}
// A changed value is kept and, while bound, given to the metadata.
template <class E>
void SetFollowed(TMDOOperationModes* md, E TMDOOperationModes::*field, E on, E off, bool& own, bool value) {
  // Compared with the value a read gives, not with the own copy. If the metadata says off and the
  // own copy is true, setting true must still reach the metadata; a test against the own copy
  // would drop that write.
  if (value == Followed(md, field, on, own)) return;
  own = value;
  if (md) md->*field = value ? on : off;
}

}  // namespace

// The getter and setter pairs from here on differ only in the member, its on and off constants and
// the own copy. The constants must be of the member's enum type, or the template does not compile.
bool TMDOperationModes::FlagGenFile() const { return Followed(fOperationModes, &TMDOOperationModes::FlagGenFile, fgfSetOn, FFlagGenFile); }
void TMDOperationModes::SetFlagGenFile(bool Value) {
  SetFollowed(fOperationModes, &TMDOOperationModes::FlagGenFile, fgfSetOn, fgfSetOff, FFlagGenFile, Value);
}
bool TMDOperationModes::FlagBadFile() const { return Followed(fOperationModes, &TMDOOperationModes::FlagBadFile, fbfSetOn, FFlagBadFile); }
void TMDOperationModes::SetFlagBadFile(bool Value) {
  SetFollowed(fOperationModes, &TMDOOperationModes::FlagBadFile, fbfSetOn, fbfSetOff, FFlagBadFile, Value);
}
bool TMDOperationModes::FlagExclFile() const { return Followed(fOperationModes, &TMDOOperationModes::FlagExclFile, fxfSetOn, FFlagExclFile); }
void TMDOperationModes::SetFlagExclFile(bool Value) {
  SetFollowed(fOperationModes, &TMDOOperationModes::FlagExclFile, fxfSetOn, fxfSetOff, FFlagExclFile, Value);
}
bool TMDOperationModes::FlagNegativeFile() const { return Followed(fOperationModes, &TMDOOperationModes::FlagNegativeFile, fngSetOn, FFlagNegativeFile); }
void TMDOperationModes::SetFlagNegativeFile(bool Value) {
  SetFollowed(fOperationModes, &TMDOOperationModes::FlagNegativeFile, fngSetOn, fngSetOff, FFlagNegativeFile, Value);
}
// The metadata's member has another name here, FlagHashSum, while the model file keeps the name
// FlagCalcHashSum.
bool TMDOperationModes::FlagCalcHashSum() const { return Followed(fOperationModes, &TMDOOperationModes::FlagHashSum, fhsSetOn, FFlagCalcHashSum); }
void TMDOperationModes::SetFlagCalcHashSum(bool Value) {
  SetFollowed(fOperationModes, &TMDOOperationModes::FlagHashSum, fhsSetOn, fhsSetOff, FFlagCalcHashSum, Value);
}

void TMDOperationModes::SetFlagExtendedStatMsgs(bool Value) {
  // The catalogue is gone through only on a real change. It is shared, not owned by this object,
  // so a switch made here shows wherever its messages are used.
  if (Value == FFlagExtendedStatMsgs) return;
  FFlagExtendedStatMsgs = Value;
  SetReservedSubErrors(ReservedErrors.Items, Value);
}

// Without a binding nothing happens. TypeSUBD keeps its value, and so does the row ResultRow
// builds from it.
void TMDOperationModes::SetMDOSUBDType(enumTypeSUBD Value) {
  if (fOperationModes) fOperationModes->SUBD = Value;
}

void TMDOperationModes::InitRecord(TMDOMetadata& RecMetadata) {
  // Earlier metadata must lose its callback first; otherwise its later destruction would cut the
  // new binding.
  Unbind();
  TMDOOperationModes& md = RecMetadata.OperationModes();
  fOperationModes = &md;
  // Clears fOperationModes before the metadata goes, so that the flag getters never follow a
  // pointer to a destroyed object.
  md.OnBeforeDestroy = [this](TMDOOperationModes&) { Unbind(); };
  MDCommentInfo = &md;

  // The settings come from two sources: the modes written in the CFG and the parameters of this
  // run.
  const TAppParams& p = RecMetadata.RunParams();
  VersionMD = RecMetadata.Version;
  VersionMinMCD = RecMetadata.MinZavekVersion;
  MaxErrors = static_cast<int32_t>(md.ErrorLimit);
  FFlagGenFile = md.FlagGenFile == fgfSetOn;
  // The workstation's parameters file goes first, and the CFG's kind is taken only when that file
  // asks for none. The metadata's own SUBD is not changed, so the two kinds can differ afterwards.
  if (!OlmSUBDFromParams(TypeSUBD)) TypeSUBD = md.SUBD;
  ParamCotrolHASH = md.HashSumGOST;
  ParamCotrolLEN = md.HashSumLEN();
  FlagXSDControl = md.FlagXSDControl == fxsdSetOn;
  FlagLogicControl = md.FlagLogicControl == eflcSetOn;
  FlagDateAddToTime = md.FlagAddDateToTime == efdaSetOn;
  ProtocolNesootvOn = !p.ProtocolNesOff;
  // Either source is enough: a run parameter of true turns extended messages on even when the CFG
  // has them off. The setter is used so that the reserved catalogue follows.
  SetFlagExtendedStatMsgs(p.StatExtendedMessages || md.FlagExtendedStat == fesSetOn);
  FlagReadHeaderEnd = p.ReadEndFileForHeader || md.FlagReadHeaderInEnd == frheSetOn;
  // In mode apmZAVEKTORV without Embedding, warnings are off whatever ProtocolWarnOff says.
  // Otherwise the parameter decides, inverted: ProtocolWarnOff false gives true here.
  ProtocolWarnOn = (p.AppMode() == apmZAVEKTORV && !p.Embedding) ? false : !p.ProtocolWarnOff;
}

// The order of the fields is the row's format, and booleans print as 1 or 0. A new unbound object
// gives a row that starts with 10;1;ORACLE;1;0;0 and, after the two hash codes, ends with
// 0;1;0;1;0;0. The temporary strings live until the call returns, so their c_str pointers hold.
std::string TMDOperationModes::ResultRow() const {
  return StrFormat("%d;%d;%s;%d;%d;%d;%s;%s;%d;%d;%d;%d;%d;%d", MaxErrors, FlagGenFile(), SUBDText(TypeSUBD).c_str(),
                   FlagBadFile(), FlagExclFile(), FlagCalcHashSum(),
                   std::string(enumHashSumGOSTInfos[ParamCotrolHASH].Code).c_str(),
                   std::string(enumHashSumLENInfos[ParamCotrolLEN].Code).c_str(), FlagXSDControl, FlagLogicControl,
                   FlagDateAddToTime, FlagNegativeFile(), FFlagExtendedStatMsgs, FlagReadHeaderEnd);
}

// Appends to AList without clearing it, so sections can be gathered one after another.
void TMDOperationModes::GetResultMetadataInfo(TCfgRows& AList) const {
  AddObjComments(AList, *this, ecdSect);
  AList.emplace_back("OPERATIONMODES");
  AddObjComments(AList, *this, ecdAttr);
  AList.push_back(ResultRow());
  AList.emplace_back();
}

void TMDDBWriteInfo::InitRecord(const TMDOMetadata& RecMetadata) {
  MDCommentInfo = &RecMetadata.DBWriteInfo();
  // The text is copied, so it can be written out after the metadata is gone.
  MetaDB_XML = RecMetadata.DBWriteInfo().MetaDB_XML();
}

void TMDDBWriteInfo::GetResultMetadataInfo(TCfgRows& AList) const {
  // Without a text the whole section is left out, heading and comments included.
  if (MetaDB_XML.empty()) return;
  AddObjComments(AList, *this, ecdSect);
  AList.emplace_back("DBWRITEINFO");
  AddObjComments(AList, *this, ecdAttr);
  AList.push_back(MetaDB_XML);
  AList.emplace_back();
}

namespace {
// The names stand in the order of the enum values, since SyEnumProp is given no other tie between
// the two. A value added to or moved in an enum needs the same change in its array.
constexpr const char* kTypeSUBDNames[] = {"tsubdORACLE", "tsubdMSSQL", "tsubdNONE", "tsubdUNKNOWN"};
constexpr const char* kHashGOSTNames[] = {"hsGOST94", "hsGOST2012", "hsNONE", "hsUNKNOWN"};
constexpr const char* kHashLENNames[] = {"hsLEN256", "hsLEN512", "hsLenNONE", "hsLenUNKNOWN"};
}  // namespace

struct TMDOperationModesAccess {
  using A = TMDOperationModes;
  // The quoted names are what the model files hold, so renaming one breaks the match with files
  // already written. Fields missing from the table, such as ListRuleChanged and FProcessPriority,
  // are not saved through it.
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::MaxErrors>("MaxErrors"),
      SyProp<&A::FlagGenFile, &A::SetFlagGenFile>("FlagGenFile"),
      SyEnumProp<&A::TypeSUBD>("TypeSUBD", kTypeSUBDNames, "enumTypeSUBD"),
      SyProp<&A::FlagBadFile, &A::SetFlagBadFile>("FlagBadFile"),
      SyProp<&A::FlagExclFile, &A::SetFlagExclFile>("FlagExclFile"),
      SyProp<&A::FlagNegativeFile, &A::SetFlagNegativeFile>("FlagNegativeFile"),
      SyProp<&A::FlagCalcHashSum, &A::SetFlagCalcHashSum>("FlagCalcHashSum"),
      SyEnumProp<&A::ParamCotrolHASH>("ParamCotrolHASH", kHashGOSTNames, "enumHashSumGOST"),
      SyEnumProp<&A::ParamCotrolLEN>("ParamCotrolLEN", kHashLENNames, "enumHashSumLEN"),
      SyProp<&A::FlagXSDControl>("FlagXSDControl"),
      SyProp<&A::FlagLogicControl>("FlagLogicControl"),
      SyProp<&A::FlagDateAddToTime>("FlagDateAddToTime"),
      SyProp<&A::ProtocolWarnOn>("ProtocolWarnOn"),
      SyProp<&A::ProtocolNesootvOn>("ProtocolNesootvOn"),
      SyProp<&A::FlagExtendedStatMsgs, &A::SetFlagExtendedStatMsgs>("FlagExtendedStatMsgs"),
      SyProp<&A::FlagReadHeaderEnd>("FlagReadHeaderEnd"),
      SyProp<&A::ProtocolRuleChangedCount>("ProtocolRuleChangedCount"),
      SyProp<&A::VersionMD>("VersionMD", tkLString),
      SyProp<&A::VersionMinMCD>("VersionMinMCD", tkLString),
      SyProp<&A::ProtokolVar1>("ProtokolVar1"),
      SyProp<&A::ProtokolVar2>("ProtokolVar2"),
      SyProp<&A::ProtokolVar3>("ProtokolVar3"),
      SyProp<&A::ProtokolVar4>("ProtokolVar4"),
      SyProp<&A::ProtokolVar5>("ProtokolVar5"),
      SyProp<&A::ProtokolVar6>("ProtokolVar6"),
      SyProp<&A::ProtokolVar7>("ProtokolVar7"),
      SyProp<&A::ProtokolVar8>("ProtokolVar8"),
      SyProp<&A::PathForArchEXE>("PathForArchEXE"),
      SyProp<&A::ParamRunArchEXE>("ParamRunArchEXE"),
      SyProp<&A::ParamRunUnArchEXE>("ParamRunUnArchEXE"),
      SyProp<&A::CurrentPathDSKO, &A::SetCurrentPathDSKO>("CurrentPathDSKO"),
      SyProp<&A::ProtocolInformOn>("ProtocolInformOn"),
  };
};

// constinit makes the compiler reject anything but constant initialisation, so other static
// objects can use this record whatever their order of construction.
constinit const TSyClassInfo TMDOperationModes::ClassInfo =
    SyClassInfo<TMDOperationModes, TMDObj>("TMDOperationModes", TMDOperationModesAccess::kProps);

namespace {
constexpr TSyPropInfo kDBWriteInfoProps[] = {
    SyProp<&TMDDBWriteInfo::MetaDB_XML>("MetaDB_XML", tkLString),
};
}  // namespace

constinit const TSyClassInfo TMDDBWriteInfo::ClassInfo =
    SyClassInfo<TMDDBWriteInfo, TMDObj>("TMDDBWriteInfo", kDBWriteInfoProps);

}  // namespace zavek
