#include "carrierlayout/CarrierLayout.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "Common/kernel/StrUtilsA.h"
#include "Common/system/FileInfoMain.h"
#include "Common/system/ShellHelpers.h"
#include "Common/system/SystemInfo.h"
#include "integrity/EDocInventory.h"
#include "archive/ArchiveManager.h"
#include "archive/ShellZip.h"
#include "datafiles/FormatFile.h"
#include "platform/Calendar.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "project/DataSetKO.h"
#include "project/DatasetURL.h"
#include "vocabulary/Exceptions.h"
#include "carriers/MasterFileLink.h"
#include "carriers/MDCarrier.h"
#include "services/FileRoutines.h"

namespace zavek {

namespace {

// A work record that remembers the session's file it stands for: the
// carrier takes the record's own file pointer for the file it makes.
class TLayoutFile final : public TMDFileForCrasher {
 public:
  TMDFile* Source = nullptr;
};

struct TMedia {
  int Type;
  int64_t Capacity;
};
constexpr TMedia kMedia[] = {
    {estCD, 681574400LL},       {estDVD, 4613734400LL},     {estBD, 26843545600LL},
    {estBDL, 53687091200LL},    {estBDXL, 107374182400LL},
};

void LogExt(const std::string& Text) { LogText(Text, true); }

std::string NowText(const char* Pattern) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  const TDateTime now = Now();
  DecodeDate(now, y, mo, d);
  DecodeTime(now, h, mi, s, ms);
  char text[32];
  std::snprintf(text, sizeof text, Pattern, d, mo, y, h, mi, s);
  return text;
}

// A rename when both names lie on one volume, else a copy that then removes
// the source.
void MoveFileTo(const std::string& From, const std::string& To) {
  const TFilesResult renamed = Files().Rename(From, To);
  if (renamed) return;
  if (renamed.Code() != EXDEV) renamed.Check();
  Files().Copy(From, To, TCopyMode::NoReplace).Check();
  std::string error;
  if (!RemoveFileEntry(From, error)) throw Exception(error);
}

// The packed file's folder of its own under the temporary folder goes with
// what is left in it (an unpacked member).
void DeleteTempFolderOf(const std::string& File, const std::string& TempDir) {
  if (TempDir.empty() || File.compare(0, TempDir.size(), TempDir) != 0) return;
  const std::string rest = File.substr(TempDir.size());
  const size_t slash = rest.find('/');
  if (slash == std::string::npos || slash == 0) return;
  DeleteFileOrFolder(TempDir + rest.substr(0, slash));
}

TArchiveManager& ArchiveManager() {
  if (auto* shared = dynamic_cast<TArchiveManager*>(&GetArchExtrsManager())) return *shared;
  static TArchiveManager own;
  return own;
}

// The carrier collection the session's file links resolve against while its
// files are collected; the application installed before comes back after.
class TSessionCarrierScope final : public ICarrierApplication {
 public:
  TSessionCarrierScope(TMDLocationItemProjects& Item)
      : FItem(Item), FPrevious(CarrierApplication()) {
    SetCarrierApplication(this);
  }
  ~TSessionCarrierScope() override { SetCarrierApplication(FPrevious); }
  ICarrierProject* CurrentProject() override { return &FItem.Project(); }
  TMDCollectCarrier* CarrierSessionCarriers() override { return &FItem.CarrierSession().CollectCarrier(); }
  void ShowFileLink(TMDFileLink&, void*) override {}

 private:
  TMDLocationItemProjects& FItem;
  ICarrierApplication* FPrevious;
};

}  // namespace

int64_t CarrierCapacity(int MediaType) {
  for (const TMedia& m : kMedia)
    if (m.Type == MediaType) return m.Capacity;
  return -1;
}

std::string CarrierNamePrefix(int MediaType) { return CarrierCapacity(MediaType) < 0 ? "Неизвестный носитель" : "CD"; }

constinit const TSyClassInfo TProgressUses::ClassInfo = SyClassInfo<TProgressUses, TMDObj>("TProgressUses");
constinit const TSyClassInfo TMDLocationSourceFileList::ClassInfo =
    SyClassInfo<TMDLocationSourceFileList, TProgressUses>("TMDLocationSourceFileList");
