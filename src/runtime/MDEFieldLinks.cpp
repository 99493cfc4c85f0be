/*
 * Decides which external field feeds each field of the data set, and makes that link by pointing
 * the target's model field at the source's buffers, so no value is copied. Prep resolves both ends
 * of the links and sorts them into those made once and those chosen per record. CalcNoRule then
 * makes the first kind, and CalcByRule, run for a record, walks the chains of the second kind. The
 * remaining link methods track which index still has to supply a field, through statuses kept on
 * the links and on the field entries of the indexes, which have to be cleared between records.
 */
#include "runtime/MDEFieldLinks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Common/strdll/StrDll.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Exception.h"
#include "rules/ExpressionContext.h"
#include "rules/RuleChain.h"
#include "rules/VarRun.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEIndex.h"

namespace zavek {

namespace {

constexpr int32_t kNoDimension = -999;
constexpr int64_t kCurrencyOne = 10000;  // 1.0 in four decimals

// 10 raised to diff as a four-decimal fixed-point value; the power is taken
// in single precision, and 1.0 stands in where it cannot be had.
int64_t ScaleMultiplier(int32_t diff) {
  // A difference of 2 gives 100 * 10000 = 1000000. For -2 the single-precision power falls just
  // short of 0.01, and rounding brings the result to 100. The bound lies just under the 64-bit
  // maximum, so a difference of 14 still fits, while 15 would need 1e19 and falls back to 1.0.
  const float power = std::pow(10.0f, static_cast<float>(diff));
  const double scaled = static_cast<double>(power) * kCurrencyOne;
  if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18) return kCurrencyOne;
  return std::llround(scaled);
}

// Whether a B-index can still supply a data-set field for this record: a
// member of one of its competitor groups when the group's next competitor
// is that field, any other field when the index calculates it.
bool IndexCanSupply(const TMDEIndex& index, std::string_view field) {
  const TFieldInfoList& list = index.fZndFieldList;
  const int32_t c = list.FieldInCompListPos(field);
  // Membership of a competitor group decides alone: a field that is in a group but is not its next
  // competitor is refused without a look at the plain list.
  if (c >= 0) {
    const TCompetitorsFields& group = *list.GetItemComp(c);
    return group.CalcCompetitorByIndex(group.fActiveCompetitorInd + 1) == field;
  }
  return list.FieldInListPos(field) >= 0;
}

// A field the index still owes: not yet taken from another index, and the
// active one of its competitors.
bool FieldOwed(const TFieldInfoList& list, const TMDEFieldIndInfo& entry) {
  return (entry.fFieldCalcStatus == fcsNone || entry.fFieldCalcStatus == fcsCalcOk) &&
         list.FieldIsReadyForLink(entry.fDSFieldName);
}

// A constant's type as the field type in the same position.
enumTypeField TypeFieldOfConst(enumTypeConst type) {
  // The cast relies on both enumerations keeping the same order up to tcSTRING; a type added in
  // the middle of one must be added to the other.
  return type <= tcSTRING ? static_cast<enumTypeField>(type) : tfNONE;
}

}  // namespace

// ---- TMDEFieldLink

void TMDEFieldLink::Init() {
  FieldLink = nullptr;
  FieldDS = FieldKO = nullptr;
  FieldLinkCalcNext = nullptr;
  Rule = nullptr;
  StateCalc = lscNone;
}

// Takes the model link alone. The fields, the rule and the chain belong to the source's operation,
// so the copy has to be resolved by Prep against its own sets.
void TMDEFieldLink::Assign(const TMDEFieldLink* src) {
  if (!src) return;
  Init();
  FieldLink = src->FieldLink;
}

// FieldKO is a bare pointer, so the link itself keeps the cloned field alive.
void TMDEFieldLink::RememberClonePointer(std::unique_ptr<TMDEField> clone) { fClone = std::move(clone); }

// The first verdict holds until it is cleared: a link marked lcsCalcBad ignores a later lcsCalcOk,
// and the reverse. Clearing and lcsCalcDone are accepted from any state.
void TMDEFieldLink::SetCalcStatus(TLinkCalcStatus value) {
  if (fCalcStatus == lcsNone || value == lcsNone || value == lcsCalcDone) fCalcStatus = value;
}

