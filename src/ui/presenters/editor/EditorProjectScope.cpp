#include "ui/presenters/editor/EditorProjectScope.h"

#include "project/Project.h"
#include "project/ProjectApplication.h"

namespace zavek {

TEditorProjectScope::TEditorProjectScope(IProjectApplication& App) : FApp(App), FProject(App.CurrentProject()) {
  if (!FProject) return;
  FApp.NewSession(spClearAll);
  FProject->LockControlFile();
  try {
    FProject->SetMetadataFileName("");
    FProject->UpdateHASHForCFG();
    FProject->FullClear();
  } catch (...) {
    // The watch is held off already: give it back before the failure goes up.
    Release();
    throw;
  }
}

TEditorProjectScope::~TEditorProjectScope() {
  if (FProject) Release();
}

void TEditorProjectScope::Release() {
  FProject->FullClear();
  FProject->SetMetadataFileName("");
  FProject->UnLockControlFile();
  FApp.NewSession(spClearAll);
}

}  // namespace zavek
