/*
 * Loads the math library by the path the dynamic linker reports for it, calls a function through
 * the resolved pointer, and checks the object's state after a move, an unload and refused loads.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zavek {
namespace {

// The absolute path of the math library this test is linked with.
std::string MathLibraryPath() {
  Dl_info info{};
  // The pointer's type picks the double overload of cos, whose address dladdr then traces back to
  // a file.
  double (*f)(double) = &::cos;
  if (!dladdr(reinterpret_cast<void*>(f), &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

TEST(SharedLibrary, LoadsByAbsolutePathAndResolvesSymbols) {
  const std::string path = MathLibraryPath();
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(path[0], '/');
  TSharedLibrary lib;
  ASSERT_TRUE(lib.Load(path)) << lib.ErrorText();
  EXPECT_TRUE(lib.IsLoaded());
  auto cosine = lib.SymbolAs<double (*)(double)>("cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(lib.Symbol("no_such_symbol_in_libm"), nullptr);
  EXPECT_FALSE(lib.ErrorText().empty());
  // The loaded state goes over with the move, so moved is the one to unload; cosine must not be
  // called after that.
  TSharedLibrary moved = std::move(lib);
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_TRUE(moved.IsLoaded());
  moved.Unload();
  EXPECT_FALSE(moved.IsLoaded());
  EXPECT_EQ(moved.Symbol("cos"), nullptr);
}

TEST(SharedLibrary, RefusesRelativeNamesAndMissingFiles) {
  TSharedLibrary lib;
  EXPECT_FALSE(lib.Load("libm.so.6"));  // never searched for on the system path
  EXPECT_FALSE(lib.ErrorText().empty());
  EXPECT_FALSE(lib.Load("/nonexistent/folder/libnothing.so"));
  EXPECT_FALSE(lib.ErrorText().empty());
  EXPECT_FALSE(lib.IsLoaded());
}

}  // namespace
}  // namespace zavek
