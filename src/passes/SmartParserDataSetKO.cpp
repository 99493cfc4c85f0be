/*
 * Binds the block parser to one operation and one external data set, then turns the records it
 * splits into converted field values and error findings. Init stores the pointers the other
 * methods work on, prepares delimiters, output substitutes and the XML control, and InitFF then
 * sets the field converter up for the file's format. While records are read, fields reach the
 * converter through FCurrFieldKO: their texts are copied into the field's model side first and
 * converted in place afterwards. Mapped and calculated fields are fed back through NewField as if
 * they had been read. Detach drops what is bound to the current data set, so another Init is
 * needed before further records.
 */
#include "passes/SmartParserDataSetKO.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/FixedConstsA.h"
#include "Common/kernel/NumTextA.h"
#include "Common/strdll/StrDll.h"
#include "logging/LoggerAgent.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOOperationModes.h"
#include "parsing/ControlTag.h"
#include "platform/AsciiCase.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "rules/ExpressionContext.h"
#include "rules/OperationALE.h"
#include "rules/PiCodeLoad.h"
#include "rules/PiProcExecute.h"
#include "rules/Translator.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "services/AppParams.h"

namespace zavek {

namespace {

// Text with every "." replaced by Sep.
std::string WithSeparator(std::string_view Text, char Sep) {
  std::string out(Text);
  std::replace(out.begin(), out.end(), '.', Sep);
  return out;
}

// A date-time by an output format; empty when the format gives nothing.
std::string FormatDate(std::string_view Format, TDateTime Value) {
  // A negative count from the formatter is raised to 0 below, because the cast to size_t would
  // otherwise turn it into a huge length.
  char buf[256];
  const int n = DateTimeToTextA(buf, sizeof buf, Format, Value);
  return std::string(buf, static_cast<size_t>(std::max(n, 0)));
}

// Len is measured on Text after the move, since Value no longer holds the characters by then.
// Going through here keeps each text and its stored length in step.
void SetText(std::string& Text, int32_t& Len, std::string Value) {
  Text = std::move(Value);
  Len = static_cast<int32_t>(Text.size());
}

}  // namespace

// The program of an element field computed by an expression, translated and
// loaded on the field's first record and kept for the pass: the field
// buffers it reads are bound once.
struct TFSmartParserDataSetKO::TMapProgram {
  // Tried with an empty Proc is a valid lasting state: the expression was translated, but its
  // first operation is not one that yields a value here, so later records pass the field by
  // without translating it again.
  bool Tried = false;
  int32_t Operation = 0;  // the first operation of the translated text
  pi::TPiProcPtr Proc;
};

TFSmartParserDataSetKO::TFSmartParserDataSetKO(TMDOMetadata* Metadata)
    : FMetadata(Metadata),
      fValueForFile(kValueBuffSize, '\0'),
      fFormatSettingsKOParser(FormatSettings()),
      fStrDll(std::make_unique<TStrDll>(kValueBuffSize)) {
  if (Metadata) FRunParams = &Metadata->RunParams();
  FIsCheckLastNullString = false;
  // The handler looks RecXML up at each event instead of capturing the control, because
  // CreateRecXML replaces the control on each Init. Errors raised while there is no control are
  // not counted.
  fNotifier.OnEvent = [this](TErrorNotifier&) {
    if (RecXML) ++RecXML->FErrorCount;
  };
}

TFSmartParserDataSetKO::~TFSmartParserDataSetKO() {
  // Runs while RecXML still exists, as Detach compares the data set's pointer with an address
  // inside it. The agent holds the address of fNotifier, so the registration has to end here too;
  // fNotifierAgent is dereferenced for that, which means the agent must outlive the parser.
  Detach();
  if (auto* agent = dynamic_cast<TLoggerAgent*>(fNotifierAgent)) agent->UnregisterNotifier(&fNotifier);
}

// Null when no set is bound, when the set has no model or when the model has no file setting, so
// callers test the result before use.
TMDOFileSetting* TFSmartParserDataSetKO::FileSetting() const {
  return FDSKOI && FDSKOI->DataSetKO() ? FDSKOI->DataSetKO()->FileSetting : nullptr;
}

bool TFSmartParserDataSetKO::FieldsByFormatDef() const {
  const TMDOFileSetting* fs = FileSetting();
  return fs && fs->FormatDefOn == fdoSetOn;
}

// ---- Init ----------------------------------------------------------------------------

void TFSmartParserDataSetKO::Init(TMDEOperation* ropi, TMDEDataSetKO* dskoi, IParserAgent* PLAgent,
                                  bool InitNodeList) {
  try {
    // Checked before any member changes: a refused call leaves the earlier binding as it was.
    if (!ropi || !dskoi) throw Exception("Не указана операция или набор ПЛ.");
    // Programs of computed fields are bound to the buffers of the set they
    // were loaded for.
    if (dskoi != FDSKOI) {
      fMapPrograms.clear();
      GibridContext.reset();
    }
    // The order from here on matters. PrepDataSets reads FOPI and fFLAgent, while CreateRecXML
    // takes FOperation, fFLAgent and FDataSetKO, so all of them are set before either is called.
    FOPI = ropi;
    if (fConverter) fConverter->SetStepOperation(FOPI);
    FDSKOI = dskoi;
    // The plan holds pointers to the fields of the set it was made for. Dropping the stamp forces
    // UsedFieldPlan to build it again even if the new list's stamp happened to equal the old one.
    fUsedPlanStamp = kNoUsedFieldPlan;
    FOperation = ropi;
    FDataSetKO = dskoi;
    fFLAgent = PLAgent;
    // The agent of a worker is also the one its operation and data sets
    // register through.
    if (auto* agent = dynamic_cast<IMDEAgent*>(PLAgent)) ropi->FLAgent = agent;
    // The test against fNotifierAgent keeps a repeated Init with the same agent from registering
    // twice, which would count each error twice. A different logger agent first loses the old
    // registration. An agent of another kind leaves the present registration in place.
    if (auto* agent = dynamic_cast<TLoggerAgent*>(PLAgent); agent && fNotifierAgent != PLAgent) {
      if (auto* old = dynamic_cast<TLoggerAgent*>(fNotifierAgent)) old->UnregisterNotifier(&fNotifier);
      agent->RegisterNotifier(&fNotifier);
      fNotifierAgent = PLAgent;
    }
    SetPageCode(dskoi->PageCode);

    for (const auto& f : dskoi->Fields) {
      f->InitAfterRow_KO();
      if (f->fFieldKO) {
        f->fFieldKO->FieldNote = f->fFieldKO->GetNote(&dskoi->Files);
        f->fFieldKO->FieldNoteFmt = f->fFieldKO->GetNoteTmp();
      }
    }

    PrepDataSets();

    SetQuoteCH(dskoi->QuoteCH);
    SetDelimFldTXT(dskoi->DelimFields);
    SetDelimRowTXT(dskoi->DelimRecords);
    SetHdrRowsCntTXT(dskoi->HeaderRowPos > 0 ? 1 : 0);
    const TMDOFileSetting* fs = FileSetting();
    // Records split by a format definition have no field delimiter.
    if (FieldsByFormatDef()) SetDelimFldTXT("");

    FDBFFieldNumberValueIsNullArr.clear();
    FDBFFieldNumberValueIsNepredArr.clear();
    if (fs) {
      // One entry per separator in each list: with separators "." and "," both lists get two
      // texts, one with the indicator's dots kept and one with commas in their place. The lists
      // are cleared above, so a second Init does not add to them.
      for (char sep : fs->DecimalSepA) {
        std::string nul = WithSeparator(AbsentIndicator(aiBlankNumber), sep);
        std::string nepred = WithSeparator(AbsentIndicator(aiTextNumber), sep);
        FDBFFieldNumberValueIsNullArr.push_back({nul, static_cast<int32_t>(nul.size())});
        FDBFFieldNumberValueIsNepredArr.push_back({nepred, static_cast<int32_t>(nepred.size())});
      }
    }

    CreateRecXML();
    // These pointers lead into the control just made, so they must be set again after each
    // CreateRecXML. Detach puts XMLRecId back to its default when it still points here.
    dskoi->XMLRecId = &RecXML->fRecId;
    dskoi->XMLRecIdRowNumbNL = &RecXML->fRecIdRowNumbNL;
    if (InitNodeList) InitXMLNodeList();

    for (int32_t i = 0; i < dskoi->Files.Count(); ++i)
      if (TMDEFileAttributes* a = dskoi->Files[i]->Attrs()) dskoi->FTotalFileSizeSum += a->FileSize;

    RecXML->fControlTagParam = ropi->TypeOperationDataMax() == todESDasESD;
  } catch (...) {
    // Must be called from inside a handler: it wraps the exception in flight with this text. The
    // other methods use it the same way to add their own context.
    RaiseWrapped("Сбой инициализации парсера набора ПЛ.");
  }
}

void TFSmartParserDataSetKO::RecordPassedOver() {
  if (!FOPI) return;
  TMDEDataSets& list = FOPI->DataSets();
  for (int32_t i = 0; i < list.Count(); ++i) ++list.Items(i)->RowCount;
}

void TFSmartParserDataSetKO::PrepDataSets() {
  TMDEDataSets& list = FOPI->DataSets();
  for (int32_t i = 0; i < list.Count(); ++i) PrepDataSet(*list.Items(i));
}

// Computes, once per pass, the texts that depend on the output set's formats, so that they need
// not be formatted for each record. A set without a model is left untouched, including its agent
// and its fields.
void TFSmartParserDataSetKO::PrepDataSet(TMDEDataSet& DS) {
  TMDODataset* md = DS.DataSet;
  if (!md) return;
  try {
    // The prefix is 1 January 1900 written in the set's own date format; a day-month-year format
    // with dots gives "01.01.1900". It stays empty for a database whose global prefix is empty.
    // The result of the encoding is ignored because this constant date is always valid.
    TDateTime base = 0;
    (void)TryEncodeDate(1900, 1, 1, base);
    md->DateOraclePrefix = GlobalDateOraclePrefix().empty() ? std::string() : FormatDate(md->DateFormat4Out, base);
    md->DateMSSQLPrefix = GlobalDateMSSQLPrefix().empty() ? std::string() : FormatDate(md->DateFormat4Out, base);
  } catch (...) {
    RaiseWrapped("Сбой вычисления префиксов для полей календарного типа.");
  }

  if (auto* agent = dynamic_cast<IMDEAgent*>(fFLAgent)) DS.FLAgent = agent;
  for (const auto& f : DS.Fields) f->InitAfterRow_DS();

  // The delimiters an output value must not contain, longest first; equal
  // lengths keep their order.
  md->NormDelimArr = {md->DelimRecords,
                      md->RunParams().AppMode() == apmZAVEKOLM ? std::string("#$") : md->DelimFields};
  std::stable_sort(md->NormDelimArr.begin(), md->NormDelimArr.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  // Filled after the sort, so entry i is the length of NormDelimArr[i]. A two-character record
  // delimiter and a one-character field delimiter give 2, 1. Cleared first because Init may run
  // again on the same set.
  md->NormDelimLenArr.clear();
  for (const std::string& d : md->NormDelimArr) md->NormDelimLenArr.push_back(static_cast<int32_t>(d.size()));

  // What a not-presented value becomes in each database's output.
  struct TOut {
    const TAbsentValueSubstitutes& S;
    std::string *Number, *Date, *Time, *DateTime;
    int32_t *NumberLen, *DateLen, *TimeLen, *DateTimeLen;
  };
  // Each row pairs one database's substitutes with the model members that receive them, text and
  // length separately. The order of the initializers must follow the members of TOut, as several
  // neighbours share a type and a swap would still compile.
  const TOut outs[] = {
      {OracleAbsentSubstitutes(), &md->OutORACLEFieldIsNepredNumberActSep, &md->OutORACLEFieldIsNepredDateActFmt,
       &md->OutORACLEFieldIsNepredTimeActFmt, &md->OutORACLEFieldIsNepredDateTimeActFmt,
       &md->OutORACLEFieldIsNepredNumberActSepLen, &md->OutORACLEFieldIsNepredDateActFmtLen,
       &md->OutORACLEFieldIsNepredTimeActFmtLen, &md->OutORACLEFieldIsNepredDateTimeActFmtLen},
      {MsSqlAbsentSubstitutes(), &md->OutMSSQLFieldIsNepredNumberActSep, &md->OutMSSQLFieldIsNepredDateActFmt,
       &md->OutMSSQLFieldIsNepredTimeActFmt, &md->OutMSSQLFieldIsNepredDateTimeActFmt,
       &md->OutMSSQLFieldIsNepredNumberActSepLen, &md->OutMSSQLFieldIsNepredDateActFmtLen,
       &md->OutMSSQLFieldIsNepredTimeActFmtLen, &md->OutMSSQLFieldIsNepredDateTimeActFmtLen},
  };
  for (const TOut& o : outs) {
    std::string number(o.S.Number);
    // Dots are replaced only where the set's separator differs from the one the substitute is
    // written with; otherwise the text goes out unchanged.
    if (md->DecimalSep != o.S.NumberDecimalSeparator) number = WithSeparator(number, md->DecimalSep);
    SetText(*o.Number, *o.NumberLen, std::move(number));
    SetText(*o.Date, *o.DateLen, FormatDate(md->DateFormat4Out, o.S.Date));
    // A time is written as a full date and time: the date format, the database's own separator,
    // then the time format. The combined date-time value below uses the set's DtTmFormat4Out
    // instead.
    SetText(*o.Time, *o.TimeLen,
            FormatDate(md->DateFormat4Out + std::string(o.S.DateTimeSeparator) + md->TimeFormat4Out, o.S.Time));
    SetText(*o.DateTime, *o.DateTimeLen, FormatDate(md->DtTmFormat4Out, o.S.DateTime));
  }
}

// ---- Formats, files and reset ----------------------------------------------------------

void TFSmartParserDataSetKO::InitFF(enumFormatFile Format) {
  try {
    // Refused before the data set or the reader is touched. After that the order is fixed: the
    // data set adapts to the format, the base class takes it over, and PrepConverter comes last
    // because it reads Format() and the set's delimiters and date formats.
    if (Format == ffNONE || Format == ffUNKNOWN) throw Exception("Неизвестный формат файла.");
    if (FDSKOI) FDSKOI->FileFormat_Prep(Format);
    TFSmartParser::InitFF(Format);
    // The formats and separators of the conversion follow the file.
    PrepConverter();
  } catch (...) {
    const auto infos = enumFormatFileInfos();
    // The range test guards the table look-up, since this handler also runs for a value outside
    // the table; the message then shows an empty code.
    const char* code = static_cast<size_t>(Format) < infos.size() ? infos[Format].Code : "";
    RaiseWrapped(StrFormat("Сбой инициализации входного буфера парсера для формата \"%s\".", code));
  }
}

void TFSmartParserDataSetKO::OpenFile(const std::string& FName) {
  try {
    TFSmartParser::OpenFile(FName);
  } catch (...) {
    RaiseWrapped("Сбой открытия парсера набора ПЛ");
  }
}

void TFSmartParserDataSetKO::OpenBuffMan(TFileBufferManager* BM) {
  try {
    TFSmartParser::OpenBuffMan(BM);
  } catch (...) {
    RaiseWrapped("Сбой открытия парсера набора ПО для указанного BuffMan.");
  }
}

void TFSmartParserDataSetKO::OpenHandle(TFileHandle FFilHndl, const std::string& FName) {
  try {
    TFSmartParser::OpenHandle(FFilHndl, FName);
  } catch (...) {
    RaiseWrapped("Сбой открытия парсера набора ПЛ для указанного FileHndl.");
  }
}

void TFSmartParserDataSetKO::Detach() {
  // The data set must not point into a control that goes with the parser.
  if (FDSKOI && RecXML && FDSKOI->XMLRecId == &RecXML->fRecId) FDSKOI->XMLRecId_SetDef();
  // The programs read the field buffers of the set being left. FDSKOI becomes null below, so the
  // next Init sees a changed set even when it gets the same one, and the programs are translated
  // anew.
  fMapPrograms.clear();
  GibridContext.reset();
  FCurrFieldKO = nullptr;
  fTakenText = nullptr;
  fUsedPlanStamp = kNoUsedFieldPlan;
  FOPI = nullptr;
  if (fConverter) fConverter->SetStepOperation(nullptr);
  FDSKOI = nullptr;
  FOperation = nullptr;
  FDataSetKO = nullptr;
}

// Makes one entry for each position of the used list, null fields included, so that FieldNo - 1
// indexes the plan directly. Skipping a position would shift every later field onto its
// neighbour's entry.
void TFSmartParserDataSetKO::MakeUsedFieldPlan(TMDEField_UsedKindSet Take) {
  const TMDEFieldsUsed& used = FDSKOI->FieldsUsed;
  fUsedPlan.clear();
  fUsedPlan.reserve(used.size());
  for (TMDEField* f : used) {
    TMDODatasetKOField* k = f ? f->fFieldKO : nullptr;
    // The product is the intersection of the two sets of uses: a field is converted if it shares
    // at least one use with Take. Without a model side it is not converted whatever its uses are.
    fUsedPlan.push_back({f, k, k && !(f->FieldUsed * Take).Empty()});
  }
  // Stored last, so a failure while the plan is being filled leaves the old stamp and the next
  // request builds the plan again.
  fUsedPlanStamp = used.Stamp();
}

void TFSmartParserDataSetKO::Reset() {
  Detach();
  ReleaseReader();
}

std::string TFSmartParserDataSetKO::TableTagName() const {
  // Taken from the operation's first external set, which need not be the set bound to this parser.
  // RowTagName follows the same rule, and both give an empty name when there is no operation, set
  // or file setting.
  const TMDODatasetKO* first = FOPI ? FOPI->FirstDataSetKO() : nullptr;
  return first && first->FileSetting ? first->FileSetting->TableTagName() : std::string();
}

std::string TFSmartParserDataSetKO::RowTagName() const {
  const TMDODatasetKO* first = FOPI ? FOPI->FirstDataSetKO() : nullptr;
  return first && first->FileSetting ? first->FileSetting->RowTagName : std::string();
}

// ---- XML control ------------------------------------------------------------------------

void TFSmartParserDataSetKO::CreateRecXML() {
  // The old control is destroyed before the new one is made for the same parser. Pointers into it
  // end here, which is why Init sets the data set's pointers right afterwards.
  RecXML.reset();
  RecXML = std::make_unique<TMDControlTag>(*this, FOperation, fFLAgent, FDataSetKO);
  RecXML->SetTagNames(TableTagName(), RowTagName());
}

// Fills the control's look-up lists from the field descriptions. Positions count from 0 and cover
// fields without a model side too, so a position stays the index in Fields. It does nothing before
// a control and a set exist.
void TFSmartParserDataSetKO::InitXMLNodeList() {
  if (!RecXML || !FDSKOI) return;
  TMDControlTag& x = *RecXML;
  x.ClearCollections();
  // The lists answer look-ups once they are complete; what is in them so far
  // is kept here.
  std::vector<std::string> nodes, parents;
  auto has = [](const std::vector<std::string>& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& n) { return AsciiSameText(n, name); });
  };
  int32_t p = 0;
  for (const auto& f : FDSKOI->Fields) {
    const TMDODatasetKOField* k = f->fFieldKO;
    const int32_t pos = p++;
    if (!k) continue;
    // A field with no mapping goes on and is found by its Id; one whose mapping was given but is
    // not valid gets no entry.
    if (!k->MappingXML.empty() && !k->ValidMapping) continue;
    switch (k->FieldKind) {
      case fkTableAttr:
      case fkRecAttr:
      case fkFieldAttr:
        x.AddMappedAttr(k->Origin, pos);
        break;
      case fkFieldElement: {
        std::string key;
        if (k->MappingXML.empty())
          key = k->Id;
        else if (k->DifficultMapping()) {
          // A mapping with an expression is reduced to the element before the brace: "A/B{...}" is
          // listed as "A/B". Without a brace the field's Id serves as the key.
          const size_t brace = k->Origin.find('{');
          key = brace == std::string::npos ? k->Id : k->Origin.substr(0, brace);
        } else
          key = k->Origin;
        // Names are compared without regard to ASCII case and the first field wins: a later field
        // with the same element adds no second node. An empty key is passed over.
        if (key.empty() || has(nodes, key)) break;
        x.AddNode(key, pos);
        nodes.push_back(key);
        // The parent is the part before the first slash, so "A/B" and "A/C" make two nodes but
        // list the parent "A" once.
        if (const size_t slash = key.find('/'); slash != std::string::npos) {
          const std::string parent = key.substr(0, slash);
          if (!has(parents, parent)) {
            x.AddParentNode(parent);
            parents.push_back(parent);
          }
        }
        break;
      }
      default:
        break;
    }
    if (!k->Expression.empty()) FDSKOI->HasMappedOrCalcFields = true;
  }
  // A field number past the last field: the pass stops on this element.
  if (FDSKOI->Fields.Count() > 0) x.AddNode(kRcrExceptionTag, FDSKOI->Fields.Count());
  // Comes after the last addition, because the lists answer look-ups only once they are complete.
  x.CollectionsReady();
}

