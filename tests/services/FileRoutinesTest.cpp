/*
 * Runs the file routines against real files on disk: separators and masks, sizes, deletion,
 * starting a program, name and path rules, session folders and objects kept as XML. Each test gets
 * a fresh fixture whose folder and file maker supply the inputs, then compares return values,
 * error texts and what is left on disk. The output folder and the current session folder are
 * program-wide state, so the test that moves them also resets the output folder at its end. Where
 * a failure is wanted, it is provoked with injected system errors, a missing program or a file
 * locked by another holder.
 */
#include "services/FileRoutines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "Common/Sy/SyPersistent.h"
#include "Common/Sy/SyProperty.h"
#include "FailingFiles.h"
#include "ServicesTestSupport.h"
#include "TestSupport.h"
#include "platform/FileIO.h"
#include "platform/LockedFile.h"

namespace zavek {

// A small persistent object for the XML file routines.
class TXmlKept : public TSyPersistent {
 public:
  // Just declared here: the definition needs the property table, and that table takes pointers to
  // members, so it has to come after the class.
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  std::string Name;
  int32_t Count = 0;
};
// The strings are the property names; the save test later looks for "Count" in the written file,
// so renaming one changes the XML.
constexpr TSyPropInfo kXmlKeptProps[] = {SyProp<&TXmlKept::Name>("Name"), SyProp<&TXmlKept::Count>("Count")};
constinit const TSyClassInfo TXmlKept::ClassInfo = SyClassInfo<TXmlKept, TSyPersistent>("TXmlKept", kXmlKeptProps);

namespace {

namespace fs = std::filesystem;

class FileRoutines : public ::testing::Test {
 protected:
  TTempFolder dir{"zavek_files"};
  TParamsGuard guard;
  // Creates missing parent folders first, because an ofstream cannot open a file in a folder that
  // does not exist. An existing file of that name is overwritten.
  std::string Make(const std::string& name, const std::string& text = "x") {
    const std::string path = dir.File(name);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(FileRoutines, BothSeparatorsAreRead) {
  Make("sub/a.txt", "12345");
  const std::string windowsForm = dir.Path() + "\\sub\\a.txt";
  EXPECT_TRUE(FileExists(windowsForm));
  EXPECT_TRUE(DirectoryExists(dir.Path() + "\\sub\\"));
  EXPECT_EQ(FileSizeByName(windowsForm), 5);
  // A mask works in place of a name and ignores letter case: "*.TXT" finds a.txt and gives its 5
  // bytes. A mask that matches nothing gives -1, like a missing file.
  EXPECT_EQ(FileSizeByName(dir.Path() + "\\sub\\*.TXT"), 5);
  EXPECT_EQ(FileSizeByName(dir.Path() + "/sub/*.xml"), -1);
  EXPECT_EQ(FileSizeByName(dir.File("missing.txt")), -1);
  EXPECT_GT(GetFileModifiedTime(windowsForm), 0);
  EXPECT_EQ(GetFileModifiedTime(dir.File("missing.txt")), -1.0);
}

// A missing file has no size; one the system cannot tell about is a failure
// with the system's text, never the size of an empty or missing file.
TEST_F(FileRoutines, ASizeTheSystemCannotTellIsAFailure) {
  const std::string file = Make("a.txt", "abc");
  EXPECT_EQ(GetFileSizeByAttributes(file), 3);
  EXPECT_EQ(GetFileSizeByAttributes(dir.File("none.txt")), -1);
  // The file exists and was measured above, so a failing Stat with EIO must surface as an error;
  // answering -1 here would claim that the file is missing.
  TFailingFiles failing(0, EIO);
  failing.FailEvery("Stat", file);
  const std::string error = ErrorOf([&] { (void)GetFileSizeByAttributes(file); });
  EXPECT_NE(error.find("Сбой чтения размера файла (" + file + ")."), std::string::npos) << error;
  EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
}

// The tree holds a link to a file and a link to a folder, both leading outside. Deleting must
// remove the links themselves; following either one would destroy kept.txt, whose content is
// checked afterwards.
TEST_F(FileRoutines, DeletesNeverFollowLinks) {
  TTempFolder outside{"zavek_outside"};
  const std::string kept = outside.File("kept.txt");
  std::ofstream(kept) << "precious";
  fs::create_directories(dir.File("tree/inner"));
  fs::create_symlink(kept, dir.File("tree/inner/link.txt"));
  fs::create_directory_symlink(outside.Path(), dir.File("tree/dirlink"));
  fs::create_symlink(kept, dir.File("filelink.txt"));

  std::string error;
  EXPECT_TRUE(DeleteFileIfExists(dir.File("filelink.txt"), error));
  EXPECT_TRUE(ShellDeleteFolder(dir.File("tree")));
  EXPECT_FALSE(fs::exists(dir.File("tree")));
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_EQ(ReadWholeFile(kept), "precious");

  // A folder chain goes up to, never including, the stop folder; folders
  // above the first only when they are left empty.
  Make("temp/keep.txt");
  Make("temp/x/y/z/file.txt");
  // The first folder z goes together with its file. That leaves y empty, then x, so both go too,
  // and the climb ends at temp, the stop folder.
  DeleteFolderChainUpTo(dir.File("temp/x/y/z/"), dir.File("temp/"));
  EXPECT_FALSE(fs::exists(dir.File("temp/x")));
  EXPECT_TRUE(fs::exists(dir.File("temp/keep.txt")));
  Make("temp/a/b/file.txt");
  Make("temp/a/other.txt");
  // Folder b goes with its file, but a still holds other.txt, so the climb ends there.
  DeleteFolderChainUpTo(dir.File("temp/a/b/"), dir.File("temp/"));
  EXPECT_FALSE(fs::exists(dir.File("temp/a/b")));
  EXPECT_TRUE(fs::exists(dir.File("temp/a/other.txt")));
  // Outside the stop folder nothing is touched.
  DeleteFolderChainUpTo(outside.Path() + "/", dir.File("temp/"));
  EXPECT_TRUE(fs::exists(kept));
}

TEST_F(FileRoutines, ProgramGetsItsArgumentsAsGivenWithoutAShell) {
  const std::string out = dir.File("args.txt");
  // With "sh -c script", the next argument becomes $0, here the output file, and the rest become
  // "$@". The script prints each one in brackets, so a split or expanded argument would show up in
  // the file.
  const std::vector<std::string> args = {"-c", "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$0\"", out,
                                         "name with blanks", "it's \"quoted\"", "$(touch pwned); `x`"};
  // "/bin/sh" here is the program under test's stand-in, started directly.
  std::vector<std::string> shArgs(args.begin(), args.end());
  EXPECT_EQ(RunProcessAndWait("/bin/sh", shArgs), 0);
  EXPECT_EQ(ReadWholeFile(out), "[name with blanks][it's \"quoted\"][$(touch pwned); `x`]");
  // Had a shell expanded "$(touch pwned)" on the way, the command would have run.
  EXPECT_FALSE(fs::exists(dir.File("pwned")));
  // A program that cannot be started raises an error, while one that runs and fails gives its exit
  // code, 3 in the next check.
  EXPECT_NE(ErrorOf([] { RunProcessAndWait("/nonexistent/program", {}); }), "(no exception)");
  EXPECT_EQ(RunProcessAndWait("/bin/sh", {"-c", "exit 3"}), 3);
}

TEST_F(FileRoutines, NamesAndPaths) {
  Make("Res_1.txt");
  Make("Res_2.txt");
  // Counting starts at 1 and skips the taken Res_1 and Res_2. Res.txt itself is free, yet the
  // result still carries a number.
  EXPECT_EQ(MakeUniqueFileName(dir.File("Res.txt"), "_", 1), dir.File("Res_3.txt"));
  // A path ending in a separator has no file name to number, so the result is empty.
  EXPECT_EQ(MakeUniqueFileName(dir.Path() + "/", "_", 1), "");
  // The colon after the drive letter and the separator stay; the later ':' and '?' each become a
  // dot.
  EXPECT_EQ(SanitizePathChars("C:\\a:b?c"), "C:\\a.b.c");
  EXPECT_TRUE(IsValidFileName(""));
  EXPECT_FALSE(IsValidFileName("a/b"));
  EXPECT_FALSE(IsValidFileName("a\\b"));
  // Outer blanks are trimmed along with the extension. In the next check the dot belongs to a
  // folder, so nothing is cut.
  EXPECT_EQ(RemoveFileExtension(" Отчет.txt "), "Отчет");
  EXPECT_EQ(RemoveFileExtension("dir.d/name"), "dir.d/name");
  struct Case {
    const char* base;
    const char* rel;
    const char* out;
  };
  const Case cases[] = {
      {"C:\\Prog\\", "..\\Other\\x.xml", "C:/Other/x.xml"},
      {"C:\\Prog\\Metadata\\", "Metadata\\Db\\x.xml", "C:/Prog/Metadata/Db/x.xml"},
      {"C:\\Prog\\Metadata\\", "Db\\x.xml", "C:/Prog/Metadata/Db/x.xml"},
      {"/opt/prog/", "x.xml", "/opt/prog/x.xml"},
      {"/opt/prog/metadata/", "../data/x.xml", "/opt/prog/data/x.xml"},
      {"/opt/prog/", "D:\\x.xml", "D:\\x.xml"},
      {"/opt/prog/deep/folder/", "/data/x.xml", "/data/x.xml"},
      {"", "x.xml", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandRelativePath(c.base, c.rel), c.out) << c.base << " + " << c.rel;
  EXPECT_EQ(ExtractRelativePath("/p/Metadata/", "/p/Metadata/Db/set.xml"), "Db/set.xml");
  EXPECT_EQ(ExtractRelativePath("/p/Metadata/", "/p/Data/set.xml"), "../Data/set.xml");
  // Masks ignore letter case but must cover the whole name, so "*.txt" does not match a name
  // ending in ".txt.bak".
  EXPECT_TRUE(MatchesFileMask("Protocol_DM.TXT", "protocol*.txt"));
  EXPECT_FALSE(MatchesFileMask("Protocol.txt.bak", "*.txt"));
}

TEST_F(FileRoutines, MacrosAndSessionFolders) {
  std::string masked;
  // Macro names are found in either letter case. The masked copy must have the same length in
  // bytes as the real name, which is checked below.
  const std::string name = ReplaceFileNameMacros("Отчет_?datatime?_?COMPNAME?.txt", masked);
  EXPECT_EQ(name.find('?'), std::string::npos) << name;
  EXPECT_NE(name.find("Отчет_20"), std::string::npos);
  EXPECT_EQ(masked.size(), name.size());
  SetOutputDir(dir.File("Out"));
  // True makes a new session folder; false keeps the current one if there is one, so the name must
  // not change on the second call.
  CreateSessionDirectory(true);
  const std::string first = CurrentSessionDir();
  CreateSessionDirectory(false);
  EXPECT_EQ(CurrentSessionDir(), first);
  EXPECT_TRUE(DirectoryExists(dir.File("Out/") + first));
  EXPECT_EQ(first.size(), std::string("2024.03.05 14.07.09.123/").size());
  // Made at once, even in the same millisecond: a folder of its own.
  CreateSessionDirectory(true);
  EXPECT_NE(CurrentSessionDir(), first);
  EXPECT_TRUE(DirectoryExists(dir.File("Out/") + CurrentSessionDir()));
  std::string error;
  EXPECT_TRUE(CheckDirWritable(dir.Path(), error)) << error;
  EXPECT_FALSE(CheckDirWritable(dir.File("none"), error));
  EXPECT_EQ(error, "Каталог не найден: \"" + dir.File("none") + "/\".");
  // TParamsGuard does not cover the output folder, so it is reset here; otherwise later tests
  // would still point into this test's folder.
  SetOutputDir("");
}

TEST_F(FileRoutines, SessionFoldersOfOneMillisecondGetTheNextFreeNames) {
  // 2024-03-05 23:59:59.998 local time, whatever the zone.
  std::tm tm{};
  // Years count from 1900 and months from 0, so 124 and 2 mean March 2024. With tm_isdst at -1,
  // mktime decides about daylight saving itself.
  tm.tm_year = 124, tm.tm_mon = 2, tm.tm_mday = 5, tm.tm_hour = 23, tm.tm_min = 59, tm.tm_sec = 59, tm.tm_isdst = -1;
  const int64_t at = int64_t{std::mktime(&tm)} * 1000 + 998;
  const std::string out = dir.File("Out/deep");  // made first
  // Each taken name moves the time on by one millisecond: .998, then .999, then a carry through
  // seconds, minutes and hours into 6 March.
  EXPECT_EQ(MakeSessionFolder(out, at), "2024.03.05 23.59.59.998/");
  EXPECT_EQ(MakeSessionFolder(out, at), "2024.03.05 23.59.59.999/");
  EXPECT_EQ(MakeSessionFolder(out, at), "2024.03.06 00.00.00.000/");
  EXPECT_TRUE(DirectoryExists(out + "/2024.03.06 00.00.00.000"));
  // A file under the output folder's name: the system's reason, wrapped.
  WriteFileAtomic(dir.File("plain"), "x");
  try {
    MakeSessionFolder(dir.File("plain"), at);
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    // rfind with position 0 tests for a prefix, so the system's own reason may follow in whatever
    // wording it has.
    EXPECT_EQ(std::string(e.what()).rfind("Сбой создания сеансового каталога \"" + dir.File("plain") + "/", 0), 0u)
        << e.what();
  }
}

TEST_F(FileRoutines, ObjectsKeptAsXmlReplaceTheOldFileWhole) {
  // Answers each dialog with mrCancel, which the locked-file part at the end relies on; without a
  // recorder that save would ask through the presenter in force.
  TRecordingDialogs dialogs(mrCancel);
  TXmlKept obj;
  obj.Name = "Первый";
  obj.Count = 7;
  const std::string file = dir.File("kept.xml");
  SaveObjectToXml(file, obj);
  obj.Name = "Второй";
  SaveObjectToXml(file, obj);
  // One entry after two saves: the second replaced the first and left no temporary file beside it.
  EXPECT_EQ(dir.Entries(), 1);
  TXmlKept back;
  // An empty string means success; a failure comes back as text, as the missing file shows below.
  EXPECT_EQ(LoadObjectFromXml(file, back, true), "");
  EXPECT_EQ(back.Name, "Второй");
  EXPECT_EQ(back.Count, 7);
  EXPECT_EQ(LoadObjectFromXml(dir.File("none.xml"), back, false), "Файл \"" + dir.File("none.xml") + "\" не найден.");

  // A file another holder keeps: "Отмена" ends the save; the old file stays.
  TLockedFile holder;
  ASSERT_EQ(holder.Open(file, false), TLockedFile::orOpened);
  const std::string error = ErrorOf([&] { SaveObjectToXml(file, obj); });
  EXPECT_EQ(error, "Сбой сохранения модели в файл. Отсутствует доступ к файлу " + file);
  EXPECT_NE(ReadWholeFile(file).find("Count"), std::string::npos);
}

}  // namespace
}  // namespace zavek
