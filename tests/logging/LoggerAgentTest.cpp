/*
 * Drives a TLogger2 session with fake data sets and checks what the agents' registration calls
 * count, write, hold back or raise. Within the error limit a record goes to a memory writer; past
 * it, the text may wait in a grey buffer until FlushGreyBuffersIfNeed writes it with its row or
 * drops it. Records then splits the written text into fields, which the tests compare by position.
 * The fixture prepares the catalogue before it makes an agent, so a test that changes the
 * catalogue later needs a new agent or a change of the agent's own entry.
 */
#include "logging/LoggerAgent.h"

#include <gtest/gtest.h>

#include "LoggingFakes.h"
#include "TestSupport.h"
#include "logging/Logger2File.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "platform/Cp1251.h"
#include "vocabulary/Exceptions.h"

namespace zavek::testing {
namespace {

// The program log reads the process's run parameters (its extended entries,
// its masking): what a test changes there comes back afterwards.
struct TAppParamsScope {
  // Copies just these two flags and writes them back on destruction, so a test left early by a
  // failed ASSERT restores them too. A test that changes another process parameter has to add it
  // here.
  TAppParamsScope() : Ext(GetAppParams().LogExtSave), Undep(GetAppParams().LogUndepSave) {}
  ~TAppParamsScope() {
    GetAppParams().LogExtSave = Ext;
    GetAppParams().LogUndepSave = Undep;
  }
  bool Ext, Undep;
};

// One operation: external set KO (file "/in/data.txt", code "0"), data set
// ACCOUNTS with message 612 and the code-599 kind as messages; a session
// logger started over it with error limit 1, one agent, memory writers.
class AgentFixture : public ::testing::Test {
 protected:
  // The order matters: the kinds are set before AgentNew because an agent keeps the catalogue of
  // its making, and message 612 is added before Start so that the started logger has a statistics
  // slot for it.
  void SetUp() override {
    CatalogueForTests();
    for (TReservedErrorKind k : {errPHYSICAL_INTEGRITY_FILE_NOTACCESS, errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                                 errDS_VAR_VALUE_METALANG_MASK_GET_PART_DAT, errXML_SERVICETAG_PARAMVS_CONTENT_RECID,
                                 errLOGICAL_INTEGRITY_FILES_FORMAT})
      SetKind(k, eclContinue, true);
    ReservedErrors.Items[errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT].L2PartType = lptControlByKO;
    ReservedErrors.Items[errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT].NoSubErrors = 0;
    TFakeKO& ko = op.AddKO("KO", {"/in/data.txt"});
    ko.Files()[0].FileNameCode = "0";
    ko.Pos = {0, 7, -1, 0};
    TFakeDS& ds = op.AddDS("ACCOUNTS");
    ds.AddMessage(612, "Правило 612", eclContinue);
    ops.Ops = {&op};
    md.OperationModes().ErrorLimit = 1;
    md.SessionParams().ProtocolInformOn = true;
    logger.SetTempFolder(dir.Path());
    logger.Start(&md, &ops);
    agent = logger.AgentNew(&md, &op);
    // The fakes get plain pointers to writers that the fixture owns, so the written text can be
    // read from koW, stW and dsW while the logger is still running.
    ko.BuffWriteLogKO() = &koW;
    ko.FST = &stW;
    ds.BuffWriteLog() = &dsW;
    ds.Agent = agent;
  }
  // Stops the logger while the operation, the metadata and the writers it was given still exist;
  // they are destroyed with the fixture, after TearDown.
  void TearDown() override { logger.Stop(); }

  // Reaches the agent's own statistics, which change with the call itself; Count599 below reads
  // the logger's totals instead.
  TLoggerStat02InfoError& Msg(int32_t entry, int32_t idx) { return agent->StatInfo().Message(entry, idx); }
  // Registers the same error kind on each call, so with the limit of 1 the first call of a test is
  // written and the following ones are past the limit. The message goes into the record byte for
  // byte, without conversion.
  void KO(enumErrorMsgPrefix p, std::string_view msg, const TLoggerKOField* f = nullptr, int64_t row = 7) {
    agent->AddError_KO({.Operation = &op,
                        .DataSetKO = op.KO[0].get(),
                        .ErrorKind = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                        .LogLevel = llDECISION_MAKING,
                        .MsgPrfx = p,
                        .CriticalApply = true,
                        .RowNumberKO = row,
                        .ErrMessage = msg,
                        .FieldKO = f});
  }

