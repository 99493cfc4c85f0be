// The lists the designers share, run over the loaded designer's column maps
// and over maps of another shape (a code column more, or none), as the
// external data-set and operation designers use them.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptedDialogs.h"
#include "platform/Exception.h"
#include "project/InstanceList.h"
#include "project/ModelFiles.h"
#include "ui/presenters/designer/DesignerLists.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;
using enum TDesignerColumnId;

// One instance with its own collections, and the lists of the instances
// page over them.
struct TListsFixture {
  // A constructor body runs after the members are built, so the classes are registered before any
  // test shows or fills a list, but not yet while inst itself is constructed.
  TListsFixture() { RegisterProjectClasses(); }
  TMDItemInstance inst;
  // Has to stay above the lists, which are handed its address: members are built in declaration
  // order and destroyed in reverse, so the codes outlive them.
  TDesignerMessageCodes codes;
  // lib, expr and mask are three views of one variable collection, split by the variable's kind,
  // so an item added through one of them takes up a name for all three.
  TDesignerList lib{VarLibraryColumns(), &codes};
  TDesignerList expr{VarExpressionColumns(), &codes};
  TDesignerList mask{VarMaskColumns(), &codes};
  TDesignerList rules{RuleColumns(), &codes};
  TDesignerList consts{ConstColumns(), &codes};
  TDesignerList errors{ErrorColumns(), &codes};
  // Binds each list to its collection in inst. The append functions for variables, rules and
  // constants throw until this has run, so a test calls it before its first command.
  void ShowAll() {
    ShowInstanceVars(&inst.CollectVars(), lib, expr, mask);
    ShowInstanceRules(&inst.CollectRules(), rules);
    ShowInstanceConsts(&inst.CollectConsts(), consts);
    ShowInstanceErrors(&inst.CollectErrors(), errors);
  }
};

// Reads one column from the top row to the bottom, so a test can compare names and order in a
// single assertion. The column is found by id, which makes the result independent of its position;
// a list without rows gives an empty vector.
std::vector<std::string> ColumnTexts(const TDesignerList& l, TDesignerColumnId id) {
  std::vector<std::string> texts;
  for (int r = 0; r < l.FlatCount(); ++r) texts.push_back(l.CellText(r, id));
  return texts;
}

TEST(DesignerLists, NewItemsAreNamedFromTheirFirstFreeNumber) {
  TListsFixture fx;
  fx.ShowAll();
  // The number is searched in the shared collection, not in the list: expr takes 001, so the first
  // row of lib already gets 002.
  EXPECT_EQ(AppendVar(fx.expr).MDName(), "$VAR_001");
  EXPECT_EQ(AppendVar(fx.lib).MDName(), "$VAR_002");  // one collection for all three lists
  EXPECT_EQ(fx.lib.CellText(0, VarSprav), "GLMX");
  EXPECT_EQ(fx.lib.CellText(0, VarCode), "Пусто");
  // After an append the list names the cell to edit next. For a variable it is the identifier; a
  // new constant reports -1 further down, meaning no column.
  EXPECT_EQ(fx.lib.EditColumn(), fx.lib.ShownColumn(VarId));

  TMDRule& r = AppendRule(fx.rules);
  EXPECT_EQ(r.MDName(), "RL_001");
  EXPECT_EQ(r.CodeError, -1);
  // Two ways of addressing meet here. CellText and SetCell count rows from 0 and take a column id,
  // while Check, Editor, SetText and SetCheck have the first item at row 1 and take a shown column
  // position. Mixing them up hits the neighbouring row.
  EXPECT_EQ(fx.rules.Check(1, fx.rules.ShownColumn(RuleId)), ccUnchecked);
  EXPECT_EQ(AppendRule(fx.rules).MDName(), "RL_002");
  // A renamed rule whose name another rule has gets a unique one.
  EXPECT_TRUE(fx.rules.SetCell(1, RuleId, "RL_001"));
  EXPECT_EQ(fx.rules.CellText(1, RuleId), "RL_002");  // counted on from the clashing one, itself passed over

  TMDConst& c = AppendConst(fx.consts);
  EXPECT_EQ(c.MDName(), "$CNST_001");
  EXPECT_EQ(c.TypeConst, tcDATE);
  EXPECT_EQ(fx.consts.CellText(0, ConstNumber), "0");
  EXPECT_EQ(fx.consts.CellText(0, ConstType), "Дата");
  EXPECT_EQ(fx.consts.EditColumn(), -1);
}

