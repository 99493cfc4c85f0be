/*
 * Restores a window's stored place when it is first shown and saves it whenever it is hidden,
 * through an event filter attached to the window. Without settings nothing is installed.
 */
#include "ui/qt/FormPlacementFilter.h"

#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include "services/ZavekLog.h"
#include "ui/presenters/common/FormPlacement.h"

namespace zavek {

namespace {

class TQtFormPlacement final : public QObject {
 public:
  TQtFormPlacement(QWidget& Window, const std::string& FormName, ISettings& Settings)
      : QObject(&Window), FWindow(Window), FPlace(Settings, FormName) {
    Window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == &FWindow) {
      if (Event->type() == QEvent::Show && !FRestored) Restore();
      if (Event->type() == QEvent::Hide) Save();
    }
    return QObject::eventFilter(Watched, Event);
  }

 private:
  void Restore() {
    // Set before anything else, so that showing the window again after a hide leaves it where it
    // is, even if no place was stored.
    FRestored = true;
    const std::optional<TWindowPlace> place = FPlace.Restore();
    if (!place) return;
    const QRect rect(place->Left, place->Top, place->Width, place->Height);
    bool onScreen = false;
    // Any overlap with one screen is enough; a place wholly outside them, as after a monitor is
    // removed, is ignored.
    for (const QScreen* s : QGuiApplication::screens())
      if (s->availableGeometry().intersects(rect)) onScreen = true;
    if (!onScreen) return;
    FWindow.move(rect.topLeft());
    FWindow.resize(rect.size().expandedTo(FWindow.minimumSize()));
    if (place->Maximized) FWindow.setWindowState(FWindow.windowState() | Qt::WindowMaximized);
  }

  void Save() {
    const bool maximized = FWindow.isMaximized();
    // A maximized window stores its normal rectangle, so that it has a size to return to when it
    // is restored.
    const QRect normal = maximized ? FWindow.normalGeometry() : QRect(FWindow.pos(), FWindow.size());
    try {
      FPlace.Save({normal.x(), normal.y(), normal.width(), normal.height(), maximized});
    } catch (const std::exception& e) {
      // The window closes all the same; the reason stays in the log.
      LogMsg(e.what(), true);
    }
  }

  QWidget& FWindow;
  TFormPlacement FPlace;
  bool FRestored = false;
};

}  // namespace

void InstallFormPlacement(QWidget& Window, const std::string& FormName, ISettings* Settings) {
  if (!Settings) {
    TPresenterServices& services = ProgramPresenterServices();
    Settings = services.UserSettings;
  }
  // The window is the filter's QObject parent and deletes it.
  if (Settings) new TQtFormPlacement(Window, FormName, *Settings);
}

}  // namespace zavek
