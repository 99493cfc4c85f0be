#pragma once
// The only road into archives: which names are archives, what an archive
// holds, and unpacking one member into a folder of the caller's own. Every
// listing and extraction of every manager runs under one process-wide
// re-entrant lock, so one member is unpacked at a time in the whole process.
//
// ARJ and WIM archives, which the archive library cannot read, are listed
// and unpacked by Debian's 7-Zip (SevenZip.h) under the same rules.
//
// Archives are outside input: a member is written only below OutDir (no "..",
// absolute names, links or devices; no link on the way is followed), and an
// extraction that would write past the member's listed size, or take the room
// the program keeps free on the disk of OutDir, fails.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "archive/SevenZip.h"
#include "platform/Exception.h"
#include "carriers/ArchExtrsManager.h"
#include "services/FileRoutines.h"

namespace zavek {

enum class TArchiveKind;
class TMessageQueue;

// The position of each value is the index of its extension in the table of
// ArchExtension(); compound extensions come before their tails.
enum TArcExtType {
  aeNone, aeTarGZ, aeTarXZ, aeGZ, aeGZip, aeTar, aeTgz, aeTxz, aeArj, ae7z, aeRar, aeWim, aeZip, aeXZ
};
inline constexpr int kArcExtTypeCount = aeXZ + 1;

// The free space an extraction leaves on its disk: the room the program needs
// for its own work, which a member may not take.
inline constexpr uint64_t kArchiveKeepFreeSpace = static_cast<uint64_t>(kProgramKeepFreeSpace);

// Attribute flag of an archive entry that is a folder.
inline constexpr uint32_t kArcEntryDirectory = 0x10;

// An extraction failed; the text is also the manager's CurrentError.
class EErrorExtractFile : public Exception {
 public:
  using Exception::Exception;
};
// The archive file cannot be read.
class EAccessDenied : public Exception {
 public:
  using Exception::Exception;
};
// An extraction was stopped by Abort. The one failure the callers take for a
// stop by the user.
class EExtractAborted : public Exception {
 public:
  using Exception::Exception;
};

// The extension of the table for that type (".tar.gz" for aeTarGZ).
const char* ArchExtension(TArcExtType type);
// The archive extension the name ends with, in the name's own letter case;
// empty when it ends with none.
std::string ExtractExtFileExtended(const std::string& FileName);
// The type of the name; aeNone also when it is no archive name.
TArcExtType CheckExtType(const std::string& FileName);
// The name ends with an extension of the table (a final "." included).
bool CheckOnArchive(const std::string& FileName);
// Raises EArchiveException for a member name that would leave the folder it
// is extracted into (absolute, with a drive, or with ".."), before anything
// is read.
void CheckArchiveMemberName(const std::string& Name);

// What each extraction tells while it runs, on the extracting thread and
// under the archive lock (so it must never wait for another thread): Begin
// with the total at the first block written, Step with the bytes done after
// each block, End once it is over, also after a failure; an extraction that
// writes nothing tells nothing. Empty functions are skipped.
struct TExtractProgress {
  std::function<void(int64_t Max)> Begin;
  std::function<void(int64_t Done)> Step;
  std::function<void()> End;
};

class TArchiveManager : public TArchExtrsManager {
 public:
  // The free space of the file system of a folder (FreeDiskSpace by default).
  using TFreeSpaceProbe = std::function<uint64_t(const std::string& Folder)>;
  // Called on the extracting thread after every block written: the bytes done
  // and the total expected (the archive file's size when extracting by
  // position, the member's listed size by name).
  using TProgress = std::function<void(int64_t Done, int64_t Max)>;

  TArchiveManager();

  // Members in the archive's order, folders included; raises
  // EArchiveException for a name of no readable type.
  std::unique_ptr<TArcEntryList> GetFileNamesInArc(const std::string& ArchName) override;
  // The members that ExtractFile finds by name: as GetFileNamesInArc lists
  // them, except that a compressed tar (.tar.gz, .tgz, .tar.xz, .txz) lists
  // the members of the tar it packs, read from the stream with nothing
  // written anywhere. Bytes that do not read as such a tar raise
  // EArchiveException "Архивный файл "<name>" повреждён: <reason>".
  std::unique_ptr<TArcEntryList> ListMembers(const std::string& ArchName);
  // Whether ExtractFile finds the member by name: a compressed tar is asked
  // for the members of the tar it packs, as ListMembers lists them (the last
  // such listing is kept while the archive file stays as it was).
  bool FileExist(const std::string& ArchName, const std::string& MemberName) override;
  // The member's listed size, found as FileExist finds it; -1 when it or its
  // size cannot be had.
  int64_t GetFileSize(const std::string& ArchName, const std::string& MemberName);
  // The member's size is below the free space of the folder's file system.
  bool CheckExtractFileToDisk(const std::string& Folder, const std::string& ArchName, const std::string& MemberName);
  // The name is of a readable type and the archive opens.
  bool OpenArchive(const std::string& ArchName);

