/*
 * Carries the per-field work of an external data set: preparing special values, masks and
 * synonyms, taking values from a file's header or attributes, and replacing values by their
 * synonyms. Prep must run before any work on values, since it allocates the fixed-size buffers the
 * value methods write into. For a data file CalcExprFields walks the list, and CalcExprValue
 * settles where a field gets its value and stores what the header or the file attributes supply.
 * SynonimReplace saves ValueString, tries the pairs in order with SynonimMatches and lets Replace
 * build the new text. The tree and designer methods address the same attributes by node codes 1 to
 * 12.
 */
#include "metadata/model/MDODatasetKOFields.h"

#include <utility>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>

#include "Common/kernel/EscapeCodec.h"
#include "Common/kernel/NumTextA.h"
#include "Common/kernel/StrUtilsA.h"
#include "Common/kernel/StringDelimitedIterator.h"
#include "Common/kernel/ValueNormalize.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/model/MDODatasetKO.h"
#include "datafiles/MDEFileInfos.h"
#include "Common/kernel/DateSpan.h"
#include "Common/kernel/DateTimeTextA.h"
#include "metadata/model/MDOFileSettings.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

// The record walk's members stay on the lines the class gives them: its
// state on two, with its facts on the third. (The class is no standard
// layout, but its members' places are fixed by the compiler all the same.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(TMDODatasetKOField, ValueStrSrc) % 64 == 0);
// From ValueStrSrc to the end of PRecField there may be at most 128 bytes, two lines of 64. A
// member added or enlarged between them can stop the build here; move it elsewhere rather than
// raise the limit.
static_assert(offsetof(TMDODatasetKOField, PRecField) + sizeof(TMDODatasetField*) -
                  offsetof(TMDODatasetKOField, ValueStrSrc) <=
              2 * 64);
// The same measure for the third line: CountVariantMask must end within 192 bytes of ValueStrSrc.
static_assert(offsetof(TMDODatasetKOField, CountVariantMask) + sizeof(int32_t) -
                  offsetof(TMDODatasetKOField, ValueStrSrc) <=
              3 * 64);
#pragma GCC diagnostic pop

namespace {

// The catalogue attributes of the nodes 1 to 12 of a field.
constexpr const char* kNodeAttributes[] = {
    attrKey_ODSKOMD_DSKO_FLD_03, attrKey_ODSKOMD_DSKO_FLD_04, attrKey_ODSKOMD_DSKO_FLD_05,
    attrKey_ODSKOMD_DSKO_FLD_06, attrKey_ODSKOMD_DSKO_FLD_07, attrKey_ODSKOMD_DSKO_FLD_08,
    attrKey_ODSKOMD_DSKO_FLD_09, attrKey_ODSKOMD_DSKO_FLD_10, attrKey_ODSKOMD_DSKO_FLD_11,
    attrKey_ODSKOMD_DSKO_FLD_12, attrKey_ODSKOMD_DSKO_FLD_13, attrKey_ODSKOMD_DSKO_FLD_14};

constexpr int32_t kValueCapacity = TMDODatasetKOField::kValueBufferSize - 1;  // room for the #0

// A value that would not fit the field's buffer is refused before anything
// is written.
void CheckFits(int64_t length) {
  // The length is taken as 64 bits so that callers can add up several 32-bit lengths without
  // overflow. A length equal to kValueCapacity still fits, with the terminator in the last byte.
  if (length > kValueCapacity)
    throw Exception(StrFormat("Значение длиной %lld байт не помещается в буфер поля (%d байт).",
                              static_cast<long long>(length), kValueCapacity));
}

// Gives null for an empty text, so a null pointer stands for "no such value". The pointer goes
// stale when the string changes, which is why Prep sets it after the last change to the string.
const char* PtrOrNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

}  // namespace

// ---- TMDODatasetKOField

TMDODatasetKOField::TMDODatasetKOField(TCommentedObject* owner) : TCommentedAtt(owner) { Init(); }

// The field owns its mask variants; they are released here and in Init.
TMDODatasetKOField::~TMDODatasetKOField() { FreeMaskVariants(AMaskVariantMD); }

// Null when the owner is not a field list; CalcExprValue then falls back on the data set given to
// Prep.
TMDODatasetKOFields* TMDODatasetKOField::Parent() const { return dynamic_cast<TMDODatasetKOFields*>(Owner()); }

// True for a valid mapping whose Origin contains a brace anywhere or starts with one of the two
// functions, compared without regard to ASCII case: "dtdiff(a,b)" counts, "x+DTDIFF(a,b)" does
// not.
bool TMDODatasetKOField::DifficultMapping() const {
  if (!ValidMapping) return false;
  auto startsWith = [this](std::string_view prefix) {
    return Origin.size() >= prefix.size() && AsciiSameText(std::string_view(Origin).substr(0, prefix.size()), prefix);
  };
  return Origin.find('{') != std::string::npos || startsWith("DTRNDDIFF(") || startsWith("DTDIFF(");
}

// Brings the field to the state of a new one, for the constructor and for Assign. It empties the
// value buffers as well, so a field needs Prep again before it can take values.
void TMDODatasetKOField::Init() {
  NPP = 0;
  Id.clear();
  Origin.clear();
  Name.clear();
  TypeField = tfNONE;
  Width.clear();
  WidthRec = {};
  // -999 means that no scale is given; GetNote leaves the scale out for it.
  Dimension = -999;
  Maska.clear();
  MaskP1ExtFmt.clear();
  ValIsNull.clear();
  ValIsEmpty.clear();
  NoValueNeeded.clear();
  MappingXML.clear();
  Expression.clear();
  FieldKind = fkUnknown;
  ValidMapping = true;
  SynonimArr.clear();
  SynonimArrHB = -1;
  PRecDatasetKO = nullptr;
  PRecField = nullptr;
  PRecFieldAssigned = false;
  IdLen = 0;
  FieldNote.clear();
  FieldNoteFmt.clear();
  MaskP1ExtFmtSet = false;
  MaskP1ExtFmtPtr = nullptr;
  ValIsNullPrep.clear();
  ValIsNullPrepPtr = nullptr;
  ValIsNullPrepLen = 0;
  ValIsNullSet = false;
  ValIsEmptyPrep.clear();
  ValIsEmptyPrepPtr = nullptr;
  ValIsEmptyPrepLen = 0;
  ValIsEmptySet = false;
  ValIsEmptyStrEmpty = false;
  NoValueNeededPtr = nullptr;
  NoValueNeededLen = 0;
  NoValueNeededSet = false;
  ValueStrSrc.clear();
  ValueStrSrcLen = 0;
  ValueString.clear();
  ValueStringLen = 0;
  ExternalCalcVal.clear();
  ExternalCalcLen = 0;
  ValueCurrency = TExtendedX87{0.0L};
  // The field starts out as null and without a value.
  FieldIsNull = 1;
  FieldIsEmpty = 0;
  FieldIsIgnoreVal = 0;
  FieldIsNone = true;
  DimensionDiff = 0;
  Multiplier = 10000;
  MaxSize = 0;
  // The highest index of the mask variants, so -1 says there are none and the mask checks accept
  // everything.
  CountVariantMask = -1;
  FreeMaskVariants(AMaskVariantMD);
  ValueSrcDstMix.clear();
  OutValue.clear();
  DecimalSepAct = 0;
  FormatConvPos = -1;
  FieldIsNepred = 0;
  ConvPlanStamp = 0;
  fValueStringTemp.clear();
}

