/*
 * Supplies the path, file and folder helpers that other services build on, from session folder
 * names to saving objects as XML. Most functions pass incoming names through ToSlashes, so
 * Windows-style paths from settings work on the POSIX side. Failures leave in three ways: an
 * exception with a wrapped message, an error text or flag, or a log entry where the work can go
 * on. Path arithmetic works on the parts cut by SplitParts, and mask handling goes through
 * MatchesFileMask. Output, temp and session folders are not kept here but in the shared
 * ProgramFolders object, so setting one changes it for all its users.
 */
#include "services/FileRoutines.h"

#include <climits>
#include <ctime>

#include "Common/system/FileInfoMain.h"
#include "Common/Sy/SyDocument.h"
#include "Common/Sy/SyPersistent.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/HostInfo.h"
#include "platform/LockedFile.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "services/AppParams.h"
#include "services/Depersonalize.h"
#include "services/Dialogs.h"
#include "services/RunFolders.h"
#include "services/SharedHelpers.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

// The seconds and the milliseconds come from the same clock reading, so the fraction always
// belongs to the second printed before it. The time is local.
std::string NowText(const char* format, bool millis) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  char text[64];
  std::strftime(text, sizeof text, format, &tm);
  std::string out = text;
  if (millis) out += StrFormat(".%.3d", static_cast<int>(ts.tv_nsec / 1000000));
  return out;
}

// Every occurrence of the macro, ASCII case ignored.
std::string ReplaceMacro(std::string text, std::string_view macro, const std::string& value) {
  const std::string upperMacro = AsciiUpperCopy(macro);
  for (size_t at = 0;;) {
    // The upper-case copy is rebuilt on each pass because a replacement shifts the positions. It
    // serves only for searching; the text itself keeps its case.
    const std::string upper = AsciiUpperCopy(text);
    at = upper.find(upperMacro, at);
    if (at == std::string::npos) return text;
    text.replace(at, macro.size(), value);
    // Skipping past the inserted value keeps a value that contains the macro from being replaced
    // again without end.
    at += value.size();
  }
}

// The entries of a path whose name part may hold wildcards: the path itself
// when it has none.
std::vector<std::string> MatchingEntries(const std::string& given) {
  const std::string pathOrMask = ToSlashes(given);
  const std::string name = ExtractFileName(pathOrMask);
  if (name.find_first_of("*?") == std::string::npos) {
    if (FileKindOf(pathOrMask) == TFileKind::None) return {};
    return {pathOrMask};
  }
  // Wildcards are honoured in the last part only. A bare mask such as "*.txt" searches the current
  // folder, and its results carry no "./" prefix, since the empty folder is what gets prepended.
  const std::string folder = ExtractFilePath(pathOrMask);
  std::vector<std::string> found;
  if (FileKindOf(folder.empty() ? "." : folder) != TFileKind::Folder) return found;
  for (const std::string& entry : ListFolder(folder.empty() ? "." : folder))
    if (MatchesFileMask(entry, name)) found.push_back(folder + entry);
  return found;
}

// A leading delimiter yields an empty first part, which keeps the root when the parts are joined
// again: "/a/b/" becomes "", "a", "b".
std::vector<std::string> SplitParts(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (IsPathDelimiter(c)) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);  // a trailing empty part is dropped
  return parts;
}

// Strips control characters as well as blanks. The unsigned cast matters for windows-1251 text:
// Cyrillic bytes would be negative as signed chars and would be cut off as blanks.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace

std::string OutputDir() { return ProgramFolders().Output(); }
void SetOutputDir(const std::string& folder) { ProgramFolders().SetOutput(folder); }
std::string TempDir() { return ProgramFolders().Temp(); }
void SetTempDir(const std::string& folder) { ProgramFolders().SetTemp(folder); }

// Same pattern as in SessionDirNameAt. The fields run from year to millisecond with fixed widths,
// so sorting the names as text sorts them by time.
std::string GetSessionDirName() { return NowText("%Y.%m.%d %H.%M.%S", true); }

std::string SessionDirNameAt(int64_t UnixMs) {
  const std::time_t seconds = static_cast<std::time_t>(UnixMs / 1000);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  char text[64];
  std::strftime(text, sizeof text, "%Y.%m.%d %H.%M.%S", &tm);
  // The milliseconds are padded to three digits: a stamp ending in 007 gives ".007", not ".7",
  // which the text order of the names depends on.
  return std::string(text) + StrFormat(".%.3d", static_cast<int>(UnixMs % 1000));
}

