/*
 * Edits the XML settings that tie a project's non-virtual data sets to database tables.
 * FMetaDBInfo is the model; FSettings, FTable and FRows are copies of it for the screen, with one
 * page per data set and FTable and FRows belonging to the active page. Loading or creating
 * settings fills the model, UpdateDBInfo builds pages and scripts from it, and DateToXML carries
 * the edited copies back, which has to happen before SaveDBParamToFile writes the file. Link edits
 * go into the model at once and rebuild the table's script.
 */
#include "ui/presenters/editor/DBTab.h"

#include <algorithm>

#include "database/DbCredentials.h"
#include "database/MDBTable.h"
#include "database/MetaDBInfo.h"
#include "database/ModelText.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/LocaleCompare.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "project/DataSet.h"
#include "project/DataSetList.h"
#include "project/Project.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"
#include "ui/presenters/editor/DBTabScript.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

// Same "name=value;name=value" form that DateToXML composes from the two settings fields.
constexpr const char* kDBTabDefaultMacros = "CheckingNum=0000001;KORegNum=0001_0001";
constexpr const char* kDBTabBadFileName = "Укажите корректное имя файла!";
constexpr const char* kDBTabOverwrite = "Указанное имя файла уже используется.\r\n%s\r\nПерезаписать ?";
constexpr const char* kDBTabCannotReplace =
    "Не удалось перезаписать файл, возможно он занят другим приложением.\r\n%s";
constexpr const char* kDBTabCounts =
    "Количество невиртуальных НД(%d) в конфигурационном файле должно совпадать с количеством операций(%d) и "
    "количеством таблиц(%d) в xml-файле настроек подключения.";
constexpr const char* kDBTabMissingLinks =
    "В xml-файле настроек подключения к БД указаны связи с полями %s, отсутствующими в cfg в наборе данных %s.";
constexpr const char* kDBTabNoTable =
    "В xml-файле настроек подключения к БД, не обнаружена таблица по имени набора данных \"%s\".";
constexpr const char* kDBTabColumnsUnlinked =
    "В XML-файле настроек подключения к БД, в таблице \"%s\" для столбцов \"%s\" не обнаружено полей НД \"%s\", "
    "ассоциированных с указанными столбцами.";
constexpr const char* kDBTabFieldsUnlinked =
    "В конфигурационном файле CFG, в НД \"%s\" для полей \"%s\" не обнаружено столбцов у таблицы \"%s\", "
    "ассоциированных с указанными полями.";
constexpr const char* kDBTabDamaged =
    "Файл настроек подключения к БД \"%s\", указанный в конфигурационном файле \"%s\" загружен, но имеет "
    "проблемы.\r\nФайл содержит неверные параметры подключения к БД.";

// Project order, without empty slots and virtual sets. Pages are built from this list and
// CheckDBFieldLinks counts it, so both see the same sets.
std::vector<TMDDatasetBase*> DBTabLoadedSets(TMDProject& project) {
  std::vector<TMDDatasetBase*> sets;
  for (int i = 0; i < project.CountDataSet(); ++i)
    if (TMDDatasetBase* ds = project.GetDataset(i); ds && !ds->IsVirtual) sets.push_back(ds);
  return sets;
}

// The type text a link or field of that type and widths shows.
std::string DBTabTypeText(enumTypeField type, int m, int n, const TMDBFieldLink* link) {
  switch (type) {
    case tfDATE:
      return link ? link->TypeInfo() : "Дата";
    case tfTIME:
      return link ? link->TypeInfo() : "Время";
    case tfDATETIME:
      return link ? link->TypeInfo() : "Дата и время";
    case tfREAL:
      return StrFormat("Число(%d.%d)", m, n);
    case tfINT:
      return StrFormat("Целое(%d)", m);
    case tfSTRING:
      return StrFormat("Строка(%d)", m);
    default:
      return {};
  }
}

// Blank text, a sign or any other non-digit gives 0. The limit is tested after each digit, so the
// value is at most 1000000 before it is multiplied again and cannot overflow an int.
int DBTabNumberOr0(std::string_view text) {
  text = TrimView(text);
  int v = 0;
  for (char c : text) {
    if (!AsciiIsDigit(c)) return 0;
    v = v * 10 + (c - '0');
    if (v > 1000000) return 0;
  }
  return v;
}

