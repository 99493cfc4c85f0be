#pragma once
// Message digests over librhash: the one place the program computes a
// SHA-512, for the loaded metadata file, the run-time and the project alike.
//
//   std::string hex = FileSha512Hex(path);   // 128 lower-case hex digits
#include <cstddef>
#include <string>
#include <string_view>

namespace zavek {

// A SHA-512 fed piece by piece.
class TSha512 {
 public:
  TSha512();
  ~TSha512();
  TSha512(const TSha512&) = delete;
  TSha512& operator=(const TSha512&) = delete;

  void Update(const void* data, size_t size);
  void Update(std::string_view data) { Update(data.data(), data.size()); }
  // The digest as 128 lower-case hexadecimal digits; the object is spent.
  std::string FinalHex();

 private:
  void* FContext;  // rhash
};

std::string Sha512Hex(std::string_view data);
// The SHA-512 of a whole file, read in blocks of 4096 bytes while others may
// keep it open for reading and writing. Raises Exception with the system's
// reason when the file cannot be read.
std::string FileSha512Hex(const std::string& path);

}  // namespace zavek
