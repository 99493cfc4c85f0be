/*
 * Feeds the report's four streaming collections from the logger's data, so a report renders record
 * by record instead of holding a whole log as objects. InstallReportStreams registers a factory
 * per collection kind. The iterator it makes adds one item to its collection, and a MDSource()
 * call overwrites that item and returns it, so the caller must finish with an item before pulling
 * the next. Row iterators wrap a log reader that talks back to the report through
 * TReportValueState; file iterators walk the logger files and read the non-empty ones. Iterators
 * hold references to their collection, which must outlive them.
 */
#include "reports/ReportStreams.h"

#include <optional>

#include "logging/ErrorsReport.h"
#include "logging/Logger2.h"
#include "logging/Logger2File.h"
#include "logging/Logger2OperInfo.h"
#include "logging/Logger2ReadDS.h"
#include "logging/Logger2ReadKO.h"
#include "logging/LoggerSeams.h"
#include "logging/ReportSTAnlInfo.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "services/FileRoutines.h"
#include "reports/ADataSet.h"
#include "reports/AFileChecks.h"
#include "reports/ARowErrors.h"
#include "reports/Report.h"
#include "reports/TemplateReport.h"
#include "reports/TemplateSource.h"
#include "reports/TemplateUserVariables.h"

namespace zavek {

// ---- The protocol as the readers see it

enumLogLevel TReportValueState::LogLevel() const { return FReport.LogLevel(); }
const std::string& TReportValueState::ReportFileName() const { return FReport.ReportFileName(); }
int32_t TReportValueState::PartsCount() const { return FReport.PartsCount(); }
bool TReportValueState::LIShowRows() const { return FReport.LIShowRows(); }
void TReportValueState::SetLIShowRows() { FReport.SetLIShowRows(); }
bool TReportValueState::ValidateFixedMessage(enumErrorMsgPrefix Prefix) const {
  return FReport.ValidateFixedMessage(Prefix);
}
// The show-rows flags live in the report, not in this adapter. A value set through one iterator is
// still seen by a later one built over the same report.
bool TReportValueState::DSKOShowRows() const { return FReport.fDSKOShowRows; }
void TReportValueState::SetDSKOShowRows() { FReport.fDSKOShowRows = true; }
bool TReportValueState::DSShowRows() const { return FReport.fDSShowRows; }
void TReportValueState::SetDSShowRows() { FReport.fDSShowRows = true; }

// The count is stored as decimal text among the variables of the saved report part. With no such
// variables the call does nothing.
void TReportValueState::SetRowsDSKOShowCount(int64_t Count) {
  if (FReport.SavedReportPartVars) FReport.SavedReportPartVars->ROWSDSKOSHOWCOUNT = std::to_string(Count);
}
void TReportValueState::SetRowsDSShowCount(int64_t Count) {
  if (FReport.SavedReportPartVars) FReport.SavedReportPartVars->ROWSDSSHOWCOUNT = std::to_string(Count);
}
// The variable holds text, so lowering it means parsing, subtracting and writing back: "12"
// lowered by 5 becomes "7". A zero count returns early and leaves the text exactly as it was.
void TReportValueState::LowerRowsErrCount(int64_t Count) {
  if (!FReport.SavedReportPartVars || Count == 0) return;
  std::string& text = FReport.SavedReportPartVars->ROWSERRCOUNT;
  int64_t n = 0;
  TryInt64(text, n);
  text = std::to_string(n - Count);
}
// Takes one off the counter that belongs to the message prefix, in the data set of the report part
// being built. Without a current part or a data set on it nothing changes, and prefixes outside
// the five listed are ignored.
void TReportValueState::DecDSCounter(enumErrorMsgPrefix Prefix) {
  AReportPart* part = FReport.CurrentRP();
  ADataSet* ds = part ? part->ADS : nullptr;
  if (!ds) return;
  switch (Prefix) {
    case empNesootv: --ds->DSCounterErrorN; break;
    case empNesootvS: --ds->DSCounterErrorNS; break;
    case empPredupr: --ds->DSCounterErrorP; break;
    case empPreduprS: --ds->DSCounterErrorPS; break;
    case empInformation: --ds->DSCounterErrorI; break;
    default: break;
  }
}

// Gives null when the source has no owning report object, so callers choose: RequireReport turns
// that into an exception, while the XSD iterator carries on without a report.
TReport* ReportOfSource(const TMDSource& Source) {
  TMDReport* md = SourceMDReport(Source);
  return md ? md->Report : nullptr;
}

ADataSet* DataSetOfSource(const TMDSource& Source, ADataSet* Own) {
  if (Own) return Own;
  // The walk starts at the parent, so Source itself is not considered, and the first data set met
  // on the way up wins. Reaching the root without one gives null.
  for (TMDObj* o = Source.ParMDObj(); o; o = o->ParMDObj())
    if (auto* ds = dynamic_cast<ADataSet*>(o)) return ds;
  return nullptr;
}

namespace {

// For iterators that cannot work without a report. The row factories call it before building their
// iterator, so a collection without an owner fails before anything is added to it.
TReport& RequireReport(const TMDSource& Source) {
  TReport* r = ReportOfSource(Source);
  if (!r) throw Exception("Не определен протокол, которому принадлежит коллекция.");
  return *r;
}

// Copies just the six fields that the message kinds share. Callers whose messages carry more, such
// as variable and rule messages, fill in the rest themselves after this call.
void CopyMessage(const TLogReadMessage& From, TReportMessage& To) {
  To.TimeNow = From.TimeNow;
  To.ErrCode = From.ErrCode;
  To.LogLevel = From.LogLevel;
  To.MsgPrefix = From.MsgPrefix;
  To.ErrPrefix = From.ErrPrefix;
  To.ErrMessage = From.ErrMessage;
}

// ---- Value-control rows

// The published row object is one item of the collection, refilled for
// every pull; the collection is emptied with the iterator.
class TDSKORowsIterator final : public IMDSourceCommonIterator {
 public:
  // Coll.LOI is dereferenced here and must be set, while Coll.DSI is handed on as a pointer. The
  // reader is built before the row is added, so if its constructor throws, the collection gains no
  // item.
  TDSKORowsIterator(ADSKORowErrorsColl& Coll, TReport& Report)
      : FColl(Coll), FState(Report), FReader(*Coll.LOI, Coll.DSI, FState), FRow(Coll.AddDSKORowErrors()) {}
  ~TDSKORowsIterator() override { FColl.Clear(); }
  bool HasNext() override {
    try {
      return FReader.HasNext();
    } catch (...) {
      RaiseWrapped("Сбой контроля наличия следующей строки в TLogger2Read_ControlValueByDSKO.HasNext().");
    }
  }
  TMDSource* MDSource() override {
    const TLogReadKORow& r = FReader.MDSource();
    // The messages and fields below are appended to the row's child collections, so the row has to
    // be cleared first or those of the previous record would show up again.
    FRow.ClearRow();
    FRow.RowNumberKO = r.RowNumber;
    FRow.FileName = r.FileName;
    FRow.FileNameCode = r.FileNameCode;
    FRow.DSKOName = r.DSKOName;
    FRow.DSKONameNeedPrint = r.DSKONameNeedPrint;
    FRow.DSKOId = r.DSKOId;
    FRow.MainDSKO = r.MainDSKO;
    FRow.XMLRecID = r.XMLRecID;
    FRow.XMLRowNumNL = r.XMLRowNumNL;
    for (const TLogReadMessage& m : r.RowErrors) CopyMessage(m, FRow.DSKORowErrorColl().AddDSKORowError());
    for (const TLogReadKOField& f : r.Fields) {
      ADSKOFldError& fe = FRow.DSKOFldErrorColl().AddDSKOFldError();
      fe.FieldName = f.FieldName;
      fe.FieldValue = f.FieldValue;
      for (const TLogReadMessage& m : f.Messages) CopyMessage(m, fe.DSKOFldErrorMsgColl().AddDSKOFldErrorMsg());
    }
    for (const TLogReadMessage& m : r.Conclusions) CopyMessage(m, FRow.DSKORowZaklColl().AddDSKORowZakl());
    return &FRow;
  }

