#include <gtest/gtest.h>

#include "ParserFakes.h"
#include "TestSupport.h"
#include "parsing/ControlTag.h"
#include "datafiles/MDEFileInfos.h"
#include "platform/Cp1251.h"
#include "vocabulary/Exceptions.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

using testing::TFakeAgent;
using testing::TFakeDataSetKO;
using testing::TFakeOperation;
using testing::TMemoryReader;
using testing::TRecordingParser;

// A row: <Rec RecID="id" len="n">content</Rec> with n the content's size.
std::string Row(int id, const std::string& content) {
  return "<Rec RecID=\"" + std::to_string(id) + "\" len=\"" + std::to_string(content.size()) + "\">" + content +
         "</Rec>\r\n";
}

struct XmlRun {
  std::string Log;
  std::vector<std::string> Findings;
};

class XmlParserTest : public ::testing::Test {
 protected:
  // The file read by Execute in reads of 1 to blockMax bytes (0: at once).
  XmlRun Read(const std::string& rows, int32_t blockMax, uint32_t seed = 1, int64_t rowsInSess = 0) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Table nRec=\"3\">\r\n";
    const std::string file = head + rows + "</Table>\r\n";
    TRecordingParser p;
    TFakeAgent agent;
    TFakeOperation oper;
    TFakeDataSetKO ds;
    ds.Fields = 2;
    p.InitFF(ffXML);
    p.fFLAgent = &agent;
    p.FOperation = &oper;
    auto control = std::make_unique<TMDControlTag>(p, &oper, &agent, &ds);
    control->SetTagNames("Table", "Rec");
    control->AddNode("Name", 0);
    control->AddNode("Sum", 1);
    control->TableTagInfo.Exists = true;
    control->TableTagInfo.TableStart = static_cast<int32_t>(head.size());
    control->TableTagInfo.AttrLen = std::to_string(rows.size() - 0);
    control->TableTagInfo.AttrNRec = "3";
    p.SetRecXML(std::move(control));
    p.SetRowsInSess(rowsInSess);
    TMemoryReader reader(file, blockMax, seed);
    p.OpenBuffMan(&reader);
    XmlRun run;
    while (!p.IsEOF()) {
      EXPECT_EQ(p.Execute(), "");
      if (rowsInSess == 0) break;
    }
    run.Log = p.Log;
    for (const auto& f : agent.Findings)
      run.Findings.push_back(std::to_string(500 + f.Kind) + " " + std::to_string(f.Row) + " " + f.Text);
    return run;
  }
};

const std::string kRows = Row(5, "<Name>Ivan</Name><Sum> 10 </Sum>") + Row(7, "<Name>Petr</Name><X/>") +
                          Row(8, "<Name>a</Name>\r\n<Name>b</Name>\r\n<Sum>1</Sum><Name>c</Name>");

TEST_F(XmlParserTest, ReportsFieldsRecordsAndFindings) {
  const XmlRun run = Read(kRows, 0);
  EXPECT_EQ(run.Log,
            "1[Ivan](0,4)2[ 10 ](1,2) #1:2@65\n"
            "1[Petr](0,4) #2:1@129\n"
            "1[a](0,1)1[b](0,1)2[1](0,1)1[c](0,1) #3:4@182\n");
  EXPECT_EQ(run.Findings, (std::vector<std::string>{
                              "548 3 ||за RecID=5(%s) следует RecID=7(%s)",
                              "553 4 Rec||RecID=7(%s)",
                              "617 2 Обнаружен неизвестный тег данных X.",
                              "606 5 Name(*6*, *7*)||RecID=8(%s)",
                          }));
}

TEST_F(XmlParserTest, BlocksOfAnySizeGiveTheHooksOfOneBlock) {
  const XmlRun whole = Read(kRows, 0);
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    const XmlRun blocks = Read(kRows, seed <= 4 ? static_cast<int32_t>(seed) : 64, seed);
    ASSERT_EQ(blocks.Log, whole.Log) << "seed " << seed;
    ASSERT_EQ(blocks.Findings, whole.Findings) << "seed " << seed;
  }
}

TEST_F(XmlParserTest, SeenFieldSetHoldsEveryFieldOfTheDataSet) {
  // A data set of 300 fields: repetitions of field 299 are found too.
  TRecordingParser p;
  TFakeAgent agent;
  TFakeOperation oper;
  TFakeDataSetKO ds;
  ds.Fields = 300;
  p.InitFF(ffXML);
  auto control = std::make_unique<TMDControlTag>(p, &oper, &agent, &ds);
  control->SetTagNames("Table", "Rec");
  control->AddNode("F299", 299);
  p.SetRecXML(std::move(control));
  const std::string text = "<Table>" + Row(1, "<F299>a</F299><F299>b</F299>") + "</Table>";
  int32_t pos = 0;
  p.ExecuteBlock(text.data(), static_cast<int32_t>(text.size()), pos, 0, true);
  ASSERT_FALSE(agent.Findings.empty());
  EXPECT_EQ(agent.Findings.back().Kind, errXML_REC_DUPLICATE_ELEMENTS);
  EXPECT_EQ(oper.RowStates, std::vector<enumRowState>{rsNoValid});
}

