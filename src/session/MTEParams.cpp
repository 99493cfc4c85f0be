/*
 * Sizes the block pipeline to the memory at hand. The constructor takes the counts from the run
 * parameters or the core count; Init condenses the operation through MTEFitInputOf and passes it
 * to Fit, which tries FitJoin or FitGeneral and lowers the counts after a failure. Both fittings
 * judge sizes by the formula in Fits and leave them in the buffer size fields. Lowered counts
 * persist until RestoreThreadsCount, so it belongs before the next Init. TMTESettingsSlot holds
 * one such object and swaps it under a lock.
 */
#include "session/MTEParams.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "Common/system/SystemInfo.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/HostInfo.h"
#include "platform/StrFormat.h"
#include "runtime/MDEOperation.h"
#include "services/Dialogs.h"
#include "services/SharedHelpers.h"
#include "services/ZavekLog.h"
#include "session/SessionSeams.h"

namespace zavek {

namespace {

TMTEHostFacts MachineFacts() {
  TMTEHostFacts f;
  f.CoreCount = ProcessorCount();
  f.AvailablePhysicalMem = FreePhysMemory();
  f.AvailableVirtualMem = FreeVirtualMemory();
  return f;
}

// The byte size in megabytes, at least 1.
int32_t SizeInMb(int64_t bytes) { return static_cast<int32_t>(std::max<int64_t>(bytes / 1000000, 1)); }

// Round to nearest, halves to even, as the fitting's factors were chosen for.
int64_t RoundEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

constexpr int64_t kMinMemoryLimit = 2147483648LL;
constexpr int64_t kJoinIndexCostPerWorker = 1660720;
constexpr int64_t kJoinIndexCost = 1310720;
constexpr int64_t kJoinInCap = 20000000;
// A floor for the logger buffer in FitGeneral when an error limit is set, but a ceiling in
// FitJoin.
constexpr int64_t kLogBuffMin = 10000000;

}  // namespace

// Files, indexes and code page come from the first set of each kind; when it is absent, the
// defaults of TMTEFitInput stand.
TMTEFitInput MTEFitInputOf(TMDOMetadata& metadata, TMDEOperation& operation) {
  TMTEFitInput in;
  in.IsJoin = operation.TypeOperation() == toJOIN;
  in.DataSetCount = operation.DataSets().Count();
  in.DataSetKOCount = operation.DataSetsKO().Count();
  if (TMDEDataSetKO* ko = operation.DataSetsKO().Items(0)) {
    for (int32_t i = 0; i < ko->Files.Count(); ++i)
      in.LargestFileSize = std::max(in.LargestFileSize, ko->Files[i]->Attrs()->FileSize);
    if (ko->FileIndex() >= 0 && ko->FileIndex() < ko->Files.Count())
      in.CurrentFileIsText = ko->Files[ko->FileIndex()]->Attrs()->FileFmt() == ffTXT;
    in.IndexCount = ko->BIndexesCount();
  }
  if (in.DataSetCount > 0) {
    const TMDEDataSet* ds = operation.DataSets().Items(0);
    if (ds->DataSet) in.SingleBytePage = ds->DataSet->PageCode == pcWIN1251 || ds->DataSet->PageCode == pcDOS866;
  }
  in.ErrorLimit = metadata.OperationModes().ErrorLimit;
  in.AppMode = metadata.SessionParams().AppMode;
  return in;
}

// Keeps a reference to params, read again in RestoreThreadsCount and ShowShortedMessage, so they
// must outlive this object. On 8 cores with nothing set there are 8 threads and 16 workers, with
// upper bounds of 32 and 64. An unset input size stays 0.
TMTEParams::TMTEParams(const TAppParams& params, TMTEEnvironment environment)
    : FParams(params), FEnvironment(std::move(environment)) {
  RefreshAvailableMem();
  FSysCoreCount = std::max(HostFacts().CoreCount, 1);
  FThreadCountDef = FSysCoreCount;
  FBuffSizeInMbDef = 32;
  FThreadCount = params.MThreadsCntON ? params.MThreadsCntCount() : FThreadCountDef;
  FThreadWorkerCount = params.MTWorkersCntON ? params.MTWorkersCntCount() : 2 * FThreadCount;
  FThreadWorkerCountDef = 2 * FThreadCountDef;
  FBuffSizeInMb = params.MTInBuffSizeON ? params.MTInBuffSize : 0;
  FMTWTCpuAffMask = params.MTWTCpuAffMask;
  FMTSTCpuAffMask = params.MTSTCpuAffMask;
  FThreadCountMin = 1;
  FThreadCountMax = 4 * FThreadCountDef;
  FThreadWorkerCountMin = 1;
  FThreadWorkerCountMax = 4 * FThreadWorkerCountDef;
  FBuffSizeInMbMin = 1;
  FBuffSizeInMbMax = 64;
}

TMTEHostFacts TMTEParams::HostFacts() const { return FEnvironment.Host ? FEnvironment.Host() : MachineFacts(); }

void TMTEParams::RefreshAvailableMem() {
  const TMTEHostFacts f = HostFacts();
  FAvailablePhysicalMem = f.AvailablePhysicalMem;
  FAvailableVirtualMem = f.AvailableVirtualMem;
}

int64_t TMTEParams::BuffSizeIn() const {
  return TestBlockSize() > 0 ? TestBlockSize() : int64_t{FBuffSizeInMb} * 1000000;
}

// Only a count that Fit lowered is put back, from the run parameters or the default. Its automatic
// flag returns to the project's own value, or to true when the project keeps none.
void TMTEParams::RestoreThreadsCount() {
  bool projectThreads = true, projectWorkers = true;
  const bool ownFlags =
      FEnvironment.ProjectAutoFlags && FEnvironment.ProjectAutoFlags(projectThreads, projectWorkers);
  if (fIsShortedThreadCount) {
    FThreadCount = FParams.MThreadsCntON ? FParams.MThreadsCntCount() : FThreadCountDef;
    fIsAutoThreadCount = ownFlags ? projectThreads : true;
    fIsShortedThreadCount = false;
  }
  if (fIsShortedThreadWorkerCount) {
    FThreadWorkerCount = FParams.MTWorkersCntON ? FParams.MTWorkersCntCount() : FThreadWorkerCountDef;
    fIsAutofThreadWorkerCount = ownFlags ? projectWorkers : true;
    fIsShortedThreadWorkerCount = false;
  }
}

// One worker needs an input buffer, four output and one logger buffer per data set, and two logger
// buffers per external set. With one set of each kind and 16 MB everywhere that is 16 + 64 + 16 +
// 32 = 128 MB, times the workers. The 128-bit product keeps large sizes from overflowing.
bool TMTEParams::Fits(int64_t avail, int64_t in, int64_t out, int64_t log, const TMTEFitInput& input) const {
  const __int128 need = static_cast<__int128>(FThreadWorkerCount) *
                        (static_cast<__int128>(in) + static_cast<__int128>(input.DataSetCount) * (4 * out + log) +
                         static_cast<__int128>(input.DataSetKOCount) * 2 * log);
  return static_cast<__int128>(avail) >= need;
}

// Raises out in steps while in and log stay fixed. The size fields keep the last sizes that passed
// Fits, and stay 0 when the first try fails.
bool TMTEParams::FitGeneral(const TMTEFitInput& input) {
  FBuffSizeInMb = FBuffSizeOutMb = FBuffSizeLogMb = 0;
  const int64_t W = FThreadWorkerCount;
  const int64_t A = FMemoryLimit - W * kMTEWorkerFixedCost;
  FLastAvail = A;
  const double r = input.CurrentFileIsText ? 1.2 : (input.AppMode != apmZAVEKKO ? 1.0 : 0.5);
  const double q = input.SingleBytePage ? 1.0 : 0.5;
  const int64_t in = RoundEven(q * double(kMTEBaseBlockSize));
  int64_t out = RoundEven(r * double(kMTEBaseBlockSize));
  int64_t log = in;
  if (input.ErrorLimit != 0)
    log = std::max(std::min(ScaleTrunc(input.ErrorLimit, 100000.0), out), kLogBuffMin);
  // q cancels out, so the stop is 24,000,000 either way. With a single-byte page and r = 1.0, out
  // goes 16.0, 17.6, 19.2, 20.8, 22.4 and 24.0 million and ends there, or earlier once it covers
  // the largest file or no longer fits.
  const int64_t outStop = RoundEven(double(in) * 1.5 / q);
  for (int n = 0; Fits(A, in, out, log, input);) {
    FBuffSizeInMb = SizeInMb(in);
    FBuffSizeOutMb = SizeInMb(out);
    FBuffSizeLogMb = SizeInMb(log);
    if ((input.LargestFileSize > 0 && out >= input.LargestFileSize) || out >= outStop) break;
    ++n;
    out = RoundEven(double(in) * (r + n * 0.1));
  }
  if (FBuffSizeInMb > 0 && FBuffSizeOutMb > 0) return true;
  LogMsg(StrFormat("Не удалось подборать размеры расчетных буферов при доступной памяти %s и числе используемых "
                   "ThreadWorker-ров %d.",
                   FormatIntThousandsOrZero(A).c_str(), FThreadWorkerCount));
  return false;
}

// Solves for the input size directly instead of stepping towards it, from 60 percent of what the
// per-worker and per-index costs leave.
bool TMTEParams::FitJoin(const TMTEFitInput& input) {
  FBuffSizeInMb = FBuffSizeOutMb = FBuffSizeLogMb = 0;
  const int64_t W = FThreadWorkerCount;
  const int64_t X = input.IndexCount;
  const int64_t A = RoundEven(
      double(FMemoryLimit - (W * (kMTEWorkerFixedCost + X * kJoinIndexCostPerWorker) + X * kJoinIndexCost)) * 0.6);
  FLastAvail = A;
  const double r = input.CurrentFileIsText ? 1.2 : 1.0;
  const int64_t P = A / W;
  const int64_t D = input.DataSetCount, K = input.DataSetKOCount;
  int64_t in = 0, log = 0;
  // The formula of Fits is turned around for one worker's share P, with out taken as r * in. With
  // an error limit, log is known first; without one it is counted as equal to in: P = 100,000,000,
  // D = 1, K = 2 and r = 1 give 100,000,000 / (5 + 4 + 1) = 10,000,000.
  if (input.ErrorLimit != 0) {
    log = std::min(ScaleTrunc(input.ErrorLimit, 100000.0), kLogBuffMin);
    in = static_cast<int64_t>(std::trunc(double(P - (D + 2 * K) * log) / (4.0 * double(D) * r + 1.0)));
    in = std::min(in, kJoinInCap);
  } else {
    in = static_cast<int64_t>(std::trunc(double(P) / (double(D) * (4.0 * r + 1.0) + double(2 * K) + 1.0)));
    in = std::min(in, kJoinInCap);
    log = std::min(in, kLogBuffMin);
  }
  const int64_t out = input.SingleBytePage ? ScaleTrunc(in, r) : ScaleTrunc(in, 0.5);
  if (in > 0) {
    FBuffSizeInMb = SizeInMb(in);
    FBuffSizeOutMb = SizeInMb(out);
    FBuffSizeLogMb = SizeInMb(log);
  }
  if (FBuffSizeInMb > 0 && FBuffSizeOutMb > 0 && in > 0 && Fits(A, in, out, log, input)) return true;
  LogMsg(StrFormat("Не удалось подобрать размеры расчетных буферов при доступной памяти %s и числе используемых "
                   "ThreadWorker-ров %d.",
                   FormatIntThousandsOrZero(A).c_str(), FThreadWorkerCount));
  return false;
}

void TMTEParams::Init(TMDOMetadata* metadata, TMDEOperation* operation) {
  FMDOMetadata = metadata;
  FMDEOperation = operation;
  Fit(MTEFitInputOf(*metadata, *operation));
}

void TMTEParams::Fit(const TMTEFitInput& input) {
  RefreshAvailableMem();
  // The clamp comes before the cast, since the unsigned figure must fit a signed one.
  FMemoryLimit = ScaleTrunc(static_cast<int64_t>(std::min<uint64_t>(FAvailablePhysicalMem, INT64_MAX)), 0.75);
  if (FMemoryLimit <= kMinMemoryLimit) FMemoryLimit = kMinMemoryLimit;
  LogMsg(StrFormat("Количество ядер %d", FSysCoreCount));
  bool fit = false;
  while (!fit && FThreadCount >= FThreadCountMin) {
    LogMsg("Запуск процедуры подбора размеров расчетных буферов..");
    if (input.IsJoin) {
      LogMsg("Начали расчёт буферов для JOIN", true);
      fit = FitJoin(input);
      LogMsg("Закончили расчёт буферов для JOIN", true);
    } else {
      LogMsg("Начали расчёт буферов");
      fit = FitGeneral(input);
      LogMsg("Закончили расчёт буферов");
    }
    if (fit) break;
    bool lowered = false;
    // Workers go first. From 8 workers and 4 threads the tries run through 7, 6, 5 and 4 workers
    // with 4 threads, then 3 workers pull the threads down to 3. At one worker and one thread
    // nothing is lowered and the loop ends.
    if (FThreadWorkerCount > FThreadWorkerCountMin) {
      --FThreadWorkerCount;
      LogMsg(StrFormat("Количество обработчиков блоков данных уменьшено на 1 и составляет %d", FThreadWorkerCount));
      fIsAutofThreadWorkerCount = false;
      fIsShortedThreadWorkerCount = true;
      lowered = true;
    }
    if (FThreadWorkerCount < FThreadCount) {
      FThreadCount = FThreadWorkerCount;
      LogMsg(StrFormat("Количество рабочих потоков уменьшено на 1 и составляет %d", FThreadCount));
      fIsAutoThreadCount = false;
      fIsShortedThreadCount = true;
      lowered = true;
    }
    if (!lowered) break;
  }
  if (!fit)
    throw Exception("Процедура контроля завершена с ошибкой. Не удалось подборать размеры расчетных буферов.");
  LogMsg(StrFormat("Буферы подобраны:\r\n\tINN: %d\r\n\tOUT: %d\r\n\tLog: %d\r\n", FBuffSizeInMb, FBuffSizeOutMb,
                   FBuffSizeLogMb));
  ShowShortedMessage();
}

// Speaks up only when a count set in the run parameters was lowered, and once per settings object:
// later fittings stay silent.
void TMTEParams::ShowShortedMessage() {
  const bool threadsLowered = FParams.MThreadsCntON && fIsShortedThreadCount;
  const bool workersLowered = FParams.MTWorkersCntON && fIsShortedThreadWorkerCount;
  if (!(threadsLowered || workersLowered) || !fNeedThreadCountMessage) return;
  std::string text = StrFormat(
      "Указанное в параметрах запуска количество обработчиков блоков данных было уменьшено.\r\nУказано - %d, "
      "расчитано - %d",
      FParams.MTWorkersCntCount(), FThreadWorkerCount);
  if (fIsShortedThreadCount)
    text += "\r\n" + StrFormat("Указанное в параметрах запуска количество рабочих потоков было уменьшено.\r\nУказано - "
                               "%d, расчитано - %d",
                               FParams.MThreadsCntCount(), FThreadCount);
  ShowTimedTaskMessage("Внимание", text, tmkConfirmation, tbOk, mrOk, 30);
  fNeedThreadCountMessage = false;
}

// Params matter only on the call that creates the settings; later calls return the existing
// object. The reference is good until the next Renew, which destroys that object.
TMTEParams& TMTESettingsSlot::Get(const TAppParams& Params) {
  std::lock_guard<std::mutex> lock(FLock);
  if (!FSettings) FSettings = std::make_unique<TMTEParams>(Params);
  return *FSettings;
}

// The new settings are built before the lock is taken, so Get does not wait for the machine's
// facts, and an exception while building leaves the old settings in place.
void TMTESettingsSlot::Renew(const TAppParams& Params, TMTEEnvironment Environment) {
  auto next = std::make_unique<TMTEParams>(Params, std::move(Environment));
  std::lock_guard<std::mutex> lock(FLock);
  FSettings = std::move(next);
}

}  // namespace zavek