 private:
  ADSKORowErrorsColl& FColl;
  // Members are initialised in the order of declaration. FReader is constructed with FState, so
  // FState has to stay above it, and FRow stays last so that the row is added after both.
  TReportValueState FState;
  TLogger2Read_ControlValueByDSKO FReader;
  ADSKORowErrors& FRow;
};

class TDSRowsIterator final : public IMDSourceCommonIterator {
 public:
  // Unlike the KO iterator, this one dereferences Coll.DSI as well as Coll.LOI, so both must be
  // set before the stream is opened.
  TDSRowsIterator(ADSRowErrorsColl& Coll, TReport& Report)
      : FColl(Coll), FState(Report), FReader(*Coll.LOI, *Coll.DSI, FState), FRow(Coll.AddRowErrDataset()) {}
  ~TDSRowsIterator() override { FColl.Clear(); }
  bool HasNext() override {
    try {
      return FReader.HasNext();
    } catch (...) {
      RaiseWrapped("Сбой контроля наличия следующей строки.");
    }
  }
  TMDSource* MDSource() override {
    const TLogReadDSRow* r = FReader.MDSource();
    FRow.ClearRow();
    // The reader may have no row to give even after HasNext(). The shared row is already cleared
    // by then, so null is returned and no stale record stays in the collection.
    if (!r) return nullptr;
    FRow.RowNumber = r->RowNumber;
    FRow.DSKORowInfo = r->DSKORowInfo;
    FRow.DSKORowInfoAsStr = r->DSKORowInfoAsStr;
    FRow.RowErrInfoExist = r->RowErrInfoExist;
    // Generic in its target because fields under a row and fields under a rule are different
    // classes that take the same three values.
    auto fieldOf = [](const TLogReadDSField& f, auto& to) {
      to.FieldName = f.FieldName;
      to.FieldValue = f.FieldValue;
      to.FieldNameKO = f.FieldNameKO;
    };
    for (const TLogReadDSField& f : r->Fields) {
      ADSFldError& fe = FRow.DSFldErrorColl().AddDSFldError();
      fieldOf(f, fe);
      for (const TLogReadMessage& m : f.Messages) CopyMessage(m, fe.DSFldErrorMsgColl().AddDSFldErrorMsg());
    }
    for (const TLogReadDSVarMessage& v : r->VarMessages) {
      ADSVarErrorMsg& vm = FRow.DSVarErrorColl().AddDSVarErrorMsg();
      CopyMessage(v, vm);
      vm.FieldDSName = v.FieldDSName;
      vm.ErrVarId = v.ErrVarId;
      vm.Attached = v.Attached;
      vm.Banned = v.Banned;
      vm.Registered = v.Registered;
    }
    for (const TLogReadDSRule& rule : r->Rules) {
      ADSRuleError& re = FRow.DSRuleErrorColl().AddRuleErrors();
      re.TimeNow = rule.TimeNow;
      re.ErrCode = rule.ErrCode;
      re.RuleIndex = rule.RuleIndex;
      re.VarIdList = rule.VarIdList;
      re.FldIdList = rule.FldIdList;
      re.VarIdListSL = rule.VarIdListSL;
      re.FldIdListSL = rule.FldIdListSL;
      re.RuleText = rule.RuleText;
      re.ErrMsgPrint = rule.ErrMsgPrint;
      re.VarMesOn = rule.VarMesOn;
      for (const TLogReadDSField& f : rule.Fields) fieldOf(f, re.DSRuleFldColl().AddDSRuleFld());
      for (const TLogReadMessage& m : rule.VarMessages) CopyMessage(m, re.DSRuleVarErrorMsgColl().AddDSRuleVarErrorMsg());
      for (const TLogReadDSRuleMessage& m : rule.Messages) {
        ADSRuleErrorMsg& rm = re.DSRuleErrorMsgColl().AddDSRuleErrorMsg();
        CopyMessage(m, rm);
        rm.HintCorrect = m.HintCorrect;
      }
    }
    for (const TLogReadMessage& m : r->Conclusions) CopyMessage(m, FRow.DSRowZaklColl().AddDSRowZakl());
    return &FRow;
  }

