// A whole protocol of one level from a small session: logger files written
// for one operation, small templates in a forms folder, and the run-time
// answers handed in. The report variables, the sections, the appendices the
// sections ask for and the appendix of changed rules are checked through
// what the templates render.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <memory>
#include <optional>
#include <string>

#include "GoldenFile.h"
#include "TestSupport.h"
#include "logging/ErrorsReport.h"
#include "logging/Logger2Read.h"
#include "logging/LoggingFakes.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOInstances.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Seam.h"
#include "reports/ADataSet.h"
#include "reports/Report.h"
#include "reports/ReportStreams.h"
#include "reports/TemplateReport.h"
#include "services/AppParams.h"
#include "services/LibraryLoad.h"

namespace zavek::testing {
namespace {

// Renders whole protocols with TReport from sessions built by hand and checks the files it writes.
// A fixture makes the forms, output and temporary folders, starts the logger on fake operations,
// and supplies the run-time answers through TFakeRunInfo. Tests then run a stage, write log
// records for it, put templates in the forms folder and call Exec, in that order, since records
// need the files a stage leaves and Exec reads everything. Text literals here are UTF-8 while
// templates, data and protocols are windows-1251, so text is converted on the way in and out. The
// error report and the protocol folder are process-wide and are reset after each test.
std::string A(const std::string& utf8) { return Utf8ToCp1251(utf8); }
std::string U(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

// The run-time answers of the session: one record per data set and the
// external data sets of the operation.
class TFakeRunInfo final : public IReportRunInfo {
 public:
  // Looks for a list under the operation's unique identifier and falls back to the common one, so
  // a test with a single operation can fill KOs alone.
  std::vector<TReportKOInfo> DataSetsKO(TLogger2OperInfo& LOI) override {
    auto it = KOsOf.find(LOI.OPI()->UniqueID());
    return it == KOsOf.end() ? KOs : it->second;
  }
  TReportDataSetInfo DataSet(TLogger2OperInfo&, ILoggerDataSet& DS) override {
    auto it = DataSets.find(DS.ModelId());
    // ACCOUNTS is answered from its own record even if the map has an entry for it; other sets
    // come from the map, and unknown ones get Other.
    TReportDataSetInfo info = DS.ModelId() == "ACCOUNTS" ? Accounts : it != DataSets.end() ? it->second : Other;
    // The name is filled in on the copy, so the stored record stays unnamed and can serve several
    // data sets.
    if (info.Name.empty()) info.Name = DS.ModelId();
    return info;
  }
  std::vector<TReportKOInfo> KOs;
  std::map<std::string, std::vector<TReportKOInfo>> KOsOf;  // by operation
  std::map<std::string, TReportDataSetInfo> DataSets;       // by model id
  TReportDataSetInfo Accounts, Other;
};

// Carrier on and the three protocol switches off, so that the effect of an installed application
// object can be told from the answers given without one.
class TFakeApplication final : public IReportApplication {
 public:
  bool IsWorkWithCarrier() override { return true; }
  bool ProtocolNesootvOn() override { return false; }
  bool ProtocolWarnOn() override { return false; }
  bool ProtocolInformOn() override { return false; }
};

class ReportExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the test framework skip the test body, so nothing is rendered
    // without the buffer library.
    ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
    CatalogueForTests();
    std::filesystem::create_directories(Folder.File("forms"));
    std::filesystem::create_directories(Folder.File("out"));
    std::filesystem::create_directories(Folder.File("tmp"));
    // Set before the logger starts, so that its part files are created inside this test's folder.
    logger.SetTempFolder(Folder.File("tmp"));
    SetProtocolFolder(Folder.File("out"));
    op.AddKO("KO", {"/in/a.xml"});
    op.AddDS("ACCOUNTS");
    ops.Ops = {&op};
    // By position: 3 fields, 1 file, physical control off, file name check off, no schemas. Tests
    // change these answers before Exec.
    run.KOs = {{"KO", A("Счета"), 3, 1, false, false, {}}};
    logger.Start(&md, &ops);
    TErrorsReport::FreeInstance();
    // Added under U1, the identifier of the fake operation, so the report can find the operation
    // in the error statistics.
    TErrorsReport::NewInstance().AddOperationData("U1", "");
  }
  void TearDown() override {
    TErrorsReport::FreeInstance();
    SetProtocolFolder("");
  }
  // The operation ran the stage; the records of the part are written after
  // it stopped, as the logger leaves them.
  void RunStage(enumModeControl mc) {
    logger.OperLogStart(&op, mc);
    logger.OperLogStop();
  }
  void WritePart(TLogger2PartType part, const std::string& text) {
    // The part's file must exist already, so RunStage has to come first. An ASSERT here ends this
    // helper but not the test that called it.
    ASSERT_TRUE(WriteLogPart(logger.OperInfo(0), part, text)) << "no file of the part";
  }
  void Template(const std::string& name, const std::string& utf8) {
    // Templates are stored in windows-1251, the encoding in which the protocol is rendered and
    // then read back.
    WriteFileAtomic(Folder.File("forms/" + name), A(utf8));
  }
  std::unique_ptr<TReport> NewReport(enumLogLevel level) {
    auto report = std::make_unique<TReport>(&md);
    report->FormsFolder = Folder.File("forms/");
    // The report keeps a pointer to the fixture's answers, so changes a test makes to them before
    // Exec are seen. The fixture has to outlive the report.
    report->RunInfo = &run;
    report->Init(&logger, level, Folder.File("out/"));
    return report;
  }
  // Renders the level and answers the main protocol's text (UTF-8).
  std::string Protocol(enumLogLevel level) {
    // The temporary report is destroyed at the end of this statement, before its output is read.
    NewReport(level)->Exec();
    return U(ReadWholeFile(Folder.File("out/" + std::string(ReportFileNamePattern(level, rpkMain)))));
  }

