#include "project/MasterStepStatus.h"

namespace zavek {

void TMDMasterStepStatus::Reset() {
  PageIndex = 0;
  StartMode = smNone;
  IsRunControl = false;
  FPathCfg.clear();
  FPathCarrier.clear();
}

void TMDMasterStepStatus::UpdateAppMode(enumSessionType Value) {
  if (Value == SessionType) return;
  SessionType = Value;
  StartMode = smNone;
  PageIndex = 1;
}

namespace {
constexpr const char* kSessionTypeNames[] = {"stLvlKO", "stLvlOLM", "stLvlTORV"};
constexpr const char* kStartModeNames[] = {"smNone", "smDefault3462", "smAddFolder", "smAddCarrierByZAVEK"};
}  // namespace

struct TMDMasterStepStatusAccess {
  using A = TMDMasterStepStatus;
  static constexpr TSyPropInfo kProps[] = {
      SyEnumProp<&A::SessionType>("SessionType", kSessionTypeNames, "enumSessionType"),
      SyEnumProp<&A::StartMode>("StartMode", kStartModeNames, "enumStartMode"),
      SyProp<&A::PageIndex>("PageIndex"),
      SyProp<&A::IsRunControl>("IsRunControl"),
      SyProp<&A::FPathCfg>("PathCfg"),
      SyProp<&A::NumberOfCompletedTasks>("NumberOfCompletedTasks"),
  };
};

constinit const TSyClassInfo TMDMasterStepStatus::ClassInfo =
    SyClassInfo<TMDMasterStepStatus, TMDObj>("TMDMasterStepStatus", TMDMasterStepStatusAccess::kProps);

}  // namespace zavek
