// The analytic-tables and index pages of the loaded data-set designer: the
// tables with their fields, the indexes with their key expressions, and the
// shared lists each fills.
#include <gtest/gtest.h>

#include "ScriptedDialogs.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "project/DataSet.h"
#include "project/IndexList.h"
#include "project/ModelFiles.h"
#include "project/TableList.h"
#include "ui/presenters/designer/DesignerDatasetBase.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;
using enum TDesignerColumnId;

// Members are built in the order they stand, metadata before set, and destroyed in reverse. The
// set goes first, so its MDCommentInfo does not outlive the description it points at.
struct TTablesFixture {
  TTablesFixture() {
    RegisterProjectClasses();
    desc = metadata.Datasets().Add();
    desc->Id = "PAY";
    // The description keeps its name in CP1251, while the literals of this file and the captions
    // of the set are UTF-8, hence the conversion.
    desc->Name = Utf8ToCp1251("Платежи");
    set.SetMDName("PAY");
    set.MDCommentInfo = desc;
  }
  TMDOMetadata metadata{GetAppParams()};
  TMDODataset* desc = nullptr;
  TMDDatasetBase set;
};

// Reads the cells through the list in the order of its rows, so a comparison checks both the texts
// and the places.
std::vector<std::string> Texts(const TDesignerList& l, TDesignerColumnId id) {
  std::vector<std::string> texts;
  for (int r = 0; r < l.FlatCount(); ++r) texts.push_back(l.CellText(r, id));
  return texts;
}

// Reads the collection of the set itself. Compared beside Texts, it shows that the list and the
// data behind it have changed together.
std::vector<std::string> TableNames(const TMDDatasetBase& s) {
  std::vector<std::string> names;
  for (int i = 0; i < s.CollectTables().Count(); ++i) names.push_back(s.CollectTables().GetItemTable(i)->MDName());
  return names;
}

TEST(DesignerDatasetBaseTables, TheFirstTableShowsTheSubPagesAndFieldsAreNamedPerTable) {
  TTablesFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  TDesignerTablesPage& page = d.TablesPage();
  EXPECT_EQ(page.Tables().FlatCount(), 0);
  EXPECT_FALSE(page.SubPagesVisible());
  EXPECT_EQ(AppendItem(page.Tables()).MDName(), "TAB_001");
  EXPECT_TRUE(page.SubPagesVisible());
  // Text counts its rows from 1, while Commit below takes an index from 0: Text(1, 1) and
  // Commit(0, ...) both reach the identifier of the focused table.
  EXPECT_EQ(page.Params().Text(1, 1), "TAB_001");

  // The cast to a reference throws on a wrong type, so the test fails here rather than going on
  // with another kind of item.
  auto& f1 = dynamic_cast<TMDItemTablesFields&>(AppendItem(page.Fields()));
  EXPECT_EQ(f1.MDName(), "FIELD_001");
  EXPECT_EQ(f1.TypeField, tfDATE);
  EXPECT_EQ(f1.AggrKind, akNONE);
  EXPECT_EQ(page.Fields().CellText(0, TabFieldType), "Дата");
  EXPECT_EQ(AppendItem(page.Fields()).MDName(), "FIELD_002");
  AppendRule(page.Rules());
  EXPECT_EQ(page.Rules().CellText(0, RuleCode), "Пусто");  // shown, not edited here
  // Holds if either SetCell refuses the text or the code column is read-only. It fails only when
  // the cell takes the text and is editable as well.
  EXPECT_FALSE(page.Rules().SetCell(0, RuleCode, "10001 - x") &&
               page.Rules().ShownEntry(page.Rules().ShownColumn(RuleCode)).Edit != TDesignerCellEdit::ReadOnly);

  EXPECT_EQ(AppendItem(page.Tables()).MDName(), "TAB_002");
  EXPECT_EQ(page.Fields().FlatCount(), 0);  // the new table's own fields
  // Numbering starts again in each table: TAB_001 already has FIELD_001 and FIELD_002, and the
  // first field of TAB_002 is FIELD_001 again.
  EXPECT_EQ(AppendItem(page.Fields()).MDName(), "FIELD_001");
  // The parameters belong to the focused table, the one just added, so its new identifier shows up
  // in row 1 of the list and not in row 0.
  ASSERT_TRUE(page.Params().Commit(0, "TAB_SUM"));
  EXPECT_EQ(page.Tables().CellText(1, TableId), "TAB_SUM");
}

