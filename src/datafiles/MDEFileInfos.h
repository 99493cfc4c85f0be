#pragma once
// The descriptions of the data files of a run: names (also inside an
// archive), size, dates, format and code page, hash values and storage
// identifiers taken over from the project, the header information the header
// readers collect, and the per-file counters the parsers and the worker
// pipeline update. The project fills them from its carrier files before a run
// and calls Prep; everything else reads them.
//
// File names are kept as the file system gives them (UTF-8 on this
// platform); the "AS" copies are the same text, for the 8-bit outputs that
// convert at their file boundary.
//
// Threads: built on the main thread before a run; during a run workers only
// read them, except the abnormal-table-end flag and the lowest table-end
// block number, which any worker may set (atomically, and only one way).
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Common/kernel/FastHashedStringList.h"
#include "datafiles/FormatFile.h"
#include "platform/Calendar.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDEFileAttributes;
class TLogger2File;

// What a description needs of the project's carrier file (TMDFile), which the
// project model implements: its rule for the full name of an archive member,
// and being told when the description it is linked to goes away.
class IMDEFileLink {
 public:
  // The name that identifies a member of an archive across folders and
  // archives (the archive's folder, the archive name in square brackets, the
  // inner folder and the file name).
  virtual std::string GetFullFileName(const std::string& ArchFullName, const std::string& PathInArch,
                                      const std::string& FileName) const = 0;
  // The attributes are being destroyed: the carrier file drops its back
  // reference to them.
  virtual void AttrsReleased(const TMDEFileAttributes* Attrs) = 0;

 protected:
  ~IMDEFileLink() = default;
};

// Whether the character under the XML parser is a line-break separator.
enum enumXMLParseStateNL : uint8_t { stnlNot, stnlYes, stnlUNKNOWN };
struct TEnumXMLParseStateNLInfo {
  enumXMLParseStateNL Kind;
  const char* Name;
};
std::span<const TEnumXMLParseStateNLInfo> enumXMLParseStateNLInfos();

// The attributes of one file.
class TMDEFileAttributes {
 public:
  std::string ASFileName;  // copy of FileName made by Prep
  std::string ASFullName;  // copy of FullName made by Prep
  int64_t FileSize = 0;
  std::string GUID;  // drawn by Prep
  TDateTime DateCreate = 0, DateModify = 0, DateOpen = 0;
  bool UseArchExtrsManager = false;  // taken out of an archive by the extraction manager
  std::string ArchFileName;          // name of the archive without folder
  std::string ArchFullName;
  std::string PathInArch;            // folder of the file inside the archive
  std::string ASArchFileName, ASArchFullName;
  int64_t ArchFileSize = 0;
  std::string ArchGUID;
  TDateTime ArchDateCreate = 0, ArchDateModify = 0, ArchDateOpen = 0;
  std::string CheckingNum;  // the check number: first 7 characters of the archive name
  std::string KORegNum;     // registration number from the file name: dddd_dddd
  std::string TempFileName; // the extracted copy the parsers read instead of the file
  bool Checked = false;
  int32_t EditionNum = -1;  // -1 = none

  TMDEFileAttributes() = default;
  TMDEFileAttributes(const TMDEFileAttributes&) = delete;
  TMDEFileAttributes& operator=(const TMDEFileAttributes&) = delete;