  // The full path of the extracted member; "" when the archive holds no such
  // member. A compressed tar is read as a stream and only the member is
  // written. Another stream without a name (gz, xz) holds the packed file:
  // the member is then looked up in the tar it unpacks to (an xz stream is
  // the member itself). A member larger than what may be written (the free
  // space less kArchiveKeepFreeSpace) is refused with a text that names it
  // and the archive. After a stop or failure OutDir is removed.
  std::string ExtractFile(const std::string& ArchName, const std::string& MemberName,
                          const std::string& OutDir) override;
  // The member at that position; a compressed tar stream ends up as
  // "<OutDir>/<archive name without extension>.tar".
  std::string ExtractFile(const std::string& ArchName, int Index, const std::string& OutDir);

  // Stops the running extraction of this manager at its next block; safe from
  // any thread, never waits. Every listing and extraction clears the flag.
  void Abort() override { FStop.store(true); }
  // The text of the last extraction failure; cleared by every extraction.
  const std::string& CurrentError() const { return FCurrentError; }

  // The messages an extraction sends to the notification queue's thread at
  // its start and end, each waited for (the main window's wait animation).
  static constexpr int kMsgExtractStart = 0x401;
  static constexpr int kMsgExtractEnd = 0x403;
  // The queue told of every extraction of this manager; none: nobody is told.
  void SetNotifyQueue(TMessageQueue* Queue) { FNotify = Queue; }

  void SetFreeSpaceProbe(TFreeSpaceProbe Probe) { FFreeSpace = std::move(Probe); }
  void SetProgress(TProgress Progress) { FProgress = std::move(Progress); }
  void SetExtractProgress(TExtractProgress Progress) { FExtractProgress = std::move(Progress); }
  // The 7-Zip that reads ARJ and WIM archives (Debian's 7zz by default).
  void SetSevenZipProgram(std::string Program) { FSevenZip = std::move(Program); }

 private:
  struct TRun;
  // Under the archive lock their caller holds: the listing of the archive
  // (AsMembers: as ExtractFile finds members by name), and the archive
  // library's listing of one kind.
  std::unique_ptr<TArcEntryList> ListAnyLocked(const std::string& ArchName, bool AsMembers);
  std::unique_ptr<TArcEntryList> ListLocked(const std::string& ArchName, TArchiveKind kind);
  int64_t SizeLocked(const std::string& ArchName, const std::string& MemberName);
  std::string ExtractByName(TRun& run, const std::string& ArchName, TArcExtType type, const std::string& MemberName);
  // Runs Write, the writing of one member found by name; a stop or failure
  // is logged, OutDir cleaned and the extraction's own exception raised.
  std::string WriteByName(TRun& run, const std::string& ArchName, const std::string& MemberName,
                          const std::function<std::string()>& Write);
  std::string ExtractBySevenZip(TRun& run, const std::string& ArchName, TArcExtType type, const std::string& MemberName);
  std::string ExtractByIndex(TRun& run, const std::string& ArchName, TArcExtType type, int Index);
  std::string ExtractGuarded(const std::string& ArchName, const std::function<std::string()>& body);
  void CleanUp(const std::string& OutDir, const std::string& MemberName);

  std::atomic<bool> FStop{false};
  std::string FCurrentError;
  TFreeSpaceProbe FFreeSpace;
  TProgress FProgress;
  TExtractProgress FExtractProgress;
  TMessageQueue* FNotify = nullptr;
  std::string FSevenZip = kSevenZipProgram;
};

// Reads every member of the bytes as the type says, for the fuzz target:
// lists them as ListMembers does and drains their data. Raises what a listing
// or extraction would.
void DrainArchiveBytes(TArcExtType type, const std::string& bytes);

}  // namespace zavek
