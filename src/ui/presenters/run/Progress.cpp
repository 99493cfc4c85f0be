/*
 * Runs one control session from its progress window and mirrors it in rows, bars and status texts.
 * Prepare builds the rows from the session's operations, the first Activate runs the session to
 * its end, and meanwhile the session calls back into the same object. Those callbacks meet in two
 * shared places: FCurrentRow, which BeginOperation picks and EndOperation clears, and FState,
 * which the window shows again on Refresh. Tick recomputes counters, speed and times while the
 * timer is on. Prepare has to come before Activate, since without it Activate refreshes the window
 * and runs nothing.
 */
#include "ui/presenters/run/Progress.h"

#include <cmath>
#include <ctime>
#include <exception>

#include "platform/Calendar.h"
#include "platform/DialogPresenter.h"
#include "services/SharedHelpers.h"

namespace zavek {

namespace {

// RootTitle indexes this table with the row's OperStatus, so the texts must stand in the order of
// the enumeration. The first and the last text are the same on purpose of display: a row in
// osFictiveStart reads as not active.
constexpr const char* kProgressStateTexts[] = {
    "операция не активна", "операция в очереди",  "операция активна",   "операция завершена",
    "операция прервана",   "операция пропущена", "операция не активна",
};
// The length is checked against osFictiveStart, which therefore has to stay the last state; a
// state inserted before it without a text stops the build.
static_assert(sizeof(kProgressStateTexts) / sizeof(kProgressStateTexts[0]) == osFictiveStart + 1);

struct TProgressColumnInfo {
  const char* Title;
  int Width;
};
// A column's position here is its number everywhere: Text switches on it, and Column right-aligns
// 1 to 8. Inserting or moving an entry means changing both.
constexpr TProgressColumnInfo kProgressColumns[] = {
    {"Обрабатываемые наборы данных", 380},
    {"Количество файлов", 80},
    {"Размер, всего (Б)", 100},
    {"Обработано файлов", 82},
    {"Размер, обработано (Б)", 100},
    {"Обработано записей", 85},
    {"Выявлено: предупреждений", 115},
    {"несоответствий", 115},
    // Its first letter is a Latin "c", as users have always seen it.
    {"cущественных несоответствий", 115},
    {"Контроль прошло", 70},
    {"Контроль осталось", 70},
};
constexpr int kProgressColumnCount = sizeof(kProgressColumns) / sizeof(kProgressColumns[0]);

constexpr const char* kZeroTime = "00:00:00";

// A negative span counts as zero. For example 90061 seconds leave 3661 after the modulo, which
// gives h = 1, m = 1, s = 1.
std::string ProgressHMS(int64_t Seconds) {
  if (Seconds < 0) Seconds = 0;
  int32_t h = 0, m = 0, s = 0;
  // The time of day: an operation of more than a day starts again at 0 hours.
  Seconds %= 86400;
  h = static_cast<int32_t>(Seconds / 3600);
  m = static_cast<int32_t>(Seconds / 60 % 60);
  s = static_cast<int32_t>(Seconds % 60);
  return FormatHMS(h, m, s);
}

// Date-times are days held in floating point, so a span of exactly 3 seconds may come out as
// 2.9999999; the small addend keeps floor from turning that into 2. The result is negative when To
// lies before From.
int64_t ProgressSecondsBetween(TDateTime From, TDateTime To) {
  return static_cast<int64_t>(std::floor((To - From) * 86400.0 + 1e-6));
}

// A bar's range is 32-bit: position * maximum / total without overflow.
int32_t ProgressBarPosition(int64_t Position, int32_t Maximum, int64_t Total) {
  // With no total there is nothing to divide by, and the bar stays at its start.
  if (Total == 0) return 0;
  const long double p = static_cast<long double>(Position) * Maximum / Total;
  // The fraction is cut off, not rounded: 999 of 1000 on a bar of 100 gives 99, so the bar is full
  // only once Position has reached Total.
  return static_cast<int32_t>(p);
}

}  // namespace

TDateTime DateTimeOfClock(std::chrono::system_clock::time_point Time) {
  const auto sinceEpoch = Time.time_since_epoch();
  // Floor, unlike a plain cast, keeps the remainder non-negative before the epoch as well: -0.25 s
  // becomes -1 s and 750 ms.
  const auto secs = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const std::time_t t = static_cast<std::time_t>(secs.count());
  std::tm tm{};
  localtime_r(&t, &tm);
  const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - secs).count());
  TDateTime date = 0, time = 0;
  TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, date);
  // The C library may report second 60 for a leap second, which is outside the 0 to 59 of an
  // ordinary time of day, so it is shown as 59.
  TryEncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, ms, time);
  return ComposeDateTime(date, time);
}

