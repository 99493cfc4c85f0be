/*
 * Checks the reserved message catalogue and the file that stores it. BuiltIn gives a fresh
 * catalogue that a test may edit or damage; FileText or the XML writer turns it into file text,
 * and LoadReservedErrors or InitReservedErrors reads it back. LoadReservedErrors fills the
 * caller's array, while InitReservedErrors fills the process-wide ReservedErrors, so tests that
 * read that object call it first. At start-up a file is kept, rebuilt from the built-in list, or
 * ends the program when its codes clash. The golden tests tie writer and reader to a committed
 * file.
 */
#include "metadata/catalog/ReservedErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "Common/propstream/PropertyStream.h"
#include "Common/propstream/PropertyStreamXML.h"
#include "GoldenFile.h"
#include "TestSupport.h"
#include "metadata/catalog/SelfCheck.h"
#include "platform/Base64.h"
#include "platform/ByteStream.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

// The reset runs first and the built-in values are laid over it. The result is returned by value,
// so damage done by one test does not reach another.
TReservedErrorsArr BuiltIn() {
  TReservedErrorsArr items;
  ReservedErrorsInit(items);
  BuildReservedErrors(items);
  return items;
}

// The defaults describe a complete, current file; a test changes just the part it wants to be
// wrong or absent.
struct TFileShape {
  bool version = true;
  int innerVersion = 4;  // -1: item left out
  // Kind whose directory is skipped. The value -1 matches no kind, so all directories are written.
  int missingDir = -1;
};

// An "Errors.info" text written item by item, so that a test can leave parts out.
std::string FileText(const TReservedErrorsArr& items, const TFileShape& shape) {
  TMemoryByteStream memory;
  auto ps = OpenPropertyStream(&memory);
  // The count stays 159 even if a directory is left out, so a shortened file still announces the
  // full number.
  ps->WriteInteger("ErrsCount", 159, 0);
  if (shape.version) ps->WriteString("Version", "01.02.2024 10:00:00.000", "");
  if (shape.innerVersion >= 0) ps->WriteInteger("innerVersion", shape.innerVersion, 0);
  for (int k = 0; k < ReservedErrorKindCount; ++k) {
    if (k == shape.missingDir) continue;
    ps->CreateDir("Dir" + std::to_string(k));
    SaveReservedErrorEntry(items[static_cast<size_t>(k)], *ps);
    ps->Close();
  }
  return Base64Encode(memory.View());
}

// Every field the file stores is the same in both catalogues.
void ExpectStoredFieldsEqual(const TReservedErrorsArr& a, const TReservedErrorsArr& b) {
  // Id and NoSubErrors are not compared, because the file does not hold them and a loaded
  // catalogue has the reset's values there.
  for (int k = 0; k < ReservedErrorKindCount; ++k) {
    SCOPED_TRACE(ReservedErrorKindName(static_cast<TReservedErrorKind>(k)));
    const TReservedError &x = a[static_cast<size_t>(k)], &y = b[static_cast<size_t>(k)];
    EXPECT_EQ(x.ErrorKind, y.ErrorKind);
    EXPECT_EQ(x.ErrorCode, y.ErrorCode);
    EXPECT_EQ(x.Description, y.Description);
    EXPECT_EQ(x.HintCorrect, y.HintCorrect);
    EXPECT_EQ(x.SearchStr, y.SearchStr);
    for (size_t t = 0; t < 4; ++t) EXPECT_EQ(x.Critical[t].Level, y.Critical[t].Level);
    EXPECT_EQ(x.ErrorState, y.ErrorState);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(x.DescrParts[i].Text, y.DescrParts[i].Text);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(x.TextVariants[i].Text, y.TextVariants[i].Text);
    EXPECT_EQ(x.ErrorLimited, y.ErrorLimited);
    EXPECT_EQ(x.L2PartType, y.L2PartType);
    EXPECT_EQ(x.StatIndex, y.StatIndex);
    EXPECT_EQ(x.NoLogic, y.NoLogic);
    EXPECT_EQ(x.CanSubErrors, y.CanSubErrors);
  }
}

