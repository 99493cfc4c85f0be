/*
 * Stores named, typed values in nested directories as a chain of items in a byte stream: kind
 * byte, name length, name, payload. Each open directory has a cache of its names, filled by Scan
 * when an existing directory is entered and by WriteHeader as items are added. Value methods start
 * with Lookup, which leaves the stream at the item's payload or, for a new name, at the end of the
 * known content, where writers append. A name already present keeps its first value. Sizes not
 * known in advance are written as zero and patched later, for directories and binary blocks by
 * Close.
 */
#include "Common/propstream/PropertyStreamOld.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "Common/propstream/LocalHeap.h"
#include "Common/system/ShellHelpers.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"
#include "platform/Encoding.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

constexpr int32_t kHashSize = 64;
// Directories of up to 1000 items are scanned without a progress display; above that the display
// moves once per 200 items.
constexpr int32_t kScanProgressThreshold = 1000;
constexpr int32_t kScanProgressEvery = 200;
// Absolute position of the first top-level item: 16 signature bytes, a 4-byte size and a 4-byte
// count.
constexpr int64_t kTopLevelRoot = 24;
// Position of the root directory's size field: 24 plus the kind byte, the length byte and the four
// letters of "Root". The root's own items start 8 bytes later, at 38, after its size and count.
constexpr int64_t kRootDataPosition = 30;

// Payload sizes of the kinds with a fixed payload; -1 for the others.
int FixedPayload(int kind) {
  switch (kind) {
    // These sizes must match what the writers emit, because Scan steps over an item by them. Kinds
    // with an id add 4 bytes to 8 per coordinate: pikIDXYZ is 4 + 3 * 8 = 28.
    case pikInteger: return 4;
    case pikDouble: case pikDate: case pikInt64: case pikXYint: return 8;
    case pikBoolean: return 1;
    case pikGUID: case pikXY: return 16;
    case pikXYZ: return 24;
    case pikXYZM: return 32;
    case pikIDXY: return 20;
    case pikIDXYZ: return 28;
    case pikIDXYZM: return 36;
    default: return -1;
  }
}

// Accepts a whole range of signatures that differ only in the low 20 bits of the first field,
// which is stored low byte first: the bytes 00 00 70 77 give 0x77700000, and the shift by 20
// leaves 0x777.
bool SameSignatureFamily(const uint8_t* g) {
  // {777xxxxx-170B-11D7-A13A-0050BF5A903A}: 0x777 in the top 12 bits of the
  // first field, the other 12 bytes those of the written signature.
  const uint32_t d1 = static_cast<uint32_t>(g[0]) | static_cast<uint32_t>(g[1]) << 8 |
                      static_cast<uint32_t>(g[2]) << 16 | static_cast<uint32_t>(g[3]) << 24;
  return (d1 >> 20) == 0x777 && std::memcmp(g + 4, PropertyStreamOldSignature.data() + 4, 12) == 0;
}

// Signatures accepted besides that family when a stream is recognised; a new stream is never given
// one of them.
constexpr uint8_t kOtherSignatures[2][16] = {
    // {F12B4A7A-0935-4064-A9CE-271B4CCFB7BE}
    {0x7A, 0x4A, 0x2B, 0xF1, 0x35, 0x09, 0x64, 0x40, 0xA9, 0xCE, 0x27, 0x1B, 0x4C, 0xCF, 0xB7, 0xBE},
    // {41807D81-108C-4B69-9AC8-34908F075086}
    {0x81, 0x7D, 0x80, 0x41, 0x8C, 0x10, 0x69, 0x4B, 0x9A, 0xC8, 0x34, 0x90, 0x8F, 0x07, 0x50, 0x86},
};

}  // namespace

// ---- Directory cache

// Names of one directory mapped to their kind and data position: a bucket by
// the name's hash, then a binary search in the bucket's sorted list. Entries
// live in a local heap: a directory of many items costs no allocation per name.
class TPropertyStreamCache {
 public:
  struct TRecord {
    uint8_t Typ;     // the kind byte as stored
    int32_t Offset;  // absolute data position
  };

  int64_t eoCache = 0;  // end of the known content, relative to LocalRoot

  // Keeps the first entry of a name.
  void Add(std::string_view name8, uint8_t kind, int64_t offset) {
    // The lower bound serves twice: it finds an equal name, which makes the call a no-op, and
    // otherwise gives the insertion point that keeps the bucket sorted for Find.
    auto& bucket = FSL[static_cast<size_t>(Bucket(name8))];
    auto it = std::lower_bound(bucket.begin(), bucket.end(), name8,
                               [](const char* e, std::string_view n) { return Cp1251CompareText(NameOf(e), n) < 0; });
    if (it != bucket.end() && Cp1251CompareText(NameOf(*it), name8) == 0) return;
    // Entry layout: kind in byte 0, offset in bytes 1 to 4, name length in byte 5, name from byte
    // 6, so "Root" takes 10 bytes. The offset is not aligned, hence memcpy here and in RecordOf.
    // The length byte limits a name to 255 bytes.
    char* e = static_cast<char*>(FHeap.GetMem(static_cast<int32_t>(6 + name8.size())));
    const int32_t off32 = static_cast<int32_t>(offset);
    e[0] = static_cast<char>(kind);
    std::memcpy(e + 1, &off32, 4);
    e[5] = static_cast<char>(name8.size());
    std::memcpy(e + 6, name8.data(), name8.size());
    bucket.insert(it, e);
    // The merged list is now out of date; emptying it makes the next access by index rebuild it.
    // Indexes obtained before an Add may therefore name other items afterwards.
    FAllStrings.clear();
  }