constinit const TSyClassInfo TMDLocationItemProjects::ClassInfo =
    SyClassInfo<TMDLocationItemProjects, TProgressUses>("TMDLocationItemProjects");
constinit const TSyClassInfo TMDLocationCollectProjects::ClassInfo =
    SyClassInfo<TMDLocationCollectProjects, TProgressUses>("TMDLocationCollectProjects");
constinit const TSyClassInfo TMDLocationProjects::ClassInfo =
    SyClassInfo<TMDLocationProjects, TProgressUses>("TMDLocationProjects");

void TShellZipCompressor::Zip(const std::string& Source, const std::string& Archive, int64_t Size) {
  FZip.BeginProgress(Size);
  try {
    FZip.Zip(Source, Archive, Size);
  } catch (...) {
    FZip.EndProgress();
    throw;
  }
  FZip.EndProgress();
}

void TShellZipCompressor::BreakProcessZip() { FZip.BreakProcessZip(); }

void TProgressUses::IncProgress(int Value) {
  if (FIncProgress) RunOnMainThread([&] { FIncProgress(Value); });
}

// ---- Work records --------------------------------------------------------------

TMDFileForCrasher* TMDLocationSourceFileList::AddFile(TMDFileLink* FileLink, const std::string& TempDir) {
  if (!FileLink) throw Exception("Объект FileLink: TMDFileLink не найден");
  TMDFile* source = FileLink->SourceObjFile();
  if (!source) throw Exception("Файл или носитель с файлом не найден");
  return AddFile(source, false, TempDir);
}

void TMDLocationSourceFileList::SortedListByFileSize() {
  const auto sizeOf = [](TMDFileForCrasher& f) -> int64_t {
    if (!f.UseArchExtrsManager()) return f.FileSize();
    const std::string member = f.PathInArch() + f.Name();
    if (auto entries = GetArchExtrsManager().GetFileNamesInArc(f.ArchFileName()))
      for (const TArcEntry& e : *entries)
        if (e.Name == member) return e.Size;
    return 0;
  };
  std::vector<std::pair<int64_t, TSyPersistent*>> order;
  for (int i = 0; i < Count(); ++i) {
    TMDFileForCrasher* f = GetItemsFile(i);
    order.emplace_back(f ? sizeOf(*f) : 0, Items(i));
  }
  // Stable, so entries of one size keep their order.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int k = 0; k < static_cast<int>(order.size()); ++k) {
    const int at = IndexOf(order[static_cast<size_t>(k)].second);
    if (at != k) Move(at, k);
  }
}

TMDFileForCrasher* TMDLocationSourceFileList::AddFile(TMDFile* MDFile, bool SortBySize, const std::string& TempDir) {
  if (!MDFile) return nullptr;
  std::string prospective;
  if (MDFile->ArcIsTarGZ() && !MDFile->TarGZArc().FTarGZFile.empty())
    prospective = TempDir + ExtractFileName(MDFile->TarGZArc().ArcName()) + ".gz/" + MDFile->PathInArch() + MDFile->Name();
  else if (MDFile->ArcIsTarGZ())
    prospective = TempDir + ExtractFileName(MDFile->SourceArchFileName()) + "/" + MDFile->PathInArch() + MDFile->Name();
  else if (MDFile->UseArchExtrsManager())
    prospective = TempDir + ExtractFileName(MDFile->ArchFileName()) + "/" + MDFile->PathInArch() + MDFile->Name();
  else
    prospective = MDFile->StoredFullName();
  prospective += ".zip";

  auto rec = std::make_unique<TLayoutFile>();
  rec->Source = MDFile;
  rec->SetDocument(MDFile->Document());
  rec->SetName(MDFile->Name());
  rec->SetPath(MDFile->Path());
  rec->SetPathInArch(MDFile->PathInArch());
  rec->SetFileSize(MDFile->FileSize());
  rec->SetFullName(MDFile->StoredFullName());
  rec->SetArchFileName(MDFile->ArchFileName());
  rec->SetHashCalc(MDFile->HashCalc());
  rec->SetHashEntry(MDFile->HashEntry());
  rec->SetConfirmHash(MDFile->ConfirmHash());
  rec->fHashSumm = MDFile->HashCalc();
  TMDFile::ReadInfo(prospective, rec->ArchFileInfo());

  int at = Count();
  if (SortBySize) {
    // Largest first: a bigger entry sends the search right, a smaller one
    // left, an equal one takes the middle position.
    int lo = 0, hi = Count() - 1;
    at = -1;
    const int64_t n = MDFile->FileSize();
    while (lo <= hi && at < 0) {
      const int mid = (lo + hi) / 2;
      const int64_t e = static_cast<TLayoutFile*>(Items(mid))->Source->FileSize();
      if (e > n) lo = mid + 1;
      else if (e < n) hi = mid - 1;
      else at = mid;
    }
    if (at < 0) at = lo;
  }
  TLayoutFile& ref = *rec;
  Insert(std::move(rec), at);
  return &ref;
}

