// The current project's data sets as automation objects: the external data
// sets of a requested one in link order, looked up by name, kept per data
// set until the project is loaded anew.
#include "automation/core/AutoDataSetFaces.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "integrity/HashManager.h"
#include "platform/Path.h"

#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "carriers/MDCarrier.h"
#include "carriers/MasterFileLink.h"
#include "Common/strdll/StrDll.h"
#include "project/DSLink.h"
#include "project/DatasetURL.h"
#include "project/SessionMetadata.h"
#include "TestSupport.h"
#include "platform/FileIO.h"
#include "automation/core/AutoServer.h"
#include "automation/core/ZavekAppFace.h"
#include "project/DataSet.h"
#include "project/DataSetKO.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "services/AppINI.h"

namespace zavek {
namespace {

constexpr const char* kDataSetIface = "org.zavek.ZAVEK.IDataSet";
constexpr const char* kDataSetKOIface = "org.zavek.ZAVEK.IDataSetKO";

// A project with one requested data set and two external ones made from
// it, both in one link.
class AutoDataSets : public ::testing::Test {
 protected:
  void SetUp() override {
    restore = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
    app = std::make_unique<TMDApplicationInit>();
    app->NewProject();
    TMDProject& p = dynamic_cast<TMDAppProject&>(*app->GetCurrProject()).Project();
    TMDDatasetBase& znd = p.AddNewDatasetBase();
    znd.SetMDName("ZND1");
    TMDDSLink* link = nullptr;
    for (const char* name : {"VND_A", "VND_B"}) {
      TMDDataSetKO& ko = p.AddNewDatasetKO();
      ko.SetMDName(name);
      ko.ParentDatasetId = znd.Id();
      link = p.AvtoCreateDSLink(ko, link);
      ASSERT_NE(link, nullptr);
    }
    model = std::make_unique<TAutoProjectModel>(*app);
    TAutoSeams seams;
    seams.Project = model.get();
    seams.PrepareHashSetup = [this](THashManagerSetup& s) {
      if (hashSetup) hashSetup(s);
    };
    server = std::make_unique<TAutoServer>([this, seams] {
      face = std::make_shared<TCZavekApp>(*app, seams);
      return face;
    });
  }
  void TearDown() override { SetAppProjectFactory(restore); }
  std::string DataSet(int32_t index) {
    TAutoReply r = server->Call("/ZavekApp", "org.zavek.ZAVEK.IZavekApp", "ItemDataSet", {index});
    EXPECT_EQ(r.Status, asOk) << r.Message;
    return r.Status == asOk ? server->PathOf(std::get<TAutoObjectPtr>(r.Value)) : "";
  }

