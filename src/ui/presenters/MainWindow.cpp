#include "ui/presenters/MainWindow.h"

#include "services/Dialogs.h"
#include "ui/presenters/WorkMode.h"

namespace zavek {

const char* TMainWindowPresenter::GetModeCaption(TMainWindowMode Mode) {
  switch (Mode) {
    case mwmStandard:
      return "Штатная конфигурация";
    case mwmUser:
      return "Пользовательская конфигурация";
    case mwmCarrier:
      return "Контроль носителя";
  }
  return "";
}

void TMainWindowPresenter::SetCaptionToProject(const std::string& Project, TMainWindowMode Mode,
                                               const std::string& Cfg) {
  FCaption = Project + " (" + GetModeCaption(Mode) + " " + Cfg + ")";
}

int TMainWindowPresenter::RunWorkModeCommand() {
  for (;;) {
    std::string chosen;
    const int code = FHooks.ShowWorkModeDialog ? FHooks.ShowWorkModeDialog(chosen) : wmrNone;
    switch (code) {
      case wmrChapterCfg:
      case wmrRequestCfg:
        if (FHooks.LoadCfg && FHooks.LoadCfg(chosen, code == wmrRequestCfg)) {
          FLoadedCfg = chosen;
          return code;
        }
        continue;  // a CFG that failed to load: choose again
      case wmrCarrierControl:
        if (FHooks.StartCarrierControl) FHooks.StartCarrierControl();
        return code;
      case wmrCfgEditor:
        if (FHooks.ShowCfgEditor) FHooks.ShowCfgEditor(chosen);
        continue;
      case wmrMessageConfig:
        if (FHooks.ShowMessageConfigurator) FHooks.ShowMessageConfigurator(chosen);
        continue;
      default:
        return code;
    }
  }
}

bool TMainWindowPresenter::CloseQuery(bool ControlDone) const {
  const std::string title = ControlDone ? "Контроль данных и подготовка наборов завершены."
                                        : "Контроль данных и подготовка наборов не завершены.";
  const std::string text = ControlDone ? "Завершить работу программы?" : "Закрыть приложение?";
  return ShowTaskMessage({}, text, tmkConfirmation, tbYes | tbNo, title) == mrYes;
}

}  // namespace zavek
