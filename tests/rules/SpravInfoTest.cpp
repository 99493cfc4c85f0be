/*
 * Checks the lookups over the table of directory kinds: text to kind, kind to table row, and kind
 * to the field names offered for a variable. The expected names are written out here, so renaming
 * a field that is checked needs a change in both places. The tests need no files or set-up of
 * their own.
 */
#include <gtest/gtest.h>

#include "rules/SpravInfo.h"

namespace zavek {
namespace {

// The text is matched whole, without regard to case or outer blanks: "G LMX" and "GLMX1" match
// nothing. Blank text gives vsNONE, which is kept apart from the vsUNKNOWN of an unmatched name.
TEST(SpravInfo, KindsByDirectoryText) {
  struct Case {
    const char* text;
    enumVarSprav kind;
  } cases[] = {{"GLMX", vsGLMX},       {"  glmx\t", vsGLMX}, {"F202_R", vsF202R}, {"f202_r", vsF202R},
               {"", vsNONE},           {"   ", vsNONE},      {"F202", vsUNKNOWN}, {"GLMX1", vsUNKNOWN},
               {"G LMX", vsUNKNOWN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EnumVarSpravByName(c.text), c.kind);
  }
}

TEST(SpravInfo, TableRowsFollowTheKinds) {
  // The kind itself is the row index, so a row out of enum order would describe another directory.
  for (int k = vsGLMX; k <= vsUNKNOWN; ++k) EXPECT_EQ(EnumVarSpravInfos[k].Kind, k);
  const TEnumVarSpravInfo& glmx = EnumVarSpravInfos[vsGLMX];
  EXPECT_EQ(glmx.Code, VarSpravCode(vsGLMX));
  EXPECT_EQ(glmx.FileName, "GLMX.txt");
  EXPECT_EQ(glmx.FieldInf.FieldSprVal.size(), 5u);
  EXPECT_TRUE(SpravFieldListed(glmx.FieldInf.FieldSprValSearch, "D_END"));
  EXPECT_FALSE(SpravFieldListed(glmx.FieldInf.FieldSprValSearch, "NAMEOB"));
  EXPECT_TRUE(SpravFieldListed(glmx.FieldInf.FieldSprCmp, "NAMEOB"));
  EXPECT_FALSE(SpravFieldListed(glmx.FieldInf.FieldSprCmp, "sign"));  // exact, as written
  const TEnumVarSpravInfo& f202 = EnumVarSpravInfos[vsF202R];
  EXPECT_EQ(f202.Code, VarSpravCode(vsF202R));
  EXPECT_EQ(f202.Name, "справочник кассовых символов");
  EXPECT_EQ(f202.FieldInf.FieldSprDBeg, "DATE_IN");
  EXPECT_EQ(f202.FieldInf.FieldSprDEnd, "DATE_OUT");
  EXPECT_TRUE(SpravFieldListed(f202.FieldInf.FieldSprCmp, "CODE_E"));
  EXPECT_TRUE(EnumVarSpravInfos[vsNONE].Code.empty());
  EXPECT_TRUE(EnumVarSpravInfos[vsUNKNOWN].FieldInf.FieldSprValSearch.empty());
}

TEST(SpravInfo, FieldsOfferedForAVariable) {
  // The old entry must be gone afterwards: the call replaces the list and does not append to it.
  std::vector<std::string> names{"stale"};
  EnumVarSpravFieldNames(vsF202R, names);
  EXPECT_EQ(names, (std::vector<std::string>{"RELATE", "CODE_S", "DATE_IN", "DATE_OUT"}));
  EnumVarSpravFieldNames(vsGLMX, names);
  EXPECT_EQ(names, (std::vector<std::string>{"SIGN", "CODEOB1", "D_BEG", "D_END"}));
  EnumVarSpravFieldNames(vsNONE, names);
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace zavek
