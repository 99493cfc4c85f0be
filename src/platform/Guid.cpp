#include "platform/Guid.h"

#include <pthread.h>
#include <sys/random.h>
#include <uuid/uuid.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zavek {
namespace {

// A project of many data sets gives each of its thousands of objects an
// identifier the first time it is saved. Drawing each one from the kernel
// separately (as the library's generator does, with a few more system calls
// around it) made that first save several times slower than the save itself,
// so random bytes are drawn in blocks per thread. A forked child starts
// with a fresh block, so parent and child never hand out the same bytes.
std::atomic<unsigned> GForkGeneration{0};

void GuidPoolAfterFork() { GForkGeneration.fetch_add(1, std::memory_order_relaxed); }

struct TGuidRandomPool {
  unsigned char Bytes[4096];
  size_t Used = sizeof(Bytes);
  unsigned Generation = 0;

  void Take(unsigned char* Out, size_t N) {
    const unsigned generation = GForkGeneration.load(std::memory_order_relaxed);
    if (generation != Generation) {
      Generation = generation;
      Used = sizeof(Bytes);
    }
    if (sizeof(Bytes) - Used < N) Refill();
    std::memcpy(Out, Bytes + Used, N);
    std::memset(Bytes + Used, 0, N);  // handed-out bytes do not stay behind
    Used += N;
  }

  void Refill() {
    size_t filled = 0;
    while (filled < sizeof(Bytes)) {
      const ssize_t got = getrandom(Bytes + filled, sizeof(Bytes) - filled, 0);
      if (got < 0) {
        if (errno == EINTR) continue;
        throw std::runtime_error("No random source for a new identifier");
      }
      filled += static_cast<size_t>(got);
    }
    Used = 0;
  }
};

void NewRandomUuid(uuid_t Id) {
  static const bool registered = [] { return pthread_atfork(nullptr, nullptr, GuidPoolAfterFork) == 0; }();
  (void)registered;
  thread_local TGuidRandomPool pool;
  pool.Take(Id, sizeof(uuid_t));
  Id[6] = static_cast<unsigned char>((Id[6] & 0x0F) | 0x40);  // version 4: random
  Id[8] = static_cast<unsigned char>((Id[8] & 0x3F) | 0x80);  // the RFC 4122 variant
}

}  // namespace

std::string NewGUIDText() {
  uuid_t id;
  NewRandomUuid(id);
  char text[37];
  uuid_unparse_upper(id, text);
  return std::string("{") + text + "}";
}

std::string NewGuidHex() {
  uuid_t id;
  NewRandomUuid(id);
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(32);
  for (unsigned char b : id) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

}  // namespace zavek
