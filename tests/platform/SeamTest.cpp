#include "platform/Seam.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zavek {
namespace {

using TNameSource = std::function<std::string()>;
TSeam<TNameSource> gNames;
TNameSource SetNameSource(TNameSource source) { return gNames.Exchange(std::move(source)); }
std::string Name() {
  const TNameSource source = gNames.Get();
  return source ? source() : "program";
}

// Scoped installs nest: each gives back exactly what it replaced, so a test
// that installs its own leaves the next test what the program installed.
TEST(Seam, ScopedInstallsGiveBackWhatTheyReplaced) {
  TScopedInstall<TNameSource> program(&SetNameSource, [] { return std::string("installed"); });
  EXPECT_EQ(Name(), "installed");
  {
    TScopedInstall<TNameSource> test(&SetNameSource, [] { return std::string("test"); });
    EXPECT_EQ(Name(), "test");
    {
      TScopedInstall<TNameSource> inner(&SetNameSource, nullptr);
      EXPECT_EQ(Name(), "program");
    }
    EXPECT_EQ(Name(), "test");
  }
  EXPECT_EQ(Name(), "installed");
}

}  // namespace
}  // namespace zavek
