#pragma once
// File paths as the program reads and writes them. Paths come from CFG,
// project, parameter and archive files written on Windows as well as from
// this system, so "\" and "/" are both read as the folder delimiter; every
// path this layer returns uses "/". A drive prefix ("C:") marks a Windows
// absolute path: it is kept as it stands and never lies inside a folder of
// this system. Paths are byte strings (windows-1251 or UTF-8 names alike);
// nothing here touches the file system except ConfinedPath with links
// followed.
//
// The splitting routines keep the program's long-standing meaning:
//   ExtractFilePath("D:\Data\res.txt") == "D:/Data/"   (folder, with its delimiter)
//   ExtractFileDir ("D:\Data\res.txt") == "D:/Data"
//   ExtractFileName("D:\Data\res.txt") == "res.txt"
//   ExtractFileExt ("D:\Data\res.txt") == ".txt"       (with its dot; "" when none)
//   ChangeFileExt  ("D:\Data\res.txt", ".log") == "D:/Data/res.log"
#include <optional>
#include <string>
#include <string_view>

namespace zavek {

inline constexpr char PathDelim = '/';

inline bool IsPathDelimiter(char c) { return c == '/' || c == '\\'; }
// The path with every "\" written as "/".
std::string ToSlashes(std::string_view path);
// "X:" at the start, X a Latin letter.
bool HasDrive(std::string_view path);
// Begins with a delimiter or a drive.
bool IsAbsolutePath(std::string_view path);

// The folder part up to and including the last delimiter (or the drive); ""
// for a bare name.
std::string ExtractFilePath(std::string_view path);
// The folder part without its last delimiter, except where that delimiter is
// the root ("/", "C:/").
std::string ExtractFileDir(std::string_view path);
// What follows the last delimiter (or the drive).
std::string ExtractFileName(std::string_view path);
// The extension of the name part from its last ".", the dot included; "" when
// the name has no dot.
std::string ExtractFileExt(std::string_view path);
// The path with the extension of its name part replaced by ext (given with its
// dot, or "" to remove it); a name without an extension gets ext appended.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// The path ending in exactly one delimiter ("" stays "").
std::string IncludeTrailingPathDelimiter(std::string_view path);
// The path without trailing delimiters, the root excepted.
std::string ExcludeTrailingPathDelimiter(std::string_view path);

// name inside folder: folder, one delimiter, name. An absolute name, or an
// empty folder, gives the name alone.
std::string JoinPath(std::string_view folder, std::string_view name);

// The path written plainly, without consulting the file system: delimiters
// single and "/", "." parts dropped, ".." taking away the part before it. At
// the root ".." stays at the root; a relative path keeps the ".." parts it
// cannot resolve ("../x"). A trailing delimiter is kept (it marks a folder);
// a relative path that reduces to nothing gives ".".
std::string NormalizePath(std::string_view path);

// The path made absolute against base (for the program's files, the program
// folder) and normalised. An absolute path is only normalised; an empty path
// gives the normalised base.
std::string ExpandPath(std::string_view base, std::string_view path);

enum class TPathLinks { Lexical, Follow };

// Where path (relative paths taken against folder) lands, when that is folder
// itself or a place below it; no value otherwise. This is the guard against
// hostile names in the program's input files: "../x", "a/../../x", absolute
// paths elsewhere, a drive, an empty path and a path holding a NUL byte are all
// refused. Lexical compares the normalised texts (a link inside folder that
// points out of it is not noticed); Follow resolves the links of the parts
// that exist first, so such a link is refused too.
std::optional<std::string> ConfinedPath(std::string_view folder, std::string_view path,
                                        TPathLinks links = TPathLinks::Lexical);
inline bool IsPathInside(std::string_view folder, std::string_view path, TPathLinks links = TPathLinks::Lexical) {
  return ConfinedPath(folder, path, links).has_value();
}

}  // namespace zavek