// The percent is taken of Maximum alone, Minimum plays no part: position 1 of 3 gives "33%". A bar
// without a range has no text, which also avoids the division by zero.
std::string TProgressBarState::Text() const {
  if (Maximum <= 0) return {};
  const long double p = static_cast<long double>(Position) / Maximum * 100.0L;
  return std::to_string(static_cast<long long>(std::llround(p))) + "%";
}

// A file being worked on, shown under its data set. File is not owned here and serves as the
// identity FileDone looks for; Parent is the row whose Files vector owns this object, so it stays
// valid as long as the object does.
struct TProgressPresenter::TFileRow {
  TMDEFileInfo* File = nullptr;
  TRow* Parent = nullptr;
};

// One data set of one operation. Rows are held through unique_ptr, so their addresses, which serve
// as view keys and as FCurrentRow, survive growth of FRows.
struct TProgressPresenter::TRow {
  TTreeNodeData Data;
  // Data keeps the file count as formatted text; this is the number itself, by which
  // BeginOperation finds the rows that have files.
  int64_t OwnFileCount = 0;
  std::vector<std::unique_ptr<TFileRow>> Files;
};

TProgressPresenter::TProgressPresenter(IProgressSession& Session, TPresenterServices& Services, IProgressView& View)
    : FSession(Session), FServices(Services), FView(View) {}

TProgressPresenter::~TProgressPresenter() {
  // The timer's callback captures this, so it must not outlive the presenter.
  if (FTimer) FServices.Scheduler->Stop(FTimer);
}

TDateTime TProgressPresenter::NowDT() const { return DateTimeOfClock(FServices.Clock->Now()); }

// ---- Rows

void TProgressPresenter::Prepare(TOperationMetadata* runner, TLogger2* logger) {
  // The session has to know its runner before BuildRows asks it for the operations.
  FSession.Bind(runner, logger);
  // Below zero means no total has been taken yet; SetFinishedState writes the message total for
  // values above zero alone.
  FStat02ErrorCount = -1;
  NotifyBeginReset();
  FRows.clear();
  // Both pointers lead into rows that have just been destroyed.
  FCurrentRow = nullptr;
  FCurrentNodeData = nullptr;
  try {
    BuildRows();
  } catch (...) {
    // The reset is closed on the error path too, so listeners are not left inside an unfinished
    // one; the exception then skips FPrepared below.
    NotifyEndReset();
    throw;
  }
  NotifyEndReset();
  FStartTime = NowDT();
  FCountErrorRS = 0;
  FPrepared = true;
}

// Two operations with two and one data sets give three rows, the first two sharing one
// MDEOperation. An operation without data sets gets no row, a case BeginOperation has to handle.
void TProgressPresenter::BuildRows() {
  // An operation over several data sets shows each of them in a row of its
  // own; the operation's reports go to its first row.
  for (const TProgressOperation& op : FSession.Operations()) {
    for (const TProgressDataSet& ds : op.DataSets) {
      auto row = std::make_unique<TRow>();
      TTreeNodeData& d = row->Data;
      d.MDEOperation = op.Operation;
      d.OperStatus = ds.FileCount > 0 ? osInOrder : osNoData;
      d.Name = ds.Name;
      d.TotalFileCount = FormatIntThousandsOrZero(ds.FileCount);
      d.TotalFileSizeSum = ds.FileCount > 0 ? FormatIntThousandsOrZero(ds.FileSizeSum) : "0";
      d.ProcessedFileSizeSum = d.ProcessedRecords = d.WarningCount = d.NesootvCount = d.ErrorCount = "0";
      d.TimeControl = d.LeftTimeControl = kZeroTime;
      row->OwnFileCount = ds.FileCount;
      FRows.push_back(std::move(row));
    }
  }
}

// Null for an operation that has no data sets and so no row.
TProgressPresenter::TRow* TProgressPresenter::FirstRowOf(TMDEOperation* Operation) const {
  for (const auto& r : FRows)
    if (r->Data.MDEOperation == Operation) return r.get();
  return nullptr;
}

// The index is checked: at() throws std::out_of_range for a row that does not exist.
const TTreeNodeData& TProgressPresenter::RootData(int32_t Index) const { return FRows.at(Index)->Data; }

int32_t TProgressPresenter::FileRowCount(int32_t Index) const {
  return static_cast<int32_t>(FRows.at(Index)->Files.size());
}

