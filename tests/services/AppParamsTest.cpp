#include "services/AppParams.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ServicesTestSupport.h"
#include "TestSupport.h"
#include "platform/DialogPresenter.h"

namespace zavek {
namespace {

struct TParsed {
  TRecordingDialogs dialogs;
  TCapturedLog log;
  TAppParams params;
  bool result = false;
  explicit TParsed(const std::vector<std::string>& args) { result = params.ParseCommandLine(args); }
  std::string Message() const { return dialogs.Shown.empty() ? std::string() : dialogs.Shown[0].Text; }
};

TEST(AppParams, OnlyTheFirstFailingCheckIsShown) {
  TTempFolder dir;
  const std::string ini = dir.File("p.xml");
  std::ofstream(ini) << "<ZAVEK/>";
  struct Case {
    std::vector<std::string> args;
    bool result;
    std::string message;
  };
  const Case cases[] = {
      {{"-MTHRCNT"}, false,
       "Ключ \"-MTHRCNT\". Некорректно указано число параллельно исполняемых потоков. Должно быть больше нуля."},
      {{"-MTHRCNT", "4", "-MTWKCNT", "2"}, false,
       "Ключ \"-MTWKCNT\". Некорректно указано количество создаваемых ThreadWorker-ров (2), которое должно быть не "
       "менее указанного количества одновременно исполняемых потоков (4)."},
      // "-INI" followed by a key has no value: check 1 passes, check 3 fires.
      {{"-INI", "-AUTO"}, true,
       "Ключ \"-INI\". Не указан файл с параметрами инициализации. Будет использован файл по умолчанию."},
      {{"-AUTO"}, true, "Ключ \"-AUTO\". Не указан файл с параметрами инициализации."},
      {{"-CONSILENS"}, true, "Ключ \"-CONSILENS\". Не указан файл с параметрами инициализации."},
      {{"-INI", ini}, true, "Ключ \"-INI\". Не заданы дополнительные параметры запуска -AUTO или -CONSILENS."},
      {{"-AUTO", "-INI", dir.File("missing.xml")}, false,
       "Ключ \"-INI\". Указанный файл с параметрами инициализации \"" + dir.File("missing.xml") +
           "\" не найден. Будет использован файл по умолчанию."},
      {{"-HUC", "x"}, false,
       "Ключ \"-HUC\". Некорректно указано количество создаваемых потоков разархивации (0), которое должно быть "
       "больше нуля."},
      {{"-MTWTCPAFFMASK", "0", "-MTHRCNT"}, false,
       "Ключ \"-MTHRCNT\". Некорректно указано число параллельно исполняемых потоков. Должно быть больше нуля."},
      {{"-auto", "-ini", ini, "-mthrcnt", "$10", "-MTWKCNT", "0x10"}, true, ""},
      {{"/AUTO", "unknown", "-MTWTCPAFFMASK"}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.message);
    TParsed p(c.args);
    EXPECT_EQ(p.result, c.result);
    EXPECT_EQ(p.Message(), c.message);
    EXPECT_LE(p.dialogs.Shown.size(), 1u);
    if (!c.message.empty()) {
      EXPECT_EQ(p.dialogs.Shown[0].Kind, tmkError);
      EXPECT_EQ(p.dialogs.Shown[0].Buttons, unsigned(tbOk));
      ASSERT_FALSE(p.log.Entries.empty());
      EXPECT_TRUE(p.log.Entries[0].IsExt);
      EXPECT_EQ(p.log.Entries[0].Text, c.message);
    }
  }
}

TEST(AppParams, KeysSetTheirMembers) {
  TTempFolder dir;
  const std::string ini = dir.File("p.xml");
  std::ofstream(ini) << "<ZAVEK/>";
  TParsed p({"-AUTO", "-INI", ini, "-mthrcnt", "$10", "-MTWKCNT", "0x10", "-DMOFF", "-RCRO", "-DEBUG", "-SM", "-SM",
             "-SM", "-LCE", "My Cfg.cfg", "-MTWTCPAFFMASK", "-LUS"});
  ASSERT_TRUE(p.result) << p.Message();
  const TAppParams& a = p.params;
  EXPECT_TRUE(a.ExecAUTO);
  EXPECT_TRUE(a.ZavekINISet);
  EXPECT_EQ(a.ZavekINIFile, ini);
  EXPECT_TRUE(a.MThreadsCntON);
  EXPECT_EQ(a.MThreadsCntCount(), 16);
  EXPECT_EQ(a.MTWorkersCntCount(), 16);
  EXPECT_FALSE(a.ProtocolMainOff);
  EXPECT_FALSE(a.ProtocolMainEnabled);
  EXPECT_FALSE(a.RulesCheckRSCorrectOnly);
  EXPECT_TRUE(a.Debug);
  EXPECT_EQ(a.DebugShowMemoryCount, 3);
  EXPECT_TRUE(a.isCfgEdit);
  EXPECT_EQ(a.CfgNameToEdit, "My Cfg.cfg");
  EXPECT_FALSE(a.MTWTCpuAffMaskON);  // no number followed: no effect at all
  EXPECT_TRUE(a.LogUndepSave);
  EXPECT_TRUE(a.AlwaysShowSignMsgs());

  TParsed late({"-SM", "-DEBUG"});
  EXPECT_EQ(late.params.DebugShowMemoryCount, 0);
}

TEST(AppParams, MThreadsOffAsksForOneThreadAndOneWorker) {
  TParsed p({"-MTHROFF"});
  EXPECT_TRUE(p.result);
  EXPECT_TRUE(p.params.MThreadsCntON);
  EXPECT_TRUE(p.params.MTWorkersCntON);
  EXPECT_EQ(p.params.MThreadsCntCount(), 1);
  EXPECT_EQ(p.params.MTWorkersCntCount(), 1);
}

TEST(AppParams, SignMessagesAreHiddenOnlyInQuietBatchRuns) {
  TAppParams a;
  EXPECT_TRUE(a.AlwaysShowSignMsgs());
  a.ExecAUTO = true;
  EXPECT_TRUE(a.AlwaysShowSignMsgs());
  a.NoStopMsg = true;
  EXPECT_FALSE(a.AlwaysShowSignMsgs());
  a.ExecAUTO = false;
  a.Embedding = true;
  EXPECT_FALSE(a.AlwaysShowSignMsgs());
}

TEST(AppParams, ConsoleNeverWaitsInABatchRun) {
  TAppParams a;
  a.SetConsole(true);
  EXPECT_TRUE(a.Console());
  a.ExecAUTO = true;
  EXPECT_FALSE(a.ConsoleWaitsAtExit());
}

TEST(AppParams, UpdateCounterAndWritersWithSideEffects) {
  TAppParams a;
  EXPECT_TRUE(a.IsZerro());
  a.BeginUpdate();
  EXPECT_FALSE(a.IsZerro());
  a.EndUpdate();
  EXPECT_EQ(ErrorOf([&] { a.EndUpdate(); }), "Лишний вызов метода TAppParams.EndUpdate");

  int modeCalls = 0, countCalls = 0;
  a.OnChangeMode = [&](TAppParams&) { ++modeCalls; };
  a.OnThreadCountsChanged = [&](TAppParams&) { ++countCalls; };
  a.SetAppMode(apmZAVEKOLM);
  a.SetMThreadsCntCount(3);
  EXPECT_EQ(a.AppMode(), apmZAVEKOLM);
  EXPECT_EQ(modeCalls, 1);
  EXPECT_EQ(countCalls, 1);
  EXPECT_EQ(&GetAppParams(), &GetAppParams());
}

// A snapshot has the values the keys, the mode and the counts gave, and nothing that ties it to its source: neither its
// source's listeners nor its update counter, and a change on either side
// stays there.
TEST(AppParams, ASnapshotCopiesTheValuesAndSharesNothing) {
  TTempFolder dir;
  const std::string ini = dir.File("p.xml");
  std::ofstream(ini) << "<ZAVEK/>";
  TParsed parsed({"-AUTO", "-INI", ini, "-LSIS", "-DMOFF"});
  ASSERT_TRUE(parsed.result) << parsed.Message();
  TAppParams& a = parsed.params;
  a.MThreadsOFF = true;
  int sourceCalls = 0;
  a.OnChangeMode = [&](TAppParams&) { ++sourceCalls; };
  a.OnThreadCountsChanged = [&](TAppParams&) { ++sourceCalls; };
  a.SetAppMode(apmZAVEKTORV);
  a.SetMThreadsCntCount(3);
  a.BeginUpdate();
  sourceCalls = 0;

  TAppParams s = a.Snapshot();
  EXPECT_TRUE(s.ExecAUTO && s.MThreadsOFF && s.LogStatSave);
  EXPECT_FALSE(s.ProtocolMainOff);
  EXPECT_EQ(s.ZavekINIFile, ini);
  EXPECT_EQ(s.AppMode(), apmZAVEKTORV);
  EXPECT_EQ(s.MThreadsCntCount(), 3);
  EXPECT_TRUE(s.IsZerro()) << "the source's update does not hold the copy";
  EXPECT_FALSE(s.OnChangeMode || s.OnThreadCountsChanged);

  s.SetAppMode(apmZAVEKKO);
  s.SetMThreadsCntCount(5);
  s.ExecAUTO = false;
  EXPECT_EQ(sourceCalls, 0) << "the source's windows hear nothing of the copy";
  EXPECT_EQ(a.AppMode(), apmZAVEKTORV);
  EXPECT_EQ(a.MThreadsCntCount(), 3);
  EXPECT_TRUE(a.ExecAUTO);
  a.SetAppMode(apmZAVEKOLM);
  EXPECT_EQ(s.AppMode(), apmZAVEKKO);
}

}  // namespace
}  // namespace zavek
