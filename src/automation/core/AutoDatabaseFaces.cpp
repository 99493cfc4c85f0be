/*
 * Puts the load model's tables, operations, field links and insert parameters in front of
 * automation clients. A wrapper holds a reference to its model object, and its constructor
 * registers the getters, setters and calls that work on it. TAutoDatabase hands out the root
 * wrapper, which makes the table and operation wrappers on demand and keeps them by model address.
 * Those references do not keep the model alive, so ForgetEntries has to run before the model's
 * lists are cleared or read anew. PrepareTables fills the same lists from the current project.
 */
#include "automation/core/AutoDatabaseFaces.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "project/DataSet.h"
#include "project/Project.h"
#include "services/ZavekLog.h"
#include "database/DBBlockDataWriter.h"
#include "database/MDBTable.h"
#include "database/MetaDBInfo.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

// The automation server types and the model's driver ids. "PG" (the
// PostgreSQL path of this program) reads as our stPostgreSQL; a client
// cannot choose it here, as the other dialects' settings come from their
// own files.
constexpr int32_t kStNone = -1, kStOracle = 0, kStMSSQL = 1, kStPostgreSQL = 2;

// The match is exact and case-sensitive. An empty id and an unknown one both give kStNone, so a
// client cannot tell them apart. The DBServerType setter holds the reverse mapping; a new server
// type has to go into both.
int32_t AutoServerTypeOf(const std::string& driver) {
  if (driver.empty()) return kStNone;
  if (driver == "ORACLE") return kStOracle;
  if (driver == "MSSQL") return kStMSSQL;
  if (driver == "PG") return kStPostgreSQL;
  return kStNone;
}

// The application statuses of a database that the run needs: 8 not
// connected, 9 connected after all.
constexpr int32_t kStatusDBDown = 8, kStatusDBUp = 9;

// An index a client gave outside a collection of count entries.
void CheckAutoDbIndex(int32_t index, int count, const char* what) {
  // Indexes count from zero: with 3 entries 0 to 2 pass, and with an empty list every index fails.
  // Callers run this before GetItem, whose result they dereference.
  if (index < 0 || index >= count)
    throw EAutoFailure(StrFormat("Индекс %d вне границ списка %s (%d).", index, what, count));
}

// The wrapper a model object keeps: made on first use, then the same.
template <class W, class M>
std::shared_ptr<W> KeptAutoWrapper(std::map<const M*, std::shared_ptr<W>>& kept, M* model) {
  // The key is the model object's address. If a list were cleared without clearing this map, a new
  // object placed at a freed address would be given the wrapper of the old one.
  std::shared_ptr<W>& w = kept[model];
  if (!w) w = std::make_shared<W>(*model);
  return w;
}

}  // namespace

TCMDBFieldLink::TCMDBFieldLink(TMDBFieldLink& link) : TAutoObject("CMDBFieldLink"), fLink(link) {
  // The model holds both ids in windows-1251 while the interface speaks UTF-8, so the getter and
  // the setter convert in opposite directions.
  OnGet("DatasetFieldId", [this](const TAutoArgs&) { return TAutoValue(Cp1251ToUtf8(fLink.DatasetFieldId)); });
  OnSet("DatasetFieldId", [this](const TAutoArgs&, const TAutoValue& v) { fLink.DatasetFieldId = Utf8ToCp1251(AutoText(v)); });
  OnGet("TableFieldId", [this](const TAutoArgs&) { return TAutoValue(Cp1251ToUtf8(fLink.TableFieldId)); });
  OnSet("TableFieldId", [this](const TAutoArgs&, const TAutoValue& v) { fLink.TableFieldId = Utf8ToCp1251(AutoText(v)); });
  OnGet("EmptyValue", [this](const TAutoArgs&) { return TAutoValue(fLink.EmptyValue); });
  OnSet("EmptyValue", [this](const TAutoArgs&, const TAutoValue& v) { fLink.EmptyValue = AutoBool(v); });
  OnGet("WidthRecM", [this](const TAutoArgs&) { return TAutoValue(fLink.WidthRecM); });
  OnSet("WidthRecM", [this](const TAutoArgs&, const TAutoValue& v) { fLink.WidthRecM = AutoInt(v); });
  OnGet("WidthRecN", [this](const TAutoArgs&) { return TAutoValue(fLink.WidthRecN); });
  OnSet("WidthRecN", [this](const TAutoArgs&, const TAutoValue& v) { fLink.WidthRecN = AutoInt(v); });
  // Registered without a setter here: the field type is read as its number, and a client changes
  // the other properties only.
  OnGet("TypeField", [this](const TAutoArgs&) { return TAutoValue(static_cast<int32_t>(fLink.TypeField)); });
}

