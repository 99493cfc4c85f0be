#pragma once
// The list of known sessions beside the program ("SessionsDSInfo.xml",
// root element "SESSIONSINFOS"): per session its folder name, the
// description of its operations, its hash and KO flags, and a short summary
// of every data set. The element names are registered while at least one
// list lives.
#include <cstdint>
#include <memory>
#include <string>

#include "reports/OutInfo.h"

namespace zavek {

enum TMatchArcName { tmNoCalc, tmNoMatch, tmSomeMatch, tmAllMatch };

class TFLSimpleDataset : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  int64_t ROWCOUNT = 0, ROWCOUNTBAD = 0, ROWCOUNTEXCL = 0, ROWCOUNTSKIP = 0, COUNTNESOOTVS = 0;
  bool ISVIRTUAL = false;
  bool ArchiveNameMatchesDirName = false;
  std::string DataSetId;  // in memory only
  bool HasFindings() const { return ROWCOUNTBAD + ROWCOUNTEXCL + ROWCOUNTSKIP + COUNTNESOOTVS > 0; }
};

class TFLCollectSimpleDS : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLSimpleDataset& AddDataset() { return AddNew<TFLSimpleDataset>(); }
  TFLSimpleDataset* GetItemDataset(int Index) const;
  // The data sets with rejected, excluded or skipped rows or significant
  // non-conformities.
  int32_t BadDSCount() const;
  // Whether none, some or all data sets have an archive named as their
  // folder; worked out on first read and kept; no data set: tmNoCalc.
  TMatchArcName ArchiveNameMatchesDirName();

 private:
  TMatchArcName FArchiveNameMatchesDirName = tmNoCalc;
};

class TFLOutSessionDSInfo : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLOutSessionDSInfo();
  ~TFLOutSessionDSInfo() override;
  std::string DateTimeInfo;
  std::unique_ptr<TFLCollectSimpleDS> DSCOLLECT;
  std::string OperationDescr;
  bool HashCalc = true;
  bool KOSession = true;
  int32_t NotPassedControlsDSCount = 0;
  bool Absent = false;  // working flag of the sessions page, never written
  // One DS per DATASET of the session's output info, with its counters.
  void InitSessionParams(const std::string& Name, const std::string& Descr, const TFLCollectDS& DataSets);
};

class TFLCollectOutSessionDSInfo : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLCollectOutSessionDSInfo();
  ~TFLCollectOutSessionDSInfo() override;
  TFLCollectOutSessionDSInfo(const TFLCollectOutSessionDSInfo&) = delete;
  TFLCollectOutSessionDSInfo& operator=(const TFLCollectOutSessionDSInfo&) = delete;

  TFLOutSessionDSInfo& AddInfo() { return AddNew<TFLOutSessionDSInfo>(); }
  TFLOutSessionDSInfo* GetItemSession(int Index) const;
  bool CheckExistSession(const std::string& Name) const;
  // Deletes the last session of that name; nothing when there is none.
  void DelExisting(const std::string& Name);
  // Deletes the sessions marked absent.
  void DelAbsent();
  // False when some session has a data set with findings or one whose
  // archive is named as its folder.
  bool CheckIsCorrect() const;

  void Save(const std::string& FileName);
  std::string Load(const std::string& FileName);

 private:
  TSyXmlTagUse FTags;
};

// The element names of the sessions file, registered while a root holds them.
TSyXmlTagTable& SessionsInfoTags();

}  // namespace zavek
