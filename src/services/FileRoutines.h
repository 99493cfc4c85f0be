#pragma once
// File, folder and session-folder routines shared by the whole program.
// Paths may come from files written on Windows: "\" and "/" are both read
// as the folder delimiter; what these routines return uses "/". Deletes
// never follow a link: a link is removed itself, never what it points at.
#include <cstdint>
#include <string>

namespace zavek {

// An entry of that name that is not a folder.
bool FileExists(const std::string& path);

}  // namespace zavek
