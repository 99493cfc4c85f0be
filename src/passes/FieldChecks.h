#pragma once
// The checks of one output field of a data set after it got its value for
// the current record: obligation, width, the mask of permitted values, the
// extraction of mandatory components, the permitted and forbidden value
// lists, the digits mask and the value variant. A failed check is a finding
// of the data set's record; the checks change no row state themselves (the
// agent applies the criticality of the kind).
//
//   TDSFieldChecks checks(env);          // env shared with the field values
//   checks.CheckField(field, flags);     // per field, before the output copy
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "passes/FieldConvert.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

class TMDODataset;
class TMDODatasetField;
class TMDODatasetKOField;

// What the values and checks of an output field need of the pass around
// them: the registration of the data set's findings (record number
// RowCountSaved + 1, the data set's own context) and of the external
// record's, the data set's row state and its data presentation. The pass
// implements it over its registration agent and the run-time data set;
// tests record the calls.
class IDSFieldHost {
 public:
  virtual ~IDSFieldHost() = default;
  virtual void AddError_DS(const TFieldFinding& Finding, const TMDODatasetField& Field) = 0;
  virtual void AddError_KO(const TFieldFinding& Finding, const TMDODatasetKOField& Field) = 0;
  virtual enumRowState RowState() const = 0;
  virtual void SetRowState(enumRowState State) = 0;
  // The data set delivered as an electronic document is controlled as an
  // extract from now on.
  virtual void SetTypeOperationDataEVI() = 0;
  // The value of the data set's constant Id ("$NOW" resolved), 8-bit; false
  // when the data set has none.
  virtual bool ConstValue(std::string_view Id, std::string_view& Value) = 0;
};

// What the values and checks read of the pass: the data set, the format of
// the external file being read, the database kind and the parser's number
// settings and value-format instance. Filled once per data set and file.
struct TDSFieldEnv {
  TMDODataset* DataSet = nullptr;
  enumFormatFile FileFormat = ffTXT;
  enumTypeSUBD SUBD = tsubdNONE;
  bool IsJoin = false;
  const TFormatSettings* FormatSettings = nullptr;  // the KO parser's own
  TStrDll* StrDll = nullptr;
  IDSFieldHost* Host = nullptr;
};

// The two working flags of a field's checks.
struct TDSFieldFlags {
  bool NoValue = false;  // FieldIsNone or empty
  bool Ignored = false;  // FieldIsNone or an ignored special value
};

class TDSFieldChecks {
 public:
  explicit TDSFieldChecks(const TDSFieldEnv& Env);
  ~TDSFieldChecks();
  TDSFieldChecks(const TDSFieldChecks&) = delete;
  TDSFieldChecks& operator=(const TDSFieldChecks&) = delete;

  void Reset(const TDSFieldEnv& Env) { fEnv = Env; }

  // Every check in order; Flags may change (a compound value found empty).
  void CheckField(TMDODatasetField& F, TDSFieldFlags& Flags);
  // The value against the mask of permitted values; a single extracted
  // item becomes the value.
  void CheckMaskDopust(TMDODatasetField& F);
  // The mandatory components of a compound value, joined by "//".
  void ExtractObSost(TMDODatasetField& F);
  // The width of a field's value against its declaration.
  void CheckWidth(TMDODatasetField& F);
  // The lists of permitted and forbidden values, the digits of a length
  // mask and the value variant.
  void CheckLists(TMDODatasetField& F, const TDSFieldFlags& Flags);

 private:
  bool TableOutput() const;
  void CheckObligation(TMDODatasetField& F);
  // The three registrations of a mask finding: FMT for errors 1 to 99, DAT
  // for 101 and above.
  void MaskFindings(TMDODatasetField& F, TReservedErrorKind Fmt, TReservedErrorKind Dat, int32_t Err,
                    std::string_view Mask);
  void Add(const TFieldFinding& Finding, const TMDODatasetField& F) { fEnv.Host->AddError_DS(Finding, F); }

  TDSFieldEnv fEnv;
  std::unique_ptr<char[]> fWork1;
  std::unique_ptr<char[]> fWork2;
  std::string fText;  // finding texts; grows to the longest once
  std::string fText2;
};

// The width text of a finding: "%d.%d" of length and fraction digits, or
// the length alone.
std::string_view WidthText(char* Buff, int32_t Len, int32_t Fraction, bool WithFraction);

}  // namespace zavek
