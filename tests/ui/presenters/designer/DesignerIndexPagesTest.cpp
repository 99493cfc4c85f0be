// The index pages of the loaded and the external data-set designers: one
// set of list functions over two column maps. The external lists carry code
// columns typed as numbers; the loaded ones offer the messages or none.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ScriptedDialogs.h"
#include "metadata/model/MDOMetadata.h"
#include "project/ConstList.h"
#include "project/DataSet.h"
#include "project/DataSetKO.h"
#include "project/IndexList.h"
#include "project/ModelFiles.h"
#include "project/RuleList.h"
#include "ui/presenters/designer/DesignerDatasetBase.h"
#include "ui/presenters/designer/DesignerDatasetKO.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;
using enum TDesignerColumnId;

// One designer open on a set with one index "IDX"; its index page focused
// on it.
struct TIndexPageDesigner {
  virtual ~TIndexPageDesigner() = default;
  virtual TDesignerIndexesPage& Page() = 0;
  TMDItemIndex* Index = nullptr;
};

struct TLoadedIndexPage final : TIndexPageDesigner {
  TLoadedIndexPage() {
    set.SetMDName("PAY");
    set.MDCommentInfo = metadata.Datasets().Add();
    set.AddField()->SetMDName("SUM");
    Index = set.CollectIndexes().AddItemIndex("IDX");
    designer = std::make_unique<TDesignerDatasetBasePresenter>(set, metadata, true);
  }
  TDesignerIndexesPage& Page() override { return designer->IndexesPage(); }
  TMDOMetadata metadata{GetAppParams()};
  TMDDatasetBase set;
  std::unique_ptr<TDesignerDatasetBasePresenter> designer;
};

struct TExternalIndexPage final : TIndexPageDesigner {
  TExternalIndexPage() {
    set.SetMDName("ACC");
    set.AddField()->SetMDName("NUM");
    Index = set.CollectIndexes().AddItemIndex("IDX");
    designer = std::make_unique<TDesignerDatasetKOPresenter>(set, &metadata, TKODesignerMode::Edit);
  }
  TDesignerIndexesPage& Page() override { return designer->IndexPage(); }
  TMDOMetadata metadata{GetAppParams()};
  TMDDataSetKO set;
  std::unique_ptr<TDesignerDatasetKOPresenter> designer;
};

std::unique_ptr<TIndexPageDesigner> OpenIndexPage(bool External) {
  RegisterProjectClasses();
  std::unique_ptr<TIndexPageDesigner> d;
  if (External)
    d = std::make_unique<TExternalIndexPage>();
  else
    d = std::make_unique<TLoadedIndexPage>();
  d->Page().Focus(d->Index);
  return d;
}

std::vector<std::string> ListNames(const TDesignerList& l) {
  std::vector<std::string> names;
  for (int r = 0; r < l.FlatCount(); ++r) names.push_back(l.Object(r)->MDName());
  return names;
}

