// The settings key of a program part and the values it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Exception.h"
#include "ui/presenters/common/StorageManager.h"

namespace zavek {
namespace {

// The key is built from company, product, version, plug-in and section, and ends in a backslash.
// An empty part disappears with its separator, and the "Plug-ins" level appears only when a
// plug-in is set.
TEST(StorageManager, TheKeyPathWithAndWithoutPluginAndSection) {
  TStorageManager keys;
  EXPECT_EQ(keys.GetStorageManagerKey(true), "Software\\Company\\Product\\");
  keys.SetVersion("1.0");
  keys.SetPlugin("P");
  keys.SetSection("S");
  EXPECT_EQ(keys.GetStorageManagerKey(true), "Software\\Company\\Product\\1.0\\Plug-ins\\P\\S\\");
  // With false the key stops after the version: neither the plug-in nor the section is included.
  EXPECT_EQ(keys.GetStorageManagerKey(false), "Software\\Company\\Product\\1.0\\");
  keys.SetVersion("");
  keys.SetPlugin("");
  // A single backslash inside a section is allowed and gives nested levels, unlike in the other
  // parts, which refuse it.
  keys.SetSection("Forms\\Main");
  EXPECT_EQ(keys.GetStorageManagerKey(true), "Software\\Company\\Product\\Forms\\Main\\");
}

TEST(StorageManager, NamesAreNumberedPerOwnerAndAFreeNumberIsReused) {
  // Only the addresses serve, as two distinct owners; the values are never read.
  int form1 = 0, form2 = 0;
  TStorageManager first(&form1);
  EXPECT_EQ(first.ManagerName(), "StorageManager1");
  {
    TStorageManager second(&form1);
    EXPECT_EQ(second.ManagerName(), "StorageManager2");
    TStorageManager other(&form2);
    EXPECT_EQ(other.ManagerName(), "StorageManager1");  // another owner counts on its own
    // The list spans all owners: first, second and other are alive at this point.
    EXPECT_EQ(TStorageManager::All().size(), 3u);
  }
  // Renaming frees number 1, and the end of the block above freed number 2. The next manager of
  // this owner takes the lowest free number, 1.
  first.SetManagerName("Keys");
  TStorageManager third(&form1);
  EXPECT_EQ(third.ManagerName(), "StorageManager1");
  // Only first and third remain, so a destroyed manager leaves the list. The exact counts rely on
  // no other manager being alive in the process.
  EXPECT_EQ(TStorageManager::All().size(), 2u);
}

TEST(StorageManager, ARefusedValueRaisesItsMessageAndChangesNothing) {
  int form = 0;
  TStorageManager keys(&form);
  // Takes the name StorageManager2 under the same owner, which makes the rename to that name below
  // a collision.
  TStorageManager other(&form);
  keys.SetVersion("2.1");
  keys.SetSection("Ok");
  struct Case {
    const char* value;
    std::function<void(const std::string&)> set;
    std::function<std::string()> get;
    const char* message;
  };
  // A section may not begin or end with a backslash or contain two in a row. The rows with a null
  // message check only that the value is refused, not the text.
  const Case cases[] = {
      {"", [&](const std::string& v) { keys.SetManagerName(v); }, [&] { return keys.ManagerName(); },
       "Менеджер хранилищ не может иметь пустое имя"},
      {"StorageManager2", [&](const std::string& v) { keys.SetManagerName(v); }, [&] { return keys.ManagerName(); },
       "Имя менеджера хранилищ \"StorageManager2\" уже используется"},
      {"", [&](const std::string& v) { keys.SetCompany(v); }, [&] { return keys.Company(); },
       "Недопустимый название компании \"\"\r(название не должно включать символ \"\\\")"},
      {"A\\B", [&](const std::string& v) { keys.SetCompany(v); }, [&] { return keys.Company(); },
       "Недопустимый название компании \"A\\B\"\r(название не должно включать символ \"\\\")"},
      {"X\\", [&](const std::string& v) { keys.SetProduct(v); }, [&] { return keys.Product(); },
       "Недопустимый название продукта \"X\\\"\r(название не должно включать символ \"\\\")"},
      {"1\\0", [&](const std::string& v) { keys.SetVersion(v); }, [&] { return keys.Version(); },
       "Недопустимая версия продукта \"1\\0\"\r(версия не должна включать символ \"\\\")"},
      {"\\P", [&](const std::string& v) { keys.SetPlugin(v); }, [&] { return keys.Plugin(); },
       "Недопустимое имя встраиваемого модуля \"\\P\"\r(имя не должно включать символ \"\\\")"},
      {"\\S", [&](const std::string& v) { keys.SetSection(v); }, [&] { return keys.Section(); },
       "Недопустимая секция в реестре \"\\S\"\r(секция не должно включать символ \"\\\" вначале и\r"
       "в конце строки, а также двойных символов \"\\\\\")"},
      {"S\\", [&](const std::string& v) { keys.SetSection(v); }, [&] { return keys.Section(); }, nullptr},
      {"A\\\\B", [&](const std::string& v) { keys.SetSection(v); }, [&] { return keys.Section(); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string before = c.get();
    try {
      c.set(c.value);
      // Records the failure without leaving the test, so the value is still compared below and the
      // remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      if (c.message) {
        EXPECT_EQ(std::string(e.what()), c.message);
      }
    }
    EXPECT_EQ(c.get(), before);
  }
  // After all the refusals the key still consists of the values set at the start.
  EXPECT_EQ(keys.GetStorageManagerKey(true), "Software\\Company\\Product\\2.1\\Ok\\");
}

}  // namespace
}  // namespace zavek
