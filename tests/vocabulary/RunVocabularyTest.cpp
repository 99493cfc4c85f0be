/*
 * Checks the enumeration tables of the run vocabulary against the routines that read them: text to
 * value, count to word, file bytes to code page, and the stage table's own check. Many inputs are
 * case tables, where a new rule becomes a new row and SCOPED_TRACE names the failing one. The
 * parse cases are converted from UTF-8 to windows-1251 by the helpers, whereas the byte order mark
 * and length tests pass raw bytes. Tests that damage the stage table do so on a local one, which
 * leaves the shared table from ControlTehnologySteps intact.
 */
#include "vocabulary/RunVocabulary.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "vocabulary/CodePage866.h"
#include "VocabularyTestUtil.h"

namespace zavek {
namespace {

using testing_vocab::As;
using testing_vocab::RunParseCases;
using testing_vocab::WalkCodes;

TEST(RunVocabulary, EveryTableRoundTripsItsCodes) {
  // The two numbers are the expected row count and how many leading rows must parse back to their
  // own index. Here rows 0 to 4 make the round trip, while rows 5 to 7 are checked only for a Kind
  // equal to their index.
  WalkCodes("enumErrorCriticalLevelInfos", enumErrorCriticalLevelInfos, 8, 5, StrToErrorCriticalLevel,
            &TErrorCriticalLevelInfo::Code);
  // With a parsed count of 0 the loop that calls the parser never runs, so StrToLogLevel and the
  // column merely fill the template's parameters. The row count and the order of Kind are still
  // checked.
  WalkCodes("enumErrorStateInfos", enumErrorStateInfos, 2, 0, StrToLogLevel, &TEnumErrorStateInfo::Name);
  WalkCodes("enumErrorMsgPrefixInfos", enumErrorMsgPrefixInfos, 7, 0, StrToLogLevel,
            &TenumErrorMsgPrefixInfo::Code);
  WalkCodes("enumLogLevelInfos", enumLogLevelInfos, 5, 3, StrToLogLevel, &TenumLogLevelInfo::CodeCFG);
  WalkCodes("enumModeControlInfos", enumModeControlInfos, 8, 0, StrToLogLevel, &TenumModeControlInfo::Code);
  WalkCodes("enumOutDirectInfos", enumOutDirectInfos, 9, 7, StrToOutDirect, &TenumOutDirectInfo::Code);
  // The same five page codes are walked three times because StrToPageCode accepts the text of the
  // Code, Value and Note columns alike.
  WalkCodes("enumPageCodeInfos code", enumPageCodeInfos, 7, 5, StrToPageCode, &TenumPageCodeInfo::Code);
  WalkCodes("enumPageCodeInfos value", enumPageCodeInfos, 7, 5, StrToPageCode, &TenumPageCodeInfo::Value);
  WalkCodes("enumPageCodeInfos note", enumPageCodeInfos, 7, 5, StrToPageCode, &TenumPageCodeInfo::Note);
  WalkCodes("enumLogTypeInfos", enumLogTypeInfos, 4, 0, StrToLogLevel, &TLogTypeInfo::TmpFileSuff);
  WalkCodes("enumDBScriptTypeInfos", enumDBScriptTypeInfos, 4, 0, StrToLogLevel, &TScriptTypeInfo::ErrMsg);

  EXPECT_EQ(std::size(enumElementTypeInfos), 29u);
  // Only function rows carry a code, so the walk by index does not suit this table. A function row
  // must be found again by its code, and a code on any other row is an error.
  for (const TenumElementTypeInfo& row : enumElementTypeInfos) {
    SCOPED_TRACE(std::string(row.Note));
    EXPECT_EQ(row.IsFn, !row.Code.empty());
    if (row.IsFn) {
      EXPECT_EQ(FindElementTypeInfo(row.Code).Kind, row.Kind);
    }
  }
}

TEST(RunVocabulary, ParseRoutinesApplyTheirOwnRules) {
  // Blanks and empty text are treated differently by each routine. The critical level and the log
  // level are read through surrounding blanks (" 2 ", " 3 "), while a leading blank makes the
  // output direction and the page code unknown. Empty text gives eclInformation, llUNKNOWN,
  // oudNONE and pcNONE, so only the log level cannot tell absent text from unrecognised text.
  RunParseCases({
      {"StrToErrorCriticalLevel", As(StrToErrorCriticalLevel), "", eclInformation},
      {"StrToErrorCriticalLevel", As(StrToErrorCriticalLevel), "  ", eclInformation},
      {"StrToErrorCriticalLevel", As(StrToErrorCriticalLevel), " 2 ", eclRowSkeep},
      {"StrToErrorCriticalLevel", As(StrToErrorCriticalLevel), "5", eclUNKNOWN},
      {"StrToErrorCriticalLevel", As(StrToErrorCriticalLevel), "П", eclUNKNOWN},
      {"StrToLogLevel", As(StrToLogLevel), "", llUNKNOWN},
      {"StrToLogLevel", As(StrToLogLevel), "DM", llUNKNOWN},
      {"StrToLogLevel", As(StrToLogLevel), " 3 ", llDEVELOPER},
      {"StrToLogLevel", As(StrToLogLevel), "NONE", llUNKNOWN},
      {"StrToOutDirect", As(StrToOutDirect), "DbStandAlone", odrDBStandAlone},
      {"StrToOutDirect", As(StrToOutDirect), "dball", odrDBAll},
      {"StrToOutDirect", As(StrToOutDirect), "", oudNONE},
      {"StrToOutDirect", As(StrToOutDirect), " FILE", oudUNKNOWN},
      {"StrToPageCode", As(StrToPageCode), "WINDOWS-1200", pcUTF16LE},
      {"StrToPageCode", As(StrToPageCode), "windows-1251", pcWIN1251},
      {"StrToPageCode", As(StrToPageCode), "utf-16be(юникод)", pcUTF16BE},
      {"StrToPageCode", As(StrToPageCode), "UTF-8(ЮНИКОД)", pcUNKNOWN},  // Cyrillic case counts
      {"StrToPageCode", As(StrToPageCode), "oem-866 (dos)", pcDOS866},
      {"StrToPageCode", As(StrToPageCode), "cp1251", pcUNKNOWN},
      {"StrToPageCode", As(StrToPageCode), " 866", pcUNKNOWN},
      {"StrToPageCode", As(StrToPageCode), "Не определена", pcUNKNOWN},
      {"StrToPageCode", As(StrToPageCode), "", pcNONE},
  });
}

TEST(RunVocabulary, ElementTypesAreFoundByFunctionName) {
  // The function name decides, not the constant's suffix: "strcomp" leads to etFunctionPOS, while
  // "POS" is unknown. An empty name is an operand rather than unknown.
  EXPECT_EQ(FindElementTypeInfo("strcomp").Kind, etFunctionPOS);
  EXPECT_EQ(FindElementTypeInfo("POS").Kind, etUnknown);
  EXPECT_EQ(FindElementTypeInfo("").Kind, etOperand);
  EXPECT_EQ(FindElementTypeInfo("EqSi").Kind, etFunctionEQSI);
  EXPECT_EQ(FindElementTypeInfo("EQ").Kind, etUnknown);
  EXPECT_FALSE(FindElementTypeInfo("FIELD1").IsFn);
}

TEST(RunVocabulary, PrefixWordFollowsTheCount) {
  struct Case {
    enumErrorMsgPrefix prefix;
    int64_t count;
    bool lower;
    const char* word;
  };
  // Zero and the counts 5, 11 and 14 take the third form. From 15 on the last digit chooses: 21
  // ends in 1 and takes the first form, 23 the second, 25 the third. That is also why 111 takes
  // the first form although 11 takes the third. A negative count or empNONE gives an empty text.
  const Case cases[] = {
      {empNesootv, 1, false, "НЕСООТВЕТСТВИЕ"},
      {empNesootv, 21, false, "НЕСООТВЕТСТВИЕ"},
      {empNesootv, 111, false, "НЕСООТВЕТСТВИЕ"},
      {empNesootv, 3, false, "НЕСООТВЕТСТВИЯ"},
      {empNesootv, 23, false, "НЕСООТВЕТСТВИЯ"},
      {empNesootv, 0, false, "НЕСООТВЕТСТВИЙ"},
      {empNesootv, 5, false, "НЕСООТВЕТСТВИЙ"},
      {empNesootv, 11, false, "НЕСООТВЕТСТВИЙ"},
      {empNesootv, 14, false, "НЕСООТВЕТСТВИЙ"},
      {empNesootv, 25, false, "НЕСООТВЕТСТВИЙ"},
      {empNesootv, 112, false, "НЕСООТВЕТСТВИЯ"},  // from 15 on only the last digit counts
      {empNesootv, -1, false, ""},
      {empInformation, 1, false, "ИНФОРМАЦИОННОЕ СООБЩЕНИЕ"},
      {empInformation, 2, false, "ИНФОРМАЦИОННЫХ СООБЩЕНИЯ"},
      {empInformation, 5, true, "информационных сообщений"},
      {empNesootvS, 1, true, "существенное несоответствие"},
      {empNONE, 1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.prefix << " " << c.count);
    EXPECT_EQ(GetErrorMsgPrefixByCount(c.prefix, c.count, c.lower), c.word);
  }
}

TEST(RunVocabulary, ByteOrderMarkDecidesTheCodePage) {
  struct Case {
    // A string rather than a char pointer, because the UTF-16 rows contain zero bytes and need
    // their length of 4 given explicitly. The UTF-8 mark is a separate literal from "A", since A
    // is a hex digit and would be drawn into the last escape.
    std::string bytes;
    enumPageCode declared;
    bool strict;
    enumPageCode result;
    bool mismatch;
  };
  // A complete mark overrides the declared page, strict or not. Without one, the lenient call
  // replaces a declared Unicode page by windows-1251 and keeps a single-byte page. The strict call
  // keeps the declared page and reports a mismatch, even for windows-1251.
  const Case cases[] = {
      {"\xEF\xBB\xBF" "A", pcWIN1251, true, pcUTF8, false},
      {"\xEF\xBB\xBF" "A", pcDOS866, false, pcUTF8, false},
      {std::string("\xFF\xFE" "A\0", 4), pcUTF8, true, pcUTF16LE, false},
      {std::string("\xFE\xFF\0A", 4), pcWIN1251, true, pcUTF16BE, false},
      {"ABCD", pcUTF8, false, pcWIN1251, false},
      {"ABCD", pcUTF16BE, false, pcWIN1251, false},
      {"ABCD", pcDOS866, false, pcDOS866, false},
      {"ABCD", pcWIN1251, true, pcWIN1251, true},
      {"ABCD", pcUTF8, true, pcUTF8, true},
      {"\xEF\xBB", pcUTF8, true, pcUTF8, true},  // too short for the mark
      {"", pcWIN1251, false, pcWIN1251, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.declared << " strict " << c.strict << " " << c.bytes.size());
    bool mismatch = !c.mismatch;  // must be cleared or set by the routine
    EXPECT_EQ(DetectPageCodeByBOM(c.bytes, c.declared, mismatch, c.strict), c.result);
    EXPECT_EQ(mismatch, c.mismatch);
  }
}

TEST(RunVocabulary, CodePagesGiveTheirEncodingAndMarkLength) {
  struct Case {
    enumPageCode page;
    const TEncoding* encoding;
    int bom;
  };
  const Case cases[] = {
      {pcWIN1251, &TEncoding::Ansi(), 0},
      {pcDOS866, &GetEncoding866(), 0},
      {pcUTF16LE, &TEncoding::Unicode(), 2},
      {pcUTF16BE, &TEncoding::BigEndianUnicode(), 2},
      {pcUTF8, &TEncoding::UTF8(), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const TEncoding* encoding = nullptr;
    EXPECT_EQ(PageCodeToEncoding(c.page, encoding), c.bom);
    // Encodings are compared by address, so each accessor has to return the same object on every
    // call.
    EXPECT_EQ(encoding, c.encoding);
    EXPECT_EQ(static_cast<int>(encoding->Preamble().size()), c.bom);
  }
  // For these two values the routine leaves the pointer as it was. A caller has to initialise it
  // and cannot rely on the returned 0, which windows-1251 and 866 give as well.
  const TEncoding* kept = &TEncoding::UTF8();
  EXPECT_EQ(PageCodeToEncoding(pcNONE, kept), 0);
  EXPECT_EQ(PageCodeToEncoding(pcUNKNOWN, kept), 0);
  EXPECT_EQ(kept, &TEncoding::UTF8());
}

TEST(RunVocabulary, OffsetLengthInTheTargetEncoding) {
  // The source is windows-1251, one byte per character, and the result is the byte count of the
  // same text in the target encoding. Ten characters take 20 bytes in UTF-16 and 10 in a
  // single-byte page; in UTF-8 it is 10 for Latin but 20 for Cyrillic.
  const std::string latin = "abcdefghij";
  const std::string cyrillic = "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9";  // ten windows-1251 letters
  const std::string sign = "\xB9";                                      // №: three bytes in UTF-8
  EXPECT_EQ(CalculateOffsetLen(latin.data(), 10, TEncoding::Unicode()), 20);
  EXPECT_EQ(CalculateOffsetLen(cyrillic.data(), 10, TEncoding::BigEndianUnicode()), 20);
  EXPECT_EQ(CalculateOffsetLen(cyrillic.data(), 10, TEncoding::Ansi()), 10);
  EXPECT_EQ(CalculateOffsetLen(cyrillic.data(), 10, GetEncoding866()), 10);
  EXPECT_EQ(CalculateOffsetLen(latin.data(), 10, TEncoding::UTF8()), 10);
  EXPECT_EQ(CalculateOffsetLen(cyrillic.data(), 10, TEncoding::UTF8()), 20);
  // The expected length comes from a real conversion, which guards against counting every
  // non-ASCII character as two bytes.
  EXPECT_EQ(CalculateOffsetLen(sign.data(), 1, TEncoding::UTF8()),
            static_cast<int64_t>(TEncoding::UTF8().FromUtf8(TEncoding::Ansi().ToUtf8(sign)).size()));
  EXPECT_EQ(CalculateOffsetLen(latin.data(), 0, TEncoding::Unicode()), 0);
  // A null source counts as no bytes, whatever length is passed.
  EXPECT_EQ(CalculateOffsetLen(nullptr, 5, TEncoding::Unicode()), 0);
}

TEST(RunVocabulary, ControlStagesAreBuiltInCheckedAndCopied) {
  const TEnumControlTehnologySteps& steps = ControlTehnologySteps();
  const char* codes[] = {"--", "PI", "LF", "ST", "LI", "KO", "DS", "DF", "VR", "RU"};
  for (int i = 0; i < kControlTehnologyStepCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps.Items[i].Code, codes[i]);
    EXPECT_EQ(steps.Items[i].CLen, 2);
    // This relies on the order of the enumeration: the stages from ctsControlByDSCheckInfo to the
    // end are children of ctsControlByDS, and the earlier ones have no parent.
    EXPECT_EQ(steps.Items[i].ParStep, i >= ctsControlByDSCheckInfo ? ctsControlByDS : ctsNone);
  }
  EXPECT_EQ(steps.Items[ctsControlByDSCalcVAR].Name, "Вычисление перменных");
  EXPECT_NO_THROW(CheckControlTehnologySteps(steps));

  TEnumControlTehnologySteps copy;
  copy.Assign(steps);
  EXPECT_EQ(copy.Items[ctsControlByKO].Code, "KO");
  EXPECT_EQ(copy.Items[ctsControlByDSCalcRULE].ParStep, ctsControlByDS);
}

TEST(RunVocabulary, ControlStageCheckRefusesDuplicatesAndCycles) {
  TEnumControlTehnologySteps steps;
  InitControlTehnologySteps(steps);
  steps.Items[ctsControlByKO].Code = "DS";
  try {
    CheckControlTehnologySteps(steps);
    ADD_FAILURE() << "a duplicate code passed";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Обнаружен дубликат кода технологического этапа контроля \"DS\".");
  }

