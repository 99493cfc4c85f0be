#pragma once
// The fields of a data set to be loaded: declared attributes as read from the
// CFG, the forms Prep computes once before a run (zero-terminated copies with
// their lengths, 80-bit values, mask variants, output buffers) and the state
// of the current record that the parser writes. The four per-record checks
// run for every field of every record on the worker threads: they compare
// prepared data only, allocate nothing and convert nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/kernel/ExtendedX87.h"
#include "Common/strdll/FieldBuffer.h"
#include "metadata/model/MaskVariants.h"
#include "metadata/model/ModelSupport.h"
#include "platform/FormatSettings.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"
#include "vocabulary/SharedTypes.h"
#include "vocabulary/ValueBuffer.h"

namespace zavek {

class TMDODataset;
class TMDODatasetFields;

// A binding of a field to a field of the external data set; the parser and
// the execution-time copies own its meaning.
struct TFieldKOInfo {
  void* FieldKO = nullptr;
  int32_t Index = -1;
};

// A set of integers asked one value at a time: a multiplicative hash without
// collisions when one is found for the set's size, a sorted search otherwise.
class TInt64Set {
 public:
  void Build(std::vector<int64_t> values);
  void Clear();
  bool Empty() const { return fSorted.empty(); }
  bool Has(int64_t x) const {
    if (!fSlots.empty()) return fSlots[(static_cast<uint64_t>(x) * fMultiplier) >> fShift] == x;
    return HasSorted(x);
  }
  // The place of x, below Places(), or -1 when x is not in the set: a
  // caller keeps what belongs to each value at its place.
  int32_t Find(int64_t x) const {
    if (!fSlots.empty()) {
      const size_t at = (static_cast<uint64_t>(x) * fMultiplier) >> fShift;
      return fSlots[at] == x ? static_cast<int32_t>(at) : -1;
    }
    return FindSorted(x);
  }
  size_t Places() const { return fSlots.empty() ? fSorted.size() : fSlots.size(); }
  // A place below Places() whatever x is, and whether x is the value kept
  // there: Find without a branch on the answer when the set is hashed.
  size_t Place(int64_t x, bool& found) const {
    if (!fSlots.empty()) [[likely]] {
      const size_t at = (static_cast<uint64_t>(x) * fMultiplier) >> fShift;
      found = fSlots[at] == x;
      return at;
    }
    const int32_t at = FindSorted(x);
    found = at >= 0;
    return found ? static_cast<size_t>(at) : 0;
  }

 private:
  bool HasSorted(int64_t x) const;
  int32_t FindSorted(int64_t x) const;
  std::vector<int64_t> fSorted;
  // Every slot holds its value or, where none hashes, a member of the set,
  // so one comparison answers.
  std::vector<int64_t> fSlots;
  uint64_t fMultiplier = 0;
  int fShift = 64;
};

// The numeric entries of a legal or not-allowed list, prepared so that the
// per-record check finds whether one is the same value (X87SameValue) as the
// field's value without walking the list: the entries' bits sorted, and for
// lists of whole numbers the entries as integers.
class TX87ValueSet {
 public:
  void Build(const std::vector<TExtendedX87>& entries, int32_t count);
  void Clear();
  // In line: the per-record check of a field's converted value.
  bool Contains(const TExtendedX87& value) const {
    int64_t whole = 0;
    // Two different whole numbers below 2^63 are never within the tolerance:
    // the absolute one is far below 1 and the relative one, of a magnitude
    // below 2^63, too.
    if (fWhole && WholeNumber(value, whole)) return fInts.Has(whole);
    if (fScale >= 0) {
      const int verdict = ContainsScaled(value);
      if (verdict >= 0) return verdict != 0;
    }
    return ContainsByBits(value);
  }
  // Contains for the value TextToExtendedA reads from the text with the
  // settings, false when the text is no number. A short plain decimal is
  // compared as a decimal, without its 80-bit value.
  bool ContainsText(const char* p, int32_t len, const TFormatSettings& settings) const;

