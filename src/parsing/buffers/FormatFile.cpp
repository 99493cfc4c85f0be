/*
 * Looks up the table rows of a file format and turns an extension, dot included, into a format,
 * ignoring ASCII case.
 */
#include "parsing/buffers/FormatFile.h"

namespace zavek {
namespace {

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

const TenumFormatFileInfo& FormatFileInfo(enumFormatFile kind) {
  auto rows = enumFormatFileInfos();
  // The kind doubles as the row index, so table order must follow the enum; a kind past the end
  // gets the ffUNKNOWN row.
  return kind < rows.size() ? rows[kind] : rows[ffUNKNOWN];
}

const TDTFormatByFormatFileKOInfo& DTFormatByFormatFile(enumFormatFile kind) {
  auto rows = DTFormatByFormatFileKOInfos();
  return kind < rows.size() ? rows[kind] : rows[ffUNKNOWN];
}

enumFormatFile StringToEnumFormatFile(std::string_view Ext) {
  if (Ext.empty()) return ffNONE;
  // Tested before the table, so ".csv" is ffTXT whatever the rows say.
  if (SameTextAscii(Ext, ".CSV")) return ffTXT;
  for (const auto& row : enumFormatFileInfos()) {
    if (*row.Code && SameTextAscii(Ext, row.Code)) return row.Kind;
  }
  return ffUNKNOWN;
}

std::string_view FileNameExtension(std::string_view name) {
  // Stopping at path separators keeps a folder's dot out: "a.b/c" gives nothing, "a.b.c" gives
  // ".c".
  size_t dot = name.find_last_of(".\\/:");
  if (dot == std::string_view::npos || name[dot] != '.') return {};
  return name.substr(dot);
}

}  // namespace zavek
