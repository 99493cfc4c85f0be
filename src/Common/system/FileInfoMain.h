#pragma once
// What the program shows about a file (carrier files, automation): names,
// folder, size, times, attributes and the program registered for its
// extension.
#include <ctime>
#include <memory>
#include <string>

#include "platform/Calendar.h"

namespace zavek {

struct TFileAttributesInfo {
  bool ReadOnly = false;  // nobody may write the file
  bool Hidden = false;    // the name begins with "."
  bool System = false;    // neither a regular file nor a folder (device, socket, pipe)
  bool Archive = false;   // Linux keeps no archive mark: always false
};

class TFileInfoMain {
 public:
  bool Exists = false;
  std::string Name;       // with extension
  std::string ShortName;  // no short names on Linux: empty
  std::string NameNoExt;
  std::string Extension;  // with its point
  std::string AssociatedFile;
  std::string Path;       // folder with trailing separator
  std::string ShortPath;  // Path itself: no short form
  std::string Drive;      // no drive letters: empty
  TDateTime CreateDate = 0;  // birth time where the file system keeps it, else the status change time
  int64_t Size = 0;
  TFileAttributesInfo Attributes;
  TDateTime ModifyDate = 0;
  TDateTime LastAccessDate = 0;
};

// Fills info (a new object when null) and returns it. A missing file gives
// Exists false with the name parts filled; any failure raises
// "Ошибка в ReadFullFileInfo()." with the inner message on the next line.
TFileInfoMain* ReadFullFileInfo(const std::string& fileName, TFileInfoMain* info);
std::unique_ptr<TFileInfoMain> ReadFullFileInfo(const std::string& fileName);

// A file time (UTC) as a local date-time value. A time whose calendar fields
// do not exist raises "Ошибка в FileTime2DateTime()." with the inner message.
TDateTime FileTime2DateTime(const struct timespec& fileTime);

// The program registered for the extension: the program's own command text
// for ".xml"; none for any other extension (no registry of file classes).
std::string GetAssociatedFile(const std::string& extension);

// The program version in four dot-separated parts, set by start-up code for
// the command text; "0.0.0.0" until then.
void SetProgramVersionText(const std::string& version);
std::string ProgramVersionText();
// Always "x64".
const char* GetPlatformName();

}  // namespace zavek
