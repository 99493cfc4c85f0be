// The integrity stages on the fixture CFG's run-time operation (external
// set KO_CL, data set CLIENTS, five field links) with the session logger
// started over it: what each file and unit registers into the operation's
// logger buffers, with which kind, level, prefix and text, and what the
// stages leave for the runner (Checked, FilesNotAvailable, the session stop,
// the operation's CanExec and the data sets' variants).
#include <gtest/gtest.h>

#include <memory>

#include "Common/strdll/StrDll.h"
#include "TestSupport.h"
#include "integrity/ControlIntegrity.h"
#include "logging/LoggerRunViews.h"
#include "logging/LoggingFakes.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDOVar.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "runtime/MDEOperationRig.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

using testing::CatalogueForTests;
using testing::SetKind;

// One log record decoded from a buffer, with its texts in UTF-8 so that they compare directly with
// the literals in the tests.
struct TRecord {
  char Part;  // 'P' physical, 'F' logical files, 'I' logical integrity
  TReservedErrorKind Kind;
  enumLogLevel Level;
  enumErrorMsgPrefix Prefix;
  std::string File;  // the file (physical, logical files) or the field (logical integrity)
  std::string Message;
};

// Loads the metadata, starts the logger over a view of its operations and lets a test run the
// stages on the first operation. The raw pointers are filled by SetUp and lead into objects
// reached through md, so they must not be used after md is gone. A test changes settings through
// these pointers, runs a stage and reads the new records with Records or Of.
struct ControlIntegrityTest : ::testing::Test {
  void SetUp() override {
    test::EnsureBufferLibrary();
    CatalogueForTests();
    // Every kind continues: the stages' findings never stop a test.
    for (size_t k = 0; k < ReservedErrors.Items.size(); ++k)
      SetKind(static_cast<TReservedErrorKind>(k), eclContinue, true);
    // The binding outlasts a single test, so it is made only if an earlier test has not done it. A
    // failed assertion here ends SetUp, and the test body is then not run.
    if (!CoverDllBound()) {
      ASSERT_TRUE(BindCoverDll());
    }
    md = test::LoadPreparedMetadata(TestDataPath("runtime/output.cfg"), Params);
    md->OperationModes().ErrorLimit = 0;
    md->SessionParams().ProtocolInformOn = true;
    md->SessionParams().ProtocolWarnOn = true;
    ops = dynamic_cast<TMDEOperations*>(md->OperationsExec());
    op = ops->Items(0);
    ko = op->DataSetsKO().Items(0);
    ds = op->DataSets().Items(0);
    // This is the starting variant. Tests about electronic documents set todESDasESD themselves,
    // since a finding can downgrade it to todESDasEVI.
    ds->SetTypeOperationData(todEVIasEVI);
    Setting = ko->DataSetKO()->FileSetting;
    ASSERT_NE(Setting, nullptr);
    Setting->PhysControl = fpcControlOn;
    Setting->LogicControl = flcControlOn;
    // With no mask and no name template, file names such as "f.txt" meet no naming rule unless a
    // test sets one.
    Setting->FileMask.clear();
    Setting->FileNameTmpl = fntNONE;
    // The logger gets only a plain pointer to the views, so they must be made before Start and
    // stay alive until Stop.
    views = std::make_unique<TLoggerOperationListView>(*ops);
    logger.SetTempFolder(Dir.Path());
    logger.Start(md.get(), views.get());
    logger.OperLogStart(&views->View(0), mcCOMPLETE_COMPOSITION);
  }
  void TearDown() override {
    // The stages object was made over the logger, so it goes first. Stop then runs while the
    // metadata and the views still exist, because the members are destroyed only after TearDown.
    FControl.reset();
    logger.Stop();
  }

