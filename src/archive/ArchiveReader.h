#pragma once
// The one place that talks to the archive library: opens an archive of a
// known kind, walks its members in order and reads the data of the current
// member block by block. Names come out as UTF-8 with "/" between folders;
// a member whose name is not UTF-8 makes the archive refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vocabulary/Exceptions.h"

struct archive;

namespace zavek {

// What the reader expects the bytes to be. A gz or xz stream is one member
// without a name (the stream itself), whatever it packs; TarGz and TarXz read
// the tar inside such a stream member by member, unpacking nothing else.
enum class TArchiveKind { Zip, SevenZip, Rar, Tar, GzStream, XzStream, TarGz, TarXz };

enum class TMemberKind { File, Folder, Other };

struct TArchiveMember {
  std::string Name;  // empty when the archive stores none
  int64_t Size = 0;
  bool HasSize = false;
  TMemberKind Kind = TMemberKind::File;
  bool Sparse = false;  // stored with holes: Size counts them, the data does not
};

// Bytes of a compressed tar that cannot be read as one: the text names the
// archive and gives the library's reason.
class EArchiveDamaged : public EArchiveException {
 public:
  using EArchiveException::EArchiveException;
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
  // The next stretch of the current member's data and where in the member it
  // lies; false at its end. The holes of a sparse member are skipped, not
  // handed over as zeros. Damaged data raises as Read does.
  bool ReadBlock(const char*& data, size_t& size, int64_t& offset);

 private:
  void Open(int fd, std::string_view bytes);
  void OpenArchive(int fd, std::string_view bytes);
  [[noreturn]] void Refuse(const char* why = nullptr) const;
  bool CompressedTar() const { return FKind == TArchiveKind::TarGz || FKind == TArchiveKind::TarXz; }

  TArchiveKind FKind;
  std::string FShownName;
  struct archive* FArchive = nullptr;
};

}  // namespace zavek
