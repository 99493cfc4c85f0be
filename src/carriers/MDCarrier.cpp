/*
 * Keeps the files of a carrier with lookups by identifier and by full name, and the collection
 * that holds the carriers. Existing files enter through AddFile or CopyCarrier, which fill both
 * lookups, the content size and the count of unlinked files under FAddFileCritSect, and then hook
 * the file's handlers. Through these handlers a change of selection or link state comes back to
 * the carrier and, for selections, goes on to the collection. Deleting a file takes it out of the
 * lookups, the selection and the project's master links.
 */
#include "carriers/MDCarrier.h"

#include <algorithm>

#include "Common/system/Base64FileList.h"
#include "Common/Sy/SyTreeNode.h"
#include "platform/LocaleCompare.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/Guid.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"
#include "carriers/ArchExtrsManager.h"
#include "carriers/CarrierSession.h"
#include "carriers/CarrierText.h"
#include "carriers/MasterFileLink.h"

namespace zavek {

// fRootDir is not among these properties; RootFolder falls back on fOutDirectoryCDInf while it is
// empty.
struct TMDCarrierAccess {
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&TMDCarrier::fCollectFilesAddAsNotExist>("CollectFilesAddAsNotExist"),
      SyProp<&TMDCarrier::fName>("Name"),
      SyProp<&TMDCarrier::fOutDirectoryCDInf>("OutDirectoryCDInf"),
      SyProp<&TMDCarrier::fDocumentDate>("DocumentDate"),
      SyProp<&TMDCarrier::fExpanded>("Expanded"),
      SyProp<&TMDCarrier::FArchiveNameMatchesDirName>("ArchiveNameMatchesDirName"),
  };
};

constinit const TSyClassInfo TMDCollectFilesAddAsNotExist::ClassInfo =
    SyClassInfo<TMDCollectFilesAddAsNotExist, TMDObj>("TMDCollectFilesAddAsNotExist");
constinit const TSyClassInfo TMDCarrier::ClassInfo =
    SyClassInfo<TMDCarrier, TMDObj>("TMDCarrier", TMDCarrierAccess::kProps);
constinit const TSyClassInfo TMDCollectCarrier::ClassInfo = SyClassInfo<TMDCollectCarrier, TMDObj>("TMDCollectCarrier");

// ---- TMDCollectFilesAddAsNotExist --------------------------------------------------

TMDFileNotExist& TMDCollectFilesAddAsNotExist::AddFileNotExist() { return AddNew<TMDFileNotExist>(); }

TMDFileNotExist* TMDCollectFilesAddAsNotExist::GetFileNotExist(int Index) const {
  return dynamic_cast<TMDFileNotExist*>(Items(Index));
}

// ---- TMDCarrier ------------------------------------------------------------------

TMDCarrier::TMDCarrier() : fCollectFilesAddAsNotExist(std::make_unique<TMDCollectFilesAddAsNotExist>()) { Reset(); }

TMDCarrier::~TMDCarrier() {
  // The files go with the collection; their handlers must not reach back.
  for (int i = 0; i < Count(); ++i)
    if (TMDFile* f = GetItemFile(i)) f->OnSelected = f->OnIsLink = nullptr;
}

// Clears the descriptive fields and the size; the files, both lookups and fNoLinkCount stay as
// they are.
void TMDCarrier::Reset() {
  fName.clear();
  BigSize = false;
  fOutDirectoryCDInf.clear();
  fDocumentDate.clear();
  std::lock_guard lock(FAddFileCritSect);
  fContentSize = 0;
}

int64_t TMDCarrier::ContentSize() const {
  std::lock_guard lock(FAddFileCritSect);
  return fContentSize;
}

bool TMDCarrier::HasDocs(TDocKind Kind) const {
  return fDocLists[Kind] && fDocLists[Kind]->GetDocs().Count() > 0;
}

TMDCollectCarrier* TMDCarrier::MyParent() {
  // The parent is kept once found. A carrier that stands in no collection yet gets nullptr and
  // asks again on the next call.
  if (!fMyParent) fMyParent = dynamic_cast<TMDCollectCarrier*>(ParMDObj());
  return fMyParent;
}

// Gives fRootDir when it is set, else the output folder. ChangeDirectory replaces only the latter,
// so the two may differ afterwards.
std::string TMDCarrier::RootFolder() const {
  return !fRootDir.empty() && fRootDir != fOutDirectoryCDInf ? fRootDir : fOutDirectoryCDInf;
}

// The root folder in the full name gives way to the carrier's Id and "|": with Id "7" and root
// "/cd/", the name "/cd/a/b.txt" becomes "7|a/b.txt". The match is case-sensitive, and with an
// empty root the full name itself is the identifier.
std::string TMDCarrier::FileNameToID(const std::string& sArchFileName, const std::string& sPathInArch,
                                     const std::string& sFileName) const {
  const std::string full = zavek::GetFullFileName(sArchFileName, sPathInArch, sFileName);
  return ReplaceAllText(full, ToSlashes(RootFolder()), Id() + "|");
}