// Copies the description but not the prepared state: pointers, buffers, mask variants and synonym
// positions are rebuilt by Prep. The source must be another object, because Init wipes this one
// before anything is read.
void TMDODatasetKOField::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDODatasetKOField*>(&source);
  if (!src) return;
  TCommentedObject::Assign(source);
  Init();
  NPP = src->NPP;
  Id = src->Id;
  IdLen = src->IdLen;
  Origin = src->Origin;
  Name = src->Name;
  TypeField = src->TypeField;
  Width = src->Width;
  WidthRec = src->WidthRec;
  Dimension = src->Dimension;
  Maska = src->Maska;
  MaskP1ExtFmt = src->MaskP1ExtFmt;
  ValIsNull = src->ValIsNull;
  ValIsEmpty = src->ValIsEmpty;
  NoValueNeeded = src->NoValueNeeded;
  // Only the texts and their lengths are taken over; SynonimPrepare works out the positions of the
  // special characters again.
  for (const auto& s : src->SynonimArr) {
    TMDODataSetKOFiledSynonim& c = SynonimArr.emplace_back();
    c.SrcStr = s.SrcStr;
    c.SrcLen = s.SrcLen;
    c.DstStr = s.DstStr;
    c.DstLen = s.DstLen;
  }
  // The highest index, -1 for no synonyms. SynonimReplace loops up to it, so it has to follow each
  // change to SynonimArr.
  SynonimArrHB = static_cast<int32_t>(SynonimArr.size()) - 1;
  MappingXML = src->MappingXML;
  Expression = src->Expression;
  FieldKind = src->FieldKind;
}

// Turns the attributes into the form the value methods use. Run it again after an attribute is
// edited, since the flags, lengths and pointers set here do not follow later changes.
void TMDODatasetKOField::Prep(TMDODatasetKO* dataSetKO) {
  try {
    if (!dataSetKO) throw Exception("Не определен ВНД.");
    PRecDatasetKO = dataSetKO;
    ConvPlanStamp = 0;
    MaskP1ExtFmtSet = !MaskP1ExtFmt.empty();
    MaskP1ExtFmtPtr = PtrOrNull(MaskP1ExtFmt);

    ValIsNullSet = !ValIsNull.empty();
    // A single space in the attribute stands for an empty text. ValIsNullSet is taken from the
    // attribute itself, so with " " the flag is true while the prepared text has length 0 and a
    // null pointer.
    ValIsNullPrep = ValIsNull == " " ? std::string() : ValIsNull;
    ValIsNullPrepLen = static_cast<int32_t>(ValIsNullPrep.size());
    ValIsNullPrepPtr = PtrOrNull(ValIsNullPrep);

    // The unknown value takes precedence over "no value needed".
    if (!NoValueNeeded.empty() && ValIsNullSet && NoValueNeeded == ValIsNull) NoValueNeeded.clear();
    NoValueNeededSet = !NoValueNeeded.empty();
    NoValueNeededLen = static_cast<int32_t>(NoValueNeeded.size());
    NoValueNeededPtr = PtrOrNull(NoValueNeeded);

    // Precedence runs from null over "no value needed" to empty. With both ValIsNull and
    // ValIsEmpty set to "-", the prepared empty value is cleared and its pointer is null, so the
    // two cannot both claim the same text.
    ValIsEmptyPrep = ValIsEmpty;
    if (!ValIsEmpty.empty() && ((ValIsNullSet && ValIsEmpty == ValIsNull) ||
                                (NoValueNeededSet && ValIsEmpty == NoValueNeeded)))
      ValIsEmptyPrep.clear();
    ValIsEmptySet = !ValIsEmpty.empty();
    if (ValIsEmpty == " ") {
      ValIsEmptyPrep.clear();
      ValIsEmptyStrEmpty = true;
    }
    ValIsEmptyPrepLen = static_cast<int32_t>(ValIsEmptyPrep.size());
    ValIsEmptyPrepPtr = PtrOrNull(ValIsEmptyPrep);

    if (TypeField == tfSTRING) PrepareMaskVariants();
    // The saved value only serves the synonym replacement: a field without
    // synonyms (most, and one set per worker) has no buffer for it.
    fValueStringTemp.clear();
    if (!SynonimArr.empty()) {
      // Must come before the first match, as SynonimMatches and Replace rely on the positions
      // found here. The three buffers below are the work copy for matching, the place where
      // Replace builds its result, and the saved value.
      SynonimPrepare();
      ValueSrcDstMix.assign(kValueBufferSize, 0);
      OutValue.assign(kValueBufferSize, 0);
      fValueStringTemp.assign(kValueBufferSize, 0);
    }
    IdLen = static_cast<int32_t>(Id.size());
    // The value buffers get their full size once, here. Other methods take a smaller size as the
    // sign of an unprepared field and refuse to write.
    ValueStrSrc.assign(kValueBufferSize, 0);
    ValueString.assign(kValueBufferSize, 0);
    ExternalCalcVal.assign(kValueBufferSize, 0);
  } catch (const Exception&) {
    RaiseWrapped(StrFormat("Сбой подготовки поля \"%s\" к выполнению.", MsgText(Id).c_str()));
  }
}

// Three variants give CountVariantMask 2, an empty mask gives -1.
void TMDODatasetKOField::PrepareMaskVariants() {
  if (!Maska.empty()) ParseMaskVariants(Maska, AMaskVariantMD);
  CountVariantMask = static_cast<int32_t>(AMaskVariantMD.size()) - 1;
}

