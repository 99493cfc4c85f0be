// The binary and XML property-stream formats side by side: one stream of
// every item kind written in each reads back equal, committed golden files
// guard the bytes of both, detection finds each form, and damaged streams
// (random corruption included) are refused with the stream-structure
// message, never read outside the stream.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "Common/propstream/PropertyStreamBinary.h"
#include "Common/propstream/PropertyStreamOld.h"
#include "Common/propstream/PropertyStreamXML.h"
#include "GoldenFile.h"
#include "TestSupport.h"

namespace zavek {
namespace {

const TGuidBytes kGuid = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                          0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
// The length 10 is given explicitly because the data holds a zero byte, at which a plain literal
// would be cut short.
const TGraphicData kImage{3, 4, std::string("\x89PNG\r\n\x1A\n\0\xFF", 10)};
const std::string kText = "\xD1\xF2\xF0\xEE\xEA\xE0, \"q\" <&> 'x'";  // "Строка, ..." in windows-1251
// 303 bytes ending in a zero, a control and a high byte. That is beyond the 16 bytes up to which
// the XML form writes binary data without a Size attribute.
const std::string kBig = std::string(300, 'z') + std::string("\0\x01\xFE", 3);
// Names that only the binary form can hold: XML names allow none of these.
const char* const kOddNames[] = {"with blank", "comma,name", "quote\"name", "tab\tand\x01one"};

// Every item kind, nested directories and an empty one. Items the XML form
// cannot name are written only when odd names are asked for.
void WriteEveryKind(TPropertyStream& ps, bool oddNames) {
  // The values written here differ from the defaults passed beside them, because the XML form
  // leaves out an item equal to its default and the read-back would then find nothing.
  ps.WriteInteger("Integer", -5, 0);
  ps.WriteInt64("Int64", (1ULL << 40) + 7, 0);
  ps.WriteBoolean("Boolean", true, false);
  ps.WriteString("String", kText, "");
  ps.WriteWideString("WideString", "Привет ∑ 𝄞", "");
  ps.WriteDoubleDirect("Double", 0.1);
  ps.WriteDouble("NaN", std::numeric_limits<double>::quiet_NaN(), 0);
  ps.WriteDate("Date", 45000.25, 0);
  ps.WriteGUID("GUID", kGuid);
  ps.WriteXY("XY", 1.5, -2.5);
  ps.WriteXYZ("XYZ", 1, 2, 3);
  ps.WriteXYZM("XYZM", 1, 2, 3, 4);
  ps.WriteIDXY("IDXY", 7, 1, 2);
  ps.WriteIDXYZ("IDXYZ", -8, 1, 2, 3);
  ps.WriteIDXYZM("IDXYZM", 9, 1, 2, 3, 4);
  ps.WriteXYint("XYint", -1, 2147483647);
  ps.WriteImage("Image", kImage);
  const char small[] = {0, 1, 2, '\xFF'};
  ps.WriteBinary("Small", small, 4);
  ps.WriteBinary("Big", kBig.data(), static_cast<int32_t>(kBig.size()));
  // CreateDir makes the new directory current until the matching Close. The result is Outer{Depth,
  // Inner{Leaf}, Empty}, and the last Close returns to the root, so that the odd names land there
  // and not inside Outer.
  ps.CreateDir("Outer");
  ps.WriteInteger("Depth", 1, 0);
  ps.CreateDir("Inner");
  ps.WriteString("Leaf", "leaf", "");
  ps.Close();
  ps.CreateDir("Empty");
  ps.Close();
  ps.Close();
  if (oddNames)
    for (const char* n : kOddNames) ps.WriteInteger(n, 42, 0);
}

// Mirror of WriteEveryKind: an item added there needs its check here. The defaults passed to the
// reads differ from the written values, so a missing item shows up as a failure instead of passing
// by luck.
void ExpectEveryKind(TPropertyStream& ps, bool oddNames) {
  EXPECT_EQ(ps.ReadInteger("Integer", 0), -5);
  EXPECT_EQ(ps.ReadInt64("Int64", 0), (1ULL << 40) + 7);
  EXPECT_TRUE(ps.ReadBoolean("Boolean", false));
  EXPECT_EQ(ps.ReadString("String", ""), kText);
  EXPECT_EQ(ps.ReadWideString("WideString", ""), "Привет ∑ 𝄞");
  EXPECT_EQ(ps.ReadDouble("Double", 0), 0.1);
  // NaN compares unequal even to itself, so EXPECT_EQ could not confirm it.
  EXPECT_TRUE(std::isnan(ps.ReadDouble("NaN", 0)));
  EXPECT_EQ(ps.ReadDate("Date", 0), 45000.25);
  TGuidBytes g{};
  EXPECT_TRUE(ps.ReadGUID("GUID", g));
  EXPECT_EQ(g, kGuid);
  double x = 0, y = 0, z = 0, m = 0;
  int32_t id = 0;
  EXPECT_TRUE(ps.ReadXY("XY", x, y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(1.5, -2.5));
  EXPECT_TRUE(ps.ReadXYZ("XYZ", x, y, z));
  EXPECT_EQ(z, 3);
  EXPECT_TRUE(ps.ReadXYZM("XYZM", x, y, z, m));
  EXPECT_EQ(m, 4);
  EXPECT_TRUE(ps.ReadIDXY("IDXY", id, x, y));
  EXPECT_EQ(id, 7);
  EXPECT_TRUE(ps.ReadIDXYZ("IDXYZ", id, x, y, z));
  EXPECT_EQ(id, -8);
  EXPECT_TRUE(ps.ReadIDXYZM("IDXYZM", id, x, y, z, m));
  EXPECT_EQ(std::make_tuple(id, x, y, z, m), std::make_tuple(9, 1.0, 2.0, 3.0, 4.0));
  int32_t ix = 0, iy = 0;
  EXPECT_TRUE(ps.ReadXYint("XYint", ix, iy));
  EXPECT_EQ(std::make_pair(ix, iy), std::make_pair(-1, 2147483647));
  TGraphicData image;
  EXPECT_TRUE(ps.ReadImage("Image", image));
  EXPECT_EQ(image, kImage);
  char small[4];
  EXPECT_TRUE(ps.ReadBinary("Small", small, 4));
  EXPECT_EQ(std::string(small, 4), std::string("\0\x01\x02\xFF", 4));
  // Sized to the whole item, since ReadBinary returns false for a buffer shorter than the data.
  std::string big(kBig.size(), '\0');
  EXPECT_EQ(ps.GetItemSize("Big"), static_cast<int32_t>(kBig.size()));
  EXPECT_TRUE(ps.ReadBinary("Big", big.data(), static_cast<int32_t>(big.size())));
  EXPECT_EQ(big, kBig);
  // Fatal if the directory does not open: the reads and Close calls that follow would otherwise
  // act on the wrong level.
  ASSERT_TRUE(ps.OpenDir("Outer"));
  EXPECT_EQ(ps.ReadInteger("Depth", 0), 1);
  ASSERT_TRUE(ps.OpenDir("Inner"));
  EXPECT_EQ(ps.ReadString("Leaf", ""), "leaf");
  ps.Close();
  ASSERT_TRUE(ps.OpenDir("Empty"));
  EXPECT_EQ(ps.GetCount(), 0);
  ps.Close();
  ps.Close();
  if (oddNames) {
    for (const char* n : kOddNames) EXPECT_EQ(ps.ReadInteger(n, 0), 42) << n;
  }
}

// One row per format under test. Golden serves both as the path of the committed file and as the
// trace label, and OddNames tells whether the format can hold the names in kOddNames.
struct TFormat {
  const char* Golden;
  const TPropertyStreamClass* Class;
  bool OddNames;
};
const TFormat kFormats[] = {
    {"Common/golden/PropertyStreamBinary.bin", &PropertyStreamBinaryClass, true},
    {"Common/golden/PropertyStreamXML.xml", &PropertyStreamXMLClass, false},
};

// Writes the full item set in the given format and returns the bytes. The inner scope destroys the
// property stream before the memory is read, because a stream may still write its remaining data
// on destruction; memory is declared outside so that it outlives the writer.
std::string WrittenIn(const TFormat& f) {
  TMemoryByteStream memory;
  {
    auto ps = f.Class->Create(memory, "", nullptr);
    WriteEveryKind(*ps, f.OddNames);
    ps->CloseAll();
    // Save is reached through the XML class, so the cast yields null for the binary format and the
    // call is skipped.
    if (auto* xml = dynamic_cast<TPropertyStreamXML*>(ps.get())) xml->Save();
  }
  return std::string(memory.View());
}

TEST(PropertyStreamFormatsTest, EveryKindReadsBackAndKeepsTheGoldenBytes) {
  // Runs ahead of FindPropertyStreamClass and OpenPropertyStream, which are handed only the stream
  // and have to choose the format from its content.
  RegisterPropertyStreamFormats();
  for (const TFormat& f : kFormats) {
    SCOPED_TRACE(f.Golden);
    const std::string bytes = WrittenIn(f);
    // Guards the writer. The reading half below starts from the committed file and not from these
    // fresh bytes, so stored streams must also stay readable.
    ExpectGoldenBytes(f.Golden, bytes);
    // Opened through detection, from whatever position the stream had.
    TMemoryByteStream memory(ReadGoldenFile(f.Golden));
    const TPropertyStreamClass* found = FindPropertyStreamClass(memory, "");
    ASSERT_TRUE(found);
    EXPECT_STREQ(found->Name, f.Class->Name);
    // Offset 5 lies inside the opening signature of either format, so the open succeeds only if it
    // goes back to the start itself.
    memory.Seek(5, TSeekOrigin::soBeginning);
    auto ps = OpenPropertyStream(&memory);
    ExpectEveryKind(*ps, f.OddNames);
  }
}

TEST(PropertyStreamFormatsTest, CopyingBetweenFormatsKeepsTheValues) {
  // Odd names are switched off because the XML target could not name those items.
  TMemoryByteStream source(WrittenIn({"", &PropertyStreamBinaryClass, false}));
  TPropertyStreamBinary from(source, "");
  TMemoryByteStream target;
  {
    TPropertyStreamXML to(target, "");
    from.CopyTo(&to, true);
  }  // saved by the destructor
  target.Seek(0, TSeekOrigin::soBeginning);
  TPropertyStreamXML back(target, "");
  EXPECT_EQ(back.ReadString("String", ""), kText);
  ASSERT_TRUE(back.OpenDir("Outer"));
  EXPECT_TRUE(back.OpenDir("Inner"));
  EXPECT_EQ(back.ReadString("Leaf", ""), "leaf");
}

// A bounded corruption run: bytes of the golden streams changed, cut or
// repeated at random. Each reader either reads or refuses with one of its
// messages; the sanitizer build shows any read outside the stream.
TEST(PropertyStreamFormatsTest, RandomCorruptionIsReadOrRefusedNeverMisread) {
  // The fixed seed gives the same sequence on each run, so a failing round can be repeated. Both
  // formats draw from this one generator, so a changed golden file or a new format row also shifts
  // the damage done in later rounds.
  std::mt19937 rng(1108);
  for (const TFormat& f : kFormats) {
    SCOPED_TRACE(f.Golden);
    const std::string good = ReadGoldenFile(f.Golden);
    for (int round = 0; round < 400; ++round) {
      std::string bad = good;
      const int changes = 1 + static_cast<int>(rng() % 4);
      for (int i = 0; i < changes; ++i) {
        // The modulo needs a non-empty string. Cutting keeps at + 1 bytes, so at least one
        // remains, and the other two changes never shorten it.
        const size_t at = rng() % bad.size();
        switch (rng() % 3) {
          case 0: bad[at] = static_cast<char>(rng()); break;
          case 1: bad.resize(at + 1); break;
          // Repeats 0 to 15 bytes in place; substr clips the piece at the end of the string.
          default: bad.insert(at, bad.substr(at, rng() % 16)); break;
        }
      }
      TMemoryByteStream memory(bad);
      // Just the two stream exception types count as a refusal. Another type, such as
      // std::out_of_range from a string call, leaves the try block and fails the test.
      try {
        auto ps = f.Class->Create(memory, "", nullptr);
        uint8_t kind;
        std::string name;
        for (int32_t i = 0; ps->GetItemInfo(i, kind, name); ++i) {
          // A damaged size may be negative or huge, so it is clamped before allocating: -5 gives
          // an empty buffer and 5000000 gives 1048576 bytes.
          std::string buffer(static_cast<size_t>(std::max(0, std::min(ps->GetItemSize(name), 1 << 20))), '\0');
          ps->ReadBinary(name, buffer.data(), static_cast<int32_t>(buffer.size()));
          // Items are read as kinds they may not have, and the results are ignored: what matters
          // is that each read stays within the stream.
          ps->ReadString(name, "");
          ps->ReadWideString(name, "");
          TGraphicData g;
          ps->ReadImage(name, g);
        }
        TMemoryByteStream copy;
        TPropertyStreamOld target(copy, "");
        // The loop above visits the top level only. Copying also walks the nested directories, and
        // it passes the damaged items on to a third format's writer.
        ps->CopyTo(&target, true);
      } catch (const EPropertyStream&) {
      } catch (const EStreamError&) {
      }
    }
  }
}

TEST(PropertyStreamFormatsTest, XmlFormWritesItsAttributesAsItsTableSays) {
  TMemoryByteStream memory;
  {
    TPropertyStreamXML ps(memory, "");
    // Equal to its default, so nothing is written. The later read therefore returns its own
    // default, 7, and not the 5 given here.
    ps.WriteInteger("Skipped", 5, 5);
    // The two sides of a boundary: 16 bytes are written as Data alone, 32 hex digits, while 17
    // bytes also get a Size attribute.
    const std::string sixteen(16, '\xAB'), seventeen(17, 'q');
    ps.WriteBinary("B16", sixteen.data(), 16);
    ps.WriteBinary("B17", seventeen.data(), 17);
    // Zero coordinates are left out, which is why the expected element carries ID and Z but
    // neither X nor Y.
    ps.WriteIDXYZ("P", 7, 0, 0, 2.5);
    // An empty rectangle is stored only as a flag, so its own numbers are lost and reading returns
    // EmptyModelRect. The all-zero rectangle below is not written at all, and reading the absent
    // item gives zeros again.
    ps.WriteModelRect("EmptyRect", TModelRect{5, 0, 1, 0});
    ps.WriteModelRect("ZeroRect", TModelRect{});
    ps.CreateDir("Three");
    for (const char* n : {"a", "b", "c"}) ps.WriteInteger(n, 1, 0);
    ps.Close();
    ps.Save();
  }
  const std::string text(memory.View());
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<PropertyStream Version=\"1.0\" Vendor=\"VXQ\">",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("<B16 Data=\"ABABABABABABABABABABABABABABABAB\"/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<B17 Size=\"17\" Data=\""), std::string::npos);
  EXPECT_NE(text.find("<P ID=\"7\" Z=\"2.5\"/>"), std::string::npos);
  EXPECT_NE(text.find("<EmptyRect Empty=\"True\"/>"), std::string::npos);
  EXPECT_EQ(text.find("Skipped"), std::string::npos);
  EXPECT_EQ(text.find("ZeroRect"), std::string::npos);

  memory.Seek(0, TSeekOrigin::soBeginning);
  TPropertyStreamXML ps(memory, "");
  EXPECT_FALSE(ps.ItemExists("Skipped"));
  EXPECT_EQ(ps.ReadInteger("Skipped", 7), 7);
  // The meaning of the size depends on the item: the number of children for a directory, the
  // number of bytes for binary data, and 0 for a name that does not exist.
  EXPECT_EQ(ps.GetItemSize("Three"), 3);
  EXPECT_EQ(ps.GetItemSize("B16"), 16);
  EXPECT_EQ(ps.GetItemSize("Missing"), 0);
  std::string b(17, '\0');
  EXPECT_TRUE(ps.ReadBinary("B17", b.data(), 17));
  EXPECT_EQ(b, std::string(17, 'q'));
  // A buffer one byte too small is refused, not filled with part of the data.
  EXPECT_FALSE(ps.ReadBinary("B17", b.data(), 16));
  const TModelRect empty = ps.ReadModelRect("EmptyRect");
  EXPECT_EQ(empty.Xmin, EmptyModelRect.Xmin);
  EXPECT_EQ(ps.ReadModelRect("ZeroRect").Xmax, 0);
  uint8_t kind = 0;
  std::string name;
  EXPECT_TRUE(ps.GetItemInfo(0, kind, name));
  // The XML form reports no specific kind for this item. B16 comes first because "Skipped" was
  // never written.
  EXPECT_EQ(kind, pikUnknown);
  EXPECT_EQ(name, "B16");
  EXPECT_FALSE(ps.GetItemInfo(99, kind, name));
}

// XML 1.0 cannot carry most control characters in any form; texts holding
// them (and the private-use mark that stands for them) are still written as
// a document any XML reader takes, and read back byte for byte.
TEST(PropertyStreamFormatsTest, XmlTextsWithControlBytesReadBackUnchanged) {
  const struct {
    const char* what;
    std::string text;
    bool wide;
  } cases[] = {
      {"every control byte", [] {
         // Covers bytes 1 to 31; zero is not among them.
         std::string t;
         for (char c = 1; c < 32; ++c) t += c;
         return t;
       }(), false},
      {"escape between letters", std::string("\xCE\xF8\x1B[0m\xE8\xE1\x7F"), false},
      {"mark itself", "\xEE\x80\x80 and \xEE\x80\x81 \x01\xEE\x80\x80\xEE\x80\x81", true},
      {"a mark then a control byte", "\xEE\x80\x80\x02", true},
      {"tab, line feed, carriage return", "a\tb\nc\rd", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryByteStream memory;
    {
      TPropertyStreamXML ps(memory, "");
      // The mark, EE 80 80 in UTF-8, is a private-use character that windows-1251 lacks, so the
      // cases holding it go through the wide calls.
      if (c.wide)
        ps.WriteWideString("Value", c.text, "");
      else
        ps.WriteString("Value", c.text, "");
      ps.Save();
    }
    const std::string file(memory.View());
    // Where char is signed, windows-1251 letters are negative; b > 0 keeps them from being taken
    // for control bytes.
    for (char b : file) EXPECT_FALSE(b > 0 && b < 32 && b != '\t' && b != '\n' && b != '\r') << file;
    memory.Seek(0, TSeekOrigin::soBeginning);
    TPropertyStreamXML back(memory, "");
    EXPECT_EQ(c.wide ? back.ReadWideString("Value", "") : back.ReadString("Value", ""), c.text);
  }
}

TEST(PropertyStreamFormatsTest, XmlNumberTextsAreCompactAndReadBack) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{3.14159, "3.14159"},
               {2.0, "2"},
               {12345.678901234567, "12345.678901234"},
               {0.000123456789012345, "0.000123456789"},
               {1E-20, "0"},
               {45000.5, "45000.5"},
               {1.5E20, "1.50000000000000E+20"},
               {-123456789012345.0, "-123456789012345"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Excess digits are cut, not rounded: 12345.678901234567 ends in ...234, where rounding to
    // nine decimals would give ...235. A tiny value becomes "0", and 1.5E20 switches to exponent
    // form.
    EXPECT_EQ(FloatToCompactStrDot(c.value), c.text);
    // These three values lose digits in their text, so parsing it cannot return the same double.
    if (c.value != 1E-20 && c.value != 12345.678901234567 && c.value != 0.000123456789012345) {
      EXPECT_EQ(ValToFloatDef(c.text, -1), c.value);
    }
  }
  // A comma is not accepted as the decimal separator, so the default comes back; an exponent is
  // accepted.
  EXPECT_EQ(ValToFloatDef("1,5", -1), -1);
  EXPECT_EQ(ValToFloatDef("2.5e3", -1), 2500);
}

TEST(PropertyStreamFormatsTest, XmlStreamsAreDetectedByTheirRootAndNewOnesStayEmpty) {
  TMemoryByteStream fresh;
  {
    TPropertyStreamXML ps(fresh, "");
    ps.CreateDir("Unsaved");  // a directory alone is a change
    ps.Close();
  }
  EXPECT_NE(fresh.Size(), 0);
  TMemoryByteStream untouched;
  { TPropertyStreamXML ps(untouched, ""); }
  // Destroying a stream that was never changed writes nothing, not even an empty root element.
  EXPECT_EQ(untouched.Size(), 0);

  // Detection goes by the exact root name: a foreign Version or Vendor does not matter, but a
  // difference in letter case does. A document that declares an entity or an external DTD is
  // turned down even when its root name fits.
  const struct {
    const char* what;
    const char* doc;
    const char* streamType;
    bool valid;
  } cases[] = {
      {"default root", "<PropertyStream/>", "", true},
      {"other attributes", "<PropertyStream Version=\"9\" Vendor=\"X\"/>", "", true},
      {"letter case differs", "<propertystream/>", "", false},
      {"named stream type", "<Catalogue/>", "Catalogue", true},
      {"not XML", "PropertyStream", "", false},
      {"entity declared", "<!DOCTYPE PropertyStream [<!ENTITY e \"x\">]><PropertyStream/>", "", false},
      {"external DTD", "<!DOCTYPE PropertyStream SYSTEM \"http://example.invalid/x.dtd\"><PropertyStream/>", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryByteStream memory(c.doc);
    memory.Seek(0, TSeekOrigin::soBeginning);
    EXPECT_EQ(TPropertyStreamXML::IsValidStream(memory, c.streamType), c.valid);
    // Probing must put the position back, so that whoever reads the stream next starts from the
    // same place.
    EXPECT_EQ(memory.Position(), 0);
  }
  // Hostile documents opened directly are refused with the structure message.
  for (const char* doc : {"<!DOCTYPE P [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;\">]><PropertyStream V=\"&b;\"/>",
                          "<!DOCTYPE PropertyStream SYSTEM \"file:///etc/passwd\"><PropertyStream/>",
                          "<PropertyStream><a></PropertyStream>", "<Other/>"}) {
    SCOPED_TRACE(doc);
    TMemoryByteStream memory(doc);
    // Only the start of the message is compared, because the position at its end differs from
    // document to document.
    EXPECT_EQ(ErrorOf([&] { TPropertyStreamXML ps(memory, ""); }).rfind("Нарушена структура потока свойств в позиции ", 0),
              0u);
  }
}

}  // namespace
}  // namespace zavek
