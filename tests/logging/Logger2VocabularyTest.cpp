/*
 * Tests the per-prefix message counter: AddError raises a prefix's count and keeps variable names
 * beside it, AttachError marks a kept name as taken up, and Clear empties everything for the next
 * record. Each test builds its own counter, so no test leaves state to another.
 */
#include "logging/Logger2Vocabulary.h"

#include <gtest/gtest.h>

namespace zavek {
namespace {

TEST(Prefix599Error, KeepsVariableNamesAlignedWithTheCount) {
  TPrefix599Error p;
  p.AddError(empPredupr, "");
  p.AddError(empPredupr, "");
  // The name list stays empty until a first name arrives, so nameless messages add no entry.
  EXPECT_TRUE(p.Prefixes(empPredupr).VarsNamesInfo.empty());
  p.AddError(empPredupr, "V1");
  const auto& e = p.Prefixes(empPredupr);
  // "V1" comes with the third message, so two empty names are put in before it; index i then
  // belongs to message i.
  ASSERT_EQ(e.VarsNamesInfo.size(), 3u);
  EXPECT_EQ(e.VarsNamesInfo[0].Name, "");
  EXPECT_EQ(e.VarsNamesInfo[2].Name, "V1");
  EXPECT_EQ(p.CountPredupr(), 3);
}

TEST(Prefix599Error, AttachTakesUpTheFirstMessageAndNeverPassesTheCount) {
  TPrefix599Error p;
  p.AddError(empNesootv, "V");
  p.AddError(empNesootv, "W");
  p.AttachError(empNesootv, "v");  // names compare exactly
  EXPECT_EQ(p.Prefixes(empNesootv).AttachedCount, 0);
  p.AttachError(empNesootv, "V");
  p.AttachError(empNesootv, "V");
  EXPECT_EQ(p.Prefixes(empNesootv).AttachedCount, 2);
  // Two messages were counted, so a third attach stays at 2, even though the entry of "W" was
  // never matched.
  p.AttachError(empNesootv, "V");
  EXPECT_EQ(p.Prefixes(empNesootv).AttachedCount, 2);
  EXPECT_TRUE(p.Prefixes(empNesootv).VarsNamesInfo[0].Attached);
  EXPECT_FALSE(p.Prefixes(empNesootv).VarsNamesInfo[1].Attached);
  p.AttachError(empPredupr, "V");  // another prefix knows nothing of it
  EXPECT_EQ(p.Prefixes(empPredupr).AttachedCount, 0);
}

TEST(Prefix599Error, AllCountLeavesOutConclusionsAndUnprefixedMessages) {
  TPrefix599Error p;
  for (auto pr : {empNesootv, empNesootvS, empPredupr, empPreduprS, empZakluch, empInformation, empNONE})
    p.AddError(pr, "X");
  // Seven messages, one for each prefix: empZakluch and empNONE drop out, which leaves 5.
  EXPECT_EQ(p.AllCount(), 5);
  EXPECT_EQ(p.Prefixes(empZakluch).Count, 1);
  p.Clear();
  EXPECT_EQ(p.AllCount(), 0);
  EXPECT_TRUE(p.Prefixes(empNesootv).VarsNamesInfo.empty());
}

// The counter is cleared after every record; a record that counted nothing
// is cleared without work, and one that counted after it starts from zero.
TEST(Prefix599Error, EachRecordCountsFromNothingAfterAClear) {
  TPrefix599Error p;
  p.Clear();
  p.AddError(empPredupr, "A");
  p.Clear();
  p.Clear();
  EXPECT_EQ(p.AllCount(), 0);
  p.AttachError(empPredupr, "A");  // the cleared record's name is gone
  EXPECT_EQ(p.Prefixes(empPredupr).AttachedCount, 0);
  for (int record = 0; record < 3; ++record) {
    SCOPED_TRACE(record);
    p.AddError(empNesootv, "B");
    p.AttachError(empNesootv, "B");
    EXPECT_EQ(p.CountNesootv(), 1);
    EXPECT_EQ(p.Prefixes(empNesootv).AttachedCount, 1);
    p.Clear();
    EXPECT_EQ(p.AllCount(), 0);
    EXPECT_EQ(p.Prefixes(empNesootv).AttachedCount, 0);
    EXPECT_TRUE(p.Prefixes(empNesootv).VarsNamesInfo.empty());
  }
}

}  // namespace
}  // namespace zavek
