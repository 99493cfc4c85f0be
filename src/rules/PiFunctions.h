#pragma once
// The text and date helpers of the Pi-code functions.
//
// Collation of windows-1251 texts (STRCOMP, LTRCOMP, EQS, EQSI): our own,
// fixed, never the machine's locale. Each byte has a primary weight: first
// the other characters (blanks, punctuation, signs) by their code, then the
// digits, then the Latin letters a..z, then the Russian letters а..е, ё, ж..я
// (Ё right after Е), then the other Cyrillic letters of the code page; a
// capital and its small letter share their weight. Texts compare by primary
// weights position by position, a proper prefix first. The case-sensitive
// variant then breaks a tie at the first position where the case differs,
// the small letter first, as the Russian locale's word sort does.
#include <cstdint>
#include <string>
#include <string_view>

#include "Common/kernel/ExtendedX87.h"

namespace zavek::pi {

// -1, 0 or 1.
int CollateCompare(std::string_view a, std::string_view b, bool ignoreCase);

// LTRCOMP's normalisation in place: Ё/ё become Е/е; only digits, Latin
// letters but the capital N, Cyrillic letters (C0..FF) and blanks stay; a run
// of blanks before a kept character becomes one blank. len is updated and a
// zero character put after it (the buffer holds len + 1 bytes).
void LetterCompareNormalize(char* text, int32_t& len);

// STRSML's similarity of two upper-cased texts, 0..1.
TExtendedX87 WordSimilarity(std::string_view text1, std::string_view text2);

// Whole units between two date-times, in either order: 'D' days, 'h' hours,
// 'm' minutes, 's' seconds, 'z' milliseconds, 'M' months, 'Y' years; 0 for
// any other unit.
int64_t DateTimeDiffByUnit(long double a, long double b, char unit);

}  // namespace zavek::pi
