/*
 * Computes SHA-512 digests through librhash, from memory or from a file read block by block. A
 * TSha512 gets its context in the constructor, takes any number of Update calls and is finished
 * once by FinalHex; both free functions follow that order.
 */
#include "platform/FileHash.h"

#include <fcntl.h>
#include <rhash.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/SystemError.h"

namespace zavek {
namespace {

// librhash wants its tables set up once per process before the first use.
void LibraryInit() {
  // Threads that build their first TSha512 together wait here until the one set-up is done.
  static std::once_flag once;
  std::call_once(once, [] { rhash_library_init(); });
}

rhash Ctx(void* p) { return static_cast<rhash>(p); }

}  // namespace

TSha512::TSha512() {
  LibraryInit();
  FContext = rhash_init(RHASH_SHA512);
  if (!FContext) throw Exception("SHA-512 недоступен.");
}

TSha512::~TSha512() {
  if (FContext) rhash_free(Ctx(FContext));
}

void TSha512::Update(const void* data, size_t size) { rhash_update(Ctx(FContext), data, size); }

std::string TSha512::FinalHex() {
  rhash_final(Ctx(FContext), nullptr);
  // 64 digest bytes print as 128 digits; the zeroed rest ends the string.
  char hex[130] = {};
  rhash_print(hex, Ctx(FContext), RHASH_SHA512, RHPR_HEX);
  return std::string(hex);
}

std::string Sha512Hex(std::string_view data) {
  TSha512 h;
  h.Update(data);
  return h.FinalHex();
}

std::string FileSha512Hex(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ESystemError(GetSystemErrorRec());
  TSha512 h;
  char block[4096];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Taken before close can replace errno.
      const TSystemError err = GetSystemErrorRec();
      ::close(fd);
      throw ESystemError(err);
    }
    if (n == 0) break;
    h.Update(block, static_cast<size_t>(n));
  }
  ::close(fd);
  return h.FinalHex();
}

}  // namespace zavek