std::string TProgressPresenter::RootTitle(int32_t Index) const {
  const TTreeNodeData& d = RootData(Index);
  return std::to_string(Index + 1) + ". " + d.Name + " [" + kProgressStateTexts[d.OperStatus] + "]";
}

// The counters, the times and the state in the title sit in different columns, so the whole row is
// reported as changed.
void TProgressPresenter::ChangedRow(const TRow& Row) const {
  NotifyChanged(reinterpret_cast<TRowKey>(&Row), 0, kProgressColumnCount - 1);
}

// ---- The window's events

void TProgressPresenter::Activate() {
  if (FActFlag) return;
  // Set before the run, because the session lets the window process events while it works, and
  // another activation arriving then must not start a second run inside the first.
  FActFlag = true;
  fBreakExecSns = false;
  FState.Closable = false;
  if (!FPrepared) {
    FView.Refresh();
    return;
  }
  SetFinishedState(false);
  // SetFinishedState has just switched the stop button off, so it is enabled after that call.
  FState.StopEnabled = true;
  FRunning = true;
  FView.Refresh();
  try {
    // The call returns when the session is over; until then its reports arrive through the
    // ISessionShow methods of this object.
    FSession.Run(*this);
  } catch (const std::exception& e) {
    FFailure = e.what();
  } catch (...) {
    FFailure = "Неизвестная ошибка";
  }
  // From here on Stop no longer asks its question.
  FRunning = false;
  // The runner gives up a session on an internal failure by itself and
  // keeps its message: the user sees that message, never a user's break.
  if (FFailure.empty()) FFailure = FSession.FailureText();
  if (!FFailure.empty()) {
    try {
      FSession.AfterFailure();
    } catch (...) {
      // The failure shown is the first one; the clean-up's own is not.
    }
    FState.StopEnabled = false;
    SetMessages(0, false);
    // Keeps SetFinishedState from putting a red total over the message text just reset.
    FStat02ErrorCount = 0;
  }
  // A pause left over from the stop question is lifted before the closing work, however the run
  // ended.
  FSession.SetPaused(false);
  if (FFailure.empty()) FSession.AfterRun();
  FState.Closable = true;
  SetFinishedState(true);
  FView.Refresh();
  // An unattended run closes the window even after a failure. The auto-close is stricter: no
  // failure, no break and no significant messages in FCountErrorRS, so that the user gets to see
  // them.
  if (FSession.CloseWhenDone() ||
      (FFailure.empty() && !FSession.BreakExecSns() && FSession.AutoClose() && FCountErrorRS == 0))
    FView.Close();
}

// Called with false before the run to lock the buttons and with true after it. It reads FFailure,
// the break flag and FStat02ErrorCount, so these must be settled before the second call.
void TProgressPresenter::SetFinishedState(bool Finished) {
  FState.CopyEnabled = Finished;
  FState.StopEnabled = false;
  FState.Finished = Finished;
  // The protocol and the statistics can be opened after a complete run alone; a failure, a break
  // or protocols not formed each rule them out.
  const bool viewable = Finished && FFailure.empty() && !FSession.BreakExecSns() && FSession.ProtocolsFormed();
  FState.ProtocolEnabled = viewable;
  FState.StatisticsEnabled = viewable;
  if (!Finished) return;
  // The failure is tested before the break because AfterFailure may set the break flags itself; in
  // the other order a failure would be captioned as a break by the user.
  if (!FFailure.empty()) {
    FState.Caption = kFailedCaption;
    FState.Panels[1] = FFailure;
  } else if (FSession.BreakExecSns()) {
    FState.Caption = kBrokenCaption;
  }
  FState.StopEnabled = true;
  if (FStat02ErrorCount > 0) {
    FState.MessagesText = "Сообщений, всего: " + FormatIntThousands(FStat02ErrorCount);
    FState.MessagesRed = true;
  }
  // From now on the same button closes the window: Stop looks at StopCloses before anything else.
  FState.StopCaption = kCloseCaption;
  FState.StopCloses = true;
  FState.FocusOn = FState.ProtocolEnabled ? "protocol" : "stop";
}

std::string TProgressPresenter::StopQuestion() const {
  switch (FSession.Stage()) {
    case mcXSD_CONTROL: return "Прервать выполнение контроля по XSD-схемам?";
    case mcLOGICAL_INTEGRITY:
    case mcCOMPLETE_COMPOSITION: return "Прервать выполнение логического контроля и преобразования?";
    // At the protocol and file stages the text is empty once the protocol can be viewed.
    case mcMAKE_PROTOCOL: return FState.ProtocolEnabled ? "" : "Прервать формирование протокола?";
    case mcPHYSICAL_INTEGRITY_FILES:
      return FState.ProtocolEnabled ? "" : "Прервать выполнение физического контроля файлов?";
    default: return {};
  }
}