// Needs both ends set by Prep. It may run again for the same pair, since it assigns the pointers
// anew and adds a supplier once at most.
void TMDEFieldLink::MakeLink() {
  TMDODatasetField& d = *FieldDS->fFieldDS;
  TMDODatasetKOField& x = *FieldKO->fFieldKO;
  if (CanAddLink) {
    // A link chosen per record is made again for every record: the source
    // joins the suppliers once, so the list never grows with the records.
    const bool known = std::any_of(d.PFieldsKOInfo.begin(), d.PFieldsKOInfo.end(),
                                   [&](const TFieldKOInfo& s) { return s.FieldKO == FieldKO; });
    if (!known) d.PFieldsKOInfo.push_back({FieldKO, -1});
  } else {
    // The source replaces whatever fed the target before. Only a link made ahead of the pass is
    // remembered as the old field, so a choice made for one record does not overwrite it.
    d.PFieldsKOInfo.assign(1, {FieldKO, -1});
    if (StateCalc != lscCalcForEveryRow) d.POldFieldForLnk = FieldKO;
  }
  d.PFieldKOAssigned = true;
  x.PRecField = &d;
  x.PRecFieldAssigned = true;
  // The target reads the source's text and length in place, so the next value read into the source
  // shows in the target without another link.
  d.PValueStrSrc = FieldKO->ValueStrSrcData();
  d.PValueStrSrcLen = &x.ValueStrSrcLen;
  d.PValueString = FieldKO->ValueStringData();
  d.PValueStringLen = &x.ValueStringLen;
  // With 3 on the source and 0 on the target the difference is 3 and the multiplier 1000 * 10000 =
  // 10000000. If either side has no dimension, the multiplier is 1.0.
  if (x.Dimension != kNoDimension && d.Dimension != kNoDimension) {
    x.DimensionDiff = x.Dimension - d.Dimension;
    x.Multiplier = ScaleMultiplier(x.DimensionDiff);
  } else {
    x.DimensionDiff = 0;
    x.Multiplier = kCurrencyOne;
  }
}

// ---- TMDEFieldLinks

TMDEFieldLinks::TMDEFieldLinks() = default;
TMDEFieldLinks::~TMDEFieldLinks() = default;

void TMDEFieldLinks::Init() {
  fItems.clear();
  ItemsCalc.clear();
  // Bounds of an empty inclusive range, so a loop from low to high does nothing before Prep has
  // run.
  ItemsCalcLB = -1;
  ItemsCalcHB = -2;
  ItemsCalcExist = false;
}

// The mode is passed when the link is made, so IsJoinOper must be set before the first Add; Assign
// copies it ahead of the items for this reason.
TMDEFieldLink* TMDEFieldLinks::Add() {
  fItems.push_back(std::make_unique<TMDEFieldLink>(!IsJoinOper));
  return fItems.back().get();
}

void TMDEFieldLinks::Assign(const TMDEFieldLinks& src) {
  if (&src == this) return;
  Init();
  IsJoinOper = src.IsJoinOper;
  for (const auto& item : src.fItems) Add()->Assign(item.get());
}

void TMDEFieldLinks::PrepBy(TMDOFieldLinks& rec) {
  try {
    Init();
    fItems.reserve(static_cast<size_t>(rec.GetCount()));
    for (int32_t i = 0; i < rec.GetCount(); ++i) Add()->PrepBy(rec.Items(i));
  } catch (...) {
    RaiseWrapped("");
  }
}

// Needs the links from PrepBy and the prepared external sets with their indexes. The bounds are
// inclusive: three chains give 0 to 2, none gives 0 to -1.
void TMDEFieldLinks::Prep(TMDEDataSetsKO& dataSetsKO, IMDELinkTargets& targets, TMDERules& rules,
                          TMDOMetadata& metadata) {
  try {
    ItemsCalc.clear();
    std::vector<const TMDEField*> usedSources;
    for (const auto& link : fItems) PrepLink(*link, dataSetsKO, targets, rules, metadata, usedSources);
    ItemsCalcLB = 0;
    ItemsCalcHB = static_cast<int32_t>(ItemsCalc.size()) - 1;
    ItemsCalcExist = !ItemsCalc.empty();
    if (!fStrDll) fStrDll = std::make_unique<TStrDll>(kFieldBufferSize);
  } catch (...) {
    RaiseWrapped("Сбой подготовки к выполнения связей полей.");
  }
}

