#pragma once
// Small file helpers of the buffer library tests, beside the shared test
// support (temporary folder, error text).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace zavek::testing {

// Bytes that differ from block to block and from byte to byte, so that a
// misplaced window shows.
inline std::vector<char> PatternBytes(size_t n, uint32_t seed = 7) {
  std::vector<char> bytes(n);
  std::mt19937 rng(seed);
  for (size_t i = 0; i < n; i += 4) {
    uint32_t v = rng();
    for (size_t k = 0; k < 4 && i + k < n; ++k) bytes[i + k] = static_cast<char>(v >> (8 * k));
  }
  return bytes;
}

inline void WriteBytes(const std::string& path, const char* p, size_t n) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  while (fd >= 0 && n > 0) {
    ssize_t put = ::write(fd, p, n);
    if (put <= 0) break;
    p += put;
    n -= static_cast<size_t>(put);
  }
  if (fd >= 0) ::close(fd);
}

inline void WriteBytes(const std::string& path, const std::string& bytes) { WriteBytes(path, bytes.data(), bytes.size()); }

// The file's bytes as read(2) gives them.
inline std::string ReadBytes(const std::string& path) {
  std::string out;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[1 << 16];
  ssize_t got;
  while ((got = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(got));
  ::close(fd);
  return out;
}

inline bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace zavek::testing
