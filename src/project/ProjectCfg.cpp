// The project written back as CFG rows: the run copy "mdata.dat", the
// editors' "save as CFG", and the check of the project's metadata through a
// temporary CFG.
#include <set>

#include "metadata/cfg/MetadataTAMBRIX.h"
#include "platform/FileIO.h"
#include "platform/Files.h"
#include "platform/Guid.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "project/DataSetKO.h"
#include "project/Project.h"
#include "services/FileRoutines.h"
#include "services/ProgramIdentity.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// The links the rows take: all, or the enabled ones of a run copy.
template <class F>
void ForEachLink(const TMDCollectLinks& Links, bool WithoutDisabledLinks, F&& f) {
  // Null items are skipped, so f can take a reference. ResultRows counts and writes its operations
  // through this same filter, which keeps both walks on the same links.
  for (int i = 0; i < Links.Count(); ++i)
    if (const TMDDSLink* link = Links.GetItemLink(i); link && (!WithoutDisabledLinks || link->EnabledLink)) f(*link);
}

// Every row ends with CR LF, the last one included; an empty row becomes a blank line.
std::string CfgText(const TCfgRows& Rows) {
  std::string text;
  for (const std::string& row : Rows) text += row + "\r\n";
  return text;
}

}  // namespace

// Walks the links in order and keeps the first object met for each name: links using A, B and then
// B, C give A, B, C. The returned pointers own nothing.
std::vector<const TMDObj*> TMDProject::GetUsedDataSets(const std::string& ClassName, bool WithoutDisabledLinks) const {
  std::vector<const TMDObj*> used;
  std::set<std::string> names;
  // A failed lookup (nullptr) is dropped. The name decides what is a repeat, so a second object
  // with a name already taken is dropped too.
  auto take = [&](const TMDObj* ds) {
    if (ds && names.insert(ds->MDName()).second) used.push_back(ds);
  };
  const bool external = ClassName == kTypeDataSetKO;
  ForEachLink(*FLinks, WithoutDisabledLinks, [&](const TMDDSLink& link) {
    // An index link may name an external set that none of the link's references points to. Taking
    // both of its names here keeps such a set in the rows, ahead of the referenced ones.
    if (external) {
      const TMDCollectIndexLinks& indexLinks = link.CollectIndexLinks();
      for (int i = 0; i < indexLinks.Count(); ++i)
        if (const TMDItemIndexLinks* il = indexLinks.GetItemIndexLinks(i)) {
          take(FListDSKO->GetItemsDSKOByName(il->DatasetKO1Id));
          take(FListDSKO->GetItemsDSKOByName(il->DatasetKO2Id));
        }
    }
    for (int i = 0; i < link.CountDS(); ++i)
      if (const TMDDatasetURL* ref = link.GetDSURL(i); ref && ref->DatasetType == ClassName) take(ref->GetDataset());
  });
  // For the editor the rest of the list follows in list order, so a set that no link uses yet is
  // still written. Sets already taken keep their place, because take drops repeats.
  if (ForEditor) {
    const TMDObj& all = external ? static_cast<const TMDObj&>(*FListDSKO) : *FListDS;
    for (int i = 0; i < all.Count(); ++i) take(all.Items(i));
  }
  return used;
}