// ---- Per-record helpers ----------------------------------------------------------------

void TFSmartParserDataSetKO::ProcessHeaderDataFields() {
  try {
    int32_t p = 0;
    for (const auto& f : FDSKOI->Fields) {
      // Advanced before any field is skipped, so NewField gets the field's number counted from 1
      // whatever was passed over before it.
      ++p;
      const TMDODatasetKOField* k = f->fFieldKO;
      if (!k) continue;
      const bool mapped = (k->FieldKind == fkHeaderData || k->FieldKind == fkTableAttr) && k->ValidMapping;
      if (k->FieldKind != fkCalculated && !mapped) continue;
      // A negative stored length counts as an empty value. The same length is passed twice below
      // with offset 0, so the whole text is both the raw and the trimmed value.
      const int32_t len = std::max(k->ExternalCalcLen, 0);
      NewField(p, k->ExternalCalcVal.data(), len, 0, len);
    }
  } catch (...) {
    RaiseWrapped("Ошибка в процедуре ProcessHeaderDataFields().");
  }
}

void TFSmartParserDataSetKO::ProcessMapNewFields() {
  // Looked up by name once for the process and reused for each record.
  static const int32_t kOpDTDIFF = OperationNumberByName("DTDIFF");
  static const int32_t kOpDTRNDDIFF = OperationNumberByName("DTRNDDIFF");
  TExpressionContext* borrowedFrom = nullptr;
  try {
    // Made at the first record and kept until the parser is detached or bound to another set; the
    // programs loaded below are bound to it.
    if (!GibridContext) {
      GibridContext = NewRunContext();
      GibridContext->FieldsPrep_KOI(FDSKOI->RunView());
    }
    // The expressions may name the variables and constants of the first
    // output data set.
    if (FOPI && FOPI->DataSets().Count() > 0 && FOPI->DataSets().Items(0)->Context) {
      // Lists and ModelVars are lent by the output set for this call. Both the normal end and the
      // handler set them back to null, so between records the context keeps no pointer into that
      // set.
      borrowedFrom = FOPI->DataSets().Items(0)->Context.get();
      GibridContext->Lists = borrowedFrom->Lists;
      GibridContext->ModelVars = borrowedFrom->ModelVars;
    }
    // Keeps the entries already loaded and adds empty ones on the first record. In the loop, p
    // indexes this list before it is advanced and numbers the field afterwards: the first field
    // uses entry 0 and goes to NewField as 1.
    fMapPrograms.resize(static_cast<size_t>(FDSKOI->Fields.Count()));
    int32_t p = 0;
    for (const auto& f : FDSKOI->Fields) {
      TMapProgram& m = fMapPrograms[static_cast<size_t>(p++)];
      const TMDODatasetKOField* k = f->fFieldKO;
      if (!k || k->FieldKind != fkFieldElement || k->MappingXML.empty() || !k->DifficultMapping()) continue;
      if (!m.Tried) {
        // A text that fails stays untried: every record raises its fault.
        std::string expression = k->Origin.substr(k->Origin.rfind('/') + 1);
        // The expression is what follows the last slash; without a slash rfind gives npos, and
        // npos + 1 is 0, so the whole Origin is taken. Dots then become underscores:
        // "ROW/COPY(A.B,1,3)" is translated as "COPY(A_B,1,3)".
        std::replace(expression.begin(), expression.end(), '.', '_');
        std::string text;
        try {
          text = TranslateToPiCode(expression, false);
          // Done on success and on failure alike, so that nothing of this text stays in the
          // translator for the next one.
          TranslatorReset();
        } catch (...) {
          TranslatorReset();
          throw;
        }
        const int32_t op = pi::PiCodeFirstOperation(text);
        if (op == kOpCOPY || op == kOpDTDIFF || op == kOpDTRNDDIFF) {
          std::string message;
          pi::TPiProcPtr proc = pi::PiCodeLoad(text, message, nullptr, nullptr, true, *GibridContext, nullptr);
          // The loader reports a fault through the message. Throwing before Proc and Tried are set
          // is what makes the next record try the text again.
          if (!message.empty()) throw Exception(message);
          m.Proc = std::move(proc);
        }
        m.Operation = op;
        m.Tried = true;
      }
      if (!m.Proc) continue;
      const char* result = nullptr;
      int32_t resultLen = 0;
      const TExtendedX87 value = pi::PiProcExecute(*m.Proc, result, resultLen, nullptr);
      // COPY delivers its value as text through result and resultLen; the two difference
      // operations deliver a number, which is written out with up to 18 digits. The number buffer
      // lives only to the end of its block, so a NewField override must copy the value, not keep
      // the pointer.
      if (m.Operation == kOpCOPY) {
        NewField(p, result ? result : "", resultLen, 0, resultLen);
      } else {
        char number[kFloatTextBufferSize];
        const int n = FloatToTextA(number, value, ffGeneral, 18, 0, FormatSettings(), true);
        NewField(p, number, n, 0, n);
      }
    }
    if (borrowedFrom) {
      GibridContext->Lists = nullptr;
      GibridContext->ModelVars = nullptr;
    }
  } catch (...) {
    if (borrowedFrom && GibridContext) {
      GibridContext->Lists = nullptr;
      GibridContext->ModelVars = nullptr;
    }
    RaiseWrapped("Ошибка в процедуре ProcessMapNewFields().");
  }
}

