// The statistics plug-in's three entries. Nothing but the interfaces of
// plugins/abi/StatOperations.h leaves the library, and no exception does.
#include <cstdint>
#include <memory>

#include "StatInterfaces.h"
#include "StatModel.h"
#include "StatWindow.h"

namespace {

// The version note every binary of ours carries: owner "ZAVEK", type 1. The
// program refuses a statistics plug-in older than its minimum.
struct TOrreryVersionNote {
  uint32_t NameSize, DescSize, Type;
  char Name[8];
  char Desc[12];
};
[[gnu::section(".note.zavek.version"), gnu::used, gnu::aligned(4)]] const TOrreryVersionNote kOrreryVersionNote = {
    6, sizeof(ZAVEK_ORRERY_VERSION), 1, "ZAVEK", ZAVEK_ORRERY_VERSION};

}  // namespace

using namespace zavek::orrery;

extern "C" {

[[gnu::visibility("default")]] IStatOperations* GetOperationsClass(uintptr_t, uintptr_t, const char* Path) noexcept {
  try {
    // Windows only under the program's GUI application, on its GUI thread.
    SetStatWindowMaker(&MakeQtStatWindow);
    auto* ops = new TCStatOperations(std::make_unique<TStatOperations>(Path ? Path : ""));
    ops->ShowStatWindow(1, 0);
    return ops;
  } catch (...) {
    return nullptr;
  }
}

[[gnu::visibility("default")]] uintptr_t GetHandleWindow() noexcept {
  try {
    IStatWindow* window = StatWindow(false);
    return window ? window->Handle() : 0;
  } catch (...) {
    return 0;
  }
}

[[gnu::visibility("default")]] void FreeOperationsClass() noexcept {
  try {
    FreeStatWindow();
  } catch (...) {
  }
}
}