TEST_F(XmlParserTest, RecordsWithFindingsGoMaskedIntoTheExtendedLog) {
  TRecordingParser p;
  TFakeAgent agent;
  TFakeOperation oper;
  TFakeDataSetKO ds;
  ds.Fields = 2;
  p.InitFF(ffXML);
  p.fFLAgent = &agent;
  p.FOperation = &oper;
  p.FDataSetKO = &ds;
  auto control = std::make_unique<TMDControlTag>(p, &oper, &agent, &ds);
  control->SetTagNames("Table", "Rec");
  control->AddNode("Name", 0);
  p.SetRecXML(std::move(control));
  const std::string text = "<Table>" + Row(1, "<Name>Ivan</Name>") + Row(2, "<Name>Petr 12</Name><X/>") + "</Table>";
  int32_t pos = 0;
  TAppParams params;
  params.LogExtSave = true;
  p.ReadFor(params);
  // The program log keeps extended entries under the process's own switch.
  GetAppParams().LogExtSave = true;
  BeginLogCapture();
  p.ExecuteBlock(text.data(), static_cast<int32_t>(text.size()), pos, 0, true);
  const std::string log = Cp1251ToUtf8(EndLogCapture());
  GetAppParams().LogExtSave = false;
  EXPECT_NE(log.find("Вывод обезличенной записи из файла"), std::string::npos);
  EXPECT_NE(log.find("<Rec RecID=\"0\" len=\"24\"><Name>Zzzz 00</Name><X/></Rec>\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Ivan"), std::string::npos);  // only the record with a finding
  EXPECT_EQ(oper.DepRecs, 1);
  EXPECT_EQ(Cp1251ToUtf8(p.ChangeSourceXML(text.data(), -1, 5)),
            "Не определена. Возможно, находится в другом блоке данных, либо отсутствует.");
}

