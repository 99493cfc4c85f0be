/*
 * Holds the definition of a dataset field and of the field list, and turns that definition into
 * the form used to check row values. A definition arrives through the Apply procedures, through
 * Assign or through the tree editor, which address the same attributes by node numbers 1 to 19.
 * Prep then converts the texts into pointers, lengths, parsed mask variants and lookup sets, and
 * must run before the value checks are asked. The checks go from the cheapest reading of a value
 * to the most general: whole number, short decimal, then 80-bit comparison, with a separate hash
 * set for text fields. Init returns a field to its blank state and frees what Prep allocated, so
 * construction, destruction and Assign share it.
 */
#include "metadata/model/MDODatasetFields.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "Common/kernel/DateSpan.h"
#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/EscapeCodec.h"
#include "Common/kernel/NumTextA.h"
#include "Common/kernel/StrUtilsA.h"
#include "Common/kernel/StringDelimitedIterator.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/ServicesSeam.h"
#include "services/SharedHelpers.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

// The record walk's members stay on the lines the class gives them: its
// state on three, with its facts on the fourth. (The class is no standard
// layout, but its members' places are fixed by the compiler all the same.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(TMDODatasetField, ValueStrOutDB) % 64 == 0);
static_assert(offsetof(TMDODatasetField, PFieldKOInfoActive) + sizeof(TFieldKOInfo*) -
                  offsetof(TMDODatasetField, ValueStrOutDB) <=
              3 * 64);
static_assert(offsetof(TMDODatasetField, CountVariantMask) + sizeof(int32_t) -
                  offsetof(TMDODatasetField, ValueStrOutDB) <=
              4 * 64);
#pragma GCC diagnostic pop

namespace {

// The attributes of the field's tree nodes 1 to 19, in catalogue order.
constexpr const char* kNodeAttributes[19] = {
    attrKey_ODSMD_DS_FLD_03, attrKey_ODSMD_DS_FLD_04, attrKey_ODSMD_DS_FLD_05, attrKey_ODSMD_DS_FLD_06,
    attrKey_ODSMD_DS_FLD_07, attrKey_ODSMD_DS_FLD_08, attrKey_ODSMD_DS_FLD_09, attrKey_ODSMD_DS_FLD_10,
    attrKey_ODSMD_DS_FLD_11, attrKey_ODSMD_DS_FLD_12, attrKey_ODSMD_DS_FLD_13, attrKey_ODSMD_DS_FLD_14,
    attrKey_ODSMD_DS_FLD_15, attrKey_ODSMD_DS_FLD_16, attrKey_ODSMD_DS_FLD_17, attrKey_ODSMD_DS_FLD_18,
    attrKey_ODSMD_DS_FLD_19, attrKey_ODSMD_DS_FLD_20, attrKey_ODSMD_DS_FLD_21};

// The caller owns the returned array and releases it through FreeCopies, which matches this new[]
// with delete[]. The terminating zero is needed because some conversions, such as TextToFloatA,
// receive the text without a length.
char* CopyZ(std::string_view text) {
  char* p = new char[text.size() + 1];
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = 0;
  return p;
}

// Clearing the vector after the deletes makes a second call harmless, which Init relies on because
// it runs on fresh, used and dying fields alike.
void FreeCopies(std::vector<char*>& copies) {
  for (char* p : copies) delete[] p;
  copies.clear();
}

// One entry of a legal or not-allowed list as its 80-bit value.
TExtendedX87 ConvertLegalEntry(enumTypeField type, const char* text, int32_t len) {
  // A text field falls to the default branch, so each of its entries converts to 0. That value
  // decides nothing, because the checks of a text field ask the text set instead.
  const std::string_view v(text, static_cast<size_t>(len));
  switch (type) {
    case tfDATE: return TExtendedX87(static_cast<long double>(ParseDateDDMMYYYY(v)));
    case tfTIME: return StrToTimeA(v);
    case tfDATETIME: return StrToDateTimeA(v);
    case tfREAL: return StrToFloatPointA(text, len);
    case tfINT: return TExtendedX87(static_cast<long double>(StrToIntA(v)));
    default: return TExtendedX87(0.0L);
  }
}

TExtendedX87 ConvertNotAllowedEntry(enumTypeField type, const char* text, int32_t len) {
  // Only real and whole-number fields are read differently from the legal list; the other types
  // share ConvertLegalEntry, so a change there affects both lists. An unreadable real stops with
  // an error that quotes the entry.
  const std::string_view v(text, static_cast<size_t>(len));
  switch (type) {
    case tfREAL: {
      TExtendedX87 out{0.0L};
      if (!TextToFloatA(text, &out, fvExtended))
        throw EConvertError(
            StrFormat("Ошибка преобразования текста \"%s\" в число с плавающей точкой.", MsgText(v).c_str()));
      return out;
    }
    case tfINT: return TExtendedX87(static_cast<long double>(PCharToInt64(text, len)));
    default: return ConvertLegalEntry(type, text, len);
  }
}

// X87SameValue, deciding the common cases from the bits: two values well
// inside the range of a double are the same when their bits are, never when
// sign or binary exponent differ, and, from 1024 up, never when their
// mantissas are more than two units apart (both tolerances are then below one
// unit of the mantissa). Everything else takes the full comparison.
bool InPlainRange(uint16_t signExp) {
  // The low 15 bits are the exponent with a bias of 16383, so 1.0 has 16383 and 1024.0 has 16393.
  // The bounds leave out zero and denormals (exponent 0) as well as infinities and NaN (0x7FFF);
  // those need the full comparison.
  const int e = signExp & 0x7FFF;
  return e > 16383 - 1000 && e < 16383 + 1000;
}

// Whether one of the entries is the same value by X87SameValue.
bool AnySameX87(const std::vector<TExtendedX87>& entries, int32_t count, const TExtendedX87& value) {
  const uint16_t b = value.AsExtRec80.SignExp;
  const uint64_t fb = value.AsExtRec80.Mantissa();
  const bool plain = InPlainRange(b);
  const bool wide = (b & 0x7FFF) >= 16383 + 10;
  const TExtendedX87* e = entries.data();
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t a = e[i].AsExtRec80.SignExp;
    if (plain && InPlainRange(a)) {
      if (a != b) continue;
      const uint64_t fa = e[i].AsExtRec80.Mantissa();
      if (fa == fb) return true;
      // The mantissas are unsigned, so the smaller is taken from the larger; a plain subtraction
      // could wrap round to a huge distance.
      if (wide && (fa > fb ? fa - fb : fb - fa) > 2) continue;
    }
    if (X87SameValue(e[i], value)) return true;
  }
  return false;
}

}  // namespace

// ---- TMDODatasetField

TMDODatasetField::TMDODatasetField(TCommentedObject* owner) : TCommentedAtt(owner) { Init(); }

// Init frees the CopyZ arrays, which are raw pointers that the vectors would not release by
// themselves.
TMDODatasetField::~TMDODatasetField() { Init(); }

// Gives null when the owner is not a field list, so callers such as DoPopUpMenuCommand test the
// result before using it.
TMDODatasetFields* TMDODatasetField::Parent() const { return dynamic_cast<TMDODatasetFields*>(Owner()); }

