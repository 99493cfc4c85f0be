#include "passes/FieldValues.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "Common/kernel/DateTimeDecode.h"
#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/EscapeCodec.h"
#include "Common/kernel/FixedConstsA.h"
#include "Common/kernel/NumTextA.h"
#include "Common/kernel/ValueNormalize.h"
#include "metadata/catalog/ReservedMessages.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MaskVariants.h"
#include "passes/FieldConvert.h"
#include "passes/FieldTextMove.h"
#include "passes/NumberWords.h"
#include "passes/TextBytes16.h"
#include "platform/Cp1251.h"
#include "platform/FormatSettings.h"
#include "runtime/MDEFields.h"

namespace zavek {

namespace {

constexpr int32_t kBuff = TMDODatasetField::kValueBufferSize;
constexpr int32_t kNoDimension = -999;

bool IsNumeric(enumTypeField t) { return t == tfREAL || t == tfINT; }

bool Same(const char* a, int32_t aLen, const char* b, int32_t bLen) {
  return aLen == bLen && (aLen == 0 || std::memcmp(a, b, static_cast<size_t>(aLen)) == 0);
}
bool Same(const char* a, int32_t aLen, std::string_view b) {
  return Same(a, aLen, b.data(), static_cast<int32_t>(b.size()));
}

const TFormatSettings& PointSettings() {
  static const TFormatSettings s = [] {
    TFormatSettings f;
    f.DecimalSeparator = '.';
    f.ThousandSeparator = 0;
    return f;
  }();
  return s;
}

const std::string& AssignManyText() {
  static const std::string t = Utf8ToCp1251(ReservedMessageTextTable[errDS_FIELD_LINK_ASSIGN_MANY].Variants[0]
                                                ? ReservedMessageTextTable[errDS_FIELD_LINK_ASSIGN_MANY].Variants[0]
                                                : "%s");
  return t;
}

const std::string& ReplacedNoteText() {
  static const std::string t = Utf8ToCp1251("\"%s\" заменены на \"%s\"");
  return t;
}

// "%s" of the pattern filled with Arg (the first, then the second).
void Fill(std::string& out, const std::string& pattern, std::string_view a1, std::string_view a2 = {}) {
  out.clear();
  size_t from = 0;
  int k = 0;
  for (size_t at = pattern.find("%s"); at != std::string::npos; at = pattern.find("%s", from)) {
    out.append(pattern, from, at - from).append(k++ == 0 ? a1 : a2);
    from = at + 2;
  }
  out.append(pattern, from, std::string::npos);
}

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Whether the N (1 to 16) characters at S, in a buffer of at least 16
// bytes, are digits, a "-" in front of two or more of them allowed.
inline bool IsWholeNumberText(const char* S, int32_t N) {
  using namespace numwords;
  uint64_t lo = Load(S);
  if (S[0] == '-' && N > 1) lo = (lo & ~0xFFull) | 0x30;
  if (N <= 8) return (NonDigits(lo) & LowBytes(N)) == 0;
  return ((NonDigits(lo) | (NonDigits(Load(S + 8)) & LowBytes(N - 8)))) == 0;
}

// The signs (bit sign + 1 of -1, 0, 1) a number must have to meet the sign
// variant; none for every other variant.
uint8_t SignsOfVariant(EnumVariantValue Variant) {
  switch (Variant) {
    case vvGZERO: return 0b100;
    case vvGEZERO: return 0b110;
    case vvLZERO: return 0b001;
    case vvLEZERO: return 0b011;
    default: return 0;
  }
}

// Whether a number of the sign given (-1, 0, 1; anything else: not known)
// has one of the Signs.
inline bool SignPassed(uint8_t Signs, int32_t Sign) {
  return static_cast<uint32_t>(Sign + 1) < 3 && ((Signs >> (Sign + 1)) & 1) != 0;
}

// The lengths below 64 (bit n) at which a present text of F passes the
// width and F's length mask (any length without a mask), where neither a
// list of refused values nor a value variant applies; none otherwise.
uint64_t TextLengthsOf(const TMDODatasetField& F) {
  if (F.SignAssignNeDopZnachValues || F.VariantValue != vvNONE) return 0;
  uint64_t lengths = 0;
  for (int32_t len = 0; len < 64 && len <= F.WidthRec.m; ++len)
    if (F.CountVariantMask < 0 || MaskVariantsAccept(F.AMaskVariantMD, len)) lengths |= uint64_t{1} << len;
  return lengths;
}

// The sign the value check reads straight from a number text written
// plainly (an optional "-", digits without a leading zero but a lone "0" or
// one before the separator and not behind the "-", at most one "." or ","
// between digits); -2 for any other text, which the check converts. The N
// (1 to 16) characters at S lie in a buffer of at least 16 bytes.
inline int32_t PlainTextSign(const char* S, int32_t N) {
  using namespace numwords;
  if (N < 1 || N > 16) return -2;
  const bool negative = S[0] == '-';
  const int32_t first = negative ? 1 : 0;
  if (first >= N || !IsDigit(S[first]) || !IsDigit(S[N - 1])) return -2;
  if (S[first] == '0' && (negative || (first + 1 < N && IsDigit(S[first + 1])))) return -2;
  uint64_t lo = Load(S);
  const uint64_t hi = Load(S + 8);
  if (negative) lo = (lo & ~0xFFull) | 0x30;  // a zero in the sign's place: a digit that adds nothing
  const int32_t n0 = N < 8 ? N : 8;
  const uint64_t loMask = LowBytes(n0) & kHigh, hiMask = LowBytes(N - n0) & kHigh;
  const uint64_t sepLo = (BytesEqual(lo, '.') | BytesEqual(lo, ',')) & loMask;
  const uint64_t sepHi = (BytesEqual(hi, '.') | BytesEqual(hi, ',')) & hiMask;
  if (((NonDigits(lo) & loMask & ~sepLo) | (NonDigits(hi) & hiMask & ~sepHi)) != 0) return -2;
  // At most one separator: a count of bits would be a library call here.
  if ((sepLo & (sepLo - 1)) != 0 || (sepHi & (sepHi - 1)) != 0 || (sepLo != 0 && sepHi != 0)) return -2;
  const bool nonZero = ((~BytesEqual(lo, '0') & ~sepLo & loMask) | (~BytesEqual(hi, '0') & ~sepHi & hiMask)) != 0;
  return !nonZero ? 0 : negative ? -1 : 1;
}

// An amount variant passed by an output written plainly (Sign, as
// PlainTextSign or the digits give it, is not -2), when the data set's
// separators are no digits and no "-" and the text's separator, if any, is
// one of them: the amount check takes such a text as it stands. SepAt is
// the place of the text's one separator where the caller knows it (-1 for
// none), -2 where the text is to be searched.
bool AmountVariantPassed(const TDecimalSepArrayOfBoolean& Seps, bool SepsPlain, const char* S, int32_t N,
                         int32_t Sign, int32_t SepAt) {
  if (!SepsPlain || Sign < -1 || Sign > 1) return false;
  if (SepAt >= -1) return SepAt < 0 || Seps[static_cast<unsigned char>(S[SepAt])];
  for (int32_t i = 0; i < N; ++i)
    if (S[i] == '.' || S[i] == ',') return Seps[static_cast<unsigned char>(S[i])];
  return true;
}

char TypeDigit(enumTypeField t) { return static_cast<char>('0' + static_cast<int>(t)); }

// Whether K holds a value: none of the four states that stand for its
// absence, told by one test instead of a branch each.
[[gnu::always_inline]] inline bool KOValuePresent(const TMDODatasetKOField& K) {
  return (K.FieldIsNull | K.FieldIsEmpty | K.FieldIsIgnoreVal | K.FieldIsNepred) == 0;
}

bool IsControlByte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

// Whether the Len characters at S hold a control character (below the
// blank, or DEL); S's buffer holds at least sixteen bytes, and those behind
// the text are not looked at.
inline bool HoldsControlByte(const char* S, int32_t Len) {
#if defined(__SSE2__)
  const auto control = [](const char* p) { return ControlBytes16(LoadText16(p)); };
  if (Len <= 16) return (control(S) & ((1u << Len) - 1)) != 0;
  for (int32_t i = 0; i + 16 < Len; i += 16)
    if (control(S + i) != 0) return true;
  return control(S + Len - 16) != 0;
#else
  return std::any_of(S, S + Len, IsControlByte);
#endif
}

// Whether the Len (0 to 32) characters at S are digits 0-9, as IsDigitsText
// tells; S's buffer holds at least sixteen bytes.
inline bool DigitsOnlyUpTo32(const char* S, int32_t Len) {
#if defined(__SSE2__)
  const auto others = [](const char* p) { return NonDigitBytes16(LoadText16(p)); };
  if (Len <= 16) return (others(S) & ((1u << Len) - 1)) == 0;
  return (others(S) | others(S + Len - 16)) == 0;
#else
  return IsDigitsText(S, Len);
#endif
}

}  // namespace

TDSFieldValues::TDSFieldValues(const TDSFieldEnv& Env)
    : fEnv(Env), fChecks(Env), fWork(new char[static_cast<size_t>(kBuff) * 2 + 16]()) {
  fList.reserve(256);
  fNote.reserve(64);
  Reset(Env);
}

TDSFieldValues::~TDSFieldValues() = default;

void TDSFieldValues::Reset(const TDSFieldEnv& Env) {
  // A name of its own for every setup, so that no field keeps a verdict
  // made for other values or another file.
  static std::atomic<uint32_t> stamps{0};
  fStamp = ++stamps;
  if (fStamp == 0) fStamp = ++stamps;
  fEnv = Env;
  fChecks.Reset(Env);
  fDelims.clear();
  fDelimStarts.Prepare(fDelims);
  fDelimsStartControl = false;
  fCopyNumber = fCopyText = true;
  fRemoveDelims = false;
  fTimeOut.reset();
  fDtTmOut.reset();
  fDateWritesBack = false;
  fAmountSepsPlain = fOutSepPlain = false;
  fSavedVarList = nullptr;
  if (!fEnv.DataSet) return;
  for (const std::string& d : fEnv.DataSet->NormDelimArr) fDelims.emplace_back(d);
  fDelimStarts.Prepare(fDelims);
  fDelimsStartControl = fPlainCourse && std::all_of(fDelims.begin(), fDelims.end(), [](std::string_view d) {
                          return d.empty() || IsControlByte(d[0]);
                        });
  auto prepare = [](const std::string& mask, TDTFormatType kind) {
    auto f = std::make_unique<TDateTimeFormat>();
    std::string err;
    if (mask.empty() || !PrepareDateTimeFormat(mask, f.get(), kind, err)) f.reset();
    return f;
  };
  fTimeOut = prepare(fEnv.DataSet->TimeFormat4Out, dtftTime);
  fDtTmOut = prepare(fEnv.DataSet->DtTmFormat4Out, dtftDtTm);
  fDateWritesBack =
      fPlainCourse && DateMaskWritesBackFastShape(fEnv.DataSet->DateFormatRec, fEnv.DataSet->DateFormat4Out);
  const TDecimalSepArrayOfBoolean& seps = fEnv.DataSet->DecimalSepArr;
  fAmountSepsPlain = fPlainCourse && !seps['-'] && std::none_of(seps.begin() + '0', seps.begin() + '9' + 1,
                                                                [](bool b) { return b; });
  fOutSepPlain = !IsDigit(fEnv.DataSet->DecimalSep) && fEnv.DataSet->DecimalSep != '-';
  RenewCopyIdle();
}

void TDSFieldValues::SetFileTextsWanted(bool On) {
  // Asked once a record: the switches are renewed only where the wish or
  // the output direction changed since they were made.
  const enumOutDirect od = fEnv.DataSet ? fEnv.DataSet->OutDirect() : odrFile;
  if (On == fFileTexts && od == fCopyIdleOut) return;
  fFileTexts = On;
  RenewCopyIdle();
}

void TDSFieldValues::RenewCopyIdle() {
  const TMDODataset* D = fEnv.DataSet;
  const enumOutDirect od = D ? D->OutDirect() : odrFile;
  fCopyIdleOut = od;
  const bool idleNumber = D && (od == odrFile || od == odrTable) && !fEnv.IsJoin;
  const bool idleText = idleNumber && (D->DelimChangeValue.empty() || fDelims.empty());
  fCopyNumber = fFileTexts || !idleNumber;
  fCopyText = fFileTexts || !idleText;
  fTable = D && od == odrTable;
  fNumberTextsToFile = idleNumber && fFileTexts;
  // The delimiters are taken out of the value itself unless the file's
  // copy frames the value or replaces them there.
  fRemoveDelims = D && !fDelims.empty() &&
                  (fEnv.FileFormat == ffXML || (D->FramingValue.empty() && D->DelimChangeValue.empty()) ||
                   od == odrDB || od == odrFileDB || od == odrDBAll || od == odrDBStandAlone);
}

void TDSFieldValues::UsePlainCourse(bool On) {
  fPlainCourse = On;
  Reset(TDSFieldEnv(fEnv));
}

[[gnu::always_inline]] inline bool TDSFieldValues::TableOutput() const {
  return fEnv.DataSet && fEnv.DataSet->OutDirect() == odrTable;
}

TMDODatasetKOField* TDSFieldValues::ActiveKO(const TMDODatasetField& F) const {
  if (!F.PFieldKOInfoActive || !F.PFieldKOInfoActive->FieldKO) return nullptr;
  return static_cast<TMDEField*>(F.PFieldKOInfoActive->FieldKO)->fFieldKO;
}

[[gnu::always_inline]] inline void TDSFieldValues::SetOut(TMDODatasetField& F, const char* P, int32_t Len) {
  Len = std::clamp(Len, 0, kBuff - 1);
  char* o = F.ValueStrOut.data();
  // A text may come from this buffer itself.
  if (P != o) MoveFieldText(o, nullptr, P, Len);
  F.ValueStrOutLen = Len;
  o[Len] = 0;
}

void TDSFieldValues::SetOutDB(TMDODatasetField& F, const char* P, int32_t Len) {
  // A text of the single character 0 stands for the database NULL.
  if (Len == 1 && P[0] == 0) Len = 0;
  Len = std::clamp(Len, 0, kBuff - 1);
  if (Len > 0) std::memmove(F.ValueStrOutDB.data(), P, static_cast<size_t>(Len));
  F.ValueStrOutLenDB = Len;
  F.ValueStrOutDB[static_cast<size_t>(Len)] = 0;
}

bool TDSFieldValues::EqualsText(const TMDODatasetField& F, const char* P, int32_t Len) const {
  return Same(F.ValueStrOut.data(), F.ValueStrOutLen, P, Len);
}

// ---- The course of one field

bool TDSFieldValues::PlainNumberPlan(const TMDODatasetField& F) const {
  return fPlainCourse && fEnv.DataSet && fEnv.Host && IsNumeric(F.TypeField) && F.MaskDopust.empty() &&
         !F.SignAssignLegalValues && !F.SignAssignNeDopZnachValues;
}

bool TDSFieldValues::PlainTextPlan(const TMDODatasetField& F) const {
  return fPlainCourse && fEnv.DataSet && fEnv.Host && F.TypeField == tfSTRING && F.MaskDopust.empty() &&
         F.MaskIzvlObSost.empty();
}

bool TDSFieldValues::PlainDatePlan(const TMDODatasetField& F) const {
  return fDateWritesBack && fEnv.Host && F.TypeField == tfDATE && F.MaskDopust.empty() && F.MaskIzvlObSost.empty() &&
         !F.SignAssignLegalValues && !F.SignAssignNeDopZnachValues && F.VariantValue == vvNONE;
}

[[gnu::always_inline]] inline void TDSFieldValues::TakePresentValue(TMDODatasetField& F, TFieldKOInfo& Info,
                                                                    const TMDODatasetKOField& K) {
  fFlags = {};
  F.PFieldKOInfoActive = &Info;
  F.FieldIsNull = 0;
  F.FieldIsNepred = 0;
  F.FieldIsEmpty = 0;
  F.FieldIsIgnoreVal = 0;
  F.FieldIsNone = false;
  F.BeforeAddValueStringLen = K.BeforeAddValueStringLen;
  F.FormatConvPos = K.FormatConvPos;
}

[[gnu::always_inline]] inline const char* TDSFieldValues::ConvertText(TMDODatasetField& F, TMDODatasetKOField& K) {
  SetOut(F, K.ValueString.data(), std::max(K.ValueStringLen, 0));
  fIsText = true;
  // The copy's bytes are read where they came from as long as they are the
  // same: the copy's stores, just made, could not hand a 16-byte load its
  // bytes.
  const char* same = std::as_const(K).ValueString.data();
  if (!fRemoveDelims) return same;
  // Delimiters that start with a control character (line ends, tabs) are
  // not in a text without one, which most texts are.
  if (fDelimsStartControl && !HoldsControlByte(same, F.ValueStrOutLen)) return same;
  RemoveDelims(F);
  return F.ValueStrOut.data();
}

void TDSFieldValues::PlanValues(TMDODatasetField& F) const {
  F.ValuesPlanPlainNumber = PlainNumberPlan(F);
  F.ValuesPlanPlainText = PlainTextPlan(F);
  F.ValuesPlanPlainDate = PlainDatePlan(F);
  F.ValuesPlanSigns = SignsOfVariant(F.VariantValue);
  F.ValuesPlanTextLengths = TextLengthsOf(F);
  F.ValuesPlanStamp = fStamp;
}

[[gnu::always_inline]] inline bool TDSFieldValues::ProcessPlainNumber(TMDODatasetField& F) {
  if (!F.ValuesPlanPlainNumber || !F.PFieldKOAssigned || F.PFieldsKOInfo.size() != 1) return false;
  TFieldKOInfo& info = F.PFieldsKOInfo[0];
  auto* KE = static_cast<TMDEField*>(info.FieldKO);
  if (KE->LinkIsConst) return false;
  const TMDODatasetKOField& K = *KE->fFieldKO;
  // A value (no absent, empty or ignored one) that keeps its scale.
  const bool fromText = K.TypeField == tfSTRING;
  if (!(IsNumeric(K.TypeField) || fromText) || !KOValuePresent(K) || K.Multiplier != 10000 || K.DimensionDiff != 0 ||
      K.ValueStringLen >= kBuff)
    return false;
  // A text is read as the general course reads it; one that is no number
  // takes that course and its finding. The short reading writes the value
  // where it stays (it changes nothing where it fails); the general reader
  // writes it where a failure leaves the field as it was.
  // Whether the text is digits alone, as the short reading found it: 1 or
  // 0, and -1 where it did not read it (a number field, a text the general
  // reader took); where it holds a point, the point's place.
  int32_t whole = -1, point = -1;
  if (fromText) {
    const char* t = K.ValueString.data();
    if (K.ValueStringLen <= 0) return false;
    if (ReadPointNumberTextAt(t, K.ValueStringLen, F.ValueCurrency, point)) {
      whole = point < 0 ? 1 : 0;
    } else {
      TExtendedX87 read;
      if (!TextToExtendedA(t, K.ValueStringLen, read, PointSettings())) return false;
      F.ValueCurrency = read;
    }
  } else {
    F.ValueCurrency = K.ValueCurrency;
  }

  fIsText = false;
  TakePresentValue(F, info, K);
  const TMDODataset& D = *fEnv.DataSet;
  const bool table = fTable;
  // CopyOutputTexts' file copy of a number text: the text alone.
  const bool toFile = fNumberTextsToFile;
  bool copied = false;
  // The sign of an output of digits alone or with the point, as its text
  // shows it.
  int32_t digitsSign = -2;
  // The place of the output's one separator where its course knows it (-1:
  // none), -2 otherwise.
  int32_t outSepAt = -2;
  const char appendedSep = fEnv.FormatSettings ? fEnv.FormatSettings->DecimalSeparator : '\0';
  const char sep0 = K.DecimalSepAct != 0 ? K.DecimalSepAct : appendedSep;
  const char* kv = K.ValueString.data();
  const int32_t kLen = std::max(K.ValueStringLen, 0);
  if (kLen >= 1 && kLen <= 16 && !IsDigit(sep0) && fOutSepPlain &&
      (kv[0] != '0' || kLen == 1) && (whole >= 0 ? whole == 1 : IsWholeNumberText(kv, kLen))) {
    // Digits alone: no separator to replace, no zero to trim; the copy is
    // the text.
    MoveFieldText(F.ValueStrOut.data(), toFile ? F.ValueStrOutNotDB.data() : nullptr, kv, kLen);
    F.ValueStrOut[static_cast<size_t>(kLen)] = 0;
    F.ValueStrOutLen = kLen;
    F.FractionLen = 0;
    copied = toFile;
    if (kv[0] != '-') digitsSign = kLen == 1 && kv[0] == '0' ? 0 : 1;
    outSepAt = -1;
  } else if (whole == 0 && sep0 == '.' && D.DecimalSep == '.' && kv[0] != '.' &&
             (kv[0] != '0' || kv[1] == '.') && point < kLen - 1 && kv[kLen - 1] != '0') {
    // Digits with the one point, the data set's separator, and no zero to
    // trim at either end: the copy is the text, as CopyNumberText makes it.
    MoveFieldText(F.ValueStrOut.data(), toFile ? F.ValueStrOutNotDB.data() : nullptr, kv, kLen);
    F.ValueStrOut[static_cast<size_t>(kLen)] = 0;
    F.ValueStrOutLen = kLen;
    F.FractionLen = kLen - point - 1;
    copied = toFile;
    // Its last digit is no zero: the value is not, and its sign is the
    // text's where PlainTextSign reads it (not behind a "-" and a zero or
    // the point).
    digitsSign = kv[0] != '-' ? 1 : kv[1] >= '1' && kv[1] <= '9' ? -1 : -2;
    outSepAt = point;
  } else {
    F.ValueStrOutLen = CopyNumberText(kv, kLen, sep0, D.DecimalSep, {F.WidthRec.m, F.WidthRec.n},
                                      F.ValueStrOut.data(), F.FractionLen);
  }
  if (!table && F.FractionLen >= 1 && K.DecimalSepAct != 0 && K.DecimalSepAct != D.DecimalSep) {
    fEnv.Host->SetTypeOperationDataEVI();
    Unification(F, {F.ValueStrOut.data(), static_cast<size_t>(F.ValueStrOutLen)}, {});
  }
  // A present value fails no obligation, and the plan leaves no other check
  // but the width (its own test repeats this one) and the value variant.
  const bool fits = F.ValueStrOutLen <= F.WidthRec.m &&
                    (F.TypeField == tfINT ? F.FractionLen < 1 : F.FractionLen <= F.WidthRec.n);
  if (!table && !fits) fChecks.CheckWidth(F);
  // A sign variant passed by an output of digits alone, left whole, or by
  // any other output written plainly, needs no call of the check, which
  // reads such a text's sign the same way; any other value or verdict goes
  // to the check, which gives the findings.
  // An amount passed by such an output the same way, its separator one the
  // data set allows.
  if (!table && F.VariantValue != vvNONE) {
    bool passed = false;
    if (fits) {
      const int32_t sign = digitsSign != -2 ? digitsSign : PlainTextSign(F.ValueStrOut.data(), F.ValueStrOutLen);
      passed = SignPassed(F.ValuesPlanSigns, sign) ||
               (F.VariantValue == vvSUM &&
                AmountVariantPassed(D.DecimalSepArr, fAmountSepsPlain, F.ValueStrOut.data(), F.ValueStrOutLen, sign,
                                    outSepAt));
    }
    if (!passed) fChecks.CheckLists(F, fFlags);
  }
  const int32_t len = F.ValueStrOutLen;
  if (toFile && len > 0 && len <= 16) {
    if (!copied) MoveFieldText(F.ValueStrOutNotDB.data(), nullptr, F.ValueStrOut.data(), len);
    F.ValueStrOutNotDB[static_cast<size_t>(len)] = 0;
    F.ValueStrOutNotDBLen = len;
  } else {
    CopyOutputTextsUsed(F, false);
  }
  return true;
}

[[gnu::always_inline]] inline bool TDSFieldValues::ProcessPlainText(TMDODatasetField& F) {
  if (!F.ValuesPlanPlainText || !F.PFieldKOAssigned || F.PFieldsKOInfo.size() != 1) return false;
  TFieldKOInfo& info = F.PFieldsKOInfo[0];
  auto* KE = static_cast<TMDEField*>(info.FieldKO);
  if (KE->LinkIsConst) return false;
  TMDODatasetKOField& K = *KE->fFieldKO;
  if (!KOValuePresent(K)) return false;
  // The obligation check finds nothing in a present value.
  TakePresentValue(F, info, K);
  F.ValueCurrency = K.ValueCurrency;
  const char* text = ConvertText(F, K);
  if (!fTable && !PlainTextChecksPass(F, text)) {
    // A text within its width and without a length mask passes the width
    // check, and one with no list, mask of digits or value variant the
    // lists.
    if (F.ValueStrOutLen > F.WidthRec.m || F.CountVariantMask >= 0) fChecks.CheckWidth(F);
    if (F.SignAssignLegalValues || F.SignAssignNeDopZnachValues || F.CountVariantMask >= 0 ||
        F.VariantValue != vvNONE)
      fChecks.CheckLists(F, fFlags);
  }
  CopyOutputTextsUsed(F, true);
  return true;
}

[[gnu::always_inline]] inline bool TDSFieldValues::PlainTextChecksPass(const TMDODatasetField& F,
                                                                       const char* Text) const {
  // CheckWidth finds nothing in a text within its width whose length the
  // mask accepts; CheckLists, for a present value, nothing but a text out
  // of its list or not of digits under a length mask, when no list of
  // refused values and no variant apply. The plan tells those of a length
  // below 64 but the digits and the list.
  const int32_t len = F.ValueStrOutLen;
  if (static_cast<uint32_t>(len) < 64) {
    if (((F.ValuesPlanTextLengths >> len) & 1) == 0) return false;
  } else if (F.SignAssignNeDopZnachValues || F.VariantValue != vvNONE || len > F.WidthRec.m ||
             !F.VerifyByMaskStringFieldLength()) {
    return false;
  }
  if (F.CountVariantMask >= 0 && !(len <= 32 ? DigitsOnlyUpTo32(Text, len) : F.VerifyByMaskStringFieldDigital()))
    return false;
  return !F.SignAssignLegalValues || F.SignValueCheck();
}

[[gnu::always_inline]] inline bool TDSFieldValues::ProcessPlainDate(TMDODatasetField& F) {
  if (!F.ValuesPlanPlainDate || !F.PFieldKOAssigned || F.PFieldsKOInfo.size() != 1) return false;
  TFieldKOInfo& info = F.PFieldsKOInfo[0];
  auto* KE = static_cast<TMDEField*>(info.FieldKO);
  if (KE->LinkIsConst) return false;
  const TMDODatasetKOField& K = *KE->fFieldKO;
  // A text with a value and no date read yet, no variant of the file's
  // masks to unify, that the one-pass reading takes: the general course
  // copies it as it stands.
  if (K.TypeField != tfSTRING || !KOValuePresent(K) || K.ValueStringLen <= 0 || !X87TruncatesToZero(K.ValueCurrency))
    return false;
  const TMDODataset& D = *fEnv.DataSet;
  if (K.FormatConvPos >= 0 && K.PRecDatasetKO && K.PRecDatasetKO->FileSetting && !fTable) return false;
  TDateTime v = 0;
  if (!DecodeDateTimeFastShape(K.ValueString.data(), K.ValueStringLen, D.DateFormatRec, v)) return false;
  fIsText = false;
  TakePresentValue(F, info, K);
  F.ValueCurrency = TExtendedX87(v);
  SetOut(F, K.ValueString.data(), K.ValueStringLen);
  // A present date fails no obligation, and has no width, list or variant
  // to check.
  CopyOutputTextsUsed(F, false);
  return true;
}

void TDSFieldValues::ProcessField(TMDODatasetField& F) {
  TMDODatasetField* const one = &F;
  ProcessFields(&one, 1);
}

void TDSFieldValues::ProcessFields(TMDODatasetField* const* Fields, size_t Count) {
  // The plain courses in line in the one loop: a call a field would save
  // and restore the loop's registers around each of them.
  for (size_t i = 0; i < Count; ++i) {
    TMDODatasetField& F = *Fields[i];
    if (F.ValuesPlanStamp != fStamp) PlanValues(F);
    if (!(ProcessPlainNumber(F) || ProcessPlainText(F) || ProcessPlainDate(F))) ProcessGeneral(F);
  }
}

void TDSFieldValues::ProcessGeneral(TMDODatasetField& F) {
  F.FieldIsNepred = 1;
  fFlags = {};
  fIsText = false;
  TMDEField* KE = nullptr;
  if (F.PFieldKOAssigned && !F.PFieldsKOInfo.empty()) {
    if (F.PFieldsKOInfo.size() == 1) {
      KE = static_cast<TMDEField*>(F.PFieldsKOInfo[0].FieldKO);
      F.PFieldKOInfoActive = &F.PFieldsKOInfo[0];
      const TMDODatasetKOField& K = *KE->fFieldKO;
      F.FieldIsNull = K.FieldIsNull;
      F.FieldIsNepred = K.FieldIsNepred;
      F.FieldIsEmpty = K.FieldIsEmpty;
    } else {
      KE = ChooseFieldKO(F);
      if (fEnv.Host->RowState() != rsCorrect || !KE) {
        F.ValueCurrency = TExtendedX87();
        ApplyInitValue(F);
        CopyOutputTextsUsed(F);
        return;
      }
    }
  }
  if (KE) {
    TMDODatasetKOField& K = *KE->fFieldKO;
    F.ValueCurrency = K.ValueCurrency;
    F.BeforeAddValueStringLen = K.BeforeAddValueStringLen;
    F.FieldIsIgnoreVal = K.FieldIsIgnoreVal;
    F.FormatConvPos = K.FormatConvPos;
    F.FieldIsNone = F.FieldIsNull == 1 || F.FieldIsNepred == 1;
    fFlags.NoValue = F.FieldIsNone || F.FieldIsEmpty == 1;
    fFlags.Ignored = F.FieldIsNone || F.FieldIsIgnoreVal == 1;
    if (KE->LinkIsConst) {
      std::string_view value;
      if (fEnv.Host->ConstValue(K.Id, value) && !value.empty()) {
        SetOut(F, value.data(), static_cast<int32_t>(value.size()));
        F.PFieldKOAssigned = true;
        ClassifyOutputValue(F);
        F.FieldIsNone = F.FieldIsNull == 1 || F.FieldIsNepred == 1;
        CopyOutputTextsUsed(F);
        return;
      }
    }
    bool done = false;
    ByState(F, K, done);
    if (done) {
      CopyOutputTextsUsed(F);
      return;
    }
  } else {
    F.ValueCurrency = TExtendedX87();
    ApplyInitValue(F);
    ClassifyOutputValue(F);
    F.FieldIsNone = F.FieldIsNull == 1 || F.FieldIsNepred == 1;
    fFlags.NoValue = F.FieldIsNone || F.FieldIsEmpty == 1;
    fFlags.Ignored = F.FieldIsNone || F.FieldIsIgnoreVal == 1;
  }
  fChecks.CheckField(F, fFlags);
  CopyOutputTextsUsed(F);
}

void TDSFieldValues::ByState(TMDODatasetField& F, TMDODatasetKOField& K, bool& Done) {
  const TMDODataset& D = *fEnv.DataSet;
  const char* kv = K.ValueString.data();
  const int32_t kLen = std::max(K.ValueStringLen, 0);
  if (F.FieldIsNull == 1) {
    ApplyInitValue(F);
  } else if (F.FieldIsNepred == 1) {
    if (kLen > 0) SetOut(F, kv, kLen);
    const bool ora = fEnv.SUBD == tsubdORACLE, ms = fEnv.SUBD == tsubdMSSQL;
    if (ora || ms) {
      const bool set = ora ? F.ValNepredSetORACLE : F.ValNepredSetMSSQL;
      const int32_t len = ora ? F.ValNepredLenORACLE : F.ValNepredLenMSSQL;
      if (set && len > 0) {
        SetOutDB(F, ora ? F.ValNepredPtrORACLE : F.ValNepredPtrMSSQL, len);
      } else {
        const std::string* text = nullptr;
        switch (K.TypeField) {
          case tfREAL:
          case tfINT:
            text = ora ? &D.OutORACLEFieldIsNepredNumberActSep : &D.OutMSSQLFieldIsNepredNumberActSep;
            break;
          case tfDATE:
            text = ora ? &D.OutORACLEFieldIsNepredDateActFmt : &D.OutMSSQLFieldIsNepredDateActFmt;
            break;
          case tfTIME:
            text = ora ? &D.OutORACLEFieldIsNepredTimeActFmt : &D.OutMSSQLFieldIsNepredTimeActFmt;
            break;
          case tfDATETIME:
            text = ora ? &D.OutORACLEFieldIsNepredDateTimeActFmt : &D.OutMSSQLFieldIsNepredDateTimeActFmt;
            break;
          default:
            break;
        }
        if (text)
          SetOutDB(F, text->data(), static_cast<int32_t>(text->size()));
        else
          SetOutDB(F, "-", 1);
      }
    }
  } else if (F.FieldIsEmpty == 1) {
    if (kLen > 0) SetOut(F, kv, kLen);
    if (F.ValIsEmptySet && F.ValIsEmptyPrepLen > 0)
      SetOutDB(F, F.ValIsEmptyPrepPtr, F.ValIsEmptyPrepLen);
    else if (IsNumeric(K.TypeField))
      SetOutDB(F, "0", 1);
    else
      SetOutDB(F, " ", 1);
  } else if (F.FieldIsIgnoreVal == 1) {
    SetOut(F, kv, kLen);
  } else {
    switch (F.TypeField) {
      case tfREAL:
      case tfINT:
        Done = !ConvertNumber(F, K);
        break;
      case tfSTRING:
        ConvertText(F, K);
        break;
      case tfDATE:
      case tfTIME:
      case tfDATETIME:
        Done = !ConvertCalendar(F, K);
        break;
      default:
        break;
    }
  }
  if (F.FieldIsNone && IsNumeric(F.TypeField)) F.ValueCurrency = TExtendedX87();
}

// ---- Numbers

int32_t TDSFieldValues::ShiftDecimalPoint(const char* S, int32_t Len, char Sep0, int32_t D, char Sep, char* Out) {
  if (Len <= 0) return 0;
  int32_t o = 0, i = 0;
  if (S[0] == '+' || S[0] == '-') Out[o++] = S[i++];
  const char* at =
      Sep0 != 0 ? static_cast<const char*>(std::memchr(S + i, Sep0, static_cast<size_t>(Len - i))) : nullptr;
  const int32_t p = at ? static_cast<int32_t>(at - S) : Len;  // the separator's place
  if (D == 0) {
    std::memcpy(Out + o, S + i, static_cast<size_t>(Len - i));
    if (at) Out[p] = Sep;
    return Len;
  }
  if (D > 0 && !at) {
    std::memcpy(Out + o, S + i, static_cast<size_t>(Len - i));
    o += Len - i;
    std::memset(Out + o, '0', static_cast<size_t>(D));
    return o + D;
  }
  // The digits without the separator, and the count in front of it.
  const int32_t whole = p - i;
  const int32_t frac = at ? Len - p - 1 : 0;
  const char* fracAt = S + p + 1;
  const int32_t newWhole = whole + D;
  auto digit = [&](int32_t k) { return k < whole ? S[i + k] : fracAt[k - whole]; };
  const int32_t count = whole + frac;
  if (newWhole <= 0) {
    Out[o++] = '0';
    Out[o++] = Sep;
    std::memset(Out + o, '0', static_cast<size_t>(-newWhole));
    o += -newWhole;
    for (int32_t k = 0; k < count; ++k) Out[o++] = digit(k);
    return o;
  }
  for (int32_t k = 0; k < std::min(newWhole, count); ++k) Out[o++] = digit(k);
  if (newWhole >= count) {
    std::memset(Out + o, '0', static_cast<size_t>(newWhole - count));
    return o + newWhole - count;
  }
  Out[o++] = Sep;
  for (int32_t k = newWhole; k < count; ++k) Out[o++] = digit(k);
  return o;
}

namespace {
// TrimNumberZeros over the output text of a field of the declared size.
int32_t TrimDeclared(char* Out, int32_t Len, char Sep, const TDeclaredSize& Declared, int32_t& FractionLen) {
  if (Len <= 0) {
    FractionLen = 0;
    return Len;
  }
  int len = Len;
  FractionLen = TrimNumberZeros(Out, len, Sep, &Declared);
  return len;
}
}  // namespace

int32_t TDSFieldValues::CopyNumberText(const char* S, int32_t Len, char Sep0, char Sep, const TDeclaredSize& Declared,
                                       char* Out, int32_t& FractionLen) {
  // As ShiftDecimalPoint by no places: the first Sep0 behind a sign becomes
  // Sep. The zero trimming reads the last Sep of the copy.
  const bool signed_ = Len > 0 && (S[0] == '+' || S[0] == '-');
  int32_t lastSep = -1;
  if (Len > 0 && Len <= 16) {
    using namespace numwords;
    uint64_t lo = Load(S), hi = Load(S + 8);
    const int32_t n0 = Len < 8 ? Len : 8;
    const uint64_t loMask = LowBytes(n0), hiMask = LowBytes(Len - n0);
    if (Sep0 != 0) {
      const uint64_t atLo = BytesEqual(lo, Sep0) & loMask & (signed_ ? ~0xFFull : ~0ull);
      const uint64_t atHi = BytesEqual(hi, Sep0) & hiMask;
      const uint64_t swap = static_cast<unsigned char>(Sep0 ^ Sep);
      if (atLo != 0)
        lo ^= swap << (8 * FirstByte(atLo));
      else if (atHi != 0)
        hi ^= swap << (8 * FirstByte(atHi));
    }
    Store(Out, lo);
    Store(Out + 8, hi);
    const uint64_t sepLo = BytesEqual(lo, Sep) & loMask, sepHi = BytesEqual(hi, Sep) & hiMask;
    lastSep = sepHi != 0 ? 8 + LastByte(sepHi) : sepLo != 0 ? LastByte(sepLo) : -1;
  } else {
    bool replaced = Sep0 == 0;
    for (int32_t i = 0; i < Len; ++i) {
      char c = S[i];
      if (!replaced && c == Sep0 && (i > 0 || !signed_)) {
        c = Sep;
        replaced = true;
      }
      if (c == Sep) lastSep = i;
      Out[i] = c;
    }
  }
  Out[std::max(Len, 0)] = 0;
  // TrimNumberZeros would change nothing: no leading zero to drop but that
  // of "0" or "0<sep>...", no separator in front, no zero or separator at
  // the end of a fraction. Anything else takes the trimming itself.
  const bool kept = Len > 0 && Sep != '0' && Out[0] != Sep && (Out[0] != '0' || Len == 1 || Out[1] == Sep) &&
                    (lastSep < 0 || (lastSep < Len - 1 && Out[Len - 1] != '0'));
  if (!kept) return TrimDeclared(Out, Len, Sep, Declared, FractionLen);
  FractionLen = lastSep < 0 ? 0 : std::min(Len - lastSep - 1, 255);
  return Len;
}

bool TDSFieldValues::ConvertNumber(TMDODatasetField& F, TMDODatasetKOField& K) {
  const TMDODataset& D = *fEnv.DataSet;
  const bool table = TableOutput();
  const char* kv = K.ValueString.data();
  const int32_t kLen = std::max(K.ValueStringLen, 0);
  if (K.TypeField == tfSTRING) {
    TExtendedX87 x;
    if (kLen > 0 && TextToExtendedA(kv, kLen, x, PointSettings())) {
      F.ValueCurrency = x;
    } else if (!table) {
      fEnv.Host->SetRowState(rsSkipSaving);
      ConvertFailed(F, K);
      return false;
    }
  }
  if (K.Multiplier != 10000)
    F.ValueCurrency = TExtendedX87(F.ValueCurrency.Value() * (static_cast<long double>(K.Multiplier) / 10000.0L));
  // The separator the text holds: the one found in the data, else the one
  // the conversion appended with its zeros.
  const char appendedSep = fEnv.FormatSettings ? fEnv.FormatSettings->DecimalSeparator : '\0';
  const int32_t d = std::clamp(K.DimensionDiff, -(kBuff / 4), kBuff / 4);
  if (d == 0 && kLen < kBuff) {
    // The text keeps its length: straight into the output text, in one pass
    // that also learns what the trimming of zeros needs. Replacing the first
    // separator where it is found is what a search for it would decide.
    F.ValueStrOutLen = CopyNumberText(kv, kLen, K.DecimalSepAct != 0 ? K.DecimalSepAct : appendedSep, D.DecimalSep,
                                      {F.WidthRec.m, F.WidthRec.n}, F.ValueStrOut.data(), F.FractionLen);
  } else {
    char sep0 = K.DecimalSepAct;
    if (sep0 == 0 && kLen > 0 && std::memchr(kv, appendedSep, static_cast<size_t>(kLen))) sep0 = appendedSep;
    const int32_t room = kLen + std::abs(d) + 3;
    int32_t n = 0;
    if (room <= kBuff * 2) n = ShiftDecimalPoint(kv, kLen, sep0, d, D.DecimalSep, fWork.get());
    SetOut(F, fWork.get(), std::min(n, kBuff - 1));
    F.ValueStrOutLen =
        TrimDeclared(F.ValueStrOut.data(), F.ValueStrOutLen, D.DecimalSep, {F.WidthRec.m, F.WidthRec.n}, F.FractionLen);
  }
  if (!table && F.FractionLen >= 1 && K.DecimalSepAct != 0 && K.DecimalSepAct != D.DecimalSep) {
    fEnv.Host->SetTypeOperationDataEVI();
    Unification(F, {F.ValueStrOut.data(), static_cast<size_t>(F.ValueStrOutLen)}, {});
  }
  return true;
}

// ---- Texts

void TDSFieldValues::RemoveDelims(TMDODatasetField& F) {
  int len = F.ValueStrOutLen;
  if (fDelimStarts.MayHold(F.ValueStrOut.data(), len) &&
      ReplaceSubstrings(F.ValueStrOut.data(), len, kBuff, fDelims, "")) {
    F.ValueStrOutLen = len;
    fEnv.Host->SetTypeOperationDataEVI();
    Unification(F, {F.ValueStrOut.data(), static_cast<size_t>(len)}, {});
  }
}

// ---- Dates and times

bool TDSFieldValues::DecodeOrFail(TMDODatasetField& F, TMDODatasetKOField& K, const TDateTimeFormat& Fmt) {
  TDateTime v = 0;
  if (DecodeDateTimeText(K.ValueString.data(), std::max(K.ValueStringLen, 0), &Fmt, v, false)) {
    F.ValueCurrency = TExtendedX87(v);
    return true;
  }
  if (TableOutput()) return true;
  fEnv.Host->SetRowState(rsSkipSaving);
  ConvertFailed(F, K);
  return false;
}

void TDSFieldValues::FormatCalendar(TMDODatasetField& F, TMDODatasetKOField& K, std::string_view Fmt,
                                    const TDateTimeFormat* Out) {
  const long double v = F.ValueCurrency.Value();
  if (!std::isfinite(v)) {
    SetOut(F, "", 0);
    return;
  }
  const int32_t n = DateTimeToTextA(F.ValueStrOut.data(), kBuff, Fmt, static_cast<TDateTime>(v));
  F.ValueStrOutLen = n;
  if (F.BeforeAddValueStringLen < 1) return;
  if (Out && (K.TypeField == tfSTRING || K.TypeField == tfDATE)) {
    // The value had no seconds of its own: zero seconds (and milliseconds)
    // the output format adds are not part of it.
    F.BeforeAddValueStringLen =
        n - DTFormatZeroPartsLength(*Out, DTPatt(fctSS) | DTPatt(fctZZZ), F.ValueStrOut.data(), n);
    return;
  }
  F.BeforeAddValueStringLen = std::max(F.BeforeAddValueStringLen + n - std::max(K.ValueStringLen, 0), 0);
}

bool TDSFieldValues::ConvertCalendar(TMDODatasetField& F, TMDODatasetKOField& K) {
  const TMDODataset& D = *fEnv.DataSet;
  const bool table = TableOutput();
  const int32_t kLen = std::max(K.ValueStringLen, 0);
  const TMDOFileSetting* fs = K.PRecDatasetKO ? K.PRecDatasetKO->FileSetting : nullptr;
  auto variant = [&](const ADateTimeFormat& arr) -> const TDateTimeFormat* {
    return F.FormatConvPos >= 0 && static_cast<size_t>(F.FormatConvPos) < arr.size() ? arr[F.FormatConvPos] : nullptr;
  };
  auto unify = [&] {
    fEnv.Host->SetTypeOperationDataEVI();
    Unification(F, {F.ValueStrOut.data(), static_cast<size_t>(F.ValueStrOutLen)}, {});
  };
  const long double v0 = F.ValueCurrency.Value();
  switch (F.TypeField) {
    case tfDATETIME: {
      if (X87SameValue(F.ValueCurrency, 0.0L)) {
        if (kLen == 0)
          F.ValueCurrency = 2.0L;
        else if (!DecodeOrFail(F, K, D.DtTmFormatRec))
          return false;
      }
      const long double v = F.ValueCurrency.Value();
      if (std::isfinite(v) && std::trunc(v) == 0) F.ValueCurrency = v + 2.0L;
      FormatCalendar(F, K, D.DtTmFormat4Out, fDtTmOut.get());
      if (!table && fs) {
        const TDateTimeFormat* k = variant(fs->DtTmFormatArr);
        const TDateTimeFormat& o = D.DtTmFormatRec;
        if (k && (k->DateSep != o.DateSep || k->TimeSep != o.TimeSep || k->SMSecSep != o.SMSecSep ||
                  k->DtTmSep != o.DtTmSep))
          unify();
      }
      return true;
    }
    case tfDATE: {
      if (K.TypeField == tfDATETIME && std::isfinite(v0)) F.ValueCurrency = std::trunc(v0);
      bool written = false;
      if (std::trunc(F.ValueCurrency.Value()) == 0) {
        TDateTime v = 0;
        if (kLen == 0) {
          F.ValueCurrency = F.ValueCurrency.Value() + 2.0L;
        } else if (fDateWritesBack && DecodeDateTimeFastShape(K.ValueString.data(), kLen, D.DateFormatRec, v)) {
          // The text is already the date as the output mask writes it (and
          // as long as the source, so the added length stays).
          F.ValueCurrency = TExtendedX87(v);
          SetOut(F, K.ValueString.data(), kLen);
          written = true;
        } else if (!DecodeOrFail(F, K, D.DateFormatRec)) {
          return false;
        }
      }
      if (!written) FormatCalendar(F, K, D.DateFormat4Out, nullptr);
      if (!table && fs) {
        const TDateTimeFormat* k = variant(fs->DateFormatArr);
        if (k && k->DateSep != D.DateFormatRec.DateSep) unify();
      }
      return true;
    }
    case tfTIME: {
      if (K.TypeField == tfDATETIME && std::isfinite(v0)) F.ValueCurrency = v0 - std::trunc(v0);
      if (X87SameValue(F.ValueCurrency, 0.0L) && kLen > 0 && !DecodeOrFail(F, K, D.TimeFormatRec)) return false;
      FormatCalendar(F, K, D.TimeFormat4Out, fTimeOut.get());
      if (!table && fs) {
        const TDateTimeFormat* k = variant(fs->TimeFormatArr);
        const TDateTimeFormat& o = D.TimeFormatRec;
        if (k && (k->TimeSep != o.TimeSep || k->SMSecSep != o.SMSecSep)) unify();
      }
      // A database takes the time as a date-time of its base date.
      const std::string* prefix = fEnv.SUBD == tsubdORACLE  ? &D.DateOraclePrefix
                                  : fEnv.SUBD == tsubdMSSQL ? &D.DateMSSQLPrefix
                                                            : nullptr;
      if (prefix && !prefix->empty() && F.ValueStrOutLen > 0) {
        const int32_t p = static_cast<int32_t>(prefix->size());
        const int32_t len = std::min(F.ValueStrOutLen, kBuff - 2 - p);
        char* v = F.ValueStrOut.data();
        std::memmove(v + p + 1, v, static_cast<size_t>(len));
        std::memcpy(v, prefix->data(), static_cast<size_t>(p));
        v[p] = ' ';
        F.ValueStrOutLen = len + p + 1;
        v[F.ValueStrOutLen] = 0;
      }
      return true;
    }
    default:
      return true;
  }
}

// ---- Findings

void TDSFieldValues::Unification(TMDODatasetField& F, std::string_view Value, std::string_view Note) {
  const char t[1] = {TypeDigit(F.TypeField)};
  fEnv.Host->AddError_DS(
      Finding(errDS_FIELD_VALUE_UNIFICATION).As(empPredupr).Msg(std::string_view(t, 1)).Add1(Value).Add2(Note), F);
}

void TDSFieldValues::ConvertFailed(TMDODatasetField& F, TMDODatasetKOField& K) {
  const char t[1] = {TypeDigit(F.TypeField)};
  fNote.assign(1, '"').append(K.ValueStrSrc.data(), static_cast<size_t>(std::max(K.ValueStrSrcLen, 0))).push_back('"');
  fEnv.Host->AddError_KO(Finding(errDSKO_FIELD_VALUE_CONVERT_ERROR).Msg(std::string_view(t, 1)).Add1(fNote), K);
}

// ---- Sources

void TDSFieldValues::BindFieldKO(TMDEField& KE, TMDODatasetField& F) {
  TMDODatasetKOField& K = *KE.fFieldKO;
  K.PRecField = &F;
  K.PRecFieldAssigned = true;
  F.PValueStrSrc = KE.ValueStrSrcData();
  F.PValueStrSrcLen = &K.ValueStrSrcLen;
  F.PValueString = KE.ValueStringData();
  F.PValueStringLen = &K.ValueStringLen;
  if (K.Dimension != kNoDimension && F.Dimension != kNoDimension) {
    K.DimensionDiff = K.Dimension - F.Dimension;
    K.Multiplier = Pow10AsCurrency(K.DimensionDiff);
  } else {
    K.DimensionDiff = 0;
    K.Multiplier = 10000;
  }
}

TMDEField* TDSFieldValues::ChooseFieldKO(TMDODatasetField& F) {
  auto take = [&F](TFieldKOInfo* info, TMDEField& KE) {
    F.PFieldKOInfoActive = info;
    BindFieldKO(KE, F);
    const TMDODatasetKOField& K = *KE.fFieldKO;
    F.FieldIsNull = K.FieldIsNull;
    F.FieldIsEmpty = K.FieldIsEmpty;
    F.FieldIsNepred = K.FieldIsNepred;
  };
  auto noValue = [&F] {
    F.FieldIsNull = 1;
    F.FieldIsNepred = 0;
    F.FieldIsEmpty = 0;
  };
  if (fEnv.IsJoin) {
    for (TFieldKOInfo& info : F.PFieldsKOInfo) {
      auto* KE = static_cast<TMDEField*>(info.FieldKO);
      const TMDODatasetKOField& K = *KE->fFieldKO;
      if (K.FieldIsNull == 1 || K.FieldIsNepred == 1 || K.ValueStringLen <= 0) continue;
      take(nullptr, *KE);
      return KE;
    }
    F.PFieldKOAssigned = false;
    noValue();
    return nullptr;
  }
  TFieldKOInfo* fallback = nullptr;
  int fallbackRank = 0;
  TFieldKOInfo* first = nullptr;
  const TMDODatasetKOField* prev = nullptr;
  bool ambiguous = false;
  fList.clear();
  for (TFieldKOInfo& info : F.PFieldsKOInfo) {
    auto* KE = static_cast<TMDEField*>(info.FieldKO);
    const TMDODatasetKOField& K = *KE->fFieldKO;
    if (K.FieldIsNull == 1 || K.FieldIsEmpty == 1 || K.FieldIsNepred == 1) {
      const int rank = K.FieldIsEmpty == 1 ? 3 : K.FieldIsNull == 1 ? 2 : 1;
      if (rank > fallbackRank) {
        fallback = &info;
        fallbackRank = rank;
      }
      continue;
    }
    if (!first) {
      first = &info;
      take(&info, *KE);
      if (TableOutput()) return KE;
    } else if (!Same(K.ValueStrSrc.data(), K.ValueStrSrcLen, prev->ValueStrSrc.data(), prev->ValueStrSrcLen)) {
      ambiguous = true;
    }
    prev = &K;
    fList.append("\r\n");
    fList.append("\"").append(K.Id).append("\" = \"");
    fList.append(K.ValueStrSrc.data(), static_cast<size_t>(std::max(K.ValueStrSrcLen, 0))).append("\"");
  }
  if (first) {
    if (ambiguous) {
      F.PFieldKOAssigned = false;
      std::string message;
      Fill(message, AssignManyText(), fList);
      fEnv.Host->AddError_DS(Finding(errDS_FIELD_LINK_ASSIGN_MANY).Msg(message), F);
      noValue();
    }
    return static_cast<TMDEField*>(first->FieldKO);
  }
  if (!fallback && !F.PFieldsKOInfo.empty()) fallback = &F.PFieldsKOInfo.back();
  if (!fallback) return nullptr;
  auto* KE = static_cast<TMDEField*>(fallback->FieldKO);
  take(fallback, *KE);
  return KE;
}

// ---- Initial values and classification

void TDSFieldValues::ApplyInitValue(TMDODatasetField& F) {
  if (F.TypeField == tfSTRING) fIsText = true;
  if (F.FieldIsNull != 1) return;
  if (F.InitValueLen == 0) {
    if (!F.FieldUsedAsSaveVAR && F.PValueString && F.PValueStringLen && *F.PValueStringLen > 0)
      SetOut(F, *F.PValueString, *F.PValueStringLen);
    if (F.ValIsNullSet && F.ValIsNullPrepLen > 0) SetOutDB(F, F.ValIsNullPrepPtr, F.ValIsNullPrepLen);
    return;
  }
  if (!F.EmptyValue) return;
  const TMDODataset& D = *fEnv.DataSet;
  SetOut(F, F.InitValuePtr, F.InitValueLen);
  F.FieldIsNepred = 0;
  F.FieldIsNone = false;
  F.FieldIsEmpty = IsEmptyByFormat(F) ? 1 : 0;
  TDateTime v = 0;
  switch (F.TypeField) {
    case tfREAL:
    case tfINT: {
      TExtendedX87 x;
      if (fEnv.FormatSettings && TextToFloatFmtA(F.ValueStrOut.data(), &x, fvExtended, *fEnv.FormatSettings))
        F.ValueCurrency = x;
      break;
    }
    case tfDATE:
      if (DecodeDateTimeText(F.ValueStrOut.data(), F.ValueStrOutLen, &D.DateFormatRec, v, false)) {
        F.ValueCurrency = std::trunc(v);
        F.ValueStrOutLen = DateTimeToTextA(F.ValueStrOut.data(), kBuff, D.DateFormat4Out, std::trunc(v));
      }
      break;
    case tfTIME:
      if (DecodeDateTimeText(F.ValueStrOut.data(), F.ValueStrOutLen, &D.TimeFormatRec, v, false)) {
        v -= std::trunc(v);
        F.ValueCurrency = v;
        F.ValueStrOutLen = DateTimeToTextA(F.ValueStrOut.data(), kBuff, D.TimeFormat4Out, v);
      }
      break;
    case tfDATETIME:
      if (DecodeDateTimeText(F.ValueStrOut.data(), F.ValueStrOutLen, &D.DtTmFormatRec, v, false)) {
        F.ValueCurrency = v;
        F.ValueStrOutLen = DateTimeToTextA(F.ValueStrOut.data(), kBuff, D.DtTmFormat4Out, v);
      }
      break;
    default:
      break;
  }
  F.BeforeAddValueStringLen = 0;
  fFlags.NoValue = F.FieldIsEmpty == 1;
}

bool TDSFieldValues::IsNullByFormat(const TMDODatasetField& F) const {
  const char* v = F.ValueStrOut.data();
  const int32_t len = F.ValueStrOutLen;
  switch (fEnv.FileFormat) {
    case ffTXT:
      return F.TypeField != tfNONE && F.TypeField != tfUNKNOWN && len == 0;
    case ffDBF:
      switch (F.TypeField) {
        case tfDATE:
          return Same(v, len, AbsentIndicator(aiBlankDate));
        case tfTIME:
          return Same(v, len, AbsentIndicator(aiBlankTime));
        case tfDATETIME:
          return Same(v, len, AbsentIndicator(aiBlankDateTime));
        case tfREAL:
        case tfINT:
          return Same(v, len, AbsentIndicator(aiBlankNumber));
        case tfSTRING:
          return Same(v, len, AbsentIndicator(aiCharBlank));
        default:
          return false;
      }
    case ffXML:
      return F.TypeField != tfNONE && F.TypeField != tfUNKNOWN && !F.PFieldKOAssigned;
    default:
      return false;
  }
}

bool TDSFieldValues::IsNepredByFormat(const TMDODatasetField& F) const {
  const char* v = F.ValueStrOut.data();
  const int32_t len = F.ValueStrOutLen;
  if (F.TypeField == tfNONE || F.TypeField == tfUNKNOWN) return false;
  switch (fEnv.FileFormat) {
    case ffTXT:
    case ffXML:
      return Same(v, len, AbsentIndicator(aiCharDash));
    case ffDBF:
      switch (F.TypeField) {
        case tfDATE:
          return Same(v, len, AbsentIndicator(aiTextDate));
        case tfTIME:
          return Same(v, len, AbsentIndicator(aiTextTime));
        case tfDATETIME:
          return Same(v, len, AbsentIndicator(aiTextDateTime));
        case tfREAL:
        case tfINT:
          return Same(v, len, AbsentIndicator(aiTextNumber));
        default:
          return Same(v, len, AbsentIndicator(aiTextString));
      }
    default:
      return false;
  }
}

bool TDSFieldValues::IsEmptyByFormat(const TMDODatasetField& F) const {
  const char* v = F.ValueStrOut.data();
  const int32_t len = F.ValueStrOutLen;
  if (fEnv.FileFormat != ffTXT && fEnv.FileFormat != ffDBF && fEnv.FileFormat != ffXML) return false;
  if (IsNumeric(F.TypeField)) return Same(v, len, AbsentIndicator(aiCharZero));
  if (F.TypeField == tfSTRING) return fEnv.FileFormat == ffXML ? len == 0 : Same(v, len, AbsentIndicator(aiCharBlank));
  return false;
}

void TDSFieldValues::ClassifyOutputValue(TMDODatasetField& F) {
  F.FieldIsNull = (F.ValIsNullSet ? EqualsText(F, F.ValIsNullPrepPtr, F.ValIsNullPrepLen) : IsNullByFormat(F)) ? 1 : 0;
  if (F.FieldIsNull == 1) return;
  bool nepred;
  if (fEnv.SUBD == tsubdORACLE && F.ValNepredSetORACLE)
    nepred = EqualsText(F, F.ValNepredPtrORACLE, F.ValNepredLenORACLE);
  else if (fEnv.SUBD != tsubdORACLE && F.ValNepredSetMSSQL)
    nepred = EqualsText(F, F.ValNepredPtrMSSQL, F.ValNepredLenMSSQL);
  else
    nepred = IsNepredByFormat(F);
  F.FieldIsNepred = nepred ? 1 : 0;
  if (nepred) return;
  F.FieldIsEmpty =
      (F.ValIsEmptySet ? EqualsText(F, F.ValIsEmptyPrepPtr, F.ValIsEmptyPrepLen) : IsEmptyByFormat(F)) ? 1 : 0;
}

// ---- Output copy

void TDSFieldValues::CopyOutputTexts(TMDODatasetField& F) {
  const TMDODataset& D = *fEnv.DataSet;
  const enumOutDirect od = D.OutDirect();
  // No writer reads the file texts of this record: the copy is skipped
  // unless the replacement of delimiters in it would report a finding.
  const bool copyIdle = !fFileTexts && (!fIsText || D.DelimChangeValue.empty() || fDelims.empty());
  const bool fileOut = od == odrFile || od == odrTable;
  if (fileOut && !copyIdle) {
    char* o = F.ValueStrOutNotDB.data();
    int len = std::clamp(F.ValueStrOutLen, 0, kBuff - 1);
    std::memcpy(o, F.ValueStrOut.data(), static_cast<size_t>(len));
    if (len == 0 && fEnv.FileFormat == ffXML) {
      const TMDODatasetKOField* K = ActiveKO(F);
      if (K && K->ValueStrSrcLen <= 0 && K->ValueStringLen <= 0) o[len++] = ' ';
    }
    o[len] = 0;
    if (fIsText) {
      if (!D.FramingValue.empty() && fEnv.FileFormat != ffXML) {
        QuoteValue(o, len, kBuff, D.FramingValue[0]);
      } else if (!D.DelimChangeValue.empty() && !fDelims.empty()) {
        if (fDelimStarts.MayHold(o, len) && ReplaceSubstrings(o, len, kBuff, fDelims, D.DelimChangeValue.c_str()) &&
            !TableOutput()) {
          fEnv.Host->SetTypeOperationDataEVI();
          fList.clear();
          for (std::string_view d : fDelims) {
            if (!fList.empty()) fList.append(", ");
            fList.append(EscapeStrStd(d));
          }
          Fill(fNote, ReplacedNoteText(), fList, D.DelimChangeValue);
          Unification(F, {o, static_cast<size_t>(len)}, fNote);
        }
      }
    }
    F.ValueStrOutNotDBLen = len;
  } else if (!fileOut && !F.FieldIsNone && F.ValueStrOutLenDB == 0 && F.ValueStrOutLen > 0) {
    SetOutDB(F, F.ValueStrOut.data(), F.ValueStrOutLen);
  }
  if (fEnv.IsJoin && F.PFieldKOInfoActive && F.PFieldKOInfoActive->FieldKO)
    static_cast<TMDEField*>(F.PFieldKOInfoActive->FieldKO)->InitAfterRow_KO();
}

void TDSFieldValues::RefreshSavedVarFields(TMDODatasetFields& Fields) {
  const int32_t count = Fields.GetCount();
  if (&Fields != fSavedVarList || count != fSavedVarListCount) {
    fSavedVarAt.clear();
    for (int32_t i = 0; i < count; ++i)
      if (Fields.Items(i)->FieldUsedAsSaveVAR) fSavedVarAt.push_back(i);
    fSavedVarList = &Fields;
    fSavedVarListCount = count;
  }
  if (fSavedVarAt.empty()) return;
  const enumOutDirect od = fEnv.DataSet->OutDirect();
  for (const int32_t i : fSavedVarAt) {
    TMDODatasetField& F = *Fields.Items(i);
    const int32_t len = std::clamp(F.ValueStrOutLen, 0, kBuff - 1);
    if (od == odrFile || od == odrTable) {
      std::memcpy(F.ValueStrOutNotDB.data(), F.ValueStrOut.data(), static_cast<size_t>(len));
      F.ValueStrOutNotDB[static_cast<size_t>(len)] = 0;
      F.ValueStrOutNotDBLen = len;
    } else {
      std::memcpy(F.ValueStrOutDB.data(), F.ValueStrOut.data(), static_cast<size_t>(len));
      F.ValueStrOutDB[static_cast<size_t>(len)] = 0;
      F.ValueStrOutLenDB = len;
    }
    ClassifyOutputValue(F);
    F.FieldIsNone = F.FieldIsNull == 1 || F.FieldIsNepred == 1;
  }
}

}  // namespace zavek
