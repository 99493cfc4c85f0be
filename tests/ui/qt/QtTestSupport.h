#pragma once
// Helpers of the window tests: a widget found by its object name (the test
// fails when it is missing), a button clicked by name, and a current project
// whose control-file lock the modal windows take.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include "project/ProjectTestSupport.h"

namespace zavek::test {

template <class T = QWidget>
T* Child(const QObject& Parent, const char* Name) {
  T* child = Parent.findChild<T*>(Name);
  EXPECT_NE(child, nullptr) << "no " << Name;
  return child;
}

// Clicks the button of that name with the mouse, as the user does.
inline void ClickButton(const QObject& Parent, const char* Name) {
  if (auto* b = Child<QAbstractButton>(Parent, Name)) QTest::mouseClick(b, Qt::LeftButton);
}

// A project that is the application's current one while this lives.
struct TCurrentProject {
  TMDProject Project;
  TFakeProjectApplication App{&Project};
};

}  // namespace zavek::test
