/*
 * Checks the program log by writing through it and reading the files back from disk. A log object
 * has a main file and a short one; it must be started before entries are written, and while it
 * runs it holds its files against other log objects. Entries pass through the switches for
 * extended logging and masking, then through the enabled state and the calling thread's capture.
 * Most tests use the fixture's own log, while the last ones use the process-wide one, which they
 * point at temporary files before starting it and stop again afterwards.
 */
#include "services/ZavekLog.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "ServicesTestSupport.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "services/Depersonalize.h"
#include "services/LibraryLoad.h"
#include "services/ProgramIdentity.h"

namespace zavek {
namespace {

// The folder is declared before the log because the log's file names are built from it; members
// are set up in that order and destroyed in reverse.
class ZavekLog : public ::testing::Test {
 protected:
  TTempFolder dir{"zavek_log"};
  TParamsGuard guard;
  TZavekLog log{dir.File("zavek.log"), dir.File("zavek_CUT.LOG")};
  // Reads the file anew at each call, so a result kept from earlier is a snapshot that later
  // entries do not change.
  std::string Main() const { return ReadLogUtf8(dir.File("zavek.log")); }
  // Both switches start off, so entries are masked and extended ones dropped. The guard was built
  // before this and puts the earlier values back.
  void SetUp() override {
    TParamsGuard::P().LogExtSave = false;
    TParamsGuard::P().LogUndepSave = false;
  }
};

TEST_F(ZavekLog, StartRecordFollowsTwoStarLines) {
  log.LogStart();
  const std::string text = Main();
  const std::string stars(80, '*');
  ASSERT_EQ(text.rfind("\r\n\r\n" + stars + "\r\n" + stars + "\r\n\r\n", 0), 0u) << text;
  const std::regex record(
      "\\d{4}\\.\\d{2}\\.\\d{2} \\d{2}:\\d{2}:\\d{2} ЗаВеК ПЛ\\. Версия [0-9.]+ x64 \\(.+ x64\\) СТАРТ\\. "
      "Размер доступного дискового пространства: .+\\. Размер доступной памяти: .+\\. Количество ядер процессора: "
      "\\d+$");
  // Skips the opening checked above: 4 characters of line breaks, 80 stars, 2, 80 stars and 4
  // more, 170 in all.
  EXPECT_TRUE(std::regex_search(text.substr(4 + 2 * 80 + 2 + 4), record)) << text;
  log.LogStop();
  EXPECT_NE(Main().find("СТОП. Размер доступного"), std::string::npos);
}

TEST_F(ZavekLog, EntriesHaveTheirLineBreaksAndTargets) {
  log.LogStart();
  // Measured on the converted text, not the file: a Cyrillic letter takes one byte in windows-1251
  // and two in UTF-8, so a file size would cut at the wrong place.
  const size_t start = Main().size();
  log.LogMsg("ordinary");
  log.LogMsg("extended, dropped", true);
  // The number is how many line breaks go before the text, which has no time stamp.
  log.LogMsgNoTime("bare", 3);
  log.LogWriteData("header:\r\n", std::string("\x01raw\xFF", 5));
  const std::string tail = Main().substr(start);
  const std::regex shape(
      "^\r\n\r\n[0-9. :]{19} ordinary\r\n\r\n\r\nbare\r\n[0-9. :]{19} header:\r\n\x01raw\u044F$");
  EXPECT_TRUE(std::regex_search(tail, shape)) << tail;
  EXPECT_EQ(tail.find("dropped"), std::string::npos);

  // With the extended log on every entry has one line break, and the short
  // log receives its share.
  log.LogStop();
  // The switch is changed while the log is stopped, and the new start then writes in the extended
  // form.
  TParamsGuard::P().LogExtSave = true;
  log.LogStart();
  log.LogMsg("only main", false, ltMain);
  log.LogMsg("extended", true);
  const std::string cut = ReadLogUtf8(dir.File("zavek_CUT.LOG"));
  EXPECT_EQ(cut.find("only main"), std::string::npos);
  // An entry starts with one line break followed by the year, so "\r\n20" shows that the short log
  // got something, and a double break would mean the plain layout.
  EXPECT_NE(cut.find("\r\n20"), std::string::npos);
  EXPECT_EQ(cut.find("\r\n\r\n"), std::string::npos) << cut;
  EXPECT_NE(Main().find("extended"), std::string::npos);
}

TEST_F(ZavekLog, PathsAreMaskedUnlessAskedNotTo) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Folder names lose all letters. A file name usually keeps its first and last characters and its
  // extension: Отчет becomes Одддт, Ivanov_2023 becomes Izzzzz_0003. Service files such as
  // Errors.info keep their names, but not their folders. The long underscored name in the last
  // case also loses its first letter.
  const Case cases[] = {
      {"Файл C:\\Work\\Отчет.txt обработан", "Файл Z:\\Zzzz\\Одддт.txt обработан"},
      {"Файл /Data/Отчет.txt обработан", "Файл /Zzzz/Одддт.txt обработан"},
      {"Файл C:\\Data\\Ivanov_2023.txt ", "Файл Z:\\Zzzz\\Izzzzz_0003.txt "},
      {"Загружен C:\\Prog\\Errors.info", "Загружен Z:\\Zzzz\\Errors.info"},
      {"Загружен /opt/zavek/Errors.info", "Загружен /zzz/zzzzz/Errors.info"},
      {"Каталог D:\\Out\\Sess\\ создан", "Каталог Z:\\Zzz\\Zzzz\\ создан"},
      {"Каталог /srv/out/sess/ создан", "Каталог /zzz/zzz/zzzz/ создан"},
      {"Файл Отчет.txt без пути", "Файл Отчет.txt без пути"},  // no path mark: never masked
      {"Обработано 5/10 и/или", "Обработано 5/10 и/или"},
      {"Файл C:\\In\\LSOZ_1234_5678_F12345678_L12345678_C12345678_123.xml ",
       "Файл Z:\\Zz\\ZZZZ_0000_0000_Z00000000_Z00000000_Z00000000_003.xml "},
  };
  log.LogStart();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // The masking works on windows-1251 bytes, one byte to a letter, so the UTF-8 cases are
    // converted there and back.
    EXPECT_EQ(Cp1251ToUtf8(DepersonalizeLogText(Utf8ToCp1251(c.in))), c.out);
  }
  log.LogMsg(cases[1].in);
  EXPECT_NE(Main().find(cases[1].out), std::string::npos);
  // A name the user picked himself is written as it stands.
  log.LogMsgUnmasked(cases[2].in);
  EXPECT_NE(Main().find(cases[2].in), std::string::npos);