bool TMDCarrier::HasName(const std::string& FullName) const {
  // The binary search needs the order InsertName keeps. CompareFileNames gives 0 for identical
  // names only, so looking at the one position found is enough.
  auto at = std::lower_bound(fFileName.begin(), fFileName.end(), FullName,
                             [](const TNameEntry& e, const std::string& k) { return CompareFileNames(e.FullName, k) < 0; });
  return at != fFileName.end() && at->FullName == FullName;
}

void TMDCarrier::InsertName(const std::string& FullName, TMDFile& File) {
  // An equal name goes behind those already there; the list may hold a name more than once.
  auto at = std::upper_bound(fFileName.begin(), fFileName.end(), FullName,
                             [](const std::string& k, const TNameEntry& e) { return CompareFileNames(k, e.FullName) < 0; });
  fFileName.insert(at, {FullName, &File});
}

// Callers hold FAddFileCritSect and have set the file's Id. An Id already present keeps its first
// file, while the name list takes the new entry too.
void TMDCarrier::EnterLookups(TMDFile& File, const std::string& FullName) {
  fDict.emplace(File.Id(), &File);
  InsertName(FullName, File);
}

// The handlers capture this carrier, so they must not be called once it is gone.
void TMDCarrier::HookFile(TMDFile& File) {
  File.OnSelected = [this](TMDFile& f) { FileSelectedChanged(f); };
  File.OnIsLink = [this](TMDFile& f) { FileLinkChanged(f); };
}

// Called after FAddFileCritSect is released: RunOnMainThread may wait for the main thread, which
// could itself be waiting for that lock.
void TMDCarrier::RaiseAddFile(TMDFile& File) {
  if (OnAddFile) RunOnMainThread([&] { OnAddFile(*this, File); });
}

// Gives nullptr when the carrier already holds the identifier. A missing file goes to its own
// collection instead, without an entry in the lookups, the content size or the unlinked count.
TMDFile* TMDCarrier::AddFile(const std::string& sFileName, const std::string& sArchFileName,
                             const std::string& sPathInArch, bool IsFileExists, int64_t FileSize,
                             const std::string& RootDir, const std::string& ArchGUID, bool aIsNoNameFromArch) {
  TMDFile* file = nullptr;
  if (!IsFileExists) {
    // Scan threads add files at the same time: the missing files share the lock.
    std::lock_guard lock(FAddFileCritSect);
    TMDFileNotExist& missing = fCollectFilesAddAsNotExist->AddFileNotExist();
    missing.SetFullName(sFileName);
    missing.SetMDCaption(sFileName);
    file = &missing;
  } else {
    std::lock_guard lock(FAddFileCritSect);
    // "$" in place of a path marks a file already unpacked: sFileName is then used as a plain
    // file's name, and the archive plays no part in the identifier.
    const bool extracted = sPathInArch == "$";
    const std::string id = extracted ? FileNameToID("", "", sFileName) : FileNameToID(sArchFileName, sPathInArch, sFileName);
    // Checked under the same lock as the insertion, so two threads cannot both add one identifier.
    if (fDict.count(id)) return nullptr;
    auto owned = std::make_unique<TMDFile>();
    file = owned.get();
    Add(std::move(owned));
    file->SetId(id);
    file->SetExtractedFromArch(extracted);
    file->SetName(ExtractFileName(sFileName));
    file->SetFullName(sFileName);
    if (!extracted) file->SetArchFileName(sArchFileName);
    bool noAccess = false;
    try {
      noAccess = file->CheckAcessFile();
    } catch (const std::exception&) {
      // A failing check counts the file as accessible.
    }
    file->SetIsNoAcessFile(noAccess);
    file->SetCorrupted(aIsNoNameFromArch || noAccess);
    file->SetArchIsNoValid(aIsNoNameFromArch);
    file->SetIsNoNameFromArch(aIsNoNameFromArch);
    if (!RootDir.empty()) file->SetRootDir(IncludeTrailingPathDelimiter(RootDir));
    const std::string fullName = extracted ? sFileName : zavek::GetFullFileName(sArchFileName, sPathInArch, sFileName);
    EnterLookups(*file, fullName);
    TMDFile::ReadInfo(sFileName, file->FileInfo());
    // Decides where the size comes from: a member still in its archive takes the size passed in,
    // while a file on disk takes the one just read by ReadInfo.
    if (!file->ArchFileName().empty()) {
      file->SetPathInArch(sPathInArch);
      file->SetArchGUID(ArchGUID);
      file->SetUseArchExtrsManager(true);
      file->SetFileSize(FileSize);
      TMDFile::ReadInfo(sArchFileName, file->ArchFileInfo());
    } else {
      file->SetPath(ExtractFilePath(sFileName));
      file->SetFileSize(file->FileInfo().Size);
      if (extracted) {
        file->SetUseArchExtrsManager(false);
        file->SetArchGUID(ArchGUID);
        TMDFile::ReadInfo(sArchFileName, file->ArchFileInfo());
      }
    }
    file->MarkFileInfoRead();
    file->StorePathsWithArch();
    // Set last for an unpacked file. With the archive name in place earlier, the test above would
    // treat it as a member still packed, and StorePathsWithArch would run with that name set.
    if (extracted) file->SetArchFileName(sArchFileName);
    fContentSize += file->FileSize();
    ++fNoLinkCount;
  }
  HookFile(*file);
  RaiseAddFile(*file);
  return file;
}

