/*
 * Builds dBASE headers byte by byte in memory and checks what the header reader makes of them
 * against a described record layout. The fixture describes two fields, NAME and SUM; a test adds
 * or alters fields, builds a header and runs it through the reader. Results come back by several
 * routes: the return value, the validity flag on the data set's file, findings at the fake agent,
 * the operation's downgrade count and the captured log. These objects live as long as one test, so
 * a loop over several cases clears what it compares before each read.
 */
#include <gtest/gtest.h>

#include "HeaderFakes.h"
#include "TestSupport.h"
#include "headers/ReadHeader.h"

namespace zavek {
namespace {

using testing::FindingLines;
using testing::TFakeAgent;
using testing::THeaderDataSet;
using testing::THeaderOperation;

// One field descriptor as written to the header. Len is the whole width in the record and Dec lies
// within it, so a field of 12 with 2 decimals adds 12 bytes, not 14.
struct TDBFField {
  std::string Name;
  char Type;
  int Len, Dec;
};

// A DBF header: 32 bytes, a descriptor per field, the terminator.
std::string DbfHeader(const std::vector<TDBFField>& Fields, int RecordSize, int LanguageDriver = 87,
                      char Terminator = 0x0D, uint32_t Records = 3) {
  // RecordSize goes in as given and is not derived from Fields, so a test can state a wrong
  // length. A consistent value is the field lengths plus one byte for the deletion mark: 1 + 10 +
  // 12 = 23 for NAME and SUM.
  std::string h(32, '\0');
  h[0] = 3;
  // Low byte first, as the format requires on any host: the default of 3 records gives 3, 0, 0, 0.
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>(Records >> (8 * i));
  // The terminator counts as part of the header: two fields give 32 + 64 + 1 = 97. The size is
  // stored in two bytes, which is enough for the 1001 fields used below (32065).
  const int headerSize = 32 + 32 * static_cast<int>(Fields.size()) + 1;
  h[8] = static_cast<char>(headerSize & 0xFF);
  h[9] = static_cast<char>(headerSize >> 8);
  h[10] = static_cast<char>(RecordSize & 0xFF);
  h[11] = static_cast<char>(RecordSize >> 8);
  h[29] = static_cast<char>(LanguageDriver);
  for (const TDBFField& f : Fields) {
    std::string d(32, '\0');
    // Replaces exactly as many bytes as it inserts, so the descriptor stays 32 bytes long; a
    // shorter name keeps its NUL padding and a longer one is cut to 11 characters.
    d.replace(0, std::min<size_t>(f.Name.size(), 11), f.Name.substr(0, 11));
    d[11] = f.Type;
    d[16] = static_cast<char>(f.Len);
    d[17] = static_cast<char>(f.Dec);
    h += d;
  }
  h += Terminator;
  return h;
}

class DBFHeaderTest : public ::testing::Test {
 protected:
  DBFHeaderTest() {
    // The described layout: a text of 10 and a number of 12 with 2 decimals. Tests that add a
    // field to it must raise the record size to match.
    ds.Fields = {THeaderDataSet::Field("NAME", "Имя", tfSTRING, {10, 0}, "'текст'{10}"),
                 THeaderDataSet::Field("SUM", "Сумма", tfINT, {12, 2}, "'число'{12.2}")};
  }
  // ReadHeader with checking; its result.
  bool Read(const std::string& Header) {
    // The 40 spaces put record bytes behind the header, so the header does not end with the block.
    buffer = Header + std::string(40, ' ');
    block.SetFileInfo(&ds.File);
    reader.SetBlockDescr(&block);
    return reader.ReadHeader(buffer.data(), static_cast<int32_t>(buffer.size()), ffDBF, "/data/in/f.dbf", nullptr,
                             nullptr, pcUNKNOWN);
  }
  // Differs from the result of Read: a header may be read successfully and still lack a described
  // field, which makes Read true and this false.
  bool Valid() { return ds.File.FileInfoHDR().HeaderIsValid(); }

