/*
 * Checks the parts of the logger file layer that work without an operation: composing a file name,
 * flattening an XSD message to one line, and choosing files from a list. The first two tests are
 * tables of inputs and expected strings. The third builds a list over a temporary folder whose
 * files are absent, empty or filled, then walks it with pairs of part set and state filter.
 */
#include "logging/Logger2File.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"

namespace zavek {
namespace {

TEST(Logger2File, NamesCarryNumberOperationTypePartAndName) {
  struct Case {
    int64_t number;
    int oper;
    const char* type;
    TLogger2PartType part;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {1, 1, "CONV", lptControlPhysicalIntegrityFiles, "", "/t/L2_1_1_CONV_1PI.LOG"},
      {7, 2, "JOIN", lptControlByDS, "ACCOUNTS", "/t/L2_7_2_JOIN_6DS_ACCOUNTS.LOG"},
      {3, 1, "SPLIT", lptControlServiseTags, "A_x", "/t/L2_3_1_SPLIT_3ST_A_x.LOG"},
      {12, 1, "CONV", lptControlXSD, "", "/t/L2_12_1_CONV_7XD.LOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The folder comes with and without its closing slash and must give the same path: a missing
    // separator is added, a present one is not doubled.
    EXPECT_EQ(Logger2FileName("/t/", c.number, c.oper, c.type, c.part, c.name), c.expected);
    EXPECT_EQ(Logger2FileName("/t", c.number, c.oper, c.type, c.part, c.name), c.expected);
  }
  EXPECT_EQ(ErrorOf([] { Logger2FileName("/t/", 1, 1, "CONV", lptUnknown, ""); }),
            "Неопределенный вид части протокола.");
}

TEST(Logger2File, XsdMessagesComeOnOneLineWithoutTheFinalDot) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Only the pair CR LF turns into a blank; a lone CR or LF stays. At the end one dot goes, not
  // all of them, and of two blanks one is left.
  const Case cases[] = {
      {"Element 'a': missing.\r\n", "Element 'a': missing"},
      {"one\r\ntwo", "one two"},
      {"lone\rCR and\nLF stay.", "lone\rCR and\nLF stay"},
      {"two dots..", "two dots."},
      {"blanks  ", "blanks "},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Logger2XsdMessage(c.in), c.out);
  }
}

TEST(Logger2File, IteratorFiltersByPartAndByWhatIsOnDisk) {
  TTempFolder dir;
  TLogger2FileList list;
  auto add = [&](TLogger2PartType part, const char* name, const char* content) {
    const std::string path = dir.Path() + "/" + name;
    // Null content writes no file but the entry still joins the list, which is what separates
    // lfNotExists from lfExistsEmpty.
    if (content) std::ofstream(path, std::ios::binary) << content;
    list.Add(std::make_unique<TLogger2File>(path, part, "LOGOPERINFO"));
  };
  add(lptControlPhysicalIntegrityFiles, "pi", "");       // empty
  add(lptControlByKO, "ko", "rec");                      // with records
  add(lptControlByDS, "ds", nullptr);                    // never written
  add(lptControlByKO, "ko2", "");                        // empty
  auto names = [&](TLogger2PartTypes parts, TLogger2FileFilter filter) {
    std::string s;
    for (auto it = list.GetLogFilesIterator(parts, filter); it.MoveNext();)
      s += it.Current().FileName().substr(dir.Path().size() + 1) + " ";
    return s;
  };
  struct Case {
    TLogger2PartTypes parts;
    TLogger2FileFilter filter;
    const char* expected;
  };
  // An empty part set means no restriction by part. Files come in the order they were added, not
  // that of the set: {DS, PI} gives "pi ds ".
  const Case cases[] = {
      {{}, lfAll, "pi ko ds ko2 "},
      {{}, lfNotExists, "ds "},
      {{}, lfExists, "pi ko ko2 "},
      {{}, lfExistsEmpty, "pi ko2 "},
      {{}, lfExistsNotEmpty, "ko "},
      {{lptControlByKO}, lfExistsEmpty, "ko2 "},
      {{lptControlByDS, lptControlPhysicalIntegrityFiles}, lfAll, "pi ds "},
      {{lptControlXSD}, lfAll, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(names(c.parts, c.filter), c.expected);
  }
}

}  // namespace
}  // namespace zavek
