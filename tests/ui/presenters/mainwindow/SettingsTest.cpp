// The settings dialog: the folder checks (one folder however written, no
// folder made by the test), Apply writing nothing when a check or the
// priority fails, hidden fields kept, the hash length clearing the stored
// values only when changed, and the change entries of the extended log.
#include <gtest/gtest.h>

#include <filesystem>

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "project/SessionInfo.h"
#include "project/ProjectTestSupport.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/RunFolders.h"
#include "ui/presenters/mainwindow/Settings.h"

namespace zavek {
namespace {

// An in-memory host: setters and getters share plain public fields, so a test can preset a value
// or read afterwards what the dialog passed on. Folder checks are the exception and go to
// CheckDirWritable, which is why the tests prepare directories on disk.
class TFakeSettingsHost final : public ISettingsHost {
 public:
  std::string ResultsFolder() override { return Results; }
  void SetResultsFolder(const std::string& Folder) override { Results = Folder; }
  std::string ServiceFolder() override { return Service; }
  void SetServiceFolder(const std::string& Folder) override { Service = Folder; }
  TProcessPriority Priority() override { return Current; }
  // Refuses ppHigh and whatever orders above it unless Privileged is set, and leaves Current
  // untouched then. The comparison relies on the order of the enumerators: with Privileged false,
  // ppRealTime is refused and ppIdle is taken.
  bool SetPriority(TProcessPriority P, std::string& Error) override {
    if (P >= ppHigh && !Privileged) {
      Error = "Operation not permitted";
      return false;
    }
    Current = P;
    return true;
  }
  bool FolderWritable(const std::string& Folder, std::string& Error) override { return CheckDirWritable(Folder, Error); }
  // Counts the calls, so that a test can tell one clearing from two.
  void ClearSessionHashes() override { ++Cleared; }
  // ArchiverError scripts the outcome: empty means success, and other text is both the failure and
  // the message handed back.
  bool TestArchiver(const std::string&, const std::string&, const std::string&, std::string& Error) override {
    Error = ArchiverError;
    return ArchiverError.empty();
  }
  std::string Results, Service, ArchiverError;
  TProcessPriority Current = ppNormal;
  bool Privileged = false;
  int Cleared = 0;
};

struct SettingsDialog : ::testing::Test {
  // The folders applied last outlive a presenter, so they are forgotten before and after each
  // test; otherwise a path in one test's temporary folder would show up in the next dialog. Both
  // folders are made here because Apply refuses a missing one.
  SettingsDialog() {
    TSettingsPresenter::ForgetAppliedFolders();
    std::filesystem::create_directories(Dir.File("out"));
    std::filesystem::create_directories(Dir.File("tmp"));
    Host.Results = Dir.File("out/");
    Host.Service = Dir.File("tmp/");
    Project.SessionInfo().KOName = "Банк";
    Project.SessionInfo().IdIvsTorv = "TORV-7";
    Project.SessionInfo().CarriersNums = "N1, N2";
  }
  ~SettingsDialog() override { TSettingsPresenter::ForgetAppliedFolders(); }
  // Extended: the caller's run parameters keep the extended log.
  TSettingsPresenter::TOptions Options(bool Extended = false) {
    TSettingsPresenter::TOptions o;
    // Both fields are hidden by default here, which the hidden-field test relies on. A test that
    // needs them shown passes a default TOptions instead.
    o.ShowIdIvsTorv = false;
    o.ShowCarriersNums = false;
    o.LogExtSave = Extended;
    return o;
  }
  TTempFolder Dir;
  TFakeSettingsHost Host;
  TTestProject Project;
};

TEST_F(SettingsDialog, OneFolderForBothIsRefusedHoweverItIsWrittenAndNothingIsStored) {
  // The link shares no text with "out", so the last case is caught only when links are resolved,
  // not by tidying the path alone.
  std::filesystem::create_directory_symlink(Dir.File("out"), Dir.File("link"));
  const std::string same =
      "Использование одного и того же каталога для результатов сеанса контроля и служебных файлов не допустимо.";
  struct Case {
    std::string out, tmp;
  };
  // The pairs go from equal text through a trailing delimiter, outer spaces with a ".." step
  // ("tmp/../out" is "out" again) to the symbolic link.
  const Case cases[] = {
      {Dir.File("out"), Dir.File("out")},
      {Dir.File("out"), Dir.File("out/")},
      {" " + Dir.File("out/") + " ", Dir.File("tmp/../out")},
      {Dir.File("out/"), Dir.File("link/")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmp);
    TSettingsPresenter dialog(Project, Host, Options());
    dialog.Fields().DirOut = c.out;
    dialog.Fields().DirTmp = c.tmp;
    // A changed name travels with the bad folders, so a partial write would show: after the
    // refusal the project must still hold "Банк".
    dialog.Fields().KOName = "Другой банк";
    test::TScriptedDialogs dialogs;
    dialogs.Expect(same, mrOk);
    EXPECT_EQ(dialog.Apply(), 0);
    EXPECT_EQ(Project.SessionInfo().KOName, "Банк");
    EXPECT_EQ(Host.Results, Dir.File("out/"));
  }
}

TEST_F(SettingsDialog, AFolderThatIsMissingIsRefusedWithTheTestsMessageAndNotMade) {
  // Two spaces count as no folder given, just like the empty string. Each row has one wrong field,
  // so one message is scripted for it.
  const struct {
    std::string out, tmp, told;
  } cases[] = {
      {"  ", Dir.File("tmp"), "Не указан каталог для сохранения результатов сеанса контроля."},
      {Dir.File("out"), "", "Не указан каталог для сохранения служебных файлов сеанса контроля."},
      {Dir.File("nope"), Dir.File("tmp"), "Каталог не найден"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    TSettingsPresenter dialog(Project, Host, Options());
    dialog.Fields().DirOut = c.out;
    dialog.Fields().DirTmp = c.tmp;
    test::TScriptedDialogs dialogs;
    dialogs.Expect(c.told, mrOk);
    EXPECT_EQ(dialog.Apply(), 0);
  }
  // Looked at after all cases: a check that made the folder in order to probe it would leave it
  // behind here.
  EXPECT_FALSE(std::filesystem::exists(Dir.File("nope")));
}

TEST_F(SettingsDialog, ChangingOnlyTheServiceFolderWritesExactlyItsEntry) {
  // The new folder has to exist before Apply, which would otherwise refuse it and return 0.
  std::filesystem::create_directories(Dir.File("tmp2"));
  TSettingsPresenter dialog(Project, Host, Options(/*Extended=*/true));
  // Typed without the closing delimiter; the log entry and the next opening both show it with one.
  dialog.Fields().DirTmp = Dir.File("tmp2");
  // The capture starts once the presenter is built, so the count below covers Apply alone.
  TCapturedLog log;
  EXPECT_EQ(dialog.Apply(), 1);
  ASSERT_EQ(log.Entries.size(), 1u);
  EXPECT_EQ(log.Entries[0].Text, "В поле \"Каталог для служебной информации\" внесено \"" + Dir.File("tmp2/") + "\"");
  EXPECT_TRUE(log.Entries[0].IsExt);
  // The next opening shows the text applied, with its delimiter.
  TSettingsPresenter again(Project, Host, Options());
  EXPECT_EQ(again.Fields().DirTmp, Dir.File("tmp2/"));
}

// The log switches are those of the caller's run parameters: the entries
// come only with the extended log, and the user's data in them are masked
// unless the parameters keep them as typed.
TEST_F(SettingsDialog, ContextChangesAreLoggedMaskedOnlyWithTheExtendedLog) {
  // The rows share one Project, so a row that expects an entry needs a name other than the one the
  // row before has stored. The first two may repeat "Банк Лютик" because neither logs. A mask
  // keeps capitals, spaces and word lengths: "Банк Ромашка" becomes a word of four letters and one
  // of seven.
  const struct {
    bool extended, unmasked;
    const char* name;
    const char* logged;  // nullptr: no entry
  } cases[] = {
      {false, false, "Банк Лютик", nullptr},
      {false, true, "Банк Лютик", nullptr},
      {true, false, "Банк Ромашка", "Дддд Ддддддд"},
      {true, true, "Банк Василёк", "Банк Василёк"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.extended ? "extended" : "plain") + (c.unmasked ? ", unmasked" : ""));
    TSettingsPresenter::TOptions options = Options(c.extended);
    options.LogUndepSave = c.unmasked;
    TSettingsPresenter dialog(Project, Host, options);
    dialog.Fields().KOName = c.name;
    // Flipping the flag gives a second change in each row, hence three entries: the heading, the
    // flag, the name. The flag's value is logged in clear even where the name is masked.
    dialog.Fields().FlagBadFile = !dialog.Fields().FlagBadFile;
    TCapturedLog log;
    EXPECT_EQ(dialog.Apply(), 1);
    if (!c.logged) {
      EXPECT_TRUE(log.Entries.empty());
      continue;
    }
    ASSERT_EQ(log.Entries.size(), 3u);
    // The heading comes once before the fields. The flag's expected word is read from the project
    // after Apply, because the flag alternates from row to row.
    EXPECT_EQ(log.Entries[0].Text, "Изменена информация о контексте проверки:");
    EXPECT_EQ(log.Entries[1].Text, std::string("В поле \"1.4 Флаг формирования файлов с отбракованными записями\" "
                                               "внесено \"") + (Project.OperationModes().FlagBadFile() ? "Истина" : "Ложь") +
                                       "\".");
    EXPECT_EQ(log.Entries[2].Text,
              std::string("В поле \"Фирменное наименование поднадзорной организации\" внесено \"") + c.logged + "\".");
  }
}

// The entries follow the project's parts they change: the thread settings,
// the operation modes, then the session information, whatever the dialog's
// pages are.
TEST_F(SettingsDialog, ChangeEntriesComeInTheOrderOfTheProjectsParts) {
  // The fields are set in an order unlike the expected one, so entries that merely followed the
  // edits would fail the comparison.
  TSettingsPresenter dialog(Project, Host, Options(/*Extended=*/true));
  dialog.Fields().DefSessionName = "Сеанс";
  dialog.Fields().Hash512 = !dialog.Fields().Hash512;
  dialog.Fields().PathForArchEXE = "/usr/bin/7zz";
  dialog.Fields().AutoBuffSize = !dialog.Fields().AutoBuffSize;
  TCapturedLog log;
  EXPECT_EQ(dialog.Apply(), 1);
  std::vector<std::string> fields;
  for (const TCapturedLog::TEntry& e : log.Entries) {
    // Takes the text between the first pair of quotes, which is the field's name; the heading has
    // no quotes and is kept whole. For an entry that begins В поле "Путь к архиватору", the result
    // is Путь к архиватору.
    const size_t open = e.Text.find('"');
    fields.push_back(open == std::string::npos ? e.Text : e.Text.substr(open + 1, e.Text.find('"', open + 1) - open - 1));
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"Изменена информация о контексте проверки:",
                                              "Рассчитывать автоматически(размер буфера)", "Путь к архиватору",
                                              "1.8 Длина хэш-значения", "Наименование сеанса контроля"}));
}

