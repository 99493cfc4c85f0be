/*
 * Joins the data-set model to the rule engine. A compile enters TExpressionEngine, which builds a
 * TModelPiProc, gives it an owner adapter that records what the expression reads and a name
 * adapter that resolves identifiers, then loads the program with both. Variables reach programs
 * through views that PiVarOf shares across the process. The remaining adapters show the model's
 * lists, data sets and operations to expression contexts; they hold model objects by reference or
 * bare pointer, so those objects must outlive them. InstallExpressionEngine has to run before the
 * model compiles anything.
 */
#include "rules/ModelEngine.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <typeinfo>

#include "Common/kernel/StrUtilsA.h"
#include "Common/kernel/ValueVariant.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "rules/ExpressionContext.h"
#include "rules/PiCodeLoad.h"
#include "rules/RuleParser.h"
#include "rules/Translator.h"
#include "rules/VarExecInfo.h"

namespace zavek {
namespace {

// Compares pointers, not ids, and skips null; the list keeps the order of first use.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// The model's contexts are the engine's: anything else cannot compile.
TExpressionContext& EngineContext(IExpressionContext& context) {
  // Casting a pointer rather than a reference gives null for a foreign context, so the Exception
  // below is raised instead of std::bad_cast.
  auto* engine = dynamic_cast<TExpressionContext*>(&context);
  if (!engine) throw Exception("Контекст выражения не поддерживается транслятором.");
  return *engine;
}

// Lends a program the addresses of the variable's own fields, so reads and writes through them act
// on the live TMDOVar. A view may be used only while a variable exists at that address.
class TModelPiVar final : public pi::IPiVar {
 public:
  explicit TModelPiVar(TMDOVar& var) : FVar(var) {}
  TMDOVar& Var() const { return FVar; }

  const std::string& PiVarId() const override { return FVar.Id; }
  enumVarKind PiVarKind() const override { return FVar.VarKind; }
  TExtendedX87* PiValuePtr() override { return &FVar.ValueCurrency; }
  bool* PiIsNonePtr() override { return &FVar.ValueIsNone; }
  bool* PiUsagePtr() override { return &FVar.ExecVarUsage; }
  // A program that takes the address of a value record's text reads it
  // from then on: the record is told, so that the text is kept up to date
  // (a numeric variable's text is made only for such a reader).
  const char* PiLoadedChars() override {
    if (auto* multi = dynamic_cast<TVarExecInfoMulti*>(FVar.LoadedVar.get())) {
      multi->TextLent = true;
      return multi->Value.data();
    }
    // An empty Data counts as no text. PiLoadedLenPtr makes the same test, so for such a record a
    // program gets neither text nor length.
    if (auto* rec = dynamic_cast<TVarExecInfoRec*>(FVar.LoadedVar.get()); rec && !rec->Data.empty())
      return rec->Data.data();
    return nullptr;
  }
  int32_t* PiLoadedLenPtr() override {
    if (auto* multi = dynamic_cast<TVarExecInfoMulti*>(FVar.LoadedVar.get())) {
      multi->TextLent = true;
      return &multi->ValueLen;
    }
    if (auto* rec = dynamic_cast<TVarExecInfoRec*>(FVar.LoadedVar.get()); rec && !rec->Data.empty())
      return &rec->DataLen;
    return nullptr;
  }
  std::string PiSourceField() override {
    auto* rec = dynamic_cast<TVarExecInfoRec*>(FVar.LoadedVar.get());
    return rec ? rec->FieldName : std::string();
  }
  enumResType PiRezType(TExpressionContext& context) override {
    FVar.GetLoadedVar(context);
    return FVar.GetRezType();
  }

 private:
  TMDOVar& FVar;
};

class TModelPiNames final : public pi::IPiCodeNames {
 public:
  explicit TModelPiNames(TExpressionContext& context) : FContext(context) {}
  pi::IPiVar* PiVarByID(std::string_view id, bool raise) override {
    TMDOVars* vars = FContext.Vars();
    TMDOVar* var = vars ? vars->VarByID(id) : nullptr;
    // The search ignoring case runs only when the first finds nothing, so a match by the list's
    // default options wins.
    if (!var && vars) var = vars->VarByID(id, raise ? TOptionFindByStrIdSet{fbsIgnoreCase, fbsExceptionIfNull}
                                                     : TOptionFindByStrIdSet{fbsIgnoreCase});
    if (!var && raise) throw Exception(StrFormat("Переменная \"%s\" не найдена.", Cp1251ToUtf8(id).c_str()));
    return var ? PiVarOf(*var) : nullptr;
  }
  bool PiConstByID(std::string_view id, pi::TPiConstInfo& info, bool raise) override {
    const auto* c = static_cast<const TMDOConst*>(FContext.ConstById(id));
    if (!c) {
      if (raise) throw Exception(StrFormat("Константа \"%s\" не найдена.", Cp1251ToUtf8(id).c_str()));
      return false;
    }
    info = pi::TPiConstInfo{c->Id, c->TypeConst, c->GetValue()};
    return true;
  }

