/*
 * Checks the project's list of variables: the rows it writes, the values a variable derives from
 * its kind and directory, and the filling from the metadata model. A list writes an empty row, a
 * heading with its caption and count, and then a row of fourteen columns per variable. Several
 * getters compute their answer instead of returning the stored field, so the tests set both and
 * compare.
 */
#include "project/VarList.h"

#include <gtest/gtest.h>

#include "metadata/model/MDOVar.h"

namespace zavek {
namespace {

TEST(ProjectVars, RowsCarryOrdinalsTheDirectoryAndAnEmptyCodeForNone) {
  TMDCollectVars vars;
  vars.SetMDCaption("OLMDATASETMETADATA\\DATASET\\VARS");
  TMDVar* lib = vars.AddNewVar("V;1");
  lib->FlagSetValue = true;
  lib->IdSprav = vsF202R;
  lib->IdFieldSprVal = "VAL";
  lib->IdFieldDatCmp = "ACC";
  lib->IdFieldSprCmp = "NUM";
  lib->IdFieldDatDate = "DT";
  lib->SetIdFieldSprDBeg("B");
  lib->SetIdFieldSprDEnd("E");
  // -1 means no code and leaves column 13 empty; a code of 0 would be written as 0, as the second
  // row shows.
  lib->CodeError = -1;
  lib->ErrorOut = veoErrorOutByTrue;
  TMDVar* expr = vars.AddNewVar("W");
  expr->VarKind = vkVarExpression;
  expr->IdSprav = vsNONE;
  expr->Pravilo = "A+B;C";
  TCfgRows rows;
  vars.GetResultMetadataInfo(rows);
  EXPECT_EQ(rows, (TCfgRows{"", "OLMDATASETMETADATA\\DATASET\\VARS;2",
                            "1;V\\;1;1;F202_R;VAL;ACC;NUM;DT;B;E;;0;;1",
                            // a new variable's code was never set: 0
                            "2;W;;;;;;;;;A+B\\;C;1;0;0"}));
  EXPECT_EQ(vars.ArrVarsNames(), (std::vector<std::string>{"V;1", "W"}));
}

TEST(ProjectVars, ValidityColumnsComeFromTheDirectoryForLookUpAndMaskKinds) {
  const struct {
    enumVarKind Kind;
    enumVarSprav Sprav;
    const char* Beg;
    const char* End;
  } cases[] = {
      {vkVarSprav, vsGLMX, "D_BEG", "D_END"},       {vkVarSprav, vsF202R, "DATE_IN", "DATE_OUT"},
      {vkVarMetalang, vsF202R, "DATE_IN", "DATE_OUT"}, {vkVarSprav, vsNONE, "", ""},
      {vkVarExpression, vsF202R, "", ""},           {vkVarHeader, vsGLMX, "", ""},
  };
  for (const auto& c : cases) {
    TMDVar v;
    v.VarKind = c.Kind;
    v.IdSprav = c.Sprav;
    // Stored on purpose in all cases: the getters must answer from kind and directory, so either
    // text coming back is a failure.
    v.SetIdFieldSprDBeg("STORED_B");
    v.SetIdFieldSprDEnd("STORED_E");
    EXPECT_EQ(v.IdFieldSprDBeg(), c.Beg) << int(c.Kind) << ' ' << int(c.Sprav);
    EXPECT_EQ(v.IdFieldSprDEnd(), c.End) << int(c.Kind) << ' ' << int(c.Sprav);
  }
}

TEST(ProjectVars, TypeFollowsKindBothWays) {
  const struct {
    enumVarKind Kind;
    enumTypeVar Type;
  } cases[] = {{vkVarSprav, trByLibrary},     {vkVarMetalang, trByMask}, {vkVarHeader, trByHeader},
               {vkVarExpression, trByExpression}, {vkNONE, trByExpression}};
  for (const auto& c : cases) {
    TMDVar v;
    v.VarKind = c.Kind;
    EXPECT_EQ(v.VarType(), c.Type) << int(c.Kind);
    TMDVar w;
    // Starting from an unknown kind makes the result depend on the setter. The type is compared
    // and not the kind, because two kinds share trByExpression and the way back cannot tell them
    // apart.
    w.VarKind = vkUNKNOWN;
    w.SetVarType(c.Type);
    EXPECT_EQ(w.VarType(), c.Type);
  }
}

TEST(ProjectVars, BuiltFromMetadataWritesTheRowItCameFrom) {
  TMDOVars model(nullptr);
  TMDOVar& m = *model.Add();
  m.Id = "V1";
  m.FlagSetValue = fsvSetOn;
  m.IdSprav = vsGLMX;
  m.IdFieldSprVal = "X";
  m.IdFieldSprDBeg = "FROM";
  m.Expression = "A";
  m.VarKind = vkVarSprav;
  m.ErrorCode = 1200;
  m.ErrorOut = veoErrorOutByFalse;
  TMDCollectVars vars;
  vars.AddNewVar("OLD");
  vars.InitRecord(model);
  ASSERT_EQ(vars.Count(), 1);  // emptied first
  EXPECT_EQ(vars.GetItemVar(0)->MDName(), "V1");
  // The row carries the stored "FROM", although the getter for this kind and directory answers
  // D_BEG. The model's expression lands in column 11, the rule.
  EXPECT_EQ(vars.GetItemVar(0)->GetResultMDInfo(1), "1;V1;1;GLMX;X;;;;FROM;;A;0;1200;0");
}

TEST(ProjectVars, AnItemOfAnotherClassHasNoRow) {
  // A project file may put any registered class into the list.
  TMDCollectVars vars;
  vars.SetMDCaption("VARS");
  vars.Add(std::make_unique<TMDObj>());
  TCfgRows rows;
  vars.GetResultMetadataInfo(rows);
  // An item without a row does not count, so with no variable in the list even the heading is left
  // out.
  EXPECT_TRUE(rows.empty());
  vars.AddNewVar("V")->CodeError = -1;
  vars.GetResultMetadataInfo(rows);
  // The variable is the second item, yet the count and its ordinal are both 1: numbering goes by
  // rows written, not by position in the list.
  EXPECT_EQ(rows, (TCfgRows{"", "VARS;1", "1;V;;GLMX;;;;;;;;0;;0"}));
}

TEST(ProjectVars, NewNamesAreUniqueAmongTheItems) {
  TMDCollectVars vars;
  const std::string a = vars.AddNewVar("V")->MDName();
  const std::string b = vars.AddNewVar("V")->MDName();
  EXPECT_EQ(a, "V");
  // Just the difference is required; how the second name is formed is left open.
  EXPECT_NE(b, "V");
}

}  // namespace
}  // namespace zavek
