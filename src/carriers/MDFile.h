#pragma once
// One data file of a carrier and the links of data-set references to it.
//
// A TMDFile is a plain file in a folder, a member of an archive (read through
// the archive manager), a part of a tar.gz archive, or a file already
// extracted from an archive. Its full name names it uniquely across folders
// and archives: a member is written as the archive's folder, the archive name
// in square brackets, the inner folder and the name:
//   GetFullFileName("/in/a.zip", "p/", "x.xml") == "/in/[a.zip]/p/x.xml"
// Paths follow the path layer: "\" and "/" are read, "/" is written.
//
// A TMDFileLink points a data-set reference at a file; TMDCollectFiles keeps
// such links, TMDCollectMDFiles copies of the files they point at (so that a
// saved project still names them when its carriers are gone).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/system/FileInfoMain.h"
#include "datafiles/MDEFileInfos.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/MDObj.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDCarrier;
class TMDFile;
class TMDFileLink;
class TMDCollectFiles;

// The placeholder name of a member whose archive could not be listed.
inline constexpr const char* kNoNameFromArch = "Невозможно извлечь файл из архива";

// The unique name of a file across folders and archives (see the header):
// with no archive the file name unchanged.
std::string GetFullFileName(const std::string& AArchFileName, const std::string& APathInArch,
                            const std::string& AFileName);

class TMDFile : public TMDObj, public IMDEFileLink {
  friend class TMDFileLink;

 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // The unpacked .tar of a tar.gz part. A scan reads the members straight
  // from the compressed archive and leaves this empty; a project that an
  // earlier scan made may still name a tar it unpacked.
  class TTagGzFileArc : public TMDObj {
   public:
    static const TSyClassInfo ClassInfo;
    TSyClass ClassType() const override { return &ClassInfo; }
    std::string FTarGZFile;  // name of the .tar
    std::string FTarGZPath;  // its folder
    // The folder with its delimiter followed by the name.
    std::string ArcName() const;
  };

  enum enumCalcInfo { eciNone, eciArch, eciHash, eciValue };

  using TNotifyEvent = std::function<void(TMDFile& Sender)>;

  TMDFile();
  ~TMDFile() override;

  // ---- IMDEFileLink
  std::string GetFullFileName(const std::string& ArchFullName, const std::string& PathInArch,
                              const std::string& FileName) const override {
    return zavek::GetFullFileName(ArchFullName, PathInArch, FileName);
  }
  void AttrsReleased(const TMDEFileAttributes* Attrs) override;

  void SetId(const std::string& Value) override { TMDObj::SetId(Value); }
  // A file of a carrier leaves the carrier's lookups first.
  void DeleteSelf() override;

  // ---- Names
  // While the file is saved, loaded or copied: the stored name. Otherwise the
  // file information is read when it was not yet; a file read through the
  // archive manager, or one missing on disk with an archive name, gives the
  // composed name; any other file its stored name.
  std::string FullName() const;
  void SetFullName(const std::string& Value) { fFullName = Value; }
  // The name as it was added, never composed.
  const std::string& StoredFullName() const { return fFullName; }
  // As FullName, except that a file missing on disk with an archive name
  // gives the archive name itself.
  std::string OldFileName() const;
  const std::string& Name() const { return fName; }
  void SetName(const std::string& Value) { fName = Value; }
  const std::string& ArchFileName() const { return fArchFileName; }
  void SetArchFileName(const std::string& Value) { fArchFileName = Value; }
  // The inner folder with its trailing delimiter ("" stays "").
  std::string PathInArch() const;
  void SetPathInArch(const std::string& Value) { fPathInArch = Value; }
  // The name inside the archive; the first read of an empty one for a member
  // stores the full name.
  std::string FileNameInArc() const;
  void SetFileNameInArc(const std::string& Value) { fFileNameInArc = Value; }
  const std::string& Path() const { return fPath; }
  void SetPath(const std::string& Value) { fPath = Value; }
  const std::string& RootDir() const { return fRootDir; }
  void SetRootDir(const std::string& Value) { fRootDir = Value; }
  std::string PathWithArch() const;
  std::string PathWithArchForSort() const;
  std::string PathForSort() const;
  std::string FullNameForSort() const;
  std::string RelativePath() const;
  const std::string& StoredPathWithArch() const { return fPathWithArch; }
  const std::string& StoredPathWithArchForSort() const { return fPathWithArchForSort; }
  void StorePathsWithArch();

