#include "services/FileRoutines.h"

#include <sys/stat.h>

namespace zavek {

bool FileExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace zavek