  TTempFolder Folder{"exec"};
  // Declared before the metadata, which is constructed from it. Members are destroyed in reverse
  // order, so the logger goes before the operations and metadata it was started with.
  TAppParams AppParams;
  TMDOMetadata md{AppParams};
  TFakeLoggerOperation op{"U1"};
  TFakeOperations ops;
  TLogger2 logger;
  TFakeRunInfo run;
};

// No stage has been run, so the physical control item is absent and the data set section takes
// number 1. The levels write to different file names, so the loop needs no removal in between.
TEST_F(ReportExecTest, WithoutPhysicalControlTheDataSetSectionIsItemOne) {
  Template("logtempl.dat", "L=$LimitsST$;P=$DF_P2PN$;${iif RP_BREAKEXEC then yes} else {no}");
  for (enumLogLevel level : {llDECISION_MAKING, llSPECIFICATION, llDEVELOPER})
    EXPECT_EQ(Protocol(level), "L=False;P=1;no") << static_cast<int>(level);
}

TEST_F(ReportExecTest, PhysicalControlOfADeliveredFileMakesItemTwo) {
  Template("logtempl.dat", "P=$DF_P2PN$ PI=$DF_02_PIExists$");
  RunStage(mcLOGICAL_INTEGRITY_FILES);
  struct Case {
    const char* name;
    int32_t files;
    bool control;
    const char* out;
  };
  // Both conditions are needed for item 2: control switched on and at least one file. Dropping
  // either one gives number 1 and PI=False.
  for (const Case& c : {Case{"control on, a file", 1, true, "P=2 PI=True"},
                        Case{"control on, no file", 0, true, "P=1 PI=False"},
                        Case{"control off", 1, false, "P=1 PI=False"}}) {
    SCOPED_TRACE(c.name);
    run.KOs[0].FileCount = c.files;
    run.KOs[0].PhysicalControl = c.control;
    EXPECT_EQ(Protocol(llSPECIFICATION), c.out);
    // The passes share one level and therefore one file name, so the output is removed to let the
    // next pass start without it.
    std::filesystem::remove(Folder.File("out/ProtocolSP.txt"));
  }
}

TEST_F(ReportExecTest, ReportVariablesComeFromTheSession) {
  Template("logtempl.dat",
           "$PVAR_CREATE_DAY$ $PVAR_CREATE_MONTH$ $PVAR_CREATE_YEAR$ $PVAR_CREATE_TIME$|$SI_KONAME$|$SI_KOREGN$|"
           "$SI_PODRNAME$|$LISTIDSTORAGE$|$ALLFILESTATUS$|$DF_Disable_rule$|$DF_Disable_predupr$|"
           "$DF_Disable_nesootv$|$DF_LimitsError$|$DF_DecisionMaking$|$DF_WorkWithCarrier$|$DF_01_Header$");
  TDateTime finish = 0, time = 0;
  ASSERT_TRUE(TryEncodeDate(2024, 1, 5, finish));
  ASSERT_TRUE(TryEncodeTime(7, 5, 9, 0, time));
  logger.OperationsFinish = ComposeDateTime(finish, time);
  logger.AllFileAvailable = false;
  // A name of blanks counts as unfilled and is rendered as a line of 35 underscores for filling in
  // by hand.
  md.SessionInfo().KOName = "   ";
  md.SessionInfo().KORegN = "1481";
  // The name arrives with XML entities; rendering decodes them and stores the result back in the
  // session information.
  md.SessionInfo().PodrName = A("Отдел &quot;А&quot;");
  md.SessionParams().AppMode = apmZAVEKOLM;
  // No changed rules gives DF_Disable_rule False, while ProtocolWarnOn set to false below gives
  // DF_Disable_predupr True: the variable states the opposite of the switch.
  md.SessionParams().ProtocolRuleChangedCount = 0;
  md.SessionParams().ProtocolWarnOn = false;
  md.SessionParams().UsingVersion = uvDECISION_MAKING;
  md.OperationModes().ErrorLimit = 25;
  // The last seven values follow the template's order: rule False, warnings True, non-conformities
  // False, limit 25, decision making True, carrier False, header True. Carrier is False here
  // because no application object is installed.
  EXPECT_EQ(Protocol(llDECISION_MAKING),
            "05 января 2024 07:05:09|" + std::string(35, '_') + "|1481|Отдел \"А\"|" + std::string(17, '_') +
                "|ЗАКЛЮЧЕНИЕ. Не все файлы доступны.|False|True|False|25|True|False|True");
  EXPECT_EQ(U(md.SessionInfo().PodrName), "Отдел \"А\"") << "the decoded name is kept";
}

TEST_F(ReportExecTest, TheApplicationObjectGivesTheCarrierAndTheSwitches) {
  Template("logtempl.dat", "$DF_WorkWithCarrier$");
  TFakeApplication app;
  // Puts the previous application object back at the end of the scope. The fake is declared
  // earlier, so it is still alive when that happens.
  TScopedInstall<IReportApplication*> installed(&SetReportApplication, &app);
  auto report = NewReport(llDECISION_MAKING);
  report->Exec();
  EXPECT_EQ(ReadWholeFile(Folder.File("out/ProtocolDM.txt")), "True");
  // With every switch off, conclusions and unmarked messages are not shown.
  EXPECT_FALSE(report->ValidateFixedMessage(empZakluch));
  // Non-conformities pass even though ProtocolNesootvOn answers false as well.
  EXPECT_TRUE(report->ValidateFixedMessage(empNesootv));
}

// The error report of the operation a data set belongs to is selected by
// the operation's statistics identifier, under which the session added it,
// not by its unique identifier.
TEST_F(ReportExecTest, TheDataSetsOperationIsSelectedInTheErrorReportByItsRunIdentifier) {
  // Makes the run identifier differ from the unique identifier U1, so the two ways of choosing an
  // entry lead to different results.
  op.RunID = "IDRUN";
  TErrorsReport::FreeInstance();
  TOperationData& mine = TErrorsReport::NewInstance().AddOperationData("IDRUN", "");
  // The entry under the unique identifier exists too and is added last, so neither a lookup by U1
  // nor a leftover from adding would give the expected one.
  TErrorsReport::NewInstance().AddOperationData("U1", "");
  RunStage(mcLOGICAL_INTEGRITY_FILES);
  Template("logtempl.dat", "${for D in ADataSets do [$D.Number$]}");
  Protocol(llSPECIFICATION);
  // Compares addresses, so the very entry must be selected and not one with equal contents.
  // Walking ADataSets in the template is what triggers the selection.
  EXPECT_EQ(TErrorsReport::NewInstance().CurOperData, &mine);
}

TEST_F(ReportExecTest, DataSetsAreGroupedByPresentationWithTheirRequestAndSections) {
  // Three data sets of the operation, listed ЭСД-as-selection, ЭВИ, ЭСД; the
  // protocol shows ЭВИ first, then ЭСД, then ЭСД delivered as a selection.
  op.DS[0]->Tod = todESDasEVI;
  op.AddDS("EVI").Tod = todEVIasEVI;
  op.AddDS("ESD").Tod = todESDasESD;
  // A set of unknown type belongs to none of the three groups and gets no item, so four sets give
  // three items.
  op.AddDS("SKIPPED").Tod = todUNKNOWN;
  run.Accounts.NumClaim = "17";
  run.Accounts.IsESD = true;
  // The missing rows are the sum of rejected, excluded and skipped ones: 2 + 3 + 4 gives the m=9
  // expected for item 3.
  run.Accounts.RowCountBAD = 2;
  run.Accounts.RowCountEXCL = 3;
  run.Accounts.RowCountSKIP = 4;
  run.Accounts.Sections[rsCheckDS] = false;
  // This second external set has the file name check on and the first has it off. One is enough
  // for fn=True in the items, and both names are joined with a comma.
  run.KOs.push_back({"KO2", A("Проводки"), 2, 0, false, true, {}});
  RunStage(mcLOGICAL_INTEGRITY_FILES);
  Template("logtempl.dat",
           "${for D in ADataSets do [$D.Number$:$D.NUMCLAIM$/$D.NUMSUBCLAIM$/$D.DATECLAIM$ "
           "$D.ListNameDSKO$ m=$D.DataDSRowMissingCount$ ds=$D.DF_P2N33_CHECKDS$ fn=$D.IsEVICheckKOFileName$"
           "${iif D.LIESDAsEVI then  $D.LIESDAsEVIMsg$} r=$D.RuleChangedPartNumber$]}");
  const std::string out = Protocol(llSPECIFICATION);
  const std::string none = std::string(8, '_') + "/___/" + std::string(11, '_');
  // ACCOUNTS was added first but comes out third, because the presentation decides the order. The
  // other two use the empty record, so their claim fields become underscores. The rule appendix
  // number appears in the last item alone.
  EXPECT_EQ(out, "[1:" + none + " Счета, Проводки m=0 ds=True fn=True r=]" + "[2:" + none +
                     " Счета, Проводки m=0 ds=True fn=True r=]" +
                     "[3:17/___/" + std::string(11, '_') +
                     " Счета, Проводки m=9 ds=False fn=True НЕСООТВЕТСТВИЕ. Электронный документ (информация) "
                     "предоставлен в составе и форматах, отличных от указанных заявкой на предоставление документов "
                     "(информации), то есть как выборка информации (набор записей). r=1]");
}

// The section asks for the appendix while the main protocol renders and shows its number; the
// appendix itself is then rendered from its own template under that number.
TEST_F(ReportExecTest, LogicalCheckFindingsMakeAnAppendixThatTheSectionNames) {
  RunStage(mcLOGICAL_INTEGRITY_FILES);
  // 4LI: head, data set, field, KO data set, KO field, message.
  WritePart(lptControlLogicalIntegrity, Rec({"10:00:00", "509", "0", "0", "ACCOUNTS", "F1", "KO", "K1", "bad"}) +
                                            Rec({"10:00:01", "509", "0", "2", "OTHER", "F1", "KO", "K1", "not ours"}));
  // The parts loop comes after the data set loop, because the list of appendices fills up as the
  // sections ask for them.
  Template("logtempl.dat",
           "${for D in ADataSets do ${for K in D.ALIDSKOColl do $K.DataSetKoName$ n=$K.CounterErrorN$ "
           "p=$K.PartNumber$;}}${for P in AReportPartsColl do |$P.Number$ $P.NameDS$}");
  Template("logtemplp1.dat", "P1 $AReportPartVars.NUMBER$ ${for K in ALIDSKOColl do $K.DataSetKoID$}");
  auto report = NewReport(llSPECIFICATION);
  report->Exec();
  EXPECT_EQ(U(ReadWholeFile(Folder.File("out/ProtocolSP.txt"))), "Счета n=1 p=1;|1 ACCOUNTS");
  const std::string appendix = Folder.File("out/ProtocolSPP1.txt");
  EXPECT_EQ(ReadWholeFile(appendix), "P1 1 KO");
  EXPECT_EQ(UsedAppendixFiles(*report->ReportParts), std::vector<std::string>{appendix});
}

TEST_F(ReportExecTest, ShownValueRowsAskForAppendicesThatAreDroppedWhenNoRowWasWritten) {
  // The row readers are installed by the logging side; here they yield no
  // row, so both appendices render empty and are deleted.
  SetReportStreamFactory(rskDSKORows, [](TMDSource&) -> TMDSourceIteratorRef { return nullptr; });
  // Factories are installed for the whole process, so they are cleared again after Exec; otherwise
  // later tests would read no rows either.
  SetReportStreamFactory(rskDSRows, [](TMDSource&) -> TMDSourceIteratorRef { return nullptr; });
  RunStage(mcLOGICAL_INTEGRITY_FILES);
  logger.OperInfo(0).FDSKORowCount = 50;
  logger.OperInfo(0).FDSKORowErrCount = 4;
  // Rows to be shown are what ask for the value appendix: 2 here for the external set, and 3 below
  // for the data set.
  logger.OperInfo(0).FDSKORowShowCount = 2;
  run.Accounts.RowCount = 50;
  run.Accounts.RowCountPassControlDSKO = 46;
  run.Accounts.RowErrorCount = 3;
  run.Accounts.RowDSShowCount = 3;
  Template("logtempl.dat", "${for D in ADataSets do ko=$D.DSKOPartNumber$ ds=$D.DSPartNumber$ "
                           "r=$D.RuleChangedPartNumber$}");
  Template("logtemplp2.dat", "P2 $AReportPartVars.ROWSCOUNT$/$AReportPartVars.ROWSERRCOUNT$");
  Template("logtemplp3.dat", "P3 $AReportPartVars.ROWSCOUNT$/$AReportPartVars.ROWSERRCOUNT$");
  auto report = NewReport(llDECISION_MAKING);
  TCapturedLog log;
  report->Exec();
  SetReportStreamFactory(rskDSKORows, {});
  SetReportStreamFactory(rskDSRows, {});
  // Numbers are handed out while the main protocol renders, before it is known that the appendices
  // are empty, so the text keeps 1, 2 and 3.
  EXPECT_EQ(ReadWholeFile(Folder.File("out/ProtocolDM.txt")), "ko=1 ds=2 r=3");
  // Each empty appendix takes its index with it, and the log says so.
  EXPECT_FALSE(IsExistingFile(Folder.File("out/ProtocolDMP1_index.xls")));
  int indexesDeleted = 0;
  // Adds one for an entry holding the full message. Two are expected under the same index name,
  // since the second appendix reuses the number given up by the first.
  for (const auto& e : log.Entries)
    indexesDeleted += e.Text.find("Индексный фaйл приложения к протоколу контроля электронной информации \"" +
                                  Folder.File("out/ProtocolDMP1_index.xls") + "\" был удален, так как он пуст.") !=
                      std::string::npos;
  EXPECT_EQ(indexesDeleted, 2);
  ASSERT_EQ(report->ReportParts->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const auto& part = dynamic_cast<const AReportPart&>(*report->ReportParts->Get(i));
    // A dropped appendix stays in ReportParts and is merely marked, so callers get the files that
    // really exist from UsedAppendixFiles.
    EXPECT_TRUE(part.IsNotUsed) << i;
    EXPECT_EQ(part.FileName, Folder.File("out/ProtocolDMP1.txt")) << "the deleted first gives its number on";
  }
  EXPECT_TRUE(UsedAppendixFiles(*report->ReportParts).empty());
  EXPECT_FALSE(IsExistingFile(Folder.File("out/ProtocolDMP1.txt")));
}

TEST_F(ReportExecTest, RuleChangesGetTheLastAppendixAfterTheMainProtocol) {
  TMDOSessionParams& sp = md.SessionParams();
  sp.AppMode = apmZAVEKTORV;
  sp.ProtocolRuleChangedCount = 3;
  // Neighbouring entries with one heading form a group. The heading is printed for the first rule
  // of the group and left blank after it, and numbering restarts with the next group, giving Пр1,
  // Пр2 and then Пр1.
  sp.ListRuleChanged = {{A("Правила ACCOUNTS"), A("первое")},
                        {A("Правила ACCOUNTS"), A("второе")},
                        {A("Проверки KO"), A("третье")}};
  RunStage(mcLOGICAL_INTEGRITY_FILES);
  // The main protocol names the appendix before it is written, so its number has to be settled
  // during this rendering; with no other appendix asked for, it is 1.
  Template("logtempl.dat", "rule=$DF_Disable_rule$ in ${for D in ADataSets do $D.RuleChangedPartNumber$}");
  Template("logtemplp5.dat",
           "P$AReportPartVars.NUMBER$ n=$AReportPartVars.ALLFILESCONTROLXSD$\r\n"
           "${for R in ARuleChangedColl do [$R.RuleDataSet$|$R.RuleString$]}");
  auto report = NewReport(llDEVELOPER);
  report->Exec();
  EXPECT_EQ(U(ReadWholeFile(Folder.File("out/ProtocolDV.txt"))), "rule=True in 1");
  EXPECT_EQ(U(ReadWholeFile(Folder.File("out/ProtocolDVP1.txt"))),
            "P1 n=3\r\n[Правила ACCOUNTS|Пр1. первое][|Пр2. второе][Проверки KO|Пр1. третье]");
  ASSERT_NE(report->ReportParts, nullptr);
  EXPECT_EQ(UsedAppendixFiles(*report->ReportParts), std::vector<std::string>{Folder.File("out/ProtocolDVP1.txt")});
}

TEST_F(ReportExecTest, FailuresNameTheLevelAndTheStep) {
  Template("logtempl.dat", "x");
  md.SessionParams().ProtocolRuleChangedCount = 1;
  // Occupies the name of the first appendix. An existing file is not overwritten: Exec fails and
  // the old file is named in the message.
  WriteFileAtomic(Folder.File("out/ProtocolSPP1.txt"), "old");
  // The message is built from the outside in, one line each: the level of the protocol, the
  // appendix being made, then the cause.
  EXPECT_EQ(ErrorOf([&] { NewReport(llSPECIFICATION)->Exec(); }),
            "Сбой формирования протокола с уровнем детализации для \"уточнение описаний\".\r\n"
            "Сбой формирования приложения 1.\r\nФайл уже существует \"" +
                Folder.File("out/ProtocolSPP1.txt") + "\".");
  EXPECT_EQ(ReadWholeFile(Folder.File("out/ProtocolSP.txt")), "x") << "the main protocol is written first";

  // Constructed without metadata, so Exec cannot succeed. Just the leading line is checked, since
  // it must name the level whatever the cause.
  TReport unbound;
  unbound.Init(&logger, llDEVELOPER, Folder.File("out/"));
  EXPECT_NE(ErrorOf([&] { unbound.Exec(); }).find("Сбой формирования протокола с уровнем детализации для "
                                                   "\"выявление ошибок ПО\".\r\n"),
            std::string::npos);
}

// The session's own answers: descriptions and file settings from the
// metadata, files and counters from the logger's views.
TEST(ReportRunInfoOfSession, DescriptionsAndFileSettingsComeFromTheMetadata) {
  TAppParams appParams;
  TMDOMetadata md{appParams};
  TMDOFileSetting* fs = md.FileSettings().Add();
  fs->PhysControl = fpcControlOn;
  fs->FileNameTmpl = fntLSOZ;
  // The folder is cut from a schema path and the name is converted: "/schemas/Выписка.xsd" is
  // answered as "Выписка.xsd" in windows-1251.
  fs->XSDFileNames = {"/schemas/Выписка.xsd", "common.xsd"};
  TMDODatasetKO* ko = md.DatasetsKO().Add();
  ko->Id = "KO";
  ko->Name = A("Счета");
  // The setting belongs to the metadata's collection and the external set refers to it. KO2 gets
  // none, so its physical control and file name check are both answered as off.
  ko->FileSetting = fs;
  ko->Fields().Add();
  TMDODatasetKO* plain = md.DatasetsKO().Add();
  plain->Id = "KO2";
  TMDODataset* ds = md.Datasets().Add();
  ds->Id = "ACCOUNTS";
  ds->Name = A("Счета клиентов");
  ds->TypeDataset = tdEVI;
  ds->RequestInfo().Numb = "12";
  ds->RequestInfo().PointNumb = "3";

  TFakeLoggerOperation op("U1");
  op.AddKO("KO", {"/in/a.txt", "/in/b.txt"});
  op.AddKO("KO2", {});
  // An identifier missing from the metadata. It must still give an entry, since leaving it out
  // would hide files the operation really read.
  op.AddKO("UNKNOWN", {"/in/c.txt"});
  op.AddDS("ACCOUNTS").Counters.RowDSShowCount = 4;
  TLogger2 logger;
  TLogger2OperInfo loi;
  // The view is bound to the operation directly, without starting the logger, because these
  // answers need no log files.
  loi.Init(&logger, &op);
  TReportRunInfoOfSession run(&md);

  const std::vector<TReportKOInfo> kos = run.DataSetsKO(loi);
  ASSERT_EQ(kos.size(), 3u);
  EXPECT_EQ(U(kos[0].Name), "Счета");
  EXPECT_EQ(kos[0].FieldsCount, 1);
  EXPECT_EQ(kos[0].FileCount, 2);
  EXPECT_TRUE(kos[0].PhysicalControl);
  EXPECT_TRUE(kos[0].CheckFileName);
  EXPECT_EQ(kos[0].XSDSchemes, (std::vector<std::string>{A("Выписка.xsd"), "common.xsd"}));
  EXPECT_FALSE(kos[1].PhysicalControl || kos[1].CheckFileName) << "no file setting";
  EXPECT_EQ(kos[2].Name, "") << "a set the metadata does not describe keeps its id alone";
  EXPECT_EQ(kos[2].FieldsCount, 2) << "the fields the logger knows";

  const TReportDataSetInfo info = run.DataSet(loi, *op.DS[0]);
  EXPECT_EQ(U(info.Name), "Счета клиентов");
  EXPECT_TRUE(info.IsEVI);
  EXPECT_FALSE(info.IsESD);
  EXPECT_EQ(info.NumClaim, "12");
  EXPECT_EQ(info.NumSubClaim, "3");
  // Comes from the logger's counters for the data set, unlike the names and claim numbers above,
  // which come from the metadata.
  EXPECT_EQ(info.RowDSShowCount, 4);
  for (bool on : info.Sections) EXPECT_TRUE(on) << "every section starts on";
}

// ---- A whole session rendered with the carried templates

// Times of day and dates that a protocol takes from the clock become fixed
// texts, so that a rendering compares with its golden file.
std::string MaskClock(const std::string& text) {
  // Compiled once and reused for later calls. "05.01.2024 07:05:09" becomes "dd.mm.yyyy hh:nn:ss",
  // which has the same length, so the layout of a line is kept. Fixed dates such as a claim date
  // are masked as well.
  static const std::regex time("[0-9]{2}:[0-9]{2}:[0-9]{2}"), date("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}");
  return std::regex_replace(std::regex_replace(text, time, "hh:nn:ss"), date, "dd.mm.yyyy");
}

// Builds a moment in January 2024, so the session's start and finish times differ from one another
// by known amounts.
TDateTime At(int day, int hour, int minute, int second) {
  TDateTime d = 0, t = 0;
  EXPECT_TRUE(TryEncodeDate(2024, 1, day, d));
  EXPECT_TRUE(TryEncodeTime(hour, minute, second, 0, t));
  return ComposeDateTime(d, t);
}

// Two operations: a selection of records (ЭВИ) read from a text file and an
// electronic document (ЭСД) read from an XML file, each with findings of the
// physical check, the logical check of files and of descriptions, and value
// findings of every prefix; one rule was switched off for the session.
class ReportGoldenSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
    CatalogueForTests();
    for (const char* dir : {"forms", "out", "tmp"}) std::filesystem::create_directories(Folder.File(dir));
    // Restores the program's own templates from its resources, so these tests render the real
    // forms. The forms folder has to exist first.
    for (enumReportPartKinds kind : {rpkMain, rpkPart1, rpkPart2, rpkPart3, rpkPart4, rpkPart5})
      ASSERT_TRUE(RestoreFileFromResource(Folder.File("forms/" + std::string(ReportTemplateName(kind)))));
    // The service-tag findings come from their own reader; this session
    // has none.
    streams.emplace(std::initializer_list<TReportStreamsScope::TOwn>{
        {rskSTFiles, [](TMDSource&) -> TMDSourceIteratorRef { return nullptr; }}});
    logger.SetTempFolder(Folder.File("tmp"));
    SetProtocolFolder(Folder.File("out"));

