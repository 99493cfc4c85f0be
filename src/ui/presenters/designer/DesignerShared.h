#pragma once
// What the metadata editor shares with its data-set designers: the state a
// designer's tree row carries, the words of an expression, the identifier
// filter of typed keys, and the keyboard-layout switch around identifier
// columns.
//
//   if (auto c = FilterIdentifierKey(typed, text.empty() || allSelected)) text += *c;
//   ChangeLanguage(true, saved, keyboard);    // entering an identifier column
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zavek {

class IKeyboardLayout;

// The state of one row of a designer's tree.
struct TStateDesignInfo {
  std::string Descr;     // 8-bit
  std::string PartName;  // 8-bit
  const void* Obj = nullptr;
  int32_t Index = -1;
  int32_t DisplayIndex = -1;
  std::string TreeIndex;
  char Buffer = 0;
  bool Shift = false, IsDelete = false, IsEdit = false;
};

// The pieces of the expression between the separators blank, "*", "+", "-"
// and "/", each trimmed, non-blank and once, in order of first appearance;
// parentheses stay inside the pieces.
std::vector<std::string> GetAllField(const std::string& Expression);

// The character an identifier edit takes for a typed one (UTF-8), or none
// when refused: a digit as the first character (AtStart: the edit is empty
// or all of it is selected), a letter of windows-1251 at 0xC0 or above, a
// character windows-1251 cannot represent. Latin a-z become upper case.
std::optional<std::string> FilterIdentifierKey(const std::string& Typed, bool AtStart);

// A whole text (pasted, or confirmed in the pop-up editor) as an identifier
// edit would have taken it typed character by character.
std::string FilterIdentifierText(const std::string& Text);

// Language ids of the two layouts the designers switch between.
inline constexpr uint32_t kLangEnglish = 1033;
inline constexpr uint32_t kLangRussian = 1049;

// The flag form of the layout switch. On: the current layout's language is
// saved unless one is saved already, then the US English layout is made
// active. Off: a saved English or Russian layout comes back (any other
// saved id brings back nothing) and the saved id is cleared.
void ChangeLanguage(bool On, uint32_t& Saved, IKeyboardLayout& Keyboard, uint32_t CurrentLanguage = kLangEnglish);
// The row form: nothing without a row; with one, the switch is on exactly
// when the column is the row's identifier column (Index for the loaded
// data-set designer, DisplayIndex for the others).
void ChangeLanguage(bool LoadedDesigner, const TStateDesignInfo* Row, int Column, uint32_t& Saved,
                    IKeyboardLayout& Keyboard, uint32_t CurrentLanguage = kLangEnglish);

}  // namespace zavek
