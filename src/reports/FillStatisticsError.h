#pragma once
// The program's side of the statistics plug-in: binding "liborrery.so" from
// the program folder (once per process, checked for its version and its
// three entries), making the plug-in's statistics object for a statistics
// file, passing the session's error report into it, saving it as the
// session folder's "StatInfo.xml" and showing the viewer.
//
//   TFillStatisticsError stat(run.Services().MainQueue);  // raises when the plug-in cannot serve
//   stat.SaveStatInfo(mode, run.Folders().SessionPath());  // <session folder>StatInfo.xml
#include <cstdint>
#include <string>

#include "plugins/abi/StatOperations.h"
#include "services/AppParams.h"

namespace zavek {

class TErrorsReport;
class TMessageQueue;

// Where the plug-in is looked for: the program folder unless set (tests
// bind a stand-in).
void SetStatPluginFolder(const std::string& Folder);
inline constexpr const char* kStatPluginFile = "liborrery.so";

class TFillStatisticsError {
 public:
  // Binds the plug-in; raises "Отсутствует библиотека отображения
  // статистики!", the version text, or "Ошибка загрузки функции %s. Ошибка:
  // %s". MainQueue: the queue of the run's main thread, where the plug-in's
  // statistics object is made (none: on the calling thread).
  explicit TFillStatisticsError(TMessageQueue* MainQueue);
  ~TFillStatisticsError();
  TFillStatisticsError(const TFillStatisticsError&) = delete;
  TFillStatisticsError& operator=(const TFillStatisticsError&) = delete;

  // The folder of the plug-in, with its trailing "/".
  std::string PathToDll() const;
  std::string PathToFile;
  // The statistics object for PathToFile, made on first use on the main
  // thread.
  orrery::IStatOperations& Operations();
  // One operation per entry of the report with its counted items; a session
  // of the work mode for supervised organisations counts no informational
  // items.
  void FillOperations(TErrorsReport& Report, TAppMode Mode);
  // The statistics of the session that has just run in the work mode, as
  // "StatInfo.xml" of its session folder (with its trailing "/").
  void SaveStatInfo(TAppMode Mode, const std::string& SessionFolder);
  // The viewer for a statistics file owned
  // by the window, or with Handle 0 by the window the owner probe names;
  // answers the plug-in's text when the file did not read.
  // The session in memory is counted for its work mode.
  std::string ShowTreeStatistic(const std::string& FileName, TAppMode Mode, uintptr_t Handle = 0);

 private:
  TMessageQueue* FMainQueue;
  orrery::TGetOperationsClass FGetOperationsClass = nullptr;
  orrery::IStatOperations* FOperations = nullptr;
};

// The window the statistics window opens over when its caller names none:
// the window kit installs its dialog host's owner (the innermost open
// dialog, else the active window). Returns the probe it replaces; without
// one, or when it answers 0, there is no window to open over.
using TStatisticsOwnerProbe = uintptr_t (*)();
TStatisticsOwnerProbe SetStatisticsOwnerProbe(TStatisticsOwnerProbe Probe);

// At the end of the program: the plug-in frees its window (FreeOperationsClass)
// and is unloaded. Nothing when it was never bound.
void FreeStatPlugin() noexcept;

// Reads a statistics file through the plug-in, whose objects are made on
// MainQueue's thread (none: the calling thread); the plug-in's failure text,
// empty when it read.
std::string LoadSessionStatistics(const std::string& StatFile, TMessageQueue* MainQueue);

}  // namespace zavek