bool TProgressPresenter::Stop() {
  if (FState.StopCloses) {
    FView.Close();
    return true;
  }
  // Before the run there is nothing to interrupt, and the press is ignored.
  if (!FRunning) return false;
  // The session is held while the question is open, so it does not run on past the point the user
  // is asked about.
  FSession.SetPaused(true);
  TTaskMessage msg;
  msg.Caption = "Подтверждение";
  msg.Title = "Прерывание операции";
  msg.Text = StopQuestion();
  msg.Kind = tmkInformation;
  msg.Buttons = tbYes | tbNo;
  // An unattended run never stops on its own question.
  msg.DefaultResult = mrNo;
  // Anything but an explicit yes lets the session continue.
  int answer = mrNo;
  try {
    answer = Dialogs().ShowTaskMessage(msg);
  } catch (...) {
    // Without this a failing dialog would leave the session paused for good.
    FSession.SetPaused(false);
    throw;
  }
  if (answer == mrYes) {
    // The pause goes first, so the session is not told to break while it is still held.
    FSession.SetPaused(false);
    FSession.Break();
    fBreakExecSns = true;
    FState.Panels[1] = "Выполнение прервано пользователем.";
    FState.StopEnabled = true;
    // The window may be closed from here on, although Run has not returned yet; Activate still
    // does the closing work when it does.
    FState.Closable = true;
    FSession.AbortExtraction();
  }
  FSession.SetPaused(false);
  FView.Refresh();
  // Also after a yes: the session first has to wind down, and the window stays open meanwhile.
  return false;
}

void TProgressPresenter::ViewProtocol() {
  if (!FState.ProtocolEnabled) return;
  const std::vector<std::string> files = FSession.ProtocolFiles();
  if (!files.empty()) {
    std::vector<std::string> entries;
    // Each entry is the word FILENAME, the control character 1D hex as separator, and the path.
    for (const std::string& f : files) entries.push_back(std::string("FILENAME") + '\x1D' + f);
    FSession.ShowProtocol(entries, FView.Handle());
  }
  // The focus moves on to the closing button even when there was no file to show.
  FState.FocusOn = "stop";
  FView.Refresh();
}

void TProgressPresenter::ViewStatistics() {
  if (!FState.StatisticsEnabled) return;
  FSession.ShowStatistics(FView.Handle());
}

// Each data set's line is followed by those of its file rows, with the same texts the table shows.
// Every line has the same number of tabs, because a cell without a value still adds its separator,
// so columns stay aligned when pasted.
std::string TProgressPresenter::CopyText() const {
  std::string out;
  for (int c = 0; c < kProgressColumnCount; ++c) {
    if (c) out += '\t';
    out += kProgressColumns[c].Title;
  }
  out += "\r\n";
  for (const auto& r : FRows) {
    for (int c = 0; c < kProgressColumnCount; ++c) {
      if (c) out += '\t';
      out += Text(reinterpret_cast<TRowKey>(r.get()), c);
    }
    out += "\r\n";
    for (const auto& f : r->Files) {
      for (int c = 0; c < kProgressColumnCount; ++c) {
        if (c) out += '\t';
        out += Text(reinterpret_cast<TRowKey>(f.get()), c);
      }
      out += "\r\n";
    }
  }
  return out;
}

void TProgressPresenter::Closed() {
  if (FTimer) FServices.Scheduler->Stop(FTimer);
  // Cleared so that the destructor does not stop the same timer again.
  FTimer = 0;
  FSession.WindowClosed();
}

// ---- ISessionShow

void TProgressPresenter::SetCaption(const std::string& caption) {
  FState.Caption = caption;
  FView.Refresh();
}

void TProgressPresenter::SetStatusText(const std::string& text, int panel) {
  // There are four panels; any other number is dropped before it can index past the array.
  if (panel < 0 || panel > 3) return;
  FState.Panels[panel] = text;
  FView.Refresh();
}