TEST_F(XmlParserTest, HeaderElementsRepeatedBehindTheTableAreFindings) {
  struct Case {
    bool transportKnown;
    std::string tail;
    std::vector<std::string> findings;
  } cases[] = {
      {true, "<THEADER a='1'>\r\n</THEADER>\r\n<Table>", {"608 0 Table|5, 6|%s", "608 0 THEADER|3, 4|%s"}},
      // An element the header does not know ends the check.
      {false, "<THEADER/>\r\n<TRANSPORT>\r\n<THEADER/>", {"608 0 THEADER|3, 4|%s"}},
      {true, "<Table>\r\n<RSHEADER/>\r\n", {"608 0 Table|5, 4|%s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    TMDEFileInfo file;
    file.Attrs()->SetFullName("/in/f.xml");
    if (c.transportKnown) file.FileInfoHDR().AddToMap("TRANSPORT", 2);
    file.FileInfoHDR().AddToMap("THEADER", 3);
    file.FileInfoHDR().AddToMap("Table", 5);
    TRecordingParser p;
    TFakeAgent agent;
    TFakeOperation oper;
    TFakeDataSetKO ds;
    p.InitFF(ffXML);
    p.fFLAgent = &agent;
    p.FDataSetKO = &ds;
    TOperThreadBlockDescriptor block;
    block.SetFileInfo(&file);
    p.SetBlockDscr(&block);
    auto control = std::make_unique<TMDControlTag>(p, &oper, &agent, &ds);
    control->SetTagNames("Table", "Rec");
    control->AddNode("Name", 0);
    p.SetRecXML(std::move(control));
    const std::string text = "<Table>\r\n" + Row(1, "<Name>a</Name>") + "</Table>\r\n" + c.tail;
    int32_t pos = 0;
    p.ExecuteBlock(text.data(), static_cast<int32_t>(text.size()), pos, 0, false);
    std::vector<std::string> findings;
    for (const auto& f : agent.Findings)
      if (f.Kind == errXML_HDR_DUPLICATE_ELEMENTS) findings.push_back("608 " + std::to_string(f.Row) + " " + f.Text);
    EXPECT_EQ(findings, c.findings);
  }
}

// A critical finding of a header repeated behind the table abandons the
// file: it leaves the block as the header finding it is, never wrapped into
// a failure of the parser, which would end the whole session.
TEST_F(XmlParserTest, ACriticalHeaderRepeatedBehindTheTableAbandonsOnlyItsFile) {
  struct TCriticalAgent final : IParserAgent {
    void AddError_KO(const TParserKOFinding&) override {}
    void AddError_ST(const TParserSTFinding& F) override {
      if (F.Kind == errXML_HDR_DUPLICATE_ELEMENTS) throw EHeaderException("Критическая ошибка: 608");
    }
  } agent;
  TMDEFileInfo file;
  file.Attrs()->SetFullName("/in/f.xml");
  file.FileInfoHDR().AddToMap("TRANSPORT", 2);
  file.FileInfoHDR().AddToMap("THEADER", 3);
  file.FileInfoHDR().AddToMap("Table", 5);
  TRecordingParser p;
  TFakeOperation oper;
  TFakeDataSetKO ds;
  p.InitFF(ffXML);
  p.fFLAgent = &agent;
  p.FDataSetKO = &ds;
  TOperThreadBlockDescriptor block;
  block.SetFileInfo(&file);
  p.SetBlockDscr(&block);
  auto control = std::make_unique<TMDControlTag>(p, &oper, &agent, &ds);
  control->SetTagNames("Table", "Rec");
  control->AddNode("Name", 0);
  p.SetRecXML(std::move(control));
  const std::string text = "<Table>\r\n" + Row(1, "<Name>a</Name>") + "</Table>\r\n<THEADER a='1'>\r\n</THEADER>\r\n";
  int32_t pos = 0;
  try {
    p.ExecuteBlock(text.data(), static_cast<int32_t>(text.size()), pos, 0, false);
    ADD_FAILURE() << "the repeated header was not found";
  } catch (const EHeaderException& e) {
    EXPECT_STREQ(e.what(), "Критическая ошибка: 608");
  }
}

// An over-long value or name is a fault of the delivered data, not of the
// program. Within a record whose end tag stands in the block, only that
// record is lost: the block notes it for its save to report, its row stays
// taken, and the records behind it are read. Without a record to pass over,
// or without its end in the block, the block is skipped with the buffer's
// message, for the run to report.
TEST_F(XmlParserTest, OverlongValueLosesItsRecordOrElseTheBlock) {
  const std::string longText(8002, 'x');
  struct Case {
    const char* name;
    std::string rows;
    const char* log;  // the records read, empty when the block is skipped
    std::vector<int64_t> rejected;
  };
  const Case cases[] = {
      {"a value in a closed record",
       Row(1, "<Name>a</Name>") + Row(2, "<Name>" + longText + "</Name><Sum>2</Sum>") + Row(3, "<Name>c</Name>"),
       "1[a](0,1) #1:1@0\n1[c](0,1) #3:1@8107\n", {2}},
      {"nested elements in a closed record",
       Row(1, "<Name>a</Name>") + Row(2, "<Name>" + [] {
         std::string nested;
         for (int i = 0; i < 3000; ++i) nested += "<a>";
         return nested + "</Name>";
       }()) + Row(3, "<Name>c</Name>"),
       "1[a](0,1) #1:1@0\n1[c](0,1) #3:1@9093\n", {2}},
      {"a value in the block's last record, cut by the block's end", Row(1, "<Name>a</Name>") + "<Rec><Name>" + longText,
       "", {}},
      {"a tag name between records", Row(1, "<Name>a</Name>") + "<" + longText + ">", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRecordingParser p;
    TFakeOperation oper;
    TFakeDataSetKO ds;
    p.InitFF(ffXML);
    auto control = std::make_unique<TMDControlTag>(p, &oper, nullptr, &ds);
    control->SetTagNames("Table", "Rec");
    control->AddNode("Name", 0);
    control->AddNode("Sum", 1);
    // The edition in which "<" within a value is part of the value.
    control->TableTagInfo.XMLEdition = 1;
    p.SetRecXML(std::move(control));
    TOperThreadBlockDescriptor block;
    p.SetBlockDscr(&block);
    int32_t pos = 0;
    try {
      p.ExecuteBlock(c.rows.data(), static_cast<int32_t>(c.rows.size()), pos, 0, false);
      EXPECT_NE(std::string(c.log), "") << "no skip";
      EXPECT_EQ(p.Log, c.log);
      EXPECT_EQ(p.RecordsRead(), 3);
    } catch (const EExceptionSkipBlock& e) {
      EXPECT_EQ(std::string(c.log), "") << e.what();
      EXPECT_TRUE(e.IsSignificantException());
      EXPECT_EQ(std::string(e.what()),
                "Ошибка в TFSmartParserBuff.AppendChar().\r\nПревышен допустимый размер строкового фрагмента (8002). "
                "Проверьте данные и настройки имен тегов.");
    }
    std::vector<int64_t> rejected;
    for (const auto& r : block.RejectedRows) rejected.push_back(r.Row);
    EXPECT_EQ(rejected, c.rejected);
    p.SetBlockDscr(nullptr);
  }
}

}  // namespace
}  // namespace zavek