  // ---- Archive
  const std::string& ArchGUID() const { return fArchGUID; }
  void SetArchGUID(const std::string& Value) { fArchGUID = Value; }
  const std::string& SourceArchFileName() const { return fSourceArchFileName; }
  void SetSourceArchFileName(const std::string& Value) { fSourceArchFileName = Value; }
  bool UseArchExtrsManager() const { return fUseArchExtrsManager; }
  void SetUseArchExtrsManager(bool Value) { fUseArchExtrsManager = Value; }
  bool ExtractedFromArch() const { return fExtractedFromArch; }
  void SetExtractedFromArch(bool Value) { fExtractedFromArch = Value; }
  bool ArcIsTarGZ() const { return FArcIsTarGZ; }
  void SetArcIsTarGZ(bool Value) { FArcIsTarGZ = Value; }
  TTagGzFileArc& TarGZArc() const { return *fTarGZArc; }
  // The archive a member is read from by its name: for a member of a
  // compressed tar the tar unpacked from it when that is still there, else
  // the compressed archive itself (read as a stream); for any other member
  // its archive.
  std::string ArchiveToRead() const;
  const std::string& FileToUnArc() const { return fFileToUnArc; }
  void SetFileToUnArc(const std::string& Value) { fFileToUnArc = Value; }
  bool ArchiveNameMatchesDirName() const { return FArchiveNameMatchesDirName; }
  void SetArchiveNameMatchesDirName(bool Value) { FArchiveNameMatchesDirName = Value; }

  // ---- File information
  TFileInfoMain& FileInfo() const { return *fFileInfo; }
  // Created empty on first use.
  TFileInfoMain& ArchFileInfo() const;
  bool HasArchFileInfo() const { return fArchFileInfo != nullptr; }
  // Reads the information of the stored full name and, for a member, of its
  // archive (a failure there is ignored); marks the information read.
  void RefreshFileInfo();
  // Reads the information of a file (failures leave it as it was).
  static void ReadInfo(const std::string& Name, TFileInfoMain& Info);
  void MarkFileInfoRead() { flagReadFileInfo = true; }
  bool HasReadFileInfo() const { return flagReadFileInfo; }
  int64_t FileSize() const { return fFileSize; }
  void SetFileSize(int64_t Value) { fFileSize = Value; }

  // ---- Hashes and inventory
  const std::string& HashCalc() const { return fHashCalc; }
  void SetHashCalc(const std::string& Value) { fHashCalc = Value; }
  const std::string& HashEntry() const { return fHashEntry; }
  void SetHashEntry(const std::string& Value) { fHashEntry = Value; }
  bool ConfirmHash() const { return fConfirm; }
  void SetConfirmHash(bool Value) { fConfirm = Value; }
  const std::string& Document() const { return fDocument; }
  void SetDocument(const std::string& Value) { fDocument = Value; }
  int ListPos() const { return fListPos; }
  void SetListPos(int Value) { fListPos = Value; }
  enumCalcInfo StartCalcInfo = eciNone;
  int Tag = 0;

  // ---- Flags
  bool Corrupted() const { return fCorrupted; }
  void SetCorrupted(bool Value) { fCorrupted = Value; }
  bool CorruptedLControl() const { return fCorruptedLControl; }
  void SetCorruptedLControl(bool Value) { fCorruptedLControl = Value; }
  bool IsNoAcessFile() const { return fIsNoAcessFile; }
  void SetIsNoAcessFile(bool Value) { fIsNoAcessFile = Value; }
  bool IsErrorCalcHash() const { return fIsErrorCalcHash; }
  void SetIsErrorCalcHash(bool Value) { fIsErrorCalcHash = Value; }
  bool ArchIsNoValid() const { return fArchIsNoValid; }
  void SetArchIsNoValid(bool Value) { fArchIsNoValid = Value; }
  bool IsNoNameFromArch() const { return fIsNoNameFromArch; }
  void SetIsNoNameFromArch(bool Value) { fIsNoNameFromArch = Value; }
  bool IsFileNotFound() const { return fFlgFileNotFound; }
  void SetIsFileNotFound(bool Value) { fFlgFileNotFound = Value; }
  bool Selected() const { return fSelected; }
  void SetSelected(bool Value);
  void SetValidFile();
  // The flags and the interval the run-time description writes into.
  bool* CorruptedFlag() { return &fCorrupted; }
  bool* CorruptedLControlFlag() { return &fCorruptedLControl; }
  std::string* CheckDateIntervalText() { return &fCheckDateInterval; }
  void SetValidFileFromLogicalControl();

