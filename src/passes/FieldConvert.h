#pragma once
// Conversion and control of one field of an external (KO) record, as the
// field hook of every KO reader runs it: the value is classified (no value,
// not presented, empty, ignored), taken out of its decoration by the field's
// extraction mask, replaced by its synonym, normalised by its type, decoded
// into its 80-bit value and checked against the field's width and digits
// mask. Every change and every failure is a finding of the current record,
// registered through the host; findings never raise.
//
// All work happens in the field's own 8,002-byte buffers and in the
// converter's scratch buffers, made once: nothing is allocated per field. The
// decimal separator a number was written with is kept in the parser's own
// format settings, never in the process-wide ones, so that workers reading
// files with different separators never see each other's.
//
//   TKOFieldConvertEnv env;             // once per file of the KO data set
//   env.FileFormat = ffTXT; env.Host = &host; env.StrDll = &parserDll; ...
//   TKOFieldConverter conv(env);
//   conv.ConvertField(field);           // per field, after the reader filled
//                                       // ValueStrSrc and ValueString
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/kernel/DateTimeFormat.h"
#include "Common/kernel/ExtendedX87.h"
#include "Common/kernel/NormalizeFlags.h"
#include "metadata/catalog/ReservedErrorKind.h"
#include "datafiles/FormatFile.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TStrDll;
class TMDEOperation;
class TMDODatasetKOField;
struct TFormatSettings;

// One finding about a field value. Texts are windows-1251 and point into
// the caller's buffers: a host takes what it needs before it returns.
struct TFieldFinding {
  TReservedErrorKind Kind = errNONE;
  enumLogLevel Level = llDECISION_MAKING;
  enumErrorMsgPrefix Prefix = empNesootvS;
  bool Critical = true;  // let the agent apply the criticality of the kind
  std::string_view Message;
  std::string_view Add1Text;
  std::string_view Add2Text;
  // Eight "0"/"1": which items of the kind's message apply; empty for a
  // finding without items.
  std::string_view Parts;

  TFieldFinding& At(enumLogLevel L) {
    Level = L;
    return *this;
  }
  TFieldFinding& As(enumErrorMsgPrefix P) {
    Prefix = P;
    return *this;
  }
  TFieldFinding& Crit(bool C) {
    Critical = C;
    return *this;
  }
  TFieldFinding& Msg(std::string_view M) {
    Message = M;
    return *this;
  }
  TFieldFinding& Add1(std::string_view A) {
    Add1Text = A;
    return *this;
  }
  TFieldFinding& Add2(std::string_view A) {
    Add2Text = A;
    return *this;
  }
  TFieldFinding& Items(std::string_view P) {
    Parts = P;
    return *this;
  }
};
// A finding of Kind at the decision level, critical, "СУЩЕСТВЕННОЕ
// НЕСООТВЕТСТВИЕ"; the setters above change the rest.
inline TFieldFinding Finding(TReservedErrorKind Kind) {
  TFieldFinding f;
  f.Kind = Kind;
  return f;
}

// What the conversion of an external field needs of the pass around it. The
// pass implements it over its registration agent and operation; tests record
// the calls.
class IKOFieldHost {
 public:
  virtual ~IKOFieldHost() = default;
  // A finding of the current external record about Field.
  virtual void AddError_KO(const TFieldFinding& Finding, const TMDODatasetKOField& Field) = 0;
  // The operation's control step becomes the control of the external data.
  virtual void ControlStepByKO() = 0;
  // The external record is not saved (its row state becomes rsSkipSaving).
  virtual void RowSkipKO() = 0;
  // The data sets delivered as electronic documents are controlled as
  // extracts from now on (the operation's maximum too).
  virtual void DowngradePresentation() = 0;
};

