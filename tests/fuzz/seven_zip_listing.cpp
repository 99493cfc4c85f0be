// 7-Zip's technical listing of a delivered ARJ or WIM archive: its member
// names and sizes come from the archive, so the text is outside input. Every
// member read from it has a size of its own or none, and its name is checked
// for staying inside the extraction folder; nothing may crash or hang.
#include <string>

#include "FuzzSupport.h"
#include "archive/ArchiveManager.h"
#include "archive/SevenZip.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Bytes(data, size));
  for (const TArchiveMember& member : ParseSevenZipListing(text)) {
    if (member.HasSize && member.Size < 0) fuzz::Fail("a member with a negative size");
    if (member.Name.find('\n') != std::string::npos) fuzz::Fail("a name across lines");
    fuzz::Completes([&] { CheckArchiveMemberName(member.Name); });
  }
  return 0;
}
