#pragma once
// The shared styles of the editor's windows (the data module dmStyle) as
// data: the five cell styles its lists use, the two image-combo lists of the
// designers (the type of a constant and the criticality of a rule's
// message), the identifier edit, and the pictures of the operations list and
// the designers' state columns. The metadata editor window and the
// message configurator read them from here; the binding draws the pictures
// (ui/qt/EditorStylesQt.h).
//
//   if (rule.HasSyntaxError()) return CellStyle(csErrorNode).Background;
//   TEditControlDescr type = ImageComboEditor(ConstantTypeItems(), constant.Type());
#include <optional>
#include <span>
#include <string_view>

#include "ui/presenters/common/ViewRows.h"
#include "vocabulary/CommentedObject.h"

namespace zavek {

enum TCellStyleId {
  csEnabledNode,       // cxStyleEnabledNode: no values of its own
  csRootNodeEnabled,   // cxStyleRootNodeEnabled: grey, bold white
  csNodeBackGround,    // cxStyleNodeBackGround: grey
  csDontEditColumn,    // cxStyleDontEditColumn: the inactive border's colour
  csErrorNode,         // cxStyleErrorNode: maroon, bold white
  csCellStyleCount
};

struct TCellStyle {
  TCellStyleId Id;
  const char* Name;
  std::optional<TRgb> Background;
  std::optional<TRgb> TextColor;
  bool Bold;
  // The family the style names (nullptr: the list's own); the binding puts
  // its stand-in (ProgramFontFamily) in its place.
  const char* FontFamily;
};

// Every style, in the order of TCellStyleId.
std::span<const TCellStyle> CellStyles();
const TCellStyle& CellStyle(TCellStyleId Id);

// One entry of an image combo: the value it stands for, its text and its
// picture in the combo's image list.
struct TImageComboItem {
  int Value;
  const char* Description;
  int ImageIndex;
};
// cxEditRepository1ImageComboBoxItem1: the types of a constant, 0 "Дата" to
// 5 "Строка символов".
std::span<const TImageComboItem> ConstantTypeItems();
// cxEditRepository1ImageComboBoxCritical: the criticality of a rule's
// message, 0 to 3.
std::span<const TImageComboItem> RuleCriticalityItems();
// The entry of a value; none when the list has no such value.
const TImageComboItem* FindImageComboItem(std::span<const TImageComboItem> Items, int Value);
// The in-place editor of an image-combo column: a list the user picks from
// (no free text), the value's entry selected (-1 when it has none).
TEditControlDescr ImageComboEditor(std::span<const TImageComboItem> Items, int Value);

// cxEditRepository1MaskItemIDEdit: an identifier as the loaded data-set
// designer takes it, typed in upper case.
struct TMaskEditItem {
  const char* Regex;
  bool UpperCase;
  bool BeepOnError;
  int MaxLength;  // 0: no limit
};
const TMaskEditItem& IdentifierEditItem();
// The text as the identifier edit keeps it: ASCII letters upper-cased.
std::string IdentifierEditText(std::string_view Typed);
// The whole text fits the identifier mask.
bool IdentifierEditAccepts(std::string_view Text);

// The pictures of cxImageCollectionListArrow, items 1 to 8: 1 to 4 the kind
// of an operation link, 5 to 8 the states in the operation designer's lists.
constexpr int kArrowPictureCount = 8;
// The picture of an operation link of the kind: kind 1 item 2, kind 2
// item 1, kind 3 item 3, any other item 4.
int OperationLinkPicture(int Kind);

}  // namespace zavek