void TFSmartParserDataSetKO::ConvertField() {
  // Covers a field that arrives before InitFF has set the converter up. FCurrFieldKO and its model
  // side must be set by then, as they are dereferenced without a test.
  if (!fConverterReady) PrepConverter();
  fConverter->ConvertField(*FCurrFieldKO->fFieldKO, fTakenText);
}

void TFSmartParserDataSetKO::PrepConverter() {
  TKOFieldConvertEnv& e = fConvertEnv;
  // Started from defaults each time, so that nothing of an earlier file stays when the set, its
  // file setting or the output sets are absent.
  e = TKOFieldConvertEnv();
  e.FileFormat = Format() == ffNONE || Format() == ffUNKNOWN ? ffTXT : Format();
  e.QuoteCH = QuoteCH();
  if (FDSKOI) {
    e.DelimFields = FDSKOI->DelimFields;
    e.DateFormatLogStr = FDSKOI->DateFormatLogStr;
    e.TimeFormatLogStr = FDSKOI->TimeFormatLogStr;
    e.DtTmFormatLogStr = FDSKOI->DtTmFormatLogStr;
  }
  if (TMDOFileSetting* fs = FileSetting()) {
    // The environment holds the addresses of these arrays, so the file setting has to live as long
    // as the converter uses them.
    e.DateFormats = &fs->DateFormatArr;
    e.TimeFormats = &fs->TimeFormatArr;
    e.DtTmFormats = &fs->DtTmFormatArr;
    e.DecimalSeps = fs->DecimalSepArr;
    e.DecimalSepList = fs->DecimalSepA;
  }
  if (FOPI && FOPI->DataSets().Count() > 0) {
    // The first output set alone decides the decimal separator and whether the output is a table;
    // further sets have no say here.
    const TMDEDataSet& first = *FOPI->DataSets().Items(0);
    e.TableOutput = first.OutDirect() == odrTable;
    if (first.DataSet) e.OutDecimalSep = first.DataSet->DecimalSep;
  }
  e.FormatSettings = &fFormatSettingsKOParser;
  e.StrDll = fStrDll.get();
  e.Host = this;
  // ControlStepByKO below only sets the operation's step.
  e.StepOperation = FOPI;
  // An existing converter is set up again, not replaced, which keeps the buffers that
  // MakeConverter may have allocated on another thread.
  if (fConverter)
    fConverter->Reset(e);
  else
    fConverter = std::make_unique<TKOFieldConverter>(e);
  fConverterReady = true;
}

