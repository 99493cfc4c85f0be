/*
 * Forms a member's path from its attributes and has the archive manager unpack it, turning an
 * empty result into an error.
 */
#include "session/ArchiveMember.h"

#include "datafiles/MDEFileInfos.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "carriers/ArchExtrsManager.h"

namespace zavek {

std::string ArchiveMemberName(const TMDEFileAttributes& File) {
  std::string folder = ToSlashes(File.PathInArch);
  // Folder "in" and file "f.txt" give "in/f.txt"; an empty folder adds no leading slash.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + File.FileName();
}

std::string ExtractArchiveMember(TMDEFileInfo& File, const std::string& Folder) {
  const TMDEFileAttributes& a = *File.Attrs();
  const std::string member = ArchiveMemberName(a);
  std::string copy = GetArchExtrsManager().ExtractFile(a.ArchFullName, member, Folder);
  if (copy.empty())
    throw Exception(StrFormat("Файл \"%s\" не найден в архиве \"%s\".", member.c_str(), a.ArchFullName.c_str()));
  return copy;
}

}  // namespace zavek
