// The in-place editors of an external field in the CFG tree editor: which
// control each node gets and with what, how a committed text is taken back,
// and the synonym editor behind the synonyms' right button.
#include <gtest/gtest.h>

#include <optional>

#include "TestSupport.h"
#include "metadata/model/MDODatasetKO.h"
#include "platform/Cp1251.h"
#include "platform/Seam.h"

namespace zavek {
namespace {

using K = TEditControlDescr::TKind;

struct TKOFieldTree : ::testing::Test {
  void SetUp() override {
    f = ds.Fields().Add();
    f->Id = "INN";
    f->Name = "name";
    f->TypeField = tfREAL;
    f->Width = "12.2";
    f->Dimension = 2;
    f->Maska = "9*";
    f->MaskP1ExtFmt = "{N}";
    f->ValIsNull = "a\\tb";  // a backslash that reads as an escape: shown as it stands
    f->ValIsEmpty = std::string("\t\0", 2);
    f->NoValueNeeded = "x;y\r\n";
    ParseKOFieldSynonyms("D\\;1//S1//D2//S;2", f);
    f->Expression = "MappData(/T/R/INN)";
  }
  // What a test installs; the one before comes back when the test ends.
  std::optional<TScopedInstall<TKOFieldSynonymsEditor>> editor;
  // Every value the nodes show, in node order.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= 12; ++i) out.push_back(f->SetValuesToTree(1, i));
    return out;
  }

