/*
 * Builds the index files of an operation's external data sets before the operation itself reads
 * those sets. PreliminaryIndexing takes the sets in order and hands those with indexes to
 * IndexDataSet, which keeps the operation in index mode while a TOperationIndex runs. That object
 * works on a virtual operation and set: it unpacks archive members, opens a tree for the indexes
 * that need one, lets an index reader go through the files, then marks the handles as created and
 * closes the trees. The handles stay in the shared index manager, where a later request finds
 * them. DeleteTempIndexFiles must come after the last read of the unpacked copies.
 */
#include "session/PreIndexing.h"

#include <memory>
#include <optional>
#include <vector>

#include "logging/Logger2.h"
#include "logging/LoggerAgent.h"
#include "logging/LoggerRunViews.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "platform/FileIO.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/Guid.h"
#include "platform/MessageQueue.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "runtime/MDEIndex.h"
#include "runtime/MDEOperation.h"
#include "index/BTree.h"
#include "index/IndexesManager.h"
#include "services/FileRoutines.h"
#include "services/SharedHelpers.h"
#include "services/ZavekLog.h"
#include "session/ArchiveMember.h"
#include "session/IndexCreateOperation.h"
#include "session/OperIndexReader.h"
#include "session/SessionWrap.h"

namespace zavek {

namespace {

// Gives an empty id when the run-time set has no metadata object, so the callers need no null
// check.
std::string KOId(const TMDEDataSetKO& ko) { return ko.DataSetKO() ? ko.DataSetKO()->Id : std::string(); }

std::string NameOnly(const std::string& path) { return ExtractFileName(path); }

// May be null, which is why the callers below test the result before they use it.
ISessionShow* ShowOf(TMDOMetadata& md) { return md.SessionParams().FSessionShow().get(); }

// A folder may be removed with its content only inside the service folder.
bool InsideTempDir(const std::string& folder, const std::string& TempFolder) {
  // Both paths are resolved first, so that two spellings of one folder compare as equal text.
  const std::string temp = ResolvedPath(TempFolder);
  const std::string f = ResolvedPath(folder);
  return f.size() > temp.size() && f.compare(0, temp.size(), temp) == 0;
}

}  // namespace

// Returned by reference so that a caller can set it. Zero means no cap; a positive value limits
// the buffer of a single index, not the sum over all of them. RunSteps reads it when it sizes the
// buffers, so it has to be set before the run.
int64_t& PreIndexingBufferLimit() {
  static int64_t limit = 0;
  return limit;
}

// Set "KO1" at position 2 with index "IX" in session operation 3 gives "KO1_2_IX_3". RunSteps puts
// the folder and the time stamp before it and the extension after it.
std::string PreIndexFileBase(const std::string& DataSetKOId, int32_t NumbInOper, const std::string& IndexId,
                             int32_t NumbInSess) {
  return StrFormat("%s_%d_%s_%d", DataSetKOId.c_str(), NumbInOper, IndexId.c_str(), NumbInSess);
}

// Has three outcomes: false when the index is not used as a file index or is already built, true
// when the manager has no handle for it, and an exception when a handle exists but its build never
// reached the end. The last case keeps a half-built index from being searched or silently built
// again.
bool IndexNeedsCreate(TMDEDataSetKO& DataSetKO, const std::string& IndexId) {
  TMDEIndexes* list = IndexesOf(DataSetKO);
  if (!list) throw Exception("Индексы набора данных не подготовлены.");
  TMDEIndex* index = list->IndexByID(IndexId, 1);
  // isuIndexB is one bit of a mask, so other uses may be set beside it; without this bit no index
  // file is made.
  if ((index->StateUsing() & isuIndexB) == 0) return false;
  PIndexManHndl h = IndexesManager().Find(KOId(DataSetKO), IndexId, &DataSetKO.Files);
  if (!h) return true;
  if (h->IndexCreated) return false;
  throw Exception(
      StrFormat("Создание необходимого индекса ранее завершилось аварийно. (\"%s\")", h->IndexFileName.c_str()));
}

// FOPI and FDSKOI are the real operation and set, while FOPIV owns the virtual pair that the build
// runs on. What the real set needs afterwards has to be copied over explicitly: temporary names in
// ExtractFiles, headers in CopyHeadersBack.
TOperationIndex::TOperationIndex(TMDEOperation& Operation, TMDEDataSetKO& DataSetKO, TMDOMetadata& Metadata,
                                 TLogger2& Logger, TSessionServices& Services, const TRunFolders& Folders)
    : FOPI(Operation),
      FDSKOI(DataSetKO),
      FMetadata(Metadata),
      FLogger(Logger),
      FServices(Services),
      FFolders(Folders),
      FOPIV(std::make_unique<TIndexCreateOperation>(Operation, DataSetKO, Metadata)) {}

// Defined here because deleting what FOPIV owns needs its complete type, which this file includes.
TOperationIndex::~TOperationIndex() = default;

void TOperationIndex::ExtractFiles() {
  // One new folder name serves the whole set, so copies from different runs cannot meet under the
  // same name.
  const std::string folder = FFolders.Temp() + NewGuidHex() + "/";
  TMDEFileInfos& files = FOPIV->DataSetKO().Files;
  for (int32_t i = 0; i < files.Count(); ++i) {
    TMDEFileAttributes& a = *files[i]->Attrs();
    if (!a.UseArchExtrsManager) {
      // A name left from an earlier run would otherwise be taken for the unpacked copy, since
      // ReadFiles prefers a non-empty temporary name to the full one.
      a.TempFileName.clear();
    } else {
      const std::string member = ArchiveMemberName(a);
      try {
        a.TempFileName = FServices.IndexReader ? FServices.IndexReader->ExtractFile(*files[i], folder)
                                               : ExtractArchiveMember(*files[i], folder);
      } catch (const std::exception& e) {
        // The cause goes to the log here; the exception below names just the archive file.
        // Clearing the name sends a failed extraction down the same path as one that returned no
        // name.
        LogMsg(StrFormat("Невозможно извлечь файл \"%s\" при выполнении TOperationIndex.Run(). Произошла ошибка: %s",
                         member.c_str(), e.what()));
        a.TempFileName.clear();
      }
      if (a.TempFileName.empty())
        throw Exception(StrFormat("Не удалось распаковать файл \"%s\".", a.FullName().c_str()));
    }
    // The real set's files are read by the operation itself and cleaned up
    // after it.
    if (i < FDSKOI.Files.Count()) {
      TMDEFileAttributes& real = *FDSKOI.Files[i]->Attrs();
      real.TempFileName = a.TempFileName;
      // An unpacked file's size and dates are those of its copy.
      if (!a.TempFileName.empty()) {
        a.PrepFileData(a.TempFileName);
        real.PrepFileData(a.TempFileName);
      }
    }
  }
}

namespace {

// The logger's view of the real external set: of the operation the agent
// registers for, by the run-time set or, where operations share one logger
// record, by the set's id.
ILoggerDataSetKO* RealKOView(TLogger2& Logger, TMDEDataSetKO& KO) {
  // Null is a normal answer: without an agent or a registered operation LendRealLog does nothing,
  // and the virtual set keeps its own log settings.
  ILoggerOperation* op = Logger.LAgent ? Logger.LAgent->OPI() : nullptr;
  if (!op) return nullptr;
  if (ILoggerDataSetKO* v = op->DataSetKOViewOf(&KO)) return v;
  for (int32_t i = 0; i < op->DataSetKOCount(); ++i)
    if (op->DataSetKO(i)->Id() == KOId(KO)) return op->DataSetKO(i);
  return nullptr;
}

// The virtual set writes its findings into the real set's logger file and
// names the files by the real set's codes.
void LendRealLog(TLoggerOperationView& Virtual, ILoggerDataSetKO* Real) {
  if (!Real || Virtual.DataSetKOCount() == 0) return;
  ILoggerDataSetKO& mine = *Virtual.DataSetKO(0);
  mine.BuffWriteLogKO() = Real->BuffWriteLogKO();
  std::vector<TLoggerKOFile>& files = mine.Files();
  const std::vector<TLoggerKOFile>& known = Real->Files();
  for (size_t f = 0; f < files.size() && f < known.size(); ++f) {
    // Files are paired by position, and a differing full name leaves that file's own codes alone,
    // so findings are not booked under another file.
    if (files[f].NameFull != known[f].NameFull) continue;
    files[f].FileNameCode = known[f].FileNameCode;
    files[f].Log2FileST = known[f].Log2FileST;
    files[f].Log2FileXSD = known[f].Log2FileXSD;
  }
}

}  // namespace

bool TOperationIndex::ReadFiles(const std::vector<TMDEIndex*>& Built) {
  bool result = true;
  TMDOSessionParams& sp = FMetadata.SessionParams();
  TMDEOperation& op = FOPIV->Operation();
  TMDEDataSetKO& ko = FOPIV->DataSetKO();
  op.FStartTime = Now();
  op.SetIsIndexesMode(FOPI.IsIndexesMode());
  // A record rejected while the index is built only stays out of it.
  op.SetIsIndexBuild(true);

  // The findings of the reading are registered under the virtual operation.
  TLoggerOperationView view(op);
  // The view must be complete before the scope below registers it with the agent. The scope is
  // declared after the view and therefore ends first, so the agent is not left with a view that is
  // gone.
  LendRealLog(view, RealKOView(FLogger, FDSKOI));
  std::optional<TAgentOperationScope> scope;
  if (FLogger.LAgent) scope.emplace(*FLogger.LAgent, &view);

  const bool headerCheck =
      FOPI.fTypeOperationDataMax() == todESDasESD || FMetadata.SessionParams().ForceReadHeader;
  // A reader supplied by the services takes precedence; otherwise a local one is made that lives
  // for this call.
  std::unique_ptr<ISessionIndexReader> own;
  if (!FServices.IndexReader) own = std::make_unique<TOperIndexReader>(FLogger, headerCheck);
  ISessionIndexReader& reader = FServices.IndexReader ? *FServices.IndexReader : *own;
  reader.Start(op, ko, FMetadata);
  ISessionShow* show = ShowOf(FMetadata);
  if (show) show->SetFileProgress(ko.FTotalFileSizeSum, 0, 0, 0);
  for (int32_t i = 0; i < ko.Files.Count() && !sp.BreakRead; ++i) {
    TMDEFileInfo& f = *ko.Files[i];
    const std::string& name = f.Attrs()->FullName();
    if (!FileExists(name) && f.Attrs()->TempFileName.empty()) continue;
    try {
      if (show) show->SetCaption(StrFormat("Индексирование файла: %s", name.c_str()));
      if (FServices.MainQueue) FServices.MainQueue->ProcessMessages();
      reader.ReadFile(i, f);
    } catch (const std::exception& e) {
      // One failing file does not end the loop: the following files are still read. The false
      // result reaches PreliminaryIndexing, which then starts no further set.
      result = false;
      LogMsg(StrFormat("Сбой операции индексирования файла \"%s\". Возникла ошибка: %s Операция завершена",
                       name.c_str(), e.what()));
    }
  }
  for (TMDEIndex* idx : Built) {
    std::string lines;
    // Lists the path that was really read, under the file's position in the set: a plain first
    // file and an unpacked second one give "0=" with the full name and "1=" with the temporary
    // name.
    for (int32_t i = 0; i < ko.Files.Count(); ++i) {
      const TMDEFileAttributes& a = *ko.Files[i]->Attrs();
      lines += StrFormat("%d=%s\r\n", i, (a.TempFileName.empty() ? a.FullName() : a.TempFileName).c_str());
    }
    // The list is written before the flag is set. If the write throws, IndexCreated stays unset
    // and IndexNeedsCreate refuses the index later.
    WriteFileAtomic(idx->IndexManHndl->IndexFileList, lines);
    idx->IndexManHndl->IndexCreated = true;
  }
  if (FLogger.LAgent) FLogger.AgentGetInfo(*FLogger.LAgent, true);
  CopyHeadersBack();
  for (TMDEIndex* idx : Built) {
    try {
      // Closed here, not by the tree's end: the index is written whole only
      // now, and a write that fails (a full disk) is this build's failure,
      // not a line in the log before a look-up that finds no index.
      if (idx->IndexManHndl->IndexBT) idx->IndexManHndl->IndexBT->Close();
      idx->IndexManHndl->IndexBT.reset();
    } catch (...) {
      RaiseWrapped(StrFormat("Сбой завершения ормирования индексного файла \"%s\"",
                             NameOnly(idx->IndexManHndl->IndexFileName).c_str()));
    }
  }
  reader.Finish();
  return result;
}

// The headers read go to the real set's files of the same logger code; files
// without codes (no logger file list) are matched by position.
void TOperationIndex::CopyHeadersBack() {
  TMDEFileInfos& mine = FOPIV->DataSetKO().Files;
  for (int32_t i = 0; i < mine.Count(); ++i) {
    TMDEFileInfo& f = *mine[i];
    // The position is checked against the real set's count, as the virtual set may hold more
    // files. A code that is not found gives null, and that header is dropped.
    TMDEFileInfo* real = f.FileNameCode.empty() ? (i < FDSKOI.Files.Count() ? FDSKOI.Files[i] : nullptr)
                                                : FDSKOI.Files.FileInfoByFileCode(f.FileNameCode, 0);
    if (real) real->FileInfoHDR().Assign(&f.FileInfoHDR());
  }
}

bool TOperationIndex::RunSteps() {
  TMDEIndexes* list = IndexesOf(FOPIV->DataSetKO());
  if (!list) return true;
  bool any = false;
  // This first pass stops at the first index to be built. It exists to avoid unpacking archives
  // when all the indexes are ready.
  for (int32_t i = 0; i < list->GetCount() && !any; ++i) any = IndexNeedsCreate(FDSKOI, list->Get(i)->IndexId());
  if (!any) return true;
  ExtractFiles();

  std::vector<TMDEIndex*> built;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    TMDEIndex& idx = *list->Get(i);
    // Asked again for the whole list, because the pass above may have stopped early. An unfinished
    // index further down therefore raises here, after the unpacking.
    idx.NeedCreate = IndexNeedsCreate(FDSKOI, idx.IndexId());
    if (idx.NeedCreate) built.push_back(&idx);
  }
  const int64_t free = static_cast<int64_t>(GetAvailPhysMemory());
  // With 8,000,000,000 bytes free and two indexes, 6,000,000,000 less 10,000,000 leaves
  // 5,990,000,000, so each tree gets 2,995,000,000. The cap is applied after the division and so
  // holds per index.
  int64_t buff = static_cast<int64_t>(0.75 * static_cast<double>(free)) - 10'000'000;
  if (!built.empty()) buff /= static_cast<int64_t>(built.size());
  if (PreIndexingBufferLimit() > 0 && buff > PreIndexingBufferLimit()) buff = PreIndexingBufferLimit();
  const TMDEFileInfos& files = FOPIV->DataSetKO().Files;
  for (TMDEIndex* idx : built) {
    // The base is computed once per index, so the .IDX file and its .LST file carry the same time
    // stamp.
    const std::string base = FFolders.SessionPath() + ReplaceDateTimeMacro("?DATATIME?") +
                             PreIndexFileBase(KOId(FDSKOI), FDSKOI.NumbInOper, idx->IndexId(), FOPI.NumbInSess);
    const std::string idxName = base + ".IDX";
    try {
      // From here the manager knows the index although nothing is built yet. If a later step
      // throws, the handle remains without IndexCreated, which is the state IndexNeedsCreate
      // reports as an aborted build.
      PIndexManHndl h = IndexesManager().Add(KOId(FDSKOI), idx->IndexId(), files, idxName, base + ".LST");
      idx->IndexManHndl = h;
      // The index's own start removes an old index and says when it cannot.
      Files().Remove(idxName).Check();
      Files().Remove(base + ".LST").Check();
      h->IndexBT = std::make_unique<TBTree>();
      h->IndexBT->Init(idxName, 0, idx->KeysLenMax, buff);
      // The index is searched only once it is built: its keys are sorted
      // and written in one pass.
      h->IndexBT->BuildSorted();
    } catch (...) {
      RaiseWrapped(StrFormat("Сбой инициализации индекса для файла \"%s\"", NameOnly(idxName).c_str()));
    }
  }
  return ReadFiles(built);
}

