#include "platform/LocaleCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace zavek {
namespace {

TEST(LocaleCollator, SortsNamesAsAPersonReadsThemNotByTheirBytes) {
  const TLocaleCollator ru("ru_RU.UTF-8");
  std::vector<std::string> names{"яблоко", "Банк", "banka", "Арбуз", "apple", "банк", "Zebra", "ёлка", "Ель"};
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return ru.Less(a, b); });
  // The Russian order puts its own alphabet first; each letter's small and
  // capital forms stand side by side, the small one first; Ё sorts with Е, not
  // after Я as its bytes would.
  EXPECT_EQ(names, (std::vector<std::string>{"Арбуз", "банк", "Банк", "ёлка", "Ель", "яблоко", "apple", "banka",
                                             "Zebra"}));
  const TLocaleCollator en("en_US");
  EXPECT_LT(en.Compare("Zebra", "Арбуз"), 0);
}

TEST(LocaleCollator, TellsApartEveryTwoDifferentTextsAndAnswersInSigns) {
  const TLocaleCollator ru("ru_RU");
  using namespace std::string_literals;
  struct TCase {
    std::string A, B;
    int Expected;
  } cases[] = {
      {"abc", "abc", 0},          {"abc", "ABC", -1},         {"ABC", "abc", 1},
      {"", "", 0},                {"", "a", -1},              {"файл 2", "файл 10", 1},
      // Ill-formed UTF-8 and embedded NULs still tell texts apart.
      {"a\xff", "a\xfe", 1},      {"a\xfe", "a\xff", -1},     {"a", "a\0b"s, -1},
  };
  for (const TCase& c : cases) EXPECT_EQ(ru.Compare(c.A, c.B), c.Expected) << c.A << " / " << c.B;
}

TEST(LocaleCollator, TakesTheUsersLocaleFromTheEnvironmentInItsOrder) {
  struct TCase {
    const char* All;
    const char* Collate;
    const char* Lang;
    const char* Expected;
  } cases[] = {
      {"ru_RU.UTF-8", "en_US.UTF-8", "de_DE", "ru_RU"}, {"", "en_US.UTF-8@euro", "de_DE", "en_US"},
      {"", "", "de_DE.UTF-8", "de_DE"},                  {"C", "ru_RU", "", ""},
      {"", "", "POSIX", ""},                              {"", "", "", ""},
  };
  const char* vars[] = {"LC_ALL", "LC_COLLATE", "LANG"};
  std::vector<std::string> saved;
  for (const char* v : vars) saved.push_back(std::getenv(v) ? std::getenv(v) : "");
  for (const TCase& c : cases) {
    const char* values[] = {c.All, c.Collate, c.Lang};
    for (int i = 0; i < 3; ++i) setenv(vars[i], values[i], 1);
    EXPECT_EQ(UserCollationLocale(), c.Expected) << c.All << "|" << c.Collate << "|" << c.Lang;
  }
  for (int i = 0; i < 3; ++i) setenv(vars[i], saved[static_cast<size_t>(i)].c_str(), 1);
  // Under the neutral order too, case stays side by side.
  const TLocaleCollator neutral("C");
  EXPECT_LT(neutral.Compare("b", "C"), 0);
}

}  // namespace
}  // namespace zavek
