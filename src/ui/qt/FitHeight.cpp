/*
 * Works out how far a form must grow for its tree's nodes, collapsed ones included, and resizes it
 * within a share of the screen's height.
 */
#include "ui/qt/FitHeight.h"

#include <cmath>
#include <functional>
#include <vector>

#include <QtGui/QScreen>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QWidget>

namespace zavek {

int FittedFormHeight(int FormHeight, int TreeHeight, int HeaderHeight, std::span<const int> NodeHeights, int Limit) {
  int sum = HeaderHeight;
  int form = FormHeight;
  for (const int node : NodeHeights) {
    sum += node;
    // With form 300, tree 100, header 20, three nodes of 50 and limit 380, the sums are 70, 120
    // and 170: the second node raises the form to 350, the third would need 400 and is skipped. A
    // smaller later node could still fit.
    if (sum > TreeHeight && form + node <= Limit) form += node;
  }
  return form;
}

int FormHeightLimit(const QWidget& Form) {
  const QScreen* screen = Form.screen();
  // Without a screen the current height is the limit, so the form does not grow.
  if (!screen) return Form.height();
  return static_cast<int>(std::lround(screen->geometry().height() * 0.9));
}

void FitHeightToTree(QWidget& Form, const QTreeView& Tree) {
  const QAbstractItemModel* model = Tree.model();
  if (!model) return;
  std::vector<int> heights;
  // A node's height as the tree draws it; collapsed ones as their first
  // shown sibling would be.
  const int fallback = Tree.sizeHintForRow(0) > 0 ? Tree.sizeHintForRow(0) : Tree.fontMetrics().height();
  const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& Parent) {
    for (int r = 0; r < model->rowCount(Parent); ++r) {
      const QModelIndex index = model->index(r, 0, Parent);
      // Nodes under a collapsed parent have an empty rectangle, hence the fallback.
      const int h = Tree.visualRect(index).height();
      heights.push_back(h > 0 ? h : fallback);
      walk(index);
    }
  };
  walk(QModelIndex());
  const int header = Tree.isHeaderHidden() ? 0 : Tree.header()->height();
  const int height = FittedFormHeight(Form.height(), Tree.viewport()->height(), header, heights, FormHeightLimit(Form));
  if (height != Form.height()) Form.resize(Form.width(), height);
}

}  // namespace zavek
