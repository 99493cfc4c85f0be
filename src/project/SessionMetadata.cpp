/*
 * Keeps a session's project beside a second copy for change detection, and reads and writes the
 * session's carrier list. LoadProject fills the working project and then copies it;
 * IsProjectChanged compares the two, and SaveProject writes the working one.
 */
#include "project/SessionMetadata.h"

#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "project/ModelFiles.h"
#include "project/SessionParamsMTE.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

TMDSessionMetadata::TMDSessionMetadata(TAppParams& Params)
    : FProjectLink(std::make_unique<TMDProject>(Params)), FProjectLinkOriginal(std::make_unique<TMDProject>(Params)) {}

std::string TMDSessionMetadata::ProjectFileName() {
  return IncludeTrailingPathDelimiter(ProgramFolder()) + "Project.xml";
}

bool TMDSessionMetadata::IsProjectLoaded() const { return FProjectLink->CountDataSet() > 0; }

bool TMDSessionMetadata::LoadProject(const TMTEParams& Pipeline) {
  bool result = true;
  const std::string file = ProjectFileName();
  // A project that already has data sets is not read again, and a missing file is no failure: the
  // result stays true in both cases.
  const bool load = !IsProjectLoaded() && IsExistingFile(file);
  if (load) {
    FProjectFilePath = file;
    try {
      LoadModelFromXmlFile(file, *FProjectLink);
    } catch (const std::exception&) {
      result = false;  // logged by the load
    }
    // Runs after a failed read too, because whatever was read before the failure stays in the
    // project.
    FProjectLink->PrepareEnabledDS(true);
  }
  if (FProjectLink->SessionPatamsMTE().IsDefaultValue()) InitFromProgramMTE(FProjectLink->SessionPatamsMTE(), Pipeline);
  // The copy for change detection is taken after the load's own
  // adjustments: only what changes afterwards counts as a change.
  if (load) FProjectLinkOriginal->Assign(FProjectLink.get());
  // Called on each pass, also when nothing was read or the read failed.
  if (FProjectLink->OnLoadCFGFile) FProjectLink->OnLoadCFGFile(*FProjectLink);
  return result;
}

void TMDSessionMetadata::SaveProject() {
  // Without the folder the save fails with its own message.
  std::string error;
  (void)MakeFolders(ProgramFolder(), error);
  SaveModelToXmlFile(ProjectFileName(), *FProjectLink, "TMDProject");
}

bool TMDSessionMetadata::IsProjectChanged() {
  // Without data sets the answer is false and no comparison is made.
  return IsProjectLoaded() && !FProjectLink->Equals(FProjectLinkOriginal.get());
}

bool TMDCarrierSession::IsFileExists() const { return FCollectCarrier->CountInCarriers() > 0; }

void TMDCarrierSession::LoadListQuery(const std::string& sFileName) {
  // Tested ahead of the load, so that a missing file is reported by name.
  if (!IsExistingFile(sFileName)) throw Exception("Файл не найден: " + sFileName);
  LoadModelFromXmlFile(sFileName, *this);
}

void TMDCarrierSession::SaveListQuery(const std::string& Path) {
  // An empty Path means the program folder, which is not checked here; a given Path must already
  // be a folder and may end with a delimiter or not.
  std::string folder = Path;
  if (folder.empty())
    folder = ProgramFolder();
  else if (FileKindOf(folder) != TFileKind::Folder)
    throw Exception("Путь не найден: " + Path);
  SaveModelToXmlFile(IncludeTrailingPathDelimiter(folder) + "ReestrQuery.xml", *this);
}

struct TMDSessionMetadataAccess {
  using A = TMDSessionMetadata;
  // Neither project is listed here; the working one has a file of its own, written by SaveProject.
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&TMDObj::GetMDCaption, &TMDObj::SetMDCaption>("MDCaption"),
      SyProp<&A::ProjectPath>("ProjectPath"),
  };
};

constinit const TSyClassInfo TMDSessionMetadata::ClassInfo =
    SyClassInfo<TMDSessionMetadata, TMDObj>("TMDSessionMetadata", TMDSessionMetadataAccess::kProps);

struct TMDCarrierSessionAccess {
  using A = TMDCarrierSession;
  // The carriers are the one property listed, so the control views are not part of the saved list.
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::FCollectCarrier>("CollectCarrier"),
  };
};

constinit const TSyClassInfo TMDCarrierSession::ClassInfo =
    SyClassInfo<TMDCarrierSession, TMDObj>("TMDCarrierSession", TMDCarrierSessionAccess::kProps);

}  // namespace zavek
