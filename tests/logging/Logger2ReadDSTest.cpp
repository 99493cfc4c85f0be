#include "logging/Logger2ReadDS.h"

#include <gtest/gtest.h>

#include "LoggingFakes.h"
#include "vocabulary/RecordingShow.h"
#include "TestSupport.h"
#include "ValueReportFake.h"
#include "logging/ErrorsReport.h"
#include "metadata/model/MDODataset.h"
#include "platform/Cp1251.h"

namespace zavek::testing {
namespace {

// A 6DS record: head, saved number, external-row list, text, the two
// additional texts, instance index, stage, the rule's variables and fields,
// its variable switch, the over-limit flag, then one part group of Field, or
// the part groups given as they stand.
struct TDSRec {
  std::string code = "1", level = "0", prefix = "0", saved = "1", rows = "0|1||0", text = "m", arg8 = "", arg9 = "",
              stage = "FC", ruleVars = "", ruleFields = "", varMes = "", over = "0", field = "";
  std::vector<std::string> parts = {};
  std::string inst = "-1";
  std::string Text() const {
    std::vector<std::string> f = {"", code, level, prefix, saved, rows, text, arg8, arg9, inst, stage, ruleVars,
                                  ruleFields, varMes, over};
    if (parts.empty())
      f.insert(f.end(), {"1", field, "v" + field, "K" + field});
    else
      f.insert(f.end(), parts.begin(), parts.end());
    std::string r;
    for (const std::string& v : f) r += v + "\x01";
    r.back() = '\x02';
    return r;
  }
};

// The text of the item's first message, wherever the record put it.
std::string FirstMessage(const TLogReadDSRow& r) {
  if (!r.Fields.empty() && !r.Fields[0].Messages.empty()) return Cp1251ToUtf8(r.Fields[0].Messages[0].ErrMessage);
  if (!r.Rules.empty() && !r.Rules[0].Messages.empty()) return Cp1251ToUtf8(r.Rules[0].Messages[0].ErrMessage);
  if (!r.Conclusions.empty()) return Cp1251ToUtf8(r.Conclusions[0].ErrMessage);
  return "<none>";
}

void AddNamedDataset(TMDOMetadata& md, const char* id, const std::string& name) {
  TMDODataset* ds = md.Datasets().Add();
  ds->Id = id;
  ds->Name = name;
}

class DSReadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogueForTests();
    logger.SetTempFolder(dir.Path());
    logger.FMetadata = &md;
    op.AddKO("KO", {"/in/a.txt"});
    ds = &op.AddDS("ACCOUNTS");
    loi.Init(&logger, &op);
    loi.FileNameKOListFill();
    TErrorsReport::FreeInstance();
    od = &TErrorsReport::NewInstance().AddOperationData("U1", "");
    for (auto p : {empNesootv, empNesootvS, empPredupr})
      for (int code : {1, 2, 3}) od->AddError(code, "", "", p);
  }
  void TearDown() override { TErrorsReport::FreeInstance(); }

  // The data set's code 2 counts against an error limit of one.
  void LimitCodeTwoToOne() {
    md.OperationModes().ErrorLimit = 1;
    ds->AddMessage(2, "limited", eclContinue, true);
    ops.Ops = {&op};
    logger.StatsInfos.Init(&md, &ReservedErrors.Items);
    logger.StatsInfos.Stat02Create(&ops);
  }

  // The published records; pulls that show nothing are left out.
  std::vector<TLogReadDSRow> ReadAll(const std::vector<TDSRec>& recs) {
    std::string text;
    for (const TDSRec& r : recs) text += r.Text();
    EXPECT_TRUE(WriteLogPart(loi, lptControlByDS, text));
    TLogger2Read_ControlValueByDS reader(loi, *ds, report);
    std::vector<TLogReadDSRow> rows;
    while (reader.HasNext())
      if (const TLogReadDSRow* r = reader.MDSource()) rows.push_back(*r);
    return rows;
  }