    evi.AddKO("ACC_KO", {"/in/acc.txt"});
    evi.AddDS("ACCOUNTS").Tod = todEVIasEVI;
    esd.AddKO("DOC_KO", {"/in/doc.xml"});
    esd.AddDS("DOC").Tod = todESDasESD;
    ops.Ops = {&evi, &esd};
    // Answers are keyed by operation here because the two operations have different external sets,
    // and a common list would give both the same one.
    run.KOsOf["E1"] = {{"ACC_KO", A("Счета клиентов"), 4, 1, true, true, {}}};
    run.KOsOf["E2"] = {{"DOC_KO", A("Выписка"), 6, 1, true, false, {"doc.xsd"}}};
    run.Accounts = {A("Счета"), true, false, "12", "3", "10.12.2023", 120, 2, 1, 0, 113, 110, 3, 0, {}};
    // The empty braces at the end of the record above set the section switches to false, so they
    // are turned on explicitly.
    run.Accounts.Sections.fill(true);
    run.DataSets["DOC"] = {A("Выписка по счету"), false, true, "", "", "", 40, 0, 0, 0, 40, 40, 0, 0, {}};
    run.DataSets["DOC"].Sections.fill(true);

    TMDOSessionInfo& si = md.SessionInfo();
    si.KOName = A("ООО «Ромашка»");
    si.KORegN = "1481";
    si.FilNumb = "0001";
    si.PodrName = A("Отдел &quot;контроля&quot;");
    TMDOSessionParams& sp = md.SessionParams();
    sp.UsingVersion = uvSPECIFICATION;
    sp.AppMode = apmZAVEKOLM;
    // Has to agree with the list below, which holds one rule.
    sp.ProtocolRuleChangedCount = 1;
    sp.ListRuleChanged = {{A("ACCOUNTS: правила"), A("Правило R2 «Сумма не отрицательна» отключено.")}};
    md.OperationModes().ErrorLimit = 10;

