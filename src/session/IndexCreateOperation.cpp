/*
 * Builds a mirror of an external data set as an operation of its own, in which every external
 * field feeds a data-set field of the same Id, so that the set can be read just for its indexes.
 * The constructor first makes the metadata for both sides and the links between them, then the
 * run-time operation over it, and last binds the value buffers. The metadata objects belong to
 * this class, and the run-time operation works on pointers to them. Data set, external set and
 * operation share one Id.
 */
#include "session/IndexCreateOperation.h"

#include <algorithm>
#include <vector>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "platform/Exception.h"
#include "runtime/MDEIndex.h"
#include "runtime/MDEOperation.h"

namespace zavek {

namespace {

constexpr int32_t kValueBufferSize = TMDODatasetKOField::kValueBufferSize;

// Only ever grows a buffer: one that is already large enough keeps its contents, a smaller one is
// replaced by zeros. Growing can move the storage, so addresses must be taken afterwards.
void EnsureBuffer(TValueBuffer& buffer) {
  if (buffer.size() < static_cast<size_t>(kValueBufferSize)) buffer.assign(kValueBufferSize, 0);
}

}  // namespace

// The Id is derived from the external set's alone: "KO1" gives "INDEXCREATE_KO1".
std::string IndexCreateOperationId(const std::string& DataSetKOId) { return "INDEXCREATE_" + DataSetKOId; }

TIndexCreateOperation::TIndexCreateOperation(TMDEOperation& Operation, TMDEDataSetKO& DataSetKO,
                                             TMDOMetadata& Metadata) {
  TMDODatasetKO* source = DataSetKO.DataSetKO();
  // Checked first because the later steps dereference the description without asking again.
  if (!source) throw Exception("Не определено описание внешнего набора данных.");
  fId = IndexCreateOperationId(source->Id);
  // The order matters: BuildOperation prepares its sets from fDS, fKO and fOp, and WireFields
  // needs the run-time fields that this preparation yields.
  BuildDataSet(DataSetKO, Metadata.RunParams());
  BuildDataSetKO(DataSetKO);
  BuildOperationDescription(DataSetKO);
  BuildOperation(Operation, DataSetKO, Metadata);
  WireFields(DataSetKO);
}

TIndexCreateOperation::~TIndexCreateOperation() = default;

// Both accessors take the first item of their list, so they may be used only after BuildOperation
// has added it.
TMDEDataSetKO& TIndexCreateOperation::DataSetKO() const { return *fOPIV->DataSetsKO().Items(0); }
TMDEDataSet& TIndexCreateOperation::DataSet() const { return *fOPIV->DataSets().Items(0); }

// A data set of the external set's fields: every value may stay empty, so
// the mirror never judges a record.
void TIndexCreateOperation::BuildDataSet(TMDEDataSetKO& Source, const TAppParams& Params) {
  const TMDODatasetKO& ko = *Source.DataSetKO();
  fDS = std::make_unique<TMDODataset>(nullptr, Params);
  fDS->Id = fId;
  fDS->Name = ko.Name;
  fDS->TypeDataset = ko.TypeDatasetKO;
  for (const auto& f : Source.Fields) {
    const TMDODatasetKOField& k = *f->fFieldKO;
    TMDODatasetField& d = *fDS->Fields().Add();
    d.NPP = k.NPP;
    d.Id = k.Id;
    d.Name = k.Name;
    d.TypeField = k.TypeField;
    d.Width = k.Width;
    d.WidthRec = k.WidthRec;
    d.Dimension = k.Dimension;
    d.Maska = k.Maska;
    d.IdLen = k.IdLen;
    d.EmptyValue = true;
    // The field points back to the set built here, which must therefore live as long as its fields
    // are used.
    d.PRecDataset = fDS.get();
  }
}

void TIndexCreateOperation::BuildDataSetKO(TMDEDataSetKO& Source) {
  const TMDODatasetKO& src = *Source.DataSetKO();
  fKO = std::make_unique<TMDODatasetKO>(nullptr);
  fKO->Id = fId;
  fKO->TypeDatasetKO = src.TypeDatasetKO;
  fKO->Name = src.Name;
  // The file setting is optional. When there is one, the mirror gets its own copy, and fKO holds
  // just a plain pointer to it while fFS owns it.
  if (src.FileSetting) {
    fFS = std::make_unique<TMDOFileSetting>(nullptr);
    fFS->Assign(*src.FileSetting);
    // Set after Assign, which would otherwise leave the copy naming the source set.
    fFS->DatasetKOId = fId;
    fFS->Prep();
    fKO->FileSetting = fFS.get();
  }
  fKO->Fields().Assign(src.Fields());
  for (int32_t i = 0; i < fKO->Fields().GetCount(); ++i) {
    TMDODatasetKOField& f = *fKO->Fields().Items(i);
    // MaxSize is carried over on its own, matched by Id rather than by position; a field with no
    // match keeps what it has.
    if (const TMDODatasetKOField* s = src.Fields().FieldByID(f.Id)) f.MaxSize = s->MaxSize;
  }
  fKO->Fields().SetCountInCFG(fKO->Fields().GetCount());
  fKO->Fields().Prep(fKO.get());
  // The indexes the operation prepared, with their keys, variables and rules.
  if (const TMDEIndexes* indexes = IndexesOf(Source))
    for (const auto& x : indexes->Items)
      if (x->IndexRec) fKO->Indexes().Add()->Assign(*x->IndexRec);
  fKO->Indexes().Prep();
}

// Links each field to its namesake: both ends carry the mirror's Id and the same field Id, so a
// source field "A" gives a link from "A" to "A".
void TIndexCreateOperation::BuildOperationDescription(TMDEDataSetKO& Source) {
  fOp = std::make_unique<TMDOOperation>(nullptr);
  fOp->TypeOperation = toCONV;
  const TMDODatasetKOFields& fields = Source.DataSetKO()->Fields();
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    const TMDODatasetKOField& f = *fields.Items(i);
    TMDOFieldLink& l = *fOp->FieldLinks().Add();
    l.NPP = f.NPP;
    l.DatasetKOId = fId;
    l.DatasetKOFieldId = f.Id;
    l.DatasetId = fId;
    l.DatasetFieldId = f.Id;
  }
}