// Resets the definition and everything Prep derives from it. Pointers into the prepared strings
// are nulled together with those strings, so none is left pointing at cleared text. A new member
// needs its reset here, or Assign would keep the old value.
void TMDODatasetField::Init() {
  NPP = 0;
  Id.clear();
  Name.clear();
  TypeField = tfNONE;
  Width.clear();
  WidthRec = TWidthRec{};
  // -999 marks a scale that was not given; GetNote tests for the same number before it adds the
  // scale.
  Dimension = -999;
  Maska.clear();
  InitValue.clear();
  fInitValuePrep.clear();
  InitValuePtr = nullptr;
  InitValueLen = 0;
  VariantValue = vvNONE;
  SetLegalValue.clear();
  NeDopZnach.clear();
  EmptyValue = true;
  SetIgnoreSVal.clear();
  MaskDopust.clear();
  ValIsNull.clear();
  ValIsNullPrep.clear();
  ValIsNullPrepPtr = nullptr;
  ValIsNullPrepLen = 0;
  ValIsNullSet = false;
  ValIsEmpty.clear();
  ValIsEmptyPrep.clear();
  ValIsEmptyPrepPtr = nullptr;
  ValIsEmptyPrepLen = 0;
  ValIsEmptySet = false;
  ValNepredORACLE.clear();
  ValNepredPtrORACLE = nullptr;
  ValNepredLenORACLE = 0;
  ValNepredSetORACLE = false;
  ValNepredMSSQL.clear();
  ValNepredPtrMSSQL = nullptr;
  ValNepredLenMSSQL = 0;
  ValNepredSetMSSQL = false;
  MaskIzvlObSost.clear();
  ValObSost.clear();
  ValObSostPrep.clear();
  ValObSostPrepPtr = nullptr;
  ValObSostPrepLen = 0;
  ValObSostSet = false;
  IgnoreInDS = efafNONE;
  PresentInDB = false;
  PRecDataset = nullptr;
  IdLen = 0;
  FieldNote.clear();
  FieldNoteFmt.clear();
  PFieldsKOInfo.clear();
  POldFieldForLnk = nullptr;
  PFieldKOInfoActive = nullptr;
  PFieldKOAssigned = false;
  AssignedAfterRow = false;
  PValueStrSrc = PValueString = nullptr;
  PValueStrSrcLen = PValueStringLen = nullptr;
  ValueStrOutDB.clear();
  ValueStrOutLenDB = 0;
  ValueStrOut.clear();
  ValueStrOutLen = 0;
  ValueStrOutNotDB.clear();
  ValueStrOutNotDBLen = 0;
  ValueCurrency = TExtendedX87(0.0L);
  FieldIsNull = 1;
  FieldIsEmpty = FieldIsNepred = FieldIsIgnoreVal = 0;
  FieldIsNone = true;
  FractionLen = 0;
  FormatConvPos = -1;
  // -1 means there is no mask. Both VerifyByMask methods accept any value while the number is
  // negative.
  CountVariantMask = -1;
  FreeMaskVariants(AMaskVariantMD);
  SignAssignLegalValues = false;
  // This is the index of the last entry, not a count, so -1 is an empty list.
  // CountNeDopZnachValues below also starts at -1, but becomes a true count once its list is
  // prepared.
  CountLegalValues = -1;
  SignStringValuesLegal = false;
  FreeCopies(AStringLegalValues);
  AExtendedLegalValues.clear();
  LegalValueSet.Clear();
  LegalTextSet.Clear();
  ALengthStrLegal.clear();
  SignAssignIgnoreSVal = false;
  CountIgnoreSVal = -1;
  FreeCopies(AIgnoreSVal);
  ALengthStrIgnoreSVal.clear();
  SignAssignNeDopZnachValues = false;
  CountNeDopZnachValues = -1;
  SignStringValuesNeDopZnach = false;
  FreeCopies(AStringNeDopZnachValues);
  AExtendedNeDopZnachValues.clear();
  NeDopZnachValueSet.Clear();
  NeDopZnachTextSet.Clear();
  ALengthStrNeDopZnach.clear();
  FieldUsedAsSaveVAR = false;
  ValuesPlanStamp = 0;
  ValueStrEmptyDef = fEmptyDef;
  ValueStrEmptyDefLen = 0;
}

void TMDODatasetField::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDODatasetField*>(&source);
  TCommentedAtt::Assign(source);
  // The self test has to come before Init, which would otherwise wipe the definition that is about
  // to be copied.
  if (!src || src == this) return;
  // Only the definition is copied below. Buffers, lookup sets, parsed masks and PRecDataset stay
  // blank, so the copy needs its dataset set and its own Prep before it can check values.
  Init();
  NPP = src->NPP;
  Id = src->Id;
  IdLen = src->IdLen;
  Name = src->Name;
  TypeField = src->TypeField;
  Width = src->Width;
  WidthRec = src->WidthRec;
  Dimension = src->Dimension;
  Maska = src->Maska;
  IgnoreInDS = src->IgnoreInDS;
  InitValue = src->InitValue;
  VariantValue = src->VariantValue;
  PresentInDB = src->PresentInDB;
  SetLegalValue = src->SetLegalValue;
  NeDopZnach = src->NeDopZnach;
  SetIgnoreSVal = src->SetIgnoreSVal;
  EmptyValue = src->EmptyValue;
  MaskDopust = src->MaskDopust;
  ValIsNull = src->ValIsNull;
  ValIsEmpty = src->ValIsEmpty;
  ValNepredORACLE = src->ValNepredORACLE;
  ValNepredMSSQL = src->ValNepredMSSQL;
  MaskIzvlObSost = src->MaskIzvlObSost;
  ValObSost = src->ValObSost;
}

// Needs PRecDataset, whose date and time formats PrepInitValue reads. The list steps append to
// their arrays, so the field should be in the state Init leaves. Any failure is raised again with
// the field's Id in the message.
void TMDODatasetField::Prep() {
  try {
    if (!PRecDataset) throw Exception("Не определен родительский набор.");
    ValuesPlanStamp = 0;
    // Until something else is assigned, source and value both refer to the field's own empty text
    // with length 0, so they can be read without a null test.
    PValueStrSrc = PValueString = &ValueStrEmptyDef;
    PValueStrSrcLen = PValueStringLen = &ValueStrEmptyDefLen;
    PrepSpecialValues();
    PrepInitValue();
    // Masks apply to text fields only. CountVariantMask is again a last index: three variants give
    // 2, and a mask that yields no variant gives -1, the same as no mask.
    if (TypeField == tfSTRING && !Maska.empty()) {
      ParseMaskVariants(Maska, AMaskVariantMD);
      CountVariantMask = static_cast<int32_t>(AMaskVariantMD.size()) - 1;
    }
    PrepLegalValues();
    PrepIgnoredValues();
    PrepNotAllowedValues();
    IdLen = static_cast<int32_t>(Id.size());
    // The three buffers get their full size here, filled with zeros; the length of the current
    // value is kept apart, as in ValueStrOutLen.
    ValueStrOut.assign(kValueBufferSize, 0);
    ValueStrOutDB.assign(kValueBufferSize, 0);
    ValueStrOutNotDB.assign(kValueBufferSize, 0);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой поготовки поля \"%s\" к выполнению.", MsgText(Id).c_str()));
  }
}