TEST(DesignerDatasetBaseTables, TablesMoveInTheListAndTheCollection) {
  TTablesFixture fx;
  // The tables are added before the presenter is built, so its list has to be filled from the
  // collection on opening.
  for (const char* n : {"T1", "T2", "T3"}) fx.set.CollectTables().AddTable(n);
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  TDesignerList& list = d.TablesPage().Tables();
  ASSERT_TRUE(MoveRow(list, 1, 2));
  EXPECT_EQ(Texts(list, TableId), (std::vector<std::string>{"T1", "T3", "T2"}));
  EXPECT_EQ(TableNames(fx.set), (std::vector<std::string>{"T1", "T3", "T2"}));
  // The rows are 0 to 2, so a target of 3 lies past the end.
  EXPECT_FALSE(CanMoveRow(list, 2, 3));
  EXPECT_EQ(d.TablesPage().Focused()->MDName(), "T2");  // the moved row keeps the focus

  TScriptedDialogs dialogs;
  // The question quotes the name of the focused row; after the move, row 2 is T2.
  dialogs.Expect("Вы уверены, что хотите удалить \"T2\"?", mrYes);
  list.SetFocused(2);
  ASSERT_TRUE(DeleteFocused(list));
  EXPECT_EQ(TableNames(fx.set), (std::vector<std::string>{"T1", "T3"}));
  EXPECT_NE(d.TablesPage().Focused(), nullptr);
  // The move and the deletion count one edit each. Asking CanMoveRow and setting the focus count
  // none.
  EXPECT_EQ(d.Edits(), 2);
}

TEST(DesignerDatasetBaseTables, NewIndexesAreNamedNewThenAUniqueVariant) {
  TTablesFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  TDesignerIndexesPage& page = d.IndexesPage();
  // The name is copied to a string, so adding the second index cannot change what is compared
  // later.
  const std::string first = AppendItem(page.Indexes()).MDName();
  const std::string second = AppendItem(page.Indexes()).MDName();
  EXPECT_EQ(first, "NEW");
  EXPECT_EQ(second, "NEW_001");
  EXPECT_EQ(page.Focused()->MDName(), "NEW_001");
}

TEST(DesignerDatasetBaseTables, TheIndexIdentifierTakesOnlyIdentifiers) {
  TTablesFixture fx;
  fx.set.CollectIndexes().AddItemIndex("IDX");
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  TDesignerNameRows& p = d.IndexesPage().Params();
  struct TCase {
    // The refused texts start with a digit, are Cyrillic, have a single character or hold a
    // hyphen. An underscore may come first, and digits may follow.
    const char* text;
    bool taken;
  } const cases[] = {{"1ABC", false}, {"ИНД", false}, {"A", false}, {"A-B", false}, {"_K1", true}, {"By_Date2", true}};
  for (const TCase& c : cases) EXPECT_EQ(p.Commit(0, c.text), c.taken) << c.text;
  // All cases go to the same index, so it ends with the last accepted text: "_K1" was taken first
  // and then replaced by "By_Date2".
  EXPECT_EQ(fx.set.CollectIndexes().GetItemIndex(0)->MDName(), "By_Date2");
  EXPECT_EQ(d.IndexesPage().Indexes().CellText(0, IndexId), "By_Date2");
  // Row 1 is the caption, which takes Cyrillic and blanks that the identifier row would refuse.
  EXPECT_TRUE(p.Commit(1, "По дате"));
  EXPECT_EQ(fx.set.CollectIndexes().GetItemIndex(0)->MDCaption(), "По дате");
}

