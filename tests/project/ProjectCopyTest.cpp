// The designers work on a copy of the project made by Assign, object to
// object. For every CFG the tests and the delivery have that loads into a
// project, that copy must be the one the tree copy makes and equal the
// original, also after edits such as the designers make and when it is
// made over a copy that holds something else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "GoldenFile.h"
#include "ProjectTestSupport.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MetadataSeams.h"
#include "project/DataSetKO.h"
#include "project/ModelFiles.h"
#include "services/ProgramIdentity.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

std::vector<std::string> AllCfgFiles() {
  std::vector<std::string> files;
  for (const std::string& root : {std::string(ZAVEK_TEST_DATA_DIR), std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources"})
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
      std::string ext = e.path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
      if (e.is_regular_file() && ext == ".cfg") files.push_back(e.path().string());
    }
  std::sort(files.begin(), files.end());
  return files;
}

// One object held in an object property of an item (a data set's, a
// field's), unset as a designer clearing a reference does; the project's
// own parts stay in place.
bool UnsetOneObject(TSyPersistent& o, bool insideItem = false) {
  if (auto* items = dynamic_cast<TSyCollection*>(&o))
    for (int i = 0; i < items->Count(); ++i)
      if (UnsetOneObject(*items->Get(i), true)) return true;
  bool done = false;
  SyForEachProp(o.ClassType(), [&](const TSyPropInfo& p) {
    if (done || p.Kind != tkClass || !p.GetObject || !p.SetObject) return;
    if (auto* held = dynamic_cast<TSyPersistent*>(p.GetObject(o))) {
      done = UnsetOneObject(*held, insideItem);
      if (!done && insideItem) {
        p.SetObject(o, nullptr);
        done = true;
      }
    }
  });
  return done;
}

TEST(ProjectCopy, TheDirectCopyOfEveryFixtureProjectIsTheTreeCopyAndTheOriginal) {
  RegisterProjectClasses();
  TParamsGuard params;
  InstallMDCreater();
  InstallMDSaver();
  struct TUninstall {
    ~TUninstall() { SetDefaultMDCreaterFactory(nullptr); }
  } uninstall;
  SetProgramVersionText("1.17.12.0088");
  struct TVersionBack {
    ~TVersionBack() { SetProgramVersionText("0.0.0.0"); }
  } versionBack;

  int loaded = 0;
  for (const std::string& file : AllCfgFiles()) {
    SCOPED_TRACE(file);
    TTestProject project;
    TFakeProjectApplication app(&project);
    bool opened = false;
    try {
      opened = project.LoadMetadataTambrix(file, true, false);
      if (opened) project.BuildMDTambrix();
    } catch (const std::exception&) {
      opened = false;  // files made to be refused
    }
    if (!opened) continue;
    ++loaded;
    const std::string original = project.ComparisonBytes();
    TTestProject direct, tree;
    direct.Assign(&project);
    tree.AssignThroughTree(&project);
    EXPECT_EQ(direct.ComparisonBytes(), tree.ComparisonBytes());
    EXPECT_EQ(direct.ComparisonBytes(), original);
    EXPECT_EQ(project.ComparisonBytes(), original) << "copying leaves the source alone";

    // Edits as the designers make them, copied over the copies made before.
    project.ListDS().AddNew<TMDDatasetBase>().SetMDName("ADDED");
    if (project.Links().Count() > 0) project.Links().Delete(0);
    if (project.ListDSKO().Count() > 0) project.ListDSKO().Delete(project.ListDSKO().Count() - 1);
    EXPECT_TRUE(UnsetOneObject(project));
    const std::string edited = project.ComparisonBytes();
    ASSERT_NE(edited, original);
    direct.Assign(&project);
    tree.AssignThroughTree(&project);
    EXPECT_EQ(direct.ComparisonBytes(), tree.ComparisonBytes());
    EXPECT_EQ(direct.ComparisonBytes(), edited);
  }
  EXPECT_GE(loaded, 10) << "the fixture CFGs that load into a project";
}

}  // namespace
}  // namespace zavek
