/*
 * Holds the control rules of a data set or operation and readies them for execution.
 * TMDORules::Prep numbers the rules, picks the starting one and turns the action texts into
 * pointers to successor rules; TMDERule::PrepBy then finds the variable a rule assigns and has its
 * expression compiled by Prep_Expression. The editing methods work on the plain texts and codes,
 * which Assign copies without the compiled state, so a copy has to be prepared again. Changes to
 * the list, and edits made through a rule's tree methods, give the list a new process-wide stamp
 * by which its states can be told apart.
 */
#include "metadata/model/MDORules.h"

#include <algorithm>
#include <atomic>

#include "Common/kernel/EscapeCodec.h"
#include "Common/kernel/StrUtilsA.h"
#include "Common/kernel/StringDelimitedIterator.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOVar.h"
#include "metadata/model/ServicesSeam.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {


// Entry i titles the child node with index i + 1. The order must match the case numbers in
// SetValuesToTree, AddControlEdit and SetValueFromTree, or a title would stand beside another
// attribute's value.
constexpr const char* kNodeAttributes[9] = {attrKey_ODSMD_DS_RUL_03, attrKey_ODSMD_DS_RUL_04, attrKey_ODSMD_DS_RUL_05,
                                            attrKey_ODSMD_DS_RUL_06, attrKey_ODSMD_DS_RUL_07, attrKey_ODSMD_DS_RUL_08,
                                            attrKey_ODSMD_DS_RUL_09, attrKey_ODSMD_DS_RUL_10, attrKey_ODSMD_DS_RUL_11};

// The dependent fields of an expression, walked through its variables: each
// field once, in order of first discovery, depth first.
class TFieldListBuilder {
 public:
  // The output belongs to the caller and is emptied first, so building again replaces the old
  // list.
  explicit TFieldListBuilder(std::string& out) : FOut(out) { FOut.clear(); }

  // A token starting with "$" is looked up among the variables, any other among the fields; one
  // found in neither is passed over. For "$A + F2", where $A is an expression variable reading "F1
  // + F2", the result is F1, then F2: $A is walked when it is met, and the second F2 is already
  // listed.
  void Tokens(std::string_view text, const std::vector<TMDOVar*>& vars,
              const std::vector<TMDODatasetField*>& fields) {
    for (std::string_view token : ExpressionTokens(text)) {
      if (token[0] == '$') {
        for (TMDOVar* v : vars)
          if (v->Id == token) {
            Walk(*v);
            break;
          }
        continue;
      }
      for (TMDODatasetField* f : fields)
        if (f->Id == token) {
          List(f->Id);
          break;
        }
    }
  }

 private:
  void Walk(TMDOVar& var) {
    // Marking a variable before going into it ends the recursion when variables refer to each
    // other in a circle, and spares a second walk of one used twice.
    if (std::find(FVisited.begin(), FVisited.end(), var.Id) != FVisited.end()) return;
    FVisited.push_back(var.Id);
    // The kind decides which text is searched: the expression itself, or the compared field for
    // vkVarSprav and vkVarMetalang. Variables of other kinds add no fields.
    if (var.VarKind == vkVarExpression)
      Tokens(var.Expression, var.AChildVars, var.ADataSetFields);
    else if (var.VarKind == vkVarSprav || var.VarKind == vkVarMetalang)
      Tokens(var.IdFieldDatCmp, var.AChildVars, var.ADataSetFields);
  }
  void List(const std::string& id) {
    if (std::find(FListed.begin(), FListed.end(), id) != FListed.end()) return;
    FListed.push_back(id);
    if (!FOut.empty()) FOut += "\r\n";
    FOut += id;
  }

  std::string& FOut;
  std::vector<std::string> FListed;
  std::vector<std::string> FVisited;
};

// The successor named by an action: empty is the next rule, "STOP" stops.
void ResolveAction(const TMDORules& rules, int32_t i, const std::string& action, TMDORule*& next, bool& stop) {
  if (action.empty()) {
    // The last rule has nothing after it: with three rules and i = 2 the test 3 < 3 fails and next
    // is left untouched.
    if (i + 1 < rules.GetCount()) next = rules.Items(i + 1);
  } else if (SameIdLatin(action, "STOP")) {
    stop = true;
  } else {
    next = rules.RuleByID(action);
  }
}