  TTempFolder dir;
  TAppParams AppParams;
  TMDOMetadata md{AppParams};
  TFakeOperations ops;
  TLogger2 logger;
  TFakeLoggerOperation op{"U1"};
  TFakeDS* ds = nullptr;
  TLogger2OperInfo loi;
  TOperationData* od = nullptr;
  TValueReport report;
};

// The caption names the level and the data set, by its description's name
// when the metadata has it.
TEST_F(DSReadFixture, TheDisplayShowsTheLevelAndTheDataSet) {
  auto show = std::make_shared<TRecordingShow>();
  md.SessionParams().SetFSessionShow(show);
  report.L = llDEVELOPER;
  ReadAll({{.saved = "1", .text = "a"}});
  AddNamedDataset(md, "ACCOUNTS", Utf8ToCp1251("Счета клиентов"));
  ReadAll({{.saved = "1", .text = "a"}});
  md.SessionParams().SetFSessionShow(nullptr);
  EXPECT_EQ(show->Calls, (std::vector<std::string>{"caption Формирование протокола для \"выявления ошибок ПО\". ACCOUNTS",
                                                   "caption Формирование протокола для \"выявления ошибок ПО\". "
                                                   "Счета клиентов"}));
  EXPECT_FALSE(show->FileProgress.empty());
}

TEST(DSKORowInfos, ListsSplitInFoursAndFlagDuplicates) {
  const auto items = ParseDSKORowInfos("0|5|R1|12|0|5|R1|12|1|x");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_FALSE(items[0].HasDuplicate);
  EXPECT_TRUE(items[1].HasDuplicate);
  EXPECT_EQ(items[2].RowNumb, 0) << "not a number";
  EXPECT_EQ(items[2].XMLRecId, "") << "a short last group";
  EXPECT_EQ(DSKORowInfosAsStr(items), "0|5|R1|12|0|5|R1|12|1|0||0");
  EXPECT_TRUE(ParseDSKORowInfos("").empty());
  // A bar that ends the list opens one more, empty group; a group differing
  // only in its record id is no duplicate.
  const auto trailing = ParseDSKORowInfos("0|5|R1|12|0|5|R2|12|");
  ASSERT_EQ(trailing.size(), 3u);
  EXPECT_FALSE(trailing[1].HasDuplicate);
  EXPECT_EQ(DSKORowInfosAsStr(trailing), "0|5|R1|12|0|5|R2|12||0||0");
}

TEST_F(DSReadFixture, MessagesOfOneSavedRecordMakeOneItemAndBlockStartsApply) {
  TDSRec start{.code = Code(errDS_THREAD_BLOCK_ROW_NUMBER), .saved = "500", .rows = "0|1000||0"};
  const auto rows = ReadAll({start, {.saved = "3", .rows = "0|5|R9|0|0|5|R9|0", .text = "a", .field = "F1"},
                             {.saved = "3", .rows = "0|5|R9|0|0|5|R9|0", .text = "b", .field = "F1"},
                             {.code = "2", .saved = "4", .rows = "0|6||0", .text = "whole row"}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].RowNumber, "503");
  EXPECT_EQ(Cp1251ToUtf8(rows[0].DSKORowInfo), "файл \"a.txt\", запись № 1005 RecID=R9") << "the duplicate is shown once";
  EXPECT_EQ(rows[0].DSKORowInfoAsStr, "0|1005|R9|0|0|5|R9|0");
  ASSERT_EQ(rows[0].Fields.size(), 1u);
  EXPECT_EQ(rows[0].Fields[0].FieldValue, "vF1");
  EXPECT_EQ(rows[0].Fields[0].FieldNameKO, "KF1");
  ASSERT_EQ(rows[0].Fields[0].Messages.size(), 2u);
  EXPECT_EQ(rows[0].Fields[0].Messages[1].ErrMessage, "b.");
  EXPECT_EQ(rows[1].RowNumber, "504");
  ASSERT_EQ(rows[1].Conclusions.size(), 1u);
  EXPECT_EQ(rows[1].Conclusions[0].ErrMessage, "whole row.");
  EXPECT_EQ(report.RowsDSShow, 2);
  EXPECT_TRUE(report.DSShown);
}

