/*
 * Checks the names and escapes the literals that go into statement texts, and hides password
 * values in texts meant to be shown. CheckDbName turns a refusal by IsValidDbName into an
 * exception whose wording depends on the kind of name, and SqlQuoted puts quotes around what
 * SqlQuoteInner returns. The functions share no state, so they can be called in any order.
 */
#include "database/DbNames.h"

#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {


const char* KindWord(TDbNameKind kind) {
  switch (kind) {
    case TDbNameKind::Column:
      return "столбца БД";
    case TDbNameKind::Database:
      return "базы данных";
    case TDbNameKind::Table:
      break;
  }
  return "таблицы БД";
}

}  // namespace

bool IsValidDbName(std::string_view name) {
  if (name.empty() || name.size() > kMaxDbNameLength || AsciiIsDigit(name.front())) return false;
  for (char c : name)
    if (!AsciiIsLetter(c) && !AsciiIsDigit(c) && c != '_') return false;
  return true;
}

// Hands back the very string it was given, so the result lives only as long as the caller's
// argument.
const std::string& CheckDbName(const std::string& name, TDbNameKind kind) {
  if (!IsValidDbName(name))
    throw Exception(StrFormat("Недопустимое имя %s \"%s\": допускаются латинские буквы, цифры и знак \"_\", "
                              "не более %zu символов, и имя не может начинаться с цифры.",
                              KindWord(kind), name.c_str(), kMaxDbNameLength));
  return name;
}

std::string SqlQuoteInner(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

std::string SqlQuoted(std::string_view text) { return "'" + SqlQuoteInner(text) + "'"; }

std::string MaskPasswords(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    size_t key = std::string_view::npos;
    size_t keyLength = 0;
    for (std::string_view word : {std::string_view("password="), std::string_view("pwd=")}) {
      for (size_t i = at; i + word.size() <= text.size(); ++i) {
        if (!AsciiSameText(text.substr(i, word.size()), word)) continue;
        // A key begins an item: at the start or after a separator.
        if (i > 0 && (AsciiIsLetter(text[i - 1]) || AsciiIsDigit(text[i - 1]) || text[i - 1] == '_')) continue;
        // The nearer of the two keys wins, so items are masked in text order: "PWD=a;Password=b"
        // first gives key 0 and "PWD=***", then the search goes on from the ";".
        if (i < key) {
          key = i;
          keyLength = word.size();
        }
        break;
      }
    }
    if (key == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    const size_t valueStart = key + keyLength;
    size_t valueEnd = valueStart;
    while (valueEnd < text.size() && text[valueEnd] != ';' && text[valueEnd] != '"' && text[valueEnd] != '\r' &&
           text[valueEnd] != '\n')
      ++valueEnd;
    out.append(text.substr(at, valueStart - at));
    if (valueEnd > valueStart) out += "***";
    // Lands beyond the key even when the value is empty, so each pass moves forward and the loop
    // ends.
    at = valueEnd;
  }
  return out;
}

}  // namespace zavek