  // A delivered file (written when data is given).
  TMDEFileInfo& File(const std::string& name, const char* data = "x") {
    // The new entry belongs to the external set's file list, and the caller gets a reference to
    // it. With null data only the attributes are filled, which describes a file that is not on
    // disk. The default text "x" gives the one-byte size the data sample test expects.
    TMDEFileInfo& fi = *ko->Files.Add();
    TMDEFileAttributes& a = *fi.Attrs();
    a.SetFullName(Dir.File(name));
    a.SetFileName(name);
    if (data) WriteFileAtomic(Dir.File(name), data);
    return fi;
  }
  TControlIntegrity& Control() {
    // Made on first use and kept for the whole test, so that questions asked after a stage, such
    // as FilesNotAvailable, see the state that stage left.
    if (!FControl) FControl = std::make_unique<TControlIntegrity>(logger, md.get(), GlobalStrDll(), SessionStop);
    return *FControl;
  }

  // What the stages registered since the last Forget, part by part.
  std::vector<TRecord> Records() const {
    std::vector<TRecord> out;
    TLogger2OperInfo& loi = *logger.LOIAct();
    // The parts are read in this fixed order, so the result is ordered by time only within a part.
    // An index into it is meaningful when the order inside one buffer is known.
    const std::pair<char, TBufferWriter*> parts[] = {
        {'P', loi.PLogWriteBuff_PI}, {'F', loi.PLogWriteBuff_LF}, {'I', loi.PLogWriteBuff_LI}};
    for (const auto& [part, w] : parts) {
      // Reading starts at the position stored by the last Forget, or at the buffer's start if
      // there was none. The length is an unsigned difference, so the write position must not move
      // back in between.
      const size_t from = Seen.count(part) ? Seen.at(part) : 0;
      const std::string text(w->FBuffer + from, static_cast<size_t>(w->FPosition) - from);
      for (const std::vector<std::string>& f : testing::Records(text)) {
        // The kind stays errNONE when no catalogue entry has the record's code; otherwise the
        // first entry with that code gives it.
        TRecord r{part, errNONE, llNONE, empNONE, {}, {}};
        const int32_t code = std::stoi(f.at(1));
        for (size_t k = 0; k < ReservedErrors.Items.size(); ++k)
          if (ReservedErrors.Items[k].ErrorCode == code) {
            r.Kind = static_cast<TReservedErrorKind>(k);
            break;
          }
        // Level and prefix are taken from a single digit: '3' becomes 3. A value of two digits
        // would be read by its first digit alone.
        r.Level = static_cast<enumLogLevel>(f.at(2).at(0) - '0');
        r.Prefix = static_cast<enumErrorMsgPrefix>(f.at(3).at(0) - '0');
        // The three buffers lay out their columns differently: the file or field is column 4 in
        // the physical part and 5 in the others, and the message is column 7, 6 or 8. A record too
        // short for a column gives an empty text instead of failing.
        const size_t file = part == 'P' ? 4 : 5, message = part == 'P' ? 7 : part == 'F' ? 6 : 8;
        r.File = f.size() > file ? Cp1251ToUtf8(f[file]) : std::string();
        r.Message = f.size() > message ? Cp1251ToUtf8(f[message]) : std::string();
        out.push_back(r);
      }
    }
    return out;
  }
  // Decodes the buffers anew at each call, so it also sees records added since the previous call,
  // and keeps their order.
  std::vector<TRecord> Of(TReservedErrorKind kind) const {
    std::vector<TRecord> out;
    for (const TRecord& r : Records())
      if (r.Kind == kind) out.push_back(r);
    return out;
  }
  // Only remembers how far each buffer has been written and leaves the content alone, since the
  // logger goes on appending to it. Table tests call it before each row so that a row sees its own
  // records only.
  void Forget() {
    TLogger2OperInfo& loi = *logger.LOIAct();
    Seen['P'] = static_cast<size_t>(loi.PLogWriteBuff_PI->FPosition);
    Seen['F'] = static_cast<size_t>(loi.PLogWriteBuff_LF->FPosition);
    Seen['I'] = static_cast<size_t>(loi.PLogWriteBuff_LI->FPosition);
  }

  TTempFolder Dir{"integrity"};
  // The run the metadata is loaded for; the stages read its work mode.
  test::TModeParams Params{apmZAVEKOLM};
  std::unique_ptr<TMDOMetadata> md;
  TMDEOperations* ops = nullptr;
  TMDEOperation* op = nullptr;
  TMDEDataSetKO* ko = nullptr;
  TMDEDataSet* ds = nullptr;
  TMDOFileSetting* Setting = nullptr;
  std::unique_ptr<TLoggerOperationListView> views;
  TLogger2 logger;
  // Handed to the stages object, which raises it to ask for the end of the session; nothing in the
  // fixture lowers it again.
  bool SessionStop = false;
  std::map<char, size_t> Seen;
  std::unique_ptr<TControlIntegrity> FControl;
};