// The type text the table's script gives the column; empty when the
// script does not declare it.
std::string DBTabTypeFromScript(const std::string& script, const std::string& column) {
  const size_t open = script.find('(');
  if (open == std::string::npos) return {};
  std::string list = TrimCopy(std::string_view(script).substr(open + 1));
  // A comma directly before a digit belongs to a type's widths, not to the column list.
  // "NUMERIC(38,18)" becomes "NUMERIC(38.18)" and survives the split at commas below.
  for (size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i] == ',' && AsciiIsDigit(list[i + 1])) list[i] = '.';
  size_t from = 0;
  while (from <= list.size()) {
    size_t comma = list.find(',', from);
    if (comma == std::string::npos) comma = list.size();
    const std::string part = AsciiUpperCopy(TrimView(std::string_view(list).substr(from, comma - from)));
    // Advanced before the tests, so that a skipped part cannot stall the loop. After the last part
    // it is list.size() + 1, which ends it.
    from = comma + 1;
    const std::vector<std::string_view> words = SpaceWords(part);
    if (words.size() < 2 || !AsciiSameText(words[0], column)) continue;
    const std::string_view type = words[1];
    const size_t lp = type.find('('), rp = type.find(')');
    const std::string inner =
        lp == std::string_view::npos ? std::string() : std::string(type.substr(lp + 1, rp == std::string_view::npos ? std::string_view::npos : rp - lp - 1));
    // DATETIME has to be tested before DATE and TIME, because DATE is a prefix of it and would
    // match first.
    if (StartsWithText(type, "DATETIME")) return "Дата и время";
    if (StartsWithText(type, "DATE")) return "Дата";
    if (StartsWithText(type, "TIME")) return "Время";
    if (StartsWithText(type, "VARCHAR")) return "Строка(" + inner + ")";
    if (StartsWithText(type, "INT")) return "Целое(19)";
    if (StartsWithText(type, "NUMERIC") || StartsWithText(type, "DECIMAL")) {
      // The separator is a dot by now: inner "38.18" gives "Число(38.18)", and "10" without a dot
      // gives "Число(10.0)".
      const size_t dot = inner.find('.');
      return StrFormat("Число(%d.%d)", DBTabNumberOr0(inner.substr(0, dot)),
                       dot == std::string::npos ? 0 : DBTabNumberOr0(inner.substr(dot + 1)));
    }
    return inner;
  }
  return {};
}

// Last resort of FillTree: a field definition is read here for its kind alone, so the widths shown
// are fixed ones.
std::string DBTabTypeFromDef(const TMDBFieldDef* def) {
  if (!def) return {};
  switch (def->DataType) {
    case ftString: return "Строка(4000)";
    case ftInteger: return "Целое(19)";
    case ftFloat: return "Число(38.18)";
    case ftDate: return "Дата";
    case ftTime: return "Время";
    case ftDateTime: return "Дата и время";
    default: return {};
  }
}

// A description built from the project data set for a check of a set that
// has none in the metadata, for the run parameters of the project's metadata.
std::unique_ptr<TMDODataset> DBTabTempDescription(TMDDatasetBase& ds, const TAppParams& Params) {
  // The description holds 8-bit texts while the project gives UTF-8, hence the conversions. The
  // caller owns the result and must keep it as long as it uses the description.
  auto d = std::make_unique<TMDODataset>(nullptr, Params);
  d->Id = Utf8ToCp1251(ds.MDName());
  d->Name = Utf8ToCp1251(ds.MDCaption());
  for (int i = 0; i < ds.CountField(); ++i) {
    const TMDField& f = *ds.GetField(i);
    TMDODatasetField& df = *d->Fields().Add();
    df.Id = Utf8ToCp1251(f.MDName());
    df.Name = Utf8ToCp1251(f.MDCaption());
    df.TypeField = f.TypeField;
    df.WidthRec = {f.WidthRecM, f.WidthRecN};
    df.Dimension = f.Dimension;
    df.Maska = Utf8ToCp1251(f.Maska);
    df.IgnoreInDS = f.IgnoreInDS;
  }
  return d;
}

}  // namespace

TViewColumn TDBLinkViewRows::Column(int Column) const {
  static const TViewColumn columns[] = {{"Поля", caLeft, 160},
                                        {"Столбцы", caLeft, 160},
                                        {"Предупреждения", caCenter, 110},
                                        {"Обязательность предоставления", caCenter, 200},
                                        {"Тип/Размерность", caLeft, 140}};
  // The index is not checked; it has to be 0 to 4, in the order of the columns above.
  return columns[Column];
}

int TDBLinkViewRows::FlatCount() const { return static_cast<int>(FTab.Links().size()); }

int TDBLinkViewRows::LinkOf(TRowKey Row) const {
  const int i = IndexOfKey(Row);
  // FOrder maps shown rows to links and counts only while it is as long as the link list. Before
  // the first sort, or once the number of links has changed, rows show the links in their own
  // order.
  return FOrder.size() == FTab.Links().size() ? FOrder[static_cast<size_t>(i)] : i;
}

// Reorders the view only; the links in the model stay where they are, which is why the edits below
// go through LinkOf. Columns other than the field, the table column and the warning are refused.
bool TDBLinkViewRows::Sort(int Column, bool Ascending) {
  if (Column != kColumnField && Column != kColumnColumn && Column != kColumnWarning) return false;
  const std::vector<TDBLinkRow>& links = FTab.Links();
  std::vector<int> order(links.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  auto key = [&](int i) -> std::string {
    const TDBLinkRow& r = links[static_cast<size_t>(i)];
    return Column == kColumnField ? r.Field : Column == kColumnColumn ? r.Column : std::string(r.Warning ? "1" : "0");
  };
  const TLocaleCollator collator;
  // Descending order swaps the arguments instead of reversing the result, so links with equal keys
  // keep their link order both ways. That matters for the warning column, which has just the keys
  // "0" and "1".
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const std::string ka = key(a), kb = key(b);
    return Ascending ? collator.Less(ka, kb) : collator.Less(kb, ka);
  });
  NotifyBeginReset();
  FOrder = std::move(order);
  NotifyEndReset();
  return true;
}

