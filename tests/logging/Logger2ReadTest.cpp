/*
 * Checks the readers that turn the logger's files back into items for the protocols. Tests write
 * records in the logger's own format to a temporary folder, run a reader over them and compare the
 * items, either indexed in the reader afterwards or handed to a callback during Execute. The
 * integrity readers also write back into the error report, a process-wide instance, so the
 * fixtures free it before and after each test. The service tag reader additionally needs metadata
 * and, for the error limit, the logger's statistics.
 */
#include "logging/Logger2Read.h"

#include <gtest/gtest.h>

#include "LoggingFakes.h"
#include "TestSupport.h"
#include "vocabulary/RecordingShow.h"
#include "logging/ErrorsReport.h"
#include "logging/Logger2OperInfo.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"

namespace zavek::testing {
namespace {

// A reader's field keeps the value of the last record that had it, whatever
// the lengths of the values before; a field never stored reads empty.
TEST(Logger2FldValues, KeepTheLastValueOfEveryField) {
  TLogger2FldValues v(3);
  // Field numbers start at 1. Number 4 lies past the three fields asked for and still reads as
  // empty.
  EXPECT_STREQ(v.Value(1), "");
  EXPECT_STREQ(v.Value(4), "");
  // Five bytes more than the fixed buffer holds, so the value has to survive whole outside it. The
  // shorter values stored next must not show any of its tail.
  const std::string longer(TLogger2FldValues::kBufferSize + 5, 'x');
  v.Store(2, longer.data(), static_cast<int32_t>(longer.size()));
  EXPECT_EQ(v.Value(2), longer);
  v.Store(2, "ab", 2);
  EXPECT_STREQ(v.Value(2), "ab");
  v.Store(2, "", 0);
  EXPECT_STREQ(v.Value(2), "");
  // Storing past the end grows the count from 3 to 5. Field 4, skipped on the way, has to read
  // empty.
  v.Store(5, "beyond", 6);
  EXPECT_EQ(v.Count(), 5);
  EXPECT_STREQ(v.Value(5), "beyond");
  EXPECT_STREQ(v.Value(4), "");
  EXPECT_STREQ(v.Value(1), "");
  // Number 0 is no field and a negative length is no value: both calls are ignored without an
  // error, so field 1 stays empty.
  v.Store(0, "none", 4);
  v.Store(1, "x", -1);
  EXPECT_STREQ(v.Value(1), "");
}

// A report reduced to what the readers ask of it: the level decides which records are kept, and
// Shown records that a reader called back to say it has rows to show.
class TReportOfLevel final : public ILogReadReport {
 public:
  explicit TReportOfLevel(enumLogLevel l) : L(l) {}
  enumLogLevel LogLevel() const override { return L; }
  const std::string& ReportFileName() const override { return Name; }
  // The logical integrity messages are expected in the part after these two, hence the P3 in the
  // attachment name checked below.
  int32_t PartsCount() const override { return 2; }
  bool LIShowRows() const override { return Shown; }
  void SetLIShowRows() override { Shown = true; }
  bool ValidateFixedMessage(enumErrorMsgPrefix p) const override { return p == empNesootv; }
  enumLogLevel L;
  std::string Name = "ProtocolDM.txt";
  bool Shown = false;
};

// Records in the logger format: fields ended by 0x01, records by 0x02.
// One operation with its logger files in a temporary folder; a test writes
// the part it reads.
class ReadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    logger.SetTempFolder(dir.Path());
    op.AddKO("KO", {"/in/a.xml"});
    op.AddDS("ACCOUNTS");
    loi.Init(&logger, &op);
    // The protocol folder is global state, not part of the logger. It becomes the start of the
    // attachment paths, and TearDown clears it so that later tests do not inherit it.
    SetProtocolFolder("/out");
    TErrorsReport::FreeInstance();
    // od points into the report instance, so the old instance must be freed before this line, and
    // od is valid only until the next FreeInstance.
    od = &TErrorsReport::NewInstance().AddOperationData("U1", "");
  }
  void TearDown() override {
    TErrorsReport::FreeInstance();
    SetProtocolFolder("");
  }
  void WritePart(TLogger2PartType part, const std::string& text) {
    // A failed ASSERT leaves only this helper; the calling test goes on to its reader.
    ASSERT_TRUE(WriteLogPart(loi, part, text)) << "no file of the part";
  }

