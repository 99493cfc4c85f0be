// The message and result dialogs' presenters: what each shows, read from
// the texts and the session logger it is given.
#include <gtest/gtest.h>

#include "logging/Logger2.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "ui/presenters/common/ErrorInfo.h"
#include "ui/presenters/common/Look.h"
#include "ui/presenters/common/MsgBox.h"
#include "ui/presenters/run/UploadResult.h"
#include "ui/presenters/common/VisualStyle.h"

namespace zavek {
namespace {

TEST(MsgBox, OneLinePerLineEndWhateverItsKind) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"a\r\n\r\nb\n", {"a", "", "b"}},
      {"one", {"one"}},
      {"", {}},
      {"cr\rstays", {"cr\rstays"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MessageLines(c.text), c.lines);
  }
  TMsgBoxPresenter box("x", "");
  EXPECT_EQ(box.Caption(), "Сообщение");
  EXPECT_TRUE(box.WordWrap());
  EXPECT_EQ(TMsgBoxPresenter("x", "Ошибка проверки текущих метаданных").Caption(),
            "Ошибка проверки текущих метаданных");
}

TEST(ErrorInfo, CommaTextSplitsOnlyOutsideQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      // The callers' form: each name quoted and followed by a comma.
      {"\"a.txt\",\"b c.txt\",", {"a.txt", "b c.txt", ""}},
      {"\"x, y.txt\",plain name,", {"x, y.txt", "plain name", ""}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitCommaText(c.text), c.items);
  }
  const TErrorInfoPresenter info("Поврежденные файлы невозможно добавить в набор.", "\"a.txt\",\"b c.txt\",");
  EXPECT_EQ(info.Lines().size(), 3u);
}

// A logger after a run: counters for one data set, a metadata with three.
struct TLoggerAfterUpload {
  TLoggerAfterUpload() {
    for (const auto& [id, name] : {std::pair{"DS1", "Клиенты"}, {"DS2", "Accounts"}, {"DS3", "Ясли"}}) {
      TMDODataset* ds = Metadata.Datasets().Add();
      ds->Id = id;
      ds->Name = Utf8ToCp1251(name);
    }
    auto u = std::make_unique<TUploadDataSet>();
    u->UploadName = Utf8ToCp1251("Клиенты");
    u->UploadProcesed = 100;
    u->Upload = 90;
    u->UploadBAD = 6;
    u->UploadEXCL = 3;
    Logger.UploadAllDataSet["DS1"] = std::move(u);
    Logger.FMetadata = &Metadata;
  }
  ~TLoggerAfterUpload() { Logger.FMetadata = nullptr; }
  TMDOMetadata Metadata{GetAppParams()};
  TLogger2 Logger;
};

TEST(UploadResult, EveryDataSetIsListedSortedByNameDescendingWithZerosWhereNothingWasLoaded) {
  TLoggerAfterUpload run;
  TUploadResultPresenter rows(run.Logger);
  ASSERT_EQ(rows.FlatCount(), 3);
  // windows-1251 letters sort above ASCII, "Я" above "К".
  const std::vector<std::vector<std::string>> expected = {
      {"Ясли", "0", "0", "0", "0", "0"},
      {"Клиенты", "100", "90", "6", "3", "1"},
      {"Accounts", "0", "0", "0", "0", "0"},
  };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 6; ++c) EXPECT_EQ(rows.Text(rows.Row(kRootRow, r), c), expected[r][c]) << r << "," << c;
  // Only the logger's own counter stays there: the view adds nothing to it
  // and takes nothing away.
  EXPECT_EQ(run.Logger.UploadAllDataSet.size(), 1u);
  EXPECT_EQ(rows.Column(2).Title, "\tЗагружено записей успешно");
  EXPECT_EQ(rows.Column(0).Align, caLeft);
  for (int c = 1; c < 6; ++c) EXPECT_EQ(rows.Column(c).Align, caRight);
  // A second showing in the same session lists the same figures.
  TUploadResultPresenter again(run.Logger);
  EXPECT_EQ(again.Text(again.Row(kRootRow, 1), 2), "90");
}

TEST(UploadResult, ALoggerWithoutMetadataListsNothing) {
  TLogger2 logger;
  logger.UploadAllDataSet["DS1"] = std::make_unique<TUploadDataSet>();
  EXPECT_EQ(TUploadResultPresenter(logger).FlatCount(), 0);
}

TEST(VisualStyle, ExactlyTheSelectedStyleIsTickedAndCancelKeepsTheStyle) {
  std::vector<std::string> names;
  for (const TVisualStyle& s : VisualStyles()) names.push_back(s.Name);
  TVisualStylePresenter p({"Windows", "Sapphire Kamri"}, "Windows");
  EXPECT_EQ(p.Names(), names);  // sorted, as the program knows them
  EXPECT_EQ(p.Names(), (std::vector<std::string>{"Sapphire Kamri", "Windows"}));
  EXPECT_EQ(p.Selected(), 1);
  p.Select(0);
  EXPECT_TRUE(p.Ticked(0));
  EXPECT_FALSE(p.Ticked(1));
  EXPECT_EQ(p.Result(true).value_or(""), "Sapphire Kamri");
  EXPECT_FALSE(p.Result(false).has_value());
  p.Select(7);  // no such line
  EXPECT_EQ(p.Selected(), 0);
  EXPECT_EQ(ProgramFontFamily("tahoma"), "DejaVu Sans");
  EXPECT_EQ(ProgramFontFamily("Courier New"), "DejaVu Sans Mono");
  EXPECT_EQ(ProgramFontFamily("Arial"), "Arial");
  EXPECT_NE(FindVisualStyle(kDefaultVisualStyle), nullptr);
}

}  // namespace
}  // namespace zavek
