/*
 * Builds and searches the run-time lists of rules, variables and constants that stand for model
 * objects. Each PrepBy empties its list before refilling it and reports a failure under the kind
 * of the list. Rules and variables are prepared for the given expression context, while constants
 * are only bound. AddNew extends a variable list later, when a file header brings a value.
 */
#include "runtime/MDERules.h"

#include "metadata/model/ExpressionEngine.h"
#include "platform/Exception.h"

namespace zavek {

namespace {

// Null marks an item with no model object bound, which has no identifier to compare.
const std::string* IdOfRule(const TMDERule& r) { return r.Rule ? &r.Rule->ID : nullptr; }
const std::string* IdOfVar(const TMDEVar& v) { return v.VarRec ? &v.VarRec->Id : nullptr; }
const std::string* IdOfConst(const TMDEConst& c) { return c.ConstRec ? &c.ConstRec->Id : nullptr; }

}  // namespace

// ---- TMDERules

void TMDERules::Assign(const TMDERules& src) { AssignItems(src); }

void TMDERules::PrepBy(TMDORules& rec, IExpressionContext& context) {
  try {
    Init();
    Reserve(rec.GetCount());
    // The item's own text is the model's: TMDERule belongs to it.
    for (int32_t i = 0; i < rec.GetCount(); ++i) Add()->PrepBy(rec.Items(i), context);
  } catch (...) {
    RaiseMDEPrepList(mlkRules);
  }
}

TMDERule* TMDERules::RuleByID(std::string_view id, TOptionFindByStrIdSet options) const {
  return FindById(mlkRules, id, options, IdOfRule);
}

TMDERule* TMDERules::RuleByNPP(int32_t npp, TOptionFindByStrIdSet options) const {
  return FindByNumber(mlkRules, npp, options, [](const TMDERule& r) { return r.Rule; });
}

// ---- TMDEVar, TMDEVars

void TMDEVar::PrepBy(TMDOVar* rec, IExpressionContext& context) {
  try {
    VarRec = rec;
    if (!rec) throw Exception("Не указан объект.");
    rec->Prep_LoadVar(context);
  } catch (...) {
    // rec is null here when the check above raised, so the name is then passed empty.
    RaiseMDEPrepItem(mlkVars, rec ? std::string_view(rec->Id) : std::string_view());
  }
}

void TMDEVars::Assign(const TMDEVars& src) { AssignItems(src); }

void TMDEVars::PrepBy(TMDOVars& rec, IExpressionContext& context) {
  try {
    Init();
    Reserve(rec.GetCount());
    // Header variables first: they stand in front of the CFG's own.
    if (rec.HasHeaderVars)
      for (int32_t i = 0; i < rec.GetCount(); ++i)
        if (rec.Items(i)->FromHeader()) Add()->PrepBy(rec.Items(i), context);
    // Takes what the first pass left, so nothing is listed twice: model order A, B, H with H from
    // a header becomes H, A, B. With HasHeaderVars unset, neither pass takes a header variable.
    for (int32_t i = 0; i < rec.GetCount(); ++i)
      if (!rec.Items(i)->FromHeader()) Add()->PrepBy(rec.Items(i), context);
  } catch (...) {
    RaiseMDEPrepList(mlkVars);
  }
}

TMDEVar* TMDEVars::AddNew(std::string_view name, std::string_view value, IExpressionContext& context) {
  TMDOVars* contextVars = context.Vars();
  if (!contextVars) throw Exception("Не определен список переменных контекста.");
  TMDOVar* var = contextVars->VarByID(name);
  if (var) {
    var->SetValue(value, &context);
  } else {
    var = contextVars->AddNew(TMDOVar::CreateFromHeader(name, value, &context));
    // PrepBy looks for header variables only while this flag is set.
    contextVars->HasHeaderVars = true;
  }
  var->SetFoundInHeader(true);
  // A new item is added even for a known name; both items then share one model variable and show
  // its latest value.
  TMDEVar* item = Add();
  item->PrepBy(var, context);
  return item;
}

TMDEVar* TMDEVars::VarByID(std::string_view id, TOptionFindByStrIdSet options) const {
  return FindById(mlkVars, id, options, IdOfVar);
}

TMDEVar* TMDEVars::VarByNPP(int32_t npp, TOptionFindByStrIdSet options) const {
  return FindByNumber(mlkVars, npp, options, [](const TMDEVar& v) { return v.VarRec; });
}

// ---- TMDEConsts

void TMDEConsts::Assign(const TMDEConsts& src) { AssignItems(src); }

void TMDEConsts::PrepBy(TMDOConsts& rec) {
  try {
    Init();
    // The virtual constant of the current time, when the list made it, is
    // a constant of the list too.
    const int32_t count = rec.GetCount() + (rec.HasVirtual() ? 1 : 0);
    Reserve(count);
    // The virtual constant sits at index GetCount(): with two counted constants the loop reads 0,
    // 1 and 2.
    for (int32_t i = 0; i < count; ++i) Add()->PrepBy(rec.Items(i));
  } catch (...) {
    RaiseMDEPrepList(mlkConsts);
  }
}

TMDEConst* TMDEConsts::ConstByID(std::string_view id, TOptionFindByStrIdSet options) const {
  return FindById(mlkConsts, id, options, IdOfConst);
}

TMDEConst* TMDEConsts::ConstByNPP(int32_t npp, TOptionFindByStrIdSet options) const {
  return FindByNumber(mlkConsts, npp, options, [](const TMDEConst& c) { return c.ConstRec; });
}

}  // namespace zavek
