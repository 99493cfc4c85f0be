/*
 * Drives an external archiver through TArchRun, with small shell scripts or 7-Zip as the program,
 * and checks what a caller gets back: split arguments, error texts, collected output and leftover
 * files. The path and the parameter strings are tested first, then real runs, then the settings
 * list that is written to XML and read back. A run needs a full path to an executable and
 * parameter strings that hold both placeholders; the failing cases break one of these conditions
 * and compare the exact text. Tests that write files do so in a temporary folder of their own.
 */
#include "integrity/ArchRun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "Common/Sy/SyRegistry.h"
#include "TestSupport.h"
#include "platform/FileIO.h"
#include "services/FileRoutines.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

// A stand-in archiver: a script that copies the file named by its second
// argument to its third and prints its working folder, or fails with a text.
std::string WriteArchiver(const TTempFolder& dir, const std::string& body) {
  // The name is fixed, so a second call with the same folder replaces the script under a TArchRun
  // that already points at it. The failure part of the run test relies on this.
  const std::string path = dir.File("arch.sh");
  WriteFileAtomic(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
  return path;
}

// pwd comes first so that the first output line is the working folder. After "a" the arguments are
// archive, then source, so $3 is copied to $2; any other command gets the archive in $2 and a
// folder in $3, where testIn.dat is created.
const char* const kCopyArchiver =
    "pwd\n"
    "if [ \"$1\" = a ]; then cp \"$3\" \"$2\"; else cp \"$2\" \"$3/testIn.dat\"; fi\n";

TEST(ArchRunPath, OnlyAFullPathDefinesTheArchiver) {
  struct {
    const char* Path;
    const char* Failure;  // nullptr: accepted
  } cases[] = {
      {"", "путь к архиватору не указан"},
      {"Rar.exe", "путь к архиватору не полный: Rar.exe/"},
      {"bin/7zz", "путь к архиватору не полный: bin/7zz/"},
      {"/opt/arch/", "ошибка извлечения имени файла из пути к архиватору"},
      {"/opt/arch/rar", nullptr},
  };
  // The starting path is a full one, yet the refused rows expect undefined launch parameters and
  // not a missing executable: a refused path also takes away the one set before it.
  TArchRun arch("/nonexistent/arch", "a %FileOut %FileIn", "e %FileIn %FileOut", "/nonexistent/temp/");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    // The result lines pile up over the rows, so each refusal is measured against the count just
    // before it and must add exactly one line.
    const size_t before = arch.ResultStrings().size();
    arch.SetPathArch(c.Path);
    if (!c.Failure) {
      EXPECT_EQ(arch.PathArch(), "/opt/arch/");
      EXPECT_EQ(arch.FileNameArch(), "rar");
      continue;
    }
    ASSERT_EQ(arch.ResultStrings().size(), before + 1);
    EXPECT_EQ(arch.ResultStrings().back(), c.Failure);
    EXPECT_EQ(ErrorOf([&] { arch.ExecuteToArch("in", "out"); }), "Параметры запуска не были определены");
  }
}