TCMDBOperation::TCMDBOperation(TMDBOperation& operation) : TAutoObject("CMDBOperation"), fOperation(operation) {
  OnGet("DatasetId", [this](const TAutoArgs&) { return TAutoValue(Cp1251ToUtf8(fOperation.DatasetId)); });
  OnSet("DatasetId", [this](const TAutoArgs&, const TAutoValue& v) { fOperation.DatasetId = Utf8ToCp1251(AutoText(v)); });
  OnGet("TableId", [this](const TAutoArgs&) { return TAutoValue(Cp1251ToUtf8(fOperation.TableId)); });
  OnSet("TableId", [this](const TAutoArgs&, const TAutoValue& v) { fOperation.TableId = Utf8ToCp1251(AutoText(v)); });
  // The field link wrappers belong to this operation's own map, so they go with it in
  // DropWithEntries and not through the map of the root wrapper.
  OnGet("FieldLinks", [this](const TAutoArgs& a) {
    TMDBFieldLinks& links = fOperation.MDBFieldLinks();
    CheckAutoDbIndex(AutoInt(a[0]), links.Count(), "связей полей");
    return TAutoValue(TAutoObjectPtr(KeptAutoWrapper(fLinks, links.GetItem(AutoInt(a[0])))));
  });
  OnGet("FieldLinksCount", [this](const TAutoArgs&) {
    return TAutoValue(static_cast<int32_t>(fOperation.MDBFieldLinks().Count()));
  });
}

// Clearing the map gives up only this object's share of a wrapper, and a client may still hold
// one. That is why Drop is called on the links before the map is emptied, and on the operation
// itself last.
void TCMDBOperation::DropWithEntries() {
  for (auto& [model, wrapper] : fLinks) wrapper->Drop();
  fLinks.clear();
  Drop();
}

namespace {

// Where the table's name starts in a create text: after "create table ".
constexpr size_t kCreateTableNameAt = 13;

// The text with count characters at pos replaced by value; a text too short
// for pos gets nothing replaced.
void ReplaceAt(std::string& text, size_t pos, size_t count, const std::string& value) {
  // std::string::replace throws when pos lies beyond the end, hence the test. A pos equal to the
  // size appends value, and a count running past the end is cut to what is there.
  if (pos > text.size()) return;
  text.replace(pos, count, value);
}

}  // namespace

// Cuts the old prefix out by length, without comparing it, so both texts must hold it at the
// expected place. With "AB_" in force and "X_" given, "create table AB_T1 (" loses 3 characters at
// position 13 and becomes "create table X_T1 (". An empty text is left empty.
void TCMDBTable::PutTablePrefix(const std::string& prefix) {
  fTable.SetTablePrefix(prefix);
  if (std::string sql = fTable.CreateSQL(); !sql.empty()) {
    ReplaceAt(sql, kCreateTableNameAt, fTablePrfxLen, prefix);
    fTable.SetCreateSQL(sql);
  }
  if (std::string templ = fTable.DBTableNameTempl(); !templ.empty()) {
    ReplaceAt(templ, 0, fTablePrfxLen, prefix);
    fTable.SetDBTableNameTempl(templ);
  }
  // Updated last, because both replacements above still need the length of the old prefix. The
  // next call then cuts by the new one, 2 in the example.
  fTablePrfxLen = prefix.size();
}

