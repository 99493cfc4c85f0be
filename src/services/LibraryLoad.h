#pragma once
// Loading our own shared libraries, with a missing one restored from the
// files compiled into the program, and the developer-information block that
// failures of the program's own steps leave in the log.
//
//   TSharedLibrary lib = LoadDllWithRestore(ProgramFolder() + "libviewer.so", true);
//   if (!lib.IsLoaded()) return;      // dialog shown, log written
#include <cstddef>
#include <span>
#include <string>

#include "platform/SharedLibrary.h"

namespace zavek {

// One file the program carries inside itself, under its resource name.
struct TEmbeddedFile {
  const char* ResourceName;
  const unsigned char* Data;
  size_t Size;
};
// The files compiled into the program (EmbeddedFileTable.cpp), and those
// the executable adds before main (the plug-ins, which are built after this
// library): added files count from the first call of EmbeddedFiles on.
std::span<const TEmbeddedFile> EmbeddedFiles();
void AddEmbeddedFiles(std::span<const TEmbeddedFile> Files);
// The resource name of a file: its name without folder, the first "."
// removed, upper-cased ("Lantern.dll" -> "LANTERNDLL").
std::string ResourceNameOf(const std::string& fileName);

// Writes the carried file of that name as the path (replacing what is there).
// Success logs "Файл %s не обнаружен. Выполнено восстановление файла." as an
// extended entry; a failure leaves a developer block with the text of
// MER_00006 and gives false. Never raises.
bool RestoreFileFromResource(const std::string& path);
bool RestoreFileFromResource(const std::string& path, std::span<const TEmbeddedFile> files);

// Loads the library by its full path. A missing file is first restored (when
// restore is set); a file still missing shows "Не найден файл динамической
// библиотеки %s" ("Файл не найден!") and gives an unloaded library, as does a
// failed load (shown and logged).
TSharedLibrary LoadDllWithRestore(const std::string& path, bool restore);

// Writes the developer-information block (framed by lines of "=", with the
// message and the system information) and returns the text the calling
// thread wrote; with show, the text to show goes to the error report with
// the caption "Ошибка" (an error box while no window program installed the
// report). The block is captured per thread, so blocks written at once by two
// threads never mix.
// The CFG of the current project as the block names it: its file name
// without folder and its structure's version. Only a caller that knows the
// project can tell it; without it the block names no CFG.
struct TDeveloperCfg {
  std::string FileName;
  std::string Version;
};
std::string LogDeveloperInfo(const std::string& message, const std::string& textToShow, bool show,
                             const TDeveloperCfg* cfg = nullptr);

// The error report for support (text, caption) that LogDeveloperInfo shows:
// the window program installs it; LogDeveloperInfo calls it only in runs
// that do not suppress messages. Returns the one replaced (nullptr: none).
using TErrorReportHook = void (*)(const std::string& text, const std::string& caption);
TErrorReportHook SetErrorReportHook(TErrorReportHook hook);
// The system part of the developer block: our libraries with their versions,
// the current project's CFG when one is told, the free resources and the
// operating system.
void LogSystemInfo(const TDeveloperCfg* cfg = nullptr);

}  // namespace zavek
