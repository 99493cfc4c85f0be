/*
 * Turns a tree of menu item descriptions into a Qt menu by walking it recursively: branches become
 * sub-menus, and leaves become actions that call the chosen callback with their own description.
 */
#include "ui/qt/MenuBuilder.h"

#include <memory>

#include "ui/qt/QtText.h"

namespace zavek {

namespace {

void Fill(QMenu& Menu, const TMenuItemDescr& Root, const std::shared_ptr<const TMenuItemDescr>& Tree,
          const TMenuChosen& Chosen, const std::vector<QIcon>& Icons) {
  for (const TMenuItemDescr& item : Root.Items) {
    const QIcon icon = item.ImageIndex >= 0 && item.ImageIndex < static_cast<int>(Icons.size())
                           ? Icons[item.ImageIndex]
                           : QIcon();
    if (!item.Items.empty()) {
      QMenu* sub = Menu.addMenu(icon, Qt8(item.Caption));
      sub->setEnabled(item.Enabled);
      Fill(*sub, item, Tree, Chosen, Icons);
      continue;
    }
    QAction* action = Menu.addAction(icon, Qt8(item.Caption));
    action->setEnabled(item.Enabled);
    // The entry's description lives in the tree the menu keeps alive.
    const TMenuItemDescr* entry = &item;
    QObject::connect(action, &QAction::triggered, &Menu, [Tree, entry, Chosen] {
      if (Chosen) Chosen(*entry);
    });
  }
}

}  // namespace

void BuildMenu(QMenu& Menu, const TMenuItemDescr& Root, TMenuChosen Chosen, const std::vector<QIcon>& Icons) {
  // The handlers of the leaf actions share this copy, so the pointer each keeps to its entry stays
  // valid after the call returns and the caller's Root is gone.
  auto tree = std::make_shared<const TMenuItemDescr>(Root);
  Fill(Menu, *tree, tree, Chosen, Icons);
}

}  // namespace zavek
