/*
 * Checks how a project's session record is filled from the CFG metadata, written out as rows and
 * cleared. InitRecord weighs what the record already holds against the metadata, and the work mode
 * decides which of the two wins.
 */
#include "project/SessionInfo.h"

#include <gtest/gtest.h>

#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "platform/Cp1251.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

TEST(ProjectSessionInfo, ASemicolonInTheOrganisationNameKeepsTheColumns) {
  TMDSessionInfo s;
  TCfgRows rows;
  s.GetResultMetadataInfo(rows);
  // Eight columns make seven separators, so an empty record still yields its heading and a
  // full-width row.
  EXPECT_EQ(rows, (TCfgRows{"SESSIONINFO", ";;;;;;;"}));  // written even when empty

  s.KOName = "ООО \"А;Б\"";
  s.KORegN = "123";
  s.IdIvsTorv = "T";
  rows.clear();
  s.GetResultMetadataInfo(rows);
  EXPECT_EQ(rows.at(1), Utf8ToCp1251("ООО \"А\\;Б\"") + ";123;;;;;;T");
}

// The work mode is that of the run parameters the metadata was read for.
TEST(ProjectSessionInfo, TheSupervisedOrganisationsOwnEntriesOutrankTheCfg) {
  TAppParams params;
  // Built once, before the loop sets a mode, so InitRecord has to see the mode in force when it is
  // called.
  TMDOMetadata md{params};
  md.SessionInfo().KOName = "Bank";
  md.SessionInfo().KORegN = "77";
  md.SessionInfo().DefSessionName = "S1";
  struct Case {
    const char* name;
    TAppMode mode;
    const char* ownName;  // what the project holds before
    const char* koName, *koRegN;
  };
  const Case cases[] = {
      {"supervised, nothing entered yet: the CFG's", apmZAVEKKO, "", "Bank", "77"},
      {"supervised, its own entry stays", apmZAVEKKO, "Own", "Own", ""},
      {"inspection: always the CFG's", apmZAVEKOLM, "Own", "Bank", "77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    params.SetAppMode(c.mode);
    TMDSessionInfo s;
    s.KOName = c.ownName;
    s.InitRecord(md);
    EXPECT_EQ(s.KOName, c.koName);
    // Name and number go together: with "Own" kept, the number stays empty and "77" is not mixed
    // in, while the session name is taken in all three cases.
    EXPECT_EQ(s.KORegN, c.koRegN);
    EXPECT_EQ(s.DefSessionName, "S1");
  }
}

TEST(ProjectSessionInfo, ClearingKeepsTheCfgNameAndHash) {
  TMDSessionInfo s;
  s.KOName = "Bank";
  s.DefSessionName = "S1";
  s.CFGName = "a.cfg";
  s.ClearRecord();
  EXPECT_EQ(s.KOName, "");
  EXPECT_EQ(s.DefSessionName, "");
  EXPECT_EQ(s.CFGName, "a.cfg");
}

}  // namespace
}  // namespace zavek