// Describes the field's type and what limits its values: the formats for dates and times, the
// width for numbers, the width with mask variants for strings. Dates and times need the bound file
// setting and raise an exception without it. Mask variants appear only after Prep has parsed them.
std::string TMDODatasetKOField::GetNote(const TMDEFileInfos* files) const {
  try {
    std::string detail;
    switch (TypeField) {
      case tfDATE:
      case tfTIME:
      case tfDATETIME: {
        const TMDOFileSetting* fs = PRecDatasetKO ? PRecDatasetKO->FileSetting : nullptr;
        if (!fs) throw Exception("Не определены настройки файлов набора.");
        const int kind = TypeField == tfDATE ? 0 : TypeField == tfTIME ? 1 : 2;
        const bool empty = kind == 0 ? fs->DateFormatEmp : kind == 1 ? fs->TimeFormatEmp : fs->DtTmFormatEmp;
        // No formats of its own: the defaults of the run's file formats.
        if (empty) {
          detail = files ? files->FormatStrByFileExt("'%s'", ", ", true, kind) : std::string();
        } else {
          detail = FormatArrToStr(kind == 0 ? fs->DateFormatA : kind == 1 ? fs->TimeFormatA : fs->DtTmFormatA, "'%s'",
                                  ", ", true);
        }
        break;
      }
      case tfREAL:
      case tfINT: detail = Width; break;
      case tfSTRING: detail = MaskVariantsNote(Width, AMaskVariantMD); break;
      default: break;
    }
    std::string note = "'" + To8(TypeFieldToCaption(TypeField)) + "'{" + detail + "}";
    // A scale is shown for numbers only, and neither for an unset one nor for 0.
    if ((TypeField == tfREAL || TypeField == tfINT) && Dimension != -999 && Dimension != 0)
      note += "x" + ScaleText(Dimension);
    return note;
  } catch (const Exception&) {
    RaiseWrapped(StrFormat("Сбой получения описания поля \"%s\".", MsgText(Id).c_str()));
  }
}

// The same frame as GetNote with a "%s" in place of the detail, for a caller that fills it in.
std::string TMDODatasetKOField::GetNoteTmp() const { return "'" + To8(TypeFieldToCaption(TypeField)) + "'{%s}"; }

// Compares what the two descriptions say about values, including the position number. Origin,
// Expression and MappingXML take no part. A null argument raises an exception instead of giving
// false.
bool TMDODatasetKOField::IsEqual(const TMDODatasetKOField* f1, const TMDODatasetKOField* f2) {
  try {
    if (!f1) throw Exception("Не определено описание поля 1.");
    if (!f2) throw Exception("Не определено описание поля 2.");
    if (f1->NPP != f2->NPP || f1->Id != f2->Id || f1->Name != f2->Name || f1->TypeField != f2->TypeField ||
        f1->WidthRec.m != f2->WidthRec.m || f1->WidthRec.n != f2->WidthRec.n || f1->Dimension != f2->Dimension ||
        f1->Maska != f2->Maska || f1->MaskP1ExtFmt != f2->MaskP1ExtFmt || f1->ValIsNull != f2->ValIsNull ||
        f1->ValIsEmpty != f2->ValIsEmpty || f1->NoValueNeeded != f2->NoValueNeeded)
      return false;
    if (f1->SynonimArr.size() != f2->SynonimArr.size()) return false;
    // Pairs are collected in sets, so their order makes no difference: A for 1 then B for 2 equals
    // B for 2 then A for 1. The earlier size test keeps lists of different length apart.
    auto pairs = [](const TMDODatasetKOField* f) {
      std::set<std::string> out;
      for (const auto& s : f->SynonimArr) out.insert(s.SrcStr + "-" + s.DstStr);
      return out;
    };
    return pairs(f1) == pairs(f2);
  } catch (const Exception&) {
    RaiseWrapped("Сбой сравнения полей набора ПЛ.");
  }
}

// Without mask variants any value passes; with them the value has to consist of digits. The length
// check works by the same rule.
bool TMDODatasetKOField::VerifyByMaskStringFieldKODigit() const {
  return CountVariantMask < 0 || IsDigitsText(ValueString.data(), ValueStringLen);
}

bool TMDODatasetKOField::VerifyByMaskStringFieldKOLength() const {
  return CountVariantMask < 0 || MaskVariantsAccept(AMaskVariantMD, ValueStringLen);
}

// Needs fValueStringTemp, which Prep allocates only for fields with synonyms. The copied bytes are
// limited to the buffer, but the length is saved as it is, so that a removed value with length -1
// comes back as removed.
void TMDODatasetKOField::PushValueString() {
  const int32_t len = std::clamp(ValueStringLen, 0, kValueCapacity);
  std::memcpy(fValueStringTemp.data(), ValueString.data(), static_cast<size_t>(len));
  fValueStringLenTemp = ValueStringLen;
  fValueStringTemp[static_cast<size_t>(len)] = 0;
}

// Restores both length and bytes from the last PushValueString. The saved copy stays intact.
void TMDODatasetKOField::PopValueString() {
  ValueStringLen = fValueStringLenTemp;
  const int32_t len = std::clamp(ValueStringLen, 0, kValueCapacity);
  std::memcpy(ValueString.data(), fValueStringTemp.data(), static_cast<size_t>(len));
  ValueString[static_cast<size_t>(len)] = 0;
}

// ---- Header and file values

namespace {

// True when text begins with prefix, ASCII case ignored; a shorter text never matches.
bool StartsTextAscii(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiSameText(text.substr(0, prefix.size()), prefix);
}

int WordCountSlash(std::string_view text) { return StrWordCount(text, TByteSet("/")); }

// The file attributes a calculated field may name, and how each is read.
struct TFileAttrValue {
  // A row fills in exactly one of Text and Date, and CalcExprValue tests Text to decide which to
  // call. Text returns a pointer into the attributes, so its target must be copied before they
  // change.
  const char* Name;
  const std::string* (*Text)(const TMDEFileAttributes&);
  TDateTime (*Date)(const TMDEFileAttributes&);
};
constexpr TFileAttrValue kFileAttrValues[] = {
    {"$FileKO.Name", [](const TMDEFileAttributes& a) { return &a.ASFileName; }, nullptr},
    {"$FileKO.FullName", [](const TMDEFileAttributes& a) { return &a.ASFullName; }, nullptr},
    {"$FileKO.GUID", [](const TMDEFileAttributes& a) { return &a.GUID; }, nullptr},
    {"$FileKO.DateCreate", nullptr, [](const TMDEFileAttributes& a) { return a.DateCreate; }},
    {"$FileKO.DateModify", nullptr, [](const TMDEFileAttributes& a) { return a.DateModify; }},
    {"$FileKO.DateOpen", nullptr, [](const TMDEFileAttributes& a) { return a.DateOpen; }},
    {"$FileKO.HashCalc", [](const TMDEFileAttributes& a) { return &a.HashCalc(); }, nullptr},
    {"$FileKO.HashEntry", [](const TMDEFileAttributes& a) { return &a.HashEntry(); }, nullptr},
    {"$FileArchKO.Name", [](const TMDEFileAttributes& a) { return &a.ASArchFileName; }, nullptr},
    {"$FileArchKO.FullName", [](const TMDEFileAttributes& a) { return &a.ASArchFullName; }, nullptr},
    {"$FileArchKO.GUID", [](const TMDEFileAttributes& a) { return &a.ArchGUID; }, nullptr},
    {"$FileArchKO.DateCreate", nullptr, [](const TMDEFileAttributes& a) { return a.ArchDateCreate; }},
    {"$FileArchKO.DateModify", nullptr, [](const TMDEFileAttributes& a) { return a.ArchDateModify; }},
    {"$FileArchKO.DateOpen", nullptr, [](const TMDEFileAttributes& a) { return a.ArchDateOpen; }},
};

}  // namespace

