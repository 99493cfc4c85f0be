#pragma once
// The output-info records of a session folder ("OutInfo.xml"): the metadata
// version, the account, the hash settings, every data set with its files,
// counters, request, tables, indexes and KO data sets (files and headers),
// the archives the files came from and the protocol files. The records are
// saved with the XML tree serialiser under the root element "OUTINFO":
// inside an element its object-valued properties first, then its owned
// items, then its values; an empty text is not written, nor an object
// element left empty.
//
//   TFLOutInfo info;                       // element names registered while it lives
//   info.METADATAINFO->VERSION = "1.17";
//   info.InitProtocol("ProtocolDM.txt", dm, "ProtocolSP.txt", sp, "ProtocolDV.txt", dv);
//   info.Save(folder + "/OutInfo.xml");
//
// The element names are registered while at least one root of the file's
// kind lives: destroying one root leaves the names of another in place.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vocabulary/MDObj.h"
#include "services/SyXmlTags.h"

namespace zavek {

class TMDEDataSet;
class TMDEFileInfo;

// A KO data set of an operation as the records list it: its identifier and
// its delivered files.
struct TFLKODataSetFiles {
  std::string Id;
  std::vector<TMDEFileInfo*> Files;
};

#define ZAVEK_OUTINFO_CLASS              \
 public:                                 \
  static const TSyClassInfo ClassInfo;   \
  TSyClass ClassType() const override { return &ClassInfo; }

// The base of the records: the identifier and name of a model object are
// never written.
class TMDRootOutInfo : public TMDObj {
  ZAVEK_OUTINFO_CLASS
 protected:
  void SaveItemsToTree(ISyTreeNode& Node) override;
  // Its item hook removes the identifier parameters of the node.
  bool CopiesDirectly() const override { return false; }
};

class TFLMetadataInfo : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  std::string VERSION;
};

class TFLSessionInfo : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  std::string USERNAME, SID, HASHGOST, HASHLENGTH;
  bool HASHCALCULATED = true;
  bool ISKOSESSION = true;
  std::string SourcePath;  // not written
  bool IsEmpty() const { return SID.empty() && USERNAME.empty(); }
};

class TFLRequestInfo : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  std::string ID, NUMB, DATE, POINT;
  bool IsEmpty() const { return NUMB.empty() && DATE.empty() && POINT.empty(); }
};

class TFLDataset;
class TFLCollectFileParts;
class TFLFileGood : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLFileGood();
  ~TFLFileGood() override;
  std::unique_ptr<TFLCollectFileParts> CollectFileParts;
  std::string FILENAME, HASH;
  // Deletes the file FILENAME.
  void DeleteSelfFile() const;
  TFLDataset* GetParentFLDS() const;
};
class TFLCollectFileParts : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLFileGood& AddFileTrue() { return AddNew<TFLFileGood>(); }
  TFLFileGood* GetItemFileTrue(int Index) const;
  void DeleteAllFileParts() const;
};

class TFLItemTable : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  std::string ID, TABLENAME;  // windows-1251, as the metadata names them
  std::string FILENAME, REPORT;
};
class TFLCollectTables : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLItemTable& AddTable() { return AddNew<TFLItemTable>(); }
};
class TFLItemIndex : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  std::string ID, INDEXNAME;  // windows-1251, as the metadata names them
  std::string FILENAME;
};
class TFLCollectIndexes : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLItemIndex& AddIndex() { return AddNew<TFLItemIndex>(); }
};

// The header values of a delivered file, or of all files of a KO data set.
class TFLFilesInfo : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  std::string BANKNUMB, FILIALNUMB, BANKNAME, PBDATE, PLDATE, VSP, ROWSCOUNT;  // UTF-8
  // The organisation from the first file's header, the earliest period
  // begin and the latest period end over all files, the sum of the record
  // counts. Without files the organisation values stay empty.
  void InitRec(const std::vector<TMDEFileInfo*>& Files);
};
class TFLFileInfo : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  // The header values (UTF-8, converted from the file's windows-1251 header)
  // and the file's attributes; GUID, GUID_ARCHIVE and HASHCALC are 8-bit.
  std::string BANKNUMB, FILIALNUMB, BANKNAME, PBDATE, PLDATE, VSP, ROWSCOUNT, GUID, GUID_ARCHIVE, DATE_CREATE, SIZE,
      HASHCALC;
  void InitRec(TMDEFileInfo& F);
};

