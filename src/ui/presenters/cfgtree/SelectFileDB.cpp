/*
 * Asks for a file in the open dialog and stores it in the model; without a choice nothing changes.
 */
#include "ui/presenters/cfgtree/SelectFileDB.h"

#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

void TSelectFileDBPresenter::ChooseFile() {
  if (const auto chosen = FFiles.OpenFile(kCaption, {}, kFilter)) FModel.SetChosenFile(*chosen);
}

}  // namespace zavek
