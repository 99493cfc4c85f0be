// The load model's texts that look at the live table or at the data set:
// the column cache, the correction of a table against the live one, the
// format and control files and SQL*Loader's command line.
#include "Common/kernel/EscapeCodec.h"
#include "database/DBStatementRunner.h"
#include "database/DbNames.h"
#include "database/MetaDBInfo.h"
#include "database/ModelText.h"
#include "metadata/model/MDODataset.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

// A catalogue value read as a Boolean: "Y..." and "T..." (any case) and
// any number but 0 are true.
bool ReadsTrue(const std::string& value) {
  // Nothing is parsed as a number, so the length and form of the value do not matter: blank text
  // and "N" give false, as does "0.0", while "-1" and "10" give true because one digit from 1 to 9
  // is enough.
  const std::string_view v = TrimView(value);
  if (v.empty()) return false;
  const char c = AsciiUpper(v.front());
  if (c == 'Y' || c == 'T') return true;
  if ((c >= '0' && c <= '9') || c == '-') {
    for (char d : v)
      if (d >= '1' && d <= '9') return true;
  }
  return false;
}

// Reads the leading digits and stops at the first other character, so "12.0" gives 12, while blank
// text and "-3" give 0.
int32_t ReadsNumber(const std::string& value) {
  int32_t n = 0;
  for (char c : TrimView(value)) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A field takes part in a load unless it may be left out and the live
// table has no column for it.
bool TakesPart(const TMDODatasetField& f) { return !(f.IgnoreInDS == efafSetOn && !f.PresentInDB); }

// The delimiter as a format or control file writes it: tabs, line breaks,
// backslashes and other control characters as backslash escapes, the
// backslashes doubled ("\t", "\r\n").
std::string EscapedDelimiter(std::string_view delimiter) {
  // The mask is written as a byte, and the assertion below ties it to the five kinds by name. If
  // the order of the enumeration changes, the build stops here instead of the files being written
  // with other escapes.
  constexpr auto kMask = TConvertStrKindSet::FromByte(94);
  static_assert(kMask == TConvertStrKindSet{cskCH9, cskCH10, cskCH13, cskBackSlash, cskCharByCode});
  return Cp1251ToUtf8(EscapeStr(delimiter, kMask, true));
}

// The file name's name part in the folder.
std::string InFolder(std::string_view folder, const std::string& fileName) {
  // A folder inside fileName is dropped first, so the result lies directly in the given folder
  // whatever path the name was built with.
  return IncludeTrailingPathDelimiter(folder) + ExtractFileName(fileName);
}

}  // namespace

// ---- Live column lists

