/*
 * Implements a variant value: a type tag, a data field whose active member depends on the tag, and
 * a string for the text kinds. Factories set the tag and data together, the As methods read any
 * convertible kind as one C++ type, and CastTo builds on both to produce a value of another kind.
 * Binary blocks are shared between copies by a reference count, so copying, moving and clearing
 * must keep that count in step with the tag. Failures come in two sorts: a cast error when no
 * conversion exists or text does not parse, and an overflow error when the result does not fit.
 */
#include "Common/Sy/SyValue.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "Common/Sy/SyBinaryVariant.h"
#include "Common/Sy/SyObject.h"
#include "Common/Sy/SyValueText.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {


// The lower bound is signed and the upper one unsigned, so that one record can describe both
// varInt64 and varUInt64.
struct TOrdinalRange {
  int64_t Min;
  uint64_t Max;
};

// Returns false and leaves r as it was for a kind that is not an integer.
bool OrdinalRange(uint16_t vt, TOrdinalRange& r) {
  switch (vt) {
    case varShortInt: r = {-128, 127}; return true;
    case varByte: r = {0, 255}; return true;
    case varSmallint: r = {-32768, 32767}; return true;
    case varWord: r = {0, 65535}; return true;
    case varInteger: r = {INT32_MIN, INT32_MAX}; return true;
    case varLongWord: r = {0, UINT32_MAX}; return true;
    case varInt64: r = {INT64_MIN, INT64_MAX}; return true;
    case varUInt64: r = {0, UINT64_MAX}; return true;
    default: return false;
  }
}

// Round to nearest, ties to even, as the variant casts round.
bool RoundToInt64(double d, int64_t& out) {
  // NaN compares false with both bounds below and would reach the cast, whose result is then
  // undefined.
  if (std::isnan(d)) return false;
  const double r = std::nearbyint(d);
  // The upper test is >= because 2^63 is itself a double while INT64_MAX is not; the lower bound,
  // -2^63, is exact and allowed. Infinities are refused here too.
  if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
  out = static_cast<int64_t>(r);
  return true;
}

}  // namespace

// These names go into the conversion error messages; an unlisted code gives "Unknown".
const char* VarTypeAsText(uint16_t vt) {
  switch (vt) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "SmallInt";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varOleStr: return "OleStr";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "LongWord";
    case varInt64: return "Int64";
    case varUInt64: return "UInt64";
    case varString: return "String";
    case varUString: return "UnicodeString";
    case varSyClassData: return "SyClassData";
    case varSyBinary: return "SyBinary";
    default: return "Unknown";
  }
}

TSyValue::TSyValue(const TSyValue& other) : FType(varEmpty), FData{} { CopyFrom(other); }

TSyValue::TSyValue(TSyValue&& other) noexcept
    : FType(other.FType), FData(other.FData), FText(std::move(other.FText)) {
  // The block, if there is one, now belongs to the new value. Leaving the tag on the source would
  // release the same count twice.
  other.FType = varEmpty;
  other.FData = {};
}

