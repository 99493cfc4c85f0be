// The project written back as CFG rows: which data sets and sections the
// rows take, the run copy without disabled links, and a CFG that goes
// through the project and back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "Common/Sy/SyBinarySerializer.h"
#include "Common/system/FileInfoMain.h"
#include "GoldenFile.h"
#include "ProjectTestSupport.h"
#include "TestSupport.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDIHist.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MetadataSeams.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "platform/FileSystem.h"
#include "vocabulary/Exceptions.h"
#include "project/ModelFiles.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/ProgramIdentity.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

TMDDatasetBase& AddDS(TMDProject& p, const std::string& name) {
  auto& ds = p.ListDS().AddNew<TMDDatasetBase>();
  ds.SetMDName(name);
  return ds;
}

TMDDataSetKO& AddKO(TMDProject& p, const std::string& name) {
  auto& ko = p.ListDSKO().AddNew<TMDDataSetKO>();
  ko.SetMDName(name);
  return ko;
}

TMDDSLink& AddLink(TMDProject& p, std::initializer_list<TMDDataSet*> sets) {
  TMDDSLink& link = p.Links().AddNew<TMDDSLink>();
  for (TMDDataSet* ds : sets) link.AddDS(*ds);
  return link;
}

// The first cell of every row that opens a data set or an operation: the
// names in the order the rows write them.
std::vector<std::string> Written(const TCfgRows& rows, const std::string& section) {
  std::vector<std::string> names;
  for (size_t i = 0; i + 1 < rows.size(); ++i)
    if (rows[i] == section) names.push_back(rows[i + 1].substr(0, rows[i + 1].find(';')));
  return names;
}

// The row right after the keyword row.
std::string RowAfter(const TCfgRows& rows, const std::string& keyword) {
  auto it = std::find(rows.begin(), rows.end(), keyword);
  return it == rows.end() || it + 1 == rows.end() ? "<none>" : *(it + 1);
}

struct TVersionGuard {
  explicit TVersionGuard(const std::string& v) { SetProgramVersionText(v); }
  ~TVersionGuard() { SetProgramVersionText("0.0.0.0"); }
};

TEST(ProjectCfg, DataSetsAreWrittenOnceInTheOrderTheLinksUseThem) {
  TVersionGuard version("1.17.12.0088");
  struct Case {
    const char* name;
    bool forEditor;
    const char* minVersion;
    std::vector<std::string> requested, external;
    const char* header;
  };
  const Case cases[] = {
      {"run", false, "1.17.0.0", {"R2", "R1"}, {"K1", "K3", "K2"}, "1.17.12.0088;2;1.17.0.0"},
      {"editor", true, "0.0.0.0", {"R2", "R1", "UNUSED"}, {"K1", "K3", "K2", "K_UNUSED"}, "1.17.12.0088;3;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestProject p;
    p.ForEditor = c.forEditor;
    p.OperationModes().VersionMinMCD = c.minVersion;
    TMDDatasetBase& r1 = AddDS(p, "R1");
    AddDS(p, "UNUSED");
    TMDDatasetBase& r2 = AddDS(p, "R2");
    TMDDataSetKO& k1 = AddKO(p, "K1");
    TMDDataSetKO& k2 = AddKO(p, "K2");
    AddKO(p, "K_UNUSED");
    TMDDataSetKO& k3 = AddKO(p, "K3");
    // R2 serves two links; K3 is named only by an index link of the second
    // and goes before the data sets that link references.
    AddLink(p, {&r2, &k1});
    TMDDSLink& join = AddLink(p, {&r1, &k1, &k2});
    TMDDSLink& again = AddLink(p, {&r2, &k2});
    (void)again;
    TMDItemIndexLinks& il = *join.CollectIndexLinks().AddItemIndexLinks();
    il.DatasetKO1Id = "K3";
    il.DatasetKO2Id = "K2";
    (void)k3;

    const TCfgRows rows = p.ResultMetaData();
    EXPECT_EQ(Written(rows, "OLMDATASETMETADATA\\DATASET").size(), c.requested.size());
    EXPECT_EQ(RowAfter(rows, "OLMDATASETMETADATA"), c.header);
    EXPECT_EQ(Written(rows, "OLMDATASETKOMETADATA\\DATASETKO"), c.external);
    EXPECT_EQ(RowAfter(rows, "OLMDATASETKOMETADATA"), std::to_string(c.external.size()));
    EXPECT_EQ(RowAfter(rows, "DATAFILEMETADATA"), std::to_string(c.external.size()));
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "DATAFILEMETADATA\\FILESETTINGS"),
              static_cast<long>(c.external.size()));
    EXPECT_EQ(RowAfter(rows, "OPERATIONSMETADATA"), "3");
  }
}

