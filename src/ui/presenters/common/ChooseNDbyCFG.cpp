/*
 * Offers the data sets of one project and copies the ticked ones into another. The rows are read
 * once in the constructor and hold plain pointers, so the source project must keep its data sets
 * while the list is in use.
 */
#include "ui/presenters/common/ChooseNDbyCFG.h"

#include <algorithm>

#include "platform/StrFormat.h"
#include "project/DataSetKO.h"
#include "project/Project.h"

namespace zavek {

TChooseNDbyCFGPresenter::TChooseNDbyCFGPresenter(TMDProject& SourceProject, TMDProject& TargetProject)
    : fSourceProject(SourceProject), fTargetProject(TargetProject) {
  for (int i = 0; i < fSourceProject.CountDataSet(); ++i)
    if (TMDDataSet* ds = fSourceProject.GetDataset(i)) FRows.push_back({ds, true});
}

bool TChooseNDbyCFGPresenter::AppendEnabled() const {
  return std::any_of(FRows.begin(), FRows.end(), [](const TRow& r) { return r.Ticked; });
}

bool TChooseNDbyCFGPresenter::AppendCheckedDS() {
  bool added = false;
  for (const TRow& r : FRows) {
    // A ticked row of another data set type is passed over, so the result can be false although
    // AppendEnabled was true. The ticks stay set, and a second call would copy the same rows
    // again.
    auto* source = dynamic_cast<TMDDatasetBase*>(r.DataSet);
    if (!r.Ticked || !source) continue;
    TMDDatasetBase& copy = fTargetProject.AddNewDatasetBase();
    // The copy is filled before the external data set is assigned from it, and the link is made
    // last, when both ends stand in the target project.
    copy.Assign(source);
    // The external data set goes into the project its operation is made
    // in, so that the link never names a data set of another project.
    TMDDataSetKO& ko = fTargetProject.AddNewDatasetKO();
    ko.AssignedWithDataSet(&copy);
    fTargetProject.AvtoCreateDSLink(ko, nullptr);
    added = true;
  }
  return added;
}

TViewColumn TChooseNDbyCFGPresenter::Column(int Column) const {
  switch (Column) {
    case colName:
      return {"Наименование", caLeft, 320};
    case colQuery:
      return {"Заявки", caLeft, 90};
    default:
      return {"№", caRight, 0};
  }
}

std::string TChooseNDbyCFGPresenter::Text(TRowKey Row, int Column) const {
  const int i = IndexOfKey(Row);
  switch (Column) {
    case colName:
      return FRows[static_cast<size_t>(i)].DataSet->GetMDCaption();
    case colNum:
      // Rows count from 0 and are shown from 1: the first row reads " 1. ".
      return StrFormat(" %d. ", i + 1);
    default:
      return {};
  }
}

TCellCheck TChooseNDbyCFGPresenter::Check(TRowKey Row, int Column) const {
  if (Column != colName) return ccNone;
  return FRows[static_cast<size_t>(IndexOfKey(Row))].Ticked ? ccChecked : ccUnchecked;
}

bool TChooseNDbyCFGPresenter::SetCheck(TRowKey Row, int Column, bool Checked) {
  if (Column != colName) return false;
  FRows[static_cast<size_t>(IndexOfKey(Row))].Ticked = Checked;
  NotifyChanged(Row, Column, Column);
  return true;
}

}  // namespace zavek
