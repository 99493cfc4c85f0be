// Delivered archives: the input's first byte picks the kind (zip, 7z, rar,
// tar, gz stream, xz stream, gz- and xz-compressed tar), the rest is the archive. Every member is listed,
// its name checked for staying inside the extraction folder, and its data
// read to the end. Damaged archives and unsafe names give the program's
// exceptions; nothing may crash or hang.
#include <string>

#include "FuzzSupport.h"
#include "archive/ArchiveManager.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static constexpr TArcExtType kKinds[] = {aeZip, ae7z, aeRar, aeTar, aeGZ, aeXZ, aeTarGZ, aeTarXZ};
  const TArcExtType kind = kKinds[data[0] % (sizeof(kKinds) / sizeof(kKinds[0]))];
  const std::string bytes(fuzz::Bytes(data + 1, size - 1));
  fuzz::Completes([&] { DrainArchiveBytes(kind, bytes); });
  return 0;
}
