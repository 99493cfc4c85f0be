#pragma once
// Date and time format masks ("dd.mm.yyyy", "hh:nn:ss.zzz", "yyyymmdd"): the
// grammar, the prepared form of a mask and its preparation. A mask is prepared
// once, when its data set, file setting or CFG check is prepared, and is then
// read by every decode of every record without further parsing.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

// The kind of value a mask describes.
enum TDTFormatType : uint8_t { dtftDate = 0, dtftTime = 1, dtftDtTm = 2 };
struct TDTFormatTypeInfo {
  std::string_view Name;  // UTF-8 caption used in messages
};
extern const TDTFormatTypeInfo DTFormatTypeInfos[3];

enum TDTFormatPartType : uint8_t { fptDate = 0, fptTime = 1, fptSep = 2 };

enum TDTFormatPattType : uint8_t {
  fctDD = 0,
  fctMM = 1,
  fctYY = 2,
  fctHH = 3,
  fctNN = 4,
  fctSS = 5,
  fctZZZ = 6,
  fctSP = 7,  // a separator
};
inline constexpr int DTFormatPattCount = fctSP + 1;

// A set of patterns (bit i for pattern i).
using TDTFormatPattSet = unsigned;
constexpr TDTFormatPattSet DTPatt(TDTFormatPattType t) { return 1u << t; }

enum TDTFormatUseKind : uint8_t {
  fukFormatPos = 0,  // every part has a fixed width and position
  fukFormatSeq = 1,  // some part has a variable width: parts are found between separators
};

struct TDTFormatPattInfo {
  std::string_view Chrs;  // the mask letters of the pattern
  int16_t PMin;
  int16_t PMax;
  TDTFormatPartType PTyp;
  std::string_view Name;  // UTF-8 caption used in messages
};
extern const TDTFormatPattInfo DTFormatPattInfos[DTFormatPattCount];

// One part of a prepared mask.
struct TDTFormatPartInfo {
  TDTFormatPattType PTyp = fctSP;
  uint16_t PPos = 0;  // 0-based position of the part in the mask
  uint16_t PLen = 0;  // number of mask characters
  std::string PStr;   // the part's characters (windows-1251)
};
using TDTFormatPartInfoArr = std::vector<TDTFormatPartInfo>;

inline constexpr int DTFormatMaxLen = 23;

enum TDTInitIndex { diYear = 0, diMonth, diDay, diHour, diMinute, diSecond, diMSec };

// The shape of a mask whose parts all have a fixed number of digits and whose
// separators hold no digit (dd.mm.yyyy, yyyymmdd, dd.mm.yyyy hh:nn:ss.zzz).
// Found once at preparation, it lets the decoder read a text of exactly the
// mask's length in one pass; any text of another shape, and any text the
// pass does not accept in full, goes to the general reading by parts.
struct TDTFastPart {
  uint8_t Pos = 0;    // first digit in the text
  uint8_t Width = 0;  // 2, 3 or 4 digits
  uint8_t Slot = 0;   // TDTInitIndex
  bool ShortYear = false;  // yy: 0..50 is 20xx, 51..99 is 19xx
};
struct TDTFastShape {
  uint8_t Len = 0;  // the mask's length; 0: no fast reading
  uint8_t PartCount = 0;
  uint8_t SepCount = 0;
  bool HasDate = false;
  bool HasTime = false;
  // The shape is dd?mm?yyyy and the parts the mask leaves out lie in their
  // ranges: the most common date is read without a walk over the parts.
  bool DayMonthYear = false;
  TDTFastPart Parts[7];
  uint8_t SepPos[DTFormatMaxLen] = {};  // positions of separator characters
  char SepChr[DTFormatMaxLen] = {};     // and the characters expected there
};

