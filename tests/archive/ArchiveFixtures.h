#pragma once
// Archives made by the tests: the archive library's writer for the ordinary
// kinds, and a hand-laid zip for what the writer will not produce (names in
// code page 866, a listed size smaller than the data).
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileIO.h"

namespace zavek::test {

struct TMemberSpec {
  TMemberSpec(std::string name, std::string data = {}, int type = AE_IFREG, std::string linkTarget = {},
              bool hard = false)
      : Name(std::move(name)), Data(std::move(data)), Type(type), LinkTarget(std::move(linkTarget)), Hard(hard) {}
  std::string Name;
  std::string Data;
  int Type = AE_IFREG;
  std::string LinkTarget;  // symbolic or hard link target
  bool Hard = false;
};

enum class TWriteKind { Tar, Zip, SevenZip, GzStream, XzStream, TarGz };

inline void WriteArchive(const std::string& path, TWriteKind kind, const std::vector<TMemberSpec>& members) {
  struct archive* a = archive_write_new();
  switch (kind) {
    case TWriteKind::Tar: archive_write_set_format_pax_restricted(a); break;
    case TWriteKind::Zip: archive_write_set_format_zip(a); break;
    case TWriteKind::SevenZip: archive_write_set_format_7zip(a); break;
    case TWriteKind::GzStream:
      archive_write_set_format_raw(a);
      archive_write_add_filter_gzip(a);
      break;
    case TWriteKind::XzStream:
      archive_write_set_format_raw(a);
      archive_write_add_filter_xz(a);
      break;
    case TWriteKind::TarGz:
      archive_write_set_format_pax_restricted(a);
      archive_write_add_filter_gzip(a);
      break;
  }
  if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK)
    throw std::runtime_error(archive_error_string(a));
  for (const TMemberSpec& m : members) {
    struct archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.Name.c_str());
    archive_entry_set_filetype(e, m.Type);
    archive_entry_set_perm(e, m.Type == AE_IFDIR ? 0755 : 0644);
    if (m.Hard) archive_entry_set_hardlink(e, m.LinkTarget.c_str());
    else if (!m.LinkTarget.empty()) archive_entry_set_symlink(e, m.LinkTarget.c_str());
    if (m.Type == AE_IFREG && !m.Hard) archive_entry_set_size(e, static_cast<la_int64_t>(m.Data.size()));
    if (archive_write_header(a, e) != ARCHIVE_OK) throw std::runtime_error(archive_error_string(a));
    if (!m.Data.empty() && archive_write_data(a, m.Data.data(), m.Data.size()) < 0)
      throw std::runtime_error(archive_error_string(a));
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

// One stored member of a hand-laid zip: the name's own bytes, the general
// purpose flags (0x800: the name is UTF-8) and the size the directory lists.
struct TRawZipMember {
  std::string Name;
  std::string Data;
  uint16_t Flags = 0;
  int64_t ListedSize = -1;  // -1: the data's size
};

inline uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void WriteRawZip(const std::string& path, const std::vector<TRawZipMember>& members) {
  std::string out, central;
  auto put16 = [](std::string& s, uint32_t v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); };
  auto put32 = [&](std::string& s, uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); };
  for (const TRawZipMember& m : members) {
    uint32_t offset = static_cast<uint32_t>(out.size());
    uint32_t crc = Crc32(m.Data);
    uint32_t packed = static_cast<uint32_t>(m.Data.size());
    uint32_t listed = m.ListedSize < 0 ? packed : static_cast<uint32_t>(m.ListedSize);
    put32(out, 0x04034b50), put16(out, 20), put16(out, m.Flags), put16(out, 0), put32(out, 0), put32(out, crc);
    put32(out, packed), put32(out, listed), put16(out, m.Name.size()), put16(out, 0);
    out += m.Name + m.Data;
    put32(central, 0x02014b50), put16(central, 20), put16(central, 20), put16(central, m.Flags), put16(central, 0);
    put32(central, 0), put32(central, crc), put32(central, packed), put32(central, listed);
    put16(central, m.Name.size()), put16(central, 0), put16(central, 0), put16(central, 0), put16(central, 0);
    put32(central, 0), put32(central, offset);
    central += m.Name;
  }
  uint32_t centralAt = static_cast<uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50), put16(out, 0), put16(out, 0), put16(out, members.size()), put16(out, members.size());
  put32(out, central.size()), put32(out, centralAt), put16(out, 0);
  WriteFileAtomic(path, out);
}

