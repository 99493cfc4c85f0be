// Every comparator of the operation designer's lists is a strict order over
// all pairs of a fixture with ties and odd cells, in every column and both
// directions, so std::sort may use it: irreflexive, antisymmetric,
// transitive, and two different rows never equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ui/presenters/operation/OperationFixtures.h"
#include "platform/LocaleCompare.h"
#include "ui/presenters/operation/IndexListModel.h"
#include "ui/presenters/operation/OperationDesignerSort.h"
#include "ui/presenters/operation/OperationFieldLinks.h"

namespace zavek {
namespace {

// Checks a three-way comparator over all pairs and triples of Rows. std::sort has undefined
// behaviour when its order is inconsistent, and a bad pair may go unnoticed in a plain sorting
// test. The cost grows with the cube of the row count, so the fixtures stay small.
template <class Row>
void ExpectStrictOrder(const std::vector<Row>& Rows, const std::function<int(const Row&, const Row&)>& Cmp) {
  const size_t n = Rows.size();
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(Cmp(Rows[i], Rows[i]), 0) << i;
    for (size_t j = 0; j < n; ++j) {
      const int ij = Cmp(Rows[i], Rows[j]), ji = Cmp(Rows[j], Rows[i]);
      // Exact negation is demanded, not just opposite signs: a comparator returning 2 one way and
      // -1 the other fails here.
      EXPECT_EQ(ij, -ji) << i << " " << j;
      if (i != j) {
        // Stronger than std::sort needs, which allows equal elements. Without ties the result does
        // not depend on how the sort treats equal rows, so the same list looks the same each time.
        EXPECT_NE(ij, 0) << i << " " << j;
      }
      // Transitivity: whenever i comes before j and j before k, i must come before k.
      for (size_t k = 0; k < n; ++k)
        if (ij < 0 && Cmp(Rows[j], Rows[k]) < 0) {
          EXPECT_LT(Cmp(Rows[i], Rows[k]), 0) << i << " " << j << " " << k;
        }
    }
  }
}

TEST(OperationDesignerSort, FieldRowComparatorsAreStrictOrders) {
  // The first two rows differ only in their last member, the place, so nothing else can separate
  // them. "x", "" and "-3" stand in the number column to show that odd cells still have a
  // consistent order beside "2" and "10".
  const std::vector<TFieldSortRow> rows = {
      {"A", "1", "Первое", true, 0},  {"A", "1", "Первое", true, 1}, {"B", "2", "Второе", false, 2},
      {"a", "10", "второе", false, 3}, {"C", "x", "", true, 4},       {"C", "", "", false, 5},
      {"Б", "-3", "Ё", false, 6},
  };
  const TLocaleCollator texts("ru_RU");
  for (TFieldSortColumn column : {TFieldSortColumn::fsName, TFieldSortColumn::fsNumber, TFieldSortColumn::fsCaption,
                                  TFieldSortColumn::fsKey, TFieldSortColumn::fsNone})
    for (bool descending : {false, true}) {
      // Doubling the column leaves room for the direction, so each combination has its own number
      // in a failure message.
      SCOPED_TRACE(static_cast<int>(column) * 2 + descending);
      ExpectStrictOrder<TFieldSortRow>(rows, [&](const TFieldSortRow& a, const TFieldSortRow& b) {
        return CompareFieldRows(a, b, column, descending, texts);
      });
    }
}

TEST(OperationDesignerSort, EqualNumbersAreOrderedByPlace) {
  const TFieldSortRow a{"A", "1", "", false, 0}, b{"B", "1", "", false, 1};
  const TLocaleCollator texts("ru_RU");
  // The numbers are equal, so place 0 goes before place 1. If the tie were reversed as well, the
  // second check would put b first.
  EXPECT_LT(CompareFieldRows(a, b, TFieldSortColumn::fsNumber, false, texts), 0);
  EXPECT_LT(CompareFieldRows(a, b, TFieldSortColumn::fsNumber, true, texts), 0) << "the tie ignores the direction";
}

// Names and descriptions sort as a Russian reader expects: letters of one
// alphabet together whatever their case, yet two names differing in case
// only keep a fixed order; byte order would put "b" after "C" and "ё" after
// "я".
TEST(OperationDesignerSort, NamesAndDescriptionsSortByTheLocale) {
  const TLocaleCollator texts("ru_RU");
  const std::vector<TFieldSortRow> rows = {
      {"C", "1", "я", false, 0}, {"b", "2", "ё", false, 1}, {"a", "3", "Е", false, 2}, {"B", "4", "е", false, 3}};
  // Sorts a fresh copy each time, so the second column does not start from the order left by the
  // first. The three-way result becomes the "less" that std::sort wants by testing for below zero.
  const auto sorted = [&](TFieldSortColumn Column) {
    std::vector<TFieldSortRow> r = rows;
    std::sort(r.begin(), r.end(), [&](const TFieldSortRow& x, const TFieldSortRow& y) {
      return CompareFieldRows(x, y, Column, false, texts) < 0;
    });
    std::string out;
    for (const TFieldSortRow& x : r) out += (Column == TFieldSortColumn::fsName ? x.Name : x.Caption) + " ";
    return out;
  };
  EXPECT_EQ(sorted(TFieldSortColumn::fsName), "a b B C ");
  EXPECT_EQ(sorted(TFieldSortColumn::fsCaption), "е Е ё я ");
  TFieldLinkRow x, y;
  x.RightName = "b";
  y.RightName = "C";
  // In byte order "C" would come before "b" and the result would be positive, so this shows that
  // the link rows use the collator as well.
  EXPECT_LT(CompareFieldLinkRows(x, 0, y, 1, TFieldLinkSortColumn::flRightName, false, texts), 0);
}

TEST(OperationDesignerSort, IndexListComparatorIsAStrictOrderThatKeepsGroupsTogether) {
  test::TOperationProject p;
  TMDDataSetKO& d1 = p.External("DS1", {"A"});
  TMDDataSetKO& d2 = p.External("DS2", {"A"});
  TMDDataSetKO& d3 = p.External("DS3", {"A"});
  d3.SetMDCaption(d1.MDCaption());  // two sets of one caption
  // DS1 gets three indexes and DS3 one, while DS2 is left without any, to cover a set that has no
  // index row of its own.
  for (const char* n : {"B", "A", "A_1"}) test::TOperationProject::Index(d1, n, "A");
  test::TOperationProject::Index(d3, "A", "A");
  p.Operation({&p.Loaded("D", {"A"}), &d1, &d2, &d3});
  TIndexListModel m(p.Project, 0);
  const std::vector<TIndexListRow> rows = m.Rows();
  // Three rows for the sets, three indexes of DS1, one of DS3, and one row standing in for the
  // missing index of DS2. The loaded set D adds none.
  ASSERT_EQ(rows.size(), 8u);
  for (TIndexListColumn column : {TIndexListColumn::icNumber, TIndexListColumn::icName, TIndexListColumn::icDescription,
                                  TIndexListColumn::icExpressions, TIndexListColumn::icRules})
    for (bool descending : {false, true}) {
      SCOPED_TRACE(static_cast<int>(column) * 2 + descending);
      const auto cmp = [&](const TIndexListRow& a, const TIndexListRow& b) {
        return CompareIndexListRows(a, b, column, descending);
      };
      // Checked on the model's rows before they are sorted below, since sorting with a broken
      // order would be undefined.
      ExpectStrictOrder<TIndexListRow>(rows, cmp);
      std::vector<TIndexListRow> sorted = rows;
      std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return cmp(a, b) < 0; });
      for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i].Kind == TIndexRowKind::irDataSet) {
          // The set's own rows follow it directly.
          size_t j = i + 1;
          while (j < sorted.size() && sorted[j].DataSet == sorted[i].DataSet) ++j;
          // Counts the run of rows that share the head's set: 3 + 1 = 4 for DS1, and 1 + 1 = 2 for
          // both DS2 and DS3. A row that strayed to another group, or stood before its head, would
          // make the run too short. DS1 and DS3 share a caption, so the caption alone cannot keep
          // them apart.
          EXPECT_EQ(static_cast<int>(j - i),
                    std::max(1, sorted[i].DataSet->CollectIndexes().Count()) + 1);
        }
    }
}

