// The legacy property stream guarded by a committed file: every item kind
// the format stores, written by the current writer and read back by the
// reader. A fault made alike in writer and reader shows here.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "Common/propstream/PropertyStream.h"
#include "Common/propstream/PropertyStreamOld.h"
#include "GoldenFile.h"

namespace zavek {
namespace {

constexpr char kGolden[] = "Common/golden/PropertyStreamOld.bin";

const TGuidBytes kGuid = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                          0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
// The length is given because the bytes hold a NUL: built from the bare literal, the string would
// end before it. The ten bytes are 89, P, N, G, CR, LF, 1A, LF, 00 and FF. The picture below
// counts eleven in the same way.
const TGraphicData kImage{3, 4, std::string("\x89PNG\r\n\x1A\n\0\xFF", 10)};
const TGraphicData kPicture{640, 480, std::string("\x01\0\0\0picture", 11)};
const std::string kLong = std::string(200, 'x') + std::string(100, '\xE9');      // 300 bytes: kind 13
const std::string kShort = "\xD1\xF2\xF0\xEE\xEA\xE0 <&> \"q\"";               // "Строка ..." in windows-1251
// Empty strings stand in the middle and at the end on purpose. The listing test expects only
// Count, Value_0 and Value_2 for this list, so the five elements can come back only if the reader
// fills the gaps from Count.
const std::vector<std::string> kList{"один", "", "two", "", ""};
const TFontData kFont{"Courier New", 12, 0x00FF00, 5, 204};

// Every item kind, the helpers built on them, names in windows-1251 and
// nested directories. The stream is complete once the object is gone.
std::string WriteEveryKind() {
  // Declared outside the inner block so that it outlives the property stream, which works on it
  // through a bare pointer.
  TMemoryByteStream memory;
  {
    auto ps = OpenPropertyStream(&memory);
    // The picture writer belongs to the old class alone. A cast to a reference throws
    // std::bad_cast if the opened stream is of another class, so a wrong format can't go on
    // unnoticed.
    auto& old = dynamic_cast<TPropertyStreamOld&>(*ps);
    // Where a call takes a third argument, it differs from the value written. The empty string
    // below gets "1" for that reason, and the listing test expects its item to be present.
    ps->WriteInteger("Integer", -5, 0);
    // The value needs more than 32 bits: cut to its low half it would read back as 7.
    ps->WriteInt64("Int64", (1ULL << 40) + 7, 0);
    ps->WriteBoolean("Boolean", true, false);
    ps->WriteString("String", kShort, "");
    ps->WriteString("EmptyString", "", "1");
    ps->WriteString("LongString", kLong, "");
    ps->WriteWideString("WideString", "Привет ∑ 𝄞", "");
    // One third has no exact binary form, so the exact comparison in the reading test holds only
    // if the double passes through without rounding.
    ps->WriteDoubleDirect("Double", 1.0 / 3);
    ps->WriteDouble("NaN", std::numeric_limits<double>::quiet_NaN(), 0);
    ps->WriteDate("Date", 45000.25, 0);
    ps->WriteGUID("GUID", kGuid);
    ps->WriteXY("XY", 1.5, -2.5);
    ps->WriteXYZ("XYZ", 1, 2, 3);
    ps->WriteXYZM("XYZM", 1, 2, 3, 4);
    ps->WriteIDXY("IDXY", 7, 1, 2);
    ps->WriteIDXYZ("IDXYZ", -8, 1, 2, 3);
    ps->WriteIDXYZM("IDXYZM", 9, 1, 2, 3, 4);
    ps->WriteXYint("XYint", -1, 2147483647);
    ps->WriteImage("Image", kImage);
    old.WriteIPicture("Picture", kPicture);
    // The first byte is zero and the last is FF, so neither a stop at NUL nor a change of
    // character set would leave the block intact. The length therefore goes along as a number.
    const char bytes[] = {0, 1, 2, '\xFF'};
    ps->WriteBinary("Binary", bytes, 4);
    // From here to SinglePoint3D the shapes are stored as plain pikBinary items. The kind doesn't
    // tell a rectangle from a point, so the reader must ask for each by the matching method.
    ps->WriteRect("Rect", TRect{1, 2, 3, 4});
    ps->WriteModelRect("ModelRect", TModelRect{-1, 2, 3, -4});
    ps->WriteParallelogram("Parallelogram", TParallelogram{{{1, 2}, {3, 4}, {5, 6}}});
    ps->WriteModelParallelogram("ModelParallelogram", TModelParallelogram{{{0.5, 1}, {2, 3}, {4, 5}}});
    ps->WritePoint3D("Point3D", TIntegerPoint3D{1, -2, 3});
    ps->WriteSinglePoint3D("SinglePoint3D", TSinglePoint3D{0.5f, 1.5f, -2});
    ps->WriteByte("Byte", 200, 0);
    // A variant takes two items: its value under the given name and an integer under the name with
    // "_VarDataType" added. The currency value itself is listed as pikDouble, so the type survives
    // only through that second item.
    ps->WriteVariant("VarCurrency", TSyValue::FromCurrency(12345));
    ps->WriteVariant("VarAnsi", TSyValue::FromAnsi("\xC0\xE1"));
    ps->WriteStrings("Strings", &kList);
    ps->WriteFont("Font", &kFont);
    ps->WriteInteger("Имя", 1251, 0);
    // CreateDir makes the new directory the current one and Close returns to its parent. The calls
    // must pair up: "EmptyDirectory" belongs to "Directory" because "Deeper" was closed first, and
    // "After" lands at the top level only after the last Close.
    ps->CreateDir("Directory");
    ps->WriteInteger("Inner", 42, 0);
    ps->CreateDir("Deeper");
    ps->WriteString("Leaf", "x", "");
    ps->Close();
    ps->CreateDir("EmptyDirectory");
    ps->Close();
    ps->Close();
    ps->WriteInteger("After", 1, 0);
  }
  // The bytes are copied out here, since the view refers to a buffer that ends with this function.
  return std::string(memory.View());
}

// Every item of the stream with its kind, directories walked depth first,
// paths joined by "/".
void ListItems(TPropertyStream& ps, const std::string& prefix, std::map<std::string, int>& out) {
  // GetCount and GetItemInfo speak of the current directory, and the recursion moves the same
  // stream object. Close must therefore run before the next turn of the loop, or the index would
  // go on in the wrong directory.
  for (int32_t i = 0; i < ps.GetCount(); ++i) {
    uint8_t kind = 0;
    std::string name;
    // A failed ASSERT leaves just this call. A caller higher up in the recursion still closes its
    // directory and goes on with the next item.
    ASSERT_TRUE(ps.GetItemInfo(i, kind, name)) << prefix << i;
    // A directory gets an entry of its own besides those of its content: "Directory", then
    // "Directory/Deeper", then "Directory/Deeper/Leaf". Without it an empty directory would leave
    // no trace in the map.
    out[prefix + name] = kind;
    if (kind == pikDirectory) {
      ASSERT_TRUE(ps.OpenDir(name)) << prefix << name;
      ListItems(ps, prefix + name + "/", out);
      ps.Close();
    }
  }
}

TEST(PropertyStreamOldGolden, WriterGivesTheGoldenBytes) {
  ExpectGoldenBytes(kGolden, WriteEveryKind());
}

TEST(PropertyStreamOldGolden, ReaderFindsEveryItemWithItsKind) {
  TMemoryByteStream memory(ReadGoldenFile(kGolden));
  auto ps = OpenPropertyStream(&memory);
  ASSERT_NE(dynamic_cast<TPropertyStreamOld*>(ps.get()), nullptr);
  std::map<std::string, int> items;
  ListItems(*ps, "", items);
  // The map sorts by path, so this test says nothing about the order of items in the stream; the
  // byte comparison above covers that. Items that are not listed count too: a stored
  // "Strings/Value_1" would make the texts differ.
  const std::map<std::string, int> expected = {
      {"Integer", pikInteger}, {"Int64", pikInt64}, {"Boolean", pikBoolean}, {"String", pikString},
      {"EmptyString", pikString}, {"LongString", pikLongString}, {"WideString", pikWideString},
      {"Double", pikDouble}, {"NaN", pikDouble}, {"Date", pikDate}, {"GUID", pikGUID}, {"XY", pikXY},
      {"XYZ", pikXYZ}, {"XYZM", pikXYZM}, {"IDXY", pikIDXY}, {"IDXYZ", pikIDXYZ}, {"IDXYZM", pikIDXYZM},
      {"XYint", pikXYint}, {"Image", pikImage}, {"Picture", pikOlePicture}, {"Binary", pikBinary},
      {"Rect", pikBinary}, {"ModelRect", pikBinary}, {"Parallelogram", pikBinary},
      {"ModelParallelogram", pikBinary}, {"Point3D", pikBinary}, {"SinglePoint3D", pikBinary},
      {"Byte", pikInteger}, {"VarCurrency_VarDataType", pikInteger}, {"VarCurrency", pikDouble},
      {"VarAnsi_VarDataType", pikInteger}, {"VarAnsi", pikString},
      {"Strings", pikDirectory}, {"Strings/Count", pikInteger}, {"Strings/Value_0", pikString},
      {"Strings/Value_2", pikString},
      {"Font", pikDirectory}, {"Font/Name", pikString}, {"Font/Size", pikInteger}, {"Font/Color", pikInteger},
      {"Font/Style", pikInteger}, {"Font/Charset", pikInteger},
      {"Имя", pikInteger},
      {"Directory", pikDirectory}, {"Directory/Inner", pikInteger}, {"Directory/Deeper", pikDirectory},
      {"Directory/Deeper/Leaf", pikString}, {"Directory/EmptyDirectory", pikDirectory}, {"After", pikInteger},
  };
  // As text, so that a failure shows the items that differ.
  auto text = [](const std::map<std::string, int>& m) {
    std::string out;
    for (const auto& [name, kind] : m) out += name + " " + std::to_string(kind) + "\n";
    return out;
  };
  EXPECT_EQ(text(items), text(expected));
}

TEST(PropertyStreamOldGolden, ReaderGivesEveryValueBack) {
  TMemoryByteStream memory(ReadGoldenFile(kGolden));
  auto ps = OpenPropertyStream(&memory);
  auto* old = dynamic_cast<TPropertyStreamOld*>(ps.get());
  ASSERT_NE(old, nullptr);
  // In the reads below that take a second argument, it differs from the expected result. A reader
  // that missed the item and merely handed the argument back would fail, as with "-" for the
  // stored empty string.
  EXPECT_EQ(ps->ReadInteger("Integer", 0), -5);
  EXPECT_EQ(ps->ReadInt64("Int64", 0), (1ULL << 40) + 7);
  EXPECT_TRUE(ps->ReadBoolean("Boolean", false));
  EXPECT_EQ(ps->ReadString("String", "-"), kShort);
  // The same item read in the other encoding: ReadString gives the windows-1251 bytes, D1 F2 and
  // so on, while this call gives the text in UTF-8.
  EXPECT_EQ(ps->ReadWideString("String", "-"), "Строка <&> \"q\"");
  EXPECT_EQ(ps->ReadString("EmptyString", "-"), "");
  EXPECT_EQ(ps->ReadString("LongString", ""), kLong);
  EXPECT_EQ(ps->ReadWideString("WideString", ""), "Привет ∑ 𝄞");
  EXPECT_EQ(ps->ReadDouble("Double", 0), 1.0 / 3);
  // NaN is unequal even to itself, so EXPECT_EQ could not pass here.
  EXPECT_TRUE(std::isnan(ps->ReadDouble("NaN", 0)));
  EXPECT_EQ(ps->ReadDate("Date", 0), 45000.25);
  TGuidBytes guid{};
  EXPECT_TRUE(ps->ReadGUID("GUID", guid));
  EXPECT_EQ(guid, kGuid);
  double x = 0, y = 0, z = 0, m = 0;
  int32_t id = 0;
  EXPECT_TRUE(ps->ReadXY("XY", x, y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(1.5, -2.5));
  EXPECT_TRUE(ps->ReadXYZ("XYZ", x, y, z));
  EXPECT_EQ(z, 3);
  EXPECT_TRUE(ps->ReadXYZM("XYZM", x, y, z, m));
  EXPECT_EQ(m, 4);
  EXPECT_TRUE(ps->ReadIDXY("IDXY", id, x, y));
  EXPECT_EQ(id, 7);
  EXPECT_TRUE(ps->ReadIDXYZ("IDXYZ", id, x, y, z));
  EXPECT_EQ(id, -8);
  EXPECT_TRUE(ps->ReadIDXYZM("IDXYZM", id, x, y, z, m));
  EXPECT_EQ(std::make_pair(id, m), std::make_pair(9, 4.0));
  int32_t xi = 0, yi = 0;
  EXPECT_TRUE(ps->ReadXYint("XYint", xi, yi));
  EXPECT_EQ(std::make_pair(xi, yi), std::make_pair(-1, 2147483647));
  TGraphicData image;
  EXPECT_TRUE(ps->ReadImage("Image", image));
  EXPECT_EQ(image, kImage);
  TGraphicData picture;
  EXPECT_TRUE(old->ReadIPicture("Picture", picture));
  EXPECT_EQ(picture, kPicture);
  char bytes[4] = {};
  // The size is asserted before the read because the buffer holds exactly four bytes.
  ASSERT_EQ(ps->GetItemSize("Binary"), 4);
  EXPECT_TRUE(ps->ReadBinary("Binary", bytes, 4));
  EXPECT_EQ(std::string(bytes, 4), std::string("\0\1\2\xFF", 4));
  const TRect r = ps->ReadRect("Rect");
  EXPECT_EQ(std::make_tuple(r.Left, r.Top, r.Right, r.Bottom), std::make_tuple(1, 2, 3, 4));
  const TModelRect mr = ps->ReadModelRect("ModelRect");
  // The fields run Xmin, Ymax, Xmax, Ymin, the order of the initializer {-1, 2, 3, -4} in the
  // writer; Y comes with its maximum first.
  EXPECT_EQ(std::make_tuple(mr.Xmin, mr.Ymax, mr.Xmax, mr.Ymin), std::make_tuple(-1.0, 2.0, 3.0, -4.0));
  EXPECT_EQ(ps->ReadParallelogram("Parallelogram").Corners[2].Y, 6);
  EXPECT_EQ(ps->ReadModelParallelogram("ModelParallelogram").Corners[0].X, 0.5);
  EXPECT_EQ(ps->ReadPoint3D("Point3D").Y, -2);
  EXPECT_EQ(ps->ReadSinglePoint3D("SinglePoint3D").Z, -2.0f);
  EXPECT_EQ(ps->ReadByte("Byte", 0), 200);
  EXPECT_EQ(ps->ReadVariant("VarCurrency"), TSyValue::FromCurrency(12345));
  EXPECT_EQ(ps->ReadVariant("VarAnsi"), TSyValue::FromAnsi("\xC0\xE1"));
  std::vector<std::string> list;
  EXPECT_TRUE(ps->ReadStrings("Strings", &list));
  EXPECT_EQ(list, kList);
  TFontData font;
  EXPECT_TRUE(ps->ReadFont("Font", &font));
  EXPECT_EQ(font, kFont);
  EXPECT_EQ(ps->ReadInteger("Имя", 0), 1251);
  // Asserted, since after a failed OpenDir the reads and Close calls below would apply to a
  // different directory.
  ASSERT_TRUE(ps->OpenDir("Directory"));
  EXPECT_EQ(ps->ReadInteger("Inner", 0), 42);
  ASSERT_TRUE(ps->OpenDir("Deeper"));
  EXPECT_EQ(ps->ReadString("Leaf", ""), "x");
  EXPECT_TRUE(ps->Close());
  ASSERT_TRUE(ps->OpenDir("EmptyDirectory"));
  EXPECT_EQ(ps->GetCount(), 0);
  EXPECT_TRUE(ps->Close());
  EXPECT_TRUE(ps->Close());
  // Found only if the three Close calls led back to the top level.
  EXPECT_EQ(ps->ReadInteger("After", 0), 1);
}

}  // namespace
}  // namespace zavek
