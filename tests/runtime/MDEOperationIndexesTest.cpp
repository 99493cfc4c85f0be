// The index relations an operation's index links make, which external fields
// the operation uses and how, and the link statuses of a record's join.
#include <gtest/gtest.h>

#include "MDEOperationRig.h"
#include "metadata/model/MDOIndexes.h"
#include "runtime/MDEIndex.h"

namespace zavek::test {
namespace {

// A join of KA (index IA) and KB (index IB, read through it), linked
// obligatorily IA → IB; see the fixture's comment.
struct TJoinOperation {
  TAppParams Params;
  std::unique_ptr<TMDOMetadata> Md;
  TMDEOperation* Op = nullptr;
  TMDEDataSetKO* KA = nullptr;
  TMDEDataSetKO* KB = nullptr;
  TMDEIndex* IA = nullptr;
  TMDEIndex* IB = nullptr;

  TJoinOperation() {
    Md = LoadPreparedMetadata(TestDataPath("runtime/join.cfg"), Params);
    Op = dynamic_cast<TMDEOperations*>(Md->OperationsExec())->Items(0);
    KA = Op->DataSetsKO().DSKOByDSKOId("KA");
    KB = Op->DataSetsKO().DSKOByDSKOId("KB");
    IA = IndexesOf(*KA)->IndexByID("IA", 0);
    IB = IndexesOf(*KB)->IndexByID("IB", 0);
  }
};

TEST(MDEOperationIndexes, IndexLinkMakesParentChildAndTheAChain) {
  TJoinOperation j;
  ASSERT_NE(j.IA, nullptr);
  ASSERT_NE(j.IB, nullptr);
  EXPECT_EQ(j.IA->IndexChilds, std::vector<TMDEIndex*>{j.IB});
  EXPECT_EQ(j.IB->IndexParent, j.IA);
  EXPECT_TRUE(j.IB->ObligatoryChildLink);
  EXPECT_EQ(j.IA->StateUsing(), isuUsed | isuIndexA);
  EXPECT_EQ(j.IB->StateUsing(), isuUsed | isuIndexB);
  EXPECT_TRUE(IndexesOf(*j.KA)->IndexAExists);
  EXPECT_EQ(IndexesOf(*j.KA)->IndexAStart, j.IA);
  EXPECT_FALSE(IndexesOf(*j.KB)->IndexAExists);
  EXPECT_EQ(j.IA->IndexANext, nullptr);
  // The set with the chain's head drives the pass.
  EXPECT_EQ(j.Op->DataSetsKO().DSKOI_A, j.KA);
  // The B-index calculates the data-set field its link feeds.
  ASSERT_EQ(j.IB->fZndFieldList.GetCount(), 1);
  EXPECT_EQ(j.IB->fZndFieldList.GetItem(0)->fSourceField, "VAL");
  EXPECT_EQ(j.IB->fZndFieldList.GetItem(0)->fDSFieldName, "DVAL");

  // Preparing again rebuilds the relations instead of adding to them.
  j.Op->IndexLinksPrep();
  EXPECT_EQ(j.IA->IndexChilds.size(), 1u);
  EXPECT_EQ(j.IB->fZndFieldList.GetCount(), 1);
}

TEST(MDEOperationIndexes, FieldUsageByLinksRulesAndIndexes) {
  TJoinOperation j;
  const auto D = TMDEField_UsedKindSet{fukDSKOFieldData};
  const auto B = TMDEField_UsedKindSet{fukDSKOFieldIndexB};
  struct Case {
    TMDEDataSetKO* Set;
    const char* Field;
    TMDEField_UsedKindSet Used;
  };
  const Case cases[] = {
      {j.KA, "KEY", TMDEField_UsedKindSet{fukDSKOFieldData, fukDSKOFieldIndexA}},  // linked and A's key
      {j.KA, "NAME", D},    // linked
      {j.KA, "AFLAG", D},      // the operation's rule reads it
      {j.KB, "BKEY", B},    // B's first key expression without a rule
      {j.KB, "VAL", D},     // linked through the index
      {j.KB, "BFLAG", B},      // B's active rule
      {j.KB, "BALT", {}},     // a second key expression without a rule does not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    const TMDEField* f = c.Set->Fields.FieldByID_KO(c.Field);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FieldUsed, c.Used);
    // Every per-index copy of the set uses its fields alike.
    for (const auto& x : IndexesOf(*c.Set)->Items) {
      const TMDEDataSetKO* copy = x->OwnDataSetKO();
      if (!copy) continue;
      EXPECT_EQ(copy->Fields.FieldByID_KO(c.Field)->FieldUsed, c.Used);
    }
  }
  EXPECT_EQ(j.KA->BIndexesCount(), 0);
  EXPECT_EQ(j.KB->BIndexesCount(), 1);
  // The source the VAL link reads is the index's copy, used as data too.
  const TMDEFieldLink* valLink = j.Op->FieldLinks().Items(2);
  ASSERT_NE(valLink->FieldKO, nullptr);
  EXPECT_EQ(valLink->FieldKO->FieldUsed, D);
}

TEST(MDEOperationIndexes, MissingIndexOfALinkFailsThePreparation) {
  const TAppParams params;
  auto md = LoadPreparedMetadata(TestDataPath("runtime/join.cfg"), params);
  TMDOOperation& model = *md->Operations().Items(0);
  model.IndexLinks().Items(0)->DatasetKO2IndexId = "NOPE";
  TMDEOperation op;
  const std::string error = ErrorOf([&] { op.PrepBy(&model, md.get()); });
  EXPECT_NE(error.find("Сбой подготовки связей по индексам ВНД.\r\n"
                       "Сбой поиска Index, связанного с операцией по идентификатору \"NOPE\"."),
            std::string::npos)
      << error;
}

// ---- link statuses during a record's join --------------------------------------------

// Indexes built by hand: A-indexes IA1 → IA2 in one chain; IA1's children
// C1, C2, IA2's child C3. Every B-index's field infos come from one list, as
// the operation's preparation makes them: a data-set field has one entry.
struct TStatusRig {
  std::vector<std::unique_ptr<TMDOIndex>> Models;
  TMDEIndex IA1, IA2, C1, C2, C3;
  TMDEIndexes Infos;
  TMDOFieldLinks ModelLinks{nullptr};
  TMDEFieldLinks Links;