TEST(OperationDesignerSort, FieldLinkComparatorIsAStrictOrderAndSortingKeepsGroups) {
  const auto row = [](int Parent, const char* Left, int LeftNumber, int Status, const char* Right, int RightNumber) {
    TFieldLinkRow r;
    r.Parent = Parent;
    r.LeftName = Left;
    r.LeftNumber = LeftNumber;
    r.Status = Status;
    r.RightName = Right;
    r.RightNumber = RightNumber;
    return r;
  };
  // A group A (two children), B, and C without a right side.
  std::vector<TFieldLinkRow> rows = {row(-1, "A", 1, 0, "X", 2), row(0, "A", 1, 0, "Z", 1), row(0, "A", 1, 2, "Y", 3),
                                     row(-1, "B", 2, 0, "X", 2), row(-1, "C", 3, 2, "", 0)};
  for (size_t i = 0; i < rows.size(); ++i) rows[i].Number = std::to_string(i + 1);
  // The link comparator takes a row's position as a separate argument to settle ties, while
  // ExpectStrictOrder hands over a single value, so the two travel together.
  struct TPlaced {
    const TFieldLinkRow* Row;
    int Position;
  };
  std::vector<TPlaced> placed;
  // The pointers go into rows, which must not grow or be reordered from here on; the sorting below
  // works on a copy.
  for (size_t i = 0; i < rows.size(); ++i) placed.push_back({&rows[i], static_cast<int>(i)});
  const TLocaleCollator texts("ru_RU");
  // Runs over the columns by number, which reaches each of them only while flNone stays the last
  // enumerator.
  for (int c = 0; c <= static_cast<int>(TFieldLinkSortColumn::flNone); ++c)
    for (bool descending : {false, true})
      ExpectStrictOrder<TPlaced>(placed, [&](const TPlaced& a, const TPlaced& b) {
        return CompareFieldLinkRows(*a.Row, a.Position, *b.Row, b.Position, static_cast<TFieldLinkSortColumn>(c),
                                    descending, texts);
      });
  std::vector<TFieldLinkRow> sorted = rows;
  // Heads are compared first: A and B both have X and keep their places, and C with an empty name
  // goes last in descending order. Then the children of A are ordered among themselves, Z before
  // Y.
  SortFieldLinkRows(sorted, TFieldLinkSortColumn::flRightName, true);
  std::string order;
  for (const TFieldLinkRow& r : sorted) order += (r.Parent >= 0 ? "  " : "") + r.LeftName + r.RightName + r.Number + " ";
  EXPECT_EQ(order, "AX1   AZ2   AY3 BX4 C5 ") << "groups by their head (ties by place), children under it";
  // Parent is a row index, so it must point at where the head stands after sorting, here row 0.
  EXPECT_EQ(sorted[1].Parent, 0);
  EXPECT_EQ(sorted[2].Parent, 0);
  SortFieldLinkRows(sorted, TFieldLinkSortColumn::flLeftName, true);
  order.clear();
  for (const TFieldLinkRow& r : sorted) order += (r.Parent >= 0 ? "  " : "") + r.LeftName + r.RightName + " ";
  // Descending left names turn the heads into C, B, A. The children of A both have the left name
  // "A", so they tie and stay in the order Z, Y.
  EXPECT_EQ(order, "C BX AX   AZ   AY ");
}

}  // namespace
}  // namespace zavek
