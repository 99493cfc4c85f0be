#include "session/PreIndexing.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "logging/Logger2.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "platform/FileIO.h"
#include "platform/Guid.h"
#include "platform/MessageQueue.h"
#include "platform/StrFormat.h"
#include "project/base/Exceptions.h"
#include "runtime/MDEIndex.h"
#include "runtime/MDEOperation.h"
#include "runtime/index/BTree.h"
#include "runtime/index/IndexesManager.h"
#include "services/FileRoutines.h"
#include "services/SharedHelpers.h"
#include "services/ZavekLog.h"
#include "session/OperIndexReader.h"
#include "session/SessionWrap.h"

namespace zavek {

namespace {

std::string KOId(const TMDEDataSetKO& ko) { return ko.DataSetKO() ? ko.DataSetKO()->Id : std::string(); }

TMDEIndexes* IndexesOf(TMDEDataSetKO& ko) { return dynamic_cast<TMDEIndexes*>(ko.Indexes.get()); }

std::string NameOnly(const std::string& path) { return std::filesystem::path(path).filename().string(); }

ISessionShow* ShowOf(TMDOMetadata& md) { return md.SessionParams().FSessionShow().get(); }

// A folder may be removed with its content only inside the service folder.
bool InsideTempDir(const std::string& folder) {
  const std::string temp = std::filesystem::weakly_canonical(TempDir()).string();
  const std::string f = std::filesystem::weakly_canonical(folder).string();
  return f.size() > temp.size() && f.compare(0, temp.size(), temp) == 0;
}

}  // namespace

int64_t& PreIndexingBufferLimit() {
  static int64_t limit = 0;
  return limit;
}

std::string PreIndexFileBase(const std::string& DataSetKOId, int32_t NumbInOper, const std::string& IndexId,
                             int32_t NumbInSess) {
  return StrFormat("%s_%d_%s_%d", DataSetKOId.c_str(), NumbInOper, IndexId.c_str(), NumbInSess);
}

bool IndexNeedsCreate(TMDEDataSetKO& DataSetKO, const std::string& IndexId) {
  TMDEIndexes* list = IndexesOf(DataSetKO);
  if (!list) throw Exception("Индексы набора данных не подготовлены.");
  TMDEIndex* index = list->IndexByID(IndexId, 1);
  if ((index->StateUsing() & isuIndexB) == 0) return false;
  PIndexManHndl h = IndexesManager().Find(KOId(DataSetKO), IndexId, &DataSetKO.Files);
  if (!h) return true;
  if (h->IndexCreated) return false;
  throw Exception(
      StrFormat("Создание необходимого индекса ранее завершилось аварийно. (\"%s\")", h->IndexFileName.c_str()));
}

TOperationIndex::TOperationIndex(TMDEOperation& Operation, TMDEDataSetKO& DataSetKO, TMDOMetadata& Metadata,
                                 TLogger2& Logger, TSessionServices& Services)
    : FOPI(Operation), FDSKOI(DataSetKO), FMetadata(Metadata), FLogger(Logger), FServices(Services) {}

void TOperationIndex::ExtractFiles() {
  const std::string folder = TempDir() + NewGuidHex() + "/";
  for (int32_t i = 0; i < FDSKOI.Files.Count(); ++i) {
    TMDEFileAttributes& a = *FDSKOI.Files[i]->Attrs();
    if (!a.UseArchExtrsManager) {
      a.TempFileName.clear();
      continue;
    }
    const std::string member = (a.PathInArch.empty() ? std::string() : a.PathInArch + "/") + a.FileName();
    try {
      if (!FServices.IndexReader) throw Exception("Извлечение файлов из архивов не подключено.");
      a.TempFileName = FServices.IndexReader->ExtractFile(*FDSKOI.Files[i], folder);
    } catch (const std::exception& e) {
      LogMsg(StrFormat("Невозможно извлечь файл \"%s\" при выполнении TOperationIndex.Run(). Произошла ошибка: %s",
                       member.c_str(), e.what()));
      a.TempFileName.clear();
    }
    if (a.TempFileName.empty()) throw Exception(StrFormat("Не удалось распаковать файл \"%s\".", a.FullName().c_str()));
  }
}

bool TOperationIndex::RunSteps() {
  TMDEIndexes* list = IndexesOf(FDSKOI);
  if (!list) return true;
  bool any = false;
  for (int32_t i = 0; i < list->GetCount() && !any; ++i) any = IndexNeedsCreate(FDSKOI, list->Get(i)->IndexId());
  if (!any) return true;
  ExtractFiles();

  std::vector<TMDEIndex*> built;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    TMDEIndex& idx = *list->Get(i);
    idx.NeedCreate = IndexNeedsCreate(FDSKOI, idx.IndexId());
    if (idx.NeedCreate) built.push_back(&idx);
  }
  const int64_t free = static_cast<int64_t>(GetAvailPhysMemory());
  int64_t buff = static_cast<int64_t>(0.75 * static_cast<double>(free)) - 10'000'000;
  if (!built.empty()) buff /= static_cast<int64_t>(built.size());
  if (PreIndexingBufferLimit() > 0 && buff > PreIndexingBufferLimit()) buff = PreIndexingBufferLimit();
  for (TMDEIndex* idx : built) {
    const std::string base = OutputDir() + CurrentSessionDir() +
                             ReplaceDateTimeMacro("?DATATIME?") +
                             PreIndexFileBase(KOId(FDSKOI), FDSKOI.NumbInOper, idx->IndexId(), FOPI.NumbInSess);
    const std::string idxName = base + ".IDX";
    try {
      PIndexManHndl h = IndexesManager().Add(KOId(FDSKOI), idx->IndexId(), FDSKOI.Files, idxName, base + ".LST");
      idx->IndexManHndl = h;
      std::error_code ec;
      std::filesystem::remove(idxName, ec);
      std::filesystem::remove(base + ".LST", ec);
      h->IndexBT = std::make_unique<TBTree>();
      h->IndexBT->Init(idxName, 0, idx->KeysLenMax, buff);
    } catch (...) {
      RaiseWrapped(StrFormat("Сбой инициализации индекса для файла \"%s\"", NameOnly(idxName).c_str()));
    }
  }

