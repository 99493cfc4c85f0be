/*
 * Checks the settings store, which keeps the file's text and edits it in place instead of
 * rebuilding it from parsed values. Text comes in from a string or a file, reads and writes find
 * sections and keys without regard to letter case, and saving puts the text back on disk. The
 * tests therefore compare whole texts, line ends included, and not just values. The last test
 * covers where the settings files are looked for.
 */
#include "services/IniStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

// A settings file as users and the original program leave it: line ends of
// Windows, comments, an unknown section, escapes, a line nobody can read.
constexpr const char* kFile =
    "; written by hand\r\n"
    "[TuwMainWindow4]\r\n"
    "LoggerFieldDelim=\\1\\2\\3\r\n"
    "Style = Sapphire Kamri\r\n"
    "this line is broken\r\n"
    "\r\n"
    "[Unknown.Plugin]\r\n"
    "Path=C:\\Temp\\%USERNAME%\\\r\n";

// Blanks around '=' are not part of the key or value, and backslashes are plain characters:
// "\1\2\3" is read as six characters and a value may end in a backslash. A line without '=' is not
// a key.
TEST(IniStore, ReadsValuesAroundCommentsAndBrokenLinesWithoutLetterCase) {
  const TIniStore ini = TIniStore::FromText(kFile);
  struct Case {
    const char* section;
    const char* key;
    const char* value;  // nullptr: absent
  };
  const Case cases[] = {
      {"TuwMainWindow4", "LoggerFieldDelim", "\\1\\2\\3"},
      {"tuwmainwindow4", "STYLE", "Sapphire Kamri"},
      {"Unknown.Plugin", "Path", "C:\\Temp\\%USERNAME%\\"},
      {"TuwMainWindow4", "this line is broken", nullptr},
      {"TuwMainWindow4", "Path", nullptr},
      {"Missing", "Style", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    const auto v = ini.Read(c.section, c.key);
    // An assertion and not an expectation, since the value is dereferenced next and an absent one
    // must end the test first.
    ASSERT_EQ(v.has_value(), c.value != nullptr);
    if (c.value) {
      EXPECT_EQ(*v, c.value);
    }
  }
  // Sections and keys are listed in file order with the file's own spelling; the broken line is
  // not listed as a key.
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"TuwMainWindow4", "Unknown.Plugin"}));
  EXPECT_EQ(ini.Keys("TuwMainWindow4"), (std::vector<std::string>{"LoggerFieldDelim", "Style"}));
}

// Only the changed line changes: everything else, its own line ends
// included, stays byte for byte.
TEST(IniStore, WritesChangeOnlyTheirLineAndAddInTheFilesOwnLineEnds) {
  struct Case {
    const char* what;
    const char* section;
    const char* key;
    const char* value;
    std::string expected;
  };
  const std::string f = kFile;
  // Builds the expected text by swapping the first occurrence of a piece. The piece must occur in
  // kFile, because replace throws when find gives npos.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = f;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // A rewritten value keeps the blanks around its '='. A new key goes after the section's last
  // line that is not blank, even a broken one, so the blank line still separates the sections.
  // Added lines end in \r\n like the rest of the file.
  const Case cases[] = {
      {"in place", "TUWMAINWINDOW4", "style", "Windows", replaced("Style = Sapphire Kamri", "Style = Windows")},
      {"same value", "TuwMainWindow4", "LoggerFieldDelim", "\\1\\2\\3", f},
      {"new key before the blank line", "TuwMainWindow4", "Left", "10",
       replaced("this line is broken\r\n", "this line is broken\r\nLeft=10\r\n")},
      {"new section at the end", "Software\\ZAVEK\\ReservedError\\SettingsTreeLst1", "Width", "640",
       f + "[Software\\ZAVEK\\ReservedError\\SettingsTreeLst1]\r\nWidth=640\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TIniStore ini = TIniStore::FromText(f);
    ini.Write(c.section, c.key, c.value);
    EXPECT_EQ(ini.Text(), c.expected);
    // Writing the value that is already there changes no byte and must not mark the store as
    // modified.
    EXPECT_EQ(ini.Modified(), c.expected != f);
    EXPECT_EQ(ini.Read(c.section, c.key).value_or("<none>"), c.value);
  }
}

TEST(IniStore, AFileWithoutLastLineEndOrAnyLineEndGrowsCleanly) {
  // The last line "x=1" has no line end, so one must be added first; otherwise the new key would
  // run on as "x=1y=2".
  TIniStore ini = TIniStore::FromText("[A]\nx=1");
  ini.Write("A", "y", "2");
  ini.Write("B", "z", "3");
  EXPECT_EQ(ini.Text(), "[A]\nx=1\ny=2\n[B]\nz=3\n");
  // The result tells whether a key was removed: the first call finds x under another spelling, the
  // second finds nothing left.
  EXPECT_TRUE(ini.Erase("a", "X"));
  EXPECT_FALSE(ini.Erase("A", "x"));
  EXPECT_EQ(ini.Text(), "[A]\ny=2\n[B]\nz=3\n");
  TIniStore empty;
  empty.Write("S", "k", "v");
  EXPECT_EQ(empty.Text(), "[S]\nk=v\n");
}

TEST(IniStore, SavesAtomicallyAndAMissingFileReadsEmpty) {
  TTempFolder dir("ini");
  const std::string path = dir.File("zavek.ini");
  TIniStore ini = TIniStore::Load(path);
  EXPECT_EQ(ini.Text(), "");
  ini.Write("TuwMainWindow4", "Style", "Windows");
  ini.Save(path);
  // Saving clears the modified mark that the write had set.
  EXPECT_FALSE(ini.Modified());
  EXPECT_EQ(ReadWholeFile(path), "[TuwMainWindow4]\nStyle=Windows\n");
  EXPECT_EQ(dir.Entries(), 1);  // no temporary sibling left
  EXPECT_EQ(TIniStore::Load(path).Read("TuwMainWindow4", "Style").value_or(""), "Windows");
}

TEST(IniStore, SettingsFilesAreFoundInAnyLetterCaseAndUnderTheUsersConfigFolder) {
  TTempFolder dir("ini");
  EXPECT_EQ(FindZavekIni(dir.Path()), "");
  EXPECT_EQ(ProgramSettingsPath(dir.Path()), dir.File("zavek.ini"));
  // On a file system that tells letter cases apart this is a different name from zavek.ini. The
  // spelling found on disk wins; the lower-case name is the fallback for an empty folder.
  std::ofstream(dir.File("ZaVeK.INI")) << "";
  EXPECT_EQ(FindZavekIni(dir.Path()), dir.File("ZaVeK.INI"));
  EXPECT_EQ(ProgramSettingsPath(dir.Path()), dir.File("ZaVeK.INI"));
  {
    TScopedEnvironment env({{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/u"}});
    EXPECT_EQ(UserSettingsPath(), "/cfg/ZAVEK/ZAVEK.conf");
  }
  {
    // A relative XDG_CONFIG_HOME is ignored, and the path falls back to .config under HOME.
    TScopedEnvironment env({{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/u"}});
    EXPECT_EQ(UserSettingsPath(), "/home/u/.config/ZAVEK/ZAVEK.conf");
  }
}

}  // namespace
}  // namespace zavek
