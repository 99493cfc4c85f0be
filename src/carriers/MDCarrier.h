#pragma once
// A carrier: one source of the data files handed to a control session (a
// folder, a removable medium, an output carrier the program laid out), and
// the carriers of a session.
//
// A file of a carrier is identified by the carrier's identifier, "|" and its
// full name with the carrier's root taken away: with carrier A1 at /in/,
// /in/sub/f.xml is "A1|sub/f.xml" and the member x.xml of /in/a.zip at p/ is
// "A1|[a.zip]/p/x.xml".
//
// Threads: folder scans add files from worker threads. The files, the
// lookup by identifier, the sorted name list and ContentSize change only
// under the carrier's FAddFileCritSect; OnAddFile runs on the main thread
// (see CarrierSession.h), outside the lock.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "carriers/EDocList.h"
#include "carriers/MDFile.h"
#include "platform/Mutex.h"

namespace zavek {

class TMDCollectCarrier;
class ICarrierProject;

// Files named to a carrier that do not exist.
class TMDCollectFilesAddAsNotExist : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDFileNotExist& AddFileNotExist();
  TMDFileNotExist* GetFileNotExist(int Index) const;
};

class TMDCarrier : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  using TAddFileCarrier = std::function<void(TMDCarrier& Carrier, TMDFile& MDFile)>;
  using TDeleteFileFromCarrier = std::function<void(TMDCarrier& Carrier, TMDFile& MDFile)>;
  enum TDocKind { dkESD, dkEVI, dkED };

  TMDCarrier();
  ~TMDCarrier() override;

  void Reset() override;
  // Orders the files by name, then by their sort folder.
  void SortFiles();

  // ---- Properties
  const std::string& Name() const { return fName; }
  void SetName(const std::string& Value) { fName = Value; }
  const std::string& OutDirectoryCDInf() const { return fOutDirectoryCDInf; }
  void SetOutDirectoryCDInf(const std::string& Value) { fOutDirectoryCDInf = Value; }
  const std::string& RootDir() const { return fRootDir; }
  void SetRootDir(const std::string& Value) { fRootDir = Value; }
  const std::string& DocumentDate() const { return fDocumentDate; }
  void SetDocumentDate(const std::string& Value) { fDocumentDate = Value; }
  TMDCollectFilesAddAsNotExist& CollectFilesAddAsNotExist() const { return *fCollectFilesAddAsNotExist; }
  int64_t CarrierSize = -1;
  int64_t ContentSize() const;
  bool BigSize = false;
  bool Expanded() const { return fExpanded; }
  void SetExpanded(bool Value) { fExpanded = Value; }
  bool ArchiveNameMatchesDirName() const { return FArchiveNameMatchesDirName; }
  std::string CurrentFile;
  std::string SourceProjectPath;
  void* LocationProject = nullptr;  // the project an output carrier holds; set by the layout
  // Data-set names with files on the carrier (sorted, no duplicates).
  std::map<std::string, TMDCarrier*> ListDSforCArrier;
  int CountNoLink() const { return fNoLinkCount; }
  int CountLink() const { return Count() - fNoLinkCount; }
  std::string Caption() const { return fName + "\r\n" + fOutDirectoryCDInf; }
  std::string StatusStr() const { return {}; }
  // The inventory documents by kind; the integrity area provides them.
  EDocList* DocList(TDocKind Kind) const { return fDocLists[Kind].get(); }
  void SetDocList(TDocKind Kind, std::unique_ptr<EDocList> Value) { fDocLists[Kind] = std::move(Value); }
  bool IsExistESD() const { return HasDocs(dkESD); }
  bool IsExistEVI() const { return HasDocs(dkEVI); }
  bool IsExistED() const { return HasDocs(dkED); }

  TAddFileCarrier OnAddFile;
  TDeleteFileFromCarrier OnDeleteFile;

  // ---- Files
  // The new file, or none when the carrier already has it. A file that does
  // not exist is recorded among the missing files (and returned).
  TMDFile* AddFile(const std::string& sFileName, const std::string& sArchFileName, const std::string& sPathInArch,
                   bool IsFileExists, int64_t FileSize, const std::string& RootDir, const std::string& ArchGUID,
                   bool aIsNoNameFromArch);
  // A file described by the output-carrier layout; none without one.
  TMDFile* AddFile(TMDFileForCrasher* Source);
  // Adds the layout's file and enters it in the carrier's inventory.
  TMDFile* InitFileForCrasher(TMDFileForCrasher* ItemFile, ICarrierProject* TargetMDProject);
  std::string FileNameToID(const std::string& sArchFileName, const std::string& sPathInArch,
                           const std::string& sFileName) const;
  // The identifier the file would get, or "" when it must not be added (a
  // carrier of the collection holds its full name, recorded as a duplicate,
  // or this carrier has the identifier).
  std::string CheckEixstFileName(const std::string& sFileName, const std::string& sArchFileName,
                                 const std::string& sPathInArch);
  // Takes the file out of the lookups, the selection and the current
  // project's links; the file itself is removed by its DeleteSelf.
  void DeleteFile(TMDFile& MDFile);
  int DeleteFileIncludedArchive(const std::string& sArchFileName);
  std::vector<TMDFile*> GetFilesInArch(const std::string& sArchFileName) const;
  void ChangeDirectory(const std::string& sNewDirectory);
  int CheckExistsFilesByCarrier(bool OnlyCount);
  void CheckFileAcess();
  bool CheckFilesNameMatchesArcName();
  void ClearHashKey(int Value);
  void ChangeSelected(bool Value);
  void SetLink();
  void UpdateCountLink();
  void UpdateDirectDictionary();
  void CorrectHIinfoData(const std::string& HIFileName);

  TMDFile* GetItemFile(int Index) const { return dynamic_cast<TMDFile*>(Items(Index)); }
  TMDFile* GetFileById(const std::string& FileId, const std::string& FileLongId) const;
  TMDFile* GetFileByLongId(const std::string& FileId) const;
  TMDFile* GetFileByFullName(const std::string& FullName) const;
  TMDFile* GetMDFileByName(const std::string& Value) const;
  int GetSelectedCount() const;
  // The lookups, for checks: identifiers and the full names in their order.
  std::vector<std::string> DictKeys() const;
  std::vector<std::string> FileNames() const;

  // The file's lookups go before the file does.
  void BeforeDeleteChild(TMDObj& Child) override;

 private:
  friend struct TMDCarrierAccess;
  friend class TMDCollectCarrier;
  struct TNameEntry {
    std::string FullName;
    TMDFile* File;
  };

  TMDCollectCarrier* MyParent();
  std::string RootFolder() const;
  bool HasDocs(TDocKind Kind) const;
  void HookFile(TMDFile& File);
  void RaiseAddFile(TMDFile& File);
  // Under FAddFileCritSect.
  void EnterLookups(TMDFile& File, const std::string& FullName);
  void InsertName(const std::string& FullName, TMDFile& File);
  bool HasName(const std::string& FullName) const;
  void FileSelectedChanged(TMDFile& File);
  void FileLinkChanged(TMDFile& File);
  void UnlinkFromProject(TMDFile& File);

  mutable TMutex FAddFileCritSect;
  std::string fName;
  std::string fOutDirectoryCDInf;
  std::string fRootDir;
  std::string fDocumentDate;
  std::unique_ptr<TMDCollectFilesAddAsNotExist> fCollectFilesAddAsNotExist;
  int64_t fContentSize = 0;
  std::unique_ptr<EDocList> fDocLists[3];
  std::unordered_map<std::string, TMDFile*> fDict;
  std::vector<TNameEntry> fFileName;  // sorted by CompareFileNames
  bool fExpanded = true;
  int fNoLinkCount = 0;
  TMDCollectCarrier* fMyParent = nullptr;
  bool FArchiveNameMatchesDirName = false;
};