// The stamps of all rule lists of the process, so that no two states of
// any lists share one.
std::atomic<uint64_t> gRulesStamps{0};

}  // namespace

// ---- TMDORule

TMDORule::TMDORule(TCommentedObject* owner) : TCommentedAtt(owner) { Init(); }

TMDORule::~TMDORule() = default;

TMDORules* TMDORule::Parent() const { return dynamic_cast<TMDORules*>(Owner()); }

// A rule whose owner is no rule list has no stamp to move, so this does nothing for it.
void TMDORule::ListChanged() {
  if (TMDORules* list = Parent()) list->Changed();
}

void TMDORule::Init() {
  NPP = 0;
  ID.clear();
  Description.clear();
  ErrorCode = -1;
  VarIDOutList.clear();
  ActionTrue.clear();
  ActionFalse.clear();
  IsActive = raNONE;
  // An rveON survives the reset and anything else becomes rveOFF; Assign overwrites the value
  // afterwards with the source's.
  if (VarErrorRS != rveON) VarErrorRS = rveOFF;
  Index = -1;
  VarIDOutArr.clear();
  Expression.clear();
  // From here on it is run-time state: successors, compiled program, engine links and the last
  // result. Prep and Prep_Expression have to build it anew after a reset.
  ActionTrueNextRule = ActionFalseNextRule = nullptr;
  ActionTrueStop = ActionFalseStop = false;
  PiCod.reset();
  EngineRun = nullptr;
  PRecVarSet = nullptr;
  PRecVarSetAssign = false;
  AVarsRule.clear();
  IndexKeyRule = nullptr;
  ResultCurrency = TExtendedX87(0.0L);
  ResultStrPtr = nullptr;
  ResultStrLen = 0;
  ListChanged();
}

void TMDORule::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDORule*>(&source);
  // Leaving on self-assignment is needed, since Init below would wipe the very values that are to
  // be copied. A source of another type changes nothing at all, not even the base part.
  if (!src || src == this) return;
  TCommentedAtt::Assign(source);
  Init();
  NPP = src->NPP;
  ID = src->ID;
  Expression = src->Expression;
  Description = src->Description;
  ErrorCode = src->ErrorCode;
  VarIDOutList = src->VarIDOutList;
  ActionTrue = src->ActionTrue;
  ActionFalse = src->ActionFalse;
  IsActive = src->IsActive;
  VarErrorRS = src->VarErrorRS;
  ListChanged();
}

std::string TMDORule::GetID(int numb) { return "RULE_" + IntToStr3(numb); }

// Gives the "//"-separated form that RuleVarIdOutListApply splits: $A and $B become "$A//$B", and
// an empty list becomes an empty text.
std::string TMDORule::VarIdOutListAsStr() const {
  std::string out;
  for (const std::string& id : VarIDOutList) {
    if (!out.empty()) out += "//";
    out += id;
  }
  return out;
}

// Turns the output Ids into one flag per variable, by position: with variables $A, $B, $C and the
// single output Id $C the array is false, false, true. An Id that matches no variable sets no
// flag. Without variables the array is left alone.
void TMDORule::Prep(const TMDOVars* vars) {
  if (!vars) return;
  try {
    VarIDOutArr.assign(static_cast<size_t>(vars->GetCount()), false);
    for (int32_t k = 0; k < vars->GetCount(); ++k) {
      const std::string& id = vars->Items(k)->Id;
      VarIDOutArr[static_cast<size_t>(k)] =
          std::find(VarIDOutList.begin(), VarIDOutList.end(), id) != VarIDOutList.end();
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки массива связанных VAR-сов правила.");
  }
}

void TMDORule::Prep_Expression(IExpressionContext& context, bool isStrExpr) {
  // A rule is compiled once; later calls return here until Init drops the program.
  if (PiCod) return;
  IExpressionTranslator* translator = ExpressionTranslator();
  IPiCodeLoader* loader = PiCodeLoader();
  if (!translator || !loader) RaiseNoExpressionEngine();
  TMDOVars* vars = context.Vars();
  std::vector<std::string> varIds = context.VarsIdAsArray();
  std::string piCode;
  if (!translator->RuleTranslate(Expression, context.FieldNamesAsArray(), context.MDHdrVarsPrfxs(), varIds, piCode))
    throw Exception(StrFormat("Выражение \"%s\" было составлено неправильно.", MsgText(Expression).c_str()));
  // More Ids than variables means that some names have no variable object yet. The missing ones
  // are created from the header and appended before the program is loaded, and each takes its
  // place in the list as Index, so the first one added to four variables gets 4.
  if (vars && static_cast<int32_t>(varIds.size()) > vars->GetCount()) {
    for (const std::string& id : varIds) {
      if (vars->VarByID(id)) continue;
      TMDOVar* added = vars->AddNew(TMDOVar::CreateFromHeader(id, "", &context));
      added->Index = vars->GetCount() - 1;
      vars->HasHeaderVars = true;
    }
  }
  try {
    std::string errorText;
    std::unique_ptr<TPiProc> program = loader->PiCodeLoad(piCode, errorText, this, nullptr, isStrExpr, context);
    // Reads AVarsRule and ADataSetFields as they stand after the load, so it must not move ahead
    // of it.
    BuildRecursiveFieldList();
    // A program whose loading reported a fault is freed here, so that a
    // later call compiles again instead of running a half-loaded program.
    if (!errorText.empty()) throw Exception(errorText);
    PiCod = std::move(program);
    EngineRun = nullptr;
    ListChanged();
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка загрузки пи-кода для правила \"%s\" с выражением \"%s\".", MsgText(ID).c_str(),
                           MsgText(Expression).c_str()));
  }
}

