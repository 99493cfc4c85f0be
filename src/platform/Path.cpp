#include "platform/Path.h"

#include <filesystem>
#include <vector>

namespace zavek {

namespace {

// The index of the last delimiter, or of the drive colon when the path has no
// delimiter; npos for a bare name.
size_t LastDelimiter(std::string_view path) {
  const size_t pos = path.find_last_of("/\\");
  if (pos == std::string_view::npos && HasDrive(path)) return 1;
  return pos;
}

size_t NameStart(std::string_view path) {
  const size_t pos = LastDelimiter(path);
  return pos == std::string_view::npos ? 0 : pos + 1;
}

// True when path equals root or lies below it (both normalised, "/" delimiters).
bool StartsWithFolder(std::string_view path, std::string_view root) {
  while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path.substr(0, root.size()) != root) return false;
  return path.size() == root.size() || root.back() == '/' || path[root.size()] == '/';
}

bool LeavesFolder(std::string_view normalized) {
  return normalized == ".." || normalized.substr(0, 3) == "../";
}

}  // namespace

std::string ToSlashes(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool HasDrive(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char c = path[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && (IsPathDelimiter(path[0]) || HasDrive(path)); }

std::string ExtractFilePath(std::string_view path) {
  const size_t pos = LastDelimiter(path);
  return pos == std::string_view::npos ? std::string() : ToSlashes(path.substr(0, pos + 1));
}

std::string ExtractFileDir(std::string_view path) {
  size_t pos = LastDelimiter(path);
  if (pos == std::string_view::npos) return std::string();
  // The delimiter of the root stays: "/x" gives "/", "C:/x" gives "C:/".
  const bool root = pos == 0 || (pos == 2 && HasDrive(path));
  if (IsPathDelimiter(path[pos]) && !root) --pos;
  return ToSlashes(path.substr(0, pos + 1));
}

std::string ExtractFileName(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string ExtractFileExt(std::string_view path) {
  const std::string_view name = path.substr(NameStart(path));
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  const size_t start = NameStart(path);
  const size_t dot = path.substr(start).rfind('.');
  std::string out = ToSlashes(dot == std::string_view::npos ? path : path.substr(0, start + dot));
  out += ext;
  return out;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string out = ToSlashes(path);
  if (!out.empty() && out.back() != PathDelim) out += PathDelim;
  return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string out = ToSlashes(path);
  while (out.size() > 1 && out.back() == PathDelim) out.pop_back();
  return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty() || IsAbsolutePath(name)) return ToSlashes(name);
  return IncludeTrailingPathDelimiter(folder) + ToSlashes(name);
}

std::string NormalizePath(std::string_view path) {
  if (path.empty()) return std::string();
  std::string out;
  size_t i = 0;
  if (HasDrive(path)) {
    out.assign(path.substr(0, 2));
    i = 2;
  }
  const bool rooted = i < path.size() && IsPathDelimiter(path[i]);
  if (rooted) out += PathDelim;
  const bool trailing = IsPathDelimiter(path.back());

  std::vector<std::string_view> parts;
  while (i < path.size()) {
    size_t end = i;
    while (end < path.size() && !IsPathDelimiter(path[end])) ++end;
    const std::string_view part = path.substr(i, end - i);
    i = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!rooted)
        parts.push_back(part);
      // Above the root there is nothing: ".." stays at the root.
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) {
    if (out.empty()) return trailing ? "./" : ".";
    return out;
  }
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += PathDelim;
    out += parts[k];
  }
  if (trailing) out += PathDelim;
  return out;
}

std::string ExpandPath(std::string_view base, std::string_view path) {
  if (path.empty()) return NormalizePath(base);
  return NormalizePath(JoinPath(base, path));
}

std::optional<std::string> ConfinedPath(std::string_view folder, std::string_view path, TPathLinks links) {
  // A NUL byte would end the name early at the system boundary and name
  // another file than the one checked.
  if (folder.empty() || path.empty() || path.find('\0') != std::string_view::npos ||
      folder.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::string full;
  if (IsAbsolutePath(path)) {
    full = NormalizePath(path);
    if (!StartsWithFolder(full, NormalizePath(folder))) return std::nullopt;
  } else {
    // A relative path stays inside exactly when its normalised form does not
    // begin by going up.
    const std::string relative = NormalizePath(path);
    if (LeavesFolder(relative)) return std::nullopt;
    full = ExpandPath(folder, relative);
  }
  if (links == TPathLinks::Follow) {
    if (HasDrive(folder) || HasDrive(full)) return std::nullopt;
    namespace fs = std::filesystem;
    std::error_code ec1, ec2;
    const fs::path root = fs::weakly_canonical(fs::path(ToSlashes(folder)), ec1);
    const fs::path target = fs::weakly_canonical(fs::path(full), ec2);
    if (ec1 || ec2 || !StartsWithFolder(target.string(), root.string())) return std::nullopt;
  }
  return full;
}

}  // namespace zavek
