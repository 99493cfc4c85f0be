/*
 * Exercises an operation link: an ordered list of data-set references with field links, index
 * links and file links attached. The fixture tests build a small project, append data sets with
 * AppentDS, then read back the reference order, the kind of operation and the flags left on the
 * data sets. Order matters, because the kind of operation and the prepared index links depend on
 * which reference comes first. The removal test follows the effects into field links and view
 * events, and the closing tests resolve references that stand alone or name a missing data set.
 */
#include "project/DSLink.h"

#include <gtest/gtest.h>

#include "FakeProject.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "carriers/MasterFileLink.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

// Writes the reference straight into the list, without the reordering, question and availability
// changes of AppentDS. The identifier need not belong to an existing data set, so the tests can
// set up an order or a dangling reference at will.
TMDDatasetURL& AddRef(TMDDSLink& link, const std::string& Id, const std::string& Type) {
  auto& ref = link.ListDatasetURL().AddNew<TMDDatasetURL>();
  ref.DatasetID = Id;
  ref.DatasetType = Type;
  return ref;
}

std::vector<std::string> RefIds(const TMDDSLink& link) {
  std::vector<std::string> ids;
  for (int i = 0; i < link.CountDS(); ++i) ids.push_back(link.GetDSURL(i)->DatasetID);
  return ids;
}

TEST(OperationLinkKind, FollowsTheCountAndTheFirstReference) {
  const std::string B = kTypeDatasetBase, K = kTypeDataSetKO;
  struct TCase {
    std::vector<std::string> Types;
    enumTypeLink Type;
    enumTypeLink GetType;
    const char* Code;
  };
  // Fewer than two references give no operation and an empty code, and two of different kinds give
  // a conversion in either order. With three, the first decides: K first is a split, B first a
  // join. GetType reports the split as tlConv, although TypeLink and the code text keep it apart.
  const TCase cases[] = {
      {{}, tlNone, tlNone, ""},
      {{K}, tlNone, tlNone, ""},
      {{B, K}, tlConv, tlConv, "КОНВ"},
      {{K, B}, tlConv, tlConv, "КОНВ"},
      {{K, B, B}, tlSplit, tlConv, "РАЗД"},
      {{B, K, K}, tlJoin, tlJoin, "СЛ"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Types.size());
    TMDDSLink link;
    for (size_t i = 0; i < c.Types.size(); ++i) AddRef(link, "D" + std::to_string(i), c.Types[i]);
    EXPECT_EQ(link.TypeLink(), c.Type);
    EXPECT_EQ(link.GetType(), c.GetType);
    EXPECT_EQ(link.OperationCodeText(), c.Code);
  }
}

TEST(OperationLinkKind, IndexLinksMakeItAJoin) {
  TMDDSLink link;
  AddRef(link, "R", kTypeDatasetBase);
  AddRef(link, "K", kTypeDataSetKO);
  // The two references alone would be a conversion; one index link, even with nothing filled in,
  // is enough to turn the pair into a join.
  link.CollectIndexLinks().AddItemIndexLinks();
  EXPECT_EQ(link.OperationCodeText(), "СЛ");
}

class OperationEditing : public ::testing::Test {
 protected:
  // The project has to be declared first, because members are initialised in declaration order and
  // the references below are obtained from it. Every test gets a fresh fixture, so changes to the
  // data sets do not carry over.
  TFakeProject P;
  TMDDSLink& Link = P.AddLink();
  TMDDatasetBase& R1 = P.AddDS("R1", "Первый");
  TMDDatasetBase& R2 = P.AddDS("R2", "Второй");
  TMDDataSetKO& K = P.AddDSKO("K", {"A", "B"});
};

TEST_F(OperationEditing, AnExternalDataSetIsAppendedAndARequestedOneGoesFirst) {
  EXPECT_EQ(Link.AppentDS(R1, true), 0);
  EXPECT_EQ(Link.AppentDS(K, true), 1);
  EXPECT_EQ(RefIds(Link), (std::vector<std::string>{R1.Id(), K.Id()}));
  // Appending has a side effect on the data set: it is marked as taken by an operation and
  // remembers the identifier of that link.
  EXPECT_FALSE(K.EnabledAccessibilityByOperation());
  EXPECT_EQ(K.IdMasterDSLink(), Link.Id());

  TMDDSLink& split = P.AddLink();
  // K already belongs to the first link and is accepted here as well, so one external data set can
  // feed a second operation.
  split.AppentDS(K, true);
  EXPECT_EQ(split.AppentDS(R2, true), 1);  // the position it was appended at
  EXPECT_EQ(RefIds(split), (std::vector<std::string>{R2.Id(), K.Id()}));
}