class ReservedErrorsFile : public testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // reader opens the file. Opening it this way also replaces earlier content, which the looping
  // tests rely on.
  void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  // Must be declared before file, whose initialiser asks it for a path.
  TTempFolder dir{"zavek_errors"};
  std::string file = dir.File("Errors.info");
  TCapturedLog log;
};

TEST(ReservedErrorCatalogue, BuiltInListPassesItsChecks) {
  const TReservedErrorsArr items = BuiltIn();
  EXPECT_NO_THROW(CheckReservedErrors(items));
  // One slot for each code from 500 to 1000 inclusive, addressed by code less 500, hence 501
  // slots.
  std::array<const TReservedError*, 501> table{};
  IndexReservedErrorsByCode(items, table);
  int filled = 0;
  for (const TReservedError* e : table) filled += e != nullptr;
  // Codes 500 to 659 would be 160 entries; 619 is unused, which leaves 159.
  EXPECT_EQ(filled, 159);
  EXPECT_EQ(table[119], nullptr);  // code 619
  for (int code = 660; code <= 1000; ++code) EXPECT_EQ(table[static_cast<size_t>(code - 500)], nullptr) << code;
  EXPECT_EQ(table[605 - 500]->ErrorKind, errDSKO_SIGNIFICANT_FORMAT_VIOLATION);
  // Both ends of the range belong to it. Being in range does not mean that a message exists: 1000
  // passes here although its slot is empty.
  EXPECT_TRUE(IsReservedErrorCode(1000));
  EXPECT_FALSE(IsReservedErrorCode(1001));
  EXPECT_FALSE(IsReservedErrorCode(499));
}

TEST(ReservedErrorCatalogue, SpareSlotsAndRealKindsCarryTheirFields) {
  const TReservedErrorsArr items = BuiltIn();
  const TReservedError& spare = items[errReserved1];
  EXPECT_EQ(spare.ErrorCode, 620);
  // The forty spare slots take the codes 620 to 659 in a row, so errReserved40 is 620 + 39.
  EXPECT_EQ(items[errReserved40].ErrorCode, 659);
  EXPECT_EQ(spare.Description, " ");
  EXPECT_EQ(spare.NoLogic, 1);
  EXPECT_EQ(spare.L2PartType, lptControlByKO);
  EXPECT_EQ(spare.Critical[todEVIasEVI].Level, eclNONE);
  const TReservedError& e = items[errUnknown_Header_TXT_File];
  EXPECT_EQ(e.ErrorCode, 618);
  EXPECT_EQ(e.Critical[todESDasEVI].Level, eclSkipFile);
  EXPECT_EQ(e.Critical[todUNKNOWN].Level, eclNONE);
  // Equals the code less 500 here: 618 gives 118.
  EXPECT_EQ(e.StatIndex, 118);
  EXPECT_FALSE(e.HintCorrect.empty());
  // The first text variant repeats the description.
  EXPECT_EQ(items[errNONE].TextVariants[0].Text, items[errNONE].Description);
  EXPECT_EQ(items[errNONE].ErrorState, esMessage);
}

TEST(ReservedErrorCatalogue, PlainTextNeedsNoArguments) {
  const TReservedErrorsArr items = BuiltIn();
  // Other variants of this message hold %s and %d, but the plain text must come out finished,
  // since the caller passes no arguments.
  EXPECT_EQ(ReservedErrorPlainText(items[errPHYSICAL_INTEGRITY_FILE_NOTACCESS]),
            "Недоступен предоставленный на носителе информации файл.");
  EXPECT_EQ(ReservedErrorPlainText(items[errLOGICAL_INTEGRITY_FILES_FILEINFO]), "Информация о файле.");
  EXPECT_EQ(ReservedErrorPlainText(items[errPHYSICAL_INTEGRITY_FILE_RESULT_YES]), "Сообщение о корректности хэш сумм.");
}

