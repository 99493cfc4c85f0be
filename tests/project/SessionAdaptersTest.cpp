// The project's session services over real sessions and real run-time
// operations: the integrity stages registering through the session logger,
// and the facade's presentation variants, hash sums and hash listings.
#include <gtest/gtest.h>

#include <filesystem>

#include "Common/system/Base64FileList.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/cfg/MetadataRunSeams.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOOperationModes.h"
#include "platform/Seam.h"
#include "project/sessionside/SessionAdapters.h"
#include "project/sessionside/SessionFacade.h"
#include "project/sessionside/SessionIntegrity.h"
#include "runtime/MDEIndex.h"
#include "session/SessionFakes.h"

namespace zavek::testing {
namespace {

namespace fs = std::filesystem;

// The logger files as the protocols would read them: every file of the
// folder, 8-bit, taken when the first protocol is made (the logger removes
// them when it stops).
class TLoggerFilesSnapshot final : public ILogger2Reports {
 public:
  // Taken is held by reference and has to outlive this object; the fixture passes its own string,
  // which the tests read after the session.
  TLoggerFilesSnapshot(std::string Folder, std::string& Taken) : FFolder(std::move(Folder)), FTaken(Taken) {}
  void Make(enumLogLevel, std::string&, std::vector<std::string>&) override {
    // Several protocols may be made in one session, and text that is already there is kept. The
    // folder is walked in no fixed order, so tests can look for fragments in the text but not for
    // their sequence.
    if (!FTaken.empty()) return;
    for (const auto& e : fs::directory_iterator(FFolder))
      if (e.is_regular_file()) FTaken += ReadWholeFile(e.path().string());
  }
  void OutInfoSave() override {}

 private:
  std::string FFolder;
  std::string& FTaken;
};

// Runs a silent session over the prepared conv.cfg with the real integrity stages and facade
// plugged into the services. A test first changes the settings and delivers files, then calls
// Run() and looks at the returned log, the logger files in records and the state of the operation.
// The integrity and facade objects hold a pointer to the logger, so the logger is declared before
// them and destroyed after them.
class SessionAdapters : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareSilentSession(dir, logger, folders);
    GetAppParams().ExecAUTO = true;
    const std::string cfg = TestDataPath("session/conv.cfg");
    // The operations that Op(), KO() and Setting() reach come from this metadata, so it has to be
    // set before any of them is used.
    tambrix.SetMetadata(test::LoadPreparedMetadata(cfg, tambrix.RunParams()));
    tambrix.SetFileNameLoaded(cfg);
    services.RunKinds = nullptr;
    // The services point at the fixture's own objects, which lets a test question integrity and
    // facade directly once the session is over.
    services.Integrity = &integrity;
    services.Facade = &facade;
    // The usual protocols are replaced by the snapshot, which copies the logger files from the L2
    // folder into records while they still exist.
    services.ReportsNew = [this](TLogger2&, const std::string&) {
      return std::make_unique<TLoggerFilesSnapshot>(dir.File("L2"), records);
    };
  }
  // Both parameters belong to the program and not to the fixture; the values read when the fixture
  // was constructed are put back, so a test may change them freely.
  void TearDown() override {
    GetAppParams().ExecAUTO = savedAuto;
    GetAppParams().LogUndepSave = savedUndep;
  }

