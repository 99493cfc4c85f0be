// A data set's fields in the CFG tree editor: the nodes the list and a field
// add, the texts they show, how an edited text is taken back (and refused),
// and the pop-up commands with the notices they leave for the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "metadata/model/MDODataset.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"

namespace zavek {
namespace {

// Each test starts with a new data set whose two fields have the Ids A and B, so field(0) is A and
// the next added field lands at position 2.
struct TDatasetFieldTree : ::testing::Test {
  void SetUp() override {
    for (const char* id : {"A", "B"}) fields().Add()->Id = id;
  }
  TMDODatasetFields& fields() { return ds.Fields(); }
  TMDODatasetField& field(int i) { return *fields().Items(i); }
  // Members are constructed in the order they are declared. AppParams has to stay above ds, which
  // receives it in its constructor.
  TAppParams AppParams;
  TMDODataset ds{nullptr, AppParams};
};

TEST_F(TDatasetFieldTree, TheListMakesFieldsNodesCountingFromZeroAndEachFieldItsNineteenAttributes) {
  TRecordingTree tree;
  fields().AddVirtualNode(tree, nullptr);
  // One list node plus, for each of the two fields, a node of its own and 19 attributes: 1 + 2 *
  // 20 = 41.
  ASSERT_EQ(tree.nodes.size(), 1u + 2u * 20u);
  EXPECT_EQ(tree.nodes[0].Info.Descr, "FIELDS");
  EXPECT_EQ(tree.Children(0), (std::vector<std::string>{"FIELD0", "FIELD1"}));
  const std::vector<std::string> attrs = tree.Children(1);
  ASSERT_EQ(attrs.size(), 19u);
  EXPECT_EQ(Cp1251ToUtf8(attrs.front()), "6.3 Идентификатор поля");
  EXPECT_EQ(Cp1251ToUtf8(attrs.back()),
            "6.21 Значение обязательной составляющей в значении поля, интерпретируемое как неизвестное");
  // Nodes stand depth first: 0 is the list, 1 the first field and 2 to 20 its attributes. Their
  // Index therefore runs from 1 to 19, and this is the number the editing calls below take.
  for (int i = 2; i <= 20; ++i) {
    EXPECT_EQ(tree.nodes[static_cast<size_t>(i)].Info.Index, i - 1);
    EXPECT_EQ(tree.nodes[static_cast<size_t>(i)].Info.Obj, &field(0));
  }
  EXPECT_EQ(fields().SetValuesToTree(0, 0), "FIELDS");
  // The text shown in column 0 is the field's Id, while the node itself was added under the name
  // FIELD1, made from its position.
  EXPECT_EQ(field(1).SetValuesToTree(0, 0), "B");
}

TEST_F(TDatasetFieldTree, EditedTextsAreTakenBackByTheRulesOfEachValue) {
  TMDODatasetField& f = field(0);
  // The text is cut at each double slash and empty pieces are kept, so a separator at the end adds
  // an empty third value. The lone separator below gives two empty values.
  f.SetValueFromTree(9, "a//b//");
  EXPECT_EQ(f.SetLegalValue, (std::vector<std::string>{"a", "b", ""}));
  f.SetValueFromTree(10, "//");
  EXPECT_EQ(f.NeDopZnach, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(f.SetValuesToTree(9, 9), "") << "only column 1 shows values";
  EXPECT_EQ(f.SetValuesToTree(1, 9), "a//b//");

  // Codes are matched without regard to case and shown back in capitals, so real is stored as
  // tfREAL and displayed as REAL.
  f.SetValueFromTree(3, "real");
  EXPECT_EQ(f.TypeField, tfREAL);
  f.SetValueFromTree(3, "float");
  EXPECT_EQ(f.TypeField, tfREAL) << "a text that is no type code leaves the type";
  EXPECT_EQ(f.SetValuesToTree(1, 3), "REAL");

  f.SetValueFromTree(8, "inn");
  EXPECT_EQ(f.VariantValue, vvINN);
  f.SetValueFromTree(8, "");
  EXPECT_EQ(f.VariantValue, vvUNKNOWN) << "the last of the two rows without a code wins";
  EXPECT_EQ(f.SetValuesToTree(1, 8), "");

  // Digits and the words true and false, in either case, are accepted, and a nonzero number counts
  // as true. Other words, such as yes further down, raise EConvertError.
  for (const auto& [text, expected] : std::vector<std::pair<std::string, bool>>{
           {"1", true}, {"0", false}, {"TRUE", true}, {"false", false}, {"7", true}}) {
    f.SetValueFromTree(11, text);
    EXPECT_EQ(f.EmptyValue, expected) << text;
  }
  f.SetValueFromTree(5, "-999");
  EXPECT_EQ(f.Dimension, -999);
  f.SetValueFromTree(5, "3");
  EXPECT_THROW(f.SetValueFromTree(5, "2,5"), EConvertError);
  EXPECT_EQ(f.Dimension, 3) << "a refused text keeps the old value";
  EXPECT_THROW(f.SetValueFromTree(11, "yes"), EConvertError);
  EXPECT_TRUE(f.EmptyValue) << "still the 7 read before";
  f.SetValueFromTree(20, "x");  // outside the nodes: nothing changes, nothing raises
  // Indexes 0 and 20 lie just outside the attributes 1 to 19, so neither has an editor.
  EXPECT_FALSE(f.AddControlEdit(20).has_value());
  EXPECT_FALSE(f.AddControlEdit(0).has_value());
}

TEST_F(TDatasetFieldTree, SpecialValuesAreEditedEscapedAndAnUntouchedOneKeepsItsStoredForm) {
  TMDODatasetField& f = field(0);
  // The explicit length 2 keeps the zero byte in the string; without it the value would be the tab
  // alone.
  f.ValIsNull = std::string("\t\0", 2);
  // The stored value is four characters: a, backslash, t, b. It displays the same as a real tab
  // between a and b would, so the text alone can't tell the two apart.
  f.ValObSost = "a\\tb";  // a backslash that already reads as an escape
  EXPECT_EQ(f.SetValuesToTree(1, 14), "\\t\\0");
  ASSERT_TRUE(f.AddControlEdit(14).has_value());
  EXPECT_EQ(f.AddControlEdit(14)->Text, "\\t\\0");

  // Taking the shown text back must not turn the stored backslash and t into a tab. A changed text
  // is different: the escapes typed for attribute 14 below become the two bytes CR and LF.
  f.SetValueFromTree(19, f.AddControlEdit(19)->Text);
  EXPECT_EQ(f.ValObSost, "a\\tb") << "the shown text taken back unchanged keeps the stored bytes";
  f.SetValueFromTree(14, "\\r\\n");
  EXPECT_EQ(f.ValIsNull, "\r\n");
  f.SetValueFromTree(15, "x");
  EXPECT_EQ(f.ValIsEmpty, "x");
}

TEST_F(TDatasetFieldTree, EditorsByNode) {
  using K = TEditControlDescr::TKind;
  TMDODatasetField& f = field(0);
  f.TypeField = tfINT;
  f.VariantValue = vvSNILS;
  const auto type = f.AddControlEdit(3);
  ASSERT_TRUE(type.has_value());
  EXPECT_EQ(type->Kind, K::ecComboBox);
  ASSERT_EQ(type->Items.size(), 6u);
  EXPECT_EQ(type->Items[0].Text, "DATE");
  EXPECT_EQ(type->Items[5].Text, "STRING");
  // ItemIndex counts from 0 and points at the field's current value: 4 for tfINT among six types,
  // and 17, the last of eighteen, for vvSNILS.
  EXPECT_EQ(type->ItemIndex, 4);
  const auto variant = f.AddControlEdit(8);
  ASSERT_EQ(variant->Items.size(), 18u);
  EXPECT_EQ(variant->Items.front().Text, "ETC");
  EXPECT_EQ(variant->ItemIndex, 17);
  EXPECT_EQ(f.AddControlEdit(5)->Kind, K::ecSpinEdit);
  const auto empty = f.AddControlEdit(11);
  EXPECT_EQ(empty->Kind, K::ecSpinEdit);
  // The spin edit stops at 1, though the text setter itself also takes larger numbers as true.
  EXPECT_EQ(empty->MaxValue, 1);
  EXPECT_EQ(f.AddControlEdit(9)->Kind, K::ecEdit);
}

TEST_F(TDatasetFieldTree, MenuCommandsAddFieldsAndAskTheFormToDelete) {
  TMenuItemDescr listMenu, fieldMenu;
  fields().PopUpMenuItems(listMenu, nullptr, nullptr);
  field(1).PopUpMenuItems(fieldMenu, nullptr, nullptr);
  ASSERT_EQ(listMenu.Items.size(), 3u);
  EXPECT_EQ(listMenu.Items[0].Caption, "Добавить поле");
  // Command numbers belong to the object that made the menu: adding a field is 0 in the list's
  // menu and 1 in the field's. An item must go back to the same kind of object.
  EXPECT_EQ(listMenu.Items[0].Command, 0);
  EXPECT_EQ(listMenu.Items[2].Caption, "Удалить все поля");
  EXPECT_EQ(listMenu.Items[2].ImageIndex, 7);
  EXPECT_EQ(fieldMenu.Items[0].Command, 1);
  EXPECT_EQ(fieldMenu.Items[2].Caption, "Удалить поле");
  EXPECT_EQ(fieldMenu.Items[2].ImageIndex, 8);

  // The field's add: FIELD3 on a list of two, announced with code 9.
  TFormNotices n = field(1).DoPopUpMenuCommand(fieldMenu.Items[0]);
  ASSERT_EQ(fields().GetCount(), 3);
  EXPECT_EQ(field(2).Id, "FIELD3");
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0].Message, TFormNotice::kItemAdded);
  EXPECT_EQ(n[0].Obj, &field(2));
  // Param tells the form what kind of object the notice is about: 9 comes with a field's commands
  // and 4 with the list's, for adding and deleting alike.
  EXPECT_EQ(n[0].Param, 9);
  EXPECT_EQ(n[1].Message, TFormNotice::kRepaint);

  // The list's add: an empty Id, the list announced with code 4.
  n = fields().DoPopUpMenuCommand(listMenu.Items[0]);
  EXPECT_EQ(field(3).Id, "");
  EXPECT_EQ(n[0].Obj, &fields());
  EXPECT_EQ(n[0].Param, 4);

  // Deletes are only asked for; the form deletes.
  n = field(0).DoPopUpMenuCommand(fieldMenu.Items[2]);
  EXPECT_EQ(n[0].Message, TFormNotice::kDeleteRequest);
  EXPECT_EQ(n[0].Param, 9);
  n = fields().DoPopUpMenuCommand(listMenu.Items[2]);
  EXPECT_EQ(n[0].Message, TFormNotice::kDeleteRequest);
  EXPECT_EQ(n[0].Param, 4);
  // Two fields from SetUp and two added make 4, so neither delete command removed anything itself.
  EXPECT_EQ(fields().GetCount(), 4);
}

}  // namespace
}  // namespace zavek
