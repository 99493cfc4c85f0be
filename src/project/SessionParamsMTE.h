#pragma once
// The multithreading settings a user chose for the sessions of a project,
// saved with the project. The process-wide thread settings compute the
// automatic values; this object copies them and writes the user's choices
// back before a run. It reaches them through TMTEValues, a plain copy that
// the session side fills from and applies to its own settings object.
#include <cstdint>

#include "vocabulary/MDObj.h"

namespace zavek {

class TMTEParams;

// The settings, each with its value in the default state: five flags, then
// the numbers.
#define ZAVEK_MTE_FLAGS(X) \
  X(IsAutoThreadCount) X(IsAutofThreadWorkerCount) X(IsAutofBuffSizeInMb) X(IsAutofMTWTCpuAffMask) X(IsAutofMTSTCpuAffMask)
#define ZAVEK_MTE_NUMBERS(X)                                                                                   \
  X(SysCoreCount) X(ThreadCount) X(ThreadWorkerCount) X(BuffSizeInMb) X(MTWTCpuAffMask) X(MTSTCpuAffMask)     \
  X(ThreadCountMin) X(ThreadCountMax) X(ThreadWorkerCountMin) X(ThreadWorkerCountMax) X(BuffSizeInMbMin) \
  X(BuffSizeInMbMax)

// The fields of the process-wide thread settings that a project reads and
// writes. Read, ThreadCount, ThreadWorkerCount and BuffSizeInMb are the
// computed defaults; written, the counts in force.
struct TMTEValues {
#define ZAVEK_MTE_FLAG(N) bool N = true;
#define ZAVEK_MTE_NUMBER(N) int32_t N = -1;
  ZAVEK_MTE_FLAGS(ZAVEK_MTE_FLAG)
  ZAVEK_MTE_NUMBERS(ZAVEK_MTE_NUMBER)
};

class TMDSessionPatamsMTE : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // Every flag on and every number -1.
  bool IsDefaultValue() const;
  void InitMTEParams(const TMTEValues& Params);
  // A default object is filled from Params first; then the flags, and each
  // value whose flag is off, go into Params.
  void SaveMTEParams(TMTEValues& Params);

  // Bit (Index mod 32) of a mask.
  bool GetItemMTWTCpuAffMask(int Index) const { return GetBit(MTWTCpuAffMask, Index); }
  void SetItemMTWTCpuAffMask(int Index, bool Value) { SetBit(MTWTCpuAffMask, Index, Value); }
  bool GetItemMTSTCpuAffMask(int Index) const { return GetBit(MTSTCpuAffMask, Index); }
  void SetItemMTSTCpuAffMask(int Index, bool Value) { SetBit(MTSTCpuAffMask, Index, Value); }

  ZAVEK_MTE_FLAGS(ZAVEK_MTE_FLAG)
  ZAVEK_MTE_NUMBERS(ZAVEK_MTE_NUMBER)
#undef ZAVEK_MTE_FLAG
#undef ZAVEK_MTE_NUMBER

 private:
  friend struct TMDSessionPatamsMTEAccess;
  static bool GetBit(int32_t Mask, int Index);
  static void SetBit(int32_t& Mask, int Index, bool Value);
};

// A run's pipeline settings as a project reads them: the flags, the core
// count, the computed default counts and buffer size, the masks and the
// bounds.
TMTEValues ProgramMTEValues(const TMTEParams& Pipeline);
// The flags, and each value whose flag is off, go into the run's pipeline
// settings; a value whose flag is on stays theirs.
void ApplyProgramMTEValues(const TMTEValues& Values, TMTEParams& Pipeline);
// A project's settings taken from, or written into, the run's pipeline
// settings.
void InitFromProgramMTE(TMDSessionPatamsMTE& Settings, const TMTEParams& Pipeline);
void SaveToProgramMTE(TMDSessionPatamsMTE& Settings, TMTEParams& Pipeline);
// The current project's own automatic-count flags; false when there is no
// project or its settings are the defaults. The program's pipeline settings
// restore their automatic counts by them (start-up puts it into their
// environment).
bool CurrentProjectMTEAutoFlags(bool& autoThreadCount, bool& autoWorkerCount);

}  // namespace zavek