  TParamsGuard::P().LogUndepSave = true;
  // With this switch on, ordinary entries are written unmasked as well.
  log.LogMsg(cases[0].in);
  EXPECT_NE(Main().find(cases[0].in), std::string::npos);
}

TEST_F(ZavekLog, LongFolderPathIsMaskedWhole) {
  std::string path = "D:";
  while (path.size() < 300) path += "\\Folder";
  path += "\\";
  // Both strings grow by seven characters a round, so the loops run equally often: 2 + 43*7 = 303,
  // plus the final backslash. The path is masked to its end with its length kept.
  std::string masked = "Z:";
  while (masked.size() < 300) masked += "\\Zzzzzz";
  masked += "\\";
  EXPECT_EQ(DepersonalizeLogText("in " + path + " done"), "in " + masked + " done");
}

TEST(Depersonalize, ServiceFileMasksAndNameMaskRules) {
  EXPECT_TRUE(IsProgramServiceFile("Errors", ".info"));
  EXPECT_TRUE(IsProgramServiceFile("libkeelson", ".dll"));
  EXPECT_TRUE(IsProgramServiceFile("Protocol_DM", ".txt"));
  EXPECT_TRUE(IsProgramServiceFile("ZAVEK_CUT", ".LOG"));
  EXPECT_FALSE(IsProgramServiceFile("Report", ".txt"));
  // The name comes first, the mask second. An empty name fits each of these masks, and a name that
  // is just the beginning of the mask fits too, in any letter case: "err" fits "Errors". A name
  // longer than a mask without a star does not.
  EXPECT_TRUE(MatchesNameMask("", ""));
  EXPECT_TRUE(MatchesNameMask("", ".info"));
  EXPECT_TRUE(MatchesNameMask("err", "Errors"));
  EXPECT_FALSE(MatchesNameMask("Errorsx", "Errors"));
  EXPECT_TRUE(MatchesNameMask("Protocol_DM", "Protocol*"));
  EXPECT_FALSE(MatchesNameMask("Report", "Protocol*"));
  // In windows-1251 "ё" lies apart from the run а to я, and it is left as it is.
  EXPECT_EQ(DepersonalizeChar('\xB8'), '\xB8');  // "ё" stays
  EXPECT_EQ(DepersonalizeChar('7'), '0');
}