 private:
  TExpressionContext& FContext;
};

// The rule or variable being compiled learns the fields and variables its
// expression reads.
class TModelPiOwner final : public pi::IPiCodeOwner {
 public:
  TModelPiOwner(std::vector<TMDODatasetField*>& fields, std::vector<TMDOVar*>& vars) : FFields(fields), FVars(vars) {}
  // Only the field list restarts; the variable list keeps its entries, and AddOnce stops a
  // repeated compile from doubling them.
  void PiFieldsClear() override { FFields.clear(); }
  void PiFieldUse(const TMDODatasetField* field) override { AddOnce(FFields, const_cast<TMDODatasetField*>(field)); }
  void PiVarUse(pi::IPiVar* var) override {
    if (auto* v = dynamic_cast<TModelPiVar*>(var)) AddOnce(FVars, &v->Var());
  }

 private:
  std::vector<TMDODatasetField*>& FFields;
  std::vector<TMDOVar*>& FVars;
};

class TExpressionEngine final : public IExpressionTranslator, public IPiCodeLoader {
 public:
  bool RuleTranslate(std::string_view expression, const std::vector<std::string>& fieldNames,
                     const std::vector<std::string>& headerVarPrefixes, std::vector<std::string>& varIds,
                     std::string& piCodeText) override {
    // The zavek:: qualifier reaches the free function; without it the name would find this member
    // and the call would recurse without end.
    return zavek::RuleTranslate(expression, fieldNames, headerVarPrefixes, varIds, piCodeText);
  }
  bool ExpressionSprBuild(std::string_view expression, IExpressionContext& context, TExpressionComponents& spr,
                          int flag) override {
    // Results are gathered apart, so a failed build leaves spr as it was; a successful one appends
    // to what spr already holds.
    TExpressionSpr found;
    if (!zavek::ExpressionSprBuild(expression, &EngineContext(context), found, flag != 0)) return false;
    for (const TMDODatasetField* f : found.FieldsDS) spr.FieldsDS.push_back(const_cast<TMDODatasetField*>(f));
    for (const TMDODatasetKOField* f : found.FieldsKO)
      spr.FieldsKO.push_back(const_cast<TMDODatasetKOField*>(f));
    // Nothing checks the type here: the pointer must have been a TMDOVar before it became const
    // void*, as it is in TModelItemLists::VarById.
    for (const void* v : found.Vars) spr.Vars.push_back(static_cast<TMDOVar*>(const_cast<void*>(v)));
    for (const void* c : found.Consts) spr.Consts.push_back(static_cast<TMDOConst*>(const_cast<void*>(c)));
    return true;
  }
  std::unique_ptr<TPiProc> PiCodeLoad(std::string_view piCodeText, std::string& errorText, TMDORule* rule,
                                      TMDOVar* var, bool isStrExpr, IExpressionContext& context) override {
    TExpressionContext& engine = EngineContext(context);
    auto proc = std::make_unique<TModelPiProc>();
    if (rule) proc->Owner = std::make_unique<TModelPiOwner>(rule->ADataSetFields, rule->AVarsRule);
    if (var) proc->Owner = std::make_unique<TModelPiOwner>(var->ADataSetFields, var->AChildVars);
    // Owner and Names must exist before the load, which receives their bare addresses. Both sit on
    // the heap, so the addresses survive handing proc to the caller.
    proc->Names = std::make_unique<TModelPiNames>(engine);
    proc->Program = pi::PiCodeLoad(piCodeText, errorText, rule ? proc->Owner.get() : nullptr,
                                   var ? proc->Owner.get() : nullptr, isStrExpr, engine, proc->Names.get());
    return proc;
  }
  std::unique_ptr<TVarExecInfo> VarExecInfoCreate(TMDOVar& var, IExpressionContext& context) override {
    return zavek::VarExecInfoCreate(var, EngineContext(context));
  }
};

}  // namespace

TModelPiProc::TModelPiProc() = default;
// The program goes before the adapters it points at.
TModelPiProc::~TModelPiProc() { Program.reset(); }

enumResType TModelPiProc::ResultType() const { return pi::PiProcResultType(Program.get()); }

pi::IPiVar* PiVarOf(TMDOVar& var) {
  // Keyed by address: a view holds nothing but the variable, so a variable
  // made later at the same address is served rightly by the same view.
  static std::mutex lock;
  // Entries are never erased and each view has its own allocation, so a returned pointer stays
  // valid while the map grows.
  static std::map<const TMDOVar*, std::unique_ptr<TModelPiVar>> views;
  // Held over lookup and insertion, so two threads asking for the same new variable get one view.
  std::lock_guard guard(lock);
  auto& view = views[&var];
  if (!view) view = std::make_unique<TModelPiVar>(var);
  return view.get();
}

void InstallExpressionEngine() {
  // Lives until the process ends, so the bare pointers given to the setters stay valid; later
  // calls pass the same ones.
  static TExpressionEngine engine;
  SetExpressionTranslator(&engine);
  SetPiCodeLoader(&engine);
}

}  // namespace zavek