void TFSmartParserDataSetKO::MakeConverter() {
  if (!fConverter) fConverter = std::make_unique<TKOFieldConverter>(TKOFieldConvertEnv());
}

void TFSmartParserDataSetKO::AddError_KO(const TFieldFinding& Finding, const TMDODatasetKOField& Field) {
  // Without an agent the finding is dropped. The converter's texts are in code page 1251 and are
  // turned into UTF-8 here; AddKO passes its texts on unchanged, so its callers must convert them
  // first.
  if (!fFLAgent) return;
  fFLAgent->AddError_KOParts({.Oper = FOperation,
                              .DSKO = FDataSetKO,
                              .Kind = Finding.Kind,
                              .Level = Finding.Level,
                              .Prefix = Finding.Prefix,
                              .ApplyCritical = Finding.Critical,
                              .RowNumber = FRowNumber,
                              .Message = Cp1251ToUtf8(Finding.Message),
                              .Part1 = Cp1251ToUtf8(Finding.Add1Text),
                              .Part2 = Cp1251ToUtf8(Finding.Add2Text),
                              .MsgParts = Finding.Parts,
                              .Field = &Field});
}

// The converter sets the step itself (its StepOperation): keep the two alike.
void TFSmartParserDataSetKO::ControlStepByKO() {
  if (FOPI) FOPI->SetControlTehnologyStep(ctsControlByKO);
}

