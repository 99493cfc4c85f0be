/*
 * Keeps the editor's shared looks as constant tables and hands them out as spans and references,
 * so callers share one copy and own nothing. ImageComboEditor turns an item list and a value into
 * a filled combo descriptor. The identifier functions work on plain text: one gives the form the
 * edit keeps, the other tests a text against the mask.
 */
#include "ui/presenters/editor/EditorStyles.h"

#include "platform/AsciiCase.h"
#include "platform/Regex.h"

namespace zavek {

namespace {

constexpr TRgb kStyleGrey = 0x808080;
constexpr TRgb kStyleMaroon = 0x800000;
constexpr TRgb kStyleWhite = 0xFFFFFF;
// The inactive window border of the desktop the styles were made on.
constexpr TRgb kStyleInactiveBorder = 0xF4F7FC;

constexpr TCellStyle kCellStyles[] = {
    {csEnabledNode, "cxStyleEnabledNode", std::nullopt, std::nullopt, false, nullptr},
    {csRootNodeEnabled, "cxStyleRootNodeEnabled", kStyleGrey, kStyleWhite, true, "Tahoma"},
    {csNodeBackGround, "cxStyleNodeBackGround", kStyleGrey, std::nullopt, false, nullptr},
    {csDontEditColumn, "cxStyleDontEditColumn", kStyleInactiveBorder, std::nullopt, false, nullptr},
    {csErrorNode, "cxStyleErrorNode", kStyleMaroon, kStyleWhite, true, "Tahoma"},
};
// Checks the number of rows only. CellStyle takes the id as an index, so a new style must also
// stand at its enumerator's position.
static_assert(std::size(kCellStyles) == csCellStyleCount);

constexpr TImageComboItem kConstantTypes[] = {
    {0, "Дата", 0},
    {1, "Время", 1},
    {2, "Дата и время", 2},
    {3, "Вещественное число", 3},
    {4, "Целое число", 4},
    {5, "Строка символов", 5},
};

constexpr TImageComboItem kRuleCriticality[] = {
    {0, "0 - выдать предупреждение по ошибке правила контроля", 0},
    {1, "1 - можно продолжать выполнение операции", 1},
    {2, "2 - следует “отбраковать” текущую запись и продолжить операцию со следующей записи", 2},
    {3, "3 - необходимо прервать выполнение текущей операции.", 3},
};

// The first class takes one character and the second needs at least one more, so "A" is refused
// and "A1" fits.
constexpr TMaskEditItem kIdentifierEdit = {"[A-Z,a-z,_][A-Z,a-z,0-9,_]+", true, true, 0};

}  // namespace

std::span<const TCellStyle> CellStyles() { return kCellStyles; }

const TCellStyle& CellStyle(TCellStyleId Id) { return kCellStyles[Id]; }

std::span<const TImageComboItem> ConstantTypeItems() { return kConstantTypes; }
std::span<const TImageComboItem> RuleCriticalityItems() { return kRuleCriticality; }

const TImageComboItem* FindImageComboItem(std::span<const TImageComboItem> Items, int Value) {
  for (const TImageComboItem& i : Items)
    if (i.Value == Value) return &i;
  return nullptr;
}

// Every item goes into the list, while the selection is the position of the match and not its
// value. If two items had the same value, the later one would be selected.
TEditControlDescr ImageComboEditor(std::span<const TImageComboItem> Items, int Value) {
  TEditControlDescr e;
  e.Kind = TEditControlDescr::ecComboBox;
  e.DropDownList = true;
  for (size_t i = 0; i < Items.size(); ++i) {
    e.Items.push_back({Items[i].Description, Items[i].Value});
    if (Items[i].Value == Value) {
      e.ItemIndex = static_cast<int32_t>(i);
      e.Text = Items[i].Description;
    }
  }
  return e;
}

const TMaskEditItem& IdentifierEditItem() { return kIdentifierEdit; }

std::string IdentifierEditText(std::string_view Typed) { return AsciiUpperCopy(Typed); }

bool IdentifierEditAccepts(std::string_view Text) {
  // Built once, on the first call, and reused by later calls.
  static const TRegex kIdentifier(kIdentifierEdit.Regex, rxWhole);
  return kIdentifier.Matches(Text);
}

int OperationLinkPicture(int Kind) {
  switch (Kind) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 4;
  }
}

}  // namespace zavek