void TProgressPresenter::SetFileProgress(int64_t fileSize, int64_t offset, TDateTime startTime,
                                         int64_t offsetAddend) {
  FFileSize = fileSize;
  // The addend shifts the offset before anything is computed from it: offset 200 with addend 800
  // in a file of 2000 counts as 1000, half the bar.
  FFileOffset = offset + offsetAddend;
  TProgressBarState& bar = FState.MainBar;
  // Offset zero marks the start of a new file: the bar gets its range of 0 to 100 back and the
  // speed of the previous file is forgotten.
  if (FFileOffset == 0) {
    bar.Position = 0;
    bar.Minimum = 0;
    bar.Maximum = 100;
    FAverageSpeed = 0;
  }
  if (FFileSize != 0) bar.Position = ProgressBarPosition(FFileOffset, bar.Maximum, FFileSize);
  // The row is reported at once, while the bar waits for the next Refresh, which this method does
  // not call.
  if (FCurrentRow) {
    FCurrentRow->Data.ProcessedFileSizeSum = FormatIntThousandsOrZero(FFileOffset);
    FCurrentRow->Data.ProcessedRecords = FormatIntThousandsOrZero(FSession.CurrentRecords());
    ChangedRow(*FCurrentRow);
  }
  // Zero or less keeps the earlier start. Tick measures both the speed and the elapsed time from
  // this moment.
  if (startTime > 0) FStartTime = startTime;
}

void TProgressPresenter::SetProgress(int64_t total, int64_t position) {
  TProgressBarState& bar = FState.MainBar;
  if (position == 0) {
    bar.Position = 0;
    bar.Minimum = 0;
    bar.Maximum = 100;
  }
  // Kept for GetProtocolPercent as well, so SetProtocolProgress and this method overwrite each
  // other's values.
  fFileSizeP = total;
  fFilePositionP = position;
  bool moved = false;
  if (total != 0) {
    const int32_t p = ProgressBarPosition(position, bar.Maximum, total);
    // Redrawing is limited to visible steps: with a total of 1000000 and a bar of 100, the window
    // is refreshed once in 10000 units.
    if (p != bar.Position) {
      bar.Position = p;
      moved = true;
    }
  }
  if (moved || position == 0) FView.Refresh();
  // Done even when the bar stood still, so that a press of the stop button gets through during a
  // long step.
  FView.ProcessEvents();
}

void TProgressPresenter::ProgressDone() {
  FState.MainBar.Position = FState.MainBar.Maximum;
  FView.Refresh();
}

// With RedAboveZero a positive count turns the text red and a zero count leaves the colour as it
// was; without it the red is taken away.
void TProgressPresenter::SetMessages(int64_t Count, bool RedAboveZero) {
  FState.MessagesText = "Сообщений, всего: " + FormatIntThousandsOrZero(Count);
  if (RedAboveZero && Count > 0) FState.MessagesRed = true;
  if (!RedAboveZero) FState.MessagesRed = false;
}

void TProgressPresenter::RefreshCounters() {
  // Between operations there is no log to read from, and the last figures stay on show.
  if (!FCurrentOper) return;
  // The XSD stage reports elements and errors alone, so the warning and mismatch cells keep their
  // values.
  if (FSession.Stage() == mcXSD_CONTROL) {
    if (FCurrentRow) {
      FCurrentRow->Data.ProcessedRecords = FormatIntThousandsOrZero(FSession.XmlElements());
      FCurrentRow->Data.ErrorCount = FormatIntThousandsOrZero(FSession.XmlErrors());
    }
  } else {
    // This value later decides whether the window may close by itself, see the end of Activate.
    FCountErrorRS = FSession.SignificantReserved();
    if (FCurrentRow) {
      TTreeNodeData& d = FCurrentRow->Data;
      d.ProcessedRecords = FSession.HasCurrentOperationLog() ? FormatIntThousandsOrZero(FSession.CurrentRecords()) : "0";
      if (d.ProcessedFileSizeSum == " ") d.ProcessedFileSizeSum = "0";
      const TProgressOperationCounts n = FSession.OperationCounts(FCurrentOper);
      d.WarningCount = FormatIntThousandsOrZero(n.Warnings);
      d.NesootvCount = FormatIntThousandsOrZero(n.Mismatches);
      d.ErrorCount = FormatIntThousandsOrZero(n.Significant);
    }
  }
  if (FCurrentRow) ChangedRow(*FCurrentRow);
  FStat02ErrorCount = FSession.TotalMessages();
  SetMessages(FStat02ErrorCount, true);
  FView.Refresh();
}

// The argument is not used. The last Tick comes after the timer is off and brings the final
// figures to the window.
void TProgressPresenter::StopSession(bool) {
  FSession.SaveStatInfo();
  SetTimerEnabled(false);
  Tick();
}