// Built once from the table at the first call, so a new row there appears here without further
// work. Callers may keep the reference.
const std::vector<std::string>& FileAttributeNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const TFileAttrValue& v : kFileAttrValues) out.emplace_back(v.Name);
    return out;
  }();
  return names;
}

// Copies len bytes and adds the terminator itself, so value need not end in a zero. It returns
// false without writing when Prep has not run or the text is too long.
bool TMDODatasetKOField::SetExternalValue(const char* value, size_t len) {
  // A value longer than the buffer is refused rather than cut or overrun.
  if (ExternalCalcVal.size() < kValueBufferSize || len > static_cast<size_t>(kValueCapacity)) return false;
  std::memcpy(ExternalCalcVal.data(), value, len);
  ExternalCalcVal[len] = 0;
  ExternalCalcLen = static_cast<int32_t>(len);
  return true;
}

// Settles where the field gets its value in the current file and stores the value if the header or
// the file attributes hold it. False means that the field could not be served, and CalcExprFields
// then lists it as badly mapped. FieldKind and MappingXML may be changed here for good: a later
// call starts from the kind found earlier.
bool TMDODatasetKOField::CalcExprValue() {
  const TMDODatasetKOFields* list = Parent();
  const TMDODatasetKO* ds = list ? dynamic_cast<const TMDODatasetKO*>(list->Owner()) : PRecDatasetKO;
  if (!ds || !ds->FCurrentFileInfo) return false;
  ValidMapping = true;
  if (FieldKind != fkCalculated) {
    TMDEFileInfoHDR& hdr = ds->FCurrentFileInfo->FileInfoHDR();
    const std::string recPath = hdr.HeaderRecPath();
    auto dictValue = [&hdr](const std::string& key) {
      return hdr.GetDictKeyVal(key.c_str(), static_cast<int>(key.size()));
    };
    if (!MappingXML.empty()) {
      // A path found among the header's values makes the field header data; only a path that is
      // not there stays an element of the rows.
      if ((FieldKind == fkUnknown || FieldKind == fkFieldElement) && dictValue(MappingXML)) {
        FieldKind = fkHeaderData;
      } else if (FieldKind == fkRecAttr) {
        // An attribute mapped relative to the record may really sit on the table tag. With the
        // record path "A/B" and the mapping "X" the key is "A/B/X"; if the header knows it, the
        // full key replaces the mapping, which the fkTableAttr branch below expects.
        const std::string key = recPath + "/" + MappingXML;
        if (hdr.GetDictKeyIndex(key.c_str(), static_cast<int>(key.size())) >= 0) {
          FieldKind = fkTableAttr;
          MappingXML = key;
        }
      }
      if (FieldKind == fkUnknown) FieldKind = fkFieldElement;
    }
    switch (FieldKind) {
      case fkRecAttr:
      case fkFieldAttr:
      case fkFieldElement:
        // A path of up to two parts is taken as relative and not checked. A longer one must lie
        // below the row tag: with record path "A/B" and row tag "R", "A/B/R/X" is valid and
        // "A/C/R/X" is not.
        if (WordCountSlash(MappingXML) > 2 && !StartsTextAscii(MappingXML, recPath + "/" + ds->RowTagName() + "/"))
          ValidMapping = false;
        break;
      case fkTableAttr: {
        // A table attribute needs at least two parts and must lie below the record path. Anything
        // else is treated like a key missing from the header.
        const char* v = WordCountSlash(MappingXML) > 1 && StartsTextAscii(MappingXML, recPath + "/")
                            ? dictValue(MappingXML)
                            : nullptr;
        if (!v) ValidMapping = false;
        else if (!SetExternalValue(v, std::strlen(v))) return false;
        break;
      }
      // Header data, and any kind without a branch of its own, is looked up by the plain mapping.
      default: {
        const char* v = dictValue(MappingXML);
        if (!v) ValidMapping = false;
        else if (!SetExternalValue(v, std::strlen(v))) return false;
        break;
      }
    }
    return ValidMapping;
  }
  const TMDEFileAttributes* attrs = ds->FCurrentFileInfo->Attrs();
  // Expression is compared with the table without regard to ASCII case, and the first hit ends the
  // search. An expression outside the table is left alone here and still counts as valid.
  for (const TFileAttrValue& a : kFileAttrValues) {
    if (!attrs || !AsciiSameText(Expression, a.Name)) continue;
    if (a.Text) {
      const std::string& text = *a.Text(*attrs);
      if (!SetExternalValue(text.data(), text.size())) return false;
    } else {
      // The date is written straight into the buffer, past SetExternalValue, so the size is tested
      // here as well.
      if (ExternalCalcVal.size() < kValueBufferSize) return false;
      ExternalCalcLen =
          DateTimeToTextA(ExternalCalcVal.data(), kValueBufferSize, ds->FirstFormatFor(TypeField), a.Date(*attrs));
    }
    break;
  }
  return ValidMapping;
}

// ---- Synonyms

