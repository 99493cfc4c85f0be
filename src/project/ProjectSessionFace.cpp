#include "project/ProjectSessionFace.h"

#include "project/Project.h"

namespace zavek {

namespace {

class TProjectSessionFace final : public ISessionProject {
 public:
  explicit TProjectSessionFace(TMDProject& Project) : FProject(Project) {}
  bool CheckHashInSession(bool Value) override { return FProject.CheckHashInSession(Value); }
  // The operation description comes with the output-info update; until then
  // the session names operations by their own identifiers.
  std::string GetOperationDescr(TMDEOperation&) override { return {}; }
  bool IsWorkWithCarrier() override { return FProject.MasterStep().IsWorkWithCarrier(); }

 private:
  TMDProject& FProject;
};

}  // namespace

std::unique_ptr<ISessionProject> MakeProjectSessionFace(TMDProject& Project) {
  return std::make_unique<TProjectSessionFace>(Project);
}

}  // namespace zavek