// The same variable, constant and rule functions over both designers' maps:
// add, code cell, move, delete, each on the list that raised it alone.
TEST(DesignerIndexPages, BothDesignersRunTheSameListFunctionsOverTheirOwnMaps) {
  using TPick = std::function<TDesignerList&(TDesignerIndexesPage&)>;
  struct TCase {
    bool external;
    const char* list;
    TPick pick;
    TDesignerColumnId name, code;
    bool codeTyped;  // "10001 - x" and "Пусто" go into the code
    std::vector<std::string> added;
  };
  const TPick expr = [](TDesignerIndexesPage& p) -> TDesignerList& { return p.VarExpression(); };
  const TPick mask = [](TDesignerIndexesPage& p) -> TDesignerList& { return p.VarMask(); };
  const TPick lib = [](TDesignerIndexesPage& p) -> TDesignerList& { return p.VarLibrary(); };
  const TPick consts = [](TDesignerIndexesPage& p) -> TDesignerList& { return p.Consts(); };
  const TPick rules = [](TDesignerIndexesPage& p) -> TDesignerList& { return p.Rules(); };
  const std::vector<std::string> vars{"$VAR_001", "$VAR_002"};
  const TCase cases[] = {
      {false, "expression", expr, VarId, VarCode, true, vars},
      {false, "mask", mask, VarId, None, false, vars},  // no code column on this page
      {false, "directory", lib, VarId, None, false, vars},
      {false, "constants", consts, ConstId, None, false, {"$CNST_001", "$CNST_002"}},
      {false, "rules", rules, RuleId, RuleCode, true, {"RL_001", "RL_002"}},
      {true, "expression", expr, VarId, VarCode, true, vars},
      {true, "mask", mask, VarId, VarCode, true, vars},
      {true, "directory", lib, VarId, VarCode, true, vars},
      {true, "constants", consts, ConstId, None, false, {"$CNST_001", "$CNST_002"}},
      {true, "rules", rules, RuleId, RuleCode, false, {"RL_001", "RL_002"}},  // shown, not edited
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.external ? "external " : "loaded ") + c.list);
    auto d = OpenIndexPage(c.external);
    TDesignerIndexesPage& page = d->Page();
    TDesignerList& list = c.pick(page);
    AppendItem(list);
    AppendItem(list);
    EXPECT_EQ(ListNames(list), c.added);
    EXPECT_EQ(list.EditColumn() < 0 ? None : list.ShownEntry(list.EditColumn()).Id,
              list.Kind() == TDesignerListKind::Consts ? None : c.name);
    for (TDesignerList* other : page.Lists()) {
      if (other == &list || other == &page.Indexes()) continue;
      EXPECT_EQ(other->FlatCount(), 0) << other->Map().Name;
    }
    EXPECT_EQ(page.Indexes().FlatCount(), 1);

    // The code cell as the user writes it.
    const int code = c.code == None ? -1 : list.ShownColumn(c.code);
    EXPECT_EQ(code >= 0, c.code != None) << "the map shows its code column";
    if (code >= 0) {
      EXPECT_EQ(list.Text(1, code), "Пусто");
      EXPECT_EQ(list.SetText(1, code, "10001 - x"), c.codeTyped);
      EXPECT_EQ(list.Text(1, code), c.codeTyped ? "10001" : "Пусто");
      EXPECT_EQ(list.SetText(1, code, "Пусто"), c.codeTyped);
      EXPECT_EQ(list.Text(1, code), "Пусто");
    }

    // Moves: in the list and in the index's collection alike; the last row
    // stays down.
    TMDObj* first = list.Object(0);
    ASSERT_TRUE(MoveRow(list, 0, 1));
    EXPECT_EQ(list.Object(1), first);
    EXPECT_EQ(list.Collection()->Items(1), first);
    EXPECT_FALSE(MoveRow(list, 1, 2));

    TScriptedDialogs dialogs;
    dialogs.Expect("Вы уверены, что хотите удалить \"" + c.added[0] + "\"?", mrYes);
    list.SetFocused(1);
    ASSERT_TRUE(DeleteFocused(list));
    EXPECT_EQ(ListNames(list), std::vector<std::string>{c.added[1]});
    EXPECT_EQ(list.Collection()->Count(), 1);
  }
}

// A command raised from one list never reaches another list, another kind
// of the same collection or another index.
TEST(DesignerIndexPages, ACommandOnOneListLeavesEveryOtherListAlone) {
  for (const bool external : {false, true}) {
    SCOPED_TRACE(external ? "external" : "loaded");
    auto d = OpenIndexPage(external);
    TDesignerIndexesPage& page = d->Page();
    for (TDesignerList* l : {&page.VarExpression(), &page.VarMask(), &page.VarLibrary()}) AppendItem(*l);
    ASSERT_EQ(d->Index->CollectVars().Count(), 3);
    TMDObj* maskVar = page.VarMask().Object(0);

    // Another index focused: its lists are its own.
    TMDObj& second = AppendItem(page.Indexes());
    EXPECT_EQ(page.Focused(), &second);
    EXPECT_EQ(page.VarMask().FlatCount(), 0);
    AppendItem(page.VarMask());
    EXPECT_EQ(d->Index->CollectVars().Count(), 3);

    page.Focus(d->Index);
    TScriptedDialogs dialogs;
    dialogs.Expect("Вы уверены, что хотите удалить \"" + page.VarExpression().Object(0)->MDName() + "\"?", mrYes);
    page.VarExpression().SetFocused(0);
    page.VarMask().SetFocused(0);
    ASSERT_TRUE(DeleteFocused(page.VarExpression()));
    EXPECT_EQ(page.VarMask().Object(0), maskVar);
    EXPECT_EQ(page.VarLibrary().FlatCount(), 1);
    EXPECT_EQ(d->Index->CollectVars().Count(), 2);
    EXPECT_EQ(page.Indexes().FlatCount(), 2);
  }
}

