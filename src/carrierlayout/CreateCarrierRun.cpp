/*
 * Drives one carrier run from the chosen sessions to a finished folder tree under "_OutCD".
 * Execute starts a worker and, on the main thread, keeps serving the message queue, since the
 * worker hands its dialogs and status texts over and waits for them. On the worker, Create reads
 * the sessions, prepares their files, places them on carriers and then writes the service folders.
 * Cancel only raises the stop flag and breaks off archive and packing work; Execute deletes the
 * tree once the worker has ended. The outcome is gathered from the worker's result and the shared
 * FCloseValue.
 */
#include "carrierlayout/CreateCarrierRun.h"

#include <chrono>
#include <thread>
#include <utility>

#include "Common/system/ShellHelpers.h"
#include "archive/ArchiveManager.h"
#include "platform/Calendar.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/MessageQueue.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "project/DatasetURL.h"
#include "vocabulary/Exceptions.h"
#include "carriers/MasterFileLink.h"
#include "reports/OutInfoSessions.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

std::string NowFolderName() {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  // Date and time come from one reading of the clock, so a run started at midnight cannot mix two
  // days. The time is written with dots, 9:05:07 as "09.05.07", because a colon is not allowed in
  // a Windows folder name.
  const TDateTime now = Now();
  DecodeDate(now, y, mo, d);
  DecodeTime(now, h, mi, s, ms);
  return StrFormat("%02d.%02d.%04d %02d.%02d.%02d", d, mo, y, h, mi, s);
}

// The references whose files a session contributes.
bool Qualifies(const TMDDSLink& Link, const TMDDatasetURL& Ref) {
  // The first type counts under every link, the base type only under a virtual one. Counting,
  // conflict checks and the conflict message all use this test, so they look at the same
  // references.
  return Ref.DatasetType == kTypeDataSetKO || (Link.IsVirtual && Ref.DatasetType == "TMDDatasetBaseKO");
}

// Every data set of the session record is marked as named like an archive.
void FlagNameConflicts(const TChosenSession& Session) {
  if (!Session.DataSets) return;
  for (int i = 0; i < Session.DataSets->Count(); ++i)
    if (TFLSimpleDataset* ds = Session.DataSets->GetItemDataset(i)) ds->ArchiveNameMatchesDirName = true;
  Session.DataSets->ArchiveNameMatchesDirName();
}

}  // namespace

TCarrierCreateRun::TCarrierCreateRun(ICarrierLayoutHost& Host, ICarrierCreateObserver& Observer,
                                     std::string ServiceFolder)
    : OutFolder(ProgramFolder() + "_OutCD/"), TempDir(std::move(ServiceFolder)), FHost(Host), FObserver(Observer) {
  // File names are appended straight to SourceProjectPath, so it must already end with a
  // delimiter; ReadSession sees to that. The project is loaded first because KOFullName is read
  // from it.
  LoadSession = [](TMDLocationItemProjects& Item) {
    LoadObjectFromXml(Item.SourceProjectPath + "Project.xml", Item.Project().Project(), true);
    Item.Project().KOFullName = Item.Project().Project().GetKOFullName();
    Item.CarrierSession().LoadListQuery(Item.SourceProjectPath + "ReestrQuery.xml");
  };
}

void TCarrierCreateRun::SetStatus(const std::string& Text) {
  // Both the stored text and the observer are touched on the main thread, so this can be called
  // from the worker as well. The call waits, which keeps the captured reference to Text valid.
  RunOnMainThread([&] {
    fStatus = Text;
    FObserver.SetStatus(Text);
  });
}

void TCarrierCreateRun::Cancel() {
  // The closing value is set before the stop flag, so whoever sees the flag also finds -1 here.
  FCloseValue = -1;
  if (auto* mgr = dynamic_cast<TArchiveManager*>(&GetArchExtrsManager())) mgr->Abort();
  FTerminated.store(true);
  // A packing under way is finished; the break takes effect at the next one. Cancel therefore
  // returns before the worker has stopped.
  FHost.Compressor().BreakProcessZip();
}

// Serves Execute on the calling thread and Create on the worker. Create returns normally
// afterwards, so FCloseValue is what carries the refusal out to the caller.
void TCarrierCreateRun::Refuse(const char* Text) {
  SetStatus(Text);
  LogText(Text);
  RunOnMainThread([&] { ShowWarning(Text); });
  FCloseValue = -1;
}

