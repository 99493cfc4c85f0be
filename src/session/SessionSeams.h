#pragma once
// What the control session needs of the areas that stand above it or are
// not built yet, as narrow interfaces this area owns: the integrity stages,
// the table protocol, the project that started the session, the metadata
// facade's per-operation computations, the database upload (its writer's
// face is DBBlockWriter.h), the kinds of operation run, the progress window
// and the steps of other parts of the session (load-time estimate, copy of
// input files). The areas above plug adapters in; tests plug strict fakes.
// A session without a service skips what the service would do only where
// that is said below.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vocabulary/RunVocabulary.h"
#include "vocabulary/SessionShow.h"

namespace zavek {

class IDBUpload;
class TAppParams;
class ILogger2Reports;
class TMDEDataSet;
class TMDEOperation;
class TMDOMetadata;
class TLogger2;
class TMessageQueue;
class TMTEParams;
class TRunContext;
class TOperationMetadata;

// The integrity checker of a session (three stages).
class ISessionIntegrity {
 public:
  virtual ~ISessionIntegrity() = default;
  // Set by the physical stage when a file of the operation is not there.
  virtual bool FilesNotAvailable() const = 0;
  virtual void SetFilesNotAvailable(bool Value) = 0;
  // Set by the logical control of files when a file-name mask could not be
  // used: then no data file of the session is parsed. The runner clears it
  // when a session starts.
  virtual bool SessionStop() const = 0;
  virtual void SetSessionStop(bool Value) = 0;
  // MainQueue: the queue of the run's main thread, served where a stage
  // lets pending messages through (none: nothing is served).
  virtual void PhysicalIntegrityFiles(TMDEOperation& Operation, ISessionShow& Show, TMessageQueue* MainQueue) = 0;
  virtual void PhysicalIntegrityFilesUnknown(ISessionShow& Show, TMessageQueue* MainQueue) = 0;
  virtual void LogicalIntegrityFiles(TMDEOperation& Operation, ISessionShow& Show, TMessageQueue* MainQueue) = 0;
  virtual void LogicalIntegrity(TMDEOperation& Operation) = 0;
};

// The table protocol of a finished data set's analytic tables.
class ISessionTableReport {
 public:
  virtual ~ISessionTableReport() = default;
  virtual void MakeReport(TMDEDataSet& DataSet) = 0;
};

// The project that started the session; none in a batch start.
class ISessionProject {
 public:
  virtual ~ISessionProject() = default;
  virtual bool CheckHashInSession(bool Value) = 0;
  // The ids of the external data sets separated by ",", " -> " and the id of
  // the first data set.
  virtual std::string GetOperationDescr(TMDEOperation& Operation) = 0;
  virtual bool IsWorkWithCarrier() = 0;
  // Saves the project's share of a finished session (its service files and
  // the session's entry in the list of known sessions) as the run's
  // parameters ask.
  virtual void CalcResult(const TRunContext& Run) = 0;
};

// The metadata facade's computations over run-time operations.
class ISessionFacade {
 public:
  virtual ~ISessionFacade() = default;
  // The data-presentation variants of all operations / of one.
  virtual void TypeOperationsDataCalc() = 0;
  virtual void TypeOperationDataCalc(TMDEOperation& Operation) = 0;
  virtual bool TypeOperationDataValid(TMDEOperation& Operation) = 0;
  virtual void GetHashSummForDS(TMDEOperation& Operation) = 0;
  // An automatic run without a project asks the facade.
  virtual void CheckHashInSession() = 0;
  // A file of an executable operation or an unknown file has a computed
  // hash value.
  virtual bool AnyHashCalculated() = 0;
};

// The three kinds of run of one operation. The single-threaded run, the
// block pipeline and the XSD validation plug in here.
class ISessionRunKinds {
 public:
  virtual ~ISessionRunKinds() = default;
  virtual void RunSimple(TMDEOperation& Operation, TMDOMetadata& Metadata) = 0;
  // The pipeline supervisor: made, initialised, run, freed.
  virtual void SVisorCreate(TMDEOperation& Operation, TMDOMetadata& Metadata) = 0;
  virtual void SVisorInit() = 0;
  virtual void SVisorRun() = 0;
  virtual void SVisorFree() = 0;
  virtual void RunSAXParsing(TMDEOperation& Operation, TMDOMetadata& Metadata) = 0;
};

class TMDEDataSetKO;
class TMDEFileInfo;
class TMDEIndex;

// The reading of preliminary indexing: the indexing parser on the virtual
// operation over an external data set, which adds the keys of every index
// with NeedCreate to its tree.
class ISessionIndexReader {
 public:
  virtual ~ISessionIndexReader() = default;
  // The virtual operation and its one external set; the file headers read
  // into the set's files go back to the real set's files afterwards.
  virtual void Start(TMDEOperation& Operation, TMDEDataSetKO& DataSetKO, TMDOMetadata& Metadata) = 0;
  virtual void ReadFile(int32_t FileIndex, TMDEFileInfo& File) = 0;
  virtual void Finish() = 0;
  // The member of an archive extracted into the folder; the path of the copy.
  virtual std::string ExtractFile(TMDEFileInfo& File, const std::string& Folder) = 0;
};

// The window program's progress window: shown modally, it runs the session
// on its first activation.
class ISessionWindow {
 public:
  virtual ~ISessionWindow() = default;
  virtual std::shared_ptr<ISessionShow> Create(TOperationMetadata& Runner) = 0;
};

// What the automation status of the application reports.
enum TSessionAppStatus : uint8_t {
  sasSessionEnded = 3,
  sasSessionStarted = 5,
  sasSessionFailed = 6,
  sasDBStructure = 7,
};

// The application object of an automation client, when one exists.
class ISessionApplication {
 public:
  virtual ~ISessionApplication() = default;
  virtual void SetStatus(TSessionAppStatus Status) = 0;
  virtual void AddDBError(const std::string& Message, const std::string& ClassName) = 0;
  // The automation property that starts the operations of an embedded run.
  virtual bool Started() = 0;
  virtual void SetStarted(bool Value) = 0;
  // The run gate of an embedded run, on the session's thread: holds the
  // operations, serving the application's calls meanwhile, until Started is
  // true or Broken says the session was broken off; false when they are not
  // to run (broken, or nobody is left who could open the gate).
  virtual bool WaitStarted(const std::function<bool()>& Broken) = 0;
  virtual void Terminate() = 0;
};

// Everything the session reaches above itself; every member may be empty.
struct TSessionServices {
  ISessionIntegrity* Integrity = nullptr;
  ISessionTableReport* TableReport = nullptr;
  // The protocols of the detail levels and the output info, made for the
  // session's logger when it makes its protocols, in the run's session folder.
  std::function<std::unique_ptr<ILogger2Reports>(TLogger2&, const std::string& SessionFolder)> ReportsNew;
  ISessionProject* Project = nullptr;
  ISessionFacade* Facade = nullptr;
  ISessionRunKinds* RunKinds = nullptr;
  ISessionIndexReader* IndexReader = nullptr;
  // The database upload; none: the program has no upload (NoDBUpload).
  IDBUpload* DBUpload = nullptr;
  ISessionWindow* Window = nullptr;
  ISessionApplication* Application = nullptr;
  // The window-less display of an unattended session.
  std::function<std::shared_ptr<ISessionShow>()> SilentShowNew;
  // The load-duration estimate of an operation, logged after its run.
  std::function<void(TMDEOperation&)> LoadTimeEstimate;
  // The copy of the input files into the session folder (its path).
  std::function<void(TMDOMetadata&, const std::string& SessionFolder)> CopyInputFiles;
  // A question with Yes and No; an unattended run answers without a person.
  std::function<bool(const std::string&)> Confirm;
  // The error dialog of the window program; the log has the text already.
  std::function<void(const std::string& Caption, const std::string& Text)> ShowError;
  // Whether the current project's operation modes ask for XML header data
  // behind the data (a batch run decides by its parameters and the CFG).
  std::function<bool()> ReadHeaderEnd;
  // The main thread's queue: served while the session waits and between the
  // blocks of a single-threaded run.
  TMessageQueue* MainQueue = nullptr;
  // Told on the session's thread whenever the session's stage changes
  // (LogicControlStatus: 1 prepare … 5 protocols formed, 0 failed).
  std::function<void(uint8_t Stage)> OnStage;
  // The pipeline settings of the session's runs; none: the program's.
  TMTEParams* MTE = nullptr;
  // The window program's wait animation: a caption starts it or gives the
  // running one that caption, an empty caption stops it; none: nothing is
  // animated.
  std::function<void(const std::string& Caption)> WaitAnimation;
  // The window program's free-space check before an archive member of
  // FileSize bytes is unpacked from an archive of ArchiveSize bytes; false:
  // the drive has no room. None: not checked.
  std::function<bool(int64_t FileSize, int64_t ArchiveSize)> SpaceToExtract;
  // The free address space of the process, which the pipeline shares out
  // among the buffers of its readers and index files; none: the system's.
  std::function<uint64_t()> FreeAddressSpace;
};

}  // namespace zavek