void TMDEFieldLinks::PrepLink(TMDEFieldLink& link, TMDEDataSetsKO& dataSetsKO, IMDELinkTargets& targets,
                              TMDERules& rules, TMDOMetadata& metadata, std::vector<const TMDEField*>& usedSources) {
  link.StateCalc = lscNone;
  const TMDOFieldLink& m = *link.FieldLink;
  TMDODatasetKO* k = metadata.DatasetsKO().DSKOByID(m.DatasetKOId);
  TMDEDataSetKO& s = *dataSetsKO.DSKOByDSKOId(m.DatasetKOId, {fbsExceptionIfNull});

  // The source field: read directly, through an index, or a constant of a data set.
  TMDEField* source = nullptr;
  // A link marked as constant still reads a field when the external set has one with that id; the
  // constant is looked up only when it has none.
  if (!m.LinkIsConst || (k && k->Fields().FieldByID(m.DatasetKOFieldId))) {
    if (m.DatasetKOIndexId.empty()) {
      source = s.Fields.FieldByID_KO(m.DatasetKOFieldId, {fbsExceptionIfNull});
    } else {
      // An index that heads a chain reads into the set itself; any other
      // through its own copy of the set. A missing index or copy leaves no
      // field to read: the field's search fails.
      IMDEIndexKO* index = s.Indexes->IndexByID(m.DatasetKOIndexId);
      TMDEDataSetKO* reader = !index ? nullptr : index->HeadsChain() ? &s : index->OwnDataSetKO();
      if (!reader) RaiseMDENotFoundId(mlkFieldsKO, m.DatasetKOFieldId);
      source = reader->Fields.FieldByID_KO(m.DatasetKOFieldId, {fbsExceptionIfNull});
    }
  } else {
    TMDODataset* dataSet = metadata.Datasets().DSByID(m.DatasetId);
    if (!dataSet) RaiseMDENotFoundId(mlkDataSets, m.DatasetId);
    TMDOConst* c = dataSet->Consts().ConstByID(m.DatasetKOFieldId);
    if (!c) RaiseMDENotFoundId(mlkConsts, m.DatasetKOFieldId);
    TMDODatasetKO& owner = k ? *k : *s.DataSetKO();
    // The constant is presented as a field, so the rest of the method and MakeLink treat it like
    // any other source. The field is as wide as the value: "001" gives width "3" and the record
    // width 3, 0.
    TMDODatasetKOField* f = owner.Fields().Add();
    const std::string value = c->GetValue();
    f->Id = f->Name = c->Id;
    f->IdLen = static_cast<int32_t>(c->Id.size());
    f->Width = std::to_string(value.size());
    f->TypeField = TypeFieldOfConst(c->TypeConst);
    f->WidthRec = {static_cast<int32_t>(value.size()), 0};
    f->Prep(s.DataSetKO());
    // Its set is the run-time set's model: the DBF sizes read its settings there.
    f->PRecDatasetKO = s.DataSetKO();
    source = s.Fields.Add();
    source->PrepBy_KO(f);
  }

  TMDEField* target = targets.LinkTargetField(m.DatasetId, m.DatasetFieldId);

  // The first link to a field takes the field itself. A later one through an index gets a clone,
  // while a later one that reads directly shares the field. Clones are not recorded, so a third
  // link through an index is again cloned from the first field.
  const bool used = std::find(usedSources.begin(), usedSources.end(), source) != usedSources.end();
  if (used && !m.DatasetKOIndexId.empty()) {
    // A second reader of the same field through an index gets buffers of its own.
    auto clone = std::make_unique<TMDEField>();
    clone->Duplicate(*source, s.DataSetKO(), target->fFieldDS ? target->fFieldDS->PRecDataset : nullptr);
    clone->IndexDSField = target->fFieldDS ? target->fFieldDS->NPP : -1;
    // The source may belong to an index's private copy of the set, so the clone takes over its
    // model set in place of the one passed to Duplicate.
    clone->fFieldKO->PRecDatasetKO = source->fFieldKO->PRecDatasetKO;
    source = clone.get();
    link.RememberClonePointer(std::move(clone));
  } else if (!used) {
    usedSources.push_back(source);
  }
  link.FieldDS = target;
  link.FieldKO = source;
  target->LinkIsConst = source->LinkIsConst = m.LinkIsConst;

  link.Rule = nullptr;
  if (!m.RuleID.empty()) {
    TMDERule* rule = rules.RuleByID(m.RuleID, {fbsExceptionIfNull});
    // A link behind a rule that is switched off is never made.
    if (!rule->Rule || rule->Rule->IsActive != raActiveOn) return;
    link.Rule = rule;
  }
  // Links to one target form a chain in list order, and comparing its head is enough because all
  // members share the target. Take links A and B with rules, then C without one: A becomes the
  // head, B and C follow, and C serves as the default. Though it has no rule, C must be decided
  // per record, as A or B may win on another one.
  for (TMDEFieldLink* head : ItemsCalc) {
    if (head->FieldLink->DatasetId != m.DatasetId || head->FieldLink->DatasetFieldId != m.DatasetFieldId) continue;
    TMDEFieldLink* last = head;
    while (last->FieldLinkCalcNext) last = last->FieldLinkCalcNext;
    last->FieldLinkCalcNext = &link;
    link.StateCalc = lscCalcForEveryRow;
    return;
  }
  if (link.Rule) {
    ItemsCalc.push_back(&link);
    link.StateCalc = lscCalcForEveryRow;
  } else {
    link.StateCalc = lscCalcBeforeOper;
  }
}

