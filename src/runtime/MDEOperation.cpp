/*
 * Prepares one operation for a run, opens and closes its output writers and answers questions
 * about its identity and data kinds. PrepBy comes first: it binds the model, builds the data sets,
 * index relations, run context, variables, constants and rules, and then marks which external
 * fields are read. BuffOutPrep then opens the writers of each data set, and BuffOutFree closes
 * them, deletes files that got no records and logs the rest. The steps share the two data set
 * lists, the field links and the run context, so each relies on what the earlier ones left there.
 * Failures are mostly rethrown with the step's own text over the caught one.
 */
#include "runtime/MDEOperation.h"

#include <algorithm>
#include <vector>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/FieldNameSyntax.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOOperations.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "rules/ExpressionContext.h"
#include "rules/ModelEngine.h"
#include "rules/RuleParser.h"
#include "runtime/MDEIndex.h"
#include "runtime/MDEList.h"
#include "runtime/MDETable.h"
#include "runtime/TableFileManager.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// Gives the operation's data sets out through the interface that Com() returns. It holds only a
// reference, so it must not outlive the operation that owns it.
class TCMDEOperation final : public IMDEOperation {
 public:
  explicit TCMDEOperation(TMDEOperation& op) : fOp(op) {}
  IMDEDataSets& DataSets() override { return fOp.DataSets().Com(); }

 private:
  TMDEOperation& fOp;
};

// "%lld" in the log formats needs exactly long long, and int64_t is plain long on some platforms.
long long LL(int64_t v) { return static_cast<long long>(v); }

// Ids joined as a sorted 8-bit string list writes them: ascending ignoring
// case, each once, quoted when it holds a blank or a double quote.
std::string JoinSortedIds(std::vector<std::string> ids) {
  // Stable, so among ids that differ only in case the one that came first stays first, and its
  // spelling is the one kept below.
  std::stable_sort(ids.begin(), ids.end(),
                   [](const std::string& a, const std::string& b) { return Cp1251CompareText(a, b) < 0; });
  // unique drops only neighbours, so it has to use the same comparison as the sort.
  ids.erase(std::unique(ids.begin(), ids.end(),
                        [](const std::string& a, const std::string& b) { return Cp1251CompareText(a, b) == 0; }),
            ids.end());
  std::string out;
  for (const std::string& id : ids) {
    if (!out.empty()) out += '+';
    // For example, the ids b, A and a c give A+"a c"+b; a double quote inside an id is written
    // twice.
    if (id.find_first_of(" \"") != std::string::npos) {
      out += '"';
      for (char c : id) {
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    } else {
      out += id;
    }
  }
  return out;
}

constexpr int32_t kIndexRaise = 1;  // IndexByID: raise when absent

// The external fields an expression reads in a context, as model fields.
std::vector<const TMDODatasetKOField*> ExpressionFieldsKO(std::string_view expression, TExpressionContext& context,
                                                          bool concatOnly) {
  TExpressionSpr spr;
  // An empty expression reads no fields and is not parsed at all.
  if (expression.empty()) return {};
  ExpressionSprBuild(expression, &context, spr, concatOnly);
  return spr.FieldsKO;
}

// Files made by a run, counted for the closing log lines.
struct TFileTotals {
  int32_t Count = 0;
  int64_t Size = 0;
};

}  // namespace

// A view of the operation for the rules code. It copies nothing and asks the owner at each call,
// so the one object made in the constructor stays valid across later PrepBy calls.
class TMDEOperation::TRunView final : public IRunOperation {
 public:
  explicit TRunView(TMDEOperation& owner) : fOwner(owner) {}
  std::string CalcUniqueID() const override { return fOwner.CalcUniqueID(); }
  std::string OperID() const override { return fOwner.OperID; }
  const IRunDataSetKO* DSKOI_A() const override {
    return fOwner.fDataSetsKO.DSKOI_A ? &fOwner.fDataSetsKO.DSKOI_A->RunView() : nullptr;
  }
  std::vector<IRunDataSetKO*> Items() const override {
    std::vector<IRunDataSetKO*> out;
    for (const auto& ko : fOwner.fDataSetsKO) out.push_back(&ko->RunView());
    return out;
  }
  enumTypeSUBD SUBD() const override {
    // Before metadata is bound the answer is tsubdNONE.
    return fOwner.fMetadata ? fOwner.fMetadata->OperationModes().SUBD : tsubdNONE;
  }

 private:
  TMDEOperation& fOwner;
};

