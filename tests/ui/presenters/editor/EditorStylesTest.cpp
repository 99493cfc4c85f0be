// The shared styles of the editor's windows: the cell styles, the two
// image-combo lists, the identifier edit and the pictures of the lists.
#include <gtest/gtest.h>

#include "ui/presenters/editor/EditorStyles.h"

namespace zavek {
namespace {

// The loop ties each entry's Id to its index, so a style inserted or moved without its enumerator
// fails here, while csCellStyleCount catches a table that is too short or too long.
TEST(EditorStyles, EveryStyleStandsAtItsOwnPlaceWithItsColours) {
  ASSERT_EQ(CellStyles().size(), static_cast<size_t>(csCellStyleCount));
  for (size_t i = 0; i < CellStyles().size(); ++i) EXPECT_EQ(CellStyles()[i].Id, static_cast<TCellStyleId>(i));
  const TCellStyle& error = CellStyle(csErrorNode);
  EXPECT_STREQ(error.Name, "cxStyleErrorNode");
  EXPECT_EQ(error.Background, TRgb{0x800000});
  EXPECT_EQ(error.TextColor, TRgb{0xFFFFFF});
  EXPECT_TRUE(error.Bold);
  EXPECT_EQ(CellStyle(csRootNodeEnabled).Background, TRgb{0x808080});
  EXPECT_EQ(CellStyle(csNodeBackGround).TextColor, std::nullopt);
  const TCellStyle& plain = CellStyle(csEnabledNode);
  // The three optionals convert to false when unset, so this one expression proves that the plain
  // style overrides no colour, weight or font.
  EXPECT_FALSE(plain.Background || plain.TextColor || plain.Bold || plain.FontFamily);
}

TEST(EditorStyles, TheImageCombosListTheirValuesInOrderAndEditAsAList) {
  const char* kTypes[] = {"Дата", "Время", "Дата и время", "Вещественное число", "Целое число", "Строка символов"};
  ASSERT_EQ(ConstantTypeItems().size(), std::size(kTypes));
  // Value must equal the position: item 3 is the fourth entry, which is why the editor built below
  // for value 3 shows the fourth description.
  for (size_t i = 0; i < std::size(kTypes); ++i) {
    EXPECT_EQ(ConstantTypeItems()[i].Value, static_cast<int>(i));
    EXPECT_STREQ(ConstantTypeItems()[i].Description, kTypes[i]);
  }
  ASSERT_EQ(RuleCriticalityItems().size(), 4u);
  EXPECT_STREQ(FindImageComboItem(RuleCriticalityItems(), 2)->Description,
               "2 - следует “отбраковать” текущую запись и продолжить операцию со следующей записи");
  EXPECT_STREQ(RuleCriticalityItems()[3].Description, "3 - необходимо прервать выполнение текущей операции.");
  // The criticality list runs from 0 to 3, so 4 is the first value past its end and the lookup
  // answers with a null pointer.
  EXPECT_EQ(FindImageComboItem(RuleCriticalityItems(), 4), nullptr);

  const TEditControlDescr edit = ImageComboEditor(ConstantTypeItems(), 3);
  EXPECT_EQ(edit.Kind, TEditControlDescr::ecComboBox);
  EXPECT_TRUE(edit.DropDownList);
  ASSERT_EQ(edit.Items.size(), 6u);
  EXPECT_EQ(edit.Items[5].Value, 5);
  EXPECT_EQ(edit.ItemIndex, 3);
  EXPECT_EQ(edit.Text, "Вещественное число");
  // A value that no item carries still yields an editor, with index -1 for no selection.
  EXPECT_EQ(ImageComboEditor(ConstantTypeItems(), 9).ItemIndex, -1);
}

TEST(EditorStyles, TheIdentifierEditTakesUpperCaseNamesOfTwoCharactersOrMore) {
  struct Case {
    const char* typed;
    const char* kept;
    bool accepted;
  };
  const Case cases[] = {
      {"var_1", "VAR_1", true}, {"_X", "_X", true},  {"A", "A", false},      {"1ABC", "1ABC", false},
      {"AB C", "AB C", false},  {"A,B", "A,B", true},  // the comma stands in the mask's classes as written
      {"", "", false},          {"ÄB", "ÄB", false},
  };
  // The text is first folded and then judged, in that order: var_1 becomes VAR_1 and passes,
  // whereas a refused text such as 1ABC comes back unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string kept = IdentifierEditText(c.typed);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(IdentifierEditAccepts(kept), c.accepted);
  }
  EXPECT_TRUE(IdentifierEditItem().UpperCase);
  EXPECT_EQ(IdentifierEditItem().MaxLength, 0);
}

TEST(EditorStyles, AnOperationLinkShowsThePictureOfItsKind) {
  // Kinds 1 and 2 map crosswise to pictures 2 and 1. The kinds tried outside 1 to 3, a negative
  // one included, fall back to picture 4.
  const std::pair<int, int> kCases[] = {{1, 2}, {2, 1}, {3, 3}, {0, 4}, {4, 4}, {-1, 4}};
  for (const auto& [kind, picture] : kCases) EXPECT_EQ(OperationLinkPicture(kind), picture) << "kind " << kind;
}

}  // namespace
}  // namespace zavek