void TIndexCreateOperation::BuildOperation(TMDEOperation& Real, TMDEDataSetKO& Source, TMDOMetadata& Metadata) {
  fOPIV = std::make_unique<TMDEOperation>();
  TMDEOperation& op = *fOPIV;
  op.SetOperation(fOp.get());
  op.OperID = fId;

  TMDEDataSet& ds = *op.DataSets().Add();
  // The number of the real operation is passed on, or 0 when that operation has no description.
  ds.PrepBy(fDS.get(), nullptr, &Metadata, Real.Operation() ? Real.Operation()->NPP : 0);
  ds.SetTypeOperationData(todEVIasEVI);
  ds.NumbInOper = 0;
  ds.NumbInOperS = "0";

  TMDEDataSetKO& ko = *op.DataSetsKO().Add();
  ko.PrepBy(*fKO);
  ko.SetNumbInOper(0);
  ko.NumbInOperS = "0";
  // From here on the settings come from the source's run-time state, set after PrepBy so that the
  // values in force for this run stand over those taken from the description.
  ko.BuffWriteLogKO = Source.BuffWriteLogKO;
  ko.AssignFiles(Source.Files);
  ko.PageCode = Source.PageCode;
  ko.QuoteCH = Source.QuoteCH;
  ko.DelimFields = Source.DelimFields;
  ko.DelimRecords = Source.DelimRecords;
  ko.SkeepHeaderRows = Source.SkeepHeaderRows;
  ko.HeaderRowPos = Source.HeaderRowPos;
  ko.FormatDefOn = Source.FormatDefOn;
  ko.FormatDef = Source.FormatDef;
  ko.FormatDefLen = Source.FormatDefLen;

  op.SetStatIndex(Real.StatIndex());
  // Comes last, once the data set has its operation-data type.
  op.TODMaxUpdate();
}

// Each data-set field reads its external field's buffers, as a field link
// would bind them, and every external field keeps the usage the operation
// gave it, so that the parser takes exactly the fields the indexes need.
void TIndexCreateOperation::WireFields(TMDEDataSetKO& Source) {
  TMDEDataSet& ds = DataSet();
  TMDEDataSetKO& ko = DataSetKO();
  // Fields are paired by position, and the shorter list sets the limit.
  const int32_t n = std::min(ds.Fields.Count(), ko.Fields.Count());
  for (int32_t i = 0; i < n; ++i) {
    TMDEField& x = *ko.Fields.Items(i);
    TMDODatasetField& d = *ds.Fields.Items(i)->fFieldDS;
    TMDODatasetKOField& k = *x.fFieldKO;
    EnsureBuffer(d.ValueStrOut);
    EnsureBuffer(d.ValueStrOutDB);
    EnsureBuffer(d.ValueStrOutNotDB);
    d.PFieldsKOInfo.assign(1, {&x, -1});
    // The active entry points into the one-element list filled just above, so refilling that list
    // later would leave this pointer dangling.
    d.PFieldKOInfoActive = &d.PFieldsKOInfo.front();
    d.PFieldKOAssigned = true;
    k.PRecField = &d;
    k.PRecFieldAssigned = true;
    EnsureBuffer(k.ValueStrSrc);
    EnsureBuffer(k.ValueString);
    // These addresses are taken only after the buffers have their full size. Data and length are
    // shared, not copied, so what the parser puts into the external field shows in the data-set
    // field at once.
    d.PValueStrSrc = x.ValueStrSrcData();
    d.PValueStrSrcLen = &k.ValueStrSrcLen;
    d.PValueString = x.ValueStringData();
    d.PValueStringLen = &k.ValueStringLen;
    k.DimensionDiff = 0;
    k.Multiplier = 10000;
    // Usage is taken by position too; a field beyond the source's list keeps its own setting.
    if (i < Source.Fields.Count()) x.FieldUsed = Source.Fields.Items(i)->FieldUsed;
  }
  ko.SetBIndexesCount(Source.BIndexesCount());
}

}  // namespace zavek