// The name template changes even when there is no create text. With "create table A_T1 (ID int)"
// and the name "B.T2", the current name measures 4 characters, and the result is "create table
// B.T2 (ID int)".
void TCMDBTable::PutDBTableFullName(const std::string& name) {
  fTable.SetDBTableNameTempl(name);
  if (fTable.CreateSQL().empty()) return;
  // Macros are expanded before the name is measured, so the length found fits the text being
  // edited. The expanded text is what gets stored, so later changes of the macro parameters no
  // longer reach it.
  std::string sql = TMetaDBInfo::ExpandMacros(fTable.MacroParams(), fTable.CreateSQL());
  // The current name: the third word before the column list.
  std::istringstream head(sql.substr(0, sql.find('(')));
  // Cutting at the bracket keeps a column list written without a space out of the name: "create
  // table T1(ID int)" gives "T1". Without a bracket the whole text is searched.
  std::string word, current;
  // With fewer than three words current stays empty. Nothing is then removed, and the name is
  // inserted at position 13 if the text reaches that far.
  for (int i = 0; i < 3 && head >> word; ++i) current = i == 2 ? word : std::string();
  ReplaceAt(sql, kCreateTableNameAt, current.size(), name);
  fTable.SetCreateSQL(sql);
}

// The prefix length starts from the prefix the table has when the wrapper is made. Ids, names and
// postfixes are converted between UTF-8 and windows-1251; the create text, prefix and name
// template pass through unconverted. Setting the prefix or the full name also rewrites the create
// text, while setting CreateSQL stores the text as given.
TCMDBTable::TCMDBTable(TMDBTable& table)
    : TAutoObject("CMDBTable"), fTable(table), fTablePrfxLen(table.TablePrefix().size()) {
  OnGet("Recreate", [this](const TAutoArgs&) { return TAutoValue(fTable.Recreate()); });
  OnSet("Recreate", [this](const TAutoArgs&, const TAutoValue& v) { fTable.SetRecreate(AutoBool(v)); });
  OnGet("ClearMode", [this](const TAutoArgs&) { return TAutoValue(fTable.ClearMode()); });
  OnSet("ClearMode", [this](const TAutoArgs&, const TAutoValue& v) { fTable.SetClearMode(AutoText(v)); });
  OnGet("DropIfEmpty", [this](const TAutoArgs&) { return TAutoValue(fTable.DropIfEmpty()); });
  OnSet("DropIfEmpty", [this](const TAutoArgs&, const TAutoValue& v) { fTable.SetDropIfEmpty(AutoBool(v)); });
  OnGet("TableId", [this](const TAutoArgs&) { return TAutoValue(Cp1251ToUtf8(fTable.TableId())); });
  OnSet("TableId", [this](const TAutoArgs&, const TAutoValue& v) { fTable.SetTableId(Utf8ToCp1251(AutoText(v))); });
  OnGet("TableName", [this](const TAutoArgs&) { return TAutoValue(Cp1251ToUtf8(fTable.TableName())); });
  OnSet("TableName", [this](const TAutoArgs&, const TAutoValue& v) { fTable.SetTableName(Utf8ToCp1251(AutoText(v))); });
  OnGet("TableBadFieldsLen", [this](const TAutoArgs&) { return TAutoValue(fTable.TableBadFieldsLen()); });
  OnSet("TableBadFieldsLen", [this](const TAutoArgs&, const TAutoValue& v) { fTable.SetTableBadFieldsLen(AutoInt(v)); });
  OnGet("CreateSQL", [this](const TAutoArgs&) { return TAutoValue(fTable.CreateSQL()); });
  OnSet("CreateSQL", [this](const TAutoArgs&, const TAutoValue& v) { fTable.SetCreateSQL(AutoText(v)); });
  OnGet("TablePrefix", [this](const TAutoArgs&) { return TAutoValue(fTable.TablePrefix()); });
  OnSet("TablePrefix", [this](const TAutoArgs&, const TAutoValue& v) { PutTablePrefix(AutoText(v)); });
  OnGet("AppendData", [this](const TAutoArgs&) { return TAutoValue(fTable.AppendData()); });
  OnSet("AppendData", [this](const TAutoArgs&, const TAutoValue& v) { fTable.SetAppendData(AutoBool(v)); });
  OnGet("DBTableFullName", [this](const TAutoArgs&) { return TAutoValue(fTable.DBTableNameTempl()); });
  OnSet("DBTableFullName", [this](const TAutoArgs&, const TAutoValue& v) { PutDBTableFullName(AutoText(v)); });
  OnGet("TablePostfix", [this](const TAutoArgs& a) {
    CheckAutoDbIndex(AutoInt(a[0]), static_cast<int>(TMDBTable::DBTablePostfixArr.size()), "постфиксов");
    return TAutoValue(Cp1251ToUtf8(fTable.TablePostfix(AutoInt(a[0]))));
  });
  // Outside 0 to 4 nothing is touched; a refused postfix keeps the one before.
  OnSet("TablePostfix", [this](const TAutoArgs& a, const TAutoValue& v) {
    // The bound comes from the model's postfix array, so the accepted range follows its size. The
    // check stands outside the try, as it already raises EAutoFailure.
    CheckAutoDbIndex(AutoInt(a[0]), static_cast<int>(TMDBTable::DBTablePostfixArr.size()), "постфиксов");
    try {
      fTable.SetTablePostfix(AutoInt(a[0]), Utf8ToCp1251(AutoText(v)));
    } catch (const std::exception& e) {
      // Whatever the model throws is turned into the exception type the other members here raise,
      // with the model's message kept.
      throw EAutoFailure(e.what());
    }
  });
}