// Makes the links whose choice does not depend on the record. It relies on the states set by Prep
// and belongs before the pass.
void TMDEFieldLinks::CalcNoRule() {
  try {
    for (const auto& link : fItems)
      if (link->StateCalc == lscCalcBeforeOper) {
        link->MakeLink();
        link->FieldDS->fFieldDS->AssignedAfterRow = false;
      }
  } catch (...) {
    RaiseWrapped("Сбой связи полей без условий.");
  }
}

void TMDEFieldLinks::CalcByRule(TStrDll* strDll) {
  try {
    if (!ItemsCalcExist) return;
    if (!Context) throw Exception("Не определен контекст операции.");
    // The variables are computed before the rules, which may refer to them.
    RunVarALL(*Context, strDll);
    for (int32_t i = ItemsCalcLB; i <= ItemsCalcHB; ++i) {
      // The first link in the chain that has no rule or whose rule holds wins, and the rest are
      // not evaluated. When none holds, no link is made for that target.
      for (TMDEFieldLink* link = ItemsCalc[static_cast<size_t>(i)]; link; link = link->FieldLinkCalcNext) {
        enumErrorCriticalLevel critical = eclNONE;
        if (link->Rule && !RuleExecute(*Context, *link->Rule->Rule, critical, strDll)) continue;
        link->MakeLink();
        link->FieldDS->fFieldDS->AssignedAfterRow = true;
        break;
      }
    }
  } catch (...) {
    RaiseWrapped("Сбой вычисления связей полей операции.");
  }
}

// When several links feed the same target, the first in list order is returned, whether or not it
// is the one in force.
TMDEFieldLink* TMDEFieldLinks::FieldLinkByDSId(std::string_view dataSetId, std::string_view fieldId) const {
  for (const auto& link : fItems)
    if (link->FieldLink && link->FieldLink->DatasetId == dataSetId && link->FieldLink->DatasetFieldId == fieldId)
      return link.get();
  return nullptr;
}

TMDEFieldLink* TMDEFieldLinks::FieldLinkByKOId(std::string_view dataSetKOId, std::string_view fieldKOId) const {
  for (const auto& link : fItems)
    if (link->FieldLink && link->FieldLink->DatasetKOId == dataSetKOId &&
        link->FieldLink->DatasetKOFieldId == fieldKOId)
      return link.get();
  return nullptr;
}

void TMDEFieldLinks::FieldLinksStatusClear() {
  for (const auto& link : fItems) link->SetCalcStatus(lcsNone);
}

