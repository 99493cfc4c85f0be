/*
 * Puts the context-menu actions on the linking page's two trees and turns selected or focused rows
 * into calls of linking_commands. A command that changes the carriers first waits for the tree
 * fill, then maps row keys to files or carriers, lets linking_commands ask and act, and rebuilds
 * the trees only if something was removed. The hash commands keep the rows and just repaint.
 * Actions and the key filter are children of their tree and go with it, while the window they
 * refer to must outlive them.
 */
#include "ui/qt/LinkingCommandsMenu.h"

#include <algorithm>
#include <functional>

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QTreeView>

#include "carriers/MDCarrier.h"
#include "carriers/MDFile.h"
#include "project/SessionMetadata.h"
#include "services/Dialogs.h"
#include "ui/presenters/mainwindow/LinkingCommands.h"
#include "ui/presenters/mainwindow/MainWindowLinking.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowLinkingPage.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

namespace {

// Adding the action to the tree puts it in the context menu and lets its shortcut work there. The
// shared actions have the same names on both trees, so a search by name has to start from the tree
// meant.
QAction* LinkingMenuAction(QTreeView& Tree, const char* Name, const char* Caption) {
  auto* action = new QAction(Qt8(Caption), &Tree);
  action->setObjectName(Name);
  Tree.addAction(action);
  return action;
}

// Ctrl+Delete on a carrier of the left tree.
class TLinkingCtrlDelete final : public QObject {
 public:
  TLinkingCtrlDelete(TMainWindow4& Window, QTreeView& Tree) : QObject(&Tree), FWindow(Window), FTree(Tree) {}

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return QObject::eventFilter(Watched, Event);
    auto* key = static_cast<QKeyEvent*>(Event);
    // False hands the key on to the tree, as for a plain Delete.
    if (key->key() != Qt::Key_Delete || !(key->modifiers() & Qt::ControlModifier)) return false;
    // The carriers change: a scan or fill reading them ends first.
    FWindow.WaitTreeFill();
    TLinkingPage& page = FWindow.LinkingPage()->Page();
    // Read only after the wait, so that the index and its key belong to the rows as the finished
    // fill left them.
    const QModelIndex focused = FTree.currentIndex();
    // Carriers are the top-level rows; a row with a parent is left to the tree's own handling.
    if (!focused.isValid() || focused.parent().isValid()) return false;
    auto* model = static_cast<TRowsModel*>(FTree.model());
    TMDCarrier* carrier = page.Source().CarrierOf(model->KeyOf(focused));
    if (!carrier) return false;
    // Column 1 gives the caption whichever cell of the row has the focus.
    const std::string caption = Std8(model->index(focused.row(), 1).data().toString());
    if (linking_commands::DeleteCarrier(FWindow.CarrierSession()->CollectCarrier(), *carrier, caption,
                                        [](const std::string& q) { return AskConfirmation(q); }))
      FWindow.RefreshTrees();
    // The key counts as handled even when nothing was deleted, so the tree does not act on it as
    // well.
    return true;
  }

 private:
  TMainWindow4& FWindow;
  QTreeView& FTree;
};

void LinkingSharedActions(QTreeView& Tree) {
  QObject::connect(LinkingMenuAction(Tree, "ActSelectAllNode", "Выбрать все файлы"), &QAction::triggered, &Tree,
                   [&Tree] { Tree.selectAll(); });
  QObject::connect(LinkingMenuAction(Tree, "ActionDeSelect", "Снять выделение"), &QAction::triggered, &Tree,
                   [&Tree] { Tree.clearSelection(); });
  QObject::connect(LinkingMenuAction(Tree, "ActionCopyToClipboard", "Скопировать в буфер"), &QAction::triggered,
                   &Tree, [&Tree] { QGuiApplication::clipboard()->setText(SelectedRowsText(Tree)); });
  QObject::connect(LinkingMenuAction(Tree, "ActionExpand", "Развернуть"), &QAction::triggered, &Tree,
                   [&Tree] { Tree.expandAll(); });
  QObject::connect(LinkingMenuAction(Tree, "ActionCollapse", "Свернуть"), &QAction::triggered, &Tree,
                   [&Tree] { Tree.collapseAll(); });
  // The menu lists the tree's actions in the order they were added.
  Tree.setContextMenuPolicy(Qt::ActionsContextMenu);
}

}  // namespace

QString SelectedRowsText(const QTreeView& Tree) {
  // A tree without a model has no selection model and gives an empty text. Each index returned
  // stands for a whole selected row and points at its first column.
  QModelIndexList rows = Tree.selectionModel() ? Tree.selectionModel()->selectedRows() : QModelIndexList{};
  std::sort(rows.begin(), rows.end(), [&Tree](const QModelIndex& a, const QModelIndex& b) {
    return Tree.visualRect(a).top() < Tree.visualRect(b).top() ||
           (a.parent() == b.parent() && a.row() < b.row());
  });
  QString text;
  for (const QModelIndex& row : rows) {
    QStringList cells;
    // An empty cell still adds its empty string, so the columns stay aligned: "a", "" and "c" give
    // "a", two tabs and "c".
    for (int c = 0; c < Tree.model()->columnCount(row.parent()); ++c)
      cells << Tree.model()->index(row.row(), c, row.parent()).data().toString();
    text += cells.join('\t') + "\r\n";
  }
  return text;
}