  // ---- Code page and check interval
  const std::string& CheckDateInterval() const { return fCheckDateInterval; }
  void SetCheckDateInterval(const std::string& Value) { fCheckDateInterval = Value; }
  bool CheckedEncode() const { return fCheckedEncode; }
  void SetCheckedEncode(bool Value) { fCheckedEncode = Value; }
  enumPageCode EnumCodePage() const { return fEnumCodePage; }
  void SetEnumCodePage(enumPageCode Value);
  // Detects the code page when it was not yet; falls back to the run-time
  // attributes' page. While the file is saved or loaded: the stored name.
  std::string Encoding() const;
  void SetEncoding(const std::string& Value);
  TMDEFileAttributes* Attrs() const { return fAttrs.empty() ? nullptr : fAttrs.back(); }
  // The run-time description takes the file as its link.
  void LinkAttrs(TMDEFileAttributes& Value);

  // ---- Links
  bool IsLink() const { return fIsLink; }
  void SetIsLink(bool Value);
  bool LinkIsVirtual() const { return fLinkIsVirtual; }
  void SetLinkIsVirtual(bool Value) { fLinkIsVirtual = Value; }
  const std::vector<TMDFileLink*>& LinkList() const { return fLinkList; }
  void AddLink(TMDFileLink* AFileLink);
  void DelLink(TMDFileLink* AFileLink);
  void DelLink_(TMDFileLink* AFileLink);
  int CountLink() const { return 0; }
  std::string LinkedDSKOName;

  TNotifyEvent OnSelected;
  TNotifyEvent OnIsLink;

  // The nearest owner that is a carrier.
  TMDCarrier* Carrier() const;

  // ---- Checks
  // True when the file (or, for a member, its archive) cannot be opened for
  // reading: a read-only file stays usable.
  bool CheckAcessFile() const;
  // Never raises; sets IsFileNotFound and the exists mark of the information.
  bool CheckExistsFile();
  // Fills CheckDateInterval from a name LSO..._F<from>_L<to>_C...
  void GetCheckInterval();
  std::string GetCommentText() const;

 protected:
  friend struct TMDFileAccess;

  std::unique_ptr<TTagGzFileArc> fTarGZArc;
  std::string fFullName;
  std::string fArchFileName;
  int64_t fFileSize = 0;
  std::unique_ptr<TFileInfoMain> fFileInfo;
  mutable std::unique_ptr<TFileInfoMain> fArchFileInfo;
  std::string fArchGUID;
  std::string fSourceArchFileName;
  bool fUseArchExtrsManager = false;
  std::string fPathInArch;
  std::string fPath;
  std::string fRootDir;
  std::string fName;
  std::string fDocument;
  std::string fHashCalc;
  std::string fHashEntry;
  bool fConfirm = false;
  bool fCorrupted = false;
  bool fCorruptedLControl = false;
  bool fCheckedEncode = false;
  enumPageCode fEnumCodePage = pcNONE;
  std::string fCheckDateInterval = "x";
  int fListPos = 0;
  bool fIsLink = false;
  bool fLinkIsVirtual = false;
  bool fSelected = false;
  bool fFlgFileNotFound = false;
  std::string fEncoding;
  std::string fPathWithArch, fPathWithArchForSort;
  std::vector<TMDFileLink*> fLinkList;  // not owned: the links live in their collections
  std::vector<TMDFileLink*> fReferrers;  // every link resolved to the file, listed or not
  bool flagReadFileInfo = false;
  bool fIsNoAcessFile = false, fIsErrorCalcHash = false, fArchIsNoValid = false, fIsNoNameFromArch = false;
  bool fExtractedFromArch = false;
  std::string fFileToUnArc;
  std::vector<TMDEFileAttributes*> fAttrs;  // descriptions linked to the file, the last one current
  mutable std::string fFileNameInArc;
  bool FArcIsTarGZ = false;
  bool FArchiveNameMatchesDirName = false;

