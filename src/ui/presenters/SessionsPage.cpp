/*
 * Shows the control sessions of the output folder as a flat list with state text, colour and
 * optional check boxes. Refresh is the centre: it loads the service file, checks each record
 * against its folder and builds the rows. Rescan, AddSession and DeleteSession change the disk or
 * the service file through the host or the item and then rely on Refresh. Rows hold plain pointers
 * into FCollect and FAllSessions, so the rows and both collections have to be replaced together.
 */
#include "ui/presenters/SessionsPage.h"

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

// The UTF-8 characters of a text, each as its bytes.
std::vector<std::string> SessionsPageChars(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    // Bytes of the form 10xxxxxx continue a character, so a two-byte Cyrillic letter gives n = 2.
    // Starting at 1 keeps the loop moving even when the text begins with a stray continuation
    // byte.
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// A failed removal is only logged, so callers go on as if nothing had happened.
void SessionsPageRemove(const std::string& File) {
  std::string error;
  if (!RemoveFileEntry(File, error)) LogText(error);
}

}  // namespace

TSessionsPagePresenter::TSessionsPagePresenter(ISessionsPageHost& Host, bool CheckBoxes)
    : FHost(Host), FCheckBoxes(CheckBoxes), FAllSessions(std::make_unique<TFLCollectOutSessionDSInfo>()),
      FCollect(std::make_unique<TCollectOutInfo>()) {}

TSessionsPagePresenter::~TSessionsPagePresenter() = default;

std::string TSessionsPagePresenter::DisplayName(const std::string& SnsName) {
  std::vector<std::string> chars = SessionsPageChars(SnsName);
  if (chars.size() <= 17) return SnsName;
  // "yyyy.mm.dd hh.nn.ss.zzz": the 14th and 17th characters part the time.
  for (size_t i : {size_t(13), size_t(16)})
    if (chars[i] == ".") chars[i] = ":";
  std::string out;
  for (const std::string& c : chars) out += c;
  return out;
}

void TSessionsPagePresenter::Refresh() {
  // The focus is remembered by session name, because the row's pointers die with the collections
  // below. If the name does not come back, the focus stays on the root.
  const std::string focused = FFocused != kRootRow ? Session(FFocused).SnsName : std::string();
  NotifyBeginReset();
  FRows.clear();
  FCollect = std::make_unique<TCollectOutInfo>();
  FAllSessions = std::make_unique<TFLCollectOutSessionDSInfo>();
  FFocused = kRootRow;
  const std::string file = FHost.ServiceFile();
  bool read = true;
  try {
    if (IsExistingFile(file)) FAllSessions->Load(file);
  } catch (const ExceptionAccessDenied&) {
    LogText(StrFormat("Служебный файл %s недоступен.\r\nСписок сеансов контроля не прочитан.", file.c_str()));
    read = false;
  } catch (const std::exception&) {
    // A damaged list is rebuilt from the folders themselves.
    const char* text = "Служебный файл %s поврежден.\r\nФайл удалён.\r\nСписок сеансов контроля перечитан.";
    LogText(StrFormat(text, file.c_str()));
    FAllSessions = std::make_unique<TFLCollectOutSessionDSInfo>();
    // The reset is closed before the message and the rescan, since the rescan may call Refresh,
    // which opens a reset of its own.
    NotifyEndReset();
    ShowWarning(StrFormat(text, "SessionsDSInfo.xml"), tbOk, "Ошибка чтения служебного файла.");
    SessionsPageRemove(file);
    Rescan();
    return;
  }
  const int listed = read ? FAllSessions->Count() : 0;
  const std::string out = IncludeTrailingPathDelimiter(FHost.OutputFolder());
  for (int i = 0; read && i < FAllSessions->Count(); ++i) {
    TFLOutSessionDSInfo* record = FAllSessions->GetItemSession(i);
    if (!record) continue;
    if (!IsExistingFile(out + record->DateTimeInfo + "/OutInfo.xml")) {
      // The record is only marked here. Removing it now would shift the indexes this loop runs on.
      record->Absent = true;
      continue;
    }
    TItemOutInfo& item = FCollect->AddItemOutInfo();
    item.Init(out, record->DateTimeInfo, record->DSCOLLECT.get());
    item.SessionDescr = record->OperationDescr;
    if (!item.IsFileExists) continue;
    // A box needs at least one good data set, a calculated hash, the KOSession flag and no full
    // archive name conflict. With CountDS 3 and CountBadDS 1 the first condition holds; with 0 and
    // 0 it does not.
    const bool checkable = FCheckBoxes && item.CountDS != item.CountBadDS && record->HashCalc && record->KOSession &&
                           !(record->DSCOLLECT && record->DSCOLLECT->ArchiveNameMatchesDirName() == tmAllMatch);
    FRows.push_back({&item, record, checkable, false});
    // Taken after the push, so a row's key is its index plus one.
    if (item.SnsName == focused) FFocused = FRows.size();
  }
  NotifyEndReset();
  if (!read) return;
  // No row points to a marked record, so the rows stay valid after this.
  FAllSessions->DelAbsent();
  // The list on disk follows what is there.
  if (IsExistingFile(file)) {
    if (FAllSessions->Count() == 0) SessionsPageRemove(file);
    else if (FAllSessions->Count() < listed) FAllSessions->Save(file);
  }
}

