#include "Common/FileInfoMain.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <mutex>

#include "Common/SystemInfo.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

std::mutex gVersionMutex;
std::string gVersion = "0.0.0.0";

bool IsDelimiter(char c) { return c == '/' || c == '\\'; }

TDateTime StatxTime(const struct statx_timestamp& t) {
  struct timespec ts{};
  ts.tv_sec = t.tv_sec;
  ts.tv_nsec = t.tv_nsec;
  return FileTime2DateTime(ts);
}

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
    const int year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
    const int hour = local.tm_hour, minute = local.tm_min, second = local.tm_sec;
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

TFileInfoMain* ReadFullFileInfo(const std::string& fileName, TFileInfoMain* info) {
  std::unique_ptr<TFileInfoMain> created;
  if (!info) {
    created = std::make_unique<TFileInfoMain>();
    info = created.get();
  }
  try {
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

    struct statx st{};
    if (statx(AT_FDCWD, fileName.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
      const int code = errno;
      if (code != ENOENT && code != ENOTDIR) throw ESystemError(SystemErrorRec(code));
      info->Exists = false;
      return created ? created.release() : info;
    }
    info->Exists = true;
    info->Size = int64_t(st.stx_size);
    const mode_t mode = st.stx_mode;
    info->Attributes.ReadOnly = (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    info->Attributes.Hidden = !info->Name.empty() && info->Name[0] == '.';
    info->Attributes.System = !S_ISREG(mode) && !S_ISDIR(mode);
    info->Attributes.Archive = false;
    info->CreateDate = StatxTime((st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_ctime);
    info->ModifyDate = StatxTime(st.stx_mtime);
    info->LastAccessDate = StatxTime(st.stx_atime);
  } catch (...) {
    RaiseWrapped("Ошибка в ReadFullFileInfo().");
  }
  return created ? created.release() : info;
}

std::unique_ptr<TFileInfoMain> ReadFullFileInfo(const std::string& fileName) {
  return std::unique_ptr<TFileInfoMain>(ReadFullFileInfo(fileName, nullptr));
}

}  // namespace zavek