void TMDODatasetField::PrepSpecialValues() {
  // The members are references, so the loop writes straight into the field although each TSpecial
  // is a temporary copy.
  struct TSpecial {
    const std::string& value;
    std::string& prep;
    const char*& ptr;
    int32_t& len;
    bool& set;
  };
  for (TSpecial s : {TSpecial{ValIsNull, ValIsNullPrep, ValIsNullPrepPtr, ValIsNullPrepLen, ValIsNullSet},
                     TSpecial{ValIsEmpty, ValIsEmptyPrep, ValIsEmptyPrepPtr, ValIsEmptyPrepLen, ValIsEmptySet},
                     TSpecial{ValObSost, ValObSostPrep, ValObSostPrepPtr, ValObSostPrepLen, ValObSostSet}}) {
    // The flag looks at the original value, not the prepared one. A value of one NUL byte thus
    // gives set = true with a null pointer and length 0 ("the empty text is special"), while a
    // value that was not given has set = false.
    s.set = !s.value.empty();
    // A single NUL byte in the CFG stands for the empty text.
    s.prep = s.value.size() == 1 && s.value[0] == 0 ? std::string() : s.value;
    // The pointer borrows the buffer of the prepared string and holds only while that string is
    // unchanged.
    s.ptr = s.prep.empty() ? nullptr : s.prep.c_str();
    s.len = static_cast<int32_t>(s.prep.size());
  }
  // These two are used as written, without the NUL-byte rule, and their pointers borrow from the
  // definition strings themselves. Editing ValNepredORACLE or ValNepredMSSQL therefore calls for a
  // new Prep.
  ValNepredSetORACLE = !ValNepredORACLE.empty();
  ValNepredPtrORACLE = ValNepredORACLE.empty() ? nullptr : ValNepredORACLE.c_str();
  ValNepredLenORACLE = static_cast<int32_t>(ValNepredORACLE.size());
  ValNepredSetMSSQL = !ValNepredMSSQL.empty();
  ValNepredPtrMSSQL = ValNepredMSSQL.empty() ? nullptr : ValNepredMSSQL.c_str();
  ValNepredLenMSSQL = static_cast<int32_t>(ValNepredMSSQL.size());
}

void TMDODatasetField::PrepInitValue() {
  // The text is copied first, so a marker that has no meaning for the type stays as literal text:
  // "$NOW" in a text field remains "$NOW", and "$EMPTY" in a date field remains "$EMPTY".
  fInitValuePrep = InitValue;
  if (InitValue == "$NOW") {
    switch (TypeField) {
      case tfDATE: fInitValuePrep = StartMomentText(PRecDataset->DateFormat); break;
      case tfTIME: fInitValuePrep = StartMomentText(PRecDataset->TimeFormat); break;
      case tfDATETIME: fInitValuePrep = StartMomentText(PRecDataset->DtTmFormat); break;
      default: break;
    }
  } else if (InitValue == "$EMPTY") {
    switch (TypeField) {
      case tfREAL: fInitValuePrep = "0.0"; break;
      case tfINT: fInitValuePrep = "0"; break;
      case tfSTRING: fInitValuePrep.clear(); break;
      default: break;
    }
  } else if (InitValue == "$NULL") {
    fInitValuePrep.clear();
  }
  InitValueLen = static_cast<int32_t>(fInitValuePrep.size());
  // An empty result is handed on as a null pointer with length 0. "$NULL" gives this for every
  // type, and "$EMPTY" gives it for text fields.
  InitValuePtr = fInitValuePrep.empty() ? nullptr : fInitValuePrep.c_str();
}

// Fills three parallel arrays (text, length, 80-bit value) where one index means one entry, then
// builds the lookup sets from them. An absent list is fine, but a list made only of empty strings
// is an error, since the checks would otherwise have nothing to accept.
void TMDODatasetField::PrepLegalValues() {
  if (SetLegalValue.empty()) return;
  for (const std::string& v : SetLegalValue) {
    if (v.empty()) continue;
    AStringLegalValues.push_back(CopyZ(v));
    ALengthStrLegal.push_back(static_cast<int32_t>(v.size()));
    // A placeholder that keeps this array in step with the other two; the conversion loop below
    // overwrites it.
    AExtendedLegalValues.emplace_back(0.0L);
    // The index of the last entry: two entries give 1. Hence the loop below runs up to and
    // including it, and the sets receive CountLegalValues + 1.
    CountLegalValues = static_cast<int32_t>(AStringLegalValues.size()) - 1;
  }
  if (CountLegalValues == -1) throw Exception("Список не пуст, но дает ни одного элемента.");
  SignAssignLegalValues = true;
  try {
    if (TypeField == tfSTRING) SignStringValuesLegal = true;
    for (int32_t i = 0; i <= CountLegalValues; ++i)
      AExtendedLegalValues[i] = ConvertLegalEntry(TypeField, AStringLegalValues[i], ALengthStrLegal[i]);
    LegalValueSet.Build(AExtendedLegalValues, CountLegalValues + 1);
    // The text set keeps the pointers to these arrays and does not copy the characters, so the
    // arrays must live as long as the set is in use.
    if (SignStringValuesLegal) LegalTextSet.Build(AStringLegalValues, ALengthStrLegal, CountLegalValues + 1);
  } catch (...) {
    RaiseWrapped("Список допустимых значений не корректен.");
  }
}

// Unlike the legal and not-allowed lists, a list of nothing but empty strings is accepted here and
// simply leaves SignAssignIgnoreSVal false. CountIgnoreSVal is a last index, -1 when there are no
// entries.
void TMDODatasetField::PrepIgnoredValues() {
  for (const std::string& v : SetIgnoreSVal) {
    if (v.empty()) continue;
    AIgnoreSVal.push_back(CopyZ(v));
    ALengthStrIgnoreSVal.push_back(static_cast<int32_t>(v.size()));
  }
  CountIgnoreSVal = static_cast<int32_t>(AIgnoreSVal.size()) - 1;
  SignAssignIgnoreSVal = !AIgnoreSVal.empty();
}

void TMDODatasetField::PrepNotAllowedValues() {
  if (NeDopZnach.empty()) return;
  // From here on this is a real count: two entries give 2, where CountLegalValues would hold 1.
  // The loops and the Build calls below depend on that difference.
  CountNeDopZnachValues = 0;
  for (const std::string& v : NeDopZnach) {
    if (v.empty()) continue;
    AStringNeDopZnachValues.push_back(CopyZ(v));
    ALengthStrNeDopZnach.push_back(static_cast<int32_t>(v.size()));
    AExtendedNeDopZnachValues.emplace_back(0.0L);
    ++CountNeDopZnachValues;
  }
  if (CountNeDopZnachValues == 0) throw Exception("Список не пуст, но дает ни одного элемента.");
  SignAssignNeDopZnachValues = true;
  try {
    if (TypeField == tfSTRING) SignStringValuesNeDopZnach = true;
    for (int32_t i = 0; i < CountNeDopZnachValues; ++i)
      AExtendedNeDopZnachValues[i] =
          ConvertNotAllowedEntry(TypeField, AStringNeDopZnachValues[i], ALengthStrNeDopZnach[i]);
    NeDopZnachValueSet.Build(AExtendedNeDopZnachValues, CountNeDopZnachValues);
    if (SignStringValuesNeDopZnach)
      NeDopZnachTextSet.Build(AStringNeDopZnachValues, ALengthStrNeDopZnach, CountNeDopZnachValues);
  } catch (...) {
    RaiseWrapped("Список недопустимых значений не корректен.");
  }
}

// ---- TInt64Set

void TInt64Set::Clear() {
  fSorted.clear();
  fSlots.clear();
  fMultiplier = 0;
  fShift = 64;
}

