#include "services/ProgramIdentity.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "Common/system/FileInfoMain.h"
#include "Common/kernel/StrUtilsA.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/StrFormat.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"

#ifndef ZAVEK_VERSION_TEXT
#define ZAVEK_VERSION_TEXT "0.0.0.0"
#endif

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
[[gnu::section(".note.zavek.version"), gnu::used, gnu::aligned(4)]] const TVersionNote kVersionNote = {
    6, sizeof(ZAVEK_VERSION_TEXT), 1, "ZAVEK", ZAVEK_VERSION_TEXT};
static_assert(sizeof(ZAVEK_VERSION_TEXT) <= 32, "version text too long for its note");

template <class T>
bool ReadAt(std::string_view bytes, uint64_t offset, T& value) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return true;
}

// The description of the first version note of an ELF64 little-endian file;
// empty when there is none. Every offset is checked: the file is outside input.
std::string FindVersionNote(std::string_view elf) {
  if (elf.size() < 64 || elf.substr(0, 4) != "\x7f" "ELF" || elf[4] != 2 || elf[5] != 1) return {};
  uint64_t shoff = 0;
  uint16_t shentsize = 0, shnum = 0;
  if (!ReadAt(elf, 0x28, shoff) || !ReadAt(elf, 0x3A, shentsize) || !ReadAt(elf, 0x3C, shnum)) return {};
  if (shentsize < 64) return {};
  for (uint32_t i = 0; i < shnum; ++i) {
    const uint64_t sh = shoff + uint64_t{i} * shentsize;
    uint32_t type = 0;
    uint64_t offset = 0, size = 0;
    if (!ReadAt(elf, sh + 4, type) || !ReadAt(elf, sh + 0x18, offset) || !ReadAt(elf, sh + 0x20, size)) return {};
    if (type != 7 /* SHT_NOTE */ || offset > elf.size() || size > elf.size() - offset) continue;
    const std::string_view notes = elf.substr(offset, size);
    for (uint64_t at = 0; at + 12 <= notes.size();) {
      uint32_t namesz = 0, descsz = 0, ntype = 0;
      ReadAt(notes, at, namesz);
      ReadAt(notes, at + 4, descsz);
      ReadAt(notes, at + 8, ntype);
      const uint64_t name = at + 12, desc = name + ((uint64_t{namesz} + 3) & ~uint64_t{3});
      const uint64_t next = desc + ((uint64_t{descsz} + 3) & ~uint64_t{3});
      if (next > notes.size()) break;
      if (ntype == 1 && namesz == 6 && notes.substr(name, 6) == std::string_view("ZAVEK", 6)) {
        std::string text(notes.substr(desc, descsz));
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
  std::string bytes;
  try {
    if (!FileExists(fileName)) return {};
    bytes = ReadWholeFile(fileName);
  } catch (const std::exception&) {
    return {};
  }
  return ParseVersionText(FindVersionNote(bytes));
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