  TTempFolder dir;
  TAppParamsScope params;
  TAppParams AppParams;
  TMDOMetadata md{AppParams};
  TFakeLoggerOperation op{"OP1"};
  TFakeOperations ops;
  TLogger2 logger;
  // Made by the logger and never deleted by the fixture. Some tests point it at a newer agent,
  // while the data set's Agent still names the one from SetUp.
  TLoggerAgent* agent = nullptr;
  TMemoryWriter koW, stW, dsW, piW;
};

TEST_F(AgentFixture, KORecordHasItsFieldsWithValuesConverted) {
  // The literal is split because "\x01B" would be read as the single character 0x1B. The length of
  // 4 covers A, the control character 1, B and the tab.
  const TLoggerKOField f{"F1", std::string_view("A\x01" "B\t", 4), ""};
  KO(empNesootv, "Ошибка", &f);
  const auto recs = Records(koW.Text());
  ASSERT_EQ(recs.size(), 1u);
  const std::string code = std::to_string(ReservedErrors.Items[errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT].ErrorCode);
  // Sixteen fields, compared by position: index 4 is the row, 5 and 6 the field's name and value,
  // 8 the message and 15 the over-limit flag. In the value, character 1 becomes a backslash and
  // "1", and the tab a backslash and "t", so neither can break the record's layout.
  const std::vector<std::string> expected = {
      "", code, "0", "0", "7", "F1", "A\\1B\\t", "", "Ошибка", "", "", "", "0", "", "", "0"};
  EXPECT_EQ(recs[0], expected);
  EXPECT_EQ(agent->FDSKORowErrCount, 1);
  // Errors are also counted by field within the message's statistics, under the field's name.
  EXPECT_EQ(Msg(op.StatIndex(), errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT).InsideErrors->at("F1")->fErrorCount, 1);
}

TEST_F(AgentFixture, PrefixFiltersCountAndShow) {
  // counted is compared with the agent's statistics and written with the records in the writer,
  // since a filter can suppress the record and still let the message count.
  struct Case {
    TAppMode mode;
    bool informOn, warnOn;
    enumErrorMsgPrefix prefix;
    int64_t counted;
    size_t written;
  };
  const Case cases[] = {
      {apmZAVEKKO, false, true, empInformation, 0, 0},  // no trace at all
      {apmZAVEKKO, true, false, empPredupr, 1, 0},      // counted, not written
      {apmZAVEKOLM, false, true, empInformation, 1, 0},  // other modes count everything
      {apmZAVEKKO, true, true, empInformation, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.prefix));
    AppParams.SetAppMode(c.mode);
    md.SessionParams().ProtocolInformOn = c.informOn;
    md.SessionParams().ProtocolWarnOn = c.warnOn;
    // A fresh agent starts its counts at zero. With a shared one, the messages of earlier cases
    // would add up and use up the limit of 1.
    TLoggerAgent& a = *logger.AgentNew(&md, &op);
    TMemoryWriter w;
    a.AddError_PI({.Writer = &w,
                   .ErrorKind = errPHYSICAL_INTEGRITY_FILE_NOTACCESS,
                   .LogLevel = llDECISION_MAKING,
                   .MsgPrfx = c.prefix,
                   .CriticalApply = true,
                   .FileName = "f",
                   .IdStorage = "s",
                   .IdStorUnq = "u",
                   .ErrMessage = "m"});
    EXPECT_EQ(a.StatInfo().Message(op.StatIndex(), errPHYSICAL_INTEGRITY_FILE_NOTACCESS).ErrorCount(), c.counted);
    EXPECT_EQ(Records(w.Text()).size(), c.written);
    logger.AgentDel(&a);
  }
}

TEST_F(AgentFixture, OverTheLimitPIIsDroppedSilentlyButKOGoesGreyAndStops) {
  SetKind(errPHYSICAL_INTEGRITY_FILE_NOTACCESS, eclStopOper, true);
  // The agent already exists, so SetKind alone would leave it with the eclContinue it took in
  // SetUp; the changed entry is copied into the agent's own catalogue.
  agent->ReservedErrorToChange(errPHYSICAL_INTEGRITY_FILE_NOTACCESS) = ReservedErrors.Items[errPHYSICAL_INTEGRITY_FILE_NOTACCESS];
  auto pi = [&] {
    agent->AddError_PI({.Writer = &piW,
                        .ErrorKind = errPHYSICAL_INTEGRITY_FILE_NOTACCESS,
                        .LogLevel = llDECISION_MAKING,
                        .MsgPrfx = empNesootv,
                        .CriticalApply = true,
                        .FileName = "f",
                        .ErrMessage = "m"});
  };
  EXPECT_THROW(pi(), EZavekException);  // within the limit: written, then stops
  EXPECT_NO_THROW(pi());                // past it: neither written nor raised
  EXPECT_EQ(Records(piW.Text()).size(), 1u);

  TReservedError& r = agent->ReservedErrorToChange(errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT);
  // Sets each criticality of the kind, so the call stops whichever one it picks.
  for (auto& c : r.Critical) c.Level = eclStopOper;
  EXPECT_THROW(KO(empNesootv, "first"), EZavekException);
  // The second message is past the limit but still raises. The exception text is built from the
  // catalogue's code, description and hint, and the word "second" does not appear in it.
  EXPECT_EQ(ErrorOf([&] { KO(empNesootv, "second"); }),
            "Критическая ошибка: " + std::to_string(r.ErrorCode) + " - " + r.Description + " " + r.HintCorrect);
  // Only "first" reached the writer; "second" waits in the KO grey buffer, which is why its length
  // is above zero.
  EXPECT_EQ(Records(koW.Text()).size(), 1u);
  EXPECT_GT(agent->GreyLen(gkKO), 0);
  EXPECT_TRUE(md.SessionParams().BreakRead);
}

// A record that rejects itself while a referenced set's index is built only
// stays out of the index; in the A-index step it stops the operation.
TEST_F(AgentFixture, RejectedRecordStopsTheLookUpStepButNotTheIndexBuild) {
  SetKind(errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, eclRowSkeep, false);
  agent = logger.AgentNew(&md, &op);  // an agent takes the catalogue's criticalities when made
  op.Indexing = true;
  // During the build the record is marked rsSkipSaving and reading goes on, so KO returns
  // normally.
  op.IndexBuild = true;
  KO(empNesootvS, "build");
  EXPECT_EQ(op.RowStateDSKO, rsSkipSaving);
  EXPECT_FALSE(md.SessionParams().BreakRead);

  // The build step left rsSkipSaving behind. It is reset so that the last check can show that the
  // look-up step raises without touching the row state.
  op.RowStateDSKO = rsCorrect;
  op.IndexBuild = false;
  EXPECT_THROW(KO(empNesootvS, "look-up"), EZavekException);
  EXPECT_EQ(op.RowStateDSKO, rsCorrect);
}

// The agents share the catalogue as it was when they were made: a change of
// the catalogue reaches the agents made afterwards only, and a change made
// for one agent reaches no other.
TEST_F(AgentFixture, AgentsSeeTheCatalogueOfTheirMaking) {
  TLoggerAgent& a = *logger.AgentNew(&md, &op);
  TLoggerAgent& b = *logger.AgentNew(&md, &op);
  // Compares addresses, not contents: as long as neither agent changes an entry, both use one and
  // the same catalogue object, and the statistics point to it as well.
  EXPECT_EQ(&a.ReservedErrors().Items(), &b.ReservedErrors().Items());
  EXPECT_EQ(a.StatInfo().ReservedErrors(), &a.ReservedErrors().Items());

  const std::string before = ReservedErrors.Items[errDS_VAR_ERROR].Description;
  ReservedErrors.Items[errDS_VAR_ERROR].Description = "changed";
  TLoggerAgent& c = *logger.AgentNew(&md, &op);
  EXPECT_EQ(c.ReservedErrors()[errDS_VAR_ERROR].Description, "changed");
  EXPECT_EQ(a.ReservedErrors()[errDS_VAR_ERROR].Description, before);

  // Asking for an entry to change gives b a catalogue of its own. The statistics of b have to
  // follow to the new object, or they would go on reading the shared one.
  b.ReservedErrorToChange(errDS_VAR_ERROR).Description = "b only";
  EXPECT_EQ(b.ReservedErrors()[errDS_VAR_ERROR].Description, "b only");
  EXPECT_EQ(b.StatInfo().ReservedErrors(), &b.ReservedErrors().Items());
  EXPECT_EQ(a.ReservedErrors()[errDS_VAR_ERROR].Description, before);
  EXPECT_EQ(ReservedErrors.Items[errDS_VAR_ERROR].Description, "changed");
  // The catalogue is global to the process, so the old text is put back for whatever runs next.
  ReservedErrors.Items[errDS_VAR_ERROR].Description = before;
  for (TLoggerAgent* x : {&a, &b, &c}) logger.AgentDel(x);
}

TEST_F(AgentFixture, GreyRecordsThatDoNotFitAreDropped) {
  KO(empNesootv, "within");  // the limit is 1: what follows goes grey
  KO(empNesootv, "");
  // Measures what a grey record takes up apart from its message. With a head of 100, for example,
  // a message of 994,900 characters would fill the buffer to exactly 995,000.
  const int32_t head = agent->GreyLen(gkKO);  // a grey record with an empty message
  struct Case {
    int32_t filled;
    bool accepted;
  };
  // The two cases sit on either side of the threshold: at 995,000 filled the next record is still
  // taken, at 995,001 it is dropped.
  for (const Case c : {Case{995'000, true}, Case{995'001, false}}) {
    SCOPED_TRACE(c.filled);
    TLoggerAgent& a = *logger.AgentNew(&md, &op);
    TLoggerStat02InfoError& m = a.StatInfo().Message(op.StatIndex(), errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT);
    // Marks the limit as used up by hand, so that the first message of this new agent already goes
    // grey and the buffer holds nothing but the big record.
    m.fLimitIsOut = true;
    const std::string big(static_cast<size_t>(c.filled - head), 'x');
    a.AddError_KO({.Operation = &op,
                   .DataSetKO = op.KO[0].get(),
                   .ErrorKind = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                   .LogLevel = llDECISION_MAKING,
                   .MsgPrfx = empNesootv,
                   .CriticalApply = true,
                   .RowNumberKO = 7,
                   .ErrMessage = big});
    // Checks that the filling came out exact; without that, the two cases would not test the
    // threshold.
    ASSERT_EQ(a.GreyLen(gkKO), c.filled);
    a.AddError_KO({.Operation = &op,
                   .DataSetKO = op.KO[0].get(),
                   .ErrorKind = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                   .LogLevel = llDECISION_MAKING,
                   .MsgPrfx = empNesootv,
                   .CriticalApply = true,
                   .RowNumberKO = 7,
                   .ErrMessage = "next"});
    EXPECT_EQ(a.GreyLen(gkKO) > c.filled, c.accepted);
    // A record that would overrun the buffer is never cut in.
    a.AddError_KO({.Operation = &op,
                   .DataSetKO = op.KO[0].get(),
                   .ErrorKind = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                   .LogLevel = llDECISION_MAKING,
                   .MsgPrfx = empNesootv,
                   .CriticalApply = true,
                   .RowNumberKO = 7,
                   .ErrMessage = std::string(10'000, 'y')});
    EXPECT_LE(a.GreyLen(gkKO), TLoggerAgent::kGreyBuffSize);
    logger.AgentDel(&a);
  }
}

// Row 8 keeps back a message and has none within the limit: it is lost,
// and row 9, shown for a message of another kind, does not carry it.
TEST_F(AgentFixture, GreyKORecordsGoOutOnlyWithTheirRow) {
  KO(empNesootv, "within", nullptr, 7);
  KO(empNesootv, "grey of 7", nullptr, 7);
  // Row 7 has a record within the limit, so its grey one is written after it. The flush also
  // empties the buffer, so nothing of row 7 is left for row 8.
  agent->FlushGreyBuffersIfNeed(*op.DS[0], 7, &dsW, &koW, &stW);
  KO(empNesootv, "grey of 8", nullptr, 8);
  agent->FlushGreyBuffersIfNeed(*op.DS[0], 8, &dsW, &koW, &stW);
  EXPECT_EQ(agent->GreyLen(gkKO), 0);
  // Each kind has a limit of its own: the kind used by KO has spent its single message, but this
  // one has not, so row 9 is shown and can bring its grey record out.
  agent->AddError_KO({.Operation = &op,
                      .DataSetKO = op.KO[0].get(),
                      .ErrorKind = errDSKO_INDEX_KEY_NOT_FOUND,
                      .LogLevel = llDECISION_MAKING,
                      .MsgPrfx = empNesootv,
                      .CriticalApply = true,
                      .RowNumberKO = 9,
                      .ErrMessage = "within of 9"});
  KO(empNesootv, "grey of 9", nullptr, 9);
  agent->FlushGreyBuffersIfNeed(*op.DS[0], 9, &dsW, &koW, &stW);
  const auto recs = Records(koW.Text());
  // Five messages were registered and four are written: "grey of 8" had no shown record to go
  // with.
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[0][8], "within");
  EXPECT_EQ(recs[1][8], "grey of 7");
  EXPECT_EQ(recs[1][15], "1");  // written with its over-limit flag
  EXPECT_EQ(recs[2][8], "within of 9");
  EXPECT_EQ(recs[3][8], "grey of 9");
}

TEST_F(AgentFixture, XSDLimitCountsEveryMessageButWritesUpToIt) {
  md.OperationModes().ErrorLimit = 3;
  logger.InitSAXStat();
  TMemoryWriter xw;
  int written = 0;
  for (int i = 0; i < 5; ++i) {
    std::string msg = "Element 'a': bad.\r\n";
    // The result adds 1 for a written message and 0 for one past the limit, so five calls sum to 3
    // while SAXErrorCount still reaches 5.
    written += agent->AddError_XSD({.Writer = &xw,
                                    .MsgPrfx = empNesootv,
                                    .LineNumber = 10 + i,
                                    .ColumnNumber = 5,
                                    .ErrorCode = -1072897500,
                                    .ErrMsg = msg});
  }
  EXPECT_EQ(written, 3);
  EXPECT_EQ(logger.SAXErrorCount(), 5);
  const auto recs = Records(xw.Text());
  ASSERT_EQ(recs.size(), 3u);
  // The full stop and the line break at the end of the parser's message are cut off; a line break
  // left in would get into the record.
  EXPECT_EQ(recs[0], (std::vector<std::string>{"10", "5", "-1072897500", "Element 'a': bad"}));
}

TEST_F(AgentFixture, ServiceTagRecordWithoutALogEntryButNotifiersAreTold) {
  // The flag is set in the session's parameters and in the process's, so the empty log checked
  // below is not just the result of extended entries being off.
  AppParams.LogExtSave = GetAppParams().LogExtSave = true;
  TCapturedLog log;
  int told = 0;
  TErrorNotifier n;
  n.OnEvent = [&](TErrorNotifier&) { ++told; };
  agent->RegisterNotifier(&n);
  // Registering the same notifier again has no effect: one message tells it once, not twice.
  agent->RegisterNotifier(&n);
  agent->AddError_ST({.Writer = &stW,
                      .ErrorKind = errXML_SERVICETAG_PARAMVS_CONTENT_RECID,
                      .LogLevel = llDECISION_MAKING,
                      .MsgPrfx = empNesootv,
                      .CriticalApply = true,
                      .ErrMsg1 = "m1",
                      .ErrMsg2 = "m2",
                      .RowNumIsABS = true,
                      .ErrPosition = "Строка =12(",
                      .RowNumNL1 = 3,
                      .InBlock1 = inBlockPrev,
                      .RowNumNL2 = 4});
  const auto recs = Records(stW.Text());
  ASSERT_EQ(recs.size(), 1u);
  // The enum and bool arguments come out as digits: RowNumIsABS gives "1", inBlockPrev gives "1",
  // and the second block, which was not set, gives "0".
  EXPECT_EQ(recs[0], (std::vector<std::string>{"", std::to_string(ReservedErrors.Items[42].ErrorCode), "0", "0", "m1",
                                               "m2", "1", "Строка =12(", "3", "1", "4", "0", "0"}));
  EXPECT_TRUE(log.Entries.empty());
  EXPECT_EQ(told, 1);
  // The row is read out of the position text, from the digits between "=" and "(": "=12(" gives
  // 12.
  EXPECT_EQ(agent->FSTRowErrCurr, 12);
  // The notifier is a local of this test, and the agent lives on until TearDown at least, so it
  // must not keep the pointer.
  agent->UnregisterNotifier(&n);
}

// The parsers' service-tag seam: the texts come in UTF-8, where the lines
// count from and which block each belongs to become the record's flags.
TEST_F(AgentFixture, AParsersServiceTagFindingShowsTheLinesItRelates) {
  struct Case {
    const char* name;
    bool fromFileStart;
    enumInBlock block1, block2;
    const char *absFlag, *block1Flag, *block2Flag;
  };
  const std::string code = std::to_string(ReservedErrors.Items[errXML_SERVICETAG_PARAMVS_CONTENT_RECID].ErrorCode);
  for (const Case& c : {Case{"from the file's start, first line of the block before", true, inBlockPrev, inBlockCurr,
                             "1", "1", "0"},
                        Case{"in the block, second line of the block before", false, inBlockCurr, inBlockPrev, "0",
                             "0", "1"}}) {
    SCOPED_TRACE(c.name);
    // An agent of its own: the error limit of 1 would keep a second record
    // back.
    TLoggerAgent& a = *logger.AgentNew(&md, &op);
    // The call goes through the interface because AddError_ST of the parser side takes its own
    // argument type and UTF-8 texts, unlike the agent's direct call in the test above.
    IParserAgent& parserSide = a;
    TLogger2File file("", lptControlServiseTags, "KO");
    file.SetBuffWrite(std::make_unique<TMemoryWriter>());
    parserSide.AddError_ST({.Writer = &file,
                            .Kind = errXML_SERVICETAG_PARAMVS_CONTENT_RECID,
                            .Level = llDECISION_MAKING,
                            .Prefix = empNesootv,
                            .Critical = true,
                            .Part1 = "Тег",
                            .Part2 = "m2",
                            .RowFromFileStart = c.fromFileStart,
                            .Position = "Строка =12(",
                            .Row1 = 3,
                            .Block1 = c.block1,
                            .Row2 = 4,
                            .Block2 = c.block2});
    // The records are copied into strings first, because the next line takes the writer away from
    // the file.
    const auto recs = Records(static_cast<TMemoryWriter*>(file.BuffWrite())->Text());
    file.SetBuffWrite(nullptr);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0], (std::vector<std::string>{"", code, "0", "0", Utf8ToCp1251("Тег"), "m2", c.absFlag,
                                                 Utf8ToCp1251("Строка =12("), "3", c.block1Flag, "4", c.block2Flag,
                                                 "0"}));
    EXPECT_EQ(a.FSTRowErrCurr, 12);
    logger.AgentDel(&a);
  }
}

TEST_F(AgentFixture, SeamsHandUtf8TextsThatReachTheRecordsIn1251) {
  IParserAgent& parserSide = *agent;
  parserSide.AddError_KO({.Oper = &op,
                          .DSKO = op.KO[0].get(),
                          .Kind = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                          .Level = llDECISION_MAKING,
                          .Prefix = empNesootv,
                          .ApplyCritical = true,
                          .RowNumber = 7,
                          .Message = "Запись без поля"});
  ILoggerAgentDS& ruleSide = *agent;
  // With eclContinue the call returns normally, so the written record can be read back.
  for (auto& c : agent->ReservedErrorToChange(errDS_VAR_ERROR).Critical) c.Level = eclContinue;
  ruleSide.AddError_DS({.DataSet = *op.DS[0],
                        .Context = *op.DS[0]->Ctx,
                        .ErrorKind = errDS_VAR_ERROR,
                        .LogLevel = llDECISION_MAKING,
                        .MsgPrfx = empNesootv,
                        .CriticalApply = true,
                        .RowNumber = 7,
                        .ErrMessage = "Поле пусто",
                        .ErrMsgAdd1 = "доп. 1",
                        .ErrMsgAdd2 = "доп. 2"});
  const auto ko = Records(koW.Text());
  ASSERT_EQ(ko.size(), 1u);
  // The interface converts the text, whereas the KO helper's direct call writes its bytes as
  // given.
  EXPECT_EQ(ko[0][8], Utf8ToCp1251("Запись без поля"));
  const auto ds = Records(dsW.Text());
  ASSERT_EQ(ds.size(), 1u);
  EXPECT_EQ(ds[0][6], Utf8ToCp1251("Поле пусто"));
  EXPECT_EQ(ds[0][7], Utf8ToCp1251("доп. 1"));
  EXPECT_EQ(ds[0][8], Utf8ToCp1251("доп. 2"));
}

// Starts each test with one variable message written to dsW and its limit spent, so a further Var
// call is held back. Counts of records in these tests include that first one.
class DSMessages : public AgentFixture {
 protected:
  void SetUp() override {
    AgentFixture::SetUp();
    // Record 1 uses up the limit of the variable message.
    Var(1);
    agent->FlushGreyBuffersIfNeed(*op.DS[0], 1, &dsW, &koW, &stW);
  }
  // Registers the variable message for one record. AddError_DS8 takes texts already in the
  // record's encoding and writes them unchanged; ErrMsgAdd2 carries the variable name by which a
  // failing rule can later take the message up.
  void Var(int64_t row) {
    // A new record: the data set forgets the last one's error.
    op.DS[0]->Counters.CurrRecHasError = false;
    op.KO[0]->Pos.RowNumber = row;
    op.Step = ctsControlByDSCalcVAR;
    agent->AddError_DS8({.DataSet = *op.DS[0],
                         .Context = *op.DS[0]->Ctx,
                         .ErrorKind = errDS_VAR_VALUE_METALANG_MASK_GET_PART_DAT,
                         .LogLevel = llDECISION_MAKING,
                         .MsgPrfx = empPredupr,
                         .CriticalApply = true,
                         .RowNumber = row,
                         .ErrMessage = "Маска",
                         .ErrMsgAdd2 = "V1"});
  }
  // Reads the logger's totals, so the tests that need the last record's messages in them call
  // AgentGetInfo first.
  int64_t Count599() {
    return logger.StatsInfos.Message(op.DS[0]->Ctx->StatIndex, errDS_VAR_VALUE_METALANG_MASK_GET_PART_DAT)
        .Prefixes()[empPredupr]
        .Count;
  }
};

// What the record bookkeeping asks before it flushes (most records leave
// nothing, and it then skips the flush): a counted variable message, a
// kept-back text or a record marked by its findings needs the flush, and
// the flush leaves nothing for the next record.
TEST_F(DSMessages, GreyPendingWhileARecordLeftSomethingBehind) {
  EXPECT_FALSE(agent->GreyPending(2));  // record 1 was flushed
  Var(2);
  EXPECT_TRUE(agent->GreyPending(2));
  agent->FlushGreyBuffersIfNeed(*op.DS[0], 2, &dsW, &koW, &stW);
  EXPECT_FALSE(agent->GreyPending(3));
  // The KO kind still has its limit, so this text is written at once and nothing is held back. The
  // record is pending because its finding marked it.
  KO(empNesootv, "within of 3", nullptr, 3);
  EXPECT_TRUE(agent->GreyPending(3));
  agent->FlushGreyBuffersIfNeed(*op.DS[0], 3, &dsW, &koW, &stW);
  // Record 3 spent the KO limit, so both texts of record 4 are kept back, and that alone makes the
  // record pending.
  KO(empNesootv, "grey of 4", nullptr, 4);
  KO(empNesootv, "grey of 4 again", nullptr, 4);
  EXPECT_TRUE(agent->GreyPending(4));
  agent->FlushGreyBuffersIfNeed(*op.DS[0], 4, &dsW, &koW, &stW);
  EXPECT_FALSE(agent->GreyPending(5));
}

TEST_F(DSMessages, VariableMessagesAloneOverTheLimitLeaveNothing) {
  Var(2);
  agent->FlushGreyBuffersIfNeed(*op.DS[0], 2, &dsW, &koW, &stW);
  logger.AgentGetInfo(*agent, true);
  EXPECT_EQ(Records(dsW.Text()).size(), 1u);
  // The message of record 2 is past the limit and no failing rule takes it up, so it is neither
  // written nor counted: the total stays at the 1 from SetUp.
  EXPECT_EQ(Count599(), 1);
}

TEST_F(DSMessages, AFailingRuleUsingTheVariableBringsBothOutInOrder) {
  Var(2);
  TMDOVar v(nullptr);
  v.Id = "V1";
  v.Index = 0;
  v.ExecVarUsage = true;
  v.ExecErrorDS = true;
  TMDORule rule(nullptr);
  rule.ErrorCode = 612;
  rule.Index = 4;
  rule.VarIDOutArr = {true};
  // The rule lists V1, the same name that Var passed in ErrMsgAdd2; this match ties the rule's
  // message to the variable message that is held back.
  rule.AVarsRule = {&v};
  op.Step = ctsControlByDSCalcRULE;
  agent->AddError_DS_RUL8(*op.DS[0], llDECISION_MAKING, 2, rule, *op.DS[0]->Ctx);
  EXPECT_EQ(Records(dsW.Text()).size(), 1u);  // both held back so far
  // The flush settles the pair: the variable message is written before the rule's message, and it
  // is counted now, which takes Count599 from 1 to 2.
  agent->FlushGreyBuffersIfNeed(*op.DS[0], 2, &dsW, &koW, &stW);
  logger.AgentGetInfo(*agent, true);
  const auto recs = Records(dsW.Text());
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[1][6], "Маска");
  EXPECT_EQ(recs[2][1], "612");
  EXPECT_EQ(recs[2][7], "4");    // the rule's index
  EXPECT_EQ(recs[2][11], "V1");  // the variable it took up
  EXPECT_EQ(recs[2][5], "0|2||");
  EXPECT_EQ(Count599(), 2);
}

