// The integrity readers of the logging area fill the report objects from
// small logger files: the physical-integrity section, the file groups of the
// logical check of files and the findings of the logical check; the session
// logger gets the protocols and their used appendices, and an appendix shows
// the index its kind and operation.
#include "reports/ReportObjectsFill.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "logging/ErrorsReport.h"
#include "logging/Logger2OperInfo.h"
#include "logging/LoggingFakes.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"

namespace zavek::testing {
namespace {

// The protocol being built, as the readers see it.
class TProtocolOfLevel final : public ILogReadReport {
 public:
  enumLogLevel LogLevel() const override { return llDECISION_MAKING; }
  const std::string& ReportFileName() const override { return Name; }
  int32_t PartsCount() const override { return 0; }
  bool LIShowRows() const override { return Shown; }
  void SetLIShowRows() override { Shown = true; }
  bool ValidateFixedMessage(enumErrorMsgPrefix) const override { return true; }
  std::string Name;
  bool Shown = false;
};

// The source literals are UTF-8 while the log text is Cp1251, so Russian text passes through A on
// its way into a record and through U before it is compared. Comparing without the conversion
// would fail on every Cyrillic letter.
std::string A(const char* utf8) { return Utf8ToCp1251(utf8); }
std::string U(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }
class FillFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();  // the logger files are parsed by it
    CatalogueForTests();
    logger.SetTempFolder(dir.Path());
    op.AddKO("KO", {"/in/a.xml"});
    op.AddKO("KO2", {"/in/b.xml"});
    op.AddDS("ACCOUNTS");
    // loi takes the addresses of logger and op, so both must outlive it; the member order below
    // guarantees this, because members are destroyed in reverse order of declaration.
    loi.Init(&logger, &op);
    SetProtocolFolder(dir.Path());
    // The errors report is one shared instance. Freeing it first drops whatever an earlier test
    // left, so that the new one holds only operation U1.
    TErrorsReport::FreeInstance();
    TErrorsReport::NewInstance().AddOperationData("U1", "");
    state.Name = dir.Path() + "/ProtocolDM.txt";
  }
  // googletest runs this even when an assertion in SetUp fails, so the shared report instance and
  // the protocol folder do not leak into the next test.
  void TearDown() override {
    TErrorsReport::FreeInstance();
    SetProtocolFolder("");
  }
  void WritePart(TLogger2PartType part, const std::string& text) {
    // A failed ASSERT returns only from this helper, not from the calling test: the failure is
    // recorded, but the test goes on with the part unwritten.
    ASSERT_TRUE(WriteLogPart(loi, part, text)) << "no file of the part";
  }

  // Declared first and so destroyed last: the folder outlives the logger that was given its path.
  TTempFolder dir;
  TLogger2 logger;
  TFakeLoggerOperation op{"U1"};
  TLogger2OperInfo loi;
  TProtocolOfLevel state;
};

