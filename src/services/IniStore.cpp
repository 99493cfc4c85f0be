/*
 * Turns INI text into a list of lines and back, so that an edit touches single lines and the rest
 * goes out as it came in. Loading splits the text and classifies each line once; lookups then scan
 * that list for a section header and for a key below it. Reads and edits share these lookups, and
 * a flag records whether an edit changed anything until a save clears it. The functions at the end
 * choose the paths of the settings files.
 */
#include "services/IniStore.h"

#include <cstdlib>

#include "platform/AsciiCase.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/Path.h"

namespace zavek {

namespace {

constexpr size_t kNone = std::string::npos;

// The result is a view into the caller's characters and must not outlive them. A "\r" is dropped
// at the end only: a last line "a=1\r" without "\n" keeps it in Raw, yet its value reads as "1".
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

TIniStore::TLine TIniStore::Parse(std::string raw, std::string end) {
  TLine line;
  line.Raw = std::move(raw);
  line.End = std::move(end);
  const std::string_view l = TrimBlanks(line.Raw);
  // Comments and lines the store cannot read stay as they are; the lines
  // around them are read as ever.
  if (l.empty() || l.front() == ';') return line;
  if (l.front() == '[') {
    // Text after the first "]" is ignored for the name but stays in Raw. In "[Main]" close is 5,
    // so the name is the 4 characters from index 1.
    const size_t close = l.find(']');
    if (close == std::string_view::npos) return line;
    line.Kind = lkSection;
    line.Name = std::string(TrimBlanks(l.substr(1, close - 1)));
    return line;
  }
  // Searched in Raw, not in the trimmed view, because ValueAt must be an index into Raw. For
  // "Style = Windows" eq is 6 and ValueAt becomes 8.
  const size_t eq = line.Raw.find('=');
  if (eq == kNone) return line;
  const std::string_view key = TrimBlanks(std::string_view(line.Raw).substr(0, eq));
  if (key.empty()) return line;
  line.Kind = lkKey;
  line.Name = std::string(key);
  // The blanks after "=" belong to the layout of the line, not to the value.
  size_t value = eq + 1;
  while (value < line.Raw.size() && (line.Raw[value] == ' ' || line.Raw[value] == '\t')) ++value;
  line.ValueAt = value;
  return line;
}

TIniStore TIniStore::FromText(std::string_view text) {
  TIniStore ini;
  size_t at = 0;
  while (at < text.size()) {
    const size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) {
      ini.FLines.push_back(Parse(std::string(text.substr(at)), ""));
      break;
    }
    // The test lf > at keeps an empty line from looking at the character before its own start,
    // which for the first line would be outside the text.
    const bool cr = lf > at && text[lf - 1] == '\r';
    ini.FLines.push_back(Parse(std::string(text.substr(at, lf - at - (cr ? 1 : 0))), cr ? "\r\n" : "\n"));
    at = lf + 1;
  }
  return ini;
}

TIniStore TIniStore::Load(const std::string& path) {
  if (!IsExistingFile(path)) return {};
  return FromText(ReadWholeFile(path));
}

size_t TIniStore::FindSection(std::string_view section) const {
  for (size_t i = 0; i < FLines.size(); ++i)
    if (FLines[i].Kind == lkSection && AsciiSameText(FLines[i].Name, section)) return i;
  return kNone;
}

size_t TIniStore::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < FLines.size() && FLines[i].Kind != lkSection) ++i;
  return i;
}

size_t TIniStore::FindKey(size_t header, std::string_view key) const {
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i)
    if (FLines[i].Kind == lkKey && AsciiSameText(FLines[i].Name, key)) return i;
  return kNone;
}

const std::string& TIniStore::Newline() const {
  static const std::string kDefault = "\n";
  for (const TLine& l : FLines)
    if (!l.End.empty()) return l.End;
  return kDefault;
}

