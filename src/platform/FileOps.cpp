#include "platform/FileOps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/StrFormat.h"

namespace zavek {
namespace {

bool Fail(std::string& error, int code) {
  error = StrFormat("%d - %s", code, std::strerror(code));
  return false;
}

}  // namespace

bool RemoveFileEntry(const std::string& path, std::string& error) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  return Fail(error, errno);
}

bool AddNameNoReplace(const std::string& path, const std::string& newName, std::string& error) {
  if (::link(path.c_str(), newName.c_str()) == 0) return true;
  return Fail(error, errno);
}

bool RemoveEmptyFolder(const std::string& path, std::string& error) {
  if (::rmdir(path.c_str()) == 0) return true;
  return Fail(error, errno);
}

bool MakeNewFolder(const std::string& path, bool& taken, std::string& error) {
  taken = false;
  if (::mkdir(path.c_str(), 0755) == 0) return true;
  taken = errno == EEXIST;
  return Fail(error, errno);
}

bool MakeFolders(const std::string& path, std::string& error) {
  std::string partial;
  size_t at = 0;
  while (at <= path.size()) {
    const size_t next = path.find('/', at);
    partial = path.substr(0, next == std::string::npos ? path.size() : next);
    if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return Fail(error, errno);
    if (next == std::string::npos) break;
    at = next + 1;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Fail(error, errno);
  if (!S_ISDIR(st.st_mode)) return Fail(error, ENOTDIR);
  return true;
}

}  // namespace zavek
