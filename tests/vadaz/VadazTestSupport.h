#pragma once
// Binds the library built beside the test binary once for the whole run.
#include <gtest/gtest.h>

#include <string>

#include "Common/strdll/StrDll.h"
#include "platform/Cp1251.h"

namespace zavek::testing {

class BoundVadaz : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!CoverDllBound()) {
      ASSERT_TRUE(BindCoverDll());
    }
  }
};

// The extracted items as "a|b|-" ('-' for an absent item), UTF-8.
inline std::string ItemsText(TStrDll& dll, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i) out += '|';
    const char* p = dll.ParamItem(i, nullptr);
    out += p ? Cp1251ToUtf8(p) : std::string("-");
  }
  return out;
}

}  // namespace zavek::testing
