// Joining external data sets by key fields and by indexes, and converting
// one form into the other: the indexes and links a conversion makes, what
// converting back restores, and the nested texts of a failure.
#include <gtest/gtest.h>

#include "ui/presenters/operation/OperationFixtures.h"
#include "platform/Exception.h"
#include "ui/presenters/operation/KeyFieldLinkConversion.h"

namespace zavek {
namespace {

using test::TOperationProject;

// Each test builds its own project here, because the conversions rewrite it: links or indexes are
// put on the operation at position 0, which reads D and the three external sets, then a conversion
// runs and the outcome is compared as flat text. The key-field tests call ApplyKeyFields first to
// fill the sets' lists from the links. DS1 and DS2 carry three fields each, so several links can
// join the same pair, while DS3 serves as the other pair that interrupts a group.
struct TJoinFixture : TOperationProject {
  TJoinFixture() {
    DS1 = &External("DS1", {"A", "B", "C"});
    DS2 = &External("DS2", {"X", "Y", "Z"});
    DS3 = &External("DS3", {"Q"});
    Op = &Operation({&Loaded("D", {"A"}), DS1, DS2, DS3});
  }
  std::string ExpressionOf(TMDDataSetKO& DS, int I) const {
    return DS.CollectIndexes().GetItemIndex(I)->CollectKeyExpressions().GetItemKeyExpressions(0)->Expression;
  }
  TMDDataSetKO *DS1, *DS2, *DS3;
  TMDDSLink* Op;
};

TEST(KeyFieldLinkConversion, KeyFieldListsFollowTheLinksAuxiliaryFirst) {
  TJoinFixture f;
  TOperationProject::KeyLink(*f.Op, "DS1", "A", "DS2", "X");
  TOperationProject::KeyLink(*f.Op, "DS1", "", "DS2", "Y", 3);
  // This entry comes from no link, so it must be gone afterwards: ApplyKeyFields rebuilds the list
  // instead of adding to it.
  f.DS1->AppendKeyField("STALE", nullptr);
  ApplyKeyFields(*f.Op);
  // "A," is two entries joined by a comma, "A" and an empty one. Dropping the empty cell would
  // shift DS1's list against DS2's "X,Y".
  EXPECT_EQ(TOperationProject::KeyFields(*f.DS1), "A,") << "an empty field cell still gives its entry";
  EXPECT_EQ(TOperationProject::KeyFields(*f.DS2), "X,Y");
  // Of DS2's two entries, only the one whose link was made with the extra argument 3 gets a Rec.
  ASSERT_EQ(f.DS2->ListKeyField()[1].Rec != nullptr, true);
  EXPECT_EQ(f.DS2->ListKeyField()[0].Rec, nullptr);
}

TEST(KeyFieldLinkConversion, GroupsOfKeyFieldLinksBecomeIndexesAndBack) {
  struct Case {
    const char* Name;
    // One row is main set, main field, auxiliary set, auxiliary field.
    std::vector<std::array<const char*, 4>> Links;
    // Expr1 and Expr2 describe the first index of each set. An empty string skips that check,
    // since there may be no index to read.
    const char *Indexes1, *Expr1, *Indexes2, *Expr2, *IndexLinks;
  };
  // Rows are grouped by adjacency, not merely by pair. In the second case rows 1 and 2 join DS1 to
  // DS2 and give A+B and X+Y; row 3 goes to DS3; row 4 returns to DS2 but starts a new group. So
  // DS1 ends with three indexes and DS2 with two.
  const Case Cases[] = {
      {"two adjacent rows", {{"DS1", "A", "DS2", "X"}, {"DS1", "B", "DS2", "Y"}},
       "DS1_INDEX_001", "A+B", "DS2_INDEX_001", "X+Y", "DS1.DS1_INDEX_001=DS2.DS2_INDEX_001"},
      {"a third row after another pair opens a second index",
       {{"DS1", "A", "DS2", "X"}, {"DS1", "B", "DS2", "Y"}, {"DS1", "C", "DS3", "Q"}, {"DS1", "C", "DS2", "Z"}},
       "DS1_INDEX_001,DS1_INDEX_002,DS1_INDEX_003", "A+B", "DS2_INDEX_001,DS2_INDEX_002", "X+Y",
       "DS1.DS1_INDEX_001=DS2.DS2_INDEX_001;DS1.DS1_INDEX_002=DS3.DS3_INDEX_001;DS1.DS1_INDEX_003=DS2.DS2_INDEX_002"},
      {"empty auxiliary cells give the main index alone", {{"DS1", "A", "DS2", ""}, {"DS1", "B", "DS2", ""}},
       "DS1_INDEX_001", "A+B", "", "", ""},
      {"a row without its data sets is passed over", {{"", "A", "DS2", "X"}}, "", "", "", "", ""},
      {"a set the operation does not read gets no index", {{"GONE", "A", "DS2", "X"}}, "", "", "DS2_INDEX_001", "X",
       ""},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TJoinFixture f;
    for (const auto& l : c.Links) TOperationProject::KeyLink(*f.Op, l[0], l[1], l[2], l[3]);
    ApplyKeyFields(*f.Op);
    ConvertKeyFieldsToIndexes(f.Project, 0);
    EXPECT_EQ(TOperationProject::IndexNames(*f.DS1), c.Indexes1);
    EXPECT_EQ(TOperationProject::IndexNames(*f.DS2), c.Indexes2);
    if (*c.Expr1) {
      EXPECT_EQ(f.ExpressionOf(*f.DS1, 0), c.Expr1);
    }
    if (*c.Expr2) {
      EXPECT_EQ(f.ExpressionOf(*f.DS2, 0), c.Expr2);
    }
    EXPECT_EQ(TOperationProject::IndexLinks(*f.Op), c.IndexLinks);
    for (int i = 0; i < f.Op->CollectIndexLinks().Count(); ++i)
      EXPECT_EQ(f.Op->CollectIndexLinks().GetItemIndexLinks(i)->Obligatory, iloObligatOn);
    // The conversion moves the join rather than copying it: the key-field links and both key-field
    // lists must be empty once the indexes exist.
    EXPECT_EQ(f.Op->CollectFieldLinks().Count(), 0);
    EXPECT_EQ(f.DS1->KeyFieldCount() + f.DS2->KeyFieldCount(), 0);
  }
}

TEST(KeyFieldLinkConversion, ConvertingBackRestoresTheLinksAndKeyFieldLists) {
  TJoinFixture f;
  TOperationProject::KeyLink(*f.Op, "DS1", "A", "DS2", "X");
  TOperationProject::KeyLink(*f.Op, "DS1", "B", "DS2", "Y");
  ApplyKeyFields(*f.Op);
  // Taken before the first conversion, because that conversion deletes the links it describes.
  const std::string links = TOperationProject::KeyLinks(*f.Op);
  ConvertKeyFieldsToIndexes(f.Project, 0);
  ConvertIndexesToKeyFields(f.Project, 0);
  EXPECT_EQ(TOperationProject::KeyLinks(*f.Op), links);
  EXPECT_EQ(TOperationProject::KeyFields(*f.DS1), "A,B");
  EXPECT_EQ(TOperationProject::KeyFields(*f.DS2), "X,Y");
  // The indexes must go together with their link, or the operation would hold the same join in
  // both forms.
  EXPECT_EQ(TOperationProject::IndexNames(*f.DS1), "");
  EXPECT_EQ(TOperationProject::IndexNames(*f.DS2), "");
  EXPECT_EQ(f.Op->CollectIndexLinks().Count(), 0);
}

TEST(KeyFieldLinkConversion, WordsThatAreNoFieldsStayOutOfTheKeyFieldLists) {
  struct Case {
    const char *Name, *Expr1, *Expr2, *Links, *Keys1, *Keys2;
  };
  // Words are paired by position. "A+NOPE" against "X+Y" gives the links A=X and NOPE=Y, both
  // kept, but the key lists take a pair only when its words are fields, so Y drops out along with
  // NOPE. A missing partner is different: B with an empty right cell stays in DS1's list.
  const Case Cases[] = {
      {"fewer auxiliary fields", "A+B", "X", "DS1.A=DS2.X;DS1.B=DS2.", "A,B", "X"},
      {"a main word that is no field takes its partner out", "A+NOPE", "X+Y", "DS1.A=DS2.X;DS1.NOPE=DS2.Y", "A", "X"},
      {"an auxiliary word that is no field", "A+B", "X+NOPE", "DS1.A=DS2.X;DS1.B=DS2.NOPE", "A", "X"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TJoinFixture f;
    TOperationProject::Index(*f.DS1, "I1", c.Expr1);
    TOperationProject::Index(*f.DS2, "I2", c.Expr2);
    TOperationProject::IndexLink(*f.Op, "DS1", "I1", "DS2", "I2");
    ConvertIndexesToKeyFields(f.Project, 0);
    EXPECT_EQ(TOperationProject::KeyLinks(*f.Op), c.Links);
    EXPECT_EQ(TOperationProject::KeyFields(*f.DS1), c.Keys1);
    EXPECT_EQ(TOperationProject::KeyFields(*f.DS2), c.Keys2);
  }
}

TEST(KeyFieldLinkConversion, AnIndexWithoutKeyExpressionFailsWithTheNestedTexts) {
  TJoinFixture f;
  // The index exists and is linked, but its expression is empty, so there is no field to make a
  // link from.
  TOperationProject::Index(*f.DS1, "I1", "");
  TOperationProject::Index(*f.DS2, "I2", "X");
  TOperationProject::IndexLink(*f.Op, "DS1", "I1", "DS2", "I2");
  try {
    ConvertIndexesToKeyFields(f.Project, 0);
    FAIL() << "converted";
  } catch (const Exception& e) {
    const std::string text = e.what();
    const std::string tail =
        "\r\nОшибка определения полей индексов.\r\nОшибка создания связей для линков.\r\nПроизошла ошибка "
        "конвертации данных.";
    // The strict comparison keeps the subtraction below from wrapping around and also demands an
    // innermost message in front of the three outer ones.
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  }
}

TEST(KeyFieldLinkConversion, FieldLinksReadingAnIndexedSetAreBoundToItsIndex) {
  TJoinFixture f;
  // The field link reads DS3, which is not the second reference (DS1 is).
  TMDFieldLink* fl = f.Op->AddFieldLink();
  fl->AddField(*f.DS3->FindField("Q"));
  // ApplyKeyFields is not called in this test, so the index on DS3 has to come from the link
  // itself and not from the sets' key-field lists.
  TOperationProject::KeyLink(*f.Op, "DS2", "X", "DS3", "Q");
  ConvertKeyFieldsToIndexes(f.Project, 0);
  EXPECT_EQ(fl->DatasetKOIndexId, "DS3_INDEX_001");
  ConvertIndexesToKeyFields(f.Project, 0);
  EXPECT_EQ(fl->DatasetKOIndexId, "") << "converting back unbinds it";
}

}  // namespace
}  // namespace zavek
