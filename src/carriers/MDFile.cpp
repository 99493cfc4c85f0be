/*
 * Names, reads and checks a data file that lies on disk or inside an archive, and keeps the ties
 * between files and the links that refer to them. File information and the code page are read on
 * first need and cached, but while State() is nonzero the stored texts are returned as they are. A
 * file holds two lists of links: AddLink and DelLink keep the one behind its linked flag, BindFile
 * the one its destructor uses to release links. Adding a file to a link collection stores a clone,
 * creates a link and registers it with the live file. A link without its file is resolved through
 * the session's carriers first, then through the clones.
 */
#include "carriers/MDFile.h"

#include <algorithm>

#include "Common/Sy/SyPersistent.h"
#include "platform/AsciiCase.h"
#include "platform/ByteStream.h"
#include "platform/Calendar.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"
#include "carriers/ArchExtrsManager.h"
#include "carriers/CarrierSession.h"
#include "carriers/CarrierText.h"
#include "carriers/MDCarrier.h"

namespace zavek {

// Tables of published properties, kept in a struct so that they can name private members.
// Published names are independent of the members (fConfirm is published as ConfirmHash), so
// renaming a member need not change them.
struct TMDFileAccess {
  static constexpr TSyPropInfo kTarGzProps[] = {
      SyProp<&TMDFile::TTagGzFileArc::FTarGZPath>("PathTarGZ"),
      SyProp<&TMDFile::TTagGzFileArc::FTarGZFile>("FileTarGZ"),
  };
  // An entry with a getter and setter runs their code on access. Encoding needs this: its setter
  // also derives fEnumCodePage from the text, which a plain field entry would leave unset.
  static constexpr TSyPropInfo kFileProps[] = {
      SyProp<&TMDFile::FileNameInArc, &TMDFile::SetFileNameInArc>("FileNameInArc"),
      SyProp<&TMDFile::PathInArch, &TMDFile::SetPathInArch>("PathInArch"),
      SyProp<&TMDFile::fArchFileName>("ArchFileName"),
      SyProp<&TMDFile::fName>("Name"),
      SyProp<&TMDFile::fPath>("Path"),
      SyProp<&TMDFile::fRootDir>("RootDir"),
      SyProp<&TMDFile::FullName, &TMDFile::SetFullName>("FullName"),
      SyProp<&TMDFile::fFileSize>("FileSize"),
      SyProp<&TMDFile::fArchGUID>("ArchGUID"),
      SyProp<&TMDFile::fSourceArchFileName>("SourceArchFileName"),
      SyProp<&TMDFile::fUseArchExtrsManager>("UseArchExtrsManager"),
      SyProp<&TMDFile::fDocument>("Document"),
      SyProp<&TMDFile::fHashCalc>("HashCalc"),
      SyProp<&TMDFile::fHashEntry>("HashEntry"),
      SyProp<&TMDFile::fConfirm>("ConfirmHash"),
      SyProp<&TMDFile::fCorrupted>("Corrupted"),
      SyProp<&TMDFile::fCorruptedLControl>("CorruptedLControl"),
      SyProp<&TMDFile::fCheckDateInterval>("CheckDateInterval"),
      SyProp<&TMDFile::fCheckedEncode>("CheckedEncode"),
      SyProp<&TMDFile::Encoding, &TMDFile::SetEncoding>("Encoding"),
      SyProp<&TMDFile::fIsLink>("IsLink"),
      SyProp<&TMDFile::fLinkIsVirtual>("LinkIsVirtual"),
      SyProp<&TMDFile::fArchIsNoValid>("ArchIsNoValid"),
      SyProp<&TMDFile::FArcIsTarGZ>("ArcIsTarGZ"),
      SyProp<&TMDFile::fTarGZArc>("TarGZArc"),
      SyProp<&TMDFile::FArchiveNameMatchesDirName>("ArchiveNameMatchesDirName"),
  };
};

struct TMDFileLinkAccess {
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&TMDFileLink::fOrderForSort>("OrderForSort"),
      SyProp<&TMDFileLink::fSourceID>("SourceID"),
      SyProp<&TMDFileLink::fSourceLongID>("SourceLongID"),
      SyProp<&TMDFileLink::IdParFileSetting>("IdParFileSetting"),
      SyProp<&TMDFileLink::IdParFileLink>("IdParFileLink"),
  };
};

