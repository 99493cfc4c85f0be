/*
 * Shows the run-time operations, data sets and external data sets to the logger through its own
 * interfaces. TLoggerOperationListView builds one view per operation, which owns the views of its
 * data sets. Names and field ids are copied at construction, while states, counters and writers
 * are reached in the run-time objects at call time. The file list of an external data set is
 * different: the logger works on a copy, which ToRunTime carries back. The views hold references
 * to the run-time objects and must not outlive them.
 */
#include "logging/LoggerRunViews.h"

#include "logging/Logger2.h"
#include "logging/Logger2File.h"

#include <algorithm>
#include <cstring>

#include "Common/kernel/NumTextA.h"
#include "metadata/model/ExpressionEngine.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "rules/VarExecInfo.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "runtime/MDEOperations.h"

namespace zavek {

namespace {

// A view into the buffer, not a copy. The length is cut to the buffer size: 300 with a buffer of
// 256 gives 256 characters.
template <class Buffer>
std::string_view TextOf(const Buffer& buf, int32_t len) {
  if (len <= 0 || buf.empty()) return {};
  return std::string_view(buf.data(), static_cast<size_t>(std::min<int64_t>(len, static_cast<int64_t>(buf.size()))));
}

// Only pointers are known here, so nothing cuts the length: *len has to lie within the memory
// *data points to.
std::string_view TextOf(char* const* data, const int32_t* len) {
  if (!data || !*data || !len || *len <= 0) return {};
  return std::string_view(*data, static_cast<size_t>(*len));
}

}  // namespace

// ---- External data set

TLoggerDataSetKOView::TLoggerDataSetKOView(TMDEDataSetKO& KO) : fKO(KO) {
  if (TMDODatasetKO* m = KO.DataSetKO()) {
    fId = m->Id;
    fName = m->Name;
  }
  fFieldIds.reserve(static_cast<size_t>(KO.Fields.Count()));
  for (int32_t i = 0; i < KO.Fields.Count(); ++i) fFieldIds.push_back(KO.Fields.Items(i)->Id());
}

// Entries are compared place by place, so a changed order counts as stale too. Only the count and
// the full names are looked at; a new Log2FileST in the run-time file goes unnoticed.
bool TLoggerDataSetKOView::FilesStale() const {
  const TMDEFileInfos& files = fKO.Files;
  if (static_cast<int32_t>(fFiles.size()) != files.Count()) return true;
  for (int32_t i = 0; i < files.Count(); ++i)
    if (fFiles[static_cast<size_t>(i)].NameFull != files[i]->Attrs()->FullName()) return true;
  return false;
}

std::vector<TLoggerKOFile>& TLoggerDataSetKOView::Files() {
  // The session removes files between its stages; an entry the logger has
  // set stays while its file is still at its place.
  if (!FilesStale()) return fFiles;
  TMDEFileInfos& files = fKO.Files;
  // All entries are rebuilt from the run-time values, even those whose file is unchanged. What was
  // set in the copy and not yet passed on by FilesToRunTime is dropped, and references to old
  // entries become invalid.
  fFiles.assign(static_cast<size_t>(files.Count()), {});
  for (int32_t i = 0; i < files.Count(); ++i) {
    TMDEFileInfo& f = *files[i];
    TLoggerKOFile& v = fFiles[static_cast<size_t>(i)];
    v.NameFull = f.Attrs()->FullName();
    v.IsXML = f.Attrs()->FileFmt() == ffXML;
    v.FileNameCode = f.FileNameCode;
    v.Log2FileST = f.Log2FileST;
    v.Log2FileXSD = f.Log2FileXSD;
  }
  return fFiles;
}

void TLoggerDataSetKOView::FilesToRunTime() {
  // The copy back goes by index: if a.xml and b.xml had become b.xml alone, the values of a.xml
  // would otherwise land on b.xml.
  if (FilesStale()) return;  // nothing the logger set belongs to these files
  TMDEFileInfos& files = fKO.Files;
  for (int32_t i = 0; i < files.Count(); ++i) {
    const TLoggerKOFile& v = fFiles[static_cast<size_t>(i)];
    files[i]->FileNameCode = v.FileNameCode;
    files[i]->Log2FileST = v.Log2FileST;
    files[i]->Log2FileXSD = v.Log2FileXSD;
  }
}

TBufferWriter*& TLoggerDataSetKOView::BuffWriteLogKO() { return fKO.BuffWriteLogKO; }

TBufferWriter* TLoggerDataSetKOView::BuffWriteLogST() const {
  return fKO.BuffWriteLogST ? fKO.BuffWriteLogST->BuffWrite() : nullptr;
}

// Refreshes fPos and returns it, so the next call changes what an earlier reference shows. Without
// files FileIndex is -1 and the run-time index is not asked; the two XML numbers fall back to -1
// and 0 when their pointers are null.
const TLoggerKOPosition& TLoggerDataSetKOView::Position() const {
  fPos.FileIndex = fKO.Files.Count() > 0 ? fKO.FileIndex() : -1;
  fPos.RowNumber = fKO.RowNumber;
  fPos.XMLRecId = fKO.XMLRecId ? *fKO.XMLRecId : -1;
  fPos.XMLRecIdRowNumbNL = fKO.XMLRecIdRowNumbNL ? *fKO.XMLRecIdRowNumbNL : 0;
  return fPos;
}

// ---- Data set

TLoggerDataSetView::TLoggerDataSetView(TMDEDataSet& DS) : fDS(DS) {
  if (DS.DataSet) {
    fModelId = DS.DataSet->Id;
    fModelName = DS.DataSet->Name;
  }
  fFieldIds.reserve(static_cast<size_t>(DS.Fields.Count()));
  for (int32_t i = 0; i < DS.Fields.Count(); ++i) fFieldIds.push_back(DS.Fields.Items(i)->Id());
}

const std::string& TLoggerDataSetView::IdMDEDS() const { return fDS.IdMDEDS; }
const std::string& TLoggerDataSetView::NumbInOperS() const { return fDS.NumbInOperS; }
enumTypeOperationData TLoggerDataSetView::TypeOperationData() const { return fDS.TypeOperationData(); }
enumRowState TLoggerDataSetView::RowState() const { return fDS.RowState(); }
void TLoggerDataSetView::SetRowState(enumRowState State) { fDS.SetRowState(State); }
int64_t TLoggerDataSetView::RowCountBAD() const { return fDS.RowCountBAD; }
TBufferWriter*& TLoggerDataSetView::BuffWriteLog() { return fDS.BuffWriteLog; }

TExpressionContext& TLoggerDataSetView::Context() {
  // A missing context is an error here, whereas InstanceContext answers null, since a data set may
  // have no instance.
  if (!fDS.Context) throw Exception("Не подготовлен контекст набора данных \"" + fModelId + "\".");
  return *fDS.Context;
}

const TMDOErrors* TLoggerDataSetView::Errors() const { return fDS.DataSet ? &fDS.DataSet->Errors() : nullptr; }

TExpressionContext* TLoggerDataSetView::InstanceContext() {
  return fDS.Instance.Instance ? fDS.Instance.Context.get() : nullptr;
}

const TMDOErrors* TLoggerDataSetView::InstanceErrors() const {
  return fDS.Instance.Instance ? &fDS.Instance.Instance->Errors() : nullptr;
}

std::string TLoggerDataSetView::InstanceId() const {
  return fDS.Instance.Instance ? fDS.Instance.Instance->ID : std::string();
}

std::string TLoggerDataSetView::RuleText(int32_t InstIndex, int32_t RuleIndex) const {
  // A record evaluated in the instance names the rule by its place in the
  // instance's list, any other by its place in the data set's.
  TMDORules* rules = nullptr;
  // Only the sign of InstIndex matters. With RuleIndex 3, InstIndex 0 gives the instance's fourth
  // rule and -1 the data set's. An InstIndex of 0 or more without an instance gives an empty text;
  // the data set's list is not tried instead.
  if (InstIndex >= 0) {
    if (fDS.Instance.Instance) rules = &fDS.Instance.Instance->Rules();
  } else if (fDS.DataSet) {
    rules = &fDS.DataSet->Rules();
  }
  if (!rules || RuleIndex < 0 || RuleIndex >= rules->GetCount()) return {};
  return rules->Items(RuleIndex)->Description;
}

// This and the next three accessors return references, so counting through them changes the
// run-time values themselves.
int64_t& TLoggerDataSetView::RowErrorCount() { return fDS.RowErrorCount; }
int64_t& TLoggerDataSetView::RowDSShowCount() { return fDS.RowDSShowCount; }
bool& TLoggerDataSetView::CurrRecHasError() { return fDS.CurrRecHasError; }
int64_t& TLoggerDataSetView::RowErrorNumbCurr() { return fDS.RowErrorNumbCurr; }

bool TLoggerDataSetView::FieldForLog(std::string_view Id, TLoggerDSField& Out) {
  TMDEField* f = fDS.Fields.FieldByID_DS(Id);
  // On false Out keeps whatever it held, so the caller must look at the result first.
  if (!f || !f->fFieldDS) return false;
  const TMDODatasetField& d = *f->fFieldDS;
  Out.KOAssigned = d.PFieldKOAssigned;
  Out.ValueStrSrc = TextOf(d.PValueStrSrc, d.PValueStrSrcLen);
  Out.ValueStrOut = TextOf(d.ValueStrOut, d.ValueStrOutLen);
  // Cleared because Out may still hold another field's values, and the block below fills these two
  // only when an external field is linked.
  Out.KOId = {};
  Out.KOValueString = {};
  if (d.PFieldKOAssigned && d.PFieldKOInfoActive && d.PFieldKOInfoActive->FieldKO) {
    const TMDEField* ko = static_cast<const TMDEField*>(d.PFieldKOInfoActive->FieldKO);
    if (const TMDODatasetKOField* k = ko->fFieldKO) {
      Out.KOId = k->Id;
      Out.KOValueString = TextOf(k->ValueString, k->ValueStringLen);
    }
  }
  return true;
}

std::string_view TLoggerDataSetView::ConstValueForLog(std::string_view Id) {
  TMDEConst* c = fDS.Consts.ConstByID(Id);
  if (!c || !c->ConstRec) return {};
  return c->ConstRec->StoredValue();
}

// Builds the text in fVarText and returns a view of it, valid until the next call. A set variable
// gives one element for Index 1 and up, otherwise all of them joined by commas. Any other gives
// its number or its loaded text; a loaded object that neither cast recognises gives an empty text.
std::string_view TLoggerDataSetView::VarValueForLog(TMDOVar& Var, int32_t Index) {
  try {
    fVarText.clear();
    if (Var.FlagSetValue == fsvSetOn) {
      const int32_t count = std::min<int32_t>(Var.CurCountSubField, TMDOVar::kSetSlots);
      auto slot = [&](int32_t i) {
        const auto& s = Var.StrValueCurrency[static_cast<size_t>(i)];
        // The search for the zero byte stops at the slot's size, so an element that fills its slot
        // completely is still read correctly.
        return std::string_view(s.data(), strnlen(s.data(), s.size()));
      };
      if (Index >= 1) {
        const std::string_view v = Index <= count ? slot(Index) : std::string_view();
        // An index past the count, or an empty element, does not raise: the message itself, in
        // quotes, becomes the value. With 2 elements, Index 3 takes this path.
        if (v.empty())
          fVarText = "\"" +
                     Utf8ToCp1251("ОШИБКА! Множественная переменная " + Var.Id +
                                  " не имеет значения для индекса " + std::to_string(Index)) +
                     "\"";
        else
          fVarText.assign(v);
      } else {
        for (int32_t i = 1; i <= count; ++i) {
          if (i > 1) fVarText += ',';
          fVarText += slot(i);
        }
      }
    } else if (Var.ValueIsNone) {
      // One zero byte, not an empty text: the returned length is 1, while ValueForLog then reads
      // as empty.
      fVarText.assign(1, '\0');
    } else if (Var.ValueIsExtended || !Var.LoadedVar) {
      char text[kFloatTextBufferSize];
      const int n = FloatToTextA(text, Var.ValueCurrency, ffGeneral, 18, 0, FormatSettings(), true);
      fVarText.assign(text, static_cast<size_t>(n));
    } else if (auto* m = dynamic_cast<TVarExecInfoMulti*>(Var.LoadedVar.get())) {
      fVarText.assign(TextOf(m->Value, m->ValueLen));
    } else if (auto* r = dynamic_cast<TVarExecInfoRec*>(Var.LoadedVar.get())) {
      fVarText.assign(TextOf(r->Data, r->DataLen));
    }
    // The variable keeps its last value text, as messages show it.
    const size_t n = std::min(fVarText.size(), static_cast<size_t>(TMDOVar::kValueForLogSize - 1));
    if (Var.ValueForLog.size() < n + 1) Var.ValueForLog.assign(static_cast<size_t>(TMDOVar::kValueForLogSize), 0);
    std::copy_n(fVarText.data(), n, Var.ValueForLog.data());
    Var.ValueForLog[n] = 0;
    return fVarText;
  } catch (...) {
    // ValueForLog is written last, so when building the text fails, this shows what an earlier
    // call left there, not the value that failed.
    const char* kept = Var.ValueForLog.empty() ? "" : Var.ValueForLog.data();
    RaiseWrapped("Ошибка в CalculateMtpVar_Msg() DSVar.ValueForLog=" + Cp1251ToUtf8(kept));
  }
}

// ---- Operation

TLoggerOperationView::TLoggerOperationView(TMDEOperation& Op) : fOp(Op) {
  fUniqueID = Op.CalcUniqueID();
  TMDEDataSetsKO& kos = Op.DataSetsKO();
  for (int32_t i = 0; i < kos.Count(); ++i) {
    // Held by pointer, so the addresses given out, fMainKO among them, stay valid while the vector
    // grows.
    fKO.push_back(std::make_unique<TLoggerDataSetKOView>(*kos.Items(i)));
    if (kos.Items(i) == kos.DSKOI_A) fMainKO = fKO.back().get();
  }
  TMDEDataSets& dss = Op.DataSets();
  for (int32_t i = 0; i < dss.Count(); ++i) fDS.push_back(std::make_unique<TLoggerDataSetView>(*dss.Items(i)));
}

TLoggerOperationView::~TLoggerOperationView() = default;

ILoggerDSValues* TLoggerOperationView::DSValues() const { return fDS.empty() ? nullptr : fDS.front().get(); }

void TLoggerOperationView::ToRunTime() {
  for (auto& ko : fKO) ko->FilesToRunTime();
}

const std::string& TLoggerOperationView::OperID() const { return fOp.OperID; }
int32_t TLoggerOperationView::Position() const { return fOp.NumbInSess + 1; }
enumTypeOperation TLoggerOperationView::TypeOperation() const { return fOp.TypeOperation(); }
enumTypeOperationData TLoggerOperationView::TypeOperationDataMax() const { return fOp.TypeOperationDataMax(); }
bool TLoggerOperationView::IndexingMode() const { return fOp.IsIndexesMode(); }
bool TLoggerOperationView::IndexBuilding() const { return fOp.IsIndexBuild(); }
enumControlTehnologyStepKind TLoggerOperationView::ControlStep() const { return fOp.ControlTehnologyStep(); }
void TLoggerOperationView::SetRowStateDSKO(enumRowState State) { fOp.SetRowStateDSKO(State); }
int32_t& TLoggerOperationView::StatIndex() { return fOp.StatIndexRef(); }
void TLoggerOperationView::SetRowCountDSKO(int64_t Count) { fOp.RowCountDSKO = Count; }

bool TLoggerOperationView::ViewOf(const IParserOperation* Op) const { return Op == &fOp; }

ILoggerDataSet* TLoggerOperationView::DataSetViewOf(const IRunDataSetControl* DS) const {
  // The cast to the interface comes before the comparison, since with several base classes the
  // base part may lie at another address than the object. A null or foreign pointer finds nothing.
  for (const auto& v : fDS)
    if (static_cast<const IRunDataSetControl*>(&v->RunTime()) == DS) return v.get();
  return nullptr;
}

ILoggerDataSetKO* TLoggerOperationView::DataSetKOViewOf(const IParserDataSetKO* KO) const {
  for (const auto& v : fKO)
    if (static_cast<const IParserDataSetKO*>(&v->RunTime()) == KO) return v.get();
  return nullptr;
}

// ---- Operation list

TLoggerOperationListView::TLoggerOperationListView(TMDEOperations& Ops) {
  fItems.reserve(static_cast<size_t>(Ops.Count()));
  // One view per operation present now, in the same order; ViewOf gives null for an operation
  // added to Ops later.
  for (int32_t i = 0; i < Ops.Count(); ++i) fItems.push_back(std::make_unique<TLoggerOperationView>(*Ops.Items(i)));
}

TLoggerOperationListView::~TLoggerOperationListView() = default;

TLoggerOperationView* TLoggerOperationListView::ViewOf(const TMDEOperation* Op) const {
  for (const auto& v : fItems)
    if (&v->RunTime() == Op) return v.get();
  return nullptr;
}

// ---- Session logger

IParserAgent& TLogger2ParserView::LAgent() {
  // The result is a reference and cannot say "none", so a logger without an agent raises here.
  if (!FLogger.LAgent) throw Exception("Логер сеанса контроля не запущен.");
  return *FLogger.LAgent;
}

}  // namespace zavek
