/*
 * Forwards the application object's project calls to one control project, reached through the
 * session metadata object that this class owns. Most methods pass straight through; the others
 * decide when a missing file is acceptable and which CFG name and digest the session records.
 * NameSessionCfg fills that record, and GiveSessionCfgToMetadata later hands the recorded name to
 * the metadata.
 */
#include "app/MDAppProject.h"

#include "metadata/cfg/MetadataTAMBRIX.h"
#include "platform/Hash.h"
#include "platform/Path.h"
#include "project/MasterStepStatus.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "project/SessionInfo.h"
#include "project/SessionMetadata.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"

namespace zavek {

TMDAppProject::TMDAppProject(TAppParams& Params) : FSession(std::make_unique<TMDSessionMetadata>(Params)) {}
// Defined here because the header only forward-declares TMDSessionMetadata, and unique_ptr needs
// the complete type to delete it.
TMDAppProject::~TMDAppProject() = default;

TMDProject& TMDAppProject::Project() { return FSession->ProjectLink(); }

void TMDAppProject::Clean() { Project().Clean(); }

bool TMDAppProject::LoadMetadataTambrix(const std::string& cfgFile) {
  return Project().LoadMetadataTambrix(cfgFile, false, true);
}

void TMDAppProject::BuildMDTambrix() { Project().BuildMDTambrix(); }

void TMDAppProject::SaveAsCFG(const std::string& fileName) { Project().SaveAsCFG(fileName, true); }

bool TMDAppProject::LoadOperationModes(const std::string& fileName) {
  // The modes file is optional: its absence counts as success and leaves the project's modes
  // untouched.
  if (!FileExists(fileName)) return true;
  try {
    return LoadModelFromXmlFile(fileName, Project().OperationModes()).empty();
  } catch (const std::exception&) {
    return false;  // the load has logged why
  }
}

bool TMDAppProject::LoadProject(const TMTEParams& Pipeline) { return FSession->LoadProject(Pipeline); }

void TMDAppProject::SaveProject() { FSession->SaveProject(); }

void TMDAppProject::NameSessionCfg() {
  TMDProject& project = Project();
  TMDSessionInfo& info = project.SessionInfo();
  const bool checksData = project.CountDataSet() > 0 && project.ListDSKO().Count() > 0;
  // A name already recorded is kept. A new one is written only when the project has data sets,
  // external ones among them, and the master step knows a CFG path.
  if (!info.CFGName.empty() && checksData) return;
  const std::string& cfg = project.MasterStep().PathCfg();
  if (cfg.empty() || !checksData) return;
  std::string digest, error;
  if (!HashFileHex(cfg, THashAlgorithm::Sha512, digest, error)) {
    // A CFG that cannot be read is named by no digest: the next load of it
    // tells why.
    LogMsg(error, true);
    return;
  }
  // Name and digest are set together, and only after the hash succeeded, so a failed read leaves
  // both as they were.
  info.CFGName = cfg;
  info.HashValue = digest;
}

void TMDAppProject::GiveSessionCfgToMetadata() {
  // A session that names no CFG leaves a CFG loaded meanwhile as it is.
  TMDProject& project = Project();
  const std::string& cfg = project.SessionInfo().CFGName;
  if (!cfg.empty()) project.MDTambrix().SetFileNameLoaded(cfg);
}

TMetadataTAMBRIX* TMDAppProject::MetadataFacade() { return &Project().MDTambrix(); }

void TMDAppProject::KeepBuiltMetadata() { Project().KeepBuiltMetadata(); }

std::string TMDAppProject::ProjectFileName() const { return ExtractFileName(TMDSessionMetadata::ProjectFileName()); }

}  // namespace zavek