struct TMDCollectFilesAccess {
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&TMDCollectFiles::fSourceObjFiles>("SourceObjFiles"),
  };
};

namespace {

constexpr TSyPropInfo kFileNotExistProps[] = {
    SyProp<&TMDObj::GetMDCaption, &TMDObj::SetMDCaption>("MDCaption"),
};

}  // namespace

// constinit makes the compiler reject any class information that would need code at start-up, so
// initialisers in other units can use it whatever order they run in.
constinit const TSyClassInfo TMDFile::TTagGzFileArc::ClassInfo =
    SyClassInfo<TMDFile::TTagGzFileArc, TMDObj>("TTagGzFileArc", TMDFileAccess::kTarGzProps);
constinit const TSyClassInfo TMDFile::ClassInfo = SyClassInfo<TMDFile, TMDObj>("TMDFile", TMDFileAccess::kFileProps);
// FullName is published by TMDFile already; a missing file adds its caption.
constinit const TSyClassInfo TMDFileNotExist::ClassInfo =
    SyClassInfo<TMDFileNotExist, TMDFile>("TMDFileNotExist", kFileNotExistProps);
constinit const TSyClassInfo TMDFileForCrasher::ClassInfo =
    SyClassInfo<TMDFileForCrasher, TMDFile>("TMDFileForCrasher");
constinit const TSyClassInfo TMDFileLink::ClassInfo =
    SyClassInfo<TMDFileLink, TMDObj>("TMDFileLink", TMDFileLinkAccess::kProps);
constinit const TSyClassInfo TMDCollectMDFiles::ClassInfo =
    SyClassInfo<TMDCollectMDFiles, TMDObj>("TMDCollectMDFiles");
constinit const TSyClassInfo TMDCollectFiles::ClassInfo =
    SyClassInfo<TMDCollectFiles, TMDObj>("TMDCollectFiles", TMDCollectFilesAccess::kProps);

std::string TMDFile::TTagGzFileArc::ArcName() const { return IncludeTrailingPathDelimiter(FTarGZPath) + FTarGZFile; }

// ---- TMDFile ---------------------------------------------------------------------

TMDFile::TMDFile()
    : fTarGZArc(std::make_unique<TTagGzFileArc>()), fFileInfo(std::make_unique<TFileInfoMain>()) {}

// Both loops cut pointers that would otherwise dangle. Attributes are reset only while they still
// point here, since they may have been linked to another file in the meantime.
TMDFile::~TMDFile() {
  for (TMDFileLink* link : fReferrers) link->FileReleased();
  for (TMDEFileAttributes* attrs : fAttrs)
    if (attrs->LinkMDFile() == this) attrs->SetLinkMDFile(nullptr);
}

// Builds the display name of an archive member, with the archive in brackets: /data/a.zip, p/ and
// x.xml give /data/[a.zip]/p/x.xml. Without an archive the file name comes back untouched. Only
// the last part of AFileName is used, so any folder must come in APathInArch.
std::string GetFullFileName(const std::string& AArchFileName, const std::string& APathInArch,
                            const std::string& AFileName) {
  if (AArchFileName.empty()) return AFileName;
  const std::string arch = ToSlashes(AArchFileName);
  const size_t cut = arch.rfind('/');
  const std::string folder = cut == std::string::npos ? std::string() : arch.substr(0, cut);
  const std::string name = cut == std::string::npos ? arch : arch.substr(cut + 1);
  std::string full = folder + "/[" + name + "]/" + ToSlashes(APathInArch) + "/" + ExtractFileName(AFileName);
  // An empty inner folder, or one given with its delimiter, leaves doubled
  // delimiters behind.
  std::string out;
  out.reserve(full.size());
  // With p/ as the inner folder the joined text holds "p//x.xml"; a delimiter is copied only when
  // the previous character kept is not one, which leaves "p/x.xml".
  for (char c : full)
    if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
  return out;
}

