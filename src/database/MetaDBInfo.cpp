/*
 * Holds the model of how data sets are loaded into database tables: it reads and writes the model
 * as XML, keeps the connection and macro settings, and answers lookups between data set fields and
 * table columns. Models made with the default constructor share one process-wide TMDBDataBase, so
 * a change through one is seen by the others. A load fills a separate TMDBDataBase, tidies and
 * checks it, and swaps it into the shared one after nothing has failed. Lookups go from a data set
 * id to an operation, and from there to a table or to field links. Connection parts are cached on
 * the database and split out of the connection string when a getter finds its part empty.
 */
#include "database/MetaDBInfo.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "Common/Sy/SimpleSAXParserReader.h"
#include "Common/Sy/SyDocument.h"
#include "Common/Sy/SyProperty.h"
#include "Common/Sy/SyRegistry.h"
#include "Common/Sy/SyTreeNode.h"
#include "Common/Sy/SyXmlSerializer.h"
#include "Common/kernel/FixedConstsA.h"
#include "database/DbCredentials.h"
#include "database/DbNames.h"
#include "database/DelimitedList.h"
#include "database/ModelText.h"
#include "metadata/model/MDODataset.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "platform/Xml.h"
#include "project/DataSet.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

// ---- Class references and property tables

namespace {

// Indexed by the numeric value of the field type, so the order here must follow the enum.
constexpr const char* kTypeFieldNames[] = {"tfDATE", "tfTIME",   "tfDATETIME", "tfREAL",
                                           "tfINT",  "tfSTRING", "tfNONE",     "tfUNKNOWN"};
// Catches a type added without a name, but not two names swapped: the check compares the count
// alone.
static_assert(std::size(kTypeFieldNames) == tfUNKNOWN + 1);

constexpr TSyPropInfo kInsertParamsProps[] = {
    SyProp<&TMDBInsertParams::KeepNulls>("KeepNulls"),
    SyProp<&TMDBInsertParams::MaxErrors>("MaxErrors"),
    SyProp<&TMDBInsertParams::RowsPerBatch>("RowsPerBatch"),
    SyProp<&TMDBInsertParams::TabLock>("TabLock"),
    SyProp<&TMDBInsertParams::CharacterSet>("CharacterSet"),
    SyProp<&TMDBInsertParams::DateFormat>("DateFormat"),
    SyProp<&TMDBInsertParams::TimeFormat>("TimeFormat"),
    SyProp<&TMDBInsertParams::DateTimeFormat>("DateTimeFormat"),
};

constexpr TSyPropInfo kFieldLinkProps[] = {
    SyProp<&TMDBFieldLink::DatasetFieldId>("DatasetFieldId"),
    SyProp<&TMDBFieldLink::TableFieldId>("TableFieldId"),
    SyProp<&TMDBFieldLink::WidthRecM>("WidthRecM"),
    SyProp<&TMDBFieldLink::WidthRecN>("WidthRecN"),
    SyEnumProp<&TMDBFieldLink::TypeField>("TypeField", kTypeFieldNames, "enumTypeField"),
    SyProp<&TMDBFieldLink::EmptyValue>("EmptyValue"),
};

// The objects a model owns are read into in place: their properties have no
// setter, so a file cannot take them away.
constexpr TSyPropInfo kOperationProps[] = {
    SyProp<&TMDBOperation::DatasetId>("DatasetId"),
    SyProp<&TMDBOperation::TableId>("TableId"),
    SyProp<&TMDBOperation::MDBFieldLinksObject>("MDBFieldLinks"),
};

// The three text settings go through getters and setters, so a save writes what the getters
// compose and not the raw strings, and a read resets the cached parts.
constexpr TSyPropInfo kDataBaseProps[] = {
    SyProp<&TMDBDataBase::GetMacroParams, &TMDBDataBase::SetMacroParams>("MacroParams"),
    SyProp<&TMDBDataBase::GetDBServerType, &TMDBDataBase::SetDBServerType>("DBServerType"),
    SyProp<&TMDBDataBase::GetDBConnectParams, &TMDBDataBase::SetDBConnectParams>("DBConnectParams"),
    SyProp<&TMDBDataBase::MDBInsertParamsObject>("MDBInsertParams"),
    SyProp<&TMDBDataBase::MDBTablesObject>("MDBTables"),
    SyProp<&TMDBDataBase::MDBOperationsObject>("MDBOperations"),
};

constexpr TSyPropInfo kMetaDBInfoProps[] = {
    SyProp<&TMetaDBInfo::MDBDatabase>("MDBDatabase"),
};

}  // namespace

constinit const TSyClassInfo TBaseMetaDB::ClassInfo = SyClassInfo<TBaseMetaDB, TMDObj>("TBaseMetaDB");
constinit const TSyClassInfo TMDBInsertParams::ClassInfo =
    SyClassInfo<TMDBInsertParams, TBaseMetaDB>("TMDBInsertParams", kInsertParamsProps);
constinit const TSyClassInfo TMDBTables::ClassInfo = SyClassInfo<TMDBTables, TBaseMetaDB>("TMDBTables");
constinit const TSyClassInfo TMDBFieldLink::ClassInfo =
    SyClassInfo<TMDBFieldLink, TBaseMetaDB>("TMDBFieldLink", kFieldLinkProps);
