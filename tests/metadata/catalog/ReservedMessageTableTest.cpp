/*
 * Pins a table of message rows and a parallel table of their texts: size, codes, flag totals and
 * selected strings character by character. A row is reached by its kind, used directly as an
 * index, or by its code, through a linear search whose result supplies the kind that selects the
 * texts. The second path holds while Kind equals the position in both tables, which the first test
 * checks. Adding or editing a row can mean updating the pinned totals too.
 */
#include "metadata/catalog/ReservedMessages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zavek {
namespace {

// Codes are not positions, so the row has to be searched for. An unlisted code throws, which fails
// the calling test instead of letting it compare against some other row.
const TReservedMessageRow& RowOfCode(int code) {
  for (const TReservedMessageRow& row : ReservedMessageTable)
    if (row.Code == code) return row;
  throw std::runtime_error("no code");
}
const TReservedMessageTexts& TextsOfCode(int code) { return ReservedMessageTextTable[RowOfCode(code).Kind]; }

TEST(ReservedMessageTable, ListsTheRealKindsInOrderWithUniqueCodes) {
  ASSERT_EQ(ReservedMessageTable.size(), 119u);
  std::set<int> codes;
  for (size_t k = 0; k < ReservedMessageTable.size(); ++k) {
    const TReservedMessageRow& row = ReservedMessageTable[k];
    // Position and kind must agree here and in the text table, or indexing by kind would give one
    // message another's code or texts.
    EXPECT_EQ(row.Kind, k);
    EXPECT_TRUE(codes.insert(row.Code).second) << row.Code;
    EXPECT_NE(std::string(row.Description), "");
    EXPECT_EQ(ReservedMessageTextTable[k].Kind, k);
  }
  // With 119 distinct codes and both ends fixed, no code in between can be absent: 618 - 500 + 1 =
  // 119.
  EXPECT_EQ(*codes.begin(), 500);
  EXPECT_EQ(*codes.rbegin(), 618);
  EXPECT_EQ(codes.count(619), 0u);
  EXPECT_EQ(codes.size(), 119u);
}

TEST(ReservedMessageTable, KeepsTheCodesThatLeaveTheOrdinalOrder) {
  struct Case {
    TReservedErrorKind kind;
    int code;
  };
  // The codes are spelled out because 500 plus the kind is no rule to rely on, although the last
  // row fits it: kind 118 has code 618.
  const Case cases[] = {{errLOGICAL_INTEGRITY_FILES_RESULT_YES, 524}, {errLOGICAL_INTEGRITY_FILES_RESULT_NO, 522},
                        {errLOGICAL_INTEGRITY_FILES_RESULT_NO_MASK, 523}, {errCODE_PAGE_MISMATCH, 603},
                        {errDSKO_RECORD_FORMAT_METALANG_FMT, 561}, {errDSKO_FIELD_VALUE_METALANG_MASK_EXT_DAT, 576},
                        {errDSKO_FIELD_VALUE_SYNONIM_REPLACE, 575}, {errDSKO_SIGNIFICANT_FORMAT_VIOLATION, 605},
                        {errDSKO_RECORD_IS_NOT_VALID, 581}, {errXML_SERVICETAG_PARAMST_ESD_ID, 604},
                        {errDS_THREAD_BLOCK_ROW_NUMBER, 602}, {errUnknown_Header_TXT_File, 618}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ReservedErrorKindNames[c.kind]);
    EXPECT_EQ(ReservedMessageTable[c.kind].Code, c.code);
  }
  EXPECT_EQ(errUnknown_Header_TXT_File, 118);
  // Kinds 119 to 158 are 158 - 119 + 1 = 40 values past the last row, whose kind is 118. The names
  // array reaches them, but they must not be used to index the message table.
  EXPECT_EQ(errReserved1, 119);
  EXPECT_EQ(errReserved40, 158);
  EXPECT_STREQ(ReservedErrorKindNames[errDBF_READ], "errDBF_READ");
  EXPECT_STREQ(ReservedErrorKindNames[errReserved40], "errReserved40");
}

TEST(ReservedMessageTable, CountsFlagsAndLevelsAsListed) {
  int sub = 0, message = 0, limited = 0;
  for (const TReservedMessageRow& row : ReservedMessageTable) {
    // Totals catch a flag that is added or lost, but not one that moves from one row to another.
    sub += row.SubErrors;
    message += row.Message;
    limited += row.Limited;
  }
  EXPECT_EQ(sub, 31);
  EXPECT_EQ(message, 20);
  EXPECT_EQ(limited, 97);
  // Block markers and block-start rows: criticality 6 in part 0.
  for (int code : {532, 540, 541, 554, 555, 556}) {
    EXPECT_EQ(RowOfCode(code).Critical, 6) << code;
    EXPECT_EQ(RowOfCode(code).L2Part, 0) << code;
  }
  EXPECT_EQ(RowOfCode(605).Critical, 6);
  EXPECT_EQ(RowOfCode(605).L2Part, 5);
  EXPECT_EQ(RowOfCode(500).Critical, 1);
  EXPECT_EQ(RowOfCode(615).Critical, 4);
  EXPECT_EQ(RowOfCode(615).L2Part, 1);
}

