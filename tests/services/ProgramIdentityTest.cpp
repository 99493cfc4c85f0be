/*
 * Checks how the program identifies itself and several small services around it: version notes and
 * titles, restoring missing files from embedded tables, the status event, the error notifier and
 * the texts of the diagnostic forms. Versions are read from real binaries, the running test
 * program among them, and from damaged copies that must give an empty version. Restored files are
 * written to temporary folders and compared byte for byte. Program mode and version text are
 * shared by the whole process, so the order of the calls that set them matters.
 */
#include "services/ProgramIdentity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "Common/system/FileInfoMain.h"
#include "ServicesTestSupport.h"
#include "TestSupport.h"
#include "services/DiagnosticForms.h"
#include "services/LibraryLoad.h"
#include "services/StatusedEvent.h"

namespace zavek {
namespace {

// Parts are strings, which keeps leading zeros such as "0062" for comparing and printing.
TVersion V(const char* a, const char* b, const char* c, const char* d) { return TVersion{a, b, c, d}; }

TEST(ProgramIdentity, VersionsCompareAsTextPartByPart) {
  EXPECT_EQ(CompareVersions(V("1", "17", "11", "0062"), V("1", "17", "11", "0062")), 0);
  EXPECT_EQ(CompareVersions(V("1", "17", "11", "0062"), V("1", "17", "12", "0001")), -1);
  // Text order, not number order: "9" is greater than "17" because '9' comes after '1', so 1.9
  // counts as newer than 1.17.
  EXPECT_EQ(CompareVersions(V("1", "9", "0", "0001"), V("1", "17", "0", "0001")), 1);
  EXPECT_EQ(VersionToString(V("1", "17", "11", "0062")), "1.17.11.0062");
}

TEST(ProgramIdentity, OurBinariesCarryTheirVersionNote) {
  const TVersion own = GetFileVersionInfoParts("/proc/self/exe");
  ASSERT_FALSE(own.VMaj.empty());
  // The build part has four digits. Since parts compare as text, the padding is what puts "0062"
  // before "0100".
  EXPECT_EQ(own.VBld.size(), 4u);
  EXPECT_EQ(VersionToString(own), kProgramVersionText);
  EXPECT_TRUE(GetFileVersionInfoParts("/bin/sh").VMaj.empty());  // no note: no version
  TTempFolder dir;
  std::ofstream(dir.File("junk.so")) << "\x7f" "ELF garbage";
  EXPECT_TRUE(GetFileVersionInfoParts(dir.File("junk.so")).VMaj.empty());
  EXPECT_TRUE(GetFileVersionInfoParts(dir.File("missing.so")).VMaj.empty());
  // Cut before its section table: the offsets point past the end of the file.
  const std::string self = ReadWholeFile("/proc/self/exe");
  // Half of a real binary keeps a valid ELF header, so this gets further into the reader than the
  // junk file does.
  std::ofstream(dir.File("cut.so"), std::ios::binary) << self.substr(0, self.size() / 2);
  EXPECT_TRUE(GetFileVersionInfoParts(dir.File("cut.so")).VMaj.empty());

  // Sets the program's version text as well as returning it; the titles below are built from it.
  const TVersion set = InitProgramVersion();
  EXPECT_EQ(VersionToString(set), ProgramVersionText());
  TParamsGuard guard;
  GetAppParams().SetAppMode(apmZAVEKOLM);
  EXPECT_EQ(GetProgramTitle(3), "Кальвента (Режим ОЛМ). ЗаВеК ОЛМ.");
  GetAppParams().SetAppMode(apmZAVEKKO);
  EXPECT_EQ(GetProgramTitle(14), "ЗаВеК ПЛ. Версия " + VersionToString(set) + " x64");
  // The version text belongs to the process and TParamsGuard does not hold it, so it is set to a
  // fixed value for the tests that follow.
  SetProgramVersionText("0.0.0.0");
}

TEST(LibraryLoad, MissingFilesAreRestoredFromTheCarriedTable) {
  TTempFolder dir;
  TParamsGuard guard;
  GetAppParams().LogExtSave = true;
  TCapturedLog log;
  static const unsigned char kBytes[] = {'d', 'a', 't', 'a'};
  // The key is the file name without its folder, in upper case and without the dot, so Lantern.dll
  // is looked up as LANTERNDLL.
  const TEmbeddedFile table[] = {{"LANTERNDLL", kBytes, sizeof kBytes}};
  EXPECT_EQ(ResourceNameOf("C:\\Prog\\Lantern.dll"), "LANTERNDLL");
  EXPECT_EQ(ResourceNameOf("/opt/zavek/libkeelson.so"), "LIBKEELSONSO");
  EXPECT_TRUE(RestoreFileFromResource(dir.File("Lantern.dll"), table));
  EXPECT_EQ(ReadWholeFile(dir.File("Lantern.dll")), "data");
  EXPECT_TRUE(log.Has("Файл " + dir.File("Lantern.dll") + " не обнаружен. Выполнено восстановление файла."));
}

TEST(LibraryLoad, DefaultReferenceDirectoriesAreRestoredByteIdentical) {
  // The names as the start-up check spells them and in upper case.
  for (const char* name : {"GLMX.txt", "F202_R.txt", "GLMX.TXT", "F202_R.TXT"}) {
    SCOPED_TRACE(name);
    TTempFolder dir;
    const std::string path = dir.File(name);
    ASSERT_TRUE(RestoreFileFromResource(path));
    std::string source(name);
    // The source folder spells extensions in lower case, so GLMX.TXT has to be compared with
    // GLMX.txt.
    source.replace(source.size() - 3, 3, "txt");
    const std::string original = ReadWholeFile(std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sprav/" + source);
    // Without this check two empty files would compare as equal and the test would prove nothing.
    ASSERT_FALSE(original.empty());
    EXPECT_EQ(ReadWholeFile(path), original);
  }
}

TEST(LibraryLoad, MissingLibraryWithoutResourceGivesTheDialogAndNoHandle) {
  TTempFolder dir;
  TRecordingDialogs dialogs;
  // Neither the disk nor the table has this library, so the restore fails, one dialog is shown and
  // the returned object holds no library.
  TSharedLibrary lib = LoadDllWithRestore(dir.File("libnothere.so"), true);
  EXPECT_FALSE(lib.IsLoaded());
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Title, "Файл не найден!");
  EXPECT_EQ(dialogs.Shown[0].Text, "Не найден файл динамической библиотеки " + dir.File("libnothere.so"));
  EXPECT_FALSE(RestoreFileFromResource(dir.File("libnothere.so")));  // the table has no such file
}

TEST(SharedObjects, StatusedEventMirrorsItsState) {
  TStatusedEvent e(false);
  EXPECT_EQ(e.Status(), stReseted);
  // The event stays set until it is reset, so it does not matter whether the thread reaches Wait
  // before or after EventSet, and the status is still "set" once the waiter has gone through.
  std::thread waiter([&] { e.Wait(); });
  e.EventSet();
  waiter.join();
  EXPECT_EQ(e.Status(), stSeted);
  EXPECT_TRUE(e.IsSet());
  e.EventReset();
  EXPECT_EQ(e.Status(), stReseted);
  EXPECT_EQ(SessionPauseEvent().Status(), stSeted);

  TErrorNotifier n;
  n.SendEvent();  // nobody listening: nothing happens
  int calls = 0;
  // Adds 1 when the sender is this very notifier and 0 otherwise, so the final count checks both
  // the call and its argument.
  n.OnEvent = [&](TErrorNotifier& sender) { calls += &sender == &n; };
  n.SendEvent();
  EXPECT_EQ(calls, 1);
}

TEST(DiagnosticForms, RelativeSettingsFileAndMemoryTexts) {
  TSelectFileDBModel m("/p/Metadata/My.cfg");
  m.SetChosenFile("/p/Metadata/Db/set.xml");
  // The relative form is taken from the folder of My.cfg, so /p/Metadata/Db/set.xml becomes
  // Db/set.xml. Switching back gives the full path, so the chosen file itself is kept.
  m.SetRelative(true);
  EXPECT_EQ(m.EditText(), "Db/set.xml");
  m.SetRelative(false);
  EXPECT_EQ(m.EditText(), "/p/Metadata/Db/set.xml");
  EXPECT_EQ(m.Result(false), "");
  // The number is padded to ten characters with two decimals: six blanks and "3.00". The disk text
  // has no decimals, and 12345 bytes over 5 Gb do not show.
  EXPECT_EQ(MemoryGbText(3ULL << 30), "      3.00 Gb");
  EXPECT_EQ(DiskGbText((5ULL << 30) + 12345), "5 Gb");
  TMemoryAvailableView v;
  v.Refresh(8ULL << 30, 9ULL << 30, "");
  // The two minima are kept apart: physical memory stays at 8 Gb from the first call, virtual
  // memory drops to 2 Gb in the second.
  v.Refresh(12ULL << 30, 2ULL << 30, "");
  EXPECT_EQ(v.MinPhisic, MemoryGbText(8ULL << 30));
  EXPECT_EQ(v.MinVirtual, MemoryGbText(2ULL << 30));
  EXPECT_EQ(v.DiskSpace, "");
}

}  // namespace
}  // namespace zavek
