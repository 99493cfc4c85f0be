/*
 * Takes files and carriers out of the session once the Confirm callback agrees, and clears or
 * collects file hashes. Confirm is called unchecked, so it must be set. Carriers are found in
 * their collection by address and deleted by index, so an index holds only until the next
 * deletion. Where data sets still link a carrier's files, the links are undone before the carrier
 * goes.
 */
#include "ui/presenters/mainwindow/LinkingCommands.h"

#include <algorithm>

#include "carriers/MDCarrier.h"
#include "carriers/MDFile.h"
#include "carriers/MasterFileLink.h"
#include "platform/StrFormat.h"
#include "project/DSLink.h"
#include "project/DatasetURL.h"
#include "project/Project.h"

namespace zavek::linking_commands {

namespace {

// Compares addresses, not contents; -1 for a carrier that is not in this collection, which
// LinkingCommandsRemove takes as nothing to do.
int LinkingCommandsIndexOf(TMDCollectCarrier& Carriers, const TMDCarrier& Carrier) {
  for (int i = 0; i < Carriers.Count(); ++i)
    if (&Carriers.GetItemCarrier(i) == &Carrier) return i;
  return -1;
}

// Null entries are skipped. For a carrier with no files both this and LinkingCommandsHasLinkedFile
// are false, which is what makes it a candidate for removal.
bool LinkingCommandsHasFreeFile(TMDCarrier& Carrier) {
  for (int i = 0; i < Carrier.Count(); ++i)
    if (TMDFile* f = Carrier.GetItemFile(i); f && !f->IsLink()) return true;
  return false;
}

bool LinkingCommandsHasLinkedFile(TMDCarrier& Carrier) {
  for (int i = 0; i < Carrier.Count(); ++i)
    if (TMDFile* f = Carrier.GetItemFile(i); f && f->IsLink()) return true;
  return false;
}

void LinkingCommandsRemove(TMDCollectCarrier& Carriers, TMDCarrier& Carrier) {
  const int index = LinkingCommandsIndexOf(Carriers, Carrier);
  if (index >= 0) Carriers.Delete(index);
}

}  // namespace

int ExcludeFiles(TMDCollectCarrier& Carriers, const std::vector<TMDFile*>& Selected, const TConfirm& Confirm) {
  if (Selected.empty() || !Confirm(kExcludeFiles)) return 0;
  int removed = 0;
  for (TMDFile* file : Selected) {
    // Only free files are chosen on that tree; a linked one stays.
    if (!file || file->IsLink()) continue;
    // The carrier drops the file from its lookups as it goes.
    if (!file->Carrier()) continue;
    file->DeleteSelf();
    ++removed;
  }
  // A folder that shows no file any more and whose files nobody links may
  // go as well; the walk starts again after every removal.
  std::vector<const TMDCarrier*> kept;
  // With A holding a free file and B and C empty, agreeing to B deletes index 1 and moves C there;
  // the new pass skips A and asks about C. Going on with the old index would step over C.
  for (bool again = true; again;) {
    again = false;
    for (int i = 0; i < Carriers.Count(); ++i) {
      TMDCarrier& carrier = Carriers.GetItemCarrier(i);
      if (LinkingCommandsHasFreeFile(carrier) || std::find(kept.begin(), kept.end(), &carrier) != kept.end())
        continue;
      if (!LinkingCommandsHasLinkedFile(carrier) &&
          Confirm(StrFormat(kEmptyFolder, carrier.OutDirectoryCDInf().c_str()))) {
        Carriers.Delete(i);
        again = true;
        break;
      }
      // Reached by a carrier with linked files only and by one the user refused to drop; being in
      // kept, neither is looked at or asked about again in later passes.
      carrier.UpdateCountLink();
      kept.push_back(&carrier);
    }
  }
  return removed;
}

bool ExcludeFolder(TMDCollectCarrier& Carriers, TMDCarrier& Carrier, TMDProject* Project, const TConfirm& Confirm) {
  // The links to the carrier's files, in the project's order.
  std::vector<std::pair<TMDCollectMasterFiles*, TMDMasterFileLink*>> links;
  if (Project) {
    std::vector<TMDDSLink*> all;
    for (int i = 0; i < Project->Links().Count(); ++i)
      if (TMDDSLink* l = Project->Links().GetItemLink(i)) all.push_back(l);
    // The default link is added by hand after the listed ones, so files linked through it are
    // found as well.
    all.push_back(&Project->DefaultLink());
    for (TMDDSLink* link : all)
      for (int u = 0; u < link->ListDatasetURL().Count(); ++u) {
        TMDDatasetURL* ref = link->ListDatasetURL().GetItem(u);
        if (!ref) continue;
        TMDCollectMasterFiles& files = ref->CollectFilesMaster();
        for (int j = 0; j < files.Count(); ++j)
          if (TMDMasterFileLink* fl = files.GetItemFile(j);
              fl && fl->SourceObjFile() && fl->SourceObjFile()->Carrier() == &Carrier)
            links.emplace_back(&files, fl);
      }
  }
  // The links were only gathered above: deleting them there would shift the indexes of the
  // collection being walked, and a "Нет" here must leave them all in place. Each pair keeps its
  // collection because that is what deletes the link.
  if (!links.empty()) {
    if (!Confirm(StrFormat(kUnlinkFolder, Carrier.OutDirectoryCDInf().c_str()))) return false;
    for (auto& [files, link] : links) files->DeleteFileLink(link);
    LinkingCommandsRemove(Carriers, Carrier);
    return true;
  }
  // Also the way for a null Project, where no links can be looked up.
  if (!Confirm(StrFormat(kExcludeFolder, Carrier.OutDirectoryCDInf().c_str()))) return false;
  LinkingCommandsRemove(Carriers, Carrier);
  return true;
}

bool DeleteCarrier(TMDCollectCarrier& Carriers, TMDCarrier& Carrier, const std::string& Caption,
                   const TConfirm& Confirm) {
  if (!Confirm(StrFormat(kDeleteCarrier, Caption.c_str()))) return false;
  LinkingCommandsRemove(Carriers, Carrier);
  return true;
}

void ClearHashes(const std::vector<TMDFile*>& Files) {
  for (TMDFile* f : Files)
    if (f) f->SetHashCalc("");
}

void ClearUnlinkedHashes(TMDCollectCarrier& Carriers) {
  // 2: the files that no data set links.
  for (int i = 0; i < Carriers.Count(); ++i) Carriers.GetItemCarrier(i).ClearHashKey(2);
}

// Hashes "A1", "" and "B2" give "A1\r\nB2\r\n"; null files are passed over, and no hash at all
// gives an empty text.
std::string HashesText(const std::vector<TMDFile*>& Files) {
  std::string text;
  for (const TMDFile* f : Files)
    if (f && !f->HashCalc().empty()) text += f->HashCalc() + "\r\n";
  return text;
}

}  // namespace zavek::linking_commands
