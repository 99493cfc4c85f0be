/*
 * Exercises a collection of fixed-size records through one-byte elements, so that its whole
 * content can be compared as a short string. The tests edit such a collection by position, then
 * send it through byte streams, property streams and direct copies. Further streams are built by
 * hand to hold an older layout and a count larger than the data. The third constructor argument is
 * the element size, and it must fit the variable whose address is handed to Add or Get.
 */
#include "Common/propstream/RecordCollection.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/propstream/PropertyStream.h"
#include "TestSupport.h"
#include "platform/ByteStream.h"

namespace zavek {
namespace {

// For one-byte elements only: Get writes a whole element to the address of a single char.
std::string Letters(const TRecordCollection& c) {
  std::string s;
  for (int32_t i = 0; i < c.Count(); ++i) {
    char ch;
    c.Get(i, &ch);
    s += ch;
  }
  return s;
}

std::unique_ptr<TRecordCollection> Abc(const char* letters) {
  auto c = std::make_unique<TRecordCollection>(0, 1, 1);
  for (const char* p = letters; *p; ++p) c->Add(p);
  return c;
}

TEST(RecordCollection, MovesAnElementBeforeTheTargetPosition) {
  struct Case {
    int32_t from, to;
    const char* result;
  };
  // The target is counted before the element is taken out: from 0 to 2 puts A in front of C and
  // gives BAC. Position 3 means behind the last element, and 99 and -5 act like 3 and 0.
  const Case cases[] = {{0, 2, "BAC"}, {2, 0, "CAB"}, {0, 3, "BCA"}, {1, 1, "ABC"}, {0, 99, "BCA"}, {2, -5, "CAB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    TRecordCollection rc(0, 1, 1);
    for (char ch : std::string("ABC")) rc.Add(&ch);
    rc.MoveItem(c.from, c.to);
    EXPECT_EQ(Letters(rc), c.result);
  }
}

TEST(RecordCollection, DeletesRangesAndFreesWhenEmptied) {
  TRecordCollection c(0, 4, 1);
  for (char ch : std::string("ABCDE")) c.Add(&ch);
  // A count of -1 removes everything from the start position to the end, while the zero count
  // further down removes nothing.
  c.DeleteSubarray(1, -1);
  EXPECT_EQ(Letters(c), "A");
  for (char ch : std::string("BCDE")) c.Add(&ch);
  c.DeleteSubarray(1, 2);
  EXPECT_EQ(Letters(c), "ADE");
  c.DeleteSubarray(0, 0);
  EXPECT_EQ(Letters(c), "ADE");
  c.DeleteSubarray(0, 3);
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.Capacity(), 0);
}

TEST(RecordCollection, InsertsInvertsAndGuardsIndexes) {
  TRecordCollection c(1, 0, 1);
  EXPECT_EQ(c.DeltaCapacity(), 1);
  char a = 'A', b = 'B', x = 'X';
  c.Add(&a);
  c.Add(&b);
  c.Insert(1, &x);
  EXPECT_EQ(Letters(c), "AXB");
  c.Invert();
  EXPECT_EQ(Letters(c), "BXA");
  c.Delete(0);
  EXPECT_EQ(Letters(c), "XA");
  for (int32_t bad : {-1, 2}) {
    EXPECT_EQ(ErrorOf([&] { c.Delete(bad); }), "Выход индекса элемента коллекции за допустимый диапазон значений");
  }
  EXPECT_THROW(c.Insert(3, &a), std::exception);
  EXPECT_EQ(Letters(c), "XA");
}

TEST(RecordCollection, LoadsNarrowerAndOlderStreamForms) {
  // Stored with 2-byte elements, loaded into 4-byte ones: zero-filled tails.
  TRecordCollection narrow(0, 1, 2);
  uint16_t v1 = 0x1122, v2 = 0x3344;
  narrow.Add(&v1);
  narrow.Add(&v2);
  TMemoryByteStream m;
  narrow.SaveToStream(m);
  // Saving leaves the position behind the data, so the stream is rewound before each load.
  m.Seek(0, TSeekOrigin::soBeginning);
  TRecordCollection wide(0, 1, 4);
  wide.LoadFromStream(m);
  ASSERT_EQ(wide.Count(), 2);
  uint32_t w;
  wide.Get(1, &w);
  EXPECT_EQ(w, 0x3344u);

  // This form starts directly with the four-byte count, 3, low byte first, and has no element
  // size. The literal is split because a, b and c are hex digits and would be taken into the \x00
  // escape.
  TMemoryByteStream older(std::string("\x03\x00\x00\x00" "abc", 7));
  TRecordCollection c(0, 1, 1);
  c.LoadFromStream(older);
  EXPECT_EQ(Letters(c), "abc");

  // A wider stored element fails with an empty message and leaves it empty.
  m.Seek(0, TSeekOrigin::soBeginning);
  TRecordCollection tiny(0, 1, 1);
  EXPECT_EQ(ErrorOf([&] { tiny.LoadFromStream(m); }), "");
  EXPECT_EQ(tiny.Count(), 0);

  // A count that the stream cannot hold is refused before memory is taken.
  TMemoryByteStream lying(std::string("\xFF\0\0\0\0\x01\0\0\0\xFF\xFF\xFF\x7F" "ab", 15));
  EXPECT_THROW(c.LoadFromStream(lying), std::exception);
}

TEST(RecordCollection, CopiesThroughTheStreamFormAndPropertyStreams) {
  auto srcOwned = Abc("XYZ");
  TRecordCollection& src = *srcOwned;
  TRecordCollection dst(0, 1, 1);
  EXPECT_TRUE(dst.GetCopy(&src));
  EXPECT_EQ(Letters(dst), "XYZ");
  EXPECT_TRUE(dst.GetCopy(&dst));
  EXPECT_FALSE(dst.GetCopy(nullptr));
  auto copy = TRecordCollection::CreateFrom(&src);
  EXPECT_EQ(Letters(*copy), "XYZ");
  EXPECT_THROW(TRecordCollection::CreateFrom(nullptr), std::exception);

  TMemoryByteStream m;
  {
    auto ps = OpenPropertyStream(&m);
    src.SaveTo(*ps, "Coll");
  }
  auto ps = OpenPropertyStream(&m);
  TRecordCollection back(0, 1, 1);
  back.LoadFrom(*ps, "Coll");
  EXPECT_EQ(Letters(back), "XYZ");
  // The collection still holds XYZ here, so the zero count shows that loading a missing name
  // empties it.
  back.LoadFrom(*ps, "none");
  EXPECT_EQ(back.Count(), 0);
}

// Adds nothing to its base, so that the class itself is the one difference GetCopy can object to.
class TOtherStreamed final : public TRecordCollection {
 public:
  TOtherStreamed() : TRecordCollection(0, 1, 1) {}
};

TEST(RecordCollection, RefusesACopyOfAnotherClass) {
  auto src = Abc("Q");
  TOtherStreamed other;
  char z = 'Z';
  other.Add(&z);
  EXPECT_FALSE(other.GetCopy(src.get()));
  EXPECT_EQ(Letters(other), "Z");
}

}  // namespace
}  // namespace zavek
