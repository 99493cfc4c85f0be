/*
 * Carries a project's thread settings to and from a run's pipeline settings through a TMTEValues
 * copy. Coming in, ProgramMTEValues reads the pipeline and InitMTEParams copies the result whole.
 * Going out, SaveMTEParams edits a fresh copy and ApplyProgramMTEValues passes it to the setters;
 * both send the flags unconditionally and a number only when its flag is off.
 */
#include "project/SessionParamsMTE.h"

#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "session/MTEParams.h"

namespace zavek {

namespace {
// The cast makes the remainder non-negative, so the shift stays within 0..31: Index 33 gives bit
// 1, and -1 gives bit 31.
uint32_t BitOf(int Index) { return 1u << (static_cast<unsigned>(Index) % 32u); }
}  // namespace

bool TMDSessionPatamsMTE::GetBit(int32_t Mask, int Index) { return (static_cast<uint32_t>(Mask) & BitOf(Index)) != 0; }

void TMDSessionPatamsMTE::SetBit(int32_t& Mask, int Index, bool Value) {
  // Bit 31 is the sign of the mask, so the work is done unsigned: setting it in 0 gives
  // -2147483648, and clearing bit 0 of the initial -1 leaves -2.
  uint32_t m = static_cast<uint32_t>(Mask);
  m = Value ? (m | BitOf(Index)) : (m & ~BitOf(Index));
  Mask = static_cast<int32_t>(m);
}

bool TMDSessionPatamsMTE::IsDefaultValue() const {
// Each list entry expands to one more && term after the leading true, so a setting added to the
// lists is tested here without further edits.
#define ZAVEK_MTE_IS_FLAG(N) &&N
#define ZAVEK_MTE_IS_NUMBER(N) &&N == -1
  return true ZAVEK_MTE_FLAGS(ZAVEK_MTE_IS_FLAG) ZAVEK_MTE_NUMBERS(ZAVEK_MTE_IS_NUMBER);
#undef ZAVEK_MTE_IS_FLAG
#undef ZAVEK_MTE_IS_NUMBER
}

void TMDSessionPatamsMTE::InitMTEParams(const TMTEValues& Params) {
#define ZAVEK_MTE_COPY(N) N = Params.N;
  ZAVEK_MTE_FLAGS(ZAVEK_MTE_COPY)
  ZAVEK_MTE_NUMBERS(ZAVEK_MTE_COPY)
#undef ZAVEK_MTE_COPY
}

void TMDSessionPatamsMTE::SaveMTEParams(TMTEValues& Params) {
  // Filling comes first, or the default object's flags, all on, would replace those in Params.
  // With IsAutoThreadCount off and ThreadCount 4 in Params, the object takes over both and writes
  // the same back.
  if (IsDefaultValue()) InitMTEParams(Params);
  Params.IsAutoThreadCount = IsAutoThreadCount;
  Params.IsAutofThreadWorkerCount = IsAutofThreadWorkerCount;
  Params.IsAutofBuffSizeInMb = IsAutofBuffSizeInMb;
  Params.IsAutofMTWTCpuAffMask = IsAutofMTWTCpuAffMask;
  Params.IsAutofMTSTCpuAffMask = IsAutofMTSTCpuAffMask;
  if (!IsAutoThreadCount) Params.ThreadCount = ThreadCount;
  if (!IsAutofThreadWorkerCount) Params.ThreadWorkerCount = ThreadWorkerCount;
  if (!IsAutofBuffSizeInMb) Params.BuffSizeInMb = BuffSizeInMb;
  if (!IsAutofMTWTCpuAffMask) Params.MTWTCpuAffMask = MTWTCpuAffMask;
  if (!IsAutofMTSTCpuAffMask) Params.MTSTCpuAffMask = MTSTCpuAffMask;
}

TMTEValues ProgramMTEValues(const TMTEParams& p) {
  TMTEValues v;
  v.IsAutoThreadCount = p.IsAutoThreadCount();
  v.IsAutofThreadWorkerCount = p.IsAutofThreadWorkerCount();
  v.IsAutofBuffSizeInMb = p.IsAutofBuffSizeInMb();
  v.IsAutofMTWTCpuAffMask = p.IsAutofMTWTCpuAffMask();
  v.IsAutofMTSTCpuAffMask = p.IsAutofMTSTCpuAffMask();
  v.SysCoreCount = p.SysCoreCount();
  v.ThreadCount = p.ThreadCountDef();
  v.ThreadWorkerCount = p.ThreadWorkerCountDef();
  v.BuffSizeInMb = p.BuffSizeInMbDef();
  v.MTWTCpuAffMask = p.MTWTCpuAffMask();
  v.MTSTCpuAffMask = p.MTSTCpuAffMask();
  v.ThreadCountMin = p.ThreadCountMin();
  v.ThreadCountMax = p.ThreadCountMax();
  v.ThreadWorkerCountMin = p.ThreadWorkerCountMin();
  v.ThreadWorkerCountMax = p.ThreadWorkerCountMax();
  v.BuffSizeInMbMin = p.BuffSizeInMbMin();
  v.BuffSizeInMbMax = p.BuffSizeInMbMax();
  return v;
}

void ApplyProgramMTEValues(const TMTEValues& v, TMTEParams& p) {
  p.SetIsAutoThreadCount(v.IsAutoThreadCount);
  p.SetIsAutofThreadWorkerCount(v.IsAutofThreadWorkerCount);
  p.SetIsAutofBuffSizeInMb(v.IsAutofBuffSizeInMb);
  p.SetIsAutofMTWTCpuAffMask(v.IsAutofMTWTCpuAffMask);
  p.SetIsAutofMTSTCpuAffMask(v.IsAutofMTSTCpuAffMask);
  if (!v.IsAutoThreadCount) p.SetThreadCount(v.ThreadCount);
  if (!v.IsAutofThreadWorkerCount) p.SetThreadWorkerCount(v.ThreadWorkerCount);
  if (!v.IsAutofBuffSizeInMb) p.SetBuffSizeInMb(v.BuffSizeInMb);
  if (!v.IsAutofMTWTCpuAffMask) p.SetMTWTCpuAffMask(v.MTWTCpuAffMask);
  if (!v.IsAutofMTSTCpuAffMask) p.SetMTSTCpuAffMask(v.MTSTCpuAffMask);
}

void InitFromProgramMTE(TMDSessionPatamsMTE& Settings, const TMTEParams& Pipeline) {
  Settings.InitMTEParams(ProgramMTEValues(Pipeline));
}

void SaveToProgramMTE(TMDSessionPatamsMTE& Settings, TMTEParams& Pipeline) {
  // Starting from the pipeline's own values gives a default Settings something to be filled from;
  // that filling is why Settings isn't const.
  TMTEValues v = ProgramMTEValues(Pipeline);
  Settings.SaveMTEParams(v);
  ApplyProgramMTEValues(v, Pipeline);
}

bool CurrentProjectMTEAutoFlags(bool& autoThreadCount, bool& autoWorkerCount) {
  TMDProject* project = CurrentProject();
  // The references stay untouched on false, so the caller's own values remain.
  if (!project || project->SessionPatamsMTE().IsDefaultValue()) return false;
  autoThreadCount = project->SessionPatamsMTE().IsAutoThreadCount;
  autoWorkerCount = project->SessionPatamsMTE().IsAutofThreadWorkerCount;
  return true;
}

struct TMDSessionPatamsMTEAccess {
  using A = TMDSessionPatamsMTE;
#define ZAVEK_MTE_PROP(N) SyProp<&A::N>(#N),
  // The field's own name becomes the property name, so renaming a field also renames its property.
  static constexpr TSyPropInfo kProps[] = {ZAVEK_MTE_FLAGS(ZAVEK_MTE_PROP) ZAVEK_MTE_NUMBERS(ZAVEK_MTE_PROP)};
#undef ZAVEK_MTE_PROP
};

constinit const TSyClassInfo TMDSessionPatamsMTE::ClassInfo =
    SyClassInfo<TMDSessionPatamsMTE, TMDObj>("TMDSessionPatamsMTE", TMDSessionPatamsMTEAccess::kProps);

}  // namespace zavek
