#include "project/IndexList.h"

#include <gtest/gtest.h>

#include "Common/Sy/SyXmlSerializer.h"
#include "TestSupport.h"
#include "metadata/model/MDOIndexLinks.h"
#include "platform/FileIO.h"
#include "project/DataSet.h"

namespace zavek {
namespace {

// An external data set of an operation as the links see it: a name and its
// indexes, the key ones listed.
struct TFakeDataSet {
  std::string Name;
  TMDCollectIndexes Indexes;
  TFakeDataSet(std::string AName, std::initializer_list<const char*> Keys) : Name(std::move(AName)) {
    for (const char* k : Keys) {
      Indexes.AddItemIndex(k);
      Indexes.ListKeyIndex.Add(k);
    }
  }
};

class TFakeOperation : public IIndexLinkOperation {
 public:
  bool Join = false;
  std::vector<TFakeDataSet*> Sets;
  bool IsJoin() const override { return Join; }
  std::vector<TDataSetIndexes> ExternalDataSets() const override {
    std::vector<TDataSetIndexes> r;
    for (TFakeDataSet* s : Sets) r.push_back({s->Name, &s->Indexes});
    return r;
  }
};

std::vector<std::string> LinkTexts(const TMDCollectIndexLinks& Links) {
  std::vector<std::string> r;
  for (int i = 0; i < Links.Count(); ++i) {
    const TMDItemIndexLinks& l = *Links.GetItemIndexLinks(i);
    r.push_back(l.DatasetKO1Id + '.' + l.DatasetKO1IndexId + '-' + l.DatasetKO2Id + '.' + l.DatasetKO2IndexId + ':' +
                std::to_string(int(l.Obligatory)));
  }
  return r;
}

TEST(ProjectIndexes, IndexBlockTakesItsCaptionsFromTheOwner) {
  TMDDatasetBase ds;
  TMDItemIndex* x = ds.CollectIndexes().AddItemIndex("IX;1");
  x->SetMDCaption("Index");
  TMDItemKeyExpressions* k = x->CollectKeyExpressions().AddKeyExpression();
  k->Expression = "ACC+SUM";
  k->RuleID = "R;1";
  k->SerialNumber = 9;  // the position is written, not the stored number
  TMDRule* r = x->CollectRules().AddNewRule("R1");
  r->Pravilo = "ACC>0";
  r->CodeError = -1;
  ds.CollectIndexes().AddItemIndex("IX2");
  TCfgRows rows;
  ds.CollectIndexes().GetResultMetadataInfo(rows);
  EXPECT_EQ(rows, (TCfgRows{"",
                            "OLMDATASETMETADATA\\DATASET\\INDEXES",
                            "2",
                            "OLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX",
                            "IX\\;1;Index",
                            "OLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX\\KEYEXPRESSIONS;1",
                            "1;ACC+SUM;R\\;1",
                            "",
                            "OLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX\\RULES;1",
                            "1;R1;ACC>0;;;;;;0;0",
                            "",
                            "OLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX",
                            "IX2;" + Utf8ToCp1251("Описание индекса"),
                            "OLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX\\KEYEXPRESSIONS;0",
                            ""}));
  TCfgRows none;
  TMDDatasetBase().CollectIndexes().GetResultMetadataInfo(none);
  EXPECT_TRUE(none.empty());
}

TEST(ProjectIndexes, KeyExpressionFieldsAreTheDataSetFieldsTheyName) {
  TMDDatasetBase ds;
  ds.AddField()->SetMDName("ACC");
  ds.AddField()->SetMDName("SUM");
  TMDItemIndex* x = ds.CollectIndexes().AddItemIndex("IX");
  x->CollectKeyExpressions().AddKeyExpression()->Expression = "ACC + X*SUM";
  x->CollectKeyExpressions().AddKeyExpression()->Expression = " acc/ACC -";
  std::vector<std::string> fields{"stale"};
  x->GetKeyExpressionsFields(fields);
  EXPECT_EQ(fields, (std::vector<std::string>{"ACC", "SUM", "ACC"}));

  TMDItemIndex loose;
  loose.CollectKeyExpressions().AddKeyExpression()->Expression = "ACC";
  loose.GetKeyExpressionsFields(fields);
  EXPECT_TRUE(fields.empty());  // no data set above: nothing, no error
}

TEST(ProjectIndexes, KeyListIsSortedFoldingLatinLettersAndKeepsTheFirstFlag) {
  TKeyIndexList keys;
  EXPECT_EQ(keys.Add("IXB", iloObligatOn), 0);
  EXPECT_EQ(keys.Add("ixa"), 0);
  EXPECT_EQ(keys.Add("IXA", iloObligatOn), 0);  // already there
  EXPECT_EQ(keys.Count(), 2);
  EXPECT_EQ(keys.Strings(0), "ixa");
  EXPECT_EQ(keys[0].Obligat, 0);
  EXPECT_EQ(keys.IndexOf("IxB"), 1);
  EXPECT_EQ(keys.IndexOf("IXC"), -1);
}

TEST(ProjectIndexLinks, RowsEscapeTheNamesAndLookUpEitherIndex) {
  TMDCollectIndexLinks links;
  links.SetMDCaption("OLMOPERATIONSMETADATA\\OPERATION\\INDEXLINKS");
  TMDItemIndexLinks* l = links.AddItemIndexLinks();
  l->NPP = 5;
  l->DatasetKO1Id = "K;1";
  l->DatasetKO1IndexId = "I1";
  l->DatasetKO2Id = "K2";
  l->DatasetKO2IndexId = "I2";
  l->Obligatory = iloObligatOn;
  TCfgRows rows;
  links.GetResultMetadataInfo(rows);
  EXPECT_EQ(rows, (TCfgRows{"", "OLMOPERATIONSMETADATA\\OPERATION\\INDEXLINKS;1", "1;K\\;1;I1;K2;I2;1"}));
  EXPECT_EQ(links.GetItemIndexLinkById("I1"), l);
  EXPECT_EQ(links.GetItemIndexLinkById("I2"), l);
  EXPECT_EQ(links.GetItemIndexLinkById("K2"), nullptr);
  EXPECT_EQ(links.GetItemIndexLinkById("i1"), nullptr);
}

TEST(ProjectIndexLinks, ImportAddsEachKeyIndexOnceWithTheFirstFlag) {
  TMDCollectIndexLinks links;
  EXPECT_EQ(ErrorOf([&] { links.PrepareToImport(nullptr); }),
            "Error! TMDDSLink = nil  (TMDCollectIndexLinks.PrepareToImport(DSLink: TMDDSLink))");
  TMDOIndexLinks model(nullptr);
  const struct {
    const char *Ds1, *Ix1, *Ds2, *Ix2;
    enumIndexLinkObligat Obligat;
  } rows[] = {{"A", "IA", "B", "IB", iloObligatOn}, {"A", "IA", "C", "IC", iloObligatOff}};
  for (const auto& r : rows) {
    TMDOIndexLink& m = *model.Add();
    m.DatasetKO1Id = r.Ds1;
    m.DatasetKO1IndexId = r.Ix1;
    m.DatasetKO2Id = r.Ds2;
    m.DatasetKO2IndexId = r.Ix2;
    m.Obligatory = r.Obligat;
  }
  links.InitRecord(model);
  TFakeDataSet a("A", {}), b("B", {});
  TFakeOperation op;
  op.Sets = {&a, &b};  // C is not among the operation's data sets
  links.PrepareToImport(&op);
  ASSERT_EQ(a.Indexes.ListKeyIndex.Count(), 1);
  EXPECT_EQ(a.Indexes.ListKeyIndex.Strings(0), "IA");
  EXPECT_EQ(a.Indexes.ListKeyIndex[0].Obligat, iloObligatOn);
  ASSERT_EQ(b.Indexes.ListKeyIndex.Count(), 1);
  EXPECT_EQ(b.Indexes.ListKeyIndex.Strings(0), "IB");
}

TEST(ProjectIndexLinks, ExportPairsKeyIndexes) {
  {  // JOIN: every data set with the first, the first included
    TFakeDataSet f("F", {"IF"}), d("D", {"ID"});
    TFakeOperation op;
    op.Join = true;
    op.Sets = {&f, &d};
    TMDCollectIndexLinks links;
    links.PrepareToExport(&op);
    EXPECT_EQ(LinkTexts(links), (std::vector<std::string>{"F.IF-F.IF:0", "F.IF-D.ID:0"}));
    links.PrepareToExport(&op);  // links there already: nothing added
    EXPECT_EQ(links.Count(), 2);
  }
  {  // others: each with the one before, key by key; A's flag carried
    TFakeDataSet a("A", {"A1", "A2"}), b("B", {"B1", "B2"});
    a.Indexes.ListKeyIndex.Clear();
    a.Indexes.ListKeyIndex.Add("A1", iloObligatOn);
    // A designer's key index carries its index, which is no flag.
    a.Indexes.AddKeyIndex(*a.Indexes.FindItemIndex("A2"));
    TFakeOperation op;
    op.Sets = {&a, &b};
    TMDCollectIndexLinks links;
    links.PrepareToExport(&op);
    EXPECT_EQ(LinkTexts(links), (std::vector<std::string>{"A.A1-B.B1:1", "A.A2-B.B2:0"}));
  }
  {  // a key name with no index behind it finds no partner
    TFakeDataSet a("A", {"A1"}), b("B", {"B1"});
    a.Indexes.ListKeyIndex.Add("A0");
    TFakeOperation op;
    op.Sets = {&a, &b};
    TMDCollectIndexLinks links;
    links.PrepareToExport(&op);
    EXPECT_EQ(LinkTexts(links), (std::vector<std::string>{"A.A1-B.B1:0"}));
  }
}

TEST(ProjectIndexes, KeyIndexNamesAreSavedAsItemParameters) {
  RegisterDataSetClasses();
  TMDDatasetBase ds;
  ds.CollectIndexes().AddItemIndex("IX1");
  ds.CollectIndexes().ListKeyIndex.Add("IX1", iloObligatOn);
  ds.CollectIndexes().ListKeyIndex.Add("IX0");
  TTempFolder dir("indexes");
  const std::string path = dir.File("Project.xml");
  TSyXmlSerializer::SaveToFile(ds, path);
  EXPECT_NE(ReadWholeFile(path).find("ItemListKeyIndex"), std::string::npos);
  TMDDatasetBase back;
  back.CollectIndexes().ListKeyIndex.Add("STALE");
  TSyXmlSerializer::LoadFromFile(back, path);
  const TKeyIndexList& keys = back.CollectIndexes().ListKeyIndex;
  ASSERT_EQ(keys.Count(), 2);
  EXPECT_EQ(keys.Strings(0), "IX0");
  EXPECT_EQ(keys.Strings(1), "IX1");
  ASSERT_EQ(back.CollectIndexes().Count(), 1);
  EXPECT_EQ(back.CollectIndexes().GetItemIndex(0)->MDName(), "IX1");
}

}  // namespace
}  // namespace zavek