// The prepared mask. Cleared (unprepared) it has PartSHB -1 and the 99s of
// InitMsk; prepared it is only read.
struct TDateTimeFormat {
  char FmtStr[DTFormatMaxLen + 1] = {};  // the mask, NUL-padded
  uint16_t FmtLen = 0;
  char DateSep = 0;   // between two date parts (NUL: none)
  char TimeSep = 0;   // between two time parts
  char DtTmSep = 0;   // between the date group and the time group
  char SMSecSep = 0;  // a second time separator (the one before the milliseconds)
  std::array<bool, 256> SepArray = {};  // the four separators above
  TDTFormatUseKind UseKind = fukFormatPos;
  int16_t InitMsk[7] = {0, 99, 99, 99, 99, 99, 0};  // year, month, day, hour, minute, second, ms
  int16_t PartSHB = -1;  // index of the last part
  TDTFormatPartInfoArr PartSeq;
  std::string FmtStrChanged;  // the parts' characters, millisecond parts written with z
  TDTFastShape Fast;          // set by a successful preparation when the mask allows it

  int PartCount() const { return PartSHB + 1; }
  const TDTFormatPartInfo& Part(int i) const { return PartSeq[static_cast<size_t>(i)]; }
};
using PDateTimeFormat = TDateTimeFormat*;
using ADateTimeFormat = std::vector<PDateTimeFormat>;

inline TDTFormatPartType PartKind(const TDTFormatPartInfo& p) { return DTFormatPattInfos[p.PTyp].PTyp; }

// Nothing for nullptr; otherwise back to the cleared state.
void DateTimeFormatClear(TDateTimeFormat* f);
// Clears and frees every element, then empties the array.
void DateTimeFormatsFree(ADateTimeFormat& formats);

// Checks the mask (windows-1251) and fills the record. True for a valid mask;
// false with the first mask error in errorText (UTF-8) otherwise. A missing
// record, an empty mask and one longer than 23 characters raise Exception
// ("Сбой подготовки шаблона формата." with the cause).
[[nodiscard]] bool PrepareDateTimeFormat(std::string_view mask, TDateTimeFormat* f, TDTFormatType kind, std::string& errorText);

// The worker behind PrepareDateTimeFormat: one per preparation.
class TDateTimeWork {
 public:
  TDateTimeWork(TDateTimeFormat* f, TDTFormatType kind) : FDTF(f), FDTFT(kind) {}
  // mask: NUL-terminated windows-1251 text. Raises as PrepareDateTimeFormat,
  // wrapped in "Сбой разбора календарного формата.".
  [[nodiscard]] bool Prepare(const char* mask, std::string& errorText);

 private:
  [[nodiscard]] bool Split(const char* mask, int len, std::string& errorText);
  [[nodiscard]] bool CheckParts(std::string& errorText);
  void FindSeparators();
  [[nodiscard]] bool CheckSequential(std::string& errorText);
  void FindFastShape();

  TDateTimeFormat* FDTF;
  TDTFormatType FDTFT;
};

// Sum of PLen + 1 over the parts whose pattern is in the set, each pattern
// counted once (separators never count).
int DTFormatPartsLength(const TDateTimeFormat& f, TDTFormatPattSet parts);
// PPos of the last part with the pattern; -1 when none.
int DTFormatPartPos(const TDateTimeFormat& f, TDTFormatPattType patt);
// The number of separator characters the mask has right in front of the part
// (0 for the first part and for parts that follow another part directly).
int DTFormatSeparatorLengthBefore(const TDateTimeFormat& f, int part);
// The length to cut from the end of a value written by this mask to drop its
// all-zero trailing parts of the set (with the separators in front of them),
// walking the parts from the last and stopping at the first such part that
// is not zeros, or at a part outside the set.
int DTFormatZeroPartsLength(const TDateTimeFormat& f, TDTFormatPattSet parts, const char* value, int len);

// Decimal separators accepted by default: "." and ",".
using TDecimalSepArrayOfBoolean = std::array<bool, 256>;
using PDecimalSepArrayOfBoolean = const TDecimalSepArrayOfBoolean*;
std::string_view DefaultDecimalSeparatorsText();
const TDecimalSepArrayOfBoolean& DefaultDecimalSeparators();

}  // namespace zavek