TEST_F(DSReadFixture, ARecordOfOnlyVariableMessagesIsHiddenAndWithdrawn) {
  const auto rows = ReadAll({{.code = "2", .saved = "1", .arg9 = "V1", .stage = "VR"},
                             {.code = "3", .saved = "2", .rows = "0|2||0", .field = "F1"}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].RowNumber, "2");
  EXPECT_EQ(report.Decremented[empNesootv], 1);
  EXPECT_EQ(report.RowsErrLowered, 1);
}

TEST_F(DSReadFixture, ARuleTakesUpItsVariableMessages) {
  const auto rows = ReadAll({{.code = "2", .saved = "1", .arg9 = "V1", .stage = "VR"},
                             {.code = "2", .saved = "1", .arg9 = "V2", .stage = "VR"},
                             {.code = "3", .saved = "1", .arg8 = "0", .stage = "RU", .ruleVars = "V1\r\nV3",
                              .ruleFields = "F1", .varMes = "1", .field = "F1"}});
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].Rules.size(), 1u);
  const TLogReadDSRule& rule = rows[0].Rules[0];
  ASSERT_EQ(rule.VarMessages.size(), 1u);
  ASSERT_EQ(rule.Fields.size(), 1u);
  EXPECT_EQ(rule.Fields[0].FieldValue, "vF1");
  ASSERT_EQ(rule.Messages.size(), 1u);
  ASSERT_EQ(rows[0].VarMessages.size(), 2u);
  EXPECT_TRUE(rows[0].VarMessages[0].Attached);
  EXPECT_TRUE(rows[0].VarMessages[1].Banned) << "no rule took it up";
  EXPECT_EQ(report.Decremented[empNesootv], 1);
  EXPECT_EQ(report.RowsErrLowered, 0);
}

TEST_F(DSReadFixture, OverLimitMessagesNeverShowARecordByThemselves) {
  LimitCodeTwoToOne();
  const auto rows = ReadAll({{.code = "2", .saved = "1", .rows = "0|1||0", .field = "F1"},
                             {.code = "2", .saved = "2", .rows = "0|2||0", .field = "F1"},
                             {.code = "3", .saved = "3", .rows = "0|3||0", .field = "F2"},
                             {.code = "2", .saved = "3", .rows = "0|3||0", .field = "F1"}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].RowNumber, "1");
  EXPECT_EQ(rows[1].RowNumber, "3");
  EXPECT_EQ(rows[1].Fields.size(), 2u) << "a shown record keeps its messages over the limit";
  EXPECT_EQ(report.RowsDSShow, 2);
}