// ---- One session -------------------------------------------------------------

TMDLocationItemProjects::TMDLocationItemProjects()
    : fProject(std::make_unique<TLayoutProject>()),
      fCarrierSession(std::make_unique<TMDCarrierSession>()),
      fSourceFileList(std::make_unique<TMDLocationSourceFileList>()) {}

TMDLocationItemProjects::~TMDLocationItemProjects() = default;

void TMDLocationItemProjects::DeleteAllArchFiles() {
  TMDLocationSourceFileList& list = SourceFileList();
  for (int i = 0; i < list.Count(); ++i) {
    IncProgress(0);
    TMDFileForCrasher* f = list.GetItemsFile(i);
    if (!f || f->ArchFileName().empty()) continue;
    std::string error;
    if (!FileExists(f->ArchFileName()) || !DeleteFileIfExists(f->ArchFileName(), error)) continue;
    // The folder goes only once nothing else is left in it.
    // A folder that still holds something stays.
    (void)RemoveEmptyFolder(ExtractFilePath(f->ArchFileName()), error);
  }
}

void TMDLocationItemProjects::PrepareSourceFileList(TLongPathList& NVPL) {
  TSessionCarrierScope scope(*this);
  TMDCollectLinks& links = fProject->Links();
  for (int i = links.Count() - 1; i >= 0; --i) {
    TMDDSLink* link = links.GetItemLink(i);
    auto* first = link && link->CountDS() > 0 ? dynamic_cast<TMDDatasetBase*>(link->GetDS(0)) : nullptr;
    if (first && first->ArchiveNameMatchesDirName) link->DeleteSelf();
  }
  std::vector<TMDDSLink*> chosen;
  for (int i = 0; i < links.Count(); ++i)
    if (TMDDSLink* link = links.GetItemLink(i); link && link->EnabledLink) chosen.push_back(link);
  chosen.push_back(&fProject->DefaultLink());
  for (TMDDSLink* link : chosen) {
    const std::string request = link->InfoAboutRequests();
    for (int j = 0; j < link->CountDS(); ++j) {
      TMDDatasetURL* ref = link->GetDSURL(j);
      if (!ref) continue;
      if (auto* base = dynamic_cast<TMDDatasetBase*>(link->GetDS(j)); base && base->ArchiveNameMatchesDirName) continue;
      if (ref->DatasetType != kTypeDataSetKO && !ref->IsVirtual) continue;
      TMDDataSet* ds = ref->GetDataset();
      if (!ds) throw Exception("Не найден экземпляр набора данных поднадзорной организации");
      AddFilesOfReference(*ref, *ds, request, NVPL);
    }
  }
}

