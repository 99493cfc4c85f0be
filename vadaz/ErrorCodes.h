#pragma once
// The library's result codes: 0 success, 1..99 a fault in the format string,
// 100 nothing to report, 101 and above a value that does not fit the format.
// Their texts are in ErrorTexts.cpp.
namespace zavek::vadaz {

enum TVadazError : int {
  veNone = 0,
  // format
  veFmtEmpty = 1,
  veFmtUnclosedGroup = 2,
  veFmtStrayCloseGroup = 3,
  veFmtUnclosedSet = 4,
  veFmtEmptySet = 5,
  veFmtBadRange = 6,
  veFmtUnclosedQuote = 7,
  veFmtBadRepeat = 8,
  veFmtRepeatWithoutElement = 9,
  veFmtRepeatMinAboveMax = 10,
  veFmtRepeatTooLarge = 11,
  veFmtSlotNumberExpected = 12,
  veFmtSlotOutOfRange = 13,
  veFmtDoubleRepeat = 14,
  veFmtRepeatOfAnyRun = 15,
  veFmtEmptyGroup = 16,
  veFmtTooDeep = 17,
  veFmtStrayClose = 18,
  veFmtNulCharacter = 19,
  veFmtEmptyQuote = 20,
  veFmtTooComplex = 21,
  veInternal = 99,
  // value
  veNothingToReport = 100,
  veValExtraCharacters = 101,
  veValDigitExpected = 102,
  veValLetterExpected = 103,
  veValNotInSet = 104,
  veValLiteralMismatch = 105,
  veValTooShort = 106,
  veValTooComplex = 107,
};

}  // namespace zavek::vadaz
