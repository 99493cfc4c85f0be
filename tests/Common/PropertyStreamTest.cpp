/*
 * Exercises the property stream, a tree of named and typed items, through its legacy format
 * TPropertyStreamOld. Most tests write through TFreshStream, a stream in memory, and then compare
 * the raw bytes or call Reopen, which ends the writer and parses the same bytes with a new reader.
 * The tests further down cover copying, variants, lists, format detection and the registry.
 * Progress reporting is state shared by the whole program, so the tests that use it check that its
 * depth is back at 0.
 */
#include "Common/PropertyStream.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Common/PropertyStreamOld.h"
#include "TestSupport.h"

namespace zavek {
namespace {

// Takes int values because 0xF1 in a list of signed char would be a narrowing error. Zero bytes
// are kept, where a plain string literal would be cut.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

const std::string kSignature(reinterpret_cast<const char*>(PropertyStreamOldSignature.data()), 16);
// The 16 signature bytes and 22 more make the 38 bytes the tests count from. The root has a kind
// byte, a length byte and its name, then two four-byte fields; the second, at offset 34, is the
// item count. The first item starts at 38.
const std::string kEmptyStream = kSignature + Bytes({0, 0, 0, 0, 1, 0, 0, 0, 3, 4, 'R', 'o', 'o', 't', 0, 0, 0, 0, 0, 0, 0, 0});

// A new legacy stream in memory; the bytes are complete once the object is gone.
struct TFreshStream {
  // Must stay declared before ps: members are destroyed in reverse order, so the stream can still
  // write to the memory while it is being closed.
  TMemoryByteStream memory;
  std::unique_ptr<TPropertyStream> ps = OpenPropertyStream(&memory);
  TPropertyStreamOld& Old() { return dynamic_cast<TPropertyStreamOld&>(*ps); }
  // ps is null after this and after Reopen, so nothing more can be written through it.
  std::string Finish() {
    ps.reset();
    return std::string(memory.View());
  }
  // The writer is closed before the reader is opened, so the reader parses finished bytes. The
  // returned stream works on this object's memory and must not outlive it.
  std::unique_ptr<TPropertyStream> Reopen() {
    ps.reset();
    return OpenPropertyStream(&memory);
  }
};

TEST(PropertyStreamOld, EmptyStreamBecomesSignatureAndEmptyRoot) {
  TMemoryByteStream memory;
  auto ps = OpenPropertyStream(&memory);
  ASSERT_TRUE(ps);
  EXPECT_NE(dynamic_cast<TPropertyStreamOld*>(ps.get()), nullptr);
  // Opening alone writes the header; nothing has been stored yet and ps is still open.
  EXPECT_EQ(std::string(memory.View()), kEmptyStream);
  EXPECT_EQ(memory.Size(), 38);
}

TEST(PropertyStreamOld, AppendsAnIntegerAndCountsItInRoot) {
  TFreshStream s;
  s.ps->WriteInteger("A", 7, 0);
  std::string bytes(s.memory.View());
  // One item is the kind byte 5, the name length, the name and the value as four bytes, lowest
  // first. The count in the root is brought up to date with the write, not at closing.
  EXPECT_EQ(bytes.substr(38), Bytes({5, 1, 'A', 7, 0, 0, 0}));
  EXPECT_EQ(bytes.substr(34, 4), Bytes({1, 0, 0, 0}));
  // A second write of the name keeps the first value and the count.
  s.ps->WriteInteger("A", 9, 0);
  EXPECT_EQ(std::string(s.memory.View()), bytes);
  EXPECT_EQ(s.ps->ReadInteger("A", 0), 7);
}

// A value equal to the default passed with it leaves no item, so a later read returns the reader's
// own default: 5 written with default 5 reads as 7 when 7 is the default. NaN counts as equal to
// NaN here, although == says otherwise.
TEST(PropertyStreamOld, DefaultValuesAreNotWritten) {
  TFreshStream s;
  s.ps->WriteInteger("I", 5, 5);
  s.ps->WriteDouble("N", std::nan(""), std::nan(""));
  s.ps->WriteGUID("G", TGuidBytes{});
  s.ps->WriteString("S", "x", "x");
  s.ps->WriteBoolean("B", false, false);
  EXPECT_EQ(std::string(s.memory.View()), kEmptyStream);
  EXPECT_EQ(s.ps->ReadInteger("I", 7), 7);
  s.ps->WriteInteger("I", 5, 0);
  s.ps->WriteDouble("N", std::nan(""), 0);
  EXPECT_EQ(s.ps->ReadInteger("I", 7), 5);
  EXPECT_TRUE(std::isnan(s.ps->ReadDouble("N", 1)));
}

// The bucket comes from the sum of the name's character codes, and case is ignored only inside a
// bucket. Ab is 65 + 98 = 163 and aB is 97 + 66 = 163, so they meet; AB is 131 and misses them.
// For the same reason a (97) and A (65) are two items, which makes three in all.
TEST(PropertyStreamOld, NamesMatchWithoutCaseWithinTheirBucket) {
  TFreshStream s;
  s.ps->WriteInteger("Ab", 1, 0);
  s.ps->WriteInteger("aB", 2, 0);  // same bucket: the same item
  s.ps->WriteInteger("a", 3, 0);
  s.ps->WriteInteger("A", 4, 0);   // another bucket: another item
  EXPECT_EQ(s.ps->GetCount(), 3);
  EXPECT_EQ(s.ps->ReadInteger("aB", 0), 1);
  EXPECT_EQ(s.ps->ReadInteger("AB", 0), 0);  // another bucket: not found
  EXPECT_EQ(s.ps->ReadInteger("a", 0), 3);
  EXPECT_EQ(s.ps->ReadInteger("A", 0), 4);
}

// Cyrillic letters fold by the code page's rules, Ё/ё and the letters
// outside Russian included. Each pair of names has the same code-unit sum, so
// they share a bucket.
TEST(PropertyStreamOld, CyrillicNamesMatchWithoutCaseWithinTheirBucket) {
  struct Case { const char* first; const char* second; };
  const Case cases[] = {{"Ёё", "ёЁ"}, {"ЯЯ", "яя"}, {"ЇЇЇЇ", "їїїї"}, {"ЎЎЎЎ", "ўўўў"}};
  TFreshStream s;
  int value = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    s.ps->WriteInteger(c.first, ++value, 0);
    s.ps->WriteInteger(c.second, -1, 0);  // the same item: not added again
    EXPECT_EQ(s.ps->ReadInteger(c.second, 0), value);
  }
  // value also counts the pairs, so equality shows that no second spelling added an item.
  EXPECT_EQ(s.ps->GetCount(), value);
}

// 255 is the last length that fits in one byte; one character more needs the long kind.
// ReadWideString converts the windows-1251 bytes, so the 256 bytes of the long string come back as
// 512 bytes of UTF-8.
TEST(PropertyStreamOld, StringsChooseShortOrLongKindByLength) {
  TFreshStream s;
  const std::string s255(255, 'x'), s256(256, '\xC0');
  s.ps->WriteString("S255", s255, "");
  s.ps->WriteString("S256", s256, "");
  uint8_t kind = 0;
  std::string name;
  ASSERT_TRUE(s.ps->GetItemInfo(0, kind, name));
  EXPECT_EQ(name, "S255");
  EXPECT_EQ(kind, pikString);
  ASSERT_TRUE(s.ps->GetItemInfo(1, kind, name));
  EXPECT_EQ(kind, pikLongString);
  auto ps = s.Reopen();
  EXPECT_EQ(ps->ReadString("S255", ""), s255);
  EXPECT_EQ(ps->ReadString("S256", ""), s256);
  std::string cyrillic;
  for (int i = 0; i < 256; ++i) cyrillic += "А";  // windows-1251 0xC0
  EXPECT_EQ(ps->ReadWideString("S256", ""), cyrillic);
}

TEST(PropertyStreamOld, IntegerKindsReadAcrossWidths) {
  TFreshStream s;
  s.ps->WriteInt64("L", 0x1234567890ULL, 0);
  s.ps->WriteInteger("M", -1, 0);
  // The narrower read keeps the low 32 bits. The wider read of -1 below does not extend the sign:
  // it gives 2^32 - 1.
  EXPECT_EQ(s.ps->ReadInteger("L", 0), 0x34567890);
  EXPECT_EQ(s.ps->ReadInt64("M", 0), 4294967295ULL);
  TGuidBytes g;
  // Filled with ones so that the check below can tell a cleared target from one left alone: a
  // failed ReadGUID zeroes it.
  g.fill(1);
  EXPECT_FALSE(s.ps->ReadGUID("absent", g));
  EXPECT_EQ(g, TGuidBytes{});
}

// The stream has a current directory. CreateDir and OpenDir enter one and Close goes back to its
// parent, so the reading half must repeat the path of the writing half for each name to be found
// where it was stored.
TEST(PropertyStreamOld, EveryKindSurvivesAReopen) {
  TFreshStream s;
  TGuidBytes guid;
  for (int i = 0; i < 16; ++i) guid[i] = static_cast<uint8_t>(i + 1);
  // The length of 9 is given explicitly because the bytes contain a zero, at which the literal
  // would otherwise end.
  TGraphicData image{3, 4, std::string("\x89PNG\0data", 9)};
  s.ps->WriteInteger("Int", -5, 0);
  s.ps->WriteInt64("I64", 1ULL << 40, 0);
  s.ps->WriteBoolean("Bool", true, false);
  s.ps->WriteString("Str", "\xCF\xF0\xE8\xE2\xE5\xF2", "");
  // The sum sign has no place in windows-1251, so this text survives only if it is not stored
  // through that code page.
  s.ps->WriteWideString("Wide", "Привет ∑", "");
  s.ps->WriteDoubleDirect("Dbl", 2.5);
  s.ps->WriteDate("Date", 45000.25, 0);
  s.ps->WriteGUID("Guid", guid);
  s.ps->WriteXY("XY", 1, 2);
  s.ps->WriteXYZ("XYZ", 1, 2, 3);
  s.ps->WriteXYZM("XYZM", 1, 2, 3, 4);
  s.ps->WriteIDXY("IDXY", 7, 1, 2);
  s.ps->WriteIDXYZ("IDXYZ", 8, 1, 2, 3);
  s.ps->WriteIDXYZM("IDXYZM", 9, 1, 2, 3, 4);
  s.ps->WriteXYint("XYint", -1, 1);
  s.ps->WriteImage("Img", image);
  s.Old().WriteIPicture("Pic", image);
  s.ps->WriteRect("Rect", TRect{1, 2, 3, 4});
  s.ps->CreateDir("Sub");
  s.ps->WriteInteger("Inner", 42, 0);
  s.ps->CreateDir("Deeper");
  s.ps->WriteString("Leaf", "x", "");
  // The first Close leaves Deeper and the second leaves Sub. With one of them missing, After would
  // land inside Sub and the reader would not find it in the root.
  s.ps->Close();
  s.ps->Close();
  s.ps->WriteInteger("After", 1, 0);
  std::vector<std::string> list{"one", "два", ""};
  s.ps->WriteStrings("List", &list);
  TFontData font{"Courier", 12, 255, 3, 204};
  s.ps->WriteFont("Font", &font);

  auto ps = s.Reopen();
  EXPECT_EQ(ps->ReadInteger("Int", 0), -5);
  EXPECT_EQ(ps->ReadInt64("I64", 0), 1ULL << 40);
  EXPECT_TRUE(ps->ReadBoolean("Bool", false));
  EXPECT_EQ(ps->ReadString("Str", ""), "\xCF\xF0\xE8\xE2\xE5\xF2");
  // Str was written as six windows-1251 bytes; the wide read returns the same word as UTF-8.
  EXPECT_EQ(ps->ReadWideString("Str", ""), "Привет");
  EXPECT_EQ(ps->ReadWideString("Wide", ""), "Привет ∑");
  EXPECT_EQ(ps->ReadDouble("Dbl", 0), 2.5);
  EXPECT_EQ(ps->ReadDate("Date", 0), 45000.25);
  EXPECT_EQ(ps->ReadDouble("Date", -1), -1);  // another kind gives the default
  TGuidBytes g2{};
  EXPECT_TRUE(ps->ReadGUID("Guid", g2));
  EXPECT_EQ(g2, guid);
  double x = 0, y = 0, z = 0, m = 0;
  int32_t id = 0;
  EXPECT_TRUE(ps->ReadXYZM("XYZM", x, y, z, m));
  EXPECT_EQ(m, 4);
  EXPECT_TRUE(ps->ReadIDXYZ("IDXYZ", id, x, y, z));
  EXPECT_EQ(id, 8);
  EXPECT_EQ(z, 3);
  // The kinds must match exactly: a point with three coordinates is not read as one with two.
  EXPECT_FALSE(ps->ReadXY("XYZ", x, y));
  EXPECT_EQ(ps->ReadPoint("XYint").X, -1);
  TGraphicData back;
  EXPECT_TRUE(ps->ReadImage("Img", back));
  EXPECT_EQ(back, image);
  auto* old = dynamic_cast<TPropertyStreamOld*>(ps.get());
  ASSERT_NE(old, nullptr);
  TGraphicData pic;
  EXPECT_TRUE(old->ReadIPicture("Pic", pic));
  EXPECT_EQ(pic, image);
  EXPECT_EQ(ps->ReadRect("Rect").Bottom, 4);
  // Four 32-bit coordinates; the kind byte and the name are not counted.
  EXPECT_EQ(ps->GetItemSize("Rect"), 16);
  ASSERT_TRUE(ps->OpenDir("Sub"));
  EXPECT_EQ(ps->ReadInteger("Inner", 0), 42);
  ASSERT_TRUE(ps->OpenDir("Deeper"));
  EXPECT_EQ(ps->ReadString("Leaf", ""), "x");
  EXPECT_TRUE(ps->Close());
  EXPECT_TRUE(ps->Close());
  EXPECT_EQ(ps->ReadInteger("After", 0), 1);
  std::vector<std::string> listBack;
  EXPECT_TRUE(ps->ReadStrings("List", &listBack));
  EXPECT_EQ(listBack, list);
  TFontData fontBack;
  EXPECT_TRUE(ps->ReadFont("Font", &fontBack));
  EXPECT_EQ(fontBack, font);
}

// The stream position is part of what a lookup leaves behind. After A is found it lies before the
// end, since B follows; after a miss it is at the end of the directory, which for the root is the
// end of the stream.
TEST(PropertyStreamOld, AbsentLookupPositionsAtTheEndOfTheDirectory) {
  TFreshStream s;
  s.ps->WriteInteger("A", 1, 0);
  s.ps->WriteInteger("B", 2, 0);
  auto ps = s.Reopen();
  auto& old = dynamic_cast<TPropertyStreamOld&>(*ps);
  EXPECT_EQ(ps->ReadInteger("A", 0), 1);
  EXPECT_LT(old.Stream().Position(), old.Stream().Size());
  EXPECT_EQ(ps->ReadInteger("missing", -3), -3);
  EXPECT_EQ(old.Stream().Position(), old.Stream().Size());
}

// The name length is stored in one byte, so 255 is the longest name that can be written.
TEST(PropertyStreamOld, RefusesNamesLongerThan255Bytes) {
  TFreshStream s;
  EXPECT_THROW(s.ps->WriteInteger(std::string(256, 'n'), 1, 0), EPropertyStream);
  EXPECT_NO_THROW(s.ps->WriteInteger(std::string(255, 'n'), 1, 0));
  EXPECT_EQ(s.ps->ReadInteger(std::string(255, 'n'), 0), 1);
}

TEST(PropertyStreamOld, RecognisesItsSignatureFamily) {
  struct Case {
    std::string head;
    bool valid;
  };
  // The first field is a 32-bit number with its lowest byte first, so its top 12 bits are byte 3
  // and the upper half of byte 2. 0x7F keeps that upper half at 7, and byte 0 lies outside the
  // checked bits.
  std::string family = kSignature;
  family[0] = '\x55';
  family[2] = '\x7F';  // 0x777 kept in the top 12 bits of the first field
  std::string wrongTail = kSignature;
  wrongTail[15] = 0;
  const Case cases[] = {
      {kSignature, true},
      {Bytes({0x7A, 0x4A, 0x2B, 0xF1, 0x35, 0x09, 0x64, 0x40, 0xA9, 0xCE, 0x27, 0x1B, 0x4C, 0xCF, 0xB7, 0xBE}), true},
      {Bytes({0x81, 0x7D, 0x80, 0x41, 0x8C, 0x10, 0x69, 0x4B, 0x9A, 0xC8, 0x34, 0x90, 0x8F, 0x07, 0x50, 0x86}), true},
      {family, true},
      {wrongTail, false},
      {kSignature.substr(0, 15), false},
      {"PrpStrmKormaline", false},
  };
  for (const Case& c : cases) {
    // The added text makes even the 15-byte head longer than a signature, so that row is refused
    // for its content and not for its length.
    TMemoryByteStream m(c.head + "tail");
    m.Seek(3, TSeekOrigin::soBeginning);
    EXPECT_EQ(TPropertyStreamOld::IsValidStream(m, ""), c.valid);
    EXPECT_EQ(m.Position(), 3);  // the test leaves the position as it found it
  }
}

TEST(PropertyStreamOld, DamagedStreamsEndWithAnErrorNotARunaway) {
  TFreshStream s;
  s.ps->WriteString("S", "hello", "");
  s.ps->CreateDir("D");
  s.ps->WriteInteger("I", 1, 0);
  const std::string good = s.Finish();
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The root's item count, lowest byte first, becomes 0x0FFFFFFF, or 268435455 items in a stream
  // of a few dozen bytes.
  std::string hugeCount = good;
  hugeCount[34] = '\xFF';
  hugeCount[35] = '\xFF';
  hugeCount[36] = '\xFF';
  hugeCount[37] = '\x0F';
  // Offset 38 is the kind byte of the first item.
  std::string badKind = good;
  badKind[38] = 0x2A;
  std::string hugeDirSize = good;
  // the directory D: header at 38 + 8 ("S" string item) = 46; size field after its name
  hugeDirSize[46 + 3] = '\x7F';
  hugeDirSize[46 + 6] = '\x7F';
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() - 3)},
      {"huge count", hugeCount},
      {"unknown kind", badKind},
      {"huge directory size", hugeDirSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryByteStream m(c.bytes);
    // The error must come from opening: the directories are scanned there, before a caller can
    // read any item.
    EXPECT_THROW(OpenPropertyStream(&m), EPropertyStream);
  }
}

