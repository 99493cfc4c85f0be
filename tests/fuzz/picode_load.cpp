// Pi-code text as it reaches the loader (windows-1251): the first byte
// chooses string-expression mode (bit 0), the rest is the text. Loading ends
// in a program, a structure message or the program's exception, never in a
// crash; a program that loads completely runs on two records, and running a
// record twice gives the same result.
#include <cmath>
#include <cstring>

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

bool Same(long double a, long double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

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
    long double first = 0, second = 0;
    std::string t1, t2;
    const bool ran = fuzz::Completes([&] { first = rig.Run(*proc, &t1); });
    const bool again = fuzz::Completes([&] { second = rig.Run(*proc, &t2); });
    if (ran != again) fuzz::Fail("a record ran once and failed once");
    if (ran && (!Same(first, second) || t1 != t2)) fuzz::Fail("a record ran twice gave two results");
  }
  return 0;
}
