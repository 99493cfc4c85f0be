// The small objects of the metadata root: session information and
// parameters, operation modes, database write information.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

#include "TestSupport.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOSession.h"
#include "metadata/model/ModelSupport.h"
#include "platform/FileIO.h"
#include "platform/Seam.h"
#include "services/StatusedEvent.h"

namespace zavek {
namespace {

using namespace std::chrono_literals;

TEST(SessionParams, NewParamsSignalThePauseEventAndPauseHoldsAWaiter) {
  // The event is shared by the whole process, so it is reset first. Otherwise the check below
  // could pass on a signal left by an earlier test and not on the one given by the constructor.
  SessionPauseEvent().EventReset();
  TMDOSessionParams params;
  EXPECT_TRUE(SessionPauseEvent().IsSet());
  EXPECT_FALSE(params.Paused());
  EXPECT_TRUE(params.ProtocolNesootvOn());
  EXPECT_EQ(params.FileProcessingMode, fpmUnknown);
  EXPECT_EQ(params.ModeControlCurrent, mcNONE);

  params.SetPaused(true);
  // A future from std::async waits for its thread when it is destroyed. The pause must therefore
  // be lifted before the scope ends, or the test would hang.
  auto waiter = std::async(std::launch::async, [] { SessionPauseEvent().Wait(); });
  // The short wait has to run out, because a paused session holds the waiter. The five seconds
  // below are just an upper bound for a slow machine, since the wait ends as soon as the thread is
  // released.
  EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout);
  params.SetPaused(false);
  EXPECT_EQ(waiter.wait_for(5s), std::future_status::ready);
  // The event stays signalled after a waiter has passed through it.
  EXPECT_TRUE(SessionPauseEvent().IsSet());
}

// The protocol names, the protocol flag and the list of changed rules travel with Assign.
// BreakRead and StartMode describe a run in progress, so the target keeps its own false and
// smNone.
TEST(SessionParams, AssignCopiesSettingsButNotRunState) {
  TMDOSessionParams src, dst;
  src.ProtocolNameDM = "dm.txt";
  src.ProtocolNameDMApp = {"a1"};
  src.SetProtocolNesootvOn(false);
  src.BreakRead = true;
  src.StartMode = smAddFolder;
  src.ListRuleChanged = {{"G", "R1"}};
  // The entry already in the target shows that a filled source list replaces it: after Assign the
  // first entry is "G", not "KEEP".
  dst.ListRuleChanged = {{"KEEP", "X"}};
  dst.Assign(src);
  EXPECT_EQ(dst.ProtocolNameDMApp, std::vector<std::string>{"a1"});
  EXPECT_FALSE(dst.ProtocolNesootvOn());
  EXPECT_FALSE(dst.BreakRead);
  EXPECT_EQ(dst.StartMode, smNone);
  EXPECT_EQ(dst.ListRuleChanged.front().first, "G");
  // An empty source list keeps the target's.
  TMDOSessionParams empty;
  dst.Assign(empty);
  EXPECT_EQ(dst.ListRuleChanged.size(), 1u);
}

// Text of blanks alone counts as empty for the check, while " x " passes. The tree cell does not
// apply this check and stores an empty name as it is.
TEST(SessionInfo, SessionNameCheckAndTreeStoresAnything) {
  struct Case {
    const char* value;
    bool ok;
  } cases[] = {{"", false}, {"   ", false}, {"S1", true}, {" x ", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The old text proves that a successful check clears the message and does not leave it
    // untouched.
    std::string msg = "stale";
    EXPECT_EQ(CheckDefSessionName(c.value, msg), c.ok);
    EXPECT_EQ(msg, c.ok ? "" : "Атрибут не может иметь пустое значение");
  }
  TMDOSessionInfo info(nullptr);
  info.SetValueFromTree(6, "");
  EXPECT_EQ(info.DefSessionName, "");
  info.SetValueFromTree(1, "KO");
  EXPECT_EQ(info.SetValuesToTree(1, 1), "KO");
  EXPECT_EQ(info.SetValuesToTree(0, 1), To8("Фирменное наименование поднадзорной организации"));
  // A row without a list of choices gives an empty optional, so callers have to test it before
  // use.
  EXPECT_FALSE(info.AddControlEdit(9).has_value());
}

TEST(OperationModes, DefaultsAssignAndDatePrefixes) {
  TMDOOperationModes m(nullptr);
  m.ErrorLimit = 3;
  m.SUBD = tsubdORACLE;
  m.SetHashSumLEN(hsLEN512);
  m.FlagAddDateToTime = efdaSetOn;
  TMDOOperationModes copy(nullptr);
  copy.Assign(m);
  // The copy is taken before this reset, so one command serves two checks: m must return to its
  // defaults, and the copy must keep 3, ORACLE and 512 independently of it.
  m.DoPopUpMenuCommand({"Значения по умолчанию", 0, {}, -1});  // back to the defaults
  EXPECT_EQ(m.ErrorLimit, 10);
  EXPECT_EQ(m.SUBD_Name(), "MSSQL");
  EXPECT_EQ(m.HashSumLEN(), hsLEN256);
  EXPECT_EQ(m.FlagGenFile, fgfSetOn);
  EXPECT_EQ(m.FlagHashSum, fhsSetOff);
  EXPECT_EQ(copy.ErrorLimit, 3);
  EXPECT_EQ(copy.SUBD_Name(), "ORACLE");
  EXPECT_EQ(copy.HashSumLEN(), hsLEN512);

  // PrepareParams writes the prefixes to process-wide values, so the last call wins. The copy
  // still has the date flag on and sets both to 01.01.1900; m, back at its defaults, empties them
  // again.
  copy.PrepareParams();
  EXPECT_EQ(GlobalDateOraclePrefix(), "01.01.1900");
  EXPECT_EQ(GlobalDateMSSQLPrefix(), "01.01.1900");
  m.PrepareParams();
  EXPECT_EQ(GlobalDateOraclePrefix(), "");
  EXPECT_EQ(GlobalDateMSSQLPrefix(), "");
}

TEST(OperationModes, TreeCellsParseOrKeepTheValue) {
  TMDOOperationModes m(nullptr);
  struct Case {
    int32_t index;
    const char* text;
    const char* shown;  // column 1 afterwards
  } cases[] = {
      {1, "-5", "-5"},    {2, "0", "0"},     {2, "7", "0"},  // a flag outside 0 and 1 is refused
      {3, "oracle", "ORACLE"}, {3, "db2", "ORACLE"}, {7, "94", "94"}, {7, " 2012", "94"},
      {8, "512", "512"},  {9, "0", "0"},
  };
  // The rows share one object and depend on their order. "db2" is refused and shows ORACLE from
  // the row before, and " 2012" likewise leaves 94.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    m.SetValueFromTree(c.index, c.text);
    EXPECT_EQ(m.SetValuesToTree(1, c.index), c.shown);
  }
  // A number cell raises an error on text it cannot convert, unlike the flag and name cells, which
  // ignore it. The limit keeps the -5 from the first row.
  EXPECT_EQ(ErrorOf([&] { m.SetValueFromTree(1, "ten"); }), "'ten' is not a valid integer value");
  EXPECT_EQ(m.ErrorLimit, -5);
  const auto list = m.AddControlEdit(8);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->Items.size(), 3u);
  // The loop left the hash length at 512, the last of the three choices, hence index 2.
  EXPECT_EQ(list->ItemIndex, 2);
}