// The password field is written as a fixed empty value, and the stored password is not read at
// all. A client that reads this string and writes it back therefore passes an empty password to
// SetDBConnectParams.
std::string AutoConnectParamsWithoutPassword(const TMDBDataBase& settings) {
  return StrFormat("DriverID=%s;User_Name=%s;Password=;Database=%s;Server=%s;LoginTimeout=%s",
                   settings.DriverId().c_str(), settings.UserName().c_str(), settings.Database().c_str(),
                   settings.Server().c_str(), settings.LoginTimeout().c_str());
}

TCMDBInsertParams::TCMDBInsertParams(TMDBInsertParams& params) : TAutoObject("CMDBInsertParams"), fParams(params) {
  OnGet("KeepNulls", [this](const TAutoArgs&) { return TAutoValue(fParams.KeepNulls); });
  OnSet("KeepNulls", [this](const TAutoArgs&, const TAutoValue& v) { fParams.KeepNulls = AutoBool(v); });
  // 64-bit on the interface, 32-bit in the model: the low 32 bits are kept.
  OnGet("MaxErrors", [this](const TAutoArgs&) { return TAutoValue(int64_t{fParams.MaxErrors}); });
  OnSet("MaxErrors", [this](const TAutoArgs&, const TAutoValue& v) {
    // Going through uint32_t takes the value modulo 2^32 before the sign is applied: 4294967297 is
    // stored as 1, and 2147483648 as -2147483648. No range error is raised.
    fParams.MaxErrors = static_cast<int32_t>(static_cast<uint32_t>(AutoInt64(v)));
  });
  OnGet("RowsPerBatch", [this](const TAutoArgs&) { return TAutoValue(int64_t{fParams.RowsPerBatch}); });
  OnSet("RowsPerBatch", [this](const TAutoArgs&, const TAutoValue& v) {
    fParams.RowsPerBatch = static_cast<int32_t>(static_cast<uint32_t>(AutoInt64(v)));
  });
  OnGet("TabLock", [this](const TAutoArgs&) { return TAutoValue(fParams.TabLock); });
  OnSet("TabLock", [this](const TAutoArgs&, const TAutoValue& v) { fParams.TabLock = AutoBool(v); });
  OnGet("DateFormat", [this](const TAutoArgs&) { return TAutoValue(fParams.DateFormat); });
  OnSet("DateFormat", [this](const TAutoArgs&, const TAutoValue& v) { fParams.DateFormat = AutoText(v); });
  OnGet("TimeFormat", [this](const TAutoArgs&) { return TAutoValue(fParams.TimeFormat); });
  OnSet("TimeFormat", [this](const TAutoArgs&, const TAutoValue& v) { fParams.TimeFormat = AutoText(v); });
  OnGet("DateTimeFormat", [this](const TAutoArgs&) { return TAutoValue(fParams.DateTimeFormat); });
  OnSet("DateTimeFormat", [this](const TAutoArgs&, const TAutoValue& v) { fParams.DateTimeFormat = AutoText(v); });
  OnGet("CharacterSet", [this](const TAutoArgs&) {
    // The model keeps the number as text; a text that is no 32-bit number
    // fails the call.
    const std::string& text = fParams.CharacterSet;
    // strtoll sets errno on overflow but does not reset it on success, so an earlier error would
    // otherwise be taken for one of this call.
    char* end = nullptr;
    errno = 0;
    // An empty text reads as 0 and skips strtoll, which leaves end null; the next test must
    // therefore check for empty before it looks at *end. "12a" fails because end stops at the
    // letter, and "3000000000" fails the 32-bit bound.
    const long long n = text.empty() ? 0 : std::strtoll(text.c_str(), &end, 10);
    if (!text.empty() && (errno != 0 || *end != '\0' || n < INT32_MIN || n > INT32_MAX))
      throw EAutoFailure("\"" + text + "\" не является целым числом.");
    return TAutoValue(static_cast<int32_t>(n));
  });
  OnSet("CharacterSet", [this](const TAutoArgs&, const TAutoValue& v) { fParams.CharacterSet = std::to_string(AutoInt(v)); });
}

