// The first two integrity stages over a recording registration agent: what
// each file and unit registers, with which kind, level, prefix and text, and
// what the stages leave for the runner (Checked, FilesNotAvailable, the
// session stop).
#include <gtest/gtest.h>

#include <memory>

#include "Common/strdll/StrDll.h"
#include "TestSupport.h"
#include "integrity/ControlIntegrity.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDOFileSettings.h"
#include "platform/FileIO.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

struct TRecord {
  char Part;  // 'P' physical, 'F' logical files, 'I' logical integrity
  TReservedErrorKind Kind;
  enumLogLevel Level;
  enumErrorMsgPrefix Prefix;
  bool Critical;
  std::string File;
  std::string Message;
  int32_t StatIndex;
};

class TRecordingRegistrar : public IIntegrityRegistrar {
 public:
  void AddError_PI(const TIntegrityPIFinding& F) override {
    Records.push_back({'P', F.ErrorKind, F.LogLevel, F.MsgPrfx, F.CriticalApply, std::string(F.FileName),
                       std::string(F.ErrMessage), OperationStat});
  }
  void AddError_LF(const TIntegrityLFFinding& F) override {
    Records.push_back({'F', F.ErrorKind, F.LogLevel, F.MsgPrfx, F.CriticalApply, std::string(F.FileName),
                       std::string(F.ErrMessage), F.DataSet.StatIndex});
  }
  void AddError_LI(const TIntegrityLIFinding& F) override {
    Records.push_back({'I', F.ErrorKind, F.LogLevel, F.MsgPrfx, F.CriticalApply, std::string(F.FieldID),
                       std::string(F.ErrMessage), F.DataSet.StatIndex});
  }
  int64_t ErrorCountLogPartPrefixes(int32_t statIndex, const std::vector<TLogger2PartType>& parts,
                                    const std::vector<enumErrorMsgPrefix>& prefixes) override {
    int64_t n = 0;
    for (const TRecord& r : Records) {
      const TLogger2PartType part = r.Part == 'P' ? lptControlPhysicalIntegrityFiles : lptControlLogicalIntegrityFiles;
      if (r.StatIndex == statIndex && r.Level == llDECISION_MAKING &&
          std::find(parts.begin(), parts.end(), part) != parts.end() &&
          std::find(prefixes.begin(), prefixes.end(), r.Prefix) != prefixes.end())
        ++n;
    }
    return n;
  }
  void SetStageTime(TStageTime, bool) override {}

  std::vector<TRecord> Of(TReservedErrorKind kind) const {
    std::vector<TRecord> out;
    for (const TRecord& r : Records)
      if (r.Kind == kind) out.push_back(r);
    return out;
  }
  std::vector<TRecord> Records;
  int32_t OperationStat = 100;
};

struct ControlIntegrityTest : ::testing::Test {
  static void SetUpTestSuite() {
    BuildReservedErrors(ReservedErrors.Items);
    if (!CoverDllBound()) {
      ASSERT_TRUE(BindCoverDll());
    }
  }
  ControlIntegrityTest() : Setting(nullptr) {
    Setting.PhysControl = fpcControlOn;
    Setting.LogicControl = flcControlOn;
    GetAppParams().SetAppMode(apmZAVEKOLM);
    Op.StatIndex = Registrar.OperationStat;
    Op.DataSets.push_back({"DS1", "Набор", todEVIasEVI, 1, nullptr, {}, {}});
    Op.DataSetsKO.push_back({"KO1", "Расшифровка", &Setting, {}, nullptr});
  }
  ~ControlIntegrityTest() override { GetAppParams().SetAppMode(apmZAVEKKO); }

  // A delivered file (written when data is given).
  TMDEFileInfo& File(const std::string& name, const char* data = "x") {
    Infos.push_back(std::make_unique<TMDEFileInfo>());
    TMDEFileAttributes& a = *Infos.back()->Attrs();
    a.SetFullName(Dir.File(name));
    a.SetFileName(name);
    if (data) WriteFileAtomic(Dir.File(name), data);
    Op.DataSetsKO[0].Files.push_back(Infos.back().get());
    return *Infos.back();
  }
  TControlIntegrity& Control() {
    if (!FControl) FControl = std::make_unique<TControlIntegrity>(Registrar, Session, GlobalStrDll(), SessionStop);
    return *FControl;
  }

