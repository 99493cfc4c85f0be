#pragma once
// Single changes to the file system besides whole-file writes: removing one
// entry and making folders. A link is removed itself, never what it points at.
#include <string>

namespace zavek {

// Removes a file or a link (not a folder). True when the name is gone (also
// when there was none); otherwise false with the system's text "%d - %s".
bool RemoveFileEntry(const std::string& path, std::string& error);
// Removes an empty folder; false with the system's text otherwise.
bool RemoveEmptyFolder(const std::string& path, std::string& error);
// Makes the folder and every missing folder above it. False with the
// system's text ("%d - %s") when one cannot be made.
bool MakeFolders(const std::string& path, std::string& error);

}  // namespace zavek