constinit const TSyClassInfo TMDBFieldLinks::ClassInfo = SyClassInfo<TMDBFieldLinks, TBaseMetaDB>("TMDBFieldLinks");
constinit const TSyClassInfo TMDBOperation::ClassInfo =
    SyClassInfo<TMDBOperation, TBaseMetaDB>("TMDBOperation", kOperationProps);
constinit const TSyClassInfo TMDBOperations::ClassInfo = SyClassInfo<TMDBOperations, TBaseMetaDB>("TMDBOperations");
constinit const TSyClassInfo TMDBDataBase::ClassInfo =
    SyClassInfo<TMDBDataBase, TBaseMetaDB>("TMDBDataBase", kDataBaseProps);
// A file never makes a model of its own: a new one takes the program's one
// database, so one read as an item of a collection inside that database
// would hold the database that holds it, and saving it would never end.
constinit const TSyClassInfo TMetaDBInfo::ClassInfo = [] {
  TSyClassInfo info = SyClassInfo<TMetaDBInfo, TBaseMetaDB>("TMetaDBInfo", kMetaDBInfoProps);
  // With no creator the class can still be described by its properties, but the reader has no way
  // to make an instance from an element.
  info.Create = nullptr;
  return info;
}();

namespace {

// The element names of a load-model file, in registration order.
struct TModelClassName {
  const TSyClassInfo* Class;
  const char* Name;
};
const TModelClassName kModelClasses[] = {
    {&TMetaDBInfo::ClassInfo, "MetaDBInfo"},       {&TMDBDataBase::ClassInfo, "MDBDataBase"},
    {&TMDBInsertParams::ClassInfo, "MDBInsertParams"}, {&TMDBTables::ClassInfo, "MDBTables"},
    {&TMDBTable::ClassInfo, "MDBTable"},           {&TMDBOperations::ClassInfo, "MDBOperations"},
    {&TMDBOperation::ClassInfo, "MDBOperation"},   {&TMDBFieldLinks::ClassInfo, "MDBFieldLinks"},
    {&TMDBFieldLink::ClassInfo, "MDBFieldLink"},
};

constexpr const char* kRootName = "MetaDBInfo";
constexpr const char* kMissingFileText = "Файл описания модели загрузки в БД \"%s\" отсутствует или поврежден.";

}  // namespace

// Registering and unregistering walk the same table, so a class added there is covered by both.
void TBaseMetaDB::RegisterClasses() {
  for (const TModelClassName& c : kModelClasses) RegisterSyClass(c.Class, c.Name);
}

void TBaseMetaDB::UnRegisterClasses() {
  for (const TModelClassName& c : kModelClasses) UnRegisterSyClass(c.Class, c.Name);
}

// ---- Collections

TMDBTable* TMDBTables::GetItem(int Idx) const { return dynamic_cast<TMDBTable*>(Get(Idx)); }
// An index out of range gives null here, while the other two collections hand the index straight
// to Get. An item of another class also gives null, through the cast.
TMDBFieldLink* TMDBFieldLinks::GetItem(int Idx) const {
  return Idx >= 0 && Idx < Count() ? dynamic_cast<TMDBFieldLink*>(Get(Idx)) : nullptr;
}
TMDBOperation* TMDBOperations::GetItem(int Idx) const { return dynamic_cast<TMDBOperation*>(Get(Idx)); }

// ---- Field links and operations

std::string TMDBFieldLink::TypeInfo() const {
  // The text is for people, not for the file, which uses kTypeFieldNames. A real field with
  // WidthRecM 10 and WidthRecN 2 gives "Число(10.2):1"; the number after the colon is fixed.
  switch (TypeField) {
    case tfDATE:
      return "Дата";
    case tfTIME:
      return "Время";
    case tfDATETIME:
      return "Дата и время";
    case tfREAL:
      return StrFormat("Число(%d.%d):%d", WidthRecM, WidthRecN, 1);
    case tfINT:
      return StrFormat("Целое(%d):%d", WidthRecM, 1);
    case tfSTRING:
      return StrFormat("Строка(%d)", WidthRecM);
    default:
      return "Неопределенный";
  }
}

TMDBOperation::TMDBOperation() : FMDBFieldLinks(std::make_unique<TMDBFieldLinks>()) {}

namespace {

// The reserved words sorted once, searched by halving (letter case counts).
bool IsReservedWord(std::string_view word) {
  // Built on the first call and kept. The views point at the text behind MsSqlReservedWords, so
  // that text has to live as long as the process.
  static const std::vector<std::string_view> sorted = [] {
    const auto words = MsSqlReservedWords();
    std::vector<std::string_view> v(words.begin(), words.end());
    std::sort(v.begin(), v.end());
    return v;
  }();
  // Binary search needs the same ordering as the sort above; changing one comparison alone would
  // make words go missing.
  return std::binary_search(sorted.begin(), sorted.end(), word);
}

}  // namespace