TEST(PropertyStreamOld, LargeDirectoriesReportTheirScan) {
  int begins = 0;
  std::string caption;
  TProgressObservers obs;
  obs.Begin = [&](int32_t, const std::string& c, bool) {
    ++begins;
    caption = c;
  };
  // The two sizes lie on either side of the limit: a directory of 1000 items is scanned silently,
  // one of 1001 announces itself.
  for (int items : {1000, 1001}) {
    TFreshStream s;
    for (int i = 0; i < items; ++i) s.ps->WriteInteger("N" + std::to_string(i), i + 1, 0);
    begins = 0;
    SetProgressObservers(obs);
    auto ps = s.Reopen();
    // Removed straight after the scan, because Begin refers to local variables of this test and
    // must not be called once they are gone.
    SetProgressObservers({});
    EXPECT_EQ(begins, items > 1000 ? 1 : 0) << items;
    EXPECT_EQ(ps->ReadInteger("N999", 0), 1000);
  }
  EXPECT_EQ(caption, "Чтение содержимого каталога...");
  // The scan that was announced has also been ended.
  EXPECT_EQ(ProgressState().Depth, 0);
}

// Each value is stored in the source by passing a different default, and the copy must not drop it
// for looking like a usual default. A date of 0 is the exception: it is in the source but does not
// arrive.
TEST(PropertyStream, CopyToCopiesValuesThatEqualTheirDefaults) {
  TFreshStream src;
  src.ps->WriteString("Empty", "", "x");
  src.ps->WriteInteger("Zero", 0, 1);
  src.ps->WriteBoolean("False", false, true);
  src.ps->WriteDoubleDirect("NaN", std::nan(""));
  src.ps->WriteDate("Date0", 0, 1);
  src.ps->WriteImage("Img", TGraphicData{1, 1, "raw"});
  src.ps->CreateDir("Sub");
  src.ps->WriteInteger("Inner", 1, 0);
  src.ps->Close();
  for (bool subDirs : {false, true}) {
    SCOPED_TRACE(subDirs);
    // A new target for each pass, so that Sub from one pass cannot show up in the other. The
    // source serves both passes and must still be readable after the first copy.
    TFreshStream dst;
    src.ps->CopyTo(dst.ps.get(), subDirs);
    EXPECT_TRUE(dst.ps->ItemExists("Empty"));
    EXPECT_EQ(dst.ps->ReadInteger("Zero", 9), 0);
    EXPECT_TRUE(dst.ps->ItemExists("False"));
    EXPECT_TRUE(std::isnan(dst.ps->ReadDouble("NaN", 0)));
    EXPECT_FALSE(dst.ps->ItemExists("Date0"));
    TGraphicData g;
    EXPECT_TRUE(dst.ps->ReadImage("Img", g));
    EXPECT_EQ(g.Bytes, "raw");
    // Without subDirs not even an empty Sub is created. When it opens, the target stays inside it,
    // which the read of Inner needs.
    EXPECT_EQ(dst.ps->OpenDir("Sub"), subDirs);
    if (subDirs) {
      EXPECT_EQ(dst.ps->ReadInteger("Inner", 0), 1);
    }
  }
  EXPECT_THROW(src.ps->CopyTo(nullptr, true), EPropertyStream);
}