// The string is split at blanks before the paths go in, so "/o ut/x.7z" stays one argument despite
// its blank. Placeholders match in any letter case, text glued to them is kept ("-o%FILEout" gives
// "-o/o ut/x.7z"), and doubled or trailing blanks produce no empty argument.
TEST(ArchRunParameters, EachPlaceholderIsFilledInsideItsOwnArgument) {
  struct {
    const char* Params;
    std::vector<std::string> Args;
  } cases[] = {
      {"a %FileOut %FileIn", {"a", "/o ut/x.7z", "/in dir/f.dat"}},
      {"e  %fileIN   -o%FILEout ", {"e", "/in dir/f.dat", "-o/o ut/x.7z"}},
      {"x %FileIn%FileOut", {"x", "/in dir/f.dat/o ut/x.7z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Params);
    EXPECT_EQ(TArchRun::BuildArguments(c.Params, "/in dir/f.dat", "/o ut/x.7z"), c.Args);
  }
  // A name that holds a placeholder's text is not filled again.
  EXPECT_EQ(TArchRun::BuildArguments("%FileIn", "%FileOut", "x"), std::vector<std::string>{"%FileOut"});
}

TEST(ArchRunParameters, AMissingPlaceholderIsRefusedBeforeAnythingRuns) {
  TTempFolder dir{"arch"};
  // The script succeeds whatever it is given, so an error seen below cannot come from the archiver
  // itself.
  const std::string script = WriteArchiver(dir, "exit 0\n");
  struct {
    const char* ToArch;
    const char* FromArch;
    bool Unpack;
    const char* Message;
  } cases[] = {
      {"a %FileOut", "e %FileIn %FileOut", false, "Ошибка. В строке запуска архиватора не найден параметр %FILEIN"},
      {"a %FileIn", "e %FileIn %FileOut", false, "Ошибка. В строке запуска архиватора не найден параметр %FILEOUT"},
      {"a %FileOut %FileIn", "e %FileIn", true,
       "Ошибка. В строке запуска архиватора не найден параметр %FILEOUT\r\n"
       "Ознакомьтесь c инструкцией по настройке архиватора"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    TArchRun arch(script, c.ToArch, c.FromArch, dir.File("Temp/"));
    EXPECT_EQ(ErrorOf([&] { c.Unpack ? arch.ExecuteFromArch("a", "b") : arch.ExecuteToArch("a", "b"); }), c.Message);
    // The self-test packs and unpacks, so it meets the missing placeholder whichever of the two
    // strings lacks it, and reports it with the same text as the single call.
    EXPECT_EQ(ErrorOf([&] { arch.TestArch(); }), c.Message);
  }
}

TEST(ArchRunParameters, TheUsersConfigurationIsKeptAndAnEmptyPathTakesTheDefault) {
  // A relative path is not replaced by the default; it leaves the run without launch parameters.
  TArchRun relative("Rar.exe", "a %FileOut %FileIn", "e %FileIn %FileOut", "/nonexistent/temp/");
  EXPECT_EQ(ErrorOf([&] { relative.TestArch(); }), "Параметры запуска не были определены");
  // An empty path brings in the whole default set: the given "x" and "y" are dropped along with
  // it, because parameters belong to a particular archiver.
  TArchRun none("", "x", "y", "/nonexistent/temp/");
  EXPECT_EQ(none.PathArch(), ProgramFolder());
  EXPECT_EQ(none.FileNameArch(), "Rar.exe");
  EXPECT_EQ(none.ParamToArch(), "a %FileOut %FileIn");
  EXPECT_EQ(none.ParamFromArch(), "e %FileIn %FileOut");
}

TEST(ArchRun, TheArchiverRunsInTheRunsServiceFolderWithItsOutputKeptAndItsFailureShown) {
  TTempFolder dir{"arch"};
  const std::string script = WriteArchiver(dir, kCopyArchiver);
  const std::string runTemp = dir.File("RunTemp/");
  // The program's service folder is pointed away from the run's folder, so that files put in the
  // wrong one can be told apart.
  const TProgramTempGuard programTemp(dir.File("ProgramTemp/"));
  const fs::path cwd = fs::current_path();
  TArchRun arch(script, " a %FileOut %FileIn ", "e %FileIn %FileOut", runTemp);
  EXPECT_EQ(arch.ParamToArch(), "a %FileOut %FileIn");
  EXPECT_TRUE(arch.TestArch());

  WriteFileAtomic(dir.File("in.txt"), "data");
  arch.ExecuteToArch(dir.File("in.txt"), dir.File("out.arc"));
  EXPECT_TRUE(arch.ResultBoolean());
  ASSERT_FALSE(arch.ResultStrings().empty());
  // canonical resolves symbolic links and drops the trailing slash, which the printed folder does
  // not have. It throws for a missing path, so the run folder must still exist after the run.
  EXPECT_EQ(fs::path(arch.ResultStrings()[0]), fs::canonical(runTemp));
  EXPECT_FALSE(fs::exists(cwd / "Test.tmp"));
  for (const auto& e : fs::directory_iterator(runTemp))
    EXPECT_NE(e.path().filename().string().rfind("archout_", 0), 0u) << e.path();
  // The program's service folder is not the run's: nothing went there.
  EXPECT_FALSE(fs::exists(dir.File("ProgramTemp")));

  // An archiver that fails: its own output is the message.
  WriteArchiver(dir, "echo 'ERROR: no space' >&2\nexit 1\n");
  // Text from the error stream is collected too, and its line comes back ending in CR LF although
  // the script wrote a bare LF.
  EXPECT_EQ(ErrorOf([&] { arch.TestArch(); }), "ERROR: no space\r\n");
  EXPECT_FALSE(fs::exists(ProgramFolder() + "testIn.dat"));
  EXPECT_FALSE(fs::exists(ProgramFolder() + "testOut.rar"));

  // The object was built and used while the script existed, so this shows that the executable is
  // looked for again at each launch.
  fs::remove(script);
  EXPECT_EQ(ErrorOf([&] { arch.ExecuteToArch("a", "b"); }),
            "Исполняемый файл архиватора не найден не найден по указанному пути:" + dir.Path() + "/arch.sh");
}

TEST(ArchRun, SevenZipPassesTheSelfTest) {
  const std::string sevenZip = "/usr/bin/7zz";
  if (!fs::exists(sevenZip)) GTEST_SKIP() << "7zip is not installed";
  TTempFolder dir{"arch7z"};
  // 7-Zip expects the output folder joined to -o, which works because a placeholder is filled
  // inside its argument.
  TArchRun arch(sevenZip, "a -t7z %FileOut %FileIn", "e %FileIn -o%FileOut", dir.File("Temp/"));
  EXPECT_EQ(arch.FileNameArch(), "7zz");
  EXPECT_TRUE(arch.TestArch());
  EXPECT_EQ(arch.GetArchFileExt(), ".7z");
}

TEST(ArchSettings, AnUneditedRowIsSavedWithItsDefaultsAndReadBack) {
  RegisterArchSettingsClasses();
  TTempFolder dir{"archset"};
  TArchSettings list;
  list.AddItemArchSettings();
  TItemArchSettings& rar = list.AddItemArchSettings();
  rar.Description = "RAR";
  rar.FileNameArch = "/opt/rar/rar";
  SaveObjectToXml(dir.File("ArchSettings.dat"), list);

  std::ifstream in(dir.File("ArchSettings.dat"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("<?xml version=\"1.0\" encoding=\"windows-1251\"?>"), 0u);
  EXPECT_NE(text.find("<TArchSettings"), std::string::npos);
  // The search resumes one character past the first item, so second is where the second item
  // starts. The text before it covers the root tag and the unedited row, which must not mention
  // FileNameArch; the edited row does.
  const size_t second = text.find("<TItemArchSettings", text.find("<TItemArchSettings") + 1);
  EXPECT_EQ(text.substr(0, second).find("FileNameArch"), std::string::npos);

  TArchSettings back;
  EXPECT_EQ(LoadObjectFromXml(dir.File("ArchSettings.dat"), back, false), "");
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetItemArchSettings(0)->Description, "Новый элемент справочника. Требуется указать путь и параметры!");
  EXPECT_EQ(back.GetItemArchSettings(0)->ArchRunCMDtoRAR, "param_A %FileOut %FileIn");
  EXPECT_EQ(back.GetItemArchSettings(0)->ArchRunCMDfromRAR, "param_E %FileIn %FileOut");
  EXPECT_EQ(back.GetItemArchSettings(1)->FileNameArch, "/opt/rar/rar");

  TArchSettings none;
  // A missing file is reported through the returned text, not by an exception, and the list stays
  // empty. An empty text means success.
  EXPECT_NE(LoadObjectFromXml(dir.File("missing.dat"), none, false), "");
  EXPECT_EQ(none.Count(), 0);
}

}  // namespace
}  // namespace zavek
