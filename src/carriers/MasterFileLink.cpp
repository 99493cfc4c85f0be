/*
 * Keeps an ordered list of links to carrier files and turns it into run descriptions and inventory
 * rows. A link is registered on both sides, in the list that owns it and in the file it points at,
 * so the removal methods work through the link instead of just dropping a list item. Preparing a
 * run is strict and raises on a link without a file, while the inventory, the archive name check
 * and the selection count pass over such gaps or do not look at the file.
 */
#include "carriers/MasterFileLink.h"

#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "carriers/CarrierText.h"
#include "carriers/EDocList.h"
#include "carriers/MDCarrier.h"

namespace zavek {

// The link class names this struct as a friend, which lets the table take pointers to its private
// group fields.
struct TMDMasterFileLinkAccess {
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&TMDMasterFileLink::fCollectOBFiles>("CollectOBFiles"),
      SyProp<&TMDMasterFileLink::fCollectVOFiles>("CollectVOFiles"),
  };
};

// constinit has these descriptors built at compile time, so code running during static
// initialisation can already use them.
constinit const TSyClassInfo TMDMasterFileLink::ClassInfo =
    SyClassInfo<TMDMasterFileLink, TMDFileLink>("TMDMasterFileLink", TMDMasterFileLinkAccess::kProps);
constinit const TSyClassInfo TMDCollectMasterFiles::ClassInfo =
    SyClassInfo<TMDCollectMasterFiles, TMDObj>("TMDCollectMasterFiles");

// ---- TMDMasterFileLink -----------------------------------------------------------

TMDMasterFileLink::TMDMasterFileLink() { MakeGroups(); }
TMDMasterFileLink::TMDMasterFileLink(TMDCollectFiles* AOwner) : TMDFileLink(AOwner) { MakeGroups(); }

// Both constructors must call this: CollectOBFiles() and CollectVOFiles() dereference the groups
// without a null test.
void TMDMasterFileLink::MakeGroups() {
  fCollectOBFiles = std::make_unique<TMDCollectFiles>();
  fCollectOBFiles->SetId("Группа обязательных файлов");
  fCollectVOFiles = std::make_unique<TMDCollectFiles>();
  fCollectVOFiles->SetId("Группа возможных файлов");
}

void TMDMasterFileLink::DeAssigned(bool DelCurrNode) {
  // Counting down keeps the indexes still to be visited valid if a link leaves its group while
  // being released.
  for (TMDCollectFiles* group : {fCollectOBFiles.get(), fCollectVOFiles.get()})
    for (int i = group->Count() - 1; i >= 0; --i)
      if (TMDFileLink* link = group->GetItemFile(i)) link->DeAssigned(DelCurrNode);
  TMDFileLink::DeAssigned(DelCurrNode);
}

// ---- TMDCollectMasterFiles -------------------------------------------------------

TMDMasterFileLink* TMDCollectMasterFiles::AddFile(TMDFile* AFile, void*) {
  if (!AFile) return nullptr;
  auto owned = std::make_unique<TMDMasterFileLink>();
  TMDMasterFileLink* link = owned.get();
  // The position is taken before the link joins the list, so it equals the link's zero-based
  // index: with three links present the new one gets 3.
  link->AssignedWithFile(AFile, Count());
  Add(std::move(owned));
  // The raw pointer serves from here on, because the move has left the unique_ptr empty. The
  // handler below then sees a link known to both the list and the file.
  AFile->AddLink(link);
  if (OnAddFileLink) OnAddFileLink(*this, *link);
  return link;
}

TMDMasterFileLink* TMDCollectMasterFiles::GetItemFile(int Index) const {
  // An item of another type gives null, which callers have to test for.
  return dynamic_cast<TMDMasterFileLink*>(Items(Index));
}

void TMDCollectMasterFiles::DeleteFileLink(TMDFileLink* Value) {
  auto* link = dynamic_cast<TMDMasterFileLink*>(Value);
  // Null, a link of another type and a link that belongs to a different list are all ignored,
  // without an event.
  if (!link || IndexOf(link) < 0) return;
  // The handler and the flag reset come before the deletion because both still need the link and
  // its file.
  if (OnDeleteFileLink) OnDeleteFileLink(*this, *link);
  if (TMDFile* f = link->SourceObjFile()) f->SetArchiveNameMatchesDirName(false);
  link->DeleteSelf();
}

