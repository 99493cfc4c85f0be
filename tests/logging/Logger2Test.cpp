#include "logging/Logger2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "LoggingFakes.h"
#include "TestSupport.h"
#include "logging/ErrorsReport.h"
#include "platform/Cp1251.h"
#include "platform/Event.h"
#include "datafiles/BufferLibrary.h"

namespace zavek::testing {
namespace {

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The protocols of the detail levels the work mode and switches ask for.
class TRecordingReports final : public ILogger2Reports {
 public:
  void Make(enumLogLevel Level, std::string& FileName, std::vector<std::string>& Appendices) override {
    Levels.push_back(Level);
    if (Fail) throw Exception("шаблон не найден");
    FileName = Level == llDECISION_MAKING ? "" : "P" + std::to_string(Level);
    Appendices = {"A" + std::to_string(Level)};
  }
  void OutInfoSave() override { ++Saved; }
  std::vector<enumLogLevel> Levels;
  int Saved = 0;
  bool Fail = false;
};

class SessionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogueForTests();
    SetKind(errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, eclContinue, true);
    op.AddKO("KO", {"/in/data.txt"});
    op.AddDS("ACCOUNTS");
    ops.Ops = {&op};
    md.OperationModes().ErrorLimit = 0;
    logger.SetTempFolder(dir.Path());
  }

  // A logger of the fixture's session, the operation's log started.
  void StartOperationLog(TLogger2& l) {
    l.SetTempFolder(dir.Path());
    l.Start(&md, &ops);
    l.OperLogStart(&op, mcCOMPLETE_COMPOSITION);
  }

  TTempFolder dir;
  TAppParams AppParams;
  TMDOMetadata md{AppParams};
  TFakeLoggerOperation op{"OP1"};
  TFakeOperations ops;
  TLogger2 logger;
};

TEST_F(SessionFixture, StartAndStopRemoveEveryLoggerFileOfTheFolder) {
  { std::ofstream(dir.File("L2_1_1_CONV_1PI.LOG")) << "left by a broken session"; }
  { std::ofstream(dir.File("keep.txt")) << "x"; }
  logger.Start(&md, &ops);
  EXPECT_FALSE(std::filesystem::exists(dir.File("L2_1_1_CONV_1PI.LOG")));
  logger.OperLogStart(&op, mcCOMPLETE_COMPOSITION);
  op.KO[0]->BuffWriteLogKO()->WriteData("r", 1, true);
  logger.OperLogStop();
  EXPECT_TRUE(std::filesystem::exists(dir.File("L2_6_1_CONV_5KO.LOG")));
  logger.Stop();
  EXPECT_EQ(dir.Entries(), 1);
  TRecordingReports reports;
  logger.SetReports(&reports);
  logger.ReportMake();  // after the stop: nothing
  EXPECT_TRUE(reports.Levels.empty());
}

TEST_F(SessionFixture, ASecondControlModeReusesTheOperationAndAppends) {
  logger.Start(&md, &ops);
  for (enumModeControl mc : {mcLOGICAL_INTEGRITY, mcCOMPLETE_COMPOSITION}) {
    logger.OperLogStart(&op, mc);
    op.KO[0]->BuffWriteLogKO()->WriteData("r", 1, true);
    logger.OperLogStop();
  }
  EXPECT_EQ(logger.OperInfoCount(), 1);
  EXPECT_EQ(ReadFile(dir.File("L2_6_1_CONV_5KO.LOG")), "r\x02r\x02");
  int n = 0;
  for (auto it = logger.GetLogOperInfoIterator(mcCOMPLETE_COMPOSITION); it.MoveNext();) ++n;
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(logger.GetLogOperInfoIterator(mcXSD_CONTROL).MoveNext());
  logger.Stop();
}