// What the conversion reads of its parser, the KO data set and its file
// setting, and the operation's first output data set. The parser fills it
// when a file opens; the pointers outlive the converter.
struct TKOFieldConvertEnv {
  enumFormatFile FileFormat = ffTXT;
  char QuoteCH = 0;  // NUL: values are not framed
  std::string_view DelimFields;
  // The format variants of the file setting; the first is the main one.
  const ADateTimeFormat* DateFormats = nullptr;
  const ADateTimeFormat* TimeFormats = nullptr;
  const ADateTimeFormat* DtTmFormats = nullptr;
  // The variants as one text for messages (8-bit).
  std::string_view DateFormatLogStr;
  std::string_view TimeFormatLogStr;
  std::string_view DtTmFormatLogStr;
  // The decimal separators the file setting accepts; in order for the DBF
  // null and not-presented texts.
  TDecimalSepArrayOfBoolean DecimalSeps = {};
  std::vector<char> DecimalSepList;
  // The first output data set writes an analytic table, and its separator.
  bool TableOutput = false;
  char OutDecimalSep = '.';
  // The parser's own number settings (FormatSettingsKOParser): its decimal
  // separator follows the numbers read.
  TFormatSettings* FormatSettings = nullptr;
  TStrDll* StrDll = nullptr;  // the parser's value-format instance
  IKOFieldHost* Host = nullptr;
  // The operation whose control step the host's ControlStepByKO sets, when
  // that is all it does: every converted field then sets it in place
  // instead of through a virtual call. None: the host is called.
  TMDEOperation* StepOperation = nullptr;
};

// The message parts of a finding: "0"/"1" for items 1 to 8.
class TMsgParts {
 public:
  void Reset() { fText = {'0', '0', '0', '0', '0', '0', '0', '0'}; }
  void Set(int Item) { fText[static_cast<size_t>(Item - 1)] = '1'; }
  void Clear(int Item) { fText[static_cast<size_t>(Item - 1)] = '0'; }
  bool Has(int Item) const { return fText[static_cast<size_t>(Item - 1)] == '1'; }
  bool Any() const { return std::string_view(fText.data(), 8) != "00000000"; }
  std::string_view Text() const { return {fText.data(), 8}; }

 private:
  std::array<char, 8> fText{'0', '0', '0', '0', '0', '0', '0', '0'};
};

class TKOFieldConverter {
 public:
  explicit TKOFieldConverter(const TKOFieldConvertEnv& Env);
  ~TKOFieldConverter();
  TKOFieldConverter(const TKOFieldConverter&) = delete;
  TKOFieldConverter& operator=(const TKOFieldConverter&) = delete;

  // Call again when the environment changed (a new file of the set): the DBF
  // null and not-presented texts follow its separators.
  void Reset(const TKOFieldConvertEnv& Env);
  // The environment's StepOperation alone, as the pass's operation changes.
  void SetStepOperation(TMDEOperation* Oper) { fEnv.StepOperation = Oper; }

  // Converts the field the reader just filled (its FCurrFieldKO). Failures
  // other than the program's critical one are raised as "Ошибка в процедуре
  // контроля поля набора КО ..." over the inner message. Taken, where not
  // null, holds the working text's bytes where the reader took them from,
  // with 32 bytes readable from it: the plain text course reads the text's
  // shape there, as the stores of the copy just made cannot hand its
  // 16-byte loads their bytes.
  void ConvertField(TMDODatasetKOField& F, const char* Taken = nullptr);
  // ConvertField in two steps, for a caller that includes
  // FieldConvertHead.h and takes the first in line: the plain text course
  // where it calls nothing (false, with nothing changed, for any other field
  // or text), then every course for the fields it leaves.
  // Work: where F's working text's bytes are (its ValueString's data).
  bool ConvertPlainHead(TMDODatasetKOField& F, const char* Taken, char* Work);
  [[gnu::noinline]] void ConvertFieldWhole(TMDODatasetKOField& F);

  // Takes the value out of its decoration by the field's extraction mask.
  // False when a mask or value error (or the library's "nothing") ends the
  // field's processing; Extracted tells whether a non-empty parameter became
  // the value.
  bool ExtractValueByMask(TMDODatasetKOField& F, bool& Extracted);

  // Appends the zeros the fraction lacks (see the field's width, or the
  // linked output field's for a value without content). Returns the number
  // of zeros appended to a value with content.
  int32_t PadFractionZeros(TMDODatasetKOField& F, int32_t FractionDigits, bool NoContent);
  // Fits the number's fraction to the scale of the linked output field.
  void FitFractionToOutputScale(TMDODatasetKOField& F);

  // Whether fields the plain-number course serves take it (the default) or
  // the general course; the two give the same results, which tests compare.
  void UsePlainCourse(bool On);

  // The last message parts (for tests and the record log).
  const TMsgParts& Parts() const { return fParts; }

