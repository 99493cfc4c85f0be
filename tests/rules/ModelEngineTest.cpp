/*
 * Runs expression translation, length calculation and rule compilation over real model objects
 * instead of stand-alone name lists. Each test fills the model first, then prepares a context from
 * a data set, an external data set, an operation or a run-time rig, and then asks that context for
 * names, components or compiled code. Components are compared by address, so the engine has to
 * hand back the model's own fields and variables, not copies. The rigs keep the model and the
 * context together, with the model declared first because the descriptions and lists are built
 * from it.
 */
#include <gtest/gtest.h>

#include "ModelRig.h"
#include "TestSupport.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOOperations.h"
#include "rules/RuleParser.h"

namespace zavek::test {
namespace {

// A design-time context over a data set of the model with its own lists.
struct TDesignRig {
  // The fields and the variable are added before the context is prepared from their description
  // and bound to the lists. Both fields are 10 wide, which the length check relies on, and $V
  // names a part of B as its source, not the whole field.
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
  // Declaration order matters here: Description and Lists are initialised from DataSet, so it has
  // to be built before them and outlive them.
  TMDODataset DataSet{nullptr, GetAppParams()};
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
  // A stands twice in the expression but once in the result, and $V goes to its own list.
  EXPECT_EQ(spr.FieldsDS, (std::vector<TMDODatasetField*>{rig.DataSet.Fields().Items(0), rig.DataSet.Fields().Items(1)}));
  EXPECT_EQ(spr.Vars, (std::vector<TMDOVar*>{rig.DataSet.Vars().Items(0)}));
  // Field widths give the longest concatenation.
  EXPECT_EQ(RuleMaxResultLength("A{1,5}+B", &rig.Context, true), 15);
  // The variable's source field is linked once.
  TMDOVar& v = *rig.DataSet.Vars().Items(0);
  VarFieldDSLink(rig.Context, v);
  // The second call must find the link already there; the list still holds B once, found through
  // the source text B{1,3}.
  VarFieldDSLink(rig.Context, v);
  EXPECT_EQ(v.ADataSetFields, (std::vector<TMDODatasetField*>{rig.DataSet.Fields().Items(1)}));
  v.IdFieldDatCmp = "NOFIELD";
  VarFieldDSLink(rig.Context, v);
  // A name that matches no field adds nothing, and the list keeps its one entry.
  EXPECT_EQ(v.ADataSetFields.size(), 1u);
}

// An external field is as long as its width, a calendar one as its file
// setting's longest format; without a setting the defaults hold.
TEST(ModelEngine, ExternalFieldsGiveTheirLengthToAConcatenation) {
  InstallExpressionEngine();
  TMDODatasetKO ko{nullptr};
  TMDOFileSetting setting{nullptr};
  struct Field {
    const char* id;
    enumTypeField type;
    int32_t width;
  };
  for (const Field& f : {Field{"S", tfSTRING, 12}, Field{"D", tfDATE, 0}, Field{"T", tfTIME, 0}}) {
    TMDODatasetKOField* k = ko.Fields().Add();
    k->Id = f.id;
    // Add has already counted the new field, so the numbers run from 1.
    k->NPP = ko.Fields().GetCount();
    k->TypeField = f.type;
    k->WidthRec.m = f.width;
    k->PRecDatasetKO = &ko;
  }
  TModelDataSetKODescription description{ko, tsubdMSSQL};
  TMDOVars vars{nullptr};
  TMDORules rules{nullptr};
  TModelItemLists lists{&vars, nullptr, &rules};
  TExpressionContext context([](int32_t size, int32_t count) { return std::make_unique<pi::test::TRigBuffList>(size, count); });
  context.FieldsPrep_KO(description);
  ContextBindModel(context, lists, &vars, &rules);
  struct Case {
    const char* expression;
    bool withSetting;
    int32_t length;
  };
  // Without a setting a date counts 10 and a time 20, so S+D+T is 12 + 10 + 20 = 42. With the
  // setting, D takes the longest of its two formats, 13 characters against 10, while T keeps 20.
  const Case cases[] = {
      {"S", false, 12}, {"D", false, 10}, {"T", false, 20}, {"S+D+T", false, 42},
      {"D", true, 13},  // "yyyy-mm-dd hh", the longer of the two
      {"T", true, 20},  // its list is empty
  };
  setting.DateFormatA = {"dd.mm.yyyy", "yyyy-mm-dd hh"};
  setting.DateFormatEmp = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    // The setting is switched after FieldsPrep_KO and the context is not prepared again, so the
    // length has to follow the setting in force at the time of the call.
    ko.FileSetting = c.withSetting ? &setting : nullptr;
    EXPECT_EQ(RuleMaxResultLength(c.expression, &context, true), c.length);
  }
  // The setting is declared after ko and is therefore destroyed first; clearing the pointer keeps
  // ko from holding the address of a dead object.
  ko.FileSetting = nullptr;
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
  // The rule itself names just A; the B that $V reads inside its own expression is not counted
  // among the rule's fields.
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

// A root with an indexed external data set KO1 (A, B; indexes I1, I2), an
// unindexed KO2 (C) and KO3 that no link names; the operation names KO2 by
// a field link, KO1 and a missing KOX by an index link.
struct TOperationRig {
  // The field link is added before the index links, and KOX is named without being created, so the
  // test covers both link order and a dangling id.
  TOperationRig() {
    InstallExpressionEngine();
    Root.OperationModes().SUBD = tsubdORACLE;
    AddKO("KO1", {"A", "B"}, {"I1", "I2"});
    AddKO("KO2", {"C"}, {});
    AddKO("KO3", {"D"}, {});
    Operation = Root.Operations().Add();
    TMDOFieldLink* field = Operation->FieldLinks().Add();
    field->DatasetKOId = "KO2";
    TMDOIndexLink* index = Operation->IndexLinks().Add();
    index->DatasetKO1Id = "KOX";
    index->DatasetKO2Id = "KO1";
  }
  void AddKO(const std::string& id, std::vector<std::string> fields, std::vector<std::string> indexes) {
    TMDODatasetKO* ko = Root.DatasetsKO().Add();
    ko->Id = id;
    for (const auto& f : fields) {
      TMDODatasetKOField* field = ko->Fields().Add();
      field->Id = f;
      field->TypeField = tfINT;
    }
    for (const auto& i : indexes) ko->Indexes().Add()->Id = i;
  }
  // Returns void* because the component directory keeps external fields in that form; the
  // arguments are zero-based positions, so FieldKO(0, 1) is field B of KO1.
  void* FieldKO(int32_t ko, int32_t field) const {
    return Root.DatasetsKO().Items(ko)->Fields().Items(field);
  }
  TMDOMetadata Root{GetAppParams()};
  TMDOOperation* Operation = nullptr;
  TExpressionContext Context{
      [](int32_t size, int32_t count) { return std::make_unique<pi::test::TRigBuffList>(size, count); }};
};

TEST(ModelEngine, RuleOfAnOperationTranslatesAgainstTheLinkedExternalFields) {
  TOperationRig rig;
  TModelOperation op(*rig.Operation, rig.Root);
  EXPECT_EQ(op.SUBD(), tsubdORACLE);
  EXPECT_EQ(op.NPP(), 1);
  EXPECT_EQ(op.DSKOByID("ko1"), nullptr);  // exact ids
  // Repeated lookups of one id must return the same pointer, not a new description each time.
  EXPECT_EQ(op.DSKOByID("KO1"), op.DSKOByID("KO1"));
  rig.Context.FieldsPrep_OP(op);
  // KOX has no description; KO3 is not linked.
  const std::vector<std::string> names = rig.Context.FieldNamesAsArray();
  // An indexed set gives one name for each pair of index and field, 2 x 2 = 4 for KO1, while KO2
  // without indexes gives the plain KO2.C. KO1 comes first although the link to KO2 was added
  // before it.
  EXPECT_EQ(names, (std::vector<std::string>{"KO1.I1:A", "KO1.I1:B", "KO1.I2:A", "KO1.I2:B", "KO2.C"}));
  std::vector<std::string> varIds;
  std::string piCode;
  EXPECT_TRUE(RuleTranslate("KO1.I2:B + KO2.C > 0", names, {}, varIds, piCode));
  EXPECT_NE(ErrorOf([&] { RuleTranslate("KO3.D > 0", names, {}, varIds, piCode); }), "");
  // The components are the model's own external fields.
  TExpressionComponents spr;
  ASSERT_TRUE(ExpressionTranslator()->ExpressionSprBuild("KO1.I2:B + KO2.C", rig.Context, spr, 0));
  // The index in KO1.I2:B selects a name, not another object: it leads to the same field B of KO1.
  EXPECT_EQ(spr.FieldsKO, (std::vector<void*>{rig.FieldKO(0, 1), rig.FieldKO(1, 0)}));
  EXPECT_TRUE(spr.FieldsDS.empty());
}

TEST(ModelEngine, KeyExpressionOfAnExternalIndexTranslatesAgainstItsDataSet) {
  TOperationRig rig;
  const TMDODatasetKO& ko1 = *rig.Root.DatasetsKO().Items(0);
  TModelDataSetKODescription description(ko1, tsubdMSSQL);
  EXPECT_EQ(description.IndexIds(), (TArrayOfString{"I1", "I2"}));
  rig.Context.FieldsPrep_KO(description);
  const std::vector<std::string> names = rig.Context.FieldNamesAsArray();
  // For a key expression the names carry the data set but no index, even though KO1 has two.
  EXPECT_EQ(names, (std::vector<std::string>{"KO1.A", "KO1.B"}));
  std::vector<std::string> varIds;
  std::string piCode;
  // A field of this data set may be written bare or with its prefix, and both forms may stand in
  // one expression.
  EXPECT_TRUE(RuleTranslate("A + KO1.B", names, {}, varIds, piCode));
  EXPECT_NE(ErrorOf([&] { RuleTranslate("A + C", names, {}, varIds, piCode); }), "");
  TExpressionComponents spr;
  ASSERT_TRUE(ExpressionTranslator()->ExpressionSprBuild("B + A + B", rig.Context, spr, 0));
  // The order is that of first use, so B comes before A, and the second B adds nothing.
  EXPECT_EQ(spr.FieldsKO, (std::vector<void*>{rig.FieldKO(0, 1), rig.FieldKO(0, 0)}));
}

}  // namespace
}  // namespace zavek::test