// Sorts the values, drops duplicates, and then looks for a multiplier that sends each value to a
// slot of its own. When the set is empty, has more than 4096 values, or no multiplier works, the
// slot table stays empty and only the sorted values remain for HasSorted and FindSorted.
void TInt64Set::Build(std::vector<int64_t> values) {
  Clear();
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  fSorted = std::move(values);
  if (fSorted.empty() || fSorted.size() > 4096) return;
  // A table four to eight times the set; a few hundred multipliers of a
  // fixed sequence nearly always give one without collisions.
  int bits = 2;
  while ((size_t{1} << bits) < 4 * fSorted.size()) ++bits;
  // With 3 values the target is 12, so bits becomes 4: 16 slots, addressed by the top 4 bits of
  // the product (a shift of 60).
  std::vector<int64_t> slots(size_t{1} << bits);
  std::vector<uint8_t> used(slots.size());
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  for (int attempt = 0; attempt < 400; ++attempt) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // An odd multiplier maps different 64-bit values to different products, so two values can
    // clash only in the top bits that choose the slot. The sequence is fixed, so the same set
    // gives the same table on each run.
    const uint64_t multiplier = seed | 1;
    std::fill(used.begin(), used.end(), 0);
    bool clash = false;
    for (int64_t v : fSorted) {
      // The multiplication is unsigned and wraps modulo 2^64 by design; the cast makes that
      // defined for negative values too.
      const size_t at = (static_cast<uint64_t>(v) * multiplier) >> (64 - bits);
      if (used[at]) {
        clash = true;
        break;
      }
      used[at] = 1;
      slots[at] = v;
    }
    if (clash) continue;
    // Free slots take a member whose own slot is elsewhere, so comparing one slot with the
    // searched value settles membership. Without this, slot 0 could still hold its initial 0, and
    // the value 0, which hashes to slot 0, would look like a member.
    for (size_t i = 0; i < slots.size(); ++i)
      if (!used[i]) slots[i] = fSorted.front();
    fSlots = std::move(slots);
    fMultiplier = multiplier;
    fShift = 64 - bits;
    return;
  }
}

bool TInt64Set::HasSorted(int64_t x) const { return std::binary_search(fSorted.begin(), fSorted.end(), x); }

// Returns the place among the distinct sorted values, or -1. For the input {5, -2, 5} the sorted
// form is {-2, 5}: 5 gives 1 and 7 gives -1.
int32_t TInt64Set::FindSorted(int64_t x) const {
  const auto it = std::lower_bound(fSorted.begin(), fSorted.end(), x);
  return it != fSorted.end() && *it == x ? static_cast<int32_t>(it - fSorted.begin()) : -1;
}

// ---- TX87ValueSet

void TX87ValueSet::Clear() {
  fAll.clear();
  fKeys.clear();
  fInts.Clear();
  fWhole = false;
  fDecimals.Clear();
  // -1 switches the decimal path off, and ContainsDecimal then answers "undecided". The power and
  // shift beside it are the values BuildDecimals would compute for scale 0: 1 shifted left by 63.
  fScale = -1;
  fScalePower = 1ull << 63;
  fScaleShift = 63;
  fDecimalEntries.clear();
}

// Prepares up to three quick views of the same entries: whole numbers, scaled decimals and sorted
// bit patterns. Each may be unavailable for a given list, and fAll stays as the complete basis for
// the full comparison.
void TX87ValueSet::Build(const std::vector<TExtendedX87>& entries, int32_t count) {
  Clear();
  fAll.assign(entries.begin(), entries.begin() + count);
  fWhole = true;
  std::vector<int64_t> ints;
  for (const TExtendedX87& e : fAll) {
    int64_t x = 0;
    // Once one entry is not whole, the rest are no longer tested and 0 is pushed for them. fInts
    // is thus meaningful only while fWhole is true, and ContainsText checks that first.
    fWhole = fWhole && WholeNumber(e, x);
    ints.push_back(x);
  }
  fInts.Build(std::move(ints));
  BuildDecimals();
  // The bit index serves when every entry lies in the plain range, where
  // sign and exponent decide alone.
  for (const TExtendedX87& e : fAll) {
    // One entry outside the range is enough to give up the whole index. A list with 0 in it is
    // such a case, since zero has exponent 0; ContainsByBits then compares entry by entry.
    if (!InPlainRange(e.AsExtRec80.SignExp)) {
      fKeys.clear();
      return;
    }
    fKeys.push_back({e.AsExtRec80.SignExp, e.AsExtRec80.Frac});
  }
  // This order must be the same as the one in the lower_bound of ContainsByBits. Negative values
  // sort after positive ones because the sign is the top bit; the search needs only that equal
  // sign and exponent stand together.
  std::sort(fKeys.begin(), fKeys.end(), [](const TKey& a, const TKey& b) {
    return a.SignExp != b.SignExp ? a.SignExp < b.SignExp : a.Frac < b.Frac;
  });
}

bool TX87ValueSet::ContainsByBits(const TExtendedX87& value) const {
  const uint16_t se = value.AsExtRec80.SignExp;
  if (fKeys.empty() || !InPlainRange(se)) return AnySameX87(fAll, static_cast<int32_t>(fAll.size()), value);
  const uint64_t m = value.AsExtRec80.Frac;
  const auto it = std::lower_bound(fKeys.begin(), fKeys.end(), TKey{se, m}, [](const TKey& a, const TKey& b) {
    return a.SignExp != b.SignExp ? a.SignExp < b.SignExp : a.Frac < b.Frac;
  });
  // Within one sign and exponent the distance grows faster than the
  // tolerance, so only the nearest entry on either side can be the same.
  // From 64 up both tolerances are below two units of the mantissa.
  const bool wide = (se & 0x7FFF) >= 16383 + 6;
  // Looks at the first key not below the value and the one before it. With mantissas 10, 20 and 30
  // in one exponent and 21 searched, these are 30 and 20. At the start of the list there is no
  // predecessor, and end() stands in for it and is skipped.
  for (auto c : {it, it == fKeys.begin() ? fKeys.end() : it - 1}) {
    if (c == fKeys.end() || c->SignExp != se) continue;
    if (c->Frac == m) return true;
    if (wide && (c->Frac > m ? c->Frac - m : m - c->Frac) > 2) continue;
    // Only the key survives in the index, so the entry is put together again from sign, exponent
    // and mantissa for the tolerant comparison.
    if (X87SameValue(TExtendedX87::FromParts((se & 0x8000) != 0, se & 0x7FFF, c->Frac), value)) return true;
  }
  return false;
}

