#include "metadata/cfg/MDCreater01.h"

#include <gtest/gtest.h>

#include "metadata/cfg/ReaderTestSupport.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"

namespace zavek {
namespace {

// Reads a file of the earliest structure version with the program's builders.
struct TEarlyFixture : TReadFixture {
  TEarlyFixture() { Reader.SetCreaterFactory(&MakeMDCreater); }
  static std::string Text() { return Cp1251ToUtf8(ReadWholeFile(TestDataPath("metadata/cfg/early13.cfg"))); }
  static std::string Edited(const std::string& from, const std::string& to) {
    std::string text = Text();
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }
  bool Load(const std::string& utf8) { return ReadBytes(Utf8ToCp1251(utf8)); }
  TMDOMetadata& MD() { return *Target(); }
};

std::string U(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

TEST(MDCreater01, EarlyFileIsBuiltByTheEarlyBuilder) {
  TEarlyFixture f;
  ASSERT_TRUE(f.ReadFile(TestDataPath("metadata/cfg/early13.cfg"))) << f.Error;
  EXPECT_EQ(f.Reader.MDInfo().Info()->StructGUID, "AB9B437A-67BF-47CD-A888-40A928EF5E59");
  EXPECT_EQ(f.MD().Version, "1.3.15.63");
  EXPECT_EQ(f.MD().Datasets().CountInCFG(), 2);
}

TEST(MDCreater01, DatasetSectionsOfOneIdMakeOneDatasetWithInstances) {
  TEarlyFixture f;
  ASSERT_TRUE(f.ReadFile(TestDataPath("metadata/cfg/early13.cfg"))) << f.Error;
  const TMDODatasets& sets = f.MD().Datasets();
  ASSERT_EQ(sets.GetCount(), 2);
  const TMDODataset& a = *sets.Items(0);
  const TMDODataset& b = *sets.Items(1);
  EXPECT_EQ(a.Id, "A");
  EXPECT_EQ(b.Id, "B");
  // A takes its row, comments and fields from its first section only.
  EXPECT_EQ(U(a.Name), "Набор A");
  EXPECT_EQ(a.UsingVersion, uvDECISION_MAKING);
  EXPECT_EQ(b.UsingVersion, uvSPECIFICATION);
  EXPECT_EQ(a.TypeDataset, tdESD);
  EXPECT_EQ(a.DecimalSep, ',');
  EXPECT_EQ(a.CriticalUses, cusGeneral);
  // The output forms follow the input forms, never left empty.
  EXPECT_EQ(a.DelimFields4Out, "\t");
  EXPECT_EQ(a.DateFormat4Out, "dd.mm.yyyy");
  EXPECT_EQ(a.TimeFormat4Out, "hh:nn:ss");
  ASSERT_EQ(a.Fields().GetCount(), 2);
  EXPECT_EQ(a.Fields().Items(1)->Id, "F2");
  EXPECT_FALSE(a.GetComments(ecdSect).empty());

  // Two sections, two instances; each section's lists go to its instance.
  const TMDODatasetInstances& insts = a.Instances();
  ASSERT_EQ(insts.GetCount(), 2);
  EXPECT_EQ(insts.CountInCFG(), 2);
  const TMDODatasetInstance& i1 = *insts.Items(0);
  const TMDODatasetInstance& i2 = *insts.Items(1);
  EXPECT_EQ(i1.ID, "I1");
  EXPECT_EQ(U(i2.Name), "Экземпляр A2");
  EXPECT_EQ(i2.UsingVersion, uvDECISION_MAKING);
  EXPECT_EQ(i2.TypeDataset, tdESD);
  EXPECT_EQ(const_cast<TMDODatasetInstance&>(i1).Vars().GetCount(), 1);
  EXPECT_EQ(const_cast<TMDODatasetInstance&>(i2).Consts().GetCount(), 1);
  EXPECT_EQ(const_cast<TMDODatasetInstance&>(i2).Rules().GetCount(), 3);
  EXPECT_EQ(const_cast<TMDODatasetInstance&>(i2).Errors().GetCount(), 2);
  EXPECT_EQ(a.Vars().GetCount(), 0);
  EXPECT_EQ(a.Rules().GetCount(), 0);
  // The request of a section goes to its instance.
  TMDORequestInfo& rq = const_cast<TMDODatasetInstance&>(i1).RequestInfo();
  EXPECT_EQ(rq.ID, "R1");
  EXPECT_EQ(rq.Numb, "7");
  EXPECT_EQ(rq.PointNumb, "2");
  EXPECT_EQ(rq.Date, "01.02.2015");
  EXPECT_TRUE(a.RequestInfo().ID.empty());

  // A lone section with an instance: one instance, the lists are the set's.
  ASSERT_EQ(b.Instances().GetCount(), 1);
  EXPECT_EQ(b.Instances().Items(0)->ID, "IB");
  ASSERT_EQ(b.Vars().GetCount(), 1);
}

TEST(MDCreater01, VariablesAreCompletedByTheRowProcedure) {
  TEarlyFixture f;
  ASSERT_TRUE(f.ReadFile(TestDataPath("metadata/cfg/early13.cfg"))) << f.Error;
  const TMDOVar& sprav = *const_cast<TMDODatasetInstance&>(*f.MD().Datasets().Items(0)->Instances().Items(0))
                              .Vars()
                              .Items(0);
  EXPECT_EQ(sprav.VarKind, vkVarSprav);
  EXPECT_EQ(sprav.ErrorCode, -1);  // -777 means none
  const TMDOVar& expr = *f.MD().Datasets().Items(1)->Vars().Items(0);
  EXPECT_EQ(expr.VarKind, vkVarExpression);
  EXPECT_EQ(expr.ErrorOut, veoErrorOutByFalse);
  EXPECT_EQ(expr.ErrorCode, 5);
}

TEST(MDCreater01, RulesAreNumberedInFileOrderAndKeepTheirCase) {
  TEarlyFixture f;
  ASSERT_TRUE(f.ReadFile(TestDataPath("metadata/cfg/early13.cfg"))) << f.Error;
  TMDORules& rules = const_cast<TMDODatasetInstance&>(*f.MD().Datasets().Items(0)->Instances().Items(1)).Rules();
  EXPECT_EQ(rules.CountInCFG(), 3);
  const char* ids[] = {"RULE_001", "RULE_002", "RULE_003"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rules.Items(i)->ID, ids[i]);
    EXPECT_EQ(rules.Items(i)->IsActive, raActiveOn);
    EXPECT_EQ(rules.Items(i)->ErrorCode, 101 + i);
  }
  EXPECT_EQ(rules.Items(0)->Expression, "f1 > 0");
  EXPECT_EQ(rules.Items(2)->Expression, "f1 = $c");
}

TEST(MDCreater01, MessageCriticalitiesComeFromTheApplyProcedures) {
  TEarlyFixture f;
  ASSERT_TRUE(f.ReadFile(TestDataPath("metadata/cfg/early13.cfg"))) << f.Error;
  TMDOErrors& errs = const_cast<TMDODatasetInstance&>(*f.MD().Datasets().Items(0)->Instances().Items(1)).Errors();
  ASSERT_EQ(errs.GetCount(), 2);
  // "0" continues, any other number skips the row; the changed ones follow.
  EXPECT_EQ(errs.Item(0)->CriticalESD(), eclContinue);
  EXPECT_EQ(errs.Item(0)->CriticalEVI, eclRowSkeep);
  EXPECT_EQ(errs.Item(1)->CriticalESD(), eclRowSkeep);
  EXPECT_EQ(errs.Item(1)->CriticalEVI, eclContinue);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(errs.Item(i)->CriticalESD2, errs.Item(i)->CriticalESD());
    EXPECT_EQ(errs.Item(i)->CriticalEVI2, errs.Item(i)->CriticalEVI);
  }
}

TEST(MDCreater01, AddFilesRowsFillTheObligatoryAndPossibleLists) {
  TEarlyFixture f;
  ASSERT_TRUE(f.ReadFile(TestDataPath("metadata/cfg/early13.cfg"))) << f.Error;
  const TMDOFileSettings& settings = f.MD().FileSettings();
  ASSERT_EQ(settings.GetCount(), 1);
  EXPECT_EQ(settings.CountInCFG(), 1);
  TMDOFileSetting& s = *settings.Items(0);
  TMDOFileSettingsDOP& ob = s.FileSettingsOB();
  TMDOFileSettingsDOP& vo = s.FileSettingsVO();
  ASSERT_EQ(ob.GetCount(), 2);
  ASSERT_EQ(vo.GetCount(), 1);
  EXPECT_EQ(ob.CountInCFG(), 2);
  EXPECT_EQ(ob.Items[0]->NPP, 1);
  EXPECT_EQ(ob.Items[1]->NPP, 2);
  EXPECT_EQ(ob.Items[1]->FileMask, "c*.txt");
  EXPECT_EQ(vo.Items[0]->FileMask, "b*.txt");
  // The list's flags come from its first file.
  EXPECT_EQ(ob.PhysControl, fpcControlOn);
  EXPECT_EQ(ob.LogicControl, flcControlOff);
  EXPECT_EQ(vo.PhysControl, fpcControlOff);
  EXPECT_EQ(vo.LogicControl, flcControlOn);
  EXPECT_FALSE(ob.Items[0]->GetComments(ecdAttr).empty());

  // The count of settings is the number built, whatever the file says.
  TEarlyFixture g;
  ASSERT_TRUE(g.Load(TEarlyFixture::Edited("DATAFILEMETADATA\n1\n", "DATAFILEMETADATA\n5\n"))) << g.Error;
  EXPECT_EQ(g.MD().FileSettings().CountInCFG(), 1);
}

TEST(MDCreater01, SplitYieldsOneConversionPerReceivingInstance) {
  struct Case {
    const char* name;
    const char* rows;  // receiving instance Ids of the three rows
    std::vector<int> links;
    std::vector<std::string> instances;
  };
  const Case cases[] = {
      {"I1 IB I1", "I1,IB,I1", {2, 1}, {"I1", "IB"}},
      {"I1 I1 IB", "I1,I1,IB", {2, 1}, {"I1", "IB"}},
      {"I1 I2 I1: the third link joins the first operation", "I1,I2,I1", {2, 1}, {"I1", "I2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string rows;
    std::string ids = c.rows;
    for (int i = 0; i < 3; ++i) {
      const size_t comma = ids.find(',');
      rows += std::to_string(i + 1) + ";KO1;K1;" + ids.substr(0, comma) + ";F1\n";
      ids = comma == std::string::npos ? "" : ids.substr(comma + 1);
    }
    TEarlyFixture f;
    ASSERT_TRUE(f.Load(TEarlyFixture::Edited("1;KO1;K1;I1;F1\n2;KO1;K2;IB;G1\n3;KO1;K2;I1;F2\n", rows))) << f.Error;
    const TMDOOperations& ops = f.MD().Operations();
    ASSERT_EQ(ops.GetCount(), 2);
    EXPECT_EQ(ops.CountInCFG(), 2);  // the file's one, raised for the second operation
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(ops.Items(i)->TypeOperation, toCONV);
      EXPECT_EQ(ops.Items(i)->FieldLinks().GetCount(), c.links[i]);
      EXPECT_EQ(ops.Items(i)->GetInstanceId(), c.instances[i]);
    }
    const TMDOFieldLink& l = *ops.Items(0)->FieldLinks().Items(0);
    EXPECT_EQ(l.DatasetId, "A");  // the data set whose section carries the instance
    EXPECT_EQ(l.DatasetKOId, "KO1");
    EXPECT_EQ(l.DatasetFieldId, "F1");
    EXPECT_EQ(l.NPP, 1);
  }
}

TEST(MDCreater01, JoinBuildsItsLinkSectionOnlyWhenItComesFirst) {
  const std::string join = "OPERATIONSMETADATA\\OPERATIONSONDATASET;3;JOIN\n";
  const std::string link = "OPERATIONSMETADATA\\OPERATIONSONDATASET\\DATASETKOLINK;1\n1;KO1;K1;KO1;K2\n";
  TEarlyFixture f;
  ASSERT_TRUE(f.Load(TEarlyFixture::Edited("OPERATIONSMETADATA\\OPERATIONSONDATASET;3;SPLIT\n", join) + link))
      << f.Error;
  const TMDOOperations& ops = f.MD().Operations();
  ASSERT_EQ(ops.GetCount(), 1);
  TMDOOperation& op = *ops.Items(0);
  EXPECT_EQ(op.TypeOperation, toJOIN);
  EXPECT_EQ(op.FieldLinks().CountInCFG(), 3);
  ASSERT_EQ(op.FieldLinks().GetCount(), 3);
  EXPECT_EQ(op.FieldLinks().Items(1)->DatasetId, "B");
  EXPECT_EQ(op.FieldLinks().Items(2)->NPP, 3);
  EXPECT_EQ(op.FieldKeyLinks().GetCount(), 1);
  EXPECT_EQ(op.GetInstanceId(), "I1");
  EXPECT_FALSE(op.FieldLinks().Items(0)->LinkIsConst);

  // An instance no DATASET row carries names no data set.
  TEarlyFixture g;
  ASSERT_TRUE(g.Load(TEarlyFixture::Edited("2;KO1;K2;IB;G1", "2;KO1;K2;NOPE;G1"))) << g.Error;
  EXPECT_EQ(g.MD().Operations().Items(1)->FieldLinks().Items(0)->DatasetId, "UNKNOWN");
}

TEST(MDCreater01, FailureNamesTheStructureVersion) {
  TEarlyFixture f;
  struct TBroken final : TMDCreater01 {
    using TMDCreater01::TMDCreater01;
    void CreateSect_ODSMD_DS_VAR(TMDOVars&, PMDRSect) override { throw Exception("cause"); }
  };
  f.Reader.SetCreaterFactory([](TMDIMDCreateProc, TMDReader& r, TMDIStructVerInfo& i, TMDOMetadata* md) {
    return std::unique_ptr<IMDCreater>(new TBroken(r, i, *md));
  });
  EXPECT_EQ(ErrorOf([&] { f.ReadRaw(ReadWholeFile(TestDataPath("metadata/cfg/early13.cfg"))); }),
            "Сбой чтения файла с метаданными.\r\n"
            "Сбой применения создания метаданных с учетом их версии.\r\n"
            "Сбой создания целевой структуры метаданых по CFG-файлу версии "
            "\"AB9B437A-67BF-47CD-A888-40A928EF5E59\".\r\n"
            "Сбой создания раздела \"OLMDATASETMETADATA\".\r\n"
            "Сбой создания раздела \"OLMDATASETMETADATA\\DATASET\".\r\n"
            "cause");
}

TEST(MDCreater, DatasetSectionsAreGroupedByIdInOrderOfFirstAppearance) {
  TReadFixture f;
  ASSERT_TRUE(f.ReadBytes(Utf8ToCp1251(TEarlyFixture::Text()))) << f.Error;
  TMDCreater c(f.Reader, f.Reader.MDInfo(), *f.Target());
  TMDCreate01_DSInfoArr groups;
  c.CollectDSInfo(f.Reader.GetSectFirst(mdiSect_ODSMD), groups);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].DataSetID, "A");
  EXPECT_EQ(groups[0].SectArr.size(), 2u);
  EXPECT_EQ(groups[1].DataSetID, "B");
  EXPECT_EQ(DSInfoIndexOf(groups, "B"), 1);
  EXPECT_EQ(DSInfoIndexOf(groups, "a"), -1);
  EXPECT_EQ(c.DatasetIdByInstanceId("I2"), "A");
  EXPECT_EQ(c.DatasetIdByInstanceId("i2"), "UNKNOWN");
}

}  // namespace
}  // namespace zavek
