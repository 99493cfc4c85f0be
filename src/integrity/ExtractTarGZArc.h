#pragma once
// Unpacking compressed tars (.tar.gz, .tar.xz, .tgz, .txz) into a tar file
// on a worker thread, for the folder scan and the batch start-up: the tar's
// members are then read as members of an archive that the carrier files
// remember. Unpacking into the program's temporary folder always goes into a
// fresh sub-folder of it, which stays after the scan (the carrier's files
// refer to the tar in it).
//
//   std::string tar;
//   ExtractTarGZArchive("/in/d.tar.gz", TempDir(), tar, true);   // "<Temp>/<GUID>/d.tar"
#include <memory>
#include <string>
#include <vector>

#include "integrity/WorkerThread.h"
#include "archive/ArchiveManager.h"

namespace zavek {

// One archive unpacked: the compressed archive and the tar made from it.
class TArcInfoPos {
 public:
  TArcInfoPos(std::string SourceArc, std::string DestArc)
      : FSourceArc(std::move(SourceArc)), FDestArc(std::move(DestArc)) {}
  const std::string& SourceArc() const { return FSourceArc; }
  const std::string& DestArc() const { return FDestArc; }

 private:
  std::string FSourceArc;
  std::string FDestArc;
};

class TExtractTarGZArc : public TWorkerThread {
 public:
  ~TExtractTarGZArc() override;
  std::vector<std::string>& ListFiles() { return fListFiles; }
  const std::vector<TArcInfoPos>& ListExtractFiles() const { return fListExtractFiles; }
  const std::string& OutPath() const { return FOutPath; }
  void SetOutPath(const std::string& Value) { FOutPath = Value; }
  // Also stops the extraction running now, at its next block.
  void Terminate() override;

 protected:
  // Returns 0, or -1 after a stop (the output folder is then deleted).
  void Execute() override;

 private:
  std::vector<std::string> fListFiles;
  std::vector<TArcInfoPos> fListExtractFiles;
  std::string FOutPath;
  TArchiveManager FManager;
};

// Unpacks the archive into the folder and gives the tar's path in Tar (empty
// when nothing was unpacked). With Wait the caller waits, serving the main
// thread's queue when it is the main thread; without it Tar stays empty and
// the thread frees itself. An archive that cannot be unpacked leaves Tar
// empty; its failure goes to the program log.
void ExtractTarGZArchive(const std::string& ArchName, const std::string& OutPath, std::string& Tar, bool Wait);

}  // namespace zavek