TEST_F(OperationEditing, ReplacingTheRequestedDataSetAsksFirst) {
  // Answers No to the question and records its text. The second argument of AppentDS decides
  // whether the question is asked at all.
  TRecordingDialogs no(mrNo);
  Link.AppentDS(R1, true);
  Link.AppentDS(K, true);
  // The link already holds R1 as its requested data set, so R2 would replace it. A refusal returns
  // -1 and leaves both the references and the availability flags as they were.
  EXPECT_EQ(Link.AppentDS(R2, true), -1);
  ASSERT_EQ(no.Shown.size(), 1u);
  EXPECT_EQ(no.Shown[0].Text, "Заменить набор данных: \r\n   Первый \r\n на: \r\n   Второй?");
  EXPECT_EQ(RefIds(Link), (std::vector<std::string>{R1.Id(), K.Id()}));
  EXPECT_FALSE(R1.EnabledAccessibilityByOperation());
  EXPECT_TRUE(R2.EnabledAccessibilityByOperation());

  // The result is 1 although R2 ends up at index 0, so it must not be used as the final index. The
  // displaced R1 is released: available again, with no master link.
  EXPECT_EQ(Link.AppentDS(R2, false), 1);
  EXPECT_EQ(no.Shown.size(), 1u);  // no question asked
  EXPECT_EQ(RefIds(Link), (std::vector<std::string>{R2.Id(), K.Id()}));
  EXPECT_TRUE(R1.EnabledAccessibilityByOperation());
  EXPECT_EQ(R1.IdMasterDSLink(), "");
}

TEST_F(OperationEditing, RemovingADataSetClearsItsOwnSidesAndDropsEmptyLinks) {
  TMDField& F1 = TFakeProject::AddField(R1, "F1");
  Link.AppentDS(R1, false);
  Link.AppentDS(K, false);
  TMDFieldLink& both = *Link.AddFieldLink();
  // AddField picks the side by the kind of data set: a field of the requested R1 goes to the left
  // side, a field of the external K to the right.
  both.AddField(F1);
  both.AddField(*K.GetField(0));
  TMDFieldLink& onlyKO = *Link.AddFieldLink();
  onlyKO.AddField(*K.GetField(1));
  ASSERT_EQ(both.RightSide().DatasetID, K.Id());

  // Removing K empties the right side of both links. The first still has F1 on the left and is
  // only edited; the second has nothing left and is deleted. The links are handled from last to
  // first, so the deletion is reported before the edit.
  Link.DeleteDS(1);
  ASSERT_EQ(Link.CountFieldLink(), 1);
  EXPECT_EQ(Link.GetFieldLink(0), &both);
  EXPECT_TRUE(both.RightSide().Empty());
  EXPECT_EQ(both.LeftSide().FieldID, "F1");  // the other kind stays
  EXPECT_EQ(P.ViewEvents, (std::vector<TViewUpdateAction>{auDel, auEdit}));  // last link first
  EXPECT_EQ(RefIds(Link), (std::vector<std::string>{R1.Id()}));
  EXPECT_TRUE(K.EnabledAccessibilityByOperation());
}

