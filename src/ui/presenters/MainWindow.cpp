/*
 * Serves the main window with its stored settings, its caption, the choice of work mode and the
 * question before closing. The settings helpers read text values and fall back to defaults when a
 * number cannot be read. The work mode command repeats its dialog until a choice leads somewhere,
 * and reaches the outside through optional hooks.
 */
#include "ui/presenters/MainWindow.h"

#include <charconv>

#include "platform/ProgramLog.h"
#include "services/Dialogs.h"
#include "ui/presenters/PresenterServices.h"
#include "ui/presenters/WorkMode.h"

namespace zavek {

namespace mainwindow_settings {

namespace {
constexpr int kMinTreeWidth = 200;
struct TStoredIntKey {
  const char* Key;
  int Default;
};
constexpr TStoredIntKey kStoredIntKeys[] = {{"Header3s1", 0},   {"Header3s2", 200}, {"Header3s3", 200},
                                            {"Header3s4", 200}, {"Header4s4", 200}, {"WinState", 0}};

// The whole text must be a number: "12a" stops at the letter and gives nothing, as do an empty
// text and a value too large for int.
std::optional<int> ParseStoredInt(const std::string& Text) {
  int value = 0;
  const char* end = Text.data() + Text.size();
  const auto [at, ec] = std::from_chars(Text.data(), end, value);
  if (ec != std::errc() || at != end || Text.empty()) return std::nullopt;
  return value;
}
}  // namespace

std::vector<std::string> SplitStoredList(const std::string& Value) {
  std::vector<std::string> items;
  if (Value.empty()) return items;
  size_t from = 0;
  for (;;) {
    const size_t at = Value.find('?', from);
    items.push_back(Value.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return items;
}

// Items must be free of "?", or SplitStoredList would return them in pieces.
std::string JoinStoredList(const std::vector<std::string>& Items) {
  std::string joined;
  for (size_t i = 0; i < Items.size(); ++i) joined += (i ? "?" : "") + Items[i];
  return joined;
}

// In a panel of 1000, no stored width gives 500 and a stored 900 is cut to 800, leaving 200 for
// the other side. The tree's own minimum is applied last and wins in a narrow panel: 300 gives
// 150, then 100, then 200.
int RestoredLeftTreeWidth(std::optional<int> Stored, int PanelWidth) {
  int width = Stored.value_or(PanelWidth / 2);
  if (width >= PanelWidth) width = PanelWidth - kMinTreeWidth;
  if (PanelWidth - width < kMinTreeWidth) width = PanelWidth - kMinTreeWidth;
  if (width < kMinTreeWidth) width = kMinTreeWidth;
  return width;
}

int StoredInt(ISettings& Settings, const char* Key, int Default) {
  const std::optional<std::string> text = Settings.Read(kSection, Key);
  if (!text) return Default;
  return ParseStoredInt(*text).value_or(Default);
}

bool ApplyRunningVersion(ISettings& Settings, const std::string& Running) {
  const std::string stored = Settings.Read(kSection, "Version").value_or("");
  if (stored == Running) return false;
  LogText("Версия программы изменилась: \"" + stored + "\" -> \"" + Running +
          "\". Настройки, режимы операций и проект сохранены.");
  // Only values that are present but unreadable are replaced; missing keys stay missing and good
  // values stay as they are.
  for (const TStoredIntKey& k : kStoredIntKeys)
    if (const std::optional<std::string> text = Settings.Read(kSection, k.Key); text && !ParseStoredInt(*text))
      Settings.Write(kSection, k.Key, std::to_string(k.Default));
  // Written after the repairs, so if one of them raises, the old version remains stored and the
  // next call tries again.
  Settings.Write(kSection, "Version", Running);
  Settings.Flush();
  return true;
}

}  // namespace mainwindow_settings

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

// Returns only when a configuration has loaded, carrier control was chosen or the dialog gave
// another code. Without a dialog hook the code is wmrNone, which ends the loop.
int TMainWindowPresenter::RunWorkModeCommand() {
  for (;;) {
    std::string chosen;
    const int code = FHooks.ShowWorkModeDialog ? FHooks.ShowWorkModeDialog(chosen) : wmrNone;
    switch (code) {
      case wmrChapterCfg:
      case wmrRequestCfg:
        // A missing LoadCfg hook counts as a failed load, and FLoadedCfg changes only after a
        // successful one.
        if (FHooks.LoadCfg && FHooks.LoadCfg(chosen, code == wmrRequestCfg)) {
          FLoadedCfg = chosen;
          return code;
        }
        continue;  // a CFG that failed to load: choose again
      case wmrCarrierControl:
        if (FHooks.StartCarrierControl) FHooks.StartCarrierControl();
        return code;
      // The editors are side trips: after them the dialog opens again.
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
  // Any answer other than Yes keeps the window open.
  return ShowTaskMessage({}, text, tmkConfirmation, tbYes | tbNo, title) == mrYes;
}

}  // namespace zavek