void TMDODatasetKOField::SynonimPrepare() {
  static const char* const kAdjacent = "Подряд спец символы ? и * стоять не могут.";
  try {
    // Records where "?" and "*" stand in both texts, as positions from 1 in ascending order. Flags
    // and lists are reset first, so the step can be repeated.
    for (TMDODataSetKOFiledSynonim& s : SynonimArr) {
      s.PosSrc.clear();
      s.PosDst.clear();
      s.FlagStarSrc = s.FlagStarDst = false;
      auto touches = [](const std::vector<TSynonimPos>& list, int32_t j) {
        for (const TSynonimPos& p : list)
          if (p.Pos == j - 1 || p.Pos == j + 1) return true;
        return false;
      };
      // A source of one space means the empty value. It is stored as an empty text, which
      // SynonimMatches accepts only for a value of length 0.
      if (s.SrcStr == " ") {
        s.SrcStr.clear();
        s.SrcLen = 0;
      } else {
        for (int32_t j = 1; j <= s.SrcLen; ++j) {
          const char c = s.SrcStr[static_cast<size_t>(j - 1)];
          if (c != '?' && c != '*') continue;
          // Two special characters may not stand side by side: "a?*" is refused, "a?b*" is
          // accepted. SynonimMatches relies on this, as it searches for the character after a star
          // as a literal one.
          if (touches(s.PosSrc, j)) throw Exception(kAdjacent);
          s.PosSrc.push_back({j, c});
          if (c == '*') s.FlagStarSrc = true;
        }
      }
      for (int32_t j = 1; j <= s.DstLen; ++j) {
        const char c = s.DstStr[static_cast<size_t>(j - 1)];
        if (c != '?' && c != '*') continue;
        if (touches(s.PosDst, j)) throw Exception(kAdjacent);
        // The new text may hold one star only, because Replace gives that star the whole rest of
        // the value. The source may have several.
        if (c == '*' && s.FlagStarDst) throw Exception("Маски ** быть не может.");
        s.PosDst.push_back({j, c});
        if (c == '*') s.FlagStarDst = true;
      }
      s.FlagStar = s.FlagStarSrc || s.FlagStarDst;
      // The number of literal characters before the first special one: 2 for "ab*yz", 0 for "*z",
      // and the full length if there is none.
      s.SrcHeadLen = s.PosSrc.empty() ? s.SrcLen : s.PosSrc.front().Pos - 1;
    }
  } catch (const Exception&) {
    RaiseWrapped(StrFormat("Сбой подготовки списка синонимов для поля \"%s\".", MsgText(Id).c_str()));
  }
}

// Whether the value[0, len) matches the source of the pair. A star source
// works on the work copy: it marks its special positions in it and cuts out
// what a star stands for, so that a match leaves the copy equal to the source
// text. Nothing before the first special character changes, so a value
// without the source's literal head is refused before anything is copied.
bool TMDODatasetKOField::SynonimMatches(const TMDODataSetKOFiledSynonim& s, const char* value, int32_t len) {
  const char* src = s.SrcStr.data();
  if (!s.FlagStarSrc) {
    // Without a star the lengths must agree. For "a?c" the position list holds 2, so the first and
    // the third character are compared and "abc" matches.
    if (len != s.SrcLen) return false;
    // A "?" matches any character, so only the other positions compare.
    int32_t from = 0;
    for (const TSynonimPos& p : s.PosSrc) {
      const int32_t to = p.Pos - 1;
      if (std::memcmp(value + from, src + from, static_cast<size_t>(to - from)) != 0) return false;
      from = p.Pos;
    }
    return std::memcmp(value + from, src + from, static_cast<size_t>(len - from)) == 0;
  }
  // The literal head decides most refusals: for "ab*yz" a value starting with "ac" ends here.
  if (len < s.SrcHeadLen || std::memcmp(value, src, static_cast<size_t>(s.SrcHeadLen)) != 0) return false;
  char* m = ValueSrcDstMix.data();
  std::memcpy(m, value, static_cast<size_t>(len));
  int32_t mlen = len;
  for (const TSynonimPos& p : s.PosSrc) {
    // A mark just past the end extends the copy, as it would over the
    // terminator of a zero-filled buffer; a mark further out is not part of
    // the text.
    if (p.Pos <= mlen) {
      m[p.Pos - 1] = p.Spec;
    } else if (p.Pos == mlen + 1) {
      m[p.Pos - 1] = p.Spec;
      ++mlen;
    }
    if (p.Spec != '*') continue;
    // Source "ab*yz", value "abcdyz": the mark turns the copy into "ab*dyz", the search from
    // position 6 down finds "y" at 5, and cutting the "d" leaves "ab*yz", which matches. A star
    // inside the source takes at least one character, so "abyz" does not match.
    if (p.Pos < s.SrcLen) {
      const char c = src[p.Pos];  // the source character after the star
      // The last c that leaves room for the rest of the source; positions
      // past the end hold no character.
      int32_t k = std::min(mlen - (s.SrcLen - p.Pos) + 2, mlen);
      // Position 1 is never tried, since a character after a star stands at position 2 or later.
      for (; k >= 2; --k)
        if (m[k - 1] == c) break;
      // When the character already follows the mark directly, there is nothing to cut.
      if (k >= 2 && k - 1 > p.Pos) {
        std::memmove(m + p.Pos, m + k - 1, static_cast<size_t>(mlen - (k - 1)));
        mlen -= k - 1 - p.Pos;
      }
    } else if (p.Pos <= mlen) {
      // A star at the end of the source swallows the rest of the value. It may also stand for
      // nothing: "ab" matches "ab*" because the mark was appended just above.
      mlen = p.Pos;
    }
  }
  return mlen == s.SrcLen && std::memcmp(m, src, static_cast<size_t>(mlen)) == 0;
}

// Writes the new text of the pair into ValueString. The pair must have matched, and SynonimPrepare
// must have run.
void TMDODatasetKOField::Replace(int32_t index) {
  try {
    const TMDODataSetKOFiledSynonim& s = SynonimArr[static_cast<size_t>(index)];
    char* value = ValueString.data();
    // An empty new text, or a single space, removes the value. Length -1 tells this apart from an
    // empty value of length 0, and SynonimReplace then puts no quotes back.
    if (s.DstStr == " " || s.DstLen == 0) {
      value[0] = 0;
      ValueStringLen = -1;
      return;
    }
    CheckFits(s.DstLen);
    // An empty source matched an empty value, which has no characters to carry over, so the new
    // text is copied as it is.
    if (s.SrcLen == 0) {
      std::memcpy(value, s.DstStr.data(), static_cast<size_t>(s.DstLen));
      ValueStringLen = s.DstLen;
      value[ValueStringLen] = 0;
      return;
    }
    // The result is built in a separate buffer because the old value is still read while it grows.
    char* r = OutValue.data();
    std::memcpy(r, s.DstStr.data(), static_cast<size_t>(s.DstLen));
    int32_t rlen = s.DstLen;
    const int32_t vlen = std::max(ValueStringLen, 0);
    for (const TSynonimPos& p : s.PosDst) {
      if (p.Spec == '?') {
        if (p.Pos <= vlen) r[p.Pos - 1] = value[p.Pos - 1];  // else the value has no character there
        continue;
      }
      // The star takes the rest of the value from its position, which may be
      // nothing; it never stays in the result as a character. What precedes
      // it keeps the characters the "?" marks took.
      const int32_t taken = std::max(vlen - p.Pos + 1, 0);
      const int32_t tail = s.DstLen - p.Pos;
      CheckFits(int64_t{p.Pos - 1} + taken + tail);
      // The tail is read from the pair's own text rather than from the buffer, where the taken
      // characters may overwrite it.
      std::memcpy(r + p.Pos - 1 + taken, s.DstStr.data() + p.Pos, static_cast<size_t>(tail));
      std::memcpy(r + p.Pos - 1, value + p.Pos - 1, static_cast<size_t>(taken));
      rlen = p.Pos - 1 + taken + tail;
      break;
    }
    std::memcpy(value, r, static_cast<size_t>(rlen));
    ValueStringLen = rlen;
    value[rlen] = 0;
  } catch (const Exception&) {
    RaiseWrapped("Ошибка в процедуре TMDODatasetKOField.Replace.");
  }
}

