/*
 * Runs a logger session over real run-time objects and checks that the views around them carry
 * findings, counts and values in both directions. The fixture loads a prepared configuration,
 * starts the logger on the views and installs its agent on the operation and the data set. Tests
 * register findings through that agent, as a parser or the rule engine would, and look at the
 * logger files, the statistics and the run-time objects. Some results, such as the count of error
 * rows, reach the run-time objects through ToRunTime, so it is called before they are checked.
 * Other tests read single fields, rules and variables through the views.
 */
#include "logging/LoggerRunViews.h"

#include <gtest/gtest.h>

#include "LoggingFakes.h"
#include "TestSupport.h"
#include "logging/ErrorsReport.h"
#include "logging/Logger2OperInfo.h"
#include "logging/Logger2Read.h"
#include "metadata/model/ExpressionEngine.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDORules.h"
#include "platform/Cp1251.h"
#include "runtime/MDEOperationRig.h"

namespace zavek::testing {
namespace {

using test::LoadPreparedMetadata;

// Fixed report settings for the log readers: decision level, two parts, every message prefix
// accepted. The one thing that changes is Shown, which SetLIShowRows switches on and nothing here
// switches off.
class TDMReport final : public ILogReadReport {
 public:
  enumLogLevel LogLevel() const override { return llDECISION_MAKING; }
  const std::string& ReportFileName() const override { return Name; }
  int32_t PartsCount() const override { return 2; }
  bool LIShowRows() const override { return Shown; }
  void SetLIShowRows() override { Shown = true; }
  bool ValidateFixedMessage(enumErrorMsgPrefix) const override { return true; }
  std::string Name = "ProtocolDM.txt";
  bool Shown = false;
};

// Returns the name of the first logger file of the part, since the loop leaves on its first step,
// or an empty string if the operation has no such file.
std::string LogFileOf(TLogger2OperInfo& loi, TLogger2PartType part) {
  for (auto it = loi.LogFileList().GetLogFilesIterator({part}, lfAll); it.MoveNext();) return it.Current().FileName();
  return {};
}

// The fixture CFG's one CONV operation (external set KO_CL with one
// delivered file, data set CLIENTS) with its logger files opened by a session
// logger through the views, and the logger's agent installed on the run-time
// objects as a worker has it.
class RunViewsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureBufferLibrary();
    CatalogueForTests();
    for (TReservedErrorKind k :
         {errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, errDS_VAR_ERROR, errLOGICAL_INTEGRITY_FILES_FORMAT})
      SetKind(k, eclContinue, true);
    md = LoadPreparedMetadata(TestDataPath("runtime/output.cfg"), Params);
    // No error limit applies, so repeated findings of one kind do not trip it.
    md->OperationModes().ErrorLimit = 0;
    ops = dynamic_cast<TMDEOperations*>(md->OperationsExec());
    op = ops->Items(0);
    ko = op->DataSetsKO().Items(0);
    ds = op->DataSets().Items(0);
    // The delivered file is added before the views and the logger start, so that it takes part
    // when the logger lists the files. Only its name is used; the fixture creates no file under
    // it.
    ko->Files.Add()->Attrs()->SetFullName(dir.File("CL_1.TXT"));
    views = std::make_unique<TLoggerOperationListView>(*ops);
    view = &views->View(0);
    logger.SetTempFolder(dir.Path());
    logger.Start(md.get(), views.get());
    // LOIAct() on the next line refers to the operation started here, so the two calls cannot
    // change places.
    logger.OperLogStart(view, mcCOMPLETE_COMPOSITION);
    logger.LOIAct()->FileNameKOListFill();
    // Comes after the files are listed, so that the codes and service-tag files the logger has set
    // up are carried over to the run-time files.
    view->ToRunTime();
    agent = logger.AgentNew(md.get(), view);
    agent->DSValues = view->DSValues();
    // The operation and the data set share one agent, so findings registered through either end in
    // the same logger files and statistics.
    op->FLAgent = agent;
    ds->FLAgent = agent;
    // The errors report is a single instance for the process. It is dropped before use and again
    // in TearDown, so that no test sees the entries of another.
    TErrorsReport::FreeInstance();
    TOperationData& data = TErrorsReport::NewInstance().AddOperationData(view->UniqueID(), "");
    // The report gets the code of the kind that the LF and LI records of a later test are
    // registered with.
    data.AddError(ReservedErrors.Items[errLOGICAL_INTEGRITY_FILES_FORMAT].ErrorCode, "", "", empNesootv);
  }
  void TearDown() override {
    TErrorsReport::FreeInstance();
    // Stopped here, while the views, the metadata and the temporary folder it was started on still
    // exist.
    logger.Stop();
  }

