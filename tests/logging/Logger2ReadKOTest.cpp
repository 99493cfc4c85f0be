/*
 * Feeds hand-made 5KO records to TLogger2Read_ControlValueByDSKO and checks the items it
 * publishes. KO composes a record, ReadAll writes the text as the operation's part file and pulls
 * items with HasNext and MDSource until none is left, keeping the rows and the total while the
 * report collects its counters. The fixture prepares what a read relies on: the catalogue of
 * reserved errors, the codes of the external files and the operation's entry in the errors report.
 * A separate test covers the text of the separator dialog.
 */
#include "logging/Logger2ReadKO.h"

#include <gtest/gtest.h>

#include "LoggingFakes.h"
#include "vocabulary/RecordingShow.h"
#include "TestSupport.h"
#include "ValueReportFake.h"
#include "logging/ErrorsReport.h"
#include "platform/Cp1251.h"
#include "platform/StrFormat.h"
#include "services/AppParams.h"

namespace zavek::testing {
namespace {

// A 5KO record: head, record number, field, source value, message, file
// code, XML line number and the writer's over-limit flag.
std::string KO(const std::string& code, const std::string& level, const std::string& prefix, const std::string& row,
               const std::string& field, const std::string& msg, const std::string& file = "0",
               const std::string& nl = "", const std::string& over = "0", const std::string& arg10 = "") {
  // Fields are told apart by position, so the empty ones must stay. The source value follows from
  // the field: F1 gives vF1, and no field gives no value, as in a message about the whole row.
  return Rec({"", code, level, prefix, row, field, field.empty() ? "" : "v" + field, "", msg, arg10, "", "", file, "",
              nl, over});
}
std::string KO(TReservedErrorKind k, const std::string& level, const std::string& prefix, const std::string& row,
               const std::string& field, const std::string& msg, const std::string& file = "0",
               const std::string& nl = "") {
  // This form has no over-limit flag or tenth argument; a record that needs them passes Code(k) to
  // the full form.
  return KO(Code(k), level, prefix, row, field, msg, file, nl);
}

class KOReadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogueForTests();
    logger.SetTempFolder(dir.Path());
    logger.FMetadata = &md;
    op.AddKO("KO", {"/in/a.txt", "/in/b.txt"});
    op.AddDS("ACCOUNTS");
    // The codes can be given only after Init, because filling the list without an operation fails.
    // Here a.txt gets code 0 and b.txt code 1, the values the records use as file code.
    loi.Init(&logger, &op);
    loi.FileNameKOListFill();
    // The report is one instance for the process, so one left by an earlier test is dropped before
    // this operation is added.
    TErrorsReport::FreeInstance();
    od = &TErrorsReport::NewInstance().AddOperationData("U1", "");
    // Four message codes under three kinds make 12 entries.
    for (auto p : {empNesootv, empNesootvS, empPredupr})
      for (int code : {1, 2, Reserved(errDSKO_FIELD_VALUE_CAPACITY), Reserved(errDSKO_SIGNIFICANT_FORMAT_VIOLATION)})
        od->AddError(code, "", "", p);
  }
  void TearDown() override { TErrorsReport::FreeInstance(); }
  static int Reserved(TReservedErrorKind k) { return ReservedErrors.Items[k].ErrorCode; }

  std::vector<TLogReadKORow> ReadAll(const std::string& text) {
    // An ASSERT would not compile here, since it returns without a value and this method returns
    // the rows.
    EXPECT_TRUE(WriteLogPart(loi, lptControlByKO, text));
    TLogger2Read_ControlValueByDSKO reader(loi, op.DS[0].get(), report);
    std::vector<TLogReadKORow> rows;
    while (reader.HasNext()) rows.push_back(reader.MDSource());
    // The total is saved in the fixture because the reader ends with this method.
    total = reader.TotalRowsInProt();
    return rows;
  }

  TTempFolder dir;
  // Members are built in the order of declaration, and md takes AppParams in its constructor, so
  // AppParams has to stand before it. Likewise loi stands after logger and op, which it works
  // with, and is destroyed before them.
  TAppParams AppParams;
  TMDOMetadata md{AppParams};
  TLogger2 logger;
  TFakeLoggerOperation op{"U1"};
  TLogger2OperInfo loi;
  TOperationData* od = nullptr;
  TValueReport report;
  int64_t total = 0;
};