int TSessionsPagePresenter::Rescan() {
  FHost.SetWatches(false);
  int result = -1;
  try {
    result = FHost.ScanOutputFolder();
  } catch (...) {
    // The watches come back however the scan ended.
    FHost.SetWatches(true);
    throw;
  }
  FHost.SetWatches(true);
  // Only 0 refreshes the page. After any other result the current rows stay, and the caller gets
  // the code.
  if (result == 0) Refresh();
  return result;
}

void TSessionsPagePresenter::AddSession() {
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
  FHost.SetWatches(true);
  // A result of -1 leads to a scan of the whole folder, which refreshes by itself when it
  // succeeds. Any other result just reloads the list.
  if (result == -1) Rescan();
  else Refresh();
}

void TSessionsPagePresenter::DeleteSession(TRowKey Row) {
  if (Row == kRootRow || IndexOfKey(Row) >= FlatCount()) return;
  const TItemOutInfo& item = Session(Row);
  // File access is checked before the question, so the user is not asked about a folder that
  // cannot be deleted now.
  if (!FHost.FolderFilesAccessible(item.FullFolderPath())) return;
  if (!AskConfirmation(StrFormat("Вы уверены, что хотите удалить данные сеанса \"%s\"?", Text(Row, scContent).c_str())))
    return;
  try {
    item.DeleteWorkDirectory(FHost.ServiceFile());
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  // Runs after a failure too, so the page shows what is left on disk. The item reference is dead
  // from here on.
  Refresh();
}

TViewColumn TSessionsPagePresenter::Column(int Column) const {
  switch (Column) {
    case scLine0: return {"", caLeft, 56};
    case scLine1: return {"", caRight, 56};
    case scDate: return {"Дата создания", caLeft, 0};
    default: return {"Состав сессий сеансов контроля", caLeft, 0};
  }
}

// Later tests overwrite earlier ones: a missing KOSession hides the hash remark, which hides the
// conflict and error texts. Otherwise, CountDS 3 with CountBadDS 3 reads as errors, and 3 with 1
// as partly errors.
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

std::string TSessionsPagePresenter::Text(TRowKey Row, int Column) const {
  const TSessionRow& r = FRows[size_t(IndexOfKey(Row))];
  if (Column == scDate) return DisplayName(r.Item->SnsName);
  if (Column != scContent) return {};
  // The date stands in the description while its own column is hidden.
  return r.Item->SessionDescr + StrFormat(" (%s) ", DisplayName(r.Item->SnsName).c_str()) + State(r);
}

TCellCheck TSessionsPagePresenter::Check(TRowKey Row, int Column) const {
  const TSessionRow& r = FRows[size_t(IndexOfKey(Row))];
  if (Column != scContent || !r.Checkable) return ccNone;
  return r.Checked ? ccChecked : ccUnchecked;
}

// False means the cell has no box and nothing changed. The mark lives only in the row, so the next
// Refresh clears it.
bool TSessionsPagePresenter::SetCheck(TRowKey Row, int Column, bool Checked) {
  TSessionRow& r = FRows[size_t(IndexOfKey(Row))];
  if (Column != scContent || !r.Checkable) return false;
  r.Checked = Checked;
  NotifyChanged(Row, scContent, scContent);
  return true;
}

std::optional<TRgb> TSessionsPagePresenter::Foreground(TRowKey Row, int) const {
  const TSessionRow& r = FRows[size_t(IndexOfKey(Row))];
  const TMatchArcName match = r.Record->DSCOLLECT ? r.Record->DSCOLLECT->ArchiveNameMatchesDirName() : tmNoCalc;
  // These are the same conditions that deny a row its check box, so a red row is never checkable.
  // Keep both in step. CountDS 4 with CountBadDS 1 and nothing else wrong is brown and can still
  // be checked.
  if (r.Item->CountDS == r.Item->CountBadDS || !r.Record->HashCalc || !r.Record->KOSession || match == tmAllMatch)
    return kRed;
  if (r.Record->NotPassedControlsDSCount + r.Item->CountBadDS > 0 || match == tmSomeMatch) return kBrown;
  return std::nullopt;
}

}  // namespace zavek
