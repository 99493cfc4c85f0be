/*
 * Lets an operation be edited on a full copy of the project, FChanged, and writes the copy back to
 * FCur only when the changes are committed. The result 1 stands for going ahead, 2 for closing
 * with nothing written.
 */
#include "ui/presenters/OperationCopyDialog.h"

#include "Common/Sy/SyException.h"
#include "platform/DialogPresenter.h"
#include "project/DSLink.h"
#include "project/Project.h"

namespace zavek {

TOperationCopyDialog::TOperationCopyDialog(TMDProject& Project, int LinkIndex, bool IsConvert)
    : FCur(Project), FChanged(std::make_unique<TMDProject>()), FLinkIndex(LinkIndex), FIsConvert(IsConvert) {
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
  // Comparing whole projects is repeated only if FEdits has moved since the last time; the zero
  // count forces the first comparison.
  if (FCheckedEdits != FEdits || FComparisons == 0) {
    ++FComparisons;
    FDiffers = !FCur.Equals(FChanged.get());
    FCheckedEdits = FEdits;
  }
  return FDiffers;
}

int TOperationCopyDialog::CommitFrom(TMDProject& Source) {
  // The source may be the working copy itself, which needs no copying.
  if (&Source != FChanged.get()) FChanged->Assign(&Source);
  FCur.Assign(FChanged.get());
  return 1;
}

std::optional<int> TOperationCopyDialog::CloseWith(bool SaveButton) {
  // With no changes, the save button still gives 1 when converting.
  if (!IsChange()) return SaveButton && FIsConvert ? 1 : 2;
  switch (ShowTaskMessage({}, "Сохранить изменения?", tmkConfirmation, tbYes | tbNo | tbCancel)) {
    case mrYes:
      FCur.Assign(FChanged.get());
      AfterWriteBack();
      return 1;
    case mrNo:
      // Nothing was written: the caller must not act as if it had been.
      return 2;
    default:
      // Cancel gives no result, and neither project is touched.
      return std::nullopt;
  }
}

}  // namespace zavek
