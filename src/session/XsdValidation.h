#pragma once
// The XSD validation of an operation's XML files, before their records are
// controlled. The manager (TSAXParserSVisor) compiles the schemas of the main
// external data set's file setting once, keeps a fixed set of reusable
// readers, and validates the files in parallel, one file per thread; every
// validation error, fatal error and warning is registered through the
// reader's own registration (SaxHandler.h). The manager runs on the calling
// thread; the threads report to it through its own message queue (2001: a
// file is done, 2002: a thread failed).
//
//   TSAXParserSVisor manager(host);   // readers made, statistics reset
//   manager.Init();                   // schemas compiled
//   manager.Run();                    // returns when all files are done or the user breaks;
//                                     // the readers' findings are merged into the session
//
// What the validation needs of the operation and the session around it is
// the host's (IXsdValidationHost): the files, the schemas, the readers'
// registrations, the archive, the display and the counters.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Calendar.h"
#include "platform/MessageQueue.h"
#include "platform/XmlSchema.h"
#include "vocabulary/SessionShow.h"
#include "services/StatusedEvent.h"
#include "session/SaxHandler.h"

namespace zavek {

class TMDEFileInfo;

namespace xsd {

// One file of the operation's main external data set.
struct TXsdFile {
  TMDEFileInfo* Info = nullptr;  // the session's description (its XSD logger file)
  std::string FullName;          // on disk, or the archive member's full name
  int64_t Size = 0;
  bool IsXML = false;
  bool InArchive = false;
};

class IXsdValidationHost {
 public:
  virtual ~IXsdValidationHost() = default;
  // The thread limit: the command line's thread count when given, otherwise
  // that of the worker-thread settings.
  virtual int32_t ThreadLimit() = 0;
  // The files of the operation's main external data set, in list order.
  virtual std::vector<TXsdFile> Files() = 0;
  // The schema files of its file setting, in order.
  virtual std::vector<std::string> SchemaFileNames() = 0;
  // The registration of a new reader: its own copy of the metadata and its
  // own agent, merged into the session by Finish after a run that ended
  // without failure, and given back when the object is destroyed.
  virtual std::unique_ptr<ISAXParserRegistration> NewRegistration() = 0;
  // The file's XSD logger buffer: made when the file is handed to a reader,
  // freed after its validation.
  virtual void LogBuffCreateXSD(const TXsdFile& File) = 0;
  virtual void LogBuffFreeXSD(const TXsdFile& File) = 0;
  // Unpacks an archive member into the folder (which exists) and returns the
  // unpacked file's path; raises with the reason when it cannot.
  virtual std::string ExtractFile(const TXsdFile& File, const std::string& Folder) = 0;
  // The program's temporary folder, with a trailing delimiter.
  virtual std::string TempFolder() = 0;
  virtual bool BreakRead() = 0;
  virtual bool Paused() = 0;
  // The session display: the progress over the total size, and the caption.
  virtual void ShowProgress(int64_t Total, int64_t Processed, TDateTime StartTime) = 0;
  virtual void ShowCaption(const std::string& Caption) = 0;
  // The session logger's validation counters.
  virtual void InitSAXStat() = 0;
  virtual void IncAllCountFilesXSD() = 0;
  virtual void IncBadCountFilesXSD() = 0;
  // Serves the application's messages while the manager waits.
  virtual void ProcessMessages() {}
};

// The walker over the XML files of the operation.
class TSAXParserFVisor {
 public:
  TSAXParserFVisor(IXsdValidationHost& Host, std::vector<TXsdFile> Files);
  ~TSAXParserFVisor();

  static bool CheckCondition(const TXsdFile& File) { return File.IsXML; }
  int32_t GetValidFilesCount() const { return FTotalFileCount; }
  int64_t GetValidFilesSize() const { return FTotalFileSizeSum; }
  bool HasInfo() const { return FHasNext; }
  // The next XML file with its XSD logger buffer made; null when none.
  const TXsdFile* GetNextFile();
  void LogBuffWriteXSDFree(const TXsdFile& File);
  int64_t FProcessedFileSizeSum = 0;

 private:
  void MoveNext(int32_t From);

  IXsdValidationHost& FHost;
  std::vector<TXsdFile> FFileInfos;
  int32_t FFileIndex = -1;
  bool FHasNext = false;
  int32_t FTotalFileCount = 0;
  int64_t FTotalFileSizeSum = 0;
};

// One reusable reader: its own registration, event handler and validating
// read over the shared schemas.
class TSAXParserReader {
 public:
  TSAXParserReader(IXsdValidationHost& Host, TSAXParserFVisor& SPFVisor);
  ~TSAXParserReader();

