// A reference-directory file as it lies in the program's "Sprav/" folder:
// the first byte chooses the directory kind (bit 0: the cash symbols), the
// rest is the file. Every file loads or fails with a message; a loaded
// directory's slots lead only to versions of their own code, newest first,
// inside its history block.
#include <string>

#include "FuzzSupport.h"
#include "rules/SpravLoader.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const enumVarSprav kind = (data[0] & 1) ? vsF202R : vsGLMX;
  std::unique_ptr<TRecSpravLoadStruct> sprav;
  fuzz::Completes([&] { sprav = TSpravLoader::LoadSpravText(kind, fuzz::Bytes(data + 1, size - 1), "fuzz.txt"); });
  if (!sprav) return 0;
  const TSpravHistoryRec* first = sprav->PBeginVAddressHistory;
  const TSpravHistoryRec* end = first + sprav->Count;
  if (sprav->Count * 40 > sprav->SizeOfVAddressHistory) fuzz::Fail("the history block is too small");
  for (int64_t code = -1; code <= TRecSpravLoadStruct::kSlots; ++code) {
    for (const TSpravHistoryRec* v = sprav->Slot(code); v; v = v->Next) {
      if (v < first || v >= end) fuzz::Fail("a version outside the history block");
      if (v->Code != code * 10000) fuzz::Fail("a slot leads to another code");
      if (v->Next && v->Next->DBeg > v->DBeg) fuzz::Fail("versions are not newest first");
    }
  }
  return 0;
}