// Returns true when a pair matched and ValueString holds the new text; otherwise ValueString is as
// it was on entry. A field whose Prep found no synonyms has no work buffers and raises an
// exception.
bool TMDODatasetKOField::SynonimReplace(char qChar, bool extMaskUsed) {
  try {
    if (static_cast<int32_t>(ValueString.size()) < kValueBufferSize || ValueSrcDstMix.empty())
      throw Exception(StrFormat("Поле \"%s\" не подготовлено к выполнению.", MsgText(Id).c_str()));
    // Saved before anything else, since the unquoting, the restored quotes and the way back
    // without a match all read this copy.
    PushValueString();
    const bool changed = !extMaskUsed || qChar != 0;
    // Without an external mask and without quotes, the match works on the raw source value instead
    // of what ValueString held.
    if (!extMaskUsed && qChar == 0) {
      const int32_t len = std::max(ValueStrSrcLen, 0);
      CheckFits(len);
      std::memmove(ValueString.data(), ValueStrSrc.data(), static_cast<size_t>(len));
      ValueStringLen = len;
      ValueString[static_cast<size_t>(len)] = 0;
    }
    int lead = 0;
    int trail = 0;
    if (qChar != 0) {
      int len = std::max(fValueStringLenTemp, 0);
      UnquoteValue(ValueString.data(), len, fValueStringTemp.data(), len, lead, trail, qChar);
      ValueStringLen = len;
      ValueString[static_cast<size_t>(len)] = 0;
    }
    const int32_t len = std::max(ValueStringLen, 0);
    // The first matching pair wins and the new value is not matched again, so the order of the
    // pairs matters when several sources fit, such as "a*" before "ab".
    for (int32_t i = 0; i <= SynonimArrHB; ++i) {
      if (!SynonimMatches(SynonimArr[static_cast<size_t>(i)], ValueString.data(), len)) continue;
      Replace(i);
      // The quotes go back around the new value; a removed value stays
      // removed.
      if (qChar != 0 && ValueStringLen >= 0 && lead + trail > 0) {
        // A saved value of "ab" in double quotes gives lead 1 and trail 1. If the synonym is xyz,
        // its 3 characters move right by one, the quotes are copied back from the saved value, and
        // the length becomes 5. The sum is checked before any byte moves.
        CheckFits(int64_t{ValueStringLen} + lead + trail);
        char* v = ValueString.data();
        std::memmove(v + lead, v, static_cast<size_t>(ValueStringLen));
        std::memcpy(v, fValueStringTemp.data(), static_cast<size_t>(lead));
        std::memcpy(v + lead + ValueStringLen, fValueStringTemp.data() + fValueStringLenTemp - trail,
                    static_cast<size_t>(trail));
        ValueStringLen += lead + trail;
        v[ValueStringLen] = 0;
      }
      return true;
    }
    // Only needed when ValueString was reloaded or unquoted above; with an external mask and no
    // quotes it was never touched.
    if (changed) PopValueString();
    return false;
  } catch (const Exception&) {
    RaiseWrapped("Ошибка в функции TMDODatasetKOField.SynonimReplace.");
  }
}

// Writes the new text first and then the source: the pairs A for 1 and B for 2 become
// "A//1//B//2", the order that ParseKOFieldSynonyms reads.
std::string KOFieldSynonymsToStr(const TKOFieldSynonims& synonyms) {
  std::string out;
  for (const auto& s : synonyms) {
    if (!out.empty()) out += "//";
    out += EscapeStr(s.DstStr, TConvertStrKindSet(), false) + "//" + EscapeStr(s.SrcStr, TConvertStrKindSet(), false);
  }
  return out;
}

// Replaces the field's synonyms. An empty text changes nothing, so clearing them is left to
// SetSynonymsFromEditor. The special characters are not looked at here; that waits for the next
// Prep.
void ParseKOFieldSynonyms(std::string_view text, TMDODatasetKOField* field) {
  if (text.empty() || !field) return;
  try {
    field->fSrcSynonym = std::string(text);
    field->SynonimArr.clear();
    field->SynonimArrHB = -1;
    TStringDelimitedIterator it(text, "//", {sdiNoStrNoItems, sdiEkranOn}, TConvertStrKindSet());
    while (it.MoveNext()) {
      // Odd items open a pair with the new text and even items complete it with the source, so
      // "A//1//B//2" gives two pairs and SynonimArrHB 1. The source is kept without unescaping,
      // unlike the new text.
      if (it.Position() % 2 == 1) {
        TMDODataSetKOFiledSynonim& s = field->SynonimArr.emplace_back();
        s.DstStr = UnEscapeStr(it.Current(), TConvertStrKindSet());
        s.DstLen = static_cast<int32_t>(s.DstStr.size());
      } else {
        TMDODataSetKOFiledSynonim& s = field->SynonimArr.back();
        s.SrcStr = it.Current();
        s.SrcLen = static_cast<int32_t>(s.SrcStr.size());
      }
    }
    field->SynonimArrHB = static_cast<int32_t>(field->SynonimArr.size()) - 1;
  } catch (const Exception&) {
    RaiseWrapped(StrFormat("Сбой разбора атрибута \"%s\". Разбираемое значение: \"%s\".",
                           AttrTitle(attrKey_ODSKOMD_DSKO_FLD_13).c_str(), MsgText(text).c_str()));
  }
}