  bool result = true;
  TMDOSessionParams& sp = FMetadata.SessionParams();
  // Without a reader installed the session reads with the real index pass.
  std::unique_ptr<ISessionIndexReader> own;
  if (!FServices.IndexReader) own = std::make_unique<TOperIndexReader>(FLogger);
  ISessionIndexReader& reader = FServices.IndexReader ? *FServices.IndexReader : *own;
  reader.Start(FOPI, FDSKOI, FMetadata);
  for (int32_t i = 0; i < FDSKOI.Files.Count() && !sp.BreakRead; ++i) {
    TMDEFileInfo& f = *FDSKOI.Files[i];
    const std::string& name = f.Attrs()->FullName();
    if (!FileExists(name) && f.Attrs()->TempFileName.empty()) continue;
    try {
      if (ISessionShow* show = ShowOf(FMetadata)) show->SetCaption(StrFormat("Индексирование файла: %s", name.c_str()));
      if (FServices.MainQueue) FServices.MainQueue->ProcessMessages();
      reader.ReadFile(i, f);
    } catch (const std::exception& e) {
      result = false;
      LogMsg(StrFormat("Сбой операции индексирования файла \"%s\". Возникла ошибка: %s Операция завершена",
                       name.c_str(), e.what()));
    }
  }
  for (TMDEIndex* idx : built) {
    std::string lines;
    for (int32_t i = 0; i < FDSKOI.Files.Count(); ++i) {
      const TMDEFileAttributes& a = *FDSKOI.Files[i]->Attrs();
      lines += StrFormat("%d=%s\r\n", i, (a.TempFileName.empty() ? a.FullName() : a.TempFileName).c_str());
    }
    WriteFileAtomic(idx->IndexManHndl->IndexFileList, lines);
    idx->IndexManHndl->IndexCreated = true;
  }
  if (FLogger.LAgent) FLogger.AgentGetInfo(*FLogger.LAgent, true);
  reader.Finish();
  for (TMDEIndex* idx : built) {
    try {
      idx->IndexManHndl->IndexBT.reset();
    } catch (...) {
      RaiseWrapped(StrFormat("Сбой завершения ормирования индексного файла \"%s\"",
                             NameOnly(idx->IndexManHndl->IndexFileName).c_str()));
    }
  }
  return result;
}

bool TOperationIndex::Run() {
  try {
    return RunSteps();
  } catch (...) {
    WrapUnless<EZavekException>("Сбой формирования индексов в TOperationIndex.Run().");
  }
}

bool IndexDataSet(TMDEOperation& Operation, TMDEDataSetKO& DataSetKO, TMDOMetadata& Metadata, TLogger2& Logger,
                  TSessionServices& Services) {
  try {
    ISessionShow* show = ShowOf(Metadata);
    if (show) show->SetStatusText("Идет предварительное индексирование...", 1);
    Operation.SetIsIndexesMode(true);
    Operation.SetIsIndexBuild(true);
    bool result = false;
    try {
      TOperationIndex index(Operation, DataSetKO, Metadata, Logger, Services);
      result = index.Run();
    } catch (...) {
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

bool PreliminaryIndexing(TMDEOperation& Operation, TMDOMetadata& Metadata, TLogger2& Logger,
                         TSessionServices& Services) {
  bool result = true;
  TMDEDataSetsKO& kos = Operation.DataSetsKO();
  for (int32_t k = 0; k < kos.Count() && result; ++k) {
    if (Metadata.SessionParams().BreakRead) break;
    TMDEDataSetKO& ko = *kos.Items(k);
    if (!ko.Indexes || ko.Indexes->Count() == 0) continue;
    result = IndexDataSet(Operation, ko, Metadata, Logger, Services);
  }
  return result;
}

void DeleteTempIndexFiles(TMDEOperation& Operation) {
  try {
    TMDEDataSetsKO& kos = Operation.DataSetsKO();
    for (int32_t k = 0; k < kos.Count(); ++k) {
      TMDEDataSetKO& ko = *kos.Items(k);
      if (!ko.Indexes || ko.Indexes->Count() == 0) continue;
      for (int32_t i = 0; i < ko.Files.Count(); ++i) {
        TMDEFileAttributes& a = *ko.Files[i]->Attrs();
        if (a.TempFileName.empty()) continue;
        std::string error;
        if (!DeleteFileIfExists(a.TempFileName, error)) throw Exception(error);
        const std::string folder = std::filesystem::path(a.TempFileName).parent_path().string();
        if (InsideTempDir(folder)) ShellDeleteFolder(folder);
        a.TempFileName.clear();
      }
    }
  } catch (...) {
    RaiseWrapped("Ошибка в DeleteTempIndexFiles().");
  }
}

}  // namespace zavek
