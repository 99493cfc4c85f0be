// The loaded metadata as automation objects: reached from the project, one
// path per model object, changes reaching the model, objects that name a
// structure a later load replaced, and objects made without a model.
#include "automation/core/AutoMetadataFaces.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "GoldenFile.h"
#include "TestSupport.h"
#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "automation/core/AutoDataSetFaces.h"
#include "automation/core/AutoServer.h"
#include "automation/core/ZavekAppFace.h"
#include "Common/strdll/StrDll.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/FileIO.h"
#include "platform/FormatSettings.h"
#include "project/DataSet.h"
#include "project/Project.h"
#include "rules/ModelEngine.h"
#include "runtime/MDEOperations.h"

namespace zavek {
namespace {

// Server calls need the interface name with this prefix, while the member tables are searched by
// the bare name. The helpers below therefore take "IMDProject" and build
// "org.zavek.ZAVEK.IMDProject" only at the call itself.
constexpr const char* kPrefix = "org.zavek.ZAVEK.";

std::string Iface(const char* name) { return std::string(kPrefix) + name; }

// The program's project over a delivery CFG, served as a client sees it.
class AutoMetadata : public ::testing::Test {
 protected:
  // The installers and the project factory must be in place before NewProject, because the project
  // it makes is cast to TMDAppProject and then loads the CFG. If the load assertion fails,
  // GoogleTest skips the test body but still runs TearDown, with model and server still null.
  void SetUp() override {
    InstallMDCreater();
    SetProgramFormatSettings();
    // TearDown does not undo this binding, so the check keeps a later test in the same process
    // from binding a second time.
    if (!CoverDllBound()) BindCoverDll();
    InstallExpressionEngine();
    InstallMDChecker();
    InstallMDEOperations();
    // The call hands back the factory that was set before. It is kept so that TearDown can put it
    // back for tests outside this fixture.
    restore = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
    app = std::make_unique<TMDApplicationInit>();
    app->NewProject();
    // The cast to a reference throws std::bad_cast if the current project is of another type. The
    // pointer taken here owns nothing and is good only as long as the application object keeps
    // this project.
    project = &dynamic_cast<TMDAppProject&>(*app->GetCurrProject()).Project();
    ASSERT_TRUE(project->LoadMetadataTambrix(cfg, true, false));
    project->BuildMDTambrix();
    model = std::make_unique<TAutoProjectModel>(*app);
    TAutoSeams seams;
    seams.Project = model.get();
    // The server calls this function to make its root object. The function stores the face in the
    // fixture as a side effect, and its copy of the seams still points at model, which therefore
    // has to outlive the server.
    server = std::make_unique<TAutoServer>([this, seams] {
      face = std::make_shared<TCZavekApp>(*app, seams);
      return face;
    });
    // As the served program's: the face is made when a class first needs it.
    InstallAutoClasses(*server, [this] {
      // The returned object is ignored on purpose: resolving the root path runs the function
      // above, which fills face. Without this line, a class created before a client touched the
      // root would be given a null face.
      server->ObjectAt(kAutoRootPath);
      return face;
    });
  }
  void TearDown() override {
    // Teardown runs against the order of construction. The server's functions refer to the
    // application object and its seams point at model, and model was built over the application
    // object, so that one goes last.
    server.reset();
    model.reset();
    app.reset();
    SetAppProjectFactory(restore);
    SetMDEOperationsFactory(nullptr);
    SetDefaultMDCreaterFactory(nullptr);
  }
  // The object a member hands out, as its path.
  std::string Obj(const std::string& path, const char* iface, const char* member, TAutoArgs args = {}) {
    // The member's kind picks the road: a method goes through Call, a property without arguments
    // through Get, and a property with arguments, such as an index, through Call again. A name
    // missing from the table leaves row null and the server's own status reports it.
    const TAutoMember* row = FindAutoMember(iface, member);
    TAutoReply r = row && row->Kind == kMethod ? server->Call(path, Iface(iface), member, args)
                   : args.empty()              ? server->Get(path, Iface(iface), member)
                                               : server->Call(path, Iface(iface), member, args);
    EXPECT_EQ(r.Status, asOk) << iface << "." << member << ": " << r.Message;
    // The value is unpacked only from a successful reply, since std::get throws when the variant
    // holds another type. An object value that is null comes back as the path "/".
    return r.Status == asOk ? server->PathOf(std::get<TAutoObjectPtr>(r.Value)) : "";
  }
  // A failed read is recorded without stopping the test, so the caller goes on with whatever value
  // the reply carries.
  TAutoValue Get(const std::string& path, const char* iface, const char* property) {
    TAutoReply r = server->Get(path, Iface(iface), property);
    EXPECT_EQ(r.Status, asOk) << property << ": " << r.Message;
    return r.Value;
  }
  void Set(const std::string& path, const char* iface, const char* property, TAutoValue v) {
    TAutoReply r = server->Set(path, Iface(iface), property, v);
    EXPECT_EQ(r.Status, asOk) << property << ": " << r.Message;
  }
  // The path is fetched through the server again on each call, so comparing two results also
  // checks that one model object keeps one path.
  std::string Facade() { return Obj(Obj("/ZavekApp", "IZavekApp", "MDProject"), "IMDProject", "MDTambrix"); }
  // This reads the model directly, past the automation layer, and looks up the current structure
  // each time, so it stays right after a load has replaced that structure.
  TMDODatasets& ModelDataSets() { return project->MDTambrix().Metadata()->Datasets(); }