std::optional<std::string> TIniStore::Read(std::string_view section, std::string_view key) const {
  const size_t header = FindSection(section);
  if (header == kNone) return std::nullopt;
  const size_t at = FindKey(header, key);
  if (at == kNone) return std::nullopt;
  // A key with nothing after "=" gives an empty string, not nullopt, so callers can tell it from
  // an absent key.
  return std::string(TrimBlanks(std::string_view(FLines[at].Raw).substr(FLines[at].ValueAt)));
}

void TIniStore::Write(std::string_view section, std::string_view key, std::string_view value) {
  size_t header = FindSection(section);
  if (header != kNone) {
    if (const size_t at = FindKey(header, key); at != kNone) {
      TLine& line = FLines[at];
      // The part before ValueAt is kept, so ValueAt stays right for the new Raw. Blanks after the
      // old value go; writing an identical line leaves FModified alone.
      std::string raw = line.Raw.substr(0, line.ValueAt);
      raw += value;
      if (raw != line.Raw) {
        line.Raw = std::move(raw);
        FModified = true;
      }
      return;
    }
  }
  // A copy, since Newline may return a reference into FLines, which the insertions below can
  // reallocate.
  const std::string newline = Newline();
  // The line before an added one must end first.
  auto endLineBefore = [&](size_t at) {
    if (at > 0 && FLines[at - 1].End.empty()) FLines[at - 1].End = newline;
  };
  if (header == kNone) {
    endLineBefore(FLines.size());
    FLines.push_back(Parse("[" + std::string(section) + "]", newline));
    header = FLines.size() - 1;
  }
  // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, at goes from 3
  // to 2 and the key lands above the blank line.
  size_t at = SectionEnd(header);
  // After the section's last line that says something: the blank lines that
  // part it from the next section stay below the new key.
  while (at > header + 1 && TrimBlanks(FLines[at - 1].Raw).empty()) --at;
  endLineBefore(at);
  FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(at),
                Parse(std::string(key) + "=" + std::string(value), newline));
  FModified = true;
}

bool TIniStore::Erase(std::string_view section, std::string_view key) {
  const size_t header = FindSection(section);
  if (header == kNone) return false;
  bool erased = false;
  // Each removal shifts the later lines, so the key is searched anew; header stays valid because
  // only lines below it go.
  for (size_t at; (at = FindKey(header, key)) != kNone;) {
    FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(at));
    erased = true;
  }
  FModified |= erased;
  return erased;
}

std::vector<std::string> TIniStore::Sections() const {
  std::vector<std::string> names;
  for (const TLine& l : FLines)
    if (l.Kind == lkSection) names.push_back(l.Name);
  return names;
}

std::vector<std::string> TIniStore::Keys(std::string_view section) const {
  std::vector<std::string> names;
  const size_t header = FindSection(section);
  if (header == kNone) return names;
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i)
    if (FLines[i].Kind == lkKey) names.push_back(FLines[i].Name);
  return names;
}

std::string TIniStore::Text() const {
  std::string text;
  for (const TLine& l : FLines) {
    text += l.Raw;
    text += l.End;
  }
  return text;
}

void TIniStore::Save(const std::string& path) {
  WriteFileAtomic(path, Text());
  // Reached only after the write returns; if it raises, the store still counts as modified.
  FModified = false;
}

std::string FindZavekIni(const std::string& ProgramFolder) {
  std::vector<std::string> names;
  if (!Files().List(ProgramFolder, names)) return {};
  for (const std::string& name : names) {
    const std::string path = JoinPath(ProgramFolder, name);
    // The kind is checked too, so a folder of that name is passed over.
    if (AsciiSameText(name, "zavek.ini") && FilesKindOf(path) == TFileKind::File) return path;
  }
  return {};
}

std::string ProgramSettingsPath(const std::string& ProgramFolder) {
  std::string found = FindZavekIni(ProgramFolder);
  if (!found.empty()) return found;
  return JoinPath(ProgramFolder, "zavek.ini");
}

std::string UserSettingsPath() {
  std::string base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to "/", giving a base of "/.config".
    base = JoinPath(home && home[0] ? home : "/", ".config");
  }
  return JoinPath(JoinPath(base, "ZAVEK"), "ZAVEK.conf");
}

}  // namespace zavek