// The values are compared position by position: a blank for equal characters, ^ for different
// ones, then the rest of the longer value as it is. For "AB12" and "AB13CD" that is three blanks
// for A, B and 1, a ^ for 2 against 3, then CD. Swapping the values gives the same mask, and equal
// values give blanks, not an empty text.
TEST(HashDifferenceMask, MarksDifferencesAndKeepsTheLongerTail) {
  struct Case {
    const char* stated;
    const char* computed;
    const char* mask;
  };
  const Case cases[] = {{"AB12", "AB13CD", "   ^CD"}, {"AB13CD", "AB12", "   ^CD"}, {"", "", ""}, {"AB", "AB", "  "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stated);
    EXPECT_EQ(TControlIntegrity::HashDifferenceMask(c.stated, c.computed), c.mask);
  }
}

// A confirmed file counts as identical even with "" stated and "AB13" computed, while two empty
// values without confirmation count as different. In the report mode the computed value is only
// stated, so "AB12" against "AB13" is no mismatch there.
TEST_F(ControlIntegrityTest, HashComparisonByModeAndConfirmation) {
  struct Case {
    const char* name;
    TAppMode mode;
    const char* entry;
    const char* calc;
    bool confirm;
    TReservedErrorKind kind;
    std::string message;
  };
  const Case cases[] = {
      {"differ", apmZAVEKOLM, "AB12", "AB13CD", false, errPHYSICAL_INTEGRITY_FILE_RESULT_NO,
       "Указанное в описи и вычисленное для файла значение хэш-функции не идентичны: \r\n\t\"AB12\" (в описи), "
       "\r\n\t\"AB13CD\" (результат вычисления)\r\n\t\"   ^CD\" (отличия)."},
      {"confirmed", apmZAVEKTORV, "", "AB13", true, errPHYSICAL_INTEGRITY_FILE_RESULT_YES,
       "Указанное в описи и вычисленное для файла значение хэш-функции идентичны: \r\n\t\"\" (в описи),\r\n\t\"AB13\" "
       "(результат вычисления)"},
      {"both empty", apmZAVEKOLM, "", "", false, errPHYSICAL_INTEGRITY_FILE_RESULT_NO,
       "Указанное в описи и вычисленное для файла значение хэш-функции не идентичны: \r\n\t\"\" (в описи), "
       "\r\n\t\"\" (результат вычисления)\r\n\t\"\" (отличия)."},
      {"report only", apmZAVEKKO, "AB12", "AB13", false, errPHYSICAL_INTEGRITY_FILE_RESULT_YES,
       "Значение хэш-функции (по алгоритму ГОСТ Р 34.11-2012, длина хэш-кода 256 бит) равно: \r\n\t\"AB13\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    // The list is emptied so that the row's file is the only one and exactly two records follow:
    // one without a kind and then the verdict.
    ko->Files.Init();
    Params.SetAppMode(c.mode);
    TMDEFileAttributes& a = *File("f.txt").Attrs();
    a.SetHashEntry(c.entry);
    a.SetHashCalc(c.calc);
    a.SetConfirm(c.confirm);
    Control().PhysicalIntegrityFiles(*op, nullptr);
    const std::vector<TRecord> records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Kind, errNONE);
    const TRecord& r = records[1];
    EXPECT_EQ(r.Kind, c.kind);
    EXPECT_EQ(r.Prefix, empZakluch);
    EXPECT_EQ(r.Message, c.message);
    // Checked tells that the comparison took place, not that it succeeded: it is also set for the
    // differing hashes and stays false in the report mode.
    EXPECT_EQ(a.Checked, c.mode != apmZAVEKKO);
    EXPECT_FALSE(Control().FilesNotAvailable());
  }
}

