// The database upload as the control session drives it: the questions before
// a session, the control writer around a multi-threaded run, and the working
// writer of each computing thread in the ordered save of the blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <utility>

#include "DBUploadFake.h"
#include "SessionFakes.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDOOperationModes.h"
#include "platform/Seam.h"
#include "runtime/MDEIndex.h"
#include "session/MTEParams.h"
#include "session/OperationRun.h"
#include "session/Pipeline.h"

namespace zavek::testing {
namespace {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The calls of one writer, without its name.
std::vector<std::string> CallsOf(const std::vector<std::string>& log, const std::string& writer) {
  std::vector<std::string> mine;
  for (const std::string& c : log)
    if (StartsWith(c, writer + " ")) mine.push_back(c.substr(writer.size() + 1));
  return mine;
}

size_t IndexOf(const std::vector<std::string>& log, const std::string& call) {
  return static_cast<size_t>(std::find(log.begin(), log.end(), call) - log.begin());
}

// Client records, every 7th with an id that is no number.
std::string Clients(int first, int count) {
  std::string text = "F1|F2|F3|F4|F5\r\n";
  for (int i = first; i < first + count; ++i)
    text += (i % 7 == 0 ? "x" : "") + std::to_string(i) + "|Клиент " + std::to_string(i) + "|заметка|" +
            std::to_string(i % 500) + ".25|0" + std::to_string(1 + i % 9) + ".02.2020\r\n";
  return Utf8ToCp1251(text);
}

int64_t Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// A silent session over two client files cut into blocks of 1,024 bytes,
// run by the block pipeline with two computing threads and four workers;
// the database upload is the recording fake.
class PipelineUpload : public ::testing::Test {
 protected:
  // Direction: the output direction of the operation's data set. A load
  // model is named, so the upload totals are kept.
  void Run(enumOutDirect Direction, IDBUpload* Upload) {
    TRunFolders folders;
    PrepareSilentSession(dir, logger, folders);
    TTestRun run(SessionServicesDefaults(), &logger, folders.Choice());
    TAppParams& p = run.Params();
    p.MThreadsOFF = false;
    p.MThreadsCntON = p.MTWorkersCntON = true;
    p.SetMThreadsCntCount(2);
    p.SetMTWorkersCntCount(4);
    TMTEParams mte(p, {{}, {}, 1024});
    tambrix.SetMetadata(test::LoadPreparedMetadata(TestDataPath("session/pipe.cfg"), tambrix.RunParams()));
    TMDOMetadata& md = *tambrix.Metadata();
    md.DBWriteInfo().SetMetaDB_XML("upload.xml");
    auto& ops = *dynamic_cast<TMDEOperations*>(md.OperationsExec());
    ops.Items(0)->DataSets().Items(0)->DataSet->SetOutDirect(Direction);
    const std::pair<const char*, std::string> files[] = {{"CL_1.TXT", Clients(1, 300)}, {"CL_2.TXT", Clients(301, 120)}};
    for (const auto& [name, bytes] : files) {
      const std::string path = dir.File(name);
      WriteFileAtomic(path, bytes);
      TMDEFileInfo* f = ops.Items(0)->DataSetsKO().Items(0)->Files.Add();
      f->Attrs()->SetFullName(path);
      f->Attrs()->SetFileName(name);
      f->Attrs()->FileSize = static_cast<int64_t>(bytes.size());
    }
    TSessionServices& services = run.Services();
    services.MTE = &mte;
    TPipelineRunKinds kinds(run, PipelineParts(), &logger);
    services.RunKinds = &kinds;
    services.DBUpload = Upload;
    logger.UploadAllDataSet.clear();
    log = RunSilentSession(tambrix, run, result);
    ASSERT_TRUE(result) << log;
    ASSERT_EQ(tambrix.FSessionErrInfo, "");
    for (const auto& e : std::filesystem::directory_iterator(run.Folders().SessionPath())) {
      const std::string name = e.path().filename().string();
      static const std::regex kResult(R"(.*_CLIENTS_CONV_0(_[a-z0-9]+)?\.TXT)");
      if (std::regex_match(name, kResult)) resultFile = ReadWholeFile(e.path().string());
    }
  }

