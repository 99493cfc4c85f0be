/*
 * Answers the protocols' switches from the project that is current at each call; nothing is kept
 * between calls.
 */
#include "ui/presenters/run/ProjectReportApplication.h"

#include "project/OperationModes.h"
#include "project/Project.h"

namespace zavek {

// Without a project the switches answer as a new project's do.

bool TProjectReportApplication::IsWorkWithCarrier() {
  // An empty FCurrent counts as no project, since calling an empty std::function would throw
  // std::bad_function_call; the other switches do the same.
  TMDProject* p = FCurrent ? FCurrent() : nullptr;
  return p && p->MasterStep().IsWorkWithCarrier();
}

bool TProjectReportApplication::ProtocolNesootvOn() {
  TMDProject* p = FCurrent ? FCurrent() : nullptr;
  return p ? p->OperationModes().ProtocolNesootvOn : true;
}

bool TProjectReportApplication::ProtocolWarnOn() {
  TMDProject* p = FCurrent ? FCurrent() : nullptr;
  return p ? p->OperationModes().ProtocolWarnOn : true;
}

bool TProjectReportApplication::ProtocolInformOn() {
  TMDProject* p = FCurrent ? FCurrent() : nullptr;
  return p ? p->OperationModes().ProtocolInformOn : false;
}

}  // namespace zavek