TEST(OperationModes, AutomationFaceIsOneObjectAndTellsTheProject) {
  TMDOOperationModes m(nullptr);
  std::vector<std::string> told;
  // The sink sits in an optional so that it can be removed before the test ends.
  auto sink = std::make_optional<TScopedInstall<TProjectOperationModesSink>>(
      &SetProjectOperationModesSink,
      TProjectOperationModesSink{[&](bool v) { told.push_back(v ? "gen on" : "gen off"); }, nullptr, nullptr, nullptr,
                                 [&](int64_t v) { told.push_back("limit " + std::to_string(v)); }});
  auto com = m.Com();
  EXPECT_EQ(com, m.Com());
  com->SetFlagGenFile(0);
  EXPECT_EQ(m.FlagGenFile, fgfSetOff);
  com->SetFlagGenFile(5);  // neither true nor false: the field stays
  EXPECT_EQ(m.FlagGenFile, fgfSetOff);
  com->SetMaxErrors(-1);
  EXPECT_EQ(m.ErrorLimit, -1);
  // The sink hears of each call, even the one that left the field alone: 5 is passed on as true,
  // which gives "gen on" while FlagGenFile stays off.
  EXPECT_EQ(told, (std::vector<std::string>{"gen off", "gen on", "limit -1"}));
  sink.reset();
  bool warned = false;
  {
    // The inner scope destroys the object, and the callback must have run by the closing brace.
    TMDOOperationModes linked(nullptr);
    linked.OnBeforeDestroy = [&](TMDOOperationModes&) { warned = true; };
  }
  EXPECT_TRUE(warned);
}

