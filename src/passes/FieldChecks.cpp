/*
 * Checks one field value after another and raises findings through Add. CheckField sets the order:
 * obligation, width, the two masks, then the value lists and the value variant. The masks may
 * rewrite ValueStrOut, so width is judged on the text before them and the lists on the text after
 * them. When the dataset's output goes to a table, only the mask steps run. The scratch buffers
 * and the texts fText and fText2 are shared by the methods and overwritten by each use, so one
 * object can't serve two threads at once.
 */
#include "passes/FieldChecks.h"

#include <algorithm>
#include <cstring>

#include "Common/kernel/CheckValue.h"
#include "Common/kernel/EscapeCodec.h"
#include "Common/kernel/NumTextA.h"
#include "Common/strdll/StrDll.h"
#include "metadata/catalog/ReservedMessages.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "platform/Cp1251.h"
#include "runtime/MDEFields.h"

namespace zavek {

namespace {

// Upper limit for a value with its closing zero, so the mask steps store at most kBuff - 1
// characters.
constexpr int32_t kBuff = TMDODatasetField::kValueBufferSize;

// Text k (from 1) of the permitted-value finding in the built-in catalogue,
// 8-bit.
const std::string& LegalText(int k) {
  // The texts are converted once, on the first call, and the returned references stay valid across
  // later calls.
  static const std::string legal1 = Utf8ToCp1251(ReservedMessageTextTable[errDS_FIELD_VALUE_LEGAL].Variants[0]);
  static const std::string legal2 = Utf8ToCp1251(ReservedMessageTextTable[errDS_FIELD_VALUE_LEGAL].Variants[1]);
  static const std::string legal3 = Utf8ToCp1251(ReservedMessageTextTable[errDS_FIELD_VALUE_LEGAL].Variants[2]);
  return k == 1 ? legal1 : k == 2 ? legal2 : legal3;
}

// The second text of the value-variant finding.
const std::string& VariantText() {
  static const std::string t = Utf8ToCp1251("Значение недопустимо для выбранного варианта значений параметра.");
  return t;
}

bool IsZeroVariant(EnumVariantValue v) { return v == vvGZERO || v == vvGEZERO || v == vvLZERO || v == vvLEZERO; }

// The sign travels separately from the magnitude. Lengths of int32_t are widened before the
// negation, so even the smallest one can be negated. Returns the number of characters written.
int DecimalText(char* b, int64_t v) { return UInt64ToDigits(b, static_cast<uint64_t>(v < 0 ? -v : v), v < 0); }

}  // namespace

// Writes the width as "length" or "length.fraction": 7 and 3 give "7.3", or "7" without the
// fraction. The view points into Buff, so it lives no longer than the caller's array.
std::string_view WidthText(char* Buff, int32_t Len, int32_t Fraction, bool WithFraction) {
  int n = DecimalText(Buff, Len);
  if (WithFraction) {
    Buff[n++] = '.';
    n += DecimalText(Buff + n, Fraction);
  }
  return {Buff, static_cast<size_t>(n)};
}

TDSFieldChecks::TDSFieldChecks(const TDSFieldEnv& Env)
    : fEnv(Env),
      fWork1(new char[static_cast<size_t>(kBuff) * 2]()),
      fWork2(new char[static_cast<size_t>(kBuff) * 2]()) {
  fText.reserve(256);
  fText2.reserve(256);
}

TDSFieldChecks::~TDSFieldChecks() = default;

// With no dataset the answer is false, so the full set of checks applies.
bool TDSFieldChecks::TableOutput() const { return fEnv.DataSet && fEnv.DataSet->OutDirect() == odrTable; }

void TDSFieldChecks::CheckField(TMDODatasetField& F, TDSFieldFlags& Flags) {
  const bool table = TableOutput();
  if (!table) CheckObligation(F);
  if (!table && !Flags.NoValue && !Flags.Ignored) CheckWidth(F);
  if (!Flags.NoValue && !Flags.Ignored) {
    if (!F.MaskDopust.empty() && F.ValueStrOutLen > 0) CheckMaskDopust(F);
    if (!F.MaskIzvlObSost.empty() && F.ValueStrOutLen > 0 && F.TypeField == tfSTRING) {
      ExtractObSost(F);
      // Both flags are overwritten, not merged, with FieldIsNone as the extraction left it. A
      // value whose components are all absent is thus treated by CheckLists as having no value,
      // and the caller sees the changed flags too.
      Flags.NoValue = Flags.Ignored = F.FieldIsNone;
    }
  }
  if (!table) CheckLists(F, Flags);
}

void TDSFieldChecks::CheckObligation(TMDODatasetField& F) {
  // EmptyValue says whether the field may be empty, not whether it is. When it is false, the two
  // tests are independent, and a field can get both findings.
  if (!F.EmptyValue) {
    if (F.FieldIsNull == 1) Add(Finding(errDS_FIELD_OBLIGATORY_VALUE_IS_EMPTY), F);
    if (F.FieldIsNepred == 1) Add(Finding(errDS_FIELD_OBLIGATORY_VALUE_IS_NOT_OBLIGATORY), F);
    return;
  }
  // The length is raised to 0 before the cast, because a negative one would become a huge size_t.
  const std::string_view value(F.ValueStrOut.data(), static_cast<size_t>(std::max(F.ValueStrOutLen, 0)));
  if (F.FieldIsNull == 1 && F.ValueStrOutLen > 0) {
    if (F.InitValueLen > 0) {
      Add(Finding(errDS_FIELD_NOT_OBLIGATORY_VALUE_IS_SET).As(empInformation).Msg("I").Add1(value), F);
      // The initial value has replaced the empty one, so the field stops counting as null for
      // whatever reads it later.
      F.FieldIsNull = 0;
    } else if (F.ValIsNullSet) {
      Add(Finding(errDS_FIELD_NOT_OBLIGATORY_VALUE_IS_SET).As(empInformation).Msg("N"), F);
    }
  }
  if (F.FieldIsNepred == 1 && F.PFieldKOAssigned)
    Add(Finding(errDS_FIELD_NOT_OBLIGATORY_VALUE_IS_NOT_OBLIGATORY).As(empInformation), F);
  if (F.FieldIsNull == 1 && F.InitValueLen == 0)
    Add(Finding(errDS_FIELD_NOT_OBLIGATORY_VALUE_IS_SET).As(empInformation).Msg("N"), F);
}

void TDSFieldChecks::CheckWidth(TMDODatasetField& F) {
  const int32_t len = F.ValueStrOutLen, m = F.WidthRec.m, n = F.WidthRec.n, frac = F.FractionLen;
  char w[48];
  std::string_view width;
  switch (F.TypeField) {
    case tfREAL:
      // Total length and fraction are limited separately: with m = 5 and n = 2, length 4 and
      // fraction 3 still fail and are reported as "4.3".
      if (len <= m && frac <= n) return;
      width = WidthText(w, len, frac, true);
      break;
    case tfINT:
      if (len <= m && frac < 1) return;
      width = WidthText(w, len, frac, frac > 0);
      break;
    case tfSTRING: {
      const TMDEField* active =
          F.PFieldKOInfoActive ? static_cast<const TMDEField*>(F.PFieldKOInfoActive->FieldKO) : nullptr;
      // A lone "0" passes without a length check when the active field's isZeroINN is set and the
      // variant is vvINN.
      const bool zeroInn = active && active->fFieldKO && active->fFieldKO->isZeroINN && F.VariantValue == vvINN &&
                           F.ValueStrOutLen == 1 && F.ValueStrOut[0] == '0';
      if (zeroInn) return;
      // A string must fit m and, if a KO field is assigned, also satisfy the mask's length test. A
      // short string can therefore still be reported.
      if (len <= m && !(F.PFieldKOAssigned && !F.VerifyByMaskStringFieldLength())) return;
      // The reported length is that of the source value, not of ValueStrOut, which was compared
      // with m; it is 0 when no source length is attached.
      width = WidthText(w, F.PValueStrSrcLen ? *F.PValueStrSrcLen : 0, 0, false);
      break;
    }
    default:
      return;
  }
  // The first "%s" of the note gives way to the width; a note without one is used unchanged.
  const size_t at = F.FieldNoteFmt.find("%s");
  fText.clear();
  if (at == std::string::npos)
    fText.append(F.FieldNoteFmt);
  else
    fText.append(F.FieldNoteFmt, 0, at).append(width).append(F.FieldNoteFmt, at + 2);
  Add(Finding(errDS_FIELD_VALUE_CAPACITY).Msg(F.FieldNote).Add1(fText), F);
}

void TDSFieldChecks::CheckLists(TMDODatasetField& F, const TDSFieldFlags& Flags) {
  const bool listed = !F.FieldIsNone && !Flags.Ignored;
  // Raises a pair of findings: a non-critical one showing the value and a developer one whose text
  // is picked by second, 2 for a failed SignValueCheck and 3 for a hit in NoSignValueCheck.
  auto listFinding = [&](int second) {
    // The value's characters as decimal codes: the protocol shows a value
    // whatever bytes it holds.
    fText2.clear();
    char b[16];
    for (int32_t i = 0; i < F.ValueStrOutLen; ++i) {
      // Going through unsigned char keeps bytes above 127 positive. The value "A1" becomes
      // "\65\49".
      fText2.push_back('\\');
      fText2.append(
          b, static_cast<size_t>(DecimalText(b, static_cast<unsigned char>(F.ValueStrOut[static_cast<size_t>(i)]))));
    }
    const std::string& first = LegalText(1);
    fText.clear();
    const size_t at = first.find("%s");
    fText.append(first, 0, at).append(fText2).append(first, at + 2);
    const std::string escaped = EscapeStrStd(fText);
    Add(Finding(errDS_FIELD_VALUE_LEGAL).Crit(false).Msg(escaped), F);
    Add(Finding(errDS_FIELD_VALUE_LEGAL).At(llDEVELOPER).Msg(LegalText(second)), F);
  };
  if (F.SignAssignLegalValues && listed && !F.SignValueCheck()) listFinding(2);
  if (F.SignAssignNeDopZnachValues && listed && F.NoSignValueCheck()) listFinding(3);

  if (F.TypeField == tfSTRING && F.PFieldKOAssigned && !Flags.NoValue && !Flags.Ignored &&
      !F.VerifyByMaskStringFieldDigital())
    Add(Finding(errDS_FIELD_VALUE_MASK_ONLY_DIGITS).Msg(F.Maska), F);

  if (!F.PFieldKOAssigned || F.VariantValue == vvNONE) return;
  // A field without a value is still checked against the four zero variants, even if Ignored is
  // set; for other variants it is skipped. A field with a value is skipped only when Ignored.
  if (Flags.NoValue ? !IsZeroVariant(F.VariantValue) : Flags.Ignored) return;
  const char* v = F.ValueStrOut.data();
  const int len = std::max(F.ValueStrOutLen, 0);
  // vvSUM goes to the number check with the dataset's decimal separators, or null without a
  // dataset; other variants go to the general check. Both get work buffers of twice kBuff.
  const bool ok = F.VariantValue == vvSUM
                      ? CheckNumberValue(fWork1.get(), fWork2.get(), kBuff * 2, v, len,
                                         fEnv.DataSet ? &fEnv.DataSet->DecimalSepArr : nullptr)
                      : StCheckValue(fWork1.get(), fWork2.get(), kBuff * 2, F.VariantValue, v, len, nullptr, 0);
  if (ok) return;
  char b[16];
  const int n = DecimalText(b, static_cast<int64_t>(F.VariantValue));
  Add(Finding(errDS_FIELD_VALUE_VARIANT).As(empNesootv).Crit(false).Msg(std::string_view(b, static_cast<size_t>(n))),
      F);
  Add(Finding(errDS_FIELD_VALUE_VARIANT).At(llDEVELOPER).Msg(VariantText()), F);
}

// Raises three findings for a failed mask: a general one, one for llSPECIFICATION with the error
// text, and one for llDEVELOPER with the mask. Codes below 100 use the Fmt kind, the rest the Dat
// kind, which also shows i_s.
void TDSFieldChecks::MaskFindings(TMDODatasetField& F, TReservedErrorKind Fmt, TReservedErrorKind Dat, int32_t Err,
                                  std::string_view Mask) {
  TStrDll& dll = *fEnv.StrDll;
  const std::string_view errText(dll.StrError(Err));
  char a[16], b[16];
  const std::string_view i_f(a, static_cast<size_t>(DecimalText(a, dll.fStrFmt->i_f)));
  const std::string_view i_s(b, static_cast<size_t>(DecimalText(b, dll.fStrFmt->i_s)));
  if (Err < 100) {
    Add(Finding(Fmt).Crit(false), F);
    Add(Finding(Fmt).At(llSPECIFICATION).Crit(false).Msg(i_f).Add1(errText), F);
    Add(Finding(Fmt).At(llDEVELOPER).Msg(Mask), F);
    return;
  }
  Add(Finding(Dat).Crit(false), F);
  Add(Finding(Dat).At(llSPECIFICATION).Crit(false).Msg(i_s).Add1(errText), F);
  Add(Finding(Dat).At(llDEVELOPER).Msg(i_f).Add1(Mask), F);
}

void TDSFieldChecks::CheckMaskDopust(TMDODatasetField& F) {
  TStrDll& dll = *fEnv.StrDll;
  const int found = dll.ResultStringFormat(F.ValueStrOut.data(), F.ValueStrOutLen, F.MaskDopust.c_str());
  const int32_t err = dll.fStrFmt->err;
  if (err == 0) {
    // Only a single extracted item replaces the value; with none or several, or an empty item, the
    // value stays as it was.
    if (found != 1) return;
    const char* p = dll.ParamItem(0, "");
    const int32_t n = p ? static_cast<int32_t>(std::min<size_t>(std::strlen(p), kBuff - 1)) : 0;
    if (n == 0) return;
    // memmove allows the item to overlap the value's own buffer.
    std::memmove(F.ValueStrOut.data(), p, static_cast<size_t>(n));
    F.ValueStrOutLen = n;
    F.ValueStrOut[static_cast<size_t>(n)] = 0;
    return;
  }
  // Code 100 raises no finding and leaves the value alone, here as in ExtractObSost.
  if (err == 100) return;
  MaskFindings(F, errDS_FIELD_VALUE_METALANG_MASK_DOPUST_FMT, errDS_FIELD_VALUE_METALANG_MASK_DOPUST_DAT, err,
               F.MaskDopust);
}

void TDSFieldChecks::ExtractObSost(TMDODatasetField& F) {
  TStrDll& dll = *fEnv.StrDll;
  const char* absent = F.ValObSostSet ? F.ValObSostPrep.c_str() : "";
  const int found = dll.ResultStringFormat(F.ValueStrOut.data(), F.ValueStrOutLen, F.MaskIzvlObSost.c_str());
  const int32_t err = dll.fStrFmt->err;
  // Unlike in CheckMaskDopust, 101 is accepted here and the components found are still used.
  if (err != 0 && err != 101) {
    if (err != 100)
      MaskFindings(F, errDS_FIELD_VALUE_METALANG_MASK_OBSOST_FMT, errDS_FIELD_VALUE_METALANG_MASK_OBSOST_DAT, err,
                   F.MaskIzvlObSost);
    return;
  }
  bool allAbsent = true;
  if (found > 0) {
    // Every component the mask defines keeps its place, a trailing absent
    // one too, with the text that marks an absent component.
    const int count = std::max(found, dll.fStrFmt->nmb);
    char* w = fWork1.get();
    int32_t n = 0;
    for (int i = 0; i < count; ++i) {
      const char* p = dll.ParamItem(i, absent);
      const int32_t pLen = p ? static_cast<int32_t>(std::strlen(p)) : 0;
      // Separators go in only if both slashes and the closing zero still fit. With the cut of each
      // component below, n never passes kBuff - 1.
      if (i > 0 && n + 2 < kBuff) {
        w[n++] = '/';
        w[n++] = '/';
      }
      // A component is absent if it is empty or equals the configured marker; one real component
      // is enough to keep the field from being marked empty.
      const bool isAbsent = pLen == 0 || (F.ValObSostSet && pLen == F.ValObSostPrepLen &&
                                          std::memcmp(p, F.ValObSostPrep.data(), static_cast<size_t>(pLen)) == 0);
      if (!isAbsent) allAbsent = false;
      const int32_t take = std::min(pLen, kBuff - 1 - n);
      if (take > 0) std::memcpy(w + n, p, static_cast<size_t>(take));
      n += std::max(take, 0);
    }
    std::memcpy(F.ValueStrOut.data(), w, static_cast<size_t>(n));
    F.ValueStrOutLen = n;
    F.ValueStrOut[static_cast<size_t>(n)] = 0;
  }
  // Also reached when nothing was found: the value's text then stays, but the field is marked null
  // and none. For table output neither the marks nor the finding are set.
  if (allAbsent && !TableOutput()) {
    F.FieldIsNull = 1;
    F.FieldIsNone = true;
    Add(Finding(errDS_FIELD_VALUE_METALANG_MASK_OBSOST_NOTFOUND), F);
  }
}

}  // namespace zavek
