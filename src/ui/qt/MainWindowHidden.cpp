#include "ui/qt/MainWindowHidden.h"

#include <memory>

#include "app/ApplicationInit.h"
#include "platform/Path.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"
#include "ui/presenters/run/MainWindowHiddenHost.h"
#include "ui/qt/InputHashWindow.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/RunControlPage.h"

namespace zavek {

int RunMainWindowHidden(const std::string& JobFile, TMDApplicationInit* App) {
  // The start-up leaves the application object to the window's mode; a host
  // that made one keeps it.
  std::unique_ptr<TMDApplicationInit> own;
  TMDApplicationInit* app = App;
  if (!app) {
    own = std::make_unique<TMDApplicationInit>();
    own->Init(true);
    app = own.get();
  }
  int status = 0;
  {
    // Never shown: no work-mode dialog, no start-up questions.
    TMainWindow4 window(*app);
    window.SetWorkModeAtFirstShow(false);
    TMainWindowHiddenHost::THooks hooks;
    hooks.ShowHashErrors = [](TInputHash& List) { return ShowInputHashWindow(List, {}, false, 1); };
    // The control step is the control page's run, with its checks before the
    // run and its clean-up after it; the hidden switches keep it unattended.
    hooks.RunControl = [&window] { return RunLogicControlFromWindow(window); };
    TMainWindowHiddenHost host(window, window.Application(), window.Params(), ExtractFilePath(JobFile),
                               std::move(hooks));
    status = RunHiddenJob(JobFile, host);
  }
  return status;
}

int RunMainWindowHidden(TAppParams& Params, TMDApplicationInit* App) {
  return RunMainWindowHidden(Params.ZavekINIFile, App);
}

}  // namespace zavek
