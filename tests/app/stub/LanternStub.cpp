// A stand-in for the file viewer plug-in: it shows nothing and records what
// the program handed it, so the tests can read the calls back.
#include <cstdint>
#include <string>

namespace {

std::string gCalls;
void (*gOnShow)() = nullptr;
int gResult = 0;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int ShowFiles(uintptr_t, uintptr_t owner, const char* const* params, int count,
                                                     int pageCode) {
  gCalls += "ShowFiles owner=" + std::to_string(owner) + " page=" + std::to_string(pageCode);
  for (int i = 0; i < count; ++i) gCalls += std::string(" [") + params[i] + "]";
  gCalls += "\n";
  if (gOnShow) gOnShow();
  return gResult;
}

__attribute__((visibility("default"))) void FreeForm() { gCalls += "FreeForm\n"; }

__attribute__((visibility("default"))) uintptr_t GetHandleWindow(uintptr_t) { return 0; }

// Test side: called inside every ShowFiles.
__attribute__((visibility("default"))) void SetLanternStubOnShow(void (*onShow)()) { gOnShow = onShow; }

// Test side: what every ShowFiles answers (0: shown).
__attribute__((visibility("default"))) void SetLanternStubResult(int result) { gResult = result; }

// Test side: the calls so far, emptied by the read.
__attribute__((visibility("default"))) const char* LanternStubCalls() {
  static std::string last;
  last = gCalls;
  gCalls.clear();
  return last.c_str();
}
}