// Makes a carrier file from a layout description; nullptr gives nullptr. Unlike the other overload
// it does not look for an existing identifier first.
TMDFile* TMDCarrier::AddFile(TMDFileForCrasher* Source) {
  if (!Source) return nullptr;
  TMDFile* file = nullptr;
  {
    std::lock_guard lock(FAddFileCritSect);
    auto owned = std::make_unique<TMDFile>();
    file = owned.get();
    // The published state of the layout's description, through a tree.
    TSyRef<TSyTreeNode> node = TSyTreeNode::Create("TMDFile");
    Source->SaveToTree(*node);
    file->LoadFromTree(*node);
    node->Clear();
    const std::string full = Source->FullName();
    // These values replace what came through the tree, so the identifier, name and path follow the
    // description's current full name. The Id must be set before EnterLookups uses it as the key.
    file->SetId(ReplaceAllText(full, ToSlashes(fOutDirectoryCDInf), Id() + "|"));
    file->SetName(ExtractFileName(full));
    file->SetPath(ExtractFilePath(full));
    file->SetFileSize(Source->FileSize());
    Add(std::move(owned));
    EnterLookups(*file, file->FullName());
    // The layout's hash becomes the entry value, while the calculated one is emptied and left
    // unconfirmed, so no earlier check result comes along with the copy.
    file->SetHashCalc("");
    file->SetConfirmHash(false);
    file->SetHashEntry(Source->fHashSumm);
    file->SetUseArchExtrsManager(false);
    fContentSize += file->FileSize();
    ++fNoLinkCount;
  }
  HookFile(*file);
  LogText(StrFormat("Загружен файл: \"%s\". Размер файла: %lld байт", file->FullName().c_str(),
                    static_cast<long long>(file->FileSize())));
  RaiseAddFile(*file);
  return file;
}

// Puts a laid-out file on the carrier and enters it in the inventory that fits its data set's
// kind. Raises when either argument is null.
TMDFile* TMDCarrier::InitFileForCrasher(TMDFileForCrasher* ItemFile, ICarrierProject* TargetMDProject) {
  if (!ItemFile || !TargetMDProject)
    throw Exception(
        "Почему-то не определены объекты при InitFileForCrasher(ItemFile: TMDFileForCrasher; TargetMDProject: "
        "TMDProject)");
  // Must come before AddFile, which derives the identifier, name and path from the full name.
  ItemFile->SetFullName(ItemFile->FileInfo().Path + ItemFile->FileInfo().Name);
  TMDFile* file = AddFile(ItemFile);
  if (!file) return nullptr;
  ItemFile->FMDFile = file;
  std::optional<TCarrierDataSet> ds;
  TDocKind kind = dkED;
  // fDSKOId is read in two ways: as an identifier for tdESD and tdEVI, and as a metadata name for
  // the other kinds.
  switch (ItemFile->fDSInfoType) {
    case tdESD: ds = TargetMDProject->ExternalDataSet(ItemFile->fDSKOId); kind = dkESD; break;
    case tdEVI: ds = TargetMDProject->ExternalDataSet(ItemFile->fDSKOId); kind = dkEVI; break;
    default: ds = TargetMDProject->DataSetByMDName(ItemFile->fDSKOId); break;
  }
  EDocList* list = fDocLists[kind].get();
  // Without a data set or an inventory of that kind the file still stays on the carrier; it just
  // gets no row.
  if (!ds || !list) return file;
  // Documents are named by the data set's MDName, so they are looked up by it
  // too: a look-up by the data set's identifier would open a new document for
  // every further file of the set.
  EDoc* doc = list->GetDocs().GetItemById(ds->MDName);
  if (!doc) {
    doc = &list->GetDocs().AddDoc(ds->Caption, ds->Position);
    doc->SetId(ds->MDName);
    doc->SetTitle(ds->Caption);
  }
  ListDSforCArrier.emplace(ds->MDName, this);
  list->SetCarrierMode(true);
  const TFileInfoMain& arch = ItemFile->ArchFileInfo();
  // The row takes its file name from the archive, and the file's own name goes into the
  // description.
  doc->Files().AddFileEDocFile(arch.Name, ItemFile->CheckDateInterval(), arch.AssociatedFile,
                               ItemFile->fAtributVersPo, ", " + ItemFile->Encoding(), ItemFile->FileInfo().Name,
                               ItemFile->fHashSumm, ItemFile->fArchHashSumm, ItemFile->ListPos());
  return file;
}