 private:
  ADSRowErrorsColl& FColl;
  TReportValueState FState;
  TLogger2Read_ControlValueByDS FReader;
  ADSRowErrors& FRow;
};

// ---- Files of the service-tag and XSD checks

// The logger files of a part, one looked ahead so that HasNext can answer
// without losing it.
class TLogFilesCursor {
 public:
  // The iterator covers a single logger part. Filter decides which of its files are visited: the
  // service-tag iterator asks for lfAll, the XSD one for lfExistsNotEmpty.
  TLogFilesCursor(TLogger2OperInfo& LOI, TLogger2PartType Part, TLogger2FileFilter Filter)
      : FIt(LOI.LogFileList().GetLogFilesIterator({Part}, Filter)) {}
  bool HasNext() {
    // Moves on only when no file is waiting, so repeated HasNext() calls do not skip files.
    if (!FAhead) FAhead = FIt.MoveNext();
    return FAhead;
  }
  // Asks HasNext() itself, so it also works when the caller did not. Clearing FAhead only marks
  // the file as taken; the underlying iterator stays on it until the next HasNext(), which is why
  // Current() still gives the right file.
  TLogger2File& Next() {
    if (!HasNext()) throw Exception("Нет следующего файла логера.");
    FAhead = false;
    return FIt.Current();
  }

