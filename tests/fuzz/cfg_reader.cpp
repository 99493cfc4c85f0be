// A whole CFG file through the reader: lines, sections and values, the
// field-count check, the version search, the parents, the escapes, the value
// checks and the defaults. The builder of the read only walks the records
// through the reader's iterators and accessors, as every builder does.
#include <unistd.h>

#include <string>

#include "FuzzSupport.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/FileIO.h"

using namespace zavek;

namespace {

struct TWalker final : IMDCreater {
  TMDReader* R = nullptr;
  void RunCreate() override {
    for (auto s = R->GetMDReaderSectChldByParIterator(nullptr); s->MoveNext();)
      for (auto r = R->GetMDReaderSectRowsIterator(s->Current()); r->MoveNext();) {
        if (r->Current()->SectPar < 0) fuzz::Fail("a row without its section after the read");
        (void)R->GetRowAttrForSectKind(r->Current(), s->Current()->SectKnd, attrKey_ODSMD_01);
      }
    if (PMDRSect md = R->GetSectFirst(mdiSect_ODSMD))
      if (PMDRRow row = R->GetRowFirst(md)) R->SetMinZavekVersion(R->GetRowAttr(row, attrKey_ODSMD_03));
  }
};

const std::string& ScratchFile() {
  static const std::string path = "/tmp/zavek_fuzz_cfg_" + std::to_string(::getpid()) + ".cfg";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFileAtomic(ScratchFile(), fuzz::Bytes(data, size));
  TMDReader reader;
  reader.SetCreaterFactory([](TMDIMDCreateProc, TMDReader& r, TMDIStructVerInfo&, TMDOMetadata*) {
    auto w = std::make_unique<TWalker>();
    w->R = &r;
    return std::unique_ptr<IMDCreater>(std::move(w));
  });
  TMDOMetadata target{GetAppParams()};
  fuzz::Completes([&] { reader.Read(ScratchFile(), &target, 0, false); });
  const TMDRSectArr& sects = reader.MDRData().Sections();
  for (size_t i = 0; i < sects.size(); ++i)
    if (sects[i].SectPar >= static_cast<int32_t>(i)) fuzz::Fail("a section's parent is not an earlier section");
  return 0;
}