// A decimal of at most 18 digits read from a text and an entry that is the
// reading of such a decimal are decided as decimals. Equal decimals read as
// the same bits: the reading is one correctly rounded division of the digits'
// integer by an exact power of ten, so the quotient depends on the decimal's
// value alone ("1.5", "1.50", "+1.5" and " 1.5" alike). Different ones, both
// multiples of 10^-15 or coarser and one of them below 10^(18-F) at F
// fractional digits, lie at least about 1e-18 apart relatively and 1e-15
// absolutely: far beyond both tolerances of the same-value test even after
// each reading's half unit of rounding. Longer or finer texts, and entries
// not read from such decimals, go by the 80-bit value.
void TX87ValueSet::BuildDecimals() {
  constexpr int32_t kMaxScale = 15;
  constexpr uint64_t kLimit = 1000000000000000000ull;  // 10^18
  std::vector<std::pair<uint64_t, int32_t>> read;      // digits, fraction
  int32_t scale = 0;
  for (const TExtendedX87& e : fAll) {
    const long double v = e.Value();
    const long double mag = v < 0 ? -v : v;
    // Each early return leaves fScale at the -1 set by Clear, so one unsuitable entry turns the
    // decimal path off for the whole list and not just for itself.
    if (!(mag < 1e18L)) return;  // also NaN
    bool found = false;
    // Finds the fewest fractional digits that read back to exactly the entry. For 1.5, f = 0
    // rounds to 2, which does not match; f = 1 gives the digits 15, which read as 1.5 again, so
    // (15, 1) is kept.
    for (int32_t f = 0; f <= kMaxScale && !found; ++f) {
      const long double scaled = mag * static_cast<long double>(kPow10U64[f]);
      if (!(scaled < 1e18L)) break;
      TShortDecimalA d;
      d.Digits = static_cast<uint64_t>(std::llround(scaled));
      d.Fraction = f;
      d.Negative = e.AsExtRec80.Sign();
      const TExtendedX87 back = ShortDecimalToExtendedA(d);
      // Ten bytes are the 80 bits of the value; anything beyond them in the storage is not part of
      // it and must not take part in the comparison.
      if (std::memcmp(back.AsBytes, e.AsBytes, 10) != 0) continue;
      read.emplace_back(d.Digits, f);
      scale = std::max(scale, f);
      found = true;
    }
    if (!found) return;
  }
  std::vector<int64_t> decimals;
  for (size_t i = 0; i < read.size(); ++i) {
    // Brings every entry to the finest scale found. For 1.5 and 0.25 the scale is 2, so they
    // become 15 * 10 = 150 and 25 * 1 = 25.
    const uint64_t p = kPow10U64[scale - read[i].second];
    // The test divides the limit instead of multiplying the digits, so the product on the next
    // line is known to stay below 10^18 and cannot overflow.
    if (read[i].first >= kLimit / p) return;
    const int64_t x = static_cast<int64_t>(read[i].first * p);
    decimals.push_back(fAll[i].AsExtRec80.Sign() ? -x : x);
  }
  // No entries, no decimals to look a value up among.
  if (decimals.empty()) return;
  fDecimals.Build(decimals);
  fScale = scale;
  // Shifts the power so that its highest bit is set. At scale 2 the power is 100, which has 57
  // leading zeros, so fScalePower is 100 shifted left by 57.
  fScaleShift = __builtin_clzll(kPow10U64[scale]);
  fScalePower = kPow10U64[scale] << fScaleShift;
  // Kept in the order of the places fDecimals gives, not in list order. Equal decimals share a
  // place, and the last one written stays.
  fDecimalEntries.assign(fDecimals.Places(), TExtendedX87());
  for (size_t i = 0; i < decimals.size(); ++i)
    fDecimalEntries[static_cast<size_t>(fDecimals.Find(decimals[i]))] = fAll[i];
}

// Answers 1 for present, 0 for absent and -1 for "cannot tell here". Callers must test for -1
// separately and go on to a more general reading; treating it as true or false would give a wrong
// verdict.
inline int TX87ValueSet::ContainsDecimal(bool negative, uint64_t digits, int32_t count, int32_t fraction) const {
  if (fScale < 0 || count > 18 || fraction > 15) return -1;
  if (fraction > fScale) [[unlikely]] {
    // Trailing zeros do not change the value. With entries at scale 1, "1.50" arrives as 150 with
    // 2 fractional digits and becomes 15 with 1, which can be looked up; "1.55" cannot be
    // shortened and is absent.
    while (fraction > fScale && digits % 10 == 0) {
      digits /= 10;
      --fraction;
    }
    // A nonzero digit finer than every entry's: no entry is that decimal.
    if (fraction > fScale) return 0;
  }
  // Below 10^18 at the entries' scale, or left to the 80-bit value.
  const int32_t shift = fScale - fraction;
  // Guards the multiplication below. At scale 2 the text "7" has a shift of 2, 7 is below 10^16,
  // and the key is 700, the form in which an entry 7 was stored.
  if (digits >= kPow10U64[18 - shift]) return -1;
  const int64_t x = static_cast<int64_t>(digits * kPow10U64[shift]);
  const int64_t key = negative ? -x : x;
  return fDecimals.Has(key) ? 1 : 0;
}

bool TX87ValueSet::ContainsText(const char* p, int32_t len, const TFormatSettings& settings) const {
  // The usual text of a whole-number list: an optional "-" and one to eight
  // digits, read as one word without a look for the separator. Every
  // reading takes a sign and digits before any separator, so whatever the
  // settings name the text is that integer, exactly as its 80-bit value
  // would give it to the whole-number test ("-0" is 0).
  if (fWhole) {
    // A lone "-" has length 1 and is not taken as a sign, so at least one character is left to
    // read as a digit.
    const bool negative = len >= 2 && p[0] == '-';
    const int32_t n = len - (negative ? 1 : 0);
    uint64_t digits = 0;
    // The unsigned comparison accepts n from 1 to 8 in one test, because 0 and negative lengths
    // wrap to large numbers. For "-42", n is 2, the digits are 42 and the lookup is for -42. Any
    // text that does not fit goes on to ContainsOtherText.
    if (static_cast<unsigned>(n - 1) < 8u && EightDigitsWordA(ShortTextWordA(p + (negative ? 1 : 0), n), n, digits))
        [[likely]]
      return fInts.Has(negative ? -static_cast<int64_t>(digits) : static_cast<int64_t>(digits));
  }
  return ContainsOtherText(p, len, settings);
}

bool TX87ValueSet::ContainsOtherText(const char* p, int32_t len, const TFormatSettings& settings) const {
  // The usual decimal, read as one word: no frame for the longer readings'
  // call until a text needs them.
  TShortDecimalA d;
  if (ReadWordDecimalA(p, len, settings.DecimalSeparator, d)) [[likely]] {
    // A verdict of -1 does not end the search; the text then goes to ContainsAnyText.
    const int verdict = ContainsDecimal(d.Negative, d.Digits, d.Count, d.Fraction);
    if (verdict >= 0) [[likely]]
      return verdict != 0;
  }
  return ContainsAnyText(p, len, settings);
}

// The last stage: a longer decimal reading first, then the 80-bit value. Text that cannot be read
// as a number is reported as not contained, without an error.
bool TX87ValueSet::ContainsAnyText(const char* p, int32_t len, const TFormatSettings& settings) const {
  TShortDecimalA d;
  if (ReadShortDecimalA(p, len, settings.DecimalSeparator, d)) {
    const int verdict = ContainsDecimal(d.Negative, d.Digits, d.Count, d.Fraction);
    if (verdict >= 0) return verdict != 0;
  }
  TExtendedX87 value;
  return TextToExtendedA(p, len, value, settings) && Contains(value);
}

// ---- TTextValueSet

void TTextValueSet::Clear() {
  fSlots.clear();
  fMask = 0;
  fText.clear();
  fLen.clear();
  fShift = 64;
}

// A cheap filter built from the length and three bytes: "AB" gives 0x02414242. Different texts can
// share it, as "ABCDE" and "AXCYE" do, so a match still needs the word or the bytes compared.
// Lengths above 255 all count as 255.
inline uint32_t TTextValueSet::Key(const char* p, int32_t len) {
  if (len <= 0) return 0;
  const auto b = [p](int32_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(p[i])); };
  return static_cast<uint32_t>(std::min(len, 255)) << 24 ^ b(0) << 16 ^ b(len - 1) << 8 ^ b(len / 2);
}

inline uint64_t TTextValueSet::ShortWord(const char* p, int32_t len) {
  if (len <= 0) return 0;
  if (len < 4) {
    // Bytes 0, len / 2 and len - 1 are every byte of such a text.
    const auto b = [p](int32_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])); };
    // "A", "AA" and "AAA" all give 0x414141, so a word identifies a text only together with its
    // length; Contains compares both.
    return b(0) | b(len / 2) << 8 | b(len - 1) << 16;
  }
  // Two four-byte reads that overlap where the text is shorter than eight:
  // the overlapping bytes are the same in both.
  uint32_t lo = 0, hi = 0;
  std::memcpy(&lo, p, 4);
  std::memcpy(&hi, p + len - 4, 4);
  // Meant for at most eight bytes: length 5 shifts the second read by 8 bits and length 8 by 32.
  // The overlap agrees because the first byte of a read is its lowest, which is the little-endian
  // order.
  return static_cast<uint64_t>(lo) | static_cast<uint64_t>(hi) << (8 * (len - 4));
}