TEST(ReservedErrorCatalogue, SubErrorsSwitchTogether) {
  TReservedErrorsArr items = BuiltIn();
  auto suppressed = [&] {
    int n = 0;
    // Both flags have to be tested, because NoSubErrors can also be 1 on entries that cannot have
    // sub-errors.
    for (const auto& e : items) n += e.CanSubErrors == 1 && e.NoSubErrors == 1;
    return n;
  };
  EXPECT_EQ(suppressed(), 31);
  SetReservedSubErrors(items, true);
  EXPECT_EQ(suppressed(), 0);
  // Switching on twice changes nothing further, and switching off afterwards brings back exactly
  // 31.
  SetReservedSubErrors(items, true);
  EXPECT_EQ(suppressed(), 0);
  SetReservedSubErrors(items, false);
  EXPECT_EQ(suppressed(), 31);
}

TEST(ReservedErrorCatalogue, CopyTakesEveryField) {
  TReservedErrorsArr source = BuiltIn(), copy;
  // Id and NoSubErrors are not stored in the file, so the round-trip tests would not notice if a
  // copy lost them.
  source[7].Id = 42;
  source[7].NoSubErrors = 0;
  source[7].TextVariants[3].Text = "changed";
  CopyReservedErrors(copy, source);
  EXPECT_EQ(copy[7].Id, 42);
  EXPECT_EQ(copy[7].NoSubErrors, 0);
  EXPECT_EQ(copy[7].TextVariants[3].Text, "changed");
  // Changing the source after the copy shows that the copy has its own strings.
  source[7].TextVariants[3].Text = "again";
  EXPECT_EQ(copy[7].TextVariants[3].Text, "changed");
}

TEST(ReservedErrorCatalogue, BuiltInFormatTextsHaveOnlyWellFormedPlaceholders) {
  // A lone "%" would make the placeholder guard refuse every edit of the text.
  for (const TReservedError& e : BuiltIn()) {
    auto check = [&](const std::string& t) {
      for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '%') continue;
        // A "%" at the very end has no type letter. ASSERT leaves only the lambda here, so the
        // remaining texts are still checked, and the character after the end is not examined.
        ASSERT_LT(i + 1, t.size()) << t;
        EXPECT_NE(std::string("sdS").find(t[i + 1]), std::string::npos) << t;
      }
    };
    check(e.Description);
    for (const auto& v : e.TextVariants) check(v.Text);
    for (const auto& p : e.DescrParts) check(p.Text);
  }
}