QString AllRowsText(const QTreeView& Tree) {
  const QAbstractItemModel* model = Tree.model();
  QString text;
  if (!model) return text;
  // Held in a std::function because the lambda calls itself. Each row is written before its
  // children and these before the next sibling: A with files a1 and a2, then B, comes out as A,
  // a1, a2, B.
  const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& Parent) {
    for (int r = 0; r < model->rowCount(Parent); ++r) {
      QStringList cells;
      for (int c = 0; c < model->columnCount(Parent); ++c) cells << model->index(r, c, Parent).data().toString();
      text += cells.join('\t') + "\r\n";
      // Children hang on the row's first column, so the descent goes through column 0.
      walk(model->index(r, 0, Parent));
    }
  };
  walk(QModelIndex());
  return text;
}

void InstallLinkingCommands(TMainWindow4& Window) {
  TLinkingPageWidget* page = Window.LinkingPage();
  if (!page) return;
  QTreeView& left = *page->SourceTree();
  // The handlers outlive this call, so they keep copies of this lambda.
  auto confirm = [](const std::string& q) { return AskConfirmation(q); };
  QObject::connect(LinkingMenuAction(left, "ActionDelete", "Исключить"), &QAction::triggered, &left,
                   [&Window, confirm] {
                     // The wait comes before the rows are read: the file pointers gathered below
                     // must still be good when the files are excluded.
                     Window.WaitTreeFill();
                     TLinkingPage& p = Window.LinkingPage()->Page();
                     std::vector<TMDFile*> files;
                     for (TRowKey row : Window.LinkingPage()->SourceTree()->SelectedChildRows())
                       if (TMDFile* f = p.Source().FileOf(row)) files.push_back(f);
                     // A result of 0 means nothing was excluded, and the trees keep their rows,
                     // selection and expansion.
                     if (linking_commands::ExcludeFiles(Window.CarrierSession()->CollectCarrier(), files, confirm) > 0)
                       Window.RefreshTrees();
                   });
  QObject::connect(LinkingMenuAction(left, "ActionDeleteFolder", "Исключить каталог"), &QAction::triggered, &left,
                   [&Window, &left, confirm] {
                     Window.WaitTreeFill();
                     const QModelIndex focused = left.currentIndex();
                     // Works on the focused carrier row alone; with a file or nothing in focus the
                     // command does nothing.
                     if (!focused.isValid() || focused.parent().isValid()) return;
                     auto* model = static_cast<TRowsModel*>(left.model());
                     TMDCarrier* carrier = Window.LinkingPage()->Page().Source().CarrierOf(model->KeyOf(focused));
                     if (carrier && linking_commands::ExcludeFolder(Window.CarrierSession()->CollectCarrier(), *carrier,
                                                                    Window.CurrentProject(), confirm))
                       Window.RefreshTrees();
                   });
  // The files selected in the left tree, for the hash commands.
  auto selected = [&Window] {
    // Gathered anew at each call, so a command gets the selection of that moment. Rows that FileOf
    // knows no file for are passed over.
    std::vector<TMDFile*> files;
    TLinkingPage& p = Window.LinkingPage()->Page();
    for (TRowKey row : Window.LinkingPage()->SourceTree()->SelectedChildRows())
      if (TMDFile* f = p.Source().FileOf(row)) files.push_back(f);
    return files;
  };
  // The hash column shows the files' values as they are now.
  auto repaint = [&Window, &left] {
    // No row comes or goes, so the trees are not rebuilt and the selection stays. The viewport is
    // what an item view paints on, hence the update there.
    left.viewport()->update();
    Window.UpdateStepHints();
  };
  QObject::connect(LinkingMenuAction(left, "ActionClearHASH", "Очистить значения хэш"), &QAction::triggered, &left,
                   [&Window, selected, repaint] {
                     // The wait has to come before selected() reads the rows.
                     Window.WaitTreeFill();
                     linking_commands::ClearHashes(selected());
                     repaint();
                   });
  QObject::connect(LinkingMenuAction(left, "ActionClearAllHASH", "Очистить все значения хэш"), &QAction::triggered,
                   &left, [&Window, repaint] {
                     Window.WaitTreeFill();
                     // Takes the whole carrier collection, whatever is selected.
                     linking_commands::ClearUnlinkedHashes(Window.CarrierSession()->CollectCarrier());
                     repaint();
                   });
  QAction* copyHashes =
      LinkingMenuAction(left, "ActionCopyLeftPanelHASH", "Скопировать в буфер значения хэш-функций выбранных файлов");
  copyHashes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  // Ctrl+C works here only while the left tree or a child of it has the focus, which leaves the
  // key free for the rest of the window.
  copyHashes->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(copyHashes, &QAction::triggered, &left, [selected] {
    QGuiApplication::clipboard()->setText(Qt8(linking_commands::HashesText(selected())));
  });
  // The filter sees key presses before the tree does, and the tree owns it.
  left.installEventFilter(new TLinkingCtrlDelete(Window, left));
  // Called after the left tree's own commands, so the shared ones stand below them in its menu.
  LinkingSharedActions(left);
  LinkingSharedActions(*page->MainTree());
}

}  // namespace zavek
