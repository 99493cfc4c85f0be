#pragma once
// The field and row delimiters of every logger file, fixed once at program
// start: the bytes 1 and 2 unless the settings file names others.
#include <string>

namespace zavek {

const std::string& L2FieldDelim();
const std::string& L2RowDelim();

// Reads "LoggerFieldDelim" and "LoggerRowDelim" of section TuwMainWindow4 of
// "zavek.ini" in the program folder (FindZavekIni, services/IniStore.h),
// undoing their backslash escapes. Nothing is read when
// the file is absent or when both the "AUTO" and "INI" switches are given.
// Two equal delimiters would make records unreadable: that stops the program
// (EProgramStop) before anything is logged.
void LoggerDelimitersLoad(const std::string& ProgramFolder, bool ExecAuto, bool IniSet);

// The two delimiters a settings text gives (the defaults for keys that are
// missing or undo to nothing); false when they are equal.
bool LoggerDelimitersFromText(const std::string& Text, std::string& Field, std::string& Row);

}  // namespace zavek