 private:
  struct TState;
  // The operation's control step becomes the control of the external data.
  void ControlStepByKO();
  // The whole course, every step asking whether it applies.
  void Convert(TMDODatasetKOField& F);
  // Whether F is a number field whose special texts, mask, synonyms and
  // output link leave nothing but the classification, the one scan and the
  // width check to do; decided once per field and setup.
  bool PlainNumberPlan(const TMDODatasetKOField& F) const;
  // The course of such a field for a value the normaliser keeps: the same
  // states, value and findings as Convert, without the steps that cannot
  // apply. False, with nothing changed, for any other field or value.
  bool ConvertPlainNumber(TMDODatasetKOField& F);
  // Whether F is a text field of a delimited or XML file whose special
  // texts, mask, synonyms, framing and output link leave nothing to a value
  // that is plain (no blank at its ends, no control character, no pair of
  // spaces, in XML no entity) but the width checks; decided once per field
  // and setup.
  bool PlainTextPlan(const TMDODatasetKOField& F) const;
  // The course of such a field for a plain value the reader left as it
  // was: the same states and findings as Convert. False, with nothing
  // changed, for any other field or value.
  bool ConvertPlainText(TMDODatasetKOField& F);
  // Its parts: whether the Len characters at V are plain (no blank at
  // either end, no control character, no pair of blanks, no fTextStop),
  // the states the course leaves for the value V of Len characters (its
  // lengths, Len raw and working, set already), and whether the width
  // checks can find nothing in it without their call.
  bool PlainTextShape(const char* V, int32_t Len) const;
  void PlainTextStates(TMDODatasetKOField& F, char* V, int32_t Len);
  bool PlainTextPassesWidth(const TMDODatasetKOField& F, int32_t Len) const;
  // The plan's lengths of such a field (bit n: n characters) that take the
  // course without a call: 1 to 32, no dash, passing the width checks.
  uint64_t PlainTextLengths(const TMDODatasetKOField& F) const;
  // Its width checks, for a text that may fail one (a length mask, more
  // than the width, the length of an INN's zero).
  void PlainTextWidth(TMDODatasetKOField& F);
  bool NullTest(TMDODatasetKOField& F, TState& S);
  bool NepredTest(TMDODatasetKOField& F);
  void NormalizeCalendar(TMDODatasetKOField& F, TState& S);
  void NormalizeText(TMDODatasetKOField& F, TState& S);
  void NormalizeNumberField(TMDODatasetKOField& F, TState& S);
  bool EmptyTest(TMDODatasetKOField& F, const TState& S);
  void DecodeAndCheck(TMDODatasetKOField& F, const TState& S);
  void DecodeDateTimeVariants(TMDODatasetKOField& F, const TState& S);
  void CheckTextWidth(TMDODatasetKOField& F, const TState& S);
  void CheckNumberWidth(TMDODatasetKOField& F, const TState& S);
  // The finding of a number of Len characters and Fraction digits behind
  // the separator that exceeds the field's width.
  void NumberWidthFinding(TMDODatasetKOField& F, int32_t Len, int32_t Fraction);
  void Significant();
  void Add(const TFieldFinding& Finding, const TMDODatasetKOField& F) { fEnv.Host->AddError_KO(Finding, F); }
  // A decimal text in the scratch number buffer.
  std::string_view Num(int64_t Value, int Slot);
  const ADateTimeFormat* FormatsOf(int Type) const;
  std::string_view LogStrOf(int Type) const;

  TKOFieldConvertEnv fEnv;
  // This setup's name in the fields' verdicts, and whether its file format
  // and settings allow the plain-number course at all.
  uint32_t fStamp = 0;
  bool fPlainCourse = true;
  bool fPlainNumbers = false;
  bool fPlainTexts = false;
  // A byte no plain text holds besides the control characters: an XML
  // text's "&" may begin an entity. NUL where there is none.
  char fTextStop = '\0';
  std::string_view fDash;  // the text of a value not presented
  std::string_view fZero;  // the text of a zero INN
  bool fDigitsAlone = false;  // no digit and no "-" is a decimal separator
  TMsgParts fParts;
  // The value as it stood before zeros or fraction digits changed it
  // (ValueForFile), the unquoted copy the mask reads, and number texts.
  // Only the calendar normalisation reads fValueForFile and its length, each
  // after writing them in the same call: no other course renews them.
  std::unique_ptr<char[]> fValueForFile;
  int32_t fValueForFileLen = 0;
  std::unique_ptr<char[]> fMaskCopy;
  std::unique_ptr<char[]> fWork;
  std::array<std::array<char, 48>, 3> fNum{};
  std::string fDelim;     // the field delimiter, NUL-terminated
  std::string fNoteBuff;  // FieldNoteFmt filled; grows to the longest note once
  // The DBF texts for a number without value / not presented, one per
  // decimal separator of the file setting.
  std::vector<std::string> fDBFNull;
  std::vector<std::string> fDBFNepred;
};

