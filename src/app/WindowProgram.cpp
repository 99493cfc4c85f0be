/*
 * Derives one start mode from the run parameters, names it for messages, and holds the single
 * window program pointer shared by the whole process.
 */
#include "app/WindowProgram.h"

#include "platform/Seam.h"
#include "services/AppParams.h"

namespace zavek {

namespace {
TSeam<IWindowProgram*> gWindowProgram;
}  // namespace

TWindowMode WindowModeOf(const TAppParams& Params) {
  // The order is the precedence: with ExecAUTO and ControlSilens both set, the result is
  // wmAutoWindow or wmNone, never wmConsilens.
  if (Params.Embedding) return wmEmbedding;
  if (Params.ExecAUTO) return Params.ModeSilent ? wmNone : wmAutoWindow;
  // Without a configuration name the edit flag is passed over and the later checks decide.
  if (Params.isCfgEdit && !Params.CfgNameToEdit.empty()) return wmCfgEdit;
  if (Params.ControlSilens) return wmConsilens;
  return wmInteractive;
}

const char* WindowModeName(TWindowMode Mode) {
  switch (Mode) {
    case wmNone: return "none";
    case wmInteractive: return "interactive";
    case wmCfgEdit: return "cfg-edit";
    case wmAutoWindow: return "auto-window";
    case wmConsilens: return "consilens";
    case wmEmbedding: return "embedding";
  }
  return "unknown";
}

IWindowProgram* SetWindowProgram(IWindowProgram* Program) { return gWindowProgram.Exchange(Program); }
IWindowProgram* WindowProgram() { return gWindowProgram.Get(); }

}  // namespace zavek
