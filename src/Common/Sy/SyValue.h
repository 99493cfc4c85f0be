#pragma once
// The tagged value every tree parameter holds: the kinds of an OLE variant,
// the 8-bit string kind, the UTF-16 string kind and the two custom kinds of
// the Sy framework (binary block, class data).
//
// Texts inside a value: the 8-bit string kind (varString) holds windows-1251
// bytes; the OLE and UTF-16 string kinds hold UTF-8. The kind tells which, so
// a value converts itself to either form on request.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Exception.h"

namespace zavek {

struct TSyClassInfo;
using TSyClass = const TSyClassInfo*;

enum TSyVarType : uint16_t {
  varEmpty = 0,
  varNull = 1,
  varSmallint = 2,
  varInteger = 3,
  varSingle = 4,
  varDouble = 5,
  varCurrency = 6,
  varDate = 7,
  varOleStr = 8,
  varBoolean = 11,
  varVariant = 12,  // only as a declared parameter kind: "any value"
  varShortInt = 16,
  varByte = 17,
  varWord = 18,
  varLongWord = 19,
  varInt64 = 20,
  varUInt64 = 21,
  varString = 0x0100,
  varUString = 0x0102,
  varSyClassData = 0x010F,
  varSyBinary = 0x0401,
};

// The kind's name in conversion messages ("Integer", "UnicodeString", ...).
const char* VarTypeAsText(uint16_t vt);

class EVariantError : public Exception {
 public:
  using Exception::Exception;
};
// "Could not convert variant of type (%s) into type (%s)".
class EVariantTypeCastError : public EVariantError {
 public:
  using EVariantError::EVariantError;
};
// "Arithmetic overflow converting variant of type (%s) into type (%s)".
class EVariantOverflowError : public EVariantError {
 public:
  using EVariantError::EVariantError;
};
// A late-bound member read or call that the value cannot serve.
class EVariantDispatchError : public EVariantError {
 public:
  using EVariantError::EVariantError;
};

// A block of bytes: owned blocks carry a 32-bit reference count in the four
// bytes in front of Ptr and are shared between copies; a block made by
// reference points at memory its creator keeps alive.
struct TSyBinaryRec {
  char* Ptr;
  int32_t Size;
  bool OwnMemory;
};

class TSyValue {
 public:
  TSyValue() noexcept : FType(varEmpty), FData{} {}
  TSyValue(const TSyValue& other);
  TSyValue(TSyValue&& other) noexcept;
  TSyValue& operator=(const TSyValue& other);
  TSyValue& operator=(TSyValue&& other) noexcept;
  ~TSyValue() {
    if (FType == varSyBinary) Clear();  // the text member frees itself
  }

  static TSyValue Null();
  static TSyValue FromBoolean(bool v);
  static TSyValue FromInteger(int32_t v);
  static TSyValue FromInt64(int64_t v);
  static TSyValue FromUInt64(uint64_t v);
  // One of the signed or unsigned integer kinds; the value is stored as given.
  static TSyValue FromOrdinal(TSyVarType vt, int64_t v);
  static TSyValue FromSingle(float v);
  static TSyValue FromDouble(double v);
  // days since 30.12.1899
  static TSyValue FromDate(double v);
  // a count of ten-thousandths
  static TSyValue FromCurrency(int64_t ticks);
  // UTF-16 string kind; the text is UTF-8.
  static TSyValue FromText(std::string utf8);
  // OLE string kind; the text is UTF-8.
  static TSyValue FromOleText(std::string_view utf8);
  // 8-bit string kind; the text is windows-1251.
  static TSyValue FromAnsi(std::string_view cp1251);
  // The text of Text moved into a value of the text kind Kind (varString,
  // varOleStr or varUString): a save hands each property's text on without
  // copying it again.
  static TSyValue TextAs(TSyValue&& Text, TSyVarType Kind);
  static TSyValue FromClass(TSyClass cls);
  // Binary blocks (see SyBinaryVariant.h for the block operations).
  static TSyValue FromBinary(const void* data, int32_t size, bool byReference);
  static TSyValue NewBinary(int32_t size);

  uint16_t VType() const noexcept { return FType; }
  bool IsEmpty() const noexcept { return FType == varEmpty; }
  bool IsNull() const noexcept { return FType == varNull; }
  bool IsString() const noexcept { return FType == varOleStr || FType == varString || FType == varUString; }
  bool IsOrdinal() const noexcept;
  bool IsFloat() const noexcept { return FType == varSingle || FType == varDouble || FType == varDate || FType == varCurrency; }

  void Clear() noexcept;

  // Conversions as a variant cast does them; a value that cannot convert
  // raises EVariantTypeCastError (a number that does not fit,
  // EVariantOverflowError).
  int64_t AsInt64() const;
  uint64_t AsUInt64() const;
  double AsDouble() const;
  bool AsBoolean() const;
  // The value as UTF-8 text: numbers in decimal, floating numbers in the
  // general format with 15 digits and ".", Booleans "True"/"False", dates as
  // "dd.MM.yyyy[ hh:nn:ss.zzz]", a binary block as hexadecimal digits, class
  // data as its class reference text; empty gives "" and null fails.
  std::string AsText() const;
  // The same text as windows-1251 bytes (characters outside the code page
  // become '?').
  std::string AsAnsiText() const;
  // A copy converted to the kind.
  TSyValue CastTo(uint16_t vt) const;

  // Raw access for code that has checked the kind.
  int64_t RawInt() const noexcept { return FData.Int; }
  uint64_t RawUInt() const noexcept { return FData.UInt; }
  double RawDouble() const noexcept { return FData.Double; }
  TSyClass RawClass() const noexcept { return FData.Class; }
  const TSyBinaryRec& RawBinary() const noexcept { return FData.Bin; }
  // The stored bytes of a string kind (UTF-8 or windows-1251, by kind).
  const std::string& RawText() const noexcept { return FText; }

  // Same kind and same content (binary blocks: same bytes).
  friend bool operator==(const TSyValue& a, const TSyValue& b);

 private:
  // The floating kinds (single, double, date) keep their value as a double.
  static TSyValue FromFloating(TSyVarType vt, double d);
  [[noreturn]] void RaiseCast(uint16_t to) const;
  void CopyFrom(const TSyValue& other);

  union TPayload {
    int64_t Int;
    uint64_t UInt;
    double Double;
    TSyClass Class;
    TSyBinaryRec Bin;
  };

  uint16_t FType;
  TPayload FData;
  std::string FText;

  friend class TSyBinaryVariantType;
};

}  // namespace zavek