TEST(DesignerLists, MessagesTakeTheFirstFreeCodeFrom10001) {
  struct TCase {
    std::vector<int32_t> taken;
    int32_t expected;
  };
  // The third case has a gap: with 10001 and 10003 taken, the result is 10002 and not 10004. In
  // the last one 9000 lies below the start of the range and does not shift it.
  const TCase cases[] = {{{}, 10001}, {{10001, 10002}, 10003}, {{10001, 10003}, 10002}, {{9000}, 10001}};
  for (const TCase& c : cases) {
    TListsFixture fx;
    for (int32_t code : c.taken) fx.inst.CollectErrors().AddNewErrorIncreaseCode(code);
    fx.ShowAll();
    EXPECT_EQ(AppendError(fx.errors).CodeError, c.expected) << "taken " << c.taken.size();
    // The new message goes to the end of the list and gets the focus, whichever code it was given.
    EXPECT_EQ(fx.errors.Focused(), fx.errors.FlatCount() - 1);
  }
}

TEST(DesignerLists, CodeCellsOfferTheMessagesAndReadBackTheirCodes) {
  TListsFixture fx;
  TMDError* e = fx.inst.CollectErrors().AddNewErrorIncreaseCode(10001);
  e->Description = "Нет даты";
  // Called once the description is set, because the text joins both parts: code, " - ",
  // description. "Пусто" leads the list and stands for having no code.
  fx.codes.Rebuild(&fx.inst.CollectErrors());
  EXPECT_EQ(fx.codes.Texts(), (std::vector<std::string>{"Пусто", "10001 - Нет даты"}));
  EXPECT_EQ(fx.codes.CodeText(10001), "10001 - Нет даты");
  EXPECT_EQ(fx.codes.CodeText(42), "Пусто");  // a code no message has
  fx.ShowAll();
  TMDRule& r = AppendRule(fx.rules);
  const int code = fx.rules.ShownColumn(RuleCode);
  auto editor = fx.rules.Editor(1, code);
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->Items.size(), 2u);
  EXPECT_EQ(editor->Items[0].Text, "Пусто");
  // The new rule holds -1, which no message has, so the editor opens on the leading "Пусто".
  EXPECT_EQ(editor->ItemIndex, 0);
  // The cell takes the whole text of the drop-down item and stores only the number from it.
  // "Пусто" goes back to -1, so both directions of the mapping are covered.
  EXPECT_TRUE(fx.rules.SetText(1, code, "10001 - Нет даты"));
  EXPECT_EQ(r.CodeError, 10001);
  EXPECT_EQ(fx.rules.Text(1, code), "10001 - Нет даты");
  EXPECT_TRUE(fx.rules.SetText(1, code, "Пусто"));
  EXPECT_EQ(r.CodeError, -1);
}

