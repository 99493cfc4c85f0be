/*
 * Turns the description of one load table into table names, file names, statement texts and
 * parameter lists for the chosen SQL dialect. Prepare takes the settings over from the database
 * object, flattens the CREATE text and derives from it the name template and the column
 * definitions, which the later methods read. DBTableName joins the template and a postfix, fills
 * in the numbers and macros and checks the result before it enters a statement. The statement
 * wordings come from the dialect's rows through FillDbStatement. The methods only build texts and
 * values; running them is left to the caller.
 */
#include "database/MDBTable.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Common/Sy/SyProperty.h"
#include "database/DbNames.h"
#include "database/MetaDBInfo.h"
#include "database/ModelText.h"
#include "datafiles/MDEFileInfos.h"
#include "platform/AsciiCase.h"
#include "platform/Calendar.h"
#include "platform/Exception.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "project/DataSet.h"
#include "services/AppParams.h"

namespace zavek {

// The quoted property name is separate from the member name: FBadTableFieldsLen goes under
// "TableBadFieldsLen", so renaming a member need not change the property. The four script
// properties name a getter and a setter instead of a field.
struct TMDBTableProps {
  using T = TMDBTable;
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&T::FRecreate>("Recreate"),
      SyProp<&T::FClearMode>("ClearMode"),
      SyProp<&T::FDropIfEmpty>("DropIfEmpty"),
      SyProp<&T::FTableId>("TableId"),
      SyProp<&T::FTableName>("TableName"),
      SyProp<&T::FCreateSQL>("CreateSQL"),
      SyProp<&T::FBadTableFieldsLen>("TableBadFieldsLen"),
      SyProp<&T::FCheckingNum>("CheckingNum"),
      SyProp<&T::FKORegNum>("KORegNum"),
      SyProp<&T::AfterCreateTable, &T::SetAfterCreateTable>("AfterCreateTable"),
      SyProp<&T::BeforeCreateTable, &T::SetBeforeCreateTable>("BeforeCreateTable"),
      SyProp<&T::AfterAppendData, &T::SetAfterAppendData>("AfterAppendData"),
      SyProp<&T::BeforeAppendData, &T::SetBeforeAppendData>("BeforeAppendData"),
  };
};

// With constinit the build fails if this record ever needs run-time initialisation, so it is ready
// before any dynamic initialiser reads it.
constinit const TSyClassInfo TMDBTable::ClassInfo =
    SyClassInfo<TMDBTable, TBaseMetaDB>("TMDBTable", TMDBTableProps::kProps);