// A second operation of the same kind over the same sets (the next day's
// delivery) has the same unique identifier: it shares the first one's
// operation info and appends to its files, while the agents serve the
// operation that runs.
TEST_F(SessionFixture, TwinOperationsShareTheirOperationInfo) {
  TFakeLoggerOperation twin{"OP1", toCONV, 2};
  twin.RunID = "OP1 (2)";
  twin.AddKO("KO", {"/in/next.txt"});
  twin.AddDS("ACCOUNTS");
  ops.Ops.push_back(&twin);
  logger.Start(&md, &ops);
  for (TFakeLoggerOperation* o : {&op, &twin, &op}) {
    logger.OperLogStart(o, mcCOMPLETE_COMPOSITION);
    ASSERT_NE(logger.LOIAct(), nullptr);
    EXPECT_EQ(logger.LOIAct()->OPI(), &op);
    op.KO[0]->BuffWriteLogKO()->WriteData(o == &op ? "a" : "b", 1, true);
    logger.OperLogStop();
  }
  EXPECT_EQ(logger.OperInfoCount(), 1);
  EXPECT_EQ(ReadFile(dir.File("L2_6_1_CONV_5KO.LOG")), "a\x02" "b\x02" "a\x02");
  logger.Stop();
}

TEST_F(SessionFixture, MergingWaitsWhileItIsHeldBack) {
  logger.Start(&md, &ops);
  TLoggerAgent& a = *logger.AgentNew(&md, &op);
  a.FDSKORowErrCount = 3;
  logger.OperLogStart(&op, mcCOMPLETE_COMPOSITION);
  logger.SetCanGetInfo(false);
  TEvent waiting;
  logger.SetMergeWaitHook([&] { waiting.SetEvent(); });
  std::atomic<bool> merged{false};
  std::thread t([&] {
    logger.AgentGetInfo(a, true);
    merged = true;
  });
  // The merge is held at its wait, where nothing but the permission lets it
  // go on.
  EXPECT_TRUE(waiting.WaitFor(std::chrono::seconds(60)));
  EXPECT_FALSE(merged.load());
  EXPECT_EQ(logger.LOIAct()->FDSKORowErrCount, 0);
  logger.SetCanGetInfo(true);
  t.join();
  EXPECT_TRUE(merged.load());
  EXPECT_EQ(logger.LOIAct()->FDSKORowErrCount, 3);
  EXPECT_EQ(a.FDSKORowErrCount, 0);
  logger.OperLogStop();
  logger.Stop();
}

// The agents' statistics only count; the error report of the session reads
// the texts of the reserved and the data set's own messages from the session
// logger's statistics after the merge, in UTF-8 as the statistics window
// takes them: the data set's own text decoded from the CFG's windows-1251.
TEST_F(SessionFixture, TheReportOfMergedFindingsCarriesTheMessageTexts) {
  const std::string text = "Не указано наименование клиента";
  TMDOError& own = op.DS[0]->AddMessage(612, Utf8ToCp1251(text), eclContinue);
  logger.Start(&md, &ops);
  TLoggerAgent& a = *logger.AgentNew(&md, &op);
  const TReservedError& r = ReservedErrors.Items[errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT];
  a.StatInfo().Stat02InfoCalc(op.StatIndex(), r.StatIndex, empNesootv, false, -1);
  a.StatInfo().Stat02InfoCalc(op.DS[0]->Ctx->StatIndex, own.StatIndex, empPredupr, false, -1);
  logger.AgentGetInfo(a, true);
  TErrorsReport& report = TErrorsReport::NewInstance();
  report.AddOperationData("OP1", "Операция");
  report.MakeReport(logger.StatsInfos);
  TOperationData& od = *report.CurOperData;
  ASSERT_FALSE(r.Description.empty());
  ASSERT_EQ(od.NSDictionary.count(r.ErrorCode), 1u);
  EXPECT_EQ(od.NSDictionary[r.ErrorCode]->Description, r.Description);
  EXPECT_EQ(od.NSDictionary[r.ErrorCode]->SearchString, r.SearchStr);
  ASSERT_EQ(od.PRDictionary.count(612), 1u);
  EXPECT_EQ(od.PRDictionary[612]->Description, text);
  logger.Stop();
}

