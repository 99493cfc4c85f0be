#pragma once
// The field checks behind the rule function CHECKVALUE and the value-variant
// checks of data-set fields: registration numbers, accounts, bank and tax
// identifiers, amounts, country codes, contract identifiers, sign tests and
// insurance numbers. Each answers true or false for one windows-1251 value; a
// value that fails is registered by the caller as a finding.
//
// work1 and work2 are caller-owned buffers of workSize bytes each, at least
// CheckValueWorkSize(len); the number tests build the normalised number in
// them, which can be one byte longer than the value (",5" reads as "0,5") and
// is followed by a NUL. Smaller buffers are refused with an exception, never
// written past. The routines keep no other state, so every worker thread
// calls them with its own buffers.
#include "Common/kernel/DateTimeFormat.h"
#include "Common/kernel/ValueVariant.h"

namespace zavek {

constexpr int CheckValueWorkSize(int len) { return len + 2; }

// value2: the bank identification code that goes with an account number
// (nullptr or empty when there is none); read only by vvACCOUNT. Conversion
// failures give false; any other failure is raised as Exception
// "Сбой контроля StCheckValue." with the cause.
bool StCheckValue(char* work1, char* work2, int workSize, EnumVariantValue kind, const char* value, int len,
                  const char* value2, int len2);

// The value normalised as a number (NormalizeNumber) must need no change other
// than a "0" before the separator or dropped fraction zeros, and must convert:
// to an 80-bit value with the separator found, or to a 64-bit integer.
// seps: nullptr for the default "." and ",".
bool CheckNumberValue(char* work1, char* work2, int workSize, const char* value, int len,
                      const TDecimalSepArrayOfBoolean* seps);
// The same verdict always by the full conversion; CheckNumberValue takes a
// plainly written number whose separator is one of seps as it stands, and
// tests compare the two.
bool CheckNumberValueByConversion(char* work1, char* work2, int workSize, const char* value, int len,
                                  const TDecimalSepArrayOfBoolean* seps);

enum TNumberSignMode : int { nsmGreater = 0, nsmGreaterOrEqual = 1, nsmLess = 2, nsmLessOrEqual = 3 };
// CheckNumberValue with the default separators and the converted value
// compared with 0 by the mode.
bool CheckNumberSign(char* work1, char* work2, int workSize, const char* value, int len, int mode);
// The same verdict always by the full conversion; CheckNumberSign reads a
// plainly written number's sign off its text, and tests compare the two.
bool CheckNumberSignByConversion(char* work1, char* work2, int workSize, const char* value, int len, int mode);

}  // namespace zavek
