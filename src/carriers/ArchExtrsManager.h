#pragma once
// What carriers and the control session need of the archive manager: the
// entries of an archive, whether it holds a member, and one member unpacked
// for reading. The integrity area installs the real manager; until one is
// installed every call raises EArchiveException, which the carrier checks
// count as a failed check (the member or archive is marked) and the session
// as a file it could not extract.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zavek {

// Attribute flag of an archive entry that is a file.
inline constexpr uint32_t kArcEntryArchive = 0x20;

struct TArcEntry {
  std::string Name;  // path inside the archive
  int64_t Size = 0;
  uint32_t Attr = 0;
};
using TArcEntryList = std::vector<TArcEntry>;

class TArchExtrsManager {
 public:
  virtual ~TArchExtrsManager() = default;
  // The archive's entries; raises when the archive cannot be listed.
  virtual std::unique_ptr<TArcEntryList> GetFileNamesInArc(const std::string& ArchName) = 0;
  // The archive lists the member (a one-entry .xz archive always counts).
  virtual bool FileExist(const std::string& ArchName, const std::string& MemberName) = 0;
  // The member (its path inside the archive, "/" between folders) unpacked
  // below OutDir, a folder of the caller's own; the full path of the copy.
  // "" when the archive holds no such member; raises when it cannot be
  // unpacked (OutDir is then removed).
  virtual std::string ExtractFile(const std::string& ArchName, const std::string& MemberName,
                                  const std::string& OutDir) = 0;
  // Stops the running extraction at its next block, from any thread (the
  // program ending for lack of disk space, the user's Escape).
  virtual void Abort() {}
};

// The process-wide manager: the installed one, else the stand-in that raises.
TArchExtrsManager& GetArchExtrsManager();
// Installs the manager (not owned); nullptr goes back to the stand-in.
TArchExtrsManager* SetArchExtrsManager(TArchExtrsManager* Manager);

}  // namespace zavek
