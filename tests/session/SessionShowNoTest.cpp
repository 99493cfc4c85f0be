/*
 * Exercises the display that shows nothing, first by calling its operations one after another from
 * a table, then by checking how the percent is worked out. The table's rows share one display, so
 * a setter row leaves state that a later getter row reads back. The second test starts from a
 * fresh display and feeds it progress pairs through three setters, watching which of them reach
 * the percent and which the file size and offset.
 */
#include "session/SessionShowNo.h"

#include <gtest/gtest.h>

#include <functional>

namespace zavek {
namespace {

// Every operation of the display in the interface's order: the silent one
// answers each at once and keeps only the progress pair, the file progress
// and the break request.
TEST(SessionShowNo, AnswersEveryOperationWithoutWindow) {
  TSessionShowNo show;
  struct Case {
    const char* name;
    std::function<void(TSessionShowNo&)> call;
  };
  // Row order matters: SetProtocolProgress(1000, 250) has to run before the GetProtocolPercent row
  // expects 25, and SetFileProgress before the two file getters, where its 200 and 50 add up to
  // the offset 250. StopSession(true) runs before GetBreakExecSns, which still expects false, so
  // stopping must not raise the break request.
  const Case cases[] = {
      {"GetSessionShowMode", [](TSessionShowNo& s) { EXPECT_EQ(s.GetSessionShowMode(), ssmNo); }},
      {"Prepare", [](TSessionShowNo& s) { s.Prepare(nullptr, nullptr); }},
      {"SetCaption", [](TSessionShowNo& s) { s.SetCaption("Сеанс"); }},
      {"GetCaption", [](TSessionShowNo& s) { EXPECT_EQ(s.GetCaption(), ""); }},
      {"FileStarted", [](TSessionShowNo& s) { s.FileStarted("a.txt", 10); }},
      {"SetStatusText", [](TSessionShowNo& s) { s.SetStatusText("x", 1); }},
      {"SetFileProgress", [](TSessionShowNo& s) { s.SetFileProgress(1000, 200, 0, 50); }},
      {"SetProgress", [](TSessionShowNo& s) { s.SetProgress(1000, 250); }},
      {"ProgressDone", [](TSessionShowNo& s) { s.ProgressDone(); }},
      {"RefreshCounters", [](TSessionShowNo& s) { s.RefreshCounters(); }},
      {"ShowModal", [](TSessionShowNo& s) { EXPECT_EQ(s.ShowModal(), 0); }},
      {"Show", [](TSessionShowNo& s) { s.Show(); }},
      {"StopSession", [](TSessionShowNo& s) { s.StopSession(true); }},
      {"BeginOperation", [](TSessionShowNo& s) { s.BeginOperation(nullptr); }},
      {"EndOperation", [](TSessionShowNo& s) { s.EndOperation(nullptr); }},
      {"AddFileRow", [](TSessionShowNo& s) { s.AddFileRow(nullptr, nullptr); }},
      {"FileDone", [](TSessionShowNo& s) { s.FileDone(nullptr, nullptr); }},
      {"SetProtocolProgress", [](TSessionShowNo& s) { s.SetProtocolProgress(1000, 250); }},
      {"ShowAuxProgress", [](TSessionShowNo& s) { s.ShowAuxProgress(5, true); }},
      {"HideAuxProgress", [](TSessionShowNo& s) { s.HideAuxProgress(); }},
      {"SetAuxPosition", [](TSessionShowNo& s) { s.SetAuxPosition(3); }},
      {"GetProtocolPercent", [](TSessionShowNo& s) { EXPECT_EQ(s.GetProtocolPercent(), 25); }},
      {"SetCurrentOper", [](TSessionShowNo& s) { s.SetCurrentOper(nullptr); }},
      {"GetCurrentOper", [](TSessionShowNo& s) { EXPECT_EQ(s.GetCurrentOper(), nullptr); }},
      {"GetBreakExecSns", [](TSessionShowNo& s) { EXPECT_FALSE(s.GetBreakExecSns()); }},
      {"SetBreakExecSns", [](TSessionShowNo& s) {
         // Setting and reading back share a row because the getter row before it has to see the
         // untouched false.
         s.SetBreakExecSns(true);
         EXPECT_TRUE(s.GetBreakExecSns());
       }},
      {"GetHandle", [](TSessionShowNo& s) { EXPECT_EQ(s.GetHandle(), 0u); }},
      {"GetForm", [](TSessionShowNo& s) { EXPECT_EQ(s.GetForm(), nullptr); }},
      {"SetTimerEnabled", [](TSessionShowNo& s) { s.SetTimerEnabled(true); }},
      // The file pair is the one of SetFileProgress, offset with its addend.
      {"GetProgressFileSize", [](TSessionShowNo& s) { EXPECT_EQ(s.GetProgressFileSize(), 1000); }},
      {"GetProgressFileOffset", [](TSessionShowNo& s) { EXPECT_EQ(s.GetProgressFileOffset(), 250); }},
      {"SetCurrentNodeData", [](TSessionShowNo& s) { s.SetCurrentNodeData(nullptr); }},
      {"GetCurrentNodeData", [](TSessionShowNo& s) { EXPECT_EQ(s.GetCurrentNodeData(), nullptr); }},
  };
  // Catches a row dropped or added by accident; a deliberate change of the table has to change
  // this number too.
  ASSERT_EQ(std::size(cases), 33u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.call(show);
  }
}

TEST(SessionShowNo, PercentFollowsTheLastProgressPair) {
  TSessionShowNo show;
  EXPECT_EQ(show.GetProtocolPercent(), 0);
  show.SetFileProgress(1000, 250, 0, 0);
  EXPECT_EQ(show.GetProtocolPercent(), 25);
  show.SetProgress(0, 10);  // no total: no percent, never a division by zero
  EXPECT_EQ(show.GetProtocolPercent(), 0);
  // Half of 2^62 must give 50. 2^61 times 100 does not fit in int64_t, so the percent cannot be
  // taken by multiplying first in that type.
  show.SetProtocolProgress(int64_t{1} << 62, int64_t{1} << 61);
  EXPECT_EQ(show.GetProtocolPercent(), 50);
  // The file pair stays what SetFileProgress left.
  EXPECT_EQ(show.GetProgressFileSize(), 1000);
  EXPECT_EQ(show.GetProgressFileOffset(), 250);
}

}  // namespace
}  // namespace zavek
