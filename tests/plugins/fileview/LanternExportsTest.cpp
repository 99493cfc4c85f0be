// liblantern.so as the program and the statistics plug-in meet it: three
// entries, nothing else exported, and no window without a GUI application.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/SharedLibrary.h"
#include "plugins/abi/ViewerEntries.h"

namespace zavek::testing {
namespace {

TEST(LanternExports, OnlyTheThreeEntriesLeaveTheLibraryAndNoUniqueSymbol) {
  // The single quotes let the library's path hold blanks, and 2>&1 brings readelf's own complaints
  // into the text that is printed when the last check fails.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(
      ::popen((std::string("readelf --dyn-syms -W '") + ZAVEK_LANTERN_PATH + "' 2>&1").c_str(), "r"), ::pclose);
  ASSERT_TRUE(pipe);
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe.get())) > 0;) out.append(buf, n);
  // glibc keeps a library loaded once a symbol of unique binding is in use from it, whatever
  // dlclose asks, so one such symbol would stop the viewer from being unloaded.
  EXPECT_EQ(out.find("UNIQUE"), std::string::npos);
  std::vector<std::string> defined;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(at, end - at);
    at = end + 1;
    char type[32], bind[32], vis[32], ndx[32], name[512];
    unsigned long long value, size;
    int num;
    // Title lines and the nameless entry 0 give fewer than eight fields and drop out here. UND
    // marks symbols the library imports, which are no exports.
    if (sscanf(line.c_str(), " %d: %llx %llu %31s %31s %31s %31s %511s", &num, &value, &size, type, bind, vis, ndx,
               name) == 8 &&
        std::string(ndx) != "UND")
      defined.push_back(name);
  }
  std::sort(defined.begin(), defined.end());
  EXPECT_EQ(defined, (std::vector<std::string>{"FreeForm", "GetHandleWindow", "ShowFiles"})) << out;
}

TEST(LanternExports, WithoutAGuiApplicationNothingIsShownAndNoWindowMade) {
  TSharedLibrary lib;
  ASSERT_TRUE(lib.Load(ZAVEK_LANTERN_PATH)) << lib.ErrorText();
  auto show = lib.SymbolAs<lantern::TViewerShowFiles>("ShowFiles");
  auto handle = lib.SymbolAs<lantern::TViewerGetHandleWindow>("GetHandleWindow");
  auto free = lib.SymbolAs<lantern::TViewerFreeForm>("FreeForm");
  ASSERT_TRUE(show && handle && free);
  const char* params[] = {"FILENAME\x1D/nowhere/P.txt"};
  // The refusal comes back as a number other than 0, the handle stays 0, and FreeForm must still
  // be callable when no form was ever made.
  EXPECT_NE(show(0, 0, params, 1, 6), 0);
  EXPECT_EQ(handle(0), 0u);
  free();
}

}  // namespace
}  // namespace zavek::testing