// Gives the identifier a new file would get, or "" when the name is already taken on some carrier
// of the collection or the identifier on this one. A name found through the collection is also
// noted there as a duplicate.
std::string TMDCarrier::CheckEixstFileName(const std::string& sFileName, const std::string& sArchFileName,
                                           const std::string& sPathInArch) {
  const std::string full = zavek::GetFullFileName(sArchFileName, sPathInArch, sFileName);
  if (TMDCollectCarrier* owner = MyParent()) {
    if (TMDCarrier* holder = owner->CarrierWithName(full)) {
      owner->AddDublicate(full, holder);
      return {};
    }
  }
  const std::string id = FileNameToID(sArchFileName, sPathInArch, sFileName);
  // Taken only after the collection's search, which locks the carriers one by one, this one
  // included. The answer reserves nothing: AddFile tests the identifier again.
  std::lock_guard lock(FAddFileCritSect);
  return fDict.count(id) ? std::string() : id;
}

// Removes the traces of the file but does not free it; the object must still be alive here.
void TMDCarrier::DeleteFile(TMDFile& MDFile) {
  {
    std::lock_guard lock(FAddFileCritSect);
    auto at = fDict.find(MDFile.Id());
    // The pointer is compared as well, because the identifier may stand for another file that was
    // entered first.
    if (at != fDict.end() && at->second == &MDFile) fDict.erase(at);
    std::erase_if(fFileName, [&](const TNameEntry& e) { return e.File == &MDFile; });
  }
  // With the handler still hooked, deselecting lets the collection drop its pointer to the file.
  MDFile.SetSelected(false);
  UnlinkFromProject(MDFile);
  if (OnDeleteFile) OnDeleteFile(*this, MDFile);
}

// Routes the removal of a child through DeleteFile while the file still exists.
void TMDCarrier::BeforeDeleteChild(TMDObj& Child) {
  if (auto* file = dynamic_cast<TMDFile*>(&Child)) DeleteFile(*file);
}

void TMDCarrier::UnlinkFromProject(TMDFile& File) {
  ICarrierApplication* app = CarrierApplication();
  ICarrierProject* project = app ? app->CurrentProject() : nullptr;
  if (!project) return;
  for (TMDCollectMasterFiles* masters : project->MasterFileCollections()) {
    // Walks from the end and stops after one deletion, so at most one link to the file is removed
    // from each collection.
    for (int i = masters->Count() - 1; i >= 0; --i) {
      TMDMasterFileLink* link = masters->GetItemFile(i);
      if (link && link->SourceObjFile() == &File) {
        masters->DeleteFileLink(link);
        break;
      }
    }
  }
}

// A tar.gz member is also found by the name of its source archive, not just by its direct archive
// name.
std::vector<TMDFile*> TMDCarrier::GetFilesInArch(const std::string& sArchFileName) const {
  std::vector<TMDFile*> out;
  for (int i = 0; i < Count(); ++i)
    if (TMDFile* f = GetItemFile(i))
      if (f->ArchFileName() == sArchFileName || (f->ArcIsTarGZ() && f->SourceArchFileName() == sArchFileName))
        out.push_back(f);
  return out;
}

int TMDCarrier::DeleteFileIncludedArchive(const std::string& sArchFileName) {
  // The list is made first because DeleteSelf changes the collection being searched. The number
  // returned is that of the files found.
  std::vector<TMDFile*> files = GetFilesInArch(sArchFileName);
  for (auto it = files.rbegin(); it != files.rend(); ++it) (*it)->DeleteSelf();
  return static_cast<int>(files.size());
}

// Moves the stored names to another folder without touching the disk: with "/old/" changed to
// "/new/", "/old/a.txt" becomes "/new/a.txt". The full name is matched ignoring Latin case, the
// archive name exactly.
void TMDCarrier::ChangeDirectory(const std::string& sNewDirectory) {
  if (sNewDirectory == fOutDirectoryCDInf) return;
  for (int i = 0; i < Count(); ++i) {
    TMDFile* f = GetItemFile(i);
    if (!f) continue;
    f->SetFullName(ReplaceFirstText(f->StoredFullName(), fOutDirectoryCDInf, sNewDirectory, true));
    f->SetIsLink(true);
    f->SetArchFileName(ReplaceFirstText(f->ArchFileName(), fOutDirectoryCDInf, sNewDirectory, false));
    // The file information is read again only after both names point to the new folder.
    f->RefreshFileInfo();
  }
  // Changed after the loop, which needs the old folder for its replacements.
  fOutDirectoryCDInf = sNewDirectory;
}