  std::optional<TRecord> Find(std::string_view name8) const {
    // No entry can have such a name, so a writer goes on to WriteHeader, which refuses it with a
    // message.
    if (name8.size() > 255) return std::nullopt;
    const auto& bucket = FSL[static_cast<size_t>(Bucket(name8))];
    auto it = std::lower_bound(bucket.begin(), bucket.end(), name8,
                               [](const char* e, std::string_view n) { return Cp1251CompareText(NameOf(e), n) < 0; });
    if (it == bucket.end() || Cp1251CompareText(NameOf(*it), name8) != 0) return std::nullopt;
    return RecordOf(*it);
  }

  // Over every name of the directory sorted without regard to case.
  std::optional<TRecord> GetData(int32_t index) {
    const char* e = Merged(index);
    if (!e) return std::nullopt;
    return RecordOf(e);
  }
  // Uses the same merged order as GetData, so one index gives the record and the name of the same
  // item as long as nothing is added in between. An index out of range gives an empty string.
  std::string GetNames(int32_t index) {
    const char* e = Merged(index);
    return e ? std::string(NameOf(e)) : std::string();
  }

 private:
  static int32_t Bucket(std::string_view name8) {
    const int32_t h = StringHashModCp1251(name8, kHashSize);
    // Brings a negative remainder into the range of the bucket array: -3 becomes 61.
    return h < 0 ? h + kHashSize : h;
  }
  static std::string_view NameOf(const char* e) { return {e + 6, static_cast<unsigned char>(e[5])}; }
  static TRecord RecordOf(const char* e) {
    TRecord r;
    r.Typ = static_cast<uint8_t>(e[0]);
    std::memcpy(&r.Offset, e + 1, 4);
    return r;
  }
  // Builds the sorted list on first use, so directories that are only read by name never pay for
  // the sort. Returns null for an index outside the list.
  const char* Merged(int32_t index) {
    if (FAllStrings.empty()) {
      for (const auto& bucket : FSL) FAllStrings.insert(FAllStrings.end(), bucket.begin(), bucket.end());
      std::stable_sort(FAllStrings.begin(), FAllStrings.end(),
                       [](const char* a, const char* b) { return Cp1251CompareText(NameOf(a), NameOf(b)) < 0; });
    }
    if (index < 0 || static_cast<size_t>(index) >= FAllStrings.size()) return nullptr;
    return FAllStrings[static_cast<size_t>(index)];
  }

  // Owns the bytes of the entries; the buckets and the merged list hold only pointers into it and
  // must not outlive it.
  TLocalHeap FHeap;
  std::array<std::vector<const char*>, kHashSize> FSL;
  std::vector<const char*> FAllStrings;
};

// ---- TPropertyStreamOld

TPropertyStreamOld::TPropertyStreamOld(TByteStream& stream, std::string streamType, std::unique_ptr<TByteStream> owned)
    : TPropertyStream(std::move(streamType)), FOwned(std::move(owned)), FStream(stream) {
  // Whether to create or open is decided by position alone: a stream standing at its end, an empty
  // one included, gets a signature and a new root, and any other is opened as existing. The
  // position is put back before the comparison is acted on.
  const int64_t pos = FStream.Position();
  const int64_t end = FStream.Seek(0, TSeekOrigin::soEnd);
  FStream.Seek(pos, TSeekOrigin::soBeginning);
  if (pos == end) {
    FStream.Write(PropertyStreamOldSignature.data(), PropertyStreamOldSignature.size());
    StartNewStream();
  } else {
    OpenRoot();
  }
}

TPropertyStreamOld::~TPropertyStreamOld() {
  try {
    CloseAll();
  } catch (...) {
    // A stream that cannot be finished is left as it is.
    LogDroppedFailure("Ошибка при завершении потока свойств.");
  }
}

// Looks at the first 16 bytes of the stream, wherever it currently stands, and then returns to the
// old position. The stream type plays no part, and a stream shorter than 16 bytes is not valid.
bool TPropertyStreamOld::IsValidStream(TByteStream& stream, std::string_view) {
  try {
    const int64_t pos = stream.Position();
    const int64_t end = stream.Seek(0, TSeekOrigin::soEnd);
    bool valid = false;
    if (end >= 16) {
      uint8_t g[16];
      stream.Seek(0, TSeekOrigin::soBeginning);
      stream.ReadExact(g, 16);
      valid = SameSignatureFamily(g) || std::memcmp(g, kOtherSignatures[0], 16) == 0 ||
              std::memcmp(g, kOtherSignatures[1], 16) == 0;
    }
    stream.Seek(pos, TSeekOrigin::soBeginning);
    return valid;
  } catch (...) {
    // A stream that cannot be read is not of this kind.
    return false;
  }
}

