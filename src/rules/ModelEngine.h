#pragma once
// The rule engine as the data-set model sees it: the translator and the
// Pi-code loader behind the model's compile seam, and the model's rules and
// variables as the engine's programs see them. InstallExpressionEngine puts
// it in place once at start-up; from then on TMDORule::Prep_Expression and
// TMDOVar::GetLoadedVar compile against a TExpressionContext.
//
//   InstallExpressionEngine();
//   rule.Prep_Expression(context, false);          // context: TExpressionContext
//   pi::TPiProc* program = EngineProgram(rule.PiCod.get());
#include <memory>

#include "metadata/model/ExpressionEngine.h"
#include "rules/ContextSeams.h"
#include "rules/PiProc.h"

namespace zavek {

class TExpressionContext;
class TMDOConsts;
class TMDORule;
class TMDORules;
class TMDOVar;
class TMDOVars;

// A model's compiled program: the engine's loaded program with what it was
// bound to (the owner being compiled, the context's variables and constants).
class TModelPiProc final : public TPiProc {
 public:
  TModelPiProc();
  ~TModelPiProc() override;
  enumResType ResultType() const override;

  pi::TPiProcPtr Program;
  std::unique_ptr<pi::IPiCodeOwner> Owner;
  std::unique_ptr<pi::IPiCodeNames> Names;
};

// The engine's program of a model program made by the installed engine, or null.
pi::TPiProc* EngineProgram(TPiProc* proc);

// The engine's view of a model variable; one per variable, alive for the
// process, so programs may keep it.
pi::IPiVar* PiVarOf(TMDOVar& var);

// The variables, constants and rules of a context's owner as the context
// reads them (the model's lists; any of them may be absent).
class TModelItemLists final : public IContextItemLists {
 public:
  TModelItemLists(TMDOVars* vars, TMDOConsts* consts, TMDORules* rules) : FVars(vars), FConsts(consts), FRules(rules) {}
  const void* VarById(std::string_view id) const override;
  const void* ConstById(std::string_view id) const override;
  const void* RuleById(std::string_view id) const override;
  TArrayOfString VarIds() const override;
  bool ConstIsAccount(std::string_view constId) const override;
  int32_t ItemMaxLength(const TExpressionItem& item, const std::string* substringLength) const override;

 private:
  TMDOVars* FVars;
  TMDOConsts* FConsts;
  TMDORules* FRules;
};

// Binds a context to the model lists of its owner: the lists above, and the
// variables and rules the compile seam and the rule chain reach.
void ContextBindModel(TExpressionContext& context, TModelItemLists& lists, TMDOVars* vars, TMDORules* rules);

// Appends the data-set field the variable reads (IdFieldDatCmp without its
// part) to its ADataSetFields, once; nothing when the context lacks it.
void VarFieldDSLink(TExpressionContext& context, TMDOVar& var);

// Installs the translator and the loader into the model's seam (idempotent).
void InstallExpressionEngine();

}  // namespace zavek
