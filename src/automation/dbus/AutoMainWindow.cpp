#include "automation/dbus/AutoMainWindow.h"

#include "automation/core/AutoObject.h"
#include "platform/DialogPresenter.h"
#include "ui/qt/MainWindow4.h"

namespace zavek {

bool TAutoMainWindow::Visible() { return FWindow.isVisible(); }
void TAutoMainWindow::Show() {
  FWindow.show();
  FWindow.raise();
}
void TAutoMainWindow::Hide() { FWindow.hide(); }
void TAutoMainWindow::LinksAuto() { FWindow.LinksAuto(); }
bool TAutoMainWindow::SelectFolder() { return FWindow.ChooseFolderCommand() == mrOk; }
void TAutoMainWindow::Reinitialise() {
  FWindow.Init();
  RefreshTrees();
}
void TAutoMainWindow::RefreshTrees() {
  FWindow.RefreshTrees();
  FWindow.ShowProjectCaption();
}
void TAutoMainWindow::ClearTrees() { FWindow.ClearTrees(); }
// A window never shown has no native window yet: 0, and none is made for
// the asking.
uint32_t TAutoMainWindow::Handle() { return static_cast<uint32_t>(FWindow.internalWinId() & 0xFFFFFFFFu); }

}  // namespace zavek