  TFakeAgent agent;
  THeaderOperation oper;
  THeaderDataSet ds;
  TOperThreadBlockDescriptor block;
  // Takes the addresses of the members above, so it stays declared after them: they are
  // constructed before it and destroyed after it.
  TFReadHeader reader{nullptr, &oper, &ds, &agent};
  std::string buffer;
  TCapturedLog log;
};

TEST_F(DBFHeaderTest, AMatchingHeaderGivesGeometryAndFieldsInUse) {
  ds.Fields.push_back(THeaderDataSet::Field("X", "x", tfSTRING, {3, 0}, "'текст'{3}"));
  // Lower-case "name" and type 'c' must match the described NAME, since only F1 is reported as
  // excess. The record size is 1 + 10 + 4 + 12 + 3 = 30.
  EXPECT_TRUE(Read(DbfHeader({{"name", 'c', 10, 0}, {"F1", 'C', 4, 0}, {"SUM", 'N', 12, 2}, {"X", 'C', 3, 0}}, 30)));
  EXPECT_EQ(reader.FPosition, 32 + 4 * 32 + 1);
  EXPECT_EQ(FindingLines(agent),
            (std::vector<std::string>{
                "558 dm crit: Предоставленный 'dbf'-файл не соответствует установленному расшифровкой формату в "
                "части:\r\n\t- количества параметров записи файла: \"4\" (по заголовку файла), \"3\" (по "
                "расшифровке);\r\n\t- избыточного состава параметров: \"F1:'текст'{4}\" (по заголовку файла)."}));
  EXPECT_TRUE(Valid());  // nothing described is missing
  TFSmartParser parser;
  reader.SetParserInfo(parser, &ds);
  // Fields in use follow the order of the file, and DescrIndex points into the description. F1
  // stays in the list with -1, because its bytes still lie between NAME and SUM in each record.
  ASSERT_EQ(ds.Used.size(), 4u);
  EXPECT_EQ(ds.Used[0].DescrIndex, 0);
  EXPECT_EQ(ds.Used[1].DescrIndex, -1);
  EXPECT_EQ(ds.Used[1].Id, "F1");
  EXPECT_EQ(ds.Used[2].DescrIndex, 1);
  EXPECT_EQ(ds.Used[2].MaxSize, 12);
}

TEST_F(DBFHeaderTest, RefusedHeadersAreLoggedAndRegisteredNotRaised) {
  // These lengths add up to 1 + 10 + 5 = 16, so the first case, which states 15, fails on the sum
  // alone.
  const std::vector<TDBFField> two = {{"NAME", 'C', 10, 0}, {"SUM", 'N', 5, 0}};
  std::vector<TDBFField> many;
  for (int i = 0; i < 1001; ++i) many.push_back({"F" + std::to_string(i), 'C', 1, 0});
  // The stated header size put past the end of a 200-byte file.
  std::string pastTheEnd = DbfHeader(two, 16);
  // Low byte F0 and high byte FF read as 65520, the number quoted in the expected message.
  pastTheEnd[8] = static_cast<char>(0xF0), pastTheEnd[9] = static_cast<char>(0xFF);
  struct Case {
    std::string header;
    const char* message;
    int64_t fileSize = -1;
  } cases[] = {
      {DbfHeader(two, 15), "Длина записи в заголовке \"15\" не равна сумме длин полей \"16\"."},
      {pastTheEnd, "Длина заголовка \"65520\" больше длины файла \"200\".", 200},
      {DbfHeader(many, 1002), "Не найден конец заголовка."},
      {DbfHeader({{"NAME", 'L', 1, 0}}, 2), "Неизвестный идентификатора типа поля: \"NAME\""},
      {DbfHeader({{"NAME", 'C', 0, 0}}, 1), "Обнаружено поле 0-й длины: \"NAME\""},
      {DbfHeader({{"  ", 'C', 1, 0}}, 2), "Обнаружен пустой идентификатор поля."},
      {std::string(20, '\0'), "Не найден конец заголовка."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    agent.Findings.clear();
    log.Entries.clear();
    // The block ends with the header: nothing behind it is read.
    reader.ReadHeader(c.header.data(), static_cast<int32_t>(c.header.size()), ffDBF, "/data/in/f.dbf", nullptr,
                      nullptr, pcUNKNOWN, c.fileSize);
    EXPECT_TRUE(log.Has(std::string("Ошибка чтения заголовка файла \"/data/in/f.dbf\". ") + c.message));
    const auto lines = FindingLines(agent);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "557 dm: Не читается заголовок предоставленного 'dbf'-файла.");
    EXPECT_EQ(lines[1], "557 dev crit: В папке \"/data/in/\" находится 'dbf'-файл с некорректным заголовком.");
  }
}

// Boundary of the header size check: the stated size of 97 equals the file size, which must pass;
// only a larger one is refused.
TEST_F(DBFHeaderTest, AHeaderEndingWithTheFileIsAccepted) {
  // A file of no records: the first record would start at its very end.
  buffer = DbfHeader({{"NAME", 'C', 10, 0}, {"SUM", 'N', 12, 2}}, 23);
  reader.ReadHeader(buffer.data(), static_cast<int32_t>(buffer.size()), ffDBF, "/data/in/f.dbf", nullptr, nullptr,
                    pcUNKNOWN, static_cast<int64_t>(buffer.size()));
  EXPECT_TRUE(agent.Findings.empty());
  EXPECT_EQ(reader.FPosition, static_cast<int32_t>(buffer.size()));
}

TEST_F(DBFHeaderTest, ThousandFieldsAndANulTerminatorAreAccepted) {
  std::vector<TDBFField> many;
  // The largest accepted count, next to the 1001 fields refused above. The header reader is called
  // directly, and none of these names is described, yet it registers no finding.
  for (int i = 0; i < 1000; ++i) many.push_back({"F" + std::to_string(i), 'C', 1, 0});
  buffer = DbfHeader(many, 1001, 0, '\0');
  TDBFHeaderReader r(&oper, &ds, &agent);
  r.Read(buffer.data(), static_cast<int32_t>(buffer.size()), "f.dbf");
  EXPECT_EQ(r.FieldInfos().size(), 1000u);
  EXPECT_TRUE(agent.Findings.empty());
}

TEST_F(DBFHeaderTest, CodePageOfTheHeaderIsComparedForKnownDrivers) {
  struct Case {
    // Driver 87 agrees with the described 1251 and 38 means 866, which differs. Drivers 0 and 201
    // must give no finding.
    int driver;
    bool finding;
  } cases[] = {{87, false}, {38, true}, {0, false}, {201, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    agent.Findings.clear();
    oper.Downgrades = 0;
    // A differing code page is a finding and one downgrade, but the header still counts as read.
    EXPECT_TRUE(Read(DbfHeader({{"NAME", 'C', 10, 0}, {"SUM", 'N', 12, 2}}, 23, c.driver)));
    if (!c.finding) {
      EXPECT_TRUE(agent.Findings.empty());
      continue;
    }
    EXPECT_EQ(FindingLines(agent),
              (std::vector<std::string>{"558 dm crit: Предоставленный 'dbf'-файл не соответствует установленному "
                                        "расшифровкой формату в части:\r\n\t- кодировки (кодовой страницы) для "
                                        "представления информации: \"866\" (по заголовку файла), \"1251\" (по "
                                        "расшифровке)."}));
    EXPECT_EQ(oper.Downgrades, 1);
  }
  EXPECT_EQ(TDBFCodePages::GetPCodeByIndexDBF(200), "1250");
  EXPECT_EQ(TDBFCodePages::GetPCodeByIndexDBF(3), "");
}

TEST_F(DBFHeaderTest, FormatsMatchByTypeWidthAndCalendarFormats) {
  ds.Fields.push_back(THeaderDataSet::Field("DT", "Дата", tfDATE, {10, 0}, "'дата'{10}"));
  struct Case {
    TDBFField sum, date;
    std::vector<std::string> dateFormats;
    const char* mismatch;  // "" = valid
  } cases[] = {
      {{"SUM", 'N', 12, 2}, {"DT", 'D', 8, 0}, {"dd.mm.yyyy"}, ""},     // 8 <= 10 by the width
      {{"SUM", 'I', 4, 0}, {"DT", 'D', 11, 0}, {"dd.mmm.yyyy"}, ""},    // a format of 11
      {{"SUM", 'N', 12, 3}, {"DT", 'D', 8, 0}, {}, "\"SUM\": \"'число'{12.3}\" (по заголовку файла), \"'число'{12.2}\" (по расшифровке)"},
      {{"SUM", 'C', 5, 0}, {"DT", 'D', 11, 0}, {"yyyymmdd"},
       "\"SUM\": \"'текст'{5}\" (по заголовку файла), \"'число'{12.2}\" (по расшифровке);\r\n\t\"DT\": "
       "\"'дата'{11}\" (по заголовку файла), \"'дата'{10}\" (по расшифровке)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mismatch);
    agent.Findings.clear();
    ds.DateFormats = c.dateFormats;
    // Derived for each case so that the length check passes and only the formats can differ; the
    // first case gives 1 + 10 + 12 + 8 = 31.
    const int recordSize = 1 + 10 + c.sum.Len + c.date.Len;
    // A date passes if it fits the described width of 10 or has the length of one of the date
    // formats: 11 passes with "dd.mmm.yyyy" but fails with "yyyymmdd". Validity is asked only
    // after a successful read, so it cannot be left over from an earlier case.
    const bool valid = Read(DbfHeader({{"NAME", 'C', 10, 0}, c.sum, c.date}, recordSize)) && Valid();
    EXPECT_EQ(valid, *c.mismatch == 0);
    if (*c.mismatch == 0) continue;
    EXPECT_EQ(FindingLines(agent),
              (std::vector<std::string>{
                  std::string("559 dm: Предоставленный 'dbf'-файл отличается от описанного в расшифровке формата "
                              "записи в части:\r\n\t- несовпадения формата параметров:'\t") +
                      c.mismatch + "'.",
                  "559 dev crit: Некорректная расшифровка формата записи 'dbf'-файла: \"/data/in/f.dbf\"."}));
  }
}

TEST_F(DBFHeaderTest, MissingAndRepeatedFieldsAreFindings) {
  // The second NAME takes the place of SUM, so the field count still agrees with the description,
  // while one name is repeated and one is missing.
  EXPECT_TRUE(Read(DbfHeader({{"NAME", 'C', 10, 0}, {"NAME", 'C', 10, 0}}, 21)));
  EXPECT_FALSE(Valid());
  EXPECT_TRUE(log.Has("Обнаружены дубликаты идентификторов полей: \"\"NAME\"\""));
  const auto lines = FindingLines(agent);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 8), "557 dm: ");
  EXPECT_EQ(lines[2],
            "559 dm: Предоставленный 'dbf'-файл отличается от описанного в расшифровке формата записи в части:\r\n\t- "
            "несовпадения идентификаторов параметров: '\"SUM\"' (по расшифровке).");
  // Four finding lines but two downgrades: the lines for the agent come in pairs, 557 first and
  // then 559.
  EXPECT_EQ(oper.Downgrades, 2);
}

}  // namespace
}  // namespace zavek