// The warning and mandatory columns have no text: IconId and Check supply what they show.
std::string TDBLinkViewRows::Text(TRowKey Row, int Column) const {
  const TDBLinkRow& r = FTab.Links()[static_cast<size_t>(LinkOf(Row))];
  switch (Column) {
    case kColumnField: return r.Field;
    case kColumnColumn: return r.Column;
    case kColumnType: return r.TypeText;
    default: return {};
  }
}

TCellCheck TDBLinkViewRows::Check(TRowKey Row, int Column) const {
  if (Column != kColumnMandatory) return ccNone;
  return FTab.Links()[static_cast<size_t>(LinkOf(Row))].Mandatory ? ccChecked : ccUnchecked;
}

int TDBLinkViewRows::IconId(TRowKey Row, int Column) const {
  // Picture 2 of the editor's arrow pictures.
  return Column == kColumnWarning && FTab.Links()[static_cast<size_t>(LinkOf(Row))].Warning ? 2 : -1;
}

std::optional<TEditControlDescr> TDBLinkViewRows::Editor(TRowKey Row, int Column) const {
  if (Column != kColumnColumn) return std::nullopt;
  TEditControlDescr d;
  d.Kind = TEditControlDescr::ecEdit;
  d.Visible = true;
  d.Text = FTab.Links()[static_cast<size_t>(LinkOf(Row))].Column;
  return d;
}

bool TDBLinkViewRows::SetCheck(TRowKey Row, int Column, bool Checked) {
  if (Column != kColumnMandatory) return false;
  FTab.SetLinkMandatory(LinkOf(Row), Checked);
  // The whole row is announced, although one cell was set.
  NotifyChanged(Row, 0, ColumnCount() - 1);
  return true;
}

bool TDBLinkViewRows::SetText(TRowKey Row, int Column, const std::string& Text) {
  // A blank name is refused and the old one stays, so a link cannot lose its column through this
  // editor.
  if (Column != kColumnColumn || TrimView(Text).empty()) return false;
  FTab.SetLinkColumn(LinkOf(Row), TrimCopy(Text));
  // A new column name can also switch the row's warning on or off, so more than the edited cell is
  // redrawn.
  NotifyChanged(Row, 0, ColumnCount() - 1);
  return true;
}

TDBTabPresenter::TDBTabPresenter(TMDProject& Project) : FProject(Project) {}

std::vector<IDBTabPresenter::TLabelledText> TDBTabPresenter::LabelledTexts() const {
  const TDBTabSettings& s = FSettings;
  return {{"CheckingNum", "Номер проверки", s.CheckingNum}, {"KORegNum", "Номер КО", s.KORegNum},
          {"UserName", "Имя пользователя", s.UserName},     {"Password", "Пароль", s.Password},
          {"DataBase", "База данных", s.DataBase},          {"Server", "Адрес сервера", s.Server},
          {"DateFormat", "Формат даты", s.DateFormat},      {"TimeFormat", "Формат времени", s.TimeFormat},
          {"DateTimeFormat", "Формат даты времени", s.DateTimeFormat}};
}
TDBTabPresenter::~TDBTabPresenter() = default;

// Pages go together with the model, because the active page is the key by which PageTable and
// PageOperation search it. The copies in FSettings, FTable and FRows stay until ClearControls.
void TDBTabPresenter::FreeSettings() {
  FMetaDBInfo.reset();
  FPages.clear();
  FActivePage = -1;
}

void TDBTabPresenter::ClearSettings() {
  // The model shows the database settings whether the tab holds one or not:
  // a file opened next must not find the tables and connection of this one.
  if (!FMetaDBInfo) FMetaDBInfo = std::make_unique<TMetaDBInfo>();
  // Has to run before FreeSettings, which destroys the object.
  FMetaDBInfo->Clear();
  FreeSettings();
}

std::string TDBTabPresenter::LinkTypeText(const TMDBFieldLink& Link) {
  return DBTabTypeText(Link.TypeField, Link.WidthRecM, Link.WidthRecN, &Link);
}

// The set is looked up by its id on each call rather than kept as a pointer, so a set that has
// left the project gives null instead of a dangling pointer.
TMDDatasetBase* TDBTabPresenter::PageDataSet() const {
  if (FActivePage < 0 || FActivePage >= PageCount()) return nullptr;
  const std::string& id = FPages[static_cast<size_t>(FActivePage)].DatasetId;
  for (TMDDatasetBase* ds : DBTabLoadedSets(FProject))
    if (ds->MDName() == id) return ds;
  return nullptr;
}

// Null without a model or an active page. Callers rely on this to do nothing when no page is
// shown.
TMDBTable* TDBTabPresenter::PageTable() const {
  if (!FMetaDBInfo || FActivePage < 0 || FActivePage >= PageCount()) return nullptr;
  return FMetaDBInfo->TableByDSId(FPages[static_cast<size_t>(FActivePage)].DatasetId);
}

