#pragma once
// The application object's project over the project area's control
// project: the CFG is loaded into the project, the project writes its own
// CFG copy for the run, and the session's "Project.xml" and
// "OperationModes.xml" load into it.
//
//   SetAppProjectFactory([](TAppParams& p) { return std::make_unique<TMDAppProject>(p); });
#include <memory>
#include <string>

#include "app/AppProject.h"

namespace zavek {

class TMDProject;
class TMDSessionMetadata;

class TMDAppProject final : public IAppProject {
 public:
  // Params: the run parameters of the application object (see TMDProject).
  explicit TMDAppProject(TAppParams& Params);
  ~TMDAppProject() override;

  void Clean() override;
  // Loaded for a run (not for the editor), with the full check: a CFG that
  // fails its check raises.
  bool LoadMetadataTambrix(const std::string& cfgFile) override;
  void BuildMDTambrix() override;
  // The project's CFG rows without the links the user switched off.
  void SaveAsCFG(const std::string& fileName) override;
  bool LoadOperationModes(const std::string& fileName) override;
  bool LoadProject(const TMTEParams& Pipeline) override;
  std::string ProjectFileName() const override;
  // "Project.xml" of the program folder.
  void SaveProject() override;
  void NameSessionCfg() override;
  void GiveSessionCfgToMetadata() override;
  TMetadataTAMBRIX* MetadataFacade() override;
  void KeepBuiltMetadata() override;

  TMDProject& Project();

 private:
  std::unique_ptr<TMDSessionMetadata> FSession;
};

}  // namespace zavek