  TTempFolder Dir;
  TMDOFileSetting Setting;
  TIntegrityOperation Op;
  TIntegritySession Session;
  TRecordingRegistrar Registrar;
  bool SessionStop = false;
  std::vector<std::unique_ptr<TMDEFileInfo>> Infos;
  std::unique_ptr<TControlIntegrity> FControl;
};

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
    Registrar.Records.clear();
    Op.DataSetsKO[0].Files.clear();
    GetAppParams().SetAppMode(c.mode);
    TMDEFileAttributes& a = *File("f.txt").Attrs();
    a.SetHashEntry(c.entry);
    a.SetHashCalc(c.calc);
    a.SetConfirm(c.confirm);
    Control().PhysicalIntegrityFiles(Op, nullptr);
    ASSERT_EQ(Registrar.Records.size(), 2u);
    EXPECT_EQ(Registrar.Records[0].Kind, errNONE);
    const TRecord& r = Registrar.Records[1];
    EXPECT_EQ(r.Kind, c.kind);
    EXPECT_EQ(r.Prefix, empZakluch);
    EXPECT_EQ(r.Message, c.message);
    EXPECT_EQ(a.Checked, c.mode != apmZAVEKKO);
    EXPECT_FALSE(Control().FilesNotAvailable());
  }
}

TEST_F(ControlIntegrityTest, UndeliveredUnreachableAndUnhashedFiles) {
  TMDEFileAttributes& notGiven = *File("given.txt").Attrs();
  notGiven.SetIsNotGive(true);
  TMDEFileAttributes& member = *File("in-archive.txt", nullptr).Attrs();
  member.ArchFullName = Dir.File("sub/gone.zip");
  member.UseArchExtrsManager = true;
  TMDEFileAttributes& missing = *File("missing.txt", nullptr).Attrs();
  Session.ProtocolPIExist = false;
  Control().PhysicalIntegrityFiles(Op, nullptr);

  EXPECT_FALSE(notGiven.Checked);
  const auto notGive = Registrar.Of(errPHYSICAL_INTEGRITY_FILE_ISNOTGIVE);
  ASSERT_EQ(notGive.size(), 1u);
  EXPECT_EQ(notGive[0].Message, "Указанный в операции файл не предоставлен.");
  const auto access = Registrar.Of(errPHYSICAL_INTEGRITY_FILE_NOTACCESS);
  ASSERT_EQ(access.size(), 4u);
  EXPECT_EQ(access[0].Message, "Недоступен предоставленный файл.");
  EXPECT_EQ(access[0].File, member.FullName());
  EXPECT_EQ(access[1].Level, llDEVELOPER);
  EXPECT_EQ(access[1].Message, "Не удалось найти файл в папке \"" + Dir.File("sub/") + "\": 0 - \"Отсутствует файл архива\".");
  EXPECT_EQ(access[3].File, missing.FullName());
  EXPECT_EQ(access[3].Message, "Не удалось найти файл в папке \"" + Dir.Path() + "/\": 2 - \"No such file or directory\".");
  EXPECT_FALSE(missing.Checked);
  EXPECT_TRUE(Control().FilesNotAvailable());
  // Without hash values nothing else is registered.
  EXPECT_TRUE(Registrar.Of(errPHYSICAL_INTEGRITY_FILE_RESULT_YES).empty());
  EXPECT_TRUE(Registrar.Of(errPHYSICAL_INTEGRITY_FILE_RESULT_NO).empty());
}