  TAppProjectFactory restore;
  std::unique_ptr<TMDApplicationInit> app;
  std::unique_ptr<TAutoProjectModel> model;
  std::unique_ptr<TAutoServer> server;
  std::shared_ptr<TCZavekApp> face;
  std::function<void(THashManagerSetup&)> hashSetup;
};

TEST_F(AutoDataSets, ListTheExternalDataSetsOfTheFirstLinkAndFindThemByName) {
  EXPECT_EQ(AutoInt(server->Get("/ZavekApp", "org.zavek.ZAVEK.IZavekApp", "DataSetsCount").Value), 1);
  const std::string ds = DataSet(0);
  EXPECT_EQ(DataSet(0), ds);  // the data set keeps its wrapper
  EXPECT_EQ(AutoText(server->Get(ds, kDataSetIface, "Ident").Value), "ZND1");
  EXPECT_EQ(AutoInt(server->Get(ds, kDataSetIface, "DataSetsKOCount").Value), 2);
  struct Case { const char* id; int32_t index; };  // -1: no such entry
  const Case cases[] = {{"VND_A", 0}, {"VND_B", 1}, {"VND_C", -1}, {"vnd_a", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TAutoReply found = server->Call(ds, kDataSetIface, "GetDSKOById", {std::string(c.id)});
    ASSERT_EQ(found.Status, asOk) << found.Message;
    TAutoObjectPtr ko = std::get<TAutoObjectPtr>(found.Value);
    if (c.index < 0) {
      EXPECT_EQ(ko, nullptr);
      continue;
    }
    TAutoReply item = server->Call(ds, kDataSetIface, "ItemDataSetKO", {c.index});
    EXPECT_EQ(std::get<TAutoObjectPtr>(item.Value), ko);
    EXPECT_EQ(AutoText(server->Get(server->PathOf(ko), kDataSetKOIface, "IdentKO").Value), c.id);
  }
}

TEST_F(AutoDataSets, IndexesOutsideTheirListsFailWithOurMessage) {
  TAutoReply r = server->Call("/ZavekApp", "org.zavek.ZAVEK.IZavekApp", "ItemDataSet", {int32_t{1}});
  EXPECT_EQ(r.Status, asFailed);
  EXPECT_EQ(r.Message, "Индекс 1 вне границ списка наборов данных (1).");
  const std::string ds = DataSet(0);
  EXPECT_EQ(server->Call(ds, kDataSetIface, "ItemDataSetKO", {int32_t{-1}}).Status, asFailed);
  EXPECT_EQ(server->Call(ds, kDataSetIface, "ItemDataSetKO", {int32_t{2}}).Status, asFailed);
}

TEST_F(AutoDataSets, ABaseFormatForcesItsParameterOnceAndSetsTheDataSetEachTime) {
  TMDProject& p = dynamic_cast<TMDAppProject&>(*app->GetCurrProject()).Project();
  TMDODataset description(nullptr, GetAppParams());
  p.GetDataset(0)->MDCommentInfo = &description;
  TMDAppINIParam* param = AppINIRoot().Params().GetParamByCode(MPR_ZAVEK_OLM_DATEFORMAT);
  ASSERT_NE(param, nullptr);
  const std::string before = param->ValS;
  const std::string ds = DataSet(0);
  struct Case { const char* value; const char* field; const char* forced; };
  const Case cases[] = {{"", "", ""}, {"DD.MM.YYYY", "DD.MM.YYYY", "DD.MM.YYYY"}, {"YYYY-MM-DD", "YYYY-MM-DD", "DD.MM.YYYY"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_EQ(server->Call(ds, kDataSetIface, "SetBaseDateFormat", {std::string(c.value)}).Status, asOk);
    EXPECT_EQ(description.DateFormat4Out, c.field);
    EXPECT_EQ(param->ValS, *c.forced ? std::string(c.forced) : before);
  }
  EXPECT_TRUE(param->fSetByForce);
  EXPECT_EQ(param->fOldValue, before);
  AppINIRoot().Params().ClearValues();
  p.GetDataset(0)->MDCommentInfo = nullptr;
}

TEST_F(AutoDataSets, TheProjectsOperationModesReadAndWriteThroughTheProject) {
  TAutoReply project = server->Call("/ZavekApp", "org.zavek.ZAVEK.IZavekApp", "MDProject", {});
  ASSERT_EQ(project.Status, asOk) << project.Message;
  const std::string path = server->PathOf(std::get<TAutoObjectPtr>(project.Value));
  EXPECT_EQ(server->PathOf(std::get<TAutoObjectPtr>(server->Call("/ZavekApp", "org.zavek.ZAVEK.IZavekApp", "MDProject", {}).Value)), path);
  const std::string modes =
      server->PathOf(std::get<TAutoObjectPtr>(server->Call(path, "org.zavek.ZAVEK.IMDProject", "OperationModes", {}).Value));
  const char* iface = "org.zavek.ZAVEK.IMDOperationModes";
  TMDOperationModes& m = dynamic_cast<TMDAppProject&>(*app->GetCurrProject()).Project().OperationModes();
  EXPECT_EQ(AutoInt(server->Get(modes, iface, "MaxErrors").Value), m.MaxErrors);
  ASSERT_EQ(server->Set(modes, iface, "FlagBadFile", !m.FlagBadFile()).Status, asOk);
  EXPECT_EQ(AutoBool(server->Get(modes, iface, "FlagBadFile").Value), m.FlagBadFile());
  ASSERT_EQ(server->Set(modes, iface, "SUBDType", int32_t{1}).Status, asOk);
  EXPECT_EQ(m.TypeSUBD, tsubdMSSQL);
  EXPECT_EQ(server->Set(modes, iface, "SUBDType", int32_t{5}).Status, asFailed);
  EXPECT_EQ(m.TypeSUBD, tsubdMSSQL);
  EXPECT_EQ(server->Set(modes, iface, "MaxErrors", int32_t{1}).Status, asReadOnly);
  EXPECT_EQ(AutoText(server->Call(path, "org.zavek.ZAVEK.IMDProject", "GetMetaDBFilePath", {}).Value), "");
}

TEST_F(AutoDataSets, ANewSessionDropsTheDataSetObjects) {
  const std::string ds = DataSet(0);
  const std::string ko = server->PathOf(std::get<TAutoObjectPtr>(server->Call(ds, kDataSetIface, "ItemDataSetKO", {int32_t{0}}).Value));
  ASSERT_EQ(server->Call("/ZavekApp", "org.zavek.ZAVEK.IZavekApp", "NewSession", {int32_t{1}}).Status, asOk);
  EXPECT_EQ(server->Get(ds, kDataSetIface, "Ident").Status, asUnknownObject);
  EXPECT_EQ(server->Get(ko, kDataSetKOIface, "IdentKO").Status, asUnknownObject);
}

// Files a client adds to an external data set: into the carrier of their
// folder, bound to the data set's reference in the links when the mask lets
// them (or when no mask is asked for); companions hang under a master file.
class AutoDataSetFiles : public AutoDataSets {
 protected:
  static void SetUpTestSuite() {
    if (!CoverDllBound()) {
      ASSERT_TRUE(BindCoverDll());
    }
  }
  void SetUp() override {
    AutoDataSets::SetUp();
    TMDProject& p = dynamic_cast<TMDAppProject&>(*app->GetCurrProject()).Project();
    p.GetItemsDSKOByName("VND_A")->FileSetting().FFileMask = "KS_###.XML";
    ko = server->PathOf(std::get<TAutoObjectPtr>(server->Call(DataSet(0), kDataSetIface, "ItemDataSetKO", {int32_t{0}}).Value));
  }
  TMDDatasetURL& Reference() {
    TMDProject& p = dynamic_cast<TMDAppProject&>(*app->GetCurrProject()).Project();
    TMDDSLink* link = p.GetDSLink(0);
    for (int j = 0; j < link->CountDS(); ++j)
      if (TMDDatasetURL* url = link->GetDSURL(j); url && !url->IsDatasetBase() && url->GetDataset()->MDName() == "VND_A")
        return *url;
    throw std::runtime_error("no reference of VND_A");
  }
  TAutoReply Add(const std::string& file, bool checkMask) {
    return server->Call(ko, kDataSetKOIface, "AddFile", {file, checkMask, std::string()});
  }
  std::string ko;
};

TEST_F(AutoDataSetFiles, AFileGoesIntoItsFoldersCarrierAndIsBoundWhenTheMaskLetsIt) {
  struct Case {
    const char* file;
    bool checkMask;
    bool bound;
  };
  const Case cases[] = {{"/in/ks_001.xml", true, true},   // the mask fits, letters fold
                        {"/in/ks_1.xml", true, false},    // the mask refuses it
                        {"/in/other.txt", false, true},   // no mask asked for
                        {"/in2/KS_002.XML", true, true}}; // a second folder, a second carrier
  int bound = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TAutoReply r = Add(c.file, c.checkMask);
    ASSERT_EQ(r.Status, asOk) << r.Message;
    TAutoObjectPtr info = std::get<TAutoObjectPtr>(r.Value);
    EXPECT_EQ(info != nullptr, c.bound);
    if (!info) continue;
    ++bound;
    const std::string path = server->PathOf(info);
    EXPECT_EQ(AutoText(server->Get(path, "org.zavek.ZAVEK.IFileInfo", "Filename").Value),
              std::string(c.file).substr(std::string(c.file).rfind('/') + 1));
    EXPECT_TRUE(AutoBool(server->Get(path, "org.zavek.ZAVEK.IFileInfo", "IsLink").Value));
  }
  EXPECT_EQ(AutoInt(server->Get(ko, kDataSetKOIface, "FilesCount").Value), bound);
  EXPECT_EQ(Reference().CollectFilesMaster().Count(), bound);
  TMDCollectCarrier& carriers = app->CarrierSession().CollectCarrier();
  ASSERT_EQ(carriers.Count(), 2);
  // The refused file is in the carrier all the same, and a second add of a
  // file finds it there instead of making another.
  EXPECT_NE(carriers.ExistCarrierEx("/in/")->GetMDFileByName("ks_1.xml"), nullptr);
  TAutoReply again = Add("/in/ks_001.xml", true);
  ASSERT_EQ(again.Status, asOk);
  EXPECT_NE(std::get<TAutoObjectPtr>(again.Value), nullptr);
  EXPECT_EQ(carriers.ExistCarrierEx("/in/")->Count(), 3);
  // ...and binds it no second time: the run refuses a file listed twice.
  EXPECT_EQ(Reference().CollectFilesMaster().Count(), bound);
  EXPECT_EQ(AutoInt(server->Get(ko, kDataSetKOIface, "FilesCount").Value), bound);
  // A new session that clears everything takes the carriers with it.
  ASSERT_EQ(server->Call("/ZavekApp", "org.zavek.ZAVEK.IZavekApp", "NewSession", {int32_t{0}}).Status, asOk);
  EXPECT_EQ(app->CarrierSession().CollectCarrier().Count(), 0);
}

TEST_F(AutoDataSets, TheCfgFileNameIsTheLoadedOnesAndEmptyBeforeALoad) {
  EXPECT_EQ(AutoText(server->Call("/ZavekApp", "org.zavek.ZAVEK.IZavekApp", "CfgFileName", {}).Value), "");
  dynamic_cast<TMDAppProject&>(*app->GetCurrProject()).Project().MDTambrix().SetFileNameLoaded("/cfg/Пример.cfg");
  EXPECT_EQ(AutoText(server->Call("/ZavekApp", "org.zavek.ZAVEK.IZavekApp", "CfgFileName", {}).Value), "/cfg/Пример.cfg");
}

// A file that could not be added is no quiet success: the client gets the
// logged text.
TEST_F(AutoDataSetFiles, AFileThatCannotBeAddedFailsWithTheLoggedText) {
  TMDProject& p = dynamic_cast<TMDAppProject&>(*app->GetCurrProject()).Project();
  TCDataSetKO orphan(*p.GetItemsDSKOByName("VND_A"), nullptr, nullptr, p.RunParams());  // no carrier session
  TAutoArgs args{std::string("/in/ks_001.xml"), true, std::string()};
  try {
    orphan.Handler("AddFile")->Call(args);
    ADD_FAILURE() << "no failure";
  } catch (const EAutoFailure& e) {
    EXPECT_EQ(std::string(e.what()), "Ошибка добавления файла в носитель в режиме ActiveX\r\nНет сеанса носителей.");
  }
}

TEST_F(AutoDataSetFiles, CheckMaskAnswersByTheDataSetsMask) {
  const std::pair<const char*, bool> cases[] = {{"ks_001.xml", true}, {"KS_01.XML", false}, {"", false}};
  for (const auto& [name, fits] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(AutoBool(server->Call(ko, kDataSetKOIface, "CheckMask", {std::string(name)}).Value), fits);
  }
}

TEST_F(AutoDataSetFiles, CompanionsHangUnderTheirMasterFileAndBadIndexesFailWithTheLoggedText) {
  ASSERT_EQ(Add("/in/ks_001.xml", true).Status, asOk);
  TTempFolder dir("companions");
  WriteFileAtomic(dir.File("ob.xml"), "<a/>");
  ASSERT_EQ(server->Call(ko, kDataSetKOIface, "AddFileOB", {dir.File("ob.xml"), int32_t{0}}).Status, asOk);
  ASSERT_EQ(server->Call(ko, kDataSetKOIface, "AddFileVO", {dir.File("missing.xml"), int32_t{0}}).Status, asOk);
  TMDMasterFileLink* master = Reference().CollectFilesMaster().GetItemFile(0);
  ASSERT_NE(master, nullptr);
  ASSERT_EQ(master->CollectOBFiles().Count(), 1);
  ASSERT_EQ(master->CollectVOFiles().Count(), 1);
  TMDFile* ob = master->CollectOBFiles().GetItemFile(0)->SourceObjFile();
  TMDFile* vo = master->CollectVOFiles().GetItemFile(0)->SourceObjFile();
  EXPECT_EQ(ob->FileSize(), 4);
  EXPECT_FALSE(ob->Corrupted());
  EXPECT_EQ(vo->FileSize(), -1);
  EXPECT_TRUE(vo->Corrupted());  // a file that cannot be opened is damaged
  // Outside the master files: nothing added, the failure logged and the
  // client told with the same text.
  for (int32_t host : {-1, 1}) {
    SCOPED_TRACE(host);
    TAutoReply r = server->Call(ko, kDataSetKOIface, "AddFileOB", {dir.File("ob.xml"), host});
    EXPECT_EQ(r.Status, asFailed);
    EXPECT_EQ(r.Message.rfind("Ошибка добавления обязательного файла к основному в режиме ActiveX\r\n", 0), 0u) << r.Message;
  }
  EXPECT_EQ(master->CollectOBFiles().Count(), 1);
  TAutoReply outside = server->Call(ko, kDataSetKOIface, "AddFileVO", {dir.File("vo.xml"), int32_t{7}});
  EXPECT_EQ(outside.Status, asFailed);
  EXPECT_EQ(outside.Message.rfind("Ошибка добавления возможного файла к основному в режиме ActiveX\r\n", 0), 0u) << outside.Message;
}

// The window's linking page changes the links under a client's external
// data set: the file list follows, files unlinked leave it, files linked
// join it in the order of the reference's master files.
TEST_F(AutoDataSetFiles, TheFileListFollowsLinksTheWindowChanged) {
  ASSERT_EQ(Add("/in/ks_001.xml", true).Status, asOk);
  ASSERT_EQ(Add("/in/ks_002.xml", true).Status, asOk);
  auto files = [&] {
    std::vector<std::string> names;
    const int32_t n = AutoInt(server->Get(ko, kDataSetKOIface, "FilesCount").Value);
    for (int32_t i = 0; i < n; ++i) {
      TAutoReply r = server->Call(ko, kDataSetKOIface, "ItemFile", {i});
      names.push_back(AutoText(server->Get(server->PathOf(std::get<TAutoObjectPtr>(r.Value)), "org.zavek.ZAVEK.IFileInfo", "Filename").Value));
    }
    return names;
  };
  TMDCollectMasterFiles& masters = Reference().CollectFilesMaster();
  TMDCarrier& carrier = *app->CarrierSession().CollectCarrier().ExistCarrierEx("/in/");
  TMDFile* first = carrier.GetMDFileByName("ks_001.xml");
  TMDFile* second = carrier.GetMDFileByName("ks_002.xml");
  struct Step { std::function<void()> change; std::vector<std::string> listed; };
  const Step steps[] = {
      {[&] { masters.DeleteFileLink(first); }, {"ks_002.xml"}},          // unlinked on the page
      {[&] {}, {"ks_002.xml"}},                                          // nothing changed
      {[&] { masters.ClearLinks(); }, {}},                               // every file unlinked
      {[&] { masters.AddFile(second, nullptr); masters.AddFile(first, nullptr); }, {"ks_002.xml", "ks_001.xml"}},
  };
  for (const Step& s : steps) {
    s.change();
    model->WindowNotifier().SendEvent();
    EXPECT_EQ(files(), s.listed);
  }
  // A wrapper a new session dropped ignores later changes.
  ASSERT_EQ(server->Call("/ZavekApp", "org.zavek.ZAVEK.IZavekApp", "NewSession", {int32_t{1}}).Status, asOk);
  model->WindowNotifier().SendEvent();
}

// The hash values of the carriers' files, computed by the program's own
// tool as the linking page's command computes them.
TEST_F(AutoDataSetFiles, CalculateHashComputesTheSelectedFilesOrAllAndFailsWithoutTheTool) {
  TTempFolder dir("hashes");
  std::filesystem::create_directories(dir.File("Temp"));
  for (const char* name : {"ks_001.xml", "ks_002.xml"}) {
    WriteFileAtomic(dir.File(name), "<a/>");
    ASSERT_EQ(Add(dir.File(name), true).Status, asOk);
  }
  TMessageQueue main;
  std::string tool = ZAVEK_TALLYX_PATH;
  hashSetup = [&](THashManagerSetup& s) {
    s.MainQueue = &main;
    s.ToolPath = tool;
    s.TempFolder = dir.File("Temp/");
    s.CheckWorkPlace = [] { return true; };
  };
  TMDCarrier* carrier = app->CarrierSession().CollectCarrier().ExistCarrierEx(ExtractFilePath(dir.File("x")));
  ASSERT_NE(carrier, nullptr);
  TMDFile& a = *carrier->GetMDFileByName("ks_001.xml");
  TMDFile& b = *carrier->GetMDFileByName("ks_002.xml");
  auto hash = [&](bool value) { return server->Call("/ZavekApp", "org.zavek.ZAVEK.IZavekApp", "CalculateHASH", {value}); };
  ASSERT_EQ(hash(false).Status, asOk);
  EXPECT_EQ(a.HashCalc(), "");
  b.SetSelected(true);
  TAutoReply selected = hash(true);
  ASSERT_EQ(selected.Status, asOk) << selected.Message;
  EXPECT_EQ(a.HashCalc(), "");
  EXPECT_NE(b.HashCalc(), "");
  b.SetSelected(false);
  // Without the window the application's progress counts the run.
  std::vector<std::string> shown;
  app->OnBeginProgress = [&](int32_t Max, const std::string& Caption) { shown.push_back(Caption + std::to_string(Max)); };
  app->OnEndProgress = [&] { shown.push_back("end"); };
  ASSERT_EQ(hash(true).Status, asOk);
  main.ProcessMessages();
  EXPECT_EQ(a.HashCalc(), b.HashCalc());  // the same bytes
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().rfind("Расчёт хэш-функции  ", 0), 0u) << shown.front();
  EXPECT_EQ(shown.back(), "end");
  app->OnBeginProgress = nullptr;
  app->OnEndProgress = nullptr;
  // Without the tool nothing is computed, and the client is told so.
  tool = dir.File("no-tool");
  TAutoReply missing = hash(true);
  EXPECT_EQ(missing.Status, asFailed);
  EXPECT_FALSE(missing.Message.empty());
}

}  // namespace
}  // namespace zavek