// An EZavekException passes with its own text and other failures are wrapped. Both leave by
// exception, so nothing is returned after the handler.
bool TOperationIndex::Run() {
  try {
    return RunSteps();
  } catch (...) {
    WrapUnless<EZavekException>("Сбой формирования индексов в TOperationIndex.Run().");
  }
}

bool IndexDataSet(TMDEOperation& Operation, TMDEDataSetKO& DataSetKO, TMDOMetadata& Metadata, TLogger2& Logger,
                  TSessionServices& Services, const TRunFolders& Folders) {
  try {
    ISessionShow* show = ShowOf(Metadata);
    if (show) show->SetStatusText("Идет предварительное индексирование...", 1);
    // Set before the TOperationIndex is made and run, because ReadFiles copies the index mode from
    // this operation to the virtual one.
    Operation.SetIsIndexesMode(true);
    Operation.SetIsIndexBuild(true);
    bool result = false;
    try {
      TOperationIndex index(Operation, DataSetKO, Metadata, Logger, Services, Folders);
      result = index.Run();
    } catch (...) {
      // The failure path clears the same flags as the normal one, or the operation would stay in
      // index mode. They are set to false, not put back to an earlier value.
      Operation.SetIsIndexesMode(false);
      Operation.SetIsIndexBuild(false);
      if (show) show->SetStatusText("Предварительное индексирование завершено.", 1);
      throw;
    }
    Operation.SetIsIndexesMode(false);
    Operation.SetIsIndexBuild(false);
    if (show) show->SetStatusText("Предварительное индексирование завершено.", 1);
    return result;
  } catch (...) {
    WrapUnless<EZavekException>(StrFormat("Сбой создания индексов для набора \"%s\".", KOId(DataSetKO).c_str()));
  }
}