// Makes a link from a field's description and hands it to the operation's collection. The field
// must have an AttributeDS, as it is dereferenced without a test. The returned reference is good
// for as long as the collection keeps the link.
TMDBFieldLink& TMDBOperation::AddFieldLink(const TMDField& Field, const std::string& aTableFieldName) {
  auto link = std::make_unique<TMDBFieldLink>();
  link->DatasetFieldId = Field.MDName();
  // Without an explicit column name the field's own name is used. A reserved word gets a "D" until
  // it is no longer one: if ORDER is in the list, the column becomes ORDERD. DatasetFieldId keeps
  // the unchanged name, so the link still finds the field.
  std::string column = aTableFieldName.empty() ? Field.MDName() : aTableFieldName;
  while (IsReservedWord(column)) column += 'D';
  link->TableFieldId = column;
  link->TypeField = Field.TypeField;
  link->WidthRecM = Field.WidthRecM;
  link->WidthRecN = Field.WidthRecN;
  link->EmptyValue = Field.AttributeDS()->EmptyValue;
  // Taken before the move, which empties the pointer; the object itself stays where it is on the
  // heap.
  TMDBFieldLink& added = *link;
  FMDBFieldLinks->Add(std::move(link));
  return added;
}

// ---- The database settings

TMDBDataBase::TMDBDataBase()
    : FInsertParams(std::make_unique<TMDBInsertParams>()),
      FTables(std::make_unique<TMDBTables>()),
      FOperations(std::make_unique<TMDBOperations>()) {}

// Made on the first call and never destroyed, so a TMetaDBInfo that goes away during process exit
// can still reach it in its destructor.
TMDBDataBase& GetMDBDataBase() {
  static TMDBDataBase* const instance = new TMDBDataBase();  // lives to the end of the process
  return *instance;
}

namespace {

bool IsBlankText(std::string_view s) { return TrimView(s).empty(); }

}  // namespace

// Picks a macro value by position. For "CheckingNum=12;KORegNum=34", n = 0 gives "12", n = 1 gives
// "34" and n = 2 gives an empty string. An item with no "=" also gives an empty string.
std::string TMDBDataBase::MacroNumber(size_t n) const {
  // Split at every ";", then the item at its first "="; nothing trimmed,
  // names not looked at.
  size_t start = 0;
  for (size_t i = 0;; ++i) {
    const size_t semi = FMacroParams.find(';', start);
    // Tested before the end-of-text check below, because the last item has no ";" after it and
    // would otherwise be lost.
    if (i == n) {
      const std::string item = FMacroParams.substr(start, semi == std::string::npos ? semi : semi - start);
      const size_t eq = item.find('=');
      return eq == std::string::npos ? std::string() : item.substr(eq + 1);
    }
    if (semi == std::string::npos) return {};
    start = semi + 1;
  }
}

std::string TMDBDataBase::NumCheck() const {
  // Empty stands for "not read yet", so an empty value is simply looked up again on the next call.
  if (FNumCheck.empty()) FNumCheck = MacroNumber(0);
  return FNumCheck;
}

std::string TMDBDataBase::NumKO() const {
  if (FNumKo.empty()) FNumKo = MacroNumber(1);
  return FNumKo;
}

// Rebuilds the text from the first two values under fixed names, in the order MacroNumber reads
// them back. GetMacroVal works on the stored string instead and sees all its items.
std::string TMDBDataBase::GetMacroParams() const {
  return StrFormat("CheckingNum=%s;KORegNum=%s", NumCheck().c_str(), NumKO().c_str());
}

void TMDBDataBase::SetMacroParams(const std::string& Value) {
  if (Value == FMacroParams) return;
  FNumKo.clear();
  FNumCheck.clear();
  FMacroParams = Value;
  FNumCheck = MacroNumber(0);
  FNumKo = MacroNumber(1);
}

// Refills all six parts, not just the one a getter was missing; it is const because the parts are
// a cache of the string. The timeout is not needed for the flag, which asks for database, user,
// password, driver and server.
bool TMDBDataBase::SplitConnectParams() const {
  const std::vector<std::string> items = SplitLenient(FConnectParams);
  FDatabase = ValueOfName(items, "Database");
  FUserName = ValueOfName(items, "User_Name");
  FPassword = ValueOfName(items, "Password");
  // Records that the password came from the string itself; GetDBConnectParams writes it out on
  // that condition.
  FPasswordInModel = !FPassword.empty();
  FDriverId = ValueOfName(items, "DriverID");
  FServer = ValueOfName(items, "Server");
  FLoginTimeout = ValueOfName(items, "LoginTimeout");
  // EffectivePassword builds its key from the user and the server, so it may be called only after
  // both have been set above.
  FCPReadOk = !FDatabase.empty() && !FUserName.empty() && !EffectivePassword().empty() && !FDriverId.empty() &&
              !FServer.empty();
  return FCPReadOk;
}

// A password already held wins; otherwise DbPasswordFor is asked for this user and server. The
// answer is cached under "user@server", and a different user or server causes a new question.
std::string TMDBDataBase::EffectivePassword() const {
  if (!FPassword.empty()) return FPassword;
  const std::string key = FUserName + "@" + FServer;
  // FCredentialAsked tells "asked, no password found" from "not asked yet", so a missing entry is
  // not looked up again at each call.
  if (!FCredentialAsked || key != FCredentialKey) {
    FCredentialKey = key;
    FCredentialPassword = DbPasswordFor(FUserName, FServer);
    FCredentialAsked = true;
  }
  return FCredentialPassword.value_or(std::string());
}