TEST(ReservedMessageTexts, EveryTextVariantIsPresent) {
  int variant1IsDescription = 0, searchStrings = 0, hints = 0, variants = 0, parts = 0;
  int maxVariants = 0, maxParts = 0;
  std::set<std::string> search;
  for (const TReservedMessageTexts& t : ReservedMessageTextTable) {
    variant1IsDescription += t.Variant1IsDescription;
    // The count is the highest filled position, so a row with the flag set has at least one
    // variant even when its array is empty. A gap shows up in the loops below: with Variants[0]
    // and Variants[2] filled nv is 3, and the null at index 1 fails the test.
    int nv = t.Variant1IsDescription ? 1 : 0, np = 0;
    for (int i = 0; i < ReservedVariantCount; ++i)
      if (t.Variants[i]) nv = i + 1;
    for (int i = 0; i < ReservedDescrPartCount; ++i)
      if (t.Parts[i]) np = i + 1;
    // Filled positions are contiguous from 1.
    for (int i = t.Variant1IsDescription ? 1 : 0; i < nv; ++i) EXPECT_NE(t.Variants[i], nullptr);
    for (int i = 0; i < np; ++i) EXPECT_NE(t.Parts[i], nullptr);
    variants += nv;
    parts += np;
    maxVariants = std::max(maxVariants, nv);
    maxParts = std::max(maxParts, np);
    if (t.SearchStr) {
      ++searchStrings;
      EXPECT_TRUE(search.insert(t.SearchStr).second);
    }
    hints += t.Hint != nullptr;
  }
  EXPECT_EQ(variant1IsDescription, 31);
  EXPECT_EQ(variants, 213);
  EXPECT_EQ(parts, 71);
  EXPECT_EQ(maxVariants, 7);
  EXPECT_EQ(maxParts, 8);
  EXPECT_EQ(searchStrings, 14);
  EXPECT_EQ(hints, 1);
  for (int code : {543, 544, 546, 547, 550, 551}) {
    const TReservedMessageTexts& t = TextsOfCode(code);
    EXPECT_FALSE(t.Variant1IsDescription);
    // Together with the contiguity check above, a null first variant without the flag means the
    // row has no variants at all and supplies parts instead.
    EXPECT_EQ(t.Variants[0], nullptr) << code;
    EXPECT_NE(t.Parts[0], nullptr) << code;
  }
}

TEST(ReservedMessageTexts, KeepTheOriginalsTyposAndLatinLetters) {
  // Latin "C" opening 500, Latin "c" in "предоcтавлен" of 501, Latin "a" in
  // "строкa" of 606, "%S" in 594, trailing blanks, CR LF TAB and backslashes.
  EXPECT_STREQ(RowOfCode(500).Description, "\x43лужебная ошибка. Нет ошибки.");
  EXPECT_STREQ(RowOfCode(501).Description, "Файл не предо\x63тавлен.");
  EXPECT_STREQ(TextsOfCode(606).Parts[0], "строк\x61 %s, элементы: %s");
  EXPECT_STREQ(TextsOfCode(594).Variants[2], "Некорректное описание формата:\r\n\t\"%S\".");
  EXPECT_STREQ(RowOfCode(529).Description,
               "Установленные заявкой на предоставление документов (информации) и расшифровкой предоставленного "
               "файла форматы соответствующих параметров не идентичны: ");
  EXPECT_STREQ(TextsOfCode(516).Variants[3],
               "Не соответствует имени обязательного файла ни одно из перечисленных описаний форматов: \r\n\t");
  EXPECT_STREQ(TextsOfCode(515).Variants[0],
               "Не удалось выполнить проверку требований к составу параметров в именах обязательных файлов и (или) "
               "к формату  имен обязательных файлов электронного документа (информации).");
  EXPECT_STREQ(TextsOfCode(530).Variants[1], "Отсутствует способ преобразования типа \"%s\" в тип \"%s.\"");
  EXPECT_STREQ(TextsOfCode(603).Variants[0],
               "Установленная расшифровкой предоставленных файлов кодировка (кодовая страница) отличается от "
               "кодировки (кодовой страницы) информации предоставленого файла: \"%s\" (по расшифровке), \"%s\" (по "
               "информации предоставленного файла).");
  EXPECT_STREQ(TextsOfCode(613).Variants[1],
               "Описание формата в функции strfmt(…) некорректно в позиции %s - \"%s\".");
  EXPECT_STREQ(TextsOfCode(508).SearchStr, " Не предоставлен ");
  const std::string v618 = TextsOfCode(618).Variants[0];
  // The doubled backslash in the source is a single one at run time. A fragment is looked for, so
  // the rest of this text is not pinned.
  EXPECT_NE(v618.find("DATAFILEMETADATA\\FILESETTINGS"), std::string::npos);
  EXPECT_STREQ(TextsOfCode(618).Hint,
               "Рекомендуется проверить настройки конфигурационного файла - разделители строк и кодировка файла в "
               "секции FILESETTINGS");
}

}  // namespace
}  // namespace zavek