// -- low-level

int32_t TPropertyStreamOld::ReadI32() {
  int32_t v;
  FStream.ReadExact(&v, 4);
  return v;
}
void TPropertyStreamOld::WriteI32(int32_t v) { FStream.Write(&v, 4); }
double TPropertyStreamOld::ReadF64() {
  double v;
  FStream.ReadExact(&v, 8);
  return v;
}
void TPropertyStreamOld::WriteF64(double v) { FStream.Write(&v, 8); }
uint8_t TPropertyStreamOld::ReadU8() {
  uint8_t v;
  FStream.ReadExact(&v, 1);
  return v;
}
void TPropertyStreamOld::WriteU8(uint8_t v) { FStream.Write(&v, 1); }

void TPropertyStreamOld::RaiseDamaged(int64_t position) const { RaisePropertyStreamDamaged(position); }

// Reads a 4-byte size and leaves the stream just after it. A negative size, or one larger than the
// bytes left, is refused with the position of the size field, so callers can allocate or skip by
// the result without a further check against the end.
int32_t TPropertyStreamOld::ReadBoundedSize(int64_t) {
  const int64_t at = FStream.Position();
  const int32_t size = ReadI32();
  if (size < 0 || size > FStream.Size() - FStream.Position()) RaiseDamaged(at);
  return size;
}

// Names are stored and compared in their 8-bit form, so every name from a caller passes through
// here before it reaches Lookup or WriteHeader.
std::string TPropertyStreamOld::Name8(std::string_view name) const { return PropertyNameTo8Bit(name); }

// -- directory state

void TPropertyStreamOld::Push(TState next) {
  // The parent's state, its cache included, is moved rather than copied, and Close moves it back.
  // FLD is thus the innermost open level and FStack holds its ancestors.
  FStack.push_back(std::move(FLD));
  FLD = std::move(next);
}

// Walks the FLD.Count items from LocalRoot, entering each name in the cache and stepping over its
// payload without reading it; sub-directories are skipped whole. Count and LocalRoot must be set
// beforehand. The count is checked before the loop: with 9 bytes left at most 4 items are
// possible, so a count of 5 is refused at once.
void TPropertyStreamOld::Scan() {
  TPropertyStreamCache& cache = *FLD.Cache;
  // Kept relative to LocalRoot and restored at the end. It can be negative: OpenRoot and
  // StartNewStream call with the stream at 16, giving -8, and then continue with the top-level
  // size and count from there.
  const int64_t rel = FStream.Position() - FLD.LocalRoot;
  const int64_t end = FStream.Size();
  FStream.Seek(FLD.LocalRoot, TSeekOrigin::soBeginning);
  // Every item takes at least its two header bytes.
  if (FLD.Count < 0 || (FLD.Count > 0 && FLD.Count > (end - FLD.LocalRoot) / 2)) RaiseDamaged(FLD.LocalRoot);
  const bool progress = FLD.Count > kScanProgressThreshold;
  if (progress) ProgressBegin(FLD.Count, "Чтение содержимого каталога...", kScanProgressEvery);
  try {
    for (int32_t i = 0; i < FLD.Count; ++i) {
      if (progress && i % kScanProgressEvery == 0) ProgressStep(i);
      const int64_t at = FStream.Position();
      if (end - at < 2) RaiseDamaged(at);
      const uint8_t kindByte = ReadU8();
      const uint8_t len = ReadU8();
      if (end - FStream.Position() < len) RaiseDamaged(at);
      std::string name(len, '\0');
      FStream.ReadExact(name.data(), len);
      cache.Add(name, kindByte, FStream.Position());
      // The top bit of the stored kind is ignored here, as in Lookup and GetItemInfo; the cache
      // keeps the byte as stored.
      const int kind = kindByte & 0x7F;
      int64_t skip = FixedPayload(kind);
      if (skip < 0) {
        switch (kind) {
          case pikDirectory: case pikBinary: case pikImage: case pikOlePicture: case pikLongString:
            // The stored size covers all that follows the size field, so a directory's count or an
            // image's dimensions are skipped along with the content.
            skip = ReadBoundedSize(at);
            break;
          case pikString:
            if (end - FStream.Position() < 1) RaiseDamaged(at);
            skip = ReadU8();
            break;
          case pikWideString: {
            const int32_t units = ReadI32();
            if (units < 0) RaiseDamaged(at);
            // The length counts UTF-16 units. Doubling in 64 bits keeps a huge count from
            // overflowing, so the common check below can still refuse it.
            skip = static_cast<int64_t>(units) * 2;
            break;
          }
          default:
            // A kind that no writer produces: the rest of the chain cannot be read.
            RaiseDamaged(at);
        }
      }
      // Checked before seeking, so that a payload running past the end is reported at the item
      // that claims it.
      if (skip > end - FStream.Position()) RaiseDamaged(at);
      FStream.Seek(skip, TSeekOrigin::soCurrent);
    }
  } catch (const EStreamError&) {
    // A failed read is reported as a damaged stream. The progress display is ended on both failure
    // paths, so none stays open after a throw.
    if (progress) ProgressEnd();
    RaiseDamaged(FStream.Position());
  } catch (...) {
    if (progress) ProgressEnd();
    throw;
  }
  if (progress) ProgressEnd();
  // The position just after the last item is where Lookup sends the writer of the next new one.
  // The maximum keeps a known end from moving back.
  cache.eoCache = std::max(cache.eoCache, FStream.Position() - FLD.LocalRoot);
  FStream.Seek(FLD.LocalRoot + rel, TSeekOrigin::soBeginning);
}

