#pragma once
// The program log: one plain-text file per installation ("zavek.log" in the
// program folder) where every part of the program records what it does, and
// with "-LEIS" a short log ("zavek_CUT.LOG") that receives a copy of most
// entries. Entries are windows-1251 text:
//
//   "\r\n\r\n2024.03.05 14:07:09 Контроль физической целостности файлов. СТАРТ. ..."
//
// N line breaks (2 for ordinary entries, 1 for extended ones and whenever
// "-LEIS" is on), the local time "yyyy.mm.dd hh:nn:ss", a blank and the text,
// with file names and folders masked (Depersonalize.h). Extended entries are
// dropped unless "-LEIS" is on. Any thread may write; one lock orders the
// entries. The log is held with a file lock from LogStart to LogStop: a
// second program started in the same folder finds it held and refuses to
// start, and never writes to, truncates or removes it.
//
// LogStart installs the log as the lower layers' sink (platform/ProgramLog.h),
// so LogText from any area lands here.
#include <atomic>
#include <cstdarg>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "Common/system/SystemInfo.h"
#include "platform/LockedFile.h"
#include "platform/Mutex.h"
#include "platform/ProgramLog.h"

namespace zavek {

// Targets of an entry: both logs, the main log, the short log.
enum TLogTarget { ltBoth = 0, ltMain = 1, ltCut = 2 };

// Formats of the entries that report a file written (UTF-8; LogFmtU).
inline constexpr const char* LogMsgFileCreated = "Создан новый файл %s";
inline constexpr const char* LogMsgFileChanged = "Изменилось содержание файла %s";

// Raised when another program holds the log: the start must end.
class EProgramAlreadyRunning : public Exception {
 public:
  using Exception::Exception;
};

class TZavekLog final : public ILogSink {
 public:
  // The names of the two files; nothing is opened before LogStart.
  TZavekLog(std::string mainFileName, std::string cutFileName);
  ~TZavekLog() override;
  TZavekLog(const TZavekLog&) = delete;
  TZavekLog& operator=(const TZavekLog&) = delete;

  // The program's log: "zavek.log" and "zavek_CUT.LOG" in the program folder.
  static TZavekLog& Program();

  // Start-up may rename the main log before LogStart (the CFG-editor start
  // uses "CFGLOG.LOG").
  void SetMainFileName(std::string name);
  // Both names at once (tests, a program kept in another folder); the logs
  // must be stopped.
  void SetFileNames(std::string mainName, std::string cutName);
  const std::string& MainFileName() const { return FMainName; }
  const std::string& CutFileName() const { return FCutName; }

  // ---- Writing. 8-bit texts are windows-1251; extended entries are dropped
  // at once while "-LEIS" is off. A failed write raises
  // "Сбой записи в системный протокол программы." with the inner message.
  // mask false writes the text as it stands, paths included.
  void LogWrite(std::string_view msg, bool withTime, int lineBreaks, int target, bool mask = true);
  void LogMsgA(std::string_view msg, bool isExt = false, int target = ltBoth);
  // UTF-8 text.
  void LogMsg(std::string_view text, bool isExt = false, int target = ltBoth);
  // UTF-8 text written as it stands: names the user picked himself need no
  // hiding from him, whatever "-LUS" says.
  void LogMsgUnmasked(std::string_view text, int target = ltBoth);
  void LogMsgNoTime(std::string_view msg, int lineBreaks, bool isExt = false, int target = ltBoth);
  // The header with a time stamp, then the (already masked) bytes unchanged.
  void LogWriteData(std::string_view header, std::string_view data, bool isExt = false, int target = ltBoth);
  // Whether one more entry of this format may be written: at most 10 per
  // format text (ASCII case ignored) in the process.
  bool TakeFormatQuota(std::string_view format);

  // ILogSink: the lower layers' entries (UTF-8). Never throws.
  void WriteEntry(const std::string& text, bool isExt, int target) override;