  TTempFolder dir;
  TLogger2 logger;
  TFakeLoggerOperation op{"U1"};
  TLogger2OperInfo loi;
  TOperationData* od = nullptr;
};

TEST_F(ReadFixture, PhysicalIntegrityIndexesFilesAndLinksDMMessages) {
  // The report item must exist under the same code and prefix before Init, since the reader links
  // items rather than being asked for them later.
  od->AddError(502, "старое", "", empNesootvS);
  WritePart(lptControlPhysicalIntegrityFiles,
            Rec({"", "502", "0", "1", "a.xml", "ST1", "U1", Utf8ToCp1251("Значение a")}) +
                Rec({"", "503", "2", "6", "b.xml", "", "", "b1"}) +  //
                Rec({"", "502", "0", "1", "a.xml", "ST1", "U1", "a2"}) +
                Rec({"", "504", "1", "6", "", "", "", "all"}));
  TLogger2Read_ControlPhysicalIntegrityFiles pi;
  pi.Init(loi);
  ASSERT_EQ(pi.LogInfoArrCount(), 4);
  // Level and prefix are stored as numbers: in this record "0" reads back as llDECISION_MAKING and
  // "1" as empNesootvS.
  const TLogger2Read_ControlPhysicalIntegrityFilesItem first = pi.GetLogInfoArrItem(0);
  EXPECT_EQ(first.ErrCode, "502");
  EXPECT_EQ(first.LogLevel, llDECISION_MAKING);
  EXPECT_EQ(first.MsgPrefix, empNesootvS);
  EXPECT_EQ(first.IdStorage, "ST1");
  EXPECT_EQ(first.IdStorUnq, "U1");
  EXPECT_EQ(Cp1251ToUtf8(first.ErrMessage), "Значение a");
  ASSERT_NE(pi.GetFileInfoRowsByFName("a.xml"), nullptr);
  EXPECT_EQ(*pi.GetFileInfoRowsByFName("a.xml"), (std::vector<int32_t>{0, 2}));
  // A message without a file name is indexed under the empty name, here row 3. A name that occurs
  // in no record gives a null pointer instead of an empty list.
  EXPECT_EQ(*pi.GetFileInfoRowsByFName(""), (std::vector<int32_t>{3}));
  EXPECT_EQ(pi.GetFileInfoRowsByFName("c.xml"), nullptr);
  // Messages without a file concern the whole operation, so they are appended to those of the file
  // asked for, joined by CR LF.
  EXPECT_EQ(pi.GetLogInfoMessageByFName("b.xml"), "b1\r\nall");
  EXPECT_EQ(ErrorOf([&] { pi.GetLogInfoArrItem(4); }),
            "Некорректный номер элемента в списке сообщений физического контроля (4).");
  // The DM record with a prefix links and renames its report item.
  const TErrorReportItem& item = *od->DictByPrefix(empNesootvS)->at(502);
  EXPECT_EQ(item.Attachment(), "/out/ProtocolDM.txt");
  EXPECT_TRUE(item.SearchByDescr);
  // Rows 0 and 2 both carry code 502 at the decision-making level; the later one gives the
  // description, replacing the text set at the start.
  EXPECT_EQ(item.Description, "a2");
}

