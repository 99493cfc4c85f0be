/*
 * Exercises a list of typed constants through lookup, preparation, tree editing and menu commands.
 * Each test builds its own list with a null parent, mostly through one helper, and reads results
 * back through the list or through pointers kept from earlier calls. Values that stand for the
 * start moment are read after the list's preparation. A lookup of "$NOW" can itself extend the
 * list, so later positions and counts depend on whether one was made.
 */
#include "metadata/model/MDOConsts.h"

#include <gtest/gtest.h>

#include "Common/kernel/FixedConstsA.h"
#include "TestSupport.h"
#include "metadata/model/ModelSupport.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

TMDOConst* AddConst(TMDOConsts& list, const char* id, enumTypeConst type, const char* value) {
  TMDOConst* c = list.Add();
  c->Id = id;
  c->TypeConst = type;
  c->SetValue(value);
  return c;
}

TEST(MDOConsts, NowReadsAsTheStartMomentForDateAndTimeOnly) {
  TMDOConsts list(nullptr);
  TMDOConst* date = AddConst(list, "D", tcDATE, "$NOW");
  TMDOConst* text = AddConst(list, "S", tcSTRING, "$NOW");
  // Here the id selects the start time: the stored "12:00" must not survive preparation.
  TMDOConst* nowTime = AddConst(list, "$NOW_TIME", tcTIME, "12:00");
  list.Prep();
  EXPECT_EQ(date->GetValue(), StartDateText());
  // The length follows the substituted date, not the four characters of "$NOW".
  EXPECT_EQ(date->LengthConst, 10);
  EXPECT_EQ(text->GetValue(), "$NOW");
  EXPECT_EQ(nowTime->GetValue(), StartTimeText());
  EXPECT_EQ(nowTime->GetValue().size(), 12u);  // hh:nn:ss.zzz
}

TEST(MDOConsts, NowLookupAppendsOneUncountedVirtualConstantKeptLast) {
  TMDOConsts list(nullptr);
  AddConst(list, "$CONST1", tcINT, "1");
  AddConst(list, "$CONST2", tcINT, "2");
  TMDOConst* now = list.ConstByID("$NOW");
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->Id, "$NOW_CONST_");
  EXPECT_EQ(now->TypeConst, tcDATE);
  EXPECT_EQ(list.GetCount(), 2);
  // A repeated lookup must return the same object, under either id, and not append a second one.
  EXPECT_EQ(list.ConstByID("$NOW"), now);
  EXPECT_EQ(list.ConstByID("$NOW_CONST_"), now);
  EXPECT_EQ(list.GetCount(), 2);

  // A constant added afterwards stands before the virtual one and is counted.
  TMDOConst* third = list.Add();
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(third->NPP, 3);
  EXPECT_EQ(list.Items(2), third);
  // The virtual constant sits at the index equal to GetCount(), so a loop up to the count never
  // reaches it.
  EXPECT_EQ(list.Items(3), now);

  // A copy counts the virtual constant as an ordinary one.
  TMDOConsts copy(nullptr);
  copy.Assign(list);
  // Three counted constants plus the virtual one give 4.
  EXPECT_EQ(copy.GetCount(), 4);
}

TEST(MDOConsts, LookupRulesAndFailureText) {
  TMDOConsts list(nullptr);
  AddConst(list, "$NOW", tcDATE, "01.01.2000");
  // "$now" with the case option is looked up as written and finds "$NOW".
  EXPECT_EQ(list.ConstByID("$now", {fbsIgnoreCase})->Id, "$NOW");
  // A real constant with this id satisfies the lookup, so no virtual one is made.
  EXPECT_FALSE(list.HasVirtual());
  EXPECT_EQ(list.ConstByID("$now"), nullptr);
  EXPECT_EQ(ErrorOf([&] { list.ConstByID("X", {fbsExceptionIfNull}); }),
            "Сбой поиска константы с идентификатором \"X\".\r\nНе найдена константа с идентификатором \"X\".");
}

TEST(MDOConsts, TreeEditsTypeByWholeCodeAndValueUnescaped) {
  TMDOConsts list(nullptr);
  TMDOConst* c = AddConst(list, "C", tcSTRING, "a;b");
  c->SetValueFromTree(2, "datetime");
  EXPECT_EQ(c->TypeConst, tcDATETIME);
  // Not a whole type code, so the type set just before stays.
  c->SetValueFromTree(2, "DATE-TIME");
  EXPECT_EQ(c->TypeConst, tcDATETIME);
  c->TypeConst = tcSTRING;
  // The cell shows the separator escaped; a commit reverses that, so "x\;y" is stored as "x;y".
  EXPECT_EQ(c->SetValuesToTree(1, 3), "a\\;b");
  c->SetValueFromTree(3, "x\\;y");
  EXPECT_EQ(c->GetValue(), "x;y");
  EXPECT_EQ(c->CfgValue, "x;y");  // what the writer writes
  EXPECT_EQ(c->SetValuesToTree(0, 1), Utf8ToCp1251("7.3 Идентификатор константы"));
  const auto combo = c->AddControlEdit(2);
  ASSERT_TRUE(combo.has_value());
  EXPECT_EQ(combo->Items.size(), 7u);  // the base's empty item and six codes
}

TEST(MDOConsts, AddCommandsAnnounceTheNewConstant) {
  TMDOConsts list(nullptr);
  TMenuItemDescr menu;
  list.PopUpMenuItems(menu, nullptr, nullptr);
  TFormNotices n = list.DoPopUpMenuCommand(menu.Items[0]);
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0].Message, 1033u);
  EXPECT_EQ(n[0].Obj, &list);
  EXPECT_EQ(n[0].Param, 11);
  EXPECT_EQ(n[1].Message, 1032u);
  EXPECT_EQ(list.Items(0)->Id, "$CONST1");

  // Puts a virtual constant at index 1, which the next add must move past and leave out of its
  // numbering.
  list.ConstByID("$NOW");
  TMenuItemDescr own;
  list.Items(0)->PopUpMenuItems(own, nullptr, nullptr);
  n = list.Items(0)->DoPopUpMenuCommand(own.Items[0]);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(n[0].Obj, list.Items(1));  // the new constant, not the virtual one
  EXPECT_EQ(list.Items(1)->Id, "$CONST2");
  EXPECT_EQ(n[0].Param, 1);
}

}  // namespace
}  // namespace zavek