// Seven records become three entries at the decision-making level: a.xml, b.xml and one without a
// file name that holds the conclusion. The four records of a.xml share one entry, and dv.xml,
// logged at level 2, is left out.
TEST_F(FillFixture, PhysicalIntegrityGivesOneEntryPerFileAndCarrierWithItsLastMessage) {
  // Head: time, code, level, prefix; then file, carrier, unique carrier,
  // message. Prefix 6 is unmarked, 4 a conclusion.
  WritePart(lptControlPhysicalIntegrityFiles,
            Rec({"", "502", "0", "6", "/in/a.xml", "", "C1", A("открыт")}) +
                Rec({"", "502", "0", "0", "/in/a.xml", "", "C1", A("не читается")}) +
                Rec({"", "503", "0", "6", "/in/a.xml", "", "C1", "again"}) +
                Rec({"", "503", "0", "2", "/in/a.xml", "", "C1", A("поздно")}) +
                Rec({"", "504", "0", "6", "/in/b.xml", "S2", "C2", "b"}) +
                Rec({"", "615", "0", "4", "", "", "", A("Файлы доступны.")}) +
                Rec({"", "502", "2", "6", "/in/dv.xml", "", "C1", "dv only"}));
  TLogger2Read_ControlPhysicalIntegrityFiles pi;
  pi.Init(loi);
  APIFiles files;
  FillPhysicalIntegrity(files, {&pi}, llDECISION_MAKING);
  // Fatal on purpose, since the entries are then fetched by index 0 to 2. The casts to a reference
  // throw on a wrong type instead of giving null.
  ASSERT_EQ(files.Count(), 3);
  const auto& a = dynamic_cast<APIFile&>(*files.Get(0));
  EXPECT_EQ(a.Name, "a.xml");
  EXPECT_EQ(a.NameFull, "/in/a.xml");
  // a.xml was logged with an empty carrier, and 17 underscores stand in its place; b.xml below
  // shows its real carrier, S2.
  EXPECT_EQ(a.IdStorage, std::string(17, '_'));
  EXPECT_TRUE(a.IdStoragePrint) << "C2 differs from the first carrier";
  ASSERT_EQ(a.Count(), 1);
  // Of the four records of a.xml two are marked: prefix 0 with code 502, then prefix 2 with code
  // 503. The later one replaces the earlier, although it is the milder of the two.
  EXPECT_EQ(U(dynamic_cast<APIFileMessage&>(*a.Get(0)).MessageStr), "ПРЕДУПРЕЖДЕНИЕ. поздно")
      << "code 503 goes without its number, and the last marked message of the file wins";
  const auto& b = dynamic_cast<APIFile&>(*files.Get(1));
  EXPECT_EQ(b.IdStorage, "S2");
  EXPECT_EQ(b.Count(), 0) << "no marked message of b.xml";
  const auto& all = dynamic_cast<APIFile&>(*files.Get(2));
  ASSERT_EQ(all.Count(), 1);
  // The conclusion has code 615, yet no code is shown: leaving out the number is not limited to
  // 503.
  EXPECT_EQ(U(dynamic_cast<APIFileMessage&>(*all.Get(0)).MessageStr), "ЗАКЛЮЧЕНИЕ. Файлы доступны.");

  APIFiles dv;
  // The same reader fills a second collection at the developer level, so filling must not use up
  // its records. The level 2 record now passes, and dv.xml makes the count 4.
  FillPhysicalIntegrity(dv, {&pi}, llDEVELOPER);
  EXPECT_EQ(dv.Count(), 4);
  EXPECT_NE(dv.GetFileByName("dv.xml"), nullptr);
}

TEST_F(FillFixture, PhysicalMessageKeepsItsCodeUnlessItIs503) {
  WritePart(lptControlPhysicalIntegrityFiles,
            Rec({"", "502", "0", "6", "/in/a.xml", "", "", ""}) + Rec({"", "502", "0", "1", "/in/a.xml", "", "", "x"}));
  TLogger2Read_ControlPhysicalIntegrityFiles pi;
  pi.Init(loi);
  APIFiles files;
  FillPhysicalIntegrity(files, {&pi}, llDECISION_MAKING);
  ASSERT_EQ(files.Count(), 1);
  const auto& a = dynamic_cast<APIFile&>(*files.Get(0));
  // With a single carrier in the log there is nothing to tell apart, so the carrier is not
  // printed; the test above has C1 and C2 and expects the opposite.
  EXPECT_FALSE(a.IdStoragePrint);
  EXPECT_EQ(U(dynamic_cast<APIFileMessage&>(*a.Get(0)).MessageStr),
            "СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ. (Код сообщения 502) x");
}

