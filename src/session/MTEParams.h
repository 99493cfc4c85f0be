#pragma once
// The settings of the multi-threaded block pipeline: how many computing
// threads run, how many block workers (each with its own input, output and
// logger buffers) exist, how large those buffers are and which cores the
// threads may use. They start from the machine (cores, free memory) and the
// run parameters; before each multi-threaded operation Init fits the buffers
// into the memory there is, lowering the worker and thread counts until they
// fit. Buffer sizes are megabytes of 1,000,000 bytes.
//
//   TMTEParams p(run.Params(), environment);   // a session's own settings
//   p.RestoreThreadsCount();
//   p.Init(&metadata, &operation);           // raises when nothing fits
//   worker.Allocate(p.BuffSizeIn(), p.BuffSizeOut(), p.BuffSizeLog());
//
// What the settings read outside the run parameters (the machine, the
// current project) comes in their environment, so that two settings objects
// never share anything; the program makes its one at start-up.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "services/AppParams.h"

namespace zavek {

class TMDOMetadata;
class TMDEOperation;

// What the settings read of the machine.
struct TMTEHostFacts {
  int32_t CoreCount = 1;
  uint64_t AvailablePhysicalMem = 0;
  uint64_t AvailableVirtualMem = 0;
};
using TMTEHostSource = std::function<TMTEHostFacts()>;

// Whether the current project keeps its own automatic-count flags. Returns
// false when there is no project or its pipeline settings are the defaults.
using TMTEProjectAutoFlags = std::function<bool(bool& autoThreadCount, bool& autoWorkerCount)>;

// Everything the settings read besides the run parameters.
struct TMTEEnvironment {
  // Empty: the machine's own facts; tests give a machine of their own.
  TMTEHostSource Host;
  // Empty: no project keeps flags of its own.
  TMTEProjectAutoFlags ProjectAutoFlags;
  // Test-only: when above 0, the input buffer (and so the block) of the
  // pipeline and of the single-threaded run is this many bytes instead of
  // the fitted or the fixed size, so that multi-block runs need only small
  // files.
  int32_t TestBlockSize = 0;
};

// What the fitting needs to know of the operation about to run.
struct TMTEFitInput {
  bool IsJoin = false;
  int32_t DataSetCount = 0;       // run-time data sets written
  int32_t DataSetKOCount = 0;     // external data sets read
  int64_t LargestFileSize = 0;    // of the first external data set's files; 0 without one
  bool CurrentFileIsText = false; // the first external data set's current file is delimited text
  bool SingleBytePage = true;     // the first data set's code page is windows-1251 or cp866
  int64_t ErrorLimit = 0;         // of the operation modes
  int32_t IndexCount = 0;         // run-time indexes of the first external data set
  TAppMode AppMode = apmZAVEKKO;
};
TMTEFitInput MTEFitInputOf(TMDOMetadata& metadata, TMDEOperation& operation);

// Per-worker fixed cost of the fitting, besides its buffers.
inline constexpr int64_t kMTEWorkerFixedCost = 3100000 + 12621440;
// The buffer size the fitting starts from and the single-threaded run reads.
inline constexpr int64_t kMTEBaseBlockSize = 16000000;

class TMTEParams {
 public:
  explicit TMTEParams(const TAppParams& params, TMTEEnvironment environment = {});
  TMTEParams(const TMTEParams&) = delete;
  TMTEParams& operator=(const TMTEParams&) = delete;

  // Fits the buffers for the operation; raises "Процедура контроля
  // завершена с ошибкой. Не удалось подборать размеры расчетных буферов."
  // when even one worker cannot fit.
  void Init(TMDOMetadata* metadata, TMDEOperation* operation);
  // The same over an explicit description of the operation.
  void Fit(const TMTEFitInput& input);
  // Undoes the lowering of the last fitting.
  void RestoreThreadsCount();
  void RefreshAvailableMem();
  // The facts of the machine the settings were given.
  TMTEHostFacts HostFacts() const;
  // The test block size of the environment; 0 without one.
  int32_t TestBlockSize() const { return std::max(FEnvironment.TestBlockSize, 0); }
  // The block size of the single-threaded run: 16,000,000 bytes unless a
  // test block size is set.
  int32_t SingleThreadBlockSize() const {
    return TestBlockSize() > 0 ? TestBlockSize() : static_cast<int32_t>(kMTEBaseBlockSize);
  }

  bool IsShortedThreadWorkerCount() const { return fIsShortedThreadWorkerCount; }
  bool IsShortedThreadCount() const { return fIsShortedThreadCount; }
  bool IsAutoThreadCount() const { return fIsAutoThreadCount; }
  void SetIsAutoThreadCount(bool v) { fIsAutoThreadCount = v; }
  bool IsAutofThreadWorkerCount() const { return fIsAutofThreadWorkerCount; }
  void SetIsAutofThreadWorkerCount(bool v) { fIsAutofThreadWorkerCount = v; }
  bool IsAutofBuffSizeInMb() const { return fIsAutofBuffSizeInMb; }
  void SetIsAutofBuffSizeInMb(bool v) { fIsAutofBuffSizeInMb = v; }
  bool IsAutofMTWTCpuAffMask() const { return fIsAutofMTWTCpuAffMask; }
  void SetIsAutofMTWTCpuAffMask(bool v) { fIsAutofMTWTCpuAffMask = v; }
  bool IsAutofMTSTCpuAffMask() const { return fIsAutofMTSTCpuAffMask; }
  void SetIsAutofMTSTCpuAffMask(bool v) { fIsAutofMTSTCpuAffMask = v; }