 private:
  TLogger2FilesIterator FIt;
  bool FAhead = false;
};

// Gives -1 for an empty name or a missing file and 0 for an empty file. Testing the result for > 0
// therefore rules out all three cases at once.
int64_t SizeOrMinus1(const std::string& FileName) {
  return !FileName.empty() && IsExistingFile(FileName) ? FileSizeByName(FileName) : -1;
}

class TReportSTAnlInfoMaker final : public IMDSourceCommonIterator {
 public:
  // A data set with its operation info is required, and so is a report. FFiles is optional because
  // it can be built only after the data set has been found and checked.
  explicit TReportSTAnlInfoMaker(ASTFiles& Files) : FSTFiles(Files) {
    try {
      FADS = DataSetOfSource(Files, Files.ADS);
      if (!FADS) throw Exception("Не определен родительский базовый набор.");
      if (!FADS->LOI) throw Exception("Не определен объект с информацией о текущей операции.");
      FReport = &RequireReport(Files);
      FL2 = FADS->LOI->Logger2();
      FFiles.emplace(*FADS->LOI, lptControlServiseTags, lfAll);
      FSTAnlInfo = std::make_unique<TReportSTAnlInfo>(FL2->TempFolder());
      // Added after the steps above that can throw. The destructor, which empties the collection,
      // does not run when the constructor fails, so an item added earlier would be left behind.
      FSTFile = &Files.AddSTFile();
      FSTFile->Report = FReport;
    } catch (...) {
      RaiseWrapped("Сбой инициализации класса для работы с ST ошибками.");
    }
  }
  ~TReportSTAnlInfoMaker() override { FSTFiles.Clear(); }

  bool HasNext() override {
    try {
      // A missing DSI counts as todUNKNOWN, which is not among the three accepted operation types,
      // so the stream is then empty and no file is looked at.
      const enumTypeOperationData tod = FADS->DSI ? FADS->DSI->TypeOperationData() : todUNKNOWN;
      if (tod != todEVIasEVI && tod != todESDasESD && tod != todESDasEVI) return false;
      return FFiles->HasNext();
    } catch (...) {
      RaiseWrapped("Сбой проверки наличия следующего файла.");
    }
  }

