/*
 * Checks how field links are prepared and made, that is, how a target field of D comes to read the
 * buffers of a field of K. The rig's user adds links, calls Prepare once, and then makes them:
 * CalcNoRule handles those that hold for the whole operation, CalcByRule those that must be
 * decided again for a record. Making a link copies no value; it sets pointers in the target, and
 * SourceOf traces these back to the external field. Links to the same target form a chain in the
 * order they were added.
 */
#include "runtime/MDEFieldLinks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Common/strdll/StrDll.h"
#include "TestSupport.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "rules/ExpressionContext.h"
#include "rules/ModelEngine.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDETestFakes.h"

namespace zavek {
namespace {

// An operation of one external data set K (fields X1 with scale 2, X2, X3
// without scale) and one data set D (fields T1, T2 with scale 0, constant
// C1), with rules that hold (RTRUE), do not hold (RFALSE) and are switched
// off (ROFF). Links are added by the test; Prepare builds the run-time side.
struct TLinkRig : IMDELinkTargets {
  TAppParams AppParams;
  TMDOMetadata md{AppParams};
  TMDODatasetKO* k = nullptr;
  TMDODataset* d = nullptr;
  TMDOFieldLinks modelLinks{nullptr};
  TMDORules modelRules{nullptr};
  TMDOVars modelVars{nullptr};
  TModelItemLists lists{&modelVars, nullptr, &modelRules};
  TNoFieldsDataSet runDataSet;
  TExpressionContext context{MakeTestBuffs};
  TMDEFields targets;
  TMDEDataSetsKO sets;
  TMDERules rules;
  TMDEFieldLinks links;

