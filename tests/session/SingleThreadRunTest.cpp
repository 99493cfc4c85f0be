/*
 * Runs TOperSimpleWorker against a scripted visor and a parser double, and checks reading order,
 * flushing, findings and error texts. The fixture prepares an operation with two input files,
 * starts the log and fills the parts with factories that build fresh doubles for each run. The
 * worker takes blocks from the visor into its buffer and passes them to the parser, whose hook
 * lets a test look at the disk, raise a break or throw. The doubles stay with the fixture after
 * the run, so their notes can be checked then.
 */
#include "session/SingleThreadRun.h"

#include <gtest/gtest.h>

#include "SessionFakes.h"
#include "logging/Logger2OperInfo.h"
#include "logging/LoggerRunViews.h"
#include "platform/MessageQueue.h"

namespace zavek::testing {
namespace {

// A visor that hands out the scripted blocks of each file; a file whose
// script is empty has a block that cannot be had. Every call posts a message
// to the main queue and notes the buffer it was given.
class TScriptVisor final : public ISimpleRunVisor {
 public:
  TScriptVisor(std::vector<std::vector<std::string>> files, TMDEDataSetKO& ko, TMessageQueue& queue, int& handled)
      : Files(std::move(files)), KO(ko), Queue(queue), Handled(handled) {}
  void Open() override { ++Opened; }
  bool GetBlock(TOperThreadBlockDescriptor& d) override {
    // Noted before the new message is posted and before the length is overwritten, so the entry
    // shows the descriptor as it was handed over and how many earlier messages had been served.
    Seen.push_back({d.BuffIn(), d.BuffLen(), Handled});
    Queue.Post({4102, 0});
    ++Posted;
    // Steps over files whose blocks are used up. A file with an empty script also meets Block >=
    // size, as 0 >= 0, so the last condition stops the loop there and lets its failure be
    // reported.
    while (File < static_cast<int32_t>(Files.size()) && Block >= static_cast<int32_t>(Files[File].size()) &&
           !Files[File].empty())
      ++File, Block = 0;
    if (Files[File].empty()) {
      // The script moves on before failing, so for {{}, {"c"}} the first call returns false and
      // the next one yields "c".
      ++File, Block = 0;
      return false;
    }
    const std::string& text = Files[File][Block];
    std::copy(text.begin(), text.end(), d.BuffIn());
    d.SetBuffLen(static_cast<int32_t>(text.size()));
    d.SetFileInfo(KO.Files[File]);
    d.SetFileIndex(File);
    d.BlckOff = Block;
    // BlckOff took the block's index before this increment. With two blocks the comparison is 1 ==
    // 2, then 2 == 2, so the second is the last.
    d.IsLast = ++Block == static_cast<int32_t>(Files[File].size());
    return true;
  }
  int64_t HeaderLen() const override { return -1; }

  struct TSeen {
    char* Buff;
    int32_t Len;
    int HandledBefore;
  };
  std::vector<std::vector<std::string>> Files;
  TMDEDataSetKO& KO;
  TMessageQueue& Queue;
  int& Handled;
  std::vector<TSeen> Seen;
  int Opened = 0, Posted = 0;
  int32_t File = 0, Block = 0;
};

// A parser that writes one result row per block it is given.
class TRowParser final : public ISimpleRunParser {
 public:
  explicit TRowParser(std::function<void(const std::string&)> onBlock) : OnBlock(std::move(onBlock)) {}
  void Init(TMDEOperation& op, TLoggerAgent&, TOperThreadBlockDescriptor&) override { Op = &op; }
  enumFormatFile Format() const override { return Fmt; }
  void InitFF(enumFormatFile f) override { Fmt = f; }
  void InitRead() override {}
  int64_t RowNumber() const override { return Row; }
  void SetRowNumber(int64_t v) override { Row = v; }
  void FirstBlock(int64_t) override { ++FirstBlocks; }
  void SetFileOffset(int64_t) override {}
  void ExecuteBlock(const char* b, int32_t len, int64_t, bool) override {
    const std::string text(b, static_cast<size_t>(len));
    // The hook runs before the row is counted, written or noted, so a hook that throws leaves no
    // trace of its block: after a skipped "a" the first entry of Blocks is "c".
    if (OnBlock) OnBlock(text);
    ++Row;
    Op->DataSets().Items(0)->BuffWrite->WriteData(text.c_str(), true);
    Blocks.push_back(text);
  }
  void OperReset() override { ++Resets; }

