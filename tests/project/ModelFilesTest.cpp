#include "project/ModelFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "Common/Sy/SyRegistry.h"
#include "TestSupport.h"
#include "platform/FileIO.h"
#include "platform/LockedFile.h"
#include "project/DataSet.h"
#include "project/SessionMetadata.h"
#include "session/MTEParams.h"
#include "ProjectTestSupport.h"
#include "vocabulary/Exceptions.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

// A project with one requested data set whose name tells the saves apart.
void NameProject(TMDProject& project, const std::string& name) {
  if (project.ListDS().Count() == 0) project.ListDS().Add(std::make_unique<TMDDatasetBase>());
  project.ListDS().Items(0)->SetMDName(name);
  project.SetMetadataFileName("/cfg/" + name + ".cfg");
}

struct TRegistered {
  TRegistered() { RegisterProjectClasses(); }
};

TEST(ModelFiles, EveryModelClassIsRegisteredUnderItsOwnName) {
  TRegistered reg;
  const auto table = ProjectClassTable();
  ASSERT_EQ(table.size(), 57u);
  std::set<std::string> names;
  for (const TProjectClassEntry& e : table) {
    SCOPED_TRACE(e.Name);
    names.insert(e.Name);
    ASSERT_NE(e.Class, nullptr);
    EXPECT_STREQ(e.Class->Name, e.Name);
    EXPECT_EQ(GetSyClass(e.Name), e.Class);
  }
  EXPECT_EQ(names.size(), 56u);
  EXPECT_STREQ(table.front().Name, "TMDVirtualDatasetKOURL");
  EXPECT_STREQ(table.back().Name, "TMDRequestInfo");
}

TEST(ModelFiles, ABackupKeepsTheFirstSavedStateAndIsNeverReplaced) {
  TRegistered reg;
  TTempFolder dir("zavek_model");
  const std::string file = dir.File("Project.xml"), backup = dir.File("old_Project.xml");
  TTestProject project;
  NameProject(project, "FIRST");
  SaveModelToXmlFile(file, project, "TMDProject");
  EXPECT_FALSE(std::filesystem::exists(backup));
  const std::string first = ReadWholeFile(file);
  for (const char* name : {"SECOND", "THIRD"}) {
    NameProject(project, name);
    SaveModelToXmlFile(file, project, "TMDProject");
    EXPECT_EQ(ReadWholeFile(backup), first) << name;
  }
  TTestProject back;
  EXPECT_EQ(LoadModelFromXmlFile(file, back), "");
  ASSERT_EQ(back.CountDataSet(), 1);
  EXPECT_EQ(back.ListDS().Items(0)->MDName(), "THIRD");
  EXPECT_EQ(back.MetadataFileName(), "/cfg/THIRD.cfg");
  EXPECT_EQ(dir.Entries(), 2) << "no temporary sibling is left behind";
}

TEST(ModelFiles, ARefusedSaveKeepsTheOldFile) {
  TRegistered reg;
  TRecordingDialogs dialogs(mrCancel);
  TTempFolder dir("zavek_model");
  const std::string file = dir.File("Project.xml");
  TTestProject project;
  NameProject(project, "KEPT");
  SaveModelToXmlFile(file, project);
  const std::string before = ReadWholeFile(file);
  TLockedFile holder;
  ASSERT_EQ(holder.Open(file, false), TLockedFile::orOpened);
  NameProject(project, "LOST");
  try {
    SaveModelToXmlFile(file, project);
    FAIL() << "the save went through";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Сбой сохранения модели в файл. Отсутствует доступ к файлу " + file);
  }
  EXPECT_EQ(ReadWholeFile(file), before);
}

TEST(ModelFiles, ADamagedFileFailsTheLoadAndStaysAsItWas) {
  TRegistered reg;
  TTempFolder dir("zavek_model");
  const std::string file = dir.File("Project.xml");
  TTestProject project;
  NameProject(project, "WHOLE");
  SaveModelToXmlFile(file, project);
  std::string text = ReadWholeFile(file);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 2);
  const std::string damaged = ReadWholeFile(file);
  TTestProject back;
  EXPECT_ANY_THROW(LoadModelFromXmlFile(file, back));
  EXPECT_EQ(ReadWholeFile(file), damaged);
  EXPECT_EQ(LoadModelFromXmlFile(dir.File("none.xml"), back), "Файл " + dir.File("none.xml") + " не найден");
}

// "Project.xml" of the program folder, removed again when the test ends.
struct TProgramProjectFile {
  std::string Path = TMDSessionMetadata::ProjectFileName();
  ~TProgramProjectFile() {
    std::error_code ec;
    std::filesystem::remove(Path, ec);
    std::filesystem::remove(std::filesystem::path(Path).parent_path() / "old_Project.xml", ec);
  }
};

TEST(SessionMetadata, LoadsTheProjectOnceAndTellsAChange) {
  TRegistered reg;
  TProgramProjectFile file;
  TAppParams params;
  {
    TMDSessionMetadata saved(params);
    NameProject(saved.ProjectLink(), "SAVED");
    saved.SaveProject();
  }
  TMDSessionMetadata session(params);
  TMTEParams pipeline(params);
  int loadEvents = 0;
  session.ProjectLink().OnLoadCFGFile = [&](TMDProject&) { ++loadEvents; };
  EXPECT_TRUE(session.LoadProject(pipeline));
  EXPECT_TRUE(session.IsProjectLoaded());
  EXPECT_FALSE(session.ProjectLink().SessionPatamsMTE().IsDefaultValue()) << "taken from the run's settings";
  EXPECT_FALSE(session.IsProjectChanged());
  session.ProjectLink().OperationModes().MaxErrors = 77;
  EXPECT_TRUE(session.IsProjectChanged());
  // A project with data sets reads no file but still raises the event.
  std::ofstream(file.Path, std::ios::binary | std::ios::trunc) << "<broken";
  EXPECT_TRUE(session.LoadProject(pipeline));
  EXPECT_EQ(loadEvents, 2);

  TMDSessionMetadata damaged(params);
  EXPECT_FALSE(damaged.LoadProject(pipeline));
  EXPECT_EQ(ReadWholeFile(file.Path), "<broken");
}

TEST(CarrierSession, TheRequestRegisterGoesToAnExistingFolderOnly) {
  TRegistered reg;
  TTempFolder dir("zavek_model");
  TMDCarrierSession session;
  session.SaveListQuery(dir.Path());
  EXPECT_TRUE(std::filesystem::exists(dir.File("ReestrQuery.xml")));
  TMDCarrierSession back;
  back.LoadListQuery(dir.File("ReestrQuery.xml"));
  EXPECT_FALSE(back.IsFileExists());
  EXPECT_THROW(session.SaveListQuery(dir.File("missing")), Exception);
  try {
    back.LoadListQuery(dir.File("none.xml"));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Файл не найден: " + dir.File("none.xml"));
  }
}

}  // namespace
}  // namespace zavek