  // Reaches the first operation without any check: the loaded metadata must hold at least one, and
  // its run-time list must be a TMDEOperations.
  TMDEOperation& Op() { return *dynamic_cast<TMDEOperations*>(tambrix.Metadata()->OperationsExec())->Items(0); }
  TMDEDataSetKO& KO() { return *Op().DataSetsKO().Items(0); }
  TMDOFileSetting& Setting() { return *KO().DataSetKO()->FileSetting; }
  // A file of the external set; Content null leaves it undelivered on disk.
  TMDEFileInfo& Deliver(const std::string& name, const char* content) {
    const std::string path = dir.File(name);
    // With null content nothing is written, yet the file is still registered below under its full
    // path with size 0. That is how a test gets a file that is listed but missing on disk.
    if (content) WriteFileAtomic(path, content);
    TMDEFileInfo* f = KO().Files.Add();
    f->Attrs()->SetFullName(path);
    f->Attrs()->SetFileName(name);
    f->Attrs()->FileSize = content ? static_cast<int64_t>(fs::file_size(path)) : 0;
    return *f;
  }
  std::string Run() {
    // The facade stays bound for the whole session and is released on return, after the run object
    // has gone. Tests that call the facade outside Run() have to bind it themselves.
    TSessionFacadeScope bound(facade, tambrix);
    TTestRun run(services, &logger, folders.Choice());
    return RunSilentSession(tambrix, run, result);
  }

  TParamsScope params;
  bool savedAuto = GetAppParams().ExecAUTO;
  bool savedUndep = GetAppParams().LogUndepSave;
  TRunFolders folders;
  TTempFolder dir{"adapters"};
  TMetadataTAMBRIX tambrix{GetAppParams()};
  TLogger2 logger;
  TSessionIntegrity integrity{&logger};
  TSessionFacade facade{&logger};
  std::string records;  // the logger files of the session
  TSessionServices services = SessionServicesDefaults();
  bool result = false;
};

// Two runs in one process, each with the project's adapters of its own: the
// session one run starts binds that run's facade alone, and what its
// integrity stages find stays with its run.
TEST_F(SessionAdapters, EachRunBindsItsOwnFacadeAndKeepsItsOwnStagesFindings) {
  Setting().PhysControl = fpcControlOn;
  // A listed file that is not on disk gives the integrity stage of run a something to find.
  Deliver("CL_1.TXT", nullptr);
  TTestRun a(services, &logger, folders.Choice()), b(services, &logger, folders.Choice());
  InstallProjectSessionServices(a);
  InstallProjectSessionServices(b);
  ASSERT_NE(ProjectSessionFacade(a), nullptr);
  ASSERT_NE(ProjectSessionFacade(b), nullptr);
  EXPECT_NE(ProjectSessionFacade(a), ProjectSessionFacade(b));
  EXPECT_NE(a.Services().Integrity, b.Services().Integrity);
  TMetadataTAMBRIX other{GetAppParams()};
  // Run b's facade is bound to other metadata by hand, so a session of run a that touched the
  // wrong facade would change this binding.
  TSessionFacadeScope boundB(ProjectSessionFacade(b), other);
  TMetadataTAMBRIX* boundInA = nullptr;
  TMetadataTAMBRIX* boundInB = nullptr;
  const auto silentShow = a.Services().SilentShowNew;
  // The service is wrapped to look at both bindings in the middle of the session, since run a's
  // facade is unbound again by the time StartBoundSession returns. The earlier function is still
  // called, so the session goes on as before.
  a.Services().SilentShowNew = [&] {
    boundInA = ProjectSessionFacade(a)->Bound();
    boundInB = ProjectSessionFacade(b)->Bound();
    return silentShow();
  };
  EXPECT_TRUE(StartBoundSession(tambrix, true, nullptr, a));
  EXPECT_EQ(boundInA, &tambrix);
  EXPECT_EQ(boundInB, &other) << "the other run's session keeps its facade";
  EXPECT_EQ(ProjectSessionFacade(a)->Bound(), nullptr) << "unbound after the session";
  EXPECT_EQ(ProjectSessionFacade(b)->Bound(), &other);
  // Only run a had a session, so the missing file is known to its integrity object and not to that
  // of run b.
  EXPECT_TRUE(a.Services().Integrity->FilesNotAvailable());
  EXPECT_FALSE(b.Services().Integrity->FilesNotAvailable());
}

