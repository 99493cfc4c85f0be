/*
 * Puts the program into editor mode and moves its log to another file for one object's lifetime,
 * stopping the log before each change of file name.
 */
#include "ui/presenters/cfgtree/CfgEditorMode.h"

#include "platform/FileIO.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"

namespace zavek {

TCfgEditorMode::TCfgEditorMode(TAppParams& Params) {
  Params.SetAppMode(apmZAVEKTORV);
  LogStop();
  FLogBefore = TZavekLog::Program().MainFileName();
  TZavekLog::Program().SetMainFileName(ProgramFolder() + "CFGLOG.LOG");
  LogStart();
}

TCfgEditorMode::~TCfgEditorMode() {
  LogStop();
  TZavekLog::Program().SetMainFileName(FLogBefore);
}

}  // namespace zavek
