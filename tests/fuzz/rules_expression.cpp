// АЛ expressions as a CFG carries them: the first byte chooses the
// concatenation form of the syntax control (bit 0), the rest is the
// expression (windows-1251). Every expression ends in a Pi-code text or a
// message, never in a hang or a crash; translating it twice gives the same
// text; the syntax control's error position lies inside the text.
#include <string>

#include "FuzzSupport.h"
#include "rules/RuleParser.h"
#include "rules/Translator.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool concatOnly = data[0] & 1;
  const std::string_view expression = fuzz::Bytes(data + 1, size - 1);
  const TArrayOfString fields = {"A", "B", "DS.F", "KO1.IDX1:G"};
  std::string first, second;
  bool okFirst = false, okSecond = false;
  const bool done = fuzz::Completes([&] {
    TArrayOfString vars = {"V"};
    okFirst = RuleTranslate(expression, fields, {"HDR"}, vars, first);
  });
  const bool doneAgain = fuzz::Completes([&] {
    TArrayOfString vars = {"V"};
    okSecond = RuleTranslate(expression, fields, {"HDR"}, vars, second);
  });
  if (done != doneAgain || okFirst != okSecond || first != second) fuzz::Fail("a repeated translation differs");
  if (done && !okFirst && !first.empty()) fuzz::Fail("a failed translation left a text");

  int32_t pos = 0, len = 0;
  std::string msg;
  fuzz::Completes([&] {
    if (!RuleSyntaxCheckInfix(expression, concatOnly, pos, len, msg, nullptr)) {
      if (msg.empty()) fuzz::Fail("a refused expression has no message");
      if (pos != -1 && (pos < 1 || pos + len > static_cast<int32_t>(expression.size()) + 1))
        fuzz::Fail("an error position outside the text");
    }
  });
  TExpressionContextDesigner designer;
  designer.Fields.FieldAdd("DS", "", "A", 1, nullptr, nullptr, nullptr);
  designer.Vars = {"V"};
  TExpressionSprDesigner spr;
  fuzz::Completes([&] { ExpressionSprDesignerBuild(expression, &designer, &spr, concatOnly); });
  return 0;
}
