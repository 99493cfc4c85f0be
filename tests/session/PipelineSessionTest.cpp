// One batch session run single-threaded and through the block pipeline in
// several thread settings, on generated files of many blocks: what it writes
// must not depend on how the blocks were parsed.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <map>
#include <regex>
#include <thread>

#include "SessionFakes.h"
#include "runtime/MDEIndex.h"
#include "session/SingleThreadRun.h"
#include "session/MTEParams.h"
#include "session/Pipeline.h"

namespace zavek::testing {
namespace {

namespace fs = std::filesystem;

struct TRunSetting {
  const char* Name;
  bool ThreadsOff;
  int32_t Threads, Workers;
  bool ServiceOff;
};
const TRunSetting kRuns[] = {
    {"single-threaded", true, 0, 0, false},
    {"one thread and one worker", false, 1, 1, false},
    {"8 workers", false, 8, 8, false},
    {"service threads off", false, 4, 8, true},
};

// The session's own kinds of run, counting which one ran.
class TCountedKinds final : public ISessionRunKinds {
 public:
  explicit TCountedKinds(TLogger2& Logger) : FReal(Logger) {}
  void RunSimple(TMDEOperation& O, TMDOMetadata& M) override {
    ++Simple;
    FReal.RunSimple(O, M);
  }
  void SVisorCreate(TMDEOperation& O, TMDOMetadata& M) override {
    ++Pipelined;
    FReal.SVisorCreate(O, M);
  }
  void SVisorInit() override { FReal.SVisorInit(); }
  void SVisorRun() override { FReal.SVisorRun(); }
  void SVisorFree() override { FReal.SVisorFree(); }
  void RunSAXParsing(TMDEOperation& O, TMDOMetadata& M) override { FReal.RunSAXParsing(O, M); }
  int Simple = 0, Pipelined = 0;

 private:
  TSessionRunKinds FReal;
};

// The session folder's output files by their names with the session's
// stamp masked; ProtocolStatInfo.txt with its operation ids masked.
using TOutputs = std::map<std::string, std::string>;

std::string Names(const TOutputs& o) {
  std::string all;
  for (const auto& [name, bytes] : o) all += name + " ";
  return all;
}

class PipelineSession : public ::testing::Test {
 protected:
  void TearDown() override {
    SetOutputDir(savedOut);
    SetMTETestBlockSize(0);
    TAppParams& p = GetAppParams();
    p.MThreadsCntON = p.MTWorkersCntON = false;
    p.MTAsynchReadOFF = p.MTAsynchWriteOFF = p.MTAsynchStartOFF = false;
  }

  // Runs the session over the files (name, bytes) delivered to the first
  // operation's external set.
  // Broken: the user breaks the run, which then ends without success.
  TOutputs Run(const TRunSetting& s, const char* cfg, const char* ko,
               const std::vector<std::pair<std::string, std::string>>& files, std::string& log, bool broken = false) {
    TTempFolder dir{"pipe"};
    TLogger2 logger;
    PrepareSilentSession(dir, logger);
    TAppParams& p = GetAppParams();
    p.LogStatSave = true;
    p.MThreadsOFF = s.ThreadsOff;
    p.MThreadsCntON = p.MTWorkersCntON = !s.ThreadsOff;
    p.SetMThreadsCntCount(s.Threads);
    p.SetMTWorkersCntCount(s.Workers);
    p.MTAsynchReadOFF = p.MTAsynchWriteOFF = p.MTAsynchStartOFF = s.ServiceOff;
    SetMTETestBlockSize(kBlock);
    InstallMDEIndexes();
    TMetadataTAMBRIX tambrix;
    tambrix.SetMetadata(test::LoadPreparedMetadata(TestDataPath(cfg)));
    auto& ops = *dynamic_cast<TMDEOperations*>(tambrix.Metadata()->OperationsExec());
    for (const auto& [name, bytes] : files) {
      const std::string path = dir.File(name);
      WriteFileAtomic(path, bytes);
      TMDEFileInfo* f = ops.Items(0)->DataSetsKO().DSKOByDSKOId(ko)->Files.Add();
      f->Attrs()->SetFullName(path);
      f->Attrs()->SetFileName(name);
      f->Attrs()->FileSize = static_cast<int64_t>(bytes.size());
    }
    TSessionServices services = SessionServices();
    TCountedKinds kinds(logger);
    services.RunKinds = &kinds;
    bool result = false;
    log = RunSilentSession(tambrix, services, logger, result);
    EXPECT_EQ(result, !broken) << log;
    EXPECT_EQ(tambrix.FSessionErrInfo, "");
    EXPECT_EQ(kinds.Pipelined, s.ThreadsOff ? 0 : 1);
    EXPECT_EQ(kinds.Simple, s.ThreadsOff ? 1 : 0);
    static const std::regex kStamp(R"(^\d{8} \d{6}_)");
    static const std::regex kOperId(R"(ID[0-9A-Fa-f]{32})");
    TOutputs out;
    const std::string session = OutputDir() + CurrentSessionDir();
    for (const auto& e : fs::directory_iterator(session)) {
      const std::string name = e.path().filename().string();
      if (name == "ProtocolStatInfo.txt")
        out[name] = std::regex_replace(ReadWholeFile(e.path().string()), kOperId, "ID<oper>");
      else if (std::regex_search(name, kStamp) && name.ends_with(".TXT"))
        out[std::regex_replace(name, kStamp, "<stamp>_")] = ReadWholeFile(e.path().string());
    }
    return out;
  }

