/*
 * Checks how run-time lists of variables and constants are built from model lists: their order,
 * lookups, error texts and the model objects they point to. A test fills a model list on the
 * stack, wraps it in a small context where variables are involved, and lets PrepBy build the
 * run-time side. The run-time items refer to the model objects by pointer, so the model is
 * declared first and outlives them.
 */
#include "runtime/MDERules.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/model/MDODataset.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

// The context of a data set's variables: header variables need no
// expression engine, so preparing them loads nothing but their holder.
class TVarsContext : public IExpressionContext {
 public:
  explicit TVarsContext(TMDOVars& vars) : FVars(vars) {}
  std::vector<std::string> FieldNamesAsArray() const override { return {}; }
  std::vector<std::string> VarsIdAsArray() const override { return FVars.IdsAsArray(); }
  std::vector<std::string> MDHdrVarsPrfxs() const override { return {"$HDR_"}; }
  TMDOVars* Vars() const override { return &FVars; }
  std::string GetId() const override { return "DS"; }
  TExpressionContextKind GetKind() const override { return eckDataSetKOInfo; }

 private:
  TMDOVars& FVars;
};

std::vector<std::string> Ids(const TMDEVars& vars) {
  std::vector<std::string> out;
  for (const auto& v : vars) out.push_back(v->VarRec->Id);
  return out;
}

TMDOVar* AddVar(TMDOVars& vars, const char* id, enumVarKind kind = vkVarHeader) {
  TMDOVar* v = vars.Add();
  v->Id = id;
  v->VarKind = kind;
  return v;
}

TEST(MDERules, HeaderVariablesComeFirstInModelOrder) {
  TMDOVars model(nullptr);
  AddVar(model, "V1");
  AddVar(model, "V2");
  TVarsContext context(model);
  TMDEVars vars;
  // Two variables met in a file's header after the CFG's own.
  vars.AddNew("H1", "10", context);
  vars.AddNew("H2", "20", context);
  EXPECT_TRUE(model.HasHeaderVars);
  ASSERT_EQ(model.GetCount(), 4);

  // The run-time list already holds H1 and H2 here, yet four ids come out and not six, so PrepBy
  // rebuilds the list instead of adding to it. In the model H2 stays last, at index 3, while its
  // run-time item stands at index 1; the lookup by NPP therefore must not rely on position.
  vars.PrepBy(model, context);
  EXPECT_EQ(Ids(vars), (std::vector<std::string>{"H1", "H2", "V1", "V2"}));
  EXPECT_EQ(vars.VarByNPP(model.Items(3)->NPP), vars.Items(1));
}

TEST(MDERules, AddNewOfAKnownNameSetsItsValueAndAddsOnlyARunTimeItem) {
  TMDOVars model(nullptr);
  TMDOVar* v1 = AddVar(model, "V1");
  TVarsContext context(model);
  TMDEVars vars;
  vars.PrepBy(model, context);
  TMDEVar* added = vars.AddNew("V1", "abc", context);
  EXPECT_EQ(model.GetCount(), 1);  // no second model variable
  EXPECT_EQ(added->VarRec, v1);
  EXPECT_TRUE(v1->FoundInHeader());
  // Both run-time items, the prepared one and the added one, point to the same v1.
  EXPECT_EQ(vars.Count(), 2);
}

TEST(MDERules, SearchesFoldByTheirListsRule) {
  TMDOVars modelVars(nullptr);
  AddVar(modelVars, "Sum1");
  // Ids are kept as CP1251 bytes, so the searched text below goes through the same conversion
  // before it is compared.
  AddVar(modelVars, Utf8ToCp1251("Итог").c_str());
  TVarsContext context(modelVars);
  TMDEVars vars;
  vars.PrepBy(modelVars, context);
  TMDOConsts modelConsts(nullptr);
  modelConsts.Add()->Id = "Rate";
  TMDEConsts consts;
  consts.PrepBy(modelConsts);
  struct Case {
    const char* id;
    TOptionFindByStrIdSet options;
    bool foundVar;
  };
  const Case cases[] = {
      {"Sum1", {}, true},
      {"SUM1", {}, false},
      {"SUM1", {fbsIgnoreCase}, true},
      {"ИТОГ", {fbsIgnoreCase}, false},  // only A to Z fold for variables
      {"Итог", {fbsIgnoreCase}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(vars.VarByID(Utf8ToCp1251(c.id), c.options) != nullptr, c.foundVar);
  }
  EXPECT_EQ(consts.ConstByID("RATE", {fbsIgnoreCase})->ConstRec, modelConsts.Items(0));
  // "rate" misses "Rate" because this search does not ask for folding; fbsExceptionIfNull turns
  // the miss into an exception instead of a null result.
  EXPECT_EQ(ErrorOf([&] { consts.ConstByID("rate", {fbsExceptionIfNull}); }),
            "Сбой поиска Const, связанного с операцией по идентификатору \"rate\".\r\n"
            "Не найдено Const связанное с операцией по идентификатору \"rate\".");
}

TEST(MDERules, FailedVariableCarriesItsIdUnderTheListText) {
  TMDOVars model(nullptr);
  // An expression variable needs the expression engine, which no test installs.
  AddVar(model, "BAD", vkVarExpression)->Expression = "1+1";
  TVarsContext context(model);
  TMDEVars vars;
  const std::string text = ErrorOf([&] { vars.PrepBy(model, context); });
  // rfind with position 0 can match just at the start, so this is a prefix test. The engine's own
  // message after the two wrapping lines is left open.
  EXPECT_EQ(text.rfind("Сбой подготовки VarsInfo.\r\nСбой подготовки VarInfo: \"BAD\".\r\n", 0), 0u) << text;
}

TEST(MDERules, AssignSharesTheModelObjects) {
  TMDOConsts modelConsts(nullptr);
  modelConsts.Add()->Id = "A";
  modelConsts.Add()->Id = "B";
  TMDEConsts consts, copy;
  consts.PrepBy(modelConsts);
  // The copy gets its own items, but their ConstRec still points into modelConsts.
  copy.Assign(consts);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Items(1)->ConstRec, modelConsts.Items(1));
  TMDEConst item;
  item.Assign(nullptr);  // nothing to take
  EXPECT_EQ(item.ConstRec, nullptr);
}

}  // namespace
}  // namespace zavek
