#pragma once
// Translation of АЛ expressions into Pi-code text. The translator keeps one
// working state for the whole process (names, cells, lexemes, temporaries),
// so every translation holds one process-wide re-entrant lock from its first
// reset to its last; the loader relies on the exact reduction order and cell
// numbers this produces, so there is no expression tree and no rewriting.
//
//   TArrayOfString vars;
//   std::string pi;
//   RuleTranslate("A+B*2", {"A", "B"}, {}, vars, pi);   // throws on bad text
#include <string>
#include <string_view>

#include "vocabulary/SharedTypes.h"

namespace zavek {

// The translation half of the model's compile seam: infix or Polish form
// by IsPolishExpression. vars is the caller's variable identifiers on entry
// and those of the translation on return (header variables the expression
// names appended). False only for a Polish expression that does not reduce;
// piCode is then empty. Malformed infix text raises with its message under
// "Сбой трансляции АЛ выражения.".
bool RuleTranslate(std::string_view expression, const TArrayOfString& fieldsIdArr,
                   const TArrayOfString& mdHdrVarsPrfxs, TArrayOfString& varsIdArr, std::string& piCode);
bool RuleTranslateInfix(std::string_view expression, const TArrayOfString& fieldsIdArr,
                        const TArrayOfString& mdHdrVarsPrfxs, TArrayOfString& varsIdArr, std::string& piCode);
bool RuleTranslatePolish(std::string_view expression, const TArrayOfString& fieldsIdArr,
                         const TArrayOfString& mdHdrVarsPrfxs, TArrayOfString& varsIdArr, std::string& piCode);

// An infix expression against the working lists as they stand (empty lists:
// every name a constant cell), as the data-set parser translates a derived
// field. With clearState the working state is emptied afterwards.
std::string TranslateToPiCode(std::string_view expression, bool clearState);

// Empties the working state.
void TranslatorReset();

}  // namespace zavek
