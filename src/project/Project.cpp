#include "project/Project.h"

#include "metadata/cfg/MetadataTAMBRIX.h"
#include "platform/StrFormat.h"
#include "project/base/Exceptions.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"

namespace zavek {

TMDProject::TMDProject()
    : FSessionPatamsMTE(std::make_unique<TMDSessionPatamsMTE>()),
      FMasterStep(std::make_unique<TMDMasterStepStatus>()),
      FSessionInfo(std::make_unique<TMDSessionInfo>()),
      FMDTambrix(std::make_unique<TMetadataTAMBRIX>()) {
  Reset();
}

TMDProject::~TMDProject() { UnbindShell(); }

void TMDProject::Reset() {}

void TMDProject::Clean() {
  Reset();
  FMasterStep->Reset();
  FMetadataFileName.clear();
  FHashCfgFileInClass.clear();
  fLockCount = 0;
  FSessionInfo->ClearRecord();
  FSessionInfo->CFGName.clear();
  FSessionInfo->HashValue.clear();
}

bool TMDProject::LoadMetadataTambrix(const std::string& AFileName, bool ForDesigner, bool OldChecker) {
  if (!FMDTambrix) throw Exception("Объект MeatadataTAMBRIX не создан.");
  // Names and paths stay readable in the log while a CFG loads.
  struct TUndepGuard {
    bool Saved = GetAppParams().LogUndepSave;
    TUndepGuard() { GetAppParams().LogUndepSave = true; }
    ~TUndepGuard() { GetAppParams().LogUndepSave = Saved; }
  } undep;
  SetMetadataFileName(AFileName);
  UpdateHASHForCFG();
  auto forget = [this](const std::exception& e) {
    LogEnable();
    FMetadataFileName.clear();
    FHashCfgFileInClass.clear();
    LogMsg(e.what());
  };
  try {
    bool loaded = FMDTambrix->LoadMetadataForDesigned(AFileName, ForDesigner, OldChecker, false);
    if (loaded) {
      FMDTambrix->SetFileNameLoaded(AFileName);
      if (OnLoadCFGFile) OnLoadCFGFile(*this);
    }
    return loaded;
  } catch (const ExceptionCheckCFG&) {
    FMetadataFileName.clear();
    FHashCfgFileInClass.clear();
    throw;
  } catch (const EMetadataVersionError& e) {
    forget(e);
    return false;
  } catch (const std::exception& e) {
    forget(e);
    if (!OldChecker) return false;
    if (GetAppParams().ExecAUTO) throw TErrorLoadCFGException(e.what());
    throw TErrorLoadCFGException(StrFormat(
        "Произошел сбой загрузки файла метаданных\r\n%s.\r\nПодробная информация размещена в %s.",
        AFileName.c_str(), "zavek.log"));
  }
}

void TMDProject::BuildMDTambrix() {
  if (!FMDTambrix) throw Exception("Объект MeatadataTAMBRIX не создан");
  if (OnBuildTambrix) OnBuildTambrix(*this);
}

struct TMDProjectAccess {
  using A = TMDProject;
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::FSessionPatamsMTE>("SessionPatamsMTE"),
      SyProp<&A::FSessionInfo>("SessionInfo"),
      SyProp<&A::FMasterStep>("MasterStep"),
      SyProp<&A::FMetadataFileName>("MetadataFileName"),
      SyProp<&A::FHashCfgFileInClass>("HashCfgFileInClass"),
  };
};

constinit const TSyClassInfo TMDProject::ClassInfo =
    SyClassInfo<TMDProject, TMDObj>("TMDProject", TMDProjectAccess::kProps);

}  // namespace zavek