// Returns only the new folder's name with a trailing "/", not the full path; the caller joins it
// to OutFolder. The parent folders are created when missing.
std::string MakeSessionFolder(const std::string& OutFolder, int64_t UnixMs) {
  const std::string out = IncludeTrailingPathDelimiter(ToSlashes(OutFolder));
  std::string error;
  if (!MakeFolders(ExcludeTrailingPathDelimiter(out), error))
    throw Exception(
        WrapMessage(StrFormat("Сбой создания сеансового каталога \"%s\".", (out + SessionDirNameAt(UnixMs) + "/").c_str()),
                    error));
  // A name another session took in the same millisecond moves the stamp on:
  // two sessions never share a folder, and the names keep their order.
  for (int64_t at = UnixMs;; ++at) {
    const std::string name = SessionDirNameAt(at) + "/";
    bool taken = false;
    if (MakeNewFolder(out + ExcludeTrailingPathDelimiter(name), taken, error)) return name;
    // Only a name already taken leads to another try. Any other failure has to throw here, or the
    // loop would go on through the stamps forever.
    if (!taken)
      throw Exception(WrapMessage(StrFormat("Сбой создания сеансового каталога \"%s\".", (out + name).c_str()), error));
  }
}

std::string CurrentSessionDir() { return ProgramFolders().Session(); }
void ClearCurrentSessionDir() { ProgramFolders().ClearSession(); }
void CreateSessionDirectory(bool newName) { ProgramFolders().CreateSession(newName); }

std::string ReplaceDateTimeMacro(const std::string& text) {
  return ReplaceMacro(text, "?DATATIME?", NowText("%Y%m%d %H%M%S", false));
}

// Gives two forms of one name: the returned one with the real computer name for use, and masked
// for the log. The time is filled in once beforehand, so both forms carry the same stamp even if
// the second changes between them.
std::string ReplaceFileNameMacros(const std::string& text, std::string& masked) {
  const std::string withTime = ReplaceDateTimeMacro(text);
  const std::string computer = ComputerName();
  std::string maskedComputer = computer;
  for (char& c : maskedComputer) c = DepersonalizeChar(c);
  masked = ReplaceMacro(withTime, "?COMPNAME?", maskedComputer);
  return ReplaceMacro(withTime, "?COMPNAME?", computer);
}

// For a mask, the size of the first matching entry whose status can be read, not a sum; the order
// is that of ListFolder. -1 means nothing matched, so it differs from an empty file's 0.
int64_t FileSizeByName(const std::string& pathOrMask) {
  try {
    for (const std::string& entry : MatchingEntries(pathOrMask)) {
      TFileStatus st;
      if (ReadFileStatus(entry, st)) return st.Size;
    }
    return -1;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения размера файла (%s).", pathOrMask.c_str()));
  }
}

int64_t GetFileSizeByAttributes(const std::string& path) {
  try {
    TFileStatus st;
    return ReadFileStatus(path, st) ? st.Size : -1;
  } catch (...) {
    // A missing file has no size; a file the system cannot tell about (a
    // failing device) is no empty file, and the check that asks must say so.
    RaiseWrapped(StrFormat("Сбой чтения размера файла (%s).", path.c_str()));
  }
}

// Picks the entry as FileSizeByName does; -1.0 stands for no match and must be tested before the
// value is used as a date.
TDateTime GetFileModifiedTime(const std::string& pathOrMask) {
  try {
    for (const std::string& entry : MatchingEntries(pathOrMask)) {
      TFileStatus st;
      if (ReadFileStatus(entry, st)) return FileTime2DateTime(st.Modified);
    }
    return -1.0;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения даты изменения файла (%s).", pathOrMask.c_str()));
  }
}

int64_t GetDriveFreeSpace(const std::string& path) {
  try {
    return static_cast<int64_t>(FreeDiskSpace(ToSlashes(path)));
  } catch (...) {
    // A file system that cannot be asked reports no free space.
    return 0;
  }
}

bool FileExists(const std::string& path) { return IsExistingFile(ToSlashes(path)); }

bool RegularFileExists(const std::string& path) { return IsRegularFile(ToSlashes(path)); }

bool DirectoryExists(const std::string& path) { return FileKindOf(ToSlashes(path)) == TFileKind::Folder; }