  std::function<void(const std::string&)> OnBlock;
  TMDEOperation* Op = nullptr;
  enumFormatFile Fmt = ffNONE;
  int64_t Row = 0;
  int FirstBlocks = 0, Resets = 0;
  std::vector<std::string> Blocks;
};

// The run owns what its factories make; these hand it the test's own objects.
class TVisorRef final : public ISimpleRunVisor {
 public:
  explicit TVisorRef(ISimpleRunVisor& v) : V(v) {}
  void Open() override { V.Open(); }
  bool GetBlock(TOperThreadBlockDescriptor& d) override { return V.GetBlock(d); }
  int64_t HeaderLen() const override { return V.HeaderLen(); }
  ISimpleRunVisor& V;
};
class TParserRef final : public ISimpleRunParser {
 public:
  explicit TParserRef(ISimpleRunParser& p) : P(p) {}
  void Init(TMDEOperation& op, TLoggerAgent& a, TOperThreadBlockDescriptor& d) override { P.Init(op, a, d); }
  enumFormatFile Format() const override { return P.Format(); }
  void InitFF(enumFormatFile f) override { P.InitFF(f); }
  void InitRead() override { P.InitRead(); }
  int64_t RowNumber() const override { return P.RowNumber(); }
  void SetRowNumber(int64_t v) override { P.SetRowNumber(v); }
  void FirstBlock(int64_t h) override { P.FirstBlock(h); }
  void SetFileOffset(int64_t o) override { P.SetFileOffset(o); }
  void ExecuteBlock(const char* b, int32_t l, int64_t o, bool last) override { P.ExecuteBlock(b, l, o, last); }
  void OperReset() override { P.OperReset(); }
  ISimpleRunParser& P;
};

class SimpleRun : public SessionRig {
 protected:
  void SetUp() override {
    SessionRig::SetUp();
    ko = Ops().Items(0)->DataSetsKO().Items(0);
    const std::string second = dir.File("CL_second.TXT");
    WriteFileAtomic(second, "2|B\r\n");
    ko->Files.Add()->Attrs()->SetFullName(second);
    views = std::make_unique<TLoggerOperationListView>(Ops());
    logger.Start(&MD(), views.get());
    logger.OperLogStart(&views->View(0), mcCOMPLETE_COMPOSITION);
    logger.LOIAct()->FileNameKOListFill();
    views->View(0).ToRunTime();
    MD().SessionParams().SetFSessionShow(show);
    TMDEDataSet& ds = *Ops().Items(0)->DataSets().Items(0);
    ds.SetFileNameSaveTmpl(dir.File("result.txt"));
    ds.FileSaveBadNameTmpl = dir.File("bad.txt");
    ds.FileSaveExclNameTmpl = dir.File("excl.txt");
    ds.SetFileNameNegative(dir.File("negative.txt"));
    services.MainQueue = &queue;
    queue.SetHandler([this](TMessage&) { ++handled; });
    parts.InputBufferSize = 64;
    // The hook and the script are copied when the factories run, so a test sets both before
    // Execute. A new run replaces the doubles of the run before, and parser and visor point to the
    // latest ones.
    parts.ParserNew = [this](TMDOMetadata&) {
      ownParser = std::make_unique<TRowParser>(onBlock);
      parser = ownParser.get();
      return std::make_unique<TParserRef>(*parser);
    };
    parts.VisorNew = [this](TMDOMetadata&, TMDEOperation&, TLoggerAgent&, TRunContext&) {
      ownVisor = std::make_unique<TScriptVisor>(script, *ko, queue, handled);
      visor = ownVisor.get();
      return std::make_unique<TVisorRef>(*visor);
    };
  }
  void TearDown() override {
    // This is a second stop when the test has already called KORecords, which stops the
    // operation's log itself.
    logger.OperLogStop();
    logger.Stop();
    MD().SessionParams().SetFSessionShow(nullptr);
    SessionRig::TearDown();
  }