// The type of a variant is kept in an item of its own, named after the variant with _VarDataType
// added. From it the reader restores a Byte as a Byte and a Single as a Single instead of the
// nearest wide type.
TEST(PropertyStream, VariantsKeepTheirKind) {
  TFreshStream s;
  const std::pair<const char*, TSyValue> values[] = {
      {"Int", TSyValue::FromInteger(-7)},       {"Small", TSyValue::FromOrdinal(varSmallint, 12)},
      {"Dbl", TSyValue::FromDouble(2.25)},      {"Date", TSyValue::FromDate(45000.5)},
      {"Cur", TSyValue::FromCurrency(123456)},  {"Ole", TSyValue::FromOleText("Текст")},
      {"Bool", TSyValue::FromBoolean(true)},    {"Byte", TSyValue::FromOrdinal(varByte, 200)},
      {"Ansi", TSyValue::FromAnsi("\xD2\xE5")}, {"Single", TSyValue::FromSingle(0.5f)},
  };
  for (const auto& [name, v] : values) s.ps->WriteVariant(name, v);
  // An empty variant leaves no type item and so reads back just like a name that was never
  // written.
  s.ps->WriteVariant("Empty", TSyValue());
  EXPECT_FALSE(s.ps->ItemExists("Empty_VarDataType"));
  auto ps = s.Reopen();
  for (const auto& [name, v] : values) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ps->ReadVariant(name), v);
  }
  EXPECT_TRUE(ps->ReadVariant("Empty").IsEmpty());
  EXPECT_TRUE(ps->ReadVariant("absent").IsEmpty());
}

