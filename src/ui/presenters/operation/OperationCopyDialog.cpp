#include "ui/presenters/operation/OperationCopyDialog.h"

#include "Common/Sy/SyException.h"
#include "platform/DialogPresenter.h"
#include "project/DSLink.h"
#include "project/Project.h"
#include "ui/presenters/operation/OperationDataSetLists.h"

namespace zavek {

namespace {

// Writes the copy over the caller's project. Which operation has taken
// each data set is no property, so Assign drops it; the caller's record
// stands, as no nested dialog moves a data set between operations.
void WriteBack(TMDProject& Cur, TMDProject& Changed) {
  CarryDataSetOwners(Cur, Changed);
  Cur.Assign(&Changed);
  CarryDataSetOwners(Changed, Cur);
}

}  // namespace

TOperationCopyDialog::TOperationCopyDialog(TMDProject& Project, int LinkIndex, bool IsConvert)
    : FCur(Project), FChanged(std::make_unique<TMDProject>(Project.RunParams())), FLinkIndex(LinkIndex), FIsConvert(IsConvert) {
  FChanged->Assign(&FCur);
  EditLink();  // a position outside the operations fails here, before any row
}

TOperationCopyDialog::~TOperationCopyDialog() = default;

TMDDSLink& TOperationCopyDialog::EditLink() const {
  TMDDSLink* Op = FLinkIndex >= 0 && FLinkIndex < FChanged->Links().Count() ? FChanged->Links().GetItemLink(FLinkIndex)
                                                                            : nullptr;
  if (!Op) RaiseListIndexError(FLinkIndex);
  return *Op;
}

bool TOperationCopyDialog::IsChange() {
  if (FCheckedEdits != FEdits || FComparisons == 0) {
    ++FComparisons;
    FDiffers = !FCur.Equals(FChanged.get());
    FCheckedEdits = FEdits;
  }
  return FDiffers;
}

int TOperationCopyDialog::CommitFrom(TMDProject& Source) {
  if (&Source != FChanged.get()) FChanged->Assign(&Source);
  WriteBack(FCur, *FChanged);
  return 1;
}

std::optional<int> TOperationCopyDialog::CloseWith(bool SaveButton) {
  if (!IsChange()) return SaveButton && FIsConvert ? 1 : 2;
  switch (ShowTaskMessage({}, "Сохранить изменения?", tmkConfirmation, tbYes | tbNo | tbCancel)) {
    case mrYes:
      WriteBack(FCur, *FChanged);
      AfterWriteBack();
      return 1;
    case mrNo:
      // Nothing was written: the caller must not act as if it had been.
      return 2;
    default:
      return std::nullopt;
  }
}

}  // namespace zavek
