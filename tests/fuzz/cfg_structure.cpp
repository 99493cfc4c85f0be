// The structure of a read CFG file against the structure versions: a version
// stamp, a NUL, then one group of four bytes per section (kind, header
// values, rows, values per row). The version is selected, and the hierarchy
// checked with parents set; every parent set must be an earlier section.
#include <string>

#include "FuzzSupport.h"
#include "metadata/cfg/MDIHist.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest = fuzz::Bytes(data, size);
  TMDRData file;
  file.VersMCD = std::string(fuzz::Head(rest));
  int line = 0;
  for (size_t i = 0; i + 4 <= rest.size() && file.Sections().size() < 200; i += 4) {
    TMDRSect& s = file.Sections().emplace_back();
    s.SectKnd = static_cast<TMDISectionKind>(static_cast<uint8_t>(rest[i]) % MDISectionKindCount);
    s.RowNum = ++line;
    s.AttArr.assign(static_cast<uint8_t>(rest[i + 1]) % 8, "1");
    for (int r = 0; r < static_cast<uint8_t>(rest[i + 2]) % 4; ++r) {
      TMDRRow& row = s.RowArr.emplace_back();
      row.RowNum = ++line;
      row.AttArr.assign(static_cast<uint8_t>(rest[i + 3]) % 24, "1");
    }
  }
  const TMDIHist& hist = MDIHist();
  std::string warning;
  PMDIStructVer ver = nullptr;
  fuzz::Completes([&] { ver = hist.StructVerFind(&file, warning); });
  if (!ver) ver = hist.StructVerLast();
  std::string findings;
  fuzz::Completes([&] { (void)hist.StructVerFindCheckStructRel(&file, ver, true, findings); });
  const auto& sections = file.Sections();
  for (size_t i = 0; i < sections.size(); ++i) {
    const int32_t parent = sections[i].SectPar;
    if (parent != MDRNoSection && (parent < 0 || parent >= static_cast<int32_t>(i)))
      fuzz::Fail("a section's parent is not an earlier section");
  }
  return 0;
}