TEST_F(ReadFixture, LogicalIntegrityOfFilesKeepsTheDataSetAndWholeOperationMessages) {
  od->AddError(509, "", "", empPredupr);
  WritePart(lptControlLogicalIntegrityFiles,
            Rec({"", "509", "1", "2", "1", "a.xml", "mine"}) + Rec({"", "509", "1", "2", "2", "a.xml", "other"}) +
                Rec({"", "509", "0", "2", "", "", "operation"}));
  TLogger2Read_ControlLogicalIntegrityFiles lf;
  TReportOfLevel dm(llDECISION_MAKING);
  lf.Init(loi, op.DS[0].get(), &dm);  // the data set is number "1"
  // The record of data set "2" is dropped. The one with an empty data set number is kept, and its
  // message joins those of a.xml although it names no file.
  ASSERT_EQ(lf.LogInfoArrCount(), 2);
  EXPECT_EQ(lf.GetLogInfoArrItem(0).ErrMessage, "mine");
  EXPECT_EQ(lf.GetLogInfoArrItem(1).DSID, "");
  EXPECT_EQ(lf.GetLogInfoMessageByFName("a.xml"), "mine\r\noperation");
  EXPECT_EQ(od->DictByPrefix(empPredupr)->at(509)->Attachment(), "/out/ProtocolDM.txt");
  EXPECT_EQ(ErrorOf([&] { lf.GetLogInfoArrItem(-1); }), "Сбой получения элемента журнала логического контроля файлов.");
}

TEST_F(ReadFixture, LogicalIntegrityKeepsItsDataSetAndTheLevelsOfTheReport) {
  od->AddError(509, "", "", empNesootv);
  const std::string text = Rec({"", "509", "2", "0", "ACCOUNTS", "F1", "KO", "K1", "dv"}) +
                           Rec({"", "509", "0", "0", "ACCOUNTS", "F2", "KO", "K2", "dm"}) +
                           Rec({"", "509", "0", "0", "CLIENTS", "F2", "KO", "K2", "not ours"});
  WritePart(lptControlLogicalIntegrity, text);
  TReportOfLevel dm(llDECISION_MAKING), dv(llDEVELOPER);
  TLogger2Read_ControlLogicalIntegrity li;
  li.Init(loi, "ACCOUNTS", dm);
  // Of three records one is left: "dv" has level 2, above the decision-making level, and "not
  // ours" belongs to CLIENTS.
  ASSERT_EQ(li.LogInfoArrCount(), 1);
  EXPECT_EQ(li.GetLogInfoArrItem(0).ErrMessage, "dm");
  EXPECT_EQ(li.GetLogInfoArrItem(0).FieldKOId, "K2");
  EXPECT_EQ(li.GetLogInfoArrItem(0).FileName, "ProtocolDM.txt");
  EXPECT_TRUE(dm.Shown);
  // The part number goes between the report's name and its extension: two parts already there make
  // this one P3.
  EXPECT_EQ(od->DictByPrefix(empNesootv)->at(509)->Attachment(), "/out/ProtocolDMP3.txt");
  TLogger2Read_ControlLogicalIntegrity liDV;
  liDV.Init(loi, "ACCOUNTS", dv);
  // The developer level includes the lower ones, so both ACCOUNTS records are kept. CLIENTS stays
  // out at any level.
  EXPECT_EQ(liDV.LogInfoArrCount(), 2);
  EXPECT_EQ(ErrorOf([&] { li.GetLogInfoArrItem(1); }), "Некорректный номер индекса массива сообщений (1)");
}

TEST_F(ReadFixture, MissingFilesGiveNothingAndAShiftedRecordNamesTheFile) {
  TLogger2Read_ControlPhysicalIntegrityFiles none;
  none.Init(loi);
  EXPECT_EQ(none.LogInfoArrCount(), 0);

  // "50x2" stands where the numeric code belongs, as when fields have shifted.
  WritePart(lptControlPhysicalIntegrityFiles, Rec({"", "50x2", "0", "1", "a.xml", "", "", "m"}));
  TLogger2Read_ControlPhysicalIntegrityFiles pi;
  const std::string err = ErrorOf([&] { pi.Init(loi); });
  // rfind with position 0 matches only at the start: the outer message must open with the file's
  // path, and the row's own failure follows inside it.
  EXPECT_EQ(err.rfind("Сбой чтения служебного файла протокола (" + dir.Path(), 0), 0u) << err;
  EXPECT_NE(err.find("Сбой чтения строки протокола (файл: "), std::string::npos) << err;
}

}  // namespace
}  // namespace zavek::testing

