// Smoke tests of the metadata comparison view on the offscreen platform.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidget>

#include "QtTestSupport.h"
#include "platform/Cp1251.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/qt/CfgCompareWindow.h"

namespace zavek {
namespace {

using test::Child;

// Builds one side of a comparison: the path as the first line, then Rows - 1 numbered lines. The
// count starts at 1, so a Differing of -1 matches no line and gives a side without differences.
TCompareLines CompareSmokeLines(const std::string& Path, int Rows, int Differing) {
  TCompareLines out;
  out.push_back({Utf8ToCp1251(Path), nullptr});
  for (int i = 1; i < Rows; ++i) {
    std::string text = "Строка " + std::to_string(i);
    if (i == Differing) text += " (иначе)";
    // A section attached to the line marks it as differing; null leaves it plain.
    out.push_back({Utf8ToCp1251(text), i == Differing ? std::make_unique<TSection>("DATASET") : nullptr});
  }
  return out;
}

TEST(CfgCompareWindowSmoke, DifferingRowsAreRedAndBothGridsScrollInStep) {
  const TCompareLines compared = CompareSmokeLines("/work/" + std::string(200, 'w') + "/Режим.cfg", 80, 5);
  const TCompareLines reference = CompareSmokeLines("/ref/Эталон.cfg", 80, -1);
  test::TFakeServices fakes;
  TCfgComparePresenter presenter(compared, reference, false, fakes.Services);
  TCfgCompareWindow window(presenter);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTableWidget* left = window.LeftGrid();
  QTableWidget* right = window.RightGrid();
  EXPECT_EQ(left->rowCount(), 79);
  EXPECT_EQ(left->item(4, 0)->background().color(), QColor(255, 0, 0));
  EXPECT_EQ(left->item(3, 0)->background().style(), Qt::NoBrush);
  // One grid is moved by its scroll bar and the other by a key, so the link is checked in both
  // directions.
  right->verticalScrollBar()->setValue(30);
  EXPECT_EQ(left->verticalScrollBar()->value(), 30);
  QTest::keyClick(left->viewport(), Qt::Key_PageDown);
  EXPECT_EQ(right->verticalScrollBar()->value(), left->verticalScrollBar()->value());
  const std::string shown = Child<QLabel>(window, "RightPath")->text().toStdString();
  // The long path is shortened in the middle: three leading characters and the dots make the six
  // compared here, and the file name stays whole.
  EXPECT_EQ(shown.substr(0, 6), "/wo...");
  const std::string end = "/Режим.cfg";
  // This also keeps the subtraction below from wrapping around on a short text.
  ASSERT_GT(shown.size(), end.size() + 6);
  EXPECT_EQ(shown.substr(shown.size() - end.size()), end);
  EXPECT_EQ(Child<QLabel>(window, "resultTextPanel")->text().toStdString(), "Метаданные отличаются от эталонных");
}

}  // namespace
}  // namespace zavek