// Two group records give two groups. The record ahead of the first one belongs to no group and is
// dropped here, while the EVI fill further down keeps it.
TEST_F(FillFixture, FileGroupsOfAnElectronicDocumentStartAtEachGroupRecord) {
  // 2LF: head, data set number, file, message.
  const std::string group = Code(errLOGICAL_INTEGRITY_FILES_FILEGROUP);
  const std::string info = Code(errLOGICAL_INTEGRITY_FILES_FILEINFO);
  WritePart(lptControlLogicalIntegrityFiles,
            Rec({"", "509", "0", "0", "1", "", "before any group"}) +  //
                Rec({"", group, "0", "6", "1", "", "g1"}) +              //
                Rec({"", info, "0", "6", "1", "/in/a.xml", "a.xml 10"}) + Rec({"", "509", "0", "2", "1", "", "w"}) +
                Rec({"", group, "0", "6", "1", "", "g2"}) + Rec({"", info, "0", "6", "1", "/in/b.xml", "b.xml 20"}));
  // Only the marked record, "bad", may reach the group of a.xml; "plain" has prefix 6 and must
  // stay out.
  WritePart(lptControlPhysicalIntegrityFiles, Rec({"", "502", "0", "0", "/in/a.xml", "", "", "bad"}) +
                                                  Rec({"", "502", "0", "6", "/in/a.xml", "", "", "plain"}));
  TLogger2Read_ControlLogicalIntegrityFiles lf;
  lf.Init(loi, op.DS[0].get(), &state);
  TLogger2Read_ControlPhysicalIntegrityFiles pi;
  pi.Init(loi);

  ALIFGroups groups;
  FillLogicalFilesESD(groups, lf, &pi, llDECISION_MAKING);
  ASSERT_EQ(groups.Count(), 2);
  const auto& g1 = dynamic_cast<ALIFGroup&>(*groups.Get(0));
  ASSERT_EQ(g1.LIFGroupFiles().Count(), 1);
  EXPECT_EQ(dynamic_cast<ALIFGroupFile&>(*g1.LIFGroupFiles().Get(0)).FileMessage, "a.xml 10");
  // Two messages from two sources: the physical check's "bad", with the file name added in quotes,
  // and then the group's own "w". The physical one comes without its code 502, unlike in the
  // physical-integrity section.
  ASSERT_EQ(g1.LIFGroupMessages().Count(), 2);
  EXPECT_EQ(U(dynamic_cast<ALIFGroupMessage&>(*g1.LIFGroupMessages().Get(0)).LogMessage),
            "НЕСООТВЕТСТВИЕ. bad \"a.xml\"");
  EXPECT_EQ(U(dynamic_cast<ALIFGroupMessage&>(*g1.LIFGroupMessages().Get(1)).LogMessage), "ПРЕДУПРЕЖДЕНИЕ. w");
  const auto& g2 = dynamic_cast<ALIFGroup&>(*groups.Get(1));
  EXPECT_EQ(g2.LIFGroupMessages().Count(), 0) << "b.xml has no physical message";

  ALIFGroups evi;
  // Without a physical reader only the logical records count: everything falls into one group with
  // both files and the messages "before any group" and "w".
  FillLogicalFilesEVI(evi, lf, nullptr, llDECISION_MAKING);
  ASSERT_EQ(evi.Count(), 1);
  const auto& one = dynamic_cast<ALIFGroup&>(*evi.Get(0));
  EXPECT_EQ(one.LIFGroupFiles().Count(), 2);
  EXPECT_EQ(one.LIFGroupMessages().Count(), 2) << "group records are skipped, the rest kept";
}