TEST_F(SettingsDialog, HiddenFieldsKeepTheirValuesAndAnOracleProjectStaysOracle) {
  // Must be set before the presenter is built, since the constructor fills the fields from the
  // project; MSSQL is then false, and applying it untouched must not change the database type.
  Project.OperationModes().TypeSUBD = tsubdORACLE;
  TSettingsPresenter dialog(Project, Host, Options());
  EXPECT_FALSE(dialog.Fields().MSSQL);
  // Emptied although hidden: Apply has to pass over these two instead of storing the empty text.
  dialog.Fields().IdIvsTorv = "";
  dialog.Fields().CarriersNums = "";
  EXPECT_EQ(dialog.Apply(), 1);
  EXPECT_EQ(Project.SessionInfo().IdIvsTorv, "TORV-7");
  EXPECT_EQ(Project.SessionInfo().CarriersNums, "N1, N2");
  EXPECT_EQ(Project.OperationModes().TypeSUBD, tsubdORACLE);
  // Default options show the identifier, so the same kind of edit is stored now. Setting MSSQL
  // moves the project away from Oracle.
  TSettingsPresenter shown(Project, Host, TSettingsPresenter::TOptions{});
  shown.Fields().IdIvsTorv = "TORV-8";
  shown.Fields().MSSQL = true;
  EXPECT_EQ(shown.Apply(), 1);
  EXPECT_EQ(Project.SessionInfo().IdIvsTorv, "TORV-8");
  EXPECT_EQ(Project.OperationModes().TypeSUBD, tsubdMSSQL);
}

