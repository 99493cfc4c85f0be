#pragma once
// Values from delivered data may hold any byte, the logger delimiters among
// them, so every control byte of a value is replaced by a printable sequence
// before it goes into a record: "\t", "\n", "\r" for the formatting
// characters, "\" and the decimal code for the others (A 0x01 B gives A\1B).
// The backslash itself stays, so the conversion is one-way by design.
//
// A control byte grows to at most three bytes: a destination of
// ConvertedCapacity(len) bytes always holds the result and its zero byte. A
// smaller destination gets the sequences that fit whole, never a byte past
// its capacity.
#include <cstdint>

namespace zavek {

class TLoggerConvertVal {
 public:
  static constexpr int ConvertedCapacity(int SrcLen) { return 3 * SrcLen + 1; }

  // Copies Src into Dst (DstCap bytes) converting every control byte; returns
  // the converted length and leaves a zero byte behind it.
  // Whether the text holds a byte the conversion replaces: a text without
  // one goes into a record as it stands.
  static bool NeedsConversion(const char* Src, int SrcLen, bool WithoutFmtChars);

  static int ConvertLogChrToPrnNew(const char* Src, int SrcLen, char* Dst, int DstCap);
  // The same, keeping tabs and line breaks: for texts that are read as texts
  // (messages of logical integrity).
  static int ConvertLogChrToPrnNewWithoutFmtChars(const char* Src, int SrcLen, char* Dst, int DstCap);

  // In place: Buf holds Len bytes and has room for Cap; Len becomes the
  // converted length, a zero byte follows it.
  static void ConvertLogChrToPrn(char* Buf, int& Len, int Cap);
  static void ConvertLogChrToPrnWithoutFmtChars(char* Buf, int& Len, int Cap);
};

}  // namespace zavek