  // Every setting gives what the single-threaded run gives.
  void ExpectEqualRuns(const char* cfg, const char* ko, const std::vector<std::pair<std::string, std::string>>& files,
                       const std::vector<std::string>& nonEmpty) {
    // nonEmpty: patterns of the outputs that must be there, many blocks long.
    std::string log;
    const TOutputs single = Run(kRuns[0], cfg, ko, files, log);
    ASSERT_TRUE(single.count("ProtocolStatInfo.txt")) << log;
    for (const std::string& n : nonEmpty) {
      const std::regex re(n);
      auto it = std::find_if(single.begin(), single.end(), [&](const auto& e) { return std::regex_match(e.first, re); });
      ASSERT_NE(it, single.end()) << n << " among " << Names(single);
      EXPECT_GT(it->second.size(), size_t{kBlock} * 3) << n << ": the output spans several blocks";
    }
    for (const TRunSetting& s : kRuns) {
      if (s.ThreadsOff) continue;
      SCOPED_TRACE(s.Name);
      const TOutputs got = Run(s, cfg, ko, files, log);
      ASSERT_EQ(Names(got), Names(single)) << log;
      for (const auto& [name, bytes] : single) {
        ASSERT_TRUE(got.count(name)) << name;
        EXPECT_EQ(got.at(name), bytes) << name;
      }
    }
  }