// A rule message that stops the operation raises with the CFG's texts,
// which are windows-1251: the exception text is UTF-8 throughout, or the
// program log shows question marks in place of the letters.
TEST_F(AgentFixture, StoppingRuleMessageRaisesItsCfgTextsReadable) {
  // Message 613 is added after Start and so has no statistics slot of its own; it borrows the one
  // of 612 below.
  TMDOError& e = op.DS[0]->AddMessage(613, Utf8ToCp1251("Счет без клиента"), eclStopOper);
  e.HintCorrect = Utf8ToCp1251("Проверьте клиента");
  e.StatIndex = op.DS[0]->Errors()->ErrorByCode_Exec(612)->StatIndex;  // a slot the started logger made
  TMDORule rule(nullptr);
  rule.ErrorCode = 613;
  rule.Index = 1;
  op.Step = ctsControlByDSCalcRULE;
  // The exception joins the code, the message text and the hint. The expected string is UTF-8, so
  // a part left in windows-1251 would fail the comparison.
  EXPECT_EQ(ErrorOf([&] { agent->AddError_DS_RUL8(*op.DS[0], llDECISION_MAKING, 2, rule, *op.DS[0]->Ctx); }),
            "Критическая ошибка: 613 - Счет без клиента Проверьте клиента");
}

