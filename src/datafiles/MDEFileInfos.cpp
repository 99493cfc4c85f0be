/*
 * Describes data files: their place on disk or in an archive, the values of their headers and the
 * counters of their processing. Prep derives names, times and numbers from the paths already set
 * in the attributes, so those must be filled in first. The Assign methods carry a description to
 * another object, while a linked carrier is told when attributes are about to be freed. The header
 * class owns the text of its dictionary values, and the list methods search the descriptions or
 * join them into one text.
 */
#include "datafiles/MDEFileInfos.h"

#include <cstring>

#include "Common/kernel/DateSpan.h"
#include "Common/system/FileInfoMain.h"
#include "Common/kernel/StrUtilsA.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Guid.h"
#include "platform/Regex.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

// Seven Latin letters or digits: the number of the check at the start of an
// archive's name.
const TRegex& CheckingNumPattern() {
  static const TRegex pattern("[a-zA-Z\\d]{7}", rxWhole);
  return pattern;
}

// Four digits, "_", four digits: a registration number in a file name.
const TRegex& KORegNumPattern() {
  static const TRegex pattern("\\d{4}_\\d{4}", rxWhole);
  return pattern;
}

// Folders are separated by either slash, as paths from files may use
// either; ':' ends a drive.
size_t NamePartStart(std::string_view path) {
  const size_t p = path.find_last_of("\\/:");
  return p == std::string_view::npos ? 0 : p + 1;
}

// The folder keeps its delimiter, so the two parts join back to the path: "D:\in/a.xml" splits
// into "D:\in/" and "a.xml".
std::string NamePart(std::string_view path) { return std::string(path.substr(NamePartStart(path))); }
std::string FolderPart(std::string_view path) { return std::string(path.substr(0, NamePartStart(path))); }

// A length of 0 or less means the key is zero-terminated; a null key becomes an empty one.
std::string_view KeyOf(const char* Key, int Len) {
  if (!Key) return {};
  return Len > 0 ? std::string_view(Key, static_cast<size_t>(Len)) : std::string_view(Key);
}

}  // namespace

bool SameFileInfoName(const std::string& a, const std::string& b, int Options) {
  return a == b || ((Options & kFileInfoIgnoreCase) && AsciiSameText(a, b));
}

// Builds both levels of the message itself, as there is no caught exception to wrap.
void RaiseFileInfoNotFound(const std::string& what, const std::string& name) {
  throw Exception(WrapMessage(StrFormat("Сбой поиска файла с %s \"%s\".", what.c_str(), name.c_str()),
                              StrFormat("Не найден файл с %s \"%s\".", what.c_str(), name.c_str())));
}

void RaiseBadFileInfoIndex() { throw Exception("Индекс элемента выходит за границы списка."); }

// ---- TMDEFileAttributes -------------------------------------------------------

enumFormatFile TMDEFileAttributes::FileFmt() {
  // ffNONE doubles as "not worked out yet", so a name without an extension is examined again on
  // each call.
  if (FFileFmt == ffNONE) FFileFmt = StringToEnumFormatFile(FileNameExtension(FFileName));
  return FFileFmt;
}

// For the archive "D:\in\a.zip" the result is "D:\in\[a.zip]". ArchFileName is filled by Prep,
// which has to run before.
std::string TMDEFileAttributes::PathFileWithArc() const {
  return FolderPart(ArchFullName) + "[" + ArchFileName + "]";
}

void TMDEFileAttributes::PrepFileData(const std::string& AFileName) {
  try {
    if (!IsExistingFile(AFileName)) return;
    auto info = ReadFullFileInfo(AFileName);
    // The file may vanish between the two tests; the size and times then stay as they were.
    if (!info->Exists) return;
    FileSize = info->Size;
    DateCreate = info->CreateDate;
    DateModify = info->ModifyDate;
    DateOpen = info->LastAccessDate;
  } catch (...) {
    // A file the system cannot tell about (a failing device) is no empty
    // file: the run that would check it says why it cannot.
    RaiseWrapped(StrFormat("Сбой чтения сведений о файле \"%s\".", AFileName.c_str()));
  }
}

