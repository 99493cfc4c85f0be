/*
 * Turns server access settings into an ordered list of ODBC key/value pairs, and such a list into
 * connection-string text. The driver id picks the branch that names the server and database; login
 * and timeout are then added the same way for each driver. Quoting happens only when the text is
 * built, so the list holds raw values. Unusable settings raise EDbError.
 */
#include "database/odbc/DbConnectParams.h"

#include <charconv>

#include "platform/AsciiCase.h"
#include "vocabulary/EnumText.h"

namespace zavek {

namespace {

bool IsKeyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ' ';
}

bool IsValidKey(std::string_view key) {
  if (key.empty() || key.front() == ' ' || key.back() == ' ') return false;
  for (char c : key)
    if (!IsKeyChar(c)) return false;
  return true;
}

// Outer blanks could be dropped, and ";", "{" or "}" read as syntax, if such a value stood bare.
bool NeedsBraces(std::string_view value) {
  if (value.empty()) return false;
  if (static_cast<unsigned char>(value.front()) <= ' ' || static_cast<unsigned char>(value.back()) <= ' ') return true;
  return value.find_first_of(";{}") != std::string_view::npos;
}

void AddPair(TDbConnectParams& params, const char* key, const std::string& value) {
  if (!value.empty()) params.emplace_back(key, value);
}

}  // namespace

// Any id other than these two, an empty one included, selects MS SQL Server.
TDbDriverKind DbDriverKindOf(std::string_view driverId) {
  const std::string_view id = TrimControl(driverId);
  if (AsciiSameText(id, "ORACLE")) return TDbDriverKind::Oracle;
  if (AsciiSameText(id, "PG")) return TDbDriverKind::PostgreSQL;
  return TDbDriverKind::MSSQL;
}

TDbConnectParams DbConnectParams(const TDbServerAccess& access) {
  TDbConnectParams params;
  switch (DbDriverKindOf(access.DriverID)) {
    case TDbDriverKind::MSSQL:
      params.emplace_back("Driver", "FreeTDS");
      AddPair(params, "Server", access.Server);
      AddPair(params, "Port", access.Port);
      AddPair(params, "Database", access.Database);
      // The protocol of SQL Server 2008 and later, and texts in UTF-8 both
      // ways, whatever the server's code page.
      params.emplace_back("TDS_Version", "7.4");
      params.emplace_back("ClientCharset", "UTF-8");
      break;
    case TDbDriverKind::PostgreSQL:
      params.emplace_back("Driver", "PostgreSQL Unicode");
      AddPair(params, "Server", access.Server);
      AddPair(params, "Port", access.Port);
      AddPair(params, "Database", access.Database);
      break;
    case TDbDriverKind::Oracle: {
      if (TrimControl(access.OracleDriver).empty()) throw EDbError("Не задан драйвер ODBC для Oracle.");
      params.emplace_back("Driver", std::string(TrimControl(access.OracleDriver)));
      // Oracle names a database by its connect identifier: a net service
      // name, or "//host:port/service" when a server is given.
      std::string dbq = access.Database;
      // Server "db1", port "1521" and database "orcl" give "//db1:1521/orcl"; without a server the
      // port is ignored and the database name stands alone.
      if (!access.Server.empty())
        dbq = "//" + access.Server + (access.Port.empty() ? "" : ":" + access.Port) + "/" + access.Database;
      AddPair(params, "DBQ", dbq);
      break;
    }
  }
  // Unlike the optional parts, these two are added even when empty.
  params.emplace_back("UID", access.User);
  params.emplace_back("PWD", access.Password);
  if (const unsigned seconds = DbLoginTimeoutSeconds(access.LoginTimeout); seconds > 0)
    params.emplace_back(kDbLoginTimeoutKey, std::to_string(seconds));
  return params;
}

// Blank text and "0" both give 0, for which DbConnectParams adds no timeout entry.
unsigned DbLoginTimeoutSeconds(std::string_view text) {
  const std::string_view t = TrimControl(text);
  unsigned seconds = 0;
  if (t.empty()) return seconds;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), seconds);
  // The end check rejects trailing text such as "15s"; a minus sign or a number too large for
  // unsigned fails through ec.
  if (ec != std::errc() || end != t.data() + t.size())
    throw EDbError("Недопустимое время ожидания подключения \"" + std::string(t) + "\".");
  return seconds;
}

std::string OdbcConnectionString(const TDbConnectParams& params) {
  std::string text;
  for (const auto& [key, value] : params) {
    if (!IsValidKey(key)) throw EDbError("Недопустимое имя параметра подключения \"" + key + "\".");
    // A NUL could end the text early where it is read as a C string. The message names the key
    // alone, keeping a password out of it.
    if (value.find('\0') != std::string::npos)
      throw EDbError("Недопустимое значение параметра подключения \"" + key + "\".");
    // The timeout stays in the list for the caller and never enters the text.
    if (AsciiSameText(key, kDbLoginTimeoutKey)) continue;
    if (!text.empty()) text += ';';
    text += key;
    text += '=';
    if (!NeedsBraces(value)) {
      text += value;
      continue;
    }
    // Inside braces only "}" needs doubling: "p;a}b" becomes "{p;a}}b}".
    text += '{';
    for (char c : value) {
      text += c;
      if (c == '}') text += '}';
    }
    text += '}';
  }
  return text;
}

}  // namespace zavek
