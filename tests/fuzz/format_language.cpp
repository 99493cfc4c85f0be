// The value-format language: a format and a value, separated by a NUL. The
// compiler takes any text; a compiled format matches the value through its
// one-pass plan (when it has one) with the same result as the general
// backtracking matcher.
#include <string>

#include "ErrorCodes.h"
#include "FormatMatcher.h"
#include "FormatProgram.h"
#include "FuzzSupport.h"

using namespace zavek;
using namespace zavek::vadaz;

namespace {

bool SameResult(const TMatchResult& a, const TMatchResult& b) {
  if (a.Error != b.Error || a.ValuePos != b.ValuePos || a.FormatPos != b.FormatPos || a.Found != b.Found ||
      a.SlotCount != b.SlotCount)
    return false;
  if (a.Error == 0 || a.Error == veValExtraCharacters)
    for (int i = 0; i < a.SlotCount; ++i)
      if (a.Slots[size_t(i)].Start != b.Slots[size_t(i)].Start || a.Slots[size_t(i)].End != b.Slots[size_t(i)].End)
        return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest = fuzz::Bytes(data, size);
  const std::string_view format = fuzz::Head(rest);
  const std::string_view value = rest;
  TFormatProgram program;
  const TCompileResult compiled = CompileFormat(format, kMaxSlots, program);
  if (compiled.Error != 0) {
    if (compiled.Error >= veNothingToReport) fuzz::Fail("a format fault with a value error code");
    return 0;
  }
  TFormatMatcher matcher;
  TMatchResult planned;
  matcher.Match(program, value, planned);
  if (!program.Linear.Usable) return 0;
  TFormatProgram general = program;
  general.Linear = TLinearPlan{};
  TMatchResult walked;
  matcher.Match(general, value, walked);
  // A general walk stopped by its step limit proves nothing either way.
  if (walked.Error == veValTooComplex) return 0;
  if (!SameResult(planned, walked)) fuzz::Fail("the one-pass plan and the general matcher disagree");
  return 0;
}