std::string TMDBDataBase::DriverId() const {
  // The same pattern serves the getters below: an empty part triggers a split unless the string is
  // blank. A part that the string lacks stays empty, so each call splits again.
  if (FDriverId.empty() && !IsBlankText(FConnectParams)) SplitConnectParams();
  return FDriverId;
}

std::string TMDBDataBase::Database() const {
  if (FDatabase.empty() && !IsBlankText(FConnectParams)) SplitConnectParams();
  return FDatabase;
}

std::string TMDBDataBase::UserName() const {
  if (FUserName.empty() && !IsBlankText(FConnectParams)) SplitConnectParams();
  return FUserName;
}

std::string TMDBDataBase::Password() const {
  if (FPassword.empty() && !IsBlankText(FConnectParams)) SplitConnectParams();
  return EffectivePassword();
}

// Sets a password for use in this run. Clearing the flag keeps it out of the text
// GetDBConnectParams composes, and so out of a saved file.
void TMDBDataBase::SetPassword(const std::string& Value) {
  FPassword = Value;
  FPasswordInModel = false;
}

std::string TMDBDataBase::Server() const {
  if (FServer.empty() && !IsBlankText(FConnectParams)) SplitConnectParams();
  return FServer;
}

std::string TMDBDataBase::LoginTimeout() const {
  if (FLoginTimeout.empty() && !IsBlankText(FConnectParams)) SplitConnectParams();
  return FLoginTimeout;
}

// Composes the string from the parts in a fixed order, with a part that is empty still written as
// its bare name and "=". A password that came from SetPassword or from the credentials lookup
// leaves "Password=" with nothing after it.
std::string TMDBDataBase::GetDBConnectParams() const {
  const std::string driver = DriverId();
  const std::string user = UserName();
  (void)Password();  // splits when the part is empty
  // Read after Password(), since a split there can change both the flag and the value.
  const std::string password = FPasswordInModel ? FPassword : std::string();
  const std::string database = Database();
  const std::string server = Server();
  const std::string timeout = LoginTimeout();
  // A part the split had to unquote goes back in quotes, so the string
  // reads back as the same connection.
  const std::pair<const char*, const std::string*> parts[] = {{"DriverID=", &driver}, {"User_Name=", &user},
                                                              {"Password=", &password}, {"Database=", &database},
                                                              {"Server=", &server}, {"LoginTimeout=", &timeout}};
  std::string out;
  for (const auto& [name, value] : parts) {
    if (!out.empty()) out += ';';
    // The name and value are quoted together as one item, so a ";" inside a value does not end the
    // item early.
    out += QuoteLenientItem(name + *value);
  }
  return out;
}

void TMDBDataBase::SetDBConnectParams(const std::string& Value) {
  // An unchanged string leaves the parts alone, including a password given through SetPassword.
  if (Value == FConnectParams) return;
  FUserName.clear();
  FPassword.clear();
  FPasswordInModel = false;
  FDatabase.clear();
  FDriverId.clear();
  FServer.clear();
  // This default stays for a blank string; otherwise the split below writes over it. The
  // credentials cache needs no reset because its key holds the user and the server.
  FLoginTimeout = "1";
  FConnectParams = Value;
  if (!IsBlankText(Value)) SplitConnectParams();
}

bool TMDBDataBase::CPReadOk() const {
  // The MS SQL Server path and PostgreSQL take the flag; Oracle never does.
  const TDbDialect dialect = Dialect();
  // Dialect() has already run at this point, and through DriverId() it may have split the string
  // and set FCPReadOk, so the flag is read last.
  if (dialect == TDbDialect::PostgreSql || (dialect == TDbDialect::MsSql && ServerType() == tsubdMSSQL))
    return FCPReadOk;
  return false;
}

enumTypeSUBD TMDBDataBase::ServerType() const { return StrToTypeSUBD(DriverId()); }

TDbDialect TMDBDataBase::Dialect() const { return DbDialectOf(DriverId()); }

// Expands the pattern "@Name@" as if it were any other text: with "KORegNum=34" the name KORegNum
// gives "34". A name that no item has comes back as "@Name@", not as an empty string.
std::string TMDBDataBase::GetMacroVal(const std::string& MacroName) const {
  return TMetaDBInfo::ExpandMacros(FMacroParams, StrFormat("@%s@", MacroName.c_str()));
}

// Empties the owned objects in place, so references to the collections stay usable while
// references to their items do not. A field added to the class needs a reset here and a swap in
// TakeOver.
void TMDBDataBase::ClearParams() {
  FTables->Clear();
  FOperations->Clear();
  FInsertParams->Clear();
  FDriverId.clear();
  FDatabase.clear();
  FUserName.clear();
  FPassword.clear();
  FPasswordInModel = false;
  FServer.clear();
  FMacroParams.clear();
  FConnectParams.clear();
  FNumCheck.clear();
  FNumKo.clear();
  FLoginTimeout = "1";
  FCPReadOk = false;
  // Enough to force a new lookup, so the old key may stay.
  FCredentialAsked = false;
  FCredentialPassword.reset();
}

