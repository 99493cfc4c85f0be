#include "project/MessageList.h"

#include "Common/kernel/EscapeCodec.h"
#include "metadata/catalog/MDOErrors.h"
#include "platform/Cp1251.h"

namespace zavek {

void AddObjComments(TCfgRows& List, const TMDObj& Obj, enumCommentDest Dest) {
  if (Obj.MDCommentInfo) AddCommentText(List, Obj.MDCommentInfo->GetComments(Dest));
}

void AddCommentText(TCfgRows& List, const std::string& Text) {
  if (!Text.empty()) List.push_back(Text);
}

void TMDRowCollection::WriteItemRows(TCfgRows& List,
                                     const std::function<std::string(const TMDObj&, int)>& Row) const {
  if (Count() == 0) return;
  List.emplace_back();
  AddObjComments(List, *this, ecdSect);
  List.push_back(Utf8ToCp1251(MDCaption()) + ';' + std::to_string(Count()));
  for (int i = 0; i < Count(); ++i) {
    const TMDObj* item = Items(i);
    if (!item) continue;
    AddObjComments(List, *item, ecdAttr);
    List.push_back(Row(*item, i + 1));
  }
}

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

TMDError* TMDCollectErrors::GetError(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return dynamic_cast<TMDError*>(Items(Index));
}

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
  MDCommentInfo = const_cast<TMDOErrors*>(&RecErrors);
  for (const auto& e : RecErrors.Items()) AddNewError()->InitError(*e);
}

void TMDCollectErrors::GetResultMetadataInfo(TCfgRows& List) const {
  WriteItemRows(List, [](const TMDObj& Item, int Npp) {
    return static_cast<const TMDError&>(Item).GetResultMDInfo(Npp);
  });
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

constinit const TSyClassInfo TMDRowCollection::ClassInfo = SyClassInfo<TMDRowCollection, TMDObj>("TMDRowCollection");
constinit const TSyClassInfo TMDError::ClassInfo = SyClassInfo<TMDError, TMDObj>("TMDError", kErrorProps);
constinit const TSyClassInfo TMDCollectErrors::ClassInfo =
    SyClassInfo<TMDCollectErrors, TMDRowCollection>("TMDCollectErrors");

}  // namespace zavek