// Stops at the first set that returns false. A user break also ends the loop but leaves the result
// true, so true does not prove that every set was indexed.
bool PreliminaryIndexing(TMDEOperation& Operation, TMDOMetadata& Metadata, TLogger2& Logger,
                         TSessionServices& Services, const TRunFolders& Folders) {
  bool result = true;
  TMDEDataSetsKO& kos = Operation.DataSetsKO();
  for (int32_t k = 0; k < kos.Count() && result; ++k) {
    if (Metadata.SessionParams().BreakRead) break;
    TMDEDataSetKO& ko = *kos.Items(k);
    if (!ko.Indexes || ko.Indexes->Count() == 0) continue;
    result = IndexDataSet(Operation, ko, Metadata, Logger, Services, Folders);
  }
  return result;
}

void DeleteTempIndexFiles(TMDEOperation& Operation, const std::string& TempFolder) {
  try {
    TMDEDataSetsKO& kos = Operation.DataSetsKO();
    for (int32_t k = 0; k < kos.Count(); ++k) {
      TMDEDataSetKO& ko = *kos.Items(k);
      if (!ko.Indexes || ko.Indexes->Count() == 0) continue;
      for (int32_t i = 0; i < ko.Files.Count(); ++i) {
        TMDEFileAttributes& a = *ko.Files[i]->Attrs();
        if (a.TempFileName.empty()) continue;
        std::string error;
        // Files of one set can share a folder, and removing it below may take the copies of later
        // files along. A copy that is already gone must therefore not count as a failure here.
        if (!DeleteFileIfExists(a.TempFileName, error)) throw Exception(error);
        const std::string folder = ExtractFileDir(a.TempFileName);
        if (InsideTempDir(folder, TempFolder)) ShellDeleteFolder(folder);
        // The cleared name makes a repeated call skip this file and keeps later code from opening
        // a deleted copy.
        a.TempFileName.clear();
      }
    }
  } catch (...) {
    RaiseWrapped("Ошибка в DeleteTempIndexFiles().");
  }
}

}  // namespace zavek