 private:
  struct TKey {
    uint16_t SignExp;
    uint64_t Frac;
  };
  // A value whose magnitude is below 2^63 and has no fraction, as an integer.
  static bool WholeNumber(const TExtendedX87& x, int64_t& out) {
    const uint16_t se = x.AsExtRec80.SignExp;
    const uint64_t m = x.AsExtRec80.Frac;
    if ((se & 0x7FFF) == 0) {
      out = 0;
      return m == 0;
    }
    const int e = (se & 0x7FFF) - 16383;
    if (e < 0 || e > 62 || (m >> 63) == 0 || (m << (e + 1)) != 0) return false;
    const uint64_t mag = m >> (63 - e);
    out = (se & 0x8000) ? -static_cast<int64_t>(mag) : static_cast<int64_t>(mag);
    return true;
  }
  // ContainsText past digits alone given to a whole-number list, out of line
  // so that those pay nothing for it: the usual decimal read as one word,
  // else ContainsAnyText.
  [[gnu::noinline]] bool ContainsOtherText(const char* p, int32_t len, const TFormatSettings& settings) const;
  // ContainsText's course for any text: every short reading, then the
  // 80-bit value.
  [[gnu::noinline]] bool ContainsAnyText(const char* p, int32_t len, const TFormatSettings& settings) const;
  // 1 or 0 when the decimal decides, -1 when the 80-bit value must.
  int ContainsDecimal(bool negative, uint64_t digits, int32_t count, int32_t fraction) const;
  // The same for a value, by the decimal at the entries' scale nearest to it.
  int ContainsScaled(const TExtendedX87& value) const;
  // By the entries' bits, or by the comparison with each.
  bool ContainsByBits(const TExtendedX87& value) const;
  void BuildDecimals();

  std::vector<TExtendedX87> fAll;  // list order, for values the index cannot decide
  std::vector<TKey> fKeys;         // by sign and exponent, then mantissa; empty when unusable
  TInt64Set fInts;                 // used only when every entry is a whole number
  bool fWhole = false;
  // Every entry as a signed count of 10^-fScale, sorted; used only when
  // each entry is the reading of a decimal of at most 18 digits at that
  // scale (fScale at most 15).
  TInt64Set fDecimals;
  int32_t fScale = -1;
  uint64_t fScalePower = 1ull << 63;            // 10^fScale × 2^fScaleShift, from 2^63 on
  int32_t fScaleShift = 63;
  std::vector<TExtendedX87> fDecimalEntries;  // the entry of each decimal, at its place in fDecimals
};

// The entries are readings of decimals n / 10^S (S the entries' scale, |n|
// below 10^18). A value v the same as an entry is within the absolute
// tolerance (1e-17, at most 0.01 at S <= 15 once scaled) or the relative one
// (1e-19 of a magnitude below 10^18 / 10^S, at most 0.1 scaled) of it, and
// the entry within half a unit of the mantissa of n / 10^S (n × 2^-64, at
// most 0.055 scaled): v × 10^S lies within 0.17 of n, so n is v × 10^S
// rounded and no other entry can be the same. The product is taken exactly
// from the value's fields in integers: no 80-bit load of a value the
// conversion has just stored as two integers, which the processor cannot
// hand over from its store queue.
inline int TX87ValueSet::ContainsScaled(const TExtendedX87& value) const {
  const uint16_t se = value.AsExtRec80.SignExp;
  const uint64_t frac = value.AsExtRec80.Frac;
  // v × 10^S = Frac × P / 2^(shift + 64), P = 10^S × 2^fScaleShift between
  // 2^63 and 2^64, so that Frac × P lies between 2^126 and 2^128: from a
  // shift of 1 on only its high word counts, and the shift of that word to
  // half units is exact. A shift below 2 is a value of at least 2^61 / 10^S
  // (infinities and NaN among them), past 64 one whose v × 10^S is below one
  // half (zero and denormals among them).
  const int shift = 16383 - 1 + fScaleShift - (se & 0x7FFF);
  uint64_t n = 0;
  if (static_cast<unsigned>(shift - 2) < 63u) [[likely]] {
    const uint64_t high = static_cast<uint64_t>((static_cast<unsigned __int128>(frac) * fScalePower) >> 64);
    // Rounded half up: half units are never within 0.17 of a whole one.
    n = ((high >> (shift - 1)) + 1) >> 1;
    constexpr uint64_t kLimit = 1000000000000000000ull;  // 10^18
    if (n >= kLimit) return -1;
  } else if (shift < 2) {
    return -1;
  }
  bool found = false;
  const size_t at = fDecimals.Place((se & 0x8000) != 0 ? -static_cast<int64_t>(n) : static_cast<int64_t>(n), found);
  const TExtendedX87& entry = fDecimalEntries[at];
  // Nonzero only for a value near an entry but not its reading, which takes
  // the tolerated comparison: an entry found or not is no branch.
  const uint64_t apart = ((entry.AsExtRec80.Frac ^ frac) | static_cast<uint16_t>(entry.AsExtRec80.SignExp ^ se)) &
                         (0 - static_cast<uint64_t>(found));
  if (apart != 0) [[unlikely]]
    return X87SameValue(entry, value) ? 1 : 0;
  return static_cast<int>(found);
}

// The entries of a text list, found by length and three of their bytes
// instead of a comparison with each. An entry of up to eight bytes (codes,
// currencies, flags: most lists) is told apart by its slot alone, without a
// comparison call.
class TTextValueSet {
 public:
  void Build(const std::vector<char*>& entries, const std::vector<int32_t>& lengths, int32_t count);
  void Clear();
  bool Contains(const char* p, int32_t len) const;