// The const_cast only matches the pointer type of the list; the object is compared by address and
// not touched.
void TMDFile::AttrsReleased(const TMDEFileAttributes* Value) {
  std::erase(fAttrs, const_cast<TMDEFileAttributes*>(Value));
}

// Erasing before appending keeps each attributes object in the list once and moves a relinked one
// to the end.
void TMDFile::LinkAttrs(TMDEFileAttributes& Value) {
  Value.SetLinkMDFile(this);
  std::erase(fAttrs, &Value);
  fAttrs.push_back(&Value);
}

void TMDFile::DeleteSelf() {
  // The carrier drops the file from its lookups in BeforeDeleteChild.
  TMDObj::DeleteSelf();
}

// Climbs the parent chain, so it also works for a file nested below other objects; null when no
// carrier is above it.
TMDCarrier* TMDFile::Carrier() const {
  for (TMDObj* o = ParMDObj(); o; o = o->ParMDObj())
    if (auto* c = dynamic_cast<TMDCarrier*>(o)) return c;
  return nullptr;
}

void TMDFile::ReadInfo(const std::string& Name, TFileInfoMain& Info) {
  try {
    ReadFullFileInfo(Name, &Info);
  } catch (const Exception&) {
    // A file that cannot be queried keeps what was known of it.
  }
}

// Queries the file and its archive separately, because a member may have both an archive and an
// extracted copy.
void TMDFile::RefreshFileInfo() {
  if (!fFullName.empty()) ReadInfo(fFullName, *fFileInfo);
  if (!fArchFileName.empty()) ReadInfo(std::string(TrimControl(fArchFileName)), ArchFileInfo());
  // Set even when a query failed, so the getters do not go back to the disk on every call. Call
  // this method directly to pick up later changes on disk.
  flagReadFileInfo = true;
}

// Created on first use, also from const methods. Code that must not create it tests fArchFileInfo
// itself, as DetectEncoding does.
TFileInfoMain& TMDFile::ArchFileInfo() const {
  if (!fArchFileInfo) fArchFileInfo = std::make_unique<TFileInfoMain>();
  return *fArchFileInfo;
}

namespace {
// A nonzero State() makes the getters return stored fields only, so no disk access or derived
// value gets in.
bool Persisting(const TSyPersistent& o) { return o.State() != 0; }
}  // namespace

std::string TMDFile::FullName() const {
  if (Persisting(*this)) return fFullName;
  if (!flagReadFileInfo) const_cast<TMDFile*>(this)->RefreshFileInfo();
  // The bracketed name is used when the archive manager serves the file, or when no file is known
  // under its own name and an archive is. A member with an extracted copy on disk therefore goes
  // by that copy's name.
  if (fUseArchExtrsManager || (!fFileInfo->Exists && !fArchFileName.empty())) {
    try {
      return zavek::GetFullFileName(fArchFileName, PathInArch(), fName);
    } catch (const Exception&) {
      return {};
    }
  }
  return fFullName;
}

// Differs from FullName in one case: a member that is not on disk and not served by the archive
// manager yields the path of its archive, not a bracketed name.
std::string TMDFile::OldFileName() const {
  if (Persisting(*this)) return fFullName;
  if (!flagReadFileInfo) const_cast<TMDFile*>(this)->RefreshFileInfo();
  if (fUseArchExtrsManager) return zavek::GetFullFileName(fArchFileName, PathInArch(), fName);
  if (!fFileInfo->Exists && !fArchFileName.empty()) return fArchFileName;
  return fFullName;
}

