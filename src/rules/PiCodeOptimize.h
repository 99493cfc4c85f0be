#pragma once
// The Pi-code optimiser: puts the lexeme lines of a translated text into
// execution order (each operation after the lines computing its operands)
// and adds a conditional jump before the right operand of every OR and AND,
// so that a decided left operand skips it. Nothing is folded or changed.
#include <string>
#include <vector>

namespace zavek::pi {

// Rewrites the lexeme lines (6 on) and the count line 5 in place; raises on
// a malformed line or a line it cannot place, leaving the lines unchanged.
void PiCodeOptimize(std::vector<std::string>& lines);

}  // namespace zavek::pi
