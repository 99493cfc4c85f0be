/*
 * Writes a three-item constant list as metadata rows and checks the numbering, type codes,
 * escaping and name order.
 */
#include "project/ConstList.h"

#include <gtest/gtest.h>

namespace zavek {
namespace {

TEST(ProjectConsts, ValueIsEscapedOnceAndAnUnknownTypeWritesNoCode) {
  TMDCollectConsts consts;
  consts.SetMDCaption("OLMDATASETMETADATA\\DATASET\\CONSTS");
  // C1 and C2 end up with the same text: the bare semicolon gains a backslash, while the one
  // already escaped stays as it is. tcNONE leaves the type column empty.
  const struct {
    const char* Name;
    enumTypeConst Type;
    const char* Value;
  } items[] = {{"C1", tcSTRING, "a;b"}, {"C2", tcINT, "a\\;b"}, {"C3", tcNONE, "x"}};
  for (const auto& i : items) {
    TMDConst* c = consts.AddConst();
    c->SetMDName(i.Name);
    c->TypeConst = i.Type;
    c->Value = i.Value;
  }
  TCfgRows rows;
  consts.GetResultMetadataInfo(rows);
  EXPECT_EQ(rows, (TCfgRows{"", "OLMDATASETMETADATA\\DATASET\\CONSTS;3", "1;C1;STRING;a\\;b", "2;C2;INT;a\\;b",
                            "3;C3;;x"}));
  EXPECT_EQ(consts.ArrConstsNames(), (std::vector<std::string>{"C1", "C2", "C3"}));
  EXPECT_EQ(consts.GetConst(0)->TypeInfo(), "Строка");
}

}  // namespace
}  // namespace zavek
