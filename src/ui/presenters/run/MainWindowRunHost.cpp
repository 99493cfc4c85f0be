/*
 * Answers the questions of a control run and performs its steps on the project, the application
 * object, the run parameters and a set of window callbacks. The file list, the hash check, the
 * sizes and the clearing of corrupted marks share one walk over the linked files, so they agree on
 * which files belong to the run. A callback that is not set is skipped or replaced by a fixed
 * answer. Template checks leave their messages in the application's error list, which is read by
 * ErrorListText and emptied by ClearErrorList.
 */
#include "ui/presenters/run/MainWindowRunHost.h"

#include <algorithm>

#include "app/ApplicationInit.h"
#include "carriers/MDCarrier.h"
#include "carriers/MDFile.h"
#include "carriers/MasterFileLink.h"
#include "database/DbNames.h"
#include "database/MetaDBInfo.h"
#include "logging/Logger2.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DatasetURL.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "reports/Report.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// What a stopped hash calculation leaves in the file's hash.
constexpr const char* kRunHostHashStopped = "Операция прервана пользователем";

// Only spaces and tabs at the end go, line breaks stay. A hash made of blanks alone becomes empty
// and so counts as not calculated.
std::string RunHostTrimRight(std::string Text) {
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.pop_back();
  return Text;
}

// Visits each linked file once: the enabled links in their order, then the default link, which is
// taken without looking at its EnabledLink. References to a base data set are passed over. Files
// are told apart by pointer, so one file under two references is visited once and its size is not
// added twice.
template <class TVisit>
void RunHostForEachLinkedFile(TMDProject& Project, TVisit Visit) {
  std::vector<TMDDSLink*> links;
  for (int i = 0; i < Project.Links().Count(); ++i)
    if (TMDDSLink* link = Project.Links().GetItemLink(i); link && link->EnabledLink) links.push_back(link);
  links.push_back(&Project.DefaultLink());
  // Searched from the start for each file, so the cost grows with the square of the number of
  // files.
  std::vector<const TMDFile*> seen;
  for (TMDDSLink* link : links)
    for (int i = 0; i < link->ListDatasetURL().Count(); ++i) {
      TMDDatasetURL* ref = link->ListDatasetURL().GetItem(i);
      if (!ref || ref->IsDatasetBase()) continue;
      TMDCollectMasterFiles& files = ref->CollectFilesMaster();
      for (int j = 0; j < files.Count(); ++j) {
        TMDMasterFileLink* fileLink = files.GetItemFile(j);
        TMDFile* file = fileLink ? fileLink->SourceObjFile() : nullptr;
        // A link may have no source file; such a link is skipped, so Visit can rely on a real
        // object.
        if (!file || std::find(seen.begin(), seen.end(), file) != seen.end()) continue;
        seen.push_back(file);
        Visit(*file);
      }
    }
}

}  // namespace

std::vector<TMDFile*> ControlRunLinkedFiles(TMDProject& Project) {
  std::vector<TMDFile*> out;
  RunHostForEachLinkedFile(Project, [&out](TMDFile& f) { out.push_back(&f); });
  return out;
}

// With no linked files the answer is true; HasFilesToControl is the one that tells an empty
// project apart.
bool ControlRunAllHashCalculated(TMDProject& Project) {
  bool all = true;
  RunHostForEachLinkedFile(Project, [&all](TMDFile& f) {
    const std::string hash = RunHostTrimRight(f.HashCalc());
    // A text in the hash field is not proof of a hash: a stopped calculation leaves its message
    // there, and a corrupted file does not count even with a value.
    if (hash.empty() || f.Corrupted() || hash == kRunHostHashStopped) all = false;
  });
  return all;
}

