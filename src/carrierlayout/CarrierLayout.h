#pragma once
// The layout of output carriers: the data files of finished control sessions
// are packed one by one into zip archives of their own and distributed over
// disc-sized folders under "_OutCD/<dd.mm.yyyy hh.nn.ss>/":
//
//   <root>CD<n>/<source folders>/<data file>.zip          a file outside archives
//   <root>CD<n>/<archive path>/<archive name>/<inner folders>/<data file>.zip
//   <root>HD<n>/...                                      a file larger than a carrier
//   <root>CD<n>/inf/                                     the service folder
//
// The source folders keep their path without the leading "/". Files are
// placed smallest first; a carrier with no room left gives way to the first
// carrier of the run with room, else to a new one. The project of a session
// is changed in place: its file links take the new file identifiers
// "<carrier>|<folder on the carrier><file name>".
//
//   TMDLocationCollectProjects sessions;
//   TMDLocationProjects run;
//   run.SetRootDir(root);  run.fMasterCarrierSize = CarrierCapacity(estCD);
//   load sessions.AddItemProjects() ...;
//   sessions.PrepareFileList(overLong);
//   for each item: run.LocateProject(item, 0);
//   run.PrepareOutputCatalogWithCarrier(outCD);
//
// The run works on one worker thread; progress steps and dialogs go to the
// main thread and wait there.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "carrierlayout/LayoutProject.h"
#include "platform/Exception.h"
#include "project/SessionMetadata.h"
#include "carriers/MDFile.h"

namespace zavek {

class IFileHashTool;
class TArchiveManager;
class TMDReport;

// Not enough free disk space for the carrier.
class EFreeSpaceException : public Exception {
 public:
  using Exception::Exception;
};

// The media types of output carriers, as the carrier menu numbers them.
enum TExternalStorageType { estNone, estCD, estDVD, estBD, estBDL, estBDXL };

// The capacity of one carrier of the media type in bytes; -1 for any other
// value. The name prefix is "CD" for every known type, "Неизвестный
// носитель" otherwise.
int64_t CarrierCapacity(int MediaType);
std::string CarrierNamePrefix(int MediaType);

// The packer of carrier files: the application's shared compressor. A running
// packing is never interrupted; a break makes the next one stop.
class ICarrierCompressor {
 public:
  virtual ~ICarrierCompressor() = default;
  virtual void Zip(const std::string& Source, const std::string& Archive, int64_t Size) = 0;
  virtual void BreakProcessZip() = 0;
};

class TShellZip;

// The application's compressor as the layout packs with it; the start and
// end of every packing reach the compressor's window.
class TShellZipCompressor final : public ICarrierCompressor {
 public:
  explicit TShellZipCompressor(TShellZip& Zipper) : FZip(Zipper) {}
  void Zip(const std::string& Source, const std::string& Archive, int64_t Size) override;
  void BreakProcessZip() override;

 private:
  TShellZip& FZip;
};

// The program's free-space watch, asked before each file is packed whether
// its disk can take Size more bytes: of a file outside archives (its size on
// disk) or of an archive member (ArchiveMember; its size in the archive,
// which is unpacked and packed again), and whether the disk of the run's
// carriers (CarrierFolder, its root folder) can take the file. False: it
// cannot, and the user gave up freeing space. Called on the layout's worker
// thread.
class ICarrierFreeSpace {
 public:
  virtual ~ICarrierFreeSpace() = default;
  virtual bool HasRoomFor(bool ArchiveMember, int64_t Size, const std::string& CarrierFolder) = 0;
};

// What a run reaches of the application: the compressor, the two inventory
// report makers (nullptr when their templates cannot be loaded), the
// outside integrity tool for the hash list and the free-space watch
// (nullptr: nothing is checked).
class ICarrierLayoutHost {
 public:
  virtual ~ICarrierLayoutHost() = default;
  virtual ICarrierCompressor& Compressor() = 0;
  virtual TMDReport* ReportMakerED() = 0;
  virtual TMDReport* ReportMakerExpansion() = 0;
  virtual IFileHashTool& HashTool() = 0;
  virtual ICarrierFreeSpace* FreeSpace() { return nullptr; }
};

// A file the free-space watch refused.
inline constexpr const char* kCarrierNoFreeSpace = "Не удалось создать носитель, недостаточно места на диске";

// A file whose place on a carrier would be too long; only the name is used.
struct TLongPathRec {
  std::string FileName;
};
using TLongPathList = std::vector<TLongPathRec>;

class TProgressUses : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // On the main thread, waited for; nothing when unset.
  virtual void IncProgress(int Value);
  std::function<void(int)> FIncProgress;
};

