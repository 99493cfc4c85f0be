/*
 * Presents the hash list as a tree of carriers and their files and turns the user's commands into
 * calls on that list. A row key is the index in the list's flat Rows() plus one; UpdateView builds
 * the tree from these keys, while cell texts are read from the files whenever they are asked for.
 * PressStart starts a run, a timer repaints the rows while it goes, and a second press or
 * RunStopped ends it. Progress reports come from another thread and reach the presenter as
 * messages on the main queue, through a TRunProgress object that the destructor detaches.
 */
#include "ui/presenters/integrity/InputHashList.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>

#include "carriers/MDFile.h"
#include "integrity/HashManager.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/MessageQueue.h"
#include "platform/FileIO.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "services/Dialogs.h"

namespace zavek {
namespace {

constexpr const char* kInputHashExportTitle = "Экспорт данных физического контроля ";
// The largest value of a 32-bit int, the type of the bar's fields; larger archive members are
// counted in thousands.
constexpr int kBarLimit = 2147483647;

struct TInputHashColumn {
  const char* Title;
  int Width;
};
// Indexed by the ic column constants, so the entries must stand in the same order. A constant
// added without an entry here would leave a null title.
constexpr TInputHashColumn kInputHashColumns[TInputHashPresenter::icColumnCount] = {
    {"№ п/п", 100},        {"Имя файла", 200},
    {"Соответствие", 113}, {"Значение хэш-функции", 178},
    {"Ручной ввод значения хэш-функции", 198}, {"Комментарий", 233},
};

// One of these states is enough for Foreground to paint the whole row red. SetCheck and
// SetHeaderCheck ask Corrupted() alone.
bool InputHashFileIsBroken(const TMDFile& f) {
  return f.Corrupted() || f.ArchIsNoValid() || f.IsNoAcessFile() || f.IsFileNotFound() || f.IsNoNameFromArch();
}

// A copied line starts at its first visible character.
std::string InputHashTrimLeft(const std::string& s) {
  // The cast matters for UTF-8: where char is signed, the bytes of a Cyrillic letter are negative
  // and would be cut off as blanks. Tabs left by empty leading cells are trimmed as well.
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return s.substr(i);
}

}  // namespace

// Called on the manager's thread; each report is posted to the main queue
// and reaches the presenter there while it lives.
class TInputHashPresenter::TRunProgress final : public IHashProgress,
                                               public IArchiveProgress,
                                               public std::enable_shared_from_this<TRunProgress> {
 public:
  explicit TRunProgress(TMessageQueue& Queue) : FQueue(Queue) {}
  // The archive bar in the status bar, a member at a time.
  void ArchiveBegin(uint64_t Count) override {
    Post([Count](TInputHashPresenter& Owner) { Owner.ArchiveProgressBegin(Count); });
  }
  // A block is written every 64 KB: a position waits for the main thread
  // while one is on its way, and the latest is shown.
  void ArchivePosition(uint64_t Done) override {
    // Stored before the flag is tested, so a message already on its way picks up this newer value.
    // Three reports made before the main thread gets round to them cost one message, which shows
    // the third.
    FDone.store(Done);
    if (FPositionPending.exchange(true)) return;
    // The plain pointer stays valid because Post wraps this function in a message that holds a
    // shared pointer to the same object.
    Post([self = this](TInputHashPresenter& Owner) {
      // Cleared before FDone is read: a position stored after the read then posts its own message.
      // In the other order the last position could be lost.
      self->FPositionPending.store(false);
      Owner.ArchiveProgressPosition(self->FDone.load());
    });
  }
  void ArchiveEnd() override {
    Post([](TInputHashPresenter& Owner) { Owner.ArchiveProgressEnd(); });
  }
  // A negative maximum is taken as 0, which gives a visible bar with nothing to count.
  void BeginProgress(int32_t Max, const std::string&) override {
    Tell([Max](TBar& Bar) {
      Bar.Visible = true;
      Bar.Maximum = std::max(0, Max);
      Bar.Position = 0;
    });
  }
  void IncProgress(int32_t Value) override {
    // Zero means one step on, any other value is the new position itself: at 4 of 10, a 0 gives 5
    // and a 7 gives 7. Only the step is held at the maximum.
    Tell([Value](TBar& Bar) { Bar.Position = Value == 0 ? std::min(Bar.Maximum, Bar.Position + 1) : Value; });
  }
  void EndProgress() override {
    // The bar is filled but stays visible, unlike the archive bar, which is hidden at its end.
    Tell([](TBar& Bar) { Bar.Position = Bar.Maximum; });
  }
  // The main thread's presenter; none once it has gone.
  TInputHashPresenter* Owner = nullptr;

 private:
  void Tell(std::function<void(TBar&)> Change) {
    TMessage message;
    // The shared pointer keeps this object alive until the message has been handled, even if the
    // presenter has gone by then. Owner is tested inside the message, on the main thread, and not
    // when the report is made.
    message.Call = [self = shared_from_this(), Change = std::move(Change)] {
      if (!self->Owner) return;
      Change(self->Owner->FRunBar);
      self->Owner->Changed();
    };
    (void)FQueue.Post(std::move(message));
  }
  void Post(std::function<void(TInputHashPresenter&)> Show) {
    TMessage message;
    message.Call = [self = shared_from_this(), Show = std::move(Show)] {
      if (self->Owner) Show(*self->Owner);
    };
    (void)FQueue.Post(std::move(message));
  }
  TMessageQueue& FQueue;
  std::atomic<uint64_t> FDone{0};
  // True while a position message is waiting in the queue.
  std::atomic<bool> FPositionPending{false};
};

// Without a main queue in the list's settings no progress object is made, and both bars stay
// unused. The list, the services and this presenter are tied by reference, so the first two must
// outlive it.
TInputHashPresenter::TInputHashPresenter(TInputHash& List, TPresenterServices& Services, TOptions Options)
    : FList(List), FServices(Services), FOptions(std::move(Options)) {
  FList.OnStopped = [this] { RunStopped(); };
  if (FList.Settings().Manager.MainQueue) {
    FRunProgress = std::make_shared<TRunProgress>(FList.MainQueue());
    FRunProgress->Owner = this;
    FList.SetProgress(FRunProgress);
  }
}

// Cuts the ways back into this object: queued progress messages find no owner, the repaint timer
// stops, and the list no longer calls RunStopped.
TInputHashPresenter::~TInputHashPresenter() {
  if (FRunProgress) FRunProgress->Owner = nullptr;
  if (FRepaint) FServices.Scheduler->Stop(FRepaint);
  FList.OnStopped = nullptr;
}

// Must run before the tree is asked for rows, and again when the list's rows are to be built anew;
// Refresh only repaints the existing ones.
void TInputHashPresenter::UpdateView(bool SelectOnly, int IndexPage) {
  NotifyBeginReset();
  {
    // Looking into every archive can take a while: the user sees why.
    if (FOptions.StartWait) FOptions.StartWait(kAnalysisWait);
    // Ends the wait notice even if the list throws, and in the normal case before the tree is
    // built.
    struct TStopWait {
      const std::function<void()>& Stop;
      ~TStopWait() {
        if (Stop) Stop();
      }
    } stop{FOptions.StopWait};
    FList.UpdateView(SelectOnly, IndexPage);
  }
  const std::vector<TInputHashRow>& rows = FList.Rows();
  FTop.clear();
  // FChildren and FParent run parallel to the rows, so key k is found at k - 1. Carriers keep the
  // root as parent.
  FChildren.assign(rows.size(), {});
  FParent.assign(rows.size(), kRootRow);
  TRowKey carrier = kRootRow;
  // A carrier row opens a group and the file rows after it belong to it. For carrier, file, file,
  // carrier, file the top keys are 1 and 4, with children 2, 3 and 5. A file ahead of the first
  // carrier would get no place in the tree.
  for (size_t i = 0; i < rows.size(); ++i) {
    const TRowKey key = i + 1;
    if (!rows[i].MDFile) {
      FTop.push_back(key);
      carrier = key;
    } else if (carrier != kRootRow) {
      FChildren[carrier - 1].push_back(key);
      FParent[i] = carrier;
    }
  }
  NotifyEndReset();
  FStartVisible = !FList.HashesComplete();
  Changed();
}

void TInputHashPresenter::Activate() {
  if (!FList.HashesComplete()) PressStart();
}

// One button with two meanings: during a run it stops the run, otherwise it starts one. Activate
// calls it too, when some hashes are still to be calculated.
void TInputHashPresenter::PressStart() {
  if (Running()) {
    if (FRepaint) FServices.Scheduler->Stop(FRepaint);
    // Zero marks that no timer is running, which RunStopped and the destructor test before they
    // stop it.
    FRepaint = 0;
    FList.StopHashCalc();
    FStartVisible = !FList.HashesComplete();
    Refresh();
    return;
  }
  // Remembered so that only a message added by this start is shown, not one left over from
  // earlier.
  const size_t before = FList.Messages.size();
  if (!FList.StartHashCalc()) {
    // The tool is missing: nothing runs, and the button goes.
    if (FList.Messages.size() > before) ShowError(FList.Messages.back(), false);
    FStartVisible = false;
    Changed();
    return;
  }
  // The values arrive from the tasks' threads; the list is redrawn while
  // the run goes.
  FRepaint = FServices.Scheduler->Start(std::chrono::milliseconds(250), [this] { Refresh(); });
  Refresh();
}

// Called by the list through OnStopped. The timer goes first, then the user sees a warning with
// the latest message; this relies on the list having at least one message when it counts errors.
void TInputHashPresenter::RunStopped() {
  if (FRepaint) FServices.Scheduler->Stop(FRepaint);
  FRepaint = 0;
  if (FList.ErrorCount() >= 1) ShowWarning(FList.Messages.back());
  FStartVisible = !FList.HashesComplete();
  Refresh();
  // The run's final check, over the window as the run left it: on a
  // carrier under control, a computed value that its inventory (or the
  // person) does not confirm refuses the carrier.
  FList.FinishCalculation();
  // Asked a second time because the final check may have changed which files count as complete.
  FStartVisible = !FList.HashesComplete();
  Refresh();
}

void TInputHashPresenter::ClearList() {
  if (ShowInformation("Очистить список физического контроля данных?", tbYes | tbNo) != mrYes) return;
  FList.ClearList();
  FStartVisible = !FList.HashesComplete();
  Refresh();
}

void TInputHashPresenter::ConfirmAll() {
  if (!FOptions.ConfirmAllOffered) return;
  if (ShowInformation("Установить соответствия для всех расчитанных хэшей", tbYes | tbNo) != mrYes) return;
  FList.ConfirmAll();
  Refresh();
}

// Carrier rows and keys outside the list are ignored, as FileOf gives no file for them. The whole
// row is repainted, not just the box.
void TInputHashPresenter::ToggleConfirm(TRowKey Row) {
  if (TMDFile* f = FileOf(Row)) {
    FList.ToggleConfirm(*f);
    NotifyChanged(Row, 0, icColumnCount - 1);
    Changed();
  }
}

// The confirmation and manual entry columns are shown or hidden together. LineOf asks here too, so
// hidden columns are also left out of copied and exported text.
bool TInputHashPresenter::ColumnVisible(int Column) const {
  if (Column == icConfirm || Column == icHashEntry) return FList.Settings().ColInputVisible;
  return Column >= 0 && Column < icColumnCount;
}

// The column is not checked and must lie between 0 and icColumnCount - 1.
TViewColumn TInputHashPresenter::Column(int Column) const {
  return {kInputHashColumns[Column].Title, Column == icConfirm ? caCenter : caLeft, kInputHashColumns[Column].Width};
}

std::string TInputHashPresenter::ColumnHint(int Column) const {
  return Column == icConfirm ? "Двойной клик для смены значения" : std::string();
}

// Gives null for the root, for a key past the last row and for a carrier row. The cell methods
// rely on this one test to tell files from everything else.
TMDFile* TInputHashPresenter::FileOf(TRowKey Key) const {
  if (Key == kRootRow || Key > FList.Rows().size()) return nullptr;
  return RowOf(Key).MDFile;
}

TCellCheck TInputHashPresenter::HeaderCheck(int Column) const {
  if (Column != icConfirm) return ccNone;
  int files = 0, confirmed = 0;
  for (const TInputHashRow& r : FList.Rows())
    if (r.MDFile) {
      ++files;
      confirmed += r.MDFile->ConfirmHash() ? 1 : 0;
    }
  // Tested first, so that a list without files shows an empty box although 0 equals 0. With three
  // files, one or two confirmed give the partial state and three the checked one.
  if (confirmed == 0) return ccUnchecked;
  return confirmed == files ? ccChecked : ccPartial;
}

bool TInputHashPresenter::SetHeaderCheck(int Column, bool Checked) {
  if (Column != icConfirm) return false;
  // A click on a mixed box clears every confirmation.
  const bool value = HeaderCheck(Column) == ccPartial ? false : Checked;
  // Damaged files keep the confirmation they had, as in SetCheck.
  for (const TInputHashRow& r : FList.Rows())
    if (r.MDFile && !r.MDFile->Corrupted()) r.MDFile->SetConfirmHash(value);
  LogText(StrFormat("Для всех файлов изменен результат контроля соответствия хэш-сумм. Присвоено значение: \"%s\"",
                    value ? "Соответствует" : "Не соответствует"),
          true);
  Refresh();
  return true;
}

// A file row has an empty child list and so answers 0, as does a key beyond the list.
int TInputHashPresenter::RowCount(TRowKey Parent) const {
  if (Parent == kRootRow) return static_cast<int>(FTop.size());
  return Parent <= FChildren.size() ? static_cast<int>(FChildren[Parent - 1].size()) : 0;
}

// Index must be below RowCount(Parent); neither it nor the parent is checked.
TRowKey TInputHashPresenter::Row(TRowKey Parent, int Index) const {
  return Parent == kRootRow ? FTop[size_t(Index)] : FChildren[Parent - 1][size_t(Index)];
}

TRowKey TInputHashPresenter::ParentOf(TRowKey Row) const { return FParent[Row - 1]; }

// Searches the siblings from the start and gives -1 for a row that is in no list of the tree.
int TInputHashPresenter::IndexOf(TRowKey Row) const {
  const std::vector<TRowKey>& siblings = FParent[Row - 1] == kRootRow ? FTop : FChildren[FParent[Row - 1] - 1];
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i] == Row) return static_cast<int>(i);
  return -1;
}