// Checks the text without changing any field. A rule that is broken gives false and a message for
// the user, and the first finding ends the check. An empty text is valid.
bool CheckKOFieldSynonyms(std::string_view text, std::string& message) {
  message.clear();
  if (text.empty()) return true;
  try {
    // Complete pairs have an odd number of delimiters: "A//1//B//2" has 3. A text without any
    // delimiter counts 0, which is even, and is refused.
    const int n = CountSubStr("//", text);
    if (n % 2 == 0) {
      message = StrFormat(
          "Количество разделителей \"%s\" в значении должно быть нечетным. Обнаруженное количество разделителей: %d.",
          "//", n);
      return false;
    }
    std::vector<std::string_view> sources;
    std::string_view dst;
    for (int k = 1; k <= n + 1; ++k) {
      const std::string_view item = ExtractDelimitedItem(text, "//", k);
      if (k % 2 == 1) {
        dst = item;
        continue;
      }
      // Each source may appear once, because a second pair with the same source could never be
      // reached.
      if (std::find(sources.begin(), sources.end(), item) != sources.end()) {
        message = StrFormat("В перечисленных синонимах обнаружено повторение значения \"%s\".", MsgText(item).c_str());
        break;
      }
      if (item == dst) {
        message = StrFormat(
            "Исходное значение и значение синонима должны быть уникальными. В перечисленных синонимах обнаружена "
            "подмена значения на идентичное (\"%s\" на \"%s\").",
            MsgText(EscapeStr(dst, TConvertStrKindSet(), false)).c_str(),
            MsgText(EscapeStr(item, TConvertStrKindSet(), false)).c_str());
        break;
      }
      sources.push_back(item == " " ? std::string_view() : item);
    }
    return message.empty();
  } catch (const Exception&) {
    RaiseWrapped(StrFormat("Сбой специализированного контроля атрибута \"%s\". Контролируемое значение: \"%s\".",
                           AttrTitle(attrKey_ODSKOMD_DSKO_FLD_13).c_str(), MsgText(text).c_str()));
  }
}

// ---- Tree face

void TMDODatasetKOField::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  // Code 0 is the field itself and codes 1 to 12 its attributes. The same numbers select the value
  // in SetValuesToTree, the editor in AddControlEdit and the target in SetValueFromTree, so a new
  // attribute has to be added to all of them.
  TCfgTreeNode own = AddTreeNode(tree, node, 0, Id, this);
  for (int32_t i = 1; i <= 12; ++i) AddTreeNode(tree, own, i, AttrTitle8(kNodeAttributes[i - 1]), this);
}

std::string TMDODatasetKOField::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) {
    if (index == 0) return Id;
    return index >= 1 && index <= 12 ? AttrTitle8(kNodeAttributes[index - 1]) : std::string();
  }
  if (column != 1) return std::string();
  switch (index) {
    case 1: return Id;
    case 2: return Name;
    case 3: return To8(enumTypeFieldInfos[TypeField].Code);
    case 4: return Width;
    case 5: return std::to_string(Dimension);
    case 6: return Maska;
    case 7: return MaskP1ExtFmt;
    // The three special values and the synonyms are shown escaped, and TakeSpecialValue and
    // SetSynonymsFromEditor undo this when the text comes back.
    case 8: return EscapeStr(ValIsNull, TConvertStrKindSet(), false);
    case 9: return EscapeStr(ValIsEmpty, TConvertStrKindSet(), false);
    case 10: return EscapeStr(NoValueNeeded, TConvertStrKindSet(), false);
    case 11: return KOFieldSynonymsToStr(SynonimArr);
    case 12: return Expression;
    default: return std::string();
  }
}

namespace {

std::mutex gSynonymsEditorLock;
TKOFieldSynonymsEditor gSynonymsEditor;

// Returns a copy, so the lock is already released when the editor runs. An editor that stays open
// does not block others, and it may itself install another one.
TKOFieldSynonymsEditor SynonymsEditor() {
  std::lock_guard<std::mutex> lock(gSynonymsEditorLock);
  return gSynonymsEditor;
}

// A special value as its editor and column show it.
std::string ShownSpecialValue(const std::string& value) { return EscapeStr(value, TConvertStrKindSet(), false); }

// Escaping lets a backslash that already forms an escape ("\t") pass as it
// is, so undoing the shown text would change such a value although nobody
// edited it: a text equal to what was shown keeps the stored bytes.
void TakeSpecialValue(std::string& value, std::string_view text) {
  if (text == ShownSpecialValue(value)) return;
  value = UnEscapeStr(text, TConvertStrKindSet());
}

}  // namespace

// Returns the editor that was installed before, so that a caller can put it back later.
TKOFieldSynonymsEditor SetKOFieldSynonymsEditor(TKOFieldSynonymsEditor editor) {
  std::lock_guard<std::mutex> lock(gSynonymsEditorLock);
  return std::exchange(gSynonymsEditor, std::move(editor));
}

// Text that equals what was shown changes nothing, so opening and closing an editor keeps the
// stored pairs byte for byte.
void TMDODatasetKOField::SetSynonymsFromEditor(std::string_view text) {
  if (text == KOFieldSynonymsToStr(SynonimArr)) return;
  // The attribute's apply procedure leaves the synonyms alone for an empty
  // text, as a field without the attribute has none; an editor that was
  // emptied means the synonyms are gone.
  if (text.empty()) {
    SynonimArr.clear();
    SynonimArrHB = -1;
    fSrcSynonym.clear();
    return;
  }
  ParseKOFieldSynonyms(text, this);
  // An editor shows both sides escaped, so both sides come back unescaped;
  // a source kept as typed would gain a backslash at every edit.
  for (TMDODataSetKOFiledSynonim& s : SynonimArr) {
    s.SrcStr = UnEscapeStr(s.SrcStr, TConvertStrKindSet());
    s.SrcLen = static_cast<int32_t>(s.SrcStr.size());
  }
}

