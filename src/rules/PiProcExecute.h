#pragma once
// The Pi-code interpreter: one pass over the lexemes of a loaded program for
// the record its context holds now, dispatching on each lexeme's opcode and
// reading operands only through the pointers bound at load time. No name is
// looked up and nothing is allocated per record but the text results of the
// string functions, which reuse their buffers once grown.
//
// Floating-point exceptions are masked on every thread, so 5 / 0 gives
// +infinity (and then the off-scale rule) wherever the program runs.
#include <cstdint>

#include "rules/PiProc.h"

namespace zavek::pi {

// The numeric value of the last executed lexeme's result cell, and its text
// (pointer and length; null and 0 when it has none). A program without
// lexemes gives 0 and null. Failures raise "Ошибка калькулятора при
// вычисления выражения "%s"." with the cause; the program stays usable.
TExtendedX87 PiProcExecute(TPiProc& proc, const char*& resultText, int32_t& resultLen, TStrDll* strDll);
// The same with the value as the 80-bit number itself (its ten bytes
// unchanged), for callers that test it at once: no copy through memory.
long double PiProcExecuteValue(TPiProc& proc, const char*& resultText, int32_t& resultLen, TStrDll* strDll);
TExtendedX87 PiProcExecute(TPiProc& proc, const char*& resultText, TStrDll* strDll);

// A program runs in a compact form made at its first run (the same
// results, cells and marks): arithmetic, comparisons, the logical
// operations, their jumps and STRLEN as steps of their own, the other
// functions through the interpreter's bodies; and where every step's value
// is read once by a later step, as a tree of those steps (PiTree.h). This
// tells whether it does, making the forms if not yet made (a lexeme bound
// in a way the steps do not take keeps the interpreter).
// PiProcInterpretValue always runs the lexemes.
bool PiProcRunsSteps(TPiProc& proc);
long double PiProcInterpretValue(TPiProc& proc, const char*& resultText, int32_t& resultLen, TStrDll* strDll);

}  // namespace zavek::pi
