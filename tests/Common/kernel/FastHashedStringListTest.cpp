/*
 * Checks a string list with attached objects and the hashed list used to find names in text being
 * parsed. Items are added first and hashed by UpdateValueHash or by the first lookup; after that,
 * an item added without hashing stays invisible to IndexOf until the next update. Lookups may
 * upper-case the caller's buffer in place, so the tests pass writable arrays and look at them
 * afterwards.
 */
#include "Common/kernel/FastHashedStringList.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/Cp1251.h"

namespace zavek {
namespace {

// A case-insensitive table of names, hash built, as the parsers make it.
TFastHashedStringList Names(std::initializer_list<const char*> names) {
  TFastHashedStringList list(false);
  // Hashing is put off while the names go in, and one UpdateValueHash call then covers them
  // together.
  for (const char* n : names) list.Add(n, false);
  list.UpdateValueHash();
  return list;
}

TEST(AnsiStringList, KeepsItemsWithObjectsInOrder) {
  TAnsiStringList list(true);
  int marker = 0;
  EXPECT_EQ(list.Add("a"), 0);
  EXPECT_EQ(list.AddObject("b", &marker), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Strings(1), "b");
  EXPECT_EQ(list.Objects(1), &marker);
  // Add without an object leaves a null pointer in the item's object slot.
  EXPECT_EQ(list.Objects(0), nullptr);
  EXPECT_TRUE(list.CaseSensitive());
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(FastHashedStringList, CaseInsensitiveLookupFoldsTheCallersKeyUnlessCopied) {
  TFastHashedStringList list = Names({"Name", "Value"});
  EXPECT_EQ(list.Strings(0), "NAME");  // keys are upper-cased in the stored items
  struct Case {
    const char* key;
    bool copy;
    int index;
    const char* keyAfter;
  };
  // Without a copy the caller's buffer is left in upper case even when nothing is found, as
  // "other" shows; with a copy it stays as it was.
  const Case cases[] = {
      {"name", false, 0, "NAME"}, {"NAME", false, 0, "NAME"}, {"nAmE", false, 0, "NAME"},
      {"nAmE", true, 0, "nAmE"},  {"value", true, 1, "value"}, {"other", false, -1, "OTHER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    char buf[32];
    std::strcpy(buf, c.key);
    EXPECT_EQ(list.CaseInsensIndexOf(buf, c.copy), c.index);
    EXPECT_STREQ(buf, c.keyAfter);
  }
  char key[] = "value";
  EXPECT_EQ(list.IndexOf(key), 1);
  EXPECT_STREQ(key, "VALUE");
}

TEST(FastHashedStringList, CyrillicLettersAreNotFolded) {
  const std::string upper = Utf8ToCp1251("ИМЯ");
  const std::string lower = Utf8ToCp1251("имя");
  TFastHashedStringList list = Names({upper.c_str()});
  std::string key = lower;
  // Only Latin letters are folded, so the lower-case windows-1251 bytes stay different from the
  // stored upper-case ones and the lookup misses.
  EXPECT_EQ(list.CaseInsensIndexOf(key.data(), static_cast<int>(key.size()), true), -1);
  key = upper;
  EXPECT_EQ(list.CaseInsensIndexOf(key.data(), static_cast<int>(key.size()), true), 0);
}

TEST(FastHashedStringList, AddWithoutHashCalculationIsSeenAfterUpdate) {
  TFastHashedStringList list = Names({"a"});
  list.Add("b", false);
  EXPECT_FALSE(list.IsHashValid());
  char key[] = "b";
  // A hash was built before "b" came in, so the lookup uses that old hash instead of rebuilding
  // it. The miss still turns the key into "B", which the later lookup finds.
  EXPECT_EQ(list.IndexOf(key), -1);
  list.UpdateValueHash();
  EXPECT_TRUE(list.IsHashValid());
  EXPECT_EQ(list.IndexOf(key), 1);
  // Adding with the flag set enters the item into the valid hash at once, with no update needed.
  EXPECT_EQ(list.Add("c", true), 2);
  EXPECT_TRUE(list.IsHashValid());
  char c[] = "C";
  EXPECT_EQ(list.IndexOf(c), 2);
}

TEST(FastHashedStringList, FirstLookupBuildsTheHash) {
  TFastHashedStringList list(true);
  list.Add("Key", false);
  char key[] = "Key";
  EXPECT_EQ(list.IndexOf(key), 0);
  char lower[] = "key";
  EXPECT_EQ(list.IndexOf(lower), -1);  // case-sensitive list
  EXPECT_STREQ(lower, "key");
  EXPECT_EQ(list.CaseInsensIndexOf(lower, true), -1);  // the copy is upper-cased even here
  TFastHashedStringList upper(true);
  upper.Add("KEY", false);
  EXPECT_EQ(upper.CaseInsensIndexOf(lower, true), 0);
}

TEST(FastHashedStringList, DuplicateKeysFailTheHash) {
  TFastHashedStringList list(false);
  list.Add("Name", false);
  list.Add("NAME", false);
  // Both names fold to "NAME" in a case-insensitive list, and the failed build leaves the hash
  // marked invalid.
  EXPECT_THROW(list.UpdateValueHash(), EDuplicateKey);
  EXPECT_FALSE(list.IsHashValid());

  TFastHashedStringList hashed = Names({"Name"});
  EXPECT_THROW(hashed.Add("name", true), EDuplicateKey);
  EXPECT_EQ(hashed.Count(), 2);  // the item is in the list all the same
}

TEST(FastHashedStringList, KeyCopiesMatchExactLengthsAndRenewOnlyOnClear) {
  TFastHashedStringList list = Names({"Record", "Rec"});
  char xml[] = "<rec id=\"1\"><recordx>";
  // The length ends the key, since the name inside the tag has no NUL after it; "rec" matches the
  // three-byte "REC" and not the longer "RECORD".
  EXPECT_EQ(list.CaseInsensIndexOf2(xml + 1, 3), 1);
  EXPECT_STREQ(xml, "<REC id=\"1\"><recordx>");  // only the name's bytes are touched
  char part[] = "recor";
  EXPECT_EQ(list.CaseInsensIndexOf2(part, 5), -1);  // shorter than Record
  // The key lengths stand in item order: 6 for "RECORD" and 3 for "REC".
  EXPECT_EQ(list.GetKeyLenArray(), (std::vector<int>{6, 3}));

  list.Add("Later", false);
  char later[] = "later";
  EXPECT_EQ(list.CaseInsensIndexOf2(later, 5), -1);  // copies are not refreshed by additions
  list.Clear();
  list.Add("Later", false);
  EXPECT_EQ(list.CaseInsensIndexOf2(later, 5), 0);
  ASSERT_EQ(list.GetKeyArray().size(), 1u);
  EXPECT_EQ(list.GetKeyArray()[0], "LATER");
}

TEST(FastHashedStringList, KeyExistsScansTheItemsAsStored) {
  TFastHashedStringList list(true);
  list.Add("ABC", false);
  // A case-sensitive list stores "abd" unchanged, so the upper-cased key "ABD" can't match it.
  list.Add("abd", false);
  char abc[] = "abc";
  EXPECT_TRUE(list.KeyExists(abc));
  EXPECT_STREQ(abc, "ABC");
  char abd[] = "abd";
  EXPECT_FALSE(list.KeyExists(abd));  // the key is upper-cased, the item is not
  char ab[] = "AB";
  // A prefix of an item is not a match: "AB" has to equal the whole of "ABC".
  EXPECT_FALSE(list.KeyExists(ab));
}

// A key from a data file may be longer than the stack copy of the lookup.
TEST(FastHashedStringList, LongKeysAreLookedUpWithoutOverrunningTheCopy) {
  const std::string longName(9000, 'n');
  std::string upperName(9000, 'N');
  TFastHashedStringList list = Names({"short", longName.c_str()});
  std::string key = longName;
  EXPECT_EQ(list.CaseInsensIndexOf(key.data(), static_cast<int>(key.size()), true), 1);
  EXPECT_EQ(key, longName);
  std::string tooLong(20000, 'x');
  EXPECT_EQ(list.CaseInsensIndexOf(tooLong.data(), static_cast<int>(tooLong.size()), true), -1);
  // A key of exactly the stack limit tests the boundary. The expected miss holds only while
  // kMaxStackKeyLen differs from 9000, the length of the stored name.
  std::string edge(TFastHashedStringList::kMaxStackKeyLen, 'n');
  EXPECT_EQ(list.CaseInsensIndexOf(edge.data(), static_cast<int>(edge.size()), true), -1);
  EXPECT_EQ(list.CaseInsensIndexOf2(upperName.data(), 9000), 1);
}

}  // namespace
}  // namespace zavek
