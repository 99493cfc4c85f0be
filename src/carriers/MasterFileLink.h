#pragma once
// The master file links of an external data-set reference: each points at
// one carrier file and carries the group of obligatory (OB) and the group of
// possible (VO) companion files. They become the run's file descriptions
// and the rows of the document inventory.
#include <functional>
#include <memory>
#include <string>

#include "datafiles/MDEFileInfos.h"
#include "carriers/MDFile.h"

namespace zavek {

class EDocList;
class EDoc;

class TMDMasterFileLink : public TMDFileLink {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDMasterFileLink();
  explicit TMDMasterFileLink(TMDCollectFiles* AOwner);

  TMDCollectFiles& CollectOBFiles() const { return *fCollectOBFiles; }
  TMDCollectFiles& CollectVOFiles() const { return *fCollectVOFiles; }

  // Both groups first, then the master link itself.
  void DeAssigned(bool DelCurrNode) override;

 private:
  friend struct TMDMasterFileLinkAccess;
  void MakeGroups();
  std::unique_ptr<TMDCollectFiles> fCollectOBFiles;
  std::unique_ptr<TMDCollectFiles> fCollectVOFiles;
};

class TMDCollectMasterFiles : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  using TFileLinkEvent = std::function<void(TMDCollectMasterFiles& Sender, TMDMasterFileLink& Link)>;
  TFileLinkEvent OnAddFileLink;
  TFileLinkEvent OnDeleteFileLink;

  // The new link, or none for no file.
  TMDMasterFileLink* AddFile(TMDFile* AFile, void* AParentObj);
  void DeleteFileLink(TMDFileLink* Value);
  void DeleteFileLink(TMDFile* Value);
  void DeleteObjWithSourseID(const std::string& ID);
  void ClearLinks();
  TMDMasterFileLink* GetItemFile(int Index) const;
  int GetSelectedCount() const;
  bool CheckFilesNameMatchesArcName();
  // One file description per link, with its OB and VO companions.
  void PrepareMDTambrixForRun(TMDEFileInfos& RecOperationDataSetKOInfo);
  // One inventory row per linked file, numbered on from the rows already in
  // the inventory; names are HTML-escaped.
  void AddInventoryRows(EDocList& List, EDoc& Doc);
};

// Fills a run-time description from a carrier file; both point at each
// other afterwards.
void FillFileAttrs(TMDEFileAttributes& Attrs, TMDFile& File);

}  // namespace zavek
