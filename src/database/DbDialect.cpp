/*
 * Picks the statement table of a database server and turns its rows into SQL text. A driver id
 * gives the dialect, the dialect and a statement kind give a row, and FillDbStatement puts the
 * caller's values into the row's places. The remaining functions adapt text to a server or to
 * ODBC: type words in CREATE statements, the letter case of catalogue names, and parameter
 * markers. They keep no state and work in one pass from left to right.
 */
#include "database/DbDialect.h"

#include "database/ModelText.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

constexpr bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The value name of the n-th place of the row.
std::string_view ArgName(std::string_view args, int n) {
  // For "table,columns" and n = 1 the first round cuts off "table," and the second returns
  // "columns". Names are not trimmed, so a blank after a comma would become part of the name. Past
  // the last name the result is empty.
  for (int i = 0;; ++i) {
    const size_t comma = args.find(',');
    if (i == n) return args.substr(0, comma);
    if (comma == std::string_view::npos) return {};
    args.remove_prefix(comma + 1);
  }
}

}  // namespace

TDbDialect DbDialectOf(std::string_view driverId) {
  const std::string id = AsciiUpperCopy(TrimView(driverId));
  if (id == "ORACLE") return TDbDialect::Oracle;
  if (id == "PG") return TDbDialect::PostgreSql;
  return TDbDialect::MsSql;
}

// The enum value is the index, so the table's order has to follow the enum; DbStatement relies on
// the same for the kinds.
const TDbDialectInfo& DbDialectInfo(TDbDialect dialect) { return DbDialects()[static_cast<size_t>(dialect)]; }

const TDbStatement& DbStatement(TDbDialect dialect, TDbStatementKind kind) {
  return DbDialectInfo(dialect).Statements[static_cast<size_t>(kind)];
}

int DbStatementPlaceCount(std::string_view text) {
  int count = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (text[i + 1] == 's' || text[i + 1] == 'd') ++count;
    // Skipping the second character keeps "%%s" from counting as a place: it is a literal "%"
    // followed by "s".
    ++i;  // "%%" and the place's letter
  }
  return count;
}

std::string FillDbStatement(const TDbStatement& statement, TDbStatementValues values) {
  if (statement.Origin == TDbTextOrigin::None)
    throw Exception(StrFormat("Для СУБД нет запроса вида %d.", static_cast<int>(statement.Kind)));
  const std::string_view text = statement.Text;
  std::string out;
  out.reserve(text.size() + 64);
  int place = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[i + 1];
    ++i;
    if (next == '%') {
      out += '%';
      continue;
    }
    if (next != 's' && next != 'd') {
      out += '%';
      out += next;
      continue;
    }
    // Each place takes the next name, so a value used twice has to be named twice in Args. The
    // value is copied as text for "%d" too, and is not scanned again, so a "%" inside it stays as
    // it is.
    const std::string_view name = ArgName(statement.Args, place++);
    bool found = false;
    for (const auto& [key, value] : values) {
      if (key != name) continue;
      out.append(value);
      found = true;
      break;
    }
    if (!found)
      throw Exception(StrFormat("Не задано значение \"%.*s\" запроса вида %d.", static_cast<int>(name.size()),
                                name.data(), static_cast<int>(statement.Kind)));
  }
  return out;
}

std::string RewriteCreateTypes(TDbDialect dialect, std::string_view sql) {
  const auto rewrites = DbDialectInfo(dialect).CreateRewrites;
  if (rewrites.empty()) return std::string(sql);
  std::string out;
  out.reserve(sql.size() + 32);
  size_t i = 0;
  while (i < sql.size()) {
    bool replaced = false;
    // A match may begin only at the start of a word. With a rewrite of "int", the text "point int"
    // changes only in its second word, and "integer" is left alone by the end test below. The
    // first matching row wins, and its replacement is not searched again.
    if (i == 0 || !IsNameChar(sql[i - 1])) {
      for (const TDbTypeRewrite& r : rewrites) {
        const std::string_view from = r.From;
        if (i + from.size() > sql.size() || !AsciiSameText(sql.substr(i, from.size()), from)) continue;
        // A word that ends in a name character must end there.
        const size_t end = i + from.size();
        if (IsNameChar(from.back()) && end < sql.size() && IsNameChar(sql[end])) continue;
        out += r.To;
        i = end;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += sql[i++];
  }
  return out;
}

std::string CatalogName(TDbDialect dialect, std::string_view name) {
  switch (DbDialectInfo(dialect).NameCase) {
    case 'L':
      return AsciiLowerCopy(name);
    case 'U':
      return AsciiUpperCopy(name);
    default:
      return std::string(name);
  }
}

std::string OdbcParamMarkers(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  char quote = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    // A doubled quote inside a literal closes and reopens it at once, so the text after it still
    // counts as quoted.
    if (quote) {
      out += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      out += c;
      continue;
    }
    // "::" (a PostgreSQL cast) is no marker.
    const bool marker = c == ':' && i + 1 < sql.size() && IsNameChar(sql[i + 1]) && (i == 0 || sql[i - 1] != ':');
    if (!marker) {
      out += c;
      continue;
    }
    out += '?';
    // The index stops on the last character of the name and the loop steps past it: "(:ID, 'a:b')"
    // becomes "(?, 'a:b')". A name used twice gives two markers, so its value has to be bound
    // twice.
    ++i;
    while (i + 1 < sql.size() && IsNameChar(sql[i + 1])) ++i;
  }
  return out;
}

}  // namespace zavek