  TTempFolder dir{"runviews"};
  TAppParams Params;
  std::unique_ptr<TMDOMetadata> md;
  // This pointer and the three after it are borrowed from objects reached through md, so they are
  // valid while md lives and are not deleted here.
  TMDEOperations* ops = nullptr;
  TMDEOperation* op = nullptr;
  TMDEDataSetKO* ko = nullptr;
  TMDEDataSet* ds = nullptr;
  std::unique_ptr<TLoggerOperationListView> views;
  TLoggerOperationView* view = nullptr;
  // Declared after md and views, so it is destroyed before both.
  TLogger2 logger;
  TLoggerAgent* agent = nullptr;
};

// A record with errors counts once, and every record starts afresh: the last
// record of one file and the first of the next may carry the same row number.
TEST_F(RunViewsFixture, ARecordWithErrorsCountsOnceWhateverRowTheRecordBeforeHad) {
  // Registers through the run-time data set's own agent and leaves the row number as the one thing
  // that varies between calls.
  auto finding = [&](int64_t row) {
    ds->LAgent().AddError_DS({.DataSet = *ds,
                              .Context = *ds->Context,
                              .ErrorKind = errDS_VAR_ERROR,
                              .LogLevel = llDECISION_MAKING,
                              .MsgPrfx = empNesootv,
                              .CriticalApply = true,
                              .RowNumber = row,
                              .ErrMessage = "Поле пусто"});
  };
  struct TStep {
    bool NewRecord;
    int64_t Row;
    int64_t Count;
  };
  // Count is the running total after each step, not the increase of that step.
  const TStep steps[] = {
      {true, 7, 1},   // the first error of a record counts
      {false, 7, 1},  // a second error of the same record does not
      {true, 8, 2},   // the next record
      {true, 8, 3},   // the next file's record with the same row number
  };
  for (const TStep& s : steps) {
    // Zero marks the start of a new record. The last step has row 8 again; if the rows alone were
    // compared, it would pass for the same record and the count would stay at 2 instead of
    // reaching 3.
    if (s.NewRecord) ds->RowErrorNumbCurr = 0;  // as the record processing does
    finding(s.Row);
    // The count is kept on the logger's side until this call hands it to the data set.
    view->ToRunTime();
    EXPECT_EQ(ds->RowErrorCount, s.Count) << "row " << s.Row;
  }
}