// A record names its external rows by the operation's codes of their files:
// a code the operation does not know fails the read where the record is
// found, whether the record is shown or read past the error limit (whose
// rows are never shown).
TEST_F(DSReadFixture, AnUnknownFileCodeFailsTheReadShownOrPastTheLimit) {
  AppParams.ModeSilent = true;
  LimitCodeTwoToOne();
  struct Case {
    const char* What;
    std::vector<TDSRec> Recs;
  };
  const Case cases[] = {
      {"shown", {{.code = "2", .saved = "1", .rows = "7|1||0", .field = "F1"}}},
      {"past the limit",
       {{.code = "2", .saved = "1", .rows = "0|1||0", .field = "F1"},
        {.code = "2", .saved = "2", .rows = "7|2||0", .field = "F1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      ReadAll(c.Recs);
      ADD_FAILURE() << "the read went through";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("Код: \"7\""), std::string::npos) << e.what();
    }
  }
}

// A message without its own text takes the description of its code: a plain
// one as the CFG holds it (windows-1251), one made of parts with the values
// the record carries for them, each part by its kind and identifier; a
// reserved code takes its level text.
TEST_F(DSReadFixture, AMessageWithoutTextIsComposedFromItsDescription) {
  ds->AddMessage(5, Utf8ToCp1251("Нет клиента"), eclContinue);
  TMDOError& complex = ds->AddMessage(6, Utf8ToCp1251("Счет FIELD[ACC] клиента VAR[V1] (CONST[C1]; VAR[V9])"),
                                      eclContinue);
  complex.Prep_Descr();
  // Kind, identifier, value, external field; a part takes the first group of
  // its own kind.
  const std::vector<std::string> groups = {"C", "ACC", "не то",     "",    //
                                           "F", "ACC", "40817",     "K1",  //
                                           "V", "V1",  "7",         "",    //
                                           "V", "V1",  "8",         "",    //
                                           "C", "C1",  "константа", ""};
  struct Case {
    TDSRec rec;
    const char* shown;
  };
  const Case cases[] = {
      {{.code = "5", .text = ""}, "Нет клиента."},
      {{.code = "5", .text = "own text"}, "own text."},
      {{.code = "6", .text = "", .parts = groups}, "Счет 40817 клиента 7 (константа; )."},
      {{.code = Code(errDS_FIELD_VALUE_VARIANT), .text = "3", .field = "ACC"},
       "Значение недопустимо для использования в качестве номера счета бухгалтерского учета."},
      {{.code = Code(errDS_FIELD_VALUE_VARIANT), .text = "99", .field = "ACC"},
       "Значение недопустимо для использования в качестве ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    TDSRec rec = c.rec;
    for (std::string& p : rec.parts) p = Utf8ToCp1251(p);
    const auto rows = ReadAll({rec});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(FirstMessage(rows[0]), c.shown);
  }
}

// The texts of reserved codes are converted once for a whole read: every
// record still gets the text of its own code and variant, the same as when
// it is read alone.
TEST_F(DSReadFixture, EachRecordOfAReadGetsTheTextItGetsAlone) {
  std::vector<TDSRec> recs = {
      {.code = Code(errDS_FIELD_VALUE_VARIANT), .text = "3", .field = "ACC"},
      {.code = Code(errDS_FIELD_NOT_OBLIGATORY_VALUE_IS_SET), .text = "I", .arg8 = "x", .field = "A"},
      {.code = Code(errDS_FIELD_NOT_OBLIGATORY_VALUE_IS_SET), .text = "N", .field = "A"},
      {.code = Code(errDS_FIELD_VALUE_VARIANT), .text = "4", .field = "ACC"},
      {.code = Code(errDS_FIELD_NOT_OBLIGATORY_VALUE_IS_SET), .text = "I", .arg8 = "y", .field = "A"},
      {.code = Code(errXML_SERVICETAG_EMPTYFILE), .text = "", .field = "A"},
  };
  std::vector<std::string> alone;
  for (const TDSRec& r : recs) {
    const auto rows = ReadAll({r});
    ASSERT_EQ(rows.size(), 1u);
    alone.push_back(FirstMessage(rows[0]));
  }
  for (size_t i = 0; i < recs.size(); ++i) {
    recs[i].saved = std::to_string(i + 1);
    recs[i].rows = "0|" + std::to_string(i + 1) + "||0";
  }
  const auto rows = ReadAll(recs);
  ASSERT_EQ(rows.size(), recs.size());
  for (size_t i = 0; i < recs.size(); ++i) EXPECT_EQ(FirstMessage(rows[i]), alone[i]) << "record " << i + 1;
  EXPECT_NE(alone[1], alone[2]) << "two variants of one entry";
}

// A rule entry carries the description of the rule the record names, from
// the data set's list or, for a record of the instance, the instance's.
TEST_F(DSReadFixture, ARuleEntryShowsTheRulesText) {
  ds->RuleTexts = {{-1, 2, Utf8ToCp1251("Сумма не больше лимита")}, {0, 2, "instance rule"}};
  for (const char* inst : {"-1", "0"}) {
    SCOPED_TRACE(inst);
    const auto rows = ReadAll({{.code = "3", .saved = "1", .arg8 = "2", .stage = "RU", .inst = inst}});
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].Rules.size(), 1u);
    EXPECT_EQ(rows[0].Rules[0].RuleIndex, 2);
    EXPECT_EQ(Cp1251ToUtf8(rows[0].Rules[0].RuleText), std::string(inst) == "-1" ? "Сумма не больше лимита"
                                                                                  : "instance rule");
  }
}

}  // namespace
}  // namespace zavek::testing