TEST(ProjectCfg, SectionsFollowTheOperationModesAndTheUploadDescription) {
  TTestProject p;
  TCfgRows rows = p.ResultMetaData();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "OPERATIONMODES");
  EXPECT_EQ(rows[1], "10;1;ORACLE;1;0;0;2012;256;0;1;0;1;0;0");
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], "OLMDATASETMETADATA") << "an empty upload description drops its section";
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "DBWRITEINFO"), 0);

  p.DBWriteInfo().MetaDB_XML = "<DB/>";
  p.OperationModes().ParamCotrolHASH = hsNONE;
  rows = p.ResultMetaData();
  EXPECT_EQ(rows[1], "10;1;ORACLE;1;0;0;;256;0;1;0;1;0;0");
  EXPECT_EQ(RowAfter(rows, "DBWRITEINFO"), "<DB/>");
}

TEST(ProjectCfg, TheRunCopyLeavesDisabledLinksAndTheirDataSetsOut) {
  TParamsGuard params;
  TTempFolder dir("zavek_cfgcopy");
  TTestProject p;
  TMDDatasetBase& r1 = AddDS(p, "R1");
  TMDDatasetBase& r2 = AddDS(p, "R2");
  TMDDataSetKO& k1 = AddKO(p, "K1");
  TMDDataSetKO& k2 = AddKO(p, "K2");
  AddLink(p, {&r1, &k1});
  AddLink(p, {&r2, &k2}).EnabledLink = false;
  TMDDSLink& virt = AddLink(p, {});
  virt.IsVirtual = true;

  const std::string full = dir.File("full.cfg"), copy = dir.File("copy.cfg");
  p.SaveAsCFG(full, false);
  p.SaveAsCFG(copy, true);
  auto rowsOf = [](const std::string& file) {
    TCfgRows rows;
    const std::string text = ReadWholeFile(file);
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      rows.push_back(text.substr(at, end - at));
    return rows;
  };
  const TCfgRows all = rowsOf(full), run = rowsOf(copy);
  EXPECT_EQ(RowAfter(all, "OPERATIONSMETADATA"), "2") << "virtual links are not counted";
  EXPECT_EQ(RowAfter(run, "OPERATIONSMETADATA"), "1");
  EXPECT_EQ(Written(all, "OLMDATASETKOMETADATA\\DATASETKO"), (std::vector<std::string>{"K1", "K2"}));
  EXPECT_EQ(Written(run, "OLMDATASETKOMETADATA\\DATASETKO"), (std::vector<std::string>{"K1"}));
  EXPECT_EQ(Written(run, "OLMDATASETMETADATA\\DATASET"), (std::vector<std::string>{"R1"}));
  EXPECT_TRUE(p.GetDSLink(1) && !p.GetDSLink(1)->EnabledLink) << "the project keeps its disabled link";
}

// The installed reader, builders and writer, as start-up installs them.
struct TCfgServices {
  TCfgServices() {
    InstallMDCreater();
    InstallMDSaver();
  }
  ~TCfgServices() { SetDefaultMDCreaterFactory(nullptr); }
};

// Writes the project's CFG to File, reads it back and returns the lines in
// which it differs from the CFG the project was built from ("<" loaded, ">"
// written); empty when nothing was lost. The copy is read for the project's
// run parameters.
std::string LostInCopy(TMDProject& project, const std::string& File) {
  project.SaveAsCFG(File, false);
  TMetadataTAMBRIX reloaded{project.RunParams()};
  if (!reloaded.LoadMetadataForDesigned(File, true, false, false)) return "the copy does not load";
  TCompareLines left, right;
  if (project.MDTambrix().Metadata()->CompareBy(*reloaded.Metadata(), left, right)) return "";
  std::string lines;
  for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const std::string l = i < left.size() ? left[i].Text : "", r = i < right.size() ? right[i].Text : "";
    if (l != r) lines += "< " + Cp1251ToUtf8(l) + "\n> " + Cp1251ToUtf8(r) + "\n";
  }
  return lines.empty() ? "differs" : lines;
}

