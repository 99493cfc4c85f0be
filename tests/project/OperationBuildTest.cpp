/*
 * Checks how an operation link is built from a metadata operation and which CFG rows it then
 * writes. TMetaOperation collects external data sets, field links, key links and rules by name,
 * and Build turns them into a link of a fake project. The project's data sets have to be added
 * first, because the build looks names up there and writes key numbers into those data sets. The
 * tests then compare the order of references, the key numbers, the refusals and the rows.
 */
#include <gtest/gtest.h>

#include "FakeProject.h"
#include "TestSupport.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDORules.h"
#include "platform/Cp1251.h"
#include "project/DSLink.h"

namespace zavek {
namespace {

// A metadata operation and the metadata external data sets it reads.
struct TMetaOperation {
  TMDODatasetsKO DSKO{nullptr};
  TMDOOperation Op{nullptr};

  // Only the Id is given here. The fields are looked up in the project's data set of the same
  // name, so a test also calls AddDSKO unless it wants the build to refuse.
  TMetaOperation& KO(const std::string& Id) {
    DSKO.Add()->Id = Id;
    return *this;
  }
  TMetaOperation& FieldLink(const std::string& DS, const std::string& DSField, const std::string& KOId,
                            const std::string& KOField, const std::string& Rule = {}) {
    TMDOFieldLink& l = *Op.FieldLinks().Add();
    l.DatasetId = DS;
    l.DatasetFieldId = DSField;
    l.DatasetKOId = KOId;
    l.DatasetKOFieldId = KOField;
    l.RuleID = Rule;
    return *this;
  }
  TMetaOperation& KeyLink(const std::string& KO1, const std::string& F1, const std::string& KO2,
                          const std::string& F2, int Num = 1) {
    TMDOFieldKeyLink& k = *Op.FieldKeyLinks().Add();
    k.DatasetKO1Id = KO1;
    k.DatasetKO1FieldId = F1;
    k.DatasetKO2Id = KO2;
    k.DatasetKO2FieldId = F2;
    k.DatasetKO1FieldNum = Num;
    return *this;
  }
  TMetaOperation& Rule(const std::string& Id, const std::string& Expression) {
    TMDORule& r = *Op.Rules().Add();
    r.ID = Id;
    r.Expression = Expression;
    return *this;
  }
  std::vector<TMDODatasetKO*> List() const {
    std::vector<TMDODatasetKO*> l;
    for (int i = 0; i < DSKO.GetCount(); ++i) l.push_back(DSKO.Items(i));
    return l;
  }
};

// Builds the link as the project does: the build, then both replacements.
void Build(TFakeProject& P, TMDDSLink& Link, const TMetaOperation& M) {
  // InitRecord works with names and is the step that refuses bad keys; the replacements need its
  // references and sides in place before they can swap names for Ids.
  Link.InitRecord(M.List(), M.Op);
  Link.ReplaceDatasetIds(P.DSByName());
  Link.ReplaceDatasetKOIds(P.DSKOByName());
}

std::vector<std::string> RefNames(const TMDDSLink& link) {
  std::vector<std::string> n;
  for (int i = 0; i < link.CountDS(); ++i) n.push_back(link.GetDS(i) ? link.GetDS(i)->MDName() : "?");
  return n;
}

TCfgRows Rows(const TMDDSLink& link) {
  TCfgRows rows;
  link.GetResultMetadataInfo(rows);
  return rows;
}

TEST(OperationBuild, ASplitPutsItsExternalDataSetFirst) {
  TFakeProject p;
  p.AddDS("R1");
  p.AddDS("R2");
  p.AddDSKO("K", {"A", "B"});
  TMetaOperation m;
  // Two requested data sets feed one external data set, which makes the link a split, so K leads
  // the references and R1 and R2 follow in the order of the field links.
  m.KO("K").FieldLink("R1", "F", "K", "A").FieldLink("R2", "F", "K", "B");
  TMDDSLink& link = p.AddLink();
  Build(p, link, m);
  EXPECT_EQ(RefNames(link), (std::vector<std::string>{"K", "R1", "R2"}));
  EXPECT_EQ(link.TypeLink(), tlSplit);
}

TEST(OperationBuild, AJoinKeepsItsRequestedDataSetFirstAndNumbersKeysAlike) {
  TFakeProject p;
  TMDDatasetBase& r = p.AddDS("R");
  TMDDataSetKO& k1 = p.AddDSKO("K1", {"A", "B"});
  TMDDataSetKO& k2 = p.AddDSKO("K2", {"X", "Y", "Z"});
  TMetaOperation m;
  m.KO("K1").KO("K2");
  m.FieldLink("R", "F1", "K1", "A").FieldLink("R", "F2", "K2", "Z");
  // The main data set's keys in the order B, A; K2's follow that order.
  m.KeyLink("K1", "B", "K2", "Y").KeyLink("K1", "A", "K2", "X");
  TMDDSLink& link = p.AddLink();
  Build(p, link, m);

  EXPECT_EQ(RefNames(link), (std::vector<std::string>{"R", "K1", "K2"}));
  // Values stand in field order. The first key link numbers B and Y 0, the second A and X 1, so K1
  // (A, B) gives 1, 0 and K2 (X, Y, Z) gives 1, 0, -1, with -1 for a field in no key link.
  EXPECT_EQ(KeyValues(k1), (std::vector<int>{1, 0}));
  EXPECT_EQ(KeyValues(k2), (std::vector<int>{1, 0, -1}));
  EXPECT_TRUE(link.IsCountKeyValueEqual());

  // After the replacements references and sides hold object Ids; key links
  // keep the data-set names.
  EXPECT_EQ(link.GetDSURL(0)->DatasetID, r.Id());
  EXPECT_EQ(link.GetDSURL(2)->DatasetID, k2.Id());
  EXPECT_EQ(link.GetFieldLink(0)->LeftSide().DatasetID, r.Id());
  EXPECT_EQ(link.GetFieldLink(1)->RightSide().DatasetID, k2.Id());
  EXPECT_EQ(link.GetFieldLink(1)->RightSide().Caption(), "Z caption");
  EXPECT_EQ(link.CollectFieldLinks().GetItemIndexLinks(0)->DatasetKO1Id, "K1");
  EXPECT_EQ(k1.IdMasterDSLink(), link.Id());
  EXPECT_TRUE(k1.EnabledAccessibilityByOperation());  // the build leaves it
}

TEST(OperationBuild, IndexLinksBringTheirDataSetsAndTheJoinCode) {
  TFakeProject p;
  p.AddDS("R");
  p.AddDSKO("K1", {"A"});
  p.AddDSKO("K2", {"X"});
  TMetaOperation m;
  // K2 appears in no field link; the index link below is what ties it to the others, and it comes
  // after the data sets of the field links.
  m.KO("K1").KO("K2").FieldLink("R", "F", "K1", "A");
  TMDOIndexLink& il = *m.Op.IndexLinks().Add();
  il.DatasetKO1Id = "K1";
  il.DatasetKO1IndexId = "I1";
  il.DatasetKO2Id = "K2";
  il.DatasetKO2IndexId = "I2";
  TMDDSLink& link = p.AddLink();
  Build(p, link, m);
  EXPECT_EQ(RefNames(link), (std::vector<std::string>{"R", "K1", "K2"}));
  ASSERT_EQ(link.CollectIndexLinks().Count(), 1);
  EXPECT_EQ(link.CollectIndexLinks().GetItemIndexLinks(0)->DatasetKO2Id, "K2");  // names, not Ids
  EXPECT_EQ(Rows(link)[0], "OPERATIONSMETADATA\\OPERATIONSONDATASET;1;" + Utf8ToCp1251("СЛ"));
}

TEST(OperationBuild, RefusesKeysItCannotNumber) {
  struct TCase {
    const char* What;
    std::function<void(TFakeProject&, TMetaOperation&)> Setup;
    const char* Error;
  };
  const TCase cases[] = {
      {"a key field missing in the main data set",
       [](TFakeProject& p, TMetaOperation& m) {
         p.AddDSKO("K1", {"A"});
         p.AddDSKO("K2", {"X"});
         m.KO("K1").KO("K2").KeyLink("K1", "NOFIELD", "K2", "X");
       },
       "Объект TMDField не найден с ID NOFIELD"},
      {"a key field missing in the other data set",
       [](TFakeProject& p, TMetaOperation& m) {
         p.AddDSKO("K1", {"A"});
         p.AddDSKO("K2", {"X"});
         m.KO("K1").KO("K2").KeyLink("K1", "A", "K2", "NOFIELD");
       },
       "Объект TMDField не найден с ID NOFIELD"},
      {"the other data set is not in the project",
       [](TFakeProject& p, TMetaOperation& m) {
         // The operation lists K2 but the project has no such data set, so the lookup by name
         // fails.
         p.AddDSKO("K1", {"A"});
         m.KO("K1").KO("K2").KeyLink("K1", "A", "K2", "X");
       },
       "Ошибочный идентификатор набора данных КО (процедура InitFieldKeyLinks)"},
      {"a key pair whose other data set the operation does not read",
       [](TFakeProject& p, TMetaOperation& m) {
         // K9 is in neither the operation nor the project, and the refusal is then about key
         // numbering, not about the identifier.
         p.AddDSKO("K1", {"A"});
         m.KO("K1").KeyLink("K1", "A", "K9", "X");
       },
       "Ошибка! Пропущено поле, нельзя правильно расставить номера ключевых полей"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TFakeProject p;
    p.AddDS("R");
    TMetaOperation m;
    c.Setup(p, m);
    m.FieldLink("R", "F", "K1", "A");
    TMDDSLink& link = p.AddLink();
    EXPECT_EQ(ErrorOf([&] { link.InitRecord(m.List(), m.Op); }), c.Error);
  }
}

TEST(OperationRows, ASharedRuleIsWrittenOnceAndIndexLinksWriteTheJoinCode) {
  TFakeProject p;
  p.AddDS("R");
  p.AddDSKO("K", {"A", "B"});
  TMetaOperation m;
  m.KO("K").Rule("RL;1", "1=1").Rule("UNUSED", "2=2");
  m.FieldLink("R", "F1", "K", "A", "RL;1").FieldLink("R", "F2", "K", "B", "RL;1");
  m.Op.FieldLinks().Items(0)->DatasetKOIndexId = "IX";
  TMDDSLink& link = p.AddLink();
  Build(p, link, m);

  TCfgRows rows = Rows(link);
  const TCfgRows head(rows.begin(), rows.begin() + 4);
  EXPECT_EQ(head, (TCfgRows{"OPERATIONSMETADATA\\OPERATIONSONDATASET;2;" + Utf8ToCp1251("КОНВ"), "1;K;;A;R;F1;RL\\;1",
                            "2;K;;B;R;F2;RL\\;1", ""}));
  // Both field links name RL;1, so the section counts one rule; UNUSED is named by no link and
  // gets no row.
  const TCfgRows tail(rows.end() - 3, rows.end());
  EXPECT_EQ(tail, (TCfgRows{"", "OPERATIONSMETADATA\\OPERATIONSONDATASET\\RULES;1",
                            link.GetFieldLink(0)->Rule().GetResultMDInfo(1)}));

  // The index link is added after the build and the header code changes without a new build, so
  // the code is chosen when the rows are written.
  TMDItemIndexLinks& il = *link.CollectIndexLinks().AddItemIndexLinks();
  il.DatasetKO1Id = "K";
  il.DatasetKO1IndexId = "IX";
  il.DatasetKO2Id = "K";
  il.DatasetKO2IndexId = "IX";
  rows = Rows(link);
  EXPECT_EQ(rows[0], "OPERATIONSMETADATA\\OPERATIONSONDATASET;2;" + Utf8ToCp1251("СЛ"));
  EXPECT_EQ(rows[1], "1;K;IX;A;R;F1;RL\\;1");  // the index only for an operation with index links
}

TEST(OperationRows, AJoinWithoutKeyLinksPairsKeyPositions) {
  TFakeProject p;
  p.AddDS("R");
  TMDDataSetKO& k1 = p.AddDSKO("K1", {"A", "B"});
  TMDDataSetKO& k2 = p.AddDSKO("K2", {"X", "Y"});
  TMDDataSetKO& k3 = p.AddDSKO("K3", {"P"});
  // Each field becomes a key in field order, so A, X and P hold position 0 and B and Y position 1.
  // With no key links the build leaves these keys alone.
  for (TMDDataSetKO* k : {&k1, &k2, &k3})
    for (int i = 0; i < k->CountField(); ++i) k->AddKeyField(k->GetField(i));
  TMetaOperation m;
  m.KO("K1").KO("K2").KO("K3");
  m.FieldLink("R", "F1", "K1", "A").FieldLink("R", "F2", "K2", "X").FieldLink("R", "F3", "K3", "P");
  TMDDSLink& link = p.AddLink();
  Build(p, link, m);
  ASSERT_EQ(link.TypeLink(), tlJoin);
  TCfgRows rows = Rows(link);
  // Skips the header, three field links and the empty row. The first external data set is paired
  // with each later one over the positions both have: K1 and K2 share two, K1 and K3 only one,
  // which gives 2 + 1 = 3.
  const TCfgRows tail(rows.begin() + 5, rows.end());
  EXPECT_EQ(tail, (TCfgRows{"OPERATIONSMETADATA\\OPERATIONSONDATASET\\DATASETKOLINK;3", "1;K1;A;K2;X;",
                            "2;K1;B;K2;Y;", "3;K1;A;K3;P;"}));
}

TEST(OperationRows, WithoutFieldLinksOnlyTheOtherRowsFollow) {
  TMDDSLink link;
  // The single empty row is the one that otherwise closes the field links; their header is dropped
  // with them.
  EXPECT_EQ(Rows(link), (TCfgRows{""}));
}

TEST(OperationRows, AnUnresolvedSideWritesItsRawIdentifier) {
  TFakeProject p;
  TMDDSLink& link = p.AddLink();
  TMDFieldLink& fl = *link.AddFieldLink();
  fl.LeftSide().DatasetID = "MISSING";
  fl.LeftSide().FieldID = "F";
  // TypeDS puts the pair in the cells of a requested data set, the fifth and sixth. The right side
  // was never set, so the external cells stay empty.
  fl.LeftSide().TypeDS = kTypeDatasetBase;
  TCfgRows rows;
  fl.GetResultMetadataInfo(rows);
  EXPECT_EQ(rows, (TCfgRows{"1;;;;MISSING;F;"}));
}

}  // namespace
}  // namespace zavek
