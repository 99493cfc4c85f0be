// The binary property-stream format: packed integers, the bytes of tables,
// offset widths, conversions between kinds, and refusal of damaged streams.
#include <gtest/gtest.h>

#include <string>

#include "Common/propstream/PropertyStreamBinary.h"
#include "TestSupport.h"

namespace zavek {
namespace {

std::string Hex(std::string_view bytes) {
  std::string out;
  char buf[4];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

TEST(PropertyStreamBinaryTest, PacksIntegersBothWaysAndRefusesAFifthByte) {
  const struct {
    uint32_t value;
    const char* bytes;
  } cases[] = {{0, "00"}, {127, "7F"}, {128, "81 00"}, {300, "82 2C"}, {16384, "81 80 00"},
               {268435455, "FF FF FF 7F"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string packed = PackInteger(c.value);
    EXPECT_EQ(Hex(packed), c.bytes);
    size_t pos = 0;
    EXPECT_EQ(UnpackInteger(packed, pos), c.value);
    EXPECT_EQ(pos, packed.size());
  }
  EXPECT_EQ(ErrorOf([] { PackInteger(268435456); }), "Слишком большое число для упаковки");
  EXPECT_EQ(ErrorOf([] { PackInteger(static_cast<uint32_t>(-1)); }), "Слишком большое число для упаковки");
  size_t pos = 0;
  EXPECT_EQ(ErrorOf([&] { UnpackInteger("\x81\x81\x81\x81\x01", pos, 100); }),
            "Нарушена структура потока свойств в позиции 100.");
  pos = 1;
  EXPECT_EQ(ErrorOf([&] { UnpackInteger("\x00\x81", pos, 100); }), "Нарушена структура потока свойств в позиции 101.");
}

std::string Written(const std::function<void(TPropertyStream&)>& write) {
  TMemoryByteStream memory;
  {
    TPropertyStreamBinary ps(memory, "");
    write(ps);
  }
  return std::string(memory.View());
}

TEST(PropertyStreamBinaryTest, WritesTheBytesOfEmptyAndOneItemStreams) {
  EXPECT_EQ(Written([](TPropertyStream&) {}), std::string("PrpStrmKormaline\0\0\0\0\0\0\0", 23));
  const std::string one = Written([](TPropertyStream& ps) { ps.WriteInteger("A", 1, 0); });
  EXPECT_EQ(Hex(one.substr(17)), "00 00 00 00 01 01 41 01 00 05 05 01 00 00 00");
}

TEST(PropertyStreamBinaryTest, ChoosesTheNarrowestOffsetWidth) {
  // A string of n bytes takes 1 + packed(n) + n bytes, so the second record
  // starts at that offset; the W byte follows "N L a,b" at 21 + 5.
  const struct {
    size_t stringLength;
    uint8_t width;
  } cases[] = {{252, 1}, {253, 2}, {65532, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stringLength);
    const std::string bytes = Written([&](TPropertyStream& ps) {
      ps.WriteString("a", std::string(c.stringLength, 'x'), "");
      ps.WriteInteger("b", 7, 0);
    });
    EXPECT_EQ(static_cast<uint8_t>(bytes[26]), c.width);
    TMemoryByteStream memory(bytes);
    TPropertyStreamBinary ps(memory, "");
    EXPECT_EQ(ps.ReadInteger("b", 0), 7);
    EXPECT_EQ(ps.ReadString("a", "").size(), c.stringLength);
  }
}

TEST(PropertyStreamBinaryTest, ConvertsBetweenKindsAsTheReadsSay) {
  TMemoryByteStream memory(Written([](TPropertyStream& ps) {
    ps.WriteDoubleDirect("half", 2.5);
    ps.WriteDoubleDirect("threeHalf", 3.5);
    ps.WriteDoubleDirect("huge", 1e300);
    ps.WriteInt64("big", (1ULL << 32) + 5, 0);
    ps.WriteInteger("neg", -2, 0);
    ps.WriteString("s", "text", "");
    ps.CreateDir("dir");
    ps.WriteInteger("x", 1, 0);
    ps.WriteInteger("y", 1, 0);
    ps.Close();
    const char four[] = "abcd";
    ps.WriteBinary("block", four, 4);
    ps.WriteBinary("nothing", four, 0);
  }));
  TPropertyStreamBinary ps(memory, "");
  EXPECT_EQ(ps.ReadInteger("half", 0), 2);
  EXPECT_EQ(ps.ReadInteger("threeHalf", 0), 4);
  EXPECT_EQ(ps.ReadInteger("huge", -9), -9);
  EXPECT_EQ(ps.ReadInteger("big", 0), 5);
  EXPECT_EQ(ps.ReadInt64("neg", 0), 4294967294ULL);
  EXPECT_EQ(ps.ReadDouble("big", 0), 4294967301.0);
  EXPECT_EQ(ps.ReadWideString("s", "default"), "default");
  EXPECT_EQ(ps.GetItemSize("dir"), 2);
  EXPECT_EQ(ps.GetItemSize("block"), 4);
  EXPECT_FALSE(ps.ItemExists("nothing"));
  char buf[8];
  EXPECT_FALSE(ps.ReadBinary("block", buf, 3));
  EXPECT_EQ(ps.GetCount(), 8);
  EXPECT_EQ(ErrorOf([&] { ps.CreateDir("new"); }), "Недопустимый режим работы с PropertyStream");
  EXPECT_EQ(ErrorOf([&] { ps.WriteInteger("new", 1, 0); }), "Недопустимый режим работы с PropertyStream");

  TMemoryByteStream fresh;
  TPropertyStreamBinary writer(fresh, "");
  writer.WriteInteger("v", 1, 0);
  EXPECT_EQ(writer.GetItemSize("v"), 0);  // the directory is being written
}

// Damage anywhere in a table is refused with the position of the table or
// of the value that broke it, and nothing outside the stream is read.
TEST(PropertyStreamBinaryTest, RefusesDamagedTables) {
  const std::string good = Written([](TPropertyStream& ps) {
    ps.WriteInteger("A", 1, 0);
    ps.CreateDir("D");
    ps.Close();
  });
  // Root R at 17; the sub-directory block at 21 (its R, then its table
  // "00 00"); the root table at 27.
  ASSERT_EQ(Hex(good.substr(17)), "06 00 00 00 00 00 00 00 00 00 02 03 41 2C 44 01 00 05 0A 05 01 00 00 00 03 15 00 00 00");
  struct Case {
    const char* what;
    size_t at;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"root table past the end", 17, std::string("\x40\0\0\0", 4), "Нарушена структура потока свойств в позиции 17."},
      {"negative R", 17, std::string("\xFF\xFF\xFF\xFF", 4), "Нарушена структура потока свойств в позиции 17."},
      {"more names than items", 27, "\x01", "Нарушена структура потока свойств в позиции 27."},
      {"names longer than the stream", 28, "\x7F", "Нарушена структура потока свойств в позиции 29."},
      {"offset width 3", 32, "\x03", "Неизвестный формат данных в потоке"},
      {"offset out of the record area", 33, "\x20", "Нарушена структура потока свойств в позиции 27."},
      {"unknown kind", 36, "\x0C", "Нарушена структура потока свойств в позиции 27."},
      {"record area past the end", 35, "\x7F", "Нарушена структура потока свойств в позиции 36."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    bad.replace(c.at, c.bytes.size(), c.bytes);
    TMemoryByteStream memory(bad);
    EXPECT_EQ(ErrorOf([&] { TPropertyStreamBinary ps(memory, ""); }), c.message);
  }
  // A sub-directory whose block lies outside its parent's content (here: the
  // root's own block) would nest without end: the root's table is refused.
  std::string loop = good;
  loop[42] = 17;  // the directory record's position
  TMemoryByteStream memory(loop);
  EXPECT_EQ(ErrorOf([&] { TPropertyStreamBinary ps(memory, ""); }), "Нарушена структура потока свойств в позиции 27.");
}

}  // namespace
}  // namespace zavek