TEST_F(ControlIntegrityTest, UndeliveredUnreachableAndUnhashedFiles) {
  TMDEFileAttributes& notGiven = *File("given.txt").Attrs();
  // The file does exist on disk, so the finding can only come from this flag.
  notGiven.SetIsNotGive(true);
  TMDEFileAttributes& member = *File("in-archive.txt", nullptr).Attrs();
  // The sub folder is never created, so the archive that should hold this file is missing as well.
  member.ArchFullName = Dir.File("sub/gone.zip");
  member.UseArchExtrsManager = true;
  TMDEFileAttributes& missing = *File("missing.txt", nullptr).Attrs();
  md->SessionParams().ProtocolPIExist = false;
  Control().PhysicalIntegrityFiles(*op, nullptr);

  EXPECT_FALSE(notGiven.Checked);
  const auto notGive = Of(errPHYSICAL_INTEGRITY_FILE_ISNOTGIVE);
  ASSERT_EQ(notGive.size(), 1u);
  EXPECT_EQ(notGive[0].Message, "Указанный в операции файл не предоставлен.");
  const auto access = Of(errPHYSICAL_INTEGRITY_FILE_NOTACCESS);
  // Two records for each unreachable file, a general message and then a developer record with the
  // folder and the cause. Entries 0 and 1 belong to the archive member, 2 and 3 to the plain file;
  // the file that was not given adds none.
  ASSERT_EQ(access.size(), 4u);
  EXPECT_EQ(access[0].Message, "Недоступен предоставленный файл.");
  EXPECT_EQ(access[0].File, member.FullName());
  EXPECT_EQ(access[1].Level, llDEVELOPER);
  // For an archive member the folder named is the archive's, and the cause is the stage's own text
  // with code 0. The plain file below carries the system's code 2 and its text.
  EXPECT_EQ(access[1].Message, "Не удалось найти файл в папке \"" + Dir.File("sub/") + "\": 0 - \"Отсутствует файл архива\".");
  EXPECT_EQ(access[3].File, missing.FullName());
  EXPECT_EQ(access[3].Message, "Не удалось найти файл в папке \"" + Dir.Path() + "/\": 2 - \"No such file or directory\".");
  EXPECT_FALSE(missing.Checked);
  EXPECT_TRUE(Control().FilesNotAvailable());
  // Without hash values nothing else is registered.
  EXPECT_TRUE(Of(errPHYSICAL_INTEGRITY_FILE_RESULT_YES).empty());
  EXPECT_TRUE(Of(errPHYSICAL_INTEGRITY_FILE_RESULT_NO).empty());
}

TEST_F(ControlIntegrityTest, DataSampleListsEveryFileAndFindsTheClash) {
  File("A.txt");
  File("b.txt");
  File("a.dat");
  Control().LogicalIntegrityFiles(*op, nullptr);
  EXPECT_EQ(Of(errLOGICAL_INTEGRITY_FILES_FILEGROUP).size(), 1u);
  const auto info = Of(errLOGICAL_INTEGRITY_FILES_FILEINFO);
  ASSERT_EQ(info.size(), 3u);
  EXPECT_EQ(info[0].Message, "1. Файл \"A.txt\" (размер в байтах: 1).");
  EXPECT_EQ(info[2].Message, "3. Файл \"a.dat\" (размер в байтах: 1).");
  // "A.txt" and "a.dat" clash, so neither letter case nor the extension makes a name unique. The
  // clash is reported once for the sample, not once per file.
  const auto clash = Of(errLOGICAL_INTEGRITY_FILES_NOTUNIQUE);
  ASSERT_EQ(clash.size(), 1u);
  EXPECT_EQ(clash[0].Message, "Не обеспечена уникальность имен файлов выборки информации (набора записей).");
  // The .dat file has no admissible format: a finding, and it is dropped.
  EXPECT_EQ(Of(errLOGICAL_INTEGRITY_FILES_FORMAT).size(), 2u);
  EXPECT_FALSE(ko->Files[2]->Attrs()->Checked);
  // This kind also carries the negative conclusion, so the outcome has to be read from the text,
  // not from the kind.
  const auto result = Of(errLOGICAL_INTEGRITY_FILES_RESULT_YES);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].Message, "Требование к вариантам формата файлов выборки информации (набора записей) не соблюдены.");
}