TEST(ProjectCfg, ACfgBuiltIntoTheProjectAndWrittenBackReadsTheSame) {
  TParamsGuard params;
  TCfgServices services;
  TVersionGuard version("1.17.12.0088");
  TTempFolder dir("zavek_cfgback");
  TTestProject project;
  TFakeProjectApplication app(&project);
  const std::string source = TestDataPath("project/twojoins.cfg");
  ASSERT_TRUE(project.LoadMetadataTambrix(source, true, false));
  project.BuildMDTambrix();
  EXPECT_EQ(project.CountListLink(), 2);
  EXPECT_EQ(project.OperationModes().MaxErrors, 25);

  const TCfgRows rows = project.ResultMetaData();
  EXPECT_EQ(rows[0], Utf8ToCp1251("# Два слияния одного набора: набор, нужный обеим операциям, пишется один раз."))
      << "the comments of the loaded CFG go with its sections";
  EXPECT_EQ(Written(rows, "OLMDATASETMETADATA\\DATASET"), (std::vector<std::string>{"D"}));

  EXPECT_EQ(LostInCopy(project, dir.File("copy.cfg")), "");
}

// The sample delivery's CFG carries what twojoins.cfg leaves at defaults:
// operation modes, an XML set's tags, text delimiters and the session
// information. A run writes its copy without an application object too.
// (The organisation's own program takes the organisation's details from the
// session, not from the CFG, so the supervisor's mode is the one whose copy
// carries every column of the CFG.)
// A project works with the run parameters it was made for: its CFG is read
// for them, names stay readable on them (and only on them) while it loads,
// and its new data sets take their work mode, whatever the program's say.
TEST(ProjectCfg, ALoadFollowsTheProjectsRunParametersNotTheProgramsOnes) {
  TParamsGuard program;
  TCfgServices services;
  TParamsGuard::P().LogUndepSave = false;
  ASSERT_NE(TParamsGuard::P().AppMode(), apmZAVEKOLM);
  TAppParams params;
  params.SetAppMode(apmZAVEKOLM);
  TMDProject project(params);
  TFakeProjectApplication app(&project);
  bool ownDuringLoad = false, programsDuringLoad = true;
  project.OnLoadCFGFile = [&](TMDProject& p) {
    ownDuringLoad = p.RunParams().LogUndepSave;
    programsDuringLoad = TParamsGuard::P().LogUndepSave;
  };
  ASSERT_TRUE(project.LoadMetadataTambrix(TestDataPath("project/twojoins.cfg"), true, false));
  EXPECT_EQ(&project.MDTambrix().RunParams(), &params);
  EXPECT_TRUE(ownDuringLoad) << "names and paths readable while the CFG loads";
  EXPECT_FALSE(programsDuringLoad) << "the program's parameters are not touched";
  EXPECT_FALSE(params.LogUndepSave) << "restored after the load";
  EXPECT_EQ(project.AddNewDatasetBase().OutDirect, odrFileDB) << "the project's work mode";
}

TEST(ProjectCfg, TheSampleCfgWrittenBackByTheProjectReadsTheSame) {
  TParamsGuard program;
  TAppParams params;
  params.SetAppMode(apmZAVEKOLM);
  TCfgServices services;
  TVersionGuard version("1.17.12.0088");
  TTempFolder dir("zavek_samplecopy");
  const std::string sample = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/Sample.cfg";
  for (bool withApplication : {true, false}) {
    SCOPED_TRACE(withApplication);
    TMDProject project(params);
    std::optional<TFakeProjectApplication> app;
    if (withApplication) app.emplace(&project);
    ASSERT_TRUE(project.LoadMetadataTambrix(sample, true, false));
    project.BuildMDTambrix();
    EXPECT_EQ(LostInCopy(project, dir.File("copy.cfg")), "");
  }
}