// Plain files and archives are summed apart, and the largest archive is kept as well. Plain files
// of 10 and 20 bytes with archives of 5 and 40 give FilesSize 30, ArchFilesSize 45,
// MaxArchFileSize 40 and TotalFilesSize 75.
TControlRunSizes ControlRunSizes(TMDProject& Project) {
  TControlRunSizes out;
  RunHostForEachLinkedFile(Project, [&out](TMDFile& f) {
    const int64_t size = f.FileSize();
    if (f.UseArchExtrsManager()) {
      out.Sizes.ArchFilesSize += size;
      out.MaxArchFileSize = std::max(out.MaxArchFileSize, size);
    } else {
      out.Sizes.FilesSize += size;
    }
  });
  out.Sizes.TotalFilesSize = out.Sizes.FilesSize + out.Sizes.ArchFilesSize;
  return out;
}

std::string ControlRunUploadText(int64_t AllRows, int64_t ErrorRows, const std::string& ProtocolNameDM) {
  std::string folder = ExtractFileDir(ProtocolNameDM);
  // The casts are needed because %lld expects long long, while int64_t is plain long on some
  // platforms.
  return StrFormat(
      "Из %lld записей информации ПЛ в БД АС Олмера будет загружено %lld записей. Для загрузки выберите сессию "
      "\"%s\" в соответствующем окне АС Олмера.",
      static_cast<long long>(AllRows), static_cast<long long>(ErrorRows), folder.c_str());
}

TMainWindowRunHost::TMainWindowRunHost(TMDApplicationInit& App, TMDProject& Project, const TAppParams& Params,
                                       TWindowSide Side)
    : FApp(App), FProject(Project), FParams(Params), FSide(std::move(Side)) {}

TAppMode TMainWindowRunHost::Mode() { return FParams.AppMode(); }
bool TMainWindowRunHost::Embedding() { return FParams.Embedding; }
bool TMainWindowRunHost::ModeSilent() { return FParams.ModeSilent; }
bool TMainWindowRunHost::ControlSilens() { return FParams.ControlSilens; }
bool TMainWindowRunHost::AlwaysShowSignMsgs() { return FParams.AlwaysShowSignMsgs(); }

bool TMainWindowRunHost::ProgramDirsWritable() { return CheckProgramDirsWritable({"Out", "Temp"}); }

// The path is joined by plain concatenation, so RelativePath has to start without a separator.
bool TMainWindowRunHost::ReferenceFileAccessible(const std::string& RelativePath) {
  return WaitFileAccessible(ProgramFolder() + RelativePath);
}

void TMainWindowRunHost::LockControlFile() { FProject.LockControlFile(); }
void TMainWindowRunHost::UnlockControlFile() { FProject.UnLockControlFile(); }

// The watches belong to the window; without its callback this and WatchersOn do nothing.
void TMainWindowRunHost::WatchersOff() {
  if (FSide.SetWatches) FSide.SetWatches(false);
}

void TMainWindowRunHost::WatchersOn() {
  if (FSide.SetWatches) FSide.SetWatches(true);
}

void TMainWindowRunHost::RefreshSessions() {
  if (FSide.RefreshSessions) FSide.RefreshSessions();
}

// Applies only in the apmZAVEKKO mode, and there only while the master step does not work with a
// carrier.
bool TMainWindowRunHost::CarrierCheckApplies() {
  return Mode() == apmZAVEKKO && !FProject.MasterStep().IsWorkWithCarrier();
}

bool TMainWindowRunHost::AllHashCalculated() { return ControlRunAllHashCalculated(FProject); }

// With metadata present only the comparison of archive names is prepared; without it the
// preparation of the whole run is called instead.
void TMainWindowRunHost::PrepareArchiveNames() {
  if (FProject.MDTambrix().Metadata())
    FProject.PrepareArchiveNameMatchesDirName();
  else
    FProject.PrepareRun(FApp.Run());
}