// Leaves FLD.Count alone, and Scan relies on it: StartNewStream sets it to 0 first, while Close
// keeps the top-level count, so that the root is found again in the new cache. needUpdate decides
// whether the next Close rewrites the top-level size.
void TPropertyStreamOld::ResetTopLevel(bool needUpdate) {
  FLD.LocalRoot = kTopLevelRoot;
  FLD.IsDirectory = true;
  FLD.NeedUpdateSeekTo = needUpdate;
  FLD.Cache = std::make_unique<TPropertyStreamCache>();
  Scan();
}

void TPropertyStreamOld::StartNewStream() {
  CloseAll();
  FWritten = true;
  FLD.Count = 0;
  // Must come before the two writes below: with a count of 0 the scan reads nothing and returns to
  // position 16, where the size and count then go. CreateDir needs the cache made here and the
  // stream's count field already in place.
  ResetTopLevel(true);
  WriteI32(0);  // top-level size
  WriteI32(0);  // top-level count
  CreateDir("Root");
}

void TPropertyStreamOld::OpenRoot() {
  CloseAll();
  FStream.Seek(16, TSeekOrigin::soBeginning);
  ResetTopLevel(false);
  // The root is entered at its fixed position without reading its header, so the OpenDir below
  // finds it there. If the scan has already cached it, the call changes nothing.
  FLD.Cache->Add("Root", pikDirectory, kRootDataPosition);
  ReadI32();  // top-level size, not used
  FLD.Count = ReadI32();
  OpenDir("Root");
}

// Every value method depends on the position this leaves. A found item returns its kind with the
// stream at its payload; a new name returns -1 with the stream at the end of the known content,
// ready for WriteHeader. While a binary block is open there is no cache, and the call throws.
int TPropertyStreamOld::Lookup(const std::string& name8) {
  if (!FLD.Cache) throw EPropertyStream("Текущий элемент потока свойств не является каталогом.");
  FStream.Seek(FLD.LocalRoot, TSeekOrigin::soBeginning);
  if (auto rec = FLD.Cache->Find(name8)) {
    FStream.Seek(rec->Offset, TSeekOrigin::soBeginning);
    return rec->Typ & 0x7F;
  }
  FStream.Seek(FLD.LocalRoot + FLD.Cache->eoCache, TSeekOrigin::soBeginning);
  return -1;
}

// Expects the stream where Lookup left it for a missing name. The length check comes first, so a
// refused name leaves the count and the stream unchanged. The count is updated in the stream at
// once, in the 4 bytes before LocalRoot, not at Close.
void TPropertyStreamOld::WriteHeader(uint8_t kind, const std::string& name8) {
  if (name8.size() > 255)
    throw EPropertyStream(StrFormat("Имя элемента потока свойств \"%s\" длиннее 255 байт.",
                                    Cp1251ToUtf8(name8).c_str()));
  FWritten = true;
  const int64_t pos = FStream.Position();
  ++FLD.Count;
  FStream.Seek(FLD.LocalRoot - 4, TSeekOrigin::soBeginning);
  WriteI32(FLD.Count);
  FStream.Seek(pos, TSeekOrigin::soBeginning);
  WriteU8(kind);
  WriteU8(static_cast<uint8_t>(name8.size()));
  FStream.Write(name8.data(), name8.size());
  // Cached after the header is written, since the offset must be that of the payload.
  FLD.Cache->Add(name8, kind, FStream.Position());
  // Placeholders: size and count for a directory, size alone for a binary block. They also fix
  // where LocalRoot falls, and Close counts back from it: 8 bytes for a directory, 4 for a block.
  if (kind == pikDirectory) {
    WriteI32(0);
    WriteI32(0);
  } else if (kind == pikBinary) {
    WriteI32(0);
  }
}

