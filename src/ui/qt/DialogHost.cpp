#include "ui/qt/DialogHost.h"

#include <vector>

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include "platform/ProgramLog.h"
#include "project/Project.h"
#include "project/ProjectApplication.h"

namespace zavek {

namespace {

TDialogHost::TOpenedHook gOpenedHook;
std::vector<QDialog*> gOpen;

// The current project's control file, locked for the life of the object.
class TControlFileLock {
 public:
  TControlFileLock() : FProject(CurrentProject()) {
    if (FProject) FProject->LockControlFile();
  }
  ~TControlFileLock() {
    try {
      if (FProject) FProject->UnLockControlFile();
    } catch (...) {
      LogDroppedFailure("Ошибка в методе TMDProject.UnLockControlFile().");
    }
  }
  TControlFileLock(const TControlFileLock&) = delete;
  TControlFileLock& operator=(const TControlFileLock&) = delete;

 private:
  TMDProject* FProject;
};

}  // namespace

int TDialogHost::Run(QDialog& Dialog) {
  TControlFileLock lock;
  QEventLoop loop;
  bool finished = false;
  const auto connection = QObject::connect(&Dialog, &QDialog::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  gOpen.push_back(&Dialog);
  // Modal over every window of the program, as a modal window of the
  // desktop program is, and placed over the window that opened it. A
  // window-modal dialog opened while its window waits in a nested loop (a
  // question from a worker) could leave that window blocked for input after
  // it closed.
  Dialog.setWindowModality(Qt::ApplicationModal);
  Dialog.setResult(0);
  Dialog.show();
  if (gOpenedHook) {
    QPointer<QDialog> opened(&Dialog);
    TOpenedHook hook = gOpenedHook;
    QTimer::singleShot(0, &Dialog, [opened, hook] {
      if (opened && opened->isVisible()) hook(*opened);
    });
  }
  if (!finished) loop.exec(QEventLoop::DialogExec);
  gOpen.pop_back();
  QObject::disconnect(connection);
  return Dialog.result();
}

QDialog* TDialogHost::OpenDialog() { return gOpen.empty() ? nullptr : gOpen.back(); }

QWidget* TDialogHost::Owner() {
  if (QDialog* open = OpenDialog()) return open;
  return QApplication::activeWindow();
}

TDialogHost::TOpenedHook TDialogHost::SetOpenedHook(TOpenedHook Hook) {
  std::swap(gOpenedHook, Hook);
  return Hook;
}

}  // namespace zavek