TMDBOperation* TDBTabPresenter::PageOperation() const {
  if (!FMetaDBInfo || FActivePage < 0 || FActivePage >= PageCount()) return nullptr;
  return FMetaDBInfo->OperationByDSId(FPages[static_cast<size_t>(FActivePage)].DatasetId);
}

// Needs a model in FMetaDBInfo. Links are added one per field in field order; FillTree and
// BeginTypeEdit count on that when they take field i of the set for link i.
void TDBTabPresenter::AddTableForDataset(TMDDatasetBase& DataSet) {
  TMDBDataBase& db = *FMetaDBInfo->MDBDatabase();
  db.AddTable(DataSet.MDCaption(), DataSet.MDName());
  TMDBOperation& op = db.AddOperation(DataSet.MDName(), DataSet.MDName());
  for (int i = 0; i < DataSet.CountField(); ++i) op.AddFieldLink(*DataSet.GetField(i), "");
}

// Starts the settings afresh from the project, dropping the model held so far. Without a file name
// nothing is touched.
void TDBTabPresenter::FillDBDefault(TMDProject& Project) {
  if (FFileName.empty()) return;
  FreeSettings();
  FMetaDBInfo = std::make_unique<TMetaDBInfo>();
  FMetaDBInfo->Clear();
  // Leaves FFileName alone, so the name is still there for the lines below.
  ClearControls();
  // The extension is compared without regard to case: "conn" becomes "conn.XML", "conn.xml" stays
  // as it is.
  if (!AsciiSameText(ExtractFileExt(FFileName), ".XML")) FFileName += ".XML";
  // Set before UpdateDBInfo, which takes the file name back from this project field.
  Project.DBWriteInfo().MetaDB_XML = Utf8ToCp1251(FFileName);
  TMDBDataBase& db = *FMetaDBInfo->MDBDatabase();
  db.SetMacroParams(kDBTabDefaultMacros);
  if (db.DriverId().empty()) db.SetDriverId(kServerTypes[0]);
  TMDBInsertParams& ip = db.MDBInsertParams();
  ip.KeepNulls = true;
  ip.MaxErrors = 0;
  ip.RowsPerBatch = 10000;
  ip.TabLock = true;
  ip.CharacterSet = "1251";
  ip.DateFormat = "yyyy-mm-dd";
  ip.TimeFormat = "hh:mm:ss.zzz";
  ip.DateTimeFormat = "yyyy-mm-dd hh:mm:ss.zzz";
  // Tables and links must exist before UpdateDBInfo runs, since it writes the scripts from them
  // and opens the first page.
  for (TMDDatasetBase* ds : DBTabLoadedSets(Project)) AddTableForDataset(*ds);
  UpdateDBInfo();
}

bool TDBTabPresenter::CreateSQL() {
  // The name is checked before anything is replaced, so a bad one leaves the current settings
  // intact.
  if (TrimView(FFileName).empty() || !IsValidFileName(FFileName)) {
    ShowTaskMessage(TaskMessageCaption(tmkError), kDBTabBadFileName, tmkError, tbOk);
    return false;
  }
  FillDBDefault(FProject);
  return true;
}

void TDBTabPresenter::DeleteSQL() {
  FProject.DBWriteInfo().MetaDB_XML.clear();
  // Cleared before ClearControls, which enables the tab whenever a file name is left. The XML file
  // on disk is not removed here.
  FFileName.clear();
  FreeSettings();
  ClearControls();
}

// Copies the connection and insert parameters from the model to the screen. The caller must make
// sure that a model is there.
void TDBTabPresenter::ShowSettings() {
  TMDBDataBase& db = *FMetaDBInfo->MDBDatabase();
  FSettings.DBServerType = db.DriverId();
  FSettings.CheckingNum = db.NumCheck();
  FSettings.KORegNum = db.NumKO();
  FSettings.UserName = db.UserName();
  FSettings.Password.clear();  // never shown: the connection has its own
  FSettings.DataBase = db.Database();
  FSettings.Server = db.Server();
  const TMDBInsertParams& ip = db.MDBInsertParams();
  FSettings.MaxErrors = ip.MaxErrors;
  FSettings.RowsPerBatch = ip.RowsPerBatch;
  FSettings.KeepNulls = ip.KeepNulls;
  FSettings.TabLock = ip.TabLock;
  FSettings.DateFormat = ip.DateFormat;
  FSettings.TimeFormat = ip.TimeFormat;
  FSettings.DateTimeFormat = ip.DateTimeFormat;
}