void TMDLocationItemProjects::AddFilesOfReference(TMDDatasetURL& Ref, TMDDataSet& DS, const std::string& Request,
                                                  TLongPathList& NVPL) {
  TMDCollectMasterFiles& files = Ref.CollectFilesMaster();
  if (files.Count() > 0) {
    LogExt(StrFormat("Выбран набор данных \"%s\" из сессии \"%s\" в составе следующих файлов:", Ref.Caption().c_str(),
                     SourceProjectPath.c_str()));
    LogExt(StrFormat("Выбран набор данных \"%s\" из сессии \"%s\".", Ref.Caption().c_str(), SourceProjectPath.c_str()));
  }
  auto* ko = dynamic_cast<TMDDataSetKO*>(&DS);
  try {
    for (int i = 0; i < files.Count(); ++i) {
      TMDMasterFileLink* link = files.GetItemFile(i);
      TMDFile* src = link ? link->SourceObjFile() : nullptr;
      if (!src) continue;
      const std::string full = src->StoredFullName();
      LogExt("\t" + full);
      src->SetListPos(i);
      if (!src->UseArchExtrsManager() && !FileExists(full)) {
        const std::string text = StrFormat("Отсутствует файл или доступ к нему запрещен: \"%s\"", full.c_str());
        LogText(text);
        ShowError(text);
        LogText("Носитель не создан.");
        throw EMissingFile(text);
      }
      auto* rec = static_cast<TLayoutFile*>(fSourceFileList->AddFile(src, true, TempDir));
      rec->SetUseArchExtrsManager(src->UseArchExtrsManager());
      rec->fSourceID = src->Id();
      rec->fTypeMask = tmNONE;
      rec->fTypeFile = StringToEnumFormatFile(ExtractFileExt(src->Name()));
      rec->fDSKOId = DS.Id();
      rec->fDSCaption = Ref.Caption();
      rec->fDSInfoType = ko ? ko->TypeDatasetKO : tdNONE;
      rec->fRequestNum = Request;
      rec->fPageCode = ko ? ko->FileSetting().fPageCode : pcNONE;
      rec->SetCorrupted(src->Corrupted());
      rec->SetCorruptedLControl(src->CorruptedLControl());
      rec->SetFileSize(src->FileSize());
      rec->SetCheckDateInterval(src->CheckDateInterval());
      rec->SetCheckedEncode(src->CheckedEncode());
      rec->SetListPos(src->ListPos());
      try {
        rec->SetEncoding(src->Encoding());
      } catch (const std::exception& e) {
        ShowError(std::string("Ошибка - ") + e.what());
      }
      // The longest carrier folder name stands in for the one the file gets.
      std::string folder = src->UseArchExtrsManager() ? src->ArchFileName() + "/" + src->PathInArch()
                                                      : ExtractFilePath(full);
      if (!folder.empty() && folder[0] == '/') folder.erase(0, 1);
      const std::string estimate = fRootDir + "BDXL01/" + folder + src->Name() + ".zip";
      if (estimate.size() > 258) NVPL.push_back({full});
      IncProgress(0);
    }
  } catch (const EMissingFile&) {
    throw;
  } catch (const ECarrierCreateException&) {
    throw;
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

TMDLocationCollectProjects::~TMDLocationCollectProjects() {
  for (int i = Count() - 1; i >= 0; --i) Delete(i);
}

void TMDLocationCollectProjects::PrepareFileList(TLongPathList& NVPL) {
  for (int i = 0; i < Count(); ++i)
    if (TMDLocationItemProjects* item = GetItemProjects(i)) item->PrepareSourceFileList(NVPL);
}

// ---- The run -----------------------------------------------------------------

TMDLocationProjects::TMDLocationProjects() : fOutCarrierSession(std::make_unique<TMDCarrierSession>()) {}

TMDLocationProjects::~TMDLocationProjects() = default;

std::string TMDLocationProjects::ConstructLocatePathStr(bool isArch, const std::string& archFileName,
                                                        const std::string& pathInArch, const std::string& fullName) {
  std::string out;
  if (isArch) {
    out = IncludeTrailingPathDelimiter(archFileName);
    if (!pathInArch.empty()) out += IncludeTrailingPathDelimiter(pathInArch);
  } else {
    out = ExtractFilePath(fullName);
  }
  // The folder continues below the carrier: an absolute source path loses its
  // root, never a character of a folder name.
  if (!out.empty() && out[0] == '/') out.erase(0, 1);
  return out;
}

TMDCarrier& TMDLocationProjects::OpenCarrier(TMDLocationItemProjects& Item, bool BigSize, int64_t Size,
                                             bool WithDates) {
  TMDCollectCarrier& carriers = fOutCarrierSession->CollectCarrier();
  const int n = carriers.Count() + 1;
  const std::string id = StrFormat("%s%d", FCarrierName.c_str(), n);
  const std::string folder = StrFormat("%s%s%d/", fRootDir.c_str(), BigSize ? "HD" : FCarrierName.c_str(), n);
  TMDCarrier& carrier =
      carriers.AddCarrier(id, NowText("%02d.%02d.%04d %02d.%02d.%02d"), folder, false, false, {}, nullptr);
  carrier.SetId(id);
  carrier.LocationProject = &Item.Project();
  carrier.SourceProjectPath = Item.SourceProjectPath;
  carrier.BigSize = BigSize;
  carrier.CarrierSize = Size;
  for (auto kind : {TMDCarrier::dkESD, TMDCarrier::dkEVI, TMDCarrier::dkED}) {
    auto list = std::make_unique<TEDocList>();
    if (WithDates) {
      int y = 0, m = 0, d = 0;
      DecodeDate(Now(), y, m, d);
      list->ListDateDay = StrFormat("%02d", d);
      list->ListDateMonth = std::string(MonthNameGenitive(m));
      list->ListDateYear = std::to_string(y);
      list->KOFullName = Item.Project().KOFullName;
    }
    carrier.SetDocList(kind, std::move(list));
  }
  return carrier;
}

void TMDLocationProjects::DeleteRoot() { DeleteFileOrFolder(ExcludeTrailingPathDelimiter(fRootDir)); }

void TMDLocationProjects::LocateProject(TMDLocationItemProjects& ItemProject, int64_t ReservedSize) {
  const int64_t C = fMasterCarrierSize - ReservedSize;
  ItemProject.fRootDir = fRootDir;
  TMDLocationSourceFileList& list = ItemProject.SourceFileList();
  try {
    try {
      PlaceFiles(ItemProject, C);
    } catch (...) {
      list.Clear();
      throw;
    }
    list.Clear();
  } catch (const EFreeSpaceException&) {
    DeleteRoot();
    LogText(StrFormat("При создании носителя произошла ошибка - не хватает места на диске, каталог %s удалён",
                      IncludeTrailingPathDelimiter(fRootDir).c_str()));
    throw;
  } catch (const ECarrierCreateException&) {
    throw;
  } catch (const EAccessDenied&) {
    LogText("Носитель не создан.");
    throw;
  } catch (const std::exception& e) {
    DeleteRoot();
    LogText(StrFormat("При создании носителя произошла ошибка, каталог %s удалён", fRootDir.c_str()));
    throw Exception(std::string("Ошибка создания носителя:\r\n") + e.what());
  }
}

void TMDLocationProjects::PlaceFiles(TMDLocationItemProjects& Item, int64_t C) {
  TMDLocationSourceFileList& list = Item.SourceFileList();
  TMDCarrier* current = &OpenCarrier(Item, false, C, true);
  TMDCollectCarrier& carriers = fOutCarrierSession->CollectCarrier();
  int skipped = 0;
  for (int i = list.Count() - 1; i >= 0 && !Terminated(); --i) {
    auto& f = static_cast<TLayoutFile&>(*list.GetItemsFile(i));
    if (f.Corrupted()) {
      LogText(StrFormat("Ошибка записи на носитель: файл \"%s\" не был распакован.", f.StoredFullName().c_str()));
      ++skipped;
      continue;
    }
    const std::string zip = PackFile(f);
    if (zip.empty() || Terminated()) break;
    LogExt(StrFormat("Обработка, распределение файла \"%s\" на носитель. СТАРТ.", zip.c_str()));
    const int64_t S = f.ArchFileInfo().Size;
    TMDCarrier* target = nullptr;
    if (S > C) {
      // Larger than any carrier: a carrier of its own, which never becomes
      // the current one.
      target = &OpenCarrier(Item, true, 0, false);
    } else {
      if (current->CarrierSize < S) {
        TMDCarrier* fit = nullptr;
        for (int k = 0; k < carriers.Count() && !fit; ++k)
          if (carriers.GetItemCarrier(k).CarrierSize >= S) fit = &carriers.GetItemCarrier(k);
        current = fit ? fit : &OpenCarrier(Item, false, C, false);
        current->LocationProject = &Item.Project();
        current->SourceProjectPath = Item.SourceProjectPath;
      }
      current->CarrierSize -= S;
      target = current;
    }
    target->InitFileForCrasher(&f, &Item.Project());
    MoveToCarrier(Item, *target, f);
    IncProgress(0);
    LogExt(StrFormat("Обработка, распределение файла \"%s\" на носитель. ФИНИШ.", zip.c_str()));
  }
  if (Terminated()) return;
  if (skipped >= 1 && skipped == list.Count()) {
    LogText("Не найдено ни одного валидного файла для записи.");
    throw Exception("Не найдено ни одного валидного файла для записи.");
  }
  if (skipped > 0) {
    const std::string text =
        StrFormat("Не все файлы были записаны на носитель. Подробности в журнале выполнения ЗаВеК: %s%s",
                  ProgramFolder().c_str(), "zavek.log");
    LogText(text);
    throw Exception(text);
  }
}

void TMDLocationProjects::CheckFreeSpace(TMDFileForCrasher& F) {
  ICarrierFreeSpace* watch = Host ? Host->FreeSpace() : nullptr;
  if (!watch) return;
  int64_t size = F.FileSize();
  if (!F.UseArchExtrsManager()) {
    TFileInfoMain info;
    TMDFile::ReadInfo(F.StoredFullName(), info);
    size = info.Size;
  }
  if (watch->HasRoomFor(F.UseArchExtrsManager(), size, fRootDir)) return;
  LogText(kCarrierNoFreeSpace);
  throw EFreeSpaceException(kCarrierNoFreeSpace);
}

std::string TMDLocationProjects::PackFile(TMDFileForCrasher& Rec) {
  auto& f = static_cast<TLayoutFile&>(Rec);
  // A full disk is found before the file is unpacked or packed, never by a
  // failed write of its zip.
  CheckFreeSpace(f);
  std::string source, zip;
  if (f.UseArchExtrsManager()) {
    std::string extracted;
    try {
      TArchiveManager& mgr = ArchiveManager();
      const std::string member = f.PathInArch() + f.Name();
      TMDFile* src = f.Source;
      if (src && src->ArcIsTarGZ()) {
        // The member alone is read from the compressed archive's stream:
        // nothing else of it reaches the disk, and a member that does not
        // fit into what may be written is refused before a byte of it is.
        extracted = mgr.ExtractFile(src->ArchiveToRead(), member, TempDir + NewGuidString() + "/");
        if (Terminated()) return {};
      } else {
        extracted = mgr.ExtractFile(f.ArchFileName(), member, TempDir + NewGuidString() + "/");
      }
      if (extracted.empty()) {
        const std::string text = StrFormat("Не удалось распаковать файл \"%s\".", f.StoredFullName().c_str());
        LogText(text);
        throw Exception(text);
      }
    } catch (const std::exception& e) {
      f.SetCorrupted(true);
      LogText(StrFormat("Ошибка при создании носителя. %s", e.what()));
      throw EAccessDenied(e.what());
    }
    zip = extracted + ".zip";
    f.SetName(ExtractFileName(extracted));
    f.SetSourceArchFileName(f.ArchFileName());
    source = extracted;
  } else {
    zip = TempDir + NewGuidString() + "/" + f.Name() + ".zip";
    const std::string folder = ExtractFilePath(zip);
    std::string error;
    if (!MakeFolders(folder, error)) {
      const std::string text = "Не удалось создать каталог " + IncludeTrailingPathDelimiter(folder);
      LogText(text);
      throw Exception(text);
    }
    source = f.StoredFullName();
  }
  TMDFile::ReadInfo(source, f.FileInfo());
  LogExt(StrFormat("Архивирование файла \"%s\". СТАРТ.", source.c_str()));
  if (!Host) throw Exception("Архиватор носителя не определен");
  Host->Compressor().Zip(source, zip, f.FileInfo().Size);
  LogExt(StrFormat("Архивирование файла \"%s\". ФИНИШ.", source.c_str()));
  f.SetArchFileName(zip);
  TMDFile::ReadInfo(zip, f.ArchFileInfo());
  return zip;
}

void TMDLocationProjects::MoveToCarrier(TMDLocationItemProjects& Item, TMDCarrier& Carrier, TMDFileForCrasher& Rec) {
  auto& f = static_cast<TLayoutFile&>(Rec);
  std::string target = Carrier.OutDirectoryCDInf();
  if (!f.fRequestNum.empty() || !f.fRequestNumPoint.empty())
    target = SanitizePathChars(StrFormat("%s%s_%s/", target.c_str(), f.fRequestNum.c_str(), f.fRequestNumPoint.c_str()));
  std::string zipName, relative;
  if (f.Source && f.Source->ArcIsTarGZ()) {
    zipName = ExtractFileName(f.Source->Name()) + ".zip";
    relative = ConstructLocatePathStr(f.Source->UseArchExtrsManager(), f.Source->SourceArchFileName(),
                                      f.Source->PathInArch(), f.Source->StoredFullName());
  } else {
    zipName = ExtractFileName(f.ArchFileName());
    // A member's archive is the one it was unpacked from.
    relative = ConstructLocatePathStr(f.UseArchExtrsManager(), f.SourceArchFileName(), f.PathInArch(),
                                      f.StoredFullName());
  }
  target += relative;
  if (FileExists(target + zipName)) {
    const std::string text = StrFormat(
        "Ошибка копирования файла.\r\nВ каталоге: \"%s\" \r\nприсутствует файл с именем: \"%s\".", target.c_str(),
        zipName.c_str());
    LogText(text);
    LogText("Носитель не создан.");
    throw Exception(text);
  }
  for (size_t at; (at = target.find("//")) != std::string::npos;) target.erase(at, 1);
  const std::string bare = zipName.size() > 4 ? zipName.substr(0, zipName.size() - 4) : std::string();
  const auto conflict = [&] {
    ShowTaskMessage("Ошибка",
                    StrFormat("Имя файла данных (с расширением)\r\n\"%s\"\r\nсовпадает с расположенным в его директории "
                              "именем архива (без расширения) \"%s\"\r\n\r\nКонфликт при создании структуры носителя. "
                              "Создание носителя невозможно.",
                              bare.c_str(), (target + zipName).c_str()),
                    tmkError, tbOk, "Конфликт с именем файла данных.");
  };
  std::string error;
  if (!MakeFolders(target, error)) {
    const std::string text = StrFormat(
        "Не удалось создать каталог.\r\nВ каталоге данных: \"%s\" которое совпадет с именем архива без расширения "
        "\"%s\" в этом же каталоге - что приводит к конфликту при создании директорий структуры носителя.",
        (target + zipName).c_str(), bare.c_str());
    LogText(text);
    conflict();
    LogText("Носитель не создан.");
    throw ECarrierCreateException(text);
  }
  if (Terminated()) return;
  if (DirectoryExists(target + zipName)) {
    const std::string text = StrFormat(
        "Ошибка копирования файла.\r\nВ каталоге: \"%s\" \r\nприсутствует папка с именем: \"%s\".", target.c_str(),
        zipName.c_str());
    conflict();
    LogText(text);
    LogText("Носитель не создан.");
    throw ECarrierCreateException(text);
  }
  const std::string temp = f.ArchFileName();
  MoveFileTo(temp, target + zipName);
  DeleteTempFolderOf(temp, TempDir);
  TMDFile* placed = f.FMDFile;
  if (!FileExists(target + zipName))
    throw Exception("Ошибка, не удалось переместить " + (placed ? placed->ArchFileName() : temp));
  const std::string inCarrier = target.substr(Carrier.OutDirectoryCDInf().size());
  const std::string newId = Carrier.Id() + "|" + inCarrier + ExtractFileName(f.StoredFullName());
  Item.Project().ReplaceIdForFileLink(f.fSourceID, newId);
  if (placed) {
    placed->SetFullName(target + ExtractFileName(f.StoredFullName()));
    placed->SetArchFileName(target + zipName);
    placed->SetId(newId);
    Carrier.UpdateDirectDictionary();
  }
}

}  // namespace zavek