// Carrier and File count from zero and are shown from one: the second file of the first carrier
// reads "1.2.". Carrier rows fill only the number and name columns.
std::string TInputHashPresenter::Text(TRowKey Key, int Column) const {
  const TInputHashRow& r = RowOf(Key);
  if (!r.MDFile) {
    if (Column == icNumber) return StrFormat("%d.", r.Carrier + 1);
    if (Column == icName) return FList.Carriers()[size_t(r.Carrier)].OutDirectoryCDInf;
    return {};
  }
  const TMDFile& f = *r.MDFile;
  switch (Column) {
    case icNumber: return StrFormat("%d.%d.", r.Carrier + 1, r.File + 1);
    case icName: return f.Name();
    case icConfirm: return f.ConfirmHash() ? "Да" : "Нет";
    case icHashCalc:
      // While a file is being unpacked or hashed, its state takes the place of the value. The 250
      // ms repaint is what brings the change to the screen.
      if (f.StartCalcInfo == TMDFile::eciArch) return "Извлечение файла из архива...";
      if (f.StartCalcInfo == TMDFile::eciHash) return "Идет расчет...";
      return f.HashCalc();
    case icHashEntry: return f.HashEntry();
    case icComment: return f.GetCommentText();
    default: return {};
  }
}

TCellCheck TInputHashPresenter::Check(TRowKey Key, int Column) const {
  const TMDFile* f = FileOf(Key);
  if (!f || Column != icConfirm) return ccNone;
  return f->ConfirmHash() ? ccChecked : ccUnchecked;
}

