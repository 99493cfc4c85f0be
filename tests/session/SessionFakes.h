#pragma once
// Strict fakes of what the session reaches above itself, and a rig that runs
// a silent session over a fixture CFG in a temporary output folder with the
// program log captured.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "logging/LoggingFakes.h"
#include "logging/Logger2.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/ProgramLog.h"
#include "vocabulary/Exceptions.h"
#include "runtime/MDEOperationRig.h"
#include "runtime/MDEOperations.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"
#include "session/ControlSession.h"
#include "session/SessionSeams.h"
#include "session/SingleThreadRun.h"
#include "session/TestRunContext.h"

namespace zavek::testing {

// The display of a silent session; the calls a session makes are recorded,
// any other call fails the test.
class TFakeShow final : public ISessionShow {
 public:
  TSessionShowMode GetSessionShowMode() override { return ssmNo; }
  void Prepare(TOperationMetadata*, TLogger2*) override { Unexpected("Prepare"); }
  void SetCaption(const std::string& c) override { Calls.push_back("Caption:" + c); }
  std::string GetCaption() override { return {}; }
  void FileStarted(const std::string&, int64_t) override { Unexpected("FileStarted"); }
  void SetStatusText(const std::string& t, int panel) override {
    Calls.push_back("Status" + std::to_string(panel) + ":" + t);
  }
  void SetFileProgress(int64_t, int64_t, TDateTime, int64_t) override {}
  void SetProgress(int64_t, int64_t) override {}
  void ProgressDone() override { Calls.push_back("ProgressDone"); }
  void RefreshCounters() override {}
  int32_t ShowModal() override { return 0; }
  void Show() override { Unexpected("Show"); }
  void StopSession(bool) override { Calls.push_back("StopSession"); }
  void BeginOperation(TMDEOperation*) override { ++Begun; }
  void EndOperation(TMDEOperation*) override { ++Ended; }
  void AddFileRow(TMDEOperation*, TMDEFileInfo*) override {}
  void FileDone(TMDEOperation*, TMDEFileInfo*) override {}
  void SetProtocolProgress(int64_t, int64_t) override {}
  void ShowAuxProgress(int64_t, bool) override {}
  void HideAuxProgress() override {}
  void SetAuxPosition(int64_t) override {}
  int32_t GetProtocolPercent() override { return 0; }
  void SetCurrentOper(TMDEOperation*) override { Calls.push_back("SetCurrentOper"); }
  TMDEOperation* GetCurrentOper() override { return nullptr; }
  bool GetBreakExecSns() override { return BreakAfter >= 0 && Polls++ >= BreakAfter; }
  void SetBreakExecSns(bool) override { Unexpected("SetBreakExecSns"); }
  TWindowHandle GetHandle() override { return 0; }
  ISessionShow* GetForm() override { return nullptr; }
  void SetTimerEnabled(bool) override {}
  int64_t GetProgressFileSize() override { return 0; }
  int64_t GetProgressFileOffset() override { return 0; }
  void SetCurrentNodeData(TTreeNodeData*) override {}
  TTreeNodeData* GetCurrentNodeData() override { return nullptr; }

  bool Has(const std::string& call) const {
    for (const auto& c : Calls)
      if (c == call) return true;
    return false;
  }

  std::vector<std::string> Calls;
  int Begun = 0, Ended = 0;
  // The user's break shows from this poll on (-1: never).
  int BreakAfter = -1;
  int Polls = 0;