class TMDLocationSourceFileList : public TProgressUses {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // The work record of a source file, inserted so that the list runs from the
  // largest source file to the smallest (SortBySize) or appended. TempDir is
  // the program's temporary folder with its delimiter.
  TMDFileForCrasher* AddFile(TMDFile* MDFile, bool SortBySize, const std::string& TempDir);
  // The source file of a file link, appended; raises when the link or its
  // file is missing.
  TMDFileForCrasher* AddFile(TMDFileLink* FileLink, const std::string& TempDir);
  // Smaller entries to the front: an archive member measured in its archive,
  // any other entry by its file information.
  void SortedListByFileSize();
  TMDFileForCrasher* GetItemsFile(int Index) const { return dynamic_cast<TMDFileForCrasher*>(Items(Index)); }
};

class TMDLocationProjects;

class TMDLocationItemProjects : public TProgressUses {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDLocationItemProjects();
  ~TMDLocationItemProjects() override;

  TLayoutProject& Project() const { return *fProject; }
  TMDCarrierSession& CarrierSession() const { return *fCarrierSession; }
  TMDLocationSourceFileList& SourceFileList() const { return *fSourceFileList; }

  // Collects the files of the session's enabled links and of the default
  // link; files whose carrier path would be over-long go to NVPL.
  void PrepareSourceFileList(TLongPathList& NVPL);
  // Deletes the packed file of every entry, and its folder once empty.
  void DeleteAllArchFiles();

  std::string fRootDir;           // the run's root folder
  std::string SourceProjectPath;  // the session folder with its delimiter
  std::string TempDir;            // the run's service folder with its delimiter, which the run sets

 private:
  void AddFilesOfReference(TMDDatasetURL& Ref, TMDDataSet& DS, const std::string& Request, TLongPathList& NVPL);

  std::unique_ptr<TLayoutProject> fProject;
  std::unique_ptr<TMDCarrierSession> fCarrierSession;
  std::unique_ptr<TMDLocationSourceFileList> fSourceFileList;
};

class TMDLocationCollectProjects : public TProgressUses {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  ~TMDLocationCollectProjects() override;
  TMDLocationItemProjects& AddItemProjects() { return AddNew<TMDLocationItemProjects>(); }
  TMDLocationItemProjects* GetItemProjects(int Index) const {
    return dynamic_cast<TMDLocationItemProjects*>(Items(Index));
  }
  void PrepareFileList(TLongPathList& NVPL);
};

class TMDLocationProjects : public TProgressUses {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDLocationProjects();
  ~TMDLocationProjects() override;

  void SetRootDir(const std::string& Value) { fRootDir = Value; }
  const std::string& RootDir() const { return fRootDir; }
  TMDCarrierSession& OutCarrierSession() const { return *fOutCarrierSession; }

  // The folder of a file on its carrier, relative to the carrier: the
  // archive path with the archive's name as a folder and the inner folders,
  // or the file's folder, without the leading "/".
  static std::string ConstructLocatePathStr(bool isArch, const std::string& archFileName,
                                            const std::string& pathInArch, const std::string& fullName);
  // Places every file of the session on carriers, ReservedSize bytes kept
  // free on every carrier it opens.
  void LocateProject(TMDLocationItemProjects& ItemProject, int64_t ReservedSize);
  // The service folder "inf" of every carrier of the run.
  void PrepareOutputCatalogWithCarrier(const std::string& Dir);
  // The session's protocols, project files and hash list into the carrier's
  // "inf".
  void CopyLCProtocols(TMDCarrier& CurrCD);

  int64_t fMasterCarrierSize = -1;
  std::string FCarrierName;
  std::string TempDir;  // the run's service folder with its delimiter, which the run sets
  ICarrierLayoutHost* Host = nullptr;
  // The worker's stop request; nullptr: never stopped.
  const std::atomic<bool>* FThread = nullptr;
  bool Terminated() const { return FThread && FThread->load(); }

 private:
  TMDCarrier& OpenCarrier(TMDLocationItemProjects& Item, bool BigSize, int64_t Size, bool WithDates);
  void PlaceFiles(TMDLocationItemProjects& Item, int64_t C);
  std::string PackFile(TMDFileForCrasher& F);
  // Raises EFreeSpaceException when the watch refuses the file.
  void CheckFreeSpace(TMDFileForCrasher& F);
  void MoveToCarrier(TMDLocationItemProjects& Item, TMDCarrier& Carrier, TMDFileForCrasher& F);
  void CarrierStep(TMDCarrier& Carrier);
  void DeleteRoot();

  std::string fRootDir;
  std::unique_ptr<TMDCarrierSession> fOutCarrierSession;
};

}  // namespace zavek
