#pragma once
// Message digests over librhash: the GOST R 34.11-2012 values the integrity
// control compares, and SHA-512 for keys and file identities. One digest per
// object, fed in pieces; the hex text is what files and logs show.
#include <cstddef>
#include <memory>
#include <string>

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

// The digest of a whole text.
std::string HashHex(THashAlgorithm algorithm, const void* data, size_t size, bool upperCase = false);

// The digest of a file's content, read in large pieces. False with the
// system's text in error when the file cannot be opened or read.
bool HashFileHex(const std::string& path, THashAlgorithm algorithm, std::string& hex, std::string& error,
                 bool upperCase = false);

}  // namespace zavek