TEST_F(SessionAdapters, PhysicalIntegrityFindsAMissingFileAndSwitchesTheOperationOff) {
  Setting().PhysControl = fpcControlOn;
  Deliver("CL_1.TXT", "1|Иванов|x|1.00|01.01.2020\r\n");
  Deliver("CL_2.TXT", nullptr);
  const std::string log = Run();

  // Two files are listed and only CL_1.TXT exists: 2 checked, 1 passed, 1 failed.
  EXPECT_TRUE(Contains(log, "Всего проверено файлов: 2. Количество файлов, прошедших контроль физической "
                            "целостности: 1. Количество файлов, не прошедших контроль физической целостности: 1"))
      << log;
  EXPECT_TRUE(Contains(log, "Не прошедших физический контроль файлов: 1 из 2.")) << log;
  EXPECT_TRUE(integrity.FilesNotAvailable());
  EXPECT_FALSE(Op().CanExec()) << "an operation with a missing file is not run";
  EXPECT_FALSE(Contains(log, "Операция КОНВ")) << log;
  // Registered through the session logger, in its 8-bit files.
  EXPECT_TRUE(Contains(records, Utf8ToCp1251("Недоступен предоставленный файл.")))
      << Cp1251ToUtf8(records);
  // The record must name the missing file by its full path, not just report that some file is
  // unavailable.
  EXPECT_TRUE(Contains(records, dir.File("CL_2.TXT")));
}

TEST_F(SessionAdapters, DeliveredFilesPassEveryStageAndTheOperationRuns) {
  Setting().PhysControl = fpcControlOn;
  Setting().LogicControl = flcControlOn;
  Deliver("CL_1.TXT", "1|Иванов|x|1.00|01.01.2020\r\n");
  const std::string log = Run();

  EXPECT_TRUE(Contains(log, "Физический контроль прошли все файлы.")) << log;
  EXPECT_TRUE(Contains(log, "Завершение опреации LogicalIntegrityFiles")) << log;
  EXPECT_TRUE(Contains(log, "Контроль описаний форматов предоставляемого набора данных")) << log;
  EXPECT_TRUE(Contains(log, "Операция КОНВ. СТАРТ.")) << log;
  EXPECT_FALSE(integrity.FilesNotAvailable());
  EXPECT_FALSE(integrity.SessionStop());
}

TEST_F(SessionAdapters, LogicalIntegrityRegistersAnUnconvertibleLinkAndSwitchesTheOperationOff) {
  Deliver("CL_1.TXT", "1|Иванов|x|1.00|01.01.2020\r\n");
  TMDEFieldLinks& links = Op().FieldLinks();
  // The external field linked through F4 is turned into a date while its target stays a number,
  // which gives the pair named in the expected message. The change has to come before Run(), as
  // the formats are compared during the session.
  for (int32_t i = 0; i < links.Count(); ++i)
    if (links.Items(i)->FieldLink->DatasetKOFieldId == "F4") links.Items(i)->FieldKO->fFieldKO->TypeField = tfDATE;
  const std::string log = Run();

  EXPECT_FALSE(Op().CanExec());
  EXPECT_FALSE(Contains(log, "Операция КОНВ. СТАРТ.")) << log;
  // The finding also turns the requested document into a data sample.
  EXPECT_EQ(Op().DataSets().Items(0)->TypeOperationData(), todESDasEVI);
  EXPECT_TRUE(Contains(records, Utf8ToCp1251("Отсутствует способ преобразования типа \"дата\" в тип \"число.\"")))
      << Cp1251ToUtf8(records);
}

