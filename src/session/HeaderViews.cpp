/*
 * Lets the header readers work with the run-time data set and operation through narrow interfaces.
 * Most calls pass straight to the wrapped object, so its current state is what the reader sees and
 * changes. The field descriptions are the exception: the constructor copies them from the metadata
 * once. FieldsUsedPrepare carries the result the other way, writing the columns found in a file
 * into the data set.
 */
#include "session/HeaderViews.h"

#include <utility>

#include "logging/Logger2File.h"
#include "logging/LoggerRunViews.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "session/MainDataSetKO.h"

namespace zavek {

// The copy is not refreshed, so fields added to the description later do not show in this view.
// Without a description the list stays empty and DescrFieldCount gives 0.
THeaderDataSetKOView::THeaderDataSetKOView(TMDEDataSetKO& KO) : fKO(KO) {
  const TMDODatasetKO* model = KO.DataSetKO();
  if (!model) return;
  for (int32_t i = 0; i < model->Fields().Count(); ++i) {
    const TMDODatasetKOField& f = *model->Fields().Items(i);
    THeaderFieldDescr d;
    d.Id = f.Id;
    d.Name = f.Name;
    d.TypeField = f.TypeField;
    d.WidthRec = f.WidthRec;
    d.Note = f.FieldNote;
    // A leading "$" in the Id is what marks a field as virtual; the empty check guards the access
    // to the first character.
    d.Virtual = !f.Id.empty() && f.Id[0] == '$';
    fFields.push_back(std::move(d));
  }
}

int32_t THeaderDataSetKOView::FieldCount() const { return fKO.FieldCount(); }
int32_t THeaderDataSetKOView::DBFFieldCount() const { return fKO.DBFFieldCount(); }
int32_t THeaderDataSetKOView::DBFFieldLen(int32_t Index) const { return fKO.DBFFieldLen(Index); }
enumPageCode THeaderDataSetKOView::DeclaredPageCode() const { return fKO.DeclaredPageCode(); }
TLogger2File* THeaderDataSetKOView::ServiceTagWriter() { return fKO.ServiceTagWriter(); }
void THeaderDataSetKOView::AddProcessedFileSize(int64_t Size) { fKO.AddProcessedFileSize(Size); }
std::string THeaderDataSetKOView::DelimFields() const { return fKO.DelimFields; }
std::string THeaderDataSetKOView::DelimRecords() const { return fKO.DelimRecords; }
int32_t THeaderDataSetKOView::SkeepHeaderRows() const { return fKO.SkeepHeaderRows; }
int32_t THeaderDataSetKOView::HeaderRowPos() const { return fKO.HeaderRowPos; }

// Gives the format list of the file setting that matches the type. Any other type, or a data set
// without a file setting, gives an empty list.
std::vector<std::string> THeaderDataSetKOView::CalendarFormats(enumTypeField Type) const {
  const TMDOFileSetting* fs = FileSettingOf(fKO);
  if (!fs) return {};
  switch (Type) {
    case tfDATE: return fs->DateFormatA;
    case tfTIME: return fs->TimeFormatA;
    case tfDATETIME: return fs->DtTmFormatA;
    default: return {};
  }
}

IParserDataSetKO* THeaderDataSetKOView::FindingsOwner() { return &fKO; }

// Rebuilds both lists from nothing, one entry per column in file order, so the same index serves
// both. For columns with DescrIndex 2 and -1, FieldsUsed becomes the field at 2 and then null,
// while both lengths are kept.
void THeaderDataSetKOView::FieldsUsedPrepare(const std::vector<TDBFUsedField>& Columns) {
  fKO.FieldsUsed.clear();
  fKO.DBFFieldLens.clear();
  for (const TDBFUsedField& c : Columns) {
    fKO.DBFFieldLens.push_back(c.MaxSize);
    const bool described = c.DescrIndex >= 0 && c.DescrIndex < fKO.Fields.Count();
    fKO.FieldsUsed.push_back(described ? fKO.Fields.Items(c.DescrIndex) : nullptr);
  }
}

enumTypeOperationData THeaderOperationView::fTypeOperationDataMax() const { return fOp.fTypeOperationDataMax(); }
enumTypeOperation THeaderOperationView::TypeOperation() const { return fOp.TypeOperation(); }
void THeaderOperationView::SetRowStateDSKO(enumRowState State) { fOp.SetRowStateDSKO(State); }
bool THeaderOperationView::IsThreadMode() const { return fOp.IsThreadMode(); }
std::atomic<int64_t>& THeaderOperationView::FDepRecsInLog() { return fOp.FDepRecsInLog(); }
void THeaderOperationView::TypeOperationDataDowngrade() { fOp.TypeOperationDataDowngrade(); }
IParserOperation* THeaderOperationView::FindingsOwner() { return &fOp; }

}  // namespace zavek
