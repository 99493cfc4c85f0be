// What the statistics window shows and hands the viewer, without Qt.
#include "StatTree.h"

#include <gtest/gtest.h>

#include "StatModel.h"

namespace zavek::testing {
namespace {

using orrery::StatSearchText;
using orrery::TStatGeometry;
using orrery::TStatSearch;

// Calls the window's logic as plain functions, with no widget involved: the text the viewer shall
// search for, the entries built from it, the size and place of the form, and the rows of the tree.
// The search and geometry checks pass values in and compare the result, with no state between
// calls. The tree check fills a model first and then flattens its rows into indented lines, so
// that order, nesting and counts are compared together.
TEST(StatSearch, TheViewerIsToldTheProtocolWordTheCodeAndTheMessagesOwnText) {
  struct Case {
    const char* what;
    const char* word;
    const char* description;
    bool byDescr;
    const char* searchString;
    const char* virtualCode;
    bool withCode;
    TStatSearch expected;
  };
  // The text is the protocol word, a full stop and a blank, then the code if wanted, then the
  // message. The message is cut at its first percent sign and loses a final colon or full stop:
  // "Ошибка." becomes "Ошибка". If nothing remains, as with "%s", the code is put in even when it
  // was not asked for. A field such as "SUM$1" is cut at the dollar sign to "SUM".
  const Case cases[] = {
      {"description up to its placeholder, blank kept", "НЕСООТВЕТСТВИЕ", "Пустое значение поля %s, код %d", true, "",
       "", false, {"НЕСООТВЕТСТВИЕ. Пустое значение поля ", ""}},
      {"a final colon dropped", "ПРЕДУПРЕЖДЕНИЕ", "Дата в будущем:", true, "", "", false,
       {"ПРЕДУПРЕЖДЕНИЕ. Дата в будущем", ""}},
      {"a final letter kept", "ПРЕДУПРЕЖДЕНИЕ", "Дата в будущем", true, "", "", false,
       {"ПРЕДУПРЕЖДЕНИЕ. Дата в будущем", ""}},
      {"breakdown: code, search string and the field before $", "СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ", "Поле SUM", false,
       "Сумма не сходится", "SUM$1", true,
       {"СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ. (Код сообщения 20001) Сумма не сходится", "SUM"}},
      {"nothing to search by: the code alone", "ИНФОРМАЦИЯ", "Сведения", false, "", "", false,
       {"ИНФОРМАЦИЯ. (Код сообщения 20001)", ""}},
      {"shown with its code", "НЕСООТВЕТСТВИЕ", "Ошибка.", true, "", "", true,
       {"НЕСООТВЕТСТВИЕ. (Код сообщения 20001) Ошибка", ""}},
      {"a placeholder first leaves nothing", "НЕСООТВЕТСТВИЕ", "%s", true, "", "", false,
       {"НЕСООТВЕТСТВИЕ. (Код сообщения 20001)", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TStatSearch s =
        StatSearchText(c.word, 20001, c.description, c.byDescr, c.searchString, c.virtualCode, c.withCode);
    EXPECT_EQ(s.Text, c.expected.Text);
    EXPECT_EQ(s.Field, c.expected.Field);
    // The file and the text are always passed; the field entry is added when there is a field,
    // which makes three.
    const size_t n = orrery::StatViewerParams("/p/P.txt", s).size();
    EXPECT_EQ(n, *c.expected.Field.c_str() ? 3u : 2u);
  }
  // The last literal is written in two pieces because F is a hexadecimal digit and would otherwise
  // be read as part of the \x1D escape.
  EXPECT_EQ(orrery::StatViewerParams("/p/P.txt", {"T", "F"}),
            (std::vector<std::string>{"FILENAME\x1D/p/P.txt", "FINSSTR\x1DT", "FINFLD\x1D" "F"}));
}

TEST(StatGeometry, TheFormFitsItsColumnsAndRowsAndStaysOnTheMonitor) {
  // Results are position, then size. Columns of 300 are raised to a width of 820, while 900
  // becomes 940 with 40 added. At position 1500 that would end at 2440, so the form moves back to
  // 1920 - 940 = 980. A width of 3000 is cut to the monitor and starts at 0.
  EXPECT_EQ(orrery::StatFitWidth(300, 10, 1920), (TStatGeometry{10, 820}));
  EXPECT_EQ(orrery::StatFitWidth(900, 10, 1920), (TStatGeometry{10, 940}));
  EXPECT_EQ(orrery::StatFitWidth(900, 1500, 1920), (TStatGeometry{980, 940}));
  EXPECT_EQ(orrery::StatFitWidth(3000, 100, 1920), (TStatGeometry{0, 1920}));
  // An empty model: the header, the form around the tree and 18 pixels.
  EXPECT_EQ(orrery::StatFitHeight(22, 0, 33, 100, 1040, 1080), (TStatGeometry{100, 22 + 33 + 18}));
  EXPECT_EQ(orrery::StatFitHeight(22, 1000, 33, 100, 1040, 1080), (TStatGeometry{0, 1040}));
  // The height is 22 + 500 + 33 + 18 = 573. From 600 it would end at 1173, past the limit of 1040,
  // so the top moves up to 467.
  EXPECT_EQ(orrery::StatFitHeight(22, 500, 33, 600, 1040, 1080), (TStatGeometry{1040 - 573, 573}));
}

TEST(StatTree, MessagesOfAKindAreOrderedByProtocolPartThenCodeAndTotalsCloseEachOperation) {
  orrery::TStatOperations model("/nowhere/StatInfo.xml");
  orrery::TStatOperation& op = model.AddOperation("Контроль");
  struct Entry {
    int code;
    const char* attachment;
  };
  // Added out of order on purpose. Codes 5 and 10 have no protocol part and come first, then 20
  // from part A, then 1 and 30 from part B: the part outranks the code.
  for (const Entry& e : {Entry{30, "\\Out\\s\\B.txt"}, Entry{10, ""}, Entry{20, "\\Out\\s\\A.txt"}, Entry{5, ""},
                         Entry{1, "\\Out\\s\\B.txt"}})
    op.AddErrorByPrfx(1, orrery::empNesootv, e.code, "Текст", e.attachment, true, false, "", "");
  // A breakdown of code 20: it appears one level deeper with its own count of 2, while the heading
  // and the total stay at 5.
  op.AddErrorByPrfx(2, orrery::empNesootv, 20, "Поле", "\\Out\\s\\A.txt", true, false, "F$1", "");
  orrery::TStatOperation& ko = model.AddOperation("КО");
  ko.ISKOSESSION = true;
  // This message has no row in the expected list, yet it counts in the operation's total of 1.
  ko.AddErrorByPrfx(1, orrery::empInformation, 7, "Сведения", "", true, false, "", "");

  std::vector<std::string> shown;
  // One blank per level, the first cell, and the count after an x where the row has one.
  for (const orrery::TStatRow& r : orrery::StatTreeRows(model))
    shown.push_back(std::string(r.Level, ' ') + r.Cells[0] + (r.Cells[1].empty() ? "" : " x" + r.Cells[1]));
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "ОПЕРАЦИЯ: Контроль",
                       " СУЩЕСТВЕННЫХ НЕСООТВЕТСТВИЙ: 0",
                       " НЕСООТВЕТСТВИЙ: 5",
                       "  5 x1",
                       "  10 x1",
                       "  20 x1",
                       "   F (1) x2",
                       "  1 x1",
                       "  30 x1",
                       " ПРЕДУПРЕЖДЕНИЙ: 0",
                       "ИТОГО: 5",
                       "ОПЕРАЦИЯ: КО",
                       " СУЩЕСТВЕННЫХ НЕСООТВЕТСТВИЙ: 0",
                       " НЕСООТВЕТСТВИЙ: 0",
                       " ПРЕДУПРЕЖДЕНИЙ: 0",
                       "ИТОГО: 1",
                   }));
  // Equal keys must not come before each other in either direction; sorting algorithms of the
  // standard library rely on that.
  EXPECT_FALSE(orrery::StatMessageBefore("", 5, "", 5));
  // A message without a protocol part goes first even when its code is the larger one.
  EXPECT_TRUE(orrery::StatMessageBefore("", 30, "\\A", 1));
}

}  // namespace
}  // namespace zavek::testing