TEST_F(ControlIntegrityTest, ElectronicDocumentNamesAgainstTheNamingRules) {
  struct Case {
    const char* name;
    TReservedErrorKind kind;  // errNONE: no name finding
    std::string message;
  };
  const Case cases[] = {
      {"LSOZ_1234_0001_F20200101_L20201231_C20210115_001.xml", errNONE, ""},
      {"LSOZ_1234_F20200101_L20201231_C20210115_001.xml", errLOGICAL_INTEGRITY_FILES_NAME_OS_CONT,
       "Указан неполный состав параметров в имени файла электронного документа (информации) (всего отсутствует 1), в "
       "том числе:\r\n\t- порядковый номер филиала поднадзорной организации."},
      {"LSOp_1234_0001_F20200101_L20201231_C20210115_001.xml", errLOGICAL_INTEGRITY_FILES_NAME_OS_CODE,
       "Указан не предусмотренный идентификатор файла электронного документа (информации)."},
  };
  Setting->FileNameTmpl = fntLSOZ;
  ds->SetTypeOperationData(todESDasESD);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    ko->Files.Init();
    // Set again for each row, because a finding in the previous row may have downgraded the data
    // set when its stage ended.
    ds->SetTypeOperationData(todESDasESD);
    File(c.name);
    Control().LogicalIntegrityFiles(*op, nullptr);
    // All three naming kinds are looked at in every row, so a row also proves that its fault is
    // not reported under another kind. The second name lacks only the branch number 0001, hence
    // one missing part; the third fails on its identifier LSOp.
    for (TReservedErrorKind k : {errLOGICAL_INTEGRITY_FILES_NAME_OS_CONT, errLOGICAL_INTEGRITY_FILES_NAME_OS_CODE,
                                 errLOGICAL_INTEGRITY_FILES_NAME_OS_FRMT}) {
      const auto found = Of(k);
      if (k != c.kind) {
        EXPECT_TRUE(found.empty()) << int(k);
        continue;
      }
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0].Message, c.message);
      EXPECT_EQ(found[0].Prefix, empNesootv);
    }
    const auto result = Of(errLOGICAL_INTEGRITY_FILES_RESULT_YES);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].Message.find(" не соблюдены") != std::string::npos, c.kind != errNONE);
  }
}

TEST_F(ControlIntegrityTest, AStagesFindingsAreWeighedByTheVariantTheDataSetHadWhenTheStageBegan) {
  // A text file of an electronic document downgrades its data set at once;
  // the format finding that follows would stop the operation for the
  // downgraded variant, but the agent weighs it by the variant before the
  // stage, and the data set takes the downgrade when the stage ends.
  TReservedError& format = logger.LAgent->ReservedErrorToChange(errLOGICAL_INTEGRITY_FILES_FORMAT);
  // The two levels pull apart on purpose: if the finding were weighed by the downgraded variant,
  // it would stop the operation and the call below would throw.
  format.Critical[todESDasESD].Level = eclContinue;
  format.Critical[todESDasEVI].Level = eclStopOper;
  ds->SetTypeOperationData(todESDasESD);
  File("doc.txt");
  EXPECT_NO_THROW(Control().LogicalIntegrityFiles(*op, nullptr));
  const auto found = Of(errLOGICAL_INTEGRITY_FILES_FORMAT);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Prefix, empNesootv) << "judged by the stage as the downgraded variant";
  EXPECT_EQ(ds->TypeOperationData(), todESDasEVI);
}