// Two findings enter through the parser's seam, one through the data set and two through the
// operation-wide parts. Statistics are read after AgentGetInfo and the files after OperLogStop,
// because both calls bring over what the agent and the buffers still hold.
TEST_F(RunViewsFixture, FindingsOfTheRunTimeObjectsReachTheirLoggerFilesAndReadBack) {
  // The logger's file codes and service-tag files reach the run-time files.
  EXPECT_EQ(ko->Files[0]->FileNameCode, "0");
  EXPECT_NE(ko->Files[0]->Log2FileST, nullptr);
  EXPECT_EQ(view->UniqueID(), "CONV.CLIENTS.KO_CL");

  // Makes the delivered file the current one, which is how the record can carry its code "0" in
  // field 12.
  ko->SetFileIndex(0);
  ko->RowNumber = 7;
  // The parser's seam, handed the run-time operation and external set.
  IParserAgent& parserSide = *agent;
  // The message is given in UTF-8, yet the logger file is expected to hold it in code page 1251,
  // so the conversion happens behind this seam.
  parserSide.AddError_KO({.Oper = op,
                          .DSKO = ko,
                          .Kind = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                          .Level = llDECISION_MAKING,
                          .Prefix = empNesootv,
                          .ApplyCritical = true,
                          .RowNumber = 7,
                          .Message = "Запись без поля"});
  // The same with the parts a protocol shows beside the message: the pass
  // registers record findings this way.
  parserSide.AddError_KOParts({.Oper = op,
                               .DSKO = ko,
                               .Kind = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                               .Level = llDECISION_MAKING,
                               .Prefix = empNesootv,
                               .ApplyCritical = true,
                               .RowNumber = 7,
                               .Message = "Запись с частями",
                               .Part1 = "3",
                               .Part2 = "5"});
  // The rule engine's seam, reached through the run-time data set itself.
  ds->LAgent().AddError_DS({.DataSet = *ds,
                            .Context = *ds->Context,
                            .ErrorKind = errDS_VAR_ERROR,
                            .LogLevel = llDECISION_MAKING,
                            .MsgPrfx = empNesootv,
                            .CriticalApply = true,
                            .RowNumber = 7,
                            .ErrMessage = "Поле пусто"});
  // The operation-wide parts, with the data set's view.
  TLogger2OperInfo& loi = *logger.LOIAct();
  // This call goes to the logger's agent directly, and the message is converted by the caller.
  // Passing UTF-8 here would break the read-back below, which decodes the text from code page
  // 1251.
  agent->AddError_LF({.Writer = loi.PLogWriteBuff_LF,
                      .DataSet = *view->DataSetView(0),
                      .ErrorKind = errLOGICAL_INTEGRITY_FILES_FORMAT,
                      .LogLevel = llDECISION_MAKING,
                      .MsgPrfx = empNesootv,
                      .CriticalApply = false,
                      .FileName = "CL_1.TXT",
                      .ErrMessage = Utf8ToCp1251("формат")});
  agent->AddError_LI({.Writer = loi.PLogWriteBuff_LI,
                      .DataSet = *view->DataSetView(0),
                      .ErrorKind = errLOGICAL_INTEGRITY_FILES_FORMAT,
                      .LogLevel = llDECISION_MAKING,
                      .MsgPrfx = empNesootv,
                      .CriticalApply = false,
                      .FieldID = "NAME",
                      .DataSetKOID = "KO_CL",
                      .FieldKOID = "F2",
                      .ErrMessage = Utf8ToCp1251("описание")});
  logger.AgentGetInfo(*agent, true);
  // Statistics are kept under the index the logger gave the run-time operation.
  ASSERT_GE(op->StatIndex(), 0);
  // Both parser findings have the same kind, so the call with parts and the one without add up to
  // 2 under one counter.
  EXPECT_EQ(logger.StatsInfos.Message(op->StatIndex(), errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT).ErrorCount(), 2);
  logger.OperLogStop();
  view->ToRunTime();
  EXPECT_EQ(ds->RowErrorCount, 1) << "the data set's error rows reach the run-time data set";

  // In these records field 4 is the row, field 8 the message and field 12 the code of the
  // delivered file.
  const auto koRecs = Records(ReadWholeFile(LogFileOf(loi, lptControlByKO)));
  // An ASSERT, because the lines below index into the records and would read past the end if some
  // were absent.
  ASSERT_EQ(koRecs.size(), 2u);
  EXPECT_EQ(koRecs[0][4], "7");
  EXPECT_EQ(koRecs[0][8], Utf8ToCp1251("Запись без поля"));
  EXPECT_EQ(koRecs[1][8], Utf8ToCp1251("Запись с частями"));
  EXPECT_EQ(koRecs[0][12], "0") << "the delivered file's code";
  // A data set record has a different layout: its message is in field 6, not 8.
  const auto dsRecs = Records(ReadWholeFile(LogFileOf(loi, lptControlByDS)));
  ASSERT_EQ(dsRecs.size(), 1u);
  EXPECT_EQ(dsRecs[0][6], Utf8ToCp1251("Поле пусто"));

  TDMReport dm;
  TLogger2Read_ControlLogicalIntegrityFiles lf;
  // The first reader is given the data set's view and the second the data set's identifier. Both
  // work from the operation's information after its log is closed.
  lf.Init(loi, view->DataSetView(0), &dm);
  ASSERT_EQ(lf.LogInfoArrCount(), 1);
  EXPECT_EQ(Cp1251ToUtf8(lf.GetLogInfoArrItem(0).ErrMessage), "формат");
  TLogger2Read_ControlLogicalIntegrity li;
  li.Init(loi, "CLIENTS", dm);
  ASSERT_EQ(li.LogInfoArrCount(), 1);
  EXPECT_EQ(li.GetLogInfoArrItem(0).FieldKOId, "F2");
  EXPECT_EQ(Cp1251ToUtf8(li.GetLogInfoArrItem(0).ErrMessage), "описание");
}