class TFLItemDSKOFileOb : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  std::string FILENAME;
};
class TFLCollectDSKOFilesOb : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLItemDSKOFileOb& AddDSKOFileOb() { return AddNew<TFLItemDSKOFileOb>(); }
};
class TFLItemDSKOFileVo : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  std::string FILENAME;
};
class TFLCollectDSKOFilesVo : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLItemDSKOFileVo& AddDSKOFileVo() { return AddNew<TFLItemDSKOFileVo>(); }
};

class TFLItemDSKOFileOs : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLItemDSKOFileOs() { AddNew<TFLFileInfo>(); }
  std::string FILENAME;
  TFLFileInfo* FileInfo() const;
  TFLCollectDSKOFilesOb* FilesOb() const;
  TFLCollectDSKOFilesVo* FilesVo() const;
  // The file's name, header and companions.
  void InitRec(TMDEFileInfo& F);

 protected:
  // An empty fixed item reads back as a value, not an element: it is made
  // again, so the record always has it.
  void LoadItemsFromTree(ISyTreeNode& Node) override;
};
class TFLCollectDSKOFilesOs : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  // An item for the file with its FILEINFO and, as the file has them, its
  // FILESOB and FILESVO.
  TFLItemDSKOFileOs& AddDSKOFileOs(TMDEFileInfo& F);
  TFLItemDSKOFileOs& AddDSKOFileOsWithoutInit() { return AddNew<TFLItemDSKOFileOs>(); }
};

class TFLItemDatasetKO : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLItemDatasetKO();
  ~TFLItemDatasetKO() override;
  std::string ID;
  std::unique_ptr<TFLCollectDSKOFilesOs> FILESOS;
  // The FILESINFO item: the one made with the record or the one read back.
  TFLFilesInfo* CollectFilesInfo() const;
  // FILESINFO, ID and one FILEOS per file of the KO data set.
  void InitRec(const std::string& KOId, const std::vector<TMDEFileInfo*>& Files);

 protected:
  // An empty fixed item reads back as a value, not an element: it is made
  // again, so the record always has it.
  void LoadItemsFromTree(ISyTreeNode& Node) override;
};
class TFLCollectDatasetsKO : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLItemDatasetKO& AddDatasetKO() { return AddNew<TFLItemDatasetKO>(); }
};

class TFLDataset : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLDataset();
  ~TFLDataset() override;
  std::string ID;
  std::unique_ptr<TFLRequestInfo> RequestInfo;
  std::unique_ptr<TFLFileGood> FileTrue;
  std::unique_ptr<TFLCollectTables> TABLES;
  std::unique_ptr<TFLCollectIndexes> INDEXES;
  std::unique_ptr<TFLCollectDatasetsKO> DATASETSKO;
  std::string OPERATIONNUMB;
  // windows-1251, as the metadata gives them
  std::string IDINSTANCE, DATASETNAME, ROWDELIMITER, FIELDDELIMITER, DATEFORMAT, TIMEFORMAT, DATETIMEFORMAT,
      DECIMALSEPARATOR, CHARSET;
  int32_t FLAGFINISH = 0;
  std::string FILEBAD, FILEEXCLUDE;
  int64_t ROWCOUNT = 0, ROWCOUNTBAD = 0, ROWCOUNTEXCL = 0, ROWCOUNTSKIP = 0, COUNTNESOOTVS = 0;
  bool ISVIRTUAL = false;
  bool ArchiveNameMatchesDirName = false;
  // Request, tables (only for output to a file or a table), indexes, the
  // operation's KO data sets, the result file and hash, the description's
  // names, delimiters (escaped), formats, code page and counters.
  void InitRec(const TMDEDataSet& D, const std::vector<TFLKODataSetFiles>& KOs);
};
class TFLCollectDS : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLDataset& AddDataset() { return AddNew<TFLDataset>(); }
  TFLDataset* GetItemDataset(int Index) const;
  int32_t CountNonVirtual() const;
};

