/*
 * Connects the XSD validation manager to one operation of a running session. RunXsdValidation
 * builds the host on its stack and passes it to the manager, whose needs are then answered from
 * the operation, the session parameters and the run context. The host keeps references only, so
 * all four objects must outlive the run. Findings take a separate path: a registration from
 * NewRegistration collects them in an agent of its own, and they reach the session logger when
 * Finish is called.
 */
#include "session/RunContext.h"
#include "session/XsdHost.h"

#include <utility>

#include "logging/Logger2.h"
#include "logging/Logger2File.h"
#include "logging/LoggerAgent.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "platform/MessageQueue.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "session/ArchiveMember.h"
#include "session/MTEParams.h"
#include "session/SessionSeams.h"

namespace zavek {

namespace {

// A reader's registration with the agent made for it, given back to the
// logger with the registration.
class TOwnAgentRegistration final : public xsd::ISAXParserRegistration {
 public:
  TOwnAgentRegistration(TLogger2& Logger, TLoggerAgent& Agent)
      : fLogger(Logger), fAgent(&Agent), fInner(Agent, Logger) {}
  // After a failure the agent goes without merging: the run reports the
  // failure, not the findings it made before.
  ~TOwnAgentRegistration() override {
    // Null here means that Finish has already given the agent back, so it is never released twice.
    if (!fAgent) return;
    try {
      fLogger.AgentDel(fAgent);
    } catch (...) {
      // An exception leaving a destructor would end the program, so the failure is logged and goes
      // no further.
      LogDroppedFailure("Сбой освобождения агента логера проверки по XSD-схеме.");
    }
  }
  void AddError_XSD(TMDEFileInfo* FileInfo, enumErrorMsgPrefix Prefix, int64_t Line, int64_t Column,
                    int32_t ErrorCode, std::string& Message) override {
    fInner.AddError_XSD(FileInfo, Prefix, Line, Column, ErrorCode, Message);
  }
  void IncSAXElementCount(int64_t Value) override { fInner.IncSAXElementCount(Value); }
  // Merges the agent's findings into the logger and then releases it; a second call does nothing.
  // The merge comes first because it reads the agent. If it throws, fAgent is still set and the
  // destructor releases the agent.
  void Finish() override {
    if (!fAgent) return;
    fLogger.AgentGetInfo(*fAgent, true);
    // The pointer is cleared before AgentDel runs, so the destructor does not try again if that
    // call throws.
    fLogger.AgentDel(std::exchange(fAgent, nullptr));
  }