TEST(ReservedErrorCatalogue, ChecksReportTheFirstFault) {
  struct Case {
    const char* message;
    void (*damage)(TReservedErrorsArr&);
  };
  // Each case breaks one rule and expects the message for it. With the code set to 501 the
  // complaint names errDBF_READ, not the entry that already had that code.
  const Case cases[] = {
      {"Для ошибки \"errReserved40\" не корректно указан Kind.", [](TReservedErrorsArr& a) { a[158].ErrorKind = errNONE; }},
      {"Для ошибки \"errDBF_READ\" не указан код.", [](TReservedErrorsArr& a) { a[errDBF_READ].ErrorCode = -1; }},
      {"Для ошибки \"errDBF_READ\" не указано описание.", [](TReservedErrorsArr& a) { a[errDBF_READ].Description = ""; }},
      {"Для сообщения \"errDBF_READ\" указанный код \"1001\" выходит за границы допустимого диапазона \"[500 - 1000]\".",
       [](TReservedErrorsArr& a) { a[errDBF_READ].ErrorCode = 1001; }},
      {"Для сообщения \"errDBF_READ\" обнаружен дубликат кода.", [](TReservedErrorsArr& a) { a[errDBF_READ].ErrorCode = 501; }},
      {"Поисковая строка \"формат \" имеет дубликат.",
       [](TReservedErrorsArr& a) { a[errDBF_READ].SearchStr = "формат "; }},
      // Letter case is ignored by the code page's rules, Ё/ё and Ї/ї included.
      {"Поисковая строка \"ЁЇ x\" имеет дубликат.", [](TReservedErrorsArr& a) {
         // The two strings differ in the case of the Cyrillic and the Latin letters alike. The
         // message quotes the spelling given to errCODE_PAGE_MISMATCH.
         a[errDBF_READ].SearchStr = "ёї X";
         a[errCODE_PAGE_MISMATCH].SearchStr = "ЁЇ x";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A fresh catalogue for each case; otherwise an earlier fault would be reported first.
    TReservedErrorsArr items = BuiltIn();
    c.damage(items);
    EXPECT_EQ(ErrorOf([&] { CheckReservedErrors(items); }), c.message);
  }
  // A spare slot without a description passes: it has no logic.
  TReservedErrorsArr items = BuiltIn();
  items[errReserved3].Description = "";
  EXPECT_NO_THROW(CheckReservedErrors(items));
}

TEST_F(ReservedErrorsFile, MissingFileIsRebuiltAsBase64OfTheLegacyStream) {
  // The folder is new and has no such file, which forces the rebuild.
  InitReservedErrors(file);
  EXPECT_TRUE(ReservedErrors.Rebuilt);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_TRUE(log.Has("Создан новый файл " + file));
  const std::string text = ReadWholeFile(file);
  // Lines of 76 characters joined by CR LF; nothing but the alphabet.
  size_t start = 0, lines = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    ++lines;
    // Only the last line may be shorter than 76 characters; a line followed by CR LF has to be
    // full.
    if (end != std::string::npos) {
      EXPECT_EQ(line.size(), 76u);
    }
    EXPECT_LE(line.size(), 76u);
    EXPECT_EQ(line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    start = end == std::string::npos ? text.size() : end + 2;
  }
  EXPECT_GT(lines, 100u);

  const std::string bytes = Base64Decode(text);
  // Takes ints because values such as 0xC0 would be a narrowing error in a list of signed chars.
  auto b = [](std::initializer_list<int> v) {
    std::string s;
    for (int c : v) s.push_back(static_cast<char>(c));
    return s;
  };
  // Signature, top level (size 0, one item "Root"), Root (size 0, 162 items).
  EXPECT_EQ(bytes.substr(0, 16), b({0x03, 0xC0, 0x70, 0x77, 0x0B, 0x17, 0xD7, 0x11, 0xA1, 0x3A, 0x00, 0x50, 0xBF,
                                     0x5A, 0x90, 0x3A}));
  // The signature takes 16 bytes, so this begins at 16. The 162 items in Root are the 159
  // directories plus ErrsCount, Version and innerVersion.
  EXPECT_EQ(bytes.substr(16, 22), b({0, 0, 0, 0, 1, 0, 0, 0, 3, 4, 'R', 'o', 'o', 't', 0, 0, 0, 0, 162, 0, 0, 0}));
  // Offset 38 is 16 + 22. The item is a type byte, a name length, nine letters and a four-byte
  // number with the low byte first: 15 bytes.
  EXPECT_EQ(bytes.substr(38, 15), b({5, 9, 'E', 'r', 'r', 's', 'C', 'o', 'u', 'n', 't', 159, 0, 0, 0}));
  EXPECT_EQ(bytes.substr(53, 9), b({7, 7, 'V', 'e', 'r', 's', 'i', 'o', 'n'}));
  // Byte 62 holds the length of the time stamp. With 23 characters the next item starts at 62 + 1
  // + 23 = 86. The cast keeps a length above 127 from turning negative.
  const size_t afterVersion = 62 + 1 + static_cast<unsigned char>(bytes[62]);
  EXPECT_EQ(bytes.substr(afterVersion, 18),
            b({5, 12, 'i', 'n', 'n', 'e', 'r', 'V', 'e', 'r', 's', 'i', 'o', 'n', 4, 0, 0, 0}));
  const size_t dir0 = afterVersion + 18;
  EXPECT_EQ(bytes.substr(dir0, 6), b({3, 4, 'D', 'i', 'r', '0'}));
  // The directory header is 6 bytes of type, length and name plus 8 bytes of size and item count,
  // so its first item starts 14 bytes in.
  EXPECT_EQ(bytes.substr(dir0 + 14, 16), b({4, 9, 'E', 'r', 'r', 'o', 'r', 'K', 'i', 'n', 'd', 1, 0, 0, 0, 0}));

  // The file reloads to an equal catalogue.
  TReservedErrorsArr reloaded;
  ReservedErrorsInit(reloaded);
  TReservedErrorsFileInfo info;
  ASSERT_TRUE(LoadReservedErrors(file, reloaded, info));
  EXPECT_EQ(info.InnerVersion, 4);
  EXPECT_EQ(info.Version.size(), 23u);  // dd.MM.yyyy hh:nn:ss.zzz
  ExpectStoredFieldsEqual(reloaded, BuiltIn());

  // The main window's line about the rebuild.
  LogReservedErrorsRestored();
  EXPECT_TRUE(log.Has("Произведено восстановление файла " + file + " из встроенного списка ошибок."));
}

TEST_F(ReservedErrorsFile, CurrentFileStaysInUseWithItsEdits) {
  TReservedErrorsArr items = BuiltIn();
  // The new wording keeps the placeholders, which is why the loader accepts it.
  items[errDBF_READ].TextVariants[1].Text = "Конец файла: строк %d из %d.";
  items[errDBF_READ].HintCorrect = "Проверьте файл.";
  Write(FileText(items, {}));
  InitReservedErrors(file);
  EXPECT_FALSE(ReservedErrors.Rebuilt);
  EXPECT_EQ(ReservedErrors.Items[errDBF_READ].TextVariants[1].Text, "Конец файла: строк %d из %d.");
  EXPECT_EQ(ReservedErrors.Items[errDBF_READ].HintCorrect, "Проверьте файл.");
  EXPECT_EQ(ReservedErrors.Version, "01.02.2024 10:00:00.000");
  // Start-up may have logged something already. Clearing the log leaves only what the next call
  // writes, which must be nothing when no rebuild took place.
  log.Entries.clear();
  LogReservedErrorsRestored();
  EXPECT_TRUE(log.Entries.empty());
}

TEST_F(ReservedErrorsFile, OutdatedIncompleteOrForeignFilesAreRebuilt) {
  struct Case {
    const char* what;
    std::string text;
  };
  const TReservedErrorsArr items = BuiltIn();
  TMemoryByteStream onlyVersion;
  {
    auto ps = OpenPropertyStream(&onlyVersion);
    ps->WriteString("Version", "x", "");
  }
  // The shape values are version, innerVersion and missingDir: {true, 4, 17} is a complete current
  // file except for Dir17.
  const Case cases[] = {
      {"inner version 3", FileText(items, {true, 3, -1})},
      {"no inner version", FileText(items, {true, -1, -1})},
      {"no version item", FileText(items, {false, 4, -1})},
      {"no directory for kind 17", FileText(items, {true, 4, 17})},
      {"only Version", Base64Encode(onlyVersion.View())},
      {"not a property stream", "bm90IGEgY2F0YWxvZ3VlIGF0IGFsbA=="},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.text);
    InitReservedErrors(file);
    EXPECT_TRUE(ReservedErrors.Rebuilt);
    TReservedErrorsArr reloaded;
    TReservedErrorsFileInfo info;
    // Reads the file again from disk, which shows that the rebuild replaced the bad file and did
    // not just fill memory.
    EXPECT_TRUE(LoadReservedErrors(file, reloaded, info));
    EXPECT_EQ(info.InnerVersion, 4);
  }
}

TEST_F(ReservedErrorsFile, EditedFormatTextsMustKeepTheirPlaceholders) {
  TReservedErrorsArr items = BuiltIn();
  // 502 variant 2 is "Не удалось найти файл в папке "%s": %d - "%s"."
  items[errPHYSICAL_INTEGRITY_FILE_NOTACCESS].TextVariants[1].Text = "Файл не найден: %s %s %s %s";
  items[errPHYSICAL_INTEGRITY_FILE_NOTACCESS].TextVariants[2].Text = "Файл не открыт: код %d, \"%s\".";
  items[errDBF_READ].Description = "Ошибка %s";
  // The built-in variant is empty and has no placeholders, so one in the edit cannot match, and
  // the empty text comes back.
  items[errReserved5].TextVariants[0].Text = "%n";
  Write(FileText(items, {}));
  TReservedErrorsArr loaded;
  ReservedErrorsInit(loaded);
  TReservedErrorsFileInfo info;
  // A refused text does not fail the load. Only that text returns to its built-in wording, while
  // the good edit beside it survives.
  ASSERT_TRUE(LoadReservedErrors(file, loaded, info));
  const TReservedErrorsArr built = BuiltIn();
  EXPECT_EQ(loaded[errPHYSICAL_INTEGRITY_FILE_NOTACCESS].TextVariants[1].Text,
            built[errPHYSICAL_INTEGRITY_FILE_NOTACCESS].TextVariants[1].Text);
  EXPECT_EQ(loaded[errPHYSICAL_INTEGRITY_FILE_NOTACCESS].TextVariants[2].Text, "Файл не открыт: код %d, \"%s\".");
  EXPECT_EQ(loaded[errDBF_READ].Description, built[errDBF_READ].Description);
  EXPECT_EQ(loaded[errReserved5].TextVariants[0].Text, "");
  // Log entries number the variants from 1, so TextVariants[1] appears as "TextVariants2".
  EXPECT_TRUE(log.Has("TextVariants2"));
  EXPECT_TRUE(log.Has("errPHYSICAL_INTEGRITY_FILE_NOTACCESS"));
  EXPECT_TRUE(log.Has("errReserved5"));
}

TEST_F(ReservedErrorsFile, EditedPlaceholdersMustKeepTheirWidthAndPrecision) {
  // 502 variant 2 is "Не удалось найти файл в папке "%s": %d - "%s"."
  struct Case {
    const char* text;
    bool kept;
  };
  // The refused texts have the right types in the right order; what differs is an added width,
  // precision or left alignment, for example %9d in place of %d.
  const Case cases[] = {
      {"Файл в папке \"%s\" не найден: %d - \"%s\".", true},
      {"Файл в папке \"%S\" не найден: %D - \"%s\".", true},  // the type letter's case does not matter
      {"Файл в папке \"%999999999s\" не найден: %d - \"%s\".", false},
      {"Файл в папке \"%s\" не найден: %d - \"%.3s\".", false},
      {"Файл в папке \"%-20s\" не найден: %d - \"%s\".", false},
      {"Файл в папке \"%s\" не найден: %9d - \"%s\".", false},
  };
  const TReservedErrorsArr built = BuiltIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TReservedErrorsArr items = BuiltIn();
    items[errPHYSICAL_INTEGRITY_FILE_NOTACCESS].TextVariants[1].Text = c.text;
    Write(FileText(items, {}));
    TReservedErrorsArr loaded;
    ReservedErrorsInit(loaded);
    TReservedErrorsFileInfo info;
    ASSERT_TRUE(LoadReservedErrors(file, loaded, info));
    EXPECT_EQ(loaded[errPHYSICAL_INTEGRITY_FILE_NOTACCESS].TextVariants[1].Text,
              c.kept ? c.text : built[errPHYSICAL_INTEGRITY_FILE_NOTACCESS].TextVariants[1].Text);
  }
}

