// The field grid's attribute columns and the pop-up cell editing of the
// loaded data-set designer: which cell writes which property, and a
// confirmation that arrives for another page or after its edit ended.
#include <gtest/gtest.h>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "project/DataSet.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "project/ModelFiles.h"
#include "ui/presenters/designer/DesignerDatasetBase.h"
#include "ui/presenters/common/TextEditor.h"

namespace zavek {
namespace {

using R = TDesignerFieldRows;

// A data set PAY with the fields DATE_IN and SUM at indexes 0 and 1. The members are destroyed in
// reverse order, so the set, which points at desc, goes before the metadata that desc was added
// to.
struct TCellsFixture {
  TCellsFixture() {
    RegisterProjectClasses();
    desc = metadata.Datasets().Add();
    desc->Id = "PAY";
    desc->Name = Utf8ToCp1251("Платежи");
    set.SetMDName("PAY");
    for (const char* id : {"DATE_IN", "SUM"}) {
      TMDField* f = set.AddField();
      // Attr() dereferences the attribute object without a check, so each field has to get one
      // here.
      f->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
      f->SetMDName(id);
    }
    set.MDCommentInfo = desc;
  }
  // Takes the field's index from 0, while the grid's row keys start at 1: row key 1 is Attr(0).
  TMDFieldAttributeDS& Attr(int i) { return *set.GetField(i)->AttributeDS(); }
  TMDOMetadata metadata{GetAppParams()};
  TMDODataset* desc = nullptr;
  TMDDatasetBase set;
};

TEST(DesignerDatasetBaseCells, EachAttributeCellWritesItsProperty) {
  TCellsFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  R& rows = d.Fields();
  EXPECT_EQ(rows.ColumnCount(), 18);
  // Writes into row key 1, so each text below lands in field 0; the result tells whether the cell
  // took the text.
  const auto set = [&](R::TFieldColumn c, const std::string& text) { return rows.SetText(1, R::ColumnOf(c), text); };
  // Both "\n" and "\r\n" part the values, and no "\r" may stay behind in "02".
  ASSERT_TRUE(set(R::fcolLegal, "01\n02\r\n03"));
  EXPECT_EQ(fx.Attr(0).SetLegalValue, (std::vector<std::string>{"01", "02", "03"}));
  // Text joins the values with ", " for display and takes the row key 1; Value below joins them
  // with line breaks and takes the index 0 of the same field.
  EXPECT_EQ(rows.Text(1, R::ColumnOf(R::fcolLegal)), "01, 02, 03");
  EXPECT_EQ(rows.Value(0, R::ColumnOf(R::fcolLegal)), "01\n02\n03");  // what the pop-up editor starts with
  // An empty text leaves an empty list, not a list with one empty value.
  ASSERT_TRUE(set(R::fcolLegal, ""));
  EXPECT_TRUE(fx.Attr(0).SetLegalValue.empty());
  ASSERT_TRUE(set(R::fcolMSSQL, "NULL"));
  EXPECT_EQ(fx.Attr(0).ValNeobjazatMSSQL.Get(), "NULL");
  EXPECT_EQ(rows.Text(1, R::ColumnOf(R::fcolMSSQL)), "NULL");
  ASSERT_TRUE(set(R::fcolValPusto, "пусто"));
  EXPECT_EQ(fx.Attr(0).ValPusto.Get(), Utf8ToCp1251("пусто"));  // kept 8-bit
  // A single control character is stored as its number, so '\x01' gives Code 1. The next text must
  // replace that code, or Get() would not return "?".
  ASSERT_TRUE(set(R::fcolValNeizv, std::string(1, '\x01')));
  EXPECT_EQ(fx.Attr(0).ValNeizv.Code, 1);
  ASSERT_TRUE(set(R::fcolValNeizv, "?"));  // a text after a code is not hidden by it
  EXPECT_EQ(fx.Attr(0).ValNeizv.Get(), "?");
  // The cell accepts the item's whole text and stores its enum value; the bare prefix "INN" is
  // refused below.
  ASSERT_TRUE(set(R::fcolVariant, "INN - индивидуальный номер налогоплательщика или код иностранной организации"));
  EXPECT_EQ(fx.Attr(0).VariantValue, vvINN);
  EXPECT_FALSE(set(R::fcolVariant, "INN"));
  ASSERT_TRUE(set(R::fcolInitValue, "0"));
  EXPECT_EQ(fx.Attr(0).InitValue, "0");
  // A name already taken is not refused: SetText succeeds but stores "SUM_001", so the cell has to
  // show the stored name and not the typed one.
  ASSERT_TRUE(set(R::fcolId, "SUM"));  // clashes with the second field
  EXPECT_EQ(fx.set.GetField(0)->MDName(), "SUM_001");
  EXPECT_EQ(rows.Text(1, R::ColumnOf(R::fcolId)), fx.set.GetField(0)->MDName());
  ASSERT_TRUE(rows.SetCheck(2, R::ColumnOf(R::fcolIgnoreInDS), true));
  EXPECT_EQ(fx.Attr(1).IgnoreInDS, efafSetOn);
  // Nine texts and one tick were accepted above. The check is a lower bound, so the exact count is
  // not pinned here.
  EXPECT_GE(d.Edits(), 9);
}

TEST(DesignerDatasetBaseCells, LinesTypedInThePopUpEditorBecomeOneValueEach) {
  TCellsFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  d.SetCurrentPage(1);
  R& rows = d.Fields();
  for (R::TFieldColumn c : {R::fcolLegal, R::fcolNeDop, R::fcolIgnoreSet}) {
    SCOPED_TRACE(R::ColumnOf(c));
    // The editor starts from the cell's lines and hands back escapes.
    TTextDocument doc;
    // Each pass takes another column whose property is still empty, so the typed lines are the
    // whole text.
    doc.Fill(rows.Value(0, R::ColumnOf(c)));
    doc.Type(u"01");
    doc.Enter();
    doc.Type(u"02");
    doc.Enter();
    doc.Type(u"03");
    // The line breaks come back as two characters, a backslash and an "n". ConfirmPopUp has to
    // turn them into real breaks, or the cell would end up with one long value instead of three.
    ASSERT_EQ(doc.Confirmed(), "01\\n02\\n03");
    ASSERT_TRUE(d.ConfirmPopUp(d.BeginPopUp(rows, 1, R::ColumnOf(c)), doc.Confirmed()));
    EXPECT_EQ(rows.Value(0, R::ColumnOf(c)), "01\n02\n03");
    // Opened again, the three lines come back as they were.
    doc.Fill(rows.Value(0, R::ColumnOf(c)));
    ASSERT_TRUE(d.ConfirmPopUp(d.BeginPopUp(rows, 1, R::ColumnOf(c)), doc.Confirmed()));
    EXPECT_EQ(rows.Text(1, R::ColumnOf(c)), "01, 02, 03");
  }
  // The loop reads back through the grid only; these checks prove that the three columns fill
  // three separate properties.
  EXPECT_EQ(fx.Attr(0).SetLegalValue, (std::vector<std::string>{"01", "02", "03"}));
  EXPECT_EQ(fx.Attr(0).NeDopZnach.size(), 3u);
  EXPECT_EQ(fx.Attr(0).SetIgnoreSVal.size(), 3u);
}

TEST(DesignerDatasetBaseCells, AConfirmationWritesOnlyIntoTheCellItWasOpenedFor) {
  TCellsFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  d.SetCurrentPage(1);
  R& rows = d.Fields();
  const int mask = R::ColumnOf(R::fcolMaskDopust);

  // With nothing in between, the confirmation is stored. This shows that the refusals below come
  // from the step in between and not from the cell.
  auto edit = d.BeginPopUp(rows, 1, mask);
  EXPECT_TRUE(d.ConfirmPopUp(edit, "99.99"));
  EXPECT_EQ(fx.Attr(0).MaskDopust, "99.99");

  // One step that makes a pop-up stale between its opening and its confirmation.
  struct TCase {
    const char* name;
    std::function<void()> between;
  };
  const TCase cases[] = {
      {"another page became current", [&] { d.SetCurrentPage(2); }},
      {"the edit ended", [&] { d.EndPopUp(); }},
      {"another pop-up began", [&] { d.BeginPopUp(rows, 2, mask); }},
      {"the row holds another field now", [&] { d.MoveField(0, 1); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    d.SetCurrentPage(1);
    // Both fields get the same old text, so the checks below hold whichever field a row shows,
    // also after the move has swapped the two.
    fx.Attr(0).MaskDopust = fx.Attr(1).MaskDopust = "old";
    auto late = d.BeginPopUp(rows, 1, mask);
    c.between();
    // Going back to page 1 must not revive the edit: in the first case the pages run 1, 2, 1 and
    // the confirmation is still refused.
    d.SetCurrentPage(1);
    EXPECT_FALSE(d.ConfirmPopUp(late, "new"));
    EXPECT_EQ(fx.Attr(0).MaskDopust, "old");
    EXPECT_EQ(fx.Attr(1).MaskDopust, "old");
  }
}

TEST(DesignerDatasetBaseCells, PopUpsOfTheOtherPagesWriteThroughTheirLists) {
  TCellsFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  d.SetCurrentPage(2);
  TDesignerInstancesPage& page = d.InstancesPage();
  TMDVar& v = AppendVar(page.VarLibrary());
  // The column is looked up by its id, because BeginPopUp takes the position among the shown
  // columns.
  auto edit = d.BeginPopUp(page.VarLibrary(), 1, page.VarLibrary().ShownColumn(TDesignerColumnId::VarFieldDatDate));
  EXPECT_TRUE(d.ConfirmPopUp(edit, "DATE_IN"));
  EXPECT_EQ(v.IdFieldDatDate, "DATE_IN");

  // The fixture has no further instances, so the page is focused on the data set's own one and the
  // date lands in its request info.
  auto date = d.BeginPopUp(page.Params(), TDesignerInstanceParamRows::RowOf(TDesignerInstanceParamRows::ipPlanDate), 1);
  EXPECT_TRUE(d.ConfirmPopUp(date, "31.12.2026"));
  EXPECT_EQ(fx.set.ItemInstance().RequestInfo().PlanEndDate, "31.12.2026");
}

TEST(DesignerDatasetBaseCells, TheTypeCellStoresWhatTheFrameAccepted) {
  TCellsFixture fx;
  fx.set.GetField(1)->TypeField = tfREAL;
  fx.set.GetField(1)->WidthRecM = 10;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  // Takes the field's index, so 1 is SUM; the frame opens on the page that fits the stored type,
  // here tfREAL.
  d.BeginTypeEdit(1, stLvlKO);
  EXPECT_EQ(d.TypeFrame().Page(), TDataTypeFrame::tpReal);
  // A cancelled frame makes EndTypeEdit return false, and no edit is counted.
  d.TypeFrame().Cancel();
  EXPECT_FALSE(d.EndTypeEdit());
  EXPECT_EQ(d.Edits(), 0);
  d.BeginTypeEdit(1, stLvlKO);
  ASSERT_TRUE(d.TypeFrame().SetPage(TDataTypeFrame::tpString));
  d.TypeFrame().SetValue(TDataTypeFrame::dcLength, 30);
  // Without Apply the frame has nothing accepted for EndTypeEdit to store. Type and width then
  // change together and count as one edit.
  d.TypeFrame().Apply();
  EXPECT_TRUE(d.EndTypeEdit());
  EXPECT_EQ(fx.set.GetField(1)->TypeField, tfSTRING);
  EXPECT_EQ(fx.set.GetField(1)->WidthRecM, 30);
  EXPECT_EQ(d.Edits(), 1);
}

}  // namespace
}  // namespace zavek
