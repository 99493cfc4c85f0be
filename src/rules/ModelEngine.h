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
#include <map>
#include <memory>
#include <typeinfo>

#include "metadata/model/ExpressionEngine.h"
#include "rules/ContextSeams.h"
#include "rules/PiProc.h"

namespace zavek {

class TExpressionContext;
class TMDODataset;
class TMDODatasetField;
class TMDODatasetKOField;
class TMDODatasetKO;
class TMDOMetadata;
class TMDOOperation;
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

// The engine's program of a model program made by the installed engine, or
// null. Asked for every rule and variable of every record, so it is inline:
// TModelPiProc is final, and the exact type test is one address comparison
// for the programs the engine made.
inline pi::TPiProc* EngineProgram(TPiProc* proc) {
  return proc && typeid(*proc) == typeid(TModelPiProc) ? static_cast<TModelPiProc*>(proc)->Program.get() : nullptr;
}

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
  // A field entry counts its data-set field and its external field.
  int32_t ItemMaxLength(const TExpressionItem& item, const std::string* substringLength) const override;

 private:
  static int32_t DataSetFieldMaxLength(const TMDODatasetField* f, const std::string* substringLength);
  static int32_t ExternalFieldMaxLength(const TMDODatasetKOField* f);

  TMDOVars* FVars;
  TMDOConsts* FConsts;
  TMDORules* FRules;
};

// A data set of the model as a design-time context reads it. The decimal
// separator and the DBMS kind belong to the metadata root above the data
// set, so its creator passes them.
class TModelDataSetDescription final : public IContextDescription {
 public:
  TModelDataSetDescription(const TMDODataset& dataSet, char decimalSep, enumTypeSUBD subd)
      : FDataSet(dataSet), FDecimalSep(decimalSep), FSUBD(subd) {}
  std::string Id() const override;
  std::vector<TContextFieldDescription> Fields() const override;
  TArrayOfString IndexIds() const override { return {}; }
  char DecimalSep() const override { return FDecimalSep; }
  enumTypeSUBD SUBD() const override { return FSUBD; }

 private:
  const TMDODataset& FDataSet;
  char FDecimalSep;
  enumTypeSUBD FSUBD;
};

// An external data set of the model as a design-time context reads it:
// its fields, and its indexes in list order. Contexts over external data
// have no decimal separator of their own; the DBMS kind is the root's.
class TModelDataSetKODescription final : public IContextDescription {
 public:
  TModelDataSetKODescription(const TMDODatasetKO& dataSetKO, enumTypeSUBD subd) : FDataSetKO(dataSetKO), FSUBD(subd) {}
  std::string Id() const override;
  std::vector<TContextFieldDescription> Fields() const override;
  TArrayOfString IndexIds() const override;
  char DecimalSep() const override { return '.'; }
  enumTypeSUBD SUBD() const override { return FSUBD; }

 private:
  const TMDODatasetKO& FDataSetKO;
  enumTypeSUBD FSUBD;
};

// An operation of the model with the metadata root that holds it: the
// external data sets its links name are looked up in the root's list. The
// descriptions it hands out live as long as the adapter.
class TModelOperation final : public IContextOperation {
 public:
  TModelOperation(const TMDOOperation& operation, const TMDOMetadata& root);
  ~TModelOperation() override;
  int32_t NPP() const override;
  TArrayOfString LinkedDataSetKOIds() const override;
  const IContextDescription* DSKOByID(std::string_view id) const override;
  enumTypeSUBD SUBD() const override;

 private:
  const TMDOOperation& FOperation;
  const TMDOMetadata& FRoot;
  mutable std::map<const TMDODatasetKO*, std::unique_ptr<TModelDataSetKODescription>> FDescriptions;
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