// The file check concludes before the files are read: once the reading
// found a file broken, its "met" conclusion is shown in the catalogue's
// variant that says the requirements are not met; other messages, and the
// conclusion of files that read whole, stay as registered.
TEST_F(FillFixture, AFileCheckConclusionTurnsWhenTheFilesBrokeWhileRead) {
  const TReservedError& result = ReservedErrors.Items[errLOGICAL_INTEGRITY_FILES_RESULT_YES];
  // The catalogue text is UTF-8, so it is converted to the encoding of the log before it is
  // written as a message or expected as one.
  const auto variant = [&](int v) { return A(result.TextVariants[v].Text.c_str()); };
  const std::string group = Code(errLOGICAL_INTEGRITY_FILES_FILEGROUP);
  const std::string yes = Code(errLOGICAL_INTEGRITY_FILES_RESULT_YES);
  // 2LF: head, data set number, file, message; prefix 4 is a conclusion.
  WritePart(lptControlLogicalIntegrityFiles, Rec({"", group, "0", "6", "1", "", ""}) +
                                                 Rec({"", "509", "0", "1", "1", "", "x"}) +
                                                 Rec({"", yes, "0", "4", "1", "", variant(0)}) +
                                                 Rec({"", yes, "0", "4", "1", "", variant(1)}) +
                                                 Rec({"", yes, "0", "4", "1", "", variant(3)}));
  TLogger2Read_ControlLogicalIntegrityFiles lf;
  lf.Init(loi, op.DS[0].get(), &state);
  const std::string conclusion = A("ЗАКЛЮЧЕНИЕ. ");
  struct Case {
    bool esd, broke;
    std::vector<std::string> messages;
  };
  // When the files broke, variant 0 turns into 2 and variant 1 into 3, while 3 already says "not
  // met" and stays. The message "x" is the same in every case, as its code is not that of the
  // conclusion.
  const Case cases[] = {
      {false, false, {A("СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ. x"), conclusion + variant(0), conclusion + variant(1),
                      conclusion + variant(3)}},
      {false, true, {A("СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ. x"), conclusion + variant(2), conclusion + variant(3),
                     conclusion + variant(3)}},
      {true, true, {A("СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ. x"), conclusion + variant(2), conclusion + variant(3),
                    conclusion + variant(3)}},
  };
  for (const Case& c : cases) {
    // Names the running case in a failure message; the trace ends with each pass of the loop.
    SCOPED_TRACE(std::string(c.esd ? "ESD" : "EVI") + (c.broke ? ", broke" : ", whole"));
    ALIFGroups groups;
    if (c.esd)
      FillLogicalFilesESD(groups, lf, nullptr, llDECISION_MAKING, c.broke);
    else
      FillLogicalFilesEVI(groups, lf, nullptr, llDECISION_MAKING, c.broke);
    ASSERT_EQ(groups.Count(), 1);
    const auto& messages = dynamic_cast<ALIFGroup&>(*groups.Get(0)).LIFGroupMessages();
    std::vector<std::string> seen;
    for (int i = 0; i < messages.Count(); ++i)
      seen.push_back(dynamic_cast<ALIFGroupMessage&>(*messages.Get(i)).LogMessage);
    // Comparing the whole list also catches a lost, extra or reordered message.
    EXPECT_EQ(seen, c.messages);
  }
}

TEST_F(FillFixture, LogicalCheckSortsFindingsByKODataSetAndField) {
  // 4LI: head, data set, field, KO data set, KO field, message.
  WritePart(lptControlLogicalIntegrity,
            Rec({"10:00:00", "509", "0", "0", "ACCOUNTS", "F1", "KO", "K1", "one"}) +
                Rec({"10:00:01", "509", "0", "1", "ACCOUNTS", "F1", "KO", "K1", "two"}) +
                Rec({"10:00:02", "509", "0", "5", "ACCOUNTS", " F2 ", "KO2", "K2", "info"}) +
                Rec({"10:00:03", "509", "0", "2", "ACCOUNTS", "", "", "", "everyone"}) +
                Rec({"10:00:04", "615", "0", "0", "ACCOUNTS", "", "KO", "", " "}));
  TLogger2Read_ControlLogicalIntegrity li;
  li.Init(loi, "ACCOUNTS", state);
  // Init itself sets the flag on the protocol, before anything is filled.
  EXPECT_TRUE(state.Shown);

  ALIDSKOColl coll;
  // The fill sorts findings into entries that already exist, matched by DataSetKoID, so both are
  // added beforehand. The reference ko is used after the second add, so adding must not move
  // earlier entries.
  ALIDSKO& ko = coll.AddLIDSKO();
  ko.DataSetKoID = "KO";
  ALIDSKO& ko2 = coll.AddLIDSKO();
  ko2.DataSetKoID = "KO2";
  FillLogicalCheck(coll, li);

  EXPECT_TRUE(ko.ErrorExists);
  EXPECT_TRUE(ko.ErrorExistsN);
  // F1 has two findings but counts as one field.
  EXPECT_EQ(ko.ErrFieldsCount, 1);
  // Findings with and without a field are totalled together: "two" is the essential one, "one" and
  // the blank message are the 2 plain ones, and "everyone" is the warning.
  EXPECT_EQ(U(ko.ErrFieldsDetail()), "1 существенное несоответствие, 2 несоответствия, 1 предупреждение");
  ASSERT_EQ(ko.LIFieldErrorsColl().Count(), 1);
  const ALIFieldErrors& f1 = *ko.LIFieldErrorsColl().FindFieldErrorsByFieldId("F1");
  EXPECT_EQ(f1.FieldKOID, "K1");
  ASSERT_EQ(f1.FieldErrorColl().Count(), 2);
  const auto& second = dynamic_cast<ALIFieldError&>(*f1.FieldErrorColl().Get(1));
  EXPECT_EQ(second.TimeNow, "10:00:01");
  EXPECT_EQ(U(second.ErrPrefix), "СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ");
  // Findings without a field are kept apart from the field errors: "everyone", which names no KO
  // data set, and the blank message of KO.
  ASSERT_EQ(ko.LIErrorColl().Count(), 2);
  const auto& blank = dynamic_cast<ALIError&>(*ko.LIErrorColl().Get(1));
  EXPECT_EQ(blank.ErrCode, 615);
  EXPECT_EQ(U(blank.ErrMessage), ReservedErrorPlainText(*ReservedErrorOfCode(615)))
      << "a blank message takes the catalogue's text";

  // ko2 received only a warning and an information message, and neither sets this flag.
  EXPECT_FALSE(ko2.ErrorExistsN);
  EXPECT_EQ(U(ko2.ErrFieldsDetail()), "1 предупреждение, 1 информационное сообщение");
  EXPECT_EQ(ko2.LIErrorColl().Count(), 1) << "the message for every KO data set";
  EXPECT_EQ(ko2.LIFieldErrorsColl().Count(), 1);
}

