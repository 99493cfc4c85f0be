#include "ui/qt/QtServices.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include "ui/qt/QtText.h"

namespace zavek {

TQtScheduler::~TQtScheduler() = default;

IScheduler::TTimerId TQtScheduler::Start(std::chrono::milliseconds Interval, std::function<void()> Tick) {
  auto timer = std::make_unique<QTimer>();
  auto ticking = std::make_shared<bool>(false);
  timer->setInterval(static_cast<int>(Interval.count()));
  QObject::connect(timer.get(), &QTimer::timeout, [ticking, tick = std::move(Tick)] {
    const std::shared_ptr<bool> flag = ticking;  // the tick may end this closure
    *flag = true;
    tick();
    *flag = false;
  });
  timer->start();
  const TTimerId id = FNext++;
  FTimers[id] = {std::move(timer), std::move(ticking)};
  return id;
}

void TQtScheduler::Stop(TTimerId Id) {
  auto it = FTimers.find(Id);
  if (it == FTimers.end()) return;
  it->second.Timer->stop();
  // A timer stopped from its own tick goes once the tick has returned; any
  // other goes at once, as no event loop may run again to delete it later.
  if (*it->second.Ticking)
    it->second.Timer.release()->deleteLater();
  FTimers.erase(it);
}

std::optional<std::string> TQtFileChooser::OpenFile(const std::string& Title, const std::string& Folder,
                                                    const std::string& Filter) {
  const QString f = QFileDialog::getOpenFileName(QApplication::activeWindow(), Qt8(Title), Qt8(Folder), Qt8(Filter));
  if (f.isEmpty()) return std::nullopt;
  return Std8(f);
}

std::optional<std::string> TQtFileChooser::OpenFiles(const std::string& Title, const std::string& Folder,
                                                     const std::string& Filter) {
  const QStringList files =
      QFileDialog::getOpenFileNames(QApplication::activeWindow(), Qt8(Title), Qt8(Folder), Qt8(Filter));
  if (files.isEmpty()) return std::nullopt;
  return Std8(files.join('\n'));
}

std::optional<std::string> TQtFileChooser::SaveFile(const std::string& Title, const std::string& FileName,
                                                    const std::string& Filter) {
  const QString f =
      QFileDialog::getSaveFileName(QApplication::activeWindow(), Qt8(Title), Qt8(FileName), Qt8(Filter));
  if (f.isEmpty()) return std::nullopt;
  return Std8(f);
}

std::optional<std::string> TQtFileChooser::ChooseFolder(const std::string& Title, const std::string& Folder) {
  const QString f = QFileDialog::getExistingDirectory(QApplication::activeWindow(), Qt8(Title), Qt8(Folder));
  if (f.isEmpty()) return std::nullopt;
  return Std8(f);
}

std::optional<std::string> TQtClipboard::Text() {
  QClipboard* c = QGuiApplication::clipboard();
  const QMimeData* data = c ? c->mimeData() : nullptr;
  if (!data || !data->hasText()) return std::nullopt;
  return Std8(data->text());
}

bool TQtClipboard::SetText(const std::string& Text) {
  QClipboard* c = QGuiApplication::clipboard();
  if (!c) return false;
  c->setText(Qt8(Text));
  return true;
}

bool TQtDesktop::OpenFolder(const std::string& Folder) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(Qt8(Folder)));
}

bool TQtDesktop::OpenAddress(const std::string& Address) { return QDesktopServices::openUrl(QUrl(Qt8(Address))); }

}  // namespace zavek

namespace zavek {

uint32_t TQtKeyboardLayout::ActiveLanguage() {
  const QInputMethod* im = QGuiApplication::inputMethod();
  if (!im) return 0;
  // Without an input method that follows the layout, the platform answers
  // the system's locale, which says nothing about what types now: a Russian
  // desktop typing in a US layout must not lose its identifier keys.
  const QLocale typing = im->locale();
  if (typing == QLocale::system()) return 0;
  switch (typing.language()) {
    case QLocale::Russian: return 1049;
    case QLocale::English: return 1033;
    default: return 0;  // another language, or one the platform does not report
  }
}

}  // namespace zavek
