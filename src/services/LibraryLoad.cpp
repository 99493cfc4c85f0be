#include "services/LibraryLoad.h"

#include <atomic>
#include <ctime>

#include "Common/system/FileInfoMain.h"
#include "platform/AsciiCase.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/HostInfo.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "services/AppINI.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/ProgramIdentity.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

const std::string kRule(34, '=');

// Read by any thread that writes a developer block.
std::atomic<TErrorReportHook> gErrorReport{nullptr};

std::string LocalTimeText(const struct timespec& t) {
  std::tm tm{};
  localtime_r(&t.tv_sec, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &tm);
  return text;
}

}  // namespace

std::string ResourceNameOf(const std::string& fileName) {
  std::string name = ExtractFileName(fileName);
  if (const size_t dot = name.find('.'); dot != std::string::npos) name.erase(dot, 1);
  return AsciiUpperCopy(name);
}

bool RestoreFileFromResource(const std::string& path) { return RestoreFileFromResource(path, EmbeddedFiles()); }

bool RestoreFileFromResource(const std::string& path, std::span<const TEmbeddedFile> files) {
  try {
    const std::string resource = ResourceNameOf(path);
    const TEmbeddedFile* found = nullptr;
    for (const TEmbeddedFile& f : files)
      if (resource == f.ResourceName) found = &f;
    if (!found) throw Exception(StrFormat("Ресурс \"%s\" не найден.", resource.c_str()));
    // Written beside the target and renamed over it: a half-written file
    // never takes the place of the missing one.
    WriteFileAtomic(ToSlashes(path),
                    std::string_view(reinterpret_cast<const char*>(found->Data), found->Size));
    LogFmtU(true, ltBoth, "Файл %s не обнаружен. Выполнено восстановление файла.", path.c_str());
    return true;
  } catch (const std::exception& e) {
    LogDeveloperInfo(AppErrorInfo(MER_00006) + "\r\n" + e.what(), {}, false);
    return false;
  }
}

TSharedLibrary LoadDllWithRestore(const std::string& path, bool restore) {
  TSharedLibrary lib;
  if (!FileExists(path) && restore) {
    RestoreFileFromResource(path);
    LogFmtU(false, ltBoth, "Файл %s не обнаружен. Выполнено восстановление файла.", path.c_str());
    if (!FileExists(path)) {
      ShowTaskMessage(TaskMessageCaption(tmkError), StrFormat("Не найден файл динамической библиотеки %s", path.c_str()),
                      tmkError, tbOk, "Файл не найден!");
      LogFmtU(true, ltBoth, "Не удалось найти файл динамической библиотеки %s", path.c_str());
      return lib;
    }
  }
  if (!lib.Load(ExpandPath(ProgramFolder(), ToSlashes(path)))) ShowError(lib.ErrorText());
  return lib;
}

std::string LogDeveloperInfo(const std::string& message, const std::string& textToShow, bool show,
                             const TDeveloperCfg* cfg) {
  TZavekLog& log = TZavekLog::Program();
  log.BeginLogCapture();
  try {
    log.LogMsg("\r\n" + kRule + "\r\nИнформация для разработчиков ЗаВеК\r\n" + kRule);
    log.LogMsg(message);
    LogSystemInfo(cfg);
    log.LogMsg("\r\n" + kRule + "\r\nКонец\r\n" + kRule);
  } catch (...) {
    // The block is written as far as it came.
  }
  std::string captured = log.EndLogCapture();
  // A run that suppresses messages shows neither the report nor the error.
  if (show && GetAppParams().AlwaysShowSignMsgs()) {
    if (TErrorReportHook report = gErrorReport.load())
      report(textToShow, "Ошибка");
    else
      ShowError(textToShow, false);
  }
  return captured;
}

TErrorReportHook SetErrorReportHook(TErrorReportHook hook) { return gErrorReport.exchange(hook); }

void LogSystemInfo(const TDeveloperCfg* cfg) {
  TZavekLog& log = TZavekLog::Program();
  try {
    std::string list = "\r\n---====Список используемых DLL====---";
    const std::string folder = ProgramFolder();
    for (const std::string& name : ListFolder(folder)) {
      if (!MatchesFileMask(name, "*.so")) continue;
      TFileStatus st;
      if (!ReadFileStatus(folder + name, st)) continue;
      list += StrFormat("\r\n%s ver %s from %s", name.c_str(),
                        VersionToString(GetFileVersionInfoParts(folder + name)).c_str(),
                        LocalTimeText(st.Modified).c_str());
    }
    log.LogMsg(list);
    if (cfg)
      log.LogMsg(StrFormat("Имя файла CFG: %s, версия: %s", ExtractFileName(cfg->FileName).c_str(),
                           cfg->Version.c_str()));
    log.LogMsg(GetSystemResourcesText(false));
    log.LogMsg(StrFormat("Операционная система: %s/Платформа: %s", OperatingSystemText().c_str(), "Linux"));
  } catch (...) {
    // What was written stays; the block goes on.
  }
}

}  // namespace zavek