  void PrepSchemaCollect(const TXmlSchema& Schema);
  // Takes the file: an archive member is unpacked into a folder of its own.
  void Init(const TXsdFile& File);
  void Parse();
  void SetBreakRead() { FSAXEventHandler.SetBreakRead(); }
  // After the reader's last file: its registration hands its findings over.
  void Finish() { FRegistration->Finish(); }

  int32_t SAXErrorCount() const { return FSAXEventHandler.SAXErrorCount(); }
  int32_t SAXFatalErrorCount() const { return FSAXEventHandler.SAXFatalErrorCount(); }
  int32_t SAXWarningCount() const { return FSAXEventHandler.SAXWarningCount(); }

  const TXsdFile* FileInfo() const { return FFileInfo; }
  std::atomic<TThreadObjectState> FState{stEmpty};
  uint64_t FOwnerThreadNum = 0;
  bool FIsZavekException = false;
  std::string FExceptionMessage;

 private:
  void ReleaseFile();

  IXsdValidationHost& FHost;
  TSAXParserFVisor& FSPFVisor;
  std::unique_ptr<ISAXParserRegistration> FRegistration;
  TSAXParserEventHandler FSAXEventHandler;
  std::unique_ptr<TXmlValidatingReader> FSAXReader;
  const TXsdFile* FFileInfo = nullptr;
  std::string FTempFileName;
  std::string FTempFolder;  // the unpacked member's own folder; empty for a file on disk
};

// One thread validating one file with one reader.
class TSAXParserThread {
 public:
  TSAXParserThread(uint64_t ThreadNum, TSAXParserReader& SPR, TMessageQueue& Manager);
  ~TSAXParserThread();  // terminates and joins

  void Start();
  void Terminate() { FTerminated.store(true); }
  void WaitFor();
  TStatusedEvent& Event() { return fEvent; }
  TSAXParserReader& SPReader() { return FSPR; }
  uint64_t ThreadNum() const { return FThreadNum; }

 private:
  void Execute();

  TSAXParserReader& FSPR;
  TMessageQueue& FManager;
  TStatusedEvent fEvent{true};
  uint64_t FThreadNum;
  std::atomic<bool> FTerminated{false};
  std::thread FThread;
};

class TSAXParserSVisor {
 public:
  static constexpr int kMsgThreadComplete = 2001;
  static constexpr int kMsgThreadException = 2002;

  explicit TSAXParserSVisor(IXsdValidationHost& Host);
  ~TSAXParserSVisor();
  TSAXParserSVisor(const TSAXParserSVisor&) = delete;
  TSAXParserSVisor& operator=(const TSAXParserSVisor&) = delete;

  void Init();
  void Run();

  int32_t MaxThreadCount() const { return FMaxThreadCount; }
  int32_t ReaderCount() const { return static_cast<int32_t>(FSPRList.size()); }
  // The most threads that ran at once during Run.
  int32_t PeakThreadCount() const { return FPeakThreadCount; }

 private:
  void CreateSPRList();
  bool CheckPause();
  bool StartNextThread();
  void OnMessage(TMessage& Message);
  // 2001 (SAXParserThreadCompleteHandler) and 2002 (SAXParserThreadExceptionHandler).
  void ThreadEnded(uint64_t ThreadNum, const char* FailureText);
  int32_t ThreadIndexByNum(uint64_t ThreadNum) const;
  void SPTListItemDel(int32_t Index);
  void SaveParsingResults(TSAXParserReader& SPR);
  void StopThreads();
  void DestroyThreads();
  void FinishReaders();

  IXsdValidationHost& FHost;
  TMessageQueue FQueue;  // the manager's: the threads report here
  std::unique_ptr<TSAXParserFVisor> FSPFVisor;
  std::unique_ptr<TXmlSchema> FSchema;
  std::vector<std::unique_ptr<TSAXParserReader>> FSPRList;
  std::vector<std::unique_ptr<TSAXParserThread>> FSPTList;
  int32_t FMaxThreadCount = 0;
  int32_t FParserReaderCount = 0;
  int32_t FEmptySPRCount = 0;
  int32_t FPeakThreadCount = 0;
  uint64_t FTotalThreadCounter = 0;
  TDateTime FProcessStartTime = 0;
  bool FBreakOnException = false;
  bool FIsZavekException = false;
  std::string FExceptionMessage;
  bool FSleeping = false;
};

}  // namespace xsd
}  // namespace zavek
