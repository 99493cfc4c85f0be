/*
 * Provides two string hashes with a common final step, and a delete confined to a set of root
 * folders. The delete turns the path into a canonical one, compares that with each canonical root
 * and removes the item only if it lies strictly below one. The roots are shared state behind a
 * mutex and are handed out as a copy, so no lock is held while files are deleted.
 */
#include "Common/system/ShellHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/HostInfo.h"

namespace zavek {

namespace {

int32_t HashFinish(uint32_t sum, int32_t modulus) {
  // Returns early because a remainder by zero is undefined.
  if (modulus == 0) return 0;
  const int32_t s = static_cast<int32_t>(sum);
  // The sum is taken as signed, so the result can be negative: 0xFFFFFFFF becomes -1, and modulo
  // 10 stays -1.
  return s % modulus;
}

std::mutex gRootsLock;
std::vector<std::string> gRoots;

// The canonical form of an existing folder, or empty.
std::string CanonicalFolder(const std::string& path) {
  std::string r;
  if (!Files().RealPath(path, r)) return {};
  // InsideRoot expects the separator right after the root's length, so a trailing one is dropped.
  if (r.size() > 1 && r.back() == '/') r.pop_back();
  return r;
}

bool InsideRoot(const std::string& canonical, const std::string& root) {
  if (root.empty() || root == "/") return false;
  // The separator test keeps "/opt/app2" from matching root "/opt/app"; the size test excludes the
  // root itself.
  return canonical.size() > root.size() && canonical.compare(0, root.size(), root) == 0 &&
         canonical[root.size()] == '/';
}

}  // namespace

int32_t StringHashMod(std::string_view value, int32_t modulus) {
  if (value.empty()) return 0;
  uint32_t sum = 0;
  size_t i = 0;
  while (i < value.size()) {
    char32_t cp = 0;
    i += DecodeUtf8(value.data() + i, value.size() - i, cp);
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      sum += 2 + static_cast<uint32_t>(0xD800 + (v >> 10)) + static_cast<uint32_t>(0xDC00 + (v & 0x3FF));
    } else {
      // "AB" gives (1 + 65) + (1 + 66) = 133, which modulo 100 is 33.
      sum += 1 + static_cast<uint32_t>(cp);
    }
  }
  return HashFinish(sum, modulus);
}

int32_t StringHashModCp1251(std::string_view value, int32_t modulus) {
  if (value.empty()) return 0;
  uint32_t sum = 0;
  // Hashing the Unicode value instead of the byte makes the result equal that of the same text in
  // UTF-8: byte 0xC0 is U+0410 and adds 1041.
  for (char c : value) sum += 1 + static_cast<uint32_t>(Cp1251ToUnicode(static_cast<unsigned char>(c)));
  return HashFinish(sum, modulus);
}

void SetDeletableRoots(std::vector<std::string> roots) {
  std::lock_guard lock(gRootsLock);
  gRoots = std::move(roots);
}

std::vector<std::string> DeletableRoots() {
  std::lock_guard lock(gRootsLock);
  if (!gRoots.empty()) return gRoots;
  return {ProgramFolder()};
}

bool DeleteFileOrFolder(const std::string& path) {
  try {
    if (path.empty()) return false;
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p == "/" || p == "." || p == "..") return false;
    const TFileKind kind = FileKindOf(p, false);
    if (kind == TFileKind::None || kind == TFileKind::Link) return false;
    // The folder that holds the item, resolved; the item itself is not
    // resolved, so a link in its place is never followed.
    const auto cut = p.rfind('/');
    const std::string parent = cut == std::string::npos ? "." : (cut == 0 ? "/" : p.substr(0, cut));
    const std::string base = cut == std::string::npos ? p : p.substr(cut + 1);
    // Only the parent gets resolved, so a last part of ".." would stay in the canonical path and
    // seem to lie inside a root while naming a folder further up.
    if (base.empty() || base == "." || base == "..") return false;
    const std::string parentCanonical = CanonicalFolder(parent);
    if (parentCanonical.empty()) return false;
    const std::string canonical = (parentCanonical == "/" ? "" : parentCanonical) + "/" + base;
    bool allowed = false;
    for (const std::string& root : DeletableRoots()) {
      // Roots are resolved like the parent, so a root reached through a link still compares equal.
      // One that does not resolve comes back empty and matches nothing.
      const std::string r = CanonicalFolder(root);
      if (InsideRoot(canonical, r)) allowed = true;
    }
    if (!allowed) return false;
    if (kind != TFileKind::Folder) return Files().Remove(canonical).Ok();
    return RemoveFolderTree(canonical);
  } catch (...) {
    // What cannot be deleted is reported as not deleted.
    return false;
  }
}

bool InDeveloperEnvironment() { return IsUnderDebugger(); }

}  // namespace zavek
