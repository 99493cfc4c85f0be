#pragma once
// Where the user stands in the start wizard and how the session was started;
// kept in Project.xml so that a restarted program resumes at the same step.
#include <cstdint>
#include <string>

#include "metadata/model/MDOSession.h"
#include "vocabulary/MDObj.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDMasterStepStatus : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDMasterStepStatus() { Reset(); }

  // The session level and the completed-task count survive a reset.
  void Reset() override;
  // Another level starts the wizard over at its first page after the start.
  void UpdateAppMode(enumSessionType Value);

  bool IsWorkAsKO() const { return SessionType == stLvlKO; }
  bool IsWorkAsOLM() const { return SessionType == stLvlOLM; }
  bool IsWorkAsTORV() const { return SessionType == stLvlTORV; }
  bool IsWorkWithCarrier() const { return StartMode == smAddCarrierByZAVEK; }

  const std::string& PathCfg() const { return FPathCfg; }
  void SetPathCfg(const std::string& Value) {
    if (FPathCfg != Value) FPathCfg = Value;
  }
  // Only a session started on a carrier has one.
  std::string PathCarrier() const { return IsWorkWithCarrier() ? FPathCarrier : std::string(); }
  void SetPathCarrier(const std::string& Value) { FPathCarrier = Value; }

  enumSessionType SessionType = stLvlKO;
  enumStartMode StartMode = smNone;
  int32_t PageIndex = 0;
  bool IsRunControl = false;
  int32_t NumberOfCompletedTasks = 0;

 private:
  friend struct TMDMasterStepStatusAccess;
  std::string FPathCfg;
  std::string FPathCarrier;
};

}  // namespace zavek
