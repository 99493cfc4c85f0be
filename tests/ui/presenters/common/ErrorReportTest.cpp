// The error report for support: what it asks, packs, logs and names.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ui/presenters/common/FakeServices.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "services/ZavekLog.h"
#include "ui/presenters/common/ErrorReport.h"

namespace zavek {
namespace {

// The program log as the report drives it: what happened, in order.
class TFakeReportLog final : public IErrorReportLog {
 public:
  // The stop, restart and written texts go into one list, so a test can compare their order as
  // well as their presence.
  void Stop() override { Events.push_back("stop"); }
  void Restart() override { Events.push_back("restart"); }
  void Write(const std::string& Text) override { Events.push_back(Text); }
  // True selects the whole log and false the reduced one that goes into the smaller archive.
  std::string FileName(bool Main) const override { return Main ? MainLog : CutLog; }
  std::vector<std::string> Events;
  std::string MainLog, CutLog;
};

// Writes each archive with the next of the sizes given; fails when asked to.
class TFakePacker final : public IReportPacker {
 public:
  // The call is recorded before the failure is thrown, so a failed packing still leaves an entry
  // in Packed. Each success takes the front of Sizes, or 100 bytes once the list is empty, and
  // writes a real file of that length. With Sizes = {10485761, 2000} the first archive is one byte
  // over 10 MiB and the second has 2000 bytes.
  void Pack(const std::vector<std::string>& Files, const std::string& Archive) override {
    Packed.push_back({Archive, Files});
    if (Fails) throw std::runtime_error("the archive library failed");
    const int64_t size = Sizes.empty() ? 100 : Sizes.front();
    if (!Sizes.empty()) Sizes.erase(Sizes.begin());
    std::ofstream(Archive, std::ios::binary) << std::string(static_cast<size_t>(size), 'z');
  }
  struct TPacked {
    std::string Archive;
    std::vector<std::string> Files;
  };
  std::vector<TPacked> Packed;
  std::vector<int64_t> Sizes;
  bool Fails = false;
};

// The folder must exist already, because an output stream creates the file but not its parents.
void WriteReportFile(const std::string& Path) { std::ofstream(Path) << "x"; }

// The presenter made here works on the fixture's own log, packer and clock, so it must not outlive
// the fixture. Tests may change those members after Make() and the presenter sees the change.
struct TReportFixture {
  TReportFixture() {
    // Utc is a member and so is constructed before this body runs. tzset() then makes the C
    // library reread TZ, without which the hour in the expected archive names could depend on the
    // machine's time zone.
    tzset();
    // The folders end in a slash because the tests append bare file names to them directly.
    Places.ReportFolder = Folder.File("Temp/");
    Places.SessionFolder = Folder.File("Out/2025.01.01 09.00.00.000/");
    Places.ProgramFolder = Folder.Path() + "/";
    std::filesystem::create_directories(Places.SessionFolder);
    Log.MainLog = Folder.File("zavek.log");
    Log.CutLog = Folder.File("zavek_CUT.LOG");
  }
  TMsgErrorReportPresenter Make() {
    return TMsgErrorReportPresenter(Services.Clock, Services.Desktop, Log, Packer, Places, "help@zavek.example");
  }
  // Declared first so that the time zone is set before the other members are built and restored
  // only after they are destroyed.
  TScopedEnvironment Utc{{"TZ", "UTC"}};
  TTempFolder Folder{"zavek_report"};
  test::TFakeServices Services;
  TFakeReportLog Log;
  TFakePacker Packer;
  TErrorReportPlaces Places;
};

TEST(ErrorReport, AsksWithTheFilesPacksThemAndThenOpensTheFolder) {
  TReportFixture f;
  WriteReportFile(f.Log.MainLog);
  WriteReportFile(f.Places.SessionFolder + "WorkMetadata.cfg");
  TMsgErrorReportPresenter report = f.Make();
  // Show() writes the error to the log at once, before the button is pressed. The password sits in
  // a connection string inside the message, and both the label and the log entry must lose it.
  report.Show("Сбой операции 1.\r\nDriver=PG;Password=s3cret;Server=db", "Ошибка");
  EXPECT_EQ(report.Caption(), "Ошибка");
  EXPECT_EQ(report.ButtonText(), "Сформировать отчёт об ошибке");
  EXPECT_TRUE(report.LabelVisible());
  EXPECT_EQ(report.LabelText().find("s3cret"), std::string::npos);  // never shown
  EXPECT_EQ(f.Log.Events.at(0).find("s3cret"), std::string::npos);  // nor logged

  test::TScriptedDialogs dialogs;
  // The fragments are matched in the order in which the dialogs appear: first the question that
  // lists the files, then the notice of success.
  dialogs.Expect("WorkMetadata.cfg", mrYes).Expect("Отчёт об ошибке создан.", mrOk);
  report.Press();
  ASSERT_EQ(f.Packer.Packed.size(), 1u);
  // The manual clock starts 20089 days and 9 hours after the epoch, which is 2025-01-01 09:00:00
  // UTC and gives the stamp 20250101_090000.
  const std::string archive = f.Places.ReportFolder + "20250101_090000_ReportZAVEK.zip";
  EXPECT_EQ(f.Packer.Packed[0].Archive, archive);
  EXPECT_EQ(f.Packer.Packed[0].Files,
            (std::vector<std::string>{f.Log.MainLog, f.Places.SessionFolder + "WorkMetadata.cfg"}));
  EXPECT_NE(dialogs.Seen[0].Text.find(f.Log.MainLog), std::string::npos);
  EXPECT_EQ(dialogs.Seen[1].Text,
            "Отчёт об ошибке создан. Для перехода в папку с отчётом нажмите \"Показать в папке\".");
  // The first entry is the error itself and is compared with itself, so only what follows it is
  // checked here. The log is stopped for the packing and must be running again before the success
  // entry is written. The 100 bytes are the fake packer's default size.
  EXPECT_EQ(f.Log.Events, (std::vector<std::string>{f.Log.Events[0], "stop", "restart",
                                                   "Сформирован файл отчета об ошибке: \"" + archive +
                                                       "\". Размер файла: 100 байт."}));
  // The prefix is the time stamp alone, without the folder or the archive's suffix.
  EXPECT_EQ(report.PrefFileName(), "20250101_090000");
  EXPECT_EQ(report.ButtonText(), "Показать в папке");
  EXPECT_EQ(report.LabelText(),
            "Для получения поддержки направьте архив 20250101_090000_ReportZAVEK.zip по адресу: help@zavek.example");

  // Once a report exists, the same button opens its folder instead of packing again, and no dialog
  // appears when that succeeds.
  report.Press();
  EXPECT_EQ(f.Services.Desktop.Opened, (std::vector<std::string>{f.Places.ReportFolder}));
  // The fake desktop still records the request but returns false, which the presenter must turn
  // into a message to the user.
  f.Services.Desktop.Succeeds = false;
  dialogs.Expect("Ошибка открытия директории с отчётом", mrOk);
  report.Press();

  // The next error offers a new report, with a new time stamp.
  report.Show("Вторая ошибка", "Ошибка");
  EXPECT_EQ(report.ButtonText(), "Сформировать отчёт об ошибке");
  EXPECT_EQ(report.LabelText(), "Вторая ошибка");
  // The clock moves after Show() and before Press(), so the expected 09:01:15 shows that the stamp
  // is taken when the report is made, not when the error is shown.
  f.Services.Clock.Advance(std::chrono::seconds(75));
  dialogs.Expect("zavek.log", mrYes).Expect("Отчёт об ошибке создан.", mrOk);
  report.Press();
  EXPECT_EQ(f.Packer.Packed.back().Archive, f.Places.ReportFolder + "20250101_090115_ReportZAVEK.zip");
}

// The limit itself still passes: 10 × 1024 × 1024 = 10485760 bytes bring no question, and one byte
// more brings the offer of a reduced archive. If the user declines it, the full archive is the one
// the hint names.
TEST(ErrorReport, AnArchiveOverTenMebibytesGetsAReducedOneThatTheHintNames) {
  struct Case {
    const char* name;
    int64_t size;
    int cutAnswer;  // mrNone: no question expected
    // The ending that follows the time stamp in the name of the archive offered to support.
    const char* named;
  };
  const Case cases[] = {
      {"exactly 10 MiB", 10485760, mrNone, "_ReportZAVEK.zip"},
      {"one byte more", 10485761, mrYes, "_ReportZAVEK_CUT.zip"},
      {"one byte more, reduced one declined", 10485761, mrNo, "_ReportZAVEK.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReportFixture f;
    WriteReportFile(f.Log.MainLog);
    WriteReportFile(f.Log.CutLog);
    // The metadata lies only in the program folder here, so the report has to fall back to it when
    // the session folder has none.
    WriteReportFile(f.Places.ProgramFolder + "WorkMetadata.cfg");
    // The second size is used only if a reduced archive is packed; in the other cases it stays in
    // the list.
    f.Packer.Sizes = {c.size, 2000};
    TMsgErrorReportPresenter report = f.Make();
    report.Show("Ошибка", "Ошибка");
    test::TScriptedDialogs dialogs;
    dialogs.Expect("zavek.log", mrYes);
    // The question about the size can come only after the full archive has been packed, so it
    // stands between the first question and the notice of success.
    if (c.cutAnswer != mrNone) dialogs.Expect("больше 10 Мб", c.cutAnswer);
    dialogs.Expect("Отчёт об ошибке создан.", mrOk);
    report.Press();
    const std::string pref = f.Places.ReportFolder + "20250101_090000";
    EXPECT_EQ(report.Archive(), pref + c.named);
    EXPECT_EQ(report.LabelText(), std::string("Для получения поддержки направьте архив 20250101_090000") + c.named +
                                      " по адресу: help@zavek.example");
    if (c.cutAnswer == mrYes) {
      ASSERT_EQ(f.Packer.Packed.size(), 2u);
      // The reduced archive swaps the main log for the cut one and keeps the same metadata file.
      EXPECT_EQ(f.Packer.Packed[1].Files,
                (std::vector<std::string>{f.Log.CutLog, f.Places.ProgramFolder + "WorkMetadata.cfg"}));
      EXPECT_TRUE(std::filesystem::exists(pref + "_ReportZAVEK.zip"));  // the full one stays
      // The last log entry gives the reduced archive's name and its own size, not those of the
      // full one.
      EXPECT_EQ(f.Log.Events.back(), "Сформирован файл отчета об ошибке: \"" + pref +
                                         "_ReportZAVEK_CUT.zip\". Размер файла: 2000 байт.");
    } else {
      EXPECT_EQ(f.Packer.Packed.size(), 1u);
    }
  }
}

// In each of these outcomes the presenter stays in its first state, so the user can press the same
// button again.
TEST(ErrorReport, NothingToPackAFailedPackingOrANoLeaveTheButtonOfferingTheReport) {
  struct Case {
    const char* name;
    bool files;
    int answer;  // mrNone: not asked
    bool fails;
    // A packing that throws must still restart the log, otherwise the program would write nothing
    // after the failed report. No success entry follows.
    std::vector<std::string> log;  // after the error's own entry
  };
  const Case cases[] = {
      {"no log and no metadata", false, mrNone, false, {}},
      {"the user says no", true, mrNo, false, {}},
      {"the archive library fails", true, mrYes, true, {"stop", "restart"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReportFixture f;
    if (c.files) WriteReportFile(f.Log.MainLog);
    f.Packer.Fails = c.fails;
    TMsgErrorReportPresenter report = f.Make();
    report.Show("Ошибка", "Ошибка");
    {
      test::TScriptedDialogs dialogs;
      if (c.answer != mrNone) dialogs.Expect("zavek.log", c.answer);
      // Finding nothing to pack is reported as an error just like a failed packing, whereas the
      // user's own refusal ends without a further message.
      if (c.answer != mrNo) dialogs.Expect("Ошибка создания отчёта", mrOk);
      report.Press();
    }
    EXPECT_EQ(report.ButtonText(), "Сформировать отчёт об ошибке");
    EXPECT_EQ(report.Archive(), "");
    // The first entry comes from Show() and is skipped; the rest is what Press() caused.
    EXPECT_EQ(std::vector<std::string>(f.Log.Events.begin() + 1, f.Log.Events.end()), c.log);
  }
}

// A null settings pointer is accepted and gives the default, as does a store without the key. The
// setting is read on each call, so a value written later takes effect on the next one.
TEST(ErrorReport, TheSupportAddressIsASettingWithADefault) {
  test::TMemorySettings settings;
  EXPECT_EQ(SupportAddressSetting(nullptr), "support@zavek.example");
  EXPECT_EQ(SupportAddressSetting(&settings), "support@zavek.example");
  settings.Write("ErrorReport", "SupportAddress", "");
  EXPECT_EQ(SupportAddressSetting(&settings), "support@zavek.example");
  settings.Write("ErrorReport", "SupportAddress", "zavek-help@bank.example");
  EXPECT_EQ(SupportAddressSetting(&settings), "zavek-help@bank.example");
}

// This test uses the real log and the real packer in place of the fakes, so it covers the
// stopping, packing and reopening of an actual file.
TEST(ErrorReport, TheProgramLogIsPackedWholeAndWritesOnAfterTheReport) {
  TReportFixture f;
  TZavekLog log(f.Folder.File("zavek.log"), f.Folder.File("zavek_CUT.LOG"));
  log.LogStart();
  log.LogMsg("Запись до отчёта");
  WriteReportFile(f.Places.SessionFolder + "WorkMetadata.cfg");
  // The adapter lets the report stop and restart the same log object that the test goes on writing
  // to.
  TProgramErrorReportLog reportLog(log);
  TShellZipPacker packer;
  TMsgErrorReportPresenter report(f.Services.Clock, f.Services.Desktop, reportLog, packer, f.Places, "a@b");
  report.Show("Сбой", "Ошибка");
  {
    test::TScriptedDialogs dialogs;
    dialogs.Expect("zavek.log", mrYes).Expect("Отчёт об ошибке создан.", mrOk);
    report.Press();
  }
  // A fatal check, because the lines below read the archive from disk.
  ASSERT_TRUE(report.ReportMade());
  std::stringstream zip;
  zip << std::ifstream(report.Archive(), std::ios::binary).rdbuf();
  // A zip file begins with the letters PK, and it stores member names uncompressed, so the names
  // can be searched for in the raw bytes.
  EXPECT_EQ(zip.str().substr(0, 2), "PK");
  EXPECT_NE(zip.str().find("WorkMetadata.cfg"), std::string::npos);  // under its bare name
  EXPECT_NE(zip.str().find("zavek.log"), std::string::npos);
  log.LogMsg("Запись после отчёта");
  log.LogStop();
  std::stringstream text;
  text << std::ifstream(f.Folder.File("zavek.log"), std::ios::binary).rdbuf();
  const std::string cp = text.str();
  // The log file is in Windows-1251, so the UTF-8 literals are converted before the search. The
  // search returns the first stop mark in the file.
  const size_t stop = cp.find(Utf8ToCp1251("СТОП."));
  ASSERT_NE(stop, std::string::npos);
  EXPECT_GT(cp.find(Utf8ToCp1251("Запись после отчёта")), stop);
}

}  // namespace
}  // namespace zavek