void TMDCarrier::SortFiles() {
  // The order a person reads: the user's locale, letter case kept apart.
  const TLocaleCollator names;
  Sort([&names](TSyPersistent* a, TSyPersistent* b) {
    // The casts are unchecked: the carrier's items must be TMDFile objects. Equal names are
    // ordered by path.
    auto* x = static_cast<TMDFile*>(a);
    auto* y = static_cast<TMDFile*>(b);
    if (int c = names.Compare(x->Name(), y->Name())) return c;
    return names.Compare(x->PathForSort(), y->PathForSort());
  });
}

// Counts the files that exist. With OnlyCount false it also rebuilds both lookups and sorts the
// files.
int TMDCarrier::CheckExistsFilesByCarrier(bool OnlyCount) {
  int found = 0;
  if (OnlyCount) {
    for (int i = 0; i < Count(); ++i)
      if (TMDFile* f = GetItemFile(i); f && f->CheckExistsFile()) ++found;
    return found;
  }
  std::lock_guard lock(FAddFileCritSect);
  try {
    // Emptied first, since EnterLookups would otherwise keep old identifiers and enter the names a
    // second time.
    fDict.clear();
    fFileName.clear();
    for (int i = 0; i < Count(); ++i) {
      TMDFile* f = GetItemFile(i);
      if (!f) continue;
      EnterLookups(*f, f->FullName());
      if (f->CheckExistsFile()) ++found;
    }
    SortFiles();
  } catch (const std::exception&) {
    // The count reached so far is the answer.
  }
  return found;
}

// Checks the access to files that are not links and, for archive members, whether the archive can
// be listed. Placeholders of archives that could not be listed before are exchanged for the real
// members when this now works.
void TMDCarrier::CheckFileAcess() {
  TArchExtrsManager& arc = GetArchExtrsManager();
  // Members added below go to the end of the collection, and this limit keeps the loop to the
  // files present at the start.
  int last = Count();
  TMDFile* previous = nullptr;
  for (int i = 0; i < last && i < Count(); ++i) {
    TMDFile* f = GetItemFile(i);
    if (!f || f->IsLink()) {
      previous = f;
      continue;
    }
    f->SetValidFile();
    f->SetIsNoAcessFile(f->CheckAcessFile());
    f->SetCorrupted(f->IsNoAcessFile());
    if (!f->ArchFileName().empty() && !f->IsNoAcessFile()) {
      // A neighbour from the same archive passes on its result, so ten members in a row cost one
      // listing. Members that do not stand together make the archive be listed again.
      if (previous && previous->ArchFileName() == f->ArchFileName()) {
        f->SetIsNoNameFromArch(previous->IsNoNameFromArch());
        f->SetCorrupted(previous->IsNoNameFromArch());
      } else {
        try {
          // The entries are not used here; what counts is whether listing them raises.
          arc.GetFileNamesInArc(f->ArchFileName());
          f->SetIsNoNameFromArch(false);
          f->SetCorrupted(false);
        } catch (const std::exception&) {
          f->SetIsNoNameFromArch(true);
          f->SetCorrupted(true);
        }
      }
    }
    previous = f;
    if (f->IsNoAcessFile() || f->Name() != kNoNameFromArch) continue;
    // The archive's names could not be read before: try again, and put its
    // members in place of the placeholder.
    try {
      std::unique_ptr<TArcEntryList> entries = arc.GetFileNamesInArc(f->ArchFileName());
      // One identifier is made for the archive and shared by its members.
      const std::string guid = NewGUIDText().substr(1, 32);
      for (const TArcEntry& e : *entries) {
        // Entries without the file flag, such as folders, are left out.
        if (!(e.Attr & kArcEntryArchive)) continue;
        // AddFile gives nullptr for a member the carrier already holds.
        if (TMDFile* added = AddFile(e.Name, f->ArchFileName(), ExtractFilePath(e.Name), true, e.Size,
                                     fOutDirectoryCDInf, guid, false))
          added->SetValidFile();
      }
      // Must not keep pointing to a file that may be deleted next.
      previous = nullptr;
      f->DeleteSelf();
      // Deleting moves the later files down by one. With i at 2 and last at 5 they become 1 and 4,
      // so the next turn looks at index 2 again, now the file that was at 3.
      --i;
      --last;
    } catch (const std::exception&) {
      f->SetIsNoNameFromArch(true);
    }
  }
}

// Stops at the first file that reports a match; the answer is also kept in the published property.
bool TMDCarrier::CheckFilesNameMatchesArcName() {
  FArchiveNameMatchesDirName = false;
  for (int i = 0; i < Count(); ++i)
    if (TMDFile* f = GetItemFile(i); f && f->ArchiveNameMatchesDirName()) {
      FArchiveNameMatchesDirName = true;
      break;
    }
  return FArchiveNameMatchesDirName;
}