void TProgressPresenter::BeginOperation(TMDEOperation* operation) {
  if (!operation) return;
  // Set before the rows are searched, so the message total is refreshed even for an operation that
  // has no row.
  FCurrentOper = operation;
  TRow* first = FirstRowOf(operation);
  if (!first) {
    FCurrentRow = nullptr;
    FCurrentNodeData = nullptr;
    return;
  }
  const bool hasSets = FSession.HasDataSets(operation);
  const bool hasFiles = FSession.HasFiles(operation);
  const bool canExec = FSession.CanExec(operation);
  const TDateTime now = NowDT();
  // The reports go to the first row of the operation that has files.
  FCurrentRow = nullptr;
  for (const auto& r : FRows) {
    if (r->Data.MDEOperation != operation) continue;
    TTreeNodeData& d = r->Data;
    if (!hasSets)
      d.OperStatus = osNoData;
    else if (hasFiles && r->OwnFileCount > 0)
      d.OperStatus = osInOrder;
    // A row without files passes through here too, getting a start time but keeping its state. An
    // operation that may not run takes the other branch, and EndOperation leaves that state alone
    // unless reading was broken off.
    if (canExec || d.OperStatus == osNoData) {
      if (d.OperStatus != osNoData) d.OperStatus = osInProcessing;
      d.TimeControl = kZeroTime;
      d.StartTime = now;
    } else {
      d.OperStatus = osFictiveStart;
    }
    if (!FCurrentRow && r->OwnFileCount > 0) FCurrentRow = r.get();
    ChangedRow(*r);
  }
  // When no data set has files, the operation's first row takes the reports.
  if (!FCurrentRow) FCurrentRow = first;
  FCurrentNodeData = &FCurrentRow->Data;
  FView.Refresh();
}

// The rows to finish are those of the current row's operation; the argument only answers whether
// it could run, and null counts as no. With operations A, B and C and a break in B, the rows of A
// keep their state, those of B become osBreaked and those of C osSkipped.
void TProgressPresenter::EndOperation(TMDEOperation* operation) {
  if (!FCurrentRow) return;
  TMDEOperation* current = FCurrentRow->Data.MDEOperation;
  const bool breakRead = FSession.BreakRead();
  const bool canExec = operation ? FSession.CanExec(operation) : false;
  const TDateTime now = NowDT();
  // Turns true at the current operation's first row; it relies on FRows keeping the order of the
  // operations, so rows passed earlier are not touched.
  bool after = false;
  for (const auto& r : FRows) {
    TTreeNodeData& d = r->Data;
    if (d.MDEOperation == current) {
      after = true;
      if (d.OperStatus != osNoData && d.OperStatus != osFictiveStart) {
        d.StopTime = now;
        d.TimeControl = ProgressHMS(ProgressSecondsBetween(d.StartTime, d.StopTime));
        if (!canExec)
          d.OperStatus = osSkipped;
        else if (!breakRead)
          d.OperStatus = osCompleted;
      }
      RemoveFileRows(*r);
      // Comes after the states above and overrides them, including osNoData and osFictiveStart.
      if (breakRead) d.OperStatus = osBreaked;
      d.LeftTimeControl = " ";
    } else if (after && breakRead) {
      d.OperStatus = osSkipped;
    }
    ChangedRow(*r);
  }
  // With these cleared, late calls to AddFileRow or FileDone and the counters of a late tick do
  // nothing.
  FCurrentOper = nullptr;
  FCurrentRow = nullptr;
  FCurrentNodeData = nullptr;
  FView.Refresh();
}

void TProgressPresenter::RemoveFileRows(TRow& Row) {
  if (Row.Files.empty()) return;
  // The listeners hear of the removal while the rows still exist and their keys can be looked up;
  // the count must be read before clear.
  NotifyBeginRemove(reinterpret_cast<TRowKey>(&Row), 0, static_cast<int>(Row.Files.size()));
  Row.Files.clear();
  NotifyEndRemove();
}

// The file goes under the current row whichever data set it belongs to; the operation passed in is
// not looked at. New rows are appended, so the index announced is the present size.
void TProgressPresenter::AddFileRow(TMDEOperation*, TMDEFileInfo* file) {
  if (!FCurrentRow) return;
  const int at = static_cast<int>(FCurrentRow->Files.size());
  NotifyBeginInsert(reinterpret_cast<TRowKey>(FCurrentRow), at, 1);
  auto f = std::make_unique<TFileRow>();
  f->File = file;
  f->Parent = FCurrentRow;
  FCurrentRow->Files.push_back(std::move(f));
  NotifyEndInsert();
  FView.Refresh();
}

