#pragma once
// The folder scan: a worker thread walks a folder and turns what it finds
// into files of a carrier of the project's carrier collection, plain files
// one by one and, when asked, the members of archives. A folder added before
// refreshes its carrier: files that have gone are dropped, new files are
// added after a question, and the user hears when nothing has changed.
//
// Questions and messages are shown on the main thread while the scan waits
// for the answer. The scan changes the carrier and the collection without a
// lock of its own: one scan at a time.
//
//   auto* scan = new TAddFileToCarrier();
//   scan->SetContainingFolder("/in/");
//   scan->SetCollectCarriers(&carriers);
//   scan->SetIncludeArchContent(true);
//   scan->FreeOnTerminate = true;
//   scan->Start();
#include <cstdint>
#include <string>
#include <vector>

#include "integrity/WaitHooks.h"
#include "integrity/WorkerThread.h"
#include "archive/ArchiveManager.h"

namespace zavek {

class TMDCarrier;
class TMDCollectCarrier;
class TMDFile;

// The name of the file that stands for an archive that cannot be read.
inline constexpr const char* kDamagedArchiveFile = "Невозможно извлечь файл из архива";

class TAddFileToCarrier : public TWorkerThread {
 public:
  explicit TAddFileToCarrier(const std::string& aFileName = {});

  const std::string& ContainingFolder() const { return fContainingFolder; }
  void SetContainingFolder(const std::string& Value) { fContainingFolder = Value; }
  // The project; the scan itself does not read it.
  void* MDProject() const { return fMDProject; }
  void SetMDProject(void* Value) { fMDProject = Value; }
  TMDCollectCarrier* CollectCarriers() const { return fCollectCarriers; }
  void SetCollectCarriers(TMDCollectCarrier* Value) { fCollectCarriers = Value; }
  bool IncludeArchContent() const { return fIncludeArchContent; }
  void SetIncludeArchContent(bool Value) { fIncludeArchContent = Value; }
  // Files found already present in the collection.
  int PreviosAdd() const { return FPreviosAdd; }
  // The wait animation of the check of a rescanned carrier's files.
  void SetWait(TWaitHooks Wait) { FWait = std::move(Wait); }
  // Told true before the files are added and false once they are (on the
  // scan's thread): the caller holds the window's action updates in
  // between. None: nobody is told.
  void SetOnBusy(std::function<void(bool Busy)> OnBusy) { FOnBusy = std::move(OnBusy); }
  // Whether the final questions and confirmations are shown: the run
  // parameters' AlwaysShowSignMsgs.
  void SetShowSignMsgs(bool Value) { FShowSignMsgs = Value; }

  // The scan, on the calling thread (Start runs it on the worker).
  void Execute() override;

 private:
  enum class TAnswer { None, Yes, No };

  void ScanFiles(TMDCarrier& Carrier);
  void AddPlainFile(const std::string& Name);
  void AddArchiveContents(const std::string& Arch);
  void AddCompressedTar(const std::string& Arch, TArcExtType Type);
  // The archive's members as ExtractFile finds them by name: those of a
  // compressed tar are listed from its stream and read from it later.
  void AddMembers(const std::string& Arch, TArcExtType Type);
  void RemoveAdded();
  void CheckMissingFiles();
  void TellOutcome();
  void Finish(bool Logged);

  std::string fFileName;
  std::string fContainingFolder;
  void* fMDProject = nullptr;
  TMDCollectCarrier* fCollectCarriers = nullptr;
  TMDCarrier* fNewCarrier = nullptr;
  int FPreviosAdd = 0;
  bool fIncludeArchContent = false;
  std::vector<std::string> FileList;
  std::vector<TMDFile*> fAddNewList;
  // For one run.
  int FRemoved = 0;
  TAnswer FAnswer = TAnswer::None;
  bool FExisted = false;
  std::string FArchGUID;
  TArchiveManager FArchives;
  TWaitHooks FWait;
  std::function<void(bool Busy)> FOnBusy;
  bool FShowSignMsgs = true;
};

}  // namespace zavek