// With the catalogue's own criticality the mask finding already ends the
// operation; a catalogue that lets it continue must still keep the data
// files unparsed.
TEST_F(SessionAdapters, AnUnusableNameMaskKeepsEveryDataFileUnparsed) {
  TReservedErrorCriticalArr& critical = ReservedErrors.Items[errLOGICAL_INTEGRITY_FILES_MASK_OS].Critical;
  // The catalogue is shared by the whole program, so its levels are copied here and put back right
  // after the run. The loop lowers every level to "continue", which leaves the mask finding unable
  // to stop the operation by its criticality.
  const TReservedErrorCriticalArr saved = critical;
  for (TReservedErrorCriticalRec& r : critical) r.Level = eclContinue;
  Setting().LogicControl = flcControlOn;
  Setting().FileMask = "CL_[0-9";  // an unclosed set
  Setting().FileNameTmpl = fntLSOZ;
  Deliver("CL_1.TXT", "1|Иванов|x|1.00|01.01.2020\r\n");
  const std::string log = Run();

  critical = saved;

  EXPECT_TRUE(integrity.SessionStop()) << log;
  EXPECT_FALSE(Op().CanExec());
  EXPECT_FALSE(Contains(log, "Операция КОНВ. СТАРТ.")) << log;
}

// ---- The facade's computations on the run-time operation of the fixture
// (a conversion).

TEST_F(SessionAdapters, VariantsFollowTheTypesOfTheDataSetAndTheFirstExternalSet) {
  struct Case {
    enumTypeDataset DS, KO;
    enumTypeOperationData Variant;
  };
  // The data set's type gives the first half of the variant and the external set's type the
  // second: tdESD with tdEVI becomes todESDasEVI. A data set without a type gives todUNKNOWN, the
  // one variant reported as not valid.
  const Case cases[] = {
      {tdESD, tdESD, todESDasESD}, {tdEVI, tdEVI, todEVIasEVI}, {tdESD, tdEVI, todESDasEVI},
      {tdEVI, tdESD, todEVIasEVI}, {tdNONE, tdESD, todUNKNOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.DS) + "/" + std::to_string(c.KO));
    Op().DataSets().Items(0)->DataSet->TypeDataset = c.DS;
    KO().DataSetKO()->TypeDatasetKO = c.KO;
    facade.TypeOperationDataCalc(Op());
    EXPECT_EQ(Op().DataSets().Items(0)->TypeOperationData(), c.Variant);
    EXPECT_EQ(facade.TypeOperationDataValid(Op()), c.Variant != todUNKNOWN);
  }
}

TEST_F(SessionAdapters, WithoutABoundFacadeTheVariantsUseTheLoggersMetadata) {
  facade.TypeOperationsDataCalc();  // no session: nothing to do, no failure
  KO().DataSetKO()->TypeDatasetKO = tdEVI;
  // With no facade bound, the logger handed to the facade's constructor is the only way to the
  // operations. The same call did nothing while this pointer was still null.
  logger.FMetadata = tambrix.Metadata();
  facade.TypeOperationsDataCalc();
  EXPECT_EQ(Op().DataSets().Items(0)->TypeOperationData(), todESDasEVI);
  logger.FMetadata = nullptr;
}

class TFakeHashTool final : public IFileHashTool {
 public:
  std::string CalcFileHashByTool(const std::string& filePath, uint8_t hashKind) override {
    // The answer carries both arguments, so a test sees which hash kind and which file were asked
    // for: kind 1 for result.txt gives "h1:result.txt".
    return "h" + std::to_string(hashKind) + ":" + std::filesystem::path(filePath).filename().string();
  }
};