void TMDORule::BuildRecursiveFieldList() {
  TFieldListBuilder(fRecursiveFieldList).Tokens(Expression, AVarsRule, ADataSetFields);
}

std::string TMDORule::GetNodeCaption(int32_t index) const {
  if (index == 0) return ID;
  if (index >= 1 && index <= 9) return AttrTitle8(kNodeAttributes[index - 1]);
  return std::string();
}

void TMDORule::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, ID, this);
  // All nine children carry this same rule as their object; the index alone tells which attribute
  // a node shows or edits.
  for (int32_t i = 1; i <= 9; ++i) AddTreeNode(tree, own, i, GetNodeCaption(i), this);
}

std::string TMDORule::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) return GetNodeCaption(index);
  if (column != 1) return std::string();
  switch (index) {
    case 1: return ID;
    case 2: return Expression;
    case 3: return Description;
    case 4: return StrFormat("%d", ErrorCode);
    case 5: return JoinValueList(VarIDOutList);
    case 6: return ActionTrue;
    case 7: return ActionFalse;
    // Values beyond the unknown one are read as unknown, which keeps the index within the rows up
    // to raUNKNOWN.
    case 8: return To8(enumRuleActiveInfos[std::min<int>(IsActive, raUNKNOWN)].Code);
    case 9: return To8(enumRuleVarErrorRSInfos[std::min<int>(VarErrorRS, rveUNKNOWN)].Code);
    default: return std::string();
  }
}

std::optional<TEditControlDescr> TMDORule::AddControlEdit(int32_t index) {
  switch (index) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7: {
      TEditControlDescr d = CreateEdit();
      d.Text = SetValuesToTree(1, index);
      return d;
    }
    case 4: {
      TEditControlDescr d = CreateComboBox();
      d.Text = StrFormat("%d", ErrorCode);
      // Offers the known error codes for choice. The rule's own code is shown as text even when
      // there is no error list or the list lacks it; in that case ItemIndex is not set here.
      if (TMDOErrors* errors = GetOwnerErrors()) {
        for (const auto& e : errors->Items()) {
          d.Items.push_back({StrFormat("%d", e->ErrorCode), e->ErrorCode});
          if (e->ErrorCode == ErrorCode) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
        }
      }
      return d;
    }
    case 8: {
      // A rule neither on nor off shows as off.
      TEditControlDescr d = CreateSpinEdit();
      d.Text = IsActive == raActiveOn ? "1" : "0";
      return d;
    }
    case 9: {
      TEditControlDescr d = CreateSpinEdit();
      d.Text = VarErrorRS == rveON ? "1" : "0";
      return d;
    }
    default: return std::nullopt;
  }
}