// Adds a table with the defaults of a new model. The collection owns it; the reference lasts until
// the table is removed or the collection is cleared or replaced.
TMDBTable& TMDBDataBase::AddTable(const std::string& aTableName, const std::string& aTableId) {
  auto table = std::make_unique<TMDBTable>();
  table->SetTableId(aTableId);
  table->SetTableName(aTableName);
  table->SetRecreate(true);
  table->SetClearMode("Truncate");
  table->SetDropIfEmpty(true);
  table->SetTableBadFieldsLen(4000);
  TMDBTable& added = *table;
  FTables->Add(std::move(table));
  return added;
}

TMDBOperation& TMDBDataBase::AddOperation(const std::string& aDSID, const std::string& aTableId) {
  auto operation = std::make_unique<TMDBOperation>();
  operation->DatasetId = aDSID;
  // An empty table id means the table has the data set's id: "F1" with "" links F1 to F1.
  operation->TableId = aTableId.empty() ? aDSID : aTableId;
  TMDBOperation& added = *operation;
  FOperations->Add(std::move(operation));
  return added;
}

// Gives the items of the stored string, but with the password that is in effect, wherever it came
// from. The other items stay as they were split, including those this class does not know.
std::vector<std::string> TMDBDataBase::ConnectionItems() const {
  std::vector<std::string> items = SplitPlain(FConnectParams);
  const std::string password = Password();
  bool placed = false;
  for (std::string& item : items) {
    // An item without "=" has no name to compare. The name is trimmed and letter case ignored, so
    // " password =" is recognised too.
    if (item.find('=') == std::string::npos || !AsciiSameText(TrimView(ItemName(item)), "Password")) continue;
    item = "Password=" + password;
    placed = true;
  }
  // Covers a string with no password item; when there is no password at all, nothing is added.
  if (!placed && !password.empty()) items.push_back("Password=" + password);
  return items;
}

// Exchanges contents by swapping strings, pointers and flags, which does not throw, so the target
// is never left half changed. Source ends up with the old settings and frees them when it goes.
// The owner is not swapped: it belongs to the object, not to the settings.
void TMDBDataBase::TakeOver(TMDBDataBase& Source) {
  std::swap(FMacroParams, Source.FMacroParams);
  std::swap(FConnectParams, Source.FConnectParams);
  std::swap(FInsertParams, Source.FInsertParams);
  std::swap(FTables, Source.FTables);
  std::swap(FOperations, Source.FOperations);
  std::swap(FDriverId, Source.FDriverId);
  std::swap(FDatabase, Source.FDatabase);
  std::swap(FUserName, Source.FUserName);
  std::swap(FPassword, Source.FPassword);
  std::swap(FPasswordInModel, Source.FPasswordInModel);
  std::swap(FServer, Source.FServer);
  std::swap(FLoginTimeout, Source.FLoginTimeout);
  std::swap(FCPReadOk, Source.FCPReadOk);
  std::swap(FNumKo, Source.FNumKo);
  std::swap(FNumCheck, Source.FNumCheck);
  std::swap(FCredentialKey, Source.FCredentialKey);
  std::swap(FCredentialPassword, Source.FCredentialPassword);
  std::swap(FCredentialAsked, Source.FCredentialAsked);
}

// Undoes the line wrapping of a hand-laid-out file. Breaks and tabs are removed, not replaced:
// "Server=db1;", a line break, a tab and "Database=x" become "Server=db1;Database=x".
void TMDBDataBase::AfterLoad() {
  std::string connect;
  for (char c : FConnectParams)
    if (c != '\r' && c != '\n' && c != '\t') connect += c;
  FConnectParams = TrimCopy(connect);
  // Needed because the parts may have been split from the text before it was tidied. The result is
  // ignored on purpose of loading: an incomplete connection does not fail the read.
  SplitConnectParams();
  std::string macros;
  for (char c : FMacroParams)
    if (c != '\n' && c != '\t') macros += c;
  FMacroParams = macros;
}

// ---- Columns of live tables

int IndexOfColumn(const TTableColumns& Columns, std::string_view Name) {
  for (size_t i = 0; i < Columns.size(); ++i)
    if (AsciiSameText(Columns[i].Name, Name)) return static_cast<int>(i);
  // Zero is a valid position, so callers must compare with -1 and not test for truth.
  return -1;
}

// ---- The model root

TMetaDBInfo::TMetaDBInfo() : FDataBase(&GetMDBDataBase()) { FDataBase->SetOwner(this); }

// Delegates first, so the shared database already belongs to this model. The connection state is
// kept by pointer and must outlive its use here.
TMetaDBInfo::TMetaDBInfo(TDbConnectionState& ConnectionState) : TMetaDBInfo() { FConnectionState = &ConnectionState; }

// A short-lived reader over a database that someone else owns. It does not make itself the owner,
// so the model that owns the shared database is undisturbed.
TMetaDBInfo::TMetaDBInfo(TMDBDataBase* LoadTarget) : FDataBase(LoadTarget), fIsLoader(true) {}

TMetaDBInfo::~TMetaDBInfo() {
  // A model made later takes the database over, so an older one may clear the owner only if it is
  // still itself. Otherwise it would detach the newer model.
  if (!fIsLoader && FDataBase->Owner() == this) FDataBase->SetOwner(nullptr);
}

