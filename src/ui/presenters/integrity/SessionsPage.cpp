/*
 * Builds the rows of the sessions page from the service file and the session folders, and runs the
 * commands on them. Disk state comes in through one path: Refresh or Rescan leads to RefreshWith,
 * which has ReadAndShow read everything into a local TRead and then swap it in between two reset
 * notices. FBusy, FRefreshAgain and FRescanAfter keep a refresh and a scan from overlapping, as a
 * request made meanwhile is noted and served later. The rows hold plain pointers into FCollect and
 * FAllSessions, so the three are replaced together. Data-set rows are loaded from a session's
 * output info only when it is opened or ticked, and that may still take its box away.
 */
#include "ui/presenters/integrity/SessionsPage.h"

#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "reports/OutInfo.h"
#include "reports/OutInfoSessions.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

// A failed removal is only logged, so the callers carry on as if the list were gone.
void SessionsPageRemove(const std::string& File) {
  std::string error;
  if (!RemoveFileEntry(File, error)) LogText(error);
}

}  // namespace

// Both lists start empty rather than null; the rows come with the first refresh.
TSessionsPagePresenter::TSessionsPagePresenter(ISessionsPageHost& Host, bool CheckBoxes)
    : FHost(Host), FCheckBoxes(CheckBoxes), FAllSessions(std::make_unique<TFLCollectOutSessionDSInfo>()),
      FCollect(std::make_unique<TCollectOutInfo>()) {}

TSessionsPagePresenter::~TSessionsPagePresenter() = default;

std::string TSessionsPagePresenter::DisplayName(const std::string& SnsName) {
  std::vector<std::string> chars = Utf8Characters(SnsName);
  if (chars.size() <= 17) return SnsName;
  // "yyyy.mm.dd hh.nn.ss.zzz": the 14th and 17th characters part the time.
  for (size_t i : {size_t(13), size_t(16)})
    if (chars[i] == ".") chars[i] = ":";
  std::string out;
  for (const std::string& c : chars) out += c;
  return out;
}

// The list file and the session folders are read off the GUI thread; the
// page takes the result in one reset, so a view never sees half a list.
void TSessionsPagePresenter::ReadSessions(const std::string& File, const std::string& Out,
                                          std::unique_ptr<TFLCollectOutSessionDSInfo> Given, TRead& Read) const {
  // Noted before the move, which leaves Given null.
  const bool given = Given != nullptr;
  Read.All = given ? std::move(Given) : std::make_unique<TFLCollectOutSessionDSInfo>();
  Read.Collect = std::make_unique<TCollectOutInfo>();
  try {
    if (!given && IsExistingFile(File)) Read.All->Load(File);
  } catch (const ExceptionAccessDenied&) {
    // An unreachable file is not a damaged one: the page shows an empty list, but ListRead turns
    // false so that SaveSessionList does not overwrite the file. Returning here also skips the
    // rewriting and deleting at the end.
    LogText(StrFormat("Служебный файл %s недоступен.\r\nСписок сеансов контроля не прочитан.", File.c_str()));
    Read.All = std::make_unique<TFLCollectOutSessionDSInfo>();
    Read.ListRead = false;
    return;
  } catch (const std::exception&) {
    // Other failures of the load count as damage. The half-read list is dropped, and RefreshWith
    // deletes the file and rebuilds it by a scan.
    Read.All = std::make_unique<TFLCollectOutSessionDSInfo>();
    Read.Damaged = true;
    return;
  }
  // Taken before DelAbsent, to tell afterwards whether the list has shrunk and the file must be
  // rewritten.
  const int listed = Read.All->Count();
  for (int i = 0; i < Read.All->Count(); ++i) {
    TFLOutSessionDSInfo* record = Read.All->GetItemSession(i);
    if (!record) continue;
    if (!IsExistingFile(Out + record->DateTimeInfo + "/OutInfo.xml")) {
      // Only marked here and removed after the loop, so the indexes do not shift while it runs.
      record->Absent = true;
      continue;
    }
    // The row keeps the address of this item and of the record. Moving the owning pointers into
    // the page later leaves both objects where they are.
    TItemOutInfo& item = Read.Collect->AddItemOutInfo();
    item.Init(Out, record->DateTimeInfo, record->DSCOLLECT.get());
    item.SessionDescr = record->OperationDescr;
    if (!item.IsFileExists) continue;
    // First estimate of the box, from the totals alone; LoadChildren may withdraw it once the data
    // sets are known. A session with 0 data sets and 0 bad ones gets no box, since the two counts
    // are equal.
    const bool checkable = FCheckBoxes && item.CountDS != item.CountBadDS && record->HashCalc && record->KOSession &&
                           !(record->DSCOLLECT && record->DSCOLLECT->ArchiveNameMatchesDirName() == tmAllMatch);
    Read.Rows.push_back({&item, record, checkable, false, false, {}});
  }
  Read.All->DelAbsent();
  // The list on disk follows what is there.
  if (IsExistingFile(File)) {
    // With 5 sessions listed and 3 left the file is rewritten, with none left it is deleted, and
    // with all 5 there it is not touched, which spares the folder watch a needless event.
    if (Read.All->Count() == 0) SessionsPageRemove(File);
    else if (Read.All->Count() < listed) Read.All->Save(File);
  }
}