class TFLArchFileInfo : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  std::string GUID, HASHCALC, DATE_CREATE, SIZE;
};
class TFLArchive : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLArchive() { AddNew<TFLArchFileInfo>(); }
  std::string FILENAME;
  TFLArchFileInfo* ArchFileInfo() const;

 protected:
  // An empty fixed item reads back as a value, not an element: it is made
  // again, so the record always has it.
  void LoadItemsFromTree(ISyTreeNode& Node) override;
};
class TFLArchives : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  // An archive entry for the archive the file came from.
  TFLArchive& AddArchive(TMDEFileInfo& F);
  TFLArchive* GetArchive(int Index) const;
};

class TFLAppFiles : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  std::vector<std::string> FileList;  // one "FILENAME" value each

 protected:
  void SaveItemsToTree(ISyTreeNode& Node) override;
  void LoadItemsFromTree(ISyTreeNode& Node) override;
};
class TFLCollectAppFiles : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLCollectAppFiles() { AddNew<TFLAppFiles>(); }
  // The APPFILE item: the one made with the record or the one read back.
  TFLAppFiles* APPFILE() const;

 protected:
  // An empty fixed item reads back as a value, not an element: it is made
  // again, so the record always has it.
  void LoadItemsFromTree(ISyTreeNode& Node) override;
};
class TFLItemProtocol : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLItemProtocol();
  ~TFLItemProtocol() override;
  std::string MAINFILE;
  std::unique_ptr<TFLCollectAppFiles> APPFILES;
  void Init(const std::string& MainFile, const std::vector<std::string>& AppFiles);
};
class TFLCollectProtocols : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLItemProtocol& AddProtocol() { return AddNew<TFLItemProtocol>(); }
  TFLItemProtocol* GetItemProtocol(int Index) const;
  // The first protocol of the level (0 DM, 1 SP, 2 DV) by its main file name.
  TFLItemProtocol* GetProtocolDM(int Level) const;
};

// The root of "OutInfo.xml".
class TFLOutInfo : public TMDRootOutInfo {
  ZAVEK_OUTINFO_CLASS
 public:
  TFLOutInfo();
  ~TFLOutInfo() override;
  TFLOutInfo(const TFLOutInfo&) = delete;
  TFLOutInfo& operator=(const TFLOutInfo&) = delete;

  std::unique_ptr<TFLMetadataInfo> METADATAINFO;
  std::unique_ptr<TFLSessionInfo> SESSIONINFO;
  std::unique_ptr<TFLCollectDS> DATASETS;
  std::unique_ptr<TFLArchives> ARCHIVES;
  std::unique_ptr<TFLCollectProtocols> PROTOCOLS;
  int32_t NotPassedDSCnt = 0;
  bool ArchiveNameMatchesDirName = false;

  // A DATASET for the run-time data set of the operation numbered
  // OperationNumber in the CFG; the archive-name flag of its project data set.
  TFLDataset& InitSessionParams(const TMDEDataSet& D, const std::vector<TFLKODataSetFiles>& KOs,
                                int32_t OperationNumber, bool ArchiveNameMatchesDirName = false);
  // The archives of the files, each once: Known holds the archive
  // identifiers already listed and gets the new ones.
  void InitArchInfo(const std::vector<TMDEFileInfo*>& Files, std::vector<std::string>& Known);
  // Three protocol records, DM, SP, DV, after those present: the main file
  // without its folder and its appendices.
  void InitProtocol(const std::string& DM, const std::vector<std::string>& DMApps, const std::string& SP,
                    const std::vector<std::string>& SPApps, const std::string& DV,
                    const std::vector<std::string>& DVApps);

  // Writes the file through a temporary sibling; reads it back ("Файл "%s"
  // не найден." when it is missing).
  void Save(const std::string& FileName);
  std::string Load(const std::string& FileName);
  // The same over the bytes of a file already in memory; a document that is
  // not well-formed or names an unknown element raises.
  std::string SaveText();
  void LoadText(std::string_view Xml);

 private:
  TSyXmlTagUse FTags;
};

// The element names of "OutInfo.xml", registered while a root holds them.
TSyXmlTagTable& OutInfoTags();

// "dd.mm.yyyy hh:MM:ss.zzz" of a time.
std::string OutInfoDateTime(double Value);

}  // namespace zavek
