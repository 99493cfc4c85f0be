#pragma once
// The main window as automation clients reach it: shown or hidden, its
// automatic linking, the choice of the folder with files for control, and
// the refresh of the linking page after a CFG load or an added file. The
// hash calculation is the carriers page's and not in this build yet.
#include "automation/core/AutoSeams.h"

namespace zavek {

class TMainWindow4;

class TAutoMainWindow final : public IAutoMainWindow {
 public:
  explicit TAutoMainWindow(TMainWindow4& Window) : FWindow(Window) {}

  bool Visible() override;
  void Show() override;
  void Hide() override;
  void LinksAuto() override;
  bool SelectFolder() override;
  void Reinitialise() override;
  void RefreshTrees() override;
  void ClearTrees() override;
  uint32_t Handle() override;

 private:
  TMainWindow4& FWindow;
};

}  // namespace zavek
