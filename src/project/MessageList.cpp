#include "project/MessageList.h"

#include "Common/kernel/EscapeCodec.h"
#include "metadata/catalog/MDOErrors.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "project/DataSet.h"
#include "rules/RuleParser.h"

namespace zavek {

// ---- Messages ---------------------------------------------------------------------

void TMDError::InitError(const TMDOError& AError) {
  MDCommentInfo = const_cast<TMDOError*>(&AError);
  CodeError = AError.ErrorCode;
  Description = Cp1251ToUtf8(AError.Description);
  HintCorrection = Cp1251ToUtf8(AError.HintCorrect);
  CriticalErrorESD = AError.CriticalESD();
  CriticalErrorEVI = AError.CriticalEVI;
  CriticalErrorESD2 = AError.CriticalESD2;
  CriticalErrorEVI2 = AError.CriticalEVI2;
  LevelLogESD = AError.LogLevelESD;
  LevelLogEVI = AError.LogLevelEVI;
}

std::string TMDError::GetResultMDInfo(int Npp) const {
  const auto critical = [](enumErrorCriticalLevel v) {
    return v == eclInformation ? std::string() : std::to_string(static_cast<int>(v));
  };
  std::string r = std::to_string(Npp) + ';' + std::to_string(CodeError) + ';' +
                  StdCell(Description) + ';' + StdCell(HintCorrection);
  // The main and alternative criticality of each kind stand together.
  for (enumErrorCriticalLevel v : {CriticalErrorESD, CriticalErrorESD2, CriticalErrorEVI, CriticalErrorEVI2})
    r += ';' + critical(v);
  r += ';' + std::to_string(static_cast<int>(LevelLogESD) + 1);
  r += ';' + std::to_string(static_cast<int>(LevelLogEVI) + 1);
  return r;
}

TMDError* TMDCollectErrors::GetError(int Index) const { return ItemAs<TMDError>(Index); }

TMDError* TMDCollectErrors::AddNewErrorIncreaseCode(int32_t StartCodeError, bool Increase) {
  int32_t code = StartCodeError;
  const auto taken = [this](int32_t c) {
    for (int i = 0; i < Count(); ++i)
      if (TMDError* e = GetError(i); e && e->CodeError == c) return true;
    return false;
  };
  while (Increase && taken(code)) ++code;
  auto owned = std::make_unique<TMDError>();
  TMDError* e = owned.get();
  e->CodeError = code;
  Add(std::move(owned));
  return e;
}

void TMDCollectErrors::InitRecord(const TMDOErrors& RecErrors) {
  Clear();
  MDCommentInfo = const_cast<TMDOErrors*>(&RecErrors);
  for (const auto& e : RecErrors.Items()) AddNewError()->InitError(*e);
}

void TMDCollectErrors::GetResultMetadataInfo(TCfgRows& List) const {
  WriteItemRows(List, [](const TMDObj& Item, int Npp) {
    return static_cast<const TMDError&>(Item).GetResultMDInfo(Npp);
  });
}

TMDCollectErrors* TMDError::GetParentCollectError() const { return dynamic_cast<TMDCollectErrors*>(ParMDObj()); }

TMDCollectRules* TMDCollectErrors::GetCollectRulesFromParent() const {
  auto* inst = dynamic_cast<TMDItemInstance*>(ParMDObj());
  return inst ? &inst->CollectRules() : nullptr;
}

void TMDCollectErrors::ResetListConnectField() {
  for (int i = 0; i < Count(); ++i)
    if (TMDError* e = GetError(i)) e->ListConnectField.clear();
}

void TMDCollectErrors::ExecuteActualizationListConnectField() {
  TMDDatasetBase* ds = nullptr;
  TMDItemInstance* inst = nullptr;
  for (TMDObj* p = ParMDObj(); p && !(ds && inst); p = p->ParMDObj()) {
    if (!ds) ds = dynamic_cast<TMDDatasetBase*>(p);
    if (!inst) inst = dynamic_cast<TMDItemInstance*>(p);
  }
  if (!ds || !inst) throw Exception("Ошибка инициализации Parent объектов");
  TExpressionContextFields fields;
  TExpressionContextDesigner designer;
  designer.Fields = ds->GetExpressionContextFields(fields);
  designer.Vars = inst->CollectVars().ArrVarsNames();
  designer.Consts = inst->CollectConsts().ArrConstsNames();
  const TMDCollectRules& rules = inst->CollectRules();
  for (int i = 0; i < Count(); ++i) {
    TMDError* e = GetError(i);
    if (!e) continue;
    e->ListConnectField.clear();
    for (int r = 0; r < rules.Count(); ++r) {
      const TMDRule* rule = rules.GetRule(r);
      if (!rule || rule->CodeError != e->CodeError) continue;
      TExpressionSprDesigner spr;
      // A rule the analysis cannot read adds nothing; the others still do.
      try {
        if (!ExpressionSprDesignerBuild(Utf8ToCp1251(rule->Pravilo), &designer, &spr, false)) continue;
      } catch (const std::exception&) {
        continue;
      }
      for (const auto& f : spr.Fields) e->ListConnectField.insert(Cp1251ToUtf8(f.FieldId));
    }
  }
}

namespace {
constexpr const char* kCriticalNames[] = {"eclRulePredupr", "eclContinue", "eclRowSkeep",   "eclStopOper",
                                          "eclInformation", "eclSkipFile", "eclNONE",       "eclUNKNOWN"};
constexpr const char* kLogLevelNames[] = {"llDECISION_MAKING", "llSPECIFICATION", "llDEVELOPER", "llNONE",
                                          "llUNKNOWN"};
constexpr TSyPropInfo kErrorProps[] = {
    SyProp<&TMDError::CodeError>("CodeError"),
    SyProp<&TMDError::Description>("Description"),
    SyProp<&TMDError::HintCorrection>("HintCorrection"),
    SyEnumProp<&TMDError::CriticalErrorESD>("CriticalErrorESD", kCriticalNames, "enumErrorCriticalLevel"),
    SyEnumProp<&TMDError::CriticalErrorEVI>("CriticalErrorEVI", kCriticalNames, "enumErrorCriticalLevel"),
    SyEnumProp<&TMDError::CriticalErrorESD2>("CriticalErrorESD2", kCriticalNames, "enumErrorCriticalLevel"),
    SyEnumProp<&TMDError::CriticalErrorEVI2>("CriticalErrorEVI2", kCriticalNames, "enumErrorCriticalLevel"),
    SyEnumProp<&TMDError::LevelLogESD>("LevelLogESD", kLogLevelNames, "enumLogLevel"),
    SyEnumProp<&TMDError::LevelLogEVI>("LevelLogEVI", kLogLevelNames, "enumLogLevel"),
};
}  // namespace

constinit const TSyClassInfo TMDError::ClassInfo = SyClassInfo<TMDError, TMDObj>("TMDError", kErrorProps);
constinit const TSyClassInfo TMDCollectErrors::ClassInfo =
    SyClassInfo<TMDCollectErrors, TMDRowCollection>("TMDCollectErrors");

}  // namespace zavek
