#pragma once
// Fixed 8-bit constants shared by the parser, the rule translator, the
// database load model and the main window: the texts that stand for an
// absent value in data files, the substitutes written to databases for absent
// values (built on the earliest valid date 01.01.1800), header tag words,
// operator tokens of rule expressions and the reserved words of MS SQL
// Server. The users give each constant its meaning; the values are fixed here.
// Texts are windows-1251 (all of them ASCII); the lengths that the parser
// compares before the bytes are the sizes of the views.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "Common/kernel/ExtendedX87.h"
#include "platform/Calendar.h"

namespace zavek {

// ---- Absent-value substitutes for database output ------------------------

struct TAbsentValueSubstitutes {
  TDateTime Date;      // "01.01.1800" read with "dd.mm.yyyy"
  TDateTime Time;      // "01.01.1800 00:00:00.000" read with "dd.mm.yyyy" and "hh:nn:ss.zzz"
  TDateTime DateTime;  // the same text, read the same way
  std::string_view DateTimeSeparator;  // between the date and the time output formats
  std::string_view Dash;               // for texts
  std::string_view Number;             // a data set replaces its "." by its own decimal separator
  char NumberDecimalSeparator;
};
// One set for each database kind; the two are identical.
const TAbsentValueSubstitutes& OracleAbsentSubstitutes();
const TAbsentValueSubstitutes& MsSqlAbsentSubstitutes();

// ---- Absent-value indicators compared by the parser ---------------------

// In stored order. Which indicator serves which file format and field type
// is the parser's choice.
enum TAbsentIndicator : uint8_t {
  aiBlankDate,      // 8 blanks
  aiBlankDateTime,  // 14 blanks
  aiBlankTime,      // 14 blanks
  aiBlankNumber,    // "-0.0000001"
  aiTextDate,       // "18000101"
  aiTextDateTime,   // "18000101000000"
  aiTextTime,       // "18000101000000"
  aiTextString,     // "-"
  aiTextNumber,     // "0.0000001"
  aiCharBlank,      // " "
  aiCharZero,       // "0"
  aiCharDash,       // "-"
  aiCharBlank2,     // " "
  aiCharZero2,      // "0"
  aiCount
};
inline constexpr std::array<std::string_view, aiCount> kAbsentIndicatorTexts = {
    "        ", "              ", "              ", "-0.0000001", "18000101", "18000101000000", "18000101000000",
    "-",        "0.0000001",      " ",              "0",          "-",        " ",              "0",
};
// Inline: the parser compares every field value of every record with one.
inline std::string_view AbsentIndicator(TAbsentIndicator indicator) { return kAbsentIndicatorTexts.at(indicator); }

// ---- Header and tag words --------------------------------------------------

inline constexpr std::string_view kTagXml = "?xml";
inline constexpr std::string_view kTagDcm = "?dcm";
inline constexpr std::string_view kTagTable = "Table";
inline constexpr std::string_view kTagRec = "Rec";
inline constexpr std::string_view kTagRecID = "RecID";
inline constexpr std::string_view kTagLen = "len";
inline constexpr std::string_view kTagNRec = "nRec";
inline constexpr std::string_view kTagXmlUpper = "?XML";
inline constexpr std::string_view kTagDcmHeader = "?dcm";
inline constexpr std::string_view kTagDcmName = "dcm";
inline constexpr std::string_view kTagTransport = "TRANSPORT";
inline constexpr std::string_view kTagTHeader = "THEADER";
inline constexpr std::string_view kTagRSHeader = "RSHEADER";

// ---- Separators -------------------------------------------------------------

inline constexpr std::string_view kLineBreak = "\r\n";
inline constexpr std::string_view kJoinSeparator = "//";  // of JoinStringList
inline constexpr std::string_view kLineBreak2 = "\r\n";
inline constexpr std::string_view kSlash = "/";

// ---- Rule expressions and database words -----------------------------------

// Skipped when the words of a rule expression are collected: ten
// two-character operators, then four doubled ones.
std::span<const std::string_view> RuleOperatorTokens();
// The 186 reserved words of MS SQL Server, upper case, in stored order (the
// database load model copies and sorts them).
std::span<const std::string_view> MsSqlReservedWords();

// ---- Captions, characters, numbers ------------------------------------------

// The caption (UTF-8) of the run mode chosen in the main window, modes 1 to
// 3; empty for any other number.
std::string_view RunModeCaption(int mode);

inline constexpr std::string_view kDecimalDigits = "0123456789";

// +infinity: exponent field 0x7FFF, mantissa 0x8000000000000000.
inline constexpr TExtendedX87 kExtendedInfinity = TExtendedX87::FromParts(false, 0x7FFF, 0x8000000000000000ull);

// The date-time and the time of day when the program started.
const TExtendedX87& StartupDateTime();
const TExtendedX87& StartupTimeOfDay();

}  // namespace zavek