// The order matters: the bare name comes from the full name, a file in an archive then gets its
// full name rebuilt from that bare name, and only afterwards are the AS copies taken, so that they
// hold the final names.
void TMDEFileAttributes::Prep() {
  if (!FFullName.empty()) {
    FFileName = NamePart(FFullName);
    // For a file handled through the archive manager the disk is not asked for size and times
    // here.
    if (!UseArchExtrsManager) PrepFileData(FFullName);
  }
  if (UseArchExtrsManager) {
    // Either slash is accepted as the end of the folder; a backslash is added only when both are
    // absent.
    if (!PathInArch.empty() && PathInArch.back() != '\\' && PathInArch.back() != '/') PathInArch += '\\';
    // Without its carrier file the description keeps the full name it has.
    if (!FFileName.empty() && FLinkMDFile) FFullName = FLinkMDFile->GetFullFileName(ArchFullName, PathInArch, FFileName);
  }
  ASFileName = FFileName;
  ASFullName = FFullName;
  // A second Prep replaces the GUID, whereas Assign carries over the source's.
  GUID = NewGUIDText().substr(1, 32);
  if (!ArchFullName.empty()) {
    ArchFileName = NamePart(ArchFullName);
    ASArchFileName = ArchFileName;
    ASArchFullName = ArchFullName;
    if (IsExistingFile(ArchFullName)) {
      try {
        auto info = ReadFullFileInfo(ArchFullName);
        ArchDateCreate = info->CreateDate;
        ArchDateModify = info->ModifyDate;
        ArchDateOpen = info->LastAccessDate;
        ArchFileSize = info->Size;
      } catch (...) {
        // The archive is there; its times and size stay as they were.
      }
      fFileInArc = true;
    } else {
      // The description names an archive that does not exist; the flag records this and no
      // exception is raised.
      FIsNotGive = true;
    }
    // "1234567_x.zip" gives "1234567"; "ab_1.zip" gives "ab_1.zi", which fails the pattern and is
    // cleared.
    CheckingNum = ArchFileName.substr(0, 7);
    if (!CheckingNumPattern().Matches(CheckingNum)) CheckingNum.clear();
  }
  static const TByteSet kWordDelims("_");
  // The cut to 9 characters drops whatever follows the number: the words "1234" and "0001.xml"
  // join to "1234_0001.xml" and leave "1234_0001". Words of other lengths fail the pattern below
  // and leave the number empty.
  KORegNum = StrFormat("%s_%s", std::string(StrExtractWord(2, FFileName, kWordDelims, true)).c_str(),
                       std::string(StrExtractWord(3, FFileName, kWordDelims, true)).c_str())
                 .substr(0, 9);
  if (!KORegNumPattern().Matches(KORegNum)) KORegNum.clear();
}

// Copies field by field, so a new field has to be added here by hand. FLinkMDFile is not copied:
// the target keeps its own carrier.
void TMDEFileAttributes::Assign(const TMDEFileAttributes* Src) {
  if (!Src || Src == this) return;
  ASFileName = Src->ASFileName;
  ASFullName = Src->ASFullName;
  FileSize = Src->FileSize;
  GUID = Src->GUID;
  DateCreate = Src->DateCreate;
  DateModify = Src->DateModify;
  DateOpen = Src->DateOpen;
  UseArchExtrsManager = Src->UseArchExtrsManager;
  ArchFileName = Src->ArchFileName;
  ArchFullName = Src->ArchFullName;
  PathInArch = Src->PathInArch;
  ASArchFileName = Src->ASArchFileName;
  ASArchFullName = Src->ASArchFullName;
  ArchFileSize = Src->ArchFileSize;
  ArchGUID = Src->ArchGUID;
  ArchDateCreate = Src->ArchDateCreate;
  ArchDateModify = Src->ArchDateModify;
  ArchDateOpen = Src->ArchDateOpen;
  CheckingNum = Src->CheckingNum;
  KORegNum = Src->KORegNum;
  TempFileName = Src->TempFileName;
  Checked = Src->Checked;
  EditionNum = Src->EditionNum;
  FFullName = Src->FFullName;
  FFileName = Src->FFileName;
  FFileFmt = ffNONE;  // the copy works it out again from the name
  FPageCode = Src->FPageCode;
  FHashCalc = Src->FHashCalc;
  fPCorrupted = Src->fPCorrupted;
  fPCorruptedLControl = Src->fPCorruptedLControl;
  fPCheckInterval = Src->fPCheckInterval;
  FConfirm = Src->FConfirm;
  FHashEntry = Src->FHashEntry;
  FIdStorage = Src->FIdStorage;
  FIsNotGive = Src->FIsNotGive;
  FIdStorUnq = Src->FIdStorUnq;
}