void TMetaDBInfo::Clear() {
  // Lets LoadFromFile read a file again. The next call empties the shared database, which other
  // models see as well.
  fMetaLoaded = false;
  FDataBase->ClearParams();
  FLArray.clear();
  FMissedFields.clear();
  FOwnTables.clear();
  fCheckAnswer = true;
}

namespace {

// Reads the name of the document element and stops.
class TRootNameProbe final : public IXmlSaxHandler {
 public:
  // The reader needs its handler when it is built and the handler needs the reader to stop it, so
  // the probe holds a reference to a pointer that is filled in afterwards.
  explicit TRootNameProbe(TXmlSaxReader*& reader) : FReader(reader) {}
  void StartElement(const char* name, const TXmlAttributes&) override {
    // Keeps the first name even if further elements are reported after the stop.
    if (Name.empty()) Name = name;
    if (FReader) FReader->Stop();
  }
  void EndElement(const char*) override {}
  void Characters(const char*, size_t) override {}
  std::string Name;

 private:
  TXmlSaxReader*& FReader;
};

std::string RootElementName(const std::string& bytes, const std::string& path) {
  TXmlSaxReader* running = nullptr;
  TRootNameProbe probe(running);
  TXmlSaxReader reader(probe);
  // Must be set before Parse, or the probe would have no reader to stop.
  running = &reader;
  try {
    (void)reader.Parse(bytes.data(), bytes.size(), path);
  } catch (const std::exception&) {
    // The full read reports what is wrong with the document.
  }
  // Empty if parsing failed before the first element.
  return probe.Name;
}

const ISyTreeNode* ChildNamed(const ISyTreeNode& node, std::string_view name) {
  for (int i = 0; i < node.GetNodesCount(); ++i)
    if (AsciiSameText(node.GetNode(i).GetName(), name)) return &node.GetNode(i);
  return nullptr;
}

[[noreturn]] void RaiseMissingElement(const char* element, const char* in, int number) {
  throw TErrorLoadXMLException(StrFormat(
      "В файле описания модели загрузки в БД у элемента %s № %d нет значения элемента %s.", in, number, element));
}

// Every table, operation and link of a loaded model carries the ids it is
// found by.
void CheckLoadedIds(const TMDBDataBase& db) {
  // Numbers in the messages count from 1. Link numbers start again in each operation, so the
  // second link of the third operation is reported as MDBFieldLink № 2.
  for (int i = 0; i < db.MDBTables().Count(); ++i)
    if (db.MDBTables().GetItem(i)->TableId().empty()) RaiseMissingElement("TableId", "MDBTable", i + 1);
  for (int i = 0; i < db.MDBOperations().Count(); ++i) {
    const TMDBOperation& op = *db.MDBOperations().GetItem(i);
    if (op.DatasetId.empty()) RaiseMissingElement("DatasetId", "MDBOperation", i + 1);
    for (int j = 0; j < op.MDBFieldLinks().Count(); ++j) {
      const TMDBFieldLink& link = *op.MDBFieldLinks().GetItem(j);
      if (link.DatasetFieldId.empty()) RaiseMissingElement("DatasetFieldId", "MDBFieldLink", j + 1);
      if (link.TableFieldId.empty()) RaiseMissingElement("TableFieldId", "MDBFieldLink", j + 1);
    }
  }
}

}  // namespace

void TMetaDBInfo::ReadFile(const std::string& path, TMDBDataBase& target) {
  // Declared first and so released last, after the tree has been cleared and dropped.
  TMetaDBClassesScope classes(*this);
  const std::string bytes = ReadWholeFile(path);
  const std::string rootName = RootElementName(bytes, path);
  // An empty name means the probe could not read the document; it goes on to the full read, which
  // raises the more exact error.
  if (!rootName.empty() && !AsciiSameText(rootName, kRootName))
    throw TErrorLoadXMLException(StrFormat(kMissingFileText, path.c_str()));
  TSyRef<TSyTreeNode> root = TSyTreeNode::Create(kRootName);
  // Clears the tree on each way out, an exception included. It is declared after the root, so it
  // runs while the root still exists.
  struct TClearOnExit {
    TSyTreeNode& Node;
    ~TClearOnExit() { Node.Clear(); }
  } clear{*root};
  TSimpleSAXParserReader::LoadFile(path, *root, SyXmlParserOldBehavior.load());
  // CheckLoadedIds accepts a model with no items, as its loops have nothing to visit, so a missing
  // database element has to be caught here.
  if (!ChildNamed(*root, "MDBDatabase"))
    throw TErrorLoadXMLException("В файле описания модели загрузки в БД нет элемента MDBDatabase.");
  TMetaDBInfo reader(&target);
  reader.LoadFromTree(*root);
  CheckLoadedIds(target);
}

// True means "go on", not "a model was read": it is also returned when an embedded run without
// ExecAUTO skips the file or when a model is already loaded. Failures are logged and give false.
bool TMetaDBInfo::LoadFromFile(const std::string& XMLFileName, bool WithPrepare, const TAppParams& Run) {
  if ((Run.Embedding && !Run.ExecAUTO) || fMetaLoaded) return true;
  try {
    ReadModelFile(XMLFileName, WithPrepare, Run.Embedding);
  } catch (const std::exception& e) {
    LogMsg(e.what());
    return false;
  }
  return true;
}

