/*
 * Loads the type of a data-set field or of a linked column into one set of control values, lets
 * the user change them within bounds, and writes the active page back. Loading resets the state
 * first, so at most one of the two targets is set and the save method for the other does nothing.
 * Apply and Cancel do not save; they record the decision in FAccepted and call OnClose, after
 * which the caller saves.
 */
#include "ui/presenters/designer/DataTypeFrame.h"

#include <algorithm>

#include "platform/Exception.h"
#include "project/DataSet.h"
#include "project/FieldAttribute.h"

namespace zavek {
namespace {

// The lower bound of each control: lengths and digits 1, the rest 0.
constexpr std::array<int32_t, TDataTypeFrame::dcCount> kFrameMinimum = {1, 0, 1, 0, 0, 1, 0};

// True when the field's first item is a loaded data set's attribute; an empty field gives false
// before Items(0) is read.
bool FrameHasLoadedAttribute(const TMDField& Field) {
  return Field.Count() > 0 && dynamic_cast<const TMDFieldAttributeDS*>(Field.Items(0)) != nullptr;
}

}  // namespace

const char* TDataTypeFrame::PageCaption(TPage Page) {
  static const char* const kCaptions[tpPageCount] = {"Дата", "Время", "Дата и время", "Строка", "Число", "Целое"};
  // Page must be a real page, below tpPageCount.
  return kCaptions[Page];
}

TDataTypeFrame::TPage TDataTypeFrame::PageOfType(enumTypeField Type) {
  switch (Type) {
    case tfTIME: return tpTime;
    case tfDATETIME: return tpDateTime;
    case tfREAL: return tpReal;
    case tfINT: return tpInteger;
    case tfSTRING: return tpString;
    // A type without a page of its own opens as a date, and saving from there writes tfDATE.
    default: return tpDate;
  }
}

enumTypeField TDataTypeFrame::TypeOfPage(TPage Page) {
  // The order must follow TPage, and PageOfType must stay its inverse: tfREAL opens tpReal, index
  // 4, which gives tfREAL back.
  static const enumTypeField kTypes[tpPageCount] = {tfDATE, tfTIME, tfDATETIME, tfSTRING, tfREAL, tfINT};
  return kTypes[Page];
}

TDataTypeFrame::TControl TDataTypeFrame::FirstControl(TPage Page) {
  switch (Page) {
    case tpString: return dcLength;
    case tpReal: return dcRealInt;
    case tpInteger: return dcIntDigits;
    default: return dcCount;
  }
}

void TDataTypeFrame::Reset() {
  FAccepted = false;
  FField = nullptr;
  FLink = nullptr;
  FPageEnabled.fill(true);
  FPagesEnabled = true;
  FTabsVisible = true;
  FApplyEnabled = true;
  FMin = kFrameMinimum;
  // Every spin starts at 1, as the frame is drawn.
  FValue.fill(1);
  // The mask's text lives in FMask, so its numeric slot holds no spin value.
  FValue[dcMask] = 0;
  FVisible.fill(true);
  FEnabled.fill(true);
  FMask.clear();
}

void TDataTypeFrame::InitSetDataType(TMDField* Field, enumSessionType Level) {
  Reset();
  if (!Field) throw Exception("Ошибка инициализации поля");
  FField = Field;
  const TPage page = PageOfType(Field->TypeField);
  if (Level == stLvlOLM) {
    // Only the widths that do not change the record's layout may change.
    FEnabled[dcIntDigits] = FEnabled[dcIntDim] = FEnabled[dcMask] = false;
    const bool widths = page == tpReal || page == tpString;
    // For a number or a string the tabs are hidden while Apply stays open; for the other types the
    // tabs show, but no page can be chosen and Apply does nothing.
    FApplyEnabled = FPagesEnabled = widths;
    FTabsVisible = !widths;
  }
  FPage = page;
  // A loaded data set's field keeps its content mask in the frame whatever
  // page it opens on, so that a change to "Строка" keeps it; an external
  // field's mask is not edited here.
  FVisible[dcMask] = FrameHasLoadedAttribute(*Field);
  if (FVisible[dcMask]) FMask = Field->Maska;
  switch (page) {
    case tpReal:
      // Stored widths below the control's minimum are raised: a width of 0 shows as 1.
      FValue[dcRealInt] = std::max(Field->WidthRecM, FMin[dcRealInt]);
      FValue[dcRealFrac] = std::max(Field->WidthRecN, 0);
      FValue[dcRealDim] = std::max(Field->Dimension, 0);
      break;
    case tpInteger:
      FValue[dcIntDigits] = std::max(Field->WidthRecM, FMin[dcIntDigits]);
      FValue[dcIntDim] = std::max(Field->Dimension, 0);
      break;
    case tpString:
      FValue[dcLength] = std::max(Field->WidthRecM, FMin[dcLength]);
      break;
    default: break;
  }
}

void TDataTypeFrame::InitSetDataType(TDataTypeLink* Link, const TDataTypeLimits* Limits, enumSessionType Level) {
  if (!Link || !Limits) return;
  Reset();
  FLink = Link;
  FVisible[dcRealDim] = FVisible[dcIntDim] = FVisible[dcMask] = false;
  const TPage page = PageOfType(Link->Type);
  if (Level == stLvlOLM) {
    FEnabled[dcIntDigits] = false;
    const bool widths = page == tpReal || page == tpString;
    FApplyEnabled = FPagesEnabled = widths;
    FTabsVisible = !widths;
  }
  FPage = page;
  const auto load = [&](TControl c, int32_t minimum, int32_t value) {
    // The limit becomes the lower bound, but never below the frame's own: a limit of 12 and a
    // column width of 10 give minimum 12 and value 12.
    FMin[c] = std::max(minimum, kFrameMinimum[c]);
    FValue[c] = std::clamp(value, FMin[c], Maximum(c));
  };
  switch (page) {
    case tpReal:
      load(dcRealInt, Limits->WidthRecM, Link->WidthRecM);
      load(dcRealFrac, Limits->WidthRecN, Link->WidthRecN);
      break;
    case tpInteger: load(dcIntDigits, Limits->WidthRecM, Link->WidthRecM); break;
    case tpString: load(dcLength, Limits->WidthRecM, Link->WidthRecM); break;
    default: break;
  }
  // The column keeps its type: only its own page can be chosen.
  FPageEnabled.fill(false);
  FPageEnabled[page] = true;
}

bool TDataTypeFrame::SetPage(TPage Page) {
  if (Page >= tpPageCount || !PageEnabled(Page)) return false;
  FPage = Page;
  return true;
}

bool TDataTypeFrame::SetValue(TControl Control, int32_t Value) {
  if (Control == dcMask || !Enabled(Control)) return false;
  FValue[Control] = std::clamp(Value, FMin[Control], Maximum(Control));
  return true;
}

bool TDataTypeFrame::SetMask(const std::string& Text) {
  if (!Enabled(dcMask)) return false;
  FMask = Text;
  return true;
}

void TDataTypeFrame::SaveDataType() {
  if (!FField) return;
  TMDField& f = *FField;
  f.TypeField = TypeOfPage(FPage);
  switch (FPage) {
    case tpString:
      f.WidthRecM = FValue[dcLength];
      f.WidthRecN = 0;
      // A hidden mask was not loaded into the frame, so the field keeps the one it has.
      if (FVisible[dcMask]) f.Maska = FMask;
      f.Dimension = 0;
      break;
    case tpReal:
      f.WidthRecM = FValue[dcRealInt];
      f.WidthRecN = FValue[dcRealFrac];
      f.Maska.clear();
      f.Dimension = FValue[dcRealDim];
      break;
    case tpInteger:
      f.WidthRecM = FValue[dcIntDigits];
      f.WidthRecN = 0;
      f.Maska.clear();
      f.Dimension = FValue[dcIntDim];
      break;
    default:
      // Dates and times carry no widths here, so values left from an earlier type are zeroed.
      f.WidthRecM = f.WidthRecN = f.Dimension = 0;
      f.Maska.clear();
  }
}

void TDataTypeFrame::SaveFieldLink() {
  if (!FLink) return;
  FLink->Type = TypeOfPage(FPage);
  switch (FPage) {
    case tpString: FLink->WidthRecM = FValue[dcLength], FLink->WidthRecN = 0; break;
    case tpReal: FLink->WidthRecM = FValue[dcRealInt], FLink->WidthRecN = FValue[dcRealFrac]; break;
    case tpInteger: FLink->WidthRecM = FValue[dcIntDigits], FLink->WidthRecN = 0; break;
    default: FLink->WidthRecM = FLink->WidthRecN = 0;
  }
}

void TDataTypeFrame::Apply() {
  if (!FApplyEnabled) return;
  // Set before OnClose runs, so its handler already sees the decision in Accepted.
  FAccepted = true;
  if (OnClose) OnClose();
}

void TDataTypeFrame::Cancel() {
  FAccepted = false;
  if (OnClose) OnClose();
}

}  // namespace zavek
