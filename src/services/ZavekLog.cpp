/*
 * Builds log entries and appends them to the main and short files, to a capture kept for each
 * thread and, in console mode, to stdout. An entry is formed in a buffer of the calling thread and
 * written under FLock, which also covers opening, closing and switching the log. LogStart opens
 * the files and then installs the object as the sink; LogStop closes them, and LogRestart reopens
 * them without a record. Most free functions forward to the one program log, while LogMsg and
 * LogMsgUnmasked go to whichever sink is installed.
 */
#include "services/ZavekLog.h"

#include <cstdio>
#include <ctime>

#include "Common/system/FileInfoMain.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/HostInfo.h"
#include "platform/StrFormat.h"
#include "services/AppParams.h"
#include "services/Depersonalize.h"
#include "services/FileRoutines.h"
#include "services/ProgramIdentity.h"
#include "services/SharedHelpers.h"

namespace zavek {
namespace {

std::atomic<void (*)()> gActivateRunningInstance{nullptr};

// The capture of the calling thread (BeginLogCapture).
struct TThreadCapture {
  bool Active = false;
  std::string Text;
};
thread_local TThreadCapture tCapture;

// "yyyy.mm.dd hh:nn:ss" of now, made once per second per thread.
std::string_view TimeStamp() {
  // The current time is not -1, so a thread's first call fills the stamp. Being thread-local, the
  // cache needs no lock.
  thread_local std::time_t cachedSecond = -1;
  thread_local char stamp[24];
  const std::time_t now = std::time(nullptr);
  if (now != cachedSecond) {
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y.%m.%d %H:%M:%S", &tm);
    cachedSecond = now;
  }
  // A view of the thread's buffer: a call in a later second overwrites it, so callers must copy
  // the text at once.
  return stamp;
}

std::string VFormat(const char* format, va_list args) {
  va_list copy;
  // The first vsnprintf uses up its argument list; args itself must stay fresh for the second
  // pass.
  va_copy(copy, args);
  char small[512];
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  // On a formatting error the bare format is returned, so the entry still says something.
  if (n < 0) return format;
  // n leaves out the terminator: 511 characters fit the small buffer, while 512 take the second
  // pass with a 513-byte string that is then cut back to 512.
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

const std::string kStars(80, '*');

}  // namespace

TZavekLog::TZavekLog(std::string mainFileName, std::string cutFileName)
    : FMainName(std::move(mainFileName)), FCutName(std::move(cutFileName)) {}

TZavekLog::~TZavekLog() {
  // Only when this log is still the sink; one installed later by somebody else stays in place.
  if (&LogSink() == this) SetLogSink(nullptr);
}

TZavekLog& TZavekLog::Program() {
  // Lives to the end of the process: exit paths still log.
  static TZavekLog* log = new TZavekLog(ProgramFolder() + "zavek.log", ProgramFolder() + "zavek_CUT.LOG");
  return *log;
}

void TZavekLog::SetMainFileName(std::string name) {
  std::lock_guard lock(FLock);
  FMainName = std::move(name);
}

void TZavekLog::SetFileNames(std::string mainName, std::string cutName) {
  std::lock_guard lock(FLock);
  FMainName = std::move(mainName);
  FCutName = std::move(cutName);
}

// Returns the calling thread's only entry buffer, so the text holds until that thread builds its
// next entry. Callers write one entry out before building another.
std::string& TZavekLog::BuildEntry(std::string_view msg, bool withTime, int lineBreaks, bool mask) {
  const TAppParams& params = GetAppParams();
  thread_local std::string entry;
  entry.clear();
  // LogExtSave forces exactly one break whatever was asked for: 2 becomes 1, and so does 0.
  const int n = params.LogExtSave ? 1 : lineBreaks;
  for (int i = 0; i < n; ++i) entry += "\r\n";
  if (withTime) {
    entry += TimeStamp();
    entry += ' ';
  }
  if (mask && !params.LogUndepSave && MayHoldPath(msg))
    entry += DepersonalizeLogText(msg);
  else
    entry += msg;
  return entry;
}

// Does not look at FEnabled: callers decide whether the entry may be written, which lets the start
// and stop records share this path.
void TZavekLog::WriteLocked(const std::string& entry, int target) {
  try {
    // Targets are tested by exclusion: ltBoth (0) passes both checks, ltMain (1) only this one and
    // ltCut (2) only the one below. The capture follows the main log even when its file is closed.
    if (target != ltCut) {
      if (FMain.IsOpen()) FMain.Write(entry);
      if (tCapture.Active) tCapture.Text += entry;
    }
    // A closed short log is skipped without an error, the usual case when LogExtSave is off, since
    // OpenLogs then leaves it shut.
    if (target != ltMain && FCut.IsOpen()) FCut.Write(entry);
  } catch (const std::exception& e) {
    throw Exception(WrapMessage("Сбой записи в системный протокол программы.", e.what()));
  }
}

void TZavekLog::LogWrite(std::string_view msg, bool withTime, int lineBreaks, int target, bool mask) {
  if (GetAppParams().Console()) {
    // The console echo comes first, whether or not the log is on.
    const std::string line = Cp1251ToUtf8(msg) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  // A first look without the lock spares building an entry that would be dropped. An active
  // capture lets the entry through even with the log disabled.
  if (!FEnabled.load(std::memory_order_relaxed) && !tCapture.Active) return;
  // The entry is made (and masked) before the lock: writers wait only for
  // each other's writes.
  const std::string& entry = BuildEntry(msg, withTime, lineBreaks, mask);
  std::lock_guard lock(FLock);
  // Checked again because LogStop or LogDisable may have run between the first look and taking the
  // lock.
  if (!FEnabled.load(std::memory_order_relaxed) && !tCapture.Active) return;
  WriteLocked(entry, target);
}

void TZavekLog::LogMsgA(std::string_view msg, bool isExt, int target) {
  if (isExt && !GetAppParams().LogExtSave) return;
  LogWrite(msg, true, isExt ? 1 : 2, target);
}

void TZavekLog::LogMsg(std::string_view text, bool isExt, int target) {
  // Tested here as well as in LogMsgA, so a dropped entry costs no conversion.
  if (isExt && !GetAppParams().LogExtSave) return;
  LogMsgA(Utf8ToCp1251(text), isExt, target);
}

void TZavekLog::LogMsgUnmasked(std::string_view text, int target) {
  LogWrite(Utf8ToCp1251(text), true, 2, target, false);
}

void TZavekLog::LogMsgNoTime(std::string_view msg, int lineBreaks, bool isExt, int target) {
  if (isExt && !GetAppParams().LogExtSave) return;
  LogWrite(msg, false, lineBreaks, target);
}

void TZavekLog::LogWriteData(std::string_view header, std::string_view data, bool isExt, int target) {
  if (isExt && !GetAppParams().LogExtSave) return;
  if (GetAppParams().Console()) {
    const std::string line = Cp1251ToUtf8(header) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  const std::string& entry = BuildEntry(header, true, 1);
  // Held across header and block, so no other thread's entry can fall between them.
  std::lock_guard lock(FLock);
  // Only the header obeys the switch.
  if (FEnabled.load(std::memory_order_relaxed) || tCapture.Active) WriteLocked(entry, target);
  try {
    // The block goes to the main log whatever the enabled switch says.
    if (FMain.IsOpen()) FMain.Write(data.data(), data.size());
    if (tCapture.Active) tCapture.Text += data;
    // The short log gets the block only for an extended entry aimed at both logs; an ordinary one
    // leaves just its header there.
    if (isExt && target == ltBoth && FCut.IsOpen()) FCut.Write(data.data(), data.size());
  } catch (const std::exception& e) {
    throw Exception(WrapMessage("Сбой записи обезличенных данных в системный протокол программы.", e.what()));
  }
}

bool TZavekLog::TakeFormatQuota(std::string_view format) {
  std::lock_guard lock(FLock);
  // A format seen for the first time is inserted with a count of 0.
  int& count = FFormatCounts[Cp1251UpperCopy(format)];  // an 8-bit format: its own letters fold
  // The tenth call finds 9 and passes, as 9 + 1 is not above 10; the eleventh finds 10 and is
  // refused. The count then stays at 10, so it cannot overflow however often the format comes.
  if (count + 1 > 10) return false;
  ++count;
  return true;
}

void TZavekLog::WriteEntry(const std::string& text, bool isExt, int target) {
  try {
    LogMsg(text, isExt, target);
  } catch (...) {
    // The lower layers' log never fails its caller.
  }
}

void TZavekLog::RefuseHeld(const std::string& inner) {
  throw EProgramAlreadyRunning(WrapMessage("Программа уже запущена..", inner));
}

namespace {

// Tells the user and brings the running program forward; called outside the
// log's lock, as the dialog itself is logged.
void AnnounceHeld() {
  ShowTaskMessage(TaskMessageCaption(tmkInformation), "Программа уже запущена.", tmkInformation, tbOk);
  ActivateRunningInstance();
}

}  // namespace

void TZavekLog::DeleteLogFiles() {
  try {
    // The lock is taken inside this call and is already released when the handler below runs, so
    // the dialog's own log entries can get through.
    DeleteLogFilesLocked();
  } catch (const EProgramAlreadyRunning&) {
    AnnounceHeld();
    throw;
  }
}

void TZavekLog::DeleteLogFilesLocked() {
  std::lock_guard lock(FLock);
  try {
    // The main log is taken (and kept) before it is emptied: a log another
    // program holds is never touched, and no third program can slip in
    // between the check and the new run.
    if (!FMain.IsOpen() && FileExists(FMainName) && FMain.Open(FMainName, false) == TLockedFile::orHeld)
      RefuseHeld(StrFormat("Журнал \"%s\" используется другой копией программы.", FMainName.c_str()));
    // Emptied but left open: OpenLogs later finds it open and goes on with the same hold.
    if (FMain.IsOpen()) FMain.Truncate();
    FCut.Close();
    std::string error;
    if (!DeleteFileIfExists(FCutName, error)) throw Exception(error);
  } catch (const EProgramAlreadyRunning&) {
    // Passed on unwrapped, ahead of the catch-all, so that DeleteLogFiles can recognise the type
    // and announce it.
    throw;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой удаления журнала выполнения программы \"%s\", созданного ранее.", FMainName.c_str()));
  }
}

// Files already open are left as they are. With create false a missing main log is an error, while
// a missing short log is merely left closed. FLock must be held.
void TZavekLog::OpenLogs(bool create, bool emptyCut) {
  if (!FMain.IsOpen()) {
    // Noted before Open, which may create the file; afterwards the two failure messages could not
    // be told apart.
    const bool existed = FileExists(FMainName);
    if (!existed && !create) throw Exception(StrFormat("Файл \"%s\" не найден.", FMainName.c_str()));
    TLockedFile::TOpenResult r;
    try {
      r = FMain.Open(FMainName, create);
    } catch (const std::exception& e) {
      const char* format = existed ? "Сбой открытия файла \"%s\" с журналом работы программы."
                                   : "Сбой создания файла \"%s\" с журналом работы программы.";
      throw Exception(WrapMessage(StrFormat(format, FMainName.c_str()), e.what()));
    }
    if (r == TLockedFile::orHeld)
      RefuseHeld(StrFormat("Журнал \"%s\" используется другой копией программы.", FMainName.c_str()));
  }
  if (GetAppParams().LogExtSave && !FCut.IsOpen()) {
    if (!create && !FileExists(FCutName)) return;
    if (FCut.Open(FCutName, create) == TLockedFile::orHeld)
      RefuseHeld(StrFormat("Журнал \"%s\" используется другой копией программы.", FCutName.c_str()));
    // Reached only when the short log was opened just now; one that was already open keeps its
    // content.
    if (emptyCut) FCut.Truncate();
  }
}

// Uses WriteLocked directly because LogStartLocked already holds FLock, which LogWrite would try
// to take again.
void TZavekLog::WriteStartRecord() {
  WriteLocked(BuildEntry(kStars, false, 2), ltBoth);
  WriteLocked(BuildEntry(kStars, false, 1), ltBoth);
  WriteLocked(BuildEntry(Utf8ToCp1251(StrFormat("%s (%s x%d) СТАРТ. %s", GetProgramTitle(14).c_str(),
                                                OperatingSystemText().c_str(), 64,
                                                GetSystemResourcesText(false).c_str())),
                         true, 2),
              ltBoth);
}

void TZavekLog::LogStart() {
  try {
    LogStartLocked();
  } catch (const EProgramAlreadyRunning&) {
    AnnounceHeld();
    throw;
  }
}

void TZavekLog::LogStartLocked() {
  std::lock_guard lock(FLock);
  try {
    // Opening comes first: if it fails, the log is neither enabled nor installed as the sink.
    OpenLogs(true, true);
    FEnabled = true;
    // Resets the starting thread's capture only; captures of other threads are out of reach here.
    tCapture = {};
    SetLogSink(this);
    WriteStartRecord();
  } catch (const EProgramAlreadyRunning&) {
    throw;
  } catch (...) {
    RaiseWrapped("Сбой старта журнала выполнения программы.");
  }
}

void TZavekLog::LogStop() {
  std::lock_guard lock(FLock);
  try {
    // Written even after LogDisable, as long as the files are open.
    WriteLocked(BuildEntry(Utf8ToCp1251(StrFormat("%s СТОП. %s", GetProgramTitle(14).c_str(),
                                                  GetSystemResourcesText(false).c_str())),
                           true, 2),
                ltBoth);
  } catch (...) {
    RaiseWrapped("Сбой остановки системного протокола программы.");
  }
  // The sink stays installed; entries that still arrive are dropped because the switch is off,
  // unless their thread is capturing.
  FEnabled = false;
  FMain.Close();
  FCut.Close();
}

void TZavekLog::LogRestart() {
  std::lock_guard lock(FLock);
  try {
    // Neither creates nor empties: both logs continue after what they already hold, and the main
    // file must exist.
    OpenLogs(false, false);
    FEnabled = true;
    tCapture = {};
  } catch (...) {
    RaiseWrapped("Сбой перезапуска журнала выполнения программы.");
  }
}

void TZavekLog::LogEnable() {
  std::lock_guard lock(FLock);
  // Opens nothing: with the files closed, entries are accepted but reach no file.
  FEnabled = true;
}

void TZavekLog::LogDisable() {
  std::lock_guard lock(FLock);
  // The files stay open, so the main log remains held against a second program.
  FEnabled = false;
}

bool TZavekLog::IsLogEnabled() const {
  std::lock_guard lock(FLock);
  return FEnabled;
}

// Needs no lock, since the capture belongs to the thread. Captures do not nest: a second Begin
// discards the text gathered so far, and the first End stops capturing.
void TZavekLog::BeginLogCapture() {
  tCapture.Active = true;
  tCapture.Text.clear();
}

std::string TZavekLog::EndLogCapture() {
  tCapture.Active = false;
  // Hands the text over and leaves the thread's buffer empty. It must run on the thread that began
  // the capture; another thread would get only its own text.
  return std::exchange(tCapture.Text, {});
}

// ---- The process-wide log

void LogMsgA(std::string_view msg, bool isExt, int target) { TZavekLog::Program().LogMsgA(msg, isExt, target); }
// UTF-8 entries go through the installed sink: the program log once started,
// whatever a test or a tool installed otherwise.
void LogMsg(std::string_view utf8, bool isExt, int target) { LogSink().WriteEntry(std::string(utf8), isExt, target); }
void LogMsgUnmasked(std::string_view utf8, int target) {
  ILogSink& sink = LogSink();
  // Only TZavekLog can write unmasked; any other sink gets the text as an ordinary entry.
  auto* log = dynamic_cast<TZavekLog*>(&sink);
  if (!log) return sink.WriteEntry(std::string(utf8), false, target);
  try {
    log->LogMsgUnmasked(utf8, target);
  } catch (...) {
    // As every entry through the sink: the log never fails its caller.
  }
}
void LogMsgNoTime(std::string_view msg, int lineBreaks, bool isExt, int target) {
  TZavekLog::Program().LogMsgNoTime(msg, lineBreaks, isExt, target);
}
void LogWriteData(std::string_view header, std::string_view data, bool isExt, int target) {
  TZavekLog::Program().LogWriteData(header, data, isExt, target);
}

void LogFmt(bool isExt, int target, const char* format, ...) {
  if (isExt && !GetAppParams().LogExtSave) return;  // no time spent formatting
  va_list args;
  va_start(args, format);
  const std::string text = VFormat(format, args);
  va_end(args);
  LogMsgA(text, isExt, target);
}

void LogFmtIndent(bool isExt, int target, int indent, const char* format, ...) {
  if (isExt && !GetAppParams().LogExtSave) return;
  va_list args;
  va_start(args, format);
  // A negative indent counts as 0: converted to size_t, -1 would ask for an enormous string.
  const std::string text = std::string(static_cast<size_t>(indent > 0 ? indent : 0), ' ') + VFormat(format, args);
  va_end(args);
  LogMsgA(text, isExt, target);
}

void LogFmtLimited(bool isExt, int target, const char* format, ...) {
  if (!TZavekLog::Program().TakeFormatQuota(format)) return;
  if (isExt && !GetAppParams().LogExtSave) return;
  va_list args;
  va_start(args, format);
  const std::string text = VFormat(format, args);
  va_end(args);
  LogMsgA(text, isExt, target);
}

void LogFmtU(bool isExt, int target, const char* format, ...) {
  if (isExt && !GetAppParams().LogExtSave) return;
  va_list args;
  va_start(args, format);
  const std::string text = VFormat(format, args);
  va_end(args);
  // Goes through the sink, whose WriteEntry swallows failures in the program log. LogFmt calls the
  // program log directly, so a failed write there reaches its caller.
  LogMsg(text, isExt, target);
}

void DeleteLogFiles() { TZavekLog::Program().DeleteLogFiles(); }
void LogStart() { TZavekLog::Program().LogStart(); }
void LogStop() { TZavekLog::Program().LogStop(); }
void LogRestart() { TZavekLog::Program().LogRestart(); }
void LogEnable() { TZavekLog::Program().LogEnable(); }
void LogDisable() { TZavekLog::Program().LogDisable(); }
bool IsLogEnabled() { return TZavekLog::Program().IsLogEnabled(); }
void BeginLogCapture() { TZavekLog::Program().BeginLogCapture(); }
std::string EndLogCapture() { return TZavekLog::Program().EndLogCapture(); }

std::string GetLogFileName(bool main) {
  return main ? TZavekLog::Program().MainFileName() : TZavekLog::Program().CutFileName();
}

std::string GetSystemResourcesText(bool diskOnly) {
  std::string text = StrFormat("Размер доступного дискового пространства: %s. ",
                               FormatByteSize(GetDriveFreeSpace(ProgramFolder())).c_str());
  if (diskOnly) return text;
  text += StrFormat("Размер доступной памяти: %s. ", FormatByteSize(int64_t(GetAvailPhysMemory())).c_str());
  text += StrFormat("Количество ядер процессора: %d", ProcessorCount());
  return text;
}

void ProgramLogMsgAdd(const std::string& sMsg, bool bToExtLog, TLogLevel LogLevel) {
  // The level is handed on as the entry's target, so its numbers are read as those of TLogTarget.
  // WriteEntry keeps exceptions away from the calling library.
  TZavekLog::Program().WriteEntry(sMsg, bToExtLog, LogLevel);
}

void SetActivateRunningInstance(void (*activate)()) { gActivateRunningInstance.store(activate); }

void ActivateRunningInstance() {
  // Loaded once, so the pointer tested is the one called even if another thread replaces it
  // meanwhile.
  if (auto activate = gActivateRunningInstance.load()) activate();
}

}  // namespace zavek