// Goes through SetCalcStatus, so links already marked bad for this record stay bad.
void TMDEFieldLinks::SetIsCalcForLink(std::string_view indexName) {
  for (const auto& link : fItems)
    if (link->FieldLink && link->FieldLink->DatasetKOIndexId == indexName) link->SetCalcStatus(lcsCalcOk);
}

// Returns the links through which this index is to fill the fields it still owes. Links count only
// once marked lcsCalcOk, so SetIsCalcForLink must come first. The result is a member reused by the
// next call, so read it before calling again.
const std::vector<TMDEFieldLink*>& TMDEFieldLinks::GetLinksByIndexName(TMDEIndex& index) {
  fLinksByIndex.clear();
  const std::string id = index.IndexId();
  TFieldInfoList& list = index.fZndFieldList;
  for (int32_t k = 0; k < list.GetCount(); ++k) {
    TMDEFieldIndInfo& entry = *list.GetItem(k);
    if (!FieldOwed(list, entry)) continue;
    for (const auto& link : fItems) {
      const TMDOFieldLink* m = link->FieldLink;
      if (m && m->DatasetKOIndexId == id && !m->DatasetFieldId.empty() && m->DatasetFieldId == entry.fDSFieldName &&
          link->CalcStatus() == lcsCalcOk)
        fLinksByIndex.push_back(link.get());
    }
    // The entry is closed even when no link matched, so a second call before the statuses are
    // cleared does not return the field's links again.
    entry.fFieldCalcStatus = fcsCalcDone;
  }
  return fLinksByIndex;
}

// Settles the fields indexC still owes when it cannot supply them itself: a field stays possible
// if an index that runs later can give it, otherwise it turns bad. If indexI has children B1, C,
// B3 and the next A-index has B4, then for C the search asks B3 and then B4, but not B1.
void TMDEFieldLinks::HasLinkedField(TMDEIndex& indexI, TMDEIndex& indexC) {
  const std::string cId = indexC.IndexId();
  TFieldInfoList& list = indexC.fZndFieldList;
  for (int32_t k = 0; k < list.GetCount(); ++k) {
    TMDEFieldIndInfo& entry = *list.GetItem(k);
    if (!FieldOwed(list, entry)) continue;
    // Starts from bad and lets a supplier raise it, so a field that nobody offers is no longer
    // owed.
    entry.fFieldCalcStatus = fcsCalcBad;
    // The B-indexes still to run this record, in the order they run.
    auto supplies = [&](const TMDEIndex* b) {
      if (IndexCanSupply(*b, entry.fDSFieldName)) entry.fFieldCalcStatus = fcsCalcOk;
      return entry.fFieldCalcStatus == fcsCalcOk;
    };
    bool found = false;
    const auto& kids = indexI.IndexChilds;
    auto at = std::find(kids.begin(), kids.end(), &indexC);
    if (at != kids.end())
      for (++at; at != kids.end() && !found; ++at) found = supplies(*at);
    for (const TMDEIndex* a = indexI.IndexANext; a && !found; a = a->IndexANext)
      for (const TMDEIndex* b : a->IndexChilds)
        if ((found = supplies(b))) break;
    // The links through indexC are marked bad even when another index can supply the field, since
    // that index has links of its own.
    for (const auto& link : fItems) {
      const TMDOFieldLink* m = link->FieldLink;
      if (m && m->DatasetFieldId == entry.fDSFieldName && m->DatasetKOIndexId == cId) link->SetCalcStatus(lcsCalcBad);
    }
  }
}

// ---- TTempList

TTempClass* TTempList::Add(TMDEIndex* index, int32_t currCompInd) {
  // The items are allocated one by one, so the returned pointer stays valid while the list grows.
  fItems.push_back(std::make_unique<TTempClass>(TTempClass{index, currCompInd}));
  return fItems.back().get();
}

int32_t TTempList::IndexOf(const TMDEIndex* index) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->Index == index) return static_cast<int32_t>(i);
  return -1;
}

// A position out of range gives null, so the -1 of a failed IndexOf can be passed straight in.
TTempClass* TTempList::ItemByIndex(int32_t position) const {
  return position >= 0 && position < Count() ? fItems[static_cast<size_t>(position)].get() : nullptr;
}

}  // namespace zavek