// A missing file counts as not locked.
bool IsFileLocked(const std::string& path) { return FileExists(path) && IsFileLockHeld(ToSlashes(path)); }

// Unlike IsDirWritable, this treats a missing folder as a failure and explains the reason in
// error, which is left untouched on success. The probe has a unique name, so parallel checks in
// one folder don't collide.
bool CheckDirWritable(const std::string& folder, std::string& error) {
  const std::string dir = IncludeTrailingPathDelimiter(ToSlashes(folder));
  if (!DirectoryExists(dir)) {
    error = StrFormat("Каталог не найден: \"%s\".", dir.c_str());
    return false;
  }
  try {
    const std::string probe = dir + NewUniqueID() + ".txt";
    std::string inner;
    if (!RemoveFileEntry(probe, inner)) throw Exception(inner);
    {
      // The inner block closes the probe before it is removed below.
      TLockedFile f;
      if (f.Open(probe, true) != TLockedFile::orOpened) throw Exception(probe);
      f.Write("TEST TEXT\r\n");
    }
    if (!RemoveFileEntry(probe, inner)) throw Exception(inner);
    return true;
  } catch (const std::exception& e) {
    error = StrFormat("Каталог \"%s\" недоступен для чтения и(или) записи.\r\n %s.", dir.c_str(), e.what());
    return false;
  }
}

std::string SanitizePathChars(const std::string& path) {
  std::string out = Trim(path);
  // Starting at the third character spares the colon of a drive: "C:\a?b" becomes "C:\a.b".
  // Slashes of both kinds stay, since the text is a path and not a single name.
  for (size_t i = 2; i < out.size(); ++i)
    if (std::string_view("\"*:<>?|").find(out[i]) != std::string_view::npos) out[i] = '.';
  return out;
}

bool IsValidFileName(const std::string& name) { return name.find_first_of("\"*/:<>?\\|") == std::string::npos; }

bool DeleteFileIfExists(const std::string& path, std::string& error) {
  // An empty path is a success with nothing to do, so callers may pass a name that was never set.
  if (path.empty()) return true;
  return RemoveFileEntry(ToSlashes(path), error);
}

void DeleteFileOrLog(const std::string& path) {
  std::string error;
  if (!DeleteFileIfExists(path, error))
    LogMsg(WrapMessage(StrFormat("Не удалось удалить файл \"%s\".", path.c_str()), error));
}

// Works on the folder itself and does not descend. A file that can't be deleted is logged and the
// rest are still tried. Links are not followed, so a link to a folder is removed like a file.
void DeleteFilesByMask(const std::string& folder, const std::string& mask) {
  const std::string dir = IncludeTrailingPathDelimiter(ToSlashes(folder));
  if (!DirectoryExists(dir)) return;
  for (const std::string& entry : ListFolder(dir))
    if (MatchesFileMask(entry, mask) && FileKindOf(dir + entry, false) != TFileKind::Folder)
      DeleteFileOrLog(dir + entry);
}

bool ShellDeleteFolder(const std::string& folder) {
  const std::string dir = ExcludeTrailingPathDelimiter(ToSlashes(folder));
  if (FileKindOf(dir, false) == TFileKind::Link) {
    std::string error;
    return RemoveFileEntry(dir, error);  // the link goes, never what it points at
  }
  return RemoveFolderTree(dir);
}

// With folder "/out/a/b" and stop "/out", b is deleted with its content, then a if that left it
// empty, while "/out" itself stays.
void DeleteFolderChainUpTo(const std::string& folder, const std::string& stop) {
  if (folder.empty()) return;
  // Both paths get a trailing delimiter and are normalized, because the loop ends on plain text
  // equality. The second condition keeps a folder outside stop from being touched at all.
  const std::string s = NormalizePath(IncludeTrailingPathDelimiter(ToSlashes(stop)));
  std::string d = NormalizePath(IncludeTrailingPathDelimiter(ToSlashes(folder)));
  bool first = true;
  while (d != s && IsPathInside(s, d, TPathLinks::Follow)) {
    if (DirectoryExists(d)) {
      // The given folder goes with its content; a folder above it only when
      // that left it empty, so nothing else inside stop is ever lost.
      if (first) {
        ShellDeleteFolder(d);
      } else {
        std::string error;
        if (!ListFolder(d).empty() || !RemoveEmptyFolder(ExcludeTrailingPathDelimiter(d), error)) return;
      }
    }
    first = false;
    // The trailing delimiter has to go first, or ExtractFilePath would return the same folder and
    // the climb would end at once.
    const std::string parent = ExtractFilePath(ExcludeTrailingPathDelimiter(d));
    if (parent.empty() || parent == d) return;
    d = parent;
  }
}