// This walk differs from the shared one: disabled links are included, the default link is not, and
// a file linked twice gives its archive name twice.
std::vector<std::string> TMainWindowRunHost::ClashingArchives() {
  std::vector<std::string> out;
  for (int i = 0; i < FProject.Links().Count(); ++i) {
    TMDDSLink* link = FProject.Links().GetItemLink(i);
    if (!link) continue;
    for (int u = 0; u < link->ListDatasetURL().Count(); ++u) {
      TMDDatasetURL* ref = link->ListDatasetURL().GetItem(u);
      if (!ref || !ref->GetDataset()) continue;
      TMDCollectMasterFiles& files = ref->CollectFilesMaster();
      for (int j = 0; j < files.Count(); ++j) {
        TMDMasterFileLink* fileLink = files.GetItemFile(j);
        TMDFile* file = fileLink ? fileLink->SourceObjFile() : nullptr;
        if (file && file->ArchiveNameMatchesDirName()) out.push_back(file->ArchFileName());
      }
    }
  }
  return out;
}

// Goes over the session's carriers rather than the project's links, so files that are linked
// nowhere are reported too. A carrier whose own check finds no clash is skipped before its files
// are read.
void TMainWindowRunHost::LogCarrierClashes() {
  TMDCollectCarrier& carriers = FApp.CarrierSession().CollectCarrier();
  for (int c = 0; c < carriers.Count(); ++c) {
    TMDCarrier& carrier = carriers.GetItemCarrier(c);
    if (!carrier.CheckFilesNameMatchesArcName()) continue;
    for (int f = 0; f < carrier.Count(); ++f) {
      TMDFile* file = carrier.GetItemFile(f);
      if (!file || !file->ArchiveNameMatchesDirName()) continue;
      const std::string& arch = file->ArchFileName();
      // Drops the last four characters, so "data.zip" gives "data". The length test comes first
      // because size() - 4 is unsigned and would wrap round for a shorter name.
      const std::string bare = arch.size() > 4 ? arch.substr(0, arch.size() - 4) : std::string();
      Log(StrFormat("Имя файла архива \"%s\"\r\n\t совпадает с именем файла данных \"%s\"", arch.c_str(),
                    bare.c_str()));
    }
  }
}

// A template passes when it exists and its check accepts it. Each failure adds one message to the
// error list: the exception's own text if the check throws, otherwise the line about the absent
// template.
bool TMainWindowRunHost::FormTemplate(const char* Name) {
  const std::string path = ProgramFolder() + "Forms/" + Name;
  bool ok = FileExists(path);
  if (ok) {
    try {
      ok = CheckProtocolTemplateFile(path);
    } catch (const std::exception& e) {
      FApp.ErrorListFromBD().Add(e.what(), "TMDReport");
      // Returning here keeps the second message below from being added for the same template.
      return false;
    }
  }
  if (!ok) FApp.ErrorListFromBD().Add(StrFormat("Отсутствует шаблон протокола %s", Name), "TMDReport");
  return ok;
}

// The second template is looked at only when the first one passes, so a call adds at most one
// message.
bool TMainWindowRunHost::InventoryTemplateED() {
  return FormTemplate("invtempled.dat") && FormTemplate("invtempled_css.dat");
}

bool TMainWindowRunHost::InventoryTemplateExpansion() {
  return FormTemplate("invtemplvnd.dat") && FormTemplate("invtemplvnd_css.dat");
}

bool TMainWindowRunHost::ProtocolTemplatesExist() {
  bool all = true;
  // FormTemplate stands before "&& all" so that it runs for each name even after a failure. With
  // the order turned round, only the first bad template would reach the error list.
  for (const char* name : {"logtempl.dat", "logtemplp1.dat", "logtemplp2.dat", "logtemplp3.dat", "logtemplp4.dat",
                           "logtemplp5.dat", "tabtempl.dat"})
    all = FormTemplate(name) && all;
  return all;
}

std::string TMainWindowRunHost::ErrorListText() { return FApp.ErrorListFromBD().Text(); }
void TMainWindowRunHost::ClearErrorList() { FApp.ErrorListFromBD().Clear(); }

void TMainWindowRunHost::ClearCorruptedMarks() {
  RunHostForEachLinkedFile(FProject, [](TMDFile& f) {
    // Both marks must be set for either to be cleared. A file marked corrupted without the second
    // mark keeps it, and ControlRunAllHashCalculated goes on returning false for it.
    if (f.Corrupted() && f.CorruptedLControl()) {
      f.SetCorrupted(false);
      f.SetCorruptedLControl(false);
    }
  });
}

