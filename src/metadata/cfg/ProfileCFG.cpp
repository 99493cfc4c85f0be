#include "metadata/cfg/ProfileCFG.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "metadata/cfg/MDReader.h"
#include "platform/AsciiCase.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "services/FileRoutines.h"

namespace zavek {

std::string GetCfgSessionName(const std::string& FileName) {
  if (!IsExistingFile(FileName)) return {};
  for (int wait = 0; wait < 6 && IsFileLocked(FileName); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string text = ReadWholeFile(FileName);
  std::vector<std::string_view> lines;
  ForEachCfgLine(text, [&](std::string_view l) { lines.push_back(l); });
  // Comment and empty lines go, except the last line, which is never looked at.
  std::vector<std::string_view> kept;
  for (size_t i = 0; i < lines.size(); ++i)
    if (i + 1 == lines.size() || !(lines[i].empty() || lines[i].front() == '#')) kept.push_back(lines[i]);
  for (size_t i = 0; i < kept.size(); ++i) {
    if (!AsciiSameText(kept[i], "SESSIONINFO")) continue;
    if (i + 1 >= kept.size() || kept[i + 1].empty()) return {};
    std::string_view row = kept[i + 1];
    for (int field = 0; field < 5; ++field) {
      const size_t semi = row.find(';');
      if (semi == std::string_view::npos) return {};
      row.remove_prefix(semi + 1);
    }
    return std::string(row.substr(0, row.find(';')));
  }
  return {};
}

std::string CfgDisplayName(const std::string& path) {
  return ExtractFileName(path) + " - " + GetCfgSessionName(path);
}

std::vector<std::string> CfgFilesOfFolder(const std::string& folder) {
  std::vector<std::string> out;
  for (const std::string& name : ListFolder(folder)) {
    const std::string path = JoinPath(folder, name);
    if (AsciiSameText(ExtractFileExt(name), ".cfg") && IsExistingFile(path)) out.push_back(path);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace zavek