// For a tar.gz the unpacked file recorded in fTarGZArc is preferred while it exists; once it is
// gone, reading falls back to the source archive.
std::string TMDFile::ArchiveToRead() const {
  if (!FArcIsTarGZ) return fArchFileName;
  if (!fTarGZArc->FTarGZFile.empty() && IsExistingFile(fTarGZArc->ArcName())) return fTarGZArc->ArcName();
  return fSourceArchFileName;
}

std::string TMDFile::PathInArch() const {
  return fPathInArch.empty() ? std::string() : IncludeTrailingPathDelimiter(fPathInArch);
}

std::string TMDFile::FileNameInArc() const {
  // Filled on first call from the full name and then kept, so this getter does not follow a later
  // change of fFullName by itself.
  if (fFileNameInArc.empty() && !fArchFileName.empty()) fFileNameInArc = fFullName;
  return fFileNameInArc;
}

// The folder with its archive in brackets: /data/a.zip with inner folder p gives /data/[a.zip]/p.
// For a tar.gz the source archive is shown, not the unpacked file.
std::string TMDFile::PathWithArch() const {
  std::string out;
  if (FArcIsTarGZ)
    out = ExtractFilePath(fSourceArchFileName) + "[" + ExtractFileName(fSourceArchFileName) + "]/" + PathInArch();
  else if (!fArchFileName.empty())
    out = ExtractFilePath(fArchFileName) + "[" + ExtractFileName(fArchFileName) + "]/" + PathInArch();
  else
    out = fPath;
  return WithoutTrailingDelimiter(out);
}

// Same folder without brackets, /data/a.zip/p, so that the bracket character does not influence
// the order.
std::string TMDFile::PathWithArchForSort() const {
  if (fArchFileName.empty()) return WithoutTrailingDelimiter(fPath);
  return WithoutTrailingDelimiter(ExtractFilePath(fArchFileName) + ExtractFileName(fArchFileName) + "/" + PathInArch());
}

std::string TMDFile::PathForSort() const {
  if (!fArchFileName.empty() || fUseArchExtrsManager) return ToSlashes(fArchFileName) + "/" + ToSlashes(fPathInArch);
  return WithoutTrailingDelimiter(fPath);
}

std::string TMDFile::FullNameForSort() const {
  // The inner folder is stripped of its delimiter so that a member at the archive's top gives
  // a.zip/x.xml rather than a doubled delimiter.
  const std::string inner = WithoutTrailingDelimiter(fPathInArch);
  if (FArcIsTarGZ) return ToSlashes(fSourceArchFileName) + "/" + PathInArch() + ExtractFileName(fName);
  if (!fArchFileName.empty())
    return ToSlashes(fArchFileName) + "/" + inner + (inner.empty() ? "" : "/") + ExtractFileName(fName);
  return FullName();
}

// With root /data/, archive /data/sub/a.zip and inner folder p: removing the root leaves
// sub/a.zip, removing the archive's name leaves sub/, and the result is sub/[a.zip]/p. A tar.gz is
// given by its archive name alone, without the folder it lies in.
std::string TMDFile::RelativePath() const {
  if (fArchFileName.empty()) return WithoutTrailingDelimiter(ReplaceAllText(ToSlashes(fPath), ToSlashes(fRootDir), ""));
  const std::string root = ToSlashes(fRootDir);
  const std::string inner = WithoutTrailingDelimiter(fPathInArch);
  if (FArcIsTarGZ) {
    const std::string base = ReplaceAllText(ExtractFileName(fSourceArchFileName), root, "");
    return inner.empty() ? "[" + base + "]" : "[" + base + "]/" + inner;
  }
  const std::string archName = ExtractFileName(fArchFileName);
  const std::string base = ReplaceAllText(ReplaceAllText(ToSlashes(fArchFileName), root, ""), archName, "");
  return inner.empty() ? base + "[" + archName + "]" : base + "[" + archName + "]/" + inner;
}