void TSessionsPagePresenter::Refresh() {
  // The main queue is served while a refresh or a scan waits for the disk,
  // and a folder watch may ask for a refresh right then: one started there
  // would read the list while this one rewrites or deletes it, and this one
  // would then show its older rows over the newer. It follows instead, once.
  if (FBusy != bsIdle) {
    FRefreshAgain = true;
    return;
  }
  RefreshWith(nullptr);
}

bool TSessionsPagePresenter::ReadAndShow(std::unique_ptr<TFLCollectOutSessionDSInfo> Given) {
  // The focus is remembered by folder name because a key is only a position: once session 2 is
  // gone, key 3 would mean another session.
  const std::string focused =
      FFocused != kRootRow && SessionIndex(FFocused) < FRows.size() ? FRows[SessionIndex(FFocused)].Item->SnsName : std::string();
  // Both paths are asked of the host here, before the work goes to another thread, so that the
  // work itself uses only local data and the reader.
  const std::string file = FHost.ServiceFile();
  const std::string out = IncludeTrailingPathDelimiter(FHost.OutputFolder());
  TRead read;
  FHost.OffTheGuiThread([&] { ReadSessions(file, out, std::move(Given), read); });
  NotifyBeginReset();
  // The old rows go first, as they point into the two collections replaced next. If the read
  // throws, this point is not reached and the page keeps its former rows.
  FRows = std::move(read.Rows);
  FCollect = std::move(read.Collect);
  FAllSessions = std::move(read.All);
  FListRead = read.ListRead;
  // Stays without focus when the session is no longer listed.
  FFocused = kRootRow;
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].Item->SnsName == focused) FFocused = i + 1;
  NotifyEndReset();
  return read.Damaged;
}

void TSessionsPagePresenter::RefreshWith(std::unique_ptr<TFLCollectOutSessionDSInfo> Given) {
  bool damaged = false;
  FBusy = bsReading;
  try {
    do {
      // A request that came before this pass's read is answered by it.
      if (!Given) FRefreshAgain = false;
      damaged = ReadAndShow(std::move(Given));
      Given = nullptr;
    } while (FRefreshAgain && !damaged);
  } catch (...) {
    // Left at bsReading, the state would make each later Refresh merely set its flag and return.
    FBusy = bsIdle;
    FRefreshAgain = FRescanAfter = false;
    throw;
  }
  // Must come before either Rescan below, which would otherwise see bsReading and only postpone
  // itself.
  FBusy = bsIdle;
  FRefreshAgain = false;
  // Copied and cleared before the scan, because Rescan comes back into this method and uses the
  // same flags.
  const bool rescan = FRescanAfter;
  FRescanAfter = false;
  if (damaged) {
    // A damaged list is rebuilt from the folders themselves.
    const std::string file = FHost.ServiceFile();
    const char* text = "Служебный файл %s поврежден.\r\nФайл удалён.\r\nСписок сеансов контроля перечитан.";
    LogText(StrFormat(text, file.c_str()));
    ShowWarning(StrFormat(text, "SessionsDSInfo.xml"), tbOk, "Ошибка чтения служебного файла.");
    SessionsPageRemove(file);
    // Also serves a rescan that was waiting, so the other branch is not needed then.
    Rescan();
  } else if (rescan) {
    Rescan();
  }
}