 private:
  // The length (up to 255: longer ones share the top byte) and three bytes;
  // equal keys of texts up to 254 bytes mean equal lengths.
  static uint32_t Key(const char* p, int32_t len);
  // A text of 0 to 8 bytes as one word that no other text of its length
  // gives; read within its len bytes.
  static uint64_t ShortWord(const char* p, int32_t len);
  static constexpr int32_t kShortLen = 8;
  bool ContainsLong(const char* p, int32_t len, uint32_t key) const;
  size_t Home(uint32_t key) const { return (key * 0x9E3779B97F4A7C15ull) >> fShift; }
  struct TSlot {
    uint32_t Key = 0;
    int32_t Entry = -1;  // -1 empty
    uint64_t Word = 0;   // ShortWord of an entry of up to kShortLen bytes
  };
  std::vector<TSlot> fSlots;  // open addressing, a power of two at least twice the entries
  size_t fMask = 0;           // fSlots.size() - 1
  std::vector<const char*> fText;
  std::vector<int32_t> fLen;
  int fShift = 64;
};

class TMDODatasetField : public TCommentedAtt {
 public:
  // Values on the processing path fit the parser's field buffers.
  static constexpr int32_t kValueBufferSize = kFieldBufferSize;

  explicit TMDODatasetField(TCommentedObject* owner);
  ~TMDODatasetField() override;

  // What the record walk reads and writes for every field of every record
  // (the reset after each row, the take of the external field's value, the
  // plain courses' checks, the output copies) lies together on three cache
  // lines of its own, the first after the base's members, and the facts it
  // reads with them on the line after: spread over the object they took
  // nine or ten lines a field, and a record's fields together more than
  // the first-level cache keeps from one record to the next.
  //
  // The current record. What the reset after every row writes lies
  // together, in the order it writes it, so that its stores merge into a
  // few wide ones.
  alignas(64) TValueBuffer ValueStrOutDB;
  TValueBuffer ValueStrOut;
  TValueBuffer ValueStrOutNotDB;
  int32_t ValueStrOutLenDB = 0;
  int32_t ValueStrOutLen = 0;
  int32_t ValueStrOutNotDBLen = 0;
  int32_t FractionLen = 0;
  int32_t FormatConvPos = -1;
  uint8_t FieldIsNull = 1;
  uint8_t FieldIsEmpty = 0;
  uint8_t FieldIsNepred = 0;
  uint8_t FieldIsIgnoreVal = 0;
  bool FieldIsNone = true;
  TExtendedX87 ValueCurrency{0.0L};
  int32_t BeforeAddValueStringLen = 0;
  // Bindings to the delivered data, written by the parser and the run-time.
  bool PFieldKOAssigned = false;
  bool AssignedAfterRow = false;
  bool FieldUsedAsSaveVAR = false;
  // The field values' verdict on which of their steps can apply to this
  // field, made once per setup of the values (ValuesPlanStamp names it); a
  // new preparation drops it.
  bool ValuesPlanPlainNumber = false;
  bool ValuesPlanPlainText = false;
  bool ValuesPlanPlainDate = false;
  // The plan's checks read by the value alone: the signs the value variant
  // accepts (bit sign + 1), the lengths below 64 at which a present text
  // passes the width and the length mask, with no list of refused values
  // and no variant to check (bit n: n characters).
  uint8_t ValuesPlanSigns = 0;
  uint32_t ValuesPlanStamp = 0;
  uint64_t ValuesPlanTextLengths = 0;
  std::vector<TFieldKOInfo> PFieldsKOInfo;
  TFieldKOInfo* PFieldKOInfoActive = nullptr;
  // The facts the walk reads with them: the declared type, width and value
  // variant, the mask variants' count and whether lists apply.
  enumTypeField TypeField = tfNONE;
  EnumVariantValue VariantValue = vvNONE;
  bool SignAssignLegalValues = false;
  bool SignStringValuesLegal = false;
  bool SignAssignNeDopZnachValues = false;
  TWidthRec WidthRec;
  int32_t CountVariantMask = -1;