// Takes a snapshot of both derived paths; it has to be called again after the archive or path
// fields change.
void TMDFile::StorePathsWithArch() {
  fPathWithArch = PathWithArch();
  fPathWithArchForSort = PathWithArchForSort();
}

void TMDFile::SetSelected(bool Value) {
  if (fSelected == Value) return;
  fSelected = Value;
  // Raised only on a real change and after the field is set, so a handler reads the new value and
  // may set the same value again without a loop.
  if (OnSelected) OnSelected(*this);
}

void TMDFile::SetIsLink(bool Value) {
  if (fIsLink == Value) return;
  fIsLink = Value;
  // A file that is not linked holds no links, so clearing the flag empties the list before the
  // handler runs.
  if (!Value) fLinkList.clear();
  if (OnIsLink) OnIsLink(*this);
}

void TMDFile::SetEncoding(const std::string& Value) {
  if (fEncoding == Value) return;
  fEncoding = Value;
  SetEnumCodePage(StrToPageCode(Value));
}

// Passes a changed code page on to the linked attributes, so the two do not drift apart.
void TMDFile::SetEnumCodePage(enumPageCode Value) {
  if (fEnumCodePage == Value) return;
  fEnumCodePage = Value;
  if (TMDEFileAttributes* a = Attrs()) a->SetPageCode(Value);
}

std::string TMDFile::Encoding() const {
  if (Persisting(*this)) return fEncoding;
  auto* self = const_cast<TMDFile*>(this);
  if (!fCheckedEncode) self->DetectEncoding();
  enumPageCode cp = fEnumCodePage;
  // The attributes' code page is consulted only when the file's own is undecided.
  if ((cp == pcNONE || cp == pcUNKNOWN) && Attrs()) cp = Attrs()->PageCode();
  self->fEncoding = std::string(enumPageCodeInfos[cp].Value);
  return fEncoding;
}

void TMDFile::DetectEncoding() {
  const std::string ext = AsciiLowerCopy(ExtractFileExt(fName));
  if (ext != ".xml" && ext != ".txt") return;
  if (fCheckedEncode && fEnumCodePage != pcNONE) return;
  // A text file is examined only when a real, not a virtual, link refers to it; XML files are
  // examined in either case.
  if (ext == ".txt" && !(fIsLink && !fLinkIsVirtual)) return;
  fFileInfo->AssociatedFile = "ZAVEK.EXE " + ProgramVersionText() + " " + GetPlatformName();
  SetEnumCodePage(pcUNKNOWN);
  // Leaves fCheckedEncode unset, so a file marked as present in its archive stays at pcUNKNOWN
  // here and is considered again on the next call.
  if (fArchFileInfo && fArchFileInfo->Exists) return;
  try {
    // Read-only and without share modes: detecting a code page must never
    // keep another program from the file.
    TFileByteStream stream(FullName(), TFileOpenMode::fmOpenRead);
    // Four bytes hold the longest Unicode byte order mark. An empty file reads none, keeps
    // pcUNKNOWN and still counts as checked.
    char head[4];
    const size_t n = stream.Read(head, sizeof head);
    if (n > 0) {
      bool mismatch = false;
      SetEnumCodePage(DetectPageCodeByBOM(std::string_view(head, n), fEnumCodePage, mismatch, true));
    }
    fCheckedEncode = true;
  } catch (const std::exception&) {
    // fCheckedEncode stays false after a failure, so the next call of Encoding tries the file
    // again.
    LogText(StrFormat("Не удалось получить доступ к файлу \"%s\"", fFullName.c_str()));
  }
}

// The flag is raised first, so on a file's first link OnIsLink runs before the link is in the
// list. A null link only raises the flag.
void TMDFile::AddLink(TMDFileLink* AFileLink) {
  SetIsLink(true);
  if (AFileLink && std::find(fLinkList.begin(), fLinkList.end(), AFileLink) == fLinkList.end())
    fLinkList.push_back(AFileLink);
}

