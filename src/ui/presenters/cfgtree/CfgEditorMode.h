#pragma once
// The program as a CFG editor (the "-LCE" start), while this lives: the run
// parameters say so (apmZAVEKTORV, which the editor's checks and captions
// read), and the program log is "CFGLOG.LOG" of the program folder, so an
// editing session never mixes its lines into the control runs' log. The log
// goes back to its former file when this goes.
//
//   TCfgEditorMode mode(Params);     // before the editor's window is made
#include <string>

namespace zavek {

class TAppParams;

class TCfgEditorMode {
 public:
  explicit TCfgEditorMode(TAppParams& Params);
  ~TCfgEditorMode();
  TCfgEditorMode(const TCfgEditorMode&) = delete;
  TCfgEditorMode& operator=(const TCfgEditorMode&) = delete;

 private:
  std::string FLogBefore;
};

}  // namespace zavek