TCMDBDataBase::TCMDBDataBase(TMDBDataBase& settings, TMDApplicationInit& app, TProbe probe)
    : TAutoObject("CMDBDataBase"), fSettings(settings), fApp(&app), fProbe(std::move(probe)) {
  // The control writer exists only when no probe was supplied, and CloseConnection relies on that
  // to decide whether to make a new one.
  if (!fProbe) {
    // The probe tests the connection of the application object's run.
    fWriter = std::make_unique<TDBBlockDataWriter>(false, fApp->Run().Params().AppMode(), fApp->Run().DBConnection(),
                                                   fApp->Run().Folders());
    // The lambda captures this and not the writer, so after CloseConnection replaces fWriter the
    // same probe tests through the new one.
    fProbe = [this] { return fWriter->CheckConnection(true); };
  }
  OnGet("DBConnectParams", [this](const TAutoArgs&) { return TAutoValue(AutoConnectParamsWithoutPassword(fSettings)); });
  OnSet("DBConnectParams", [this](const TAutoArgs&, const TAutoValue& v) { fSettings.SetDBConnectParams(AutoText(v)); });
  OnGet("MacroParams", [this](const TAutoArgs&) { return TAutoValue(fSettings.GetMacroParams()); });
  OnSet("MacroParams", [this](const TAutoArgs&, const TAutoValue& v) { fSettings.SetMacroParams(AutoText(v)); });
  OnCall("DBInsertParams", [this](const TAutoArgs&) {
    // Made once and kept for the life of this wrapper. ForgetEntries leaves it alone, as it is not
    // tied to the table and operation lists.
    if (!fInsertParams) fInsertParams = std::make_shared<TCMDBInsertParams>(fSettings.MDBInsertParams());
    return TAutoValue(TAutoObjectPtr(fInsertParams));
  });
  OnGet("DBServerType", [this](const TAutoArgs&) { return TAutoValue(AutoServerTypeOf(fSettings.DriverId())); });
  OnSet("DBServerType", [this](const TAutoArgs&, const TAutoValue& v) {
    switch (AutoInt(v)) {
      case kStNone: fSettings.SetDriverId(""); break;
      case kStOracle: fSettings.SetDriverId("ORACLE"); break;
      case kStMSSQL: fSettings.SetDriverId("MSSQL"); break;
      case kStPostgreSQL: fSettings.SetDriverId("PG"); break;
      default: break;  // other values change nothing
    }
  });
  OnGet("Tables", [this](const TAutoArgs& a) {
    CheckAutoDbIndex(AutoInt(a[0]), fSettings.MDBTables().Count(), "таблиц");
    return TAutoValue(TAutoObjectPtr(KeptAutoWrapper(fTables, fSettings.MDBTables().GetItem(AutoInt(a[0])))));
  });
  OnGet("MDBOperations", [this](const TAutoArgs& a) {
    CheckAutoDbIndex(AutoInt(a[0]), fSettings.MDBOperations().Count(), "операций");
    return TAutoValue(TAutoObjectPtr(KeptAutoWrapper(fOperations, fSettings.MDBOperations().GetItem(AutoInt(a[0])))));
  });
  OnGet("TablesCount", [this](const TAutoArgs&) { return TAutoValue(static_cast<int32_t>(fSettings.MDBTables().Count())); });
  OnGet("OperationsCount", [this](const TAutoArgs&) {
    return TAutoValue(static_cast<int32_t>(fSettings.MDBOperations().Count()));
  });
  // Each call runs the probe again and records the answer in the run's connection. The status
  // moves only between the two database values: 8 becomes 9 when the database answers, 9 falls
  // back to 8 when it does not, and any other status stays as it was.
  OnCall("IsConnected", [this](const TAutoArgs&) {
    const bool up = fProbe();
    fApp->Run().DBConnection().SetConnected(up);
    if (up && fApp->Status() == kStatusDBDown) fApp->SetStatus(kStatusDBUp);
    if (!up && fApp->Status() == kStatusDBUp) fApp->SetStatus(kStatusDBDown);
    return TAutoValue(up);
  });
  OnGet("Sess_id", [this](const TAutoArgs&) { return TAutoValue(fSettings.Sess_id()); });
  OnSet("Sess_id", [this](const TAutoArgs&, const TAutoValue& v) { fSettings.SetSess_id(AutoInt64(v)); });
  OnCall("CloseConnection", [this](const TAutoArgs&) {
    CloseConnection();
    return TAutoValue();
  });
  OnCall("LoadMeta", [this](const TAutoArgs& a) {
    // The load model that attached the settings last reads the file; when
    // there is none (or it was destroyed), a model of the wrapper's own.
    // A file that cannot be read fails the call with the reason.
    TMetaDBInfo* owner = fSettings.Owner();
    if (!owner) {
      fOwnModel = std::make_unique<TMetaDBInfo>();
      owner = fOwnModel.get();
    }
    // Comes before the read, since reading may replace the tables and operations the wrappers
    // refer to. If the read then fails, the old wrappers are gone all the same and a client has to
    // fetch them again.
    ForgetEntries();
    try {
      owner->ReadModelFile(AutoText(a[0]), AutoBool(a[1]), fApp->Run().Params().Embedding);
    } catch (const std::exception& e) {
      throw EAutoFailure(WrapMessage(StrFormat("Модель загрузки \"%s\" не загружена.", AutoText(a[0]).c_str()), e.what()));
    }
    return TAutoValue();
  });
}

