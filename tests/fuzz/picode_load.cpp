// Pi-code text as it reaches the loader (windows-1251): the first byte
// chooses string-expression mode (bit 0), the rest is the text. Loading ends
// in a program, a structure message or the program's exception, never in a
// crash; a program that loads completely runs on two records, each twice
// (cells keep their values between runs, so a text that reads a cell before
// writing it may give another result the second time; it must still only
// read and write its own cells and buffers).
#include "../rules/PiTestRig.h"
#include "FuzzSupport.h"

using namespace zavek;
using namespace zavek::pi;

namespace {

test::TPiRig& Rig() {
  static test::TPiRig* rig = [] {
    auto* r = new test::TPiRig;
    r->AddField("A", tfINT);
    r->AddField("B", tfSTRING);
    r->AddField("D", tfDATE);
    r->AddVar("$V").SetText("01.02.2020");
    r->AddVar("$S", vkVarSprav);
    r->AddConst("$C", tcSTRING, "AB");
    r->AddConst("$N", tcSTRING, "2");
    r->AddConst("$U", tcSTRING, "D");
    r->AddConst("$R", tcREAL, "1.5");
    r->AddConst("$T", tcDATE, "01.01.2020");
    return r;
  }();
  return *rig;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  test::TPiRig& rig = Rig();
  const bool strMode = data[0] & 1;
  const std::string_view text = fuzz::Bytes(data + 1, size - 1);
  TPiProcPtr proc;
  std::string msg;
  fuzz::Completes([&] { proc = PiCodeLoad(text, msg, nullptr, nullptr, strMode, rig.Ctx(), &rig.Names); });
  if (!proc || !msg.empty()) return 0;
  const char* records[][3] = {{"12", "ABCABC", ""}, {"", "", ""}};
  for (const auto& rec : records) {
    rig.Field("A").SetNumber(rec[0]);
    rig.Field("B").Set(rec[1]);
    rig.Field("D").Set(rec[2], 43831);
    for (int run = 0; run < 2; ++run) {
      std::string text;
      fuzz::Completes([&] { rig.Run(*proc, &text); });
    }
  }
  return 0;
}