void TMDFile::DelLink(TMDFileLink* AFileLink) {
  std::erase(fLinkList, AFileLink);
  // The flag falls with the last link; while others remain nothing changes and no event is raised.
  SetIsLink(!fLinkList.empty());
}

void TMDFile::DelLink_(TMDFileLink* AFileLink) {
  DelLink(AFileLink);
  fLinkIsVirtual = false;
}

void TMDFile::SetValidFile() {
  fIsNoAcessFile = fIsErrorCalcHash = fArchIsNoValid = fIsNoNameFromArch = fCorrupted = false;
}

// Lifts the corrupted mark only when logical control set it too; a file with fCorrupted alone
// stays corrupted.
void TMDFile::SetValidFileFromLogicalControl() {
  if (fCorrupted && fCorruptedLControl) fCorrupted = fCorruptedLControl = false;
}

// Returns true when the file can NOT be opened. The probe closes at the end of the block, so no
// handle is kept.
bool TMDFile::CheckAcessFile() const {
  // A member is read through its archive; an extracted copy lies on disk.
  const std::string name = !fArchFileName.empty() && !fExtractedFromArch ? fArchFileName : fFullName;
  try {
    TFileByteStream probe(name, TFileOpenMode::fmOpenRead);
    return false;
  } catch (const std::exception&) {
    return true;
  }
}

bool TMDFile::CheckExistsFile() {
  bool found = false;
  try {
    TArchExtrsManager& arc = GetArchExtrsManager();
    if (FArcIsTarGZ) {
      const std::string arch = ArchiveToRead();
      found = IsExistingFile(arch) && arc.FileExist(arch, PathInArch() + fName);
    } else if (!fArchFileName.empty()) {
      const std::string member = PathInArch() + fName;
      // A member in an inner folder is looked up by its full name in the archive. With no inner
      // folder, or when the archive's own path already contains the member's path, the bare file
      // name is used.
      if (!fPathInArch.empty() && fArchFileName.find(member) == std::string::npos) {
        try {
          found = IsExistingFile(fArchFileName) && arc.FileExist(fArchFileName, FileNameInArc());
        } catch (const Exception&) {
          // When the archive cannot be listed, only an entry carrying the placeholder name counts
          // as present.
          found = ExtractFileName(FullName()) == kNoNameFromArch;
        }
      } else {
        found = IsExistingFile(fArchFileName) && arc.FileExist(fArchFileName, fName);
      }
    } else {
      found = IsExistingFile(fFullName);
    }
    // The result also goes into the cached information. For a member only the archive's record
    // changes; fFileInfo, which FullName consults, is left alone.
    fFlgFileNotFound = !found;
    if (!fArchFileName.empty())
      ArchFileInfo().Exists = found;
    else
      fFileInfo->Exists = found;
  } catch (const std::exception&) {
    // The check reports what it found so far.
  }
  return found;
}

