#pragma once
// Message digests over librhash: the GOST R 34.11-2012 values the integrity
// control compares, and SHA-512 for keys and file identities. One digest per
// object, fed in pieces; the hex text is what files and logs show.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace zavek {

enum class THashAlgorithm { Gost12_256, Gost12_512, Sha512 };

class THasher {
 public:
  explicit THasher(THashAlgorithm algorithm);
  ~THasher();
  THasher(const THasher&) = delete;
  THasher& operator=(const THasher&) = delete;

  void Update(const void* data, size_t size);
  // Ends the digest and returns it as hex digits (lower case unless
  // upperCase); the object then starts a new digest.
  std::string FinalHex(bool upperCase = false);

 private:
  struct TState;
  THashAlgorithm FAlgorithm;
  std::unique_ptr<TState> FState;
};

// Starts loading the digest library's parts (it loads its accelerated
// implementations itself) on a thread of its own, so that the first digest
// of the program does not wait for it. A digest made before the loading
// ended waits for its end; calling it again does nothing.
void PrepareHashingAhead();

// The digest of a whole text.
std::string HashHex(THashAlgorithm algorithm, const void* data, size_t size, bool upperCase = false);

// The digest of a file's content, read in large pieces while others may keep
// the file open. Raises ESystemError with the system's reason when the file
// cannot be opened or read.
std::string FileHashHex(const std::string& path, THashAlgorithm algorithm, bool upperCase = false);

// The same, reporting a failure as false with the system's text in error.
[[nodiscard]] bool HashFileHex(const std::string& path, THashAlgorithm algorithm, std::string& hex, std::string& error,
                 bool upperCase = false);

// SHA-512, the digest of the loaded metadata file, of index keys and of
// project files: 128 lower-case hex digits.
class TSha512 : public THasher {
 public:
  TSha512() : THasher(THashAlgorithm::Sha512) {}
  using THasher::Update;
  void Update(std::string_view data) { THasher::Update(data.data(), data.size()); }
};
inline std::string Sha512Hex(std::string_view data) { return HashHex(THashAlgorithm::Sha512, data.data(), data.size()); }
inline std::string FileSha512Hex(const std::string& path) { return FileHashHex(path, THashAlgorithm::Sha512); }

}  // namespace zavek