void TMDCarrier::ClearHashKey(int Value) {
  for (int i = 0; i < Count(); ++i) {
    TMDFile* f = GetItemFile(i);
    if (!f) continue;
    // Value chooses the files: 0 the selected ones, 1 all of them, 2 those that are not links.
    // Another value clears nothing.
    if ((Value == 0 && f->Selected()) || Value == 1 || (Value == 2 && !f->IsLink())) f->SetHashCalc("");
  }
}

void TMDCarrier::ChangeSelected(bool Value) {
  for (int i = 0; i < Count(); ++i)
    if (TMDFile* f = GetItemFile(i)) f->SetSelected(Value);
}

void TMDCarrier::SetLink() {
  for (int i = 0; i < Count(); ++i)
    if (TMDFile* f = GetItemFile(i)) f->SetIsLink(true);
}

// Counts again from zero and hooks the files, which also serves files that entered without AddFile
// and so have no handlers yet.
void TMDCarrier::UpdateCountLink() {
  fNoLinkCount = 0;
  for (int i = 0; i < Count(); ++i) {
    TMDFile* f = GetItemFile(i);
    if (!f) continue;
    HookFile(*f);
    if (!f->IsLink()) ++fNoLinkCount;
  }
}

// Adds missing identifiers only: entries already there are kept, and the name list is not touched.
void TMDCarrier::UpdateDirectDictionary() {
  std::lock_guard lock(FAddFileCritSect);
  for (int i = 0; i < Count(); ++i)
    if (TMDFile* f = GetItemFile(i)) fDict.emplace(f->Id(), f);
}

void TMDCarrier::CorrectHIinfoData(const std::string& HIFileName) {
  try {
    TFileHashList list;
    LoadStringListBase64(list, HIFileName);
    for (int i = 0; i < Count(); ++i) {
      TMDFile* f = GetItemFile(i);
      if (!f) continue;
      // Set for each file, whether or not the list has a line for it.
      f->SetIsLink(true);
      // The key ends in "=", so a.txt never takes the line of a.txt.bak.
      int insertAt = 0;
      // A binary search by prefix needs the list sorted in the order FindSortedPrefix expects.
      const int at = FindSortedPrefix(list, FileListKey(f->Path() + f->Name()), insertAt, false);
      if (at < 0) continue;
      const std::string& line = list[static_cast<size_t>(at)];
      // The last "=" separates the hash, so a file name may contain one: "a=b.txt=1F" gives "1F".
      // The hash itself must not contain any.
      const size_t eq = line.rfind('=');
      if (eq != std::string::npos && eq > 0) f->SetHashEntry(line.substr(eq + 1));
    }
  } catch (const std::exception& e) {
    throw Exception(StrFormat("Сбой расшифровки файла HInfo.Dat: %s", e.what()));
  }
}

void TMDCarrier::FileSelectedChanged(TMDFile& File) {
  if (TMDCollectCarrier* owner = MyParent()) owner->SelectFile(File, File.Selected());
}

// Moves the count by one per call, so it is right only if the handler is raised on a real change
// of the flag.
void TMDCarrier::FileLinkChanged(TMDFile& File) { fNoLinkCount += File.IsLink() ? -1 : 1; }

// Tries the exact identifier first, then goes through the files ignoring Latin case, and last
// through the missing files. A member read through the archive manager is matched by its full name
// alone in the second step.
TMDFile* TMDCarrier::GetFileById(const std::string& FileId, const std::string& FileLongId) const {
  {
    std::lock_guard lock(FAddFileCritSect);
    if (auto at = fDict.find(FileId); at != fDict.end()) return at->second;
  }
  for (int i = 0; i < Count(); ++i) {
    TMDFile* f = GetItemFile(i);
    if (!f) continue;
    if (f->UseArchExtrsManager() ? AsciiSameText(f->FullName(), FileLongId)
                                 : AsciiSameText(f->Id(), FileId) || AsciiSameText(f->FullName(), FileLongId))
      return f;
  }
  for (int i = 0; i < fCollectFilesAddAsNotExist->Count(); ++i)
    if (TMDFile* f = fCollectFilesAddAsNotExist->GetFileNotExist(i); f && AsciiSameText(f->Id(), FileId)) return f;
  return nullptr;
}

// Compares the old file name, not the identifier, and looks through the missing files after the
// existing ones.
TMDFile* TMDCarrier::GetFileByLongId(const std::string& FileId) const {
  for (int i = 0; i < Count(); ++i)
    if (TMDFile* f = GetItemFile(i); f && AsciiSameText(f->OldFileName(), FileId)) return f;
  for (int i = 0; i < fCollectFilesAddAsNotExist->Count(); ++i)
    if (TMDFile* f = fCollectFilesAddAsNotExist->GetFileNotExist(i); f && AsciiSameText(f->OldFileName(), FileId))
      return f;
  return nullptr;
}

TMDFile* TMDCarrier::GetFileByFullName(const std::string& FullName) const {
  for (int i = 0; i < Count(); ++i)
    if (TMDFile* f = GetItemFile(i); f && f->FullName() == FullName) return f;
  return nullptr;
}

