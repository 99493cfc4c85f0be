#pragma once
// Single changes to the file system besides whole-file writes: removing one
// entry and making folders. A link is removed itself, never what it points at.
#include <string>

namespace zavek {

// Removes a file or a link (not a folder). True when the name is gone (also
// when there was none); otherwise false with the system's text "%d - %s".
[[nodiscard]] bool RemoveFileEntry(const std::string& path, std::string& error);
// Removes an empty folder; false with the system's text otherwise.
[[nodiscard]] bool RemoveEmptyFolder(const std::string& path, std::string& error);
// Makes the folder and every missing folder above it. False with the
// system's text ("%d - %s") when one cannot be made.
[[nodiscard]] bool MakeFolders(const std::string& path, std::string& error);
// Makes one folder under a name that must not exist yet, in one exclusive
// step (its parent must exist). False with taken set when the name is taken,
// or with the system's text ("%d - %s") when it cannot be made.
[[nodiscard]] bool MakeNewFolder(const std::string& path, bool& taken, std::string& error);
// Gives the file a second name that must not exist yet (a hard link, so the
// file itself stays where it is). False with the system's text when the name
// is taken or the link cannot be made; nothing is replaced.
[[nodiscard]] bool AddNameNoReplace(const std::string& path, const std::string& newName, std::string& error);

}  // namespace zavek