const TTableColumns& TMetaDBInfo::GetTableColumns(const TMDBTable& MDBTable, std::string_view Postfix,
                                                  IDBStatementRunner* DBW) {
  // The key joins the work table's name with the kind's constant as passed, not with the postfix a
  // client may have put for that kind. The numbers and macros are already filled into the name, so
  // a table whose numbers change gets an entry of its own.
  const std::string key = MDBTable.DBTableName(TMDBTable::tblPostfixNone) + std::string(Postfix);
  TTableFieldsCollection* entry = nullptr;
  for (TTableFieldsCollection& e : FLArray)
    if (AsciiSameText(e.fPostfixName, key)) entry = &e;
  // Only a list with columns counts as cached. An empty one may mean that there was no connection
  // or no such table yet, so the next call asks the database again.
  if (entry && !entry->fFieldList.empty()) return entry->fFieldList;
  if (!entry) {
    // The pointer is taken after the push, since adding an entry may move the ones already there.
    FLArray.push_back({key, {}});
    entry = &FLArray.back();
  }
  const std::string tableName = MDBTable.DBTableName(Postfix);
  // Without a connection the result is an empty list, not an error. Callers read emptiness as "no
  // live table" and fall back on the model's own definitions or skip their checks.
  if (tableName.empty() || !FConnectionState || !FConnectionState->Connected()) return entry->fFieldList;

  // Every name is checked before the connection is even opened.
  const TDbDialect dialect = FDataBase->Dialect();
  const std::string database = FDataBase->Database();
  if (dialect == TDbDialect::MsSql) CheckDbName(database, TDbNameKind::Database);
  const std::string tableLiteral = SqlQuoted(CatalogName(dialect, tableName));

  // The caller's runner is used when there is one. Otherwise own keeps a new one alive until the
  // return, which the results read below depend on.
  std::unique_ptr<IDBStatementRunner> own;
  IDBStatementRunner* runner = DBW;
  if (!runner) {
    own = NewStatementRunner(*FConnectionState);
    runner = own.get();
  }
  runner->CheckConnection(false);
  const IDbResult* rows = runner->ExecSQL(FillDbStatement(DbStatement(dialect, TDbStatementKind::TableColumns),
                                                          {{"database", database}, {"table_literal", tableLiteral}}),
                                          0, true);
  TTableColumns columns;
  for (int r = 0; rows && r < rows->RowCount(); ++r) {
    // The fields are read by position, so the TableColumns statement of every dialect has to
    // return the name, the ordinal and the nullable flag in this order.
    TTableColumn column;
    column.Name = rows->Text(r, 0);
    column.Info.fOrdPos = ReadsNumber(rows->Text(r, 1));
    column.Info.fIsNullable = ReadsTrue(rows->Text(r, 2));
    // This query runs once per column while rows is still being read, so it must not disturb that
    // result. The two calls pass different numbers, 0 for the outer query and 1 here.
    const IDbResult* computed = runner->ExecSQL(
        FillDbStatement(DbStatement(dialect, TDbStatementKind::ColumnIsComputed),
                        {{"database", database}, {"table_literal", tableLiteral},
                         {"column_literal", SqlQuoted(column.Name)}}),
        1, true);
    // No row, or no result at all, means that the column is not computed.
    column.Info.fIsComputing = computed && computed->RowCount() > 0 && ReadsTrue(computed->Text(0, 0));
    columns.push_back(std::move(column));
  }
  // The cache may have grown meanwhile: find the entry again.
  for (TTableFieldsCollection& e : FLArray)
    if (AsciiSameText(e.fPostfixName, key)) {
      e.fFieldList = std::move(columns);
      return e.fFieldList;
    }
  return entry->fFieldList;
}

// ---- Correction against the live table