TMDFile* TMDCarrier::GetMDFileByName(const std::string& Value) const {
  for (int i = 0; i < Count(); ++i)
    if (TMDFile* f = GetItemFile(i); f && f->Name() == Value) return f;
  return nullptr;
}

int TMDCarrier::GetSelectedCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (TMDFile* f = GetItemFile(i); f && f->Selected()) ++n;
  return n;
}

std::vector<std::string> TMDCarrier::DictKeys() const {
  std::lock_guard lock(FAddFileCritSect);
  std::vector<std::string> out;
  for (const auto& [id, f] : fDict) out.push_back(id);
  // Sorted here, so the result does not depend on the dictionary's own order.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> TMDCarrier::FileNames() const {
  std::lock_guard lock(FAddFileCritSect);
  std::vector<std::string> out;
  for (const TNameEntry& e : fFileName) out.push_back(e.FullName);
  return out;
}

// ---- TMDCollectCarrier -----------------------------------------------------------

TMDCarrier& TMDCollectCarrier::AddCarrier(const std::string& sId, const std::string& sDocDate,
                                          const std::string& sDirectory, bool, bool, const std::string& FileFilter,
                                          void*) {
  // sId becomes the name, not the Id; FindCarrier accepts either. Root and output folder start out
  // the same.
  TMDCarrier& carrier = AddNew<TMDCarrier>();
  carrier.SetName(sId);
  carrier.SetDocumentDate(sDocDate);
  carrier.SetOutDirectoryCDInf(sDirectory);
  carrier.SetRootDir(sDirectory);
  if (!FileFilter.empty()) carrier.CurrentFile = FileFilter;
  if (OnAddCarrier) RunOnMainThread([&] { OnAddCarrier(carrier); });
  return carrier;
}

void TMDCollectCarrier::Delete(int Index) {
  if (auto* carrier = dynamic_cast<TMDCarrier*>(Get(Index))) {
    // Raised while the carrier and its files still exist; the base class deletes them at the end.
    if (OnDeleteCarrier) RunOnMainThread([&] { OnDeleteCarrier(*carrier); });
    // The selection must not keep files that go with the carrier.
    std::erase_if(fItemsSelect, [&](TMDFile* f) { return f->Carrier() == carrier; });
  }
  TMDObj::Delete(Index);
}

// Goes through all the identifiers before the names, so a matching Id wins over an earlier carrier
// with that name.
TMDCarrier* TMDCollectCarrier::FindCarrier(const std::string& Key) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* c = dynamic_cast<TMDCarrier*>(Items(i)); c && c->Id() == Key) return c;
  for (int i = 0; i < Count(); ++i)
    if (auto* c = dynamic_cast<TMDCarrier*>(Items(i)); c && c->Name() == Key) return c;
  return nullptr;
}

void TMDCollectCarrier::CopyCarrier(const std::string& sCarrFrom, const std::string& sCarrTo) {
  TMDCarrier* from = FindCarrier(sCarrFrom);
  TMDCarrier* to = FindCarrier(sCarrTo);
  // Equal carriers are turned away here, before the same lock would be taken twice below.
  if (!from || !to || from == to) return;
  std::vector<TMDFile*> copied;
  {
    // Both locks are taken together, so two copies in opposite directions cannot block each other.
    std::scoped_lock lock(from->FAddFileCritSect, to->FAddFileCritSect);
    for (int i = 0; i < from->Count(); ++i) {
      TMDFile* src = from->GetItemFile(i);
      if (!src) continue;
      const std::string full = src->StoredFullName();
      // Noted before the test below, so a file the target already holds is listed as a duplicate
      // too.
      AddDublicate(full, to);
      // A file the target got meanwhile stays single.
      if (to->fDict.count(src->Id())) continue;
      auto owned = std::make_unique<TMDFile>();
      TMDFile* f = owned.get();
      f->SetId(src->Id());
      f->SetName(src->Name());
      f->SetFullName(full);
      f->SetRootDir(src->RootDir());
      f->SetPath(src->Path());
      f->SetFileSize(src->FileSize());
      f->SetArchFileName(src->ArchFileName());
      f->SetPathInArch(src->PathInArch());
      f->SetArchGUID(src->ArchGUID());
      f->SetUseArchExtrsManager(src->UseArchExtrsManager());
      to->Add(std::move(owned));
      // An archive member is entered under its archive and inner path, the form in which
      // CheckEixstFileName searches for it.
      to->EnterLookups(*f, f->UseArchExtrsManager()
                               ? zavek::GetFullFileName(f->ArchFileName(), f->PathInArch(), f->Name())
                               : full);
      to->fContentSize += f->FileSize();
      ++to->fNoLinkCount;
      copied.push_back(f);
    }
  }
  // Hooking and logging wait until both locks are released. OnAddFile is not raised for copied
  // files.
  for (TMDFile* f : copied) {
    to->HookFile(*f);
    LogText(StrFormat("Скопирован файл: \"%s\". Размер файла: %lld байт", f->StoredFullName().c_str(),
                      static_cast<long long>(f->FileSize())));
  }
}

