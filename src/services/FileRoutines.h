#pragma once
// File, folder and session-folder routines shared by the whole program.
// Paths may come from files written on Windows: "\" and "/" are both read as
// the folder delimiter; paths these routines make use "/". Deletes never
// follow a link: a link is removed itself, never what it points at, and a
// folder delete never leaves the folder it was given. Programs are started
// with an argument vector, never through a shell.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Calendar.h"

namespace zavek {

// The free space the program keeps for its own work on a file system it
// writes: 300 MiB. The start needs it, and an archive member may not take it.
inline constexpr int64_t kProgramKeepFreeSpace = 314572800;

class TSyPersistent;

// ---- The program's folders (services/RunFolders.h): the start-up shim. Only
// start-up and these services call these; a run reads the folders of its
// run context.
// The output folder: the program folder's "Out/" unless changed.
std::string OutputDir();
void SetOutputDir(const std::string& folder);
// The service folder for the program's temporary files: the program
// folder's "Temp/" unless the settings chose another ("" goes back to it).
std::string TempDir();
void SetTempDir(const std::string& folder);

// ---- Session folders
// "yyyy.mm.dd hh.nn.ss.zzz" of now.
std::string GetSessionDirName();
// The current session folder's name with its trailing "/"; empty until
// CreateSessionDirectory has made it.
std::string CurrentSessionDir();
// Creates the session folder under the output folder. newName forgets the
// current one first; otherwise every caller of one session gets the same
// folder. Raises "Сбой создания сеансового каталога "%s"." with the system's
// error.
void CreateSessionDirectory(bool newName);
// Forgets the current session folder: the next CreateSessionDirectory makes
// a new one (a new session of the application object).
void ClearCurrentSessionDir();
// "yyyy.mm.dd hh.nn.ss.zzz" of a moment (milliseconds since 1970, UTC) in
// local time.
std::string SessionDirNameAt(int64_t UnixMs);
// Makes a new session folder under OutFolder (made first when missing): the
// name of the moment, or of the first later millisecond whose name no
// folder has yet. Returns the name with its trailing "/"; raises as
// CreateSessionDirectory does.
std::string MakeSessionFolder(const std::string& OutFolder, int64_t UnixMs);

// ---- File-name macros
// Every "?DATATIME?" (any case) as the local time "yyyymmdd hhnnss".
std::string ReplaceDateTimeMacro(const std::string& text);
// "?DATATIME?" and "?COMPNAME?" (the computer's name); masked receives the
// same text with the computer name masked for the log.
std::string ReplaceFileNameMacros(const std::string& text, std::string& masked);

// ---- Sizes, times, space
// The size of the first entry matching the path (its name part may hold "*"
// and "?"); -1 when none. Raises "Сбой чтения размера файла (%s)." wrapped.
int64_t FileSizeByName(const std::string& pathOrMask);
inline int64_t FileSizeOf(const std::string& pathOrMask) { return FileSizeByName(pathOrMask); }
int64_t GetFileSizeByAttributes(const std::string& path);
// The last-write time of the first match; -1.0 when none. Raises
// "Сбой чтения даты изменения файла (%s)." wrapped.
TDateTime GetFileModifiedTime(const std::string& pathOrMask);
// Bytes free to the program on the file system that holds the path.
int64_t GetDriveFreeSpace(const std::string& path);

// ---- Existence and checks
bool FileExists(const std::string& path);
// A regular file (a link to one counts): what a file the program is given to
// read must be; a pipe, a device or a folder is not.
bool RegularFileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
inline bool IsDirectoryPath(const std::string& path) { return DirectoryExists(path); }
// An existing file that another holder keeps locked.
bool IsFileLocked(const std::string& path);
// Writes, then removes, a probe file in the folder. False with
// "Каталог не найден: "%s"." or "Каталог "%s" недоступен для чтения
// и(или) записи.\r\n %s." in error.
[[nodiscard]] bool CheckDirWritable(const std::string& folder, std::string& error);
// Trimmed; from the third character on, " * : < > ? | become ".".
std::string SanitizePathChars(const std::string& path);
// False when the name holds " * / : < > ? \ |.
bool IsValidFileName(const std::string& name);

// ---- Deletes (never through a link)
// True when the file is gone (also when there was none); the system's error
// text in error otherwise. A link is removed itself.
[[nodiscard]] bool DeleteFileIfExists(const std::string& path, std::string& error);
// For a clean-up whose leftover does not change the run's result (a
// temporary copy, an exchange file, a piece already merged): deletes the file
// and, when it cannot, names it in the program log with the system's text,
// so that a file left behind can be explained.
void DeleteFileOrLog(const std::string& path);
// Every entry of the folder (not of subfolders) whose name matches the mask.
void DeleteFilesByMask(const std::string& folder, const std::string& mask);
// The folder with everything in it; links inside are removed, not followed.
bool ShellDeleteFolder(const std::string& folder);
// The folder and then its parents up to, not including, stop; nothing
// outside stop is ever removed.
void DeleteFolderChainUpTo(const std::string& folder, const std::string& stop);

// ---- Names
// Trimmed name without its extension.
std::string RemoveFileExtension(const std::string& fileName);
// The first free "<folder><base><suffix><n><ext>" from n = first.
std::string MakeUniqueFileName(const std::string& fileName, const std::string& suffix, int first);
// The relative path against the base folder as the program's files mean it
// ("..\" drops folders of base; a folder part that repeats base's is merged).
// A path with a drive or a root comes back unchanged.
std::string ExpandRelativePath(const std::string& base, const std::string& relative);
// The path of target relative to the folder ("../" for each level up); the
// target itself when they share no root.
std::string ExtractRelativePath(const std::string& folder, const std::string& target);
// Calls visit for every entry of the folder, and of its subfolders when
// recursive (a folder before its content). A link is reported as a file and
// never entered. An unreadable folder is skipped.
void WalkFolder(const std::string& folder, bool recursive,
                const std::function<void(const std::string& path, bool isFolder)>& visit);
// Whether the name matches the mask ("*" any run, "?" one character; ASCII
// case ignored).
bool MatchesFileMask(const std::string& name, const std::string& mask);

// ---- Objects kept as XML files
// Empty on success, "Файл "%s" не найден." when missing. With checkAccess a
// file that stays inaccessible raises ExceptionAccessDenied.
std::string LoadObjectFromXml(const std::string& fileName, TSyPersistent& object, bool checkAccess);
// Written to a temporary sibling that then replaces the old file in one
// rename, so the old file stays whole until the new one is complete. Any
// failure logs and raises "Сбой сохранения модели в файл. %s".
void SaveObjectToXml(const std::string& fileName, TSyPersistent& object, const std::string& rootName = {});

// ---- Programs
// Starts the program with exactly these arguments (no shell; a blank or a
// quote inside an argument stays in it) and waits for its end; the exit
// status. Raises the system's error when it cannot start.
int RunProcessAndWait(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace zavek