// ---- companions -----------------------------------------------------------------

TMDEFileInfoCompanion::~TMDEFileInfoCompanion() {
  // Runs before the members are destroyed, so the link still receives a valid pointer and can drop
  // it.
  if (FAttrs)
    if (IMDEFileLink* link = FAttrs->LinkMDFile()) link->AttrsReleased(FAttrs.get());
}

// Creates the attributes on first use, so the result is never null; the companion keeps ownership.
TMDEFileAttributes* TMDEFileInfoCompanion::Attrs() {
  if (!FAttrs) FAttrs = std::make_unique<TMDEFileAttributes>();
  return FAttrs.get();
}

// The source is not const because asking for its attributes may create them.
void TMDEFileInfoCompanion::Assign(TMDEFileInfoCompanion* Src) {
  if (Src && Src != this) Attrs()->Assign(Src->Attrs());
}

// ---- TMDEFileInfoHDR ----------------------------------------------------------

TMDEFileInfoHDR::TMDEFileInfoHDR() { Init(); }

// Frees the dictionary's values as well, so pointers obtained from GetDictKeyVal must not be used
// after it.
void TMDEFileInfoHDR::Init() {
  for (std::string* slot : {&FDate, &FTime, &FNmbBank, &FBankRegN, &FBankFilN, &FVsp, &FFile, &FBank, &FPBDate, &FPLDate})
    slot->clear();
  FRowCount = FRowCountNL = 0;
  FStateNL = stnlYes;
  ClearHashedLists();
  FHeaderRecPath.clear();
  XMLEdition = 1;
}

// The dictionary, the tag map and FHeaderRecPath are left empty. Dictionary entries are bare
// pointers to text the source owns, and copying them would leave them dangling once the source is
// cleared.
void TMDEFileInfoHDR::Assign(const TMDEFileInfoHDR* Src) {
  if (!Src || Src == this) return;
  Init();
  FDate = Src->FDate;
  FTime = Src->FTime;
  FNmbBank = Src->FNmbBank;
  FBankRegN = Src->FBankRegN;
  FBankFilN = Src->FBankFilN;
  FVsp = Src->FVsp;
  FFile = Src->FFile;
  FBank = Src->FBank;
  FPBDate = Src->FPBDate;
  FPLDate = Src->FPLDate;
  FRowCount = Src->FRowCount;
  FRowCountNL = Src->FRowCountNL;
  FStateNL = Src->FStateNL;
  XMLEdition = Src->XMLEdition;
}

// Blanks are removed anywhere in the key, so " Bank Name" is stored as "BankName", and a key with
// nothing left is ignored. A negative ValueLen means the value is zero-terminated, while 0 stores
// an empty value. A null Value stores the key with a null pointer.
void TMDEFileInfoHDR::AddToDict(std::string_view Key, const char* Value, int ValueLen) {
  std::string key;
  key.reserve(Key.size());
  for (char c : Key)
    if (c != '\r' && c != '\n' && c != '\t' && c != ' ') key.push_back(c);
  if (key.empty()) return;
  char* stored = nullptr;
  if (Value) {
    const size_t n = ValueLen >= 0 ? static_cast<size_t>(ValueLen) : std::strlen(Value);
    FDictValues.push_back(std::make_unique<char[]>(n + 1));
    // The dictionary holds only this pointer and FDictValues owns the text. Growth of the vector
    // moves the owners, not the arrays, so earlier pointers stay valid.
    stored = FDictValues.back().get();
    std::memcpy(stored, Value, n);
    stored[n] = '\0';
  }
  FHeaderDataDict.AddObject(key, stored, false);
}

