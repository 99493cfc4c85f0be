#pragma once
// Run-time fields: the companion of a data-set field or of an external
// data-set field for one operation and one worker copy of the metadata. The
// model field keeps the definition and the value buffers; the run-time field
// resets those buffers between records and binds a data-set field to the
// external field that supplies its value, by pointer, so that a linked value
// is never copied.
//
//   TMDEFields fields;
//   fields.PrepBy_KO(dataSetKO.Fields());
//   TMDEField* f = fields.FieldByID_KO("INN", {fbsIgnoreCase});
//   f->InitAfterRow_KO();  // per record: first byte and length only
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "vocabulary/EnumSet.h"
#include "vocabulary/SharedTypes.h"
#include "rules/ContextSeams.h"
#include "runtime/MDEList.h"

namespace zavek {

class TMDODataset;
class TMDODatasetKO;

// How an external field is used by the operation: by a field link or a rule
// or variable, by the key or rules of an index with children (A-index), by
// those of an index with a parent (B-index).
enum TMDEField_UsedKind : uint8_t { fukDSKOFieldData, fukDSKOFieldIndexA, fukDSKOFieldIndexB };
using TMDEField_UsedKindSet = TEnumSet<TMDEField_UsedKind, uint8_t>;

class TMDEField : public IRunField {
 public:
  TMDEField() = default;
  TMDEField(const TMDEField&) = delete;
  TMDEField& operator=(const TMDEField&) = delete;
  ~TMDEField() override;

  // A data-set field has fFieldDS, an external one fFieldKO, both the
  // model's; only a duplicate has both, and they are its own.
  TMDODatasetKOField* fFieldKO = nullptr;
  TMDODatasetField* fFieldDS = nullptr;
  TMDEField_UsedKindSet FieldUsed;
  bool LinkIsConst = false;
  // NPP of the data-set field this field was duplicated for; -1 otherwise.
  int32_t IndexDSField = -1;
  // A duplicate's model objects are its own: they go with it.
  bool Owns() const { return fOwnKO != nullptr; }

  // The references and flags of Src; never its model objects.
  void Assign(const TMDEField& src);
  void PrepBy_DS(TMDODatasetField* rec) { fFieldDS = rec; }
  void PrepBy_KO(TMDODatasetKOField* rec) { fFieldKO = rec; }
  // Makes this field own fresh model objects: a data-set field of dataSet
  // copied from Src's (or prepared empty), an external field copied from
  // Src's with buffers of its own (or prepared for dataSetKO).
  void Duplicate(const TMDEField& src, TMDODatasetKO* dataSetKO, TMDODataset* dataSet);

  // Per record: only the first byte and the length of each buffer change
  // (a buffer no record wrote to stays unstored). Inline: every field of
  // every record is reset. The first bytes go first: a byte stored through
  // a pointer might be any member, and the members' stores behind them
  // merge into a few wide ones.
  void InitAfterRow_DS() {
    TMDODatasetField& f = *fFieldDS;
    f.ValueStrOut.ClearText();
    f.ValueStrOutDB.ClearText();
    f.ValueStrOutNotDB.ClearText();
    f.ValueStrOutLenDB = 0;
    f.ValueStrOutLen = 0;
    f.ValueStrOutNotDBLen = 0;
    f.FractionLen = 0;
    f.FormatConvPos = -1;
    f.FieldIsNull = 1;
    f.FieldIsEmpty = 0;
    f.FieldIsNepred = 0;
    f.FieldIsIgnoreVal = 0;
    f.FieldIsNone = true;
    f.ValueCurrency = TExtendedX87();  // +0, without a trip through the FPU
  }
  void InitAfterRow_KO() {
    TMDODatasetKOField& f = *fFieldKO;
    f.ValueStrSrc.ClearText();
    f.ValueString.ClearText();
    f.ValueStrSrcLen = 0;
    f.ValueStringLen = 0;
    f.FormatConvPos = -1;
    f.FieldIsNull = 1;
    f.FieldIsEmpty = 0;
    f.FieldIsIgnoreVal = 0;
    f.FieldIsNone = true;
    f.FieldIsNepred = 0;
    f.ValueCurrency = TExtendedX87();  // +0, without a trip through the FPU
  }
  // Undoes the links of a data-set field; with fieldAssigned the supplier
  // list stays as it is.
  void LinkInit_DS(bool fieldAssigned);
  void LinkInit_KO();

  // The address of the data pointer of the external field's source and
  // converted buffers: a linked data-set field reads through it. The
  // pointer follows its buffer from unstored zeros to the stored bytes.
  char** ValueStrSrcData();
  char** ValueStringData();

  // IRunField
  const TMDODatasetField* FieldDS() const override { return fFieldDS; }
  const TMDODatasetKOField* FieldKO() const override { return fFieldKO; }
  std::string Id() const override;
  int32_t NPP() const override;
  enumTypeField TypeField() const override;
  void* StateItem(TFieldStateItem item, bool externalSide, enumTypeSUBD subd) override;

 private:
  void FreeOwned();

  std::unique_ptr<TMDODatasetKOField> fOwnKO;
  std::unique_ptr<TMDODatasetField> fOwnDS;
};

class TMDEFields : public TMDEList<TMDEField> {
 public:
  void Assign(const TMDEFields& src);
  void PrepBy_DS(TMDODatasetFields& rec);
  void PrepBy_KO(TMDODatasetKOFields& rec);

  TMDEField* FieldByID_DS(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  TMDEField* FieldByNPP_DS(int32_t npp, TOptionFindByStrIdSet options = {}) const;
  TMDEField* FieldByID_KO(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  TMDEField* FieldByNPP_KO(int32_t npp, TOptionFindByStrIdSet options = {}) const;

  // Position of the first field whose external Id, upper-cased by the code
  // page's rules, is nameField (given upper-cased); -1 when none.
  int32_t GetIndexFieldByName(std::string_view nameField) const;
  // The fields a file header lacks, virtual ones ("$...") aside, as
  // "\"Id: Name\", ..." (8-bit); true when there is one. A header entry
  // answers by its NameField.
  bool GetMissingFields(const std::vector<TIndexField>& fileHeader, std::string& missFld) const;
};

}  // namespace zavek