  const std::string& FullName() const { return FFullName; }
  void SetFullName(const std::string& Value) { FFullName = Value; }
  const std::string& FileName() const { return FFileName; }
  // The name the program reads: the extracted copy of an archive member,
  // else the full name.
  const std::string& OSName() const { return UseArchExtrsManager ? TempFileName : FFullName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  // From the extension of FileName on first use; a name without extension
  // stays ffNONE and is asked again each time.
  enumFormatFile FileFmt();
  enumPageCode PageCode() const { return FPageCode; }
  void SetPageCode(enumPageCode Value) { FPageCode = Value; }
  const std::string& HashCalc() const { return FHashCalc; }
  void SetHashCalc(const std::string& Value) { FHashCalc = Value; }
  // Flags and text of the project's carrier file, which the parsers set there.
  bool* PCorrupted() const { return fPCorrupted; }
  void SetPCorrupted(bool* Value) { fPCorrupted = Value; }
  bool* PCorruptedLControl() const { return fPCorruptedLControl; }
  void SetPCorruptedLControl(bool* Value) { fPCorruptedLControl = Value; }
  std::string* PCheckInterval() const { return fPCheckInterval; }
  void SetPCheckInterval(std::string* Value) { fPCheckInterval = Value; }
  bool Confirm() const { return FConfirm; }
  void SetConfirm(bool Value) { FConfirm = Value; }
  const std::string& HashEntry() const { return FHashEntry; }
  void SetHashEntry(const std::string& Value) { FHashEntry = Value; }
  const std::string& IdStorage() const { return FIdStorage; }
  void SetIdStorage(const std::string& Value) { FIdStorage = Value; }
  bool IsNotGive() const { return FIsNotGive; }
  void SetIsNotGive(bool Value) { FIsNotGive = Value; }
  const std::string& IdStorUnq() const { return FIdStorUnq; }
  void SetIdStorUnq(const std::string& Value) { FIdStorUnq = Value; }
  IMDEFileLink* LinkMDFile() const { return FLinkMDFile; }
  void SetLinkMDFile(IMDEFileLink* Value) { FLinkMDFile = Value; }
  // The archive exists on disk, so the file is read from it.
  bool FileInArc() const { return fFileInArc; }
  // "%s[%s]": the folder of ArchFullName and ArchFileName.
  std::string PathFileWithArc() const;

  // Completes the attributes once the project has filled names, archive
  // data, hashes, storage identifiers, pointers and code page.
  void Prep();
  // Size and times of an existing file; failures leave them as they were.
  void PrepFileData(const std::string& AFileName);
  // Every field but the link, the archive-on-disk flag and the format.
  void Assign(const TMDEFileAttributes* Src);

 private:
  std::string FFullName;
  std::string FFileName;
  enumFormatFile FFileFmt = ffNONE;
  enumPageCode FPageCode = pcNONE;
  std::string FHashCalc;
  bool* fPCorrupted = nullptr;
  bool* fPCorruptedLControl = nullptr;
  std::string* fPCheckInterval = nullptr;
  bool FConfirm = true;
  std::string FHashEntry;
  std::string FIdStorage;
  bool FIsNotGive = false;
  std::string FIdStorUnq;
  IMDEFileLink* FLinkMDFile = nullptr;
  bool fFileInArc = false;
};

// A mandatory (OB) or optional (VO) companion file.
class TMDEFileInfoCompanion {
 public:
  TMDEFileInfoCompanion() = default;
  // Tells the carrier file its description is gone, as a main file does.
  ~TMDEFileInfoCompanion();
  TMDEFileInfoCompanion(const TMDEFileInfoCompanion&) = delete;
  TMDEFileInfoCompanion& operator=(const TMDEFileInfoCompanion&) = delete;
  TMDEFileAttributes* Attrs();  // made on first use
  void Assign(TMDEFileInfoCompanion* Src);
  void Init() {}

 private:
  std::unique_ptr<TMDEFileAttributes> FAttrs;
};
class TMDEFileInfoOB : public TMDEFileInfoCompanion {};
class TMDEFileInfoVO : public TMDEFileInfoCompanion {};

// Lookup options of the lists.
constexpr int kFileInfoMustExist = 1;     // not found is a failure
constexpr int kFileInfoIgnoreCase = 2;    // also match ignoring letter case

// An owning list whose array may be longer than its count: callers reserve
// room (IncSize) and then Add.
template <class TItem>
class TMDEFileInfoList {
 public:
  std::vector<std::unique_ptr<TItem>> Items;

  int32_t Count() const { return fCount; }
  TItem* operator[](int32_t i) const { return Items[static_cast<size_t>(i)].get(); }

  void Init() {
    Items.clear();
    fCount = 0;
  }
  void IncSize(int32_t Size) { Items.resize(static_cast<size_t>(fCount) + static_cast<size_t>(Size > 0 ? Size : 0)); }
  TItem* Add();
  void Assign(const TMDEFileInfoList& Src);
  // Refuses an index outside the list and leaves the list as it was.
  void Del(int32_t Idx);
  // The first entry whose FullName equals FileName (see the options).
  TItem* FileInfoByFileName(const std::string& FileName, int Options);

