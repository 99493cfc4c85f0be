/*
 * Ties the data-set and external fields of the metadata model to one run: each run-time field
 * wraps model objects and exposes or resets their state through raw pointers. A list is filled
 * from the model in its order, after which fields are looked up by id or number. A duplicate owns
 * both of its model objects, while an ordinary field borrows the one it wraps, so the model must
 * outlive it. Link state lives in the model field, so run-time fields wrapping the same model
 * object share it.
 */
#include "runtime/MDEFields.h"

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "platform/Cp1251Case.h"
#include "platform/Exception.h"

namespace zavek {

namespace {

const std::string* IdOfDS(const TMDEField& f) { return f.fFieldDS ? &f.fFieldDS->Id : nullptr; }
const std::string* IdOfKO(const TMDEField& f) { return f.fFieldKO ? &f.fFieldKO->Id : nullptr; }
const TMDODatasetField* ModelOfDS(const TMDEField& f) { return f.fFieldDS; }
const TMDODatasetKOField* ModelOfKO(const TMDEField& f) { return f.fFieldKO; }

}  // namespace

// ---- TMDEField

TMDEField::~TMDEField() = default;

// Leaves borrowed model objects alone. For a duplicate the public pointers are cleared before the
// objects behind them are destroyed.
void TMDEField::FreeOwned() {
  if (!Owns()) return;
  fFieldKO = nullptr;
  fFieldDS = nullptr;
  fOwnKO.reset();
  fOwnDS.reset();
}

// Turns this field into a borrower: a duplicate first gives up its own objects, which is why
// self-assignment has to return early. FieldUsed is not carried over. When src is a duplicate, the
// pointers taken here last only as long as src keeps its objects.
void TMDEField::Assign(const TMDEField& src) {
  if (&src == this) return;
  FreeOwned();
  fFieldDS = src.fFieldDS;
  fFieldKO = src.fFieldKO;
  LinkIsConst = src.LinkIsConst;
  IndexDSField = src.IndexDSField;
  // A copy refers to the source's model objects; only their maker frees them.
}

// Both new objects are complete before FreeOwned runs, so src may be this field itself, and an
// exception while copying leaves the old state in place. The result has both sides whatever src
// had.
void TMDEField::Duplicate(const TMDEField& src, TMDODatasetKO* dataSetKO, TMDODataset* dataSet) {
  auto ds = std::make_unique<TMDODatasetField>(nullptr);
  if (src.fFieldDS) ds->Assign(*src.fFieldDS);
  ds->PRecDataset = dataSet;
  if (!src.fFieldDS && dataSet) ds->Prep();
  auto ko = std::make_unique<TMDODatasetKOField>(nullptr);
  if (src.fFieldKO) {
    ko->Assign(*src.fFieldKO);
    ko->PRecDatasetKO = src.fFieldKO->PRecDatasetKO;
    ko->ValueStrSrc.assign(TMDODatasetKOField::kValueBufferSize, 0);
    ko->ValueString.assign(TMDODatasetKOField::kValueBufferSize, 0);
  } else {
    ko->Prep(dataSetKO);
  }
  const bool linkIsConst = src.LinkIsConst;
  const int32_t indexDSField = src.IndexDSField;
  FreeOwned();
  fOwnDS = std::move(ds);
  fOwnKO = std::move(ko);
  fFieldDS = fOwnDS.get();
  fFieldKO = fOwnKO.get();
  LinkIsConst = linkIsConst;
  IndexDSField = indexDSField;
}

// Returns the data-set field to its unlinked state. Without fieldAssigned the supplier list is
// rebuilt from POldFieldForLnk: three suppliers shrink to that one, or to none when it is null.
// With fieldAssigned the list is kept and PFieldKOAssigned is set, though no supplier is active
// yet.
void TMDEField::LinkInit_DS(bool fieldAssigned) {
  TMDODatasetField& f = *fFieldDS;
  if (!fieldAssigned) {
    f.PFieldsKOInfo.clear();
    if (f.POldFieldForLnk) f.PFieldsKOInfo.push_back({f.POldFieldForLnk, -1});
  }
  f.PFieldKOInfoActive = nullptr;
  f.PFieldKOAssigned = fieldAssigned;
  f.AssignedAfterRow = false;
  // The value pointers go back to the field's own empty default, so whoever follows them before a
  // new link is made does not read the buffers of an earlier supplier.
  f.PValueStrSrc = f.PValueString = &f.ValueStrEmptyDef;
  f.PValueStrSrcLen = f.PValueStringLen = &f.ValueStrEmptyDefLen;
}

void TMDEField::LinkInit_KO() {
  fFieldKO->PRecField = nullptr;
  fFieldKO->PRecFieldAssigned = false;
}

char** TMDEField::ValueStrSrcData() { return fFieldKO->ValueStrSrc.DataSlot(); }

char** TMDEField::ValueStringData() { return fFieldKO->ValueString.DataSlot(); }

// In a duplicate, which has both sides, the external side answers; NPP and TypeField follow the
// same order. A field with neither side gives an empty id, 0 and tfUNKNOWN.
std::string TMDEField::Id() const {
  if (fFieldKO) return fFieldKO->Id;
  return fFieldDS ? fFieldDS->Id : std::string();
}

int32_t TMDEField::NPP() const {
  if (fFieldKO) return fFieldKO->NPP;
  return fFieldDS ? fFieldDS->NPP : 0;
}

enumTypeField TMDEField::TypeField() const {
  if (fFieldKO) return fFieldKO->TypeField;
  return fFieldDS ? fFieldDS->TypeField : tfUNKNOWN;
}

namespace {

// The items both sides keep under the same names; buff and len are the
// side's value buffer and its length. Null with common false for the rest.
template <class Field>
void* CommonStateItem(Field& f, TFieldStateItem item, TValueBuffer& buff, int32_t& len, bool& common) {
  // Null is also the answer for an empty fsiBuffFCh buffer, so only this flag tells an unknown
  // item from a known one.
  common = true;
  switch (item) {
    case fsiBuffStr: return &buff;
    case fsiBuffFCh: return buff.empty() ? nullptr : buff.data();
    case fsiBuffLen: return &len;
    case fsiValue: return &f.ValueCurrency;
    case fsiIsNone: return &f.FieldIsNone;
    case fsiIsNull: return &f.FieldIsNull;
    case fsiValIsNullStr: return const_cast<char*>(f.ValIsNullPrepPtr);
    case fsiValIsNullLen: return &f.ValIsNullPrepLen;
    case fsiIsEmpty: return &f.FieldIsEmpty;
    case fsiValIsEmptyStr: return const_cast<char*>(f.ValIsEmptyPrepPtr);
    case fsiValIsEmptyLen: return &f.ValIsEmptyPrepLen;
    case fsiIsNepred: return &f.FieldIsNepred;
    default: common = false; return nullptr;
  }
}

}  // namespace

// Hands out a raw address whose type depends on the item, so the caller must cast to match. The
// common items are tried first, then those of one side. An item the external side lacks raises,
// while the data-set side answers null for it. The subd matters only for the two fsiValIsNepred
// items of the data-set side: tsubdMSSQL takes the MSSQL pair, any other value the ORACLE pair.
void* TMDEField::StateItem(TFieldStateItem item, bool externalSide, enumTypeSUBD subd) {
  bool common = false;
  if (externalSide) {
    if (!fFieldKO) throw Exception("Поле не найдено.");
    TMDODatasetKOField& f = *fFieldKO;
    void* p = CommonStateItem(f, item, f.ValueString, f.ValueStringLen, common);
    if (common) return p;
    if (item == fsiValIsNepredStr) return const_cast<char*>(f.NoValueNeededPtr);
    if (item == fsiValIsNepredLen) return &f.NoValueNeededLen;
    throw Exception("Отсутсвует в данном контексте.");
  }
  if (!fFieldDS) throw Exception("Поле не найдено.");
  TMDODatasetField& f = *fFieldDS;
  void* p = CommonStateItem(f, item, f.ValueStrOut, f.ValueStrOutLen, common);
  if (common) return p;
  const bool mssql = subd == tsubdMSSQL;
  switch (item) {
    case fsiValIsNepredStr: {
      // An unset text reads as the empty one, never as a null pointer.
      const char* text = mssql ? f.ValNepredPtrMSSQL : f.ValNepredPtrORACLE;
      return const_cast<char*>(text ? text : "");
    }
    case fsiValIsNepredLen: return mssql ? &f.ValNepredLenMSSQL : &f.ValNepredLenORACLE;
    case fsiVariantValue: return &f.VariantValue;
    case fsiDecimalSepArr:
      if (!f.PRecDataset) throw Exception("Не определен набор-родитель для поля.");
      return &f.PRecDataset->DecimalSepArr;
    default: return nullptr;
  }
}

// ---- TMDEFields

void TMDEFields::Assign(const TMDEFields& src) { AssignItems(src); }

namespace {

// One run-time field per model field, in model order, each wrapping it.
template <class Rec, class Prep>
void PrepFieldList(TMDEFields& fields, Rec& rec, TMDEListKind kind, Prep prep) {
  // A failure passes two handlers: the inner one names the field by its id, the outer one the kind
  // of list. Init comes first, so preparing again replaces the old entries.
  try {
    fields.Init();
    fields.Reserve(rec.GetCount());
    for (int32_t i = 0; i < rec.GetCount(); ++i) {
      auto* field = rec.Items(i);
      try {
        prep(*fields.Add(), field);
      } catch (...) {
        RaiseMDEPrepItem(kind, field->Id);
      }
    }
  } catch (...) {
    RaiseMDEPrepList(kind);
  }
}

}  // namespace

void TMDEFields::PrepBy_DS(TMDODatasetFields& rec) {
  PrepFieldList(*this, rec, mlkFieldsDS, [](TMDEField& f, TMDODatasetField* m) { f.PrepBy_DS(m); });
}

void TMDEFields::PrepBy_KO(TMDODatasetKOFields& rec) {
  PrepFieldList(*this, rec, mlkFieldsKO, [](TMDEField& f, TMDODatasetKOField* m) { f.PrepBy_KO(m); });
}

TMDEField* TMDEFields::FieldByID_DS(std::string_view id, TOptionFindByStrIdSet options) const {
  return FindById(mlkFieldsDS, id, options, IdOfDS);
}

TMDEField* TMDEFields::FieldByNPP_DS(int32_t npp, TOptionFindByStrIdSet options) const {
  return FindByNumber(mlkFieldsDS, npp, options, ModelOfDS);
}

TMDEField* TMDEFields::FieldByID_KO(std::string_view id, TOptionFindByStrIdSet options) const {
  return FindById(mlkFieldsKO, id, options, IdOfKO);
}

TMDEField* TMDEFields::FieldByNPP_KO(int32_t npp, TOptionFindByStrIdSet options) const {
  return FindByNumber(mlkFieldsKO, npp, options, ModelOfKO);
}

int32_t TMDEFields::GetIndexFieldByName(std::string_view nameField) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TMDEField& f = *fItems[static_cast<size_t>(i)];
    if (f.fFieldKO && Cp1251UpperCopy(f.fFieldKO->Id) == nameField) return i;
  }
  return -1;
}

// The comparison with the header is exact, case included. Every missing field is appended with a
// trailing comma and space, and the final resize cuts the last pair off. The empty check must come
// before that cut, because an empty text has no two characters to lose.
bool TMDEFields::GetMissingFields(const std::vector<TIndexField>& fileHeader, std::string& missFld) const {
  missFld.clear();
  for (const auto& item : fItems) {
    const TMDODatasetKOField* f = item->fFieldKO;
    if (!f || f->IsVirtual()) continue;
    bool present = false;
    for (const TIndexField& h : fileHeader)
      if (h.NameField == f->Id) {
        present = true;
        break;
      }
    if (present) continue;
    missFld += '"';
    missFld += f->Id;
    missFld += ": ";
    missFld += f->Name;
    missFld += "\", ";
  }
  if (missFld.empty()) return false;
  missFld.resize(missFld.size() - 2);
  return true;
}

}  // namespace zavek