TEST_F(KOReadFixture, RecordsOfOneSourceRecordMakeOneItemPerPull) {
  // Neighbouring records with the same record number and file code form one item. The six records
  // give three: row 7 of file 0 from three of them, row 8 of file 0 from one, and row 8 of file 1
  // from two.
  const auto rows = ReadAll(KO("1", "0", "0", "7", "", "row") + KO("2", "0", "2", "7", "F1", "first") +
                            KO("2", "0", "2", "7", "F1", "second") + KO("1", "0", "0", "8", "", "eight") +
                            KO("1", "0", "0", "8", "", "other file", "1") + KO("1", "0", "4", "8", "", "end", "1"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].RowNumber, "7");
  EXPECT_EQ(rows[0].FileName, "a.txt");
  ASSERT_EQ(rows[0].RowErrors.size(), 1u);
  EXPECT_EQ(rows[0].RowErrors[0].ErrMessage, "row");
  EXPECT_EQ(Cp1251ToUtf8(rows[0].RowErrors[0].ErrPrefix), "НЕСООТВЕТСТВИЕ");
  ASSERT_EQ(rows[0].Fields.size(), 1u) << "one entry per field";
  EXPECT_EQ(rows[0].Fields[0].FieldValue, "vF1");
  ASSERT_EQ(rows[0].Fields[0].Messages.size(), 2u);
  EXPECT_EQ(rows[1].RowNumber, "8");
  EXPECT_EQ(rows[1].RowErrors[0].ErrMessage, "eight");
  EXPECT_EQ(rows[2].FileName, "b.txt") << "the file code is part of the key";
  ASSERT_EQ(rows[2].Conclusions.size(), 1u);
  EXPECT_EQ(rows[2].Conclusions[0].ErrMessage, "end");
  EXPECT_EQ(total, 3);
  EXPECT_EQ(report.RowsDSKOShow, 3);
  EXPECT_TRUE(report.KOShown);
}

// The external set is named by its description's name, printed where it is
// not the name of the base set the protocol is about.
TEST_F(KOReadFixture, TheExternalSetIsNamedAndPrintedWhereItsNameDiffers) {
  struct Case {
    const char* ko;
    const char* ds;
    bool print;
  };
  // Only the names decide about printing: the identifiers KO and ACCOUNTS differ in both cases,
  // yet equal names switch it off.
  for (const Case& c : {Case{"Выписка", "Счета", true}, Case{"Счета", "Счета", false}}) {
    SCOPED_TRACE(c.ko);
    op.KO[0]->NameText = Utf8ToCp1251(c.ko);
    op.DS[0]->NameText = Utf8ToCp1251(c.ds);
    const auto rows = ReadAll(KO("1", "0", "0", "7", "", "row"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].DSKOId, "KO");
    EXPECT_EQ(Cp1251ToUtf8(rows[0].DSKOName), c.ko);
    EXPECT_EQ(rows[0].DSKONameNeedPrint, c.print);
  }
}

TEST_F(KOReadFixture, BlockRowsBecomeFileRowsExceptSignificantFormatViolationsAtDM) {
  // The last record below has level 2, so the protocol is made at the developer level to have it
  // shown.
  report.L = llDEVELOPER;
  const auto rows =
      ReadAll(KO(errDSKO_THREAD_BLOCK_ROW_NUMBER, "0", "6", "1001", "", "") +
              KO(errDSKO_THREAD_BLOCK_ROW_NUMBER_NL, "0", "6", "x", "", "") +  // not a number: start 0
              KO("1", "0", "0", "5", "", "a", "0", "3") + KO(errDSKO_SIGNIFICANT_FORMAT_VIOLATION, "0", "1", "5", "", "dm") +
              KO(errDSKO_SIGNIFICANT_FORMAT_VIOLATION, "2", "1", "5", "", "dv"));
  ASSERT_EQ(rows.size(), 3u) << "service records are never shown";
  EXPECT_EQ(rows[0].RowNumber, "1006");
  EXPECT_EQ(rows[0].XMLRowNumNL, "3");
  EXPECT_EQ(rows[1].RowNumber, "5");
  EXPECT_EQ(rows[2].RowNumber, "1006");
}