// The two readers differ on a miss: ReadStrings empties the list it was given, while ReadFont
// leaves the font as it was.
TEST(PropertyStream, MissingListsAndFontsLeaveTheirTargets) {
  TFreshStream s;
  std::vector<std::string> list{"old"};
  EXPECT_FALSE(s.ps->ReadStrings("none", &list));
  EXPECT_TRUE(list.empty());
  TFontData font{"Times", 14, 1, 1, 1};
  EXPECT_FALSE(s.ps->ReadFont("none", &font));
  EXPECT_EQ(font.Name, "Times");
  EXPECT_FALSE(s.ps->ReadStrings("none", nullptr));
}

TEST(PropertyStream, ListsWithEmptyEntriesReadBackWhole) {
  // Empty entries are not stored, so a list may hold fewer items than its count.
  const std::vector<std::string> lists[] = {
      {"", ""}, {"x", "", ""}, {"", "a", "", "", "b", ""}, {"", "", "", "", "", "", "", "", "", "", "", ""}, {}};
  TFreshStream s;
  // A list is a directory with a Count item and a Value_ item for each entry that is not empty:
  // "x", "", "" has a count of 3 and one stored value. The directories below are built by hand in
  // that form.
  for (size_t i = 0; i < std::size(lists); ++i) s.ps->WriteStrings("L" + std::to_string(i), &lists[i]);
  // Counts without a single stored entry: the empty entries still count.
  s.ps->CreateDir("OnlyCount");
  s.ps->WriteInteger("Count", 5, 0);
  s.ps->Close();
  s.ps->CreateDir("Damaged");
  // 0x40000000 is 1073741824 entries beside one stored value; taking the count at its word would
  // ask for over a billion strings.
  s.ps->WriteInteger("Count", 0x40000000, 0);
  s.ps->WriteString("Value_0", "a", "");
  s.ps->Close();
  s.ps->WriteInteger("After", 1, 0);
  auto ps = s.Reopen();
  for (size_t i = 0; i < std::size(lists); ++i) {
    SCOPED_TRACE(i);
    // Starts with an entry of its own to show that reading replaces the contents and does not
    // append to them.
    std::vector<std::string> back{"old"};
    EXPECT_TRUE(ps->ReadStrings("L" + std::to_string(i), &back));
    EXPECT_EQ(back, lists[i]);
  }
  std::vector<std::string> back;
  EXPECT_TRUE(ps->ReadStrings("OnlyCount", &back));
  EXPECT_EQ(back, std::vector<std::string>(5));
  // A count that no run of empty entries explains is refused, and the
  // reader is back in the directory it was in.
  EXPECT_EQ(ErrorOf([&] { ps->ReadStrings("Damaged", &back); }),
            "Число строк списка \"Damaged\" (1073741824) не соответствует содержимому потока свойств.");
  EXPECT_EQ(ps->ReadInteger("After", 0), 1);
}

