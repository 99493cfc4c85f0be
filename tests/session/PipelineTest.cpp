#include "session/Pipeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TestSupport.h"
#include "datafiles/BufferLibrary.h"
#include "index/IndexesManager.h"
#include "passes/FileBufferManagersWork.h"
#include "platform/Event.h"
#include "platform/Mutex.h"
#include "vocabulary/Exceptions.h"
#include "services/SharedHelpers.h"

namespace zavek {
namespace {

class BufferLibraryEnv : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError(); }
  void TearDown() override { BufferLibraryFree(); }
};
const ::testing::Environment* const kLibrary = ::testing::AddGlobalTestEnvironment(new BufferLibraryEnv);

// Every file is ';'-delimited text with CR LF rows and no header.
class TTextHost final : public IFVisorHost {
 public:
  TTextHost() { Format.RowDelim = "\r\n"; }
  void FileSelected(int32_t, TMDEFileInfo&) override {}
  TFVisorFormat FileFormat(TMDEFileInfo&) override { return Format; }
  TFVisorHeader ReadFileHeader(TOperThreadBlockDescriptor&, enumPageCode) override { return {}; }
  void EncodingError(TMDEFileInfo&) override {}
  bool StopExec() override { return false; }
  TFVisorFormat Format;
};

// The operation's shared output files, opened by the session's writers.
struct TSessionOut {
  std::unique_ptr<TBufferWriter> Result, Bad, Log;
};

// What the passes of one run share besides the files.
struct TRunLog {
  std::atomic<int> Started{0};
  std::atomic<int> StartedAfterBreak{0};
  // Preparations ahead of the first block, and passes that prepared with
  // their first block instead.
  std::atomic<int> Prepared{0};
  std::atomic<int> Unprepared{0};
  // The user breaks the run while the pass parses its BreakAt-th block.
  std::atomic<bool> Break{false};
  int BreakAt = 0;
  TMutex Lock;
  std::vector<std::string> Registered;  // format violations: full text | detail
  int Counted = 0;
  // The readers each pass says it opens itself, and the caps it is told.
  int32_t OwnReaders = 0;
  std::vector<TBuffCap> Caps;
  // The passes made, those that moved to another worker with their block
  // (Rebind), and saves of a block through a descriptor that did not
  // describe the block the pass had parsed.
  std::atomic<int> Passes{0};
  std::atomic<int> Rebound{0};
  std::atomic<int> WrongBlock{0};
  // The block that holds SlowTag takes SlowMs to parse, so that the blocks
  // after it are parsed before it.
  std::string SlowTag;
  int SlowMs = 0;
};

// A record is "id;value;tag": a numeric value goes to the result, any other
// to the rejected rows, and each record leaves a logger row. A tag injects a
// failure.
enum class TVerdict { Good, Bad, Throw, Zavek, Finding, Skip };
TVerdict Judge(std::string_view rec) {
  const size_t a = rec.find(';');
  const size_t b = rec.find(';', a + 1);
  const std::string_view value = rec.substr(a + 1, b - a - 1);
  const std::string_view tag = rec.substr(b + 1);
  if (tag == "THROW") return TVerdict::Throw;
  if (tag == "ZAVEK") return TVerdict::Zavek;
  if (tag == "FINDING") return TVerdict::Finding;
  if (tag == "SKIP") return TVerdict::Skip;
  if (value.empty()) return TVerdict::Bad;
  for (char c : value)
    if (c < '0' || c > '9') return TVerdict::Bad;
  return TVerdict::Good;
}

// The smallest buffer the library gives.
constexpr int32_t kWriterSize = 1'000'000;

class TCheckPass final : public IBlockPass {
 public:
  TCheckPass(TSessionOut& Out, TRunLog& Log)
      : FLog(Log),
        FRes(WorkerWriterFor(*Out.Result, kWriterSize)),
        FBad(WorkerWriterFor(*Out.Bad, kWriterSize)),
        FLogW(WorkerWriterFor(*Out.Log, kWriterSize)) {}

