#pragma once
// Small routines shared by the model classes, the main window and the
// property-stream library: a two-way string choice, a guarded delete of a
// file or folder tree, a string hash, and a test for an attached debugger.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

inline std::string IIFStr(bool condition, const std::string& trueValue, const std::string& falseValue) {
  return condition ? trueValue : falseValue;
}

// The length in UTF-16 code units plus the sum of the code units, modulo
// modulus, in wrapping 32-bit arithmetic; 0 for the empty string. value is UTF-8.
int32_t StringHashMod(std::string_view value, int32_t modulus);
// The same for windows-1251 bytes (each byte is one code unit of its character).
int32_t StringHashModCp1251(std::string_view value, int32_t modulus);

// Deletes the file or the whole folder tree at path (UTF-8). Refuses, and
// answers false, for an empty path, "/", a path that is itself a link, a root
// folder itself, and anything outside the folders in which the program may
// delete (its own folder unless others were set). Inside the tree links are
// removed, never followed, and other file systems are not entered. True when
// everything was removed; never raises.
bool DeleteFileOrFolder(const std::string& path);
// The folders under which DeleteFileOrFolder works; empty restores the
// default, the program's own folder.
void SetDeletableRoots(std::vector<std::string> roots);
std::vector<std::string> DeletableRoots();

// True when a debugger is attached to the process.
bool InDeveloperEnvironment();

// Characters that menus may use as automatic access keys, in this order.
inline constexpr char MenuAccessKeyChars[] =
    "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";

}  // namespace zavek