// Eight workers with their own agents and logger files register at once and
// merge every 1,000 findings; every finding lands once, and the session
// statistics count them all.
TEST_F(SessionFixture, EightWorkersRegisterAndMergeConcurrently) {
  constexpr int kThreads = 8, kRows = 50'000, kMergeEvery = 1'000;
  logger.Start(&md, &ops);
  std::vector<TLoggerAgent*> agents;
  std::vector<std::unique_ptr<TFakeKO>> sets;
  std::vector<std::unique_ptr<TBufferWriter>> writers;
  for (int t = 0; t < kThreads; ++t) {
    agents.push_back(logger.AgentNew(&md, &op));
    sets.push_back(std::make_unique<TFakeKO>("KO", std::vector<std::string>{"/in/data.txt"}));
    writers.push_back(NewBufferWriter("\x01", "\x02", 1 << 20, dir.File("w" + std::to_string(t) + ".LOG"), true));
    sets.back()->BuffWriteLogKO() = writers.back().get();
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      const std::string who = std::to_string(t);
      for (int r = 1; r <= kRows; ++r) {
        agents[t]->AddError_KO({.Operation = &op,
                                .DataSetKO = sets[t].get(),
                                .ErrorKind = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                                .LogLevel = llDECISION_MAKING,
                                .MsgPrfx = empNesootv,
                                .CriticalApply = true,
                                .RowNumberKO = r,
                                .ErrMessage = who});
        if (r % kMergeEvery == 0) logger.AgentGetInfo(*agents[t], true);
      }
    });
  for (auto& th : threads) th.join();
  writers.clear();  // flushed to the files
  std::set<std::pair<std::string, std::string>> seen;
  size_t total = 0;
  for (int t = 0; t < kThreads; ++t)
    for (const auto& rec : Records(ReadFile(dir.File("w" + std::to_string(t) + ".LOG")))) {
      ASSERT_EQ(rec.size(), 16u);
      seen.insert({rec[8], rec[4]});
      ++total;
    }
  EXPECT_EQ(total, size_t{kThreads} * kRows);
  EXPECT_EQ(seen.size(), total);
  EXPECT_EQ(logger.StatsInfos.Message(op.StatIndex(), errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT).ErrorCount(),
            int64_t{kThreads} * kRows);
  logger.Stop();
}