  TParamsScope params;
  TTempFolder dir{"upload"};
  TLogger2 logger;
  TMetadataTAMBRIX tambrix{GetAppParams()};
  std::string log, resultFile;
  bool result = false;
};

// The control writer prepares the database before the pipeline's blocks and
// finishes it after them; each block is extracted and loaded once, in file
// and block order, by a computing thread's own writer, before its rows are
// flushed; what was loaded is summed per data set in the logger's totals.
TEST_F(PipelineUpload, TheControlWriterFramesTheRunAndTheThreadsWritersLoadEveryBlockInOrder) {
  struct Case {
    const char* name;
    enumOutDirect direction;
    const char* threadCreate;  // a thread's writer prepares format files only for a load into the database
    bool filesToo;
  };
  for (const Case& c :
       {Case{"database", odrDB, "create 1", false}, Case{"database and files", odrAll, "create 0", true}}) {
    SCOPED_TRACE(c.name);
    TRecordingDBUpload upload;
    Run(c.direction, &upload);
    const std::vector<std::string> calls = upload.Calls();
    EXPECT_EQ(CallsOf(calls, "w0"), (std::vector<std::string>{"create 0", "connect", "init 1", "prepare",
                                                               "script before CLIENTS 0", "script after CLIENTS 1",
                                                               "unprepare"}));
    // One writer per computing thread, made and initialised while the
    // pipeline is prepared, after the database is.
    for (const char* w : {"w1", "w2"}) {
      const std::vector<std::string> mine = CallsOf(calls, w);
      ASSERT_GE(mine.size(), 2u) << w;
      EXPECT_EQ(mine[0], c.threadCreate);
      EXPECT_EQ(mine[1], "init 0");
      EXPECT_LT(IndexOf(calls, "w0 prepare"), IndexOf(calls, std::string(w) + " " + c.threadCreate));
      EXPECT_LT(IndexOf(calls, std::string(w) + " init 0"), IndexOf(calls, "w0 script before CLIENTS 0"));
    }
    EXPECT_EQ(CallsOf(calls, "w3"), std::vector<std::string>{}) << "no other writer";

    // The blocks: each extracted and then loaded by the same thread writer,
    // between the two scripts, in file and block order without a gap.
    std::vector<std::pair<int, int>> blocks;
    int64_t rows = 0, bad = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
      int file = 0, block = 0, r = 0, b = 0;
      char writer[8] = {};
      if (std::sscanf(calls[i].c_str(), "%7s extract %d:%d rows %d bad %d", writer, &file, &block, &r, &b) != 5)
        continue;
      EXPECT_NE(std::string(writer), "w0");
      ASSERT_LT(i + 1, calls.size());
      EXPECT_EQ(calls[i + 1], std::string(writer) + " insert");
      EXPECT_GT(i, IndexOf(calls, "w0 script before CLIENTS 0"));
      EXPECT_LT(i, IndexOf(calls, "w0 script after CLIENTS 1"));
      blocks.emplace_back(file, block);
      rows += r;
      bad += b;
    }
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.front(), std::make_pair(0, 1));
    for (size_t i = 1; i < blocks.size(); ++i) {
      const auto [f0, b0] = blocks[i - 1];
      const auto [f1, b1] = blocks[i];
      EXPECT_TRUE((f1 == f0 && b1 == b0 + 1) || (f1 == f0 + 1 && b1 == 1))
          << f1 << ":" << b1 << " after " << f0 << ":" << b0;
    }
    EXPECT_EQ(blocks.back().first, 1);
    EXPECT_GT(blocks.size(), 6u) << "several blocks per file";
    // Every record but the 60 with an unreadable id, which are negative.
    EXPECT_EQ(rows, 360) << "rows are read before the buffers are flushed";

    ASSERT_EQ(logger.UploadAllDataSet.size(), 1u);
    const TUploadDataSet& totals = *logger.UploadAllDataSet.at("CLIENTS");
    EXPECT_EQ(totals.Upload, rows);
    EXPECT_EQ(totals.UploadBAD, bad);
    EXPECT_EQ(totals.UploadEXCL, 0);
    EXPECT_EQ(totals.UploadProcesed, 420) << "the records the operation read";
    EXPECT_EQ(totals.UploadName, tambrix.Metadata()->Datasets().Items(0)->Name);
    if (c.filesToo) {
      // What was loaded is what the result file got behind its title row.
      EXPECT_EQ(totals.Upload, Lines(resultFile) - 1);
    }
  }
}

// No preparation, no script and no block load when the writers find no rows
// for a database or the data set goes to files; the threads still have
// their writers. A program without the upload runs such a set too.
TEST_F(PipelineUpload, NothingIsUploadedWhenTheModesFindNoRowsOrTheSetGoesToFiles) {
  struct Case {
    const char* name;
    bool modes;
    enumOutDirect direction;
    const char* threadCreate;
  };
  for (const Case& c : {Case{"modes without rows for a database", false, odrDB, "create 1"},
                        Case{"a set that goes to files", true, odrFile, "create 0"}}) {
    SCOPED_TRACE(c.name);
    TRecordingDBUpload upload;
    upload.OperationModes = c.modes;
    Run(c.direction, &upload);
    const std::string t = c.threadCreate;
    EXPECT_EQ(upload.Calls(),
              (std::vector<std::string>{"w0 create 0", "w1 " + t, "w1 init 0", "w2 " + t, "w2 init 0"}));
    EXPECT_TRUE(logger.UploadAllDataSet.empty());
  }
  SCOPED_TRACE("no upload");
  Run(odrDB, nullptr);
  EXPECT_TRUE(logger.UploadAllDataSet.empty());
}

