/*
 * Runs the viewer calls against a stub library that writes down each call it gets, and the hash
 * and process calls against real executables. The fixture's binding and the tests' own handles
 * load the stub from one path, so they share one loaded copy: a test sets the stub's result or
 * callback through its handle, calls the viewer through the binding and reads the record back.
 * User messages land in a dialog recorder.
 */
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
    // The text lives in the library; it is copied into the returned string before the handle goes
    // out of scope.
    return same.SymbolAs<const char* (*)()>("LanternStubCalls")();
  }
  TRecordingDialogs dialogs;
  TViewerBinding viewer{ZAVEK_LANTERN_STUB_PATH};
};

TEST_F(Viewer, ShowsTheListOnePagePerFileAndAlwaysFreesTheForm) {
  const std::vector<std::string> params{ViewerParam("FILENAME", "/srv/Out/s/ProtocolDM.txt"),
                                        ViewerParam("FILENAME", "/srv/Out/s/ProtocolDM_1.txt")};
  EXPECT_TRUE(ShowFilesInViewer(params, pcUNKNOWN, 7, viewer));
  // The \x1D stands between name and value. A hex escape takes in every hex digit after it, so a
  // value in these literals must not start with one: \x1D followed by a.txt would read as one
  // longer escape.
  EXPECT_EQ(Calls(),
            "ShowFiles owner=7 page=6 [FILENAME\x1D/srv/Out/s/ProtocolDM.txt] "
            "[FILENAME\x1D/srv/Out/s/ProtocolDM_1.txt]\nFreeForm\n");
  EXPECT_TRUE(dialogs.Shown.empty());
}

// Global because the stub takes a plain function pointer, which a capturing lambda cannot become.
// It starts at -1 so that a callback that never ran fails the before + 1 check.
int gLockCountWhileShown = -1;

TEST_F(Viewer, TheControlFileIsLockedWhileTheViewerIsOpen) {
  TTestProject project;
  TFakeProjectApplication application(&project);
  TSharedLibrary same;
  ASSERT_TRUE(same.Load(ZAVEK_LANTERN_STUB_PATH));
  auto setOnShow = same.SymbolAs<void (*)(void (*)())>("SetLanternStubOnShow");
  ASSERT_TRUE(setOnShow);
  setOnShow([] { gLockCountWhileShown = CurrentProject()->LockCount(); });
  const int before = project.LockCount();
  EXPECT_TRUE(ShowFilesInViewer({ViewerParam("FILENAME", "/srv/Out/s/P.txt")}, pcUNKNOWN, 7, viewer));
  // Taken out so that a later ShowFiles in the same loaded stub does not run it.
  setOnShow(nullptr);
  EXPECT_EQ(gLockCountWhileShown, before + 1);
  EXPECT_EQ(project.LockCount(), before);
  Calls();
}

// The window program's windows, as handles.
struct TFixedOwners final : IViewerOwners {
  uintptr_t Main = 0, Progress = 0;
  uintptr_t MainForm() override { return Main; }
  uintptr_t ControlProgressWindow() override { return Progress; }
};

TEST_F(Viewer, WithoutAGivenWindowTheMainFormElseTheRunsProgressWindowIsTheOwner) {
  // The first nonzero of given, main and progress is the owner: 0, 8, 9 gives owner 8, while 0, 0,
  // 0 gives a message and no call.
  struct Case {
    const char* name;
    uintptr_t given, main, progress;
    const char* calls;  // "": refused
  } cases[] = {
      {"the given window", 7, 8, 9, "ShowFiles owner=7 page=6 [FILENAME\x1Dp.txt]\nFreeForm\n"},
      {"the main form", 0, 8, 9, "ShowFiles owner=8 page=6 [FILENAME\x1Dp.txt]\nFreeForm\n"},
      {"the progress window", 0, 0, 9, "ShowFiles owner=9 page=6 [FILENAME\x1Dp.txt]\nFreeForm\n"},
      {"none of them", 0, 0, 0, ""},
  };
  TFixedOwners owners;
  // SetOwners returns the pointer it replaces, null here as none was set. The binding outlives
  // this local object, so the end of the test puts null back.
  ASSERT_EQ(viewer.SetOwners(&owners), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owners.Main = c.main;
    owners.Progress = c.progress;
    dialogs.Shown.clear();
    const bool refused = *c.calls == 0;
    EXPECT_EQ(ShowFilesInViewer({ViewerParam("FILENAME", "p.txt")}, pcUNKNOWN, c.given, viewer), !refused);
    EXPECT_EQ(Calls(), c.calls);
    ASSERT_EQ(dialogs.Shown.size(), refused ? 1u : 0u);
    if (refused) {
      EXPECT_EQ(dialogs.Shown[0].Text, "Отсутствует TApplication.MainForm, просмотр протоколов не доступен.");
    }
  }
  EXPECT_EQ(viewer.SetOwners(nullptr), &owners);
}

TEST_F(Viewer, AFileTheViewerCouldNotShowIsNotShownAndItsReasonNotToldTwice) {
  TSharedLibrary same;
  ASSERT_TRUE(same.Load(ZAVEK_LANTERN_STUB_PATH));
  auto setResult = same.SymbolAs<void (*)(int)>("SetLanternStubResult");
  ASSERT_TRUE(setResult);
  setResult(1);
  EXPECT_FALSE(ShowFilesInViewer({ViewerParam("FILENAME", "/gone/a.txt")}, pcUNKNOWN, 7, viewer));
  setResult(0);
  EXPECT_EQ(Calls(), "ShowFiles owner=7 page=6 [FILENAME\x1D/gone/a.txt]\nFreeForm\n");
  EXPECT_TRUE(dialogs.Shown.empty()) << "the viewer shows its own error";
}

TEST_F(Viewer, WithoutAWindowOrLibraryNothingIsShownButTheReason) {
  EXPECT_FALSE(ShowFilesInViewer({ViewerParam("FILENAME", "a.txt")}, pcUNKNOWN, 0, viewer));
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Text, "Отсутствует TApplication.MainForm, просмотр протоколов не доступен.");
  EXPECT_EQ(Calls(), "");

  TTempFolder dir("zavek_viewer");
  // Nothing was put in the fresh folder, so the load fails. Owner 7 is given below so that a
  // missing window cannot be the cause of the refusal.
  TViewerBinding missing(dir.File("liblantern.so"));
  dialogs.Shown.clear();
  EXPECT_FALSE(ShowFilesInViewer({ViewerParam("FILENAME", "a.txt")}, pcUNKNOWN, 7, missing));
  EXPECT_FALSE(dialogs.Shown.empty());
}

TEST_F(Viewer, ArchivedFileIsShownOnlyWhenUnpackingWasAgreedAndSucceeded) {
  TTempFolder dir("zavek_viewer");
  const std::string archive = dir.File("missing.zip");
  {
    // The newest recorder gets the messages and gives its button as the answer; the block ends its
    // life before the yes case.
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
  // A missing tool raises an error, unlike a tool that runs and leaves no result, which gives an
  // empty value and a dialog.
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
  // The call returns true for a stopped tool as for a finished one, so the time tells them apart:
  // a full sleep takes 10 seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ProgramClosing() = false;
  EXPECT_TRUE(RunProcessWaitCancellable("/bin/true", {}));
  EXPECT_EQ(ErrorOf([] { RunProcessWaitCancellable("/nonexistent/tool", {}); }).rfind("Сбой выполнения строки \"/nonexistent/tool\". ", 0),
            0u);
}

}  // namespace
}  // namespace zavek
