// The format language as users write it in CFG files: a table of formats,
// values, results and error positions, run through the program's binding.
#include <gtest/gtest.h>

#include <string>

#include "VadazTestSupport.h"

namespace zavek {
namespace {

using testing::BoundVadaz;
using testing::ItemsText;

class FormatLanguage : public BoundVadaz {};

struct MatchCase {
  const char* format;  // UTF-8; passed in windows-1251
  const char* value;
  int err;
  int i_f;   // checked when err != 0, or for i_f on success when >= 0
  int i_s;   // position in the value (error) or the length kept (success)
  const char* items;  // "a|b|-", nullptr: no parameter
};

void RunCases(const MatchCase* cases, size_t count) {
  TStrDll dll;
  for (size_t i = 0; i < count; ++i) {
    const MatchCase& c = cases[i];
    SCOPED_TRACE(std::string("format ") + c.format + "  value \"" + c.value + "\"");
    const std::string f = Utf8ToCp1251(c.format);
    const std::string v = Utf8ToCp1251(c.value);
    const int n = dll.ResultStringFormat(v.data(), int(v.size()), f.data(), int(f.size()));
    EXPECT_EQ(dll.fStrFmt->err, c.err);
    if (c.err != 0 && c.err != 100) {
      EXPECT_EQ(dll.fStrFmt->i_f, c.i_f);
    }
    EXPECT_EQ(dll.fStrFmt->i_s, c.i_s);
    if (c.items) {
      EXPECT_EQ(ItemsText(dll, n), c.items);
    } else {
      EXPECT_EQ(n, 0);
    }
  }
}

TEST_F(FormatLanguage, AccountByMaskIsRefusedWhereItGoesWrong) {
  const MatchCase cases[] = {
      {"#{20}", "40817810099910004312", 0, 0, 20, nullptr},
      {"#{20}", "4081781009991000431", 106, 1, 20, nullptr},    // one digit short
      {"#{20}", "408178100999100043125", 101, 6, 21, nullptr},  // one too many
      {"#{20}", "40817810O99910004312", 102, 1, 9, nullptr},    // letter O in place of 0
      {"#{5}(810|840|978)#{12}", "40817810099910004312", 0, 0, 20, nullptr},
      {"#{5}(810|840|978)#{12}", "40817643099910004312", 105, 6, 6, nullptr},
      {"#{5}(810|840|978)#{12}", "40817840", 106, 18, 9, nullptr},  // the element expected: #{12}
  };
  RunCases(cases, std::size(cases));
}

TEST_F(FormatLanguage, FileNameMasksWithExtractedParts) {
  const MatchCase cases[] = {
      {"*.XML", "REPORT.XML", 0, 0, 10, nullptr},
      {"*.XML", "A.B.XML", 0, 0, 7, nullptr},
      {"*.XML", "REPORT.XML.BAK", 106, 2, 15, nullptr},  // the name does not end in .XML
      {"*.(XML|TXT)", "DATA.TXT", 0, 0, 8, nullptr},
      {"*.(XML|TXT)", "DATA.DOC", 106, 2, 9, nullptr},
      {"(*).(XML|TXT)", "DATA", 106, 4, 5, nullptr},
      {"KS_!1(#{8})_!2(#{3}).XML", "KS_20240131_001.XML", 0, 0, 19, "20240131|001"},
      {"KS_!1(#{8})_!2(#{3}).XML", "KS_2024013_001.XML", 102, 7, 11, nullptr},
      {"KS_!1(#{8})_!2(#{3}).XML", "KS_20240131_001.ZIP", 105, 22, 17, nullptr},
      {"REESTR*", "REESTR_01.DBF", 0, 0, 6, nullptr},  // a final * is reported as the cut position
      {"*", "ANYTHING", 0, 0, 0, nullptr},
  };
  RunCases(cases, std::size(cases));
}

TEST_F(FormatLanguage, AllowedFormsOfAValueReduceItToTheExtractedPart) {
  const MatchCase cases[] = {
      {"('№ '|'N '){0,1}!1(#{20})", "40817810099910004312", 0, 0, 20, "40817810099910004312"},
      {"('№ '|'N '){0,1}!1(#{20})", "№ 40817810099910004312", 0, 0, 22, "40817810099910004312"},
      {"('№ '|'N '){0,1}!1(#{20})", "№40817810099910004312", 105, 4, 2, nullptr},  // the blank after №
      {"('№ '|'N '){0,1}!1(#{20})", "4081781009991000431", 106, 20, 20, nullptr},
      {"[А-ЯЁ]{2}-#{6}", "АБ-123456", 0, 0, 9, nullptr},
      {"[А-ЯЁ]{2}-#{6}", "Аб-123456", 104, 1, 2, nullptr},
      {"@{1,3}", "Ёж", 0, 0, 2, nullptr},
      {"[^ ]{1,}", "a b", 101, 9, 2, nullptr},
      {"(0[1-9]|[12]#|3[01]).(0[1-9]|1[0-2]).#{4}", "31.12.2024", 0, 0, 10, nullptr},
      {"(0[1-9]|[12]#|3[01]).(0[1-9]|1[0-2]).#{4}", "31.13.2024", 104, 31, 5, nullptr},
      {"#{3}", "", 100, 0, 0, nullptr},   // empty values are for the obligation checks
      {"#{0,3}", "", 0, 0, 0, nullptr},
      {"'''#'", "'#", 0, 0, 2, nullptr},   // quoted special characters and a doubled quote
  };
  RunCases(cases, std::size(cases));
}

TEST_F(FormatLanguage, ExtractsComponentsAndMarksAbsentOnes) {
  const MatchCase cases[] = {
      {"ИНН !1(#{10}|#{12})( КПП !2(#{9})){0,1}", "ИНН 7701234567 КПП 770101001", 0, 0, 28,
       "7701234567|770101001"},
      {"ИНН !1(#{10}|#{12})( КПП !2(#{9})){0,1}", "ИНН 770123456789", 0, 0, 16, "770123456789"},
      {"(ИНН !1(#{10}) ){0,1}КПП !2(#{9})", "КПП 770101001", 0, 0, 13, "-|770101001"},
      {"ИНН !1(#{10}|#{12})", "ИНН 77012345", 106, 8, 13, nullptr},
      {"ИНН !1(#{10}|#{12})*", "ИНН 7701234567, прочее", 0, 0, 14, "7701234567"},
  };
  RunCases(cases, std::size(cases));
}

TEST_F(FormatLanguage, RecordFormatsSplitWholeRecordsIntoFields) {
  const MatchCase cases[] = {
      // fixed layout: widths in braces
      {"!1{4}!2{10}!3{3}", "0012Иванов    RUB", 0, 0, 17, "0012|Иванов    |RUB"},
      {"!1{4}!2{10}!3{3}", "0012Иванов    RU", 106, 12, 17, nullptr},
      // delimited: a bare field ends where the next fixed text begins
      {"!1;!2;!3;", "A;B;C;", 0, 0, 6, "A|B|C"},
      {"!1;!2;!3;", "A;;C;", 0, 0, 5, "A||C"},
      {"!1;!2;!3;", "A;B;C", 106, 9, 6, nullptr},
      {"!1;!2;!3;", "A;B;C;D;", 101, 10, 7, "A|B|C"},
      {"!1;!2;!3", "A;B;C;D", 0, 0, 7, "A|B|C;D"},
      {"!1|!2", "x", 0, 0, 1, "x"},
      {"!2{2}!1{2}", "abcd", 0, 0, 4, "cd|ab"},
      {"!1(#{1,}):!3(#)", "12:3", 0, 0, 4, "12|-|3"},
  };
  RunCases(cases, std::size(cases));
}

TEST_F(FormatLanguage, RuleFunctionFormatGivesItsErrorCode) {
  const MatchCase cases[] = {
      {"#{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]#|3[01])", "2024-01-31", 0, 0, 10, nullptr},
      {"#{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]#|3[01])", "2024-1-31", 104, 15, 7, nullptr},
      {"#{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]#|3[01])", "", 100, 0, 0, nullptr},
      {"#{4}-(0[1-9]", "2024-01", 2, 6, 0, nullptr},
  };
  RunCases(cases, std::size(cases));
}

TEST_F(FormatLanguage, CountedElementsTakeWhatLetsTheRestMatch) {
  const MatchCase cases[] = {
      {"#{1,5}5", "12345", 0, 0, 5, nullptr},
      {"(AB){2,}C", "ABABABC", 0, 0, 7, nullptr},
      {"(AB){2,}C", "ABC", 105, 2, 3, nullptr},
      {"A{,2}B", "AAB", 0, 0, 3, nullptr},
      {"A{,2}B", "AAAB", 105, 6, 3, nullptr},
      {"'AB'{2}", "ABAB", 0, 0, 4, nullptr},
      {"(#{0,1}){3}X", "12X", 0, 0, 3, nullptr},
      {"((A|)){5}B", "AAB", 0, 0, 3, nullptr},
      {"(A|B){0,}C", "ABABX", 105, 2, 5, nullptr},  // the first expectation met at a position stands
  };
  RunCases(cases, std::size(cases));
}

struct FormatErrorCase {
  const char* format;
  int err;
  int i_f;
};

TEST_F(FormatLanguage, FormatFaultsAreNumberedAndPlaced) {
  const FormatErrorCase cases[] = {
      {"", 1, 1},
      {"ab(cd", 2, 3},
      {"ab)cd", 3, 3},
      {"[0-9", 4, 1},
      {"x[]", 4, 2},     // "]" first in a set is a member, so the set never closes
      {"[^]", 4, 1},
      {"[9-0]", 6, 2},
      {"a'bc", 7, 2},
      {"#{2,", 8, 2},
      {"#{}", 8, 2},
      {"#{x}", 8, 2},
      {"{2}", 9, 1},
      {"(a|{2})", 9, 4},
      {"#{3,2}", 10, 2},
      {"#{2000000}", 11, 3},
      {"!;", 12, 1},
      {"!0", 13, 2},
      {"!257", 13, 2},
      {"#{2}{3}", 14, 5},
      {"!1{2}{3}", 14, 6},
      {"*{2}", 15, 2},
      {"a()", 16, 2},
      {"a]", 18, 2},
      {"a}", 18, 2},
      {"''", 20, 1},
      {"((((((((((((((((((((((((((((((((((a))))))))))))))))))))))))))))))))))", 17, 33},
  };
  TStrDll dll;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const int n = dll.ResultStringFormat("abc", 3, c.format);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(dll.fStrFmt->err, c.err);
    EXPECT_EQ(dll.fStrFmt->i_f, c.i_f);
    EXPECT_STRNE(dll.StrError(dll.fStrFmt->err), dll.StrError(12345));
  }
  // a NUL byte inside the given length
  const char withNul[] = {'#', 0, '#'};
  dll.ResultStringFormat("1", 1, withNul, 3);
  EXPECT_EQ(dll.fStrFmt->err, 19);
  EXPECT_EQ(dll.fStrFmt->i_f, 2);
}

TEST_F(FormatLanguage, FormatErrorsComeBeforeEmptyValues) {
  TStrDll dll;
  dll.ResultStringFormat("", 0, "#{");
  EXPECT_EQ(dll.fStrFmt->err, 8);
  dll.ResultStringFormat("", 0, "#");
  EXPECT_EQ(dll.fStrFmt->err, 100);
}

TEST_F(FormatLanguage, RunawayFormatsStopWithAValueError) {
  TStrDll dll;
  const std::string value(60, 'a');
  dll.ResultStringFormat(value.c_str(), "(*)*(*)*(*)*(*)*(*)*Z");
  EXPECT_EQ(dll.fStrFmt->err, 107);
}

}  // namespace
}  // namespace zavek
