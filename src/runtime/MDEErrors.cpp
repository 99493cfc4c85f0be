/*
 * Wraps the model's message descriptions for run time and readies those descriptions for
 * registration. Preparation wraps each description first, and then, for the context of a run-time
 * data set, picks the criticality pair, builds the code table and binds the parts of composite
 * texts. These later steps write into the model's list, which the wrappers share, so the context
 * must already hold its data set and variables. The lookups here walk the wrappers and either
 * return null or raise an error, as the options say.
 */
#include "runtime/MDEErrors.h"

#include "metadata/model/MDODataset.h"
#include "metadata/model/ModelSupport.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "rules/ExpressionContext.h"

namespace zavek {

namespace {

// "4.12 Используемая критичность сообщений"
constexpr const char* kCriticalUsesKey = "41CF04B7-98CE-47D0-9AAC-CBC302DFC77B";

// The value is checked before the loop, so an unsupported one raises an error with no description
// changed.
void SelectCriticals(TMDOErrors& rec, enumCriticalUses use) {
  if (use != cusGeneral && use != cusUserSet)
    throw Exception(StrFormat("Некорректное значение атрибута \"%s\"", AttrTitle(kCriticalUsesKey).c_str()));
  for (const auto& item : rec.Items()) item->SelectCriticals(use == cusUserSet);
}

// The parts of composite texts get the objects they name; a name that the
// data set or the context does not have leaves the part unbound.
void BindParts(TMDOErrors& rec, TMDODataset& dataSet, TExpressionContext& context) {
  for (const auto& item : rec.Items()) {
    if (!item->DescrComplex) continue;
    for (TErrorDescr_PartItem& part : item->DescrPartArr) {
      switch (part.Kind) {
        case edpkFIELD: part.Ptr = dataSet.Fields().FieldByID(part.Id); break;
        case edpkVAR: part.Ptr = context.ModelVars ? context.ModelVars->VarByID(part.Id) : nullptr; break;
        // The constant is found as a pointer to const, but the part keeps one untyped pointer for
        // its three bound kinds, hence the cast.
        case edpkCONST: part.Ptr = const_cast<void*>(context.ConstById(part.Id)); break;
        case edpkSTRING:
        case edpkUNKNOWN: break;
      }
    }
  }
}

}  // namespace

void TMDEError::PrepBy(TMDOError* rec) {
  try {
    Error = rec;
    if (!rec) throw Exception("Не указан объект.");
  } catch (...) {
    RaiseMDEPrepItem(mlkErrors, rec ? rec->ErrorCode : 0);
  }
}

void TMDEErrors::Assign(const TMDEErrors& src) {
  if (&src == this) return;
  AssignItems(src);
  Errors = src.Errors;
}

void TMDEErrors::PrepBy(TMDOErrors& rec, TExpressionContext& context) {
  try {
    Init();
    Errors = &rec;
    Reserve(rec.GetCount());
    for (const auto& item : rec.Items()) Add()->PrepBy(item.get());
    // Only a run-time data set or instance registers by these descriptions.
    if (context.Kind() != eckDataSetInfo || rec.GetCount() == 0) return;
    TMDODataset* dataSet = context.ModelDataSet;
    if (!dataSet) throw Exception("Не определен набор данных контекста.");
    // An instance's list follows the setting of its data set too, because its context carries the
    // same ModelDataSet.
    SelectCriticals(rec, dataSet->CriticalUses);
    rec.BuildExecTable();
    BindParts(rec, *dataSet, context);
  } catch (...) {
    RaiseMDEPrepList(mlkErrors);
  }
}

TMDEError* TMDEErrors::ErrorByCode(int32_t code, TOptionFindByStrIdSet options) const {
  for (const auto& item : fItems)
    if (item->Error && item->Error->ErrorCode == code) return item.get();
  if (options.Contains(fbsExceptionIfNull)) RaiseMDENotFoundCode(mlkErrors, code);
  return nullptr;
}

TMDEError* TMDEErrors::ErrorByNPP(int32_t npp, TOptionFindByStrIdSet options) const {
  return FindByNumber(mlkErrors, npp, options, [](const TMDEError& e) { return e.Error; });
}

}  // namespace zavek
