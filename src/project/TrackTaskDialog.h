#pragma once
// A task dialog that keeps the current project's control file locked while
// it is shown (so the CFG watch does not ask its own question on top of it)
// and always shows itself on the main thread; a worker that executes it
// waits until it is closed.
//
//   TTrackTaskDialog dlg;
//   dlg.Message.Kind = tmkWarning;
//   dlg.Message.Text = "...";
//   dlg.AddButton("Продолжить", mrYes, true);
//   dlg.Execute();
//   if (dlg.ModalResult() == mrYes) ...
#include <string>

#include "platform/DialogPresenter.h"

namespace zavek {

class TTrackTaskDialog {
 public:
  TTrackTaskDialog() { Message.Buttons = 0; }
  // Caption, title, text, icon kind and common buttons of the dialog.
  TTaskMessage Message;

  // A custom button giving the modal result mdr.
  void AddButton(const std::string& aCaption, int mdr, bool IsDefault);
  // Shows the dialog; false when it could not run (the program is stopping).
  // The presenter's failure passes on, the lock released.
  bool Execute();
  int ModalResult() const { return FModalResult; }
  // The custom button chosen, or nullptr.
  const TTaskCustomButton* Button() const;

 private:
  int FModalResult = mrNone;
};

}  // namespace zavek