  TMDSource* MDSource() override {
    try {
      ASTFile& f = *FSTFile;
      f.ResetFileData();
      f.STFileMessagesPart1().Clear();
      f.STFileMessagesPart2().Clear();
      f.STFileMessagesPart3().Clear();
      f.ErrorsLimitsColl().Clear();
      ++FFileCount;
      ILoggerOperation* op = FADS->LOI->OPI();
      const std::string operId = op ? op->OperID() : std::string();
      // FPrevOperID starts empty, so the first file with a non-empty operation id triggers the
      // switch, and later files of the same operation do not. The collected errors are dropped
      // before the new operation's data is set, so errors of two operations do not mix.
      if (operId != FPrevOperID) {
        FPrevOperID = operId;
        FL2->ErrorsInfo.clear();
        TErrorsReport::NewInstance().SetCurOperDataByOperId(operId);
      }
      TLogger2File& log = FFiles->Next();
      f.FileNumber = std::to_string(FFileCount);
      f.FileName = ExtractFileName(log.FileXmlST);
      f.FullFileName = log.FileXmlST;
      f.Log2File = log.FileName();
      f.CounterSTParamLenAll = log.CounterSTParamLenAll;
      f.CounterSTParamNRcAll = log.CounterSTParamNRcAll;
      f.CounterSTParamRIdAll = log.CounterSTParamRIdAll;
      f.CounterSTErrorN = log.CounterSTErrArr[empNesootv];
      f.CounterSTErrorNS = log.CounterSTErrArr[empNesootvS];
      // The total joins both kinds of non-conformity: 3 of empNesootv and 2 of empNesootvS give 5.
      // The two warning counters stay separate.
      f.CounterSTErrorNAll = f.CounterSTErrorN + f.CounterSTErrorNS;
      f.CounterSTErrorP = log.CounterSTErrArr[empPredupr];
      f.CounterSTErrorPS = log.CounterSTErrArr[empPreduprS];
      f.CounterSTErrorALL = log.CounterSTErrALL;
      f.CounterSTErrorDupALL = log.CounterSTErrDupALL;
      const int64_t size = SizeOrMinus1(log.FileName());
      TSTFileMessages msgs;
      // The working files of the analysis are deleted whether reading succeeds, fails or is
      // skipped for an empty log. The messages are already in msgs by then, so the loops below do
      // not need those files.
      try {
        if (size > 0) ReadLogFile(log, size, op, msgs);
        FSTAnlInfo->DeleteFiles();
      } catch (...) {
        FSTAnlInfo->DeleteFiles();
        throw;
      }
      for (const std::string& m : msgs.Part1) f.STFileMessagesPart1().AddSTFileMessage().ErrMessage = m;
      for (const std::string& m : msgs.Part2) f.STFileMessagesPart2().AddSTFileMessage().ErrMessage = m;
      for (const std::string& m : msgs.Part3) f.STFileMessagesPart3().AddSTFileMessage().ErrMessage = m;
      return &f;
    } catch (...) {
      RaiseWrapped("Сбой подготовки ошибок по служебным параметрам XML файла.");
    }
  }

  TReportSTAnlInfo& AnlInfo() { return *FSTAnlInfo; }

 private:
  // Runs one log through the analysis in a fixed order: Init with the size, StoreStart, Execute,
  // StoreFinish, MakeMessages. FSTFile->FileName must be filled in beforehand, since the messages
  // are made with it.
  void ReadLogFile(TLogger2File& Log, int64_t Size, ILoggerOperation* Op, TSTFileMessages& Msgs) {
    try {
      TLogger2Read_ControlServiceTags reader(*FL2);
      reader.ShowProgressOn(LogReadShow(*FL2));
      FSTAnlInfo->Init(Size);
      FSTAnlInfo->StoreStart();
      const enumLogLevel level = FReport->LogLevel();
      ShowLogReadCaption(*FL2, level, "По служебным параметрам.");
      // The callbacks capture level and Msgs by reference. This works because the reader is local
      // to this block and cannot outlive either of them.
      reader.Init(
          Log.FileName(), Op, FADS->DSI,
          [&](TLogger2Read_ControlServiseTagsItem& item) { FSTAnlInfo->ItemProcess(item, level, Msgs); },
          [&] { SetLimitsST(); });
      reader.Execute();
      FSTAnlInfo->StoreFinish();
      // Has608InFileHeader() is asked after Execute(), once the reader has gone through the log.
      FSTAnlInfo->MakeMessages(reader.Has608InFileHeader(), FSTFile->FileName, Msgs);
    } catch (...) {
      RaiseWrapped(StrFormat("Сбой чтения файла с ошибками контроля служебных параметров файла: \"%s\"",
                             Log.FileName().c_str()));
    }
  }
  // Called back by the reader. Sets the report's user variable to the text "True", not to a
  // boolean; if the report has no user variables, or none of that name, nothing happens.
  void SetLimitsST() {
    TMDReport* md = SourceMDReport(FSTFiles);
    if (!md || !md->fUserVariable) return;
    if (TUserVariable* v = md->UserVariables().GetObjVariable("LimitsST")) v->fValue = "True";
  }

