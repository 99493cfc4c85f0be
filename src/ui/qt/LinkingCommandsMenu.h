#pragma once
// The context menus of the linking page's trees: "Исключить", "Исключить
// каталог", Ctrl+Delete and the hash values' clearing and copying (Ctrl+C)
// on the left tree, the shared "Выбрать все файлы",
// "Снять выделение", "Скопировать в буфер", "Развернуть" and "Свернуть".
// The removals are the presenter's (linking_commands); the trees follow.
//
//   InstallLinkingCommands(window);   // once, after the page is made
#include <QtCore/QString>

class QTreeView;

namespace zavek {

class TMainWindow4;

void InstallLinkingCommands(TMainWindow4& Window);

// The selected rows of a tree as text: cells joined by tabs, rows by CR LF.
QString SelectedRowsText(const QTreeView& Tree);
// Every row of a tree, collapsed ones too, in the same form, top down.
QString AllRowsText(const QTreeView& Tree);

}  // namespace zavek
