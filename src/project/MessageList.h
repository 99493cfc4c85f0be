#pragma once
// The message descriptions of a data-set instance: the code a rule raises,
// its text, the correction hint, the criticalities and protocol levels.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "project/RowCollection.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDOError;
class TMDOErrors;
class TMDCollectErrors;
class TMDCollectRules;

class TMDError : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDError() { SetMDCaption("Описание сообщения об ошибке"); }

  void InitError(const TMDOError& AError);
  // The row after the number: code, texts, criticalities, levels.
  std::string GetResultMDInfo(int Npp) const;

  int32_t CodeError = 0;
  std::string Description;
  std::string HintCorrection;
  enumErrorCriticalLevel CriticalErrorESD = eclRulePredupr, CriticalErrorEVI = eclRulePredupr,
                         CriticalErrorESD2 = eclRulePredupr, CriticalErrorEVI2 = eclRulePredupr;
  enumLogLevel LevelLogESD = llDECISION_MAKING, LevelLogEVI = llDECISION_MAKING;
  // The fields the rules raising this message read; refreshed by the
  // collection, not saved.
  std::set<std::string> ListConnectField;

  TMDCollectErrors* GetParentCollectError() const;
};

class TMDCollectErrors : public TMDRowCollection {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDError* GetError(int Index) const;
  void InitRecord(const TMDOErrors& RecErrors);
  TMDError* AddNewError() { return AddNewErrorIncreaseCode(0, false); }
  // The first code from StartCodeError up that no message holds yet.
  TMDError* AddNewErrorIncreaseCode(int32_t StartCodeError) { return AddNewErrorIncreaseCode(StartCodeError, true); }
  void GetResultMetadataInfo(TCfgRows& List) const override;

  // The rules of the owning instance, or nullptr.
  TMDCollectRules* GetCollectRulesFromParent() const;
  void GetListConnectFieldFromRule(int32_t CodeError, std::vector<std::string>& LS) const {
    (void)CodeError;
    (void)LS;
  }
  void ResetListConnectField();
  // Every message's field list from the rules of the instance above that
  // raise it; without a requested data set and an instance above the
  // collection it raises and leaves the lists as they were.
  void ExecuteActualizationListConnectField();

 private:
  TMDError* AddNewErrorIncreaseCode(int32_t StartCodeError, bool Increase);
};

}  // namespace zavek