int TCarrierCreateRun::Execute() {
  if (Sessions.empty()) {
    Refuse(kCarrierNoSession);
    return -1;
  }
  SetStatus("Носитель формируется...");
  int result = 0;
  std::atomic<bool> done{false};
  // The result is a plain integer: the worker writes it and the calling thread reads it only after
  // the join.
  std::thread worker([&] {
    result = Worker();
    done.store(true);
    // The wake makes ProcessUntil look at its condition again; without it the wait could last
    // until some other message arrives.
    if (TMessageQueue* q = MainThreadQueue()) q->Wake();
  });
  // The worker hands its user-interface steps to the main thread and waits.
  TMessageQueue* queue = MainThreadQueue();
  // Only the thread that owns the queue may serve it. If the main thread went straight to the
  // join, a worker waiting for a dialog would block both for good. Another calling thread simply
  // waits.
  if (queue && queue->IsOwnerThread()) queue->ProcessUntil([&] { return done.load(); });
  worker.join();

  // The end of the run, on the calling thread.
  if (FTerminated.load()) {
    SetStatus(kCarrierBrokenOff);
    LogText(kCarrierBrokenOff);
    // Deletion waits for the join, so the worker is no longer writing into the tree. The path is
    // still empty if the run ended before Create set it.
    if (!fRootDir.empty() && DirectoryExists(fRootDir)) DeleteFileOrFolder(ExcludeTrailingPathDelimiter(fRootDir));
  }
  if (result == -1) {
    SetStatus(kCarrierProblems);
    FCloseValue = -1;
  }
  const int close = FCloseValue.load();
  // Zero means that nothing set a closing value, and it is returned as 1. A cancelled or refused
  // run returns -1.
  return close != 0 ? close : 1;
}

int TCarrierCreateRun::Worker() {
  // An exception leaving a thread function would end the program. The three named kinds give -1;
  // any other failure only sets the status and gives 0. The named handlers stand first because the
  // first match is taken.
  try {
    Create();
    return 0;
  } catch (const EAccessDenied& e) {
    LogText(e.what());
  } catch (const EMissingFile& e) {
    LogText(e.what());
  } catch (const ECarrierCreateException& e) {
    LogText(e.what());
  } catch (const std::exception& e) {
    // Nothing escapes the worker: the failure is told like any other.
    LogText(e.what());
    SetStatus(kCarrierProblems);
    return 0;
  } catch (...) {
    LogText("Неизвестная ошибка формирования носителя.");
    SetStatus(kCarrierProblems);
    return 0;
  }
  return -1;
}