void TMetaDBInfo::ReadModelFile(const std::string& XMLFileName, bool WithPrepare, bool Embedding) {
  // A relative name is read from the program's folder.
  const std::string path = ExpandPath(ProgramFolder(), ToSlashes(XMLFileName));
  // Everything is read and prepared in this local object, so a failure at any step leaves the
  // current model as it was.
  TMDBDataBase loaded;
  try {
    if (!IsExistingFile(path)) throw TErrorLoadXMLException(StrFormat(kMissingFileText, XMLFileName.c_str()));
    ReadFile(path, loaded);
    // Comes before Prepare, which is given these settings and should find the tidied strings.
    loaded.AfterLoad();
    if (WithPrepare)
      for (int i = 0; i < loaded.MDBTables().Count(); ++i) loaded.MDBTables().GetItem(i)->Prepare(loaded, Embedding);
  } catch (const std::exception& e) {
    // Errors of other types also leave as TErrorLoadXMLException, with the file name added.
    // Masking covers the whole message because the inner text may quote connection settings.
    throw TErrorLoadXMLException(
        MaskPasswords(StrFormat("Ошибка чтения файла %s\r\n%s", XMLFileName.c_str(), e.what())));
  }
  // From here the old tables and operations belong to the local object and are destroyed on
  // return, so pointers to them obtained earlier no longer hold.
  FDataBase->TakeOver(loaded);
  FLArray.clear();
  // TableByDSId prefers these copies, so leaving them would hide the tables just loaded.
  FOwnTables.clear();
  fMetaLoaded = true;
}

void TMetaDBInfo::SaveToFile(const std::string& XMLFileName) {
  TMetaDBClassesScope classes(*this);
  // The extension is replaced whatever it was: "load.txt" is written as "load.XML".
  const std::string path = ChangeFileExt(ExpandPath(ProgramFolder(), ToSlashes(XMLFileName)), ".XML");
  TSyXmlFile doc(path, kRootName, false);
  struct TClearOnExit {
    ISyTreeNode& Node;
    ~TClearOnExit() { Node.Clear(); }
  } clear{doc.RootNode()};
  // Fills the tree in memory; the file is written by UpdateFile, which must run before the guard
  // clears the nodes.
  SaveToTree(doc.RootNode());
  doc.UpdateFile();
}

std::vector<std::string> TMetaDBInfo::GetConnectParams() const { return FDataBase->ConnectionItems(); }

// ---- Lookups

TMDBOperation* TMetaDBInfo::OperationByDSId(std::string_view DatasetId) const {
  // The first operation of the data set wins if there are several.
  const TMDBOperations& ops = FDataBase->MDBOperations();
  for (int i = 0; i < ops.Count(); ++i)
    if (AsciiSameText(ops.GetItem(i)->DatasetId, DatasetId)) return ops.GetItem(i);
  return nullptr;
}

// Gives this model private copies, so changes to its tables do not reach the shared database. The
// set is built aside and then moved in, so a failed copy keeps the previous set; a repeated call
// invalidates pointers to the earlier copies.
void TMetaDBInfo::UseOwnTables() {
  std::vector<std::unique_ptr<TMDBTable>> own;
  const TMDBTables& tables = FDataBase->MDBTables();
  for (int i = 0; i < tables.Count(); ++i) {
    auto copy = std::make_unique<TMDBTable>();
    copy->AssignFrom(*tables.GetItem(i));
    own.push_back(std::move(copy));
  }
  FOwnTables = std::move(own);
}

TMDBTable* TMetaDBInfo::TableByDSId(std::string_view DatasetId) const {
  const TMDBOperation* op = OperationByDSId(DatasetId);
  // With no operation the id stays empty, a value CheckLoadedIds refuses for tables read from a
  // file.
  const std::string tableId = op ? op->TableId : std::string();
  // Once there are private copies they are the sole source, with no fallback to the shared tables.
  // A database without tables leaves the set empty, and the shared list is searched.
  if (!FOwnTables.empty()) {
    for (const auto& table : FOwnTables)
      if (AsciiSameText(table->TableId(), tableId)) return table.get();
    return nullptr;
  }
  const TMDBTables& tables = FDataBase->MDBTables();
  for (int i = 0; i < tables.Count(); ++i)
    if (AsciiSameText(tables.GetItem(i)->TableId(), tableId)) return tables.GetItem(i);
  return nullptr;
}

std::string TMetaDBInfo::TableFieldIdOf(std::string_view DatasetId, std::string_view TableId,
                                        std::string_view FieldName) const {
  const TMDBOperations& ops = FDataBase->MDBOperations();
  for (int i = 0; i < ops.Count(); ++i) {
    const TMDBOperation& op = *ops.GetItem(i);
    // Several operations may join the same pair, so the search goes on to the next one when a link
    // is not found. DatasetFieldIdOf works the same way in the other direction.
    if (!AsciiSameText(op.DatasetId, DatasetId) || !AsciiSameText(op.TableId, TableId)) continue;
    for (int j = 0; j < op.MDBFieldLinks().Count(); ++j)
      if (AsciiSameText(op.MDBFieldLinks().GetItem(j)->DatasetFieldId, FieldName))
        return op.MDBFieldLinks().GetItem(j)->TableFieldId;
  }
  return {};
}