// Reads the interval from names such as LSO_F20240101_L20240131_C1.xml, giving
// 01.01.2024-31.01.2024. A name without the prefix or one of the three markers is skipped
// silently, and the stored interval stays as it was.
void TMDFile::GetCheckInterval() {
  if (!flagReadFileInfo) RefreshFileInfo();
  const std::string name = fFileInfo->Name.empty() ? ExtractFileName(fName) : fFileInfo->Name;
  const size_t f = name.find("_F"), l = name.find("_L"), c = name.find("_C");
  if (name.size() < 3 || !AsciiSameText(std::string_view(name).substr(0, 3), "LSO")) return;
  if (f == std::string::npos || l == std::string::npos || c == std::string::npos) return;
  auto between = [&](size_t from, size_t to) {
    // Both markers are two characters long: with _F at 3 and _L at 13 the part is the 8 characters
    // from 5. Markers out of order give an empty part instead of a wrapped length.
    return to > from + 2 ? name.substr(from + 2, to - from - 2) : std::string();
  };
  // A part of 8 characters is yyyymmdd; another length keeps the date 0.
  auto toDate = [](const std::string& part, TDateTime& value) {
    value = 0;
    if (part.size() != 8) return true;
    int y = 0, m = 0, d = 0;
    // Checking the digits first means std::stoi below cannot throw; a date such as 20240231 is
    // left for TryEncodeDate to refuse.
    for (size_t i = 0; i < 8; ++i)
      if (part[i] < '0' || part[i] > '9') return false;
    y = std::stoi(part.substr(0, 4));
    m = std::stoi(part.substr(4, 2));
    d = std::stoi(part.substr(6, 2));
    return TryEncodeDate(y, m, d, value);
  };
  TDateTime from = 0, to = 0;
  if (!toDate(between(f, l), from) || !toDate(between(l, c), to)) {
    LogText(StrFormat("Не удалось получить интервал проверки из имени файла: \"%s\"", name.c_str()));
    return;
  }
  auto text = [](TDateTime v) {
    int y, m, d;
    DecodeDate(v, y, m, d);
    return StrFormat("%02d.%02d.%04d", d, m, y);
  };
  fCheckDateInterval = text(from) + "-" + text(to);
}

// An empty result means that none of the tested flags is set; fCorrupted on its own adds no text.
std::string TMDFile::GetCommentText() const {
  std::string out;
  if (fIsNoAcessFile) out += "Файл недоступен или занят другим приложением";
  if (fIsNoAcessFile && fIsNoNameFromArch) out += ";";
  if (fIsNoNameFromArch) out += "Ошибка получения имен файлов из архива";
  if (fArchIsNoValid && !out.empty()) out += ";";
  if (fArchIsNoValid) out += "Ошибка извлечения файла из архива";
  if (fCorruptedLControl) out += "Ошибка извлечения файла из архива";
  if (fIsErrorCalcHash && !out.empty()) out += ";";
  if (fIsErrorCalcHash) out += "Ошибка расчета ХЕШ-суммы";
  return out;
}

// ---- TMDFileLink -----------------------------------------------------------------

TMDFileLink::~TMDFileLink() {
  // The file must not keep a link that is gone.
  if (fSourceObjFile) {
    auto& links = fSourceObjFile->fLinkList;
    // DelLink recomputes the linked flag, so it is called only for a registered link; otherwise it
    // would clear the flag of a file marked as linked without a link object.
    if (std::find(links.begin(), links.end(), this) != links.end()) fSourceObjFile->DelLink(this);
    BindFile(nullptr);
  }
}

// Keeps the link's pointer and the file's fReferrers in step, with one entry per link. It does not
// touch fLinkList or the linked flag.
void TMDFileLink::BindFile(TMDFile* File) {
  if (fSourceObjFile == File) return;
  if (fSourceObjFile) std::erase(fSourceObjFile->fReferrers, this);
  fSourceObjFile = File;
  if (File) File->fReferrers.push_back(this);
}

void TMDFileLink::AssignedWithFile(TMDFile* AFile, int32_t AOrderForSort) {
  if (!AFile) return;
  try {
    fOrderForSort = AOrderForSort;
    // The identifier and name are stored beside the pointer so that SourceObjFile can find the
    // file again when the pointer is empty.
    fSourceID = AFile->Id();
    fSourceLongID = AFile->FullName();
    BindFile(AFile);
  } catch (const Exception&) {
    // A file whose names cannot be read stays unlinked.
  }
}

TMDFile* TMDFileLink::SourceObjFile() {
  // A failed lookup is not remembered: the pointer stays null and the next call searches the
  // carriers again.
  if (!fSourceObjFile)
    if (ICarrierApplication* app = CarrierApplication())
      if (TMDCollectCarrier* carriers = app->CarrierSessionCarriers())
        BindFile(carriers->GetFileById(fSourceID, fSourceLongID));
  return fSourceObjFile;
}

