// The carriers a closed session left as "ReestrQuery.xml", which every
// interactive start reads back: any bytes are read into a carrier session as
// the start reads them, its files are looked for on the disk, and a session
// that read is saved and must read back with as many carriers. Nothing may
// crash.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "carriers/CarrierClasses.h"
#include "carriers/MDCarrier.h"
#include "project/ModelFiles.h"
#include "project/SessionMetadata.h"

using namespace zavek;

namespace {

// A folder of the run's own, gone when the run ends.
struct TCarrierListFolder {
  TCarrierListFolder() {
    char pattern[] = "/tmp/zavek_fuzz_carrier_list_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) fuzz::Fail("no temporary folder");
    Path = made;
    RegisterProjectClasses();
    RegisterCarrierClasses();
  }
  ~TCarrierListFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  std::string Path;
};

const std::string& CarrierListFolder() {
  static const TCarrierListFolder folder;
  return folder.Path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  const std::string in = CarrierListFolder() + "/ReestrQuery.xml";
  std::ofstream(in, std::ios::binary | std::ios::trunc) << fuzz::Bytes(data, size);
  TMDCarrierSession session;
  if (!fuzz::Completes([&] { LoadModelFromXmlFile(in, session); })) return 0;
  session.CollectCarrier().ExecCheckFilesExists();
  const std::string out = CarrierListFolder() + "/saved.xml";
  if (!fuzz::Completes([&] { SaveModelToXmlFile(out, session); })) return 0;
  TMDCarrierSession back;
  if (!fuzz::Completes([&] { LoadModelFromXmlFile(out, back); }) ||
      back.CollectCarrier().Count() != session.CollectCarrier().Count())
    fuzz::Fail("a saved carrier list does not read back");
  std::remove(out.c_str());
  std::remove((CarrierListFolder() + "/old_saved.xml").c_str());
  return 0;
}
