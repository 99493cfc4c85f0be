#include "app/MDAppProject.h"

#include "platform/Path.h"
#include "project/ModelFiles.h"
#include "project/SessionMetadata.h"
#include "services/FileRoutines.h"

namespace zavek {

TMDAppProject::TMDAppProject() : FSession(std::make_unique<TMDSessionMetadata>()) {}
TMDAppProject::~TMDAppProject() = default;

TMDProject& TMDAppProject::Project() { return FSession->ProjectLink(); }

void TMDAppProject::Clean() { Project().Clean(); }

bool TMDAppProject::LoadMetadataTambrix(const std::string& cfgFile) {
  return Project().LoadMetadataTambrix(cfgFile, false, true);
}

void TMDAppProject::BuildMDTambrix() { Project().BuildMDTambrix(); }

void TMDAppProject::SaveAsCFG(const std::string& fileName) { Project().SaveAsCFG(fileName, true); }

bool TMDAppProject::LoadOperationModes(const std::string& fileName) {
  if (!FileExists(fileName)) return true;
  try {
    return LoadModelFromXmlFile(fileName, Project().OperationModes()).empty();
  } catch (const std::exception&) {
    return false;  // the load has logged why
  }
}

bool TMDAppProject::LoadProject() { return FSession->LoadProject(); }

void TMDAppProject::SaveProject() { FSession->SaveProject(); }

std::string TMDAppProject::ProjectFileName() const { return ExtractFileName(TMDSessionMetadata::ProjectFileName()); }

}  // namespace zavek
