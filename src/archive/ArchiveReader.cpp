#include "archive/ArchiveReader.h"

#include <archive.h>
#include <archive_entry.h>

#include "platform/Cp1251.h"
#include "platform/FileHandle.h"
#include "platform/StrFormat.h"
#include "platform/ThreadLocale.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

// The library turns stored names into the character set of the calling
// thread's locale. Names are wanted in UTF-8 whatever locale the process runs
// in, so every call that reads names runs under a UTF-8 locale of the thread
// alone.
using TUtf8NamesScope = TUtf8ThreadLocale;

constexpr size_t kBlockSize = 64 * 1024;

// Whether the bytes at the start of the input are those every stream of that
// packing begins with; the descriptor's position is left alone.
bool StartsWith(int fd, std::string_view bytes, std::string_view magic) {
  if (fd < 0) return bytes.substr(0, magic.size()) == magic;
  char head[8] = {};
  return ReadHandleAt(fd, head, magic.size(), 0) == magic.size() &&
         std::string_view(head, magic.size()) == magic;
}

// The name as it may be shown: every byte that does not belong to a valid
// UTF-8 sequence becomes '?'. Valid tells whether there was none.
std::string ShownUtf8(const std::string& name, bool& valid) {
  std::string shown;
  valid = true;
  for (size_t i = 0; i < name.size();) {
    char32_t cp = 0;
    const size_t n = DecodeUtf8(name.data() + i, name.size() - i, cp);
    // A malformed byte decodes alone as U+FFFD; a real U+FFFD takes three.
    if (cp == 0xFFFD && n == 1) {
      valid = false;
      shown += '?';
    } else {
      shown.append(name, i, n);
    }
    i += n;
  }
  return shown;
}

}  // namespace

TArchiveReader::TArchiveReader(TArchiveKind kind, int fd, const std::string& shownName)
    : FKind(kind), FShownName(shownName) {
  Open(fd, {});
}

TArchiveReader::TArchiveReader(TArchiveKind kind, std::string_view bytes, const std::string& shownName)
    : FKind(kind), FShownName(shownName) {
  Open(-1, bytes);
}

TArchiveReader::~TArchiveReader() {
  if (FArchive) archive_read_free(FArchive);
}

void TArchiveReader::Refuse(const char* why) const {
  // A compressed tar is known by its name to be one: bytes that do not read
  // as one are a damaged archive, and the reason is what the user can act on.
  if (CompressedTar())
    throw EArchiveDamaged(StrFormat("Архивный файл \"%s\" повреждён: %s", FShownName.c_str(),
                                    why && *why ? why : "не читается как сжатый tar"));
  if (why) throw EArchiveException(StrFormat("Не поддерживаемй архив \"%s\": %s", FShownName.c_str(), why));
  throw EArchiveException(StrFormat("Не поддерживаемй архив \"%s\"", FShownName.c_str()));
}

void TArchiveReader::Open(int fd, std::string_view bytes) {
  try {
    OpenArchive(fd, bytes);
  } catch (...) {
    // A refused archive leaves no reader whose destructor would free it.
    if (FArchive) archive_read_free(FArchive);
    FArchive = nullptr;
    throw;
  }
}