TEST_F(SettingsDialog, TheHashLengthClearsTheStoredValuesOnlyWhenItChanges) {
  // Each round opens a new dialog on the length the last one stored. The first keeps the initial
  // length, the second changes it and clears, the third applies the same length again and must not
  // clear, so Cleared ends at 1.
  for (bool hash512 : {false, true, true}) {
    TSettingsPresenter dialog(Project, Host, Options());
    dialog.Fields().Hash512 = hash512;
    EXPECT_EQ(dialog.Apply(), 1);
  }
  EXPECT_EQ(Host.Cleared, 1);
  EXPECT_EQ(Project.OperationModes().ParamCotrolLEN, hsLEN512);
}

TEST_F(SettingsDialog, APriorityTheProcessMayNotTakeIsRefusedAndNothingIsStored) {
  TSettingsPresenter dialog(Project, Host, Options());
  // The fake host is unprivileged by default, so its SetPriority fails. The name changed beside it
  // shows whether the dialog stored anything before it tried the priority.
  dialog.Fields().Priority = ppRealTime;
  dialog.Fields().KOName = "Другой банк";
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Приоритет процесса \"Реального времени\" не установлен: недостаточно прав", mrOk);
  EXPECT_EQ(dialog.Apply(), 0);
  EXPECT_EQ(Host.Current, ppNormal);
  EXPECT_EQ(Project.SessionInfo().KOName, "Банк");
  // The same dialog can be corrected and applied again after a refusal; no further message is
  // scripted for this call.
  dialog.Fields().Priority = ppIdle;
  EXPECT_EQ(dialog.Apply(), 1);
  EXPECT_EQ(Host.Current, ppIdle);
}

