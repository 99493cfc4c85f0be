#include "integrity/AddFileToCarrier.h"

#include <algorithm>

#include "integrity/ScanSeams.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "carriers/CarrierSession.h"
#include "carriers/MDCarrier.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/SharedHelpers.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// The questions of a scan are the user's: they are shown on the main thread
// while the worker waits for the answer.
int AskOnMain(const std::function<int()>& show) {
  int answer = mrNone;
  RunOnMainThread([&] { answer = show(); });
  return answer;
}

bool IsCompressedTar(TArcExtType type) {
  return type == aeTarGZ || type == aeTarXZ || type == aeTgz || type == aeTxz;
}

// The files below the folder; a link counts when it leads to a file, and no
// link to a folder is entered.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  WalkFolder(folder, true, [&](const std::string& path, bool isFolder) {
    if (!isFolder && FileKindOf(path, true) == TFileKind::File) files.push_back(path);
  });
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

TAddFileToCarrier::TAddFileToCarrier(const std::string& aFileName)
    : fFileName(aFileName), fContainingFolder(aFileName.empty() ? std::string() : ExtractFilePath(aFileName)) {}

void TAddFileToCarrier::Execute() {
  fNewCarrier = nullptr;
  FPreviosAdd = FRemoved = 0;
  FAnswer = TAnswer::None;
  FExisted = false;
  FArchGUID.clear();
  const std::string folder = IncludeTrailingPathDelimiter(fContainingFolder);
  LogMsg(StrFormat("Выбран каталог с файлами для контроля: \"%s\"", folder.c_str()));
  FileList = FilesBelow(fContainingFolder);
  if (FileList.empty() || Terminated() || !fCollectCarriers) return;

  if (IScanApplication* app = ScanApplication()) {
    app->BeginUpdate();
    app->BeginProgress(static_cast<int32_t>(FileList.size()), "Добавление файлов...", this);
  }
  if (FOnBusy) FOnBusy(true);
  bool walked = false;
  try {
    if (TMDCarrier* carrier = fCollectCarriers->ExistCarrierEx(fContainingFolder)) {
      fNewCarrier = carrier;
      FExisted = true;
      // Adding a parent folder widens the carrier that lies below it.
      if (fContainingFolder.size() < carrier->OutDirectoryCDInf().size()) {
        carrier->SetOutDirectoryCDInf(fContainingFolder);
        carrier->SetRootDir(fContainingFolder);
      }
    } else {
      fNewCarrier = &fCollectCarriers->AddCarrier("", "", fContainingFolder, true, fIncludeArchContent, "", this);
    }
    if (!Terminated()) {
      walked = true;
      ScanFiles(*fNewCarrier);
      if (!Terminated()) {
        CheckMissingFiles();
        TellOutcome();
      }
    }
  } catch (...) {
    Finish(walked);
    throw;
  }
  Finish(true);
}

