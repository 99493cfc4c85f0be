// The synonym editor of an external field and the calculation order of an
// instance's variables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedDialogs.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "platform/Exception.h"
#include "project/VarList.h"
#include "ui/presenters/designer/SynonymEdit.h"
#include "ui/presenters/designer/VarsCalcOrder.h"

namespace zavek {
namespace {

TEST(SynonymEdit, TheGridGivesTheAttributeTextEscaped) {
  struct Case {
    const char* field;  // the field's synonyms as the editor opens
    std::vector<std::array<const char*, 2>> grid;
    const char* text;
  };
  const Case cases[] = {
      {"", {{"", ""}}, "//"},  // a field without synonyms, Down, an empty row
      {"", {{"R1", "S1"}, {"R2", "S2"}}, "R1//S1//R2//S2"},
      // A "/" in a value shows escaped and never forms the separator.
      {"a\\/b//c", {}, "a\\/b//c"},
      {"D1//S1", {}, "D1//S1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TMDODatasetKOField field(nullptr);
    ParseKOFieldSynonyms(c.field, &field);
    TSynonymEditPresenter editor(field);
    if (!c.grid.empty()) {
      EXPECT_EQ(editor.PairCount(), 0);
      for (size_t i = 0; i < c.grid.size(); ++i) {
        ASSERT_TRUE(editor.KeyDown(static_cast<int>(i) - 1));
        editor.SetCell(static_cast<int>(i), 0, c.grid[i][0]);
        editor.SetCell(static_cast<int>(i), 1, c.grid[i][1]);
      }
    }
    EXPECT_EQ(editor.AttributeText(), c.text);
    EXPECT_EQ(editor.Result(true), c.text);
    EXPECT_EQ(editor.Result(false), c.field);  // the text the field had
  }
  TMDODatasetKOField field(nullptr);
  ParseKOFieldSynonyms("a\\/b//c", &field);
  EXPECT_EQ(TSynonymEditPresenter(field).Cell(0, 0), "a\\/b");
}

TEST(SynonymEdit, GridKeysKeepTheLastPairRow) {
  TMDODatasetKOField field(nullptr);
  ParseKOFieldSynonyms("A//1//B//2", &field);
  TSynonymEditPresenter editor(field);
  ASSERT_EQ(editor.PairCount(), 2);
  EXPECT_EQ(editor.Cell(1, 0), "B");
  EXPECT_EQ(editor.Cell(1, 1), "2");
  EXPECT_FALSE(editor.KeyDown(0));  // not the last row
  editor.InsertRow(1);
  EXPECT_EQ(editor.AttributeText(), "A//1//////B//2");
  EXPECT_TRUE(editor.DeleteRow(0));
  EXPECT_TRUE(editor.DeleteRow(0));
  EXPECT_FALSE(editor.DeleteRow(0));  // one pair row left stays
  EXPECT_EQ(editor.AttributeText(), "B//2");
}

TEST(SynonymEdit, TheCheckParsesIntoTheFieldAndSaysSo) {
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Ошибок не обнаружено.", mrOk);
  TMDODatasetKOField field(nullptr);
  TSynonymEditPresenter editor(field);
  editor.KeyDown(-1);
  editor.SetCell(0, 0, "Да");
  editor.SetCell(0, 1, "1");
  editor.Check();
  ASSERT_EQ(field.SynonimArr.size(), 1u);
  EXPECT_EQ(field.SynonimArr[0].DstStr, "\xC4\xE0");  // 8-bit, as the data is
  EXPECT_EQ(editor.Result(false), "");                // cancel still gives the opening text
}

// The variables' names in collection order.
std::string Order(const TMDCollectVars& vars) {
  std::string s;
  for (int i = 0; i < vars.Count(); ++i) s += vars.GetItemVar(i)->MDName();
  return s;
}

TEST(VarsCalcOrder, ADroppedVariableMovesInTheCollectionAtOnce) {
  struct Case {
    int dragged, target;
    const char* order;
  };
  const Case cases[] = {
      {2, 0, "CABDE"},  // the 3rd of 5 on the 1st comes first
      {0, 3, "BCADE"},  // the 1st on the 4th ends third
      {4, 4, "ABCDE"},
      {1, 9, "ABCDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    TMDCollectVars vars;
    for (const char* n : {"A", "B", "C", "D", "E"}) vars.AddNewVar(n);
    TVarsCalcOrderPresenter order(&vars);
    order.Drop(c.dragged, c.target);
    EXPECT_EQ(Order(vars), c.order);
    EXPECT_EQ(order.Text(1, TVarsCalcOrderPresenter::colNum), "1");
  }
  TMDCollectVars vars;
  vars.AddNewVar("V_SUM");
  EXPECT_EQ(TVarsCalcOrderPresenter(&vars).DragText(0), "1. V_SUM");
  try {
    TVarsCalcOrderPresenter none(nullptr);
    FAIL() << "a list without variables was made";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Не определены входные параметры ShowVarsCalcOrder(CurrCollectVars: TMDCollectVars)");
  }
}

}  // namespace
}  // namespace zavek
