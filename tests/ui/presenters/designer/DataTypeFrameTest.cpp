// The data-type frame of the designers' type cells: which page a type opens,
// what each page stores, the session level that only lets widths change,
// and a linked table column that keeps its type and the field's widths.
#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "project/DataSet.h"
#include "project/FieldAttribute.h"
#include "project/ModelFiles.h"
#include "ui/presenters/designer/DataTypeFrame.h"

namespace zavek {
namespace {

using F = TDataTypeFrame;

// Loaded decides whether the field gets a TMDFieldAttributeDS; without one the frame treats it as
// external. The mask is always preset to 9999, so a test can tell a mask that was cleared from one
// that was left alone.
struct TFrameField {
  TFrameField(enumTypeField Type, int32_t M, int32_t N, int32_t Dim, bool Loaded) {
    RegisterProjectClasses();
    if (Loaded) field.SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
    field.TypeField = Type;
    field.WidthRecM = M;
    field.WidthRecN = N;
    field.Dimension = Dim;
    field.Maska = "9999";
  }
  TMDField field;
};

// Each case walks the frame's full path: InitSetDataType loads the field, a page and a width may
// be changed, Apply accepts and closes, and SaveDataType writes the result back into the field.
TEST(DataTypeFrame, EachPageStoresItsTypeAndWidths) {
  struct TCase {
    const char* name;
    enumTypeField type;
    bool loaded;
    enumSessionType level;
    F::TPage opens;
    F::TPage chosen;  // tpPageCount: the page it opened on
    int32_t length;   // typed into the page's first spin; 0 none
    enumTypeField stored;
    int32_t m, n, dim;
    const char* mask;
    bool applyEnabled;
    bool tabs;
  };
  // Every field starts with widths 10 and 2, dimension 3 and mask 9999. Storing a string with 40
  // typed gives 40, 0, 0 and keeps the mask; a date zeroes all three and empties the mask; an
  // integer drops the second width and the mask but keeps dimension 3.
  const TCase cases[] = {
      {"real opens on its page", tfREAL, true, stLvlKO, F::tpReal, F::tpPageCount, 0, tfREAL, 10, 2, 3, "", true, true},
      {"string page gives a string", tfREAL, true, stLvlKO, F::tpReal, F::tpString, 40, tfSTRING, 40, 0, 0, "9999",
       true, true},
      {"date clears everything", tfREAL, true, stLvlKO, F::tpReal, F::tpDate, 0, tfDATE, 0, 0, 0, "", true, true},
      {"external string keeps its mask", tfSTRING, false, stLvlKO, F::tpString, F::tpPageCount, 60, tfSTRING, 60, 0, 0,
       "9999", true, true},
      {"integer", tfINT, true, stLvlKO, F::tpInteger, F::tpPageCount, 7, tfINT, 7, 0, 3, "", true, true},
      // "Применить" is disabled: nothing is stored.
      {"date under OLM", tfDATE, true, stLvlOLM, F::tpDate, F::tpPageCount, 0, tfDATE, 10, 2, 3, "9999", false, true},
      {"string under OLM: no tabs", tfSTRING, true, stLvlOLM, F::tpString, F::tpPageCount, 12, tfSTRING, 12, 0, 0,
       "9999", true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFrameField fx(c.type, 10, 2, 3, c.loaded);
    F frame;
    int closed = 0;
    frame.OnClose = [&] { ++closed; };
    frame.InitSetDataType(&fx.field, c.level);
    EXPECT_EQ(frame.Page(), c.opens);
    EXPECT_EQ(frame.ApplyEnabled(), c.applyEnabled);
    EXPECT_EQ(frame.TabsVisible(), c.tabs);
    if (c.chosen != F::tpPageCount) {
      // An ASSERT, since after a refused page change the number below would go into another page's
      // control.
      ASSERT_TRUE(frame.SetPage(c.chosen));
    }
    if (c.length) {
      // The control is looked up from the page open now, so the number lands on the newly chosen
      // page.
      ASSERT_TRUE(frame.SetValue(F::FirstControl(frame.Page()), c.length));
    }
    // When applying is disabled this does nothing: the frame isn't accepted and OnClose isn't
    // called.
    frame.Apply();
    EXPECT_EQ(frame.Accepted(), c.applyEnabled);
    EXPECT_EQ(closed, c.applyEnabled ? 1 : 0);
    // The save is left to the caller and depends on acceptance, which is why the date at stLvlOLM
    // keeps all its starting values.
    if (frame.Accepted()) frame.SaveDataType();
    EXPECT_EQ(fx.field.TypeField, c.stored);
    EXPECT_EQ(fx.field.WidthRecM, c.m);
    EXPECT_EQ(fx.field.WidthRecN, c.n);
    EXPECT_EQ(fx.field.Dimension, c.dim);
    EXPECT_EQ(fx.field.Maska, c.mask);
  }
}

TEST(DataTypeFrame, ALoadedStringWritesTheMaskAndAnExternalOneHidesIt) {
  for (bool loaded : {true, false}) {
    TFrameField fx(tfSTRING, 8, 0, 0, loaded);
    F frame;
    frame.InitSetDataType(&fx.field, stLvlKO);
    EXPECT_EQ(frame.Visible(F::dcMask), loaded);
    // SetMask reports whether the mask was taken. For an external string the control is hidden and
    // the call is refused, so the field keeps 9999 after saving.
    EXPECT_EQ(frame.SetMask("AAAA"), loaded);
    frame.Apply();
    frame.SaveDataType();
    EXPECT_EQ(fx.field.Maska, loaded ? "AAAA" : "9999");
  }
}

// A refused change shows only in the returned false; no exception is raised.
TEST(DataTypeFrame, OlmLevelFreezesTheIntegerDigitsAndTheMask) {
  TFrameField fx(tfREAL, 10, 2, 0, true);
  F frame;
  frame.InitSetDataType(&fx.field, stLvlOLM);
  EXPECT_TRUE(frame.SetValue(F::dcRealFrac, 4));
  EXPECT_FALSE(frame.SetValue(F::dcIntDigits, 4));
  EXPECT_FALSE(frame.SetMask("X"));
}

TEST(DataTypeFrame, ALinkedColumnKeepsItsTypeAndTheFieldsWidths) {
  // The limits are lower bounds taken from the field, not fixed values: the link starts wider, at
  // 12 and 3, and may shrink to 10 and 2.
  TDataTypeLink link{tfREAL, 12, 3};
  const TDataTypeLimits limits{10, 2};
  F frame;
  frame.InitSetDataType(&link, &limits, stLvlKO);
  EXPECT_EQ(frame.Page(), F::tpReal);
  EXPECT_FALSE(frame.SetPage(F::tpString));
  EXPECT_FALSE(frame.PageEnabled(F::tpDate));
  EXPECT_FALSE(frame.Visible(F::dcRealDim));
  // A number below the limit is accepted and then raised, so the call returns true although 5
  // turns into 10 and, on the next line, 0 into 2.
  ASSERT_TRUE(frame.SetValue(F::dcRealInt, 5));
  ASSERT_TRUE(frame.SetValue(F::dcRealFrac, 0));
  EXPECT_EQ(frame.Value(F::dcRealInt), 10);  // not below the field's
  EXPECT_EQ(frame.Value(F::dcRealFrac), 2);
  frame.Apply();
  // The counterpart of SaveDataType for a link: it writes the widths back into the link passed at
  // initialisation.
  frame.SaveFieldLink();
  EXPECT_EQ(link.Type, tfREAL);
  EXPECT_EQ(link.WidthRecM, 10);
  EXPECT_EQ(link.WidthRecN, 2);
  // Nothing is loaded without both.
  TDataTypeLink other{tfINT, 4, 0};
  // The limits are missing here. Had the link been loaded, its tfINT would have opened the integer
  // page.
  frame.InitSetDataType(&other, nullptr, stLvlKO);
  EXPECT_EQ(frame.Page(), F::tpReal);
}

TEST(DataTypeFrame, NoFieldIsAnInitialisationError) {
  F frame;
  try {
    frame.InitSetDataType(static_cast<TMDField*>(nullptr), stLvlKO);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Ошибка инициализации поля");
  }
  frame.SaveDataType();  // nothing remembered: nothing happens
  // OnClose was never set on this frame, so cancelling has to work without a handler.
  frame.Cancel();
  EXPECT_FALSE(frame.Accepted());
}

}  // namespace
}  // namespace zavek
