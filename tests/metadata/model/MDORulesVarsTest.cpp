#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "platform/Cp1251.h"
#include "platform/Seam.h"

namespace zavek {
namespace {

// The rule belongs to the list, and the returned pointer is just a handle to it. An empty action
// means that no successor is named, so Prep falls back to the next active rule.
TMDORule* AddRule(TMDORules& rules, const char* id, enumRuleActive active, const char* onTrue = "",
                  const char* onFalse = "") {
  TMDORule* r = rules.Add();
  r->ID = id;
  r->IsActive = active;
  r->ActionTrue = onTrue;
  r->ActionFalse = onFalse;
  return r;
}

TEST(MDORules, PrepChoosesTheFirstActiveRuleAndChainsSuccessors) {
  TMDORules rules(nullptr);
  TMDORule* a = AddRule(rules, "A", raActiveOff);
  TMDORule* b = AddRule(rules, "B", raActiveOn, "stop", "NOWHERE");
  TMDORule* c = AddRule(rules, "C", raActiveOn);
  // Prep skips A, which is off, and starts at B. A's empty actions still lead to the next active
  // rule, B. The word "stop" sets B's stop flag, and C, being last, has no successor. Index counts
  // from 0 and includes inactive rules, so C gets 2.
  rules.Prep(nullptr);
  EXPECT_EQ(rules.RuleStart, b);
  EXPECT_EQ(a->ActionTrueNextRule, b);
  EXPECT_EQ(a->ActionFalseNextRule, b);
  EXPECT_TRUE(b->ActionTrueStop);
  EXPECT_EQ(b->ActionFalseNextRule, nullptr);  // an unknown successor is the checker's to report
  EXPECT_EQ(c->ActionTrueNextRule, nullptr);
  EXPECT_EQ(c->Index, 2);
}

TEST(MDORules, LookupsAndTheirFailureLines) {
  TMDORules rules(nullptr);
  AddRule(rules, "RULE1", raActiveOn);
  EXPECT_NE(rules.RuleByID("rule1", {fbsIgnoreCase}), nullptr);
  // Without flags a lookup respects case and returns null for a miss; fbsExceptionIfNull turns the
  // miss into an error of two lines, the failed operation first and its cause second.
  EXPECT_EQ(rules.RuleByID("rule1"), nullptr);
  EXPECT_EQ(ErrorOf([&] { rules.RuleByID("X", {fbsExceptionIfNull}); }),
            "Сбой поиска прарвила с идентификатором \"X\".\r\nНе найдено правило с идентификатором \"X\".");
  EXPECT_EQ(ErrorOf([&] { rules.RuleByNPP(5, {fbsExceptionIfNull}); }),
            "Сбой поиска правила по номеру.\r\nНе найдено правило с номером \"5\".");
}

TEST(MDORules, OutputVariablesAndTheirFlags) {
  TMDORule rule(nullptr);
  RuleVarIdOutListApply("//$V1//$V2", &rule);
  // The leading separator yields an empty first entry that the list keeps. The joined text drops
  // it, so "//$V1//$V2" reads back as "$V1//$V2".
  EXPECT_EQ(rule.VarIDOutList, (std::vector<std::string>{"", "$V1", "$V2"}));
  EXPECT_EQ(rule.VarIdOutListAsStr(), "$V1//$V2");
  TMDOVars vars(nullptr);
  for (const char* id : {"$V2", "$V3", "$V1"}) vars.Add()->Id = id;
  rule.Prep(&vars);
  // The flags run parallel to the variable list and not to the rule's own list: the order $V2,
  // $V3, $V1 gives true, false, true.
  EXPECT_EQ(rule.VarIDOutArr, (std::vector<bool>{true, false, true}));
  // Finding the text at position 0 makes this a check of the beginning only; the rest of the
  // message is left open.
  EXPECT_EQ(ErrorOf([] { RuleVarIdOutListApply("x", nullptr); }).rfind("Сбой чтения атрибута \"8.7 ", 0), 0u);
}

TEST(MDORules, DependentFieldsFollowVariablesOnceDepthFirst) {
  TMDODatasetFields fields(nullptr);
  TMDODatasetField* a = fields.Add();
  a->Id = "A";
  TMDODatasetField* b = fields.Add();
  b->Id = "B";
  TMDOVars vars(nullptr);
  TMDOVar* v1 = vars.Add();
  v1->Id = "$V1";
  v1->VarKind = vkVarExpression;
  v1->Expression = "B + $V1";  // refers to itself: walked once
  v1->ADataSetFields = {b};
  // The variable is its own child, so a walk that did not remember visited variables would never
  // end.
  v1->AChildVars = {v1};
  TMDORule rule(nullptr);
  rule.Expression = "$V1 + A";
  rule.AVarsRule = {v1};
  rule.ADataSetFields = {a};
  rule.BuildRecursiveFieldList();
  // Fields reached through variables come before the rule's own: $V1 gives B first, then the
  // direct field A follows.
  EXPECT_EQ(rule.RecursiveFieldList(), "B\r\nA");
}

// A context over a data set's lists for the compile tests.
class TContext : public IExpressionContext {
 public:
  // The default kind is the design-time one, in which variables are not bound to fields.
  explicit TContext(TMDODataset& ds, TExpressionContextKind kind = eckDataSet) : FDs(ds), FKind(kind) {}
  std::vector<std::string> FieldNamesAsArray() const override { return {"A"}; }
  std::vector<std::string> VarsIdAsArray() const override { return FDs.Vars().IdsAsArray(); }
  std::vector<std::string> MDHdrVarsPrfxs() const override { return {"$HDR_"}; }
  // The context hands out the data set's own list, not a copy, so variables added during a compile
  // appear in the data set. The data set must outlive the context.
  TMDOVars* Vars() const override { return &FDs.Vars(); }
  std::string GetId() const override { return "DS_" + FDs.Id; }
  TExpressionContextKind GetKind() const override { return FKind; }
  TMDODataset* DataSetModel() const override { return &FDs; }
  // The data set's fields, each with one set of buffers.
  bool SaveFieldBuffers(std::string_view name, TSaveFieldBuffers& out) const override {
    TMDODatasetField* f = FDs.Fields().FieldByID(name);
    if (!f) return false;
    // Every field gets the same buffers, which is enough as long as a test binds a single
    // variable.
    out = {FStr, &FLen, &FValue, f};
    return true;
  }
  // The buffers are mutable because a const method gives out writable pointers to them.
  mutable char FStr[16] = {};
  mutable int32_t FLen = 0;
  mutable long double FValue = 0;