  void PrepareRun(TOperThreadBlockDescriptor&) override {
    ++FLog.Prepared;
    FPrepared = true;
  }
  void PrepareBlock(TOperThreadBlockDescriptor&, bool) override {
    if (!FPrepared) ++FLog.Unprepared;
    FPrepared = true;
  }
  void Rebind(TOperThreadBlockDescriptor& d) override {
    if (FParsed.Block) ++FLog.Rebound;
    FParsed.Block = FParsed.Block ? &d : nullptr;
  }
  void ExecuteBlock(TOperThreadBlockDescriptor& d, TFailedBlockFileWriter&) override {
    FParsed = {&d, d.FileIndex(), d.BlockNum, d.BuffLen(), d.IsLast};
    if (FLog.Break.load()) ++FLog.StartedAfterBreak;
    const int n = ++FLog.Started;
    if (n == FLog.BreakAt) FLog.Break.store(true);
    // Blocks finish out of their order.
    std::this_thread::sleep_for(std::chrono::microseconds((d.BlockNum * 7919) % 3 * 300));
    const std::string_view text(d.BuffIn(), static_cast<size_t>(d.BuffLen()));
    if (!FLog.SlowTag.empty() && text.find(FLog.SlowTag) != std::string_view::npos)
      std::this_thread::sleep_for(std::chrono::milliseconds(FLog.SlowMs));
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find("\r\n", at);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view rec = text.substr(at, end - at);
      at = end + 2;
      if (rec.empty()) continue;
      ++FRows;
      switch (Judge(rec)) {
        case TVerdict::Throw: throw Exception("Сбой разбора записи.");
        case TVerdict::Zavek: throw EZavekException("Критическая ошибка разбора.");
        case TVerdict::Finding: throw EZavekException::Finding("Критическая ошибка: 560 - Стоп.");
        case TVerdict::Skip: throw EExceptionSkipBlock("Нарушена структура файла.**Запись " + std::string(rec), true);
        case TVerdict::Good: FRes->WriteData(rec.data(), static_cast<int32_t>(rec.size()), true); break;
        case TVerdict::Bad: FBad->WriteData(rec.data(), static_cast<int32_t>(rec.size()), true); break;
      }
      const std::string row = std::to_string(d.FileIndex()) + ":" + std::string(rec.substr(0, rec.find(';')));
      FLogW->WriteData(row.data(), static_cast<int32_t>(row.size()), true);
    }
  }
  int64_t RowNumber() const override { return FRows; }
  void SetRowNumber(int64_t Value) override { FRows = Value; }
  void SaveData(TOperThreadBlockDescriptor& d, bool SaveResults, TOperThread*) override {
    const TParsed& p = FParsed;
    if (p.Block && (p.Block != &d || p.File != d.FileIndex() || p.BlockNum != d.BlockNum || p.Len != d.BuffLen() ||
                    p.IsLast != d.IsLast))
      ++FLog.WrongBlock;
    FParsed = {};
    FLogW->FlushBuffer(true);
    FRes->FlushBuffer(SaveResults);
    FBad->FlushBuffer(SaveResults);
  }
  void RestartBuffers() override {
    for (TBufferWriter* w : {FRes.get(), FBad.get(), FLogW.get()}) w->BufferRestart();
    FParsed = {};
  }
  void HoldRowsLimit(bool) override {}
  void SetPaused(bool) override {}
  void SetBreakRead() override { FBreak = true; }
  bool BreakRead() const override { return FBreak.load(); }
  bool TableEnded() const override { return false; }
  void RegisterFormatViolation(int32_t, const std::string& FullText, const std::string& Detail) override {
    std::lock_guard<std::mutex> g(FLog.Lock);
    FLog.Registered.push_back(FullText + "|" + Detail);
  }
  void CountFormatViolation() override {
    std::lock_guard<std::mutex> g(FLog.Lock);
    ++FLog.Counted;
  }
  int32_t OwnReaders() override { return FLog.OwnReaders; }
  void SetBuffCap(const TBuffCap& Cap) override {
    std::lock_guard<std::mutex> g(FLog.Lock);
    FLog.Caps.push_back(Cap);
  }

 private:
  TRunLog& FLog;
  std::unique_ptr<TBufferWriter> FRes, FBad, FLogW;
  int64_t FRows = 0;
  std::atomic<bool> FBreak{false};
  bool FPrepared = false;
  // The block parsed last and what it was, until it is saved or dropped.
  struct TParsed {
    TOperThreadBlockDescriptor* Block = nullptr;
    int32_t File = -1;
    int64_t BlockNum = 0;
    int32_t Len = 0;
    bool IsLast = false;
  } FParsed;
};