void TFSmartParserDataSetKO::RowSkipKO() {
  if (FOPI) FOPI->SetRowStateDSKO(rsSkipSaving);
}

void TFSmartParserDataSetKO::DowngradePresentation() {
  if (FOPI) FOPI->TypeOperationDataDowngrade();
}

// For a field holding "  12  " the trimmed part starts at 2 with length 2. A number takes exactly
// those bounds; a string keeps its start and gets length 2 + 2 = 4, which preserves the leading
// blanks. With nothing but blanks TrimLen is 0 and the bounds stay as they came, as they do for
// other types.
void TFSmartParserDataSetKO::DBFFieldTextBounds(enumTypeField FieldType, int32_t& Start, int32_t& Len,
                                                int32_t TrimStart, int32_t TrimLen) {
  switch (FieldType) {
    case tfREAL:
    case tfINT:
      if (TrimLen > 0) {
        Start = TrimStart;
        Len = TrimLen;
      }
      break;
    case tfSTRING:
      if (TrimLen > 0) Len = TrimStart + TrimLen;
      break;
    default:
      break;
  }
}

void TFSmartParserDataSetKO::TrimWorkingText() {
  // The text in the read block still has its blanks, so the converter must no longer read it from
  // there.
  fTakenText = nullptr;
  TMDODatasetKOField& k = *FCurrFieldKO->fFieldKO;
  char* p = k.ValueString.data();
  // Only blanks are trimmed, not tabs. For "  AB " with length 5, b stops at 2 and e at 4: two
  // bytes move to the front and the length becomes 2. A text of blanks ends with b equal to e and
  // length 0.
  int32_t b = 0, e = k.ValueStringLen;
  while (b < e && p[b] == ' ') ++b;
  while (e > b && p[e - 1] == ' ') --e;
  if (b > 0) std::memmove(p, p + b, static_cast<size_t>(e - b));
  k.ValueStringLen = e - b;
  p[k.ValueStringLen] = '\0';
}