bool TMainWindowRunHost::HasFilesToControl() { return !ControlRunLinkedFiles(FProject).empty(); }

// Without the callback the space counts as sufficient, and the sizes are then not gathered at all.
bool TMainWindowRunHost::FreeSpaceForControl() {
  return !FSide.FreeSpaceForControl || FSide.FreeSpaceForControl(ControlRunSizes(FProject));
}

void TMainWindowRunHost::CreateSessionFolder() { FApp.Run().Folders().CreateSession(true); }

int TMainWindowRunHost::ControlParams() { return FSide.ControlParams ? FSide.ControlParams() : 1; }

bool TMainWindowRunHost::WritesToDB() {
  TMDOMetadata* md = FProject.MDTambrix().Metadata();
  if (!md) return false;
  return md->Datasets().OutDirectForBD();
}

int TMainWindowRunHost::AppStatus() { return FApp.Status(); }

// The connection parameters are only a detail of the message: if they cannot be read, the
// exception is logged by itself and the failure line still follows, with empty parameters. They go
// through MaskPasswords before they reach the log, and any change here has to keep that order.
void TMainWindowRunHost::LogDBConnectFailure() {
  std::string params;
  if (TMDOMetadata* md = FProject.MDTambrix().Metadata()) {
    try {
      TMetaDBInfo info;
      if (info.LoadFromFile(md->DBWriteInfo().GetFullPathName(true), false, md->RunParams()) && info.MDBDatabase())
        params = info.MDBDatabase()->GetDBConnectParams();
    } catch (const std::exception& e) {
      LogMsg(e.what());
    }
  }
  Log(StrFormat("Ошибка подключения к БД. Подключение к БД по реквизитам: \"%s\" невозможно.",
                MaskPasswords(params).c_str()));
}

// True when no data set has an OutDirect other than odrFileDB; one that differs is enough for
// false. Null entries are ignored, so a project without data sets gives true unless it works as
// KO.
bool TMainWindowRunHost::UploadFlagFromProject() {
  if (FProject.MasterStep().IsWorkAsKO()) return false;
  for (int i = 0; i < FProject.CountDataSet(); ++i)
    if (TMDDatasetBase* d = FProject.GetDataset(i); d && d->OutDirect != odrFileDB) return false;
  return true;
}

// The result is kept in FRunSucceeded because the method itself returns nothing.
void TMainWindowRunHost::Run() { FRunSucceeded = FProject.Run(true, FApp.Run()); }

bool TMainWindowRunHost::WorkAsKO() { return FProject.MasterStep().IsWorkAsKO(); }

void TMainWindowRunHost::ShowControlPage() {
  if (FSide.ShowControlPage) FSide.ShowControlPage();
}

bool TMainWindowRunHost::SubstantialDiscrepancies() { return FProject.GetErrorStatInfo(); }

void TMainWindowRunHost::WorkEnd() {
  if (FSide.WorkEnd) FSide.WorkEnd();
}

// Without metadata the protocol name stays empty and the text is still built from the project's
// row counts.
std::string TMainWindowRunHost::UploadText() {
  std::string protocol;
  if (TMDOMetadata* md = FProject.MDTambrix().Metadata()) protocol = md->SessionParams().ProtocolNameDM;
  return ControlRunUploadText(FProject.StatAllRowCount(), FProject.StatRowErrCount(), protocol);
}

// The upload's result is the database's: a run without a connection has
// none to show.
void TMainWindowRunHost::ShowUploadResult() {
  if (FApp.Run().DBConnection().Connected() && FSide.ShowUploadResult) FSide.ShowUploadResult();
}

void TMainWindowRunHost::ClearUploadInfo() {
  // There may be no global logger, and then there is nothing to clear.
  if (TLogger2* logger = GlobalLogger2()) logger->ClearUploadInfo();
}

void TMainWindowRunHost::Log(const std::string& Text) { LogMsg(Text); }

}  // namespace zavek