// Stores the entries' pointers and lengths, not copies, in a table with linear probing. Duplicates
// take a slot each, which costs space but does not change an answer.
void TTextValueSet::Build(const std::vector<char*>& entries, const std::vector<int32_t>& lengths, int32_t count) {
  Clear();
  int bits = 1;
  while ((1 << bits) < 2 * count) ++bits;
  // The table has at least twice as many slots as entries: 3 entries need 6, so bits is 3 and
  // there are 8 slots. This guarantees an empty slot, without which the search in ProbeSlots would
  // not end.
  fShift = 64 - bits;
  fSlots.assign(size_t{1} << bits, TSlot{});
  fMask = fSlots.size() - 1;
  for (int32_t i = 0; i < count; ++i) {
    fText.push_back(entries[static_cast<size_t>(i)]);
    fLen.push_back(lengths[static_cast<size_t>(i)]);
    const int32_t len = fLen.back();
    const uint32_t k = Key(fText.back(), len);
    size_t at = Home(k);
    while (fSlots[at].Entry >= 0) at = (at + 1) & fMask;
    // Long entries get the word 0, which is not used for them: a long text is compared by its
    // bytes in ContainsLong, and the length test keeps a short text from matching a long entry.
    fSlots[at] = TSlot{k, i, len >= 0 && len <= kShortLen ? ShortWord(fText.back(), len) : 0};
  }
}

namespace {
// Whether a slot of the run from Home on holds an entry of the key that
// Match accepts; the run ends at an empty slot.
template <class TSlots, class TMatch>
[[gnu::always_inline]] inline bool ProbeSlots(const TSlots& Slots, size_t Home, size_t Mask, uint32_t Key,
                                              const TMatch& Match) {
  // Entries are not removed one by one, so an empty slot proves that no further entry of this run
  // follows. The cheap key test comes first and Match runs only when the keys agree.
  for (size_t at = Home;; at = (at + 1) & Mask) {
    const auto& s = Slots[at];
    if (s.Entry < 0) return false;
    if (s.Key == Key && Match(s)) return true;
  }
}
}  // namespace

bool TTextValueSet::Contains(const char* p, int32_t len) const {
  // Covers a set that was not built or has been cleared; the mask would otherwise lead to a slot
  // that does not exist.
  if (fSlots.empty() || len < 0) return false;
  const uint32_t k = Key(p, len);
  if (len > kShortLen) return ContainsLong(p, len, k);
  // The same length and word are the same short text.
  const uint64_t w = ShortWord(p, len);
  return ProbeSlots(fSlots, Home(k), fMask, k,
                    [&](const TSlot& s) { return s.Word == w && fLen[static_cast<size_t>(s.Entry)] == len; });
}

bool TTextValueSet::ContainsLong(const char* p, int32_t len, uint32_t key) const {
  return ProbeSlots(fSlots, Home(key), fMask, key, [&](const TSlot& s) {
    const auto e = static_cast<size_t>(s.Entry);
    // The lengths are compared first, so memcmp reads no further than the end of either text.
    return fLen[e] == len && std::memcmp(fText[e], p, static_cast<size_t>(len)) == 0;
  });
}

// True means the value is in the legal list. SignAssignLegalValues tells whether there is a list;
// without one nothing was built to look in, and the answer says nothing about the value.
bool TMDODatasetField::SignValueCheckText(const char* p, int32_t len, const TFormatSettings& settings) const {
  if (SignStringValuesLegal) return LegalTextSet.Contains(p, len);
  return LegalValueSet.ContainsText(p, len, settings);
}

// Here true means the value is one of the forbidden ones, the opposite sense of
// SignValueCheckText.
bool TMDODatasetField::NoSignValueCheckText(const char* p, int32_t len, const TFormatSettings& settings) const {
  if (SignStringValuesNeDopZnach) return NeDopZnachTextSet.Contains(p, len);
  return NeDopZnachValueSet.ContainsText(p, len, settings);
}

// Looks at the first ValueStrOutLen bytes of the output buffer, so the value must have been
// written there with its length beforehand.
bool TMDODatasetField::VerifyByMaskStringFieldDigital() const {
  return CountVariantMask < 0 || IsDigitsText(ValueStrOut.data(), ValueStrOutLen);
}

bool TMDODatasetField::VerifyByMaskStringFieldLength() const {
  return CountVariantMask < 0 || MaskVariantsAccept(AMaskVariantMD, ValueStrOutLen);
}

// Builds the text 'caption'{detail}, where the detail is a date or time format, the width, or the
// mask variants. For a text field it reads the variants Prep parsed, so a note taken before Prep
// has none to describe.
std::string TMDODatasetField::GetNote() const {
  try {
    const std::string caption = To8(TypeFieldToCaption(TypeField));
    std::string detail;
    switch (TypeField) {
      case tfDATE:
      case tfTIME:
      case tfDATETIME: {
        // Only the date and time types need the dataset, so a number or text field can be
        // described before it is attached to one.
        if (!PRecDataset) throw Exception("Не определен родительский набор.");
        const std::string& format = TypeField == tfDATE   ? PRecDataset->DateFormat
                                    : TypeField == tfTIME ? PRecDataset->TimeFormat
                                                          : PRecDataset->DtTmFormat;
        detail = "'" + FormatMaskToRussian(format) + "'";
        break;
      }
      case tfREAL:
      case tfINT: detail = Width; break;
      case tfSTRING:
        detail = MaskVariantsNote(Width, AMaskVariantMD);
        break;
      default: break;
    }
    std::string note = "'" + caption + "'{" + detail + "}";
    // Neither an unset scale (-999) nor a scale of 0 adds anything to the note.
    if ((TypeField == tfREAL || TypeField == tfINT) && Dimension != -999 && Dimension != 0)
      note += "x" + ScaleText(Dimension);
    return note;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой получения описания поля \"%s\".", MsgText(Id).c_str()));
  }
}

std::string TMDODatasetField::GetNoteTmp() const {
  // Leaves "%s" in place of the detail, so the result is a format string that still has to be
  // filled in.
  return "'" + To8(TypeFieldToCaption(TypeField)) + "'{%s}";
}

// Index 0 is the field's own node and shows its Id; index 1 takes the first element of
// kNodeAttributes. The same numbering is used by SetValuesToTree, AddControlEdit and
// SetValueFromTree, so a change to the order has to be made in all of them.
std::string TMDODatasetField::GetNodeCaption(int32_t index) const {
  if (index == 0) return Id;
  if (index >= 1 && index <= 19) return AttrTitle8(kNodeAttributes[index - 1]);
  return std::string();
}

// ---- The field in the CFG tree editor

