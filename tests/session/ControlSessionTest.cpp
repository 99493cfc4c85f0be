#include "session/ControlSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionFakes.h"
#include "logging/Logger2OperInfo.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDOOperationModes.h"
#include "parsing/ParserSeams.h"
#include "datafiles/BufferLibrary.h"
#include "passes/FileBufferManagersWork.h"

namespace zavek::testing {
namespace {

using ControlSession = SessionRig;

// A significant finding about a record of the operation's first external
// set, registered the way its parser does.
void AddSignificantFinding(IParserAgent& Agent, TMDEOperation& Op, int64_t Row) {
  Agent.AddError_KO({.Oper = &Op,
                     .DSKO = Op.DataSetsKO().Items(0),
                     .Kind = errDSKO_SIGNIFICANT_FORMAT_VIOLATION,
                     .Level = llDECISION_MAKING,
                     .Prefix = empNesootvS,
                     .RowNumber = Row,
                     .Message = "сбой"});
}

TEST_F(ControlSession, UnwritableOutputFolderEndsTheSessionBeforeTheLogger) {
  WriteFileAtomic(dir.File("plain"), "not a folder");
  run.Folders().SetOutput(dir.File("plain") + "/");
  std::vector<std::string> dialogs;
  services.ShowError = [&](const std::string& caption, const std::string& text) {
    dialogs.push_back(caption + "|" + text);
  };
  tambrix.FSessionWorkTime = 1234;
  const std::string log = Run();
  const std::string text = "Указанный для вывода файлов сеанса контроля каталог недоступен для чтения и(или) записи.";
  EXPECT_TRUE(Contains(log, "ОШИБКА: MER_00014 - " + text + "\r\n")) << log;
  EXPECT_EQ(dialogs, (std::vector<std::string>{"Ошибка|" + text}));
  EXPECT_TRUE(result) << "the session start still succeeds";
  EXPECT_TRUE(Contains(tambrix.FSessionErrInfo, "MER_00014 - " + text)) << "but the session says it did not run";
  EXPECT_EQ(tambrix.FSessionWorkTime, 1234u);
  EXPECT_EQ(logger.OperInfoCount(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("L2"))) << "no logger file";
  EXPECT_EQ(integrity.Physical, 0);
  EXPECT_EQ(run.LogicControlStatus().load(), soLCPrepare);
}

// Neither the session folder nor the database connection test stops the
// session start, but a failure of either is not lost: it reaches the program
// log with the system's own message below the step that failed.
TEST_F(ControlSession, FailuresOfTheSessionFolderAndTheConnectionTestReachTheLog) {
  // A CFG that is gone before it could be copied into the session folder.
  tambrix.SetFileNameLoaded(dir.File("gone.cfg"));
  std::string log = Run();
  EXPECT_TRUE(Contains(log, "Сбой подготовки сеансового каталога в TMetadataTAMBRIX.SessionStart().\r\n")) << log;
  EXPECT_TRUE(Contains(log, "No such file or directory")) << "the system's message: " << log;
  EXPECT_TRUE(result) << "the session still ran";

  // A database that cannot be reached.
  tambrix.SetFileNameLoaded("");
  MD().DBWriteInfo().SetMetaDB_XML("db.xml");
  struct TSeamScope {
    TSeamScope() {
      SetDBWriteSeam(
          {[](TMDODBWriteInfo&, TDbConnectionState&) -> bool { throw Exception("нет связи с сервером"); }, {}});
    }
    ~TSeamScope() { SetDBWriteSeam({}); }
  } seam;
  log = Run();
  EXPECT_TRUE(Contains(log,
                       "Сбой проверки подключения к базе данных в TMetadataTAMBRIX.SessionStart().\r\n"
                       "нет связи с сервером"))
      << log;
  EXPECT_FALSE(run.DBConnection().Connected());
  EXPECT_TRUE(result);
}

// A session tells its stages to the services of its own run: another run of
// the process (a second client's of the automation server) hears none of
// them.
TEST_F(ControlSession, TellsItsStagesToItsOwnRunsServicesAlone) {
  std::vector<uint8_t> stages, others;
  services.OnStage = [&](uint8_t Stage) { stages.push_back(Stage); };
  TTestRun other{TSessionServices{}, nullptr};
  other.Services().OnStage = [&](uint8_t Stage) { others.push_back(Stage); };
  Run();
  ASSERT_TRUE(result);
  ASSERT_FALSE(stages.empty());
  EXPECT_EQ(stages.front(), soLCPrepare);
  EXPECT_EQ(stages.back(), soLCProtStop);
  EXPECT_TRUE(others.empty());
}

TEST(SessionServicesTest, AnUnattendedSessionShowsItselfWithoutAWindow) {
  const std::shared_ptr<ISessionShow> show = SessionServicesDefaults().SilentShowNew();
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->GetSessionShowMode(), ssmNo);
}

TEST_F(ControlSession, AnExternalSetWithoutFilesMakesItsOperationNotExecutable) {
  // Operation 1 gets a second external set without files; operation 2 loses
  // the files of its only set.
  Ops().Items(0)->DataSetsKO().Add();
  Ops().Items(1)->DataSetsKO().Items(0)->Files.Init();
  TOperationMetadata runner(tambrix, run);
  runner.OperationsCanExecCalc_BeforeStart();
  EXPECT_FALSE(Ops().Items(0)->CanExec());
  EXPECT_FALSE(Ops().Items(1)->CanExec());
  EXPECT_TRUE(Ops().Items(2)->CanExec());
  EXPECT_EQ(runner.OperationsCanExecCount(), 1);
}

TEST_F(ControlSession, ABreakInThePhysicalStageSkipsItsFinishButNotTheOtherStages) {
  show->BreakAfter = 1;  // the poll after the first operation's check
  const std::string log = Run();
  EXPECT_TRUE(Contains(log, "Контроль физической целостности файлов. СТАРТ. ")) << log;
  EXPECT_FALSE(Contains(log, "Контроль физической целостности файлов. ФИНИШ."));
  EXPECT_EQ(integrity.Physical, 1);
  EXPECT_EQ(integrity.Unknown, 0);
  EXPECT_TRUE(Contains(log, "Контроль формата файлов, формата наименований файлов и состава параметров в "
                            "наименованиях файлов набора данных \"Клиенты\". СТАРТ. "));
  EXPECT_EQ(integrity.LogicalFiles, 3);
  EXPECT_EQ(integrity.Logical, 3);
  // The display's break ends the stage only; the session's own break is not set.
  EXPECT_TRUE(Contains(log, "Выполнение сеанса контроля завершено. "));
}

TEST_F(ControlSession, ASessionStopOfTheFileStageLeavesEveryDataFileUnparsed) {
  struct Case {
    const char* name;
    bool staleStop, stopInFileStage;
    size_t runs;
  };
  const Case cases[] = {
      {"stop found by the file stage", false, true, 0},
      {"a stop of the previous session is cleared", true, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs.Runs.clear();
    integrity.Logical = 0;
    integrity.Stop = c.staleStop;
    integrity.StopInFileStage = c.stopInFileStage;
    for (int32_t i = 0; i < Ops().Count(); ++i) Ops().Items(i)->SetCanExec(true);
    Run();
    EXPECT_EQ(integrity.Logical, 3) << "the descriptions are still checked";
    EXPECT_EQ(runs.Runs.size(), c.runs);
  }
}

TEST_F(ControlSession, AUserBreakOfTheSessionSkipsTheProtocols) {
  runs.OnSimple = [&](TMDEOperation&) { MD().SessionParams().BreakExecSns = true; };
  const std::string log = Run();
  EXPECT_FALSE(Contains(log, "ФОРМИРОВАНИЕ ПРОТОКОЛОВ"));
  EXPECT_TRUE(Contains(log, "Выполнение сеанса контроля ПРЕРВАНО пользователем!"));
  EXPECT_FALSE(result);
  EXPECT_EQ(run.LogicControlStatus().load(), soLCDone);
  EXPECT_FALSE(MD().SessionParams().BreakExecSns) << "cleared after the session";
}

// While the protocols are made, the window's wait animation says so, and
// stops once they are there.
TEST_F(ControlSession, TheProtocolsAreMadeUnderTheWaitAnimation) {
  std::vector<std::string> captions;
  services.WaitAnimation = [&](const std::string& Caption) { captions.push_back(Caption); };
  const std::string log = Run();
  EXPECT_TRUE(Contains(log, "ФОРМИРОВАНИЕ ПРОТОКОЛОВ"));
  EXPECT_EQ(captions, (std::vector<std::string>{"Идёт формирование протоколов...", ""}));
}

// A stop signal of a batch run that comes after the run's own check but
// before the session has begun sets the session's break while nothing runs:
// the session holds it and stops as on a stop while it runs, where it cleared
// the break, ran to its end and made its protocols.
TEST_F(ControlSession, AStopAskedWhileTheSessionIsPreparedBreaksItAtItsStart) {
  MD().SessionParams().BreakSession();
  const std::string log = Run();
  EXPECT_EQ(integrity.Physical, 0) << "the physical stage sees the session's break, not only the display's";
  EXPECT_FALSE(Contains(log, "Контроль физической целостности файлов. ФИНИШ."));
  EXPECT_LE(runs.Runs.size(), 1u) << "no operation after the first starts";
  EXPECT_FALSE(Contains(log, "ФОРМИРОВАНИЕ ПРОТОКОЛОВ"));
  EXPECT_TRUE(Contains(log, "Выполнение сеанса контроля ПРЕРВАНО пользователем!")) << log;
  EXPECT_FALSE(result);
  EXPECT_FALSE(MD().SessionParams().BreakExecSns) << "cleared after the session";
}

TEST_F(ControlSession, TheErrorLimitNamesTheMessagesShown) {
  struct Case {
    int64_t limit;
    const char* line;
  };
  for (const Case& c : {Case{0, "Установлен параметр протоколирования \"Показывать все сообщения каждого вида\""},
                        Case{50, "Установлен параметр протоколирования \"Показывать 50 сообщений каждого вида\""}}) {
    SCOPED_TRACE(c.limit);
    MD().OperationModes().ErrorLimit = c.limit;
    EXPECT_TRUE(Contains(Run(), c.line));
  }
}

TEST_F(ControlSession, ACriticalErrorEndsOnlyItsOperation) {
  int n = 0;
  runs.OnSimple = [&](TMDEOperation&) {
    if (++n == 2) throw EZavekException("Критическая ошибка: 77 - Стоп");
  };
  const std::string log = Run();
  EXPECT_EQ(runs.Runs, (std::vector<std::string>{"simple", "simple", "simple"})) << "the third operation runs";
  EXPECT_TRUE(Contains(log, "Сбой операции Конвертация.\r\nКритическая ошибка: 77 - Стоп")) << log;
  EXPECT_EQ(Ops().CurExecOper, 3);
  EXPECT_TRUE(show->Has("Status1:Всего выполнено операций: 3"));
  // Two operations reach their finish line, the failed one does not.
  size_t finishes = 0;
  for (size_t p = 0; (p = log.find("Операция КОНВ. ФИНИШ.", p)) != std::string::npos; ++p) ++finishes;
  EXPECT_EQ(finishes, 2u);
  EXPECT_TRUE(Contains(log, "ПРОТОКОЛЫ СФОРМИРОВАНЫ."));
  EXPECT_TRUE(Contains(log, "Выполнение сеанса контроля завершено. "));
  EXPECT_EQ(run.LogicControlStatus().load(), soLCProtStop);
  EXPECT_TRUE(result);
}

// Two runs in one process: the stage a session reaches is its own run's,
// and the other run keeps the stage its own session left.
TEST_F(ControlSession, EachRunFollowsTheStageOfItsOwnSession) {
  TTestRun other{TSessionServices{}, &logger};
  other.LogicControlStatus() = soLCExecute;
  Run();
  EXPECT_EQ(run.LogicControlStatus().load(), soLCProtStop);
  EXPECT_EQ(other.LogicControlStatus().load(), soLCExecute);
}

// A reader an operation's pass leaves in the process-wide pool (a pass that
// never took its reader back, or one that failed) is freed when the
// operation ends, whether it ended well or not: each operation starts with
// an empty pool, and no delivered file stays mapped after the session.
TEST_F(ControlSession, EveryOperationEndsWithTheFileReadersFreed) {
  TFileBufferManagersWork& pool = FileBufferManagers();
  std::vector<int32_t> heldAtStart;
  runs.OnSimple = [&](TMDEOperation& op) {
    heldAtStart.push_back(pool.Count());
    pool.ItemAdd(NewFileBufferManager(op.DataSetsKO().Items(0)->Files.FileOSNamesAsStr(), fbomRead));
    if (heldAtStart.size() == 2) throw EZavekException("Критическая ошибка: 77 - Стоп");
  };
  const std::string log = Run();
  EXPECT_EQ(heldAtStart, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(pool.Count(), 0);
  size_t freed = 0;
  for (size_t p = 0; (p = log.find("Выполнено освобождение BuffMan-ов.", p)) != std::string::npos; ++p) ++freed;
  EXPECT_EQ(freed, 3u) << log;
  pool.Reset();
}

TEST_F(ControlSession, AnOtherFailureEndsTheSessionWithTheDeveloperBlock) {
  runs.OnSimple = [&](TMDEOperation&) { throw Exception("диск"); };
  const std::string log = Run();
  EXPECT_EQ(runs.Runs.size(), 1u);
  EXPECT_TRUE(Contains(tambrix.FSessionErrInfo,
                       "TOperationMetadata.OperationsRun: ОШИБКА: MER_00001 - Обнаружена программная ошибка.\r\n"
                       "Сбой выполнения операции \"Конвертация\" в TOperationRun.Run().\r\n"
                       "Сбой выполнения однопоточных расчетов TOperationRun.RunSimple().\r\nдиск"))
      << tambrix.FSessionErrInfo;
  EXPECT_TRUE(MD().SessionParams().ErrLogicalControl);
  EXPECT_FALSE(Contains(log, "ПРОТОКОЛЫ СФОРМИРОВАНЫ."));
}

// A table protocol that fails with a database command's failure.
class TFailingTableReport final : public ISessionTableReport {
 public:
  void MakeReport(TMDEDataSet&) override { throw ESQLBDException("нет связи"); }
};

TEST_F(ControlSession, DatabaseFailuresEndTheSessionAndReachTheApplication) {
  TFakeApplication app;
  services.Application = &app;
  TFailingTableReport tables;
  services.TableReport = &tables;
  const std::string log = Run();
  EXPECT_EQ(app.DBErrors, (std::vector<std::string>{"нет связи|ESQLBDException"}));
  EXPECT_FALSE(Contains(log, "ФОРМИРОВАНИЕ ПРОТОКОЛОВ"));
  EXPECT_EQ(logger.FMode, l2mStop) << "the logger does not outlive the session's views";
  EXPECT_EQ(app.Terminated, 0);
  // The session has failed, under the database's text: no program error.
  EXPECT_EQ(app.Statuses.back(), sasSessionFailed);
  EXPECT_EQ(run.LogicControlStatus().load(), soLCUnknown);
  EXPECT_EQ(tambrix.FSessionErrInfo, "TOperationMetadata.OperationsRun: нет связи");
  EXPECT_FALSE(Contains(log, "MER_00001"));
  EXPECT_TRUE(MD().SessionParams().ErrLogicalControl);

  // The pipeline lets a structure failure through; it ends the session start.
  services.TableReport = nullptr;
  app.DBErrors.clear();
  run.Params().MThreadsOFF = false;
  runs.OnThreads = [] { throw EDBStructureError("нет таблицы"); };
  Run();
  EXPECT_FALSE(result);
  EXPECT_EQ(app.DBErrors, (std::vector<std::string>{"нет таблицы|EDBStructureError"}));
  EXPECT_EQ(app.Statuses.back(), sasDBStructure);
  EXPECT_EQ(run.LogicControlStatus().load(), soLCUnknown);
}

TEST_F(ControlSession, InputFilesAreCopiedOnlyInTheControlModeWithoutSignificantFindings) {
  struct Case {
    const char* name;
    TAppMode mode;
    bool significant;
    bool copied;
  };
  for (const Case& c : {Case{"control mode", apmZAVEKKO, false, true}, Case{"load mode", apmZAVEKOLM, false, false},
                        Case{"significant finding", apmZAVEKKO, true, false}}) {
    SCOPED_TRACE(c.name);
    run.Params().SetAppMode(c.mode);
    MD().SessionParams().CopyInDataToOUT = true;
    int copies = 0;
    services.CopyInputFiles = [&](TMDOMetadata&, const std::string&) { ++copies; };
    runs.OnSimple = [&](TMDEOperation& op) {
      if (c.significant) AddSignificantFinding(*logger.LAgent, op, 1);
    };
    Run();
    EXPECT_EQ(copies, c.copied ? 1 : 0);
  }
}

TEST_F(ControlSession, TheLogRunsFromStartToEndInOrder) {
  const std::string log = Run();
  const std::vector<std::string> order = {
      " СТАРТ сеанса контроля TOperationMetadata.OperationsRun.",
      "Контроль физической целостности файлов. СТАРТ. ",
      "Контроль физической целостности файлов набора данных: \"Клиенты\"",
      "Контроль физической целостности файлов. ФИНИШ. ",
      "Контроль логической целостности электронной информации. СТАРТ. ",
      "Включено формирование файла с отклонёнными записями",
      "Включено формирование файла с Negative записями",
      "Контроль описаний форматов предоставляемого набора данных \"Клиенты\". ФИНИШ. ",
      "Контроль состава и формата представления электронной информации файлов набора данных \"Клиенты\". Операция "
      "КОНВ. СТАРТ. ",
      "Контроль логической целостности электронной информации. ФИНИШ. ",
      "ФОРМИРОВАНИЕ ПРОТОКОЛОВ",
      "ПРОТОКОЛЫ СФОРМИРОВАНЫ.",
      "Выполнение сеанса контроля завершено. Размер доступного дискового пространства: ",
  };
  size_t at = 0;
  for (const std::string& line : order) {
    SCOPED_TRACE(line);
    const size_t p = log.find(line, at);
    ASSERT_NE(p, std::string::npos) << log;
    at = p;
  }
  EXPECT_TRUE(result);
  EXPECT_EQ(show->Begun, 3);
  EXPECT_EQ(show->Ended, 3);
  EXPECT_TRUE(show->Has("Caption:Протоколы сформированы"));
  // The data sets' output names follow the session folder and the operation.
  const TMDEDataSet& ds = *Ops().Items(1)->DataSets().Items(0);
  EXPECT_EQ(ds.FileNameSaveTmpl(),
            run.Folders().SessionPath() + "?DATATIME?_CLIENTS_CONV_1_?COMPNAME?.TXT");
  EXPECT_EQ(ds.FileSaveBadNameTmpl, run.Folders().SessionPath() + "?DATATIME?_CLIENTS_CONV_1_?COMPNAME?_BAD.TXT");
}

TEST_F(ControlSession, TalliesCountTheOperationsMessagesByKind) {
  runs.OnSimple = [&](TMDEOperation& op) {
    for (int r = 1; r <= 2; ++r) AddSignificantFinding(*logger.LAgent, op, r);
  };
  const std::string log = Run();
  EXPECT_TRUE(Contains(log, "Всего выявлено существенных несоответствий: 2 из них:")) << log;
  EXPECT_TRUE(Contains(log, "2 СУЩЕСТВЕННЫХ НЕСООТВЕТСТВИЙ с кодом "));
}

}  // namespace
}  // namespace zavek::testing
