#pragma once
// A seekable byte stream over a file or over memory: the one stream interface
// the persistence code reads and writes through.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TByteStream {
 public:
  virtual ~TByteStream() = default;
  // Reads up to n bytes; returns how many were read (0 at the end).
  virtual size_t Read(void* buf, size_t n) = 0;
  // Writes all n bytes or raises EStreamError.
  virtual void Write(const void* buf, size_t n) = 0;
  // Returns the new position; a position before the start raises EStreamError.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size() = 0;
  virtual void SetSize(int64_t size) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  // Reads exactly n bytes or raises EStreamError: stored sizes are never
  // trusted beyond the stream's end.
  void ReadExact(void* buf, size_t n);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
};

class TMemoryByteStream final : public TByteStream {
 public:
  TMemoryByteStream() = default;
  explicit TMemoryByteStream(std::string_view bytes) : FData(bytes.begin(), bytes.end()) {}

  size_t Read(void* buf, size_t n) override;
  void Write(const void* buf, size_t n) override;
  using TByteStream::Write;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t size) override;

  const std::vector<char>& Data() const { return FData; }
  std::string_view View() const { return {FData.data(), FData.size()}; }

 private:
  std::vector<char> FData;
  size_t FPos = 0;
};

enum class TFileOpenMode { fmOpenRead, fmOpenReadWrite, fmCreate };

class TFileByteStream final : public TByteStream {
 public:
  TFileByteStream(const std::string& path, TFileOpenMode mode);
  // Creates a file under a name that must not exist yet, in one exclusive
  // step: nullptr when the name is taken, so that two writers racing for one
  // name never share the file; any other failure raises.
  static std::unique_ptr<TFileByteStream> CreateNew(const std::string& path);
  ~TFileByteStream() override;
  TFileByteStream(const TFileByteStream&) = delete;
  TFileByteStream& operator=(const TFileByteStream&) = delete;

  size_t Read(void* buf, size_t n) override;
  void Write(const void* buf, size_t n) override;
  using TByteStream::Write;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override;
  void SetSize(int64_t size) override;
  const std::string& Path() const { return FPath; }
  // Closes the file and says so when the system reports a write it had
  // deferred as failed; the destructor closes quietly after a failure.
  void Close();
  // Reads up to n bytes at offset without moving the position; several
  // threads may read so at once. Returns how many were read (fewer only at
  // the end of the file).
  size_t ReadAt(void* buf, size_t n, int64_t offset) const;

 private:
  TFileByteStream(std::string path, int fd) : FPath(std::move(path)), FFd(fd) {}

  std::string FPath;
  int FFd = -1;
};

}  // namespace zavek
