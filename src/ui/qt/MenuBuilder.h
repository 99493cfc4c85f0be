#pragma once
// The one menu builder: a model's pop-up menu (TMenuItemDescr, its items and
// their sub-items) as a QMenu. Choosing an entry calls back with the entry's
// description, which the window hands to the model (DoPopUpMenuCommand).
#include <functional>
#include <vector>

#include <QtGui/QIcon>
#include <QtWidgets/QMenu>

#include "vocabulary/CommentedObject.h"

namespace zavek {

using TMenuChosen = std::function<void(const TMenuItemDescr& Item)>;

// Fills the menu with the items of the root (the root itself is not an
// entry): an item with items of its own becomes a sub-menu, a disabled one
// is greyed, an image index picks one of the icons.
void BuildMenu(QMenu& Menu, const TMenuItemDescr& Root, TMenuChosen Chosen, const std::vector<QIcon>& Icons = {});

}  // namespace zavek