// Brings pages and scripts in line with the project's current sets. It may be called repeatedly:
// tables and scripts that exist are kept, and the shown page is refilled only when the list of
// sets has changed.
void TDBTabPresenter::UpdateDBInfo() {
  if (!FMetaDBInfo) return;
  const std::string xml = Cp1251ToUtf8(FProject.DBWriteInfo().MetaDB_XML);
  if (!xml.empty()) FFileName = ExtractFileName(xml);
  ShowSettings();
  std::vector<TPage> pages;
  for (TMDDatasetBase* ds : DBTabLoadedSets(FProject)) {
    pages.push_back({ds->MDName(), ds->MDCaption()});
    // Added only when both halves are absent. A set that has just a table or just an operation is
    // left as it is, and gets no script below, which needs both.
    if (!FMetaDBInfo->TableByDSId(ds->MDName()) && !FMetaDBInfo->OperationByDSId(ds->MDName()))
      AddTableForDataset(*ds);
    // Every table has its script, not only the shown one.
    TMDBTable* table = FMetaDBInfo->TableByDSId(ds->MDName());
    TMDBOperation* op = FMetaDBInfo->OperationByDSId(ds->MDName());
    // An existing script is left alone, so text written by the user or read from the file is not
    // overwritten.
    if (table && op && TrimView(table->CreateSQL()).empty()) {
      for (int i = 0; i < op->MDBFieldLinks().Count(); ++i) {
        TMDBFieldLink& link = *op->MDBFieldLinks().GetItem(i);
        // Done before the script is written, so that link and script name the column alike.
        link.TableFieldId = ReplacereserverWord(link.TableFieldId);
      }
      table->SetCreateSQL(CreateTableScript(*ds, op->MDBFieldLinks()));
      table->PrepFieldDefs();
    }
  }
  // Ids and their order decide, not captions. When they match, the active page and its unsaved
  // edits in FTable stay untouched.
  const bool same = pages.size() == FPages.size() &&
                    std::equal(pages.begin(), pages.end(), FPages.begin(),
                               [](const TPage& a, const TPage& b) { return a.DatasetId == b.DatasetId; });
  if (!same) {
    // The shown id is copied before FPages is replaced, so that the same set can be found again.
    // With B shown, a new list X, B opens page 1; if B is gone, page 0 opens.
    std::string shown = FActivePage >= 0 && FActivePage < PageCount() ? PageDatasetId(FActivePage) : std::string();
    FPages = std::move(pages);
    FActivePage = -1;
    int at = 0;
    for (int i = 0; i < PageCount(); ++i)
      if (PageDatasetId(i) == shown) at = i;
    if (!FPages.empty()) {
      FActivePage = at;
      FillTable();
      FillTreeWarned();
    }
  }
  FEnabled = true;
}

void TDBTabPresenter::FillTable() {
  // Without a table the page shows default values, not those of the page before. CreateSQL is not
  // read here: FillTree supplies it, so it has to follow this call, or UpdateTable would write an
  // empty script into the table.
  FTable = {};
  if (TMDBTable* t = PageTable()) {
    const bool edit = t->EditMode();
    t->SetEditMode(true);  // the commands as written, macros unexpanded
    FTable.TableId = t->TableId();
    FTable.TableName = t->TableName();
    FTable.TableBadFieldsLen = t->TableBadFieldsLen();
    FTable.Recreate = t->Recreate();
    FTable.DropIfEmpty = t->DropIfEmpty();
    FTable.BeforeCommand = t->BeforeCreateTable();
    FTable.AfterCommand = t->AfterCreateTable();
    FTable.BeforeAppendData = t->BeforeAppendData();
    FTable.AfterAppendData = t->AfterAppendData();
    t->SetEditMode(edit);
  }
}

void TDBTabPresenter::FillTree() {
  // The destructor reports the refill on every way out, the early return and the exception
  // included, so the view never goes on showing rows that FRows no longer holds.
  struct TRefill {
    const TDBLinkViewRows& Rows;
    ~TRefill() { Rows.Refilled(); }
  } refill{FLinkRows};
  FRows.clear();
  TMDDatasetBase* ds = PageDataSet();
  TMDBTable* table = PageTable();
  TMDBOperation* op = PageOperation();
  if (!ds || !table || !op) return;
  // A blank script is generated before the rows are made, as both the script and the field
  // definitions prepared from it can supply a row's type below.
  if (TrimView(table->CreateSQL()).empty()) table->SetCreateSQL(CreateTableScript(*ds, op->MDBFieldLinks()));
  FTable.CreateSQL = table->CreateSQL();
  table->PrepFieldDefs();
  std::vector<std::string> missing;
  TMDBFieldLinks& links = op->MDBFieldLinks();
  for (int i = 0; i < links.Count(); ++i) {
    TMDBFieldLink& link = *links.GetItem(i);
    link.TableFieldId = ReplacereserverWord(link.TableFieldId);
    TDBLinkRow row;
    row.Field = link.DatasetFieldId;
    row.Column = link.TableFieldId;
    // Compared after the reserved-word replacement, so a column renamed by it carries the warning
    // too.
    row.Warning = row.Field != row.Column;
    row.Mandatory = link.EmptyValue;
    row.TypeText = LinkTypeText(link);
    // The type comes from the link first, then from the set's field at the same position.
    if (row.TypeText.empty() && i < ds->CountField()) {
      const TMDField& f = *ds->GetField(i);
      row.TypeText = DBTabTypeText(f.TypeField, f.WidthRecM, f.WidthRecN, nullptr);
    }
    // Neither the link nor the set gave a type, so the field counts as missing from the set. The
    // script, and after it the field definition, still provide a type to show.
    if (row.TypeText.empty()) {
      row.TypeText = DBTabTypeFromScript(table->CreateSQL(), link.TableFieldId);
      if (row.TypeText.empty()) row.TypeText = DBTabTypeFromDef(table->GetFieldDef(link.TableFieldId));
      missing.push_back(link.DatasetFieldId);
    }
    FRows.push_back(std::move(row));
  }
  // Thrown only after the last row is in, so FRows is complete when FillTreeWarned turns this into
  // a warning.
  if (!missing.empty())
    throw ELogicalConsistencyException(
        StrFormat(kDBTabMissingLinks, JoinTexts(missing, ", ").c_str(), ds->MDName().c_str()));
}

