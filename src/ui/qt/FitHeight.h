#pragma once
// A dialog whose list or tree shows more nodes than fit grows, node by
// node, until every node shows or the dialog would pass 90 % of the height
// of the monitor that holds it. Collapsed nodes count too, so that the
// dialog has room when they are expanded.
//
//   FitHeightToTree(dialog, *tree);   // once, when the dialog is shown
#include <span>

class QTreeView;
class QWidget;

namespace zavek {

// The height the form reaches: the running sum starts with the header's
// height; for every node in order its height is added, and whenever the sum
// exceeds the tree's height and the form's height plus that node's is
// within the limit, the form grows by that node's height.
int FittedFormHeight(int FormHeight, int TreeHeight, int HeaderHeight, std::span<const int> NodeHeights, int Limit);

// 90 % of the height of the monitor that holds the form, rounded.
int FormHeightLimit(const QWidget& Form);

// Grows the form as FittedFormHeight says, over every node of the tree.
void FitHeightToTree(QWidget& Form, const QTreeView& Tree);

}  // namespace zavek