  const std::string cfg = TestDataPath("app/delivery.cfg");
  TAppProjectFactory restore;
  std::unique_ptr<TMDApplicationInit> app;
  TMDProject* project = nullptr;
  std::unique_ptr<TAutoProjectModel> model;
  std::unique_ptr<TAutoServer> server;
  std::shared_ptr<TCZavekApp> face;
};

TEST_F(AutoMetadata, TheProjectsStructureIsReachedByBothRoadsAndChangesReachTheModel) {
  const std::string facade = Facade();
  // The second road goes through the project's OperationMetadata object. Equal paths at the end
  // mean that both roads end at one automation object, not at two objects over the same data.
  const std::string runner = Obj(Obj("/ZavekApp", "IZavekApp", "MDProject"), "IMDProject", "OperationMetadata");
  EXPECT_EQ(Obj(runner, "IOperationMetadata", "MetadataTAMBRIX"), facade);
  EXPECT_EQ(AutoText(Get(facade, "IMetadataTAMBRIX", "FileNameLoaded")), project->MDTambrix().FileNameLoaded());
  EXPECT_EQ(Obj(facade, "IMetadataTAMBRIX", "MDChecker"), "/");  // the facade keeps no checker
  EXPECT_EQ(Obj(facade, "IMetadataTAMBRIX", "MDReader"), Obj(facade, "IMetadataTAMBRIX", "MDReader"));

  const std::string md = Obj(facade, "IMetadataTAMBRIX", "Metadata");
  EXPECT_EQ(Obj(facade, "IMetadataTAMBRIX", "Metadata"), md);
  const std::string list = Obj(md, "IMetadata", "MDODataSets");
  // The checks below use index 0 on both the client's side and the model's, so an empty list has
  // to stop the test here.
  ASSERT_GT(ModelDataSets().GetCount(), 0);
  EXPECT_EQ(AutoInt(Get(list, "IMDODataSets", "Count")), ModelDataSets().GetCount());
  const std::string ds = Obj(list, "IMDODataSets", "Items", {int32_t{0}});
  EXPECT_EQ(Obj(list, "IMDODataSets", "Items", {int32_t{0}}), ds);
  TMDODataset& first = *ModelDataSets().Items(0);
  EXPECT_EQ(AutoText(Get(ds, "IMDODataSet", "ID")), first.Id);
  // The client's text is UTF-8, ten bytes for these five Cyrillic letters, while the model holds
  // five bytes, one per letter. The setter has to convert, or the comparison on the next line
  // fails.
  Set(ds, "IMDODataSet", "ID", std::string("Счета"));
  EXPECT_EQ(first.Id, "\xD1\xF7\xE5\xF2\xE0");  // stored as windows-1251
  // The two flags get opposite values in both rounds, so a setter wired to the wrong flag shows
  // up. In the first round, SaveExcludedDataToFile writing into the other field would turn the
  // expected true into false.
  for (bool value : {true, false}) {
    Set(ds, "IMDODataSet", "SaveBadDataToFile", value);
    Set(ds, "IMDODataSet", "SaveExcludedDataToFile", !value);
    EXPECT_EQ(first.SaveBadDataToFile, value);
    EXPECT_EQ(AutoBool(Get(ds, "IMDODataSet", "SaveExcludedDataToFile")), !value);
  }
  EXPECT_EQ(AutoBool(server->Call(ds, Iface("IMDODataSet"), "IsVirtual", {}).Value), first.IsVirtual());
  // These are the nearest bad indexes on either side: with three data sets, -1 and 3. An int32
  // index has the declared type, so the refusal comes from the member as asFailed and not from the
  // argument check.
  for (int32_t outside : {-1, ModelDataSets().GetCount()}) {
    TAutoReply r = server->Call(list, Iface("IMDODataSets"), "Items", {outside});
    EXPECT_EQ(r.Status, asFailed);
    EXPECT_EQ(r.Message, "Индекс элемента " + std::to_string(outside) + " выходит за границы списка.");
  }

  const std::string modes = Obj(md, "IMetadata", "MDOOperationModes");
  EXPECT_EQ(Obj(md, "IMetadata", "MDOOperationModes"), modes);
  TMDOOperationModes& m = project->MDTambrix().Metadata()->OperationModes();
  // The client sees a boolean, but the model stores an enumeration. False has to arrive as
  // fbfSetOff and read back as false.
  Set(modes, "IMDOOperationModes", "FlagBadFile", false);
  EXPECT_EQ(m.FlagBadFile, fbfSetOff);
  EXPECT_FALSE(AutoBool(Get(modes, "IMDOOperationModes", "FlagBadFile")));
  Set(modes, "IMDOOperationModes", "MaxErrors", int32_t{-7});
  EXPECT_EQ(m.ErrorLimit, -7);  // sign-extended
  Set(modes, "IMDOOperationModes", "CurrentPathDSKO", std::string("/tmp/x"));
  EXPECT_EQ(AutoText(Get(modes, "IMDOOperationModes", "CurrentPathDSKO")), "");
}

// Every object a client reaches from the application object over a loaded
// project has code of its own for each member row: none falls back to the
// failure of a part missing from the build.
TEST_F(AutoMetadata, EveryObjectAClientReachesHasCodeForEachMember) {
  std::vector<std::string> paths = {"/ZavekApp"};
  const std::string project = Obj("/ZavekApp", "IZavekApp", "MDProject");
  const std::string facade = Facade();
  const std::string md = Obj(facade, "IMetadataTAMBRIX", "Metadata");
  const std::string list = Obj(md, "IMetadata", "MDODataSets");
  // This is the project's own data set, of interface IDataSet. The object taken from the list's
  // Items further down is its description, of interface IMDODataSet, so both kinds are covered.
  const std::string ds = Obj("/ZavekApp", "IZavekApp", "ItemDataSet", {int32_t{0}});
  paths.insert(paths.end(), {project, facade, md, list, ds, Obj(project, "IMDProject", "OperationModes"),
                             Obj(project, "IMDProject", "OperationMetadata"), Obj(md, "IMetadata", "MDOOperationModes"),
                             Obj(list, "IMDODataSets", "Items", {int32_t{0}}), Obj(facade, "IMetadataTAMBRIX", "MDReader"),
                             Obj("/ZavekApp", "IZavekApp", "LogicControl"), Obj("/ZavekApp", "IZavekApp", "ErrorListFromBD"),
                             Obj("/ZavekApp", "IZavekApp", "AppParam"), Obj("/ZavekApp", "IZavekApp", "AutoTest")});
  // The nested data set depends on the CFG's content. Asking for index 0 of an empty list would
  // fail inside Obj, so the path is added only when there is one.
  if (AutoInt(Get(ds, "IDataSet", "DataSetsKOCount")) > 0) paths.push_back(Obj(ds, "IDataSet", "ItemDataSetKO", {int32_t{0}}));
  for (const std::string& path : paths) {
    TAutoObjectPtr object = server->ObjectAt(path);
    ASSERT_NE(object, nullptr) << path;
    SCOPED_TRACE(object->Class().Interface);
    for (const TAutoMember* m : AutoMembersOf(object->Class().Interface)) {
      const TAutoObject::THandler* h = object->Handler(m->Name);
      ASSERT_NE(h, nullptr) << m->Name;
      EXPECT_TRUE(m->Kind == kMethod ? bool(h->Call) : bool(h->Get)) << m->Name;
      // The comparison works both ways: a writable property without a setter fails, and so does a
      // read-only property or a method that has one.
      EXPECT_EQ(bool(h->Set), m->Kind == kReadWrite) << m->Name;
    }
  }
}

// A data set's output direction reaches its description in the structure;
// a number outside eOutDirect is refused.
TEST_F(AutoMetadata, ADataSetsOutputDirectionReachesItsDescription) {
  const std::string ds = Obj("/ZavekApp", "IZavekApp", "ItemDataSet", {int32_t{0}});
  TMDDatasetBase& base = *project->GetDataset(0);
  // The project's data set and its description are separate objects matched by name. The test
  // holds both, to see that one write through the client changes the two of them.
  TMDODataset* described = ModelDataSets().DSByID(base.GetMDName());
  ASSERT_NE(described, nullptr);
  Set(ds, "IDataSet", "OutDirect", int32_t{odrFile});
  EXPECT_EQ(AutoInt(Get(ds, "IDataSet", "OutDirect")), int32_t{odrFile});
  EXPECT_EQ(described->OutDirect(), odrFile);
  for (int32_t outside : {-1, 6, 9}) {
    TAutoReply r = server->Set(ds, Iface("IDataSet"), "OutDirect", outside);
    EXPECT_EQ(r.Status, asFailed) << outside;
  }
  // The refused numbers must leave the earlier value alone, so the range check has to come before
  // the assignment.
  EXPECT_EQ(base.OutDirect, odrFile);
}

TEST_F(AutoMetadata, AClientsLoadRetiresTheOldStructuresObjectsButNotWhatTheProjectPointsInto) {
  const std::string facade = Facade();
  const std::string md = Obj(facade, "IMetadataTAMBRIX", "Metadata");
  const std::string list = Obj(md, "IMetadata", "MDODataSets");
  const std::string ds = Obj(list, "IMDODataSets", "Items", {int32_t{0}});
  const std::string modes = Obj(md, "IMetadata", "MDOOperationModes");
  // The project's data sets point into the structure the load replaces.
  auto* described = dynamic_cast<TMDODataset*>(project->GetDataset(0)->MDCommentInfo);
  ASSERT_NE(described, nullptr);
  // The ID is copied before the load, so the later comparison does not read both sides from the
  // same structure.
  const std::string id = described->Id;

  ASSERT_EQ(server->Call(facade, Iface("IMetadataTAMBRIX"), "LoadMetadata", {cfg}).Status, asOk);
  for (const std::string& gone : {md, list, ds, modes}) EXPECT_FALSE(server->Knows(gone)) << gone;
  EXPECT_EQ(server->Get(ds, Iface("IMDODataSet"), "ID").Status, asUnknownObject);
  const std::string again = Obj(facade, "IMetadataTAMBRIX", "Metadata");
  // The new structure's object gets a path of its own. If the old path were used again, a client
  // still holding it would silently reach different data.
  EXPECT_NE(again, md);
  EXPECT_EQ(described->Id, id);  // kept, not freed under the project

  // A refused file: a failure with the facade's text; a failed check: false
  // with the reason kept.
  TAutoReply missing = server->Call(facade, Iface("IMetadataTAMBRIX"), "LoadMetadata", {std::string("/nonexistent/x.cfg")});
  EXPECT_EQ(missing.Status, asFailed);
  EXPECT_NE(missing.Message.find("/nonexistent/x.cfg"), std::string::npos) << missing.Message;
  TTempFolder dir{"zavek_md"};
  const std::string broken = dir.Path() + "/broken.cfg";
  WriteFileAtomic(broken, "x;y\n");
  TAutoReply checked = server->Call(facade, Iface("IMetadataTAMBRIX"), "CheckMetadata", {broken, false, true});
  // A check that finds the file bad is still a successful call: the status is asOk and the answer
  // is false. This differs from LoadMetadata above, where a file that cannot be loaded makes the
  // call itself fail.
  ASSERT_EQ(checked.Status, asOk) << checked.Message;
  EXPECT_FALSE(AutoBool(checked.Value));
  EXPECT_NE(AutoText(Get(facade, "IMetadataTAMBRIX", "CheckStringError")), "");
  EXPECT_EQ(server->Call(facade, Iface("IMetadataTAMBRIX"), "Metadata", {}).Message, "Метаданные не загружены.");
}

// A pipe named as the CFG is no file: the load answers false at once, as
// for a CFG that does not load, and the server goes on answering calls.
TEST_F(AutoMetadata, LoadingAPipeAsTheCfgAnswersFalseAndTheServerGoesOn) {
  TTempFolder dir{"zavek_md"};
  const std::string pipe = dir.File("pipe.cfg");
  // Nothing ever opens the writing end. A plain blocking open for reading would wait for a writer
  // forever, so a loader that tried it would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  TAutoReply piped = server->Call("/ZavekApp", Iface("IZavekApp"), "LoadCFGFile", {pipe});
  ASSERT_EQ(piped.Status, asOk) << piped.Message;
  EXPECT_FALSE(AutoBool(piped.Value));
  TAutoReply loaded = server->Call("/ZavekApp", Iface("IZavekApp"), "LoadCFGFile", {cfg});
  ASSERT_EQ(loaded.Status, asOk) << loaded.Message;
  EXPECT_TRUE(AutoBool(loaded.Value));
}

TEST_F(AutoMetadata, ObjectsOfTheClassFactoryFailWithoutAModelAndItsFacadeLoadsOnItsOwn) {
  struct Case { const char* progId; const char* iface; const char* member; };
  // The loop reads the kind from the member table without a null check, so an entry added here
  // must name an interface and a member that the table has.
  const Case cases[] = {
      {"ZAVEK.CMetadata", "IMetadata", "MDOOperationModes"},
      {"ZAVEK.CMDOOperationModes", "IMDOOperationModes", "MaxErrors"},
      {"ZAVEK.CMDODataSet", "IMDODataSet", "ID"},
      {"ZAVEK.CMDODataSets", "IMDODataSets", "Count"},
      {"ZAVEK.CMDChecker", "IMDChecker", "MDVerFindWarning"},
      {"ZAVEK.COperationMetadata", "IOperationMetadata", "MetadataTAMBRIX"},
      {"ZAVEK.CMDEOperations", "IMDEOperations", "Count"},
      {"ZAVEK.CMDEOperation", "IMDEOperation", "DataSets"},
      {"ZAVEK.CMDEDataSets", "IMDEDataSets", "Count"},
      {"ZAVEK.CMDEDataSet", "IMDEDataSet", "MDODataSet"},
      {"ZAVEK.DataSet", "IDataSet", "Ident"},
      {"ZAVEK.CMDBTable", "IMDBTable", "TableId"},
      {"ZAVEK.FileInfo", "IFileInfo", "Filename"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progId);
    TAutoReply made = server->CreateObject(c.progId);
    ASSERT_EQ(made.Status, asOk);
    const std::string path = server->PathOf(std::get<TAutoObjectPtr>(made.Value));
    const TAutoMember* row = FindAutoMember(c.iface, c.member);
    TAutoReply r = row->Kind == kMethod ? server->Call(path, Iface(c.iface), c.member, {})
                                        : server->Get(path, Iface(c.iface), c.member);
    EXPECT_EQ(r.Status, asFailed);
    EXPECT_EQ(r.Message, std::string("Объект ") + c.iface + " создан без данных программы: его члены недоступны.");
  }
  TAutoReply made = server->CreateObject("ZAVEK.CMetadataTAMBRIX");
  const std::string own = server->PathOf(std::get<TAutoObjectPtr>(made.Value));
  // The created facade is not the project's one, so loading into it leaves the project's structure
  // alone. The counts at the end agree because both were loaded from the same CFG.
  EXPECT_NE(own, Facade());
  EXPECT_EQ(server->Call(own, Iface("IMetadataTAMBRIX"), "Metadata", {}).Message, "Метаданные не загружены.");
  ASSERT_EQ(server->Call(own, Iface("IMetadataTAMBRIX"), "LoadMetadata", {cfg}).Status, asOk);
  const std::string list = Obj(Obj(own, "IMetadataTAMBRIX", "Metadata"), "IMetadata", "MDODataSets");
  EXPECT_EQ(AutoInt(Get(list, "IMDODataSets", "Count")), ModelDataSets().GetCount());
}

// The execution-time objects over a structure prepared for a run, and the
// checker's warning.
TEST_F(AutoMetadata, TheRunTimeOperationsListTheirDataSetsWithTheirDescriptions) {
  TMetadataTAMBRIX facade{GetAppParams()};
  ASSERT_TRUE(facade.LoadMetadata(cfg, true));
  auto* operations = dynamic_cast<TMDEOperations*>(facade.Metadata()->OperationsExec());
  ASSERT_NE(operations, nullptr);
  ASSERT_GT(operations->Count(), 0);
  // The automation object is given a pointer into the operations that the facade's metadata holds,
  // so the facade has to outlive it. Declaring the facade first ensures that, as locals are
  // destroyed in reverse order.
  auto list = std::make_shared<TAutoMDEOperations>(&operations->Com());
  // This server has no root object. Its objects become reachable when PathOf is asked for their
  // path, which also registers them for the calls that follow.
  TAutoServer local([] { return TAutoObjectPtr(); });
  const std::string path = local.PathOf(list);
  EXPECT_EQ(AutoInt(local.Get(path, Iface("IMDEOperations"), "Count").Value), operations->Count());
  TAutoReply outside = local.Call(path, Iface("IMDEOperations"), "Items", {operations->Count()});
  EXPECT_EQ(outside.Status, asFailed);
  TAutoReply op = local.Call(path, Iface("IMDEOperations"), "Items", {int32_t{0}});
  ASSERT_EQ(op.Status, asOk) << op.Message;
  // Asking twice for one index must give the same shared object, not a second wrapper that would
  // get another path.
  EXPECT_EQ(std::get<TAutoObjectPtr>(local.Call(path, Iface("IMDEOperations"), "Items", {int32_t{0}}).Value),
            std::get<TAutoObjectPtr>(op.Value));
  const std::string sets = local.PathOf(std::get<TAutoObjectPtr>(
      local.Get(local.PathOf(std::get<TAutoObjectPtr>(op.Value)), Iface("IMDEOperation"), "DataSets").Value));
  TMDEOperation& first = *operations->Items(0);
  const int32_t count = first.DataSets().Count();
  ASSERT_GT(count, 0);
  EXPECT_EQ(AutoInt(local.Get(sets, Iface("IMDEDataSets"), "Count").Value), count);
  TAutoReply item = local.Call(sets, Iface("IMDEDataSets"), "Items", {int32_t{0}});
  ASSERT_EQ(item.Status, asOk) << item.Message;
  TAutoReply description = local.Get(local.PathOf(std::get<TAutoObjectPtr>(item.Value)), Iface("IMDEDataSet"), "MDODataSet");
  ASSERT_EQ(description.Status, asOk) << description.Message;
  TAutoReply id = local.Get(local.PathOf(std::get<TAutoObjectPtr>(description.Value)), Iface("IMDODataSet"), "ID");
  // This closes the chain from operation to data set to description: the ID read through three
  // automation objects has to match the one the model gives for the same first data set.
  EXPECT_EQ(AutoText(id.Value), first.DataSets().Items(0)->Com().DataSet()->GetID());

  TMDChecker checker;
  checker.SetMDVerFindWarning("Версия 1.2 не найдена");
  auto face = std::make_shared<TAutoMDChecker>(&checker.Com());
  // The handler is called directly, without a server, so neither a path nor the dispatcher's
  // argument check is involved.
  EXPECT_EQ(AutoText(face->Handler("MDVerFindWarning")->Get({})), "Версия 1.2 не найдена");
}

}  // namespace
}  // namespace zavek
