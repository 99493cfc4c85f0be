/*
 * Describes a file by splitting its name into parts and reading its status from the file system.
 * ReadFullFileInfo sets the name fields before it asks for the status, so they are filled for a
 * missing file too, and FileTime2DateTime turns the three time stamps into local date-times. The
 * version text is shared by the whole process and goes into the associated program's text for
 * ".xml" files.
 */
#include "Common/FileInfoMain.h"

#include <mutex>

#include "Common/SystemInfo.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

// Guards gVersion: the setter and the getter both hold it, and the getter returns a copy made
// under the lock.
std::mutex gVersionMutex;
std::string gVersion = "0.0.0.0";

bool IsDelimiter(char c) { return c == '/' || c == '\\'; }

}  // namespace

void SetProgramVersionText(const std::string& version) {
  std::lock_guard lock(gVersionMutex);
  gVersion = version;
}

std::string ProgramVersionText() {
  std::lock_guard lock(gVersionMutex);
  return gVersion;
}

const char* GetPlatformName() { return "x64"; }

TDateTime FileTime2DateTime(const struct timespec& fileTime) {
  try {
    struct tm local{};
    const time_t secs = fileTime.tv_sec;
    if (!localtime_r(&secs, &local)) throw ESystemError(GetSystemErrorRec());
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    const int year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
    const int hour = local.tm_hour, minute = local.tm_min, second = local.tm_sec;
    // The rest is cut, not rounded: 999999999 ns gives 999, so the value can't reach 1000 and
    // carry into the seconds.
    const int msec = int(fileTime.tv_nsec / 1000000);
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(year, month, day, date))
      throw EConvertError(StrFormat("Неверные аргументы для функции EncodeDate(Year=%d, Month=%d, Day=%d).", year,
                                    month, day));
    // a leap second (60) is taken as the last second of its minute
    if (!TryEncodeTime(hour, minute, second > 59 ? 59 : second, msec, time))
      throw EConvertError(StrFormat("Неверные аргументы для функции EncodeTime(Hour=%d, Min=%d, Sec=%d, MSec=%d).",
                                    hour, minute, second, msec));
    return ComposeDateTime(date, time);
  } catch (...) {
    RaiseWrapped("Ошибка в FileTime2DateTime().");
  }
}

std::string GetAssociatedFile(const std::string& extension) {
  // Only ".xml" itself names the program: an empty or cut extension is no
  // file class of ours.
  if (AsciiSameText(extension, ".xml"))
    return "Zavek.exe " + ProgramVersionText() + " " + GetPlatformName();
  return {};
}

// With a null info the result is a new record that the caller must delete; if the read throws,
// created frees it.
TFileInfoMain* ReadFullFileInfo(const std::string& fileName, TFileInfoMain* info) {
  std::unique_ptr<TFileInfoMain> created;
  if (!info) {
    created = std::make_unique<TFileInfoMain>();
    info = created.get();
  }
  try {
    // Ends just past the last delimiter, or at 0 without one: "d/a.tar.gz" gives Path "d/", Name
    // "a.tar.gz", Extension ".gz" and NameNoExt "a.tar".
    size_t slash = fileName.size();
    while (slash > 0 && !IsDelimiter(fileName[slash - 1])) --slash;
    info->Name = fileName.substr(slash);
    const size_t dot = info->Name.rfind('.');
    info->Extension = dot == std::string::npos ? std::string() : info->Name.substr(dot);
    info->NameNoExt = info->Name.substr(0, info->Name.size() - info->Extension.size());
    info->Path = fileName.substr(0, slash);
    info->Drive.clear();
    info->ShortPath = info->Path;
    info->ShortName.clear();
    info->AssociatedFile.clear();
    if (!AsciiSameText(info->Extension, ".exe")) info->AssociatedFile = GetAssociatedFile(info->Extension);

    TFileStatus st;
    if (!ReadFileStatus(fileName, st)) {
      // Size, attributes and dates keep what the record held before, so they describe this file
      // only when Exists is true.
      info->Exists = false;
      return created ? created.release() : info;
    }
    info->Exists = true;
    info->Size = st.Size;
    info->Attributes.ReadOnly = !st.Writable;
    info->Attributes.Hidden = !info->Name.empty() && info->Name[0] == '.';
    info->Attributes.System = st.Kind != TFileKind::File && st.Kind != TFileKind::Folder;
    info->Attributes.Archive = false;
    info->CreateDate = FileTime2DateTime(st.Created);
    info->ModifyDate = FileTime2DateTime(st.Modified);
    info->LastAccessDate = FileTime2DateTime(st.Accessed);
  } catch (...) {
    RaiseWrapped("Ошибка в ReadFullFileInfo().");
  }
  return created ? created.release() : info;
}

std::unique_ptr<TFileInfoMain> ReadFullFileInfo(const std::string& fileName) {
  return std::unique_ptr<TFileInfoMain>(ReadFullFileInfo(fileName, nullptr));
}

}  // namespace zavek