  // Declared attributes (8-bit texts).
  int32_t NPP = 0;
  std::string Id;
  std::string Name;
  std::string Width;
  int32_t Dimension = -999;
  std::string Maska;
  std::string InitValue;
  std::vector<std::string> SetLegalValue;
  std::vector<std::string> NeDopZnach;
  bool EmptyValue = true;
  std::vector<std::string> SetIgnoreSVal;
  std::string MaskDopust;
  std::string ValIsNull;
  std::string ValIsEmpty;
  std::string ValNepredORACLE;
  std::string ValNepredMSSQL;
  std::string MaskIzvlObSost;
  std::string ValObSost;
  enumFlagIgnoreField IgnoreInDS = efafNONE;
  bool PresentInDB = false;

  // The parent data set (formats); set by the data set before Prep.
  TMDODataset* PRecDataset = nullptr;

  // Prepared forms.
  const char* InitValuePtr = nullptr;
  int32_t InitValueLen = 0;
  std::string ValIsNullPrep;
  const char* ValIsNullPrepPtr = nullptr;
  int32_t ValIsNullPrepLen = 0;
  bool ValIsNullSet = false;
  std::string ValIsEmptyPrep;
  const char* ValIsEmptyPrepPtr = nullptr;
  int32_t ValIsEmptyPrepLen = 0;
  bool ValIsEmptySet = false;
  const char* ValNepredPtrORACLE = nullptr;
  int32_t ValNepredLenORACLE = 0;
  bool ValNepredSetORACLE = false;
  const char* ValNepredPtrMSSQL = nullptr;
  int32_t ValNepredLenMSSQL = 0;
  bool ValNepredSetMSSQL = false;
  std::string ValObSostPrep;
  const char* ValObSostPrepPtr = nullptr;
  int32_t ValObSostPrepLen = 0;
  bool ValObSostSet = false;
  int32_t IdLen = 0;
  std::string FieldNote;
  std::string FieldNoteFmt;

  // The rest of the bindings to the delivered data and of the current
  // record.
  void* POldFieldForLnk = nullptr;
  char** PValueStrSrc = nullptr;
  int32_t* PValueStrSrcLen = nullptr;
  char** PValueString = nullptr;
  int32_t* PValueStringLen = nullptr;

  // Prepared checks (with those among the walk's facts above). The Count...
  // of the legal, ignored and mask lists are the index of the last entry
  // (-1 none); CountNeDopZnachValues is a count.
  AMaskVariant AMaskVariantMD;
  int32_t CountLegalValues = -1;
  std::vector<char*> AStringLegalValues;
  std::vector<TExtendedX87> AExtendedLegalValues;
  TX87ValueSet LegalValueSet;  // AExtendedLegalValues prepared for the check
  TTextValueSet LegalTextSet;  // AStringLegalValues prepared for the check
  std::vector<int32_t> ALengthStrLegal;
  bool SignAssignIgnoreSVal = false;
  int32_t CountIgnoreSVal = -1;
  std::vector<char*> AIgnoreSVal;
  std::vector<int32_t> ALengthStrIgnoreSVal;
  int32_t CountNeDopZnachValues = -1;
  bool SignStringValuesNeDopZnach = false;
  std::vector<char*> AStringNeDopZnachValues;
  std::vector<TExtendedX87> AExtendedNeDopZnachValues;
  TX87ValueSet NeDopZnachValueSet;
  TTextValueSet NeDopZnachTextSet;
  std::vector<int32_t> ALengthStrNeDopZnach;
  char* ValueStrEmptyDef = fEmptyDef;
  int32_t ValueStrEmptyDefLen = 0;