// Counterpart of FillTable and FillTree: writes the edited copy back to the table of the active
// page. Without such a table it does nothing.
void TDBTabPresenter::UpdateTable() {
  TMDBTable* t = PageTable();
  if (!t) return;
  t->SetBeforeCreateTable(FTable.BeforeCommand);
  t->SetCreateSQL(FTable.CreateSQL);
  t->SetAfterCreateTable(FTable.AfterCommand);
  t->SetBeforeAppendData(FTable.BeforeAppendData);
  t->SetAfterAppendData(FTable.AfterAppendData);
  t->SetDropIfEmpty(FTable.DropIfEmpty);
  t->SetTableBadFieldsLen(FTable.TableBadFieldsLen);
  t->SetTableId(FTable.TableId);
  t->SetTableName(FTable.TableName);
  t->SetRecreate(FTable.Recreate);
}

void TDBTabPresenter::SelectPage(int Page) {
  if (Page < 0 || Page >= PageCount()) return;
  // Has to come before FActivePage changes; afterwards the old page's texts would land in the new
  // page's table.
  UpdateTable();
  FActivePage = Page;
  FillTable();
  FillTreeWarned();
}

void TDBTabPresenter::FillTreeWarned() {
  // Links to fields the set does not have are shown and told; the page
  // stays usable so that the user can mend them.
  try {
    FillTree();
  } catch (const ELogicalConsistencyException& e) {
    ShowTaskMessage(TaskMessageCaption(tmkWarning), e.what(), tmkWarning, tbOk);
  }
}

// Writes the script anew from the links into both the screen copy and the table, so that
// UpdateTable cannot bring the old one back. The former text is replaced as a whole, changes typed
// into it included.
void TDBTabPresenter::RebuildScript() {
  TMDDatasetBase* ds = PageDataSet();
  TMDBTable* table = PageTable();
  TMDBOperation* op = PageOperation();
  if (!ds || !table || !op) return;
  FTable.CreateSQL = CreateTableScript(*ds, op->MDBFieldLinks());
  table->SetCreateSQL(FTable.CreateSQL);
  table->PrepFieldDefs();
}

void TDBTabPresenter::SetLinkColumn(int Row, const std::string& Column) {
  TMDBOperation* op = PageOperation();
  // One check covers both lists, because FillTree makes exactly one row per link, in the same
  // order.
  if (!op || Row < 0 || Row >= op->MDBFieldLinks().Count()) return;
  TMDBFieldLink& link = *op->MDBFieldLinks().GetItem(Row);
  link.TableFieldId = Column;
  FRows[static_cast<size_t>(Row)].Column = Column;
  FRows[static_cast<size_t>(Row)].Warning = link.DatasetFieldId != Column;
  RebuildScript();
}

bool TDBTabPresenter::BeginTypeEdit(int Link, enumSessionType Level) {
  // Reset first, so that a refused start leaves EndTypeEdit nothing to apply.
  FTypeRow = -1;
  TMDBOperation* op = PageOperation();
  if (!TypeEditable() || !op || Link < 0 || Link >= op->MDBFieldLinks().Count()) return false;
  const TMDBFieldLink& link = *op->MDBFieldLinks().GetItem(Link);
  // The frame works on this copy through a pointer, not on the link itself, so a cancelled edit
  // leaves the link unchanged. The copy is a member because it has to outlive this call.
  FTypeLink = {link.TypeField, link.WidthRecM, link.WidthRecN};
  FTypeLimits = {};
  // The set's own field gives the width limits; a link beyond the last field keeps the default
  // ones.
  if (TMDDatasetBase* ds = PageDataSet(); ds && Link < ds->CountField()) {
    const TMDField& f = *ds->GetField(Link);
    FTypeLimits = {f.WidthRecM, f.WidthRecN};
  }
  FTypeFrame.InitSetDataType(&FTypeLink, &FTypeLimits, Level);
  FTypeRow = Link;
  return true;
}

bool TDBTabPresenter::EndTypeEdit() {
  const int row = FTypeRow;
  // Used up before the checks: each successful BeginTypeEdit can be applied once, and a second
  // call returns false.
  FTypeRow = -1;
  TMDBOperation* op = PageOperation();
  if (row < 0 || !FTypeFrame.Accepted() || !op || row >= op->MDBFieldLinks().Count()) return false;
  // Puts the frame's values into FTypeLink, so it must run before they are copied to the link.
  FTypeFrame.SaveFieldLink();
  TMDBFieldLink& link = *op->MDBFieldLinks().GetItem(row);
  link.TypeField = FTypeLink.Type;
  link.WidthRecM = FTypeLink.WidthRecM;
  link.WidthRecN = FTypeLink.WidthRecN;
  // An accepted tfSTRING with WidthRecM 100 now reads "Строка(100)".
  FRows[static_cast<size_t>(row)].TypeText = LinkTypeText(link);
  RebuildScript();
  FLinkRows.Redrawn();
  return true;
}