TEST(PropertyStream, StreamsTravelAsBinaryBlocks) {
  TFreshStream s;
  auto w = s.ps->BeginWriteStream("Blob");
  w->Write(std::string_view("abc"));
  // The writer is handed over by move, so w must not be used after this call.
  s.ps->EndWriteStream(std::move(w));
  std::unique_ptr<TMemoryByteStream> r;
  ASSERT_TRUE(s.ps->BeginReadStream("Blob", r));
  EXPECT_EQ(std::string(r->View()), "abc");
  EXPECT_FALSE(s.ps->BeginReadStream("none", r));
  // r held the block read before; a miss resets it, so old contents cannot be taken for the
  // missing block.
  EXPECT_EQ(r, nullptr);
  EXPECT_THROW(s.ps->WriteStream("x", nullptr), EPropertyStream);
}

TEST(PropertyStream, OpenDetectsFromTheStartAndCanWorkOnACopy) {
  EXPECT_EQ(OpenPropertyStream(nullptr), nullptr);
  TFreshStream s;
  s.ps->WriteInteger("A", 3, 0);
  const std::string bytes = s.Finish();
  TMemoryByteStream m(bytes);
  // Position 20 is behind the signature, so the format is recognised only if detection goes back
  // to the first byte.
  m.Seek(20, TSeekOrigin::soBeginning);
  {
    auto ps = OpenPropertyStream(&m, "", true);
    ASSERT_TRUE(ps);
    EXPECT_EQ(ps->ReadInteger("A", 0), 3);
  }
  EXPECT_EQ(std::string(m.View()), bytes);
  TMemoryByteStream empty;
  auto ps = OpenPropertyStream(&empty, "", true);
  EXPECT_EQ(empty.Size(), 38);  // no copy of an empty stream: written in place
}

