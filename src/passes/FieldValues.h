#pragma once
// The output value of every field of a data set for the current record:
// taken from the external field that feeds it (or chosen among several),
// from a constant or from the field's initial value; classified (no value,
// not presented, empty, ignored); converted to the data set's number scale,
// decimal separator and calendar formats; checked (FieldChecks.h); and
// copied into the texts the file and database outputs write. Every
// normalisation and failed conversion is a finding.
//
// Values move between the fields' fixed buffers; only the texts of findings
// and the candidate list of an ambiguous field allocate.
//
//   TDSFieldValues values(env);           // per data set of the operation
//   for (each field F of the data set)     // per record
//     values.ProcessField(F);
//   ... variables run ...
//   values.RefreshSavedVarFields(fields);
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/kernel/ValueNormalize.h"
#include "passes/FieldChecks.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDEField;
class TMDODatasetFields;
struct TDeclaredSize;
struct TFieldKOInfo;

class TDSFieldValues {
 public:
  explicit TDSFieldValues(const TDSFieldEnv& Env);
  ~TDSFieldValues();
  TDSFieldValues(const TDSFieldValues&) = delete;
  TDSFieldValues& operator=(const TDSFieldValues&) = delete;

  void Reset(const TDSFieldEnv& Env);
  // Whether fields the plain-number course serves take it (the default) or
  // the general course; the two give the same results, which tests compare.
  void UsePlainCourse(bool On);
  // Whether date texts of the data set's own mask are copied to the output.
  bool DateWritesBack() const { return fDateWritesBack; }
  // Whether a writer takes this record's file texts (result, rejected or
  // excluded records); without one the copy of each value for the file is
  // not made. On by default.
  void SetFileTextsWanted(bool On);

  // The whole course for one field: source, conversion, checks, output
  // copy.
  void ProcessField(TMDODatasetField& F);
  // ProcessField of each of Count fields in turn.
  void ProcessFields(TMDODatasetField* const* Fields, size_t Count);

  // The source among several: JOIN takes the first with a value; other
  // operations take the first with a value and report differing values as
  // ambiguous (614, no value). Null when none qualifies.
  TMDEField* ChooseFieldKO(TMDODatasetField& F);
  // Points F's value texts at K's buffers and sets K's scale difference.
  static void BindFieldKO(TMDEField& K, TMDODatasetField& F);
  void ApplyInitValue(TMDODatasetField& F);
  void ClassifyOutputValue(TMDODatasetField& F);
  void CopyOutputTexts(TMDODatasetField& F);
  // After the variables ran: the fields they filled are classified and
  // copied again.
  void RefreshSavedVarFields(TMDODatasetFields& Fields);

  // The default markers of the file format for F's output text.
  bool IsNullByFormat(const TMDODatasetField& F) const;
  bool IsNepredByFormat(const TMDODatasetField& F) const;
  bool IsEmptyByFormat(const TMDODatasetField& F) const;

  // Moves the decimal point of the number text S by D places (D < 0: to
  // the left), writing Sep as the separator; Sep0 is the separator S holds
  // (NUL: none). Out needs Len + |D| + 3 bytes. Returns the new length.
  static int32_t ShiftDecimalPoint(const char* S, int32_t Len, char Sep0, int32_t D, char Sep, char* Out);
  // The number text S copied to Out as ShiftDecimalPoint by no places and
  // TrimNumberZeros of a field of the Declared size leave it, in one pass
  // for the texts the trimming keeps. S's buffer holds at least 16 bytes,
  // Out at least 17 and Len + 2 (a field's value buffers do): a short text
  // moves as two words. Returns the new length; FractionLen gets the
  // trimming's fraction digits.
  static int32_t CopyNumberText(const char* S, int32_t Len, char Sep0, char Sep, const TDeclaredSize& Declared,
                                char* Out, int32_t& FractionLen);

