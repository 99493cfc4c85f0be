/*
 * Follows a list of file names from text to open descriptors. TProcessFileInfos splits the text
 * into numbered names and checks them for an open mode; TFileBufferFileInfos then builds one slot
 * per index, with sizes, formats and the current position. The last tests cover which handles a
 * slot closes and which stay with the caller.
 */
#include "datafiles/FileBufferFileInfos.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>


#include "datafiles/TestFiles.h"

namespace zavek {
namespace {

using testing::WriteBytes;

class FileBufferFileInfosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a = folder.File("a.txt");
    // The upper-case extension lets the tests see that format detection and name lookup ignore
    // case.
    b = folder.File("b.DBF");
    WriteBytes(a, "12345");
    WriteBytes(b, "xy");
  }

  // Check stands between parsing and slot building, so a refused list throws before a slot exists.
  TFileBufferFileInfos Build(const std::string& text, TFileBufferOpenMode mode = fbomRead) {
    TProcessFileInfos names;
    names.PrepByFiles(text);
    names.Check(mode);
    TFileBufferFileInfos infos;
    infos.PrepByFiles(names);
    return infos;
  }

  TTempFolder folder;
  std::string a, b;
};

TEST_F(FileBufferFileInfosTest, SplitsLinesAtEveryKindOfLineBreak) {
  // A break ends a line and does not open a new one, so "x\r\n" is one line and "\n" is one empty
  // line. CR LF counts as one break but a lone CR also counts: "x\r\ry\r\nz" gives x, an empty
  // line, y and z. Blanks within a line are kept.
  struct Case { const char* text; std::vector<std::string> lines; } cases[] = {
      {"", {}},
      {"x", {"x"}},
      {"x\r\n", {"x"}},
      {"x\n\ny", {"x", "", "y"}},
      {"x\r\ry\r\nz", {"x", "", "y", "z"}},
      {"\n", {""}},
      {" x \n", {" x "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TProcessFileInfos names;
    names.PrepByFiles(c.text);
    ASSERT_EQ(names.fCount, static_cast<int32_t>(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(names.Items[i]->FileName, c.lines[i]);
      EXPECT_EQ(names.Items[i]->FileIndx, static_cast<int32_t>(i));
    }
  }
}

TEST_F(FileBufferFileInfosTest, ABlankLineLeavesASlotWithoutAFile) {
  // The blank line takes index 1, so b keeps index 2, its line number in the text. The empty slot
  // adds nothing to the total size: 5 + 2 = 7.
  TFileBufferFileInfos infos = Build(a + "\r\n\r\n" + b);
  ASSERT_EQ(infos.Count(), 3);
  EXPECT_EQ(infos.IndexLow, 0);
  EXPECT_EQ(infos.IndexHig, 2);
  EXPECT_EQ(infos.IndexCur, 0);
  EXPECT_EQ(infos.Items[1]->FileIndx, 1);
  EXPECT_EQ(infos.Items[1]->FileName, "");
  EXPECT_EQ(infos.Items[0]->FileSize, 5);
  EXPECT_EQ(infos.Items[2]->FileSize, 2);
  EXPECT_EQ(infos.Items[0]->FileExtn, ffTXT);
  EXPECT_EQ(infos.Items[2]->FileExtn, ffDBF);
  EXPECT_EQ(infos.GetAllFilSize(), 7);
  EXPECT_EQ(infos.GetAsString(), a + "\r\n\r\n" + b);
  EXPECT_EQ(infos.ItemByFileName(folder.File("B.dbf")), infos.Items[2].get());
  EXPECT_EQ(infos.ItemByFileName(folder.File("c.txt")), nullptr);

  TFileBufferFileInfos leading = Build("\n" + a);
  // Slot 0 has no file, so the current position starts at the first slot that has one.
  EXPECT_EQ(leading.IndexCur, 1);
  EXPECT_EQ(leading.GetAsString(), a);  // leading slots without a name add nothing
}

TEST_F(FileBufferFileInfosTest, CheckRefusesBadLists) {
  const std::string missing = folder.File("missing.txt");
  const std::string wrap = "Сбой контроля списка файлов.\r\n";
  // The duplicate cases use read-write mode, where a name need not exist yet. Names are compared
  // without regard to case or trailing blanks, but the message quotes the name as it was given. A
  // folder counts as a file that is not found.
  struct Case { std::string text; TFileBufferOpenMode mode; std::string error; } cases[] = {
      {"\n \n\t", fbomRead, wrap + "Список состоит только из пустых строк."},
      {missing, fbomRead, wrap + "Файл для чтения не найден. \"" + missing + "\"."},
      {a + "\n" + folder.File("A.TXT"), fbomReadWrite, wrap + "Дублирование имени файла в списке. \"" + folder.File("A.TXT") + "\"."},
      {a + "\n" + a + " ", fbomReadWrite, wrap + "Дублирование имени файла в списке. \"" + a + " \"."},
      {folder.Path(), fbomRead, wrap + "Файл для чтения не найден. \"" + folder.Path() + "\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TProcessFileInfos names;
    names.PrepByFiles(c.text);
    EXPECT_EQ(ErrorOf([&] { names.Check(c.mode); }), c.error);
  }
  // PrepByFiles numbers the lines from 0 by itself, so repeated and negative indexes can be made
  // only through Add.
  TProcessFileInfos twice;
  twice.Add(a, 0);
  twice.Add(b, 0);
  EXPECT_EQ(ErrorOf([&] { twice.Check(fbomRead); }), wrap + "Дублирование индекса файла в списке. \"0\".");
  TProcessFileInfos negative;
  negative.Add(a, -2);
  EXPECT_EQ(ErrorOf([&] { negative.Check(fbomRead); }), wrap + "Некорректный индекс файла \"-2\".");
  // The missing name refused for reading above is accepted here, since read-write mode may create
  // the file.
  TProcessFileInfos writable;
  writable.PrepByFiles(missing);
  EXPECT_NO_THROW(writable.Check(fbomReadWrite));
}

TEST_F(FileBufferFileInfosTest, FileIndexIsLimited) {
  // 694444 is the last index accepted. The list holds a single file, so IndexHig and IndexCur
  // follow the file's index and not the number of files.
  for (int32_t index : {694444, 694445}) {
    SCOPED_TRACE(index);
    TProcessFileInfos names;
    names.Add(a, index);
    TFileBufferFileInfos infos;
    if (index == 694444) {
      infos.PrepByFiles(names);
      EXPECT_EQ(infos.IndexHig, 694444);
      EXPECT_EQ(infos.IndexCur, 694444);
    } else {
      EXPECT_EQ(ErrorOf([&] { infos.PrepByFiles(names); }),
                "Сбой формирования списка файлов в TFileBufferFileInfos.PrepByFiles().\r\n"
                "Слишком большой индекс файла 694445.");
    }
  }
}

TEST_F(FileBufferFileInfosTest, BlockDecClosesOnlyAFileThatIsNotCurrent) {
  TFileBufferFileInfos infos = Build(a + "\n" + b);
  // Both files are opened by hand and hold one block each. FAuClose hands the descriptor to the
  // slot, which may then close it.
  for (int i : {0, 1}) {
    TFileBufferFileInfo& f = *infos.Items[static_cast<size_t>(i)];
    f.FileHndl = static_cast<TFileHandle>(::open(f.FileName.c_str(), O_RDONLY | O_CLOEXEC));
    f.FAuClose = true;
    f.BlockInc();
  }
  infos.IndexCur = 0;
  // The count drops from 1 to 0 in both slots. File 0 is current and stays open for further
  // reading; file 1 is not, so its last block closes it. CloseFiles then closes the current one as
  // well.
  infos.Items[0]->BlockDec(infos.IndexCur);
  EXPECT_NE(infos.Items[0]->FileHndl, kNoFileHandle);
  EXPECT_EQ(infos.Items[0]->FBlckCnt, 0);
  infos.Items[1]->BlockDec(infos.IndexCur);
  EXPECT_EQ(infos.Items[1]->FileHndl, kNoFileHandle);
  infos.CloseFiles();
  EXPECT_EQ(infos.Items[0]->FileHndl, kNoFileHandle);
}

TEST_F(FileBufferFileInfosTest, ACallersHandleKeepsOpenWhenTheSlotCloses) {
  int fd = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GT(fd, 0);
  TFileBufferFileInfos infos;
  infos.PrepByFileHandle(static_cast<TFileHandle>(fd), a);
  TFileBufferFileInfo& f = *infos.Items[0];
  EXPECT_EQ(f.FileSize, 5);
  EXPECT_FALSE(f.FAuClose);
  EXPECT_EQ(infos.IndexCur, 0);
  // A duplicate descriptor serves as the mapping handle, so that its closing can be observed. Its
  // number is saved because CloseFile resets the field.
  f.FMapHndl = static_cast<TFileHandle>(::fcntl(fd, F_DUPFD_CLOEXEC, 1));
  const int map = static_cast<int>(f.FMapHndl);
  f.CloseFile();
  EXPECT_EQ(f.FMapHndl, kNoFileHandle);
  EXPECT_EQ(f.FileHndl, static_cast<TFileHandle>(fd));
  // F_GETFD returns -1 for a closed descriptor: the mapping handle is gone while the caller's file
  // is still open. Init must spare it too, and the test closes it at the end.
  EXPECT_EQ(::fcntl(map, F_GETFD), -1);
  EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  infos.Init();
  EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  ::close(fd);
}

}  // namespace
}  // namespace zavek
