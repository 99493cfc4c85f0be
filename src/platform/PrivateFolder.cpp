#include "platform/PrivateFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/Exception.h"

namespace zavek {

TPrivateTempFolder::TPrivateTempFolder(const std::string& Prefix) {
  std::error_code ec;
  std::string base = std::filesystem::temp_directory_path(ec).string();
  if (ec || base.empty()) base = "/tmp";
  std::string pattern = base + "/" + Prefix + "XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // mkdtemp makes the folder with mode 0700 under a name it picks itself.
  if (!mkdtemp(buf.data()))
    throw Exception(std::string("Не удалось создать временную папку: ") + std::strerror(errno));
  FPath = std::string(buf.data()) + "/";
}

TPrivateTempFolder::~TPrivateTempFolder() {
  std::error_code ec;
  // remove_all does not follow links inside the folder.
  std::filesystem::remove_all(FPath, ec);
}

}  // namespace zavek