 private:
  static void Unexpected(const char* what) { ADD_FAILURE() << "unexpected display call " << what; }
};

class TFakeIntegrity final : public ISessionIntegrity {
 public:
  bool FilesNotAvailable() const override { return FNA; }
  void SetFilesNotAvailable(bool v) override { FNA = v; }
  bool SessionStop() const override { return Stop; }
  void SetSessionStop(bool v) override { Stop = v; }
  void PhysicalIntegrityFiles(TMDEOperation&, ISessionShow&, TMessageQueue*) override { ++Physical; }
  void PhysicalIntegrityFilesUnknown(ISessionShow&, TMessageQueue*) override { ++Unknown; }
  void LogicalIntegrityFiles(TMDEOperation&, ISessionShow&, TMessageQueue*) override {
    ++LogicalFiles;
    if (StopInFileStage) Stop = true;
  }
  void LogicalIntegrity(TMDEOperation&) override { ++Logical; }
  bool FNA = false;
  bool Stop = false;
  bool StopInFileStage = false;  // the file stage finds an unusable name mask
  int Physical = 0, Unknown = 0, LogicalFiles = 0, Logical = 0;
};

class TFakeFacade final : public ISessionFacade {
 public:
  void TypeOperationsDataCalc() override {}
  void TypeOperationDataCalc(TMDEOperation&) override {}
  bool TypeOperationDataValid(TMDEOperation&) override { return true; }
  void GetHashSummForDS(TMDEOperation&) override { ADD_FAILURE() << "hash sums are off"; }
  void CheckHashInSession() override {}
  bool AnyHashCalculated() override { return false; }
};

// The kinds of run: each call recorded; a test may make a run fail.
class TFakeRunKinds final : public ISessionRunKinds {
 public:
  void RunSimple(TMDEOperation& op, TMDOMetadata&) override {
    Runs.push_back("simple");
    if (OnSimple) OnSimple(op);
  }
  void SVisorCreate(TMDEOperation&, TMDOMetadata&) override { Runs.push_back("create"); }
  void SVisorInit() override { Runs.push_back("init"); }
  void SVisorRun() override {
    Runs.push_back("threads");
    if (OnThreads) OnThreads();
  }
  void SVisorFree() override { Runs.push_back("free"); }
  void RunSAXParsing(TMDEOperation&, TMDOMetadata&) override {
    Runs.push_back("sax");
    if (OnSAX) OnSAX();
  }
  std::vector<std::string> Runs;
  std::function<void(TMDEOperation&)> OnSimple;
  std::function<void()> OnThreads, OnSAX;
};

class TFakeApplication final : public ISessionApplication {
 public:
  void SetStatus(TSessionAppStatus s) override { Statuses.push_back(s); }
  void AddDBError(const std::string& m, const std::string& c) override { DBErrors.push_back(m + "|" + c); }
  bool Started() override { return true; }
  void SetStarted(bool) override {}
  bool WaitStarted(const std::function<bool()>&) override { return true; }
  void Terminate() override { ++Terminated; }
  std::vector<int> Statuses;
  std::vector<std::string> DBErrors;
  int Terminated = 0;
};

// The program parameters a test changes, restored afterwards.
struct TParamsScope {
  TAppParams& P = GetAppParams();
  bool ModeSilent = P.ModeSilent, LogExtSave = P.LogExtSave, MThreadsOFF = P.MThreadsOFF, SplitOptim = P.SplitOptim,
       LogStatSave = P.LogStatSave, LogUnlimRecs = P.LogUnlimRecs;
  TAppMode Mode = P.AppMode();
  int32_t Threads = P.MThreadsCntCount(), Workers = P.MTWorkersCntCount();
  ~TParamsScope() {
    P.ModeSilent = ModeSilent;
    P.LogExtSave = LogExtSave;
    P.MThreadsOFF = MThreadsOFF;
    P.SplitOptim = SplitOptim;
    P.LogStatSave = LogStatSave;
    P.LogUnlimRecs = LogUnlimRecs;
    P.SetAppMode(Mode);
    P.SetMThreadsCntCount(Threads);
    P.SetMTWorkersCntCount(Workers);
  }
};

// A silent, single-threaded session in the OLM work mode with the extended
// log: the run's output folder (with a session folder made) and the logger
// files in the test's folder.
// The parameters of such a session: set on the program's, which the areas
// below the session still read, and on the run's own.
inline void SilentSessionParams(TAppParams& p) {
  p.ModeSilent = true;
  p.LogExtSave = true;
  p.MThreadsOFF = true;
  p.SetAppMode(apmZAVEKOLM);
}
inline void PrepareSilentSession(TTempFolder& dir, TLogger2& logger, TRunFolders& folders) {
  test::EnsureBufferLibrary();
  CatalogueForTests();
  SilentSessionParams(GetAppParams());
  folders.SetOutput(dir.File("Out") + "/");
  folders.CreateSession(true);
  logger.SetTempFolder(dir.File("L2"));
  std::filesystem::create_directories(dir.File("L2"));
}

// The program log's entries of every thread, each passed on to the program
// log: the log's own capture keeps only those of the thread that began it,
// and the pipeline's reader and computing threads write too.
class TEveryThreadLog final : public ILogSink {
 public:
  void WriteEntry(const std::string& text, bool isExt, int target) override {
    {
      std::lock_guard<std::mutex> g(FLock);
      FText += text;
      FText += '\n';
    }
    TZavekLog::Program().WriteEntry(text, isExt, target);
  }
  std::string Text() const {
    std::lock_guard<std::mutex> g(FLock);
    return FText;
  }

