// A small project built in code writes the CFG rows of its data sets,
// external data sets with their file settings, and operations; the rows are
// compared byte for byte with the committed golden file.
#include <gtest/gtest.h>

#include "Common/Sy/SyTreeNode.h"
#include "FakeProject.h"
#include "GoldenFile.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

void Link(TMDDSLink& link, TMDField& Left, TMDField& Right, const std::string& Rule = {}) {
  TMDFieldLink& fl = *link.AddFieldLink();
  fl.AddField(Left);
  fl.AddField(Right);
  if (!Rule.empty()) {
    fl.Rule().SetMDName(Rule);
    fl.Rule().Pravilo = "[R1.F1]<>''";
    fl.Rule().Description = "Поле; заполнено";
    fl.Rule().CodeError = 1001;
  }
}

TEST(OperationGolden, AProjectWritesItsRows) {
  TFakeProject p;

  TMDDatasetBase& r1 = p.AddDS("R1", "Сведения о счетах");
  TMDField& inn = TFakeProject::AddField(r1, "INN");
  TMDField& sum = TFakeProject::AddField(r1, "SUM");
  sum.TypeField = tfREAL;
  sum.WidthRecM = 15;
  sum.WidthRecN = 2;
  TMDRule& rule = *r1.ItemInstance().CollectRules().AddRule();
  rule.SetMDName("CHK_INN");
  rule.Pravilo = "LEN([R1.INN])=10";
  rule.CodeError = 1000;
  rule.SetIsActive(true);
  r1.ItemInstance().CollectRules().SetMDCaption("OLMDATASETMETADATA\\DATASET\\RULES");
  TMDDatasetBase& r2 = p.AddDS("R2", "Организации; банки");
  TMDField& name = TFakeProject::AddField(r2, "NAME");

  TMDDataSetKO& k1 = p.AddDSKO("K1", {"INN", "SUM", "NAME"});
  k1.GetField(1)->TypeField = tfREAL;
  k1.GetField(1)->WidthRecM = 15;
  k1.GetField(1)->WidthRecN = 2;
  k1.FileSetting().FFileMask = "K1_########.TXT";
  k1.FileSetting().FileSettingsOB().AddMask("K1_*.SIG");
  k1.FileSetting().FileSettingsOB().AddMask("  ");
  k1.FileSetting().FileSettingsOB().AddMask("K1_*.P7S");
  TMDDataSetKO& k2 = p.AddDSKO("K2", {"INN", "ACC"});
  k2.TypeDatasetKO = tdEVI;
  k2.FileSetting().FFileMask = "K2_*.XML";
  k2.FileSetting().FTableTagName = "Table";
  k2.FileSetting().FRowTagName = "Row";
  k2.AddKeyField(k2.GetField(0));
  TMDDataSetKO& k3 = p.AddDSKO("K3", {"INN", "DATE"});
  k3.GetField(1)->TypeField = tfDATE;
  k3.FileSetting().FFileMask = "K3_*.DBF";
  k3.FileSetting().fDateFormat = {"dd.mm.yyyy", "yyyymmdd"};
  k3.AddKeyField(k3.GetField(0));

  TMDDSLink& split = p.AddLink();
  // Appending a second requested data set would replace the first: a SPLIT
  // takes its data sets in order.
  split.AddDS(k1);
  split.AddDS(r1);
  split.AddDS(r2);
  Link(split, inn, *k1.GetField(0), "CHK_LINK");
  Link(split, sum, *k1.GetField(1), "CHK_LINK");
  Link(split, name, *k1.GetField(2));

  TMDDSLink& join = p.AddLink();
  TMDDatasetBase& r3 = p.AddDS("R3", "Счета");
  TMDField& acc = TFakeProject::AddField(r3, "ACC");
  join.AppentDS(r3, false);
  join.AppentDS(k2, false);
  join.AppentDS(k3, false);
  Link(join, acc, *k2.GetField(1));
  join.GetDSURL(0)->InstanceId = "MAIN";

  TCfgRows rows;
  for (const auto& ds : p.DS) ds->GetResultMetadataInfo(rows);
  for (const auto& ko : p.DSKO) {
    ko->GetResultMetadataInfo(rows);
    ko->FileSetting().GetResultMetadataInfo(rows);
  }
  split.GetResultMetadataInfo(rows);
  join.GetResultMetadataInfo(rows);

  std::string text;
  for (const std::string& row : rows) text += row + "\r\n";
  ExpectGoldenBytes("project/operations.cfg", text);

  // Kept in Project.xml and read back, each operation writes the same rows.
  for (TMDDSLink* link : {&split, &join}) {
    auto node = TSyTreeNode::Create("TMDDSLink");
    link->SaveToTree(*node);
    TMDDSLink& back = p.AddLink();
    back.LoadFromTree(*node);
    TCfgRows before, after;
    link->GetResultMetadataInfo(before);
    back.GetResultMetadataInfo(after);
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace zavek
