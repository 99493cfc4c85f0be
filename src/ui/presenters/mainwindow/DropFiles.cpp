/*
 * Keeps the drop point even while inactive; the files and OnDropFiles need Active.
 */
#include "ui/presenters/mainwindow/DropFiles.h"

namespace zavek {

void TDropFiles::Drop(std::vector<std::string> LocalFiles, TDropPoint At) {
  FDropPoint = At;
  if (!FActive) return;
  FFiles = std::move(LocalFiles);
  if (OnDropFiles) OnDropFiles(*this);
}

}  // namespace zavek