TEST_F(SessionAdapters, ResultHashesNeedTheBoundFacadeAndFollowTheOperationModes) {
  TMDEDataSet& ds = *Op().DataSets().Items(0);
  ds.SetFileNameSave(dir.File("result.txt"));
  WriteFileAtomic(ds.FileNameSave(), "1|A\r\n");
  // The marker tells three outcomes apart: it stays when the call fails, is emptied when hashing
  // is off, and is replaced when hashing is on.
  ds.FileSaveHash = "stale";
  try {
    // The output file exists at this point, so the missing binding is what makes the call fail.
    facade.GetHashSummForDS(Op());
    ADD_FAILURE() << "no facade is bound";
  } catch (const std::exception& e) {
    EXPECT_TRUE(Contains(e.what(), "Сбой расчета хэш суммы для выходных файлов операции.")) << e.what();
  }
  EXPECT_EQ(ds.FileSaveHash, "stale");

  TScopedInstall<std::shared_ptr<IFileHashTool>> installed(&SetMDFileHashTool, std::make_shared<TFakeHashTool>());
  TSessionFacadeScope bound(facade, tambrix);
  TMDOOperationModes& modes = tambrix.Metadata()->OperationModes();
  // Switched off, the mode clears the old hash and its version instead of leaving values that
  // belong to an earlier result.
  modes.FlagHashSum = fhsSetOff;
  facade.GetHashSummForDS(Op());
  EXPECT_EQ(ds.FileSaveHash, "");
  EXPECT_EQ(ds.FileSaveHashVer, "");

  modes.FlagHashSum = fhsSetOn;
  // The 512-bit length is handed to the tool as kind 1, and the same number is stored as the
  // version.
  modes.SetHashSumLEN(hsLEN512);
  facade.GetHashSummForDS(Op());
  EXPECT_EQ(ds.FileSaveHash, "h1:result.txt");
  EXPECT_EQ(ds.FileSaveHashVer, "1");
}

TEST_F(SessionAdapters, AnyHashCalculatedLooksAtExecutableFilesCompanionsAndUnknownFiles) {
  TSessionFacadeScope bound(facade, tambrix);
  TMDEFileInfo& main = Deliver("CL_1.TXT", "1|A\r\n");
  // The companion hangs on the delivered file and the unknown file on the metadata itself, so the
  // hash is looked for in three separate places.
  auto& companion = *main.FilesOB().Add();
  auto& unknown = *tambrix.Metadata()->FilesUnknown().Add();
  struct Case {
    const char* Main;
    const char* Companion;
    const char* Unknown;
    bool CanExec;
    bool Any;
  };
  // Blanks alone do not count as a hash, but " x" does. The last case repeats "ab" with an
  // operation that cannot run, and its file is then left out.
  const Case cases[] = {
      {"", "", "", true, false},     {" \t ", "", "", true, false}, {"ab", "", "", true, true},
      {"", " x", "", true, true},    {"", "", "h", true, true},     {"ab", "", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Main) + "|" + c.Companion + "|" + c.Unknown);
    main.Attrs()->SetHashCalc(c.Main);
    companion.Attrs()->SetHashCalc(c.Companion);
    unknown.Attrs()->SetHashCalc(c.Unknown);
    Op().SetCanExec(c.CanExec);
    EXPECT_EQ(facade.AnyHashCalculated(), c.Any);
  }
}

TEST_F(SessionAdapters, CheckHashInSessionListsEveryFileOfTheOperations) {
  TSessionFacadeScope bound(facade, tambrix);
  Deliver("CL_1.TXT", "1|A\r\n");
  Deliver("CL_2.TXT", "2|B\r\n");
  // This has to be set before the listing, because the expected messages contain the full paths
  // unchanged.
  GetAppParams().LogUndepSave = true;  // names as they are
  SetLogSink(&TZavekLog::Program());
  // Capturing starts after the sink is set and ends before it is removed, so the listing is
  // collected whole. The captured text is 8-bit and is converted before it is compared with the
  // UTF-8 literals.
  BeginLogCapture();
  facade.CheckHashInSession();
  const std::string log = Cp1251ToUtf8(EndLogCapture());
  SetLogSink(nullptr);
  // Neither file was given a hash, so each must have its own message; a listing that stopped at
  // the first file would fail on CL_2.TXT.
  for (const char* name : {"CL_1.TXT", "CL_2.TXT"})
    EXPECT_TRUE(Contains(log, "файл \"" + dir.File(name) + "\" не была посчитана хэш-сумма.")) << log;
}

}  // namespace
}  // namespace zavek::testing