// The wanted state is not looked at: a click turns the present one over. False tells the view that
// nothing changed.
bool TInputHashPresenter::SetCheck(TRowKey Key, int Column, bool) {
  TMDFile* f = FileOf(Key);
  if (!f || Column != icConfirm || f->Corrupted()) return false;
  ToggleConfirm(Key);
  return true;
}

// A broken file is red in every column, a mismatch only in the entry cell. An empty entry counts
// as a mismatch once a value has been computed; before that nothing is coloured.
std::optional<TRgb> TInputHashPresenter::Foreground(TRowKey Key, int Column) const {
  const TMDFile* f = FileOf(Key);
  if (!f) return std::nullopt;
  if (InputHashFileIsBroken(*f)) return kRed;
  // The stated value differs from the computed one, letter case included.
  if (Column == icHashEntry && !f->HashCalc().empty() && f->HashCalc() != f->HashEntry()) return kRed;
  return std::nullopt;
}

std::optional<TEditControlDescr> TInputHashPresenter::Editor(TRowKey Key, int Column) const {
  const TMDFile* f = FileOf(Key);
  if (!f || Column != icHashEntry || !ColumnVisible(icHashEntry)) return std::nullopt;
  TEditControlDescr edit;
  edit.Kind = TEditControlDescr::ecEdit;
  edit.Text = f->HashEntry();
  return edit;
}