// The order of the calls is the order of the sections in the file. Around a commented section
// header the ecdSect comments go before it and the ecdAttr ones after it, ahead of the count row.
TCfgRows TMDProject::ResultRows(bool WithoutDisabledLinks) const {
  TCfgRows rows;
  FOperationModes->GetResultMetadataInfo(rows);
  FDBWriteInfo->GetResultMetadataInfo(rows);

  const std::vector<const TMDObj*> requested = GetUsedDataSets(kTypeDatasetBase, WithoutDisabledLinks);
  AddObjComments(rows, *FListDS, ecdSect);
  rows.emplace_back("OLMDATASETMETADATA");
  AddObjComments(rows, *FListDS, ecdAttr);
  const std::string version = VersionToString(ProgramVersion());
  const std::string& minVersion = FOperationModes->VersionMinMCD;
  rows.push_back(minVersion == "0.0.0.0"
                     ? StrFormat("%s;%d;", version.c_str(), static_cast<int>(requested.size()))
                     : StrFormat("%s;%d;%s", version.c_str(), static_cast<int>(requested.size()), minVersion.c_str()));
  for (const TMDObj* ds : requested)
    if (auto* base = dynamic_cast<const TMDDatasetBase*>(ds)) base->GetResultMetadataInfo(rows);
  rows.emplace_back();

  // Collected once, so that the data-set section and the file-settings section write the same
  // count and go through the same sets in the same order.
  std::vector<const TMDDataSetKO*> external;
  for (const TMDObj* ds : GetUsedDataSets(kTypeDataSetKO, WithoutDisabledLinks))
    if (auto* ko = dynamic_cast<const TMDDataSetKO*>(ds)) external.push_back(ko);
  AddObjComments(rows, *FListDSKO, ecdSect);
  rows.emplace_back("OLMDATASETKOMETADATA");
  AddObjComments(rows, *FListDSKO, ecdAttr);
  rows.push_back(std::to_string(external.size()));
  for (const TMDDataSetKO* ko : external) ko->GetResultMetadataInfo(rows);

  if (fCommentCfg) AddCommentText(rows, fCommentCfg->GetComments(ecdSect));
  rows.emplace_back("DATAFILEMETADATA");
  if (fCommentCfg) AddCommentText(rows, fCommentCfg->GetComments(ecdAttr));
  rows.push_back(std::to_string(external.size()));
  for (const TMDDataSetKO* ko : external) {
    AddObjComments(rows, ko->FileSetting(), ecdSect);
    rows.emplace_back("DATAFILEMETADATA\\FILESETTINGS");
    ko->FileSetting().GetResultMetadataInfo(rows);
    rows.emplace_back();
  }

  AddObjComments(rows, *FLinks, ecdSect);
  rows.emplace_back("OPERATIONSMETADATA");
  AddObjComments(rows, *FLinks, ecdAttr);
  // Virtual links do not count: three links taken, one of them virtual, give 2.
  int nonVirtual = 0;
  ForEachLink(*FLinks, WithoutDisabledLinks, [&](const TMDDSLink& link) { nonVirtual += !link.IsVirtual; });
  rows.push_back(std::to_string(nonVirtual));
  ForEachLink(*FLinks, WithoutDisabledLinks, [&](const TMDDSLink& link) { link.GetResultMetadataInfo(rows); });

  FSessionInfo->GetResultMetadataInfo(rows);
  return rows;
}

TCfgRows TMDProject::ResultMetaData() const { return ResultRows(false); }

void TMDProject::SaveAsCFG(const std::string& AFileName, bool WithoutDisabledLinks) {
  // The copy without disabled links is written by leaving those links and
  // the data sets only they use out of the rows: the same rows a copy of the
  // project would give, with the comments of the loaded CFG kept.
  WriteFileAtomic(AFileName, CfgText(ResultRows(WithoutDisabledLinks)));
  // Logged after the write, so a write that raises leaves no message about a new file.
  LogMsg(StrFormat("Создан новый файл %s", AFileName.c_str()));
}

// The project is checked through its own output. A separate facade reads the file, so the metadata
// loaded in FMDTambrix is not replaced, and the GUID name keeps checks sharing a folder apart.
bool TMDProject::CheckCurrMetadata(bool WithoutExpressionControl, bool WithoutMessage, bool OldChecker,
                                   const std::string& TempFolder) {
  const std::string& folder = TempFolder;
  // A folder that cannot be made fails the file's writing, with its text.
  (void)Files().MakeFolders(folder);
  const std::string file = IncludeTrailingPathDelimiter(folder) + NewGuidHex() + ".cfg";
  // Must stand before the write and the checker: its destructor then runs after the checker is
  // gone, and also when either of them raises. It holds a reference, so file has to be declared
  // earlier still. A failed deletion is ignored and does not change the result.
  struct TRemoveOnExit {
    const std::string& File;
    ~TRemoveOnExit() {
      std::string error;
      (void)DeleteFileIfExists(File, error);
    }
  } remove{file};
  WriteFileAtomic(file, CfgText(ResultMetaData()));
  TMetadataTAMBRIX checker(FParams);
  return checker.CheckMetadata(file, WithoutExpressionControl, WithoutMessage, OldChecker);
}

}  // namespace zavek