  TMDODatasetFields* Parent() const;

  // Defaults, and frees the prepared copies and mask variants.
  void Init();
  // The declared attributes only: a copy has no parent and is prepared again.
  void Assign(const TCommentedObject& source) override;
  void Prep();

  // Per record, on ValueStrOut/ValueStrOutLen and ValueCurrency.
  bool SignValueCheck() const {
    if (SignStringValuesLegal) return LegalTextSet.Contains(ValueStrOut.data(), ValueStrOutLen);
    return LegalValueSet.Contains(ValueCurrency);
  }
  bool NoSignValueCheck() const {
    if (SignStringValuesNeDopZnach) return NeDopZnachTextSet.Contains(ValueStrOut.data(), ValueStrOutLen);
    return NeDopZnachValueSet.Contains(ValueCurrency);
  }
  // The same verdicts for the value the text gives: a text field compares
  // the text itself, a number field the value TextToExtendedA reads from it
  // with the settings (no number is in no list). A short plain decimal needs
  // no 80-bit value. For a caller that has only the text: the control run's
  // per-field path converts the value anyway and uses the checks above.
  bool SignValueCheckText(const char* p, int32_t len, const TFormatSettings& settings) const;
  bool NoSignValueCheckText(const char* p, int32_t len, const TFormatSettings& settings) const;
  bool VerifyByMaskStringFieldDigital() const;
  bool VerifyByMaskStringFieldLength() const;

  // The description of the field in protocol messages ("'число'{10}x100"),
  // and its template with "%s" for the width; 8-bit.
  std::string GetNote() const;
  std::string GetNoteTmp() const;
  std::string GetNodeCaption(int32_t index) const;

  std::string GetCaption() const override { return Id; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcDatasetField); }
  // CFG tree editor: the 19 attribute nodes under the field's own node (the
  // list makes that node), their texts and editors, the edited values taken
  // back, and the pop-up commands (add a field after it, delete it).
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  // A text that does not convert (scale, "may be missing") raises the
  // platform's conversion error and leaves the value as it was.
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  void PrepSpecialValues();
  void PrepInitValue();
  void PrepLegalValues();
  void PrepIgnoredValues();
  void PrepNotAllowedValues();

  std::string fInitValuePrep;
  char fEmptyDef[1] = {0};
};

class TMDODatasetFields : public TMDOList<TMDODatasetField> {
 public:
  explicit TMDODatasetFields(TCommentedObject* owner);

  TMDODatasetField* Add();
  // Appends a copy of every source field; the list is not emptied first.
  void Assign(const TCommentedObject& source) override;
  TMDODatasetField* FieldByID(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  TMDODatasetField* FieldByNPP(int32_t npp, TOptionFindByStrIdSet options = {}) const;
  // "\"A\",\"B\"".
  std::string GetFieldsName() const;

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcDatasetFields); }
  // "FIELDS" under the node, and under it "FIELD<position from 0>" for every
  // field with the field's own nodes.
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

// The description of a field's item node: "FIELD<position from 0>".
std::string DatasetFieldNodeDescr(int32_t position);

// Apply procedures of the FIELDS attributes, attached per structure version:
// the value lists in format 1 (items split at the byte 2, the byte 1 standing
// for ";") and format 2 (items split at "//"), and the value variant by its
// old name, its code, or its code for any type.
void ApplySetLegalValue1(std::string_view text, TMDODatasetField* field);
void ApplyNeDopZnach1(std::string_view text, TMDODatasetField* field);
void ApplySetIgnoreSVal1(std::string_view text, TMDODatasetField* field);
void ApplySetLegalValue2(std::string_view text, TMDODatasetField* field);
void ApplyNeDopZnach2(std::string_view text, TMDODatasetField* field);
void ApplySetIgnoreSVal2(std::string_view text, TMDODatasetField* field);
void ApplyVariantValueByName(std::string_view text, TMDODatasetField* field);
void ApplyVariantValue(std::string_view text, TMDODatasetField* field);
void ApplyVariantValueAnyType(std::string_view text, TMDODatasetField* field);

}  // namespace zavek
