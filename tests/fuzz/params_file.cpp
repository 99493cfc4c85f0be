// The batch parameters file a user hands to "-AUTO -INI": any bytes through
// the reader of the run parameters. A file that reads is saved and must read
// back; nothing may crash.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "services/AppINI.h"

using namespace zavek;

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/zavek_fuzz_params_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) fuzz::Fail("no temporary folder");
    return std::string(made);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  const std::string in = Folder() + "/in.xml", out = Folder() + "/out.xml";
  std::ofstream(in, std::ios::binary | std::ios::trunc) << fuzz::Bytes(data, size);
  TMDAppINIRoot root;
  bool loaded = false;
  if (!fuzz::Completes([&] { loaded = root.LoadFromFile(in); }) || !loaded) return 0;
  root.SaveToFile(out);
  TMDAppINIRoot back;
  bool again = false;
  if (!fuzz::Completes([&] { again = back.LoadFromFile(out); }) || !again)
    fuzz::Fail("a saved parameters file does not read back");
  std::remove(out.c_str());
  return 0;
}