TEST_F(ControlIntegrityTest, FaultyMaskStopsTheSessionBeforeParsing) {
  Setting->FileMask = "KS_[0-9";  // an unclosed set
  // "KS_1.txt" does not follow this template, so the absence of naming findings below shows that
  // the check was skipped, not that the name passed.
  Setting->FileNameTmpl = fntLSOZ;
  File("KS_1.txt");
  Control().LogicalIntegrityFiles(*op, nullptr);
  const auto mask = Of(errLOGICAL_INTEGRITY_FILES_MASK_OS);
  ASSERT_EQ(mask.size(), 3u);
  EXPECT_EQ(mask[0].Level, llDECISION_MAKING);
  EXPECT_EQ(mask[1].Level, llSPECIFICATION);
  EXPECT_EQ(mask[2].Message, "Некорректное описание формата:\r\n\t\"KS_[0-9\".");
  // No naming-rule check after a faulty mask.
  EXPECT_TRUE(Of(errLOGICAL_INTEGRITY_FILES_NAME_OS_CONT).empty());
  // The stage returns normally and asks for the stop through this flag; the caller has to look at
  // it.
  EXPECT_TRUE(SessionStop);
  EXPECT_FALSE(Control().NameByMaskChecked());
  ASSERT_EQ(Of(errLOGICAL_INTEGRITY_FILES_RESULT_NO_MASK).size(), 1u);
}

TEST_F(ControlIntegrityTest, OneMandatoryMaskTakesBothCompanionFiles) {
  ds->SetTypeOperationData(todESDasESD);
  Setting->FileSettingsOB().LogicControl = flcControlOn;
  // Both sign1.bin and sign2.bin fit this mask, whatever the letter case, so two files are present
  // for two non-empty masks and CERT* is still unmatched. Counting files alone would miss that.
  // The empty mask demands nothing, which is why only one part is reported missing.
  Setting->FileSettingsOB().Add().FileMask = "SIGN*";
  Setting->FileSettingsOB().Add().FileMask = "";
  Setting->FileSettingsOB().Add().FileMask = "CERT*";
  TMDEFileInfo& main = File("doc.xml");
  for (const char* n : {"sign1.bin", "sign2.bin"}) {
    // The companion files are only listed and never written to disk; this check goes by their
    // names.
    TMDEFileAttributes& a = *main.FilesOB().Add()->Attrs();
    a.SetFullName(Dir.File(n));
    a.SetFileName(n);
  }
  Control().LogicalIntegrityFiles(*op, nullptr);
  const auto names = Of(errLOGICAL_INTEGRITY_FILES_NAME_OB);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[1].Message, "Не найдено имя обязательного файла, соответствующее описанию формата:\r\n\t\"CERT*\".");
  EXPECT_EQ(names[2].Message,
            "Не соответствует имени обязательного файла ни одно из перечисленных описаний форматов: \r\n\t1. \"CERT*\".");
  const auto content = Of(errLOGICAL_INTEGRITY_FILES_CONTENT_OB);
  ASSERT_EQ(content.size(), 1u);
  EXPECT_EQ(content[0].Message,
            "В составе электронного документа (информации) нет всех обязательных составляющих (отсутствует 1).");
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// Each row rewrites the types and formats at both ends of one link and checks the verdict. A
// number cannot become a date, but a date can become a date-time. The two precision rows differ
// only in WidthRec.n: with dimensions 4 and 2, the value 1 loses precision and 2 does not.
TEST_F(ControlIntegrityTest, FieldLinksTypesAndPrecision) {
  struct Case {
    const char* name;
    enumTypeField ko, ds;
    int32_t koDim, dsDim, widthN;
    TReservedErrorKind kind;  // errNONE: no finding
    std::string developer;    // its start
  };
  const Case cases[] = {
      {"number to date", tfINT, tfDATE, -999, -999, 0, errLOGICAL_INTEGRITY_TYPES_CONVERT,
       "Отсутствует способ преобразования типа \"число\" в тип \"дата.\""},
      {"date to date-time", tfDATE, tfDATETIME, -999, -999, 0, errNONE, ""},
      {"precision lost", tfREAL, tfREAL, 4, 2, 1, errLOGICAL_INTEGRITY_PRECISION_LOST,
       "Отсутствует возможность без искажения выполнить преобразование формата \""},
      {"precision kept", tfREAL, tfREAL, 4, 2, 2, errNONE, ""},
  };
  // The report mode compares no file formats; constant links compare no notes.
  Params.SetAppMode(apmZAVEKKO);
  for (int32_t i = 0; i < op->FieldLinks().Count(); ++i) op->FieldLinks().Items(i)->FieldDS->LinkIsConst = true;
  // The first link: KO_CL.F1 to CLIENTS.ID.
  TMDODatasetField& dsField = *md->Datasets().Items(0)->Fields().FieldByID("ID");
  TMDODatasetKOField& koField = *md->DatasetsKO().Items(0)->Fields().FieldByID("F1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    // A finding switches the operation off and downgrades the data set, so both are restored
    // before each row; otherwise a row without findings would inherit the previous verdict.
    op->SetCanExec(true);
    ds->SetTypeOperationData(todESDasESD);
    dsField.TypeField = c.ds;
    dsField.Dimension = c.dsDim;
    koField.TypeField = c.ko;
    koField.Dimension = c.koDim;
    koField.WidthRec.n = c.widthN;
    Control().LogicalIntegrity(*op);
    if (c.kind == errNONE) {
      // A stage without findings writes nothing at all, not even a heading.
      EXPECT_TRUE(Records().empty());
      EXPECT_TRUE(op->CanExec());
      EXPECT_EQ(ds->TypeOperationData(), todESDasESD);
      continue;
    }
    const std::vector<TRecord> found = Of(c.kind);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Prefix, empNesootvS);
    EXPECT_EQ(found[0].File, "ID");
    EXPECT_EQ(found[1].Level, llDEVELOPER);
    EXPECT_EQ(found[1].Message.rfind(c.developer, 0), 0u) << found[1].Message;
    EXPECT_FALSE(op->CanExec());
    EXPECT_EQ(ds->TypeOperationData(), todESDasEVI) << "the verdict reaches the run-time data set";
  }
}

