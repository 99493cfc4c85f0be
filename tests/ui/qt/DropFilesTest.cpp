// Files dropped from the file manager onto a window.
#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "ui/qt/DropFilesFilter.h"

namespace zavek {
namespace {

// A window with a drop handler of its own, which must never run.
class TOwnDropWindow final : public QWidget {
 public:
  int OwnDrops = 0;

 protected:
  void dragEnterEvent(QDragEnterEvent* Event) override {
    ++OwnDrops;
    Event->acceptProposedAction();
  }
  void dropEvent(QDropEvent*) override { ++OwnDrops; }
};

QMimeData* DroppedUriList(const QStringList& Uris) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& u : Uris) urls << QUrl(u);
  data->setUrls(urls);
  return data;
}

// Drags the addresses over the window and drops them at (x, y); whether the
// drag was taken.
bool DragFilesOnto(QWidget& Window, const QStringList& Uris, QPoint At = {12, 34}) {
  std::unique_ptr<QMimeData> data(DroppedUriList(Uris));
  QDragEnterEvent enter(At, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(At), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Window, &drop);
  return drop.isAccepted();
}

TEST(DropFiles, LocalFilesArriveAsOneListAndOtherAddressesAreLeftOut) {
  TOwnDropWindow window;
  TDropFiles drop;
  int told = 0;
  drop.OnDropFiles = [&](TDropFiles&) { ++told; };
  TQtDropFiles target(drop, &window);
  EXPECT_TRUE(DragFilesOnto(window, {"file:///data/a%20b.cfg", "https://example.org/x.cfg", "file:///data/c.xml"},
                          {40, 7}));
  EXPECT_EQ(drop.Files(), (std::vector<std::string>{"/data/a b.cfg", "/data/c.xml"}));
  EXPECT_EQ(drop.DropPoint().X, 40);
  EXPECT_EQ(drop.DropPoint().Y, 7);
  EXPECT_EQ(told, 1);
  // Nothing local: the drag is refused and the last list stays.
  EXPECT_FALSE(DragFilesOnto(window, {"https://example.org/y.cfg", "ftp://host/z.cfg"}));
  EXPECT_EQ(drop.Files().size(), 2u);
  // Switched off while the window works on a drop.
  drop.SetActive(false);
  EXPECT_FALSE(DragFilesOnto(window, {"file:///data/d.cfg"}));
  drop.SetActive(true);
  EXPECT_TRUE(DragFilesOnto(window, {"file:///data/d.cfg"}));
  EXPECT_EQ(drop.Files(), (std::vector<std::string>{"/data/d.cfg"}));
  EXPECT_EQ(told, 2);
  EXPECT_EQ(window.OwnDrops, 0);
}

TEST(DropFiles, EachWindowGetsOnlyItsOwnDrops) {
  QWidget form;
  auto* tree = new TOwnDropWindow;
  tree->setParent(&form);
  QWidget other;
  TDropFiles onTree, onOther;
  TQtDropFiles a(onTree, tree);
  TQtDropFiles b(onOther, nullptr, &other);  // no target given: the owner's window
  EXPECT_EQ(b.Target(), &other);
  DragFilesOnto(*tree, {"file:///one.cfg"});
  DragFilesOnto(other, {"file:///two.cfg"});
  EXPECT_EQ(onTree.Files(), (std::vector<std::string>{"/one.cfg"}));
  EXPECT_EQ(onOther.Files(), (std::vector<std::string>{"/two.cfg"}));
  // A target that goes away leaves the filter without one.
  delete tree;
  EXPECT_EQ(a.Target(), nullptr);
}

}  // namespace
}  // namespace zavek