 private:
  bool TableOutput() const;
  // Renews F's plan of the courses and checks that can apply to it, for
  // this setup (PlainNumberPlan, PlainTextPlan, PlainDatePlan and the
  // verdicts the checks read by the value alone).
  void PlanValues(TMDODatasetField& F) const;
  // Whether F is a number field whose checks other than the width and the
  // value variant cannot fail for a value: no mask of permitted values, no
  // value lists. Decided once per field and setup.
  bool PlainNumberPlan(const TMDODatasetField& F) const;
  // The whole course for such a field fed by one external number, or one
  // external text that reads as a number, that has a value and needs no
  // scaling: the same value, texts, states and findings as the general
  // course, without the steps that cannot apply. False, with nothing
  // changed, for any other field or source.
  bool ProcessPlainNumber(TMDODatasetField& F);
  // What the general course leaves in F for a present value of K, the
  // source Info, but the value itself: the caller writes that, a number
  // read from a text straight into the field.
  void TakePresentValue(TMDODatasetField& F, TFieldKOInfo& Info, const TMDODatasetKOField& K);
  // Whether F is a text field without a mask of permitted values or of
  // mandatory components. Decided with the number's plan.
  bool PlainTextPlan(const TMDODatasetField& F) const;
  // The whole course for such a field fed by one external field that has a
  // value (no absent, empty or ignored one): the copy, the width checks and
  // the lists, without the classification and obligation steps that cannot
  // apply, and the checks called only where one can fail. The same texts,
  // states and findings as the general course; false, with nothing changed,
  // for any other field or source.
  bool ProcessPlainText(TMDODatasetField& F);
  // Whether F is a date field without masks, lists or a variant, of a data
  // set whose date texts are copied (DateWritesBack). Decided with the
  // number's plan.
  bool PlainDatePlan(const TMDODatasetField& F) const;
  // The whole course for such a field fed by one external text with a
  // value that the data set's mask reads in one pass: the copy and the
  // value, the same texts, states and findings as the general course
  // without its steps; false, with nothing changed, for any other source.
  bool ProcessPlainDate(TMDODatasetField& F);
  // Whether CheckWidth and CheckLists would find nothing in the present
  // text value of a plain text field, where that is decided without them:
  // a text within its width, of a length its mask accepts and of digits
  // where the mask wants them, in its list of permitted values, with no
  // other list or value variant. False also where it cannot tell.
  // Text holds the same bytes as F's output text (see ConvertText).
  bool PlainTextChecksPass(const TMDODatasetField& F, const char* Text) const;
  // CopyOutputTexts where it can write or report anything: with no writer
  // of this record's file texts and output to a file, a number's copy is
  // never made, nor a text's where no delimiter is replaced in it. Text:
  // the value is a text (fIsText), where the course knows it.
  void CopyOutputTextsUsed(TMDODatasetField& F) { CopyOutputTextsUsed(F, fIsText); }
  void CopyOutputTextsUsed(TMDODatasetField& F, bool Text) {
    if (Text ? fCopyText : fCopyNumber) CopyOutputTexts(F);
  }
  // Renews the two switches above, fRemoveDelims, fTable and
  // fNumberTextsToFile from the data set's output settings.
  void RenewCopyIdle();
  TMDODatasetKOField* ActiveKO(const TMDODatasetField& F) const;
  // The course of a field the plain courses leave, out of line behind them.
  [[gnu::noinline]] void ProcessGeneral(TMDODatasetField& F);
  void ByState(TMDODatasetField& F, TMDODatasetKOField& K, bool& Done);
  bool ConvertNumber(TMDODatasetField& F, TMDODatasetKOField& K);

  // F's output text from K's; where its bytes may be read: K's text where
  // they are the same bytes, F's where a delimiter was taken out.
  const char* ConvertText(TMDODatasetField& F, TMDODatasetKOField& K);
  // The data set's delimiters taken out of F's output text, where it may hold one.
  void RemoveDelims(TMDODatasetField& F);
  bool ConvertCalendar(TMDODatasetField& F, TMDODatasetKOField& K);
  bool DecodeOrFail(TMDODatasetField& F, TMDODatasetKOField& K, const TDateTimeFormat& Fmt);
  // Out: the prepared output format of a time or date-time (null for a
  // date), whose zero seconds a value read from a text or a date leaves out.
  void FormatCalendar(TMDODatasetField& F, TMDODatasetKOField& K, std::string_view Fmt, const TDateTimeFormat* Out);
  void Unification(TMDODatasetField& F, std::string_view Value, std::string_view Note);
  void ConvertFailed(TMDODatasetField& F, TMDODatasetKOField& K);
  void SetOut(TMDODatasetField& F, const char* P, int32_t Len);
  void SetOutDB(TMDODatasetField& F, const char* P, int32_t Len);
  bool EqualsText(const TMDODatasetField& F, const char* P, int32_t Len) const;

  TDSFieldEnv fEnv;
  uint32_t fStamp = 0;  // this setup's name in the fields' verdicts
  bool fPlainCourse = true;
  TDSFieldChecks fChecks;
  TDSFieldFlags fFlags;
  bool fIsText = false;
  bool fFileTexts = true;
  // Whether a number's and a text's copies are made (see CopyOutputTextsUsed),
  // decided where the writers' wish or the output setting changes.
  bool fCopyNumber = true, fCopyText = true;
  // The output setting, as RenewCopyIdle found it for the record: a table,
  // and a number's file text copied with its output text.
  bool fTable = false, fNumberTextsToFile = false;
  // The data set's output direction RenewCopyIdle read: with the writers'
  // wish, all that can change its switches after a setup.
  enumOutDirect fCopyIdleOut = odrFile;
  std::unique_ptr<char[]> fWork;
  std::vector<std::string_view> fDelims;  // the registry delimiters a text must not hold
  TSubstringStarts fDelimStarts;          // their first bytes: most texts hold none
  bool fDelimsStartControl = false;       // each starts with a control character (plain course only)
  bool fRemoveDelims = false;             // a text value loses the delimiters it holds
  std::string fList;                      // candidates of an ambiguous field
  // Where in the field list the variables write values (their positions),
  // found once per setup and list: most data sets have no such field, and
  // every record would otherwise read each field to learn it again.
  const TMDODatasetFields* fSavedVarList = nullptr;
  int32_t fSavedVarListCount = -1;
  std::vector<int32_t> fSavedVarAt;
  std::string fNote;
  // The data set's time and date-time output formats, prepared once.
  std::unique_ptr<TDateTimeFormat> fTimeOut, fDtTmOut;
  // A date text the data set's mask reads in one pass is copied, not
  // written again: the output mask is the same and writes it back unchanged.
  bool fDateWritesBack = false;
  // The data set's separators are no digits and no "-": its amount check
  // takes a number written plainly, with one of them, as it stands.
  bool fAmountSepsPlain = false;
  // The data set's separator is no digit and no "-": a number text of
  // digits alone is its own output.
  bool fOutSepPlain = false;
};

}  // namespace zavek