 private:
  void DetectEncoding();
};

// A file named to a carrier that does not exist.
class TMDFileNotExist : public TMDFile {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
};

// A file the output-carrier layout puts on a carrier.
class TMDFileForCrasher : public TMDFile {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  std::string fArchHashSumm;
  int32_t fNumCarrier = 0;
  std::string fAtributVersPo;
  std::string fSourceID;
  std::string fDSCaption;
  std::string fDSKOId;
  std::string fRequestNum;
  std::string fRequestNumPoint;
  std::string fParentFileName;
  int32_t fCountRow = 0;
  std::string fHashSumm;
  enumFormatFile fTypeFile = ffNONE;
  enumTypeMask fTypeMask = tmNONE;
  enumTypeDataset fDSInfoType = tdNONE;
  enumPageCode fPageCode = pcNONE;
  TMDFile* FMDFile = nullptr;  // the carrier file made from it; not owned
};

// A link of a data-set reference to a carrier file.
class TMDFileLink : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDFileLink() = default;
  explicit TMDFileLink(TMDCollectFiles* AOwner) : fOwner(AOwner), fOrderForSort(-1) {}
  ~TMDFileLink() override;

  TMDCollectFiles* Owner() const { return fOwner; }
  int32_t OrderForSort() const { return fOrderForSort; }
  void SetOrderForSort(int32_t Value) { fOrderForSort = Value; }
  const std::string& SourceID() const { return fSourceID; }
  const std::string& SourceLongID() const { return fSourceLongID; }
  std::string IdParFileSetting, IdParFileLink;
  bool Select = false;

  // Binds the link to the file; nothing without a file.
  void AssignedWithFile(TMDFile* AFile, int32_t AOrderForSort);
  // The file, looked up in the carrier session's carriers when not resolved.
  TMDFile* SourceObjFile();
  void SetSourceObjFile(TMDFile* Value) { BindFile(Value); }
  // The file drops the link, the link forgets the file, and a link that
  // names a file deletes itself: do not use it afterwards.
  virtual void DeAssigned(bool DelCurrNode);
  virtual void DeAssigned_(bool DelCurrNode);

  // The file is going away.
  void FileReleased() { fSourceObjFile = nullptr; }

 protected:
  friend struct TMDFileLinkAccess;
  void DoDeAssigned(bool Virtual);
  // Points the link at the file; the file learns of it, so that it can let
  // go of the link when it is freed first.
  void BindFile(TMDFile* File);

  TMDCollectFiles* fOwner = nullptr;
  int32_t fOrderForSort = 0;
  std::string fSourceID;
  std::string fSourceLongID;
  TMDFile* fSourceObjFile = nullptr;  // not owned
};

// Copies of the files a file collection points at.
class TMDCollectMDFiles : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // Keeps a copy of the file (once per full name).
  void AddMDFile(TMDFile& AFile);
  void RemoveMDFile(TMDFile& AFile);
  // The first file whose full name equals the text (case-sensitive).
  TMDFile* Find(const std::string& SourceID) const;
  TMDFile* GetItemFile(int Index) const;
};

class TMDCollectFiles : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDCollectFiles();
  TMDCollectMDFiles& SourceObjFiles() const { return *fSourceObjFiles; }

  // The new link, or none without a file.
  TMDFileLink* AddFile(TMDFile* AFile, void* AParentObj);
  TMDFile* FindSourceFileForItem(int Ind, const std::string& aSourceLongId);
  TMDFileLink* GetItemFile(int Index) const;

 protected:
  friend struct TMDCollectFilesAccess;
  std::unique_ptr<TMDCollectMDFiles> fSourceObjFiles;
};

}  // namespace zavek