namespace {


// The data types by the beginning of the type word, tested in this order:
// "DATETIME2" is a date and time, "BIGINT" nothing known.
struct TTypeWordRow {
  const char* Prefix;
  TMDBFieldType Type;
};
// DATETIME has to stand before DATE: "DATETIME2" begins with both, and the first match wins.
constexpr TTypeWordRow kTypeWords[] = {
    {"VARCHAR", ftString}, {"INT", ftInteger},   {"DATETIME", ftDateTime}, {"DATE", ftDate},
    {"TIME", ftTime},      {"DECIMAL", ftFloat}, {"NUMERIC", ftFloat},
};

// Testing only the beginning lets the word keep its size or a closing parenthesis: "VARCHAR(36)"
// is a string and "INT)" an integer. An empty word gives ftUnknown.
TMDBFieldType TypeOfWord(std::string_view word) {
  for (const TTypeWordRow& r : kTypeWords)
    if (StartsWithText(word, r.Prefix)) return r.Type;
  return ftUnknown;
}

// A decimal integer as the platform reads one: an optional sign and
// digits, nothing else.
int32_t ReadInteger(const std::string& text) {
  // strtoll sets errno on overflow but never clears it, so a value left by an earlier call would
  // look like a failure here.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // strtoll itself skips leading blanks, so " 5" is refused by this digit test. A lone "-" passes
  // the test, having no characters after the sign, but is refused below because strtoll then
  // converts nothing and end stays at the start.
  const bool digitsOnly = !text.empty() && std::all_of(text.begin() + ((text[0] == '-' || text[0] == '+') ? 1 : 0),
                                                       text.end(), AsciiIsDigit);
  if (!digitsOnly || end != text.c_str() + text.size() || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
    throw EConvertError(StrFormat("'%s' is not a valid integer value", text.c_str()));
  return static_cast<int32_t>(v);
}

// Every "," directly followed by a digit made "|", so that the comma of
// "numeric(38,18)" is not taken for a column separator.
std::string ProtectNumberCommas(std::string text) {
  // Relies on NormalizeSQLText having removed the blanks after commas: "decimal(10, 2)" arrives as
  // "decimal(10,2)" and becomes "decimal(10|2)". PrepFieldDefs later cuts the size at the bar.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == ',' && AsciiIsDigit(text[i + 1])) text[i] = '|';
  return text;
}

// Keeps empty pieces, so n commas give n + 1 pieces and an empty text gives one empty piece.
std::vector<std::string> SplitAtCommas(std::string_view text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    pieces.emplace_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return pieces;
}

// "yyyy-mm-dd hh:mm:ss.zzz" of a date-time value, as ODBC takes a
// timestamp parameter.
std::string TimestampText(TDateTime value) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(value, y, mo, d);
  DecodeTime(value, h, mi, s, ms);
  return StrFormat("%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
}

// A date that is not above zero goes in as a NULL of the date-time type.
TDbParam DateParam(TDateTime value) {
  return value > 0 ? TDbParam::Date(TimestampText(value)) : TDbParam::Null(TDbParam::Type::DateTime);
}

// The six date orders of SET DATEFORMAT.
bool IsDateOrder(std::string_view order) {
  // The order enters the statement without quotes, so BulkInsertSQLText accepts nothing but these
  // six words.
  for (std::string_view o : {"mdy", "dmy", "ymd", "ydm", "myd", "dym"})
    if (AsciiSameText(order, o)) return true;
  return false;
}

// The table prefix of a data set by its name.
struct TPrefixRow {
  const char* DataSet;
  const char* Prefix;
};
// The data set names are in upper case because CreateSQLText upper-cases the name and then
// compares by plain equality. A data set without a row here uses its own name as the prefix.
constexpr TPrefixRow kTablePrefixes[] = {{"ACCOUNTS", "OZ"}, {"DEMANDS", "OS"}, {"ACCOUNTINGS", "OP"}};

// The column definition of a field link, without NULL or NOT NULL.
std::string ColumnDefinition(const std::string& name, enumTypeField type, int32_t m, int32_t n,
                             const std::string& caption) {
  switch (type) {
    case tfINT:
      // Nine digits reach 999999999, which a 32-bit INT holds, while ten digits may not fit. In
      // the same way 18 digits fit a 64-bit BIGINT, and from 19 on the column becomes NUMERIC.
      if (m < 10) return StrFormat("%s INT", name.c_str());
      if (m < 19) return StrFormat("%s BIGINT", name.c_str());
      return StrFormat("%s NUMERIC(%d)", name.c_str(), m);
    case tfSTRING:
      return StrFormat("%s VARCHAR(%d)", name.c_str(), m);
    case tfREAL: {
      // DECIMAL takes at most 38 digits on MS SQL Server, and a scale may not exceed its
      // precision. Both are cut to fit: m = 40 and n = 45 give DECIMAL(38,38).
      const int32_t precision = std::min(m, 38);
      return StrFormat("%s DECIMAL(%d,%d)", name.c_str(), precision, std::min(n, precision));
    }
    case tfDATE:
      return StrFormat("%s DATE", name.c_str());
    case tfTIME:
      return StrFormat("%s TIME", name.c_str());
    case tfDATETIME:
      return StrFormat("%s DATETIME2", name.c_str());
    default:
      throw Exception(
          StrFormat("Тип данных для поля %s таблицы %s не поддерживается.", name.c_str(), caption.c_str()));
  }
}

}  // namespace

// The pointer leads into FFieldDefs, so it must not be kept across Prepare or AssignFrom, which
// refill that list. A null result means that no column has the name.
const TMDBFieldDef* TMDBTable::GetFieldDef(std::string_view TableField) const {
  for (const TMDBFieldDef& d : FFieldDefs)
    if (AsciiSameText(d.Name, TableField)) return &d;
  return nullptr;
}

// Gives a script with its numbers and macros filled in for use, but as written while the object is
// being edited, saved, assigned or compared. Filling it in during those states would replace the
// placeholders in the stored script with the values of one run.
std::string TMDBTable::ScriptText(const std::string& raw) const {
  constexpr TSyPersistState kRaw = psSaving | psAssigning | psAssigned | psComparing;
  if (FEditMode || (FState & kRaw) != 0) return raw;
  return SqlUpdateText(raw);
}

// ---- Preparation

void TMDBTable::Prepare(TMDBDataBase& Value, bool Embedding) {
  FMacroParams = Value.StoredMacroParams();
  FServerType = Value.ServerType();
  FDialect = Value.Dialect();
  const TMDBInsertParams& options = Value.MDBInsertParams();
  FKeepNulls = options.KeepNulls;
  FMaxErrors = options.MaxErrors;
  FRowsPerBatch = options.RowsPerBatch;
  FTabLock = options.TabLock;
  FCharacterSet = options.CharacterSet;
  // ClearSQLText compares the whole word, so stray blanks around "Delete" or "Truncate" would
  // otherwise turn clearing off.
  FClearMode = TrimCopy(FClearMode);
  // Has to come before the name and the columns are read, as both parsers count on single blanks,
  // no comments and no square brackets.
  NormalizeSQLText(FCreateSQL);
  if (Embedding && !FTablePrfx.empty()) {
    // The numbers are set to their own placeholders, so filling them in puts the same text back.
    // With the prefix "OZ" the template becomes "OZ_@CheckingNum@_@KORegNum@", and the real
    // numbers can be put in later.
    FCheckingNum = "@CheckingNum@";
    FKORegNum = "@KORegNum@";
    FDBTableNameTempl = StrFormat("%s_%s_%s", FTablePrfx.c_str(), FCheckingNum.c_str(), FKORegNum.c_str());
  } else {
    // The name is the third word before the first "(": "create table T1 (ID int)" gives "T1".
    // Without a "(" the whole text is searched, and with fewer than three words the template stays
    // empty.
    const std::vector<std::string_view> words = SpaceWords(TrimView(std::string_view(FCreateSQL).substr(
        0, std::min(FCreateSQL.find('('), FCreateSQL.size()))));
    FDBTableNameTempl = words.size() >= 3 ? std::string(words[2]) : std::string();
  }
  PrepFieldDefs();
}

void TMDBTable::NormalizeSQLText(std::string& SQLText) {
  std::string& s = SQLText;
  // The search starts again from the beginning after each cut, until no "--" is left. A comment
  // without a line feed after it runs to the end of the text.
  for (size_t dash = s.find("--"); dash != std::string::npos; dash = s.find("--")) {
    const size_t from = dash == 0 ? 0 : dash - 1;
    const size_t lf = s.find('\n', dash + 2);
    s.erase(from, lf == std::string::npos ? std::string::npos : lf + 1 - from);
  }
  std::string flat;
  flat.reserve(s.size());
  for (char c : s) {
    if (c == '\n') continue;
    flat += (c == '\r' || c == '\t') ? ' ' : c;
  }
  flat = TrimCopy(flat);
  std::string single;
  single.reserve(flat.size());
  for (char c : flat)
    if (c != ' ' || single.empty() || single.back() != ' ') single += c;
  // Runs of blanks are already down to one, so removing a single blank on each side of a comma is
  // enough: "a  ,  b" became "a , b", then "a, b", and ends as "a,b".
  single = ReplaceAllOf(ReplaceAllOf(single, " ,", ","), ", ", ",");
  s.clear();
  // Square brackets around names are dropped because IsValidDbName refuses them: "[NAME]" reads as
  // NAME.
  for (char c : single)
    if (c != '[' && c != ']') s += c;
}

void TMDBTable::PrepFieldDefs() {
  // Both lists are rebuilt from nothing, so a second Prepare does not double the columns, and an
  // empty CREATE text leaves them empty.
  FFieldDefs.clear();
  FFieldDefsStr.clear();
  if (FCreateSQL.empty()) return;
  try {
    const size_t open = FCreateSQL.find('(');
    if (open == std::string::npos) throw Exception("В тексте создания таблицы нет списка столбцов.");
    // Only the opening parenthesis is cut off; the closing one stays on the last piece. "N int)"
    // therefore has the type word "INT)", which the prefix test in TypeOfWord still recognises.
    const std::string list = ProtectNumberCommas(TrimCopy(std::string_view(FCreateSQL).substr(open + 1)));
    for (const std::string& piece : SplitAtCommas(list)) {
      const std::string upper = AsciiUpperCopy(TrimView(piece));
      FFieldDefsStr.push_back(upper);
      TMDBFieldDef def;
      const std::vector<std::string_view> words = SpaceWords(piece);
      // The name is taken from the piece as written, while the type and NOT NULL are looked for in
      // the upper-case copy, so the column keeps its letter case.
      if (!words.empty()) def.Name = TrimCopy(words[0]);
      def.Required = upper.find(" NOT NULL") != std::string::npos;
      const std::vector<std::string_view> upperWords = SpaceWords(upper);
      const std::string_view typeWord = upperWords.size() >= 2 ? upperWords[1] : std::string_view();
      int32_t size = 0;
      const size_t paren = typeWord.find('(');
      if (paren != std::string_view::npos) {
        // The size text ends at the next ")" after the type word's "(".
        const size_t typeAt = static_cast<size_t>(typeWord.data() - upper.data());
        // Searched in the whole definition, because a blank inside the parentheses would have
        // ended the type word early. The offset is valid because typeWord is a view into upper.
        const size_t close = upper.find(')', typeAt + paren + 1);
        const std::string sizeText = upper.substr(typeAt + paren + 1, close == std::string::npos
                                                                           ? std::string::npos
                                                                           : close - (typeAt + paren + 1));
        if (!sizeText.empty()) {
          const size_t bar = sizeText.find('|');
          // "NUMERIC(20|0)" gives the size 20. The scale is still parsed so that a scale that is
          // not a number raises an error here.
          if (bar != std::string::npos) {
            size = ReadInteger(sizeText.substr(0, bar));
            (void)ReadInteger(sizeText.substr(bar + 1));  // the scale: read, not kept
          } else {
            size = ReadInteger(sizeText);
          }
        }
      }
      def.DataType = TypeOfWord(typeWord);
      // Only string columns keep their length: "VARCHAR(36)" stores 36, while the 20 of
      // "NUMERIC(20|0)" is dropped after the check.
      if (def.DataType == ftString) def.Size = size;
      FFieldDefs.push_back(std::move(def));
    }
  } catch (...) {
    RaiseWrapped("Ошибка в методе TMDBTable.PrepFieldDefs().");
  }
}

// ---- Names

namespace {

// The template and postfix with the numbers and macros filled in, unchecked.
std::string ExpandedTableName(const std::string& templ, std::string_view postfix, const std::string& checkingNum,
                              const std::string& koRegNum, const std::string& macros) {
  // The postfix is joined first, so placeholders in it are filled in too. The numbers go before
  // the macros, and an empty number leaves its placeholder for ExpandMacros; if an "@" still
  // remains in a table name, the check in DBTableName refuses it.
  std::string name = templ + std::string(postfix);
  if (!checkingNum.empty()) name = ReplaceAllOf(name, "@CheckingNum@", checkingNum);
  if (!koRegNum.empty()) name = ReplaceAllOf(name, "@KORegNum@", koRegNum);
  return TMetaDBInfo::ExpandMacros(macros, name);
}

}  // namespace

// Swaps a standard postfix for the one this table has set for the same kind; a postfix not in the
// standard list passes through. The result is a view into FPostfixes or into the argument, so it
// must be used before either changes.
std::string_view TMDBTable::OwnPostfix(std::string_view Postfix) const {
  // A postfix the table keeps as the kind's own names the table as the
  // caller wrote it.
  for (size_t i = 0; i < DBTablePostfixArr.size(); ++i)
    if (AsciiSameText(Postfix, DBTablePostfixArr[i]) && FPostfixes[i] != DBTablePostfixArr[i]) return FPostfixes[i];
  return Postfix;
}

// The checks all run before the assignment, so a refused value leaves the list as it was. The
// postfix is tested behind a "T" because it may itself begin with a digit, which a whole name may
// not.
void TMDBTable::SetTablePostfix(int Kind, const std::string& Value) {
  if (Kind < 0 || Kind >= static_cast<int>(FPostfixes.size()))
    throw Exception(StrFormat("Индекс %d вне границ списка постфиксов (%d).", Kind, static_cast<int>(FPostfixes.size())));
  // The postfix ends a table name: it may hold what an identifier holds.
  if (!Value.empty() && !IsValidDbName("T" + Value))
    throw Exception(StrFormat("Недопустимый постфикс имени таблицы \"%s\".", Value.c_str()));
  // Two kinds with the same postfix would share one table name. This covers the empty postfix as
  // well: only one kind may have it.
  for (size_t i = 0; i < FPostfixes.size(); ++i)
    if (static_cast<int>(i) != Kind && AsciiSameText(FPostfixes[i], Value))
      throw Exception(StrFormat("Постфикс \"%s\" уже задан для таблиц другого вида (%d).", Value.c_str(), static_cast<int>(i)));
  FPostfixes[static_cast<size_t>(Kind)] = Value;
}

// An empty name is returned without an error, as when there is neither a template nor a postfix;
// the file name methods use that to choose a fixed name. Any other invalid name raises an
// exception.
std::string TMDBTable::DBTableName(std::string_view Postfix) const {
  std::string name = ExpandedTableName(FDBTableNameTempl, OwnPostfix(Postfix), FCheckingNum, FKORegNum, FMacroParams);
  if (!name.empty()) CheckDbName(name, TDbNameKind::Table);
  return name;
}

// Uses the same replacement as table names, but on a whole script, so the result is not checked as
// a name.
std::string TMDBTable::SqlUpdateText(std::string_view SQL) const {
  return ExpandedTableName(std::string(SQL), {}, FCheckingNum, FKORegNum, FMacroParams);
}

// Copies the derived state as well as the properties, so the copy can build texts without a
// Prepare of its own. The scripts are copied from the fields, with their placeholders still in
// them. A new member has to be added here by hand, or copies will lack its value.
void TMDBTable::AssignFrom(const TMDBTable& Source) {
  SetId(Source.GetId());
  SetMDName(Source.GetMDName());
  FTablePrfx = Source.FTablePrfx;
  FPostfixes = Source.FPostfixes;
  FMacroParams = Source.FMacroParams;
  FCreateSQL = Source.FCreateSQL;
  FDBTableNameTempl = Source.FDBTableNameTempl;
  FRecreate = Source.FRecreate;
  FClearMode = Source.FClearMode;
  FDropIfEmpty = Source.FDropIfEmpty;
  FTableId = Source.FTableId;
  FTableName = Source.FTableName;
  FBadTableFieldsLen = Source.FBadTableFieldsLen;
  FCheckingNum = Source.FCheckingNum;
  FKORegNum = Source.FKORegNum;
  FFieldDefs = Source.FFieldDefs;
  FFieldDefsStr = Source.FFieldDefsStr;
  fAppendData = Source.fAppendData;
  FAfterCreateTable = Source.FAfterCreateTable;
  FBeforeCreateTable = Source.FBeforeCreateTable;
  FAfterAppendData = Source.FAfterAppendData;
  FBeforeAppendData = Source.FBeforeAppendData;
  FEditMode = Source.FEditMode;
  FServerType = Source.FServerType;
  FDialect = Source.FDialect;
  FKeepNulls = Source.FKeepNulls;
  FMaxErrors = Source.FMaxErrors;
  FRowsPerBatch = Source.FRowsPerBatch;
  FTabLock = Source.FTabLock;
  FCharacterSet = Source.FCharacterSet;
  FCorrected = Source.FCorrected;
}

std::string TMDBTable::TableFileName(std::string_view Postfix, std::string_view Extension, const char* Fixed) const {
  const std::string name = DBTableName(Postfix);
  // The fixed name is used only if both the name and the postfix are empty. Otherwise the table
  // name gets the extension: "T1" and "txt" give "T1.txt".
  if (name.empty() && Postfix.empty()) return Fixed;
  return name + "." + std::string(Extension);
}

std::string TMDBTable::InsertDataFileName(std::string_view Postfix) const {
  return TableFileName(Postfix, "txt", "TABLE_NAME_TEMP.txt");
}

std::string TMDBTable::InsertLogFileName(std::string_view Postfix) const {
  return TableFileName(Postfix, "log", "LOG_NAME_TEMP.txt");
}

// Oracle gets the name of a SQL*Loader control file and the other dialects that of a format file.
// BulkInsertSQLText takes the name of its format file from here.
std::string TMDBTable::FormatFileName(std::string_view Postfix) const {
  const bool oracle = FDialect == TDbDialect::Oracle;
  return TableFileName(Postfix, oracle ? "ctl" : "fmt", oracle ? "FMT_NAME_TEMP.ctl" : "FMT_NAME_TEMP.fmt");
}

std::string TMDBTable::BatchFileName(std::string_view Postfix) const {
  return TableFileName(Postfix, "bat", "BATCH_NAME_TEMP.txt");
}

std::string TMDBTable::LoaderParFileName(std::string_view Postfix) const {
  return TableFileName(Postfix, "par", "PAR_NAME_TEMP.par");
}

// ---- Texts

std::string TMDBTable::CreateSQLText(TMDDatasetBase& DS, TMDBFieldLinks& FieldLinks) {
  // Besides building the text, this changes its inputs: links get missing widths and their
  // EmptyValue, and the table may get its prefix. Field i is paired with link i, so both lists
  // must be in the same order. If a field fails, the links before it keep their changes.
  try {
    const std::string caption = DS.MDCaption();
    std::string definitions;
    for (int i = 0; i < DS.CountField(); ++i) {
      TMDField* field = DS.GetField(i);
      TMDBFieldLink* link = FieldLinks.GetItem(i);
      if (!field || !link) throw Exception(StrFormat("Для поля %d нет связи со столбцом таблицы.", i + 1));
      // Zero means that no width was set, so the field's own is taken; a width already given in
      // the link stays.
      if (link->WidthRecM == 0) link->WidthRecM = field->WidthRecM;
      if (link->WidthRecN == 0) link->WidthRecN = field->WidthRecN;
      link->EmptyValue = field->AttributeDS()->EmptyValue;
      // The name stands unquoted in the statement, so it has to pass the check before it is joined
      // in.
      CheckDbName(link->TableFieldId, TDbNameKind::Column);
      definitions += ColumnDefinition(link->TableFieldId, link->TypeField, link->WidthRecM, link->WidthRecN, caption);
      definitions += link->EmptyValue ? " not null" : " null";
      definitions += ',';
    }
    if (!definitions.empty()) definitions.pop_back();
    // A prefix that is already set is kept, so only the first call derives one from the data set.
    // "Accounts" is upper-cased, found in the table and becomes "OZ".
    if (FTablePrfx.empty()) {
      std::string prefix = AsciiUpperCopy(DS.MDName());
      for (const TPrefixRow& r : kTablePrefixes)
        if (prefix == r.DataSet) prefix = r.Prefix;
      CheckDbName(prefix, TDbNameKind::Table);
      FTablePrfx = prefix;
    }
    // The number placeholders stay in the text on purpose: Prepare reads the name template from
    // such a text, and DBTableName fills the numbers in for each use.
    return StrFormat("create table %s (%s)\r\n", (FTablePrfx + "_@CheckingNum@_@KORegNum@").c_str(),
                     definitions.c_str());
  } catch (...) {
    RaiseWrapped("Ошибка в TMDBTable.CreateSQLText.");
  }
}

std::string TMDBTable::CreateSQLText(std::string_view Postfix, TAppMode Mode) const {
  using K = TDbStatementKind;
  // Worked out before the try block and without the name check. DBTableName would raise on an
  // invalid name, and the error message below could then not show it.
  const std::string shownName = AsciiSameText(Postfix, kMessagesTable) || AsciiSameText(Postfix, kDsMessagesTable)
                                    ? std::string(Postfix)
                                    : ExpandedTableName(FDBTableNameTempl, OwnPostfix(Postfix), FCheckingNum, FKORegNum,
                                                        FMacroParams);
  try {
    auto fill = [&](K kind, TDbStatementValues values) { return FillDbStatement(DbStatement(FDialect, kind), values); };
    std::string text;
    if (AsciiSameText(Postfix, kMessagesTable)) {
      text = fill(K::CreateMessages, {{"table", kMessagesTable}});
    } else if (AsciiSameText(Postfix, kDsMessagesTable)) {
      text = fill(K::CreateDsMessages, {{"table", kDsMessagesTable}});
    } else if (AsciiSameText(Postfix, tblPostfixFiles)) {
      text = fill(K::CreateFiles, {{"table", DBTableName(Postfix)}});
    } else if (AsciiSameText(Postfix, tblPostfixArchives)) {
      text = fill(K::CreateArchives, {{"table", DBTableName(Postfix)}});
    } else if (FCreateSQL.empty()) {
      // The four service tables above have fixed columns and need no CREATE text; the tables below
      // take their columns from it. An empty result tells the caller that there is nothing to
      // create.
      return {};
    } else if (AsciiSameText(Postfix, tblPostfixBad)) {
      std::string columns;
      if (Mode != apmZAVEKKO) columns = DbStatement(FDialect, K::BadRowGuidColumn).Text;
      const std::string width = std::to_string(FBadTableFieldsLen);
      // The columns become strings of one width, whatever their type in the work table. With
      // columns A and B and width 100 the MS SQL Server list is "ROWGUID varchar(36) null , A
      // varchar(100), B varchar(100)"; in apmZAVEKKO mode it starts at A.
      for (const TMDBFieldDef& d : FFieldDefs) {
        if (d.Name.empty()) continue;
        if (!columns.empty()) columns += ", ";
        columns += fill(K::BadColumn, {{"column", d.Name}, {"width", width}});
      }
      text = fill(K::CreateBad, {{"table", DBTableName(Postfix)}, {"columns", columns}});
    } else {
      const size_t open = FCreateSQL.find('(');
      if (open == std::string::npos) throw Exception("В тексте создания таблицы нет списка столбцов.");
      // The text from the first "(" on is reused as it stands, including anything after the column
      // list; only the table name in front is made anew.
      text = fill(K::CreateWork, {{"table", DBTableName(Postfix)}, {"columns", FCreateSQL.substr(open)}});
    }
    // Comes last so that it also covers the model's own column list. PostgreSQL alone has rewrite
    // rows, such as "DATETIME2" to "timestamp".
    return RewriteCreateTypes(FDialect, text);
  } catch (...) {
    RaiseWrapped(
        StrFormat("Ошибка составления запроса на создание таблицы %s в TMDBTable.CreateSQLText().", shownName.c_str()));
  }
}

std::string TMDBTable::DropSQLText(std::string_view Postfix) const {
  const std::string name = DBTableName(Postfix);
  if (name.empty() && Postfix.empty()) return "DROP_SQL_TEMP.txt";
  return FillDbStatement(DbStatement(FDialect, TDbStatementKind::DropTable), {{"table", name}});
}

// An empty result means that the table is not to be cleared, which is the case for each mode other
// than the two named here.
std::string TMDBTable::ClearSQLText(std::string_view Postfix) const {
  TDbStatementKind kind;
  if (AsciiSameText(FClearMode, "Delete"))
    kind = TDbStatementKind::DeleteRows;
  else if (AsciiSameText(FClearMode, "Truncate"))
    kind = TDbStatementKind::TruncateTable;
  else
    return {};
  return FillDbStatement(DbStatement(FDialect, kind), {{"table", DBTableName(Postfix)}});
}

// The placeholders of the chosen row and the values from SetInsertParams must keep the same order,
// so a change to one needs the same change in the other.
std::string TMDBTable::InsertSQLText(std::string_view Postfix) const {
  TDbStatementKind kind;
  if (AsciiSameText(Postfix, tblPostfixFiles))
    kind = TDbStatementKind::InsertFile;
  else if (AsciiSameText(Postfix, tblPostfixArchives))
    kind = TDbStatementKind::InsertArchive;
  else
    return {};
  return FillDbStatement(DbStatement(FDialect, kind), {{"table", DBTableName(Postfix)}});
}

std::vector<TDbParam> TMDBTable::SetInsertParams(const TMDEFileAttributes& FileInfo, std::string_view Postfix) const {
  const TMDEFileAttributes& f = FileInfo;
  if (AsciiSameText(Postfix, tblPostfixFiles)) {
    // A file with an archive GUID sends NULL for its three dates; the dates of the archive itself
    // go into the archive's row below.
    const bool inArchive = !f.ArchGUID.empty();
    const TDbParam none = TDbParam::Null(TDbParam::Type::DateTime);
    return {TDbParam::Str(f.GUID),
            TDbParam::Str(f.ArchGUID),
            TDbParam::Str(f.FileName()),
            TDbParam::Str(f.FullName()),
            TDbParam::Int(f.FileSize),
            inArchive ? none : DateParam(f.DateCreate),
            inArchive ? none : DateParam(f.DateModify),
            inArchive ? none : DateParam(f.DateOpen),
            TDbParam::Str(f.HashCalc()),
            TDbParam::Str(f.HashEntry())};
  }
  if (AsciiSameText(Postfix, tblPostfixArchives))
    return {TDbParam::Str(f.ArchGUID),          TDbParam::Str(f.ArchFileName),  TDbParam::Str(f.ArchFullName),
            TDbParam::Int(f.ArchFileSize),      DateParam(f.ArchDateCreate), DateParam(f.ArchDateModify),
            DateParam(f.ArchDateOpen)};
  // Matches InsertSQLText, which returns an empty text for the same postfixes.
  return {};
}

std::string TMDBTable::BulkInsertSQLText(std::string_view InsertDataDir, std::string_view DateFormat,
                                         std::string_view Postfix) const {
  using K = TDbStatementKind;
  try {
    std::string dateFormat;
    if (!DateFormat.empty()) {
      if (!IsDateOrder(DateFormat))
        throw Exception(StrFormat("Недопустимый порядок даты \"%.*s\".", static_cast<int>(DateFormat.size()),
                                  DateFormat.data()));
      // Goes in front of the load in the same text, as "set dateformat dmy" and a line break.
      // Without a date order the piece is empty and the server's setting applies.
      dateFormat = FillDbStatement(DbStatement(TDbDialect::MsSql, K::BulkInsertDateFormat),
                                   {{"dateformat", DateFormat}});
    }
    // The folder as the server names it, separators kept: a server on
    // another machine may see it as a share with backslashes.
    std::string dir(InsertDataDir);
    if (dir.empty() || (dir.back() != '/' && dir.back() != '\\'))
      dir += dir.find('\\') != std::string::npos ? '\\' : '/';
    // Only the last part of the file name is used, so the path is the one the server sees: the
    // folder "D:\in" and the table T1 give "D:\in\T1.txt".
    const std::string dataFile = dir + ExtractFileName(InsertDataFileName(Postfix));
    const std::string formatFile = dir + ExtractFileName(FormatFileName(Postfix));
    // Takes the MS SQL Server row whatever FDialect is. The optional pieces bring their own
    // commas, so leaving one out keeps the list correct: with both set it reads "firstrow = 1,
    // keepnulls, maxerrors = 10, rows_per_batch = 1000, tablock". The paths have their quotes
    // doubled, as the row already puts them in quotes.
    return FillDbStatement(DbStatement(TDbDialect::MsSql, K::BulkInsert),
                           {{"dateformat", dateFormat},
                            {"table", DBTableName(Postfix)},
                            {"datafile", SqlQuoteInner(dataFile)},
                            {"codepage", SqlQuoteInner(FCharacterSet)},
                            {"formatfile", SqlQuoteInner(formatFile)},
                            {"firstrow", "1"},
                            {"keepnulls", FKeepNulls ? " keepnulls," : ""},
                            {"maxerrors", std::to_string(FMaxErrors)},
                            {"batch", std::to_string(FRowsPerBatch)},
                            {"tablock", FTabLock ? ", tablock" : ""}});
  } catch (...) {
    RaiseWrapped("Ошибка составления запроса на BULK INSERT для MS SQL Server в TMDBTable.BulkInsertSQLText().");
  }
}

}  // namespace zavek