TEST_F(ControlIntegrityTest, DataSampleListsEveryFileAndFindsTheClash) {
  File("A.txt");
  File("b.txt");
  File("a.dat");
  Control().LogicalIntegrityFiles(Op, nullptr);
  EXPECT_EQ(Registrar.Of(errLOGICAL_INTEGRITY_FILES_FILEGROUP).size(), 1u);
  const auto info = Registrar.Of(errLOGICAL_INTEGRITY_FILES_FILEINFO);
  ASSERT_EQ(info.size(), 3u);
  EXPECT_EQ(info[0].Message, "1. Файл \"A.txt\" (размер в байтах: 1).");
  EXPECT_EQ(info[2].Message, "3. Файл \"a.dat\" (размер в байтах: 1).");
  const auto clash = Registrar.Of(errLOGICAL_INTEGRITY_FILES_NOTUNIQUE);
  ASSERT_EQ(clash.size(), 1u);
  EXPECT_EQ(clash[0].Message, "Не обеспечена уникальность имен файлов выборки информации (набора записей).");
  // The .dat file has no admissible format: a finding, and it is dropped.
  EXPECT_EQ(Registrar.Of(errLOGICAL_INTEGRITY_FILES_FORMAT).size(), 2u);
  EXPECT_FALSE(Infos[2]->Attrs()->Checked);
  const auto result = Registrar.Of(errLOGICAL_INTEGRITY_FILES_RESULT_YES);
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
  Setting.FileNameTmpl = fntLSOZ;
  Op.DataSets[0].TypeOperationData = todESDasESD;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Registrar.Records.clear();
    Op.DataSetsKO[0].Files.clear();
    File(c.name);
    Control().LogicalIntegrityFiles(Op, nullptr);
    for (TReservedErrorKind k : {errLOGICAL_INTEGRITY_FILES_NAME_OS_CONT, errLOGICAL_INTEGRITY_FILES_NAME_OS_CODE,
                                 errLOGICAL_INTEGRITY_FILES_NAME_OS_FRMT}) {
      const auto found = Registrar.Of(k);
      if (k != c.kind) {
        EXPECT_TRUE(found.empty()) << int(k);
        continue;
      }
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0].Message, c.message);
      EXPECT_EQ(found[0].Prefix, empNesootv);
    }
    const auto result = Registrar.Of(errLOGICAL_INTEGRITY_FILES_RESULT_YES);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].Message.find(" не соблюдены") != std::string::npos, c.kind != errNONE);
  }
}

TEST_F(ControlIntegrityTest, FaultyMaskStopsTheSessionBeforeParsing) {
  Setting.FileMask = "KS_[0-9";  // an unclosed set
  Setting.FileNameTmpl = fntLSOZ;
  File("KS_1.txt");
  Control().LogicalIntegrityFiles(Op, nullptr);
  const auto mask = Registrar.Of(errLOGICAL_INTEGRITY_FILES_MASK_OS);
  ASSERT_EQ(mask.size(), 3u);
  EXPECT_EQ(mask[0].Level, llDECISION_MAKING);
  EXPECT_EQ(mask[1].Level, llSPECIFICATION);
  EXPECT_EQ(mask[2].Message, "Некорректное описание формата:\r\n\t\"KS_[0-9\".");
  // No naming-rule check after a faulty mask.
  EXPECT_TRUE(Registrar.Of(errLOGICAL_INTEGRITY_FILES_NAME_OS_CONT).empty());
  EXPECT_TRUE(SessionStop);
  EXPECT_FALSE(Control().NameByMaskChecked());
  ASSERT_EQ(Registrar.Of(errLOGICAL_INTEGRITY_FILES_RESULT_NO_MASK).size(), 1u);
}

TEST_F(ControlIntegrityTest, OneMandatoryMaskTakesBothCompanionFiles) {
  Op.DataSets[0].TypeOperationData = todESDasESD;
  Setting.FileSettingsOB().LogicControl = flcControlOn;
  Setting.FileSettingsOB().Add().FileMask = "SIGN*";
  Setting.FileSettingsOB().Add().FileMask = "";
  Setting.FileSettingsOB().Add().FileMask = "CERT*";
  TMDEFileInfo& main = File("doc.xml");
  for (const char* n : {"sign1.bin", "sign2.bin"}) {
    TMDEFileAttributes& a = *main.FilesOB().Add()->Attrs();
    a.SetFullName(Dir.File(n));
    a.SetFileName(n);
  }
  Control().LogicalIntegrityFiles(Op, nullptr);
  const auto names = Registrar.Of(errLOGICAL_INTEGRITY_FILES_NAME_OB);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[1].Message, "Не найдено имя обязательного файла, соответствующее описанию формата:\r\n\t\"CERT*\".");
  EXPECT_EQ(names[2].Message,
            "Не соответствует имени обязательного файла ни одно из перечисленных описаний форматов: \r\n\t1. \"CERT*\".");
  const auto content = Registrar.Of(errLOGICAL_INTEGRITY_FILES_CONTENT_OB);
  ASSERT_EQ(content.size(), 1u);
  EXPECT_EQ(content[0].Message,
            "В составе электронного документа (информации) нет всех обязательных составляющих (отсутствует 1).");
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