namespace zavek::testing {
namespace {

// A 3ST record: head, two texts, absolute flag, position format, two rows
// with their block references, over-limit flag.
std::string ST(TReservedErrorKind k, const std::string& prefix, const std::string& msg1, const std::string& msg2,
               const std::string& abs, const std::string& fmt, const std::string& n1, const std::string& r1,
               const std::string& n2 = "0", const std::string& r2 = "2", const std::string& over = "0") {
  return Rec({"", Code(k), "0", prefix, msg1, msg2, abs, fmt, n1, r1, n2, r2, over});
}

// Runs the reader without starting the logger, so the metadata is attached by hand. Member order
// matters: md is built from AppParams and reader from L2, so each must be declared after what it
// refers to.
class ServiceTagFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogueForTests();
    TErrorsReport::FreeInstance();
    file = dir.Path() + "/L2_3_1_CONV_3ST.LOG";
    L2.FMetadata = &md;
  }
  void TearDown() override { TErrorsReport::FreeInstance(); }
  std::vector<TLogger2Read_ControlServiseTagsItem> Read(const std::string& text) {
    WriteFileAtomic(file, text);
    std::vector<TLogger2Read_ControlServiseTagsItem> items;
    // Items are copied out as the callback receives them. The second callback counts how often the
    // reader reports the limit; limited is not reset between calls of Read.
    reader.Init(file, &op, nullptr, [&](TLogger2Read_ControlServiseTagsItem& i) { items.push_back(i); },
                [&] { ++limited; });
    reader.Execute();
    return items;
  }

  TTempFolder dir;
  std::string file;
  TAppParams AppParams;
  TMDOMetadata md{AppParams};
  TLogger2 L2;
  TFakeLoggerOperation op{"U1"};
  TLogger2Read_ControlServiceTags reader{L2};
  int limited = 0;
};

TEST_F(ServiceTagFixture, BlockRowsBecomeFileRows) {
  const auto items = Read(
      ST(errXML_SERVICETAG_THREAD_BLOCK_ROW_NUMBER_NL, "6", "", "", "0", "", "100", "") +
      ST(errXML_SERVICETAG_THREAD_BLOCK_ROW_NUMBER_NL, "6", "", "", "0", "", "2000", "") +
      ST(errXML_REC_DUPLICATE_ELEMENTS, "1", "rows (*15*) and (*16*)", "(*1*)", "0", "%s-%s", "12", "0", "7", "1") +
      ST(errXML_REC_DUPLICATE_ELEMENTS, "1", "x", "", "0", "%s-%s", "12", "2", "7", "5") +
      ST(errXML_HDR_DUPLICATE_ELEMENTS, "1", "h", "Doc, 3, 4", "0", "%s", "1", "0") +
      ST(errXML_HDR_DUPLICATE_ELEMENTS, "1", "h", "Doc, 3", "1", "%s", "9", "0"));
  // The two block starts leave 100 as the previous block's base and 2000 as the current one.
  // Reference "0" adds the current base, "1" the previous: 12 becomes 2012 and 7 becomes 107.
  // Marks such as (*15*) in the texts take the current base and lose their asterisks, giving 2015.
  ASSERT_EQ(items.size(), 4u) << "block-start records are consumed";
  EXPECT_EQ(items[0].ErrKind, errXML_REC_DUPLICATE_ELEMENTS);
  EXPECT_EQ(items[0].ErrMsg1, "rows (2015) and (2016)");
  EXPECT_EQ(items[0].ErrMsg2, "(2001)");
  EXPECT_EQ(items[0].ErrPosition, "2012-107") << "the current block, then the previous one";
  EXPECT_EQ(items[1].ErrPosition, "0-0") << "any other block reference";
  // Header duplicates carry plain row numbers after the name, without marks; these are shifted
  // too, unless the absolute flag is "1".
  EXPECT_EQ(items[2].ErrMsg2, "Doc, 2003, 2004");
  EXPECT_EQ(items[3].ErrMsg2, "Doc, 3") << "file rows stay";
  EXPECT_EQ(items[3].ErrPosition, "9");
  EXPECT_TRUE(reader.Has608InFileHeader());
}

