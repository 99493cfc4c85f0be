#include "app/FileViewer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "TestSupport.h"
#include "platform/FileIO.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

class Viewer : public ::testing::Test {
 protected:
  // What the stand-in viewer was handed since the last read.
  std::string Calls() {
    TSharedLibrary same;
    EXPECT_TRUE(same.Load(ZAVEK_LANTERN_STUB_PATH));
    return same.SymbolAs<const char* (*)()>("LanternStubCalls")();
  }
  TRecordingDialogs dialogs;
  TViewerBinding viewer{ZAVEK_LANTERN_STUB_PATH};
};

TEST_F(Viewer, ShowsTheListOnePagePerFileAndAlwaysFreesTheForm) {
  const std::vector<std::string> params{ViewerParam("FILENAME", "/srv/Out/s/ProtocolDM.txt"),
                                        ViewerParam("FILENAME", "/srv/Out/s/ProtocolDM_1.txt")};
  EXPECT_TRUE(ShowFilesInViewer(params, pcUNKNOWN, 7, viewer));
  EXPECT_EQ(Calls(),
            "ShowFiles owner=7 page=6 [FILENAME\x1D/srv/Out/s/ProtocolDM.txt] "
            "[FILENAME\x1D/srv/Out/s/ProtocolDM_1.txt]\nFreeForm\n");
  EXPECT_TRUE(dialogs.Shown.empty());
}

int gLockCountWhileShown = -1;

TEST_F(Viewer, TheControlFileIsLockedWhileTheViewerIsOpen) {
  TMDProject project;
  TFakeProjectApplication application(&project);
  TSharedLibrary same;
  ASSERT_TRUE(same.Load(ZAVEK_LANTERN_STUB_PATH));
  auto setOnShow = same.SymbolAs<void (*)(void (*)())>("SetLanternStubOnShow");
  ASSERT_TRUE(setOnShow);
  setOnShow([] { gLockCountWhileShown = CurrentProject()->LockCount(); });
  const int before = project.LockCount();
  EXPECT_TRUE(ShowFilesInViewer({ViewerParam("FILENAME", "/srv/Out/s/P.txt")}, pcUNKNOWN, 7, viewer));
  setOnShow(nullptr);
  EXPECT_EQ(gLockCountWhileShown, before + 1);
  EXPECT_EQ(project.LockCount(), before);
  Calls();
}

TEST_F(Viewer, WithoutAWindowOrLibraryNothingIsShownButTheReason) {
  EXPECT_FALSE(ShowFilesInViewer({ViewerParam("FILENAME", "a.txt")}, pcUNKNOWN, 0, viewer));
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Text, "Отсутствует TApplication.MainForm, просмотр протоколов не доступен.");
  EXPECT_EQ(Calls(), "");

  TTempFolder dir("zavek_viewer");
  TViewerBinding missing(dir.File("liblantern.so"));
  dialogs.Shown.clear();
  EXPECT_FALSE(ShowFilesInViewer({ViewerParam("FILENAME", "a.txt")}, pcUNKNOWN, 7, missing));
  EXPECT_FALSE(dialogs.Shown.empty());
}

TEST_F(Viewer, ArchivedFileIsShownOnlyWhenUnpackingWasAgreedAndSucceeded) {
  TTempFolder dir("zavek_viewer");
  const std::string archive = dir.File("missing.zip");
  {
    TRecordingDialogs no(mrNo);
    EXPECT_FALSE(ShowArchivedFile("a.txt", archive, "", pcUNKNOWN, "", "", 7, viewer));
    ASSERT_EQ(no.Shown.size(), 1u);
    EXPECT_EQ(no.Shown[0].Text, "Файл \"a.txt\" находится внутри архива \"" + archive +
                                    "\". Распаковать его для просмотра во временный каталог?");
  }
  TRecordingDialogs yes(mrYes);
  EXPECT_FALSE(ShowArchivedFile("a.txt", archive, "in", pcUNKNOWN, "", "", 7, viewer));
  ASSERT_GE(yes.Shown.size(), 2u);
  EXPECT_EQ(yes.Shown.back().Text, "Не удалось распаковать файл \"a.txt\".");
  EXPECT_EQ(Calls(), "");
}

TEST(HashTool, ComputesTheValueThroughTheToolExchange) {
  TTempFolder dir("zavek_hash");
  const std::string file = dir.File("data.txt");
  WriteFileAtomic(file, "012345678901234567890123456789012345678901234567890123456789012\n");
  const std::string h256 = CalcFileHashByTool(file, hsLEN256, ZAVEK_TALLYX_PATH);
  const std::string h512 = CalcFileHashByTool(file, hsLEN512, ZAVEK_TALLYX_PATH);
  EXPECT_EQ(h256.size(), 64u);
  EXPECT_EQ(h512.size(), 128u);
  EXPECT_EQ(CalcFileHashByTool(file, hsLEN256, ZAVEK_TALLYX_PATH), h256);
  EXPECT_EQ(ErrorOf([&] { CalcFileHashByTool(file, hsLEN256, dir.File("tallyx")); }),
            "Ошибка! Файл \"" + dir.File("tallyx") + "\" не найден!");
}

TEST(HashTool, AFailureOfTheToolGivesNoValueAndShowsItsText) {
  TRecordingDialogs dialogs;
  TTempFolder dir("zavek_hash");
  const std::string file = dir.File("data.txt");
  WriteFileAtomic(file, "x");
  // A "tool" that ends at once and leaves no result file.
  EXPECT_EQ(CalcFileHashByTool(file, hsLEN256, "/bin/true"), "");
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Text, "Ошибка вычисления контрольной суммы для файла.");
}

TEST(OutsideProgram, ClosingTheProgramStopsAToolItWaitsFor) {
  ProgramClosing() = true;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(RunProcessWaitCancellable("/bin/sleep", {"10"}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ProgramClosing() = false;
  EXPECT_TRUE(RunProcessWaitCancellable("/bin/true", {}));
  EXPECT_EQ(ErrorOf([] { RunProcessWaitCancellable("/nonexistent/tool", {}); }).rfind("Сбой выполнения строки \"/nonexistent/tool\". ", 0),
            0u);
}

}  // namespace
}  // namespace zavek
