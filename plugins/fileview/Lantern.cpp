// The file viewer plug-in's three entries. Only the types of
// plugins/abi/ViewerEntries.h cross, and no exception leaves an entry.
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ViewerWindow.h"

namespace {

// The version note every binary of ours carries: owner "ZAVEK", type 1.
struct TLanternVersionNote {
  uint32_t NameSize, DescSize, Type;
  char Name[8];
  char Desc[12];
};
[[gnu::section(".note.zavek.version"), gnu::used, gnu::aligned(4)]] const TLanternVersionNote kLanternVersionNote = {
    6, sizeof(ZAVEK_LANTERN_VERSION), 1, "ZAVEK", ZAVEK_LANTERN_VERSION};

// The one viewer window of the process.
std::unique_ptr<zavek::lantern::TLanternWindow>& LanternWindow() {
  static std::unique_ptr<zavek::lantern::TLanternWindow> window;
  return window;
}

}  // namespace

using namespace zavek::lantern;

extern "C" {

[[gnu::visibility("default")]] int32_t ShowFiles(uintptr_t, uintptr_t Owner, const char* const* Params, int32_t Count,
                                                  int32_t PageCode) noexcept {
  try {
    // Without the host's GUI application nothing can be shown.
    if (!HasViewerGuiApplication()) return 1;
    std::unique_ptr<TLanternWindow>& window = LanternWindow();
    window = std::make_unique<TLanternWindow>();
    if (Count <= 0 || !Params) return 0;  // prepared and hidden, for FreeForm
    std::vector<std::string> entries;
    for (int32_t i = 0; i < Count; ++i) entries.emplace_back(Params[i] ? Params[i] : "");
    // Whatever happens next, the window goes with the call.
    struct TFreeAtEnd {
      std::unique_ptr<TLanternWindow>& W;
      ~TFreeAtEnd() { W.reset(); }
    } freeAtEnd{window};
    // The host's window as a widget (plugins/abi/ViewerEntries.h).
    auto* owner = reinterpret_cast<QWidget*>(Owner);
    const TViewerRequest request = ParseViewerEntries(entries);
    // Nothing to show without a file: the call returns at once.
    if (request.Files.empty()) return 0;
    try {
      window->Load(request, static_cast<enumPageCode>(PageCode));
    } catch (const std::exception& e) {
      QMessageBox::critical(owner, QStringLiteral("Ошибка"), QString::fromUtf8(e.what()));
      return 1;
    }
    window->ExecModal(owner);
    return 0;
  } catch (...) {
    return 1;
  }
}

[[gnu::visibility("default")]] uintptr_t GetHandleWindow(uintptr_t) noexcept {
  try {
    if (!HasViewerGuiApplication()) return 0;
    if (!LanternWindow()) LanternWindow() = std::make_unique<TLanternWindow>();
    return reinterpret_cast<uintptr_t>(static_cast<QWidget*>(&LanternWindow()->Form()));
  } catch (...) {
    return 0;
  }
}

[[gnu::visibility("default")]] void FreeForm() noexcept {
  try {
    LanternWindow().reset();
  } catch (...) {
  }
}
}