std::string RemoveFileExtension(const std::string& fileName) {
  const std::string name = Trim(fileName);
  const size_t dot = name.rfind('.');
  const size_t delim = name.find_last_of("/\\");
  // A dot before the last delimiter belongs to a folder: "a.b/c" is returned whole. Only the last
  // extension goes, so "x.tar.gz" becomes "x.tar".
  if (dot == std::string::npos || (delim != std::string::npos && dot < delim)) return name;
  return name.substr(0, dot);
}

// Tries numbers upward from first: "out/log.txt" with suffix "_" and first 1 gives
// "out/log_1.txt", then "out/log_2.txt". The name is only found free, not reserved, so another
// process can still take it before the caller creates the file. Empty means no file name was given
// or the numbers ran out.
std::string MakeUniqueFileName(const std::string& fileName, const std::string& suffix, int first) {
  const std::string name = ExtractFileName(fileName);
  if (name.empty()) return {};
  const std::string folder = ExtractFilePath(fileName), ext = ExtractFileExt(name);
  const std::string base = name.substr(0, name.size() - ext.size());
  // The counter is wider than int so that the step past INT_MAX ends the loop instead of
  // overflowing.
  for (long long k = first; k <= INT_MAX; ++k) {
    const std::string candidate = StrFormat("%s%s%s%lld%s", folder.c_str(), base.c_str(), suffix.c_str(), k, ext.c_str());
    if (FileKindOf(candidate, false) == TFileKind::None) return candidate;
  }
  return {};
}

// Resolves relative against base, whose last part is taken as a folder even without a trailing
// slash. An empty relative gives base back; an empty base gives an empty result unless relative is
// already absolute.
std::string ExpandRelativePath(const std::string& base, const std::string& relative) {
  if (relative.empty()) return base;
  // A drive or a root makes the path absolute already.
  if (relative.find(':') != std::string::npos || IsAbsolutePath(relative)) return relative;
  if (base.empty()) return {};
  std::vector<std::string> b = SplitParts(base);
  const std::string rel = ToSlashes(relative);
  if (rel.find("../") != std::string::npos) {
    const std::vector<std::string> r = SplitParts(rel);
    size_t n = 0;
    for (size_t i = 0; i + 1 < r.size(); ++i)
      if (r[i] == "..") ++n;
    // Each ".." takes one part off the base: "/a/b/c" with "../x.txt" leaves "", "a", "b" and
    // gives "/a/b/x.txt". More steps up than there are parts leave an empty base rather than a
    // negative size.
    b.resize(b.size() > n ? b.size() - n : 0);
    std::string out;
    for (const std::string& p : b) out += p + "/";
    for (size_t i = n; i < r.size(); ++i) out += r[i] + "/";
    if (!out.empty()) out.pop_back();
    return out;
  }
  const std::vector<std::string> folders = SplitParts(ExtractFilePath(rel));
  const std::string file = ExtractFileName(rel);
  if (folders.empty()) return IncludeTrailingPathDelimiter(ToSlashes(base)) + rel;
  // Looks for the relative folders already present in the base so that they aren't doubled. For
  // "/a/b/c" and "b/d/x.txt", b is matched, position becomes 3 and d replaces c, giving
  // "/a/b/d/x.txt". With no match the folders are appended: "d/x.txt" gives "/a/b/c/d/x.txt".
  size_t matched = 0, position = 0;
  for (size_t i = 0; i < b.size() && matched < folders.size(); ++i)
    if (b[i] == folders[matched]) {
      ++matched;
      position = i + 1;
    }
  if (matched == 0) position = b.size();
  for (size_t i = matched; i < folders.size(); ++i, ++position) {
    if (position < b.size())
      b[position] = folders[i];
    else
      b.push_back(folders[i]);
  }
  std::string out;
  for (size_t i = 0; i < b.size(); ++i) out += (i ? "/" : "") + b[i];
  return out + "/" + file;
}