TMDEOperation::TMDEOperation()
    : fDataSets(std::make_unique<TMDEDataSets>(this)), fRunView(std::make_unique<TRunView>(*this)) {
  Init();
}

TMDEOperation::~TMDEOperation() = default;

std::mutex& TMDEOperation::OperationLock() {
  // One mutex shared by all operations of the process, built on first use.
  static std::mutex lock;
  return lock;
}

// Resets the model pointer, the flags and the counters only. The data sets, field links, metadata
// pointer and run context stay as they are until PrepBy or Assign replaces them.
void TMDEOperation::Init() {
  fOperation = nullptr;
  fControlTehnologyStep = ctsNone;
  fTODMax = todUNKNOWN;
  fCanExec = true;
  fStopExec = false;
  OperID.clear();
  NumbInSess = -1;
  fStatIndex = -1;
  fRowStateDSKO = rsCorrect;
  FLAgent = nullptr;
  RowCountDSKO = 0;
  FStartTime = 0.0;
  fIsThreadMode = false;
  // A new counter, not a zeroed one: whoever still holds the earlier shared pointer keeps counting
  // on its own and does not disturb the next run.
  fDepRecsInLog = std::make_shared<std::atomic<int64_t>>(0);
}

// A null source leaves the operation unchanged. The copy points to the same model operation and
// metadata as the source; the run context, variables, constants and rules are not taken over, and
// those come from PrepBy.
void TMDEOperation::Assign(const TMDEOperation* src) {
  if (!src) return;
  Init();
  fOperation = src->fOperation;
  fMetadata = src->fMetadata;
  fFieldLinks.Assign(src->fFieldLinks);
  fDataSets->Assign(*src->fDataSets);
  fDataSetsKO.Assign(src->fDataSetsKO);
  OperID = src->OperID;
}

enumTypeOperation TMDEOperation::TypeOperation() const { return fOperation ? fOperation->TypeOperation : toNONE; }

void TMDEOperation::SetRowStateDSKO(enumRowState state) {
  // When the first data set writes to tables, a state other than rsCorrect is ignored and the
  // earlier state stays.
  if (state != rsCorrect && fDataSets->Count() > 0 && fDataSets->Items(0)->OutDirect() == odrTable) return;
  fRowStateDSKO = state;
}

void TMDEOperation::TypeOperationDataDowngrade() {
  for (int32_t i = 0; i < fDataSets->Count(); ++i) {
    TMDEDataSet& ds = *fDataSets->Items(i);
    if (ds.TypeOperationData() == todESDasESD) ds.SetTypeOperationData(todESDasEVI);
  }
  // The stored maximum depends on the kinds just changed, so it is updated after the loop.
  TODMaxUpdate();
}

TMDODatasetKO* TMDEOperation::FirstDataSetKO() const {
  const TMDEDataSetKO* ko = fDataSetsKO.Items(0);
  return ko ? ko->DataSetKO() : nullptr;
}

std::string TMDEOperation::FirstDataSetKODelimFields() const {
  const TMDEDataSetKO* ko = fDataSetsKO.Items(0);
  return ko ? ko->DelimFields : std::string();
}

// rec and metadata are kept as plain pointers and must stay alive as long as the operation uses
// them. Whatever fails inside is reported with the operation's number, or with 0 when rec itself
// is null.
void TMDEOperation::PrepBy(TMDOOperation* rec, TMDOMetadata* metadata) {
  try {
    if (!rec) throw Exception("Не определено описание операции.");
    if (!metadata) throw Exception("Не определено описание метаданных.");
    Init();
    fOperation = rec;
    fMetadata = metadata;
    fFieldLinks.IsJoinOper = rec->TypeOperation == toJOIN;
    fFieldLinks.PrepBy(rec->FieldLinks());
    fDataSets->PrepBy(this, &metadata->Datasets(), metadata);
    fDataSetsKO.PrepBy(&rec->FieldLinks(), &rec->IndexLinks(), &metadata->DatasetsKO());
    // Needs the external data sets built just above, because the links are resolved through them
    // and their indexes.
    IndexLinksPrep();
    fDataSetsKO.DSKOI_A_Set();

    // The context must exist before the variables and rules, whose preparation takes it. It gets a
    // plain pointer to fLists, so that object has to live as long as the context does.
    fContext = NewRunContext();
    fContext->FieldsPrep_OPI(*fRunView);
    fLists = std::make_unique<TModelItemLists>(&rec->Vars(), &rec->Consts(), &rec->Rules());
    fContext->Lists = fLists.get();
    fContext->ModelVars = &rec->Vars();
    fContext->ModelRules = &rec->Rules();
    fVars.PrepBy(rec->Vars(), *fContext);
    fConsts.PrepBy(rec->Consts());
    fRules.PrepBy(rec->Rules(), *fContext);

    // The order of these four matters. FieldsUsedPrep reads the run-time links and copies marks
    // that already include the index ones, and FieldsUsedCopy hands the finished marks to the
    // indexes' own copies.
    fFieldLinks.Prep(fDataSetsKO, *fDataSets, fRules, *metadata);
    IndexFieldsUsedPrep();
    FieldsUsedPrep();
    FieldsUsedCopy();
  } catch (...) {
    RaiseMDEPrepItem(mlkOperations, rec ? rec->NPP : 0);
  }
}

