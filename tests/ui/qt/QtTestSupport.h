#pragma once
// Helpers of the window tests: a widget found by its object name (the test
// fails when it is missing), a button clicked by name, a mouse event on a
// view, and a current project
// whose control-file lock the modal windows take.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "carriers/ArchExtrsManager.h"
#include "project/ProjectTestSupport.h"
#include "services/AppParams.h"

namespace zavek::test {

// The run parameters the windows under test are made with: the program's
// own, which the tests set as a start would.
inline TAppParams& RunParams() { return GetAppParams(); }

// An archive manager that only counts the stops asked of it; installed for
// the test's scope.
class TCountingArchives final : public TArchExtrsManager {
 public:
  TCountingArchives() : FBefore(SetArchExtrsManager(this)) {}
  ~TCountingArchives() override { SetArchExtrsManager(FBefore); }
  TCountingArchives(const TCountingArchives&) = delete;
  TCountingArchives& operator=(const TCountingArchives&) = delete;
  std::unique_ptr<TArcEntryList> GetFileNamesInArc(const std::string&) override { return nullptr; }
  bool FileExist(const std::string&, const std::string&) override { return false; }
  std::string ExtractFile(const std::string&, const std::string&, const std::string&) override { return {}; }
  void Abort() override { ++Aborted; }
  int Aborted = 0;

 private:
  TArchExtrsManager* FBefore;
};

template <class T = QWidget>
T* Child(const QObject& Parent, const char* Name) {
  T* child = Parent.findChild<T*>(Name);
  EXPECT_NE(child, nullptr) << "no " << Name;
  return child;
}

// A mouse event on a view's viewport at a point, with the left button (a
// move holds it down).
inline void SendViewMouse(QAbstractItemView& View, QEvent::Type Type, QPoint At) {
  const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(Type, QPointF(At), View.viewport()->mapToGlobal(QPointF(At)),
                Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(View.viewport(), &e);
}

// Drags a row onto another with the mouse: a press, a move under the 5
// pixels that start a drag, the move onto the target and the release.
inline void DragViewRow(QAbstractItemView& View, int From, int Onto, int Column = 1) {
  const QPoint from = View.visualRect(View.model()->index(From, Column)).center();
  const QPoint to = View.visualRect(View.model()->index(Onto, Column)).center();
  SendViewMouse(View, QEvent::MouseButtonPress, from);
  SendViewMouse(View, QEvent::MouseMove, from + QPoint(0, -2));
  SendViewMouse(View, QEvent::MouseMove, to);
  SendViewMouse(View, QEvent::MouseButtonRelease, to);
}

// Clicks the button of that name with the mouse, as the user does.
inline void ClickButton(const QObject& Parent, const char* Name) {
  if (auto* b = Child<QAbstractButton>(Parent, Name)) QTest::mouseClick(b, Qt::LeftButton);
}

// A project that is the application's current one while this lives.
struct TCurrentProject {
  TMDProject Project{test::RunParams()};
  TFakeProjectApplication App{&Project};
};

}  // namespace zavek::test