TEST(DesignerDatasetBaseTables, KeyExpressionsAreNumberedByTheirPlace) {
  TTablesFixture fx;
  TMDItemIndex* index = fx.set.CollectIndexes().AddItemIndex("IDX");
  for (const char* e : {"A", "B"}) {
    TMDItemKeyExpressions* k = index->CollectKeyExpressions().AddKeyExpression();
    k->Expression = e;
    // Count is read after the item is added, so the numbers start at 1: "A" gets 1 and "B" gets 2.
    k->SerialNumber = index->CollectKeyExpressions().Count();
  }
  for (const char* r : {"R1", "R2"}) index->CollectRules().AddNewRule(r);
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  TDesignerList& keys = d.IndexesPage().KeyExpressions();
  EXPECT_EQ(KeyExpressionRules(keys), (std::vector<std::string>{"R1", "R2"}));  // no empty item
  ASSERT_EQ(keys.Editor(1, keys.ShownColumn(KeyRuleId))->Items.size(), 2u);

  auto& c = dynamic_cast<TMDItemKeyExpressions&>(AppendItem(keys));
  EXPECT_EQ(c.SerialNumber, 3);
  EXPECT_EQ(Texts(keys, KeyNumber), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(keys.Focused(), 2);

  // With the second row focused, the new one goes before it, in the list
  // and in the collection, and the numbers follow the places.
  keys.SetFocused(1);
  auto& x = dynamic_cast<TMDItemKeyExpressions&>(AppendItem(keys));
  x.Expression = "X";
  // The blank text at the end is the expression appended earlier, which was never given a text.
  EXPECT_EQ(Texts(keys, KeyExpression), (std::vector<std::string>{"A", "X", "B", ""}));
  EXPECT_EQ(index->CollectKeyExpressions().GetItemKeyExpressions(1), &x);
  EXPECT_EQ(x.SerialNumber, 2);
  EXPECT_EQ(Texts(keys, KeyNumber), (std::vector<std::string>{"1", "2", "3", "4"}));

  TScriptedDialogs dialogs;
  // The question names the row by its number counted from 1, while the focus is an index from 0.
  dialogs.Expect("Вы уверены, что хотите удалить запись под номером\"1\"?", mrYes);
  keys.SetFocused(0);
  ASSERT_TRUE(DeleteFocused(keys));
  EXPECT_EQ(Texts(keys, KeyExpression), (std::vector<std::string>{"X", "B", ""}));
  EXPECT_EQ(Texts(keys, KeyNumber), (std::vector<std::string>{"1", "2", "3"}));
  // X goes from place 0 to place 1. The column still reads 1, 2, 3 because the numbers are given
  // anew by place, and so the serial number of X becomes 2.
  ASSERT_TRUE(MoveRow(keys, 0, 1));
  EXPECT_EQ(Texts(keys, KeyNumber), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(x.SerialNumber, 2);
}

TEST(DesignerDatasetBaseTables, KeyExpressionsNeedAShownIndex) {
  // This list has its columns but no index behind it, so there is no collection to append to and
  // the call must throw. FAIL is reached only if it does not.
  TDesignerList keys{KeyExpressionColumns()};
  try {
    AppendItem(keys);
    FAIL() << "no refusal";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Нет информации о выбранном объекте CollectKeyExpressions");
  }
}

TEST(DesignerDatasetBaseTables, CancelPutsBackTablesAndIndexes) {
  TTablesFixture fx;
  fx.set.CollectTables().AddTable("T1");
  TMDDatasetBase before;
  // The copy is taken before the designer opens, so the comparison at the end also covers whatever
  // opening does to the set.
  before.Assign(&fx.set);
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  // The field is added while T1 is the table shown. Adding the table first would move the focus
  // and put the field into the new one.
  AppendItem(d.TablesPage().Fields());
  AppendItem(d.TablesPage().Tables());
  AppendItem(d.IndexesPage().Indexes());
  // No dialog is scripted, as "Отмена" drops edits without a question.
  EXPECT_EQ(d.PressCancel(), mrNo);
  EXPECT_TRUE(fx.set.Equals(&before));
  EXPECT_EQ(d.TablesPage().Tables().FlatCount(), 1);
  // T1 is shown again without the added field, so the pages were refilled from the restored set
  // and do not keep the dropped items.
  EXPECT_EQ(d.TablesPage().Fields().FlatCount(), 0);
  EXPECT_EQ(d.IndexesPage().Indexes().FlatCount(), 0);
}

}  // namespace
}  // namespace zavek