  TStatusRig() {
    TMDEIndex* all[] = {&IA1, &IA2, &C1, &C2, &C3};
    const char* ids[] = {"IA1", "IA2", "C1", "C2", "C3"};
    for (int i = 0; i < 5; ++i) {
      Models.push_back(std::make_unique<TMDOIndex>(nullptr));
      Models.back()->Id = ids[i];
      all[i]->IndexRec = Models.back().get();
    }
    IA1.IndexChilds = {&C1, &C2};
    IA2.IndexChilds = {&C3};
    IA1.IndexANext = &IA2;
    for (TMDEIndex* c : {&C1, &C2}) c->IndexParent = &IA1;
    C3.IndexParent = &IA2;
  }
  TMDEFieldIndInfo* Calc(TMDEIndex& index, const char* source, const char* field) {
    TMDEFieldIndInfo* fi = Infos.AddFieldInfo(source, field);
    index.fZndFieldList.Add(fi);
    return fi;
  }
  void Link(const char* index, const char* source, const char* field) {
    TMDOFieldLink* l = ModelLinks.Add();
    l->DatasetKOId = "K";
    l->DatasetKOIndexId = index;
    l->DatasetKOFieldId = source;
    l->DatasetId = "D";
    l->DatasetFieldId = field;
  }
  void Prepare() { Links.PrepBy(ModelLinks); }
  TLinkCalcStatus Status(int32_t link) const { return Links.Items(link)->CalcStatus(); }
};

TEST(MDEOperationIndexes, FoundBIndexFeedsTheFieldsItStillOwes) {
  TStatusRig r;
  TMDEFieldIndInfo* d1 = r.Calc(r.C1, "K1", "D1");
  TMDEFieldIndInfo* d2 = r.Calc(r.C1, "K2", "D2");
  TMDEFieldIndInfo* d3 = r.Calc(r.C1, "K3", "D3");
  r.Link("C1", "K1", "D1");
  r.Link("C1", "K2", "D2");
  r.Link("C2", "K1", "D1");  // another index's link for the same field
  r.Link("C1", "K3", "D3");
  r.Link("C1", "K1", "");    // a link without a data-set field
  r.Prepare();
  r.Links.SetIsCalcForLink("C1");
  d3->fFieldCalcStatus = fcsCalcBad;  // already given up
  const std::vector<TMDEFieldLink*> links = r.Links.GetLinksByIndexName(r.C1);
  EXPECT_EQ(links, (std::vector<TMDEFieldLink*>{r.Links.Items(0), r.Links.Items(1)}));
  EXPECT_EQ(d1->fFieldCalcStatus, fcsCalcDone);
  EXPECT_EQ(d2->fFieldCalcStatus, fcsCalcDone);
  EXPECT_EQ(d3->fFieldCalcStatus, fcsCalcBad);
  // Done fields are owed no more.
  EXPECT_TRUE(r.Links.GetLinksByIndexName(r.C1).empty());
}

TEST(MDEOperationIndexes, FailedBIndexLeavesItsFieldsToLaterIndexes) {
  struct Case {
    const char* Name;
    int32_t C2ActiveCompetitor;  // C2 groups D1 and D5 (both from K9)
    TFieldCalcStatus D1, D2, D3;
  };
  const Case cases[] = {
      // C2's next competitor is D1: C2 supplies it; C3 of the next A-index D2.
      {"next competitor is the field", -1, fcsCalcOk, fcsCalcOk, fcsCalcBad},
      {"next competitor is another field", 0, fcsCalcBad, fcsCalcOk, fcsCalcBad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TStatusRig r;
    TMDEFieldIndInfo* d1 = r.Calc(r.C1, "K1", "D1");
    TMDEFieldIndInfo* d2 = r.Calc(r.C1, "K2", "D2");
    TMDEFieldIndInfo* d3 = r.Calc(r.C1, "K3", "D3");
    r.C2.fZndFieldList.Add(std::make_unique<TMDEFieldIndInfo>("K9", "D1"));
    r.C2.fZndFieldList.Add(std::make_unique<TMDEFieldIndInfo>("K9", "D5"));
    r.C2.fZndFieldList.GetItemComp(0)->fActiveCompetitorInd = c.C2ActiveCompetitor;
    r.Calc(r.C3, "K2", "D2");
    r.Link("C1", "K1", "D1");
    r.Link("C1", "K2", "D2");
    r.Link("C1", "K3", "D3");
    r.Link("C2", "K9", "D1");
    r.Prepare();
    r.Links.SetIsCalcForLink("C1");  // an earlier verdict is kept
    r.Links.HasLinkedField(r.IA1, r.C1);
    EXPECT_EQ(d1->fFieldCalcStatus, c.D1);
    EXPECT_EQ(d2->fFieldCalcStatus, c.D2);
    EXPECT_EQ(d3->fFieldCalcStatus, c.D3);
    // Only links still undecided go bad, and only the failed index's.
    EXPECT_EQ(r.Status(0), lcsCalcOk);
    r.Links.FieldLinksStatusClear();
    for (TMDEFieldIndInfo* d : {d1, d2, d3}) d->fFieldCalcStatus = fcsNone;
    r.Links.HasLinkedField(r.IA1, r.C1);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(r.Status(i), lcsCalcBad) << i;
    EXPECT_EQ(r.Status(3), lcsNone);
  }
}

TEST(MDEOperationIndexes, TempListFindsItsIndexes) {
  TMDEIndex a, b;
  TTempList list;
  EXPECT_EQ(list.IndexOf(&a), -1);
  list.Add(&a, 3);
  list.Add(&b, 5);
  EXPECT_EQ(list.IndexOf(&b), 1);
  ASSERT_NE(list.ItemByIndex(0), nullptr);
  EXPECT_EQ(list.ItemByIndex(0)->CurrCompInd, 3);
  EXPECT_EQ(list.ItemByIndex(2), nullptr);
  EXPECT_EQ(list.ItemByIndex(-1), nullptr);
}

}  // namespace
}  // namespace zavek::test
