#pragma once
// A data file delivered inside an archive is read from a copy of it: the
// member is unpacked into a folder of the reader's own through the
// process-wide archive manager, and the copy goes with that folder once the
// file is read. Every reader of the session (the file visor of either kind
// of run, preliminary indexing, the XSD validation) unpacks through here.
#include <string>

namespace zavek {

class TMDEFileAttributes;
class TMDEFileInfo;

// The file's path inside its archive: its folder in the archive, when it
// has one, and its name, with "/" between folders.
std::string ArchiveMemberName(const TMDEFileAttributes& File);

// Unpacks the file out of its archive (ArchFullName) into Folder; the full
// path of the copy. Raises with the archive manager's text when the member
// cannot be unpacked, and "Файл "%s" не найден в архиве "%s"." when the
// archive does not hold it: a reader never gets an empty name.
std::string ExtractArchiveMember(TMDEFileInfo& File, const std::string& Folder);

}  // namespace zavek
