#include "project/Project.h"

#include "metadata/cfg/MetadataTAMBRIX.h"
#include "project/DataSet.h"
#include "project/ProjectSessionFace.h"
#include "session/ControlSession.h"
#include "platform/StrFormat.h"
#include "project/base/Exceptions.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"

namespace zavek {

TMDProject::TMDProject()
    : FSessionPatamsMTE(std::make_unique<TMDSessionPatamsMTE>()),
      FMasterStep(std::make_unique<TMDMasterStepStatus>()),
      FSessionInfo(std::make_unique<TMDSessionInfo>()),
      FMDTambrix(std::make_unique<TMetadataTAMBRIX>()),
      FOperationModes(std::make_unique<TMDOperationModes>()),
      FDBWriteInfo(std::make_unique<TMDDBWriteInfo>()),
      FListDS(std::make_unique<TMDCollectDS>()),
      FListDSKO(std::make_unique<TMDCollectDSKO>()),
      FOperationMetadata(std::make_unique<TOperationMetadata>(*FMDTambrix)),
      FSessionFace(MakeProjectSessionFace(*this)) {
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
  FDBWriteInfo->Clear();
  FListDS->Clear();
  FListDSKO->Clear();
}

TMDDataSet* TMDProject::FindDS(const std::string& AValue) const {
  for (int i = 0; i < FListDS->Count(); ++i)
    if (auto* ds = dynamic_cast<TMDDataSet*>(FListDS->Items(i)); ds && ds->Id() == AValue) return ds;
  return nullptr;
}

int TMDProject::FindDSIndexByMDName(const std::string& AValue) const {
  for (int i = 0; i < FListDS->Count(); ++i)
    if (auto* ds = dynamic_cast<TMDDataSet*>(FListDS->Items(i)); ds && ds->MDName() == AValue) return i;
  return -1;
}

TMDDataSet* TMDProject::FindDSByMDName(const std::string& AValue) const {
  int i = FindDSIndexByMDName(AValue);
  return i < 0 ? nullptr : dynamic_cast<TMDDataSet*>(FListDS->Items(i));
}

std::string TMDProject::GenVirtualDSName() const {
  for (int n = 1;; ++n) {
    std::string name = StrFormat("VDATASET%03d", n);
    if (FindDSIndexByMDName(name) < 0) return name;
  }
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
      SyProp<&A::FListDS>("ListDS"),
      SyProp<&A::FListDSKO>("ListDSKO"),
      SyProp<&A::FOperationModes>("OperationModes"),
      SyProp<&A::FDBWriteInfo>("DBWriteInfo"),
      SyProp<&A::FMasterStep>("MasterStep"),
      SyProp<&A::FMetadataFileName>("MetadataFileName"),
      SyProp<&A::FHashCfgFileInClass>("HashCfgFileInClass"),
  };
};

constinit const TSyClassInfo TMDProject::ClassInfo =
    SyClassInfo<TMDProject, TMDObj>("TMDProject", TMDProjectAccess::kProps);

}  // namespace zavek