TEST_F(OperationEditing, LinkStatusAndSideCaptions) {
  TMDField& F1 = TFakeProject::AddField(R1, "F1");
  struct TCase {
    bool Left, Right, Rule;
    int Status;
  };
  // Two complete sides give 0, or 3 when there is a rule too. With a side missing, a rule gives 1
  // and no rule gives 2, whether one side or both are empty.
  const TCase cases[] = {{true, true, false, 0}, {true, false, true, 1}, {true, false, false, 2},
                         {false, false, false, 2}, {true, true, true, 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Status);
    TMDFieldLink& fl = *Link.AddFieldLink();
    if (c.Left) fl.AddField(F1);
    if (c.Right) fl.AddField(*K.GetField(0));
    if (c.Rule) fl.Rule().Pravilo = "1=1";
    EXPECT_EQ(fl.GetStatusLink(), c.Status);
  }
  TMDFieldLink& fl = *Link.GetFieldLink(0);
  EXPECT_EQ(fl.CaptionLeftSide(), "F1 caption");
  // Only the field name is changed, so the data set is still found and the caption can name it. A
  // missing field yields a message and index -1 instead of an exception.
  fl.RightSide().FieldID = "GONE";
  EXPECT_EQ(fl.CaptionRightSide(), "Поле GONE (" + K.Id() + ") не найдено");
  EXPECT_EQ(fl.RightSide().FieldIndex(), -1);
}

TEST_F(OperationEditing, CheckValidWithoutRefreshTellsNoView) {
  TMDFieldLink& fl = *Link.AddFieldLink();
  // An empty field link is removed from the link in either case; the argument false only keeps the
  // views from being told. After this call fl is no longer part of the link and must not be relied
  // on.
  fl.CheckValid(false);
  EXPECT_EQ(Link.CountFieldLink(), 0);
  EXPECT_TRUE(P.ViewEvents.empty());
}

TEST_F(OperationEditing, KeyCountsAndIndexesOfAJoin) {
  TMDDataSetKO& K2 = P.AddDSKO("K2", {"X"});
  Link.AppentDS(R1, false);
  Link.AppentDS(K, false);
  Link.AppentDS(K2, false);
  ASSERT_EQ(Link.TypeLink(), tlJoin);
  EXPECT_FALSE(Link.IsAllDatasetHaveIndex());
  K2.AddKeyField(K2.GetField(0));
  EXPECT_TRUE(Link.IsAllDatasetHaveIndex());  // one external data set with a key is enough
  EXPECT_FALSE(Link.IsCountKeyValueEqual());
  K.AddKeyField(K.GetField(1));
  // Only the number of keys is compared, not their names: K has B and K2 has X, one each. Before K
  // had its key the counts were 0 and 1.
  EXPECT_TRUE(Link.IsCountKeyValueEqual());
}

TEST_F(OperationEditing, IndexLinkTextsBesideAReference) {
  TMDDataSetKO& K2 = P.AddDSKO("K2", {"X"});
  K.CollectIndexes().AddItemIndex("IA");
  K.CollectIndexes().AddItemIndex("IB");
  Link.AppentDS(R1, false);
  Link.AppentDS(K, false);
  Link.AppentDS(K2, false);
  // No index links: the names of the data set's indexes.
  EXPECT_EQ(Link.GetViewInfoIndexLink(Link.GetDSURL(1)), "IA, IB");

  TMDItemIndexLinks& il = *Link.CollectIndexLinks().AddItemIndexLinks();
  // The index link holds plain names, and the text is built from them without a check: K2 was
  // given no index called IX, yet IX appears.
  il.DatasetKO1Id = "K";
  il.DatasetKO1IndexId = "IA";
  il.DatasetKO2Id = "K2";
  il.DatasetKO2IndexId = "IX";
  EXPECT_EQ(Link.GetViewInfoIndexLink(Link.GetDSURL(1)), "IA=IX");
  EXPECT_EQ(Link.GetViewInfoIndexLink(Link.GetDSURL(2)), "IX=IA");  // seen from the second data set
  // A single key on K is enough to change the format. The text then keeps the stored order, first
  // data set first, even when it is asked for from the second reference.
  K.AddKeyField(K.GetField(0));  // a JOIN whose data sets have keys names the data sets
  EXPECT_EQ(Link.GetViewInfoIndexLink(Link.GetDSURL(2)), "K.IA=K2.IX");
}

