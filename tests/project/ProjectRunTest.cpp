/*
 * Takes projects through the stages of a run: preparation on a copy of the CFG, the session
 * itself, and what is left after it, such as saved results, hash lists, the inventory and error
 * statistics. Guards swap the parameters, output folder, dialogs and log for the test's own and
 * put them back at the end. TBuiltProject loads a fixture CFG and builds the project from it,
 * TLinkedFiles ties files to the references in its links, and a TProgramRun carries the session
 * folders, thread settings and services. Preparing writes the CFG copy under a name that is the
 * same for all projects, so tests that may leave one remove it.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "ProjectTestSupport.h"
#include "GoldenFile.h"
#include "TestSupport.h"
#include "reports/TemplateReport.h"
#include "Common/strdll/StrDll.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "platform/FormatSettings.h"
#include "rules/ModelEngine.h"
#include "datafiles/BufferLibrary.h"
#include "project/ModelFiles.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "Common/kernel/StrUtilsA.h"
#include "Common/system/Base64FileList.h"
#include "platform/Path.h"
#include "project/SessionMetadata.h"
#include "carriers/MDCarrier.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/StrFormat.h"
#include "project/Project.h"
#include "project/sessionside/SessionAdapters.h"
#include "project/sessionside/SessionFacade.h"
#include "runtime/MDEIndex.h"
#include "runtime/MDEOperations.h"
#include "services/ZavekLog.h"
#include "services/AppINI.h"
#include "services/FileRoutines.h"
#include "services/ProgramIdentity.h"
#include "services/ServicesTestSupport.h"
#include "session/MTEParams.h"
#include "session/SessionSeams.h"
#include "session/TestRunContext.h"

namespace zavek {

namespace {

// A run of the test's own over the services such a run starts with.
struct TProgramRun : testing::TTestRun {
  TProgramRun() : TTestRun(SessionServicesDefaults(), nullptr) {}
};

// Counts entries, not occurrences: an entry that holds the text twice adds 1.
int CountEntries(const TCapturedLog& log, const std::string& part) {
  int n = 0;
  for (const auto& e : log.Entries) n += e.Text.find(part) != std::string::npos;
  return n;
}

// The output folder in a temporary folder for the test's sessions.
struct TOutputGuard {
  // Previous is read by its initialiser before the constructor body changes the folder. The
  // destructor body runs before Dir is destroyed, so the old setting is back before the temporary
  // folder goes.
  TTempFolder Dir{"zavek_out"};
  std::string Previous = OutputDir();
  TOutputGuard() { SetOutputDir(Dir.Path() + "/"); }
  ~TOutputGuard() { SetOutputDir(Previous); }
};

// A project with no links has nothing to run. The refusal is told once in a dialog and also
// logged, and IsRunControl stays false;
// DefaultLinkFilesAloneStartTheSessionWithTheProjectsFacadeBound shows it true after a session
// that started.
TEST(ProjectRun, WithoutReadyOperationsTheRunIsRefused) {
  TParamsGuard params;
  TOutputGuard out;
  TMainThreadGuard main;
  TRecordingDialogs dialogs;
  TCapturedLog log;
  TTestProject project;
  TProgramRun run;
  EXPECT_FALSE(project.Run(false, run));
  const std::string text =
      "Нет готовых для выполнения операций.\r\n(Возможные причины: не ко всем наборам операции привязаны файлы с "
      "данными).";
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Text, text);
  EXPECT_GE(CountEntries(log, text), 1);
  EXPECT_FALSE(project.MasterStep().IsRunControl);
}

TEST(ProjectRun, ResultsAreSavedOnTheFirstAndThirdCall) {
  RegisterProjectClasses();
  TParamsGuard params;
  TOutputGuard out;
  TMainThreadGuard main;
  TTestProject project;
  TProgramRun run;
  // The session must exist before its path is asked for; the path below is fixed to this session.
  run.Folders().CreateSession(true);
  const std::string saved = run.Folders().SessionPath() + "Project.xml";
  std::vector<bool> written;
  for (int call = 0; call < 3; ++call) {
    // The file is removed before each call, so its presence afterwards proves that this very call
    // wrote it.
    std::filesystem::remove(saved);
    project.CalcResult(run);
    written.push_back(std::filesystem::exists(saved));
  }
  EXPECT_EQ(written, (std::vector<bool>{true, false, true}));
}

TEST(ProjectRun, TheSessionsInventoryComesFromTheFormsTemplate) {
  RegisterProjectClasses();
  TParamsGuard params;
  TOutputGuard out;
  TMainThreadGuard main;
  TCapturedLog log;
  // The report writes through the buffer library, so without it there would be no page to look at.
  ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
  WriteFileAtomic(out.Dir.File("CL_1.TXT"), "1|A\r\n");
  TProgramRun run;
  run.Folders().CreateSession(true);
  const std::string session = run.Folders().SessionPath();

  struct Case {
    const char* name;
    std::string forms;
    bool inventory;
  };
  const Case cases[] = {
      {"the program's template", std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/forms/", true},
      // The project file is saved all the same.
      {"no template", out.Dir.File("noforms/"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new project for each case makes its CalcResult the first call, one that saves; a second
    // call on the same project would write no Project.xml.
    TTestProject project;
    project.SessionInfo().KOName = "Банк Ромашка";
    TLinkedFiles files;
    files.Link(AddLinkedDSKO(project, "K1"), out.Dir.File("CL_1.TXT"), "c0ffee");
    // Both cases share one session folder, so what the first wrote must go or the second would
    // find an inventory it did not make.
    std::filesystem::remove(session + "attachED.html");
    std::filesystem::remove(session + "Project.xml");
    SetInventoryFormsFolder(c.forms);
    project.CalcResult(run);
    // The folder setting is global to the program; the empty value ends this case's override
    // before any check can leave the test.
    SetInventoryFormsFolder({});
    EXPECT_TRUE(std::filesystem::exists(session + "Project.xml"));
    ASSERT_EQ(std::filesystem::exists(session + "attachED.html"), c.inventory);
    if (!c.inventory) continue;
    // The page is written in code page 1251 and converted to match the UTF-8 literals.
    const std::string page = Cp1251ToUtf8(ReadWholeFile(session + "attachED.html"));
    EXPECT_NE(page.find("Опись документов в электронной форме"), std::string::npos);
    EXPECT_NE(page.find("Наименование организации: Банк Ромашка"), std::string::npos) << page;
    EXPECT_NE(page.find("CL_1.TXT"), std::string::npos) << page;
    EXPECT_NE(page.find("c0ffee"), std::string::npos) << page;
  }
}

// Derives the hash from the file name, so the expected value is known without the content. Its
// prefix "h:" differs from the "c:" given to the carrier's files below, which shows where each
// hash in the list came from.
class TNameHashTool final : public IFileHashTool {
 public:
  std::string CalcFileHashByTool(const std::string& filePath, uint8_t) override {
    return "h:" + std::filesystem::path(filePath).filename().string();
  }
};

// The list joins two sources: files of the carriers, which already have a hash, and files in the
// session folder, hashed by the tool when the list is saved.
TEST(ProjectRun, TheHashListHoldsTheSessionFolderAndTheCarriersFilesInOrder) {
  TParamsGuard params;
  TOutputGuard out;
  TTempFolder delivered("zavek_carrier");
  TRunFolders folders;
  folders.SetOutput(out.Dir.Path() + "/");
  folders.CreateSession(true);
  const std::string session = folders.SessionPath();
  WriteFileAtomic(session + "ProtocolDM.txt", "protocol");
  TTestProject project;
  TFakeProjectApplication app(&project);
  TMDCarrierSession carriers;
  app.Carriers = &carriers;
  // The carrier's root is the delivered folder, apart from the session folder, so the origin of
  // each entry can be read from its path.
  TMDCarrier& carrier = carriers.CollectCarrier().AddCarrier("C1", "", delivered.Path(), false, false, "", nullptr);
  // Added in the order b, A, so the expected order A, b cannot be that of adding.
  for (const char* name : {"b.txt", "A.txt"}) {
    WriteFileAtomic(delivered.File(name), name);
    TMDFile* file = carrier.AddFile(delivered.File(name), "", "", true, 5, delivered.Path(), "", false);
    ASSERT_NE(file, nullptr);
    // The stored hash must be used as it is. Had the tool been asked again, the entry would end in
    // "h:A.txt".
    file->SetHashCalc(std::string("c:") + name);
  }
  TNameHashTool tool;
  project.SaveHInfo(folders, &tool);

  TFileHashList list;
  // Each decoded entry is a path, an equals sign and the hash.
  LoadStringListBase64(list, session + "HInfo.dat");
  const std::string folder = IncludeTrailingPathDelimiter(delivered.Path());
  // Sorted without regard to case; the folder's own list is the tool's.
  ASSERT_EQ(list.size(), 3u) << ::testing::PrintToString(list);
  EXPECT_EQ(list[0], folder + "A.txt=c:A.txt");
  EXPECT_EQ(list[1], folder + "b.txt=c:b.txt");
  EXPECT_NE(list[2].find("ProtocolDM.txt=h:ProtocolDM.txt"), std::string::npos) << list[2];
}

// Of four files on two operations only b.txt has a hash. The check must go on after the first
// miss, through both operations, to log the other three.
TEST(ProjectRun, EveryLinkedFileWithoutHashIsLogged) {
  TCapturedLog log;
  TTestProject project;
  TLinkedFiles files;
  TMDDatasetURL& k1 = AddLinkedDSKO(project, "K1");
  TMDDatasetURL& k2 = AddLinkedDSKO(project, "K2");
  files.Link(k1, "/d/a.txt");
  files.Link(k1, "/d/b.txt", "ab12");
  files.Link(k2, "/d/c.txt");
  TMDFile& last = files.Link(k2, "/d/e.txt");
  // The argument switches the logging and not the answer: the result is false both times, with 0
  // entries after this call and 3 after the next.
  EXPECT_FALSE(project.CheckHashInSession(false));
  EXPECT_EQ(CountEntries(log, "не была посчитана хэш-сумма."), 0);
  EXPECT_FALSE(project.CheckHashInSession(true));
  EXPECT_EQ(CountEntries(log, "не была посчитана хэш-сумма."), 3);
  EXPECT_TRUE(log.Has("файл \"/d/c.txt\" не была посчитана хэш-сумма."));
  for (auto& f : files.Files) f->SetHashCalc("ab12");
  EXPECT_TRUE(project.CheckHashInSession(true));
  // One missing hash among four is enough to fail, and the facade's check sees the same files.
  last.SetHashCalc("");
  EXPECT_FALSE(project.SessionFace().CheckHashInSession(false));
}

// The only operation is disabled, so PrepareRun asks first. No leaves it disabled and prepares
// nothing; Yes enables it and goes on. The Yes case still returns false while IsPrepared is true,
// because the flag records that a preparation took place, not that it succeeded.
TEST(ProjectRun, WithoutEnabledOperationsYesChecksAllAndNoDeclines) {
  struct Case {
    int answer;
    bool result, prepared, enabled;
  };
  for (const Case& c : {Case{mrNo, false, false, false}, Case{mrYes, false, true, true}}) {
    SCOPED_TRACE(c.answer);
    TCfgCopyGuard copy;
    TParamsGuard params;
    TMainThreadGuard main;
    TRecordingDialogs dialogs(c.answer);
    TTestProject project;
    TMDDSLink& link = project.Links().AddNew<TMDDSLink>();
    link.EnabledLink = false;
    // "Да" prepares; the copy of a project whose one operation reads
    // nothing then fails to load, which the preparation reports.
    TProgramRun run;
    EXPECT_EQ(project.PrepareRun(run), c.result);
    EXPECT_EQ(project.IsPrepared(), c.prepared);
    EXPECT_EQ(link.EnabledLink, c.enabled);
    ASSERT_GE(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, "Не выбрано ни одной операции для проверки! Проверить все?");
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // failure is the last dialog, after the question.
    if (c.prepared) {
      EXPECT_EQ(dialogs.Shown.back().Text.rfind("TMDProject.PrepareRun: ", 0), 0u);
    }
    // With an error code the removal does not throw.
    std::error_code ec;
    std::filesystem::remove(TMDProject::CfgCopyFileName(), ec);
  }
}

// The inventory's day, organisation, documents and file names, one a line.
constexpr const char* kInventoryTemplate =
    "$EDocList.ListDateDay$|$EDocList.ListDateMonth$|$EDocList.KOFullName$\r\n"
    "${for Doc in EDocList.EDocs do\r\n"
    "$Doc.Title$\r\n"
    "${for DocFile in Doc.EDocFiles do\r\n"
    "- $DocFile.FileName$\r\n"
    "}\r\n"
    "}\r\n";

// The template is given in memory, so the page shows just what the report is fed: the date, the
// organisation, and each document with its files.
TEST(ProjectRun, TheInventoryListsTheLinkedDocumentsThenTheDefaultOnes) {
  ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();  // the report writes through it
  TTempFolder dir("zavek_inventory");
  TMDReport report;
  report.LoadReportText(Utf8ToCp1251(kInventoryTemplate));
  TTestProject project;
  project.SessionInfo().KOName = "Банк";
  TLinkedFiles files;
  auto& placeholder = project.DefaultLink().ListDatasetURL().AddNew<TMDDatasetKOURLFake>();
  // The default document is linked before K1's file, so its later place on the page comes from the
  // inventory's own order and not from the order of linking.
  files.Link(placeholder, dir.File("doc.pdf"), "aa");
  AddLinkedDSKO(project, "K_EMPTY");
  TMDDatasetURL& k1 = AddLinkedDSKO(project, "K1");
  // The caption of the external data set becomes the document's title; it stands on the line above
  // k1.txt.
  k1.GetDataset()->SetMDCaption("Клиенты");
  files.Link(k1, dir.File("k1.txt"), "bb");
  for (const char* name : {"doc.pdf", "k1.txt"}) WriteFileAtomic(dir.File(name), "x");

  project.SaveManualDocTo(dir.File("attachED.html"), report);
  const std::string page = Cp1251ToUtf8(ReadWholeFile(dir.File("attachED.html")));
  int year = 0, month = 0, day = 0;
  DecodeDate(Now(), year, month, day);
  // The page must begin with this line. The day has two digits, so the fifth reads "05", and the
  // month is in the genitive. With only the name set, the organisation's full name is that name
  // alone.
  EXPECT_EQ(page.rfind(StrFormat("%02d|", day) + std::string(MonthNameGenitive(month)) + "|Банк\r\n", 0), 0u) << page;
  const size_t linked = page.find("Клиенты\r\n- k1.txt");
  const size_t byDefault = page.find("- doc.pdf");
  EXPECT_NE(linked, std::string::npos) << page;
  EXPECT_NE(byDefault, std::string::npos) << page;
  EXPECT_LT(linked, byDefault) << "the linked documents come first";
  EXPECT_EQ(page.find("K_EMPTY"), std::string::npos) << "a link without files lists nothing";
  // The report belongs to the caller and lives on after the save, so what was attached to it for
  // this page must be detached again.
  EXPECT_EQ(report.Resource().Count(), 0) << "the report keeps no inventory";
}

// A project built from the fixture CFG of two operations, its metadata
// loaded in the facade.
struct TBuiltProject {
  // Members are destroyed in reverse order. App holds a pointer to Project and so is declared
  // after it and goes first; the guards are set up before the project and outlast it.
  TCfgCopyGuard Copy;
  TParamsGuard Params;
  TCapturedLog Log;
  TTestProject Project;
  TFakeProjectApplication App{&Project};
  explicit TBuiltProject(const std::string& Cfg = "project/twojoins.cfg") {
    // The creator must be installed before the load at the end of this constructor.
    InstallMDCreater();
    // What a run's load prepares with: start-up binds these.
    SetProgramFormatSettings();
    // The binding is global to the program and may have been made by an earlier test, so it is
    // made only once.
    if (!CoverDllBound()) BindCoverDll();
    InstallExpressionEngine();
    InstallMDChecker();
    InstallMDEOperations();
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow;
    // a failed load is reported but does not stop the test. The build comes after the load, since
    // it makes the project's links from the loaded metadata.
    EXPECT_TRUE(Project.LoadMetadataTambrix(TestDataPath(Cfg), true, false));
    Project.BuildMDTambrix();
  }
  // Both factories are global, so they are cleared for the tests that follow.
  ~TBuiltProject() {
    SetMDEOperationsFactory(nullptr);
    SetDefaultMDCreaterFactory(nullptr);
  }
};

// Both conditions are preconditions of PrepareMDTambrixForRun and end in an exception with an
// exact text. The loaded CFG has two operations while the project now has three links, so the
// counts differ even with a valid facade.
TEST(ProjectRun, TheRunTimeObjectsNeedTheFacadeAndOneOperationPerEnabledLink) {
  TBuiltProject b;
  ASSERT_EQ(b.Project.CountListLink(), 2);
  // The designer's operations no longer match the loaded copy.
  b.Project.Links().AddNew<TMDDSLink>();
  struct Case {
    TMetadataTAMBRIX* facade;
    const char* message;
  };
  const Case cases[] = {
      {nullptr, "Неопределен экземпляр TMetadataTAMBRIX"},
      {&b.Project.MDTambrix(),
       "Ошибка! Загружен CFG файл с количеством операций отличным от количества подготовленных проектировщиком"},
  };
  TMTEParams pipeline(b.Project.RunParams());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      b.Project.PrepareMDTambrixForRun(c.facade, pipeline);
      ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Three files are linked but two are expected. The one whose file object is gone is passed over,
// the default placeholder's files come first and the virtual operation's after them.
TEST(ProjectRun, UnknownFilesAreThoseOfTheDefaultPlaceholderAndTheVirtualOperations) {
  TBuiltProject b;
  TMDProject& p = b.Project;
  TLinkedFiles files;
  auto& placeholder = p.DefaultLink().ListDatasetURL().AddNew<TMDDatasetKOURLFake>();
  files.Link(placeholder, "/d/doc.pdf", "aa");
  files.Link(placeholder, "/d/gone.pdf");
  // Files owns the file objects, so this destroys the last one while the placeholder's link to it
  // remains.
  files.Files.pop_back();  // its file went: the link has no source file

  auto& v = p.ListDS().AddNew<TMDDatasetBase>();
  v.SetMDName("V1");
  v.IsVirtual = true;
  TMDDSLink& link = p.Links().AddNew<TMDDSLink>();
  link.IsVirtual = true;
  auto& side = link.ListDatasetURL().AddNew<TMDVirtualDatasetKOURL>();
  side.Init(v);
  files.Link(side, "/d/v1.txt");

  // Only the virtual link adds to the list; the two operations of the CFG are ordinary ones.
  p.InitFilesUnknown();
  const TMDEFileInfos& unknown = p.MDTambrix().Metadata()->FilesUnknown();
  ASSERT_EQ(unknown.Count(), 2);
  EXPECT_EQ(unknown[0]->Attrs()->FullName(), "/d/doc.pdf");
  EXPECT_EQ(unknown[1]->Attrs()->FullName(), "/d/v1.txt");
}

// The rows are those read less the rejected, excluded and skipped: 10 - 2 - 1 = 7 in the second
// case, against 10 delivered. For a conversion that difference is an error; for a join 8 against
// 10 is not. Skipped rows are an error even when the numbers agree, as 7 and 7 do, and so are
// substantial non-conformities for either kind.
TEST(ProjectRun, ErrorStatisticsSumTheExecutedOperationsAndCatchALossyConversion) {
  struct Case {
    const char* name;
    enumTypeOperation kind;  // of the fixture's one operation
    int64_t read, rejected, excluded, skipped, substantial, delivered;
    bool errors;
    int64_t rows, allRows;
  };
  const Case cases[] = {
      {"clean conversion", toCONV, 10, 0, 0, 0, 0, 10, false, 10, 10},
      {"conversion lost rows", toCONV, 10, 2, 1, 0, 0, 10, true, 7, 10},
      {"skipped rows", toCONV, 10, 0, 0, 3, 0, 7, true, 7, 7},
      {"substantial non-conformities", toCONV, 10, 0, 0, 0, 1, 10, true, 10, 10},
      {"a join may change the count", toJOIN, 10, 2, 0, 0, 0, 10, false, 8, 10},
      {"a join with findings", toJOIN, 10, 0, 0, 0, 4, 10, true, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBuiltProject b("app/delivery.cfg");
    // The run's load prepares the executed operations.
    ASSERT_TRUE(b.Project.MDTambrix().LoadMetadata(TestDataPath("app/delivery.cfg"), false));
    TMDOMetadata& md = *b.Project.MDTambrix().Metadata();
    // One fixture serves both kinds: the type is changed after the load, which would otherwise set
    // it from the CFG.
    md.Operations().Items(0)->TypeOperation = c.kind;
    auto* exec = dynamic_cast<TMDEOperations*>(md.OperationsExec());
    ASSERT_TRUE(exec && exec->Count() == 1);
    for (int i = 0; i < exec->Count(); ++i) {
      TMDEOperation& op = *exec->Items(i);
      // The delivered count belongs to the operation, the other counters to each of its data sets.
      op.RowCountDSKO = c.delivered;
      for (int d = 0; d < op.DataSets().Count(); ++d) {
        TMDEDataSet& ds = *op.DataSets().Items(d);
        ds.RowCount = c.read;
        ds.RowCountBAD = c.rejected;
        ds.RowCountEXCL = c.excluded;
        ds.RowCountSkiped = c.skipped;
        ds.CountNesootvS = c.substantial;
      }
    }
    EXPECT_EQ(b.Project.GetErrorStatInfo(), c.errors);
    EXPECT_EQ(b.Project.StatRowErrCount(), c.rows);
    EXPECT_EQ(b.Project.StatAllRowCount(), c.allRows);
  }
}

// A project that has loaded nothing has no executed operations to add up; the answer is false and
// zeros, not an exception.
TEST(ProjectRun, WithoutMetadataTheErrorStatisticsAreEmpty) {
  TTestProject project;
  EXPECT_FALSE(project.GetErrorStatInfo());
  EXPECT_EQ(project.StatRowErrCount(), 0);
  EXPECT_EQ(project.StatAllRowCount(), 0);
}

// With no file for its one operation the run would be refused, but a file on the default link is
// an unknown file that the session can check by itself.
TEST(ProjectRun, DefaultLinkFilesAloneStartTheSessionWithTheProjectsFacadeBound) {
  TBuiltProject b("app/delivery.cfg");
  TOutputGuard out;
  TMainThreadGuard main;
  TRecordingDialogs dialogs;
  // The operation is enabled but has no file to read.
  TMDProject& p = b.Project;
  TLinkedFiles files;
  auto& placeholder = p.DefaultLink().ListDatasetURL().AddNew<TMDDatasetKOURLFake>();
  files.Link(placeholder, "/d/doc.pdf", "aa");

  // The session's window-less display is made once the session has started.
  TProgramRun run;
  // Installed before the next line, which dereferences the facade taken from the run.
  InstallProjectSessionServices(run);
  TSessionFacade& facade = *ProjectSessionFacade(run);
  // The display factory is kept and called by the replacement, so the session gets the display it
  // would have had, and the test can look at the facade at that moment.
  const auto silentShow = run.Services().SilentShowNew;
  int started = 0;
  TMetadataTAMBRIX* bound = nullptr;
  run.Services().SilentShowNew = [&] {
    ++started;
    // Read during the session, because the binding is gone again once Run returns.
    bound = facade.Bound();
    return silentShow();
  };
  p.Run(true, run);
  std::error_code ec;
  std::filesystem::remove(TMDProject::CfgCopyFileName(), ec);

  EXPECT_EQ(started, 1) << "the unknown files alone make the run";
  EXPECT_EQ(bound, &p.MDTambrix());
  EXPECT_EQ(facade.Bound(), nullptr) << "unbound after the session";
  EXPECT_TRUE(p.MasterStep().IsRunControl);
  // Other dialogs may appear; only the refusal for want of ready operations must not.
  for (const auto& shown : dialogs.Shown) EXPECT_EQ(shown.Text.find("Нет готовых"), std::string::npos);
}

// The argument chooses the source: true takes the CFG set in the wizard, false the project's own
// copy. Either way the metadata in the facade is replaced while the project's own rows stay the
// same.
TEST(ProjectRun, CarrierMetadataIsTheWizardsCfgOrTheProjectsOwnCopy) {
  std::error_code ec;
  // A copy left under the shared name would be loaded by the first call, which is meant to find
  // nothing.
  std::filesystem::remove(TMDProject::CfgCopyFileName(), ec);
  TBuiltProject b("app/delivery.cfg");
  TMDProject& p = b.Project;
  const TCfgRows rows = p.ResultMetaData();
  // Metadata is asked for anew at each call because a load can replace it. Without metadata the
  // answer is -1, which matches no expected count and so fails the check instead of crashing.
  auto operations = [&p] {
    TMDOMetadata* md = p.MDTambrix().Metadata();
    return md ? md->Operations().GetCount() : -1;
  };
  const bool logOn = IsLogEnabled();
  // The log is switched on first, so that finding it on after the load means something; the state
  // noted above is restored at the end.
  LogEnable();
  // Without a wizard CFG and without a copy there is nothing to load.
  const TMDOMetadata* built = p.MDTambrix().Metadata();
  // The same pointer afterwards shows that the built metadata was not reloaded or dropped.
  p.LoadMetadataByCarrier(true);
  EXPECT_EQ(p.MDTambrix().Metadata(), built);
  EXPECT_TRUE(IsLogEnabled()) << "the log is on again after the quiet load";

  // The wizard's CFG (the sample, four operations) replaces the structure
  // the project was built from; the project's rows do not change by it.
  p.MasterStep().SetPathCfg(TestDataPath("../../resources/Sample/Sample.cfg"));
  // Four operations can only be the sample's, since the fixture has one. This way of loading
  // writes no copy of the project.
  p.LoadMetadataByCarrier(true);
  EXPECT_EQ(operations(), 4);
  EXPECT_FALSE(std::filesystem::exists(TMDProject::CfgCopyFileName()));
  EXPECT_EQ(p.ResultMetaData(), rows);

  // Otherwise the project's own copy, written first.
  p.LoadMetadataByCarrier(false);
  EXPECT_EQ(operations(), 1);
  EXPECT_TRUE(std::filesystem::exists(TMDProject::CfgCopyFileName()));
  EXPECT_EQ(p.ResultMetaData(), rows);
  if (!logOn) LogDisable();
  std::filesystem::remove(TMDProject::CfgCopyFileName(), ec);
}

// Protocol switches and thread settings are set on the project and must arrive elsewhere: the
// switches in each executed data set, the threads in the run.
TEST(ProjectRun, ThePreparationHandsOverTheRunSwitchesAndTheOwnThreadSettings) {
  TBuiltProject b("app/delivery.cfg");
  TOutputGuard out;
  TMainThreadGuard main;
  TRecordingDialogs dialogs;
  TMDProject& p = b.Project;
  TMDOperationModes& om = p.OperationModes();
  om.ProtokolVar3 = false;
  om.ProtokolVar5 = false;
  om.ProtokolVar7 = false;
  om.ProtokolVar8 = false;  // not a run switch
  TProgramRun run;
  TMDSessionPatamsMTE& threads = p.SessionPatamsMTE();
  // The program's values are copied in first and the two own settings made after; the other way
  // round the copy would overwrite them.
  InitFromProgramMTE(threads, run.MTE());
  threads.IsAutoThreadCount = false;
  threads.ThreadCount = 3;

  ASSERT_TRUE(p.PrepareRun(run));
  auto* exec = dynamic_cast<TMDEOperations*>(p.MDTambrix().Metadata()->OperationsExec());
  ASSERT_TRUE(exec && exec->Count() == 1);
  TMDEDataSets& sets = exec->Items(0)->DataSets();
  // Without this check an empty list would let the loop below pass with nothing compared. The five
  // places of RunVars stand for switches 3 to 7: those of 3, 5 and 7 are false and those of 4 and
  // 6 keep true. Switch 8 has no place among them.
  ASSERT_GT(sets.Count(), 0);
  for (int d = 0; d < sets.Count(); ++d)
    EXPECT_EQ(sets.Items(d)->RunVars, (std::array<bool, 5>{false, true, false, true, false}));
  EXPECT_FALSE(run.MTE().IsAutoThreadCount()) << "the run's settings";
  EXPECT_EQ(run.MTE().ThreadCount(), 3);
  std::error_code ec;
  std::filesystem::remove(TMDProject::CfgCopyFileName(), ec);
}

// Two joins of the same data sets KA and KB. A file is linked to one
// operation only; a join with files of its own reads, for a data set it
// has none for, the files linked to it in the other join, and keeps its
// own where it has them. A join nobody gave a file reads nothing.
TEST(ProjectRun, AJoinReadsTheFilesOfADataSetLinkedToTheOtherOperationOnly) {
  // In the first case the second join has A_2.TXT for KA and nothing for KB, so it reads A_2.TXT
  // and borrows B_1.TXT. In the last case it has no file at all and borrows none, although the
  // first join has both.
  struct Case {
    const char* name;
    std::vector<std::vector<const char*>> linked;  // per operation: KA's file, KB's file ("" none)
    std::vector<std::vector<std::string>> read;     // per operation: the files of KA and KB the run reads
  };
  const Case cases[] = {
      {"the second join lacks KB", {{"A_1.TXT", "B_1.TXT"}, {"A_2.TXT", ""}},
       {{"A_1.TXT", "B_1.TXT"}, {"A_2.TXT", "B_1.TXT"}}},
      {"each has its own", {{"A_1.TXT", "B_1.TXT"}, {"A_2.TXT", "B_2.TXT"}},
       {{"A_1.TXT", "B_1.TXT"}, {"A_2.TXT", "B_2.TXT"}}},
      {"the second join has none", {{"A_1.TXT", "B_1.TXT"}, {"", ""}}, {{"A_1.TXT", "B_1.TXT"}, {"", ""}}},
  };
  // The run's copy of the CFG carries the CFG's version, which a program
  // of no version would ask about.
  struct TVersionBack {
    TVersionBack() { SetProgramVersionText(kProgramVersionText); }
    ~TVersionBack() { SetProgramVersionText("0.0.0.0"); }
  } version;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBuiltProject b("project/joinsrun.cfg");
    TOutputGuard out;
    TMainThreadGuard main;
    TRecordingDialogs dialogs;
    TMDProject& p = b.Project;
    ASSERT_EQ(p.CountListLink(), 2);
    TLinkedFiles files;
    const char* sets[] = {"KA", "KB"};
    for (int op = 0; op < 2; ++op)
      for (int d = 0; d < 2; ++d)
        if (*c.linked[op][d]) {
          // The reference is looked up within one link, so a file given to KA in the first join is
          // not attached to KA in the second. The borrowing is left to the preparation.
          TMDDatasetURL* ref = p.Links().GetItemLink(op)->GetDSURLbyName(sets[d], kTypeDataSetKO);
          ASSERT_NE(ref, nullptr);
          files.Link(*ref, std::string("/d/") + c.linked[op][d]);
        }
    TProgramRun run;
    const bool prepared = p.PrepareRun(run);
    // The log's entries are gathered so that a failed preparation shows its reasons in the test's
    // message.
    std::string failures;
    for (const auto& e : b.Log.Entries) failures += e.Text + "\n";
    ASSERT_TRUE(prepared) << failures;
    auto* exec = dynamic_cast<TMDEOperations*>(p.MDTambrix().Metadata()->OperationsExec());
    ASSERT_TRUE(exec && exec->Count() == 2);
    for (int op = 0; op < 2; ++op)
      for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE(std::to_string(op) + sets[d]);
        // This name hides the outer run inside the loop; it is the external data set as the run
        // will read it.
        TMDEDataSetKO* run = exec->Items(op)->DataSetsKO().DSKOByDSKOId(sets[d]);
        ASSERT_NE(run, nullptr);
        std::string read;
        // Names are joined without a separator, so a file listed twice gives "B_1.TXTB_1.TXT" and
        // fails the comparison. No files gives the empty text the table uses.
        for (int f = 0; f < run->Files.Count(); ++f) read += ExtractFileName(run->Files[f]->Attrs()->FullName());
        EXPECT_EQ(read, c.read[op][d]);
      }
    std::error_code ec;
    std::filesystem::remove(TMDProject::CfgCopyFileName(), ec);
  }
}

// The added operation is the project's third, while the fixture has two real ones. One broken
// operation fails the whole preparation, which returns false yet sets IsPrepared.
TEST(ProjectRun, AFailedPreparationIsLoggedAndShownAndStillCountsAsDone) {
  TBuiltProject b;
  TOutputGuard out;
  TMainThreadGuard main;
  TRecordingDialogs dialogs;
  TMDProject& p = b.Project;
  // An enabled operation the designer left without data sets: the copy
  // cannot stand for it.
  p.Links().AddNew<TMDDSLink>().EnabledLink = true;
  TProgramRun run;
  EXPECT_FALSE(p.PrepareRun(run));
  EXPECT_TRUE(p.IsPrepared());
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Text, "TMDProject.PrepareRun: " + AppErrorText(MER_00001));
  // The dialog and the log carry different texts for the same error code. The log entry also ends
  // in a line break and must appear exactly once.
  EXPECT_EQ(CountEntries(b.Log, "TMDProject.PrepareRun: " + AppErrorInfo(MER_00001) + "\r\n"), 1);
  std::error_code ec;
  std::filesystem::remove(TMDProject::CfgCopyFileName(), ec);
}

// Each pass gets a new run while the project stays, so the second preparation starts from whatever
// the first left in it. Comparing with the rows taken before both passes also catches a change
// that builds up slowly.
TEST(ProjectRun, ASecondPreparationWritesTheSameCopy) {
  TBuiltProject b("app/delivery.cfg");
  TOutputGuard out;
  TMainThreadGuard main;
  TRecordingDialogs dialogs;
  TMDProject& p = b.Project;
  const TCfgRows rows = p.ResultMetaData();
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    TProgramRun run;
    EXPECT_TRUE(p.PrepareRun(run));
    EXPECT_EQ(p.ResultMetaData(), rows) << "the comments of the first load are still there";
    p.Run(false, run);  // nothing to read: refused, and the next run prepares again
  }
  std::error_code ec;
  std::filesystem::remove(TMDProject::CfgCopyFileName(), ec);
}

}  // namespace
}  // namespace zavek