TEST_F(DSMessages, FieldMessageWithoutAFieldKeepsItsEmptyGroup) {
  op.Step = ctsControlByDS;
  for (auto& c : agent->ReservedErrorToChange(errDS_VAR_ERROR).Critical) c.Level = eclContinue;
  agent->AddError_DS8({.DataSet = *op.DS[0],
                       .Context = *op.DS[0]->Ctx,
                       .ErrorKind = errDS_VAR_ERROR,
                       .LogLevel = llDECISION_MAKING,
                       .MsgPrfx = empNesootv,
                       .CriticalApply = true,
                       .RowNumber = 5,
                       .ErrMessage = "m",
                       .ErrMsgAdd1 = "a1",
                       .ErrMsgAdd2 = "a2"});
  const auto recs = Records(dsW.Text());
  ASSERT_EQ(recs.size(), 2u);
  ASSERT_EQ(recs[1].size(), 20u);
  // The group stays in the record as empty fields, since leaving it out would shift the positions
  // after it and the record would no longer have 20 fields. Index 14 is the exception and holds
  // "0".
  for (int i : {11, 12, 13, 15, 16, 17, 18, 19}) EXPECT_EQ(recs[1][static_cast<size_t>(i)], "") << i;
  EXPECT_EQ(recs[1][10], "DS");
  EXPECT_EQ(recs[1][14], "0");
}