// The three output files of one run.
struct TOutput {
  std::string Result, Bad, Log;
  bool operator==(const TOutput&) const = default;
};

struct TSetting {
  const char* Name;
  int32_t Threads, Workers;
  bool ReadOff, WriteOff, StartOff;
};
const TSetting kSettings[] = {
    {"one thread and one worker", 1, 1, false, false, false},
    {"8 threads and 16 workers", 8, 16, false, false, false},
    {"8 threads and 8 workers, with holders", 8, 8, false, false, false},
    {"4 threads and 4 workers, writer off", 4, 4, false, true, false},
    {"4 threads and 4 workers, service threads off", 4, 4, true, true, true},
    {"service threads off", 4, 8, true, true, true},
    {"reader off", 4, 8, true, false, false},
    {"writer off", 4, 8, false, true, false},
    {"starter off", 4, 8, false, false, true},
    {"reader and writer off", 4, 8, true, true, false},
    {"writer and starter off", 4, 8, false, true, true},
};

class Pipeline : public ::testing::Test {
 protected:
  Pipeline() { std::filesystem::create_directories(dir.File("rej")); }

  void AddFile(const std::string& name, const std::string& bytes) {
    const std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    TMDEFileInfo* f = files.Add();
    f->Attrs()->SetFullName(path);
    f->Attrs()->SetFileName(name);
    f->Attrs()->FileSize = static_cast<int64_t>(bytes.size());
    texts.push_back(bytes);
  }
  // n records, every 37th with a faulty value; Inject replaces the tag of
  // record At.
  static std::string Records(int n, int At = -1, const char* Inject = "") {
    std::string text;
    for (int i = 1; i <= n; ++i) {
      const std::string value = i % 37 == 0 ? "x" + std::to_string(i) : std::to_string(i * 13);
      text += std::to_string(i) + ";" + value + ";" + (i == At ? Inject : "ok") + "\r\n";
    }
    return text;
  }
  // What a plain pass over every file gives, stopping a file at its first
  // record that fails.
  TOutput Sequential() const {
    TOutput o;
    for (size_t f = 0; f < texts.size(); ++f) {
      const std::string& t = texts[f];
      for (size_t at = 0; at < t.size();) {
        const size_t end = t.find("\r\n", at);
        const std::string rec = t.substr(at, end - at);
        at = end + 2;
        const TVerdict v = Judge(rec);
        if (v != TVerdict::Good && v != TVerdict::Bad) break;
        (v == TVerdict::Good ? o.Result : o.Bad) += rec + "\r\n";
        o.Log += std::to_string(f) + ":" + rec.substr(0, rec.find(';')) + "\r\n";
      }
    }
    return o;
  }

  // The session's writers of the result, rejected and logger files.
  TSessionOut OpenSessionOut() {
    TSessionOut out;
    out.Result = NewBufferWriter(";", "\r\n", kWriterSize, dir.File("res.txt"), true);
    out.Bad = NewBufferWriter(";", "\r\n", kWriterSize, dir.File("bad.txt"), true);
    out.Log = NewBufferWriter(";", "\r\n", kWriterSize, dir.File("log.txt"), true);
    return out;
  }