  // The table is rebuilt before each new damage; otherwise the duplicate "DS" would still be there
  // and could be reported instead of the cycle.
  InitControlTehnologySteps(steps);
  steps.Items[ctsControlByDS].ParStep = ctsControlByDSCalcVAR;  // DS -> VR -> DS
  try {
    CheckControlTehnologySteps(steps);
    ADD_FAILURE() << "a cycle passed";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "Обнаружена циркулярная зависимости для этапа \"Контроль информации по описаниям запрошенных "
                 "наборов данных\".");
  }

  InitControlTehnologySteps(steps);
  // The shortest cycle: a stage that is its own parent.
  steps.Items[ctsControlByKO].ParStep = ctsControlByKO;
  EXPECT_THROW(CheckControlTehnologySteps(steps), Exception);
}

// A damaged stage table stops the program through its entry point (status
// 3, the check's message under the table's caption); the library itself
// never ends the process.
TEST(RunVocabulary, AFailedStageSelfCheckStopsTheProgramWithTheSelfCheckStatus) {
  TEnumControlTehnologySteps steps;
  InitControlTehnologySteps(steps);
  EXPECT_NO_THROW(SelfCheckControlTehnologySteps(steps));
  steps.Items[ctsControlByKO].Code = "DS";
  try {
    // The same damage that CheckControlTehnologySteps reports as an Exception arrives here as
    // EProgramStop, with the message text unchanged.
    SelfCheckControlTehnologySteps(steps);
    ADD_FAILURE() << "a duplicate code passed";
  } catch (const EProgramStop& stop) {
    EXPECT_EQ(stop.Caption(), "ControlTehnologyStep Info check");
    EXPECT_STREQ(stop.what(), "Обнаружен дубликат кода технологического этапа контроля \"DS\".");
    EXPECT_EQ(stop.ExitCode(), 3);
  }
}

