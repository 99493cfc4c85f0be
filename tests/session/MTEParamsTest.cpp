#include "session/MTEParams.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace zavek {
namespace {

constexpr uint64_t kGB = 1000000000ULL;

// Installs the machine the settings see while it lives.
class TFakeHost {
 public:
  TFakeHost(int32_t cores, uint64_t phys) {
    SetMTEHostSource([=] { return TMTEHostFacts{cores, phys, phys}; });
  }
  ~TFakeHost() { SetMTEHostSource(nullptr); }
};

TMTEFitInput PlainOperation() {
  TMTEFitInput in;
  in.DataSetCount = 1;
  in.DataSetKOCount = 1;
  in.AppMode = apmZAVEKOLM;  // output factor 1.0
  in.ErrorLimit = 0;
  return in;
}

TEST(MTEParams, StartsFromTheMachineAndTheRunParameters) {
  TFakeHost host(8, 16 * kGB);
  TAppParams none;
  TMTEParams p(none);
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
  TMTEParams q(given);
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
    TFakeHost host(8, c.phys);
    TAppParams none;
    TMTEParams p(none);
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
    TFakeHost host(8, 16 * kGB);
    TAppParams none;
    TMTEParams p(none);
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
  TFakeHost host(8, 1 * kGB);  // the limit is 2,147,483,648 bytes
  TAppParams none;
  TMTEParams p(none);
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

TEST(MTEParams, FailsWhenNotEvenOneWorkerFits) {
  TFakeHost host(2, 1 * kGB);
  TAppParams none;
  TMTEParams p(none);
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
  TFakeHost host(8, 16 * kGB);
  TAppParams none;
  TMTEParams p(none);
  p.Fit(PlainOperation());
  EXPECT_EQ(p.BuffSizeIn(), 16000000);
  EXPECT_EQ(SingleThreadBlockSize(), 16000000);
  SetMTETestBlockSize(4096);
  EXPECT_EQ(p.BuffSizeIn(), 4096);
  EXPECT_EQ(SingleThreadBlockSize(), 4096);
  EXPECT_EQ(p.BuffSizeOut(), 24000000);
  SetMTETestBlockSize(0);
  EXPECT_EQ(p.BuffSizeIn(), 16000000);
}

}  // namespace
}  // namespace zavek
