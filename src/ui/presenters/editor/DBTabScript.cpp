/*
 * Builds the CREATE TABLE text of a loaded data set from its load links and, separately, checks
 * the script that a table object holds. Building goes from the table name to one definition per
 * link, and any failure on the way leaves wrapped in a single message. Checking first matches the
 * whole text against a pattern, then tests the parsed columns for names and sizes the pattern
 * cannot judge, then counts the words of each column. The check reads only the table's own text,
 * so it does not depend on the builder having written it.
 */
#include "ui/presenters/editor/DBTabScript.h"

#include <algorithm>
#include <vector>

#include "database/DbNames.h"
#include "database/MDBTable.h"
#include "database/MetaDBInfo.h"
#include "database/ModelText.h"
#include "Common/kernel/FixedConstsA.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/Regex.h"
#include "platform/StrFormat.h"
#include "project/DataSet.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

// The data sets whose tables carry a short prefix instead of their name.
struct TScriptPrefixRow {
  const char* DataSet;
  const char* Prefix;
};
// Matched against the upper-case name, so "Demands" also gives OS. A prefix must not equal a later
// DataSet entry, because the lookup goes on with the replaced name.
constexpr TScriptPrefixRow kScriptTablePrefixes[] = {{"ACCOUNTS", "OZ"}, {"DEMANDS", "OS"}, {"ACCOUNTINGS", "OP"}};

// Integers below this width fit the server's INT column; wider ones are
// kept as exact numbers.
constexpr int kScriptIntWidthLimit = 18;
// Precision is capped, not refused: width 25 with 4 decimals gives NUMERIC(18,4).
constexpr int kScriptRealPrecisionLimit = 18;

// The caption serves only the message for an unsupported type; the column name comes from the
// link.
std::string ScriptColumnDefinition(const TMDBFieldLink& link, const std::string& caption) {
  const char* name = link.TableFieldId.c_str();
  switch (link.TypeField) {
    case tfDATE:
      return StrFormat("%s DATE", name);
    case tfTIME:
      return StrFormat("%s TIME", name);
    case tfDATETIME:
      return StrFormat("%s DATETIME2", name);
    case tfREAL:
      return StrFormat("%s NUMERIC(%d,%d)", name, std::min(link.WidthRecM, kScriptRealPrecisionLimit),
                       link.WidthRecN);
    case tfINT:
      if (link.WidthRecM < kScriptIntWidthLimit) return StrFormat("%s INT", name);
      return StrFormat("%s NUMERIC(%d)", name, link.WidthRecM);
    case tfSTRING:
      return StrFormat("%s VARCHAR(%d)", name, link.WidthRecM);
    default:
      throw Exception(StrFormat("Тип данных для поля %s таблицы %s не поддерживается.", name, caption.c_str()));
  }
}

// A number as the check reads one: digits only, else -1.
int ScriptSizeNumber(std::string_view text) {
  text = TrimView(text);
  // At most nine digits, so the largest value, 999999999, cannot overflow an int.
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), AsciiIsDigit)) return -1;
  int v = 0;
  for (char c : text) v = v * 10 + (c - '0');
  return v;
}

// Compiled once, on first use. The repeated group takes one column together with the comma or
// parenthesis that ends it, so constraints or defaults after the type do not match.
const TRegex& CreateTablePattern() {
  static const TRegex pattern(
      R"(CREATE TABLE [a-zA-Z\_]([A-Za-z0-9_@])+\s*\((\s*([a-zA-Z0-9_])+\s+(INT|DATE|DATETIME|(VARCHAR|TIME|DATETIME2)(\(([0-9])+\))?|(NUMERIC|DECIMAL)(\(([0-9])+(,\s*[0-9]+)?\))?)(\s+(NOT\s+)?NULL)?(\s*,|\s*\)))+)",
      rxCaseless);
  return pattern;
}

// The table's name as the script writes it, with the macros filled in.
std::string ScriptTableName(const std::string& script, std::string_view macros) {
  // Runs before the syntax check, so it must bear any text: with fewer than three words the name
  // is empty, and a parenthesis written against the name is cut off.
  const std::vector<std::string_view> words = SpaceWords(TrimView(script));
  std::string_view name = words.size() >= 3 ? words[2] : std::string_view();
  if (const size_t paren = name.find('('); paren != std::string_view::npos) name = name.substr(0, paren);
  return TMetaDBInfo::ExpandMacros(macros, name);
}

}  // namespace

const char* NullClauseText(const TMDBFieldLink& Link) { return Link.EmptyValue ? " not null" : " null"; }

bool IsSQLReservedWord(std::string_view Name) {
  for (std::string_view w : MsSqlReservedWords())
    if (AsciiSameText(w, Name)) return true;
  return false;
}

std::string ReplacereserverWord(const std::string& Name) {
  // Tested again after each added letter, so the result itself is never reserved.
  std::string name = Name;
  while (IsSQLReservedWord(name)) name += 'D';
  return name;
}

