#pragma once
// Run-time rules, variables and constants of a data set, an instance, an
// operation, an index or an analytic table: thin wrappers that keep the model
// object and prepare it for one expression context, so that the rule engine
// evaluates it record by record. Header variables come first in the
// variable list, in front of those the CFG defines.
//
//   TMDEVars vars;
//   vars.PrepBy(dataSet.Vars(), context);
//   vars.AddNew("PERIOD", "2024", context);  // met in a file's header
#include <cstdint>
#include <string_view>

#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "runtime/MDEList.h"

namespace zavek {

class IExpressionContext;

// TMDERule itself is declared with the model's rules.
class TMDERules : public TMDEList<TMDERule> {
 public:
  void Assign(const TMDERules& src);
  void PrepBy(TMDORules& rec, IExpressionContext& context);
  TMDERule* RuleByID(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  TMDERule* RuleByNPP(int32_t npp, TOptionFindByStrIdSet options = {}) const;
};

class TMDEVar {
 public:
  TMDOVar* VarRec = nullptr;

  void Assign(const TMDEVar& src) { VarRec = src.VarRec; }
  // Loads the variable's expression for the context.
  void PrepBy(TMDOVar* rec, IExpressionContext& context);
};

class TMDEVars : public TMDEList<TMDEVar> {
 public:
  void Assign(const TMDEVars& src);
  void PrepBy(TMDOVars& rec, IExpressionContext& context);
  // A variable met in the header of a data file (8-bit name and value): the
  // context's model variable of that name gets the value, or is made from the
  // header; either way it is found in the header and one more run-time
  // variable stands for it.
  TMDEVar* AddNew(std::string_view name, std::string_view value, IExpressionContext& context);
  // Ids compare with the Latin letters A to Z folded only.
  TMDEVar* VarByID(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  TMDEVar* VarByNPP(int32_t npp, TOptionFindByStrIdSet options = {}) const;
};

class TMDEConst {
 public:
  TMDOConst* ConstRec = nullptr;

  void Assign(const TMDEConst* src) {
    if (src) ConstRec = src->ConstRec;
  }
  void PrepBy(TMDOConst* rec) { ConstRec = rec; }
};

class TMDEConsts : public TMDEList<TMDEConst> {
 public:
  void Assign(const TMDEConsts& src);
  void PrepBy(TMDOConsts& rec);
  // Ids compare with the Latin letters A to Z folded only.
  TMDEConst* ConstByID(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  TMDEConst* ConstByNPP(int32_t npp, TOptionFindByStrIdSet options = {}) const;
};

}  // namespace zavek
