#pragma once
// The frame that edits the data type of one field as the drop-down of a
// type cell: date, time, date and time, a string with its length (and the
// content mask of a loaded data set's field), a number with its integer and
// fraction digits and dimension, an integer with its digits and dimension.
// It serves the designers' field lists and, through the plain link struct,
// the column of a database table linked to a data-set field, whose widths
// may not fall below the field's.
//
//   TDataTypeFrame frame;
//   frame.InitSetDataType(&field, stLvlKO);   // on opening the drop-down
//   ...the user picks the page "Строка" and 40...
//   if (frame.Accepted()) frame.SaveDataType();
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDField;

// A table column's type and widths as the database tab holds them.
struct TDataTypeLink {
  enumTypeField Type = tfNONE;
  int32_t WidthRecM = 0;
  int32_t WidthRecN = 0;
};
// The widths a linked column may not fall below (the data-set field's).
struct TDataTypeLimits {
  int32_t WidthRecM = 0;
  int32_t WidthRecN = 0;
};

class TDataTypeFrame {
 public:
  enum TPage : uint8_t { tpDate, tpTime, tpDateTime, tpString, tpReal, tpInteger, tpPageCount };
  // The spins and the text field of the pages.
  enum TControl : uint8_t { dcLength, dcMask, dcRealInt, dcRealFrac, dcRealDim, dcIntDigits, dcIntDim, dcCount };

  static const char* PageCaption(TPage Page);
  static TPage PageOfType(enumTypeField Type);
  static enumTypeField TypeOfPage(TPage Page);

  // Loads a data-set field; "Ошибка инициализации поля" without one.
  void InitSetDataType(TMDField* Field, enumSessionType Level);
  // Loads a linked column with the field's widths as its minimum; nothing
  // unless both are given.
  void InitSetDataType(TDataTypeLink* Link, const TDataTypeLimits* Limits, enumSessionType Level);
  // Writes the active page into the field or the link loaded last.
  void SaveDataType();
  void SaveFieldLink();

  TPage Page() const { return FPage; }
  // The user chose a page; false when it cannot be chosen.
  bool SetPage(TPage Page);
  bool PageEnabled(TPage Page) const { return FPageEnabled[Page] && FPagesEnabled; }
  bool TabsVisible() const { return FTabsVisible; }
  bool ApplyEnabled() const { return FApplyEnabled; }

  int32_t Value(TControl Control) const { return FValue[Control]; }
  // A spin's value, kept within its bounds (the minimum may be a linked
  // field's width); false for a control that is disabled or hidden.
  bool SetValue(TControl Control, int32_t Value);
  int32_t Minimum(TControl Control) const { return FMin[Control]; }
  int32_t Maximum(TControl) const { return 9999; }
  const std::string& Mask() const { return FMask; }
  bool SetMask(const std::string& Text);
  bool Visible(TControl Control) const { return FVisible[Control]; }
  bool Enabled(TControl Control) const { return FEnabled[Control] && FVisible[Control]; }
  // The first spin of the page, where the focus goes when it opens; dcCount
  // for a page without one.
  static TControl FirstControl(TPage Page);

  // "Применить" (or a right click on the tabs) and "Отмена"; both close the
  // drop-down through OnClose.
  void Apply();
  void Cancel();
  bool Accepted() const { return FAccepted; }
  std::function<void()> OnClose;

 private:
  void Reset();

  TMDField* FField = nullptr;
  TDataTypeLink* FLink = nullptr;
  TPage FPage = tpDate;
  std::array<bool, tpPageCount> FPageEnabled{};
  bool FPagesEnabled = true;
  bool FTabsVisible = true;
  bool FApplyEnabled = true;
  std::array<int32_t, dcCount> FValue{};
  std::array<int32_t, dcCount> FMin{};
  std::array<bool, dcCount> FVisible{};
  std::array<bool, dcCount> FEnabled{};
  std::string FMask;
  bool FAccepted = false;
};

}  // namespace zavek
