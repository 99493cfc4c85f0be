#pragma once
// The parser of the files of one external (KO) data set within one
// operation: the block parser bound to the run-time operation, the run-time
// external data set and a registration agent. Init prepares, once per pass,
// the delimiters and DBF special texts of the set, the XML control with its
// node list, and the per-run values of the operation's output data sets;
// the descendants (the operation pass, the index pass and the B-set reader)
// override the field and row hooks and hand each value they take to
// ConvertField.
//
// Every parser owns its binding of the value-format library and its format
// settings: the decimal separator a field shows is kept here, never in the
// process-wide settings, which other workers read at the same time.
//
//   TFSmartParserOper p(metadata);
//   p.Init(&operation, operation.DataSetsKO().DSKOI_A, &agent, true);
//   p.InitFF(ffTXT);
//   p.OpenFile(name);  ...  p.Execute();
//   p.Reset();
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/strdll/FieldBuffer.h"
#include "parsing/SmartParser.h"
#include "passes/FieldConvert.h"
#include "passes/FieldTextMove.h"
#include "platform/FormatSettings.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEFields.h"
#include "services/StatusedEvent.h"

namespace zavek {

class TExpressionContext;
class TMDEDataSet;
class TMDEDataSetKO;
class TMDEOperation;
class TMDODatasetKOField;
class TMDOFileSetting;
class TMDOMetadata;
class TStrDll;
class IMDEAgent;
class ISessionShow;

// The texts that stand for null or "not presented" in a DBF numeric field,
// one per decimal separator of the file setting.
struct TDBFFieldNumberValueIsNullInfo {
  std::string Val;
  int32_t Len = 0;
};
using TDBFFieldNumberValueIsNepredInfo = TDBFFieldNumberValueIsNullInfo;

// The element that marks a record the delivering system could not export.
inline constexpr char kRcrExceptionTag[] = "RCR_EXCEPTION";

class TFSmartParserDataSetKO : public TFSmartParser, public IKOFieldHost {
 public:
  static constexpr int32_t kValueBuffSize = kFieldBufferSize;

  explicit TFSmartParserDataSetKO(TMDOMetadata* Metadata);
  ~TFSmartParserDataSetKO() override;

  // Binds the parser to the operation, its external data set and the agent
  // and prepares the pass. PLAgent also becomes the agent of the operation
  // and of its data sets when it is their kind of agent.
  void Init(TMDEOperation* ropi, TMDEDataSetKO* dskoi, IParserAgent* PLAgent, bool InitNodeList);
  // Tells the data set the format of the file that opens; ffNONE and
  // ffUNKNOWN are refused.
  void InitFF(enumFormatFile Format);
  // Makes the field converter's buffers ahead; InitFF (or the first field
  // converted) still sets it up for the file. A thread that prepares the
  // parser takes the allocation off the thread that later opens the file.
  void MakeConverter();
  void OpenFile(const std::string& FName);
  void OpenBuffMan(TFileBufferManager* BM);
  void OpenHandle(TFileHandle FFilHndl, const std::string& FName);
  // Detaches the operation and returns to the parser's own reader.
  void Reset();

  // The table and row tag names of the operation's first external data
  // set's file setting (8-bit).
  std::string TableTagName() const;
  std::string RowTagName() const;
  // The XML control's field, parent and attribute lists from the fields.
  void InitXMLNodeList();
  // The header-data, table-attribute and calculated fields handed to
  // NewField as if read from the record.
  void ProcessHeaderDataFields();
  // The element fields computed by an expression over the record.
  void ProcessMapNewFields();

  // Converts and checks the current field (FCurrFieldKO) whose raw and
  // working texts are set; findings go to the agent.
  virtual void ConvertField();

  // IKOFieldHost: what the conversion of a field needs of the pass.
  void AddError_KO(const TFieldFinding& Finding, const TMDODatasetKOField& Field) override;
  void ControlStepByKO() override;
  void RowSkipKO() override;
  void DowngradePresentation() override;
  // Each data set of the operation counts the record as read.
  void RecordPassedOver() override;
  // Frees the XML control and makes one bound to this parser.
  virtual void CreateRecXML();

  // Bounds of a DBF field's raw text for its type (numbers without filler
  // blanks, texts up to their last non-blank).
  static void DBFFieldTextBounds(enumTypeField FieldType, int32_t& Start, int32_t& Len, int32_t TrimStart,
                                 int32_t TrimLen);

  // The progress display of the session, or none.
  ISessionShow* SessionShow = nullptr;

