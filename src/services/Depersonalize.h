#pragma once
// Masking of file names and folder paths, so that the program log can be
// handed to the developers without the names of the inspected organisation's
// files. Texts are windows-1251 bytes. Nothing is masked while the run
// parameter LogUndepSave ("-LUS") is on.
//
//   "Файл C:\Work\Отчет.txt обработан"  ->  "Файл Z:\Zzzz\Одддт.txt обработан"
//   "Файл /Data/Отчет.txt обработан"     ->  "Файл /Zzzz/Одддт.txt обработан"
//
// Latin letters become "Z"/"z", Cyrillic "Д"/"д", digits "0"; a file name
// keeps its first and last characters and its extension, the program's own
// service files keep their whole name, and folders are masked throughout.
#include <string>
#include <string_view>

namespace zavek {

// The masked form of one character: CR, LF, punctuation, blanks, "ё", "Ё"
// and every other byte stay.
char DepersonalizeChar(char c);
// A full file name (Windows or POSIX form) masked.
std::string DepersonalizeFileName(std::string_view fileName);
// One of the program's own files ("Errors.info", "*.dll", "Protocol*.txt" ...)
// by base name and extension (with its dot).
bool IsProgramServiceFile(std::string_view name, std::string_view ext);
// The loose name-part comparison of the service-file masks.
bool MatchesNameMask(std::string_view s, std::string_view mask);

// Whether a log message may hold a path: it contains ":\" (a Windows path)
// or "/" (a POSIX one). Only such messages are searched.
bool MayHoldPath(std::string_view message);
// The message with every file name and folder path masked: file names (with
// their folders) first, then folder paths character by character.
std::string DepersonalizeLogText(std::string_view message);

}  // namespace zavek