 protected:
  int32_t fCount = 0;
};

class TMDEFileInfosOB : public TMDEFileInfoList<TMDEFileInfoOB> {
 public:
  TMDEFileInfoOB* FileInfoOBByFileName(const std::string& FileName, int Options) {
    return FileInfoByFileName(FileName, Options);
  }
};
class TMDEFileInfosVO : public TMDEFileInfoList<TMDEFileInfoVO> {
 public:
  TMDEFileInfoVO* FileInfoVOByFileName(const std::string& FileName, int Options) {
    return FileInfoByFileName(FileName, Options);
  }
};

// The header information of one file.
class TMDEFileInfoHDR {
 public:
  // Fixed header slots, cleared and copied only.
  std::string FDate, FTime, FNmbBank, FBankRegN, FBankFilN, FVsp, FFile, FBank, FPBDate, FPLDate;
  int64_t FRowCount = 0;    // row count stated in the header
  int64_t FRowCountNL = 0;  // line count of the header part
  enumXMLParseStateNL FStateNL = stnlYes;
  bool FHeaderIsEmpty = false;
  int32_t XMLEdition = 1;

  TMDEFileInfoHDR();
  TMDEFileInfoHDR(const TMDEFileInfoHDR&) = delete;
  TMDEFileInfoHDR& operator=(const TMDEFileInfoHDR&) = delete;

  // Clears slots, counters, dictionary, map and record path; the two header
  // flags keep their values.
  void Init();
  // The slots, counters, line state and edition; not the dictionary, the map,
  // the path or the flags.
  void Assign(const TMDEFileInfoHDR* Src);

  // Header dictionary: key = header path or name (CR, LF, TAB and blanks
  // removed; an empty key is ignored), value = a copy of the text the
  // dictionary owns, NUL-terminated (nullptr: no value). Duplicate keys are
  // appended, and lookups find the first.
  void AddToDict(std::string_view Key, const char* Value, int ValueLen = -1);
  // Index of the key ignoring letter case, -1 when absent; Len 0 = the key is
  // NUL-terminated.
  int GetDictKeyIndex(const char* Key, int Len) const;
  const char* GetDictKeyVal(const char* Key, int Len) const;
  const char* GetDictIndexVal(int Index) const;
  int DictCount() const { return FHeaderDataDict.Count(); }
  // The keys (upper-cased copies) and their lengths.
  std::span<const std::string> GetDictKeys();
  std::vector<int> GetDictLens();
  void ClearDict();
  void ClearHashedLists();

  // Tag name -> line number.
  void AddToMap(std::string_view Key, int64_t Value);
  int64_t GetMapKeyVal(std::string_view Key) const;  // -1 when absent
  void ClearMap(bool All);

  bool HeaderIsEmpty() const { return FHeaderIsEmpty; }
  bool HeaderIsValid() const { return FHeaderIsValid; }
  void SetHeaderIsValid(bool Value) { FHeaderIsValid = Value; }
  const std::string& HeaderRecPath() const { return FHeaderRecPath; }
  void SetHeaderRecPath(const std::string& HeaderRecPath) { FHeaderRecPath = HeaderRecPath; }

 private:
  bool FHeaderIsValid = false;
  TFastHashedStringList FHeaderDataDict{false};
  std::vector<std::unique_ptr<char[]>> FDictValues;  // the values the dictionary owns
  TFastHashedStringList FTagLineMap{false};
  std::string FHeaderRecPath;
};

// One input or output file of a run.
class TMDEFileInfo {
 public:
  static constexpr int kCounterSTErrCount = 7;

  std::string FileNameCode;  // short code of the file in the logger's file list
  TLogger2File* Log2FileST = nullptr;   // not owned
  TLogger2File* Log2FileXSD = nullptr;  // not owned
  int64_t FCounterSTParamLenAll = 0, FCounterSTParamNRcAll = 0;
  std::atomic<int64_t> FCounterSTParamRIdAll{0};  // counted by every worker of the file
  int64_t FCounterSTErrArr[kCounterSTErrCount] = {};
  int64_t FCounterSTErrALL = 0, FCounterSTErrDupAll = 0;
  int64_t FBlockRecIdLast = -1;           // RecID of the last record of the last block handed out
  int64_t FBlockRecIdRowNumbNLLast = 0;   // its line number
  int64_t FTotalBlockCounter = 0;         // blocks cut from the file
  // The next block to be saved in order: set by the thread that cuts the
  // file's first block, moved on by the save passes.
  std::atomic<int64_t> FNextForSavingdBlockNum{0};
  // A block found the end of the data table before the last block; set by
  // any worker.
  std::atomic<bool> FTableAbnormalyEnd{false};

  TMDEFileInfo();
  ~TMDEFileInfo();
  TMDEFileInfo(const TMDEFileInfo&) = delete;
  TMDEFileInfo& operator=(const TMDEFileInfo&) = delete;

