/*
 * Loads the two directories from fixture files, from small files written on the spot and from the
 * folder beside the program, then checks the records that come out. A directory is reached by code
 * through Slot, which gives the newest version of that code, and Next leads to the older ones.
 * Numbers and dates in a record are fixed-point integers scaled by 10000, so expected values are
 * scaled too. Broken lines are checked by the full message text, which makes the wording part of
 * what these tests hold fixed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "rules/SpravLoader.h"

namespace zavek {
namespace {

const std::string kFixtures = std::string(ZAVEK_TEST_DATA_DIR) + "/rules/sprav/";
constexpr char kF202Header[] = "CODE\tNAIMO\tNAIMO_C\tRELATE\tDATE_IN\tDATE_OUT\tCODE_E\tCODE_S\tCODE_M\r\n";

// Gives a date as the records hold it: the whole day number times 10000. For 1.1.2020, day 43831,
// that is 438310000. The cast comes before the multiplication, so a time of day would be dropped.
int64_t FixedDate(int y, int m, int d) {
  TDateTime t = 0;
  EXPECT_TRUE(TryEncodeDate(y, m, d, t));
  return static_cast<int64_t>(t) * 10000;
}

TEST(SpravLoader, ChartOfAccountsKeepsVersionsNewestFirst) {
  auto glmx = TSpravLoader::LoadSprav(vsGLMX, kFixtures + "GLMX.txt");
  // 802816 is 196 * 4096, the first multiple of 4096 that holds 100000 pointers of eight bytes
  // (800000 bytes).
  EXPECT_EQ(glmx->SizeOfVAddressSpace, 802816);
  EXPECT_EQ(glmx->SizeOfVAddressHistory, 4096);
  EXPECT_EQ(glmx->Count, 5);  // short, zero and non-numeric codes left out
  const TSpravHistoryRec* kassa = glmx->Slot(20202);
  ASSERT_NE(kassa, nullptr);
  EXPECT_EQ(kassa->DBeg, FixedDate(2016, 1, 1));  // 1.1.2016 without leading zeros
  // A sign of 1 in the scaled form.
  EXPECT_EQ(kassa->Type, 10000);
  ASSERT_NE(kassa->Next, nullptr);
  // The older version ends on the day before the newer one begins, and a null Next closes the
  // chain.
  EXPECT_EQ(kassa->Next->DEnd, FixedDate(2015, 12, 31));
  EXPECT_EQ(kassa->Next->Next, nullptr);
  // Two accounts that differ after the fifth character share one code.
  const TSpravHistoryRec* persons = glmx->Slot(40817);
  ASSERT_NE(persons, nullptr);
  EXPECT_EQ(persons->DBeg, FixedDate(2009, 1, 1));
  ASSERT_NE(persons->Next, nullptr);
  EXPECT_EQ(persons->Next->Next, nullptr);
  EXPECT_NE(glmx->Slot(99999), nullptr);
  // A code outside 0 to 99999 gives null, as does 4081, which is in range but has no account.
  for (int64_t code : {-1LL, 0LL, 4081LL, 100000LL}) EXPECT_EQ(glmx->Slot(code), nullptr) << code;
  // The field positions read the same record.
  TSpravLoader loader(kFixtures);
  // FieldAt takes a byte position in the record, and the name is found without regard to case. The
  // code is scaled like the other fields, so 20202 is held as 202020000.
  EXPECT_EQ(kassa->FieldAt(loader.GetOffsetFiledInRecSprByName("codeob1")), 20202 * 10000LL);
  EXPECT_EQ(kassa->FieldAt(loader.GetOffsetFiledInRecSprByName("D_END")), FixedDate(9999, 12, 31));
}

TEST(SpravLoader, CashSymbolsLeaveOutNegativeCodes) {
  auto f202 = TSpravLoader::LoadSprav(vsF202R, kFixtures + "F202_R.txt");
  EXPECT_EQ(f202->Count, 3);
  EXPECT_EQ(f202->Slot(43), nullptr);
  ASSERT_NE(f202->Slot(0), nullptr);  // symbol 0 has a slot
  EXPECT_EQ(f202->Slot(0)->DBeg, FixedDate(1997, 12, 1));
  ASSERT_NE(f202->Slot(40), nullptr);
  EXPECT_EQ(f202->Slot(40)->Type, 20000);
  EXPECT_EQ(f202->Slot(40)->DBeg, FixedDate(2014, 1, 1));
}

// Each case breaks one line and expects the message to give the line number, the first column's
// text, the reason, the field by its position counted from 1, and the whole line. In the empty
// line the first field, CODE, is the one reported. The %s takes the path of the file.
TEST(SpravLoader, BrokenLinesFailWithLineFieldAndText) {
  struct Case {
    const char* line;
    const char* expected;
  } cases[] = {
      {"", "Ошибка чтения строки 2 справочника \"%s\":\r\n\r\nОшибка: '' is not a valid integer value\r\n"
           "Поле: Реквизит №1 - CODE\r\nСтрока: "},
      {"z1\tN\tN\t2\t01.01.2000\t01.01.2001\t40\t40\t",
       "Ошибка чтения строки 2 справочника \"%s\":\r\nz1\r\nОшибка: 'z1' is not a valid integer value\r\n"
       "Поле: Реквизит №1 - CODE\r\nСтрока: z1\tN\tN\t2\t01.01.2000\t01.01.2001\t40\t40\t"},
      {"5\tN\tN\t2\t31.02.2000\t01.01.2001\t40\t40\t",
       "Ошибка чтения строки 2 справочника \"%s\":\r\n5\r\nОшибка: '31.02.2000' is not a valid date\r\n"
       "Поле: Реквизит №5 - DATE_IN (дата начала действия)\r\nСтрока: 5\tN\tN\t2\t31.02.2000\t01.01.2001\t40\t40\t"},
      {"5\tN\tN\tR\t01.01.2000\t01.01.2001\t40\t40\t",
       "Ошибка чтения строки 2 справочника \"%s\":\r\n5\r\nОшибка: 'R' is not a valid integer value\r\n"
       "Поле: Реквизит №4 - RELATE (тип кассового символа)\r\nСтрока: 5\tN\tN\tR\t01.01.2000\t01.01.2001\t40\t40\t"},
      {"5\tN\tN\t2\t01.01.2000\t01.01\t40\t40\t",
       "Ошибка чтения строки 2 справочника \"%s\":\r\n5\r\nОшибка: '01.01' is not a valid date\r\n"
       "Поле: Реквизит №6 - DATE_OUT (дата конца действия)\r\nСтрока: 5\tN\tN\t2\t01.01.2000\t01.01\t40\t40\t"},
  };
  TTempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string path = dir.File("F202_R.txt");
    // The same file is written anew for each case, so a load must read what is on disk now.
    WriteFileAtomic(path, std::string(kF202Header) + c.line + "\r\n");
    char expected[1024];
    std::snprintf(expected, sizeof expected, c.expected, path.c_str());
    EXPECT_EQ(ErrorOf([&] { TSpravLoader::LoadSprav(vsF202R, path); }), expected);
  }
  // A D_BEG that does not exist in the chart of accounts names its own field.
  const std::string glmx = dir.File("GLMX.txt");
  WriteFileAtomic(glmx, "h\r\n20202\t202\tКасса\t1\t20202\t30.02.1998\t31.12.9999\t1\r\n");
  EXPECT_NE(ErrorOf([&] { TSpravLoader::LoadSprav(vsGLMX, glmx); }).find("Поле: Реквизит №6 - D_BEG"),
            std::string::npos);
}

// The slot comes from CODE_S, the eighth column, and not from CODE in the first. 100000 and -5
// fall outside 0 to 99999, so each line is dropped with one log entry while the load goes on;
// 99999 is the last code that fits.
TEST(SpravLoader, CashSymbolOutsideTheSlotsIsLeftOutWithANote) {
  TTempFolder dir;
  const std::string path = dir.File("F202_R.txt");
  WriteFileAtomic(path, std::string(kF202Header) + "1\tN\tN\t2\t01.01.2000\t01.01.2001\t1\t100000\t\r\n" +
                            "2\tN\tN\t2\t01.01.2000\t01.01.2001\t1\t-5\t\r\n" +
                            "3\tN\tN\t1\t01.01.2000\t01.01.2001\t1\t99999\t\r\n");
  TCapturedLog log;
  auto f202 = TSpravLoader::LoadSprav(vsF202R, path);
  EXPECT_EQ(f202->Count, 1);
  EXPECT_NE(f202->Slot(99999), nullptr);
  ASSERT_EQ(log.Entries.size(), 2u);
  EXPECT_NE(log.Entries[0].Text.find("100000"), std::string::npos);
}

TEST(SpravLoader, FieldPositionsByName) {
  // The folder does not exist: positions come from the names alone, with no file read. Matching
  // fields of the two directories share a position, such as D_BEG and DATE_IN at 8.
  TSpravLoader loader("/nonexistent/");
  struct Case {
    const char* name;
    int64_t offset;
  } cases[] = {{"CODEOB1", 0}, {"code_s", 0}, {"date_in", 8}, {"D_BEG", 8}, {"DATE_OUT", 16}, {"d_end", 16},
               {"Sign", 24},   {"RELATE", 24}};
  for (const Case& c : cases) EXPECT_EQ(loader.GetOffsetFiledInRecSprByName(c.name), c.offset) << c.name;
  EXPECT_EQ(ErrorOf([&] { loader.GetOffsetFiledInRecSprByName("NAMEOB"); }), "Нет такого поля \"NAMEOB\".");
  EXPECT_EQ(loader.PNEXToffset(), 32);
  EXPECT_EQ(ErrorOf([&] { loader.GetSpravInfoByName(vsNONE); }), "Нет такого справочника \"\".");
}

TEST(SpravLoader, MissingCashSymbolsFailTheLoadButKeepTheChart) {
  TTempFolder dir;
  std::filesystem::copy_file(kFixtures + "GLMX.txt", dir.File("GLMX.txt"));
  // The folder is passed with its closing slash, the form that Folder() also returns for the
  // program's own loader.
  TSpravLoader loader(dir.Path() + "/");
  const std::string error = ErrorOf([&] { loader.LoadAllSpravZAVEK(); });
  // A result of 0 from rfind with start 0 means that the message begins with this text.
  EXPECT_EQ(error.rfind("Ошибка загрузки справочников:\r\n", 0), 0u) << error;
  EXPECT_NE(error.find("F202_R.txt"), std::string::npos) << error;
  // The chart must stay usable although the load as a whole threw.
  PRecSpravLoadStruct glmx = loader.GetSpravInfoByName(vsGLMX);
  ASSERT_NE(glmx, nullptr);
  EXPECT_NE(glmx->Slot(20202), nullptr);
  // The cash symbols are read again on their next request.
  std::filesystem::copy_file(kFixtures + "F202_R.txt", dir.File("F202_R.txt"));
  EXPECT_NE(loader.GetSpravInfoByName(vsF202R)->Slot(40), nullptr);
  // Equal pointers show that the later requests gave back the same loaded directory and did not
  // build a second one.
  EXPECT_EQ(loader.GetSpravInfoByName(vsGLMX), glmx);  // loaded once
}

TEST(SpravLoader, ProgramDefaultsLoadOnceFromBesideTheProgram) {
  TSpravLoader& loader = SpravLoaderInstance();
  EXPECT_EQ(&SpravLoaderInstance(), &loader);
  EXPECT_EQ(loader.Folder(), ProgramFolder() + "Sprav/");
  PRecSpravLoadStruct glmx = loader.GetSpravInfoByName(vsGLMX);
  PRecSpravLoadStruct f202 = loader.GetSpravInfoByName(vsF202R);
  // These are lower bounds, so entries added to the program's directories do not break the test.
  EXPECT_GT(glmx->Count, 100);
  EXPECT_GT(f202->Count, 40);
  for (int code : {20202, 30102, 40702, 40817, 42301, 45815, 70601}) EXPECT_NE(glmx->Slot(code), nullptr) << code;
  for (int symbol : {2, 16, 40, 42, 53, 61, 99}) EXPECT_NE(f202->Slot(symbol), nullptr) << symbol;
  ASSERT_NE(f202->Slot(40)->Next, nullptr);  // a reworded symbol keeps its earlier version
}

}  // namespace
}  // namespace zavek