class TMDCollectCarrier : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  using TAddCarrier = std::function<void(TMDCarrier& Sender)>;
  using TDeleteCarrier = std::function<void(TMDCarrier& Sender)>;

  TMDCarrier& AddCarrier(const std::string& sId, const std::string& sDocDate, const std::string& sDirectory,
                         bool RunPrepareFiles, bool IncludeArchContents, const std::string& FileFilter,
                         void* Thread);
  // Raises OnDeleteCarrier for a carrier, then deletes the item.
  void Delete(int Index) override;
  // Copies every file of one carrier (by identifier, else name) into another.
  void CopyCarrier(const std::string& sCarrFrom, const std::string& sCarrTo);
  void ExecCheckFilesExists();
  TMDCarrier* ExistCarrier(const std::string& Directory) const;
  TMDCarrier* ExistCarrierEx(const std::string& Directory) const;
  TMDFile* GetFileById(const std::string& FileId, const std::string& FileLongId) const;
  TMDFile* GetFileByLongId(const std::string& FileId) const;
  // Raises "Некорректный класс в коллекции носителей ..." for another item.
  TMDCarrier& GetItemCarrier(int Index) const;
  TMDFile* ItemsSelect(int Index) const { return fItemsSelect.at(static_cast<size_t>(Index)); }
  int SelectedCount() const { return static_cast<int>(fItemsSelect.size()); }
  int CountInCarriers() const;
  void ChangeSelected(bool Value);

  // Full name of a file found a second time -> the carrier that holds it.
  std::map<std::string, TMDCarrier*> FileDublicateList() const;
  void AddDublicate(const std::string& FullName, TMDCarrier* Carrier);
  // Some carrier of the collection has the full name.
  TMDCarrier* CarrierWithName(const std::string& FullName) const;

  TAddCarrier OnAddCarrier;
  TDeleteCarrier OnDeleteCarrier;

 private:
  friend class TMDCarrier;
  TMDCarrier* FindCarrier(const std::string& Key) const;
  void SelectFile(TMDFile& File, bool Selected);

  std::vector<TMDFile*> fItemsSelect;
  mutable TMutex FDublicateLock;
  std::map<std::string, TMDCarrier*> fFileDublicateList;
};

}  // namespace zavek
