#pragma once
// Loading of Pi-code text into a program bound to an evaluation context: the
// memory cells are parsed, every name is resolved against the context once,
// the lexeme lines are put into execution order by the optimiser, and each
// lexeme gets its operands as pointers and its result type. A fault of the
// text's structure comes back as a message with the program built so far; a
// name or an argument that does not resolve raises.
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/PiProc.h"

namespace zavek::pi {

// rule or var: the owner being compiled (rule first); names: the owner's
// variables and constants, null when it has none.
TPiProcPtr PiCodeLoad(std::string_view text, std::string& message, IPiCodeOwner* rule, IPiCodeOwner* var,
                      bool strExpression, TExpressionContext& context, IPiCodeNames* names);

// The opcode of the first lexeme line; a text without one raises
// "Ошибка структуры кода (6)".
int32_t PiCodeFirstOperation(std::string_view text);

}  // namespace zavek::pi