TEST_F(ServiceTagFixture, RowsOfOneStartedRecordPassTheLimit) {
  // The limit counts records shown, not messages. Ids 1 and 2 use it up, the second message of id
  // 2 still passes, and id 3 is held back and reported once.
  md.OperationModes().ErrorLimit = 2;
  SetKind(errXML_REC_DUPLICATE_ELEMENTS, eclContinue, true);
  op.AddDS("ACCOUNTS");
  TFakeOperations ops;
  ops.Ops = {&op};
  // Statistics normally come with the logger's start; here they are set up by hand, and one
  // finding is counted before the file is read.
  L2.StatsInfos.Init(&md, &ReservedErrors.Items);
  L2.StatsInfos.Stat02Create(&ops);
  L2.StatsInfos.Stat02InfoCalc(op.StatIndex(), errXML_REC_DUPLICATE_ELEMENTS, empNesootv, false, -1);
  auto rec = [](const char* id) {
    return ST(errXML_REC_DUPLICATE_ELEMENTS, "0", id, "", "1", std::string("RecID=") + id + " (%s)", "1", "0");
  };
  const auto items = Read(rec("1") + rec("2") + rec("2") + rec("3"));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].ErrMsg1, "2") << "the third record belongs to the record already shown";
  EXPECT_EQ(limited, 1);
  // Three items were delivered, but the two for id 2 count as one record.
  EXPECT_EQ(reader.TotalRowsInProt(), 2);
}

TEST_F(ServiceTagFixture, AMarkThatIsNoNumberIsRefused) {
  const std::string err =
      ErrorOf([&] { Read(ST(errXML_REC_DUPLICATE_ELEMENTS, "1", "(*x*)", "", "0", "%s", "1", "0")); });
  EXPECT_NE(err.find("'x' is not a valid integer value"), std::string::npos) << err;
}

TEST(XSDReader, EveryRecordAsWritten) {
  TTempFolder dir;
  const std::string file = dir.Path() + "/L2_4_1_CONV_7XD.LOG";
  // These records have no empty leading field: line, column, code and message start at the first
  // position.
  WriteFileAtomic(file, Rec({"12", "5", "1871", "missing child"}) + Rec({"13", "1", "1872", "b"}) +
                            Rec({"14", "", "1873", ""}));
  std::vector<TLogger2Read_Control_XSDItem> items;
  TLogger2Read_XSDTags reader;
  reader.Init(file, [&](TLogger2Read_Control_XSDItem& i) { items.push_back(i); });
  reader.Execute();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].LineNumber, "12");
  EXPECT_EQ(items[0].ColumnNumber, "5");
  EXPECT_EQ(items[0].ErrCode, "1871");
  EXPECT_EQ(items[0].ErrMessage, "missing child");
  EXPECT_EQ(items[2].ColumnNumber, "");
}

// While the protocols read an XSD logger file, the session's display shows
// how far the file is read, up to its whole size at the end.
TEST(XSDReader, ShowsHowFarTheFileIsRead) {
  TTempFolder dir;
  const std::string file = dir.Path() + "/L2_4_1_CONV_7XD.LOG";
  std::string text;
  for (int i = 0; i < 200; ++i) text += Rec({std::to_string(i), "1", "1871", "missing child"});
  WriteFileAtomic(file, text);
  TRecordingShow show;
  TLogger2Read_XSDTags reader;
  // The display is attached before Init, so progress is reported from the first read.
  reader.ShowProgressOn(&show);
  reader.Init(file, [](TLogger2Read_Control_XSDItem&) {});
  reader.Execute();
  ASSERT_FALSE(show.FileProgress.empty());
  const auto size = static_cast<int64_t>(text.size());
  // Pairs hold the total first, then the position, both in bytes.
  EXPECT_EQ(show.FileProgress.back(), (std::pair<int64_t, int64_t>{size, size}));
  for (const auto& [total, at] : show.FileProgress) {
    EXPECT_EQ(total, size);
    EXPECT_LE(at, size);
  }
}

}  // namespace
}  // namespace zavek::testing
