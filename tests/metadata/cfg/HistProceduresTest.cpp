/*
 * Calls the procedures that CFG structure versions refer to by TMDIProc identifier and checks
 * their effect on model objects. A check returns false and gives its reason in a string, an apply
 * procedure writes a text value into an object or throws, and a row procedure completes a whole
 * object. The last test walks the version history itself, to make sure that an identifier stands
 * where its kind is expected.
 */
#include "metadata/cfg/HistProcedures.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/cfg/MDIHist.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOVar.h"

namespace zavek {
namespace {

TEST(HistProcedures, CriticalityAppliersWorkOnMessageDescriptionsOnly) {
  TMDOError error(nullptr);
  MDIApplyValue(TMDIProc::ApplyCriticalESD, "3", &error);
  EXPECT_EQ(error.CriticalESD(), eclStopOper);
  MDIApplyValue(TMDIProc::ApplyCriticalEVINumeric, "1", &error);
  EXPECT_EQ(error.CriticalEVI, eclRowSkeep);

  // A CFG object of another class gets the procedure's own message.
  TMDOErrors list(nullptr);
  // The class of the object is tested, not just its presence: a list of descriptions ends in the
  // same "no object" message as a null pointer does below. The first line of the message names the
  // attribute and the rejected value.
  EXPECT_EQ(ErrorOf([&] { MDIApplyValue(TMDIProc::ApplyCriticalESD, "3", &list); }),
            "Сбой чтения атрибута \"9.6 Предопределенная критичность сообщения для ЭСД\". Значение: \"3\".\r\n"
            "Не указан объект.");
  EXPECT_EQ(ErrorOf([&] { MDIApplyValue(TMDIProc::ApplyCriticalEVI, "1", nullptr); }),
            "Сбой чтения атрибута \"9.8 Предопределенная критичность сообщения для ЭВИ\". Значение: \"1\".\r\n"
            "Не указан объект.");
}

TEST(HistProcedures, FieldProceduresReachTheModelThroughTheHistory) {
  TMDODatasetField field(nullptr);
  // The separator is "//", and a trailing one adds no empty element: "a//b//" gives two values.
  // The date format check further down treats the same ending as an error.
  MDIApplyValue(TMDIProc::ApplyNeDopZnach2, "a//b//", &field);
  EXPECT_EQ(field.NeDopZnach, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(MDIProcBound(TMDIProc::ApplySetLegalValue1));
  // A message description is no field: the procedure gets no object.
  TMDOError error(nullptr);
  // ErrorOf yields "(no exception)" when nothing is thrown, so whatever failure occurs satisfies
  // this line.
  EXPECT_NE(ErrorOf([&] { MDIApplyValue(TMDIProc::ApplyNeDopZnach2, "a", &error); }), "(no exception)");
}

TEST(HistProcedures, NoneAcceptsAndUnboundProceduresRefuseOnlyWhenCalled) {
  // Filled beforehand to show that a passing check clears the reason instead of leaving old text
  // in it.
  std::string why = "stale";
  EXPECT_TRUE(MDICheckValue(TMDIProc::None, "x", why));
  EXPECT_EQ(why, "");
  MDIApplyValue(TMDIProc::None, "x", nullptr);
  MDIApplyRow(TMDIProc::None, nullptr, nullptr);

  // A procedure whose model class is not built yet refuses when called.
  for (int i = 1; i < MDIProcCount; ++i) {
    const TMDIProcInfo& info = MDIProcInfo(static_cast<TMDIProc>(i));
    // Bound procedures and those of other kinds are skipped, so the loop checks nothing once all
    // apply procedures are bound.
    if (MDIProcBound(info.Id) || info.Kind != mdiProcApply) continue;
    EXPECT_EQ(ErrorOf([&] { MDIApplyValue(info.Id, "", nullptr); }),
              std::string("Процедура \"") + info.Name + "\" не подключена.");
  }
  // A procedure called for another kind than its own.
  EXPECT_EQ(ErrorOf([&] { (void)MDICheckValue(TMDIProc::ApplyCriticalESD, "1", why); }),
            "Процедура \"ApplyCriticalESD\" не подключена.");
}

TEST(HistProcedures, SessionFileSettingAndVariableProceduresAreBound) {
  std::string why;
  // Blanks alone count as an empty name.
  EXPECT_FALSE(MDICheckValue(TMDIProc::CheckDefSessionName, "  ", why));
  EXPECT_EQ(why, "Атрибут не может иметь пустое значение");
  EXPECT_FALSE(MDICheckValue(TMDIProc::CheckDateFormatA2, "dd.mm.yyyy//", why));
  // Elements are counted from 1: "dd.mm.yyyy//" splits into one format and an empty second
  // element.
  EXPECT_EQ(why, "В списке форматов 2-й элемент содержит пустую строку.");
  TMDOFileSetting fs(nullptr);
  // The repeated point is dropped, so ".,." leaves two separators in the order of first
  // appearance.
  MDIApplyValue(TMDIProc::ApplyDecimalSepA1, ".,.", &fs);
  EXPECT_EQ(DecimalSepA_ToStr(fs.DecimalSepA), ".,");
  // The byte 1 inside the text becomes a semicolon in the stored format.
  MDIApplyValue(TMDIProc::ApplyTimeFormatA1, "hh\x01nn", &fs);
  EXPECT_EQ(fs.TimeFormatA, std::vector<std::string>{"hh;nn"});
  TMDOVar var(nullptr);
  // The row procedure works on attributes already in the object, so they are set by hand here. It
  // replaces the error code -777 by -1.
  var.Expression = "A";
  var.ErrorCode = -777;
  MDIApplyRow(TMDIProc::VarRowComplete, nullptr, &var);
  EXPECT_EQ(var.VarKind, vkVarMetalang);
  EXPECT_EQ(var.ErrorCode, -1);
  // The row procedure refuses an object that is no variable.
  EXPECT_NE(ErrorOf([&] { MDIApplyRow(TMDIProc::VarRowComplete, nullptr, &fs); }), "(no exception)");
}

// Every procedure a version names stands in the slot of its kind, so the
// reader never calls a check as an apply procedure.
TEST(HistProcedures, VersionsNameProceduresOfTheRightKind) {
  // The information table is indexed by the identifier's value, so an entry out of order would
  // describe another procedure.
  for (int i = 0; i < MDIProcCount; ++i) EXPECT_EQ(static_cast<int>(MDIProcInfo(static_cast<TMDIProc>(i)).Id), i);
  // Counts the references met, so that an empty history cannot let the test pass without checking
  // anything.
  int named = 0;
  for (const TMDIStructVer& v : MDIHist().Hist())
    for (const TMDISectVer& s : v.SectionArr) {
      if (s.RowAttr.ApplyProc != TMDIProc::None) {
        EXPECT_EQ(MDIProcInfo(s.RowAttr.ApplyProc).Kind, mdiProcRow);
        ++named;
      }
      // Header and row attributes follow the same rules, so one loop covers both lists.
      for (const TMDIAttrVerArr* list : {&s.HdrAttr.AttrArr, &s.RowAttr.AttrArr})
        for (const TMDIAttrVer& a : *list) {
          if (a.CheckFunc != TMDIProc::None) {
            EXPECT_EQ(MDIProcInfo(a.CheckFunc).Kind, mdiProcCheck);
          }
          if (a.ApplyProc != TMDIProc::None) {
            EXPECT_EQ(MDIProcInfo(a.ApplyProc).Kind, mdiProcApply);
          }
          named += (a.CheckFunc != TMDIProc::None) + (a.ApplyProc != TMDIProc::None);
        }
    }
  EXPECT_GT(named, 0);
  for (TMDIProc p : {TMDIProc::ApplyCriticalESDNumeric, TMDIProc::ApplyCriticalEVINumeric, TMDIProc::ApplyCriticalESD,
                     TMDIProc::ApplyCriticalEVI})
    EXPECT_TRUE(MDIProcBound(p));
}

}  // namespace
}  // namespace zavek
