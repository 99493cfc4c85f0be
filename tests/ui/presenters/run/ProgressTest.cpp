// The progress window of a control session over a scripted session: row
// states through a run and a user's stop, the bars, the time-left estimate
// on the manual clock, the message total, closing by itself, and a session
// that fails inside.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "ui/presenters/run/FakeProgressSession.h"
#include "ui/presenters/common/FakeServices.h"
#include "ScriptedDialogs.h"
#include "platform/Calendar.h"
#include "services/SharedHelpers.h"
#include "ui/presenters/run/Progress.h"

namespace zavek {
namespace {

using test::TFakeProgressSession;
using test::TFakeProgressView;
using test::TFakeServices;
using test::TOpaqueSlots;
using test::TScriptedDialogs;
using namespace std::chrono_literals;

// Joins a real presenter to a scripted session, a manual clock and a fake view. Activate runs
// Session.Script to its end before it returns, so a test checks the states in the middle of a run
// inside the script and the final ones after Activate.
struct TProgressFixture {
  TProgressFixture() {
    // Three operations with one data set each; the second has two files.
    Session.Ops = {{Slots.Op(0), {{"CL", 1, 84}}}, {Slots.Op(1), {{"ACC", 2, 2000}}}, {Slots.Op(2), {{"TRN", 1, 10}}}};
  }
  // The rows are built here, so a test that needs other operations changes Session.Ops before
  // calling it.
  void Open() { Progress.Prepare(nullptr, nullptr); }
  // One operation run as the session engine reports it.
  void RunOperation(ISessionShow& Show, int i, const std::function<void()>& Inside = {}) {
    Show.SetCurrentOper(Slots.Op(i));
    Show.BeginOperation(Slots.Op(i));
    Show.SetTimerEnabled(true);
    Show.AddFileRow(Slots.Op(i), Slots.File(i));
    // Inside runs while the operation is open, its file row is present and the timer is on. Clock
    // advances made there count as the operation's time, and a Stop made there meets a running
    // operation.
    if (Inside) Inside();
    // This has to come before EndOperation: a file reported outside an operation is not counted.
    Show.FileDone(Slots.Op(i), Slots.File(i));
    Show.RefreshCounters();
    Show.SetTimerEnabled(false);
    Show.EndOperation(Slots.Op(i));
  }
  // The index is that of a row, not of an operation. The two agree only while each operation has
  // one data set; an operation over two sets takes two rows.
  std::string State(int i) { return Progress.RootTitle(i); }
  TOpaqueSlots Slots;
  TFakeProgressSession Session;
  TFakeServices Services;
  TFakeProgressView View;
  // Declared last because it is built from the members above, and members are initialised in the
  // order of their declaration.
  TProgressPresenter Progress{Session, Services.Services, View};
};

TEST(ProgressWindow, RowsOpenWithTheirFilesSizesAndStates) {
  TProgressFixture f;
  f.Session.Ops.push_back({f.Slots.Op(3), {{"EMPTY", 0, 0}}});
  f.Open();
  ASSERT_EQ(f.Progress.RootRowCount(), 4);
  EXPECT_EQ(f.Progress.RootTitle(1), "2. ACC [операция в очереди]");
  // A set without files opens as inactive, while those with files open as queued.
  EXPECT_EQ(f.Progress.RootTitle(3), "4. EMPTY [операция не активна]");
  EXPECT_EQ(f.Progress.RootData(1).TotalFileSizeSum, FormatIntThousands(2000));
  EXPECT_EQ(f.Progress.RootData(1).TimeControl, "00:00:00");
  EXPECT_EQ(f.Progress.ColumnCount(), 11);
  EXPECT_EQ(f.Progress.Column(8).Title, "cущественных несоответствий");
  EXPECT_EQ(f.Progress.Column(8).Align, caRight);
  EXPECT_EQ(f.Progress.State().MessagesText, "Сообщений, всего: 0");
}

// An operation over two data sets shows both, and the second set's row is
// not lost to the first.
TEST(ProgressWindow, TwoDataSetsOfOneOperationGiveTwoRows) {
  TProgressFixture f;
  f.Session.Ops = {{f.Slots.Op(0), {{"MAIN", 1, 84}, {"REF", 3, 90}}}};
  f.Open();
  ASSERT_EQ(f.Progress.RootRowCount(), 2);
  EXPECT_EQ(f.Progress.RootTitle(0), "1. MAIN [операция в очереди]");
  EXPECT_EQ(f.Progress.RootTitle(1), "2. REF [операция в очереди]");
  // The state belongs to the operation, so one EndOperation finishes both rows. The only file
  // reported is counted in the first row.
  f.Session.Script = [&](ISessionShow& s) { f.RunOperation(s, 0); };
  f.Progress.Activate();
  EXPECT_EQ(f.Progress.RootTitle(0), "1. MAIN [операция завершена]");
  EXPECT_EQ(f.Progress.RootTitle(1), "2. REF [операция завершена]");
  EXPECT_EQ(f.Progress.RootData(0).FProcessedFileCount, 1);
}

TEST(ProgressWindow, AnOperationWithoutFilesStaysInactiveWithNoTimeReckoned) {
  TProgressFixture f;
  f.Session.Ops = {{f.Slots.Op(0), {{"EMPTY", 0, 0}}}};
  f.Open();
  f.Session.Script = [&](ISessionShow& s) {
    s.BeginOperation(f.Slots.Op(0));
    // Five seconds pass within the operation and the counters are refreshed after them, so a row
    // that did reckon time would show 00:00:05 here.
    f.Services.Clock.Advance(5s);
    s.RefreshCounters();
    s.EndOperation(f.Slots.Op(0));
  };
  f.Progress.Activate();
  EXPECT_EQ(f.State(0), "1. EMPTY [операция не активна]");
  EXPECT_EQ(f.Progress.RootData(0).TimeControl, "00:00:00");
}

TEST(ProgressWindow, ARunToItsEndOffersTheProtocolAndTheStatistics) {
  TProgressFixture f;
  f.Open();
  f.Session.Script = [&](ISessionShow& s) {
    // Each operation takes 2 s of the manual clock. Row 1 must show its own 2 s, not the 4 s that
    // have passed since the run began.
    for (int i = 0; i < 3; ++i) f.RunOperation(s, i, [&] { f.Services.Clock.Advance(2s); });
    // False reports an end that was not a break; the test of a user's stop passes true.
    s.StopSession(false);
    s.ProgressDone();
  };
  f.Progress.Activate();
  for (int i = 0; i < 3; ++i) EXPECT_NE(f.State(i).find("[операция завершена]"), std::string::npos) << f.State(i);
  EXPECT_EQ(f.Progress.RootData(1).TimeControl, "00:00:02");
  // FileDone took the file's row away, so a finished operation has no child rows left.
  EXPECT_EQ(f.Progress.FileRowCount(1), 0);
  const TProgressViewState& st = f.Progress.State();
  EXPECT_EQ(st.StopCaption, "Закрыть");
  EXPECT_TRUE(st.StopEnabled && st.ProtocolEnabled && st.StatisticsEnabled && st.CopyEnabled && st.Closable);
  EXPECT_EQ(st.FocusOn, "protocol");
  EXPECT_EQ(st.MainBar.Position, st.MainBar.Maximum);
  EXPECT_EQ(f.Session.StatSaved, 1);
  EXPECT_EQ(f.Session.AfterRuns, 1);
  EXPECT_EQ(f.View.Closes, 0);
  // The window must not leave a timer ticking once the run is over.
  EXPECT_EQ(f.Services.Clock.RunningTimers(), 0);

  f.Progress.ViewProtocol();
  ASSERT_EQ(f.Session.Shown.size(), 1u);
  // The name and the value are joined by the character 0x1D. A hex escape in C++ takes in all hex
  // digits that follow it; here it ends at the slash, but a path beginning with a digit or a
  // letter from a to f would be swallowed, and the literal would need splitting.
  EXPECT_EQ(f.Session.Shown[0], std::string("FILENAME\x1D/out/S1/ProtocolDM.txt"));
  EXPECT_EQ(f.Progress.State().FocusOn, "stop");
  f.Progress.ViewStatistics();
  EXPECT_EQ(f.Session.Statistics, 1);
  // "Закрыть" closes; a second activation runs nothing.
  EXPECT_TRUE(f.Progress.Stop());
  EXPECT_EQ(f.View.Closes, 1);
  // The script is replaced by one that fails the test, so the second Activate passes only if it
  // does not run the session again.
  f.Session.Script = [](ISessionShow&) { ADD_FAILURE() << "the session ran twice"; };
  f.Progress.Activate();
}

// "СТОП" in operation 2 of 3.
TEST(ProgressWindow, AStopInTheSecondOperationBreaksItAndSkipsTheRest) {
  TProgressFixture f;
  f.Open();
  TScriptedDialogs dialogs;
  // The answer is queued before Activate because Stop asks its question from inside the script,
  // during the run.
  dialogs.Expect("Прервать выполнение логического контроля и преобразования?", mrYes);
  f.Session.Script = [&](ISessionShow& s) {
    f.RunOperation(s, 0);
    // The rest of RunOperation still follows the confirmed stop, FileDone and EndOperation
    // included. The row must nevertheless read as broken, not as finished.
    f.RunOperation(s, 1, [&] {
      EXPECT_TRUE(f.Progress.State().StopEnabled);
      EXPECT_FALSE(f.Progress.State().Closable);
      // False even though the user answered yes: during a run Stop only asks for the break. It
      // returns true when it closes the window after the run.
      EXPECT_FALSE(f.Progress.Stop());
    });
    // The third operation was never begun, which is why its row ends as skipped and not as broken.
    s.StopSession(true);
  };
  f.Progress.Activate();
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  EXPECT_EQ(dialogs.Seen[0].Caption, "Подтверждение");
  EXPECT_EQ(dialogs.Seen[0].Title, "Прерывание операции");
  EXPECT_EQ(f.State(0), "1. CL [операция завершена]");
  EXPECT_EQ(f.State(1), "2. ACC [операция прервана]");
  EXPECT_EQ(f.State(2), "3. TRN [операция пропущена]");
  const TProgressViewState& st = f.Progress.State();
  EXPECT_EQ(st.Caption, "Выполнение прервано пользователем");
  EXPECT_EQ(st.Panels[1], "Выполнение прервано пользователем.");
  EXPECT_FALSE(st.ProtocolEnabled);
  EXPECT_FALSE(st.StatisticsEnabled);
  EXPECT_TRUE(f.Progress.GetBreakExecSns());
  EXPECT_EQ(f.Session.Aborts, 1);
  // Paused while asked, released after, and again after the run.
  EXPECT_EQ(f.Session.Pauses, (std::vector<bool>{true, false, false, false}));
  // After a break the two methods do nothing even when called directly; disabling their buttons is
  // not the only guard.
  f.Progress.ViewProtocol();
  f.Progress.ViewStatistics();
  EXPECT_TRUE(f.Session.Shown.empty());
  EXPECT_EQ(f.Session.Statistics, 0);
}

TEST(ProgressWindow, TheStopQuestionFollowsTheStageAndNoLetsTheSessionGoOn) {
  struct Case {
    enumModeControl stage;
    const char* question;
  };
  for (const Case& c : {Case{mcXSD_CONTROL, "Прервать выполнение контроля по XSD-схемам?"},
                        Case{mcCOMPLETE_COMPOSITION, "Прервать выполнение логического контроля и преобразования?"},
                        Case{mcMAKE_PROTOCOL, "Прервать формирование протокола?"},
                        Case{mcPHYSICAL_INTEGRITY_FILES, "Прервать выполнение физического контроля файлов?"}}) {
    SCOPED_TRACE(c.question);
    TProgressFixture f;
    // The question is chosen by the stage the session reports, so each case sets it before the
    // run.
    f.Session.fStage = c.stage;
    f.Open();
    TScriptedDialogs dialogs;
    dialogs.Expect(c.question, mrNo);
    f.Session.Script = [&](ISessionShow& s) { f.RunOperation(s, 0, [&] { f.Progress.Stop(); }); };
    f.Progress.Activate();
    EXPECT_EQ(f.State(0), "1. CL [операция завершена]");
    // After a "no" nothing remains of the request: the operation finishes, the break flag is down
    // and the caption is the ordinary one.
    EXPECT_FALSE(f.Progress.GetBreakExecSns());
    EXPECT_EQ(f.Progress.State().Caption, "Индикация процесса контроля");
  }
}

// A session that fails inside is shown as failed, with its message, and
// never as stopped by the user.
TEST(ProgressWindow, AnInternalFailureShowsItsMessageAndNotAUserBreak) {
  struct Case {
    const char* name;
    bool raises;
  };
  // A failure reaches the presenter in two ways: as an exception leaving the run, or as a text the
  // session keeps while the run returns normally. Both must end in the same view.
  for (const Case& c : {Case{"raised out of the run", true}, Case{"kept by the runner", false}}) {
    SCOPED_TRACE(c.name);
    TProgressFixture f;
    f.Open();
    f.Session.Total = 5;
    f.Session.Script = [&](ISessionShow& s) {
      f.RunOperation(s, 0);
      // Both break flags are raised in either case, as they are for a stop. The presenter
      // therefore cannot tell a user's break by the flags alone and has to look at the failure
      // first.
      f.Session.fBreakRead = f.Session.fBreakExecSns = true;
      if (c.raises) throw std::runtime_error("Сбой чтения блока");
      f.Session.Failure = "Сбой чтения блока";
    };
    f.Progress.Activate();
    const TProgressViewState& st = f.Progress.State();
    EXPECT_EQ(st.Caption, TProgressPresenter::kFailedCaption);
    EXPECT_EQ(st.Panels[1], "Сбой чтения блока");
    EXPECT_EQ(f.Progress.FailureText(), "Сбой чтения блока");
    // The session holds a total of 5, yet the window still shows 0 and no red: a failed run does
    // not bring the total into view.
    EXPECT_EQ(st.MessagesText, "Сообщений, всего: 0");
    EXPECT_FALSE(st.MessagesRed);
    EXPECT_FALSE(st.ProtocolEnabled);
    EXPECT_EQ(st.StopCaption, "Закрыть");
    EXPECT_EQ(f.Session.AfterFailures, 1);
    // A failed run takes the AfterFailures path in place of AfterRuns, not in addition to it.
    EXPECT_EQ(f.Session.AfterRuns, 0);
  }
}

TEST(ProgressWindow, FileProgressMovesTheBarAndResetsItOnANewFile) {
  TProgressFixture f;
  f.Open();
  f.Session.Script = [&](ISessionShow& s) {
    s.SetCurrentOper(f.Slots.Op(1));
    s.BeginOperation(f.Slots.Op(1));
    // 500 of 2000 bytes is a quarter, and the position is that share of the bar's range, not a
    // percentage: 250 here.
    s.SetFileProgress(2000, 500, 0, 0);
    EXPECT_EQ(f.Progress.State().MainBar.Position, 250);
    // A total of 0 leaves the bar where it is.
    s.SetFileProgress(0, 700, 0, 0);
    EXPECT_EQ(f.Progress.State().MainBar.Position, 250);
    // The offset is taken over even when the total of 0 keeps the bar still.
    EXPECT_EQ(s.GetProgressFileOffset(), 700);
    // Nothing processed: 0 of 100.
    s.SetFileProgress(2000, 0, 0, 0);
    EXPECT_EQ(f.Progress.State().MainBar.Position, 0);
    EXPECT_EQ(f.Progress.State().MainBar.Maximum, 100);
    // The rejected bytes count as processed.
    s.SetFileProgress(2000, 900, 0, 100);
    // 900 + 100 = 1000 of 2000 bytes is half. The range was set to 100 by the call before, so half
    // is now 50.
    EXPECT_EQ(f.Progress.State().MainBar.Position, 50);
    EXPECT_EQ(f.Progress.State().MainBar.Text(), "50%");
    EXPECT_EQ(f.Progress.RootData(1).ProcessedFileSizeSum, FormatIntThousands(1000));
    s.EndOperation(f.Slots.Op(1));
  };
  f.Progress.Activate();
}

TEST(ProgressWindow, ProtocolPercentIsZeroUntilProtocolsProgress) {
  TProgressFixture f;
  f.Open();
  EXPECT_EQ(f.Progress.GetProtocolPercent(), 0);
  // The total comes first, then the part done: 100 of 400 is 25%.
  f.Progress.SetProtocolProgress(400, 100);
  EXPECT_EQ(f.Progress.GetProtocolPercent(), 25);
  // The general progress call feeds the same percentage: 500 of 1000 is 50%.
  f.Progress.SetProgress(1000, 500);
  EXPECT_EQ(f.Progress.GetProtocolPercent(), 50);
  // The two progress calls together pump the view once.
  EXPECT_EQ(f.View.Pumps, 1);
}

// A range above 2,147,483,647 goes to the bar in thousands.
TEST(ProgressWindow, SecondaryBarScalesLargeRangesByAThousand) {
  struct Case {
    int64_t maximum, position;
    int32_t barMaximum, barPosition;
  };
  // 2,147,483,647 is the largest 32-bit signed value and still goes in unscaled. One more is
  // divided by 1000 and cut: 2,147,483,648 becomes 2,147,483.
  for (const Case& c : {Case{3000000000, 1500000000, 3000000, 1500000}, Case{2147483647, 5, 2147483647, 5},
                        Case{2147483648, 2147483648, 2147483, 2147483}}) {
    SCOPED_TRACE(c.maximum);
    TProgressFixture f;
    f.Open();
    f.Progress.ShowAuxProgress(c.maximum, true);
    // The scale follows the maximum, not the position: 1,500,000,000 would fit the bar as it is,
    // but has to be divided like its maximum to keep the bar at one half.
    f.Progress.SetAuxPosition(c.position);
    EXPECT_TRUE(f.Progress.State().SubBar.Visible);
    EXPECT_EQ(f.Progress.State().SubBar.Maximum, c.barMaximum);
    EXPECT_EQ(f.Progress.State().SubBar.Position, c.barPosition);
    f.Progress.HideAuxProgress();
    EXPECT_FALSE(f.Progress.State().SubBar.Visible);
  }
  // Without a bar of its own the work takes the main bar, for good.
  TProgressFixture f;
  f.Open();
  f.Progress.ShowAuxProgress(10, false);
  f.Progress.HideAuxProgress();
  // This call does ask for a separate bar, but the earlier one without it has already tied the
  // work to the main bar, and hiding did not undo that.
  f.Progress.ShowAuxProgress(20, true);
  f.Progress.SetAuxPosition(7);
  EXPECT_EQ(f.Progress.State().MainBar.Maximum, 20);
  EXPECT_EQ(f.Progress.State().MainBar.Position, 7);
  EXPECT_FALSE(f.Progress.State().SubBar.Visible);
}

TEST(ProgressWindow, AFileWhoseRowIsGoneStillCounts) {
  TProgressFixture f;
  f.Open();
  f.Session.Script = [&](ISessionShow& s) {
    s.BeginOperation(f.Slots.Op(1));
    s.AddFileRow(f.Slots.Op(1), f.Slots.File(0));
    s.AddFileRow(f.Slots.Op(1), f.Slots.File(1));
    EXPECT_EQ(f.Progress.FileRowCount(1), 2);
    // Keys are nested: row 1 of the root is the data set, and row 0 under it is its first file.
    const TRowKey fileRow = f.Progress.Row(f.Progress.Row(kRootRow, 1), 0);
    EXPECT_EQ(f.Progress.Text(fileRow, 0), "/data/CL_1.TXT");
    EXPECT_EQ(f.Progress.Text(fileRow, 2), FormatIntThousands(1234567));
    EXPECT_EQ(f.Progress.Text(fileRow, 3), " ");
    s.FileDone(f.Slots.Op(1), f.Slots.File(0));
    // The first call removed this file's row and the second finds none, yet the count goes from 1
    // to 2. The row that remains is the other file's.
    s.FileDone(f.Slots.Op(1), f.Slots.File(0));
    EXPECT_EQ(f.Progress.FileRowCount(1), 1);
    EXPECT_EQ(f.Progress.RootData(1).FProcessedFileCount, 2);
    s.EndOperation(f.Slots.Op(1));
  };
  f.Progress.Activate();
  // Outside an operation nothing is counted.
  f.Progress.FileDone(f.Slots.Op(1), f.Slots.File(1));
  EXPECT_EQ(f.Progress.RootData(1).FProcessedFileCount, 2);
}

// Speed and time left come from the one-second clock: 1,000,000 bytes of
// 4,000,000 after 1 s, 2,000,000 after 2 s.
TEST(ProgressWindow, TimeLeftFollowsTheAverageSpeedOnTheClock) {
  TProgressFixture f;
  f.Open();
  f.Session.Script = [&](ISessionShow& s) {
    s.SetCurrentOper(f.Slots.Op(1));
    s.BeginOperation(f.Slots.Op(1));
    s.SetTimerEnabled(true);
    // The start is read from the manual clock, so the elapsed time is exactly what the test
    // advances and does not depend on the machine.
    const TDateTime start = DateTimeOfClock(f.Services.Clock.Now());
    s.SetFileProgress(4000000, 1000000, start, 0);
    // Advancing fires the one-second tick that does the reckoning, so the bytes must be reported
    // before it. 1,000,000 / 1024 is 976.56, shown as 976.
    f.Services.Clock.Advance(1s);
    // First reckoning: 1,000,000 B/s, no estimate yet.
    EXPECT_EQ(f.Progress.State().Panels[0], "Средняя скорость: " + FormatIntThousands(976) + " КБ/c.");
    EXPECT_EQ(f.Progress.RootData(1).LeftTimeControl, "00:00:00");
    s.SetFileProgress(4000000, 2000000, 0, 0);
    f.Services.Clock.Advance(1s);
    // (2,000,000 / 2 + 1,000,000) / 2 = 1,000,000 B/s; 2,000,000 left: 2 s.
    EXPECT_EQ(f.Progress.RootData(1).LeftTimeControl, "00:00:02");
    EXPECT_EQ(f.Progress.RootData(1).TimeControl, "00:00:02");
    s.SetTimerEnabled(false);
    s.EndOperation(f.Slots.Op(1));
    // Once the operation has ended the cell holds a single blank, not a zero time.
    EXPECT_EQ(f.Progress.RootData(1).LeftTimeControl, " ");
  };
  f.Progress.Activate();
}

TEST(ProgressWindow, TheMessageTotalTurnsRedWithTheThousandsSeparator) {
  struct Case {
    int64_t total;
    bool red;
  };
  for (const Case& c : {Case{0, false}, Case{1234567, true}}) {
    SCOPED_TRACE(c.total);
    TProgressFixture f;
    f.Session.Total = c.total;
    f.Open();
    f.Session.Script = [&](ISessionShow& s) { f.RunOperation(s, 0); };
    f.Progress.Activate();
    EXPECT_EQ(f.Progress.State().MessagesText, "Сообщений, всего: " + FormatIntThousands(c.total));
    EXPECT_EQ(f.Progress.State().MessagesRed, c.red);
  }
  // The expected text above is built with the same helper, so it would match even if no separator
  // were put in. This line makes sure that one is.
  EXPECT_NE(FormatIntThousands(1234567), "1234567");
}

TEST(ProgressWindow, ClosesByItselfOnlyWhenAllowedAndNothingSignificantWasFound) {
  struct Case {
    const char* name;
    bool autoClose, closeWhenDone, broken;
    int64_t significant;
    int closes;
  };
  // Auto-close needs a run that was not broken and no significant message; one of either keeps the
  // window open. The unattended case closes in spite of 3 significant messages and without
  // auto-close being allowed.
  for (const Case& c : {Case{"auto-close, clean", true, false, false, 0, 1},
                        Case{"auto-close, significant message", true, false, false, 1, 0},
                        Case{"auto-close, broken", true, false, true, 0, 0},
                        Case{"no auto-close", false, false, false, 0, 0},
                        Case{"unattended run", false, true, false, 3, 1}}) {
    SCOPED_TRACE(c.name);
    TProgressFixture f;
    f.Session.fAutoClose = c.autoClose;
    f.Session.fCloseWhenDone = c.closeWhenDone;
    f.Session.SignificantRS = c.significant;
    f.Open();
    f.Session.Script = [&](ISessionShow& s) {
      f.RunOperation(s, 0);
      // The break comes after a complete operation, so it is the session's flag that holds the
      // window open, not an unfinished row.
      if (c.broken) f.Session.Break();
    };
    f.Progress.Activate();
    EXPECT_EQ(f.View.Closes, c.closes);
  }
}

TEST(ProgressWindow, CopyGivesTheTableAsTabSeparatedText) {
  TProgressFixture f;
  f.Open();
  // Taken before any run, so the rows are still queued with zero counters and times.
  const std::string text = f.Progress.CopyText();
  EXPECT_EQ(text.substr(0, text.find('\t')), "Обрабатываемые наборы данных");
  // The row has eleven cells, one for each column: title, files, size, six counters and two times.
  // The line breaks at both ends make sure that the whole row is matched, with nothing before or
  // after it.
  EXPECT_NE(text.find("\r\n1. CL [операция в очереди]\t1\t84\t0\t0\t0\t0\t0\t0\t00:00:00\t00:00:00\r\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace zavek
