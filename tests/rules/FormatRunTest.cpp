// The rule chain and the mask variables on the value-format library built
// beside the tests.
#include <gtest/gtest.h>

#include "Common/strdll/StrDll.h"
#include "Common/strdll/StrDllBlocks.h"
#include "ModelRig.h"
#include "platform/Cp1251.h"

namespace zavek::test {
namespace {

using Calls = std::vector<std::string>;

// Binds the value-format library once, before the first test of the suite, and leaves it alone
// when it is already bound in this process.
class FormatRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!CoverDllBound()) {
      ASSERT_TRUE(BindCoverDll());
    }
  }
};

TEST_F(FormatRun, StrFmtFormatFaultRegistersItsReportInsteadOfTheRule) {
  const std::string format = "!1(#{3}";  // the bracket is never closed
  // The probe runs the same broken format outside the chain, so the fault's code and its position
  // i_f come from the library itself and are not written down as numbers that would have to follow
  // it.
  TStrDll probe;
  probe.ResultStringFormat("123", 3, format.c_str());
  const int32_t code = probe.fStrFmt->err;
  ASSERT_GT(code, 0);
  ASSERT_LT(code, 100);
  const std::string expected2 = StrFormat("DS %d L1 P1 - row 42 [%d] [] [%s] rule 0", errDS_RULE_FUNC_STRFMT_FMT,
                                          probe.fStrFmt->i_f, probe.StrError(code));

  TModelRig rig;
  rig.AddField("A").Set("123");
  rig.AddConst("$FMT", tcSTRING, format);
  rig.AddConst("$OK", tcSTRING, "#{3}");
  rig.AddMessage(1001);
  rig.AddMessage(1002);
  rig.AddRule("BADFMT", "STRFMT(A,$FMT)", 1001);
  rig.AddRule("GOODFMT", "STRFMT(A,$OK)", 1002);
  rig.Prepare();
  TStrDll dll;
  RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, &dll);
  RulesChainRun(rig.Context, rig.DSI, 42, &dll);
  // The whole list is compared, so a RUL entry for message 1001 or 1002 would fail the test. The
  // fault leaves one entry at each of the levels 0, 1 and 2, and the last one carries the format
  // and the apply mark.
  EXPECT_EQ(rig.DSI.Calls, (Calls{StrFormat("DS %d L0 P1 - row 42 [] [] [] rule 0", errDS_RULE_FUNC_STRFMT_FMT),
                                  expected2,
                                  StrFormat("DS %d L2 P1 apply row 42 [%s] [] [] rule 0", errDS_RULE_FUNC_STRFMT_FMT,
                                            format.c_str())}));
}

TEST_F(FormatRun, MaskVariableTakesTheFirstComponent) {
  struct Case {
    const char* value;
    const char* mask;
    const char* data;  // the variable's text; null: it fails
    int kind;          // the reserved message of a failure
  } cases[] = {
      {"ИНН 7701234567 КПП 770101001", "ИНН *КПП !1(#{9})", "770101001", 0},
      {"ИНН 7701234567 КПП 770101001", "ИНН !1(#{10}) КПП !2(#{9})", "7701234567", 0},
      {"ИНН 7701234567 КПП 770101001", "ИНН *КПП #{9}", nullptr, errDS_VAR_VALUE_METALANG_MASK_GET_PART_FMT},
      {"ИНН 7701234567", "ИНН *КПП !1(#{9})", nullptr, errDS_VAR_VALUE_METALANG_MASK_GET_PART_DAT},
  };
  // One library object serves every case, so a case also runs on whatever state the case before it
  // left there.
  TStrDll dll;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    TModelRig rig;
    rig.AddField("REQ", tfINT);
    TMDOVar& v = rig.AddVar("$KPP", vkVarMetalang);
    v.IdFieldDatCmp = "REQ";
    v.Expression = Utf8ToCp1251(c.mask);
    rig.Prepare();
    // The value goes in after Prepare because the mask reads the live field buffer when the
    // variables run, not when they are loaded.
    rig.Field("REQ").Set(Utf8ToCp1251(c.value));
    RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, &dll);
    auto* rec = dynamic_cast<TVarExecInfoRec*>(v.LoadedVar.get());
    ASSERT_NE(rec, nullptr);
    if (c.data) {
      EXPECT_EQ(std::string(rec->Data.data(), static_cast<size_t>(rec->DataLen)), c.data);
      EXPECT_EQ(v.ValueCurrency.Value(), std::stold(c.data));  // the field is numeric
      EXPECT_TRUE(rig.DSI.Calls.empty());
      EXPECT_FALSE(v.ExecErrorRS);
    } else {
      EXPECT_TRUE(v.ExecErrorRS);
      ASSERT_EQ(rig.DSI.Calls.size(), 3u);
      // A failure writes three entries of one kind; rfind with position 0 is a prefix test, so the
      // rest of each entry stays open.
      for (const std::string& call : rig.DSI.Calls) EXPECT_EQ(call.rfind(StrFormat("DS %d ", c.kind), 0), 0u) << call;
      // The rig's data set gives eclStopOper for the mask fault of the third case and eclContinue
      // for the data fault of the fourth, so the two rows tell the levels apart.
      EXPECT_EQ(v.ExecCriticalLevel, rig.DSI.ReservedCritical(static_cast<TReservedErrorKind>(c.kind)));
    }
  }
}

}  // namespace
}  // namespace zavek::test