  // Runs the pipeline; the output files are read back whatever the outcome.
  TOutput Run(const TSetting& s, TRunLog& log, std::exception_ptr* failure = nullptr) {
    TSessionOut out = OpenSessionOut();
    const std::string names[] = {dir.File("res.txt"), dir.File("bad.txt"), dir.File("log.txt")};
    TPipelineSettings settings;
    settings.Threads = s.Threads;
    settings.Workers = s.Workers;
    settings.BlockSize = kBlock;
    settings.ReadOff = s.ReadOff;
    settings.WriteOff = s.WriteOff;
    settings.StartOff = s.StartOff;
    settings.RejectedFolder = dir.File("rej") + "/";
    TPipelineControl control;
    control.BreakRead = [&log] { return log.Break.load(); };
    for (int i = 0; i < files.Count(); ++i) files[i]->FNextForSavingdBlockNum = 0;
    try {
      TOperThreadSVisor sv(
          files, host,
          [&](int32_t) {
            ++log.Passes;
            return std::make_unique<TCheckPass>(out, log);
          },
          settings, control);
      sv.Init();
      sv.Run();
    } catch (...) {
      if (!failure) throw;
      *failure = std::current_exception();
    }
    out = {};  // the session's writers close their files
    return {ReadFileBytes(names[0]), ReadFileBytes(names[1]), ReadFileBytes(names[2])};
  }

  static std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The text of the rejected-block files, in name order.
  std::string Rejected() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir.File("rej"))) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    std::string all;
    for (auto& n : names) all += ReadFileBytes(n);
    return all;
  }

  static constexpr int32_t kBlock = 256;
  TTempFolder dir;
  TMDEFileInfos files;
  TTextHost host;
  std::vector<std::string> texts;
};

TEST_F(Pipeline, EverySettingSavesTheBlocksInFileOrder) {
  AddFile("a.txt", Records(300));
  AddFile("b.txt", Records(7));  // a file of one block
  AddFile("c.txt", Records(250));
  const TOutput expected = Sequential();
  ASSERT_GT(expected.Bad.size(), 0u);
  for (const TSetting& s : kSettings) {
    SCOPED_TRACE(s.Name);
    TRunLog log;
    const TOutput got = Run(s, log);
    EXPECT_GT(log.Started.load(), 20);
    // Several workers are prepared ahead, all at once, each once, holders
    // among them; a single one prepares with its first block.
    EXPECT_EQ(log.Prepared.load(), s.Workers > 1 ? log.Passes.load() : 0);
    EXPECT_EQ(log.WrongBlock.load(), 0);
    EXPECT_EQ(log.Unprepared.load(), s.Workers > 1 ? 0 : 1);
    EXPECT_EQ(got.Result, expected.Result);
    EXPECT_EQ(got.Bad, expected.Bad);
    EXPECT_EQ(got.Log, expected.Log);
  }
}

// Blocks parsed while an earlier one is still being parsed move to holders
// and are saved in their turn: the files come out as with one worker, when
// the last block of a file is held, when a block behind held ones fails and
// ends the run, and when a skip failure rejects held blocks, whose bytes are
// read again from the file for the rejected blocks.
class HeldBlocks : public Pipeline {
 protected:
  // File a.txt, whose block holding SlowTag is slow, then b.txt, in every
  // setting with holders against one thread and one worker.
  void Check(const std::string& A, const char* SlowTag, bool Fails) {
    AddFile("a.txt", A);
    AddFile("b.txt", Records(300));
    const auto run = [&](const TSetting& s, TRunLog& log) {
      std::filesystem::remove_all(dir.File("rej"));
      std::filesystem::create_directories(dir.File("rej"));
      log.SlowTag = SlowTag;
      log.SlowMs = 150;
      std::exception_ptr failure;
      const TOutput got = Run(s, log, &failure);
      EXPECT_EQ(static_cast<bool>(failure), Fails);
      EXPECT_EQ(log.WrongBlock.load(), 0);
      return std::pair{got, Rejected()};
    };
    TRunLog one;
    const auto expected = run(kSettings[0], one);
    for (const TSetting& s : {kSettings[2], kSettings[3], kSettings[4]}) {
      SCOPED_TRACE(s.Name);
      TRunLog log;
      const auto got = run(s, log);
      EXPECT_GT(log.Rebound.load(), 0) << "no block was held";
      EXPECT_EQ(got.first.Result, expected.first.Result);
      EXPECT_EQ(got.first.Bad, expected.first.Bad);
      EXPECT_EQ(got.first.Log, expected.first.Log);
      EXPECT_EQ(got.second, expected.second);
    }
  }
};

TEST_F(HeldBlocks, TheLastBlockOfAFileWaitsHeldForASlowBlock) { Check(Records(120, 20, "SLOW"), ";SLOW", false); }

