#include "services/ProgramIdentity.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Common/system/FileInfoMain.h"
#include "Common/kernel/StrUtilsA.h"
#include "platform/ByteStream.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"

namespace zavek {
namespace {

// The version note of every binary that links the services: an ELF note
// (owner "ZAVEK", type 1) whose description is the dotted version text.
struct TVersionNote {
  uint32_t NameSize;
  uint32_t DescSize;
  uint32_t Type;
  char Name[8];
  char Desc[32];
};
static_assert(sizeof(kProgramVersionText) <= sizeof(TVersionNote::Desc), "version text too long for its note");

constexpr TVersionNote MakeVersionNote() {
  TVersionNote note{6, sizeof(kProgramVersionText), 1, "ZAVEK", {}};
  for (size_t i = 0; i < sizeof(kProgramVersionText); ++i) note.Desc[i] = kProgramVersionText[i];
  return note;
}
[[gnu::section(".note.zavek.version"), gnu::used, gnu::aligned(4)]] constinit const TVersionNote kVersionNote =
    MakeVersionNote();

template <class T>
bool ReadAt(std::string_view bytes, uint64_t offset, T& value) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return true;
}

// Reads pieces of a file by position. Only the header, the section table and
// the note sections of an executable are read: the program reads its own
// version at every start, and its file may be hundreds of megabytes.
class TPieceReader {
 public:
  explicit TPieceReader(TByteStream& stream) : FStream(stream), FSize(static_cast<uint64_t>(stream.Size())) {}
  // The size bytes at offset; false when they do not lie within the file.
  bool Read(uint64_t offset, uint64_t size, std::string& out) {
    if (offset > FSize || size > FSize - offset) return false;
    out.resize(size);
    FStream.Seek(static_cast<int64_t>(offset), TSeekOrigin::soBeginning);
    FStream.ReadExact(out.data(), size);
    return true;
  }

 private:
  TByteStream& FStream;
  uint64_t FSize;
};

// The description of the first version note of an ELF64 little-endian file;
// empty when there is none. Every offset is checked: the file is outside input.
std::string FindVersionNote(TPieceReader& file) {
  std::string header, sh, notes;
  if (!file.Read(0, 64, header)) return {};
  const std::string_view elf = header;
  if (elf.substr(0, 4) != "\x7f" "ELF" || elf[4] != 2 || elf[5] != 1) return {};
  uint64_t shoff = 0;
  uint16_t shentsize = 0, shnum = 0;
  if (!ReadAt(elf, 0x28, shoff) || !ReadAt(elf, 0x3A, shentsize) || !ReadAt(elf, 0x3C, shnum)) return {};
  if (shentsize < 64) return {};
  for (uint32_t i = 0; i < shnum; ++i) {
    uint32_t type = 0;
    uint64_t offset = 0, size = 0;
    if (!file.Read(shoff + uint64_t{i} * shentsize, 0x28, sh) || !ReadAt(std::string_view(sh), 4, type) ||
        !ReadAt(std::string_view(sh), 0x18, offset) || !ReadAt(std::string_view(sh), 0x20, size))
      return {};
    if (type != 7 /* SHT_NOTE */ || !file.Read(offset, size, notes)) continue;
    const std::string_view view = notes;
    for (uint64_t at = 0; at + 12 <= view.size();) {
      uint32_t namesz = 0, descsz = 0, ntype = 0;
      ReadAt(view, at, namesz);
      ReadAt(view, at + 4, descsz);
      ReadAt(view, at + 8, ntype);
      const uint64_t name = at + 12, desc = name + ((uint64_t{namesz} + 3) & ~uint64_t{3});
      const uint64_t next = desc + ((uint64_t{descsz} + 3) & ~uint64_t{3});
      if (next > view.size()) break;
      if (ntype == 1 && namesz == 6 && view.substr(name, 6) == std::string_view("ZAVEK", 6)) {
        std::string text(view.substr(desc, descsz));
        text.resize(std::strlen(text.c_str()));
        return text;
      }
      at = next;
    }
  }
  return {};
}

TVersion ParseVersionText(const std::string& text) {
  TVersion v;
  if (text.empty()) return v;
  std::string* parts[] = {&v.VMaj, &v.VMin, &v.VRls};
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t dot = text.find('.', start);
    const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (i < 3) {
      *parts[i] = part;
    } else {
      int32_t build = 0;
      if (!TryStrToIntA(part, build)) throw EConvertError(StrFormat("'%s' is not a valid integer value", part.c_str()));
      v.VBld = StrFormat("%.4d", build);
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return v;
}

}  // namespace

TVersion GetFileVersionInfoParts(const std::string& fileName) {
  std::string note;
  try {
    if (!FileExists(fileName)) return {};
    TFileByteStream stream(fileName, TFileOpenMode::fmOpenRead);
    TPieceReader file(stream);
    note = FindVersionNote(file);
  } catch (const std::exception&) {
    return {};
  }
  return ParseVersionText(note);
}

std::string VersionToString(const TVersion& v) {
  return StrFormat("%s.%s.%s.%s", v.VMaj.c_str(), v.VMin.c_str(), v.VRls.c_str(), v.VBld.c_str());
}

int CompareVersions(const TVersion& a, const TVersion& b) {
  const std::string* pa[] = {&a.VMaj, &a.VMin, &a.VRls, &a.VBld};
  const std::string* pb[] = {&b.VMaj, &b.VMin, &b.VRls, &b.VBld};
  for (int i = 0; i < 4; ++i) {
    const int c = pa[i]->compare(*pb[i]);  // bytes compared as unsigned: ordinal order
    if (c != 0) return c > 0 ? 1 : -1;
  }
  return 0;
}

TVersion InitProgramVersion() {
  (void)kVersionNote;
  TVersion v = GetFileVersionInfoParts("/proc/self/exe");
  if (v.VMaj.empty()) v = ParseVersionText(kVersionNote.Desc);
  SetProgramVersionText(VersionToString(v));
  return v;
}

TVersion ProgramVersion() { return ParseVersionText(ProgramVersionText()); }

std::string GetProgramTitle(int flags) {
  static const char* const kFull[] = {"Кальвента (Режим ПЛ).", "Кальвента (Режим ОЛМ).", "Кальвента (Режим ТОРВ)."};
  static const char* const kShort[] = {"ЗаВеК ПЛ.", "ЗаВеК ОЛМ.", "ЗаВеК ТОРВ."};
  const int mode = GetAppParams().AppMode();
  std::string title;
  auto add = [&title](const std::string& part) { title += (title.empty() ? "" : " ") + part; };
  if (flags & 1) add(kFull[mode]);
  if (flags & 2) add(kShort[mode]);
  if (flags & 4) add("Версия " + ProgramVersionText() + " " + GetPlatformName());
  return title;
}

}  // namespace zavek