  TMDODatasetKO ds{nullptr};
  TMDODatasetKOField* f = nullptr;
};

TEST_F(TKOFieldTree, EachNodeGetsItsEditorFilledWithTheValue) {
  const struct {
    int32_t index;
    K kind;
    std::string text;
  } cases[] = {
      {1, K::ecEdit, "INN"},
      {2, K::ecEdit, "name"},
      {4, K::ecEdit, "12.2"},
      {5, K::ecSpinEdit, "2"},
      {6, K::ecEdit, "9*"},
      {7, K::ecEdit, "{N}"},
      {8, K::ecEdit, "a\\tb"},
      {9, K::ecEdit, "\\t\\0"},
      {10, K::ecEdit, "x\\;y\\r\\n"},
      {11, K::ecButtonedEdit, "D\\;1//S1//D2//S\\;2"},
      {12, K::ecEdit, "MappData(/T/R/INN)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const auto d = f->AddControlEdit(c.index);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Kind, c.kind);
    EXPECT_EQ(d->Text, c.text);
    EXPECT_EQ(d->Text, f->SetValuesToTree(1, c.index));  // the editor starts from what the cell shows
  }
  const auto spin = f->AddControlEdit(5);
  EXPECT_EQ(spin->MinValue, -2);
  EXPECT_EQ(spin->MaxValue, 2147483647);
  EXPECT_TRUE(f->AddControlEdit(11)->RightButtonVisible);

  // The type: a pick-only list of the six codes after the empty item.
  const auto type = f->AddControlEdit(3);
  ASSERT_TRUE(type);
  EXPECT_EQ(type->Kind, K::ecComboBox);
  EXPECT_TRUE(type->DropDownList);
  std::vector<std::string> items;
  for (const auto& item : type->Items) items.push_back(item.Text);
  EXPECT_EQ(items, (std::vector<std::string>{"", "DATE", "TIME", "DATETIME", "REAL", "INT", "STRING"}));
  ASSERT_EQ(type->ItemIndex, 4);
  EXPECT_EQ(type->Items[4].Value, tfREAL);
  f->TypeField = tfNONE;
  EXPECT_EQ(f->AddControlEdit(3)->ItemIndex, -1);

  // The field's own node and indexes past the attributes open no editor.
  for (int32_t index : {0, 13, -1}) EXPECT_FALSE(f->AddControlEdit(index)) << index;
}

TEST_F(TKOFieldTree, CommittingWhatTheEditorShowedChangesNothing) {
  const std::vector<std::string> before = Shown();
  const std::string valIsNull = f->ValIsNull, valIsEmpty = f->ValIsEmpty, noValue = f->NoValueNeeded;
  for (int32_t i = 1; i <= 12; ++i) {
    const auto d = f->AddControlEdit(i);
    const std::string committed = d->Kind == K::ecComboBox ? d->Items[d->ItemIndex].Text : d->Text;
    f->SetValueFromTree(i, committed);
  }
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(f->ValIsNull, valIsNull);  // unescaping would have made a tab of it
  EXPECT_EQ(f->ValIsEmpty, valIsEmpty);
  EXPECT_EQ(f->NoValueNeeded, noValue);
  ASSERT_EQ(f->SynonimArr.size(), 2u);
  EXPECT_EQ(f->SynonimArr[0].DstStr, "D;1");
  EXPECT_EQ(f->SynonimArr[1].SrcStr, "S;2");  // no backslash gained
}

TEST_F(TKOFieldTree, CommittedTextsAreTakenBackPerNode) {
  const struct {
    int32_t index;
    const char* text;
    const char* shown;  // column 1 afterwards
  } cases[] = {
      {1, "KPP", "KPP"},
      {2, "", ""},
      {3, "real", "REAL"},
      {3, "dAtEtImE", "DATETIME"},
      {3, "NUMERIC", "DATETIME"},  // not a type: unchanged
      {3, "", "DATETIME"},         // the list's empty item: unchanged
      {4, "5", "5"},
      {5, "-999", "-999"},
      {5, "2147483647", "2147483647"},
      {8, "\\;", "\\;"},
      {9, "", ""},
      {10, "\\t\\0\\1", "\\t\\0\\1"},
      {11, "X?Z//A?C", "X?Z//A?C"},
      {11, "\\;//S\\;3//T//\\t", "\\;//S\\;3//T//\\t"},
      {11, "", ""},  // an emptied editor removes the synonyms
      {12, "{A}+{B}", "{A}+{B}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " <- " + c.text);
    f->SetValueFromTree(c.index, c.text);
    EXPECT_EQ(f->SetValuesToTree(1, c.index), c.shown);
  }
  EXPECT_EQ(f->TypeField, tfDATETIME);
  EXPECT_EQ(f->ValIsNull, ";");
  EXPECT_EQ(f->NoValueNeeded, std::string("\t\0\1", 3));
  EXPECT_TRUE(f->SynonimArr.empty());
  EXPECT_EQ(f->SynonimArrHB, -1);
  f->SetValueFromTree(11, "\\;//S\\;3//T//\\t");
  ASSERT_EQ(f->SynonimArr.size(), 2u);
  EXPECT_EQ(f->SynonimArr[0].DstStr, ";");
  EXPECT_EQ(f->SynonimArr[0].SrcStr, "S;3");  // both sides unescaped
  EXPECT_EQ(f->SynonimArr[1].SrcStr, "\t");
  EXPECT_EQ(f->SynonimArr[1].SrcLen, 1);
  EXPECT_EQ(f->Width, "5");
  EXPECT_EQ(f->WidthRec.m, 0);  // the width is taken as text; Prep reads it
  EXPECT_EQ(f->MappingXML, "");  // so is the value function
}

TEST_F(TKOFieldTree, ANumberThatDoesNotParseKeepsTheScale) {
  for (const char* text : {"2,5", "", "abc", "99999999999"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ErrorOf([&] { f->SetValueFromTree(5, text); }),
              "'" + std::string(text) + "' is not a valid integer value");
    EXPECT_EQ(f->Dimension, 2);
  }
}

TEST_F(TKOFieldTree, TheSynonymsButtonRunsTheSynonymEditor) {
  const auto d = f->AddControlEdit(11);
  ASSERT_TRUE(d && d->OnRightButton);
  const TEditControlDescr::TCellRect cell{10, 20, 110, 38};
  EXPECT_EQ(ErrorOf([&] { d->OnRightButton(cell); }), "Редактор синонимов значения поля не подключен.");
  EXPECT_EQ(f->SynonimArr.size(), 2u);

  std::string answer;
  TMDODatasetKOField* asked = nullptr;
  int32_t left = 0;
  editor.emplace(&SetKOFieldSynonymsEditor,
                 [&](TMDODatasetKOField& field, const TEditControlDescr::TCellRect& r) {
                   asked = &field;
                   left = r.Left;
                   return answer;
                 });
  answer = "CD*//AB*//X//\\;";  // OK with a new text
  EXPECT_EQ(d->OnRightButton(cell), "CD*//AB*//X//\\;");
  EXPECT_EQ(asked, f);
  EXPECT_EQ(left, 10);
  ASSERT_EQ(f->SynonimArr.size(), 2u);
  EXPECT_EQ(f->SynonimArr[0].SrcStr, "AB*");

  answer = KOFieldSynonymsToStr(f->SynonimArr);  // Cancel gives the text back unchanged
  EXPECT_EQ(d->OnRightButton(cell), answer);
  EXPECT_EQ(f->SynonimArr.size(), 2u);

  answer = "";  // every pair deleted in the editor
  EXPECT_EQ(d->OnRightButton(cell), "");
  EXPECT_TRUE(f->SynonimArr.empty());
  EXPECT_EQ(f->SynonimArrHB, -1);
}

}  // namespace
}  // namespace zavek
