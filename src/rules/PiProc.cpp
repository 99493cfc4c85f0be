/*
 * Keeps a program's side records: which fields and variables its owner uses, and the constant
 * texts it holds. Use is reported only under the data-set control part, to the rule if there is
 * one, otherwise to the variable. Constant names and values are parallel lists, so an index found
 * in one serves the other.
 */
#include "rules/PiProc.h"

#include "platform/AsciiCase.h"
#include "rules/ExpressionContext.h"
#include "rules/PiTree.h"

namespace zavek::pi {

TPiProc::TPiProc() = default;
TPiProc::~TPiProc() = default;

void PiProcFree(TPiProcPtr& proc) { proc.reset(); }

namespace {
// Registration is kept for the data-set control part, whose findings list
// the fields and variables a rule read.
bool RegistersUse(const TPiProc& proc) {
  return proc.FContext && proc.FContext->LogPartType == lptControlByDS;
}
}  // namespace

void PiProcFieldUseRegister(TPiProc& proc, std::string_view fieldName) {
  if (!RegistersUse(proc)) return;
  IPiCodeOwner* owner = proc.fMDRule ? proc.fMDRule : proc.fMDVar;
  if (!owner) return;
  const TExpressionContextFields& fields = proc.FContext->ContextFields();
  // An unknown name, or a field without FieldDS, is passed over silently.
  const int32_t i = fields.FieldIndexByName(fieldName);
  if (i >= 0 && fields.Fields()[i].FieldDS) owner->PiFieldUse(fields.Fields()[i].FieldDS);
}

void PiProcVarUseRegister(TPiProc& proc, IPiVar* var) {
  if (!var || !RegistersUse(proc)) return;
  if (proc.fMDRule) {
    bool* usage = var->PiUsagePtr();
    bool known = false;
    // RuleVarUsage holds each usage pointer once, while the rule is told of the variable on every
    // call.
    for (bool* u : proc.RuleVarUsage) known |= u == usage;
    if (!known) proc.RuleVarUsage.push_back(usage);
    proc.fMDRule->PiVarUse(var);
  } else if (proc.fMDVar) {
    proc.fMDVar->PiVarUse(var);
  }
}

bool PiProcConstTextFind(const TPiProc& proc, std::string_view constId, const char*& chars, int32_t& len) {
  for (size_t i = 0; i < proc.AConstNamesZaVeK.size(); ++i) {
    if (!AsciiSameText(proc.AConstNamesZaVeK[i], constId)) continue;
    const std::string& text = *proc.AConstValsZaVeK[i];
    // An empty constant gives null and length 0, just as a missing one does; only the return value
    // tells them apart.
    chars = text.empty() ? nullptr : text.c_str();
    len = static_cast<int32_t>(text.size());
    return true;
  }
  chars = nullptr;
  len = 0;
  return false;
}

const char* PiProcConstTextAdd(TPiProc& proc, std::string_view constId, std::string_view text, int32_t& len) {
  const char* chars = nullptr;
  // The first text stored under an id wins: a later one is ignored, and len is that of the stored
  // text.
  if (PiProcConstTextFind(proc, constId, chars, len)) return chars;
  // Each text has its own heap string, so pointers already handed out stay valid when the list
  // grows.
  proc.AConstValsZaVeK.push_back(std::make_unique<std::string>(text));
  std::string id(constId);
  AsciiUpperInPlace(id.data(), id.size());
  proc.AConstNamesZaVeK.push_back(std::move(id));
  len = static_cast<int32_t>(text.size());
  return text.empty() ? nullptr : proc.AConstValsZaVeK.back()->c_str();
}

}  // namespace zavek::pi
