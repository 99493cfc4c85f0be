/*
 * Turns dropped paths into carrier files by working through a stack of paths. Add pops a path: a
 * folder is replaced by the files found below it, an archive goes to AddArchive, and a plain file
 * goes into the carrier of its folder. FAdded records what this drop created and FCurrent the
 * carrier last used; Undo relies on both, so whatever adds a file must also record it in FAdded.
 */
#include "ui/presenters/mainwindow/LinkingDrop.h"

#include <algorithm>

#include "archive/ArchiveManager.h"
#include "carriers/MDCarrier.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "services/FileRoutines.h"

namespace zavek {

namespace {
// A compressed tar is read member by member from its stream.
bool DroppedArchiveIsCompressedTar(TArcExtType type) {
  return type == aeTarGZ || type == aeTarXZ || type == aeTgz || type == aeTxz;
}
}  // namespace

// The trailing delimiter is added before both the lookup and the creation, so "/in/a" and "/in/a/"
// reach the same carrier instead of making two.
TMDCarrier& TLinkingDropAdder::CarrierOfFolder(const std::string& Folder) {
  const std::string folder = IncludeTrailingPathDelimiter(Folder);
  if (TMDCarrier* known = FCarriers.ExistCarrier(folder)) return *known;
  return FCarriers.AddCarrier("", "", folder, false, true, "*.*", nullptr);
}

// A null member list adds nothing. If an exception comes midway, the members added so far stay and
// the placeholder file joins them.
void TLinkingDropAdder::AddArchive(TMDCarrier& Carrier, const std::string& Arch) {
  TArchiveManager archives;
  try {
    std::unique_ptr<TArcEntryList> members = archives.ListMembers(Arch);
    if (!members) return;
    const TArcExtType type = CheckExtType(Arch);
    const bool compressedTar = DroppedArchiveIsCompressedTar(type);
    for (const TArcEntry& m : *members) {
      if (m.Attr & kArcEntryDirectory) continue;
      // The full name combines archive, inner folder and member name, so equal names in different
      // inner folders are both kept while a second drop of the archive adds nothing.
      if (Carrier.GetFileByFullName(GetFullFileName(Arch, ExtractFilePath(m.Name), ExtractFileName(m.Name))))
        continue;
      TMDFile* file =
          Carrier.AddFile(m.Name, Arch, ExtractFilePath(m.Name), true, m.Size, Carrier.OutDirectoryCDInf(), "", false);
      if (!file) continue;
      if (compressedTar) {
        file->SetArcIsTarGZ(true);
        file->SetSourceArchFileName(Arch);
      }
      FAdded.push_back(file);
    }
  } catch (const std::exception& e) {
    // An archive that cannot be read shows as a damaged file of its own.
    if (TMDFile* file =
            Carrier.AddFile(kNoNameFromArch, Arch, ExtractFilePath(Arch), true, 0, Carrier.OutDirectoryCDInf(), "", true))
      FAdded.push_back(file);
    if (FHooks.Log) FHooks.Log(StrFormat("%s\r\nНе удалось распаковать архив %s", e.what(), Arch.c_str()));
  }
}

int TLinkingDropAdder::Add(std::vector<std::string> Paths) {
  // Results of an earlier drop are forgotten here, so Undo can only take back files of the current
  // one.
  FAdded.clear();
  FMissing.clear();
  FCurrent = nullptr;
  if (FHooks.BeginProgress) FHooks.BeginProgress(static_cast<int>(Paths.size()), kAddingFiles);
  while (!Paths.empty()) {
    const std::string path = Paths.back();
    Paths.pop_back();
    if (DirectoryExists(path)) {
      // The folder's own files are taken first, the subfolders' after them:
      // each subfolder becomes its own carrier when its first file comes.
      std::vector<std::string> below;
      WalkFolder(path, true, [&](const std::string& p, bool isFolder) {
        if (!isFolder) below.push_back(p);
      });
      // Paths are popped from the back, so the files go in reversed: a, b, c are stored as c, b, a
      // and come out as a, b, c.
      Paths.insert(Paths.end(), below.rbegin(), below.rend());
      // The maximum starts anew from what is left on the stack, since the folder has just been
      // replaced by its files.
      if (FHooks.BeginProgress) FHooks.BeginProgress(static_cast<int>(Paths.size()), kAddingFiles);
      // The folder gets its carrier even when no file lies directly in it.
      FCurrent = &CarrierOfFolder(path);
      continue;
    }
    if (FHooks.StepProgress) FHooks.StepProgress();
    if (FHooks.Stopped && FHooks.Stopped()) {
      Undo();
      return 0;
    }
    if (!FileExists(path)) {
      FMissing.push_back(path);
      continue;
    }
    FCurrent = &CarrierOfFolder(ExtractFilePath(path));
    if (CheckOnArchive(path)) {
      AddArchive(*FCurrent, path);
      continue;
    }
    if (FCurrent->GetFileByFullName(path)) continue;
    int64_t size = 0;
    try {
      size = FileSizeByName(path);
    } catch (const std::exception&) {
      FMissing.push_back(path);
      continue;
    }
    if (TMDFile* file = FCurrent->AddFile(path, "", "", true, size, FCurrent->OutDirectoryCDInf(), "", false))
      FAdded.push_back(file);
  }
  if (FCurrent) FCurrent->UpdateCountLink();
  return static_cast<int>(FAdded.size());
}

void TLinkingDropAdder::Undo() {
  std::vector<TMDCarrier*> touched;
  // The carrier is read before DeleteSelf, while the file can still be asked for it.
  for (auto it = FAdded.rbegin(); it != FAdded.rend(); ++it) {
    TMDCarrier* carrier = (*it)->Carrier();
    if (carrier && std::find(touched.begin(), touched.end(), carrier) == touched.end()) touched.push_back(carrier);
    (*it)->DeleteSelf();
  }
  FAdded.clear();
  // FCurrent may have been created without receiving a file, so no entry of FAdded would lead to
  // it.
  if (FCurrent && std::find(touched.begin(), touched.end(), FCurrent) == touched.end()) touched.push_back(FCurrent);
  // A carrier the drop emptied goes with it.
  for (TMDCarrier* carrier : touched)
    if (carrier->Count() == 0)
      if (const int at = FCarriers.IndexOf(carrier); at >= 0) FCarriers.Delete(at);
}

}  // namespace zavek
