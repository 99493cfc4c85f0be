// The files a prepared carrier or the user brings in beside the data: the
// input's first byte picks the reader, the rest is the file. 0: the list of
// archivers ("ArchSettings.dat"), 1: a carrier's description
// ("inf/CurrCDInfo.xml"), 2: a carrier's inventory of hashes
// ("inf/HInfo.dat"). A list or description that reads is saved and must read
// back; nothing may crash.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Common/system/Base64FileList.h"
#include "FuzzSupport.h"
#include "integrity/ArchRun.h"
#include "carriers/CarrierClasses.h"
#include "carriers/MDCarrier.h"
#include "services/FileRoutines.h"

using namespace zavek;

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/zavek_fuzz_carrier_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) fuzz::Fail("no temporary folder");
    RegisterCarrierClasses();
    RegisterArchSettingsClasses();
    return std::string(made);
  }();
  return folder;
}

template <class T>
void ReadsBack(const std::string& in) {
  T object;
  if (!fuzz::Completes([&] { LoadObjectFromXml(in, object, false); })) return;
  const std::string out = Folder() + "/out.xml";
  if (!fuzz::Completes([&] { SaveObjectToXml(out, object); })) return;
  T back;
  if (!fuzz::Completes([&] { LoadObjectFromXml(out, back, false); }) || back.Count() != object.Count())
    fuzz::Fail("a saved file does not read back");
  std::remove(out.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1 << 20)) return 0;
  const std::string in = Folder() + "/in.dat";
  std::ofstream(in, std::ios::binary | std::ios::trunc) << fuzz::Bytes(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: ReadsBack<TArchSettings>(in); break;
    case 1: ReadsBack<TMDCarrier>(in); break;
    default: {
      TFileHashList lines;
      fuzz::Completes([&] { LoadStringListBase64(lines, in); });
    }
  }
  return 0;
}