void TAddFileToCarrier::ScanFiles(TMDCarrier& Carrier) {
  IScanApplication* app = ScanApplication();
  for (size_t i = FileList.size(); i-- > 0;) {
    const std::string name = FileList[i];
    if (CheckOnArchive(name)) {
      if (fIncludeArchContent) {
        AddArchiveContents(name);
      } else {
        // The members an earlier scan took from it go; the archive is one file now.
        FRemoved += Carrier.DeleteFileIncludedArchive(name);
        AddPlainFile(name);
      }
      FileList.erase(FileList.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (Carrier.CheckEixstFileName(name, "", "").empty()) {
      ++FPreviosAdd;
    } else {
      AddPlainFile(name);
      FileList.erase(FileList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (app) app->IncProgress(0);
    if (Terminated()) {
      RemoveAdded();
      return;
    }
  }
}

void TAddFileToCarrier::RemoveAdded() {
  for (auto it = fAddNewList.rbegin(); it != fAddNewList.rend(); ++it) (*it)->DeleteSelf();
  fAddNewList.clear();
}

void TAddFileToCarrier::AddPlainFile(const std::string& Name) {
  if (TMDFile* file = fNewCarrier->AddFile(Name, "", "", true, 0, fNewCarrier->OutDirectoryCDInf(), "", false))
    fAddNewList.push_back(file);
}

void TAddFileToCarrier::AddArchiveContents(const std::string& Arch) {
  const TArcExtType type = CheckExtType(Arch);
  if (IsCompressedTar(type))
    AddCompressedTar(Arch, type);
  else
    AddMembers(Arch, type);
}

void TAddFileToCarrier::AddCompressedTar(const std::string& Arch, TArcExtType Type) {
  TMDCarrier& carrier = *fNewCarrier;
  if (FAnswer == TAnswer::None) {
    const char* ext = ArchExtension(Type);
    const std::string text = StrFormat(
        "В выбранном каталоге найдены архивные файлы формата %s. Для дальнейшей работы файлы из архивов должны "
        "быть извлечены во временную директорию. Выполнить извлечение файлов?",
        ext);
    const std::string title = StrFormat("Найдены архивы формата %s.", ext);
    FAnswer = AskOnMain([&] { return ShowInformation(text, tbYes | tbNo, title); }) == mrYes ? TAnswer::Yes
                                                                                            : TAnswer::No;
  }
  if (FAnswer == TAnswer::No) {
    if (!carrier.GetFilesInArch(Arch).empty()) FRemoved += carrier.DeleteFileIncludedArchive(Arch);
    AddPlainFile(Arch);
    return;
  }
  if (TMDFile* plain = carrier.GetFileByFullName(Arch)) {
    plain->DeleteSelf();
    ++FRemoved;
  }
  // The members are listed from the archive's stream: nothing is unpacked
  // now, and each member is later read alone from the archive when it is
  // needed, within the room the program keeps free on the disk.
  AddMembers(Arch, Type);
}

void TAddFileToCarrier::AddMembers(const std::string& Arch, TArcExtType Type) {
  TMDCarrier& carrier = *fNewCarrier;
  const bool compressedTar = IsCompressedTar(Type);
  try {
    std::unique_ptr<TArcEntryList> members = FArchives.ListMembers(Arch);
    if (!members) return;
    if (TMDFile* plain = carrier.GetFileByFullName(Arch)) {
      plain->DeleteSelf();
      ++FRemoved;
    }
    for (size_t i = members->size(); i-- > 0;) {
      TArcEntry& m = (*members)[i];
      // A one-stream xz stores no name: the member is the archive's own name
      // without its extension.
      if (Type == aeXZ && m.Name.empty()) {
        const std::string name = ExtractFileName(Arch);
        m.Name = name.substr(0, name.rfind('.'));
      }
      if (carrier.CheckEixstFileName(m.Name, Arch, ExtractFilePath(m.Name)).empty()) {
        members->erase(members->begin() + static_cast<std::ptrdiff_t>(i));
        ++FPreviosAdd;
      }
    }
    FArchGUID = NewGuidText();
    for (const TArcEntry& m : *members) {
      if (m.Attr & kArcEntryDirectory) continue;
      TMDFile* file = carrier.AddFile(m.Name, Arch, ExtractFilePath(m.Name), true, m.Size,
                                      carrier.OutDirectoryCDInf(), FArchGUID, false);
      if (!file) continue;
      if (compressedTar) {
        // Unpacked from no tar: the member is read from the archive itself.
        file->SetArcIsTarGZ(true);
        file->SetSourceArchFileName(Arch);
      }
      fAddNewList.push_back(file);
    }
  } catch (const std::exception& e) {
    // The carrier shows a damaged archive as a file of its own; a compressed
    // tar that cannot be read adds nothing.
    if (!compressedTar)
      if (TMDFile* file = carrier.AddFile(kDamagedArchiveFile, Arch, ExtractFilePath(Arch), true, 0,
                                          carrier.OutDirectoryCDInf(), FArchGUID, true))
        fAddNewList.push_back(file);
    LogMsg(StrFormat("%s\r\nНе удалось распаковать архив %s", e.what(), Arch.c_str()), true);
  }
}

void TAddFileToCarrier::CheckMissingFiles() {
  TMDCarrier& carrier = *fNewCarrier;
  int found = 0;
  if (carrier.Count() > 0) {
    TWaitShown wait(FWait, "Проверка наличия файлов...");
    carrier.UpdateCountLink();
    found = carrier.CheckExistsFilesByCarrier(true);
  }
  if (found >= carrier.Count() && FRemoved == 0) return;
  const std::string text = StrFormat(
      "Выбранный каталог был добавлен ранее.\r\nОбнаружены файлы, присутствующие в списке для контроля, но "
      "отсутствующие в каталоге. Будет исключено (привязанные файлы будут отвязаны) %d файлов.",
      carrier.Count() - found + FRemoved);
  AskOnMain([&] { return ShowConfirmation(text, tbOk); });
  for (int i = carrier.Count(); i-- > 0;)
    if (TMDFile* file = carrier.GetItemFile(i); file && file->IsFileNotFound()) {
      std::erase(fAddNewList, file);
      file->DeleteSelf();
    }
}

void TAddFileToCarrier::TellOutcome() {
  const bool show = FShowSignMsgs && !Terminated();
  if (fAddNewList.empty()) {
    if (FPreviosAdd != 0 && show)
      AskOnMain([] {
        return ShowConfirmation(
            "Выбранный каталог был добавлен ранее. Файлы, отсутствующие в списке для контроля, не обнаружены.", tbOk);
      });
    return;
  }
  if (!FExisted || !show) return;
  const std::string text = StrFormat(
      "Выбранный каталог был добавлен ранее.\r\nОбнаружены файлы, отсутствующие в списке для контроля. Будет "
      "добавлено %d файлов\r\n",
      static_cast<int>(fAddNewList.size()));
  if (AskOnMain([&] { return ShowConfirmation(text, tbYes | tbNo); }) != mrYes) RemoveAdded();
}

void TAddFileToCarrier::Finish(bool Logged) {
  const std::string folder = IncludeTrailingPathDelimiter(fContainingFolder);
  if (Logged)
    LogMsg(Terminated() ? StrFormat("Каталог \"%s\" с файлами для контроля не был добавлен", folder.c_str())
                        : StrFormat("Добавлен каталог с файлами для контроля: \"%s\"", folder.c_str()));
  IScanApplication* app = ScanApplication();
  if (app) {
    app->EndProgress();
    app->EndUpdate();
  }
  try {
    if (FOnBusy) FOnBusy(false);
  } catch (...) {
    LogDroppedFailure("Ошибка в методе TAppParams.EndUpdate() после добавления файлов.");
  }
  if (fNewCarrier && fNewCarrier->Count() == 0) {
    fNewCarrier->DeleteSelf();
    fNewCarrier = nullptr;
  }
  fAddNewList.clear();
  FileList.clear();
  if (app) app->ResetScrollBars();
}

}  // namespace zavek
