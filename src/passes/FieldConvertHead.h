#pragma once
// The plain text course of a field's conversion, in line: the converter's
// entry takes it first, and a pass that converts every field of every
// record takes it at its own call, where the call's frame would cost as
// much as the course. Only the converter and the passes include it.
#include <cstdint>
#include <cstring>

#include "Common/kernel/ValueNormalize.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "passes/FieldConvert.h"
#include "passes/TextBytes16.h"
#include "platform/FormatSettings.h"
#include "runtime/MDEOperation.h"

namespace zavek {

namespace plainspacing {

// IsPlainSpacingShort, in line where a field's text is converted; with
// Ends, also no blank as the first character (a control character there
// fails the test anyway), so that with the last one the sixteen-byte masks
// decide the plain text's ends too. A Stop byte anywhere fails the test
// as well, unless it is a blank (a control character fails it anyway).
// No Stop byte among the Len at P; a blank Stop (NUL: none) stops nothing
// that the spacing test lets pass.
inline bool HoldsNoStop(const char* P, int32_t Len, char Stop) {
  return IsBlankChar(Stop) || std::memchr(P, Stop, static_cast<size_t>(Len)) == nullptr;
}

template <bool Ends = false>
[[gnu::always_inline]] inline bool PlainSpacingShort(const char* P, int32_t Len, char Stop = '\0') {
  if (Len > 32) return IsPlainSpacing(P, Len) && HoldsNoStop(P, Len, Stop);
  if (Len <= 0) return true;
#if defined(__SSE2__)
  // The control characters of sixteen bytes and the stops, and their blanks.
  const __m128i first = LoadText16(P);
  uint32_t blanks = BlankBytes16(first);
  uint32_t stops = ControlBytes16(first);
  // The last sixteen over the first: the bytes both read are the same.
  const int shift = Len > 16 ? Len - 16 : 0;
  const __m128i last = Len > 16 ? LoadText16(P + shift) : first;
  if (Len > 16) {
    blanks |= BlankBytes16(last) << shift;
    stops |= ControlBytes16(last) << shift;
  }
  // A NUL stop (a delimited file's) is a control character already.
  if (Stop != 0) {
    const __m128i stop = _mm_set1_epi8(Stop);
    stops |= static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(first, stop)));
    if (Len > 16) stops |= static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(last, stop))) << shift;
  }
  const uint64_t text = (uint64_t{1} << Len) - 1;
  // The text's blanks with one more behind it (and, with Ends, one in
  // front): a pair in them is a pair of blanks in the text or a blank at
  // its end (or start).
  uint64_t pairs = (blanks & text) | (text + 1);
  if (Ends) pairs = (pairs << 1) | 1;
  return ((stops & text) | (pairs & (pairs >> 1))) == 0;
#else
  return (!Ends || !IsBlankChar(P[0])) && IsPlainSpacing(P, Len) && HoldsNoStop(P, Len, Stop);
#endif
}

}  // namespace plainspacing

inline void TKOFieldConverter::ControlStepByKO() {
  if (fEnv.StepOperation)
    fEnv.StepOperation->SetControlTehnologyStep(ctsControlByKO);
  else
    fEnv.Host->ControlStepByKO();
}

[[gnu::always_inline]] inline bool TKOFieldConverter::PlainTextShape(const char* V, int32_t Len) const {
  // A plain text ends in no blank, so it is no single blank (empty) either.
  // Up to 32 characters the masks of the spacing test see both ends.
  if (Len > 32)
    return !IsBlankChar(V[0]) && !IsBlankChar(V[Len - 1]) && plainspacing::PlainSpacingShort(V, Len, fTextStop);
  return Len > 0 && plainspacing::PlainSpacingShort<true>(V, Len, fTextStop);
}

[[gnu::always_inline]] inline void TKOFieldConverter::PlainTextStates(TMDODatasetKOField& F, char* V, int32_t Len) {
  if (V[Len] != 0) V[Len] = 0;
  ControlStepByKO();
  F.BeforeAddValueStringLen = 0;
  F.FieldIsNull = 0;
  F.FieldIsNepred = 0;
  fParts.Reset();
  if (F.DecimalSepAct != 0 && fEnv.FormatSettings) fEnv.FormatSettings->DecimalSeparator = F.DecimalSepAct;
  F.FieldIsEmpty = 0;
  F.FieldIsNone = false;
}

[[gnu::always_inline]] inline bool TKOFieldConverter::ConvertPlainHead(TMDODatasetKOField& F, const char* Taken,
                                                                       char* Work) {
  // The plain text course where it calls nothing: most fields of a
  // delimited file are such texts. Any other field, or a text that needs a
  // call, takes the whole entry, which decides again from the start. The
  // plan holds the lengths at which the field's width checks and the dash
  // leave such a text alone (none where no operation's control step can be
  // set in place).
  // The plan's lengths are 1 to 32: one test of the range tells the
  // shape test both of its bounds.
  const int32_t len = F.ValueStringLen;
  if (F.ConvPlanStamp == fStamp && F.ConvPlanOut == F.PRecField && static_cast<uint32_t>(len - 1) < 32 &&
      ((F.ConvPlanTextLengths >> len) & 1) != 0 && F.ValueStrSrcLen == len &&
      PlainTextShape(Taken ? Taken : Work, len)) {
    // Its lengths are the plain text's already.
    PlainTextStates(F, Work, len);
    F.isZeroINN = false;
    return true;
  }
  return false;
}

}  // namespace zavek
