// Property streams in each of their formats (legacy, binary, XML, found by
// detection as at start-up): every item of every directory read by its
// kind, then the whole stream copied into a new one and into the XML form,
// each of which must read back the same way whatever bytes the texts hold.
#include <memory>
#include <string>

#include "Common/propstream/PropertyStream.h"
#include "Common/propstream/PropertyStreamXML.h"
#include "FuzzSupport.h"

using namespace zavek;

namespace {

// Reads every item below the current directory; returns the number read.
int Walk(TPropertyStream& ps, int depth) {
  int items = 0;
  uint8_t kind = 0;
  std::string name;
  for (int32_t i = 0; ps.GetItemInfo(i, kind, name); ++i) {
    ++items;
    double x, y, z, m;
    int32_t id, a, b;
    switch (kind) {
      case pikDirectory:
        if (depth < 64 && ps.OpenDir(name)) {
          items += Walk(ps, depth + 1);
          ps.Close();
        }
        break;
      case pikBinary: {
        const int32_t n = ps.GetItemSize(name);
        if (n > 0 && n <= (1 << 20)) {
          std::unique_ptr<uint8_t[]> buf(new uint8_t[static_cast<size_t>(n)]);
          ps.ReadBinary(name, buf.get(), n);
        }
        break;
      }
      case pikInteger: ps.ReadInteger(name, 0); break;
      case pikDouble: ps.ReadDouble(name, 0); break;
      case pikString:
      case pikLongString: ps.ReadString(name, ""); break;
      case pikWideString: ps.ReadWideString(name, ""); break;
      case pikBoolean: ps.ReadBoolean(name, false); break;
      case pikDate: ps.ReadDate(name, 0); break;
      case pikInt64: ps.ReadInt64(name, 0); break;
      case pikGUID: {
        TGuidBytes g;
        ps.ReadGUID(name, g);
        break;
      }
      case pikImage: {
        TGraphicData g;
        ps.ReadImage(name, g);
        break;
      }
      case pikXY: ps.ReadXY(name, x, y); break;
      case pikXYZ: ps.ReadXYZ(name, x, y, z); break;
      case pikXYZM: ps.ReadXYZM(name, x, y, z, m); break;
      case pikIDXY: ps.ReadIDXY(name, id, x, y); break;
      case pikIDXYZ: ps.ReadIDXYZ(name, id, x, y, z); break;
      case pikIDXYZM: ps.ReadIDXYZM(name, id, x, y, z, m); break;
      case pikXYint: ps.ReadXYint(name, a, b); break;
      default: ps.ItemExists(name); break;
    }
  }
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterPropertyStreamFormats(), true);
  (void)registered;
  TMemoryByteStream source(fuzz::Bytes(data, size));
  TMemoryByteStream copy;
  const bool read = fuzz::Completes([&] {
    auto ps = OpenPropertyStream(&source);
    ps->OpenRoot();
    Walk(*ps, 0);
    auto target = OpenPropertyStream(&copy);
    target->OpenRoot();
    ps->OpenRoot();
    ps->CopyTo(target.get(), true);
  });
  if (!read) return 0;
  const bool again = fuzz::Completes([&] {
    copy.Seek(0, TSeekOrigin::soBeginning);
    auto back = OpenPropertyStream(&copy);
    back->OpenRoot();
    Walk(*back, 0);
  });
  if (!again) fuzz::Fail("a copied stream does not read back");
  // Names the XML form cannot hold refuse the copy; a copy written must read.
  TMemoryByteStream xmlCopy;
  const bool wroteXml = fuzz::Completes([&] {
    source.Seek(0, TSeekOrigin::soBeginning);
    auto ps = OpenPropertyStream(&source);
    ps->OpenRoot();
    TPropertyStreamXML target(xmlCopy, "");
    ps->CopyTo(&target, true);
    target.Save();
  });
  if (!wroteXml || xmlCopy.Size() == 0) return 0;
  const bool xmlAgain = fuzz::Completes([&] {
    xmlCopy.Seek(0, TSeekOrigin::soBeginning);
    TPropertyStreamXML back(xmlCopy, "");
    back.OpenRoot();
    Walk(back, 0);
  });
  if (!xmlAgain) fuzz::Fail("a stream copied into the XML form does not read back");
  return 0;
}