namespace {

// A special value (nodes 14 to 17 and 19) as column 1 and its edit box show
// it: escaped, so that control characters can be seen and typed.
std::string FieldShownSpecial(const std::string& value) { return EscapeStr(value, TConvertStrKindSet(), false); }

// The edited text back into the stored form. Escaping lets a backslash that
// already forms an escape pass unchanged, so undoing an untouched text could
// change the value: a text equal to what was shown keeps the stored bytes.
void FieldTakeSpecial(std::string& value, std::string_view text) {
  if (text == FieldShownSpecial(value)) return;
  value = UnEscapeStr(text, TConvertStrKindSet());
}

// The platform's Boolean word: an integer (non-zero is true) or "True" /
// "False" in any case of the Latin letters.
bool FieldStrToBool(std::string_view text) {
  // The number is tried first, so "0" is false and "-1" is true. Text that is neither a number nor
  // one of the two words raises an error instead of counting as false.
  int32_t n = 0;
  if (TryStrToIntA(text, n)) return n != 0;
  if (AsciiSameText(text, "True")) return true;
  if (AsciiSameText(text, "False")) return false;
  throw EConvertError(StrFormat("'%s' is not a valid boolean value", MsgText(text).c_str()));
}

TEditControlDescr FieldTextEdit(const TCommentedObject& owner, std::string text) {
  TEditControlDescr d = owner.CreateEdit();
  d.Text = std::move(text);
  return d;
}

}  // namespace

std::string DatasetFieldNodeDescr(int32_t position) { return StrFormat("FIELD%d", position); }

void TMDODatasetField::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  for (int32_t i = 1; i <= 19; ++i) AddTreeNode(tree, node, i, GetNodeCaption(i), this);
}

// Despite its name it changes nothing: it returns the text of one cell. Column 0 is the caption,
// column 1 the value, and other columns are empty.
std::string TMDODatasetField::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) return GetNodeCaption(index);
  if (column != 1) return std::string();
  switch (index) {
    case 1: return Id;
    case 2: return Name;
    // The code table is read only for types up to tfSTRING; a value beyond that shows as empty
    // instead of indexing past the known rows.
    case 3: return TypeField <= tfSTRING ? std::string(enumTypeFieldInfos[TypeField].Code) : std::string();
    case 4: return Width;
    case 5: return StrFormat("%d", Dimension);
    case 6: return Maska;
    case 7: return InitValue;
    case 8: return VariantValue < vvNONE ? std::string(EnumVariantValueInfos[VariantValue].Code) : std::string();
    // Lists are shown joined into one text, and SetValueFromTree takes them apart again with
    // SplitByDoubleSlash.
    case 9: return JoinValueList(SetLegalValue);
    case 10: return JoinValueList(NeDopZnach);
    case 11: return EmptyValue ? "1" : "0";
    case 12: return JoinValueList(SetIgnoreSVal);
    case 13: return MaskDopust;
    case 14: return FieldShownSpecial(ValIsNull);
    case 15: return FieldShownSpecial(ValIsEmpty);
    case 16: return FieldShownSpecial(ValNepredORACLE);
    case 17: return FieldShownSpecial(ValNepredMSSQL);
    case 18: return MaskIzvlObSost;
    case 19: return FieldShownSpecial(ValObSost);
    default: return std::string();
  }
}

// Chooses the edit control for a node: a list for type and variant, a number box for scale and the
// empty-value flag, and plain text for the other nodes from 1 to 19. Any other index has no
// editor.
std::optional<TEditControlDescr> TMDODatasetField::AddControlEdit(int32_t index) {
  switch (index) {
    case 3: {
      TEditControlDescr d = CreateComboBox();
      d.Items.clear();
      for (int t = tfDATE; t <= tfSTRING; ++t) {
        d.Items.push_back({std::string(enumTypeFieldInfos[t].Code), t});
        // The item was just appended, so its position is the size less one. If the current type is
        // not offered, ItemIndex stays as CreateComboBox set it.
        if (t == TypeField) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
      }
      d.Text = SetValuesToTree(1, index);
      return d;
    }
    case 5: {
      TEditControlDescr d = CreateSpinEdit();
      d.Text = StrFormat("%d", Dimension);
      return d;
    }
    case 8: {
      TEditControlDescr d = CreateComboBox();
      d.Items.clear();
      // vvNONE ends the loop and is not offered; a field that has it shows an empty text here.
      for (int v = vvETC; v < vvNONE; ++v) {
        d.Items.push_back({std::string(EnumVariantValueInfos[v].Code), v});
        if (v == VariantValue) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
      }
      d.Text = SetValuesToTree(1, index);
      return d;
    }
    case 11: {
      TEditControlDescr d = CreateSpinEdit();
      d.MinValue = 0;
      d.MaxValue = 1;
      d.Text = EmptyValue ? "1" : "0";
      return d;
    }
    default:
      if (index >= 1 && index <= 19) return FieldTextEdit(*this, SetValuesToTree(1, index));
      return std::nullopt;
  }
}

void TMDODatasetField::SetValueFromTree(int32_t index, std::string_view newText) {
  const std::string text(newText);
  switch (index) {
    case 1: Id = text; return;
    case 2: Name = text; return;
    case 3:
      // An unknown code matches no row and leaves the type as it was, without an error.
      for (int t = tfDATE; t <= tfSTRING; ++t)
        if (AsciiSameText(text, enumTypeFieldInfos[t].Code)) TypeField = static_cast<enumTypeField>(t);
      return;
    case 4: Width = text; return;
    case 5: Dimension = StrToIntA(newText); return;
    case 6: Maska = text; return;
    case 7: InitValue = text; return;
    case 8:
      // Every row whose code matches sets the variant, so the last match
      // wins: an empty text matches the two rows without a code.
      for (const TEnumVariantValueInfo& row : EnumVariantValueInfos)
        if (AsciiSameText(text, row.Code)) VariantValue = row.Kind;
      return;
    case 9: SetLegalValue = SplitByDoubleSlash(newText); return;
    case 10: NeDopZnach = SplitByDoubleSlash(newText); return;
    // If the text is not a Boolean, FieldStrToBool throws before the assignment, so EmptyValue
    // keeps its value.
    case 11: EmptyValue = FieldStrToBool(newText); return;
    case 12: SetIgnoreSVal = SplitByDoubleSlash(newText); return;
    case 13: MaskDopust = text; return;
    case 14: FieldTakeSpecial(ValIsNull, newText); return;
    case 15: FieldTakeSpecial(ValIsEmpty, newText); return;
    case 16: FieldTakeSpecial(ValNepredORACLE, newText); return;
    case 17: FieldTakeSpecial(ValNepredMSSQL, newText); return;
    case 18: MaskIzvlObSost = text; return;
    case 19: FieldTakeSpecial(ValObSost, newText); return;
    default: return;
  }
}

void TMDODatasetField::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  // Here add is 1 and delete 0.
  const TModelClassRow& row = *ClassRow();
  // The numbers are the commands DoPopUpMenuCommand acts on. The separator has -1, which neither
  // of its branches matches.
  menuItem.Items.push_back({row.AddCaption, 1, {}, TModelClassRow::kAddImage});
  menuItem.Items.push_back({"-", -1, {}, -1});
  menuItem.Items.push_back({row.DeleteCaption, 0, {}, row.DeleteImage});
}

TFormNotices TMDODatasetField::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TFormNotices notices;
  if (menuItem.Command == 0) {
    // The field is not deleted here; the notice only asks for it. The object has to survive at
    // least until the end of this method, which still calls the base class on it.
    notices.push_back({TFormNotice::kDeleteRequest, this, ClassRow()->Notice});
  } else if (TMDODatasetFields* parent = Parent(); menuItem.Command == 1 && parent) {
    // The new field becomes a sibling in the same list, which is why a field without a list owner
    // cannot add one. The notice carries the new field and not this one.
    TMDODatasetField* added = parent->Add();
    added->Id = parent->AddedItemId();
    notices.push_back({TFormNotice::kItemAdded, added, ClassRow()->Notice});
  }
  TFormNotices base = TCommentedAtt::DoPopUpMenuCommand(menuItem);
  // The base class notices follow the field's own, so a receiver that goes through them in order
  // sees the deletion or addition first.
  notices.insert(notices.end(), base.begin(), base.end());
  return notices;
}