void TMDORule::SetValueFromTree(int32_t index, std::string_view newText) {
  const std::string text(newText);
  ListChanged();
  switch (index) {
    case 1: ID = text; return;
    case 2: Expression = text; return;
    case 3: Description = text; return;
    case 4: ErrorCode = StrToIntA(newText); return;
    case 5: VarIDOutList = SplitByDoubleSlash(newText); return;
    case 6: ActionTrue = text; return;
    case 7: ActionFalse = text; return;
    case 8:
      // Only "1" and "0" are taken; any other text leaves the present state, so raNONE can outlast
      // an edit.
      if (text == "1") IsActive = raActiveOn;
      if (text == "0") IsActive = raActiveOff;
      return;
    case 9:
      if (text == "0") VarErrorRS = rveOFF;
      if (text == "1") VarErrorRS = rveON;
      return;
    default: return;
  }
}

void TMDORule::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  AddItemCommands(menuItem, *ClassRow());
}

TFormNotices TMDORule::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TMDORule* added = nullptr;
  // Without a list there is nowhere to add, and added stays null for the notices below.
  if (TMDORules* parent = Parent(); menuItem.Command == 0 && parent) {
    added = parent->Add();
    added->ID = parent->AddedItemId();
  }
  return ItemCommandNotices(menuItem.Command, added, this, ClassRow()->Notice, TCommentedAtt::DoPopUpMenuCommand(menuItem));
}

// ---- TMDORules

TMDORules::TMDORules(TCommentedObject* owner) : TMDOList(owner) { Changed(); }

// The counter returns its old value, so adding 1 makes the first stamp 1. Relaxed order is enough,
// because the stamps need only be distinct and guard no other data.
void TMDORules::Changed() { fStamp = gRulesStamps.fetch_add(1, std::memory_order_relaxed) + 1; }

void TMDORules::Init() {
  fItems.Clear();
  // The starting rule points into the items just cleared, so it has to go with them.
  RuleStart = nullptr;
  Changed();
}

TMDORule* TMDORules::Add() {
  Changed();
  return AppendNumbered();
}

// Hands the removed rule over to the caller, who owns it from then on; the remaining rules are
// numbered anew.
std::unique_ptr<TMDORule> TMDORules::Delete(int32_t index) {
  std::unique_ptr<TMDORule> out = fItems.Delete(index);
  fItems.Renumber();
  Changed();
  return out;
}

int32_t TMDORules::RuleIndexOf(const TMDORule* rule) const {
  try {
    return fItems.IndexOf(rule);
  } catch (...) {
    RaiseWrapped("Сбой получения порядкового номера правила.");
  }
}

// The first match in list order wins when Ids repeat. A miss gives null, or an exception with
// fbsExceptionIfNull; that exception is thrown inside the try, so it reaches the caller wrapped in
// the search message.
TMDORule* TMDORules::RuleByID(std::string_view id, TOptionFindByStrIdSet options) const {
  try {
    for (const auto& r : fItems)
      if (IdMatches(r->ID, id, options)) return r.get();
    if (options.Contains(fbsExceptionIfNull))
      throw Exception(StrFormat("Не найдено правило с идентификатором \"%s\".", MsgText(id).c_str()));
    return nullptr;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой поиска прарвила с идентификатором \"%s\".", MsgText(id).c_str()));
  }
}

TMDORule* TMDORules::RuleByNPP(int32_t npp, TOptionFindByStrIdSet options) const {
  try {
    // NPP is compared as a stored value, not used as a position in the list.
    for (const auto& r : fItems)
      if (r->NPP == npp) return r.get();
    if (options.Contains(fbsExceptionIfNull)) throw Exception(StrFormat("Не найдено правило с номером \"%d\".", npp));
    return nullptr;
  } catch (...) {
    RaiseWrapped("Сбой поиска правила по номеру.");
  }
}

TMDORule* TMDORules::RuleByErrorCode(int32_t errorCode, TOptionFindByStrIdSet options) const {
  try {
    // Several rules may share an error code; the earliest in the list is returned.
    for (const auto& r : fItems)
      if (r->ErrorCode == errorCode) return r.get();
    if (options.Contains(fbsExceptionIfNull))
      throw Exception(StrFormat("Не найдено правило с кодом ошибки \"%d\".", errorCode));
    return nullptr;
  } catch (...) {
    RaiseWrapped("Сбой поиска правила контроля по коду сообщения.");
  }
}

void TMDORules::Assign(const TCommentedObject& source) {
  AssignItems<TMDORules>(source);
  Changed();
}

