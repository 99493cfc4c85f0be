/*
 * Runs tables of paths through the splitting, joining, normalising and confinement functions,
 * which work on the text alone and accept both delimiters but answer with slashes. Only the last
 * test touches the disk, because following links needs real folders. The confinement cases build
 * on the normalising rules: a path is judged by where it lands after its dots are resolved, not by
 * how it is spelled.
 */
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace zavek {
namespace {

TEST(Path, SplitsAtEitherDelimiterAndWritesSlashes) {
  struct Case {
    const char* in;
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  };
  // In every row path plus name gives back the input with its backslashes turned into slashes. The
  // dir column is the path without its last delimiter, except where that delimiter marks a root,
  // as in "/" or "C:/".
  const Case cases[] = {
      {"D:\\Data\\res.txt", "D:/Data/", "D:/Data", "res.txt", ".txt"},
      {"/srv/zavek/Errors.info", "/srv/zavek/", "/srv/zavek", "Errors.info", ".info"},
      {"Metadata\\Db/x.tar.gz", "Metadata/Db/", "Metadata/Db", "x.tar.gz", ".gz"},
      {"res.txt", "", "", "res.txt", ".txt"},
      {"README", "", "", "README", ""},
      {"a.b\\c", "a.b/", "a.b", "c", ""},         // a dot in a folder is no extension
      {"/res.txt", "/", "/", "res.txt", ".txt"},  // the root keeps its delimiter
      {"C:\\res.txt", "C:/", "C:/", "res.txt", ".txt"},
      {"C:res.txt", "C:", "C:", "res.txt", ".txt"},
      {"Data\\", "Data/", "Data", "", ""},
      {"name.", "", "", "name.", "."},
      {"", "", "", "", ""},
      {"\xCE\xF2\xF7\xE5\xF2\\\xD4\xE0\xE9\xEB.TXT", "\xCE\xF2\xF7\xE5\xF2/", "\xCE\xF2\xF7\xE5\xF2",
       "\xD4\xE0\xE9\xEB.TXT", ".TXT"},  // windows-1251 bytes pass as they are
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ExtractFilePath(c.in), c.path);
    EXPECT_EQ(ExtractFileDir(c.in), c.dir);
    EXPECT_EQ(ExtractFileName(c.in), c.name);
    EXPECT_EQ(ExtractFileExt(c.in), c.ext);
  }
}

TEST(Path, ChangesOnlyTheExtensionOfTheNamePart) {
  struct Case {
    const char* in;
    const char* ext;
    const char* out;
  };
  // Only the last extension goes, so "res.tar.gz" with an empty one becomes "res.tar". The new
  // text is attached as given, with no dot added, which lets "_TABLE_7_REP.TXT" serve as a suffix.
  const Case cases[] = {
      {"D:\\Out\\res.txt", ".LOG", "D:/Out/res.LOG"},
      {"out/res", "_TABLE_7_REP.TXT", "out/res_TABLE_7_REP.TXT"},
      {"out.d/res", ".xml", "out.d/res.xml"},
      {"res.tar.gz", "", "res.tar"},
      {"", ".txt", ".txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ChangeFileExt(c.in, c.ext), c.out);
  }
}

TEST(Path, JoinsWithOneDelimiterAndKeepsAbsoluteNames) {
  EXPECT_EQ(JoinPath("/prog", "Temp\\x.xml"), "/prog/Temp/x.xml");
  EXPECT_EQ(JoinPath("/prog/", "x.xml"), "/prog/x.xml");
  EXPECT_EQ(JoinPath("C:\\Prog\\", "x.xml"), "C:/Prog/x.xml");
  // An absolute second part replaces the base instead of being appended, so joining alone does not
  // keep a path inside a folder.
  EXPECT_EQ(JoinPath("/prog", "/etc/passwd"), "/etc/passwd");
  EXPECT_EQ(JoinPath("/prog", "D:\\x"), "D:/x");
  EXPECT_EQ(JoinPath("", "x"), "x");
  // An empty name still gets the delimiter after the base, while an empty base adds none, so "x"
  // stays relative.
  EXPECT_EQ(JoinPath("/prog", ""), "/prog/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("a\\b"), "a/b/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("a/b//"), "a/b");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
}

TEST(Path, NormalisesDotsAndExpandsAgainstTheBase) {
  struct Case {
    const char* base;
    const char* in;
    const char* normalized;  // NormalizePath(in)
    const char* expanded;    // ExpandPath(base, in)
  };
  // Normalising a relative path keeps the steps it cannot cancel: in "a/../../x" the first ".."
  // removes "a" and the second stays, giving "../x". Expanding joins the base first, so that
  // second step removes "prog" and leaves "/x". A trailing delimiter survives both.
  const Case cases[] = {
      {"/prog/", "..\\Other\\x.xml", "../Other/x.xml", "/Other/x.xml"},
      {"/prog/Metadata", "Db\\.\\x.xml", "Db/x.xml", "/prog/Metadata/Db/x.xml"},
      {"/prog", "a/../../x", "../x", "/x"},
      {"/prog", "../../../../x", "../../../../x", "/x"},  // nothing above the root
      {"/prog", "a//b/./", "a/b/", "/prog/a/b/"},
      {"/prog", "a/..", ".", "/prog"},
      {"/prog", "/var/../etc/./passwd", "/etc/passwd", "/etc/passwd"},
      {"/prog", "\\\\server\\share\\f", "/server/share/f", "/server/share/f"},
      {"/prog", "C:\\Prog\\..\\x", "C:/x", "C:/x"},  // a Windows path stays one
      {"/prog/", "", "", "/prog/"},
      {"prog", "x/../y", "y", "prog/y"},  // a relative base gives a relative result
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NormalizePath(c.in), c.normalized);
    EXPECT_EQ(ExpandPath(c.base, c.in), c.expanded);
  }
}

TEST(Path, ConfinementRefusesEveryWayOutOfTheFolder) {
  struct Case {
    const char* path;
    const char* landsAt;  // nullptr: refused
  };
  const Case cases[] = {
      {"Temp/x.xml", "/prog/Temp/x.xml"},
      {"Temp\\..\\x.xml", "/prog/x.xml"},
      {"a/./b/../c", "/prog/a/c"},
      {".", "/prog"},
      {"/prog/x", "/prog/x"},
      {"/prog/sub/../x", "/prog/x"},
      {"/prog", "/prog"},
      {"..", nullptr},
      {"../x", nullptr},
      {"a/../../x", nullptr},
      {"..\\prog2\\x", nullptr},
      {"/prog2/x", nullptr},   // a sibling that shares the folder's name as a prefix
      {"/prog/../etc", nullptr},
      {"/etc/passwd", nullptr},
      {"\\\\server\\share", nullptr},
      {"C:\\Windows", nullptr},
      {"C:x", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The base is given with a trailing delimiter, yet the folder itself comes back as "/prog" and
    // "/prog2/x" is still refused.
    const auto got = ConfinedPath("/prog/", c.path);
    if (c.landsAt) {
      // Must be an ASSERT, as the next line reads the value and an empty optional has none.
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, c.landsAt);
    } else {
      // The streamed text is evaluated only when the check fails, which is when got holds a value.
      EXPECT_FALSE(got.has_value()) << *got;
    }
  }
  // The explicit length of 12 keeps the bytes after the NUL; a plain literal would end at "x",
  // which lies inside the folder.
  EXPECT_FALSE(IsPathInside("/prog", std::string("x\0/../../etc", 12))) << "a NUL byte names another file";
  EXPECT_FALSE(IsPathInside("", "x"));
  EXPECT_TRUE(IsPathInside("/", "/etc/passwd"));
}

TEST(Path, ConfinementFollowsLinksOnlyWhenAsked) {
  TTempFolder tmp("zavek_path");
  TTempFolder outside("zavek_path_out");
  namespace fs = std::filesystem;
  fs::create_directory(tmp.File("inner"));
  // The target comes first and the link second: "escape" sits in tmp but points to the other
  // temporary folder.
  fs::create_directory_symlink(outside.Path(), tmp.File("escape"));
  fs::create_directory_symlink(tmp.File("inner"), tmp.File("alias"));

  // Lexically the link lies inside; followed, it leads out.
  EXPECT_TRUE(IsPathInside(tmp.Path(), "escape/x.xml"));
  EXPECT_FALSE(IsPathInside(tmp.Path(), "escape/x.xml", TPathLinks::Follow));
  // A link that stays inside, and a name that does not exist yet, are fine.
  EXPECT_TRUE(IsPathInside(tmp.Path(), "alias/new/x.xml", TPathLinks::Follow));
  EXPECT_TRUE(IsPathInside(tmp.Path(), "inner\\x.xml", TPathLinks::Follow));
  // "inner" cancels the first ".." and the second climbs out of tmp, so no link is needed for a
  // refusal here.
  EXPECT_FALSE(IsPathInside(tmp.Path(), "inner/../../x", TPathLinks::Follow));
}

}  // namespace
}  // namespace zavek