  // Returns the text of the exception that leaves the worker, or "(no exception)". The worker is
  // destroyed before the return, while the doubles stay.
  std::string Execute() {
    return ErrorOf([&] {
      TOperSimpleWorker w(*Ops().Items(0), MD(), logger, run, parts);
      w.Execute();
    });
  }
  // The 5KO records of the operation, flushed.
  std::vector<std::vector<std::string>> KORecords() {
    TLogger2OperInfo& loi = *logger.LOIAct();
    logger.OperLogStop();
    // Reading comes after the stop above, so a test calls this after its last run. Without an
    // existing log file the result is empty, which stands for no findings.
    for (auto it = loi.LogFileList().GetLogFilesIterator({lptControlByKO}, lfAll); it.MoveNext();)
      if (std::filesystem::exists(it.Current().FileName()))  // an empty logger file is removed
        return Records(ReadWholeFile(it.Current().FileName()));
    return {};
  }

  TMDEDataSetKO* ko = nullptr;
  std::unique_ptr<TLoggerOperationListView> views;
  TMessageQueue queue;
  int handled = 0;
  TSimpleRunParts parts;
  std::vector<std::vector<std::string>> script;
  std::function<void(const std::string&)> onBlock;
  std::unique_ptr<TRowParser> ownParser;
  std::unique_ptr<TScriptVisor> ownVisor;
  TRowParser* parser = nullptr;
  TScriptVisor* visor = nullptr;
};

TEST_F(SimpleRun, FilesAreReadBlockByBlockThroughOneBufferAndFlushedPerFile) {
  script = {{"a", "b"}, {"c"}};
  const std::string result = [&] {
    TMDEDataSet& ds = *Ops().Items(0)->DataSets().Items(0);
    std::string atSecondFile;
    // Runs as "c" arrives, before its row is written, so the file on disk shows what was flushed
    // at the change of file. The hook refers to locals of this lambda, hence Execute is called
    // inside it.
    onBlock = [&](const std::string& text) {
      if (text == "c") atSecondFile = ReadWholeFile(ds.FileNameSave());
    };
    EXPECT_EQ(Execute(), "(no exception)");
    EXPECT_EQ(ds.BuffWrite, nullptr) << "the writers are freed at the end";
    return atSecondFile;
  }();
  EXPECT_EQ(parser->Blocks, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(result, "ID#$NAME#$NOTE#$AMOUNT#$OPENED\r\na\r\nb\r\n")
      << "the first file's rows are written before the second file";
  ASSERT_EQ(visor->Seen.size(), 3u);
  for (size_t i = 0; i < visor->Seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(visor->Seen[i].Buff, visor->Seen[0].Buff) << "one input buffer";
    EXPECT_EQ(visor->Seen[i].Len, 64) << "its full length before every block";
    // Each GetBlock posts one message, so the expected counts are 0, 1, 2; a message left waiting
    // would lower them.
    EXPECT_EQ(visor->Seen[i].HandledBefore, static_cast<int>(i)) << "the queue is served after every block";
  }
  EXPECT_EQ(visor->Opened, 1);
  EXPECT_EQ(parser->FirstBlocks, 2);
  EXPECT_EQ(parser->Resets, 1);
  EXPECT_TRUE(KORecords().empty());
}

TEST_F(SimpleRun, AFileThatFailsRegistersTwoFindingsAndTheNextFileReopensTheVisor) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> script;
    std::function<void(const std::string&)> onBlock;
    std::string error;
  };
  const std::string first = ko->Files[0]->Attrs()->FullName();
  const std::vector<Case> cases = {
      {"no block", {{}, {"c"}}, nullptr, "Не удалось получить блок данных в файле " + first},
      {"skipped block",
       {{"a"}, {"c"}},
       [](const std::string& t) {
         if (t == "a") throw EExceptionSkipBlock("Блок пропущен.");
       },
       "Блок пропущен."},
  };
  // Both cases write to the same operation log, two records each, so the four records are read
  // after the loop: 0 and 1 come from the first case, 2 and 3 from the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script = c.script;
    onBlock = c.onBlock;
    // The counter carries over between cases, so its growth is checked: the two records of a
    // failure raise it by one.
    const int64_t shown = logger.LAgent->FDSKORowShowCount;
    EXPECT_EQ(Execute(), "(no exception)");
    // The visor is new in each case: one opening starts the run, the other follows the failed
    // file.
    EXPECT_EQ(visor->Opened, 2);
    EXPECT_EQ(parser->Blocks.back(), "c") << "the next file is read";
    EXPECT_EQ(logger.LAgent->FDSKORowShowCount, shown + 1);
  }
  const auto recs = KORecords();
  ASSERT_EQ(recs.size(), 4u);