TEST_F(ZavekLog, SecondProgramNeverTouchesAHeldLog) {
  log.LogStart();
  log.LogMsg("first program");
  const std::string before = Main();

  TRecordingDialogs dialogs;
  // A second object in the same process stands for another program: the first one's hold on the
  // files must shut it out of deleting as well as starting.
  TZavekLog second(dir.File("zavek.log"), dir.File("zavek_CUT.LOG"));
  const std::string deleteError = ErrorOf([&] { second.DeleteLogFiles(); });
  EXPECT_EQ(deleteError.rfind("Программа уже запущена..\r\n", 0), 0u) << deleteError;
  const std::string startError = ErrorOf([&] { second.LogStart(); });
  EXPECT_EQ(startError.rfind("Программа уже запущена..\r\n", 0), 0u) << startError;
  ASSERT_FALSE(dialogs.Shown.empty());
  EXPECT_EQ(dialogs.Shown[0].Text, "Программа уже запущена.");
  second.LogMsg("second program");  // not started: writes nothing
  // Compares the whole text, so a single byte added by the refused calls would show.
  EXPECT_EQ(Main(), before);

  // Once the first program stops, the log can be taken, emptied and restarted.
  log.LogStop();
  second.DeleteLogFiles();
  EXPECT_EQ(Main(), "");
  second.LogStart();
  EXPECT_NE(Main().find("СТАРТ"), std::string::npos);
}

TEST_F(ZavekLog, ContinuedLogGrowsByTheNewRun) {
  log.LogStart();
  log.LogMsg("run one");
  log.LogStop();
  TZavekLog again(dir.File("zavek.log"), dir.File("zavek_CUT.LOG"));
  again.LogStart();
  const std::string text = Main();
  // The last star line belongs to the new run, so finding the old entry before it shows that the
  // log was appended to and not emptied.
  EXPECT_LT(text.find("run one"), text.rfind(std::string(80, '*')));
}

TEST_F(ZavekLog, DisabledLogWritesNothingAndFormatsAreLimited) {
  log.LogStart();
  log.LogDisable();
  log.LogMsg("hidden");
  EXPECT_EQ(Main().find("hidden"), std::string::npos);
  log.LogEnable();
  int written = 0;
  // The two spellings count as one format, since letter case is ignored even for Cyrillic. Twelve
  // requests share one quota of ten; counted apart, six each, all twelve would pass.
  for (int i = 0; i < 12; ++i)
    if (log.TakeFormatQuota(Utf8ToCp1251(i % 2 ? "Повтор %d" : "ПОВТОР %d"))) ++written;
  EXPECT_EQ(written, 10);
}

TEST_F(ZavekLog, CaptureBelongsToTheThreadThatAsked) {
  log.LogStart();
  log.LogDisable();
  // Starting a capture lets this thread's entries through although the log is disabled; other
  // threads stay shut out.
  log.BeginLogCapture();
  std::thread other([&] { log.LogMsg("other thread"); });
  // Joined before the next entry, so the other thread has certainly tried to write while the
  // capture was open.
  other.join();
  log.LogMsg("mine");
  const std::string captured = Cp1251ToUtf8(log.EndLogCapture());
  EXPECT_NE(captured.find(" mine"), std::string::npos);
  EXPECT_EQ(captured.find("other thread"), std::string::npos);
  EXPECT_NE(Main().find("mine"), std::string::npos);  // let in while disabled
  EXPECT_EQ(Main().find("other thread"), std::string::npos);
}