void TMDCollectMasterFiles::DeleteFileLink(TMDFile* Value) {
  for (int i = 0; i < Count(); ++i)
    if (TMDMasterFileLink* link = GetItemFile(i); link && link->SourceObjFile() == Value) {
      // The argument's type picks the overload for links. The scan stops after this first match,
      // so a second link to the same file stays.
      DeleteFileLink(link);
      return;
    }
}

// An empty ID selects each master link. Unlike ClearLinks(), this raises no OnDeleteFileLink and
// passes false to DeAssigned().
void TMDCollectMasterFiles::DeleteObjWithSourseID(const std::string& ID) {
  for (int i = Count() - 1; i >= 0; --i)
    if (TMDMasterFileLink* link = GetItemFile(i); link && (ID.empty() || link->IdParFileLink == ID))
      link->DeAssigned(false);
}

void TMDCollectMasterFiles::ClearLinks() {
  for (int i = Count() - 1; i >= 0; --i)
    if (TMDMasterFileLink* link = GetItemFile(i)) {
      if (OnDeleteFileLink) OnDeleteFileLink(*this, *link);
      link->DeAssigned(true);
    }
}

int TMDCollectMasterFiles::GetSelectedCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (TMDMasterFileLink* link = GetItemFile(i); link && link->Select) ++n;
  return n;
}

// Marks a file whose zip archive, less its extension, has the same full name as a linked file. For
// example, "D:/in/A.zip" gives "D:/in/A", and a link to a file with that full name sets the flag.
// The extension is compared without regard to case, the name exactly. Returns true if at least one
// file was marked.
bool TMDCollectMasterFiles::CheckFilesNameMatchesArcName() {
  bool result = false;
  for (int i = 0; i < Count(); ++i) {
    TMDMasterFileLink* link = GetItemFile(i);
    TMDFile* f = link ? link->SourceObjFile() : nullptr;
    if (!f) continue;
    // Cleared first, so a mark from an earlier call does not outlive the link that justified it.
    f->SetArchiveNameMatchesDirName(false);
    const std::string& arch = f->ArchFileName();
    if (arch.size() < 4 || AsciiLowerCopy(ExtractFileExt(arch)) != ".zip") continue;
    const std::string folder = arch.substr(0, arch.size() - 4);
    for (int j = 0; j < Count(); ++j) {
      TMDMasterFileLink* other = GetItemFile(j);
      TMDFile* g = other ? other->SourceObjFile() : nullptr;
      if (g && g->FullName() == folder) {
        f->SetArchiveNameMatchesDirName(true);
        result = true;
        break;
      }
    }
  }
  return result;
}

void FillFileAttrs(TMDEFileAttributes& Attrs, TMDFile& File) {
  File.LinkAttrs(Attrs);
  if (File.UseArchExtrsManager() || File.ExtractedFromArch()) {
    Attrs.SetFileName(File.Name());
    Attrs.PathInArch = File.PathInArch();
    Attrs.ArchGUID = File.ArchGUID();
    Attrs.UseArchExtrsManager = File.UseArchExtrsManager();
  } else {
    Attrs.SetFullName(File.FullName());
  }
  // An extracted file gets its full name on top of the name and archive path set above; one that
  // merely uses the extraction manager does not.
  if (File.ExtractedFromArch()) Attrs.SetFullName(File.FullName());
  Attrs.FileSize = File.FileSize();
  Attrs.ArchFullName = File.ArcIsTarGZ() ? File.SourceArchFileName() : File.ArchFileName();
  Attrs.SetHashCalc(File.HashCalc());
  Attrs.SetHashEntry(File.HashEntry());
  Attrs.SetConfirm(File.ConfirmHash());
  Attrs.SetIsNotGive(dynamic_cast<TMDFileNotExist*>(&File) != nullptr);
  if (TMDCarrier* carrier = File.Carrier()) Attrs.SetIdStorage(carrier->Id());
  Attrs.SetPCorrupted(File.CorruptedFlag());
  Attrs.SetPCorruptedLControl(File.CorruptedLControlFlag());
  Attrs.SetPCheckInterval(File.CheckDateIntervalText());
  Attrs.SetPageCode(File.EnumCodePage());
  Attrs.Prep();
}