void TDBTabPresenter::SetLinkMandatory(int Row, bool Mandatory) {
  TMDBOperation* op = PageOperation();
  if (!op || Row < 0 || Row >= op->MDBFieldLinks().Count()) return;
  // The check mark is stored in the link's EmptyValue unchanged, and FillTree reads it back the
  // same way.
  op->MDBFieldLinks().GetItem(Row)->EmptyValue = Mandatory;
  FRows[static_cast<size_t>(Row)].Mandatory = Mandatory;
  RebuildScript();
}

void TDBTabPresenter::DataSetRemoved(const std::string& DatasetId) {
  if (!FMetaDBInfo) return;
  // Table and operation go even if the set has no page, which keeps their numbers equal for
  // CheckDBFieldLinks.
  if (TMDBTable* t = FMetaDBInfo->TableByDSId(DatasetId)) t->DeleteSelf();
  if (TMDBOperation* op = FMetaDBInfo->OperationByDSId(DatasetId)) op->DeleteSelf();
  const auto at = std::find_if(FPages.begin(), FPages.end(), [&](const TPage& p) { return p.DatasetId == DatasetId; });
  if (at == FPages.end()) return;
  const bool wasShown = at - FPages.begin() == FActivePage;
  // Worked out before the erase, while PageCount still includes the page. With A, B, C and C
  // shown, removing A gives 1, still C; removing C gives 1, now B. Removing a shown A keeps 0,
  // which is B afterwards. Removing the sole page gives -1.
  if (at - FPages.begin() < FActivePage || (wasShown && FActivePage == PageCount() - 1)) --FActivePage;
  FPages.erase(at);
  if (wasShown && FActivePage >= 0) {
    // No UpdateTable here, unlike SelectPage: the copy in FTable belongs to the table just
    // deleted.
    FillTable();
    FillTreeWarned();
  }
}

// Carries the screen's values into the model and writes no file. The table of the active page goes
// first; other pages were written back when SelectPage left them.
void TDBTabPresenter::DateToXML() {
  if (!FMetaDBInfo) return;
  UpdateTable();
  TMDBDataBase& db = *FMetaDBInfo->MDBDatabase();
  db.SetDriverId(FSettings.DBServerType);
  db.SetNumCheck(FSettings.CheckingNum);
  db.SetNumKO(FSettings.KORegNum);
  // Both numbers are stored twice, as fields and as macros: "0000001" and "0001_0001" give
  // "CheckingNum=0000001;KORegNum=0001_0001".
  db.SetMacroParams(StrFormat("CheckingNum=%s;KORegNum=%s", FSettings.CheckingNum.c_str(), FSettings.KORegNum.c_str()));
  db.SetUserName(FSettings.UserName);
  // A typed password is used for the connection only; an empty field keeps
  // what the file or the credentials give.
  if (!FSettings.Password.empty()) {
    db.SetPassword(FSettings.Password);
    FPendingPassword = FSettings.Password;
  }
  db.SetDatabase(FSettings.DataBase);
  db.SetServer(FSettings.Server);
  TMDBInsertParams& ip = db.MDBInsertParams();
  ip.MaxErrors = FSettings.MaxErrors;
  ip.RowsPerBatch = FSettings.RowsPerBatch;
  ip.KeepNulls = FSettings.KeepNulls;
  ip.TabLock = FSettings.TabLock;
  ip.DateFormat = FSettings.DateFormat;
  ip.TimeFormat = FSettings.TimeFormat;
  ip.DateTimeFormat = FSettings.DateTimeFormat;
  ip.CharacterSet = "1251";
}

void TDBTabPresenter::LoadMetaDBInfo(const std::string& Path) {
  // Set from the project even if the file is absent, so the tab still shows the name. In that case
  // the model held before stays.
  FFileName = ExtractFileName(Cp1251ToUtf8(FProject.DBWriteInfo().MetaDB_XML));
  if (TrimView(Path).empty() || !FileExists(Path)) return;
  FreeSettings();
  FMetaDBInfo = std::make_unique<TMetaDBInfo>();
  FMetaDBInfo->Clear();
  // The editor reads the file it is given in every run: a program started
  // for an automation client keeps the settings the client set for its
  // sessions, but an editor that showed those would save them over the
  // file it opened.
  try {
    FMetaDBInfo->ReadModelFile(Path, false, false);
  } catch (const std::exception& e) {
    // The cause goes to the log while the caller gets a general message with the path. The
    // half-read model is dropped before the throw, so later calls find none.
    LogMsg(e.what());
    FMetaDBInfo.reset();
    throw EXMLLoadException(StrFormat("Ошибка загрузки Файла метаданных xml: %s", Path.c_str()));
  }
  // Unreadable connection parameters are a warning, not a failure: the model is kept and shown so
  // that it can be corrected.
  if (!FMetaDBInfo->MDBDatabase()->CPReadOk()) {
    ShowTaskMessage(TaskMessageCaption(tmkWarning),
                    StrFormat(kDBTabDamaged, ExtractFileName(Path).c_str(), FProjectTitle.c_str()),
                    tmkWarning, tbOk);
    LogMsg(StrFormat("Обнаружено повреждение загружаемых метаданных: %s\r\n",
                     "не удалось прочитать тип БД и/или параметры подключения к БД"));
  }
  // Fills the connection settings only; pages and tables appear when UpdateDBInfo runs.
  ShowSettings();
}