// One 512-byte ustar header, laid by hand so that it may say anything.
inline std::string TarHeader(const std::string& name, char type, uint64_t size) {
  std::string h(512, '\0');
  auto field = [&h](size_t at, size_t len, const std::string& text) { h.replace(at, std::min(len, text.size()), text.substr(0, len)); };
  auto octal = [](uint64_t v, int digits) {
    std::string s(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0 && v; --i, v >>= 3) s[static_cast<size_t>(i)] = static_cast<char>('0' + (v & 7));
    return s;
  };
  field(0, 100, name);
  field(100, 8, octal(0644, 7));
  field(108, 8, octal(0, 7));
  field(116, 8, octal(0, 7));
  field(124, 12, octal(size, 11));
  field(136, 12, octal(0, 11));
  h[156] = type;
  field(257, 6, std::string("ustar\0", 6));
  field(263, 2, "00");
  h.replace(148, 8, 8, ' ');
  unsigned sum = 0;
  for (unsigned char c : h) sum += c;
  field(148, 8, octal(sum, 6) + std::string("\0 ", 2));
  return h;
}

// A gzip-compressed tar of one member whose header lists ListedSize bytes
// while the stream holds only DataSize zeros of it: a bomb as large as it
// claims, made in no time (its data ends early, which only a reader that
// gets past the header notices).
inline void WriteTarGzBomb(const std::string& path, const std::string& name, uint64_t listedSize, size_t dataSize) {
  const std::string tar = TarHeader(name, '0', listedSize) + std::string(dataSize, '\0');
  WriteArchive(path, TWriteKind::GzStream, {{"data", tar}});
}

// The bytes packed as one gzip member.
inline std::string GzipBytes(const std::string& bytes) {
  struct archive* a = archive_write_new();
  archive_write_set_format_raw(a);
  archive_write_add_filter_gzip(a);
  archive_write_set_bytes_per_block(a, 0);
  std::string out(bytes.size() + 4096, '\0');
  size_t used = 0;
  if (archive_write_open_memory(a, out.data(), out.size(), &used) != ARCHIVE_OK)
    throw std::runtime_error(archive_error_string(a));
  struct archive_entry* e = archive_entry_new();
  archive_entry_set_pathname(e, "data");
  archive_entry_set_filetype(e, AE_IFREG);
  if (archive_write_header(a, e) != ARCHIVE_OK || archive_write_data(a, bytes.data(), bytes.size()) < 0)
    throw std::runtime_error(archive_error_string(a));
  archive_entry_free(e);
  archive_write_close(a);
  archive_write_free(a);
  out.resize(used);
  return out;
}

// A gzip-compressed tar of one member of Mib mebibytes of zeros that the
// stream really holds, every byte of it: gzip members laid one after another
// read as one stream, so one packed mebibyte of zeros repeated makes a bomb
// about a thousand times larger unpacked than packed, in no time.
inline void WriteWholeTarGzBomb(const std::string& path, const std::string& name, uint64_t mib) {
  const std::string mebibyte = GzipBytes(std::string(1 << 20, '\0'));
  std::string out = GzipBytes(TarHeader(name, '0', mib << 20));
  out.reserve(out.size() + mib * mebibyte.size() + 64);
  for (uint64_t i = 0; i < mib; ++i) out += mebibyte;
  out += GzipBytes(std::string(1024, '\0'));  // the tar's end
  WriteFileAtomic(path, out);
}

// A tar of one file whose name comes from a pax extended header's "path"
// record, laid by hand so that the record may hold any bytes; the plain
// header names the file PlainName.
inline void WritePaxPathTar(const std::string& path, const std::string& paxPath, const std::string& plainName,
                            const std::string& data) {
  auto padded = [](std::string s) { return s.append((512 - s.size() % 512) % 512, '\0'); };
  // A record is "<length> path=<bytes>\n", the length counting itself.
  const std::string body = " path=" + paxPath + "\n";
  size_t len = body.size() + 1;
  while (std::to_string(len).size() + body.size() != len) ++len;
  const std::string record = std::to_string(len) + body;
  std::string out = TarHeader("PaxHeader/f", 'x', record.size()) + padded(record);
  out += TarHeader(plainName, '0', data.size()) + padded(data);
  out += std::string(1024, '\0');
  WriteFileAtomic(path, out);
}

}  // namespace zavek::test
