/*
 * Checks the path of rejected data from a block to its reports. A TFailedBlockFileWriter saves the
 * skipped bytes of one block as a piece file with a time-stamped name. Once the piece is closed,
 * TFailedManager takes it with its block number and later glues the pieces of a data file into
 * one. Separately, the manager gathers where bad fragments start and end and turns these places
 * into log messages through IRejectedFragmentLog. The tests work on real files in a temporary
 * folder and supply fixed clocks wherever a file name is compared.
 */
#include "session/FailedBlocks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

// The line of 53 dashes that the place texts put above a fragment's start and below its end.
const std::string kRule(53, '-');

// A clock that gives the times of a list, then repeats the last one; the
// writers and managers of a test are given it.
class TFixedClock {
 public:
  // The list must hold at least one time, because the index of the last one is computed as size
  // minus one.
  explicit TFixedClock(std::vector<TFailedClockTime> times) : FTimes(std::move(times)) {}
  // Each function handed out refers back to this object, so writers and managers given one draw
  // from a single sequence, and the clock must outlive them.
  TFailedClock operator()() {
    return [this] { return FTimes[std::min(FNext++, FTimes.size() - 1)]; };
  }

 private:
  std::vector<TFailedClockTime> FTimes;
  size_t FNext = 0;
};

// Sorted, because a directory iterator promises no order and the tests compare whole lists.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FailedBlocks : public ::testing::Test {
 protected:
  // Ends with a slash because the names expected below are this text directly followed by the file
  // name.
  std::string Out() { return dir.Path() + "/"; }
  TTempFolder dir;
};

TEST_F(FailedBlocks, PiecesOfOneMillisecondTakeTheNextFreeStamps) {
  // A clock that stands still: every name after the first is taken when it
  // is made, and the next millisecond's is used, without waiting for it.
  TFixedClock clock({{10, 15, 30, 998}});
  TFailedBlockFileWriter a(Out()), b(Out()), c(Out());
  for (TFailedBlockFileWriter* w : {&a, &b, &c}) {
    w->SetClock(clock());
    w->SetFileName("/data/a.xml");
  }
  a.SaveBlock("x", 1, nullptr);
  b.SaveBlock("y", 1, nullptr);
  c.SaveBlock("z", 1, nullptr);
  // The clock says 998 all three times. The second writer finds that name taken and moves to 999;
  // the third passes both and carries into the next second, 31-000.
  EXPECT_EQ(a.FailedName(), Out() + "a.xml_FAILED_10-15-30-998.TXT");
  EXPECT_EQ(b.FailedName(), Out() + "a.xml_FAILED_10-15-30-999.TXT");
  EXPECT_EQ(c.FailedName(), Out() + "a.xml_FAILED_10-15-31-000.TXT");
  a.CloseFile(false);
  b.CloseFile(false);
  c.CloseFile(false);
  EXPECT_EQ(ReadWholeFile(b.FailedName()), "y");
  EXPECT_EQ(ReadWholeFile(c.FailedName()), "z");
}