  int32_t SysCoreCount() const { return FSysCoreCount; }
  uint64_t AvailablePhysicalMem() const { return FAvailablePhysicalMem; }
  uint64_t AvailableVirtualMem() const { return FAvailableVirtualMem; }
  int32_t ThreadCountDef() const { return FThreadCountDef; }
  int32_t ThreadWorkerCountDef() const { return FThreadWorkerCountDef; }
  // The set input size when there is one, else 32.
  int32_t BuffSizeInMbDef() const { return FBuffSizeInMb != 0 ? FBuffSizeInMb : FBuffSizeInMbDef; }

  int32_t ThreadCount() const { return FThreadCount; }
  void SetThreadCount(int32_t v) { FThreadCount = v; }
  int32_t ThreadWorkerCount() const { return FThreadWorkerCount; }
  void SetThreadWorkerCount(int32_t v) { FThreadWorkerCount = v; }
  int32_t BuffSizeInMb() const { return FBuffSizeInMb; }
  void SetBuffSizeInMb(int32_t v) { FBuffSizeInMb = v; }
  int32_t BuffSizeOutMb() const { return FBuffSizeOutMb; }
  int32_t BuffSizeLogMb() const { return FBuffSizeLogMb; }
  int32_t MTWTCpuAffMask() const { return FMTWTCpuAffMask; }
  void SetMTWTCpuAffMask(int32_t v) { FMTWTCpuAffMask = v; }
  int32_t MTSTCpuAffMask() const { return FMTSTCpuAffMask; }
  void SetMTSTCpuAffMask(int32_t v) { FMTSTCpuAffMask = v; }

  int32_t ThreadCountMin() const { return FThreadCountMin; }
  int32_t ThreadCountMax() const { return FThreadCountMax; }
  int32_t ThreadWorkerCountMin() const { return FThreadWorkerCountMin; }
  int32_t ThreadWorkerCountMax() const { return FThreadWorkerCountMax; }
  int32_t BuffSizeInMbMin() const { return FBuffSizeInMbMin; }
  int32_t BuffSizeInMbMax() const { return FBuffSizeInMbMax; }

  // Bytes; the input size is the test block size when one is set.
  int64_t BuffSizeIn() const;
  int64_t BuffSizeOut() const { return int64_t{FBuffSizeOutMb} * 1000000; }
  int64_t BuffSizeLog() const { return int64_t{FBuffSizeLogMb} * 1000000; }
  // One worker's buffers: one input, three output and three logger buffers.
  int32_t BuffSizeSumMb() const { return FBuffSizeInMb + 3 * FBuffSizeOutMb + 3 * FBuffSizeLogMb; }
  int64_t AllBuffSizeSumMb() const { return int64_t{BuffSizeSumMb()} * FThreadWorkerCount; }

  // The memory limit of the last fitting (bytes) and its available memory.
  int64_t MemoryLimit() const { return FMemoryLimit; }
  int64_t LastAvailableForBuffers() const { return FLastAvail; }

  TMDOMetadata* Metadata() const { return FMDOMetadata; }
  TMDEOperation* Operation() const { return FMDEOperation; }

 private:
  bool FitGeneral(const TMTEFitInput& in);
  bool FitJoin(const TMTEFitInput& in);
  bool Fits(int64_t avail, int64_t in, int64_t out, int64_t log, const TMTEFitInput& input) const;
  void ShowShortedMessage();

  const TAppParams& FParams;
  const TMTEEnvironment FEnvironment;
  bool fNeedThreadCountMessage = true;
  bool fIsShortedThreadWorkerCount = false;
  bool fIsShortedThreadCount = false;
  bool fIsAutoThreadCount = true;
  bool fIsAutofThreadWorkerCount = true;
  bool fIsAutofBuffSizeInMb = true;
  bool fIsAutofMTWTCpuAffMask = true;
  bool fIsAutofMTSTCpuAffMask = true;
  int32_t FSysCoreCount = 1;
  uint64_t FAvailablePhysicalMem = 0;
  uint64_t FAvailableVirtualMem = 0;
  int32_t FThreadCountDef = 1;
  int32_t FThreadWorkerCountDef = 2;
  int32_t FBuffSizeInMbDef = 32;
  int32_t FThreadCount = 1;
  int32_t FThreadWorkerCount = 2;
  int32_t FBuffSizeInMb = 0;
  int32_t FBuffSizeOutMb = 0;
  int32_t FBuffSizeLogMb = 0;
  int32_t FMTWTCpuAffMask = 0;
  int32_t FMTSTCpuAffMask = 0;
  int32_t FThreadCountMin = 1;
  int32_t FThreadCountMax = 4;
  int32_t FThreadWorkerCountMin = 1;
  int32_t FThreadWorkerCountMax = 8;
  int32_t FBuffSizeInMbMin = 1;
  int32_t FBuffSizeInMbMax = 64;
  int64_t FMemoryLimit = 0;
  int64_t FLastAvail = 0;
  TMDOMetadata* FMDOMetadata = nullptr;
  TMDEOperation* FMDEOperation = nullptr;
};

// The pipeline settings of a run, made anew when its parameters change, so
// that every holder of the slot reads the settings as they now stand. The
// program's slot is start-up's (made there in the program's environment);
// a run of its own has a slot of its own. Made on first use over the
// parameters given, with the machine's facts and no project.
class TMTESettingsSlot {
 public:
  TMTEParams& Get(const TAppParams& Params);
  void Renew(const TAppParams& Params, TMTEEnvironment Environment = {});

 private:
  std::mutex FLock;
  std::unique_ptr<TMTEParams> FSettings;
};

}  // namespace zavek