void TMDCollectCarrier::ExecCheckFilesExists() {
  for (int i = 0; i < Count(); ++i) GetItemCarrier(i).CheckExistsFilesByCarrier(false);
}

TMDCarrier* TMDCollectCarrier::ExistCarrier(const std::string& Directory) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* c = dynamic_cast<TMDCarrier*>(Items(i)); c && TrimControl(c->Caption()) == Directory) return c;
  return nullptr;
}

namespace {
// The parts of a folder between delimiters; empty parts after the first
// (doubled or trailing delimiters) say nothing.
std::vector<std::string> FolderParts(const std::string& Folder) {
  // "/data//a/" gives "", "data" and "a". The empty first part is kept so that an absolute folder
  // differs from a relative one.
  std::vector<std::string> parts;
  std::string part;
  for (char c : Folder + "/") {
    if (!IsPathDelimiter(c)) {
      part += c;
      continue;
    }
    if (!part.empty() || parts.empty()) parts.push_back(part);
    part.clear();
  }
  return parts;
}
}  // namespace

// Falls back from an equal caption to the first carrier whose root is the folder or lies below it.
TMDCarrier* TMDCollectCarrier::ExistCarrierEx(const std::string& Directory) const {
  if (TMDCarrier* c = ExistCarrier(Directory)) return c;
  // An empty folder would lie above every carrier.
  if (TrimControl(Directory).empty()) return nullptr;
  const std::vector<std::string> want = FolderParts(Directory);
  for (int i = 0; i < Count(); ++i) {
    auto* c = dynamic_cast<TMDCarrier*>(Items(i));
    if (!c) continue;
    const std::vector<std::string> have = FolderParts(c->RootDir());
    // Whole parts are compared: "/data/a" finds a carrier at "/data/a/x" but not one at
    // "/data/ab".
    if (have.size() >= want.size() && std::equal(want.begin(), want.end(), have.begin())) return c;
  }
  return nullptr;
}

TMDFile* TMDCollectCarrier::GetFileById(const std::string& FileId, const std::string& FileLongId) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* c = dynamic_cast<TMDCarrier*>(Items(i)))
      if (TMDFile* f = c->GetFileById(FileId, FileLongId)) return f;
  return nullptr;
}

TMDFile* TMDCollectCarrier::GetFileByLongId(const std::string& FileId) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* c = dynamic_cast<TMDCarrier*>(Items(i)))
      if (TMDFile* f = c->GetFileByLongId(FileId)) return f;
  return nullptr;
}

// Raises on an item of another class, where the searches of this collection pass over it.
TMDCarrier& TMDCollectCarrier::GetItemCarrier(int Index) const {
  TSyPersistent* item = Get(Index);
  auto* c = dynamic_cast<TMDCarrier*>(item);
  if (!c) throw Exception(std::string("Некорректный класс в коллекции носителей ") + item->ClassName());
  return *c;
}

int TMDCollectCarrier::CountInCarriers() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (auto* c = dynamic_cast<TMDCarrier*>(Items(i))) n += c->Count();
  return n;
}

void TMDCollectCarrier::ChangeSelected(bool Value) {
  for (int i = 0; i < Count(); ++i)
    if (auto* c = dynamic_cast<TMDCarrier*>(Items(i))) c->ChangeSelected(Value);
}

// Returns a copy made under the lock, so the caller can go through it while other threads add
// entries.
std::map<std::string, TMDCarrier*> TMDCollectCarrier::FileDublicateList() const {
  std::lock_guard lock(FDublicateLock);
  return fFileDublicateList;
}

void TMDCollectCarrier::AddDublicate(const std::string& FullName, TMDCarrier* Carrier) {
  std::lock_guard lock(FDublicateLock);
  // The first carrier noted for a name stays; later ones are ignored.
  fFileDublicateList.emplace(FullName, Carrier);
}

TMDCarrier* TMDCollectCarrier::CarrierWithName(const std::string& FullName) const {
  for (int i = 0; i < Count(); ++i) {
    auto* c = dynamic_cast<TMDCarrier*>(Items(i));
    if (!c) continue;
    // Held for one carrier at a time, so the answer may be outdated once another thread adds or
    // deletes files.
    std::lock_guard lock(c->FAddFileCritSect);
    if (c->HasName(FullName)) return c;
  }
  return nullptr;
}

void TMDCollectCarrier::SelectFile(TMDFile& File, bool Selected) {
  // Removed first, so a file selected twice stands in the list once, at its end.
  std::erase(fItemsSelect, &File);
  if (Selected) fItemsSelect.push_back(&File);
}

}  // namespace zavek
