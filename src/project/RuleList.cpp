/*
 * Turns rule records into editable rules and those back into CFG rows, while the owning collection
 * keeps a running count of the active ones. InitRecord empties the collection, zeroes the count,
 * then adds each rule before filling it, so the rule already has its owner when its active flag is
 * set. Text is converted from Cp1251 to UTF-8 on the way in, and back by StdCell on the way out. A
 * syntax check leaves its findings in the rule, not in its return value.
 */
#include "project/RuleList.h"

#include "Common/Sy/SyTreeNode.h"
#include "metadata/model/MDORules.h"
#include "platform/Exception.h"
#include "project/DataSet.h"
#include "rules/RuleParser.h"
#include "services/SharedHelpers.h"

namespace zavek {

// The early return keeps the count right: switching on twice adds one, not two. With a count of 2,
// switching an active rule off gives 1. A rule whose parent is not a rule collection changes just
// its flag.
void TMDRule::SetIsActive(bool Value) {
  if (Value == FIsActive) return;
  FIsActive = Value;
  if (auto* owner = dynamic_cast<TMDCollectRules*>(ParMDObj()))
    owner->SetCountActiveRule(owner->CountActiveRule() + (Value ? 1 : -1));
}

void TMDRule::InitRule(const TMDORule& ARule) {
  // Points at the record instead of copying it, so the record must outlive every later reading of
  // comments through this rule.
  MDCommentInfo = const_cast<TMDORule*>(&ARule);
  SetId(NewUniqueID());
  SetMDName(Cp1251ToUtf8(ARule.ID));
  Pravilo = Cp1251ToUtf8(ARule.Expression);
  Description = Cp1251ToUtf8(ARule.Description);
  CodeError = ARule.ErrorCode;
  VarIDOutList.clear();
  for (const std::string& v : ARule.VarIDOutList) VarIDOutList.push_back(Cp1251ToUtf8(v));
  ActionTrue = Cp1251ToUtf8(ARule.ActionTrue);
  ActionFalse = Cp1251ToUtf8(ARule.ActionFalse);
  // Goes through the setter, not the field, so that the owner's count moves too. Any state other
  // than raActiveOn makes the rule inactive.
  SetIsActive(ARule.IsActive == raActiveOn);
  CheckVarErrorRS = ARule.VarErrorRS;
}

// Joins ten columns with ";". A CodeError of -1 leaves its column empty, whereas 0 is written as
// "0", so the columns after it keep their places.
std::string TMDRule::GetResultMDInfo(int Npp, int ExternalItemIndex) const {
  const int n = ExternalItemIndex != -1 ? ExternalItemIndex : Npp;
  // The name is escaped as every other text: written raw, a ";" in it
  // shifted the columns after it.
  return std::to_string(n) + ';' + StdCell(MDName()) + ';' + StdCell(Pravilo) + ';' + StdCell(Description) + ';' +
         (CodeError == -1 ? std::string() : std::to_string(CodeError)) + ';' +
         StdCell(TCommentedObject::JoinValueList(VarIDOutList)) + ';' + StdCell(ActionTrue) + ';' +
         StdCell(ActionFalse) + ';' + (FIsActive ? "1" : "0") + ';' +
         std::to_string(static_cast<int>(CheckVarErrorRS));
}

// A guess from the text, not a parse: some two-character operator must occur, and the first
// character must be an operator sign. "&& a b" gives true, "a && b" false, and "+ a b" false as
// well, for want of a two-character operator. An empty text leaves at the first test, before its
// first character is read.
bool TMDRule::IsPraviloInPolyakRec() const {
  static constexpr const char* kOps[] = {"<<", ">>", "++", "--", "**", "//", "!!",
                                         "&&", "||", "^^", "==", "<=", ">="};
  bool any = false;
  for (const char* op : kOps)
    if (Pravilo.find(op) != std::string::npos) any = true;
  if (!any) return false;
  return std::string_view("!&*+-/<=>^|").find(Pravilo[0]) != std::string_view::npos;
}

// A null ParentDS raises just like one of another class, because the cast yields null for both.
// True means that the check ran, not that the rule is correct; IsExistSyntaxError answers that.
bool TMDRule::ExecSyntaxControl(TMDDataSet* ParentDS, TMDItemInstance* ParentInstance) {
  auto* ds = dynamic_cast<TMDDatasetBase*>(ParentDS);
  if (!ds) throw Exception("Кажется надо переписать метод GetExpressionContextFields в TMDDataset");
  if (!ParentInstance) {
    StatisticContolExpression = TStatisticContolExpression();
    return false;
  }
  TExpressionContextDesigner designer;
  designer.Fields = ds->GetExpressionContextFields(ExpressionContextFields);
  designer.Vars = ParentInstance->CollectVars().ArrVarsNames();
  designer.Consts = ParentInstance->CollectConsts().ArrConstsNames();
  // Filled locally and stored after the check, so an exception in between leaves the previous
  // outcome in place.
  TStatisticContolExpression result;
  // The statistic carries the outcome: the error text and its position.
  (void)RuleSyntaxCheckDesigner(Utf8ToCp1251(Pravilo), result.PosErrorStr, result.LenErrorStr, result.ErrMsg, &designer,
                          false);
  StatisticContolExpression = result;
  return true;
}

void TMDRule::SaveItemsToTree(ISyTreeNode& Node) {
  TMDObj::SaveItemsToTree(Node);
  for (const std::string& v : VarIDOutList) Node.AddParam("ItemVarIDOutList", TSyValue::FromText(v));
}

void TMDRule::LoadItemsFromTree(ISyTreeNode& Node) {
  TMDObj::LoadItemsFromTree(Node);
  // The names share one key with repeated entries, so each parameter is tested; they are appended
  // in stored order.
  for (int i = 0; i < Node.GetParamsCount(); ++i)
    if (Node.GetParamName(i) == "ItemVarIDOutList") VarIDOutList.push_back(Node.GetParamValue(i).AsText());
}

TMDRule* TMDCollectRules::GetRule(int Index) const { return ItemAs<TMDRule>(Index); }

TMDRule* TMDCollectRules::AddRule() {
  auto owned = std::make_unique<TMDRule>();
  // The pointer is taken before the move, since the owner variable is empty afterwards; the
  // collection then owns the rule.
  TMDRule* r = owned.get();
  Add(std::move(owned));
  return r;
}

TMDRule* TMDCollectRules::AddNewRule(const std::string& NewName) {
  TMDRule* r = AddRule();
  r->SetMDName(GetUniqMDName(r->Id(), NewName.empty() ? r->MDName() : NewName));
  return r;
}

void TMDCollectRules::InitRecord(const TMDORules& RecRules) {
  Clear();
  SetCountActiveRule(0);
  MDCommentInfo = const_cast<TMDORules*>(&RecRules);
  // New rules start inactive and each active record adds one: active, inactive, active ends with a
  // count of 2.
  for (int i = 0; i < RecRules.GetCount(); ++i) AddRule()->InitRule(*RecRules.Items(i));
}

TMDCollectRules::TRuleState TMDCollectRules::ActiveRule() const {
  // Zero is tested first, so an empty collection answers rsNoAllActive, not rsAllActive through 0
  // == 0. Of three rules, two active give rsPartActive and three rsAllActive.
  if (fCountActiveRule == 0) return rsNoAllActive;
  return fCountActiveRule == Count() ? rsAllActive : rsPartActive;
}

void TMDCollectRules::GetResultMetadataInfo(TCfgRows& List) const {
  WriteItemRows<TMDRule>(List, [](const TMDRule& Item, int Npp) { return Item.GetResultMDInfo(Npp); });
}

namespace {
constexpr const char* kRuleVarErrorRSNames[] = {"rveOFF", "rveON", "rveNONE", "rveUNKNOWN"};
}  // namespace

struct TMDRuleAccess {
  using A = TMDRule;
  // IsActive is bound to its getter and setter, so a value set through this table also moves the
  // owner's count.
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::Pravilo>("Pravilo"),
      SyProp<&A::Description>("Description"),
      SyProp<&A::CodeError>("CodeError"),
      SyProp<&A::ActionTrue>("ActionTrue"),
      SyProp<&A::ActionFalse>("ActionFalse"),
      SyProp<&A::IsActive, &A::SetIsActive>("IsActive"),
      SyEnumProp<&A::CheckVarErrorRS>("CheckVarErrorRS", kRuleVarErrorRSNames, "enumRuleVarErrorRS"),
  };
};

constinit const TSyClassInfo TMDRule::ClassInfo = SyClassInfo<TMDRule, TMDObj>("TMDRule", TMDRuleAccess::kProps);
constinit const TSyClassInfo TMDCollectRules::ClassInfo =
    SyClassInfo<TMDCollectRules, TMDRowCollection>("TMDCollectRules");

}  // namespace zavek