// Scans in order, ignoring letter case, and returns the first match. The key is not stripped of
// blanks as in AddToDict, so "Bank Name" does not find "BankName".
int TMDEFileInfoHDR::GetDictKeyIndex(const char* Key, int Len) const {
  const std::string_view key = KeyOf(Key, Len);
  for (int i = 0; i < FHeaderDataDict.Count(); ++i)
    if (AsciiSameText(FHeaderDataDict.Strings(i), key)) return i;
  return -1;
}

// Null means either a missing key or one stored without a value; GetDictKeyIndex tells the two
// apart.
const char* TMDEFileInfoHDR::GetDictKeyVal(const char* Key, int Len) const {
  const int i = GetDictKeyIndex(Key, Len);
  return i < 0 ? nullptr : GetDictIndexVal(i);
}

const char* TMDEFileInfoHDR::GetDictIndexVal(int Index) const {
  if (Index < 0 || Index >= FHeaderDataDict.Count()) return nullptr;
  return static_cast<const char*>(FHeaderDataDict.Objects(Index));
}

std::span<const std::string> TMDEFileInfoHDR::GetDictKeys() {
  FHeaderDataDict.InnerCopy();  // keys added since the last call count too
  return FHeaderDataDict.GetKeyArray();
}

std::vector<int> TMDEFileInfoHDR::GetDictLens() {
  // Brings the key arrays up to date first, as GetDictKeys does, so that the lengths cover the
  // same keys.
  FHeaderDataDict.InnerCopy();
  return FHeaderDataDict.GetKeyLenArray();
}

void TMDEFileInfoHDR::ClearDict() {
  // The dictionary is emptied before the texts are freed, so it never holds pointers to released
  // memory.
  FHeaderDataDict.Clear();
  FDictValues.clear();
  FDictValues.shrink_to_fit();
}

void TMDEFileInfoHDR::ClearHashedLists() {
  ClearDict();
  ClearMap(true);
}

void TMDEFileInfoHDR::AddToMap(std::string_view Key, int64_t Value) {
  // The number itself is stored in place of an object pointer, so nothing is allocated and the
  // pointer must never be dereferenced.
  FTagLineMap.AddObject(Key, reinterpret_cast<void*>(static_cast<intptr_t>(Value)), false);
}

int64_t TMDEFileInfoHDR::GetMapKeyVal(std::string_view Key) const {
  for (int i = 0; i < FTagLineMap.Count(); ++i)
    if (AsciiSameText(FTagLineMap.Strings(i), Key))
      return static_cast<int64_t>(reinterpret_cast<intptr_t>(FTagLineMap.Objects(i)));
  // A stored value of -1 cannot be told from a missing key.
  return -1;
}

void TMDEFileInfoHDR::ClearMap(bool All) {
  FTagLineMap.Clear();
  // Gives back only spare capacity; the dictionary's values and the pointers to them remain.
  if (All) FDictValues.shrink_to_fit();
}

// ---- TMDEFileInfo -------------------------------------------------------------

TMDEFileInfo::TMDEFileInfo() : FAttrs(std::make_unique<TMDEFileAttributes>()) { Init(); }

TMDEFileInfo::~TMDEFileInfo() {
  // FAttrs exists from construction on, so it needs no test. The link is told while the attributes
  // are still alive, then cut.
  if (IMDEFileLink* link = FAttrs->LinkMDFile()) {
    link->AttrsReleased(FAttrs.get());
    FAttrs->SetLinkMDFile(nullptr);
  }
}

// Resets the processing state only; the attributes and the two file lists are kept.
void TMDEFileInfo::Init() {
  FileNameCode.clear();
  Log2FileST = nullptr;
  FTotalBlockCounter = FNextForSavingdBlockNum = 0;
  FBlockRecIdLast = -1;
  FBlockRecIdRowNumbNLLast = 0;
  FTableAbnormalyEnd = false;
  FBlockTableAbnormalyEnd = 0;
  InitSTCounters();
}

void TMDEFileInfo::InitSTCounters() {
  FCounterSTParamLenAll = FCounterSTParamNRcAll = FCounterSTParamRIdAll = 0;
  for (int64_t& c : FCounterSTErrArr) c = 0;
  FCounterSTErrALL = FCounterSTErrDupAll = 0;
}

