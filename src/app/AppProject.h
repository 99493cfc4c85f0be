#pragma once
// What the application object and the batch run need of the current project:
// load a CFG into it, build its model, write the project's own copy of the
// CFG, and read or clean its service files. The project area implements it;
// until a project is plugged in, the program works on the CFG file itself
// (TCfgFileProject): the copy is the file as it stands.
//
//   SetAppProjectFactory([](TAppParams& p) { return std::make_unique<TProjectAdapter>(p); });
#include <functional>
#include <memory>
#include <string>

namespace zavek {

class TAppParams;
class TMetadataTAMBRIX;
class TMTEParams;

class IAppProject {
 public:
  virtual ~IAppProject() = default;
  // Empties the project for a new session.
  virtual void Clean() = 0;
  // False when the project refuses the CFG; the loader has said why.
  virtual bool LoadMetadataTambrix(const std::string& cfgFile) = 0;
  // The project's model from the loaded metadata.
  virtual void BuildMDTambrix() = 0;
  // Writes the project as a CFG file.
  virtual void SaveAsCFG(const std::string& fileName) = 0;
  // Loads "OperationModes.xml" into the operation modes; false when the file
  // is damaged. A missing file is no failure.
  virtual bool LoadOperationModes(const std::string& fileName) = 0;
  // Loads the project file of the session; false when it is damaged. A
  // project without thread settings of its own takes the run's (Pipeline).
  virtual bool LoadProject(const TMTEParams& Pipeline) = 0;
  // The project file's name, for the list of damaged service files.
  virtual std::string ProjectFileName() const = 0;
  // Writes the project file of the session, which the next start's
  // LoadProject reads; a project without such a file has nothing to keep.
  // A failure raises with its message.
  virtual void SaveProject() {}
  // The CFG of the loaded session: when the session information names none
  // yet (or the project has no data sets to check), the CFG path the
  // wizard step chose is named there with its SHA-512 digest.
  virtual void NameSessionCfg() {}
  // The session information's CFG, when it names one, becomes the
  // metadata's loaded file.
  virtual void GiveSessionCfgToMetadata() {}
  // The facade that holds the project's loaded metadata; none for a
  // project that keeps no structure of its own.
  virtual TMetadataTAMBRIX* MetadataFacade() { return nullptr; }
  // Called before the project's own facade loads another structure: the
  // project keeps the one its model was built from, which its objects go
  // on reading.
  virtual void KeepBuiltMetadata() {}
};

// Params: the run parameters of the application object that asks for the
// project; the project works with them and they outlive it.
using TAppProjectFactory = std::function<std::unique_ptr<IAppProject>(TAppParams& Params)>;
// The project area installs its maker at start-up; nullptr brings back the
// CFG-file project.
TAppProjectFactory SetAppProjectFactory(TAppProjectFactory factory);
std::unique_ptr<IAppProject> NewAppProject(TAppParams& Params);

// The project of a program without the project area: the loaded CFG is the
// file itself, read through the metadata facade of the run.
class TCfgFileProject final : public IAppProject {
 public:
  void Clean() override { FCfgFile.clear(); }
  // The file must exist and be readable.
  bool LoadMetadataTambrix(const std::string& cfgFile) override;
  void BuildMDTambrix() override {}
  // A byte copy of the loaded file, written through a temporary sibling.
  void SaveAsCFG(const std::string& fileName) override;
  bool LoadOperationModes(const std::string&) override { return true; }
  bool LoadProject(const TMTEParams&) override { return true; }
  std::string ProjectFileName() const override { return "Project.xml"; }

 private:
  std::string FCfgFile;
};

}  // namespace zavek
