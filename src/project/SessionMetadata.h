#pragma once
// The owners of the files a session keeps: the session's project
// ("Project.xml" in the program folder, with a copy as last loaded to tell
// whether it changed) and the carriers of the session ("ReestrQuery.xml").
#include <array>
#include <memory>
#include <string>

#include "project/Project.h"
#include "carriers/MDCarrier.h"

namespace zavek {

class TMDSessionMetadata : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  // Params: the run parameters of the session's project (see TMDProject).
  explicit TMDSessionMetadata(TAppParams& Params);

  TMDProject& ProjectLink() { return *FProjectLink; }
  TMDProject& ProjectLinkOriginal() { return *FProjectLinkOriginal; }
  const std::string& ProjectFilePath() const { return FProjectFilePath; }
  std::string ProjectPath;

  // "Project.xml" of the program folder.
  static std::string ProjectFileName();
  // Reads "Project.xml" into a project that has no data sets yet; false when
  // the file could not be read (the project then keeps what was read before
  // the failure and the file stays as it was). A project without thread
  // settings of its own takes the run's (Pipeline).
  bool LoadProject(const TMTEParams& Pipeline);
  void SaveProject();
  // The project has at least one requested data set.
  bool IsProjectLoaded() const;
  // Loaded, and some persisted property differs from the copy as loaded.
  bool IsProjectChanged();

 private:
  friend struct TMDSessionMetadataAccess;
  std::unique_ptr<TMDProject> FProjectLink;
  std::unique_ptr<TMDProject> FProjectLinkOriginal;
  std::string FProjectFilePath;
};

class TMDCarrierSession : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDCarrierSession() : FCollectCarrier(std::make_unique<TMDCollectCarrier>()) {}

  TMDCollectCarrier& CollectCarrier() { return *FCollectCarrier; }
  // The views of the session's lists: the queries, the project links, the
  // requested and external data sets, the sources, the main documents, the
  // files found and not found, and the constraints.
  TControlView& ControlQuery() { return FControlViews[0]; }
  TControlView& ControlProject() { return FControlViews[1]; }
  TControlView& ControlListDS() { return FControlViews[2]; }
  TControlView& ControlListDSKO() { return FControlViews[3]; }
  TControlView& ControlSourceList() { return FControlViews[4]; }
  TControlView& ControlDocMainList() { return FControlViews[5]; }
  TControlView& ControlExistsList() { return FControlViews[6]; }
  TControlView& ControlNotExistsList() { return FControlViews[7]; }
  TControlView& ControlConstraintList() { return FControlViews[8]; }
  // Some carrier holds files.
  bool IsFileExists() const;
  // A missing file raises "Файл не найден: <name>".
  void LoadListQuery(const std::string& sFileName);
  // "ReestrQuery.xml" in Path (which must be an existing folder: "Путь не
  // найден: <path>"), or in the program folder when Path is empty.
  void SaveListQuery(const std::string& Path = {});

 private:
  friend struct TMDCarrierSessionAccess;
  std::unique_ptr<TMDCollectCarrier> FCollectCarrier;
  std::array<TControlView, 9> FControlViews;
};

}  // namespace zavek