void TProgressPresenter::FileDone(TMDEOperation*, TMDEFileInfo* file) {
  if (!FCurrentRow) return;
  auto& files = FCurrentRow->Files;
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i]->File != file) continue;
    NotifyBeginRemove(reinterpret_cast<TRowKey>(FCurrentRow), static_cast<int>(i), 1);
    files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
    NotifyEndRemove();
    // The erase has moved the later elements, so the loop must not go on; a file has one row to
    // remove.
    break;
  }
  // A file whose row went with its operation's end still counts as done.
  ++FCurrentRow->Data.FProcessedFileCount;
  ChangedRow(*FCurrentRow);
  FView.Refresh();
}

// Moves no bar: the values are there for GetProtocolPercent to read.
void TProgressPresenter::SetProtocolProgress(int64_t total, int64_t position) {
  fFileSizeP = total;
  fFilePositionP = position;
}

void TProgressPresenter::ShowAuxProgress(int64_t maximum, bool ownBar) {
  // Without a bar of its own the secondary work uses the main bar, from now
  // on for the rest of the window's life.
  if (!ownBar) FMainIsSub = true;
  TProgressBarState& bar = FMainIsSub ? FState.MainBar : FState.SubBar;
  fSmallBar = false;
  bar.Minimum = 0;
  bar.Position = 0;
  // A bar's range is 32-bit, so a maximum from 2^31 up is divided by 1000, and fSmallBar tells
  // SetAuxPosition to scale alike. A maximum of 5000000000 becomes 5000000, and position
  // 2500000000 then becomes 2500000, still half.
  if (maximum < (int64_t{1} << 31)) {
    bar.Maximum = static_cast<int32_t>(maximum);
  } else {
    bar.Maximum = static_cast<int32_t>(maximum / 1000);
    fSmallBar = true;
  }
  bar.Visible = true;
  FView.Refresh();
}

void TProgressPresenter::HideAuxProgress() {
  // The main bar stays visible when it stood in for the secondary one.
  if (!FMainIsSub) FState.SubBar.Visible = false;
  FView.Refresh();
}

void TProgressPresenter::SetAuxPosition(int64_t position) {
  TProgressBarState& bar = FMainIsSub ? FState.MainBar : FState.SubBar;
  // Relies on the scale chosen by the last ShowAuxProgress, which therefore has to come first.
  bar.Position = static_cast<int32_t>(fSmallBar ? position / 1000 : position);
  FView.Refresh();
}

void TProgressPresenter::SetTimerEnabled(bool value) {
  // A zero FTimer means no timer runs, so repeated calls with the same value neither start a
  // second one nor stop one twice.
  if (value && !FTimer) {
    FTimer = FServices.Scheduler->Start(std::chrono::milliseconds(kTickMs), [this] { Tick(); });
  } else if (!value && FTimer) {
    FServices.Scheduler->Stop(FTimer);
    FTimer = 0;
  }
}

void TProgressPresenter::Tick() {
  RefreshCounters();
  const TDateTime now = NowDT();
  auto speedText = [](int64_t bytesPerSecond) {
    return "Средняя скорость: " + FormatIntThousandsOrZero(bytesPerSecond / 1024) + " КБ/c.";
  };
  if (FFileOffset > 0) {
    // The offset can pass the size, for instance through the addend, so the distance is taken
    // without its sign.
    const int64_t remaining = FFileSize > FFileOffset ? FFileSize - FFileOffset : FFileOffset - FFileSize;
    const int64_t s = ProgressSecondsBetween(FStartTime, now);
    // Less than a second has passed: the bytes read so far stand for the speed, and nothing is
    // divided by zero.
    if (s <= 0) {
      FState.Panels[0] = speedText(FFileOffset);
    } else if (FAverageSpeed != 0) {
      // The average since the start is blended half and half with the last value to calm the
      // display: 3000000 bytes in 3 s against 600000 before gives 800000, and 4000000 bytes
      // remaining then show 5 s left. After a break the speed is frozen.
      if (!FSession.BreakRead()) FAverageSpeed = (FFileOffset / s + FAverageSpeed) / 2;
      FState.Panels[0] = speedText(FAverageSpeed);
      // Integer halving can bring the speed down to zero, which must not become a divisor.
      if (FAverageSpeed != 0 && FCurrentRow) {
        const int64_t left = std::llround(static_cast<double>(remaining) / static_cast<double>(FAverageSpeed));
        FCurrentRow->Data.LeftTimeControl = ProgressHMS(left);
      }
    } else {
      // The first measurement has nothing to blend with; the time left appears from the next tick
      // on.
      FAverageSpeed = FFileOffset / s;
      FState.Panels[0] = speedText(FAverageSpeed);
    }
  }
  if (FCurrentRow) {
    // Counted from FStartTime, which SetFileProgress may move; EndOperation replaces it with the
    // span from the row's own StartTime.
    FCurrentRow->Data.TimeControl = ProgressHMS(ProgressSecondsBetween(FStartTime, now));
    ChangedRow(*FCurrentRow);
  }
  FView.Refresh();
  // In thread mode the session does not hold up the window's thread, so there is no need to pump
  // events here.
  if (!FSession.IsThreadMode()) FView.ProcessEvents();
}

