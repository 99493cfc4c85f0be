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
  EXPECT_EQ(rows, (TCfgRows{"SESSIONINFO", ";;;;;;;"}));  // written even when empty

  s.KOName = "ООО \"А;Б\"";
  s.KORegN = "123";
  s.IdIvsTorv = "T";
  rows.clear();
  s.GetResultMetadataInfo(rows);
  EXPECT_EQ(rows.at(1), Utf8ToCp1251("ООО \"А\\;Б\"") + ";123;;;;;;T");
}

TEST(ProjectSessionInfo, TheOrganisationComesFromTheCfgOutsideTheSupervisedMode) {
  TMDOMetadata md;
  md.SessionInfo().KOName = "Bank";
  md.SessionInfo().DefSessionName = "S1";
  TAppParams& p = GetAppParams();
  const TAppMode was = p.AppMode();
  p.SetAppMode(apmZAVEKKO);
  TMDSessionInfo ko;
  ko.InitRecord(md);
  p.SetAppMode(apmZAVEKOLM);
  TMDSessionInfo olm;
  olm.InitRecord(md);
  p.SetAppMode(was);
  EXPECT_EQ(ko.KOName, "");
  EXPECT_EQ(ko.DefSessionName, "S1");
  EXPECT_EQ(olm.KOName, "Bank");

  olm.CFGName = "a.cfg";
  olm.ClearRecord();
  EXPECT_EQ(olm.KOName, "");
  EXPECT_EQ(olm.DefSessionName, "");
  EXPECT_EQ(olm.CFGName, "a.cfg");
}

}  // namespace
}  // namespace zavek
