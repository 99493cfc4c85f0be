/*
 * Orders the field rows and the field-link rows for display. Both comparers return a negative,
 * zero or positive int and settle equal cells by place, so std::sort, which is not stable, still
 * gives one repeatable order. SortFieldLinkRows sorts indices instead of rows: first the groups,
 * then the children inside each group, and it renumbers the result last.
 */
#include "ui/presenters/operation/OperationDesignerSort.h"

#include "platform/LocaleCompare.h"
#include "ui/presenters/operation/OperationFieldLinks.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace zavek {
namespace {

// The whole text has to be one integer: "12" gives 12, while "12a", " 12", "+12", an empty text or
// a value beyond long long gives nothing.
std::optional<long long> FieldSortNumber(const std::string& Text) {
  long long v = 0;
  const char* end = Text.data() + Text.size();
  auto [p, ec] = std::from_chars(Text.data(), end, v);
  if (Text.empty() || ec != std::errc() || p != end) return std::nullopt;
  return v;
}

int FieldSortSign(long long Value) { return (Value > 0) - (Value < 0); }

}  // namespace

int CompareFieldRows(const TFieldSortRow& A, const TFieldSortRow& B, TFieldSortColumn Column, bool Descending,
                     const TLocaleCollator& Texts) {
  int c = 0;
  switch (Column) {
    case TFieldSortColumn::fsName: c = Texts.Compare(A.Name, B.Name); break;
    case TFieldSortColumn::fsCaption: c = Texts.Compare(A.Caption, B.Caption); break;
    // The key mark counts as 0 or 1, so in ascending order the rows without it come first.
    case TFieldSortColumn::fsKey: c = static_cast<int>(A.Key) - static_cast<int>(B.Key); break;
    case TFieldSortColumn::fsNumber: {
      // Two numbers compare by value, so 9 comes before 10. A number comes before any other text,
      // and two other texts compare as plain strings, without the collator.
      const auto a = FieldSortNumber(A.Number), b = FieldSortNumber(B.Number);
      if (a && b) c = FieldSortSign(*a - *b);
      else if (a || b) c = a ? -1 : 1;
      else c = FieldSortSign(A.Number.compare(B.Number));
      break;
    }
    case TFieldSortColumn::fsNone: break;
  }
  // Only the column's result is reversed; the tie-break by place below ascends in both directions.
  if (c != 0) return Descending ? -c : c;
  return FieldSortSign(static_cast<long long>(A.Position) - B.Position);
}

namespace {

int FieldLinkSortNumbers(long long A, long long B) { return FieldSortSign(A - B); }

}  // namespace

int CompareFieldLinkRows(const TFieldLinkRow& A, int APosition, const TFieldLinkRow& B, int BPosition,
                         TFieldLinkSortColumn Column, bool Descending, const TLocaleCollator& Texts) {
  // In the three loaded-field columns a child compares as 0 or empty text, so the children of one
  // group tie there and keep their places.
  const bool childA = A.Parent >= 0, childB = B.Parent >= 0;
  const auto text = [&Texts](const std::string& a, const std::string& b) { return Texts.Compare(a, b); };
  int c = 0;
  switch (Column) {
    case TFieldLinkSortColumn::flNumber:
      c = FieldLinkSortNumbers(FieldSortNumber(A.Number).value_or(0), FieldSortNumber(B.Number).value_or(0));
      break;
    case TFieldLinkSortColumn::flLeftNumber:
      c = FieldLinkSortNumbers(childA ? 0 : A.LeftNumber, childB ? 0 : B.LeftNumber);
      break;
    case TFieldLinkSortColumn::flLeftName: c = text(childA ? "" : A.LeftName, childB ? "" : B.LeftName); break;
    case TFieldLinkSortColumn::flLeftCaption:
      c = text(childA ? "" : A.LeftCaption, childB ? "" : B.LeftCaption);
      break;
    case TFieldLinkSortColumn::flStatus: c = FieldLinkSortNumbers(A.Status, B.Status); break;
    case TFieldLinkSortColumn::flRightNumber: c = FieldLinkSortNumbers(A.RightNumber, B.RightNumber); break;
    case TFieldLinkSortColumn::flRightName: c = text(A.RightName, B.RightName); break;
    case TFieldLinkSortColumn::flDataSet: c = text(A.DataSetCaption, B.DataSetCaption); break;
    case TFieldLinkSortColumn::flRightCaption: c = text(A.RightCaption, B.RightCaption); break;
    case TFieldLinkSortColumn::flRule: c = text(A.RuleName, B.RuleName); break;
    case TFieldLinkSortColumn::flNone: break;
  }
  if (c != 0) return Descending ? -c : c;
  return FieldSortSign(static_cast<long long>(APosition) - BPosition);
}

// The tree is one level deep: a Parent has to name a top-level row, because children are written
// out only under groups. With rows A, A's child and B numbered 1 to 3, descending by flNumber
// gives B, A, child; the child's Parent becomes 1 and the numbers run 1 to 3 again.
void SortFieldLinkRows(std::vector<TFieldLinkRow>& Rows, TFieldLinkSortColumn Column, bool Descending) {
  const int n = static_cast<int>(Rows.size());
  const TLocaleCollator texts;
  // The indices double as the places for the tie-break, so Rows must stay unchanged until both
  // levels are sorted.
  const auto less = [&](int a, int b) {
    return CompareFieldLinkRows(Rows[static_cast<size_t>(a)], a, Rows[static_cast<size_t>(b)], b, Column,
                                Descending, texts) < 0;
  };
  std::vector<int> groups;
  std::vector<std::vector<int>> children(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int p = Rows[static_cast<size_t>(i)].Parent;
    if (p >= 0 && p < n) children[static_cast<size_t>(p)].push_back(i);
    else groups.push_back(i);
  }
  std::sort(groups.begin(), groups.end(), less);
  std::vector<TFieldLinkRow> sorted;
  sorted.reserve(Rows.size());
  for (int g : groups) {
    const int at = static_cast<int>(sorted.size());
    sorted.push_back(Rows[static_cast<size_t>(g)]);
    sorted.back().Parent = -1;
    std::vector<int>& kids = children[static_cast<size_t>(g)];
    std::sort(kids.begin(), kids.end(), less);
    for (int k : kids) {
      sorted.push_back(Rows[static_cast<size_t>(k)]);
      sorted.back().Parent = at;
    }
  }
  for (size_t i = 0; i < sorted.size(); ++i) sorted[i].Number = std::to_string(i + 1);
  Rows = std::move(sorted);
}

}  // namespace zavek
