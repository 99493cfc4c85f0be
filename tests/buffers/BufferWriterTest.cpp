#include "buffers/BufferWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <cerrno>
#include <functional>

#include "datafiles/TestFiles.h"
#include "platform/FileIO.h"
#include "platform/SystemError.h"

namespace zavek {
namespace {

using testing::FileExists;
using testing::ReadBytes;
using testing::WriteBytes;

constexpr int32_t kSize = 1000000;

std::string Contents(const BufferWriter& w) { return std::string(w.FBuffer, static_cast<size_t>(w.FPosition)); }

class BufferWriterTest : public ::testing::Test {
 protected:
  std::unique_ptr<BufferWriter> Writer(const char* fieldSep, const char* rowSep, const std::string& file = "",
                                       bool rewrite = true, int32_t size = kSize) {
    return std::make_unique<BufferWriter>(fieldSep, rowSep, size, file, rewrite);
  }
  TTempFolder folder;
};

TEST_F(BufferWriterTest, RefusesABufferBelowOneMillionBytes) {
  const std::string nb = "\xC2\xA0";
  EXPECT_EQ(ErrorOf([&] { Writer(";", "\r\n", "", true, 999999); }),
            "Ошибка создания BufferWriter-а размером 999" + nb + "999 в TBufferWriter.Create().\r\n"
            "Запрошенный размер буфера 999" + nb + "999 меньше допустимого 1" + nb + "000" + nb + "000.");
  auto w = Writer(";", "\r\n");
  EXPECT_EQ(w->FBuffSize, kSize);
  EXPECT_TRUE(w->FAutoFlushBuffer);
  EXPECT_EQ(w->FSeparatorsLen, 3);
  EXPECT_EQ(w->FRowSepLen, 2);
  w->FPosition = 899996;
  EXPECT_FALSE(w->BufferIsFull());
  w->FPosition = 899997;  // + 3 separator bytes reach 900,000
  EXPECT_TRUE(w->BufferIsFull());
}

TEST_F(BufferWriterTest, WritesValuesWithTheirSeparators) {
  struct Case {
    const char* fieldSep;
    const char* rowSep;
    std::function<void(BufferWriter&)> write;
    std::string expected;
  } cases[] = {
      {";", "\r\n", [](BufferWriter& w) { w.WriteData("a", false); w.WriteData("", false); w.WriteData("c", true); },
       "a;;c\r\n"},
      {nullptr, nullptr, [](BufferWriter& w) { w.WriteData("a", false); w.WriteData("b", true); }, "ab"},
      {";", "\n", [](BufferWriter& w) { w.WriteDataField("x", 1, false); w.WriteDataField("yz", 2, true); }, "x;yz"},
      {";", "\n", [](BufferWriter& w) { w.WriteData("abcdef", 3, true); w.Write("raw"); w.Write("xyz", 0); }, "abc\nraw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    auto w = Writer(c.fieldSep, c.rowSep);
    c.write(*w);
    EXPECT_EQ(Contents(*w), c.expected);
  }
}

TEST_F(BufferWriterTest, ValueLargerThanTheRoomIsWrittenThroughAndTheSeparatorStaysInside) {
  // Values around the buffer size, each followed by its row separator: the
  // file must hold them whole and in order, and the separator may never be
  // placed past the buffer's end.
  for (int64_t len : {int64_t{kSize} - 4, int64_t{kSize} - 3, int64_t{kSize} - 1, int64_t{kSize}, int64_t{kSize} + 1,
                      2 * int64_t{kSize} + 7}) {
    SCOPED_TRACE(len);
    const std::string path = folder.File("through.txt");
    std::vector<char> value = testing::PatternBytes(static_cast<size_t>(len));
    {
      auto w = Writer("|", "###", path);
      w->WriteData("head", 4, false);
      w->WriteData(value.data(), static_cast<int32_t>(len), true);
      EXPECT_LE(w->FPosition, w->FBuffSize);
      w->WriteDataField("tail", 4, true);
      w->FlushBuffer(true);
    }
    std::string expected = "head|" + std::string(value.begin(), value.end()) + "###|tail";
    EXPECT_TRUE(ReadBytes(path) == expected);
  }
}

TEST_F(BufferWriterTest, WithoutAFileAFullBufferIsAnOverflow) {
  auto w = Writer(";", "\n");
  std::vector<char> big(kSize);
  EXPECT_EQ(ErrorOf([&] { w->Write(big.data(), kSize); }), "Переполнение буфера в TBufferWriter.Write().");
  EXPECT_EQ(ErrorOf([&] { w->WriteData(big.data(), kSize - 2, true); }),
            "Ошибка в TBufferWriter.WriteData().\r\nПереполнение буфера записи.");
  EXPECT_EQ(ErrorOf([&] { w->WriteDataField(big.data(), kSize - 1, true); }),
            "Ошибка в TBufferWriter.WriteDataField().\r\nПереполнение буфера записи.");
  EXPECT_EQ(w->FPosition, 0);
  w->WriteData(big.data(), kSize - 3, true);  // value, 2 bytes of separators' room, then the row separator
  EXPECT_EQ(w->FPosition, kSize - 2);
}

TEST_F(BufferWriterTest, AutomaticFlushingOffMeansOverflowEvenWithAFile) {
  const std::string path = folder.File("noauto.txt");
  auto w = Writer(";", "\n", path);
  w->FAutoFlushBuffer = false;
  std::vector<char> big(kSize);
  EXPECT_EQ(ErrorOf([&] { w->Write(big.data(), kSize); }), "Переполнение буфера в TBufferWriter.Write().");
}

// A writer that holds a pipeline block's rows until their save grows
// instead: every kind of append keeps its bytes in order, the room past the
// fill threshold grows with the buffer, and the flush writes them all.
TEST_F(BufferWriterTest, AGrowingBufferTakesWhatDoesNotFitAndFlushesItWhole) {
  const std::string path = folder.File("grown.txt");
  auto w = Writer(";", "\n", path);
  w->FAutoFlushBuffer = false;
  w->SetGrowWhenFull(true);
  std::string expected;
  const std::string row(900, 'r');
  for (int i = 0; i < 3000; ++i) {  // 2.7 MB through a 1 MB buffer
    switch (i % 3) {
      case 0: w->WriteData(row.data(), static_cast<int32_t>(row.size()), true); expected += row + "\n"; break;
      case 1: w->Write(row.data(), static_cast<int32_t>(row.size())); expected += row; break;
      default: w->WriteDataField(row.data(), static_cast<int32_t>(row.size()), true); expected += ";" + row; break;
    }
  }
  std::vector<char> big(3 * kSize, 'b');  // one value larger than the grown buffer
  w->Write(big.data(), static_cast<int32_t>(big.size()));
  expected.append(big.begin(), big.end());
  EXPECT_GT(w->FBuffSize, int32_t{4 * kSize});
  EXPECT_FALSE(w->BufferIsFull());
  EXPECT_EQ(Contents(*w), expected);
  EXPECT_TRUE(ReadBytes(path).empty()) << "nothing is written before the flush";
  w->FlushBuffer(true);
  EXPECT_TRUE(ReadBytes(path) == expected);
  // Switched off again, a value that does not fit is refused as before.
  w->SetGrowWhenFull(false);
  const int32_t size = w->FBuffSize;
  std::vector<char> more(static_cast<size_t>(size), 'm');
  EXPECT_EQ(ErrorOf([&] { w->Write(more.data(), size); }), "Переполнение буфера в TBufferWriter.Write().");
}

TEST_F(BufferWriterTest, FlushWithoutWritingDropsTheBuffer) {
  const std::string path = folder.File("drop.txt");
  auto w = Writer(";", "\n", path);
  w->Write("dropped");
  w->FlushBuffer(false);
  EXPECT_EQ(w->FPosition, 0);
  w->Write("kept");
  w->FlushBuffer(true);
  EXPECT_EQ(ReadBytes(path), "kept");
}

TEST_F(BufferWriterTest, SiblingsAreMergedInOrderBehindTheOldContent) {
  const std::string path = folder.File("merged.txt");
  WriteBytes(path, "old;");
  std::string expected = "old;";
  std::vector<std::string> siblings;
  {
    auto w = Writer(";", "\n", path, false);
    EXPECT_TRUE(w->IsEmpty());
    w->AddSibling(0);  // empty buffer: no file
    EXPECT_TRUE(w->Siblings().empty());
    int kind = 0;
    for (int part = 0; part < 3; ++part) {
      std::vector<char> bytes = testing::PatternBytes(static_cast<size_t>(70000 + 123 * part), static_cast<uint32_t>(part));
      w->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
      expected.append(bytes.begin(), bytes.end());
      w->AddSibling(kind++);
      EXPECT_EQ(w->FPosition, 0);
      EXPECT_FALSE(w->IsEmpty());
    }
    siblings = w->Siblings();
    ASSERT_EQ(siblings.size(), 3u);
    const std::string temp = ProgramFolder() + "Temp/";
    const char* suffixes[] = {"_DS.tmp", "_KO.tmp", "_ST.tmp"};
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(siblings[i]);
      EXPECT_TRUE(FileExists(siblings[i]));
      EXPECT_EQ(siblings[i].rfind(temp, 0), 0u);
      EXPECT_EQ(siblings[i].size(), temp.size() + 32 + 7);
      EXPECT_EQ(siblings[i].substr(siblings[i].size() - 7), suffixes[i]);
    }
    w->WriteData("last", true);
    expected += "last\n";
    w->FlushBuffer(true);
    EXPECT_TRUE(w->IsEmpty());
    EXPECT_TRUE(ReadBytes(path) == expected);
    w->Write("after");
    expected += "after";
  }  // the destructor flushes the writer's own file
  EXPECT_TRUE(ReadBytes(path) == expected);
  for (const auto& s : siblings) EXPECT_FALSE(FileExists(s)) << s;
}

TEST_F(BufferWriterTest, SiblingNamesFollowTheirKind) {
  struct Case { int32_t kind; const char* prefix; const char* suffix; } cases[] = {
      {-1, "BUFFER_", ".tmp"}, {0, "", "_DS.tmp"}, {1, "", "_KO.tmp"}, {2, "", "_ST.tmp"}, {7, "UNKNOWN_", ".tmp"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string name = BufferWriter::SiblingFileName(c.kind);
    const std::string prefix = c.prefix, suffix = c.suffix;
    ASSERT_EQ(name.size(), prefix.size() + 32 + suffix.size());
    EXPECT_EQ(name.substr(0, prefix.size()), prefix);
    EXPECT_EQ(name.substr(name.size() - suffix.size()), suffix);
    EXPECT_EQ(name.substr(prefix.size(), 32).find_first_not_of("0123456789ABCDEF"), std::string::npos);
  }
}

TEST_F(BufferWriterTest, SiblingLimitIsReportedAndTheBufferKept) {
  const std::string path = folder.File("limit.txt");
  auto w = Writer(";", "\n", path);
  std::string expected;
  for (int i = 0; i < BufferWriter::kMaxSiblings; ++i) {
    const std::string piece = std::to_string(i) + ",";
    w->Write(piece.c_str());
    expected += piece;
    w->AddSibling(0);
  }
  w->Write("kept");
  EXPECT_EQ(ErrorOf([&] { w->AddSibling(0); }),
            "Превышено допустимое количество временных файлов (1000) в TBufferWriter.AddSibling().");
  EXPECT_EQ(Contents(*w), "kept");
  w->FlushBuffer(true);
  EXPECT_TRUE(ReadBytes(path) == expected + "kept");
  EXPECT_TRUE(w->Siblings().empty());
}

TEST_F(BufferWriterTest, RestartDiscardsBufferAndSiblings) {
  auto w = Writer(";", "\n", folder.File("restart.txt"));
  w->Write("a");
  w->AddSibling(1);
  const auto siblings = w->Siblings();
  w->Write("b");
  w->BufferRestart();
  EXPECT_TRUE(w->IsEmpty());
  EXPECT_FALSE(FileExists(siblings.at(0)));
}

TEST_F(BufferWriterTest, DeleteLastBlockDropsWhatFollowsTheFixedPosition) {
  auto w = Writer(";", "\n");
  w->WriteData("kept", true);
  w->PositionBlockFix();
  w->WriteData("gone", true);
  w->DeleteLastBlock(true);
  EXPECT_EQ(Contents(*w), "kept\n");
  EXPECT_EQ(w->FBuffer[5], '\0');
  w->WriteData("x", true);
  w->DeleteLastBlock(false);
  EXPECT_EQ(w->FPosition, 5);
  EXPECT_EQ(w->FBuffer[5], 'x');
}

TEST_F(BufferWriterTest, AutomaticFlushEndsOnAPageBoundaryAndKeepsEveryByteInOrder) {
  // Records of 100 bytes into a file that already holds 10 bytes: every
  // automatic flush must leave the file at a page boundary, the bytes past it
  // lead the next flush, and a block opened before the flush can drop only
  // its own bytes, never the carried ones.
  const std::string path = folder.File("paged.txt");
  WriteBytes(path, "0123456789");
  std::string expected = "0123456789";
  auto w = Writer(nullptr, nullptr, path, false);
  std::vector<char> record = testing::PatternBytes(100);
  int flushes = 0;
  int64_t fileSize = 10;
  for (int i = 0; i < 25000; ++i) {
    w->PositionBlockFix();
    w->Write(record.data(), 100);
    expected.append(record.data(), 100);
    const int64_t now = static_cast<int64_t>(std::filesystem::file_size(path));
    if (now != fileSize) {
      ++flushes;
      EXPECT_EQ(now % 4096, 0) << now;
      fileSize = now;
      // The record that overflowed is the open block; the carried bytes
      // before it are not.
      EXPECT_EQ(w->FPositionBlockPrev, w->FPosition - 100);
    }
  }
  EXPECT_GE(flushes, 2);
  w->FlushBuffer(true);
  EXPECT_TRUE(ReadBytes(path) == expected);
}

TEST_F(BufferWriterTest, OwnFileIsRewrittenOrAppendedTo) {
  const std::string path = folder.File("own.txt");
  WriteBytes(path, "old");
  Writer(";", "\n", path, false)->Write("+new");
  EXPECT_EQ(ReadBytes(path), "old+new");
  Writer(";", "\n", path, true)->Write("fresh");
  EXPECT_EQ(ReadBytes(path), "fresh");
  const std::string bad = folder.File("no/such/folder.txt");
  EXPECT_EQ(ErrorOf([&] { Writer(";", "\n", bad); }).rfind(
                "Ошибка создания BufferWriter-а размером 1\xC2\xA0" "000\xC2\xA0" "000 в TBufferWriter.Create().\r\n"
                "Ошибка открытия файла \"" + bad + "\".\r\n", 0),
            0u);
}

TEST_F(BufferWriterTest, AFileTheOwnerOpenedIsWrittenButNeverClosed) {
  const std::string path = folder.File("owner.txt");
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GT(fd, 0);
  {
    auto w = Writer(";", "\n");
    w->FFileName = path;
    w->FFileHndl = static_cast<TFileHandle>(fd);
    w->WriteData("one", true);
    w->AddSibling(2);
    w->WriteData("two", true);
    w->FlushBuffer(true);
    w->WriteData("unflushed", true);
  }  // neither flushed nor closed by the writer
  EXPECT_EQ(ReadBytes(path), "one\ntwo\n");
  EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  ::close(fd);
}

// The last flush of a writer meets a full disk: its closing fails with the
// file's name and the system's cause, where freeing the writer dropped it and
// left the file short without a word. The file is closed and nothing more goes
// into it, and freeing the writer then raises nothing.
TEST_F(BufferWriterTest, ClosingFailsWithTheCauseWhenTheLastFlushDoesNotFit) {
  const std::string value(96 * 1024, 'x');
  const std::string noSpace = SystemErrorRec(ENOSPC).Text;
  struct Case {
    const char* label;
    bool sibling;  // part of the content parked in a sibling before the close
    const char* cause;
  } cases[] = {
      {"the buffer", false, "Ошибка записи данных из буфера в файл \""},
      {"a sibling", true, "Ошибка открытия файла для мапирования в память \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TSmallFileSystem disk(64 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    const std::string path = disk.File("result.txt");
    auto w = Writer(";", "\n", path);
    w->WriteData(value.data(), static_cast<int32_t>(value.size()), true);
    if (c.sibling) {
      w->AddSibling(0);
      w->WriteData("tail", true);
    }
    const std::string error = ErrorOf([&] { w->Close(); });
    EXPECT_EQ(error.rfind("Ошибка записи данных из буфера в файл \"" + path + "\".\r\n", 0), 0u) << error;
    EXPECT_NE(error.find(c.cause + path + "\"."), std::string::npos) << error;
    EXPECT_NE(error.find(noSpace), std::string::npos) << error;
    EXPECT_EQ(w->FFileHndl, kNoFileHandle);
    EXPECT_TRUE(w->IsEmpty());
    EXPECT_NO_THROW(w.reset());
    // What did not fit was taken back: the file holds no torn record.
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
  }
}

TEST_F(BufferWriterTest, ClosingWritesWhatIsHeldAndLeavesAnOwnersFileOpen) {
  const std::string path = folder.File("closed.txt");
  auto own = Writer(";", "\n", path);
  own->WriteData("kept", true);
  own->Close();
  EXPECT_EQ(ReadBytes(path), "kept\n");
  EXPECT_EQ(own->FFileHndl, kNoFileHandle);
  own->Close();  // once closed, nothing more happens
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  ASSERT_GT(fd, 0);
  auto given = Writer(";", "\n");
  given->FFileName = path;
  given->FFileHndl = static_cast<TFileHandle>(fd);
  given->WriteData("held", true);
  given->Close();  // the owner's file: the owner flushes and closes it
  EXPECT_EQ(ReadBytes(path), "kept\n");
  EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  ::close(fd);
}

TEST_F(BufferWriterTest, SaveToFileWritesTheBufferAndKeepsIt) {
  auto w = Writer(";", "\n");
  const std::string path = folder.File("saved.txt");
  w->SaveToFile(path);
  EXPECT_FALSE(FileExists(path));
  w->WriteData("v", true);
  w->SaveToFile(path);
  EXPECT_EQ(ReadBytes(path), "v\n");
  EXPECT_EQ(Contents(*w), "v\n");
}

}  // namespace
}  // namespace zavek
