/*
 * Checks the load-time estimate from its arithmetic up to its log lines. Regression and
 * DurationText are called directly; the fixture then writes a statistics file, runs
 * EstimateDataSetLoad on one data set and compares the captured log. The file's name comes from
 * the data set's id and the row count to estimate for from its saved rows, so both are set before
 * a run.
 */
#include "session/LoadEstimate.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "metadata/model/MDODataset.h"
#include "runtime/MDEDataSet.h"

namespace zavek {
namespace {

// A statistics file of (rows, seconds) measurements, "#" after each six lines.
std::string StatText(std::initializer_list<std::pair<int, int>> loads) {
  // Rows stand on the fourth line of a record and seconds on the fifth: {100, 10} gives 100 and 10
  // there, and the other lines are the same in each record.
  std::string text;
  for (auto [rows, seconds] : loads)
    text += "01.02.2026 10:00:00\r\n1000\r\n5000\r\n" + std::to_string(rows) + "\r\n" + std::to_string(seconds) +
            "\r\n1\r\n#\r\n";
  return text;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(LoadEstimate, RegressionKindsFitTheirCurves) {
  struct Case {
    const char* name;
    int kind;
    std::vector<double> X, Y;
    int64_t x;
    int64_t value;
  };
  const Case cases[] = {
      {"linear", 0, {100, 200, 300}, {10, 20, 30}, 500, 500000},
      {"power 2x^2", 1, {1, 2, 3}, {2, 8, 18}, 4, 320000},
      {"polynomial x^2+1", 2, {0, 1, 2, 3}, {1, 2, 5, 10}, 4, 170000},
      {"base 10: 3*2^x", 3, {0, 1, 2}, {3, 6, 12}, 3, 240000},
      {"base e: 3*2^x", 4, {0, 1, 2}, {3, 6, 12}, 3, 240000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Y goes before X, the reverse of the struct's order; both are vectors of double, so a swap
    // would compile. Results are scaled by 10,000: the line y = x / 10 gives 50 at 500, returned
    // as 500000.
    const auto v = Regression(c.kind, c.x, c.Y, c.X, 2);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, c.value);
  }
  // Every X the same: the line is undefined, and no number is made up.
  EXPECT_FALSE(Regression(0, 5, {1, 2}, {7, 7}).has_value());
}

TEST(LoadEstimate, RegressionRefusesUnfitInput) {
  struct Case {
    int kind;
    std::vector<double> X, Y;
    const char* error;
  };
  // The power fit refuses an X of 0, and the exponential fits refuse a Y of 0 and of -1: none of
  // these values has a real logarithm.
  const Case cases[] = {
      {0, {1, 2}, {1}, "Количество значений для Y и X различно."},
      {0, {}, {}, "Не заданы значения для Y."},
      {7, {1}, {1}, "Неизвестный тип регрессии."},
      {1, {0, 1}, {1, 2}, "Степенная регрессия не пригодна..."},
      {3, {0, 1}, {0, 2}, "Показательная регрессия не пригодна..."},
      {4, {0, 1}, {-1, 2}, "Экспоненциальная регрессия не пригодна..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(ErrorOf([&] { Regression(c.kind, 1, c.Y, c.X); }), c.error);
  }
}

TEST(LoadEstimate, DurationTextNamesNonZeroParts) {
  // 90061 is 86400 + 3600 + 60 + 1, one of each unit; 3605 skips its zero minutes, and 0 has a
  // text of its own.
  const std::pair<uint32_t, const char*> cases[] = {
      {90061, "1 д. 1 час. 1 мин. 1 сек."}, {0, "Несколько секунд."}, {60, "1 мин."},
      {3600 + 5, "1 час. 5 сек."},          {50, "50 сек."},
  };
  for (auto [seconds, text] : cases) EXPECT_EQ(DurationText(seconds), text) << seconds;
}

class DataSetEstimate : public ::testing::Test {
 protected:
  DataSetEstimate() : model(nullptr, GetAppParams()) {
    model.Id = "DS1";
    ds.DataSet = &model;
    ds.SetFileNameSaveTmpl("{Out}result.txt");
    ds.FileNameSave_Log = "result.txt";
    ds.RowCountSaved = 500;
  }
  // The log entries of one estimate.
  std::string Estimate() {
    TCapturedLog log;
    EstimateDataSetLoad(ds, true, folder.Path() + "/");
    std::string all;
    for (const auto& e : log.Entries) all += e.Text + "\n";
    return all;
  }
  std::string StatFile() { return folder.File(StatInfoFileName("DS1")); }

  TTempFolder folder;
  TMDODataset model;
  // Declared after model, to which it points, so that it is destroyed first.
  TMDEDataSet ds;
};

TEST_F(DataSetEstimate, LogsTheEstimateFromTheStatistics) {
  WriteText(StatFile(), StatText({{100, 10}, {200, 20}, {300, 30}}));
  EXPECT_EQ(Estimate(),
            "Оценка ориентировочной длительности выполнения функций загрузки информации.\n"
            "Файл \"result.txt\" [DS1, записей: 500]\n"
            "Ориентировочная длительность выполнения функций загрузки: 50 сек.\n");
}

TEST_F(DataSetEstimate, StatisticsThatGiveNoEstimate) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    const char* line;
  };
  // Named strings, since the cases keep only their c_str() pointers.
  const std::string zero = StatText({{100, 0}, {200, 0}});
  const std::string same = StatText({{100, 10}, {100, 20}});
  const Case cases[] = {
      {"missing", nullptr, "Статистика не была предоставлена."},
      {"no record", "a\r\nb\r\n", "Статистика не валидна."},
      {"equal row counts", same.c_str(), "Статистика не валидна."},
      {"zero seconds", zero.c_str(), "Ориентировочная длительность выполнения функций загрузки: Несколько секунд."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so the file of the case before must go first; where there is
    // none, the call just fails quietly.
    std::remove(StatFile().c_str());
    if (c.text) WriteText(StatFile(), c.text);
    EXPECT_NE(Estimate().find(std::string(c.line) + "\n"), std::string::npos);
  }
}

TEST_F(DataSetEstimate, BrokenStatisticsFailWithTheChainOfTexts) {
  WriteText(StatFile(), "x\r\n1\r\nnot a number\r\n3\r\n4\r\n1\r\n#\r\n");
  const std::string error = ErrorOf([&] { Estimate(); });
  // A result of 0 from rfind at position 0 means that the error starts with these texts; the cause
  // after them is left open.
  EXPECT_EQ(error.rfind("Сбой вычисления статистики загрузки данных в ОЛМ.\r\nСбой при выполнении регрессионного "
                        "анализа.\r\n",
                        0),
            0u)
      << error;
  WriteText(StatFile(), "1\r\n2\r\n#\r\n");  // "#" with too few lines before it
  EXPECT_NE(ErrorOf([&] { Estimate(); }), "(no exception)");
}

TEST_F(DataSetEstimate, NothingSavedNothingLogged) {
  // No statistics file exists here either, yet not even the line about missing statistics is
  // logged.
  ds.RowCountSaved = 0;
  EXPECT_EQ(Estimate(), "");
}

}  // namespace
}  // namespace zavek