  TMDEFileAttributes* Attrs() const { return FAttrs.get(); }
  TMDEFileAttributes* getAttrs() const { return FAttrs.get(); }
  TMDEFileInfosOB& FilesOB() { return fFilesOB; }
  TMDEFileInfosVO& FilesVO() { return fFilesVO; }
  TMDEFileInfoHDR& FileInfoHDR() { return fFileInfoHDR; }

  void Init();
  void InitSTCounters();
  // Attributes, companion lists, file code and logger files; not the header
  // information.
  void Assign(TMDEFileInfo* Src);

  // The lowest block number from which the table is over; 0 = none. Reports
  // may come from any worker in any order: the lowest wins.
  int32_t MinBlockTableAbnormalyEnd() const { return FBlockTableAbnormalyEnd.load(); }
  void SetMinBlockTableAbnormalyEnd(int32_t Value);

  int32_t StartDataAfteHeader() const { return fStartDataAfteHeader; }
  void SetStartDataAfteHeader(int32_t Value) { fStartDataAfteHeader = Value; }
  bool FileDataIsEmpty() const { return fFileDataIsEmpty; }
  void SetFileDataIsEmpty(bool Value) { fFileDataIsEmpty = Value; }

 private:
  TMDEFileInfosOB fFilesOB;
  std::unique_ptr<TMDEFileAttributes> FAttrs;
  TMDEFileInfosVO fFilesVO;
  TMDEFileInfoHDR fFileInfoHDR;
  std::atomic<int32_t> FBlockTableAbnormalyEnd{0};
  int32_t fStartDataAfteHeader = 0;
  bool fFileDataIsEmpty = false;
};

class TMDEFileInfos : public TMDEFileInfoList<TMDEFileInfo> {
 public:
  void ShrinkSize() { Items.resize(static_cast<size_t>(fCount)); }
  // The first entry whose FileNameCode equals FileCode (case-sensitive).
  TMDEFileInfo* FileInfoByFileCode(const std::string& FileCode, int Options);
  // The names the buffer library reads, one per line, the line number being
  // the entry's position: the extracted copy for an archive member, else the
  // full name; a file that is not on disk leaves its line blank (so that the
  // files after it keep their index); "" when no file is on disk.
  std::string FileOSNamesAsStr() const;
  // Each distinct date (DTType 0), time (1) or date-time (2) format of the
  // files' formats, formatted into ResFmt (its one "%s"), optionally shown
  // with Russian letters, joined by ResDlm.
  std::string FormatStrByFileExt(std::string_view ResFmt, std::string_view ResDlm, bool NeedRuTranslate,
                                 int DTType) const;
};

// Exact or (kFileInfoIgnoreCase) ASCII-case-insensitive equality of names.
bool SameFileInfoName(const std::string& a, const std::string& b, int Options);
[[noreturn]] void RaiseFileInfoNotFound(const std::string& what, const std::string& name);

template <class TItem>
TItem* TMDEFileInfoList<TItem>::Add() {
  if (Items.size() <= static_cast<size_t>(fCount)) Items.resize(static_cast<size_t>(fCount) + 1);
  auto& slot = Items[static_cast<size_t>(fCount)];
  slot = std::make_unique<TItem>();
  ++fCount;
  return slot.get();
}

template <class TItem>
void TMDEFileInfoList<TItem>::Assign(const TMDEFileInfoList& Src) {
  if (&Src == this) return;
  Init();
  IncSize(Src.fCount);
  for (int32_t i = 0; i < Src.fCount; ++i) Add()->Assign(Src[i]);
}

void RaiseBadFileInfoIndex();

template <class TItem>
void TMDEFileInfoList<TItem>::Del(int32_t Idx) {
  if (Idx < 0 || Idx > fCount - 1) RaiseBadFileInfoIndex();
  Items.erase(Items.begin() + Idx);
  --fCount;
  Items.resize(static_cast<size_t>(fCount));
}

template <class TItem>
TItem* TMDEFileInfoList<TItem>::FileInfoByFileName(const std::string& FileName, int Options) {
  for (int32_t i = 0; i < fCount; ++i) {
    TItem* item = (*this)[i];
    if (SameFileInfoName(item->Attrs()->FullName(), FileName, Options)) return item;
  }
  if (Options & kFileInfoMustExist) RaiseFileInfoNotFound("именем", FileName);
  return nullptr;
}

}  // namespace zavek