TEST_F(FailedBlocks, NextMillisecondCarriesIntoTheNextDay) {
  struct Case {
    TFailedClockTime In, Out;
  };
  // From the last millisecond of a day the time wraps to zero. It has no day part, so nothing
  // records the change of date.
  const Case cases[] = {
      {{1, 2, 3, 4}, {1, 2, 3, 5}},
      {{1, 2, 3, 999}, {1, 2, 4, 0}},
      {{1, 59, 59, 999}, {2, 0, 0, 0}},
      {{23, 59, 59, 999}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const TFailedClockTime t = NextMillisecond(c.In);
    // Times are compared through the names they produce, so a difference in hour, minute, second
    // or millisecond shows as different text.
    EXPECT_EQ(FailedFileName("", "f", '-', t), FailedFileName("", "f", '-', c.Out));
  }
}

TEST_F(FailedBlocks, WriterThatWroteNothingLeavesNoPiece) {
  TFailedBlockFileWriter w(Out());
  w.SetFileName("/data/a.txt");
  // True means that no piece remains, also when none was ever opened; false, as after the save
  // below, means a piece with bytes was kept.
  EXPECT_TRUE(w.CloseFile(false));
  w.ResetFile();
  w.FlushBuffer(nullptr);  // opens an empty piece
  EXPECT_TRUE(w.CloseFile(false));
  EXPECT_TRUE(FilesIn(Out()).empty());
  w.SaveBlock("abc", 3, nullptr);
  EXPECT_FALSE(w.CloseFile(false));
  EXPECT_EQ(FilesIn(Out()).size(), 1u);
  w.SetCanWrite(false);
  w.ResetFile();  // allows writing again
  EXPECT_TRUE(w.CanWrite());
}

TEST_F(FailedBlocks, AWriterThatGoesKeepsOnlyTheSkippedCharactersItHolds) {
  struct TCase {
    const char* Held;
    std::vector<std::string> Left;
  };
  for (const TCase& c : {TCase{"", {}}, TCase{"<a>", {"a.xml_FAILED_09-00-00-001.TXT"}}}) {
    SCOPED_TRACE(c.Held);
    // Counts how often the writer asks for the time, which shows whether it went as far as naming
    // a piece.
    int named = 0;
    {
      // The inner scope ends the writer without CloseFile, so what it still holds must be written
      // by its destructor.
      TFailedBlockFileWriter w(Out());
      w.SetClock([&named] {
        ++named;
        return TFailedClockTime{9, 0, 0, 1};
      });
      w.SetFileName("/data/a.xml");
      // Without this call flushing stays off. The three characters of the second case are far too
      // few to flush by themselves and stay held until the writer goes.
      w.ResetFile();
      for (const char* p = c.Held; *p; ++p) w.AppendedChar(*p);
    }
    // A piece is named when it is opened: nothing held, nothing opened.
    EXPECT_EQ(named, c.Left.empty() ? 0 : 1);
    EXPECT_EQ(FilesIn(Out()), c.Left);
    for (const std::string& name : c.Left) EXPECT_EQ(ReadWholeFile(Out() + name), c.Held);
  }
}

TEST_F(FailedBlocks, PlaceTextsAreWrittenInWindows1251) {
  TFailedBlockFileWriter w(Out());
  w.SetFileName("/data/a.xml");
  std::atomic<int64_t> rejected{0};
  // An id of -1 gives a place text without a record number; the 42 below appears as RecID in the
  // closing text.
  w.WriteDelimString(-1, pbNoneStart);
  w.SaveBlock("tail", 4, &rejected);
  w.WriteDelimString(-1, pbEnd);
  w.WriteDelimString(42, pbMiddleEnd);
  const std::string name = w.FailedName();
  ASSERT_FALSE(w.CloseFile(false));
  // Only the four bytes of the saved block count as rejected, not the place texts written around
  // them.
  EXPECT_EQ(rejected, 4);
  EXPECT_EQ(ReadWholeFile(name),
            Utf8ToCp1251("\r\n" + kRule + "\r\nНачало сбойного фрагмента:\r\ntail\r\nКонец сбойного фрагмента. Конец "
                         "файла.\r\n" + kRule + "\r\nКонец сбойного фрагмента <Rec RecID=\"42\"...> ... </Rec>\r\n" +
                         kRule));
}

TEST_F(FailedBlocks, BufferOfSkippedCharactersFlushesOnlyWhenAllowed) {
  TFailedBlockFileWriter w(Out());
  w.SetFileName("/data/a.xml");
  int64_t counted = 0;
  w.SetBadSizeInc(&counted);
  for (int i = 0; i < 2000; ++i) w.AppendedChar('a');  // flushing is off until reset
  EXPECT_EQ(w.GetBufLen(), 2000);
  EXPECT_TRUE(w.FindTag("aaa"));
  // Stepping back further than the buffer is filled empties it and does not go below zero.
  w.DecPosition(5000);
  EXPECT_EQ(w.GetBufLen(), 0);
  w.ResetFile();
  for (int i = 0; i < 1100; ++i) w.AppendedChar(i % 2 ? '<' : '>');
  // The 1025th character triggers the flush, which adds 1025 to the counter set above and leaves
  // 1100 - 1025 = 75 characters held.
  EXPECT_EQ(counted, 1025);
  EXPECT_EQ(w.GetBufLen(), 75);
  w.FlushBuffer(&counted);
  EXPECT_EQ(counted, 1100);
  const std::string name = w.FailedName();
  // Takes the last 100 bytes off the piece: 1100 were flushed, 1000 are left.
  w.DeleteBlockFromEnd(-100);
  w.CloseFile(false);
  EXPECT_EQ(ReadWholeFile(name).size(), 1000u);
}

TEST_F(FailedBlocks, ConcatGluesPiecesInBlockOrder) {
  // One sequence serves both users: the piece of block 3 is stamped 001, that of block 1 gets 002,
  // and the glued file takes the third time.
  TFixedClock clock({{9, 0, 0, 1}, {9, 0, 0, 2}, {10, 15, 31, 7}});
  TFailedManager man;
  TFailedBlockFileWriter w(Out());
  w.SetClock(clock());
  man.SetClock(clock());
  w.SetFileName(dir.File("a.xml"));
  // Block 3 is saved first and has the earlier stamp, so neither order of adding nor order of
  // names would give the expected text.
  for (int block : {3, 1}) {
    w.ResetFile();
    const std::string bytes = "block" + std::to_string(block);
    w.SaveBlock(bytes.data(), static_cast<int64_t>(bytes.size()), nullptr);
    ASSERT_FALSE(w.CloseFile(false));
    // The writer is reused for the next block, so the manager has to be told of this piece before
    // the next reset.
    man.AddFileInfo(w, block);
  }
  TCapturedLog log;
  man.Concat(dir.File("b.xml"));  // another data file: nothing
  EXPECT_EQ(FilesIn(Out()).size(), 2u);
  EXPECT_FALSE(log.Has("Сформирован файл"));
  man.Concat(dir.File("a.xml"));
  // The pieces are gone after gluing. The glued name has underscores in its time where the pieces
  // have hyphens.
  EXPECT_EQ(FilesIn(Out()), std::vector<std::string>{"a.xml_FAILED_10_15_31_007.TXT"});
  EXPECT_EQ(ReadWholeFile(Out() + "a.xml_FAILED_10_15_31_007.TXT"), "block1block3");
  EXPECT_EQ(man.FailedFilesCount(), 1);
  // Six bytes from each of the two pieces.
  EXPECT_EQ(man.FailedFilesSize(), 12);
  EXPECT_TRUE(log.Has("Сформирован файл с отклонёнными записями с существенным нарушением структуры \"" + Out() +
                      "a.xml_FAILED_10_15_31_007.TXT\". Размер файла: 12 байт."));
  EXPECT_TRUE(man.Pieces().empty());
}

TEST_F(FailedBlocks, GluedFileNeverReplacesAFileOfItsName) {
  TFixedClock clock({{9, 0, 0, 1}, {10, 15, 31, 7}});
  TFailedManager man;
  TFailedBlockFileWriter w(Out());
  w.SetClock(clock());
  man.SetClock(clock());
  w.SetFileName(dir.File("a.xml"));
  w.ResetFile();
  w.SaveBlock("new", 3, nullptr);
  ASSERT_FALSE(w.CloseFile(false));
  man.AddFileInfo(w, 1);
  // Occupies the very name that the manager's clock will give, so the glued file has to move on to
  // the next millisecond, 008.
  WriteFileAtomic(Out() + "a.xml_FAILED_10_15_31_007.TXT", "old");
  man.Concat(dir.File("a.xml"));
  EXPECT_EQ(ReadWholeFile(Out() + "a.xml_FAILED_10_15_31_007.TXT"), "old");
  EXPECT_EQ(ReadWholeFile(Out() + "a.xml_FAILED_10_15_31_008.TXT"), "new");
}

TEST_F(FailedBlocks, DroppedBlockLosesItsPieces) {
  TFixedClock clock({{9, 0, 0, 1}, {9, 0, 0, 2}});
  TFailedManager man;
  TFailedBlockFileWriter w(Out());
  w.SetClock(clock());
  man.SetClock(clock());
  w.SetFileName(dir.File("a.xml"));
  for (int block : {1, 2}) {
    w.ResetFile();
    w.SaveBlock("z", 1, nullptr);
    w.CloseFile(false);
    man.AddFileInfo(w, block);
  }
  // Block 2 was saved second and owns stamp 002. Both its file and its entry in the manager's list
  // go, while block 1 keeps its own.
  man.FailedDeleteFor(dir.Path() + "/", "a.xml", 2);
  EXPECT_EQ(FilesIn(Out()), std::vector<std::string>{"a.xml_FAILED_09-00-00-001.TXT"});
  ASSERT_EQ(man.Pieces().size(), 1u);
  EXPECT_EQ(man.Pieces()[0].BlockId, 1);
}

// Records the 605 registrations of one data file.
class TRecordedRejectedFragments final : public IRejectedFragmentLog {
 public:
  std::string DataFileName() override { return "/data/a.xml"; }
  bool HeaderIsValid() override { return Valid; }
  // Enters the start line of a message: the fields of a record and its two tags are subtracted
  // from the line where the fragment was noted.
  int32_t FieldCountKO() override { return 3; }
  void RegisterRejectedFragment(const std::string& Message, int64_t RowNumber,
                                const TParams605Keeper& Keeper) override {
    // Raised before anything is recorded, so a failed registration leaves the lists as they were.
    if (FailRegister) throw Exception("registration failed");
    Messages.push_back(Message);
    Rows.push_back(RowNumber);
    RecIds.push_back(Keeper.XMLErrorRecId);
    Lines.push_back(Keeper.XMLErrorRowNumNL);
  }
  void FlushKOLogWriter() override { ++Flushes; }
  void SetCanMergeAgents(bool Value) override { CanMerge = Value; }
  void MergeAgent() override { ++Merges; }

  bool Valid = false;
  bool FailRegister = false;
  bool CanMerge = true;
  int Flushes = 0, Merges = 0;
  std::vector<std::string> Messages;
  std::vector<int64_t> Rows;
  std::vector<int64_t> RecIds;
  std::vector<int64_t> Lines;
};

// Cuts out the part of a message that says where the fragment lies, so the tests do not depend on
// the rest of the wording.
std::string Interval(const std::string& message) {
  const std::string open = "расположенный ";
  const size_t b = message.find(open) + open.size();
  return message.substr(b, message.find(", который") - b);
}

TEST_F(FailedBlocks, FragmentMessagesNameTheirInterval) {
  struct Case {
    const char* name;
    bool header;
    std::vector<int64_t> startIds;  // -1: unknown
    std::vector<int64_t> endIds;
    std::vector<std::string> intervals;
  };
  // The good record before a fragment is named as the start id less one, so 7 gives RecID=6. Its
  // line would be 2 - 3 - 2, below zero, and is shown as 0. In the last case the second fragment
  // starts at 8, before the first ends at 9, and gets no message of its own.
  const Case cases[] = {
      {"unknown start in block 1, no header, up to a record", false, {-1}, {5},
       {"от начала файла и до корректной записи RecID=5(4)"}},
      {"unknown start in block 1, no header, to the end", false, {-1}, {}, {"от начала файла и до конца файла"}},
      {"header, up to a record", true, {-1}, {5}, {"между корректным заголовком(1) и корректной записью RecID=5(4)"}},
      {"header, to the end", true, {-1}, {}, {"между корректным заголовком(1) и концом файла"}},
      {"between records", true, {7}, {9}, {"между корректными записями RecID=6(0) и RecID=9(4)"}},
      {"nested fragment dropped", true, {7, 8}, {9, 20}, {"между корректными записями RecID=6(0) и RecID=9(4)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFailedManager man;
    TFailedBlockFileWriter w(Out());
    // Starts and ends pair up in the order they are noted. A start left without an end reaches to
    // the end of the file.
    for (int64_t id : c.startIds) w.SetStartRecId(2, 1, id);
    for (int64_t id : c.endIds) w.SetEndRecId(4, id);
    man.AddBadBlock(w, "/data/a.xml", 1, 0);
    TRecordedRejectedFragments sink;
    sink.Valid = c.header;
    man.AddErrorToLog(sink);
    std::vector<std::string> intervals;
    for (const std::string& m : sink.Messages) intervals.push_back(Interval(m));
    EXPECT_EQ(intervals, c.intervals);
    EXPECT_TRUE(sink.CanMerge);
    EXPECT_EQ(sink.Merges, 1);
    // The data file is finished: a second call has nothing to say.
    sink.Messages.clear();
    man.AddErrorToLog(sink);
    EXPECT_TRUE(sink.Messages.empty());
  }
}

// A fragment inside block 2 of three: its row and line count those of the
// file before its block, as the save step noted them. The good blocks are
// told in any order (workers end when they end), block 4 had no good record,
// and block 2 was preceded by 3 lines of rejected data. Whether a fragment
// came before it in block 1 changes nothing.
TEST_F(FailedBlocks, FragmentPositionCountsTheRowsOfTheBlocksBefore) {
  struct Case {
    const char* name;
    std::vector<int32_t> goodOrder;
    bool fragmentInBlock1;
  };
  const Case cases[] = {{"in block order", {1, 2, 3}, true},
                        {"a later block first", {3, 1, 2}, true},
                        {"the file's only fragment", {1, 2, 3}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFailedManager man;
    const std::string file = "/data/a.xml";
    for (int32_t b : c.goodOrder) man.AddGoodBlock(b * 10, file, b);
    man.AddGoodBlock(-1, file, 4);
    // Rows 10 per block; block 1 starts behind a header of 5 lines.
    man.AddBlockRows(file, 1, {5, 0, 5, 40, 10});
    // The first two numbers are the lines and rows before the block and the last two those after
    // it, so they meet the neighbouring blocks' numbers. The middle one is the line count to which
    // places inside the block are added: 40 plus the 3 rejected lines.
    man.AddBlockRows(file, 2, {40, 10, 43, 80, 20});
    man.AddBlockRows(file, 3, {80, 20, 80, 120, 30});
    man.AddBlockRows(file, 4, {120, 30, 120, 122, 30});
    // From the file's start to record 3; inside block 2 from its 4th row
    // (line 9 of the block) to record 16 on the block's line 12.
    TFailedBlockFileWriter w1(Out()), w2(Out());
    if (c.fragmentInBlock1) {
      w1.SetStartRecId(0, 0, -1);
      w1.SetEndRecId(4, 3);
      man.AddBadBlock(w1, file, 1, 0);
    }
    // Arguments are the line and row within the block, then the record id; the end below has only
    // line and id.
    w2.SetStartRecId(9, 4, 14);
    w2.SetEndRecId(12, 16);
    man.AddBadBlock(w2, file, 2, 0);
    TRecordedRejectedFragments sink;
    sink.Valid = true;
    man.AddErrorToLog(sink);
    ASSERT_EQ(sink.Messages.size(), c.fragmentInBlock1 ? 2u : 1u);
    // The fragment of block 1, when present, is reported first, so the last entry is that of block
    // 2.
    EXPECT_EQ(sink.Rows.back(), 10 + 4);
    EXPECT_EQ(sink.Lines.back(), 43 + 9);
    EXPECT_EQ(sink.RecIds.back(), 14);
    // Start line: the fragment's line less the fields and the record tags.
    EXPECT_EQ(Interval(sink.Messages.back()), "между корректными записями RecID=13(47) и RecID=16(55)");
  }
}

TEST_F(FailedBlocks, FailedRegistrationGivesMergingBack) {
  TFailedManager man;
  TFailedBlockFileWriter w(Out());
  w.SetStartRecId(2, 1, 3);
  man.AddBadBlock(w, "/data/a.xml", 2, 0);
  TRecordedRejectedFragments sink;
  sink.FailRegister = true;
  const std::string error = ErrorOf([&] { man.AddErrorToLog(sink); });
  // The manager passes the failure on with its own method name on a line before the original text,
  // and merging is allowed again by then.
  EXPECT_EQ(error, "Ошибка в методе TFailedManager.AddErrorToLog().\r\nregistration failed");
  EXPECT_TRUE(sink.CanMerge);
}

}  // namespace
}  // namespace zavek