TEST(PropertyStream, RegistryListsAFormatOnce) {
  // Registering the same class again must be harmless. Lookups return the address of the
  // registered object itself, and null for bytes that no format recognises.
  RegisterPropertyStreamClass(&PropertyStreamOldClass);
  RegisterPropertyStreamClass(&PropertyStreamOldClass);
  TMemoryByteStream m(kEmptyStream);
  EXPECT_EQ(FindPropertyStreamClass(m, ""), &PropertyStreamOldClass);
  TMemoryByteStream other("something else entirely");
  EXPECT_EQ(FindPropertyStreamClass(other, ""), nullptr);
  EXPECT_EQ(DefaultPropertyStreamClass(), &PropertyStreamOldClass);
}

TEST(PropertyStreamProgress, StepsFollowTheRequestedCount) {
  struct Case {
    int32_t max, steps, step;
  };
  // The step is the maximum divided by the requested steps: 5000 / 200 = 25. A request for no
  // steps and a negative maximum both give 0, and a request for one step gives 1.
  for (const Case& c : {Case{5000, 200, 25}, Case{5000, 0, 0}, Case{5000, 1, 1}, Case{-4, 10, 0}}) {
    ProgressBegin(c.max, "outer", c.steps);
    EXPECT_EQ(ProgressState().Step, c.step);
    // A nested begin replaces the caption but keeps the outer step; its own would have been 10 / 2
    // = 5. Each begin needs its own end to bring the depth back.
    ProgressBegin(10, "inner", 2);
    EXPECT_EQ(ProgressState().Caption, "inner");
    EXPECT_EQ(ProgressState().Depth, 2);
    EXPECT_EQ(ProgressState().Step, c.step);
    ProgressEnd();
    ProgressEnd();
    EXPECT_EQ(ProgressState().Depth, 0);
  }
  // A surplus end must not take the depth to -1, or the next begin would no longer count as the
  // outermost one.
  ProgressEnd();  // nothing at depth 0
  EXPECT_EQ(ProgressState().Depth, 0);
}

}  // namespace
}  // namespace zavek