// Each writer calls this after its payload; otherwise the next new item would be placed over it.
// It does nothing while a binary block is open, which has no cache.
void TPropertyStreamOld::NoteEnd() {
  if (FLD.Cache) FLD.Cache->eoCache = std::max(FLD.Cache->eoCache, FStream.Position() - FLD.LocalRoot);
}

// Counts stored items, while GetItemInfo lists distinct names, so a directory with a repeated name
// has fewer indexes than this number.
int32_t TPropertyStreamOld::GetCount() { return FLD.Count; }

// A name already present, of whatever kind, leaves the current directory as it is and opens
// nothing.
void TPropertyStreamOld::CreateDir(std::string_view name) {
  const std::string n8 = Name8(name);
  if (Lookup(n8) >= 0) return;
  WriteHeader(pikDirectory, n8);
  TState next;
  next.Count = 0;
  next.IsDirectory = true;
  next.LocalRoot = FStream.Position();
  next.NeedUpdateSeekTo = true;
  next.Cache = std::make_unique<TPropertyStreamCache>();
  Push(std::move(next));
}

bool TPropertyStreamOld::OpenDir(std::string_view name) {
  if (Lookup(Name8(name)) != pikDirectory) return false;
  TState next;
  next.NeedUpdateSeekTo = false;
  // The stream stands at the size field: size, then count, then the first item, which becomes
  // LocalRoot. The size is only checked, since Scan goes by the count.
  const int64_t at = FStream.Position();
  ReadBoundedSize(at);
  next.Count = ReadI32();
  next.LocalRoot = FStream.Position();
  next.IsDirectory = true;
  next.Cache = std::make_unique<TPropertyStreamCache>();
  Push(std::move(next));
  try {
    Scan();
  } catch (...) {
    // A directory that fails to scan is dropped and its parent becomes current again, so the
    // object stays usable. The stream position needs no repair, because the next Lookup sets it.
    FLD = std::move(FStack.back());
    FStack.pop_back();
    throw;
  }
  return true;
}

bool TPropertyStreamOld::CreateFile(std::string_view name) {
  NoteEnd();
  const std::string n8 = Name8(name);
  if (Lookup(n8) >= 0) return false;
  WriteHeader(pikBinary, n8);
  TState next;
  next.Count = 0;
  next.IsDirectory = false;
  // Here LocalRoot is the first content byte, just after the zero size that WriteHeader wrote.
  next.LocalRoot = FStream.Position();
  next.NeedUpdateSeekTo = true;
  Push(std::move(next));
  return true;
}

bool TPropertyStreamOld::OpenFile(std::string_view name) {
  if (Lookup(Name8(name)) != pikBinary) return false;
  TState next;
  next.NeedUpdateSeekTo = false;
  // Unlike in CreateFile, LocalRoot is the size field itself, and ReadBinary goes back there for
  // the size. Close never uses it for such a block, because NeedUpdateSeekTo is false.
  next.LocalRoot = FStream.Position();
  ReadBoundedSize(next.LocalRoot);
  next.IsDirectory = false;
  Push(std::move(next));
  return true;
}

// Patches the size of a level that was created, taking the current position as its end, then
// returns to the parent. For a root holding one integer named "A", LocalRoot is 38 and the
// position 45; the field at 30 gets 45 - 30 - 4 = 11, that is 4 for the count and 7 for the item.
// Returns false once no parent is left.
bool TPropertyStreamOld::Close() {
  if (FLD.NeedUpdateSeekTo) {
    const int64_t cur = FStream.Position();
    const int64_t at = FLD.IsDirectory ? FLD.LocalRoot - 8 : FLD.LocalRoot - 4;
    FStream.Seek(at, TSeekOrigin::soBeginning);
    WriteI32(static_cast<int32_t>(cur - at - 4));
    FStream.Seek(cur, TSeekOrigin::soBeginning);
  }
  if (!FStack.empty()) {
    FLD = std::move(FStack.back());
    FStack.pop_back();
    // The parent's content now reaches at least to here, so its next item goes after the closed
    // one.
    if (FLD.IsDirectory) NoteEnd();
    return true;
  }
  // Leaving the top level resets it. Its size field is rewritten on the next
  // close only by an object that wrote to the stream: a stream that was only
  // read is never changed.
  ResetTopLevel(FWritten);
  return false;
}

void TPropertyStreamOld::Clear() {
  FStream.Seek(0, TSeekOrigin::soBeginning);
  FStream.SetSize(0);
}

// -- values

void TPropertyStreamOld::WriteInteger(std::string_view name, int32_t value, int32_t defaultValue) {
  // The default is not stored, so a reader must pass the same default to get the value back. The
  // other writers that take a default follow the same rule.
  if (value == defaultValue) return;
  const std::string n8 = Name8(name);
  if (Lookup(n8) >= 0) return;
  WriteHeader(pikInteger, n8);
  WriteI32(value);
  NoteEnd();
}