void TArchiveReader::OpenArchive(int fd, std::string_view bytes) {
  TUtf8NamesScope names;
  FArchive = archive_read_new();
  if (!FArchive) throw std::bad_alloc();
  switch (FKind) {
    case TArchiveKind::Zip:
      // The central directory, not the local headers a stream reader trusts.
      archive_read_support_format_zip_seekable(FArchive);
      // Names without the UTF-8 flag were written by DOS-era Russian tools.
      archive_read_set_format_option(FArchive, "zip", "hdrcharset", "CP866");
      break;
    case TArchiveKind::SevenZip:
      archive_read_support_format_7zip(FArchive);
      break;
    case TArchiveKind::Rar:
      archive_read_support_format_rar(FArchive);
      archive_read_support_format_rar5(FArchive);
      break;
    case TArchiveKind::Tar:
      archive_read_support_format_tar(FArchive);
      break;
    case TArchiveKind::GzStream:
      archive_read_support_filter_gzip(FArchive);
      archive_read_support_format_raw(FArchive);
      break;
    case TArchiveKind::XzStream:
      archive_read_support_filter_xz(FArchive);
      archive_read_support_format_raw(FArchive);
      break;
    case TArchiveKind::TarGz:
      archive_read_support_filter_gzip(FArchive);
      archive_read_support_format_tar(FArchive);
      break;
    case TArchiveKind::TarXz:
      archive_read_support_filter_xz(FArchive);
      archive_read_support_format_tar(FArchive);
      break;
  }
  // The library would only say it knows no such archive.
  if (FKind == TArchiveKind::TarGz && !StartsWith(fd, bytes, std::string_view("\x1f\x8b", 2))) Refuse("не сжат gzip");
  if (FKind == TArchiveKind::TarXz && !StartsWith(fd, bytes, std::string_view("\xfd" "7zXZ\0", 6))) Refuse("не сжат xz");
  int rc = fd >= 0 ? archive_read_open_fd(FArchive, fd, kBlockSize)
                   : archive_read_open_memory(FArchive, bytes.data(), bytes.size());
  if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) Refuse(CompressedTar() ? archive_error_string(FArchive) : nullptr);
  // A raw stream takes any bytes, and the library reads a plain tar through
  // any filter: only the expected packing makes it ours.
  const bool gz = FKind == TArchiveKind::GzStream || FKind == TArchiveKind::TarGz;
  const bool xz = FKind == TArchiveKind::XzStream || FKind == TArchiveKind::TarXz;
  if (gz && archive_filter_code(FArchive, 0) != ARCHIVE_FILTER_GZIP) Refuse(CompressedTar() ? "не сжат gzip" : nullptr);
  if (xz && archive_filter_code(FArchive, 0) != ARCHIVE_FILTER_XZ) Refuse(CompressedTar() ? "не сжат xz" : nullptr);
}

bool TArchiveReader::Next(TArchiveMember& member) {
  TUtf8NamesScope names;
  struct archive_entry* entry = nullptr;
  int rc = archive_read_next_header(FArchive, &entry);
  if (rc == ARCHIVE_EOF) return false;
  if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
    const char* why = archive_error_string(FArchive);
    Refuse(why ? why : "damaged directory");
  }
  member = {};
  bool stream = FKind == TArchiveKind::GzStream || FKind == TArchiveKind::XzStream;
  if (!stream) {
    // The stream reader calls every stream "data"; that is no stored name.
    const char* name = archive_entry_pathname_utf8(entry);
    if (!name) name = archive_entry_pathname(entry);
    if (name) member.Name = name;
  }
  // The library hands over the stored bytes of a name it could not read as
  // UTF-8 (a pax "path" record in some other code, a tar written on another
  // system); no other part of the program could read such a name, so the
  // archive is refused.
  bool valid = true;
  const std::string shown = ShownUtf8(member.Name, valid);
  if (!valid)
    throw EArchiveException(StrFormat("Не поддерживаемй архив \"%s\": имя \"%s\" не в кодировке UTF-8",
                                      FShownName.c_str(), shown.c_str()));
  for (char& c : member.Name)
    if (c == '\\') c = '/';
  while (member.Name.size() > 1 && member.Name.back() == '/') member.Name.pop_back();
  member.Sparse = archive_entry_sparse_count(entry) > 0;
  member.HasSize = archive_entry_size_is_set(entry) && !stream;
  member.Size = member.HasSize ? archive_entry_size(entry) : 0;
  if (member.Size < 0) member.Size = 0, member.HasSize = false;
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
      member.Kind = archive_entry_hardlink(entry) ? TMemberKind::Other : TMemberKind::File;
      break;
    case AE_IFDIR:
      member.Kind = TMemberKind::Folder;
      break;
    default:
      member.Kind = TMemberKind::Other;
      break;
  }
  return true;
}

size_t TArchiveReader::Read(char* buffer, size_t size) {
  la_ssize_t n = archive_read_data(FArchive, buffer, size);
  if (n < 0) {
    const char* why = archive_error_string(FArchive);
    throw EArchiveException(why ? why : "damaged data");
  }
  return static_cast<size_t>(n);
}

bool TArchiveReader::ReadBlock(const char*& data, size_t& size, int64_t& offset) {
  const void* block = nullptr;
  la_int64_t at = 0;
  int rc = archive_read_data_block(FArchive, &block, &size, &at);
  if (rc == ARCHIVE_EOF) return false;
  if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
    const char* why = archive_error_string(FArchive);
    throw EArchiveException(why ? why : "damaged data");
  }
  data = static_cast<const char*>(block);
  offset = at;
  return true;
}

}  // namespace zavek