TEST_F(HeldBlocks, AFailureBehindHeldBlocksSavesNothingAfterIt) {
  std::string a = Records(120, 100, "THROW");
  a.replace(a.find("\n30;390;ok"), 11, "\n30;390;SLOW");
  Check(a, ";SLOW", true);
}

TEST_F(HeldBlocks, ASkipFailureRejectsTheHeldBlocksAfterIt) { Check(Records(120, 40, "SKIP"), ";SKIP", false); }

TEST_F(Pipeline, UserBreakKeepsAPrefixOfWholeRows) {
  AddFile("a.txt", Records(600));
  AddFile("b.txt", Records(600));
  const TOutput full = Sequential();
  for (const TSetting& s : kSettings) {
    SCOPED_TRACE(s.Name);
    TRunLog log;
    log.BreakAt = 12;
    std::exception_ptr failure;
    const TOutput got = Run(s, log, &failure);
    EXPECT_FALSE(failure) << "a break is no failure";
    EXPECT_TRUE(log.Break.load());
    // At most the blocks that were being handed to a thread at that moment.
    EXPECT_LT(log.StartedAfterBreak.load(), s.Threads);
    EXPECT_LT(got.Log.size(), full.Log.size());
    for (const auto& [part, all] : {std::pair{got.Result, full.Result}, {got.Bad, full.Bad}, {got.Log, full.Log}}) {
      EXPECT_EQ(all.substr(0, part.size()), part);
      EXPECT_TRUE(part.empty() || part.ends_with("\r\n"));
    }
  }
}

TEST_F(Pipeline, WorkerFailureEndsTheRunWithItsChain) {
  AddFile("a.txt", Records(200, 120, "THROW"));
  for (const TSetting& s : kSettings) {
    SCOPED_TRACE(s.Name);
    TRunLog log;
    std::exception_ptr failure;
    Run(s, log, &failure);
    ASSERT_TRUE(failure);
    try {
      std::rethrow_exception(failure);
    } catch (const EZavekException& e) {
      ADD_FAILURE() << "an ordinary failure came as critical: " << e.what();
    } catch (const std::exception& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind("Ошибка в ходе выполнения основного рабочего цикла супервизора. \r\n", 0), 0u) << text;
      EXPECT_NE(text.find("Ошибка в TOperThreadWorker.Execute() при обработке файла \"" + dir.File("a.txt") +
                          "\" размером " + FormatIntThousands(static_cast<int64_t>(texts[0].size())) + ".\r\n"),
                std::string::npos)
          << text;
      EXPECT_TRUE(text.ends_with("\r\nСбой разбора записи.")) << text;
    }
  }
}

// A save pass on the reader's or the writer's thread holds the save lock
// when it meets a failed worker, and the supervisor it tells may at that
// moment wait for the same lock in a save pass of its own: the report is
// posted, and the save pass goes on without the supervisor.
TEST_F(Pipeline, ASavePassTellsAFailedWorkerWithoutWaitingForTheSupervisor) {
  AddFile("a.txt", Records(10));
  TSessionOut out = OpenSessionOut();
  TRunLog log;
  TOperThreadSVisor sv(
      files, host, [&](int32_t) { return std::make_unique<TCheckPass>(out, log); }, {}, {});
  TEvent told;
  std::thread saver([&] {
    sv.WorkerFailed(7);
    told.SetEvent();
  });
  // The bound only keeps a report that waits from hanging the test: the
  // queue is served below either way.
  EXPECT_TRUE(told.WaitFor(std::chrono::seconds(10))) << "the report waited for the supervisor";
  EXPECT_EQ(sv.Supervisor().PendingCount(), 1);
  sv.Supervisor().ProcessMessages();
  saver.join();
}

