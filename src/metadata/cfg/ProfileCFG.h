#pragma once
// What the list of known CFG files of a folder shows: the control-session
// name written in a CFG file, the display line of a file, and the CFG files
// of a folder in the order a scan adds them.
#include <string>
#include <vector>

namespace zavek {

// The sixth field of the row after the line "SESSIONINFO" (comment and empty
// lines left out); empty when the file does not exist or has no such row. A
// file another process holds is waited for up to six times 500 ms and then
// read all the same.
std::string GetCfgSessionName(const std::string& FileName);
// "<file name> - <session name>".
std::string CfgDisplayName(const std::string& path);
// The paths of the "*.cfg" files directly in the folder (the extension in
// any letter case), sorted by path in byte order, capitals first.
std::vector<std::string> CfgFilesOfFolder(const std::string& folder);

}  // namespace zavek