bool TInputHashPresenter::SetText(TRowKey Key, int Column, const std::string& Text) {
  TMDFile* f = FileOf(Key);
  if (!f || Column != icHashEntry) return false;
  FList.EditHashEntry(*f, Text);
  NotifyChanged(Key, 0, icColumnCount - 1);
  Changed();
  return true;
}

std::string TInputHashPresenter::LineOf(TRowKey Key) const {
  std::string line;
  // A flag rather than a test for an empty line: if the first visible cell were empty, its tab
  // would be lost and the columns would shift.
  bool first = true;
  for (int c = 0; c < icColumnCount; ++c) {
    if (!ColumnVisible(c)) continue;
    if (!first) line += '\t';
    line += Text(Key, c);
    first = false;
  }
  return line;
}

std::string TInputHashPresenter::ListText() const {
  std::string out;
  for (size_t i = 0; i < FList.Rows().size(); ++i) out += LineOf(i + 1) + "\r\n";
  return out;
}

void TInputHashPresenter::Copy(const std::vector<TRowKey>& Selected, TRowKey Focused, int FocusedColumn) {
  if (Selected.empty()) return;
  // With one row selected only the focused cell is copied, without a line end; with several, whole
  // lines are, each ending in CR LF.
  if (Selected.size() == 1) {
    if (Focused != kRootRow) FServices.Clipboard->SetText(Text(Focused, FocusedColumn));
    return;
  }
  std::string out;
  for (TRowKey key : Selected) out += InputHashTrimLeft(LineOf(key)) + "\r\n";
  FServices.Clipboard->SetText(out);
}