// A skip-block failure in the middle of a file: the blocks before the failed
// one keep every row, the blocks after it go whole to the rejected blocks,
// the next file is saved in full, and the failure is noted once.
TEST_F(Pipeline, SkipBlockFailureMidFileRejectsTheRestOfItsFileOnly) {
  AddFile("a.txt", Records(300, 150, "SKIP"));
  AddFile("b.txt", Records(120));
  for (const TSetting& s : kSettings) {
    SCOPED_TRACE(s.Name);
    std::filesystem::remove_all(dir.File("rej"));
    std::filesystem::create_directories(dir.File("rej"));
    TRunLog log;
    std::exception_ptr failure;
    const TOutput got = Run(s, log, &failure);
    EXPECT_FALSE(failure) << "a skip-block failure ends only its file";
    // The saved rows of a.txt are those of whole blocks before record 150.
    const size_t bStart = got.Log.find("1:1\r\n");
    ASSERT_NE(bStart, std::string::npos) << got.Log;
    const std::string savedA = got.Log.substr(0, bStart);
    int lastA = 0;
    for (size_t at = 0; at < savedA.size();) {
      const size_t end = savedA.find("\r\n", at);
      const int id = std::stoi(savedA.substr(at + 2, end - at - 2));
      EXPECT_EQ(id, lastA + 1) << "a.txt's rows in order, none lost";
      lastA = id;
      at = end + 2;
    }
    EXPECT_LT(lastA, 150);
    EXPECT_GT(lastA, 150 - kBlock / 9) << "only the failed block's rows before the failure are not saved";
    // The blocks after the failed one went whole to the rejected blocks (the
    // failed block's own fragment is the parser's to write).
    EXPECT_NE(Rejected().find("\n300;3900;ok\r\n"), std::string::npos);
    // b.txt in full after it.
    std::string b;
    for (int i = 1; i <= 120; ++i) b += "1:" + std::to_string(i) + "\r\n";
    EXPECT_EQ(got.Log.substr(bStart), b);
    // Registered with its text, or, where the supervisor took the failure
    // over from the computing thread itself (no writer thread), counted.
    EXPECT_EQ(log.Registered.size() + static_cast<size_t>(log.Counted), 1u);
    for (const std::string& r : log.Registered)
      EXPECT_NE(r.find("|\r\n\tЗапись 150;1950;SKIP"), std::string::npos) << r;
  }
}

// A critical failure of a block ends the run unwrapped, and a finding in
// the data that stops the operation stays a finding: the session counts it
// as the control's result, not as a failed operation.
TEST_F(Pipeline, CriticalFailurePassesUnwrapped) {
  struct Case {
    const char* Tag;
    const char* Ending;
    bool Finding;
  };
  for (const Case& c : {Case{"ZAVEK", "\r\nКритическая ошибка разбора.", false},
                        Case{"FINDING", "\r\nКритическая ошибка: 560 - Стоп.", true}}) {
    files.Init();
    texts.clear();
    AddFile("a.txt", Records(200, 50, c.Tag));
    for (const TSetting& s : kSettings) {
      SCOPED_TRACE(std::string(c.Tag) + ", " + s.Name);
      TRunLog log;
      std::exception_ptr failure;
      Run(s, log, &failure);
      ASSERT_TRUE(failure);
      try {
        std::rethrow_exception(failure);
      } catch (const EZavekException& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.find("супервизора"), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with(c.Ending)) << text;
        EXPECT_EQ(e.IsFinding(), c.Finding);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "critical failure wrapped: " << e.what();
      }
    }
  }
}