std::optional<TEditControlDescr> TMDODatasetKOField::AddControlEdit(int32_t index) {
  auto edit = [this](std::string text) {
    TEditControlDescr d = CreateEdit();
    d.Text = std::move(text);
    return d;
  };
  switch (index) {
    case 1: return edit(Id);
    case 2: return edit(Name);
    case 3: return EnumListControl(CreateComboBox(), enumTypeFieldInfos, TypeField, TRowLabel::Code);
    case 4: return edit(Width);
    case 5: {
      TEditControlDescr d = CreateSpinEdit();
      d.MinValue = -2;
      d.MaxValue = 2147483647;
      d.Text = std::to_string(Dimension);
      return d;
    }
    case 6: return edit(Maska);
    case 7: return edit(MaskP1ExtFmt);
    case 8: return edit(ShownSpecialValue(ValIsNull));
    case 9: return edit(ShownSpecialValue(ValIsEmpty));
    case 10: return edit(ShownSpecialValue(NoValueNeeded));
    case 11: {
      TEditControlDescr d = CreateButtonedEdit();
      d.Text = KOFieldSynonymsToStr(SynonimArr);
      // The handler keeps a pointer to this field, so the descriptor must not be used after the
      // field is gone. It raises an exception when no editor is installed, and returns the text
      // built anew from the stored pairs so that the cell shows what was really taken over.
      d.OnRightButton = [this](const TEditControlDescr::TCellRect& cell) {
        TKOFieldSynonymsEditor editor = SynonymsEditor();
        if (!editor) throw Exception("Редактор синонимов значения поля не подключен.");
        SetSynonymsFromEditor(editor(*this, cell));
        return KOFieldSynonymsToStr(SynonimArr);
      };
      return d;
    }
    case 12: return edit(Expression);
    default: return std::nullopt;
  }
}

// Stores the edited text in the attribute only. Values prepared earlier, such as IdLen and the
// lengths and pointers of the special values, follow at the next Prep.
void TMDODatasetKOField::SetValueFromTree(int32_t index, std::string_view newText) {
  switch (index) {
    case 1: Id = newText; break;
    case 2: Name = newText; break;
    case 3: {
      // A text that names no type leaves TypeField as it was.
      if (const auto* row = RowByText(newText, enumTypeFieldInfos, &TenumTypeFieldInfo::Code, TCaseFold::Latin))
        TypeField = row->Kind;
      break;
    }
    case 4: Width = newText; break;
    case 5: Dimension = StrToIntA(newText); break;
    case 6: Maska = newText; break;
    case 7: MaskP1ExtFmt = newText; break;
    case 8: TakeSpecialValue(ValIsNull, newText); break;
    case 9: TakeSpecialValue(ValIsEmpty, newText); break;
    case 10: TakeSpecialValue(NoValueNeeded, newText); break;
    case 11: SetSynonymsFromEditor(newText); break;
    case 12: Expression = newText; break;
    default: break;
  }
}

// ---- TMDODatasetKOFields

TMDODatasetKOFields::TMDODatasetKOFields(TCommentedObject* owner) : TMDOList(owner) {}

TMDODatasetKOField* TMDODatasetKOFields::Add() { return AppendNumbered(); }

void TMDODatasetKOFields::Clear() {
  // The list of bad mappings holds plain pointers to the items, so it is emptied before they are
  // destroyed.
  fBadMappedFields.clear();
  fItems.Clear();
}

// Emptied before the type test, so a source of another type leaves an empty list. Each copy takes
// over the position number of its source, whatever Add had given it.
void TMDODatasetKOFields::Assign(const TCommentedObject& source) {
  TCommentedObject::Assign(source);
  Clear();
  const auto* src = dynamic_cast<const TMDODatasetKOFields*>(&source);
  if (!src) return;
  for (const auto& f : src->fItems) Add()->Assign(*f);
}

void TMDODatasetKOFields::Prep(TMDODatasetKO* dataSetKO) {
  try {
    for (const auto& f : fItems) f->Prep(dataSetKO);
  } catch (const Exception&) {
    RaiseWrapped("Сбой подготовки полей.");
  }
}

// Returns the first match in list order, or null. With fbsExceptionIfNull a missing Id raises an
// exception that passes through the wrapping message as well.
TMDODatasetKOField* TMDODatasetKOFields::FieldByID(std::string_view id, TOptionFindByStrIdSet options) const {
  try {
    for (const auto& f : fItems)
      if (IdMatches(f->Id, id, options)) return f.get();
    if (options.Contains(fbsExceptionIfNull))
      throw Exception(StrFormat("Не найдено поле с идентификатором \"%s\".", MsgText(id).c_str()));
    return nullptr;
  } catch (const Exception&) {
    RaiseWrapped(StrFormat("Сбой поиска поля ВНД с идентификатором \"%s\".", MsgText(id).c_str()));
  }
}

// Searches by the stored position number, which need not be the index in the list.
TMDODatasetKOField* TMDODatasetKOFields::FieldByNPP(int32_t npp, bool exceptionIfNull) const {
  try {
    for (const auto& f : fItems)
      if (f->NPP == npp) return f.get();
    if (exceptionIfNull) throw Exception(StrFormat("Не найдено поле с номером \"%d\".", npp));
    return nullptr;
  } catch (const Exception&) {
    RaiseWrapped("Сбой поиска поля ВНД по порядковому номеру.");
  }
}

void TMDODatasetKOFields::CalcExprFields() {
  // The list describes the latest file only. A field also lands in it when its value was too long
  // for the buffer, not just when its path was wrong.
  fBadMappedFields.clear();
  for (const auto& f : fItems)
    if (!f->CalcExprValue()) fBadMappedFields.push_back(f.get());
}

std::string TMDODatasetKOFields::GetFieldsName() const {
  std::string out;
  for (const auto& f : fItems) {
    if (!out.empty()) out += ',';
    out += '"' + f->Id + '"';
  }
  return out;
}

void TMDODatasetKOFields::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "DATASETKOFIELDS", this);
  for (const auto& f : fItems) f->AddVirtualNode(tree, own);
}

std::string TMDODatasetKOFields::SetValuesToTree(int32_t column, int32_t) {
  return column == 0 ? "DATASETKOFIELDS" : std::string();
}

// ---- Pop-up commands

void TMDODatasetKOField::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  AddItemCommands(menuItem, *ClassRow());
}

TFormNotices TMDODatasetKOField::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TMDODatasetKOField* added = nullptr;
  // A new sibling is added only for command 0 and only if the field sits in a list; otherwise
  // added stays null and is passed on as such.
  if (TMDODatasetKOFields* parent = Parent(); menuItem.Command == 0 && parent) {
    added = parent->Add();
    added->Id = parent->AddedItemId();
  }
  return ItemCommandNotices(menuItem.Command, added, this, ClassRow()->Notice, TCommentedAtt::DoPopUpMenuCommand(menuItem));
}

TFormNotices TMDODatasetKOFields::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  // The item is added and named before the notices are made, as in the list of data sets.
  if (menuItem.Command == 0) {
    TMDODatasetKOField* added = Add();
    added->Id = AddedItemId();
  }
  return ListCommandNotices(menuItem);
}

}  // namespace zavek