// Operations go through DropWithEntries because they keep field link wrappers of their own; tables
// have none. Safe to repeat on empty maps, where it does nothing.
void TCMDBDataBase::ForgetEntries() {
  for (auto& [model, wrapper] : fTables) wrapper->Drop();
  for (auto& [model, wrapper] : fOperations) wrapper->DropWithEntries();
  fTables.clear();
  fOperations.clear();
}

// Defined here because the header only forward-declares the types behind the two unique_ptr
// members, and deleting them needs the complete types.
TCMDBDataBase::~TCMDBDataBase() = default;

// The wrappers must go before the lists are cleared, as they hold references into them. The insert
// parameters wrapper stays. A writer is made anew only where the constructor made one; a supplied
// probe stays in use unchanged.
void TCMDBDataBase::CloseConnection() {
  // The objects of the tables and operations go with them.
  ForgetEntries();
  fSettings.MDBTables().Clear();
  fSettings.MDBOperations().Clear();
  fSettings.SetDBConnectParams("");
  if (fWriter)
    fWriter = std::make_unique<TDBBlockDataWriter>(false, fApp->Run().Params().AppMode(), fApp->Run().DBConnection(),
                                                   fApp->Run().Folders());
}

// Every call makes a new wrapper and puts it in FWrapper. An earlier one lives on while a client
// holds it, but CloseConnection and PrepareTables reach the latest only.
TAutoObjectPtr TAutoDatabase::MDBDataBase() {
  // The application object keeps the wrapper until a new session.
  FWrapper = std::make_shared<TCMDBDataBase>(GetMDBDataBase(), FApp);
  return FWrapper;
}

