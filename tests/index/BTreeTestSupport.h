#pragma once
// Helpers of the index tests: the buffer library bound once, keys as numbers,
// and the index file read back page by page.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "datafiles/BufferLibrary.h"
#include "platform/FileIO.h"
#include "index/BTree.h"

namespace zavek::testing {

// Binds libkeelson.so beside the test program for the whole run.
class BufferLibraryEnv : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError(); }
  void TearDown() override { BufferLibraryFree(); }
};

// A buffer of 256 pages: enough for every test tree, and quick to set up.
inline constexpr int64_t kTestBuffer = 256 * 65536;

// A key that sorts as the number: eight decimal digits.
inline std::string NumKey(int64_t n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%08lld", static_cast<long long>(n));
  return buf;
}

inline int32_t I32At(const std::string& bytes, size_t off) {
  int32_t v;
  std::memcpy(&v, bytes.data() + off, sizeof v);
  return v;
}
inline int64_t I64At(const std::string& bytes, size_t off) {
  int64_t v;
  std::memcpy(&v, bytes.data() + off, sizeof v);
  return v;
}

// One tree page as the file holds it.
struct TPageView {
  int32_t Count = 0;
  std::vector<int64_t> Links;    // Count + 1 links
  std::vector<std::string> Keys;  // key bytes, 1-based position k at k − 1
  std::vector<int64_t> Ref1;
  std::vector<int32_t> Dup;
};

inline TPageView PageAt(const std::string& file, int64_t offset) {
  TPageView v;
  const size_t base = static_cast<size_t>(offset);
  v.Count = I32At(file, base);
  for (int32_t i = 0; i <= v.Count; ++i) v.Links.push_back(I64At(file, base + 12 + 8 * static_cast<size_t>(i)));
  for (int32_t k = 1; k <= v.Count; ++k) {
    const size_t rec = base + 3132 + 160 * static_cast<size_t>(k - 1);
    v.Ref1.push_back(I64At(file, rec));
    v.Keys.push_back(file.substr(rec + 28, static_cast<size_t>(I32At(file, rec + 24))));
    v.Dup.push_back(I32At(file, rec + 156));
  }
  return v;
}

inline int64_t RootOffset(const std::string& file) {
  const std::string tag = "rootoffset=";
  const size_t at = file.find(tag);
  return std::stoll(file.substr(at + tag.size(), file.find('\r', at) - at - tag.size()));
}

// Every key of the tree in order, from the file.
inline void InOrder(const std::string& file, int64_t offset, std::vector<std::string>& out) {
  const TPageView p = PageAt(file, offset);
  for (int32_t k = 0; k <= p.Count; ++k) {
    if (p.Links[static_cast<size_t>(k)] != 0) InOrder(file, p.Links[static_cast<size_t>(k)], out);
    if (k < p.Count) out.push_back(p.Keys[static_cast<size_t>(k)]);
  }
}

// Every key record of the tree in order: key, Ref1 and DupCnt.
struct TRecView {
  std::string Key;
  int64_t Ref1;
  int32_t Dup;
};
inline void InOrderRecs(const std::string& file, int64_t offset, std::vector<TRecView>& out) {
  const TPageView p = PageAt(file, offset);
  for (int32_t k = 0; k <= p.Count; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (p.Links[i] != 0) InOrderRecs(file, p.Links[i], out);
    if (k < p.Count) out.push_back({p.Keys[i], p.Ref1[i], p.Dup[i]});
  }
}

// Overwrites bytes of a file in place.
inline void PatchFile(const std::string& path, int64_t offset, const void* bytes, size_t n) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes, n, offset), static_cast<ssize_t>(n));
  ::close(fd);
}
inline void PatchI32(const std::string& path, int64_t offset, int32_t v) { PatchFile(path, offset, &v, sizeof v); }
inline void PatchI64(const std::string& path, int64_t offset, int64_t v) { PatchFile(path, offset, &v, sizeof v); }

// Builds a closed index of the numbered keys first..last (Ref1 = the number,
// Ref2 = −number, Ref3 = 7).
inline void BuildNumbered(const std::string& path, int64_t first, int64_t last, int64_t step = 1) {
  TBTree tree;
  tree.Init(path, 0, 128, kTestBuffer);
  for (int64_t n = first; n <= last; n += step) {
    const std::string k = NumKey(n);
    tree.KeyAdd(k.data(), static_cast<int32_t>(k.size()), n, -n, 7);
  }
  tree.Close();
}

}  // namespace zavek::testing