TEST_F(ReservedErrorsFile, LookupsAnswerFromTheProcessTable) {
  // Fills the process-wide table that the lookups below read, so it has to come first.
  InitReservedErrors(file);
  struct Case {
    int code;
    bool inKindSet, logicalFiles;
  };
  // 33 is 533 less 500 and must not be taken for a code just because it is a valid slot number.
  // 761 lies in the permitted range but has no message, and 619 is the gap among the used codes.
  const Case cases[] = {{533, true, false}, {532, false, false}, {33, false, false},  {611, true, false},
                        {522, false, true}, {524, false, true},  {525, false, false}, {761, false, false},
                        {505, false, true}, {619, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(IsReservedErrorInKindSet(c.code), c.inKindSet);
    EXPECT_EQ(IsLogicalFilesReservedError(c.code), c.logicalFiles);
  }
  EXPECT_EQ(ReservedErrorOfCode(619), nullptr);
  EXPECT_EQ(ReservedErrorOfCode(660), nullptr);
  ASSERT_NE(ReservedErrorOfCode(659), nullptr);
  EXPECT_EQ(ReservedErrorOfCode(659)->ErrorKind, errReserved40);
  EXPECT_EQ(ReservedErrorKindName(errDBF_READ), "errDBF_READ");
}

TEST_F(ReservedErrorsFile, LoadsAFileWithoutTheLastDirectoryButTheCheckStops) {
  TReservedErrorsArr items = BuiltIn();
  Write(FileText(items, {true, 4, 158}));
  TReservedErrorsArr loaded;
  ReservedErrorsInit(loaded);
  TReservedErrorsFileInfo info;
  EXPECT_TRUE(LoadReservedErrors(file, loaded, info));
  // A missing Dir17 leads to a rebuild, but a missing last directory lets the load succeed. Entry
  // 158 then keeps the reset's errNONE, and it is the check that notices.
  EXPECT_EQ(loaded[158].ErrorKind, errNONE);
  EXPECT_EQ(ErrorOf([&] { CheckReservedErrors(loaded); }), "Для ошибки \"errReserved40\" не корректно указан Kind.");
}

TEST_F(ReservedErrorsFile, DuplicateCodeInTheFileIsRefused) {
  TReservedErrorsArr items = BuiltIn();
  // 557 already belongs to another kind. Loading does not compare codes between entries, so it
  // succeeds and the clash comes out in CheckReservedErrors.
  items[errDBF_HEADER_DIFFERENCE].ErrorCode = 557;
  Write(FileText(items, {}));
  TReservedErrorsArr loaded;
  ReservedErrorsInit(loaded);
  TReservedErrorsFileInfo info;
  ASSERT_TRUE(LoadReservedErrors(file, loaded, info));
  EXPECT_EQ(ErrorOf([&] { CheckReservedErrors(loaded); }),
            "Для сообщения \"errDBF_HEADER_DIFFERENCE\" обнаружен дубликат кода.");
  // At start-up the same file stops the program with the self-check's status.
  const TProgramStopSeen stop = ProgramStopOf([&] { InitReservedErrors(file); });
  EXPECT_TRUE(stop.Raised);
  EXPECT_EQ(stop.ExitCode, SelfCheckExitCode);
  EXPECT_EQ(stop.Caption, "Reserved Errors Check.");
  EXPECT_EQ(stop.Text, "Для сообщения \"errDBF_HEADER_DIFFERENCE\" обнаружен дубликат кода.");
}

// ---- "Errors.info" guarded by a committed file: the catalogue as a rebuild
// writes it from the built-in list, with its time stamp fixed, and the same
// file read back. The reserved-message configurator and earlier versions of
// the program read this file.

constexpr char kGolden[] = "metadata/catalog/golden/Errors.info";
// The time stamp in the committed file; a rebuild writes the current time.
constexpr char kVersion[] = "01.02.2024 10:00:00.000";
// Where the time stamp text lies in the decoded stream: after the
// signature, the top level, "Root", "ErrsCount" and the header of "Version".
constexpr size_t kVersionAt = 63;

TEST(ReservedErrorsGolden, WriterGivesTheGoldenBytes) {
  // Passing a set time stamp makes the output repeatable, so the whole text can be compared.
  ExpectGoldenBytes(kGolden, ReservedErrorsFileText(BuiltIn(), kVersion));
}

TEST(ReservedErrorsGolden, RebuildWritesTheGoldenFileWithItsOwnTimeStamp) {
  const TTempFolder dir("zavek_errors");
  const std::string file = dir.File("Errors.info");
  TCapturedLog log;
  InitReservedErrors(file);
  ASSERT_TRUE(ReservedErrors.Rebuilt);
  const std::string golden = Base64Decode(ReadGoldenFile(kGolden));
  std::string written = Base64Decode(ReadWholeFile(file));
  // Only the time stamp differs: the same length, at the same place.
  ASSERT_EQ(written.size(), golden.size());
  // The byte before the text is its length. sizeof counts the terminating zero of the array, hence
  // one less, which is 23.
  ASSERT_EQ(static_cast<unsigned char>(written[kVersionAt - 1]), sizeof kVersion - 1);
  EXPECT_EQ(golden.substr(kVersionAt, sizeof kVersion - 1), kVersion);
  // Putting the golden stamp over the current one leaves any other difference visible in the full
  // comparison.
  written.replace(kVersionAt, sizeof kVersion - 1, kVersion);
  ExpectGoldenBytes(kGolden, Base64Encode(written));
  EXPECT_EQ(ReadWholeFile(file).size(), ReadGoldenFile(kGolden).size());
}

TEST(ReservedErrorsGolden, ReaderGivesTheBuiltInCatalogueBack) {
  TReservedErrorsArr items;
  ReservedErrorsInit(items);
  TReservedErrorsFileInfo info;
  TCapturedLog log;
  ASSERT_TRUE(LoadReservedErrors(TestDataPath(kGolden), items, info));
  // The reader logs a text that it turns down, so an empty log means the built-in wording passed
  // its own placeholder test.
  EXPECT_TRUE(log.Entries.empty());  // no text lost its placeholders
  EXPECT_EQ(info.Version, kVersion);
  EXPECT_EQ(info.InnerVersion, ReservedInnerVersion);
  ExpectStoredFieldsEqual(items, BuiltIn());
  for (const TReservedError& e : items) {
    // Not stored: the values the reset left.
    EXPECT_EQ(e.NoSubErrors, 1);
    EXPECT_EQ(e.Id, 0);
  }
}

TEST(ReservedErrorsGolden, StartUpKeepsTheGoldenFile) {
  const TTempFolder dir("zavek_errors");
  const std::string file = dir.File("Errors.info");
  // Works on a copy, because start-up may rewrite the file it is given and the committed one must
  // stay as it is.
  std::filesystem::copy_file(TestDataPath(kGolden), file);
  TCapturedLog log;
  InitReservedErrors(file);
  EXPECT_FALSE(ReservedErrors.Rebuilt);
  EXPECT_EQ(ReservedErrors.Version, kVersion);
  // Keeping the file means leaving its bytes alone, not writing an equal catalogue again.
  EXPECT_EQ(ReadWholeFile(file), ReadGoldenFile(kGolden));
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// An administrator may keep the catalogue in the XML form of the property
// stream: the start-up registration lets the loader find it by detection.
// A text may carry control bytes (an escape sequence pasted into a
// message): the catalogue then still loads, with those bytes kept.
TEST(ReservedErrorsXmlForm, LoadsThroughDetectionAsTheBuiltInCatalogue) {
  // Has to run before the load below; the registration is what lets the XML form be recognised.
  RegisterPropertyStreamFormats();
  TReservedErrorsArr expected = BuiltIn();
  expected[1].Description += "\x1B[1m\x01";
  // XML 1.0 permits the tab but not the other two characters, so the writer and reader must carry
  // them across in some escaped form.
  expected[1].HintCorrect = "\x07\t\x1F";
  TMemoryByteStream memory;
  {
    TPropertyStreamXML ps(memory, "");
    ps.WriteInteger("ErrsCount", ReservedErrorKindCount, 0);
    ps.WriteString("Version", "01.02.2024 10:00:00.000", "");
    ps.WriteInteger("innerVersion", ReservedInnerVersion, 0);
    for (const TReservedError& e : expected) {
      ps.CreateDir("Dir" + std::to_string(e.ErrorKind));
      SaveReservedErrorEntry(e, ps);
      ps.Close();
    }
    // The document has to be saved before the memory is read after the block.
    ps.Save();
  }
  // Searching backwards from position 0 matches only at the start. This makes sure that the XML
  // form is being tested and not the binary one.
  ASSERT_EQ(std::string(memory.View()).rfind("<?xml", 0), 0u);
  const TTempFolder dir("zavek_errors");
  // The XML is wrapped in Base64 just like the binary form; detection works on the decoded bytes.
  WriteFileAtomic(dir.File("Errors.info"), Base64Encode(memory.View()));
  TReservedErrorsArr items;
  ReservedErrorsInit(items);
  TReservedErrorsFileInfo info;
  TCapturedLog log;
  ASSERT_TRUE(LoadReservedErrors(dir.File("Errors.info"), items, info));
  EXPECT_TRUE(log.Entries.empty());
  EXPECT_EQ(info.InnerVersion, ReservedInnerVersion);
  ExpectStoredFieldsEqual(items, expected);
}

}  // namespace
}  // namespace zavek
