// The project completes the output info of a finished session: records for
// the documents of arbitrary structure and for the virtual data sets, the
// one-line description of the session's operations, and the list of all
// sessions beside the output folder.
#include <map>

#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "carriers/MasterFileLink.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "reports/OutInfo.h"
#include "reports/OutInfoSessions.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/RunFolders.h"

namespace zavek {

namespace {

constexpr const char* kDefaultCaption = "Произвольные электронные документы (устаревшее)";

// "a, b" of the items, each followed by the separator but the last.
void Append(std::string& List, const std::string& Item) {
  if (!List.empty()) List += ", ";
  List += Item;
}

// Takes off the final ";" of a joined list; an empty text stays empty.
void DropLast(std::string& Text) {
  if (!Text.empty()) Text.pop_back();
}

// The full name of the link's file, empty when the file is gone.
std::string SourceFileName(TMDMasterFileLink* Link) {
  // A null link gives an empty name as well. The callers still add a file entry for it, so the
  // number of entries equals the number of links.
  TMDFile* file = Link ? Link->SourceObjFile() : nullptr;
  return file ? file->FullName() : std::string();
}

}  // namespace

// Externals K1 and K2 with a first data set D1 give "K1, K2 -> D1". Further data sets of the
// operation are not named, and without a first one the text ends after the arrow.
std::string TMDProject::GetOperationDescr(TMDEOperation& Operation) {
  std::string externals;
  for (const auto& ko : Operation.DataSetsKO())
    if (ko && ko->DataSetKO()) Append(externals, ko->DataSetKO()->Id);
  const TMDEDataSet* first = Operation.DataSets().Count() > 0 ? Operation.DataSets().Items(0) : nullptr;
  return StrFormat("%s -> %s", externals.c_str(), first && first->DataSet ? first->DataSet->Id.c_str() : "");
}

bool TMDProject::AppendInfoDefaultLinkIntoOutinfoXML(TFLOutInfo* OutInfo) {
  if (!OutInfo) throw Exception("Error: AppendInfoDefaultLinkIntoOutinfoXML(OutInfo: TFLOutInfo)");
  const TMDDatasetURL* base = FDefaultLink->GetDSURLbyName(kDefaultDataSetBase, kTypeDatasetBase);
  TMDDatasetURL* ko = FDefaultLink->GetDSURLbyName(kDefaultDataSetKO, kTypeDataSetKO);
  // Both placeholders are looked up before anything is added, so a false result leaves OutInfo
  // unchanged. With both present the record is added even when no file is linked.
  if (!base || !ko) return false;
  TFLDataset& record = OutInfo->DATASETS->AddDataset();
  record.ID = kDefaultDataSetBase;
  record.OPERATIONNUMB = "-1";
  record.CHARSET.clear();
  record.DATASETNAME = Utf8ToCp1251(kDefaultCaption);
  record.FLAGFINISH = 1;
  TFLItemDatasetKO& external = record.DATASETSKO->AddDatasetKO();
  external.ID = kDefaultDataSetKO;
  const TMDCollectMasterFiles& files = ko->CollectFilesMaster();
  for (int i = 0; i < files.Count(); ++i)
    external.FILESOS->AddDSKOFileOsWithoutInit().FILENAME = SourceFileName(files.GetItemFile(i));
  return true;
}

bool TMDProject::AppendInfoVirtualLinksIntoOutinfoXML(TFLOutInfo& OutInfo) {
  bool result = false;
  // One record per requested data set, however many references name it: two references to
  // VDATASET001 with two files and one file give one record whose external "VDATASET001_KO" lists
  // three files. The map keeps pointers to the external records while more are added, so the
  // collections must not move their items.
  std::map<const TMDDatasetBase*, TFLItemDatasetKO*> records;
  ForEachVirtualReference([&](const TMDDatasetBase& ds, const TMDDatasetURL& ref) {
    const TMDCollectMasterFiles& files = ref.CollectFilesMaster();
    for (int i = 0; i < files.Count(); ++i) {
      TFLItemDatasetKO*& external = records[&ds];
      // The record is made at the first file, so a data set whose references hold no files gets
      // none.
      if (!external) {
        TFLDataset& record = OutInfo.DATASETS->AddDataset();
        record.OPERATIONNUMB = "-1";
        record.CHARSET.clear();
        record.ID = Utf8ToCp1251(ds.MDName());
        record.DATASETNAME = Utf8ToCp1251(ds.MDCaption());
        record.FLAGFINISH = 1;
        record.ISVIRTUAL = true;
        const TMDRequestInfo& request = ds.ItemInstance().RequestInfo();
        record.RequestInfo->ID = Utf8ToCp1251(request.RequestID);
        record.RequestInfo->NUMB = Utf8ToCp1251(request.RequestNumber);
        record.RequestInfo->DATE = Utf8ToCp1251(request.RequestDate);
        record.RequestInfo->POINT = Utf8ToCp1251(request.RequestNumPoint);
        external = &record.DATASETSKO->AddDatasetKO();
        external->ID = record.ID + "_KO";
      }
      external->FILESOS->AddDSKOFileOsWithoutInit().FILENAME = SourceFileName(files.GetItemFile(i));
      result = true;
    }
  });
  return result;
}

// Works in two stages: the text is first built from the records, and only if no record outside the
// virtual ones has an external id is it rebuilt from the project file. That second stage changes
// OutInfo in memory; saving it is left to the caller.
std::string TMDProject::GetOutInfoOperationsDescr(TFLOutInfo& OutInfo, const std::string& SessionFolder) {
  std::string result;
  bool allVirtual = true;
  for (int i = 0; i < OutInfo.DATASETS->Count(); ++i) {
    const TFLDataset* record = OutInfo.DATASETS->GetItemDataset(i);
    if (!record) continue;
    std::string externals;
    for (int k = 0; k < record->DATASETSKO->Count(); ++k)
      if (auto* ko = dynamic_cast<const TFLItemDatasetKO*>(record->DATASETSKO->Items(k))) {
        Append(externals, ko->ID);
        // Set inside the loop over the externals, so a non-virtual record without any external
        // does not count here.
        if (!record->ISVIRTUAL) allVirtual = false;
      }
    result += StrFormat("%s -> %s;", externals.c_str(), record->ID.c_str());
  }
  DropLast(result);
  std::string recorded;
  // The text of the records is set aside for the comparison below. The clear is needed because a
  // moved-from string has no guaranteed content.
  if (allVirtual) recorded = std::move(result), result.clear();
  if (!result.empty() || SessionFolder.empty()) return result;

  // Only virtual records: the operations are told by the session's own
  // project file.
  const std::string projectFile = IncludeTrailingPathDelimiter(SessionFolder) + "Project.xml";
  TMDProject session(FParams);
  // This project only reads the session's file, so it must not take the program-wide watcher from
  // the working project.
  session.FNoWatch = true;
  // A non-empty return means the load failed; the description is then empty and OutInfo stays as
  // it was.
  if (!LoadModelFromXmlFile(projectFile, session).empty()) return result;
  std::vector<TMDDSLink*> contributing;
  for (int i = 0; i < session.FLinks->Count(); ++i) {
    TMDDSLink* link = session.FLinks->GetItemLink(i);
    if (!link) continue;
    std::string requested, externals;
    for (int r = 0; r < link->CountDS(); ++r) {
      const TMDDatasetURL* ref = link->GetDSURL(r);
      if (ref->IsDatasetBase()) {
        const TMDDataSet* ds = ref->GetDataset();
        requested = ds ? Utf8ToCp1251(ds->MDName()) : std::string();
      } else if (ref->ExistFileToOperate()) {
        // The virtual id is assigned, not appended, so several virtual references yield the single
        // "_KO" id that AppendInfoVirtualLinksIntoOutinfoXML gives its record. It is built from
        // requested, so the requested reference has to come before the external one in the link.
        if (ref->IsVirtual)
          externals = requested + "_KO, ";
        else
          externals += Utf8ToCp1251(ref->InstanceId) + ", ";
      }
    }
    if (externals.empty()) continue;
    // Cuts the closing ", "; the check above guarantees that at least those two characters are
    // there.
    externals.resize(externals.size() - 2);
    result += StrFormat("%s -> %s;", externals.c_str(), requested.c_str());
    if (!link->IsVirtual) contributing.push_back(link);
  }
  DropLast(result);
  if (result.empty()) return result;
  // A difference means the project file tells of operations the records lack. With three
  // non-virtual links and no non-virtual record the count becomes 3, and the non-virtual links
  // that had files are saved as disabled. Equal texts mean nothing is missing, so the count is 0.
  if (result != recorded) {
    OutInfo.NotPassedDSCnt = session.FLinks->CountNonVirtual() - OutInfo.DATASETS->CountNonVirtual();
    for (TMDDSLink* link : contributing) link->EnabledLink = false;
    SaveModelToXmlFile(projectFile, session, "TMDProject");
  } else {
    OutInfo.NotPassedDSCnt = 0;
  }
  return result;
}

void TMDProject::SaveOutInfo(const TRunFolders& Folders) {
  std::string name = Folders.Session();
  if (name.empty()) return;
  // The file name is appended directly, so the session name must carry its closing delimiter; it
  // is removed only for the session list below.
  const std::string folder = Folders.Output() + name;
  const std::string file = folder + "OutInfo.xml";
  if (!FileExists(file)) return;
  TFLOutInfo info;
  info.Load(file);
  // The count as loaded, kept because the description call may change it; the last comparison uses
  // it to decide whether the file needs saving.
  const int32_t notPassed = info.NotPassedDSCnt;
  std::string descr = GetOutInfoOperationsDescr(info, folder);
  bool saved = false;
  // In apmZAVEKKO mode the extra records are added only once every linked file has its computed
  // hash; other modes do not depend on that.
  if (CheckHashInSession(false) || FParams.AppMode() != apmZAVEKKO) {
    const TMDDatasetURL* defaultRef = FDefaultLink->GetDSURLbyName(kDefaultDataSetKO, kTypeDataSetKO);
    const bool defaultFiles = defaultRef && defaultRef->ExistFileToOperate();
    bool virtualLink = false;
    for (int i = 0; i < FLinks->Count() && !virtualLink; ++i)
      if (const TMDDSLink* link = FLinks->GetItemLink(i)) virtualLink = link->IsVirtual;
    if (virtualLink || defaultFiles) {
      bool changed = info.NotPassedDSCnt != 0;
      // The append stands left of ||, so it runs even when changed is already true; the other
      // order would skip the records.
      if (defaultFiles) changed = AppendInfoDefaultLinkIntoOutinfoXML(&info) || changed;
      if (virtualLink) {
        changed = AppendInfoVirtualLinksIntoOutinfoXML(info) || changed;
        // Described again because the records just added now take part: a session of virtual links
        // only then matches its project file, which sets the count back to 0.
        descr = GetOutInfoOperationsDescr(info, folder);
      }
      if (changed) {
        info.Save(file);
        saved = true;
      }
    }
  }
  // A count worked out from the project file is kept whichever branch ran.
  if (!saved && info.NotPassedDSCnt != notPassed) info.Save(file);

  // The list of known sessions is the one beside the program, which the
  // sessions page, its rescans and the start-up read.
  const std::string listFile = ProgramFolder() + "SessionsDSInfo.xml";
  TFLCollectOutSessionDSInfo sessions;
  // The existing list is read first so that saving keeps the earlier sessions; without the file a
  // new list begins.
  if (FileExists(listFile)) sessions.Load(listFile);
  // The list holds the name without its delimiter, "S1/" becoming "S1". Calling back() is valid
  // because an empty name returned at the top.
  if (IsPathDelimiter(name.back())) name.pop_back();
  TFLOutSessionDSInfo& session = sessions.AddInfo();
  session.InitSessionParams(name, descr, *info.DATASETS);
  session.HashCalc = info.SESSIONINFO->HASHCALCULATED;
  session.KOSession = info.SESSIONINFO->ISKOSESSION;
  session.NotPassedControlsDSCount = info.NotPassedDSCnt;
  sessions.Save(listFile);
}

}  // namespace zavek
