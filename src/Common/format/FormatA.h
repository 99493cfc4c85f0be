#pragma once
// The 8-bit (windows-1251) printf-style formatter of messages about data
// values, protocol lines and generated texts.
//
// Directive: "%" [index ":"] ["-"] [width] ["." precision] type, where width
// and precision may be "*" (taken from the next argument, a 32-bit integer)
// and the type letter, in either case, is D, U, X (integers), E, F, G, M, N
// (floats and currency), S (texts) or P (pointers); "%%" writes "%".
//
// FormatBufA writes into the caller's buffer and allocates nothing for
// integer, float and 8-bit text arguments. Errors raise EConvertError
// "Format '…' invalid or incompatible with argument" or "No argument for
// format '…'"; the buffer then holds the text written so far.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "Common/kernel/ExtendedX87.h"
#include "Common/Sy/SyValue.h"

namespace zavek {

enum class TFmtArgKind : uint8_t {
  Integer,        // 32-bit
  Int64,
  Char,           // one 8-bit character
  Extended,       // 80-bit value (FormatA formats it as a 64-bit double)
  Currency,       // signed 64-bit count of 1/10000
  ShortString,    // 8-bit text of at most 255 bytes
  PChar,          // NUL-terminated 8-bit text
  AnsiString,     // counted 8-bit text
  UnicodeString,  // UTF-16 text, written in windows-1251
  Pointer,
  Variant,        // a tagged value (TSyValue), written as its windows-1251 text
  // Kinds the formatter refuses with the invalid-format error.
  Boolean,
  Object,
  Class,
  WideChar,
  PWideChar,
  Interface,
  WideString,
};

// One argument: a kind and a value or a pointer to it. Arguments only point
// into the caller's data, which must outlive the call.
struct TFmtArg {
  TFmtArgKind Kind;
  union {
    int32_t VInteger;
    int64_t VInt64;  // also the currency amount
    char VChar;
    TExtendedX87 VExtended;
    struct {
      const char* P;
      int Len;  // -1 for NUL-terminated texts
    } VText;
    struct {
      const char16_t* P;
      int Len;
    } VWide;
    const void* VPointer;
    const TSyValue* VVariant;
  };

  TFmtArg(int32_t v) : Kind(TFmtArgKind::Integer), VInteger(v) {}
  TFmtArg(uint32_t v) : Kind(TFmtArgKind::Integer), VInteger(static_cast<int32_t>(v)) {}
  TFmtArg(long v) : Kind(TFmtArgKind::Int64), VInt64(v) {}
  TFmtArg(long long v) : Kind(TFmtArgKind::Int64), VInt64(v) {}
  TFmtArg(unsigned long v) : Kind(TFmtArgKind::Int64), VInt64(static_cast<int64_t>(v)) {}
  TFmtArg(unsigned long long v) : Kind(TFmtArgKind::Int64), VInt64(static_cast<int64_t>(v)) {}
  TFmtArg(char v) : Kind(TFmtArgKind::Char), VChar(v) {}
  TFmtArg(bool) : Kind(TFmtArgKind::Boolean), VInt64(0) {}
  TFmtArg(const TExtendedX87& v) : Kind(TFmtArgKind::Extended), VExtended(v) {}
  TFmtArg(long double v) : Kind(TFmtArgKind::Extended), VExtended(v) {}
  TFmtArg(double v) : Kind(TFmtArgKind::Extended), VExtended(v) {}
  TFmtArg(const char* v) : Kind(TFmtArgKind::PChar), VText{v, -1} {}
  TFmtArg(std::string_view v) : Kind(TFmtArgKind::AnsiString), VText{v.data(), static_cast<int>(v.size())} {}
  TFmtArg(const std::string& v) : TFmtArg(std::string_view(v)) {}
  TFmtArg(std::u16string_view v) : Kind(TFmtArgKind::UnicodeString), VWide{v.data(), static_cast<int>(v.size())} {}
  TFmtArg(const std::u16string& v) : TFmtArg(std::u16string_view(v)) {}
  TFmtArg(char16_t) : Kind(TFmtArgKind::WideChar), VInt64(0) {}
  TFmtArg(const char16_t* v) : Kind(TFmtArgKind::PWideChar), VPointer(v) {}
  TFmtArg(const void* v) : Kind(TFmtArgKind::Pointer), VPointer(v) {}
  // Type S only; the value converts itself (TSyValue::AsAnsiText): strings as
  // they are, numbers with "." and 15 significant digits, empty as "", and a
  // null value raises the value's conversion error.
  TFmtArg(const TSyValue& v) : Kind(TFmtArgKind::Variant), VVariant(&v) {}

  static TFmtArg Currency(int64_t amount) {
    TFmtArg a(static_cast<long long>(amount));
    a.Kind = TFmtArgKind::Currency;
    return a;
  }
  static TFmtArg ShortString(const char* p, int len) {
    TFmtArg a(std::string_view(p, static_cast<size_t>(len > 255 ? 255 : len)));
    a.Kind = TFmtArgKind::ShortString;
    return a;
  }
  // An argument of a refused kind (object, class, interface …).
  static TFmtArg OfKind(TFmtArgKind kind) {
    TFmtArg a(static_cast<const void*>(nullptr));
    a.Kind = kind;
    return a;
  }
};

using TFmtArgs = std::span<const TFmtArg>;

// Writes at most bufferSize bytes and no NUL; returns the number written.
// Formatting ends quietly when the buffer is full or a directive has no type
// letter. Float arguments never use exponent notation in the general format.
int FormatBufA(char* buffer, int bufferSize, const char* pattern, int patternLength, TFmtArgs args);
inline int FormatBufA(char* buffer, int bufferSize, const char* pattern, int patternLength,
                      std::initializer_list<TFmtArg> args) {
  return FormatBufA(buffer, bufferSize, pattern, patternLength, TFmtArgs(args.begin(), args.size()));
}

// The NUL-terminated form: writes at most bufferSize - 1 bytes and a NUL.
// Returns the buffer, or nullptr for a nil buffer or pattern.
char* StrFmtA(char* buffer, int bufferSize, const char* pattern, TFmtArgs args);
inline char* StrFmtA(char* buffer, int bufferSize, const char* pattern, std::initializer_list<TFmtArg> args) {
  return StrFmtA(buffer, bufferSize, pattern, TFmtArgs(args.begin(), args.size()));
}

// The longest text FormatA makes (1 GiB): widths and precisions are 32-bit
// numbers, and a text of a few of them would take gigabytes.
inline constexpr int64_t kFormatATextLimit = int64_t{1} << 30;

// A new 8-bit string as long as the text needs. Float arguments are 64-bit
// doubles here, and the general format uses exponent notation when the
// decimal exponent exceeds the precision or is below -3. A text longer than
// kFormatATextLimit raises EConvertError "Format '…' makes a text of … bytes,
// more than the … bytes allowed".
std::string FormatA(std::string_view pattern, TFmtArgs args);
inline std::string FormatA(std::string_view pattern, std::initializer_list<TFmtArg> args) {
  return FormatA(pattern, TFmtArgs(args.begin(), args.size()));
}

}  // namespace zavek
