#include <gtest/gtest.h>

#include "ModelRig.h"
#include "TestSupport.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "rules/RuleParser.h"

namespace zavek::test {
namespace {

// A design-time context over a data set of the model with its own lists.
struct TDesignRig {
  TDesignRig() : Context([](int32_t size, int32_t count) { return std::make_unique<pi::test::TRigBuffList>(size, count); }) {
    InstallExpressionEngine();
    for (const char* id : {"A", "B"}) {
      TMDODatasetField* f = DataSet.Fields().Add();
      f->Id = id;
      f->NPP = DataSet.Fields().GetCount();
      f->TypeField = tfSTRING;
      f->WidthRec.m = 10;
    }
    TMDOVar* v = DataSet.Vars().Add();
    v->Id = "$V";
    v->IdFieldDatCmp = "B{1,3}";
    Context.FieldsPrep_DS(Description);
    ContextBindModel(Context, Lists, &DataSet.Vars(), &DataSet.Rules());
  }
  TMDODataset DataSet{nullptr};
  TModelDataSetDescription Description{DataSet, '.', tsubdMSSQL};
  TModelItemLists Lists{&DataSet.Vars(), &DataSet.Consts(), &DataSet.Rules()};
  TExpressionContext Context;
};

TEST(ModelEngine, DesignTimeContextOverAModelDataSet) {
  TDesignRig rig;
  IExpressionContext& seam = rig.Context;
  EXPECT_EQ(seam.FieldNamesAsArray(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(seam.VarsIdAsArray(), (std::vector<std::string>{"$V"}));
  EXPECT_EQ(seam.Vars(), &rig.DataSet.Vars());
  // The component directory through the model's seam, with model objects.
  TExpressionComponents spr;
  ASSERT_TRUE(ExpressionTranslator()->ExpressionSprBuild("A + $V + B + A", seam, spr, 0));
  EXPECT_EQ(spr.FieldsDS, (std::vector<TMDODatasetField*>{rig.DataSet.Fields().Items(0), rig.DataSet.Fields().Items(1)}));
  EXPECT_EQ(spr.Vars, (std::vector<TMDOVar*>{rig.DataSet.Vars().Items(0)}));
  // Field widths give the longest concatenation.
  EXPECT_EQ(RuleMaxResultLength("A{1,5}+B", &rig.Context, true), 15);
  // The variable's source field is linked once.
  TMDOVar& v = *rig.DataSet.Vars().Items(0);
  VarFieldDSLink(rig.Context, v);
  VarFieldDSLink(rig.Context, v);
  EXPECT_EQ(v.ADataSetFields, (std::vector<TMDODatasetField*>{rig.DataSet.Fields().Items(1)}));
  v.IdFieldDatCmp = "NOFIELD";
  VarFieldDSLink(rig.Context, v);
  EXPECT_EQ(v.ADataSetFields.size(), 1u);
}

TEST(ModelEngine, RulesCompileThroughTheModelsSeam) {
  TModelRig rig;
  rig.AddField("A", tfINT);
  rig.AddField("B", tfINT);
  rig.AddVar("$V", vkVarExpression).Expression = "B * 2";
  TMDORule& r = rig.AddRule("R1", "A + $V > 5", 1001);
  rig.Prepare();
  ASSERT_NE(EngineProgram(r.PiCod.get()), nullptr);
  EXPECT_EQ(r.PiCod->ResultType(), rtNumeric);
  // The loader told the rule what it reads.
  EXPECT_EQ(r.AVarsRule, (std::vector<TMDOVar*>{rig.Vars.Items(0)}));
  EXPECT_EQ(r.ADataSetFields.size(), 1u);
  // A context that is not the engine's cannot compile.
  struct TForeign : IExpressionContext {
    std::vector<std::string> FieldNamesAsArray() const override { return {}; }
    std::vector<std::string> VarsIdAsArray() const override { return {}; }
    std::vector<std::string> MDHdrVarsPrfxs() const override { return {}; }
    TMDOVars* Vars() const override { return nullptr; }
    std::string GetId() const override { return "X"; }
    TExpressionContextKind GetKind() const override { return eckNone; }
  } foreign;
  TMDORule other(nullptr);
  other.Expression = "1 + 1";
  EXPECT_NE(ErrorOf([&] { other.Prep_Expression(foreign, false); }).find("Контекст выражения не поддерживается"),
            std::string::npos);
}

}  // namespace
}  // namespace zavek::test