std::string TInputHashPresenter::DefaultName(const char* Extension) const {
  const std::time_t t = std::chrono::system_clock::to_time_t(FServices.Clock->Now());
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_year counts from 1900 and tm_mon from zero, so 131 gives "31" and 2 gives "03". Without
  // seconds, two exports in the same minute are offered the same name.
  return ProgramFolder() + StrFormat("%02d-%02d-%02d_%02d-%02d_ControlHashSum%s", tm.tm_year % 100, tm.tm_mon + 1,
                                     tm.tm_mday, tm.tm_hour, tm.tm_min, Extension);
}

std::optional<std::string> TInputHashPresenter::ChooseTarget(const char* Extension, const char* Filter) {
  std::optional<std::string> chosen = FServices.Files->SaveFile(kInputHashExportTitle, DefaultName(Extension), Filter);
  // A name made up only of spaces counts as a cancelled dialog.
  if (!chosen || chosen->find_first_not_of(' ') == std::string::npos) return std::nullopt;
  const std::string ext = Extension;
  // The length is compared first, as the subtraction would wrap round for a name shorter than the
  // extension. Letter case counts: "list" becomes "list.txt", and "list.TXT" becomes
  // "list.TXT.txt".
  if (chosen->size() < ext.size() || chosen->compare(chosen->size() - ext.size(), ext.size(), ext) != 0) *chosen += ext;
  return chosen;
}

