#include "ui/qt/DropFilesFilter.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>

#include "ui/qt/QtText.h"

namespace zavek {

TQtDropFiles::TQtDropFiles(TDropFiles& Drop, QWidget* DropWindow, QWidget* Owner) : FDrop(Drop) {
  SetDropWindow(DropWindow ? DropWindow : (Owner ? Owner->window() : nullptr));
}

TQtDropFiles::~TQtDropFiles() { Detach(); }

void TQtDropFiles::SetDropWindow(QWidget* DropWindow) {
  if (DropWindow == FTarget) return;
  Detach();
  FTarget = DropWindow;
  Attach();
}

void TQtDropFiles::Attach() {
  if (!FTarget) return;
  // The target takes every drag, also while the component is inactive, so
  // that none passes on to a parent that takes drops of its own; the filter
  // refuses what it does not take.
  FHadDrops = FTarget->acceptDrops();
  FTarget->setAcceptDrops(true);
  FTarget->installEventFilter(this);
}

void TQtDropFiles::Detach() {
  if (!FTarget) return;
  FTarget->removeEventFilter(this);
  FTarget->setAcceptDrops(FHadDrops);
  FTarget = nullptr;
}

std::vector<std::string> TQtDropFiles::LocalFiles(const QMimeData* Data) {
  std::vector<std::string> files;
  if (!Data || !Data->hasUrls()) return files;
  for (const QUrl& url : Data->urls())
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files.push_back(Std8(url.toLocalFile()));
  return files;
}

bool TQtDropFiles::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FTarget) return QObject::eventFilter(Watched, Event);
  switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(Event);
      if (FDrop.Active() && !LocalFiles(drag->mimeData()).empty())
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    case QEvent::DragLeave:
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(Event);
      std::vector<std::string> files = LocalFiles(drop->mimeData());
      if (!FDrop.Active() || files.empty()) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      const QPoint at = drop->position().toPoint();
      FDrop.Drop(std::move(files), {at.x(), at.y()});
      return true;
    }
    default:
      return QObject::eventFilter(Watched, Event);
  }
}

}  // namespace zavek
