// The parts a requested data set owns (instances, analytic tables, indexes,
// variables) built from metadata, written as CFG rows, and kept through the
// project file; and the project's data-set lists.
#include <gtest/gtest.h>

#include <set>

#include "Common/Sy/SyXmlSerializer.h"
#include "ModelDatasetFixture.h"
#include "TestSupport.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOTables.h"
#include "platform/Cp1251.h"
#include "project/DataSetList.h"

namespace zavek {
namespace {

// A metadata data set with a field, a variable, an instance with request
// info and a rule, an analytic table and an index.
TMDODataset& BuildModel(TMDODatasets& all) {
  // The data set belongs to the collection passed in, so the returned reference is good only while
  // that collection lives.
  TMDODataset& d = AddModelDataset(all);
  TMDODatasetField& f = *d.Fields().Add();
  f.Id = "ACC";
  f.Name = "Acc";
  f.TypeField = tfSTRING;
  f.WidthRec = {20, 0};
  TMDOVar& v = *d.Vars().Add();
  v.Id = "V1";
  v.Expression = "ACC";
  v.VarKind = vkVarExpression;
  // The value -1 does not reach the output: the VARS row ends in ACC;1;;0.
  v.ErrorCode = -1;
  v.ErrorOut = veoErrorOutByFalse;
  TMDODatasetInstance& i = *d.Instances().Add();
  i.ID = "INST1";
  i.Name = "Main";
  // Written as В in the instance row. An instance left with its defaults writes О there, so this
  // value proves that the setting is carried over.
  i.UsingVersion = uvSPECIFICATION;
  i.TypeDataset = tdEVI;
  i.RequestInfo().ID = "RQ";
  i.RequestInfo().Numb = "7";
  TMDORule& r = *i.Rules().Add();
  r.ID = "R1";
  r.Expression = "ACC<>\"\"";
  r.ErrorCode = 1000;
  r.IsActive = raActiveOn;
  TMDOTable& t = *d.Tables().Add();
  t.Id = "T1";
  t.Name = "Table";
  TMDOTableField& tf = *t.Fields().Add();
  tf.Id = "TF";
  tf.Name = "Cnt";
  tf.TypeField = tfINT;
  // An aggregate expression goes into the sixth column of the field row and leaves the fifth
  // empty. A plain Expression fills the fifth instead, as the row of F shows in the test with
  // tables TA and TB.
  tf.AggrKind = akCNT;
  tf.AggrExpression = "CNT(ACC)";
  TMDOIndex& x = *d.Indexes().Add();
  x.Id = "IX";
  x.Name = "ByAcc";
  x.KeyExpressions().Add()->Expression = "ACC";
  return d;
}

TEST(ProjectDataSetParts, BuiltFromMetadataWritesEverySection) {
  TMDODatasets all(nullptr, GetAppParams());
  TMDDatasetBase ds;
  ds.InitRecord(BuildModel(all));
  TCfgRows rows;
  ds.GetResultMetadataInfo(rows);
  // Skips five rows: the leading blank, the data-set header, the data-set row, the FIELDS header
  // and the single field row. Another field in BuildModel would shift this offset. What remains
  // fixes the order of the sections and the blank rows that separate them.
  const TCfgRows tail(rows.begin() + 5, rows.end());
  EXPECT_EQ(tail, (TCfgRows{"",
                            "OLMDATASETMETADATA\\DATASET\\VARS;1",
                            "1;V1;;;;;;;;;ACC;1;;0",
                            "OLMDATASETMETADATA\\DATASET\\INSTANCES",
                            "1",
                            "OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE",
                            "INST1;Main;" + Utf8ToCp1251("В;ЭВИ"),
                            "OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\REQUESTINFO",
                            "RQ;7;;;;;;",
                            "",
                            "OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\RULES;1",
                            "1;R1;ACC<>\"\";;1000;;;;1;0",
                            "OLMDATASETMETADATA\\DATASET\\TABLES",
                            "1",
                            "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE",
                            "T1;Table",
                            "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\FIELDS;1",
                            "1;TF;Cnt;INT;;CNT(ACC)",
                            "",
                            "OLMDATASETMETADATA\\DATASET\\INDEXES",
                            "1",
                            "OLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX",
                            "IX;ByAcc",
                            "OLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX\\KEYEXPRESSIONS;1",
                            "1;ACC;",
                            ""}));
  // An instance keeps the identifier given in the metadata.
  EXPECT_EQ(ds.CollectInstances().GetItemInstances(0)->Id(), "INST1");
  // Counts the rule because BuildModel sets raActiveOn.
  EXPECT_EQ(ds.CollectInstances().GetItemInstances(0)->CollectRules().CountActiveRule(), 1);
}

TEST(ProjectDataSetParts, TablesWriteAFieldsSectionEvenWithoutFields) {
  TMDDatasetBase ds;
  TMDItemTable* a = ds.CollectTables().AddTable("TA");
  a->SetMDCaption("A;B");
  TMDItemTablesFields* f = a->CollectTablesFields().AddItemTablesFields();
  f->SetMDName("F");
  f->SetMDCaption("Cap");
  // tfNONE has no code, so the type column of the row stays empty between the caption and the
  // expression.
  f->TypeField = tfNONE;
  f->Expression = "X;Y";
  // TB gets no caption, and its row then shows the text TMDItemTable in that column. Its FIELDS
  // header is still written, with a count of 0.
  ds.CollectTables().AddTable("TB");
  TCfgRows rows;
  ds.CollectTables().GetResultMetadataInfo(rows);
  EXPECT_EQ(rows, (TCfgRows{"OLMDATASETMETADATA\\DATASET\\TABLES", "2", "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE",
                            "TA;A\\;B", "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\FIELDS;1", "1;F;Cap;;X\\;Y;",
                            "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE", "TB;TMDItemTable",
                            "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\FIELDS;0"}));
}

TEST(ProjectDataSetParts, InstanceWithoutRequestInfoWritesNoRequestLines) {
  TMDDatasetBase ds;
  TMDItemInstance* i = ds.CollectInstances().AddItemInstance("I;1");
  // The identifier and the name are separate columns, and both contain a semicolon here so that
  // the escaping of each is checked.
  i->SetId("ID;X");
  // An identifier by itself does not count as request information, so no REQUESTINFO section
  // appears. BuildModel also sets Numb, and there the section is written. The missing rules
  // likewise leave no RULES header.
  i->RequestInfo().RequestID = "only the identifier";
  TCfgRows rows;
  ds.CollectInstances().GetResultMetadataInfo(rows);
  EXPECT_EQ(rows, (TCfgRows{"OLMDATASETMETADATA\\DATASET\\INSTANCES", "1",
                            "OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE",
                            "ID\\;X;I\\;1;" + Utf8ToCp1251("О;ЭСД")}));
}

TEST(ProjectDataSetParts, SavedAndReloadedWritesTheSameRows) {
  RegisterDataSetClasses();
  TMDODatasets all(nullptr, GetAppParams());
  TMDDatasetBase ds;
  ds.InitRecord(BuildModel(all));
  // Variables of the data set sit in its default instance, not in the instance list. This sets a
  // value that BuildModel leaves out, so the saved project has more in it than the metadata
  // supplied.
  ds.ItemInstance().CollectVars().GetItemVar(0)->SetIdFieldSprDBeg("KEPT");
  TCfgRows before;
  ds.GetResultMetadataInfo(before);

  TTempFolder dir("dsparts");
  const std::string path = dir.File("Project.xml");
  TSyXmlSerializer::SaveToFile(ds, path);
  TMDDatasetBase back;
  TSyXmlSerializer::LoadFromFile(back, path);
  TCfgRows after;
  back.GetResultMetadataInfo(after);
  // Comments live in the metadata, not in the project file.
  EXPECT_EQ(after, before);
  // The reloaded instance still finds its owner and its active count.
  TMDItemInstance* inst = back.CollectInstances().GetItemInstances(0);
  ASSERT_NE(inst, nullptr);
  // Compares addresses, not contents: after loading, the errors must lead to the rules of the same
  // instance. A link to another instance's rules, or to an equal copy, would fail.
  EXPECT_EQ(inst->CollectErrors().GetCollectRulesFromParent(), &inst->CollectRules());
  // The default instance is held outside the instance list, so its link is checked separately.
  EXPECT_EQ(back.ItemInstance().CollectErrors().GetCollectRulesFromParent(), &back.ItemInstance().CollectRules());
}

TEST(ProjectDataSetParts, DefaultInstanceKeepsItsNameAndReachesItsDataSet) {
  TMDDatasetBase ds;
  ds.AddField()->SetMDName("D1");
  // The order matters here: the field already bears the name D1 when the data set takes it.
  ds.SetMDName("D1");  // a field of the same name does not make it D1_001
  EXPECT_EQ(ds.MDName(), "D1");
  TMDItemInstance& inst = ds.ItemInstance();
  TMDRule* r = inst.CollectRules().AddNewRule();
  r->Pravilo = "D1 > 0";
  r->CodeError = 5;
  TMDError* e = inst.CollectErrors().AddNewErrorIncreaseCode(5);
  // The error was requested with 5, the code of the rule, and through that rule it receives the
  // fields named in the expression. D1 > 0 yields D1, which requires the default instance to reach
  // the fields of its data set.
  inst.CollectErrors().ExecuteActualizationListConnectField();
  EXPECT_EQ(e->ListConnectField, (std::set<std::string>{"D1"}));
}

TEST(ProjectDataSetLists, LookUpsCompareExactly) {
  TMDCollectDS list;
  auto& a = list.AddNew<TMDDatasetBase>();
  a.SetId("IDA");
  list.AddNew<TMDDatasetBase>().SetId("IDB");
  EXPECT_EQ(list.FindDSByID("IDA"), &a);
  EXPECT_EQ(list.FindDSByID("ida"), nullptr);
  // The list holds two data sets, so index 2 is one past the end. That gives null, not an
  // exception, and callers have to test for it.
  EXPECT_EQ(list.GetDataset(2), nullptr);

  TMDCollectDSKO ko;
  auto& k1 = ko.AddNew<TMDDataSet>();
  k1.SetId("K1ID");
  k1.SetMDName("K1");
  auto& k2 = ko.AddNew<TMDDataSet>();
  // K2 is given a name but no identifier of its own choosing, so the name lookups below cannot
  // succeed by way of an identifier set here.
  k2.SetMDName("K2");
  EXPECT_EQ(ko.GetIndexDSKOByName("K2"), 1);
  // A miss is reported as -1 by the index lookup and as null by the lookups that return an object.
  EXPECT_EQ(ko.GetIndexDSKOByName("k2"), -1);
  // The template argument sets the type of the pointer returned.
  EXPECT_EQ(ko.GetItemsDSKOByName<TMDDataSet>("K2"), &k2);
  EXPECT_EQ(ko.GetItemDSKOByID<TMDDataSet>("K1ID"), &k1);
  EXPECT_EQ(ko.GetItemDSKOByID<TMDDataSet>("NONE"), nullptr);
  EXPECT_EQ(ko.GetItemDSKO<TMDDataSet>(5), nullptr);
}

}  // namespace
}  // namespace zavek