void TFSmartParserDataSetKO::ConvertCurrentFieldWhole(TKOFieldConverter& Converter, TMDODatasetKOField& Field) {
  try {
    Converter.ConvertFieldWhole(Field);
  } catch (...) {
    ConvertCurrentFieldFailed();
  }
}

void TFSmartParserDataSetKO::ConvertCurrentFieldFailed() {
  // The current field may be unset at this point; the message then shows an empty identifier and
  // length 0.
  const TMDODatasetKOField* k = FCurrFieldKO ? FCurrFieldKO->fFieldKO : nullptr;
  RaiseWrapped(StrFormat(
      "Ошибка в процедуре контроля поля набора ПЛ для поля с идентификатором \"%s\" и фактической длиной %d.",
      k ? k->Id.c_str() : "", k ? k->ValueStringLen : 0));
}

void TFSmartParserDataSetKO::AddKO(TReservedErrorKind Kind, enumLogLevel Level, enumErrorMsgPrefix Prefix,
                                   bool Critical, const std::string& Message, const std::string& Part1,
                                   const std::string& Part2) {
  if (!fFLAgent) return;
  fFLAgent->AddError_KOParts({.Oper = FOperation,
                              .DSKO = FDataSetKO,
                              .Kind = Kind,
                              .Level = Level,
                              .Prefix = Prefix,
                              .ApplyCritical = Critical,
                              .RowNumber = FRowNumber,
                              .Message = Message,
                              .Part1 = Part1,
                              .Part2 = Part2});
}

