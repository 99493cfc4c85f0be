#include "archive/ArchiveManager.h"

#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "archive/ArchiveReader.h"
#include "archive/SevenZip.h"
#include "platform/AsciiCase.h"
#include "platform/ConfinedFolder.h"
#include "platform/FileHandle.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/MessageQueue.h"
#include "platform/Path.h"
#include "platform/PrivateFolder.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "platform/SystemError.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

constexpr const char* kExtensions[kArcExtTypeCount] = {".",    ".tar.gz", ".tar.xz", ".gz",  ".gzip", ".tar", ".tgz",
                                                       ".txz", ".arj",    ".7z",     ".rar", ".wim",  ".zip", ".xz"};
constexpr size_t kBlockSize = 64 * 1024;

// Shared by every manager: the library and the callers' OutDir folders are
// used one extraction at a time. Each public entry takes it once; what two
// entries share runs under it unlocked (ListLocked, SizeLocked), and the
// extraction of a compressed tar goes on from the tar it unpacked within the
// same hold.
std::mutex& ArchiveLock() {
  static std::mutex lock;
  return lock;
}

int MatchedIndex(const std::string& name) {
  for (int i = 0; i < kArcExtTypeCount; ++i) {
    std::string_view ext = kExtensions[i];
    if (name.size() >= ext.size() && AsciiSameText(std::string_view(name).substr(name.size() - ext.size()), ext))
      return i;
  }
  return -1;
}

TArchiveKind KindOf(TArcExtType type, const std::string& ArchName) {
  switch (type) {
    case aeTarGZ: case aeGZ: case aeGZip: case aeTgz: return TArchiveKind::GzStream;
    case aeTarXZ: case aeTxz: case aeXZ: return TArchiveKind::XzStream;
    case aeTar: return TArchiveKind::Tar;
    case ae7z: return TArchiveKind::SevenZip;
    case aeRar: return TArchiveKind::Rar;
    case aeZip: return TArchiveKind::Zip;
    // Read by 7-Zip (ReadBySevenZip), never by the archive library: a
    // caller that reaches here with them is told which format it is.
    case aeArj: case aeWim:
      throw EArchiveException(StrFormat("Архивный файл \"%s\" в формате %s не может быть прочитан: этот формат программа "
                                        "не читает.",
                                        ArchName.c_str(), type == aeArj ? "ARJ" : "WIM"));
    case aeNone: break;
  }
  throw EArchiveException(StrFormat("Неизвестный формат архивного файла \"%s\"", ArchName.c_str()));
}

// The formats the archive library has no reader for.
bool ReadBySevenZip(TArcExtType type) { return type == aeArj || type == aeWim; }
const char* SevenZipFormat(TArcExtType type) { return type == aeArj ? "ARJ" : "WIM"; }

// The listing's entry of a member: folders and files by their attribute,
// anything else with none.
void AddEntry(TArcEntryList& list, const TArchiveMember& member) {
  const uint32_t attr = member.Kind == TMemberKind::Folder ? kArcEntryDirectory
                        : member.Kind == TMemberKind::File ? kArcEntryArchive
                                                           : 0;
  list.push_back({member.Name, member.Size, attr});
}

bool IsCompressedTar(TArcExtType type) { return type == aeTarGZ || type == aeTgz || type == aeTarXZ || type == aeTxz; }

// How members are looked up by name: a compressed tar is read as the tar it
// packs, straight from the stream.
TArchiveKind MemberKindOf(TArcExtType type, const std::string& ArchName) {
  if (!IsCompressedTar(type)) return KindOf(type, ArchName);
  return type == aeTarGZ || type == aeTgz ? TArchiveKind::TarGz : TArchiveKind::TarXz;
}

// A compressed tar has no directory: listing it reads the whole stream. The
// last such listing is kept while its file stays as it was (size and time of
// the last write), so that the existence checks and sizes of a carrier's
// members, asked for member by member, read the stream once. Used under the
// archive lock.
struct TStreamListing {
  std::string Name;
  TArchiveKind Kind = TArchiveKind::TarGz;
  TFileStatus Status;
  TArcEntryList Members;
};