void TDBTabPresenter::SaveDBParamToFile(const std::string& Path) {
  if (!FMetaDBInfo) return;
  // Written before the password is stored. If this throws, FPendingPassword is still set for the
  // next attempt.
  FMetaDBInfo->SaveToFile(Path);
  // The typed password goes to the user's credentials file, where the
  // connection finds it again, never into the settings file.
  if (FPendingPassword) {
    const TMDBDataBase& db = *FMetaDBInfo->MDBDatabase();
    StoreDbPassword(db.UserName(), db.Server(), *FPendingPassword);
    FPendingPassword.reset();
  }
}

// Unlike SaveDBParamToFile, it leaves a typed password pending, so the next regular save still
// stores it.
void TDBTabPresenter::SaveDBParamCopy(const std::string& Path) {
  if (FMetaDBInfo) FMetaDBInfo->SaveToFile(Path);
}

bool TDBTabPresenter::SaveDBParamToFileDialog(const std::string& Path) {
  // An existing file needs the user's consent and must be writable; either refusal returns false
  // with the file untouched. A new path is saved without asking.
  if (FileExists(Path)) {
    if (ShowTaskMessage(TaskMessageCaption(tmkConfirmation), StrFormat(kDBTabOverwrite, Path.c_str()), tmkConfirmation,
                        tbYes | tbNo) != mrYes)
      return false;
    // The old file stays until the new one replaces it in one rename.
    if (!IsFileWritable(Path)) {
      ShowTaskMessage(TaskMessageCaption(tmkError), StrFormat(kDBTabCannotReplace, Path.c_str()), tmkError, tbOk);
      return false;
    }
  }
  SaveDBParamToFile(Path);
  return true;
}

// Empties what the screen shows but keeps the model and FFileName. The tab stays enabled as long
// as a file name is set.
void TDBTabPresenter::ClearControls() {
  const std::string name = FFileName;
  FPages.clear();
  FActivePage = -1;
  FSettings = {};
  FTable = {};
  FRows.clear();
  FEnabled = !TrimView(name).empty();
}

// Checks the settings against the project's sets and reports by exception; without a model there
// is nothing to check.
void TDBTabPresenter::CheckDBFieldLinks(TMDProject& Project) {
  if (!FMetaDBInfo) return;
  TMDBDataBase& db = *FMetaDBInfo->MDBDatabase();
  const std::vector<TMDDatasetBase*> sets = DBTabLoadedSets(Project);
  const int tables = db.MDBTables().Count(), operations = db.MDBOperations().Count();
  const int count = static_cast<int>(sets.size());
  // Checked first and thrown at once: 3 sets with 3 operations but 2 tables stop here, before any
  // set is looked at.
  if (tables != operations || operations != count)
    throw ELogicalConsistencyException(StrFormat(kDBTabCounts, count, operations, tables));
  std::vector<std::string> findings;
  for (TMDDatasetBase* ds : sets) {
    std::unique_ptr<TMDODataset> temp;
    const TMDODataset* desc = dynamic_cast<const TMDODataset*>(ds->MDCommentInfo);
    if (!desc) {
      temp = DBTabTempDescription(*ds, Project.MDTambrix().RunParams());
      desc = temp.get();
    }
    TMDBTable* table = FMetaDBInfo->TableByDSId(ds->MDName());
    if (!table) {
      findings.push_back(StrFormat(kDBTabNoTable, ds->MDName().c_str()));
      // Without a table the column checks have nothing to work on, so the next set follows.
      continue;
    }
    // The checks below work on field definitions, so these are prepared from the table's script
    // first.
    table->PrepFieldDefs();
    if (const std::string cols = FMetaDBInfo->GetNotLinkedFieldDefsForTable(*desc, table); !cols.empty())
      findings.push_back(StrFormat(kDBTabColumnsUnlinked,
                                   TMetaDBInfo::ExpandMacros(db.StoredMacroParams(), table->TableName()).c_str(),
                                   cols.c_str(), ds->MDName().c_str()));
    if (const std::string fields = FMetaDBInfo->GetNotLinkedFieldsForND(*desc, table); !fields.empty())
      findings.push_back(StrFormat(kDBTabFieldsUnlinked, ds->MDName().c_str(), fields.c_str(),
                                   TMetaDBInfo::ExpandMacros(db.StoredMacroParams(), table->TableName()).c_str()));
    CheckCreateTableScript(*table, db.StoredMacroParams());
  }
  // Findings are gathered over the sets and thrown together, one per line, so that the user sees
  // them in a single message.
  if (!findings.empty()) throw ELogicalConsistencyException(JoinTexts(findings, "\r\n"));
}

}  // namespace zavek
