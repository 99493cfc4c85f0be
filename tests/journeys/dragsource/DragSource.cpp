// A file manager's drag, for the journeys: a small window whose label,
// pressed and dragged, carries the paths given on the command line as file
// URLs, as a file manager's drag does. Nothing else can drag between
// programs on the journeys' virtual desktop.
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace {

class TDragLabel final : public QLabel {
 public:
  explicit TDragLabel(QList<QUrl> Urls) : QLabel(QStringLiteral("Перетащить файлы")), FUrls(std::move(Urls)) {
    setAlignment(Qt::AlignCenter);
    setMinimumSize(240, 120);
    setAccessibleName(text());
  }

 protected:
  void mousePressEvent(QMouseEvent* Event) override { FPressedAt = Event->position().toPoint(); }
  void mouseMoveEvent(QMouseEvent* Event) override {
    if (!(Event->buttons() & Qt::LeftButton)) return;
    if ((Event->position().toPoint() - FPressedAt).manhattanLength() < QApplication::startDragDistance()) return;
    auto* data = new QMimeData;
    data->setUrls(FUrls);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
  }

 private:
  QList<QUrl> FUrls;
  QPoint FPressedAt;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QList<QUrl> urls;
  for (int i = 1; i < argc; ++i) urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
  TDragLabel label(urls);
  label.setWindowTitle(QStringLiteral("Источник перетаскивания"));
  label.show();
  return app.exec();
}
