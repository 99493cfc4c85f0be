/*
 * Checks how registered errors are counted per operation and data set, how limits trip, how an
 * agent's counts are merged into the master's, and how totals are filtered and written to a file.
 * Stat02Create lays out the entries and writes their indexes into the operation, the data set and
 * its messages; Stat02InfoCalc then takes those indexes to find the counter. Init and Stat02Create
 * therefore have to run before anything is counted.
 */
#include "logging/LoggerStats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LoggingFakes.h"
#include "TestSupport.h"
#include "logging/LoggerStatInfoSaver.h"

namespace zavek::testing {
namespace {

// One operation with one external data set and one data set with two
// message descriptions; statistics over it with the given error limit.
class StatsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogueForTests();
    SetKind(errDS_VAR_ERROR, eclContinue, true);
    op.AddKO("KO", {"x.txt"});
    TFakeDS& ds = op.AddDS("ACCOUNTS");
    ds.AddMessage(612, "Правило 612", eclContinue);
    ds.AddMessage(613, "Правило 613", eclContinue, false);
    ops.Ops = {&op};
    md.OperationModes().ErrorLimit = 3;
    Build(master);
  }
  // Also called again on statistics already in use: it starts the counts afresh and takes in
  // settings changed since the last call, such as the error limit or a kind's properties.
  void Build(TLoggerStatsInfos& s) {
    s.Init(&md, &ReservedErrors.Items);
    s.Stat02Create(&ops);
  }
  // The indexes are read from the objects at each call and not stored, because they are rewritten
  // when statistics are created and set to -1 when they are deleted.
  int32_t DsEntry() { return op.DS[0]->Ctx->StatIndex; }
  int32_t Msg612() { return op.DS[0]->Errors()->Item(0)->StatIndex; }

  TAppParams AppParams;
  TMDOMetadata md{AppParams};
  TFakeLoggerOperation op{"OP1"};
  TFakeOperations ops;
  TLoggerStatsInfos master;
};

TEST_F(StatsFixture, EntriesCarryTheIndexesTheRegistrationsUse) {
  ASSERT_EQ(master.Count(), 2);
  EXPECT_EQ(op.StatIndex(), 0);
  EXPECT_EQ(DsEntry(), 1);
  // The data set's own messages come after the reserved kinds, so the first has an index equal to
  // their number and message 613 has the next one.
  EXPECT_EQ(Msg612(), ReservedErrorKindCount);
  EXPECT_EQ(master.Stat02InfoByIndex(1).DSetID, "ACCOUNTS");
  EXPECT_EQ(master.Stat02InfoByIndex(1).DSInfoID, "ACCOUNTS_RT");
  master.Stat02Delete();
  EXPECT_EQ(op.StatIndex(), -1);
  EXPECT_EQ(op.DS[0]->Ctx->StatIndex, -1);
  EXPECT_EQ(op.DS[0]->Errors()->Item(0)->StatIndex, -1);
}