int32_t TPropertyStreamOld::ReadInteger(std::string_view name, int32_t defaultValue) {
  switch (Lookup(Name8(name))) {
    case pikInteger: return ReadI32();
    case pikInt64: {
      uint64_t v;
      FStream.ReadExact(&v, 8);
      // A 64-bit item is cut to its low 32 bits: 0x100000005 reads as 5.
      return static_cast<int32_t>(static_cast<uint32_t>(v));
    }
    default: return defaultValue;
  }
}

void TPropertyStreamOld::WriteInt64(std::string_view name, uint64_t value, uint64_t defaultValue) {
  if (value == defaultValue) return;
  const std::string n8 = Name8(name);
  if (Lookup(n8) >= 0) return;
  WriteHeader(pikInt64, n8);
  FStream.Write(&value, 8);
  NoteEnd();
}

uint64_t TPropertyStreamOld::ReadInt64(std::string_view name, uint64_t defaultValue) {
  switch (Lookup(Name8(name))) {
    case pikInt64: {
      uint64_t v;
      FStream.ReadExact(&v, 8);
      return v;
    }
    // Widened without sign: a stored -1 reads as 4294967295.
    case pikInteger: return static_cast<uint32_t>(ReadI32());
    default: return defaultValue;
  }
}

void TPropertyStreamOld::WriteBoolean(std::string_view name, bool value, bool defaultValue) {
  if (value == defaultValue) return;
  const std::string n8 = Name8(name);
  if (Lookup(n8) >= 0) return;
  WriteHeader(pikBoolean, n8);
  WriteU8(value ? 1 : 0);
  NoteEnd();
}

bool TPropertyStreamOld::ReadBoolean(std::string_view name, bool defaultValue) {
  if (Lookup(Name8(name)) != pikBoolean) return defaultValue;
  return ReadU8() != 0;
}

void TPropertyStreamOld::WriteString(std::string_view name, std::string_view value, std::string_view defaultValue) {
  if (value == defaultValue) return;
  const std::string n8 = Name8(name);
  if (Lookup(n8) >= 0) return;
  // A length of 255 still fits the one-byte form; 256 takes the kind with a 4-byte length. The
  // bytes are stored as given, without conversion.
  if (value.size() < 256) {
    WriteHeader(pikString, n8);
    WriteU8(static_cast<uint8_t>(value.size()));
  } else {
    WriteHeader(pikLongString, n8);
    WriteI32(static_cast<int32_t>(value.size()));
  }
  FStream.Write(value.data(), value.size());
  NoteEnd();
}

std::string TPropertyStreamOld::ReadString(std::string_view name, std::string_view defaultValue) {
  const int kind = Lookup(Name8(name));
  size_t len = 0;
  if (kind == pikString) {
    len = ReadU8();
  } else if (kind == pikLongString) {
    len = static_cast<size_t>(ReadBoundedSize(FStream.Position()));
  } else {
    return std::string(defaultValue);
  }
  std::string s(len, '\0');
  FStream.ReadExact(s.data(), len);
  return s;
}

void TPropertyStreamOld::WriteWideString(std::string_view name, std::string_view value,
                                         std::string_view defaultValue) {
  if (value == defaultValue) return;
  const std::string n8 = Name8(name);
  if (Lookup(n8) >= 0) return;
  // Converted before the header is written, so a failure here leaves no half-written item behind.
  // The stored length is in UTF-16 units, so a character outside the basic plane counts as two.
  const std::u16string units = Utf8ToUtf16(value);
  WriteHeader(pikWideString, n8);
  WriteI32(static_cast<int32_t>(units.size()));
  for (char16_t u : units) FStream.Write(&u, 2);
  NoteEnd();
}

std::string TPropertyStreamOld::ReadWideString(std::string_view name, std::string_view defaultValue) {
  const int kind = Lookup(Name8(name));
  // Items written by WriteString are accepted too and taken as Windows-1251 text. ReadString does
  // not do the reverse: a wide item gives it the default.
  if (kind == pikString || kind == pikLongString) {
    size_t len = kind == pikString ? ReadU8() : static_cast<size_t>(ReadBoundedSize(FStream.Position()));
    std::string s(len, '\0');
    FStream.ReadExact(s.data(), len);
    return Cp1251ToUtf8(s);
  }
  if (kind != pikWideString) return std::string(defaultValue);
  const int64_t at = FStream.Position();
  const int32_t units = ReadI32();
  // Checked before the buffer is allocated, so a false count cannot ask for a huge block of
  // memory.
  if (units < 0 || static_cast<int64_t>(units) * 2 > FStream.Size() - FStream.Position()) RaiseDamaged(at);
  std::u16string s(static_cast<size_t>(units), u'\0');
  FStream.ReadExact(s.data(), static_cast<size_t>(units) * 2);
  return Utf16ToUtf8(s);
}

// Takes no default: the value is stored unless the name exists.
void TPropertyStreamOld::WriteDoubleDirect(std::string_view name, double value) {
  const std::string n8 = Name8(name);
  if (Lookup(n8) >= 0) return;
  WriteHeader(pikDouble, n8);
  WriteF64(value);
  NoteEnd();
}

