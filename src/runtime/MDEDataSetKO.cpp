/*
 * Builds the external data sets an operation reads from, one run-time set per description that its
 * field and index links name. The list's PrepBy resolves each link, and the set's PrepBy then
 * copies the file settings, fields and indexes and gives every index a private copy of the set.
 * FileFormat_Prep and FileFormat_Clear work as a pair: they fill and empty calendar formats in the
 * model's file settings, which a set shares with its index copies. DSKOI_A_Set needs a filled list
 * with prepared indexes, since it picks the main set by asking them. Errors met while preparing
 * are raised again with the failed step or description named.
 */
#include "runtime/MDEDataSetKO.h"

#include <utility>

#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "platform/Exception.h"
#include "platform/Guid.h"
#include "platform/Seam.h"
#include "runtime/MDEIndex.h"

namespace zavek {

namespace {

// Shared by all sets of the process. While it holds no factory, NewIndexes makes the real
// TMDEIndexes.
TSeam<TMDEIndexesKOFactory> gIndexesFactory;

// The set's run-time indexes, or a test's own when one installed them.
std::unique_ptr<IMDEIndexesKO> NewIndexes() {
  if (const TMDEIndexesKOFactory factory = gIndexesFactory.Get()) return factory();
  return std::make_unique<TMDEIndexes>();
}

// "ID" and the first 32 characters of a new GUID text.
std::string NewIdMDE() { return "ID" + NewGUIDText().substr(0, 32); }

// The default calendar formats of a file format: date, time, date-time.
struct TDefaultFormats {
  const char* Date;
  const char* Time;
  const char* DateTime;
};
TDefaultFormats DefaultFormats(enumFormatFile fileFormat) {
  switch (fileFormat) {
    case ffTXT:
    case ffXML: return {"dd.mm.yyyy", "hh:nn:ss.zzz", "dd.mm.yyyy hh:nn:ss.zzz"};
    // Time and date-time share one pattern of 20 characters, 8 for the date and 12 for the time,
    // because FileFormat_Prep parses a DBF time as a date-time.
    case ffDBF: return {"yyyymmdd", "yyyymmddhh:nn:ss.zzz", "yyyymmddhh:nn:ss.zzz"};
    default: return {"", "", ""};
  }
}

// The formats of a list as messages show them: each in Russian letters and
// double quotes, joined by a comma and a blank.
std::string FormatsForLog(const std::vector<std::string>& formats) {
  return FormatArrToStr(formats, "\"%s\"", ", ", true);
}

}  // namespace

// Only sets constructed afterwards are affected: NewIndexes runs in the constructor, and a set
// built earlier keeps the indexes it has.
TMDEIndexesKOFactory InstallMDEIndexesKOFactory(TMDEIndexesKOFactory factory) {
  return gIndexesFactory.Exchange(std::move(factory));
}

// ---- the set as the evaluation context reads it

class TMDEDataSetKO::TRunView final : public IRunDataSetKO {
 public:
  explicit TRunView(TMDEDataSetKO& owner) : fOwner(owner) {}
  std::string DescriptionId() const override { return fOwner.fDataSetKO ? fOwner.fDataSetKO->Id : std::string(); }
  std::string IdMDEKO() const override { return fOwner.fIdMDEKO; }
  // A fresh vector per call, but its pointers lead to the set's own fields, so they must not be
  // kept beyond the next preparation of the set.
  std::vector<IRunField*> Fields() const override {
    std::vector<IRunField*> out;
    out.reserve(static_cast<size_t>(fOwner.Fields.Count()));
    for (const auto& f : fOwner.Fields) out.push_back(f.get());
    return out;
  }
  std::vector<IRunIndex*> Indexes() const override {
    std::vector<IRunIndex*> out;
    for (int32_t i = 0; i < fOwner.Indexes->Count(); ++i) out.push_back(fOwner.Indexes->Item(i));
    return out;
  }
  // An external data set is read, never loaded: it has no database of its own.
  enumTypeSUBD SUBD() const override { return tsubdNONE; }