  const std::string code = std::to_string(ReservedErrors.Items[errDSKO_SIGNIFICANT_FORMAT_VIOLATION].ErrorCode);
  for (const auto& r : recs) EXPECT_EQ(r[1], code);
  EXPECT_EQ(recs[0][2], "0") << "decision-maker level";
  EXPECT_EQ(recs[1][2], "2") << "developer level";
  EXPECT_EQ(Cp1251ToUtf8(recs[0][8]),
            "Зарегистрирован сбой обработки данных. Наиболее вероятной причиной ошибки является существенное "
            "нарушение структуры файла.\r\n\tФайл, в составе которого зарегистрирован сбой, исключен из "
            "результатов контроля.");
  EXPECT_EQ(Cp1251ToUtf8(recs[1][8]), "Техническая информация об ошибке:\r\n\t" + cases[0].error);
  EXPECT_EQ(Cp1251ToUtf8(recs[3][8]), "Техническая информация об ошибке:\r\n\tБлок пропущен.");
}

TEST_F(SimpleRun, ABreakStopsAfterTheCurrentBlockAndAFailureIsWrapped) {
  script = {{"a", "b"}, {"c"}};
  // Raised while "a" is being parsed; that block is still finished and noted, but "b" is not
  // parsed.
  onBlock = [&](const std::string&) { MD().SessionParams().BreakRead = true; };
  EXPECT_EQ(Execute(), "(no exception)");
  EXPECT_EQ(parser->Blocks, (std::vector<std::string>{"a"}));
  EXPECT_EQ(Ops().Items(0)->DataSets().Items(0)->BuffWrite, nullptr);
  EXPECT_EQ(parser->Resets, 1);
  // The flag lives in the session parameters, not in the run, so it would carry over to the runs
  // below.
  MD().SessionParams().BreakRead = false;

  onBlock = [](const std::string&) { throw Exception("память"); };
  EXPECT_EQ(Execute(), "Сбой операции \"Конвертация\" в методе TOperSimpleWorker.Execute().\r\nпамять");
  EXPECT_EQ(Ops().Items(0)->DataSets().Items(0)->BuffWrite, nullptr) << "closed on a failure too";
  // An EZavekException keeps its own text, while the plain Exception above gains the operation and
  // method in front.
  onBlock = [](const std::string&) { throw EZavekException("Критическая ошибка: 1 - x"); };
  EXPECT_EQ(Execute(), "Критическая ошибка: 1 - x");
}

}  // namespace
}  // namespace zavek::testing