  ASTFiles& FSTFiles;
  ADataSet* FADS = nullptr;
  TReport* FReport = nullptr;
  TLogger2* FL2 = nullptr;
  std::optional<TLogFilesCursor> FFiles;
  std::unique_ptr<TReportSTAnlInfo> FSTAnlInfo;
  ASTFile* FSTFile = nullptr;
  int32_t FFileCount = 0;
  std::string FPrevOperID;
};

// Less strict than the service-tag iterator: only the operation info is required. Report, DSI and
// logger may be null, and the code below checks for that before using them.
class TReportXSDAnlInfoMaker final : public IMDSourceCommonIterator {
 public:
  explicit TReportXSDAnlInfoMaker(AXSDFiles& Files) : FXSDFiles(Files) {
    try {
      FADS = DataSetOfSource(Files, Files.ADS);
      // The collection's own link wins, then the one of its data set, and only when neither exists
      // does construction fail. FDSI follows the same order but may end up null.
      TLogger2OperInfo* loi = Files.LOI ? Files.LOI : FADS ? FADS->LOI : nullptr;
      if (!loi) throw Exception("Не определен объект с информацией о текущей операции.");
      FDSI = Files.DSI ? Files.DSI : FADS ? FADS->DSI : nullptr;
      FReport = ReportOfSource(Files);
      FL2 = loi->Logger2();
      FFiles.emplace(*loi, lptControlXSD, lfExistsNotEmpty);
      FXSDFile = &Files.AddXSDFile();
      FXSDFile->Report = FReport;
    } catch (...) {
      RaiseWrapped("Сбой инициализации класса для работы с XSD ошибками.");
    }
  }
  ~TReportXSDAnlInfoMaker() override { FXSDFiles.Clear(); }

  bool HasNext() override {
    try {
      const enumTypeOperationData tod = FDSI ? FDSI->TypeOperationData() : todUNKNOWN;
      if (tod != todESDasESD && tod != todESDasEVI) return false;
      return FFiles->HasNext();
    } catch (...) {
      RaiseWrapped("Сбой проверки наличия следующего файла.");
    }
  }

  TMDSource* MDSource() override {
    try {
      AXSDFile& f = *FXSDFile;
      f.ResetFileData();
      f.XSDFileMessagesPart().Clear();
      ++FFileCount;
      TLogger2File& log = FFiles->Next();
      f.Log2File = log.FileName();
      f.FileName = ExtractFileName(log.FileXmlXSD);
      // This is the size of the checked XML file, or -1 when it is no longer there. The test below
      // looks at the log file instead, so messages are still read after the XML has gone.
      f.FileSize = SizeOrMinus1(log.FileXmlXSD);
      f.FileCounter = FFileCount;
      if (SizeOrMinus1(log.FileName()) > 0) ReadLogFile(log.FileName());
      return &f;
    } catch (...) {
      RaiseWrapped("Сбой подготовки ошибок по служебным параметрам XML файла.");
    }
  }