TEST_F(ZavekLog, DeveloperBlocksOfTwoThreadsNeverMix) {
  TZavekLog& program = TZavekLog::Program();
  // The developer block is written through the process-wide log, so its files are set before the
  // start.
  program.SetFileNames(dir.File("program.log"), dir.File("program_CUT.LOG"));
  program.LogStart();
  std::string a, b;
  std::thread ta([&] { a = LogDeveloperInfo("block A", {}, false); });
  std::thread tb([&] { b = LogDeveloperInfo("block B", {}, false); });
  // The strings are filled by the threads and may be read only after both joins.
  ta.join();
  tb.join();
  program.LogStop();
  for (const std::string* block : {&a, &b}) {
    const std::string text = Cp1251ToUtf8(*block);
    EXPECT_NE(text.find("Информация для разработчиков ЗаВеК"), std::string::npos);
    EXPECT_NE(text.find("---====Список используемых DLL====---"), std::string::npos);
    EXPECT_NE(text.find("Конец"), std::string::npos);
  }
  EXPECT_NE(a.find("block A"), std::string::npos);
  EXPECT_EQ(a.find("block B"), std::string::npos);
  EXPECT_EQ(b.find("block A"), std::string::npos);
}

// A caller that knows the current project names its CFG right after the
// list of libraries: the file without its folder and the structure's
// version; a block without one names no CFG.
TEST_F(ZavekLog, TheDeveloperBlockNamesTheCfgItIsTold) {
  TZavekLog& program = TZavekLog::Program();
  program.SetFileNames(dir.File("program.log"), dir.File("program_CUT.LOG"));
  program.LogStart();
  const TDeveloperCfg cfg{"/opt/zavek/Metadata/KO/Клиенты.cfg", "1.17.12.0088"};
  // The last argument is a pointer to the CFG data and may be left out, as in the next call.
  const std::string named = Cp1251ToUtf8(LogDeveloperInfo("with a project", {}, false, &cfg));
  const std::string bare = Cp1251ToUtf8(LogDeveloperInfo("without one", {}, false));
  program.LogStop();
  const size_t line = named.find("Имя файла CFG: Клиенты.cfg, версия: 1.17.12.0088");
  ASSERT_NE(line, std::string::npos) << named;
  // The position matters as well as the text: after the heading of the library list and before the
  // operating system line.
  EXPECT_LT(named.find("---====Список используемых DLL====---"), line);
  EXPECT_GT(named.find("Операционная система: "), line);
  EXPECT_EQ(bare.find("Имя файла CFG"), std::string::npos) << bare;
}

TEST_F(ZavekLog, LowerLayersLogThroughTheInstalledSink) {
  TZavekLog& program = TZavekLog::Program();
  program.SetFileNames(dir.File("program.log"), dir.File("program_CUT.LOG"));
  program.LogStart();
  // Code below the services logs through free functions that end up in the program log. The first
  // masks paths, the second writes the user's own name as given, and the third is the entry point
  // with an explicit target.
  LogText("from the platform: C:\\Data\\Отчет.txt ");
  LogMsgUnmasked("the user's own: C:\\Data\\Отчет.txt ");
  ProgramLogMsgAdd("from the buffer library", false, llBoth);
  program.LogStop();
  const std::string text = ReadLogUtf8(dir.File("program.log"));
  EXPECT_NE(text.find("from the platform: Z:\\Zzzz\\Одддт.txt "), std::string::npos) << text;
  EXPECT_NE(text.find("the user's own: C:\\Data\\Отчет.txt "), std::string::npos) << text;
  EXPECT_NE(text.find("from the buffer library"), std::string::npos);
}

}  // namespace
}  // namespace zavek
