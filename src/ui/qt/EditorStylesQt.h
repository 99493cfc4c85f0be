#pragma once
// The shared styles of the editor's windows in Qt terms: the font of a cell
// style and the pictures of the operations list and the designers' state
// columns (ui/presenters/editor/EditorStyles.h), which we draw ourselves.
//
//   model.SetIcons(ArrowPictures());          // icon id n: picture item n
//   item->setFont(CellStyleFont(CellStyle(csErrorNode), view->font()));
#include <vector>

#include <QtGui/QFont>
#include <QtGui/QIcon>

#include "ui/presenters/editor/EditorStyles.h"

namespace zavek {

// The base font with the style's family (its stand-in) and weight.
QFont CellStyleFont(const TCellStyle& Style, const QFont& Base);
// Item 1 to 8 of the arrow pictures, 16 by 16; an empty icon for any other.
QIcon ArrowPicture(int Item);
// The icons a row model takes: index n holds item n (index 0 is empty).
std::vector<QIcon> ArrowPictures();

}  // namespace zavek