TEST_F(ControlIntegrityTest, FieldLinksTypesAndPrecision) {
  struct Case {
    const char* name;
    enumTypeField ko, ds;
    int32_t koDim, dsDim, widthN;
    TReservedErrorKind kind;  // errNONE: no finding
    std::string developer;
  };
  const Case cases[] = {
      {"number to date", tfINT, tfDATE, -999, -999, 0, errLOGICAL_INTEGRITY_TYPES_CONVERT,
       "Отсутствует способ преобразования типа \"число\" в тип \"дата.\""},
      {"date to date-time", tfDATE, tfDATETIME, -999, -999, 0, errNONE, ""},
      {"precision lost", tfREAL, tfREAL, 4, 2, 1, errLOGICAL_INTEGRITY_PRECISION_LOST,
       "Отсутствует возможность без искажения выполнить преобразование формата \"ko\" в формат \"ds.\""},
      {"precision kept", tfREAL, tfREAL, 4, 2, 2, errNONE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Registrar.Records.clear();
    TIntegrityOperation op;
    op.DataSets.push_back({"DS1", "Набор", todESDasESD, 1, nullptr, {}, {}});
    const TIntegrityField ds{"F1", c.ds, c.dsDim, true, "ds"};
    const TIntegrityKOField ko{"K1", c.ko, c.koDim, c.widthN, "ko"};
    op.FieldLinks.push_back({"DS1", "F1", "KO1", "K1", "", &ds, true, &ko, false});
    Control().LogicalIntegrity(op);
    if (c.kind == errNONE) {
      EXPECT_TRUE(Registrar.Records.empty());
      EXPECT_TRUE(op.CanExec);
      EXPECT_EQ(op.DataSets[0].TypeOperationData, todESDasESD);
      continue;
    }
    ASSERT_EQ(Registrar.Records.size(), 2u);
    EXPECT_EQ(Registrar.Records[0].Kind, c.kind);
    EXPECT_EQ(Registrar.Records[0].Prefix, empNesootvS);
    EXPECT_FALSE(Registrar.Records[0].Critical);
    EXPECT_EQ(Registrar.Records[1].Level, llDEVELOPER);
    EXPECT_EQ(Registrar.Records[1].Message, c.developer);
    EXPECT_FALSE(op.CanExec);
    EXPECT_EQ(op.DataSets[0].TypeOperationData, todESDasEVI);
  }
}

TEST_F(ControlIntegrityTest, ObligatoryFieldWithoutLinkOrVariableSwitchesTheOperationOff) {
  TIntegrityOperation op;
  op.DataSets.push_back({"DS1", "Набор", todEVIasEVI, 1, nullptr, {}, {"$F2"}});
  op.DataSets[0].Fields = {{"F1", tfSTRING, -999, false, ""}, {"F2", tfSTRING, -999, false, ""},
                           {"F3", tfSTRING, -999, true, ""}};
  Control().LogicalIntegrity(op);
  const auto found = Registrar.Of(errLOGICAL_INTEGRITY_FIELD_OBLIGATORY_NOT_ASSIGNED);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].File, "F1");
  EXPECT_EQ(found[0].Message, "Обязательный параметр не предоставлен.");
  EXPECT_FALSE(op.CanExec);
}

TEST_F(ControlIntegrityTest, UnknownDataSetOfALinkFailsTheStage) {
  TIntegrityOperation op;
  op.IsJoin = true;
  op.FieldKeyLinks = {{"KO1", "K1"}};
  op.FieldLinks.push_back({"NONE", "F1", "KO1", "K1", "", nullptr, false, nullptr, false});
  EXPECT_EQ(ErrorOf([&] { Control().LogicalIntegrity(op); }),
            "Сбой выполнения контроля логической целостности описаний электронной информации.\r\nНе найден связанный с "
            "операцией ЗНД с идентификатором \"NONE\".");
}

}  // namespace
}  // namespace zavek
