// The operation designer's constants, variables and rules tabs over the
// shared designer lists: this designer's column maps, filling writes
// nothing, a changed row is written back by its list's rules (a new
// dictionary empties its fields and sets its date columns, a rule keeps its
// message code), the box flips a rule, the text editor's write-back table,
// additions and deletions, a strict order by the shown texts, and header
// clicks that sort the shown rows, never the operation's collections.
#include <gtest/gtest.h>

#include "ui/presenters/operation/OperationFixtures.h"
#include "ScriptedDialogs.h"
#include "platform/DialogPresenter.h"
#include "project/ConstList.h"
#include "project/RuleList.h"
#include "project/VarList.h"
#include "project/ProjectTestSupport.h"
#include "ui/presenters/operation/OperationTabs.h"

namespace zavek {
namespace {

using enum TDesignerColumnId;
using test::TScriptedDialogs;

struct TTabsProject : test::TOperationProject {
  TTabsProject() {
    Op = &Operation({&Loaded("D", {"A"}), &External("K1", {"A"})});
    // The values are picked so that text order and number order disagree: "10" comes before "9" as
    // text because '1' is less than '9'.
    Op->CollectConsts().AddNewConst("C1")->Value = "10";
    Op->CollectConsts().AddNewConst("C2")->Value = "9";
    TMDVar* lib = Op->CollectVars().AddNewVar("V_LIB");
    lib->SetVarType(trByLibrary);
    lib->IdSprav = vsGLMX;
    lib->IdFieldSprCmp = "SIGN";
    lib->IdFieldSprVal = "CODEOB1";
    // With the library variable above, there is one variable of each kind, so each of the three
    // variable tabs gets exactly one row.
    Op->CollectVars().AddNewVar("V_EXPR")->SetVarType(trByExpression);
    Op->CollectVars().AddNewVar("V_MASK")->SetVarType(trByMask);
    // R1 is added before R0, so the collection order is the reverse of the order by identifier and
    // a sort by identifier is visible.
    TMDRule* r = Op->CollectRules().AddNewRule("R1");
    r->CodeError = 120;
    r->Pravilo = "A>0";
    Op->CollectRules().AddNewRule("R0")->CodeError = 9;
    // The lists are filled last, when the operation has its objects.
    tabs.Show(*Op);
  }
  TMDDSLink* Op;
  TOperationTabs tabs;
};

// A row key is the row index plus one: row 0 has key 1. Text, Editor, SetText and SetCheck take
// this key, while CellText and SetCell take the plain index.
TRowKey TabRowKey(int Row) { return static_cast<TRowKey>(Row) + 1; }

// Titles are collected by the column's shown place, so the comparison checks the order of the
// columns as well as their names.
std::vector<std::string> ShownCaptions(const TDesignerList& List) {
  std::vector<std::string> c;
  for (int i = 0; i < List.ColumnCount(); ++i) c.push_back(List.Column(i).Title);
  return c;
}

TEST(OperationTabs, EachListShowsThisDesignersColumnsAndItsKindOfRows) {
  TTabsProject p;
  struct TCase {
    TTabList List;
    int Rows;
    std::vector<std::string> Captions;
  };
  const TCase cases[] = {
      {TTabList::tlConsts, 2, {"Идентификатор", "Тип", "Значение"}},
      {TTabList::tlVarExpression, 1, {"Идентификатор", "Вычисляемое выражение", "Код сообщения"}},
      {TTabList::tlVarMask, 1,
       {"Идентификатор", "Идентификатор поля набора данных", "Маска выделения значения", "Код сообщения"}},
      {TTabList::tlVarLibrary, 1,
       {"Переменной", "Справочника", "Код сообщения", "Параметр с составным значением", "Для поиска значения",
        "Для определения актуальности значения", "Для поиска значения", "Для получения значения переменной"}},
      {TTabList::tlRules, 2,
       {"Идентификатор", "Описание правила", "Вычисляемое выражение", "Код сообщения",
        "Признак для результата «истина»", "Признак для результата «ложь»"}},
  };
  // The rows of one operation are split among the variable tabs by kind, so the count also proves
  // that no variable shows up in a tab of another kind.
  for (const TCase& c : cases) {
    const TDesignerList& l = p.tabs.List(c.List);
    EXPECT_EQ(l.FlatCount(), c.Rows) << l.Map().Name;
    EXPECT_EQ(ShownCaptions(l), c.Captions) << l.Map().Name;
  }
  const TDesignerList& lib = p.tabs.List(TTabList::tlVarLibrary);
  EXPECT_EQ(lib.Bands().front().Title, "Идентификатор ") << "the band keeps its trailing blank";
}

TEST(OperationTabs, FillingWritesNothingAndEveryCodeIsShownNotEdited) {
  TTabsProject p;
  TTestProject before;
  // The copy is made after the fixture has already shown the operation, so the comparison measures
  // what one more filling does to the project.
  before.Assign(&p.Project);
  p.tabs.Show(*p.Op);
  EXPECT_TRUE(before.Equals(&p.Project));
  for (TTabList l : {TTabList::tlVarExpression, TTabList::tlVarMask, TTabList::tlVarLibrary, TTabList::tlRules}) {
    TDesignerList& list = p.tabs.List(l);
    const TDesignerColumnId code = l == TTabList::tlRules ? RuleCode : VarCode;
    // The column's id is turned into its shown place, and a negative place stops the test before
    // it is used as an index.
    const int column = list.ShownColumn(code);
    ASSERT_GE(column, 0) << list.Map().Name;
    EXPECT_EQ(list.Text(TabRowKey(0), column), "Пусто") << list.Map().Name;
    EXPECT_FALSE(list.Editor(TabRowKey(0), column)) << list.Map().Name;
    EXPECT_FALSE(list.SetText(TabRowKey(0), column, "7")) << list.Map().Name;
  }
  // The stored code is still 120, although its cell shows "Пусто" and the text "7" was offered to
  // it.
  EXPECT_EQ(p.Op->CollectRules().GetRule(0)->CodeError, 120);
}

TEST(OperationTabs, ANewDictionaryEmptiesItsFieldsAndSetsItsDateColumns) {
  TTabsProject p;
  TDesignerList& lib = p.tabs.List(TTabList::tlVarLibrary);
  // This is the variable itself, not a copy, so the changes made through the list's cells are read
  // from it directly.
  const auto& v = *lib.ObjectAs<TMDVar>(0);
  // Choosing the dictionary that is already set is no change, so SIGN must survive. The next
  // choice, F202_R, is a real change.
  lib.SetCell(0, VarSprav, "GLMX");
  EXPECT_EQ(v.IdFieldSprCmp, "SIGN") << "the same dictionary keeps its fields";
  EXPECT_EQ(lib.DirectoryFields(0, true), (std::vector<std::string>{"SIGN", "CODEOB1", "D_BEG", "D_END"}));
  lib.SetCell(0, VarSprav, "F202_R");
  EXPECT_EQ(v.IdSprav, vsF202R);
  // SIGN and CODEOB1 were chosen from the fields of the former dictionary, so they must not stay
  // behind under the new one.
  EXPECT_EQ(v.IdFieldSprCmp, "");
  EXPECT_EQ(v.IdFieldSprVal, "");
  EXPECT_EQ(v.IdFieldSprDBeg(), "DATE_IN");
  EXPECT_EQ(v.IdFieldSprDEnd(), "DATE_OUT");
  EXPECT_EQ(lib.CellText(0, VarFieldSprCmp), "");
}

TEST(OperationTabs, ARuleKeepsItsCodeItsBoxFlipsItAndItIsItsOwnTarget) {
  TTabsProject p;
  TDesignerList& rules = p.tabs.List(TTabList::tlRules);
  int edits = 0;
  // The counter rises once for the changed description and once for the flipped box, which gives
  // the 2 expected below.
  p.tabs.OnEdit = [&] { ++edits; };
  auto& rule = *rules.ObjectAs<TMDRule>(0);
  EXPECT_TRUE(rules.SetCell(0, RuleDescription, "Сумма больше нуля"));
  EXPECT_EQ(rule.Description, "Сумма больше нуля");
  EXPECT_EQ(rule.CodeError, 120);
  // The state is read first, so the test holds whichever state a new rule starts in.
  const bool was = rule.IsActive();
  EXPECT_TRUE(rules.SetCheck(TabRowKey(0), rules.ShownColumn(RuleId), !was));
  EXPECT_EQ(rule.IsActive(), !was);
  EXPECT_EQ(edits, 2);
  // The targets start with an empty entry and STOP, followed by the rules in collection order. R1,
  // the rule of row 0, is among them.
  EXPECT_EQ(rules.RuleTargets(), (std::vector<std::string>{"", "STOP", "R1", "R0"}));
}

TEST(OperationTabs, AdditionsAreNamedAndDeletionsAsk) {
  TTabsProject p;
  TScriptedDialogs dialogs;
  // Add returns the row of the new object, and the checks below use it to read the generated name.
  const int row = p.tabs.Add(TTabList::tlVarMask);
  EXPECT_EQ(p.tabs.List(TTabList::tlVarMask).CellText(row, VarId), "$VAR_001");
  EXPECT_EQ(p.tabs.List(TTabList::tlVarMask).ObjectAs<TMDVar>(row)->CodeError, -1);
  EXPECT_EQ(p.tabs.List(TTabList::tlRules).CellText(p.tabs.Add(TTabList::tlRules), RuleId), "RL_001");
  EXPECT_EQ(p.tabs.List(TTabList::tlConsts).CellText(p.tabs.Add(TTabList::tlConsts), ConstId), "$CNST_001");
  // "Нет" leaves R1 in place, so the same row can be asked about again and then deleted on "Да".
  dialogs.Expect("Вы уверены, что хотите удалить \"R1\"?", mrNo);
  EXPECT_FALSE(p.tabs.Delete(TTabList::tlRules, 0));
  dialogs.Expect("Вы уверены, что хотите удалить \"R1\"?", mrYes);
  EXPECT_TRUE(p.tabs.Delete(TTabList::tlRules, 0));
  // Three rules, R1, R0 and the added RL_001, less the deleted R1.
  EXPECT_EQ(p.Op->CollectRules().Count(), 2);
  // Row 5 does not exist: the call gives false before it asks, and no answer is scripted for it.
  EXPECT_FALSE(p.tabs.Delete(TTabList::tlRules, 5)) << "no row, no question";
}

TEST(OperationTabs, TheTextEditorWritesOnlyTheColumnsOfItsTable) {
  struct TCase {
    TTabList List;
    TDesignerColumnId Column;
    bool Takes;
  };
  const TCase cases[] = {
      {TTabList::tlConsts, ConstId, true},          {TTabList::tlConsts, ConstValue, true},
      {TTabList::tlConsts, ConstType, false},       {TTabList::tlRules, RuleId, true},
      {TTabList::tlRules, RuleDescription, true},   {TTabList::tlRules, RulePravilo, true},
      {TTabList::tlRules, RuleActionTrue, false},   {TTabList::tlRules, RuleCode, false},
      {TTabList::tlVarExpression, VarId, true},     {TTabList::tlVarExpression, VarPravilo, true},
      {TTabList::tlVarMask, VarFieldDatCmp, true},  {TTabList::tlVarMask, VarPravilo, true},
      {TTabList::tlVarMask, VarCode, false},        {TTabList::tlVarLibrary, VarFieldDatCmp, true},
      {TTabList::tlVarLibrary, VarFieldDatDate, true}, {TTabList::tlVarLibrary, VarId, true},
      {TTabList::tlVarLibrary, VarFieldSprVal, false},
  };
  for (const TCase& c : cases) {
    // A new project for each case keeps a text written by one case from showing up in the next.
    TTabsProject p;
    TDesignerList& l = p.tabs.List(c.List);
    // The confirmation names a list and a column but no row; the text goes to the focused row, so
    // the focus has to be set first.
    l.SetFocused(0);
    const std::string before = l.CellText(0, c.Column);
    const std::string text = c.Column == ConstType ? "Строка символов" : "NEW_TEXT";
    // The second argument tells whether the cell is still being edited. With false the text is
    // dropped even for a column the table allows; the same call with true then writes it or
    // refuses it.
    EXPECT_FALSE(p.tabs.TextEditorConfirmed(c.List, false, c.Column, text)) << l.Map().Name;
    EXPECT_EQ(l.CellText(0, c.Column), before) << "after the edit ended nothing is written";
    EXPECT_EQ(p.tabs.TextEditorConfirmed(c.List, true, c.Column, text), c.Takes) << l.Map().Name;
    EXPECT_EQ(l.CellText(0, c.Column), c.Takes ? text : before) << l.Map().Name << " " << static_cast<int>(c.Column);
  }
}

TEST(OperationTabs, AnIdentifierFromTheTextEditorGoesThroughTheNameSetter) {
  TTabsProject p;
  TDesignerList& rules = p.tabs.List(TTabList::tlRules);
  // Row 1 holds R0, so giving it the name R1 would collide with the rule of row 0.
  rules.SetFocused(1);
  EXPECT_TRUE(p.tabs.TextEditorConfirmed(TTabList::tlRules, true, RuleId, "R1"));
  // The replacement name is left open: it must differ from R1, and the cell must show whatever was
  // stored.
  EXPECT_NE(p.Op->CollectRules().GetRule(1)->MDName(), "R1") << "two rules of one name cannot be told apart";
  EXPECT_EQ(rules.CellText(1, RuleId), p.Op->CollectRules().GetRule(1)->MDName()) << "the cell shows the stored name";
}

TEST(OperationTabs, SortingIsAStrictOrderByTheShownText) {
  TTabsProject p;
  // One more rule and one more constant bring these lists to three rows, so the check of three
  // rows in a chain has three different rows to work on. The library list has one row and gets the
  // check of a row against itself.
  p.tabs.Add(TTabList::tlRules);
  p.tabs.Add(TTabList::tlConsts);
  for (TTabList list : {TTabList::tlConsts, TTabList::tlVarLibrary, TTabList::tlRules}) {
    const TDesignerList& l = p.tabs.List(list);
    const int n = l.FlatCount();
    for (const TDesignerColumn& column : l.Map().Columns)
      for (bool descending : {false, true})
        for (int a = 0; a < n; ++a) {
          EXPECT_EQ(p.tabs.Compare(list, a, a, column.Id, descending), 0);
          for (int b = 0; b < n; ++b) {
            // Equal indices were handled just above. Two different rows must not compare as 0 even
            // when their texts are equal, since their place decides between them.
            if (a == b) continue;
            const int ab = p.tabs.Compare(list, a, b, column.Id, descending);
            EXPECT_NE(ab, 0);
            // The two results must be exact negatives, not just of opposite sign: if a against b
            // gives -1, b against a has to give 1.
            EXPECT_EQ(ab, -p.tabs.Compare(list, b, a, column.Id, descending));
            for (int c = 0; c < n; ++c) {
              // If a goes before b and b before c, a must go before c. A sort whose comparison
              // breaks this has no defined order.
              if (ab < 0 && p.tabs.Compare(list, b, c, column.Id, descending) < 0) {
                EXPECT_LT(p.tabs.Compare(list, a, c, column.Id, descending), 0);
              }
            }
          }
        }
  }
  // A negative result puts the first row named before the second: row 1 is R0 and row 0 is R1.
  EXPECT_LT(p.tabs.Compare(TTabList::tlRules, 1, 0, RuleId, false), 0) << "R0 before R1";
  EXPECT_LT(p.tabs.Compare(TTabList::tlRules, 0, 1, RuleCode, false), 0)
      << "codes 120 and 9 both show \"Пусто\": the order is their place, not their number";
  EXPECT_LT(p.tabs.Compare(TTabList::tlConsts, 0, 1, ConstValue, false), 0) << "\"10\" before \"9\" as texts";
}

// Reads the identifiers from top to bottom as shown, so after a header click it gives the sorted
// order and not the order of the collection.
std::vector<std::string> ShownNames(const TDesignerList& List, TDesignerColumnId Id) {
  std::vector<std::string> names;
  for (int r = 0; r < List.FlatCount(); ++r) names.push_back(List.CellText(r, Id));
  return names;
}

TEST(OperationTabs, AHeaderClickSortsTheShownRowsAndASecondTurnsThem) {
  TTabsProject p;
  // C3 has the same value as C1, which makes a tie. It is added straight to the collection, so the
  // tabs have to be shown again to get its row.
  p.Op->CollectConsts().AddNewConst("C3")->Value = "10";
  p.tabs.Show(*p.Op);
  struct TCase {
    TTabList List;
    TDesignerColumnId Column;
    std::vector<std::string> Names;  // the identifiers after the click
    const char* Why;
  };
  // The cases share one project and build on each other, so their order matters. The first click
  // on the value column gives 10, 10, 9, that is C1, C3, C2. The second gives 9, 10, 10, with C1
  // still ahead of C3; a plain reversal would give C2, C3, C1.
  const TCase cases[] = {
      {TTabList::tlConsts, ConstValue, {"C1", "C3", "C2"}, "\"10\" before \"9\" as texts; equal values keep their order"},
      {TTabList::tlConsts, ConstValue, {"C2", "C1", "C3"}, "descending turns the values, not the equal ones"},
      {TTabList::tlConsts, ConstId, {"C1", "C2", "C3"}, "another column sorts ascending again"},
      {TTabList::tlRules, RuleId, {"R0", "R1"}, "by the identifier"},
      {TTabList::tlRules, RuleId, {"R1", "R0"}, "the second click turns them"},
      {TTabList::tlRules, RuleCode, {"R1", "R0"},
       "codes 120 and 9 both show \"Пусто\": by the text they are equal, the order stays"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    TDesignerList& l = p.tabs.List(c.List);
    // Rows are told apart by their identifier whichever column was clicked, and rules keep theirs
    // under another column id than constants.
    const TDesignerColumnId id = c.List == TTabList::tlRules ? RuleId : ConstId;
    ASSERT_TRUE(l.HeaderClick(l.ShownColumn(c.Column)));
    EXPECT_EQ(ShownNames(l, id), c.Names);
  }
  // After the clicks the rules were shown in both orders, yet the first rule of the collection is
  // still R1.
  EXPECT_EQ(p.Op->CollectRules().GetRule(0)->MDName(), "R1") << "the collection keeps its order";
  EXPECT_EQ(p.Op->CollectConsts().GetConst(0)->MDName(), "C1");
}

TEST(OperationTabs, TheDictionaryListKeepsItsOrderOnAnyColumn) {
  TTabsProject p;
  // V_A stands after V_LIB but sorts before it by name, so a sort by identifier would swap the two
  // and be noticed.
  p.Op->CollectVars().AddNewVar("V_A")->SetVarType(trByLibrary);
  p.tabs.Show(*p.Op);
  TDesignerList& l = p.tabs.List(TTabList::tlVarLibrary);
  for (int column = 0; column < l.ColumnCount(); ++column)
    for (int click = 0; click < 2; ++click) {
      // Two clicks on a column cover both directions; the order has to hold after each of them.
      l.HeaderClick(column);
      EXPECT_EQ(ShownNames(l, VarId), (std::vector<std::string>{"V_LIB", "V_A"})) << column;
    }
}

TEST(OperationTabs, RowCommandsAfterASortHitTheObjectShown) {
  TTabsProject p;
  TScriptedDialogs dialogs;
  TDesignerList& rules = p.tabs.List(TTabList::tlRules);
  // The focus is on R1 while the rows are R1, R0. The sort turns them into R0, R1, so the focus
  // has to move from row 0 to row 1.
  rules.SetFocused(0);  // R1
  ASSERT_TRUE(rules.HeaderClick(rules.ShownColumn(RuleId)));
  EXPECT_EQ(rules.Focused(), 1) << "the focus follows its rule";
  EXPECT_EQ(rules.ObjectAs<TMDRule>(0)->MDName(), "R0");
  // The way back from an object to its row follows the sort too: the first rule of the collection
  // is now in shown row 1.
  EXPECT_EQ(rules.RowOf(p.Op->CollectRules().GetRule(0)), 1);
  EXPECT_FALSE(CanMoveRow(rules, 0, 1)) << "a sorted list moves nothing";
  // The refused move and the refused drop must leave the collection untouched, which the check of
  // its first rule below confirms.
  EXPECT_FALSE(MoveRow(rules, 0, 1));
  EXPECT_FALSE(DropRow(rules, 1, 0));
  EXPECT_EQ(p.Op->CollectRules().GetRule(0)->MDName(), "R1");

  // Shown row 0 is now R0, whose index in the collection is 1. A write that used the row number as
  // an index would change R1.
  rules.SetFocused(0);
  EXPECT_TRUE(p.tabs.TextEditorConfirmed(TTabList::tlRules, true, RuleDescription, "first"));
  EXPECT_EQ(p.Op->CollectRules().GetRule(1)->Description, "first") << "the shown row's rule took the text";

  const int added = p.tabs.Add(TTabList::tlRules);
  EXPECT_EQ(added, 2) << "a new rule goes last, with its editor open";
  EXPECT_EQ(rules.CellText(added, RuleId), "RL_001");

  // Again the shown row and the index differ: the question must name R0 and the deletion must take
  // the second rule of the collection, leaving R1 and RL_001.
  dialogs.Expect("Вы уверены, что хотите удалить \"R0\"?", mrYes);
  EXPECT_TRUE(p.tabs.Delete(TTabList::tlRules, 0));
  ASSERT_EQ(p.Op->CollectRules().Count(), 2);
  EXPECT_EQ(p.Op->CollectRules().GetRule(0)->MDName(), "R1");
  EXPECT_EQ(ShownNames(rules, RuleId), (std::vector<std::string>{"R1", "RL_001"}));

  // The operation shown anew keeps the sort: the rows come sorted.
  p.Op->CollectRules().AddNewRule("R00");
  // R00 was added at the end of the collection but sorts before R1, so it can come first only if
  // the new filling applies the kept sort.
  p.tabs.Show(*p.Op);
  EXPECT_EQ(rules.SortColumn(), rules.ShownColumn(RuleId));
  EXPECT_EQ(ShownNames(rules, RuleId), (std::vector<std::string>{"R00", "R1", "RL_001"}));
}

}  // namespace
}  // namespace zavek