// ---- index relations and field usage -------------------------------------

void TMDEOperation::IndexLinksPrep() {
  // Rebuilds the parent and child relations of the indexes from the model's links, then the chain
  // of A-indexes. Old relations are cleared first, so a repeated preparation does not add the same
  // children twice.
  try {
    for (const auto& ko : fDataSetsKO) {
      TMDEIndexes* xs = IndexesOf(*ko);
      if (!xs) continue;
      for (const auto& x : xs->Items) x->RelationsClear();
      xs->IndexAExists = false;
      xs->IndexAStart = nullptr;
    }
    if (!fOperation) return;
    // A B-index gets the field infos of its links once, however many index
    // links name it.
    std::vector<std::string> seenB;
    const TMDOIndexLinks& links = fOperation->IndexLinks();
    const TMDOFieldLinks& fieldLinks = fOperation->FieldLinks();
    for (int32_t i = 0; i < links.GetCount(); ++i) {
      const TMDOIndexLink& l = *links.Items(i);
      // An unknown data set id raises here, as an unknown index id does below; both surface under
      // this step's own text.
      TMDEIndexes* aList = IndexesOf(*fDataSetsKO.DSKOByDSKOId(l.DatasetKO1Id, {fbsExceptionIfNull}));
      TMDEIndexes* bList = IndexesOf(*fDataSetsKO.DSKOByDSKOId(l.DatasetKO2Id, {fbsExceptionIfNull}));
      // Without the index side installed no set has run-time indexes to
      // relate.
      if (!aList || !bList) continue;
      TMDEIndex* a = aList->IndexByID(l.DatasetKO1IndexId, kIndexRaise);
      TMDEIndex* b = bList->IndexByID(l.DatasetKO2IndexId, kIndexRaise);
      // If two links name the same B-index, only the first one passes here; both still add the
      // relation below.
      if (std::find(seenB.begin(), seenB.end(), l.DatasetKO2IndexId) == seenB.end()) {
        seenB.push_back(l.DatasetKO2IndexId);
        for (int32_t k = 0; k < fieldLinks.GetCount(); ++k) {
          const TMDOFieldLink& fl = *fieldLinks.Items(k);
          if (fl.DatasetKOIndexId != l.DatasetKO2IndexId) continue;
          // The info is made through the A side's index list, and b gets the pointer. A position
          // below 0 means the name is not listed yet, so two field links with one data set field
          // name leave a single entry.
          TMDEFieldIndInfo* fi = aList->AddFieldInfo(fl.DatasetKOFieldId, fl.DatasetFieldId);
          if (b->fZndFieldList.FieldInListPos(fi->fDSFieldName) < 0) b->fZndFieldList.Add(fi);
        }
      }
      // The relation is kept on both sides: a can have many children, b has one parent, and the
      // obligatory flag belongs to the child.
      a->IndexChilds.push_back(b);
      b->IndexParent = a;
      b->ObligatoryChildLink = l.Obligatory == iloObligatOn;
    }
    // One chain of the A-indexes over every set, in order.
    TMDEIndex* last = nullptr;
    for (const auto& ko : fDataSetsKO) {
      TMDEIndexes* xs = IndexesOf(*ko);
      if (!xs) continue;
      for (const auto& x : xs->Items) {
        // Suppose the first set has A-indexes x1 and x2 and the second has x3: the chain is x1,
        // x2, x3, and IndexAStart is set only in the first set, which holds the head.
        if (!(x->StateUsing() & isuIndexA)) continue;
        if (last)
          last->IndexANext = x.get();
        else
          xs->IndexAStart = x.get();
        last = x.get();
      }
    }
    for (const auto& ko : fDataSetsKO)
      if (TMDEIndexes* xs = IndexesOf(*ko)) xs->IndexAExists = xs->IndexAStart != nullptr;
  } catch (...) {
    RaiseWrapped("Сбой подготовки связей по индексам ВНД.");
  }
}