TEST_F(KOReadFixture, DeeperLevelsAreHiddenAndLevelTextsComeFromTheCatalogue) {
  const TReservedError& cap = ReservedErrors.Items[errDSKO_FIELD_VALUE_CAPACITY];
  // The record carries 12 in its message field and 10 in its tenth argument, and the catalogue's
  // first text variant takes them in that order. The expected text is converted because messages
  // are held in windows-1251.
  const std::string expected = Utf8ToCp1251(StrFormat(cap.TextVariants[0].Text.c_str(), "12", "10"));
  const auto rows = ReadAll(KO("1", "1", "0", "3", "", "sp only") +
                            KO(Code(errDSKO_FIELD_VALUE_CAPACITY), "0", "0", "4", "F2", "12", "0", "", "0", "10"));
  // A row whose only message is too deep gives no item at all, not an empty one.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].RowNumber, "4");
  ASSERT_EQ(rows[0].Fields.size(), 1u);
  EXPECT_EQ(rows[0].Fields[0].Messages[0].ErrMessage, expected);
}

TEST_F(KOReadFixture, TheLimitDropsRowsOverItButShowsAStartedRowWhole) {
  md.OperationModes().ErrorLimit = 1;
  SetKind(errDSKO_FIELD_VALUE_CAPACITY, eclContinue, true);
  ReservedErrors.Items[errDSKO_FIELD_VALUE_CAPACITY].NoSubErrors = 1;
  TFakeOperations ops;
  // The operation has to be in the list before Stat02Create goes over it, and the statistics have
  // to exist before an error is counted in them.
  ops.Ops = {&op};
  logger.StatsInfos.Init(&md, &ReservedErrors.Items);
  logger.StatsInfos.Stat02Create(&ops);
  logger.StatsInfos.Stat02InfoCalc(op.StatIndex(), errDSKO_FIELD_VALUE_CAPACITY, empNesootv, false, -1);
  const std::string cap = Code(errDSKO_FIELD_VALUE_CAPACITY);
  // With a limit of one, F1 of row 1 uses it up. F2 is over the limit but belongs to a row already
  // started, so it stays; row 2 would start over the limit and is dropped. Code 1 is not limited,
  // so row 3 is shown, and the total is 2.
  const auto rows = ReadAll(KO(cap, "0", "0", "1", "F1", "a") + KO(cap, "0", "0", "1", "F2", "b") +
                            KO(cap, "0", "0", "2", "F1", "c") + KO("1", "0", "0", "3", "", "free"));
  // The catalogue is shared by the tests, so the count is put back before the assertions, which
  // leave the test on failure.
  ReservedErrors.Items[errDSKO_FIELD_VALUE_CAPACITY].NoSubErrors = 0;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Fields.size(), 2u) << "the row started in the protocol is shown whole";
  EXPECT_EQ(rows[1].RowNumber, "3");
  EXPECT_EQ(total, 2);
}

TEST_F(KOReadFixture, RecordsBeyondTheBuffersAreReadWithinThem) {
  // A value holding a custom separator can shift a record into many more
  // fields than the reader has buffers, and a message can be longer than one.
  std::string wide = KO("1", "0", "0", "1", "", std::string(40000, 'x'));
  // The closing row delimiter is taken off so that the 300 extra fields join the same record,
  // making 316 with its own 16, and is put back afterwards. The short record that follows shows
  // that the reader finds the next start.
  wide.pop_back();
  for (int i = 0; i < 300; ++i) wide += "\x01extra";
  wide += '\x02';
  const auto rows = ReadAll(wide + KO("1", "0", "0", "2", "", "short"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].RowErrors[0].ErrMessage.size(), 40000u);
  EXPECT_EQ(rows[1].RowErrors[0].ErrMessage, "short");
}

