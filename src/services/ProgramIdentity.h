#pragma once
// Who the program is: its version, read from the version note every binary of
// ours carries, and the title the log and the windows show.
//
//   InitProgramVersion();                 // start-up: the executable's own note
//   GetProgramTitle(14) == "ЗаВеК ПЛ. Версия 1.17.11.0062 x64"
#include <string>

#include "vocabulary/SharedTypes.h"

namespace zavek {

// The version of this build: the newest program version that the CFG
// structure-version history names, since the program reads and writes every
// structure version up to that one (the history's test holds the two
// together). Every binary that links the services carries it in its version
// note; start-up reads it from there (InitProgramVersion).
inline constexpr char kProgramVersionText[] = "1.17.12.0088";

// The name of the note section and the owner name of the version note.
inline constexpr const char* kVersionNoteSection = ".note.zavek.version";
inline constexpr const char* kVersionNoteOwner = "ZAVEK";

// The version of a binary of ours from its version note: "1.17.11.62" gives
// VMaj "1", VMin "17", VRls "11", VBld "0062" (at least four digits). A file
// that is missing, is no ELF file or has no note gives an empty record; a
// build part that is not a number raises EConvertError.
TVersion GetFileVersionInfoParts(const std::string& fileName);
// "%s.%s.%s.%s" of the four parts.
std::string VersionToString(const TVersion& version);
// 1 when a is newer, 0 when equal, -1 when older; each part compared as text,
// byte by byte (so "9" is newer than "17").
int CompareVersions(const TVersion& a, const TVersion& b);

// Reads the running executable's version note into the program version
// (SetProgramVersionText) and returns it.
TVersion InitProgramVersion();
// The program version as start-up set it; "0.0.0.0" parts until then.
TVersion ProgramVersion();

// Flags: 1 the full title by work mode ("Кальвента (Режим ПЛ)."), 2 the short
// one ("ЗаВеК ПЛ."), 4 "Версия " + version + " x64", 8 an additional title
// (always empty). Parts are separated by one blank.
std::string GetProgramTitle(int flags);

}  // namespace zavek
