// The control run of a project: preparation, start and the saving of the
// session's service files.
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "project/ProjectLinks.h"
#include "project/ProjectTask.h"
#include "project/SessionMetadata.h"
#include "project/WorkAnimate.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"
#include "session/ControlSession.h"

namespace zavek {

namespace {

// The animation is stopped however the work ends.
struct TAnimateGuard {
  explicit TAnimateGuard(const std::string& Caption) { StartWorkAnimate(Caption); }
  ~TAnimateGuard() { StopWorkAnimate(); }
};

}  // namespace

std::string TMDProject::CfgCopyFileName() { return IncludeTrailingPathDelimiter(ProgramFolder()) + "mdata.dat"; }

TCfgRows TMDProject::ResultMetaData() const {
  TCfgRows rows;
  FOperationModes->GetResultMetadataInfo(rows);
  FDBWriteInfo->GetResultMetadataInfo(rows);
  // The data-set, file-setting and operation sections join here with the
  // operation links.
  FSessionInfo->GetResultMetadataInfo(rows);
  return rows;
}

void TMDProject::SaveAsCFG(const std::string& AFileName, bool) {
  std::string text;
  for (const std::string& row : ResultMetaData()) text += row + "\r\n";
  WriteFileAtomic(AFileName, text);
  LogMsg("Создан новый файл " + AFileName);
}

void TMDProject::InitSeansParam() {
  TMDOMetadata* md = FMDTambrix->Metadata();
  if (!md) return;
  TMDOSessionParams& sp = md->SessionParams();
  const TMDOperationModes& om = *FOperationModes;
  sp.ProtocolWarnOn = om.ProtocolWarnOn;
  sp.SetProtocolNesootvOn(om.ProtocolNesootvOn);
  sp.ProtocolHeader = om.ProtokolVar1;
  sp.ProtocolPIExist = om.ProtokolVar2;
  sp.ProtocolInformOn = om.ProtocolInformOn;
  sp.ProtocolDwnLst = om.ProtokolVar8;
  sp.ProtocolRuleChangedCount = om.ProtocolRuleChangedCount;
  sp.StartMode = FMasterStep->StartMode;
  if (!om.ListRuleChanged.empty()) sp.ListRuleChanged = om.ListRuleChanged;
}

bool TMDProject::PrepareRun() {
  if (FIsPrepared) return true;
  const TAppParams& params = GetAppParams();
  if (!params.Embedding && (!Links || Links->EnabledCount() == 0)) {
    // A run without any enabled operation would check nothing: "Да" checks
    // them all, "Нет" declines the run.
    if (!AskConfirmation("Не выбрано ни одной операции для проверки! Проверить все?")) return false;
    if (Links) Links->EnableAll();
  }
  bool result = true;
  try {
    TAnimateGuard animate("Формирование данных для обработки...");
    std::vector<std::string> failures = RunProjectTask([this] {
      const std::string copy = CfgCopyFileName();
      SaveAsCFG(copy, true);
      if (!FMDTambrix->LoadMetadata(copy, true)) throw Exception("Не удалось загрузить " + copy);
      InitSeansParam();
      FOperationMetadata->OperationsCanExecCalc_BeforeStart();
    });
    if (!failures.empty()) {
      result = false;
      ReportProjectTaskFailures("TMDProject.PrepareRun", failures);
    }
  } catch (const std::exception& e) {
    result = false;
    ReportProjectTaskFailures("TMDProject.PrepareRun", {e.what()});
  }
  FIsPrepared = true;
  return result;
}

bool TMDProject::Run(bool WithPrepare) {
  if (CurrentSessionDir().empty()) CreateSessionDirectory(true);
  fCalcResult = false;
  if (WithPrepare) {
    bool prepared = PrepareRun();
    FIsPrepared = false;
    if (!prepared) return false;
  }
  const TAppParams& params = GetAppParams();
  TMDOMetadata* md = FMDTambrix->Metadata();
  int ready = md ? FOperationMetadata->OperationsCanExecCount() + md->FilesUnknown().Count() : 0;
  if (ready > 0) {
    bool started = SessionStart(*FMDTambrix, params.ControlSilens, FSessionFace.get());
    if (md->SessionParams().BreakRead) CalcResult();
    FMasterStep->IsRunControl = true;
    return started;
  }
  const char* text =
      "Нет готовых для выполнения операций.\r\n(Возможные причины: не ко всем наборам операции привязаны файлы с "
      "данными).";
  if (!params.Embedding) ShowError(text);
  LogMsg(text);
  return false;
}

void TMDProject::CalcResult() {
  TMDOMetadata* md = FMDTambrix->Metadata();
  if (fCalcResult || (md && md->SessionParams().ErrLogicalControl)) {
    fCalcResult = false;
    return;
  }
  {
    TAnimateGuard animate("Сохранение служебных файлов...");
    std::vector<std::string> failures = RunProjectTask([this] {
      const std::string dir = CurrentSessionDir().empty() ? std::string() : OutputDir() + CurrentSessionDir();
      if (dir.empty() || !DirectoryExists(dir)) return;
      IProjectApplication* app = ProjectApplication();
      if (TMDCarrierSession* carriers = app ? app->CarrierSession() : nullptr) carriers->SaveListQuery(dir);
      SaveModelToXmlFile(IncludeTrailingPathDelimiter(dir) + "Project.xml", *this, "TMDProject");
    });
    ReportProjectTaskFailures("TMDProject.CalcResult", failures);
  }
  fCalcResult = true;
}

bool TMDProject::CheckHashInSession(bool AddToLog) {
  if (!Links) return true;
  bool result = true;
  for (const TLinkedFile& file : Links->LinkedFiles()) {
    if (!file.ComputedHash.empty()) continue;
    if (!AddToLog) return false;
    LogMsg("файл \"" + file.FullName + "\" не была посчитана хэш-сумма.");
    result = false;
  }
  return result;
}

}  // namespace zavek