// The result -1 means a failed scan as well as one that was refused or postponed, so a caller
// cannot take it as proof that a scan ran.
int TSessionsPagePresenter::Rescan() {
  if (!FHost.OutputFolderWritable()) return -1;
  // One scan at a time; asked for while a refresh reads the list, the scan
  // (which writes it) follows that refresh.
  if (FBusy == bsScanning) return -1;
  if (FBusy == bsReading) {
    FRescanAfter = true;
    return -1;
  }
  // The scan writes into the watched folders and would otherwise call for refreshes by its own
  // changes.
  FHost.SetWatches(false);
  int result = -1;
  std::unique_ptr<TFLCollectOutSessionDSInfo> saved;
  FBusy = bsScanning;
  try {
    result = FHost.ScanOutputFolder(saved);
  } catch (...) {
    // The watches come back however the scan ended.
    FBusy = bsIdle;
    FRefreshAgain = false;
    FHost.SetWatches(true);
    throw;
  }
  // Refresh below would only set its flag while the state is still bsScanning.
  FBusy = bsIdle;
  FHost.SetWatches(true);
  // A successful scan passes its list on, or null when it wrote none, and then the file is read.
  // After a failed scan only a refresh asked for meanwhile is run; without one the rows stay as
  // they are.
  if (result == 0) RefreshWith(std::move(saved));
  else if (FRefreshAgain) Refresh();
  return result;
}

void TSessionsPagePresenter::AddSession() {
  if (!FHost.OutputFolderWritable()) return;
  const std::optional<std::string> folder = FHost.ChooseSessionFolder();
  if (!folder) return;
  FHost.SetWatches(false);
  int result = -1;
  try {
    result = FHost.AddSessionFolder(*folder);
  } catch (...) {
    FHost.SetWatches(true);
    throw;
  }
  // On again before the next step, since Rescan switches the watches off and on by itself.
  FHost.SetWatches(true);
  if (result == -1) Rescan();
  else Refresh();
}