// Maps a model field found in an expression to the run-time field of its external data set. The
// field may come from the set itself or from an index's own copy of the set; in both cases the
// set's own field is returned, so marks gather in one place. A field that no set holds raises.
TMDEField& TMDEOperation::SetFieldOf(const TMDODatasetKOField& field) {
  auto holds = [&](const TMDEDataSetKO& ko) {
    // Compared by address, not by id, so fields of two sets that share an id are told apart.
    for (const auto& f : ko.Fields)
      if (f->fFieldKO == &field) return true;
    return false;
  };
  for (const auto& ko : fDataSetsKO) {
    bool mine = holds(*ko);
    if (!mine)
      if (const TMDEIndexes* xs = IndexesOf(*ko))
        for (const auto& x : xs->Items)
          if (const TMDEDataSetKO* copy = x->OwnDataSetKO(); copy && holds(*copy)) {
            mine = true;
            break;
          }
    if (mine) return *ko->Fields.FieldByID_KO(field.Id, {fbsExceptionIfNull});
  }
  RaiseMDENotFoundId(mlkFieldsKO, field.Id);
}

// Marks the external fields that each used index reads through its key expressions, active rules
// and variables, and counts the B-indexes of each set.
void TMDEOperation::IndexFieldsUsedPrep() {
  try {
    for (const auto& ko : fDataSetsKO) {
      // Zeroed before counting, so a second preparation does not add to the first.
      ko->SetBIndexesCount(0);
      TMDEIndexes* xs = IndexesOf(*ko);
      if (!xs) continue;
      for (const auto& xp : xs->Items) {
        TMDEIndex& x = *xp;
        const uint8_t using_ = x.StateUsing();
        // An index that is not in use, or has no model record or no expression context, marks
        // nothing and is not counted.
        if (!(using_ & isuUsed) || !x.IndexRec || !x.Context) continue;
        // An index with the B flag counts as B even when other flags are set too.
        const TMDEField_UsedKind kind = (using_ & isuIndexB) ? fukDSKOFieldIndexB : fukDSKOFieldIndexA;
        if (kind == fukDSKOFieldIndexB) ko->SetBIndexesCount(ko->BIndexesCount() + 1);
        // An empty id is simply skipped, but an id the set does not know raises.
        auto mark = [&](std::string_view fieldId) {
          if (!fieldId.empty()) ko->Fields.FieldByID_KO(fieldId, {fbsExceptionIfNull})->FieldUsed.Include(kind);
        };
        auto markExpression = [&](std::string_view expression, bool concatOnly) {
          for (const TMDODatasetKOField* f : ExpressionFieldsKO(expression, *x.Context, concatOnly)) mark(f->Id);
        };
        const TMDOIndex& rec = *x.IndexRec;
        // Expressions tied to a rule count when that rule is active; of those without a rule only
        // the first counts. With E1 (no rule), E2 (active rule) and E3 (no rule), the fields of E1
        // and E2 are marked.
        bool defaultTaken = false;
        const TMDOIndexKeyExpressions& keys = rec.KeyExpressions();
        for (int32_t k = 0; k < keys.GetCount(); ++k) {
          const TMDOIndexKeyExpression& e = *keys.Items(k);
          if (!e.RuleID.empty()) {
            if (rec.Rules().RuleByID(e.RuleID, {fbsExceptionIfNull})->IsActive != raActiveOn) continue;
          } else {
            if (defaultTaken) continue;
            defaultTaken = true;
          }
          markExpression(e.Expression, true);
        }
        for (int32_t k = 0; k < rec.Rules().GetCount(); ++k) {
          const TMDORule& r = *rec.Rules().Items(k);
          if (r.IsActive == raActiveOn) markExpression(r.Expression, false);
        }
        for (int32_t k = 0; k < rec.Vars().GetCount(); ++k) {
          const TMDOVar& v = *rec.Vars().Items(k);
          // The kind decides which members name fields: vkVarSprav has a comparison field and a
          // date field, vkVarMetalang only the comparison field, and vkVarExpression is parsed.
          // Other kinds mark nothing.
          if (v.VarKind == vkVarSprav) {
            mark(IdStripBrackets(v.IdFieldDatCmp));
            mark(v.IdFieldDatDate);
          } else if (v.VarKind == vkVarExpression) {
            markExpression(v.Expression, false);
          } else if (v.VarKind == vkVarMetalang) {
            mark(IdStripBrackets(v.IdFieldDatCmp));
          }
        }
      }
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки признака используемости поля ВНД в индексах ВНД.");
  }
}

// Marks the fields that the operation itself reads as data, from four sources: field links, active
// rules, expression variables, and the fields named by vkVarSprav and vkVarMetalang variables.
void TMDEOperation::FieldsUsedPrep() {
  try {
    if (!fOperation) return;
    const TMDOFieldLinks& links = fOperation->FieldLinks();
    for (int32_t i = 0; i < links.GetCount(); ++i) {
      const TMDOFieldLink& fl = *links.Items(i);
      TMDEField& f = *fDataSetsKO.DSKOByDSKOId(fl.DatasetKOId, {fbsExceptionIfNull})
                          ->Fields.FieldByID_KO(fl.DatasetKOFieldId, {fbsExceptionIfNull});
      f.FieldUsed.Include(fukDSKOFieldData);
      // The source the run-time link reads may be its own duplicate.
      if (const TMDEFieldLink* run = fFieldLinks.Items(i); run && run->FieldKO) run->FieldKO->FieldUsed = f.FieldUsed;
    }
    auto markName = [&](std::string_view name) {
      if (name.empty()) return;
      std::string dataId, indexId, fieldId;
      // The name splits into data set, index and field. The index part is not used: the mark goes
      // to the set's own field.
      TFieldNameInExpressionSyntax::FieldNameDecode(name, dataId, indexId, fieldId);
      fDataSetsKO.DSKOByDSKOId(dataId, {fbsExceptionIfNull})
          ->Fields.FieldByID_KO(fieldId, {fbsExceptionIfNull})
          ->FieldUsed.Include(fukDSKOFieldData);
    };
    auto markExpression = [&](std::string_view expression) {
      // Parsing needs the run context, so without one no expression is marked.
      if (!fContext) return;
      for (const TMDODatasetKOField* f : ExpressionFieldsKO(expression, *fContext, false))
        SetFieldOf(*f).FieldUsed.Include(fukDSKOFieldData);
    };
    for (int32_t k = 0; k < fOperation->Rules().GetCount(); ++k) {
      const TMDORule& r = *fOperation->Rules().Items(k);
      if (r.IsActive == raActiveOn) markExpression(r.Expression);
    }
    const TMDOVars& vars = fOperation->Vars();
    for (int32_t k = 0; k < vars.GetCount(); ++k)
      if (vars.Items(k)->VarKind == vkVarExpression) markExpression(vars.Items(k)->Expression);
    for (int32_t k = 0; k < vars.GetCount(); ++k) {
      const TMDOVar& v = *vars.Items(k);
      if (v.VarKind != vkVarSprav && v.VarKind != vkVarMetalang) continue;
      markName(IdStripBrackets(v.IdFieldDatCmp));
      if (v.VarKind == vkVarSprav) markName(v.IdFieldDatDate);
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки признака использования полей.");
  }
}

// An index may own a copy of its external data set with separate field objects. Each of those gets
// the marks of the field with the same id in the main set, replacing what it had; a copy's field
// without a counterpart raises.
void TMDEOperation::FieldsUsedCopy() {
  try {
    for (const auto& ko : fDataSetsKO) {
      const TMDEIndexes* xs = IndexesOf(*ko);
      if (!xs) continue;
      for (const auto& x : xs->Items) {
        TMDEDataSetKO* copy = x->OwnDataSetKO();
        if (!copy) continue;
        for (const auto& f : copy->Fields)
          f->FieldUsed = ko->Fields.FieldByID_KO(f->Id(), {fbsExceptionIfNull})->FieldUsed;
      }
    }
  } catch (...) {
    RaiseWrapped("Сбой копирования признаков использования полей.");
  }
}

void TMDEOperation::Finish() {
  try {
    for (int32_t i = 0; i < fDataSets->Count(); ++i)
      for (const auto& f : fDataSets->Items(i)->Fields) f->LinkInit_DS(false);
    for (const auto& ko : fDataSetsKO)
      for (const auto& f : ko->Fields) f->LinkInit_KO();
  } catch (...) {
    RaiseWrapped("Сбой очистки операции после выполнения.");
  }
}

// ---- record writers -------------------------------------------------------

void TMDEOperation::BuffOutPrep(const TMDOOperationModes& om, int32_t bSize) {
  for (int32_t i = 0; i < fDataSets->Count(); ++i) {
    TMDEDataSet& d = *fDataSets->Items(i);
    try {
      const TMDODataset& m = *d.DataSet;
      const TAppParams& run = m.RunParams();
      const TAppMode mode = run.AppMode();
      const enumOutDirect od = m.OutDirect();
      std::string masked;
      // The returned name is the one used for the file; the second form, put into masked, is the
      // one shown in the log.
      d.SetFileNameSave(ReplaceFileNameMacros(d.FileNameSaveTmpl(), masked));
      d.FileNameSave_Log = masked;
      // When au is true, the result, rejected and excluded writers are made whatever the flags in
      // om say. It requires odrDB, so the result writer then has no file behind it.
      const bool au = mode == apmZAVEKOLM && od == odrDB && run.Embedding;
      const std::string& fieldSep = mode == apmZAVEKOLM ? m.DelimFields4Out : m.DelimFields;
      const std::string& rowSep = m.DelimRecords;
      auto newWriter = [&](const char* fs, const std::string& fileName) {
        return NewBufferWriter(fs, rowSep.c_str(), bSize, fileName, true);
      };
      d.FileNegativeIsEmpty = true;

      // Negative records: the source record of the first external data set.
      d.BuffNegative.reset();
      if (om.FlagNegativeFile == fngSetOn && od != odrTable) {
        d.SetFileNameNegative(ReplaceFileNameMacros(d.FileNameNegative(), masked));
        d.BuffNegative = newWriter(FirstDataSetKODelimFields().c_str(), d.FileNameNegative());
        if (d.FHeaderRowTXTIsOut)
          if (const TMDODatasetKO* ko = FirstDataSetKO()) d.HeaderRowSaveTXTKO(*ko);
      } else {
        d.SetFileNameNegative(std::string());
      }

      // The result.
      d.BuffWrite.reset();
      if (au || (om.FlagGenFile == fgfSetOn && mode != apmZAVEKKO)) {
        // The directions that involve a file get a writer with a file name; odrDB gets one with an
        // empty name, which only buffers the records.
        if (od == odrFile || od == odrAll || od == odrTable || od == odrFileDB || od == odrDBAll)
          d.BuffWrite = newWriter(fieldSep.c_str(), d.FileNameSave());
        else if (od == odrDB)
          d.BuffWrite = newWriter(fieldSep.c_str(), std::string());
        if (d.FHeaderRowTXTIsOut) d.HeaderRowSaveTXT(d.BuffWrite.get(), false);
        if (d.OutputSinks) d.OutputSinks->InitIndexObjects();
      }

      // Rejected and excluded records: a file where the direction writes
      // files or the description asks for one, none for the database alone.
      auto prepSide = [&](bool asked, bool saveToFile, const std::string& tmpl, std::string& name,
                          std::string& nameLog, std::unique_ptr<TBufferWriter>& writer, bool& isEmpty, bool isBad) {
        writer.reset();
        if (au || (asked && mode != apmZAVEKKO)) {
          name = ReplaceFileNameMacros(tmpl, nameLog);
          // With odrDB and saveToFile set the rejected records go to a file, and without
          // saveToFile they get a writer with no name. With odrTable there is a writer only when
          // saveToFile is set.
          if (od == odrFile || od == odrAll || od == odrFileDB || od == odrDBAll || saveToFile)
            writer = newWriter(fieldSep.c_str(), name);
          else if (od == odrDB)
            writer = newWriter(fieldSep.c_str(), std::string());
          isEmpty = true;
          if (d.FHeaderRowTXTIsOut) d.HeaderRowSaveTXT(writer.get(), isBad);
        } else {
          name.clear();
          isEmpty = true;
        }
      };
      prepSide(om.FlagBadFile == fbfSetOn, m.SaveBadDataToFile, d.FileSaveBadNameTmpl, d.FileSaveBadName,
               d.FileSaveBadName_Log, d.BuffWriteBad, d.FileSaveBadIsEmpty, true);
      prepSide(om.FlagExclFile == fxfSetOn, m.SaveExcludedDataToFile, d.FileSaveExclNameTmpl, d.FileSaveExclName,
               d.FileSaveExclName_Log, d.BuffWriteExcl, d.FileSaveExlcIsEmpty, false);
      // Set again after the header rows, so a file that holds only its header still counts as
      // empty and BuffOutFree deletes it.
      d.FileSaveBadIsEmpty = true;
      d.FileSaveExlcIsEmpty = true;
    } catch (const EZavekException&) {
      // The program's own exceptions pass through unchanged; the others get this step's text on
      // top.
      throw;
    } catch (...) {
      RaiseWrapped("Сбой инициализации выходного буфера парсера набора ПЛ.");
    }
  }
  // The negative records read the first external record.
  fDataSets->SourceKO = FirstDataSetKO();
  fDataSets->SourceDelim = FirstDataSetKODelimFields();
  // The analytic tables' record files are ready before the first record.
  InitTableFileBuffers();
}

void TMDEOperation::InitTableFileBuffers() {
  for (int32_t i = 0; i < fDataSets->Count(); ++i) {
    TMDEDataSet& d = *fDataSets->Items(i);
    const enumOutDirect od = d.OutDirect();
    if (od != odrFile && od != odrTable) continue;
    for (const auto& t : d.Tables()) {
      TTableFileManager* m = t->TableFileManager;
      // Opens buffers only for a manager that is not ready yet but is marked as initializing.
      // Tables without a manager are passed over.
      if (m && !m->CheckInit() && m->GetIsInitializing()) m->InitFileBuffers();
    }
  }
}

// Closes the writers of each data set in turn: result, table files and index objects, rejected,
// excluded, negative. Deletion errors wait until the end, while other failures stop the loop after
// the remaining writers are freed.
void TMDEOperation::BuffOutFree() {
  TFileTotals bad, excl;
  std::string firstError;
  // A writer is freed in any case; a file that cannot be deleted is
  // reported after every writer has been freed.
  auto deleteFile = [&](const std::string& name) {
    std::string error;
    // Only the first error text is kept.
    if (!DeleteFileIfExists(name, error) && firstError.empty()) firstError = error;
  };
  // Closes and frees the writer; deletes its file when nothing went into it;
  // logs the file when it is still there and returns its size (-1: none). A
  // last flush that fails (a full disk) fails the freeing: the file is short.
  auto freeWriter = [&](TMDEDataSet& d, std::unique_ptr<TBufferWriter>& writer, const std::string& fileName,
                        bool nothingWritten) {
    // -1 means there is no file to report. A size of 0 is a real file, so the callers test for 0
    // or more.
    if (!writer) return int64_t{-1};
    // The name is copied before the writer is closed and freed, because it is still needed to
    // delete and measure the file.
    const std::string name = writer->FFileName.empty() ? fileName : writer->FFileName;
    // The writer's own last flush would write a UTF-16LE data set's bytes
    // unconverted.
    if (d.WritesUtf16(*writer) && writer->FPosition > 0) d.FlushOutBuffer(writer.get(), true);
    CloseBufferWriter(writer);
    if (name.empty()) return int64_t{-1};
    // A file that could not be deleted is still there, so it is measured and logged like the
    // others.
    if (nothingWritten && FileExists(name)) deleteFile(name);
    return FileExists(name) ? GetFileSizeByAttributes(name) : int64_t{-1};
  };

  for (int32_t i = 0; i < fDataSets->Count(); ++i) {
    TMDEDataSet& d = *fDataSets->Items(i);
    const std::string id = d.DataSet ? Cp1251ToUtf8(d.DataSet->Id) : std::string();
    try {
      // The result file counts as empty by its number of saved records; the other three have flags
      // of their own.
      int64_t size = freeWriter(d, d.BuffWrite, d.FileNameSave(), d.RowCountSaved == 0);
      if (size >= 0)
        LogFmtU(false, ltBoth, "Сформирован файл \"%s\" [%s, записей: %lld, размер: %lld байт]",
                d.FileNameSave_Log.c_str(), id.c_str(), LL(d.RowCountSaved), LL(size));
      if (d.OutputSinks) {
        d.OutputSinks->FlushTableFiles();
        d.OutputSinks->CloseIndexObjects();
      }
      size = freeWriter(d, d.BuffWriteBad, d.FileSaveBadName, d.FileSaveBadIsEmpty);
      if (size >= 0) {
        LogFmtU(true, ltBoth, "Сформирован файл с отклонёнными записями  \"%s\" [%s, записей: %lld, размер: %lld байт]",
                d.FileSaveBadName_Log.c_str(), id.c_str(), LL(d.RowCountBAD), LL(size));
        ++bad.Count;
        bad.Size += size;
      }
      size = freeWriter(d, d.BuffWriteExcl, d.FileSaveExclName, d.FileSaveExlcIsEmpty);
      if (size >= 0) {
        LogFmtU(true, ltBoth, "Сформирован файл с исключенными записями  \"%s\" [%s, записей: %lld, размер: %lld байт]",
                d.FileSaveExclName_Log.c_str(), id.c_str(), LL(d.RowCountEXCL), LL(size));
        ++excl.Count;
        excl.Size += size;
      }
      size = freeWriter(d, d.BuffNegative, d.FileNameNegative(), d.FileNegativeIsEmpty);
      if (size >= 0) {
        LogFmtU(true, ltBoth, "Сформирован файл с негативными записями  \"%s\" [%s, записей: %lld, размер: %lld байт]",
                d.FileNameNegative().c_str(), id.c_str(), LL(d.RowCountSkiped), LL(size));
        // Negative files are added to the excluded totals, so the closing line for excluded
        // records covers both sorts.
        ++excl.Count;
        excl.Size += size;
      }
    } catch (...) {
      // Whatever failed, the writers of this and the following data sets
      // are still freed before the failure is raised.
      for (int32_t j = i; j < fDataSets->Count(); ++j) {
        // Starts at i and not at i + 1, since the failing data set may still hold open writers;
        // resetting one that is already freed does nothing.
        TMDEDataSet& rest = *fDataSets->Items(j);
        rest.BuffWrite.reset();
        rest.BuffWriteBad.reset();
        rest.BuffWriteExcl.reset();
        rest.BuffNegative.reset();
      }
      RaiseWrapped("Сбой освобождения выходных буферов.");
    }
  }
  LogFmtU(true, ltBoth, "Всего сформировано файлов с отклонёнными записями: %d, общий размер: %lld", bad.Count,
          LL(bad.Size));
  LogFmtU(true, ltBoth, "Всего сформировано файлов с исключенными записями: %d, общий размер: %lld", excl.Count,
          LL(excl.Size));
  // Raised only after all data sets are handled and the totals logged, so a file that cannot be
  // deleted does not hide the rest.
  if (!firstError.empty()) throw Exception(WrapMessage("Сбой освобождения выходных буферов.", firstError));
}

void TMDEOperation::LogStatELinkInit() {
  try {
    if (FLAgent) FLAgent->Stat02InfoELinkInit(fStatIndex);
  } catch (...) {
    RaiseWrapped("Сбой инициализации статистики.");
  }
}

// ---- identifiers and relations --------------------------------------------

enumTypeOperationData TMDEOperation::CalcTODMax() const {
  // Ranks the kinds as todEVIasEVI, then todESDasEVI, then todESDasESD, and stops at the highest.
  // Sets of the first two kinds give todESDasEVI; no data sets, or only kinds outside these three,
  // give todEVIasEVI.
  enumTypeOperationData result = todEVIasEVI;
  for (int32_t i = 0; i < fDataSets->Count() && result != todESDasESD; ++i) {
    const enumTypeOperationData t = fDataSets->Items(i)->TypeOperationData();
    if (result == todEVIasEVI && (t == todESDasESD || t == todESDasEVI))
      result = t;
    else if (result == todESDasEVI && t == todESDasESD)
      result = t;
  }
  return result;
}

// Builds type code, data set ids and external set ids, joined by dots. With type code X and links
// b to K, A to K and a to K it gives X.A+b.K. The ids are sorted and taken once, so reordering the
// links changes at most the letter case. Without a model operation the result is empty.
std::string TMDEOperation::CalcUniqueID() const {
  if (!fOperation) return std::string();
  const TMDOFieldLinks& links = fOperation->FieldLinks();
  std::vector<std::string> ds, ko;
  for (int32_t i = 0; i < links.GetCount(); ++i) {
    ds.push_back(links.Items(i)->DatasetId);
    ko.push_back(links.Items(i)->DatasetKOId);
  }
  const enumTypeOperation t = fOperation->TypeOperation;
  // A type above toUNKNOWN is not looked up in the table; its code is empty and the identifier
  // starts with the dot.
  const std::string code = t <= toUNKNOWN ? std::string(enumTypeOperationInfos[t].CodeEN) : std::string();
  return code + "." + JoinSortedIds(std::move(ds)) + "." + JoinSortedIds(std::move(ko));
}

// Looks only at the first external data set: it must have file settings that name at least one
// schema file.
bool TMDEOperation::XSDNeedControl() const {
  const TMDODatasetKO* ko = FirstDataSetKO();
  return ko && ko->FileSetting && !ko->FileSetting->XSDFileNames.empty();
}

IMDEOperation& TMDEOperation::Com() {
  // Made on the first call and then reused, so the returned reference is valid as long as the
  // operation lives.
  if (!fCom) fCom = std::make_unique<TCMDEOperation>(*this);
  return *fCom;
}

}  // namespace zavek
