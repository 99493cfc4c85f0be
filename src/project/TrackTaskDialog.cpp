#include "project/TrackTaskDialog.h"

#include "platform/ProgramLog.h"
#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "carriers/CarrierSession.h"

namespace zavek {

void TTrackTaskDialog::AddButton(const std::string& aCaption, int mdr, bool IsDefault) {
  Message.CustomButtons.push_back({aCaption, mdr, IsDefault});
}

const TTaskCustomButton* TTrackTaskDialog::Button() const {
  for (const auto& b : Message.CustomButtons)
    if (b.Result == FModalResult) return &b;
  return nullptr;
}

bool TTrackTaskDialog::Execute() {
  bool ran = false;
  // The lock, the dialog and the unlock all run on the main thread: the
  // unlock may itself ask the CFG question, which is a dialog too.
  RunOnMainThread([&] {
    TMDProject* project = CurrentProject();
    if (project) project->LockControlFile();
    struct TUnlock {
      TMDProject* P;
      ~TUnlock() {
        // Unwinding from the presenter's failure must not end the program.
        try {
          if (P) P->UnLockControlFile();
        } catch (...) {
          LogDroppedFailure("Ошибка в методе TMDProject.UnLockControlFile().");
        }
      }
    } unlock{project};
    FModalResult = Dialogs().ShowTaskMessage(Message);
    ran = true;
  });
  return ran;
}

}  // namespace zavek