// ---- IViewRows

int TProgressPresenter::ColumnCount() const { return kProgressColumnCount; }

TViewColumn TProgressPresenter::Column(int Column) const {
  TViewColumn c;
  // An unknown number yields a default column instead of reading past the table.
  if (Column < 0 || Column >= kProgressColumnCount) return c;
  c.Title = kProgressColumns[Column].Title;
  c.Width = kProgressColumns[Column].Width;
  c.Align = Column >= 1 && Column <= 8 ? caRight : caLeft;
  return c;
}

// The key is compared with the addresses of living rows and not cast back to a pointer, so a key
// the view kept from a removed row is not dereferenced.
TProgressPresenter::TRow* TProgressPresenter::RowOf(TRowKey Key) const {
  for (const auto& r : FRows)
    if (reinterpret_cast<TRowKey>(r.get()) == Key) return r.get();
  return nullptr;
}

TProgressPresenter::TFileRow* TProgressPresenter::FileRowOf(TRowKey Key) const {
  for (const auto& r : FRows)
    for (const auto& f : r->Files)
      if (reinterpret_cast<TRowKey>(f.get()) == Key) return f.get();
  return nullptr;
}

int TProgressPresenter::RowCount(TRowKey Parent) const {
  if (Parent == kRootRow) return static_cast<int>(FRows.size());
  if (TRow* r = RowOf(Parent)) return static_cast<int>(r->Files.size());
  // File rows have no children, and neither has an unknown key.
  return 0;
}

TRowKey TProgressPresenter::Row(TRowKey Parent, int Index) const {
  if (Parent == kRootRow)
    return Index >= 0 && Index < static_cast<int>(FRows.size()) ? reinterpret_cast<TRowKey>(FRows[Index].get())
                                                                 : kRootRow;
  TRow* r = RowOf(Parent);
  // kRootRow also stands for "no such row".
  if (!r || Index < 0 || Index >= static_cast<int>(r->Files.size())) return kRootRow;
  return reinterpret_cast<TRowKey>(r->Files[Index].get());
}

TRowKey TProgressPresenter::ParentOf(TRowKey Row) const {
  if (TFileRow* f = FileRowOf(Row)) return reinterpret_cast<TRowKey>(f->Parent);
  return kRootRow;
}

// The index counts within the row's own parent: the second file of the third data set gives 1, not
// a position in the whole table.
int TProgressPresenter::IndexOf(TRowKey Row) const {
  for (size_t i = 0; i < FRows.size(); ++i) {
    if (reinterpret_cast<TRowKey>(FRows[i].get()) == Row) return static_cast<int>(i);
    for (size_t j = 0; j < FRows[i]->Files.size(); ++j)
      if (reinterpret_cast<TRowKey>(FRows[i]->Files[j].get()) == Row) return static_cast<int>(j);
  }
  return -1;
}

std::string TProgressPresenter::Text(TRowKey Row, int Column) const {
  for (size_t i = 0; i < FRows.size(); ++i) {
    const TRow& r = *FRows[i];
    if (reinterpret_cast<TRowKey>(&r) == Row) {
      const TTreeNodeData& d = r.Data;
      switch (Column) {
        case 0: return RootTitle(static_cast<int32_t>(i));
        case 1: return d.TotalFileCount;
        case 2: return d.TotalFileSizeSum;
        case 3: return d.ProcessedFileCount();
        case 4: return d.ProcessedFileSizeSum;
        case 5: return d.ProcessedRecords;
        case 6: return d.WarningCount;
        case 7: return d.NesootvCount;
        case 8: return d.ErrorCount;
        case 9: return d.TimeControl;
        case 10: return d.LeftTimeControl;
        default: return {};
      }
    }
    for (const auto& f : r.Files) {
      if (reinterpret_cast<TRowKey>(f.get()) != Row) continue;
      // A file row fills its name and size; the counters and times belong to the data set's row
      // above it.
      switch (Column) {
        case 0: return FSession.FileName(f->File);
        case 2: return FormatIntThousandsOrZero(FSession.FileSize(f->File));
        case 3: return " ";
        default: return {};
      }
    }
  }
  return {};
}

}  // namespace zavek
