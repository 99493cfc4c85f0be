/*
 * Exercises two kinds of variant value: binary blocks, whose copies share one counted allocation
 * or point at the caller's memory, and class references, whose members live in the class data of
 * the registry. The binary tests build a value, copy, convert or stream it, then read its count,
 * pointers and hex text back. Both class tests write under TDataOwner, one through the variant
 * type and the other through the registry itself, and look up what was stored.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Common/Sy/SyBinaryVariant.h"
#include "Common/Sy/SyClassData.h"
#include "Common/Sy/SyRegistry.h"
#include "platform/ByteStream.h"

namespace zavek {
namespace {

TEST(SyBinaryVariant, CopiesShareTheBlockUntilTheLastIsCleared) {
  const char bytes[] = {1, 2, 3};
  TSyValue a = TSyValue::FromBinary(bytes, 3, false);
  EXPECT_EQ(TSyBinaryVariantType::GetRefCount(a), 1);
  TSyValue b = a;
  TSyValue c = b;
  EXPECT_EQ(TSyBinaryVariantType::GetRefCount(a), 3);
  EXPECT_EQ(b.RawBinary().Ptr, a.RawBinary().Ptr);
  // The block starts four bytes before its data, so the pointer to the data is not the pointer of
  // the allocation.
  EXPECT_EQ(TSyBinaryVariantType::GetPtr(a), a.RawBinary().Ptr - 4);
  a.Clear();
  EXPECT_EQ(TSyBinaryVariantType::GetRefCount(c), 2);
  EXPECT_EQ(c.RawBinary().Ptr[2], 3);  // still alive
  // Assigning over b gives up its share just as Clear does, which takes the count from 2 to 1.
  b = TSyValue::FromInteger(1);
  EXPECT_EQ(TSyBinaryVariantType::GetRefCount(c), 1);
  c.Clear();  // the last copy frees the block (the sanitizer build checks)
}

// With true as the third argument the value only points at the caller's memory. It has no block,
// hence the null GetPtr, and its count stays at -1 however often it is copied or AddRef is called.
// The memory must therefore outlive the values, which is why the vector is declared outside their
// scope.
TEST(SyBinaryVariant, BlockByReferenceIsNeverFreedByItsValues) {
  std::vector<char> memory = {5, 6};
  {
    TSyValue a = TSyValue::FromBinary(memory.data(), 2, true);
    TSyValue b = a;
    EXPECT_EQ(TSyBinaryVariantType::GetRefCount(a), -1);
    EXPECT_EQ(TSyBinaryVariantType::AddRef(b), -1);
    EXPECT_EQ(TSyBinaryVariantType::GetPtr(a), nullptr);
    EXPECT_EQ(b.RawBinary().Ptr, memory.data());
  }
  EXPECT_EQ(memory[1], 6);
}

TEST(SyBinaryVariant, HexTextRoundTripsAndShortensOddOrBadText) {
  const char bytes[] = {0x01, static_cast<char>(0xAB), static_cast<char>(0xFF)};
  TSyValue v = TSyValue::FromBinary(bytes, 3, false);
  EXPECT_EQ(TSyBinaryVariantType::BinToHex(v), "01ABFF");
  EXPECT_EQ(v.AsText(), "01ABFF");
  EXPECT_EQ(v.CastTo(varOleStr), TSyValue::FromOleText("01ABFF"));
  // Asked for 8-bit text, a block gives its digits as a UTF-16 string value.
  EXPECT_EQ(v.CastTo(varString).VType(), varUString);
  EXPECT_EQ(v.CastTo(varString), TSyValue::FromText("01ABFF"));
  // An 8-bit text converts back to the same block.
  EXPECT_EQ(TSyValue::FromAnsi("01ABFF").CastTo(varSyBinary), v);
  EXPECT_EQ(TSyValue::FromText("01abff").CastTo(varSyBinary), v);

  struct Case {
    const char* text;
    const char* hex;
  };
  // Two digits make a byte and an odd last digit is dropped: five digits give two bytes, one digit
  // gives none. A bad pair ends the reading but not the size, so "01ZZFF" still gives three bytes,
  // 01 and then two zeros, and its FF is never taken over.
  const Case cases[] = {{"01ABF", "01AB"}, {"", ""}, {"7", ""}, {"01ZZFF", "010000"}, {"0G", "00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TSyBinaryVariantType::BinToHex(TSyBinaryVariantType::HexToBin(c.text)), c.hex);
  }
  EXPECT_THROW(v.AsInt64(), EVariantTypeCastError);
  EXPECT_THROW(v.CastTo(varInt64), EVariantTypeCastError);
  EXPECT_THROW(TSyValue::FromInteger(1).CastTo(varSyBinary), EVariantTypeCastError);
}

TEST(SyBinaryVariant, StreamFormIsSizeThenBytesAndASizeBeyondTheStreamIsRefused) {
  const char bytes[] = {'a', 'b'};
  TMemoryByteStream stream;
  TSyBinaryVariantType::StreamOut(TSyValue::FromBinary(bytes, 2, true), stream);
  // The size is a four-byte little-endian number, so 2 is written as 02 00 00 00. The length 6
  // must be given because the zero bytes would otherwise end the view, and the literal is split so
  // that "ab" is not read as part of the last hex escape.
  EXPECT_EQ(stream.View(), std::string_view("\x02\x00\x00\x00" "ab", 6));
  stream.Seek(0, TSeekOrigin::soBeginning);
  TSyValue back = TSyBinaryVariantType::StreamIn(stream);
  EXPECT_EQ(TSyBinaryVariantType::BinToHex(back), "6162");
  // What is read back owns a block of its own, even though the value written was only a reference.
  EXPECT_EQ(TSyBinaryVariantType::GetRefCount(back), 1);

  // The size read here is 2147483647 with two bytes behind it; the next stream holds -1 as a
  // signed size.
  TMemoryByteStream bad(std::string_view("\xFF\xFF\xFF\x7F" "ab", 6));
  EXPECT_THROW(TSyBinaryVariantType::StreamIn(bad), EStreamError);
  TMemoryByteStream negative(std::string_view("\xFF\xFF\xFF\xFF", 4));
  EXPECT_THROW(TSyBinaryVariantType::StreamIn(negative), EStreamError);
}

class TDataOwner : public TSyObject {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
};
// constinit makes the compiler refuse an initialiser that would have to run at start-up, so the
// address and content are valid before any dynamic initialisation.
constinit const TSyClassInfo TDataOwner::ClassInfo = SyClassInfo<TDataOwner, TSyObject>("TDataOwner");

TEST(SyClassData, MembersReadAndWriteTheClassDataOfTheRegistry) {
  using T = TSyClassPropertyProviderVariantType;
  const TSyValue v = TSyValue::FromClass(&TDataOwner::ClassInfo);
  T::SetProperty(v, "Caption", TSyValue::FromText("Таблица"));
  // Member names are found regardless of case.
  EXPECT_EQ(T::GetProperty(v, "CAPTION").AsText(), "Таблица");
  EXPECT_TRUE(T::Tree().NodeExists(SyClassToText(&TDataOwner::ClassInfo)));
  T::SetProperty(v, "Empty", TSyValue::FromOleText(""));
  EXPECT_EQ(T::GetProperty(v, "Empty"), TSyValue::FromText(""));
  // Storing an empty value removes the member, while the empty text stored before it was kept and
  // could be read.
  T::SetProperty(v, "Empty", TSyValue());
  EXPECT_THROW(T::GetProperty(v, "Empty"), EVariantDispatchError);

  // The second argument is an output: the call returns whether the name was found and puts its
  // value into args[1].
  std::vector<TSyValue> args = {TSyValue::FromText("Caption"), TSyValue()};
  EXPECT_EQ(T::DoFunction(v, "valueof", args), TSyValue::FromBoolean(true));
  EXPECT_EQ(args[1].AsText(), "Таблица");
  std::vector<TSyValue> one = {TSyValue::FromText("Caption")};
  EXPECT_EQ(T::DoFunction(v, "Defined", one), TSyValue::FromBoolean(true));
  T::DoProcedure(v, "UnDef", one);
  EXPECT_EQ(T::DoFunction(v, "Defined", one), TSyValue::FromBoolean(false));
  // An unknown operation quietly gives an empty value, but a known one with the wrong number of
  // arguments throws.
  EXPECT_TRUE(T::DoFunction(v, "NoSuchOperation", one).IsEmpty());
  EXPECT_THROW(T::DoFunction(v, "Defined", args), EVariantDispatchError);

  EXPECT_EQ(v.CastTo(varOleStr).AsText(), SyClassToText(&TDataOwner::ClassInfo));
  EXPECT_EQ(v.CastTo(varVariant), v);
  EXPECT_THROW(v.CastTo(varInteger), EVariantTypeCastError);
}

TEST(SyClassData, InvokedArgumentsAreConvertedToTheDeclaredKinds) {
  const TSyValue v = TSyValue::FromClass(&TDataOwner::ClassInfo);
  std::vector<TSyValue> args = {v, TSyValue::FromInteger(42), TSyValue::FromDouble(1.5)};
  EXPECT_TRUE(SyInvokeMethod(EnsureSyRegistry(), "Define", args).IsEmpty());
  TSyValue out;
  EXPECT_TRUE(EnsureSyRegistry().ValueOf(v, "42", out));  // the name was converted to text
  EXPECT_EQ(out, TSyValue::FromDouble(1.5));
  EnsureSyRegistry().UnDef(v, "42");
  TSyObject plain;
  // A plain TSyObject gives the same empty result for "Define" as the registry does, so an empty
  // result does not show that anything was stored.
  EXPECT_TRUE(SyInvokeMethod(plain, "Define", args).IsEmpty());
}

}  // namespace
}  // namespace zavek