std::string TMetaDBInfo::DatasetFieldIdOf(std::string_view DatasetId, std::string_view TableId,
                                          std::string_view TableFieldName) const {
  const TMDBOperations& ops = FDataBase->MDBOperations();
  for (int i = 0; i < ops.Count(); ++i) {
    const TMDBOperation& op = *ops.GetItem(i);
    if (!AsciiSameText(op.DatasetId, DatasetId) || !AsciiSameText(op.TableId, TableId)) continue;
    for (int j = 0; j < op.MDBFieldLinks().Count(); ++j)
      if (AsciiSameText(op.MDBFieldLinks().GetItem(j)->TableFieldId, TableFieldName))
        return op.MDBFieldLinks().GetItem(j)->DatasetFieldId;
  }
  return {};
}

namespace {

// The operation that links the data set to the table; raises when none does.
// The last two places name the table the model links the data set to (empty
// when it links it to none) and the table asked about.
const TMDBOperation& LinkingOperation(const TMetaDBInfo& model, const std::string& datasetId,
                                      const TMDBTable& table) {
  const TMDBOperations& ops = model.MDBDatabase()->MDBOperations();
  for (int i = 0; i < ops.Count(); ++i) {
    const TMDBOperation& op = *ops.GetItem(i);
    if (AsciiSameText(op.DatasetId, datasetId) && AsciiSameText(op.TableId, table.TableId())) return op;
  }
  // Serves the message alone: the data set may be linked to another table, and naming that table
  // shows the mismatch.
  const TMDBOperation* other = model.OperationByDSId(datasetId);
  const std::string linked = other ? other->TableId : std::string();
  throw ELogicalConsistencyException(
      StrFormat("Идентификатор НД \"%s\" из конфигурационного файла и/или идентификатор рабочей таблицы БД \"%s\" "
                "не найден(ы) ни в одной из описаных в xml-файле операций. \"%s\" <> \"%s\"",
                datasetId.c_str(), table.TableId().c_str(), linked.c_str(), table.TableId().c_str()));
}

}  // namespace

std::string TMetaDBInfo::GetNotLinkedFieldDefsForTable(const TMDODataset& MDODataset,
                                                       const TMDBTable* MDBTable) const {
  // No table gives the same empty text as a table with nothing left unlinked.
  if (!MDBTable) return {};
  // Data set ids are kept in CP1251 and model ids in UTF-8, so each comparison across the two
  // converts first.
  const TMDBOperation& op = LinkingOperation(*this, Cp1251ToUtf8(MDODataset.Id), *MDBTable);
  std::vector<std::string> names;
  for (const TMDBFieldDef& def : MDBTable->FieldDefs()) {
    const TMDBFieldLink* link = nullptr;
    for (int j = 0; j < op.MDBFieldLinks().Count() && !link; ++j)
      if (op.MDBFieldLinks().GetItem(j)->TableFieldId == def.Name) link = op.MDBFieldLinks().GetItem(j);
    // A column is listed if no link leads to it or if its link names a field the data set lacks.
    // Link ids are compared exactly here, so letter case counts.
    if (!link || !MDODataset.Fields().FieldByID(Utf8ToCp1251(link->DatasetFieldId))) names.push_back(def.Name);
  }
  return JoinTexts(names, ", ");
}

std::string TMetaDBInfo::GetNotLinkedFieldsForND(const TMDODataset& MDODataset, const TMDBTable* MDBTable) const {
  if (!MDBTable) return {};
  const TMDBOperation& op = LinkingOperation(*this, Cp1251ToUtf8(MDODataset.Id), *MDBTable);
  std::vector<std::string> names;
  const TMDODatasetFields& fields = MDODataset.Fields();
  for (int i = 0; i < fields.GetCount(); ++i) {
    const TMDODatasetField& field = *fields.Items(i);
    // Fields left out of the data set on purpose are not reported as unlinked.
    if (field.IgnoreInDS == efafSetOn) continue;
    const std::string id = Cp1251ToUtf8(field.Id);
    const TMDBFieldLink* link = nullptr;
    for (int j = 0; j < op.MDBFieldLinks().Count() && !link; ++j)
      if (op.MDBFieldLinks().GetItem(j)->DatasetFieldId == id) link = op.MDBFieldLinks().GetItem(j);
    // The link must also lead to a column the table has. With A linked to a present column and B
    // linked to an absent one, the result is "B".
    if (!link || !MDBTable->GetFieldDef(link->TableFieldId)) names.push_back(id);
  }
  return JoinTexts(names, ", ");
}

// Replaces "@Name@" item by item, each on the result of the one before: "A=1;B=2" turns "x@A@y@B@"
// into "x1y2". Order matters when values hold macros: "A=@B@;B=2" turns "@A@" into "2", but
// "B=2;A=@B@" leaves "@B@". Unknown names stay as they are.
std::string TMetaDBInfo::ExpandMacros(std::string_view MacroParams, std::string_view PatternString) {
  std::string out(PatternString);
  for (const std::string& item : SplitLenient(MacroParams))
    out = ReplaceAllOf(out, "@" + std::string(ItemName(item)) + "@", ItemValue(item), true);
  return out;
}

}  // namespace zavek
