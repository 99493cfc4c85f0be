/*
 * Leads from a file name to its extension, from there to a format and on to the format's table
 * rows, with the ffUNKNOWN row for values outside the tables.
 */
#include "datafiles/FormatFile.h"

#include "platform/AsciiCase.h"

namespace zavek {

const TenumFormatFileInfo& FormatFileInfo(enumFormatFile kind) {
  auto rows = enumFormatFileInfos();
  return kind < rows.size() ? rows[kind] : rows[ffUNKNOWN];
}

const TDTFormatByFormatFileKOInfo& DTFormatByFormatFile(enumFormatFile kind) {
  auto rows = DTFormatByFormatFileKOInfos();
  return kind < rows.size() ? rows[kind] : rows[ffUNKNOWN];
}

enumFormatFile StringToEnumFormatFile(std::string_view Ext) {
  if (Ext.empty()) return ffNONE;
  if (AsciiSameText(Ext, ".CSV")) return ffTXT;
  for (const auto& row : enumFormatFileInfos()) {
    if (*row.Code && AsciiSameText(Ext, row.Code)) return row.Kind;
  }
  return ffUNKNOWN;
}

std::string_view FileNameExtension(std::string_view name) {
  // Searching for delimiters and dot together makes "a.b/c" yield no extension, because the slash
  // is found last.
  size_t dot = name.find_last_of(".\\/:");
  if (dot == std::string_view::npos || name[dot] != '.') return {};
  return name.substr(dot);
}

}  // namespace zavek
