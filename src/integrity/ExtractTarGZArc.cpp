/*
 * Unpacks a list of compressed tars one after another on a worker thread and notes, for each, the
 * source archive and the tar made from it. ExtractTarGZArchive wraps this for a single archive: it
 * either lets the thread run on and free itself, or waits, logs a failure and hands back the tar's
 * path. The input list and the output folder are filled in before Start, and the results are read
 * only after WaitFor, so the lists need no lock.
 */
#include "integrity/ExtractTarGZArc.h"

#include "Common/system/ShellHelpers.h"
#include "integrity/ScanSeams.h"
#include "platform/FileSystem.h"
#include "platform/MessageQueue.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "carriers/CarrierSession.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/SharedHelpers.h"
#include "services/ZavekLog.h"

#include <cstdio>

namespace zavek {

namespace {

// The delimiter is added on both sides so that "/tmp" and "/tmp/" count as the same folder.
bool SameFolder(const std::string& a, const std::string& b) {
  return IncludeTrailingPathDelimiter(ToSlashes(a)) == IncludeTrailingPathDelimiter(ToSlashes(b));
}

}  // namespace

TExtractTarGZArc::~TExtractTarGZArc() {
  // The manager must outlive the worker that uses it.
  Terminate();
  WaitFor();
}

void TExtractTarGZArc::Terminate() {
  TWorkerThread::Terminate();
  FManager.Abort();
}

void TExtractTarGZArc::Execute() {
  TAppParams& params = GetAppParams();
  IScanApplication* app = ScanApplication();
  params.BeginUpdate();
  if (app) app->BeginUpdate();
  // Ends both updates on every way out of Execute: the normal end, the return after a stop and an
  // exception. The failure of Params.EndUpdate is caught because an exception leaving a destructor
  // would end the process.
  struct TUndo {
    TAppParams& Params;
    IScanApplication* App;
    ~TUndo() {
      if (App) App->EndUpdate();
      try {
        Params.EndUpdate();
      } catch (...) {
        LogDroppedFailure("Ошибка в методе TAppParams.EndUpdate() после распаковки архива.");
      }
    }
  } undo{params, app};

  // Every unpacking into the temporary folder gets a folder of its own, so
  // two archives of one name never meet and the scan can keep each tar.
  if (SameFolder(FOutPath, TempDir()))
    FOutPath = IncludeTrailingPathDelimiter(TempDir()) + NewGuidText() + "/";
  const int count = static_cast<int>(fListFiles.size());
  for (int i = 0; i < count; ++i) {
    const std::string& arch = fListFiles[static_cast<size_t>(i)];
    if (app) app->SetProgressCaption(StrFormat("Архив %d из %d", i + 1, count));
    try {
      const std::string made = FManager.ExtractFile(arch, 0, FOutPath);
      if (!made.empty()) {
        const std::string ext = ExtractExtFileExtended(arch);
        const std::string name = ExtractFileName(arch);
        // With "d.tar.gz" and the extension ".tar.gz", 8 - 7 = 1 character remains, so the base is
        // "d" and the tar is recorded as "d.tar".
        const std::string base = name.substr(0, name.size() - ext.size());
        const std::string folder = IncludeTrailingPathDelimiter(ExtractFilePath(made));
        // A stream unpacked without the tar's extension gets it, so that the
        // members are read as those of a tar.
        if (IsExistingFile(folder + base) && !IsExistingFile(folder + base + ".tar"))
          std::rename((folder + base).c_str(), (folder + base + ".tar").c_str());
        fListExtractFiles.emplace_back(arch, folder + base + ".tar");
      }
    } catch (const EExtractAborted&) {
      // A stopped unpacking skips the archive.
    }
    if (Terminated()) {
      // The whole output folder goes, including tars finished earlier in this run.
      DeleteFileOrFolder(FOutPath);
      SetReturnValue(-1);
      return;
    }
  }
  SetReturnValue(0);
}

void ExtractTarGZArchive(const std::string& ArchName, const std::string& OutPath, std::string& Tar, bool Wait) {
  Tar.clear();
  auto* thread = new TExtractTarGZArc();
  thread->ListFiles().push_back(ArchName);
  thread->SetOutPath(OutPath);
  if (!Wait) {
    // Set before Start: once started, the thread may finish and free itself at any moment, so the
    // pointer is not touched after that.
    thread->FreeOnTerminate = true;
    thread->Start();
    return;
  }
  std::unique_ptr<TExtractTarGZArc> owned(thread);
  owned->Start();
  // The main thread keeps serving its queue while it waits, so that work posted to it during the
  // unpacking is not held up until the end.
  TMessageQueue* main = MainThreadQueue();
  if (main && main->IsOwnerThread())
    main->ProcessUntil([&] { return owned->Finished(); });
  owned->WaitFor();
  if (std::exception_ptr failure = owned->FatalException()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      LogMsg(StrFormat("%s\r\nНе удалось распаковать архив %s", e.what(), ArchName.c_str()), true);
    }
  }
  // Only one archive was queued, so the first entry is the only one there can be.
  if (!owned->ListExtractFiles().empty()) Tar = owned->ListExtractFiles().front().DestArc();
}

}  // namespace zavek
