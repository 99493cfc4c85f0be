// The shared styles of the editor's windows in Qt: fonts and pictures.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include "ui/qt/EditorStylesQt.h"

namespace zavek {
namespace {

// The error style names a family of its own and bold, so both replace those of the base font,
// while the size of 11 points comes through from the base. The enabled style leaves the family and
// weight as they were.
TEST(EditorStylesQt, AStyleGivesItsStandInFamilyAndWeightAndKeepsTheRest) {
  QFont base("DejaVu Sans Mono", 11);
  const QFont error = CellStyleFont(CellStyle(csErrorNode), base);
  EXPECT_EQ(error.family(), "DejaVu Sans");  // Tahoma's stand-in
  EXPECT_TRUE(error.bold());
  EXPECT_EQ(error.pointSize(), 11);
  const QFont plain = CellStyleFont(CellStyle(csEnabledNode), base);
  EXPECT_EQ(plain.family(), "DejaVu Sans Mono");
  EXPECT_FALSE(plain.bold());
}

TEST(EditorStylesQt, EightPicturesEachDrawnAndEachItsOwn) {
  std::vector<QImage> images;
  for (int i = 1; i <= kArrowPictureCount; ++i) {
    SCOPED_TRACE(i);
    const QIcon icon = ArrowPicture(i);
    ASSERT_FALSE(icon.isNull());
    images.push_back(icon.pixmap(16, 16).toImage());
    // The newest picture is compared with each earlier one; the bound j + 1 < size leaves out the
    // picture itself, so the first has nothing to compare with.
    for (size_t j = 0; j + 1 < images.size(); ++j) EXPECT_NE(images[j], images.back()) << "like item " << j + 1;
  }
  EXPECT_TRUE(ArrowPicture(0).isNull());
  EXPECT_TRUE(ArrowPicture(9).isNull());
  const std::vector<QIcon> icons = ArrowPictures();
  ASSERT_EQ(icons.size(), 9u);
  EXPECT_TRUE(icons[0].isNull());
  // images starts at picture 1 while icons is indexed by picture number, so images[1] is picture
  // 2.
  EXPECT_EQ(icons[OperationLinkPicture(1)].pixmap(16, 16).toImage(), images[1]);
}

}  // namespace
}  // namespace zavek
