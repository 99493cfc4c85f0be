#pragma once
// The one way a window is shown modally: the dialog is opened with open()
// and a local event loop runs until it finishes, so that nothing calls
// exec() and a test can answer the open modal from inside the loop. While a
// modal is open the current project's control file stays locked, so a
// change of the CFG on disk waits until the user is done with the dialog.
//
//   TMsgBoxWindow window(presenter);
//   const int result = TDialogHost::Run(window);   // QDialog::Accepted, ...
//
//   // a test: each dialog is answered as soon as it has opened
//   TScopedOpenedHook answer([](QDialog& d) { ClickButton(d, "bOK"); });
#include <cstdint>
#include <functional>

class QDialog;
class QWidget;

namespace zavek {

// The handle a window crosses the plug-in boundary as, and the viewer's
// owner: the QWidget* itself in a uintptr_t (never a native window id, which
// the plug-ins would take for a widget); 0 for none.
inline uintptr_t WindowHandleOf(QWidget* Window) { return reinterpret_cast<uintptr_t>(Window); }

class TDialogHost {
 public:
  // Shows the dialog modally (open() over the window that opened it; over
  // every window when none did) and returns its result once it has
  // finished.
  static int Run(QDialog& Dialog);
  // The innermost dialog Run is showing, or nullptr.
  static QDialog* OpenDialog();
  // The window a new modal opens over: the innermost dialog Run is
  // showing, else the active window; nullptr when there is none.
  static QWidget* Owner();

  // Called with each dialog once it is open, inside its loop: tests answer
  // it there. Returns the hook it replaces.
  using TOpenedHook = std::function<void(QDialog&)>;
  static TOpenedHook SetOpenedHook(TOpenedHook Hook);
};

// Installs an opened hook for its lifetime.
class TScopedOpenedHook {
 public:
  explicit TScopedOpenedHook(TDialogHost::TOpenedHook Hook) : FPrevious(TDialogHost::SetOpenedHook(std::move(Hook))) {}
  ~TScopedOpenedHook() { TDialogHost::SetOpenedHook(std::move(FPrevious)); }
  TScopedOpenedHook(const TScopedOpenedHook&) = delete;
  TScopedOpenedHook& operator=(const TScopedOpenedHook&) = delete;

 private:
  TDialogHost::TOpenedHook FPrevious;
};

}  // namespace zavek