  TMDEOperation* Operation() const { return FOPI; }
  TMDEDataSetKO* DataSetKO() const { return FDSKOI; }
  TMDEField* CurrFieldKO() const { return FCurrFieldKO; }
  TStrDll& StrDll() { return *fStrDll; }
  TFormatSettings& FormatSettingsKOParser() { return fFormatSettingsKOParser; }
  const std::vector<TDBFFieldNumberValueIsNullInfo>& DBFFieldNumberValueIsNullArr() const {
    return FDBFFieldNumberValueIsNullArr;
  }
  const std::vector<TDBFFieldNumberValueIsNepredInfo>& DBFFieldNumberValueIsNepredArr() const {
    return FDBFFieldNumberValueIsNepredArr;
  }
  // A value as it stood before a conversion added to it.
  std::vector<char>& ValueForFile() { return fValueForFile; }

 protected:
  // The set's file setting, or none.
  TMDOFileSetting* FileSetting() const;
  // Whether the set's file setting reads fields by its format definition.
  bool FieldsByFormatDef() const;
  // Hands each of a record's fields to Each(set, by format definition,
  // field) with the set and its file setting looked up once; nothing without
  // a set. The passes' single-field and batched entries both go through it.
  template <class TEach>
  void EachRecordField(const TFieldRef* Fields, int32_t Count, TEach&& Each) {
    TMDEDataSetKO* ds = FDSKOI;
    if (!ds) return;
    const bool byFormatDef = FieldsByFormatDef();
    for (int32_t i = 0; i < Count; ++i) Each(*ds, byFormatDef, Fields[i]);
  }
  // One position of the bound set's used-field list as a pass takes it: the
  // field, its model side, and whether the pass converts it (its uses meet
  // the pass's kinds) or keeps only its source text. A position without a
  // described field has a null KO and takes nothing.
  struct TUsedFieldPlan {
    TMDEField* Field;
    TMDODatasetKOField* KO;
    bool Converted;
  };
  // The plan of every position of the bound set's used-field list (FieldNo
  // - 1) for a pass converting the kinds Take, one entry a position, made
  // again only when the list changed since (the header readers and the block
  // passes rebuild it) or the parser was bound anew. A record's field then
  // reaches its field and verdict in one load instead of a chain through the
  // list, the field and its model. A pass asks with one Take; the fields'
  // uses are fixed by the operation's preparation, before a parser binds.
  const TUsedFieldPlan* UsedFieldPlan(TMDEField_UsedKindSet Take) {
    if (FDSKOI->FieldsUsed.Stamp() != fUsedPlanStamp) [[unlikely]]
      MakeUsedFieldPlan(Take);
    return fUsedPlan.data();
  }
  // Sets FCurrFieldKO and copies its raw text (RawLen bytes from Raw) and
  // working text (WorkLen bytes from Work), each zero-terminated and cut to
  // the value buffer. KO is the field's model side, where the caller has it.
  void TakeFieldTexts(TMDEField& Field, const char* Raw, int32_t RawLen, const char* Work, int32_t WorkLen) {
    TakeFieldTexts(Field, *Field.fFieldKO, Raw, RawLen, Work, WorkLen);
  }
  // Returns where the working text's bytes now are (KO's ValueString).
  char* TakeFieldTexts(TMDEField& Field, TMDODatasetKOField& KO, const char* Raw, int32_t RawLen, const char* Work,
                       int32_t WorkLen);
  // Copies only the raw text of a field the operation does not use: a
  // rejected record goes to the negative file whole, as it was delivered.
  // Both inline: they run for every field of every record.
  static void TakeSourceText(TMDODatasetKOField& Field, const char* Raw, int32_t RawLen);
  // Trims the working text of the current field at both ends.
  void TrimWorkingText();
  // ConvertField under the field's failure text; in line at every field
  // of the passes' loops.
  [[gnu::always_inline]] void ConvertCurrentField() {
    try {
      ConvertField();
    } catch (...) {
      ConvertCurrentFieldFailed();
    }
  }
  // Raises the failure being handled, wrapped with the current field.
  [[noreturn]] void ConvertCurrentFieldFailed();
  // The converter where it is set up for the file being read (null before):
  // a pass that takes the plain text course in line hands it the fields
  // that course leaves (ConvertFieldWhole), under the same wrapping.
  TKOFieldConverter* ReadyConverter() const { return fConverterReady ? fConverter.get() : nullptr; }
  [[gnu::noinline]] void ConvertCurrentFieldWhole(TKOFieldConverter& Converter, TMDODatasetKOField& Field);
  // A finding of the current record; the parts follow the message.
  void AddKO(TReservedErrorKind Kind, enumLogLevel Level, enumErrorMsgPrefix Prefix, bool Critical,
             const std::string& Message, const std::string& Part1 = {}, const std::string& Part2 = {});
  // A record split by the set's format definition: the used fields of the
  // kinds in Take get their parameter and are converted. The operation pass
  // registers the library's errors with its text only, the index pass and
  // the B-set reader with positions and the description.
  enum TFormatDefDetail : uint8_t { fddOperation, fddDetailed };
  void NewFieldByFormatDef(const char* Value, int32_t Len, TFormatDefDetail Detail, TMDEField_UsedKindSet Take);