// The external designer's variable lists carry a code column the loaded
// designer's index lists lack; the same functions serve both.
TEST(DesignerLists, TheSameRoutinesRunOverMapsWithAndWithoutACodeColumn) {
  struct TCase {
    const char* name;
    TDesignerColumnMap map;
    bool hasCode;
  };
  TDesignerColumnMap external = VarMaskColumns(true);
  // With the order reversed, a routine that relied on a fixed column position would read or write
  // the wrong cell. The checks below therefore address cells by id.
  std::reverse(external.Columns.begin(), external.Columns.end());  // another order of columns
  const TCase cases[] = {{"loaded index list", VarMaskColumns(false), false},
                         {"external list", external, true},
                         {"loaded instances list", VarMaskColumns(true), true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TListsFixture fx;
    TDesignerList list{c.map, &fx.codes};
    // The list under test stands in the place of the mask list, which is why the variables
    // appended to it get the type trByMask. fx.mask is left without a collection here.
    ShowInstanceVars(&fx.inst.CollectVars(), fx.lib, fx.expr, list);
    TMDVar& a = AppendVar(list);
    TMDVar& b = AppendVar(list);
    EXPECT_EQ(a.VarType(), trByMask);
    EXPECT_EQ(list.FlatCount(), 2);
    EXPECT_EQ(fx.expr.FlatCount(), 0);  // the other lists saw nothing

    // Without a code column SetCell returns false and the variable keeps -1. With one, 10001 is
    // stored although the instance has no such message, so the number comes from the typed text
    // itself.
    EXPECT_EQ(list.SetCell(0, VarCode, "10001 - x"), c.hasCode);
    EXPECT_EQ(a.CodeError, c.hasCode ? 10001 : -1);
    EXPECT_TRUE(list.SetCell(0, VarPravilo, "0-3"));
    EXPECT_EQ(a.Pravilo, "0-3");

    ASSERT_TRUE(MoveRow(list, 1, 0));
    EXPECT_EQ(ColumnTexts(list, VarId), (std::vector<std::string>{"$VAR_002", "$VAR_001"}));
    // The move reaches the collection too, not just the rows on screen. The comparison is by
    // address: b is the same object, now at index 0.
    EXPECT_EQ(fx.inst.CollectVars().GetItemVar(0), &b);
    EXPECT_FALSE(MoveRow(list, 1, 2));  // the last row cannot go down

    TScriptedDialogs dialogs;
    // The answer has to be queued before the command that asks. The question carries $VAR_002
    // because the move above put that variable in row 0.
    dialogs.Expect("Вы уверены, что хотите удалить \"$VAR_002\"?", mrYes);
    list.SetFocused(0);
    ASSERT_TRUE(DeleteFocused(list));
    EXPECT_EQ(ColumnTexts(list, VarId), (std::vector<std::string>{"$VAR_001"}));
    EXPECT_EQ(fx.inst.CollectVars().Count(), 1);
  }
}

TEST(DesignerLists, ACommandActsOnlyOnTheListThatRaisedIt) {
  TListsFixture fx;
  TMDItemInstance other;
  TDesignerList otherExpr{VarExpressionColumns(), &fx.codes};
  // These lists share the codes with the fixture but show another instance, so an effect that
  // leaks from one to the other would change a count below.
  TDesignerList otherLib{VarLibraryColumns(false), &fx.codes}, otherMask{VarMaskColumns(false), &fx.codes};
  fx.ShowAll();
  ShowInstanceVars(&other.CollectVars(), otherLib, otherExpr, otherMask);
  AppendVar(fx.expr);
  AppendVar(otherExpr);
  EXPECT_EQ(fx.inst.CollectVars().Count(), 1);
  EXPECT_EQ(other.CollectVars().Count(), 1);

  // The focused row of another list is not deleted, and nothing is asked.
  TScriptedDialogs dialogs;
  dialogs.Expect("", mrYes);
  // With -1 no row is focused, and DeleteFocused returns false. The queued answer is then still
  // there for the deletion that follows.
  otherExpr.SetFocused(-1);
  EXPECT_FALSE(DeleteFocused(otherExpr));
  EXPECT_EQ(fx.inst.CollectVars().Count(), 1);
  // No SetFocused is needed, as the append left its new row focused.
  EXPECT_TRUE(DeleteFocused(fx.expr));
  EXPECT_EQ(fx.inst.CollectVars().Count(), 0);
  EXPECT_EQ(other.CollectVars().Count(), 1);
}

TEST(DesignerLists, DeletingAsksAndNoKeepsEverything) {
  TListsFixture fx;
  fx.ShowAll();
  AppendConst(fx.consts);
  TScriptedDialogs dialogs;
  dialogs.Expect("Вы уверены, что хотите удалить \"$CNST_001\"?", mrNo);
  // A refusal gives the same false as a missing focus, so the row and the item in the collection
  // are both counted afterwards.
  EXPECT_FALSE(DeleteFocused(fx.consts));
  EXPECT_EQ(fx.consts.FlatCount(), 1);
  EXPECT_EQ(fx.inst.CollectConsts().Count(), 1);
}

TEST(DesignerLists, CommandsBeforeAShowOrOnABadCollectionSayWhy) {
  TListsFixture fx;
  // Turns a command into the text of its exception. If nothing is thrown the result is an empty
  // string, so a missing exception shows up as an ordinary mismatch of texts.
  const auto message = [](auto&& f) {
    try {
      f();
    } catch (const Exception& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(message([&] { AppendVar(fx.lib); }), "Нет информации о выбранном объекте CollectVars");
  EXPECT_EQ(message([&] { AppendRule(fx.rules); }), "Нет информации о выбранном объекте CollectRules");
  EXPECT_EQ(message([&] { AppendConst(fx.consts); }), "Нет информации о выбранном объекте CollectConsts");
  // The check for a collection comes before any item is created, so the failed commands leave
  // nothing behind.
  EXPECT_EQ(fx.inst.CollectVars().Count() + fx.inst.CollectRules().Count() + fx.inst.CollectConsts().Count(), 0);

  // trByHeader belongs to none of the three variable lists. Showing such a collection throws
  // instead of quietly leaving the variable out.
  fx.inst.CollectVars().AddNewVar("$H")->SetVarType(trByHeader);
  EXPECT_EQ(message([&] { ShowInstanceVars(&fx.inst.CollectVars(), fx.lib, fx.expr, fx.mask); }),
            "Неизвестный тип Var");
}

// The directory is the fourth cell of a variable's CFG row.
std::string CfgDirectoryCell(const TMDVar& v) {
  const std::string row = v.GetResultMDInfo(1);
  size_t at = 0;
  // Each pass moves just behind the next semicolon. For "a;b;c;GLMX;e" the position goes 2, 4, 6,
  // and the cut up to the next semicolon gives "GLMX". The row must hold at least three
  // semicolons: a failed find plus 1 wraps to 0 and the walk starts over.
  for (int i = 0; i < 3; ++i) at = row.find(';', at) + 1;
  return row.substr(at, row.find(';', at) - at);
}

TEST(DesignerLists, OnlyADirectoryVariableNamesADirectory) {
  TListsFixture fx;
  fx.ShowAll();
  TMDVar& lib = AppendVar(fx.lib);
  TMDVar& expr = AppendVar(fx.expr);
  TMDVar& mask = AppendVar(fx.mask);
  EXPECT_EQ(lib.IdSprav, vsGLMX);
  EXPECT_EQ(CfgDirectoryCell(lib), "GLMX");
  for (const TMDVar* v : {&expr, &mask}) {
    SCOPED_TRACE(v->MDName());
    EXPECT_EQ(v->IdSprav, vsNONE);
    EXPECT_EQ(CfgDirectoryCell(*v), "");
    EXPECT_EQ(v->IdFieldSprDBeg(), "");
  }
  // A mask variable saved with a directory by an older designer loses it
  // when its row is written back.
  mask.IdSprav = vsGLMX;
  // The edited cell is the rule text, not the directory, so the reset comes with writing the row
  // and needs no edit of the directory itself.
  ASSERT_TRUE(fx.mask.SetCell(0, VarPravilo, "@A"));
  EXPECT_EQ(mask.IdSprav, vsNONE);
}

TEST(DesignerLists, IdentifierCellsTakeOnlyWhatAnIdentifierMayHold) {
  struct TCase {
    const char* typed;
    const char* stored;  // the rule's identifier afterwards
  };
  const TCase cases[] = {
      {"rl_x", "RL_X"},       // Latin letters upper-cased
      {"мой_R2", "_R2"},      // Cyrillic letters dropped
      {"9A1", "A1"},          // no digit first
      {"правило", "RL_001"},  // nothing left: the old name stays
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    TListsFixture fx;
    fx.ShowAll();
    TMDRule& r = AppendRule(fx.rules);
    // The return value is left out of the check; what counts is the name the rule ends up with,
    // including the case where nothing usable was typed and RL_001 remains.
    fx.rules.SetCell(0, RuleId, c.typed);
    EXPECT_EQ(r.MDName(), c.stored);
  }
  TListsFixture fx;
  fx.ShowAll();
  // The variables and the constants keep to the same rule.
  TMDVar& v = AppendVar(fx.expr);
  ASSERT_TRUE(fx.expr.SetCell(0, VarId, "$знач1"));
  // The leading "$" is kept, the Cyrillic letters go, and the digit may stay because it no longer
  // stands first.
  EXPECT_EQ(v.MDName(), "$1");
  TMDConst& k = AppendConst(fx.consts);
  ASSERT_TRUE(fx.consts.SetCell(0, ConstId, "$cnst"));
  EXPECT_EQ(k.MDName(), "$CNST");
}

TEST(DesignerLists, AnotherDirectoryEmptiesItsFieldsAndSetsItsPeriod) {
  TListsFixture fx;
  fx.ShowAll();
  TMDVar& v = AppendVar(fx.lib);
  // Both fields are filled before the directory is touched, so the two writes that follow can show
  // the difference: GLMX again keeps them, F202_R empties them.
  ASSERT_TRUE(fx.lib.SetCell(0, VarFieldSprCmp, "SIGN"));
  ASSERT_TRUE(fx.lib.SetCell(0, VarFieldSprVal, "CODEOB1"));
  ASSERT_TRUE(fx.lib.SetCell(0, VarSprav, "GLMX"));  // the same directory keeps them
  EXPECT_EQ(v.IdFieldSprCmp, "SIGN");
  EXPECT_EQ(v.IdFieldSprVal, "CODEOB1");

  ASSERT_TRUE(fx.lib.SetCell(0, VarSprav, "F202_R"));
  EXPECT_EQ(v.IdSprav, vsF202R);
  EXPECT_EQ(fx.lib.CellText(0, VarFieldSprCmp), "");
  EXPECT_EQ(fx.lib.CellText(0, VarFieldSprVal), "");
  // The period fields are not typed by anyone here; they come with the chosen directory.
  EXPECT_EQ(v.IdFieldSprDBeg(), "DATE_IN");
  EXPECT_EQ(v.IdFieldSprDEnd(), "DATE_OUT");
  // The field drop-downs follow the row's directory; outside a click all eight.
  const auto items = fx.lib.Editor(1, fx.lib.ShownColumn(VarFieldSprVal));
  ASSERT_TRUE(items);
  ASSERT_EQ(items->Items.size(), 4u);
  EXPECT_EQ(items->Items[0].Text, "RELATE");
  EXPECT_EQ(fx.lib.DirectoryFields(0, false).size(), 8u);
}

TEST(DesignerLists, TheRuleBoxMovesTheActiveCountBothWays) {
  TListsFixture fx;
  fx.ShowAll();
  for (int i = 0; i < 3; ++i) AppendRule(fx.rules);
  int edits = 0;
  // Attached after the appends, so the counter sees only the boxes. Three SetCheck calls, the
  // unticking included, give three edits.
  fx.rules.OnEdit = [&] { ++edits; };
  const int box = fx.rules.ShownColumn(RuleId);
  ASSERT_TRUE(fx.rules.SetCheck(2, box, true));
  ASSERT_TRUE(fx.rules.SetCheck(3, box, true));
  EXPECT_EQ(fx.inst.CollectRules().CountActiveRule(), 2);
  // Rows 2 and 3 were ticked, so the count drops from 2 to 1 and row 3 has to stay ticked.
  ASSERT_TRUE(fx.rules.SetCheck(2, box, false));
  EXPECT_EQ(fx.inst.CollectRules().CountActiveRule(), 1);
  EXPECT_EQ(fx.rules.Check(3, box), ccChecked);
  EXPECT_EQ(edits, 3);
  // Targets: the empty text, "STOP" and the three identifiers.
  EXPECT_EQ(fx.rules.RuleTargets(), (std::vector<std::string>{"", "STOP", "RL_001", "RL_002", "RL_003"}));
  EXPECT_EQ(fx.rules.Editor(1, fx.rules.ShownColumn(RuleActionTrue))->Items.size(), 5u);
}

TEST(DesignerLists, ARuleWithASyntaxErrorIsStoredAndMarked) {
  TListsFixture fx;
  fx.ShowAll();
  fx.rules.MarksSyntaxErrors = true;
  TMDRule& r = AppendRule(fx.rules);
  ASSERT_TRUE(fx.rules.SetCell(0, RulePravilo, "A +* "));
  EXPECT_EQ(r.Pravilo, "A +* ");
  // Storing a faulty text does not mark it by itself: colour and hint stay empty until the rule's
  // expression result carries an error.
  EXPECT_FALSE(fx.rules.Foreground(1, 0));
  EXPECT_EQ(fx.rules.Hint(0), "");
  // The test fills in the error position and message by hand, in place of a syntax check.
  r.StatisticContolExpression.PosErrorStr = 3;
  r.StatisticContolExpression.ErrMsg = "Ошибка в выражении";
  EXPECT_TRUE(fx.rules.Foreground(1, 0));
  EXPECT_TRUE(fx.rules.Background(1, 0));
  EXPECT_EQ(fx.rules.Hint(0), "Ошибка в выражении");
}

TEST(DesignerLists, TheFieldFilterShowsTheMessagesOfTheTickedFields) {
  TListsFixture fx;
  for (const char* field : {"SUM", "DATE_IN", ""}) {
    // The same start code is asked for three times and moves up when taken: SUM gets 10001 and
    // DATE_IN 10002, which is the code the first filter must show.
    TMDError* e = fx.inst.CollectErrors().AddNewErrorIncreaseCode(10001);
    if (*field) e->ListConnectField.insert(field);
  }
  ShowInstanceErrors(&fx.inst.CollectErrors(), fx.errors, {"DATE_IN"});
  EXPECT_EQ(ColumnTexts(fx.errors, ErrCode), (std::vector<std::string>{"10002"}));
  ShowInstanceErrors(&fx.inst.CollectErrors(), fx.errors, {"DATE_IN", "SUM"});
  // The message without a field matches no filter, so two of the three are shown. It appears again
  // only when no filter is passed.
  EXPECT_EQ(fx.errors.FlatCount(), 2);
  ShowInstanceErrors(&fx.inst.CollectErrors(), fx.errors);  // "Очистить"
  EXPECT_EQ(fx.errors.FlatCount(), 3);
}

TEST(DesignerLists, ValueCellsStoreTheirValuesAndRefuseOtherTexts) {
  TListsFixture fx;
  fx.ShowAll();
  TMDError& e = AppendError(fx.errors);
  const int crit = fx.errors.ShownColumn(ErrCriticalESD2);
  const auto editor = fx.errors.Editor(1, crit);
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->Items.size(), 4u);
  // The text is taken from the editor's own item, so the test depends on the order of the choices
  // and not on their wording.
  EXPECT_TRUE(fx.errors.SetText(1, crit, editor->Items[3].Text));
  EXPECT_EQ(e.CriticalErrorESD2, eclStopOper);
  // A text outside the offered choices is refused, and the level stored before remains.
  EXPECT_FALSE(fx.errors.SetText(1, crit, "9"));
  EXPECT_EQ(e.CriticalErrorESD2, eclStopOper);
  // A code that is no number keeps the old one.
  EXPECT_FALSE(fx.errors.SetCell(0, ErrCode, "1x"));
  EXPECT_EQ(e.CodeError, 10001);
  EXPECT_TRUE(fx.errors.SetCell(0, ErrCode, "20000"));
  EXPECT_EQ(e.CodeError, 20000);

  TMDConst& c = AppendConst(fx.consts);
  EXPECT_TRUE(fx.consts.SetCell(0, ConstType, "Строка символов"));
  EXPECT_EQ(c.TypeConst, tcSTRING);
}

TEST(DesignerLists, MovesKeepTheCollectionInTheListsOrderAcrossKinds) {
  TListsFixture fx;
  fx.ShowAll();
  // Collection: expr A, mask B, expr C, mask D.
  TMDVar& a = AppendVar(fx.expr);
  // The references are held while more variables are added, so the collection must not relocate
  // existing items when it grows.
  TMDVar& b = AppendVar(fx.mask);
  TMDVar& c = AppendVar(fx.expr);
  TMDVar& d = AppendVar(fx.mask);
  // The mask list shows B and D. Moving its row 1 to 0 turns A, B, C, D into A, D, B, C: D lands
  // directly before B, and the expression variables keep their order among themselves.
  ASSERT_TRUE(MoveRow(fx.mask, 1, 0));
  const TMDCollectVars& vars = fx.inst.CollectVars();
  std::vector<const TMDVar*> order;
  for (int i = 0; i < vars.Count(); ++i) order.push_back(vars.GetItemVar(i));
  EXPECT_EQ(order, (std::vector<const TMDVar*>{&a, &d, &b, &c}));
  // The focus follows the moved row to its new place.
  EXPECT_EQ(fx.mask.Focused(), 0);
  // A fresh show of the collection gives the lists the same order.
  ShowInstanceVars(&fx.inst.CollectVars(), fx.lib, fx.expr, fx.mask);
  EXPECT_EQ(ColumnTexts(fx.mask, VarId), (std::vector<std::string>{d.MDName(), b.MDName()}));
  EXPECT_EQ(ColumnTexts(fx.expr, VarId), (std::vector<std::string>{a.MDName(), c.MDName()}));
}

TEST(DesignerLists, AListWithoutAComparatorIgnoresHeaderClicks) {
  TListsFixture fx;
  // Added out of alphabetical order, so that a sort set off by the header click would be visible
  // in the names.
  fx.inst.CollectRules().AddNewRule("R2");
  fx.inst.CollectRules().AddNewRule("R1");
  fx.ShowAll();
  EXPECT_FALSE(fx.rules.HeaderClick(fx.rules.ShownColumn(RuleId)));
  EXPECT_FALSE(fx.rules.Sorted());
  EXPECT_EQ(ColumnTexts(fx.rules, RuleId), (std::vector<std::string>{"R2", "R1"}));
  EXPECT_TRUE(CanMoveRow(fx.rules, 0, 1)) << "its rows still move";
}

}  // namespace
}  // namespace zavek