double TPropertyStreamOld::ReadDouble(std::string_view name, double defaultValue) {
  if (Lookup(Name8(name)) != pikDouble) return defaultValue;
  return ReadF64();
}

void TPropertyStreamOld::WriteDate(std::string_view name, double value, double defaultValue) {
  // Doubles are compared with SameDouble instead of ==, so it decides which values count as the
  // default and are left out.
  if (SameDouble(value, defaultValue)) return;
  const std::string n8 = Name8(name);
  if (Lookup(n8) >= 0) return;
  WriteHeader(pikDate, n8);
  WriteF64(value);
  NoteEnd();
}

double TPropertyStreamOld::ReadDate(std::string_view name, double defaultValue) {
  if (Lookup(Name8(name)) != pikDate) return defaultValue;
  return ReadF64();
}

void TPropertyStreamOld::WriteImage(std::string_view name, const TGraphicData& graphic) {
  const std::string n8 = Name8(name);
  if (Lookup(n8) >= 0) return;
  WriteHeader(pikImage, n8);
  // The size is patched once the bytes are out and covers width, height and data: 100 bytes give
  // 108. Returning to the end before NoteEnd matters, since NoteEnd takes the current position as
  // the end of the item.
  const int64_t sizePos = FStream.Position();
  WriteI32(0);
  WriteI32(graphic.Width);
  WriteI32(graphic.Height);
  FStream.Write(graphic.Bytes.data(), graphic.Bytes.size());
  const int64_t end = FStream.Position();
  FStream.Seek(sizePos, TSeekOrigin::soBeginning);
  WriteI32(static_cast<int32_t>(end - sizePos - 4));
  FStream.Seek(end, TSeekOrigin::soBeginning);
  NoteEnd();
}

bool TPropertyStreamOld::ReadImage(std::string_view name, TGraphicData& graphic) {
  if (Lookup(Name8(name)) != pikImage) return false;
  const int64_t at = FStream.Position();
  const int32_t size = ReadBoundedSize(at);
  // Width and height alone take 8 bytes; a smaller size would make the subtraction below go
  // negative.
  if (size < 8) RaiseDamaged(at);
  graphic.Width = ReadI32();
  graphic.Height = ReadI32();
  graphic.Bytes.assign(static_cast<size_t>(size - 8), '\0');
  FStream.ReadExact(graphic.Bytes.data(), graphic.Bytes.size());
  return true;
}

bool TPropertyStreamOld::WriteIPicture(std::string_view name, const TGraphicData& picture) {
  const std::string n8 = Name8(name);
  if (Lookup(n8) >= 0) return false;
  WriteHeader(pikOlePicture, n8);
  const int64_t sizePos = FStream.Position();
  WriteI32(0);
  WriteI32(0);
  WriteI32(picture.Width);
  WriteI32(picture.Height);
  FStream.Write(picture.Bytes.data(), picture.Bytes.size());
  const int64_t end = FStream.Position();
  FStream.Seek(sizePos, TSeekOrigin::soBeginning);
  // Both placeholders are filled in order: the item size, then the length of the data. For 100
  // bytes these are 112 and 100, the 12 being the length field, width and height.
  WriteI32(static_cast<int32_t>(end - sizePos - 4));
  WriteI32(static_cast<int32_t>(picture.Bytes.size()));
  FStream.Seek(end, TSeekOrigin::soBeginning);
  NoteEnd();
  return true;
}

bool TPropertyStreamOld::ReadIPicture(std::string_view name, TGraphicData& picture) {
  if (Lookup(Name8(name)) != pikOlePicture) return false;
  const int64_t at = FStream.Position();
  const int32_t size = ReadBoundedSize(at);
  const int32_t count = ReadI32();
  // The length must fit within the item, not merely the stream, so bytes of the next item are
  // never taken. Testing size first keeps size - 12 from going negative.
  if (size < 12 || count < 0 || count > size - 12) RaiseDamaged(at);
  picture.Width = ReadI32();
  picture.Height = ReadI32();
  picture.Bytes.assign(static_cast<size_t>(count), '\0');
  FStream.ReadExact(picture.Bytes.data(), picture.Bytes.size());
  return true;
}

void TPropertyStreamOld::WriteBinary(std::string_view name, const void* data, int32_t size) {
  // A size of zero or less still creates an item, with an empty block; Close then stores its size.
  if (!CreateFile(name)) return;
  if (size > 0) FStream.Write(data, static_cast<size_t>(size));
  Close();
}

bool TPropertyStreamOld::ReadBinary(std::string_view name, void* data, int32_t size) {
  if (!OpenFile(name)) return false;
  // The block's stored size bounds the read: bytes of the next item are never taken.
  const int64_t cur = FStream.Position();
  FStream.Seek(FLD.LocalRoot, TSeekOrigin::soBeginning);
  const int32_t stored = ReadI32();
  FStream.Seek(cur, TSeekOrigin::soBeginning);
  // A block shorter than asked for is copied as far as it goes and reported as false: with 10
  // bytes stored and 16 wanted, 10 arrive. A longer block gives its first bytes and true.
  const int32_t want = size < 0 ? 0 : std::min(size, stored);
  const size_t got = want > 0 ? FStream.Read(data, static_cast<size_t>(want)) : 0;
  Close();
  return size >= 0 && got == static_cast<size_t>(size);
}

