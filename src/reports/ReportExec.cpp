// The protocol of one level as a whole: the report variables, the physical
// integrity section, the data-set section with the appendices it asks for,
// the main protocol, and the appendix of changed rules.
#include <initializer_list>
#include <string>
#include <vector>

#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/StrUtilsA.h"
#include "Common/kernel/ValueNormalize.h"
#include "logging/ErrorsReport.h"
#include "logging/Logger2.h"
#include "logging/Logger2Read.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOSession.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "reports/ADataSet.h"
#include "reports/Report.h"
#include "reports/TemplateReport.h"
#include "rules/ExpressionContext.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// Report variables are passed to the template as text, so flags take the words "True" and "False"
// rather than 1 and 0.
const char* Bool(bool Value) { return Value ? "True" : "False"; }

// Strips blanks alone, not tabs or line breaks. A string of nothing but blanks gives an empty
// result, and the early return also keeps npos out of the length arithmetic below.
std::string Trimmed(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// The text, or the placeholder when it is empty after trimming.
std::string OrPlaceholder(const std::string& Text, size_t Underscores) {
  // The trimming serves the test only: text with content comes back with its blanks intact. With 3
  // underscores "  " becomes "___", while " 7 " stays " 7 ".
  return Trimmed(Text).empty() ? std::string(Underscores, '_') : Text;
}

// Separators are written before an item once the output has text, so one item gets no comma and an
// empty list gives an empty string.
std::string Joined(const std::vector<std::string>& Items) {
  std::string out;
  for (const std::string& item : Items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

// The five prefixes the protocol counts, in the order of its counters.
constexpr enumErrorMsgPrefix kCountedPrefixes[5] = {empNesootvS, empNesootv, empPreduprS, empPredupr,
                                                    empInformation};

// The statistics of one index and one log part, broken down by prefix. An index out of range, such
// as the -1 passed for an operation without OPI, gives five zeros instead of a lookup, so callers
// need no check of their own.
TPrefixCounters StatCounters(const TLoggerStatsInfos& Stats, int32_t StatIndex, TLogger2PartType Part) {
  int64_t c[5] = {};
  if (StatIndex >= 0 && StatIndex < Stats.Count())
    for (int i = 0; i < 5; ++i)
      c[i] = Stats.Stat02InfoErrorCountLogPartPrefixes(StatIndex, {Part}, {kCountedPrefixes[i]});
  return {c[0], c[1], c[2], c[3], c[4]};
}

// Whether reading the operation's files found one broken: an empty
// document, a header or DBF records that cannot be read, a fragment that is
// no record (a file cut short). Only non-conformities count: an empty file
// taken as a sample of records is a notice.
bool FilesBrokeWhenRead(const TLoggerStatsInfos& Stats, int32_t StatIndex) {
  // Without statistics there is no evidence of a broken file, so the answer is false.
  if (StatIndex < 0 || StatIndex >= Stats.Count()) return false;
  TReservedErrorKindSet kinds;
  for (TReservedErrorKind k :
       {errXML_SERVICETAG_EMPTYFILE, err_HEADER_READ, errDBF_READ, errDSKO_SIGNIFICANT_FORMAT_VIOLATION})
    kinds.set(static_cast<size_t>(k));
  // One matching message is enough. The two empNesootv prefixes keep notices and warnings of the
  // same error kinds out of the count.
  return Stats.Stat02InfoErrorCountErrorRSPrefixes(StatIndex, kinds, {empNesootv, empNesootvS}) > 0;
}

// What the two appendices of value findings (external data sets, base set)
// carry alike.
void SetValueCounts(AReportPart& Part, int64_t Rows, int64_t RowsErr, std::string Detail, std::string NameInPrepCase,
                    int64_t Pass, int64_t NotPass) {
  // The two callers pass different things as Rows: for the external sets it is the full row count,
  // for the base set the rows that passed the external check.
  Part.RowsCount = Rows;
  Part.RowsErrCount = RowsErr;
  Part.ErrorDetail = std::move(Detail);
  Part.RowsErrCountNameInPrepCase = std::move(NameInPrepCase);
  Part.RowCountPassControl = Pass;
  Part.RowCountNotPassControl = NotPass;
}

// A null operation, or one without OPI, leaves the current operation as it was.
void SelectOperation(const TLogger2OperInfo* LOI) {
  if (LOI && LOI->OPI()) TErrorsReport::NewInstance().SetCurOperDataByOperId(LOI->OPI()->OperID());
}

}  // namespace

std::string ReportTimeText(TDateTime Value) {
  // The format needs 8 characters and the terminator, so 32 bytes leave ample room.
  char text[32];
  DateTimeToTextA(text, sizeof text, "hh:nn:ss", Value);
  return text;
}

std::string ReportDateText(TDateTime Value) {
  char text[32];
  DateTimeToTextA(text, sizeof text, "dd.mm.yyyy", Value);
  return text;
}

// A RunInfo set by the caller wins on each call, even if it is set after the session's own object
// was built. That object is created at the first call that needs it, from FMetadata as it stands
// then, and is kept for the life of the report.
IReportRunInfo& TReport::Run() {
  if (RunInfo) return *RunInfo;
  if (!FOwnRunInfo) FOwnRunInfo = std::make_unique<TReportRunInfoOfSession>(FMetadata);
  return *FOwnRunInfo;
}

// A missing logger is reported here at first use and not at Init, so a report without one can be
// built and partly used.
TLogger2& TReport::Logger() const {
  if (!FL2) throw Exception("Протокол не связан с журналом сеанса.");
  return *FL2;
}

// The steps depend on their order: variables and sections fill the objects under the report root,
// the data sets request their appendices, the appendices are built, and the main template is
// rendered after that. A failure in one of them skips the rest and is raised again under the
// level's caption.
void TReport::Exec() {
  try {
    if (!FMetadata) throw Exception("Протокол не связан с метаданными сеанса.");
    ErrorLimit = FMetadata->OperationModes().ErrorLimit;
    // The switches come from the application object when there is one, otherwise from the run
    // parameters. They are set before the logger files are read, because the readers consult them
    // through the base state.
    if (IReportApplication* app = ReportApplication()) {
      ProtocolNesootvOn = app->ProtocolNesootvOn();
      ProtocolWarnOn = app->ProtocolWarnOn();
      ProtocolInformOn = app->ProtocolInformOn();
    } else {
      const TAppParams& params = FMetadata->RunParams();
      // These two parameters are "off" flags and are inverted here; the information parameter
      // below is an "on" flag and is copied as it is.
      ProtocolNesootvOn = !params.ProtocolNesOff;
      ProtocolWarnOn = !params.ProtocolWarnOff;
      ProtocolInformOn = params.ProtocolInformationOn;
    }
    const std::string templateName(ReportTemplateName(rpkMain));
    if (!LoadProtocolTemplate(*MDReport, FormsFolder + templateName))
      throw Exception(StrFormat("Сбой чтения шаблона протокола из файла \"%s\".", templateName.c_str()));
    LogFmtU(true, ltBoth, "Формирование протокола контроля электронной информации \"%s\". СТАРТ. %s",
            fReportFName.c_str(), GetSystemResourcesText(false).c_str());
    ExecMakeVars();
    ExecMakePhysicalFiles();
    // The appendix list must exist before the data sets are filled: FillDataSet asks for
    // appendices through NewReportPart, which raises when the root has no list.
    MDReport->Resource().AddNew<AReportPartsColl>();
    ExecMakeDataSets();
    // Has to come before the main protocol is saved. An appendix that turns out empty is deleted
    // and passes its running number on, so the numbers are settled only after this step.
    ExecMakeParts();
    MDReport->SaveResultToFile(fReportFName);
    LogFmtU(false, ltBoth, "Протокол контроля электронной информации \"%s\" сформирован.", fReportFName.c_str());
    // Runs after the main protocol is on disk. A failure here still raises the error of the whole
    // protocol, although the main file is already written.
    if (FMetadata->SessionParams().ProtocolRuleChangedCount > 0) MakeRuleChangedPart();
  } catch (...) {
    // The bound check keeps a level beyond llUNKNOWN from indexing past the table; the message
    // then carries an empty caption.
    const std::string caption(FLogLevel <= llUNKNOWN ? enumLogLevelInfos[FLogLevel].Note : "");
    RaiseWrapped(StrFormat("Сбой формирования протокола с уровнем детализации для \"%s\".", caption.c_str()));
  }
}

void TReport::ExecMakeVars() {
  try {
    const TMDOSessionParams& sp = FMetadata->SessionParams();
    TMDOSessionInfo& si = FMetadata->SessionInfo();
    TUserVariables& vars = MDReport->UserVariables();
    auto add = [&](const char* name, const std::string& value) { vars.AddUserVariable(name, value); };

    // True as soon as one set has both files and physical control; a set with physical control but
    // zero files does not count. The outer loop stops after the first operation that qualifies.
    bool piExists = false;
    for (int32_t i = 0; i < Logger().OperInfoCount() && !piExists; ++i)
      for (const TReportKOInfo& ko : Run().DataSetsKO(Logger().OperInfo(i)))
        if (ko.FileCount > 0 && ko.PhysicalControl) piExists = true;
    add("DF_02_PIExists", Bool(piExists));
    // Follows the same answer as the variable above, so the two cannot disagree within one
    // protocol.
    add("DF_P2PN", piExists ? "2" : "1");
    add("DF_01_Header", Bool(sp.ProtocolHeader));
    add("DF_08_DownList", Bool(sp.ProtocolDwnLst));
    add("DF_DecisionMaking", Bool(sp.UsingVersion == uvDECISION_MAKING || FMetadata->RunParams().Embedding));
    IReportApplication* app = ReportApplication();
    add("DF_WorkWithCarrier", Bool(app && app->IsWorkWithCarrier()));
    // The table entry holds two wordings: variant 0 when the logger reports the files as
    // available, variant 1 otherwise. The caption of empZakluch is put in front.
    const TReservedError& result = ReservedErrors.Items[errPHYSICAL_INTEGRITY_FILE_DATASET_RESULT];
    add("ALLFILESTATUS", ErrPrefixCaption(empZakluch) + ". " +
                             ReportAnsi(result.TextVariants[Logger().AllFileAvailable ? 0 : 1].Text));
    add("SI_KONAME", OrPlaceholder(si.KOName, 35));
    add("SI_KOREGN", OrPlaceholder(si.KORegN, 11));
    add("SI_FILNAME", OrPlaceholder(si.FilName, 35));
    add("SI_FILNUMB", OrPlaceholder(si.FilNumb, 11));
    {
      // The department name arrives with XML entities; it is kept decoded.
      std::string podr = si.PodrName;
      int len = static_cast<int>(podr.size());
      // Decoding works in the string's own buffer and returns the new length through len, so the
      // string is cut to it afterwards. An empty name is not passed on, and a false answer leaves
      // the size alone.
      if (len > 0 && DecodeXmlEntities(podr.data(), len)) podr.resize(static_cast<size_t>(len));
      si.PodrName = podr;
      add("SI_PODRNAME", OrPlaceholder(podr, 35));
    }
    add("LISTIDSTORAGE", std::string(17, '_'));
    // The creation time is the moment the session's operations finished, not the moment of
    // rendering, so protocols of several levels from one session show the same time.
    const TDateTime created = Logger().OperationsFinish;
    int year = 0, month = 0, day = 0;
    DecodeDate(created, year, month, day);
    add("PVAR_CREATE_TIME", ReportTimeText(created));
    // The day keeps two digits: the 7th gives "07". The month beside it is a word in the genitive,
    // as a Russian date needs.
    add("PVAR_CREATE_DAY", StrFormat("%02d", day));
    add("PVAR_CREATE_MONTH", ReportAnsi(MonthNameGenitive(month)));
    add("PVAR_CREATE_YEAR", std::to_string(year));
    add("RP_BREAKEXEC", Bool(sp.BreakExecSns));
    add("DF_Disable_rule", Bool((sp.AppMode == apmZAVEKOLM || sp.AppMode == apmZAVEKTORV) &&
                                sp.ProtocolRuleChangedCount >= 1));
    // The two "Disable" variables carry the opposite of the session switches: a switch that is on
    // gives "False".
    add("DF_Disable_predupr", Bool(!sp.ProtocolWarnOn));
    add("DF_Disable_nesootv", Bool(!sp.ProtocolNesootvOn()));
    add("DF_LimitsError", std::to_string(FMetadata->OperationModes().ErrorLimit));
    add("LimitsST", "False");
  } catch (...) {
    RaiseWrapped("Сбой установки переменных.");
  }
}

void TReport::ExecMakePhysicalFiles() {
  // Stands outside the try block, so a failure to create the collection reaches Exec without the
  // message about the collection.
  APIFiles& files = MDReport->Resource().AddNew<APIFiles>();
  try {
    // The readers are owned by this vector for the whole method. The filling routine takes a list
    // of plain pointers to them, so the vector must outlive that call.
    std::vector<std::unique_ptr<TLogger2Read_ControlPhysicalIntegrityFiles>> readers;
    for (auto it = Logger().GetLogOperInfoIterator(mcPHYSICAL_INTEGRITY_FILES); it.MoveNext();) {
      readers.push_back(std::make_unique<TLogger2Read_ControlPhysicalIntegrityFiles>());
      readers.back()->Init(it.Current());
    }
    std::vector<const TLogger2Read_ControlPhysicalIntegrityFiles*> list;
    for (const auto& r : readers) list.push_back(r.get());
    files.TimeStart = ReportTimeText(Now());
    FillPhysicalIntegrity(files, list, FLogLevel);
    files.TimeFinish = ReportTimeText(Now());
    // When ProtocolPIExist is set, the section shows the times of the checksum calculation in
    // place of the times taken around the filling above.
    if (FMetadata->SessionParams().ProtocolPIExist) {
      files.TimeStart = ReportTimeText(Logger().HashSummCalcStart);
      files.TimeFinish = ReportTimeText(Logger().HashSummCalcFinish);
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки коллекции ACollectFiles.");
  }
}

// Collects pairs of operation and data set first and fills them afterwards, because the order of
// filling decides the order of the appendices.
void TReport::ExecMakeDataSets() {
  try {
    struct TPair {
      TLogger2OperInfo* LOI;
      ILoggerDataSet* DSI;
    };
    std::vector<TPair> pairs;
    // One pass over the operations per kind, so the protocol is grouped by kind and keeps the
    // logger's order inside a group. If the first operation holds a todESDasESD set and the second
    // a todEVIasEVI set, the second is printed first. A set of another kind is left out.
    for (enumTypeOperationData kind : {todEVIasEVI, todESDasESD, todESDasEVI})
      for (auto it = Logger().GetLogOperInfoIterator(mcLOGICAL_INTEGRITY_FILES); it.MoveNext();) {
        TLogger2OperInfo& loi = it.Current();
        if (!loi.OPI()) continue;
        for (int32_t i = 0; i < loi.OPI()->DataSetCount(); ++i) {
          ILoggerDataSet* ds = loi.OPI()->DataSet(i);
          if (ds->TypeOperationData() == kind) pairs.push_back({&loi, ds});
        }
      }
    // The count restarts before the first data set can ask for an appendix.
    FCountPart = 0;
    ADataSets& dataSets = MDReport->Resource().AddNew<ADataSets>();
    ADataSet* last = nullptr;
    for (const TPair& p : pairs) {
      last = &dataSets.AddDataset();
      FillDataSet(*last, *p.LOI, *p.DSI);
    }
    // The appendix of changed rules follows the ones requested so far, so with FCountPart at 3 its
    // number is "4". The last data set alone carries it, and without data sets nothing is set.
    if (last) last->RuleChangedPartNumber = std::to_string(FCountPart + 1);
    dataSets.TimeStart = ReportTimeText(Logger().OperationsStart);
    dataSets.TimeFinish = ReportTimeText(Logger().OperationsFinish);
  } catch (...) {
    RaiseWrapped("Сбой подготовки коллекции с информацией по базовым наборам.");
  }
}

// Copies IsEVI from the data set, so FillDataSet must have set that flag before the first appendix
// is requested. The appendix is also appended to the list at once: call this only when there is
// something to show.
AReportPart& TReport::NewPartOfKind(ADataSet& DS, enumReportPartKinds Kind, const TReportDataSetInfo& Info) {
  AReportPart& part = NewReportPart(DS);
  part.NameDS = Info.Name;
  part.IsEVI = DS.IsEVI;
  part.PartKind = Kind;
  return part;
}

// Sets the flags and header fields first, since the later sections are switched by them.
// Appendices are requested in the order rpkPart4, rpkPart1, rpkPart2, rpkPart3, so their numbers
// follow this sequence and not the digit in the kind's name.
void TReport::FillDataSet(ADataSet& DS, TLogger2OperInfo& LOI, ILoggerDataSet& DSI) {
  const TMDOSessionParams& sp = FMetadata->SessionParams();
  DS.LOI = &LOI;
  DS.DSI = &DSI;
  const TReportDataSetInfo info = Run().DataSet(LOI, DSI);
  const std::vector<TReportKOInfo> kos = Run().DataSetsKO(LOI);
  const enumTypeOperationData tod = DSI.TypeOperationData();
  // Decided by how the data was supplied and processed, so an electronic document read as a
  // selection of records (todESDasEVI) still counts as a document.
  const bool esd = tod == todESDasESD || tod == todESDasEVI;
  DS.IsEVI = info.IsEVI;
  DS.IsESD = info.IsESD;
  try {
    DS.IsEVICheckKOFileName = false;
    // One set with the file name check is enough to switch the flag on for the whole data set.
    for (const TReportKOInfo& ko : kos) DS.IsEVICheckKOFileName = DS.IsEVICheckKOFileName || ko.CheckFileName;
  } catch (...) {
    RaiseWrapped("Сбой проверки наличия контроля имен файлов ПЛ на состав и формат параметров.");
  }
  DS.NUMCLAIM = OrPlaceholder(info.NumClaim, 8);
  DS.NUMSUBCLAIM = OrPlaceholder(info.NumSubClaim, 3);
  DS.DATECLAIM = OrPlaceholder(info.DateClaim, 11);
  {
    std::vector<std::string> names;
    for (const TReportKOInfo& ko : kos) names.push_back(ko.Name);
    DS.ListNameDSKO = Joined(names);
  }
  // Rows that did not take part, for whichever of the three reasons: 2 bad, 1 excluded and 4
  // skipped give 7.
  DS.DataDSRowMissingCount = info.RowCountBAD + info.RowCountEXCL + info.RowCountSKIP;
  // Only an electronic document is checked against XSD schemas: a selection
  // of records shows no XSD part, not one of zero files "not matching".
  DS.DF_P2N34_XSDControl = info.Sections[rsXSDControl] && esd;
  DS.DF_P2N1_LIFCONTROL = info.Sections[rsLIFControl];
  DS.DF_P2N2_STCONTROL = info.Sections[rsSTControl];
  DS.DF_P2N31_LICONTROL = info.Sections[rsLIControl];
  DS.DF_P2N32_CHECKDSKO = info.Sections[rsCheckDSKO];
  DS.DF_P2N33_CHECKDS = info.Sections[rsCheckDS];
  DS.TimeStart = ReportTimeText(LOI.OperationStart);
  DS.TimeFinish = ReportTimeText(LOI.OperationFinish);
  SelectOperation(&LOI);
  try {
    // The message says that a document arrived in a form other than the one requested and was
    // taken as a selection of records. For the other kinds the text is left empty.
    DS.LIESDAsEVI = tod == todESDasEVI;
    DS.LIESDAsEVIMsg =
        DS.LIESDAsEVI
            ? ErrPrefixCaption(empNesootv) + ". " +
                  ReportAnsi("Электронный документ (информация) предоставлен в составе и форматах, отличных от "
                             "указанных заявкой на предоставление документов (информации), то есть как выборка "
                             "информации (набор записей).")
            : std::string();
  } catch (...) {
    RaiseWrapped("Сбой подготовки сообщения по ESDasEVI.");
  }
  try {
    DS.LIFGroupsTimeStart = ReportTimeText(LOI.LogicalIntegrityFilesStart);
    DS.LIFGroupsTimeFinish = ReportTimeText(LOI.LogicalIntegrityFilesFinish);
    TLogger2Read_ControlLogicalIntegrityFiles lf(Logger().MsgArrIdxMax());
    // The reader receives this report as its state object, through which it sees the level and the
    // protocol switches.
    lf.Init(LOI, &DSI, this);
    TLogger2Read_ControlPhysicalIntegrityFiles pi;
    // With ProtocolPIExist off, the physical integrity findings are shown together with the
    // logical ones. With it on, the reader is left without Init and a null pointer is passed, so
    // the findings are not taken into this section.
    const bool withPI = !sp.ProtocolPIExist;
    if (withPI) pi.Init(LOI);
    // An operation without OPI has no statistics index; -1 makes the check answer false.
    const bool broke = FilesBrokeWhenRead(Logger().StatsInfos, LOI.OPI() ? LOI.OPI()->StatIndex() : -1);
    if (tod == todEVIasEVI)
      FillLogicalFilesEVI(DS.LIFGroups(), lf, withPI ? &pi : nullptr, FLogLevel, broke);
    else
      FillLogicalFilesESD(DS.LIFGroups(), lf, withPI ? &pi : nullptr, FLogLevel, broke);
  } catch (...) {
    RaiseWrapped("Сбой подготовки информации логического контроля файлов.");
  }
  if (esd) {
    try {
      DS.STTimeStart = DS.TimeStart;
      DS.STTimeFinish = DS.TimeFinish;
    } catch (...) {
      RaiseWrapped("Сбой подготовки информации контроля служебных тегов для ЭСД.");
    }
  }
  if (DS.DF_P2N34_XSDControl) {
    try {
      // These two counts belong to the logger and so to the session as a whole, not to this data
      // set.
      DS.AllCountFilesXSD = Logger().AllCountFilesXSD();
      DS.BadCountFilesXSD = Logger().BadCountFilesXSD();
      // The list is taken from the first set alone, and an empty list of sets gives an empty text
      // instead of a call to front().
      DS.XSDSchemesList = kos.empty() ? std::string() : Joined(kos.front().XSDSchemes);
      DS.XSDTimeStart = DS.TimeStart;
      DS.XSDTimeFinish = DS.TimeFinish;
      auto files = LOI.LogFileList().GetLogFilesIterator({lptControlXSD}, lfExistsNotEmpty);
      // MoveNext serves as a test of existence: one non-empty XSD log file is enough, and its
      // content is not read here. Without such a file no appendix is requested and no number is
      // used up.
      DS.XSDExistErrors = files.MoveNext();
      if (DS.XSDExistErrors) {
        AReportPart& part = NewPartOfKind(DS, rpkPart4, info);
        part.AllCountFilesXSD = DS.AllCountFilesXSD;
        part.BadCountFilesXSD = DS.BadCountFilesXSD;
        part.XSDSchemesList = DS.XSDSchemesList;
      }
    } catch (...) {
      RaiseWrapped("Сбой подготовки информации по ошибкам набора ПЛ.");
    }
  }
  if (DS.DF_P2N31_LICONTROL) FillLogicalCheckSection(DS, LOI, DSI, kos, info);
  FillValueControlSections(DS, LOI, DSI, info);
}

void TReport::FillLogicalCheckSection(ADataSet& DS, TLogger2OperInfo& LOI, ILoggerDataSet& DSI,
                                      const std::vector<TReportKOInfo>& KOs, const TReportDataSetInfo& Info) {
  try {
    DS.LITimeStart = ReportTimeText(LOI.LogicalIntegrityStart);
    try {
      for (const TReportKOInfo& ko : KOs) {
        ALIDSKO& item = DS.LIDSKOColl().AddLIDSKO();
        item.DataSetKoID = ko.Id;
        item.DataSetKoName = ko.Name;
        item.FieldsCount = ko.FieldsCount;
      }
    } catch (...) {
      RaiseWrapped("Сбой подготовки списка наборов ПЛ.");
    }
    TLogger2Read_ControlLogicalIntegrity li(Logger().MsgArrIdxMax());
    // The reader is limited to the model of this data set, because one operation can hold several.
    li.Init(LOI, DSI.ModelId(), *this);
    std::string partNumber;
    // The appendix is requested only when the reader has messages. Its number is kept as text and
    // handed to the items after the filling below; with no messages it stays empty and the items
    // get none.
    if (li.LogInfoArrCount() > 0) partNumber = NewPartOfKind(DS, rpkPart1, Info).GetNumber();
    FillLogicalCheck(DS.LIDSKOColl(), li);
    if (!partNumber.empty())
      for (int i = 0; i < DS.LIDSKOColl().Count(); ++i)
        if (auto* ko = dynamic_cast<ALIDSKO*>(DS.LIDSKOColl().Get(i))) ko->PartNumber = partNumber;
  } catch (...) {
    RaiseWrapped("Сбой подготовки сообщений контроля соотвествия описаний.");
  }
}

void TReport::FillValueControlSections(ADataSet& DS, TLogger2OperInfo& LOI, ILoggerDataSet& DSI,
                                       const TReportDataSetInfo& Info) {
  const TLoggerStatsInfos& stats = Logger().StatsInfos;
  // The external check comes first and the base check sees only what passed it. With 100 rows, 90
  // passed externally and 80 passed in the end, the rejected counts are 100 - 90 = 10 and 90 - 80
  // = 10. Computed outside the two sections because the base section needs the external result
  // even when that section is switched off.
  DS.DSKORowCountPassControl = Info.RowCountPassControlDSKO;
  DS.DSRowCountPassControl = Info.RowCountPassControl;
  DS.DSKORowCountNotPassControl = Info.RowCount - Info.RowCountPassControlDSKO;
  DS.DSRowCountNotPassControl = Info.RowCountPassControlDSKO - Info.RowCountPassControl;
  if (DS.DF_P2N32_CHECKDSKO) {
    try {
      DS.DSKORowCount = LOI.FDSKORowCount;
      DS.DSKORowErrCount = LOI.FDSKORowErrCount;
      DS.DSKORowShowCount = LOI.FDSKORowShowCount;
      DS.DSKOExistErrors = DS.DSKORowErrCount > 0;
      // Having errors and having rows to show are separate facts. The appendix depends on shown
      // rows, so a set with errors but no shown rows is counted in the protocol and gets no
      // appendix.
      DS.DSKOShowExistErrors = DS.DSKORowShowCount > 0;
      const TPrefixCounters c =
          StatCounters(stats, LOI.OPI() ? LOI.OPI()->StatIndex() : -1, lptControlByKO);
      DS.DSKOCounterErrorNS = c.NS, DS.DSKOCounterErrorN = c.N, DS.DSKOCounterErrorPS = c.PS;
      DS.DSKOCounterErrorP = c.P, DS.DSKOCounterErrorI = c.I;
      // Non-conformities alone set this flag; warnings and information messages do not.
      DS.DSKOExistErrorsN = c.N + c.NS > 0;
      if (DS.DSKOShowExistErrors) {
        AReportPart& part = NewPartOfKind(DS, rpkPart2, Info);
        SetValueCounts(part, DS.DSKORowCount, DS.DSKORowErrCount, DS.DSKOErrorsDetail(),
                       DS.DSKORowErrCountNameInPrepCase(), DS.DSKORowCountPassControl, DS.DSKORowCountNotPassControl);
        part.RowsDSKOShowCount = DS.DSKORowShowCount;
        // The number is stored with the data set so that the main protocol can refer to the
        // appendix.
        DS.DSKOPartNumber = part.GetNumber();
      }
    } catch (...) {
      RaiseWrapped("Сбой подготовки информации по ошибкам набора ПЛ.");
    }
  }
  if (DS.DF_P2N33_CHECKDS) {
    try {
      DS.DSRowCount = Info.RowCount;
      DS.DSRowCountBAD = Info.RowCountBAD;
      DS.DSRowCountEXCL = Info.RowCountEXCL;
      DS.DSRowCountSKIP = Info.RowCountSKIP;
      DS.DSRowErrCount = Info.RowErrorCount;
      DS.DSRowShowCount = Info.RowDSShowCount;
      DS.DSExistErrors = DS.DSRowErrCount > 0;
      DS.DSShowExistErrors = DS.DSRowShowCount > 0;
      TPrefixCounters c = StatCounters(stats, DSI.Context().StatIndex, lptControlByDS);
      DS.DSExistErrorsN = c.N + c.NS > 0;
      // A data set may have a second context with statistics of its own. Its counts are added to
      // those of the main context, so 3 and 2 messages of one prefix are shown as 5; a null
      // context adds nothing.
      if (TExpressionContext* own = DSI.InstanceContext()) {
        const TPrefixCounters i = StatCounters(stats, own->StatIndex, lptControlByDS);
        c.NS += i.NS, c.N += i.N, c.PS += i.PS, c.P += i.P, c.I += i.I;
      }
      DS.DSCounterErrorNS = c.NS, DS.DSCounterErrorN = c.N, DS.DSCounterErrorPS = c.PS;
      DS.DSCounterErrorP = c.P, DS.DSCounterErrorI = c.I;
      if (DS.DSShowExistErrors) {
        AReportPart& part = NewPartOfKind(DS, rpkPart3, Info);
        // The total passed here is the number of rows that got through the external check, as
        // those are the rows the base check worked on: 90 in the example above, not 100.
        SetValueCounts(part, DS.DSKORowCountPassControl, DS.DSRowErrCount, DS.DSErrorsDetail(),
                       DS.DSRowErrCountNameInPrepCase(), DS.DSRowCountPassControl, DS.DSRowCountNotPassControl);
        part.RowCountBAD = DS.DSRowCountBAD;
        part.RowCountEXCL = DS.DSRowCountEXCL;
        part.RowCountSKIP = DS.DSRowCountSKIP;
        part.RowsDSShowCount = DS.DSRowShowCount;
        DS.DSPartNumber = part.GetNumber();
      }
    } catch (...) {
      RaiseWrapped("Сбой подготовки информации по ошибкам базового набора.");
    }
  }
}

// Builds its appendix completely by itself, from a template of its own, because ExecMakeParts has
// already finished with the list when this runs.
void TReport::MakeRuleChangedPart() {
  // Declared outside the try block so that the error message can name the appendix; it is still
  // empty if the failure comes before the number is known.
  std::string number;
  try {
    const TMDOSessionParams& sp = FMetadata->SessionParams();
    // NewReportPart accepts only a data set that hangs under the protocol root, so one is added
    // there for this appendix.
    ADataSet& ds = MDReport->Resource().AddNew<ADataSets>().AddDataset();
    AReportPart& part = NewReportPart(ds);
    number = part.GetNumber();
    part.NameDS = ReportAnsi("контроль правил");
    TMDReport templ;
    templ.Report = this;
    const std::string templateName(ReportTemplateName(rpkPart5));
    if (!LoadProtocolTemplate(templ, FormsFolder + templateName))
      throw Exception(StrFormat("Сбой чтения шаблона протокола из файла \"%s\".", templateName.c_str()));
    ds.RuleChangedPartNumber = number;
    auto& vars = templ.Resource().AddNew<AReportPartVars>();
    vars.NUMBER = number;
    // The template's general fields are reused here: ErrorsDetail carries today's date and
    // ALLFILESCONTROLXSD the number of changed rules. Their names do not describe their content in
    // this appendix.
    vars.TIME = ReportTimeText(Now());
    vars.ErrorsDetail = ReportDateText(Now());
    vars.ALLFILESCONTROLXSD = std::to_string(sp.ProtocolRuleChangedCount);
    auto& rules = templ.Resource().AddNew<ARuleChangedColl>();
    // Points into the session's list, so the loop below must go on iterating by reference; with a
    // copy per step it would refer to a destroyed string.
    const std::string* group = nullptr;
    int64_t counter = 0;
    for (const TRuleChangedPair& entry : sp.ListRuleChanged) {
      ARuleChanged& rule = rules.AddRuleChanged();
      // A group is recognised by comparison with the previous entry, so entries of one data set
      // have to be adjacent. The heading is set on the first rule of a group alone.
      if (!group || *group != entry.first) {
        rule.RuleDataSet = entry.first;
        counter = 1;
      } else {
        ++counter;
      }
      group = &entry.first;
      // The label is the first two bytes of the group name with the position in the group: the
      // second rule of a group beginning with "AB" reads "AB2. " and then its text.
      rule.RuleString = entry.first.substr(0, 2) + std::to_string(counter) + ". " + entry.second;
    }
    // The appendix lands beside the main protocol. A pattern such as "ProtocolSPP@.txt" with
    // number "4" becomes "ProtocolSPP4.txt"; a number that is no integer makes stoll throw.
    const std::string path =
        ExtractFilePath(fReportFName) + ExpandPartMarker(ReportFileNamePattern(FLogLevel, rpkPart5), std::stoll(number));
    // An existing file is not overwritten: the appendix fails before anything is written to that
    // path.
    if (IsExistingFile(path)) throw Exception(StrFormat("Файл уже существует \"%s\".", path.c_str()));
    templ.SaveResultToFile(path);
    // Set after the save, so the name is recorded only for a file that was written.
    part.FileName = path;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой формирования приложения %s.", number.c_str()));
  }
}

}  // namespace zavek