// A reader's narrower views of the operation and its external set (the
// header readers get such views), standing for the run-time objects.
class TReaderOperation final : public IParserOperation {
 public:
  // Keeps a reference, so the run-time operation must outlive this view.
  explicit TReaderOperation(TMDEOperation& Op) : fOp(Op) {}
  enumTypeOperationData fTypeOperationDataMax() const override { return fOp.fTypeOperationDataMax(); }
  enumTypeOperation TypeOperation() const override { return fOp.TypeOperation(); }
  void SetRowStateDSKO(enumRowState State) override { fOp.SetRowStateDSKO(State); }
  bool IsThreadMode() const override { return fOp.IsThreadMode(); }
  std::atomic<int64_t>& FDepRecsInLog() override { return fOp.FDepRecsInLog(); }
  // Leads the agent from this view to the run-time operation, the object that has the statistics
  // index and an open log. The other methods merely forward and would not let the agent recognise
  // it.
  IParserOperation* FindingsOwner() override { return &fOp; }

 private:
  TMDEOperation& fOp;
};

class TReaderDataSetKO final : public IParserDataSetKO {
 public:
  explicit TReaderDataSetKO(TMDEDataSetKO& KO) : fKO(KO) {}
  int32_t FieldCount() const override { return fKO.FieldCount(); }
  int32_t DBFFieldCount() const override { return fKO.DBFFieldCount(); }
  int32_t DBFFieldLen(int32_t Index) const override { return fKO.DBFFieldLen(Index); }
  enumPageCode DeclaredPageCode() const override { return fKO.DeclaredPageCode(); }
  TLogger2File* ServiceTagWriter() override { return fKO.ServiceTagWriter(); }
  void AddProcessedFileSize(int64_t Size) override { fKO.AddProcessedFileSize(Size); }
  // Names the run-time external set for the same reason: its logger file takes the record, though
  // the finding came with the view.
  IParserDataSetKO* FindingsOwner() override { return &fKO; }

 private:
  TMDEDataSetKO& fKO;
};

// A finding registered for a reader's views is one of the objects they
// stand for: counted in the operation's statistics and written to the
// external set's logger file; its criticality stops the operation.
TEST_F(RunViewsFixture, AFindingOfAReadersViewsReachesTheLoggerOfTheirObjects) {
  // The level is set in every variant, so the outcome does not depend on which one the operation
  // uses.
  for (auto& c : agent->ReservedErrorToChange(err_HEADER_READ).Critical) c.Level = eclStopOper;
  TReaderOperation readerOp(*op);
  TReaderDataSetKO readerKO(*ko);
  ko->SetFileIndex(0);
  IParserAgent& parserSide = *agent;
  // With ApplyCritical off, the finding is recorded and counted but does not stop the operation,
  // despite the level set above.
  parserSide.AddError_KO({.Oper = &readerOp,
                          .DSKO = &readerKO,
                          .Kind = err_HEADER_READ,
                          .Level = llDECISION_MAKING,
                          .Prefix = empNesootvS,
                          .ApplyCritical = false,
                          .RowNumber = 0,
                          .Message = "Заголовок не читается"});
  // The second finding applies the criticality and raises an error. Searching backwards from
  // position 0 succeeds with 0 only if the text begins with the given words; 557 is the code that
  // also stands in field 1 of the record.
  EXPECT_EQ(ErrorOf([&] {
              parserSide.AddError_KO({.Oper = &readerOp,
                                      .DSKO = &readerKO,
                                      .Kind = err_HEADER_READ,
                                      .Level = llDEVELOPER,
                                      .Prefix = empNesootvS,
                                      .ApplyCritical = true,
                                      .RowNumber = 0,
                                      .Message = "В папке"});
            }).rfind("Критическая ошибка: 557 - ", 0),
            0u);
  EXPECT_TRUE(md->SessionParams().BreakRead) << "the stop breaks the reading";
  // The flag is put back so that the steps that close the session do not run with reading broken
  // off.
  md->SessionParams().BreakRead = false;
  logger.AgentGetInfo(*agent, true);
  // Two records were written but one is counted: the finding at developer level reaches the file
  // and leaves the statistics alone.
  EXPECT_EQ(logger.StatsInfos.Message(op->StatIndex(), err_HEADER_READ).ErrorCount(), 1) << "the decision level counts";
  TLogger2OperInfo& loi = *logger.LOIAct();
  logger.OperLogStop();
  const auto koRecs = Records(ReadWholeFile(LogFileOf(loi, lptControlByKO)));
  // The finding that raised the error is in the file too, so it was recorded before the operation
  // was stopped.
  ASSERT_EQ(koRecs.size(), 2u);
  EXPECT_EQ(koRecs[0][1], "557");
  EXPECT_EQ(koRecs[0][8], Utf8ToCp1251("Заголовок не читается"));
  EXPECT_EQ(koRecs[1][8], Utf8ToCp1251("В папке"));
}