void TSessionsPagePresenter::DeleteSession(TRowKey Row) {
  // Refuses data-set and file rows, and a session key beyond the present rows, such as one kept
  // from before a refresh that shortened the list.
  if (!IsSessionRow(Row) || IndexOf(Row) >= SessionCount()) return;
  const TItemOutInfo& item = Session(Row);
  if (!FHost.FolderFilesAccessible(item.FullFolderPath())) return;
  if (!AskConfirmation(StrFormat("Вы уверены, что хотите удалить данные сеанса \"%s\"?", Text(Row, scContent).c_str())))
    return;
  try {
    item.DeleteWorkDirectory(FHost.ServiceFile());
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  // Runs after a failed deletion too, so the page shows what is really left on the disk.
  Refresh();
}

bool TSessionsPagePresenter::ShowProtocol(TRowKey Row, const TViewer& Viewer) {
  if (!IsSessionRow(Row) || IndexOf(Row) >= SessionCount()) return false;
  const TItemOutInfo& item = Session(Row);
  if (!FHost.FolderFilesAccessible(item.FullFolderPath())) return false;
  const std::vector<std::string> protocols = item.GetProtocolsName();
  if (protocols.empty()) {
    ShowInformation("Информация о протоколах отсутствует.");
    return false;
  }
  return Viewer && Viewer(protocols);
}

bool TSessionsPagePresenter::ShowInventory(TRowKey Row) {
  if (!IsSessionRow(Row) || IndexOf(Row) >= SessionCount()) return false;
  const TItemOutInfo& item = Session(Row);
  if (!FHost.FolderFilesAccessible(item.FullFolderPath())) return false;
  const std::string file = item.FullFolderPath() + "attachED.html";
  // A missing file and a desktop that could not open it end in the same warning.
  if (IsExistingFile(file) && FHost.OpenDocument(file)) return true;
  ShowWarning(StrFormat("Не удалось открыть файл \"%s\".", file.c_str()));
  return false;
}

bool TSessionsPagePresenter::CanOpenSession(bool Updating) const {
  if (Updating || !IsSessionRow(FFocused) || IndexOf(FFocused) >= SessionCount()) return false;
  return Session(FFocused).IsFileExists;
}

bool TSessionsPagePresenter::CanShowStatistics(bool Updating) const {
  return CanOpenSession(Updating) && Session(FFocused).IsStatFileExists;
}

std::vector<TChosenSession> TSessionsPagePresenter::ChosenSessions() const {
  std::vector<TChosenSession> chosen;
  for (size_t i = 0; i < FRows.size(); ++i) {
    const TSessionRow& r = FRows[i];
    // Asks Check rather than the row's own flag, because single data sets can be ticked without
    // it. With one of three data sets ticked the session is partial: it is chosen, and the other
    // two IDs go to UncheckedDataSets.
    const TCellCheck check = Check(Row(kRootRow, static_cast<int>(i)), scContent);
    if (check != ccChecked && check != ccPartial) continue;
    TChosenSession s;
    s.SnsPath = r.Item->SnsPath;
    s.SnsName = r.Item->SnsName;
    // A plain pointer into the record; a refresh replaces the records, so the result must be used
    // before the next one.
    s.DataSets = r.Record->DSCOLLECT.get();
    s.HasDataSetNodes = false;
    for (const TChildRow& c : r.Children) {
      if (c.Kind != ckDataSet) continue;
      s.HasDataSetNodes = true;
      if (!c.Checked) s.UncheckedDataSets.push_back(Cp1251ToUtf8(c.DataSet->ID));
    }
    chosen.push_back(std::move(s));
  }
  return chosen;
}

bool TSessionsPagePresenter::HasChosenSessions() const {
  if (!FCheckBoxes) return false;
  for (size_t i = 0; i < FRows.size(); ++i) {
    const TCellCheck check = Check(Row(kRootRow, static_cast<int>(i)), scContent);
    if (check == ccChecked || check == ccPartial) return true;
  }
  return false;
}

void TSessionsPagePresenter::SaveSessionList() {
  // A list that could not be read is never replaced by what little is known.
  if (FListRead) FAllSessions->Save(FHost.ServiceFile());
}

TViewColumn TSessionsPagePresenter::Column(int Column) const {
  switch (Column) {
    case scLine0: return {"", caLeft, 56};
    case scLine1: return {"", caRight, 56};
    case scDate: return {"Дата создания", caLeft, 0};
    default: return {"Состав сессий сеансов контроля", caLeft, 0};
  }
}

// The first matching case sets the text. Of 3 data sets, 3 bad ones give "С ошибками", 1 bad one
// gives "Частично", and so do 0 bad ones with a control not passed. The two checks at the end
// override all of this, the one on KOSession last, so it wins when both apply.
std::string TSessionsPagePresenter::State(const TSessionRow& Row) const {
  const TItemOutInfo& item = *Row.Item;
  const TFLOutSessionDSInfo& r = *Row.Record;
  const TMatchArcName match = r.DSCOLLECT ? r.DSCOLLECT->ArchiveNameMatchesDirName() : tmNoCalc;
  const int notPassed = r.NotPassedControlsDSCount;
  std::string state;
  if (match == tmAllMatch) state = " [Конфликт имён архивов с именами файлов данных]";
  else if (match == tmSomeMatch) state = " [Частично. Конфликт имён архивов с именами файлов данных]";
  else if (notPassed + item.CountBadDS == 0) state.clear();
  else if (item.CountDS == item.CountBadDS && notPassed + item.CountDS > 0)
    state = " [С ошибками или существенными несоответствиями]";
  else state = " [Частично с ошибками или существенными несоответствиями]";
  if (!r.HashCalc) state = " [Сформированo без расчёта хэш-функции]";
  if (!r.KOSession) state = " [Сформировано не в режиме ПЛ и/или из контроля носителя с описью]";
  return state;
}

// A session not yet loaded reports 0 rows here; HasChildren and FetchMore cover that state.
int TSessionsPagePresenter::RowCount(TRowKey Parent) const {
  if (Parent == kRootRow) return SessionCount();
  const TSessionRow& s = FRows[SessionIndex(Parent)];
  if (IsSessionRow(Parent)) return static_cast<int>(s.Children.size());
  const TChildRow& c = s.Children[ChildIndex(Parent)];
  switch (SubOf(Parent)) {
    case 0: return c.Files.empty() ? 0 : 1;
    case 1: return static_cast<int>(c.Files.size());
    default: return 0;
  }
}

// Session 3 has key 3, and its second data set 3 + (2 << 24) = 33554435. The grouping row puts 1
// above bit 40. For a file that 1 must be stripped first: combined with the 2 of file 0 it would
// give 3, the key of file 1.
TRowKey TSessionsPagePresenter::Row(TRowKey Parent, int Index) const {
  if (Parent == kRootRow) return TRowKey(Index) + 1;
  if (IsSessionRow(Parent)) return Parent | (TRowKey(Index + 1) << kChildShift);
  if (SubOf(Parent) == 0) return Parent | (TRowKey(1) << kSubShift);
  return DataSetRowOf(Parent) | (TRowKey(Index + 2) << kSubShift);
}

TRowKey TSessionsPagePresenter::ParentOf(TRowKey Row) const {
  if (IsSessionRow(Row)) return kRootRow;
  switch (SubOf(Row)) {
    case 0: return Row & ((TRowKey(1) << kChildShift) - 1);
    case 1: return DataSetRowOf(Row);
    default: return DataSetRowOf(Row) | (TRowKey(1) << kSubShift);
  }
}

// The inverse of Row for each level; the offsets 1 and 2 must change in both together.
int TSessionsPagePresenter::IndexOf(TRowKey Row) const {
  if (IsSessionRow(Row)) return static_cast<int>(Row) - 1;
  switch (SubOf(Row)) {
    case 0: return static_cast<int>(ChildIndex(Row));
    case 1: return 0;
    default: return static_cast<int>(SubOf(Row)) - 2;
  }
}

bool TSessionsPagePresenter::HasChildren(TRowKey Row) const {
  if (Row == kRootRow) return !FRows.empty();
  const TSessionRow& s = FRows[SessionIndex(Row)];
  // An unread session claims children so that it can be opened at all, which is what triggers the
  // loading.
  if (IsSessionRow(Row)) return !s.Loaded || !s.Children.empty();
  return SubOf(Row) < 2 && RowCount(Row) > 0;
}

bool TSessionsPagePresenter::CanFetchMore(TRowKey Parent) const {
  return Parent != kRootRow && IsSessionRow(Parent) && !FRows[SessionIndex(Parent)].Loaded;
}

void TSessionsPagePresenter::FetchMore(TRowKey Parent) {
  if (!CanFetchMore(Parent)) return;
  const size_t i = SessionIndex(Parent);
  LoadChildren(i);
  if (FRows[i].Children.empty()) return;
  NotifyBeginInsert(Parent, 0, static_cast<int>(FRows[i].Children.size()));
  NotifyEndInsert();
  // The session's own row is repainted too, since the loading may have removed its box.
  NotifyChanged(Parent, 0, scColumnCount - 1);
}

void TSessionsPagePresenter::LoadChildren(size_t Index) {
  TSessionRow& s = FRows[Index];
  if (s.Loaded) return;
  // Set before the reading, so a file that fails is not tried again at each opening; a refresh
  // makes new rows and with them a new attempt.
  s.Loaded = true;
  // A damaged output info is listed as such: its row says so.
  bool loaded = false;
  try {
    loaded = s.Item->LoadFile();
  } catch (const std::exception& e) {
    LogText(e.what());
  }
  // Stays null after a failed load, so the loop below is passed over and only the error row is
  // added.
  const TFLCollectDS* sets = loaded && s.Item->FLOutInfo ? s.Item->FLOutInfo->DATASETS.get() : nullptr;
  bool anyCheckable = false;
  for (int i = 0; sets && i < sets->Count(); ++i) {
    const TFLDataset* ds = sets->GetItemDataset(i);
    if (!ds) continue;
    // Matched by position: the record's data sets are taken to stand in the same order as those of
    // the output info.
    const TFLSimpleDataset* simple = s.Record->DSCOLLECT ? s.Record->DSCOLLECT->GetItemDataset(i) : nullptr;
    const bool clean = ds->ROWCOUNTBAD + ds->ROWCOUNTSKIP + ds->ROWCOUNTEXCL + ds->COUNTNESOOTVS == 0;
    const bool checkable = FCheckBoxes && clean && s.Record->HashCalc && s.Record->KOSession &&
                           !ds->ArchiveNameMatchesDirName && !(simple && simple->ArchiveNameMatchesDirName);
    anyCheckable = anyCheckable || checkable;
    s.Children.push_back({ckDataSet, ds, checkable, false});
    // The files of its controlled data sets, up to the first without a list.
    for (int k = 0; ds->DATASETSKO && k < ds->DATASETSKO->Count(); ++k) {
      const auto* ko = dynamic_cast<const TFLItemDatasetKO*>(ds->DATASETSKO->Items(k));
      if (!ko || !ko->FILESOS) break;
      for (int f = 0; f < ko->FILESOS->Count(); ++f)
        if (const auto* file = dynamic_cast<const TFLItemDSKOFileOs*>(ko->FILESOS->Items(f)))
          s.Children.back().Files.push_back(file->FILENAME);
    }
  }
  // With this row and the next a loaded session has at least one child. A file that loads but
  // holds no data sets gets the second text.
  if (!loaded) s.Children.push_back({ckLoadFailed, nullptr, false, false});
  if (s.Children.empty()) s.Children.push_back({ckNoData, nullptr, false, false});
  // A session none of whose data sets may go onto a carrier has no box.
  if (!anyCheckable) s.Checkable = false;
}

std::string TSessionsPagePresenter::ChildText(const TSessionRow&, const TChildRow& Child, int Column) const {
  if (Column != scDate && Column != scContent) return {};
  if (Child.Kind == ckLoadFailed) return "Ошибка загрузки файла OutInfo.xml";
  if (Child.Kind == ckNoData) return "Информация о наборах данных отсутствует";
  // The pointer is null for the two message rows, which is why they are answered above.
  const TFLDataset& ds = *Child.DataSet;
  const TMDObj* first = ds.DATASETSKO && ds.DATASETSKO->Count() > 0 ? ds.DATASETSKO->Items(0) : nullptr;
  const auto* ko = dynamic_cast<const TFLItemDatasetKO*>(first);
  const std::string koId = ko ? Cp1251ToUtf8(ko->ID) : std::string();
  if (Column == scDate) return koId;
  std::string request;
  if (ds.RequestInfo && !ds.RequestInfo->IsEmpty())
    request = StrFormat(" п. %s заявки № %s от %s ", Cp1251ToUtf8(ds.RequestInfo->POINT).c_str(),
                        Cp1251ToUtf8(ds.RequestInfo->NUMB).c_str(), Cp1251ToUtf8(ds.RequestInfo->DATE).c_str());
  std::string state;
  // A name conflict hides the other states, and a virtual data set is shown as such even when it
  // has bad rows.
  if (ds.ArchiveNameMatchesDirName) state = " [Конфликт имён архивов с именами файлов данных]";
  else if (ds.ISVIRTUAL) state = " (виртуальный)";
  else if (ds.ROWCOUNTBAD + ds.ROWCOUNTSKIP + ds.ROWCOUNTEXCL + ds.COUNTNESOOTVS != 0)
    state = " [С ошибками или существенными несоответствиями]";
  else state = " [Без ошибок и существенных несоответствий]";
  return StrFormat("%s Набор данных: %s%s%s%s ",
                   StrFormat("%s->%s ", koId.c_str(), Cp1251ToUtf8(ds.ID).c_str()).c_str(),
                   Cp1251ToUtf8(ds.DATASETNAME).c_str(), "", request.c_str(), state.c_str());
}

std::string TSessionsPagePresenter::Text(TRowKey Row, int Column) const {
  const TSessionRow& r = FRows[SessionIndex(Row)];
  if (!IsSessionRow(Row)) {
    const TChildRow& c = r.Children[ChildIndex(Row)];
    if (SubOf(Row) == 0) return ChildText(r, c, Column);
    if (Column != scDate && Column != scContent) return {};
    if (SubOf(Row) == 1) return "Состав обрабатываемых файлов";
    // The whole name while the name column is hidden.
    const std::string& file = c.Files[size_t(SubOf(Row) - 2)];
    return Column == scDate ? ExtractFileName(file) : file;
  }
  if (Column == scDate) return DisplayName(r.Item->SnsName);
  if (Column != scContent) return {};
  // The date stands in the description while its own column is hidden.
  return r.Item->SessionDescr + StrFormat(" (%s) ", DisplayName(r.Item->SnsName).c_str()) + State(r);
}

TCellCheck TSessionsPagePresenter::Check(TRowKey Row, int Column) const {
  const TSessionRow& r = FRows[SessionIndex(Row)];
  if (Column != scContent) return ccNone;
  if (!IsSessionRow(Row)) {
    if (SubOf(Row) != 0) return ccNone;
    const TChildRow& c = r.Children[ChildIndex(Row)];
    return c.Checkable ? (c.Checked ? ccChecked : ccUnchecked) : ccNone;
  }
  if (!r.Checkable) return ccNone;
  // Rows start unticked and SetCheck loads before it ticks, so the flag matters here only until
  // the first click.
  if (!r.Loaded) return r.Checked ? ccChecked : ccUnchecked;
  int boxes = 0, ticked = 0;
  for (const TChildRow& c : r.Children)
    if (c.Checkable) {
      ++boxes;
      ticked += c.Checked ? 1 : 0;
    }
  if (ticked == 0) return ccUnchecked;
  // Full only when every child row has a box and is ticked. With 3 data sets, one of them without
  // a box, and both others ticked, 2 == 2 but 2 != 3, so the session shows as partial.
  return ticked == boxes && boxes == static_cast<int>(r.Children.size()) ? ccChecked : ccPartial;
}

bool TSessionsPagePresenter::SetCheck(TRowKey Row, int Column, bool Checked) {
  if (Column != scContent) return false;
  const size_t i = SessionIndex(Row);
  TSessionRow& r = FRows[i];
  if (!IsSessionRow(Row)) {
    if (SubOf(Row) != 0) return false;
    TChildRow& c = r.Children[ChildIndex(Row)];
    if (!c.Checkable) return false;
    c.Checked = Checked;
    NotifyChanged(Row, scContent, scContent);
    // The session's box is computed from its data sets, so it must be repainted along with this
    // one.
    NotifyChanged(ParentOf(Row), scContent, scContent);
    return true;
  }
  if (!r.Checkable) return false;
  const bool wasLoaded = r.Loaded;
  // The children must be there before the tick, as they receive it and may show that the session
  // has no box after all.
  LoadChildren(i);
  if (!wasLoaded && !r.Children.empty()) {
    NotifyBeginInsert(Row, 0, static_cast<int>(r.Children.size()));
    NotifyEndInsert();
  }
  if (!r.Checkable) {
    NotifyChanged(Row, scContent, scContent);
    return false;
  }
  // A session with a data set that may not go onto a carrier: a tick takes
  // the clean data sets (the session stays mixed), a tick of a mixed one
  // clears them all.
  const bool mixed = Check(Row, scContent) == ccPartial;
  // With 2 clean data sets out of 3, the first tick sets both and leaves the session partial. The
  // next click asks for a tick again, finds it mixed and clears both; without this such a session
  // could not be unticked by its own box.
  const bool value = Checked && !mixed;
  r.Checked = value;
  for (TChildRow& c : r.Children)
    if (c.Checkable) c.Checked = value;
  for (size_t c = 0; c < r.Children.size(); ++c) NotifyChanged(Row | (TRowKey(c + 1) << kChildShift), 0, scContent);
  NotifyChanged(Row, scContent, scContent);
  return true;
}

std::optional<TRgb> TSessionsPagePresenter::Foreground(TRowKey Row, int) const {
  if (!IsSessionRow(Row)) return std::nullopt;
  const TSessionRow& r = FRows[SessionIndex(Row)];
  const TMatchArcName match = r.Record->DSCOLLECT ? r.Record->DSCOLLECT->ArchiveNameMatchesDirName() : tmNoCalc;
  // Equal counts include 0 and 0, so a session without data sets is red as well. With 1 bad data
  // set of 3 the row falls through to brown, provided nothing else here applies.
  if (r.Item->CountDS == r.Item->CountBadDS || !r.Record->HashCalc || !r.Record->KOSession || match == tmAllMatch)
    return kRed;
  if (r.Record->NotPassedControlsDSCount + r.Item->CountBadDS > 0 || match == tmSomeMatch) return kBrown;
  return std::nullopt;
}

}  // namespace zavek