  static constexpr int32_t kBlock = 1024;
  TParamsScope params;
  std::string savedOut = OutputDir();
};

// Client records with every 7th id, every 11th amount and every 13th date
// faulty.
std::string ClientRecords(int first, int count) {
  std::string text = "F1|F2|F3|F4|F5\r\n";
  for (int i = first; i < first + count; ++i) {
    const std::string id = i % 7 == 0 ? "x" + std::to_string(i) : std::to_string(i);
    const std::string amount = i % 11 == 0 ? "1,2,3" : std::to_string(i % 500) + ".25";
    const std::string date = i % 13 == 0 ? "31.02.2020" : "0" + std::to_string(1 + i % 9) + ".02.2020";
    text += id + "|Клиент " + std::to_string(i) + "|заметка|" + amount + "|" + date + "\r\n";
  }
  return Utf8ToCp1251(text);
}

TEST_F(PipelineSession, DelimitedTextGivesTheSameFilesInEverySetting) {
  ExpectEqualRuns("session/pipe.cfg", "KO_CL",
                  {{"CL_1.TXT", ClientRecords(1, 400)}, {"CL_2.TXT", ClientRecords(401, 150)}},
                  {R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?\.TXT)", R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?_NEGATIVE\.TXT)"});
}

// Records whose every 3rd value is longer than the field allows.
std::string XmlRecords(int count) {
  std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<TRANSPORT>\r\n<TABLE>\r\n";
  for (int i = 1; i <= count; ++i) {
    const std::string v = i % 3 == 0 ? "значение слишком длинное " + std::to_string(i) : "знач " + std::to_string(i);
    text += "<Rec RecID=\"" + std::to_string(i) + "\"><F>" + v + "</F></Rec>\r\n";
  }
  return Utf8ToCp1251(text + "</TABLE>\r\n</TRANSPORT>\r\n");
}

TEST_F(PipelineSession, XmlGivesTheSameFilesInEverySetting) {
  ExpectEqualRuns("session/xmlconv.cfg", "KO_X", {{"a.xml", XmlRecords(500)}, {"b.xml", XmlRecords(200)}},
                  {R"(<stamp>_OUT_CONV_0(_[a-z0-9]+)?\.TXT)", R"(<stamp>_OUT_CONV_0(_[a-z0-9]+)?_NEGATIVE\.TXT)"});
}

// The real pass of a worker, which breaks the session while it parses the
// BreakAt-th block of the run and waits there until the break has reached
// its own copy: the user's break meets a worker in the middle of a block.
struct TBreakProbe {
  int BreakAt = 0;
  std::atomic<int> Started{0}, StartedAfterBreak{0};
  std::atomic<bool> Broke{false}, Reached{false};
};

class TBreakingPass final : public IBlockPass {
 public:
  TBreakingPass(std::unique_ptr<IBlockPass> Inner, TMDOSessionParams& Session, TBreakProbe& Probe)
      : FInner(std::move(Inner)), FSession(Session), FProbe(Probe) {}
  void PrepareBlock(TOperThreadBlockDescriptor& B, bool NewFile) override { FInner->PrepareBlock(B, NewFile); }
  void ExecuteBlock(TOperThreadBlockDescriptor& B, TFailedBlockFileWriter& R) override {
    if (FProbe.Broke.load()) ++FProbe.StartedAfterBreak;
    if (++FProbe.Started == FProbe.BreakAt) {
      FSession.BreakExecSns = true;
      FSession.BreakRead = true;
      FProbe.Broke = true;
      for (int i = 0; i < 400 && !FInner->BreakRead(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
      FProbe.Reached = FInner->BreakRead();
    }
    FInner->ExecuteBlock(B, R);
  }
  int64_t RowNumber() const override { return FInner->RowNumber(); }
  void SetRowNumber(int64_t V) override { FInner->SetRowNumber(V); }
  void SaveData(TOperThreadBlockDescriptor& B, bool SaveResults) override { FInner->SaveData(B, SaveResults); }
  void RestartBuffers() override { FInner->RestartBuffers(); }
  void HoldRowsLimit(bool Hold) override { FInner->HoldRowsLimit(Hold); }
  void SetPaused(bool V) override { FInner->SetPaused(V); }
  void SetBreakRead() override { FInner->SetBreakRead(); }
  bool BreakRead() const override { return FInner->BreakRead(); }
  bool TableEnded() const override { return FInner->TableEnded(); }
  void RegisterFormatViolation(const std::string& F, const std::string& D) override {
    FInner->RegisterFormatViolation(F, D);
  }
  void CountFormatViolation() override { FInner->CountFormatViolation(); }
  IFailed605Sink* Failed605Sink() override { return FInner->Failed605Sink(); }

 private:
  std::unique_ptr<IBlockPass> FInner;
  TMDOSessionParams& FSession;
  TBreakProbe& FProbe;
};

// The pipeline's parts with every worker's pass wrapped, for one test.
class TBreakingParts {
 public:
  explicit TBreakingParts(TBreakProbe& Probe) : FSaved(PipelineParts().PassNew) {
    auto inner = FSaved;
    PipelineParts().PassNew = [inner, &Probe](TMDOMetadata& md, TMDEOperation& op, IFVisorHost& host, int32_t i) {
      return std::make_unique<TBreakingPass>(inner(md, op, host, i), md.SessionParams(), Probe);
    };
  }
  ~TBreakingParts() { PipelineParts().PassNew = FSaved; }

 private:
  decltype(TPipelineParts::PassNew) FSaved;
};

// A user break while a worker parses its block: no block starts after it,
// the run ends when the blocks in flight have ended, every output file holds
// whole rows that begin the unbroken run's file, and the log says the
// session was broken.
TEST_F(PipelineSession, AUserBreakInsideABlockKeepsAPrefixOfWholeRows) {
  const std::vector<std::pair<std::string, std::string>> files = {{"CL_1.TXT", ClientRecords(1, 1500)},
                                                                  {"CL_2.TXT", ClientRecords(1501, 500)}};
  std::string log;
  const TOutputs full = Run(kRuns[2], "session/pipe.cfg", "KO_CL", files, log);
  for (const TRunSetting& s : kRuns) {
    if (s.ThreadsOff) continue;
    SCOPED_TRACE(s.Name);
    TBreakProbe probe;
    // Later than the workers: a worker takes a block only once its previous
    // one was saved, so blocks before the break are saved by then.
    probe.BreakAt = 20;
    TOutputs got;
    {
      TBreakingParts parts(probe);
      got = Run(s, "session/pipe.cfg", "KO_CL", files, log, true);
    }
    // With the writer off the supervisor may be inside a save pass that
    // waits for the block in flight, so the break reaches that block only
    // when it ends.
    if (!s.ServiceOff) {
      EXPECT_TRUE(probe.Reached.load()) << "the break did not reach the worker inside its block";
    }
    EXPECT_LT(probe.StartedAfterBreak.load(), s.Threads) << "at most the blocks handed to a thread at that moment";
    const std::string kEnd = "Выполнение сеанса контроля ПРЕРВАНО пользователем!";
    const size_t end = log.rfind(kEnd);
    ASSERT_NE(end, std::string::npos) << log;
    EXPECT_EQ(log.find_first_not_of("\r\n", end + kEnd.size()), std::string::npos) << log;
    size_t rows = 0;
    for (const auto& [name, bytes] : got) {
      if (name == "ProtocolStatInfo.txt") continue;
      SCOPED_TRACE(name);
      ASSERT_TRUE(full.count(name)) << Names(full);
      EXPECT_EQ(full.at(name).substr(0, bytes.size()), bytes);
      EXPECT_TRUE(bytes.empty() || bytes.ends_with("\r\n"));
      if (name.find("NEGATIVE") != std::string::npos) continue;
      rows = bytes.size();
      EXPECT_LT(bytes.size(), full.at(name).size());
    }
    EXPECT_GT(rows, 0u) << "the blocks before the break are kept";
  }
}

}  // namespace
}  // namespace zavek::testing