TEST_F(SettingsDialog, TheArchiverTestTellsItsOutcome) {
  TSettingsPresenter dialog(Project, Host, Options());
  test::TScriptedDialogs dialogs;
  // Both messages are scripted in advance, in the order of the two calls below.
  dialogs.Expect("Проверка функции архивирования прошла успешно", mrOk)
      .Expect("Фунция архивирования недоступна:\r\nНе найден архиватор", mrOk);
  dialog.TestArchiver();
  // Switches the fake to failure between the calls; its text follows the fixed heading after a
  // line break.
  Host.ArchiverError = "Не найден архиватор";
  dialog.TestArchiver();
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// What the dialog offers follows the work: the ИВС/ТОРВ identifier outside
// the credit-organisation workplace, carrier numbers instead of the hash
// choice for carriers the program added, the output hashes above the
// organisations' level, the page list at the inspection level alone.
TEST(SettingsOptions, TheDialogOffersWhatTheWorkNeeds) {
  struct Case {
    const char* Name;
    TAppMode Mode;
    enumStartMode Start;
    enumSessionType Project;
    std::optional<enumSessionType> Running;
    bool IdIvsTorv, CarriersNums, HashChoice, HashOutput, PageList;
  };
  // The last two rows differ only in Running: without it the page list goes, while the other
  // choices stay as they were.
  const Case cases[] = {
      {"organisation's folder", apmZAVEKKO, smAddFolder, stLvlKO, stLvlKO, false, false, true, false, false},
      {"OLM carriers", apmZAVEKOLM, smAddCarrierByZAVEK, stLvlOLM, stLvlOLM, true, true, false, true, false},
      {"TORV inspection", apmZAVEKTORV, smNone, stLvlTORV, stLvlTORV, true, false, true, true, true},
      {"no application object", apmZAVEKTORV, smNone, stLvlTORV, std::nullopt, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSettingsPresenter::TOptions o = TSettingsPresenter::OptionsFor(c.Mode, c.Start, c.Project, c.Running, 6);
    EXPECT_EQ(o.ShowIdIvsTorv, c.IdIvsTorv);
    EXPECT_EQ(o.ShowCarriersNums, c.CarriersNums);
    EXPECT_EQ(o.HashChoiceEnabled, c.HashChoice);
    EXPECT_EQ(o.ShowHashOutputFiles, c.HashOutput);
    EXPECT_EQ(o.ShowPageList, c.PageList);
    EXPECT_EQ(o.CoreCount, 6);
  }
}

TEST(RunSettingsHost, TheChosenServiceFolderTakesTheProgramsTemporaryFiles) {
  TTempFolder dir{"zavek_service_folder"};
  // The host below works on the process-wide folders, so the value in force is kept for comparison
  // at the end.
  const std::string before = TempDir();
  TRunSettingsHost host(ProgramFolders());
  host.SetServiceFolder(dir.File("service"));
  // The folder was passed without its closing delimiter and comes back with one.
  EXPECT_EQ(TempDir(), dir.File("service") + "/");
  EXPECT_EQ(host.ServiceFolder(), TempDir());
  // Cleared, it is the program folder's own again.
  SetTempDir("");
  EXPECT_EQ(TempDir(), before);
}

// A host over a run of its own changes that run's folders, never the
// program's.
TEST(RunSettingsHost, TheFoldersOfARunOfItsOwnChangeAloneTheProgramsStay) {
  TTempFolder dir{"zavek_run_settings"};
  const TRunFolders::TChoice program = ProgramFolders().Choice();
  // Starts from the program's own choice, so the two sets are equal until the host writes. The
  // copy taken above is what the program's folders are compared with afterwards.
  TRunFolders own(program);
  TRunSettingsHost host(own);
  host.SetResultsFolder(dir.File("out"));
  host.SetServiceFolder(dir.File("service"));
  EXPECT_EQ(host.ResultsFolder(), dir.File("out") + "/");
  EXPECT_EQ(own.Temp(), dir.File("service") + "/");
  EXPECT_EQ(ProgramFolders().Choice().Output, program.Output);
  EXPECT_EQ(ProgramFolders().Choice().Temp, program.Temp);
}

}  // namespace
}  // namespace zavek