TSyValue& TSyValue::operator=(const TSyValue& other) {
  if (this != &other) {
    // The copy is made first, so if it throws, this value keeps its old content.
    TSyValue copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TSyValue& TSyValue::operator=(TSyValue&& other) noexcept {
  if (this != &other) {
    // Gives up a binary block held so far before its pointer is overwritten. The self test above
    // matters, as clearing would also wipe the source.
    Clear();
    FType = other.FType;
    FData = other.FData;
    FText = std::move(other.FText);
    other.FType = varEmpty;
    other.FData = {};
  }
  return *this;
}

// Expects an empty target, since it releases nothing. The text is copied before the tag is set and
// the block counted, so a failed allocation leaves no count behind. Copies of a binary value point
// at the same bytes.
void TSyValue::CopyFrom(const TSyValue& other) {
  FData = other.FData;
  FText = other.FText;
  FType = other.FType;
  if (FType == varSyBinary) TSyBinaryVariantType::AddRef(*this);
}

void TSyValue::Clear() noexcept {
  // Must come before the resets, which wipe the tag and the block pointer.
  if (FType == varSyBinary) TSyBinaryVariantType::ReleaseBlock(*this);
  FType = varEmpty;
  FData = {};
  FText.clear();
}

TSyValue TSyValue::Null() {
  TSyValue v;
  v.FType = varNull;
  return v;
}

// True is stored as 1 but reads as -1 through AsInt64 and AsDouble.
TSyValue TSyValue::FromBoolean(bool b) {
  TSyValue v;
  v.FType = varBoolean;
  v.FData.Int = b ? 1 : 0;
  return v;
}

TSyValue TSyValue::FromInteger(int32_t i) { return FromOrdinal(varInteger, i); }
TSyValue TSyValue::FromInt64(int64_t i) { return FromOrdinal(varInt64, i); }

TSyValue TSyValue::FromUInt64(uint64_t u) {
  TSyValue v;
  v.FType = varUInt64;
  v.FData.UInt = u;
  return v;
}

// Does not check that i fits vt; CastTo tests the range before calling.
TSyValue TSyValue::FromOrdinal(TSyVarType vt, int64_t i) {
  TSyValue v;
  v.FType = vt;
  v.FData.Int = i;
  return v;
}

TSyValue TSyValue::FromFloating(TSyVarType vt, double d) {
  TSyValue v;
  v.FType = vt;
  v.FData.Double = d;
  return v;
}

// A Single is kept widened to double, so the readers treat the floating kinds alike.
TSyValue TSyValue::FromSingle(float f) { return FromFloating(varSingle, f); }
TSyValue TSyValue::FromDouble(double d) { return FromFloating(varDouble, d); }
TSyValue TSyValue::FromDate(double d) { return FromFloating(varDate, d); }

// Ticks are ten-thousandths of a unit: 1.5 is stored as 15000.
TSyValue TSyValue::FromCurrency(int64_t ticks) { return FromOrdinal(varCurrency, ticks); }

TSyValue TSyValue::FromText(std::string utf8) {
  TSyValue v;
  v.FType = varUString;
  v.FText = std::move(utf8);
  return v;
}

TSyValue TSyValue::FromOleText(std::string_view utf8) {
  TSyValue v;
  v.FType = varOleStr;
  v.FText.assign(utf8);
  return v;
}

// The bytes are kept in windows-1251 and become UTF-8 only when AsText is called.
TSyValue TSyValue::FromAnsi(std::string_view cp1251) {
  TSyValue v;
  v.FType = varString;
  v.FText.assign(cp1251);
  return v;
}

// Changes the tag without converting any bytes, so the text must already be in the encoding that
// Kind implies. Text is left empty, and a binary source is cleared only after its bytes have been
// taken.
TSyValue TSyValue::TextAs(TSyValue&& Text, TSyVarType Kind) {
  TSyValue v;
  v.FType = Kind;
  if (Text.FType == varSyBinary)
    v.FText = Text.RawText();
  else
    v.FText = std::move(Text.FText);
  Text.Clear();
  return v;
}

TSyValue TSyValue::FromClass(TSyClass cls) {
  TSyValue v;
  v.FType = varSyClassData;
  v.FData.Class = cls;
  return v;
}

TSyValue TSyValue::FromBinary(const void* data, int32_t size, bool byReference) {
  TSyValue v;
  TSyBinaryVariantType::CreateFrom(v, data, size, byReference);
  return v;
}

TSyValue TSyValue::NewBinary(int32_t size) {
  TSyValue v;
  TSyBinaryVariantType::Create(v, size);
  return v;
}

bool TSyValue::IsOrdinal() const noexcept {
  switch (FType) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64:
      return true;
    default:
      return false;
  }
}

// Always throws, which is why the readers can end with this call and no return.
void TSyValue::RaiseCast(uint16_t to) const {
  throw EVariantTypeCastError(
      StrFormat("Could not convert variant of type (%s) into type (%s)", VarTypeAsText(FType), VarTypeAsText(to)));
}

// An empty value reads as 0, but Null has no case of its own and ends in the cast error.
int64_t TSyValue::AsInt64() const {
  int64_t out = 0;
  switch (FType) {
    case varEmpty: return 0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
      return FData.Int;
    case varUInt64:
      if (FData.UInt > uint64_t(INT64_MAX))
        throw EVariantOverflowError(StrFormat("Arithmetic overflow converting variant of type (%s) into type (%s)",
                                              VarTypeAsText(FType), VarTypeAsText(varInt64)));
      return static_cast<int64_t>(FData.UInt);
    // True is -1, the usual variant convention.
    case varBoolean: return FData.Int ? -1 : 0;
    case varCurrency: {
      // ten-thousandths to units, ties to even
      int64_t q = FData.Int / 10000, r = FData.Int % 10000;
      // The remainder carries the sign of the amount, so each sign has its own test. For example
      // 25000 gives q = 2, r = 5000 and stays 2, 35000 gives q = 3 and becomes 4, and -35000
      // becomes -4.
      if (r > 5000 || (r == 5000 && (q & 1))) ++q;
      if (r < -5000 || (r == -5000 && (q & 1))) --q;
      return q;
    }
    case varSingle: case varDouble: case varDate:
      if (!RoundToInt64(FData.Double, out))
        throw EVariantOverflowError(StrFormat("Arithmetic overflow converting variant of type (%s) into type (%s)",
                                              VarTypeAsText(FType), VarTypeAsText(varInt64)));
      return out;
    case varOleStr: case varUString: case varString:
      if (SyTextToInt64(FText, out)) return out;
      break;
    default:
      break;
  }
  RaiseCast(varInt64);
}

uint64_t TSyValue::AsUInt64() const {
  if (FType == varUInt64) return FData.UInt;
  if (FType == varOleStr || FType == varUString || FType == varString) {
    // The whole unsigned range is reachable from text.
    std::string_view s = FText;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    uint64_t u = 0;
    // Text with a minus or a dollar sign is left to AsInt64 below. Plain digits are read here
    // because a number such as 18446744073709551615 does not fit a signed 64-bit integer.
    if (!s.empty() && s.front() != '-' && s.front() != '$') {
      auto res = std::from_chars(s.data(), s.data() + s.size(), u);
      // Accepted only if the digits run to the end: "12abc" stops at the "a" and goes on to
      // AsInt64.
      if (res.ec == std::errc() && res.ptr == s.data() + s.size()) return u;
    }
  }
  int64_t i = AsInt64();
  if (i < 0)
    throw EVariantOverflowError(StrFormat("Arithmetic overflow converting variant of type (%s) into type (%s)",
                                          VarTypeAsText(FType), VarTypeAsText(varUInt64)));
  return static_cast<uint64_t>(i);
}

double TSyValue::AsDouble() const {
  switch (FType) {
    case varEmpty: return 0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
      return static_cast<double>(FData.Int);
    case varUInt64: return static_cast<double>(FData.UInt);
    case varBoolean: return FData.Int ? -1.0 : 0.0;
    case varCurrency: return static_cast<double>(FData.Int) / 10000.0;
    case varSingle: case varDouble: case varDate: return FData.Double;
    case varOleStr: case varUString: case varString: {
      double d = 0;
      if (SyTextToFloat(FText, d)) return d;
      break;
    }
    default:
      break;
  }
  RaiseCast(varDouble);
}

bool TSyValue::AsBoolean() const {
  switch (FType) {
    case varEmpty: return false;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64: case varBoolean: case varCurrency:
      // A currency amount is tested in ticks, so even 0.0001 counts as true.
      return FData.Int != 0;
    case varSingle: case varDouble: case varDate: return FData.Double != 0;
    case varOleStr: case varUString: case varString: {
      // The two words match in any ASCII case; other text must parse as a number and is true when
      // that is not zero.
      if (AsciiSameText(FText, "True")) return true;
      if (AsciiSameText(FText, "False")) return false;
      double d = 0;
      if (SyTextToFloat(FText, d)) return d != 0;
      break;
    }
    default:
      break;
  }
  RaiseCast(varBoolean);
}

// Empty gives an empty string while Null raises the cast error, so callers that may meet Null test
// for it first.
std::string TSyValue::AsText() const {
  switch (FType) {
    case varEmpty: return {};
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
      return std::to_string(FData.Int);
    case varUInt64: return std::to_string(FData.UInt);
    case varBoolean: return FData.Int ? "True" : "False";
    case varCurrency: return SyTextFromCurrency(FData.Int);
    case varSingle: case varDouble: return SyTextFromFloat(FData.Double);
    case varDate: return SyTextFromDateTime(FData.Double);
    case varOleStr: case varUString: return FText;
    case varString: return Cp1251ToUtf8(FText);
    case varSyBinary: return TSyBinaryVariantType::BinToHex(*this);
    case varSyClassData: return SyClassToText(FData.Class);
    default:
      break;
  }
  RaiseCast(varUString);
}

std::string TSyValue::AsAnsiText() const {
  // Text already in windows-1251 is returned byte for byte, without a round trip through UTF-8.
  if (FType == varString) return FText;
  return Utf8ToCp1251(AsText());
}

// In the switch below, break means that the value is out of range and leads to the overflow error
// at the end; a kind with no conversion calls RaiseCast instead.
TSyValue TSyValue::CastTo(uint16_t vt) const {
  if (vt == FType || vt == varVariant) return *this;
  switch (vt) {
    case varEmpty: return {};
    case varNull: return Null();
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: {
      TOrdinalRange r{0, 0};
      OrdinalRange(vt, r);
      int64_t i;
      // These sources are read unsigned, so a large value is measured against the target's own
      // range. The lower bound needs no test, as u cannot be negative, and r.Max in this group is
      // at most INT64_MAX, so the cast back to signed is exact.
      if (FType == varUInt64 || (vt == varLongWord && IsString())) {
        uint64_t u = AsUInt64();
        if (u > r.Max) break;
        i = static_cast<int64_t>(u);
      } else {
        i = AsInt64();
        // The unsigned comparison is made only for i >= 0, since a negative number would turn into
        // a huge one. Casting to varByte, 300 fails against 255 and -1 fails against 0; casting -5
        // to varShortInt passes.
        if (i < r.Min || (i >= 0 && static_cast<uint64_t>(i) > r.Max)) break;
      }
      return FromOrdinal(static_cast<TSyVarType>(vt), i);
    }
    case varUInt64: return FromUInt64(AsUInt64());
    case varSingle: return FromSingle(static_cast<float>(AsDouble()));
    case varDouble: return FromDouble(AsDouble());
    case varDate: {
      // Text is parsed as a date, and a failure is a cast error; other kinds supply the date's
      // number directly.
      if (IsString()) {
        double dt;
        if (!SyTextToDateTime(AsText(), dt)) RaiseCast(vt);
        return FromDate(dt);
      }
      return FromDate(AsDouble());
    }
    case varCurrency: {
      // Whole numbers are scaled as integers, because a double cannot hold every integer above
      // 2^53.
      if (IsOrdinal() || FType == varBoolean) {
        int64_t i = AsInt64();
        // Tested before multiplying, as signed overflow is undefined. The largest whole amount
        // that passes is 922337203685477.
        if (i > INT64_MAX / 10000 || i < INT64_MIN / 10000) break;
        return FromCurrency(i * 10000);
      }
      int64_t ticks;
      // Rounds to the nearest tick: 1.23456 becomes 12345.6 and is stored as 12346, that is
      // 1.2346.
      if (!RoundToInt64(AsDouble() * 10000.0, ticks)) break;
      return FromCurrency(ticks);
    }
    case varBoolean: return FromBoolean(AsBoolean());
    case varOleStr: return FromOleText(AsText());
    case varUString: return FromText(AsText());
    case varString:
      // A binary block asked for 8-bit text gives its hexadecimal digits as
      // a UTF-16 string value.
      if (FType == varSyBinary) return FromText(AsText());
      return FromAnsi(AsAnsiText());
    case varSyBinary:
      // Only text converts to binary, read as hexadecimal digits, the reverse of what AsText gives
      // for a block.
      if (IsString()) return TSyBinaryVariantType::HexToBin(AsText());
      RaiseCast(vt);
    default:
      RaiseCast(vt);
  }
  throw EVariantOverflowError(StrFormat("Arithmetic overflow converting variant of type (%s) into type (%s)",
                                        VarTypeAsText(FType), VarTypeAsText(vt)));
}

// Compares without converting: an Integer 1 and an Int64 1 differ, and so do equal texts of
// different string kinds. A floating value holding NaN is not equal even to itself.
bool operator==(const TSyValue& a, const TSyValue& b) {
  if (a.FType != b.FType) return false;
  switch (a.FType) {
    case varEmpty: case varNull: return true;
    case varSingle: case varDouble: case varDate: return a.FData.Double == b.FData.Double;
    case varOleStr: case varUString: case varString: return a.FText == b.FText;
    case varSyClassData: return a.FData.Class == b.FData.Class;
    case varSyBinary:
      // Blocks are equal by content, not by address. The size test keeps memcmp from being called
      // for empty blocks, whose pointer need not be valid.
      return a.FData.Bin.Size == b.FData.Bin.Size &&
             (a.FData.Bin.Size == 0 || std::memcmp(a.FData.Bin.Ptr, b.FData.Bin.Ptr, static_cast<size_t>(a.FData.Bin.Size)) == 0);
    default: return a.FData.Int == b.FData.Int;
  }
}

}  // namespace zavek
