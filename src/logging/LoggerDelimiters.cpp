/*
 * Holds the two delimiters in file-level strings that start as the bytes 1 and 2 and are handed
 * out by reference. LoggerDelimitersLoad finds and reads the settings file,
 * LoggerDelimitersFromText turns its text into a pair, and the shared strings change only after
 * that pair has passed the check, so a refused pair leaves the former ones in place.
 */
#include "logging/LoggerDelimiters.h"

#include <optional>
#include <string_view>

#include "Common/kernel/EscapeCodec.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "services/IniStore.h"

namespace zavek {

namespace {

std::string gFieldDelim = "\x01";
std::string gRowDelim = "\x02";

constexpr std::string_view kSection = "TuwMainWindow4";

}  // namespace

const std::string& L2FieldDelim() { return gFieldDelim; }
const std::string& L2RowDelim() { return gRowDelim; }

bool LoggerDelimitersFromText(const std::string& Text, std::string& Field, std::string& Row) {
  constexpr TConvertStrKindSet kAllKinds{cskTZ, cskCH9, cskCH10, cskCH13, cskBackSlash, cskSlash, cskCharByCode,
                                         cskCharByNull};
  Field = "\x01";
  Row = "\x02";
  // A value that undoes to nothing would glue the fields together: the
  // default stays for it.
  const TIniStore ini = TIniStore::FromText(Text);
  auto read = [&](std::string_view key, std::string* delim) {
    const std::optional<std::string> raw = ini.Read(kSection, key);
    if (!raw) return;
    std::string v = UnEscapeStr(*raw, kAllKinds);
    if (!v.empty()) *delim = std::move(v);
  };
  read("LoggerFieldDelim", &Field);
  read("LoggerRowDelim", &Row);
  // Compared with the defaults already filled in: a settings text that gives only the field
  // delimiter, as byte 2, meets the default row delimiter and is refused.
  return Field != Row;
}

void LoggerDelimitersLoad(const std::string& ProgramFolder, bool ExecAuto, bool IniSet) {
  if (ExecAuto && IniSet) return;
  const std::string path = FindZavekIni(ProgramFolder);
  // A file nobody may read leaves the defaults, as a missing one does.
  if (path.empty() || !IsReadableFile(path)) return;
  std::string field, row;
  if (!LoggerDelimitersFromText(ReadWholeFile(path), field, row))
    throw EProgramStop("Ошибка контроля служебных параметров.",
                       "Разделители строк и полей совпадают. Внесите исправления в zavek.ini в секцию "
                       "TuwMainWindow4, параметры LoggerFieldDelim и LoggerRowDelim.",
                       1);
  // Assigned in place, so a reference taken earlier from L2FieldDelim shows the new text.
  gFieldDelim = field;
  gRowDelim = row;
}

}  // namespace zavek