// The external designer's code cells take a number up to 99999; 0 and
// nothing are "Пусто" (-1), a text that is no code keeps the old one.
TEST(DesignerIndexPages, TheExternalCodeCellsTakeNumbersAndShowMinusOneAsEmpty) {
  struct TCase {
    const char* typed;
    bool taken;
    int32_t code;
  };
  const TCase cases[] = {{"12", true, 12},         {"0", true, -1},       {"", true, -1},
                         {"-1", true, -1},          {"99999", true, 99999}, {"100000", false, 7},
                         {"abc", false, 7},         {"-5", false, 7},      {"10001 - x", true, 10001}};
  auto d = OpenIndexPage(true);
  TDesignerList& mask = d->Page().VarMask();
  auto& v = dynamic_cast<TMDVar&>(AppendItem(mask));
  const int code = mask.ShownColumn(VarCode);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    v.CodeError = 7;
    EXPECT_EQ(mask.SetText(1, code, c.typed), c.taken);
    EXPECT_EQ(v.CodeError, c.code);
  }
  // A stored 0, which the cell never writes, shows as "Пусто" too; the
  // loaded designer's drop-down shows it as it stands.
  v.CodeError = 0;
  EXPECT_EQ(mask.Text(1, code), "Пусто");
  auto loaded = OpenIndexPage(false);
  TDesignerList& expr = loaded->Page().VarExpression();
  dynamic_cast<TMDVar&>(AppendItem(expr)).CodeError = 0;
  EXPECT_EQ(expr.Text(1, expr.ShownColumn(VarCode)), "0");
  v.CodeError = -1;
  const auto editor = mask.Editor(1, code);
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->Kind, TEditControlDescr::ecSpinEdit);
  EXPECT_EQ(editor->Text, "0") << "\"Пусто\" is spun from 0";
  EXPECT_EQ(editor->MaxValue, 99999);
}

// The external designer's pickers show the same lists and take no edit.
TEST(DesignerIndexPages, APickersListsTakeNoEdit) {
  RegisterProjectClasses();
  TMDDataSetKO set;
  TMDItemIndex* index = set.CollectIndexes().AddItemIndex("IDX");
  TMDVar* v = index->CollectVars().AddNewVar("M1");
  v->SetVarType(trByMask);
  TDesignerDatasetKOPresenter d(set, nullptr, TKODesignerMode::Show);
  TDatasetKODesignerSettings s;
  s.ReadOnly = true;
  d.ApplySettings(s);
  TDesignerList& mask = d.Variables(1);
  ASSERT_EQ(mask.FlatCount(), 1);
  EXPECT_FALSE(mask.Editor(1, mask.ShownColumn(VarPravilo)));
  EXPECT_FALSE(mask.SetCell(0, VarPravilo, "1-2"));
  mask.SetFocused(0);
  TScriptedDialogs dialogs;  // nothing asked
  EXPECT_FALSE(DeleteFocused(mask));
  EXPECT_EQ(index->CollectVars().Count(), 1);
  EXPECT_TRUE(v->Pravilo.empty());
}

// The directory variables' search column offers the set's fields as they
// are now: a field added or renamed on the fields page is there at once.
TEST(DesignerIndexPages, TheSearchColumnFollowsTheExternalSetsFields) {
  RegisterProjectClasses();
  TMDOMetadata metadata{GetAppParams()};
  TMDDataSetKO set;
  set.SetMDName("ACC");
  set.AddField()->SetMDName("NUM");
  set.CollectIndexes().AddItemIndex("IDX");
  TDesignerDatasetKOPresenter d(set, &metadata, TKODesignerMode::Edit);
  TDesignerList& lib = d.Variables(2);
  AppendItem(lib);
  const auto offered = [&] {
    std::vector<std::string> texts;
    const std::optional<TEditControlDescr> editor = lib.Editor(1, lib.ShownColumn(VarFieldDatCmp));
    if (editor)
      for (const auto& item : editor->Items) texts.push_back(item.Text);
    return texts;
  };
  EXPECT_EQ(offered(), std::vector<std::string>{"NUM"});
  d.AddField();
  ASSERT_TRUE(d.Fields().SetText(1, TDesignerKOFieldRows::kId, "ACC_NUM"));
  EXPECT_EQ(offered(), (std::vector<std::string>{"ACC_NUM", "FIELD_001"}));
}

}  // namespace
}  // namespace zavek
