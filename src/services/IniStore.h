#pragma once
// The program's settings files, read and written by our own store: the form
// settings "zavek.ini" in the program folder and the user's settings file
// (UserSettingsPath). The store keeps every line it is not asked to change
// byte for byte: unknown sections and keys, comments, lines it cannot read,
// the letter case of names and the file's own line ends. A value is kept as
// written, escapes and all: "LoggerFieldDelim=\1\2\3" stays exactly that
// through any save (a general settings library would re-escape its "\").
//
//   TIniStore ini = TIniStore::Load(path);          // a missing file: empty
//   auto style = ini.Read("TuwMainWindow4", "Style");  // std::optional
//   ini.Write("TuwMainWindow4", "Style", "Windows");
//   ini.Save(path);                                 // temporary sibling, renamed
//
// Names compare without ASCII letter case; the first section of a name and
// the first line of a key in it count, as the program has always read them.
// Values are bytes: the caller converts them (windows-1251 in "zavek.ini").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

class TIniStore {
 public:
  TIniStore() = default;
  static TIniStore FromText(std::string_view text);
  // An absent file gives an empty store; one that cannot be read raises
  // EStreamError.
  static TIniStore Load(const std::string& path);

  // The value of the key, spaces and tabs around it removed; none when the
  // section or the key is absent.
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  // Sets the value: the key's line changes in place (its name and what
  // stands before the value stay as written); a new key goes after the last
  // line of its section that is not blank, a new section to the end.
  void Write(std::string_view section, std::string_view key, std::string_view value);
  // Removes every line of the key in the section; false when there was none.
  bool Erase(std::string_view section, std::string_view key);
  // The sections in file order, and the keys of a section, as written.
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;

  // The whole text: every line with its own line end.
  std::string Text() const;
  // A Write or Erase changed the text since it was read or saved.
  bool Modified() const { return FModified; }
  // Writes the text to a temporary sibling and renames it over the file.
  void Save(const std::string& path);

 private:
  enum TKind { lkOther, lkSection, lkKey };
  struct TLine {
    std::string Raw;  // without its line end
    std::string End;  // "\r\n", "\n", or "" for a last line without one
    TKind Kind = lkOther;
    std::string Name;  // the section's or the key's, trimmed
    size_t ValueAt = 0;  // a key line: where its value begins in Raw, after the blanks
  };
  static TLine Parse(std::string raw, std::string end);
  // The index of the section's header line, or npos.
  size_t FindSection(std::string_view section) const;
  // The index of the key's first line in the section that starts at header,
  // or npos.
  size_t FindKey(size_t header, std::string_view key) const;
  // One past the section's last line.
  size_t SectionEnd(size_t header) const;
  // The line end the file uses, for the lines added to it.
  const std::string& Newline() const;

  std::vector<TLine> FLines;
  bool FModified = false;
};

// The settings file of the folder, "zavek.ini" found whatever the letter
// case of its name (users are told "ZAVEK.INI"); empty when there is none.
std::string FindZavekIni(const std::string& ProgramFolder);
// The form settings file of the program folder: the one FindZavekIni finds,
// or "zavek.ini" there when there is none yet.
std::string ProgramSettingsPath(const std::string& ProgramFolder);
// The user's settings file: "ZAVEK/ZAVEK.conf" in $XDG_CONFIG_HOME, or in
// "$HOME/.config" when that is unset or not an absolute path. A registry key
// path of the original ("Software\ZAVEK\ReservedError\SettingsTreeLst1")
// becomes a section of that name, its value names the keys.
std::string UserSettingsPath();

}  // namespace zavek
