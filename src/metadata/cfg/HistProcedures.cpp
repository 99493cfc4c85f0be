/*
 * Turns a procedure identifier into a call of a model-class procedure through one compile-time
 * table. The three dispatchers treat None as nothing to do, look up the row for any other
 * identifier, and raise an exception if that row has no adapter of the kind they call. Checks take
 * only text, so their functions sit in the table directly, while apply and row procedures go
 * through template adapters that narrow the generic object to its model class. The table is
 * constant and no state is kept between calls, so the dispatchers need no set-up or call order.
 */
#include "metadata/cfg/HistProcedures.h"

#include <array>

#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOSession.h"
#include "metadata/model/MDOVar.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

// An apply procedure of the model, (value, T*), over any CFG object: an
// object of another class reaches the procedure as no object, so it fails
// with its own message for a missing target.
template <class T, void (*F)(std::string_view, T*)>
void ApplyOn(std::string_view value, TCommentedObject* target) {
  // A null target stays null through dynamic_cast, so F must handle a null pointer both for a
  // missing object and for one of another class. The cast needs the full definition of T, which is
  // why the model headers are included here.
  F(value, dynamic_cast<T*>(target));
}

// The row procedure of a model class works on the object the row built.
template <class T, void (*F)(T*)>
void RowOn(TCommentedObject*, TCommentedObject* target) {
  // The first argument, the source object, is dropped: F sees only the target, or null when the
  // target is not a T.
  F(dynamic_cast<T*>(target));
}

using P = TMDIProc;

// With all three adapters null, a row built here can be looked up and named but not called.
constexpr TMDIProcInfo Unbound(P id, const char* name, TMDIProcKind kind, const char* target) {
  return {id, name, kind, target, nullptr, nullptr, nullptr};
}
// The target is an empty string, not null, because a check works on no object; readers of Target
// can treat it as text in each row.
constexpr TMDIProcInfo BoundCheck(P id, const char* name, TMDIAttrVerValCheckFunc check) {
  return {id, name, mdiProcCheck, "", check, nullptr, nullptr};
}
// Each of these builders fills just the slot that matches its kind, so Kind and the non-null
// pointer agree as long as rows are made through them.
constexpr TMDIProcInfo BoundRow(P id, const char* name, const char* target, TMDIObjVerApplyProc row) {
  return {id, name, mdiProcRow, target, nullptr, nullptr, row};
}
constexpr TMDIProcInfo BoundApply(P id, const char* name, const char* target, TMDIAttrVerValApplyProc apply) {
  return {id, name, mdiProcApply, target, nullptr, apply, nullptr};
}