namespace zavek {

const void* TModelItemLists::VarById(std::string_view id) const {
  return FVars ? FVars->VarByID(id, {fbsIgnoreCase}) : nullptr;
}
const void* TModelItemLists::ConstById(std::string_view id) const {
  return FConsts ? FConsts->ConstByID(id, {fbsIgnoreCase}) : nullptr;
}
const void* TModelItemLists::RuleById(std::string_view id) const { return FRules ? FRules->RuleByID(id) : nullptr; }

TArrayOfString TModelItemLists::VarIds() const {
  TArrayOfString ids;
  for (int32_t i = 0; FVars && i < FVars->GetCount(); ++i) ids.push_back(FVars->Items(i)->Id);
  return ids;
}

bool TModelItemLists::ConstIsAccount(std::string_view constId) const {
  const TMDOConst* c = FConsts ? FConsts->ConstByID(constId, {fbsIgnoreCase}) : nullptr;
  // The text of the value decides, not TypeConst; an unknown constant gives false.
  return c && StrToVariantValue(c->GetValue()) == vvACCOUNT;
}

// ItemKind tells what ItemPtr points to, so the two must be set together. A field entry adds up
// both sides, a missing one counting 0: a data-set string of width 20 without an external field
// gives 20 + 0 = 20. Variables fall to the default and give 0.
int32_t TModelItemLists::ItemMaxLength(const TExpressionItem& item, const std::string* substringLength) const {
  switch (item.ItemKind) {
    case eikConst: return static_cast<const TMDOConst*>(item.ItemPtr)->LengthConst;
    case eikFieldContextInfo: {
      const auto* entry = static_cast<const TExpressionContextFieldInfo*>(item.ItemPtr);
      return DataSetFieldMaxLength(entry->FieldDS, substringLength) + ExternalFieldMaxLength(entry->FieldKO);
    }
    default: return 0;
  }
}

// Calendar types take the length of the data set's own format when it has one: an 8-character
// DateFormat gives 8, while an empty one, or a field without a data set, gives 10.
int32_t TModelItemLists::DataSetFieldMaxLength(const TMDODatasetField* f, const std::string* substringLength) {
  if (!f) return 0;
  auto formatLen = [&](const std::string TMDODataset::*format, int32_t otherwise) {
    return f->PRecDataset && !(f->PRecDataset->*format).empty() ? static_cast<int32_t>((f->PRecDataset->*format).size())
                                                                : otherwise;
  };
  switch (f->TypeField) {
    case tfDATE: return formatLen(&TMDODataset::DateFormat, 10);
    case tfTIME: return formatLen(&TMDODataset::TimeFormat, 12);
    case tfDATETIME: return formatLen(&TMDODataset::DtTmFormat, 23);
    case tfREAL:
    case tfINT: return f->WidthRec.m;
    // A written length replaces the width: "5" on a field of width 20 gives 5.
    case tfSTRING: return substringLength ? StrToIntA(*substringLength) : f->WidthRec.m;
    default: return 0;
  }
}

int32_t TModelItemLists::ExternalFieldMaxLength(const TMDODatasetKOField* f) {
  if (!f) return 0;
  // A calendar field is as long as the longest format its file setting
  // lists, when the setting lists any.
  const TMDOFileSetting* fs = f->PRecDatasetKO ? f->PRecDatasetKO->FileSetting : nullptr;
  // The flag and the format list come in as member pointers, so one body serves all three calendar
  // types; the fallback applies without a file setting or when the flag is set.
  auto formatLen = [&](bool TMDOFileSetting::*empty, const std::vector<std::string> TMDOFileSetting::*formats,
                       int32_t otherwise) { return fs && !(fs->*empty) ? TMDOFileSetting::DTFormatMaxLen(fs->*formats) : otherwise; };
  switch (f->TypeField) {
    case tfDATE: return formatLen(&TMDOFileSetting::DateFormatEmp, &TMDOFileSetting::DateFormatA, 10);
    case tfTIME: return formatLen(&TMDOFileSetting::TimeFormatEmp, &TMDOFileSetting::TimeFormatA, 20);
    case tfDATETIME: return formatLen(&TMDOFileSetting::DtTmFormatEmp, &TMDOFileSetting::DtTmFormatA, 23);
    case tfREAL:
    case tfINT:
    case tfSTRING: return f->WidthRec.m;
    default: return 0;
  }
}

std::string TModelDataSetDescription::Id() const { return FDataSet.Id; }

// Keeps the order of the model's list. The entries point at the model's own fields, so they are
// good only while those exist.
std::vector<TContextFieldDescription> TModelDataSetDescription::Fields() const {
  std::vector<TContextFieldDescription> fields;
  const TMDODatasetFields& list = FDataSet.Fields();
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const TMDODatasetField* f = list.Items(i);
    fields.push_back({f->Id, f->NPP, f, nullptr, f->TypeField});
  }
  return fields;
}