 private:
  TMDODataset& FDs;
  TExpressionContextKind FKind;
};

// A translator that names one header variable, and a loader whose answer
// the test sets: a structural fault or a program.
struct TProgram : TPiProc {
  enumResType ResultType() const override { return rtNumeric; }
};
struct TEngine : IExpressionTranslator, IPiCodeLoader {
  std::string fault;
  int loads = 0;
  bool RuleTranslate(std::string_view, const std::vector<std::string>&, const std::vector<std::string>&,
                     std::vector<std::string>& varIds, std::string& text) override {
    // The header variable is reported whatever the expression says, so the compile has to create
    // it in the data set's list.
    varIds.push_back("$HDR_X");
    text = "pi";
    return true;
  }
  bool ExpressionSprBuild(std::string_view, IExpressionContext&, TExpressionComponents&, int) override { return true; }
  std::unique_ptr<TPiProc> PiCodeLoad(std::string_view, std::string& errorText, TMDORule*, TMDOVar*, bool,
                                      IExpressionContext&) override {
    ++loads;
    errorText = fault;
    // A program is returned even when a fault is reported. The caller must go by the error text
    // and drop the program, which the check for a null PiCod relies on.
    return std::make_unique<TProgram>();
  }
  std::unique_ptr<TVarExecInfo> VarExecInfoCreate(TMDOVar&, IExpressionContext&) override { return nullptr; }
};

TEST(MDOVars, RunningDataSetBindsAVariableToTheFieldOfItsName) {
  TAppParams appParams;
  TMDODataset ds(nullptr, appParams);
  TMDODatasetField* sum = ds.Fields().Add();
  sum->Id = "SUM";
  // The field is shared by both rounds, so the design-time kind has to come first: the second
  // round sets FieldUsedAsSaveVAR, which the first expects to be false.
  for (TExpressionContextKind kind : {eckDataSet, eckDataSetInfo}) {
    TContext context(ds, kind);
    TMDOVar* v = ds.Vars().Add();
    // The variable matches the field SUM once its leading "$" is left out; $NOFIELD has no such
    // field and stays unbound even in a running data set.
    v->Id = "$SUM";
    v->VarKind = vkVarHeader;
    TMDOVar* other = ds.Vars().Add();
    other->Id = "$NOFIELD";
    other->VarKind = vkVarHeader;
    v->Prep_LoadVar(context);
    other->Prep_LoadVar(context);
    EXPECT_NE(v->LoadedVar, nullptr);
    const bool bound = kind == eckDataSetInfo;  // design-time contexts bind nothing
    EXPECT_EQ(v->SaveValueBuffOn, bound);
    EXPECT_EQ(v->SaveValueBuffLen, bound ? &context.FLen : nullptr);
    EXPECT_EQ(v->SaveValueCurr, bound ? static_cast<void*>(&context.FValue) : nullptr);
    EXPECT_EQ(sum->FieldUsedAsSaveVAR, bound);
    EXPECT_FALSE(other->SaveValueBuffOn);
    // Clearing lets the next round add $SUM afresh without a duplicate Id. The pointers v and
    // other are not to be used after this.
    ds.Vars().Clear();
  }
}

TEST(MDORules, CompilingNeedsTheEngineAndKeepsNoProgramOfAFaultyLoad) {
  TAppParams appParams;
  TMDODataset ds(nullptr, appParams);
  ds.Id = "DS";
  TContext context(ds);
  TMDORule* rule = ds.Rules().Add();
  rule->ID = "R1";
  rule->Expression = "$HDR_X = 1";
  // With no engine installed, compiling raises an error at once.
  EXPECT_EQ(ErrorOf([&] { rule->Prep_Expression(context, false); }),
            "Транслятор выражений и загрузчик пи-кода не подключены: выражение не может быть скомпилировано.");

  // One object serves both seams. It is declared before the two installs, so it is destroyed after
  // they have been undone.
  TEngine engine;
  TScopedInstall<IExpressionTranslator*> translator(&SetExpressionTranslator, &engine);
  TScopedInstall<IPiCodeLoader*> loader(&SetPiCodeLoader, &engine);
  engine.fault = "Ошибка структуры кода (7)";
  EXPECT_EQ(ErrorOf([&] { rule->Prep_Expression(context, false); }),
            "Ошибка загрузки пи-кода для правила \"R1\" с выражением \"$HDR_X = 1\".\r\nОшибка структуры кода (7)");
  EXPECT_EQ(rule->PiCod, nullptr);
  // The variable outlives the failed load. The later compiles find it again, so the count is still
  // 1 at the end.
  EXPECT_EQ(ds.Vars().GetCount(), 1);  // the header variable the expression names
  EXPECT_TRUE(ds.Vars().HasHeaderVars);
  EXPECT_EQ(ds.Vars().Items(0)->Id, "$HDR_X");

  engine.fault.clear();
  rule->Prep_Expression(context, false);  // compiles again
  EXPECT_NE(rule->PiCod, nullptr);
  EXPECT_EQ(engine.loads, 2);
  // A program is already present, so this call does not load again. The two loads are the faulty
  // one and the successful retry.
  rule->Prep_Expression(context, false);
  EXPECT_EQ(engine.loads, 2);
  EXPECT_EQ(ds.Vars().GetCount(), 1);
}

TEST(MDOVars, RowCompletionSetSeparatorAndHeaderValues) {
  TMDOVar v(nullptr);
  v.Expression = "\\d{3}";
  v.ErrorCode = -777;
  // Completion derives the kind from the expression, here a mask, fills in the error output, and
  // turns the code -777 into -1.
  VarRowComplete(&v);
  EXPECT_EQ(v.VarKind, vkVarMetalang);
  EXPECT_EQ(v.ErrorOut, veoErrorOutByFalse);
  EXPECT_EQ(v.ErrorCode, -1);
  EXPECT_EQ(ErrorOf([] { VarRowComplete(nullptr); }),
            "Сбой установки атрибутов Перменной.\r\nНе определена переменная.");

  struct Case {
    enumVarFlagSetValue flag;
    const char* field;
    char separator;
    const char* left;
  } cases[] = {{fsvSetOn, "ACC[;]", ';', "ACC"}, {fsvSetOn, "ACC[]", ',', "ACC"}, {fsvSetOff, "ACC[;]", 0, "ACC[;]"}};
  for (const Case& c : cases) {
    TMDOVar s(nullptr);
    s.FlagSetValue = c.flag;
    s.IdFieldDatCmp = c.field;
    // With the set flag on, Prep cuts the bracket from the field Id and takes the separator out of
    // it: "ACC[;]" becomes "ACC" with ';', and empty brackets mean a comma. With the flag off, the
    // Id stays whole and the separator is 0.
    s.Prep();
    EXPECT_EQ(s.SeparateSetValue, c.separator) << c.field;
    EXPECT_EQ(s.IdFieldDatCmp, c.left);
  }

  std::unique_ptr<TMDOVar> h = TMDOVar::CreateFromHeader("$hdr_x", "42", nullptr);
  EXPECT_EQ(h->Id, "$HDR_X");
  EXPECT_EQ(h->GetRezType(), rtNumeric);
  h->SetValue("ABC", nullptr);
  // The result type stays numeric even though the new text is not a number.
  EXPECT_EQ(h->GetRezType(), rtNumeric);
  EXPECT_STREQ(h->ValueForLog.data(), "ABC");
  h->SetValue(std::string(30000, 'x'), nullptr);  // cut to the buffer
  // One byte of the buffer is kept for the terminating zero, hence the size less one.
  EXPECT_EQ(std::string(h->ValueForLog.data()).size(), static_cast<size_t>(TMDOVar::kValueForLogSize - 1));
  // Values are numbered from 1 to 8, so 9 raises an error and is not written past the end.
  EXPECT_EQ(ErrorOf([&] { h->SetAValueExtended(9, TExtendedX87(1.0L)); }),
            "Номер значения множественной переменной 9 вне диапазона 1..8.");
}

TEST(MDOVars, TreeEditsAndLookups) {
  TMDOVars vars(nullptr);
  TMDOVar* v = vars.Add();
  v->Id = "$VAR1";
  v->VarKind = vkVarExpression;
  // Empty text is accepted as an edit and resets the cell, but each row has its own neutral value:
  // vkUNKNOWN for the kind, veoNONE for the error output.
  v->SetValueFromTree(11, "");
  EXPECT_EQ(v->VarKind, vkUNKNOWN);
  v->ErrorOut = veoErrorOutByTrue;
  v->SetValueFromTree(13, "");
  EXPECT_EQ(v->ErrorOut, veoNONE);
  // The lower-case spelling is recognised, so this cell ignores case, unlike the plain lookup by
  // Id below.
  v->SetValueFromTree(3, "f202_r");
  EXPECT_EQ(v->IdSprav, vsF202R);
  EXPECT_EQ(vars.VarByID("$var1", {fbsIgnoreCase}), v);
  EXPECT_EQ(vars.VarByID("$var1"), nullptr);
  EXPECT_EQ(v->GetRezType(), rtNONE);
}

// Returning true stands for a confirmed dialog, and the caller's section list is replaced by the
// prepared answer.
struct TStrictDialog : IDatasetSectionsDialog {
  std::vector<uint8_t> answer;
  int calls = 0;
  bool SelectDatasetSections(std::vector<uint8_t>& sections) override {
    ++calls;
    if (calls > 1) ADD_FAILURE() << "the dialog is shown once per command";
    sections = answer;
    return true;
  }
};

TEST(MDODatasets, AddDatasetWithTickedSectionsAnnouncesEachInOrder) {
  TAppParams appParams;
  TMDODatasets list(nullptr, appParams);
  list.Add()->Id = "DataSet1";
  list.Add()->Id = "DataSet2";
  TStrictDialog dialog;
  // Nonzero entries are section codes and zeros are passed over. The codes 11 and 3 return as
  // Param in the notices below.
  dialog.answer = {11, 0, 3, 0, 0, 0, 0, 0};  // constants and rules
  TMenuItemDescr menu;
  list.PopUpMenuItems(menu, nullptr, nullptr);
  // The lambda limits the installed dialog to this one command, so the cancelling dialog can be
  // installed later.
  const TFormNotices n = [&] {
    TScopedInstall<IDatasetSectionsDialog*> sections(&SetDatasetSectionsDialog, &dialog);
    return list.DoPopUpMenuCommand(menu.Items[0]);
  }();
  EXPECT_EQ(dialog.calls, 1);
  ASSERT_EQ(list.GetCount(), 3);
  TMDODataset* ds = list.Items(2);
  EXPECT_EQ(ds->Id, "DataSet3");
  EXPECT_EQ(ds->Consts().Items(0)->Id, "$CONST1");
  EXPECT_EQ(ds->Rules().Items(0)->ID, "RULE1");
  struct Expected {
    uint32_t message;
    TCommentedObject* obj;
    // The list announces the new data set first. Then each ticked section sends a pair for that
    // data set: 1033 with the section's code, then 1032 with 0, in the order of the answer.
    intptr_t param;
  } expected[] = {{1033, &list, 1}, {1033, ds, 11}, {1032, ds, 0}, {1033, ds, 3}, {1032, ds, 0}};
  ASSERT_EQ(n.size(), std::size(expected));
  for (size_t i = 0; i < n.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(n[i].Message, expected[i].message);
    EXPECT_EQ(n[i].Obj, expected[i].obj);
    EXPECT_EQ(n[i].Param, expected[i].param);
  }

  // A cancelled dialog adds nothing and sends nothing.
  struct TCancel : IDatasetSectionsDialog {
    bool SelectDatasetSections(std::vector<uint8_t>&) override { return false; }
  } cancel;
  {
    TScopedInstall<IDatasetSectionsDialog*> sections(&SetDatasetSectionsDialog, &cancel);
    EXPECT_TRUE(list.DoPopUpMenuCommand(menu.Items[0]).empty());
  }
  EXPECT_EQ(list.GetCount(), 3);
}

TEST(MDODatasets, DataSetsAndRuleListsGiveTheirMessagesToTheirItems) {
  TAppParams appParams;
  TMDODataset ds(nullptr, appParams);
  TMDORule* r = ds.Rules().Add();
  // The addresses are compared: an item in a data set's list must report into the data set's own
  // error list and not into a separate one.
  EXPECT_EQ(r->GetOwnerErrors(), &ds.Errors());
  TMDOVar* v = ds.Vars().Add();
  EXPECT_EQ(v->GetOwnerErrors(), &ds.Errors());
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

TEST(MDOIndexes, LookupCopyAndPreparation) {
  TMDOIndexes indexes(nullptr);
  TMDOIndex* idx = indexes.Add();
  idx->Id = "IDX";
  EXPECT_EQ(indexes.IndexByID("idx", {fbsIgnoreCase}), idx);
  EXPECT_EQ(indexes.IndexByID("idx"), nullptr);
  EXPECT_EQ(ErrorOf([&] { indexes.IndexByID("Q", {fbsExceptionIfNull}); }),
            "Сбой поиска индекса с идентификатором \"Q\".\r\nНе найден индекс с идентификатором \"Q\".");

  idx->KeyExpressions().Add()->Expression = "A+$SEP+B";
  idx->Vars().Add()->Id = "$V";
  idx->Rules().Add()->ID = "R";
  TMDOIndex copy(nullptr);
  // Assign has to carry the nested lists as well as the index's own fields.
  copy.Assign(*idx);
  EXPECT_EQ(copy.KeyExpressions().Items(0)->Expression, "A+$SEP+B");
  EXPECT_EQ(copy.Rules().Items(0)->ID, "R");
  indexes.Prep();  // a key expression is compiled by the run-time index only

  TAppParams appParams;
  TMDODataset ds(nullptr, appParams);
  ds.Id = "DS";
  ds.DateFormat = "dd.mm.yyyy";
  ds.TimeFormat = "hh:nn:ss";
  ds.DtTmFormat = "dd.mm.yyyy hh:nn:ss";
  TMenuItemDescr item;
  // Command 7 adds an index with the first free default Id, INDEX1, and the first of its two
  // notices repeats the 7 as Param.
  item.Command = 7;
  const TFormNotices n = ds.DoPopUpMenuCommand(item);
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0].Param, 7);
  EXPECT_EQ(ds.Indexes().Items(0)->Id, "INDEX1");
  ds.Prep();
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// Node handles are just running numbers turned into pointers. They start at 1, so none is null,
// and they must never be dereferenced.
struct TNodes : ICfgTree {
  std::vector<std::string> descr;
  TCfgTreeNode AddChild(TCfgTreeNode, const TStateInfo& info) override {
    descr.push_back(info.Descr);
    return reinterpret_cast<TCfgTreeNode>(descr.size());
  }
};

TEST(MDOTables, AggregateFieldsTreeSpellingsAndPreparation) {
  TMDOTables tables(nullptr);
  TMDOTable* t = tables.Add();
  t->Id = "T";
  TMDOTableField* f = t->Fields().Add();
  for (const char* code : {"CNT", "LST"}) {
    f->SetValueFromTree(5, code);
    EXPECT_TRUE(f->IsAggrField()) << code;
  }
  // The loop ended on LST, and that is the value a refused code must leave in place.
  f->SetValueFromTree(5, "AVG");  // not a function: unchanged
  EXPECT_EQ(f->AggrKind, akLST);
  f->AggrKind = akUNKNOWN;
  EXPECT_FALSE(f->IsAggrField());
  EXPECT_EQ(f->SetValuesToTree(1, 5), "UNKNOWN");
  f->SetValueFromTree(3, "string");
  EXPECT_EQ(f->TypeField, tfSTRING);

  TNodes tree;
  t->Fields().AddVirtualNode(tree, nullptr);
  // The node's text and the cell's text are two separate strings with different spellings, and
  // each is compared to the letter.
  EXPECT_EQ(tree.descr[0], "TABLEFILEDS");
  EXPECT_EQ(t->Fields().SetValuesToTree(0, 0), "TABLEFIEELDS");

  t->Vars().Add()->Id = "$V";
  t->Vars().Items(0)->VarKind = vkVarExpression;
  // Neither call to Prep has an expectation of its own; the test passes if nothing is thrown. The
  // second call also shows that a prepared table can be prepared again.
  tables.Prep();
  t->Rules().Add()->ActionTrue = "nowhere";
  tables.Prep();  // an unknown successor is no failure
}

}  // namespace
}  // namespace zavek