TEST_F(OperationEditing, KeyIndexesOfAJoinBecomeIndexLinksToTheFirstDataSet) {
  TMDDataSetKO& D = P.AddDSKO("D", {"X"});
  for (TMDDataSetKO* ko : {&K, &D}) {
    TMDItemIndex& ix = *ko->CollectIndexes().AddItemIndex("I" + ko->MDName());
    ko->CollectIndexes().AddKeyIndex(ix);
  }
  Link.AppentDS(R1, false);
  Link.AppentDS(K, false);
  Link.AppentDS(D, false);
  // No index links exist yet, so they are made from the key indexes. The first external data set
  // is the fixed partner: K is paired with itself, then with D, which gives two links for two
  // external data sets. R1 gets none.
  Link.CollectIndexLinks().PrepareToExport(&Link);
  ASSERT_EQ(Link.CollectIndexLinks().Count(), 2);
  const auto pair = [&](int i) {
    const TMDItemIndexLinks& l = *Link.CollectIndexLinks().GetItemIndexLinks(i);
    return l.DatasetKO1Id + "." + l.DatasetKO1IndexId + "-" + l.DatasetKO2Id + "." + l.DatasetKO2IndexId;
  };
  EXPECT_EQ(pair(0), "K.IK-K.IK");
  EXPECT_EQ(pair(1), "K.IK-D.ID");
}

TEST_F(OperationEditing, AFileLinkTakesTheNewFileIdentifier) {
  TMDFile file;
  Link.AppentDS(R1, false);
  Link.AppentDS(K, false);
  // Data sets alone do not count as content: the link is empty until a file link is attached to
  // one of its references.
  EXPECT_TRUE(Link.IsEmpty());
  TMDMasterFileLink* fl = Link.GetDSURL(1)->CollectFilesMaster().AddFile(&file, nullptr);
  ASSERT_NE(fl, nullptr);
  EXPECT_FALSE(Link.IsEmpty());
  EXPECT_TRUE(Link.IsExistFileLink());
  const std::string old = file.Id();
  EXPECT_TRUE(Link.ReplaceIdForFileLink(old, "NEW"));
  EXPECT_EQ(fl->SourceID(), "NEW");
  // The first call has already replaced the old identifier, so nothing matches now and the result
  // is false. The identifier of the file object itself is not what is being searched.
  EXPECT_FALSE(Link.ReplaceIdForFileLink(old, "OTHER"));
}

TEST(DataSetReference, ResolvesOnlyInsideAProject) {
  TMDDatasetURL lone;
  lone.DatasetID = "X";
  lone.DatasetType = kTypeDataSetKO;
  // Without a project there is nowhere to look the identifier up, and this raises an error instead
  // of returning null.
  EXPECT_EQ(ErrorOf([&] { lone.GetDataset(); }), "Родительский объект TMDProject не найден");

  TMDDatasetBaseURLFake fake;  // its own data set needs no project
  ASSERT_NE(fake.GetDataset(), nullptr);
  EXPECT_EQ(fake.Caption(), "Произвольные электронные документы (устаревшее)");

  TFakeProject p;
  TMDDatasetBase& r = p.AddDS("R");
  TMDDSLink& link = p.AddLink();
  auto& side = link.ListDatasetURL().AddNew<TMDVirtualDatasetKOURL>();
  // Init takes a requested data set but stores a type name of its own, so IsDatasetBase answers
  // false. Code that picks the lookup list by that answer alone would miss r.
  side.Init(r);
  EXPECT_EQ(side.DatasetType, "TMDDatasetBaseKO");
  EXPECT_FALSE(side.IsDatasetBase());
  EXPECT_EQ(side.GetDataset(), &r);  // virtual: looked up among the requested data sets
  // Inside a project an unknown identifier is not an error for Caption, which returns a text
  // naming it.
  auto& gone = AddRef(link, "NOPE", kTypeDataSetKO);
  EXPECT_EQ(gone.Caption(), "NOPE не найден");

  TMDDatasetURL empty;
  EXPECT_TRUE(empty.IsEmpty());
  empty.DatasetType = kTypeDataSetKO;
  EXPECT_FALSE(empty.IsEmpty());
}

TEST(DataSetReference, PreparingForARunNeedsTheRunTimeDataSet) {
  TMDDatasetURL ref;
  // The reference has no project either, and a lookup would have raised a different message. This
  // text therefore shows that the null argument is tested before the data set is resolved.
  EXPECT_EQ(ErrorOf([&] { ref.PrepareMDTambrixForRun(nullptr); }),
            "Param is NULL \r\nTMDDatasetURL.PrepareMDTambrixForRun(DataSetKO: TMDEDataSetKO");
}

}  // namespace
}  // namespace zavek
