// The statistics plug-in binding against stand-in plug-ins: the version
// rule, the contract's entries, and the session statistics it is handed.
#include "reports/FillStatisticsError.h"

#include <gtest/gtest.h>

#include "Common/system/FileInfoMain.h"
#include "TestSupport.h"
#include "logging/ErrorsReport.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "platform/SharedLibrary.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/ProgramIdentity.h"

namespace zavek::testing {
namespace {

// Binds TFillStatisticsError to plug-in libraries chosen by folder and checks the exact error
// texts, the written statistics file and the stub's record of calls. The folder and the program
// version are process-wide settings the constructor depends on, so a test sets them before
// creating the object and the fixture puts them back. The record is read by opening the stub
// library again, which reaches the image the binding already uses. Reading it also empties it, so
// tests read once to discard old entries, act, then read again.
std::string StubCalls() {
  TSharedLibrary lib;
  EXPECT_TRUE(lib.Load(ZAVEK_ORRERY_STUB_PATH));
  auto calls = lib.SymbolAs<const char* (*)()>("OrreryStubCalls");
  return calls ? calls() : "";
}

// Keeps process-wide state from leaking between tests: the plug-in folder, the program version and
// the shared error report all outlive a single test body.
class StatPlugin : public ::testing::Test {
 protected:
  void SetUp() override { SetStatPluginFolder(ExtractFilePath(ZAVEK_ORRERY_STUB_PATH)); }
  void TearDown() override {
    SetStatPluginFolder("");
    SetProgramVersionText(savedVersion);
    TErrorsReport::FreeInstance();
  }
  // Initialised when the fixture is constructed, before a test body can call
  // SetProgramVersionText, so TearDown restores the version that was set before the test.
  std::string savedVersion = ProgramVersionText();
};

TEST_F(StatPlugin, ProgramsAbove1_17_11_0062NeedPluginVersion0021) {
  // The stand-in is version 1.0.0.0020.
  SetProgramVersionText("1.17.11.0062");
  // 0062 is the last version that accepts plug-in 0020; one step higher, 0063, the same library is
  // refused.
  EXPECT_EQ(ErrorOf([] { TFillStatisticsError stat(nullptr); }), "(no exception)");
  SetProgramVersionText("1.17.11.0063");
  EXPECT_EQ(ErrorOf([] { TFillStatisticsError stat(nullptr); }),
            "Для данной версии ЗавеК необходимо использовать библиотеку liborrery.so версии 1.0.0.0021 или выше.");
}

TEST_F(StatPlugin, EveryEntryOfTheContractMustBeThere) {
  SetProgramVersionText("1.17.11.0062");
  SetStatPluginFolder(ExtractFilePath(ZAVEK_ORRERY_NOHANDLE_PATH));
  const std::string err = ErrorOf([] { TFillStatisticsError stat(nullptr); });
  // rfind with position 0 can match only at the start, so this is a prefix test; the reason that
  // follows the prefix is left unchecked.
  EXPECT_EQ(err.rfind("Ошибка загрузки функции GetHandleWindow. Ошибка: ", 0), 0u) << err;
  TTempFolder empty;
  SetStatPluginFolder(empty.Path());
  EXPECT_EQ(ErrorOf([] { TFillStatisticsError stat(nullptr); }), "Отсутствует библиотека отображения статистики!");
  SetStatPluginFolder(ExtractFilePath(ZAVEK_ORRERY_STUB_PATH));
  // Construction succeeds without a statistics path. The path is needed first by Operations(),
  // which fails while PathToFile is empty.
  TFillStatisticsError stat(nullptr);
  EXPECT_EQ(ErrorOf([&] { stat.Operations(); }), "Не задан путь доступа к файлу статистики!");
}

// The session's error report goes in per operation: significant
// non-conformities, non-conformities, warnings and, outside the KO work
// mode, information; items without a count stay out, a field item comes
// after its parent with its virtual code.
TEST_F(StatPlugin, SavedStatisticsFollowTheWorkMode) {
  SetProgramVersionText("1.17.11.0062");
  TTempFolder dir;
  struct Case {
    TAppMode mode;
    const char* file;
  };
  // Two items are in neither text: 509 has no count, and 520 has a count of 3 but the prefix
  // empPreduprS. The KO text also lacks 501, the information item.
  const Case cases[] = {
      {apmZAVEKOLM,
       "STATINFO\nОперация 1\n  СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ 20001 x2 Сумма\n  СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ 20001 x2 "
       "Поле SUM V1\n  ПРЕДУПРЕЖДЕНИЕ 510 x1 Дата\n  ИНФОРМАЦИОННОЕ СООБЩЕНИЕ 501 x4 Сведения\n"},
      {apmZAVEKKO,
       "STATINFO\nОперация 1 KO\n  СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ 20001 x2 Сумма\n  СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ 20001 x2 "
       "Поле SUM V1\n  ПРЕДУПРЕЖДЕНИЕ 510 x1 Дата\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    StubCalls();
    // Without a fresh report, the second mode would add to the counts left by the first.
    TErrorsReport::FreeInstance();
    TOperationData& op = TErrorsReport::NewInstance().AddOperationData("U1", "Операция 1");
    auto child = std::make_unique<TErrorReportItem>(20001, "Поле SUM", "", empNesootvS);
    // Only the child is counted, yet the expected text shows x2 for the parent line as well.
    child->IncCount(2);
    child->VirtualErrorCode = "V1";
    op.AddError(20001, "Сумма", "", empNesootvS)->AddChild("SUM", std::move(child));
    op.AddError(509, "Без счёта", "", empNesootv);
    op.AddError(510, "Дата", "", empPredupr)->IncCount(1);
    op.AddError(520, "Значимое предупреждение", "", empPreduprS)->IncCount(3);
    op.AddError(501, "Сведения", "", empInformation)->IncCount(4);
    {
      // The block destroys the object before the record is read, because the expected record ends
      // with "Released".
      TFillStatisticsError stat(nullptr);
      stat.SaveStatInfo(c.mode, dir.Path() + "/");
    }
    const std::string file = dir.Path() + "/StatInfo.xml";
    EXPECT_EQ(ReadWholeFile(file), c.file);
    EXPECT_EQ(StubCalls(), "GetOperationsClass " + file + "\nReleased\n");
    // LoadSessionStatistics reports through its return value: empty text on success, a message
    // when the file cannot be read.
    EXPECT_EQ(LoadSessionStatistics(file, nullptr), "");
    EXPECT_EQ(LoadSessionStatistics(file + ".none", nullptr), "Файл статистики не прочитан.");
  }
}

TEST_F(StatPlugin, AtTheEndThePluginFreesItsWindowAndIsUnloaded) {
  SetProgramVersionText("1.17.11.0062");
  TSharedLibrary watcher;  // keeps the stand-in's record past the unload
  ASSERT_TRUE(watcher.Load(ZAVEK_ORRERY_STUB_PATH));
  auto calls = watcher.SymbolAs<const char* (*)()>("OrreryStubCalls");
  // Discards the entries made so far, so that the next reading shows only what FreeStatPlugin
  // causes.
  calls();
  { TFillStatisticsError stat(nullptr); }
  FreeStatPlugin();
  EXPECT_STREQ(calls(), "FreeOperationsClass\n");
  FreeStatPlugin();  // unbound: nothing
  EXPECT_STREQ(calls(), "");
}

// The statistics window opens over the window its caller names, else over
// the one the window kit's probe answers, else not at all.
TEST_F(StatPlugin, TheWindowOpensOverTheNamedOwnerOrTheOneTheWindowKitNames) {
  SetProgramVersionText("1.17.11.0062");
  TTempFolder dir;
  const std::string file = dir.File("StatInfo.xml");
  struct Case {
    uintptr_t handle;
    TStatisticsOwnerProbe probe;
    const char* shown;  // the handle the window got, or the failure
  };
  // A zero handle means that no owner is named. A missing probe and a probe answering zero fail
  // alike, and in the last row the named 77 wins over the probe's 4242.
  const Case cases[] = {
      {0, nullptr, "Отсутствует TApplication.MainForm, просмотр статистики не доступен."},
      {0, [] { return uintptr_t{0}; }, "Отсутствует TApplication.MainForm, просмотр статистики не доступен."},
      {0, [] { return uintptr_t{4242}; }, "Show 4242"},
      {77, [] { return uintptr_t{4242}; }, "Show 77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const TStatisticsOwnerProbe saved = SetStatisticsOwnerProbe(c.probe);
    StubCalls();
    std::string error;
    {
      TFillStatisticsError stat(nullptr);
      error = ErrorOf([&] { stat.ShowTreeStatistic(file, apmZAVEKKO, c.handle); });
    }
    // The probe is process-wide, so the previous one is put back before the results are checked.
    SetStatisticsOwnerProbe(saved);
    const std::string calls = StubCalls();
    // The searched text includes the line end, so "Show 77" cannot match a longer number such as
    // 770.
    if (error == "(no exception)")
      EXPECT_NE(calls.find(std::string(c.shown) + "\n"), std::string::npos) << calls;
    else
      EXPECT_EQ(error, c.shown);
  }
}

// The real plug-in, bound from its build folder: its version note passes the
// program's minimum, and the session's statistics reach "StatInfo.xml" in
// the windows-1251 form of the golden file, which loads back and saves to
// the same bytes.
class RealStatPlugin : public StatPlugin {
 protected:
  // Replaces the base SetUp, so the folder leads to the real library, while the inherited TearDown
  // still restores the shared state.
  void SetUp() override { SetStatPluginFolder(ExtractFilePath(ZAVEK_ORRERY_PATH)); }
};

TEST_F(RealStatPlugin, TheSessionStatisticsMatchTheGoldenFileAndLoadBackEqual) {
  // 0021 is exactly the minimum that program version 0063, set next, demands.
  EXPECT_EQ(VersionToString(GetFileVersionInfoParts(ZAVEK_ORRERY_PATH)), "1.0.0.0021");
  SetProgramVersionText("1.17.11.0063");
  TTempFolder dir;
  TErrorsReport::FreeInstance();
  TOperationData& op = TErrorsReport::NewInstance().AddOperationData("U1", "Операция 1");
  auto child = std::make_unique<TErrorReportItem>(20001, "Поле SUM", "Сумма", empNesootvS);
  child->IncCount(2);
  child->VirtualErrorCode = "SUM$1";
  TErrorReportItem* sum = op.AddError(20001, "Сумма %s не сходится", "", empNesootvS);
  sum->AddChild("SUM", std::move(child));
  sum->SetAttach("D:\\ZAVEK\\Out\\2024.01.01 10.00.00.000\\ProtocolSP.txt");
  // The angle brackets, ampersand and quotes are special in XML, so the golden bytes also pin how
  // they are escaped.
  op.AddError(510, "Дата <в будущем> & \"кавычки\"", "", empPredupr)->IncCount(1);
  op.AddError(501, "Сведения", "", empInformation)->IncCount(4);
  {
    TFillStatisticsError stat(nullptr);
    stat.SaveStatInfo(apmZAVEKOLM, dir.Path() + "/");
  }
  const std::string file = dir.Path() + "/StatInfo.xml";
  const std::string golden = std::string(ZAVEK_TEST_DATA_DIR) + "/plugins/statview/StatInfo.xml";
  EXPECT_EQ(ReadWholeFile(file), ReadWholeFile(golden));
  EXPECT_EQ(LoadSessionStatistics(file, nullptr), "");
  // Compared a second time to show that loading leaves the file as it was.
  EXPECT_EQ(ReadWholeFile(file), ReadWholeFile(golden));
  TFillStatisticsError again(nullptr);
  // Operations() needs a path, so one is set first. The file does not exist yet, which gives the
  // "не найден" answer below.
  again.PathToFile = dir.File("again.xml");
  ASSERT_EQ(again.Operations().LoadAppSettingsSafe(), std::string("Файл ") + again.PathToFile + " не найден");
  again.Operations().SetPath(file.c_str());
  ASSERT_STREQ(again.Operations().LoadAppSettingsSafe(), "");
  // The path is switched after loading, so the loaded data is saved to a new file and the source
  // stays untouched for the comparison.
  again.Operations().SetPath(again.PathToFile.c_str());
  ASSERT_STREQ(again.Operations().SaveAppSettingsSilence("STATINFO"), "");
  EXPECT_EQ(ReadWholeFile(again.PathToFile), ReadWholeFile(golden));
}

}  // namespace
}  // namespace zavek::testing