TEST_F(RunViewsFixture, TheRunTimeDataSetTakesItsCriticalityFromTheAgent) {
  // A kind that skips the record in the data set's presentation variant.
  TReservedError& r = agent->ReservedErrorToChange(errDS_VAR_ERROR);
  // Every variant is first set to continue and then just the data set's own to skip the record.
  // The result can therefore come only from the entry chosen by TypeOperationData().
  for (auto& c : r.Critical) c.Level = eclContinue;
  r.Critical[ds->TypeOperationData()].Level = eclRowSkeep;
  EXPECT_EQ(ds->ReservedCritical(errDS_VAR_ERROR), eclRowSkeep);
  ds->LAgent().AddError_DS({.DataSet = *ds,
                            .Context = *ds->Context,
                            .ErrorKind = errDS_VAR_ERROR,
                            .LogLevel = llDECISION_MAKING,
                            .MsgPrfx = empNesootv,
                            .CriticalApply = true,
                            .RowNumber = 1,
                            .ErrMessage = "x"});
  // The row state changes during the registration itself; no ToRunTime call is needed for it.
  EXPECT_EQ(ds->RowState(), rsNoValid);
}

// Builds by hand the links between a data set field and an external field, then reads them through
// the view. The source text, 9 characters with its blanks, and the normalised text of 6 have to
// arrive separately.
TEST_F(RunViewsFixture, ALinkedFieldShowsItsSourceAndExternalField) {
  TMDEField* name = ds->Fields.FieldByID_DS("NAME");
  TMDEField* f2 = ko->Fields.FieldByID_KO("F2");
  ASSERT_TRUE(name && f2);
  TMDODatasetKOField& k = *f2->fFieldKO;
  const std::string src = "  Ivanov ", norm = "Ivanov";
  // Text and length are stored apart in these fields, so each assignment needs its matching length
  // or the view would return the wrong part of the buffer.
  k.ValueStrSrc.assign(src.begin(), src.end());
  k.ValueStrSrcLen = static_cast<int32_t>(src.size());
  k.ValueString.assign(norm.begin(), norm.end());
  k.ValueStringLen = static_cast<int32_t>(norm.size());
  TMDODatasetField& d = *name->fFieldDS;
  // The data set field takes the address of a pointer to the text, not the text itself, so a named
  // pointer is needed that lasts until the view has been read.
  char* srcData = k.ValueStrSrc.data();
  TFieldKOInfo info{f2, 0};
  d.PFieldKOAssigned = true;
  d.PFieldKOInfoActive = &info;
  d.PValueStrSrc = &srcData;
  d.PValueStrSrcLen = &k.ValueStrSrcLen;
  d.ValueStrOut.assign(norm.begin(), norm.end());
  d.ValueStrOutLen = static_cast<int32_t>(norm.size());

  TLoggerDSField out;
  ASSERT_TRUE(view->DataSetView(0)->FieldForLog("NAME", out));
  EXPECT_TRUE(out.KOAssigned);
  EXPECT_EQ(out.KOId, "F2");
  EXPECT_EQ(out.ValueStrSrc, src);
  EXPECT_EQ(out.KOValueString, norm);
  EXPECT_EQ(out.ValueStrOut, norm);
  // An unknown field is reported by the return value, not by an error.
  EXPECT_FALSE(view->DataSetView(0)->FieldForLog("NOSUCH", out));
  // The field belongs to metadata that lives longer than this test body, while info and srcData
  // are locals. The links are cleared so that the field is not left pointing at them.
  d.PFieldKOInfoActive = nullptr;
  d.PValueStrSrc = nullptr;
}

// The protocol names a rule by its place in the list it was evaluated from;
// a place the list lacks, or an instance the data set lacks, has no text.
TEST_F(RunViewsFixture, ARuleIsNamedByItsPlaceInTheDataSetsList) {
  TMDORules& rules = ds->DataSet->Rules();
  // The configuration may already hold rules, so places are counted from the present size. If it
  // held 3, the added rules would be at 3 and 4, and place 5 would be the first one absent.
  const int32_t first = rules.GetCount();
  rules.Add()->Description = Utf8ToCp1251("Первое правило");
  rules.Add()->Description = "second";
  const ILoggerDataSet& dsv = *view->DataSetView(0);
  // An instance of -1 addresses the data set's own list of rules.
  EXPECT_EQ(Cp1251ToUtf8(dsv.RuleText(-1, first)), "Первое правило");
  EXPECT_EQ(dsv.RuleText(-1, first + 1), "second");
  EXPECT_EQ(dsv.RuleText(-1, first + 2), "");
  EXPECT_EQ(dsv.RuleText(-1, -1), "");
  EXPECT_EQ(dsv.RuleText(0, first), "") << "the data set has no instance";
}