    // The logger must be started before stages are run and before OperInfo is used, since both
    // work on the operations it is given here.
    logger.Start(&md, &ops);
    TErrorsReport::FreeInstance();
    TErrorsReport::NewInstance().AddOperationData("E1", "");
    TErrorsReport::NewInstance().AddOperationData("E2", "");
    for (TFakeLoggerOperation* op : {&evi, &esd})
      for (enumModeControl mc : {mcPHYSICAL_INTEGRITY_FILES, mcLOGICAL_INTEGRITY_FILES}) {
        // Running the stage leaves the part files that WriteRecords writes to. Both stages are run
        // for both operations.
        logger.OperLogStart(op, mc);
        logger.OperLogStop();
      }
    // Clock values taken from the run are overwritten with fixed ones, so that durations derived
    // from them do not vary between runs.
    logger.HashSummCalcStart = At(5, 7, 0, 1);
    logger.HashSummCalcFinish = At(5, 7, 0, 4);
    logger.OperationsStart = At(5, 7, 0, 5);
    logger.OperationsFinish = At(5, 7, 5, 9);
    for (int32_t i = 0; i < 2; ++i) {
      TLogger2OperInfo& loi = logger.OperInfo(i);
      // The second operation is shifted by two minutes: 07:01:00 to 07:02:00 for the first and
      // 07:03:00 to 07:04:00 for the second, both inside the session's 07:00:05 to 07:05:09.
      loi.OperationStart = At(5, 7, 1 + 2 * i, 0);
      loi.OperationFinish = At(5, 7, 2 + 2 * i, 0);
      loi.LogicalIntegrityFilesStart = At(5, 7, 1 + 2 * i, 10);
      loi.LogicalIntegrityFilesFinish = At(5, 7, 1 + 2 * i, 12);
      loi.LogicalIntegrityStart = At(5, 7, 1 + 2 * i, 20);
    }
    // Comes last because it needs the part files and the error report entries created above.
    WriteRecords();
  }
  void TearDown() override {
    // Ends the scope of the stream factories here, so the one installed in SetUp does not stay for
    // later tests.
    streams.reset();
    TErrorsReport::FreeInstance();
    SetProtocolFolder("");
  }
  std::optional<TReportStreamsScope> streams;

  void Write(int32_t op, TLogger2PartType part, const std::string& text) {
    ASSERT_TRUE(WriteLogPart(logger.OperInfo(op), part, text)) << "no file of the part";
  }
  // Counts one message of the part with the prefix in the statistics entry.
  void Count(int32_t statIndex, TLogger2PartType part, enumErrorMsgPrefix prefix, int times) {
    // Checked first, because the index is used right below to reach into the statistics.
    ASSERT_GE(statIndex, 0);
    auto& errors = logger.StatsInfos.Stat02InfoByIndex(statIndex).Errors;
    // Takes the first message of the part that is in the error state; its position in the list is
    // the index the counter call needs.
    for (size_t i = 0; i < errors.size(); ++i)
      if (errors[i]->L2PartType == part && errors[i]->ErrorState == esError) {
        for (int k = 0; k < times; ++k)
          logger.StatsInfos.Stat02InfoCalc(statIndex, static_cast<int32_t>(i), prefix, false, k + 1);
        return;
      }
    // Reached only when no message matched, since a match returns from the loop.
    FAIL() << "no message of the part";
  }

  void WriteRecords() {
    const std::string group = Code(errLOGICAL_INTEGRITY_FILES_FILEGROUP);
    const std::string info = Code(errLOGICAL_INTEGRITY_FILES_FILEINFO);
    // 1PI: head (time, code, level, prefix), file, carrier, unique carrier,
    // message; prefix 6 is unmarked, 4 a conclusion.
    Write(0, lptControlPhysicalIntegrityFiles,
          Rec({"", "501", "0", "6", "/in/acc.txt", "", "", A("Контрольная сумма вычислена.")}) +
              Rec({"", "502", "0", "2", "/in/acc.txt", "", "", A("Дата изменения файла позже даты заявки.")}));
    Write(1, lptControlPhysicalIntegrityFiles,
          Rec({"", "501", "0", "6", "/in/doc.xml", "", "", A("Контрольная сумма вычислена.")}) +
              Rec({"", "503", "2", "0", "/in/doc.xml", "", "", A("Размер файла меньше ожидаемого (сведения разработчика).")}));
    // 2LF: head, data set number, file, message.
    Write(0, lptControlLogicalIntegrityFiles,
          Rec({"", group, "0", "6", "1", "", A("Группа файлов «Счета»")}) +
              Rec({"", info, "0", "6", "1", "/in/acc.txt", A("Файл «acc.txt», записей: 120")}) +
              Rec({"", "509", "0", "2", "1", "/in/acc.txt", A("Имя файла не соответствует маске.")}));
    // The first record stands before a group record. Findings are listed under the group opened
    // before them, so this one has no place, as its text says.
    Write(1, lptControlLogicalIntegrityFiles,
          Rec({"", "509", "0", "0", "1", "", A("Сообщение до первой группы не выводится.")}) +
              Rec({"", group, "0", "6", "1", "", A("Группа файлов «Выписка»")}) +
              Rec({"", info, "0", "6", "1", "/in/doc.xml", A("Файл «doc.xml», размер 2048 байт")}));
    // 4LI: head, data set, field, KO data set, KO field, message.
    Write(0, lptControlLogicalIntegrity,
          Rec({"07:01:21", "509", "0", "0", "ACCOUNTS", "SUMMA", "ACC_KO", "SUM", A("Тип реквизита не совпадает.")}) +
              Rec({"07:01:22", "509", "0", "1", "ACCOUNTS", "SUMMA", "ACC_KO", "SUM", A("Длина реквизита превышена.")}) +
              Rec({"07:01:23", "509", "0", "2", "ACCOUNTS", "DATE", "ACC_KO", "DT", A("Формат даты отличается.")}) +
              Rec({"07:01:24", "509", "1", "3", "ACCOUNTS", "", "ACC_KO", "", A("Порядок реквизитов изменен.")}) +
              Rec({"07:01:25", "509", "2", "5", "ACCOUNTS", "", "", "", A("Сведения для разработчика.")}));
    // Value findings of every prefix; two rows of the external set are
    // shown, so its appendix gets the count of rows it lists patched in.
    for (enumErrorMsgPrefix p : {empNesootvS, empNesootv, empPreduprS, empPredupr, empInformation}) {
      // The count is the prefix's number plus one, so none is zero and the prefixes differ from
      // each other; a mix-up between two of them would change the golden file.
      Count(evi.StatIndex(), lptControlByKO, p, 1 + static_cast<int>(p));
      Count(evi.DS[0]->Ctx->StatIndex, lptControlByDS, p, 1);
    }
    // 5KO: head, row, field, value, message and the file code.
    auto ko = [](const char* row, const char* field, const std::string& msg) {
      // The value is derived from the field name, for example "vSUM" for SUM, and stays empty for
      // a record about the whole row.
      return Rec({"", "1", "0", "0", row, field, field[0] ? "v" + std::string(field) : "", "", msg, "", "", "", "0",
                  "", "", "0"});
    };
    // The records name their file by a code, 0 here, so the list of file names has to be filled
    // before they are read.
    logger.OperInfo(0).FileNameKOListFill();
    // Collection[0] is the entry of E1, the first one added. The records below carry error code 1,
    // which is registered here for them.
    TErrorsReport::NewInstance().Collection[0]->AddError(1, "", "", empNesootv);
    // Three records on two rows, 7 and 9, which is why the number of shown rows is set to 2 below.
    Write(0, lptControlByKO,
          ko("7", "", A("Запись не прошла контроль.")) + ko("7", "SUM", A("Сумма отрицательна.")) +
              ko("9", "DT", A("Дата вне периода.")));
    TLogger2OperInfo& loi = logger.OperInfo(0);
    // Equals the 120 rows given for the data set in SetUp, so the external set and the data set
    // tell one story.
    loi.FDSKORowCount = 120;
    loi.FDSKORowErrCount = 7;
    loi.FDSKORowShowCount = 2;
    logger.OperInfo(1).FDSKORowCount = 40;
  }

  TTempFolder Folder{"golden"};
  TAppParams AppParams;
  TMDOMetadata md{AppParams};
  TFakeLoggerOperation evi{"E1"}, esd{"E2", toCONV, 2};
  TFakeOperations ops;
  TLogger2 logger;
  TFakeRunInfo run;
};

