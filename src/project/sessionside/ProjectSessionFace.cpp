/*
 * Forwards the session's project calls to a TMDProject. The face holds the project by reference
 * and does not own it, so the project must outlive the object that MakeProjectSessionFace returns.
 */
#include "project/sessionside/ProjectSessionFace.h"

#include "project/Project.h"

namespace zavek {

namespace {

class TProjectSessionFace final : public ISessionProject {
 public:
  explicit TProjectSessionFace(TMDProject& Project) : FProject(Project) {}
  bool CheckHashInSession(bool Value) override { return FProject.CheckHashInSession(Value); }
  // A static call: the held project plays no part in the description.
  std::string GetOperationDescr(TMDEOperation& Operation) override { return TMDProject::GetOperationDescr(Operation); }
  bool IsWorkWithCarrier() override { return FProject.MasterStep().IsWorkWithCarrier(); }
  void CalcResult(const TRunContext& Run) override { FProject.CalcResult(Run); }

 private:
  TMDProject& FProject;
};

}  // namespace

std::unique_ptr<ISessionProject> MakeProjectSessionFace(TMDProject& Project) {
  return std::make_unique<TProjectSessionFace>(Project);
}

}  // namespace zavek