  // ---- Control
  // Empties the main log and removes the short log of an earlier run. A log
  // that another program holds is left alone: EProgramAlreadyRunning.
  // Other failures raise "Сбой удаления журнала выполнения программы "%s",
  // созданного ранее." with the inner message.
  void DeleteLogFiles();
  // Opens the logs for this run (created when missing, continued at their
  // end; the short log emptied) and writes the start record. A log held by
  // another program shows "Программа уже запущена." and raises
  // EProgramAlreadyRunning; a main log that cannot be created or opened
  // (a read-only folder, no rights) raises a message naming the file over
  // the system's reason.
  void LogStart();
  // Writes the stop record and closes both logs.
  void LogStop();
  // Reopens the logs (after the error report packed them), no record.
  void LogRestart();
  void LogEnable();
  void LogDisable();
  bool IsLogEnabled() const;
  // Collects the entries the calling thread writes to the main log until
  // EndLogCapture, and lets them in even while the log is disabled. Each
  // thread captures its own entries only.
  void BeginLogCapture();
  std::string EndLogCapture();

 private:
  [[noreturn]] void RefuseHeld(const std::string& inner);
  void DeleteLogFilesLocked();
  void LogStartLocked();
  // The entry of a message: line breaks, time stamp, masked text unless mask
  // is false (a buffer of the calling thread).
  static std::string& BuildEntry(std::string_view msg, bool withTime, int lineBreaks, bool mask = true);
  // Writes a ready entry to the open logs and the capture; FLock held.
  void WriteLocked(const std::string& entry, int target);
  void OpenLogs(bool create, bool emptyCut);
  void WriteStartRecord();

  std::string FMainName;
  std::string FCutName;
  mutable TMutex FLock;
  TLockedFile FMain;
  TLockedFile FCut;
  std::atomic<bool> FEnabled{false};
  std::map<std::string, int> FFormatCounts;  // keys upper-cased
};

// ---- The program log's interface (the process-wide log).
void LogMsgA(std::string_view msg, bool isExt = false, int target = ltBoth);
// UTF-8 text to the installed log sink (the program log once started).
void LogMsg(std::string_view utf8, bool isExt = false, int target = ltBoth);
// UTF-8 text to the installed log sink as LogMsg gives it, except that the
// program log writes it as it stands (TZavekLog::LogMsgUnmasked).
void LogMsgUnmasked(std::string_view utf8, int target = ltBoth);
void LogMsgNoTime(std::string_view msg, int lineBreaks, bool isExt = false, int target = ltBoth);
void LogWriteData(std::string_view header, std::string_view data, bool isExt = false, int target = ltBoth);
// printf semantics over an 8-bit format.
void LogFmt(bool isExt, int target, const char* format, ...) __attribute__((format(printf, 3, 4)));
void LogFmtIndent(bool isExt, int target, int indent, const char* format, ...) __attribute__((format(printf, 4, 5)));
void LogFmtLimited(bool isExt, int target, const char* format, ...) __attribute__((format(printf, 3, 4)));
// printf semantics over a UTF-8 format (converted as LogMsg).
void LogFmtU(bool isExt, int target, const char* format, ...) __attribute__((format(printf, 3, 4)));
void DeleteLogFiles();
void LogStart();
void LogStop();
void LogRestart();
void LogEnable();
void LogDisable();
bool IsLogEnabled();
void BeginLogCapture();
std::string EndLogCapture();
// True: the main log's name; False: the short log's.
std::string GetLogFileName(bool main);
// "Размер доступного дискового пространства: %s. " of the program folder's
// file system; unless diskOnly, then "Размер доступной памяти: %s. " and
// "Количество ядер процессора: %d" (UTF-8).
std::string GetSystemResourcesText(bool diskOnly);

// The buffer library's log hook (TLogMsgAdd): UTF-8 text to the program log.
void ProgramLogMsgAdd(const std::string& sMsg, bool bToExtLog, TLogLevel LogLevel);

// What the log does when it finds itself held by another program, besides
// refusing: bring that program's window to the front. The window program
// installs it; nothing happens until then.
void SetActivateRunningInstance(void (*activate)());
// Brings the program that runs from this folder forward through what was
// installed; nothing without it.
void ActivateRunningInstance();

}  // namespace zavek