TEST_F(AgentFixture, FieldValuesReachTheLogOnlyWhenAskedUnmasked) {
  AppParams.LogExtSave = GetAppParams().LogExtSave = true;
  SetKind(errDS_VAR_ERROR, eclStopOper, false);
  agent->ReservedErrorToChange(errDS_VAR_ERROR) = ReservedErrors.Items[errDS_VAR_ERROR];
  md.OperationModes().ErrorLimit = 0;
  // The direct calls take windows-1251, so they get the name in that encoding, while AddError_DS
  // below takes it in UTF-8. Both have to end up the same way in the log.
  const std::string name8 = Utf8ToCp1251("Иванов Иван");
  // Takes the same name through six registration calls. The first five do not raise, because
  // critical handling is off or, for KO, the kind is set to continue; the last one is meant to
  // stop the operation.
  auto everyRegistration = [&] {
    agent->AddError_PI({.Writer = &piW,
                        .ErrorKind = errPHYSICAL_INTEGRITY_FILE_NOTACCESS,
                        .LogLevel = llDECISION_MAKING,
                        .MsgPrfx = empNesootv,
                        .CriticalApply = false,
                        .FileName = "f",
                        .ErrMessage = name8});
    agent->AddError_LF({.Writer = &piW,
                        .DataSet = *op.DS[0],
                        .ErrorKind = errLOGICAL_INTEGRITY_FILES_FORMAT,
                        .LogLevel = llDECISION_MAKING,
                        .MsgPrfx = empNesootv,
                        .CriticalApply = false,
                        .FileName = "f",
                        .ErrMessage = name8});
    agent->AddError_LI({.Writer = &piW,
                        .DataSet = *op.DS[0],
                        .ErrorKind = errLOGICAL_INTEGRITY_FILES_FORMAT,
                        .LogLevel = llDECISION_MAKING,
                        .MsgPrfx = empNesootv,
                        .CriticalApply = false,
                        .ErrMessage = name8});
    agent->AddError_ST({.Writer = &stW,
                        .ErrorKind = errDS_VAR_ERROR,
                        .LogLevel = llDECISION_MAKING,
                        .MsgPrfx = empNesootv,
                        .CriticalApply = false,
                        .ErrMsg1 = name8,
                        .RowNumIsABS = true,
                        .RowNumNL1 = 1,
                        .RowNumNL2 = 1});
    KO(empNesootv, name8);
    EXPECT_THROW(agent->AddError_DS({.DataSet = *op.DS[0],
                                     .Context = *op.DS[0]->Ctx,
                                     .ErrorKind = errDS_VAR_ERROR,
                                     .LogLevel = llDECISION_MAKING,
                                     .MsgPrfx = empNesootv,
                                     .CriticalApply = true,
                                     .RowNumber = 7,
                                     .ErrMessage = "Иванов Иван",
                                     .ErrMsgAdd1 = "Иванов Иван"}),
                 EZavekException);
  };
  for (bool undep : {false, true}) {
    SCOPED_TRACE(undep);
    AppParams.LogUndepSave = GetAppParams().LogUndepSave = undep;
    // A new capture for each pass keeps the masked entries apart from the unmasked ones.
    TCapturedLog log;
    everyRegistration();
    // At least one entry for each of the six calls, so the masked pass cannot succeed merely
    // because nothing was logged.
    ASSERT_GE(log.Entries.size(), 6u);
    EXPECT_TRUE(log.Has("останавливается"));
    for (const char* word : {"Иванов", "Иван"}) {
      // Each word is looked for separately, so masking just half of the name would fail. With
      // undep false neither may be found, with undep true both must be.
      EXPECT_EQ(log.Has(word), undep) << word;
      // In both passes the windows-1251 bytes must be absent, because the log holds UTF-8.
      EXPECT_FALSE(log.Has(Utf8ToCp1251(word)));
    }
  }
}

}  // namespace
}  // namespace zavek::testing
