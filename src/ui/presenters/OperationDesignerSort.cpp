/*
 * Orders two field rows by a chosen column and falls back to their positions on a tie, so the
 * order of equal rows is fixed.
 */
#include "ui/presenters/OperationDesignerSort.h"

#include <charconv>
#include <optional>

namespace zavek {
namespace {

std::optional<long long> FieldSortNumber(const std::string& Text) {
  long long v = 0;
  const char* end = Text.data() + Text.size();
  auto [p, ec] = std::from_chars(Text.data(), end, v);
  if (Text.empty() || ec != std::errc() || p != end) return std::nullopt;
  return v;
}

int FieldSortSign(long long Value) { return (Value > 0) - (Value < 0); }

}  // namespace

int CompareFieldRows(const TFieldSortRow& A, const TFieldSortRow& B, TFieldSortColumn Column, bool Descending) {
  int c = 0;
  switch (Column) {
    case TFieldSortColumn::fsName: c = FieldSortSign(A.Name.compare(B.Name)); break;
    case TFieldSortColumn::fsCaption: c = FieldSortSign(A.Caption.compare(B.Caption)); break;
    case TFieldSortColumn::fsKey: c = static_cast<int>(A.Key) - static_cast<int>(B.Key); break;
    case TFieldSortColumn::fsNumber: {
      // Two numbers compare by value, so "9" comes before "10"; a number precedes a text, and two
      // texts compare as text.
      const auto a = FieldSortNumber(A.Number), b = FieldSortNumber(B.Number);
      if (a && b) c = FieldSortSign(*a - *b);
      else if (a || b) c = a ? -1 : 1;
      else c = FieldSortSign(A.Number.compare(B.Number));
      break;
    }
    case TFieldSortColumn::fsNone: break;
  }
  // Descending also puts texts before numbers, but it does not reach the tie-break below, where
  // the lower position stays first.
  if (c != 0) return Descending ? -c : c;
  return FieldSortSign(static_cast<long long>(A.Position) - B.Position);
}

}  // namespace zavek
