#pragma once
// Files dragged from the file manager onto a window (TDropFiles), reported
// as one list: the main window takes them on its source tree, the work-mode
// choice takes CFG files on a panel. The binding watches the target window
// and hands each drop here with the local files it carried (what is not a
// local file never arrives); the target window's own handler never sees it.
//
//   TDropFiles drop;
//   drop.OnDropFiles = [&](TDropFiles& d) { AddSources(d.Files()); };
//   TQtDropFiles target(drop, tree);   // ui/qt/DropFilesFilter.h
#include <functional>
#include <string>
#include <vector>

namespace zavek {

struct TDropPoint {
  int X = 0, Y = 0;
};

class TDropFiles {
 public:
  // Whether the target takes drops; on at creation. The main window turns
  // it off while it works on a drop and on again afterwards.
  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }
  // The files of the last drop taken, full paths in the order dropped.
  const std::vector<std::string>& Files() const { return FFiles; }
  // Where the last drop landed, in the target window's coordinates.
  TDropPoint DropPoint() const { return FDropPoint; }

  // Told once per drop, after Files and DropPoint are set.
  std::function<void(TDropFiles&)> OnDropFiles;

  // A drop arrived: the point is kept; while active the files replace the
  // last ones and OnDropFiles is told.
  void Drop(std::vector<std::string> LocalFiles, TDropPoint At);

 private:
  TDropPoint FDropPoint;
  std::vector<std::string> FFiles;
  bool FActive = true;
};

}  // namespace zavek