 private:
  // The set owns this view and the view refers back to the set, so it reads the current values and
  // holds no copy that could go stale.
  TMDEDataSetKO& fOwner;
};

// ---- TMDEDataSetKO

TMDEDataSetKO::TMDEDataSetKO() : Indexes(NewIndexes()), fRunView(std::make_unique<TRunView>(*this)) { Init(); }

TMDEDataSetKO::~TMDEDataSetKO() = default;

// Resets the scalar state and drops borrowed pointers without freeing their targets. Fields,
// Indexes and Files are not touched; PrepBy and Assign deal with those themselves.
void TMDEDataSetKO::Init() {
  fIdMDEKO.clear();
  fDataSetKO = nullptr;
  NumbInOper = -1;
  NumbInOperS.clear();
  PageCode = pcNONE;
  DelimFields.clear();
  DelimRecords.clear();
  SkeepHeaderRows = HeaderRowPos = 0;
  QuoteCH = 0;
  FormatDefOn = fdoSetOff;
  FormatDef.clear();
  FormatDefLen = 0;
  fFileIndex = 0;
  fHdrFileIndex = -1;
  BuffWriteLogST = nullptr;
  BuffWriteLogKO = nullptr;
  FieldsUsed.clear();
  RowNumber = 0;
  fXMLRecId_Def = fXMLRecIdRowNumbNL_Def = 0;
  fBIndexesCount = 0;
  // Both pointers return to the set's own zeroed counters, so they are never null after Init and
  // no longer lead to counters elsewhere.
  XMLRecId = &fXMLRecId_Def;
  XMLRecIdRowNumbNL = &fXMLRecIdRowNumbNL_Def;
  DateFormatLogStr.clear();
  TimeFormatLogStr.clear();
  DtTmFormatLogStr.clear();
}

// The description is kept by pointer and must outlive the set. Init runs first and puts NumbInOper
// back to -1, so a number has to be assigned after this call.
void TMDEDataSetKO::PrepBy(TMDODatasetKO& rec) {
  try {
    Init();
    fDataSetKO = &rec;
    fIdMDEKO = NewIdMDE();
    if (const TMDOFileSetting* fs = rec.FileSetting) {
      PageCode = fs->GetPageCode();
      // 0 stands for no quoting: the setting must be switched on and also name a character. Only
      // the first of several quote characters counts.
      QuoteCH = fs->AllowQuotedFields == efqfSetOn && !fs->QuoteChars.empty() ? fs->QuoteChars[0] : 0;
      DelimFields = fs->DelimFields;
      DelimRecords = fs->DelimRecords;
      SkeepHeaderRows = fs->SkeepHeaderRows;
      // The header row cannot lie beyond the skipped rows: with HeaderPos 5 and 3 skipped rows the
      // result is 3.
      HeaderRowPos = std::min(fs->HeaderPos, fs->SkeepHeaderRows);
      FormatDefOn = fs->FormatDefOn;
      FormatDef = fs->FormatDef;
      FormatDefLen = static_cast<int32_t>(FormatDef.size());
    }
    Fields.PrepBy_KO(rec.Fields());
    fVirtualFieldsCountedOf = -1;
    try {
      // Plain pointers into Fields, in the same order, so they have to be collected after Fields
      // is prepared.
      FieldsUsed.reserve(static_cast<size_t>(Fields.Count()));
      for (const auto& f : Fields) FieldsUsed.push_back(f.get());
    } catch (...) {
      RaiseWrapped("Сбой инициализации FieldsUsed.");
    }
    Indexes->PrepBy_KO(rec.Indexes(), *this);
    PrepIndexCopies(rec);
  } catch (...) {
    RaiseMDEPrepItem(mlkDataSetsKO, rec.Id);
  }
}

// Gives each index its own set over its own model, so that it has fields and reading state apart
// from the main set. Must follow the preparation of the indexes, which it walks.
void TMDEDataSetKO::PrepIndexCopies(TMDODatasetKO& rec) {
  try {
    try {
      for (int32_t i = 0; i < Indexes->Count(); ++i) Indexes->Item(i)->FreeOwnDataSetKO();
    } catch (...) {
      RaiseWrapped("Сбой очистки экземпляров ВНД для индексов.");
    }
    for (int32_t i = 0; i < Indexes->Count(); ++i) {
      IMDEIndexKO* index = Indexes->Item(i);
      if (index->OwnDataSetKO()) continue;
      auto model = std::make_unique<TMDODatasetKO>(nullptr);
      model->Assign(rec);
      // Has to happen before the copy is prepared: PrepBy calls this method again, and only an
      // empty index list ends the recursion.
      model->Indexes().Clear();
      model->FileSetting = rec.FileSetting;  // shared, never copied
      model->Fields().Prep(model.get());
      // The copy has no indexes, so no copies of its own arise.
      auto copy = std::make_unique<TMDEDataSetKO>();
      copy->PrepBy(*model);
      copy->NumbInOper = NumbInOper;
      copy->NumbInOperS = NumbInOperS;
      // The copy points to the model without owning it, so the index takes over both together.
      index->SetOwnDataSetKO(std::move(model), std::move(copy));
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки экземпляров ВНД для индексов.");
  }
}

// The number in the operation stays at -1 here; the list's Assign carries it over afterwards.
void TMDEDataSetKO::Assign(const TMDEDataSetKO* src) {
  if (!src || src == this) return;
  Init();
  fIdMDEKO = src->fIdMDEKO;
  fDataSetKO = src->fDataSetKO;
  Fields.Assign(src->Fields);
  fVirtualFieldsCountedOf = -1;
  Indexes->Assign(*src->Indexes);
  Files.Assign(src->Files);
}

// Without a description or file settings nothing is done. Defaults go only into lists flagged as
// empty in the description, and must be in place before the lists are parsed, shown in messages or
// measured for DBF fields.
void TMDEDataSetKO::FileFormat_Prep(enumFormatFile fileFormat) {
  TMDOFileSetting* fs = fDataSetKO ? fDataSetKO->FileSetting : nullptr;
  if (!fs) return;
  try {
    const TDefaultFormats d = DefaultFormats(fileFormat);
    if (fs->DateFormatEmp) fs->DateFormatA = {d.Date};
    if (fs->TimeFormatEmp) fs->TimeFormatA = {d.Time};
    if (fs->DtTmFormatEmp) fs->DtTmFormatA = {d.DateTime};
    FormatStr_To_ADTFormat_Prep(fs->DateFormatA, fs->DateFormatArr, dtftDate);
    FormatStr_To_ADTFormat_Prep(fs->DtTmFormatA, fs->DtTmFormatArr, dtftDtTm);
    // A DBF file keeps its times with the date in front.
    FormatStr_To_ADTFormat_Prep(fs->TimeFormatA, fs->TimeFormatArr, fileFormat == ffDBF ? dtftDtTm : dtftTime);
  } catch (...) {
    RaiseWrapped("Сбой подготовки форматов календарных значений по умолчанию.");
  }
  DateFormatLogStr = FormatsForLog(fs->DateFormatA);
  TimeFormatLogStr = FormatsForLog(fs->TimeFormatA);
  DtTmFormatLogStr = FormatsForLog(fs->DtTmFormatA);
  if (fileFormat != ffDBF) return;
  try {
    // DBF fields get their size here: calendar fields from the formats in force, defaults
    // included, and numbers and strings from the described width. Other types keep their MaxSize.
    for (const auto& item : Fields) {
      TMDODatasetKOField* f = item->fFieldKO;
      // A constant link's field reaches the settings through its set's model.
      const TMDOFileSetting* own = f && f->PRecDatasetKO ? f->PRecDatasetKO->FileSetting : nullptr;
      if (!own) continue;
      switch (f->TypeField) {
        case tfDATE: f->MaxSize = TMDOFileSetting::DTFormatMaxLen(own->DateFormatA); break;
        case tfTIME: f->MaxSize = TMDOFileSetting::DTFormatMaxLen(own->TimeFormatA); break;
        case tfDATETIME: f->MaxSize = TMDOFileSetting::DTFormatMaxLen(own->DtTmFormatA); break;
        case tfREAL:
        case tfINT:
        case tfSTRING: f->MaxSize = f->WidthRec.m; break;
        default: break;
      }
    }
  } catch (...) {
    RaiseWrapped("Сбой подгтовки полей набора для DBF.");
  }
}

// Undoes FileFormat_Prep: the Emp flags tell filled-in defaults from described formats, which
// stay. The parsed arrays are released in either case, so FileFormat_Prep must run again before
// they are used.
void TMDEDataSetKO::FileFormat_Clear() {
  if (TMDOFileSetting* fs = fDataSetKO ? fDataSetKO->FileSetting : nullptr) {
    if (fs->DateFormatEmp) fs->DateFormatA.clear();
    if (fs->TimeFormatEmp) fs->TimeFormatA.clear();
    if (fs->DtTmFormatEmp) fs->DtTmFormatA.clear();
    DateTimeFormatsFree(fs->DateFormatArr);
    DateTimeFormatsFree(fs->TimeFormatArr);
    DateTimeFormatsFree(fs->DtTmFormatArr);
  }
  DateFormatLogStr.clear();
  TimeFormatLogStr.clear();
  DtTmFormatLogStr.clear();
}

// Passes the number on to the index copies, which are prepared while the set still has -1. The
// descent ends after one level, as copies have no indexes.
void TMDEDataSetKO::SetNumbInOper(int32_t value) {
  NumbInOper = value;
  NumbInOperS = std::to_string(value);
  for (int32_t i = 0; i < Indexes->Count(); ++i)
    if (TMDEDataSetKO* copy = Indexes->Item(i)->OwnDataSetKO()) copy->SetNumbInOper(value);
}

void TMDEDataSetKO::CountVirtualFields() {
  fVirtualFieldsCountedOf = Fields.Count();
  for (const auto& f : Fields)
    if (f->fFieldKO && f->fFieldKO->IsVirtual()) ++fVirtualFieldsCount;
}

// An index outside the known DBF fields, negative ones included, yields 0 instead of an error.
int32_t TMDEDataSetKO::DBFFieldLen(int32_t index) const {
  return index >= 0 && index < DBFFieldCount() ? DBFFieldLens[static_cast<size_t>(index)] : 0;
}

// ---- TMDEDataSetsKO

void TMDEDataSetsKO::Assign(const TMDEDataSetsKO& src) {
  if (&src == this) return;
  Init();
  Reserve(src.Count());
  for (const auto& item : src) {
    TMDEDataSetKO* copy = Add();
    copy->Assign(item.get());
    copy->NumbInOper = item->NumbInOper;
    copy->NumbInOperS = item->NumbInOperS;
    // DSKOI_A points into its own list, so the copy must point to its own set at the same place,
    // not to the source's.
    if (src.DSKOI_A == item.get()) DSKOI_A = copy;
  }
}

void TMDEDataSetsKO::PrepBy(const TMDOFieldLinks* fieldLinks, const TMDOIndexLinks* indexLinks, TMDODatasetsKO* rec) {
  try {
    if (!fieldLinks) throw Exception("Не определено описание операции.");
    if (!rec) throw Exception("Не определен список ВНД.");
    Init();
    const int32_t indexLinkCount = indexLinks ? indexLinks->GetCount() : 0;
    // An upper bound, as if no link repeated a set: 3 field links and 1 index link reserve 5
    // places. The surplus is given back at the end.
    Reserve(fieldLinks->GetCount() + 2 * indexLinkCount);
    // An unknown id raises, a repeated one adds nothing. Numbers follow first mention: field links
    // to A, B, A and an index link of B with C give A 0, B 1 and C 2.
    auto addOnce = [&](const std::string& id) {
      TMDODatasetKO* model = rec->DSKOByID(id, {fbsExceptionIfNull});
      if (DSKOByDSKOId(id)) return;
      TMDEDataSetKO* set = Add();
      set->PrepBy(*model);
      set->SetNumbInOper(Count() - 1);
    };
    for (int32_t i = 0; i < fieldLinks->GetCount(); ++i) addOnce(fieldLinks->Items(i)->DatasetKOId);
    for (int32_t i = 0; i < indexLinkCount; ++i) {
      addOnce(indexLinks->Items(i)->DatasetKO1Id);
      addOnce(indexLinks->Items(i)->DatasetKO2Id);
    }
    fItems.shrink_to_fit();
  } catch (...) {
    RaiseMDEPrepList(mlkDataSetsKO);
  }
}

TMDEDataSetKO* TMDEDataSetsKO::DSKOByDSKOId(std::string_view id, TOptionFindByStrIdSet options) const {
  return FindById(mlkDataSetsKO, id, options,
                  [](const TMDEDataSetKO& s) { return s.DataSetKO() ? &s.DataSetKO()->Id : nullptr; });
}

// Searches by the generated run-time id, not the description's. Assign copies that id, so an id
// from a source list also finds the matching set in its copy.
TMDEDataSetKO* TMDEDataSetsKO::DSKOIByDSKOEId(std::string_view idMDEKO, TOptionFindByStrIdSet options) const {
  return FindById(mlkDataSetsKOE, idMDEKO, options, [](const TMDEDataSetKO& s) { return &s.IdMDEKO(); });
}

// The first set in list order with an index that heads a chain wins; if there is none, the first
// set of the list. An empty list leaves DSKOI_A null. The choice is also recorded in the model
// through IsMain.
void TMDEDataSetsKO::DSKOI_A_Set() {
  DSKOI_A = nullptr;
  for (const auto& set : fItems) {
    for (int32_t i = 0; i < set->Indexes->Count() && !DSKOI_A; ++i)
      if (set->Indexes->Item(i)->HeadsChain()) DSKOI_A = set.get();
    if (DSKOI_A) break;
  }
  if (!DSKOI_A && !fItems.empty()) DSKOI_A = fItems.front().get();
  if (DSKOI_A && DSKOI_A->DataSetKO()) DSKOI_A->DataSetKO()->IsMain = true;
}

}  // namespace zavek
