#pragma once
// The gallery's pictures of the CFG tree editor: the fixture CFG opened and
// expanded down to a field, and the same after a failed check with the
// error pane open.
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QObject>
#include <QtWidgets/QWidget>

namespace zavek {

struct TGalleryShot {
  const char* Name;
  std::function<QWidget*(std::vector<std::unique_ptr<QObject>>& Holder)> Draw;
};

std::vector<TGalleryShot> CfgTreeShots();

}  // namespace zavek
