/*
 * Splits the stored text into display lines through MessageLines.
 */
#include "ui/presenters/LoadMetaData.h"

#include "ui/presenters/MsgBox.h"

namespace zavek {

std::vector<std::string> TLoadMetaDataPresenter::Lines() const { return MessageLines(FText); }

}  // namespace zavek