// ---- TMDODatasetFields

TMDODatasetFields::TMDODatasetFields(TCommentedObject* owner) : TMDOList(owner) {}

TMDODatasetField* TMDODatasetFields::Add() { return AppendNumbered(); }

void TMDODatasetFields::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDODatasetFields*>(&source);
  TCommentedObject::Assign(source);
  // Assigning a list to itself has to stop here, since the loop below would append to the list it
  // is walking through.
  if (!src || src == this) return;
  // The field's Assign copies NPP too, so a copy carries the number it had in the source.
  for (const auto& f : src->fItems) Add()->Assign(*f);
}

// Returns the first match in list order; the options decide how the ids are compared and whether a
// miss gives null or an exception. That exception is caught by the handler below and raised again
// with the search described.
TMDODatasetField* TMDODatasetFields::FieldByID(std::string_view id, TOptionFindByStrIdSet options) const {
  try {
    for (const auto& f : fItems)
      if (IdMatches(f->Id, id, options)) return f.get();
    if (options.Contains(fbsExceptionIfNull))
      throw Exception(StrFormat("Не найдено поле с идентификатором \"%s\".", MsgText(id).c_str()));
    return nullptr;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой поиска поля ЗНД с идентификатором \"%s\".", MsgText(id).c_str()));
  }
}

TMDODatasetField* TMDODatasetFields::FieldByNPP(int32_t npp, TOptionFindByStrIdSet options) const {
  try {
    // If two fields share a number, the earlier one in the list is found.
    for (const auto& f : fItems)
      if (f->NPP == npp) return f.get();
    if (options.Contains(fbsExceptionIfNull)) throw Exception(StrFormat("Не найдено поле с номером \"%d\".", npp));
    return nullptr;
  } catch (...) {
    RaiseWrapped("Сбой поиска поля по номеру.");
  }
}

std::string TMDODatasetFields::GetFieldsName() const {
  std::string out;
  // Each id brings a leading comma and the first one is cut off at the end: ids A and B give
  // "A","B" with the quotes included. An empty list gives an empty text.
  for (const auto& f : fItems) out += ",\"" + f->Id + "\"";
  return out.empty() ? out : out.substr(1);
}

// ---- Apply procedures

namespace {

// The value list of an attribute: pieces between the delimiter, empty ones
// dropped, escapes kept whole while splitting and undone afterwards.
std::vector<std::string> ReadValueList(std::string_view text, std::string_view delim, bool codeOneIsSemicolon) {
  std::vector<std::string> out;
  auto it = NewStringDelimitedIterator(text, delim,
                                       TStringDelimitedIteratorModeSet{sdiNoStrNoItems, sdiSkeepEmpty, sdiEkranOn},
                                       TConvertStrKindSet());
  while (it->MoveNext()) {
    std::string piece = it->Current();
    // The replacement comes before the escapes are undone, so a code 1 that was itself written as
    // an escape stays a code 1 and does not turn into a semicolon.
    if (codeOneIsSemicolon)
      for (char& c : piece)
        if (c == '\x01') c = ';';
    out.push_back(UnEscapeStr(piece, TConvertStrKindSet()));
  }
  return out;
}

void ApplyList(std::string_view text, TMDODatasetField* field, std::vector<std::string> TMDODatasetField::*list,
               const char* attrKey, int format) {
  // The list is passed as a pointer to member, so one body serves the three attributes. The member
  // is assigned only after the whole text has been split, so a failure leaves the former list in
  // place.
  try {
    if (!field) throw Exception("Не задан объект применения атрибута.");
    // In format 1 the code 2 separates the entries and the code 1 stands for a semicolon; in
    // format 2 the separator is "//", so "A//B" gives A and B.
    field->*list = format == 1 ? ReadValueList(text, std::string_view("\x02", 1), true)
                               : ReadValueList(text, "//", false);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой разбора и присвоения атрибута \"%s\". Версия процедуры: %d.",
                           AttrTitle(attrKey).c_str(), format));
  }
}

// Before the any-type variant, an amount applies to text fields only.
void AmountRule(TMDODatasetField* field) {
  // Reads TypeField as it is at this moment, so the type has to be applied before the variant. A
  // field whose type is still tfNONE loses the amount variant.
  if (field->VariantValue == vvSUM && field->TypeField != tfSTRING) field->VariantValue = vvNONE;
}

}  // namespace

void ApplySetLegalValue1(std::string_view text, TMDODatasetField* field) {
  ApplyList(text, field, &TMDODatasetField::SetLegalValue, attrKey_ODSMD_DS_FLD_11, 1);
}
void ApplyNeDopZnach1(std::string_view text, TMDODatasetField* field) {
  ApplyList(text, field, &TMDODatasetField::NeDopZnach, attrKey_ODSMD_DS_FLD_12, 1);
}
void ApplySetIgnoreSVal1(std::string_view text, TMDODatasetField* field) {
  ApplyList(text, field, &TMDODatasetField::SetIgnoreSVal, attrKey_ODSMD_DS_FLD_14, 1);
}
void ApplySetLegalValue2(std::string_view text, TMDODatasetField* field) {
  ApplyList(text, field, &TMDODatasetField::SetLegalValue, attrKey_ODSMD_DS_FLD_11, 2);
}
void ApplyNeDopZnach2(std::string_view text, TMDODatasetField* field) {
  ApplyList(text, field, &TMDODatasetField::NeDopZnach, attrKey_ODSMD_DS_FLD_12, 2);
}
void ApplySetIgnoreSVal2(std::string_view text, TMDODatasetField* field) {
  ApplyList(text, field, &TMDODatasetField::SetIgnoreSVal, attrKey_ODSMD_DS_FLD_14, 2);
}

void ApplyVariantValueByName(std::string_view text, TMDODatasetField* field) {
  // A missing field is passed over silently here and in the next two procedures, whereas the list
  // procedures above raise an error for it.
  if (!field) return;
  field->VariantValue = StrToVariantValueByName(text);
  AmountRule(field);
}

void ApplyVariantValue(std::string_view text, TMDODatasetField* field) {
  if (!field) return;
  field->VariantValue = StrToVariantValue(text);
  AmountRule(field);
}

void ApplyVariantValueAnyType(std::string_view text, TMDODatasetField* field) {
  // AmountRule is left out, so the amount variant is kept for a field of any type.
  if (field) field->VariantValue = StrToVariantValue(text);
}

}  // namespace zavek

namespace zavek {

void TMDODatasetFields::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  // The list gets a node of its own, and each field hangs below it with its 19 attribute nodes.
  // Positions count from 0, so the first field is labelled FIELD0.
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "FIELDS", this);
  for (int32_t i = 0; i < fItems.Size(); ++i) {
    TMDODatasetField* field = fItems.At(i);
    field->AddVirtualNode(tree, AddTreeNode(tree, own, 0, DatasetFieldNodeDescr(i), field));
  }
}

std::string TMDODatasetFields::SetValuesToTree(int32_t column, int32_t) {
  return column == 0 ? "FIELDS" : std::string();
}

// On the list node command 0 means add, while on a field's node the same number means delete. The
// field is added before ListCommandNotices runs, so the notices are made with it already in the
// list.
TFormNotices TMDODatasetFields::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  // A new field is named by the editor when it shows it.
  if (menuItem.Command == 0) Add();
  return ListCommandNotices(menuItem);
}

}  // namespace zavek