void TFSmartParserDataSetKO::NewFieldByFormatDef(const char* Value, int32_t Len, TFormatDefDetail Detail,
                                                 TMDEField_UsedKindSet Take) {
  TStrDll& dll = *fStrDll;
  // The library reads a zero-terminated copy of the record.
  std::vector<char>& rec = fValueForFile;
  // One byte is kept for the terminator, so a record longer than kValueBuffSize - 1 is cut before
  // it is split.
  const int32_t n = std::clamp(Len, 0, kValueBuffSize - 1);
  std::memmove(rec.data(), Value, static_cast<size_t>(n));
  rec[static_cast<size_t>(n)] = '\0';
  const int found = dll.ResultStringFormat(rec.data(), n, FDSKOI->FormatDef.c_str(), FDSKOI->FormatDefLen);
  const int err = dll.fStrFmt->err;
  auto text = [](const char* s) { return Cp1251ToUtf8(s ? s : ""); };
  const std::string errText = err != 0 && err != 100 ? text(dll.StrError(err)) : std::string();
  const std::string def = Cp1251ToUtf8(FDSKOI->FormatDef);
  // The library's code chooses the course: 1 to 99 is registered as a fault of the format
  // definition, 101 and above as a fault of the record's data, and 0 goes on to the fields. Code
  // 100 registers nothing and takes no fields. Each fault is registered at three levels, of which
  // only the developer one is critical.
  if (err >= 1 && err <= 99) {
    if (Detail == fddOperation) {
      AddKO(errDSKO_RECORD_FORMAT_METALANG_FMT, llDECISION_MAKING, empNesootvS, false, errText);
      AddKO(errDSKO_RECORD_FORMAT_METALANG_FMT, llSPECIFICATION, empNesootvS, false, errText);
      AddKO(errDSKO_RECORD_FORMAT_METALANG_FMT, llDEVELOPER, empNesootvS, true, errText);
    } else {
      AddKO(errDSKO_RECORD_FORMAT_METALANG_FMT, llDECISION_MAKING, empNesootvS, false, "");
      AddKO(errDSKO_RECORD_FORMAT_METALANG_FMT, llSPECIFICATION, empNesootvS, false,
            std::to_string(dll.fStrFmt->i_f), errText);
      AddKO(errDSKO_RECORD_FORMAT_METALANG_FMT, llDEVELOPER, empNesootvS, true, def);
    }
    return;
  }
  if (err >= 101) {
    if (Detail == fddOperation) {
      AddKO(errDSKO_RECORD_FORMAT_METALANG_DAT, llDECISION_MAKING, empNesootvS, false, errText);
      AddKO(errDSKO_RECORD_FORMAT_METALANG_DAT, llSPECIFICATION, empNesootvS, false, errText);
      AddKO(errDSKO_RECORD_FORMAT_METALANG_DAT, llDEVELOPER, empNesootvS, true, errText);
    } else {
      AddKO(errDSKO_RECORD_FORMAT_METALANG_DAT, llDECISION_MAKING, empNesootvS, false,
            std::to_string(dll.fStrFmt->nvf), std::to_string(FDSKOI->Fields.Count()));
      AddKO(errDSKO_RECORD_FORMAT_METALANG_DAT, llSPECIFICATION, empNesootvS, false,
            std::to_string(dll.fStrFmt->i_s), errText);
      AddKO(errDSKO_RECORD_FORMAT_METALANG_DAT, llDEVELOPER, empNesootvS, true, text(rec.data()),
            std::to_string(dll.fStrFmt->i_f), def);
    }
    return;
  }
  if (err != 0) return;
  (void)found;
  static const char kMissing[] = "";
  // Parameter i belongs to position i of the used list. A missing parameter is registered before
  // the field itself is examined, so a position without a described field needs its parameter too,
  // and the loop goes on to the other fields.
  for (size_t i = 0; i < FDSKOI->FieldsUsed.size(); ++i) {
    TMDEField* f = FDSKOI->FieldsUsed[i];
    const char* prm = dll.ParamItem(static_cast<int>(i), kMissing);
    // Compared by address, not by content: a parameter that was found but has no characters is
    // still taken as a value.
    if (prm == kMissing) {
      AddKO(errDSKO_RECORD_FORMAT_METALANG_FIELDS_NOTFOUND, llDECISION_MAKING, empNesootv, true, "");
      continue;
    }
    if (!f || !f->fFieldKO) continue;
    const int32_t len = static_cast<int32_t>(std::strlen(prm));
    if ((f->FieldUsed * Take).Empty()) {
      TakeSourceText(*f->fFieldKO, prm, len);
      continue;
    }
    // Clears the null mark left by the previous record before this value is converted.
    f->fFieldKO->FieldIsNull = 0;
    // Raw and working text start out alike; the trim that follows changes only the working copy,
    // so the source text keeps its blanks. The conversion reads the working text and therefore has
    // to come last.
    TakeFieldTexts(*f, prm, len, prm, len);
    TrimWorkingText();
    ConvertCurrentField();
  }
}

}  // namespace zavek
