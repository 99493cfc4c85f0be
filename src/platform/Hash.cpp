#include "platform/Hash.h"

#include <fcntl.h>
#include <rhash.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Exception.h"
#include "platform/FileHandle.h"
#include "platform/SystemError.h"

namespace zavek {
namespace {

unsigned RhashId(THashAlgorithm algorithm) {
  switch (algorithm) {
    case THashAlgorithm::Gost12_256: return RHASH_GOST12_256;
    case THashAlgorithm::Gost12_512: return RHASH_GOST12_512;
    case THashAlgorithm::Sha512: return RHASH_SHA512;
  }
  return RHASH_SHA512;
}

void LibraryInit() {
  static std::once_flag once;
  std::call_once(once, [] { rhash_library_init(); });
}

// The thread of PrepareHashingAhead, joined at the program's end.
struct TLoadAhead {
  std::thread Thread;
  ~TLoadAhead() {
    if (Thread.joinable()) Thread.join();
  }
};

rhash NewContext(THashAlgorithm algorithm) {
  LibraryInit();
  rhash ctx = rhash_init(RhashId(algorithm));
  if (!ctx) throw Exception("Не удалось создать контекст вычисления хэш-функции.");
  return ctx;
}

}  // namespace

void PrepareHashingAhead() {
  static TLoadAhead ahead;
  static std::once_flag once;
  std::call_once(once, [] {
    try {
      ahead.Thread = std::thread(LibraryInit);
    } catch (const std::system_error&) {
      // No thread to spare: the first digest loads the library itself.
    }
  });
}

struct THasher::TState {
  rhash ctx = nullptr;
  ~TState() {
    if (ctx) rhash_free(ctx);
  }
};

THasher::THasher(THashAlgorithm algorithm) : FAlgorithm(algorithm), FState(std::make_unique<TState>()) {
  FState->ctx = NewContext(algorithm);
}

THasher::~THasher() = default;

void THasher::Update(const void* data, size_t size) {
  if (size) rhash_update(FState->ctx, data, size);
}

std::string THasher::FinalHex(bool upperCase) {
  rhash_final(FState->ctx, nullptr);
  char out[256];
  const size_t n = rhash_print(out, FState->ctx, RhashId(FAlgorithm), RHPR_HEX | (upperCase ? RHPR_UPPERCASE : 0));
  rhash_reset(FState->ctx);
  return std::string(out, n);
}

std::string HashHex(THashAlgorithm algorithm, const void* data, size_t size, bool upperCase) {
  THasher hasher(algorithm);
  hasher.Update(data, size);
  return hasher.FinalHex(upperCase);
}

std::string FileHashHex(const std::string& path, THashAlgorithm algorithm, bool upperCase) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) throw ESystemError(GetSystemErrorRec());
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  THasher hasher(algorithm);
  // Not cleared: a small file (a CFG) touches only the pages it is read into.
  constexpr size_t kChunk = size_t{1} << 20;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.get(), kChunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      const TSystemError err = GetSystemErrorRec();
      ::close(fd);
      throw ESystemError(err);
    }
    if (got == 0) break;
    hasher.Update(buffer.get(), static_cast<size_t>(got));
  }
  ::close(fd);
  return hasher.FinalHex(upperCase);
}

bool HashFileHex(const std::string& path, THashAlgorithm algorithm, std::string& hex, std::string& error,
                 bool upperCase) {
  hex.clear();
  error.clear();
  try {
    hex = FileHashHex(path, algorithm, upperCase);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

}  // namespace zavek