  explicit TLinkRig(const char* indexId = nullptr) {
    // The binding is process-wide, so a later rig finds it in place and must not repeat it.
    if (!CoverDllBound()) BindCoverDll();
    InstallExpressionEngine();
    md.FileSettings().Add()->DatasetKOId = "K";
    k = md.DatasetsKO().Add();
    k->Id = "K";
    for (const char* id : {"X1", "X2", "X3"}) {
      TMDODatasetKOField* f = k->Fields().Add();
      f->Id = id;
      f->TypeField = tfSTRING;
    }
    // The scale of X1 against scale 0 in T1 gives the difference of 2 that the multiplier test
    // expects.
    k->Fields().Items(0)->Dimension = 2;
    // Added ahead of k->Prep, so the set is prepared with its index already in the list.
    if (indexId) k->Indexes().Add()->Id = indexId;
    k->Prep(&md);
    d = md.Datasets().Add();
    d->Id = "D";
    for (const char* id : {"T1", "T2"}) {
      TMDODatasetField* f = d->Fields().Add();
      f->Id = id;
      f->Dimension = 0;
      f->PRecDataset = d;
      f->Prep();
    }
    TMDOConst* c = d->Consts().Add();
    c->Id = "C1";
    c->TypeConst = tcINT;
    // Five characters long; the constant link derives the width of its new field from this.
    c->SetValue("12345");
    // The rules compare literals, so their outcome does not depend on a record. The first entry
    // names the tuple type, from which the element type of the braced entries after it is deduced.
    for (const auto& [id, expression, active] :
         {std::tuple{"RTRUE", "1 = 1", raActiveOn}, {"RFALSE", "1 = 2", raActiveOn}, {"ROFF", "1 = 1", raActiveOff}}) {
      TMDORule* r = modelRules.Add();
      r->ID = id;
      r->Expression = expression;
      r->IsActive = active;
    }
  }
  // An empty rule makes the link unconditional. With isConst set, ko names a constant of D and not
  // a field of K.
  void Link(const char* ko, const char* ds, const char* rule = "", const char* index = "", bool isConst = false) {
    TMDOFieldLink* l = modelLinks.Add();
    l->DatasetKOId = "K";
    l->DatasetKOFieldId = ko;
    l->DatasetKOIndexId = index;
    l->DatasetId = "D";
    l->DatasetFieldId = ds;
    l->RuleID = rule;
    l->LinkIsConst = isConst;
  }
  // Call it once, after the last Link. The context is bound to the model before the rule
  // expressions are prepared with it, and the targets are filled before links.Prep, which receives
  // this rig to look them up through LinkTargetField.
  void Prepare() {
    context.FieldsPrep_DSI(runDataSet);
    ContextBindModel(context, lists, &modelVars, &modelRules);
    for (int32_t i = 0; i < modelRules.GetCount(); ++i) {
      modelRules.Items(i)->Prep_Expression(context, false);
      rules.Add()->Rule = modelRules.Items(i);
    }
    targets.PrepBy_DS(d->Fields());
    sets.PrepBy(&modelLinks, nullptr, &md.DatasetsKO());
    links.PrepBy(modelLinks);
    links.Context = &context;
    links.Prep(sets, *this, rules, md);
  }
  // Raises for an unknown data set as well as for an unknown field, so the caller gets a usable
  // pointer or an exception, never null.
  TMDEField* LinkTargetField(std::string_view dataSetId, std::string_view fieldId) override {
    if (dataSetId != "D") RaiseMDENotFoundId(mlkDataSets, dataSetId);
    return targets.FieldByID_DS(fieldId, {fbsExceptionIfNull});
  }
  // T and X count from 1 to match the ids, while the lists count from 0: T(1) is "T1" at position
  // 0.
  TMDODatasetField& T(int i) { return *d->Fields().Items(i - 1); }
  TMDEField* X(int i) { return sets.Items(0)->Fields.Items(i - 1); }
  // The external field whose buffers the target reads now; null for its own empty value.
  const TMDEField* SourceOf(const TMDODatasetField& t) {
    // Identity is decided by the address of the source's data slot, not by the bytes, so equal
    // values in two fields cannot be confused. The set's own fields come first; duplicates belong
    // to their links and need the second loop.
    for (const auto& f : sets.Items(0)->Fields)
      if (t.PValueStrSrc == f->fFieldKO->ValueStrSrc.DataSlot()) return f.get();
    for (int32_t i = 0; i < links.Count(); ++i)
      if (const TMDEField* c = links.Items(i)->CloneFieldPointer(); c && t.PValueStrSrc == c->fFieldKO->ValueStrSrc.DataSlot())
        return c;
    return nullptr;
  }
};

TEST(MDEFieldLinks, ChainsTryTheirLinksInOrderAndFallBackBehindARule) {
  struct Case {
    const char* firstRule;
    int made;  // the external field T1 reads after the record
  };
  // With RFALSE the first link is passed over and X2 supplies T1; with RTRUE the chain stops at
  // X1.
  for (const Case& c : {Case{"RFALSE", 2}, Case{"RTRUE", 1}}) {
    SCOPED_TRACE(c.firstRule);
    TLinkRig rig;
    rig.Link("X1", "T1", c.firstRule);
    rig.Link("X2", "T1");  // the fallback of the chain
    rig.Link("X3", "T2", "ROFF");
    rig.Prepare();
    // Just the head of the chain is listed; the fallback is reached through FieldLinkCalcNext.
    ASSERT_EQ(rig.links.ItemsCalc.size(), 1u);
    EXPECT_EQ(rig.links.ItemsCalc[0], rig.links.Items(0));
    EXPECT_EQ(rig.links.Items(0)->FieldLinkCalcNext, rig.links.Items(1));
    // This link has no rule, but whether it is needed is known only after the rule in front of it
    // was evaluated, hence once per record.
    EXPECT_EQ(rig.links.Items(1)->StateCalc, lscCalcForEveryRow);
    EXPECT_EQ(rig.links.Items(2)->StateCalc, lscNone);
    rig.links.CalcNoRule();
    // The chain starts with a condition, so nothing may be bound ahead of the first record and T1
    // still reads its own empty value.
    EXPECT_EQ(rig.SourceOf(rig.T(1)), nullptr);
    rig.links.CalcByRule(rig.links.StrDll());
    EXPECT_EQ(rig.SourceOf(rig.T(1)), rig.X(c.made));
    EXPECT_TRUE(rig.T(1).AssignedAfterRow);
    // The link behind the switched-off rule is never made.
    EXPECT_EQ(rig.T(2).PValueStrSrc, &rig.T(2).ValueStrEmptyDef);
    // Made again for the next record, the source joins the suppliers once.
    rig.links.CalcByRule(rig.links.StrDll());
    EXPECT_EQ(rig.T(1).PFieldsKOInfo.size(), 1u);
  }
}

TEST(MDEFieldLinks, UnconditionalLinkBeforeAConditionalOneIsMadeOnce) {
  TLinkRig rig;
  rig.Link("X2", "T1");
  rig.Link("X1", "T1", "RFALSE");
  rig.Prepare();
  // In this order the unconditional link can be bound once before the operation. Only the
  // conditional one is left to the work per record, and it overrides the first when its rule
  // holds.
  EXPECT_EQ(rig.links.Items(0)->StateCalc, lscCalcBeforeOper);
  EXPECT_EQ(rig.links.Items(1)->StateCalc, lscCalcForEveryRow);
  EXPECT_EQ(rig.links.ItemsCalc, std::vector<TMDEFieldLink*>{rig.links.Items(1)});
  rig.links.CalcNoRule();
  EXPECT_EQ(rig.SourceOf(rig.T(1)), rig.X(2));
  EXPECT_FALSE(rig.T(1).AssignedAfterRow);
  rig.links.CalcByRule(rig.links.StrDll());  // the rule does not hold: the first binding stays
  EXPECT_EQ(rig.SourceOf(rig.T(1)), rig.X(2));
}

TEST(MDEFieldLinks, MakeLinkBindsBuffersAndScales) {
  TLinkRig rig;
  rig.Link("X1", "T1");
  rig.Link("X2", "T2");
  rig.Prepare();
  rig.links.CalcNoRule();
  TMDODatasetKOField& x1 = *rig.X(1)->fFieldKO;
  // Written after the link was made, so the target can see the bytes only through its pointers.
  // The length is set by hand because the target reads it separately.
  std::memcpy(x1.ValueStrSrc.data(), "abc", 3);
  x1.ValueStrSrcLen = 3;
  // The target reads the source's bytes where they are: no copy.
  EXPECT_EQ(std::string(*rig.T(1).PValueStrSrc, static_cast<size_t>(*rig.T(1).PValueStrSrcLen)), "abc");
  EXPECT_EQ(rig.T(1).PValueStringLen, &x1.ValueStringLen);
  EXPECT_EQ(x1.PRecField, &rig.T(1));
  struct Case {
    int x;
    int32_t diff;
    int64_t multiplier;
  };
  // The multiplier is a fixed-point number with four decimals. X1 has two more decimals than T1,
  // so 10^2 = 100.0 is held as 1000000; a difference of 0 gives 1.0, held as 10000.
  for (const Case& c : {Case{1, 2, 1000000}, Case{2, 0, 10000}}) {  // 100.0; no scale on X2: 1.0
    EXPECT_EQ(rig.X(c.x)->fFieldKO->DimensionDiff, c.diff) << c.x;
    EXPECT_EQ(rig.X(c.x)->fFieldKO->Multiplier, c.multiplier) << c.x;
  }
}

TEST(MDEFieldLinks, TwoIndexLinksOnOneFieldGetOwnDuplicates) {
  // Declared ahead of the rig, so it is destroyed after it.
  TFakeIndexSide side;
  TLinkRig rig("IX");
  rig.Link("X1", "T1", "", "IX");
  rig.Link("X1", "T2", "", "IX");
  rig.Prepare();
  rig.links.CalcNoRule();
  const TMDEField* first = rig.links.Items(0)->FieldKO;
  const TMDEField* second = rig.links.Items(1)->FieldKO;
  // The first link needs no duplicate; the second finds the field taken and gets one that it owns.
  EXPECT_EQ(rig.links.Items(0)->CloneFieldPointer(), nullptr);
  ASSERT_EQ(rig.links.Items(1)->CloneFieldPointer(), second);
  // The first reads through the index's own copy of the set, the second through its duplicate.
  EXPECT_EQ(first, rig.sets.Items(0)->Indexes->Item(0)->OwnDataSetKO()->Fields.Items(0));
  // With separate buffers T1 and T2 can hold different values of X1 at the same time.
  EXPECT_NE(first->fFieldKO->ValueStrSrc.data(), second->fFieldKO->ValueStrSrc.data());
  EXPECT_EQ(second->IndexDSField, rig.T(2).NPP);
  EXPECT_EQ(*rig.T(2).PValueStrSrc, second->fFieldKO->ValueStrSrc.data());
}

TEST(MDEFieldLinks, ConstantLinkReadsANewFieldOfTheSet) {
  TLinkRig rig;
  rig.Link("C1", "T1", "", "", true);
  rig.Prepare();
  const TMDEField* source = rig.links.Items(0)->FieldKO;
  // Three fields of K plus the one made for the constant, which is appended and so does not move
  // the others.
  ASSERT_EQ(rig.sets.Items(0)->Fields.Count(), 4);
  EXPECT_EQ(source, rig.sets.Items(0)->Fields.Items(3));
  const TMDODatasetKOField& f = *source->fFieldKO;
  EXPECT_EQ(f.Id, "C1");
  EXPECT_EQ(f.Width, "5");
  EXPECT_EQ(f.TypeField, tfINT);
  EXPECT_EQ(f.WidthRec.m, 5);
  EXPECT_TRUE(source->LinkIsConst);
  // The new field is added to the model's list too, not just to the run-time one.
  EXPECT_EQ(rig.k->Fields().GetCount(), 4);
}

TEST(MDEFieldLinks, MissingSourcesFailWithTheListTexts) {
  struct Case {
    const char* ko;
    const char* index;
    bool isConst;
    const char* text;
  };
  // An unknown index is reported with the text for fields and with the field's id: the second case
  // names "X1", not "NOIX".
  const Case cases[] = {
      {"C9", "", true,
       "Сбой поиска Const, связанного с операцией по идентификатору \"C9\".\r\n"
       "Не найдено Const связанное с операцией по идентификатору \"C9\"."},
      {"X1", "NOIX", false,
       "Сбой поиска поля ЗНД, связанного с операцией по идентификатору \"X1\".\r\n"
       "Не найдено описание поля связанного с операцией по идентификатору \"X1\"."},
      {"X9", "", false,
       "Сбой поиска поля ЗНД, связанного с операцией по идентификатору \"X9\".\r\n"
       "Не найдено описание поля связанного с операцией по идентификатору \"X9\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ko);
    TLinkRig rig;
    rig.Link(c.ko, "T1", "", c.index, c.isConst);
    EXPECT_EQ(ErrorOf([&] { rig.Prepare(); }), std::string("Сбой подготовки к выполнения связей полей.\r\n") + c.text);
  }
}

TEST(MDEFieldLinks, CalcStatusOkAndBadNeverOverwriteEachOther) {
  struct Case {
    TLinkCalcStatus from, to, after;
  };
  // Whichever of Ok and Bad is set first stays when the other follows. Done and None do replace
  // them, so a link must pass through such a status before it can change from Bad to Ok.
  const Case cases[] = {
      {lcsNone, lcsCalcBad, lcsCalcBad},   {lcsCalcOk, lcsCalcBad, lcsCalcOk}, {lcsCalcBad, lcsCalcOk, lcsCalcBad},
      {lcsCalcOk, lcsCalcDone, lcsCalcDone}, {lcsCalcBad, lcsNone, lcsNone},
  };
  for (const Case& c : cases) {
    TMDEFieldLink link;
    link.SetCalcStatus(c.from);
    link.SetCalcStatus(c.to);
    EXPECT_EQ(link.CalcStatus(), c.after) << int(c.from) << "->" << int(c.to);
  }
}

}  // namespace
}  // namespace zavek
