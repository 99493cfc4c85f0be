#pragma once
// The sort order of the field rows of the operation designer's two data-set
// lists: by name, field number, description or key mark. Equal rows fall
// back to their places, so the order is strict and total whatever the
// direction (a number cell without an integer sorts after every number).
#include <string>
#include <vector>

namespace zavek {

class TLocaleCollator;

enum class TFieldSortColumn { fsName, fsNumber, fsCaption, fsKey, fsNone };

struct TFieldSortRow {
  std::string Name;
  std::string Number;  // the "№ поля" cell text
  std::string Caption;
  bool Key = false;  // the row shows the key picture
  int Position = 0;  // place under its data set before sorting
};

// Names and descriptions by the user's locale, case-sensitive (Texts: one
// collator for the whole sort).
int CompareFieldRows(const TFieldSortRow& A, const TFieldSortRow& B, TFieldSortColumn Column, bool Descending,
                     const TLocaleCollator& Texts);

// The columns of the field-link tree by what they show.
enum class TFieldLinkSortColumn {
  flNumber, flLeftNumber, flLeftName, flLeftCaption, flStatus, flRightNumber, flRightName, flDataSet, flRightCaption,
  flRule, flNone
};

struct TFieldLinkRow;
// The field-link rows' order: numbers as numbers, the other cells by their
// shown text in the user's locale, case-sensitive (a group's child shows no
// loaded field); equal rows keep
// their places (APosition, BPosition), so the order is strict.
int CompareFieldLinkRows(const TFieldLinkRow& A, int APosition, const TFieldLinkRow& B, int BPosition,
                         TFieldLinkSortColumn Column, bool Descending, const TLocaleCollator& Texts);

// The rows sorted as the tree sorts: the groups among themselves, the
// children of each group among themselves, each group's children after
// it; "№ п/п" numbered again and every Parent pointing at its group's new
// place.
void SortFieldLinkRows(std::vector<TFieldLinkRow>& Rows, TFieldLinkSortColumn Column, bool Descending);

}  // namespace zavek