void TCarrierCreateRun::Create() {
  TMDLocationCollectProjects collect;
  TMDLocationProjects location;
  fLocationProjects = &location;
  // The pointer refers to a local object, so it is cleared on every way out, exceptions included.
  // This guard is declared after the object and is therefore destroyed before it.
  struct TReset {
    TMDLocationProjects*& Ref;
    ~TReset() { Ref = nullptr; }
  } reset{fLocationProjects};
  // The path is kept in a member because Execute needs it to delete the tree of a cancelled run.
  fRootDir = SanitizePathChars(OutFolder + NowFolderName() + "/");
  location.SetRootDir(fRootDir);
  location.TempDir = TempDir;
  location.Host = &FHost;
  // The layout reads the same flag that Cancel sets, so a stop also reaches it in the middle of a
  // session.
  location.FThread = &FTerminated;
  location.FIncProgress = [this](int) { FObserver.ProgressStep(); };
  TLongPathList longPaths;
  try {
    ReadSessions(collect);
    // Every chosen session dropped out for want of files: no carrier.
    if (collect.Count() == 0) {
      Refuse(kCarrierNoFiles);
      return;
    }
    collect.PrepareFileList(longPaths);
    if (!longPaths.empty()) {
      bool goOn = false;
      // The answer is written on the main thread and read here after the wait. Declining ends the
      // run before any file is placed.
      RunOnMainThread([&] { goOn = FObserver.ConfirmLongPaths(longPaths); });
      if (!goOn) return;
    }
    std::string name;
    // Finds the last non-empty part of the path: "/a/_OutCD/run/" gives "run". Empty parts from
    // double or closing slashes leave the name as it was.
    for (size_t at = 0, next; at < fRootDir.size(); at = next + 1) {
      next = fRootDir.find('/', at);
      if (next == std::string::npos) next = fRootDir.size();
      if (next > at) name = fRootDir.substr(at, next - at);
    }
    fRunName = name;
    LogText(StrFormat("Выбрано формирование носителя информации \"%s\". Тип носителя: \"%s\". СТАРТ", name.c_str(),
                      location.FCarrierName.c_str()));
    // The text is passed as an argument, not as the format, so a percent sign in it is not taken
    // for a placeholder.
    LogText(StrFormat("%s", GetSystemResourcesText(false).c_str()));
    // With five files in all, the maximum is 1 from ReadSessions, 10 for the files and these 2,
    // which makes 13.
    fProgressMax += 2;
    RunOnMainThread([&] { FObserver.ProgressMax(fProgressMax); });
    for (int i = 0; i < collect.Count() && !FTerminated.load(); ++i)
      if (TMDLocationItemProjects* item = collect.GetItemProjects(i)) location.LocateProject(*item, 0);
    // The half-made tree is left as it is; Execute removes it after the join.
    if (FTerminated.load()) return;
    LogText("Формирование служебных файлов. СТАРТ.", true);
    bool serviceFiles = true;
    // The service files have a handler of their own, because their failure has to remove carriers
    // that are already filled.
    try {
      location.PrepareOutputCatalogWithCarrier(OutFolder);
      LogText("Формирование служебных файлов. ФИНИШ.", true);
    } catch (const std::exception& e) {
      LogText(e.what());
      LogText("Формирование служебных файлов. ОШИБКА ПРИ ФОРМИРОВАНИИ.", true);
      serviceFiles = false;
    }
    // A stop at this late point is only logged here; Execute still deletes the tree and replaces
    // the status.
    if (FTerminated.load()) LogText("Формирование служебных файлов. Пользователь прервал операцию.", true);
    if (!serviceFiles) {
      // A carrier without its inventory, hash list or protocols cannot be
      // handed over or checked on receipt: the run did not make one.
      if (DirectoryExists(fRootDir)) DeleteFileOrFolder(ExcludeTrailingPathDelimiter(fRootDir));
      LogText(StrFormat("При создании носителя произошла ошибка, каталог %s удалён", fRootDir.c_str()));
      SetStatus(kCarrierProblems);
      return;
    }
    SetStatus(kCarrierDone);
  } catch (const ECarrierCreateException&) {
    // FocusedNode is the session that ReadSessions started on last, so a conflict found while
    // reading marks the session it belongs to.
    if (FocusedNode) FlagNameConflicts(*FocusedNode);
    if (FocusedNode) throw;
  } catch (const EMissingFile&) {
    // Passing it on keeps it from the general handler below, which would swallow it, and lets
    // Worker answer with -1.
    throw;
  } catch (const EAccessDenied& e) {
    ShowError(e.what());
    throw;
  } catch (const std::exception& e) {
    // Other failures end here and do not reach Worker, which then returns 0.
    LogText(e.what());
    SetStatus(kCarrierProblems);
  }
}

void TCarrierCreateRun::ReadSessions(TMDLocationCollectProjects& Collect) {
  fProgressMax = 1;
  // An unknown media type gives a capacity of -1. The values go through fLocationProjects, so
  // Create must have set that pointer before this call.
  fLocationProjects->fMasterCarrierSize = CarrierCapacity(MediaType);
  fLocationProjects->FCarrierName = CarrierNamePrefix(MediaType);
  FocusedNode = nullptr;
  for (const TChosenSession& s : Sessions) {
    // The pointer leads into Sessions itself, so that list must not change while the run lasts.
    FocusedNode = &s;
    ReadSession(Collect, s);
  }
}