// Each part tests one condition: the first is used and on disk, the second is on disk but marked
// unused, the third is used but has no file. Only the first may be returned.
TEST(ReportFaces, SessionLoggerGetsTheUsedAppendicesThatExist) {
  TTempFolder dir;
  AReportPartsColl parts;
  const std::string kept = dir.Path() + "/ProtocolDMP1.txt";
  WriteFileAtomic(kept, "x");
  parts.AddReportPart().FileName = kept;
  AReportPart& deleted = parts.AddReportPart();
  deleted.FileName = dir.Path() + "/ProtocolDMP2.txt";
  WriteFileAtomic(deleted.FileName, "x");
  deleted.IsNotUsed = true;
  parts.AddReportPart().FileName = dir.Path() + "/missing.txt";

  int saved = 0;
  TLogger2ReportsOfSession reports(
      [&](enumLogLevel level, const AReportPartsColl*& p) {
        // The parts are handed over by pointer, not copied, so the collection must live until Make
        // has finished with it.
        p = &parts;
        return std::string(level == llDECISION_MAKING ? "ProtocolDM.txt" : "other");
      },
      [&] { ++saved; });
  ILogger2Reports& face = reports;
  std::string main;
  std::vector<std::string> appendices;
  face.Make(llDECISION_MAKING, main, appendices);
  EXPECT_EQ(main, "ProtocolDM.txt");
  EXPECT_EQ(appendices, std::vector<std::string>{"ProtocolDMP1.txt"}) << "by name, without the folder";
  face.OutInfoSave();
  EXPECT_EQ(saved, 1);
}

TEST(ReportFaces, AnAppendixShowsTheIndexItsKindAndOperation) {
  TFakeLoggerOperation op{"U1"};
  TLogger2 logger;
  TLogger2OperInfo loi;
  loi.Init(&logger, &op);
  ADataSet ds;
  ds.LOI = &loi;
  AReportPart part;
  // face refers to part itself, so the fields set on part below are seen through it at once.
  IReportPartOfIndex& face = part;
  // Without a data set there is no operation to reach, and the answer is null rather than a
  // failure. Once ADS is set, the operation is found through the data set's LOI.
  EXPECT_EQ(face.Operation(), nullptr);
  part.ADS = &ds;
  part.PartKind = rpkPart3;
  EXPECT_EQ(face.Kind(), rpkPart3);
  EXPECT_EQ(face.Operation(), &op);
}

}  // namespace
}  // namespace zavek::testing