void TInputHashPresenter::ExportClipboard() {
  if (FServices.Clipboard->SetText(ListText()))
    LogText("Выполнен экспорт результатов расчета хэш-функций в буфер обмена.", true);
}

void TInputHashPresenter::ExportTxt() {
  const std::optional<std::string> target = ChooseTarget(".txt", "TXT files (*.txt)");
  if (!target) return;
  try {
    // The text is UTF-8 in memory and goes to the file in code page 1251. An exception from this
    // step is shown to the user, and the log entry is skipped.
    WriteFileAtomic(*target, Utf8ToCp1251(ListText()));
  } catch (const std::exception& e) {
    ShowError(e.what());
    return;
  }
  LogText(StrFormat("Выполнен экспорт результатов расчета хэш-функций в текстовый файл: \"%s\".", target->c_str()),
          true);
}

// Does nothing unless the options supply SaveInventory. When that returns false, no message is
// shown here and nothing is logged.
void TInputHashPresenter::ExportToShablon() {
  if (!FOptions.SaveInventory) return;
  const std::optional<std::string> target = ChooseTarget(".html", "Html files (*.html)");
  if (!target || !FOptions.SaveInventory(*target)) return;
  LogText(StrFormat("Выполнен экспорт результатов расчета хэш-функций в файл описи: \"%s\".", target->c_str()), true);
}

void TInputHashPresenter::ExportExcel() {
  const std::optional<std::string> target = ChooseTarget(".xlsx", "Файлы Excel(*.xlsx)");
  if (!target) return;
  // The list logs the successful export itself.
  if (!FList.ExportExcel(*target)) ShowError(StrFormat("Не удалось сохранить файл \"%s\".", target->c_str()));
}

// Chooses the scale for the whole member: 5000000000 bytes exceed the limit, so Small is set and
// Maximum becomes 5000000. ArchiveProgressPosition divides by the same flag and so depends on this
// call coming first.
void TInputHashPresenter::ArchiveProgressBegin(uint64_t Count) {
  FArchiveBar.Small = Count > uint64_t(kBarLimit);
  FArchiveBar.Maximum = static_cast<int>(FArchiveBar.Small ? Count / 1000 : Count);
  FArchiveBar.Position = 0;
  FArchiveBar.Visible = true;
  Changed();
}

void TInputHashPresenter::ArchiveProgressPosition(uint64_t Done) {
  // Unscaled positions are capped at the limit so that the cast to int cannot overflow if more is
  // reported than was announced.
  FArchiveBar.Position = static_cast<int>(FArchiveBar.Small ? Done / 1000 : std::min<uint64_t>(Done, kBarLimit));
  Changed();
}

void TInputHashPresenter::ArchiveProgressEnd() {
  FArchiveBar.Visible = false;
  Changed();
}

// Marks the cells of every row as changed but leaves the tree as it is; new or removed rows need
// UpdateView.
void TInputHashPresenter::Refresh() {
  for (size_t i = 0; i < FList.Rows().size(); ++i) NotifyChanged(i + 1, 0, icColumnCount - 1);
  Changed();
}

// Tells the window to read the state outside the rows again, such as the bars and the start
// button. The listener is optional.
void TInputHashPresenter::Changed() {
  if (OnStateChanged) OnStateChanged();
}

}  // namespace zavek