std::string CreateTableScript(const TMDDatasetBase& DataSet, const TMDBFieldLinks& Links) {
  try {
    const std::string caption = DataSet.MDCaption();
    std::string table = AsciiUpperCopy(DataSet.MDName());
    bool prefixed = false;
    for (const TScriptPrefixRow& r : kScriptTablePrefixes)
      if (table == r.DataSet) table = r.Prefix, prefixed = true;
    if (!prefixed) table = DataSet.MDName();
    // The name is checked before the macro suffix is added, so the @ signs are not part of what is
    // checked.
    CheckDbName(table, TDbNameKind::Table);
    std::string columns;
    // Fields only limit the count here; name, type and widths are taken from the link at the same
    // position.
    for (int i = 0; i < DataSet.CountField() && i < Links.Count(); ++i) {
      const TMDBFieldLink& link = *Links.GetItem(i);
      CheckDbName(link.TableFieldId, TDbNameKind::Column);
      columns += "\r\n\t\t" + ScriptColumnDefinition(link, caption) + NullClauseText(link) + ",";
    }
    if (columns.empty()) return {};
    // Drops the comma after the last column; the empty case has returned above.
    columns.pop_back();
    return StrFormat("create table %s (%s)\r\n", (table + "_@CheckingNum@_@KORegNum@").c_str(), columns.c_str());
  } catch (...) {
    // Must not return, since no script is returned after it.
    RaiseWrapped("Ошибка в CreateSQLText.");
  }
}

void CheckCreateTableScript(TMDBTable& Table, std::string_view MacroParams) {
  const std::string tableName = ScriptTableName(Table.CreateSQL(), MacroParams);
  const std::string script = TrimCopy(AsciiUpperCopy(Table.CreateSQL()));
  TRegexMatch m;
  // Search may match just a part of the text, so both ends are compared: anything before or after
  // the statement is refused.
  if (!CreateTablePattern().Search(script, 0, m) || m.Start(0) != 0 || m.End(0) != script.size())
    throw EScriptCheckException(
        StrFormat("Некорректный синтаксис в скрипте создания таблицы \"%s\"", tableName.c_str()));

  if (Table.FieldDefs().empty()) Table.PrepFieldDefs();
  const std::vector<TMDBFieldDef>& defs = Table.FieldDefs();
  const std::vector<std::string>& texts = Table.FieldDefsStr();
  for (size_t i = 0; i < defs.size() && i < texts.size(); ++i) {
    const TMDBFieldDef& def = defs[i];
    if (def.DataType == ftInteger || def.DataType == ftDate) continue;
    const std::vector<std::string_view> words = SpaceWords(texts[i]);
    const std::string_view typeWord = words.size() >= 2 ? words[1] : std::string_view();
    int size = -1, scale = -1;
    bool second = false;
    if (const size_t open = typeWord.find('('); open != std::string_view::npos) {
      // The type word is a view into the column text, so the pointer difference gives its offset
      // there. The full text is needed because a space splits the sizes: in "N NUMERIC(10, 2)" the
      // type word starts at 2 and its parenthesis is at 7, so reading starts at 10 and yields "10,
      // 2".
      const size_t from = static_cast<size_t>(typeWord.data() - texts[i].data()) + open + 1;
      const size_t close = texts[i].find(')', from);
      const std::string_view numbers = std::string_view(texts[i]).substr(from, close == std::string::npos ? std::string::npos : close - from);
      const size_t cut = numbers.find_first_of(",|");
      size = ScriptSizeNumber(numbers.substr(0, cut));
      if (cut != std::string_view::npos) {
        second = true;
        scale = ScriptSizeNumber(numbers.substr(cut + 1));
      }
      // Without a readable size the scale is dropped too, or the comparison below would refuse the
      // column for it.
      if (size == -1) scale = -1;
    }
    // An absent number is -1, so NUMERIC(10) passes with 10 against -1, while NUMERIC(5,7) is
    // refused.
    bool refused = def.Name.empty() || IsSQLReservedWord(def.Name) || def.DataType == ftUnknown || size < scale;
    switch (def.DataType) {
      case ftString:
        refused = refused || size == 0;
        break;
      case ftFloat:
        refused = refused || size == 0 || size > 38 || scale > 38;
        break;
      case ftTime:
      case ftDateTime:
        // TIME(7) passes, TIME(8) and any second number do not; no size at all is accepted.
        refused = refused || size > 7 || second;
        break;
      default:
        break;
    }
    if (refused)
      throw EScriptCheckException(
          StrFormat("Некорректный синтаксис или недопустимое имя для столбца \"%s\" в скрипте создания таблицы \"%s\"",
                    def.Name.c_str(), tableName.c_str()));
  }

  for (size_t i = 0; i < texts.size(); ++i) {
    // Four words cover name, type, NOT and NULL; the last column may have one more.
    const size_t limit = i + 1 == texts.size() ? 5 : 4;
    if (SpaceWords(texts[i]).size() > limit) {
      const std::string name = i < defs.size() ? defs[i].Name : std::string();
      throw EScriptCheckException(StrFormat(
          "Некорректный синтаксис для столбца \"%s\"  в скрипте создания таблицы \"%s\"", name.c_str(),
          tableName.c_str()));
    }
  }
}

}  // namespace zavek
