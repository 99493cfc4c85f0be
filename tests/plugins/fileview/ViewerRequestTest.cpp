// What the viewer is asked and what it says about code pages, without Qt.
#include "ViewerRequest.h"

#include <gtest/gtest.h>

namespace zavek::testing {
namespace {

using namespace zavek::lantern;

TEST(ViewerEntries, TheKeyIsTheTextBeforeTheFirstSeparatorExactly) {
  // Keys are compared whole and with their case, so XFILENAME and filename add nothing. Only the
  // first separator splits an entry, which leaves the second one inside the value of FINFLD, and
  // key names inside a value have no effect.
  const TViewerRequest r = ParseViewerEntries({
      "FILENAME\x1D/srv/Out/s/ProtocolSP.txt",
      "/srv/Out/s/Whole entry.txt",  // no separator: a file name
      "FINSSTR\x1DНЕСООТВЕТСТВИЕ. STRING FILENAME CFGNAME",
      "STRING\x1DKO_CL#1",
      "CFGNAME\x1DKO.cfg",
      "FINFLD\x1DINN\x1Dmore",
      "XFILENAME\x1D/not/a/file",
      "filename\x1D/not/either",
  });
  EXPECT_EQ(r.Files, (std::vector<std::string>{"/srv/Out/s/ProtocolSP.txt", "/srv/Out/s/Whole entry.txt"}));
  EXPECT_EQ(r.FindText, "НЕСООТВЕТСТВИЕ. STRING FILENAME CFGNAME");
  EXPECT_EQ(r.Strings, (std::vector<std::string>{"KO_CL#1"}));
  EXPECT_EQ(r.CfgName, "KO.cfg");
  EXPECT_EQ(r.FindField, "INN\x1Dmore");
}

TEST(ViewerCodePage, TheMarkDecidesAndTheWarningsFollowTheExpectedPage) {
  struct Case {
    const char* what;
    std::string head;
    enumPageCode forced, decided;
    // A mismatch needs an expected page to differ from: pcNONE and pcUNKNOWN give none. The UTF-8
    // warning follows the decided page, so it also appears when UTF-8 was expected.
    bool mismatch, utf8;
    std::vector<std::string> panels;  // size and time left out
  };
  const Case cases[] = {
      {"UTF-8 mark against 1251", "\xEF\xBB\xBFтекст", pcWIN1251, pcUTF8, true, true,
       {"Файл: UTF-8", "Ожидалось: Windows-1251"}},
      {"no mark, 866 expected", "text", pcDOS866, pcDOS866, false, false,
       {"Файл: OEM-866 (DOS)", "Ожидалось: OEM-866 (DOS)"}},
      {"UTF-16LE mark, nothing expected", "\xFF\xFEt\0", pcNONE, pcUTF16LE, false, false, {"Файл: UTF-16LE"}},
      {"UTF-16BE mark against UTF-8", "\xFE\xFF\0t", pcUTF8, pcUTF16BE, true, false,
       {"Файл: UTF-16BE", "Ожидалось: UTF-8"}},
      {"no mark, UTF-8 expected", "text", pcUTF8, pcUTF8, false, true, {"Файл: UTF-8", "Ожидалось: UTF-8"}},
      {"a protocol: no check, no status", "\xEF\xBB\xBFt", pcUNKNOWN, pcUTF8, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TBom bom = DetectBom(c.head);
    const enumPageCode decided = DecidePageCode(bom, c.forced);
    EXPECT_EQ(decided, c.decided);
    // With no string names passed, the text says НЕ УКАЗАН ПАРАМЕТР! in their place.
    const auto warnings = CodePageWarnings("D:\\in\\CL.XML", bom, decided, c.forced, {}, "KO.cfg");
    // The two flags add up to the number of boxes, 0 to 2. This must stop the test on failure,
    // because the lines below index the list. When both are due, the mismatch comes first and the
    // UTF-8 warning last.
    ASSERT_EQ(warnings.size(), size_t(c.mismatch) + size_t(c.utf8));
    if (c.mismatch) {
      EXPECT_EQ(warnings[0].Title, "");
      EXPECT_EQ(warnings[0].Text.rfind("Файл D:\\in\\CL.XML имеет кодировку, отличную от указанной для него в секции "
                                       "DATAFILEMETADATA\\FILESETTINGS, набора данных НЕ УКАЗАН ПАРАМЕТР!, в  "
                                       "конфигурационном файле KO.cfg!\r\nРекомендуется",
                                       0),
                0u)
          << warnings[0].Text;
    }
    if (c.utf8) {
      EXPECT_EQ(warnings.back().Title, "Файл в кодировке UTF-8 может быть отображен с ошибками или не полностью!");
    }
    std::vector<std::string> panels = StatusPanels(true, {true, 1023, 0}, decided, c.forced);
    // A protocol has no panels at all, and erasing two entries from an empty vector would be
    // undefined.
    if (!panels.empty()) {
      EXPECT_EQ(panels[0], "1023 байт");
      panels.erase(panels.begin(), panels.begin() + 2);
    }
    EXPECT_EQ(panels, c.panels);
  }
  EXPECT_EQ(Utf8SwitchWarning().Title, "Файл в кодировке UTF-8 может быть отображен с ошибками или \r\nне полностью!");
  EXPECT_TRUE(StatusPanels(false, {}, pcWIN1251, pcWIN1251).empty());
  // Without file details the size and time panels stay as empty strings, so the page panels keep
  // their places; with nothing expected the fourth panel is left out.
  EXPECT_EQ(StatusPanels(true, {false, 0, 0}, pcWIN1251, pcNONE),
            (std::vector<std::string>{"", "", "Файл: Windows-1251"}));
  EXPECT_STREQ(PageCodeInfo(pcUNKNOWN).Note, "Не определена");
  EXPECT_STREQ(PageCodeInfo(pcUTF16BE).Code, "1201");
}

TEST(ViewerCodePage, SizesReadInTheirLargestWholeUnit) {
  struct Case {
    int64_t size;
    const char* text;
  };
  // Sizes are cut, not rounded: 1572864 bytes are one and a half times 1048576 and read as 1 МБ.
  // The braces make 5 a 64-bit number before the shift, since 5 GiB does not fit in 32 bits.
  for (const Case& c : {Case{1572864, "1 МБ"}, Case{1023, "1023 байт"}, Case{1024, "1 КБ"},
                        Case{int64_t{5} << 30, "5 ГБ"}, Case{0, "0 байт"}})
    EXPECT_EQ(FileSizeText(c.size), c.text) << c.size;
}

TEST(ViewerSearchText, EscapesGiveTheirCharacters) {
  struct Case {
    const char* typed;
    std::string searched;
  };
  // A doubled backslash is used up as a pair, so the n after it stays a letter; replacing each
  // escape in a pass of its own could make a line feed of it. An unknown escape or a lone
  // backslash at the end stays as typed, and \0 needs the explicit length to be compared.
  const Case cases[] = {
      {"a\\tb", "a\tb"},   {"a\\nb", "a\nb"},   {"a\\rb", "a\rb"}, {"a\\\\nb", "a\\nb"},
      {"x\\0", std::string("x\0", 2)}, {"plain \\q", "plain \\q"}, {"end\\", "end\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeSearchEscapes(c.typed), c.searched) << c.typed;
}

}  // namespace
}  // namespace zavek::testing
