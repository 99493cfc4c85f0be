#include "archive/ShellZip.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/ByteStream.h"
#include "platform/Exception.h"
#include "platform/FileHandle.h"
#include "platform/FileIO.h"
#include "platform/MessageQueue.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "platform/SystemError.h"

namespace zavek {

namespace {

constexpr size_t kBlock = 1 << 20;

struct TArchiveWriter {
  struct archive* A = archive_write_new();
  ~TArchiveWriter() { archive_write_free(A); }
  [[noreturn]] void Fail() const {
    const char* text = archive_error_string(A);
    throw Exception(text ? text : "Сбой упаковки архива");
  }
};

void AddEntry(TArchiveWriter& w, const std::string& source, std::vector<char>& buffer) {
  std::unique_ptr<TReadOnlyFile> in;
  try {
    in = std::make_unique<TReadOnlyFile>(source);
  } catch (const ESystemError& e) {
    throw Exception(StrFormat("%s: %s", source.c_str(), e.what()));
  }
  if (!in->IsPlainFile()) throw Exception(StrFormat("%s: это не файл", source.c_str()));
  std::unique_ptr<struct archive_entry, void (*)(struct archive_entry*)> e(archive_entry_new(), archive_entry_free);
  archive_entry_set_pathname_utf8(e.get(), ExtractFileName(source).c_str());
  archive_entry_set_filetype(e.get(), AE_IFREG);
  archive_entry_set_perm(e.get(), 0644);
  archive_entry_set_mtime(e.get(), in->Modified(), 0);
  // The size before the header: the writer chooses the 64-bit zip extensions
  // from it.
  archive_entry_set_size(e.get(), in->Size());
  if (archive_write_header(w.A, e.get()) < ARCHIVE_WARN) w.Fail();
  int64_t left = in->Size();
  while (left > 0) {
    size_t got = 0;
    try {
      got = in->Read(buffer.data(), buffer.size());
    } catch (const ESystemError& failure) {
      throw Exception(StrFormat("%s: %s", source.c_str(), failure.what()));
    }
    if (got == 0) throw Exception(StrFormat("%s: файл изменился во время упаковки", source.c_str()));
    const int64_t chunk = std::min<int64_t>(static_cast<int64_t>(got), left);
    if (archive_write_data(w.A, buffer.data(), static_cast<size_t>(chunk)) < 0) w.Fail();
    left -= chunk;
  }
  if (archive_write_finish_entry(w.A) < ARCHIVE_WARN) w.Fail();
}

void Notify(TMessageQueue* handle, TMessage message) {
  if (handle) (void)handle->Send(std::move(message));
}

}  // namespace

void TShellZip::Pack(const std::vector<std::string>& Files, const std::string& Destination) {
  // Written beside the destination and put in its place only whole; a
  // failure leaves no part of it behind. It outlives the writer, which may
  // still flush into it when it is freed.
  std::unique_ptr<TAtomicFile> out;
  TArchiveWriter w;
  if (archive_write_set_format_filter_by_ext(w.A, Destination.c_str()) != ARCHIVE_OK)
    throw Exception(StrFormat("Формат архива \"%s\" не поддерживается", Destination.c_str()));
  // The zip writer's level is zlib's default: the carriers' zips are read by
  // other programs. Output goes out in large blocks, the last one unpadded.
  archive_write_set_bytes_per_block(w.A, static_cast<int>(kBlock));
  archive_write_set_bytes_in_last_block(w.A, 1);
  try {
    out = std::make_unique<TAtomicFile>(Destination);
  } catch (const EStreamError& e) {
    throw Exception(StrFormat("%s: %s", Destination.c_str(), e.what()));
  }
  if (archive_write_open_fd(w.A, out->Handle()) != ARCHIVE_OK) w.Fail();
  std::vector<char> buffer(kBlock);
  for (const std::string& f : Files) AddEntry(w, f, buffer);
  if (archive_write_close(w.A) != ARCHIVE_OK) w.Fail();
  try {
    out->Commit();
  } catch (const EStreamError& e) {
    throw Exception(StrFormat("%s: %s", Destination.c_str(), e.what()));
  }
}

void TShellZip::Compress(const std::string& dstFileNamePath) { Pack(fListToArc, dstFileNamePath); }

void TShellZip::Zip(const std::string& srcFileNamePath, const std::string& dstFileNamePath, int64_t) {
  Pack({srcFileNamePath}, dstFileNamePath);
}

void TShellZip::BeginProgress(int64_t MaxValue) { Notify(fHandle, TMessage(kZipProgressBegin, MaxValue)); }
void TShellZip::EndProgress() { Notify(fHandle, TMessage(kZipProgressEnd)); }

}  // namespace zavek