// Successors can be resolved in the same pass even when they stand further down, since RuleByID
// compares only Ids and those are already in place.
void TMDORules::Prep(const TMDOVars* vars) {
  Changed();
  try {
    for (int32_t i = 0; i < fItems.Size(); ++i) {
      TMDORule* r = fItems.At(i);
      r->Index = i;
      // These links serve the expression step, so Prep has to come before Prep_Expression, not
      // after it.
      r->ADataSetFields.clear();
      r->AVarsRule.clear();
      r->Prep(vars);
      // The first active rule starts the run: with the first rule off and the next two on, it is
      // the second. A rule still at raNONE does not count as active, and a start already set is
      // kept.
      if (!RuleStart && r->IsActive == raActiveOn) RuleStart = r;
      // A successor that names no rule stays none: the checker reports it.
      ResolveAction(*this, i, r->ActionTrue, r->ActionTrueNextRule, r->ActionTrueStop);
      ResolveAction(*this, i, r->ActionFalse, r->ActionFalseNextRule, r->ActionFalseStop);
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки к выполнению списка правил контроля.");
  }
}

// The list holds no errors of its own and asks its owner; without an owner the answer is null.
TMDOErrors* TMDORules::OwnedErrors() { return Owner() ? Owner()->OwnedErrors() : nullptr; }

void TMDORules::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "RULES", this);
  for (const auto& r : fItems) r->AddVirtualNode(tree, own);
}

std::string TMDORules::SetValuesToTree(int32_t column, int32_t) { return column == 0 ? "RULES" : std::string(); }

TFormNotices TMDORules::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  if (menuItem.Command == 0) {
    TMDORule* added = Add();
    added->ID = AddedItemId();
  }
  return ListCommandNotices(menuItem);
}

// ---- TMDERule

void TMDERule::PrepBy(TMDORule* rec, IExpressionContext& context) {
  try {
    Init();
    Rule = rec;
    if (!rec) throw Exception("Не указан объект.");
    TMDOVars* vars = context.Vars();
    // An expression in Polish form is split at blanks and its words are looked up directly; any
    // other goes through the translator, which lists the variables it uses. Both ways take the
    // first variable whose FlagSetValue is on as the one the rule assigns.
    if (IsPolishExpression(rec->Expression)) {
      const TByteSet blank(" ");
      for (int n = 1; n <= StrWordCount(rec->Expression, blank); ++n) {
        const std::string_view word = StrExtractWord(n, rec->Expression, blank, true);
        // Without a variable list no word can match, so the rule gets no variable to assign here.
        if (word.empty() || !vars) continue;
        TMDOVar* v = vars->VarByID(word);
        if (v && v->FlagSetValue == fsvSetOn) {
          rec->PRecVarSet = v;
          rec->PRecVarSetAssign = true;
          break;
        }
      }
    } else {
      IExpressionTranslator* translator = ExpressionTranslator();
      if (!translator) RaiseNoExpressionEngine();
      TExpressionComponents spr;
      if (!translator->ExpressionSprBuild(rec->Expression, context, spr, 0))
        throw Exception("Сбой получения справочника выражения.");
      for (TMDOVar* v : spr.Vars)
        if (v->FlagSetValue == fsvSetOn) {
          rec->PRecVarSet = v;
          rec->PRecVarSetAssign = true;
          break;
        }
    }
    // The stamp is moved here because PRecVarSet may just have been written, while Prep_Expression
    // returns without moving it when the rule is already compiled.
    if (TMDORules* list = rec->Parent()) list->Changed();
    rec->Prep_Expression(context, false);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой подготовки Rule: \"%s\".", rec ? MsgText(rec->ID).c_str() : ""));
  }
}

// ---- Apply procedure

void RuleVarIdOutListApply(std::string_view text, TMDORule* rule) {
  try {
    if (!rule) throw Exception("Не указан объект.");
    // Ids are added behind those already in the list. The text is split first and each part
    // unescaped afterwards, so separators produced by unescaping do not split an Id.
    auto it = NewStringDelimitedIterator(text, "//", TStringDelimitedIteratorModeSet{sdiNoStrNoItems},
                                         TConvertStrKindSet());
    while (it->MoveNext()) rule->VarIDOutList.push_back(UnEscapeStr(it->Current(), TConvertStrKindSet()));
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения атрибута \"%s\". Значение: \"%s\".", AttrTitle(attrKey_ODSMD_DS_RUL_07).c_str(),
                           MsgText(text).c_str()));
  }
}

}  // namespace zavek