// The session display names the level of the protocol being made and
// follows each logger file the appendix reads to its end.
TEST_F(KOReadFixture, TheDisplayShowsTheLevelAndTheReadOfEachFile) {
  auto show = std::make_shared<TRecordingShow>();
  md.SessionParams().SetFSessionShow(show);
  report.L = llSPECIFICATION;
  const std::string text = KO("1", "0", "0", "7", "", "row") + KO("1", "0", "0", "8", "", "eight");
  ReadAll(text);
  md.SessionParams().SetFSessionShow(nullptr);
  // Two items are read but the caption is set once.
  EXPECT_EQ(show->Calls,
            std::vector<std::string>{"caption Формирование протокола для \"уточнения описаний\". По расшифровке."});
  ASSERT_FALSE(show->FileProgress.empty());
  const int64_t size = static_cast<int64_t>(text.size());
  // Offsets may repeat but not fall, and the last one must equal the size of the text written, so
  // a reader that stopped early would be caught.
  int64_t last = 0;
  for (const auto& [fileSize, offset] : show->FileProgress) {
    EXPECT_EQ(fileSize, size);
    EXPECT_GE(offset, last) << "the read never goes back";
    last = offset;
  }
  EXPECT_EQ(last, size) << "the file is read to its end";
}

TEST_F(KOReadFixture, NoFilesGiveNothing) {
  TLogger2Read_ControlValueByDSKO reader(loi, op.DS[0].get(), report);
  // No part file was written, so the first question already gets no, and the counter holds -1
  // rather than 0.
  EXPECT_FALSE(reader.HasNext());
  EXPECT_EQ(report.RowsDSKOShow, -1);
}

TEST_F(KOReadFixture, AShiftedRecordShowsTheSeparatorDialogUnlessSilent) {
  TDialogRecorder dialogs;
  SetDialogPresenter(&dialogs);
  // The level zz is not a number, which is how a record shifted by a stray separator looks. The
  // first pull fails although row 1 is good, because the reader must look at the next record to
  // know where the row ends.
  ASSERT_TRUE(WriteLogPart(loi, lptControlByKO, KO("1", "0", "0", "1", "", "a") + KO("2", "zz", "0", "2", "", "b")));
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent);
    AppParams.ModeSilent = silent;
    TLogger2Read_ControlValueByDSKO reader(loi, op.DS[0].get(), report);
    ASSERT_TRUE(reader.HasNext());
    const std::string err = ErrorOf([&] { reader.MDSource(); });
    EXPECT_EQ(err.rfind("Сбой чтения следующей строки.\r\n", 0), 0u) << err;
    EXPECT_NE(err.find("Сбой чтения строки протокола (файл: "), std::string::npos) << err;
  }
  // The presenter points to a local object, so it is taken back before that object goes.
  SetDialogPresenter(nullptr);
  // Both passes fail with the same error, but only the one that is not silent opens the dialog.
  ASSERT_EQ(dialogs.Shown, 1);
  EXPECT_EQ(dialogs.Last.Title, kSeparatorDialogCaption);
  EXPECT_EQ(dialogs.Last.Text, SeparatorDialogText());
  EXPECT_NE(dialogs.Last.Text.find("LoggerFieldDelim=\\1\\2\\3\r\n\r\nLoggerRowDelim=\\3\\2\\1\r\n"), std::string::npos);
}

// The build's address is the one the dialog offers; a set address closes the
// text with one sentence, and none leaves the advice as it stands.
TEST(SeparatorDialog, TheSupportAddressIsTheBuildsSettingAndClosesTheText) {
  EXPECT_EQ(LogReadSupportAddress(), ZAVEK_SUPPORT_ADDRESS);
  // The address is a setting of the whole process; it is kept here and restored at the end for
  // other tests.
  const std::string kept = LogReadSupportAddress();
  SetLogReadSupportAddress("");
  const std::string plain = SeparatorDialogText();
  const std::string end = "увеличивают время формирования протокола).";
  // The sizes are unsigned, so a text shorter than the ending would wrap in the subtraction below;
  // the test stops here instead.
  ASSERT_GE(plain.size(), end.size());
  EXPECT_EQ(plain.substr(plain.size() - end.size()), end);
  SetLogReadSupportAddress("help@example.org");
  EXPECT_EQ(SeparatorDialogText(), plain + " Сообщить о проблеме можно по адресу: help@example.org.");
  SetLogReadSupportAddress(kept);
}

}  // namespace
}  // namespace zavek::testing