// From "/a/b" to "/a/c/x.txt" the common parts are "" and "a"; one "../" leaves b and the rest
// follows, giving "../c/x.txt". The last part of target is never counted as common, so a file name
// always remains in the result. Parts are compared with case.
std::string ExtractRelativePath(const std::string& folder, const std::string& target) {
  const std::vector<std::string> f = SplitParts(IncludeTrailingPathDelimiter(ToSlashes(folder)));
  const std::vector<std::string> t = SplitParts(ToSlashes(target));
  size_t common = 0;
  while (common < f.size() && common + 1 < t.size() && f[common] == t[common]) ++common;
  // Nothing in common, as with two different drives, means no relative path exists, so the target
  // comes back unshortened.
  if (common == 0) return ToSlashes(target);
  std::string out;
  for (size_t i = common; i < f.size(); ++i) out += "../";
  for (size_t i = common; i < t.size(); ++i) out += t[i] + (i + 1 < t.size() ? "/" : "");
  return out;
}

bool MatchesFileMask(const std::string& name, const std::string& mask) {
  // "*.*" stands for every name, as on the systems the masks come from.
  if (mask == "*.*" || mask == "*") return true;
  // Matches without recursion by remembering the last "*". On a mismatch the star takes one more
  // character and matching resumes after it: for "abb.txt" and "*b.txt" the star first takes "a",
  // fails at the second b, then takes "ab" and succeeds. Case is ignored for ASCII letters only.
  size_t n = 0, m = 0, starM = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || AsciiLower(mask[m]) == AsciiLower(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != std::string::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

// Calls visit for each entry, a folder before its content; the starting folder itself is not
// visited. Exceptions thrown by visit are not caught and end the walk.
void WalkFolder(const std::string& folder, bool recursive,
                const std::function<void(const std::string& path, bool isFolder)>& visit) {
  const std::string dir = IncludeTrailingPathDelimiter(ToSlashes(folder));
  std::vector<std::string> entries;
  try {
    entries = ListFolder(dir);
  } catch (...) {
    // The walk goes on with what it can read; the folder it cannot is named.
    LogDroppedFailure(StrFormat("Невозможно прочитать содержимое папки %s", dir.c_str()));
    return;
  }
  for (const std::string& e : entries) {
    const std::string path = dir + e;
    // Links are not followed, so a link to a folder is reported as a non-folder and not entered,
    // which keeps a link pointing upward from causing endless recursion.
    const bool isFolder = FileKindOf(path, false) == TFileKind::Folder;
    visit(path, isFolder);
    if (isFolder && recursive) WalkFolder(path, true, visit);
  }
}

// An empty result means the object was loaded. A missing file is reported as returned text, while
// denied access is thrown, so callers need to handle both. WaitFileAccessible passes a missing
// file, which is why existence is tested after it.
std::string LoadObjectFromXml(const std::string& fileName, TSyPersistent& object, bool checkAccess) {
  if (checkAccess && !WaitFileAccessible(fileName))
    throw ExceptionAccessDenied(StrFormat("Отсутствует доступ к файлу %s", fileName.c_str()));
  if (!FileExists(fileName)) return StrFormat("Файл \"%s\" не найден.", fileName.c_str());
  TSyXmlFile doc(ToSlashes(fileName), object.ClassName(), true);
  object.LoadFromTree(doc.RootNode());
  return {};
}

// With an empty rootName the root takes the object's class name, the name LoadObjectFromXml
// expects; a file saved under another root name needs its own reader.
void SaveObjectToXml(const std::string& fileName, TSyPersistent& object, const std::string& rootName) {
  try {
    if (!WaitFileAccessible(fileName))
      throw ExceptionAccessDenied(StrFormat("Отсутствует доступ к файлу %s", fileName.c_str()));
    // The new file is written beside the old one and renamed over it: the
    // old file is never deleted before the new one is whole.
    TSyXmlFile doc(ToSlashes(fileName), rootName.empty() ? std::string(object.ClassName()) : rootName, false);
    object.SaveToTree(doc.RootNode());
    doc.UpdateFile();
    LogFmtU(true, ltBoth, LogMsgFileCreated, fileName.c_str());
  } catch (const std::exception& e) {
    // Every standard exception, the access one above included, is logged and leaves as a plain
    // Exception, so callers can't tell the causes apart by type.
    const std::string text = StrFormat("Сбой сохранения модели в файл. %s", e.what());
    LogMsg(text);
    throw Exception(text);
  }
}

int RunProcessAndWait(const std::string& program, const std::vector<std::string>& arguments) {
  return RunProgramAndWait(ToSlashes(program), arguments);
}

}  // namespace zavek
