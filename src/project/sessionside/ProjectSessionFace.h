#pragma once
// The project as the control session sees it (the session's project seam).
#include <memory>

#include "session/SessionSeams.h"

namespace zavek {

class TMDProject;

std::unique_ptr<ISessionProject> MakeProjectSessionFace(TMDProject& Project);

}  // namespace zavek