// Without a wrapper nothing is done, and the settings keep their tables, operations and connection
// string.
void TAutoDatabase::CloseConnection() {
  if (FWrapper) FWrapper->CloseConnection();
  FWrapper.reset();
}

// Rebuilds the load model with one table and one operation per data set of the current project.
// False means no stored macro parameters, no suitable current project, or an exception, which is
// logged here and not passed on. Only the first case leaves the lists untouched: without a project
// they end up empty, and after an exception they keep what was added until then.
bool TAutoDatabase::PrepareTables() {
  TMDBDataBase& db = GetMDBDataBase();
  if (db.StoredMacroParams().empty()) return false;
  try {
    if (FWrapper) FWrapper->ForgetEntries();
    db.MDBTables().Clear();
    db.MDBOperations().Clear();
    // dynamic_cast gives null both for no current project and for one of another type, so a single
    // test covers the two.
    auto* current = dynamic_cast<TMDAppProject*>(FApp.GetCurrProject());
    if (!current) return false;
    TMDProject& project = current->Project();
    project.MasterStep().IsRunControl = false;
    project.MasterStep().NumberOfCompletedTasks = 0;
    for (int i = 0; i < project.CountDataSet(); ++i) {
      TMDDatasetBase& ds = *project.GetDataset(i);
      // The project's captions are UTF-8; a table keeps its name in
      // windows-1251.
      TMDBTable& table = db.AddTable(Utf8ToCp1251(ds.GetMDCaption()), ds.GetMDName());
      TMDBOperation& op = db.AddOperation(ds.GetMDName(), "");
      // The field links come before the create text, which is built from them; fields the data set
      // returns as null get no link.
      for (int f = 0; f < ds.CountField(); ++f)
        if (TMDField* field = ds.GetField(f)) op.AddFieldLink(*field, "");
      table.SetCreateSQL(table.CreateSQLText(ds, op.MDBFieldLinks()));
      // Called last for the table, once its create text is in place.
      table.Prepare(db, FApp.Run().Params().Embedding);
    }
    return true;
  } catch (const std::exception& e) {
    LogMsg(std::string("Ошибка подготовки таблиц БД: ") + e.what());
    return false;
  }
}

}  // namespace zavek