// Pass copies weigh the error limit against the counts merged before they
// started; in its save turn each takes back the records that one agent
// over all the blocks would not have shown. One finding per record, every
// copy started before any block is merged, the blocks merged in order.
TEST_F(SessionFixture, PassCopiesCountTheShownRecordsOneAgentCounts) {
  struct Case {
    const char* Name;
    int64_t Limit;
    bool Limited;
    std::vector<int> Blocks;  // records per block
    int64_t Shown;
  };
  const Case cases[] = {
      {"the limit reached inside the second block", 3, true, {2, 2}, 3},
      {"the limit reached with the first block", 3, true, {3, 3}, 3},
      {"one record per block", 3, true, {1, 1, 1, 1, 1}, 3},
      {"no limit", 0, true, {4, 4}, 8},
      {"a message the limit does not apply to", 3, false, {4, 4}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetKind(errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, eclContinue, c.Limited);
    md.OperationModes().ErrorLimit = c.Limit;
    const auto shownWith = [&](bool copies) {
      TLogger2 l;
      StartOperationLog(l);
      std::vector<TLoggerAgent*> agents;
      std::vector<std::unique_ptr<TFakeKO>> sets;
      std::vector<std::unique_ptr<TBufferWriter>> writers;
      for (size_t b = 0; b < (copies ? c.Blocks.size() : 1); ++b) {
        agents.push_back(l.AgentNew(&md, &op));
        agents.back()->ShownRecords().SetKept(copies);
        sets.push_back(std::make_unique<TFakeKO>("KO", std::vector<std::string>{"/in/data.txt"}));
        writers.push_back(NewBufferWriter("\x01", "\x02", 1 << 20, dir.File("w" + std::to_string(b) + ".LOG"), true));
        sets.back()->BuffWriteLogKO() = writers.back().get();
      }
      int64_t row = 0;
      for (size_t b = 0; b < c.Blocks.size(); ++b) {
        const size_t own = copies ? b : 0;
        for (int r = 0; r < c.Blocks[b]; ++r) {
          const int32_t before = writers[own]->FPosition;
          agents[own]->AddError_KO({.Operation = &op,
                                    .DataSetKO = sets[own].get(),
                                    .ErrorKind = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                                    .LogLevel = llDECISION_MAKING,
                                    .MsgPrfx = empNesootv,
                                    .CriticalApply = true,
                                    .RowNumberKO = ++row,
                                    .ErrMessage = "x"});
          // The record's log grew: it is shown.
          if (writers[own]->FPosition != before) agents[own]->KORowShown();
        }
      }
      for (TLoggerAgent* a : agents) {
        l.AgentTakeBackShown(*a);
        l.AgentGetInfo(*a, true);
      }
      const int64_t shown = l.LOIAct()->FDSKORowShowCount;
      l.OperLogStop();
      l.Stop();
      return shown;
    };
    EXPECT_EQ(shownWith(false), c.Shown);
    EXPECT_EQ(shownWith(true), c.Shown);
  }
}

// The data sets' side of the same: a record a copy takes back in its save
// turn leaves the block's log as well, so that the blocks' logs, flushed in
// order, hold the messages one agent over all the blocks writes (a record
// shown whole, its messages past the limit with it; a record not shown
// not at all). Within a record shown the order may differ: one agent keeps
// back the messages past its limit to the record's end. Each record runs
// as the record pass runs it: its findings, the grey flush, the shown
// count and the position fixed; each copy counts its records shown apart
// until its save turn, as a pass copy's data sets do.
TEST_F(SessionFixture, PassCopiesLeaveInTheLogWhatOneAgentWrites) {
  struct Case {
    const char* Name;
    int64_t Limit;
    std::vector<int> Blocks;  // records per block
    int PerRecord;            // findings of the limited kind per record
    bool Unlimited;           // each record also has a finding no limit holds back
    bool Parked;              // the copies' buffers are parked before each finding
    int64_t Shown;
  };
  const Case cases[] = {
      {"the limit reached inside the second block", 3, {2, 2}, 1, false, false, 3},
      {"the limit reached inside the first block", 3, {5, 2, 1}, 1, false, false, 3},
      {"a record straddling the limit", 3, {1, 2, 2}, 2, false, false, 2},
      {"no limit", 0, {3, 3}, 2, false, false, 6},
      {"a message the limit does not apply to", 2, {3, 3}, 1, true, false, 6},
      {"buffers parked inside each record", 3, {2, 2}, 2, false, true, 2},
  };
  constexpr TReservedErrorKind kLimited = errDS_VAR_VALUE_METALANG_MASK_GET_PART_DAT;
  constexpr TReservedErrorKind kUnlimited = errDS_VAR_ERROR;
  SetKind(kLimited, eclContinue, true);
  SetKind(kUnlimited, eclContinue, false);
  TFakeDS& ds = *op.DS[0];
  // The messages of a log, in order.
  const auto messages = [](const std::string& log) {
    std::vector<std::string> texts;
    for (const auto& rec : Records(log)) texts.push_back(rec.size() > 6 ? rec[6] : std::string());
    return texts;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    md.OperationModes().ErrorLimit = c.Limit;
    struct TRun {
      std::string Log;
      int64_t Shown = 0;
      size_t Written = 0;  // bytes the logs held before the take-backs
    };
    const auto runWith = [&](bool copies) {
      TLogger2 l;
      StartOperationLog(l);
      std::vector<TLoggerAgent*> agents;
      std::vector<std::unique_ptr<TMemoryWriter>> logs;
      std::vector<int64_t> shown;  // each copy's count of its records shown
      for (size_t b = 0; b < (copies ? c.Blocks.size() : 1); ++b) {
        agents.push_back(l.AgentNew(&md, &op));
        agents.back()->ShownRecords().SetKept(copies);
        // A buffer near its end is parked before every message.
        logs.push_back(std::make_unique<TMemoryWriter>(c.Parked && copies ? 50'000 : 1 << 20));
        shown.push_back(0);
      }
      TRun run;
      int64_t row = 0;
      for (size_t b = 0; b < c.Blocks.size(); ++b) {
        const size_t own = copies ? b : 0;
        TLoggerAgent& a = *agents[own];
        TMemoryWriter& log = *logs[own];
        ds.BuffWriteLog() = &log;
        ds.Agent = &a;
        ds.Counters.RowDSShowCount = shown[own];
        for (int r = 0; r < c.Blocks[b]; ++r) {
          op.KO[0]->Pos.RowNumber = ++row;
          ds.Counters.CurrRecHasError = false;
          const auto finding = [&](TReservedErrorKind kind, int n) {
            a.AddError_DS8({.DataSet = ds,
                            .Context = *ds.Ctx,
                            .ErrorKind = kind,
                            .LogLevel = llDECISION_MAKING,
                            .MsgPrfx = empNesootv,
                            .CriticalApply = true,
                            .RowNumber = row,
                            .ErrMessage = "r" + std::to_string(row) + "." + std::to_string(n)});
          };
          for (int n = 0; n < c.PerRecord; ++n) finding(kLimited, n);
          if (c.Unlimited) finding(kUnlimited, c.PerRecord);
          a.FlushGreyBuffersIfNeed(ds, row, &log, nullptr, nullptr);
          if (ds.Counters.CurrRecHasError) ++ds.Counters.RowDSShowCount;
          log.PositionBlockFix();
        }
        shown[own] = ds.Counters.RowDSShowCount;
      }
      // The save turns, in block order.
      for (size_t b = 0; b < agents.size(); ++b) {
        run.Written += static_cast<size_t>(logs[b]->FPosition);
        ds.Counters.RowDSShowCount = shown[b];
        l.AgentTakeBackShown(*agents[b]);
        run.Shown += ds.Counters.RowDSShowCount;
        logs[b]->FlushBuffer(true);
        run.Log += logs[b]->Flushed;
        l.AgentGetInfo(*agents[b], true);
      }
      ds.BuffWriteLog() = nullptr;
      l.OperLogStop();
      l.Stop();
      return run;
    };
    const TRun single = runWith(false), copies = runWith(true);
    EXPECT_EQ(single.Shown, c.Shown);
    EXPECT_EQ(copies.Shown, c.Shown);
    ASSERT_FALSE(single.Log.empty());
    if (c.Parked) {
      // Bytes whose buffer was parked since the record began stay.
      EXPECT_EQ(copies.Log.size(), copies.Written);
    } else {
      std::vector<std::string> mine = messages(copies.Log), theirs = messages(single.Log);
      std::sort(mine.begin(), mine.end());
      std::sort(theirs.begin(), theirs.end());
      EXPECT_EQ(mine, theirs);
    }
  }
}

TEST_F(SessionFixture, ProtocolsFollowTheWorkModeAndSwitches) {
  AppParams.SetAppMode(apmZAVEKTORV);
  AppParams.ProtocolSPOff = false;
  AppParams.ProtocolDeveloper = true;
  TRecordingReports reports;
  logger.SetReports(&reports);
  logger.Start(&md, &ops);
  logger.ReportMake();
  EXPECT_EQ(reports.Levels, (std::vector<enumLogLevel>{llDECISION_MAKING, llDEVELOPER}));
  EXPECT_EQ(md.SessionParams().ProtocolNameDM, "");  // no file: no appendices either
  EXPECT_TRUE(md.SessionParams().ProtocolNameDMApp.empty());
  EXPECT_EQ(md.SessionParams().ProtocolNameDV, "P2");
  EXPECT_EQ(reports.Saved, 1);
  // A failed protocol still leaves the output info behind, and says why.
  reports.Fail = true;
  EXPECT_NE(ErrorOf([&] { logger.ReportMake(); })
                .find("Сбой формирования протоколов с разным уровнем детализации в TLogger2.ReportMake."),
            std::string::npos);
  EXPECT_EQ(reports.Saved, 2);
  logger.Stop();
}

}  // namespace
}  // namespace zavek::testing