// The preparation shares three quarters of the free address space, less
// 10,000,000 bytes for each worker's block (one file: one block), among the
// readers and index files: the pooled reader that is open already and the
// two readers each of the two workers will open, 5 in all. The open reader
// takes the cap at once (whole blocks of 983,040 bytes), every pass is told
// it for what it opens.
TEST_F(Pipeline, ThePreparationCapsTheBuffersOfTheReadersOpenAndTellsEveryWorker) {
  AddFile("a.txt", Records(10));
  IndexesManager().Init();
  OpenBTrees().Clear();
  FileBufferManagers().Reset();
  std::unique_ptr<TFileBufferManager> bm = NewFileBufferManager(dir.File("a.txt"), fbomRead);
  bm->SetReadMode(fbmReadRundom);
  bm->Open();
  TFileBufferManager* open = bm.get();
  FileBufferManagers().ItemAdd(std::move(bm));
  ASSERT_GT(open->BuffSize(), 3'000'000);
  TSessionOut out = OpenSessionOut();
  TRunLog log;
  log.OwnReaders = 2;
  TPipelineSettings settings;
  settings.Workers = 2;
  TPipelineControl control;
  control.FreeAddressSpace = [] { return uint64_t{10'000'000 + 20'000'000}; };
  {
    TOperThreadSVisor sv(
        files, host, [&](int32_t) { return std::make_unique<TCheckPass>(out, log); }, settings, control);
    sv.Init();
    EXPECT_TRUE(sv.BuffCap().Active);
    EXPECT_EQ(sv.BuffCap().Limit, 3'000'000);
  }
  EXPECT_EQ(open->BuffSize(), 3 * 983'040);
  ASSERT_EQ(log.Caps.size(), 2u);
  for (const TBuffCap& cap : log.Caps) EXPECT_EQ(cap.Limit, 3'000'000);
  FileBufferManagers().Reset();
}

// The workers' buffers exist, and are being touched, before their passes are
// made: a pass that cannot be made fails the preparation with its own text,
// and the supervisor goes with workers that never got a pass.
TEST_F(Pipeline, APassThatCannotBeMadeFailsThePreparationWithItsText) {
  AddFile("a.txt", Records(300));
  TSessionOut out = OpenSessionOut();
  TRunLog log;
  TPipelineSettings settings;
  settings.Workers = 4;
  settings.Threads = 2;
  settings.BlockSize = kBlock;
  int made = 0;
  try {
    TOperThreadSVisor sv(
        files, host,
        [&](int32_t i) -> std::unique_ptr<IBlockPass> {
          if (i == 2) throw Exception("Нет памяти для копии метаданных.");
          ++made;
          return std::make_unique<TCheckPass>(out, log);
        },
        settings, {});
    sv.Init();
    ADD_FAILURE() << "the preparation went through";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Сбой подготовки операции к выполнению.\r\nНет памяти для копии метаданных.");
  }
  EXPECT_EQ(made, 2);
  EXPECT_EQ(log.Prepared.load(), 0);
}

// A worker's fresh buffer is touched for no more than its first block can
// take: a delivery smaller than the workers' buffers pays only for its
// bytes, the terminating zero included.
TEST(FirstBlockBytes, BoundsTheTouchingByWhatTheFilesLeaveTheWorker) {
  constexpr int32_t kB = 16'000'000;
  struct Case {
    int32_t worker;
    uint64_t total;
    int64_t bytes;
  };
  const Case cases[] = {
      {0, 0, 0},
      {0, 5, 6},
      {0, uint64_t{kB}, kB + 1},
      {1, uint64_t{kB}, 0},
      {1, uint64_t{kB} + 1, 2},
      {7, 122'000'000, 122'000'000 - 7 * int64_t{kB} + 1},
      {7, 231'000'000, kB + 1},
      {3, UINT64_MAX, kB + 1},
      {-1, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.worker << " " << c.total);
    EXPECT_EQ(FirstBlockBytes(c.worker, kB, c.total), c.bytes);
  }
  EXPECT_EQ(FirstBlockBytes(0, 0, 5), 0);
}

TEST(HolderCount, TakesTheBlocksBeyondTheWorkersUpToTheThreadsTheWorkersLeave) {
  constexpr int32_t kB = 16'000'000;
  struct Case {
    int32_t threads, workers;
    uint64_t total;
    int32_t holders;
  };
  const Case cases[] = {
      {8, 8, 122'000'000, 0},     // one round of 8 blocks
      {8, 8, 231'000'000, 7},     // 15 blocks
      {8, 8, 1'223'000'000, 8},   // 77 blocks: one for each thread
      {8, 16, 1'223'000'000, 0},  // the workers leave no thread without a block
      {8, 12, 1'223'000'000, 4},
      {4, 2, 1'223'000'000, 2},   // never more than the workers
      {1, 1, 1'223'000'000, 0},   // one thread never waits for another
      {8, 8, UINT64_MAX, 8},
      {8, 8, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.threads << " " << c.workers << " " << c.total);
    EXPECT_EQ(HolderCount(c.threads, c.workers, kB, c.total), c.holders);
  }
  EXPECT_EQ(HolderCount(8, 8, 0, 5), 0);
}

}  // namespace
}  // namespace zavek
