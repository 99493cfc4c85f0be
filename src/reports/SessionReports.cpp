#include "reports/SessionReports.h"

#include <vector>

#include "logging/Logger2.h"
#include "logging/Logger2Read.h"
#include "logging/LoggerRunViews.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDOSession.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "reports/OutInfo.h"
#include "reports/Report.h"
#include "reports/ReportObjectsFill.h"
#include "reports/ReportStreams.h"
#include "reports/TableReport.h"
#include "reports/UserInfo.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "session/SessionSeams.h"

namespace zavek {

namespace {

std::string FormsOr(const std::string& Folder) { return Folder.empty() ? ProgramFolder() + "Forms/" : Folder; }

std::vector<TFLKODataSetFiles> KODataSetFiles(TMDEOperation& Op) {
  std::vector<TFLKODataSetFiles> out;
  TMDEDataSetsKO& kos = Op.DataSetsKO();
  for (int32_t k = 0; k < kos.Count(); ++k) {
    TMDEDataSetKO& ko = *kos.Items(k);
    TFLKODataSetFiles item;
    item.Id = ko.DataSetKO() ? ko.DataSetKO()->Id : ko.IdMDEKO();
    for (int32_t f = 0; f < ko.Files.Count(); ++f) item.Files.push_back(ko.Files[f]);
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace

std::unique_ptr<ILogger2Reports> SessionReportsNew(TLogger2& Logger, const std::string& SessionFolder,
                                                   const std::string& FormsFolder) {
  // The three reports stay until the logger is done with the session's
  // protocols: the appendix list of a level is read after its Exec.
  auto reports = std::make_shared<std::vector<std::unique_ptr<TReport>>>();
  auto makeLevel = [&Logger, reports, SessionFolder, FormsFolder](enumLogLevel Level, const AReportPartsColl*& Parts) {
    // Message links of the error report name the protocol files here.
    SetProtocolFolder(SessionFolder);
    auto& report = *reports->emplace_back(std::make_unique<TReport>(Logger.FMetadata));
    report.FormsFolder = FormsFolder;
    report.Init(&Logger, Level, SessionFolder);
    report.Exec();
    Parts = report.ReportParts;
    return FileExists(report.ReportFName()) ? report.ReportFName() : std::string();
  };
  return std::make_unique<TLogger2ReportsOfSession>(std::move(makeLevel),
                                                    [&Logger, SessionFolder] { SaveSessionOutInfo(Logger, SessionFolder); });
}

void SaveSessionOutInfo(TLogger2& Logger, const std::string& SessionFolder) {
  TMDOMetadata* md = Logger.FMetadata;
  if (!md) return;
  TFLOutInfo info;
  info.METADATAINFO->VERSION = md->Version;
  TFLSessionInfo& si = *info.SESSIONINFO;
  si.ISKOSESSION = md->RunParams().AppMode() == apmZAVEKKO && !Logger.IsCarrierContSess;
  GetCurrentUserNameAndSid(si.USERNAME, si.SID);
  const TMDOOperationModes& om = md->OperationModes();
  si.HASHGOST = std::string(enumHashSumGOSTInfos[om.HashSumGOST].Code);
  si.HASHLENGTH = std::string(enumHashSumLENInfos[om.HashSumLEN()].Code);
  for (auto it = Logger.GetLogOperInfoIterator(mcCOMPLETE_COMPOSITION); it.MoveNext();) {
    auto* view = dynamic_cast<TLoggerOperationView*>(it.Current().OPI());
    if (!view) continue;
    TMDEOperation& op = view->RunTime();
    const std::vector<TFLKODataSetFiles> kos = KODataSetFiles(op);
    const int32_t number = op.Operation() ? op.Operation()->NPP : op.NumbInSess + 1;
    TMDEDataSets& dss = op.DataSets();
    for (int32_t i = 0; i < dss.Count(); ++i) {
      info.InitSessionParams(*dss.Items(i), kos, number);
      si.HASHCALCULATED = Logger.ISHashCalculated;
    }
    // Each operation lists the archives of its own files.
    std::vector<TMDEFileInfo*> files;
    for (const TFLKODataSetFiles& ko : kos) files.insert(files.end(), ko.Files.begin(), ko.Files.end());
    std::vector<std::string> known;
    info.InitArchInfo(files, known);
  }
  const TMDOSessionParams& sp = md->SessionParams();
  info.InitProtocol(sp.ProtocolNameDM, sp.ProtocolNameDMApp, sp.ProtocolNameSP, sp.ProtocolNameSPApp,
                    sp.ProtocolNameDV, sp.ProtocolNameDVApp);
  info.Save(SessionFolder + "OutInfo.xml");
}

void InstallSessionReports(TSessionServices& Services, TSessionTableReport& TableReport,
                           const std::string& FormsFolder) {
  const std::string forms = FormsOr(FormsFolder);
  TableReport.FormsFolder = forms;
  TSessionServices& s = Services;
  s.TableReport = &TableReport;
  s.ReportsNew = [forms](TLogger2& Logger, const std::string& SessionFolder) {
    return SessionReportsNew(Logger, SessionFolder, forms);
  };
  // The value appendices and file sections read the logger files while
  // they render.
  InstallReportStreams();
}

}  // namespace zavek