// Indexed by identifier. The procedures of the data-set and metadata-root
// models are bound here as their classes are built.
constexpr std::array<TMDIProcInfo, MDIProcCount> kProcs = {{
    Unbound(P::None, "", mdiProcNone, ""),
    BoundRow(P::VarRowComplete, "VarRowComplete", "TMDOVar", RowOn<TMDOVar, VarRowComplete>),
    BoundApply(P::RuleVarIdOutListApply, "RuleVarIdOutListApply", "TMDORule",
               ApplyOn<TMDORule, RuleVarIdOutListApply>),
    BoundCheck(P::CheckKOFieldSynonyms, "CheckKOFieldSynonyms", CheckKOFieldSynonyms),
    BoundApply(P::ParseKOFieldSynonyms, "ParseKOFieldSynonyms", "TMDODatasetKOField",
               ApplyOn<TMDODatasetKOField, ParseKOFieldSynonyms>),
    BoundApply(P::ApplySetLegalValue1, "ApplySetLegalValue1", "TMDODatasetField", ApplyOn<TMDODatasetField, ApplySetLegalValue1>),
    BoundApply(P::ApplySetLegalValue2, "ApplySetLegalValue2", "TMDODatasetField", ApplyOn<TMDODatasetField, ApplySetLegalValue2>),
    BoundApply(P::ApplyNeDopZnach1, "ApplyNeDopZnach1", "TMDODatasetField", ApplyOn<TMDODatasetField, ApplyNeDopZnach1>),
    BoundApply(P::ApplyNeDopZnach2, "ApplyNeDopZnach2", "TMDODatasetField", ApplyOn<TMDODatasetField, ApplyNeDopZnach2>),
    BoundApply(P::ApplySetIgnoreSVal1, "ApplySetIgnoreSVal1", "TMDODatasetField", ApplyOn<TMDODatasetField, ApplySetIgnoreSVal1>),
    BoundApply(P::ApplySetIgnoreSVal2, "ApplySetIgnoreSVal2", "TMDODatasetField", ApplyOn<TMDODatasetField, ApplySetIgnoreSVal2>),
    BoundApply(P::ApplyVariantValueByName, "ApplyVariantValueByName", "TMDODatasetField", ApplyOn<TMDODatasetField, ApplyVariantValueByName>),
    BoundApply(P::ApplyVariantValue, "ApplyVariantValue", "TMDODatasetField", ApplyOn<TMDODatasetField, ApplyVariantValue>),
    BoundApply(P::ApplyVariantValueAnyType, "ApplyVariantValueAnyType", "TMDODatasetField", ApplyOn<TMDODatasetField, ApplyVariantValueAnyType>),
    BoundApply(P::ApplyOutDirectAttr, "ApplyOutDirectAttr", "TMDODataset", ApplyOn<TMDODataset, ApplyOutDirectAttr>),
    BoundCheck(P::CheckDefSessionName, "CheckDefSessionName", CheckDefSessionName),
    BoundCheck(P::CheckDateFormatA1, "CheckDateFormatA1", CheckDateFormatA1),
    BoundCheck(P::CheckTimeFormatA1, "CheckTimeFormatA1", CheckTimeFormatA1),
    BoundCheck(P::CheckDtTmFormatA1, "CheckDtTmFormatA1", CheckDtTmFormatA1),
    BoundCheck(P::CheckDateFormatA2, "CheckDateFormatA2", CheckDateFormatA2),
    BoundCheck(P::CheckTimeFormatA2, "CheckTimeFormatA2", CheckTimeFormatA2),
    BoundCheck(P::CheckDtTmFormatA2, "CheckDtTmFormatA2", CheckDtTmFormatA2),
    BoundApply(P::ApplyDateFormatA1, "ApplyDateFormatA1", "TMDOFileSetting", ApplyOn<TMDOFileSetting, ApplyDateFormatA1>),
    BoundApply(P::ApplyTimeFormatA1, "ApplyTimeFormatA1", "TMDOFileSetting", ApplyOn<TMDOFileSetting, ApplyTimeFormatA1>),
    BoundApply(P::ApplyDtTmFormatA1, "ApplyDtTmFormatA1", "TMDOFileSetting", ApplyOn<TMDOFileSetting, ApplyDtTmFormatA1>),
    BoundApply(P::ApplyDateFormatA2, "ApplyDateFormatA2", "TMDOFileSetting", ApplyOn<TMDOFileSetting, ApplyDateFormatA2>),
    BoundApply(P::ApplyTimeFormatA2, "ApplyTimeFormatA2", "TMDOFileSetting", ApplyOn<TMDOFileSetting, ApplyTimeFormatA2>),
    BoundApply(P::ApplyDtTmFormatA2, "ApplyDtTmFormatA2", "TMDOFileSetting", ApplyOn<TMDOFileSetting, ApplyDtTmFormatA2>),
    BoundApply(P::ApplyDecimalSepA1, "ApplyDecimalSepA1", "TMDOFileSetting", ApplyOn<TMDOFileSetting, ApplyDecimalSepA1>),
    BoundApply(P::ApplyXSDFileNames1, "ApplyXSDFileNames1", "TMDOFileSetting", ApplyOn<TMDOFileSetting, ApplyXSDFileNames1>),
    BoundApply(P::ApplyCriticalESDNumeric, "ApplyCriticalESDNumeric", "TMDOError",
               ApplyOn<TMDOError, ApplyCriticalESDNumeric>),
    BoundApply(P::ApplyCriticalEVINumeric, "ApplyCriticalEVINumeric", "TMDOError",
               ApplyOn<TMDOError, ApplyCriticalEVINumeric>),
    BoundApply(P::ApplyCriticalESD, "ApplyCriticalESD", "TMDOError", ApplyOn<TMDOError, ApplyCriticalESD>),
    BoundApply(P::ApplyCriticalEVI, "ApplyCriticalEVI", "TMDOError", ApplyOn<TMDOError, ApplyCriticalEVI>),
}};

