#pragma once
// The sort order of the field rows of the operation designer's two data-set
// lists: by name, field number, description or key mark. Equal rows fall
// back to their places, so the order is strict and total whatever the
// direction (a number cell without an integer sorts after every number).
#include <string>

namespace zavek {

enum class TFieldSortColumn { fsName, fsNumber, fsCaption, fsKey, fsNone };

struct TFieldSortRow {
  std::string Name;
  std::string Number;  // the "№ поля" cell text
  std::string Caption;
  bool Key = false;  // the row shows the key picture
  int Position = 0;  // place under its data set before sorting
};

int CompareFieldRows(const TFieldSortRow& A, const TFieldSortRow& B, TFieldSortColumn Column, bool Descending);

}  // namespace zavek