  TMDOMetadata* FMetadata;
  TMDEOperation* FOPI = nullptr;
  TMDEDataSetKO* FDSKOI = nullptr;
  TMDEField* FCurrFieldKO = nullptr;
  // The current field's working text in the block it was taken from, for
  // its conversion (see TKOFieldConverter::ConvertField); null where the
  // text was taken otherwise or changed since.
  const char* fTakenText = nullptr;

 private:
  void PrepDataSets();
  void PrepDataSet(TMDEDataSet& DS);
  void Detach();
  void MakeUsedFieldPlan(TMDEField_UsedKindSet Take);

  // No list's stamp is this: the plan is made at the next record.
  static constexpr uint64_t kNoUsedFieldPlan = UINT64_MAX;
  std::vector<TUsedFieldPlan> fUsedPlan;
  uint64_t fUsedPlanStamp = kNoUsedFieldPlan;  // of the list the plan was made over

  std::vector<char> fValueForFile;
  TErrorNotifier fNotifier;
  IParserAgent* fNotifierAgent = nullptr;
  std::unique_ptr<TExpressionContext> GibridContext;
  struct TMapProgram;
  std::vector<TMapProgram> fMapPrograms;  // by field position
  TFormatSettings fFormatSettingsKOParser;
  std::vector<TDBFFieldNumberValueIsNullInfo> FDBFFieldNumberValueIsNullArr;
  std::vector<TDBFFieldNumberValueIsNepredInfo> FDBFFieldNumberValueIsNepredArr;
  std::unique_ptr<TStrDll> fStrDll;
  // The conversion of the file being read, made when its format is set.
  TKOFieldConvertEnv fConvertEnv;
  std::unique_ptr<TKOFieldConverter> fConverter;
  bool fConverterReady = false;  // set up for the file being read
  void PrepConverter();
};

// A field text into one of the field's value buffers, cut to the buffer's
// room and zero-terminated; the buffer grows to that room at its first use.
[[gnu::always_inline]] inline char* ValueTextRoom(TValueBuffer& Buffer) {
  const int32_t cap = TMDODatasetKOField::kValueBufferSize - 1;
  if (Buffer.size() < static_cast<size_t>(cap + 1)) Buffer.resize(static_cast<size_t>(cap + 1));
  return Buffer.data();
}
[[gnu::always_inline]] inline int32_t ValueTextLength(int32_t N) {
  return std::clamp(N, 0, TMDODatasetKOField::kValueBufferSize - 1);
}
[[gnu::always_inline]] inline void TakeValueText(TValueBuffer& Buffer, int32_t& Len, const char* S, int32_t N) {
  N = ValueTextLength(N);
  char* v = ValueTextRoom(Buffer);
  MoveFieldText(v, nullptr, S, N);
  v[N] = '\0';
  Len = N;
}

inline void TFSmartParserDataSetKO::TakeSourceText(TMDODatasetKOField& k, const char* Raw, int32_t RawLen) {
  TakeValueText(k.ValueStrSrc, k.ValueStrSrcLen, Raw, RawLen);
}

[[gnu::always_inline]] inline char* TFSmartParserDataSetKO::TakeFieldTexts(TMDEField& Field, TMDODatasetKOField& k,
                                                                         const char* Raw, int32_t RawLen,
                                                                         const char* Work, int32_t WorkLen) {
  FCurrFieldKO = &Field;
  if (Raw != Work || RawLen != WorkLen) {
    fTakenText = nullptr;
    TakeValueText(k.ValueStrSrc, k.ValueStrSrcLen, Raw, RawLen);
    TakeValueText(k.ValueString, k.ValueStringLen, Work, WorkLen);
    return k.ValueString.data();
  }
  // No blanks around the value (most values): the same bytes, read once.
  // The conversion reads them in the block where the block holds the 32
  // bytes it may read from them.
  const uintptr_t at = reinterpret_cast<uintptr_t>(Raw) - reinterpret_cast<uintptr_t>(FBuffStr);
  fTakenText = FBuffLen >= 32 && at <= static_cast<uintptr_t>(FBuffLen - 32) ? Raw : nullptr;
  const int32_t n = ValueTextLength(RawLen);
  char* src = ValueTextRoom(k.ValueStrSrc);
  char* work = ValueTextRoom(k.ValueString);
  MoveFieldText(src, work, Raw, n);
  src[n] = work[n] = '\0';
  k.ValueStrSrcLen = k.ValueStringLen = n;
  return work;
}

}  // namespace zavek