// ---- The session start and the control writer on fake runs

class UploadSession : public SessionRig {
 protected:
  void SetUp() override {
    SessionRig::SetUp();
    services.DBUpload = &upload;
    services.Application = &app;
    Ops().Items(0)->DataSets().Items(0)->DataSet->SetOutDirect(odrDB);
  }
  void TearDown() override { SessionRig::TearDown(); }
  TRecordingDBUpload upload;
  TFakeApplication app;
};

// The connection test of a session that writes into a database decides
// whether the import conditions are asked; a refusal ends the start before
// the session, with the database status. A program without the upload asks
// nothing and refuses nothing.
TEST_F(UploadSession, ImportConditionsAreAskedOnlyWhenConnectedAndARefusalStopsTheSession) {
  struct Case {
    const char* name;
    bool connected, allowed, installed;
    bool asked, runs;
  };
  for (const Case& c : {Case{"not connected", false, false, true, false, true},
                        Case{"connected, allowed", true, true, true, true, true},
                        Case{"connected, refused", true, false, true, true, false},
                        Case{"connected, no upload", true, false, false, false, true}}) {
    SCOPED_TRACE(c.name);
    TRecordingDBUpload fresh;
    fresh.ImportAllowed = c.allowed;
    services.DBUpload = c.installed ? &fresh : nullptr;
    app.Statuses.clear();
    run.DBConnection().SetConnected(false);
    TScopedInstall<TDBWriteSeam> seam(&SetDBWriteSeam,
                                      {[&](TMDODBWriteInfo&, TDbConnectionState&) { return c.connected; }, {}});
    const std::string log = Run();
    EXPECT_EQ(result, c.runs);
    const std::vector<std::string> calls = fresh.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "upload conditions"), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(calls.front(), "upload conditions");
    }
    EXPECT_EQ(Contains(log, "СТАРТ сеанса контроля TOperationMetadata.OperationsRun."), c.runs) << log;
    EXPECT_EQ(app.Statuses, c.runs ? app.Statuses : std::vector<int>{sasDBStructure});
    EXPECT_FALSE(run.DBConnection().Connected()) << "the test's answer is the seam's to record";
  }
}

// Around the pipeline the control writer prepares the database only when it
// finds rows for it, the set goes to the database and it connects; once
// prepared, the after-load script and the finishing step run whatever fails
// later, and a structure failure passes on unchanged.
TEST_F(UploadSession, TheControlWriterFinishesWhatItPrepared) {
  struct Case {
    const char* name;
    std::string failAt;  // the call that raises
    bool connects;
    std::vector<std::string> calls;
    std::string error;
    std::vector<std::string> runs;
  };
  const std::string wrapped = "Сбой выполнения операции \"Конвертация\" в TOperationRun.Run().\r\n"
                              "Сбой выполнения многопоточных расчетов в TOperationRun.RunThreads().\r\n";
  const std::vector<Case> cases = {
      {"no connection", "", false, {"create 0", "connect"}, "(no exception)", {"create", "init", "threads", "free"}},
      {"preparation fails", "w0 prepare", true, {"create 0", "connect", "init 1", "prepare"}, wrapped + "сбой",
       {"create", "free"}},
      {"the user stops at the before-load script", "w0 script before CLIENTS 0", true,
       {"create 0", "connect", "init 1", "prepare", "script before CLIENTS 0", "script after CLIENTS 0", "unprepare"},
       "остановлено", {"create", "init", "free"}},
  };
  MD().SessionParams().SetFSessionShow(show);
  MD().OperationModes().FlagXSDControl = fxsdSetOff;
  run.Params().MThreadsOFF = false;
  Ops().CanExecCount = 3;
  Ops().CurExecOper = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRecordingDBUpload fresh;
    fresh.Connects = c.connects;
    fresh.OnCall = [&](const std::string& call) {
      if (call != c.failAt) return;
      if (StartsWith(call, "w0 script")) throw EDBStructureError("остановлено");
      throw Exception("сбой");
    };
    services.DBUpload = &fresh;
    runs.Runs.clear();
    EXPECT_EQ(ErrorOf([&] { RunOperation(*Ops().Items(0), MD(), logger, run); }), c.error);
    EXPECT_EQ(CallsOf(fresh.Calls(), "w0"), c.calls);
    EXPECT_EQ(runs.Runs, c.runs);
    EXPECT_FALSE(Ops().Items(0)->IsThreadMode());
  }
  MD().SessionParams().SetFSessionShow(nullptr);
}

}  // namespace
}  // namespace zavek::testing