TEST_F(StatsFixture, LimitTripsOnTheRegistrationPastItAndStays) {
  struct Case {
    int64_t limit;
    bool limited;
    int tripsAt;  // 0: never
  };
  // With limit 3, three registrations pass and the fourth trips. A limit of 0, or a message that
  // is not limited, does not trip within the twelve registrations.
  const Case cases[] = {{3, true, 4}, {0, true, 0}, {3, false, 0}, {1, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    md.OperationModes().ErrorLimit = c.limit;
    Build(master);
    // Fetched anew in each round, since Build has just laid out the entries again.
    TLoggerStat02InfoError& m = master.Message(DsEntry(), Msg612());
    m.ErrorLimited = c.limited;
    for (int i = 1; i <= 12; ++i) {
      master.Stat02InfoCalc(DsEntry(), Msg612(), empNesootv, false, -1);
      EXPECT_EQ(m.LimitIsOut(), c.tripsAt != 0 && i >= c.tripsAt) << i;
      // This second limit ignores ErrorLimit and ErrorLimited: in every case it is reached with
      // the eleventh registration.
      EXPECT_EQ(m.LimitLogIsOut(), i > 10) << i;
    }
  }
}

TEST_F(StatsFixture, RowLevelErrorsCountPerFieldAndFullCountSumsThem) {
  const int32_t k = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT;  // any 5KO kind with sub-counters
  ReservedErrors.Items[k].L2PartType = lptControlByKO;
  ReservedErrors.Items[k].NoSubErrors = 0;
  // Built again after the kind was changed, because the sub-counters are set up when the entries
  // are created.
  Build(master);
  TLoggerStat02InfoError& m = master.Message(op.StatIndex(), k);
  ASSERT_TRUE(m.HasInsideErrors());
  m.CurrFieldName = "F1";
  master.Stat02InfoCalc(op.StatIndex(), k, empNesootv, false, -1);
  master.Stat02InfoCalc(op.StatIndex(), k, empNesootv, false, -1);
  m.CurrFieldName = "NOFIELD";  // no sub-counter: the message itself counts
  master.Stat02InfoCalc(op.StatIndex(), k, empPredupr, false, -1);
  m.CurrFieldName.clear();
  // The two F1 errors went to the field's sub-counter and the NOFIELD one to the message, so its
  // own count is 1 and the full count is 1 + 2 = 3.
  EXPECT_EQ(m.ErrorCount(), 1);
  EXPECT_EQ(m.ErrorCountFULL(), 3);
  EXPECT_EQ(m.PrefixCountFULL(empNesootv), 2);
  EXPECT_EQ(m.InsideErrors->at("F1")->fErrorCount, 2);
}

TEST_F(StatsFixture, MergeAddsOnlyTheAgentsIncrementsAndCopiesTotalsBack) {
  TLoggerStatsInfos agent;
  Build(agent);
  // Gives the agent the master's totals as its starting point; what it counts later is measured
  // against them.
  master.RefreshStat(agent, true);
  for (int i = 0; i < 2; ++i) master.Stat02InfoCalc(DsEntry(), Msg612(), empNesootv, false, -1);  // others
  for (int i = 0; i < 3; ++i) agent.Stat02InfoCalc(DsEntry(), Msg612(), empPredupr, false, -1);
  // Adds the agent's 3 new errors to the 2 the master has counted meanwhile. Neither side alone
  // went past the limit of 3, but the sum of 5 does.
  master.GetInfo(agent);
  TLoggerStat02InfoError& m = master.Message(DsEntry(), Msg612());
  EXPECT_EQ(m.ErrorCount(), 5);
  EXPECT_EQ(m.Prefixes()[empPredupr].Count, 3);
  EXPECT_TRUE(m.LimitIsOut());
  master.RefreshStat(agent, true);
  TLoggerStat02InfoError& a = agent.Message(DsEntry(), Msg612());
  EXPECT_EQ(a.ErrorCount(), 5);
  // After the totals are copied back, the previous count equals the current one. Without that, the
  // next merge would add the same errors again.
  EXPECT_EQ(a.ErrorCount() - a.ErrorCountPrv(), 0);
  EXPECT_TRUE(a.LimitIsOut());
  master.GetInfo(agent);  // nothing new: nothing added
  EXPECT_EQ(m.ErrorCount(), 5);
}

TEST_F(StatsFixture, RecalcTakesTheWithdrawnCountOffItsPrefix) {
  for (int i = 0; i < 5; ++i) master.Stat02InfoCalc(DsEntry(), Msg612(), empPredupr, false, -1);
  // Takes 3 of the 5 counted errors back, from the prefix and from the total alike, which leaves 2
  // in both.
  master.Stat02InfoRecalc(DsEntry(), Msg612(), empPredupr, 3);
  TLoggerStat02InfoError& m = master.Message(DsEntry(), Msg612());
  EXPECT_EQ(m.Prefixes()[empPredupr].Count, 2);
  EXPECT_EQ(m.ErrorCount(), 2);
}

TEST_F(StatsFixture, LinksStopAtTheLastSlot) {
  // More distinct messages than slots between two resets.
  TLoggerStatsInfos big;
  Build(big);
  TLoggerStat02Info& bi = big.Stat02InfoByIndex(DsEntry());
  // Each round appends a new message slot and counts one error in it, so the number of different
  // messages exceeds the link slots by five.
  for (int i = 0; i < kStatELinkSlots + 5; ++i) {
    bi.Errors.push_back(std::make_unique<TLoggerStat02InfoError>());
    big.Stat02InfoCalc(DsEntry(), static_cast<int32_t>(bi.Errors.size()) - 1, empNesootv, false, -1);
  }
  // The highest link index stays at the last slot, while the messages beyond it lose nothing of
  // their count.
  EXPECT_EQ(bi.ELnkHB, kStatELinkSlots - 1);
  EXPECT_EQ(bi.Errors.back()->fErrorCount, 1);  // still counted
}

TEST_F(StatsFixture, IndexesOutsideTheStatisticsAreRefused) {
  // The fixture has two entries, 0 and 1, so 99 names none; the next line has a valid entry and a
  // message index far beyond its slots.
  EXPECT_THROW(master.Stat02InfoCalc(99, 0, empNesootv, false, -1), std::out_of_range);
  EXPECT_THROW(master.Stat02InfoCalc(0, 100000, empNesootv, false, -1), std::out_of_range);
  EXPECT_THROW(master.EndStatInfo(DsEntry(), Msg612(), 10), std::out_of_range);
}

TEST_F(StatsFixture, FinalCheckNamesAKindCountedInOperationAndDataSet) {
  master.Stat02InfoCalc(op.StatIndex(), errDS_VAR_ERROR, empNesootv, false, -1);
  // One context alone is allowed. The check fails once the same kind has also been counted for the
  // data set.
  EXPECT_NO_THROW(master.Stat02CheckByFinal());
  master.Stat02InfoCalc(DsEntry(), errDS_VAR_ERROR, empNesootv, false, -1);
  EXPECT_EQ(ErrorOf([&] { master.Stat02CheckByFinal(); }),
            "Сбой контроля недопустимости пересечения ошибок в контекстах операции и БНД.\r\n"
            "Обнаружено пересечение по контекстам регистрации для ошибки \"errDS_VAR_ERROR\".");
}

TEST_F(StatsFixture, CountsFilterByStatePartAndPrefix) {
  // Message 613, the slot after 612, becomes an information message. Three errors are registered
  // below, and the overall count of 2 leaves this one out.
  master.Message(DsEntry(), Msg612() + 1).ErrorState = esMessage;
  master.Stat02InfoCalc(DsEntry(), Msg612(), empNesootv, false, -1);
  master.Stat02InfoCalc(DsEntry(), Msg612() + 1, empNesootv, false, -1);
  master.Stat02InfoCalc(op.StatIndex(), errDS_VAR_ERROR, empPredupr, false, -1);
  EXPECT_EQ(master.Stat02ErrorCount(), 2);  // the information message left out
  // An empty filter leaves out no state, so this count includes the information message and gives
  // 2 for the data set.
  EXPECT_EQ(master.Stat02InfoErrorCount(DsEntry(), {}), 2);
  EXPECT_EQ(master.Stat02ErrorCountPrefixesByOperID("OP1", {empPredupr}), 1);
  EXPECT_EQ(master.Stat02InfoErrorCountLogPartPrefixes(DsEntry(), {lptControlByDS}, {}), 1);
  TReservedErrorKindSet kinds;
  kinds.set(errDS_VAR_ERROR);
  EXPECT_EQ(master.Stat02InfoErrorCountErrorRSPrefixes(op.StatIndex(), kinds, {empPredupr}), 1);
  EXPECT_EQ(master.Stat02CountErrorRSPrefixes({}), 1);
}

TEST_F(StatsFixture, StatisticsFileListsEveryMessageWithItsPrefixCounts) {
  // Two prefixes are used so that the line for message 612 has to show both the sum, 15, and its
  // parts, 3 and 12.
  for (int i = 0; i < 3; ++i) master.Stat02InfoCalc(DsEntry(), Msg612(), empNesootv, false, -1);
  for (int i = 0; i < 12; ++i) master.Stat02InfoCalc(DsEntry(), Msg612(), empPredupr, false, -1);
  TTempFolder dir;
  const std::string name = dir.File("ProtocolStatInfo.txt");
  { std::ofstream(name) << "old"; }
  master.SaveToFile(name);
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  // The operation's own entry comes first with an empty data set identifier, and a kind with no
  // errors is still listed. Matching at position 0 also proves that the earlier content of the
  // file is gone.
  EXPECT_EQ(s.rfind("OPERID = \"OP1\", DATASETID = \"\"\r\nErrorCode = 500, Count = 0 ( NS=0 SNS=0 PR=0 SPR=0 )\r\n", 0),
            0u);
  EXPECT_NE(s.find("OPERID = \"OP1\", DATASETID = \"ACCOUNTS\"\r\n"), std::string::npos);
  EXPECT_NE(s.find("ErrorCode = 612, Count = 15 ( NS=3 SNS=0 PR=12 SPR=0 )\r\n"), std::string::npos);
  EXPECT_EQ(dir.Entries(), 1);  // no temporary sibling left
}

TEST(LoggerStatInfoSaver, StatisticsWithoutEntriesGiveAnEmptyFile) {
  TLoggerStatsInfos empty;
  // Statistics that were neither initialised nor filled are accepted and give an empty text.
  EXPECT_EQ(TLoggerStatInfoSaver(empty).Text(), "");
}

}  // namespace
}  // namespace zavek::testing