TEST_F(ReportGoldenSession, ProtocolsOfTheThreeLevelsEqualTheGoldenFiles) {
  for (enumLogLevel level : {llDECISION_MAKING, llSPECIFICATION, llDEVELOPER}) {
    const std::string code(enumLogLevelInfos[level].Code);
    SCOPED_TRACE(code);
    // A new report is made for each level, while the logger and the answers are shared, so
    // rendering one level must not use up what the next needs.
    TReport report(&md);
    report.FormsFolder = Folder.File("forms/");
    report.RunInfo = &run;
    report.Init(&logger, level, Folder.File("out/"));
    report.Exec();
    std::vector<std::string> files = {report.ReportFName()};
    // Appendices that came out empty are not in this list, so a golden file is needed just for
    // those that were kept.
    for (const std::string& f : UsedAppendixFiles(*report.ReportParts)) files.push_back(f);
    // Golden files are found by the bare file name, because the output folder is a temporary one.
    // The clock is masked before comparing.
    for (const std::string& f : files) ExpectGoldenBytes("reports/session/" + ExtractFileName(f), MaskClock(ReadWholeFile(f)));
  }
  // The external set's appendix lists two rows and says so in the line
  // patched after rendering, which keeps its length.
  const std::string values = Cp1251ToUtf8(ReadWholeFile(Folder.File("out/ProtocolDMP2.txt")));
  // The 2 stands for rows 7 and 9. The blanks before the line end are the padding that keeps the
  // length the same whatever number is put in.
  EXPECT_NE(values.find("Сведения о выявленных несоответствиях в части 2 записей приведены ниже.                    \r\n"),
            std::string::npos)
      << values;
  // The golden set: each level's protocol, its logical-check appendix, the
  // external set's value appendix and the appendix of changed rules.
  EXPECT_EQ(std::filesystem::exists(Folder.File("out/ProtocolDMP2.txt")), true);
}

}  // namespace
}  // namespace zavek::testing