 private:
  mutable std::mutex FLock;
  std::string FText;
};

// Client records of session/pipe.cfg's external set (F1 to F5, behind a
// title row) with every 7th id, every 11th amount and every 13th date
// faulty; with longEvery, every longEvery-th note is 600 bytes long.
inline std::string ClientRecords(int first, int count, int longEvery = 0) {
  std::string text = "F1|F2|F3|F4|F5\r\n";
  for (int i = first; i < first + count; ++i) {
    const std::string id = i % 7 == 0 ? "x" + std::to_string(i) : std::to_string(i);
    const std::string amount = i % 11 == 0 ? "1,2,3" : std::to_string(i % 500) + ".25";
    const std::string date = i % 13 == 0 ? "31.02.2020" : "0" + std::to_string(1 + i % 9) + ".02.2020";
    const std::string note = longEvery > 0 && i % longEvery == 0 ? std::string(600, 'z') : "заметка";
    text += id + "|Клиент " + std::to_string(i) + "|" + note + "|" + amount + "|" + date + "\r\n";
  }
  return Utf8ToCp1251(text);
}

// Runs a silent session; its log text (UTF-8), captured from the program log
// on this thread. Sink: the log's sink for the run, when not the program log.
inline std::string RunSilentSession(TMetadataTAMBRIX& tambrix, TRunContext& run, bool& result,
                                    ILogSink* Sink = nullptr) {
  SetLogSink(Sink ? Sink : &TZavekLog::Program());
  BeginLogCapture();
  result = SessionStart(tambrix, true, nullptr, run);
  std::string text = Cp1251ToUtf8(EndLogCapture());
  SetLogSink(nullptr);
  return text;
}

// A silent session over the fixture CFG: every operation's external set has
// one delivered file, the output folder and the logger files are temporary.
class SessionRig : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareSilentSession(dir, logger, run.Folders());
    SilentSessionParams(run.Params());
    Load(Cfg());
    services.Integrity = &integrity;
    services.Facade = &facadeFake;
    services.RunKinds = &runs;
    services.SilentShowNew = [this] { return show; };
  }
  virtual const char* Cfg() const { return "session/three.cfg"; }

  void Load(const char* cfg) {
    auto md = test::LoadPreparedMetadata(TestDataPath(cfg), tambrix.RunParams());
    tambrix.SetMetadata(std::move(md));
    TMDEOperations& ops = Ops();
    for (int32_t i = 0; i < ops.Count(); ++i) {
      TMDEDataSetsKO& kos = ops.Items(i)->DataSetsKO();
      for (int32_t k = 0; k < kos.Count(); ++k) {
        const std::string name = dir.File("CL_" + std::to_string(i) + ".TXT");
        WriteFileAtomic(name, "1|A\r\n");
        kos.Items(k)->Files.Add()->Attrs()->SetFullName(name);
      }
    }
  }
  TMDOMetadata& MD() { return *tambrix.Metadata(); }
  TMDEOperations& Ops() { return *dynamic_cast<TMDEOperations*>(MD().OperationsExec()); }

  std::string Run() { return RunSilentSession(tambrix, run, result); }

  TParamsScope params;
  TTempFolder dir{"session"};
  TLogger2 logger;
  // The session's run; the metadata is loaded for its parameters.
  TTestRun run{TSessionServices{}, &logger};
  TMetadataTAMBRIX tambrix{run.Params()};
  std::shared_ptr<TFakeShow> show = std::make_shared<TFakeShow>();
  TFakeIntegrity integrity;
  TFakeFacade facadeFake;
  TFakeRunKinds runs;
  TSessionServices& services = run.Services();
  bool result = false;
};

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The session's own kinds of run, counting which one ran and calling a hook
// before each single-threaded run.
class TRunKindsProbe final : public ISessionRunKinds {
 public:
  TRunKindsProbe(TLogger2& Logger, TRunContext& Context, std::function<void(TMDEOperation&)> BeforeSimple = {})
      : FReal(Logger, Context), FBeforeSimple(std::move(BeforeSimple)) {}
  void RunSimple(TMDEOperation& O, TMDOMetadata& M) override {
    ++Simple;
    if (FBeforeSimple) FBeforeSimple(O);
    FReal.RunSimple(O, M);
  }
  void SVisorCreate(TMDEOperation& O, TMDOMetadata& M) override {
    ++Pipelined;
    FReal.SVisorCreate(O, M);
  }
  void SVisorInit() override { FReal.SVisorInit(); }
  void SVisorRun() override { FReal.SVisorRun(); }
  void SVisorFree() override {
    if (BeforeFree) BeforeFree();
    FReal.SVisorFree();
  }
  void RunSAXParsing(TMDEOperation& O, TMDOMetadata& M) override { FReal.RunSAXParsing(O, M); }
  int Simple = 0, Pipelined = 0;
  // What a test does to the operation between the pipeline's run and its
  // freeing.
  std::function<void()> BeforeFree;

 private:
  TSessionRunKinds FReal;
  std::function<void(TMDEOperation&)> FBeforeSimple;
};

}  // namespace zavek::testing