// Compares identifiers only, not names or targets. A row left out in the middle shifts its
// successors: without row 5, index 5 would hold identifier 6. A row missing at the end is caught
// too, since the array fills its tail with zeroed rows whose Id is None. MDIProcCount is derived
// from ApplyCriticalEVI, so an enumerator added after that one is not counted until the constant
// is changed as well.
constexpr bool RowsInIdOrder() {
  for (int i = 0; i < MDIProcCount; ++i)
    if (static_cast<int>(kProcs[static_cast<size_t>(i)].Id) != i) return false;
  return true;
}
// Stops the build on a misplaced row; otherwise a lookup would quietly call the procedure of a
// neighbouring identifier.
static_assert(RowsInIdOrder(), "the binding table is indexed by procedure identifier");

// Being noreturn, it lets the dispatchers use the adapter pointer right after their null test
// without an else branch.
[[noreturn]] void RaiseNotAvailable(const TMDIProcInfo& info) {
  throw Exception(StrFormat("Процедура \"%s\" не подключена.", info.Name));
}

}  // namespace

// The reference points into static storage and stays valid for the whole run.
const TMDIProcInfo& MDIProcInfo(TMDIProc id) {
  const auto i = static_cast<size_t>(id);
  // A value outside the table falls back to row 0, the None row. For example, 33 gives
  // ApplyCriticalEVI, the last of the 34 rows, while 200 gives row 0 with its empty name and no
  // adapters.
  return kProcs[i < kProcs.size() ? i : 0];
}

// True means that some adapter exists, not that each dispatcher accepts the identifier:
// CheckDateFormatA1 is bound, yet MDIApplyValue raises for it. None yields false although the
// dispatchers accept it.
bool MDIProcBound(TMDIProc id) {
  const TMDIProcInfo& info = MDIProcInfo(id);
  return info.Check || info.Apply || info.Row;
}

bool MDICheckValue(TMDIProc id, std::string_view AtrVal, std::string& ErrMsg) {
  // Cleared before anything else, so text from an earlier check does not survive a pass or an
  // exception. AtrVal must therefore not be a view into ErrMsg.
  ErrMsg.clear();
  if (id == TMDIProc::None) return true;
  const TMDIProcInfo& info = MDIProcInfo(id);
  // An out-of-range identifier is not equal to None, so it gets past the early return, lands on
  // row 0 and raises here with an empty name in the message.
  if (!info.Check) RaiseNotAvailable(info);
  return info.Check(AtrVal, ErrMsg);
}

void MDIApplyValue(TMDIProc id, std::string_view AtrVal, TCommentedObject* TrgObj) {
  if (id == TMDIProc::None) return;
  const TMDIProcInfo& info = MDIProcInfo(id);
  if (!info.Apply) RaiseNotAvailable(info);
  // TrgObj is handed on without a null test; the adapter and the procedure behind it decide what a
  // missing or mismatched object means.
  info.Apply(AtrVal, TrgObj);
}

void MDIApplyRow(TMDIProc id, TCommentedObject* SrcObj, TCommentedObject* TrgObj) {
  if (id == TMDIProc::None) return;
  const TMDIProcInfo& info = MDIProcInfo(id);
  if (!info.Row) RaiseNotAvailable(info);
  // Both objects are passed, but the RowOn adapter used by the table forwards only TrgObj, so
  // SrcObj has no effect on VarRowComplete.
  info.Row(SrcObj, TrgObj);
}

}  // namespace zavek