TEST_F(ControlIntegrityTest, ObligatoryFieldWithoutLinkOrVariableSwitchesTheOperationOff) {
  Params.SetAppMode(apmZAVEKKO);
  for (int32_t i = 0; i < op->FieldLinks().Count(); ++i) op->FieldLinks().Items(i)->FieldDS->LinkIsConst = true;
  // Two obligatory fields no link feeds: INDB stays unassigned, NOWHERE is
  // assigned by the data set's variable "$NOWHERE", made run-time as the
  // preparation makes the data set's variables.
  TMDODataset& model = *ds->DataSet;
  // Forbidding the empty value is what makes a field obligatory here.
  model.Fields().FieldByID("INDB")->EmptyValue = false;
  model.Fields().FieldByID("NOWHERE")->EmptyValue = false;
  TMDOVar& assigning = *model.Vars().Add();
  assigning.Id = "$NOWHERE";
  assigning.VarKind = vkVarExpression;
  assigning.Expression = "NAME";
  // The variable is added after the metadata was prepared, so the model's list has to be prepared
  // again before the run-time list is built from it.
  model.Vars().Prep();
  ds->Vars.PrepBy(model.Vars(), *ds->Context);
  ASSERT_NE(ds->Vars.VarByID("$NOWHERE"), nullptr);
  Control().LogicalIntegrity(*op);
  const auto found = Of(errLOGICAL_INTEGRITY_FIELD_OBLIGATORY_NOT_ASSIGNED);
  // The single finding is for INDB. NOWHERE is just as obligatory and has no link either, so its
  // variable alone keeps it out of the log.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].File, "INDB");
  EXPECT_EQ(found[0].Message, "Обязательный параметр не предоставлен.");
  EXPECT_FALSE(op->CanExec());
}

// A link to a data set that does not exist is a broken description, not a finding about the data:
// the stage throws instead of logging. The text starts with the stage's general failure line and
// then names the cause with the unknown identifier.
TEST_F(ControlIntegrityTest, UnknownDataSetOfALinkFailsTheStage) {
  TMDOOperation& model = *md->Operations().Items(0);
  model.TypeOperation = toJOIN;
  TMDOFieldKeyLink& key = *model.FieldKeyLinks().Add();
  key.DatasetKO1Id = "KO_CL";
  key.DatasetKO1FieldId = "F1";
  op->FieldLinks().Items(0)->FieldLink->DatasetId = "NONE";
  EXPECT_EQ(ErrorOf([&] { Control().LogicalIntegrity(*op); }),
            "Сбой выполнения контроля логической целостности описаний электронной информации.\r\nНе найден связанный с "
            "операцией ЗНД с идентификатором \"NONE\".");
}

}  // namespace
}  // namespace zavek
