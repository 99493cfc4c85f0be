// Operations and their links: the lookups the checker and the JOIN stage
// use, the numbering and copying rules, and the editor's kind selection.
#include <gtest/gtest.h>

#include "metadata/model/MDOOperations.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

// One link carries an index Id on each of two sides, and the lookup must find either one. An empty
// list answers false, and letter case counts: "ib" does not match "IB".
TEST(IndexLinks, IsIndexLinkedByIdLooksAtBothSidesExactly) {
  TMDOIndexLinks links(nullptr);
  EXPECT_FALSE(links.IsIndexLinkedById("IX"));
  TMDOIndexLink* l = links.Add();
  l->DatasetKO1Id = "A";
  l->DatasetKO1IndexId = "IA";
  l->DatasetKO2Id = "B";
  l->DatasetKO2IndexId = "IB";
  EXPECT_TRUE(links.IsIndexLinkedById("IB"));
  EXPECT_TRUE(links.IsIndexLinkedById("IA"));
  EXPECT_FALSE(links.IsIndexLinkedById("ib"));
  EXPECT_FALSE(links.IsIndexLinkedById("B"));  // a data-set Id is no index Id
}

// A pair is found only when the data-set Id and the field Id stand on the same side of the link. A
// with X and B with P give the link, while the crossed pairs A with P and B with X give null.
TEST(FieldKeyLinks, FieldKeyLinkByIdNeedsBothPartsOfOneSide) {
  TMDOFieldKeyLinks links(nullptr);
  TMDOFieldKeyLink* l = links.Add();
  l->DatasetKO1Id = "A";
  l->DatasetKO1FieldId = "X";
  l->DatasetKO2Id = "B";
  l->DatasetKO2FieldId = "P";
  EXPECT_EQ(links.FieldKeyLinkById("A", "X"), l);
  EXPECT_EQ(links.FieldKeyLinkById("B", "P"), l);
  EXPECT_EQ(links.FieldKeyLinkById("A", "P"), nullptr);
  EXPECT_EQ(links.FieldKeyLinkById("B", "X"), nullptr);
  // A fresh link starts at -1, which cannot be mistaken for position 0.
  EXPECT_EQ(TMDOFieldKeyLink(nullptr).DatasetKO1FieldNum, -1);
}

TEST(FieldLinks, AssignReplacesAndKeepsTheSourceNumbersAndConstFlag) {
  TMDOFieldLinks source(nullptr);
  TMDOFieldLink* a = source.Add();
  a->NPP = 7;
  a->DatasetKOFieldId = "$C";
  a->LinkIsConst = true;
  TMDOFieldLinks target(nullptr);
  // The two links put in beforehand tell replacing from appending: a copy that appended would
  // leave three links, not one.
  target.Add();
  target.Add();
  target.Assign(source);
  ASSERT_EQ(target.GetCount(), 1);
  // The 7 survives although the link stands first in the target, so Assign must not renumber field
  // links by position.
  EXPECT_EQ(target.Items(0)->NPP, 7);
  EXPECT_TRUE(target.Items(0)->LinkIsConst);
  EXPECT_EQ(target.Items(0)->DatasetKOFieldId, "$C");
}

TEST(Operations, CopiesCarryNoNumberNorFieldKeyLinksUntilPrepNumbersThem) {
  TMDOOperations source(nullptr);
  for (int i = 0; i < 2; ++i) {
    TMDOOperation* op = source.Add();
    op->TypeOperation = toJOIN;
    op->SetInstanceId("INST");
    op->FieldKeyLinks().Add();
    op->IndexLinks().Add();
    op->FieldLinks().Add();
  }
  // Add numbers operations by position, starting at 1.
  EXPECT_EQ(source.Items(1)->NPP, 2);
  TMDOOperations copy(nullptr);
  copy.Assign(source);
  ASSERT_EQ(copy.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const TMDOOperation& op = *copy.Items(i);
    EXPECT_EQ(op.NPP, 0);
    EXPECT_EQ(op.TypeOperation, toJOIN);
    EXPECT_EQ(op.GetInstanceId(), "INST");
    EXPECT_EQ(op.DatasetInfo().Value(), "INST");
    // Of the three link lists, each given one entry in the source, the field key links alone
    // arrive empty in the copy.
    EXPECT_EQ(op.FieldKeyLinks().GetCount(), 0);
    EXPECT_EQ(op.IndexLinks().GetCount(), 1);
    EXPECT_EQ(op.FieldLinks().GetCount(), 1);
  }
  copy.Prep();
  EXPECT_EQ(copy.Items(0)->NPP, 1);
  EXPECT_EQ(copy.Items(1)->NPP, 2);
}

TEST(Operations, TheEditorStoresTheKindOfTheLastRowWithThatCaption) {
  struct Case {
    const char* text;
    enumTypeOperation kind;
  } const cases[] = {
      {"Слияние", toJOIN},
      {"Конвертация", toCONV},
      {"", toUNKNOWN},  // the empty captions of NONE and UNKNOWN: the last wins
      {"нечто", toSPLIT},  // no caption: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TMDOOperation op(nullptr);
    // Starting from toSPLIT makes a refused caption visible as an unchanged kind in the last row
    // of the table.
    op.TypeOperation = toSPLIT;
    op.SetValueFromTree(1, Utf8ToCp1251(c.text));
    EXPECT_EQ(op.TypeOperation, c.kind);
    EXPECT_EQ(op.SetValuesToTree(0, 1), "OPERATIONSONDATASET");
    EXPECT_EQ(op.SetValuesToTree(1, 1), "");
  }
}

}  // namespace
}  // namespace zavek