namespace {
// Being noreturn, it lets callers use the pointer straight after their null test.
[[noreturn]] void NoFile() { throw Exception("PrepareMDTambrixForRun: Объект TMDFile не определен"); }
}  // namespace

// Nothing is rolled back on failure: descriptions added before the exception remain in the target,
// including one whose companions are incomplete.
void TMDCollectMasterFiles::PrepareMDTambrixForRun(TMDEFileInfos& RecOperationDataSetKOInfo) {
  for (int i = 0; i < Count(); ++i) {
    TMDMasterFileLink* link = GetItemFile(i);
    if (!link) throw Exception("PrepareMDTambrixForRun: Объект TMDMasterFileLink не определен");
    TMDFile* file = link->SourceObjFile();
    if (!file) NoFile();
    // The companions go with the description just added, wherever the list
    // started.
    TMDEFileInfo& info = *RecOperationDataSetKOInfo.Add();
    FillFileAttrs(*info.Attrs(), *file);
    for (int j = 0; j < link->CollectOBFiles().Count(); ++j) {
      TMDFile* ob = link->CollectOBFiles().FindSourceFileForItem(j, link->CollectOBFiles().GetItemFile(j)->SourceLongID());
      if (!ob) NoFile();
      FillFileAttrs(*info.FilesOB().Add()->Attrs(), *ob);
    }
    for (int j = 0; j < link->CollectVOFiles().Count(); ++j) {
      TMDFile* vo = link->CollectVOFiles().FindSourceFileForItem(j, link->CollectVOFiles().GetItemFile(j)->SourceLongID());
      if (!vo) NoFile();
      FillFileAttrs(*info.FilesVO().Add()->Attrs(), *vo);
    }
  }
}

void TMDCollectMasterFiles::AddInventoryRows(EDocList& List, EDoc& Doc) {
  static const std::string kRed = "<font color=\"red\">";
  static const std::string kNotFoundHash = "<font color=\"red\">Файл не найден</font>";
  try {
    const int start = List.FileCount();
    for (int i = 0; i < Count(); ++i) {
      TMDMasterFileLink* link = GetItemFile(i);
      TMDFile* f = link ? link->SourceObjFile() : nullptr;
      if (!f) continue;
      List.SetCarrierMode(false);
      std::string hash = f->HashCalc();
      std::string shown;
      if (!f->ArchFileName().empty()) {
        // The archive itself is tried first, then for a tar.gz the source archive, shown with the
        // inner path. If neither exists, the row turns red and its hash gives way to the not-found
        // text.
        if (IsExistingFile(f->ArchFileName())) {
          shown = HtmlEscape(ExtractFileName(f->ArchFileName()) + "/" + f->Name());
        } else if (f->ArcIsTarGZ() && IsExistingFile(f->SourceArchFileName())) {
          shown = HtmlEscape(ExtractFileName(f->SourceArchFileName()) + "/" + f->PathInArch() + f->Name());
        } else {
          // Just the names are escaped; the font tag opened by kRed must stay markup and is closed
          // by the literal at the end.
          shown = kRed + HtmlEscape(ExtractFileName(f->ArchFileName()) + "/" + f->Name()) + " - Архив не найден</font>";
          hash = kNotFoundHash;
        }
      } else if (IsExistingFile(f->StoredFullName())) {
        shown = HtmlEscape(f->Name());
      } else {
        shown = kRed + HtmlEscape(f->Name()) + " - Файл не найден</font>";
        hash = kNotFoundHash;
      }
      if (!f->HasReadFileInfo()) f->RefreshFileInfo();
      EDocFile& row = Doc.Files().AddFileEDocFile(shown, f->CheckDateInterval(), f->FileInfo().AssociatedFile, "",
                                                  ", " + f->Encoding(), HtmlEscape(f->Name()), hash, "", f->ListPos());
      // The number follows the link's position, not the rows written: with 5 rows present and the
      // second of three links skipped, the rows get 6 and 8.
      row.SetNum(start + i + 1);
    }
  } catch (const std::exception&) {
    // A reference whose rows cannot be written ends its rows here.
  }
}

}  // namespace zavek
