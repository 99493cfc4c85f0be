#include "session/MTEParams.h"

#include <gtest/gtest.h>

#include <utility>

#include "TestSupport.h"
#include "logging/Logger2.h"
#include "metadata/model/MDOMetadata.h"
#include "runtime/MDEOperation.h"
#include "services/ServicesTestSupport.h"
#include "session/SessionSeams.h"
#include "session/TestRunContext.h"
#include "session/XsdHost.h"

namespace zavek {
namespace {

constexpr uint64_t kGB = 1000000000ULL;

// The environment of settings on a machine of that many cores and free memory.
TMTEEnvironment Host(int32_t cores, uint64_t phys, int32_t testBlockSize = 0) {
  return {[=] { return TMTEHostFacts{cores, phys, phys}; }, {}, testBlockSize};
}

TMTEFitInput PlainOperation() {
  TMTEFitInput in;
  in.DataSetCount = 1;
  in.DataSetKOCount = 1;
  in.AppMode = apmZAVEKOLM;  // output factor 1.0
  in.ErrorLimit = 0;
  return in;
}

TEST(MTEParams, StartsFromTheMachineAndTheRunParameters) {
  const TMTEEnvironment host = Host(8, 16 * kGB);
  TAppParams none;
  TMTEParams p(none, host);
  EXPECT_EQ(p.SysCoreCount(), 8);
  EXPECT_EQ(p.ThreadCount(), 8);
  EXPECT_EQ(p.ThreadWorkerCount(), 16);
  EXPECT_EQ(p.ThreadCountMin(), 1);
  EXPECT_EQ(p.ThreadCountMax(), 32);
  EXPECT_EQ(p.ThreadWorkerCountMin(), 1);
  EXPECT_EQ(p.ThreadWorkerCountMax(), 64);
  EXPECT_EQ(p.BuffSizeInMbDef(), 32);

  TAppParams given;
  given.MThreadsCntON = true;
  given.SetMThreadsCntCount(3);
  given.MTInBuffSizeON = true;
  given.MTInBuffSize = 5;
  TMTEParams q(given, host);
  EXPECT_EQ(q.ThreadCount(), 3);
  EXPECT_EQ(q.ThreadWorkerCount(), 6);  // twice the threads given
  EXPECT_EQ(q.ThreadWorkerCountDef(), 16);
  EXPECT_EQ(q.BuffSizeInMbDef(), 5);
}

TEST(MTEParams, MemoryLimitIsNeverBelowTwoGigabytes) {
  struct Case {
    uint64_t phys;
    int64_t limit;
  };
  const Case cases[] = {{1500000000ULL, 2147483648LL}, {0, 2147483648LL}, {4 * kGB, 3000000000LL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phys);
    const TMTEEnvironment host = Host(8, c.phys);
    TAppParams none;
    TMTEParams p(none, host);
    p.Fit(PlainOperation());
    EXPECT_EQ(p.MemoryLimit(), c.limit);
  }
}

TEST(MTEParams, FitsBuffersByTheRulesOfTheOperation) {
  struct Case {
    const char* name;
    bool join;
    int64_t errorLimit;
    int64_t largestFile;
    int32_t in, out, log;
  };
  const Case cases[] = {
      // Output grows by tenths until it is one and a half inputs.
      {"general, no limit", false, 0, 0, 16, 24, 16},
      // Files smaller than the first output size stop the growth at once.
      {"general, small files", false, 0, 1000, 16, 16, 16},
      // A limit of 1 asks 100,000 bytes, raised to the minimum of 10 MB.
      {"general, limit 1", false, 1, 0, 16, 24, 10},
      // The join rule keeps the 100,000 bytes: 1 MB.
      {"join, limit 1", true, 1, 0, 20, 20, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TMTEEnvironment host = Host(8, 16 * kGB);
    TAppParams none;
    TMTEParams p(none, host);
    TMTEFitInput in = PlainOperation();
    in.IsJoin = c.join;
    in.ErrorLimit = c.errorLimit;
    in.LargestFileSize = c.largestFile;
    p.Fit(in);
    EXPECT_EQ(p.BuffSizeInMb(), c.in);
    EXPECT_EQ(p.BuffSizeOutMb(), c.out);
    EXPECT_EQ(p.BuffSizeLogMb(), c.log);
    EXPECT_EQ(p.ThreadWorkerCount(), 16);
  }
}

TEST(MTEParams, LowersWorkersUntilTheBuffersFitAndRestoresThem) {
  const TMTEEnvironment host = Host(8, 1 * kGB);  // the limit is 2,147,483,648 bytes
  TAppParams none;
  TMTEParams p(none, host);
  TCapturedLog log;
  p.Fit(PlainOperation());
  // One worker takes 15,721,440 fixed and 128,000,000 of buffers: 14 fit.
  EXPECT_EQ(p.ThreadWorkerCount(), 14);
  EXPECT_EQ(p.ThreadCount(), 8);
  EXPECT_TRUE(p.IsShortedThreadWorkerCount());
  EXPECT_FALSE(p.IsShortedThreadCount());
  EXPECT_FALSE(p.IsAutofThreadWorkerCount());
  EXPECT_TRUE(log.Has("Количество обработчиков блоков данных уменьшено на 1 и составляет 14"));
  EXPECT_TRUE(log.Has("Буферы подобраны:\r\n\tINN: 16\r\n\tOUT: "));
  p.RestoreThreadsCount();
  EXPECT_EQ(p.ThreadWorkerCount(), 16);
  EXPECT_FALSE(p.IsShortedThreadWorkerCount());
  EXPECT_TRUE(p.IsAutofThreadWorkerCount());
}

// The notice about a lowered count the user gave is a confirmation that
// closes itself after 30 seconds: it never holds a run nobody watches.
TEST(MTEParams, ALoweredGivenWorkerCountIsNoticedOnceByATimedConfirmation) {
  const TMTEEnvironment host = Host(8, 1 * kGB);
  TAppParams given;
  given.MTWorkersCntON = true;
  given.SetMTWorkersCntCount(16);
  TMTEParams p(given, host);
  TRecordingDialogs window(mrOk);
  TCapturedLog log;
  p.Fit(PlainOperation());
  p.Fit(PlainOperation());
  ASSERT_EQ(window.Shown.size(), 1u);
  EXPECT_EQ(window.Shown[0].Caption, "Внимание");
  EXPECT_EQ(window.Shown[0].Kind, tmkConfirmation);
  EXPECT_EQ(window.Shown[0].Buttons, tbOk);
  EXPECT_EQ(window.Shown[0].TimeoutSeconds, 30);
  EXPECT_NE(window.Shown[0].Text.find("Указано - 16, расчитано - 14"), std::string::npos) << window.Shown[0].Text;
}

// XSD validation reads with as many threads as the session's settings give:
// a count set there holds unless the count is automatic; a count on the
// command line holds over both.
TEST(MTEParams, XsdValidationTakesTheThreadCountOfTheSessionsSettings) {
  TAppParams none;
  TMTEParams settings(none, Host(8, 16 * kGB));
  settings.SetThreadCount(3);
  testing::TTestRun run;
  run.Services().MTE = &settings;
  TMDEOperation op;
  TMDOMetadata md{GetAppParams()};
  TLogger2 logger;
  TOperXsdHost host(op, md, logger, run);
  settings.SetIsAutoThreadCount(false);
  EXPECT_EQ(host.ThreadLimit(), 3);
  settings.SetIsAutoThreadCount(true);
  EXPECT_EQ(host.ThreadLimit(), settings.ThreadCountDef());
  run.Params().SetMThreadsCntCount(5);
  EXPECT_EQ(host.ThreadLimit(), 5);
  EXPECT_EQ(GetAppParams().MThreadsCntCount(), 0) << "the run's own count";
}

TEST(MTEParams, FailsWhenNotEvenOneWorkerFits) {
  const TMTEEnvironment host = Host(2, 1 * kGB);
  TAppParams none;
  TMTEParams p(none, host);
  TMTEFitInput in = PlainOperation();
  in.DataSetCount = 1000;  // 80 GB of output buffers per worker
  TCapturedLog log;
  EXPECT_EQ(ErrorOf([&] { p.Fit(in); }),
            "Процедура контроля завершена с ошибкой. Не удалось подборать размеры расчетных буферов.");
  EXPECT_EQ(p.ThreadWorkerCount(), 1);
  EXPECT_EQ(p.ThreadCount(), 1);
  EXPECT_TRUE(p.IsShortedThreadCount());
  EXPECT_TRUE(log.Has("Количество рабочих потоков уменьшено на 1 и составляет 1"));
  EXPECT_TRUE(log.Has("Не удалось подборать размеры расчетных буферов при доступной памяти "));

  // The join rule fails when the logger buffers alone exceed a worker's share.
  in.IsJoin = true;
  in.ErrorLimit = 100;
  EXPECT_EQ(ErrorOf([&] { p.Fit(in); }),
            "Процедура контроля завершена с ошибкой. Не удалось подборать размеры расчетных буферов.");
  EXPECT_TRUE(log.Has("Не удалось подобрать размеры расчетных буферов при доступной памяти "));
}

TEST(MTEParams, TestBlockSizeReplacesOnlyTheInputSize) {
  TAppParams none;
  TMTEParams p(none, Host(8, 16 * kGB));
  p.Fit(PlainOperation());
  EXPECT_EQ(p.BuffSizeIn(), 16000000);
  EXPECT_EQ(p.SingleThreadBlockSize(), 16000000);
  TMTEParams small(none, Host(8, 16 * kGB, 4096));
  small.Fit(PlainOperation());
  EXPECT_EQ(small.BuffSizeIn(), 4096);
  EXPECT_EQ(small.SingleThreadBlockSize(), 4096);
  EXPECT_EQ(small.BuffSizeOut(), 24000000);
  EXPECT_EQ(p.BuffSizeIn(), 16000000) << "settings share nothing";
}

// Two settings objects in one process, each with its own machine, project
// flags and parameters, as two sessions have them: neither sees the other's.
TEST(MTEParams, TwoSettingsObjectsShareNothing) {
  TAppParams first, second;
  second.MThreadsCntON = true;
  second.SetMThreadsCntCount(3);
  TMTEEnvironment own = Host(8, 1 * kGB);
  own.ProjectAutoFlags = [](bool& threads, bool& workers) {
    threads = workers = false;
    return true;
  };
  TMTEParams a(first, own);
  TMTEParams b(second, Host(4, 16 * kGB));
  EXPECT_EQ(a.SysCoreCount(), 8);
  EXPECT_EQ(b.SysCoreCount(), 4);
  EXPECT_EQ(a.ThreadCount(), 8);
  EXPECT_EQ(b.ThreadCount(), 3);
  TCapturedLog log;
  TMTEFitInput in = PlainOperation();
  a.Fit(in);  // 1 GB: the workers are lowered
  b.Fit(in);
  ASSERT_TRUE(a.IsShortedThreadWorkerCount());
  EXPECT_FALSE(b.IsShortedThreadWorkerCount());
  a.RestoreThreadsCount();
  b.RestoreThreadsCount();
  EXPECT_FALSE(a.IsAutofThreadWorkerCount()) << "a's project keeps its own choice";
  EXPECT_TRUE(b.IsAutofThreadWorkerCount());
  EXPECT_EQ(b.ThreadWorkerCount(), 6);
}

}  // namespace
}  // namespace zavek