// The name is looked up without regard to case, and only inside a dbconnectparams element. It ends
// at a semicolon or at the closing tag. A first element without the key does not stop the search,
// so the fourth row finds B in the second one, and a key without an equals sign gives an empty
// name.
TEST(DBWriteInfo, DatabaseNameFromTheConnectionLine) {
  TTempFolder dir("dbw");
  struct Case {
    const char* content;
    const char* name;
  } cases[] = {
      {"<a>\n<DBConnectParams>Provider=X;DataBase=OLM;Server=S</DBConnectParams>\n", "OLM"},
      {"<DBCONNECTPARAMS>Server=S;database=OLM</DBCONNECTPARAMS>\r\n", "OLM"},  // no closing tag in the name
      {"<x>database=Z</x>\n", ""},
      {"<dbconnectparams>server=S</dbconnectparams>\n<dbconnectparams>Database=B;</dbconnectparams>", "B"},
      {"<dbconnectparams>database;x=1</dbconnectparams>", ""},
  };
  TMDODBWriteInfo info(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    WriteFileAtomic(dir.Path() + "/db.xml", c.content);
    // The path is the same in each round while the content differs, so a name kept from the
    // previous file would fail the check.
    info.SetMetaDB_XML(dir.Path() + "/db.xml");
    EXPECT_EQ(info.GetDBName(), c.name);
  }
  info.SetMetaDB_XML(dir.Path() + "/missing.xml");
  // Only the fact that a missing file raises an error is fixed here, not its text, which may
  // depend on the system.
  EXPECT_NE(ErrorOf([&] { info.GetDBName(); }), "(no exception)");
}

// An absolute path comes back unchanged. A bare file name is looked for in the project's metadata
// folder, or in the program's Metadata folder when no project supplies one. A relative path with a
// folder in it stays as it is, unless the argument is true, when the program folder is put in
// front.
TEST(DBWriteInfo, PathsResolveAgainstTheProjectOrTheMetadataFolder) {
  TMDODBWriteInfo info(nullptr);
  info.SetMetaDB_XML("/abs/db.xml");
  EXPECT_EQ(info.GetFullPathName(false), "/abs/db.xml");
  EXPECT_EQ(info.GetFullPathName(true), "/abs/db.xml");
  info.SetMetaDB_XML("db.xml");
  EXPECT_EQ(info.GetFullPathName(false), ProgramFolder() + "Metadata/db.xml");
  {
    // The project folder is in force for this block only, after the check without a project has
    // been made.
    TScopedInstall<std::function<std::string()>> project(&SetProjectMetadataFolderSource,
                                                         [] { return std::string("/proj/"); });
    EXPECT_EQ(info.GetFullPathName(false), "/proj/db.xml");
    info.SetMetaDB_XML("sub/db.xml");
    EXPECT_EQ(info.GetFullPathName(false), "sub/db.xml");
    EXPECT_EQ(info.GetFullPathName(true), ProgramFolder() + "sub/db.xml");
  }
  // No upload in this build: the connection test fails with our message.
  TDbConnectionState connection;
  // The state starts as connected so that a failing test which altered it would be noticed.
  connection.SetConnected(true);
  EXPECT_EQ(ErrorOf([&] { info.GetCheckConnect(connection); }),
            "Выгрузка в базу данных в этой сборке программы недоступна.");
  EXPECT_TRUE(connection.Connected()) << "a test that was not made changes nothing";
  info.DoPopUpMenuCommand({"Убрать подключение к БД", 0, {}, -1});
  EXPECT_EQ(info.MetaDB_XML(), "");
}

}  // namespace
}  // namespace zavek
