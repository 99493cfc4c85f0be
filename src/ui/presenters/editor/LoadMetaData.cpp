/*
 * Splits the failure text into the lines the memo shows.
 */
#include "ui/presenters/editor/LoadMetaData.h"

#include "ui/presenters/common/MsgBox.h"

namespace zavek {

std::vector<std::string> TLoadMetaDataPresenter::Lines() const { return MessageLines(FText); }

}  // namespace zavek