// The modified check compares the project's binary form, which is written
// as the project saves itself: byte for byte the form of its saved tree, for
// a full project; a copy reads as equal and a change deep inside does not.
TEST(ProjectCfg, TheSampleProjectsBinaryFormIsItsTreeFormAndSeesAChange) {
  RegisterProjectClasses();
  TParamsGuard params;
  TCfgServices services;
  TVersionGuard version("1.17.12.0088");
  TTestProject project;
  ASSERT_TRUE(project.LoadMetadataTambrix(
      std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/Sample.cfg", true, false));
  project.BuildMDTambrix();
  ASSERT_GT(project.ListDS().Count(), 0);

  const std::string streamed = TSyBinarySerializer::ObjectBytes(project);
  auto root = TSyTreeNode::Create(project.ClassName());
  project.SaveToTree(*root);
  EXPECT_EQ(streamed, TSyBinarySerializer::TreeBytes(*root));
  root->Clear();

  std::string again = "stale bytes";
  TSyBinarySerializer::ObjectBytes(project, again);
  EXPECT_EQ(again, streamed);

  TTestProject copy;
  copy.Assign(&project);
  EXPECT_TRUE(copy.Equals(&project));
  auto& ds = static_cast<TMDDatasetBase&>(*copy.ListDS().Get(copy.ListDS().Count() - 1));
  ds.SetMDName(ds.GetMDName() + "X");
  EXPECT_FALSE(copy.Equals(&project));
}

// A run reads its data through the project's CFG copy, which names the
// program's own version. With the version start-up reads from the binary,
// that number selects the copy's structure version exactly: the read guesses
// nothing and logs no CFG error.
TEST(ProjectCfg, TheRunCopySelectsItsStructureVersionByTheProgramVersion) {
  TParamsGuard params;
  TCfgServices services;
  InitProgramVersion();
  struct TVersionReset {
    ~TVersionReset() { SetProgramVersionText("0.0.0.0"); }
  } reset;
  TTempFolder dir("zavek_copyversion");
  TTestProject project;
  ASSERT_TRUE(project.LoadMetadataTambrix(
      std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/Sample.cfg", true, false));
  project.BuildMDTambrix();
  project.SaveAsCFG(dir.File("mdata.dat"), true);
  const std::string header = RowAfter(project.ResultMetaData(), "OLMDATASETMETADATA");
  EXPECT_EQ(header.rfind(std::string(kProgramVersionText) + ";", 0), 0u) << header;

  TCapturedLog log;
  TMDReader reader;
  TMDOMetadata copy{GetAppParams()};
  ASSERT_NO_THROW(reader.Read(dir.File("mdata.dat"), &copy, MDIAttrChOffNone, false));
  EXPECT_EQ(reader.FindWarning(), "");
  EXPECT_EQ(reader.MDInfo().Info(), MDIHist().StructVerLast());
  EXPECT_FALSE(log.Has("Ошибка в CFG файле"));
}

TEST(ProjectCfg, TheMetadataCheckReadsATemporaryCfgAndRemovesIt) {
  struct TRecordingChecker final : IMDChecker {
    bool Refuse = false;
    std::string* Seen = nullptr;
    void SetMDVerFindWarning(const std::string&) override {}
    void Check(TMDOMetadata* md, bool withoutExpressions) override {
      *Seen = md && md->Operations().GetCount() == 2 && withoutExpressions ? "two operations" : "?";
      if (Refuse) throw ExceptionCheckCFG("refused");
    }
  };
  TParamsGuard params;
  TCapturedLog log;
  TCfgServices services;
  TTempFolder temp{"checkcfg"};
  auto cfgFiles = [&temp] {
    int n = 0;
    for (const std::string& name : ListFolder(temp.Path())) n += name.ends_with(".cfg");
    return n;
  };
  const int before = cfgFiles();
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(refuse);
    std::string seen;
    SetMDCheckerFactory([&](TMetadataTAMBRIX&, bool) {
      auto c = std::make_unique<TRecordingChecker>();
      c->Refuse = refuse;
      c->Seen = &seen;
      return std::unique_ptr<IMDChecker>(std::move(c));
    });
    TTestProject p;
    TFakeProjectApplication app(&p);
    ASSERT_TRUE(p.LoadMetadataTambrix(TestDataPath("project/twojoins.cfg"), true, false));
    p.BuildMDTambrix();
    EXPECT_EQ(p.CheckCurrMetadata(true, true, true, temp.Path() + "/"), !refuse);
    EXPECT_EQ(seen, "two operations") << "the checker saw the project's rows";
    EXPECT_EQ(cfgFiles(), before);
  }
  SetMDCheckerFactory(nullptr);
}

}  // namespace
}  // namespace zavek
