/*
 * Turns single calls on Files() into a bool and an error text. Where an operation accepts only
 * some kinds of entry, a Stat that does not follow links comes first, so a link is judged as
 * itself and not by its target.
 */
#include "platform/FileOps.h"

#include <cerrno>
#include <cstring>

#include "platform/Files.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

// The system's text of a failed call in this header's form, "%d - %s".
bool Failed(std::string& error, const TFilesResult& r) {
  error = StrFormat("%d - %s", r.Code(), std::strerror(r.Code()));
  // The constant false lets a caller set the text and return in one statement.
  return false;
}

}  // namespace

bool RemoveFileEntry(const std::string& path, std::string& error) {
  TFileStatus status;
  if (const TFilesResult r = Files().Stat(path, status, false); !r) return Failed(error, r);
  // RemoveEmptyFolder hands folders to the same Remove, so the kind has to be refused here.
  if (status.Kind == TFileKind::Folder) return Failed(error, TFilesResult(path, EISDIR));
  if (const TFilesResult r = Files().Remove(path); !r) return Failed(error, r);
  return true;
}

bool AddNameNoReplace(const std::string& path, const std::string& newName, std::string& error) {
  if (const TFilesResult r = Files().AddName(path, newName); !r) return Failed(error, r);
  return true;
}

bool RemoveEmptyFolder(const std::string& path, std::string& error) {
  TFileStatus status;
  if (const TFilesResult r = Files().Stat(path, status, false); !r) return Failed(error, r);
  // A missing name is a failure here, whereas RemoveFileEntry lets it through to Remove.
  if (status.Kind == TFileKind::None) return Failed(error, TFilesResult(path, ENOENT));
  if (status.Kind != TFileKind::Folder) return Failed(error, TFilesResult(path, ENOTDIR));
  if (const TFilesResult r = Files().Remove(path); !r) return Failed(error, r);
  return true;
}

bool MakeNewFolder(const std::string& path, bool& taken, std::string& error) {
  if (const TFilesResult r = Files().MakeNewFolder(path, taken); !r) return Failed(error, r);
  return true;
}

bool MakeFolders(const std::string& path, std::string& error) {
  if (const TFilesResult r = Files().MakeFolders(path); !r) return Failed(error, r);
  return true;
}

}  // namespace zavek
