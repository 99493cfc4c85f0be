#include "vocabulary/AppExecKey.h"

#include <gtest/gtest.h>

#include "VocabularyTestUtil.h"

namespace zavek {
namespace {

TEST(AppExecKey, EveryKeyRoundTripsThroughTheParser) {
  testing_vocab::WalkCodes("enumAppExecKeyInfos", enumAppExecKeyInfos, 49, aekUNKNOWN, StrToAppExecKey,
                           &TEnumAppExecKeyInfo::Code);
  for (const TEnumAppExecKeyInfo& row : enumAppExecKeyInfos) {
    if (row.Kind == aekUNKNOWN) continue;
    SCOPED_TRACE(std::string(row.Code));
    EXPECT_EQ(row.Code.front(), '-');
    EXPECT_FALSE(row.Note.empty());
  }
  EXPECT_EQ(enumAppExecKeyInfos[aekUNKNOWN].Code, "");
  EXPECT_EQ(enumAppExecKeyInfos[aekUNKNOWN].Note, " ");
}

TEST(AppExecKey, KeysAreTrimmedCaseFoldedAndMatchedWhole) {
  struct Case {
    const char* arg;
    enumAppExecKey key;
  };
  const Case cases[] = {
      {"-AUTO", aekExecAUTO},
      {"-auto", aekExecAUTO},
      {"  -Auto\t", aekExecAUTO},
      {"-SM", aekSHOWMEMORY},
      {"-dbrecreate", aekDBRecreate},
      {"-SMLEF", aekStatExtendedMsgs},
      {"-smlef", aekStatExtendedMsgs},
      {"-SMLEFX", aekUNKNOWN},
      {"-SML", aekUNKNOWN},
      {"-AUTOFILE", aekAutoFile},
      {"-AUTOF", aekUNKNOWN},
      {"-CHOOSE_WINDOW_OPEN", aekChooseWindowOpen},
      {"-3462load", aek3462Load},
      {"", aekUNKNOWN},
      {" ", aekUNKNOWN},
      {"params.xml", aekUNKNOWN},
      {"12", aekUNKNOWN},
      {"AUTO", aekUNKNOWN},
      {"-АВТО", aekUNKNOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    EXPECT_EQ(StrToAppExecKey(c.arg), c.key);
  }
}

}  // namespace
}  // namespace zavek