void TMDFileLink::DoDeAssigned(bool Virtual) {
  // DelLink must come before BindFile, which clears the pointer it needs, and DeleteSelf last,
  // since the link must not be used after it. A link without a source identifier is detached but
  // not deleted.
  if (fSourceObjFile) {
    if (Virtual)
      fSourceObjFile->DelLink_(this);
    else
      fSourceObjFile->DelLink(this);
  }
  BindFile(nullptr);
  if (!fSourceID.empty()) DeleteSelf();
}

void TMDFileLink::DeAssigned(bool) { DoDeAssigned(false); }
// Also clears the file's virtual-link mark, through DelLink_. The bool argument is ignored in both
// variants.
void TMDFileLink::DeAssigned_(bool) { DoDeAssigned(true); }

// ---- TMDCollectMDFiles -----------------------------------------------------------

void TMDCollectMDFiles::AddMDFile(TMDFile& AFile) {
  // The name is taken from the original and stored in the clone, which is what Find later
  // compares. A file whose name is already held is not cloned again.
  const std::string name = AFile.FullName();
  if (Find(name)) return;
  std::unique_ptr<TSyPersistent> copy = AFile.Clone();
  static_cast<TMDFile&>(*copy).SetFullName(name);
  Add(std::move(copy));
}

void TMDCollectMDFiles::RemoveMDFile(TMDFile& AFile) {
  // Deletes the stored clone; the file passed in only supplies the name.
  if (TMDFile* copy = Find(AFile.FullName())) copy->DeleteSelf();
}

// Linear search that calls FullName on each item, so the first pass may query the disk. Items of
// another class are skipped.
TMDFile* TMDCollectMDFiles::Find(const std::string& SourceID) const {
  for (int i = 0; i < Count(); ++i)
    if (TMDFile* f = GetItemFile(i); f && f->FullName() == SourceID) return f;
  return nullptr;
}

TMDFile* TMDCollectMDFiles::GetItemFile(int Index) const { return dynamic_cast<TMDFile*>(Items(Index)); }

// ---- TMDCollectFiles -------------------------------------------------------------

TMDCollectFiles::TMDCollectFiles() : fSourceObjFiles(std::make_unique<TMDCollectMDFiles>()) {}

// Adding the same file twice gives two links but one clone. A null file gives no link.
TMDFileLink* TMDCollectFiles::AddFile(TMDFile* AFile, void* AParentObj) {
  if (!AFile) return nullptr;
  fSourceObjFiles->AddMDFile(*AFile);
  auto owned = std::make_unique<TMDFileLink>(this);
  TMDFileLink* link = owned.get();
  // Count() is read before the link is added, so orders start at 0.
  link->AssignedWithFile(AFile, Count());
  Add(std::move(owned));
  // Comes after Add, so an OnIsLink handler finds the link already in the collection.
  AFile->AddLink(link);
  if (AParentObj)
    if (ICarrierApplication* app = CarrierApplication()) app->ShowFileLink(*link, AParentObj);
  return link;
}

// Prefers the live file from the carriers; the clone serves only when they do not have it, and is
// then bound so that later calls return it directly.
TMDFile* TMDCollectFiles::FindSourceFileForItem(int Ind, const std::string& aSourceLongId) {
  TMDFileLink* link = GetItemFile(Ind);
  if (!link) return nullptr;
  if (TMDFile* f = link->SourceObjFile()) return f;
  TMDFile* f = fSourceObjFiles->Find(aSourceLongId);
  if (f) {
    link->SetSourceObjFile(f);
    f->AddLink(link);  // so that the copy, when it goes, leaves the link unresolved
  }
  return f;
}

TMDFileLink* TMDCollectFiles::GetItemFile(int Index) const { return dynamic_cast<TMDFileLink*>(Items(Index)); }

}  // namespace zavek