void TMetaDBInfo::CorrectFieldsDefsAndSQL(TMDODataset& DS, IDBStatementRunner* DBW) {
  // Brings the table's CreateSQL and FieldDefs and the fields' PresentInDB in line with the live
  // table. The order matters: fields are marked first, then definitions of left-out fields are
  // removed, and only then are the counts compared. It belongs before GetBIFmtText and
  // GetLoadColumns, which go by PresentInDB, and it expects CreateSQL and FieldDefs as Prepare
  // leaves them. A data set with no table in the model is left alone.
  const std::string dsId = Cp1251ToUtf8(DS.Id);
  TMDBTable* table = TableByDSId(dsId);
  if (!table) return;
  const TTableColumns& live = GetTableColumns(*table, TMDBTable::tblPostfixNone, DBW);
  const bool haveLive = !live.empty();

  // The head up to its first "(" and the column definitions after it.
  const std::string& sql = table->CreateSQL();
  const size_t open = sql.find('(');
  const std::string head = open == std::string::npos ? sql : sql.substr(0, open + 1);
  std::string rest = open == std::string::npos ? std::string() : sql.substr(open + 1);
  // A comma before a digit belongs to a type's size, not to the column list, so it is hidden as
  // "|" before the split. "A NUMERIC(10,2),B DATE)" becomes "A NUMERIC(10|2)" and "B DATE)"
  // instead of three pieces. This works because NormalizeSQLText has removed the blanks around
  // commas.
  for (size_t i = 0; i + 1 < rest.size(); ++i)
    if (rest[i] == ',' && rest[i + 1] >= '0' && rest[i + 1] <= '9') rest[i] = '|';
  std::vector<std::string> definitions;
  for (size_t start = 0;;) {
    const size_t comma = rest.find(',', start);
    definitions.push_back(rest.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }

  TMDODatasetFields& fields = DS.Fields();
  // Starts as the number of all fields and drops by one for each field left out below, so that it
  // can be compared with the number of definitions that remain.
  int expected = fields.GetCount();
  FMissedFields.clear();
  // Gives the name of the table column linked to a field. The callers below treat an empty name as
  // "not linked".
  auto linked = [&](const TMDODatasetField& f) { return TableFieldIdOf(dsId, table->TableId(), Cp1251ToUtf8(f.Id)); };
  for (int i = 0; i < fields.GetCount(); ++i) {
    TMDODatasetField& f = *fields.Items(i);
    const std::string column = linked(f);
    bool present;
    if (haveLive) {
      // With a live table, a field counts as missed only if it is efafSetOff and either has no
      // link or its column is absent from a table that will not be recreated.
      const bool inLive = !column.empty() && IndexOfColumn(live, column) >= 0;
      present = f.IgnoreInDS != efafSetOff || (!column.empty() && (inLive || table->Recreate()));
      // When the table is recreated, its present columns say nothing about the new ones, so the
      // field's own setting decides: efafSetOff gives true, any other value false. Otherwise the
      // live column decides. An efafSetOn field without a live column thus gets false and is left
      // out of the load.
      if (present) f.PresentInDB = (inLive && !table->Recreate()) || (table->Recreate() && f.IgnoreInDS == efafSetOff);
    } else {
      // With no live list the model's CREATE text stands in for it. Here a field needs a link and
      // a definition whatever its IgnoreInDS says, or it is reported as missed.
      present = !column.empty() && table->GetFieldDef(column);
      if (present) f.PresentInDB = f.IgnoreInDS == efafSetOff;
    }
    if (!present) {
      FMissedFields.push_back(Cp1251ToUtf8(f.Id));
      f.PresentInDB = false;
    }
  }
  for (int i = 0; i < fields.GetCount(); ++i) {
    const TMDODatasetField& f = *fields.Items(i);
    // This is the opposite of TakesPart: only fields that the load will skip go further.
    if (f.IgnoreInDS != efafSetOn || f.PresentInDB) continue;
    --expected;
    const std::string column = linked(f);
    if (column.empty()) continue;
    // The column leaves both FieldDefs and the split text. The two have to stay in step, because
    // FieldDefs is not parsed again after the new CreateSQL is set, and GetBIFmtText takes its row
    // count from it.
    auto& defs = table->FieldDefs();
    for (auto it = defs.begin(); it != defs.end(); ++it)
      if (AsciiSameText(it->Name, column)) {
        defs.erase(it);
        break;
      }
    // The definition of that column: the one whose name is the column's, not
    // one whose text merely holds it ("DATA1 DATE" holds "DATE").
    for (auto it = definitions.begin(); it != definitions.end(); ++it) {
      const std::vector<std::string_view> words = SpaceWords(*it);
      if (!words.empty() && AsciiSameText(words[0], column)) {
        definitions.erase(it);
        break;
      }
    }
  }

  const std::string T = table->DBTableName(TMDBTable::tblPostfixNone);
  const std::string missed = JoinTexts(FMissedFields, ",");
  // With 10 fields of which 2 are left out, expected is 8, so 7 definitions are too few. A
  // shortage alone raises no question: both messages below also need at least one missed field.
  const bool fewerDefs = static_cast<int>(table->FieldDefs().size()) < expected;
  std::string question, note;
  if (fewerDefs && !FMissedFields.empty()) {
    question = StrFormat(
        "В таблице \"%s\" количество столбцов не соответствует количеству полей в наборе %s.\r\nНеобходимо "
        "обеспечить соответствие полей данных полям таблицы.\r\nПродолжить логический контроль без выгрузки "
        "результатов в БД (направление вывода будет изменено на \"FILEDB\")?",
        T.c_str(), dsId.c_str());
    note = StrFormat("В таблице \"%s\" отсутствуют столбцы, ассоциированные с полями из НД \"%s\": \"%s\".",
                     T.c_str(), dsId.c_str(), missed.c_str());
  } else if (!FMissedFields.empty()) {
    question = StrFormat(
        "В таблице \"%s\" не существует столбцов для полей из НД \"%s\": \"%s\". \r\nНеобходимо обеспечить "
        "соответствие полей данных полям таблицы.\r\nПродолжить логический контроль без выгрузки результатов в БД "
        "(направление вывода будет изменено на \"FILEDB\")?",
        T.c_str(), dsId.c_str(), missed.c_str());
    note = StrFormat("В %s таблице \"%s\" отсутствуют столбцы, ассоциированные с полями из НД \"%s\": \"%s\".",
                     haveLive ? "имеющейся в БД" : "создаваемой", T.c_str(), dsId.c_str(), missed.c_str());
  }
  const std::string title =
      haveLive ? "Невозможно дописать данные в существующую таблицу БД." : "Невозможно создать новую таблицу БД.";

  // fCheckAnswer lets the question through once. The answer is kept in FAnswerToQuestion and the
  // flag is cleared, so while it stays cleared a later call with missed fields goes straight on to
  // the check of required columns.
  if (!question.empty() && fCheckAnswer) {
    // Nobody to ask: going on without the upload would end a run that was
    // to fill the database as one that went well, with nothing loaded. The
    // run is refused under the note instead, as a person's "Нет" refuses it.
    int answer = mrNo;
    if (DS.RunParams().AlwaysShowSignMsgs()) {
      TTaskMessage msg;
      msg.Caption = "Ошибка";
      msg.Text = question;
      msg.Kind = tmkError;
      msg.Buttons = tbYes | tbNo;
      msg.Title = title;
      answer = Dialogs().ShowTaskMessage(msg);
    }
    FAnswerToQuestion = answer;
    fCheckAnswer = false;
    // Any answer but "yes" ends the run with the note as the error text, and so does the default
    // when no dialog is shown.
    if (answer != mrYes) throw EDBStructureError(note);
    LogMsg(note);
    // Going on without the database takes both steps: the output is turned to files and the
    // connection is closed. GetTableColumns then answers from its cache or with an empty list. The
    // method returns before SetCreateSQL, so the CREATE text stays as it was.
    DS.SetOutDirect(odrFileDB);
    if (FConnectionState) FConnectionState->SetConnected(false);
    LogMsg("Логический контроль продолжен без выгрузки результатов в БД (направление вывода в НД изменено на "
           "\"FILEDB\")",
           true);
    table->SetCorrected(true);
    return;
  }

  std::string message;
  if (!CheckRequiredColumns(DS, *table, live, message)) {
    const std::string failTitle = StrFormat("Невозможно добавить записи в таблицу %s.", T.c_str());
    LogMsg(StrFormat("Ошибка: %s %s", failTitle.c_str(), message.c_str()));
    // The dialog is only for runs that may show messages. The log entry and the exception come in
    // either case, so an unattended run also stops here.
    if (DS.RunParams().AlwaysShowSignMsgs()) {
      TTaskMessage msg;
      msg.Caption = "Ошибка";
      msg.Text = message;
      msg.Kind = tmkError;
      msg.Buttons = tbOk;
      msg.Title = failTitle;
      Dialogs().ShowTaskMessage(msg);
    }
    throw EDBStructureError(message);
  }

  std::string text = head + JoinTexts(definitions, ",");
  // Puts back the commas hidden before the split, so "NUMERIC(10|2)" reads "NUMERIC(10,2)" again.
  // It has to come after the definitions are joined and before the text is stored.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '|' && text[i + 1] >= '0' && text[i + 1] <= '9') text[i] = ',';
  if (text.empty() || text.back() != ')') text += ')';
  table->SetCreateSQL(text);
  table->SetCorrected(true);
}

// Checks the data set against the live columns in two ways. A different column order only logs a
// warning, while a required column without a field returns false with the text for the user in
// Msg. PresentInDB has to be set beforehand, since the order check skips fields by it.
bool TMetaDBInfo::CheckRequiredColumns(const TMDODataset& DS, const TMDBTable& Table, const TTableColumns& Columns,
                                       std::string& Msg) const {
  Msg.clear();
  // With no live table there is nothing to compare, and the load may go on.
  if (Columns.empty()) return true;
  const std::string dsId = Cp1251ToUtf8(DS.Id);
  const TMDODatasetFields& fields = DS.Fields();
  int counter = 0;
  for (int i = 0; i < fields.GetCount(); ++i) {
    const TMDODatasetField& f = *fields.Items(i);
    if (!TakesPart(f)) continue;
    const int at = IndexOfColumn(Columns, TableFieldIdOf(dsId, Table.TableId(), Cp1251ToUtf8(f.Id)));
    // The fields that take part should meet columns 0, 1, 2 and so on. With columns A, B, C and
    // fields A, C, the second field is found at 2 while the counter is 1, which gives the warning.
    // The first difference is enough, so it is logged once.
    if (at != counter) {
      LogMsg("Предупреждение! При загрузке данных порядок полей в CFG отличен от порядка полей в СУБД. Вручную "
             "проверьте перенос данных в БД после завершения загрузки.");
      break;
    }
    ++counter;
  }
  std::vector<std::string> absent;
  for (const TTableColumn& c : Columns) {
    // A column that accepts null can stay unfilled and a computed one is filled by the server, so
    // neither needs a field.
    if (c.Info.fIsNullable || c.Info.fIsComputing) continue;
    // The link is followed backwards here, from column to field. The result goes back to CP1251
    // because the data set keeps its identifiers in that code page, while the model's texts are
    // UTF-8.
    const std::string field = DatasetFieldIdOf(dsId, Table.TableId(), c.Name);
    if (!fields.FieldByID(Utf8ToCp1251(field))) absent.push_back(c.Name);
  }
  if (absent.empty()) return true;
  Msg = StrFormat(
      "В загружаемых данных отсутствуют обязательные (для заполнения БД) поля: %s.\r\nДополните загружаемые данные "
      "и конфигурационный файл обязательными полями и повторите попытку.",
      JoinTexts(absent, ", ").c_str());
  return false;
}

// ---- Format and control files

std::string TMetaDBInfo::GetBIFmtText(const TMDODataset& MDODataset, std::string_view SaveDataDir,
                                      std::string_view Postfix, std::string_view DelimField,
                                      std::string_view DelimRec, IDBStatementRunner* BDW) {
  const std::string dsId = Cp1251ToUtf8(MDODataset.Id);
  const TMDBTable* table = TableByDSId(dsId);
  // Raised before the try block, so this message reaches the caller as it is, without the "Ошибка
  // подготовки" wrapping used below.
  if (!table) throw Exception(StrFormat("Can't find MDBTable for MDODataset with ID = \"%s\"", dsId.c_str()));
  const bool oracle = table->Dialect() == TDbDialect::Oracle;
  try {
    const TTableColumns& live = GetTableColumns(*table, Postfix, BDW);
    const TMDODatasetFields& fields = MDODataset.Fields();
    std::vector<std::string> lines;
    if (!oracle) {
      // The rejected rows' table has one more column, ROWGUID, outside the apmZAVEKKO mode. It is
      // the first field of each record, so the data file has to be written with the row id in
      // front.
      const bool rowGuid = Postfix == TMDBTable::tblPostfixBad && MDODataset.RunParams().AppMode() != apmZAVEKKO;
      const int defs = static_cast<int>(table->FieldDefs().size());
      // A bcp format file begins with its version and the number of field rows. With 5 definitions
      // and a row id the second line is 6, and it has to equal the rows that follow.
      lines.push_back("10.0");
      lines.push_back(std::to_string(defs + (rowGuid ? 1 : 0)));
      const std::string fieldTerm = EscapedDelimiter(DelimField);
      const std::string recordTerm = EscapedDelimiter(DelimRec);
      int host = 1;
      if (rowGuid)
        lines.push_back(StrFormat("%d\tSQLCHAR\t0\t0\t%s\t%d\t%s\t\"%s\"", host++, fieldTerm.c_str(), 1, "ROWGUID", ""));
      int written = 0;
      for (int i = 0; i < fields.GetCount(); ++i) {
        const TMDODatasetField& f = *fields.Items(i);
        if (!TakesPart(f)) continue;
        ++written;
        // The last field ends with the record delimiter, the others with the field delimiter. With
        // 3 definitions, fields 1 and 2 get fieldTerm and field 3 gets recordTerm; ROWGUID is not
        // counted in written. This holds only when FieldDefs has one definition per field taking
        // part, which is what the correction against the live table arranges.
        const std::string& term = written >= defs ? recordTerm : fieldTerm;
        const int at = IndexOfColumn(live, TableFieldIdOf(dsId, table->TableId(), Cp1251ToUtf8(f.Id)));
        // Ordinal 0 in a format file means that the field is read from the data but loaded into no
        // column.
        const int ordinal = at >= 0 ? live[static_cast<size_t>(at)].Info.fOrdPos : 0;
        const std::string name = at >= 0 ? live[static_cast<size_t>(at)].Name : std::string();
        lines.push_back(
            StrFormat("%d\tSQLCHAR\t0\t0\t%s\t%d\t%s\t\"%s\"", host++, term.c_str(), ordinal, name.c_str(), ""));
      }
    } else {
      const TMDBInsertParams& options = FDataBase->MDBInsertParams();
      // SQL*Loader expects the OPTIONS clause before LOAD DATA, so the order of these lines is
      // fixed. The load is direct and parallel, and skip_index_maintenance leaves the table's
      // indexes without the new rows, so they need a rebuild afterwards.
      for (std::string line : {std::string("OPTIONS ("), StrFormat("skip=%d,", 0),
                               StrFormat("errors=%d,", options.MaxErrors), StrFormat("rows=%d,", options.RowsPerBatch),
                               StrFormat("silent=%s,", "all"), StrFormat("direct=%s,", "true"),
                               StrFormat("parallel=%s,", "true"), StrFormat("multithreading=%s,", "true"),
                               StrFormat("skip_unusable_indexes=%s,", "true"),
                               StrFormat("skip_index_maintenance=%s", "true"), std::string(")"),
                               std::string("LOAD DATA"), StrFormat("CHARACTERSET %s", options.CharacterSet.c_str())})
        lines.push_back(std::move(line));
      const std::string dataFile = InFolder(SaveDataDir, table->InsertDataFileName(Postfix));
      // The "str" clause sets the record terminator. It comes from the data set's own
      // DelimRecords; the DelimRec argument is used by the BULK INSERT branch alone.
      lines.push_back(StrFormat("INFILE '%s' \"str '%s'\"", dataFile.c_str(),
                                EscapedDelimiter(MDODataset.DelimRecords).c_str()));
      lines.push_back(StrFormat("BADFILE '%s'", ChangeFileExt(dataFile, ".bad").c_str()));
      // A parallel direct load accepts no other mode than APPEND, so clearing old rows has to
      // happen in a separate step before it.
      lines.push_back("APPEND");
      lines.push_back(StrFormat("INTO TABLE %s", table->DBTableName(Postfix).c_str()));
      lines.push_back(StrFormat("FIELDS terminated by '%s'", EscapedDelimiter(DelimField).c_str()));
      // Lets a record that ends early load with nulls in its last columns; without the clause
      // SQL*Loader rejects such a record.
      if (options.KeepNulls) lines.push_back("TRAILING NULLCOLS");
      lines.push_back("(");
      std::vector<std::string> columns;
      for (int i = 0; i < fields.GetCount(); ++i) {
        const TMDODatasetField& f = *fields.Items(i);
        if (!TakesPart(f)) continue;
        const TMDBFieldDef* def = table->GetFieldDef(TableFieldIdOf(dsId, table->TableId(), Cp1251ToUtf8(f.Id)));
        std::string name, type, format;
        // SQL*Loader matches the list to the data by position. A field without a definition
        // therefore stays in the list as FILLER, which is read and not stored; leaving it out
        // would shift every later value by one column.
        if (!def) {
          name = Cp1251ToUtf8(f.Id);
          type = "FILLER char";
        } else {
          name = def->Name;
          if (f.TypeField == tfDATE || f.TypeField == tfTIME || f.TypeField == tfDATETIME) {
            type = "date";
            // Oracle's date type holds the time as well, so all three kinds are loaded as "date"
            // and differ only in the mask. With a DateFormat of DD.MM.YYYY, a column D1 gives the
            // line D1 date "DD.MM.YYYY".
            const std::string& mask = f.TypeField == tfDATE   ? options.DateFormat
                                      : f.TypeField == tfTIME ? options.TimeFormat
                                                              : options.DateTimeFormat;
            format = " \"" + mask + "\"";
          } else {
            type = "char";
          }
        }
        columns.push_back(name + " " + type + format);
      }
      for (size_t i = 0; i < columns.size(); ++i)
        lines.push_back(StrFormat("%s%s", columns[i].c_str(), i + 1 < columns.size() ? "," : ""));
      lines.push_back(")");
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  } catch (...) {
    RaiseWrapped(oracle ? "Ошибка подготовки управляющего файла для SQL*Loader в TMDBTable.GetBIFmtText()."
                        : "Ошибка подготовки файла формата для BULK INSERT в TMDBTable.GetBIFmtText().");
  }
}

// Lists the live column name and the type of each field that takes part, in field order. It uses
// the same filter and the same lookup as GetBIFmtText, so the entries match the field rows of that
// format file, except that ROWGUID is not among them.
std::vector<TMetaDBInfo::TLoadColumn> TMetaDBInfo::GetLoadColumns(const TMDODataset& MDODataset,
                                                                  std::string_view Postfix, IDBStatementRunner* BDW) {
  const std::string dsId = Cp1251ToUtf8(MDODataset.Id);
  const TMDBTable* table = TableByDSId(dsId);
  if (!table) throw Exception(StrFormat("Can't find MDBTable for MDODataset with ID = \"%s\"", dsId.c_str()));
  const TTableColumns& live = GetTableColumns(*table, Postfix, BDW);
  std::vector<TLoadColumn> columns;
  const TMDODatasetFields& fields = MDODataset.Fields();
  for (int i = 0; i < fields.GetCount(); ++i) {
    const TMDODatasetField& f = *fields.Items(i);
    if (!TakesPart(f)) continue;
    const int at = IndexOfColumn(live, TableFieldIdOf(dsId, table->TableId(), Cp1251ToUtf8(f.Id)));
    // A field without a live column keeps its place under an empty name, so the positions still
    // agree with the data.
    columns.push_back({at >= 0 ? live[static_cast<size_t>(at)].Name : std::string(), f.TypeField});
  }
  return columns;
}

// Builds SQL*Loader's command from three files in SaveDataDir: parameters, control and log. The
// user name and password are not among the values passed here; they travel in the parameter file,
// whose text GetBIParFileText gives. The names come from the same table methods for the same
// postfix, so the files have to be written under those names before the command runs.
std::string TMetaDBInfo::GetBICmdText(const TMDBTable& MDBTable, std::string_view SaveDataDir,
                                      std::string_view Postfix) const {
  try {
    return FillDbStatement(DbStatement(TDbDialect::Oracle, TDbStatementKind::LoaderCommand),
                           {{"parfile", InFolder(SaveDataDir, MDBTable.LoaderParFileName(Postfix))},
                            {"control", InFolder(SaveDataDir, MDBTable.FormatFileName(Postfix))},
                            {"log", InFolder(SaveDataDir, MDBTable.InsertLogFileName(Postfix))}});
  } catch (...) {
    RaiseWrapped("Ошибка подготовки командного файла для SQL*Loader в TMDBTable.GetBICmdText().");
  }
}

// The result contains the database password. It is meant only for the file that LoaderParFileName
// names, which is readable by its owner alone, and must not be logged or shown.
std::string TMetaDBInfo::GetBIParFileText() const {
  return FillDbStatement(DbStatement(TDbDialect::Oracle, TDbStatementKind::LoaderUserId),
                         {{"user", FDataBase->UserName()},
                          {"password", FDataBase->Password()},
                          {"database", FDataBase->Database()}}) +
         "\r\n";
}

}  // namespace zavek