void TMDEFileInfo::Assign(TMDEFileInfo* Src) {
  if (!Src || Src == this) return;
  // The copy starts with fresh counters and block numbers; those of the source are not taken over.
  Init();
  FAttrs->Assign(Src->FAttrs.get());
  fFilesOB.Assign(Src->fFilesOB);
  fFilesVO.Assign(Src->fFilesVO);
  FileNameCode = Src->FileNameCode;
  Log2FileST = Src->Log2FileST;
  Log2FileXSD = Src->Log2FileXSD;
}

// Keeps the smallest number reported by any thread, with 0 standing for none yet: after 7, 3 and 5
// it holds 3. Value must therefore be above 0.
void TMDEFileInfo::SetMinBlockTableAbnormalyEnd(int32_t Value) {
  int32_t current = FBlockTableAbnormalyEnd.load();
  // A failed exchange reloads current, so the test is repeated against what another thread has
  // just stored, and the loop ends once that is already as small.
  while ((current == 0 || Value < current) &&
         !FBlockTableAbnormalyEnd.compare_exchange_weak(current, Value)) {
  }
}

// ---- TMDEFileInfos ------------------------------------------------------------

TMDEFileInfo* TMDEFileInfos::FileInfoByFileCode(const std::string& FileCode, int Options) {
  // The code must match exactly, including letter case; the first match wins.
  for (int32_t i = 0; i < fCount; ++i)
    if ((*this)[i]->FileNameCode == FileCode) return (*this)[i];
  if (Options & kFileInfoMustExist) RaiseFileInfoNotFound("кодом", FileCode);
  return nullptr;
}

// Keeps each name on the line of its list index, so splitting the text by lines gives the same
// numbers. With the second of three files missing the result is "A", two line breaks, "C"; missing
// files at the end add no breaks.
std::string TMDEFileInfos::FileOSNamesAsStr() const {
  std::string out;
  std::string pendingBreaks;  // line breaks of blank lines, written once a name follows
  bool first = true;
  for (int32_t i = 0; i < fCount; ++i) {
    const std::string& name = (*this)[i]->Attrs()->OSName();
    if (!first) pendingBreaks += "\r\n";
    first = false;
    if (!IsExistingFile(name)) continue;
    out += pendingBreaks;
    pendingBreaks.clear();
    out += name;
  }
  return out;
}

// Writes one piece per distinct format text, in the order of first appearance. For a TXT, an XML
// and a DBF file with DTType 0, the pattern "[%s]" and the delimiter ", " the result is
// "[dd.mm.yyyy], [yyyymmdd]", as TXT and XML share a date format.
std::string TMDEFileInfos::FormatStrByFileExt(std::string_view ResFmt, std::string_view ResDlm, bool NeedRuTranslate,
                                              int DTType) const {
  std::vector<std::string> used;
  std::string out;
  for (int32_t i = 0; i < fCount; ++i) {
    TMDEFileAttributes* a = (*this)[i]->Attrs();
    if (a->FullName().empty()) continue;
    const enumFormatFile fmt = a->FileFmt();
    // These two kinds have empty format texts and would add a piece without a mask.
    if (fmt == ffNONE || fmt == ffUNKNOWN) continue;
    const TDTFormatByFormatFileKOInfo& row = DTFormatByFormatFile(fmt);
    // 0 selects the date, 1 the time and any other value both together.
    const std::string text = DTType == 0 ? row.DateFormat : DTType == 1 ? row.TimeFormat : row.DtTmFormat;
    bool seen = false;
    for (const std::string& u : used) seen = seen || AsciiSameText(u, text);
    if (seen) continue;
    used.push_back(text);
    // The one "%s" of the pattern takes the format; the pattern is never
    // handed to a printf-style routine.
    std::string piece(ResFmt);
    const size_t at = piece.find("%s");
    // A pattern without "%s" is used unchanged.
    if (at != std::string::npos) piece.replace(at, 2, text);
    // Translates the whole piece, the pattern's own words included, not just the inserted mask.
    if (NeedRuTranslate) piece = FormatMaskToRussian(piece);
    // The current text is already in the list, so a size above 1 means a piece was written before.
    if (used.size() > 1) out += ResDlm;
    out += piece;
  }
  return out;
}

}  // namespace zavek