TEST(RunVocabulary, SetsOfRunEnumerationsFitTheirBytes) {
  TenumErrorMsgPrefixes prefixes{empNesootv, empInformation};
  // 0x21 is binary 100001: the two members set bits 0 and 5, one bit per enumeration value. Seven
  // prefixes therefore fit the single byte required below.
  EXPECT_EQ(prefixes.ToBits(), 0x21);
  EXPECT_EQ(sizeof(prefixes), 1u);
  TResTypeKindSet dates{rtDate, rtTime, rtDtTm};
  EXPECT_TRUE(dates.Contains(rtTime));
  EXPECT_FALSE(dates.Contains(rtString));
}

// The CFG code of a page code is the number of the encoding a data file of
// that page code is read with.
TEST(RunVocabulary, PageCodesNameTheNumbersOfTheirEncodings) {
  const struct {
    enumPageCode code;
    int number;
    bool utf16;
  } cases[] = {{pcWIN1251, kCodePage1251, false},
               {pcDOS866, kCodePage866, false},
               {pcUTF16LE, kCodePageUtf16LE, true},
               {pcUTF16BE, kCodePageUtf16BE, true},
               {pcUTF8, kCodePageUtf8, false}};
  for (const auto& c : cases) {
    // Indexing the table by the code itself works because the round trip test requires row i to
    // have Kind i.
    SCOPED_TRACE(enumPageCodeInfos[c.code].Code);
    const TEncoding* encoding = nullptr;
    PageCodeToEncoding(c.code, encoding);
    // Stops the test before the dereferences below, since PageCodeToEncoding leaves the pointer
    // null for a code it does not map.
    ASSERT_NE(encoding, nullptr);
    EXPECT_EQ(encoding->CodePage(), c.number);
    EXPECT_EQ(std::to_string(c.number), enumPageCodeInfos[c.code].Code);
    EXPECT_EQ(IsUtf16CodePage(encoding->CodePage()), c.utf16);
  }
}

}  // namespace
}  // namespace zavek