// The 80-bit value of a number that could not be read.
long double KOValueNone();

// What one pass over a number text learns, for every step of the field's
// conversion and checks after it, so that none of them reads the text again.
struct TNumberScan {
  // The number normaliser (NormalizeNumber) would leave the text as it is
  // and report nothing; the members below hold only then.
  bool Plain = false;
  bool Negative = false;
  // The text is "0", the only plain text that stands for zero.
  bool Zero = false;
  // Mantissa holds every digit and the text is short enough for the exact
  // reading (ReadNormalizedNumber's 19 characters).
  bool Exact = false;
  char Sep = 0;  // NUL: no separator
  int32_t Fraction = 0;  // digits behind the separator
  int32_t Len = 0;       // the text's length, sign and separator included
  uint64_t Mantissa = 0;  // the digits as one whole number

  // The value the general reader gives for the text, into Value; Exact
  // texts only.
  void ValueTo(TExtendedX87& Value) const;
  // Zeros appended behind the fraction (and Sep in front of them when the
  // text had none): the text still reads as the same digits.
  void AppendedZeros(int32_t Zeros, char SepUsed);
};

// Scans a number text once: whether the normaliser would keep it (an
// optional "-", digits without a leading zero, and at most one separator of
// Seps followed by digits that do not end in "0"), and what it holds. Most
// numbers of a file are so written, and this pass replaces the normaliser's
// copy and rebuild and every later reading of the text. P's buffer holds at
// least 16 bytes from P (a field's value buffer does): a short text is read
// as two words.
bool ScanPlainNumber(const char* P, int32_t Len, const TDecimalSepArrayOfBoolean& Seps, TNumberScan& Scan);

// ScanPlainNumber's verdict alone, with the separator and fraction digits
// the normaliser reports (NUL and 0 without a separator).
bool IsPlainNumber(const char* P, int32_t Len, const TDecimalSepArrayOfBoolean& Seps, char& Sep,
                   int& FractionDigits);

// Reads a number text as the normaliser leaves it (an optional "-", digits,
// at most one separator Sep) into the value the general reader
// (TextToExtendedA) gives for it, bit for bit; false for any other text and
// for texts longer than 19 characters, which the caller reads the general
// way.
bool ReadNormalizedNumber(const char* P, int32_t Len, char Sep, TExtendedX87& Value);

// IsPlainSpacing of a text, one of up to 32 characters read sixteen bytes
// at a time from a buffer that holds 32 bytes from P.
bool IsPlainSpacingShort(const char* P, int32_t Len);

// Reads a number text of 1 to 16 characters written as an optional "-",
// digits and at most one "." (at least one digit) into the value the
// general reader (TextToExtendedA with a point separator) gives for it, bit
// for bit; false for any other text, which the caller reads the general way.
// P's buffer holds at least 16 bytes from P (a field's value buffer does);
// those behind the text are not looked at.
bool ReadPointNumberText(const char* P, int32_t Len, TExtendedX87& Value);
// The same, telling also whether the text it read holds no point (digits,
// a "-" in front of them allowed); Whole is left as it was where it is false.
bool ReadPointNumberText(const char* P, int32_t Len, TExtendedX87& Value, bool& Whole);
// The same, giving the place of the point in the text it read (-1 for
// none); Value and Point are left as they were where it is false.
bool ReadPointNumberTextAt(const char* P, int32_t Len, TExtendedX87& Value, int32_t& Point);

// Whether std::trunc(V.Value()) == 0 (a zero, a denormal or a normal value
// below 1 in magnitude; no infinity, NaN or unnormal), read from the
// exponent and the integer bit: the FPU's truncation changes its rounding
// twice, and each change waits for the instructions before it.
inline bool X87TruncatesToZero(const TExtendedX87& V) {
  uint64_t mantissa;
  uint16_t se;
  std::memcpy(&mantissa, V.AsBytes, 8);
  std::memcpy(&se, V.AsBytes + 8, 2);
  const uint16_t exp = se & 0x7FFF;
  return exp == 0 || (exp < 16383 && (mantissa >> 63) != 0);
}

}  // namespace zavek