 private:
  void ReadLogFile(const std::string& LogFile) {
    try {
      TLogger2Read_XSDTags reader;
      if (FL2) reader.ShowProgressOn(LogReadShow(*FL2));
      if (FReport && FL2) ShowLogReadCaption(*FL2, FReport->LogLevel(), "По ошибкам SAX-парсера.");
      // Each log item becomes one message under the current file. The line, column and code come
      // as text and are converted here; a failure in that is wrapped once here and again with the
      // log's name below.
      reader.Init(LogFile, [&](TLogger2Read_Control_XSDItem& item) {
        try {
          AXSDErrMessage& m = FXSDFile->XSDFileMessagesPart().AddXSDErrMessage();
          m.LineNumber = ReportStrToInt(item.LineNumber);
          m.ColumnNumber = ReportStrToInt(item.ColumnNumber);
          m.ErrCode = ReportStrToInt(item.ErrCode);
          m.ErrMessage = item.ErrMessage;
        } catch (...) {
          RaiseWrapped("Сбой обработки сообщения из файла логера.");
        }
      });
      reader.Execute();
    } catch (...) {
      RaiseWrapped(StrFormat("Сбой чтения файла с ошибками контроля служебных параметров: \"%s\"", LogFile.c_str()));
    }
  }

  AXSDFiles& FXSDFiles;
  ADataSet* FADS = nullptr;
  ILoggerDataSet* FDSI = nullptr;
  TReport* FReport = nullptr;
  TLogger2* FL2 = nullptr;
  std::optional<TLogFilesCursor> FFiles;
  AXSDFile* FXSDFile = nullptr;
  int32_t FFileCount = 0;
};

}  // namespace

void InstallReportStreams() {
  auto install = [](TReportStreamKind kind, TReportStreamFactory make) {
    // A kind that already has a factory keeps it. Repeated calls therefore change nothing, and a
    // reader set beforehand is not replaced.
    if (!ReportStreamFactory(kind)) SetReportStreamFactory(kind, std::move(make));
  };
  install(rskDSKORows, [](TMDSource& c) -> TMDSourceIteratorRef {
    // The cast is to a reference, so a collection of the wrong class throws std::bad_cast instead
    // of giving a null to check.
    auto& coll = dynamic_cast<ADSKORowErrorsColl&>(c);
    return std::make_shared<TDSKORowsIterator>(coll, RequireReport(coll));
  });
  install(rskDSRows, [](TMDSource& c) -> TMDSourceIteratorRef {
    auto& coll = dynamic_cast<ADSRowErrorsColl&>(c);
    return std::make_shared<TDSRowsIterator>(coll, RequireReport(coll));
  });
  install(rskSTFiles, [](TMDSource& c) -> TMDSourceIteratorRef {
    return std::make_shared<TReportSTAnlInfoMaker>(dynamic_cast<ASTFiles&>(c));
  });
  install(rskXSDFiles, [](TMDSource& c) -> TMDSourceIteratorRef {
    return std::make_shared<TReportXSDAnlInfoMaker>(dynamic_cast<AXSDFiles&>(c));
  });
}

TReportStreamsScope::TReportStreamsScope(std::initializer_list<TOwn> Own) {
  // SetReportStreamFactory returns the previous factory, so this loop saves and empties each kind
  // in one step. Emptying matters because InstallReportStreams() skips kinds that are already
  // filled.
  for (TReportStreamKind k : {rskSTFiles, rskXSDFiles, rskDSKORows, rskDSRows})
    FSaved.emplace_back(k, SetReportStreamFactory(k, {}));
  // Own readers go in before the standard ones. With only rskSTFiles given, that kind keeps its
  // own reader and the other three receive the standard ones.
  for (const TOwn& own : Own) SetReportStreamFactory(own.first, own.second);
  InstallReportStreams();
}

TReportStreamsScope::~TReportStreamsScope() {
  // A kind that had no factory before gets its empty one back, so a later InstallReportStreams()
  // will fill it again.
  for (TOwn& saved : FSaved) SetReportStreamFactory(saved.first, std::move(saved.second));
}

}  // namespace zavek
