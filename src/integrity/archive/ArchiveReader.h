#pragma once
// The one place that talks to the archive library: opens an archive of a
// known kind, walks its members in order and reads the data of the current
// member block by block. Names come out as UTF-8 with "/" between folders;
// a member whose name is not UTF-8 makes the archive refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct archive;

namespace zavek {

// What the reader expects the bytes to be. A gz or xz stream is one member
// without a name (the stream itself), whatever it packs.
enum class TArchiveKind { Zip, SevenZip, Rar, Tar, GzStream, XzStream };

enum class TMemberKind { File, Folder, Other };

struct TArchiveMember {
  std::string Name;  // empty when the archive stores none
  int64_t Size = 0;
  bool HasSize = false;
  TMemberKind Kind = TMemberKind::File;
};

class TArchiveReader {
 public:
  // Reads the open file (not owned; it stays open while the reader lives) or
  // the bytes (which must outlive the reader). Bytes that are not of the kind
  // raise EArchiveException "Не поддерживаемй архив "<shownName>"".
  TArchiveReader(TArchiveKind kind, int fd, const std::string& shownName);
  TArchiveReader(TArchiveKind kind, std::string_view bytes, const std::string& shownName);
  ~TArchiveReader();
  TArchiveReader(const TArchiveReader&) = delete;
  TArchiveReader& operator=(const TArchiveReader&) = delete;

  // The next member; false after the last. A damaged directory, and a name
  // that is not valid UTF-8, raise EArchiveException.
  bool Next(TArchiveMember& member);
  // Up to size bytes of the current member's data; 0 at its end. Damaged
  // data raises EArchiveException with the library's text.
  size_t Read(char* buffer, size_t size);

 private:
  void Open(int fd, std::string_view bytes);
  void OpenArchive(int fd, std::string_view bytes);
  [[noreturn]] void Refuse() const;

  TArchiveKind FKind;
  std::string FShownName;
  struct archive* FArchive = nullptr;
};

}  // namespace zavek