std::string TModelDataSetKODescription::Id() const { return FDataSetKO.Id; }

std::vector<TContextFieldDescription> TModelDataSetKODescription::Fields() const {
  std::vector<TContextFieldDescription> fields;
  const TMDODatasetKOFields& list = FDataSetKO.Fields();
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const TMDODatasetKOField* f = list.Items(i);
    fields.push_back({f->Id, f->NPP, nullptr, f});
  }
  return fields;
}

TArrayOfString TModelDataSetKODescription::IndexIds() const {
  TArrayOfString ids;
  const TMDOIndexes& list = FDataSetKO.Indexes();
  for (int32_t i = 0; i < list.GetCount(); ++i) ids.push_back(list.Items(i)->Id);
  return ids;
}

TModelOperation::TModelOperation(const TMDOOperation& operation, const TMDOMetadata& root)
    : FOperation(operation), FRoot(root) {}
TModelOperation::~TModelOperation() = default;

int32_t TModelOperation::NPP() const { return FOperation.NPP; }

// Walks field links, then key links, then index links, taking both ends of the last two. Repeats
// stay in: a field link to A and a key link between A and B give A, A, B.
TArrayOfString TModelOperation::LinkedDataSetKOIds() const {
  TArrayOfString ids;
  const TMDOFieldLinks& fieldLinks = FOperation.FieldLinks();
  for (int32_t i = 0; i < fieldLinks.GetCount(); ++i) ids.push_back(fieldLinks.Items(i)->DatasetKOId);
  const TMDOFieldKeyLinks& keyLinks = FOperation.FieldKeyLinks();
  for (int32_t i = 0; i < keyLinks.GetCount(); ++i) {
    ids.push_back(keyLinks.Items(i)->DatasetKO1Id);
    ids.push_back(keyLinks.Items(i)->DatasetKO2Id);
  }
  const TMDOIndexLinks& indexLinks = FOperation.IndexLinks();
  for (int32_t i = 0; i < indexLinks.GetCount(); ++i) {
    ids.push_back(indexLinks.Items(i)->DatasetKO1Id);
    ids.push_back(indexLinks.Items(i)->DatasetKO2Id);
  }
  return ids;
}

const IContextDescription* TModelOperation::DSKOByID(std::string_view id) const {
  const TMDODatasetKO* ko = FRoot.DatasetsKO().DSKOByID(id);
  if (!ko) return nullptr;
  // The first request makes an empty slot that is filled below; later ones return the same
  // description. Unknown ids have already returned null and add no slot.
  auto& description = FDescriptions[ko];
  if (!description) description = std::make_unique<TModelDataSetKODescription>(*ko, SUBD());
  return description.get();
}

enumTypeSUBD TModelOperation::SUBD() const { return FRoot.OperationModes().SUBD; }

// Stores bare pointers without taking ownership, so all three objects must outlive their use
// through the context.
void ContextBindModel(TExpressionContext& context, TModelItemLists& lists, TMDOVars* vars, TMDORules* rules) {
  context.Lists = &lists;
  context.ModelVars = vars;
  context.ModelRules = rules;
}

void VarFieldDSLink(TExpressionContext& context, TMDOVar& var) {
  // By the context's field list, so that design-time contexts link too.
  const TExpressionContextFields& fields = context.ContextFields();
  // A name the context lacks gives a negative index and links nothing; so does an entry with only
  // an external field, whose FieldDS is null.
  const int32_t i = fields.FieldIndexByName(IdStripBrackets(var.IdFieldDatCmp));
  if (i < 0) return;
  if (const TMDODatasetField* f = fields.Fields()[static_cast<size_t>(i)].FieldDS)
    AddOnce(var.ADataSetFields, const_cast<TMDODatasetField*>(f));
}

}  // namespace zavek