void TPropertyStreamOld::WriteGUID(std::string_view name, const TGuidBytes& guid) {
  // A zero GUID is not stored. ReadGUID zeroes its output before the lookup, so a reader still
  // ends up with zeros, though with false as the result.
  if (guid == TGuidBytes{}) return;
  const std::string n8 = Name8(name);
  if (Lookup(n8) >= 0) return;
  WriteHeader(pikGUID, n8);
  FStream.Write(guid.data(), guid.size());
  NoteEnd();
}

bool TPropertyStreamOld::ReadGUID(std::string_view name, TGuidBytes& guid) {
  guid = {};
  if (Lookup(Name8(name)) != pikGUID) return false;
  FStream.ReadExact(guid.data(), guid.size());
  return true;
}

// id and n must agree with FixedPayload for the kind, because Scan skips the item by that size:
// pikXYZ takes no id and n = 3, giving 24 bytes.
void TPropertyStreamOld::WriteCoordinates(std::string_view name, uint8_t kind, const int32_t* id, const double* v, int n) {
  const std::string n8 = Name8(name);
  if (Lookup(n8) >= 0) return;
  WriteHeader(kind, n8);
  if (id) WriteI32(*id);
  for (int i = 0; i < n; ++i) WriteF64(v[i]);
  NoteEnd();
}

bool TPropertyStreamOld::ReadCoordinates(std::string_view name, uint8_t kind, int32_t* id, double* v, int n) {
  if (Lookup(Name8(name)) != kind) return false;
  int32_t readId = 0;
  // Values are collected here first, so a read that fails part way leaves the caller's variables
  // unchanged. The array limits n to 4.
  double values[4];
  if (id) readId = ReadI32();
  for (int i = 0; i < n; ++i) values[i] = ReadF64();
  if (id) *id = readId;
  for (int i = 0; i < n; ++i) v[i] = values[i];
  return true;
}

void TPropertyStreamOld::WriteXYint(std::string_view name, int32_t x, int32_t y) {
  const std::string n8 = Name8(name);
  if (Lookup(n8) >= 0) return;
  WriteHeader(pikXYint, n8);
  WriteI32(x);
  WriteI32(y);
  NoteEnd();
}

bool TPropertyStreamOld::ReadXYint(std::string_view name, int32_t& x, int32_t& y) {
  if (Lookup(Name8(name)) != pikXYint) return false;
  const int32_t rx = ReadI32();
  const int32_t ry = ReadI32();
  x = rx, y = ry;
  return true;
}

// -- listing

bool TPropertyStreamOld::GetItemInfo(int32_t index, uint8_t& kind, std::string& name) {
  try {
    if (!FLD.Cache) return false;
    auto rec = FLD.Cache->GetData(index);
    if (!rec) return false;
    // The index follows the sorted names, not the order in the stream. The kind comes without its
    // top bit, and the name is turned back into UTF-8.
    kind = rec->Typ & 0x7F;
    name = Cp1251ToUtf8(FLD.Cache->GetNames(index));
    return true;
  } catch (...) {
    // An item that cannot be read is reported as absent.
    return false;
  }
}

// Zero does not mean absent: a wide string and an empty string also give 0. Sized kinds report the
// stored field, extras included, so an empty directory gives 4 and an image with 100 data bytes
// 108.
int32_t TPropertyStreamOld::GetItemSize(std::string_view name) {
  try {
    const int kind = Lookup(Name8(name));
    switch (kind) {
      case -1: return 0;
      case pikString: return ReadU8();
      case pikDirectory: case pikBinary: case pikImage: case pikOlePicture: case pikLongString: return ReadI32();
      case pikWideString: return 0;
      default: {
        const int fixed = FixedPayload(kind);
        return fixed < 0 ? 0 : fixed;
      }
    }
  } catch (...) {
    // An item that cannot be read has no size.
    return 0;
  }
}

// Moves the stream position, as every Lookup does, and throws while a binary block is open.
bool TPropertyStreamOld::ItemExists(std::string_view name) { return Lookup(Name8(name)) >= 0; }

// ---- registry entry

namespace {

std::unique_ptr<TPropertyStream> CreateOld(TByteStream& stream, std::string_view streamType,
                                           std::unique_ptr<TByteStream> owned) {
  return std::make_unique<TPropertyStreamOld>(stream, std::string(streamType), std::move(owned));
}

}  // namespace

const TPropertyStreamClass PropertyStreamOldClass = {"TPropertyStreamOld", &TPropertyStreamOld::IsValidStream,
                                                     &CreateOld};

}  // namespace zavek
