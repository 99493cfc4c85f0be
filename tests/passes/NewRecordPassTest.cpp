// Records read by the operation pass and controlled by the per-record
// processing it installs: row numbers, field counts and the KO findings'
// parts reach the control, the record is reset between rows, and each data
// set writes it where its row state says.
#include <gtest/gtest.h>

#include "NewRecordRig.h"
#include "PassRig.h"
#include "passes/NewRecordProcess.h"

namespace zavek::test {
namespace {

using zavek::testing::TMemoryReader;

// Field values by position, as the values of the data-set fields would be.
class TValuesByPosition final : public IDataSetFieldControl {
 public:
  void FieldValues(TFSmartParserOper& Parser, TMDEDataSet& DS) override {
    ValuesByPosition(*Parser.DataSetKO()->DataSetKO(), DS);
  }
  void RefreshSavedVarFields(TFSmartParserOper&, TMDEDataSet&) override {}
};

// Reads the delimited rows through the operation pass with the record
// processing installed; the parser is left open so a test can look at the
// operation before the reset.
void ReadRows(TFSmartParserOper& Parser, TRecordRig& R, TRecordingAgent& Agent, TNewRecordProcess& Process,
              TMemoryReader& Reader) {
  Parser.RecordProcess = &Process;
  Parser.Init(R.Op, R.Op->DataSetsKO().DSKOI_A, &Agent, false);
  Parser.InitFF(ffTXT);
  Parser.SetHdrRowsCntTXT(0);
  Parser.OpenBuffMan(&Reader);
  Parser.InitRead();
  EXPECT_EQ(Parser.Execute(), "");
}

TEST(NewRecordPass, DelimitedRowsThroughTheOperationPass) {
  struct Case {
    bool rejecting;  // every critical KO finding rejects the record
    std::vector<TReservedErrorKind> kinds;
    const char* result1;
    const char* negative1;
    const char* result2;
    const char* negative2;
  };
  const Case cases[] = {
      {false,
       {errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, errDSKO_RECORD_IS_NOT_VALID,
        errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT},
       "1|A|n\r\n2|B|\r\n5|E|m\r\n6||\r\n", "9\r\n", "1|A|n\r\n2|B|\r\n9||\r\n5|E|m\r\n6||\r\n", nullptr},
      // A negative record is written as delivered: no empty fields added
      // to a short one, none of a long one's dropped.
      {true,
       {errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, errDSKO_RECORD_IS_NOT_VALID, errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
        errDSKO_RECORD_IS_NOT_VALID, errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, errDSKO_RECORD_IS_NOT_VALID},
       "1|A|n\r\n6||\r\n", "2|B\r\n9\r\n5|E|m|x|\r\n", "1|A|n\r\n6||\r\n", "2|B\r\n9\r\n5|E|m|x|\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rejecting);
    TRecordRig r(apmZAVEKTORV, "passes/record.cfg", "COPY");
    TRecordingAgent agent;
    agent.Rejecting = c.rejecting;
    TValuesByPosition values;
    TNewRecordProcess process;
    process.FieldControl = &values;
    TFSmartParserOper parser(r.Md.get());
    TMemoryReader reader("1|A|n\r\n2|B\r\n9\r\n5|E|m|x|\r\n6||\r\n", 5, 7);
    ReadRows(parser, r, agent, process, reader);

    EXPECT_EQ(agent.Kinds(), c.kinds);
    ASSERT_FALSE(agent.Findings.empty());
    EXPECT_EQ(agent.Findings[0].Part1, "2");  // fields read
    EXPECT_EQ(agent.Findings[0].Part2, "3");  // fields described
    EXPECT_EQ(r.DS(0).RowCount, 5);
    EXPECT_EQ(r.Op->RowStateDSKO(), rsCorrect);
    parser.Reset();
    r.Finish();
    auto file = [](const char* header, const char* rows) { return rows ? std::string(header) + rows : "-"; };
    EXPECT_EQ(r.Out("result1.txt"), file(kHeader, c.result1));
    EXPECT_EQ(r.Out("negative1.txt"), file(kKOHeader, c.negative1));
    EXPECT_EQ(r.Out("result2.txt"), file(kHeader, c.result2));
    EXPECT_EQ(r.Out("negative2.txt"), file(kKOHeader, c.negative2));
  }
}

}  // namespace
}  // namespace zavek::test

namespace zavek::test {
namespace {

// The external record "7|A|n" as its conversion leaves it.
const char* const kConvertedTexts[] = {"7", "A", "n"};
void SetConvertedRecord(TRecordRig& r) {
  for (int32_t i = 0; i < 3; ++i) {
    TMDODatasetKOField& k = *r.KO->Fields().Items(i);
    for (TValueBuffer* v : {&k.ValueStrSrc, &k.ValueString}) {
      v->assign(kConvertedTexts[i], kConvertedTexts[i] + 1);
      v->resize(TMDODatasetKOField::kValueBufferSize, '\0');
    }
    k.ValueStrSrcLen = k.ValueStringLen = 1;
    k.FieldIsNone = false;
    k.FieldIsNull = 0;
    k.FieldIsEmpty = 0;
  }
  r.KO->Fields().Items(0)->ValueCurrency = TExtendedX87(7.0L);
}

// The values and checks of the data-set fields over the pass: the linked
// data set takes the converted external values; the data set without links
// has none for its obligatory fields, reported to its agent under the number
// the record will have in it.
TEST(NewRecordPass, DataSetFieldControlTakesTheLinkedValues) {
  TRecordRig r(apmZAVEKTORV, "passes/record.cfg", "COPY");
  TRecordingAgent agent;
  TFSmartParserOper parser(r.Md.get());
  parser.Init(r.Op, r.Op->DataSetsKO().DSKOI_A, &agent, false);
  parser.InitFF(ffTXT);
  SetConvertedRecord(r);
  const char* const* texts = kConvertedTexts;

  TDataSetFieldControl values;
  values.FieldValues(parser, r.DS(0));
  for (int32_t i = 0; i < 3; ++i) {
    const TMDODatasetField& f = *r.DS(0).OutFields[static_cast<size_t>(i)];
    EXPECT_EQ(std::string(f.ValueStrOut.data(), static_cast<size_t>(f.ValueStrOutLen)), texts[i]);
  }

  r.Agent.Seen.clear();
  r.DS(1).RowCountSaved = 4;
  values.FieldValues(parser, r.DS(1));
  EXPECT_EQ(r.Agent.Seen, (Calls(3, "COPY: 587 critical row 5")));
  parser.Reset();
  r.Finish();
}

// The field checks word their findings in windows-1251; the agent takes
// UTF-8, or the protocol and the program log show question marks.
TEST(NewRecordPass, FieldFindingsReachTheAgentInUtf8) {
  TRecordRig r(apmZAVEKTORV, "passes/record_legal.cfg", "COPY");
  TRecordingAgent agent;
  TFSmartParserOper parser(r.Md.get());
  parser.Init(r.Op, r.Op->DataSetsKO().DSKOI_A, &agent, false);
  parser.InitFF(ffTXT);
  SetConvertedRecord(r);
  TDataSetFieldControl values;
  values.FieldValues(parser, r.DS(0));
  Calls legal;
  for (size_t i = 0; i < r.Agent.Seen.size(); ++i)
    if (r.Agent.Seen[i].find(": 596 ") != std::string::npos) legal.push_back(r.Agent.Messages[i]);
  EXPECT_EQ(legal, (Calls{"Значение параметра недопустимо (кодировка значения \"\\65\").",
                          "Значение отсутствует в составе допустимых значений параметра."}));
  parser.Reset();
  r.Finish();
}

}  // namespace
}  // namespace zavek::test

namespace zavek::test {
namespace {

// The whole course through the pass: fields converted as read, the values
// and checks of the data-set fields, the record control and its outputs. A
// row a field short is reported and saved with its last field empty.
TEST(NewRecordPass, RowsThroughConversionValuesAndControl) {
  TRecordRig r(apmZAVEKTORV, "passes/record.cfg", "COPY");
  TRecordingAgent agent;
  TDataSetFieldControl values;
  TNewRecordProcess process;
  process.FieldControl = &values;
  TFSmartParserOper parser(r.Md.get());
  TMemoryReader reader("1|A|n\r\n2|B\r\n", 5, 7);
  ReadRows(parser, r, agent, process, reader);
  parser.Reset();
  r.Finish();
  EXPECT_EQ(agent.Kinds(), std::vector<TReservedErrorKind>{errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT});
  EXPECT_EQ(r.Out("result1.txt"), std::string(kHeader) + "1|A|n\r\n2|B|\r\n");
  EXPECT_EQ(r.DS(0).RowCountSaved, 2);
}

}  // namespace
}  // namespace zavek::test