 private:
  TLogger2& fLogger;
  // Not null as long as the agent still has to be given back.
  TLoggerAgent* fAgent;
  xsd::TSAXAgentRegistration fInner;
};

TLogger2File* XsdFileOf(const xsd::TXsdFile& File) { return File.Info ? File.Info->Log2FileXSD : nullptr; }

}  // namespace

TOperXsdHost::TOperXsdHost(TMDEOperation& Operation, TMDOMetadata& Metadata, TLogger2& Logger,
                           TRunContext& Context)
    : fOp(Operation), fMetadata(Metadata), fLogger(Logger), fContext(Context) {}

// A positive count in the application parameters wins over the session's settings. Without one the
// result is at least 1: an automatic count with a default of 0 gives 1.
int32_t TOperXsdHost::ThreadLimit() {
  const TAppParams& ap = fContext.Params();
  if (ap.MThreadsCntCount() > 0) return ap.MThreadsCntCount();
  // The session's worker-thread settings: a count the user set there holds,
  // the machine's default only while the count is automatic.
  const TMTEParams& params = fContext.MTE();
  return std::max(params.IsAutoThreadCount() ? params.ThreadCountDef() : params.ThreadCount(), 1);
}

// Lists the files of the first data set whatever their format; IsXML tells them apart. Info points
// into the operation's own file list, which must stay unchanged while the result is in use.
std::vector<xsd::TXsdFile> TOperXsdHost::Files() {
  std::vector<xsd::TXsdFile> out;
  if (fOp.DataSetsKO().Count() == 0) return out;
  TMDEFileInfos& files = fOp.DataSetsKO().Items(0)->Files;
  for (int32_t i = 0; i < files.Count(); ++i) {
    TMDEFileInfo& f = *files[i];
    TMDEFileAttributes& a = *f.Attrs();
    xsd::TXsdFile x;
    x.Info = &f;
    x.FullName = a.FullName();
    x.Size = a.FileSize;
    x.IsXML = a.FileFmt() == ffXML;
    // Both conditions must hold: an archive name alone does not mark the file for extraction.
    x.InArchive = a.UseArchExtrsManager && !a.ArchFileName.empty();
    out.push_back(std::move(x));
  }
  return out;
}

std::vector<std::string> TOperXsdHost::SchemaFileNames() {
  const TMDODatasetKO* ko = fOp.FirstDataSetKO();
  return ko && ko->FileSetting ? ko->FileSetting->XSDFileNames : std::vector<std::string>{};
}

std::unique_ptr<xsd::ISAXParserRegistration> TOperXsdHost::NewRegistration() {
  TLoggerAgent* main = fLogger.LAgent;
  TLoggerAgent* agent = fLogger.AgentNew(&fMetadata, main ? main->OPI() : nullptr);
  if (!agent) throw Exception("Не удалось создать агента логера для проверки по XSD-схеме.");
  return std::make_unique<TOwnAgentRegistration>(fLogger, *agent);
}

void TOperXsdHost::LogBuffCreateXSD(const xsd::TXsdFile& File) {
  if (TLogger2File* f = XsdFileOf(File)) f->LogBuffCreate();
}

void TOperXsdHost::LogBuffFreeXSD(const xsd::TXsdFile& File) {
  if (TLogger2File* f = XsdFileOf(File)) f->LogBuffFree(false);
}

std::string TOperXsdHost::ExtractFile(const xsd::TXsdFile& File, const std::string& Folder) {
  // Both ways of extracting dereference Info, so a file without it is refused first.
  if (!File.Info) throw Exception(StrFormat("Не удалось распаковать файл \"%s\".", File.FullName.c_str()));
  TSessionServices& s = fContext.Services();
  return s.IndexReader ? s.IndexReader->ExtractFile(*File.Info, Folder) : ExtractArchiveMember(*File.Info, Folder);
}

std::string TOperXsdHost::TempFolder() {
  std::string folder = fContext.Folders().Temp();
  // Adds the separator only where it is missing: "/tmp/a" becomes "/tmp/a/". An empty folder stays
  // empty, as a lone "/" would mean the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}
bool TOperXsdHost::BreakRead() { return fMetadata.SessionParams().BreakRead; }
bool TOperXsdHost::Paused() { return fMetadata.SessionParams().Paused(); }

void TOperXsdHost::ShowProgress(int64_t Total, int64_t Processed, TDateTime StartTime) {
  if (ISessionShow* show = fMetadata.SessionParams().FSessionShow().get())
    show->SetFileProgress(Total, Processed, StartTime, 0);
}

void TOperXsdHost::ShowCaption(const std::string& Caption) {
  if (ISessionShow* show = fMetadata.SessionParams().FSessionShow().get()) show->SetCaption(Caption);
}

void TOperXsdHost::InitSAXStat() { fLogger.InitSAXStat(); }
void TOperXsdHost::IncAllCountFilesXSD() { fLogger.IncAllCountFilesXSD(1); }
void TOperXsdHost::IncBadCountFilesXSD() { fLogger.IncBadCountFilesXSD(1); }

void TOperXsdHost::ProcessMessages() {
  if (TMessageQueue* q = fContext.Services().MainQueue) q->ProcessMessages();
}

void RunXsdValidation(TMDEOperation& Operation, TMDOMetadata& Metadata, TLogger2& Logger, TRunContext& Context) {
  // Declared before the manager, so it is destroyed after it.
  TOperXsdHost host(Operation, Metadata, Logger, Context);
  xsd::TSAXParserSVisor manager(host);
  manager.Init();
  manager.Run();
}

}  // namespace zavek