TEST_F(RunViewsFixture, TheParsersReachTheSessionLoggersMainAgent) {
  TLogger2ParserView face(logger);
  // The cast turns the logger's agent into the same base type that the view returns, so the
  // comparison is between equal kinds of pointer.
  EXPECT_EQ(&face.LAgent(), static_cast<IParserAgent*>(logger.LAgent));
  TLogger2 stopped;
  TLogger2ParserView none(stopped);
  // A logger that was not started has no main agent to give out, and asking for it raises an error
  // instead of returning a reference.
  EXPECT_EQ(ErrorOf([&] { none.LAgent(); }), "Логер сеанса контроля не запущен.");
}

TEST(LoggerDSValues, VariableValueTexts) {
  TMDEDataSet ds;
  TLoggerDataSetView view(ds);
  // Fills the value slots from 1 on, because the counter is raised before it is used as the index.
  // With "a" and "b", slots 1 and 2 are filled and the counter ends at 2.
  auto setVar = [](TMDOVar& v, std::initializer_list<const char*> values) {
    v.FlagSetValue = fsvSetOn;
    v.CurCountSubField = 0;
    for (const char* s : values) {
      auto& slot = v.StrValueCurrency[++v.CurCountSubField];
      // Cleared first, since the copy below brings no zero byte and the rest of the slot would
      // otherwise keep old characters.
      slot.fill(0);
      std::copy_n(s, strlen(s), slot.data());
    }
  };
  struct Case {
    const char* name;
    std::function<void(TMDOVar&)> set;
    int32_t index;
    std::string text;
  };
  // Index 0 asks for all values joined by commas, and an empty one keeps its place, as in "a,,c".
  // A higher index asks for one value; if that is empty, the text is a quoted error message naming
  // the variable and the index. A variable without a value gives a single zero byte.
  const std::vector<Case> cases = {
      {"set, one index", [&](TMDOVar& v) { setVar(v, {"a", "b"}); }, 2, "b"},
      {"set, all", [&](TMDOVar& v) { setVar(v, {"a", "", "c"}); }, 0, "a,,c"},
      {"set, empty index", [&](TMDOVar& v) { setVar(v, {"a", ""}); }, 2,
       "\"" + Utf8ToCp1251("ОШИБКА! Множественная переменная V1 не имеет значения для индекса 2") + "\""},
      {"no value", [](TMDOVar& v) { v.ValueIsNone = true; }, 0, std::string(1, '\0')},
      {"number", [](TMDOVar& v) {
         v.ValueIsNone = false;
         v.ValueIsExtended = true;
         v.ValueCurrency = TExtendedX87(12.5L);
       }, 0, "12.5"},
      {"text of the loaded source", [](TMDOVar& v) {
         v.ValueIsNone = false;
         auto m = std::make_unique<TVarExecInfoMulti>("V1");
         // Three characters are copied without a terminator, so ValueLen is what marks the end of
         // the text.
         std::copy_n("abc", 3, m->Value.data());
         m->ValueLen = 3;
         v.LoadedVar = std::move(m);
       }, 0, "abc"},
  };
  // Called before any number is turned into text, since the expected "12.5" depends on the decimal
  // separator in force.
  SetProgramFormatSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMDOVar var(nullptr);
    // The identifier appears in the error text expected for the empty index.
    var.Id = "V1";
    c.set(var);
    EXPECT_EQ(std::string(view.VarValueForLog(var, c.index)), c.text);
    // The kept text is read up to its first zero byte, so the expected text is cut there as well.
    // For the case without a value this leaves an empty string; texts without a zero byte are
    // compared whole.
    EXPECT_EQ(std::string(var.ValueForLog.data(), strnlen(var.ValueForLog.data(), var.ValueForLog.size())),
              c.text.substr(0, c.text.find('\0')))
        << "the variable keeps its value text";
  }
}

}  // namespace
}  // namespace zavek::testing
