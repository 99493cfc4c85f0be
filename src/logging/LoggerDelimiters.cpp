#include "logging/LoggerDelimiters.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "Common/kernel/EscapeCodec.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"

namespace zavek {

namespace {

std::string gFieldDelim = "\x01";
std::string gRowDelim = "\x02";

constexpr std::string_view kIniName = "zavek.ini";
constexpr std::string_view kSection = "TuwMainWindow4";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The value of a key of a section, as a settings file keeps it: sections and
// keys compare without letter case; the first occurrence wins.
bool ReadIniValue(const std::string& text, std::string_view section, std::string_view key, std::string* value) {
  std::istringstream in(text);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    std::string_view l = Trim(line);
    if (l.empty() || l.front() == ';') continue;
    if (l.front() == '[') {
      const size_t close = l.find(']');
      inSection = close != std::string_view::npos && AsciiSameText(Trim(l.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    const size_t eq = l.find('=');
    if (eq == std::string_view::npos || !AsciiSameText(Trim(l.substr(0, eq)), key)) continue;
    *value = std::string(Trim(l.substr(eq + 1)));
    return true;
  }
  return false;
}

}  // namespace

const std::string& L2FieldDelim() { return gFieldDelim; }
const std::string& L2RowDelim() { return gRowDelim; }

std::string FindZavekIni(const std::string& ProgramFolder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(ProgramFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (AsciiSameText(it->path().filename().string(), kIniName) && it->is_regular_file(ec)) return it->path().string();
  }
  return {};
}

bool LoggerDelimitersFromText(const std::string& Text, std::string& Field, std::string& Row) {
  constexpr TConvertStrKindSet kAllKinds{cskTZ, cskCH9, cskCH10, cskCH13, cskBackSlash, cskSlash, cskCharByCode,
                                         cskCharByNull};
  Field = "\x01";
  Row = "\x02";
  // A value that undoes to nothing would glue the fields together: the
  // default stays for it.
  auto read = [&](std::string_view key, std::string* delim) {
    std::string raw;
    if (!ReadIniValue(Text, kSection, key, &raw)) return;
    std::string v = UnEscapeStr(raw, kAllKinds);
    if (!v.empty()) *delim = std::move(v);
  };
  read("LoggerFieldDelim", &Field);
  read("LoggerRowDelim", &Row);
  return Field != Row;
}

void LoggerDelimitersLoad(const std::string& ProgramFolder, bool ExecAuto, bool IniSet) {
  if (ExecAuto && IniSet) return;
  const std::string path = FindZavekIni(ProgramFolder);
  if (path.empty()) return;
  std::ifstream f(path, std::ios::binary);
  std::ostringstream text;
  text << f.rdbuf();
  std::string field, row;
  if (!LoggerDelimitersFromText(text.str(), field, row))
    throw EProgramStop("Ошибка контроля служебных параметров.",
                       "Разделители строк и полей совпадают. Внесите исправления в zavek.ini в секцию "
                       "TuwMainWindow4, параметры LoggerFieldDelim и LoggerRowDelim.",
                       1);
  gFieldDelim = field;
  gRowDelim = row;
}

}  // namespace zavek