void TCarrierCreateRun::ReadSession(TMDLocationCollectProjects& Collect, const TChosenSession& Session) {
  TMDLocationItemProjects& item = Collect.AddItemProjects();
  item.TempDir = TempDir;
  item.fRootDir = fRootDir;
  if (!Session.HasDataSetNodes) return;
  // Kept to tell at the end whether this session added any files to the progress count.
  const int before = fProgressMax;
  try {
    const std::string folder = IncludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(Session.SnsPath) + Session.SnsName);
    item.SourceProjectPath = folder;
    // Both files are checked before loading, so the message can name the one that is absent.
    for (const char* name : {"Project.xml", "ReestrQuery.xml"})
      if (!FileExists(folder + name))
        throw Exception(StrFormat("В каталоге \"%s\" отсутствует обязательный файл \"%s\".", folder.c_str(), name));
    LoadSession(item);
    TLayoutProject& project = item.Project();
    for (const std::string& ds : Session.UncheckedDataSets) {
      // This name stands for the default link, which is held apart from Links() and would not be
      // found by the search below.
      if (ds == "DEFAULT_DATASETBASE") {
        project.DefaultLink().EnabledLink = false;
        continue;
      }
      // One unchecked data set switches off the whole link that refers to it.
      for (int i = 0; i < project.Links().Count(); ++i)
        if (TMDDSLink* link = project.Links().GetItemLink(i); link && link->GetDSURLbyName(ds, kTypeDatasetBase))
          link->EnabledLink = false;
    }
    // Links are switched off first and removed here. The pointers below are gathered only
    // afterwards, so none can refer to a removed link.
    project.Project().DeleteDisabledOperation();

    std::vector<TMDDSLink*> links;
    for (int i = 0; i < project.Links().Count(); ++i) links.push_back(project.Links().GetItemLink(i));
    // The count is taken before the default link is appended: its files count for progress, but
    // the conflict check leaves it out.
    const size_t operations = links.size();
    if (project.DefaultLink().EnabledLink) links.push_back(&project.DefaultLink());
    for (TMDDSLink* link : links)
      for (int j = 0; link && j < link->CountDS(); ++j)
        if (TMDDatasetURL* ref = link->GetDSURL(j); ref && Qualifies(*link, *ref) && ref->GetDataset())
          fProgressMax += 2 * ref->CollectFilesMaster().Count();

    // Every operation's data set named like an archive beside it: nothing
    // could be laid out without a conflict.
    int broken = 0;
    for (size_t i = 0; i < operations; ++i) {
      TMDDSLink* link = links[i];
      for (int j = 0; link && j < link->CountDS(); ++j)
        if (TMDDatasetURL* ref = link->GetDSURL(j);
            ref && Qualifies(*link, *ref) && ref->CollectFilesMaster().CheckFilesNameMatchesArcName()) {
          ++broken;
          // A link counts once, however many of its data sets conflict, because the total is
          // compared with a number of links.
          break;
        }
    }
    const int nonVirtual = project.Links().CountNonVirtual();
    // With three non-virtual links, three conflicts stop the run and two let it go on. The first
    // condition keeps a session with none from failing on 0 == 0.
    if (nonVirtual > 0 && broken == nonVirtual) throw ECarrierCreateException("Все DS сломаны");
    // No files were counted, so the session leaves the collection. The item must not be used after
    // this, which is why it is the last statement.
    if (fProgressMax == before) item.DeleteSelf();
  } catch (const ECarrierCreateException&) {
    FlagNameConflicts(Session);
    std::string name;
    TLayoutProject& project = item.Project();
    for (int i = 0; i < project.Links().Count(); ++i) {
      TMDDSLink* link = project.Links().GetItemLink(i);
      for (int j = 0; link && j < link->CountDS(); ++j) {
        TMDDatasetURL* ref = link->GetDSURL(j);
        if (!ref || !Qualifies(*link, *ref) || !ref->GetDataset()) continue;
        TMDCollectMasterFiles& files = ref->CollectFilesMaster();
        for (int k = 0; k < files.Count(); ++k) {
          TMDFile* f = files.GetItemFile(k) ? files.GetItemFile(k)->SourceObjFile() : nullptr;
          if (f && !f->ArchFileName().empty() && f->ArchiveNameMatchesDirName()) {
            const std::string arch = f->ArchFileName();
            // The last four characters are cut off as the extension: "data.xml.zip" gives
            // "data.xml", the name shared with the data file. A name of four characters or fewer
            // gives an empty one.
            name = ExtractFileName(arch.size() > 4 ? arch.substr(0, arch.size() - 4) : std::string());
            // This ends the search in one data set only; the outer loops go on, so the message
            // names the conflict of the last data set that has one.
            break;
          }
        }
      }
    }
    const std::string text = StrFormat(
        "Имя файла данных (с расширением)\r\n%s\r\nсовпадают с именами файлов архивов (без расширения), "
        "расположенных в тех же директориях\r\n%s.zip\r\nКонфликт при создании структуры носителя.\r\nСоздание "
        "носителя невозможно.",
        name.c_str(), name.c_str());
    RunOnMainThread([&] { ShowInformation(text, tbOk, "Конфликт с именем файла данных."); });
    LogText(text);
    LogText("Носитель не создан.");
    FCloseValue = -1;
    // Create receives it next and passes it on, and Worker turns it into -1.
    throw;
  }
}

}  // namespace zavek
