/*
 * Drives RunOperation over the rig's fake runs and reads back what it did from the recorded steps,
 * display calls, upload calls and error texts. Most tests pick the path through the run's
 * parameters and the metadata's modes: XSD validation first when it is on, then either the
 * single-threaded run or the pipeline. Hooks in runs stand in for the work itself, throwing or
 * setting flags, so what is tested is the order of steps and the wrapping of errors. The last
 * tests cover the split search and the preliminary indexing.
 */
#include "session/OperationRun.h"

#include <gtest/gtest.h>

#include "DBUploadFake.h"
#include "SessionFakes.h"
#include "metadata/model/MDOOperationModes.h"
#include "session/PreIndexing.h"
#include "session/SplitOptimisation.h"

namespace zavek::testing {
namespace {

// One operation of the fixture run directly, its display the fake.
class OperationRunFixture : public SessionRig {
 protected:
  // The rig is set up first, as the metadata and operations changed below come from it. XSD
  // validation is off by default here, so a test that wants it turns it on.
  void SetUp() override {
    SessionRig::SetUp();
    MD().SessionParams().SetFSessionShow(show);
    MD().OperationModes().FlagXSDControl = fxsdSetOff;
    Ops().CanExecCount = 3;
    Ops().CurExecOper = 2;
  }
  void TearDown() override {
    // The display is detached before the rig goes, so that the session's parameters do not keep a
    // pointer to it.
    MD().SessionParams().SetFSessionShow(nullptr);
    SessionRig::TearDown();
  }
  std::string RunError() {
    return ErrorOf([&] { RunOperation(*Ops().Items(0), MD(), logger, run); });
  }
};

using OperationRun = OperationRunFixture;

TEST_F(OperationRun, TheStatusTextNamesTheThreadedModeUnlessCountsAreGiven) {
  struct Case {
    int32_t threads, workers;
    const char* text;
  };
  // Either count alone, threads or workers, is enough to drop the word for the threaded mode; only
  // 0 and 0 keep it.
  for (const Case& c : {Case{0, 0, "Status1:Выполняется операция 2 из 3 в многопоточном x64 режиме..."},
                        Case{2, 0, "Status1:Выполняется операция 2 из 3 в x64 режиме..."},
                        Case{0, 4, "Status1:Выполняется операция 2 из 3 в x64 режиме..."}}) {
    SCOPED_TRACE(c.text);
    run.Params().SetMThreadsCntCount(c.threads);
    run.Params().SetMTWorkersCntCount(c.workers);
    // The display keeps its calls from run to run, so the texts of the case before are dropped.
    show->Calls.clear();
    RunOperation(*Ops().Items(0), MD(), logger, run);
    EXPECT_TRUE(show->Has(c.text)) << show->Calls.front();
  }
}

TEST_F(OperationRun, ThreadsOffOrAnIndexedDataSetRunSingleThreaded) {
  TMDEOperation& op = *Ops().Items(0);
  run.Params().MThreadsOFF = false;
  RunOperation(op, MD(), logger, run);
  EXPECT_EQ(runs.Runs, (std::vector<std::string>{"create", "init", "threads", "free"}));
  EXPECT_FALSE(op.IsThreadMode()) << "cleared after the pipeline";
  runs.Runs.clear();
  run.Params().MThreadsOFF = true;
  RunOperation(op, MD(), logger, run);
  EXPECT_EQ(runs.Runs, (std::vector<std::string>{"simple"}));

  // A data set with an index: never through the pipeline.
  run.Params().MThreadsOFF = false;
  Load("runtime/indexed.cfg");
  // Only asked, not run. The operation is looked up again because op was taken before Load.
  TOperationRun oneRun(*Ops().Items(0), MD(), logger, run);
  EXPECT_FALSE(oneRun.CanRunThreaded());
}

TEST_F(OperationRun, FailuresOfEachKindOfRunAreWrappedInTheirTexts) {
  const std::string top = "Сбой выполнения операции \"Конвертация\" в TOperationRun.Run().\r\n";
  struct Case {
    const char* name;
    bool threads, xsd;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"single-threaded", false, false, top + "Сбой выполнения однопоточных расчетов TOperationRun.RunSimple().\r\nввод"},
      {"pipeline", true, false, top + "Сбой выполнения многопоточных расчетов в TOperationRun.RunThreads().\r\nввод"},
      {"XSD validation", false, true,
       top + "Ошибка выполнения операции потокового SAX-парсинга TOperationRun.RunSAXParsing()\r\nввод"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.Params().MThreadsOFF = !c.threads;
    MD().OperationModes().FlagXSDControl = c.xsd ? fxsdSetOn : fxsdSetOff;
    // The three hooks throw the same text, so the wrapper around it alone tells which kind of run
    // was reached.
    runs.OnSimple = [](TMDEOperation&) { throw Exception("ввод"); };
    runs.OnThreads = [] { throw Exception("ввод"); };
    runs.OnSAX = [] { throw Exception("ввод"); };
    EXPECT_EQ(RunError(), c.text);
  }
  EXPECT_EQ(MD().SessionParams().ModeControlCurrent, mcCOMPLETE_COMPOSITION) << "after the XSD step, also failed";
  // A critical error passes every level unchanged.
  MD().OperationModes().FlagXSDControl = fxsdSetOff;
  run.Params().MThreadsOFF = true;
  runs.OnSimple = [](TMDEOperation&) { throw EZavekException("Критическая ошибка: 1 - x"); };
  EXPECT_EQ(RunError(), "Критическая ошибка: 1 - x");
}

TEST_F(OperationRun, ABrokenXSDValidationAsksBeforeTheLogicalControl) {
  MD().OperationModes().FlagXSDControl = fxsdSetOn;
  std::vector<std::string> asked;
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    runs.Runs.clear();
    // Stands for a user's break during the validation. With the answer "no" the flag stays set and
    // no calculation follows; with "yes" the flag is cleared and the single-threaded run comes
    // after the validation.
    runs.OnSAX = [&] { MD().SessionParams().BreakRead = true; };
    services.Confirm = [&](const std::string& q) {
      asked.push_back(q);
      return yes;
    };
    RunOperation(*Ops().Items(0), MD(), logger, run);
    const std::vector<std::string> expected = yes ? std::vector<std::string>{"sax", "simple"}
                                                  : std::vector<std::string>{"sax"};
    EXPECT_EQ(runs.Runs, expected);
    EXPECT_EQ(MD().SessionParams().BreakRead.load(), !yes);
  }
  EXPECT_EQ(asked.front(), "Контроль по XSD-схемам был прерван пользователем, осуществлять логический контроль?");
}

TEST_F(OperationRun, AFailingUploadStillRunsTheAfterLoadScriptAndFreesEverything) {
  run.Params().MThreadsOFF = false;
  TRecordingDBUpload db;
  services.DBUpload = &db;
  TMDEOperation& op = *Ops().Items(0);
  op.DataSets().Items(0)->DataSet->SetOutDirect(odrDB);
  Ops().CurExecOper = 3;
  // The calculation itself fails here. The calls below show that the after-load script and the
  // unprepare still follow, and the pipeline's last step is still the freeing, while the error
  // keeps its usual two wrappers.
  runs.OnThreads = [] { throw Exception("сеть"); };
  EXPECT_EQ(RunError(),
            "Сбой выполнения операции \"Конвертация\" в TOperationRun.Run().\r\n"
            "Сбой выполнения многопоточных расчетов в TOperationRun.RunThreads().\r\nсеть");
  EXPECT_EQ(db.Calls(), (std::vector<std::string>{"w0 create 0", "w0 connect", "w0 init 1", "w0 prepare",
                                                   "w0 script before CLIENTS 0", "w0 script after CLIENTS 1",
                                                   "w0 unprepare"}));
  EXPECT_EQ(runs.Runs.back(), "free");
  EXPECT_FALSE(op.IsThreadMode());
}

// A run in one thread loads its rows too: its database is prepared and
// finished around it as the pipeline's is, and nothing says it is not.
TEST_F(OperationRun, ARunInOneThreadPreparesAndFinishesTheDatabaseAsThePipelineDoes) {
  TRecordingDBUpload db;
  services.DBUpload = &db;
  TMDEOperation& op = *Ops().Items(0);
  run.Params().MThreadsOFF = true;
  MD().DBWriteInfo().SetMetaDB_XML("METADB.XML");
  Ops().CurExecOper = 3;
  // Output to a file comes first: its upload, w0, is created but not connected. Output to the
  // database makes w1, which goes through the whole sequence, so the one list of calls below
  // covers both turns.
  for (const bool toDB : {false, true}) {
    SCOPED_TRACE(toDB);
    op.DataSets().Items(0)->DataSet->SetOutDirect(toDB ? odrDBAll : odrFile);
    TCapturedLog log;
    RunOperation(op, MD(), logger, run);
    EXPECT_FALSE(log.Has("в БД не загружаются"));
  }
  EXPECT_EQ(db.Calls(), (std::vector<std::string>{"w0 create 0", "w1 create 0", "w1 connect", "w1 init 1", "w1 prepare",
                                                   "w1 script before CLIENTS 0", "w1 script after CLIENTS 1",
                                                   "w1 unprepare"}));
  EXPECT_EQ(runs.Runs.back(), "simple");
}

TEST_F(OperationRun, SplitOptimisationIsASwitchableSearchWithoutEffect) {
  EXPECT_FALSE(SplitOptimizationRun(&MD(), false));
  TSplitOptimization so;
  so.Init(&MD());
  EXPECT_FALSE(so.Run()) << "the search's result is not passed on";
  ASSERT_EQ(so.Groups().size(), 1u);
  EXPECT_EQ(so.Groups()[0], (std::vector<TMDODatasetKO*>{Ops().Items(0)->DataSetsKO().Items(0)->DataSetKO()}));
  EXPECT_FALSE(SplitOptimizationRun(&MD(), true));
  // Null metadata with the search switched on is an error wrapped in the search's own text, not a
  // quiet false.
  EXPECT_EQ(ErrorOf([] { SplitOptimizationRun(nullptr, true); }),
            "Сбой SPLIT оптимизации.\r\nМетаданные не загружены.");
}

TEST(PreIndexing, IndexFileNamesJoinSetPositionIndexAndOperation) {
  // The set's id holds an underscore itself, so a name can be built from its parts but not split
  // back by underscores alone.
  EXPECT_EQ(PreIndexFileBase("KO_CL", 0, "BYINN", 2), "KO_CL_0_BYINN_2");
}

TEST_F(OperationRun, AnOperationWithoutIndexedSetsIndexesNothing) {
  // Having nothing to index counts as success, and the display gets no status line for it.
  EXPECT_TRUE(PreliminaryIndexing(*Ops().Items(0), MD(), logger, services, run.Folders()));
  EXPECT_FALSE(show->Has("Status1:Идет предварительное индексирование..."));
}

}  // namespace
}  // namespace zavek::testing

