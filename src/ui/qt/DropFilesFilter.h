#pragma once
// The binding of TDropFiles: an event filter on the target window that takes
// the drags and drops of files from the file manager (text/uri-list) before
// the window itself sees them. Only local files are taken; a drag that
// carries none is refused, and the other addresses of a drop are left out.
// Each filter serves its own window only, so two windows of one thread each
// get their own drops.
//
//   TDropFiles drop;
//   TQtDropFiles target(drop, sourceTree);   // the target: the tree
//   TQtDropFiles panel(cfgDrop, nullptr, form);  // none: the owner's window
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "ui/presenters/mainwindow/DropFiles.h"

class QMimeData;

namespace zavek {

class TQtDropFiles final : public QObject {
 public:
  // The target is DropWindow, else the window that contains Owner; with
  // neither nothing is taken.
  TQtDropFiles(TDropFiles& Drop, QWidget* DropWindow, QWidget* Owner = nullptr);
  ~TQtDropFiles() override;
  TQtDropFiles(const TQtDropFiles&) = delete;
  TQtDropFiles& operator=(const TQtDropFiles&) = delete;

  // A new target: the old one stops taking drops. A target that goes away
  // leaves the filter without one.
  void SetDropWindow(QWidget* DropWindow);
  QWidget* Target() const { return FTarget; }

  // The local files a drag carries, in order; empty when it carries none.
  static std::vector<std::string> LocalFiles(const QMimeData* Data);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Attach();
  void Detach();
  TDropFiles& FDrop;
  QPointer<QWidget> FTarget;
  bool FHadDrops = false;  // the target's own setting, restored on detach
};

}  // namespace zavek