TStreamListing& LastStreamListing() {
  static TStreamListing last;
  return last;
}

bool SameStatus(const TFileStatus& a, const TFileStatus& b) {
  return a.Kind == b.Kind && a.Size == b.Size && a.Modified.tv_sec == b.Modified.tv_sec &&
         a.Modified.tv_nsec == b.Modified.tv_nsec;
}

// There is no share mode to test on this system: an archive is refused only
// when it is missing or cannot be read, both as the access refusal, so that
// the carrier creation takes a missing delivery for an unpacking failure.
std::unique_ptr<TReadOnlyFile> OpenArchiveFile(const std::string& ArchName) {
  try {
    auto file = std::make_unique<TReadOnlyFile>(ArchName);
    if (file->IsPlainFile()) return file;
  } catch (const ESystemError&) {
  }
  throw EAccessDenied(StrFormat("Отказано в доступе к файлу %s или файл не найден", ArchName.c_str()));
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes up to count characters from the last "." on.
std::string CutAtLastDot(std::string s, size_t count) {
  size_t dot = s.rfind('.');
  if (dot != std::string::npos) s.erase(dot, count);
  return s;
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The folders and file name of a member, or a refusal for a name that would
// leave OutDir: absolute, with a drive, or with "..".
std::vector<std::string> SafeParts(const std::string& name) {
  std::vector<std::string> parts;
  bool unsafe = name.empty() || name[0] == '/' || (name.size() >= 2 && name[1] == ':');
  size_t start = 0;
  while (!unsafe && start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") unsafe = true;
    else if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  if (unsafe || parts.empty())
    throw EArchiveException(StrFormat("Имя \"%s\" ведёт за пределы папки извлечения", name.c_str()));
  return parts;
}

// What an extraction may write where OutDir is or will be made: the free
// space less the room the program keeps for itself.
uint64_t FreeSpaceBelow(const TArchiveManager::TFreeSpaceProbe& probe, std::string folder) {
  while (FileKindOf(folder) != TFileKind::Folder) {
    size_t slash = folder.rfind('/');
    if (slash == std::string::npos) {
      folder = ".";
      break;
    }
    folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
  const uint64_t free = probe(folder);
  return free > kArchiveKeepFreeSpace ? free - kArchiveKeepFreeSpace : 0;
}

// Stops a running extraction; never leaves this file.
struct TStopSignal {};

// A member that does not fit into what the extraction may write; the text is
// the one the caller gets.
class ENoRoom : public EArchiveException {
 public:
  using EArchiveException::EArchiveException;
};

// Size is the member's listed size, or -1 when the archive lists none.
[[noreturn]] void RefuseNoRoom(const std::string& ArchName, const std::string& MemberName, int64_t size,
                               uint64_t freeLeft) {
  const int keptMb = static_cast<int>(kArchiveKeepFreeSpace / (1024 * 1024));
  const unsigned long long room = freeLeft;
  const std::string why =
      size < 0 ? StrFormat("он не умещается в %llu байт, которые можно занять на диске", room)
               : StrFormat("ему нужно %lld байт, а на диске можно занять не более %llu байт",
                           static_cast<long long>(size), room);
  throw ENoRoom(StrFormat("Файл %s из архива %s не извлечён: %s (%d Мб остаются для работы программы).",
                          MemberName.c_str(), ArchName.c_str(), why.c_str(), keptMb));
}

}  // namespace

const char* ArchExtension(TArcExtType type) { return kExtensions[type]; }

std::string ExtractExtFileExtended(const std::string& FileName) {
  int i = MatchedIndex(FileName);
  return i < 0 ? std::string() : FileName.substr(FileName.size() - std::string_view(kExtensions[i]).size());
}

TArcExtType CheckExtType(const std::string& FileName) {
  int i = MatchedIndex(FileName);
  return i < 0 ? aeNone : static_cast<TArcExtType>(i);
}

bool CheckOnArchive(const std::string& FileName) { return MatchedIndex(FileName) >= 0; }

void CheckArchiveMemberName(const std::string& Name) { (void)SafeParts(ToSlashes(Name)); }

struct TArchiveManager::TRun {
  std::string OutDir;
  uint64_t FreeLeft = 0;
  int64_t Max = 0;
};

TArchiveManager::TArchiveManager() : FFreeSpace([](const std::string& folder) { return FreeDiskSpace(folder); }) {}

namespace {

// Writes the current member of the reader to OutDir/name: folders on the way
// are made and entered without following links, an existing entry of that
// name is replaced (never written through), and the data may not pass the
// listed size nor what may be written (a member listed larger is refused
// before a byte is written). The holes of a sparse member stay holes. A
// failure removes the partial file.
// The next stretch of a member's data and where in the member it lies;
// false at its end.
using TBlockSource = std::function<bool(const char*& data, size_t& n, int64_t& offset)>;

std::string WriteMember(const TBlockSource& next, const TArchiveMember& member, const std::string& name,
                        TArchiveManager::TProgress& progress, const std::atomic<bool>& stop, uint64_t& freeLeft,
                        const std::string& OutDir, int64_t max, const std::string& ArchName) {
  std::vector<std::string> parts = SafeParts(name);
  const uint64_t room = freeLeft;
  if (member.HasSize && !member.Sparse && static_cast<uint64_t>(member.Size) > freeLeft)
    RefuseNoRoom(ArchName, name, member.Size, freeLeft);
  std::string error;
  if (!MakeFolders(OutDir, error)) throw Exception(error);
  TConfinedFolder dir(OutDir);
  for (size_t i = 0; i + 1 < parts.size(); ++i) dir.Enter(parts[i]);
  TConfinedNewFile out(dir, parts.back());
  int64_t done = 0;  // bytes of data written
  int64_t end = 0;   // the member's length so far, holes included
  const char* data = nullptr;
  size_t n = 0;
  int64_t offset = 0;
  while (next(data, n, offset)) {
    if (stop.load()) throw TStopSignal{};
    if (n == 0) continue;
    if (offset < end) throw EArchiveException("Блоки данных члена архива перекрываются");
    if (member.HasSize && offset + static_cast<int64_t>(n) > member.Size)
      throw EArchiveException(StrFormat("Член архива \"%s\" длиннее своего размера %lld", name.c_str(),
                                        static_cast<long long>(member.Size)));
    if (n > freeLeft) RefuseNoRoom(ArchName, name, member.HasSize ? member.Size : -1, room);
    out.WriteAt(data, n, offset);
    freeLeft -= n;
    done += static_cast<int64_t>(n);
    end = offset + static_cast<int64_t>(n);
    if (progress) progress(member.Sparse ? end : done, max);
  }
  // A trailing hole is length without data.
  if (member.Sparse && member.HasSize && member.Size > end) out.SetLength(member.Size);
  out.Finish();
  return out.Path();
}

TBlockSource BlocksOf(TArchiveReader& reader) {
  return [&reader](const char*& data, size_t& n, int64_t& offset) { return reader.ReadBlock(data, n, offset); };
}

// The blocks of a plain file, one after the other.
TBlockSource BlocksOf(TReadOnlyFile& file, std::vector<char>& buffer) {
  buffer.resize(kBlockSize);
  return [&file, &buffer, position = int64_t{0}](const char*& data, size_t& n, int64_t& offset) mutable {
    n = file.Read(buffer.data(), buffer.size());
    data = buffer.data();
    offset = position;
    position += static_cast<int64_t>(n);
    return n > 0;
  };
}

}  // namespace

std::string TArchiveManager::ExtractBySevenZip(TRun& run, const std::string& ArchName, TArcExtType type,
                                               const std::string& MemberName) {
  const TSevenZip zip(FSevenZip);
  const char* format = SevenZipFormat(type);
  TArchiveMember member;
  bool found = false;
  for (const TArchiveMember& m : zip.List(ArchName, format))
    if (m.Kind != TMemberKind::Folder && m.Name == MemberName) {
      member = m;
      found = true;
      break;
    }
  if (!found) return "";
  run.Max = member.Size;
  return WriteByName(run, ArchName, MemberName, [&]() -> std::string {
    if (member.Kind != TMemberKind::File)
      throw EArchiveException(StrFormat("\"%s\" не является файлом", member.Name.c_str()));
    (void)SafeParts(member.Name);
    if (member.HasSize && static_cast<uint64_t>(member.Size) > run.FreeLeft)
      RefuseNoRoom(ArchName, member.Name, member.Size, run.FreeLeft);
    // 7-Zip writes into a folder only this user can enter; the member is
    // then read back as a plain file (never through a link) and written
    // below OutDir with the same checks as a member the library reads.
    TPrivateTempFolder unpacked("zavek-7z");
    try {
      zip.Unpack(ArchName, format, member.Name, unpacked.Path(), FStop);
    } catch (const EExtractStopped&) {
      throw TStopSignal{};
    }
    const std::string path = unpacked.Path() + member.Name;
    if (FileKindOf(path, false) != TFileKind::File)
      throw EArchiveException(StrFormat("Архиватор 7-Zip не извлёк файл \"%s\"", member.Name.c_str()));
    TReadOnlyFile file(path);
    std::vector<char> buffer;
    return WriteMember(BlocksOf(file, buffer), member, member.Name, FProgress, FStop, run.FreeLeft, run.OutDir,
                       run.Max, ArchName);
  });
}

std::string TArchiveManager::WriteByName(TRun& run, const std::string& ArchName, const std::string& MemberName,
                                         const std::function<std::string()>& Write) {
  try {
    return Write();
  } catch (const TStopSignal&) {
    std::string text = StrFormat("Извлечение файла %s из архива %s было прервано пользователем.", MemberName.c_str(),
                                 ArchName.c_str());
    LogText(text);
    FStop.store(true);
    CleanUp(run.OutDir, MemberName);
    throw EExtractAborted(text);
  } catch (const ENoRoom& e) {
    LogText(e.what());
    FStop.store(true);
    CleanUp(run.OutDir, MemberName);
    throw EErrorExtractFile(e.what());
  } catch (const std::exception& e) {
    std::string text = StrFormat("Ошибка извлечения файла %s из архива %s", MemberName.c_str(), ArchName.c_str());
    LogText(text + ": " + e.what());
    FStop.store(true);
    CleanUp(run.OutDir, MemberName);
    throw EErrorExtractFile(text);
  }
}

std::string TArchiveManager::ExtractByIndex(TRun& run, const std::string& ArchName, TArcExtType type, int Index) {
  if (ReadBySevenZip(type)) {
    const std::unique_ptr<TArcEntryList> list = ListAnyLocked(ArchName, false);
    if (Index < 0 || static_cast<size_t>(Index) >= list->size())
      throw Exception(StrFormat("List index out of bounds (%d)", Index));
    const TArcEntry& entry = (*list)[static_cast<size_t>(Index)];
    if (entry.Attr == kArcEntryDirectory) return "";
    return ExtractBySevenZip(run, ArchName, type, entry.Name);
  }
  const auto file = OpenArchiveFile(ArchName);
  TArchiveReader reader(KindOf(type, ArchName), file->Handle(), ArchName);
  run.Max = file->Size();
  TArchiveMember member;
  int count = 0;
  bool found = false;
  while (!found && reader.Next(member)) found = Index == count++;
  if (!found || Index < 0) throw Exception(StrFormat("List index out of bounds (%d)", Index));
  if (member.Kind == TMemberKind::Folder) return "";

  const std::string base = FileNameOf(ArchName);
  std::string name;
  switch (type) {
    case aeTarGZ: case aeTarXZ: name = CutAtLastDot(CutAtLastDot(base, 3), 4) + ".tar"; break;
    case aeTgz: case aeTxz: name = CutAtLastDot(base, 4) + ".tar"; break;
    case aeXZ: name = CutAtLastDot(base, 4); break;
    default: {
      bool blank = member.Name.find_first_not_of(' ') == std::string::npos;
      name = blank ? base + ".tar" : member.Name;
      break;
    }
  }
  try {
    if (member.Kind != TMemberKind::File)
      throw EArchiveException(StrFormat("\"%s\" не является файлом", member.Name.c_str()));
    return WriteMember(BlocksOf(reader), member, name, FProgress, FStop, run.FreeLeft, run.OutDir, run.Max, ArchName);
  } catch (const TStopSignal&) {
    std::string text = StrFormat("Извлечение файла из архива %s было прервано пользователем.", ArchName.c_str());
    LogText(text);
    throw EExtractAborted(text);
  } catch (const ENoRoom& e) {
    LogText(e.what());
    FStop.store(true);
    throw EErrorExtractFile(e.what());
  } catch (const std::exception& e) {
    std::string text = StrFormat("Ошибка извлечения файла из архива %s", ArchName.c_str());
    LogText(text + ": " + e.what());
    FStop.store(true);
    throw EErrorExtractFile(text);
  }
}

std::string TArchiveManager::ExtractByName(TRun& run, const std::string& ArchName, TArcExtType type,
                                           const std::string& MemberName) {
  if (ReadBySevenZip(type)) return ExtractBySevenZip(run, ArchName, type, MemberName);
  bool stream = false;
  {
    const auto file = OpenArchiveFile(ArchName);
    TArchiveReader reader(MemberKindOf(type, ArchName), file->Handle(), ArchName);
    TArchiveMember member;
    while (reader.Next(member)) {
      if (member.Kind == TMemberKind::Folder) continue;
      if (member.Name.empty()) {
        stream = true;
        break;
      }
      if (member.Name != MemberName) continue;
      run.Max = member.Size;
      return WriteByName(run, ArchName, MemberName, [&]() -> std::string {
        if (member.Kind != TMemberKind::File)
          throw EArchiveException(StrFormat("\"%s\" не является файлом", member.Name.c_str()));
        return WriteMember(BlocksOf(reader), member, member.Name, FProgress, FStop, run.FreeLeft, run.OutDir, run.Max,
                           ArchName);
      });
    }
  }
  if (!stream) return "";
  // The stream is the packed file: an xz one is the member itself, a gz one
  // (not named as a compressed tar) is a tar that holds it; the tar stays in
  // OutDir.
  std::string unpacked = ExtractByIndex(run, ArchName, type, 0);
  if (type == aeXZ) return unpacked;
  return ExtractByName(run, unpacked, aeTar, MemberName);
}

void TArchiveManager::CleanUp(const std::string& OutDir, const std::string& MemberName) {
  if (!FStop.load()) return;
  const std::string file = OutDir + "/" + MemberName;
  std::string error;
  for (int attempt = 2; attempt <= 4; ++attempt) {
    if (RemoveFileEntry(file, error)) break;
    LogText(StrFormat("Поток не успел освободить файл %s, делаем попытку №%d", MemberName.c_str(), attempt), true);
    if (attempt < 4) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if (FileKindOf(OutDir, false) == TFileKind::Folder && !RemoveFolderTree(OutDir))
    LogText(StrFormat("По какой-то причине на удалили файл %s", file.c_str()), true);
}

namespace {
// The start of an extraction told to the notification queue, and its end
// whichever way it goes. Both are told outside the archive lock: the thread
// that serves the queue may itself be waiting for that lock.
class TExtractNotice {
 public:
  explicit TExtractNotice(TMessageQueue* Queue) : FQueue(Queue) { Tell(TArchiveManager::kMsgExtractStart); }
  ~TExtractNotice() {
    try {
      Tell(TArchiveManager::kMsgExtractEnd);
    } catch (const std::exception& e) {
      // The notice only drives the wait animation: the extraction's own
      // result stands.
      LogDroppedFailure(e.what());
    }
  }
  TExtractNotice(const TExtractNotice&) = delete;
  TExtractNotice& operator=(const TExtractNotice&) = delete;

 private:
  void Tell(int Kind) {
    // A stopped queue means the program is ending: nobody is left to tell.
    if (FQueue) (void)FQueue->Send(TMessage(Kind));
  }
  TMessageQueue* FQueue;
};
}  // namespace

std::string TArchiveManager::ExtractGuarded(const std::string& ArchName,
                                            const std::function<std::string()>& body) {
  TExtractNotice notice(FNotify);
  std::lock_guard<std::mutex> lock(ArchiveLock());
  // The extraction's own count around the caller's per-block progress: its
  // first block begins it, and it ends however the extraction goes.
  struct TCounted {
    TArchiveManager& M;
    TProgress Caller;
    bool Begun = false;
    ~TCounted() {
      M.FProgress = std::move(Caller);
      if (Begun && M.FExtractProgress.End) M.FExtractProgress.End();
    }
  } counted{*this, FProgress};
  if (FExtractProgress.Begin || FExtractProgress.Step || FExtractProgress.End)
    FProgress = [&counted, this](int64_t Done, int64_t Max) {
      if (!counted.Begun && FExtractProgress.Begin) FExtractProgress.Begin(Max);
      counted.Begun = true;
      if (FExtractProgress.Step) FExtractProgress.Step(Done);
      if (counted.Caller) counted.Caller(Done, Max);
    };
  OpenArchiveFile(ArchName);  // a missing or unreadable archive is refused first
  if (!CheckOnArchive(ArchName)) return "";
  FCurrentError.clear();
  FStop.store(false);
  try {
    return body();
  } catch (const EErrorExtractFile& e) {
    FCurrentError = e.what();
    throw;
  }
}

std::string TArchiveManager::ExtractFile(const std::string& ArchName, const std::string& MemberName,
                                         const std::string& OutDir) {
  return ExtractGuarded(ArchName, [&] {
    TRun run{WithoutTrailingSlash(OutDir)};
    run.FreeLeft = FreeSpaceBelow(FFreeSpace, run.OutDir);
    return ExtractByName(run, ArchName, CheckExtType(ArchName), MemberName);
  });
}

std::string TArchiveManager::ExtractFile(const std::string& ArchName, int Index, const std::string& OutDir) {
  return ExtractGuarded(ArchName, [&] {
    TRun run{WithoutTrailingSlash(OutDir)};
    run.FreeLeft = FreeSpaceBelow(FFreeSpace, run.OutDir);
    return ExtractByIndex(run, ArchName, CheckExtType(ArchName), Index);
  });
}

std::unique_ptr<TArcEntryList> TArchiveManager::GetFileNamesInArc(const std::string& ArchName) {
  std::lock_guard<std::mutex> lock(ArchiveLock());
  return ListAnyLocked(ArchName, false);
}

std::unique_ptr<TArcEntryList> TArchiveManager::ListMembers(const std::string& ArchName) {
  std::lock_guard<std::mutex> lock(ArchiveLock());
  return ListAnyLocked(ArchName, true);
}

std::unique_ptr<TArcEntryList> TArchiveManager::ListAnyLocked(const std::string& ArchName, bool AsMembers) {
  const TArcExtType type = CheckExtType(ArchName);
  if (ReadBySevenZip(type)) {
    FStop.store(false);
    OpenArchiveFile(ArchName);  // a missing or unreadable archive is refused first
    auto list = std::make_unique<TArcEntryList>();
    for (const TArchiveMember& m : TSevenZip(FSevenZip).List(ArchName, SevenZipFormat(type))) AddEntry(*list, m);
    return list;
  }
  return ListLocked(ArchName, AsMembers ? MemberKindOf(type, ArchName) : KindOf(type, ArchName));
}

std::unique_ptr<TArcEntryList> TArchiveManager::ListLocked(const std::string& ArchName, TArchiveKind kind) {
  FStop.store(false);
  const auto file = OpenArchiveFile(ArchName);
  const bool stream = kind == TArchiveKind::TarGz || kind == TArchiveKind::TarXz;
  TFileStatus status;
  if (stream && ReadFileStatus(ArchName, status)) {
    const TStreamListing& last = LastStreamListing();
    if (last.Name == ArchName && last.Kind == kind && SameStatus(last.Status, status))
      return std::make_unique<TArcEntryList>(last.Members);
  }
  TArchiveReader reader(kind, file->Handle(), ArchName);
  auto list = std::make_unique<TArcEntryList>();
  TArchiveMember member;
  while (reader.Next(member)) {
    if (member.Name.find("PaxHeader") == std::string::npos) AddEntry(*list, member);
  }
  if (stream && status.Kind == TFileKind::File) LastStreamListing() = {ArchName, kind, status, *list};
  return list;
}

bool TArchiveManager::FileExist(const std::string& ArchName, const std::string& MemberName) {
  std::lock_guard<std::mutex> lock(ArchiveLock());
  if (!CheckOnArchive(ArchName)) return false;
  std::unique_ptr<TArcEntryList> list = ListAnyLocked(ArchName, true);
  if (CheckExtType(ArchName) == aeXZ && list->size() == 1) return true;
  for (const TArcEntry& e : *list)
    if (e.Name == MemberName) return true;
  return false;
}

int64_t TArchiveManager::GetFileSize(const std::string& ArchName, const std::string& MemberName) {
  std::lock_guard<std::mutex> lock(ArchiveLock());
  return SizeLocked(ArchName, MemberName);
}

int64_t TArchiveManager::SizeLocked(const std::string& ArchName, const std::string& MemberName) {
  try {
    if (!CheckOnArchive(ArchName)) return -1;
    std::unique_ptr<TArcEntryList> list = ListAnyLocked(ArchName, true);
    for (const TArcEntry& e : *list)
      if (e.Name == MemberName) return e.Size;
  } catch (const std::exception&) {
  }
  return -1;
}

bool TArchiveManager::CheckExtractFileToDisk(const std::string& Folder, const std::string& ArchName,
                                             const std::string& MemberName) {
  std::lock_guard<std::mutex> lock(ArchiveLock());
  int64_t size = SizeLocked(ArchName, MemberName);
  try {
    return size >= 0 && static_cast<uint64_t>(size) < FFreeSpace(Folder);
  } catch (const std::exception&) {
    return false;
  }
}

bool TArchiveManager::OpenArchive(const std::string& ArchName) {
  std::lock_guard<std::mutex> lock(ArchiveLock());
  if (!CheckOnArchive(ArchName)) return false;
  if (ReadBySevenZip(CheckExtType(ArchName))) {
    ListAnyLocked(ArchName, false);
    return true;
  }
  TArchiveKind kind = KindOf(CheckExtType(ArchName), ArchName);
  const auto file = OpenArchiveFile(ArchName);
  TArchiveReader reader(kind, file->Handle(), ArchName);
  return true;
}

void DrainArchiveBytes(TArcExtType type, const std::string& bytes) {
  TArchiveReader reader(MemberKindOf(type, "fuzz"), std::string_view(bytes), "fuzz");
  TArchiveMember member;
  std::vector<char> block(kBlockSize);
  // A bomb is the reader's caller's concern; here it only must not run long.
  uint64_t budget = 64u << 20;
  while (reader.Next(member)) {
    SafeParts(member.Name.empty() ? "stream" : member.Name);
    for (size_t n; (n = reader.Read(block.data(), block.size())) > 0;) {
      if (n > budget) return;
      budget -= n;
    }
  }
}

}  // namespace zavek
