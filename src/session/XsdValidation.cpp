/*
 * Drives a parallel schema check of the XML files: Run, on the calling thread, pairs the next file
 * of the walker with an empty reader and starts one thread for the pair. The thread parses, stores
 * its outcome in the reader's fields and posts its number to the manager's queue. Run then
 * dispatches that message to ThreadEnded, which books the result, joins the thread and returns the
 * reader to stEmpty for another file. The lists and counters are touched on the manager's side
 * only, so they need no lock; FState is atomic because both sides use it. Init must come before
 * Run, since it gives the readers their schemas.
 */
#include "session/XsdValidation.h"

#include <algorithm>

#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/Guid.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "services/SharedHelpers.h"

namespace zavek::xsd {

namespace {

// The inner text of the failure being handled, and whether it is the
// program's critical exception.
struct TCaught {
  std::string Text;
  bool IsZavek = false;
};

// Works only inside a catch block: the bare throw raises the handled exception again so that the
// clauses can sort it by type. With no exception in flight it would end the program.
TCaught CaughtNow() {
  try {
    throw;
  } catch (const EZavekException& e) {
    return {e.what(), true};
  } catch (const std::exception& e) {
    return {e.what(), false};
  } catch (...) {
    return {"Unknown exception", false};
  }
}

// Whether the path lies inside the folder (both absolute, no "..").
bool IsInside(const std::string& path, const std::string& folder) {
  const std::string p = ExcludeTrailingPathDelimiter(NormalizePath(path));
  // The delimiter at the end keeps a sibling with the same beginning out: "/t/ab/x" does not start
  // with "/t/a/". The folder itself fails too, as its path without the delimiter is shorter.
  const std::string f = IncludeTrailingPathDelimiter(NormalizePath(folder));
  return p.size() > f.size() && p.compare(0, f.size(), f) == 0;
}

}  // namespace

// ---- TSAXParserFVisor ----

TSAXParserFVisor::TSAXParserFVisor(IXsdValidationHost& Host, std::vector<TXsdFile> Files)
    : FHost(Host), FFileInfos(std::move(Files)) {
  // The totals cover the XML files only, so the progress and the reader count are measured against
  // what will really be read.
  for (const TXsdFile& f : FFileInfos) {
    if (!CheckCondition(f)) continue;
    ++FTotalFileCount;
    FTotalFileSizeSum += f.Size;
  }
  MoveNext(0);
}

TSAXParserFVisor::~TSAXParserFVisor() = default;

// Finds the first XML file at or after From. When there is none the index stays -1 and FHasNext
// turns false, which is what ends the walk.
void TSAXParserFVisor::MoveNext(int32_t From) {
  FFileIndex = -1;
  for (int32_t i = From; i < static_cast<int32_t>(FFileInfos.size()); ++i) {
    if (CheckCondition(FFileInfos[static_cast<size_t>(i)])) {
      FFileIndex = i;
      break;
    }
  }
  FHasNext = FFileIndex >= 0;
}

// The pointer leads into FFileInfos, which is not changed after construction, so a reader may keep
// it for as long as the walker lives.
const TXsdFile* TSAXParserFVisor::GetNextFile() {
  if (!FHasNext) return nullptr;
  try {
    const TXsdFile& f = FFileInfos[static_cast<size_t>(FFileIndex)];
    // Made before the walker moves on: if this raises, the position still stands on the same file.
    FHost.LogBuffCreateXSD(f);
    MoveNext(FFileIndex + 1);
    return &f;
  } catch (...) {
    RaiseWrapped("Ошибка в методе TSAXParserFVisor.GetNextFile().");
  }
}

void TSAXParserFVisor::LogBuffWriteXSDFree(const TXsdFile& File) {
  try {
    FHost.LogBuffFreeXSD(File);
  } catch (...) {
    RaiseWrapped("Ошибка в методе TSAXParserFVisor.LogBuffWriteXSDFree().");
  }
}

// ---- TSAXParserReader ----

TSAXParserReader::TSAXParserReader(IXsdValidationHost& Host, TSAXParserFVisor& SPFVisor)
    : FHost(Host), FSPFVisor(SPFVisor), FRegistration(Host.NewRegistration()), FSAXEventHandler(*FRegistration) {}

TSAXParserReader::~TSAXParserReader() = default;

// Reader and handler are tied both ways: the reader reports to the handler, and the handler gets
// the reader's raw pointer, which stays owned here.
void TSAXParserReader::PrepSchemaCollect(const TXmlSchema& Schema) {
  FSAXReader = std::make_unique<TXmlValidatingReader>(Schema, FSAXEventHandler);
  FSAXEventHandler.SetReader(FSAXReader.get());
}

// Leaves FTempFileName as the path Parse will read. For an archive member an empty name after the
// attempt means failure, whose reason has been logged by then.
void TSAXParserReader::Init(const TXsdFile& File) {
  FFileInfo = &File;
  FTempFileName.clear();
  FTempFolder.clear();
  if (File.InArchive) {
    // Each unpacked member gets a folder of its own: removing it afterwards
    // touches nothing else.
    const std::string folder = FHost.TempFolder() + NewGuidHex() + "/";
    std::string error;
    try {
      if (!MakeFolders(folder, error)) throw Exception(error);
      // Remembered only once the folder exists, and before the extraction, so that ReleaseFile
      // also clears up after a member that failed halfway.
      FTempFolder = folder;
      const std::string unpacked = FHost.ExtractFile(File, folder);
      // The returned path is not taken on trust: a name outside the folder would be read from
      // elsewhere and would not be removed with the folder.
      if (!IsInside(unpacked, folder))
        throw Exception(StrFormat("The unpacked file \"%s\" lies outside its folder", unpacked.c_str()));
      FTempFileName = unpacked;
    } catch (const std::exception& e) {
      LogText(StrFormat("Невозможно извлечь файл \"%s\" при выполнении TSAXParserReader.Init(). Произошла ошибка: %s",
                        File.FullName.c_str(), e.what()));
    }
    if (FTempFileName.empty()) {
      ReleaseFile();
      throw Exception(StrFormat("Не удалось распаковать файл \"%s\".", File.FullName.c_str()));
    }
  } else {
    FTempFileName = File.FullName;
  }
  FSAXEventHandler.Init(File.Info);
}

void TSAXParserReader::ReleaseFile() {
  // Only the folder is deleted, never the file by name, so a file that was read straight from disk
  // stays where it is.
  if (!FTempFolder.empty()) RemoveFolderTree(FTempFolder);
  FTempFolder.clear();
  FTempFileName.clear();
}

// Reads the file taken by Init. Both ways out free the file's log buffer and drop its temporary
// folder, so the reader can be reused.
void TSAXParserReader::Parse() {
  // A copy, because ReleaseFile clears FTempFileName before the failure text below is put
  // together.
  const std::string name = FTempFileName;
  std::string failure;
  try {
    const bool whole = FSAXReader->ValidateFile(name);
    FSAXEventHandler.FlushElementCount();
    // An exception kept by the handler during the read is raised here, so that it takes the same
    // path as a failure of the read itself.
    if (FSAXEventHandler.Failure()) std::rethrow_exception(FSAXEventHandler.Failure());
    // A read that stopped early is a failure only if the handler has not seen the end of the
    // document.
    if (!whole && !FSAXEventHandler.EndOfDoc()) {
      const std::string& why = FSAXEventHandler.LastFatalMessage();
      throw Exception(why.empty() ? std::string("The read was stopped") : why);
    }
  } catch (...) {
    // The text is taken first, since the clean-up below may raise and handle another exception.
    TCaught c = CaughtNow();
    try {
      if (FFileInfo) FSPFVisor.LogBuffWriteXSDFree(*FFileInfo);
    } catch (...) {
      // The failure of the read goes on; this one is only logged.
      LogDroppedFailure("Ошибка в методе TSAXParserFVisor.LogBuffWriteXSDFree() после сбоя чтения файла.");
    }
    ReleaseFile();
    // The inner handler has been left by now, so this rethrows the read's own exception with its
    // type intact; Execute needs the type to flag it as critical.
    if (c.IsZavek) throw;
    // After the end of the document an ordinary failure is dropped and the file counts as read.
    if (FSAXEventHandler.EndOfDoc()) return;
    throw Exception(WrapMessage(StrFormat("Ошибка в методе TSAXParserReader.Parse() при обработке файла \"%s\".",
                                          name.c_str()),
                                c.Text));
  }
  if (FFileInfo) FSPFVisor.LogBuffWriteXSDFree(*FFileInfo);
  ReleaseFile();
}

// ---- TSAXParserThread ----

TSAXParserThread::TSAXParserThread(uint64_t ThreadNum, TSAXParserReader& SPR, TMessageQueue& Manager)
    : FSPR(SPR), FManager(Manager), FThreadNum(ThreadNum) {
  FSPR.FOwnerThreadNum = ThreadNum;
}

// The flag goes up before the event is set, so a thread still waiting wakes, sees it and leaves
// without parsing. A thread already parsing is not interrupted from here: the join waits for its
// file to end, unless SetBreakRead was called before.
TSAXParserThread::~TSAXParserThread() {
  Terminate();
  fEvent.SetEvent();
  WaitFor();
}

void TSAXParserThread::Start() { FThread = std::thread([this] { Execute(); }); }

void TSAXParserThread::WaitFor() {
  // Not joinable means never started or already joined, so StopThreads and the destructor may both
  // call this.
  if (FThread.joinable()) FThread.join();
}

// Body of the thread. No exception may leave it, as that would end the program; a failure travels
// to the manager as text in the reader's fields.
void TSAXParserThread::Execute() {
  try {
    fEvent.Wait();
    // Stopped before its file was begun: nothing to report.
    if (FTerminated.load()) {
      FSPR.FState = stTerminated;
      return;
    }
    FSPR.FState = stExecuting;
    FSPR.Parse();
    // A stopped thread posts nothing: whoever stopped it is waiting in the join, not for a
    // message.
    if (FTerminated.load()) {
      FSPR.FState = stTerminated;
      return;
    }
    // The state is stored before the message is posted. Once posted, the manager may set the
    // reader to stEmpty, and a later write from this thread would undo that.
    FSPR.FState = stDone;
    FManager.Post(TMessage(TSAXParserSVisor::kMsgThreadComplete, FThreadNum));
  } catch (...) {
    TCaught c = CaughtNow();
    // A read ended by the manager's stop is no failure of the file.
    if (FTerminated.load()) {
      FSPR.FState = stTerminated;
      return;
    }
    // Filled in before the post for the same reason: SaveParsingResults reads these fields as soon
    // as the message is handled.
    FSPR.FIsZavekException = c.IsZavek;
    FSPR.FExceptionMessage = c.Text;
    FSPR.FState = stExcepted;
    FManager.Post(TMessage(TSAXParserSVisor::kMsgThreadException, FThreadNum));
  }
}

// ---- TSAXParserSVisor ----

TSAXParserSVisor::TSAXParserSVisor(IXsdValidationHost& Host) : FHost(Host) {
  try {
    const int32_t limit = std::max(1, FHost.ThreadLimit());
    FSPFVisor = std::make_unique<TSAXParserFVisor>(FHost, FHost.Files());
    // No more readers than files: a limit of 8 with 3 XML files makes 3 readers. With no XML file
    // there are none, and Init then skips the schemas.
    FMaxThreadCount = FParserReaderCount = std::min(limit, FSPFVisor->GetValidFilesCount());
    CreateSPRList();
    FTotalThreadCounter = 0;
    FHost.InitSAXStat();
    FSleeping = false;
    FQueue.SetHandler([this](TMessage& m) { OnMessage(m); });
  } catch (...) {
    RaiseWrapped("Ошибка в методе TSAXParserSVisor.CreateInst().");
  }
}

TSAXParserSVisor::~TSAXParserSVisor() {
  try {
    // The threads are joined before the queue stops, because they post to it until they end. A
    // failure is logged, as a destructor must not let it out.
    DestroyThreads();
  } catch (...) {
    LogDroppedFailure("Ошибка в методе TSAXParserSVisor.DestroyThreads().");
  }
  FQueue.Stop();
}

void TSAXParserSVisor::CreateSPRList() {
  try {
    for (int32_t i = 0; i < FParserReaderCount; ++i)
      FSPRList.push_back(std::make_unique<TSAXParserReader>(FHost, *FSPFVisor));
    FEmptySPRCount = static_cast<int32_t>(FSPRList.size());
  } catch (...) {
    RaiseWrapped("Ошибка в методе TSAXParserSVisor.CreateSPRList().");
  }
}

void TSAXParserSVisor::Init() {
  try {
    if (FSPRList.empty()) return;
    try {
      std::vector<std::string> names = FHost.SchemaFileNames();
      try {
        FSchema = std::make_unique<TXmlSchema>(names);
      } catch (const EXmlSchemaError& e) {
        throw Exception(StrFormat("Ошибка при загрузке схемы \"%s\":\r\n<%s: %s>", e.Path().c_str(),
                                  e.Reason().c_str(), e.Source().c_str()));
      }
      // All readers share this one compiled schema. FSchema is declared before FSPRList, so it is
      // destroyed after the readers that use it.
      for (auto& r : FSPRList) r->PrepSchemaCollect(*FSchema);
    } catch (...) {
      RaiseWrapped("Ошибка в методе TSAXParserReader.PrepSchemaCollect().");
    }
  } catch (...) {
    RaiseWrapped("Ошибка в методе TSAXParserSVisor.Init().");
  }
}

// Acts only when the host's pause state changes. A thread waits on its event just once, before
// parsing, so the reset does not hold a file whose reading has begun.
bool TSAXParserSVisor::CheckPause() {
  const bool paused = FHost.Paused();
  if (paused && !FSleeping) {
    FSleeping = true;
    for (auto& t : FSPTList) t->Event().EventReset();
  } else if (!paused && FSleeping) {
    FSleeping = false;
    for (auto& t : FSPTList) t->Event().EventSet();
  }
  return FSleeping;
}

// Starts at most one thread and returns false when there is no file, no free slot or no empty
// reader. Taking the file moves the walker on, so the reader is looked for first.
bool TSAXParserSVisor::StartNextThread() {
  if (!FSPFVisor->HasInfo() || static_cast<int32_t>(FSPTList.size()) >= FMaxThreadCount || FEmptySPRCount <= 0)
    return false;
  auto it = std::find_if(FSPRList.begin(), FSPRList.end(), [](auto& r) { return r->FState == stEmpty; });
  if (it == FSPRList.end()) return false;
  TSAXParserReader& r = **it;
  const TXsdFile* file = FSPFVisor->GetNextFile();
  if (!file) return false;
  r.Init(*file);
  r.FState = stReady;
  --FEmptySPRCount;
  ++FTotalThreadCounter;
  // The counter only grows, so numbers are not reused and a late message cannot hit a newer
  // thread.
  auto t = std::make_unique<TSAXParserThread>(FTotalThreadCounter, r, FQueue);
  // Must precede Start: from then on the thread writes the state itself, and stBusy could
  // overwrite stExecuting or even stDone.
  r.FState = stBusy;
  FSPTList.push_back(std::move(t));
  FPeakThreadCount = std::max(FPeakThreadCount, static_cast<int32_t>(FSPTList.size()));
  FSPTList.back()->Start();
  return true;
}

void TSAXParserSVisor::Run() {
  try {
    FQueue.BindToCurrentThread();
    FProcessStartTime = Now();
    FHost.ShowProgress(FSPFVisor->GetValidFilesSize(), 0, FProcessStartTime);
    FHost.ShowCaption(StrFormat("Запущен MS SAX-парсинг на основе XSD-схем для обработки %d файлов общим размером %s байт",
                                FSPFVisor->GetValidFilesCount(),
                                FormatIntThousandsOrZero(FSPFVisor->GetValidFilesSize()).c_str()));
    // The failure flag keeps the loop alive for one more pass: when the last file fails, no file
    // and no thread is left, yet the error still has to be raised.
    while (FSPFVisor->HasInfo() || !FSPTList.empty() || FBreakOnException) {
      if (CheckPause()) {
        FHost.ProcessMessages();
        if (FQueue.WaitMessage(TMessageQueue::WaitStep)) FQueue.ProcessMessages();
        continue;
      }
      if (FHost.BreakRead()) {
        // The threads are joined but their pending messages are not handled, so files cut short
        // here do not reach the counters.
        StopThreads();
        break;
      }
      // Raised here and not in the message handler, where ThreadEnded would wrap it and a critical
      // exception would lose its type. Threads still running are stopped by the destructor, and
      // FinishReaders is skipped.
      if (FBreakOnException) {
        FBreakOnException = false;
        if (FIsZavekException) throw EZavekException(FExceptionMessage);
        throw Exception(FExceptionMessage);
      }
      const bool started = StartNextThread();
      FHost.ProcessMessages();
      // Waits only if nothing was started and nothing is queued; after a start the loop comes
      // straight back to fill the next slot.
      if (!started && FQueue.PendingCount() == 0) FQueue.WaitMessage(TMessageQueue::WaitStep);
      FQueue.ProcessMessages();
    }
    FinishReaders();
  } catch (const EZavekException&) {
    throw;
  } catch (...) {
    RaiseWrapped("Ошибка в ходе выполнения рабочего цикла менеджера SAX-парсинга TSAXParserSVisor.Run().");
  }
}

void TSAXParserSVisor::OnMessage(TMessage& Message) {
  const uint64_t num = Message.Get<uint64_t>();
  if (Message.Kind == kMsgThreadComplete)
    ThreadEnded(num, "Ошибка в методе TSAXParserSVisor.SAXParserThreadCompleteHandler().");
  else if (Message.Kind == kMsgThreadException)
    ThreadEnded(num, "Ошибка в методе TSAXParserSVisor.SAXParserThreadExceptionHandler().");
}

int32_t TSAXParserSVisor::ThreadIndexByNum(uint64_t ThreadNum) const {
  for (size_t i = 0; i < FSPTList.size(); ++i)
    if (FSPTList[i]->ThreadNum() == ThreadNum) return static_cast<int32_t>(i);
  return -1;
}

// A thread that finished (2001) or failed (2002): its reader's results are
// taken over and the thread is freed; a number no thread has is ignored.
void TSAXParserSVisor::ThreadEnded(uint64_t ThreadNum, const char* FailureText) {
  try {
    const int32_t i = ThreadIndexByNum(ThreadNum);
    if (i < 0) return;
    SaveParsingResults(FSPTList[static_cast<size_t>(i)]->SPReader());
    SPTListItemDel(i);
  } catch (...) {
    RaiseWrapped(FailureText);
  }
}

void TSAXParserSVisor::SPTListItemDel(int32_t Index) {
  try {
    FSPTList.erase(FSPTList.begin() + Index);  // joins the thread, which has reported its end
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка в методе TSAXParserSVisor.SPTListItemDel(Index = %d)", Index));
  }
}

void TSAXParserSVisor::SaveParsingResults(TSAXParserReader& SPR) {
  try {
    if (SPR.FileInfo()) FSPFVisor->FProcessedFileSizeSum += SPR.FileInfo()->Size;
    FHost.ShowProgress(FSPFVisor->GetValidFilesSize(), FSPFVisor->FProcessedFileSizeSum, FProcessStartTime);
    // A failed reader keeps stExcepted and is not counted as empty, so it gets no further file.
    if (SPR.FState == stExcepted) {
      FIsZavekException = SPR.FIsZavekException;
      FExceptionMessage = SPR.FExceptionMessage;
      FBreakOnException = true;
    } else {
      SPR.FState = stEmpty;
      ++FEmptySPRCount;
    }
    FHost.IncAllCountFilesXSD();
    // One warning without any error is enough to count the file as bad.
    if (SPR.SAXErrorCount() + SPR.SAXFatalErrorCount() + SPR.SAXWarningCount() > 0) FHost.IncBadCountFilesXSD();
  } catch (...) {
    RaiseWrapped("Ошибка в методе TSAXParserSVisor.SaveParsingResults().");
  }
}

void TSAXParserSVisor::StopThreads() {
  try {
    // Every thread is told to stop before the first join, so they wind down side by side. The
    // joined threads stay in the list until it is cleared.
    for (auto& t : FSPTList) {
      t->Terminate();
      t->Event().EventSet();
      t->SPReader().SetBreakRead();
    }
    for (auto& t : FSPTList) t->WaitFor();
  } catch (...) {
    RaiseWrapped("Ошибка в методе TSAXParserSVisor.StopThreads().");
  }
}

// Every thread has ended (or been stopped and waited for), so no reader
// registers any more: each hands its findings over to the session.
void TSAXParserSVisor::FinishReaders() {
  try {
    for (auto& r : FSPRList) r->Finish();
  } catch (...) {
    RaiseWrapped("Ошибка в методе TSAXParserSVisor.FinishReaders().");
  }
}

void TSAXParserSVisor::DestroyThreads() {
  try {
    StopThreads();
    FSPTList.clear();
  } catch (...) {
    RaiseWrapped("Ошибка в методе TSAXParserSVisor.DestroyThreads().");
  }
}

}  // namespace zavek::xsd
